#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/settings.h"
#include "source_text.h"

namespace vellumark {

// The name of a collection's settings file in its source folder.
inline constexpr const char* SettingsSourceName = "collection.txt";

// The settings a collection gets for every field its settings file leaves out: a
// blue screen with grey bars, Print/Save and Options offered, sound on.
Settings DefaultSettings();

// Reads the `Name = value` lines of a settings file (`#` starts a comment line) into
// the defaults. ItemCount is left for the item list to set. Throws SourceError with
// the errors of every line; a footer whose year characters hold text is a warning.
Settings ParseSettingsSource(const std::vector<std::string>& lines, const std::string& fileName,
                             std::vector<Diagnostic>& warnings);

// The text of a settings file that names every field with its value, colours by name.
// Values a settings file cannot hold as they are (an empty reserved line before a
// filled one) are noted in `warnings`.
std::string SettingsSourceText(const Settings& settings, std::vector<Diagnostic>& warnings);

// A flag or a small number: "yes", "no", "on", "off", "true", "false" or decimal digits
// up to `largest`. Nothing when the text is none of these.
std::optional<int> ParseFlagValue(std::string_view text, int largest);
// A number of decimal digits, optionally after a minus sign, from `smallest` to `largest`.
std::optional<int> ParseNumber(std::string_view text, int smallest, int largest);

}  // namespace vellumark
