#pragma once

#include <string_view>

namespace vellumark {

// How printing and saving write the document's lines for the programs that read them.
enum class TextForm {
    Utf8,  // each byte as the glyph the screen shows for it, in UTF-8; lines end with LF
    Dos,   // the bytes unchanged (code page 437); lines end with CR LF
};

// Where a print or save job's bytes go, one output line at a time. Every write is
// tested when it is made: false means the line was refused.
class ByteOutput {
  public:
    virtual ~ByteOutput() = default;
    // Writes `bytes` unchanged: one whole line, its line end included.
    virtual bool Write(std::string_view bytes) = 0;
};

// The system printer, "PRN": opened for one job, written line by line and closed at the
// job's end, also after a failure. Each step reports whether it worked.
class PrinterDevice : public ByteOutput {
  public:
    // Starts a job under `title` (UTF-8), the name the print queue shows for it.
    virtual bool Open(std::string_view title) = 0;
    // Ends the job; false when the printer did not take it.
    virtual bool Close() = 0;
};

}  // namespace vellumark
