// The group-rate screen offscreen: the employee panel with its dialog, the data-aware
// area of a department's rates, and the questions and messages on the way.
#include "tables/forms/GrpRateU.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include "core/PrntDefLogic.h"
#include "core/QvGlobals.h"
#include "core/forms/FormKit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text.h"
#include "tables/forms/EGRAddU.h"
#include "tables/tests/TablesKit.h"
#include "testsupport/FormGeometry.h"
#include "testsupport/QtApp.h"

namespace {

using namespace tablestest;
using testsupport::Row;
using Texts = std::vector<std::string>;

std::string Str(const QString& s) { return rtl::FromQString(s); }

// Starts each test with two employees, two fee groups (LT, XY) and two departments (AC, TX), and
// no rates. There are no direct cost codes either, which the last test relies on to be turned away
// from that type.
class GrpRateFormTest : public CodeTablesTest {
protected:
    // The base runs first, because the globals are filled from its dataPath and data. The
    // application object has to exist before a test builds its form, since Qt allows no widget
    // without one.
    void SetUp() override {
        TablesTest::SetUp();
        testsupport::QtApp();
        DataPath = dataPath;
        PgmPath = data->TemplateFolder();
        // Dunn is stored without a first name on purpose: the grid then shows "Dunn" alone, while
        // the dialog's name list shows "Dunn, " with its separator left hanging.
        data->Employees({{{"Employee Code", "AB"}, {"Employee First Name", "Ann"}, {"Employee Last Name", "Baker"}},
                         {{"Employee Code", "CD"}, {"Employee Last Name", "Dunn"}}});
        data->CodeTables({Code('G', "LT", "Litigation", 'F'), Code('G', "XY", "Appeals", 'F'),
                          Code('D', "AC", "Accounting"), Code('D', "TX", "Tax")});
    }
    // DataPath, PgmPath and the printing choices are globals that outlive the fixture, so they are
    // put back here to keep one test's folder out of the next.
    void TearDown() override {
        ResetPrintingChoices();
        ResetGlobals();
        TablesTest::TearDown();
    }
    // Joins the cells of one row with '|'. A cell without an item counts as empty text, so an
    // unused row of the employee grid's five columns reads "||||" instead of failing on a null
    // pointer.
    static std::string GridRow(const QTableWidget& grid, int row) {
        std::string text;
        for (int c = 0; c < grid.columnCount(); ++c)
            text += (c ? "|" : "") + (grid.item(row, c) ? Str(grid.item(row, c)->text()) : std::string());
        return text;
    }
    // Gives one line per stored rate, in the order Records returns them. The 11 characters from
    // offset 4 are type (1), code (4, blank-padded), R or G (1), rate or group code (4) and fee
    // switch (1), so an employee rate reads "ECD  GXY  F 0.05". The tests compare these strings
    // whole, padding included.
    std::vector<std::string> StoredKeys() {
        std::vector<std::string> keys;
        for (const std::string& r : data->Records("Ygrate.lf", 1))
            keys.push_back(r.substr(4, 11) + " " + testsupport::FieldText("GRATES", r, "RateOrAmount"));
        return keys;
    }
};

// The other workstation's process of the tests below (TablesKit.h).
TEST(TablesStation, DISABLED_Run) {
    // The DISABLED_ prefix keeps this out of an ordinary run. Started with disabled tests but not
    // as the other station, it skips itself rather than passing for a real test.
    if (!tablestest::ServeOtherStation()) GTEST_SKIP();
}

TEST_F(GrpRateFormTest, TheEmployeePanelAddsEditsAndDeletesThroughItsDialog) {
    TGrpRateF f;
    f.show();
    // Button 0 is the employee type, which has its own panel and grid; the other types share
    // DataArea, so exactly one of the two may be visible.
    f.GroupTypeRG->Button(0)->click();
    EXPECT_TRUE(f.PanelEmpGrp->isVisible());
    EXPECT_FALSE(f.DataArea->isVisible());
    EXPECT_EQ(f.StringGridEmpGrp->rowCount(), 4);

    // The handler is queued before the click below, because the dialog is modal and the click
    // returns only once the dialog has ended. The handler plays the user, and its result is the
    // dialog's.
    ui->PushModal([](QDialog& d) {
        auto& dialog = dynamic_cast<TEGRAddF&>(d);
        EXPECT_EQ(Str(dialog.windowTitle()), "Add Employee Group Rate");
        EXPECT_EQ(dialog.ComboBoxEmp->count(), 2);
        EXPECT_EQ(Str(dialog.ComboBoxEmpName->currentText()), "Baker, Ann");
        EXPECT_EQ(Str(dialog.ComboBoxGroupDescription->currentText()), "Litigation");
        EXPECT_EQ(Str(dialog.ComboBoxFixedHourly->currentText()), "Hourly");
        dialog.ComboBoxEmp->setCurrentIndex(1);
        EXPECT_EQ(Str(dialog.ComboBoxEmpName->currentText()), "Dunn, ");
        dialog.ComboBoxGroupDescription->setCurrentIndex(dialog.ComboBoxGroupDescription->findText("Appeals"));
        EXPECT_EQ(Str(dialog.ComboBoxGroup->currentText()), "XY");
        dialog.ComboBoxFixedHourly->setCurrentIndex(1);
        // Less than half a cent below zero: rounded to two decimals it would lose its value and
        // could pass as zero, so this shows that the sign itself is checked.
        dialog.EditRate->setText("-0.004");
        dialog.SaveBtn->click();
        EXPECT_FALSE(dialog.Saved) << "a negative rate is refused, not stored positive";
        dialog.EditRate->setText("0.05");
        dialog.SaveBtn->click();
        EXPECT_TRUE(dialog.Saved);
        return ui::mrOk;
    });
    f.AddBitBtn->click();
    EXPECT_EQ(GridRow(*f.StringGridEmpGrp, 0), "CD|Dunn|XY|Fixed|0.05");
    // Code CD and group XY are each padded to four characters in the stored key, and F is the
    // Fixed choice made in the dialog.
    EXPECT_EQ(StoredKeys(), Texts{"ECD  GXY  F 0.05"});

    // The same employee and group again: refused, still one rate.
    ui->PushModal([](QDialog& d) {
        // The dialog ends with mrOk even though its save was refused, so this also shows that the
        // result alone does not make the panel store a second rate.
        auto& dialog = dynamic_cast<TEGRAddF&>(d);
        EXPECT_EQ(Str(dialog.EditRate->text()), "0.05") << "preset from the first row";
        dialog.ComboBoxEmp->setCurrentIndex(1);
        dialog.ComboBoxGroup->setCurrentIndex(dialog.ComboBoxGroup->findText("XY"));
        dialog.SaveBtn->click();
        return ui::mrOk;
    });
    f.AddBitBtn->click();
    // Dialogs and messages land in one list in the order shown, and it has not been cleared since
    // the test began, so the first addition's refusal is here too. The inner parentheses keep the
    // macro from splitting the list at its commas.
    EXPECT_EQ(ui->Texts(),
              (Texts{"EGRAddF", "Negative rate is not allowed!", "EGRAddF", "This group rate already exists."}));
    EXPECT_EQ(StoredKeys(), Texts{"ECD  GXY  F 0.05"});

    // Noted before the edit, so that a rewrite in place can be told from a delete followed by an
    // insert, which would leave the same visible text.
    const std::uint32_t number = AutoNumber(data->Records("Ygrate.lf", 1)[0]);
    // Edit and Delete work on the grid's current row, so a row has to be made current first.
    f.StringGridEmpGrp->setCurrentCell(0, 0);
    ui->PushModal([](QDialog& d) {
        auto& dialog = dynamic_cast<TEGRAddF&>(d);
        EXPECT_EQ(Str(dialog.windowTitle()), "Editing rate for selected employee");
        EXPECT_TRUE(dialog.EditEmpCode->isVisible());
        EXPECT_FALSE(dialog.ComboBoxEmp->isVisible());
        EXPECT_EQ(Str(dialog.EditGroupDescription->text()), "Appeals");
        EXPECT_EQ(Str(dialog.ComboBoxFixedHourly->currentText()), "Fixed");
        // One cent over the limit is refused, and 99999 exactly, entered below, is accepted and
        // stored as 99999.00: the limit itself is allowed.
        dialog.EditRate->setText("99999.01");
        dialog.SaveBtn->click();
        EXPECT_FALSE(dialog.Saved);
        dialog.ComboBoxFixedHourly->setCurrentIndex(0);
        dialog.EditRate->setText("99999");
        dialog.SaveBtn->click();
        return ui::mrOk;
    });
    // Clears only what has been shown; the dialog handler queued above stays in place for the
    // click.
    ui->ClearShown();
    f.EditBitBtn->click();
    EXPECT_EQ(ui->Texts(), (Texts{"EGRAddF", "99999.01 exceeds maximum rate of 99,999.00."}));
    EXPECT_EQ(GridRow(*f.StringGridEmpGrp, 0), "CD|Dunn|XY|Hourly|99999.00");
    ASSERT_EQ(data->Records("Ygrate.lf", 1).size(), 1u);
    EXPECT_EQ(AutoNumber(data->Records("Ygrate.lf", 1)[0]), number) << "the same record, rewritten";

    // Gone meanwhile: said, and the grid shows what the file holds.
    ASSERT_TRUE(DeleteEmpGroupRate("CD", "XY"));
    ui->ClearShown();
    f.StringGridEmpGrp->setCurrentCell(0, 0);
    f.DeleteBitBtn->click();
    EXPECT_EQ(ui->Texts(), Texts{"Unable to delete this record."});
    EXPECT_EQ(GridRow(*f.StringGridEmpGrp, 0), "||||");

    // More rates than the grid's rows: it grows.
    for (const char* code : {"A1", "A2", "A3", "A4", "A5"})
        data->GroupRates({{{"TypeOfRate", "E"},
                           {"Code", code},
                           {"RG Rate/Group code", "G"},
                           {"Rate/Group code", "LT"},
                           {"FixedFeeSwitch", "H"},
                           {"RateOrAmount", "1.00"}}});
    // The grid does not follow the file by itself; it has to be filled again after records are
    // added behind it. It started with four rows, so five rates force a fifth, and A5 has an empty
    // name because no such employee exists.
    f.PopulateEmpGrpGrid();
    EXPECT_EQ(f.StringGridEmpGrp->rowCount(), 5);
    EXPECT_EQ(GridRow(*f.StringGridEmpGrp, 4), "A5||LT|Hourly|1.00");
}

TEST_F(GrpRateFormTest, TheGroupTypesAndTheRateChoicesTakeTheMouse) {
    // Each pressed where the user sees it.
    TGrpRateF f;
    f.show();
    // Unlike click(), which works even on a button that is hidden or covered, this presses at the
    // place on the screen, so a group box lying over a button would fail the test.
    ASSERT_TRUE(testsupport::ClickWhereShown(*f.GroupTypeRG->Button(0)));
    EXPECT_TRUE(f.PanelEmpGrp->isVisible());
    ui->PushModal([](QDialog&) { return ui::mrCancel; });
    EXPECT_TRUE(testsupport::ClickWhereShown(*f.AddBitBtn));
    EXPECT_EQ(ui->Texts(), Texts{"EGRAddF"});

    ASSERT_TRUE(testsupport::ClickWhereShown(*f.GroupTypeRG->Button(1)));
    EXPECT_EQ(f.GroupTypeRG->ItemIndex(), 1);
    EXPECT_TRUE(f.DataArea->isVisible());
    ASSERT_TRUE(testsupport::ClickWhereShown(*f.RorGRG->Button(1)));
    EXPECT_TRUE(f.GroupCodeDBLC->isVisible());
    ASSERT_TRUE(testsupport::ClickWhereShown(*f.ForHRG->Button(0)));
    EXPECT_EQ(Str(f.AmountL->text()), "Fixed Amount");
}

TEST_F(GrpRateFormTest, ADepartmentsRateCodeAndFeeGroupAreAddedChangedAndDeletedInTheFields) {
    TGrpRateF f;
    f.show();
    f.GroupTypeRG->Button(1)->click();
    EXPECT_FALSE(f.PanelEmpGrp->isVisible());
    EXPECT_TRUE(f.DataArea->isVisible());
    // Mode is "A" while adding, "C" while changing and empty while browsing. A type with codes but
    // no rates opens straight into adding.
    EXPECT_EQ(f.Mode(), "A") << "no rates yet";
    EXPECT_EQ(Str(f.Label1->text()), "ADD to Department Group Rate");

    f.SimpleCodeChosen(0);
    EXPECT_EQ(Str(f.SimpleDescDBLC->currentText()), "Accounting");
    f.RateCodeDBE->setText("XY");
    f.DollarDBE->setText("150");
    f.SaveBB->click();
    EXPECT_EQ(f.Mode(), "A") << "ready for the next";

    // The department is chosen again for each new addition, as the save before it left the form
    // ready for a fresh record.
    f.SimpleCodeChosen(0);
    f.RorGRG->Button(1)->click();
    EXPECT_TRUE(f.GroupCodeDBLC->isVisible());
    EXPECT_FALSE(f.RateCodeDBE->isVisible());
    f.GroupCodeChosen(f.GroupCodeDBLC->findText("XY"));
    f.ForHRG->Button(0)->click();
    EXPECT_EQ(Str(f.AmountL->text()), "Fixed Amount");
    f.DollarDBE->setText("500");
    f.SaveBB->click();
    // G comes before R although the rate code was saved first: the records come back in key order,
    // not in order of entry. Indexes and grid rows below count on this, row 1 being the rate code.
    EXPECT_EQ(StoredKeys(), (Texts{"DAC  GXY  F 500.00", "DAC  RXY  H 150.00"}));
    EXPECT_TRUE(ui->Texts().empty());

    // The rate code again: the addition ends on the stored rate.
    f.SimpleCodeChosen(0);
    f.RorGRG->Button(0)->click();
    f.RateCodeDBE->setText("XY");
    f.DollarDBE->setText("1");
    f.SaveBB->click();
    EXPECT_EQ(ui->Texts(), Texts{"This group rate already exists."});
    // A refused duplicate leaves adding mode, unlike a successful save, which stays in it.
    EXPECT_EQ(f.Mode(), "");
    EXPECT_EQ(StoredKeys().size(), 2u);

    // A change of the amount: the same record.
    const std::uint32_t number = AutoNumber(data->Records("Ygrate.lf", 1)[1]);
    f.GRateDBGRowChange(1);
    f.ChangeBB->click();
    EXPECT_EQ(f.Mode(), "C");
    // The department is locked during a change, so only the rest of the record can be edited.
    EXPECT_FALSE(f.SimpleCodeDBLC->isEnabled());
    f.DollarDBE->setText("175");
    f.SaveBB->click();
    EXPECT_EQ(StoredKeys(), (Texts{"DAC  GXY  F 500.00", "DAC  RXY  H 175.00"}));
    EXPECT_EQ(AutoNumber(data->Records("Ygrate.lf", 1)[1]), number);

    f.CancelBB->click();
    f.GRateDBGRowChange(1);
    ui->ClearShown();
    // The answer must be queued before the click, since the question is put while the click is
    // still running.
    ui->PushAnswer(ui::mrYes);
    f.DeleteBB->click();
    EXPECT_EQ(ui->Texts(), Texts{"You are about to delete this group rate record.\r\rDepartment   AC\rRate Code   XY\r"
                                 "Hourly Rate of $   175\r\rAre you sure you want to delete it?"});
    EXPECT_EQ(StoredKeys(), Texts{"DAC  GXY  F 500.00"});

    // A pending addition is asked about on the way out; Cancel stays.
    f.AddBB->click();
    ui->ClearShown();
    ui->PushAnswer(ui::mrCancel);
    f.ExitSB->click();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(ui->Texts(), Texts{"Do you want to keep the last change you made in the Department Group Rate table?"});
    // Cancel must leave the department type selected as well as the form open, so the pending
    // addition is still there to finish.
    EXPECT_EQ(f.GroupTypeRG->ItemIndex(), 1);
}

// Another workstation deletes or changes the department rate on the screen before the
// user saves a change of it or deletes it: said in the screen's words, and the grid and
// the fields show the file as it now is, browsing.
TEST_F(GrpRateFormTest, AnotherStationsWorkOnTheRateShownIsSaidAndTheGridShowsTheFile) {
    enum Other { Deletes, Changes };
    struct Case {
        const char* what;
        Other other;
        bool change;  // else delete
        std::string said;
        Texts grid;  // what the file holds, as the grid shows it
    };
    // In every case the expected grid is the other station's result alone. After Changes, AC keeps
    // 150.00 with the switch now F: neither the 175 typed here nor the deletion asked for here may
    // show.
    const Case cases[] = {
        {"a change saved to a deleted rate", Deletes, true, GroupRateDeleted, {"TX|R|XY|H|80.00"}},
        {"a change saved to a changed rate", Changes, true, GroupRateChanged, {"AC|R|XY|F|150.00", "TX|R|XY|H|80.00"}},
        {"a deleted rate deleted", Deletes, false, GroupRateDeleted, {"TX|R|XY|H|80.00"}},
        {"a changed rate deleted", Changes, false, GroupRateChanged, {"AC|R|XY|F|150.00", "TX|R|XY|H|80.00"}},
    };
    // The file's records in the grid's columns.
    const auto stored = [this] {
        Texts rows;
        // Cuts the StoredKeys line at its fixed positions: "DAC  RXY  F 150.00" becomes
        // "AC|R|XY|F|150.00". The type letter is dropped because the grid has no column for it.
        for (const std::string& key : StoredKeys())
            rows.push_back(rtl::Trim(key.substr(1, 4)) + "|" + key.substr(5, 1) + "|" + rtl::Trim(key.substr(6, 4)) +
                           "|" + key.substr(10, 1) + "|" + key.substr(12));
        return rows;
    };
    const auto rate = [](const std::string& code, const std::string& amount) {
        return Row{{"TypeOfRate", "D"},        {"Code", code},        {"RG Rate/Group code", "R"},
                   {"Rate/Group code", "XY"}, {"FixedFeeSwitch", "H"}, {"RateOrAmount", amount}};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case alters the file, so each begins with fresh data, and the department codes have
        // to be entered again for the form to offer that type.
        FreshData();
        ui->ClearShown();
        data->CodeTables({Code('D', "AC", "Accounting"), Code('D', "TX", "Tax")});
        const auto numbers = data->GroupRates({rate("AC", "150.00"), rate("TX", "80.00")});
        TGrpRateF f;
        f.show();
        f.GroupTypeRG->Button(1)->click();
        ASSERT_EQ(f.Mode(), "");
        f.GRateDBGRowChange(0);
        if (c.change) {
            // The change is begun before the other station writes, so the form holds the record as
            // it was and the conflict can come up only at the save.
            f.ChangeBB->click();
            f.DollarDBE->setText("175");
        }
        {
            // Works from a process of its own, so the file is really shared between two users. The
            // block ends that station's part before the user presses a button.
            OtherStation other(data->PathOf("Ygrate.lf"), OtherStation::Where::OwnProcess);
            ASSERT_EQ(other.Read(numbers[0]), 0);
            // Read picks the record that Delete or Rewrite then acts on. Offset 14 is the fee
            // switch, the last of the 11 key characters that start at 4, so the rewrite turns H
            // into F and leaves the amount alone.
            ASSERT_EQ(c.other == Deletes ? other.Delete() : other.Rewrite(14, "F"), 0);
        }
        ui->ClearShown();
        if (!c.change) ui->PushAnswer(ui::mrYes);
        QTest::mouseClick(c.change ? f.SaveBB : f.DeleteBB, Qt::LeftButton);
        // Stops the test here if nothing was said, because back() on an empty list is undefined.
        ASSERT_FALSE(ui->Texts().empty());
        // Only the last text is compared: a deletion first shows its own question, while a save
        // goes straight to the message.
        EXPECT_EQ(ui->Texts().back(), c.said);
        Texts grid;
        for (int r = 0; r < f.GRateDBG->rowCount(); ++r) grid.push_back(GridRow(*f.GRateDBG, r));
        EXPECT_EQ(grid, c.grid);
        EXPECT_EQ(stored(), c.grid) << "nothing of the other workstation's work undone";
        EXPECT_EQ(f.Mode(), "");
        // The fields show the rate the grid is on, as stored.
        const std::string shown = c.grid[0].substr(c.grid[0].rfind('|') + 1);
        EXPECT_EQ(Str(f.DollarDBE->text()), shown);
        f.close();
    }
}

// The employee panel's edit of a rate another workstation changed since the grid read
// it: said, nothing of the other workstation's undone, and the grid read again.
TEST_F(GrpRateFormTest, ThePanelsEditOfARateChangedMeanwhileIsSaidAndTheGridReadAgain) {
    const auto numbers = data->GroupRates({{{"TypeOfRate", "E"},
                                            {"Code", "AB"},
                                            {"RG Rate/Group code", "G"},
                                            {"Rate/Group code", "LT"},
                                            {"FixedFeeSwitch", "F"},
                                            {"RateOrAmount", "10.00"}}});
    TGrpRateF f;
    f.show();
    f.GroupTypeRG->Button(0)->click();
    ASSERT_EQ(GridRow(*f.StringGridEmpGrp, 0), "AB|Ann Baker|LT|Fixed|10.00");
    {
        OtherStation other(data->PathOf("Ygrate.lf"), OtherStation::Where::OwnProcess);
        ASSERT_EQ(other.Read(numbers[0]), 0);
        // Changes the switch from F to H behind the grid, which still shows Fixed when the user
        // starts the edit.
        ASSERT_EQ(other.Rewrite(14, "H"), 0);
    }
    f.StringGridEmpGrp->setCurrentCell(0, 0);
    ui->PushModal([](QDialog& d) {
        auto& dialog = dynamic_cast<TEGRAddF&>(d);
        dialog.EditRate->setText("12.50");
        dialog.SaveBtn->click();
        return ui::mrOk;
    });
    QTest::mouseClick(f.EditBitBtn, Qt::LeftButton);
    EXPECT_EQ(ui->Texts(), (Texts{"EGRAddF", GroupRateChanged}));
    EXPECT_EQ(GridRow(*f.StringGridEmpGrp, 0), "AB|Ann Baker|LT|Hourly|10.00");
    // The other station's H is kept and the 12.50 typed here is not stored, not even merged into
    // the changed record.
    EXPECT_EQ(StoredKeys(), Texts{"EAB  GLT  H 10.00"});
}

TEST_F(GrpRateFormTest, ATypeWithoutCodesAndAnEmptyFileAreSaid) {
    TGrpRateF f;
    f.show();
    // Button 3 is the direct cost type, for which the fixture enters no codes; the data area must
    // stay hidden, since a rate needs a code to belong to.
    f.GroupTypeRG->Button(3)->click();
    EXPECT_EQ(ui->Texts(), Texts{"There are no Direct cost entries in your table.\rPlease enter the Direct cost before "
                                 "you enter \rDirect cost group rates."});
    EXPECT_FALSE(f.DataArea->isVisible());
    ui->ClearShown();
    f.RunReportSB->click();
    EXPECT_EQ(ui->Texts(), Texts{"There are no group rate entries\rin data directory " + DataPath + ".\r"});
    EXPECT_FALSE(f.PrintWhatRG->isVisible());

    // With rates, the choice is offered; no destination chosen ends it quietly.
    data->GroupRates({{{"TypeOfRate", "D"}, {"Code", "AC"}, {"RG Rate/Group code", "R"}, {"Rate/Group code", "XY"}}});
    int asked = 0;
    // Takes the place of the printing choices and sets no destination, so the report ends without
    // printing. The counter shows how often the form got as far as asking.
    f.AskPrintingChoices = [&asked](int mode, int rpt) {
        EXPECT_EQ(mode, 0);
        EXPECT_EQ(rpt, 36);
        ++asked;
    };
    ui->ClearShown();
    f.RunReportSB->click();
    EXPECT_TRUE(f.PrintWhatRG->isVisible());
    // The only stored rate is a department's, so choice 3 ends with a message of its own. Choice 1
    // below finds that rate, and a count of exactly one shows that choice 3 never reached the
    // printing question.
    f.PrintWhatRGClick(3);
    EXPECT_EQ(ui->Texts(),
              Texts{"There are no Direct Cost Group Rate group rates\rin data directory " + DataPath + ".\r"});
    f.PrintWhatRGClick(1);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(f.PrintWhatRG->isVisible());
}

}  // namespace
