// The main window as its creation and first showing leave it: the workstation options
// from the registry with their defaults, the items these steps enable and caption, the
// look of the window, the timekeeper list, the help copy, the delayed-report program and
// the deferred start-up armed for the first idle moment.
#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include <cstdlib>

#include "core/FileDates.h"
#include "mainwin/qvlmainu.h"
#include "platform/rtl/Text.h"
#include "mainwin/tests/MainwinFixture.h"

namespace mainwintest {
namespace {

// The "&" that marks a shortcut key stays in the result, so expected captions have to spell it, as
// in "&Display batch information and/or merge a batch".
std::string Text(const QAction* a) { return rtl::FromQString(a->text()); }

// Empty on purpose: the name groups the tests, and Options below derives from it so that its
// parameterised cases get the same fixture.
class MainForm : public MainwinTest {};

// The window must both write each missing option to the registry and take up the same value in its
// items, so the two halves below check the registry first and then the menus.
TEST_F(MainForm, AFirstStartWritesTheOptionsDefaults) {
    StartLoggedIn();
    const struct {
        const char* name;
        const char* value;
    } defaults[] = {{"CaseDescLookup", "N"}, {"NumDaysCalDisplay", "0"}, {"AutoRetainers", "N"}, {"LocalBackup", "Y"},
                    {"DefaultOpen", "0"},    {"SCBillingCycle", "0"},    {"SCTrans", "0"},       {"SCReports", "0"},
                    {"SCTables", "0"},       {"SCConflicts", "0"},       {"SCInterfaces", "0"},  {"SCUtilities", "0"},
                    {"BGExpandDesc", "Y"}};
    // HostValue gives an optional, so a value that was not written fails here just as a wrong one
    // does, and an empty text would not pass for a missing one.
    for (const auto& d : defaults) EXPECT_EQ(ws_.HostValue(d.name), std::optional<std::string>(d.value)) << d.name;
    // This tests presence and not content: a written "N" would fail too, because the optional
    // would then hold a value.
    EXPECT_FALSE(ws_.HostValue("DelayedReport")) << "no default for the delayed report";

    TQvlMainF& f = *QvlMainF;
    EXPECT_TRUE(f.Enablecasedescriptionlookup1->isEnabled());
    EXPECT_FALSE(f.Enablecasedescriptionlookup1->isChecked());
    // Zero days shows in three places that have to agree: the number in the caption, the tick on
    // CD[0] and the disabled ShowCalendarItems1. Days() checks the same group for other values.
    EXPECT_EQ(rtl::FromQString(f.CalDisplayDays1->title()), "Number of days for calendar items display (0-9): 0");
    EXPECT_TRUE(f.CD[0]->isChecked());
    EXPECT_FALSE(f.ShowCalendarItems1->isEnabled());
    EXPECT_TRUE(f.BackupReminder1->isChecked());
    EXPECT_TRUE(f.DefaultScreen[0]->isChecked());
    EXPECT_TRUE(f.ExpandnarrativecodesinBillingGenerator1->isChecked());
    for (QAction* a : {f.BudgetPhases1, f.SpecifyEmployeeForCalendarReport1, f.BackupReminder1,
                       f.DeleteSelectedBackupFiles1, f.ExecuteBackupNow1, f.ViewStatementEmailLog1,
                       f.Recoverremotetransactionbatch1, f.ViewBillingGeneratorlog1, f.Importaremotebatch1,
                       f.HBImportMatters1, f.HBImportMatters2, f.MergeDatabases1, f.MergeDatabases2, f.TaskCodes1,
                       f.ActivityCodes1, f.ExpenseCodes1, f.TaskCodes2, f.ActivityCodes2, f.ExpenseCodes2,
                       f.MenuShortcuts1, f.StayAlive1})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    for (QMenu* m : {f.BackupOperations1, f.DefaultOpen1, f.CalDisplayDays1, f.BatchFunctions1, f.OneClickBESKs1,
                     f.Dashboard1})
        EXPECT_TRUE(m->isEnabled()) << m->objectName().toStdString();
    for (QAction* a : {f.Backup1, f.Restore1, f.Backup2, f.Restore2})
        EXPECT_FALSE(a->isEnabled()) << "backups go through Backup Operations: " << a->objectName().toStdString();
    EXPECT_EQ(Text(f.ExecuteBackupNow1), "Execute Backup Now") << "no backup yet";
    EXPECT_EQ(Text(f.Displaybatchinformation1), "&Display batch information and/or merge a batch");
    // Zero takes the plural "minutes"; the StayAliveInterval cases below show that 1 takes
    // "minute" and 5 the plural again. With an interval of 0 the timer must not run.
    EXPECT_EQ(Text(f.StayAlive1), "\"Stay alive\" interval:  (0 minutes) -->");
    EXPECT_FALSE(f.TimerStayAlive->isActive());
    EXPECT_FALSE(f.Timer1->isActive());
    EXPECT_FALSE(SkipExitConfirm);
}

// One registry value and what it must lead to. The test writes name and value before the window
// exists and calls check on the finished window. The name also becomes part of the test's name, so
// it may hold just letters and digits.
struct OptionCase {
    const char* name;
    const char* value;
    std::function<void(TQvlMainF&)> check;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OptionCase. Without it a failing case would be printed as raw bytes instead of, say,
// NumDaysCalDisplay "12".
void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.name << " \"" << c.value << "\""; }

// WithParamInterface adds the parameter to the existing fixture, so TEST_P bodies can use ws_ and
// StartLoggedIn as the plain tests do.
class Options : public MainForm, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(Options, AValueInTheRegistrySetsItsItem) {
    // The value must be in place before the start, because creating the window reads the options
    // and fills in the defaults of those that are missing.
    ws_.Host(GetParam().name, GetParam().value);
    StartLoggedIn();
    GetParam().check(*QvlMainF);
    // A value out of range is corrected in memory and left alone in the registry: "12" acts as 9
    // days but is still "12" afterwards, and "abc" acts as 0 but stays "abc".
    EXPECT_EQ(ws_.HostValue(GetParam().name), std::optional<std::string>(GetParam().value)) << "kept as it was";
}

// Checks that the global, the caption, the tick and the calendar item all follow one number. The
// argument is the number expected after correction, not the text in the registry, and it must be a
// valid index of CD.
void Days(TQvlMainF& f, int days) {
    EXPECT_EQ(CalDisplayDays, days);
    EXPECT_EQ(rtl::FromQString(f.CalDisplayDays1->title()),
              "Number of days for calendar items display (0-9): " + rtl::IntToStr(days));
    EXPECT_TRUE(f.CD[static_cast<std::size_t>(days)]->isChecked());
    // Any number of days other than 0 enables the item, so the case with 3 expects it enabled and
    // those with "abc" and "-4" expect it disabled.
    EXPECT_EQ(f.ShowCalendarItems1->isEnabled(), days != 0);
}

// The cases pin down how strictly each text is read. Days are held to 0 to 9: "12" gives 9, "-4"
// gives 0, and "abc", which is no number, gives 0. The yes/no options want a capital letter, so
// "y" counts as no for CaseDescLookup. SkipExit wants "1", so "Y" does not set it.
INSTANTIATE_TEST_SUITE_P(
    HostValues, Options,
    ::testing::Values(
        OptionCase{"NumDaysCalDisplay", "12", [](TQvlMainF& f) { Days(f, 9); }},
        OptionCase{"NumDaysCalDisplay", "abc", [](TQvlMainF& f) { Days(f, 0); }},
        OptionCase{"NumDaysCalDisplay", "3", [](TQvlMainF& f) { Days(f, 3); }},
        OptionCase{"NumDaysCalDisplay", "-4", [](TQvlMainF& f) { Days(f, 0); }},
        OptionCase{"CaseDescLookup", "Y", [](TQvlMainF& f) { EXPECT_TRUE(f.Enablecasedescriptionlookup1->isChecked()); }},
        OptionCase{"CaseDescLookup", "y", [](TQvlMainF& f) { EXPECT_FALSE(f.Enablecasedescriptionlookup1->isChecked()); }},
        OptionCase{"AutoRetainers", "Y", [](TQvlMainF& f) { EXPECT_TRUE(f.AutoRetainers1->isChecked()); }},
        OptionCase{"LocalBackup", "N", [](TQvlMainF& f) { EXPECT_FALSE(f.BackupReminder1->isChecked()); }},
        OptionCase{"DefaultOpen", "4",
                   [](TQvlMainF& f) {
                       // The global and the tick are separate copies of the choice, so both are
                       // checked; setting one alone would leave the menu and the program in
                       // disagreement.
                       EXPECT_EQ(DefaultOpenScreen, 4);
                       EXPECT_TRUE(f.DefaultScreen[4]->isChecked());
                   }},
        OptionCase{"CalendarTimekeeper", "E1", [](TQvlMainF&) { EXPECT_EQ(CalTimekeeper, "E1"); }},
        OptionCase{"BGExpandDesc", "N",
                   [](TQvlMainF& f) { EXPECT_FALSE(f.ExpandnarrativecodesinBillingGenerator1->isChecked()); }},
        OptionCase{"SkipExit", "1", [](TQvlMainF&) { EXPECT_TRUE(SkipExitConfirm); }},
        OptionCase{"SkipExit", "Y", [](TQvlMainF&) { EXPECT_FALSE(SkipExitConfirm); }},
        OptionCase{"StayAliveInterval", "1",
                   [](TQvlMainF& f) {
                       EXPECT_EQ(Text(f.StayAlive1), "\"Stay alive\" interval:  (1 minute) -->");
                       EXPECT_TRUE(f.TimerStayAlive->isActive());
                       // The registry holds minutes and the timer counts milliseconds: 1 minute is
                       // 1 * 60 * 1000 = 60000, and the next case's 5 minutes are 300000.
                       EXPECT_EQ(f.TimerStayAlive->interval(), 60000);
                   }},
        OptionCase{"StayAliveInterval", "5",
                   [](TQvlMainF& f) {
                       EXPECT_EQ(Text(f.StayAlive1), "\"Stay alive\" interval:  (5 minutes) -->");
                       EXPECT_EQ(f.TimerStayAlive->interval(), 300000);
                   }},
        OptionCase{"DisplaySpeedButtons", "N",
                   [](TQvlMainF& f) {
                       for (QToolButton* b : f.SpeedButtons()) {
                           // Three buttons stay even when the speed buttons are switched off.
                           // Comparing visibility with this flag checks both directions: a kept
                           // button that vanishes fails as surely as another one that remains.
                           const bool kept = b == f.ClientSB || b == f.MatterSB || b == f.CaseMmgtSB;
                           EXPECT_EQ(b->isVisible(), kept) << b->objectName().toStdString();
                       }
                   }},
        OptionCase{"DisplayDataDir", "N",
                   [](TQvlMainF& f) {
                       // The labels are expected to be empty, which says nothing about whether
                       // they are hidden.
                       EXPECT_TRUE(f.LabelDBCap->text().isEmpty());
                       EXPECT_TRUE(f.LabelDBLoc->text().isEmpty());
                   }},
        OptionCase{"DisplayDateTime", "N", [](TQvlMainF& f) { EXPECT_FALSE(f.Panel6->isVisible()); }}),
    [](const ::testing::TestParamInfo<OptionCase>& info) {
        // GoogleTest needs unique names made of letters, digits and underscores. Option names
        // repeat, so the index is added: the four day cases become NumDaysCalDisplay0 to
        // NumDaysCalDisplay3, and CaseDescLookup4 follows.
        return std::string(info.param.name) + std::to_string(info.index);
    });

TEST_F(MainForm, TheLastBackupDateCaptionsTheBackupItem) {
    // The text is a day number counted from 30 December 1899. The expected caption below gives the
    // same day as "430315", whose first two digits are the year less 1980: 2023 - 1980 = 43, then
    // month 03 and day 15.
    ws_.Host("LastBackupDate", "45000");  // 15 March 2023, from an older release's registry
    StartLoggedIn();
    EXPECT_EQ(Text(QvlMainF->ExecuteBackupNow1),
              "Execute Backup Now (Last backup was " + FileDateToDisplayDate("430315", true) + ").");
}

TEST_F(MainForm, TheWindowShowsTheProgramTheFolderAndTheWorkstation) {
    StartLoggedIn();
    TQvlMainF& f = *QvlMainF;
    EXPECT_EQ(rtl::FromQString(f.Label1->text()), "Quorvant'25");
    EXPECT_EQ(rtl::FromQString(f.ProgDirL->text()), "Program location - " + ws_.ProgramWin());
    EXPECT_EQ(rtl::FromQString(f.Panel7->text()), "  WSID AB");
    EXPECT_EQ(rtl::FromQString(f.LabelDBCap->text()), kDataDesc);
    EXPECT_EQ(rtl::FromQString(f.LabelDBLoc->text()), kData);
    // The folder's label has no fixed place: it starts 7 pixels after the right edge of the
    // caption, so the caption must have its final width before the label is placed.
    EXPECT_EQ(f.LabelDBLoc->x(), f.LabelDBCap->x() + f.LabelDBCap->width() + 7);
    EXPECT_TRUE(f.Panel6->isVisible());
    // The window's title bar text carries five leading spaces, while ProgramTitle below is the
    // same text without them, and the application title leaves out the year.
    EXPECT_EQ(rtl::FromQString(f.windowTitle()), "     Quorvant'25");
    EXPECT_EQ(ProgramTitle, "Quorvant'25");
    EXPECT_EQ(ui::ApplicationTitle(), "Quorvant");
    EXPECT_EQ(MainParam1, "x");
    EXPECT_EQ(BtrDataPath, kData);
    EXPECT_EQ(rtl::FormatSettings.DecimalSeparator, '.');
    EXPECT_EQ(rtl::FormatSettings.ThousandSeparator, ',');
    // As in the Delphi setting of this name, the window is subtracted from the current year to get
    // the first year of the hundred that two digits can mean. In 2025 it is 45, and 2025 - 45 =
    // 1980, so 80 reads as 1980 and 79 as 2079. Deriving it from TodayYear keeps that limit at
    // 1980 each year.
    EXPECT_EQ(rtl::FormatSettings.TwoDigitYearCenturyWindow, TodayYear - 1980);
    for (QToolButton* b : f.SpeedButtons()) {
        EXPECT_TRUE(b->font().bold() && b->font().italic()) << b->objectName().toStdString();
        // The Tag is the button's row, counted from 0. Rows are one pixel apart and start 3 pixels
        // down: with a height of 25, the button with Tag 2 sits at 2 * 26 + 3 = 55.
        EXPECT_EQ(b->y(), b->property("Tag").toInt() * (b->height() + 1) + 3);
    }
}

TEST_F(MainForm, TheFirstIdleMomentRunsTheDeferredStartUpOnce) {
    StartLoggedIn();
    TQvlMainF& f = *QvlMainF;
    // Creation and showing stop at this armed state. Everything checked after the wait below is
    // the work of the deferred part, which needs the event loop to run.
    EXPECT_TRUE(f.DeferredStartArmed());
    EXPECT_TRUE(DeferredStartPending);
    EXPECT_FALSE(f.Panel1->isVisible()) << "the information panel comes with the deferred start-up";
    // This comes before the wait, since the wait is what lets the idle moment arrive and the
    // deferred start-up with it.
    AnswerWorkingDate();
    // An ASSERT, because the frame and colour checks further down mean nothing while the panel is
    // not laid out and shown.
    ASSERT_TRUE(ui::WaitFor([&] { return f.Panel1->isVisible(); }, 5));
    EXPECT_FALSE(DeferredStartPending);
    for (QFrame* s : {f.Shape1, f.Shape2, f.Shape3, f.Shape4, f.Shape5, f.Shape6}) EXPECT_TRUE(s->isVisible());
    EXPECT_TRUE(f.DashboardCB->isVisible());
    // The frame around the information panel: 3 pixels outside it all round, the corners
    // in the bars above and below it.
    EXPECT_EQ(f.Shape1->geometry(), QRect(f.Panel1->x() - 3, f.Panel1->y() - 3, f.Panel1->width() + 6, 3));
    // The lower bar starts at the first pixel row after the panel. For a panel at (10, 20) of 200
    // by 100 the bars are: above (7, 17, 206, 3), below (7, 120, 206, 3), left (7, 20, 3, 100) and
    // right (210, 20, 3, 100). They touch without overlapping.
    EXPECT_EQ(f.Shape2->geometry(), QRect(f.Panel1->x() - 3, f.Panel1->y() + f.Panel1->height(), f.Panel1->width() + 6, 3));
    EXPECT_EQ(f.Shape3->geometry(), QRect(f.Panel1->x() - 3, f.Panel1->y(), 3, f.Panel1->height()));
    EXPECT_EQ(f.Shape4->geometry(), QRect(f.Panel1->x() + f.Panel1->width(), f.Panel1->y(), 3, f.Panel1->height()));

    // The look, as the screen shows it.
    const QImage shot = f.grab().toImage();
    // The picture covers the whole window, so a point of a panel must be mapped to the window's
    // coordinates first. Widget points and image pixels match one to one just at a device pixel
    // ratio of 1.
    const QPoint inInfo = f.Panel1->mapTo(&f, QPoint(f.Panel1->width() / 2, f.Panel1->height() / 2 + 20));
    EXPECT_EQ(shot.pixelColor(inInfo), QColor(0xFF, 0xFF, 0xB3));
    // Two pixels in from the left and on the third row from the bottom, the panel's own background
    // has to show, so nothing may be laid over that corner.
    const QPoint inButtons = f.Panel2->mapTo(&f, QPoint(2, f.Panel2->height() - 3));
    EXPECT_EQ(shot.pixelColor(inButtons), QColor(0x80, 0x80, 0x00));
    // Without the variable no picture is written. The result of the save is not checked, so a
    // folder that cannot be written to does not fail the test.
    if (const char* dir = std::getenv("QV_SHOT_DIR")) shot.save(QString(dir) + "/qvlmain-main-window.png");

    // Shown again later, the window arms nothing more.
    f.hide();
    // A second show is the same event as the first one, so the window has to remember that its
    // start-up has been armed already. Otherwise the working date would be asked for again each
    // time the window came back.
    f.show();
    EXPECT_FALSE(DeferredStartPending);
}

TEST_F(MainForm, TheTimekeeperListComesFromTheEmployeeFile) {
    // The outer spaces are there to be trimmed, and the three inner ones must stay: "E2" fills a
    // field of four characters and one space follows before the name. The expected result below is
    // "E2   Bob Jones".
    ws_.Host("DashTK", "  E2   Bob Jones ");
    ws_.Complete();
    ws_.Data().CopyTemplate("Print.clo", "PrintAB.lc");
    ws_.Data().Employees({{{"Employee Code", "E1"}, {"Employee First Name", "Ann"}, {"Employee Last Name", "Smith"}},
                          {{"Employee Code", "E2"}, {"Employee First Name", "Bob"}, {"Employee Last Name", "Jones"}}});
    // The answer to the login must be waiting before Start, because the login dialog opens while
    // the main window is being created.
    ui_->PushModal(LogIn("AB"));
    Start();
    const QList<QAction*> items = QvlMainF->Timekeeper1->actions();
    // An ASSERT, since the lines below index both entries.
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(Text(items[0]), "Ann Smith");
    EXPECT_EQ(Text(items[1]), "Bob Jones");
    // The caption shows the name alone; the code travels in the action's data in the padded form
    // that DashTK stores. The tick is set by matching this text and not the caption.
    EXPECT_EQ(items[1]->data().toString().toStdString(), "E2   Bob Jones");
    EXPECT_FALSE(items[0]->isChecked());
    EXPECT_TRUE(items[1]->isChecked());
    EXPECT_EQ(DashTimekeeper, "E2   Bob Jones");
    EXPECT_FALSE(IsFileOpen(YEmplNum)) << "the employee file is closed again";
}

TEST_F(MainForm, TheHelpFileIsCopiedForTheHelpViewer) {
    StartLoggedIn();
    // The copy lands at the path that the help item later hands to the viewer, so moving it means
    // changing both.
    EXPECT_TRUE(fs::FileExists("C:\\QVWHelp\\QVWHelp.chm"));
}

TEST_F(MainForm, AMissingHelpFileIsSaidAndTheStartGoesOn) {
    // remove() returns false when there was nothing to delete, so this also proves that the
    // fixture had supplied the file.
    ASSERT_TRUE(stdfs::remove(ws_.ProgramHost() / "QVWHELP.CHM"));
    StartLoggedIn();
    const std::vector<std::string> texts = Texts();
    // The order tells when the copy is tried: the login comes first and the message about the help
    // file after it. The start must still reach the armed state checked at the end.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "QvlSecF");
    EXPECT_NE(texts[1].find("'QVWHELP.CHM' could not be found"), std::string::npos) << texts[1];
    EXPECT_TRUE(QvlMainF->DeferredStartArmed());
}

TEST_F(MainForm, TheDelayedReportProgramStartsWhenItIsSet) {
    ws_.Host("DelayedReport", "Y");
    // The program has to exist before the start, which is when the window launches it.
    ws_.Program("TOLVEY", "exit 0");
    StartToMainMenu();
    // The launched program runs beside this process, so its record may appear after the launch has
    // returned; hence the wait in place of a direct check.
    ASSERT_TRUE(ui::WaitFor([&] { return ws_.ProgramRan("TOLVEY"); }, 5));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"QvlSecF", "SysDateF"}));
}

TEST_F(MainForm, ADelayedReportProgramThatIsMissingIsSaid) {
    ws_.Host("DelayedReport", "Y");
    StartLoggedIn();
    const std::string command = ws_.Pgm("TOLVEY.EXE");
    // The message stands before the login in the list, so the launch is tried before anyone has
    // signed in, and its failure does not stop the start. The whole text is compared, down to the
    // command with its full path and the system's reason.
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "Unable to launch the Quorvant Delayed Report Execution program. Please verify that you "
                           "have downloaded TOLVEY.EXE and placed it in your Quorvant program folder.\r\rThe command "
                           "to launch the required program was: \r\r" +
                               command +
                               "\r\rand the error returned was The specified file was not found.\r\rPlease email "
                               "this image to Tamsel, Inc.",
                           "QvlSecF"}));
}

TEST_F(MainForm, TheTraceSwitchDShowsTheCreationsSteps) {
    ws_.Complete();
    ws_.Data().CopyTemplate("Print.clo", "PrintAB.lc");
    ui_->PushModal(LogIn("AB"));
    // The switch is passed as a start parameter. The steps then appear among the shown texts,
    // mixed with the real dialogs, which is why QvlSecF is found in the middle of the list below.
    Start({"D"});
    const std::vector<std::string> texts = Texts();
    // Gives the position of the first occurrence. A text that is absent gives texts.size(), which
    // the ASSERT in the loop turns into "missing".
    const auto at = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) - texts.begin(); };
    const std::vector<std::string> inOrder = {"Before application.initialize", "After CreateForm Splashform",
                                              "Before createform DM",          "Beginning createform QvlMainF",
                                              "Before RegReader",              "After RegReader",
                                              "GetWsidFromPlenor done",        "Before IsQvdirOk",
                                              "After IsQvdirOk",               "Before DoButtons",
                                              "Security module",               "QvlSecF",
                                              "password done.  DataPath is:" + kData,
                                              "Ending createform QvlMainF",    "Before  if SplashForm.visible",
                                              "Before splashform hide",        "After splashform free",
                                              "Before Qvlmain show"};
    for (std::size_t i = 0; i < inOrder.size(); ++i) {
        ASSERT_LT(at(inOrder[i]), static_cast<long>(texts.size())) << "missing: " << inOrder[i];
        if (i > 0) {
            // Each step is compared with its predecessor, whose presence the previous round has
            // already asserted. Other texts may come between them, so a new trace message does not
            // break the test.
            EXPECT_LT(at(inOrder[i - 1]), at(inOrder[i])) << inOrder[i];
        }
    }
}

}  // namespace
}  // namespace mainwintest
