/*
 * Converts a collection's settings between "Name = value" lines and a Settings record, with one
 * table of fields steering both directions. Reading starts from the defaults, looks each name up
 * in the table and lets the field's kind choose the parser that stores the value. Writing walks
 * the same table and formats each value so that the parsers can read it back, with a warning where
 * the result would be refused or changed. A bad line throws, and the errors are gathered over the
 * lines and thrown together at the end, so a half-filled record is never returned.
 */
#include "settings_source.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <iterator>
#include <optional>
#include <set>

#include "data/settings_fields.h"
#include "data/settings_file.h"
#include "text/code_page_437.h"

namespace vellumark {
namespace {

// The colour names by code; background codes are 0 to 7.
constexpr std::array<std::string_view, 16> ColourNames{
    "black",     "blue",          "green",     "cyan",       "red",         "magenta",
    "brown",     "light grey",    "dark grey", "light blue", "light green", "light cyan",
    "light red", "light magenta", "yellow",    "white"};

using Field = SettingsField;
using FieldKind = SettingsFieldKind;

// Every field of MENU.DAT but ItemCount, which the item list sets, in the order of the
// file.
const std::vector<Field> Fields = [] {
    // Reading looks names up in this list and writing walks it, so a written file names exactly
    // the fields that reading accepts.
    std::vector<Field> fields;
    std::copy_if(SettingsFields.begin(), SettingsFields.end(), std::back_inserter(fields),
                 [](const Field& field) { return field.kind != FieldKind::Count; });
    return fields;
}();

std::string Lower(std::string_view text) {
    std::string lower;
    for (const char c : text) {
        // tolower is undefined for negative values other than EOF, and a byte above 127 can be
        // negative as a plain char, so it goes through unsigned char first.
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

// A colour by name (any case, "grey" or "gray", words with or without blanks or
// hyphens) or by code, up to `largest`.
std::optional<int> ParseColour(std::string_view text, int largest) {
    // Blanks and hyphens are dropped so that spellings meet in one key: "Light-Gray" becomes
    // "lightgray", then "lightgrey", which equals "light grey" without its blank and gives 7.
    std::string key;
    for (const char c : Lower(TrimBlanks(text))) {
        if (c != ' ' && c != '-' && c != '\t') key += c;
    }
    if (const auto code = ParseNumber(key, 0, 255)) {
        if (*code > largest) return std::nullopt;
        return code;
    }
    // The "a" stands two characters after the start of "gray"; in "lightgray" that is 5 + 2 = 7.
    if (const auto gray = key.find("gray"); gray != std::string::npos) key[gray + 2] = 'e';
    // The search ends at `largest`, so "yellow", code 14, is found as a foreground but not as a
    // background, where the limit is 7.
    for (int code = 0; code <= largest; ++code) {
        std::string name(ColourNames[code]);
        std::erase(name, ' ');
        if (name == key) return code;
    }
    return std::nullopt;
}

// The comparison also guards the index into ColourNames. A code past the limit is written as its
// number: 14 as a background gives "14", not "yellow".
std::string ColourText(int code, int largest) {
    return code <= largest ? std::string(ColourNames[code]) : std::to_string(code);
}

std::string RangeMessage(std::string_view what, int largest) {
    return "the " + std::string(what) + " must be a colour name or a code from 0 to " +
           std::to_string(largest);
}

ColourPair ParsePair(std::string_view value, const SourcePlace& place) {
    // Lower changes bytes one for one, so a position found in the lower-case copy is valid in
    // `value` too. For "White on Blue" the split is 5 and the background starts at 5 + 4 = 9.
    std::string lower = Lower(value);
    std::size_t split = lower.find(" on ");
    std::size_t skip = 4;
    // The comma form is tried only when " on " is missing; its separator is one character, so
    // "15,1" splits at 2 and the background starts at 3.
    if (split == std::string::npos) {
        split = lower.find(',');
        skip = 1;
    }
    if (split == std::string::npos) {
        Fail(place,
             "a colour pair is written \"foreground on background\", for example "
             "\"white on blue\" or \"15 on 1\"");
    }
    const auto foreground = ParseColour(value.substr(0, split), 15);
    if (!foreground) Fail(place, RangeMessage("foreground", 15));
    const auto background = ParseColour(value.substr(split + skip), 7);
    if (!background) Fail(place, RangeMessage("background", 7));
    // Both codes have passed their limits, 15 and 7, so the casts to a byte lose nothing.
    return {static_cast<std::uint8_t>(*foreground), static_cast<std::uint8_t>(*background)};
}

void ParseColumns(std::string_view value, Settings& settings, const SourcePlace& place) {
    std::string text(value);
    // With commas turned into blanks, "1, 40" and "1 40" read the same, and a comma at the end
    // adds no column.
    std::replace(text.begin(), text.end(), ',', ' ');
    std::string_view rest = text;
    int column = 0;
    while (!TrimBlanks(rest).empty()) {
        rest = rest.substr(rest.find_first_not_of(" \t"));
        // At the last word find_first_of gives npos, which substr takes as "to the end".
        const std::string_view word = rest.substr(0, rest.find_first_of(" \t"));
        rest.remove_prefix(word.size());
        const auto number = ParseNumber(word, 0, 80);
        // `column` is raised before the store, so the numbers fill slots 1 to 4. This test must
        // stay ahead of the store, or a fifth number would be written past slot 4.
        if (++column > 4) Fail(place, "GridColumns holds at most 4 column numbers");
        if (!number) Fail(place, "a grid column is a number from 1 to 80, or 0 for the default");
        settings.GridColumns[column] = static_cast<std::uint8_t>(*number);
    }
}

std::string ParseText(std::string_view value, const Field& field, const SourcePlace& place) {
    // The limit is compared with the converted text, where each character is one byte. An accented
    // letter that takes two bytes in UTF-8 counts once.
    std::string text = Utf8ToCp437(value, place, TextUse::SettingsLine);
    if (text.size() > field.limit) {
        Fail(place, std::string(field.name) + " holds at most " + std::to_string(field.limit) +
                        " characters, this one has " + std::to_string(text.size()));
    }
    return text;
}

// The field's kind decides which pointer to member is followed: `text`, `byte` or `pair`. A new
// kind needs a case here and one in FieldText, or its values will not come back from a written
// file.
void ParseField(const Field& field, std::string_view value, Settings& settings,
                const SourcePlace& place) {
    switch (field.kind) {
        case FieldKind::Text:
            settings.*field.text = ParseText(value, field, place);
            break;
        case FieldKind::Pattern: {
            std::string pattern = ParseText(value, field, place);
            // ParseText has refused anything longer than the limit, so this can only add blanks,
            // never cut.
            pattern.resize(field.limit, ' ');  // as the reader pads a short pattern
            settings.*field.text = pattern;
            break;
        }
        case FieldKind::Count:
        case FieldKind::Flag: {
            // The limit is 255 and not 1, so that a byte FlagText can only write as a number, such
            // as 2, is read back as the same byte.
            const auto flag = ParseFlagValue(value, 255);
            if (!flag) Fail(place, std::string(field.name) + " is yes or no");
            settings.*field.byte = static_cast<std::uint8_t>(*flag);
            break;
        }
        case FieldKind::Columns:
            // Cleared first, so that slots the value does not name end up as 0.
            settings.GridColumns = {};
            ParseColumns(value, settings, place);
            break;
        case FieldKind::Pair:
            settings.*field.pair = ParsePair(value, place);
            break;
        case FieldKind::Colour: {
            const auto colour = ParseColour(value, 15);
            if (!colour) Fail(place, RangeMessage("colour", 15));
            settings.*field.byte = static_cast<std::uint8_t>(*colour);
            break;
        }
        case FieldKind::Reserved: {
            const std::string text = ParseText(value, field, place);
            // The value is spread one character to a slot, starting at slot 1: "AB" puts "A" in
            // slot 1 and "B" in slot 2 and empties the others up to the limit.
            for (std::size_t i = 0; i < field.limit; ++i) {
                settings.ReservedLines[i + 1] = i < text.size() ? text.substr(i, 1) : "";
            }
            break;
        }
    }
}

std::string FlagText(std::uint8_t value) {
    if (value == 1) return "yes";
    if (value == 0) return "no";
    return std::to_string(value);
}

std::string PairText(const ColourPair& pair) {
    return ColourText(pair.foreground, 15) + " on " + ColourText(pair.background, 7);
}

// A colour code the options dialogs can store but a settings file refuses.
void WarnOutOfRange(const Field& field, int code, int largest, std::vector<Diagnostic>& warnings) {
    // Only the warning is made here; the field is still written, with the code as a number. The
    // place has no line, so the text starts with "MENU.DAT: ".
    if (code <= largest) return;
    Diagnostic warning;
    warning.place.file = "MENU.DAT";
    warning.message = std::string(field.name) + " holds the colour code " + std::to_string(code) +
                      ", above " + std::to_string(largest) +
                      "; compiled again, it is refused until it is changed";
    warnings.push_back(std::move(warning));
}

// The inverse of ParseField, kind by kind; what reading would refuse or change is written all the
// same and noted in `warnings`.
std::string FieldText(const Field& field, const Settings& settings,
                      std::vector<Diagnostic>& warnings) {
    switch (field.kind) {
        case FieldKind::Text:
        case FieldKind::Pattern:
            // Quotes are added where trimming would lose something, so a pattern padded with
            // blanks keeps them when it is read again.
            return QuoteValue(Cp437ToUtf8(settings.*field.text));
        case FieldKind::Count:
        case FieldKind::Flag:
            return FlagText(settings.*field.byte);
        case FieldKind::Columns:
            // All four slots are written, zeros included, and ParseColumns puts them back in the
            // same slots.
            return std::to_string(settings.GridColumns[1]) + " " +
                   std::to_string(settings.GridColumns[2]) + " " +
                   std::to_string(settings.GridColumns[3]) + " " +
                   std::to_string(settings.GridColumns[4]);
        case FieldKind::Pair:
            WarnOutOfRange(field, (settings.*field.pair).foreground, 15, warnings);
            WarnOutOfRange(field, (settings.*field.pair).background, 7, warnings);
            return PairText(settings.*field.pair);
        case FieldKind::Colour:
            WarnOutOfRange(field, settings.*field.byte, 15, warnings);
            return ColourText(settings.*field.byte, 15);
        case FieldKind::Reserved: {
            std::string text;
            std::size_t filled = 0;
            // Finds the last filled slot, so that empty slots after it are left out. With "A", "",
            // "C" and nothing more, `filled` is 3 and the text is "A C", with a warning for slot
            // 2.
            for (std::size_t i = 1; i <= field.limit; ++i) {
                if (!settings.ReservedLines[i].empty()) filled = i;
            }
            for (std::size_t i = 1; i <= filled; ++i) {
                const std::string& line = settings.ReservedLines[i];
                if (line.empty()) {
                    warnings.push_back({{"MENU.DAT", 42 + static_cast<int>(i)},
                                        "an empty reserved line before a filled one is "
                                        "written as a blank"});
                }
                // The blank holds the place of an empty slot; without it, each later character
                // would move down one slot when read again.
                text += line.empty() ? std::string(" ") : line.substr(0, 1);
            }
            return QuoteValue(Cp437ToUtf8(text));
        }
    }
    return {};
}

}  // namespace

std::optional<int> ParseNumber(std::string_view text, int smallest, int largest) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character that does not fit, so `stop` must be at the end:
    // "12a" is refused, and so is "12 " with its blank. The empty test stands first because
    // front() needs a character.
    if (text.empty() || error != std::errc{} || stop != end || text.front() == '+') {
        return std::nullopt;
    }
    if (value < smallest || value > largest) return std::nullopt;
    return value;
}

std::optional<int> ParseFlagValue(std::string_view text, int largest) {
    // Lower-casing lets "Yes" and "ON" pass; the trimming matters for numbers too, since
    // ParseNumber takes no blanks.
    const std::string word = Lower(TrimBlanks(text));
    if (word == "yes" || word == "on" || word == "true") return 1;
    if (word == "no" || word == "off" || word == "false") return 0;
    return ParseNumber(word, 0, largest);
}

// Each pair is foreground, then background, with the codes that index ColourNames. A field left
// out here keeps whatever a new Settings holds.
Settings DefaultSettings() {
    Settings settings;
    settings.PrintSaveEnabled = 1;
    settings.OptionsEnabled = 1;
    settings.SaveFileName = "SAVED.TXT";
    settings.MenuItemColours = {15, 1};          // white on blue
    settings.HighlightBarColours = {0, 7};       // black on light grey
    settings.TextBodyColours = {15, 1};          // white on blue
    settings.TitleColours = {14, 1};             // yellow on blue
    settings.HighlightedLinesColours = {11, 1};  // light cyan on blue
    settings.FoundTextColours = {14, 4};         // yellow on red
    settings.PatternColours = {9, 1};            // light blue on blue
    // Stored as code page 437 bytes, like every text ParseText returns; FieldText turns them into
    // UTF-8 when they are written.
    settings.OddLinePattern = "\xB0\xB0";        // two light shade blocks
    settings.EvenLinePattern = "\xB0\xB0";
    settings.PatternOnLines1And25 = 0;
    settings.Line1Colours = {0, 3};          // black on cyan
    settings.Line25Colours = {0, 3};         // black on cyan
    settings.BarLinesColours = {0, 7};       // black on light grey
    settings.BarHighlightColours = {15, 1};  // white on blue
    settings.HotKeyColour = 4;               // red
    settings.TextBorderOn = 1;
    settings.TextBorderColours = {7, 1};  // light grey on blue
    settings.SoundOn = 1;
    settings.EnglishSpelling = 1;
    // Slots count from 1 here, as they do in ParseField and FieldText.
    for (std::size_t i = 1; i <= 7; ++i) settings.ReservedLines[i] = "";
    return settings;
}

namespace {

// One line of the settings source: a comment, a blank line or "Name = value".
// A footer whose characters 20 to 23 hold more than a year: the reader puts the year
// over them at start-up, so that text would never be seen.
void WarnAboutFooterYear(const Field& field, const Settings& settings, const SourcePlace& place,
                         std::vector<Diagnostic>& warnings) {
    // The member pointer tells the two footers apart from other fields, so the test does not
    // depend on how their names are spelled.
    if (field.text != &Settings::MenuFooterText && field.text != &Settings::TextFooterText) return;
    const std::string_view replaced = FooterYearCharacters(settings.*field.text);
    // Any four digits pass, "1999" as well as the current year, since the reader overwrites them
    // anyway.
    if (replaced.size() == 4 && std::all_of(replaced.begin(), replaced.end(),
                                            [](char c) { return c >= '0' && c <= '9'; })) {
        return;
    }
    if (replaced.empty()) return;
    warnings.push_back({place, std::string(field.name) + " has \"" + Cp437ToUtf8(replaced) +
                                   "\" at characters 20 to 23, which the reader replaces "
                                   "with the year; put the year there"});
}

void ParseSettingLine(const std::string& text, const SourcePlace& place, Settings& settings,
                      std::set<std::string>& seen, std::vector<Diagnostic>& warnings) {
    const std::string_view line = TrimBlanks(text);
    // "#" starts a comment only as the first character after blanks; later in a line it belongs to
    // the value.
    if (line.empty() || line.front() == '#') return;
    // The first "=" ends the name, so "SaveFileName = A=B" sets the value "A=B".
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        Fail(place, "a setting is written \"Name = value\"");
    }
    const std::string name = std::string(TrimBlanks(line.substr(0, equals)));
    const std::string key = Lower(name);
    // Fields has no such entry, so without this test the user would only be told that the setting
    // is unknown.
    if (key == "itemcount") {
        Fail(place, "ItemCount is not set here: it is the number of items in items.txt");
    }
    const auto field = std::find_if(Fields.begin(), Fields.end(),
                                    [&](const Field& f) { return Lower(f.name) == key; });
    if (field == Fields.end()) Fail(place, "unknown setting \"" + name + "\"");
    // The key is noted before the value is parsed, so a second line for the same name is an error
    // even when the first had a bad value. Being lower case, it also catches "SoundOn" followed by
    // "soundon".
    if (!seen.insert(key).second) Fail(place, name + " is set twice");
    // The value as written after the first "=", without the blanks around it.
    const std::string_view raw = std::string_view(text).substr(text.find('=') + 1);
    ParseField(*field, UnquoteValue(raw), settings, place);
    // Reached only when the value was accepted. The check reads the stored text, where one byte is
    // one character, so that positions can be counted.
    WarnAboutFooterYear(*field, settings, place, warnings);
}

}  // namespace

Settings ParseSettingsSource(const std::vector<std::string>& lines, const std::string& fileName,
                             std::vector<Diagnostic>& warnings) {
    Settings settings = DefaultSettings();
    std::set<std::string> seen;
    ErrorCollector errors;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Each line runs on its own, so a bad one does not hide errors further down. The error
        // that reaches the limit throws out of Run and ends the loop.
        errors.Run([&] {
            ParseSettingLine(lines[i], {fileName, static_cast<int>(i) + 1}, settings, seen,
                             warnings);
        });
    }
    // Must come before the return: lines that failed have left their fields at the defaults or
    // partly set.
    errors.ThrowIfAny();
    return settings;
}

std::string SettingsSourceText(const Settings& settings, std::vector<Diagnostic>& warnings) {
    std::string text =
        "# The settings of this collection, one \"Name = value\" line each (see\n"
        "# docs/collection-source.md). ItemCount is the number of lines of items.txt.\n";
    for (const Field& field : Fields) {
        std::string name(field.name);
        // Pads names to 24 characters to line up the "=" signs: "SoundOn" has 7 and gets 17
        // blanks. The max keeps a longer name from being cut.
        name.resize(std::max<std::size_t>(name.size(), 24), ' ');
        const std::string value = FieldText(field, settings, warnings);
        // An empty value is written as a bare "=", without a blank at the end of the line, and
        // reads back as empty.
        text += name + (value.empty() ? "=" : "= " + value) + "\n";
    }
    return text;
}

}  // namespace vellumark
