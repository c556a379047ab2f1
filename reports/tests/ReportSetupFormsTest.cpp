// Report Setup's forms offscreen: the grid shown from the settings file, a setup copied
// FROM another workstation through the copy dialog, and the statement-font group.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTest>

#include <filesystem>

#include "core/PrintWsid.h"
#include "core/PrntDefLogic.h"
#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"
#include "platform/print/Printers.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text.h"
#include "platform/titan/Table.h"
#include "platform/win/Registry.h"
#include "reports/forms/FontU.h"
#include "reports/forms/NuPrntu.h"
#include "reports/forms/sysrepu.h"
#include "resources/Resources.h"
#include "testsupport/DataFolder.h"
#include "testsupport/FormGeometry.h"
#include "testsupport/ModalSteps.h"
#include "testsupport/QtApp.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempMachine.h"
#include "platform/ui/ScriptedSeam.h"

namespace {

using Texts = std::vector<std::string>;

// Two workstations share one data folder. AB, the one under test, has page length 66 and prints on
// Front Desk, while CD has 88 and Back Office. The differing values let a test tell a copied setup
// from the original.
class ReportSetupFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::QtApp();
        // Globals and printing choices belong to the whole process, so they are reset before the
        // assignments below, and the globals again in TearDown.
        ResetGlobals();
        ResetPrintingChoices();
        // Installed before MakeFile runs, because that opens tables whose names carry the suffix
        // ;RES:Print.
        titan::SetTableResourceProvider(resources::FindTableResource);
        print::SetPrinterListForTest(std::vector<std::string>{"Front Desk", "Back Office"}, "Front Desk");
        DataPath = machine.DataFolder();
        Wsid = "AB";
        PgmPath = fs::ToWindowsPath(machine.ProgramFolder());
        win::Registry reg;
        ASSERT_TRUE(reg.OpenKey(HDataKey, true));
        ASSERT_TRUE(reg.WriteString("D_0", "Main"));
        ASSERT_TRUE(reg.WriteString("H_0", "C:\\QVDATA"));
        MakeFile("AB", "Front Desk", "66");
        MakeFile("CD", "Back Office", "88");
    }
    void TearDown() override {
        // nullopt takes the test list away. An empty vector would instead stand for a workstation
        // that has no printers.
        print::SetPrinterListForTest(std::nullopt);
        titan::SetTableResourceProvider(nullptr);
        ResetGlobals();
    }
    // A complete file whose reports all have the page length given.
    void MakeFile(const std::string& wsid, const std::string& printer, const std::string& length) {
        // With false as the last argument an existing target is replaced. The second test relies
        // on this when it copies the template over AB's complete file.
        ASSERT_TRUE(fs::CopyFile(fs::ToWindowsPath(testsupport::DataFolder::BuiltProgramFolder()) + "\\Print.clo",
                                 DataPath + "\\Print" + wsid + ".lc", false));
        titan::TTable t;
        t.SetTableName(DataPath + "\\Print" + wsid + ".LC;RES:Print");
        t.Open();
        // Runs before the inserts, so the length goes to the template's settings records and not
        // to the printer records added next.
        for (t.First(); !t.Eof(); t.Next()) {
            t.Edit();
            t.FieldByName("PageLen").SetAsString(length);
            t.Post();
        }
        for (const PrintReportRow& row : PrintReports) {
            t.Insert();
            WritePrintRec(t, MakePrinterRecord(row.reportNum, printer));
            t.Post();
        }
        // The template has no settings record for report 35, so one is built here. With 33
        // template records and 34 printer records it makes 68, a pair for each of the 34 reports.
        TPrintRec r35 = MakeReport35Settings();
        r35.PageLen = length;
        t.Insert();
        WritePrintRec(t, r35);
        t.Post();
    }
    // row and col must name a cell that holds an item, since its pointer is used directly.
    // Trimming drops the blanks that pad the cell text.
    static std::string Shown(TRepSysF& f, int row, int col) {
        return rtl::Trim(rtl::FromQString(f.ReportSG->item(row, col)->text()));
    }

    testsupport::TempMachine machine;
    testsupport::ScriptedUi ui;
};

TEST_F(ReportSetupFormTest, TheGridShowsTheFileAndACopyFromAnotherWorkstation) {
    TRepSysF form;
    ASSERT_TRUE(FormInitOk);
    EXPECT_EQ(rtl::FromQString(form.windowTitle()), "Report Setup       C:\\QVDATA       WSID = AB");
    // Queued now and run when ShowModal below puts the form up. Checks that need the form on
    // screen therefore belong inside the handler.
    ui->PushModal([&](QDialog&) {
        EXPECT_EQ(Shown(form, 0, 3), "WINDOWS PRINTER");
        EXPECT_EQ(Shown(form, 1, 1), "Fonts");
        EXPECT_EQ(Shown(form, 24, 0), "LISTS");
        // Row 42 belongs to report 66, but the 66 expected here is the page length SetUp gave to
        // AB's file.
        EXPECT_EQ(Shown(form, 42, 2), "66");
        EXPECT_EQ(Shown(form, 42, 3), "Front Desk");
        EXPECT_TRUE(form.StatementFontsSize1->isEnabled());

        // Queued before the trigger, because the copy dialog runs inside it and trigger returns
        // once that dialog has closed.
        ui->PushModal([](QDialog& d) {
            auto& copy = dynamic_cast<TNuPrntF&>(d);
            EXPECT_EQ(testsupport::FormGeometryFaults(copy), Texts{});
            EXPECT_EQ(rtl::FromQString(copy.PromptL->text()), "FROM which WSID do you want to copy?");
            copy.WsidEB->setText("CD");
            // This lambda captures nothing, so it reaches the scripted seam through CurrentSeam.
            // The Yes has to be waiting before the click, as the overwrite question comes up
            // inside it.
            ui::ScriptedSeam& seam = dynamic_cast<ui::ScriptedSeam&>(ui::CurrentSeam());
            seam.PushAnswer(ui::mrYes);
            copy.CopyBB->click();
            copy.ExitBB->click();
            return ui::mrOk;
        });
        form.CopyFrom1->trigger();
        // The grid shows what was copied, and Save keeps it.
        EXPECT_EQ(Shown(form, 42, 2), "88");
        EXPECT_EQ(Shown(form, 42, 3), "Back Office");
        form.SaveBB->click();
        return ui::mrCancel;
    });
    ui::ShowModal(form);
    // Texts holds form names and messages in the order they appeared, so this also checks that the
    // question came after the dialog opened.
    EXPECT_EQ(ui->Texts(), (Texts{"RepSysF", "NuPrntF",
                                  "You are about to overwrite your report setup data with the data from workstation "
                                  "CD.\r\rAre you sure you want to do this?",
                                  "Workstation CD report setup has been copied to this workstation(AB."}));
    titan::TTable t;
    t.SetTableName(PrintWsidTableName());
    t.Open();
    t.SetIndexName(PrintReportNumIndex);
    // Fatal on failure, because ReadPrintRec reads whichever record the table stands on.
    ASSERT_TRUE(t.FindKey({titan::TValue(PrintReportKey(66))}));
    EXPECT_EQ(ReadPrintRec(t).PageLen, "88");
}

// On a workstation without printers, whose file holds the settings records alone, a page
// length typed into the Pre-Billing Ledgers row and saved with the button reaches that
// report's record.
TEST_F(ReportSetupFormTest, ALengthTypedOnAFileWithoutPrinterRecordsIsSavedToItsReport) {
    print::SetPrinterListForTest(std::vector<std::string>{});
    // Replaces the complete file from SetUp by the bare template, which has no printer records and
    // nothing for report 35.
    ASSERT_TRUE(fs::CopyFile(fs::ToWindowsPath(testsupport::DataFolder::BuiltProgramFolder()) + "\\Print.clo",
                             DataPath + "\\PrintAB.lc", false));
    TRepSysF form;
    ASSERT_TRUE(FormInitOk);
    ui->PushModal([&](QDialog&) {
        EXPECT_EQ(Shown(form, 2, 0), "Pre-Billing Ledgers");
        const QRect length = form.ReportSG->visualItemRect(form.ReportSG->item(2, 2));
        // visualItemRect answers in viewport coordinates, so the click goes to the viewport and
        // not to the table widget.
        QTest::mouseClick(form.ReportSG->viewport(), Qt::LeftButton, {}, length.center());
        EXPECT_EQ(form.ReportSG->currentRow(), 2);
        // Three backspaces empty the cell, as an accepted length has at most three digits (48 to
        // 255).
        for (int i = 0; i < 3; ++i) QTest::keyClick(form.ReportSG, Qt::Key_Backspace);
        QTest::keyClicks(form.ReportSG, "60");
        EXPECT_EQ(Shown(form, 2, 2), "60");
        QTest::mouseClick(form.SaveBB, Qt::LeftButton);
        return ui::mrCancel;
    });
    ui::ShowModal(form);
    const Texts shown = ui->Texts();
    // Fatal on a wrong count, because four elements are indexed below. The first message comes
    // from the constructor, ahead of the form's own name.
    ASSERT_EQ(shown.size(), 4u) << ::testing::PrintToString(shown);
    EXPECT_NE(shown[0].find("file is incomplete!"), std::string::npos);
    EXPECT_EQ(shown[1], "RepSysF");
    // The printer list says it first, as it does for every form that meets it empty.
    EXPECT_EQ(shown[2], "You have no windows printers!\r\rYou must have at least one windows printer in order to "
                        "print QUORVANT reports.");
    EXPECT_EQ(shown[3], "You have no windows printers.\r\rYou must have at least one printer to use this feature.");
    titan::TTable t;
    t.SetTableName(PrintWsidTableName());
    t.Open();
    t.SetIndexName(PrintReportNumIndex);
    const std::optional<TPrintRec> ledgers = FindPrintRec(t, 2);
    ASSERT_TRUE(ledgers);
    EXPECT_EQ(ledgers->PageLen, "60");
    EXPECT_TRUE(FindPrintRec(t, PrinterRecordNum(2)));
    // Saving added 35 records to the template's 33: a printer record for each of the 34 reports
    // and the settings record of report 35.
    EXPECT_EQ(t.RecordCount(), 68);
}

TEST_F(ReportSetupFormTest, TheStatementFontGroup) {
    TRepSysF form;
    ASSERT_TRUE(FormInitOk);
    ui->PushModal([&](QDialog&) {
        form.StatementFontsSize1->trigger();
        EXPECT_TRUE(form.StatementFontGB->isVisible());
        EXPECT_EQ(rtl::FromQString(form.StatementFontGB->title()), "   Statement Fonts for WSID = AB  ");
        // Index 3 is the line numbered 04 in the font file. No font file exists yet, so the label
        // starts at the default.
        EXPECT_EQ(rtl::FromQString(form.FontL[3]->text()), "Courier New 12");
        ui->PushModal([](QDialog& d) {
            auto& chooser = dynamic_cast<TFontF&>(d);
            EXPECT_EQ(testsupport::FormGeometryFaults(chooser), Texts{});
            EXPECT_EQ(chooser.FontNameCB->currentText(), "Courier New");
            EXPECT_EQ(chooser.FontSizeCB->currentText(), "12");
            chooser.FontNameCB->setCurrentText("Arial");
            chooser.FontStyleCB->setCurrentIndex(1);
            chooser.FontSizeCB->setCurrentText("9");
            EXPECT_TRUE(chooser.PreviewL1->font().italic());
            chooser.BitBtn1->click();
            return chooser.result();
        });
        form.FontBB[3]->click();
        EXPECT_EQ(rtl::FromQString(form.FontL[3]->text()), "Arial 9  Italic");
        form.SaveFontsBB->click();
        EXPECT_FALSE(form.StatementFontGB->isVisible());
        return ui::mrCancel;
    });
    ui::ShowModal(form);
    // SaveFontsBB wrote the fonts although the form itself ends with mrCancel. An absent file
    // would read as an empty string and fail here.
    EXPECT_EQ(fs::ReadFileBytes(DataPath + "\\StFontAB.txt").value_or(""),
              "01,Courier New,12,,0\r\n02,Courier New,12,,0\r\n03,Courier New,12,,0\r\n04,Arial,9,I,0\r\n");
}

// Opened as the main window's item opens it, with the main window as its owner and in
// its own modal loop: when it shows, the grid shows all its columns and rows, or the form
// is as wide or as tall as the screen has room for; nothing on it is hidden or covered.
TEST_F(ReportSetupFormTest, OpenedAsTheMenuOpensItItShowsAsMuchOfTheGridAsTheScreenHolds) {
    QWidget main;
    main.show();
    testsupport::ModalSteps steps;
    QSize shown, room, grid, content;
    std::vector<std::string> faults;
    steps.Then([&](QWidget& w) {
        auto& form = static_cast<TRepSysF&>(w);
        shown = form.size();
        // The space left for the form without its frame. With 800 by 600 available and a frame
        // adding 8 by 30, room is 792 by 570.
        room = form.screen()->availableGeometry().size() - (form.frameGeometry().size() - form.size());
        grid = form.ReportSG->viewport()->size();
        for (int c = 0; c < form.ReportSG->columnCount(); ++c)
            content.rwidth() += form.ReportSG->columnWidth(c);
        for (int r = 0; r < form.ReportSG->rowCount(); ++r)
            content.rheight() += form.ReportSG->rowHeight(r);
        faults = testsupport::FormGeometryFaults(form);
        // Ends the modal loop, so that ShowModal returns and the sizes can be compared.
        form.reject();
    });
    // Cleared first, so that a true value afterwards comes from this constructor.
    FormInitOk = false;
    // The form has two owners, main and the pointer. Declared after main, it is destroyed first
    // and takes itself off main's list of children, so it is deleted once.
    const std::unique_ptr<TRepSysF> form(new TRepSysF(&main));
    ASSERT_TRUE(FormInitOk);
    ui::ShowModal(*form);
    // Proves that the step ran. Sizes left at their defaults would all be equal and the
    // comparisons below would pass.
    ASSERT_EQ(steps.StepsLeft(), 0u);
    EXPECT_TRUE(steps.Unexpected().empty());
    // Scrolling sideways is accepted when the form has already taken the full width of the screen.
    // The height check below follows the same rule.
    EXPECT_TRUE(grid.width() >= content.width() || shown.width() == room.width())
        << "grid " << grid.width() << " of " << content.width() << ", form " << shown.width() << " of " << room.width();
    EXPECT_TRUE(grid.height() >= content.height() || shown.height() == room.height())
        << "grid " << grid.height() << " of " << content.height() << ", form " << shown.height() << " of "
        << room.height();
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

}  // namespace
