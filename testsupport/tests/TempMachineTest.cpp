/*
 * Checks that a temporary machine takes effect while it lives and is gone afterwards, by looking
 * at the environment variable, the program folder and the disk. Inner blocks bound each machine's
 * life, so that the state after its destructor can be examined. Windows paths and host paths are
 * held against each other through the fs layer.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/fs/Paths.h"
#include "testsupport/TempMachine.h"

namespace {

namespace stdfs = std::filesystem;

// Tells an unset variable from an empty one: getenv's null becomes nullopt, while an empty value
// stays a string.
std::optional<std::string> Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

TEST(TempMachine, SetsAndRestoresQuorvantHome) {
    // The loop below changes the variable itself, so the value the test started with is kept and
    // put back at the end.
    const std::optional<std::string> outer = Env("QUORVANT_HOME");
    // Covers both earlier states: a set value must come back, and an unset variable must be unset
    // again, not left empty. The path need not exist, being only text to restore.
    for (const std::optional<std::string>& before : {std::optional<std::string>("/nonexistent/earlier"),
                                                     std::optional<std::string>()}) {
        if (before)
            ::setenv("QUORVANT_HOME", before->c_str(), 1);
        else
            ::unsetenv("QUORVANT_HOME");
        stdfs::path home;
        {
            testsupport::TempMachine machine;
            home = machine.Home();
            EXPECT_EQ(Env("QUORVANT_HOME"), home.string());
            EXPECT_EQ(fs::QuorvantHome(), home);
            EXPECT_TRUE(stdfs::is_directory(home / "drive_c" / "WINDOWS"));
            EXPECT_TRUE(stdfs::is_directory(fs::RunFolder()));
            EXPECT_EQ(fs::DriveTarget('C'), home / "drive_c");
        }
        EXPECT_EQ(Env("QUORVANT_HOME"), before);
        EXPECT_FALSE(stdfs::exists(home));
    }
    if (outer)
        ::setenv("QUORVANT_HOME", outer->c_str(), 1);
    else
        ::unsetenv("QUORVANT_HOME");
}

// The second machine records the first one's folder as the previous home, so its end makes the
// first current again.
TEST(TempMachine, TwoMachinesAreApart) {
    testsupport::TempMachine a;
    stdfs::path first = a.Home();
    {
        testsupport::TempMachine b;
        EXPECT_NE(b.Home(), first);
        EXPECT_EQ(fs::QuorvantHome(), b.Home());
    }
    EXPECT_EQ(fs::QuorvantHome(), first);
}

TEST(TempMachine, DataFolderIsAnEmptyFolderOnDriveC) {
    testsupport::TempMachine machine;
    EXPECT_EQ(machine.DataFolder(), "C:\\QVDATA");
    const stdfs::path host = machine.HostPath("C:\\QVDATA");
    EXPECT_EQ(host, machine.Home() / "drive_c" / "QVDATA");
    EXPECT_TRUE(stdfs::is_directory(host));
    EXPECT_TRUE(stdfs::is_empty(host));
    std::ofstream(host / "YClient.lf") << "x";
    EXPECT_EQ(machine.DataFolder(), "C:\\QVDATA");
    // Neither the folder nor the file is spelled in the case it has on disk, so finding it shows
    // that the lookup ignores case. It also shows that the second DataFolder call did not empty
    // the folder.
    EXPECT_TRUE(stdfs::exists(machine.HostPath("c:\\qvdata\\YCLIENT.LF")));
}

TEST(TempMachine, ProgramFolderStandsInUntilTheEnd) {
    const std::string before = fs::ProgramFolder();
    {
        testsupport::TempMachine machine;
        const stdfs::path folder = machine.ProgramFolder();
        EXPECT_TRUE(stdfs::is_directory(folder));
        EXPECT_TRUE(stdfs::is_empty(folder));
        EXPECT_EQ(fs::ProgramFolder(), fs::ToWindowsPath(folder));
        EXPECT_EQ(machine.ProgramFolder(), folder);
    }
    EXPECT_EQ(fs::ProgramFolder(), before);
}

TEST(TempMachine, RemovingTheFolderDoesNotFollowLinks) {
    testsupport::TempMachine outside;
    // Belongs to a machine that outlives the inner one, so if the file is lost, the inner
    // machine's clean-up went through the D: link.
    const stdfs::path keep = outside.Home() / "keep.txt";
    std::ofstream(keep) << "kept";
    stdfs::path home;
    {
        testsupport::TempMachine machine;
        home = machine.Home();
        // Drive D: points out of the machine, as drive Z: always does.
        ASSERT_TRUE(fs::MapDrive('D', outside.Home()));
        EXPECT_TRUE(stdfs::exists(machine.HostPath("D:\\keep.txt")));
    }
    EXPECT_FALSE(stdfs::exists(home));
    EXPECT_TRUE(stdfs::exists(keep));
}

}  // namespace
