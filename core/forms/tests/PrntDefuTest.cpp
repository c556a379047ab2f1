/*
 * Takes the printing choices dialog through whole requests, from stored record to printing
 * globals. SetUp builds a workstation with its printer table, registry values, printers, trays and
 * report folders. A test may alter a record, then asks for a report while a queued function works
 * the controls. The results are read from globals such as PrintDest and PrintFullName, from the
 * disk, and from the list of everything that was shown. That list holds dialogs by name and
 * messages by text, in order.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <filesystem>

#include "core/PdfReg.h"
#include "core/PrintWsid.h"
#include "core/PrntDefLogic.h"
#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "core/forms/EMLSetU.h"
#include "core/forms/FormKit.h"
#include "core/forms/PrntDefu.h"
#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"
#include "platform/print/PaperBins.h"
#include "platform/print/Printers.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Text.h"
#include "platform/titan/Table.h"
#include "platform/win/Registry.h"
#include "resources/Resources.h"
#include "testsupport/DataFolder.h"
#include "testsupport/QtApp.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempMachine.h"

namespace {

using Texts = std::vector<std::string>;

// The dialog's answer when the drive is done: what a modal run would have returned.
ui::ModalResult Closed(const QDialog& form) {
    // An open dialog has no answer yet, so it counts as cancelled here.
    if (form.isVisible()) return ui::mrCancel;  // still open: the frame closes it
    return form.result() == QDialog::Accepted ? ui::mrOk : ui::mrCancel;
}

std::string Text(const QLabel* l) { return rtl::FromQString(l->text()); }
std::string Text(const QLineEdit* e) { return rtl::FromQString(e->text()); }

// Holds a complete workstation for the dialog. Much of it is global state, so what SetUp installs
// TearDown takes out again.
class PrintingChoicesForm : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::QtApp();
        ResetGlobals();
        // The printing choices are globals apart from the ones ResetGlobals clears here, so both
        // resets are called, before and after.
        ResetPrintingChoices();
        rtl::ResetFormatSettings();
        SetCommandLine({"qvlmain"});
        titan::SetTableResourceProvider(resources::FindTableResource);
        DataPath = machine.DataFolder();
        // Set before the table is created, because the workstation id is part of its file name: AB
        // gives PRINTAB.LC.
        Wsid = "AB";
        PgmPath = fs::ToWindowsPath(machine.ProgramFolder());
        // A fixed day, since generated report names contain it.
        SysDate = rtl::EncodeDate(2026, 3, 5);
        std::filesystem::copy_file(std::filesystem::path(testsupport::DataFolder::BuiltProgramFolder()) / "Print.clo",
                                   machine.ProgramFolder() / "Print.clo");
        // The records below go into this table, so it must exist before it is opened.
        ASSERT_TRUE(CreatePrintWSid());
        titan::TTable t;
        t.SetTableName(PrintWsidTableName());
        t.Open();
        // Gives each known report a record on the first printer, so that a request finds stored
        // settings and raises no question about defaults.
        for (const PrintReportRow& row : PrintReports) {
            t.Insert();
            WritePrintRec(t, MakePrinterRecord(row.reportNum, "Front Desk"));
            t.Post();
        }
        win::Registry reg;
        ASSERT_TRUE(reg.OpenKey(HDataKey, true));
        ASSERT_TRUE(reg.WriteString("D_0", "Main"));
        ASSERT_TRUE(reg.WriteString("H_0", DataPath));
        print::SetPrinterListForTest(std::vector<std::string>{"Front Desk", "Back Office"}, "Front Desk");
        // Only Front Desk gets trays, two of them, which is the count the tray lists are checked
        // for.
        print::SetInputSlotsForTest(std::map<std::string, std::optional<std::vector<print::InputSlot>>>{
            {"Front Desk", std::vector<print::InputSlot>{{"tray-1", "Tray 1"}, {"manual", "Manual"}}}});
        ASSERT_TRUE(RegisterPdfDll(PgmPath + "\\"));
        // These folders are the branches that the folder list is expected to show.
        std::filesystem::create_directories(machine.HostPath("C:\\REPORTS\\MONTHLY"));
        std::filesystem::create_directories(machine.HostPath("C:\\REPORTS\\YEARLY"));
    }
    void TearDown() override {
        // The provider and the two printer lists are process-wide overrides, and would otherwise
        // still be in force for tests in other fixtures.
        titan::SetTableResourceProvider(nullptr);
        print::SetPrinterListForTest(std::nullopt);
        print::SetInputSlotsForTest(std::nullopt);
        ResetGlobals();
        ResetPrintingChoices();
    }

    // Turns a report's stored choice from printer to file, in C:\REPORTS under the given name. It
    // has to run before Ask, as the dialog takes its starting state from the record.
    void ToFile(int reportNum, const std::string& name) {
        titan::TTable t;
        t.SetTableName(PrintWsidTableName());
        t.Open();
        // The index is chosen first because FindKey looks the key up in the current one.
        t.SetIndexName(PrintReportNumIndex);
        ASSERT_TRUE(t.FindKey({PrintReportKey(reportNum)}));
        // The whole record is read and three fields are changed, so that the write leaves the
        // others as they were.
        TPrintRec r = ReadPrintRec(t);
        r.PrntToFile = "Y";
        r.DirPath = "C:\\REPORTS";
        r.FileName = name;
        t.Edit();
        WritePrintRec(t, r);
        t.Post();
    }

    // Runs one request; drive works the dialog while it is shown.
    void Ask(TPrntDefF& form, int mode, int report, const std::function<void(TPrntDefF&)>& drive) {
        // Queued before the request, because GetPrinterInfo shows the dialog and comes back after
        // it has closed. The function is copied into the queue so that it does not depend on the
        // argument.
        ui->PushModal([&form, drive](QDialog&) {
            drive(form);
            return Closed(form);
        });
        form.GetPrinterInfo(mode, report);
    }

    testsupport::TempMachine machine;
    testsupport::ScriptedUi ui;
};

TEST_F(PrintingChoicesForm, ATypedFileNameBecomesTheAnswer) {
    TPrntDefF form;
    EXPECT_EQ(form.objectName(), "PrntDefF");
    Ask(form, 0, 36, [](TPrntDefF& f) {
        EXPECT_EQ(f.windowTitle(), "Printing Choices");
        EXPECT_TRUE(f.PrinterFileScreenRG->Button(0)->isChecked()) << "Printer, as stored";
        EXPECT_FALSE(f.PrintFileNameEB->isEnabled());
        f.PrinterFileScreenRG->Button(1)->click();
        EXPECT_TRUE(f.PrintFileNameEB->isEnabled());
        EXPECT_TRUE(f.DataOrTextRG->isEnabled());
        // Real key events are sent, since the change to capitals is part of what happens while
        // typing.
        QTest::keyClicks(f.PrintFileNameEB, "list.txt");
        EXPECT_EQ(Text(f.PrintFileNameEB), "LIST.TXT") << "names are kept in capitals";
        EXPECT_EQ(Text(f.PrintFileL), "C:\\LIST.TXT");
        f.findChild<QPushButton*>("OKBB")->click();
    });
    EXPECT_EQ(PrintDest, 100);
    EXPECT_EQ(PrintFullName, "C:\\LIST.TXT");
    EXPECT_EQ(PrintToFileCode, std::string_view("Y"));
    // The file is there once OK has closed the dialog, before a report has printed anything.
    EXPECT_TRUE(fs::FileExists("C:\\LIST.TXT"));
    EXPECT_TRUE(ui->Texts().size() == 1u) << "only the dialog was shown";
    EXPECT_EQ(ui->Shown()[0].text, "PrntDefF");
}

TEST_F(PrintingChoicesForm, CancelAndTheFrameLeaveNoDestination) {
    ToFile(36, "LIST.TXT");
    TPrntDefF form;
    Ask(form, 0, 36, [](TPrntDefF& f) {
        EXPECT_TRUE(f.PrinterFileScreenRG->Button(1)->isChecked());
        // The destination is already set while the dialog is open, so the 0 below is the work of
        // Cancel.
        EXPECT_EQ(PrintDest, 100);
        f.CancelBB->click();
    });
    EXPECT_EQ(PrintDest, 0);
    EXPECT_EQ(PrintFullName, "");
    // The same form is used again, and the name must come back from the record although Cancel
    // emptied the global.
    Ask(form, 0, 36, [](TPrntDefF& f) { EXPECT_EQ(Text(f.PrintFileNameEB), "LIST.TXT"); });  // closed by its frame
    EXPECT_EQ(PrintDest, 0);
    EXPECT_EQ(PrintFullName, "C:\\REPORTS\\LIST.TXT") << "the frame changes nothing else";
    EXPECT_FALSE(fs::FileExists("C:\\REPORTS\\LIST.TXT"));
}

TEST_F(PrintingChoicesForm, TheControlsShowWhatTheReportIsOffered) {
    TPrntDefF form;
    Ask(form, 0, 1, [](TPrntDefF& f) {
        // isHidden() reads the control's own flag, so the answer does not depend on whether its
        // parents are on screen.
        EXPECT_FALSE(f.PaperBinGB->isHidden());
        EXPECT_EQ(f.PaperBinFirstPageCB->count(), 2);
        EXPECT_EQ(rtl::FromQString(f.PaperBinFirstPageCB->itemText(1)), "Tray 1     [2]");
        EXPECT_EQ(rtl::FromQString(f.PrintOrientationRG->Button(0)->text()), "10 cpi/6 lpi");
        EXPECT_TRUE(f.PrintOrientationRG->Button(2)->isHidden());
        EXPECT_TRUE(f.CheckBoxDuplex->isHidden());
        EXPECT_EQ(f.AvailPrintersCB->count(), 2);
        EXPECT_EQ(f.AvailPrintersCB->currentIndex(), 0);
        f.PaperBinOtherPagesCB->setCurrentIndex(1);
        // setCurrentIndex() does not send activated(), which Qt keeps for a choice by the user, so
        // the signal is sent by hand.
        emit f.PaperBinOtherPagesCB->activated(1);
        f.OKBB->click();
    });
    EXPECT_EQ(PrintDest, 255);
    // List index 1 is the second tray, shown as "Tray 1     [2]", and the number kept for it is 2.
    EXPECT_EQ(OtherPagesBin[BinNumberPos], 2);

    // This changes the title, and it is set between requests on one form to show that the title is
    // worked out again for each.
    PrintPostingTrail = 1;
    Ask(form, 0, 41, [](TPrntDefF& f) { EXPECT_EQ(f.windowTitle(), "Printing Choices (Posting)"); });
    Ask(form, 0, 2, [](TPrntDefF& f) {
        EXPECT_FALSE(f.CheckBoxDuplex->isHidden());
        EXPECT_FALSE(f.CheckBoxDuplex->isChecked());
        EXPECT_FALSE(f.PrintOrientationRG->Button(2)->isHidden());
        EXPECT_TRUE(f.PaperBinGB->isHidden());
        f.CheckBoxDuplex->click();
        f.OKBB->click();
    });
    // The form outlives its modal run, so the tick can still be read here; the next request clears
    // it.
    EXPECT_TRUE(form.CheckBoxDuplex->isChecked()) << "the report screen reads the box after the dialog";
    Ask(form, 0, 2, [](TPrntDefF& f) { EXPECT_FALSE(f.CheckBoxDuplex->isChecked()) << "unticked on every request"; });
}

TEST_F(PrintingChoicesForm, TheNameBoxRefusesKeysAndLongNames) {
    ToFile(36, "LIST.TXT");
    TPrntDefF form;
    Ask(form, 0, 36, [](TPrntDefF& f) {
        f.PrintFileNameEB->selectAll();
        QTest::keyClick(f.PrintFileNameEB, Qt::Key_Backspace);
        // The colon is refused with a message and the letters on both sides of it are kept, which
        // gives AB.
        QTest::keyClicks(f.PrintFileNameEB, "A:B");
        EXPECT_EQ(Text(f.PrintFileNameEB), "AB");
        f.PrintFileNameEB->setText("ABCDEFGHIJ");
        // The change is passed to the logic by hand, so that it knows the ten-letter name before
        // the box is left.
        f.Logic().PrintFileNameEBChange("ABCDEFGHIJ");
        EXPECT_FALSE(f.PrintFileNameEBExit());
        f.CancelBB->click();
    });
    // The list proves the order as well: first the dialog, then the refused key, then the name
    // that is too long.
    EXPECT_EQ(ui->Texts(), (Texts{"PrntDefF", RefusedNameKeyMsg, "File name is too long!"}));
}

TEST_F(PrintingChoicesForm, TheFolderTreeOpensFolders) {
    ToFile(36, "LIST.TXT");
    TPrntDefF form;
    Ask(form, 0, 36, [](TPrntDefF& f) {
        QListWidget* tree = f.PrintFilePathDLB;
        std::vector<std::string> shown;
        for (int i = 0; i < tree->count(); ++i) shown.push_back(rtl::FromQString(tree->item(i)->text()));
        // Two spaces of indent stand for one level, so the open folder, its parents and its
        // sub-folders can be read from the text alone.
        EXPECT_EQ(shown, (Texts{"C:\\", "  REPORTS", "    MONTHLY", "    YEARLY"}));
        // Row 3 is YEARLY. Opening it changes the folder and keeps the file name.
        emit tree->itemActivated(tree->item(3));
        EXPECT_EQ(Text(f.PrintFileL), "C:\\REPORTS\\YEARLY\\LIST.TXT");
        EXPECT_EQ(rtl::FromQString(f.DriveComboBox1->currentText()), "C:");
        f.OKBB->click();
    });
    EXPECT_EQ(PrintFullName, "C:\\REPORTS\\YEARLY\\LIST.TXT");
    // The chosen folder is also stored as a host value, apart from the report's own record.
    EXPECT_EQ(ReadHostValue("DefPrintToFilePath"), "C:\\REPORTS\\YEARLY");
}

TEST_F(PrintingChoicesForm, TheExistingFileQuestionInTheDialog) {
    ToFile(36, "LIST.TXT");
    ASSERT_TRUE(fs::WriteFileAtomic("C:\\REPORTS\\LIST.TXT", "earlier\r\n"));
    TPrntDefF form;
    Ask(form, 0, 36, [](TPrntDefF& f) {
        EXPECT_TRUE(f.DelAppPrintFileExitRG->isHidden());
        f.OKBB->click();
        // The first OK does not close the dialog: it swaps the destination choices for the
        // question about the existing file. A second OK accepts the answer.
        EXPECT_TRUE(f.isVisible()) << "the file is there";
        EXPECT_FALSE(f.DelAppPrintFileExitRG->isHidden());
        EXPECT_TRUE(f.PrinterFileScreenRG->isHidden());
        EXPECT_TRUE(f.DelAppPrintFileExitRG->Button(0)->isChecked());
        // The first answer is preselected, so the second has to be clicked to keep the file's
        // contents.
        f.DelAppPrintFileExitRG->Button(1)->click();
        f.OKBB->click();
    });
    EXPECT_EQ(PrintDest, 100);
    EXPECT_EQ(fs::ReadFileBytes("C:\\REPORTS\\LIST.TXT").value_or(""), "earlier\r\n") << "kept for appending";
}

TEST_F(PrintingChoicesForm, WithoutAnyPrinterOkClosesTheDialogWithAPdf) {
    // Replaces the two printers from SetUp, and must come before the request that reads the list.
    print::SetPrinterListForTest(std::vector<std::string>{});
    ToFile(3, "AGING.TXT");
    TPrntDefF form;
    Ask(form, 0, 3, [](TPrntDefF& f) {
        EXPECT_EQ(f.AvailPrintersCB->count(), 0);
        // Choosing the third format also changes the extension, from AGING.TXT to AGING.PDF.
        f.DataOrTextRG->Button(2)->click();
        EXPECT_EQ(Text(f.PrintFileNameEB), "AGING.PDF");
        f.OKBB->click();
        EXPECT_FALSE(f.isVisible()) << "a PDF needs no printer";
    });
    EXPECT_EQ(PrintDest, 100);
    EXPECT_TRUE(PrintToPdf);
    EXPECT_EQ(PrintFullName, "C:\\REPORTS\\AGING.PDF");
    EXPECT_EQ(PrinterName, "");
    // The warning comes before the dialog and does not stop it from opening.
    EXPECT_EQ(ui->Texts(), (Texts{"You have no windows printers!\r\rYou must have at least one windows printer in "
                                  "order to print QUORVANT reports.",
                                  "PrntDefF"}));
}

// With no printer installed, OK on the printer says why nothing happens and keeps the
// dialog open for another choice.
TEST_F(PrintingChoicesForm, WithoutAnyPrinterOkOnThePrinterSaysSoAndStays) {
    print::SetPrinterListForTest(std::vector<std::string>{});
    TPrntDefF form;
    // Noted while the dialog is open, because it has been closed by the time the check runs.
    bool stayed = false;
    Ask(form, 0, 3, [&stayed](TPrntDefF& f) {
        QRadioButton* printer = f.PrinterFileScreenRG->Button(prntdef::DestPrinter);
        // The click lands near the left edge, on the round mark, which works whatever the width of
        // the button.
        QTest::mouseClick(printer, Qt::LeftButton, {}, QPoint(6, printer->height() / 2));
        ASSERT_TRUE(printer->isChecked());
        QTest::mouseClick(f.OKBB, Qt::LeftButton);
        stayed = f.isVisible();
        f.CancelBB->click();
    });
    EXPECT_TRUE(stayed);
    EXPECT_EQ(PrintDest, 0);
    // The same message appears twice: once before the dialog opens and once for the OK that was
    // refused.
    EXPECT_EQ(ui->Texts(), (Texts{NoPrintersMsg, "PrntDefF", NoPrintersMsg}));
}

TEST_F(PrintingChoicesForm, TheEqualsKeyOfStatementsAsksForADebugRun) {
    TPrntDefF form;
    ui->PushModal([&form](QDialog&) {
        // The key goes to the printer list, which has to pass it on as the debug request and not
        // treat it as a search in its entries.
        QTest::keyClick(form.AvailPrintersCB, Qt::Key_Equal);
        return Closed(form);
    });
    // Answers the question that the key raises inside the dialog, so it must be queued before the
    // request starts.
    ui->PushAnswer(ui::mrYes);
    form.GetPrinterInfo(0, 1);
    // The dialog is still open when the drive ends and so counts as cancelled, yet the debug
    // choice stays set.
    EXPECT_TRUE(PrintDebugRun);
    EXPECT_EQ(ui->Texts(), (Texts{"PrntDefF", "Run with debugging on?"}));
}

TEST_F(PrintingChoicesForm, DeclinedDefaultsShowNothing) {
    // Removes the table that SetUp made, so the request has to ask about default settings. No
    // dialog is queued, because the answer No must end the request before one is shown.
    fs::DeleteFile(PrintWsidFileName());
    TPrntDefF form;
    ui->PushAnswer(ui::mrNo);
    form.GetPrinterInfo(0, 36);
    EXPECT_EQ(PrintDest, 0);
    EXPECT_EQ(ui->Texts(), Texts{"The PRINTAB.LC file is missing.\rDo you want to use the default settings?"});
}

TEST_F(PrintingChoicesForm, TheEmailSettingsFormIsFilledAndItsSaveReported) {
    TPrntDefF form;
    // The same five positions as the main window uses: reports, sender, host, statement and port,
    // with 4 as the last index. The empty first value makes the form fall back to its default
    // programs.
    const std::vector<std::string> values{"", "office@example.com", "smtp.example.com", "Your statement|1|Please pay",
                                          "25"};
    ui->PushModal([](QDialog& d) {
        // The cast relies on EmailSetup showing this form and no other.
        auto& eml = static_cast<TBESKEmlF&>(d);
        EXPECT_EQ(eml.ProgramRows()[0].name, "Quorvant Emailer");
        EXPECT_TRUE(eml.ProgramRows()[0].ticked);
        EXPECT_FALSE(eml.ProgramRows()[1].ticked);
        EXPECT_EQ(rtl::FromQString(eml.EditSender->text()), "office@example.com");
        EXPECT_EQ(rtl::FromQString(eml.Edit1->text()), "Your statement");
        EXPECT_EQ(eml.RadioGroup1->ItemIndex(), 2);
        eml.SaveBitBtn->click();
        return ui::mrOk;
    });
    // The result tells whether the settings were saved: true after Save and false after Exit, with
    // the same values handed in.
    EXPECT_TRUE(form.EmailSetup(values, 4));
    ui->PushModal([](QDialog& d) {
        static_cast<TBESKEmlF&>(d).ExitFindBitBtn->click();
        return ui::mrCancel;
    });
    EXPECT_FALSE(form.EmailSetup(values, 4));
}

TEST_F(PrintingChoicesForm, TheNamingServicesOfTheDialog) {
    std::int64_t n = 1679616;
    EXPECT_EQ(TPrntDefF::GetTimeName(n), "DJD7");
    // Set first, as the name is made for the current report. Its digits 030526 are 5 March 2026,
    // the day fixed in SetUp.
    CurRptNum = 61;
    EXPECT_EQ(TPrntDefF::StarPlus("*"), "TB030526");
    EXPECT_EQ(TPrntDefF::DoPrintPathFileName("C:\\REPORTS", "A.TXT"), "C:\\REPORTS\\A.TXT");
    // Starts as true, so the false below can only come from the call, which also shows the message
    // naming the program folder.
    bool ok = true;
    TPrntDefF::NoPgmOrDataDir(ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ui->Texts(), Texts{"Please do NOT use the Quorvant Program directory\r    " + PgmPath +
                                 "\r\ror ANY Quorvant Data directory for reports.\r\rPlease choose another path."});
    // Eight letters is the limit for a name without an extension: nine are refused and eight are
    // taken.
    EXPECT_FALSE(TPrntDefF::EditFileName("ABCDEFGHI"));
    EXPECT_TRUE(TPrntDefF::EditFileName("ABCDEFGH"));
}

}  // namespace
