#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeView>

#include "conflict/forms/AddNmsU.h"
#include "conflict/forms/ConfCheckU.h"
#include "conflict/tests/ConflictKit.h"
#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "core/forms/FormKit.h"
#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text.h"
#include "platform/win/Registry.h"
#include "testsupport/QtApp.h"

namespace conflicttest {
namespace {

using conflict::TConCkF;

const std::string kNotInMatterFile = "This is not an existing matter code in the matter file. \rDo you wish to use it?";
const std::string kBlankMatter =
    "You have entered a blank Matter suffix. (Client only)\rIs this what you want?\r\r(If you want ALL matters for "
    "this client,\r  be sure to check the All Matters check box.)";

std::vector<std::string> Items(const QListWidget& list) {
    std::vector<std::string> items;
    for (int i = 0; i < list.count(); ++i) items.push_back(list.item(i)->text().toStdString());
    return items;
}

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
        SetCommandLine({});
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
    // The screen on view in list mode, so that the focus moves as the user moves it.
    static void ShowListOfNames(TConCkF& f) {
        f.CoriRG->SetItemIndex(0);
        f.CoriRGClick();
        f.show();
        QCoreApplication::processEvents();
    }
    // The screen in list mode on a client and matter, with one area's box checked.
    std::unique_ptr<TConCkF> ListOfNames(QCheckBox* TConCkF::*area, const char* client, const char* matter) {
        PgmPath = data->TemplateFolder();  // where CsTime.clo is
        auto f = Open();
        Set(f.get()->*area, true);
        f->CoriRG->SetItemIndex(0);
        f->CoriRGClick();
        f->CkClientDBLUC->setEditText(client);
        f->CkMatterCB->setEditText(matter);
        return f;
    }
    void AcmeWithTwoMatters() {
        data->Clients({{{"Client Code", "ABC"}, {"Client Last Name", "Acme"}, {"Client First Name", "Anna"}},
                       {{"Client Code", "XYZ"}, {"Client Last Name", "Xylo"}}});
        auto matter = [](const char* client, const char* suffix, const char* description) {
            return testsupport::Row{{"Client Code", client},
                                    {"Case Suffix", testsupport::Rj(suffix, 7)},
                                    {"Description Line 1", description}};
        };
        data->Cases({matter("ABC", "1", "Lease"), matter("ABC", "2", "Sale"), matter("XYZ", "3", "Loan")});
        Conflict("ABC", "1", "Smith");
        Conflict("ABC", "2", "Jones");
        Conflict("XYZ", "3", "Green");
    }
    // The texts shown since the first `from` of them.
    std::vector<std::string> TextsSince(std::size_t from) {
        const std::vector<std::string> all = ui->Texts();
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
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

// A name typed with a right single quotation mark is searched as the records hold it,
// byte 0x92 of Windows-1252, and found.
TEST_F(ConfCheckUTest, ATypedNameIsSearchedInItsWindows1252Bytes) {
    Conflict("ABC", "1", "O\x92Neil", "Pat");
    auto f = Open();
    Set(f->ConflictFileCB, true);
    f->show();
    f->IndividEB->setFocus();
    TypeKeys(f->IndividEB, QString::fromUtf16(u"o\u2019neil"));
    EXPECT_EQ(rtl::FromQString(f->IndividEB->text()), "O\x92NEIL");
    ASSERT_TRUE(f->ConCkRunBBClick());
    ASSERT_GT(f->ReportLines().size(), 7u);
    EXPECT_EQ(f->ReportLines()[7], "*** Search name *** O\x92NEIL (1 match)");
    EXPECT_TRUE(ui->Texts().empty());
}

// What the screen's fields take as they are typed: a character Windows-1252 has (the euro
// sign is byte 0x80), in the records' own capitals (the sharp s has none of its own, and
// stays one character), and never one it lacks (the capital omega).
TEST_F(ConfCheckUTest, EveryFieldRefusesACharacterWithoutAWindows1252Byte) {
    auto f = Open();
    f->show();
    ShowListOfNames(*f);
    QLineEdit* fields[] = {f->IndividEB, f->Individ2EB, f->Individ3EB, f->CkClientDBLUC->lineEdit(),
                           f->CkMatterCB->lineEdit()};
    for (QLineEdit* field : fields) {
        SCOPED_TRACE(field->parentWidget()->objectName().toStdString() + " " + field->objectName().toStdString());
        field->clear();
        TypeKeys(field, QString::fromUtf16(u"a\u20AC\u03A9\u00DF"));
        EXPECT_EQ(rtl::FromQString(field->text()), "A\x80\xDF");
    }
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


// A workstation that never ran a remote check has no RemoteKey: the check opens and runs
// without a word about the registry, and the options of its run are there the next time.
TEST_F(ConfCheckUTest, TheFirstRemoteCheckMakesTheRemoteKeyAndKeepsItsOptions) {
    ASSERT_TRUE(win::Registry().DeleteKey(RemoteKey));
    data->Employees({{{"Employee Code", "BB"}, {"Employee Last Name", "Brown"}}});
    {
        auto f = Open(true);
        EXPECT_TRUE(ui->Texts().empty()) << testing::PrintToString(ui->Texts());
        EXPECT_FALSE(f->EmployeeFileCB->isChecked());
        Set(f->EmployeeFileCB, true);
        Set(f->TrDescFileCB, true);
        f->IndividEB->setText("NOBODY");
        ui->PushAnswer(ui::mrNo);
        EXPECT_TRUE(f->ConCkRunBBClick());
        EXPECT_EQ(ui->Texts(), std::vector<std::string>{"No matches were found.\r\rPrint report?"});
    }
    ui->ClearShown();
    auto again = Open(true);
    EXPECT_TRUE(ui->Texts().empty()) << testing::PrintToString(ui->Texts());
    EXPECT_TRUE(again->EmployeeFileCB->isChecked());
    EXPECT_TRUE(again->TrDescFileCB->isChecked());
    EXPECT_FALSE(again->ConflictFileCB->isChecked());
    EXPECT_EQ(Value(RemoteKey, "CCkTrFile"), "1");
    EXPECT_EQ(Value(HostKey, "CCkTrFile"), "<missing>");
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
    Conflict("DEF", "3", "Acme");
    auto f = ListOfNames(&TConCkF::ConflictFileCB, "ABC", "1");
    EXPECT_FALSE(f->CkClientMatterGB->isHidden());
    EXPECT_FALSE(f->DisplayPDFCB->isEnabled());
    // The client's last name and the matter's description are offered as further names;
    // the user drops the description's word.
    ui->PushModal([](QDialog& form) {
        auto& add = dynamic_cast<conflict::TAddNmsF&>(form);
        EXPECT_EQ(Items(*add.AddNamesLB), (std::vector<std::string>{"ACME", "LEASE"}));
        EXPECT_FALSE(add.AddSearchRefreshBB->isEnabled());
        add.AddNamesLB->item(1)->setSelected(true);
        add.AddSearchDeleteBB->click();
        EXPECT_EQ(Items(*add.AddNamesLB), std::vector<std::string>{"ACME"});
        EXPECT_TRUE(add.AddSearchRefreshBB->isEnabled());
        add.AddSearchOKBB->click();
        return add.result() == QDialog::Accepted ? ui::mrOk : ui::mrCancel;
    });
    ASSERT_TRUE(f->ConCkRunBBClick()) << testing::PrintToString(ui->Texts());
    const std::vector<std::string>& lines = f->ReportLines();
    ASSERT_GT(lines.size(), 8u);
    EXPECT_EQ(lines[3], std::string(10, ' ') + "Conflicts checked for ABC-1  3 matches for 3 names");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(18, ' ') + "SMITH"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(18, ' ') + "JONES"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(18, ' ') + "ACME"), 1);
    EXPECT_EQ(f->CkMatterL->text().toStdString(), "Lease");
    EXPECT_FALSE(f->SavePDFBB->isEnabled());
    EXPECT_EQ(Value(HostKey, "CCkCorI"), "0");
    // The work file of the names is gone after the run.
    EXPECT_TRUE(fs::FindFiles(dataPath + "\\CS*").empty());
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"AddNmsF"});
}

// The additional names are offered with the screen's choice; this test takes them as they are.
ui::ModalResult TakeAdditionalNames(QDialog& form) {
    dynamic_cast<conflict::TAddNmsF&>(form).AddSearchOKBB->click();
    return form.result() == QDialog::Accepted ? ui::mrOk : ui::mrCancel;
}

// A matter typed that the case file does not hold is still the matter of the check: its
// own deleted case and description are its own records, not conflicts.
TEST_F(ConfCheckUTest, AMatterOutsideTheCaseFileLeavesOutItsOwnRecords) {
    data->Clients({{{"Client Code", "ABC"}, {"Client Last Name", "Acme"}}});
    data->Insert("CaseSave.lf", "YCASE",
                 {{{"Client Code", "ABC"}, {"Case Suffix", testsupport::Rj("9", 7)}, {"Description Line 1", "Smith estate"}},
                  {{"Client Code", "XYZ"}, {"Case Suffix", testsupport::Rj("1", 7)}, {"Description Line 1", "Smith trust"}}});
    data->Insert("CdescSav.lf", "CASEDESC",
                 {{{"ClientCode", "ABC"}, {"CaseSuffix", testsupport::Rj("9", 7)}, {"DescNum", "02"}, {"Descr", "Heirs of Smith"}}});
    Conflict("ABC", "9", "Smith");
    auto f = ListOfNames(&TConCkF::MatterFileCB, "ABC", "9");
    ui->PushAnswer(ui::mrYes);  // use the matter though the case file has none of it
    ui->PushModal(TakeAdditionalNames);
    ASSERT_TRUE(f->ConCkRunBBClick()) << testing::PrintToString(ui->Texts());
    const std::vector<std::string>& lines = f->ReportLines();
    ASSERT_GT(lines.size(), 3u);
    EXPECT_EQ(lines[3], std::string(10, ' ') + "Conflicts checked for ABC-9  1 match for 2 names");
    const std::string report = testing::PrintToString(lines);
    EXPECT_NE(report.find("Smith trust"), std::string::npos);
    EXPECT_EQ(report.find("Smith estate"), std::string::npos);
    EXPECT_EQ(report.find("Heirs of Smith"), std::string::npos);
}

// One client's entries that repeat a last name and first name give one search name, and
// each of their conflicts is reported once.
TEST_F(ConfCheckUTest, SearchNamesAreUnique) {
    data->Clients({{{"Client Code", "ABC"}, {"Client Last Name", "Acme"}}});
    data->Cases({{{"Client Code", "ABC"}, {"Case Suffix", testsupport::Rj("1", 7)}, {"Description Line 1", "Lease"}}});
    Conflict("ABC", "1", "Smith", "John");
    Conflict("ABC", "1", "Smith", "Bob");
    Conflict("ABC", "1", "Smith", "Bob");
    Conflict("XYZ", "2", "Smith", "Bob");
    auto f = ListOfNames(&TConCkF::ConflictFileCB, "ABC", "1");
    Set(f->IncFirstNamesCB, true);
    ui->PushModal(TakeAdditionalNames);
    ASSERT_TRUE(f->ConCkRunBBClick()) << testing::PrintToString(ui->Texts());
    const std::vector<std::string>& lines = f->ReportLines();
    ASSERT_GT(lines.size(), 3u);
    // SMITH with John, SMITH with Bob, and the client's and the matter's words.
    EXPECT_EQ(lines[3], std::string(10, ' ') + "Conflicts checked for ABC-1  1 match for 4 names");
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("*** Search name *** SMITH,Bob") == 0; }),
              1);
}

// Cancel on the additional names ends the run before the check: no report, no work file,
// and the next Run asks about the matter again.
TEST_F(ConfCheckUTest, CancellingTheAdditionalNamesCancelsTheCheck) {
    data->Clients({{{"Client Code", "ABC"}, {"Client Last Name", "Acme"}}});
    Conflict("ABC", "", "Smith");
    PgmPath = data->TemplateFolder();
    auto f = Open();
    Set(f->ConflictFileCB, true);
    f->CoriRG->SetItemIndex(0);
    f->CoriRGClick();
    f->CkClientDBLUC->setEditText("ABC");
    ui->PushAnswer(ui::mrYes);  // a blank matter: the client only
    ui->PushModal([](QDialog& form) {
        auto& add = dynamic_cast<conflict::TAddNmsF&>(form);
        EXPECT_EQ(Items(*add.AddNamesLB), std::vector<std::string>{"ACME"});
        add.CancelAddNamesBB->click();
        return ui::mrCancel;
    });
    EXPECT_FALSE(f->ConCkRunBBClick());
    EXPECT_TRUE(f->ReportLines().empty());
    EXPECT_TRUE(fs::FindFiles(dataPath + "\\CS*").empty());
    ui->PushAnswer(ui::mrNo);
    EXPECT_FALSE(f->ConCkRunBBClick());
    EXPECT_EQ(ui->Texts(), (std::vector<std::string>{kBlankMatter, "AddNmsF", kBlankMatter}));
}

// The conflict table beside the client choice: it follows the code as typed, narrows to
// the client when the combo is left, and a double click chooses a row's client and matter.
TEST_F(ConfCheckUTest, TheConflictTableFollowsTheClientAndChoosesByDoubleClick) {
    data->Clients({{{"Client Code", "ABC"}, {"Client Last Name", "Acme"}},
                   {{"Client Code", "XYZ"}, {"Client Last Name", "Xylo"}}});
    data->Cases({{{"Client Code", "XYZ"}, {"Case Suffix", testsupport::Rj("2", 7)}, {"Description Line 1", "Sale"}},
                 {{"Client Code", "XYZ"}, {"Case Suffix", testsupport::Rj("3", 7)}, {"Description Line 1", "Loan"}}});
    Conflict("ABC", "1", "Smith");
    Conflict("QRS", "", "Brown");
    Conflict("XYZ", "2", "Jones");
    Conflict("XYZ", "3", "Green");
    auto f = Open();
    const std::vector<std::string> all{"ABC-1 SMITH", "QRS- BROWN", "XYZ-2 JONES", "XYZ-3 GREEN"};
    EXPECT_EQ(f->ConflictGridRows(), all);
    EXPECT_EQ(f->ConflictDBG->toolTip().toStdString(), "Double click to choose client/case");

    f->CoriRG->SetItemIndex(0);
    f->CoriRGClick();
    f->CkClientDBLUCEnter();
    const struct {
        const char* typed;
        int row;
    } typing[] = {{"Q", 1}, {"X", 2}, {"A", 0}, {"ZZ", 3}};
    for (const auto& t : typing) {
        f->CkClientDBLUC->setEditText(t.typed);
        f->CkClientDBLUCKeyUp();
        EXPECT_EQ(f->ConflictGridCurrentRow(), t.row) << t.typed;
    }

    f->CkClientDBLUC->setEditText("XYZ");
    ASSERT_TRUE(f->SetClientAndCase());
    EXPECT_EQ(f->ConflictGridRows(), (std::vector<std::string>{"XYZ-2 JONES", "XYZ-3 GREEN"}));
    EXPECT_EQ(f->CkClientL->text().toStdString(), "Xylo");
    ASSERT_EQ(f->CkMatterCB->count(), 2);
    EXPECT_EQ(f->CkMatterCB->itemText(1).toStdString(), "3");

    // Back in one-name mode, a double click on a row chooses the list of names again.
    f->CoriRG->SetItemIndex(1);
    f->CoriRGClick();
    EXPECT_EQ(f->ConflictGridRows(), all);
    f->ConflictDBGDblClick(3);
    EXPECT_EQ(f->CoriRG->ItemIndex(), 0);
    EXPECT_EQ(f->CkClientDBLUC->currentText().toStdString(), "XYZ");
    EXPECT_EQ(f->CkMatterCB->currentText().toStdString(), "3");
    EXPECT_EQ(f->CkMatterL->text().toStdString(), "Loan");
    EXPECT_EQ(f->ConflictGridRows(), std::vector<std::string>{"XYZ-3 GREEN"});
    EXPECT_TRUE(ui->Texts().empty()) << testing::PrintToString(ui->Texts());
}

// A typed code that the client file does not hold: taken after OK when the conflict file
// has it, refused when neither has it.
TEST_F(ConfCheckUTest, AClientCodeOutsideTheClientFile) {
    data->Clients({{{"Client Code", "ABC"}, {"Client Last Name", "Acme"}}});
    Conflict("OLD", "", "Smith");
    auto f = Open();
    f->CoriRG->SetItemIndex(0);
    f->CoriRGClick();
    f->CkClientDBLUC->setEditText("NONE");
    EXPECT_FALSE(f->SetClientAndCase());
    EXPECT_EQ(f->CkClientDBLUC->currentText().toStdString(), "");
    f->CkClientDBLUC->setEditText("OLD");
    ui->PushAnswer(ui::mrCancel);
    EXPECT_FALSE(f->SetClientAndCase());
    f->CkClientDBLUC->setEditText("OLD");
    ui->PushAnswer(ui::mrOk);
    EXPECT_TRUE(f->SetClientAndCase());
    EXPECT_EQ(f->ConflictGridRows(), std::vector<std::string>{"OLD- SMITH"});
    EXPECT_EQ(f->CkMatterCB->count(), 0);
    EXPECT_EQ(ui->Texts(),
              (std::vector<std::string>{"Not in Client or Conflict list.", "Not in Client list.", "Not in Client list."}));
}

// Leaving the matter combo narrows the table to the client and matter, with the questions
// of a matter the matter file does not hold; going to Exit, the table or All Matters asks
// nothing, and coming back shows all of the client's matters again.
TEST_F(ConfCheckUTest, LeavingTheMatterComboConfirmsTheMatter) {
    AcmeWithTwoMatters();
    auto f = Open();
    ShowListOfNames(*f);
    f->CkClientDBLUC->setFocus();
    f->CkClientDBLUC->setEditText("ABC");
    f->CkMatterCB->setFocus();
    EXPECT_EQ(f->CkMatterCB->palette().color(QPalette::Base), QColor(Qt::yellow)) << "its list dropped down";
    f->CkMatterCB->hidePopup();
    const std::vector<std::string> acme{"ABC-1 SMITH", "ABC-2 JONES"};
    EXPECT_EQ(f->ConflictGridRows(), acme);
    QTest::keyClicks(f->CkMatterCB, "abcdefgh");
    EXPECT_EQ(f->CkMatterCB->currentText().toStdString(), "ABCDEFG");
    for (QWidget* quiet : std::initializer_list<QWidget*>{f->Exit2BB, f->ConflictDBG, f->CkAllMattersCB}) {
        quiet->setFocus();
        EXPECT_EQ(QApplication::focusWidget(), quiet) << quiet->objectName().toStdString();
        f->CkMatterCB->setFocus();
    }
    EXPECT_TRUE(ui->Texts().empty()) << testing::PrintToString(ui->Texts());

    ui->PushAnswer(ui::mrNo);
    f->ConCkRunBB->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), f->CkMatterCB) << "No keeps the choice open";
    EXPECT_EQ(f->ConflictGridRows(), acme);
    ui->PushAnswer(ui::mrYes);
    f->ConCkRunBB->setFocus();
    EXPECT_EQ(f->CkMatterL->text().toStdString(), "Not in matter list");
    EXPECT_TRUE(f->ConflictGridRows().empty());
    EXPECT_NE(f->CkMatterCB->palette().color(QPalette::Base), QColor(Qt::yellow));

    f->CkMatterCB->setFocus();
    EXPECT_EQ(f->ConflictGridRows(), acme);
    f->CkMatterCB->setEditText("2");
    f->ConCkRunBB->setFocus();
    EXPECT_EQ(f->CkMatterL->text().toStdString(), "Sale");
    EXPECT_EQ(f->ConflictGridRows(), std::vector<std::string>{"ABC-2 JONES"});
    EXPECT_EQ(ui->Texts(), (std::vector<std::string>{kNotInMatterFile, kNotInMatterFile}));
}

// The focus going to a drop-down list or to another window leaves no control, and coming
// back enters none: a half-typed client code is neither checked nor cleared.
TEST_F(ConfCheckUTest, AListOrAnotherWindowTakingTheFocusLeavesTheClientAsTyped) {
    AcmeWithTwoMatters();
    auto f = Open();
    ShowListOfNames(*f);
    f->CkClientDBLUC->setFocus();
    QTest::keyClicks(f->CkClientDBLUC, "ax");
    f->CkClientDBLUC->showPopup();
    QCoreApplication::processEvents();
    f->CkClientDBLUC->hidePopup();
    QLineEdit other;
    other.show();
    other.activateWindow();
    other.setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), &other);
    f->activateWindow();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), f->CkClientDBLUC);
    EXPECT_EQ(f->CkClientDBLUC->currentText().toStdString(), "AX");
    EXPECT_TRUE(ui->Texts().empty()) << testing::PrintToString(ui->Texts());

    f->CkClientDBLUC->setEditText("ABC");
    f->CkMatterCB->setFocus();
    f->CkMatterCB->hidePopup();
    EXPECT_EQ(f->CkClientL->text().toStdString(), "Acme");
    f->CkMatterCB->setEditText("1");
    f->ConCkRunBB->setFocus();
    EXPECT_EQ(f->CkMatterL->text().toStdString(), "Lease");
    // Dropping the client list down starts a new choice.
    f->CkClientDBLUC->showPopup();
    EXPECT_TRUE(f->CkMatterCB->currentText().isEmpty());
    EXPECT_TRUE(f->CkMatterL->text().isEmpty());
    f->CkClientDBLUC->hidePopup();
}

// The matter list made for one client does not hide another client's matter: a code typed
// and left for the table keeps the list of the client before it.
TEST_F(ConfCheckUTest, AMatterIsFoundWhicheverClientTheMatterListWasMadeFor) {
    AcmeWithTwoMatters();
    auto f = Open();
    ShowListOfNames(*f);
    f->CkClientDBLUC->setEditText("XYZ");
    ASSERT_TRUE(f->SetClientAndCase());
    f->CkMatterCB->hidePopup();
    f->CkClientDBLUC->setEditText("ABC");
    f->ConflictDBG->setFocus();
    f->CkMatterCB->setFocus();
    f->CkMatterCB->setEditText("1");
    f->ConCkRunBB->setFocus();
    EXPECT_EQ(f->CkMatterL->text().toStdString(), "Lease");
    EXPECT_EQ(f->ConflictGridRows(), std::vector<std::string>{"ABC-1 SMITH"});
    EXPECT_TRUE(ui->Texts().empty()) << testing::PrintToString(ui->Texts());
}

// The client drop-down lists each client's code beside its last name and completes a code
// as it is typed, the table following; a code typed or picked from the list is the
// client chosen on leaving the drop-down.
TEST_F(ConfCheckUTest, TheClientDropDownListsCodesWithLastNamesAndCompletesACode) {
    AcmeWithTwoMatters();
    auto f = Open();
    ShowListOfNames(*f);
    TLookupCombo* client = f->CkClientDBLUC;
    const QAbstractItemModel* list = client->model();
    ASSERT_EQ(list->rowCount(), 2);
    ASSERT_EQ(list->columnCount(), 2);
    const char* const rows[2][2] = {{"ABC", "Acme"}, {"XYZ", "Xylo"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) EXPECT_EQ(list->index(r, c).data().toString().toStdString(), rows[r][c]);
    const auto* columns = qobject_cast<const QTreeView*>(client->view());
    ASSERT_NE(columns, nullptr);
    EXPECT_GT(columns->columnWidth(0), 0);
    EXPECT_EQ(columns->columnWidth(1), 4 * columns->columnWidth(0)) << "40 characters beside 10";
    EXPECT_GE(columns->minimumWidth(), 5 * columns->columnWidth(0)) << "the list shows both";
    EXPECT_TRUE(columns->styleSheet().contains("yellow"));
    EXPECT_TRUE(columns->styleSheet().contains("maroon"));

    client->setFocus();
    QTest::keyClick(client, Qt::Key_X);
    EXPECT_EQ(client->currentText().toStdString(), "XYZ") << "completed from the list";
    EXPECT_TRUE(client->ListOpen());
    ASSERT_GE(f->ConflictGridCurrentRow(), 0);
    EXPECT_EQ(f->ConflictGridRows()[static_cast<std::size_t>(f->ConflictGridCurrentRow())], "XYZ-3 GREEN");
    client->CloseUp();
    f->CkMatterCB->setFocus();
    f->CkMatterCB->hidePopup();
    EXPECT_EQ(f->CkClientL->text().toStdString(), "Xylo");
    EXPECT_EQ(f->ConflictGridRows(), std::vector<std::string>{"XYZ-3 GREEN"});
    EXPECT_EQ(f->CkMatterCB->count(), 1);

    client->setFocus();
    client->setCurrentIndex(0);  // picked from the list
    f->CkMatterCB->setFocus();
    f->CkMatterCB->hidePopup();
    EXPECT_EQ(f->CkClientL->text().toStdString(), "Acme");
    EXPECT_EQ(f->CkMatterCB->count(), 2);
    EXPECT_TRUE(ui->Texts().empty()) << testing::PrintToString(ui->Texts());
}

const std::vector<std::string> kTraceStart{"after Do Ck Matter", "before InterruptWhere", "after clear panel",
                                           "after clear panel",  "after yi=1 to 13",      "after yi=1 to 500"};
const std::string kNoMatches = "No matches were found.\r\rPrint report?";

std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const std::vector<std::string>& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The trace switch is the first parameter "C" exactly: a run on one name then tells each
// step it reaches.
TEST_F(ConfCheckUTest, TheTraceSwitchFollowsARunOnOneName) {
    data->Employees({{{"Employee Code", "BB"}, {"Employee Last Name", "Brown"}}});
    auto f = Open();
    Set(f->EmployeeFileCB, true);
    f->IndividEB->setText("smith");
    SetCommandLine({"qvlmain", "c"});
    ui->PushAnswer(ui::mrNo);
    ASSERT_TRUE(f->ConCkRunBBClick());
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{kNoMatches});

    SetCommandLine({"qvlmain", "C"});
    ui->PushAnswer(ui::mrNo);
    ASSERT_TRUE(f->ConCkRunBBClick());
    EXPECT_EQ(TextsSince(1), Joined({kTraceStart,
                                     {"Last name = SMITH SMTH", "before set reg CckCorI",
                                      "before set reg CckSearchType", "before Run The Report", kNoMatches}}));
}

// A run on a list of names tells which way it took to its names: a client of the client
// file with additional names or without them, a client only the conflict file holds, and
// a work file that cannot be made.
TEST_F(ConfCheckUTest, TheTraceSwitchFollowsARunOnAListOfNames) {
    data->Employees({{{"Employee Code", "BB"}, {"Employee Last Name", "Brown"}}});
    data->Clients({{{"Client Code", "ABC"}, {"Client Last Name", "Acme"}}, {{"Client Code", "NON"}}});
    data->Cases({{{"Client Code", "ABC"}, {"Case Suffix", testsupport::Rj("1", 7)}, {"Description Line 1", "Lease"}},
                 {{"Client Code", "NON"}, {"Case Suffix", testsupport::Rj("4", 7)}}});
    Conflict("ABC", "1", "Smith");
    Conflict("NON", "4", "Jones");
    Conflict("OLD", "2", "Green");
    const std::string templates = data->TemplateFolder();
    auto toTheRun = [](int names) {
        return std::vector<std::string>{"before set reg CckCorI", "before set reg CckSearchType",
                                        "NumberOfNames=" + rtl::IntToStr(names), "before Run The Report", kNoMatches};
    };
    const std::vector<std::string> listed{"in client list", "after TaddNmsF.create (2)", "before GetAddSearchNames",
                                          "after GetAddSearchNames"};
    const std::vector<std::string> walk2{"before Get Search Names from Conflict (2)",
                                         "after Get Search Names from Conflict (2)"};
    const std::string noTemplate = "The file \\CsTime.clo is missing!" + ContactSuffix;
    const struct {
        const char* client;
        const char* matter;
        std::string programFolder;
        bool addNames;                       // the additional names are offered, and taken
        std::vector<ui::ModalResult> answers;  // in the order asked, from leaving the client on
        std::vector<std::string> texts;        // from Run on
        bool ran;
    } cases[] = {
        {"ABC", "1", templates, true, {ui::mrNo},
         Joined({{"after Do Ck Matter Exit"}, kTraceStart, listed, {"Add names count=2", "AddNmsF"}, walk2,
                 toTheRun(3)}),
         true},
        {"NON", "4", templates, false, {ui::mrNo},
         Joined({{"after Do Ck Matter Exit"}, kTraceStart, listed, {"0 add. search names", "create csfile=true"},
                 walk2, toTheRun(1)}),
         true},
        // OK on "Not in Client list.", Yes to the matter the matter file does not hold.
        {"OLD", "2", templates, false, {ui::mrOk, ui::mrYes, ui::mrNo},
         Joined({{kNotInMatterFile, "after Do Ck Matter Exit"}, kTraceStart,
                 {"not in client list", "before AddNmsF.free", "before set indexname = 1",
                  "before GetSearchNamesFromCOnflict", "after GetSearchNamesFromCOnflict"},
                 toTheRun(1)}),
         true},
        {"NON", "4", "", false, {},
         Joined({{"after Do Ck Matter Exit"}, kTraceStart, listed,
                 {"0 add. search names", noTemplate, "create csfile=false"}}),
         false},
    };
    SetCommandLine({"qvlmain", "C"});
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.client) + "-" + c.matter + (c.programFolder.empty() ? " without CsTime.clo" : ""));
        PgmPath = c.programFolder;
        auto f = Open();
        Set(f->EmployeeFileCB, true);
        f->CoriRG->SetItemIndex(0);
        f->CoriRGClick();
        if (c.addNames)
            ui->PushModal([](QDialog& form) {
                dynamic_cast<conflict::TAddNmsF&>(form).AddSearchOKBB->click();
                return ui::mrOk;
            });
        for (ui::ModalResult a : c.answers) ui->PushAnswer(a);
        f->CkClientDBLUC->setText(c.client);
        ASSERT_TRUE(f->SetClientAndCase());
        f->CkMatterCB->setEditText(c.matter);
        const std::size_t from = ui->Texts().size();
        EXPECT_EQ(f->ConCkRunBBClick(), c.ran);
        EXPECT_EQ(TextsSince(from), c.texts);
    }
}

}  // namespace
}  // namespace conflicttest
