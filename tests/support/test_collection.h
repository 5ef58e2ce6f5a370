#pragma once

#include <sys/resource.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "scripted_terminal.h"
#include "shell/viewer_keys.h"
#include "state/reader.h"

namespace vellumark::testing {

// A fresh temporary folder, removed with everything in it at the end of the test.
class TempDirectory {
  public:
    TempDirectory();
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// The names of the entries of a folder, sorted: what a test expects to find left there.
std::vector<std::string> FileNamesIn(const std::filesystem::path& directory);

// The lines of a MENU.DAT with `itemCount` items named "Item 1", "Item 2" ...: sound
// on, Options and Print/Save offered, distinct colours for every pair. Line n of the
// file is element n - 1.
std::vector<std::string> MenuDatLines(int itemCount);

// Writes the lines with CR LF (or LF alone) after each.
void WriteMenuDat(const std::filesystem::path& directory, const std::vector<std::string>& lines,
                  bool crlf = true, const std::string& fileName = "MENU.DAT");

struct DocumentLine {
    std::string text;
    std::int16_t code = 20;
};

// Writes document n as n.DAT: record 0 holds `hasSections`, record 1 the title and the
// page count (the number of page-end lines unless `pageCount` is given), then the lines.
void WriteDocument(const std::filesystem::path& directory, int n, const std::string& title,
                   const std::vector<DocumentLine>& lines, int hasSections = 0, int pageCount = -1);

// The bytes of one 79-byte record.
std::string RecordBytes(const std::string& text, std::int16_t code);

// A printer that keeps the bytes of every line it accepts and fails when told to: at
// the open, from the k-th write of a job on, or at the close.
class CapturingPrinter final : public PrinterDevice {
  public:
    bool Open(std::string_view title) override;
    bool Write(std::string_view bytes) override;
    bool Close() override;

    std::string bytes;  // every line accepted, as written
    std::string title;  // the title of the last job opened
    bool failOpen = false;
    int failFromWrite = 0;  // 1-based within a job; 0: no write fails
    bool failClose = false;

    int opens = 0;   // successful opens
    int closes = 0;  // closes of an open job, failed ones too
    bool isOpen = false;
    int writesInJob = 0;
    std::function<void()> onWrite;  // called before each write is taken or refused
};

// A reader over a collection in a temporary folder, with a scripted terminal, recorded
// tones, a fixed clock (year 2026) and a capturing printer.
struct TestReader {
    TestReader() : reader(terminal, tones, clock, directory.path()) {
        reader.printer = &printer;
        BindViewerCommands(reader);
    }

    TempDirectory directory;
    ScriptedTerminal terminal;
    RecordingToneDevice tones;
    FixedClock clock;
    CapturingPrinter printer;
    Reader reader;

    Console& console() { return reader.console; }
    // The text of `length` cells from (column, row) of the visible screen.
    std::string TextAt(int column, int row, int length) const;
    std::uint8_t AttributeAt(int column, int row) const {
        return reader.console.AttributeAt(column, row);
    }
};

// While it lives, files written by this process may not grow past `bytes`, as on a full
// disk: a write past the limit fails instead of raising SIGXFSZ.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

// The text of `length` cells of a screen image.
std::string ImageText(const ScreenImage& image, int column, int row, int length);

}  // namespace vellumark::testing
