/*
 * These tests plant awkward folders and files where the bus keeps its state, then drive the
 * window, message and atom calls over them. Each case sets up its own TempMachine before anything
 * touches a path, since Bus() and Windows() follow the run folder of the moment. The folder tests
 * expect exact modes, or a refusal that names the folder and the reason. The last test plants
 * links at the bus's own file names and expects their targets to stay as they were.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/bus/Atoms.h"
#include "platform/bus/Window.h"
#include "platform/fs/Paths.h"
#include "testsupport/FileModes.h"
#include "testsupport/TempMachine.h"

namespace {

namespace stdfs = std::filesystem;
using namespace bus;

stdfs::path Bus() { return fs::RunFolder() / "bus"; }
stdfs::path Windows() { return Bus() / "windows"; }

// A file that cannot be opened gives nullopt and an empty file gives "", a difference the link
// test needs to tell a missing target from an empty one.
std::optional<std::string> Contents(const stdfs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The stream is a temporary, so the file is flushed and closed when the statement ends, before the
// bus looks at it.
void WriteFile(const stdfs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// create_directories returns false for a folder that is already there, so this demands a new one.
// The chmod comes afterwards to make the mode exact whatever the umask took off. A failed ASSERT
// leaves only this helper, not the calling test.
void MakeFolder(const stdfs::path& p, mode_t mode) {
    ASSERT_TRUE(stdfs::create_directories(p)) << p;
    ASSERT_EQ(::chmod(p.c_str(), mode), 0) << p;
}

std::vector<stdfs::path> Entries(const stdfs::path& folder) {
    std::vector<stdfs::path> out;
    for (const stdfs::directory_entry& e : stdfs::directory_iterator(folder)) out.push_back(e.path());
    // directory_iterator promises no order; sorting lets two listings of an unchanged folder
    // compare equal.
    std::sort(out.begin(), out.end());
    return out;
}

// Nothing of the bus works, and the enumeration says which folder is at fault and why.
void ExpectRefused(const stdfs::path& folder, const std::string& reason) {
    Window w("TQvlTestF", "refused");
    EXPECT_EQ(w.Handle(), 0u);
    EXPECT_EQ(RegisterWindowMessage("QV_Test_Ping"), 0u);
    EXPECT_EQ(GlobalAddAtom("planted?"), 0);
    EXPECT_EQ(FindWindow(std::nullopt, std::nullopt), 0u);
    std::string error;
    EXPECT_FALSE(EnumWindows([](const WindowInfo&) { return true; }, &error));
    // The text looked for is the full path, a colon and the reason, for example ".../run/bus: Not
    // a directory".
    EXPECT_NE(error.find(folder.string() + ": " + reason), std::string::npos) << error;
}

TEST(BusFolders, FoldersOfOursAndWhatTheBusMakesThereArePrivateWhateverTheUmask) {
    struct Case {
        const char* what;
        mode_t umask;
        std::function<void()> before;
    } cases[] = {
        {"made by the bus, umask 0", 0, [] {}},
        {"made by the bus, umask 0777", 0777, [] {}},
        {"found with other modes", 022,
         [] {
             ASSERT_EQ(::chmod(fs::RunFolder().c_str(), 0755), 0);
             MakeFolder(Bus(), 0777);
             MakeFolder(Windows(), 0750);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempMachine machine;
        c.before();
        // Set only after before() has run, so the folders a case prepares are made under the
        // ordinary umask and the bus alone meets the odd one.
        const testsupport::ScopedUmask mask(c.umask);
        Window w("TQvlTestF", "");
        ASSERT_NE(w.Handle(), 0u);
        ASSERT_NE(RegisterWindowMessage("QV_Test_Ping"), 0u);
        ASSERT_NE(GlobalAddAtom("x"), 0);
        for (const stdfs::path& f : {fs::RunFolder(), Bus(), Windows()}) EXPECT_EQ(testsupport::ModeOf(f), "0700") << f;
        const stdfs::path socket = Windows() / (std::to_string(w.Handle()) + ".sock");
        ASSERT_TRUE(stdfs::is_socket(socket));
        EXPECT_EQ(testsupport::ModeOf(socket), "0600");
        for (const stdfs::path& folder : {Bus(), Windows()}) {
            for (const stdfs::path& p : Entries(folder)) {
                // The windows folder is itself an entry of the bus folder; as a folder it has
                // 0700, checked above, not the 0600 of files.
                if (p == Windows()) continue;
                EXPECT_EQ(testsupport::ModeOf(p), "0600") << p;
            }
        }
    }
}

TEST(BusFolders, AFolderThatIsALinkOrNoFolderIsNotUsed) {
    struct Case {
        const char* what;
        // A function rather than a path, because the path is known only once the case has its
        // machine.
        stdfs::path (*folder)();
        const char* reason;
    } cases[] = {
        {"run/bus is a link to a private folder of ours", Bus, "Is a symbolic link"},
        {"run/bus/windows is a link to a private folder of ours", Windows, "Is a symbolic link"},
        {"run/bus is a file", Bus, "Not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempMachine machine;
        // The link's target is ours and 0700, so only its being a link can be the ground for
        // refusal.
        const stdfs::path elsewhere = machine.Home() / "elsewhere";
        MakeFolder(elsewhere, 0700);
        // Just the parent is made, which leaves the last name free for the link or the file.
        stdfs::create_directories(c.folder().parent_path());
        if (std::string(c.reason) == "Not a directory")
            WriteFile(c.folder(), "");
        else
            stdfs::create_directory_symlink(elsewhere, c.folder());

        ExpectRefused(c.folder(), c.reason);
        EXPECT_TRUE(Entries(elsewhere).empty()) << "nothing was made through the link";
    }
}

TEST(BusFolders, AnotherUsersFolderIsNeitherUsedNorChanged) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
    constexpr uid_t kOther = 65534;
    struct Case {
        stdfs::path (*folder)();
        mode_t mode;
    } cases[] = {{fs::RunFolder, 0700}, {Bus, 0777}, {Windows, 0755}};
    for (const Case& c : cases) {
        // The machine of this case does not exist yet, so only the last name is used here, not the
        // whole path.
        SCOPED_TRACE(c.folder().filename().string());
        testsupport::TempMachine machine;
        // The parents made on the way stay ours; only the last folder is given away, so the
        // refusal must name that one.
        stdfs::create_directories(c.folder());
        ASSERT_EQ(::chmod(c.folder().c_str(), c.mode), 0);
        ASSERT_EQ(::chown(c.folder().c_str(), kOther, kOther), 0);
        const std::vector<stdfs::path> before = Entries(c.folder());

        ExpectRefused(c.folder(), "Belongs to another user");
        struct stat st;
        ASSERT_EQ(::lstat(c.folder().c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, kOther);
        EXPECT_EQ(testsupport::ModeOf(c.folder()), testsupport::Octal(c.mode));
        EXPECT_EQ(Entries(c.folder()), before) << "nothing was made in it";
    }
}

TEST(BusFiles, NothingIsWrittenOrReadThroughALinkLeftWhereTheBusKeepsItsFiles) {
    testsupport::TempMachine machine;
    MakeFolder(Windows(), 0700);
    const stdfs::path victims = machine.Home() / "victims";
    MakeFolder(victims, 0700);
    // The bus calls below run in this process, so temporary names built from a pid would carry
    // this one.
    const std::string pid = std::to_string(::getpid());
    struct Planted {
        stdfs::path link;
        std::optional<std::string> victim;  // what the file it points at holds; none: missing
    } planted[] = {
        {Bus() / ".lock", std::nullopt},
        {Windows() / "65536.lock", std::nullopt},
        {Bus() / "atoms", "1 planted\n"},
        {Bus() / (".~qv-atoms." + pid), "precious"},
        {Bus() / (".~qv-handles." + pid), "precious"},
        {Windows() / (".~qv-65536.win." + pid), "precious"},
    };
    std::vector<stdfs::path> targets;
    for (const Planted& p : planted) {
        // The size is read before the new element goes in, so the targets are named 0 to 5 and
        // share their index with planted.
        targets.push_back(victims / std::to_string(targets.size()));
        if (p.victim) WriteFile(targets.back(), *p.victim);
        stdfs::create_symlink(targets.back(), p.link);
    }

    EXPECT_EQ(GlobalFindAtom("planted"), 0) << "a table that is a link is not read";
    Window w("TQvlTestF", "caption");
    // 0x10000 is 65536, the number in the planted names. Any other handle would mean the links
    // were not in this window's way.
    ASSERT_EQ(w.Handle(), 0x10000u);
    const std::optional<WindowInfo> info = GetWindowInfo(w.Handle());
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->caption, "caption");
    const ATOM atom = GlobalAddAtom("mine");
    ASSERT_NE(atom, 0);
    EXPECT_EQ(GlobalGetAtomName(atom), "mine");
    EXPECT_EQ(GlobalFindAtom("planted"), 0);

    for (std::size_t i = 0; i < std::size(planted); ++i) {
        SCOPED_TRACE(planted[i].link.string());
        // For the two lock links nullopt must equal nullopt: opening them with creation allowed
        // would have made the missing target.
        EXPECT_EQ(Contents(targets[i]), planted[i].victim);
    }
    // symlink_status looks at the name itself; a plain is_regular_file(real) would follow a link
    // and could pass on its target.
    for (const stdfs::path& real : {Bus() / ".lock", Windows() / "65536.lock", Bus() / "atoms"})
        EXPECT_TRUE(stdfs::is_regular_file(stdfs::symlink_status(real))) << real;
}

}  // namespace
