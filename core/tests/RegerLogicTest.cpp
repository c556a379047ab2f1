/*
 * Checks the list of data folders from registry to rows and back, along with the start-up helpers
 * around it. Rows are loaded or appended, one is chosen, moved or removed, and Save writes them as
 * numbered D_ and H_ values with a Count; the alias is written by separate calls. The remaining
 * tests cover the first-run Host values, the question about a missing folder, the local or network
 * code of a drive and the program's restart. Several of these take their input from globals, which
 * the test must set before the call.
 */
#include <gtest/gtest.h>

#include <QtGlobal>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/InstanceHandOver.h"
#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "core/RegerLogic.h"
#include "platform/fs/Paths.h"
#include "platform/ui/Application.h"
#include "platform/win/Process.h"
#include "platform/win/Registry.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempMachine.h"
#include "tools/standin/Standin.h"

namespace {

using Values = std::map<std::string, std::string>;

// Globals are reset on both sides of a test because some tests set the program path and drive,
// which would otherwise carry over into the next one.
class DataFolderList : public ::testing::Test {
protected:
    void SetUp() override { ResetGlobals(); }
    void TearDown() override { ResetGlobals(); }

    void WriteList(const Values& values) {
        win::Registry reg;
        ASSERT_TRUE(reg.OpenKey(HDataKey, true));
        for (const auto& [name, value] : values) ASSERT_TRUE(reg.WriteString(name, value));
    }
    // Every value of a key, by name.
    Values Read(const std::string& key) {
        Values out;
        win::Registry reg;
        // A missing key gives an empty map, on which at() throws, so a test that expects a value
        // there still fails.
        if (!reg.OpenKeyReadOnly(key)) return out;
        const auto names = reg.GetValueNames();
        for (const std::string& name : names.value_or(std::vector<std::string>{}))
            out[name] = reg.ReadString(name).value;
        return out;
    }

    testsupport::TempMachine machine;
    testsupport::ScriptedUi ui;
};

TEST_F(DataFolderList, LoadingOrdersByDescriptionCutsItToTwentyAndChoosesTheCurrentFolder) {
    WriteList({{"D_0", "Payroll"}, {"H_0", "C:\\PAY"},
               {"D_1", "accounts"}, {"H_1", "C:\\ACC"},
               {"D_2", "A description longer than twenty"}, {"H_2", "F:\\LONG"},
               {"D_3", "Payroll"}, {"H_3", "C:\\PAY2"},
               {"Count", "4"}});
    TDataDirList list;
    ASSERT_TRUE(list.Load("c:\\pay2"));
    ASSERT_EQ(list.Count(), 4);
    const std::vector<std::string> paths = {list.Rows[0].Path, list.Rows[1].Path, list.Rows[2].Path, list.Rows[3].Path};
    EXPECT_EQ(paths, (std::vector<std::string>{"F:\\LONG", "C:\\ACC", "C:\\PAY", "C:\\PAY2"}))
        << "description order without regard to case, then the path";
    // The first twenty characters end exactly after "longer". The next row shows the other side of
    // the rule: "accounts" has eight letters and is filled with twelve blanks, which puts the bar
    // in the same column in each row's Display.
    EXPECT_EQ(list.Rows[0].Description, "A description longer");
    EXPECT_EQ(list.Rows[0].Description.size(), 20u);
    EXPECT_EQ(list.Rows[1].Description, "accounts            ");
    EXPECT_EQ(list.Rows[1].Display, "accounts                |   C:\\ACC");
    EXPECT_EQ(list.Chosen, 3) << "the current folder, found without regard to case";

    ASSERT_TRUE(list.Load("C:\\ELSEWHERE"));
    // A current folder that is not in the list falls back to the first row.
    EXPECT_EQ(list.Chosen, 0);
}

// Save with the third of five rows chosen: it becomes entry 0 and the alias, the rows
// above it move down one, the rows below keep their places.
TEST_F(DataFolderList, SavingPutsTheChosenRowFirstAndTheOthersAfterIt) {
    TDataDirList list;
    const char* names[] = {"Alpha", "Bravo", "Charlie", "Delta", "Echo"};
    for (int i = 0; i < 5; ++i) list.Append(names[i], std::string("C:\\") + names[i]);
    list.Chosen = 2;
    // Charlie goes from row 2 to row 0, Alpha and Bravo move to 1 and 2, and Delta and Echo stay
    // at 3 and 4. Chosen has to follow the row to 0.
    list.MoveChosenToTop(list.ChosenRow().Display);
    EXPECT_EQ(list.Chosen, 0);
    ASSERT_TRUE(list.Save());
    // The alias is written after the move, from row 0, so that it names the same folder as the
    // list's first entry.
    ASSERT_TRUE(WriteDataAlias(list.Rows[0].Description, list.Rows[0].Path));

    const Values saved = Read(HDataKey);
    const Values expected = {{"D_0", "Charlie"}, {"H_0", "C:\\Charlie"}, {"D_1", "Alpha"}, {"H_1", "C:\\Alpha"},
                             {"D_2", "Bravo"},   {"H_2", "C:\\Bravo"},   {"D_3", "Delta"}, {"H_3", "C:\\Delta"},
                             {"D_4", "Echo"},    {"H_4", "C:\\Echo"},    {"Count", "5"}};
    // Comparing the whole key also catches stray values and any blanks left at the end of a
    // description.
    EXPECT_EQ(saved, expected);
    const Values alias = Read(TitanAliasKey);
    EXPECT_EQ(alias.at("Description"), "Charlie");
    EXPECT_EQ(alias.at("PhysicalName"), "C:\\Charlie");
}

TEST_F(DataFolderList, ASavedListDropsTheValuesOfRowsItNoLongerHas) {
    WriteList({{"D_0", "One"}, {"H_0", "C:\\ONE"}, {"D_1", "Two"}, {"H_1", "C:\\TWO"}, {"D_2", "Three"},
               {"H_2", "C:\\THREE"}, {"Count", "3"}});
    TDataDirList list;
    ASSERT_TRUE(list.Load("C:\\ONE"));
    // Passing -1 leaves no row out of the search. Loading sorted the rows to One, Three, Two, so
    // removing Two leaves two rows, saved as 0 and 1; the old D_2 must disappear with them.
    list.Remove(list.FindPath("C:\\TWO", -1));
    ASSERT_TRUE(list.Save());
    TDataDirList again;
    ASSERT_TRUE(again.Load("C:\\ONE"));
    ASSERT_EQ(again.Count(), 2) << "the deleted row does not come back";
    EXPECT_EQ(Read(HDataKey).count("D_2"), 0u);
    EXPECT_EQ(Read(HDataKey).at("Count"), "2");
}

// A description of blanks counts as none. The row after it is not saved either, so Count is 1, the
// number of rows written, not the 3 rows held.
TEST_F(DataFolderList, SavingStopsAtTheFirstRowWithoutADescription) {
    TDataDirList list;
    list.Append("Main", "C:\\MAIN");
    list.Append("   ", "C:\\NODESC");
    list.Append("Later", "C:\\LATER");
    ASSERT_TRUE(list.Save());
    const Values saved = Read(HDataKey);
    EXPECT_EQ(saved.at("Count"), "1");
    EXPECT_EQ(saved.count("H_1"), 0u);
}

TEST_F(DataFolderList, RemovingARowChoosesTheOneBeforeIt) {
    TDataDirList list;
    for (const char* n : {"A", "B", "C"}) list.Append(n, std::string("C:\\") + n);
    list.Remove(2);
    // Removing row 2 of three chooses row 1. Removing row 0 has no row before it, so the choice
    // stays at 0 rather than becoming -1.
    EXPECT_EQ(list.Chosen, 1);
    list.Remove(0);
    EXPECT_EQ(list.Chosen, 0);
    EXPECT_EQ(list.Rows.front().Path, "C:\\B");
    EXPECT_EQ(list.FindPath("c:\\b", -1), 0);
    EXPECT_EQ(list.FindPath("c:\\b", 0), -1) << "the row itself does not count";
}

TEST_F(DataFolderList, TheAliasIsRestoredFromTheListsFirstEntry) {
    WriteList({{"D_0", "Main"}, {"H_0", "C:\\MAIN"}, {"Count", "1"}});
    // The alias first gets another folder, so the check can pass only if the list's entry replaces
    // it.
    ASSERT_TRUE(WriteDataAlias("Other", "C:\\OTHER"));
    ASSERT_TRUE(CopyHDataToAlias("QVWIN"));
    const Values alias = Read(TitanAliasKey);
    EXPECT_EQ(alias.at("Description"), "Main");
    EXPECT_EQ(alias.at("PhysicalName"), "C:\\MAIN");
}

TEST_F(DataFolderList, ANewWorkstationGetsItsFirstRunHostValuesOnce) {
    // HDrive, PgmPath and Neton are expected to repeat these globals, so they are set before the
    // call.
    PgmDrive = "Z";
    PgmPath = "Z:\\opt\\qv";
    LocalDriveLetter = "C";
    NetOnCode = "1";
    // This fixture, unlike the one for RegReader, does not create the Host key; its absence is
    // what makes this a first run.
    ASSERT_TRUE(WriteFirstRunHostValues());
    Values host = Read(HostKey);
    EXPECT_EQ(host.at("AutoExit"), "Y");
    EXPECT_EQ(host.at("DowWarn"), "67");
    EXPECT_EQ(host.at("GroupsReq"), "NNN");
    EXPECT_EQ(host.at("BatchName"), "");
    EXPECT_EQ(host.at("HDrive"), "Z");
    EXPECT_EQ(host.at("PgmPath"), "Z:\\opt\\qv");
    EXPECT_EQ(host.at("Neton"), "1");
    // A value added to the first-run set or dropped from it changes this count.
    EXPECT_EQ(host.size(), 24u);

    // An existing key is the workstation's own: nothing is written over it.
    win::Registry reg;
    ASSERT_TRUE(reg.OpenKey(HostKey, false));
    ASSERT_TRUE(reg.WriteString("AutoExit", "N"));
    // The second call still returns true: finding the key already there is success, not failure.
    ASSERT_TRUE(WriteFirstRunHostValues());
    EXPECT_EQ(Read(HostKey).at("AutoExit"), "N");
    EXPECT_TRUE(ui->Texts().empty());
}

TEST_F(DataFolderList, AMissingDataFolderIsCreatedOnlyOnRequest) {
    const std::string folder = "C:\\NEW\\DATA";
    // Answers are queued before the call that asks. The third check below queues none because the
    // folder exists by then, which leaves two questions and one confirmation in the list of texts.
    ui->PushAnswer(ui::mrNo);
    EXPECT_FALSE(CheckDataDirExists(folder));
    EXPECT_FALSE(std::filesystem::exists(machine.HostPath(folder)));

    ui->PushAnswer(ui::mrYes);
    EXPECT_TRUE(CheckDataDirExists(folder));
    EXPECT_TRUE(std::filesystem::is_directory(machine.HostPath(folder)));
    EXPECT_TRUE(CheckDataDirExists(folder)) << "an existing folder asks nothing";
    EXPECT_EQ(ui->Texts(),
              (std::vector<std::string>{
                  "The DATA directory C:\\NEW\\DATA does not exist!\r\rDo you wish to create it?",
                  "The DATA directory C:\\NEW\\DATA does not exist!\r\rDo you wish to create it?",
                  "Directory C:\\NEW\\DATA created."}));
    EXPECT_EQ(ui->Shown()[0].type, ui::mtError);
}

// The border lies between E and F, in either case of letter. No drive letter at all counts as
// network.
TEST_F(DataFolderList, TheProgramsDriveTellsLocalFromNetwork) {
    const std::pair<const char*, const char*> cases[] = {
        {"A", "0"}, {"c", "0"}, {"E", "0"}, {"F", "1"}, {"Z", "1"}, {"", "1"}};
    for (const auto& [drive, code] : cases) EXPECT_EQ(NetOnCodeForDrive(drive), code) << drive;
}

TEST_F(DataFolderList, TheRestartedProgramIsToldToWaitForThisOne) {
    PgmPath = fs::ToWindowsPath(machine.ProgramFolder());
    ASSERT_TRUE(standin::Install(machine.ProgramFolder(), "qvlmain", "exit 0\n"));
    ASSERT_TRUE(ReStartQVProgram());
    // The new copy runs as a separate process; its arguments and environment are examined once its
    // run has ended.
    const auto runs = standin::WaitForEndedRuns(machine.ProgramFolder(), "qvlmain", 1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].args.size(), 1u) << "started without arguments";
    std::string name;
    EXPECT_TRUE(runs[0].HasEnv(PreviousInstanceVariable, &name));
    // Finding the prefix at position 0 tests only how the name starts; the rest is left open.
    EXPECT_EQ(name.rfind("QvInstanceLife-", 0), 0u) << name;
    EXPECT_FALSE(qEnvironmentVariableIsSet(PreviousInstanceVariable)) << "only the new copy carries it";
}

// Nothing is installed in the program folder here, so the start fails and the user is told.
TEST_F(DataFolderList, AMissingProgramCannotBeRestarted) {
    PgmPath = fs::ToWindowsPath(machine.ProgramFolder());
    EXPECT_FALSE(ReStartQVProgram());
    EXPECT_EQ(ui->Texts(), (std::vector<std::string>{
                               "We are unable to restart Quorvant  at this time.\rPlease start it in your usual way"}));
}

}  // namespace
