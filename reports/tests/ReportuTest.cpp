// The report screen's form offscreen: what it shows for a report, the menus and option
// items reaching the screen's rules, the look of unpost mode and the ignored wheel.
#include "reports/forms/Reportu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>

#include "core/BtrFiles.h"
#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "platform/fs/Files.h"
#include "platform/titan/Table.h"
#include "platform/win/Registry.h"
#include "resources/Resources.h"
#include "testsupport/DataFolder.h"
#include "testsupport/FormGeometry.h"
#include "testsupport/QtApp.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempMachine.h"

namespace {

using Texts = std::vector<std::string>;

// Gives each test a temporary machine with its own registry key and data folder. The data folder
// object is made in SetUp rather than as a plain member, because it needs the path that the
// machine hands out. Members are destroyed after TearDown, in reverse order, so the data folder
// goes before the machine it lies in.
class ReportFormTest : public ::testing::Test {
protected:
    // The resets come first, since they would wipe the DataPath and SysDate set below. The host
    // key must exist before a form reads or writes its settings. The fixed date lets the unpost
    // test compare the pickers with 17 March 2026.
    void SetUp() override {
        testsupport::QtApp();
        ResetGlobals();
        ResetReportScreenGlobals();
        ASSERT_TRUE(win::Registry().CreateKey(HostKey));
        DataPath = machine.DataFolder();
        data = std::make_unique<testsupport::DataFolder>(DataPath);
        SysDate = rtl::EncodeDate(2026, 3, 17);
        titan::SetTableResourceProvider(resources::FindTableResource);
    }
    void TearDown() override {
        FinalizeBtrFiles();
        titan::SetTableResourceProvider(nullptr);
        ResetGlobals();
        ResetReportScreenGlobals();
    }
    testsupport::TempMachine machine;
    testsupport::ScriptedUi ui;
    std::unique_ptr<testsupport::DataFolder> data;
};

TEST_F(ReportFormTest, StatementsShowTheirControlsAndLegacyModeChangesTheCaption) {
    ReportNum = 1;
    TReportF f;
    ASSERT_TRUE(f.FormShow());
    EXPECT_EQ(f.windowTitle().toStdString(), "   Statements");
    // isHidden tells whether the control itself was hidden, while isVisible would also depend on
    // the parents being on the screen.
    for (const char* shown : {"SortByDBCB", "ClientBegEB", "MatterEndEB", "RemindStmtCB", "InvNumEndSE", "BccRG"})
        EXPECT_FALSE(f.Control(shown)->isHidden()) << shown;
    for (const char* hidden : {"TransDateStartDTP", "MinWipDollarsSE", "TotalsOnlyCB", "PanelUnpostCheckboxes"})
        EXPECT_TRUE(f.Control(hidden)->isHidden()) << hidden;
    // A caption label stands before its control, on its row; the reminder box, which has
    // no caption, stands in the captions' column.
    const QWidget* beg = f.Control("ClientBegEB");
    const QWidget* label = f.Control("CltMatBegL");
    EXPECT_LE(label->geometry().right(), beg->x());
    // Taking the label's own x makes the horizontal part hold of itself, so this checks only the
    // row: the control's vertical centre must fall within the label's height.
    EXPECT_TRUE(label->geometry().contains(label->x(), beg->geometry().center().y()));
    EXPECT_LE(f.Control("RemindStmtCB")->geometry().right(), beg->x());
    EXPECT_EQ(static_cast<QSpinBox*>(f.Control("InvNumEndSE"))->value(), 99999999);
    EXPECT_FALSE(f.Control("ListFormatSB")->isHidden());

    // The item is a switch that stores its state at each turn, Y and then N. Switching back gives
    // the caption without the three leading blanks it had when the form opened.
    f.MenuItem("SpecialMode1")->trigger();
    EXPECT_EQ(f.windowTitle().toStdString(), "   Statements  (Legacy mode)");
    EXPECT_EQ(ReadHostValue("Legacy"), "Y");
    f.MenuItem("SpecialMode1")->trigger();
    EXPECT_EQ(f.windowTitle().toStdString(), "Statements");
    EXPECT_EQ(ReadHostValue("Legacy"), "N");
}

TEST_F(ReportFormTest, TheReportsMenuSwitchesAndTheRangeCheckMarksInBlue) {
    ReportNum = 3;
    TReportF f;
    ASSERT_TRUE(f.FormShow());
    QAction* missingTime = nullptr;
    // The menu action is found by the report number it carries as data, so the test does not
    // depend on the item's wording.
    for (QAction* a : f.Reports1->actions())
        if (a->data().toInt() == 12) missingTime = a;
    ASSERT_NE(missingTime, nullptr);
    missingTime->trigger();
    EXPECT_EQ(f.windowTitle().toStdString(), "   Missing Time");
    EXPECT_FALSE(f.Control("TimeIntervalRG")->isHidden());
    EXPECT_FALSE(f.Control("CBIncludeDeletedEmps")->isHidden());
    // Its longer caption is shown whole, before the look-up.
    const QWidget* ra1L = f.Control("Ra1L");
    EXPECT_EQ(static_cast<const QLabel*>(ra1L)->text().toStdString(), "Employee (blank for all) ");
    // A label narrower than its size hint would cut its text off.
    EXPECT_GE(ra1L->width(), ra1L->sizeHint().width());
    EXPECT_LE(ra1L->geometry().right(), f.Control("Ra1DBLC")->x());
    EXPECT_TRUE(f.Control("SortByDBCB")->isHidden());
    EXPECT_FALSE(f.Control("ListFormatSB")->isEnabled());

    auto* start = static_cast<QDateEdit*>(f.Control("TransDateStartDTP"));
    // From 1 January 2025 to 2 January 2026 is 366 days, one over the limit. Moving the start to 2
    // January makes it 365, which is accepted, and the blue must go as soon as the date changes,
    // without another run.
    start->setDate(QDate(2025, 1, 1));
    static_cast<QDateEdit*>(f.Control("TransDateEndDTP"))->setDate(QDate(2026, 1, 2));
    static_cast<QPushButton*>(f.Control("RunReportSB"))->click();
    EXPECT_EQ(ui->Texts(), Texts{"Date range is greater than 365 days."});
    EXPECT_EQ(start->palette().color(QPalette::Base), QColor(Qt::blue));
    start->setDate(QDate(2025, 1, 2));
    EXPECT_NE(start->palette().color(QPalette::Base), QColor(Qt::blue));
    // Past its checks the run asks Printing Choices (whatever this machine says about its
    // printers first); left without a choice, no report-data file is written.
    ui->ClearShown();
    ui->PushAnswer(ui::mrYes);  // the fixture has no Print.lc: its defaults, then
    ui->PushModal([](QDialog&) { return ui::mrCancel; });
    static_cast<QPushButton*>(f.Control("RunReportSB"))->click();
    const Texts shown = ui->Texts();
    // Calling back() on an empty vector is undefined, so the test has to stop here if nothing was
    // shown.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "PrntDefF");
    EXPECT_TRUE(fs::FindFiles(DataPath + "\\RD*.00").empty());
}

TEST_F(ReportFormTest, UnpostModeIsYellowWithBothBillingDatesAtTheWorkingDate) {
    ReportNum = 17;
    // Report 17 serves both posting and unposting. This flag chooses between them and has to be
    // set before the form is shown.
    UnpostMode = true;
    TReportF f;
    ASSERT_TRUE(f.FormShow());
    EXPECT_EQ(f.windowTitle().toStdString(), "   Unpost from History");
    EXPECT_EQ(f.palette().color(QPalette::Window), QColor(Qt::yellow));
    EXPECT_FALSE(f.Control("PanelUnpostCheckboxes")->isHidden());
    EXPECT_TRUE(static_cast<QCheckBox*>(f.Control("CheckBoxTrust"))->isChecked());
    EXPECT_EQ(static_cast<QDateEdit*>(f.Control("BillDateStDTP"))->date(), QDate(2026, 3, 17));
    EXPECT_EQ(static_cast<QDateEdit*>(f.Control("BillDateEndDTP"))->date(), QDate(2026, 3, 17));
    EXPECT_TRUE(f.MenuItem("DisabletranslockMI")->isVisible());
}

TEST_F(ReportFormTest, AFontItemWhoseHostWriteFailsKeepsTheEarlierChoice) {
    ASSERT_TRUE(WriteHostValue("UseCourier", "C"));
    ReportNum = 2;
    TReportF f;
    ASSERT_TRUE(f.FormShow());
    EXPECT_TRUE(f.MenuItem("Consolata1")->isChecked());
    EXPECT_TRUE(f.MenuItem("Courier1")->isEnabled());
    // With its key gone, the write made by the menu item fails while the form is still open. Qt
    // changes the tick of a checkable action before it emits triggered, so the ticks must end up
    // as they were, with one message shown.
    win::Registry().DeleteKey(HostKey);
    f.MenuItem("Courier1")->trigger();
    EXPECT_TRUE(f.MenuItem("Consolata1")->isChecked());
    EXPECT_FALSE(f.MenuItem("Courier1")->isChecked());
    EXPECT_EQ(ui->Texts().size(), 1u);
}

TEST_F(ReportFormTest, AWheelTurnOverADatePickerChangesNothing) {
    ReportNum = 2;
    TReportF f;
    ASSERT_TRUE(f.FormShow());
    f.show();
    auto* picker = static_cast<QDateEdit*>(f.Control("TransDateEndDTP"));
    // A focused date edit normally steps its date on a wheel turn. The event below carries an
    // angle of 120, one notch, which would be enough to move the day.
    picker->setFocus();
    const QDate before = picker->date();
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(picker, &wheel);
    EXPECT_EQ(picker->date(), before);
    f.reject();
}

TEST_F(ReportFormTest, AnAmountTakesWholeNumbersOnly) {
    ReportNum = 6;
    TReportF f;
    ASSERT_TRUE(f.FormShow());
    auto* amount = static_cast<QSpinBox*>(f.Control("MinWipDollarsSE"));
    // Selecting the old value makes the typed digits replace it. The decimal point is refused with
    // a message but typing goes on, so 12.5 ends as 125.
    amount->selectAll();
    QTest::keyClicks(amount, "12.5");
    EXPECT_EQ(amount->value(), 125);
    EXPECT_EQ(ui->Texts(), Texts{"Please use whole numbers, no decimals."});
    // The look-ups and codes are typed in upper case.
    auto* client = static_cast<QLineEdit*>(f.Control("ClientBegEB"));
    QTest::keyClicks(client, "smith");
    EXPECT_EQ(client->text().toStdString(), "SMITH");
    // The screen's rules work on their own copy of the text, so that copy must follow the widget
    // and hold the upper-case form too.
    EXPECT_EQ(f.Screen.Item("ClientBegEB").text, "SMITH");
}

TEST_F(ReportFormTest, AReportRefusedClosesTheForm) {
    // With the security module on and every report right set to N, whichever report is asked for
    // is refused.
    ModuleFlags[ModSecurity] = 1;
    ReportRights.fill("N");
    ReportNum = 5;
    TReportF f;
    EXPECT_FALSE(f.FormShow());
    EXPECT_EQ(ui->Texts(), Texts{NoAccessMsg});
    // Shown modally, it closes itself.
    ReportNum = 7;
    TReportF g;
    // exec blocks until the dialog closes, so a refused form that stayed open would hang here. The
    // count of two is the refusal above plus this one.
    EXPECT_EQ(g.exec(), QDialog::Rejected);
    EXPECT_EQ(ui->Texts().size(), 2u);
}

// Every report's parameters as the screen shows them, on the screen this runs on: each
// caption and control whole, none over another, the form on the screen.
TEST_F(ReportFormTest, EveryReportsParametersAreShownWholeAndApart) {
    struct Case {
        unsigned report;
        bool unpost;
    };
    // Report 17 is listed twice, once for each mode, because unposting shows controls that posting
    // does not need to show.
    const Case cases[] = {{1, false},  {2, false},  {3, false},  {4, false},  {5, false},  {6, false},
                          {7, false},  {9, false},  {10, false}, {11, false}, {12, false}, {13, false},
                          {14, false}, {15, false}, {16, false}, {17, false}, {17, true},  {23, false}};
    for (const Case& c : cases) {
        // Without this reset, values left by the previous report's form would carry over into the
        // next case.
        ResetReportScreenGlobals();
        ReportNum = c.report;
        UnpostMode = c.unpost;
        TReportF f;
        ASSERT_TRUE(f.FormShow()) << c.report;
        f.show();
        // Pending show and layout events have to be handled before the positions and sizes are
        // measured.
        QCoreApplication::processEvents();
        EXPECT_EQ(testsupport::FormGeometryFaults(f), Texts{}) << "report " << c.report << (c.unpost ? " unposting" : "");
        f.reject();
    }
    UnpostMode = false;
}

}  // namespace
