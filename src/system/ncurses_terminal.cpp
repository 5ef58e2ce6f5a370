#include "system/ncurses_terminal.h"

#define NCURSES_NOMACROS 1
#include <curses.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <variant>

#include "system/cell_look.h"
#include "system/descriptor_writes.h"
#include "system/key_decoder.h"
#include "system/terminal_guard.h"
#include "system/terminal_input.h"
#include "text/ascii_glyphs.h"
#include "text/code_page_437.h"

namespace vellumark {
namespace {

constexpr const char* EnlargeLine = "Please enlarge the terminal to 80 x 25";

// The terminfo string capability `name`, empty when the terminal has none.
std::string TerminfoString(std::string_view name) {
    const std::string capability(name);
    const char* value = tigetstr(capability.c_str());
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
    return value;
}

// A terminfo string without its padding delays ("$<5>"), to be written as it stands.
std::string WithoutPadding(std::string text) {
    for (std::size_t start; (start = text.find("$<")) != std::string::npos;) {
        const std::size_t end = text.find('>', start);
        if (end == std::string::npos) break;
        text.erase(start, end - start + 1);
    }
    return text;
}

termios CurrentModes() {
    termios modes{};
    tcgetattr(STDIN_FILENO, &modes);
    return modes;
}

// "TERM=xterm": names the terminal in the messages of one that cannot be used.
std::string TermSetting() {
    const char* type = std::getenv("TERM");
    return std::string("TERM=") + (type != nullptr ? type : "");
}

bool LocaleIsUtf8() {
    return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

// NO_COLOR set and not empty: the screen is shown as on a terminal without colours.
bool ColoursRefused() {
    const char* noColor = std::getenv("NO_COLOR");
    return noColor != nullptr && noColor[0] != '\0';
}

// The byte the terminal's suspend character (Ctrl+Z) arrives as in raw mode, where the
// shell has job control; without it the character stays an ordinary key.
std::optional<char> SuspendKey(const termios& shellModes, bool jobControl) {
    const cc_t key = shellModes.c_cc[VSUSP];
    if (!jobControl || key == _POSIX_VDISABLE) return std::nullopt;
    return static_cast<char>(key);
}

// The curses screen, ended (full-screen mode left, modes restored) when it goes.
class CursesSession {
  public:
    CursesSession() {
        screen_ = newterm(nullptr, stdout, stdin);
        if (screen_ == nullptr) {
            throw TerminalUnavailable("cannot set up the terminal (" + TermSetting() + ")");
        }
        set_term(screen_);
    }
    ~CursesSession() { End(); }
    CursesSession(const CursesSession&) = delete;
    CursesSession& operator=(const CursesSession&) = delete;

    bool Ended() const { return screen_ == nullptr; }
    void End() {
        if (screen_ == nullptr) return;
        endwin();
        delscreen(screen_);
        screen_ = nullptr;
    }

  private:
    SCREEN* screen_ = nullptr;
};

// Mouse reporting through the terminal library (mousemask), which writes the terminal's
// own on and off strings. The reports must come in the SGR form, which has no limit on
// columns and rows: where terminfo's mouse string does not ask for it (tmux's entries do
// not), it is asked for beside it, straight to the terminal (the order of the two does
// not matter). TerminalInput, which reads the keyboard itself, decodes the reports, so
// the library's idea of their form never matters.
class MouseReporting {
  public:
    explicit MouseReporting(const CursesSession& session) : session_(session) {}
    MouseReporting(const MouseReporting&) = delete;
    MouseReporting& operator=(const MouseReporting&) = delete;
    ~MouseReporting() { Off(); }

    // Turns reporting on; false where the terminal reports no mouse.
    bool On() {
        if (on_) return true;
        constexpr mmask_t actions =
            BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON4_PRESSED | BUTTON5_PRESSED;
        if (session_.Ended() || mousemask(actions, nullptr) == 0) return false;
        on_ = true;
        addsSgr_ = TerminfoString("XM").find("1006") == std::string::npos;
        if (addsSgr_) WriteAllBytes(STDOUT_FILENO, SgrOn);
        return true;
    }
    // Turns reporting off; true when it was on. Once the session has ended, the library
    // has already turned its own part off (endwin does).
    bool Off() {
        if (!on_) return false;
        on_ = false;
        if (!session_.Ended()) mousemask(0, nullptr);
        if (addsSgr_) WriteAllBytes(STDOUT_FILENO, SgrOff);
        return true;
    }
    // What the crash handler writes to turn reporting off, empty while it is off.
    std::string OffSequence() const {
        if (!on_) return {};
        const std::string own = TerminfoString("XM");
        std::string off =
            own.empty() ? std::string(DefaultOff) : std::string(tiparm(own.c_str(), 0));
        if (addsSgr_) off += SgrOff;
        return off;
    }

  private:
    static constexpr const char* SgrOn = "\x1b[?1006h";
    static constexpr const char* SgrOff = "\x1b[?1006l";
    static constexpr const char* DefaultOff = "\x1b[?1000l";  // the library's default off string
    const CursesSession& session_;
    bool on_ = false;
    bool addsSgr_ = false;  // the SGR form is asked for beside the library's string
};

// How colour pairs are numbered: one per ANSI foreground and background, from 1, or
// from 0 when the terminal has exactly the 64 pairs that eight colours need (pair 0 is
// then grey on black, the terminal's assumed default).
struct PairLayout {
    int foregrounds = 0;  // 16 or 8; 0 without colour
    bool fromZero = false;

    short PairOf(const CellLook& look) const {
        if (foregrounds == 0) return 0;
        if (fromZero) return static_cast<short>((look.foreground ^ 7) + 8 * look.background);
        return static_cast<short>(1 + look.foreground + foregrounds * look.background);
    }
};

}  // namespace

struct NcursesTerminal::Screen {
    explicit Screen(const TerminalOptions& options);
    void Present(const ScreenImage& cells, const CursorState& cursor);
    void Finish(const ScreenImage& cells);
    void Resize();
    void Suspend(bool wholeJob);

    void SetUpModes();
    void SetUpColours();
    std::string ResetSequence() const;
    void Draw();
    void PutCell(int row, int column, std::uint8_t character, std::uint8_t attribute);
    void PlaceCursor();
    void ShowEnlargeLine();
    void Update();
    void GiveBackTerminal();
    void GiveBackCursorShape();

    termios savedModes = CurrentModes();  // before curses changes them
    TerminalGuard guard;                  // before curses, which leaves set handlers alone
    CursesSession session;
    MouseReporting mouse{session};  // after the session, so that it is turned off first
    bool utf8 = LocaleIsUtf8();
    ColourSupport support;
    PairLayout pairs;
    std::string cursorShape;  // an underline cursor, where the terminal sets shapes
    std::string cursorShapeReset;
    bool cursorShapeSent = false;   // the terminal's own shape is to come back at the end
    bool cursorShapeShown = false;  // the visible cursor has the underline shape
    bool tooSmall = false;

    ScreenImage shown{};  // what the terminal shows, valid when shownValid
    bool shownValid = false;
    ScreenImage latest{};
    CursorState latestCursor;
    bool presented = false;
    std::optional<TerminalInput> input;
};

NcursesTerminal::Screen::Screen(const TerminalOptions& options) {
    // A full screen needs a terminal that can put the cursor anywhere.
    if (TerminfoString("cup").empty()) {
        throw TerminalUnavailable("the terminal cannot move its cursor (" + TermSetting() + ")");
    }
    SetUpModes();
    SetUpColours();
    if (options.mouse) mouse.On();
    guard.ArmCrashRestore(ResetSequence(), STDOUT_FILENO, savedModes);
    input.emplace(STDIN_FILENO, KeyDecoder(KeySequences(TerminfoString), utf8), guard,
                  TerminalEvents{[this] { Resize(); }, [this](bool typed) { Suspend(typed); }},
                  SuspendKey(savedModes, guard.JobControl()));
    tooSmall = LINES < ScreenRows || COLS < ScreenColumns;
    if (tooSmall) ShowEnlargeLine();
}

void NcursesTerminal::Screen::SetUpModes() {
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);  // keypad transmit: cursor keys arrive as cursor keys
    typeahead(-1);         // keys are read by TerminalInput; never postpone drawing
    set_escdelay(50);
    scrollok(stdscr, FALSE);
    leaveok(stdscr, FALSE);
    curs_set(0);
    const std::string shape = TerminfoString("Ss");
    if (!shape.empty()) {
        cursorShape = WithoutPadding(tiparm(shape.c_str(), 3));  // blinking underline
        cursorShapeReset = WithoutPadding(TerminfoString("Se"));
    }
}

void NcursesTerminal::Screen::SetUpColours() {
    support.blink = !TerminfoString("blink").empty();
    if (ColoursRefused() || !has_colors() || start_color() == ERR) return;
    if (COLORS >= 16 && COLOR_PAIRS > 16 * 8) {
        support.colours = 16;
        pairs.foregrounds = 16;
    } else if (COLORS >= 8 && COLOR_PAIRS >= 8 * 8) {
        support.colours = 8;
        pairs.foregrounds = 8;
        pairs.fromZero = COLOR_PAIRS == 8 * 8;
    } else {
        return;
    }
    if (pairs.fromZero) assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    for (int background = 0; background < 8; ++background) {
        for (int foreground = 0; foreground < pairs.foregrounds; ++foreground) {
            CellLook look;
            look.foreground = foreground;
            look.background = background;
            const short pair = pairs.PairOf(look);
            if (pair != 0)
                init_pair(pair, static_cast<short>(foreground), static_cast<short>(background));
        }
    }
}

// Written by the crash handler: plain rendition, normal cursor, keypad local and the
// normal screen.
std::string NcursesTerminal::Screen::ResetSequence() const {
    std::string reset;
    for (const char* name : {"sgr0", "cnorm", "rmkx", "rmcup"}) reset += TerminfoString(name);
    return WithoutPadding(reset + mouse.OffSequence() + cursorShapeReset);
}

void NcursesTerminal::Screen::Present(const ScreenImage& cells, const CursorState& cursor) {
    if (session.Ended()) return;
    input->AnswerResize();
    latest = cells;
    latestCursor = cursor;
    presented = true;
    if (!tooSmall) Draw();
}

// Sends only the cells that changed since the last time, or all after a resize.
void NcursesTerminal::Screen::Draw() {
    for (int row = 1; row <= ScreenRows; ++row) {
        for (int column = 1; column <= ScreenColumns; ++column) {
            const int offset = CellOffset(column, row);
            if (shownValid && shown[offset] == latest[offset] &&
                shown[offset + 1] == latest[offset + 1]) {
                continue;
            }
            PutCell(row - 1, column - 1, latest[offset], latest[offset + 1]);
        }
    }
    shown = latest;
    shownValid = true;
    PlaceCursor();
    Update();
}

void NcursesTerminal::Screen::PutCell(int row, int column, std::uint8_t character,
                                      std::uint8_t attribute) {
    const CellLook look = LookOfAttribute(attribute, support);
    attr_t attributes = A_NORMAL;
    if (look.bold) attributes |= A_BOLD;
    if (look.underline) attributes |= A_UNDERLINE;
    if (look.reverse) attributes |= A_REVERSE;
    if (look.blink) attributes |= A_BLINK;
    const short pair = pairs.PairOf(look);
    if (utf8) {
        const wchar_t glyph[2] = {static_cast<wchar_t>(Cp437ToUnicode(character)), L'\0'};
        cchar_t cell;
        setcchar(&cell, glyph, attributes, pair, nullptr);
        mvwadd_wch(stdscr, row, column, &cell);  // the last cell answers ERR but is drawn
        return;
    }
    const char alternate = AlternateCharacterOf(character);
    const chtype glyph =
        alternate != '\0'
            ? NCURSES_ACS(alternate)
            : static_cast<chtype>(static_cast<unsigned char>(AsciiStandIn(character)));
    mvwaddch(stdscr, row, column, glyph | attributes | static_cast<chtype>(COLOR_PAIR(pair)));
}

void NcursesTerminal::Screen::PlaceCursor() {
    if (!latestCursor.visible) {
        curs_set(0);
        cursorShapeShown = false;
        return;
    }
    wmove(stdscr, latestCursor.row - 1, latestCursor.column - 1);
    curs_set(1);
}

void NcursesTerminal::Screen::ShowEnlargeLine() {
    werase(stdscr);
    mvwaddnstr(stdscr, 0, 0, EnlargeLine, COLS);
    curs_set(0);
    cursorShapeShown = false;
    Update();
}

// Curses has sent everything once doupdate returns, so the underline shape, which curses
// knows nothing of, is written straight after it and reaches the terminal in order. It
// is sent each time the cursor is shown, in case showing it brought a terminal's
// usual shape back.
void NcursesTerminal::Screen::Update() {
    wnoutrefresh(stdscr);
    doupdate();
    if (!tooSmall && latestCursor.visible && !cursorShapeShown && !cursorShape.empty()) {
        WriteAllBytes(STDOUT_FILENO, cursorShape);
        cursorShapeShown = cursorShapeSent = true;
    }
}

// Turns mouse reporting off, leaves full-screen mode with the terminal's modes restored,
// then gives the terminal its own cursor shape back.
void NcursesTerminal::Screen::GiveBackTerminal() {
    if (session.Ended()) return;
    mouse.Off();
    session.End();
    guard.DisarmCrashRestore();
    GiveBackCursorShape();
}

// After curses has left the full screen: the terminal's own cursor, written straight
// to it as the underline was. The underline goes out again once the cursor is next
// shown.
void NcursesTerminal::Screen::GiveBackCursorShape() {
    if (cursorShapeSent) WriteAllBytes(STDOUT_FILENO, cursorShapeReset);
    cursorShapeSent = cursorShapeShown = false;
}

void NcursesTerminal::Screen::Resize() {
    if (session.Ended()) return;
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        resizeterm(size.ws_row, size.ws_col);
    }
    tooSmall = LINES < ScreenRows || COLS < ScreenColumns;
    shownValid = false;
    werase(stdscr);
    clearok(curscr, TRUE);
    if (tooSmall) {
        ShowEnlargeLine();
    } else if (presented) {
        Draw();
    } else {
        Update();
    }
}

// Gives the terminal back as it was before the program started (the shell's modes, the
// normal screen, the terminal's own cursor), stops, and once continued draws the whole
// screen again, at the size the terminal has then.
void NcursesTerminal::Screen::Suspend(bool wholeJob) {
    if (session.Ended()) return;
    const bool mouseWasOn = mouse.Off();
    endwin();
    GiveBackCursorShape();
    guard.StopUntilContinued(wholeJob);
    // endwin put the keypad back to local mode; the next update restores the rest.
    keypad(stdscr, TRUE);
    if (mouseWasOn) mouse.On();
    Resize();
}

void NcursesTerminal::Screen::Finish(const ScreenImage& cells) {
    if (session.Ended()) return;
    GiveBackTerminal();
    WriteAllBytes(STDOUT_FILENO, ScreenAsText(cells, support, utf8));
}

NcursesTerminal::NcursesTerminal(TerminalOptions options) {
    if (!isatty(STDIN_FILENO)) throw TerminalUnavailable("standard input is not a terminal");
    if (!isatty(STDOUT_FILENO)) throw TerminalUnavailable("standard output is not a terminal");
    std::setlocale(LC_CTYPE, "");  // the character set only: numbers and order stay plain
    screen_ = std::make_unique<Screen>(options);
}

NcursesTerminal::~NcursesTerminal() {
    screen_->GiveBackTerminal();
}

void NcursesTerminal::Present(const ScreenImage& cells, const CursorState& cursor) {
    screen_->Present(cells, cursor);
}

std::uint8_t NcursesTerminal::ReadKeyByte() {
    return screen_->input->ReadKeyByte();
}
// While the terminal is too small the screen is not shown, so a mouse action lands
// on nothing.
InputEvent NcursesTerminal::ReadInput() {
    for (;;) {
        InputEvent event = screen_->input->ReadInput();
        if (!screen_->tooSmall || !std::holds_alternative<MouseEvent>(event)) return event;
    }
}
bool NcursesTerminal::KeyWaiting() {
    return screen_->input->KeyWaiting();
}
void NcursesTerminal::DiscardPendingKeys() {
    screen_->input->DiscardPendingKeys();
}

void NcursesTerminal::RingBell() {
    if (!screen_->session.Ended()) beep();
}

void NcursesTerminal::Pause(int milliseconds) {
    screen_->input->Pause(milliseconds);
}

void NcursesTerminal::Finish(const ScreenImage& cells, const CursorState&) {
    screen_->Finish(cells);
}

}  // namespace vellumark
