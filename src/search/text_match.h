#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vellumark {

// The upper-case form of a text: a to z become A to Z, every other byte stays.
std::string UpperCaseAToZ(std::string_view text);

// Looks for one search text in the texts of records read in blocks, letters a to z
// matched without regard to case. Built once per search; looking allocates nothing
// once the first block has been seen.
class TextMatcher {
public:
    // `searchMatch` is the search text in its upper-case form.
    explicit TextMatcher(std::string_view searchMatch) : match_(searchMatch) {}

    // The index of the first of the 79-byte records in `records` whose text, in its
    // upper-case form, contains the search text; the number of records when none does.
    std::size_t FirstRecordFound(std::span<const unsigned char> records);

private:
    std::string match_;
    std::vector<char> upper_;  // the block upper-cased whole
};

}  // namespace vellumark
