// The text form of MENU.DAT: one value per line, in the order of the Settings record,
// then one line per menu item.
#include <algorithm>
#include <string>

#include "data/settings_fields.h"
#include "data/settings_file.h"

namespace vellumark {
namespace {

constexpr char EndOfFile = '\x1A';  // Ctrl-Z ends the file wherever it stands
constexpr std::size_t FooterMaximum = 255;
constexpr std::size_t ReservedLineMaximum = 1;
constexpr std::size_t ItemLineMaximum = 255;
constexpr std::size_t ItemNameMaximum = 80;
constexpr int YearPosition = 20;
constexpr int YearLength = 4;

std::string Cut(std::string_view text, std::size_t maximum) {
    return std::string(text.substr(0, std::min(text.size(), maximum)));
}

// Reads the lines of a settings file one field at a time, keeping the number of the
// line it stands on so that an unreadable number can be named.
class SettingsReader {
  public:
    explicit SettingsReader(std::string_view text) : text_(text.substr(0, text.find(EndOfFile))) {}

    // The next line as it stands, without its line end (CR LF or LF); empty at the end.
    std::string_view ReadLine() {
        if (position_ >= text_.size()) return {};
        std::size_t end = text_.find('\n', position_);
        if (end == std::string_view::npos) end = text_.size();
        std::string_view line = text_.substr(position_, end - position_);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // A last line without a line end leaves the position at the end, not past it.
        position_ = std::min(end + 1, text_.size());
        ++lineNumber_;
        return line;
    }

    std::string ReadText(std::size_t maximum) { return Cut(ReadLine(), maximum); }

    // Blanks, control characters and empty lines before the number are passed over;
    // the rest of the number's line is ignored. At the end of the file the number is 0.
    std::uint8_t ReadNumber() {
        while (position_ < text_.size() && static_cast<unsigned char>(text_[position_]) <= ' ') {
            if (text_[position_] == '\n') ++lineNumber_;
            ++position_;
        }
        std::size_t end = position_;
        while (end < text_.size() && static_cast<unsigned char>(text_[end]) > ' ') ++end;
        const std::string_view word = text_.substr(position_, end - position_);
        position_ = end;
        const int numberLine = lineNumber_ + 1;
        if (position_ < text_.size()) ReadLine();
        if (word.empty()) return 0;
        const std::optional<std::uint8_t> value = NumberOfWord(word);
        if (!value && badNumberLine == 0) badNumberLine = numberLine;
        return value.value_or(0);
    }

    int badNumberLine = 0;

  private:
    // An optional sign, then decimal digits or "$" and hexadecimal digits; the low
    // eight bits of the value.
    static std::optional<std::uint8_t> NumberOfWord(std::string_view word) {
        bool negative = false;
        if (word.front() == '+' || word.front() == '-') {
            negative = word.front() == '-';
            word.remove_prefix(1);
        }
        unsigned base = 10;
        if (!word.empty() && word.front() == '$') {
            base = 16;
            word.remove_prefix(1);
        }
        if (word.empty()) return std::nullopt;
        unsigned value = 0;
        for (char character : word) {
            const int digit = DigitValue(character);
            if (digit < 0 || static_cast<unsigned>(digit) >= base) return std::nullopt;
            value = (value * base + static_cast<unsigned>(digit)) & 0xFF;
        }
        if (negative) value = (0x100 - value) & 0xFF;
        return static_cast<std::uint8_t>(value);
    }

    static int DigitValue(char character) {
        if (character >= '0' && character <= '9') return character - '0';
        if (character >= 'A' && character <= 'F') return character - 'A' + 10;
        if (character >= 'a' && character <= 'f') return character - 'a' + 10;
        return -1;
    }

    std::string_view text_;
    std::size_t position_ = 0;
    int lineNumber_ = 0;  // lines read so far
};

}  // namespace

std::string_view FooterYearCharacters(std::string_view footer) {
    if (footer.size() < YearPosition) return {};
    return footer.substr(YearPosition - 1, YearLength);
}

namespace {

// Characters 20 to 23 of a footer hold the year: four characters are deleted there
// (only what there is) and the year is inserted (appended when the footer is shorter).
void PutYear(std::string& footer, const std::string& yearText) {
    if (footer.size() >= YearPosition) {
        footer.erase(YearPosition - 1, FooterYearCharacters(footer).size());
    }
    footer.insert(std::min<std::size_t>(YearPosition - 1, footer.size()), yearText);
    if (footer.size() > FooterMaximum) footer.resize(FooterMaximum);
}

// A pattern always has its full length: a missing second character becomes a blank.
std::string PatternOf(std::string pattern, std::size_t length) {
    pattern.resize(length, ' ');
    return pattern;
}

std::string ItemNameOf(std::string_view line) {
    line = line.substr(0, std::min(line.size(), ItemLineMaximum));
    const std::size_t last = line.find_last_not_of(' ');
    line = last == std::string_view::npos ? std::string_view{} : line.substr(0, last + 1);
    return Cut(line, ItemNameMaximum);
}

void ReadField(SettingsReader& reader, const SettingsField& field, Settings& s) {
    switch (field.kind) {
        case SettingsFieldKind::Text:
            s.*field.text = reader.ReadText(field.limit);
            break;
        case SettingsFieldKind::Pattern:
            s.*field.text = PatternOf(reader.ReadText(field.limit), field.limit);
            break;
        case SettingsFieldKind::Count:
        case SettingsFieldKind::Flag:
        case SettingsFieldKind::Colour:
            s.*field.byte = reader.ReadNumber();
            break;
        case SettingsFieldKind::Pair:
            (s.*field.pair).foreground = reader.ReadNumber();
            (s.*field.pair).background = reader.ReadNumber();
            break;
        case SettingsFieldKind::Columns:
            for (std::size_t column = 1; column <= field.limit; ++column)
                s.GridColumns[column] = reader.ReadNumber();
            break;
        case SettingsFieldKind::Reserved:
            for (std::size_t line = 1; line <= field.limit; ++line)
                s.ReservedLines[line] = reader.ReadText(ReservedLineMaximum);
            break;
    }
}

// One line of at most `maximum` characters, ended by CR LF.
void AddLine(std::string& text, std::string_view value, std::size_t maximum) {
    text += value.substr(0, std::min(value.size(), maximum));
    text += "\r\n";
}

// The lines of one field added to `text`.
void WriteField(std::string& text, const SettingsField& field, const Settings& s) {
    const auto line = [&text](std::string_view value, std::size_t maximum) {
        AddLine(text, value, maximum);
    };
    const auto number = [&line](std::uint8_t value) { line(std::to_string(value), 3); };
    switch (field.kind) {
        case SettingsFieldKind::Text:
        case SettingsFieldKind::Pattern:
            line(s.*field.text, field.limit);
            break;
        case SettingsFieldKind::Count:
        case SettingsFieldKind::Flag:
        case SettingsFieldKind::Colour:
            number(s.*field.byte);
            break;
        case SettingsFieldKind::Pair:
            number((s.*field.pair).foreground);
            number((s.*field.pair).background);
            break;
        case SettingsFieldKind::Columns:
            for (std::size_t column = 1; column <= field.limit; ++column)
                number(s.GridColumns[column]);
            break;
        case SettingsFieldKind::Reserved:
            for (std::size_t reserved = 1; reserved <= field.limit; ++reserved)
                line(s.ReservedLines[reserved], ReservedLineMaximum);
            break;
    }
}

}  // namespace

ParsedSettings ParseSettingsText(std::string_view text, std::optional<int> year) {
    ParsedSettings parsed;
    Settings& s = parsed.settings;
    SettingsReader reader(text);

    for (const SettingsField& field : SettingsFields) ReadField(reader, field, s);
    if (year) {
        const std::string yearText = std::to_string(std::max(*year, 1995));
        PutYear(s.MenuFooterText, yearText);
        PutYear(s.TextFooterText, yearText);
    }

    // Names beyond the table are kept as they stand, so that a rewrite loses none.
    for (int item = 1; item <= s.ItemCount; ++item) {
        const std::string_view line = reader.ReadLine();
        if (item <= MaxMenuItems) {
            parsed.items.names[item] = ItemNameOf(line);
        } else {
            parsed.items.linesBeyondTable.emplace_back(line);
        }
    }
    parsed.badNumberLine = reader.badNumberLine;
    return parsed;
}

std::string SettingsFileText(const Settings& s, const MenuItems& items) {
    std::string text;
    for (const SettingsField& field : SettingsFields) WriteField(text, field, s);

    for (int item = 1; item <= std::min<int>(s.ItemCount, MaxMenuItems); ++item) {
        AddLine(text, items.names[item], ItemNameMaximum);
    }
    const std::size_t linesBeyond = std::max(int{s.ItemCount} - MaxMenuItems, 0);
    for (std::size_t beyond = 0; beyond < linesBeyond; ++beyond) {
        const bool held = beyond < items.linesBeyondTable.size();
        AddLine(text, held ? std::string_view(items.linesBeyondTable[beyond]) : std::string_view{},
                std::string_view::npos);
    }
    return text;
}

}  // namespace vellumark
