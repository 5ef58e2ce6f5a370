/*
 * Checks how the program's arguments are turned into either a CommandLine to run with or a
 * CommandLineExit holding a status and the texts for the two output streams. Parsing takes the
 * arguments alone; whether the directory can be opened is a separate check that returns a message,
 * empty when there is no problem.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <fstream>

#include "test_collection.h"

namespace vellumark {
namespace {

using Arguments = std::vector<std::string>;

TEST(CommandLine, NamesTheCollectionDirectoryAndTheMouseChoice) {
    // With no arguments the current directory is used and the mouse is on. The option may stand
    // before or after the directory. A lone dash is a directory name, and after a double dash even
    // --help is one.
    const struct {
        Arguments arguments;
        std::filesystem::path directory;
        bool mouse;
    } cases[] = {
        {{}, ".", true},
        {{"books"}, "books", true},
        {{"--no-mouse", "books"}, "books", false},
        {{"books", "--no-mouse"}, "books", false},
        {{"-"}, "-", true},
        {{"--", "-books"}, "-books", true},
        {{"--", "--help"}, "--help", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const auto parsed = ParseCommandLine(c.arguments);
        // The assertion must come before std::get, which throws when the variant holds the other
        // type.
        ASSERT_TRUE(std::holds_alternative<CommandLine>(parsed));
        EXPECT_EQ(std::get<CommandLine>(parsed).directory, c.directory);
        EXPECT_EQ(std::get<CommandLine>(parsed).mouse, c.mouse);
    }
}

TEST(CommandLine, HelpAndVersionGoToStandardOutput) {
    for (const char* help : {"-h", "--help"}) {
        // Help wins over the bad option that follows it, so the result is status 0 and no error
        // text.
        const auto parsed = ParseCommandLine({"books", help, "--bad"});
        ASSERT_TRUE(std::holds_alternative<CommandLineExit>(parsed));
        const auto& exit = std::get<CommandLineExit>(parsed);
        EXPECT_EQ(exit.status, 0);
        EXPECT_TRUE(exit.out.starts_with("Usage: vellumark [OPTION]... [DIRECTORY]\n")) << exit.out;
        EXPECT_EQ(exit.err, "");
    }
    for (const char* version : {"-V", "--version"}) {
        const auto parsed = ParseCommandLine({version});
        ASSERT_TRUE(std::holds_alternative<CommandLineExit>(parsed));
        EXPECT_EQ(std::get<CommandLineExit>(parsed).status, 0);
        EXPECT_EQ(std::get<CommandLineExit>(parsed).out, "vellumark 1.0\n");
    }
}

TEST(CommandLine, AUsageErrorIsOneLineAndTheWayToHelp) {
    // Short options are not split up, so -hV is reported whole and not read as -h and -V. With two
    // directories the message names the second.
    const struct {
        Arguments arguments;
        std::string line;
    } cases[] = {
        {{"--colour"}, "vellumark: unknown option '--colour'"},
        {{"-x", "books"}, "vellumark: unknown option '-x'"},
        {{"-hV"}, "vellumark: unknown option '-hV'"},
        {{"one", "two"}, "vellumark: only one DIRECTORY, not also 'two'"},
        {{""}, "vellumark: the DIRECTORY is empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const auto parsed = ParseCommandLine(c.arguments);
        ASSERT_TRUE(std::holds_alternative<CommandLineExit>(parsed));
        const auto& exit = std::get<CommandLineExit>(parsed);
        EXPECT_EQ(exit.status, 2);
        EXPECT_EQ(exit.out, "");
        EXPECT_EQ(exit.err, c.line + "\nTry 'vellumark --help'.\n");
    }
}

TEST(CommandLine, ADirectoryThatCannotBeOpenedIsNamed) {
    testing::TempDirectory folder;
    const auto file = folder.path() / "MENU.DAT";
    // The temporary stream is closed at the end of this statement, so the file exists before the
    // checks run. It shows that a path which exists but is no directory gets a different message
    // from a missing one.
    std::ofstream(file) << "x";
    EXPECT_EQ(CollectionDirectoryProblem(folder.path()), "");
    EXPECT_EQ(CollectionDirectoryProblem(file), file.string() + " is not a directory");
    EXPECT_EQ(CollectionDirectoryProblem(folder.path() / "gone"),
              "cannot open " + (folder.path() / "gone").string() + ": No such file or directory");
}

}  // namespace
}  // namespace vellumark
