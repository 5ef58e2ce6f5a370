#include "text/code_page_437.h"

#include <gtest/gtest.h>

#include <set>

#include "text/ascii_glyphs.h"

namespace vellumark {
namespace {

TEST(CodePage437, EveryByteHasItsOwnGlyphAndComesBack) {
    std::set<char32_t> glyphs;
    // Byte 0 stays out of the loop: it shows as a space, the glyph of byte 32, so it would break
    // both the uniqueness and the way back. Its one-way mapping is checked after the loop.
    for (int byte = 1; byte < 256; ++byte) {
        const char32_t glyph = Cp437ToUnicode(static_cast<std::uint8_t>(byte));
        EXPECT_TRUE(glyphs.insert(glyph).second) << "byte " << byte << " shares its glyph";
        EXPECT_EQ(UnicodeToCp437(glyph), byte) << "byte " << byte;
        EXPECT_FALSE(glyph < 0x20 || glyph == 0x7F)
            << "byte " << byte << " shows as a control code";
    }
    EXPECT_EQ(Cp437ToUnicode(0), U' ');
    EXPECT_EQ(UnicodeToCp437(U' '), 32);
}

TEST(CodePage437, KnownGlyphs) {
    const struct {
        int byte;
        char32_t glyph;
    } cases[] = {{1, U'☺'},   {3, U'♥'},   {13, U'♪'},  {31, U'▼'},       {127, U'⌂'}, {130, U'é'},
                 {156, U'£'}, {176, U'░'}, {179, U'│'}, {196, U'─'},      {201, U'╔'}, {219, U'█'},
                 {224, U'α'}, {227, U'π'}, {254, U'■'}, {255, U'\u00A0'}, {'A', U'A'}, {'~', U'~'}};
    for (const auto& known : cases) {
        EXPECT_EQ(Cp437ToUnicode(static_cast<std::uint8_t>(known.byte)), known.glyph) << known.byte;
    }
}

TEST(CodePage437, CharactersOutsideTheCodePageHaveNoByte) {
    // Bytes 1, 27 and 127 show as pictures, so the control characters with those numbers have no
    // byte: U+0001 gives nullopt although byte 1 gives ☺.
    for (char32_t character : {U'\x01', U'\x1b', U'\x7f', U'€', U'ő', U'\U0001F642'}) {
        EXPECT_EQ(UnicodeToCp437(character), std::nullopt) << static_cast<std::uint32_t>(character);
    }
}

TEST(AsciiGlyphs, EveryByteHasAPrintableStandIn) {
    for (int byte = 0; byte < 256; ++byte) {
        const char standIn = AsciiStandIn(static_cast<std::uint8_t>(byte));
        EXPECT_TRUE(standIn >= 0x20 && standIn < 0x7F) << "byte " << byte;
    }
    EXPECT_EQ(AsciiStandIn(130), 'e');
    EXPECT_EQ(AsciiStandIn(196), '-');
    EXPECT_EQ(AsciiStandIn(179), '|');
    EXPECT_EQ(AsciiStandIn('x'), 'x');
}

TEST(AsciiGlyphs, LineDrawingUsesTheAlternateCharacterSet) {
    const struct {
        int byte;
        char letter;
    } cases[] = {{179, 'x'}, {186, 'x'}, {196, 'q'}, {205, 'q'}, {218, 'l'}, {201, 'l'},
                 {191, 'k'}, {192, 'm'}, {217, 'j'}, {195, 't'}, {180, 'u'}, {194, 'w'},
                 {193, 'v'}, {197, 'n'}, {177, 'a'}, {219, '0'}, {248, 'f'}, {241, 'g'}};
    for (const auto& line : cases)
        EXPECT_EQ(AlternateCharacterOf(static_cast<std::uint8_t>(line.byte)), line.letter);
    // '\0' means that the byte has no line-drawing letter, as for a plain letter or the é at 130.
    EXPECT_EQ(AlternateCharacterOf('A'), '\0');
    EXPECT_EQ(AlternateCharacterOf(130), '\0');
}

}  // namespace
}  // namespace vellumark
