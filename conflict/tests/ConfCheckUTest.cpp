#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "conflict/forms/ConfCheckU.h"
#include "conflict/tests/ConflictKit.h"
#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "core/forms/FormKit.h"
#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Registry.h"
#include "testsupport/QtApp.h"

namespace conflicttest {
namespace {

using conflict::TConCkF;

std::string Value(const std::string& key, const std::string& name) {
    win::Registry reg;
    if (!reg.OpenKeyReadOnly(key)) return "<no key>";
    const win::ReadResult r = reg.ReadString(name);
    return r.ok() ? r.value : "<missing>";
}

class ConfCheckUTest : public ConflictTest {
protected:
    void SetUp() override {
        ConflictTest::SetUp();
        testsupport::QtApp();
        ASSERT_TRUE(win::Registry().CreateKey(HostKey));
        ASSERT_TRUE(win::Registry().CreateKey(RemoteKey));
        Wsid = "AB";
        data->CopyTemplate("Print.clo", "PrintAB.lc");
    }
    void TearDown() override {
        ConflictTest::TearDown();
        ResetGlobals();
    }
    std::unique_ptr<TConCkF> Open(bool remote = false) {
        FormInitOk = false;
        auto f = std::make_unique<TConCkF>("AB", remote);
        EXPECT_TRUE(FormInitOk);
        f->FormActivate();
        f->ShowPdfFile = [this](const std::string& file) {
            shownPdf = file;
            return true;
        };
        f->ReportDate = "12/27/2026";
        f->ReportTime = "9:30:00 AM";
        return f;
    }
    static void Set(QCheckBox* box, bool on) {
        if (box->isChecked() != on) box->click();
    }
    std::string shownPdf;
};

TEST_F(ConfCheckUTest, AWorkstationWithoutSavedOptionsStartsBlank) {
    auto f = Open();
    EXPECT_EQ(f->CoriRG->ItemIndex(), 1);
    EXPECT_EQ(f->SearchTypeRG->ItemIndex(), 0);
    for (QCheckBox* b : f->findChildren<QCheckBox*>()) {
        if (b == f->CheckBoxShowPDF) continue;
        EXPECT_FALSE(b->isChecked()) << b->objectName().toStdString();
    }
    EXPECT_EQ(Value(HostKey, "DisplayPDFConflict"), "N");
    EXPECT_TRUE(f->IndividualGB->isVisibleTo(f.get()));
}

TEST_F(ConfCheckUTest, SavedChoicesThatAreNoNumbersGiveTheDefaults) {
    WriteHostValue("CCkCorI", "x");
    WriteHostValue("CCkSearchType", "y");
    WriteHostValue("CCkConFile", "1");
    WriteHostValue("CCkEmbdSrch", "1");
    WriteHostValue("DisplayPDFConflict", "Y");
    auto f = Open();
    EXPECT_EQ(f->CoriRG->ItemIndex(), 1);
    EXPECT_EQ(f->SearchTypeRG->ItemIndex(), 0);
    EXPECT_TRUE(f->ConflictFileCB->isChecked());
    EXPECT_TRUE(f->EmbeddedSearchCB->isChecked());
    EXPECT_TRUE(f->EmbeddedSearchCB->isEnabled());
    EXPECT_TRUE(f->DisplayPDFCB->isChecked());
}

TEST_F(ConfCheckUTest, TheBoxesRules) {
    auto f = Open();
    Set(f->ConflictFileCB, true);
    f->SearchTypeRG->SetItemIndex(1);
    Set(f->ConflictFileCB, false);
    EXPECT_EQ(f->SearchTypeRG->ItemIndex(), 0);
    EXPECT_FALSE(f->SearchTypeRG->isEnabled());
    EXPECT_FALSE(f->EmbeddedSearchCB->isEnabled());
    Set(f->ConflictFileCB, true);
    f->SearchTypeRG->SetItemIndex(1);
    Set(f->EmbeddedSearchCB, true);
    EXPECT_EQ(f->SearchTypeRG->ItemIndex(), 0);

    // Expanded narrative codes stay while one of their three areas is checked.
    Set(f->TrDescFileCB, true);
    Set(f->DocketFileCB, true);
    Set(f->IncExpandedCB, true);
    Set(f->DocketFileCB, false);
    EXPECT_TRUE(f->IncExpandedCB->isEnabled());
    EXPECT_TRUE(f->IncExpandedCB->isChecked());
    Set(f->TrDescFileCB, false);
    Set(f->ClientFileCB, true);
    Set(f->MatterFileCB, true);
    Set(f->IncExpandedCB, true);
    Set(f->ClientFileCB, false);
    Set(f->MatterFileCB, false);
    EXPECT_FALSE(f->IncExpandedCB->isEnabled());
    EXPECT_FALSE(f->IncExpandedCB->isChecked());
    EXPECT_FALSE(f->IncClCaAddCB->isEnabled());
}

TEST_F(ConfCheckUTest, RunValidation) {
    data->Employees({{{"Employee Code", "BB"}, {"Employee Last Name", "Brown"}}});
    auto f = Open();
    Set(f->EmployeeFileCB, true);
    // A date range the wrong way round.
    Set(f->TrDescFileCB, true);
    Set(f->CBTransDateRange, true);
    f->DescDateFrom->setDate(QDate(2026, 5, 1));
    f->DescDateTo->setDate(QDate(2026, 4, 1));
    EXPECT_FALSE(f->ConCkRunBBClick());
    Set(f->TrDescFileCB, false);
    // A second word needs "and" or "or".
    f->IndividEB->setText("SMITH");
    f->Individ2EB->setText("JONES");
    EXPECT_FALSE(f->ConCkRunBBClick());
    // No first word: the second becomes the first, and the run goes ahead.
    f->IndividEB->clear();
    f->RBor->click();
    ui->PushAnswer(ui::mrNo);  // no matches: no report
    EXPECT_TRUE(f->ConCkRunBBClick());
    EXPECT_EQ(f->IndividEB->text().toStdString(), "JONES");
    EXPECT_TRUE(f->Individ2EB->text().isEmpty());
    f->IndividEB->clear();
    EXPECT_FALSE(f->ConCkRunBBClick());
    EXPECT_EQ(ui->Texts(), (std::vector<std::string>{"Dates are out of order!", "Please select 'And' or 'Or'.",
                                                     "No matches were found.\r\rPrint report?",
                                                     "Please enter a name."}));
}

TEST_F(ConfCheckUTest, ARunShowsTheReportAndItsPdf) {
    Conflict("ABC", "1", "Smith", "John");
    data->Employees({{{"Employee Code", "JS"}, {"Employee Last Name", "Smith"}}});
    auto f = Open();
    Set(f->ConflictFileCB, true);
    Set(f->EmployeeFileCB, true);
    f->IndividEB->setText("smith");
    ASSERT_TRUE(f->ConCkRunBBClick());
    const std::vector<std::string>& lines = f->ReportLines();
    ASSERT_GT(lines.size(), 8u);
    EXPECT_EQ(lines[3], std::string(10, ' ') + "Conflicts checked for SMITH   2 matches");
    EXPECT_EQ(lines[7], "*** Search name *** SMITH (2 matches)");
    EXPECT_TRUE(f->ViewRE->isVisibleTo(f.get()));
    EXPECT_TRUE(f->SavePDFBB->isEnabled());
    EXPECT_TRUE(f->PrintBB->isEnabled());
    EXPECT_EQ(Value(HostKey, "CCkConFile"), "1");
    EXPECT_EQ(Value(HostKey, "CCkCorI"), "1");

    // Saved where the user says, then shown.
    ui->PushFileName(dataPath + "\\mine");
    f->SavePDFBBClick();
    EXPECT_EQ(shownPdf, dataPath + "\\mine.pdf");
    EXPECT_TRUE(fs::FileExists(shownPdf));

    // Back to the options, and a run straight into a PDF: a file of the user's own,
    // never the shared data folder's, and no viewer.
    f->Exit2BBClick();
    EXPECT_TRUE(f->DisplayPDFCB->isEnabled());
    Set(f->DisplayPDFCB, true);
    EXPECT_EQ(Value(HostKey, "DisplayPDFConflict"), "Y");
    ASSERT_TRUE(f->ConCkRunBBClick());
    EXPECT_EQ(shownPdf, f->PdfFileName);
    EXPECT_EQ(std::filesystem::path(shownPdf).parent_path().parent_path(), fs::RunFolder());
    EXPECT_TRUE(fs::FileExists(shownPdf));
    EXPECT_FALSE(fs::FileExists(dataPath + "\\temp.pdf"));
    EXPECT_FALSE(f->ViewRE->isVisibleTo(f.get()));
}

TEST_F(ConfCheckUTest, RemoteModeKeepsItsOptionsUnderTheRemoteKey) {
    data->Employees({{{"Employee Code", "BB"}, {"Employee Last Name", "Brown"}}});
    ASSERT_TRUE(conflict::WriteRemoteValue("CCkEmpFile", "1"));
    auto f = Open(true);
    EXPECT_TRUE(f->EmployeeFileCB->isChecked());  // read from RemoteKey
    EXPECT_FALSE(f->Individ3EB->isEnabled());
    EXPECT_FALSE(f->DisplayPDFCB->isEnabled());
    Set(f->ConflictFileCB, true);
    f->IndividEB->setText("NOBODY");
    ui->PushAnswer(ui::mrNo);
    EXPECT_TRUE(f->ConCkRunBBClick());
    EXPECT_EQ(Value(HostKey, "CCkCorI"), "1");
    EXPECT_EQ(Value(RemoteKey, "CCkConFile"), "1");
    EXPECT_EQ(Value(HostKey, "CCkConFile"), "<missing>");
    EXPECT_EQ(Value(RemoteKey, "CCkCorI"), "<missing>");
    EXPECT_FALSE(f->SavePDFBB->isEnabled());
}


// A list of names: the client's and matter's own conflict entries are the names searched,
// and their own entries are not hits.
TEST_F(ConfCheckUTest, AListOfNamesFromTheConflictFile) {
    data->Clients({{{"Client Code", "ABC"}, {"Client Last Name", "Acme"}}});
    data->Cases({{{"Client Code", "ABC"}, {"Case Suffix", testsupport::Rj("1", 7)}, {"Description Line 1", "Lease"}}});
    Conflict("ABC", "1", "Smith", "John");
    Conflict("ABC", "1", "Jones");
    Conflict("XYZ", "2", "Smith");
    Conflict("QRS", "", "Jones");
    PgmPath = data->TemplateFolder();  // where CsTime.clo is
    auto f = Open();
    Set(f->ConflictFileCB, true);
    f->CoriRG->SetItemIndex(0);
    f->CoriRGClick();
    EXPECT_FALSE(f->CkClientMatterGB->isHidden());
    EXPECT_FALSE(f->DisplayPDFCB->isEnabled());
    f->CkClientDBLUC->setEditText("ABC");
    f->CkMatterCB->setEditText("1");
    ASSERT_TRUE(f->ConCkRunBBClick()) << testing::PrintToString(ui->Texts());
    const std::vector<std::string>& lines = f->ReportLines();
    ASSERT_GT(lines.size(), 8u);
    EXPECT_EQ(lines[3], std::string(10, ' ') + "Conflicts checked for ABC-1  2 matches for 2 names");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(18, ' ') + "SMITH"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(18, ' ') + "JONES"), 1);
    EXPECT_EQ(f->CkMatterL->text().toStdString(), "Lease");
    EXPECT_FALSE(f->SavePDFBB->isEnabled());
    EXPECT_EQ(Value(HostKey, "CCkCorI"), "0");
    // The work file of the names is gone after the run.
    EXPECT_TRUE(fs::FindFiles(dataPath + "\\CS*").empty());
    EXPECT_EQ(ui->Texts(), (std::vector<std::string>{
                               "Additional search names are not available yet: the names of the conflict file are "
                               "searched."}));
}

}  // namespace
}  // namespace conflicttest
