#include "output/print_command.h"

#include "data/document_locating.h"
#include "output/drop_down_menu.h"
#include "output/line_rules.h"
#include "output/output_job.h"
#include "output/output_screens.h"
#include "screens/screen_writes.h"
#include "text/code_page_437.h"

namespace vellumark {
namespace {

// A cut sheet takes this many counted lines before the reader is asked for the next.
constexpr int SheetLineLimit = 56;

// "<ANY KEY> to print, <Esc> to cancel" with its key words, on the prompts of the job.
void WritePrintOrCancel(Console& console, const Settings& settings, int row) {
    WriteInBarColours(console, settings, 23, row, "<ANY KEY> to print, <Esc> to cancel");
    WriteHotKey(console, settings, 24, row, "ANY KEY");
    WriteHotKey(console, settings, 44, row, "Esc");
}

// Asks the reader to put the printer on line. False after Esc; a key typed before the
// prompt appeared answers it.
bool PrinterOnLinePrompt(Reader& reader) {
    Console& console = reader.console;
    const Settings& settings = reader.settings;
    const ColourPair bar = settings.BarLinesColours;
    console.DrawBox(20, 11, 41, 4, bar.foreground, bar.background);
    WriteInBarColours(console, settings, 24, 12, "Make sure your printer is ON-LINE");
    WritePrintOrCancel(console, settings, 13);
    const std::uint8_t key = console.ReadRawKey();
    if (key == 0) console.ReadRawKey();
    console.BeepSelect();
    return key != 27;
}

// The menus that the document's sections flag calls for; false when one was cancelled.
bool ChoosePrintMenus(Reader& reader) {
    switch (reader.viewer.HasSections) {
        case 1:
            return PrintScopeMenu(reader) && PaperMenu(reader, 40, 7);
        case 0:
            return PaperMenu(reader, 35, 3);
        default:
            return true;  // the remembered paper kind applies
    }
}

void ShowPrintingLine(Reader& reader) {
    ShowJobUnderWay(reader.console, reader.settings, "  Printing...");
}

// Between two cut sheets: the reader puts in a new sheet, or Esc sets CancelFlag.
void SheetPause(Reader& reader) {
    Console& console = reader.console;
    const Settings& settings = reader.settings;
    console.BeepSelect();
    WriteStore3StatusLine(console, settings, "  Continue to print...");
    console.RestoreScreen(StoreId::Store3);
    const ColourPair bar = settings.BarLinesColours;
    console.DrawBox(20, 11, 41, 5, bar.foreground, bar.background);
    WriteInBarColours(console, settings, 24, 12, "Insert another sheet of paper and");
    WriteInBarColours(console, settings, 24, 13, "make sure your printer is ON-LINE");
    WritePrintOrCancel(console, settings, 14);
    if (console.WaitForKey() == 27) reader.CancelFlag = 1;
    console.BeepSelect();
}

void PrintFailedDialog(Reader& reader) {
    ShowFailureBox(reader, {20, 41, "Print failed! <ANY KEY> to continue"});
}

// Stands in for a reader without a printer: no job starts on it.
PrinterDevice& NoPrinter() {
    class MissingPrinter final : public PrinterDevice {
        bool Open(std::string_view) override { return false; }
        bool Write(std::string_view) override { return false; }
        bool Close() override { return false; }
    };
    static MissingPrinter missing;
    return missing;
}

// One print job on the reader's printer. The printer is closed however the job ends.
class PrintJob {
  public:
    explicit PrintJob(Reader& reader)
        : reader_(reader),
          printer_(reader.printer != nullptr ? *reader.printer : NoPrinter()),
          lines_(printer_, reader.textForm) {}
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;
    ~PrintJob() {
        if (open_) printer_.Close();
    }

    // Opens the printer output under the document's title and shows the job under way
    // on line 24.
    bool Start(std::int16_t sheetLineCount) {
        open_ = printer_.Open(Cp437ToUtf8(reader_.viewer.DocumentTitle));
        if (!open_) return false;
        reader_.console.RestoreScreen(StoreId::Store3);
        SheetLineCount = sheetLineCount;
        ShowPrintingLine(reader_);
        return true;
    }

    bool WriteTitle() {
        Count(2);
        return vellumark::WriteTitle(reader_.document, lines_);
    }

    // A body record by the paper rules, then the sheet test. With `separatorAfterMark`
    // a record that held 0xFE is followed by a separator block.
    JobEnd PrintRecord(std::string_view text, std::int16_t code, bool separatorAfterMark) {
        const PaperText paper = PreparePaperText(text);
        const RecordLayout layout = PaperLayout(code, paper.text);
        if (!WriteRecordLines(lines_, paper.text, layout)) return JobEnd::Failed;
        Count(layout.countedLines);
        if (separatorAfterMark && paper.heldSeparatorMark) {
            if (!WriteSeparatorBlock(lines_)) return JobEnd::Failed;
            Count(2);
        }
        return SheetTest();
    }

    // Closes the output: the job ends as `end` says, or failed when the close fails.
    JobEnd Finish(JobEnd end) {
        open_ = false;
        return printer_.Close() ? end : JobEnd::Failed;
    }

    LineOutput& Lines() { return lines_; }

    std::int16_t SheetLineCount = 0;

  private:
    void Count(int lines) { SheetLineCount = static_cast<std::int16_t>(SheetLineCount + lines); }

    // On cut sheets, a pause once the sheet holds more than its counted lines.
    JobEnd SheetTest() {
        if (reader_.PaperKind != 1) return JobEnd::Completed;
        if (SheetLineCount > SheetLineLimit) {
            SheetPause(reader_);
            reader_.console.RestoreScreen(StoreId::Store3);
            if (reader_.CancelFlag != 1) ShowPrintingLine(reader_);
            SheetLineCount = 0;
        }
        if (reader_.CancelFlag == 1) {
            reader_.CancelFlag = 0;
            return JobEnd::Cancelled;
        }
        return JobEnd::Completed;
    }

    Reader& reader_;
    PrinterDevice& printer_;
    LineOutput lines_;
    bool open_ = false;
};

// Ends a job after its body: a cancelled job is closed at once, a completed one after
// its closing lines.
template <class ClosingLines>
JobEnd EndJob(PrintJob& job, JobEnd bodyEnd, ClosingLines writeClosingLines) {
    if (bodyEnd == JobEnd::Completed && !writeClosingLines()) return JobEnd::Failed;
    if (bodyEnd == JobEnd::Failed) return JobEnd::Failed;
    return job.Finish(bodyEnd);
}

JobEnd PrintAllPages(Reader& reader) {
    PrintJob job(reader);
    if (!job.Start(0) || !job.WriteTitle()) return JobEnd::Failed;
    const JobEnd body =
        ForEachBodyRecord(reader.document, false, [&job](std::string_view text, std::int16_t code) {
            return job.PrintRecord(text, code, true);
        });
    return EndJob(job, body, [&] {
        if (reader.viewer.HasSections == 0) return WriteSeparatorBlock(job.Lines());
        return WriteRecordLines(job.Lines(), "", {false, 3, 0});
    });
}

// Prints from the document position, the section's first record, through its end.
JobEnd PrintSection(Reader& reader) {
    const std::int32_t first = SectionFirstRecord(reader.document);
    PrintJob job(reader);
    bool goesOn = false;
    if (!job.Start(2) || !job.WriteTitle() ||
        !WriteSectionStart(reader.document, job.Lines(), first, goesOn)) {
        return JobEnd::Failed;
    }
    JobEnd body = JobEnd::Completed;
    if (goesOn) {
        body = ForEachBodyRecord(reader.document, true,
                                 [&job](std::string_view text, std::int16_t code) {
                                     return job.PrintRecord(text, code, false);
                                 });
    }
    return EndJob(job, body, [&job] { return WriteSeparatorBlock(job.Lines()); });
}

JobEnd PrintChosenPart(Reader& reader) {
    if (reader.viewer.HasSections == 1 && reader.PrintScope == 1) {
        FindCurrentSectionStart(reader.document, reader.document.Position());
        return PrintSection(reader);
    }
    return PrintAllPages(reader);
}

}  // namespace

bool PrintScopeMenu(Reader& reader) {
    static constexpr DropDownMenu menu{
        " Print ",
        37,
        35,
        3,
        24,
        {" Print this section ", "  Print only the present section, not all pages"},
        {" Print all pages    ", "  Print all pages of this menu category"}};
    const int choice = RunDropDownMenu(reader.console, reader.settings, menu);
    if (choice != 0) reader.PrintScope = choice == 1 ? 1 : 0;
    return choice != 0;
}

bool PaperMenu(Reader& reader, int column, int row) {
    const DropDownMenu menu{" Print ",
                            37,
                            column,
                            row,
                            28,
                            {" Print to cut sheets    ", "  Print to cut sheets"},
                            {" Print to fanfold paper ", "  Print to fanfold paper"}};
    const int choice = RunDropDownMenu(reader.console, reader.settings, menu);
    if (choice != 0) reader.PaperKind = choice == 1 ? 1 : 0;
    return choice != 0;
}

void PrintCommand(Reader& reader) {
    Console& console = reader.console;
    if (reader.settings.PrintSaveEnabled != 1) {
        console.BeepInvalid();
        return;
    }
    console.BeepSelect();
    console.SaveScreen(StoreId::Store1);
    console.SaveScreen(StoreId::Store3);
    if (!ChoosePrintMenus(reader)) {
        console.RestoreScreen(StoreId::Store3);
        return;
    }
    console.RestoreScreen(StoreId::Store3);
    if (!PrinterOnLinePrompt(reader)) {
        console.RestoreScreen(StoreId::Store3);
        return;
    }
    RememberReturnPoint(reader);
    WriteStore3StatusLine(console, reader.settings, "");
    if (PrintChosenPart(reader) == JobEnd::Failed) PrintFailedDialog(reader);
    console.RestoreScreen(StoreId::Store3);
    GoBackToReturnPoint(reader);
    reader.CancelFlag = 0;
    console.RestoreScreen(StoreId::Store1);
}

}  // namespace vellumark
