// A document file of any bytes, shown in the viewer and searched.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "data/document_opening.h"
#include "data/text_match.h"
#include "fuzz_targets.h"
#include "page_bounds.h"
#include "ports/headless.h"
#include "ports/terminal.h"
#include "search/find.h"
#include "state/reader.h"
#include "viewer/viewer.h"

namespace vellumark::fuzz {
namespace {

struct KeysUsedUp {};

// Plays one list of key bytes to the program and checks the viewer's state before
// each key is read.
class KeyListTerminal final : public Terminal {
  public:
    explicit KeyListTerminal(const Reader*& reader) : reader_(reader) {}
    void Play(std::string keys) {
        keys_ = std::move(keys);
        next_ = 0;
    }
    void Present(const ScreenImage&, const CursorState& cursor) override {
        Require(cursor.column >= 1 && cursor.column <= ScreenColumns && cursor.row >= 1 &&
                    cursor.row <= ScreenRows,
                "the cursor stays on the screen");
    }
    std::uint8_t ReadKeyByte() override {
        if (next_ == keys_.size()) throw KeysUsedUp{};
        if (reader_ != nullptr) CheckViewer(*reader_);
        return static_cast<std::uint8_t>(keys_[next_++]);
    }
    bool KeyWaiting() override { return false; }
    void DiscardPendingKeys() override {}
    void RingBell() override {}
    void Pause(int) override {}

    PageBounds pages;

  private:
    void CheckViewer(const Reader& reader) const {
        if (!reader.document.IsOpen()) return;
        Require(pages.Hold(reader.viewer.CurrentPage),
                "the page number stays within the pages the file can have");
        Require(reader.document.Position() >= 0 &&
                    reader.document.Position() <= reader.document.RecordCount(),
                "the position stays inside the file");
    }

    const Reader*& reader_;
    std::string keys_;
    std::size_t next_ = 0;
};

constexpr std::string_view FolderPrefix = "vellumark-fuzz-";

// The folders of fuzzing processes that have ended: libFuzzer ends its processes without
// running exit handlers, so each process clears what the ended ones left.
void RemoveFoldersOfEndedProcesses(const std::filesystem::path& base) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(base, ignored)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(FolderPrefix)) continue;
        const std::string digits = name.substr(FolderPrefix.size());
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = static_cast<pid_t>(std::stol(digits));
        if (::kill(pid, 0) != 0 && errno == ESRCH) std::filesystem::remove_all(entry, ignored);
    }
}

// A folder of the process's own for the document: in TMPDIR when it is set (the fuzz
// runner gives one that it removes), else in memory where the system has it.
const std::filesystem::path& DocumentFolder() {
    static const std::filesystem::path folder = [] {
        const std::filesystem::path shm = "/dev/shm";
        const bool inMemory =
            std::getenv("TMPDIR") == nullptr && std::filesystem::is_directory(shm);
        const std::filesystem::path base = inMemory ? shm : std::filesystem::temp_directory_path();
        RemoveFoldersOfEndedProcesses(base);
        std::filesystem::path made =
            base / (std::string(FolderPrefix) + std::to_string(::getpid()));
        std::filesystem::create_directories(made);
        std::atexit([] { std::filesystem::remove_all(DocumentFolder()); });
        return made;
    }();
    return folder;
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

Settings ViewerSettings() {
    Settings s;
    s.TitleText = "Fuzz";
    s.TextFooterText = "Text footer (c) 2026";
    s.ItemCount = 1;
    s.PrintSaveEnabled = 1;
    s.TextBodyColours = {7, 1};
    s.HighlightedLinesColours = {11, 1};
    s.FoundTextColours = {12, 7};
    s.TextBorderOn = 1;
    s.TextBorderColours = {10, 3};
    s.OddLinePattern = s.EvenLinePattern = "\xB0\xB1";
    return s;
}

std::string Repeated(std::string_view key, std::size_t times) {
    std::string keys;
    for (std::size_t i = 0; i < times; ++i) keys += key;
    return keys;
}

// The walks of the viewer: forwards and backwards by page and by section. Each key list
// holds more moves than the file has records, so each ends by leaving the viewer.
std::vector<std::string> ViewerWalks(std::size_t moves) {
    const auto extended = [](char scanCode) { return std::string{'\0', scanCode}; };
    const std::string pageDown = extended('Q'), pageUp = extended('I');
    const std::string home = extended('G'), end = extended('O');
    return {
        Repeated(pageDown, moves),
        end + home + end + Repeated(pageUp, moves),
        Repeated("+", moves),
        end + Repeated("-", moves),
    };
}

// The walks one input takes: the length byte of record 0, which the reader never
// reads, picks one walk or (at 0 and at every fifth value) all of them. One walk costs a
// quarter of four, and the fuzzer soon tries every choice on every file.
std::vector<std::string> ChosenWalks(std::string_view bytes, std::vector<std::string> walks) {
    const std::size_t choice =
        bytes.empty() ? 0 : static_cast<unsigned char>(bytes.front()) % (walks.size() + 1);
    if (choice == 0) return walks;
    return {walks[choice - 1]};
}

// The search text: up to eight characters from the middle of the last record's text,
// so that the document often holds it.
std::string SearchTextOf(const std::string& bytes) {
    if (bytes.size() < 3 * RecordSize) return "E";
    const auto* last = reinterpret_cast<const unsigned char*>(bytes.data()) +
                       (bytes.size() / RecordSize - 1) * RecordSize;
    std::string_view text = RecordText(last);
    text = text.substr(text.size() / 3, std::min<std::size_t>(8, text.size()));
    std::string typed;
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= ' ' && c != 0x7F) typed += c;
    }
    return typed.empty() ? "E" : typed;
}

// Every record's text holds the search text exactly when the matcher says so.
void CheckMatcher(const std::filesystem::path& path, const std::string& typed) {
    const std::string match = UpperCaseAToZ(typed);
    const TextMatcher matcher(match);
    Document document;
    Require(document.Open(path), "the document opens");
    while (document.ReadNext()) {
        const std::string_view text = document.Text();
        Require(matcher.FoundIn(text) == (UpperCaseAToZ(text).find(match) != std::string::npos),
                "the matcher finds the text where it stands");
    }
}

}  // namespace

void DocumentOperations(std::string_view bytes) {
    const std::filesystem::path path = DocumentFolder() / "1.DAT";
    WriteFile(path, bytes);
    const Reader* watched = nullptr;
    KeyListTerminal terminal(watched);
    terminal.pages = PageBoundsOf(bytes);
    NoToneDevice tones;
    FixedYearClock clock(2026);
    Reader reader(terminal, tones, clock, DocumentFolder());
    reader.settings = ViewerSettings();
    watched = &reader;

    const std::size_t moves = bytes.size() / RecordSize + 3;
    for (const std::string& walk : ChosenWalks(bytes, ViewerWalks(moves))) {
        terminal.Play(walk);
        try {
            ViewDocument(reader, 1);
        } catch (const KeysUsedUp&) {
        }
        Require(!reader.document.IsOpen(), "the viewer closes the document when it is left");
    }

    // Find from the menu, then Continue through every match, Return, and leave.
    const std::string typed = SearchTextOf(std::string(bytes));
    CheckMatcher(path, typed);
    terminal.Play(typed + "\r" + Repeated("C ", moves) + "R\x1b\x1b \x1b");
    reader.search = SearchState{};
    try {
        FindFromMenu(reader);
    } catch (const KeysUsedUp&) {
    }
    Require(!reader.document.IsOpen(), "a search closes the document when it ends");
}

}  // namespace vellumark::fuzz
