/*
 * Plays scripted keys through the options menu up to the question for the save filename, then
 * checks what they leave in the settings, the settings file, the folder and on the screen. Each
 * test or case that uses the menu builds its own OptionsReader, whose menuScreen and fileAtStart
 * are the state to compare with. A script that stops early leaves its box open, so the cells can
 * be checked. The last test needs no keys and calls SaveFilePath directly.
 */
#include "options/save_file_name.h"

#include <sys/stat.h>

#include <fstream>

#include "options_fixture.h"
#include "output/save_file.h"

namespace vellumark::testing {
namespace {

namespace fs = std::filesystem;

// End relies on the save filename being the last item of the menu; an item added below it would
// send these scripts to the wrong place.
constexpr const char* OptionKeys = "O End Enter";

// Lists folders as well as files. The iterator promises no order, so the names are sorted to make
// two listings comparable.
std::vector<std::string> Names(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(directory)) {
        names.push_back(fs::relative(entry.path(), directory).string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SaveFileNameOption, AsksForTheNameWithThePresentOneAsHint) {
    OptionsReader t;
    t.Run(OptionKeys);
    EXPECT_EQ(t.TextAt(1, 24, 80), PadTo("  Change the name of the save filename (and path)", 80));
    EXPECT_EQ(t.AttributeAt(1, 24), HotKeyAttribute);
    EXPECT_EQ(t.TextAt(1, 2, 80), ImageText(t.menuScreen, 1, 2, 80));
    EXPECT_EQ(t.AttributeAt(46, 2), BarAttribute);  // "Options" is no longer the active word
    EXPECT_EQ(t.TextAt(44, 3, 24), ImageText(t.menuScreen, 44, 3, 24));
    // The box takes 42 cells: a blank, a corner, 38 dashes, a corner and a blank.
    EXPECT_EQ(t.TextAt(20, 11, 42), " \xDA" + std::string(38, '\xC4') + "\xBF ");
    EXPECT_EQ(t.TextAt(20, 14, 42), " \xC0" + std::string(38, '\xC4') + "\xD9 ");
    EXPECT_EQ(t.TextAt(23, 12, 13), "Save filename");
    EXPECT_EQ(t.AttributeAt(23, 12), BarAttribute);
    EXPECT_EQ(t.TextAt(23, 13, 36), PadTo("SAVE.TXT", 36));
    EXPECT_EQ(t.AttributeAt(23, 13), HighlightAttribute);
    // The field is 36 cells wide from column 23, so column 58 is its last cell and 59 belongs to
    // the box again.
    EXPECT_EQ(t.AttributeAt(58, 13), HighlightAttribute);
    EXPECT_EQ(t.AttributeAt(59, 13), BarAttribute);
    EXPECT_EQ(t.console().Cursor(), (CursorState{23, 13, true}));
}

TEST(SaveFileNameOption, AnAcceptedNameIsStoredAsTypedAndNothingIsLeftBehind) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::string>> changes;
        const char* keys;
        std::string stored;
        int invalids = 0;
    };
    const Case cases[] = {
        {"a new file, lower case", {}, "'notes.txt' Enter", "notes.txt"},
        {"Enter keeps the present name", {{11, "save.txt"}}, "Enter", "save.txt"},
        {"an existing file", {}, "'Old.Txt' Enter", "Old.Txt"},
        {"a folder in the collection", {}, "'sub/out.txt' Enter", "sub/out.txt"},
        {"drive and backslashes", {}, "'C:\\SUB\\OUT.TXT' Enter", "C:\\SUB\\OUT.TXT"},
        {"the field stops at 36",
         {},
         "'abcdefghijklmnopqrstuvwxyz0123456789ABCD' Enter",
         "abcdefghijklmnopqrstuvwxyz0123456789",
         4},
        {"typing over the hint", {}, "x Backspace 'y.txt' Enter", "y.txt"},
        {"an Alt letter brings no scan code", {}, "'a' Alt+R 'b' Enter", "ab", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OptionsReader t(c.changes);
        // Names keep their case, so 'sub/out.txt' and 'C:\\SUB\\OUT.TXT' need separate folders
        // where the file system tells them apart. Where it does not, the second call finds the
        // folder present and does nothing.
        fs::create_directory(t.directory.path() / "sub");
        fs::create_directory(t.directory.path() / "SUB");
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before the run starts.
        std::ofstream(t.directory.path() / "Old.Txt") << "keep this";
        const std::vector<std::string> before = Names(t.directory.path());
        t.Run(std::string(OptionKeys) + " " + c.keys);
        EXPECT_EQ(t.reader.settings.SaveFileName, c.stored);
        EXPECT_EQ(t.FileSettings(), t.reader.settings);
        // Each key that does not fit is refused by itself: of the 40 characters typed in the long
        // case 36 fit, which gives 4 tones.
        EXPECT_EQ(t.tones.Invalids(), c.invalids);
        EXPECT_EQ(Names(t.directory.path()), before);
        std::ifstream old(t.directory.path() / "Old.Txt");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "keep this");
        EXPECT_EQ(t.console().Screen(), t.menuScreen);
    }
}

TEST(SaveFileNameOption, ANameNoFileCanHaveIsRefused) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::string>> changes;
        const char* keys;
    };
    const Case cases[] = {
        {"a missing folder", {}, "'nowhere/save.txt' Enter"},
        {"the folder of the present name is gone", {{11, "gone/save.txt"}}, "Enter"},
        {"a folder", {}, "'sub' Enter"},
        {"a pipe", {}, "'pipe' Enter"},
        {"a control character", {}, "'a' Ctrl+T 'b' Enter"},
        {"a Ctrl-Z, which would end MENU.DAT", {}, "'a' Ctrl+Z 'b' Enter"},
        {"a line feed, which would split its line", {}, "'a' #10 'b' Enter"},
    };
    // Each case runs twice: the first script stops with the message box open to check its cells,
    // the second closes the box and checks what remains.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OptionsReader boxed(c.changes);
        fs::create_directory(boxed.directory.path() / "sub");
        // Opening a pipe for writing can block until a reader comes, so a name check that simply
        // opened the file could hang here.
        ASSERT_EQ(::mkfifo((boxed.directory.path() / "pipe").c_str(), 0600), 0);
        // The second reader below is built from the same changes, so this copy is its expected
        // state too.
        const Settings before = boxed.reader.settings;
        boxed.Run(std::string(OptionKeys) + " " + c.keys);
        EXPECT_EQ(boxed.TextAt(1, 24, 80), PadTo("  Return to menu", 80));
        EXPECT_EQ(boxed.AttributeAt(1, 24), HotKeyAttribute);
        EXPECT_EQ(boxed.TextAt(18, 12, 45), " \xDA" + std::string(41, '\xC4') + "\xBF ");
        EXPECT_EQ(boxed.TextAt(18, 13, 45), " \xB3 Invalid filename. <ANY KEY> to continue \xB3 ");
        EXPECT_EQ(boxed.AttributeAt(39, 13), BarAttribute);
        EXPECT_EQ(boxed.AttributeAt(40, 13), HotKeyAttribute);
        EXPECT_EQ(boxed.AttributeAt(46, 13), HotKeyAttribute);
        EXPECT_EQ(boxed.AttributeAt(47, 13), BarAttribute);
        EXPECT_EQ(boxed.TextAt(20, 11, 42), ImageText(boxed.menuScreen, 20, 11, 42));
        // One tone only: the field takes a control character silently, and the whole name is
        // refused at Enter. Were the key dropped instead, 'ab' would be left, which is a valid
        // name.
        EXPECT_EQ(boxed.tones.Invalids(), 1);

        OptionsReader t(c.changes);
        fs::create_directory(t.directory.path() / "sub");
        ASSERT_EQ(::mkfifo((t.directory.path() / "pipe").c_str(), 0600), 0);
        t.Run(std::string(OptionKeys) + " " + c.keys + " ^x Space");
        EXPECT_EQ(t.reader.settings, before);
        EXPECT_EQ(t.FileText(), t.fileAtStart);
        EXPECT_EQ(t.console().Screen(), t.menuScreen);
        EXPECT_EQ(t.tones.Selects(),
                  4);  // O, Enter, the field's Enter and the key that closes the box
        EXPECT_EQ(t.tones.Invalids(), 1);
        // Capitals sort before small letters, so MENU.DAT comes first.
        EXPECT_EQ((std::vector<std::string>{"MENU.DAT", "pipe", "sub"}), Names(t.directory.path()));
    }
}

TEST(SaveFileNameOption, EscChangesNothing) {
    OptionsReader t;
    const Settings before = t.reader.settings;
    // Enter would refuse this name for its missing folder; Esc leaves before the name is checked,
    // hence no invalid tone below.
    t.Run(std::string(OptionKeys) + " 'nowhere/x' Esc");
    EXPECT_EQ(t.reader.settings, before);
    EXPECT_EQ(t.reader.CancelFlag, 0);
    EXPECT_EQ(t.FileText(), t.fileAtStart);
    EXPECT_EQ(t.console().Screen(), t.menuScreen);
    EXPECT_EQ(t.tones.Invalids(), 0);
}

TEST(SaveFileNameOption, OnlyWhereSavingIsOffered) {
    // With this value saving is not offered and the menu is shorter, so the same keys land on the
    // spelling item and change that.
    OptionsReader t({{5, "0"}});
    t.Run("O End Enter");
    EXPECT_EQ(t.reader.settings.EnglishSpelling, 0);  // item 8 is the last one
}

TEST(SaveFileName, NamesInDriveAndBackslashFormAreTakenInsideTheCollection) {
    const fs::path d = "/collection";
    struct Case {
        const char* name;
        fs::path path;
    };
    for (const Case& c :
         {Case{"SAVE.TXT", d / "SAVE.TXT"}, Case{"C:\\SAVE.TXT", d / "SAVE.TXT"},
          Case{"a:save.txt", d / "save.txt"}, Case{"\\NOTES\\SAVE.TXT", d / "NOTES/SAVE.TXT"},
          Case{"C:\\NOTES\\SAVE.TXT", d / "NOTES/SAVE.TXT"},
          Case{"notes/save.txt", d / "notes/save.txt"}, Case{"/tmp/save.txt", "/tmp/save.txt"}}) {
        SCOPED_TRACE(c.name);
        // The drive and a leading backslash are dropped and the other backslashes become
        // separators, with the case kept: C:\\NOTES\\SAVE.TXT gives /collection/NOTES/SAVE.TXT. A
        // name that starts with a forward slash stays absolute.
        EXPECT_EQ(SaveFilePath(d, c.name), c.path);
    }
}

}  // namespace
}  // namespace vellumark::testing
