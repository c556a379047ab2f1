// A print file in a folder that several users of one group share: it takes the usual mode
// and is never written through a link planted at its name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "platform/fs/Files.h"
#include "platform/print/TextPrintFile.h"
#include "testsupport/FileModes.h"
#include "testsupport/TempMachine.h"

namespace {

namespace stdfs = std::filesystem;
using Mode = print::TextPrintFile::Mode;

// Gives an empty string when the file cannot be opened, so a lost target fails the comparison with
// "precious".
std::string ReadHost(const stdfs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Open must refuse a link in both modes, whether it leads to a file or to none. The dangling link
// matters because a plain create would make the file it names.
TEST(TextPrintFileShared, ALinkPlantedAtItsNameIsNotFollowed) {
    testsupport::TempMachine machine;
    const std::string folder = machine.DataFolder();
    const stdfs::path outside = machine.Home() / "outside";
    stdfs::create_directories(outside);
    struct Case {
        const char* name;
        Mode mode;
        bool targetExists;
    };
    const Case cases[] = {{"create, to a file", Mode::Create, true},
                          {"append, to a file", Mode::Append, true},
                          {"create, to no file", Mode::Create, false},
                          {"append, to no file", Mode::Append, false}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A name of its own for each case, so a link left by one is not met by the next.
        const std::string name = "REPORT" + std::to_string(++n) + ".TXT";
        const stdfs::path target = outside / name;
        // The temporary stream closes at the end of the statement, so the text is in the file
        // before Open runs.
        if (c.targetExists) std::ofstream(target, std::ios::binary) << "precious";
        stdfs::create_symlink(target, machine.HostPath(folder) / name);

        print::TextPrintFile f;
        EXPECT_FALSE(f.Open(folder + "\\" + name, c.mode));
        // Results are ignored here: after the refused Open, what counts is that nothing reaches
        // the target.
        f.WriteLine("through the link");
        f.Close();
        if (c.targetExists)
            EXPECT_EQ(ReadHost(target), "precious");
        else
            EXPECT_FALSE(stdfs::exists(stdfs::symlink_status(target)));
        // The link itself must stay as well, neither removed nor replaced by a new file.
        EXPECT_TRUE(stdfs::is_symlink(machine.HostPath(folder) / name));
    }
}

TEST(TextPrintFileShared, ANewPrintFileTakesWhatTheUmaskLeavesOf0666) {
    testsupport::TempMachine machine;
    const std::string folder = machine.DataFolder();
    for (const mode_t mask : {mode_t(002), mode_t(022)}) {
        // Set before Open, since the umask takes effect when the file is created.
        testsupport::ScopedUmask umask(mask);
        const std::string name = folder + "\\New" + testsupport::Octal(mask) + ".txt";
        print::TextPrintFile f;
        ASSERT_TRUE(f.Open(name, Mode::Create));
        ASSERT_TRUE(f.WriteLine("line"));
        ASSERT_TRUE(f.Close());
        // 0666 & ~002 is 0664, and 0666 & ~022 is 0644.
        EXPECT_EQ(testsupport::ModeOf(machine.HostPath(name)), testsupport::Octal(0666 & ~mask)) << name;
    }
}

}  // namespace
