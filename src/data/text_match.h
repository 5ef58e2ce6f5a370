#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vellumark {

namespace window_scan {
struct PreparedMatch;
}

// The upper-case form of a text: a to z become A to Z, every other byte stays.
std::string UpperCaseAToZ(std::string_view text);

// The instructions a window of records is searched with. Portable looks at one record
// at a time; the others look at 16 or 32 bytes of the window at once.
enum class ScanInstructions { Portable, Sse2, Avx2 };

// Whether this build has the instructions and this processor runs them.
bool ProcessorRuns(ScanInstructions instructions);
// The fastest instructions that ProcessorRuns.
ScanInstructions BestScanInstructions();

// Looks for one search text in the texts of records, letters a to z matched without
// regard to case. Built once per search; looking allocates nothing.
class TextMatcher {
  public:
    // `searchMatch` is the search text in its upper-case form. Instructions that the
    // processor does not run are replaced by Portable.
    explicit TextMatcher(std::string_view searchMatch,
                         ScanInstructions instructions = BestScanInstructions());
    TextMatcher(const TextMatcher&) = delete;
    TextMatcher& operator=(const TextMatcher&) = delete;
    ~TextMatcher();

    // Whether the upper-case form of `text`, the text of one record (at most 76
    // characters), contains the search text.
    bool FoundIn(std::string_view text) const;

    // The first of `count` whole records (79 bytes each, back to back from `records`)
    // whose text FoundIn would accept; `count` when there is none.
    std::int32_t FirstRecordFoundIn(const unsigned char* records, std::int32_t count) const;

    ScanInstructions Instructions() const { return instructions_; }

  private:
    std::int32_t FirstRecordFoundOneByOne(const unsigned char* records, std::int32_t count) const;

    std::string match_;
    std::unique_ptr<const window_scan::PreparedMatch> prepared_;
    ScanInstructions instructions_;
};

}  // namespace vellumark
