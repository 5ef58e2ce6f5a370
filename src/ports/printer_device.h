#pragma once

#include <string>
#include <string_view>

namespace vellumark {

// Where printing and saving send their lines, one at a time. Every write is tested when
// it is made: false means the line was refused.
class LineOutput {
  public:
    virtual ~LineOutput() = default;
    // Writes the bytes of `text` unchanged, followed by carriage return and line feed.
    virtual bool WriteLine(std::string_view text) = 0;
};

// The system printer, "PRN": opened for one job, written line by line and closed at the
// job's end, also after a failure. Each step reports whether it worked.
class PrinterDevice : public LineOutput {
  public:
    virtual bool Open() = 0;
    // Ends the job; false when the printer did not take it.
    virtual bool Close() = 0;
};

// The bytes of one output line: the text, then CR LF.
inline std::string WithLineEnd(std::string_view text) {
    std::string line(text);
    line += "\r\n";
    return line;
}

}  // namespace vellumark
