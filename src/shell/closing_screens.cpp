/*
 * Shows the screens around leaving the program and the one that describes it. QuitConfirmation
 * either returns to its caller or goes on into ExitScreen, which ends the program by throwing
 * ProgramEnd. None of them saves or restores the screen beneath, so a caller that carries on must
 * repaint it.
 */
#include "shell/closing_screens.h"

#include <string>

#include "screens/program_end.h"
#include "screens/screen_writes.h"
#include "shell/system_texts.h"

namespace vellumark {
namespace {

void DrawDialogBox(Console& console, const Settings& settings, int x, int y, int width,
                   int height) {
    console.DrawBox(x, y, width, height, settings.BarLinesColours.foreground,
                    settings.BarLinesColours.background);
}

}  // namespace

void QuitConfirmation(Console& console, const Settings& settings, const Clock& clock) {
    DrawDialogBox(console, settings, 21, 12, 40, 3);
    WriteInBarColours(console, settings, 24, 13, "Are you sure you want to quit?");
    WriteHotKey(console, settings, 55, 13, "Y/N");
    WriteHotKey(console, settings, 1, 24, PadTo("  Exit to DOS or continue", 80));
    // The cursor waits just after "Y/N", which fills columns 55 to 57.
    console.MoveCursor(58, 13);
    console.ShowCursor();
    for (;;) {
        const std::string key = console.ReadKeyName();
        // ExitScreen throws, so control never comes back to the test for N; other keys beep and
        // the question stays.
        if (key == "Y") ExitScreen(console, settings, clock);
        if (key == "N") {
            console.BeepSelect();
            console.HideCursor();
            return;
        }
        console.BeepInvalid();
    }
}

void ExitScreen(Console& console, const Settings& settings, const Clock& clock) {
    console.BeepSelect();
    console.ShowCursor();
    console.SetTextColour(7);
    console.SetTextBackground(0);
    console.ClearScreen();
    const std::string notice = NoticeLine(clock.CurrentYear());

    DrawDialogBox(console, settings, 14, 20, 54, 5);
    // Centres the name in the box: one of 10 characters starts at column 36.
    WriteInBarColours(console, settings, 41 - static_cast<int>(SystemName.size()) / 2, 21,
                      SystemName);
    WriteInBarColours(console, settings, 17, 22, notice);
    WriteInBarColours(console, settings, 18, 23, "Press <F10> on opening screen for information");
    WriteHotKey(console, settings, 25, 23, "F10");

    console.MoveCursor(1, 1);
    console.Pause(1000);
    console.ShowCursor();
    console.MoveCursor(1, 1);
    // Status 0 with an empty message; the exception unwinds through QuitConfirmation to whoever
    // ends the program.
    throw ProgramEnd{0, {}};
}

void AboutBox(Console& console, const Settings& settings, const Clock& clock) {
    DrawDialogBox(console, settings, 1, 2, 80, 23);
    console.SetTextColour(settings.BarLinesColours.foreground);
    // The box spans rows 2 to 24 and the notice takes row 23, so AboutLines has room for 20 lines,
    // rows 3 to 22.
    int row = 3;
    for (std::string_view line : AboutLines) {
        console.MoveCursor(4, row++);
        console.WriteAtCursor(line);
    }
    console.MoveCursor(4, 23);
    console.WriteAtCursor(NoticeLine(clock.CurrentYear()) + ".");
    console.WaitForKey();
}

}  // namespace vellumark
