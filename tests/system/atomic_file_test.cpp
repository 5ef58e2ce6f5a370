#include "system/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "test_collection.h"

namespace vellumark::testing {
namespace {

namespace fs = std::filesystem;

// A rewrite killed at any moment leaves the file whole, old or new, and nothing beside
// it. A child process rewrites the file in a loop and is killed after a delay that
// moves through the length of a rewrite from one kill to the next; the test process
// takes in the orphaned children of the rewrite and waits for them too.
TEST(ReplaceFileContents, AKillAtAnyMomentLeavesTheFileWholeAndNothingBehind) {
    TempDirectory directory;
    const fs::path path = directory.path() / "MENU.DAT";
    const std::string texts[2] = {std::string(3000, 'a') + "\r\n", std::string(9000, 'b') + "\r\n"};
    std::ofstream(path, std::ios::binary) << texts[0];
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    for (int kill = 0; kill < 300; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int rewrite = 0;; ++rewrite) ReplaceFileContents(path, texts[rewrite % 2]);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100 + kill * 37 % 2000));
        ::kill(child, SIGKILL);
        while (::waitpid(-1, nullptr, 0) > 0) {
        }

        const std::string text = ReadRegularFile(path).value_or("<none>");
        ASSERT_TRUE(text == texts[0] || text == texts[1]) << "after kill " << kill;
        ASSERT_EQ(FileNamesIn(directory.path()), std::vector<std::string>{"MENU.DAT"})
            << "after kill " << kill;
    }
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

// A process id that no process has: a child that has ended and been waited for.
pid_t EndedProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// Only what is provably a rewrite's own and stale goes: a regular file of the rewrite's
// pattern for this very file, naming a process that has ended.
TEST(RemoveStaleRewrites, RemovesOnlyTheRewritesOwnFilesOfEndedProcesses) {
    TempDirectory directory;
    const fs::path path = directory.path() / "MENU.DAT";
    std::ofstream(path) << "settings";
    const std::string ended = std::to_string(EndedProcess());
    const std::string running = std::to_string(::getppid());
    struct Case {
        std::string name;
        bool removed;
    };
    const Case cases[] = {
        {".MENU.DAT.vellumark-" + ended + ".new", true},
        {".MENU.DAT.vellumark-" + std::to_string(::getpid()) + ".new", true},
        {".MENU.DAT.vellumark-" + running + ".new", false},
        {".SAVE.TXT.vellumark-" + ended + ".new", false},
        {".MENU.DAT.vellumark-" + ended + ".old", false},
        {".MENU.DAT.vellumark-0" + ended + ".new", false},
        {".MENU.DAT.vellumark-x" + ended + ".new", false},
        {"MENU.DAT.vellumark-" + ended + ".new", false},
    };
    for (const Case& c : cases) std::ofstream(directory.path() / c.name) << "text";
    const std::string folder = ".MENU.DAT.vellumark-" + std::to_string(EndedProcess()) + ".new";
    fs::create_directory(directory.path() / folder);

    RemoveStaleRewrites(path);
    for (const Case& c : cases)
        EXPECT_EQ(fs::exists(directory.path() / c.name), !c.removed) << c.name;
    EXPECT_TRUE(fs::is_directory(directory.path() / folder));
    EXPECT_EQ(ReadRegularFile(path), "settings");
}

}  // namespace
}  // namespace vellumark::testing
