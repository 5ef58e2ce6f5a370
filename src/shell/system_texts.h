#pragma once

#include <array>
#include <string>
#include <string_view>

#include "shell/version.h"

namespace vellumark {

// The texts by which the reader names itself, its version and its authors: on the
// exit screen and in the about box.

constexpr std::string_view SystemName = "Vellumark";
constexpr std::string_view SystemVersion = VELLUMARK_VERSION;

// Who made the system; at most 26 characters.
constexpr std::string_view AuthorText = "the Vellumark authors";

// The information text of the about box, one line per row from row 3, each at most 74
// characters.
constexpr std::array<std::string_view, 5> AboutLines{
    "This program was created with VELLUMARK version " VELLUMARK_VERSION ".",
    "VELLUMARK was made so that a computer novice can distribute his or her own",
    "textual material as a menu system to be read, searched, printed and saved.",
    "It can also serve as a database for unstructured textual information,",
    "in which Find looks for a word or phrase through all documents at once.",
};

static_assert(AuthorText.size() <= 26);
static_assert([] {
    for (std::string_view line : AboutLines) {
        if (line.size() > 74) return false;
    }
    return true;
}());

// The year shown in the notice lines: the system year, but never before 1995.
inline int NoticeYear(int systemYear) {
    return systemYear < 1996 ? 1995 : systemYear;
}

// "Copyright (c) 2026 by the Vellumark authors": at most 49 characters with the
// longest author text, so that it fits the exit screen's box.
inline std::string NoticeLine(int systemYear) {
    return "Copyright (c) " + std::to_string(NoticeYear(systemYear)) + " by " +
           std::string(AuthorText);
}

}  // namespace vellumark
