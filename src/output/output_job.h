#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "data/document.h"
#include "output/text_form.h"
#include "state/reader.h"

namespace vellumark {

// How a print or save job ended.
enum class JobEnd { Completed, Cancelled, Failed };

// The page and the document position where the viewer stood: kept in the print/save
// return point while the job reads the document, and put back afterwards.
void RememberReturnPoint(Reader& reader);
void GoBackToReturnPoint(Reader& reader);

// Record 1, the document title: its text, a line end and an empty line.
bool WriteTitle(Document& document, LineOutput& output);

// The first record of a section (record `first`, at least 2): its text unchanged and an
// empty line. `goesOn` tells whether records follow it in the section: false when it
// ends the section itself or is the last record of the file.
bool WriteSectionStart(Document& document, LineOutput& output, std::int32_t first, bool& goesOn);

// The first record of the section a job writes: the document position, at least 2.
inline std::int32_t SectionFirstRecord(const Document& document) {
    return std::max<std::int32_t>(2, document.Position());
}

// Reads the body records from the position on, to the end of the file or, when
// `throughSectionEnd`, through the first section-end record, and hands each text and
// LineCode to `writeRecord`. A record that cannot be read fails the job; a record that
// `writeRecord` does not complete ends it with what writeRecord returned.
template <class WriteRecord>
JobEnd ForEachBodyRecord(Document& document, bool throughSectionEnd, WriteRecord writeRecord) {
    while (!document.AtEnd()) {
        if (!document.ReadNext()) return JobEnd::Failed;
        const std::int16_t code = document.LineCode();
        const JobEnd end = writeRecord(document.Text(), code);
        if (end != JobEnd::Completed) return end;
        if (throughSectionEnd && IsSectionEnd(code)) break;
    }
    return JobEnd::Completed;
}

}  // namespace vellumark
