// How fast a search that finds nothing reads a collection of 103 documents of about
// 1 MB each, next to GNU grep -c -i -F and ripgrep -j1 -c -i -F over the same files, on
// two collections: letters spread evenly at random, and English prose taken from the
// copyright texts installed under /usr/share/doc. For each it measures the search in
// this process, the real reader from outside through a terminal (a pseudo-terminal:
// from the Enter that starts a Find on the menu to the "not found" report), the peak
// memory and what looking for Esc costs.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/document.h"
#include "data/settings_file.h"
#include "data/text_match.h"
#include "ports/clock.h"
#include "search/search_engine.h"
#include "state/reader.h"

extern char** environ;

namespace vellumark {
namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int DocumentCount = 103;
constexpr int RecordsPerDocument = 13'300;  // 1.05 MB
constexpr int LinesPerPage = 19;
const char* const NeverFound = "quixotic";
const char* const Ripgrep = "/usr/bin/rg";

template <typename Work>
double Seconds(Work&& work) {
    const auto start = SteadyClock::now();
    work();
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// ---------------------------------------------------------------------------------
// The collections

// One document's bytes from its lines: a page end every 19 lines, blanks after each
// text (with NUL bytes there grep takes the file for binary and reads it as many short
// lines, several times slower).
std::string DocumentBytes(const std::function<std::string()>& nextLine) {
    std::string bytes = EncodeRecord("", 0);
    bytes += EncodeRecord("Benchmark document", RecordsPerDocument / LinesPerPage);
    for (int record = 2; record < RecordsPerDocument; ++record) {
        const std::string line = nextLine();
        std::string encoded = EncodeRecord(line, record % LinesPerPage == 0 ? 40 : 20);
        std::fill(encoded.begin() + 1 + static_cast<std::ptrdiff_t>(line.size()),
                  encoded.begin() + 1 + MaxLineLength, ' ');
        bytes += encoded;
    }
    return bytes;
}

// Every record a full line of letters a to z and A to Z, evenly spread.
std::string RandomLetterDocument(int n) {
    std::mt19937 random(static_cast<unsigned>(n));
    const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    return DocumentBytes([&] {
        std::string line(MaxLineLength, ' ');
        for (char& c : line) c = letters[random() % letters.size()];
        return line;
    });
}

// The words of every copyright text Debian installs, in a fixed order, without any
// word that holds the search text.
std::vector<std::string> CopyrightWords() {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/share/doc", error)) {
        const auto file = entry.path() / "copyright";
        if (std::filesystem::is_regular_file(file, error)) files.push_back(file);
    }
    std::sort(files.begin(), files.end());
    std::vector<std::string> words;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::string word;
        while (in >> word) {
            if (word.size() > 40) continue;
            if (UpperCaseAToZ(word).find("QUIXOTIC") != std::string::npos) continue;
            words.push_back(word);
        }
    }
    if (words.size() < 100'000) {
        throw std::runtime_error("too few words in /usr/share/doc/*/copyright for English prose");
    }
    return words;
}

// Lines of prose filled to 50..76 characters, each document from a different place.
std::string ProseDocument(int n, const std::vector<std::string>& words) {
    std::mt19937 random(static_cast<unsigned>(n));
    std::size_t next = static_cast<std::size_t>(n) * 104'729 % words.size();
    return DocumentBytes([&] {
        const std::size_t width = 50 + random() % 27;
        std::string line;
        while (true) {
            const std::string& word = words[next];
            if (!line.empty() && line.size() + 1 + word.size() > width) break;
            line += (line.empty() ? "" : " ") + word;
            next = (next + 1) % words.size();
        }
        return line.substr(0, MaxLineLength);
    });
}

// The settings file that names the 103 items, sound off.
void WriteMenu(const std::filesystem::path& directory) {
    Settings settings;
    settings.TitleText = "Search benchmark";
    settings.MenuFooterText = "Menu footer (c) 1990";
    settings.TextFooterText = "Text footer (c) 1990";
    settings.ItemCount = DocumentCount;
    settings.SaveFileName = "SAVE.TXT";
    settings.MenuItemColours = {15, 1};
    settings.HighlightBarColours = {1, 7};
    settings.TextBodyColours = {7, 1};
    settings.TitleColours = {14, 1};
    settings.HighlightedLinesColours = {11, 1};
    settings.FoundTextColours = {12, 7};
    settings.BarLinesColours = {0, 7};
    settings.BarHighlightColours = {15, 5};
    settings.HotKeyColour = 4;
    MenuItems items;
    for (int i = 1; i <= DocumentCount; ++i) items.names[i] = "Item " + std::to_string(i);
    std::ofstream(directory / "MENU.DAT", std::ios::binary) << SettingsFileText(settings, items);
}

struct Collection {
    Collection(std::string name, const std::function<std::string(int)>& document)
        : name(std::move(name)) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vellumark-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        directory = pattern;
        WriteMenu(directory);
        for (int n = 1; n <= DocumentCount; ++n) {
            const auto file = directory / (std::to_string(n) + ".DAT");
            const std::string content = document(n);
            std::ofstream(file, std::ios::binary) << content;
            files.push_back(file.string());
            bytes += static_cast<std::int64_t>(content.size());
        }
    }
    ~Collection() {
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }
    Collection(const Collection&) = delete;
    Collection& operator=(const Collection&) = delete;

    std::string name;
    std::filesystem::path directory;
    std::vector<std::string> files;
    std::int64_t bytes = 0;
    // The best times of this run.
    double search = 1e9, grep = 1e9, ripgrep = 1e9;
};

std::vector<std::unique_ptr<Collection>>& Collections() {
    static std::vector<std::unique_ptr<Collection>> collections;
    return collections;
}

// ---------------------------------------------------------------------------------
// The search in this process

// A terminal without a screen whose KeyWaiting behaves like the real one: it asks the
// system at most once a millisecond (here: an empty pipe) and otherwise answers no.
// From `escAt` on it reports an Esc waiting.
class BenchTerminal final : public Terminal {
  public:
    BenchTerminal() {
        if (::pipe(pipe_) != 0) throw std::runtime_error("pipe failed");
    }
    ~BenchTerminal() override {
        ::close(pipe_[0]);
        ::close(pipe_[1]);
    }
    void Present(const ScreenImage&, const CursorState&) override {}
    std::uint8_t ReadKeyByte() override {
        if (!escWaiting_) throw std::logic_error("no key was typed");
        escWaiting_ = false;
        escAt = SteadyClock::time_point::max();
        return 27;
    }
    bool KeyWaiting() override {
        ++calls;
        const auto now = SteadyClock::now();
        if (now - lastPoll_ < std::chrono::milliseconds(1)) return escWaiting_;
        lastPoll_ = now;
        ++polls;
        pollfd waiting{pipe_[0], POLLIN, 0};
        ::poll(&waiting, 1, 0);
        if (now >= escAt && !escWaiting_) {
            escWaiting_ = true;
            escReported = now;
        }
        return escWaiting_;
    }
    void DiscardPendingKeys() override {}
    void RingBell() override {}
    void Pause(int) override {}

    long calls = 0;
    long polls = 0;
    SteadyClock::time_point escAt = SteadyClock::time_point::max();
    SteadyClock::time_point escReported{};  // when KeyWaiting first said yes to it

  private:
    int pipe_[2] = {-1, -1};
    SteadyClock::time_point lastPoll_{};
    bool escWaiting_ = false;
};

class Silence final : public ToneDevice {
  public:
    bool Play(int, int) override { return false; }
};

class FixedYear final : public Clock {
  public:
    int CurrentYear() const override { return 2026; }
};

struct BenchReader {
    BenchReader(const std::filesystem::path& directory, int itemCount)
        : reader(terminal, tones, clock, directory) {
        reader.settings.ItemCount = static_cast<std::uint8_t>(itemCount);
        reader.settings.SoundOn = 0;
        reader.search.SearchText = NeverFound;
        reader.search.SearchMatch = UpperCaseAToZ(NeverFound);
    }
    bool Search() {
        reader.CancelFlag = 0;
        return SearchAllDocuments(reader);
    }
    BenchTerminal terminal;
    Silence tones;
    FixedYear clock;
    Reader reader;
};

// The peak resident memory of a process (VmHWM); "self" for this one. Unlike
// getrusage's maxrss it starts afresh at exec.
long PeakKilobytes(const std::string& process = "self") {
    std::ifstream status("/proc/" + process + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmHWM:")) return std::atol(line.c_str() + 6);
    }
    return -1;
}

// Spawns `arguments` without a shell, with standard output into `output` (a file
// descriptor) or /dev/null; the exit status, or -1 when it could not be started.
int Spawn(std::vector<std::string> arguments, int output = -1) {
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output >= 0) {
        posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    pid_t child = 0;
    const int failed = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return -1;
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The peak memory of a fresh process of ours that searches the first `count`
// documents of a collection (the --peak-search mode of this program).
long PeakOfSearch(const Collection& collection, int count) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
    Spawn({"/proc/self/exe", "--peak-search", collection.directory.string(), std::to_string(count)},
          pipeEnds[1]);
    ::close(pipeEnds[1]);
    char text[32] = {};
    const ssize_t got = ::read(pipeEnds[0], text, sizeof text - 1);
    ::close(pipeEnds[0]);
    return got > 0 ? std::atol(text) : -1;
}

bool HaveRipgrep() {
    return ::access(Ripgrep, X_OK) == 0;
}

// grep -c -i -F or rg -j1 -c -i -F over the collection, without a shell.
void RunTool(const Collection& collection, std::vector<std::string> arguments) {
    arguments.push_back(NeverFound);
    arguments.insert(arguments.end(), collection.files.begin(), collection.files.end());
    // 1: no line matched, as intended.
    if (Spawn(arguments) != 1) throw std::runtime_error(arguments[0] + " failed or matched");
}
void RunGrep(const Collection& collection) {
    RunTool(collection, {"grep", "-c", "-i", "-F"});
}
void RunRipgrep(const Collection& collection) {
    RunTool(collection, {Ripgrep, "-j1", "-c", "-i", "-F"});
}

void SearchBenchmark(benchmark::State& state, Collection* collection) {
    BenchReader bench(collection->directory, DocumentCount);
    for (auto _ : state) {
        const double seconds = Seconds([&] {
            if (bench.Search()) state.SkipWithError("the search text was found");
        });
        collection->search = std::min(collection->search, seconds);
        state.SetIterationTime(seconds);
    }
    state.SetBytesProcessed(state.iterations() * collection->bytes);
    state.counters["key_looks_per_search"] =
        static_cast<double>(bench.terminal.calls) / static_cast<double>(state.iterations());
}

void ToolBenchmark(benchmark::State& state, Collection* collection, void (*run)(const Collection&),
                   double Collection::*best) {
    for (auto _ : state) {
        const double seconds = Seconds([&] { run(*collection); });
        collection->*best = std::min(collection->*best, seconds);
        state.SetIterationTime(seconds);
    }
    state.SetBytesProcessed(state.iterations() * collection->bytes);
}

void RegisterBenchmarks() {
    for (const auto& owned : Collections()) {
        Collection* collection = owned.get();
        const std::string& name = collection->name;
        const auto add = [](const std::string& title, auto&& function) {
            benchmark::RegisterBenchmark(title.c_str(), function)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->MinTime(1.0);
        };
        add("SearchAllDocuments/" + name,
            [collection](benchmark::State& state) { SearchBenchmark(state, collection); });
        add("GrepCountIgnoreCase/" + name, [collection](benchmark::State& state) {
            ToolBenchmark(state, collection, RunGrep, &Collection::grep);
        });
        if (HaveRipgrep()) {
            add("RipgrepOneThread/" + name, [collection](benchmark::State& state) {
                ToolBenchmark(state, collection, RunRipgrep, &Collection::ripgrep);
            });
        }
    }
}

// How long after Esc is typed it is reported (the terminal asks the system at most
// once a millisecond), and how long after that the search stops, the worst of several
// points of the search.
struct EscStop {
    double reported = 0;  // ms
    double stopped = 0;   // ms
};
EscStop WorstEscStop(const Collection& collection) {
    EscStop worst;
    for (int delayMs : {1, 3, 7, 11}) {
        BenchReader bench(collection.directory, DocumentCount);
        const auto typed = SteadyClock::now() + std::chrono::milliseconds(delayMs);
        bench.terminal.escAt = typed;
        bench.Search();
        const auto end = SteadyClock::now();
        using Ms = std::chrono::duration<double, std::milli>;
        worst.reported = std::max(worst.reported, Ms(bench.terminal.escReported - typed).count());
        worst.stopped = std::max(worst.stopped, Ms(end - bench.terminal.escReported).count());
    }
    return worst;
}

// ---------------------------------------------------------------------------------
// The real reader through a terminal

// The reader started on a pseudo-terminal of 80 x 25 in a collection's folder; what it
// writes to the terminal is read back here.
class ReaderOnTerminal {
  public:
    explicit ReaderOnTerminal(const std::filesystem::path& directory) {
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        child_ = ::forkpty(&terminal_, nullptr, nullptr, &size);
        if (child_ < 0) throw std::runtime_error("forkpty failed");
        if (child_ == 0) {
            if (::chdir(directory.c_str()) != 0) ::_exit(127);
            ::setenv("TERM", "xterm-256color", 1);
            ::setenv("LC_ALL", "C.UTF-8", 1);
            ::execl(VELLUMARK_BINARY, VELLUMARK_BINARY, static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~ReaderOnTerminal() {
        ::kill(child_, SIGTERM);
        ::waitpid(child_, nullptr, 0);
        ::close(terminal_);
    }
    ReaderOnTerminal(const ReaderOnTerminal&) = delete;
    ReaderOnTerminal& operator=(const ReaderOnTerminal&) = delete;

    void Type(std::string_view keys) {
        if (::write(terminal_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
            throw std::runtime_error("writing to the terminal failed");
        }
    }
    // Reads the terminal until `text` shows in what was written since the last call.
    void WaitFor(std::string_view text) {
        const auto deadline = SteadyClock::now() + std::chrono::seconds(20);
        while (output_.find(text) == std::string::npos) {
            if (SteadyClock::now() > deadline) {
                throw std::runtime_error("the reader did not show \"" + std::string(text) + "\"");
            }
            ReadSome(20);
        }
        output_.clear();
    }
    // Reads until the terminal has been quiet for `ms`.
    void WaitForQuiet(int ms) {
        while (ReadSome(ms)) {
        }
        output_.clear();
    }
    long PeakKilobytes() const { return vellumark::PeakKilobytes(std::to_string(child_)); }

  private:
    bool ReadSome(int timeoutMs) {
        pollfd ready{terminal_, POLLIN, 0};
        if (::poll(&ready, 1, timeoutMs) <= 0) return false;
        char bytes[65536];
        const ssize_t got = ::read(terminal_, bytes, sizeof bytes);
        if (got <= 0) throw std::runtime_error("the reader ended");
        output_.append(bytes, static_cast<std::size_t>(got));
        return true;
    }

    int terminal_ = -1;
    pid_t child_ = -1;
    std::string output_;
};

struct TerminalTimes {
    std::vector<double> find;     // Enter to the "not found" report
    std::vector<double> ripgrep;  // rg -j1, in turn with the Finds
    long peakKilobytes = -1;
};

// Find on the menu, `rounds` times, each followed by a run of ripgrep.
TerminalTimes FindThroughTerminal(const Collection& collection, int rounds) {
    TerminalTimes times;
    ReaderOnTerminal reader(collection.directory);
    reader.WaitFor("Item 103");
    reader.WaitForQuiet(200);
    for (int round = 0; round < rounds; ++round) {
        reader.Type("F");
        reader.WaitFor("Text to find");
        reader.Type(NeverFound);
        reader.WaitForQuiet(50);
        const auto enter = SteadyClock::now();
        reader.Type("\r");
        reader.WaitFor("not found");
        times.find.push_back(std::chrono::duration<double>(SteadyClock::now() - enter).count());
        reader.Type(" ");
        reader.WaitForQuiet(100);
        if (HaveRipgrep()) times.ripgrep.push_back(Seconds([&] { RunRipgrep(collection); }));
    }
    times.peakKilobytes = reader.PeakKilobytes();
    return times;
}

// ---------------------------------------------------------------------------------

// The best times of the benchmarks above, when they ran.
void PrintInProcessTimes(const Collection& c) {
    if (c.search >= 1e9 || c.grep >= 1e9) return;
    const double gb = static_cast<double>(c.bytes) / 1e9;
    std::printf("in this process (best): search %.1f ms = %.2f GB/s; grep %.1f ms = %.2f GB/s",
                c.search * 1e3, gb / c.search, c.grep * 1e3, gb / c.grep);
    const bool ripgrep = c.ripgrep < 1e9;
    if (ripgrep) std::printf("; rg -j1 %.1f ms = %.2f GB/s", c.ripgrep * 1e3, gb / c.ripgrep);
    std::printf("\n  ratio search / grep %.2f", c.search / c.grep);
    if (ripgrep) std::printf(", search / rg -j1 %.2f", c.search / c.ripgrep);
    std::printf("\n");
}

// Find on the menu of the real reader, in turn with ripgrep, and the reader's peak.
void PrintTerminalTimes(const Collection& c) {
    const double gb = static_cast<double>(c.bytes) / 1e9;
    const TerminalTimes times = FindThroughTerminal(c, 15);
    const double bestFind = *std::min_element(times.find.begin(), times.find.end());
    std::printf(
        "through a terminal, Enter to \"not found\": best %.1f ms = %.2f GB/s, median "
        "%.1f ms\n",
        bestFind * 1e3, gb / bestFind, Median(times.find) * 1e3);
    if (!times.ripgrep.empty()) {
        const double bestRg = *std::min_element(times.ripgrep.begin(), times.ripgrep.end());
        std::printf("  rg -j1 in the same rounds: best %.1f ms, median %.1f ms\n", bestRg * 1e3,
                    Median(times.ripgrep) * 1e3);
        std::printf("  ratio Find / rg -j1: best %.2f, median %.2f\n", bestFind / bestRg,
                    Median(times.find) / Median(times.ripgrep));
    }
    std::printf(
        "peak memory: the reader after the Finds %ld KB; a process searching 1, 10 and "
        "%d documents %ld, %ld, %ld KB\n",
        times.peakKilobytes, DocumentCount, PeakOfSearch(c, 1), PeakOfSearch(c, 10),
        PeakOfSearch(c, DocumentCount));
}

// How promptly Esc stops a search, and what looking for it costs: the looks one search
// makes at the price of one look.
void PrintEscCosts(const Collection& c) {
    const EscStop esc = WorstEscStop(c);
    std::printf(
        "Esc, the worst of four: reported %.3f ms after it was typed, the search stopped "
        "%.3f ms after that\n",
        esc.reported, esc.stopped);
    BenchReader bench(c.directory, DocumentCount);
    const double searchSeconds = Seconds([&] { bench.Search(); });
    const long looks = bench.terminal.calls;
    constexpr int timedLooks = 1'000'000;
    const double lookSeconds = Seconds([&] {
                                   for (int i = 0; i < timedLooks; ++i) {
                                       benchmark::DoNotOptimize(bench.reader.console.KeyWaiting());
                                   }
                               }) /
                               timedLooks;
    std::printf("looking for Esc: %ld looks of %.1f ns = %.3f ms, %.2f%% of the search\n", looks,
                lookSeconds * 1e9, looks * lookSeconds * 1e3,
                100.0 * looks * lookSeconds / searchSeconds);
}

void Summary() {
    if (!HaveRipgrep()) {
        std::printf("\nripgrep is missing (%s): apt-get install ripgrep to compare with it\n",
                    Ripgrep);
    }
    for (const auto& owned : Collections()) {
        const Collection& c = *owned;
        std::printf("\n== %s: %d documents, %.1f MB\n", c.name.c_str(), DocumentCount,
                    static_cast<double>(c.bytes) / 1e6);
        PrintInProcessTimes(c);
        PrintTerminalTimes(c);
        PrintEscCosts(c);
    }
}

}  // namespace
}  // namespace vellumark

int main(int argc, char** argv) {
    using namespace vellumark;
    if (argc == 4 && std::string(argv[1]) == "--peak-search") {
        BenchReader bench(argv[2], std::atoi(argv[3]));
        bench.Search();
        std::printf("%ld\n", PeakKilobytes());
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::printf("window scan: %s\n", BestScanInstructions() == ScanInstructions::Avx2 ? "AVX2"
                                     : BestScanInstructions() == ScanInstructions::Sse2
                                         ? "SSE2"
                                         : "portable");
    Collections().push_back(std::make_unique<Collection>("random-letters", RandomLetterDocument));
    const std::vector<std::string> words = CopyrightWords();
    Collections().push_back(std::make_unique<Collection>(
        "english-prose", [&words](int n) { return ProseDocument(n, words); }));
    for (const auto& collection : Collections()) RunGrep(*collection);  // into the page cache
    RegisterBenchmarks();
    benchmark::RunSpecifiedBenchmarks();
    Summary();
    benchmark::Shutdown();
    return 0;
}
