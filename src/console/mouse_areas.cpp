/*
 * Matches mouse actions to screen areas, taking the first match, so the order of overlapping areas
 * matters. The pointer AreaOf returns points into the caller's span.
 */
#include "console/mouse_areas.h"

#include <algorithm>

namespace vellumark {

const MouseArea* AreaOf(std::span<const MouseArea> areas, const MouseEvent& event) {
    const auto found = std::find_if(areas.begin(), areas.end(), [&event](const MouseArea& area) {
        return area.kind == event.kind &&
               (area.row == 0 || (area.row == event.row && event.column >= area.firstColumn &&
                                  event.column <= area.lastColumn));
    });
    return found == areas.end() ? nullptr : &*found;
}

KeyOrPlace ReadKeyOrPlace(Console& console, std::span<const MouseArea> areas) {
    for (;;) {
        Console::KeyOrMouse input = console.ReadKeyOrMouse();
        if (!input.mouse) return {std::move(input.key), 0};
        if (const MouseArea* area = AreaOf(areas, *input.mouse)) {
            // A key takes precedence over a place: an area with both reports place 0, so a caller
            // never gets the two together.
            return {std::string(area->key), area->key.empty() ? area->place : 0};
        }
    }
}

}  // namespace vellumark
