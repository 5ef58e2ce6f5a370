// Printing and saving from the vellumark program in a real terminal: print jobs go
// through a print server of the test's own to its capture queues, saves to real files.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "print_server.h"
#include "tmux_terminal.h"

namespace vellumark::testing {
namespace {

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

// A document in two sections of one page, with box and arrow glyphs (codes that are
// control codes in ASCII among them) and a title that holds two arrows.
const std::string Title = "Guide \x18\x19";
// The tests pick these by index, 0 to 2 for the box and 3 for the second section, so their order
// matters. The bytes are DOS codes: DA C4 C4 C4 C4 BF must come back as "┌────┐" where the output
// is UTF-8.
const std::vector<DocumentLine> Lines = {
    {"\xDA\xC4\xC4\xC4\xC4\xBF", 20},
    {"\xB3 \x1B\x18\x19\x1A \xB3", 20},
    {"\xC0\xC4\xC4\xC4\xC4\xD9", 50},
    {"Second section \x10 here", 20},
    {"The end.", 90},
};
// The dashed line expected after a printed section; the job for all pages is expected without it.
const std::string Dashes(76, '-');

// Ends each line in CR LF, the last included, so an empty string stands for a blank line: {"a",
// ""} gives "a\r\n\r\n".
std::string DosLines(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    return bytes;
}

// The reader's keys and the screens they lead to, each awaited before the next key.
class Session {
  public:
    explicit Session(const std::string& environment) : session_(1, environment) {
        WriteDocument(session_.directory(), 1, Title, Lines, 1);
        session_.Start();
    }

    ::testing::AssertionResult OpenTheDocument() {
        if (!Wait("Item 1")) return Failed("no menu");
        terminal().SendKey("Enter");
        return Wait("Page 1 of 2") ? ::testing::AssertionSuccess() : Failed("no viewer");
    }

    // P, the scope (Down for all pages), fanfold paper and a key at the on-line prompt.
    ::testing::AssertionResult Print(bool allPages) {
        terminal().SendKey("P");
        if (!Wait(" Print this section ")) return Failed("no scope menu");
        // The menu opens on its first entry, so Enter alone prints the section.
        if (allPages) terminal().SendKey("Down");
        terminal().SendKey("Enter");
        if (!Wait(" Print to fanfold paper ")) return Failed("no paper menu");
        terminal().SendKey("End");
        terminal().SendKey("Enter");
        if (!Wait("Make sure your printer is ON-LINE")) return Failed("no on-line prompt");
        // Returns without waiting for the outcome, because it differs by test: BackInTheViewer
        // follows a job that went through, the "Print failed!" dialog one that could not.
        terminal().SendKey("Space");
        return ::testing::AssertionSuccess();
    }

    // Waits for the viewer's page after a job: no dialog left on the screen.
    ::testing::AssertionResult BackInTheViewer() {
        // The page number alone would not do, as it can stay visible around a dialog. All four
        // conditions are tested on the same screen, so a failure dialog left open keeps the wait
        // going until it times out.
        const bool back = terminal().WaitFor([](const std::vector<std::string>& lines) {
            std::string screen;
            for (const std::string& line : lines) screen += line + "\n";
            return screen.find("Page 1 of 2") != std::string::npos &&
                   screen.find("Printing...") == std::string::npos &&
                   screen.find("ON-LINE") == std::string::npos &&
                   screen.find("failed") == std::string::npos;
        });
        return back ? ::testing::AssertionSuccess() : Failed("not back in the viewer");
    }

    bool Wait(const std::string& text) { return terminal().WaitForText(text); }
    TmuxTerminal& terminal() { return session_.terminal(); }
    const std::filesystem::path& directory() const { return session_.directory(); }

  private:
    ::testing::AssertionResult Failed(const std::string& what) {
        return ::testing::AssertionFailure() << what << "\n" << terminal().Dump();
    }

    ReaderSession session_;
};

// Whether some line of `text`, trailing blanks cut, is `line`.
bool HoldsLine(const std::string& text, const std::string& line) {
    std::istringstream lines(text);
    for (std::string candidate; std::getline(lines, candidate, '\n');) {
        // pdftotext ends each page with a form feed, which lands in front of the next page's first
        // line and would keep that line from matching.
        if (!candidate.empty() && candidate.front() == '\f') candidate.erase(0, 1);
        while (!candidate.empty() && candidate.back() == ' ') candidate.pop_back();
        if (candidate == line) return true;
    }
    return false;
}

// The fixture is built anew for each test, so each has its own server and its job counts start
// from zero.
class PrintingInATerminal : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::vector<std::string> missing = MissingPrintTools();
        if (!missing.empty()) {
            // On a CI machine a missing tool is a failure, so that these tests cannot silently
            // stop running there; elsewhere they are skipped. Either way SetUp returns before a
            // server is started.
            if (RunningUnderCi()) FAIL() << "not installed: " << Joined(missing);
            GTEST_SKIP() << "not installed: " << Joined(missing);
        }
        server_ = std::make_unique<PrintServer>();
        ASSERT_TRUE(server_->Running()) << server_->Problem();
    }

    // The reader's environment: this server, no destination, no DOS form, no
    // lpoptions of the user's, then `more`.
    std::string Environment(const std::string& more) const {
        // `more` comes last so that its assignments win: env first removes LPDEST, then sets it
        // again when `more` is "LPDEST=pdf".
        return "env -u LPDEST -u PRINTER -u VELLUMARK_DOS_TEXT HOME=/nonexistent CUPS_SERVER=" +
               ShellQuote(server_->Address()) + " " + more;
    }

    // The reader, started in `environment`, prints the section of page 1 and then all
    // pages to `queue`; the jobs the queue captured, each awaited before the next print.
    std::vector<PrintServer::Job> PrintSectionThenAllPages(const std::string& environment,
                                                           const std::string& queue) {
        Session reader(Environment(environment));
        EXPECT_TRUE(reader.OpenTheDocument());
        for (const bool allPages : {false, true}) {
            EXPECT_TRUE(reader.Print(allPages));
            EXPECT_TRUE(reader.BackInTheViewer());
            const std::size_t expected = allPages ? 2 : 1;
            // Without the first job, a second print would only wait out another timeout. The
            // callers notice the break because they require two jobs.
            if (server_->WaitForJobs(queue, expected).size() != expected) break;
        }
        return server_->WaitForJobs(queue, 2, std::chrono::seconds(0));
    }

    std::unique_ptr<PrintServer> server_;
};

TEST_F(PrintingInATerminal, TheDriverQueueMakesAReadablePdfWithEveryGlyph) {
    const std::vector<PrintServer::Job> jobs = PrintSectionThenAllPages("LPDEST=pdf", "pdf");
    ASSERT_EQ(jobs.size(), 2u);

    const std::vector<std::string> section = {"Guide ↑↓", "┌────┐", "│ ←↑↓→ │", "└────┘", Dashes};
    std::vector<std::string> whole = section;
    // Drops the dashes, then adds the second section's lines.
    whole.pop_back();
    whole.insert(whole.end(), {"Second section ► here", "The end."});
    const struct {
        const PrintServer::Job& job;
        std::vector<std::string> lines;
        bool holdsSecondSection;
    } cases[] = {{jobs[0], section, false}, {jobs[1], whole, true}};
    for (const auto& c : cases) {
        EXPECT_NE(c.job.bytes.find("%PDF-"), std::string::npos) << c.job.bytes.substr(0, 200);
        EXPECT_EQ(c.job.title, "Guide ↑↓");
        const TempDirectory folder;
        const std::filesystem::path pdf = folder.path() / "job.pdf";
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before pdftotext opens it.
        std::ofstream(pdf, std::ios::binary) << c.job.bytes;
        const std::string text = PdfText(pdf);
        for (const std::string& line : c.lines)
            EXPECT_TRUE(HoldsLine(text, line)) << line << "\n" << text;
        // For the section job this must be false, which shows that the scope chosen in the menu
        // was obeyed.
        EXPECT_EQ(HoldsLine(text, "Second section ► here"), c.holdsSecondSection) << text;
    }
}

TEST_F(PrintingInATerminal, TheRawQueueGetsTheDosBytesExactly) {
    const std::vector<PrintServer::Job> jobs =
        PrintSectionThenAllPages("LPDEST=raw VELLUMARK_DOS_TEXT=1", "raw");
    ASSERT_EQ(jobs.size(), 2u);
    const std::string box1 = Lines[0].text, box2 = Lines[1].text, box3 = Lines[2].text;
    // The two scopes differ in layout, not just in content: the section has a blank line after the
    // box's top and ends with the dashes and one blank line, while all pages keep the box together
    // and end with four blank lines.
    EXPECT_EQ(jobs[0].bytes, DosLines({Title, "", box1, "", box2, box3, "", Dashes, ""}));
    EXPECT_EQ(jobs[1].bytes,
              DosLines({Title, "", box1, box2, box3, Lines[3].text, "The end.", "", "", "", ""}));
    EXPECT_EQ(jobs[0].title, "Guide ↑↓");
}

TEST_F(PrintingInATerminal, NoDestinationOrNoServerGivesTheFailureDialog) {
    const struct {
        std::string name;
        std::string environment;
        bool stopTheServer;
    } cases[] = {
        {"no default destination", "", false},
        {"the server stopped", "LPDEST=pdf", true},
    };
    // The order of the cases matters: the first needs a live server that merely lacks a
    // destination, and the second stops the server for good.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session reader(Environment(c.environment));
        ASSERT_TRUE(reader.OpenTheDocument());
        // Stopped only once the document is open, so the reader meets the loss when it prints.
        if (c.stopTheServer) server_->Stop();
        ASSERT_TRUE(reader.Print(true));
        ASSERT_TRUE(reader.Wait("Print failed! <ANY KEY> to continue")) << reader.terminal().Dump();
        reader.terminal().SendKey("Space");
        ASSERT_TRUE(reader.BackInTheViewer());
    }
    // Jobs are read from the folder, not asked of the server, so this check works after Stop.
    EXPECT_TRUE(server_->WaitForJobs("pdf", 1, std::chrono::seconds(0)).empty());
    EXPECT_TRUE(server_->WaitForJobs("raw", 1, std::chrono::seconds(0)).empty());
}

// Uses no print server and so needs only tmux, not the fixture's tools.
TEST(SavingInATerminal, TheSaveFileIsUtf8OrTheDosBytes) {
    VELLUMARK_REQUIRE_TMUX();
    const std::string box1 = Lines[0].text, box2 = Lines[1].text, box3 = Lines[2].text;
    const struct {
        std::string environment;
        std::string saved;
    } cases[] = {
        {"env -u VELLUMARK_DOS_TEXT",
         "Guide ↑↓\n\n┌────┐\n│ ←↑↓→ │\n└────┘\nSecond section ► here\nThe end.\n\n"},
        {"VELLUMARK_DOS_TEXT=1",
         DosLines({Title, "", box1, box2, box3, Lines[3].text, "The end.", ""}) + "\x1A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.environment);
        Session reader(c.environment);
        ASSERT_TRUE(reader.OpenTheDocument());
        reader.terminal().SendKey("S");
        ASSERT_TRUE(reader.Wait(" Save all pages ")) << reader.terminal().Dump();
        // End moves to the menu's last entry, which saves all pages.
        reader.terminal().SendKey("End");
        reader.terminal().SendKey("Enter");
        ASSERT_TRUE(reader.Wait("Saved as \"SAVE.TXT\".")) << reader.terminal().Dump();
        const std::filesystem::path saved = reader.directory() / "SAVE.TXT";
        EXPECT_EQ(ReadWhole(saved), c.saved);
        // Converting UTF-8 to itself makes iconv a validity check. In the DOS file the box's first
        // byte, DA, calls for a continuation byte but C4 follows, so iconv exits with 1. The
        // expected status hangs on how the environment string begins: "env" marks the UTF-8 case,
        // which a new case must respect.
        EXPECT_EQ(RunCommand({"iconv", "-f", "UTF-8", "-t", "UTF-8", saved.string()}).status,
                  c.environment.starts_with("env") ? 0 : 1);
    }
}

}  // namespace
}  // namespace vellumark::testing
