// How fast a search that finds nothing reads a collection of 103 documents of about
// 1 MB each, next to GNU grep -c -i -F over the same files, and what it costs in
// memory and in looking for Esc.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/document.h"
#include "ports/clock.h"
#include "search/search_engine.h"
#include "state/reader.h"

extern char** environ;

namespace vellumark {
namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int DocumentCount = 103;
constexpr int RecordsPerDocument = 13'300;  // 1.05 MB
const char* const NeverFound = "quixotic";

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
        if (now >= escAt) escWaiting_ = true;
        return escWaiting_;
    }
    void DiscardPendingKeys() override {}
    void RingBell() override {}
    void Pause(int) override {}

    long calls = 0;
    long polls = 0;
    SteadyClock::time_point escAt = SteadyClock::time_point::max();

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

// Lines of ordinary words in mixed case, a page end every 19 lines, never the search
// text.
void WriteCollection(const std::filesystem::path& directory) {
    static const char* const words[] = {
        "the",   "Reader", "page",  "Section", "text",  "of",     "and",     "document",
        "menu",  "Index",  "light", "harbour", "PAPER", "ledger", "river",   "garden",
        "north", "quiet",  "Lamp",  "window",  "stone", "copper", "orchard", "meadow"};
    std::mt19937 random(12345);
    std::string bytes;
    bytes += EncodeRecord("", 0);
    bytes += EncodeRecord("Benchmark document", RecordsPerDocument / 19);
    for (int record = 2; record < RecordsPerDocument; ++record) {
        std::string line;
        const std::size_t wanted = 30 + random() % 46;
        while (line.size() < wanted) line += std::string(words[random() % 24]) + " ";
        std::string encoded = EncodeRecord(line, record % 19 == 0 ? 40 : 20);
        // Blanks after the text: with NUL bytes there grep takes the file for binary
        // and reads it as many short lines, several times slower.
        std::fill(encoded.begin() + 1 + std::min<std::size_t>(line.size(), MaxLineLength),
                  encoded.begin() + 1 + MaxLineLength, ' ');
        bytes += encoded;
    }
    for (int n = 1; n <= DocumentCount; ++n) {
        std::ofstream(directory / (std::to_string(n) + ".DAT"), std::ios::binary) << bytes;
    }
}

struct Collection {
    Collection() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vellumark-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        directory = pattern;
        WriteCollection(directory);
        for (int n = 1; n <= DocumentCount; ++n) {
            const auto file = directory / (std::to_string(n) + ".DAT");
            files.push_back(file.string());
            bytes += static_cast<std::int64_t>(std::filesystem::file_size(file));
        }
    }
    ~Collection() {
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }
    std::filesystem::path directory;
    std::vector<std::string> files;
    std::int64_t bytes = 0;
};

Collection& TheCollection() {
    static Collection collection;
    return collection;
}

struct BenchReader {
    BenchReader(const std::filesystem::path& directory, int itemCount)
        : reader(terminal, tones, clock, directory) {
        reader.settings.ItemCount = static_cast<std::uint8_t>(itemCount);
        reader.settings.SoundOn = 0;
        reader.search.SearchText = NeverFound;
        reader.search.SearchMatch = "QUIXOTIC";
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

// The peak resident memory of this process image (VmHWM). Unlike getrusage's maxrss
// it starts afresh at exec, so a spawned child does not inherit its parent's figure.
long PeakKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmHWM:")) return std::atol(line.c_str() + 6);
    }
    return -1;
}

// Spawns `arguments` without a shell, with standard output into `output` (a file
// descriptor) or /dev/null; returns the exit status.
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
    if (failed != 0) throw std::runtime_error(arguments[0] + " could not be started");
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The peak memory of a fresh process of ours that searches the first `count`
// documents of the collection (the --peak-search mode of this program).
long PeakOfSearch(int count) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
    Spawn({"/proc/self/exe", "--peak-search", TheCollection().directory.string(),
           std::to_string(count)},
          pipeEnds[1]);
    ::close(pipeEnds[1]);
    char text[32] = {};
    const ssize_t got = ::read(pipeEnds[0], text, sizeof text - 1);
    ::close(pipeEnds[0]);
    return got > 0 ? std::atol(text) : -1;
}

// Runs grep -c -i -F over the collection without a shell, its output to /dev/null.
void RunGrep() {
    std::vector<std::string> arguments = {"grep", "-c", "-i", "-F", NeverFound};
    arguments.insert(arguments.end(), TheCollection().files.begin(), TheCollection().files.end());
    // 1: no line matched, as intended.
    if (Spawn(arguments) != 1) throw std::runtime_error("grep failed or matched");
}

double bestSearchSeconds = 1e9;
double bestGrepSeconds = 1e9;

template <typename Work>
double Seconds(Work&& work) {
    const auto start = SteadyClock::now();
    work();
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

void BM_SearchAllDocuments(benchmark::State& state) {
    BenchReader bench(TheCollection().directory, DocumentCount);
    for (auto _ : state) {
        const double seconds = Seconds([&] {
            if (bench.Search()) state.SkipWithError("the search text was found");
        });
        bestSearchSeconds = std::min(bestSearchSeconds, seconds);
        state.SetIterationTime(seconds);
    }
    state.SetBytesProcessed(state.iterations() * TheCollection().bytes);
    state.counters["key_looks_per_search"] =
        static_cast<double>(bench.terminal.calls) / static_cast<double>(state.iterations());
    state.counters["key_polls_per_search"] =
        static_cast<double>(bench.terminal.polls) / static_cast<double>(state.iterations());
}

void BM_GrepCountIgnoreCase(benchmark::State& state) {
    for (auto _ : state) {
        const double seconds = Seconds(RunGrep);
        bestGrepSeconds = std::min(bestGrepSeconds, seconds);
        state.SetIterationTime(seconds);
    }
    state.SetBytesProcessed(state.iterations() * TheCollection().bytes);
}

BENCHMARK(BM_SearchAllDocuments)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_GrepCountIgnoreCase)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// How long after Esc is reported the search stops, at several points of the search.
double WorstEscStopMilliseconds() {
    double worst = 0;
    for (int delayMs : {3, 17, 31, 47}) {
        BenchReader bench(TheCollection().directory, DocumentCount);
        const auto start = SteadyClock::now();
        bench.terminal.escAt = start + std::chrono::milliseconds(delayMs);
        bench.Search();
        const double late =
            std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count() - delayMs;
        worst = std::max(worst, late);
    }
    return worst;
}

void Summary() {
    const double mb = static_cast<double>(TheCollection().bytes) / 1e6;
    std::printf("\ncollection: %d documents, %.1f MB\n", DocumentCount, mb);
    std::printf("search (best): %.1f ms, grep -c -i -F (best): %.1f ms, ratio %.2f\n",
                bestSearchSeconds * 1e3, bestGrepSeconds * 1e3,
                bestSearchSeconds / bestGrepSeconds);
    std::printf("peak RSS of a process searching 1, 10 and %d documents: %ld, %ld, %ld KB\n",
                DocumentCount, PeakOfSearch(1), PeakOfSearch(10), PeakOfSearch(DocumentCount));
    std::printf("worst stop after Esc: %.2f ms\n", WorstEscStopMilliseconds());

    // What looking for Esc costs: the looks one search makes, at the price of one look.
    BenchReader bench(TheCollection().directory, DocumentCount);
    bench.Search();
    const long looks = bench.terminal.calls;
    constexpr int timedLooks = 1'000'000;
    const double lookSeconds = Seconds([&] {
                                   for (int i = 0; i < timedLooks; ++i)
                                       benchmark::DoNotOptimize(bench.reader.console.KeyWaiting());
                               }) /
                               timedLooks;
    std::printf("looking for Esc: %ld looks of %.1f ns = %.2f ms, %.1f%% of the search\n", looks,
                lookSeconds * 1e9, looks * lookSeconds * 1e3,
                100.0 * looks * lookSeconds / bestSearchSeconds);
}

}  // namespace
}  // namespace vellumark

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--peak-search") {
        vellumark::BenchReader bench(argv[2], std::atoi(argv[3]));
        bench.Search();
        std::printf("%ld\n", vellumark::PeakKilobytes());
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    vellumark::TheCollection();
    vellumark::RunGrep();  // the files into the page cache
    benchmark::RunSpecifiedBenchmarks();
    vellumark::Summary();
    benchmark::Shutdown();
    return 0;
}
