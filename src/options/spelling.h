#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "data/settings.h"

namespace vellumark {

// A text of the options in the wording EnglishSpelling chooses: as written ("colour",
// "Colour", "grey") when it is 1, otherwise American ("color", "Color", "gray").
inline std::string Spelled(std::string_view english, const Settings& settings) {
    std::string text(english);
    if (settings.EnglishSpelling == 1) return text;
    for (std::size_t at = text.find("olour"); at != std::string::npos;
         at = text.find("olour", at)) {
        text.erase(at + 3, 1);  // "olour" -> "olor"
    }
    for (std::size_t at = text.find("grey"); at != std::string::npos; at = text.find("grey", at)) {
        text[at + 2] = 'a';
    }
    return text;
}

// The same for a text of fixed width: a shorter American form is filled with blanks to
// the width of the English one.
inline std::string SpelledToWidth(std::string_view english, const Settings& settings) {
    return PadTo(Spelled(english, settings), english.size());
}

}  // namespace vellumark
