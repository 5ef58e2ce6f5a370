/*
 * Drives a program inside a private tmux server and reads its screen back, so that tests can press
 * keys and check what is drawn. TmuxTerminal turns its calls into tmux command lines, which go
 * through Tmux to RunCommand; that forks, gathers both output streams and returns the exit status.
 * Screens come back as plain rows through Lines, or as coloured cells through ParseCapture and
 * ApplySgr, and the waits repeat such captures until a condition holds. ReaderSession adds a shell
 * that holds the reader back until Start is called, so Start must come before anything that waits
 * for the reader.
 */
#include "tmux_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace vellumark::testing {
namespace {

// Runs in the forked child and never returns. It leaves with _exit, so the parent's exit handlers
// and buffered output are not run a second time. 126 means the directory could not be entered and
// 127 that the program could not be started; RunCommand reports both as an ordinary exit status.
[[noreturn]] void ExecChild(const std::vector<std::string>& arguments,
                            const std::filesystem::path& directory, int out, int err) {
    const int nothing = open("/dev/null", O_RDONLY);
    dup2(nothing, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    if (chdir(directory.c_str()) != 0) _exit(126);
    std::vector<char*> argv;
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    // execvp finds the end of the list by this null pointer. The list must hold at least the
    // program's name, since argv[0] is what gets started.
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

// Reads both pipes to their ends.
void ReadBoth(int out, int err, CommandResult& result) {
    pollfd ends[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
    std::string* texts[2] = {&result.out, &result.err};
    int open = 2;
    while (open > 0) {
        // Both pipes are watched at once: reading one to its end first could leave the child
        // blocked on the other when that fills up.
        if (poll(ends, 2, -1) < 0) break;
        for (int i = 0; i < 2; ++i) {
            if (ends[i].fd < 0 || ends[i].revents == 0) continue;
            char bytes[4096];
            const ssize_t count = read(ends[i].fd, bytes, sizeof bytes);
            if (count > 0) {
                texts[i]->append(bytes, static_cast<std::size_t>(count));
            } else {
                close(ends[i].fd);
                // poll skips negative descriptors, so a finished pipe no longer wakes the loop
                // while the other is still open.
                ends[i].fd = -1;
                --open;
            }
        }
    }
}

// A final newline adds no extra row, but empty lines inside the text are kept: "a\n\nb\n" gives
// "a", "" and "b".
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// Applies the parameters of one SGR sequence.
void ApplySgr(const std::string& parameters, ScreenCell& look) {
    std::vector<int> codes;
    std::string number;
    // The added ";" closes the last number. An empty number counts as 0, so "" gives the single
    // code 0, a full reset, and "1;31" gives 1 and 31.
    for (char character : parameters + ";") {
        if (character == ';' || character == ':') {
            codes.push_back(number.empty() ? 0 : std::stoi(number));
            number.clear();
        } else {
            number += character;
        }
    }
    // Codes act from left to right on the look built up so far, and unknown ones are passed over.
    // Colours are stored as numbers: 34 gives foreground 4, and the bright 91 gives 91 - 90 + 8 =
    // 9.
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const int code = codes[i];
        if (code == 0)
            look = ScreenCell{};
        else if (code == 1)
            look.bold = true;
        else if (code == 4)
            look.underline = true;
        else if (code == 5)
            look.blink = true;
        else if (code == 7)
            look.reverse = true;
        else if (code == 22)
            look.bold = false;
        else if (code == 24)
            look.underline = false;
        else if (code == 25)
            look.blink = false;
        else if (code == 27)
            look.reverse = false;
        else if (code >= 30 && code <= 37)
            look.foreground = code - 30;
        else if (code == 39)
            look.foreground = -1;
        else if (code >= 40 && code <= 47)
            look.background = code - 40;
        else if (code == 49)
            look.background = -1;
        else if (code >= 90 && code <= 97)
            look.foreground = code - 90 + 8;
        else if (code >= 100 && code <= 107)
            look.background = code - 100 + 8;
        else if ((code == 38 || code == 48) && i + 2 < codes.size() && codes[i + 1] == 5) {
            (code == 38 ? look.foreground : look.background) = codes[i + 2];
            // Steps over the two parameters just used. For "38;5;208" the foreground becomes 208;
            // without the step, the 5 would be taken as a code of its own and switch on blinking.
            i += 2;
        }
    }
}

// Tells the byte count of a character from its first byte: 0xC3 gives 2, 0xE2 gives 3. ASCII gives
// 1, and so does a stray continuation byte, so ParseCapture always moves forward.
std::size_t Utf8Length(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

CommandResult RunCommand(const std::vector<std::string>& arguments,
                         const std::filesystem::path& directory) {
    int out[2];
    int err[2];
    CommandResult result;
    // The close-on-exec flag keeps the original pipe ends out of the started program; the copies
    // made by dup2 do not carry the flag and stay open.
    if (pipe2(out, O_CLOEXEC) != 0) return result;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return result;
    }
    const pid_t child = fork();
    if (child == 0) ExecChild(arguments, directory, out[1], err[1]);
    // The parent must give up its write ends, or ReadBoth would never see the end of the pipes.
    close(out[1]);
    close(err[1]);
    // The output is drained before waiting, because a child stuck on a full pipe would never exit.
    // If fork failed, the pipes end at once and the status stays -1.
    ReadBoth(out[0], err[0], result);
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child) {
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return result;
}

std::vector<ScreenRowCells> ParseCapture(const std::string& capture, int columns) {
    std::vector<ScreenRowCells> rows;
    // Declared outside the loop over rows, so colours and attributes stay in force on the next row
    // until a sequence changes them.
    ScreenCell look;
    for (const std::string& line : SplitLines(capture)) {
        ScreenRowCells row;
        for (std::size_t at = 0; at < line.size();) {
            if (line[at] == '\x1b' && at + 1 < line.size() && line[at + 1] == '[') {
                // A control sequence runs up to its first byte from "@" to "~". Only those ending
                // in "m" change the look; others are dropped, and an unfinished one ends the row.
                const std::size_t end = line.find_first_of(
                    "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~", at + 2);
                if (end == std::string::npos) break;
                if (line[end] == 'm') ApplySgr(line.substr(at + 2, end - at - 2), look);
                at = end + 1;
                continue;
            }
            const std::size_t length = Utf8Length(static_cast<unsigned char>(line[at]));
            ScreenCell cell = look;
            cell.glyph = line.substr(at, length);
            row.push_back(cell);
            at += length;
        }
        // Blanks at the end of a row are not captured.
        row.resize(static_cast<std::size_t>(std::max<int>(columns, static_cast<int>(row.size()))));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string CellText(const ScreenRowCells& row, int column, int length) {
    std::string text;
    // The range is cut at the end of the row, so the result can be shorter than asked. Column 3
    // with length 2 reads indexes 2 and 3; column must be at least 1.
    for (int i = column - 1; i < column - 1 + length && i < static_cast<int>(row.size()); ++i) {
        text += row[static_cast<std::size_t>(i)].glyph;
    }
    return text;
}

std::pair<std::string_view, std::size_t> LastCursorShape(const std::string& output) {
    const std::size_t underline = output.rfind(UnderlineCursor);
    const std::size_t own = output.rfind(OwnCursor);
    if (own != std::string::npos && (underline == std::string::npos || own > underline))
        return {OwnCursor, own};
    // When neither shape occurs, the text is empty and the position is npos.
    return {underline == std::string::npos ? "" : UnderlineCursor, underline};
}

std::string ReadWhole(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string ShellQuote(const std::string& text) {
    // A single quote cannot stand inside single quotes, so the string is closed, an escaped quote
    // added and the string reopened: it's becomes 'it'\''s'.
    std::string quoted = "'";
    for (char character : text)
        quoted += character == '\'' ? std::string("'\\''") : std::string(1, character);
    return quoted + "'";
}

bool TmuxAvailable() {
    return RunCommand({"tmux", "-V"}).status == 0;
}

bool RunningUnderCi() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && *ci != '\0';
}

// directory_ is declared before socket_, so the folder exists when the socket path is formed from
// it.
TmuxTerminal::TmuxTerminal(const std::string& shellCommand, int columns, int rows)
    : socket_((directory_.path() / "tmux.sock").string()), columns_(columns) {
    const auto config = directory_.path() / "tmux.conf";
    std::FILE* file = std::fopen(config.c_str(), "w");
    if (file != nullptr) {
        std::fputs("set -g status off\nset -g default-terminal tmux-256color\n", file);
        std::fclose(file);
    }
    Tmux({"-f", config.string(), "new-session", "-d", "-s", "e2e", "-c", directory_.path().string(),
          "-x", std::to_string(columns), "-y", std::to_string(rows),
          "env LC_ALL=C.UTF-8 TERM=tmux-256color sh -c " + ShellQuote(shellCommand)});
}

TmuxTerminal::~TmuxTerminal() {
    // Members are destroyed after this body, so the socket path and the working directory are
    // still there for the command.
    Tmux({"kill-server"});
}

CommandResult TmuxTerminal::Tmux(std::vector<std::string> arguments) {
    // The socket path sends each command to this object's own server, apart from any other tmux
    // server of the user.
    arguments.insert(arguments.begin(), {"env", "LC_ALL=C.UTF-8", "tmux", "-u", "-S", socket_});
    return RunCommand(arguments, directory_.path());
}

std::vector<std::string> TmuxTerminal::Lines() {
    std::vector<std::string> lines = SplitLines(Tmux({"capture-pane", "-p", "-t", "e2e"}).out);
    for (auto& line : lines) {
        while (!line.empty() && line.back() == ' ') line.pop_back();
    }
    return lines;
}

std::vector<ScreenRowCells> TmuxTerminal::Cells() {
    return ParseCapture(CaptureWithCodes(), columns_);
}

std::string TmuxTerminal::CaptureWithCodes() {
    return Tmux({"capture-pane", "-p", "-e", "-t", "e2e"}).out;
}

std::string TmuxTerminal::Format(const std::string& format) {
    std::string value = Tmux({"display-message", "-p", "-t", "e2e", format}).out;
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
}

void TmuxTerminal::SendKey(const std::string& key) {
    Tmux({"send-keys", "-t", "e2e", key});
}
void TmuxTerminal::SendText(const std::string& text) {
    // With -l the text is typed literally; without it, "F10" would be sent as the function key.
    Tmux({"send-keys", "-t", "e2e", "-l", text});
}

void TmuxTerminal::SendBytes(const std::string& bytes) {
    std::vector<std::string> arguments{"send-keys", "-t", "e2e", "-H"};
    // The unsigned type matters: a negative char would be widened and print as more than two
    // digits.
    for (unsigned char byte : bytes) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", byte);
        arguments.emplace_back(hex);
    }
    Tmux(arguments);
}

void TmuxTerminal::Resize(int columns, int rows) {
    // Cells pads rows to this width, so it has to follow the window.
    columns_ = columns;
    Tmux({"resize-window", "-t", "e2e", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

bool TmuxTerminal::WaitFor(const std::function<bool(const std::vector<std::string>&)>& done,
                           std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // The condition is tested before the deadline, so it gets at least one try even with a
        // zero timeout.
        if (done(Lines())) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool TmuxTerminal::WaitForText(const std::string& text) {
    return WaitFor([&text](const std::vector<std::string>& lines) {
        for (const auto& line : lines) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    });
}

std::string TmuxTerminal::Dump() {
    std::string dump;
    for (const auto& line : Lines()) dump += "|" + line + "\n";
    return dump;
}

void TmuxTerminal::RecordOutput(const std::filesystem::path& file) {
    Tmux({"pipe-pane", "-O", "-t", "e2e", "cat >> " + ShellQuote(file.string())});
}

// The inner sh writes its process id and then uses exec, so the reader keeps that same id. The
// binary's path arrives as $0 and the rest as $@. `arguments` is joined straight onto the quoted
// path, so it must begin with a space. The final sleep keeps the window open, so the last screen
// and the exit status can still be read.
ReaderSession::ReaderSession(int itemCount, const std::string& environment,
                             const std::string& arguments)
    : terminal_("until [ -e ready ]; do sleep 0.05; done; " + environment +
                " sh -c 'echo $$ > reader.pid; exec \"$0\" \"$@\"' " +
                ShellQuote(VELLUMARK_BINARY) + arguments +
                "; printf '[exit %d]' $?; exec sleep 600") {
    WriteMenuDat(terminal_.Directory(), MenuDatLines(itemCount));
}

void ReaderSession::Start() {
    WriteMenuDat(terminal_.Directory(), {}, true, "ready");
}

int ReaderSession::ReaderPid() {
    const std::filesystem::path file = directory() / "reader.pid";
    terminal_.WaitFor([&](const std::vector<std::string>&) {
        // The shell creates the file before it writes the number, so the newline is the sign that
        // the number is complete.
        return ReadWhole(file).find('\n') != std::string::npos;
    });
    const std::string text = ReadWhole(file);
    return text.empty() ? 0 : std::stoi(text);
}

int ReaderSession::RowOf(const std::string& text) {
    const std::vector<std::string> lines = terminal_.Lines();
    const auto found = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(text) != std::string::npos;
    });
    return found == lines.end() ? 0 : static_cast<int>(found - lines.begin()) + 1;
}

bool ReaderSession::WaitForCell(int column, int row,
                                const std::function<bool(const ScreenCell&)>& test) {
    // The plain rows passed in carry no colours, so each try takes a fresh capture with
    // attributes. Both sizes are checked before the cell is touched; column and row count from 1.
    return terminal_.WaitFor([&](const std::vector<std::string>&) {
        const auto cells = terminal_.Cells();
        return static_cast<int>(cells.size()) >= row &&
               static_cast<int>(cells[row - 1].size()) >= column &&
               test(cells[row - 1][column - 1]);
    });
}

bool IsHighlightBar(const ScreenCell& cell) {
    constexpr int AnsiBlue = 4;
    constexpr int AnsiLightGrey = 7;
    return cell.foreground == AnsiBlue && cell.background == AnsiLightGrey;
}

}  // namespace vellumark::testing
