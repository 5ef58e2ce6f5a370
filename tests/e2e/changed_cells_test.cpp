// The terminal back end sends only what changed: the probe in a pseudo-terminal of
// our own, whose output bytes can be counted.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>

namespace {

class ProbeOnPty {
  public:
    ProbeOnPty() {
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        child_ = forkpty(&master_, nullptr, nullptr, &size);
        if (child_ == 0) {
            setenv("TERM", "tmux-256color", 1);
            setenv("LC_ALL", "C.UTF-8", 1);
            execl(VELLUMARK_TERMINAL_PROBE, VELLUMARK_TERMINAL_PROBE, static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~ProbeOnPty() {
        if (child_ > 0) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
        if (master_ >= 0) close(master_);
    }
    bool Started() const { return child_ > 0; }

    // Reads the output until it holds every one of `texts`; what was read, or nothing
    // after the timeout.
    std::string ReadUntil(std::initializer_list<std::string> texts) {
        std::string output;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            bool all = true;
            for (const auto& text : texts) all = all && output.find(text) != std::string::npos;
            if (all) return output;
            pollfd ready{master_, POLLIN, 0};
            if (poll(&ready, 1, 100) <= 0) continue;
            char bytes[8192];
            const ssize_t count = read(master_, bytes, sizeof bytes);
            if (count <= 0) break;
            output.append(bytes, static_cast<std::size_t>(count));
        }
        return {};
    }

    void Type(const std::string& keys) {
        [[maybe_unused]] const ssize_t written = write(master_, keys.data(), keys.size());
    }

  private:
    int master_ = -1;
    pid_t child_ = -1;
};

TEST(ChangedCells, AKeyRedrawsOnlyTheCellsItChanged) {
    ProbeOnPty probe;
    ASSERT_TRUE(probe.Started());
    const std::string first = probe.ReadUntil({"Keys:", "probe", "\u2588"});
    ASSERT_FALSE(first.empty());
    probe.Type("a");
    ASSERT_FALSE(probe.ReadUntil({"97"}).empty());
    probe.Type("b");
    const std::string update = probe.ReadUntil({"98"});
    ASSERT_FALSE(update.empty());
    // " 98", its colours and the cursor moves around it (with what was left of the
    // update for "a"), where the whole screen took thousands.
    EXPECT_GT(first.size(), 2000u);
    EXPECT_LT(update.size(), 400u) << update;
}

}  // namespace
