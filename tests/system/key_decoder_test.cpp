/*
 * Checks how the raw bytes a terminal sends become the key bytes and mouse events that the reader
 * takes. Input goes into a KeyDecoder with Feed and comes out with Decode, either as key bytes
 * alone or as events that include the mouse. What could still be the start of something longer
 * stays in the decoder, and HasPartial tells so, until more input completes it or Decode is told
 * that the Esc delay has expired. Most tests are tables run through a fresh decoder per row, so
 * that no row sees what an earlier one left.
 */
#include "system/key_decoder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <variant>

namespace vellumark {
namespace {

using Bytes = std::vector<int>;

// Decodes what has been fed so far and widens the bytes to int, to compare with plain numbers.
// With `expired` false an unfinished sequence stays in the decoder for the next call.
Bytes Drain(KeyDecoder& decoder, bool expired) {
    std::deque<std::uint8_t> keys;
    decoder.Decode(keys, expired);
    return Bytes(keys.begin(), keys.end());
}

// The Esc delay counts as over from the start, so a lone Esc comes out as 27 in this one call.
// Without a `terminfo` lookup only the common sequences are known.
Bytes DecodeAll(std::string_view input, bool utf8 = true, const TerminfoLookup& terminfo = {}) {
    KeyDecoder decoder(KeySequences(terminfo), utf8);
    decoder.Feed(input);
    return Drain(decoder, true);
}

// A key without a character gives two bytes, 0 and a scan code: Up is 0, 72. The pair 0, 0 stands
// for input that matches no key the reader has, and an empty list for input that is swallowed,
// such as a focus report. Some inputs are split into two literals because a hex escape takes in
// every hex digit after it: "\x1bf" would be a single escape.
struct Case {
    std::string_view input;
    Bytes bytes;
};

// What a terminal sends for each key, and the bytes the reader reads for it.
const Case KeyCases[] = {
    {"a", {97}},
    {"A", {65}},
    {" ", {32}},
    {"+", {43}},
    {"-", {45}},
    {"ab", {97, 98}},
    {"\r", {13}},
    {"\n", {13}},
    {"\x7f", {8}},
    {"\b", {8}},
    {"\t", {9}},
    {"\x01", {1}},
    {"\x03", {3}},
    {"\x1a", {26}},
    {"\x1c", {28}},
    {std::string_view("\0", 1), {0, 0}},
    {"\x1b", {27}},
    {"\x1b\x1b", {27, 27}},
    {"\x1b\r", {27, 13}},
    {"\x1b[A", {0, 72}},
    {"\x1bOA", {0, 72}},
    {"\x1b[B", {0, 80}},
    {"\x1bOB", {0, 80}},
    {"\x1b[D", {0, 75}},
    {"\x1b[C", {0, 77}},
    {"\x1b[5~", {0, 73}},
    {"\x1b[6~", {0, 81}},
    {"\x1b[H", {0, 71}},
    {"\x1bOH", {0, 71}},
    {"\x1b[1~", {0, 71}},
    {"\x1b[7~", {0, 71}},
    {"\x1b[F", {0, 79}},
    {"\x1bOF", {0, 79}},
    {"\x1b[4~", {0, 79}},
    {"\x1b[8~", {0, 79}},
    {"\x1b[2~", {0, 82}},
    {"\x1b[3~", {0, 83}},
    {"\x1b[E", {0, 76}},
    {"\x1bOE", {0, 76}},
    {"\x1b[G", {0, 76}},
    {"\x1bOP", {0, 59}},
    {"\x1bOS", {0, 62}},
    {"\x1b[11~", {0, 59}},
    {"\x1b[[A", {0, 59}},
    {"\x1b[[E", {0, 63}},
    {"\x1b[15~", {0, 63}},
    {"\x1b[21~", {0, 68}},
    {"\x1b[23~", {0, 133}},
    {"\x1b[24~", {0, 134}},
    {"\x1b[1;2P", {0, 84}},
    {"\x1b[21;2~", {0, 93}},
    {"\x1b[1;5P", {0, 94}},
    {"\x1b[1;5S", {0, 97}},
    {"\x1b[21;5~", {0, 103}},
    {"\x1b[1;3P", {0, 104}},
    {"\x1b[15;3~", {0, 108}},
    {"\x1b[21;3~", {0, 113}},
    {"\x1b[Z", {0, 15}},
    {"\x1b"
     "f",
     {0, 33}},
    {"\x1b"
     "F",
     {0, 33}},
    {"\x1bq", {0, 16}},
    {"\x1bp", {0, 25}},
    {"\x1b"
     "a",
     {0, 30}},
    {"\x1bl", {0, 38}},
    {"\x1bz", {0, 44}},
    {"\x1bm", {0, 50}},
    {"\x1b"
     "1",
     {0, 120}},
    {"\x1b"
     "9",
     {0, 128}},
    {"\x1b"
     "0",
     {0, 129}},
    {"\x1b,", {0, 0}},
    {"\x1bO", {0, 24}},
    {"\x1b[", {0, 0}},
    {"\x1bOM", {13}},
    {"\x1bOk", {43}},
    {"\x1bOm", {45}},
    {"\x1bOp", {'0'}},
    {"\x1bOy", {'9'}},
    {"\xc3\xa9", {130}},
    {"\xc2\xa3", {156}},
    {"\xc3\xbc", {129}},
    {"\xe2\x94\x80", {196}},
    {"\xe2\x82\xac", {0, 0}},
    {"\xf0\x9f\x99\x82", {0, 0}},
    {"\x1b\xc3\xa9", {0, 0}},
    {"\x1b[I", {}},
    {"\x1b[O", {}},
    {"\x1b[<0;3;4M", {}},
    {"\x1b[<0;3;4m", {}},
    {"\x1b[M !!", {}},
    {"\x1b[99~", {0, 0}},
    {"\x1b[1;6A", {0, 0}},
    {"\x1b[A\x1b[B", {0, 72, 0, 80}},
    {"\x1b[Ix", {120}},
    {"\x1b[6~q", {0, 81, 113}},
};

TEST(KeyDecoding, EveryKeySequenceGivesTheReadersBytes) {
    for (const Case& key : KeyCases) {
        std::string shown;
        // Taken as unsigned so that a byte such as 0xC3 shows as 195 and not as a negative number
        // where char is signed.
        for (unsigned char byte : key.input)
            shown += (shown.empty() ? "" : " ") + std::to_string(byte);
        EXPECT_EQ(DecodeAll(key.input), key.bytes) << "input bytes " << shown;
    }
}

TEST(KeyDecoding, WhatMayStillGrowWaitsUntilTheEscDelayEnds) {
    const struct {
        std::string_view first;
        std::string_view rest;  // empty: nothing more comes
        Bytes bytes;
    } cases[] = {
        {"\x1b", "", {27}},      {"\x1b", "[21~", {0, 68}},   {"\x1bO", "", {0, 24}},
        {"\x1bO", "P", {0, 59}}, {"\x1b[1;", "2P", {0, 84}},  {"\x1b[", "<0;1;1M", {}},
        {"\xc3", "\xa9", {130}}, {"\xe2\x94", "\x80", {196}},
    };
    // The first Decode must hold everything back. The second is told that the delay has expired
    // only if nothing more came: "\x1bO" alone then ends as Alt+O, 0 and 24, while "\x1bO"
    // followed by "P" is F1, 0 and 59, with no need for the delay to end.
    for (const auto& key : cases) {
        KeyDecoder decoder(KeySequences({}), true);
        decoder.Feed(key.first);
        EXPECT_EQ(Drain(decoder, false), Bytes{});
        EXPECT_TRUE(decoder.HasPartial());
        decoder.Feed(key.rest);
        EXPECT_EQ(Drain(decoder, key.rest.empty()), key.bytes);
        EXPECT_FALSE(decoder.HasPartial());
    }
}

TEST(KeyDecoding, CompleteKeysNeedNoWait) {
    // The delay is never said to have ended here, so a key that left something waiting would reach
    // the reader late.
    for (std::string_view input : {"\x1b[A",
                                   "\x1b"
                                   "f",
                                   "\x1b[1;2P", "\xc3\xa9", "\x1b[I"}) {
        KeyDecoder decoder(KeySequences({}), true);
        decoder.Feed(input);
        Drain(decoder, false);
        EXPECT_FALSE(decoder.HasPartial()) << input;
    }
}

TEST(KeyDecoding, TheTerminalsOwnSequencesComeFirst) {
    const std::map<std::string, std::string, std::less<>> terminfo{
        {"knp", "\x1b[222z"},  // a sequence no common terminal sends
        {"kf11", "\x1b[24~"},  // where common terminals send F12
        {"kbs", "\x7f"},       // a single byte stays a character
    };
    // An empty string says that the terminal has no such key. The lambda refers to the map, which
    // therefore has to outlive it.
    const TerminfoLookup lookup = [&terminfo](std::string_view name) {
        const auto found = terminfo.find(name);
        return found == terminfo.end() ? std::string() : found->second;
    };
    EXPECT_EQ(DecodeAll("\x1b[222z", true, lookup), (Bytes{0, 81}));
    // Without the lookup this sequence is F12, 0 and 134; the terminal's own entry for F11 wins.
    EXPECT_EQ(DecodeAll("\x1b[24~", true, lookup), (Bytes{0, 133}));
    // The terminal names another sequence for Page Down, yet the common one keeps working beside
    // it.
    EXPECT_EQ(DecodeAll("\x1b[6~", true, lookup), (Bytes{0, 81}));
    EXPECT_EQ(DecodeAll("\x7f", true, lookup), (Bytes{8}));
}

TEST(KeyDecoding, MetaBitGivesAltKeys) {
    // Without UTF-8 a byte with the meta bit is Alt with the byte below it.
    EXPECT_EQ(DecodeAll("\xe6", false), (Bytes{0, 33}));
    // Taking 0x80 from 0xC6 leaves 0x46, "F", whose Alt code is 33; 0xB1 leaves "1", which gives
    // 120. 0xA0 leaves a blank, which has no Alt code, hence 0, 0.
    EXPECT_EQ(DecodeAll("\xc6", false), (Bytes{0, 33}));
    EXPECT_EQ(DecodeAll("\xb1", false), (Bytes{0, 120}));
    EXPECT_EQ(DecodeAll("\xa0", false), (Bytes{0, 0}));
    // With UTF-8 only a byte that starts no character is read so.
    EXPECT_EQ(DecodeAll("\xe6", true), (Bytes{0, 33}));
    // 0xE6 could start a three-byte character, but "x" cannot continue it, so the first byte is
    // read as Alt+f and "x" stays a key of its own.
    EXPECT_EQ(DecodeAll("\xe6x", true), (Bytes{0, 33, 120}));
    // 0xC1 starts no valid UTF-8 character, so it is read as Alt+A.
    EXPECT_EQ(DecodeAll("\xc1", true), (Bytes{0, 30}));
    EXPECT_EQ(DecodeAll("\xe0\x80\x80", true),
              (Bytes{0, 0, 0, 0, 0, 0}));  // overlong: three stray bytes
}

TEST(KeyDecoding, ClearForgetsWhatWaits) {
    KeyDecoder decoder(KeySequences({}), true);
    decoder.Feed("\x1b[2");
    Drain(decoder, false);
    // Had the start been kept, "1~" would complete "\x1b[21~" and give F10. After Clear the two
    // bytes are plain characters, 49 and 126.
    decoder.Clear();
    EXPECT_FALSE(decoder.HasPartial());
    decoder.Feed("1~");
    EXPECT_EQ(Drain(decoder, true), (Bytes{49, 126}));
}

// Decoded events written as the scripted terminal names them: "Click(12,5)",
// "WheelUp(3,4)", a key byte as its number.
std::string Describe(const std::deque<InputEvent>& events) {
    std::string text;
    for (const InputEvent& event : events) {
        if (!text.empty()) text += ' ';
        if (const auto* byte = std::get_if<std::uint8_t>(&event)) {
            text += std::to_string(*byte);
            continue;
        }
        // What is no key byte has to be a MouseEvent, or std::get throws.
        const MouseEvent& mouse = std::get<MouseEvent>(event);
        // Any kind other than Click and WheelUp is written as WheelDown, so a further kind would
        // need its own branch here.
        text += mouse.kind == MouseEvent::Kind::Click     ? "Click("
                : mouse.kind == MouseEvent::Kind::WheelUp ? "WheelUp("
                                                          : "WheelDown(";
        text += std::to_string(mouse.column) + "," + std::to_string(mouse.row) + ")";
    }
    return text;
}

// Returns only the events that this call brings out. The decoder is the caller's, so a press or
// half a report carries over from one call to the next.
std::string DecodeEvents(KeyDecoder& decoder, std::string_view input, bool expired) {
    decoder.Feed(input);
    std::deque<InputEvent> events;
    decoder.Decode(events, expired);
    return Describe(events);
}

// What terminals send for mouse actions, and what the reader makes of them.
TEST(MouseDecoding, ReportsBecomeClicksAndWheelStepsNeverKeys) {
    // An SGR report gives button, column and row, and ends in M for a press or m for a release.
    // Modifiers are added to the button: 4 for Shift, 16 for Ctrl, 32 for movement, with 64
    // marking the wheel, so 80 is the wheel with Ctrl. In an X10 report each value is one
    // character: in " +%" the blank (32) is button 0, "+" (43) is column 11 and "%" (37) is row 5,
    // while "#" (35) is the 3 of a release.
    const struct {
        std::string_view input;
        std::string_view events;
    } cases[] = {
        // SGR reports: a click is a press and release of the left button on one cell.
        {"\x1b[<0;12;5M\x1b[<0;12;5m", "Click(12,5)"},
        {"\x1b[<0;300;140M\x1b[<0;300;140m", "Click(300,140)"},
        {"\x1b[<64;3;4M", "WheelUp(3,4)"},
        {"\x1b[<65;80;25M", "WheelDown(80,25)"},
        {"a\x1b[<65;1;1Mb", "97 WheelDown(1,1) 98"},
        {"\x1b[<0;12;5M", ""},                          // pressed, not yet released
        {"\x1b[<0;12;5m", ""},                          // a release without its press
        {"\x1b[<0;12;5M\x1b[<0;13;5m", ""},             // a drag to the next cell
        {"\x1b[<0;5;5M\x1b[<32;6;5M\x1b[<0;5;5m", ""},  // a drag there and back
        {"\x1b[<2;5;5M\x1b[<2;5;5m", ""},               // the right button
        {"\x1b[<1;5;5M\x1b[<1;5;5m", ""},               // the middle button
        {"\x1b[<16;5;5M\x1b[<16;5;5m", ""},             // with Ctrl
        {"\x1b[<4;5;5M\x1b[<4;5;5m", ""},               // with Shift
        {"\x1b[<80;5;5M", ""},                          // the wheel with Ctrl
        {"\x1b[<66;5;5M\x1b[<67;5;5M", ""},             // the wheel tilted sideways
        {"\x1b[<128;5;5M\x1b[<128;5;5m", ""},           // button 8
        {"\x1b[<0;0;5M\x1b[<0;0;5m", ""},               // no cell
        // X10 reports: 32 plus the button, the column and the row; a release says 3.
        {"\x1b[M +%\x1b[M#+%", "Click(11,5)"},
        {"\x1b[M`!!", "WheelUp(1,1)"},
        {"\x1b[Ma!!", "WheelDown(1,1)"},
        {"\x1b[M +%\x1b[M#,%", ""},
        {"\x1b[M\"+%\x1b[M#+%", ""},
        {"\x1b[M   \x1b[M#  ", ""},
        // Broken SGR reports are dropped whole, never typed.
        {"\x1b[<0;5M", ""},
        {"\x1b[<0;5;5;5M", ""},
        {"\x1b[<;5;5M", ""},
        {"\x1b[<0;5;5X", ""},
        {"\x1b[<0;5;5<M", ""},
        {"\x1b[<0;1234567;5M", ""},
        {"\x1b[<0;5;5Mx", "120"},
        {"\x1b[<0;5\x1b[A", "0 72"},
        {"\x1b[<0;5\r", "13"},
        // Cut short: whatever came is dropped when the Esc delay ends.
        {"\x1b[<", ""},
        {"\x1b[<0;12;", ""},
        {"\x1b[M", ""},
        {"\x1b[M +", ""},
    };
    // An Esc or Enter inside a broken report ends it and still counts as a key: "\x1b[<0;5\x1b[A"
    // loses the report but gives Up.
    for (const auto& report : cases) {
        KeyDecoder decoder(KeySequences({}), true);
        EXPECT_EQ(DecodeEvents(decoder, report.input, true), report.events) << report.input;
        // A press that waits for its release is no partial input, so it must not keep the Esc
        // delay running.
        EXPECT_FALSE(decoder.HasPartial()) << report.input;
    }
}

TEST(MouseDecoding, AReportSplitAcrossReadsWaitsForItsRest) {
    const struct {
        std::vector<std::string_view> reads;
        std::string_view events;
    } cases[] = {
        {{"\x1b", "[<0;12;5M\x1b[<0;12;5m"}, "Click(12,5)"},
        {{"\x1b[<0;1", "2;5M\x1b[<0;1", "2;5", "m"}, "Click(12,5)"},
        {{"\x1b[<64;3;4", "M"}, "WheelUp(3,4)"},
        {{"\x1b[", "M", "a", "!", "!"}, "WheelDown(1,1)"},
        {{"\x1b[M +%\x1b[M", "#", "+%"}, "Click(11,5)"},
    };
    for (const auto& report : cases) {
        KeyDecoder decoder(KeySequences({}), true);
        std::string events;
        // Every read but the last has to leave a report unfinished. In the second case the middle
        // read completes the press and also begins the release, so HasPartial is still true after
        // it.
        for (std::size_t read = 0; read + 1 < report.reads.size(); ++read) {
            events += DecodeEvents(decoder, report.reads[read], false);
            EXPECT_TRUE(decoder.HasPartial()) << report.reads[read];
        }
        // The delay has not expired here either: the last byte of a report is enough to bring the
        // event out.
        events += DecodeEvents(decoder, report.reads.back(), false);
        EXPECT_EQ(events, report.events) << report.reads.front();
        EXPECT_FALSE(decoder.HasPartial()) << report.reads.front();
    }
}

TEST(MouseDecoding, AReaderOfKeysOnlyNeverSeesTheMouse) {
    // Decoding into a queue of key bytes drops the click and the wheel steps whole, and the keys
    // on either side of them stay in order.
    EXPECT_EQ(DecodeAll("a\x1b[<0;1;1M\x1b[<0;1;1m\x1b[<64;1;1M\x1b[M`!!b"), (Bytes{97, 98}));
}

TEST(MouseDecoding, ClearForgetsAPress) {
    KeyDecoder decoder(KeySequences({}), true);
    DecodeEvents(decoder, "\x1b[<0;12;5M", false);
    // The release that follows is on the same cell and would otherwise make Click(12,5).
    decoder.Clear();
    EXPECT_EQ(DecodeEvents(decoder, "\x1b[<0;12;5m", false), "");
}

TEST(AltScanCodes, FollowTheUsKeyboard) {
    const std::string_view letters = "QWERTYUIOPASDFGHJKLZXCVBNM";
    // Element i belongs to letter i, so both lists must stay in step. The codes run on along each
    // row of the keyboard and jump between rows: Q to P are 16 to 25, A to L 30 to 38, Z to M 44
    // to 50.
    const int codes[] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 31, 32,
                         33, 34, 35, 36, 37, 38, 44, 45, 46, 47, 48, 49, 50};
    for (std::size_t i = 0; i < letters.size(); ++i) {
        EXPECT_EQ(AltScanCode(letters[i]), codes[i]) << letters[i];
        // The same letter in lower case, since Alt gives one code with or without Shift.
        EXPECT_EQ(AltScanCode(static_cast<char>(letters[i] - 'A' + 'a')), codes[i]) << letters[i];
    }
    EXPECT_EQ(AltScanCode('1'), 120);
    // 0 stands after 9 on the keyboard, so its code is the last of the digits and not the first.
    EXPECT_EQ(AltScanCode('0'), 129);
    // A character without a code gives no value, not 0.
    EXPECT_EQ(AltScanCode('-'), std::nullopt);
}

}  // namespace
}  // namespace vellumark
