// The Employee Report form offscreen: opened on the list the employee screen asked for,
// the checks of a run, each list chosen and sent to a file, and the screen's file shown
// by the report viewer.
#include "tables/forms/EmpReportU.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "core/PrntDefLogic.h"
#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "core/forms/FormKit.h"
#include "core/forms/ViewFileu.h"
#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"
#include "platform/rtl/Text.h"
#include "platform/win/Registry.h"
#include "tables/forms/GrpRateU.h"
#include "tables/tests/EmpListsFixture.h"
#include "tables/tests/TablesKit.h"
#include "testsupport/Golden.h"
#include "testsupport/QtApp.h"
#include "tools/standin/Standin.h"

namespace {

using namespace emplisttest;
using Texts = std::vector<std::string>;

// Runs the employee report form against a prepared data folder and checks what it says, writes and
// returns. The fixture sets the globals the form works from, and a test that needs a certain
// opening list sets CurRptNum before constructing the form. AskPrintingChoices is then replaced,
// the code fields are filled, and RunReportSBClick is called directly or through a mouse click.
// Messages are collected in ui, printed lists are compared with golden files, and the derived
// screen fixture swaps the file destination for the viewer.
class EmpReportFormTest : public tablestest::TablesTest {
protected:
    // These globals outlive a test, so each is set again here; a CurRptNum left at 5 would
    // otherwise open the next form on the wrong list.
    void SetUp() override {
        TablesTest::SetUp();
        testsupport::QtApp();
        DataPath = dataPath;
        SysDateStr = "440315";
        Wsid = "01";
        CurRptNum = 0;
        // Starting from false means that a true value after construction was set by the form
        // itself.
        FormInitOk = false;
        listFile = dataPath + "\\EMPLIST.TXT";
    }
    // The folder override and the printing choices are global, so they are undone before the base
    // fixture goes. The override is lifted here also for the screen tests, which set it in their
    // own SetUp.
    void TearDown() override {
        fs::SetProgramFolderForTest(std::nullopt);
        ResetPrintingChoices();
        FormInitOk = false;
        TablesTest::TearDown();
    }

    // Printing Choices answers with the list file, and the requests are kept.
    void AnswerFile(TEmpReportF& f) {
        // The callback returns nothing: the form learns of the destination from what ChooseFile
        // sets. It captures the fixture, so the form must not outlive the test. A request with
        // mode 0 and report 36 is kept as "0/36".
        f.AskPrintingChoices = [this](int mode, int rptNum) {
            asked.push_back(std::to_string(mode) + "/" + std::to_string(rptNum));
            ChooseFile(listFile);
        };
    }
    // Joins the entries in box order, with a bar before each one but the first, so a single
    // comparison checks content, order and duplicates.
    static std::string Items(const QComboBox* box) {
        std::string items;
        for (int i = 0; i < box->count(); ++i) items += (i ? "|" : "") + rtl::FromQString(box->itemText(i));
        return items;
    }

    std::string listFile;
    Texts asked;
};

TEST_F(EmpReportFormTest, OpensOnTheListAskedForWithEachRateCodeOnce) {
    FillFirm(*data);
    // Must come before the constructor, which picks the opening list from it.
    CurRptNum = 4;
    TEmpReportF f;
    ASSERT_TRUE(FormInitOk);
    EXPECT_EQ(f.windowTitle().toStdString(), "Employee Report");
    EXPECT_EQ(f.ReportChoiceRG->ItemIndex(), 4);
    EXPECT_FALSE(f.EmpGB->isHidden());
    EXPECT_FALSE(f.Shape1->isHidden());
    EXPECT_TRUE(f.RateGB->isHidden());
    EXPECT_EQ(Items(f.RateCodeCB), "AB|C1|C2|C3|C4|C5|C6|C7|P|Z");
    EXPECT_EQ(f.EmpCodeDBLUC->count(), 9);

    // The handler takes the list's index: 5 swaps the employee group for the rate group, and 0
    // needs no code, so neither group stays.
    f.ReportChoiceRGClick(5);
    EXPECT_TRUE(f.EmpGB->isHidden());
    EXPECT_FALSE(f.RateGB->isHidden());
    f.ReportChoiceRGClick(0);
    EXPECT_TRUE(f.Shape1->isHidden());
    EXPECT_TRUE(f.RateGB->isHidden());

    // Shown, the form takes the hand-off back.
    f.show();
    // The flag has to be checked before show(), because showing the form resets it.
    EXPECT_FALSE(FormInitOk);
    EXPECT_TRUE(ui->Texts().empty());
}

TEST_F(EmpReportFormTest, AFileThatCannotBeOpenedKeepsTheFormFromShowing) {
    struct Case {
        const char* file;
        const char* text;
    };
    // The files are deleted under one spelling and reported under another: Yempl.lf is announced
    // as YEmpl.lf.
    const Case cases[] = {{"Yempl.lf", "Unable to open file YEmpl.lf."}, {"Yemrt.lf", "Unable to open file YEmrt.lf."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The previous case deleted a file, so each case starts from a new set; otherwise the
        // second would also fail on the first file.
        FreshData();
        ui->ClearShown();
        ASSERT_TRUE(fs::DeleteFile(dataPath + "\\" + c.file));
        // Set to true so that the false below can only come from the failed construction.
        FormInitOk = true;
        TEmpReportF f;
        EXPECT_FALSE(FormInitOk);
        EXPECT_EQ(ui->Texts(), Texts({std::string(c.text) + ContactSuffix}));
    }
}

TEST_F(EmpReportFormTest, ARunChecksTheChoiceAndTheCodeBeforeAskingForADestination) {
    FillFirm(*data);
    struct Case {
        int item;
        const char* emp;
        const char* rate;
        std::string said;
    };
    // Each row passes the checks before its own and fails the next: -1 is no choice at all, 4
    // needs an employee code that has rates, 5 needs a known rate code. The typed "x" is reported
    // as "X", so it is capitalised before the message is built.
    const Case cases[] = {
        {-1, "", "", "Please choose a report by clicking on one."},
        {4, "", "", "Please choose an employee code."},
        {4, "Q1", "", "Employee code  Q1  has no rates."},
        {5, "", "", "Please choose a rate code."},
        {5, "", "x", "X  is not a valid rate code."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        ui->ClearShown();
        CurRptNum = c.item;
        TEmpReportF f;
        AnswerFile(f);
        // Text is set directly instead of picking an entry, so codes that are missing from the
        // lists reach the checks of the run.
        f.EmpCodeDBLUC->setEditText(c.emp);
        f.RateCodeCB->setEditText(c.rate);
        EXPECT_FALSE(f.RunReportSBClick());
        EXPECT_EQ(ui->Texts(), Texts({c.said}));
        // An empty request list proves the refusal came before Printing Choices was asked.
        EXPECT_TRUE(asked.empty());
        EXPECT_EQ(f.result(), 0);
    }
}

// FillFirm is left out on purpose. The form opens on list 0, which needs no code, so the lack of
// employees is the only reason to refuse.
TEST_F(EmpReportFormTest, WithoutEmployeesNoListRuns) {
    TEmpReportF f;
    AnswerFile(f);
    EXPECT_FALSE(f.RunReportSBClick());
    EXPECT_EQ(ui->Texts(),
              Texts({"There are no employees in data directory " + dataPath + ".\rEmployee reports may not be run."}));
    EXPECT_TRUE(asked.empty());
}

TEST_F(EmpReportFormTest, EachListChosenOnTheFormGoesToAFileAndTheFormCloses) {
    FillFirm(*data);
    struct Case {
        int item;
        const char* emp;
        const char* rate;
        const char* golden;
    };
    // Covers indexes 0 to 6. Only 4 reads the employee code and only 5 the rate code; the
    // lower-case "p" must still find rate code P.
    const Case cases[] = {
        {0, "", "", "EmpListByCode.txt"},      {1, "", "", "EmpListByName.txt"},
        {2, "", "", "RateListByEmployee.txt"}, {3, "", "", "RateListByRateCode.txt"},
        {4, "A1", "", "RateListForA1.txt"},    {5, "", "p", "RateListForP.txt"},
        {6, "", "", "RateGaps.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        // The requests gather in the fixture, so without this the second case would see two of
        // them.
        asked.clear();
        TEmpReportF f;
        AnswerFile(f);
        // The user picks the list on the form, whatever it was opened on.
        f.ReportChoiceRG->SetItemIndex(c.item);
        f.ReportChoiceRGClick(c.item);
        f.EmpCodeDBLUC->setEditText(c.emp);
        f.RateCodeCB->setEditText(c.rate);
        EXPECT_TRUE(f.RunReportSBClick());
        // Whichever list is chosen, Printing Choices is asked exactly once, with the same mode and
        // report number.
        EXPECT_EQ(asked, Texts({"0/36"}));
        EXPECT_EQ(f.result(), ui::mrOk);
        // Every case writes to the same path, so the file is compared before the next round
        // replaces it. A file that is not there reads as empty text.
        testsupport::ExpectMatchesGolden(fs::ReadFileBytes(listFile).value_or(""), Golden(c.golden));
    }
    EXPECT_TRUE(ui->Texts().empty());
}

TEST_F(EmpReportFormTest, ARateListWithoutRatesClosesTheFormWithNothingPrinted) {
    data->Employees({Emp("A1", "Ann", "Able", "440101", "0", "0")});
    // These lists are made from rate rows, and the one employee stored has none.
    for (int item : {2, 3, 6}) {
        SCOPED_TRACE(item);
        CurRptNum = item;
        TEmpReportF f;
        AnswerFile(f);
        // Having nothing to print counts as a finished run: it returns true and closes with mrOk,
        // though no file appears.
        EXPECT_TRUE(f.RunReportSBClick());
        EXPECT_EQ(f.result(), ui::mrOk);
        EXPECT_FALSE(fs::FileExists(listFile));
    }
    EXPECT_TRUE(ui->Texts().empty());
}

TEST_F(EmpReportFormTest, RateCodesAreTypedInCapitals) {
    FillFirm(*data);
    CurRptNum = 5;
    TEmpReportF f;
    // Real key events are needed here; setEditText would bypass the handling of typed characters.
    QTest::keyClicks(f.RateCodeCB->lineEdit(), "c1");
    EXPECT_EQ(f.RateCodeCB->currentText().toStdString(), "C1");
}

TEST_F(EmpReportFormTest, NoDestinationChosenKeepsTheFormOpen) {
    FillFirm(*data);
    TEmpReportF f;
    // Returning without choosing anything stands for a cancelled Printing Choices.
    f.AskPrintingChoices = [](int, int) {};
    EXPECT_FALSE(f.RunReportSBClick());
    EXPECT_EQ(f.result(), 0);
    EXPECT_FALSE(fs::FileExists(listFile));
}

TEST_F(EmpReportFormTest, TheCodeFieldsRefuseCodesThatAreNotThere) {
    FillFirm(*data);
    CurRptNum = 4;
    TEmpReportF f;
    // Leaving the field looks the code up regardless of case, so "a1" finds A1 and shows the name.
    f.EmpCodeDBLUC->setEditText("a1");
    f.EmpCodeDBLUCExit();
    EXPECT_EQ(f.EmpL->text().toStdString(), "Smith,John");
    f.EmpCodeDBLUC->setEditText("zz");
    f.EmpCodeDBLUCExit();
    EXPECT_EQ(ui->Texts(), Texts({"ZZ is not a valid employee code"}));
    // A refused code empties both the field and the name beside it, so Smith's name does not
    // remain next to another code.
    EXPECT_EQ(f.EmpCodeDBLUC->currentText().toStdString(), "");
    EXPECT_EQ(f.EmpL->text().toStdString(), "");

    ui->ClearShown();
    f.RateCodeCB->setEditText("C1");
    f.RateCodeCBExit();
    EXPECT_TRUE(ui->Texts().empty());
    f.RateCodeCB->setEditText("q");
    f.RateCodeCBExit();
    EXPECT_EQ(ui->Texts(), Texts({"Q  is not a valid rate code."}));
}

TEST_F(EmpReportFormTest, TheDataFolderIsTheOneTheFormWasOpenedOn) {
    FillFirm(*data);
    // Another folder standing in the Host values does not become the data folder.
    ASSERT_TRUE(win::Registry().CreateKey(HostKey));
    ASSERT_TRUE(WriteHostValue("PhysicalName", "C:\\ELSEWHERE"));
    TEmpReportF f;
    AnswerFile(f);
    // Checked after construction and again after the run, since either could have replaced the
    // global.
    EXPECT_EQ(DataPath, dataPath);
    EXPECT_TRUE(f.RunReportSBClick());
    EXPECT_EQ(DataPath, dataPath);
    EXPECT_TRUE(fs::FileExists(listFile));
}

// The destination chosen for an employee list is that list's alone: the group-rate
// report, printed next, asks Printing Choices for its own.
TEST_F(EmpReportFormTest, TheNextReportAsksForItsOwnDestination) {
    FillFirm(*data);
    data->GroupRates({{{"TypeOfRate", "D"}, {"Code", "AC"}, {"RG Rate/Group code", "R"}, {"Rate/Group code", "XY"}}});
    {
        // The inner scope destroys the first form before the second is built, leaving only global
        // state to carry a destination over.
        TEmpReportF f;
        AnswerFile(f);
        f.show();
        QTest::mouseClick(f.RunReportSB, Qt::LeftButton);
        EXPECT_EQ(f.result(), ui::mrOk);
        EXPECT_TRUE(fs::FileExists(listFile));
    }
    TGrpRateF rates;
    int asked = 0;
    // This callback counts but chooses nothing. If the first report's file choice had survived,
    // PrintDest would not be 0 below.
    rates.AskPrintingChoices = [&asked](int mode, int rptNum) {
        EXPECT_EQ(mode, 0);
        EXPECT_EQ(rptNum, 36);
        ++asked;
    };
    rates.show();
    // The first click only brings up the choice of what to print; picking a button there starts
    // the run.
    QTest::mouseClick(rates.RunReportSB, Qt::LeftButton);
    ASSERT_TRUE(rates.PrintWhatRG->isVisible());
    QRadioButton* department = rates.PrintWhatRG->Button(1);
    // A radio button reacts only on its indicator and label, so the click goes near the left edge
    // at mid height instead of the widget's centre, which may be blank.
    QTest::mouseClick(department, Qt::LeftButton, {}, QPoint(6, department->height() / 2));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(PrintDest, 0) << "no destination chosen, nothing printed";
    EXPECT_TRUE(ui->Texts().empty()) << ::testing::PrintToString(ui->Texts());
}

// ---- The screen ---------------------------------------------------------------------------------

class EmpReportScreenTest : public EmpReportFormTest {
protected:
    // PgmPath is read from fs::ProgramFolder(), so the override must be in place first.
    void SetUp() override {
        EmpReportFormTest::SetUp();
        folder = machine.ProgramFolder();
        fs::SetProgramFolderForTest(folder);
        PgmPath = fs::ProgramFolder();
        FillFirm(*data);
    }
    void AnswerScreen(TEmpReportF& f) {
        f.AskPrintingChoices = [](int, int) { ChooseScreen(); };
    }
    std::filesystem::path folder;
};

TEST_F(EmpReportScreenTest, TheScreensFileIsShownByTheViewerStartedWithItsArguments) {
    ASSERT_TRUE(standin::Install(folder, "Lumaro", "exit 0"));
    TEmpReportF f;
    AnswerScreen(f);
    EXPECT_TRUE(f.RunReportSBClick());
    const std::string screenFile = dataPath + "\\TB123401.01";
    EXPECT_EQ(f.LastScreenFile(), screenFile);
    // The screen file starts with two bytes the printed file lacks; after them it must equal the
    // same golden list. On a missing file substr(2) throws, which fails the test.
    testsupport::ExpectMatchesGolden(fs::ReadFileBytes(screenFile).value_or("").substr(2), Golden("EmpListByCode.txt"));
    // The viewer is a separate process, so its record is awaited before it is read.
    const std::vector<standin::Run> runs = standin::WaitForEndedRuns(folder, "Lumaro");
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_EQ(runs[0].args.size(), 5u);
    // The first argument is skipped, leaving four: the folder with its closing backslash, the bare
    // file name and two fixed values.
    EXPECT_EQ(Texts(runs[0].args.begin() + 1, runs[0].args.end()), Texts({dataPath + "\\", "TB123401.01", "10", "W"}));
    EXPECT_TRUE(ui->Shown().empty());
    EXPECT_EQ(f.result(), ui::mrOk);
}

TEST_F(EmpReportScreenTest, WithoutTheViewerTheViewFileFormShowsTheListFromThisForm) {
    TEmpReportF f;
    AnswerScreen(f);
    std::string shown;
    // The handler is queued before the run, because the dialog opens and closes inside
    // RunReportSBClick. The reference cast throws if some other dialog appears.
    ui->PushModal([&](QDialog& d) {
        EXPECT_EQ(d.parentWidget(), &f);
        shown = dynamic_cast<TViewFileF&>(d).ViewRE->toPlainText().toStdString();
        return ui::mrCancel;
    });
    EXPECT_TRUE(f.RunReportSBClick());
    EXPECT_EQ(ui->Texts(), Texts{"ViewFileF"});
    std::string list = fs::ReadFileBytes(dataPath + "\\TB123401.01").value_or("");
    // The text box gives back plain newlines, so carriage returns are dropped before comparing.
    // The emptiness check then stops two empty texts from passing as equal.
    std::erase(list, '\r');
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(shown, list);
    // No batch file stands in for the viewer.
    EXPECT_TRUE(fs::FindFiles(dataPath + "\\*.bat").empty());
    EXPECT_TRUE(fs::FindFiles(PgmPath + "\\*.bat").empty());
    // The viewer form was closed with mrCancel, yet the report form still ends with mrOk.
    EXPECT_EQ(f.result(), ui::mrOk);
}

}  // namespace
