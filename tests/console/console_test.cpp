#include <gtest/gtest.h>

#include "test_collection.h"

namespace vellumark::testing {
namespace {

TEST(ConsoleWrites, WriteAtRunsOnIntoTheNextRow) {
    TestReader t;
    t.console().WriteAt(1, 3, std::string(85, 'x'), 7, 1);
    EXPECT_EQ(t.TextAt(1, 3, 80), std::string(80, 'x'));
    EXPECT_EQ(t.TextAt(1, 4, 6), "xxxxx ");
    EXPECT_EQ(t.AttributeAt(5, 4), 0x17);
}

TEST(ConsoleWrites, DirectAndCursorColourRulesDifferOutsideTheRanges) {
    TestReader t;
    Console& console = t.console();
    console.WriteAt(1, 1, "a", 17, 1);
    EXPECT_EQ(t.AttributeAt(1, 1), 33);  // blue on green
    console.SetTextBackground(1);
    console.SetTextColour(17);
    console.MoveCursor(1, 2);
    console.WriteAtCursor("b");
    EXPECT_EQ(t.AttributeAt(1, 2), 0x80 | 0x10 | 1);  // blinking blue on blue
}

}  // namespace
}  // namespace vellumark::testing
