// The reader in a real terminal under conditions a reader does not choose: a printer
// that takes nothing, signals at awkward moments, a full disk.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <functional>
#include <optional>

#include "tmux_terminal.h"

namespace vellumark::testing {
namespace {

// A document of one page per 19 lines, long enough that its print job does not fit
// into a pipe.
void WriteLongDocument(const std::filesystem::path& directory, int n) {
    std::vector<DocumentLine> lines;
    for (int line = 1; line <= 2000; ++line) {
        lines.push_back({"Line " + std::to_string(line) + std::string(60, '.'),
                         std::int16_t(line % 19 == 0 || line == 2000 ? 40 : 20)});
    }
    WriteDocument(directory, n, "Long", lines);
}

// A fake lp first on PATH that notes its process id and then never reads (a busy
// spooler).
std::string StalledLpPath(const std::filesystem::path& directory) {
    const std::filesystem::path folder = directory / "bin";
    std::filesystem::create_directory(folder);
    std::ofstream(folder / "lp") << "#!/bin/sh\necho $$ > " << ShellQuote((directory / "lp.pid"))
                                 << "\nexec sleep 600\n";
    std::filesystem::permissions(folder / "lp", std::filesystem::perms::owner_all);
    return "PATH=" + ShellQuote(folder.string()) + ":\"$PATH\"";
}

bool ProcessRuns(int pid) {
    return pid > 0 && ::kill(pid, 0) == 0;
}

TEST(HostileConditions, ASignalDuringAPrintThatLpDoesNotTakeEndsTheReader) {
    VELLUMARK_REQUIRE_TMUX();
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(sigabbrev_np(signal));
        TempDirectory lpFolder;
        ReaderSession session(3, StalledLpPath(lpFolder.path()));
        WriteLongDocument(session.directory(), 1);
        session.Start();
        TmuxTerminal& terminal = session.terminal();
        ASSERT_TRUE(terminal.WaitForText("Item 3")) << terminal.Dump();
        terminal.SendKey("Enter");
        ASSERT_TRUE(terminal.WaitForText("Page 1 of")) << terminal.Dump();
        terminal.SendKey("p");
        terminal.SendKey("End");  // fanfold paper: no pause between sheets
        terminal.SendKey("Enter");
        ASSERT_TRUE(terminal.WaitForText("Make sure your printer is ON-LINE")) << terminal.Dump();
        terminal.SendKey("Space");
        ASSERT_TRUE(terminal.WaitForText("Printing...")) << terminal.Dump();
        ASSERT_TRUE(terminal.WaitFor([&](const std::vector<std::string>&) {
            return ReadWhole(lpFolder.path() / "lp.pid").ends_with("\n");
        }));
        const int lp = std::stoi(ReadWhole(lpFolder.path() / "lp.pid"));

        ASSERT_EQ(::kill(session.ReaderPid(), signal), 0);
        ASSERT_TRUE(terminal.WaitForText("[exit " + std::to_string(128 + signal) + "]"))
            << terminal.Dump();
        EXPECT_EQ(terminal.Format("#{alternate_on} #{cursor_flag}"), "0 1");
        EXPECT_FALSE(ProcessRuns(lp));  // the job was given up
    }
}

// The reader on its menu over a collection of three items, with `before` done to the
// collection first.
struct MenuSession {
    explicit MenuSession(const std::function<void(const std::filesystem::path&)>& before,
                         std::vector<std::string> menuLines = MenuDatLines(3))
        : session(3) {
        WriteMenuDat(session.directory(), menuLines);
        before(session.directory());
        session.Start();
        EXPECT_TRUE(terminal().WaitForText("Item 3")) << terminal().Dump();
    }
    TmuxTerminal& terminal() { return session.terminal(); }
    // Quits from the menu; whether the program ended with status 0.
    bool Quit() {
        terminal().SendKey("Escape");
        if (!terminal().WaitForText("Are you sure you want to quit? Y/N")) return false;
        terminal().SendKey("y");
        return terminal().WaitForText("[exit 0]");
    }
    ReaderSession session;
};

// A document that is a FIFO or a folder counts as missing, and the reader stays
// answerable: Esc leaves the prompt and a signal ends it.
TEST(HostileConditions, ADocumentThatIsAFifoOrAFolderAsksForTheDisk) {
    VELLUMARK_REQUIRE_TMUX();
    const std::pair<const char*, std::function<void(const std::filesystem::path&)>> cases[] = {
        {"a FIFO", [](const auto& path) { ::mkfifo(path.c_str(), 0600); }},
        {"a folder", [](const auto& path) { std::filesystem::create_directory(path); }},
    };
    for (const auto& [what, make] : cases) {
        SCOPED_TRACE(what);
        MenuSession menu([&](const auto& directory) { make(directory / "1.DAT"); });
        menu.terminal().SendKey("Enter");
        ASSERT_TRUE(menu.terminal().WaitForText("Insert disk with file \"1.DAT\""))
            << menu.terminal().Dump();
        menu.terminal().SendKey("Escape");
        ASSERT_TRUE(menu.terminal().WaitForText("<Esc>   Find   Information"))
            << menu.terminal().Dump();
        menu.terminal().SendKey("Enter");
        ASSERT_TRUE(menu.terminal().WaitForText("Insert disk with file \"1.DAT\""));
        ASSERT_EQ(::kill(menu.session.ReaderPid(), SIGTERM), 0);
        ASSERT_TRUE(menu.terminal().WaitForText("[exit 143]")) << menu.terminal().Dump();
    }
}

// A document cut short while it is shown: every move stays inside what is left, and the
// reader goes on.
TEST(HostileConditions, ADocumentCutShortWhileShownPagesInsideWhatIsLeft) {
    VELLUMARK_REQUIRE_TMUX();
    MenuSession menu([](const auto& directory) { WriteLongDocument(directory, 1); });
    TmuxTerminal& terminal = menu.terminal();
    terminal.SendKey("Enter");
    ASSERT_TRUE(terminal.WaitForText("Page 1 of 106")) << terminal.Dump();
    terminal.SendKey("End");
    ASSERT_TRUE(terminal.WaitForText("Page 106 of 106")) << terminal.Dump();
    // Two pages and a part of a record are left.
    ASSERT_EQ(::truncate((menu.session.directory() / "1.DAT").c_str(), (2 + 38) * 79 + 30), 0);
    terminal.SendKey("PPage");
    terminal.SendKey("Home");
    ASSERT_TRUE(terminal.WaitForText("Line 1.")) << terminal.Dump();
    terminal.SendKey("End");
    ASSERT_TRUE(terminal.WaitForText("Line 38.")) << terminal.Dump();
    for (const std::string& line : terminal.Lines())
        EXPECT_EQ(line.find("Line 39."), std::string::npos) << line;
    terminal.SendKey("NPage");  // past the last page that is left: back to the menu
    ASSERT_TRUE(terminal.WaitFor([](const std::vector<std::string>& lines) {
        return lines.size() > 1 && lines[1].find("Information") != std::string::npos;
    })) << terminal.Dump();
    EXPECT_TRUE(menu.Quit()) << terminal.Dump();
}

// A small file system of its own, mounted for the test's lifetime (root only).
class SmallDisk {
  public:
    explicit SmallDisk(std::filesystem::path folder) : folder_(std::move(folder)) {
        std::filesystem::create_directory(folder_);
        mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=64k") == 0;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool Mounted() const { return mounted_; }
    // Fills the disk but for a few bytes.
    void Fill() {
        std::ofstream filler(folder_ / "filler", std::ios::binary);
        const std::string block(1024, 'f');
        while (filler.write(block.data(), block.size())) filler.flush();
    }
    // Whether the system lets the test mount one (root only).
    static bool Possible() {
        if (::geteuid() != 0) return false;
        TempDirectory probe;
        return SmallDisk(probe.path() / "disk").Mounted();
    }
    bool MakeReadOnly() {
        return ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k") == 0;
    }

  private:
    std::filesystem::path folder_;
    bool mounted_ = false;
};

// On a full disk and on a read-only one a save fails and leaves the save file as it
// was, and a new file is not made; where no disk can be mounted (without root) the full
// device stands in for the disk.
TEST(HostileConditions, ASaveToAFullOrReadOnlyDiskLeavesTheFilesAsTheyWere) {
    VELLUMARK_REQUIRE_TMUX();
    struct Case {
        const char* what;
        bool readOnly;
        const char* saveFile;
        const char* keys;  // after S
    };
    const Case cases[] = {
        {"full, appending", false, "disk/SAVE.TXT", "y"},
        {"full, replacing", false, "disk/SAVE.TXT", "n"},
        {"full, a new file", false, "disk/NEW.TXT", ""},
        {"read-only, appending", true, "disk/SAVE.TXT", "y"},
        {"read-only, a new file", true, "disk/NEW.TXT", ""},
    };
    const bool ownDisk = SmallDisk::Possible();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<SmallDisk> disk;
        std::vector<std::string> lines = MenuDatLines(3);
        lines[10] = ownDisk ? c.saveFile : "/dev/full";
        MenuSession menu(
            [&](const std::filesystem::path& directory) {
                WriteLongDocument(directory, 1);
                if (!ownDisk) return;
                disk.emplace(directory / "disk");
                ASSERT_TRUE(disk->Mounted());
                std::ofstream(directory / "disk" / "SAVE.TXT", std::ios::binary) << "old text\r\n";
                disk->Fill();
                if (c.readOnly) {
                    ASSERT_TRUE(disk->MakeReadOnly());
                }
            },
            lines);
        TmuxTerminal& terminal = menu.terminal();
        terminal.SendKey("Enter");
        ASSERT_TRUE(terminal.WaitForText("Page 1 of")) << terminal.Dump();
        terminal.SendKey("s");
        if (ownDisk && *c.keys != '\0') {
            ASSERT_TRUE(terminal.WaitForText("already exists")) << terminal.Dump();
            terminal.SendKey(c.keys);
        }
        ASSERT_TRUE(terminal.WaitForText("Save unsuccessful! <ANY KEY> to continue"))
            << terminal.Dump();
        terminal.SendKey("Space");
        terminal.SendKey("Escape");
        ASSERT_TRUE(terminal.WaitForText("<Esc>   Find   Information")) << terminal.Dump();
        EXPECT_TRUE(menu.Quit()) << terminal.Dump();
        if (!ownDisk) continue;
        const std::filesystem::path folder = menu.session.directory() / "disk";
        EXPECT_EQ(ReadWhole(folder / "SAVE.TXT"), "old text\r\n");
        EXPECT_FALSE(std::filesystem::exists(folder / "NEW.TXT"));
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"SAVE.TXT", "filler"}));
    }
}

// A settings file on a full or a read-only disk (MENU.DAT links to it) is kept as it
// was when an option changes, the reader is told, and nothing is left beside it.
TEST(HostileConditions, ASettingsRewriteOnAFullOrReadOnlyDiskKeepsTheFile) {
    VELLUMARK_REQUIRE_TMUX();
    if (!SmallDisk::Possible()) GTEST_SKIP() << "no file system can be mounted here";
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "full");
        std::optional<SmallDisk> disk;
        std::string before;
        MenuSession menu([&](const std::filesystem::path& directory) {
            disk.emplace(directory / "disk");
            std::filesystem::copy_file(directory / "MENU.DAT", directory / "disk" / "MENU.DAT");
            std::filesystem::remove(directory / "MENU.DAT");
            std::filesystem::create_symlink("disk/MENU.DAT", directory / "MENU.DAT");
            before = ReadWhole(directory / "disk" / "MENU.DAT");
            disk->Fill();
            if (readOnly) {
                ASSERT_TRUE(disk->MakeReadOnly());
            }
        });
        TmuxTerminal& terminal = menu.terminal();
        for (const char* key : {"o", "End", "Up", "Enter"}) terminal.SendKey(key);  // spelling
        ASSERT_TRUE(terminal.WaitForText("Settings could not be saved! <ANY KEY> to continue"))
            << terminal.Dump();
        terminal.SendKey("Space");
        ASSERT_TRUE(terminal.WaitForText("<Esc>   Find   Information")) << terminal.Dump();
        EXPECT_TRUE(menu.Quit()) << terminal.Dump();
        const std::filesystem::path folder = menu.session.directory() / "disk";
        EXPECT_EQ(ReadWhole(folder / "MENU.DAT"), before);
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"MENU.DAT", "filler"}));
    }
}

}  // namespace
}  // namespace vellumark::testing
