/*
 * Reads bytes from the keyboard, feeds them to the decoder and hands out the decoded events from a
 * queue. DecodeMore waits and reads for the key calls, and AnswerSignals runs between waits, so
 * that redrawing and stopping happen in ordinary code and not in a signal handler. Calls that want
 * keys alone drop mouse events from the front of the queue; ReadInput hands them on.
 */
#include "system/terminal_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <utility>
#include <variant>

namespace vellumark {
namespace {

// An Esc with no further byte within this time is the Esc key.
constexpr auto EscapeDelay = std::chrono::milliseconds(50);

// The key test polls the terminal at most once per tick of a quarter millisecond, so a
// search that asks after every window costs no system call per window yet sees a key
// well within a millisecond. The clock is read without a system call (vDSO).
constexpr long long PollTickNanoseconds = 250'000;

long long PollTick() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Whole ticks: 600,000 ns past a full second falls in the third tick of that second, number 2
    // from 0.
    return (static_cast<long long>(now.tv_sec) * 1'000'000'000 + now.tv_nsec) / PollTickNanoseconds;
}

int MillisecondsUntil(std::chrono::steady_clock::time_point deadline) {
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return 0;
    // Rounded up, so that 0 means the deadline has passed: 0.2 ms left gives 1, not an early end.
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

}  // namespace

TerminalInput::TerminalInput(int keyboard, KeyDecoder decoder, TerminalGuard& guard,
                             TerminalEvents events, std::optional<char> suspendKey)
    : keyboard_(keyboard),
      decoder_(std::move(decoder)),
      guard_(guard),
      events_(std::move(events)),
      suspendKey_(suspendKey) {}

void TerminalInput::AnswerResize() {
    if (guard_.TakeResize() && events_.resize) events_.resize();
}

void TerminalInput::AnswerSignals() {
    if (const int signal = guard_.TerminationSignal()) throw TerminationRequested{signal};
    const bool typed = std::exchange(suspendTyped_, false);
    // TakeStopRequest comes first so that it runs even when the key was typed; one stop then
    // answers both.
    if ((guard_.TakeStopRequest() || typed) && events_.suspend) events_.suspend(typed);
    AnswerResize();
}

bool TerminalInput::KeyWaiting() {
    AnswerSignals();
    DropLeadingMouse();
    if (pending_.empty() && !decoder_.HasPartial()) {
        const long long tick = PollTick();
        // Already polled in this tick: the answer is no, without asking the terminal.
        if (tick == lastPollTick_) return false;
        lastPollTick_ = tick;
        if (ReadDelivered()) decoder_.Decode(pending_, false);
        DropLeadingMouse();
    }
    // An unfinished sequence may become a key or a mouse report, so it is waited out; without
    // further bytes that takes about EscapeDelay.
    while (pending_.empty() && decoder_.HasPartial()) {
        DecodeMore();
        AnswerSignals();
        DropLeadingMouse();
    }
    return !pending_.empty();
}

std::uint8_t TerminalInput::ReadKeyByte() {
    for (;;) {
        AnswerSignals();
        DropLeadingMouse();
        // The front is no mouse event now, so ReadInput takes it from the queue without waiting.
        if (!pending_.empty()) return std::get<std::uint8_t>(ReadInput());
        DecodeMore();
    }
}

InputEvent TerminalInput::ReadInput() {
    for (;;) {
        AnswerSignals();
        if (!pending_.empty()) {
            const InputEvent event = pending_.front();
            pending_.pop_front();
            return event;
        }
        DecodeMore();
    }
}

// The decoder is cleared too, or half a sequence could join the next keys. A suspend key among the
// discarded bytes is still noted and answered later.
void TerminalInput::DiscardPendingKeys() {
    while (ReadDelivered()) {
    }
    pending_.clear();
    decoder_.Clear();
}

void TerminalInput::DecodeMore() {
    int timeout = -1;
    if (decoder_.HasPartial()) {
        // Counted from the last byte: if that came 20 ms ago, 30 ms are left.
        timeout = MillisecondsUntil(lastByte_ + EscapeDelay);
        if (timeout == 0) {
            // Time is up: the decoder is told to settle what it holds, so a lone Esc becomes the
            // Esc key.
            decoder_.Decode(pending_, true);
            return;
        }
    }
    // A wait that times out decodes nothing; the next call finds 0 ms left and settles the partial
    // sequence.
    if (Wait(timeout, true) && ReadDelivered()) decoder_.Decode(pending_, false);
}

void TerminalInput::DropLeadingMouse() {
    while (!pending_.empty() && std::holds_alternative<MouseEvent>(pending_.front())) {
        pending_.pop_front();
    }
}

void TerminalInput::Pause(int milliseconds) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        AnswerSignals();
        const int left = MillisecondsUntil(deadline);
        if (left == 0) return;
        // Keys are not watched, so typing does not shorten the pause. A signal does wake it, and
        // the time left is then worked out again.
        Wait(left, false);
    }
}

bool TerminalInput::ReadDelivered() {
    pollfd ready{keyboard_, POLLIN, 0};
    // Asked without waiting, so that the read below does not block on an idle keyboard.
    if (poll(&ready, 1, 0) <= 0) return false;
    char bytes[4096];
    const ssize_t count = read(keyboard_, bytes, sizeof bytes);
    if (count > 0) {
        std::string_view delivered(bytes, static_cast<std::size_t>(count));
        // Declared out here because `delivered` may point into it until Feed has run. The bytes a,
        // suspend key, b are fed as ab.
        std::string withoutSuspend;
        if (suspendKey_ && delivered.find(*suspendKey_) != std::string_view::npos) {
            // Answered by the next wait, after the keys typed before it are decoded.
            suspendTyped_ = true;
            for (char byte : delivered) {
                if (byte != *suspendKey_) withoutSuspend += byte;
            }
            delivered = withoutSuspend;
        }
        decoder_.Feed(delivered);
        lastByte_ = Clock::now();
        return true;
    }
    if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
        throw TerminationRequested{SIGHUP};  // the terminal is gone
    }
    return false;
}

bool TerminalInput::Wait(int timeoutMs, bool forKeys) {
    pollfd watched[2] = {{guard_.WakeDescriptor(), POLLIN, 0}, {keyboard_, POLLIN, 0}};
    const int ready = poll(watched, forKeys ? 2 : 1, timeoutMs);
    if (ready <= 0) return false;
    // Emptying the pipe before the flags are read loses no signal, as the handlers set their flag
    // before they write.
    if (watched[0].revents != 0) guard_.DrainWakeups();
    return forKeys && watched[1].revents != 0;
}

}  // namespace vellumark
