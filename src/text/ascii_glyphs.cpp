/*
 * Finds a substitute for a code page 437 byte on a terminal without UTF-8, either a letter of the
 * alternate character set or a plain ASCII character, by indexing fixed tables.
 */
#include "text/ascii_glyphs.h"

#include <string_view>

namespace vellumark {
namespace {

// Indexed by byte; a blank means "none".
constexpr std::string_view AlternateCharacters =
    "    `  ~        +,      -.+,  -."
    "                                "
    "                                "
    "                                "
    "                            }   "
    "                haaxuuukkuxkjjjk"
    "mvwtqnttmlvwtqnvvwwmmllnnjl0    "
    "   {             gzy    f~~     ";
// A std::uint8_t index reaches 255, so 256 entries keep every lookup inside the table.
static_assert(AlternateCharacters.size() == 256);

constexpr std::string_view LowStandIns = " @@v***~#o#mfdd*><|!PS_|^v><L-^v";
static_assert(LowStandIns.size() == 32);

constexpr std::string_view HighStandIns =
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPf"
    "aiounNao?--24!<>###|++++++|+++++"
    "++++-++++++++=+++++++++++++#####"
    "aBGpSsutFOOd8fen=+><()/~o..vn2# ";
static_assert(HighStandIns.size() == 128);

}  // namespace

char AlternateCharacterOf(std::uint8_t byte) {
    const char letter = AlternateCharacters[byte];
    return letter == ' ' ? '\0' : letter;
}

// 127 is tested before the plain ASCII range, which would otherwise return it as a control
// character. Byte 128 reads entry 0 of HighStandIns and 255 reads entry 127.
char AsciiStandIn(std::uint8_t byte) {
    if (byte < 32) return LowStandIns[byte];
    if (byte == 127) return '^';
    if (byte < 128) return static_cast<char>(byte);
    return HighStandIns[byte - 128];
}

}  // namespace vellumark
