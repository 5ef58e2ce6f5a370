// Paging speed and memory of the viewer over a large document.
//
// The timed document has 200,000 pages of 10 records in sections of 5 pages. Each
// benchmark reports the time per move and, as per_record, the time per record the move
// reads (its walk plus the 10 records of the page it draws). After the benchmarks, the
// program runs itself twice more, over a 1 MB and a 100 MB document, and reports each
// fresh process's peak resident memory (VmHWM) after paging through the whole document.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "data/document_locating.h"
#include "data/document_opening.h"
#include "ports/headless.h"
#include "state/reader.h"
#include "viewer/page_rendering.h"
#include "viewer/viewer.h"

extern char** environ;

namespace vellumark {
namespace {

constexpr int RecordsPerPage = 10;
constexpr int PagesPerSection = 5;
constexpr std::int32_t BenchPages = 200000;

// Records each move reads with this document shape: the walk, then the page it draws.
constexpr double PageDownRecords = RecordsPerPage;
constexpr double PageUpRecords = 2 * RecordsPerPage + 1 + RecordsPerPage;
constexpr double EndRecords = RecordsPerPage + 1 + RecordsPerPage;
constexpr double HomeRecords = RecordsPerPage;
constexpr double PlusRecords = (PagesPerSection - 1) * RecordsPerPage + 1 + RecordsPerPage;
// From the first page of a section: five walks back over two pages each, with four
// pages read forward in between.
constexpr double MinusRecords = PagesPerSection * (2 * RecordsPerPage + 1) +
                                (PagesPerSection - 1) * RecordsPerPage + RecordsPerPage;

// A folder of its own under the temporary directory, removed at the end.
class ScratchDirectory {
  public:
    ScratchDirectory() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vellumark-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Writes 1.DAT with `pages` pages, streaming it out through a small buffer.
void WriteBenchDocument(const std::filesystem::path& directory, std::int32_t pages) {
    std::ofstream out(directory / "1.DAT", std::ios::binary | std::ios::trunc);
    out << EncodeRecord("", 1)
        << EncodeRecord("Paging benchmark", static_cast<std::int16_t>(pages));
    std::string chunk;
    for (std::int32_t page = 1; page <= pages; ++page) {
        for (int line = 1; line <= RecordsPerPage; ++line) {
            std::int16_t code = line == 1 ? 10 : 20;
            if (line == RecordsPerPage) code = page % PagesPerSection == 0 ? 50 : 40;
            chunk += EncodeRecord("    Line " + std::to_string(line) + " of page " +
                                      std::to_string(page) + ", drawn at its indentation.  ",
                                  code);
        }
        if (chunk.size() > 60000) {
            out << chunk;
            chunk.clear();
        }
    }
    out << chunk;
    if (!out) throw std::runtime_error("could not write the benchmark document");
}

// A reader with the benchmark document open in the viewer, on page 1.
class ViewerRig {
  public:
    explicit ViewerRig(std::int32_t pages) : reader_(terminal_, tones_, clock_, directory_.path()) {
        WriteBenchDocument(directory_.path(), pages);
        Settings& settings = reader_.settings;
        settings.TextBodyColours = {7, 1};
        settings.TitleColours = {14, 1};
        settings.BarLinesColours = {0, 7};
        settings.PatternOnLines1And25 = 1;
        settings.OddLinePattern = "\xB0\xB1";
        PrepareViewerFrame(reader_.console, settings);
        if (!reader_.document.Open(DocumentPath(directory_.path(), 1))) {
            throw std::runtime_error("could not open the benchmark document");
        }
        const DocumentHeader header = ReadDocumentHeader(reader_.document);
        reader_.viewer.PageCount = header.pageCount;
        DrawTitleLine(reader_.console, settings, header.title);
        ShowFirstPage();
    }
    Reader& reader() { return reader_; }
    Document& document() { return reader_.document; }
    std::int16_t& page() { return reader_.viewer.CurrentPage; }

    void ShowFirstPage() {
        document().Seek(2);
        page() = 1;
        ShowPage(reader_);
    }
    void ShowLastPage() {
        FindLastPageStart(document());
        ShowPage(reader_);
    }
    bool OnFirstPage() { return document().Position() <= 2 + RecordsPerPage; }

  private:
    ScratchDirectory directory_;
    HeadlessTerminal terminal_;
    NoToneDevice tones_;
    FixedYearClock clock_{2026};
    Reader reader_;
};

ViewerRig& Rig() {
    static ViewerRig rig(BenchPages);
    return rig;
}

void ReportRecords(benchmark::State& state, double recordsPerMove) {
    state.counters["per_record"] =
        benchmark::Counter(recordsPerMove, benchmark::Counter::kIsIterationInvariantRate |
                                               benchmark::Counter::kInvert);
}

// Times one move by hand, so that setting up the next one stays out of the figure.
template <typename Move>
void TimeMove(benchmark::State& state, Move move) {
    const auto start = std::chrono::steady_clock::now();
    move();
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

void PageDown(benchmark::State& state) {
    ViewerRig& rig = Rig();
    rig.ShowFirstPage();
    for (auto _ : state) {
        if (rig.document().AtEnd()) rig.ShowFirstPage();
        ++rig.page();
        ShowPage(rig.reader());
    }
    ReportRecords(state, PageDownRecords);
}

void PageUp(benchmark::State& state) {
    ViewerRig& rig = Rig();
    rig.ShowLastPage();
    for (auto _ : state) {
        if (rig.OnFirstPage()) rig.ShowLastPage();
        --rig.page();
        FindPreviousPageStart(rig.document(), rig.document().Position());
        ShowPage(rig.reader());
    }
    ReportRecords(state, PageUpRecords);
}

void End(benchmark::State& state) {
    ViewerRig& rig = Rig();
    for (auto _ : state) {
        rig.ShowFirstPage();
        TimeMove(state, [&] {
            FindLastPageStart(rig.document());
            ShowPage(rig.reader());
        });
    }
    ReportRecords(state, EndRecords);
}

void Home(benchmark::State& state) {
    ViewerRig& rig = Rig();
    for (auto _ : state) {
        rig.ShowLastPage();
        TimeMove(state, [&] {
            rig.document().Seek(2);
            ShowPage(rig.reader());
        });
    }
    ReportRecords(state, HomeRecords);
}

void Plus(benchmark::State& state) {
    ViewerRig& rig = Rig();
    rig.ShowFirstPage();
    for (auto _ : state) {
        auto next = FindNextSectionStart(rig.document(), rig.document().Position(), rig.page());
        if (!next) {
            rig.ShowFirstPage();
            continue;
        }
        rig.page() = next->page;
        ShowPage(rig.reader());
    }
    ReportRecords(state, PlusRecords);
}

void Minus(benchmark::State& state) {
    ViewerRig& rig = Rig();
    const auto toLastSection = [&] {
        rig.ShowLastPage();
        FindSectionStartBefore(rig.document(), rig.document().Position(), 2);
        ShowPage(rig.reader());
    };
    toLastSection();
    for (auto _ : state) {
        if (rig.OnFirstPage()) toLastSection();
        const PageStart start =
            FindSectionStartBefore(rig.document(), rig.document().Position(), 7);
        rig.page() = start.page;
        ShowPage(rig.reader());
    }
    ReportRecords(state, MinusRecords);
}

// Every text record read forward through the record buffer, as a search reads them.
void ScanForward(benchmark::State& state) {
    ViewerRig& rig = Rig();
    Document& document = rig.document();
    std::size_t characters = 0;
    for (auto _ : state) {
        document.Seek(2);
        while (document.ReadNext()) characters += document.Text().size();
        benchmark::DoNotOptimize(characters);
    }
    ReportRecords(state, document.RecordCount() - 2);
}

BENCHMARK(PageDown);
BENCHMARK(PageUp);
BENCHMARK(End)->UseManualTime();
BENCHMARK(Home)->UseManualTime();
BENCHMARK(Plus);
BENCHMARK(Minus);
BENCHMARK(ScanForward)->Unit(benchmark::kMillisecond);

// The VmHWM line of /proc/self/status, in kB.
long PeakResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

// Pages through a document of about `megabytes` MB from end to end and back, then
// prints the peak resident memory of this process.
int PeakMemoryRun(int megabytes) {
    const auto pages = static_cast<std::int32_t>(static_cast<long long>(megabytes) * 1000 * 1000 /
                                                 (RecordSize * RecordsPerPage));
    ViewerRig rig(pages);
    long moves = 0;
    while (!rig.document().AtEnd()) {
        ++rig.page();
        ShowPage(rig.reader());
        ++moves;
    }
    while (!rig.OnFirstPage()) {
        FindPreviousPageStart(rig.document(), rig.document().Position());
        ShowPage(rig.reader());
        ++moves;
    }
    rig.ShowLastPage();
    for (int k = 0; k < 1000 && !rig.OnFirstPage(); ++k, ++moves) {
        FindSectionStartBefore(rig.document(), rig.document().Position(), 7);
        ShowPage(rig.reader());
    }
    std::printf("Peak memory, %3d MB document (%d records, %ld moves): VmHWM %ld kB\n", megabytes,
                rig.document().RecordCount(), moves, PeakResidentKilobytes());
    return 0;
}

// Runs this program again, in a fresh process, for one peak-memory figure.
void SpawnPeakMemoryRun(int megabytes) {
    std::string program = "/proc/self/exe";
    std::string argument = "--peak-memory-mb=" + std::to_string(megabytes);
    char* arguments[] = {program.data(), argument.data(), nullptr};
    std::fflush(stdout);
    pid_t child = 0;
    if (::posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments, environ) != 0) {
        std::perror("posix_spawn");
        return;
    }
    int status = 0;
    ::waitpid(child, &status, 0);
}

}  // namespace
}  // namespace vellumark

int main(int argc, char** argv) {
    constexpr std::string_view memoryFlag = "--peak-memory-mb=";
    if (argc == 2 && std::string_view(argv[1]).starts_with(memoryFlag)) {
        return vellumark::PeakMemoryRun(std::atoi(argv[1] + memoryFlag.size()));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    vellumark::SpawnPeakMemoryRun(1);
    vellumark::SpawnPeakMemoryRun(100);
    return 0;
}
