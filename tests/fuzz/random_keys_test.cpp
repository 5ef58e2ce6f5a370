// The whole program under a long run of seeded random keys, over a collection that
// holds every kind of document the reader may meet, broken ones too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <random>

#include "console/key_names.h"
#include "data/document.h"
#include "data/text_match.h"
#include "page_bounds.h"
#include "ports/headless.h"
#include "screens/menu_grid.h"
#include "screens/program_end.h"
#include "screens/settings_screens.h"
#include "shell/startup.h"
#include "system/key_decoder.h"
#include "test_collection.h"

namespace vellumark::testing {
namespace {

// The seeds of a run and the keys pressed for each: VELLUMARK_RANDOM_SEED replays one
// seed, VELLUMARK_RANDOM_KEYS sets the number of keys.
std::vector<unsigned> Seeds() {
    if (const char* seed = std::getenv("VELLUMARK_RANDOM_SEED"))
        return {static_cast<unsigned>(std::strtoul(seed, nullptr, 10))};
    return {1, 2, 3, 4, 5, 6, 7, 8};
}
long KeysPerSeed() {
    // The number must leave room for at least one quit, because the test expects more than one
    // start.
    if (const char* keys = std::getenv("VELLUMARK_RANDOM_KEYS")) return std::atol(keys);
    return 50000;
}

// Thrown by PressKey or by the check, through the running program, to RunWithRandomKeys. It has no
// base class, so a handler for std::exception on the way would not stop it.
struct KeysUsedUp {};

// The keys of the reader, as the bytes the terminal back end gives for them.
std::vector<std::vector<std::uint8_t>> ReaderKeys() {
    std::vector<std::vector<std::uint8_t>> keys;
    for (const char* name : {"Up", "Down", "Left", "Right", "PgUp", "PgDn", "Home", "End", "F1",
                             "F2", "F3", "F5", "F10", "Ins", "Del"}) {
        // An extended key is two bytes, a 0 and then its scan code.
        keys.push_back({0, *ScanCodeOfKeyName(name)});
    }
    // The string_view leaves out the literal's closing 0, which would otherwise become a key of
    // its own and read as the start of an extended key.
    for (char character : std::string_view("FCRPSOIDYNfcrpsoidyn0123456789+- ")) {
        keys.push_back({static_cast<std::uint8_t>(character)});
    }
    for (char letter : std::string_view("FCRPSOIDX5")) keys.push_back({0, *AltScanCode(letter)});
    for (std::uint8_t control : {13, 27, 8, 9}) keys.push_back({control});
    return keys;
}

// Presses seeded random keys, mostly the reader's own and Enter and Esc, sometimes any
// byte, and runs a check before each key. A few times in a hundred a key is typed
// ahead, as when a key is pressed during a search.
class RandomKeyTerminal final : public Terminal {
  public:
    RandomKeyTerminal(unsigned seed, long keys, std::function<void()> check)
        : random_(seed), keysLeft_(keys), check_(std::move(check)), readerKeys_(ReaderKeys()) {}

    // A failed ASSERT only returns from here; the run goes on until the check before the next key
    // press sees the failure and throws.
    void Present(const ScreenImage&, const CursorState& cursor) override {
        ASSERT_TRUE(cursor.column >= 1 && cursor.column <= ScreenColumns && cursor.row >= 1 &&
                    cursor.row <= ScreenRows);
        ++presents;
    }
    // Gives one byte per call, so an extended key takes two calls. PressKey leaves at least one
    // byte in pending_, which front() needs.
    std::uint8_t ReadKeyByte() override {
        if (pending_.empty()) PressKey();
        const std::uint8_t byte = pending_.front();
        pending_.erase(pending_.begin());
        return byte;
    }
    // With nothing pending, 3 polls in 100 press a key, check included. Its bytes stay in pending_
    // for ReadKeyByte.
    bool KeyWaiting() override {
        if (pending_.empty() && Chance(3)) PressKey();
        return !pending_.empty();
    }
    // Discarded keys still count as pressed, since PressKey counts a key when it makes it.
    void DiscardPendingKeys() override { pending_.clear(); }
    void RingBell() override {}
    void Pause(int) override {}

    long keysPressed = 0;
    long presents = 0;

  private:
    bool Chance(int percent) { return std::uniform_int_distribution(0, 99)(random_) < percent; }

    // The check comes before the counting, so when it throws, keysPressed is the number of keys
    // that led to the broken state, the number the test reports.
    void PressKey() {
        if (keysLeft_ == 0) throw KeysUsedUp{};
        check_();
        --keysLeft_;
        ++keysPressed;
        // Any byte comes up 12 times in 100, Enter or Esc 15% of the remaining 88, about 13, and a
        // key from readerKeys_ the other 75 or so.
        if (Chance(12)) {
            pending_ = {AnyByte()};
            // A lone 0 would take the first byte of the next key as its scan code.
            if (pending_[0] == 0) pending_.push_back(AnyByte());
        } else if (Chance(15)) {
            pending_ = Chance(50) ? std::vector<std::uint8_t>{13} : std::vector<std::uint8_t>{27};
        } else {
            pending_ = readerKeys_[std::uniform_int_distribution<std::size_t>(
                0, readerKeys_.size() - 1)(random_)];
        }
    }

    // Any byte but the path separators: a save file name typed at random stays a file
    // of the collection folder.
    std::uint8_t AnyByte() {
        // Draws again after a separator, which happens for 2 of 256 values. The distribution works
        // on int because the standard does not allow it a character-sized type.
        for (;;) {
            const auto byte =
                static_cast<std::uint8_t>(std::uniform_int_distribution(0, 255)(random_));
            if (byte != '/' && byte != '\\') return byte;
        }
    }

    // Every random choice draws from this one generator, so one more or one fewer draw anywhere
    // changes all later keys of a seed. The standard fixes the generator's numbers but not those
    // of the distributions, so a seed may give other keys with another standard library.
    std::mt19937 random_;
    long keysLeft_;
    std::function<void()> check_;
    std::vector<std::vector<std::uint8_t>> readerKeys_;
    std::vector<std::uint8_t> pending_;
};

constexpr int ItemCount = 13;  // documents 1..13, Information 14, Distribution 15 (missing)

// Every third line of a page holds the word needle, for searches to find. With sections, even
// pages end with code 50 instead of 40: of 6 pages, pages 2, 4 and 6.
std::vector<DocumentLine> Pages(int pages, int linesPerPage, bool sections) {
    std::vector<DocumentLine> lines;
    for (int page = 1; page <= pages; ++page) {
        for (int line = 1; line <= linesPerPage; ++line) {
            DocumentLine l{"Page " + std::to_string(page) + " line " + std::to_string(line) +
                           (line % 3 == 0 ? " needle" : "")};
            if (line == 2) l.code = 30;  // a highlighted line
            if (line == linesPerPage) l.code = sections && page % 2 == 0 ? 50 : 40;
            lines.push_back(l);
        }
    }
    return lines;
}

void TruncateFile(const std::filesystem::path& path, std::uintmax_t size) {
    std::filesystem::resize_file(path, size);
}

// The collection: sound, paging, sections, every broken form of a document file.
void WriteCollection(const std::filesystem::path& dir) {
    WriteMenuDat(dir, MenuDatLines(ItemCount));
    WriteDocument(dir, 1, "Sections", Pages(6, 8, true), 1);
    WriteDocument(dir, 2, "Plain", Pages(3, 19, false));
    // 3.DAT is missing.
    WriteDocument(dir, 4, "Truncated", Pages(4, 10, true), 1);
    TruncateFile(dir / "4.DAT", 79 * 25 + 40);
    std::ofstream(dir / "5.DAT", std::ios::binary) << RecordBytes("", 0).substr(0, 50);
    std::ofstream(dir / "6.DAT", std::ios::binary);  // empty
    WriteDocument(dir, 7, "Huge page", Pages(1, 3000, false));
    // The last argument is the page count stored in place of the true one. With 300 over 3 pages
    // the viewer may show -3 to 304, with -7 over 3 pages -11 to 5.
    WriteDocument(dir, 8, "Count zero", Pages(4, 5, true), 1, 0);
    WriteDocument(dir, 9, "Count too high", Pages(3, 5, true), 1, 300);
    WriteDocument(dir, 10, "Count negative", Pages(3, 5, true), 1, -7);
    WriteDocument(dir, 11, "Count too low", Pages(5, 4, false), 0, 2);
    WriteDocument(dir, 12, "Header only", {});
    // Escape, carriage return, line feed and 0 stand inside the text, and the second line starts
    // with 0x9B, the one-byte form of Escape and [, which a terminal could obey if it were sent
    // unchanged.
    std::string odd(76, '\x1b');
    odd[10] = '\r';
    odd[20] = '\n';
    odd[30] = '\0';
    WriteDocument(dir, 13, std::string(90, '\xDB'), {{odd, 30}, {"\x9b[2J needle", 90}}, 1);
    std::string overLong = RecordBytes(std::string(76, 'L'), 40);
    // The first byte becomes 255 although the record was built from 76 letters. Appending keeps
    // what WriteDocument has already put into 13.DAT.
    overLong[0] = '\xFF';
    std::ofstream(dir / "13.DAT", std::ios::binary | std::ios::app) << overLong;
    WriteDocument(dir, 14, "Information", Pages(2, 6, false));
}

// Maps each file name in the folder to its whole content, so that two snapshots can be compared
// byte by byte.
std::map<std::string, std::string> FilesOf(const std::filesystem::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] = {std::istreambuf_iterator<char>(in),
                                                   std::istreambuf_iterator<char>()};
    }
    return files;
}

// Each number from 1 to 15 gets an entry, which CheckState relies on when it calls at(). A missing
// file counts as an empty one and gets -1 to 2.
std::map<int, fuzz::PageBounds> PageBoundsOfDocuments(
    const std::map<std::string, std::string>& files) {
    std::map<int, fuzz::PageBounds> bounds;
    for (int n = 1; n <= ItemCount + 2; ++n) {
        const auto file = files.find(std::to_string(n) + ".DAT");
        bounds[n] = fuzz::PageBoundsOf(file == files.end() ? std::string_view{} : file->second);
    }
    return bounds;
}

// What holds of the program state whenever it waits for a key.
void CheckState(const Reader& reader, const std::map<int, fuzz::PageBounds>& pages) {
    const Console& console = reader.console;
    ASSERT_EQ(console.OffScreenDraws(), 0) << "a write fell outside the 80 x 25 screen";
    ASSERT_TRUE(console.Cursor().column >= 1 && console.Cursor().column <= ScreenColumns &&
                console.Cursor().row >= 1 && console.Cursor().row <= ScreenRows);
    ASSERT_GE(reader.SelectedItem, 1);
    // With no item shown, SelectedItem may still be 1.
    ASSERT_LE(reader.SelectedItem, std::max(1, ShownItemCount(reader.settings)));
    ASSERT_LE(reader.CancelFlag, 1);
    const ViewerState& viewer = reader.viewer;
    // Other document numbers have no entry in the map, and at() would throw for them.
    if (viewer.CurrentDocument >= 1 && viewer.CurrentDocument <= ItemCount + 2) {
        ASSERT_TRUE(pages.at(viewer.CurrentDocument).Hold(viewer.CurrentPage))
            << "page " << viewer.CurrentPage << " of document " << viewer.CurrentDocument;
    }
    // The position may equal the record count, which is just past the last record.
    if (reader.document.IsOpen()) {
        ASSERT_LE(reader.document.Position(), reader.document.RecordCount());
    }
    const SearchState& search = reader.search;
    // A SearchMatch left over from an earlier SearchText fails here.
    ASSERT_TRUE(search.SearchMatch.empty() ||
                search.SearchMatch == UpperCaseAToZ(search.SearchText));
    ASSERT_LE(search.FoundFlag, 1);
}

struct RunResult {
    long keys = 0;
    int starts = 0;
    long screens = 0;
    int printJobs = 0;
};

// Runs the program as main does until the keys are used up; every quit starts it again.
RunResult RunWithRandomKeys(const std::filesystem::path& dir, unsigned seed, long keys,
                            const std::map<int, fuzz::PageBounds>& pages) {
    // The terminal outlives each Reader, so its check reaches the present one through this
    // pointer, which must be set before RunReader asks for a key.
    Reader* current = nullptr;
    CapturingPrinter printer;
    RandomKeyTerminal terminal(seed, keys, [&] {
        CheckState(*current, pages);
        // CheckState's ASSERTs only return from it, so this turns a failure into the end of the
        // run.
        if (::testing::Test::HasFatalFailure()) throw KeysUsedUp{};
        // Dropping the printed bytes before each key keeps them from piling up over a long run;
        // the count of opens stays for the result.
        printer.bytes.clear();
    });
    NoToneDevice tones;
    FixedClock clock;
    RunResult result;
    for (;;) {
        // A new Reader takes nothing over in memory, but it works on the same folder, with
        // whatever earlier starts wrote there. The terminal keeps its generator and the number of
        // keys left.
        Reader reader(terminal, tones, clock, dir);
        reader.printer = &printer;
        current = &reader;
        ++result.starts;
        try {
            RunReader(reader);
        } catch (const ProgramEnd&) {
            continue;  // the quit screen, or a settings file that cannot be used
        } catch (const KeysUsedUp&) {
            break;
        }
    }
    result.keys = terminal.keysPressed;
    result.screens = terminal.presents;
    result.printJobs = printer.opens;
    return result;
}

// Counts the entries of Linux's /proc/self/fd. The descriptor that the listing itself opens is
// included each time, so only the difference between two counts means something.
int OpenDescriptors() {
    const std::filesystem::path fds = "/proc/self/fd";
    return static_cast<int>(std::distance(std::filesystem::directory_iterator(fds),
                                          std::filesystem::directory_iterator()));
}

TEST(RandomKeys, TheProgramStaysConsistentAndChangesNoDocument) {
    for (unsigned seed : Seeds()) {
        SCOPED_TRACE("replay with VELLUMARK_RANDOM_SEED=" + std::to_string(seed));
        // Each seed gets a fresh folder, so files changed or saved under one seed cannot affect
        // the next.
        TempDirectory collection;
        WriteCollection(collection.path());
        const auto before = FilesOf(collection.path());
        const int descriptors = OpenDescriptors();
        // The bounds come from the files as first written and hold for the whole run only because
        // no document may change, which the end of the test verifies.
        const RunResult run = RunWithRandomKeys(collection.path(), seed, KeysPerSeed(),
                                                PageBoundsOfDocuments(before));
        // Stops the test at the first broken seed, before the checks that expect a full run.
        ASSERT_FALSE(::testing::Test::HasFatalFailure())
            << "seed " << seed << " broke the state after " << run.keys << " keys";
        EXPECT_EQ(run.keys, KeysPerSeed());
        EXPECT_GT(run.starts, 1) << "the run never quit";
        // Compared after every Reader of the run is gone and before another is made below.
        EXPECT_EQ(OpenDescriptors(), descriptors) << "a file was left open, seed " << seed;

        ScriptedTerminal terminal;
        NoToneDevice tones;
        FixedClock clock;
        // This Reader is never run; it only lends its console to LoadSettings, which must still
        // accept the MENU.DAT that the run left.
        Reader loading(terminal, tones, clock, collection.path());
        EXPECT_NO_THROW(LoadSettings(collection.path(), 2026, loading.console)) << "seed " << seed;
        const auto after = FilesOf(collection.path());
        std::printf("seed %u: %ld keys, %d starts, %ld screens, %d print jobs, %zu new files\n",
                    seed, run.keys, run.starts, run.screens, run.printJobs,
                    after.size() - before.size());
        // Going through the old files only lets the run add new ones, such as saved text.
        for (const auto& [name, bytes] : before) {
            if (name == "MENU.DAT") continue;  // the options rewrite it
            ASSERT_TRUE(after.count(name)) << name << " is gone, seed " << seed;
            // Comparing inside EXPECT_TRUE keeps whole binary files out of the failure message.
            EXPECT_TRUE(after.at(name) == bytes) << name << " changed, seed " << seed;
        }
    }
}

}  // namespace
}  // namespace vellumark::testing
