// The vellumark-build program's command line: its answers, its usage errors and how it
// reports faults of the source and of the file system.
#include <gtest/gtest.h>

#include <fstream>

#include "tmux_terminal.h"

namespace vellumark::testing {
namespace {

namespace fs = std::filesystem;

const std::string Program = VELLUMARK_BUILD_BINARY;
// The program is also run from a temporary folder with this path as its argument, so the source
// directory has to be an absolute path.
const std::string Demo = std::string(VELLUMARK_SOURCE_DIR) + "/examples/demo";

// Help and version answers go to standard output with status 0; a bad command line gives status 2,
// one line of complaint and a hint on standard error, and nothing on standard output.
TEST(BuildProgram, AnswersHelpAndVersionAndRefusesABadCommandLineInOneLine) {
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string out;  // the start of standard output
        std::string err;
    } cases[] = {
        {{"--help"}, 0, "Usage: vellumark-build compile SOURCE_DIR OUTPUT_DIR\n", ""},
        {{"-h"}, 0, "Usage: vellumark-build compile SOURCE_DIR OUTPUT_DIR\n", ""},
        {{"--version"}, 0, "vellumark-build 1.0\n", ""},
        {{"-V"}, 0, "vellumark-build 1.0\n", ""},
        {{}, 2, "", "vellumark-build: no command: compile, decompile or export-html\n"},
        {{"--bogus"}, 2, "", "vellumark-build: unknown option '--bogus'\n"},
        {{"build", "a", "b"},
         2,
         "",
         "vellumark-build: unknown command 'build': compile, decompile or export-html\n"},
        {{"compile", "a"},
         2,
         "",
         "vellumark-build: compile takes two folders, SOURCE_DIR and OUTPUT_DIR, not 1\n"},
        {{"decompile", "a", "b", "c"},
         2,
         "",
         "vellumark-build: decompile takes two folders, COLLECTION_DIR and SOURCE_DIR, not 3\n"},
        {{"export-html", "a"},
         2,
         "",
         "vellumark-build: export-html takes two folders, COLLECTION_DIR and OUTPUT_DIR, not 1\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> command{Program};
        command.insert(command.end(), c.arguments.begin(), c.arguments.end());
        SCOPED_TRACE(::testing::PrintToString(command));
        const CommandResult result = RunCommand(command);
        EXPECT_EQ(result.status, c.status);
        // Only the start is compared, as the help goes on after its first line. An empty `out`
        // fits anything, which is why the error cases check for empty output separately.
        EXPECT_TRUE(result.out.starts_with(c.out)) << result.out;
        if (c.status == 2) {
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(result.err, c.err + "Try 'vellumark-build --help'.\n");
        } else {
            EXPECT_EQ(result.err, "");
        }
    }
}

TEST(BuildProgram, EachFaultIsOneLineNamingItsFileAndLine) {
    TempDirectory folder;
    fs::copy(Demo, folder.path() / "source");
    // The demo already sets SoundOn, so the first added line is a duplicate and the second an
    // unknown name. Both must be reported in one run, so compiling cannot stop at the first fault.
    // The unnamed stream closes at the end of this statement, which puts the lines on disk before
    // the program starts.
    std::ofstream(folder.path() / "source" / "collection.txt", std::ios::app)
        << "SoundOn = maybe\nTitelText = x\n";
    const CommandResult result = RunCommand({Program, "compile", "source", "out"}, folder.path());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    const std::string lines = result.err;
    // The command runs inside the temporary folder, so the message shows the path just as it was
    // given, relative to it.
    EXPECT_NE(lines.find("vellumark-build: source/collection.txt:"), std::string::npos) << lines;
    EXPECT_NE(lines.find(": SoundOn is set twice\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find(": unknown setting \"TitelText\"\n"), std::string::npos) << lines;
    EXPECT_TRUE(lines.ends_with("vellumark-build: nothing was written\n")) << lines;
    // A failed compile must not even leave an empty output folder behind.
    EXPECT_FALSE(fs::exists(folder.path() / "out"));
}

TEST(BuildProgram, AFileSystemFailureIsOneClearLine) {
    TempDirectory folder;
    std::ofstream(folder.path() / "afile") << "x";
    // A plain file stands where a folder is needed: once as the output folder itself, once as its
    // parent. The second row ends with the system's own text for that error.
    const struct {
        std::string output;
        std::string line;
    } cases[] = {
        {"afile", "vellumark-build: afile is not a folder\n"},
        {"afile/sub", "vellumark-build: cannot make the folder afile/sub: Not a directory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        const CommandResult result =
            RunCommand({Program, "compile", Demo, c.output}, folder.path());
        EXPECT_EQ(result.status, 1);
        // The whole of standard error is compared, so any further line would fail the test.
        EXPECT_EQ(result.err, c.line + "vellumark-build: nothing was written\n");
    }
    const CommandResult missing =
        RunCommand({Program, "decompile", "nowhere", "source"}, folder.path());
    EXPECT_EQ(missing.status, 1);
    // "filesystem error" is how the standard library's exception text begins; the program must
    // word the failure itself, starting with the path.
    EXPECT_EQ(missing.err.find("filesystem error"), std::string::npos) << missing.err;
    EXPECT_TRUE(missing.err.starts_with("vellumark-build: nowhere")) << missing.err;
}

}  // namespace
}  // namespace vellumark::testing
