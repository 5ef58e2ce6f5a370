#pragma once

#include <cstdint>
#include <string>

namespace vellumark {

// The document on screen in the viewer.
struct ViewerState {
    std::uint16_t CurrentDocument = 0;
    std::int16_t CurrentPage = 1;
    std::int16_t PageCount = 0;
    std::uint16_t HasSections = 0;
    std::string DocumentTitle;  // at most 76
};

}  // namespace vellumark
