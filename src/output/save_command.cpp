/*
 * Saves the present section or the whole document to the save file. SaveCommand starts a full save
 * itself or, when HasSections is 1, leaves the choice to SaveScopeMenu; both ways lead through
 * RunSave to WriteSaveFile, which opens the file, writes title and body, and closes it. Esc at the
 * file question sets CancelFlag, and so does the failure box, so ConfirmSave needs to test only
 * that flag. Store1 keeps the viewer screen for the return, while Store3 is the background of the
 * dialogs.
 */
#include "output/save_command.h"

#include <string>

#include "data/document_locating.h"
#include "output/drop_down_menu.h"
#include "output/line_rules.h"
#include "output/output_job.h"
#include "output/output_screens.h"
#include "output/save_file.h"
#include "screens/screen_writes.h"

namespace vellumark {
namespace {

std::string Quoted(std::string_view name) {
    return std::string("\"").append(name).append("\"");
}

// Asks whether to append to the existing save file (true) or replace it (false); Esc
// sets CancelFlag. Keys typed ahead are thrown away.
bool FileExistsDialog(Reader& reader) {
    Console& console = reader.console;
    const Settings& settings = reader.settings;
    const int nameLength = static_cast<int>(settings.SaveFileName.size());
    // The first text line is the name plus 17 characters (two quotes and " already exists"), and
    // the frame and margins take 6 more.
    const int width = nameLength + 23;
    const ColourPair bar = settings.BarLinesColours;
    console.RestoreScreen(StoreId::Store3);
    // The question on the second line has 28 characters, so with the same 6 the box is never
    // narrower than 34. A name of 12 characters gives 35 and a box that starts at column 24.
    if (width < 34) {
        console.DrawBox(24, 11, 34, 5, bar.foreground, bar.background);
    } else {
        console.DrawBox(41 - width / 2, 11, width, 5, bar.foreground, bar.background);
    }
    WriteInBarColours(console, settings, 41 - (nameLength + 17) / 2, 12,
                      Quoted(settings.SaveFileName) + " already exists");
    WriteInBarColours(console, settings, 27, 13, "Append to existing file? Y/N");
    WriteHotKey(console, settings, 52, 13, "Y/N");
    WriteInBarColours(console, settings, 33, 14, "<Esc> to cancel");
    WriteHotKey(console, settings, 34, 14, "Esc");
    WriteStatusLine(console, settings, "  Append to existing file, or replace existing file");
    for (;;) {
        const std::uint8_t key = console.WaitForKey();
        if (key == 27) {
            console.BeepSelect();
            reader.CancelFlag = 1;
            return false;
        }
        if (key == 'Y' || key == 'y' || key == 'N' || key == 'n') {
            console.BeepSelect();
            console.RestoreScreen(StoreId::Store3);
            return key == 'Y' || key == 'y';
        }
        console.BeepInvalid();
    }
}

void SavedAsDialog(Reader& reader) {
    Console& console = reader.console;
    const Settings& settings = reader.settings;
    const int nameLength = static_cast<int>(settings.SaveFileName.size());
    // The fixed text has 34 characters with the quotes, plus 6 for frame and margins. A name of 12
    // gives width 52, the box at column 15 and the text at column 18.
    const int width = nameLength + 40;
    const ColourPair bar = settings.BarLinesColours;
    console.DrawBox(41 - width / 2, 12, width, 3, bar.foreground, bar.background);
    const std::string head = "Saved as " + Quoted(settings.SaveFileName) + ". <";
    const int column = 44 - width / 2;
    WriteInBarColours(console, settings, column, 13, head + "ANY KEY> to continue");
    WriteHotKey(console, settings, column + static_cast<int>(head.size()), 13, "ANY KEY");
    WriteStatusLine(console, settings, "  Return to text");
    WaitForKeyThenSelect(console);
}

void SaveFailedDialog(Reader& reader) {
    ShowFailureBox(reader, {17, 46, "Save unsuccessful! <ANY KEY> to continue"});
}

// The first steps of a save: the save file opened for appending or replacing. False
// when the reader cancelled in FileExistsDialog (CancelFlag set) or the open failed.
bool OpenSaveFile(Reader& reader, SaveFile& file) {
    const std::filesystem::path path = SaveFilePath(reader.directory, reader.settings.SaveFileName);
    bool append = false;
    if (SaveFileExists(path)) {
        append = FileExistsDialog(reader);
        // Esc also returns false from the dialog, which alone would mean "replace", so the flag
        // must be tested before the file is opened.
        if (reader.CancelFlag == 1) return false;
    }
    // A name with no existing file takes the replace path too, and OpenForReplace then creates the
    // file.
    if (!(append ? file.OpenForAppend(path) : file.OpenForReplace(path))) return false;
    ShowJobUnderWay(reader.console, reader.settings, "  Saving...");
    return true;
}

// Tells Esc from a failed open by CancelFlag alone, so the flag must be clear when a save starts.
JobEnd OpeningFailure(const Reader& reader) {
    return reader.CancelFlag == 1 ? JobEnd::Cancelled : JobEnd::Failed;
}

JobEnd SaveRecord(LineOutput& lines, std::string_view text, std::int16_t code) {
    return WriteRecordLines(lines, text, SaveFileLayout(code, text)) ? JobEnd::Completed
                                                                     : JobEnd::Failed;
}

JobEnd FinishSave(SaveFile& file, TextForm form, JobEnd body) {
    // Returning without Close leaves the undoing to the SaveFile destructor.
    if (body != JobEnd::Completed) return body;
    const std::string_view end = SaveFileEnd(form);
    if (!end.empty() && !file.Write(end)) return JobEnd::Failed;
    return file.Close() ? JobEnd::Completed : JobEnd::Failed;
}

// Writes the records from the section's first record (first) through its end, or the
// whole document when `first` is 0.
JobEnd WriteSaveFile(Reader& reader, std::int32_t first) {
    Document& document = reader.document;
    // Each early return below destroys this object unclosed, which undoes whatever was written so
    // far.
    SaveFile file;
    if (!OpenSaveFile(reader, file)) return OpeningFailure(reader);
    LineOutput lines(file, reader.textForm);
    bool goesOn = true;
    // The title moves the document to record 1, so a section's start is sought again from `first`.
    // With `first` 0, goesOn stays true and the body is read on from the title.
    if (!WriteTitle(document, lines) ||
        (first != 0 && !WriteSectionStart(document, lines, first, goesOn))) {
        return JobEnd::Failed;
    }
    JobEnd body = JobEnd::Completed;
    // When the first record is the whole section, reading on would write records of the next one.
    if (goesOn) {
        body = ForEachBodyRecord(document, first != 0,
                                 [&lines](std::string_view text, std::int16_t code) {
                                     return SaveRecord(lines, text, code);
                                 });
    }
    return FinishSave(file, reader.textForm, body);
}

// Runs a save; a failure is reported once the file is released.
void RunSave(Reader& reader, std::int32_t first) {
    // The SaveFile is local to WriteSaveFile, so an incomplete save is already undone while the
    // dialog waits for a key.
    if (WriteSaveFile(reader, first) == JobEnd::Failed) SaveFailedDialog(reader);
}

void SaveAllPages(Reader& reader) {
    // 0 cannot be mistaken for a section, because SectionFirstRecord gives at least 2.
    RunSave(reader, 0);
}
// Saves from the document position, the section's first record, through its end.
void SaveSection(Reader& reader) {
    RunSave(reader, SectionFirstRecord(reader.document));
}

// After the save: SavedAsDialog over Store3 when it completed; CancelFlag cleared when
// it was cancelled or failed.
void ConfirmSave(Reader& reader) {
    if (reader.CancelFlag == 1) {
        reader.CancelFlag = 0;
        return;
    }
    reader.console.RestoreScreen(StoreId::Store3);
    SavedAsDialog(reader);
}

}  // namespace

void SaveScopeMenu(Reader& reader) {
    static constexpr DropDownMenu menu{
        " Save ",
        45,
        43,
        3,
        23,
        {" Save this section ", "  Save only the present section, not all pages"},
        {" Save all pages    ", "  Save all pages of this menu category"}};
    const int choice = RunDropDownMenu(reader.console, reader.settings, menu);
    // Nothing has been remembered or moved yet after Esc, and the caller puts the screen back.
    if (choice == 0) return;
    // Kept before FindCurrentSectionStart and the save move the document position.
    RememberReturnPoint(reader);
    WriteStore3StatusLine(reader.console, reader.settings, "");
    if (choice == 1) {
        FindCurrentSectionStart(reader.document, reader.document.Position());
        SaveSection(reader);
    } else {
        SaveAllPages(reader);
    }
    ConfirmSave(reader);
    GoBackToReturnPoint(reader);
}

void SaveCommand(Reader& reader) {
    Console& console = reader.console;
    if (reader.settings.PrintSaveEnabled != 1) {
        console.BeepInvalid();
        return;
    }
    console.BeepSelect();
    if (reader.viewer.HasSections == 1) {
        console.SaveScreen(StoreId::Store3);
        console.SaveScreen(StoreId::Store1);
        SaveScopeMenu(reader);
        console.RestoreScreen(StoreId::Store1);
        return;
    }
    console.SaveScreen(StoreId::Store1);
    RememberReturnPoint(reader);
    console.SaveScreen(StoreId::Store3);
    WriteStore3StatusLine(console, reader.settings, "");
    SaveAllPages(reader);
    // Clears the job's line or a dialog left on the screen, also after a cancelled save, where
    // ConfirmSave draws nothing.
    console.RestoreScreen(StoreId::Store3);
    ConfirmSave(reader);
    console.RestoreScreen(StoreId::Store1);
    GoBackToReturnPoint(reader);
}

}  // namespace vellumark
