/*
 * Drives two dialogs against data files written for each test: one lists employees by a cut-off
 * date and marks the ticked ones inactive, the other deletes or copies a rate code. A test writes
 * its rows first, then builds the form, queues handlers or answers in ui, and clicks; the queued
 * entries are used up in order by the dialogs and questions that follow. Results are read from the
 * form, from the texts ui recorded and from the raw records. The data path and the security
 * settings are globals, so the fixture sets the first and puts back the second.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <string>
#include <vector>

#include "core/BtrFiles.h"
#include "core/QvGlobals.h"
#include "core/forms/FormKit.h"
#include "platform/rtl/DateUtils.h"
#include "tables/forms/AdvRateU.h"
#include "tables/forms/InActU.h"
#include "tables/tests/TablesKit.h"
#include "testsupport/FormGeometry.h"
#include "testsupport/QtApp.h"

namespace {

using namespace tablestest;
using testsupport::Row;
using Texts = std::vector<std::string>;

// Leaves the active flag out, which is why an employee nobody has inactivated shows a blank flag
// in Flags().
Row Emp(const std::string& code, const std::string& first, const std::string& last) {
    return {{"Employee Code", code}, {"Employee First Name", first}, {"Employee Last Name", last}};
}

// The rate goes in as plain text, and the screen does the formatting: "150" is listed as 150.00.
Row Rate(const std::string& emp, const std::string& code, const std::string& rate) {
    return {{"EmpCode", emp}, {"RateCode", code}, {"Rate", rate}};
}

// Keeps the row order, so a comparison with the result checks the sorting as well; an empty list
// gives an empty vector.
Texts ListTexts(const QListWidget& list) {
    Texts texts;
    for (int i = 0; i < list.count(); ++i) texts.push_back(list.item(i)->text().toStdString());
    return texts;
}

class InactivationForms : public TablesTest {
protected:
    void SetUp() override {
        // The base set-up comes first, because dataPath is copied into the global DataPath
        // afterwards.
        TablesTest::SetUp();
        testsupport::QtApp();
        DataPath = dataPath;
    }
    void TearDown() override {
        // Tests switch security on and deny rights in these globals, which outlive the test; left
        // as they are, a later test in the same process could be refused.
        ModuleFlags[ModSecurity] = 0;
        FileRights.fill("");
        TablesTest::TearDown();
    }
    // The active flags of YEmpl.lf in code order, "code|flag".
    Texts Flags() const {
        // Cuts fixed columns out of the raw record: four characters of code from offset 4, with
        // their padding, and one flag character at offset 68. An inactivated AA gives "AA  |N". A
        // record shorter than 68 characters would make substr throw.
        Texts flags;
        for (const std::string& r : data->Records("Yempl.lf", 1)) flags.push_back(r.substr(4, 4) + "|" + r.substr(68, 1));
        return flags;
    }
};

TEST_F(InactivationForms, TheWizardListsTicksAndInactivatesTheChosen) {
    // Written out of code order, so the AA, BB order expected below cannot come from the order of
    // entry.
    data->Employees({Emp("BB", "Bea", "Brown"), Emp("AA", "Ann", "Adams"), Emp("CC", "Cy", "Cole")});
    // CC's fee is later than both cut-offs used here, 2 March and 1 January 2023, so CC stays off
    // the list throughout.
    data->HistoryFees({{{"Employee Code", "CC"}, {"Type", "F"}, {"Transaction Date", "2023-06-01"}}});
    // A leap year's March: the picker goes back 365 days, to 2 March 2023.
    TInActF f(rtl::EncodeDate(2024, 3, 1), dataPath);
    EXPECT_EQ(f.windowTitle().toStdString(), "Select Employees to Inactivate");
    // Queued now, run inside ShowModal below; the value it returns is what ShowModal gives back.
    ui->PushModal([&](QDialog&) {
        // Showing built the list on the default cut-off.
        EXPECT_EQ(f.DateTimePicker1->date(), QDate(2023, 3, 2));
        // The picker's day as text: month 03 and day 02 stand as they are, and 2023 is written as
        // 43.
        EXPECT_EQ(f.Cutoff(), "430302");
        EXPECT_EQ(f.Lines(), (Texts{"AA   Ann Adams", "BB   Bea Brown"}));
        EXPECT_TRUE(f.BitBtn1->text().isEmpty());

        // An earlier cut-off removes nobody more here, and ticks stay.
        f.DateTimePicker1->setDate(QDate(2023, 1, 1));
        // Rows count from 0, so this ticks BB. The tick is set before the button rebuilds the
        // list, to see it carried over.
        f.SetTicked(1, true);
        f.Button1->click();
        EXPECT_EQ(f.Lines(), (Texts{"AA   Ann Adams", "BB   Bea Brown"}));
        EXPECT_TRUE(f.Ticked(1)) << "a tick survives a new date";

        // BB is already ticked, so the first click must add AA rather than reverse each row; the
        // second click clears both.
        f.CheckBox1->click();
        EXPECT_TRUE(f.Ticked(0) && f.Ticked(1));
        f.CheckBox1->click();
        EXPECT_FALSE(f.Ticked(0) || f.Ticked(1));

        f.SetTicked(0, true);
        f.SaveBB->click();
        EXPECT_FALSE(f.isVisible());
        return f.result();
    });
    EXPECT_EQ(ui::ShowModal(f), ui::mrOk);
    EXPECT_EQ(Flags(), (Texts{"AA  |N", "BB  | ", "CC  | "}));
    // ShowModal records the form's name and messages are added to the same list, so this single
    // entry also means that no message appeared.
    EXPECT_EQ(ui->Texts(), Texts{"InActF"});
}

TEST_F(InactivationForms, TheWizardOpensWhollyOnTheScreen) {
    // Its owner at the top of the screen: the wizard, opening a little above the middle
    // of it, stops at the screen's top, whole and usable.
    data->Employees({Emp("AA", "Ann", "Adams")});
    // Declared before the wizard and so destroyed after it: a Qt parent deletes its remaining
    // children, and the wizard lives on the stack.
    QDialog owner;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    owner.setGeometry(area.left() + 10, area.top(), 300, 200);
    owner.show();
    TInActF f(rtl::EncodeDate(2025, 3, 1), dataPath, &owner);
    ui->PushModal([&](QDialog&) {
        // frameGeometry includes the title bar, so the bar too has to be below the screen's top
        // edge.
        EXPECT_GE(f.frameGeometry().top(), area.top());
        EXPECT_EQ(testsupport::FormGeometryFaults(f), Texts{});
        EXPECT_FALSE(f.BitBtn1->icon().isNull()) << "the help button shows its picture";
        EXPECT_TRUE(testsupport::ClickWhereShown(*f.CancelBB));
        return f.result();
    });
    EXPECT_EQ(ui::ShowModal(f), ui::mrCancel);
}

TEST_F(InactivationForms, AnEarlierCutoffNarrowsTheShownList) {
    data->Employees({Emp("AA", "Ann", "Adams"), Emp("BB", "Bea", "Brown")});
    // The default cut-off is 365 days before 1 March 2025, which is 1 March 2024. This fee is
    // older, so BB is listed at first; with the cut-off at 31 December 2023 the fee is newer and
    // BB drops out.
    data->HistoryFees({{{"Employee Code", "BB"}, {"Type", "F"}, {"Transaction Date", "2024-01-10"}}});
    TInActF f(rtl::EncodeDate(2025, 3, 1), dataPath);
    // Called directly, this builds the list without a modal run, so no handler needs to be queued.
    f.FormShow();
    EXPECT_EQ(f.Lines(), (Texts{"AA   Ann Adams", "BB   Bea Brown"}));
    f.SetTicked(0, true);
    f.DateTimePicker1->setDate(QDate(2023, 12, 31));
    f.Button1->click();
    EXPECT_EQ(f.Lines(), Texts{"AA   Ann Adams"});
    EXPECT_TRUE(f.Ticked(0));
}

TEST_F(InactivationForms, CancelAndSelectAllOnAnEmptyListChangeNothing) {
    data->Employees({Emp("AA", "Ann", "Adams")});
    // Later than the default cut-off of 1 March 2024, so the only employee is not offered and the
    // list is empty.
    data->Fees({{{"Employee Code", "AA"}, {"Type", "F"}, {"Transaction Date", "2025-01-02"}}});
    const Texts before = data->Records("Yempl.lf");
    TInActF f(rtl::EncodeDate(2025, 3, 1), dataPath);
    f.FormShow();
    EXPECT_TRUE(f.Lines().empty());
    f.CheckBox1->click();
    EXPECT_TRUE(f.Lines().empty());
    f.CancelBB->click();
    EXPECT_EQ(f.result(), ui::mrCancel);
    EXPECT_EQ(data->Records("Yempl.lf"), before);
    // No form name is expected here, since the form was not run through ShowModal.
    EXPECT_TRUE(ui->Texts().empty());
}

TEST_F(InactivationForms, WithoutTheRightTheWizardStaysAndWritesNothing) {
    data->Employees({Emp("AA", "Ann", "Adams")});
    const Texts before = data->Records("Yempl.lf");
    // With security on and no right granted by the test, Save has to stop at the access message,
    // before any record is written.
    ModuleFlags[ModSecurity] = 1;
    TInActF f(rtl::EncodeDate(2025, 3, 1), dataPath);
    f.FormShow();
    f.SetTicked(0, true);
    f.SaveBB->click();
    EXPECT_EQ(ui->Texts(), Texts{NoAccessMsg});
    EXPECT_EQ(data->Records("Yempl.lf"), before);
    // A dialog's result is 0 until something sets it, so the refused Save has not ended the
    // wizard.
    EXPECT_EQ(f.result(), 0);
}

TEST_F(InactivationForms, TheHelpButtonShowsTheInstructions) {
    TInActF f(rtl::EncodeDate(2025, 3, 1), dataPath);
    f.FormShow();
    std::string memo, caption;
    ui->PushModal([&](QDialog& d) {
        // The cast to a reference throws if some other dialog turns up, so the test cannot go on
        // with the wrong form.
        auto& instructions = dynamic_cast<TInstrF&>(d);
        caption = instructions.windowTitle().toStdString();
        memo = instructions.Memo1->toPlainText().toStdString();
        instructions.OKBtn->click();
        return ui::mrOk;
    });
    f.BitBtn1->click();
    EXPECT_EQ(caption, "Quorvant");
    // These 55 characters run up to and including the first line break, so the wrapping and the
    // blank before it are checked as well.
    EXPECT_EQ(memo.substr(0, 55), "Use the date edit to control how far back into posted \n");
    EXPECT_NE(memo.find("date.  You must click APPLY NEW DATE  to have the \nchange take effect."), std::string::npos);
}

TEST_F(InactivationForms, TheRateScreenClosesOnAnEmptyRateFile) {
    TAdvRateF f(dataPath);
    EXPECT_EQ(f.windowTitle().toStdString(), "Quorvant Advanced Rate Options");
    // Starts as true, so the test also fails if the handler is not run at all.
    bool stayedOpen = true;
    ui->PushModal([&](QDialog& d) {
        stayedOpen = d.isVisible();
        return d.result();
    });
    EXPECT_EQ(ui::ShowModal(f), ui::mrCancel);
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(ui->Texts(), (Texts{"AdvRateF", "You must have some existing rates to use this feature."}));
    EXPECT_FALSE(IsFileOpen(YEmrtNum));
}

TEST_F(InactivationForms, TheRateScreenDeletesACodeAndCopiesAnother) {
    data->Rates({Rate("E1", "A", "0.05"), Rate("E2", "A", "150"), Rate("E1", "AB", "99.99"), Rate("E3", "B", "12.50")});
    TAdvRateF f(dataPath);
    ASSERT_TRUE(f.FormShow());
    // Four rows but three codes: A is held by two employees and appears once.
    ASSERT_EQ(f.ComboBox1->count(), 3);
    EXPECT_EQ(f.ComboBox1->currentText().toStdString(), "A");
    EXPECT_EQ(f.Label2->text().toStdString(), "Assignments for code A");
    // Amounts are right-aligned with two decimals, so 0.05 and 150.00 end in the same column.
    EXPECT_EQ(ListTexts(*f.ListBox1), (Texts{"E1             0.05", "E2           150.00"}));
    EXPECT_FALSE(f.SpeedButtonProceed->isEnabled());

    // Index 1 is AB. Its list holds one row and none of A's, so codes are matched whole and not by
    // their first letter.
    f.ComboBox1->setCurrentIndex(1);
    EXPECT_EQ(ListTexts(*f.ListBox1), Texts{"E1            99.99"});

    // Delete A, confirmed, and go on.
    f.ComboBox1->setCurrentIndex(0);
    f.RadioGroup1->Button(0)->click();
    EXPECT_TRUE(f.SpeedButtonProceed->isEnabled());
    // Two answers for one click: the first confirms the delete, the second agrees to another
    // operation and keeps the screen open.
    ui->PushAnswer(ui::mrYes);
    ui->PushAnswer(ui::mrYes);
    f.SpeedButtonProceed->click();
    EXPECT_EQ(ui->Texts(),
              (Texts{"You are about to delete the rate code A from all the employees who have been assigned that "
                     "rate code.\r\rAre you sure that is what you want to do?",
                     "2 rate code record(s) deleted.\r\rDo you wish to perform another operation?\r\r(Selecting NO "
                     "will return you to the previous screen)."}));
    EXPECT_EQ(f.ComboBox1->count(), 2);
    // findText matches the whole text by default, so the remaining AB does not count as A.
    EXPECT_EQ(f.ComboBox1->findText("A"), -1);
    EXPECT_TRUE(f.ComboBox1->currentText().isEmpty());
    EXPECT_EQ(f.ListBox1->count(), 0);
    EXPECT_EQ(f.RadioGroup1->ItemIndex(), -1);
    EXPECT_FALSE(f.SpeedButtonProceed->isEnabled());
    EXPECT_EQ(data->Records("Yemrt.lf").size(), 2u);

    // Copy B: a blank code and a code in use are refused, then A is made again.
    ui->ClearShown();
    // Looked up by text, because the delete has moved the positions in the box.
    f.ComboBox1->setCurrentIndex(f.ComboBox1->findText("B"));
    f.RadioGroup1->Button(1)->click();
    f.SpeedButtonProceed->click();
    f.Edit1->setText("AB");
    f.SpeedButtonProceed->click();
    EXPECT_EQ(ui->Texts(), (Texts{"You must enter a code for the rate you wish to create.",
                                  "The rate code AB is already in use.\r\rPlease enter a unique one or two "
                                  "character code for the new rate you wish to create."}));
    ui->ClearShown();
    f.Edit1->setText("A");
    // A copy asks no confirmation, so one answer is enough: the question about another operation.
    ui->PushAnswer(ui::mrYes);
    f.SpeedButtonProceed->click();
    EXPECT_EQ(ui->Texts(), Texts{"1 rate code record(s) copied.\r\rDo you wish to perform another operation?\r\r"
                                 "(Selecting NO will return you to the previous screen)."});
    EXPECT_EQ(f.ComboBox1->itemText(0).toStdString(), "A") << "in code order";
    EXPECT_EQ(f.ComboBox1->currentText().toStdString(), "A");
    // The copy takes over both employee and amount from B's single row.
    EXPECT_EQ(ListTexts(*f.ListBox1), Texts{"E3            12.50"});
    EXPECT_TRUE(f.Edit1->text().isEmpty());
    EXPECT_FALSE(f.SpeedButtonProceed->isEnabled());

    // A declined delete changes nothing; No after an operation closes the screen.
    ui->ClearShown();
    f.RadioGroup1->Button(0)->click();
    // No at the confirmation ends the operation without the second question, so one answer is
    // queued and the three rows AB, B and A remain.
    ui->PushAnswer(ui::mrNo);
    f.SpeedButtonProceed->click();
    EXPECT_EQ(data->Records("Yemrt.lf").size(), 3u);
    ui->PushAnswer(ui::mrYes);
    ui->PushAnswer(ui::mrNo);
    // Clicked without choosing the operation again: a declined delete keeps the code and the radio
    // choice. Yes then removes A's one row, and No closes the screen with mrOk.
    f.SpeedButtonProceed->click();
    EXPECT_EQ(f.result(), ui::mrOk);
    EXPECT_EQ(data->Records("Yemrt.lf").size(), 2u);
}

TEST_F(InactivationForms, TheRateScreenAsksForTheRightsOfTheRateRows) {
    data->Rates({Rate("E1", "A", "10")});
    ModuleFlags[ModSecurity] = 1;
    FileRights[12] = "N";
    FileRights[13] = "N";
    TAdvRateF f(dataPath);
    ASSERT_TRUE(f.FormShow());
    // No answers are queued for either operation, because the refusal comes before any question.
    f.RadioGroup1->Button(0)->click();
    f.SpeedButtonProceed->click();
    f.RadioGroup1->Button(1)->click();
    f.Edit1->setText("Z");
    f.SpeedButtonProceed->click();
    EXPECT_EQ(ui->Texts(), (Texts{NoAccessMsg, NoAccessMsg}));
    EXPECT_EQ(data->Records("Yemrt.lf").size(), 1u);
}

}  // namespace
