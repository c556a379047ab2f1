// The ledger interface's forms under the user's keys and clicks: the generic import grid
// with and without the right to change it, the control-file editor making a new data
// folder's control file, and the ledger screen that starts no second run while the
// engine runs for it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <string>
#include <vector>

#include "core/RegSettings.h"
#include "platform/win/Registry.h"
#include "core/forms/FormKit.h"
#include "ledger/GenImport.h"
#include "ledger/forms/EquiTrkU.h"
#include "ledger/forms/GlAllou.h"
#include "ledger/forms/GlCtrlu.h"
#include "ledger/forms/Glu.h"
#include "ledger/forms/SysGenu.h"
#include "ledger/tests/LedgerKit.h"
#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"
#include "testsupport/FileChange.h"
#include "testsupport/FormGeometry.h"
#include "testsupport/QtApp.h"
#include "tools/standin/Standin.h"

namespace {

using namespace ledgertest;
using Strings = std::vector<std::string>;

// Fixture for tests that drive real widgets over LedgerTest's data folder. A test builds a form,
// shows it, lets events run, sends keys or clicks and then compares the raw records in the data
// files. TearDown puts back the globals for rights and folders, which would otherwise carry over
// to the next test.
class LedgerFormsTest : public LedgerTest {
protected:
    void SetUp() override {
        // Qt needs its application object before the first widget is constructed, so it comes
        // ahead of the other setup.
        testsupport::QtApp();
        LedgerTest::SetUp();
    }
    void TearDown() override {
        ModuleFlags[ModSecurity] = 0;
        SpecFuncRights.fill("");
        FileRights.fill("");
        fs::SetProgramFolderForTest(std::nullopt);
        LedgerTest::TearDown();
    }
    // Genimp.lc as it stands in the file, one string per record: the name from the 15 bytes at
    // offset 4 without trailing blanks, then the default type from the byte at 61. A COPIER record
    // of type D reads "COPIER|D". Reading the file and not the form shows what was really saved.
    Strings Devices() const {
        Strings rows;
        for (const std::string& r : data->Records("Genimp.lc"))
            rows.push_back(rtl::TrimRight(r.substr(4, 15)) + "|" + r.substr(61, 1));
        return rows;
    }
    // Enters text in a cell as a user does and commits it with Return. The text needs at least one
    // character, and the grid must be on a shown form with the focus, because the later keys go to
    // whatever widget has the focus by then.
    static void Type(QTableWidget& grid, int row, int column, const char* text) {
        grid.setCurrentCell(row, column);
        // The first key opens the cell's editor, which takes the rest.
        QTest::keyClick(&grid, text[0]);
        QTest::keyClicks(QApplication::focusWidget(), text + 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
};

// Without the right to change it, the grid shows the table and nothing a user does to
// it, typing and leaving a row, inserting or deleting, reaches the file.
TEST_F(LedgerFormsTest, TheGenericImportGridChangesTheTableOnlyWithTheRight) {
    for (const bool right : {true, false}) {
        SCOPED_TRACE(right);
        Fresh();
        data->Insert("Genimp.lc", "GENIMPT",
                     {{{"DeviceName", "COPIER"}, {"DefaultType", "D"}}, {{"DeviceName", "PHONE"}, {"DefaultType", "I"}}});
        ModuleFlags[ModSecurity] = 1;
        SpecFuncRights.fill(right ? "Y" : "N");
        ui->ClearShown();
        // Cleared first, so that the assertion below can only pass if this constructor set the
        // flag.
        FormInitOk = false;
        TSysGenF form;
        ASSERT_TRUE(FormInitOk);
        form.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(form.OKBB->isEnabled(), right);
        form.GenImpDBG->setFocus();
        Type(*form.GenImpDBG, 0, TSysGenF::ColDevice, "SCAN");
        // Leaving the row is what saves it. It also makes PHONE the current row, the one the
        // delete below removes.
        QTest::keyClick(form.GenImpDBG, Qt::Key_Down);
        EXPECT_EQ(Devices(), right ? (Strings{"SCAN|D", "PHONE|I"}) : (Strings{"COPIER|D", "PHONE|I"}));
        // The question comes up inside the click, so its answer has to be queued beforehand.
        // Without the right there is no question to answer.
        if (right) ui->PushAnswer(ui::mrOk);
        QTest::mouseClick(form.GenImpDBN->Button(TSysGenF::nbDelete), Qt::LeftButton);
        QTest::mouseClick(form.GenImpDBN->Button(TSysGenF::nbInsert), Qt::LeftButton);
        if (right) {
            // PHONE is gone from the file. The inserted row exists only in the grid so far, so the
            // file has one record and the grid two.
            EXPECT_EQ(Devices(), Strings{"SCAN|D"});
            EXPECT_EQ(form.RowCount(), 2);
        } else {
            EXPECT_EQ(ui->Texts(), (Strings{NoAccessMsg, NoAccessMsg}));
            EXPECT_EQ(Devices(), (Strings{"COPIER|D", "PHONE|I"}));
            EXPECT_EQ(form.RowCount(), 2);
        }
        form.hide();
    }
}

TEST_F(LedgerFormsTest, TheGenericImportTableIsMadeFromItsTemplateAndAChosenFileSplitsIntoFolderAndName) {
    ASSERT_TRUE(fs::DeleteFile(dataPath + "\\Genimp.lc"));
    FormInitOk = false;
    TSysGenF form;
    ASSERT_TRUE(FormInitOk);
    EXPECT_TRUE(fs::FileExists(dataPath + "\\Genimp.lc"));
    EXPECT_EQ(genimport::SplitChosenFile("C:\\IMPORT\\TIME.TXT"), (std::pair<std::string, std::string>{"C:\\IMPORT", "TIME.TXT"}));
    EXPECT_EQ(genimport::SplitChosenFile("C:\\TIME.TXT"), (std::pair<std::string, std::string>{"C:", "TIME.TXT"}));
    // With 'F' the last argument decides: "F" passes and "D" does not. With 'T' and "N" even a
    // matching "T" fails, while 'A' lets a blank through.
    EXPECT_TRUE(genimport::GroupPasses('F', "G", "F"));
    EXPECT_FALSE(genimport::GroupPasses('F', "G", "D"));
    EXPECT_FALSE(genimport::GroupPasses('T', "N", "T"));
    EXPECT_TRUE(genimport::GroupPasses('A', "N", " "));
}

// A new data folder: choosing the package and leaving the first page makes the control
// file whole, so that the functions that need it can start.
TEST_F(LedgerFormsTest, TheEditorMakesANewFoldersControlFileWhole) {
    ASSERT_TRUE(fs::DeleteFile(dataPath + "\\Gl.lc"));
    FormInitOk = false;
    TGlCtrlF form;
    ASSERT_TRUE(FormInitOk);
    form.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(form.PageControl1->currentIndex(), 0);
    EXPECT_FALSE(form.PageControl1->isTabEnabled(1));
    // Calling the handler directly stands for the user's choice. It writes record "    B" at once,
    // while "    A" follows only with the save.
    form.PackageCBChange(0);
    EXPECT_EQ(GlKeys(), Strings{"    B"});
    EXPECT_TRUE(form.SaveSB->isEnabled());
    EXPECT_TRUE(form.CompanyGB->isVisible());
    EXPECT_FALSE(form.SubAcctCB->isVisible());

    // The click on the tab asks before it returns, so the answer must already be waiting.
    ui->PushAnswer(ui::mrYes);
    QTabBar* tabs = form.PageControl1->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    EXPECT_EQ(ui->Texts(), Strings{"Save changes?"});
    EXPECT_EQ(form.PageControl1->currentIndex(), 1);
    EXPECT_EQ(GlKeys(), (Strings{"    A", "    B"}));

    // Accounts for fees billable, typed and saved.
    QTableWidget& grid = *form.Grids[1];
    const int row = gl::RowOfSlot(1, 4) - 1;
    grid.setFocus();
    Type(grid, row, 1, "1200");
    Type(grid, row, 2, "4000");
    QTest::mouseClick(form.SaveSB, Qt::LeftButton);
    EXPECT_EQ(Accounts(), Strings{"d    |1200|4000|||"});
    // The fourth category character is now set, in step with slot 4 and the letter d of the
    // account key.
    EXPECT_EQ(StoredCodes().substr(0, 5), "   0 ");
    EXPECT_FALSE(form.SaveSB->isEnabled());
    form.hide();
}

// While the engine runs for the screen the screen starts no other run: its buttons are
// greyed, and a run asked for all the same starts nothing.
TEST_F(LedgerFormsTest, NoRunStartsWhileTheEngineRunsForTheScreen) {
    data->Insert("Gl.lc", "GL1", {{{"Key", "    A"}, {"GLNum", "1"}}});
    data->Insert("Gl.lc", "GL2", {{{"Key", "    B"}}});
    const std::filesystem::path folder = machine.ProgramFolder();
    fs::SetProgramFolderForTest(folder);
    PgmPath = fs::ProgramFolder();
    PgmPathLibra = GetLibraPathFmt(PgmPath);
    // The engine stays until the test ends it.
    ASSERT_TRUE(standin::Install(folder, "KRV", "stay"));
    const std::filesystem::path record = standin::RecordFile(folder, "KRV");

    FormInitOk = false;
    TGlF form;
    ASSERT_TRUE(FormInitOk);
    form.show();
    QCoreApplication::processEvents();
    bool checked = false;
    // Queued before the click because the click does not return until the engine ends. The timer
    // fires in the event loop that runs meanwhile, makes its checks there and then kills the
    // engine, which lets the click return.
    QTimer::singleShot(0, &form, [&] {
        std::vector<standin::Run> runs;
        testsupport::AwaitFileChange(record, [&] {
            runs = standin::ReadRecord(record);
            return !runs.empty() && runs[0].pid > 0;
        });
        EXPECT_TRUE(form.Running());
        for (QPushButton* b : {form.GenerateSB, form.PrintControlSB, form.PrintInterfaceSB, form.EditControlSB})
            EXPECT_FALSE(b->isEnabled());
        EXPECT_FALSE(form.Generate1->isEnabled());
        form.GenerateSBClick(2);
        EXPECT_EQ(standin::ReadRecord(record).size(), 1u);
        checked = true;
        ::kill(runs[0].pid, SIGKILL);
    });
    QTest::mouseClick(form.GenerateSB, Qt::LeftButton);
    // Proves that the checks in the timer took place; had it never fired, they would have been
    // skipped without a failure.
    EXPECT_TRUE(checked);
    EXPECT_FALSE(form.Running());
    EXPECT_TRUE(form.GenerateSB->isEnabled());
    EXPECT_EQ(standin::ReadRecord(record).size(), 1u);
    EXPECT_TRUE(ui->Texts().empty());
    form.hide();
}

// The allocation editor from the control-file editor's detail button: every employee
// with the accounts typed for it, saved as the category's allocation rows.
TEST_F(LedgerFormsTest, TheDetailButtonOpensTheAllocationEditorWhoseRowsAreSaved) {
    data->Employees({{{"Employee Code", "AB"}, {"Employee Last Name", "Baker"}},
                     {{"Employee Code", "CD"}, {"Employee First Name", "Carl"}, {"Employee Last Name", "Dunn"}}});
    data->Insert("Gl.lc", "GL1", {{{"Key", "    A"}, {"GLNum", "1"}}});
    // FeeAct is coded "E", which enables the first detail button of page 1. The second belongs to
    // a category left blank and stays disabled.
    data->Insert("Gl.lc", "GL2", {{{"Key", "    B"}, {"FeeAct", "E"}}});
    data->Insert("Gl.lc", "GL3", {Row3("a    ", "1200", "4000")});
    FormInitOk = false;
    TGlCtrlF form;
    ASSERT_TRUE(FormInitOk);
    form.show();
    QCoreApplication::processEvents();
    QTabBar* tabs = form.PageControl1->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    ASSERT_EQ(form.PageControl1->currentIndex(), 1);
    ASSERT_TRUE(form.DetailButtons[1][0]->isEnabled());
    EXPECT_FALSE(form.DetailButtons[1][1]->isEnabled());
    // A marker value: if the dialog never opens, it stays and the comparison after the click
    // fails.
    Strings faults{"<not shown>"};
    // Runs in place of the user while the dialog is modal, so it is queued before the click. The
    // cast is to a reference, so a dialog of another type throws.
    ui->PushModal([&](QDialog& dialog) {
        auto& allo = dynamic_cast<TGlAlloF&>(dialog);
        allo.show();
        QCoreApplication::processEvents();
        faults = testsupport::FormGeometryFaults(allo);
        EXPECT_EQ(allo.windowTitle().toStdString(), "Quorvant  GL Control File - Allocation for Incurred Fee Actual");
        // One row for the category's own accounts, then one for each of the two employees. Row 0
        // shows the stored 1200, and row 2 is CD.
        EXPECT_EQ(allo.AllocatSG->rowCount(), 3);
        EXPECT_EQ(allo.AllocatSG->item(0, 2)->text().toStdString(), " 1200");
        allo.AllocatSG->setFocus();
        Type(*allo.AllocatSG, 2, 2, "1202");
        Type(*allo.AllocatSG, 2, 3, "4002");
        EXPECT_TRUE(allo.SaveBB->isEnabled());
        QTest::mouseClick(allo.SaveBB, Qt::LeftButton);
        EXPECT_FALSE(allo.SaveBB->isEnabled());
        allo.hide();
        return ui::mrOk;
    });
    QTest::mouseClick(form.DetailButtons[1][0], Qt::LeftButton);
    EXPECT_EQ(faults, Strings{});
    // The key is the category letter followed by the employee code padded to four characters, "aCD
    // ". AB had nothing typed and gets no row.
    EXPECT_EQ(Accounts(), (Strings{"a    |1200|4000|||", "aCD  |1202|4002|||"}));
    form.hide();
}

TEST_F(LedgerFormsTest, TheConversionScreenRunsTheChosenFormat) {
    ASSERT_TRUE(win::Registry().CreateKey(HostKey));
    ASSERT_TRUE(fs::WriteFileAtomic(dataPath + "\\BESK.TXT", "\"C100\",\"12\"\r\n"));
    TEquiTrkF form;
    form.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(testsupport::FormGeometryFaults(form), Strings{});
    EXPECT_FALSE(form.Panel2->isVisible());
    QTest::mouseClick(form.RadioGroup1->Button(0), Qt::LeftButton);
    EXPECT_EQ(form.Edit2->text().toStdString(), "\\CCUVLDTB.EQT");
    EXPECT_TRUE(form.Panel2->isVisible());
    form.Edit1->setFocus();
    QTest::keyClicks(form.Edit1, QString::fromStdString(dataPath + "\\BESK.TXT"));
    form.Edit2->clear();
    QTest::keyClicks(form.Edit2, QString::fromStdString(dataPath + "\\OUT.EQT"));
    form.SpinEdit1->setFocus();
    // Selected so that the typed 4 replaces the value instead of joining its digits.
    form.SpinEdit1->selectAll();
    QTest::keyClicks(form.SpinEdit1, "4");
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(ui->Texts(), Strings{"Conversion completed successfully.\r\r1 records written."});
    // The second value, 12, is padded with zeros to the 4 places entered above and joined to C100
    // by a hyphen, giving C100-0012.
    EXPECT_EQ(fs::ReadFileBytes(dataPath + "\\OUT.EQT"), std::optional<std::string>("C100-0012\r\n"));
    EXPECT_EQ(ReadHostValue("EquitracPadChar"), "4");
    form.hide();
}

}  // namespace
