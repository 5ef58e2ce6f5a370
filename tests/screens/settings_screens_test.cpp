/*
 * Exercises loading and rewriting of the settings file with real files in temporary directories.
 * Load copies what LoadSettings found into the reader, including the path, and Save hands that
 * path back to SaveSettings, so a typical case runs Load, changes a setting or the disk, runs Save
 * and then compares bytes, file names and screen. Where the program has to stop, a ProgramEnd is
 * thrown, and the cases catch it to read its status. Keys that answer a box are scripted before
 * the call, because the call itself waits for them.
 */
#include "screens/settings_screens.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <sstream>

#include "screens/program_end.h"
#include "test_collection.h"

namespace vellumark::testing {
namespace {

namespace fs = std::filesystem;

// Opened in binary so that line ends and control characters arrive unchanged. A file that cannot
// be opened gives an empty string, not an error.
std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Loads the collection's settings into the reader, as start-up does.
void Load(TestReader& t) {
    // The path comes back with the name as spelt on disk, for example Menu.dat, and has to be
    // kept, since Save writes to settingsPath and not to a fixed name.
    SettingsFile file = LoadSettings(t.directory.path(), t.clock.year, t.console());
    t.reader.settings = file.settings;
    t.reader.menuItems = file.items;
    t.reader.settingsPath = file.path;
}

void Save(TestReader& t) {
    SaveSettings(t.reader.settingsPath, t.reader.settings, t.reader.menuItems, t.console());
}

// Runs LoadSettings where it is expected to stop the program; how it ended.
ProgramEnd Stop(TestReader& t) {
    try {
        Load(t);
    } catch (const ProgramEnd& end) {
        return end;
    }
    ADD_FAILURE() << "LoadSettings returned";
    return {-1, ""};
}

// The start-up stop box: columns 18..61 of rows 12..15 in black on light grey, a black
// frame one column inside, the reason on row 13 and the abort line on row 14.
void ExpectStopBox(const TestReader& t, const std::string& reason) {
    for (int row = 12; row <= 15; ++row) {
        for (int column = 18; column <= 61; ++column) EXPECT_EQ(t.AttributeAt(column, row), 0x70);
        EXPECT_EQ(t.TextAt(18, row, 1), " ");
        EXPECT_EQ(t.TextAt(61, row, 1), " ");
        EXPECT_EQ(t.AttributeAt(17, row), 0x07);
    }
    EXPECT_EQ(t.TextAt(19, 12, 42), "\xDA" + std::string(40, '\xC4') + "\xBF");
    EXPECT_EQ(t.TextAt(19, 15, 42), "\xC0" + std::string(40, '\xC4') + "\xD9");
    EXPECT_EQ(t.TextAt(19, 13, 1), "\xB3");
    EXPECT_EQ(t.TextAt(60, 14, 1), "\xB3");
    EXPECT_EQ(t.TextAt(24, 13, static_cast<int>(reason.size())), reason);
    EXPECT_EQ(t.TextAt(20, 14, 22), " Vellumark aborted... ");
    EXPECT_EQ(t.TextAt(1, 1, 80), std::string(80, ' '));
    EXPECT_EQ(t.reader.console.Cursor(), (CursorState{1, 1, true}));
}

TEST(LoadSettings, FindsTheFileWithoutRegardToCase) {
    struct Case {
        std::vector<std::string> names;
        std::string found;
    };
    // Where several spellings exist, the expected one comes first in byte order, in which capitals
    // precede small letters: MENU.DAT, then Menu.dat, then menu.dat. The cases need a file system
    // that tells the spellings apart.
    const Case cases[] = {
        {{"menu.dat"}, "menu.dat"},
        {{"Menu.Dat"}, "Menu.Dat"},
        {{"menu.dat", "MENU.DAT", "Menu.dat"}, "MENU.DAT"},
        {{"menu.dat", "Menu.dat"}, "Menu.dat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.found);
        TestReader t;
        for (const auto& name : c.names) {
            auto lines = MenuDatLines(2);
            // Each file carries its own name as title, so TitleText shows which one was really
            // read, not only which path was reported.
            lines[0] = name;
            WriteMenuDat(t.directory.path(), lines, true, name);
        }
        Load(t);
        EXPECT_EQ(t.reader.settingsPath, t.directory.path() / c.found);
        EXPECT_EQ(t.reader.settings.TitleText, c.found);
    }
}

// A rewrite of an earlier run killed at the wrong moment left its file beside MENU.DAT;
// the start removes it.
TEST(LoadSettings, RemovesWhatAKilledRewriteLeftBehind) {
    TestReader t;
    WriteMenuDat(t.directory.path(), MenuDatLines(2));
    // The child ends at once and is waited for, so its number no longer belongs to a running
    // process when it goes into the name of the left-over file.
    const pid_t child = ::fork();
    // _exit skips the exit handlers and buffered output inherited from the test process, which
    // would otherwise run or be written twice.
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    std::ofstream(t.directory.path() / (".MENU.DAT.vellumark-" + std::to_string(child) + ".new"))
        << "left";
    Load(t);
    EXPECT_EQ(FileNamesIn(t.directory.path()), std::vector<std::string>{"MENU.DAT"});
}

TEST(LoadSettings, PutsTheClocksYearIntoBothFooters) {
    TestReader t;
    auto lines = MenuDatLines(2);
    lines[1] = "Copyright (c) 1990-1993 House";
    lines[2] = "Short";
    WriteMenuDat(t.directory.path(), lines, false);
    t.clock.year = 1994;
    Load(t);
    EXPECT_EQ(t.reader.settings.MenuFooterText, "Copyright (c) 1990-1995 House");
    EXPECT_EQ(t.reader.settings.TextFooterText, "Short1995");
}

TEST(LoadSettings, AMissingFileEndsTheProgramWithABoxAndAFailure) {
    // A folder under the right name is found but cannot be read as a file. The message then names
    // it as spelt on disk, menu.dat for instance, while the box shows the same text in all three
    // cases.
    const struct {
        const char* what;
        const char* folder;  // made in the collection directory
        const char* message;
    } cases[] = {
        {"no file", nullptr, "no MENU.DAT in "},
        {"a folder of that name", "MENU.DAT", "cannot read MENU.DAT in "},
        {"a folder in lower case", "menu.dat", "cannot read menu.dat in "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestReader t;
        if (c.folder != nullptr) fs::create_directory(t.directory.path() / c.folder);
        t.console().WriteAt(1, 1, "menu screen", 7, 1);
        const ProgramEnd end = Stop(t);
        EXPECT_EQ(end.status, 1);
        EXPECT_EQ(end.message, c.message + t.directory.path().string());
        ExpectStopBox(t, " MENU.DAT data file not found! ");
    }
}

TEST(LoadSettings, ANumberLineWithoutANumberEndsTheProgramWithABoxNamingIt) {
    TestReader t;
    auto lines = MenuDatLines(2);
    lines[11] = "12x";
    WriteMenuDat(t.directory.path(), lines);
    const ProgramEnd end = Stop(t);
    EXPECT_EQ(end.status, 1);
    EXPECT_EQ(end.message,
              "MENU.DAT line 12 in " + t.directory.path().string() + " is not a number");
    ExpectStopBox(t, " MENU.DAT line 12 is not a number ");
    EXPECT_EQ(t.TextAt(58, 13, 2), "  ");
}

TEST(SaveSettings, ARewriteLoadsBackToTheSameSettingsAndItems) {
    TestReader t;
    auto lines = MenuDatLines(4);
    lines[25] = "x";
    lines[52] = "Item 3   ";
    WriteMenuDat(t.directory.path(), lines, false);
    Load(t);
    // Changed after loading, so the text written has to come from the reader and cannot be a copy
    // of the old file.
    t.reader.settings.HotKeyColour = 12;
    t.reader.settings.SaveFileName = "notes/keep.txt";
    Save(t);
    const std::string written = Contents(t.directory.path() / "MENU.DAT");
    EXPECT_EQ(written, SettingsFileText(t.reader.settings, t.reader.menuItems));

    TestReader again;
    std::ofstream(again.directory.path() / "MENU.DAT", std::ios::binary) << written;
    Load(again);
    // The comparison is with what the first Load made of the lines, not with the lines themselves:
    // whatever loading alters, a second pass must leave as it is.
    EXPECT_EQ(again.reader.settings, t.reader.settings);
    EXPECT_EQ(again.reader.menuItems, t.reader.menuItems);
    EXPECT_EQ(FileNamesIn(t.directory.path()), std::vector<std::string>{"MENU.DAT"});
}

TEST(SaveSettings, KeepsTheNameAndPermissionsOfTheFile) {
    TestReader t;
    WriteMenuDat(t.directory.path(), MenuDatLines(2), true, "Menu.dat");
    // 0640 differs from the 0644 that a new file gets under the common umask 022, so a rewrite
    // through a new file that fails to carry the mode over is noticed.
    fs::permissions(t.directory.path() / "Menu.dat", fs::perms(0640));
    Load(t);
    t.reader.settings.SoundOn = 0;
    Save(t);
    EXPECT_EQ(FileNamesIn(t.directory.path()), std::vector<std::string>{"Menu.dat"});
    EXPECT_EQ(fs::status(t.directory.path() / "Menu.dat").permissions(), fs::perms(0640));
    EXPECT_EQ(ParseSettingsText(Contents(t.directory.path() / "Menu.dat"), 2026).settings.SoundOn,
              0);
}

TEST(SaveSettings, WritesThroughASymbolicLinkToItsTarget) {
    TestReader t;
    const fs::path shared = t.directory.path() / "shared";
    fs::create_directory(shared);
    WriteMenuDat(shared, MenuDatLines(2), true, "settings.dat");
    fs::create_symlink("shared/settings.dat", t.directory.path() / "MENU.DAT");
    Load(t);
    t.reader.settings.EnglishSpelling = 0;
    Save(t);
    // Renaming a new file onto MENU.DAT would replace the link itself with a plain file and leave
    // the target unchanged.
    EXPECT_TRUE(fs::is_symlink(t.directory.path() / "MENU.DAT"));
    EXPECT_EQ(Contents(shared / "settings.dat"),
              SettingsFileText(t.reader.settings, t.reader.menuItems));
    EXPECT_EQ(FileNamesIn(shared), std::vector<std::string>{"settings.dat"});
}

// The save failure box: columns 13..68 of rows 12..14 in BarLinesColours (0 on 7),
// "ANY KEY" again in HotKeyColour (4) on that background.
void ExpectNotSavedBox(const TestReader& t) {
    // The frame runs from column 14 to 67 with one blank cell outside it on either side, which
    // makes the whole of row 13 two characters longer, 56.
    EXPECT_EQ(t.TextAt(14, 12, 54), "\xDA" + std::string(52, '\xC4') + "\xBF");
    EXPECT_EQ(t.TextAt(13, 13, 56),
              " \xB3 Settings could not be saved! <ANY KEY> to continue \xB3 ");
    EXPECT_EQ(t.AttributeAt(14, 12), 0x74);
    EXPECT_EQ(t.AttributeAt(16, 13), 0x70);
    EXPECT_EQ(t.AttributeAt(45, 13), 0x70);
    for (int column = 46; column <= 52; ++column) EXPECT_EQ(t.AttributeAt(column, 13), 0x74);
    EXPECT_EQ(t.AttributeAt(53, 13), 0x70);
    EXPECT_EQ(t.AttributeAt(13, 14), 0x70);
    EXPECT_EQ(t.AttributeAt(68, 14), 0x70);
}

TEST(SaveSettings, AFailedRewriteLeavesTheOldFileAndSaysSo) {
    struct Case {
        const char* what;
        std::function<bool(TestReader&)> prepare;  // false: cannot be arranged here
        std::function<void(TestReader&)> save = Save;
    };
    const Case cases[] = {
        {"the disk is full", [](TestReader&) { return true; },
         [](TestReader& t) {
             FileSizeLimit limit(100);
             Save(t);
         }},
        {"the folder is read-only",
         [](TestReader& t) {
             fs::permissions(t.directory.path(), fs::perms(0555));
             return ::geteuid() != 0;  // root writes into it all the same
         }},
        {"the file is read-only",
         [](TestReader& t) {
             // The folder stays writable here, so a new file could still be renamed over MENU.DAT;
             // the rewrite has to respect the mode of the file itself.
             fs::permissions(t.directory.path() / "MENU.DAT", fs::perms(0444));
             return ::geteuid() != 0;
         }},
        {"a Ctrl-Z in a text would end the file there",
         [](TestReader& t) {
             // The literal is split because a hex escape takes in all the hex digits that follow
             // it: in one piece, the B would become part of the escape.
             t.reader.settings.SaveFileName =
                 "A\x1A"
                 "B.TXT";
             return true;
         }},
        {"a line feed in a text would split its line",
         [](TestReader& t) {
             t.reader.settings.TitleText = "Two\nlines";
             return true;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestReader t;
        // The x is typed ahead, before the box is up, and must not answer it; Enter does.
        t.terminal.Type("^x Enter");
        WriteMenuDat(t.directory.path(), MenuDatLines(3));
        const std::string before = Contents(t.directory.path() / "MENU.DAT");
        Load(t);
        // Makes the new text differ from the old, so that an unwanted write shows in the
        // comparison with before.
        t.reader.settings.TextBorderOn = 0;
        if (!c.prepare(t)) continue;
        c.save(t);
        // Gives the folder its write permission back, without which its files could not be deleted
        // after the case.
        fs::permissions(t.directory.path(), fs::perms::owner_all);
        EXPECT_EQ(Contents(t.directory.path() / "MENU.DAT"), before);
        EXPECT_EQ(FileNamesIn(t.directory.path()), std::vector<std::string>{"MENU.DAT"});
        ExpectNotSavedBox(t);
        EXPECT_TRUE(t.terminal.ScriptDone());  // the typed-ahead key was thrown away
        EXPECT_EQ(t.tones.Invalids(), 1);
        EXPECT_EQ(t.reader.settings.TextBorderOn, 0);
    }
}

TEST(SaveSettings, AFileSystemThatRefusesNewFilesLeavesTheOldFile) {
    // The link leads into a file system where no file can be created, not even by root.
    TestReader t;
    WriteMenuDat(t.directory.path(), MenuDatLines(2));
    Load(t);
    // Load needs a real settings file, so the link takes its place only afterwards. Its target
    // exists, which leads to the failure box and not to the prompt for a missing file.
    fs::remove(t.directory.path() / "MENU.DAT");
    fs::create_symlink("/proc/self/stat", t.directory.path() / "MENU.DAT");
    t.terminal.Type("x");
    Save(t);
    ExpectNotSavedBox(t);
    EXPECT_TRUE(fs::is_symlink(t.directory.path() / "MENU.DAT"));
}

// The prompt for the program disk: the box in BarLinesColours with its three texts.
void ExpectDiskPrompt(const Console& console) {
    const ScreenImage& screen = console.Screen();
    EXPECT_EQ(ImageText(screen, 19, 11, 43), "\xDA" + std::string(41, '\xC4') + "\xBF");
    EXPECT_EQ(ImageText(screen, 19, 15, 43), "\xC0" + std::string(41, '\xC4') + "\xD9");
    EXPECT_EQ(ImageText(screen, 21, 12, 38), "Original MENU.DAT data file not found!");
    EXPECT_EQ(ImageText(screen, 21, 13, 39), "Insert program disk and press <any key>");
    EXPECT_EQ(ImageText(screen, 34, 14, 14), "<Esc> to abort");
    EXPECT_EQ(console.AttributeAt(18, 11), 0x70);
    EXPECT_EQ(console.AttributeAt(62, 15), 0x70);
    EXPECT_EQ(console.AttributeAt(19, 12), 0x74);
    EXPECT_EQ(console.AttributeAt(21, 12), 0x70);
}

TEST(SaveSettings, AMissingFileAsksForTheProgramDiskUntilEsc) {
    TestReader t;
    WriteMenuDat(t.directory.path(), MenuDatLines(2));
    Load(t);
    fs::remove(t.directory.path() / "MENU.DAT");
    // Colours other than 7 on 0, so that the 0x07 checked below shows that the final clear sets
    // its own colours.
    t.console().SetTextColour(14);
    t.console().SetTextBackground(1);
    // The x answers the first prompt, and as the file is still missing a second one follows; the
    // typed-ahead y is dropped there and Esc ends the program. That makes two tones, while a y
    // taken as an answer would bring a third.
    t.terminal.Type("x ^y Esc");
    try {
        Save(t);
        ADD_FAILURE() << "SaveSettings returned";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.status, 0);
    }
    EXPECT_EQ(t.tones.Invalids(), 2);
    EXPECT_TRUE(t.terminal.ScriptDone());
    EXPECT_EQ(t.TextAt(1, 12, 80), std::string(80, ' '));
    EXPECT_EQ(t.AttributeAt(40, 12), 0x07);
    EXPECT_EQ(t.console().Cursor(), (CursorState{1, 1, true}));
    EXPECT_FALSE(fs::exists(t.directory.path() / "MENU.DAT"));
}

// A terminal that puts the settings file back when the reader presses a key.
class DiskInsertingTerminal final : public Terminal {
  public:
    DiskInsertingTerminal(ScriptedTerminal& keys, std::function<void()> insert)
        : keys_(keys), insert_(std::move(insert)) {}
    void Present(const ScreenImage& cells, const CursorState& cursor) override {
        keys_.Present(cells, cursor);
    }
    std::uint8_t ReadKeyByte() override {
        // The file is put back before the key is handed over, so it is already there when
        // SaveSettings looks again.
        insert_();
        return keys_.ReadKeyByte();
    }
    bool KeyWaiting() override { return keys_.KeyWaiting(); }
    void DiscardPendingKeys() override { keys_.DiscardPendingKeys(); }
    void RingBell() override { keys_.RingBell(); }
    void Pause(int milliseconds) override { keys_.Pause(milliseconds); }

  private:
    ScriptedTerminal& keys_;
    std::function<void()> insert_;
};

TEST(SaveSettings, AnyKeyAfterThePromptTriesAgain) {
    TempDirectory directory;
    ScriptedTerminal keys("x");
    int reads = 0;
    const fs::path path = directory.path() / "MENU.DAT";
    DiskInsertingTerminal terminal(keys, [&] {
        // Only the first key read inserts the file; a later one would put the old text back over
        // the rewritten one.
        if (++reads == 1) WriteMenuDat(directory.path(), MenuDatLines(2));
    });
    RecordingToneDevice tones;
    // Parsed from text in memory, with CR LF line ends, because the directory has to start without
    // a MENU.DAT.
    const Settings settings = ParseSettingsText(
                                  [] {
                                      std::string text;
                                      for (const auto& line : MenuDatLines(2))
                                          text += line + "\r\n";
                                      return text;
                                  }(),
                                  2026)
                                  .settings;
    MenuItems items;
    items.names[1] = "First";
    Console console(terminal, tones, settings.SoundOn, settings.HotKeyColour);
    SaveSettings(path, settings, items, console);
    ExpectDiskPrompt(console);
    EXPECT_EQ(Contents(path), SettingsFileText(settings, items));
}

}  // namespace
}  // namespace vellumark::testing
