// The main program's end: the user's close with its confirmation, the refusal while other
// programs of the suite run, the sign-off and the clearing of the user's security values;
// and the end the program asks for itself during its creation, which runs none of that.
#include <QApplication>
#include <QTest>

#include <QElapsedTimer>

#include "core/BtrFiles.h"
#include "core/PrebillFiles.h"
#include "core/RunningPrograms.h"
#include "core/UserRights.h"
#include "core/WsFuncDM.h"
#include "mainwin/qvlmainu.h"
#include "mainwin/tests/MainwinFixture.h"
#include "platform/bus/Window.h"
#include "platform/win/Process.h"
#include "tools/standin/Standin.h"

namespace mainwintest {
namespace {

// Drives the main window's close through a scripted user interface and judges what it leaves
// behind. A case starts the program, queues its answers on ui_ and then closes the window; the
// answer has to be queued first, because the question comes up inside the close. Texts() then
// tells what was shown, ws_ gives the sign-in entries and the host's values, and FormClosed()
// tells whether the exit routine ran. Closing and destroying the window are separate steps, and
// End() performs the second.
std::string ExitQuestion() { return "Exit Quorvant'25"; }

class ExitTest : public MainwinTest {
protected:
    // A workstation started to its main window with user AB logged in.
    void StartLoggedIn(std::vector<std::string> params = {}) {
        StartToMainMenu(std::nullopt, std::move(params));
        // Drops what the start and the login showed, so that Texts() later holds only what the
        // exit shows.
        ui_->ClearShown();
    }
    // Another workstation's sign-in entry, which no exit of this one touches.
    void OtherWorkstationSignedIn(const std::string& wsid) {
        // The table is copied from its template only when it is missing. After a login it already
        // holds this workstation's own entry, which a fresh copy would wipe out.
        if (!fs::FileExists(ws_.Pgm("WsFunc"))) {
            ASSERT_TRUE(fs::CopyFile(ws_.Pgm("WsFunc.clo"), ws_.Pgm("WsFunc"), true));
        }
        titan::TTable t("WsFunc");
        t.SetTableName(ws_.Pgm("WsFunc") + ";RES:WsidFunc");
        t.Open();
        t.Append();
        t.FieldByName("Wsid").SetAsString(wsid);
        t.FieldByName("Function").SetAsString("Init");
        t.FieldByName("User").SetAsString("ZZ");
        t.Post();
        t.Close();
    }
    // The values come in the order of VelValueNames. A value that does not exist reads "(none)",
    // so a deleted value cannot pass for one cleared to "-1".
    std::vector<std::string> VelValues() {
        std::vector<std::string> values;
        for (const std::string& name : VelValueNames) values.push_back(ws_.HostValue(name).value_or("(none)"));
        return values;
    }
    // Closes the main window as its close box does; true when it closed.
    bool CloseWindow() { return QvlMainF->close(); }
};

// Clearing writes "-1" and does not remove the value. The 19 has to match the number of names in
// VelValueNames, since comparing vectors also compares their lengths.
const std::vector<std::string> kCleared(19, "-1");

struct SkipExitCase {
    // Without a value the host's setting is not written at all, which is a different case from one
    // written as an empty text.
    std::optional<std::string> skipExit;
    bool asked;
};

// GoogleTest finds this by the namespace of its argument, so it has to stay in the same namespace
// as SkipExitCase.
void PrintTo(const SkipExitCase& c, std::ostream* os) { *os << "SkipExit " << ::testing::PrintToString(c.skipExit); }

class SkipExit : public ExitTest, public ::testing::WithParamInterface<SkipExitCase> {};

TEST_P(SkipExit, SkipsTheQuestionOnlyWhenItIsOne) {
    const SkipExitCase& c = GetParam();
    if (c.skipExit) ws_.Host("SkipExit", *c.skipExit);
    StartLoggedIn();
    // When the question is expected, the same window is closed twice: No leaves everything as it
    // was, and the Yes queued at the end of this block serves the close after it.
    if (c.asked) {
        ui_->PushAnswer(ui::mrNo);
        EXPECT_FALSE(CloseWindow()) << "No keeps the program";
        EXPECT_EQ(Texts(), std::vector<std::string>{ExitQuestion()});
        EXPECT_EQ(ws_.WsFuncEntries(), std::vector<std::string>{"AB Init AB"}) << "still signed in";
        EXPECT_FALSE(QvlMainF->FormClosed());
        ui_->PushAnswer(ui::mrYes);
    }
    EXPECT_TRUE(CloseWindow());
    // Two closes ask twice. With SkipExit at "1" there is one close, no question, and no answer
    // queued for one.
    EXPECT_EQ(Texts().size(), c.asked ? 2u : 0u);
    EXPECT_TRUE(QvlMainF->FormClosed());
    EXPECT_TRUE(ws_.WsFuncEntries().empty()) << "signed off either way";
}

// Only the exact text "1" skips the question: " 1" shows that blanks are not trimmed, "11" that a
// leading 1 is not enough.
INSTANTIATE_TEST_SUITE_P(Values, SkipExit,
                         ::testing::Values(SkipExitCase{"1", false}, SkipExitCase{"Y", true}, SkipExitCase{"0", true},
                                           SkipExitCase{"", true}, SkipExitCase{std::nullopt, true},
                                           SkipExitCase{" 1", true}, SkipExitCase{"11", true}),
                         [](const ::testing::TestParamInfo<SkipExitCase>& info) {
                             // Named by index, because GoogleTest allows only letters, digits and
                             // underscores in a case name, and values such as " 1" have others.
                             return "Case" + std::to_string(info.index);
                         });

TEST_F(ExitTest, TheCloseSignsOffAndClearsTheUsersSecurityValues) {
    StartLoggedIn();
    OtherWorkstationSignedIn("CD");
    // Without this check, values that were "-1" all along would pass for cleared ones below.
    EXPECT_NE(VelValues(), kCleared) << "the login wrote the user's values";
    OpenStdFile(YClientNum);
    OpenStdFile(YCaseNum);
    OpenStdFile(YTableNum);
    ui_->PushAnswer(ui::mrYes);
    EXPECT_TRUE(CloseWindow());
    EXPECT_EQ(Texts(), std::vector<std::string>{ExitQuestion()});
    EXPECT_EQ(ws_.WsFuncEntries(), std::vector<std::string>{"CD Init ZZ"}) << "only this workstation signed off";
    EXPECT_EQ(VelValues(), kCleared);
    EXPECT_FALSE(IsFileOpen(YClientNum));
    EXPECT_FALSE(IsFileOpen(YCaseNum));
    EXPECT_FALSE(IsFileOpen(YTableNum));
    EXPECT_FALSE(PrinterList) << "the printer list is let go";
}

TEST_F(ExitTest, AnotherMainWindowKeepsTheSecurityValues) {
    // The "*" turns off the check for running programs, as StarSkipsTheCheckForRunningPrograms
    // shows, so the close goes through while the other window is there.
    StartLoggedIn({"*"});
    const std::vector<std::string> before = VelValues();
    {
        // Has the class and caption of a main window, and has to outlive the close, hence the
        // inner block.
        bus::Window other(SuiteClass::Qvlmain, MainWindowCaption());
        ui_->PushAnswer(ui::mrYes);
        EXPECT_TRUE(CloseWindow());
    }
    EXPECT_TRUE(ws_.WsFuncEntries().empty()) << "the workstation signs off all the same";
    EXPECT_EQ(VelValues(), before) << "the other main window still has its user";
}

// A sibling program of the suite with its main window on the bus, until the test ends.
class Sibling {
public:
    Sibling(Workstation& ws, const std::string& name, const std::string& windowClass, const std::string& caption) {
        EXPECT_TRUE(standin::Install(ws.ProgramHost(), name, "window " + windowClass + "|" + caption + "\nstay\n"));
        process_ = win::StartProgram(name, {});
        EXPECT_TRUE(process_.Valid());
        const auto record = standin::RecordFile(ws.ProgramHost(), name);
        QElapsedTimer guard;
        guard.start();
        ui::WaitFor(
            [&] {
                const auto runs = standin::ReadRecord(record);
                return (!runs.empty() && !runs[0].Events("window").empty()) || guard.hasExpired(60000);
            },
            2);
    }
    ~Sibling() {
        process_.Kill();
        process_.WaitForExit(60000);
    }

private:
    win::Process process_;
};

TEST_F(ExitTest, ARunningSuiteProgramRefusesTheExitWithItsLabel) {
    StartLoggedIn();
    const std::vector<std::string> before = VelValues();
    {
        Sibling entry(ws_, "Entrovo", SuiteClass::Transactions, "Transaction entry/alter");
        Sibling matters(ws_, "Dossiel", SuiteClass::Matters, "Matter Maintenance");
        ui_->PushAnswer(ui::mrYes);
        EXPECT_FALSE(CloseWindow());
        // The question comes first and the refusal follows the Yes. The list shows the suite's own
        // labels, not the captions: "Matter Maintenance" appears as "Client/Matter Maintenance",
        // and ahead of the entry program, which was started first.
        EXPECT_EQ(Texts(), (std::vector<std::string>{
                               ExitQuestion(),
                               "The following Quorvant'25 programs are running:\r\rClient/Matter Maintenance\r"
                               "Transaction entry/alter\r\r\rYou must close all of them before exiting Quorvant'25."}));
        // The refusal comes before any sign-off or clearing, so a refused exit leaves the user
        // fully signed in.
        EXPECT_EQ(ws_.WsFuncEntries(), std::vector<std::string>{"AB Init AB"});
        EXPECT_EQ(VelValues(), before);
        EXPECT_FALSE(QvlMainF->FormClosed());
    }
    ui_->ClearShown();
    ui_->PushAnswer(ui::mrYes);
    EXPECT_TRUE(CloseWindow()) << "once they are closed";
}

TEST_F(ExitTest, StarSkipsTheCheckForRunningPrograms) {
    StartLoggedIn({"*"});
    Sibling entry(ws_, "Entrovo", SuiteClass::Transactions, "Transaction entry/alter");
    ui_->PushAnswer(ui::mrYes);
    EXPECT_TRUE(CloseWindow());
    EXPECT_EQ(Texts(), std::vector<std::string>{ExitQuestion()});
    // A running program of another kind does not keep the values; in
    // AnotherMainWindowKeepsTheSecurityValues a second main window does.
    EXPECT_EQ(VelValues(), kCleared);
}

TEST_F(ExitTest, TheKeyXAsksToExit) {
    StartLoggedIn();
    QvlMainF->activateWindow();
    // Qt matches a window's shortcuts only while that window is active, so it is made active
    // before the key is sent.
    QApplication::setActiveWindow(QvlMainF);
    ui_->PushAnswer(ui::mrNo);
    QTest::keyClick(QvlMainF, Qt::Key_X);
    EXPECT_EQ(Texts(), std::vector<std::string>{ExitQuestion()});
    EXPECT_TRUE(QvlMainF->isVisible());
}

TEST_F(ExitTest, TheDestroyedWindowDeletesTheLedgerRunsReportDataFiles) {
    StartLoggedIn();
    ws_.Data().CopyTemplate("RepDat.clo", "RD1A2BAB.00");
    ws_.Data().CopyTemplate("RepDat.clo", "RD1A2CAB.00");
    ws_.Data().CopyTemplate("RepDat.clo", "RDKEEPAB.00");
    // Only names added to this list are deleted. RDKEEPAB.00 exists but is not added, and
    // RDGONEAB.00 is added but was not created.
    AddPrebillRdFile("RD1A2BAB.00");
    AddPrebillRdFile("RD1A2CAB.00");
    AddPrebillRdFile("RDGONEAB.00");  // deleted meanwhile: nothing to report
    ui_->PushAnswer(ui::mrYes);
    EXPECT_TRUE(CloseWindow());
    EXPECT_TRUE(fs::FileExists(kData + "\\RD1A2BAB.00")) << "the files go with the window, not with its close";
    End();
    EXPECT_FALSE(fs::FileExists(kData + "\\RD1A2BAB.00"));
    EXPECT_FALSE(fs::FileExists(kData + "\\RD1A2CAB.00"));
    EXPECT_TRUE(fs::FileExists(kData + "\\RDKEEPAB.00")) << "only the run's own files";
    EXPECT_FALSE(PrebillRdFiles);
    // The question is still the only text, so the missing RDGONEAB.00 brought up no message.
    EXPECT_EQ(Texts(), std::vector<std::string>{ExitQuestion()});
}

TEST_F(ExitTest, AnEndAskedForDuringTheCreationRunsNoExitRoutine) {
    ws_.Complete();
    ws_.Data().CopyTemplate("Print.clo", "PrintAB.lc");
    // "12" is neither the cleared "-1" nor left by a login, so a write by either would show at the
    // end.
    for (const std::string& name : VelValueNames) ws_.Host(name, "12");
    OtherWorkstationSignedIn("CD");
    ws_.Data().CopyTemplate("RepDat.clo", "RD1A2BAB.00");
    // Leaves the login form by its exit, which asks the program to end while it is still creating
    // its forms.
    ui_->PushModal(ExitLogin);
    Start();
    AddPrebillRdFile("RD1A2BAB.00");

    EXPECT_TRUE(ui::Terminated());
    // The request does not cut the creation short: the main window and the form after it are still
    // made.
    EXPECT_EQ(program_->Created(), (std::vector<std::string>{"TDM", "TWsDM", "TRegDM", "TQvlMainF", "TPrntDefF"}));
    EXPECT_TRUE(QvlMainF->isVisible());
    EXPECT_EQ(QvlMainF->AppWindow(), nullptr) << "a copy on its way out is nobody to yield to";

    const ui::LoopEnd end = ui::RunEventLoop(*qobject_cast<QApplication*>(QCoreApplication::instance()));
    EXPECT_TRUE(end.terminated) << "the loop ends as soon as it starts";
    EXPECT_FALSE(QvlMainF->FormClosed()) << "no exit routine";
    EXPECT_EQ(Texts(), std::vector<std::string>{"QvlSecF"}) << "no exit question";
    EXPECT_EQ(ws_.WsFuncEntries(), std::vector<std::string>{"CD Init ZZ"}) << "no sign-in, no sign-off";
    EXPECT_EQ(VelValues(), std::vector<std::string>(19, "12")) << "the security values are untouched";

    End();
    EXPECT_FALSE(fs::FileExists(kData + "\\RD1A2BAB.00")) << "the window's destruction still runs";
}

}  // namespace
}  // namespace mainwintest
