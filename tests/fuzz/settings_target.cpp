// MENU.DAT as the reader reads and rewrites it.
#include "data/settings_file.h"
#include "fuzz_targets.h"

namespace vellumark::fuzz {
namespace {

std::string_view WithoutTrailingBlanks(std::string_view name) {
    return name.substr(0, name.find_last_not_of(' ') + 1);
}

// A name is read without its trailing blanks and then cut to 80 characters, so a name
// cut before a blank ends in one; read again, it has lost that blank, and only that.
bool SameNames(const MenuItems& again, const MenuItems& first) {
    for (std::size_t item = 0; item < first.names.size(); ++item) {
        const std::string& name = first.names[item];
        if (again.names[item] != name && again.names[item] != WithoutTrailingBlanks(name))
            return false;
    }
    return again.linesBeyondTable == first.linesBeyondTable;
}

}  // namespace

void SettingsRoundTrip(std::string_view bytes) {
    const ParsedSettings first = ParseSettingsText(bytes, std::nullopt);
    const std::string rewritten = SettingsFileText(first.settings, first.items);
    const ParsedSettings second = ParseSettingsText(rewritten, std::nullopt);
    Require(second.settings == first.settings, "a rewrite keeps the settings");
    Require(SameNames(second.items, first.items), "a rewrite keeps the item names");
    Require(second.badNumberLine == 0, "a rewrite holds only numbers on number lines");
    // Once the names have lost the blanks a cut left at their ends, nothing changes.
    const std::string again = SettingsFileText(second.settings, second.items);
    const ParsedSettings third = ParseSettingsText(again, std::nullopt);
    Require(third.settings == second.settings && third.items == second.items,
            "a second rewrite keeps everything");
    Require(SettingsFileText(third.settings, third.items) == again,
            "a third rewrite writes the same text");

    // As at start-up: the year goes into both footers, which stay within their limit.
    const ParsedSettings started = ParseSettingsText(bytes, 2026);
    Require(started.settings.MenuFooterText.size() <= 255 &&
                started.settings.TextFooterText.size() <= 255,
            "footers with the year hold at most 255 characters");
}

}  // namespace vellumark::fuzz
