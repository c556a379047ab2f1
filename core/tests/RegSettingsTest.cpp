/*
 * Checks how start-up reads the registry settings into the program's globals and corrects what the
 * registry holds. A test puts values under the Host, data folder and alias keys, runs RegReader,
 * then compares three results: the globals, the values left in the registry and the messages
 * shown. The fixture resets the globals and creates the Host key first, so a test writes only what
 * its own case needs. Later tests call the single-value readers and writers, the folder name list
 * and the path conversion directly.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "platform/fs/Paths.h"
#include "platform/win/Registry.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempMachine.h"

namespace {

const std::string kContact = "\r\rPlease contact Tamsel, Inc. for assistance.";

// An ASSERT in a helper leaves only the helper: a failed write is recorded, but the calling test
// runs on. The true argument lets a key that does not exist yet be written, which the data folder
// and alias keys need because SetUp creates neither.
void Put(const std::string& key, const std::string& name, const std::string& value) {
    win::Registry reg;
    ASSERT_TRUE(reg.OpenKey(key, true));
    ASSERT_TRUE(reg.WriteString(name, value));
}

// A missing key and a key without values both give an empty map, so a test that must tell them
// apart asks KeyExists instead.
std::map<std::string, std::string> ValuesOf(const std::string& key) {
    win::Registry reg;
    std::map<std::string, std::string> values;
    if (!reg.OpenKeyReadOnly(key)) return values;
    const std::vector<std::string> names = reg.GetValueNames().value_or(std::vector<std::string>{});
    for (const std::string& name : names) values[name] = reg.ReadString(name).value;
    return values;
}

class RegSettings : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobals();
        SetCommandLine({"qvlmain"});
        program = machine.ProgramFolder();
        win::Registry reg;
        // The value writers do not create this key, as HostValueReadAndWrite shows, so it has to
        // exist before a test starts.
        ASSERT_TRUE(reg.CreateKey(HostKey));
    }
    // The alias gets a different folder and description from the list's entry, so a test can tell
    // whether RegReader carried the entry across or left the alias alone.
    void InstallDataFolder(const std::string& folder, const std::string& description) {
        Put(HDataKey, "H_0", folder);
        Put(HDataKey, "D_0", description);
        Put(HDataKey, "Count", "1");
        Put(TitanAliasKey, "PhysicalName", "C:\\OLD");
        Put(TitanAliasKey, "Description", "Old");
    }
    testsupport::TempMachine machine;
    testsupport::ScriptedUi ui;
    std::filesystem::path program;
};

TEST_F(RegSettings, FirstRunWritesTheDefaultsAndSecondRunOnlyAMovedProgramFolder) {
    InstallDataFolder("C:\\QVDATA", "Main data");
    ASSERT_TRUE(RegReader("QVLMAIN"));
    EXPECT_FALSE(SettingsIncomplete);
    EXPECT_EQ(DataPath, "C:\\QVDATA");
    EXPECT_EQ(DataPathDesc, "Main data");
    // The drive letter moves to the end and the leading backslash becomes a slash: C:\QVDATA gives
    // /QVDATA/C.
    EXPECT_EQ(DataPathLibra, "/QVDATA/C");
    EXPECT_EQ(PgmPath, fs::ProgramFolder());
    EXPECT_EQ(PgmDrive.str(), fs::ProgramFolder().substr(0, 1));
    EXPECT_EQ(ShowDateTime.str(), "Y");

    // The whole key is compared, so a default added to or dropped from the first run must be
    // changed here too.
    const std::map<std::string, std::string> expected = {
        {"AutoExit", "Y"}, {"AutoSelect", "Y"}, {"BackupDrv", "A"}, {"CapAltID", "Y"}, {"ClientEntryMode", "C"},
        {"DowWarn", "67"}, {"EmpByName", "N"}, {"EntryMode", "1"}, {"FutureDays", "0"}, {"GroupByDesc", "N"},
        {"GroupsReq", "NNN"}, {"NarrByDesc", "N"}, {"PastDays", "0"}, {"RndLimit", "4"}, {"EnterSaves", "N"},
        {"SkipRateAmt", "N"}, {"DisplayDateTime", "Y"}, {"DisplayDataDir", "Y"}, {"DisplaySpeedButtons", "Y"},
        {"HD", fs::ProgramFolder()}};
    EXPECT_EQ(ValuesOf(HostKey), expected);
    EXPECT_EQ(ValuesOf(TitanAliasKey),
              (std::map<std::string, std::string>{{"PhysicalName", "C:\\QVDATA"}, {"Description", "Main data"}}));

    // The firm changed some values and the program moved: only HD follows.
    Put(HostKey, "DowWarn", "5");
    Put(HostKey, "DisplayDataDir", "N");
    std::filesystem::create_directories(machine.Home() / "moved");
    fs::SetProgramFolderForTest(machine.Home() / "moved");
    // Taken after the two changes above, so they belong to what the second run has to preserve.
    std::map<std::string, std::string> before = ValuesOf(HostKey);
    ASSERT_TRUE(RegReader("QVLMAIN"));
    std::map<std::string, std::string> after = ValuesOf(HostKey);
    EXPECT_EQ(after["HD"], fs::ProgramFolder());
    EXPECT_NE(before["HD"], after["HD"]);
    // With HD taken out of both maps, one comparison covers all the other values.
    before.erase("HD");
    after.erase("HD");
    EXPECT_EQ(before, after);
    // The stored N also reaches the global, so the second run reads the changed value and does not
    // just leave it in place.
    EXPECT_EQ(ShowDataDir.str(), "N");
    EXPECT_TRUE(ui->Shown().empty());
}

// Two blanks count as no folder. RegReader still returns true: incomplete settings are reported
// through the flag, not as a failed start.
TEST_F(RegSettings, BlankDataFolderIsIncompleteAndLeavesTheAliasAlone) {
    InstallDataFolder("  ", "");
    ASSERT_TRUE(RegReader("QVLMAIN"));
    EXPECT_TRUE(SettingsIncomplete);
    EXPECT_EQ(ValuesOf(TitanAliasKey).at("PhysicalName"), "C:\\OLD");
}

TEST_F(RegSettings, MissingAliasKeyIsIncompleteAndNothingIsWrittenThere) {
    Put(HDataKey, "H_0", "C:\\QVDATA");
    ASSERT_TRUE(RegReader("QVLMAIN"));
    EXPECT_TRUE(SettingsIncomplete);
    EXPECT_FALSE(win::Registry().KeyExists(TitanAliasKey));
}

TEST_F(RegSettings, MissingDataFolderListIsIncomplete) {
    Put(TitanAliasKey, "PhysicalName", "C:\\OLD");
    ASSERT_TRUE(RegReader("QVLMAIN"));
    EXPECT_TRUE(SettingsIncomplete);
    EXPECT_TRUE(DataPath.empty());
    EXPECT_EQ(ValuesOf(TitanAliasKey).at("PhysicalName"), "C:\\OLD");
}

// The second run has no # and no reset of the globals before it, so RegReader itself must set the
// flag back to 1.
TEST_F(RegSettings, HashParameterTurnsOnlyTheSecuritySwitchOff) {
    InstallDataFolder("C:\\QVDATA", "");
    SetCommandLine({"qvlmain", "#"});
    ASSERT_TRUE(RegReader("QVLMAIN"));
    for (int i = 0; i < 9; ++i) EXPECT_EQ(ModuleFlags[i], i == ModSecurity ? 0 : 1) << i;
    SetCommandLine({"qvlmain"});
    ASSERT_TRUE(RegReader("QVLMAIN"));
    EXPECT_EQ(ModuleFlags[ModSecurity], 1);
}

TEST_F(RegSettings, TraceSwitchShowsEachStepOnlyForAnUpperCaseD) {
    InstallDataFolder("C:\\QVDATA", "");
    // The small letter goes first because shown messages accumulate; after the D run the list
    // could no longer be empty.
    SetCommandLine({"qvlmain", "d"});
    ASSERT_TRUE(RegReader("QVLMAIN"));
    EXPECT_TRUE(ui->Shown().empty());
    SetCommandLine({"qvlmain", "D"});
    ASSERT_TRUE(RegReader("QVLMAIN"));
    ASSERT_FALSE(ui->Shown().empty());
    EXPECT_EQ(ui->Shown().front().text, "In RegReader");
}

TEST_F(RegSettings, DamagedHostKeyEndsTheStartUpButAGoodAliasRescuesIt) {
    InstallDataFolder("C:\\QVDATA", "");
    // SetUp leaves the Host key without values, so one is written to give the cut below something
    // to damage.
    Put(HostKey, "LocalDrive", "C");
    const auto file = win::Registry::ValueFile(win::RootKey::HKEY_LOCAL_MACHINE, HostKey);
    std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
    // Reading the Host key fails, but the alias is read and corrected afterwards.
    EXPECT_TRUE(RegReader("QVLMAIN"));
    ASSERT_FALSE(ui->Shown().empty());
    EXPECT_EQ(ui->Shown()[0].text, "Error in reading the registry.\r\rThe Quorvant settings of this workstation could not be read." +
                                            kContact);
    EXPECT_EQ(ui->Shown()[0].type, ui::mtError);

    // With the alias damaged as well, the program is told to end.
    const auto alias = win::Registry::ValueFile(win::RootKey::HKEY_LOCAL_MACHINE, TitanAliasKey);
    std::filesystem::resize_file(alias, std::filesystem::file_size(alias) / 2);
    ui->ClearShown();
    EXPECT_FALSE(RegReader("QVLMAIN"));
    // Only the last message is compared, so an earlier one about the still damaged Host key does
    // not matter.
    EXPECT_EQ(ui->Texts().back(),
              "Error in reading or writing the registry.\r\rThe settings of the data folder's database could not be read "
              "or written." +
                  kContact);
}

TEST_F(RegSettings, HostValueReadAndWrite) {
    EXPECT_EQ(ReadHostValue("Nothing"), "");  // a missing value reads empty, silently
    EXPECT_TRUE(ui->Shown().empty());
    EXPECT_TRUE(WriteHostValue("SkipExit", "1"));
    // Value names are found without regard to case: SkipExit was written, skipexit is read.
    EXPECT_EQ(ReadHostValue("skipexit"), "1");
    // The bytes 0x84 and 0x93 lie outside ASCII and must come back unchanged.
    EXPECT_TRUE(WriteRegValue("BESK_Email", "\x84quoted\x93"));
    EXPECT_EQ(ReadHostValue("BESK_Email"), "\x84quoted\x93");

    // Unlike a missing Host value, a missing data folder value is reported, though it too reads as
    // empty.
    EXPECT_EQ(ReadHDataValue("H_0"), "");
    EXPECT_EQ(ui->Texts(),
              std::vector<std::string>{"Unable to read the 'H_0' value from the registry at this time." + kContact});
    ui->ClearShown();

    win::Registry().DeleteKey(HostKey);
    EXPECT_FALSE(WriteHostValue("SkipExit", "0"));
    EXPECT_FALSE(win::Registry().KeyExists(HostKey)) << "the writer does not create the key";
    EXPECT_FALSE(WriteHostValueNoContact("Ricoh", "1"));
    EXPECT_EQ(ui->Texts(), (std::vector<std::string>{"Unable to reset the 'SkipExit' value at this time." + kContact,
                                                     "Unable to reset the 'Ricoh' value at this time."}));
}

TEST_F(RegSettings, DataFolderNames) {
    ListHDataNames();
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"Unable to read the list of data folders from the registry at this time." +
                                                    kContact});
    InstallDataFolder("C:\\QVDATA", "Main");
    Put(HDataKey, "H_1", "D:\\OTHER");
    ListHDataNames();
    // The order counts here: the names come back as they were written, with H_1 last although it
    // has no D_1.
    EXPECT_EQ(HDataNames, (std::vector<std::string>{"H_0", "D_0", "Count", "H_1"}));
}

TEST(LibraPath, Forms) {
    struct Case { const char* folder; const char* libra; };
    // The part after the drive keeps its inner backslashes, so F:\QVDATA\SUB becomes
    // /QVDATA\SUB/F. A bare drive has nothing between the two slashes, hence //C, and an empty
    // folder stays empty.
    for (const Case& c : {Case{"C:\\", "//C"}, Case{"C:", "//C"}, Case{"Q:\\QV", "/QV/Q"},
                          Case{"F:\\QVDATA\\SUB", "/QVDATA\\SUB/F"}, Case{"", ""}})
        EXPECT_EQ(GetLibraPathFmt(c.folder), c.libra) << c.folder;
}

}  // namespace
