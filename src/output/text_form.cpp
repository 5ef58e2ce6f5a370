/*
 * Turns the text-form setting into the line endings, character conversion and end mark that print
 * and save output uses.
 */
#include "output/text_form.h"

#include <cstring>

#include "text/code_page_437.h"

namespace vellumark {

TextForm TextFormFromSetting(const char* value) {
    // The null test comes first because strcmp needs a real string.
    return value != nullptr && std::strcmp(value, "1") == 0 ? TextForm::Dos : TextForm::Utf8;
}

std::string LineInForm(TextForm form, std::string_view text) {
    if (form == TextForm::Dos) {
        std::string line(text);
        line += "\r\n";
        return line;
    }
    return Cp437ToUtf8(text) + "\n";
}

std::string_view SaveFileEnd(TextForm form) {
    return form == TextForm::Dos ? std::string_view("\x1a") : std::string_view();
}

}  // namespace vellumark
