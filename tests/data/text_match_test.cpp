#include "data/text_match.h"

#include <gtest/gtest.h>

#include <string>

namespace vellumark {
namespace {

// Every byte value at every place of a text long enough for the word-at-a-time path.
TEST(UpperCaseAToZ, ChangesOnlyTheLettersAToZ) {
    for (int value = 0; value < 256; ++value) {
        for (std::size_t at = 0; at < 19; ++at) {
            std::string text(19, 'q');
            text[at] = static_cast<char>(value);
            const std::string upper = UpperCaseAToZ(text);
            const char expected = value >= 'a' && value <= 'z' ? static_cast<char>(value - 32)
                                                               : static_cast<char>(value);
            ASSERT_EQ(upper[at], expected) << value << " at " << at;
            ASSERT_EQ(upper.substr(0, at), std::string(at, 'Q'));
        }
    }
    EXPECT_EQ(UpperCaseAToZ("ab\x82\x90z"), "AB\x82\x90Z");
}

struct MatchCase {
    std::string text;
    std::string match;  // upper-case
    bool found;
};

TEST(TextMatcher, MatchesLettersWithoutRegardToCase) {
    const std::string full76 = std::string(70, '.') + "needle";
    const MatchCase cases[] = {
        {"a Needle in hay", "NEEDLE", true},
        {"NEEDLE", "NEEDLE", true},
        {"needl", "NEEDLE", false},
        {"ne edle", "NEEDLE", false},
        {full76, "NEEDLE", true},        // the last characters of a full line
        {full76 + "x", "NEEDLE", true},  // a text is cut at 76 characters
        {std::string(71, '.') + "needle", "NEEDLE", false},
        {"caf\x82", "CAF\x82", true},  // other characters only in their own case
        {"caf\x82", "CAF\x90", false},
        {"1+2-3", "+2-", true},
        {"nnnnneedle", "NEEDLE", true},  // after false starts
        {"", "A", false},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.text + " / " + c.match);
        EXPECT_EQ(TextMatcher(c.match).FoundIn(c.text), c.found);
    }
}

}  // namespace
}  // namespace vellumark
