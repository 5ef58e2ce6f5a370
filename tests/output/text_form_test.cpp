/*
 * Checks how a setting chooses between the two text forms and how LineInForm writes a line in
 * each: bytes unchanged with \r\n in the DOS form, one screen glyph per byte with \n in UTF-8. A
 * table covers chosen bytes, and a sweep then covers all 256.
 */
#include "output/text_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/utf8.h"

namespace vellumark {
namespace {

// The whole string must be "1"; a null pointer, a space beside the digit or a second digit gives
// UTF-8.
TEST(TextForm, OnlyTheValueOneAsksForTheDosForm) {
    EXPECT_EQ(TextFormFromSetting(nullptr), TextForm::Utf8);
    for (const char* value : {"", "0", "yes", "true", "1 ", " 1", "01", "11"}) {
        EXPECT_EQ(TextFormFromSetting(value), TextForm::Utf8) << '"' << value << '"';
    }
    EXPECT_EQ(TextFormFromSetting("1"), TextForm::Dos);
}

TEST(TextForm, EachByteBecomesItsScreenGlyphOrPassesUnchanged) {
    struct Case {
        std::string bytes;
        std::string utf8;
    };
    // The zero byte needs the string constructor with a length of 5, since a plain literal would
    // end at it.
    const std::vector<Case> cases = {
        {"", ""},
        {"Plain text, 42.", "Plain text, 42."},
        {"\xDA\xC4\xBF\xB3\xC0\xD9", "┌─┐│└┘"},  // a box
        {"\xC9\xCD\xBB\xBA\xC8\xBC", "╔═╗║╚╝"},
        {"\x1B\x18\x19\x1A", "←↑↓→"},  // the arrows are control codes in ASCII
        {std::string("\x00\x01\x07\x08\x09", 5), " ☺•◘○"},
        {"\x0A\x0D\x0C\x1F", "◙♪♀▼"},  // no line end or page feed of the text's own
        {"\x7F\xFE\xF9\xFF", "⌂■∙\u00A0"},
        {"\x82\x9C\xE1\xE3", "é£ßπ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(LineInForm(TextForm::Utf8, c.bytes), c.utf8 + "\n");
        EXPECT_EQ(LineInForm(TextForm::Dos, c.bytes), c.bytes + "\r\n");
    }
}

TEST(TextForm, AUtf8LineIsValidAndHoldsNoControlByteButItsEnd) {
    std::string everyByte;
    for (int byte = 0; byte < 256; ++byte) everyByte += static_cast<char>(byte);
    const std::string line = LineInForm(TextForm::Utf8, everyByte);
    ASSERT_EQ(line.back(), '\n');
    // The line end is cut off first, because the loop accepts no control characters.
    const std::string_view text(line.data(), line.size() - 1);
    int characters = 0;
    for (std::size_t at = 0; at < text.size(); ++characters) {
        const Utf8Character decoded = DecodeUtf8(text.substr(at));
        ASSERT_EQ(decoded.outcome, Utf8Character::Outcome::Decoded) << "at byte " << at;
        EXPECT_GE(decoded.character, U' ') << "character " << characters;
        EXPECT_FALSE(decoded.character >= 0x7F && decoded.character < 0xA0)
            << "character " << characters;
        at += decoded.length;
    }
    // As many characters as bytes, so none was dropped or split in two.
    EXPECT_EQ(characters, 256);
}

}  // namespace
}  // namespace vellumark
