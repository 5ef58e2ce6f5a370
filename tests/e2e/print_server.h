#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "test_collection.h"

namespace vellumark::testing {

// A cupsd of the test's own (tests/e2e/print_server.sh): its configuration, spool and
// socket in a temporary folder, two queues that capture each job into a file: "raw",
// which passes the bytes unchanged, and "pdf", with the generic PDF driver. The server
// is stopped at the end.
class PrintServer {
  public:
    PrintServer();
    ~PrintServer();
    PrintServer(const PrintServer&) = delete;
    PrintServer& operator=(const PrintServer&) = delete;

    // Whether the server came up; Problem() says why not.
    bool Running() const { return running_; }
    const std::string& Problem() const { return problem_; }
    // The value of CUPS_SERVER that reaches it.
    const std::string& Address() const { return address_; }

    // The jobs that `queue` has captured, in the order they came, once there are
    // `count` of them; fewer when they do not all come within the timeout.
    struct Job {
        std::string bytes;
        std::string title;
    };
    std::vector<Job> WaitForJobs(const std::string& queue, std::size_t count,
                                 std::chrono::seconds timeout = std::chrono::seconds(45));

    void Stop();

  private:
    TempDirectory folder_;
    bool running_ = false;
    std::string address_;
    std::string problem_;
};

// The tools that printing through a real server needs, and which of them are missing.
std::vector<std::string> MissingPrintTools();

// The text of a PDF as pdftotext lays it out. Where the PDF's fonts carry no map from
// their glyphs back to characters (pdftotext then gives glyph numbers), the glyph
// numbers are read back through the character map of the system's monospaced font,
// which the text filter embeds whole.
std::string PdfText(const std::filesystem::path& pdf);

}  // namespace vellumark::testing
