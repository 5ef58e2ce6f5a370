/*
 * Checks ParseSettingsText, which reads a file of one value per line into Settings and item names,
 * and SettingsFileText, which writes them back. A field is known just by its place in the order,
 * so a line too many or too few shifts what follows, except that blank lines before a number are
 * skipped. The tests take the well-formed lines of MenuDatLines, change some, join them and parse.
 * The optional year rewrites both footers; tests that compare the written text with its source
 * pass nullopt to keep them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "data/settings_file.h"
#include "test_collection.h"

namespace vellumark::testing {
namespace {

std::string Joined(const std::vector<std::string>& lines, std::string_view lineEnd = "\r\n") {
    // The line end follows the last line too, as in a written file, so the result can be compared
    // byte for byte with SettingsFileText.
    std::string text;
    for (const auto& line : lines) {
        text += line;
        text += lineEnd;
    }
    return text;
}

// The lines of the standard test file with line n (1-based) replaced.
std::vector<std::string> WithLine(std::vector<std::string> lines, int n, std::string value) {
    // The number n must lie between 1 and the count of lines, since the index is not checked. The
    // list is a copy, so the caller's lines stay as they were and calls can be nested.
    lines[static_cast<std::size_t>(n - 1)] = std::move(value);
    return lines;
}

std::vector<std::string> FirstLines(int count, int itemCount = 3) {
    std::vector<std::string> lines = MenuDatLines(itemCount);
    lines.resize(static_cast<std::size_t>(count));
    return lines;
}

struct ParseCase {
    const char* what;
    std::string text;
    std::function<void(const ParsedSettings&)> check;
};

void RunCases(const std::vector<ParseCase>& cases, std::optional<int> year = 2026) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.check(ParseSettingsText(c.text, year));
    }
}

TEST(SettingsText, ReadsEveryFieldInFileOrder) {
    const ParsedSettings parsed = ParseSettingsText(Joined(MenuDatLines(3)), std::nullopt);
    const Settings& s = parsed.settings;
    EXPECT_EQ(parsed.badNumberLine, 0);
    EXPECT_EQ(s.TitleText, "Test Collection");
    EXPECT_EQ(s.MenuFooterText, "Menu footer (c) 1990 Test House");
    EXPECT_EQ(s.TextFooterText, "Text footer (c) 1990 Test House");
    EXPECT_EQ(s.ItemCount, 3);
    EXPECT_EQ(s.PrintSaveEnabled, 1);
    EXPECT_EQ(s.OptionsEnabled, 1);
    EXPECT_EQ(s.SaveFileName, "SAVE.TXT");
    EXPECT_EQ(s.MenuItemColours, (ColourPair{15, 1}));
    EXPECT_EQ(s.HighlightBarColours, (ColourPair{1, 7}));
    EXPECT_EQ(s.TextBodyColours, (ColourPair{7, 1}));
    EXPECT_EQ(s.TitleColours, (ColourPair{14, 1}));
    EXPECT_EQ(s.HighlightedLinesColours, (ColourPair{11, 1}));
    EXPECT_EQ(s.FoundTextColours, (ColourPair{12, 7}));
    EXPECT_EQ(s.PatternColours, (ColourPair{9, 1}));
    EXPECT_EQ(s.OddLinePattern, "\xB0\xB1");
    EXPECT_EQ(s.EvenLinePattern, "\xB1\xB0");
    EXPECT_EQ(s.PatternOnLines1And25, 1);
    EXPECT_EQ(s.Line1Colours, (ColourPair{15, 4}));
    EXPECT_EQ(s.Line25Colours, (ColourPair{14, 2}));
    EXPECT_EQ(s.BarLinesColours, (ColourPair{0, 7}));
    EXPECT_EQ(s.BarHighlightColours, (ColourPair{15, 5}));
    EXPECT_EQ(s.HotKeyColour, 4);
    EXPECT_EQ(s.TextBorderOn, 1);
    EXPECT_EQ(s.TextBorderColours, (ColourPair{10, 3}));
    EXPECT_EQ(s.SoundOn, 1);
    EXPECT_EQ(s.EnglishSpelling, 1);
    // ReservedLines and the item names count from 1; slot 1 holds a and slot 7 holds g.
    for (int line = 1; line <= 7; ++line)
        EXPECT_EQ(s.ReservedLines[line], std::string(1, char('a' + line - 1)));
    EXPECT_EQ(parsed.items.names[1], "Item 1");
    EXPECT_EQ(parsed.items.names[3], "Item 3");
    EXPECT_EQ(parsed.items.names[4], " ");  // not loaded: the start value
}

TEST(SettingsText, GridColumnsComeFromLinesSevenToTen) {
    auto lines = MenuDatLines(3);
    lines[6] = "4";
    lines[7] = "17";
    lines[8] = "30";
    lines[9] = "43";
    const Settings s = ParseSettingsText(Joined(lines), 2026).settings;
    EXPECT_EQ(s.GridColumns[1], 4);
    EXPECT_EQ(s.GridColumns[2], 17);
    EXPECT_EQ(s.GridColumns[3], 30);
    EXPECT_EQ(s.GridColumns[4], 43);
    EXPECT_EQ(s.GridColumns[5], 0);
}

TEST(SettingsText, NumberLines) {
    const auto hotKey = [](std::string line, int expected) {
        return ParseCase{"", Joined(WithLine(MenuDatLines(3), 37, line)),
                         [expected](const ParsedSettings& p) {
                             EXPECT_EQ(p.badNumberLine, 0);
                             EXPECT_EQ(p.settings.HotKeyColour, expected);
                         }};
    };
    std::vector<ParseCase> cases = {
        hotKey("7 and further words", 7),
        hotKey("  \t12", 12),
        hotKey("+5", 5),
        hotKey("-1", 255),
        hotKey("300", 44),
        hotKey("$1F", 31),
        hotKey("$ff", 255),
        hotKey("-$1", 255),
        hotKey("0009", 9),
    };
    const char* whats[] = {
        "words after", "leading blanks and tab", "plus sign",  "minus one",    "overflow",
        "hex",         "lower-case hex",         "signed hex", "leading zeros"};
    // The names run parallel to cases, so a new case needs its name at the same place.
    for (std::size_t i = 0; i < cases.size(); ++i) cases[i].what = whats[i];
    RunCases(cases);
}

TEST(SettingsText, BlankNumberLinesAreSkippedSoLaterFieldsMoveUp) {
    // An empty line and a blank line before ItemCount: every number after it is taken
    // from two lines further down, and the texts from where the numbers left off.
    auto lines = MenuDatLines(3);
    lines.insert(lines.begin() + 3, {"", "   "});
    const ParsedSettings parsed = ParseSettingsText(Joined(lines), 2026);
    EXPECT_EQ(parsed.badNumberLine, 0);
    EXPECT_EQ(parsed.settings.ItemCount, 3);
    EXPECT_EQ(parsed.settings.SaveFileName, "SAVE.TXT");
    EXPECT_EQ(parsed.settings.EnglishSpelling, 1);
    EXPECT_EQ(parsed.settings.ReservedLines[7], "g");
    EXPECT_EQ(parsed.items.names[3], "Item 3");
}

TEST(SettingsText, ANumberLineWithoutANumberIsNamed) {
    struct Case {
        const char* line;
        int insertBlankLines;
        int expectedLine;
    };
    const Case cases[] = {
        {"12x", 0, 12}, {"abc", 0, 12}, {"-", 0, 12},   {"$", 0, 12},
        {"$G1", 0, 12}, {"1,5", 0, 12}, {"12x", 2, 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto lines = WithLine(MenuDatLines(3), 12, c.line);
        lines.insert(lines.begin() + 11, static_cast<std::size_t>(c.insertBlankLines), "");
        EXPECT_EQ(ParseSettingsText(Joined(lines), 2026).badNumberLine, c.expectedLine);
    }
}

TEST(SettingsText, FooterYear) {
    struct Case {
        const char* what;
        std::string footer;
        int year;
        std::string expected;
    };
    const std::string forty = "0123456789012345678901234567890123456789";
    // The year goes over characters 20 to 23. Forty characters keep the first 19, take 2001 and go
    // on from the 24th: 19 + 4 + 17 = 40. A shorter footer is not padded: ten characters grow to
    // 14, while 22 lose their last three and become 19 + 4 = 23. The result holds at most 255,
    // which leaves 232 behind the year. The year 1994 is written as 1995.
    const Case cases[] = {
        {"forty characters", forty, 2001,
         "0123456789012345678"
         "2001"
         "34567890123456789"},
        {"year below 1996", forty, 1994,
         "0123456789012345678"
         "1995"
         "34567890123456789"},
        {"ten characters", "0123456789", 2026, "01234567892026"},
        {"empty", "", 2026, "2026"},
        {"nineteen characters", "0123456789012345678", 2026, "01234567890123456782026"},
        {"twenty-two characters", "0123456789012345678901", 2026, "01234567890123456782026"},
        {"255 characters", std::string(255, 'x'), 2026,
         std::string(19, 'x') + "2026" + std::string(232, 'x')},
        {"longer than 255", std::string(300, 'x'), 2026,
         std::string(19, 'x') + "2026" + std::string(232, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto lines = WithLine(WithLine(MenuDatLines(3), 2, c.footer), 3, c.footer);
        const Settings s = ParseSettingsText(Joined(lines), c.year).settings;
        EXPECT_EQ(s.MenuFooterText, c.expected);
        EXPECT_EQ(s.TextFooterText, c.expected);
    }
}

TEST(SettingsText, WithoutAYearTheFootersStandAsRead) {
    const Settings s = ParseSettingsText(Joined(MenuDatLines(3)), std::nullopt).settings;
    EXPECT_EQ(s.MenuFooterText, "Menu footer (c) 1990 Test House");
}

TEST(SettingsText, ShortFooterGrowsByTheYearOnEachReloadUntilItHoldsIt) {
    auto lines = WithLine(WithLine(MenuDatLines(3), 2, "0123456789"), 3, "abc");
    std::string text = Joined(lines);
    std::vector<std::size_t> lengths;
    for (int reload = 0; reload < 5; ++reload) {
        const ParsedSettings parsed = ParseSettingsText(text, 2026);
        lengths.push_back(parsed.settings.MenuFooterText.size());
        text = SettingsFileText(parsed.settings, parsed.items);
    }
    // Ten characters gain four per pass, 14, 18, 22, until the year's place is reached: 22 is cut
    // to 19 and becomes 23. From then on the year overwrites itself and the length stands.
    EXPECT_EQ(lengths, (std::vector<std::size_t>{14, 18, 22, 23, 23}));
    EXPECT_EQ(ParseSettingsText(text, 2026).settings.MenuFooterText, "01234567892026202622026");
}

TEST(SettingsText, TextLines) {
    const std::vector<ParseCase> cases = {
        {"title cut to 80", Joined(WithLine(MenuDatLines(3), 1, std::string(90, 't'))),
         [](const ParsedSettings& p) { EXPECT_EQ(p.settings.TitleText, std::string(80, 't')); }},
        {"leading and trailing blanks kept", Joined(WithLine(MenuDatLines(3), 1, "  Title  ")),
         [](const ParsedSettings& p) { EXPECT_EQ(p.settings.TitleText, "  Title  "); }},
        {"save file name cut to 36", Joined(WithLine(MenuDatLines(3), 11, std::string(40, 'n'))),
         [](const ParsedSettings& p) { EXPECT_EQ(p.settings.SaveFileName, std::string(36, 'n')); }},
        {"reserved line cut to one character", Joined(WithLine(MenuDatLines(3), 45, "xyz")),
         [](const ParsedSettings& p) { EXPECT_EQ(p.settings.ReservedLines[3], "x"); }},
        {"empty reserved line", Joined(WithLine(MenuDatLines(3), 49, "")),
         [](const ParsedSettings& p) { EXPECT_EQ(p.settings.ReservedLines[7], ""); }},
        {"lone CR is part of the text", Joined(WithLine(MenuDatLines(3), 1, "a\rb")),
         [](const ParsedSettings& p) { EXPECT_EQ(p.settings.TitleText, "a\rb"); }},
    };
    RunCases(cases);
}

TEST(SettingsText, Patterns) {
    struct Case {
        const char* line;
        const char* expected;
    };
    const Case cases[] = {{"", "  "}, {"x", "x "}, {"xyz", "xy"}, {" ", "  "}, {"ab", "ab"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto lines = WithLine(WithLine(MenuDatLines(3), 26, c.line), 27, c.line);
        const Settings s = ParseSettingsText(Joined(lines), 2026).settings;
        EXPECT_EQ(s.OddLinePattern, c.expected);
        EXPECT_EQ(s.EvenLinePattern, c.expected);
    }
}

TEST(SettingsText, ItemNames) {
    struct Case {
        const char* what;
        std::string line;
        std::string expected;
    };
    // Trailing blanks go first, then the name is cut to 80. The order shows in the fifth case: the
    // x at the end protects the 20 blanks, and the cut then leaves 70 letters and ten blanks.
    // Cutting first would have let the trim take those ten as well.
    const Case cases[] = {
        {"ninety characters", std::string(90, 'i'), std::string(80, 'i')},
        {"three trailing blanks", "Name   ", "Name"},
        {"leading blanks kept", "  Name", "  Name"},
        {"only blanks", "    ", ""},
        {"blanks inside kept by the cut", std::string(70, 'i') + std::string(20, ' ') + "x",
         std::string(70, 'i') + std::string(10, ' ')},
        {"a tab is not a blank", "Name\t", "Name\t"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ParsedSettings p =
            ParseSettingsText(Joined(WithLine(MenuDatLines(3), 51, c.line)), 2026);
        EXPECT_EQ(p.items.names[2], c.expected);
        EXPECT_EQ(p.items.names[3], "Item 3");
    }
}

TEST(SettingsText, LineEndsAndTheEndOfTheFile) {
    // Literals are split after \x1A because a hex escape takes in the hex digits that follow it,
    // and both e and 4 are such digits.
    const std::vector<ParseCase> cases = {
        {"LF alone", Joined(MenuDatLines(3), "\n"),
         [](const ParsedSettings& p) {
             EXPECT_EQ(p.settings.TitleText, "Test Collection");
             EXPECT_EQ(p.settings.ReservedLines[7], "g");
             EXPECT_EQ(p.items.names[3], "Item 3");
         }},
        {"no line end after the last line",
         [] {
             std::string t = Joined(MenuDatLines(3));
             t.resize(t.size() - 2);
             return t;
         }(),
         [](const ParsedSettings& p) { EXPECT_EQ(p.items.names[3], "Item 3"); }},
        {"Ctrl-Z inside an item line ends the file",
         Joined(WithLine(MenuDatLines(3), 51,
                         "It\x1A"
                         "em 2")),
         [](const ParsedSettings& p) {
             EXPECT_EQ(p.items.names[2], "It");
             // Item 3 is within ItemCount but past the end, so it is read as empty; a slot beyond
             // ItemCount keeps its start value, one blank.
             EXPECT_EQ(p.items.names[3], "");
         }},
        {"Ctrl-Z before a number line",
         Joined(FirstLines(36)) + "\x1A"
                                  "4\r\n1\r\n",
         [](const ParsedSettings& p) {
             // A number missing at the end of the file is 0 and no error, unlike a line whose text
             // is no number.
             EXPECT_EQ(p.badNumberLine, 0);
             EXPECT_EQ(p.settings.BarHighlightColours, (ColourPair{15, 5}));
             EXPECT_EQ(p.settings.HotKeyColour, 0);
             EXPECT_EQ(p.settings.TextBorderOn, 0);
         }},
        {"ends after the title", "Title\r\n",
         [](const ParsedSettings& p) {
             EXPECT_EQ(p.badNumberLine, 0);
             EXPECT_EQ(p.settings.TitleText, "Title");
             EXPECT_EQ(p.settings.MenuFooterText, "2026");
             EXPECT_EQ(p.settings.ItemCount, 0);
             EXPECT_EQ(p.settings.SaveFileName, "");
             EXPECT_EQ(p.settings.OddLinePattern, "  ");
             EXPECT_EQ(p.settings.SoundOn, 0);
             EXPECT_EQ(p.settings.ReservedLines[1], "");
         }},
        {"empty file", "",
         [](const ParsedSettings& p) {
             EXPECT_EQ(p.settings.TitleText, "");
             EXPECT_EQ(p.items.names[1], " ");
         }},
        {"ItemCount 3 with two names left", Joined(FirstLines(51)),
         [](const ParsedSettings& p) {
             EXPECT_EQ(p.items.names[2], "Item 2");
             EXPECT_EQ(p.items.names[3], "");
             EXPECT_EQ(p.items.names[4], " ");
         }},
        {"ItemCount 0 reads no names", Joined(WithLine(MenuDatLines(2), 4, "0")),
         [](const ParsedSettings& p) {
             EXPECT_EQ(p.settings.ItemCount, 0);
             EXPECT_EQ(p.items.names[1], " ");
         }},
    };
    RunCases(cases);
}

// Whatever its bytes, a settings file reads to settings: a file that ends in the
// middle of a line, or holds no line feed at all, gives empty fields from there on.
TEST(SettingsText, AnyBytesReadToSettings) {
    const std::vector<ParseCase> cases = {
        {"only a title without a line end", "Title",
         [](const ParsedSettings& p) {
             EXPECT_EQ(p.settings.TitleText, "Title");
             EXPECT_EQ(p.settings.ItemCount, 0);
             EXPECT_EQ(p.badNumberLine, 0);
         }},
        {"lines ended by CR alone are one line", Joined(MenuDatLines(3), "\r"),
         [](const ParsedSettings& p) {
             // No line feed occurs, so the whole file is one title, cut to 80, and the numbers
             // find nothing.
             EXPECT_EQ(p.settings.TitleText, Joined(MenuDatLines(3), "\r").substr(0, 80));
             EXPECT_EQ(p.settings.ItemCount, 0);
         }},
        {"ends inside a text line after the numbers", Joined(FirstLines(10)) + "SAVE",
         [](const ParsedSettings& p) {
             EXPECT_EQ(p.settings.SaveFileName, "SAVE");
             EXPECT_EQ(p.settings.MenuItemColours, (ColourPair{0, 0}));
         }},
        {"ends inside a number line", Joined(FirstLines(3)) + "3",
         [](const ParsedSettings& p) {
             EXPECT_EQ(p.settings.ItemCount, 3);
             EXPECT_EQ(p.items.names[1], "");
         }},
        {"ends inside an item name", Joined(FirstLines(49)) + "Item",
         [](const ParsedSettings& p) {
             EXPECT_EQ(p.items.names[1], "Item");
             EXPECT_EQ(p.items.names[2], "");
         }},
    };
    RunCases(cases);

    // The fixed seed repeats the same inputs with one standard library; another may turn the
    // generator's numbers into different bytes.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(0, 400);
    for (int run = 0; run < 2000; ++run) {
        std::string bytes(static_cast<std::size_t>(length(random)), '\0');
        for (char& c : bytes) c = static_cast<char>(byte(random));
        SCOPED_TRACE("random bytes, run " + std::to_string(run));
        EXPECT_NO_THROW(ParseSettingsText(bytes, 2026));
    }
}

TEST(SettingsText, ItemCountAboveTheTableKeepsTheLinesBeyondIt) {
    auto lines = MenuDatLines(110);
    lines.back() = "Last item   ";
    const ParsedSettings parsed = ParseSettingsText(Joined(lines), std::nullopt);
    // The count is kept as read although the table holds 103 names; 104 to 110 are the seven lines
    // beyond it. These stay untouched, trailing blanks included, so that a rewrite loses none of
    // them.
    EXPECT_EQ(parsed.settings.ItemCount, 110);
    EXPECT_EQ(parsed.items.names[103], "Item 103");
    ASSERT_EQ(parsed.items.linesBeyondTable.size(), 7u);
    EXPECT_EQ(parsed.items.linesBeyondTable.front(), "Item 104");
    EXPECT_EQ(parsed.items.linesBeyondTable.back(), "Last item   ");
    EXPECT_EQ(SettingsFileText(parsed.settings, parsed.items), Joined(lines));
}

TEST(SettingsText, WritesOneCrLfLinePerFieldInFileOrder) {
    auto lines = MenuDatLines(3);
    lines[6] = "4";  // GridColumns 1
    // A year would change the footers, and the written text could not match its source.
    const ParsedSettings parsed = ParseSettingsText(Joined(lines), std::nullopt);
    EXPECT_EQ(SettingsFileText(parsed.settings, parsed.items), Joined(lines));
}

TEST(SettingsText, WritesNumbersInPlainDecimalAndTheLayoutsColumns) {
    // Read as 12, 7 and 255, the three are written back in decimal without sign, prefix or
    // trailing words.
    const std::string source =
        Joined(WithLine(WithLine(WithLine(MenuDatLines(3), 37, "$0C"), 12, " +7 x"), 13, "-1"));
    ParsedSettings parsed = ParseSettingsText(source, std::nullopt);
    // Six columns are set, but the file has lines for four; the fifth and sixth must not show up
    // in the text.
    for (int column = 1; column <= 6; ++column)
        parsed.settings.GridColumns[column] = std::uint8_t(column * 10);
    auto expected = MenuDatLines(3);
    expected[36] = "12";
    expected[11] = "7";
    expected[12] = "255";
    for (int column = 1; column <= 4; ++column)
        expected[static_cast<std::size_t>(5 + column)] = std::to_string(column * 10);
    EXPECT_EQ(SettingsFileText(parsed.settings, parsed.items), Joined(expected));
}

TEST(SettingsText, ARewriteReadsBackToTheSameSettingsAndItems) {
    auto lines = MenuDatLines(5);
    lines[25] = "x";          // one-character pattern comes back padded
    lines[50] = "Item 1   ";  // trailing blanks go
    lines[0] = std::string(85, 'T');
    // Read with LF, written with CR LF. Both passes use the same year, and the footers have 31
    // characters, so the second pass writes the same digits to the same place. A footer under 19
    // characters would grow again and the results would differ.
    const ParsedSettings first = ParseSettingsText(Joined(lines, "\n"), 2026);
    const std::string written = SettingsFileText(first.settings, first.items);
    const ParsedSettings second = ParseSettingsText(written, 2026);
    EXPECT_EQ(second.settings, first.settings);
    EXPECT_EQ(second.items, first.items);
    // From the first rewrite on, another pass changes nothing more.
    EXPECT_EQ(SettingsFileText(second.settings, second.items), written);
}

}  // namespace
}  // namespace vellumark::testing
