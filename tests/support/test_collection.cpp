/*
 * Writes the files of a collection into a temporary folder and gives tests a capturing printer, a
 * file size limit and a way to read text off a screen image. MenuDatLines supplies the lines that
 * WriteMenuDat stores, so a test can replace some in between; WriteDocument builds a document from
 * encoded records. TempDirectory and FileSizeLimit undo their effect in their destructors, so how
 * long they live decides how long the folder or the limit lasts.
 */
#include "test_collection.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "data/document.h"

namespace vellumark::testing {

TempDirectory::TempDirectory() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vellumark-test-XXXXXX").string();
    // mkdtemp replaces the X's in the buffer itself, so pattern holds the real name afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDirectory::~TempDirectory() {
    std::error_code ignored;
    // Gives back rights a test may have taken from the folder, without which it could not be
    // emptied. The error_code forms keep a failure here from throwing out of the destructor.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> FileNamesIn(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> MenuDatLines(int itemCount) {
    std::vector<std::string> lines = {
        "Test Collection",                  // 1 TitleText
        "Menu footer (c) 1990 Test House",  // 2 MenuFooterText
        "Text footer (c) 1990 Test House",  // 3 TextFooterText
        std::to_string(itemCount),          // 4 ItemCount
        "1",
        "1",  // 5 PrintSaveEnabled, 6 OptionsEnabled
        "0",
        "0",
        "0",
        "0",         // 7..10 GridColumns
        "SAVE.TXT",  // 11 SaveFileName
        "15",
        "1",  // 12,13 MenuItemColours
        "1",
        "7",  // 14,15 HighlightBarColours
        "7",
        "1",  // 16,17 TextBodyColours
        "14",
        "1",  // 18,19 TitleColours
        "11",
        "1",  // 20,21 HighlightedLinesColours
        "12",
        "7",  // 22,23 FoundTextColours
        "9",
        "1",  // 24,25 PatternColours
        "\xB0\xB1",
        "\xB1\xB0",  // 26, 27 patterns
        "1",         // 28 PatternOnLines1And25
        "15",
        "4",  // 29,30 Line1Colours
        "14",
        "2",  // 31,32 Line25Colours
        "0",
        "7",  // 33,34 BarLinesColours
        "15",
        "5",  // 35,36 BarHighlightColours
        "4",  // 37 HotKeyColour
        "1",  // 38 TextBorderOn
        "10",
        "3",  // 39,40 TextBorderColours
        "1",  // 41 SoundOn
        "1",  // 42 EnglishSpelling
        "a",
        "b",
        "c",
        "d",
        "e",
        "f",
        "g",  // 43..49 ReservedLines
    };
    for (int item = 1; item <= itemCount; ++item) lines.push_back("Item " + std::to_string(item));
    return lines;
}

void WriteMenuDat(const std::filesystem::path& directory, const std::vector<std::string>& lines,
                  bool crlf, const std::string& fileName) {
    std::ofstream out(directory / fileName, std::ios::binary | std::ios::trunc);
    for (const auto& line : lines) out << line << (crlf ? "\r\n" : "\n");
}

std::string RecordBytes(const std::string& text, std::int16_t code) {
    return EncodeRecord(text, code);
}

void WriteDocument(const std::filesystem::path& directory, int n, const std::string& title,
                   const std::vector<DocumentLine>& lines, int hasSections, int pageCount) {
    // A negative count asks for the real one: codes 40, 50, 50 give 3. Any other value is written
    // as it is, even if it disagrees with the lines.
    if (pageCount < 0) {
        pageCount = static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const auto& l) {
            return l.code == 40 || l.code == 50 || l.code == 60 || l.code == 70 || l.code == 80 ||
                   l.code == 90;
        }));
    }
    std::ofstream out(directory / (std::to_string(n) + ".DAT"), std::ios::binary | std::ios::trunc);
    // Both header records use their code for a number: the section flag with no text, then the
    // page count with the title.
    out << RecordBytes("", static_cast<std::int16_t>(hasSections));
    out << RecordBytes(title, static_cast<std::int16_t>(pageCount));
    for (const auto& line : lines) out << RecordBytes(line.text, line.code);
}

std::string ImageText(const ScreenImage& image, int column, int row, int length) {
    std::string text;
    // Steps over the attribute byte after each character; at the end of the image the text comes
    // out shorter than asked.
    for (int offset = CellOffset(column, row); length-- > 0 && offset < ScreenBytes; offset += 2) {
        text.push_back(static_cast<char>(image[offset]));
    }
    return text;
}

bool CapturingPrinter::Open(std::string_view jobTitle) {
    if (failOpen) return false;
    title = jobTitle;
    ++opens;
    isOpen = true;
    writesInJob = 0;
    return true;
}

bool CapturingPrinter::Write(std::string_view line) {
    if (onWrite) onWrite();
    if (!isOpen) return false;
    ++writesInJob;
    // With failFromWrite at 3, writes 1 and 2 of a job are kept and the third and later ones fail;
    // 0 turns this off.
    if (failFromWrite > 0 && writesInJob >= failFromWrite) return false;
    bytes += line;
    return true;
}

bool CapturingPrinter::Close() {
    if (!isOpen) return false;
    isOpen = false;
    ++closes;
    return !failClose;
}

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    // Going over the limit raises SIGXFSZ, which ends the process by default; with the signal
    // ignored, the write fails with an error instead.
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    // Only the soft limit is changed, so the destructor can raise it again without privileges.
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    // Comes last so that the signal stays ignored until the low limit is gone.
    std::signal(SIGXFSZ, previousHandler_);
}

std::string TestReader::TextAt(int column, int row, int length) const {
    return ImageText(reader.console.Screen(), column, row, length);
}

}  // namespace vellumark::testing
