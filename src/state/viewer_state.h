#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vellumark {

struct Reader;

// What a viewer command asks of the viewer loop.
enum class ViewerNext { Stay, Leave };

// A key of the viewer and the command it runs.
struct ViewerCommand {
    std::string_view keyName;
    ViewerNext (*run)(Reader&);
};

// Where the viewer stood when Print or Save began; both put it back before returning.
struct PrintSaveReturnPoint {
    std::int16_t page = 1;
    std::int32_t position = 0;
};

// The document on screen in the viewer.
struct ViewerState {
    std::uint16_t CurrentDocument = 0;
    std::int16_t CurrentPage = 1;
    std::int16_t PageCount = 0;
    std::uint16_t HasSections = 0;
    std::string DocumentTitle;  // at most 76
    PrintSaveReturnPoint returnPoint;
};

}  // namespace vellumark
