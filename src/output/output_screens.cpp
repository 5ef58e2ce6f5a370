#include "output/output_screens.h"

#include "screens/screen_writes.h"

namespace vellumark {

void WriteStatusLine(Console& console, const Settings& settings, std::string_view text) {
    console.WriteAt(1, 24, PadTo(text, 80), settings.HotKeyColour,
                    settings.BarLinesColours.background);
}

void ShowJobUnderWay(Console& console, const Settings& settings, std::string_view text) {
    // Adding 128 to the colour makes the text blink: colour 14 is sent as 142.
    console.WriteAt(1, 24, PadTo(text, 80), settings.HotKeyColour + 128,
                    settings.BarLinesColours.background);
    console.Present();
}

void WriteStore3StatusLine(Console& console, const Settings& settings, std::string_view text) {
    console.StoreWriteAt(StoreId::Store3, 1, 24, PadTo(text, 80), settings.HotKeyColour,
                         settings.BarLinesColours.background);
}

void ShowFailureBox(Reader& reader, const FailureBox& box) {
    Console& console = reader.console;
    const Settings& settings = reader.settings;
    console.BeepInvalid();
    reader.CancelFlag = 1;
    WriteStore3StatusLine(console, settings, "  Return to text");
    console.RestoreScreen(StoreId::Store3);
    const ColourPair bar = settings.BarLinesColours;
    console.DrawBox(box.column, 12, box.width, 3, bar.foreground, bar.background);
    WriteInBarColours(console, settings, box.column + 3, 13, box.message);
    // The highlight is placed by searching the message, which must hold "ANY KEY". In "Print
    // failed! <ANY KEY> to continue" the offset is 15, so a box at column 20 has it at column 38.
    const int anyKey = static_cast<int>(box.message.find("ANY KEY"));
    WriteHotKey(console, settings, box.column + 3 + anyKey, 13, "ANY KEY");
    WaitForKeyThenSelect(console);
}

void WaitForKeyThenSelect(Console& console) {
    console.WaitForKey();
    console.BeepSelect();
}

}  // namespace vellumark
