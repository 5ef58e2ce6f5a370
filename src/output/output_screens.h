#pragma once

#include <string_view>

#include "console/console.h"
#include "data/settings.h"
#include "state/reader.h"

namespace vellumark {

// Line 24 of the screen: `text` filled with blanks to 80 characters in HotKeyColour on
// the BarLinesColours background.
void WriteStatusLine(Console& console, const Settings& settings, std::string_view text);
// The blinking line 24 of a job under way ("  Printing...", "  Saving..."), sent to the
// terminal at once: the job may wait on the printer or the disk before the next key.
void ShowJobUnderWay(Console& console, const Settings& settings, std::string_view text);
// The same line in Store3, the background of every step of a print or save.
void WriteStore3StatusLine(Console& console, const Settings& settings, std::string_view text);

// A box of three rows at row 12 reporting that a job failed: `message` three columns in
// from the box's left edge, its "ANY KEY" in HotKeyColour. Sounds BeepInvalid, sets
// CancelFlag, shows Store3 with "  Return to text" on line 24 under the box, and waits
// for a key (keys typed ahead are thrown away).
struct FailureBox {
    int column;
    int width;
    std::string_view message;
};
void ShowFailureBox(Reader& reader, const FailureBox& box);

// Waits for one key, throwing away the keys typed ahead, then sounds BeepSelect.
void WaitForKeyThenSelect(Console& console);

}  // namespace vellumark
