// The employee screen offscreen: opened on a fixture with the current employee's rates
// below, adds and changes through the grids reaching the files, the rights that stop an
// action, the Reports items' hand-off and the close that waits for a saved row.
#include "tables/forms/EmpTabu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "core/QvGlobals.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/titan/Clock.h"
#include "tables/tests/EmpKit.h"
#include "tables/tests/TablesKit.h"
#include "testsupport/QtApp.h"

namespace {

using namespace tablestest;
using Btn = TEmpTableF::NavigateBtn;
using Texts = std::vector<std::string>;

// The screen works on process-wide globals, so the fixture puts each one it touches into a known
// state before a test and again after it. Two employees with rates under different codes are
// stored, which makes it visible when a rate row shows up under the wrong employee.
class EmpFormTest : public TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        testsupport::QtApp();
        DataPath = dataPath;
        SysDate = rtl::EncodeDate(2026, 3, 5);
        titan::SetClock(std::make_shared<titan::TManualClock>());
        // With this flag at 0 the tests can add and print without granting a right; the tests
        // about rights set it to 1 themselves.
        ModuleFlags[ModSecurity] = 0;
        FormInitOk = false;
        KrvInterruptSwitch.clear();
        // AB's rates are stored R2 first, so a grid that shows R1 before R2 proves key order and
        // not the order of insertion.
        data->Employees({emptest::Emp("AB", "Abbot", "Ann"), emptest::Emp("CD", "Cole", "Carl")});
        data->Rates({emptest::Rate("AB", "R2", "50.00"), emptest::Rate("AB", "R1", "125.50"),
                     emptest::Rate("CD", "R9", "80.00")});
    }
    // The globals outlive the form and the test, so a right or an installed clock left here would
    // reach whichever test runs next.
    void TearDown() override {
        ModuleFlags[ModSecurity] = 0;
        FileRights.fill("");
        ReportRights.fill("");
        FormInitOk = false;
        KrvInterruptSwitch.clear();
        titan::SetClock(nullptr);
        TablesTest::TearDown();
    }
    // Reads what the grid displays, while Rates() reads what the file holds; a test that needs
    // both must ask both.
    static Texts RateRows(const TEmpTableF& f) {
        Texts rows;
        for (int r = 0; r < f.RateDBG->rowCount(); ++r) rows.push_back(f.RateCell(r, 0) + "|" + f.RateCell(r, 1));
        return rows;
    }
    // The stored employees in code order, as "number|code|last|first".
    Texts Employees() const {
        Texts rows;
        // Each record begins with its four-byte number, so the code lies at 4, the first name at
        // 11 for 15 bytes and the last name at 26 for 20. Key 1 gives code order, which lets the
        // tests index the result.
        for (const std::string& r : data->Records("Yempl.lf", 1))
            rows.push_back(std::to_string(AutoNumber(r)) + "|" + rtl::Trim(r.substr(4, 4)) + "|" +
                           rtl::Trim(r.substr(26, 20)) + "|" + rtl::Trim(r.substr(11, 15)));
        return rows;
    }
    Texts Rates() const { return emptest::StoredRates(*data); }
};

TEST_F(EmpFormTest, OpensOnTheFirstEmployeeWithOnlyItsRatesBelow) {
    TEmpTableF f;
    // SetUp cleared this flag, so only the constructor can have set it.
    ASSERT_TRUE(FormInitOk);
    EXPECT_EQ(f.windowTitle().toStdString(), "Employee Table ");
    f.FormActivate();
    ASSERT_TRUE(f.Activated());
    ASSERT_EQ(f.EmpDBG->rowCount(), 2);
    EXPECT_EQ(f.EmpCell(0, TEmpTableF::ColCode) + "|" + f.EmpCell(0, TEmpTableF::ColLast) + "|" +
                  f.EmpCell(0, TEmpTableF::ColFirst),
              "AB|Abbot|Ann");
    EXPECT_EQ(f.RateL->text().toStdString(), "Rate codes and Rates for (AB) Ann Abbot");
    EXPECT_EQ(f.CopyRateB->text().toStdString(), "Copy rates to AB");
    EXPECT_EQ(RateRows(f), (Texts{"R1|125.50", "R2|50.00"}));

    // Moving the employee row has to renew the label and the rate grid together, without a reload
    // by the caller.
    ASSERT_TRUE(f.GoToEmpRow(1));
    EXPECT_EQ(f.RateL->text().toStdString(), "Rate codes and Rates for (CD) Carl Cole");
    EXPECT_EQ(RateRows(f), (Texts{"R9|80.00"}));
    EXPECT_TRUE(ui->Texts().empty());
}

TEST_F(EmpFormTest, AnAddAndAChangeThroughTheGridsReachTheFiles) {
    TEmpTableF f;
    f.FormActivate();
    // Taken before any edit and including the record numbers, so that a later comparison can tell
    // an update in place from a delete and a new insert.
    const Texts before = Employees();

    f.EmpNavigatorButton(Btn::Insert)->click();
    // A rate needs a stored employee to belong to, so its grid stays hidden until the new row has
    // been posted.
    EXPECT_TRUE(f.RateDBG->isHidden());
    // Typed in lower case on purpose: the stored code is expected as "EF", and "r5" below as "R5".
    f.TypeInEmpCell(TEmpTableF::ColCode, "ef");
    f.TypeInEmpCell(TEmpTableF::ColLast, "Fenn");
    f.TypeInEmpCell(TEmpTableF::ColFirst, "Ed");
    f.EmpNavigatorButton(Btn::Post)->click();
    ASSERT_EQ(Employees().size(), 3u);
    // Cuts off everything up to the first bar, because the number given to the new record is not
    // part of what is tested.
    EXPECT_EQ(Employees()[2].substr(Employees()[2].find('|') + 1), "EF|Fenn|Ed");
    EXPECT_FALSE(f.RateDBG->isHidden());
    EXPECT_EQ(f.RateL->text().toStdString(), "Rate codes and Rates for (EF) Ed Fenn");

    // The new employee's first rate row is waiting in the rate grid.
    EXPECT_EQ(f.Emp.EmpRateTB.State(), titan::TDataSetState::dsInsert);
    f.TypeInRateCell(TEmpTableF::ColRateCode, "r5");
    f.TypeInRateCell(TEmpTableF::ColRate, "12.5");
    f.RateNavigatorButton(Btn::Post)->click();
    EXPECT_EQ(RateRows(f), (Texts{"R5|12.50"}));

    // A change is saved by moving off the row, in place.
    ASSERT_TRUE(f.GoToEmpRow(0));
    f.TypeInEmpCell(TEmpTableF::ColLast, "Abbey");
    ASSERT_TRUE(f.GoToEmpRow(1));
    const Texts after = Employees();
    ASSERT_EQ(after.size(), 3u);
    // The old number is joined to the new name: "n|AB|Abbot|Ann" must become "n|AB|Abbey|Ann" with
    // the same n.
    EXPECT_EQ(after[0], before[0].substr(0, before[0].find('|')) + "|AB|Abbey|Ann");
    EXPECT_EQ(after[1], before[1]);
    // The new rate carries EF although only its code and amount were typed, and the rates of AB
    // and CD are as they were.
    EXPECT_EQ(Rates(), (Texts{"AB|R1|125.50", "AB|R2|50.00", "CD|R9|80.00", "EF|R5|12.50"}));
    EXPECT_TRUE(ui->Texts().empty());
}

TEST_F(EmpFormTest, ANewEmployeePostedByMovingOffItIsComeBackTo) {
    TEmpTableF f;
    f.FormActivate();
    f.EmpNavigatorButton(Btn::Insert)->click();
    f.TypeInEmpCell(TEmpTableF::ColCode, "EF");
    f.TypeInEmpCell(TEmpTableF::ColLast, "Fenn");
    // Leaving the row posts the insert, but the screen then returns to the new employee instead of
    // staying on row 0.
    ASSERT_TRUE(f.GoToEmpRow(0));
    EXPECT_EQ(Employees().size(), 3u);
    // The two blanks are right: the first name was left empty, and the blank between the names
    // still stands.
    EXPECT_EQ(f.RateL->text().toStdString(), "Rate codes and Rates for (EF)  Fenn");
    EXPECT_EQ(f.EmpCell(f.EmpRow(), TEmpTableF::ColCode), "EF");
}

TEST_F(EmpFormTest, ARefusedDepartmentOpensItsLookUpOnTheRow) {
    data->CodeTables({{{"type code", "D"}, {"code", "D1"}, {"Description", "Litigation"}},
                      {{"type code", "D"}, {"code", "D2"}, {"Description", "Tax"}}});
    // Switches on the check of departments against the code table, without which "zz" would have
    // no reason to be refused.
    data->SystemOptions({{"ValEdpt", "Y"}});
    TEmpTableF f;
    f.FormActivate();
    f.TypeInEmpCell(TEmpTableF::ColDept, "zz");
    // The answer must be queued before the column exit, since the look-up opens inside that call.
    // Row 1 is the second department, D2.
    ui->PushModal([](QDialog& d) {
        EXPECT_EQ(d.objectName().toStdString(), "DeptDBLU");
        EXPECT_EQ(d.windowTitle().toStdString(), " Lookup Employee Departments");
        auto* list = d.findChild<QTableWidget*>("DeptDBLUGrid");
        EXPECT_EQ(list->rowCount(), 2);
        list->setCurrentCell(1, 0);
        return ui::mrOk;
    });
    // False means the typed value was refused, even though the look-up has by now put a valid one
    // in its place.
    EXPECT_FALSE(f.EmpDBGColExit(TEmpTableF::ColDept));
    EXPECT_EQ(ui->Texts(), (Texts{"If a department is entered, it must be valid.", "DeptDBLU"}));
    f.EmpNavigatorButton(Btn::Post)->click();
    // The department follows the last name, 26 + 20 = 46, and is two bytes long.
    EXPECT_EQ(data->Records("Yempl.lf", 1)[0].substr(46, 2), "D2");
}

TEST_F(EmpFormTest, TheSearchBoxFindsTheNearestEmployeeInTheOrderChosen) {
    // AA sorts first by code but last by last name, so the same kind of search gives different
    // rows in the two orders.
    data->Employees({emptest::Emp("AA", "Zorn", "Zed")});
    TEmpTableF f;
    f.FormActivate();
    f.TitleClick(TEmpTableF::ColLast);
    EXPECT_EQ(f.SearchL->text().toStdString(), "Search for Employee last name");
    f.SearchEBChange("co");
    EXPECT_EQ(f.SearchEB->text().toStdString(), "CO");
    EXPECT_EQ(f.RateL->text().toStdString(), "Rate codes and Rates for (CD) Carl Cole");
    EXPECT_EQ(RateRows(f), (Texts{"R9|80.00"}));
    f.SortByCode1->trigger();
    EXPECT_EQ(f.SearchL->text().toStdString(), "Search for Employee Code");
    // By last name "a" would find Abbot; by code it finds AA, whose last name is Zorn.
    f.SearchEBChange("a");
    EXPECT_EQ(f.EmpCell(f.EmpRow(), TEmpTableF::ColLast), "Zorn");
}

TEST_F(EmpFormTest, ARefusedRightSaysNoAccessAndChangesNothing) {
    ModuleFlags[ModSecurity] = 1;
    FileRights.fill("");
    ReportRights.fill("");
    // The one file right granted covers none of the three actions below, so each of them must be
    // refused by itself.
    FileRights[11] = "Y";
    // A value no report item has, so a refused item that still stored its tag would be noticed.
    CurRptNum = -1;
    TEmpTableF f;
    f.FormActivate();
    f.EmpNavigatorButton(Btn::Insert)->click();
    f.CopyRateB->click();
    f.ReportItems[2]->trigger();
    EXPECT_EQ(ui->Texts(), (Texts{NoAccessMsg, NoAccessMsg, NoAccessMsg}));
    EXPECT_EQ(f.Emp.EmpTB.State(), titan::TDataSetState::dsBrowse);
    EXPECT_EQ(CurRptNum, -1);
    EXPECT_EQ(Employees().size(), 2u);
}

TEST_F(EmpFormTest, AReportsItemHandsItsTagToTheListsAndUnchecksKrvInterrupt) {
    ModuleFlags[ModSecurity] = 1;
    ReportRights.fill("");
    ReportRights[16] = "Y";
    TEmpTableF f;
    f.FormActivate();
    f.KRVinterrupt1->trigger();
    EXPECT_EQ(KrvInterruptSwitch, "-d");
    // The number is read while the dialog is open, which is when the lists need it; after the call
    // it might have changed.
    int handed = -1;
    ui->PushModal([&handed](QDialog&) {
        handed = CurRptNum;
        return ui::mrCancel;
    });
    f.ReportItems[3]->trigger();
    EXPECT_EQ(handed, 3);
    ASSERT_EQ(ui->Shown().size(), 1u);
    EXPECT_EQ(ui->Shown()[0].text, "EmpReportF");
    // The switch serves one report only: it is cleared even though the dialog was cancelled.
    EXPECT_FALSE(f.KRVinterrupt1->isChecked());
    EXPECT_EQ(KrvInterruptSwitch, "");
}

TEST_F(EmpFormTest, CopyRatesThroughItsDialogCopiesFromTheChosenEmployee) {
    TEmpTableF f;
    f.FormActivate();
    ASSERT_TRUE(f.GoToEmpRow(1));
    ui->PushModal([](QDialog& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "Whose rates do you want to copy to CD?");
        auto* list = d.findChild<QTableWidget*>("LookupDialog1Grid");
        list->setCurrentCell(0, 0);  // AB
        // The button closes the dialog with its own result, so the handler returns that result and
        // does not make one up.
        d.findChild<QPushButton*>("LookupDialog1UserButton1")->click();
        return d.result();
    });
    f.CopyRateB->click();
    EXPECT_EQ(ui->Texts().back(), "2 rates copied from AB to CD.");
    // CD's own R9 stays: copying adds AB's two rates to those already there.
    EXPECT_EQ(RateRows(f), (Texts{"R1|125.50", "R2|50.00", "R9|80.00"}));
}

TEST_F(EmpFormTest, ClosingWithAnUnsavedRowKeepsTheScreenOpen) {
    TEmpTableF f;
    f.FormActivate();
    f.TypeInEmpCell(TEmpTableF::ColFirst, "Anna");
    f.Exit1->trigger();
    EXPECT_EQ(ui->Texts(), (Texts{"The last change to the Employee table has not been saved.\r\rPlease save or "
                                  "cancel before exiting."}));
    EXPECT_TRUE(f.Emp.EmpTB.Active());
    // The edit is still open after the refused close, so the user can save or cancel it.
    EXPECT_EQ(f.Emp.EmpTB.State(), titan::TDataSetState::dsEdit);
}

}  // namespace
