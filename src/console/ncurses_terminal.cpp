/*
 * Refuses to be constructed: the constructor always throws TerminalUnavailable, so no object comes
 * to exist and the empty bodies and fixed answers of the other methods are never reached.
 */
#include "console/ncurses_terminal.h"

namespace vellumark {

NcursesTerminal::NcursesTerminal() { throw TerminalUnavailable("terminal back end not built yet"); }
NcursesTerminal::~NcursesTerminal() = default;
void NcursesTerminal::Present(const ScreenImage&, const CursorState&) {}
std::uint8_t NcursesTerminal::ReadKeyByte() { return 27; }
bool NcursesTerminal::KeyWaiting() { return false; }
void NcursesTerminal::DiscardPendingKeys() {}
void NcursesTerminal::RingBell() {}
void NcursesTerminal::Pause(int) {}
void NcursesTerminal::Finish(const ScreenImage&, const CursorState&) {}

}  // namespace vellumark
