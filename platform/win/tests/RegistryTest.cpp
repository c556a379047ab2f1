/*
 * Checks the registry both through Registry handles and through the files that store it below the
 * test's home folder. A handle remembers its open key, but reads reflect the file's present state,
 * so damage, deletion and writes by other handles or processes show up without reopening. Reads
 * keep a missing value apart from an unreadable one, and a damaged file refuses changes. Several
 * tests therefore write through the class, alter the file directly and then read through the class
 * again.
 */
#include <sys/stat.h>

#include "TempHome.h"
#include "platform/win/Registry.h"

namespace {

namespace stdfs = std::filesystem;
using win::ReadResult;
using win::Registry;
using win::RootKey;
using Status = ReadResult::Status;
using RegistryTest = wintest::TempHome;

constexpr const char* kHost = "\\Software\\Tamsel\\Quorvant\\Host";

TEST_F(RegistryTest, MissingDamagedAndOkAreTold) {
    Registry reg;
    EXPECT_EQ(reg.ReadString("HD").status, Status::Error);  // no key open
    ASSERT_TRUE(reg.OpenKey(kHost, true));
    ASSERT_TRUE(reg.WriteString("HD", "C:\\QV"));

    const ReadResult ok = reg.ReadString("HD");
    EXPECT_EQ(ok.status, Status::Ok);
    EXPECT_EQ(ok.value, "C:\\QV");
    const ReadResult missing = reg.ReadString("Neton");
    EXPECT_EQ(missing.status, Status::Missing);
    EXPECT_EQ(missing.value, "");
    EXPECT_FALSE(reg.ValueExists("Neton"));
    EXPECT_TRUE(reg.ValueExists("hd"));

    // An empty string is a value like any other.
    ASSERT_TRUE(reg.WriteString("Blank", ""));
    // The value is "" for a missing name too, so only the status tells the two apart.
    EXPECT_EQ(reg.ReadString("Blank").status, Status::Ok);

    const stdfs::path file = Registry::ValueFile(RootKey::HKEY_LOCAL_MACHINE, kHost);
    // One line after the end spoils the whole file. HD is still intact in it but reads as Error,
    // and Neton gives Error instead of Missing, because a damaged file cannot vouch for a name's
    // absence.
    WriteHost(file, ReadHost(file) + "stray line\n");
    EXPECT_EQ(reg.ReadString("HD").status, Status::Error);
    EXPECT_EQ(reg.ReadString("Neton").status, Status::Error);
    EXPECT_FALSE(reg.GetValueNames().has_value());

    // A key deleted under an open handle cannot be read.
    Registry other;
    ASSERT_TRUE(other.DeleteKey(kHost));
    EXPECT_EQ(reg.ReadString("HD").status, Status::Error);
    // The write must fail and not quietly bring the deleted key back.
    EXPECT_FALSE(reg.WriteString("HD", "x"));
}

TEST_F(RegistryTest, NamesCompareWithoutRegardToCaseAndKeepTheirFirstSpelling) {
    Registry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Titan\\Btrieve\\Aliases\\QVWIN", true));
    ASSERT_TRUE(reg.WriteString("PhysicalName", "F:\\QVDATA"));
    // Replaces the value stored under PhysicalName. The list below shows one entry, in its first
    // spelling and its first position.
    ASSERT_TRUE(reg.WriteString("PHYSICALNAME", "G:\\QVDATA"));
    ASSERT_TRUE(reg.WriteString("Description", "Main data"));
    EXPECT_EQ(reg.ReadString("physicalname").value, "G:\\QVDATA");
    EXPECT_EQ(reg.GetValueNames(), (std::vector<std::string>{"PhysicalName", "Description"}));
    reg.CloseKey();

    // Leading backslash or not, any spelling of the path finds the key.
    for (const char* path : {"SOFTWARE\\titan\\BTRIEVE\\aliases\\qvwin", "\\software\\Titan\\Btrieve\\Aliases\\QVWin\\"}) {
        SCOPED_TRACE(path);
        Registry r;
        ASSERT_TRUE(r.OpenKey(path, false));
        EXPECT_EQ(r.ReadString("DESCRIPTION").value, "Main data");
    }
    ASSERT_TRUE(reg.OpenKey("\\software\\TITAN", false));
    EXPECT_EQ(reg.GetKeyNames(), (std::vector<std::string>{"Btrieve"}));
    // Without a leading backslash a path counts from the open key.
    ASSERT_TRUE(reg.OpenKey("btrieve\\ALIASES", false));
    // The current path keeps the spelling used to open it, while GetKeyNames reports the spelling
    // the key was created with.
    EXPECT_EQ(reg.CurrentPath(), "\\software\\TITAN\\btrieve\\ALIASES");
    EXPECT_EQ(reg.GetKeyNames(), (std::vector<std::string>{"QVWIN"}));
    EXPECT_FALSE(reg.OpenKey("Software", false));  // no Software below Aliases; the key stays open
    EXPECT_EQ(reg.CurrentPath(), "\\software\\TITAN\\btrieve\\ALIASES");
}

TEST_F(RegistryTest, ValuesHoldAnyByte) {
    std::string all;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // never end.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    // Holds characters that a line-based text format could trip over: an equals sign, line breaks
    // and a trailing blank. The "%41" must come back as written and not decoded to "A".
    const std::string oddName = "a=b%41\n\r\x84 ";
    {
        Registry reg(RootKey::HKEY_CURRENT_USER);
        ASSERT_TRUE(reg.OpenKey("Software\\Test", true));
        ASSERT_TRUE(reg.WriteString("All", all));
        ASSERT_TRUE(reg.WriteString(oddName, all + all));
        ASSERT_TRUE(reg.WriteString("", "the default value"));
    }
    // A fresh handle, so the values have to come from storage.
    Registry reg(RootKey::HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKeyReadOnly("Software\\Test"));
    EXPECT_EQ(reg.ReadString("All").value, all);
    EXPECT_EQ(reg.ReadString(oddName).value, all + all);
    EXPECT_EQ(reg.ReadString("").value, "the default value");
    EXPECT_EQ(reg.GetValueNames(), (std::vector<std::string>{"All", oddName, ""}));
    // The other roots are other trees.
    Registry machine;
    EXPECT_FALSE(machine.KeyExists("Software\\Test"));
}

TEST_F(RegistryTest, KeysAndValuesComeAndGo) {
    Registry reg;
    EXPECT_FALSE(reg.KeyExists(kHost));
    EXPECT_FALSE(reg.OpenKey(kHost, false));
    EXPECT_FALSE(reg.OpenKeyReadOnly(kHost));
    ASSERT_TRUE(reg.CreateKey(kHost));
    ASSERT_TRUE(reg.CreateKey("\\Software\\Tamsel\\Quorvant\\Host\\H_Data"));
    ASSERT_TRUE(reg.CreateKey("\\Software\\Tamsel\\Quorvant\\Remote"));
    EXPECT_TRUE(reg.KeyExists("\\SOFTWARE\\tamsel\\quorvant\\HOST"));

    ASSERT_TRUE(reg.OpenKey("\\Software\\Tamsel\\Quorvant\\Host\\H_Data", false));
    // A key without values gives an empty list, which differs from the missing result a damaged
    // file gives.
    EXPECT_EQ(reg.GetValueNames(), std::vector<std::string>{});
    EXPECT_EQ(reg.GetKeyNames(), std::vector<std::string>{});
    for (const char* name : {"H_0", "D_0", "Count", "H_1"}) ASSERT_TRUE(reg.WriteString(name, name));
    EXPECT_TRUE(reg.DeleteValue("d_0"));
    // The second delete fails because the name is already gone.
    EXPECT_FALSE(reg.DeleteValue("d_0"));
    EXPECT_EQ(reg.GetValueNames(), (std::vector<std::string>{"H_0", "Count", "H_1"}));

    ASSERT_TRUE(reg.OpenKey("\\Software\\Tamsel\\Quorvant", false));
    EXPECT_EQ(reg.GetKeyNames(), (std::vector<std::string>{"Host", "Remote"}));

    // A read-only key refuses every change.
    ASSERT_TRUE(reg.OpenKeyReadOnly(kHost));
    EXPECT_FALSE(reg.WriteString("x", "y"));
    EXPECT_FALSE(reg.DeleteValue("x"));

    ASSERT_TRUE(reg.DeleteKey("\\Software\\Tamsel\\Quorvant\\HOST"));  // with H_Data below it
    EXPECT_FALSE(reg.KeyExists("\\Software\\Tamsel\\Quorvant\\Host\\H_Data"));
    EXPECT_FALSE(reg.KeyExists(kHost));
    EXPECT_TRUE(reg.KeyExists("\\Software\\Tamsel\\Quorvant\\Remote"));
    EXPECT_FALSE(reg.DeleteKey(kHost));
    // The root itself cannot be deleted.
    EXPECT_FALSE(reg.DeleteKey("\\"));
    // Nothing of the deleted key is left lying around.
    for (const auto& e : stdfs::directory_iterator(home_ / "registry"))
        EXPECT_EQ(e.path().filename().native().rfind(".deleted", 0), std::string::npos) << e.path();
}

TEST_F(RegistryTest, TwoProcessesWritingOneKeyLoseNothing) {
    constexpr int kEach = 250;
    Registry reg;
    ASSERT_TRUE(reg.OpenKey(kHost, true));
    ASSERT_TRUE(reg.WriteString("Existing", "kept"));

    // Builds the body of one child. Its return value becomes the exit code, so 2 means that the
    // key did not open and 3 that a write failed.
    auto writer = [](char tag) {
        return [tag]() {
            Registry r;
            if (!r.OpenKey(kHost, true)) return 2;
            for (int i = 0; i < kEach; ++i) {
                if (!r.WriteString(std::string(1, tag) + std::to_string(i), std::to_string(i * 7))) return 3;
            }
            return 0;
        };
    };
    const pid_t a = Spawn(writer('A'));
    const pid_t b = Spawn(writer('B'));
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_EQ(ExitCodeOf(a), 0);
    EXPECT_EQ(ExitCodeOf(b), 0);

    // The key opened before the children wrote sees what they wrote.
    const auto names = reg.GetValueNames();
    ASSERT_TRUE(names.has_value());
    // 250 values from each child plus Existing make 501. The tags keep the children's names apart,
    // so a lower count means a lost write and not an overwritten one.
    EXPECT_EQ(names->size(), 2u * kEach + 1);
    for (char tag : {'A', 'B'}) {
        for (int i = 0; i < kEach; ++i) {
            const ReadResult r = reg.ReadString(std::string(1, tag) + std::to_string(i));
            ASSERT_EQ(r.status, Status::Ok) << tag << i;
            // The value is tied to its name, as in A3 holding 21, so mixed-up entries are noticed
            // too.
            EXPECT_EQ(r.value, std::to_string(i * 7));
        }
    }
    EXPECT_EQ(reg.ReadString("Existing").value, "kept");
}

TEST_F(RegistryTest, ATruncatedFileReadsAsErrorAndRefusesWrites) {
    {
        Registry reg;
        ASSERT_TRUE(reg.OpenKey(kHost, true));
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(reg.WriteString("Value" + std::to_string(i), "data " + std::to_string(i)));
    }
    const stdfs::path file = Registry::ValueFile(RootKey::HKEY_LOCAL_MACHINE, kHost);
    const std::string whole = ReadHost(file);
    const size_t endLine = whole.rfind("END");
    ASSERT_NE(endLine, std::string::npos);

    // The cuts run from an empty file, through one that stops just before the END line, to one
    // that lacks only its last byte. Each must count as damage, and the empty file must not pass
    // for a key without values.
    for (size_t length : {size_t{0}, size_t{10}, whole.size() / 2, endLine, endLine + 4, whole.size() - 1}) {
        SCOPED_TRACE(length);
        WriteHost(file, whole.substr(0, length));
        Registry reg;
        // Opening succeeds despite the damage; it shows only when values are read or changed.
        ASSERT_TRUE(reg.OpenKey(kHost, false));
        EXPECT_EQ(reg.ReadString("Value1").status, Status::Error);
        EXPECT_EQ(reg.ReadString("Other").status, Status::Error);
        EXPECT_FALSE(reg.WriteString("Other", "x"));
        EXPECT_FALSE(reg.WriteString("Value1", "x"));
        EXPECT_FALSE(reg.DeleteValue("Value1"));
        EXPECT_EQ(ReadHost(file), whole.substr(0, length));  // left as it was found
    }
    // A value file that cannot be read at all is no better.
    stdfs::remove(file);
    // A folder in the file's place cannot be read as a file even by root, whom permission bits
    // would not stop.
    stdfs::create_directory(file);
    Registry reg;
    ASSERT_TRUE(reg.OpenKey(kHost, false));
    EXPECT_EQ(reg.ReadString("Value1").status, Status::Error);
    EXPECT_FALSE(reg.WriteString("Value1", "x"));
}

TEST_F(RegistryTest, OnlyTheOwnerCanReadIt) {
    Registry reg;
    ASSERT_TRUE(reg.OpenKey(kHost, true));
    ASSERT_TRUE(reg.WriteString("Secret", "value"));
    ASSERT_TRUE(reg.OpenKey("\\Software\\Other", true));
    size_t files = 0, folders = 0;
    for (const auto& e : stdfs::recursive_directory_iterator(home_ / "registry")) {
        struct stat st {};
        // lstat looks at each entry itself and does not follow links.
        ASSERT_EQ(::lstat(e.path().c_str(), &st), 0);
        if (S_ISDIR(st.st_mode)) {
            EXPECT_EQ(st.st_mode & 07777, 0700u) << e.path();
            ++folders;
        } else {
            EXPECT_EQ(st.st_mode & 07777, 0600u) << e.path();
            ++files;
        }
    }
    struct stat st {};
    // The recursive iterator does not list the folder it starts from, so that one is checked
    // separately.
    ASSERT_EQ(::stat((home_ / "registry").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_GE(files, 3u);  // the lock and at least two keys' values
    EXPECT_GE(folders, 4u);
}

TEST_F(RegistryTest, UnavailableWhenItsFolderCannotBeMade) {
    // Passing here first shows that the later failure comes from the blocked folder alone.
    EXPECT_TRUE(Registry::RegistryAvailable());
    // A file where the workstation folder should be: no registry folder can exist.
    const stdfs::path blocked = work_ / "blocked";
    // No folder can be created below a plain file, whatever rights the user has.
    WriteHost(blocked, "not a folder");
    ::setenv("QUORVANT_HOME", blocked.c_str(), 1);
    EXPECT_FALSE(Registry::RegistryAvailable());
    Registry reg;
    EXPECT_FALSE(reg.OpenKey(kHost, true));
    EXPECT_FALSE(reg.CreateKey(kHost));
    EXPECT_FALSE(reg.KeyExists(kHost));
}

}  // namespace
