/*
 * Drives the permissions window through its own buttons and edit field, then compares the grid,
 * the file RmConIds and the messages shown. The window is filled on activation, changes stay in
 * the grid until Save, and Exit asks only while something is unsaved. Answers are queued before
 * the click that leads to a question.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "conflict/forms/RmConCkU.h"
#include "conflict/tests/ConflictKit.h"
#include "platform/fs/Files.h"
#include "platform/rtl/Text.h"
#include "testsupport/QtApp.h"

namespace conflicttest {
namespace {

class RmConCkUTest : public ConflictTest {
protected:
    void SetUp() override {
        ConflictTest::SetUp();
        // Qt needs its application object before the first widget is built, so this comes ahead of
        // any form a test creates.
        testsupport::QtApp();
    }
    // Reads column 0 from top to bottom with the padding kept, so a one-letter WSID comes back as
    // "A ". Every row must have an item there, since the pointer is used unchecked.
    static std::vector<std::string> Grid(const conflict::TRmConCkF& f) {
        std::vector<std::string> rows;
        for (int r = 0; r < f.StringGrid1->rowCount(); ++r)
            rows.push_back(f.StringGrid1->item(r, 0)->text().toStdString());
        return rows;
    }
};

TEST_F(RmConCkUTest, AddingAskingOnExitAndSaving) {
    conflict::TRmConCkF f(dataPath);
    // The form is not shown in this test, so its activation is called by hand; that loads the list
    // and creates the missing file.
    f.FormActivate();
    EXPECT_TRUE(Grid(f).empty());
    EXPECT_TRUE(fs::FileExists(dataPath + "\\RmConIds"));
    EXPECT_FALSE(f.SaveBB->isEnabled());
    f.AddBB->click();
    // isHidden tells whether the panel itself was hidden; isVisible would be false in any case
    // while the form is not shown.
    EXPECT_FALSE(f.Panel2->isHidden());
    f.WSIDEB->setText("B");
    f.OKBB->click();
    f.WSIDEB->setText("A");
    // The second entry needs no new click on Add, and it sorts ahead of the first.
    f.OKBB->click();
    EXPECT_EQ(Grid(f), (std::vector<std::string>{"A ", "B "}));
    EXPECT_TRUE(f.SaveBB->isEnabled());
    // Exit with unsaved changes asks; No keeps them.
    ui->PushAnswer(ui::mrNo);
    f.ExitBB->click();
    // Rejected is also a dialog's initial result, so this shows that Exit did not accept the form.
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_EQ(Grid(f), (std::vector<std::string>{"A ", "B "}));
    f.SaveBB->click();
    EXPECT_FALSE(f.SaveBB->isEnabled());
    EXPECT_EQ(fs::ReadFileBytes(dataPath + "\\RmConIds"), std::optional<std::string>("A \r\nB \r\n"));
    f.ExitBB->click();  // nothing unsaved: closes at once
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // One question for two exits: the one after saving asked nothing.
    EXPECT_EQ(ui->Texts(), (std::vector<std::string>{"All changes will be ignored. Is this ok?"}));
}

// A WSID is typed in the records' capitals; a character without a Windows-1252 byte is
// refused as it is typed, so the list never holds a '?' nobody typed.
TEST_F(RmConCkUTest, TheWsidIsTypedInWindows1252) {
    conflict::TRmConCkF f(dataPath);
    f.show();
    f.AddBB->click();
    // Four characters are typed and two remain: both omegas are dropped, the accented e becomes
    // its capital, byte C9, and z becomes Z.
    TypeKeys(f.WSIDEB, QString::fromUtf16(u"\u03A9\u00E9\u03A9z"));
    EXPECT_EQ(rtl::FromQString(f.WSIDEB->text()), "\xC9Z");
    f.OKBB->click();
    f.SaveBB->click();
    EXPECT_EQ(fs::ReadFileBytes(dataPath + "\\RmConIds"), std::optional<std::string>("\xC9Z\r\n"));
    EXPECT_TRUE(ui->Texts().empty()) << testing::PrintToString(ui->Texts());
}

TEST_F(RmConCkUTest, DeletingTheSelectedRow) {
    ASSERT_TRUE(fs::WriteFileAtomic(dataPath + "\\RmConIds", "AB\r\nCD\r\n"));
    conflict::TRmConCkF f(dataPath);
    f.FormActivate();
    // Makes sure no row is selected, so the first click on Delete must answer with the request to
    // select one.
    f.StringGrid1->clearSelection();
    f.DeleteBB->click();
    // Rows count from 0, so this is CD.
    f.StringGrid1->selectRow(1);
    ui->PushAnswer(ui::mrYes);
    f.DeleteBB->click();
    EXPECT_EQ(Grid(f), (std::vector<std::string>{"AB"}));
    EXPECT_EQ(ui->Texts(),
              (std::vector<std::string>{"Please select a row to delete.", "Are you sure you want to delete CD?"}));
}

}  // namespace
}  // namespace conflicttest
