#pragma once

#include <cstdint>
#include <string>

#include "ports/screen_image.h"

namespace vellumark {

// Where the current Find started.
struct SearchOrigin {
    std::uint8_t fromMenu = 1;
    std::uint16_t selectedItem = 1;
    std::uint16_t document = 0;
    std::int32_t position = 0;
    std::int16_t page = 1;
    std::int16_t pageCount = 0;
    std::uint16_t hasSections = 0;
    std::string title;
    // The whole screen as it was when the Find started. Store1 holds it too, but Print
    // and Save reuse Store1, so Return shows this copy.
    ScreenImage screen{};
};

struct SearchState {
    std::string SearchText;   // as typed
    std::string SearchMatch;  // SearchText with a..z upper-cased; empty: no search active
    std::uint8_t FoundFlag = 0;
    std::int16_t FoundPage = 0;
    std::int32_t ContinuePoint = 0;
    SearchOrigin origin;
    // The title (record 1) of the document the search is reading, or has found the
    // text in.
    std::string searchedTitle;
};

}  // namespace vellumark
