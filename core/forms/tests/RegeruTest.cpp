/*
 * Drives the settings form TRegerF on a temporary machine with its own registry, program folder
 * and drives, while message boxes are answered from a script. A test prepares registry and globals
 * first, because the constructor already reads them, then builds the form and calls its handlers
 * directly. Results are read back outside the form: registry keys through Read, the workstation
 * table through Qvdir, and restarted copies through Restarts. An answer has to be queued before
 * the call that asks for it. The globals belong to the whole process, so SetUp and TearDown both
 * reset them.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/InstanceHandOver.h"
#include "core/QvGlobals.h"
#include "core/RegDMu.h"
#include "core/RegSettings.h"
#include "core/RunningPrograms.h"
#include "core/forms/FormKit.h"
#include "core/forms/Regeru.h"
#include "core/forms/adddatau.h"
#include "platform/bus/Window.h"
#include "platform/fs/Paths.h"
#include "platform/rtl/Text.h"
#include "platform/titan/Table.h"
#include "platform/ui/Application.h"
#include "platform/win/Registry.h"
#include "resources/Resources.h"
#include "testsupport/DataFolder.h"
#include "testsupport/QtApp.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempMachine.h"
#include "tools/standin/Standin.h"

namespace {

using Values = std::map<std::string, std::string>;
using Texts = std::vector<std::string>;

// A key that cannot be opened gives an empty map, the same as a key without values. Callers that
// use at() on an absent name get an exception, which fails the test.
Values Read(const std::string& key) {
    Values out;
    win::Registry reg;
    if (!reg.OpenKeyReadOnly(key)) return out;
    const auto names = reg.GetValueNames();
    for (const std::string& name : names.value_or(std::vector<std::string>{})) out[name] = reg.ReadString(name).value;
    return out;
}

class SettingsForm : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::QtApp();
        ResetGlobals();
        OpenAtDataList = false;
        SetCommandLine({"qvlmain"});
        titan::SetTableResourceProvider(resources::FindTableResource);
        const auto folder = machine.ProgramFolder();
        PgmPath = fs::ToWindowsPath(folder);
        // The first character of the Windows path is the drive letter. The program folder lies on
        // drive Z, so the form takes the programs to be on a network drive unless a test changes
        // PgmDrive.
        PgmDrive = PgmPath.substr(0, 1);
        Wsid = "07";
        ProgramTitle = "Quorvant 9.2";
        LocalDriveLetter = "C";
        ShowDateTime = "Y";
        ShowDataDir = "N";
        ShowSpeedButtons = "Y";
        std::filesystem::copy_file(
            std::filesystem::path(testsupport::DataFolder::BuiltProgramFolder()) / "QvdirWsid.clo",
            folder / "QvdirWsid.clo");
        std::ofstream(folder / "Config0.env") << "screen";
        ASSERT_TRUE(standin::Install(folder, "qvlmain"));
        win::Registry reg;
        ASSERT_TRUE(reg.OpenKey(HostKey, true));
        // Starts at "0" so that the "1" expected after a save can only come from the form.
        ASSERT_TRUE(reg.WriteString("Neton", "0"));
    }
    void TearDown() override {
        titan::SetTableResourceProvider(nullptr);
        ResetGlobals();
    }

    // Five folders that exist, listed in the registry; the current one is the third.
    void FiveFolders() {
        // D_n holds the description and H_n the path of row n: i = 2 gives D_2 = Charlie and H_2 =
        // C:\CHARLIE. DataPath names that same path, and this match makes row 2 the chosen one. A
        // failed assertion leaves this helper but not the calling test.
        win::Registry reg;
        ASSERT_TRUE(reg.OpenKey(HDataKey, true));
        const char* names[] = {"Alpha", "Bravo", "Charlie", "Delta", "Echo"};
        for (int i = 0; i < 5; ++i) {
            const std::string path = std::string("C:\\") + rtl_upper(names[i]);
            std::filesystem::create_directories(machine.HostPath(path));
            ASSERT_TRUE(reg.WriteString("D_" + std::to_string(i), names[i]));
            ASSERT_TRUE(reg.WriteString("H_" + std::to_string(i), path));
        }
        ASSERT_TRUE(reg.WriteString("Count", "5"));
        DataPath = "C:\\CHARLIE";
    }
    static std::string rtl_upper(std::string s) {
        for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    }
    // The restarted copies, once atLeast of them have written their whole record.
    std::vector<standin::Run> Restarts(std::size_t atLeast) {
        return standin::WaitForEndedRuns(machine.ProgramFolder(), "qvlmain", atLeast);
    }
    // Opens the table anew, so it returns what the form has stored. Check count along with the
    // record, because First picks one record and says nothing about others.
    TQvdirValues Qvdir(int* count) {
        titan::TTable t;
        t.SetTableName(QvdirTableName());
        t.Open();
        *count = t.RecordCount();
        t.First();
        return {t.FieldByName("DataPathDescription").AsString(), t.FieldByName("DataDrive").AsString(),
                t.FieldByName("DataPath").AsString()};
    }

    testsupport::TempMachine machine;
    testsupport::ScriptedUi ui;
};

const std::string kRestart =
    "Quorvant  will now be closed and re-started to allow the new registry settings to be integrated.";

// The chosen row moves to the front and the others keep their order: Alpha, Bravo, Charlie, Delta,
// Echo becomes Charlie, Alpha, Bravo, Delta, Echo. The same save has to reach the alias, the host
// values and the workstation table too.
TEST_F(SettingsForm, SavingTheThirdOfFiveRowsWritesItFirstRecordsItAndRestarts) {
    FiveFolders();
    FormInitOk = false;
    TRegerF form;
    ASSERT_TRUE(FormInitOk);
    ASSERT_EQ(form.DataList().Chosen, 2);
    EXPECT_EQ(rtl::FromQString(form.DataCBP->currentText()), "Charlie                 |   C:\\CHARLIE");

    form.SaveBBClick();
    EXPECT_EQ(ui->Texts(), Texts{kRestart});
    EXPECT_TRUE(ui::Terminated()) << "the program ends for the new copy";

    const Values list = Read(HDataKey);
    const Values expected = {{"D_0", "Charlie"}, {"H_0", "C:\\CHARLIE"}, {"D_1", "Alpha"}, {"H_1", "C:\\ALPHA"},
                             {"D_2", "Bravo"},   {"H_2", "C:\\BRAVO"},   {"D_3", "Delta"}, {"H_3", "C:\\DELTA"},
                             {"D_4", "Echo"},    {"H_4", "C:\\ECHO"},    {"Count", "5"}};
    // Comparing whole maps also catches a value left over or added, which single lookups would
    // miss.
    EXPECT_EQ(list, expected);
    const Values alias = Read(TitanAliasKey);
    EXPECT_EQ(alias.at("Description"), "Charlie");
    EXPECT_EQ(alias.at("PhysicalName"), "C:\\CHARLIE");
    const Values host = Read(HostKey);
    EXPECT_EQ(host.at("LocalDrive"), "C");
    EXPECT_EQ(host.at("DisplayDataDir"), "N");
    EXPECT_EQ(host.at("Neton"), "1") << "the program folder is on drive Z, a network drive";

    int count = 0;
    const TQvdirValues record = Qvdir(&count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(record.DataPathDescription, "Charlie");
    // The path is stored in two parts with the slash turned: C:\CHARLIE becomes drive C: and path
    // /CHARLIE.
    EXPECT_EQ(record.DataDrive, "C:");
    EXPECT_EQ(record.DataPath, "/CHARLIE");

    const auto runs = Restarts(1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runs[0].HasEnv(PreviousInstanceVariable)) << "the new copy waits for this one";
    EXPECT_EQ(form.result(), ui::mrOk);
}

// The first save makes the record and the second has to change it, so the count stays 1 while the
// path goes from /CHARLIE to /ECHO. The second form is built after the first is gone and loads
// what that one wrote.
TEST_F(SettingsForm, ALaterSaveEditsTheWorkstationsRecord) {
    FiveFolders();
    {
        TRegerF form;
        form.SaveBBClick();
    }
    ui::ClearTerminateForTest();
    {
        TRegerF form;
        // The first save reordered the rows to Charlie, Alpha, Bravo, Delta, Echo, so index 4 is
        // still Echo. Setting the index in code is not leaving the box, hence the direct call of
        // the exit handler.
        form.DataCBP->setCurrentIndex(4);  // the user picks Echo
        form.DataCBPExit();
        form.SaveBBClick();
    }
    int count = 0;
    const TQvdirValues record = Qvdir(&count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(record.DataPath, "/ECHO");
    EXPECT_EQ(Read(HDataKey).at("H_0"), "C:\\ECHO");
    EXPECT_EQ(Restarts(2).size(), 2u);
}

// C and E select item 0 and code "0"; F and an empty letter select item 1 and code "1". The form
// is built inside the loop because its constructor takes up PgmDrive.
TEST_F(SettingsForm, WhereTheProgramsAreFollowsTheProgramsDrive) {
    const std::pair<const char*, int> cases[] = {{"C", 0}, {"E", 0}, {"F", 1}, {"", 1}};
    for (const auto& [drive, item] : cases) {
        PgmDrive = drive;
        TRegerF form;
        EXPECT_EQ(form.NetonRG->ItemIndex(), item) << drive;
        EXPECT_EQ(NetOnCode, item == 0 ? "0" : "1");
    }
}

// D passes without a question. E is asked about on both calls: No leaves the letter at D, then Yes
// sets E, so the same question appears twice.
TEST_F(SettingsForm, OnlyDrivesOtherThanCAndDAskToBeConfirmed) {
    std::filesystem::create_directories(machine.Home() / "drive_e");
    // The drives are mapped before the form is built so that its drive list contains them. For an
    // absent entry findText gives -1, and setCurrentIndex(-1) would just clear the choice.
    ASSERT_TRUE(fs::MapDrive('E', machine.Home() / "drive_e"));
    std::filesystem::create_directories(machine.Home() / "drive_d");
    ASSERT_TRUE(fs::MapDrive('D', machine.Home() / "drive_d"));
    TRegerF form;
    form.LocalDrvCB->setCurrentIndex(form.LocalDrvCB->findText("D:"));
    EXPECT_TRUE(form.IsLocalDriveOK());
    EXPECT_EQ(LocalDriveLetter, "D");
    EXPECT_TRUE(ui->Texts().empty());

    form.LocalDrvCB->setCurrentIndex(form.LocalDrvCB->findText("E:"));
    ui->PushAnswer(ui::mrNo);
    EXPECT_FALSE(form.IsLocalDriveOK());
    EXPECT_EQ(LocalDriveLetter, "D");
    ui->PushAnswer(ui::mrYes);
    EXPECT_TRUE(form.IsLocalDriveOK());
    EXPECT_EQ(LocalDriveLetter, "E");
    EXPECT_EQ(ui->Texts(),
              (Texts{"Are you sure (E) is a LOCAL DRIVE letter?", "Are you sure (E) is a LOCAL DRIVE letter?"}));
}

TEST_F(SettingsForm, AChosenFolderThatDoesNotExistStopsTheSaveWhenNotCreated) {
    FiveFolders();
    // Just the folder goes; its registry row and DataPath still name it, so Charlie stays the
    // chosen row.
    std::filesystem::remove(machine.HostPath("C:\\CHARLIE"));
    TRegerF form;
    ui->PushAnswer(ui::mrNo);
    form.SaveBBClick();
    EXPECT_EQ(ui->Texts(), (Texts{"The DATA directory C:\\CHARLIE does not exist!\r\rDo you wish to create it?",
                                  "Please choose a valid directory path for your data."}));
    // A completed save would have moved Charlie to row 0, so Alpha there shows that the list was
    // left alone.
    EXPECT_EQ(Read(HDataKey).at("H_0"), "C:\\ALPHA") << "nothing written";
    EXPECT_FALSE(ui::Terminated());
    EXPECT_EQ(DataPath, "C:\\CHARLIE");
}

TEST_F(SettingsForm, AFolderTooLongForTheRecordIsRefusedBeforeAnythingIsWritten) {
    const std::string longPath = "C:\\QUORVANT\\DATA\\BRANCHES\\NORTH";  // 31 characters
    // The folder is created so that the refusal comes from the length of the path and not from a
    // missing directory.
    std::filesystem::create_directories(machine.HostPath(longPath));
    win::Registry reg;
    ASSERT_TRUE(reg.OpenKey(HDataKey, true));
    ASSERT_TRUE(reg.WriteString("D_0", "North"));
    ASSERT_TRUE(reg.WriteString("H_0", longPath));
    TRegerF form;
    form.SaveBBClick();
    ASSERT_EQ(ui->Texts().size(), 1u);
    // Searching backwards from position 0 tests whether the text starts this way and leaves the
    // rest of the message open.
    EXPECT_EQ(ui->Texts()[0].rfind("The data directory path " + longPath + " is too long", 0), 0u) << ui->Texts()[0];
    EXPECT_FALSE(ui::Terminated());
    EXPECT_TRUE(Read(TitanAliasKey).empty()) << "the alias stays as it was";
    EXPECT_FALSE(std::filesystem::exists(machine.ProgramFolder() / "qvdir07"));
}

TEST_F(SettingsForm, DeletingTheOnlyRowLeavesNothingToSave) {
    std::filesystem::create_directories(machine.HostPath("C:\\ONLY"));
    win::Registry reg;
    ASSERT_TRUE(reg.OpenKey(HDataKey, true));
    // No Count value is written, and the row is still expected to be found.
    ASSERT_TRUE(reg.WriteString("D_0", "Only"));
    ASSERT_TRUE(reg.WriteString("H_0", "C:\\ONLY"));
    TRegerF form;
    EXPECT_TRUE(form.DataEditBB->isEnabled());
    ui->PushAnswer(ui::mrOk);
    form.DataDelBBClick();
    EXPECT_EQ(form.DataList().Count(), 0);
    EXPECT_FALSE(form.DataEditBB->isEnabled());
    EXPECT_FALSE(form.DataDelBB->isEnabled());
    form.SaveBBClick();
    EXPECT_EQ(ui->Texts(), (Texts{"You are about to DELETE the following data directory\r\rOnly                \r"
                                  "C:\\ONLY\r\rfrom your Data Directory list.",
                                  "You must have one data directory in your list"}));
    EXPECT_EQ(ui->Shown()[0].type, ui::mtWarning);
}

TEST_F(SettingsForm, ARunningSuiteProgramLocksTheFormUntilItHasEnded) {
    // A bus window of this class counts as a running program of the suite. It has to exist before
    // the form, which looks for such windows when built, and the pointer lets the test close it
    // halfway.
    auto besks = std::make_unique<bus::Window>(SuiteClass::ReportWriter, "BESK");
    TRegerF form;
    EXPECT_TRUE(form.Locked());
    for (QWidget* w : std::initializer_list<QWidget*>{form.NetonRG, form.LocalDrvCB, form.DateTimeCB, form.DataAddBB,
                                                      form.DataCBP, form.SaveBB})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    besks.reset();
    form.FormActivate();
    EXPECT_FALSE(form.Locked());
    EXPECT_TRUE(form.SaveBB->isEnabled());
    EXPECT_TRUE(form.DataAddBB->isEnabled());
    EXPECT_FALSE(form.DataEditBB->isEnabled()) << "an empty list has nothing to edit";
    EXPECT_EQ(form.windowTitle(), "Quorvant 9.2  Settings");
}

TEST_F(SettingsForm, SavingWhileASuiteProgramRunsIsRefused) {
    FiveFolders();
    TRegerF form;
    // Opened after the form, so a lock set at construction cannot be what stops the save:
    // SaveBBClick has to look again.
    bus::Window besks(SuiteClass::ReportWriter, "BESK");
    form.SaveBBClick();
    EXPECT_EQ(ui->Texts(),
              (Texts{"The following Quorvant  programs are running:\r\rBESK\r\r\rYou must close all of them "
                     "before saving changes."}));
    EXPECT_EQ(Read(HDataKey).at("H_0"), "C:\\ALPHA");
}

// The warning names all three settings, although SetUp gave a workstation and a drive and just the
// folder is bad. A dialog's result() is 0 until it is finished, so 0 here means still open.
TEST_F(SettingsForm, ExitWithIncompleteSettingsWarnsAndStaysUnlessAborted) {
    DataPath = "C:\\MISSING";
    TRegerF form;
    ui->PushAnswer(ui::mrOk);
    form.CancelBBClick();
    EXPECT_EQ(form.result(), 0) << "OK keeps the form open";
    ui->PushAnswer(ui::mrAbort);
    form.CancelBBClick();
    EXPECT_EQ(form.result(), ui::mrAbort);
    const std::string warning =
        "Before you can run QUORVANT'98 you must enter a valid \r\rWorkstation ID \rLocal "
        "drive letter \rData directory path \r";
    EXPECT_EQ(ui->Texts(), (Texts{warning, warning}));
}

// SetUp leaves ShowDataDir at N and ShowDateTime at Y, so the two switches are tried in opposite
// directions. No save is clicked; the handlers themselves change the globals.
TEST_F(SettingsForm, TheSwitchesChangeTheRunsValuesAtOnceAndEnableSave) {
    TRegerF form;
    EXPECT_FALSE(form.SaveBB->isEnabled());
    form.FormActivate();
    form.DataDirCB->setChecked(true);
    form.DataDirCBClick();
    form.DateTimeCB->setChecked(false);
    form.DateTimeCBClick();
    EXPECT_EQ(ShowDataDir, "Y");
    EXPECT_EQ(ShowDateTime, "N");
    EXPECT_TRUE(form.SaveBB->isEnabled());
}

TEST_F(SettingsForm, AFirstSetupWritesTheNewWorkstationsHostValues) {
    win::Registry reg;
    // Takes away the host key that SetUp wrote, so the values read below were written while the
    // form was built; no handler is called.
    ASSERT_TRUE(reg.DeleteKey(HostKey));
    OpenedForSetup = 1;
    TRegerF form;
    const Values host = Read(HostKey);
    EXPECT_EQ(host.at("AutoSelect"), "Y");
    EXPECT_EQ(host.at("PgmPath"), PgmPath);
    EXPECT_EQ(host.at("Neton"), "1");
}

TEST_F(SettingsForm, WithoutTheDataFolderRightTheListCannotBeChanged) {
    FiveFolders();
    ModuleFlags.fill(1);
    // Everything is granted except entries 24 and 25, so the refusals have to come from those two.
    SpecFuncRights.fill("Y");
    SpecFuncRights[24] = "N";
    SpecFuncRights[25] = "N";
    TRegerF form;
    EXPECT_FALSE(form.DataCBP->isEnabled());
    form.DataAddBBClick(form.DataAddBB);
    // Add and edit share one handler, called here with the edit button as its sender.
    form.DataAddBBClick(form.DataEditBB);
    form.DataDelBBClick();
    EXPECT_EQ(ui->Texts(), (Texts{NoAccessMsg, NoAccessMsg, NoAccessMsg}));
    EXPECT_EQ(form.DataList().Count(), 5);
}

TEST_F(SettingsForm, FlagsNoLoginFilledRefuseTheDataFolderList) {
    FiveFolders();
    ModuleFlags.fill(1);
    SpecFuncRights.fill("");  // no login ran: nothing was granted
    TRegerF form;
    EXPECT_FALSE(form.DataCBP->isEnabled());
    form.DataAddBBClick(form.DataAddBB);
    form.DataDelBBClick();
    EXPECT_EQ(ui->Texts(), (Texts{NoAccessMsg, NoAccessMsg}));
    EXPECT_EQ(form.DataList().Count(), 5);
}

TEST_F(SettingsForm, AddingAFolderPutsItInTheListAndChoosesIt) {
    FiveFolders();
    std::filesystem::create_directories(machine.HostPath("C:\\FOXTROT"));
    TRegerF form;
    form.FormActivate();
    // Queued before the click, because the callback acts as the user while the dialog is up. The
    // cast relies on DataAddBBClick opening a TAddDataF; with another dialog it would be undefined
    // behaviour.
    ui->PushModal([](QDialog& dialog) {
        auto& add = static_cast<TAddDataF&>(dialog);
        EXPECT_EQ(add.windowTitle(), "Add Data Directory to Data Directory List");
        add.DescriptionEB->setText("Foxtrot");
        add.DirectoryListBox1Change("C:\\FOXTROT");
        add.SaveBBClick();
        return ui::mrOk;
    });
    form.DataAddBBClick(form.DataAddBB);
    ASSERT_EQ(form.DataList().Count(), 6);
    EXPECT_EQ(form.DataList().Chosen, 5);
    // Fewer spaces stand before the bar than in the text expected for Charlie in the first test,
    // so one literal cannot serve as a pattern for the other.
    EXPECT_EQ(rtl::FromQString(form.DataCBP->currentText()), "Foxtrot    |   C:\\FOXTROT");
    EXPECT_TRUE(form.SaveBB->isEnabled());
}

}  // namespace
