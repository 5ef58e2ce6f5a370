#pragma once

#include <string>
#include <string_view>

#include "ports/printer_device.h"

namespace vellumark {

// The form that the value of VELLUMARK_DOS_TEXT asks for: exactly "1" gives the DOS
// form; anything else, and no value at all, gives UTF-8.
TextForm TextFormFromSetting(const char* value);

// One line of the document as printing and saving write it, its line end included.
// In UTF-8 every byte becomes the glyph the screen shows for it (so no control byte
// leaves inside a line) and LF ends the line; in the DOS form the bytes pass unchanged
// and CR LF ends it.
std::string LineInForm(TextForm form, std::string_view text);

// What follows the last line of a save file: the end-of-file mark (Ctrl+Z) that DOS
// tools expect in the DOS form; nothing in UTF-8, which Linux tools read to the end.
std::string_view SaveFileEnd(TextForm form);

// The lines of a print or save job, each written to `output` in `form` as one write.
class LineOutput {
  public:
    LineOutput(ByteOutput& output, TextForm form) : output_(output), form_(form) {}

    // False when the output refused the line.
    bool WriteLine(std::string_view text) { return output_.Write(LineInForm(form_, text)); }

  private:
    ByteOutput& output_;
    TextForm form_;
};

}  // namespace vellumark
