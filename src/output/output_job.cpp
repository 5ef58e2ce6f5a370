/*
 * Holds the steps that print and save jobs share: the viewer's place is kept and put back, and the
 * title and a section's first record are written. Both writers seek first, so they move the
 * document position.
 */
#include "output/output_job.h"

#include "output/line_rules.h"

namespace vellumark {

void RememberReturnPoint(Reader& reader) {
    reader.viewer.returnPoint = {reader.viewer.CurrentPage, reader.document.Position()};
}

void GoBackToReturnPoint(Reader& reader) {
    reader.document.Seek(reader.viewer.returnPoint.position);
    reader.viewer.CurrentPage = reader.viewer.returnPoint.page;
}

bool WriteTitle(Document& document, LineOutput& output) {
    document.Seek(1);
    return document.ReadNext() && WriteWithEmptyLine(output, document.Text());
}

bool WriteSectionStart(Document& document, LineOutput& output, std::int32_t first, bool& goesOn) {
    document.Seek(first);
    if (!document.ReadNext() || !WriteWithEmptyLine(output, document.Text())) return false;
    // AtEnd is asked after the read, so it tells whether anything follows this record.
    goesOn = !IsSectionEnd(document.LineCode()) && !document.AtEnd();
    return true;
}

}  // namespace vellumark
