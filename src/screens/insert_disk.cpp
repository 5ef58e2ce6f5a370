/*
 * Retries opening a document's file, prompting after each failed attempt, until it opens or the
 * reader cancels; the prompt's answer comes back through cancelFlag.
 */
#include "screens/insert_disk.h"

#include <string>

#include "data/collection_files.h"
#include "data/document_opening.h"

namespace vellumark {
namespace {

constexpr std::uint8_t EscKey = 27;

}  // namespace

bool OpenDocument(Document& document, const std::filesystem::path& directory, int n,
                  Console& console, const Settings& settings, std::uint8_t& cancelFlag) {
    const std::string fileName = DocumentFileName(n);
    // The path is looked up anew on each pass; if the first attempt succeeds, cancelFlag is left
    // untouched.
    while (!document.Open(FindCollectionFile(directory, fileName))) {
        console.BeepInvalid();
        PromptInsertDisk(console, settings, fileName, cancelFlag);
        if (cancelFlag == 1) return false;
    }
    return true;
}

void PromptInsertDisk(Console& console, const Settings& settings, std::string_view fileName,
                      std::uint8_t& cancelFlag) {
    const ColourPair bar = settings.BarLinesColours;
    const int hotKey = settings.HotKeyColour;
    cancelFlag = 0;
    console.DrawBox(18, 11, 44, 4, bar.foreground, bar.background);
    // Half the name's length keeps the line centred: 12 characters give 28 - 6 = 22, and the
    // 36-character text ends at column 57.
    const int nameColumn = 28 - static_cast<int>(fileName.size()) / 2;
    console.WriteAt(nameColumn, 12, "Insert disk with file \"" + std::string(fileName) + "\"",
                    bar.foreground, bar.background);
    console.WriteAt(21, 13, "<ANY KEY> to continue, <Esc> to cancel", bar.foreground,
                    bar.background);
    console.WriteAt(22, 13, "ANY KEY", hotKey, bar.background);
    console.WriteAt(45, 13, "Esc", hotKey, bar.background);
    console.WriteAt(1, 24, PadTo("  Insert disk with missing data file, or return to menu", 80),
                    hotKey, bar.background);

    const std::uint8_t key = console.ReadRawKey();
    // Takes the scan code that follows a 0, so the next read does not get it; key stays 0, so that
    // code cannot cancel.
    if (key == 0) console.ReadRawKey();
    if (key == EscKey) cancelFlag = 1;
    console.BeepSelect();
}

}  // namespace vellumark
