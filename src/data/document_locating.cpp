#include "data/document_locating.h"

#include <algorithm>

namespace vellumark {
namespace {

// What a walk learns from one record.
struct Step {
    std::int32_t record;
    std::int16_t code;
};

// Seeks to record i and reads it. A record that cannot be read (the file ended below
// it) holds no code that a walk stops at.
Step ReadRecordAt(Document& document, std::int32_t i) {
    document.Seek(i);
    return {i, document.ReadNext() ? document.LineCode() : std::int16_t{0}};
}

// Record 1 holds the page count in its code and never ends a page.
bool EndsPage(const Step& step) {
    return step.record >= 2 && IsPageEnd(step.code);
}
bool EndsSection(const Step& step) {
    return step.record >= 2 && IsSectionEnd(step.code);
}

// A boundary of the backward page walks: a page-end record, or record 1. The last
// record also counts, so that a file ending inside a page ends that page there.
bool IsBoundary(const Document& document, const Step& step) {
    return step.record <= 1 || EndsPage(step) || step.record == document.RecordCount() - 1;
}

// The first record a backward walk from `from` may start below: the walk reads from
// from - 1 down, never past the end and never below record 1.
std::int32_t WalkStart(const Document& document, std::int32_t from) {
    return std::max(2, std::min(from, document.RecordCount()));
}

// Walks back from `from` - 1 until the given number of boundaries has been read, or to
// record 1. Returns the record it stopped on; the position is the record after it.
Step WalkBackOverBoundaries(Document& document, std::int32_t from, int boundaries) {
    int count = 0;
    for (std::int32_t i = WalkStart(document, from) - 1;; --i) {
        const Step step = ReadRecordAt(document, i);
        if (IsBoundary(document, step)) ++count;
        if (count == boundaries || i <= 1) {
            document.Seek(i + 1);
            return step;
        }
    }
}

}  // namespace

std::int32_t FindPageStart(Document& document, std::int32_t r) {
    for (std::int32_t i = WalkStart(document, r) - 1;; --i) {
        const Step step = ReadRecordAt(document, i);
        if (EndsPage(step) || i <= 1) {
            document.Seek(i + 1);
            return i + 1;
        }
    }
}

std::int32_t FindPreviousPageStart(Document& document, std::int32_t p) {
    return WalkBackOverBoundaries(document, p, 3).record + 1;
}

std::int32_t FindLastPageStart(Document& document) {
    return WalkBackOverBoundaries(document, document.RecordCount(), 2).record + 1;
}

std::optional<PageStart> FindNextSectionStart(Document& document, std::int32_t p,
                                              std::int16_t page) {
    document.Seek(std::max(2, p - 1));
    while (document.ReadNext()) {
        const Step step{document.Position() - 1, document.LineCode()};
        if (EndsPage(step)) page = static_cast<std::int16_t>(page + 1);
        if (EndsSection(step)) break;
    }
    if (document.AtEnd()) return std::nullopt;
    return PageStart{document.Position(), page};
}

PageStart FindSectionStartBefore(Document& document, std::int32_t p, std::int16_t page) {
    for (;;) {
        page = static_cast<std::int16_t>(page - 1);
        // Page `page` starts right after the boundary that ended the walk.
        const Step boundary = WalkBackOverBoundaries(document, p, 3);
        const std::int32_t q = boundary.record + 1;
        if (boundary.record <= 1 || EndsSection(boundary)) return {q, page};
        document.Seek(q);
        while (document.ReadNext() && !IsPageEnd(document.LineCode())) {
        }
        p = document.Position();
    }
}

std::int32_t FindCurrentSectionStart(Document& document, std::int32_t p) {
    for (std::int32_t i = WalkStart(document, p - 1) - 1;; --i) {
        const Step step = ReadRecordAt(document, i);
        if (EndsSection(step) || i <= 1) {
            document.Seek(i + 1);
            return i + 1;
        }
    }
}

}  // namespace vellumark
