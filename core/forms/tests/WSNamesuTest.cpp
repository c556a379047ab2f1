/*
 * Checks the form that keeps workstation names in a table, from making the table out of its
 * template to editing, deleting and printing the list. Tests put rows straight into the table, act
 * through the form, and then compare three views: the grid, the stored rows read through a
 * separate table object, and the messages shown. Rows have to be seeded before the form that
 * should show them is made, and dialog answers queued before the command that asks. Printed output
 * is compared with a golden file.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/QvGlobals.h"
#include "core/WsNameList.h"
#include "core/forms/WSNamesu.h"
#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"
#include "platform/print/Printers.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/titan/Table.h"
#include "resources/Resources.h"
#include "testsupport/DataFolder.h"
#include "testsupport/Golden.h"
#include "testsupport/QtApp.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempMachine.h"

namespace {

using Texts = std::vector<std::string>;
using Btn = TWSNamesF::NavigateBtn;

const std::string kShort = "Please enter a 2 character workstation id (WSID)";

class WsidNamesForm : public ::testing::Test {
protected:
    // The resets come before the assignments they would otherwise undo. A fixed system date and
    // date format keep results independent of the day and of the machine's settings. The template
    // is copied last, as it needs the temporary program folder; the form cannot start without it.
    void SetUp() override {
        testsupport::QtApp();
        ResetGlobals();
        rtl::ResetFormatSettings();
        rtl::FormatSettings.ShortDateFormat = "mm/dd/yy";
        SetCommandLine({"qvlmain"});
        titan::SetTableResourceProvider(resources::FindTableResource);
        PgmPath = fs::ToWindowsPath(machine.ProgramFolder());
        DataPath = machine.DataFolder();
        // The print tests look for WsidList.01, whose ending matches this id.
        Wsid = "01";
        ProgramTitle = "Quorvant 9.2";
        SysDate = rtl::EncodeDate(2026, 3, 5);
        CopyFromBuild("WsName.clo");
    }
    // These settings outlive a test, so they are put back for the next one. For the printer list,
    // nullopt takes the test's list away, whereas an empty vector stands for a workstation with no
    // printers.
    void TearDown() override {
        titan::SetTableResourceProvider(nullptr);
        print::SetPrinterListForTest(std::nullopt);
        rtl::ResetFormatSettings();
        ResetGlobals();
    }
    // copy_file throws when the target exists, so a name can be copied once for each temporary
    // machine.
    void CopyFromBuild(const std::string& name) {
        std::filesystem::copy_file(std::filesystem::path(testsupport::DataFolder::BuiltProgramFolder()) / name,
                                   machine.ProgramFolder() / name);
    }
    // Names as another workstation entered them.
    void Seed(const std::vector<TWsNameRow>& rows) {
        // The template is copied only when there is no names file yet, so rows can also be added
        // to a file that a form has already made.
        if (!fs::FileExists(WsNameFileName())) {
            ASSERT_TRUE(fs::CopyFile(PgmPath + "\\WsName.clo", WsNameFileName(), true));
        }
        titan::TTable t;
        t.SetTableName(WsNameTableName());
        t.Open();
        // Rows are inserted and posted directly on the table, so the form's checks and messages
        // play no part.
        for (const TWsNameRow& r : rows) {
            t.Insert();
            t.FieldByName("Wsid").SetAsString(r.Wsid);
            t.FieldByName("WsidName").SetAsString(r.WsidName);
            t.Post();
        }
    }
    // Reads through its own table object, so a row still being edited in the form does not appear
    // here until it is posted. The index is set before opening, which keeps the order apart from
    // the sorting chosen in the grid.
    std::vector<std::string> Stored() {
        titan::TTable t;
        t.SetTableName(WsNameTableName());
        t.SetIndexName("1");
        t.Open();
        std::vector<std::string> out;
        for (const TWsNameRow& r : ReadWsNames(t)) out.push_back(r.Wsid + "=" + r.WsidName);
        return out;
    }
    // Gives what the grid displays, in its present order and including a row not yet posted. The
    // format is that of Stored, for example "AB=Front desk", so the two can be compared.
    std::vector<std::string> Shown(const TWSNamesF& form) {
        std::vector<std::string> out;
        for (int r = 0; r < form.RowCount(); ++r) out.push_back(form.CellText(r, 0) + "=" + form.CellText(r, 1));
        return out;
    }

    testsupport::TempMachine machine;
    testsupport::ScriptedUi ui;
};

TEST_F(WsidNamesForm, WithoutItsTemplateTheFormIsNotShown) {
    // Taken away before the form is made, because the constructor is what looks for it.
    std::filesystem::remove(machine.ProgramFolder() / "WsName.clo");
    FormInitOk = false;
    TWSNamesF form;
    EXPECT_FALSE(FormInitOk);
    EXPECT_EQ(ui->Texts(), Texts{"The file " + PgmPath + "\\WsName.clo is missing.\r" + ContactSuffix});
}

TEST_F(WsidNamesForm, TheNamesFileIsMadeFromItsTemplateAndShownByWsid) {
    FormInitOk = false;
    {
        // The inner scope ends the first form before the rows are seeded. The second form is made
        // afterwards and so reads them.
        TWSNamesF form;
        ASSERT_TRUE(FormInitOk);
        EXPECT_EQ(form.RowCount(), 0);
        EXPECT_EQ(form.WsidNameDBG->horizontalHeaderItem(0)->text(), "Wsid");
        EXPECT_EQ(form.WsidNameDBG->horizontalHeaderItem(1)->text(), "Wsid description");
    }
    EXPECT_TRUE(fs::FileExists(WsNameFileName()));
    // Seeded out of WSID order, so the order 01, 02, 03 has to come from the form and not from the
    // order of entry. A click on title 1 then sorts by the description column.
    Seed({{"03", "Back office"}, {"01", "zeta reception"}, {"02", "Accounts"}});
    TWSNamesF form;
    EXPECT_EQ(Shown(form), (Texts{"01=zeta reception", "02=Accounts", "03=Back office"}));
    form.WsidNameDBGTitleClick(1);
    EXPECT_EQ(Shown(form), (Texts{"02=Accounts", "03=Back office", "01=zeta reception"}))
        << "by description, without regard to case";
}

TEST_F(WsidNamesForm, ALowerCaseLetterShowsUpperCaseAndIsRefusedAsTooShort) {
    TWSNamesF form;
    form.Add1Click();
    EXPECT_EQ(form.CurrentColumn(), 0) << "inserting puts the focus on the WSID";
    form.TypeInCell("a");
    EXPECT_EQ(form.CellText(form.CurrentRow(), 0), "A");
    // Leaving the column with a one-character WSID is allowed; its length is checked on posting. A
    // duplicate, by contrast, is refused on leaving the column.
    ASSERT_TRUE(form.GoToCell(form.CurrentRow(), 1));
    form.TypeInCell("Reception");
    form.NavigatorClick(Btn::Post);
    EXPECT_EQ(ui->Texts(), Texts{kShort});
    EXPECT_EQ(form.CurrentColumn(), 0) << "back to the WSID";
    EXPECT_EQ(form.WsidNameTB.State(), titan::TDataSetState::dsInsert) << "the row stays for correcting";
    // The refused row is still in the grid but has not reached the table.
    EXPECT_TRUE(Stored().empty());
}

TEST_F(WsidNamesForm, AWsidThatExistsIsRefusedOnLeavingItsColumnAndOnPosting) {
    Seed({{"AB", "Front desk"}});
    TWSNamesF form;
    const std::string taken = "This Wsid (AB) has already been entered\rwith a description of Front desk.";

    form.Add1Click();
    // The letters become AB before they are compared, which is why "ab" clashes with the seeded
    // row.
    form.TypeInCell("ab");
    EXPECT_FALSE(form.GoToCell(form.CurrentRow(), 1));
    EXPECT_EQ(ui->Texts(), Texts{taken});
    EXPECT_EQ(form.RowCount(), 1) << "the new row's changes are cancelled";

    // The same WSID typed again after the description, and posted from its own column.
    form.Add1Click();
    // An empty WSID may be left as well, so the description can be typed before the id.
    ASSERT_TRUE(form.GoToCell(form.CurrentRow(), 1));
    form.TypeInCell("Second front desk");
    ASSERT_TRUE(form.GoToCell(form.CurrentRow(), 0));
    form.TypeInCell("AB");
    // The focus is still in the WSID column, so the check on leaving has not run for this AB and
    // posting has to make it. One more message is expected, not one for leaving and another for
    // posting.
    form.NavigatorClick(Btn::Post);
    EXPECT_EQ(ui->Texts(), (Texts{taken, taken}));
    EXPECT_EQ(Stored(), Texts{"AB=Front desk"});
    EXPECT_EQ(form.RowCount(), 1);
}

TEST_F(WsidNamesForm, ChangingOnlyTheDescriptionPostsWithoutADuplicateMessage) {
    Seed({{"AB", "Front desk"}, {"CD", "Back office"}});
    TWSNamesF form;
    // Starts in the description column, so the WSID of this row is not edited at all. Moving to
    // row 1 below then posts the change.
    ASSERT_TRUE(form.GoToCell(0, 1));
    form.TypeInCell("Front desk, upstairs");
    // Editing that begins in the WSID column, retyping the same WSID, is no duplicate either.
    ASSERT_TRUE(form.GoToCell(1, 0));
    EXPECT_EQ(Stored(), (Texts{"AB=Front desk, upstairs", "CD=Back office"})) << "leaving the row posted it";
    form.TypeInCell("CD");
    // The retyped value equals the WSID the form remembers for this row, so the row does not count
    // as a duplicate of itself.
    EXPECT_EQ(form.RememberedWsid(), "CD");
    ASSERT_TRUE(form.GoToCell(1, 1));
    form.TypeInCell("Back office, new");
    form.NavigatorClick(Btn::Post);
    EXPECT_TRUE(ui->Texts().empty());
    EXPECT_EQ(Stored(), (Texts{"AB=Front desk, upstairs", "CD=Back office, new"}));
}

// Works on the grid widget and a real navigator button in place of helpers such as TypeInCell and
// NavigatorClick, so it fails if the widgets' signals are not connected to the form.
TEST_F(WsidNamesForm, WhatIsTypedInTheGridReachesTheTable) {
    Seed({{"AB", "Front desk"}, {"CD", "Back office"}});
    TWSNamesF form;
    form.WsidNameDBG->setCurrentCell(0, 1);  // a click on the description
    EXPECT_EQ(form.CurrentColumn(), 1);
    form.WsidNameDBG->item(0, 1)->setText("Reception");  // the cell editor commits
    // Changing the cell puts the table in edit state, but the row is stored only when the current
    // row changes.
    EXPECT_EQ(form.WsidNameTB.State(), titan::TDataSetState::dsEdit);
    form.WsidNameDBG->setCurrentCell(1, 0);  // a click on the next row
    EXPECT_EQ(Stored(), (Texts{"AB=Reception", "CD=Back office"}));
    // Replaces an existing WSID: CD becomes EF in the same row, with no message because no other
    // row has EF.
    form.WsidNameDBG->item(1, 0)->setText("ef");
    EXPECT_EQ(form.CellText(1, 0), "EF");
    form.NavigatorButton(Btn::Post)->click();
    EXPECT_EQ(Stored(), (Texts{"AB=Reception", "EF=Back office"}));
    EXPECT_TRUE(ui->Texts().empty());
}

TEST_F(WsidNamesForm, ABlankDescriptionIsRefused) {
    TWSNamesF form;
    form.Add1Click();
    // 07 has two characters and is not in use, so the missing description is the one thing left to
    // refuse. The focus then goes to the description column.
    form.TypeInCell("07");
    form.NavigatorClick(Btn::Post);
    EXPECT_EQ(ui->Texts(), Texts{"Please enter Wsid description"});
    EXPECT_EQ(form.CurrentColumn(), 1);
    EXPECT_TRUE(Stored().empty());
}

TEST_F(WsidNamesForm, APostedNewRowIsFollowedByAnotherThatGoesWhenLeftUntouched) {
    Seed({{"01", "Reception"}});
    TWSNamesF form;
    form.Add1Click();
    form.TypeInCell("05");
    form.EnterKey();
    EXPECT_EQ(form.CurrentColumn(), 1) << "Enter moves to the next column";
    form.TypeInCell("Library");
    // Enter in the last column posts the row and opens a new one.
    form.EnterKey();
    EXPECT_EQ(Stored(), (Texts{"01=Reception", "05=Library"}));
    EXPECT_EQ(form.WsidNameTB.State(), titan::TDataSetState::dsInsert) << "entry continues on a new row";
    // Two stored rows and the new empty one make three, so the new row has index 2.
    EXPECT_EQ(form.RowCount(), 3);
    EXPECT_EQ(form.CurrentRow(), 2);
    EXPECT_EQ(form.CurrentColumn(), 0);

    // Leaving a row in which nothing was typed drops it without the message about a 2 character
    // WSID.
    ASSERT_TRUE(form.GoToCell(0, 0));
    EXPECT_EQ(form.RowCount(), 2) << "the untouched row is gone";
    EXPECT_EQ(Stored().size(), 2u);
    EXPECT_TRUE(ui->Texts().empty());
}

TEST_F(WsidNamesForm, DeleteModeDeletesTheChosenRowsThenAll) {
    Seed({{"01", "One"}, {"02", "Two"}, {"03", "Three"}, {"04", "Four"}});
    TWSNamesF form;
    form.Delete1Click();
    EXPECT_TRUE(form.InDeleteMode());
    EXPECT_FALSE(form.DeleteGB->isHidden());
    EXPECT_EQ(form.DeleteGB->title(), "  Select all items you wish to delete, then press Delete button  ");
    EXPECT_FALSE(form.WsidNameDBN->isEnabled());
    EXPECT_FALSE(form.File1->isEnabled());
    EXPECT_FALSE(form.Edit1->isEnabled());

    // Nothing is selected yet, so this click gives a message and asks no question; no answer is
    // queued for it.
    form.DeleteBBClick();
    // Rows count from 0, so 1 and 3 are the WSIDs 02 and 04, and the question speaks of 2 items.
    form.SelectRow(1, true);
    form.SelectRow(3, true);
    ui->PushAnswer(ui::mrYes);
    form.DeleteBBClick();
    EXPECT_EQ(Stored(), (Texts{"01=One", "03=Three"}));
    EXPECT_TRUE(form.InDeleteMode()) << "the form stays in delete mode";

    // Deleting the chosen rows kept the form in delete mode; deleting all of them ends it and
    // makes the navigator usable again.
    ui->PushAnswer(ui::mrYes);
    form.DeleteAllBBClick();
    EXPECT_TRUE(Stored().empty());
    EXPECT_FALSE(form.InDeleteMode());
    EXPECT_TRUE(form.DeleteGB->isHidden());
    EXPECT_TRUE(form.WsidNameDBN->isEnabled());
    EXPECT_EQ(ui->Texts(),
              (Texts{"Please select items to delete", "2 item(s) will be deleted\rIs this what you want to do?",
                     "Do you want to delete ALL items in the WSID description list?"}));
}

TEST_F(WsidNamesForm, AnEmptyListHasNothingToPrint) {
    TWSNamesF form;
    form.Print1Click();
    // The print dialog would add its own entry, so this single text also shows that it was not
    // opened.
    EXPECT_EQ(ui->Texts(), Texts{"There is nothing to print."});
}

// The print dialog of the form's Print command, driven by the keyboard and the mouse:
// `choose` works it and the dialog's own answer is the form's.
void AnswerPrintDialog(ui::ScriptedSeam& seam, std::function<void(QDialog&)> choose) {
    // `choose` is captured by value because the dialog calls it after this function has returned.
    // It has to close the dialog itself: if it does not, the result is still Rejected and the
    // answer is mrCancel.
    seam.PushModal([choose](QDialog& d) {
        choose(d);
        return d.result() == QDialog::Accepted ? ui::mrOk : ui::mrCancel;
    });
}

std::vector<TWsNameRow> TwelveNames() {
    std::vector<TWsNameRow> names;
    // Pads numbers below 10 with a zero, giving the two-character ids 01 to 12.
    for (int i = 1; i <= 12; ++i)
        names.push_back({std::string(i < 10 ? "0" : "") + std::to_string(i), "Station number " + std::to_string(i)});
    return names;
}

// File, Print: the print dialog offers the printers with the default one chosen, and the
// file; the file is the list's own in the data folder, and a list printed before is
// replaced.
TEST_F(WsidNamesForm, ThePrintedListGoesToItsFileInTheDataFolder) {
    // The default is the second printer, so finding it chosen cannot come from the box simply
    // showing its first item.
    print::SetPrinterListForTest(std::vector<std::string>{"Front Desk", "Back Office"}, "Back Office");
    Seed(TwelveNames());
    const std::string listFile = DataPath + "\\WsidList.01";
    // An older list is put there first; the golden comparison fails if its text is kept or added
    // to.
    ASSERT_TRUE(fs::WriteFileAtomic(listFile, "An older list\r\n"));
    TWSNamesF form;
    AnswerPrintDialog(ui.Seam(), [](QDialog& d) {
        auto* printers = d.findChild<QComboBox*>("PrinterCB");
        auto* toFile = d.findChild<QCheckBox*>("PrintToFileCB");
        // findChild gives null when a name is not found. The ASSERT leaves the lambda before the
        // pointers are used, and the dialog then counts as cancelled.
        ASSERT_TRUE(printers && toFile);
        EXPECT_EQ(printers->count(), 2);
        EXPECT_EQ(printers->currentText(), "Back Office");
        EXPECT_FALSE(toFile->isChecked());
        // On its box: a check box takes clicks on its box and its text only.
        QStyleOptionButton box;
        // Takes over the check box's size and state, which the style needs to work out where the
        // box is drawn.
        box.initFrom(toFile);
        QTest::mouseClick(toFile, Qt::LeftButton, {},
                          toFile->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &box, toFile).center());
        EXPECT_TRUE(toFile->isChecked());
        EXPECT_FALSE(printers->isEnabled()) << "no printer is used for the file";
        QTest::keyClick(&d, Qt::Key_Return);
    });
    // Goes through the menu action, whereas the other print tests call Print1Click directly.
    form.Print1->trigger();
    EXPECT_EQ(ui->Texts(), (Texts{"PrintDialog1", "Printing is done."}));
    // A missing file is compared as empty text and so fails as a mismatch.
    testsupport::ExpectMatchesGolden(fs::ReadFileBytes(listFile).value_or(""),
                                     std::filesystem::path(QV_TEST_SOURCE_DIR) / "golden" / "WsidNamesPrint.txt");
    EXPECT_FALSE(fs::FileExists(machine.DataFolder() + "\\Print01.lc")) << "no report settings are asked";
}

// A workstation without a printer can still print the list to its file.
TEST_F(WsidNamesForm, WithoutAPrinterOnlyTheFileIsOffered) {
    print::SetPrinterListForTest(std::vector<std::string>{});
    Seed(TwelveNames());
    TWSNamesF form;
    AnswerPrintDialog(ui.Seam(), [](QDialog& d) {
        auto* toFile = d.findChild<QCheckBox*>("PrintToFileCB");
        ASSERT_TRUE(toFile);
        // With no printers the file is already chosen and the box is locked, so OK is enough.
        EXPECT_TRUE(toFile->isChecked());
        EXPECT_FALSE(toFile->isEnabled());
        QTest::mouseClick(d.findChild<QPushButton*>("OKBB"), Qt::LeftButton);
    });
    form.Print1Click();
    EXPECT_EQ(ui->Texts(), (Texts{"PrintDialog1", "Printing is done."}));
    // The same golden file as in the test with printers, since the list's content must not depend
    // on them.
    testsupport::ExpectMatchesGolden(fs::ReadFileBytes(DataPath + "\\WsidList.01").value_or(""),
                                     std::filesystem::path(QV_TEST_SOURCE_DIR) / "golden" / "WsidNamesPrint.txt");
}

// A printer chosen gets the list, and no file is written; Cancel prints nothing. The
// test's printers stand for printers the print system does not have, so the printer
// chosen answers with its refusal.
TEST_F(WsidNamesForm, ThePrinterChosenGetsTheListAndCancelPrintsNothing) {
    print::SetPrinterListForTest(std::vector<std::string>{"Front Desk", "Back Office"}, "Front Desk");
    Seed(TwelveNames());
    TWSNamesF form;
    AnswerPrintDialog(ui.Seam(), [](QDialog& d) {
        auto* printers = d.findChild<QComboBox*>("PrinterCB");
        ASSERT_TRUE(printers);
        printers->setFocus();
        // One step down moves from the default, Front Desk, to the second printer.
        QTest::keyClick(printers, Qt::Key_Down);
        EXPECT_EQ(printers->currentText(), "Back Office");
        QTest::mouseClick(d.findChild<QPushButton*>("OKBB"), Qt::LeftButton);
    });
    form.Print1Click();
    // The refusal names Back Office, which shows that the list went to the printer chosen and not
    // to the default.
    EXPECT_EQ(ui->Texts(),
              (Texts{"PrintDialog1", "The printer Back Office cannot be used at this time." + ContactSuffix}));

    // Clears the first run's texts, so the entry found below comes from the cancelled dialog
    // alone. Escape rejects the dialog, which AnswerPrintDialog turns into mrCancel.
    ui->ClearShown();
    AnswerPrintDialog(ui.Seam(), [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
    form.Print1Click();
    EXPECT_EQ(ui->Texts(), Texts{"PrintDialog1"});
    EXPECT_FALSE(fs::FileExists(DataPath + "\\WsidList.01"));
}

}  // namespace
