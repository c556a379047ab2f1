// The report screen's rules without widgets: the controls each report shows and where,
// the defaults, the range checks, the check-box rules, the option items and their Host
// values, and the button bar.
#include "reports/ReportScreen.h"

#include "reports/NameLookups.h"

#include <gtest/gtest.h>

#include "core/BtrFiles.h"
#include "core/PrntDefLogic.h"
#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Application.h"
#include "platform/titan/Table.h"
#include "platform/win/Registry.h"
#include "resources/Resources.h"
#include "testsupport/DataFolder.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempMachine.h"

namespace {

using Texts = std::vector<std::string>;

// Fixture that works the screen through its items and handlers, with ScriptedUi answering the
// dialogs and collecting the messages. Much of the screen's state is in globals such as ReportNum,
// UnpostMode and ListModeFlag, so they are reset on both sides of a test. The members are
// destroyed in reverse order: the data folder goes before the machine whose path it was built on.
class ReportScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobals();
        ResetReportScreenGlobals();
        // The Host values live under this key. Without it a write fails, which the option items
        // test brings about on purpose by deleting it.
        ASSERT_TRUE(win::Registry().CreateKey(HostKey));
        DataPath = machine.DataFolder();
        // A fixed today keeps the date defaults predictable: report 12 starts at 1 March 2026, the
        // first of this month, and report 17 ends its transaction dates on this day.
        SysDate = rtl::EncodeDate(2026, 3, 17);
        titan::SetTableResourceProvider(resources::FindTableResource);
        data = std::make_unique<testsupport::DataFolder>(DataPath);
    }
    // The data files are closed while the table resources and globals they were opened with are
    // still in place; the provider and the globals go after them.
    void TearDown() override {
        FinalizeBtrFiles();
        titan::SetTableResourceProvider(nullptr);
        ResetGlobals();
        ResetReportScreenGlobals();
    }
    // A screen whose widgets are all 50 wide and 20 high, opened on a report.
    std::unique_ptr<TReportScreen> Open(unsigned report) {
        auto s = std::make_unique<TReportScreen>();
        // The widths must be in place before FormCreate and FormShow, because positions are worked
        // out from them: a label's left edge is 300 - 50 - 10 with these widths.
        for (auto& [name, item] : s->Items()) {
            s->Item(name).width = 50;
            (void)item;
        }
        s->Item("ButtonP").height = 30;
        s->FormCreate();
        // FormShow takes the report from this global, so it has to be set first. A failed FormShow
        // is recorded by the EXPECT, but the screen is still returned.
        ReportNum = report;
        EXPECT_TRUE(s->FormShow());
        return s;
    }
    testsupport::TempMachine machine;
    testsupport::ScriptedUi ui;
    std::unique_ptr<testsupport::DataFolder> data;
};

// Joins with commas so that a list can be compared, and printed on failure, as one string. An
// empty list gives an empty string, which is how the tables below write no message and no marks.
std::string Joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v) s += (s.empty() ? "" : ",") + x;
    return s;
}

// Rows are 32 apart and count from 0. A control's Top is the report's start top, plus 32 for each
// row above it, plus an offset for its kind, such as 35 for a check box. Report 1 ends at 15 + 12
// * 32 + 35 = 434.
TEST_F(ReportScreenTest, EachReportShowsItsRangeControlsInRowsFromItsStartTop) {
    struct Case {
        unsigned report;
        std::string controls;  // as the table numbers them
        int lastTop;           // Top of the last control
    };
    // The control numbers are in layout order, top row first, and not in ascending order: report
    // 12 begins with 32 and ends with 2.
    const Case cases[] = {
        // 13 rows from 15: the last a check box on row 12.
        {1, "1,2,3,4,5,7,8,12,14,15,16,17,20", 15 + 12 * 32 + 35},
        // Totals only moves 15 below its row.
        {2, "1,2,3,4,5,6,7,8,10,12,13,22,23", 15 + 12 * 32 + 35 + 15},
        {3, "1,2,3,4,5,7,8,15,16,17,18,19,30", 15 + 12 * 32 + 35},
        {6, "1,2,3,4,5,7,8,10,11,28", 30 + 9 * 32 + 35},
        // A radio group adds 3 to the rows below it.
        {8, "1,2,3,4,5,7,8,14,15,18,19,24", 10 + 11 * 32 + 23},
        {12, "32,6,7,2", 30 + 3 + 3 * 32 + 32},
        {13, "1,7,9,28", 30 + 3 * 32 + 35},
        // The bill types take a second row.
        {16, "2,3,4,5,6,7,8,29", 30 + 7 * 32 + 35},
        {17, "2,3,4,5,7,8,14,15,16,17", 30 + 9 * 32 + 30},
        {23, "2,3,4,5,7,8,14,15,16,17", 30 + 9 * 32 + 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        auto s = Open(c.report);
        std::vector<std::string> numbers;
        for (int n : LayoutControls(static_cast<int>(c.report), false)) numbers.push_back(std::to_string(n));
        EXPECT_EQ(Joined(numbers), c.controls);
        std::vector<std::string> expected;
        // VisibleParamControls answers in the order of the table, so the expected names are
        // collected by walking the numbers upwards from 1. For report 12 the layout order 32,6,7,2
        // becomes 2,6,7,32.
        for (int n = 1; n <= ParamControlCount; ++n)
            for (const auto& x : numbers)
                if (x == std::to_string(n)) expected.emplace_back(ParamControlTable[static_cast<std::size_t>(n)].name);
        EXPECT_EQ(Joined(s->VisibleParamControls()), Joined(expected));
        // The last control is the one in the bottom row, not the one with the highest number, so
        // it is taken from the layout and not from the sorted names.
        const int last = LayoutControls(static_cast<int>(c.report), false).back();
        EXPECT_EQ(s->Item(ParamControlTable[static_cast<std::size_t>(last)].name).top, c.lastTop);
        // Mode 9 with flag 0 is the screen set for a range. Waiting for the choice of Range or
        // List is mode 10 with flag -1.
        EXPECT_EQ(s->ButtonBarMode, 9);
        EXPECT_EQ(ListModeFlag, 0);
    }
}

TEST_F(ReportScreenTest, LabelsCompanionsAndTheSpecialPlaces) {
    auto s = Open(16);
    // Ra1: row 0 from 30; its label ends 10 before it, its name label beside it.
    EXPECT_EQ(s->Item("Ra1DBLC").top, 62);
    // Controls start at 300; the label's own width of 50 and the gap of 10 are taken off, giving
    // 240. A wider label would start further left and still end at 290.
    EXPECT_EQ(s->Item("Ra1L").left, 300 - 50 - 10);
    EXPECT_EQ(s->Item("Ra1L").top, 60);
    EXPECT_EQ(s->Item("Ra1L").height, 24);
    EXPECT_EQ(s->Item("Ra1NameL").left, 370);
    EXPECT_EQ(s->Item("MatterBegEB").left, 402);
    // The bill types: Indirect cost beside Direct Cost, Finance charges and Retainers on
    // the row below; the group code after the last row.
    EXPECT_EQ(s->Item("BillDCostCB").top, 30 + 7 * 32 + 35);
    // A box placed beside another starts 5 past its right edge, so the place depends on the width:
    // 425 here, and 355 = 300 + 50 + 5 for Retainers beside Finance charges.
    EXPECT_EQ(s->Item("BillICostCB").left, 370 + 50 + 5);
    EXPECT_EQ(s->Item("BillFCCB").top, 30 + 8 * 32 + 30);
    EXPECT_EQ(s->Item("BillFCCB").left, 300);
    EXPECT_EQ(s->Item("BillRetCB").left, 355);
    // The bill types fill rows 7 and 8, so the group code falls on row 9: 30 + 288 + 32 = 350.
    EXPECT_EQ(s->Item("GroupCodeEB").top, 30 + 9 * 32 + 32);
    EXPECT_EQ(s->Item("GroupCodeL").left, 225);

    // The new screen is opened completely before the assignment destroys the old one, so nothing
    // set on the earlier screen's items carries over.
    s = Open(14);
    // Fee Analysis lifts Separate/Merge by 30.
    EXPECT_EQ(s->Item("SepOrMergeRG").top, 15 + 11 * 32 + 23 - 30);
    s = Open(1);
    // The box is placed by its right edge at 313, so its left edge moves with its width.
    EXPECT_EQ(s->Item("RemindStmtCB").left, 313 - 50);
    EXPECT_EQ(s->Item("TransDateEndL").text, "    Payment date    Ending");
    s = Open(12);
    EXPECT_EQ(s->Item("Ra1L").text, "Employee (blank for all) ");
    EXPECT_TRUE(s->Item("CBIncludeDeletedEmps").visible);
    EXPECT_EQ(s->Item("CBIncludeDeletedEmps").top, s->Item("Ra1L").top + 40);
    s = Open(9);
    EXPECT_TRUE(s->Item("ARLColsGB").visible);
    EXPECT_EQ(s->Item("ARLColsGB").top, s->Item("SepOrMergeRG").top + 50);
    EXPECT_TRUE(s->Item("PanelCombine").visible);
    s = Open(15);
    EXPECT_TRUE(s->Item("HiddenAddCB").checked);
    EXPECT_EQ(s->Item("HiddenAddCB").top, s->Item("AdditAddCB").top + 30);
    // The hidden addresses box is checked from the start. The client address box in the next check
    // is indented 12 further than it.
    EXPECT_EQ(s->Item("HiddenAddCB").left, 224 - 25 + 7);
    EXPECT_EQ(s->Item("ClientAddCB").left, 224 - 25 + 7 + 12);
}

// Defaults depend on the report and on the posting mode. Reports 12 and 17 share the transaction
// start date control but fill it differently: the first of the current month against 1 January
// 1981.
TEST_F(ReportScreenTest, DefaultsAndSortOrders) {
    auto s = Open(13);
    EXPECT_EQ(SortItems(13).size(), 6u);
    // The drop-down's row count is separate from the number of sort orders: report 13 has 6 orders
    // and 8 rows.
    EXPECT_EQ(SortDropDownRows(13), 8);
    EXPECT_EQ(s->SortLetter(), 'A');
    s = Open(12);
    EXPECT_EQ(SortItems(12).size(), 12u);
    EXPECT_EQ(s->Item("TransDateStartDTP").date, rtl::EncodeDate(2026, 3, 1));
    EXPECT_EQ(s->Item("TimeIntervalRG").itemIndex, 0);
    s = Open(17);
    EXPECT_EQ(s->Item("TransDateStartDTP").date, rtl::EncodeDate(1981, 1, 1));
    EXPECT_EQ(s->Item("TransDateEndDTP").date, SysDate);
    EXPECT_EQ(s->Item("BillDateStDTP").date, rtl::EncodeDate(1981, 1, 1));
    // The end fields default to the top of their range, ZZZZZZZ and 99999999, so an untouched
    // range leaves the high end open.
    EXPECT_EQ(s->Item("ClientEndEB").text, "ZZZZZZZ");
    EXPECT_EQ(s->Item("InvNumEndSE").value, 99999999);
    EXPECT_TRUE(s->Item("DisabletranslockMI").visible);
    EXPECT_EQ(s->Caption, "   Post to History");
    EXPECT_FALSE(s->Yellow);

    // Must be set before Open, because the caption, the colour and the dates are chosen while the
    // screen opens.
    UnpostMode = true;
    s = Open(17);
    EXPECT_EQ(s->Caption, "   Unpost from History");
    EXPECT_TRUE(s->Yellow);
    EXPECT_TRUE(s->Item("PanelUnpostCheckboxes").visible);
    // Unposting starts from a single day of billing dates, today to today, where posting starts
    // from 1981.
    EXPECT_EQ(s->Item("BillDateStDTP").date, SysDate);
    EXPECT_EQ(s->Item("BillDateEndDTP").date, SysDate);
}

// RunSingle and CloseScreen are replaced, so what is tested is the screen's reaction to a run's
// result. A run that succeeds goes back to the choice of Range or List, one that fails leaves the
// screen ready to try again, and unposting and the reconciliation close it.
TEST_F(ReportScreenTest, ARunGoesToTheRunOfTheReportAndLeavesTheScreenIdleOrClosed) {
    struct Case {
        const char* what;
        unsigned report;
        bool unpost, unattended, ran;
        // A negative value means the button bar must stay in the mode it had before the run.
        int buttonBar;  // after the run; 0: the screen closed
        bool terminated;
    };
    // The reconciliation closes the screen even though its run returns false. An unattended post
    // that returns false ends the application, since nobody is there to try again.
    const Case cases[] = {
        {"a report that ran", 3, false, false, true, 10, false},
        {"a report that did not run", 3, false, false, false, -1, false},
        {"an unpost", 17, true, false, true, 0, false},
        {"the reconciliation", 23, false, false, false, 0, false},
        {"an unattended post that stops early", 17, false, true, false, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UnpostMode = c.unpost;
        CmdPostRun = c.unattended;
        auto s = Open(c.report);
        s->RangeOrListRGClick(0);
        // Taken after Range is chosen, so that the cases expecting no change compare with the mode
        // the run was started from.
        const int before = s->ButtonBarMode;
        int runs = 0;
        bool closed = false;
        s->RunSingle = [&] {
            ++runs;
            return c.ran;
        };
        s->CloseScreen = [&] { closed = true; };
        s->RunReportSBClick();
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(closed, c.buttonBar == 0);
        if (c.buttonBar > 0) {
            EXPECT_EQ(s->ButtonBarMode, c.buttonBar);
            EXPECT_EQ(ListModeFlag, -1);
        } else if (c.buttonBar < 0) {
            EXPECT_EQ(s->ButtonBarMode, before);
        }
        EXPECT_EQ(ui::Terminated(), c.terminated);
        // The terminate request and the two mode flags outlive the screen. Left set, they would
        // leak into the next case.
        ui::ClearTerminateForTest();
        UnpostMode = CmdPostRun = false;
    }
}

TEST_F(ReportScreenTest, RangeChecks) {
    struct Case {
        const char* what;
        unsigned report;
        // Applied to a screen that already holds its defaults, so a case changes just the fields
        // it is about.
        std::function<void(TReportScreen&)> set;
        bool passes;
        std::string message;
        std::string marked;
    };
    // The inner lambda copies days because it is called after the outer one has returned. With 365
    // the end is 1 January 2026, the last one a daily report takes; 366 gives 2 January and is
    // refused.
    const auto from = [](int days) {
        return [days](TReportScreen& s) {
            s.Item("TransDateStartDTP").date = rtl::EncodeDate(2025, 1, 1);
            s.Item("TransDateEndDTP").date = rtl::EncodeDate(2025, 1, 1) + days;
        };
    };
    // Arguments run in the order start client, start matter, end client, end matter. Copying the
    // pointers is enough, as they point to string literals.
    const auto clients = [](const char* a, const char* b, const char* c, const char* d) {
        return [=](TReportScreen& s) {
            s.Item("ClientBegEB").text = a;
            s.Item("MatterBegEB").text = b;
            s.Item("ClientEndEB").text = c;
            s.Item("MatterEndEB").text = d;
        };
    };
    const std::string before = "The End Date is before the Start Date.";
    // Matter suffixes compare right-aligned, so 9 comes before 10 although plain text would put it
    // after, and six Zs come before seven. The 365 day limit holds for the daily interval and not
    // for the monthly one. Clearing both Fees and Costs, or the three totals, fails with marks but
    // no message.
    const Case cases[] = {
        {"defaults", 3, [](TReportScreen&) {}, true, "", ""},
        {"365 days daily", 12, from(365), true, "", ""},
        {"366 days daily", 12, from(366), false, "Date range is greater than 365 days.",
         "TransDateEndDTP,TransDateStartDTP"},
        {"366 days monthly", 12, [&](TReportScreen& s) { from(366)(s); s.Item("TimeIntervalRG").itemIndex = 1; },
         true, "", ""},
        {"end before start", 2, from(-1), false, before, "TransDateEndDTP,TransDateStartDTP"},
        {"billing end before start", 17,
         [](TReportScreen& s) { s.Item("BillDateEndDTP").date = s.Item("BillDateStDTP").date - 1; }, false, before,
         "BillDateEndDTP,BillDateStDTP"},
        {"invoices", 1, [](TReportScreen& s) { s.Item("InvNumStSE").value = 5; s.Item("InvNumEndSE").value = 4; },
         false, "The Ending Invoice Number is smaller than the Starting Invoice Number.", "InvNumEndSE,InvNumStSE"},
        {"equal keys", 3, clients("SMITH", "1", "SMITH", "1"), true, "", ""},
        {"B to A", 3, clients("B", "", "A", ""), false,
         "The Ending Client/Matter code comes before the Starting Client/Matter code.",
         "ClientBegEB,ClientEndEB,MatterBegEB,MatterEndEB"},
        {"any suffix before ZZZZZZZ", 3, clients("SMITH", "ZZZZZZ", "SMITH", "ZZZZZZZ"), true, "", ""},
        {"a right-aligned suffix", 3, clients("SMITH", "9", "SMITH", "10"), true, "", ""},
        {"fees and costs", 2, [](TReportScreen& s) { s.Item("FeesCB").checked = s.Item("CostsCB").checked = false; },
         false, "", "CostsCB,FeesCB"},
        {"the totals", 3,
         [](TReportScreen& s) {
             for (const char* n : {"ClientTotCB", "MatterTotCB", "DetailTotCB"}) s.Item(n).checked = false;
         },
         false, "", "ClientTotCB,DetailTotCB,MatterTotCB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh screen for each case, so that marks and field values from the case before cannot
        // be mistaken for this one's.
        auto s = Open(c.report);
        c.set(*s);
        // Drops whatever opening the screen may have shown, leaving just the messages of the range
        // check.
        ui->ClearShown();
        EXPECT_EQ(s->EditRangeFields(), c.passes);
        EXPECT_EQ(Joined(ui->Texts()), c.message);
        std::vector<std::string> marked;
        // The expected marks are written in alphabetical order, which is the order they must come
        // out of Items() to match.
        for (const auto& [name, item] : s->Items())
            if (item.marked) marked.push_back(name);
        EXPECT_EQ(Joined(marked), c.marked);
    }
}

// A failed check marks the fields concerned and puts the focus on the first to correct. The marks
// of a client and matter range belong together: changing the start client also clears the one on
// the end matter.
TEST_F(ReportScreenTest, MarkingIsUndoneByAChangeOrTheDefaults) {
    auto s = Open(3);
    s->Item("ClientBegEB").text = "B";
    s->Item("ClientEndEB").text = "A";
    EXPECT_FALSE(s->EditRangeFields());
    EXPECT_EQ(s->Focus, "ClientBegEB");
    EXPECT_TRUE(s->Item("MatterEndEB").marked);
    s->ClientBegEBChange();
    EXPECT_FALSE(s->Item("MatterEndEB").marked);
    s->Item("InvNumStSE").value = 9;
    EXPECT_FALSE(s->EditRangeFields());
    // Restoring the defaults has to remove both the marks and the values behind them, which the
    // passing check at the end confirms.
    s->ShowDefaultValues();
    EXPECT_FALSE(s->Item("InvNumStSE").marked);
    EXPECT_TRUE(s->EditRangeFields());
}

// The handlers run after a box has changed, as with a real click, so each step sets the box first
// and then calls CheckBoxClick, which may put boxes back.
TEST_F(ReportScreenTest, CheckBoxPairsBillTypesAndTotals) {
    auto s = Open(2);
    s->Item("FeesCB").checked = false;
    s->CheckBoxClick("FeesCB");
    EXPECT_FALSE(s->Item("FeesCB").checked);
    // Fees is already off, so clearing Costs would leave the pair empty; the handler checks both
    // again.
    s->Item("CostsCB").checked = false;
    s->CheckBoxClick("CostsCB");
    EXPECT_TRUE(s->Item("FeesCB").checked && s->Item("CostsCB").checked);

    s = Open(16);
    // The bill types are cleared one by one. Clearing the last would leave none, and that brings
    // back Retainers as well as Fees, which was cleared first.
    for (const char* b : {"BillFeeCB", "BillDCostCB", "BillICostCB", "BillFCCB", "BillRetCB"}) {
        s->Item(b).checked = false;
        s->CheckBoxClick(b);
    }
    EXPECT_TRUE(s->Item("BillRetCB").checked && s->Item("BillFeeCB").checked);
    ui->PushAnswer(ui::mrYes);
    s->BGAutoAge1Click();
    EXPECT_TRUE(s->Item("BGAutoAge1").checked);
    // Automatic Aging takes the bill types out of use, so the rule that one must stay checked is
    // off as well: the click that follows leaves Fees unchecked.
    EXPECT_FALSE(s->Item("BillFeeCB").checked || s->Item("BillFeeCB").enabled);
    s->CheckBoxClick("BillFeeCB");
    EXPECT_FALSE(s->Item("BillFeeCB").checked);
    // Switching the feature off needs a Yes. After No the item is still checked.
    ui->PushAnswer(ui::mrNo);
    s->BGAutoAge1Click();
    EXPECT_TRUE(s->Item("BGAutoAge1").checked);
    EXPECT_EQ(ui->Texts().back(), "Warning!\r\rYou are de-activating the Automatic Aging feature.\r\r"
                                  "Are you sure this is what you want to do?");

    s = Open(3);
    // Detail excludes the client and matter totals, and checking a matter total in turn clears
    // Detail.
    s->Item("DetailTotCB").checked = true;
    s->CheckBoxClick("DetailTotCB");
    EXPECT_FALSE(s->Item("ClientTotCB").checked || s->Item("MatterTotCB").checked);
    s->Item("MatterTotCB").checked = true;
    s->CheckBoxClick("MatterTotCB");
    EXPECT_FALSE(s->Item("DetailTotCB").checked);
}

// The value is a sum with one bit for each column, from Fees at 64 down to the total at 1. So 80 =
// 64 + 16 checks the first and third boxes and 5 = 4 + 1 the fifth and last. Text that is no
// number, an empty value or one above 127 checks all seven, while 0 is valid and checks none.
TEST_F(ReportScreenTest, ARLedgerCardColumnsFromTheHostValue) {
    struct Case {
        const char* value;
        std::string checked;
    };
    const Case cases[] = {{"abc", "1111111"}, {"200", "1111111"}, {"", "1111111"}, {"0", "0000000"},
                          {"80", "1010000"},  {"5", "0000101"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_TRUE(WriteHostValue("ARLColumns", c.value));
        auto s = Open(9);
        // The boxes are read from the highest bit down, so the string is the value in binary.
        std::string got;
        for (const char* b : {"FeeColCB", "DCColCB", "ICColCB", "FCColCB", "STColCB", "RTColCB", "TotColCB"})
            got += s->Item(b).checked ? '1' : '0';
        EXPECT_EQ(got, c.checked);
    }
    // The last case left 5 in the Host value, so Sales Tax and the total start checked; clearing
    // the total leaves 4.
    auto s = Open(9);
    s->Item("TotColCB").checked = false;
    s->WriteARLColumnsToRegistry();
    EXPECT_EQ(ReadHostValue("ARLColumns"), "4");
    s->Item("CheckBoxCombine").checked = true;
    s->WriteCombineCreditsToRegistry();
    EXPECT_TRUE(Open(9)->Item("CheckBoxCombine").checked);
}

// Sorting by attorney is pointless once a single one is chosen, so the sort letter is replaced.
// This happens both on Run and on leaving the sort box.
TEST_F(ReportScreenTest, SortConflictsWithOneAttorney) {
    auto s = Open(3);
    s->Item("Ra1DBLC").text = "AB";
    s->SetSortLetter('D');
    // The changed sort stops this run: the message about the sort is the only one, and the run
    // step's own message appears first on the later press.
    s->RunReportSBClick();
    EXPECT_EQ(ui->Texts(), Texts{"Because you have chosen to include only one responsible attorney, the sort will be "
                                 "changed to Client last name."});
    EXPECT_EQ(s->SortLetter(), 'B');
    ui->ClearShown();
    s->Item("CcaDBLC").text = "CD";
    s->SetSortLetter('I');
    s->SortByDBCBExit();
    EXPECT_EQ(s->SortLetter(), 'A');
    // Run again with nothing to change: the checks pass and running is the next step.
    ui->ClearShown();
    s->RunReportSBClick();
    EXPECT_EQ(ui->Texts(), Texts{"Running a report is not available yet."});
}

TEST_F(ReportScreenTest, EmployeeNamesInTheLookUps) {
    data->Employees({{{"Employee Code", "AB"}, {"Employee First Name", "Ann"}, {"Employee Last Name", "Brown"}},
                    {{"Employee Code", "CD"}, {"Employee Last Name", "Doe"}}});
    auto s = Open(3);
    // The code is typed in lower case and still finds AB. An employee with no first name is shown
    // without a comma, as Doe is below.
    s->Item("Ra1DBLC").text = "ab";
    s->PrintRa1Name();
    EXPECT_EQ(s->Item("Ra1NameL").text, "Brown,Ann");
    s->Item("CcaDBLC").text = "CD";
    s->PrintCcaName();
    EXPECT_EQ(s->Item("CcaNameL").text, "Doe");
    s->Item("CcaDBLC").text = "ZZ";
    s->PrintCcaName();
    EXPECT_EQ(s->Item("CcaNameL").text, "Not in employee list");
    // A change to the code blanks the name, so that the old one does not stand beside a new code
    // until it is looked up.
    s->CcaDBLCChange();
    EXPECT_EQ(s->Item("CcaNameL").text, "");
    EXPECT_EQ(s->Employees().size(), 2u);
}

TEST_F(ReportScreenTest, RightsAndCaptions) {
    ModuleFlags[ModSecurity] = 1;
    ReportRights.fill("N");
    ReportNum = 3;
    // Built directly, because Open expects FormShow to succeed and here it must be refused.
    TReportScreen s;
    EXPECT_FALSE(s.FormShow());
    EXPECT_EQ(ui->Texts(), Texts{NoAccessMsg});
    // Rights are not indexed by the report's own number: report 3 is opened by entry 4.
    ReportRights[4] = "Y";
    EXPECT_TRUE(s.WhichReport(3));
    EXPECT_EQ(CurRptNum, 3);
    EXPECT_EQ(PrintRptName.str(), "A/R Aging");
    // The posting reports and the reconciliation need no report right.
    for (int n : {16, 17, 23}) EXPECT_TRUE(s.WhichReport(n));
    // CurRptNum is numbered differently from ReportNum. Report 3 keeps its number, but 23, the
    // last of the loop, becomes 40.
    EXPECT_EQ(CurRptNum, 40);
    EXPECT_EQ(GetRptNo(15), 37);
    EXPECT_EQ(GetRptNo(24), 42);
}

// Options are switched by their handlers and kept as Host values, so the tests check the item or
// global and the stored value together. Opening Statements on a machine without these values gives
// N for both.
TEST_F(ReportScreenTest, OptionItemsAndTheirHostValues) {
    auto s = Open(1);
    EXPECT_EQ(s->Caption, "   Statements");
    EXPECT_EQ(ReadHostValue("Legacy"), "N");
    EXPECT_EQ(ReadHostValue("PmtCutToBillDate"), "N");
    s->SpecialMode1Click();
    EXPECT_EQ(s->Caption, "   Statements  (Legacy mode)");
    EXPECT_EQ(ReadHostValue("Legacy"), "Y");
    EXPECT_TRUE(LegacyMode);
    s->SpecialMode1Click();
    // Switching the mode off writes the caption without the three leading spaces it has when the
    // screen opens.
    EXPECT_EQ(s->Caption, "Statements");
    EXPECT_EQ(ReadHostValue("Legacy"), "N");

    // Client Statement Totals: No leaves it.
    EXPECT_TRUE(s->Item("Statementtotals1").visible);
    ui->PushAnswer(ui::mrNo);
    s->Statementtotals1Click();
    EXPECT_FALSE(s->Item("Statementtotals1").checked);
    ui->PushAnswer(ui::mrYes);
    s->Statementtotals1Click();
    EXPECT_TRUE(s->Item("Statementtotals1").checked);

    // RA2 and RA3 are never both checked.
    s->UseRA2inplaceofRA11Click();
    // Choosing RA3 clears RA2, and clicking RA3 again clears it too, so having neither is allowed.
    s->UseRA3inplaceofRa11Click();
    EXPECT_FALSE(s->Item("UseRA2inplaceofRA11").checked);
    EXPECT_TRUE(s->Item("UseRA3inplaceofRa11").checked);
    s->UseRA3inplaceofRa11Click();
    EXPECT_FALSE(s->Item("UseRA3inplaceofRa11").checked || s->Item("UseRA2inplaceofRA11").checked);

    // Disable transaction locking asks only when switching on.
    ui->ClearShown();
    // One answer is queued for two clicks, since switching the locking back on asks nothing.
    ui->PushAnswer(ui::mrYes);
    s->DisabletranslockMIClick();
    EXPECT_TRUE(PostWithoutTransaction);
    s->DisabletranslockMIClick();
    EXPECT_FALSE(PostWithoutTransaction);
    EXPECT_EQ(ui->Texts(), Texts{"You have chosen to disable the transaction locking. Are you sure?"});

    s->pmtcuttobilldate1Click();
    EXPECT_TRUE(PmtCutoffToBillDate);
    EXPECT_EQ(ReadHostValue("PmtCutToBillDate"), "Y");
    s->Courier1Click(2);
    EXPECT_EQ(ReadHostValue("UseCourier"), "C");
    EXPECT_TRUE(s->Item("Consolata1").checked);

    // A Host value that cannot be written leaves the font and the cutoff as they were.
    win::Registry().DeleteKey(HostKey);
    // From here on a Host value cannot be written. Each of the two clicks shows one message, and
    // the items and the cutoff global keep agreeing with what was last stored.
    ui->ClearShown();
    s->Courier1Click(1);
    EXPECT_TRUE(s->Item("Consolata1").checked);
    EXPECT_FALSE(s->Item("Courier1").checked);
    s->pmtcuttobilldate1Click();
    EXPECT_TRUE(s->Item("pmtcuttobilldate1").checked);
    EXPECT_TRUE(PmtCutoffToBillDate);
    EXPECT_EQ(ui->Texts().size(), 2u);
}

// The filters return whether the key may go into the field. Backspace has to pass like a digit, or
// a typed number could not be corrected.
TEST_F(ReportScreenTest, KeyFilters) {
    auto s = Open(6);
    EXPECT_TRUE(s->MinWipDollarsSEKeyPress('7', "MinWipDollarsSE"));
    EXPECT_TRUE(s->MinWipDollarsSEKeyPress('\b', "MinWipDollarsSE"));
    EXPECT_FALSE(s->MinWipDollarsSEKeyPress('.', "MinWipAgeSE"));
    EXPECT_EQ(ui->Texts(), Texts{"Please use whole numbers, no decimals."});
    EXPECT_EQ(s->Focus, "MinWipAgeSE");
    // A letter already in the field is refused whatever its case, so a is rejected beside A while
    // b is taken.
    s->Item("BccEB").text = "A";
    EXPECT_FALSE(s->BccEBKeyPress('a'));
    EXPECT_TRUE(s->BccEBKeyPress('b'));
    EXPECT_FALSE(s->BccEBKeyPress('-'));
    EXPECT_EQ(s->Item("BccRG").itemIndex, 1);
}

TEST_F(ReportScreenTest, ButtonBarModes) {
    auto s = Open(12);
    EXPECT_FALSE(s->Item("ListFormatSB").enabled);
    // With three buttons the step is 60, the width of 50 and a gap of 10. In mode 6 the step is
    // 55, with a gap of 10 left before Exit: 285 + 50 + 10 = 345.
    EXPECT_EQ(s->Item("RunReportSB").left, 10);
    EXPECT_EQ(s->Item("ListFormatSB").left, 70);
    EXPECT_EQ(s->Item("ExitSB").left, 130);
    s->ArrangeSpeedButtons(6);
    // Hidden buttons are left out, so one string checks both which buttons show and where.
    // ListFormatSB is in the loop to prove that it is gone in this mode.
    std::vector<std::string> shown;
    for (const char* b : {"RunReportSB", "CopyListSB", "DIfferentListSB", "DeleteListSB", "ClearListSB",
                          "RangeFormatSB", "ExitSB", "ListFormatSB"})
        if (s->Item(b).visible) shown.push_back(b + std::string("@") + std::to_string(s->Item(b).left));
    EXPECT_EQ(Joined(shown), "RunReportSB@10,CopyListSB@65,DIfferentListSB@120,DeleteListSB@175,ClearListSB@230,"
                             "RangeFormatSB@285,ExitSB@345");
    EXPECT_TRUE(s->Item("Printlist1").enabled);
    s->ArrangeSpeedButtons(3);
    EXPECT_FALSE(s->Item("ButtonP").visible);
    s->ArrangeSpeedButtons(1);
    EXPECT_FALSE(s->Item("DeleteRptFromStackSB").enabled);
    EXPECT_TRUE(s->Item("MIDifferentStack").enabled);
}

TEST_F(ReportScreenTest, ListsAreNotAvailableYetAndUnpostTakesOnlyCaseAndInvoiceLists) {
    // This Host value makes report 3 open on a list. FormShow still succeeds, but the screen falls
    // back to the choice of Range or List, from which a range can be picked.
    ASSERT_TRUE(WriteHostValue("Rpt3", "1"));
    ReportNum = 3;
    TReportScreen s;
    s.FormCreate();
    EXPECT_TRUE(s.FormShow());
    EXPECT_EQ(ui->Texts(), Texts{"Choosing a report list is not available yet."});
    EXPECT_EQ(s.ButtonBarMode, 10);
    EXPECT_EQ(ListModeFlag, -1);
    s.RangeOrListRGClick(0);
    EXPECT_EQ(ListModeFlag, 0);

    EXPECT_TRUE(s.ListTypeAccepted('I'));
    ReportNum = 17;
    EXPECT_TRUE(s.ListTypeAccepted('S'));
    UnpostMode = true;
    // Refused types are written as dashes to keep their positions, so C--I means that S and A are
    // refused.
    std::string accepted;
    for (char t : std::string("CSAI")) accepted += s.ListTypeAccepted(t) ? t : '-';
    EXPECT_EQ(accepted, "C--I");
    UnpostMode = false;
    // The invoice type is held back by this flag too, apart from the unpost rule, which is
    // switched off first so that the refusal can come from the flag alone.
    InvoiceListAllowed = false;  // Aged WIP by Case, Trust Activity, the Billing Generator
    EXPECT_FALSE(s.ListTypeAccepted('I'));
}

// The handler's argument is the report number. Report 13 goes straight to its range controls,
// while 5 shows none of them until Range is chosen.
TEST_F(ReportScreenTest, TheReportsMenuSwitchesReport) {
    auto s = Open(1);
    s->MiStatementsClick(13);
    EXPECT_EQ(s->Caption, "   Aged WIP by Employee");
    EXPECT_EQ(Joined(s->VisibleParamControls()), "SortByDBCB,TransDateEndDTP,StatusEB,HeldCB");
    EXPECT_FALSE(s->Item("SpecialMode1").enabled);
    s->MiStatementsClick(5);
    EXPECT_TRUE(s->VisibleParamControls().empty());
    EXPECT_TRUE(s->Item("RangeOrListRG").visible);
    s->RangeOrListRGClick(0);
    EXPECT_EQ(s->VisibleParamControls().size(), 10u);
}

TEST_F(ReportScreenTest, NameLookUpsAndTheIndexPutBack) {
    using testsupport::Rj;
    data->Clients({{{"Client Code", "SMITH"}, {"Client First Name", "Bartholomew Montgomery-Jones"},
                    {"Client Last Name", "Smith"}},
                   {{"Client Code", "ACME"}, {"Client Last Name", "Acme Corp."}}});
    data->Cases({{{"Client Code", "SMITH"}, {"Case Suffix", Rj("1", 7)}, {"Alternate ID", "ALT-77"},
                  {"Description Line 1", "  Estate planning  "}},
                 {{"Client Code", "ACME"}, {"Case Suffix", Rj("22", 7)}, {"Description Line 1", "Lease"}}});
    // The look-ups read the data files without a screen, so the path has to be set here by hand.
    BtrDataPath = DataPath;
    EXPECT_EQ(GetClientName("SMITH", false), "Bartholomew Montgomery-Jones Smith");
    // The short form cuts the first name and keeps the last name whole: 18 characters of the first
    // name remain, 24 in all.
    EXPECT_EQ(GetClientName("SMITH", true), "Bartholomew Montgo Smith");
    EXPECT_EQ(GetClientName("ACME", false), "Acme Corp.");
    EXPECT_EQ(GetClientName("NOBODY", false), "Client Name not found");
    // The suffix is given as 1 but stored right-aligned in 7 places, so the look-up has to pad it.
    // The description comes back without its outer spaces.
    EXPECT_EQ(GetCaseDescription("SMITH", "1"), "Estate planning");
    EXPECT_EQ(GetCaseDescription("SMITH", "2"), "Case description not found");
    // A blank suffix reads the first argument as the suffix.
    EXPECT_EQ(GetCaseDescription("22", ""), "Lease");
    EXPECT_EQ(GetIndex(YCaseNum), 1);
    // Searching by alternate ID needs another index of the case file. Index 1 must be current
    // again afterwards, whether or not a case was found, because later reads rely on the position
    // of that index.
    EXPECT_EQ(GetCaseDescByAltId("ALT-77"), "Estate planning");
    EXPECT_EQ(GetCaseDescByAltId("ALT-78"), "Case description not found");
    EXPECT_EQ(GetIndex(YCaseNum), 1);

    // Closing the screen lets the client and case files go and forgets the destination.
    PrintDest = 255;
    auto s = Open(3);
    s->FormClose();
    EXPECT_FALSE(IsFileOpen(YClientNum));
    EXPECT_FALSE(IsFileOpen(YCaseNum));
    EXPECT_EQ(PrintDest, 0);
}

// Sizes scale by 120 / 96 = 1.25 and round to the nearest whole number: 481 gives 601.25 and
// becomes 601, 75 gives 93.75 and becomes 94. The resolution and sizes must be set before
// FormCreate, which does the scaling.
TEST_F(ReportScreenTest, FormSizeAtAnotherResolution) {
    TReportScreen s;
    s.Ppi = 120;
    s.FormWidth = 640;
    s.FormHeight = 481;
    s.Item("ChangeStacksSB").width = 75;
    s.FormCreate();
    EXPECT_EQ(s.FormWidth, 800);
    EXPECT_EQ(s.FormHeight, 601);
    EXPECT_EQ(s.Item("ChangeStacksSB").width, 94);
}

}  // namespace
