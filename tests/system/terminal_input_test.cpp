#include "system/terminal_input.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vellumark {
namespace {

// A keyboard made of a pipe: what the test writes, the terminal input reads.
class PipeKeyboard {
  public:
    PipeKeyboard() { EXPECT_EQ(pipe(ends_), 0); }
    ~PipeKeyboard() {
        close(ends_[0]);
        close(ends_[1]);
    }
    int ReadEnd() const { return ends_[0]; }
    void Type(const std::string& bytes) {
        EXPECT_EQ(write(ends_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

  private:
    int ends_[2] = {-1, -1};
};

// The key bytes read for `typed`, and the suspends asked for on the way.
struct Reading {
    std::vector<int> keys;
    std::vector<bool> suspends;  // typed (true) or from a signal
};

// With `stopSignal`, a SIGTSTP arrives before the keys.
Reading ReadAll(const std::string& typed, std::optional<char> suspendKey, int keyCount,
                bool stopSignal = false) {
    PipeKeyboard keyboard;
    TerminalGuard guard;
    if (stopSignal) {
        EXPECT_TRUE(guard.JobControl()) << "SIGTSTP is ignored where the tests run";
        raise(SIGTSTP);
    }
    Reading reading;
    TerminalInput input(keyboard.ReadEnd(), KeyDecoder(KeySequences({}), true), guard,
                        TerminalEvents{{}, [&](bool t) { reading.suspends.push_back(t); }},
                        suspendKey);
    keyboard.Type(typed);
    for (int i = 0; i < keyCount; ++i) reading.keys.push_back(input.ReadKeyByte());
    return reading;
}

TEST(TerminalInput, TheSuspendKeySuspendsAndIsNoKeyWhereThereIsJobControl) {
    const Reading reading = ReadAll(
        "a\x1A"
        "b",
        '\x1A', 2);
    EXPECT_EQ(reading.keys, (std::vector<int>{'a', 'b'}));
    EXPECT_EQ(reading.suspends, (std::vector<bool>{true}));
}

TEST(TerminalInput, ASigtstpFromOutsideSuspendsAtTheNextWait) {
    const Reading reading = ReadAll("x", '\x1A', 1, true);
    EXPECT_EQ(reading.keys, (std::vector<int>{'x'}));
    EXPECT_EQ(reading.suspends, (std::vector<bool>{false}));
}

TEST(TerminalInput, WithoutASuspendKeyCtrlZIsKey26) {
    const Reading reading = ReadAll(
        "a\x1A"
        "b",
        std::nullopt, 3);
    EXPECT_EQ(reading.keys, (std::vector<int>{'a', 26, 'b'}));
    EXPECT_TRUE(reading.suspends.empty());
}

// A terminal input over a fresh pipe keyboard, for the tests of mouse reports.
struct MouseReports : ::testing::Test {
    PipeKeyboard keyboard;
    TerminalGuard guard;
    TerminalInput input{keyboard.ReadEnd(), KeyDecoder(KeySequences({}), true), guard,
                        TerminalEvents{}, std::nullopt};

    // KeyWaiting asks the terminal at most once a poll tick: asks until it says yes.
    bool KeyComesWaiting() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            if (input.KeyWaiting()) return true;
        }
        return false;
    }
};

const std::string WheelUp = "\x1b[<64;3;4M";
const std::string Click = "\x1b[<0;12;5M\x1b[<0;12;5m";

// A search looks for a waiting Esc: a mouse report must never look like one, and is
// thrown away as the search throws other keys away.
TEST_F(MouseReports, AWaitingReportIsNoKeyAndIsThrownAway) {
    keyboard.Type(WheelUp + Click);
    EXPECT_FALSE(input.KeyWaiting());
    keyboard.Type("k");
    EXPECT_EQ(std::get<std::uint8_t>(input.ReadInput()), 'k');
}

TEST_F(MouseReports, AReportCutShortIsDroppedOnceTheEscDelayEnds) {
    keyboard.Type("\x1b[<0;12");
    EXPECT_FALSE(input.KeyWaiting());
    keyboard.Type("b");
    EXPECT_EQ(input.ReadKeyByte(), 'b');
}

TEST_F(MouseReports, EscAloneIsStillAWaitingKey) {
    keyboard.Type("\x1b");
    EXPECT_TRUE(KeyComesWaiting());
    EXPECT_EQ(input.ReadKeyByte(), 27);
}

TEST_F(MouseReports, KeyReadsSkipTheMouseAndInputReadsKeepTheOrder) {
    keyboard.Type(Click + "z" + WheelUp + "q");
    EXPECT_TRUE(KeyComesWaiting());
    EXPECT_EQ(input.ReadKeyByte(), 'z');
    EXPECT_EQ(std::get<MouseEvent>(input.ReadInput()),
              (MouseEvent{MouseEvent::Kind::WheelUp, 3, 4}));
    EXPECT_EQ(std::get<std::uint8_t>(input.ReadInput()), 'q');
}

}  // namespace
}  // namespace vellumark
