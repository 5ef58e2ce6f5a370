/*
 * Checks the upper-casing of a to z, the matching of a single text, and the scan that returns the
 * first record of a run whose text holds the match. The record tests lay out raw records in one
 * string, overwrite bytes in place and hand the bytes to a matcher once for each instruction set
 * the processor runs, so that the sets must agree. A scan that finds nothing returns the number of
 * records it was given.
 */
#include "data/text_match.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "data/document.h"

namespace vellumark {
namespace {

// Every byte value at every place of a text long enough for the word-at-a-time path.
TEST(UpperCaseAToZ, ChangesOnlyTheLettersAToZ) {
    for (int value = 0; value < 256; ++value) {
        // 19 is no multiple of 4 or 8, so words of either size leave a tail of three characters,
        // and the changed byte visits the full words as well as the tail.
        for (std::size_t at = 0; at < 19; ++at) {
            std::string text(19, 'q');
            text[at] = static_cast<char>(value);
            const std::string upper = UpperCaseAToZ(text);
            const char expected = value >= 'a' && value <= 'z' ? static_cast<char>(value - 32)
                                                               : static_cast<char>(value);
            ASSERT_EQ(upper[at], expected) << value << " at " << at;
            // The q's before the tested byte must still become Q, whatever its value: handling one
            // byte must not spill into its neighbours.
            ASSERT_EQ(upper.substr(0, at), std::string(at, 'Q'));
        }
    }
    EXPECT_EQ(UpperCaseAToZ("ab\x82\x90z"), "AB\x82\x90Z");
}

// Only the text is folded while matching, so `match` has to be given in upper case already; a
// lower-case letter in it would never be met.
struct MatchCase {
    std::string text;
    std::string match;  // upper-case
    bool found;
};

TEST(TextMatcher, MatchesLettersWithoutRegardToCase) {
    const std::string full76 = std::string(70, '.') + "needle";
    // With 70 dots the needle fills columns 71 to 76 and is found. With 71 dots it would need
    // columns 72 to 77, so the cut at 76 takes its last letter and the match fails.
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

// Every set of scan instructions this build and processor have.
std::vector<ScanInstructions> RunnableInstructions() {
    std::vector<ScanInstructions> runnable;
    for (auto instructions :
         {ScanInstructions::Portable, ScanInstructions::Sse2, ScanInstructions::Avx2}) {
        // A set the processor lacks is left out, not failed, so the tests below pass on lesser
        // machines while covering fewer variants.
        if (ProcessorRuns(instructions)) runnable.push_back(instructions);
    }
    return runnable;
}

// `count` records of 76 blanks with LineCode 20.
std::string BlankRecords(int count) {
    std::string bytes;
    // Each record comes out as the length byte 76 (the letter L), 76 blanks, then 20 as the bytes
    // 0x14 0x00. One case below matches exactly these bytes and depends on this layout.
    for (int i = 0; i < count; ++i) bytes += EncodeRecord(std::string(MaxLineLength, ' '), 20);
    return bytes;
}

// Puts `text` into the bytes of record `record` from byte `offset` of the record (1 is
// the first text column, 77 and 78 the LineCode), leaving its length byte alone.
void Put(std::string& records, int record, int offset, const std::string& text) {
    // A record takes 79 bytes, so record 1, offset 5 is byte 84. Just as many bytes are replaced
    // as are written, which keeps later records in place; this holds only while the text ends
    // inside the string, since past the end the string would grow.
    records.replace(static_cast<std::size_t>(record * RecordSize + offset), text.size(), text);
}
void SetLength(std::string& records, int record, int length) {
    // Lengths above 127 may turn negative as a char but keep their bit pattern, and the matcher is
    // given the bytes as unsigned, so 200 arrives as 200.
    records[static_cast<std::size_t>(record * RecordSize)] = static_cast<char>(length);
}

// One run of blank records, the change made to it and the answer wanted. `edit` may only overwrite
// bytes, because `records` is also the count passed to the scan.
struct WindowCase {
    const char* what;
    int records;
    std::function<void(std::string&)> edit;
    std::string match;  // upper-case
    int firstFound;     // -1: none
};

TEST(TextMatcher, FindsTheFirstRecordOfAWindowWhoseTextHoldsTheMatch) {
    const int window = Document::WindowRecords;
    // The rows probe the edges of a text. With length 10, "needle" at column 5 ends at column 10
    // and counts; with length 9 its last letter lies outside. Bytes that belong to a length or a
    // LineCode must not match, even where they would complete the searched string.
    const WindowCase cases[] = {
        {"first text column", 3, [](std::string& r) { Put(r, 1, 1, "needle"); }, "NEEDLE", 1},
        {"last text columns", 3, [](std::string& r) { Put(r, 2, 71, "neEdle"); }, "NEEDLE", 2},
        {"up to the length", 2, [](std::string& r) { SetLength(r, 1, 10), Put(r, 1, 5, "needle"); },
         "NEEDLE", 1},
        {"one past the length", 2,
         [](std::string& r) { SetLength(r, 1, 9), Put(r, 1, 5, "needle"); }, "NEEDLE", -1},
        {"length above 76 is 76", 2,
         [](std::string& r) { SetLength(r, 0, 200), Put(r, 0, 71, "needle"); }, "NEEDLE", 0},
        {"empty text", 2, [](std::string& r) { SetLength(r, 0, 0), Put(r, 0, 1, "needle"); },
         "NEEDLE", -1},
        {"over a record boundary", 3,
         [](std::string& r) { Put(r, 0, 74, "nee"), Put(r, 1, 1, "dle"); }, "NEEDLE", -1},
        // The end of one text, the LineCode and length byte, the start of the next text.
        {"through the bytes between texts", 2,
         [](std::string& r) { Put(r, 0, 76, "a"), Put(r, 1, 1, "b"); },
         std::string("A\x14\x00LB", 5), -1},
        {"in the LineCode", 2, [](std::string& r) { Put(r, 1, 77, "QZ"); }, "QZ", -1},
        {"from the length byte", 2, [](std::string& r) { Put(r, 1, 0, "Aqz"); }, "AQZ", -1},
        {"only the later of two", 4, [](std::string& r) { Put(r, 0, 77, "q"), Put(r, 3, 9, "q"); },
         "Q", 3},
        {"the earlier of two", 4, [](std::string& r) { Put(r, 3, 1, "ab"), Put(r, 1, 75, "ab"); },
         "AB", 1},
        {"a single letter, any case", 2, [](std::string& r) { Put(r, 1, 40, "z"); }, "Z", 1},
        {"longest text, a full record", 2,
         [](std::string& r) { Put(r, 1, 1, std::string(75, 'x') + "y"); },
         std::string(75, 'X') + "Y", 1},
        {"longer than a record", 2, [](std::string& r) { Put(r, 1, 1, std::string(76, 'x')); },
         std::string(77, 'X'), -1},
        {"a lower-case match is never upper-case text", 1,
         [](std::string& r) { Put(r, 0, 1, "ab"); }, "aB", -1},
        {"last record of a window", window,
         [window](std::string& r) { Put(r, window - 1, 71, "needle"); }, "NEEDLE", window - 1},
        {"first record of a longer run", window + 1,
         [window](std::string& r) { Put(r, window, 1, "needle"); }, "NEEDLE", window},
        {"nowhere in a window", window, [](std::string&) {}, "NEEDLE", -1},
        {"no records", 0, [](std::string&) {}, "A", -1},
    };
    for (const WindowCase& c : cases) {
        std::string records = BlankRecords(c.records);
        c.edit(records);
        // Taken after the edit, since the pointer is good only as long as the string keeps its
        // buffer.
        const auto* bytes = reinterpret_cast<const unsigned char*>(records.data());
        // The table's -1 becomes the record count, the scan's answer for no match: a run of 2
        // records without the needle gives 2, and an empty run gives 0.
        const std::int32_t expected = c.firstFound < 0 ? c.records : c.firstFound;
        for (const ScanInstructions instructions : RunnableInstructions()) {
            SCOPED_TRACE(std::string(c.what) + ", instructions " +
                         std::to_string(static_cast<int>(instructions)));
            EXPECT_EQ(TextMatcher(c.match, instructions).FirstRecordFoundIn(bytes, c.records),
                      expected);
        }
    }
}

// The letters a to z are the only ones with two cases: no byte from 128 to 255 matches
// another, nor the letter or sign its lower seven bits would make.
TEST(TextMatcher, NeverFoldsBytesFrom128To255) {
    for (int value = 128; value < 256; ++value) {
        const char byte = static_cast<char>(value);
        const std::string full = EncodeRecord(std::string(MaxLineLength, byte), 20);
        // Records 0 and 1 are filled with the byte, and record 2 holds it once between x and y.
        // The answers 0, 2 and 3 thus tell a match on the byte alone, a match on the triple and no
        // match apart.
        std::string records = full + full + BlankRecords(1);
        Put(records, 2, 30, std::string("x") + byte + "y");
        const auto* bytes = reinterpret_cast<const unsigned char*>(records.data());
        for (const ScanInstructions instructions : RunnableInstructions()) {
            SCOPED_TRACE(std::to_string(value) + ", instructions " +
                         std::to_string(static_cast<int>(instructions)));
            const auto first = [&](const std::string& match, int count) {
                return TextMatcher(match, instructions).FirstRecordFoundIn(bytes, count);
            };
            EXPECT_EQ(first(std::string(1, byte), 3), 0);
            EXPECT_EQ(first(std::string("X") + byte + "Y", 3), 2);
            // 0x20 is the bit in which a and A differ; flipping it here must give a byte that does
            // not match, so 0xE1 is not found as 0xC1.
            EXPECT_EQ(first(std::string("X") + static_cast<char>(value ^ 0x20) + "Y", 3), 3);
            const std::string low(1, static_cast<char>(value & 0x7F));
            // Only the two full records are searched, because the third holds blanks, x and y,
            // which the lower seven bits can produce: 0xF8 becomes x, upper-cased to X. The answer
            // 2 means none.
            EXPECT_EQ(first(UpperCaseAToZ(low), 2), 2);
        }
    }
}

// Random windows over a few bytes that look alike to careless folding (letters in both
// cases, their counterparts from 128 on, blanks), with random lengths and codes: the
// window scans agree with matching one record at a time.
TEST(TextMatcher, WindowScansAgreeWithOneRecordAtATime) {
    const std::string alphabet = "aAbB\xE1\xC1\xE2 ";
    std::mt19937 random(20261222);
    for (int round = 0; round < 400; ++round) {
        const int count = 1 + static_cast<int>(random() % 60);
        std::string records(static_cast<std::size_t>(count) * RecordSize, ' ');
        // This also fills the LineCode bytes with letters, so a scan that strays beyond a text is
        // likely to hit a false match.
        for (char& c : records) c = alphabet[random() % alphabet.size()];
        // Lengths run from 0 to 79, which takes in empty texts and the values 77 to 79 that must
        // count as 76.
        for (int r = 0; r < count; ++r) SetLength(records, r, static_cast<int>(random() % 80));
        std::string match;
        for (std::size_t size = 1 + random() % 4; match.size() < size;) {
            match += alphabet[random() % alphabet.size()];
        }
        // Random letters come in both cases, and the matcher needs its match in upper case.
        match = UpperCaseAToZ(match);
        const auto* bytes = reinterpret_cast<const unsigned char*>(records.data());
        const std::int32_t expected =
            TextMatcher(match, ScanInstructions::Portable).FirstRecordFoundIn(bytes, count);
        for (const ScanInstructions instructions : RunnableInstructions()) {
            ASSERT_EQ(TextMatcher(match, instructions).FirstRecordFoundIn(bytes, count), expected)
                << "round " << round << ", instructions " << static_cast<int>(instructions);
        }
    }
}

TEST(TextMatcher, ChoosesTheFastestInstructionsTheProcessorRuns) {
    EXPECT_TRUE(ProcessorRuns(BestScanInstructions()));
    EXPECT_EQ(TextMatcher("A").Instructions(), BestScanInstructions());
#if defined(__x86_64__)
    // Every x86-64 processor has SSE2, so falling back to the portable scan there would be wrong.
    EXPECT_NE(BestScanInstructions(), ScanInstructions::Portable);
#endif
}

}  // namespace
}  // namespace vellumark
