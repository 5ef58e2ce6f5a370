#pragma once

#include <string>
#include <string_view>

namespace vellumark {

// The upper-case form of a text: a to z become A to Z, every other byte stays.
std::string UpperCaseAToZ(std::string_view text);

// Looks for one search text in the texts of records, letters a to z matched without
// regard to case. Built once per search; looking allocates nothing.
class TextMatcher {
  public:
    // `searchMatch` is the search text in its upper-case form.
    explicit TextMatcher(std::string_view searchMatch) : match_(searchMatch) {}

    // Whether the upper-case form of `text`, the text of one record (at most 76
    // characters), contains the search text.
    bool FoundIn(std::string_view text) const;

  private:
    std::string match_;
};

}  // namespace vellumark
