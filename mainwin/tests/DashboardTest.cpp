// The dashboard of the main window: its options and the Host values that keep them, the
// timekeeper, and the whole exchange with the dashboard program itself over a data folder
// whose name has a blank in it, to the texts of the four grids.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "dashboard/DashRun.h"
#include "dashboard/tests/DashFixture.h"
#include "mainwin/DashOptions.h"
#include "mainwin/tests/MenuKit.h"
#include "platform/bus/Window.h"
#include "platform/fs/Paths.h"

#include <fstream>

namespace mainwintest {
namespace {

using dashtest::BillRow;
using dashtest::CaseRow;
using dashtest::ClientRow;
using dashtest::FeeRow;

// The grid's cells as the user reads them, a row a line, the cells parted by "|".
std::vector<std::string> GridText(const QTableWidget& grid) {
    // Every column is read and nothing is trimmed, so the blanks the grids use for spacing are
    // part of what is compared. A cell without an item reads like an empty one.
    std::vector<std::string> rows;
    for (int r = 0; r < grid.rowCount(); ++r) {
        std::string line;
        for (int c = 0; c < grid.columnCount(); ++c) {
            const QTableWidgetItem* item = grid.item(r, c);
            line += (c ? "|" : "") + (item ? rtl::FromQString(item->text()) : std::string());
        }
        rows.push_back(line);
    }
    return rows;
}

// ---- What the options and the grids decide ----------------------------------------------------

TEST(DashOptionRules, StoredValuesGiveAPositionOnlyFromOneToFour) {
    // Position 0 means not shown. Just a single character from 1 to 4 counts: "12" is not cut to
    // 1, and " 1" is not trimmed.
    for (const auto& [stored, pos] : std::vector<std::pair<std::string, int>>{
             {"1", 1}, {"4", 4}, {"0", 0}, {"5", 0}, {"x", 0}, {"12", 0}, {"", 0}, {" 1", 0}})
        EXPECT_EQ(DashGridPosOf(stored), pos) << "\"" << stored << "\"";
}

// The four ticked options get their positions in the order 2, 10, 8, 6, not by number. An option
// that is not ticked keeps position 0. Index 0 of the array is not an option, as the numbering
// begins at 1.
TEST(DashOptionRules, PositionsFollowThePanelNotTheOptionNumbers) {
    std::array<bool, DashOptionCount + 1> ticked{};
    ticked[6] = ticked[2] = ticked[10] = ticked[8] = true;
    const TDashOptions o = AssignDashPositions(ticked);
    EXPECT_EQ(o[2].GridPos, 1);
    EXPECT_EQ(o[10].GridPos, 2);
    EXPECT_EQ(o[8].GridPos, 3);
    EXPECT_EQ(o[6].GridPos, 4);
    EXPECT_EQ(o[6].BaseName, "YTDBills");
    EXPECT_FALSE(o[1].Ticked);
    EXPECT_EQ(o[1].GridPos, 0);
}

// The arguments are the data folder, the first four characters of the timekeeper entry, the date,
// and then a result file and option number for each ticked report. Without a ticked report the
// list is empty, not a command with nothing to do.
TEST(DashOptionRules, TheCommandLineNamesTheTickedReportsInOptionOrder) {
    TDashOptions o{};
    o[6] = DashOptionAt(6, 2);
    o[2] = DashOptionAt(2, 1);
    EXPECT_EQ(DashboardArgs(o, "C:\\QV DATA", "JDS  John Smith", "450314", "AB"),
              (std::vector<std::string>{"C:\\QV DATA", "JDS ", "450314", "RABill.AB", "2", "YTDBills.AB", "6"}));
    EXPECT_TRUE(DashboardArgs(TDashOptions{}, "C:\\QV DATA", "JDS ", "450314", "AB").empty());
}

// The WSID becomes the file's extension, so one that holds a path separator or a colon, or
// consists of dots, gives no file name at all instead of a path that could lead elsewhere.
TEST(DashOptionRules, AResultFileStaysInTheDataFolder) {
    EXPECT_EQ(DashResultFile("C:\\QV DATA", "WAtty", "AB"), std::optional<std::string>("C:\\QV DATA\\WAtty.AB"));
    for (const char* wsid : {"..", ".", "A\\", "A/", "A:"})
        EXPECT_EQ(DashResultFile("C:\\QV DATA", "WAtty", wsid), std::nullopt) << wsid;
}

TEST(DashOptionRules, GridTextsOfEachKindOfReport) {
    struct Case {
        int report;
        std::vector<std::string> lines;
        std::string caption;
        std::vector<std::string> rows;
    };
    // Report 1's lines are pairs of month and year: "5.5" and "1234.5" fill the first row. The
    // month column has at least two digits before the point, so zero reads 00.00 there and 0.00
    // beside it. Report 4's twelve lines are the months, January to June on the left and July to
    // December on the right, with the total 100 + 1234.5 + 0.5 = 1,335.00.
    const std::vector<Case> cases = {
        {1,
         {"5.5", "1234.5", "0", "0.25", "12", "123456.789", "0.004", "1E-6"},
         "ABCDHrs/$ Curr Mo. and YTD",
         {"|Mar, 2025|YTD 2025", "Act Hrs|05.50|1,234.50", "Act $|00.00|0.25", "Bil Hrs|12.00|123,456.79",
          "Bil $|00.00|0.00"}},
        {4,
         {"100", "0", "0", "0", "0", "0", "1234.5", "0", "0", "0", "0", "0.5"},
         "ABCD(RA1) Fee Pmts by Mo.",
         {"Jan|100.00|  Jul|1,234.50", "Feb|0.00|  Aug|0.00", "Mar|0.00|  Sep|0.00", "Apr|0.00|  Oct|0.00",
          "May|0.00|  Nov|0.00", "Jun|0.00|  Dec|0.50", "||  Tot|1,335.00", "|||"}},
        {7,
         {"Acme Holdings   ", "2500", "Beta, Bo", "0.005", "Zero Ltd", "0", "", "0", "", "0", "", "0", "", "0", "",
          "0"},
         "YTD Top Payments by Client",
         {" Client|Fee Payments", " Acme Holdings|2,500.00", " Beta, Bo|", " Zero Ltd|", " |", " |", " |", " |", " |",
          " Total|2,500.01"}},
        {6,
         {"", "0", "", "0", "", "0", "", "0", "", "0", "", "0", "", "0", "", "0"},
         "YTD Top Billings by Client",
         {" Client|Fee Billings", "|", "No data|", "|", "|", "|", "|", "|", "|", "|"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        const std::optional<TDashGrid> g = DashGridOf(c.report, c.lines, "ABCD", "450314");
        // A missing grid has to stop the test here, since the lines below read through the
        // optional.
        ASSERT_TRUE(g);
        EXPECT_EQ(g->caption, c.caption);
        std::vector<std::string> rows;
        for (const auto& row : g->cells) {
            std::string line;
            for (std::size_t i = 0; i < row.size(); ++i) line += (i ? "|" : "") + row[i];
            rows.push_back(line);
        }
        // Reports 6 and 7 take eight pairs of name and amount, shown between a heading and a
        // total. Beta's 0.005 is shown blank but still counts: 2500 + 0.005 rounds to 2,500.01.
        // When all the amounts are zero, "No data" stands in the third row and the total row is
        // left empty.
        EXPECT_EQ(rows, c.rows);
    }
    EXPECT_EQ(DashGridOf(4, std::vector<std::string>(12, "0"), "JDS ", "450314")->hint,
              "Includes retainer transfers if any");
    // Four lines for report 8 give no grid, which the caller can test for; a line that is no
    // number, such as "12,5", raises a conversion error instead of being taken as zero.
    EXPECT_FALSE(DashGridOf(8, {"1", "2", "3", "4"}, "JDS ", "450314"));
    EXPECT_THROW(DashGridOf(2, {"12,5"}, "JDS ", "450314"), rtl::EConvertError);
}

// ---- The main window and the dashboard program --------------------------------------------------

const std::string kBlankData = "C:\\QV DATA";

// Each test calls SetUpStation itself, so it can first store the Host values the start is to read.
// The fixture keeps the data folder object, through which a test can change the files while the
// window is up.
class Dashboard : public MainwinTest {
protected:
    // A workstation whose data folder has a blank in its name, with the dashboard program
    // of this build in its program folder, started to its main menu on 14 March 2025.
    void SetUpStation(const std::function<void(testsupport::DataFolder&)>& fill = {}) {
        // The registry, the ini file and the workstation's folder record are all given the same
        // data folder, the one with a blank in its name.
        ws_.Registry(kBlankData);
        ws_.Ini("AB", "AB");
        ws_.QvDir("AB", kBlankData);
        ws_.Config("AB");
        data_ = std::make_unique<testsupport::DataFolder>(kBlankData);
        data_->CopyTemplate("Print.clo", "PrintAB.lc");
        guardane::SecUser user;
        user.initials = "AB";
        user.name = "User AB";
        // All rights are granted, so no menu item is refused for lack of permission.
        user.rights = seccodec::AllRights();
        guardane::SecFile(kBlankData, ws_.ProgramWin()).Add(user, kPassword);
        data_->Employees({{{"Employee Code", "JDS"}, {"Employee First Name", "John"}, {"Employee Last Name", "Smith"}},
                          {{"Employee Code", "ABCD"}, {"Employee First Name", "Ann"}, {"Employee Last Name", "Cole"}}});
        // The test's own records go in before Start, so they are there from the program's first
        // read of the folder.
        if (fill) fill(*data_);
        // The window starts the dashboard program from its program folder, so the built one is
        // linked there under its own name.
        stdfs::create_symlink(Workstation::Built("Tallyboard"), ws_.ProgramHost() / "Tallyboard");
        ui_->PushModal(LogIn("AB"));
        Start();
        ASSERT_NE(QvlMainF, nullptr);
        AnswerWorkingDate(QDate(2025, 3, 14));
        RunDeferredStartUp();
        // Drops the texts of the start-up, so that Texts() afterwards holds just what the test
        // itself brought up.
        ui_->ClearShown();
    }
    TQvlMainF& F() { return *QvlMainF; }

    // The Timekeeper list as it is when the user opens it.
    QAction* Timekeeper(const std::string& caption) {
        // Opening the menu makes the list anew from the employee file, and Escape closes it so
        // that it doesn't take the test's next clicks. Ask for the action again after another
        // opening instead of keeping the pointer. Null means that no entry has this caption.
        F().Timekeeper1->popup(QPoint(0, 0));
        QCoreApplication::processEvents();
        QTest::keyClick(F().Timekeeper1, Qt::Key_Escape);
        QCoreApplication::processEvents();
        for (QAction* a : F().Timekeeper1->actions())
            if (rtl::FromQString(a->text()) == caption) return a;
        return nullptr;
    }
    // A click where the user aims: a check box takes it on its box or its caption only.
    void Click(QWidget* w) {
        ASSERT_NE(w, nullptr);
        // Aims 8 pixels from the left edge at half the height; a widget narrower than 16 pixels is
        // hit in its middle, so one 12 wide at 6.
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(std::min(8, w->width() / 2), w->height() / 2));
    }
    // Visibility is taken relative to the main window, so the answer doesn't depend on that window
    // being shown itself. A grid without rows counts as not ready, since its result has not
    // arrived.
    bool AllGridsShown() {
        for (int p = 1; p <= DashGridCount; ++p)
            if (!F().DashGrids[p]->isVisibleTo(&F()) || F().DashGrids[p]->rowCount() == 0) return false;
        return true;
    }
    std::string Caption(int p) { return rtl::FromQString(F().DashLabels[p]->text()); }

    std::unique_ptr<testsupport::DataFolder> data_;
};

// Fees, bills and payments of one timekeeper's cases for the first months of 2025.
void Figures(testsupport::DataFolder& data) {
    // JDS has fees in January and March; ABCD's row is there to be left out of JDS's figures.
    // BETA's second bill is dated 20 March, after the working date, which tells the reports apart
    // that stop at that date from those that take whole months. No payment is entered.
    data.Clients({ClientRow("ACME", "", "Acme Holdings"), ClientRow("BETA", "Bo", "Beta")});
    data.Cases({CaseRow("ACME", "1", "JDS", "ABCD"), CaseRow("BETA", "1", "JDS", "JDS")});
    data.Fees({FeeRow("JDS", "F", "450302", " ", "5.50", "1234.50", "0.25", "50.00"),
               FeeRow("JDS", "F", "450115", " ", "2.00", "400.00", "1.00", "200.00"),
               FeeRow("ABCD", "F", "450303", " ", "9.00", "900.00", "9.00", "900.00")});
    data.Bills({BillRow("ACME", "1", "B", "450105", "1000.00"), BillRow("ACME", "1", "B", "450220", "234.50"),
                BillRow("BETA", "1", "B", "450310", "99.99"), BillRow("BETA", "1", "B", "450320", "500.00")});
}

TEST_F(Dashboard, TheProgramsResultsFillTheGridsOfTheTickedReports) {
    SetUpStation(Figures);
    QAction* john = Timekeeper("John Smith");
    ASSERT_NE(john, nullptr);
    // Choosing the timekeeper stores the whole entry, code and name, which the later run takes its
    // code from.
    john->trigger();
    EXPECT_EQ(ws_.HostValue("DashTK"), std::optional<std::string>("JDS  John Smith"));

    F().DashboardShow1->trigger();
    ASSERT_TRUE(F().PanelDashboardOptions->isVisible());
    // Ticked in another order than the panel's.
    for (int n : {7, 6, 2, 1}) Click(F().DashCheckBoxes[n]);
    Click(F().SaveDashboardOptionsButton);

    EXPECT_FALSE(F().PanelDashboardOptions->isVisible());
    ASSERT_TRUE(F().DashboardCB->isChecked());
    ASSERT_TRUE(F().PanelDash->isVisible());
    // The program was only started: every figure comes back through the event loop.
    for (int p = 1; p <= DashGridCount; ++p) EXPECT_FALSE(F().DashGrids[p]->isVisible()) << p;
    // Runs the event loop until all four results are in, or gives up at the limit. The program
    // works on its own, so its results may come at different moments.
    ASSERT_TRUE(ui::WaitFor([this] { return AllGridsShown(); }, 20));

    EXPECT_EQ(Caption(1), "JDS Hrs/$ Curr Mo. and YTD");
    // March alone is 5.50 hours and 1,234.50. The year adds January's 2.00 and 400.00, giving 7.50
    // and 1,634.50; the billed side adds up alike, 0.25 + 1.00 and 50.00 + 200.00.
    EXPECT_EQ(GridText(*F().DashGrids[1]),
              (std::vector<std::string>{"|Mar, 2025|YTD 2025", "Act Hrs|05.50|7.50", "Act $|1,234.50|1,634.50",
                                        "Bil Hrs|00.25|1.25", "Bil $|50.00|250.00"}));
    EXPECT_EQ(Caption(2), "JDS (RA1) Fee Billings by Mo.");
    // March holds both of BETA's bills, 99.99 + 500.00 = 599.99, although the second is dated
    // after the working date.
    EXPECT_EQ(GridText(*F().DashGrids[2]),
              (std::vector<std::string>{"Jan|1,000.00|  Jul|0.00", "Feb|234.50|  Aug|0.00",
                                        "Mar|599.99|  Sep|0.00", "Apr|0.00|  Oct|0.00", "May|0.00|  Nov|0.00",
                                        "Jun|0.00|  Dec|0.00", "||  Tot|1,834.49", "|||"}));
    EXPECT_EQ(Caption(3), "YTD Top Billings by Client");
    // Here the bill of 20 March is left out: BETA has 99.99, and the total is 1,234.50 + 99.99 =
    // 1,334.49, against 1,834.49 in the monthly report.
    EXPECT_EQ(GridText(*F().DashGrids[3]),
              (std::vector<std::string>{" Client|Fee Billings", " Acme Holdings|1,234.50", " Beta, Bo|99.99", "|",
                                        "|", "|", "|", "|", "|", " Total|1,334.49"}));
    EXPECT_EQ(Caption(4), "YTD Top Payments by Client");
    EXPECT_EQ(F().DashLabels[4]->toolTip(), "Includes retainer transfers if any");
    EXPECT_EQ(GridText(*F().DashGrids[4]),
              (std::vector<std::string>{" Client|Fee Payments", "|", "No data|", "|", "|", "|", "|", "|", "|", "|"}));

    // Shown, each grid lies inside its panel, below its caption.
    F().show();
    // The layout settles through events, so the positions are measured after these have been
    // handled.
    QCoreApplication::processEvents();
    for (int p = 1; p <= DashGridCount; ++p) {
        const QRect grid = F().DashGrids[p]->geometry();
        EXPECT_EQ(grid.width(), F().DashSubPanels[p]->width() - 8) << p;
        EXPECT_TRUE(F().DashSubPanels[p]->rect().contains(grid)) << p;
        EXPECT_GT(grid.top(), F().DashLabels[p]->geometry().bottom()) << p;
    }

    // Another timekeeper is another run: the dashboard goes off and the panel with it.
    Timekeeper("Ann Cole")->trigger();
    EXPECT_FALSE(F().DashboardCB->isChecked());
    EXPECT_FALSE(F().PanelDash->isVisible());
    EXPECT_TRUE(F().Label1->isVisible());

    // The positions are kept for the next start.
    for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
             {"*WAttyCurrMoYTD", "1"}, {"*RABillsMoCalYr", "2"}, {"*YTDBillsByClient", "3"},
             {"*YTDPmtsByClient", "4"}, {"*CCABillMoCalYr", "0"}, {"*PmtsAllCCA", "0"}})
        EXPECT_EQ(ws_.HostValue(name), std::optional<std::string>(value)) << name;
    EXPECT_TRUE(Texts().empty()) << ::testing::PrintToString(Texts());
}

// A completion as a program of the workstation sends it: the report's message with its
// atom, from the window given.
void Announce(bus::HWND from, const char* message, const char* completion) {
    // The message carries the completion text as an atom, which must exist until the receivers
    // have read it. SendMessage returns after delivery, so the atom is deleted after it, and the
    // checks can follow a call directly.
    const bus::ATOM atom = bus::GlobalAddAtom(completion);
    bus::SendMessage(bus::HWND_BROADCAST, bus::RegisterWindowMessage(message), from, atom);
    bus::GlobalDeleteAtom(atom);
}

// Both result files are in place from the start, so a grid that stays empty shows that the sender
// was refused, not that there was nothing to read.
TEST_F(Dashboard, OnlyTheDashboardProgramsOwnWindowIsBelieved) {
    ws_.Host("*WAttyCurrMoYTD", "1");
    ws_.Host("*RABillsMoCalYr", "2");
    ws_.Host("DashTK", "JDS  John Smith");
    SetUpStation([](testsupport::DataFolder& data) {
        std::ofstream(fs::ResolvePath(data.PathOf("WAtty.AB")), std::ios::binary)
            << "5.5\r\n1234.5\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n";
        std::ofstream(fs::ResolvePath(data.PathOf("RABill.AB")), std::ios::binary)
            << "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n";
    });
    // The checks below rest on report 1 having the first position.
    ASSERT_EQ(F().DashOptions[1].GridPos, 1);
    QTableWidget& grid = *F().DashGrids[1];

    bus::Window other("TOtherForm", "Other program");
    Announce(other.Handle(), "QV_Message_WAtty", "WATTY report has completed");
    Announce(0, "QV_Message_WAtty", "WATTY report has completed");
    // A window that only takes the dashboard's class, or only its caption, is not it.
    bus::Window sameClass(dashboard::TallyboardClass, "Something else");
    Announce(sameClass.Handle(), "QV_Message_WAtty", "WATTY report has completed");
    // The dashboard is off: a result fills its grid in the hidden panel.
    EXPECT_TRUE(grid.isHidden());
    // None of the three messages so far, from a foreign window, from no window and from one with
    // the right class alone, may have filled the grid.
    EXPECT_EQ(grid.rowCount(), 0);

    bus::Window tallyboard(dashboard::TallyboardClass, dashboard::TallyboardCaption);
    // Class and caption now both match. The file holds 1 to 12, so the total in the seventh row is
    // 78.00.
    Announce(tallyboard.Handle(), "QV_Message_RABill", "RABill report has completed");
    EXPECT_FALSE(F().DashGrids[2]->isHidden());
    EXPECT_EQ(GridText(*F().DashGrids[2])[6], "||  Tot|78.00");
    // The report of the first position starts the panel afresh.
    Announce(tallyboard.Handle(), "QV_Message_WAtty", "WATTY report has completed");
    EXPECT_FALSE(grid.isHidden());
    EXPECT_TRUE(F().DashGrids[2]->isHidden());
    ASSERT_EQ(grid.rowCount(), 5);
    EXPECT_EQ(GridText(grid)[1], "Act Hrs|05.50|1,234.50");
    // A report that is not ticked on this window is somebody else's.
    Announce(tallyboard.Handle(), "QV_Message_CCABill", "CCABill report has completed");
    for (int p : {2, 3, 4}) EXPECT_TRUE(F().DashGrids[p]->isHidden()) << p;
    EXPECT_TRUE(Texts().empty()) << ::testing::PrintToString(Texts());
}

// The stored 2 is the one value in range, so box 2 is ticked and keeps position 2 even though
// position 1 is free. The values 5, x and 12 count as not ticked.
TEST_F(Dashboard, StoredOptionsOutsideOneToFourLeaveTheirBoxesUnticked) {
    ws_.Host("*RABillsMoCalYr", "2");
    ws_.Host("*WAttyCurrMoYTD", "5");
    ws_.Host("*CCABillMoCalYr", "x");
    ws_.Host("*YTDPmtsByClient", "12");
    SetUpStation();
    for (int n = 1; n <= DashOptionCount; ++n) {
        EXPECT_EQ(F().DashCheckBoxes[n]->isChecked(), n == 2) << n;
        EXPECT_EQ(F().DashOptions[n].GridPos, n == 2 ? 2 : 0) << n;
    }
    EXPECT_FALSE(F().DashboardCB->isChecked());
    // The boxes the firm cannot use yet show, but cannot be ticked.
    for (int n : {8, 9, 10, 11}) EXPECT_FALSE(F().DashCheckBoxes[n]->isEnabled()) << n;
}

TEST_F(Dashboard, TheOptionPanelRefusesAFifthReportAndAsksForATimekeeper) {
    SetUpStation();
    F().DashboardShow1->trigger();
    for (int n : {1, 2, 3, 4, 5}) Click(F().DashCheckBoxes[n]);
    Click(F().SaveDashboardOptionsButton);
    // The refusal leaves the panel open and stores nothing, so the Host value is still absent, not
    // "0".
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "You have selected more than the maximum of 4 options. Please correct this."}));
    EXPECT_TRUE(F().PanelDashboardOptions->isVisible());
    EXPECT_EQ(ws_.HostValue("*WAttyCurrMoYTD"), std::nullopt);
    // Nothing changed since: Done only closes the panel.
    Click(F().SaveDashboardOptionsButton);
    EXPECT_FALSE(F().PanelDashboardOptions->isVisible());
    EXPECT_EQ(ws_.HostValue("*WAttyCurrMoYTD"), std::nullopt);

    ui_->ClearShown();
    F().DashboardShow1->trigger();
    // The five ticks have outlived the closing of the panel, so these clicks take 1 to 4 off
    // again. Option 5 remains alone and gets position 1, while option 1 is stored as 0.
    for (int n : {1, 2, 3, 4}) Click(F().DashCheckBoxes[n]);
    Click(F().SaveDashboardOptionsButton);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Please select a timekeeper for your dashboard report(s)."}));
    // The options are stored even though no timekeeper is chosen; what the missing timekeeper
    // prevents is the run, so the dashboard box stays off.
    EXPECT_EQ(ws_.HostValue("*CCAPmtsMoCalYr"), std::optional<std::string>("1"));
    EXPECT_EQ(ws_.HostValue("*WAttyCurrMoYTD"), std::optional<std::string>("0"));
    EXPECT_FALSE(F().DashboardCB->isChecked());

    // The dashboard box says what is missing too.
    ui_->ClearShown();
    Click(F().DashboardCB);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Please select a timekeeper for your dashboard report(s)."}));
    EXPECT_FALSE(F().DashboardCB->isChecked());
}

// A timekeeper is stored here, so the check for one passes and the missing reports are what is
// complained of. The box goes back to unticked and the panel stays hidden.
TEST_F(Dashboard, TheDashboardBoxWithoutReportsSaysSo) {
    ws_.Host("DashTK", "JDS  John Smith");
    SetUpStation();
    Click(F().DashboardCB);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"No reports have been selected."}));
    EXPECT_FALSE(F().DashboardCB->isChecked());
    EXPECT_FALSE(F().PanelDash->isVisible());
}

TEST_F(Dashboard, TheTimekeeperListHasEveryEmployeeAsTheFileHoldsThemNow) {
    SetUpStation();
    ASSERT_NE(Timekeeper("Ann Cole"), nullptr);
    // The caption shows the name alone; the entry with its code is kept as the action's data. The
    // code is padded to four and followed by one blank, hence two blanks after "JDS".
    EXPECT_EQ(Timekeeper("Ann Cole")->data().toString(), "ABCD Ann Cole");
    EXPECT_EQ(Timekeeper("John Smith")->data().toString(), "JDS  John Smith");
    EXPECT_EQ(Timekeeper("Zoe Q"), nullptr);
    // The employee is added while the window is up, without a restart, and the next opening of the
    // list has to show her.
    data_->Employees({{{"Employee Code", "Z"}, {"Employee First Name", "Zoe"}, {"Employee Last Name", "Q"}}});
    QAction* zoe = Timekeeper("Zoe Q");
    ASSERT_NE(zoe, nullptr);
    zoe->trigger();
    EXPECT_EQ(ws_.HostValue("DashTK"), std::optional<std::string>("Z    Zoe Q"));
    // The choice stays ticked when the list is made again.
    ASSERT_NE(Timekeeper("Zoe Q"), nullptr);
    EXPECT_TRUE(Timekeeper("Zoe Q")->isChecked());
}

TEST_F(Dashboard, AProgramThatCannotStartIsSaidWithItsCommandLine) {
    ws_.Host("*YTDBillsByClient", "1");
    ws_.Host("DashTK", "ABCD Ann Cole");
    SetUpStation();
    // The program is taken away after the start has finished, so just the launch from the
    // dashboard box fails.
    stdfs::remove(ws_.ProgramHost() / "Tallyboard");
    Click(F().DashboardCB);
    const std::vector<std::string> texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    // Finding the text at position 0 means that the message begins with it. The command line that
    // follows is checked separately below.
    EXPECT_EQ(texts[0].rfind("Unable to process dashboard reports.\r\rThe command to launch the required program "
                             "was: \r\r",
                             0),
              0u)
        << texts[0];
    // The data folder is in quotes because of its blank; without them it would be split into two
    // arguments. Option 6 is the one ticked, so a single file and number follow the date.
    EXPECT_NE(texts[0].find("\"C:\\QV DATA\" ABCD 450314 YTDBills.AB 6"), std::string::npos) << texts[0];
    // The panel stays, its grids hidden, as the Part of a run that never answers.
    EXPECT_TRUE(F().PanelDash->isVisible());
}

}  // namespace
}  // namespace mainwintest
