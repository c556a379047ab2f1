// The System Options screen offscreen: what each control writes into the record, byte for
// byte; the last invoice number and its "0" rule; the record's lock, taken only while the
// options are changed, against another workstation's process; the right to change them.
#include "tables/forms/SYSOPU.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <map>
#include <optional>

#include "core/BtrFiles.h"
#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "core/forms/FormKit.h"
#include "platform/btrieve/btrv.h"
#include "platform/fs/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text.h"
#include "platform/win/Registry.h"
#include "resources/keys/RecordImage.h"
#include "tables/tests/TablesKit.h"
#include "testsupport/QtApp.h"

namespace {

using namespace tablestest;
using testsupport::Rj;
using testsupport::Row;
using Texts = std::vector<std::string>;

std::string Str(const QString& s) { return rtl::FromQString(s); }

// Shown when a change needs the record's lock and another station or screen holds it; each refused
// change shows it once.
const std::string kOneUser = "One user at a time may use System Options.";
const std::string kInvoiceWarning =
    "The new invoice number must be equal to or greater than the current invoice number.";
// Offset of the eight-byte, right-aligned number in the first record of Fee.lf; the tests read and
// rewrite it there directly.
constexpr std::size_t kLastInvoiceAt = 30;  // TFeeHeaderRec::LastInvoiceUsed

// The other workstation's process of the tests below (TablesKit.h).
TEST(TablesStation, DISABLED_Run) {
    // Disabled so that a normal run passes it by. The OwnProcess stations need a second process to
    // hold locks for them, and this is its entry point; it is skipped when there is nothing to
    // serve.
    if (!tablestest::ServeOtherStation()) GTEST_SKIP();
}

// Sets the last invoice number to 1200 and points the program's globals at the test's folder, so
// that a test only has to open the screen. SysOpBytes and LastInvoiceUsed read the stored data,
// not the screen, which is how a test tells a saved change from a shown one.
class SysOpFormTest : public TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        testsupport::QtApp();
        DataPath = dataPath;
        PgmPath = data->TemplateFolder();
        // Host values such as QuotePipe are kept under this key, and the screen writes one as it
        // opens.
        ASSERT_TRUE(win::Registry().CreateKey(HostKey));
        data->LastInvoiceUsed("1200");
        FormInitOk = false;
    }
    void TearDown() override {
        ResetGlobals();
        TablesTest::TearDown();
    }
    std::string SysOpBytes() const { return data->Records("Sysop.lc").at(0); }
    std::string LastInvoiceUsed() const { return data->Records("Fee.lf", 1).at(0).substr(kLastInvoiceAt, 8); }
    std::uint32_t SysOpNumber() const { return AutoNumber(SysOpBytes()); }
    // The screen as the main window opens it: created, and shown when it could open.
    std::unique_ptr<TSysOpF> Open() {
        // Cleared first because a failed constructor leaves it false; a value left from an earlier
        // screen would hide a failure to open.
        FormInitOk = false;
        auto form = std::make_unique<TSysOpF>();
        EXPECT_TRUE(FormInitOk);
        form->show();
        EXPECT_TRUE(form->Live());
        return form;
    }
    // A record's bytes with fields set, laid out by SYSOP1.
    static std::string WithFields(std::string bytes, const Row& fields) {
        // Builds the expected record from the layout resource instead of the screen's own code. A
        // name the layout does not have throws, and a value must be no longer than its field;
        // shorter ones are padded with blanks, so "70" in LabelTab2 becomes "70 ".
        const titan::TableDef layout = resources::RecordLayout("SYSOP1");
        for (const auto& [name, value] : fields) {
            const auto field = std::find_if(layout.fields.begin(), layout.fields.end(),
                                            [&](const titan::FieldDef& f) { return f.name == name; });
            if (field == layout.fields.end()) throw std::invalid_argument(name);
            // Blanks kept: the value is the field's bytes.
            bytes.replace(field->offset, field->length, std::string(value).append(field->length - value.size(), ' '));
        }
        return bytes;
    }
};

// A change of the user's through a control's own signal.
void Pick(forms::RadioGroup* group, int item) { group->Button(item)->click(); }
void Choose(QComboBox* combo, int item) {
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal has to be sent by hand for the screen to take this as a change.
    combo->setCurrentIndex(item);
    emit combo->activated(item);
}
void Type(QLineEdit* edit, const std::string& text) {
    // These are key events, so the box's own limits on characters and length apply. They go
    // straight to the box without moving the focus, which is why the tests that type this way call
    // the exit handlers themselves. An empty text just clears the box.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, rtl::ToQString(text));
}

// Each case opens the screen, works its controls and saves, then compares the whole record with
// the old bytes in which only the listed fields are replaced. A control that writes one field too
// many, or a save that rewrites another in a different form, thus fails.
TEST_F(SysOpFormTest, EachControlWritesItsFieldsAndNothingElse) {
    struct Case {
        const char* what;
        std::function<void(TSysOpF&)> act;
        Row fields;  // every field the change writes, with its bytes
    };
    const std::string blanks25(25, ' ');
    const std::vector<Case> cases = {
        {"day first", [](TSysOpF& f) { Pick(f.DateFormatDBRG, 1); }, {{"DateFmt", "D"}}},
        {"future flag", [](TSysOpF& f) { f.FutFlagSE->setValue(7); }, {{"FlagFut", "7"}}},
        {"past flag", [](TSysOpF& f) { f.PastFlagSE->setValue(999); }, {{"FlagPast", "999"}}},
        {"Wednesday and Friday",
         [](TSysOpF& f) {
             f.WarnWedCB->click();
             f.WarnFriCB->click();
         },
         {{"WarnDaysTWTF", "35  "}}},
        {"Saturday and Sunday",
         [](TSysOpF& f) {
             f.WarnSunCB->click();
             f.WarnSatCB->click();
         },
         {{"WarnDaysMSS", "67 "}}},
        {"sales tax on fees and indirect costs",
         [](TSysOpF& f) {
             // Fees count 4 and indirect costs 1, which makes 5.
             f.ClientSTFeeCB->click();
             f.ClientSTICCB->click();
         },
         {{"ClSalesTax", "5"}}},
        {"matter mode", [](TSysOpF& f) { Pick(f.CaseModeDBRG, 3); }, {{"CaseID", "N"}}},
        {"finance charge", [](TSysOpF& f) { f.ClFinChgDBCB->click(); }, {{"ClFinChg", "Y"}}},
        {"capitalize alternate id", [](TSysOpF& f) { f.AltIDDBCB->click(); }, {{"AltIDCap", "Y"}}},
        {"prevent duplicate suffixes", [](TSysOpF& f) { Pick(f.UniqueSuffixDBRG, 2); }, {{"UniqueCaseSuffix", "P"}}},
        {"fees paid third",
         [](TSysOpF& f) {
             // Two steps down put Fees after Direct and Indirect Costs, and each kind stores its
             // new place: 3, 1 and 2. The other two kinds keep their places and are not listed.
             f.PAYORDLB->setCurrentRow(0);
             f.PayOrdDwnBB->click();
             f.PayOrdDwnBB->click();
         },
         {{"Payordfee", "3"}, {"PayordDC", "1"}, {"PayordIC", "2"}}},
        {"sales tax first",
         [](TSysOpF& f) {
             // Four clicks bring the fifth row to the top; the fifth click checks that the top row
             // stays there. The other kinds each move down one place.
             f.PAYORDLB->setCurrentRow(4);
             for (int i = 0; i < 5; ++i) f.PayOrdUpBB->click();
         },
         {{"Payordfee", "2"}, {"PayordDC", "3"}, {"PayordIC", "4"}, {"PayordFC", "5"}, {"PayordST", "1"}}},
        {"pay oldest off", [](TSysOpF& f) { f.PayOldDBCB->click(); }, {{"PayOld", "N"}}},
        {"matching amount", [](TSysOpF& f) { f.MatchAmtDBCB->click(); }, {{"MatchAmt", "Y"}}},
        {"across invoices", [](TSysOpF& f) { f.CatXInvDBCB->click(); }, {{"CatXInv", "Y"}}},
        {"display open items", [](TSysOpF& f) { f.DispOpenDBCB->click(); }, {{"DispOpen", "Y"}}},
        {"matter type 3 required", [](TSysOpF& f) { Choose(f.ValidationDBCB[17], 0); }, {{"ValCa3", "R"}}},
        {"statement messages must be valid", [](TSysOpF& f) { Choose(f.ValidationDBCB[0], 1); }, {{"ValStmt", "Y"}}},
        {"all must be valid",
         [](TSysOpF& f) { Pick(f.RYNrg, 1); },
         {{"ValStmt", "Y"}, {"ValEcls", "Y"}, {"ValEdpt", "Y"}, {"ValCl1", "Y"}, {"ValCa1", "Y"}, {"ValCaDpt", "Y"},
          {"ValOff", "Y"}, {"ValFGrp", "Y"}, {"ValCGrp", "Y"}, {"ValTrGrp", "Y"}, {"ValPGrp", "Y"}, {"ValAGrp", "Y"},
          {"ValRtGrp", "Y"}, {"ValCal1", "Y"}, {"ValCalp", "Y"}, {"ValCl2", "Y"}, {"ValCa2", "Y"}, {"ValCa3", "Y"}}},
        {"fee sort date, group, employee",
         [](TSysOpF& f) {
             // From date, employee, group, the third row moved up gives date, group, employee,
             // which is code 1.
             f.FeeSortLB->setCurrentRow(2);
             f.FeeSortUpBB->click();
         },
         {{"SortFee", "1"}}},
        {"no trust activity", [](TSysOpF& f) { f.PrintTrustActCB->click(); }, {{"Free11", "YYYYNY0000"}}},
        {"margins",
         [](TSysOpF& f) {
             // Top is the first margin digit and right the fourth. The switches and margins share
             // one field, so setting a margin writes the six switches with it.
             f.MarginTopSE->setValue(3);
             f.MarginRightSE->setValue(9);
         },
         {{"Free11", "YYYYYY3009"}}},
        {"double slashes kept", [](TSysOpF& f) { f.DblSlashSuppressCB->click(); }, {{"Free2a", "NN"}}},
        {"case notes", [](TSysOpF& f) { f.CaseNotesCB->click(); }, {{"Free2a", "YY"}}},
        {"skip within fees", [](TSysOpF& f) { f.SkipWithFCB->click(); }, {{"SkipWith", "F"}}},
        {"skip between costs", [](TSysOpF& f) { f.SkipBetCCB->click(); }, {{"SkipBet", "C"}}},
        {"group both",
         [](TSysOpF& f) {
             // Two boxes share one byte, so both on is stored as a letter of its own, B.
             f.GrpTrFCB->click();
             f.GroupTrCCB->click();
         },
         {{"GroupTr", "B"}}},
        {"A/R through the cut-off", [](TSysOpF& f) { Pick(f.LedRunCutDBRG, 1); }, {{"RunCut", "C"}}},
        {"fee analysis", [](TSysOpF& f) { f.LedFeeAnalDBCB->click(); }, {{"IncFeeAnal", "Y"}}},
        {"client subtotals", [](TSysOpF& f) { f.LedCltSubDBCB->click(); }, {{"ClSubTot", "Y"}}},
        {"open items in detail", [](TSysOpF& f) { f.LedOpenIDBCB->click(); }, {{"DetRecvPrint", "Y"}}},
        {"hidden addresses", [](TSysOpF& f) { Pick(f.PrintBillAddDBRG, 3); }, {{"BillAddPrint", "H"}}},
        {"dummy cases", [](TSysOpF& f) { f.SplitCaseDummyCB->click(); }, {{"Free2", "D"}}},
        {"both kinds",
         [](TSysOpF& f) {
             f.SplitCaseReceptorCB->click();
             f.SplitCaseDummyCB->click();
             EXPECT_EQ(f.PrintReceptorsAfterDummyCB->checkState(), Qt::Unchecked);
         },
         {{"Free2", "B"}}},
        {"receptors after their dummy",
         [](TSysOpF& f) {
             // With fewer than both kinds chosen the box shows the partial state and a click does
             // not change it; once both are on it becomes a plain box, unchecked, and its click
             // turns B into b.
             EXPECT_EQ(f.PrintReceptorsAfterDummyCB->checkState(), Qt::PartiallyChecked);
             f.PrintReceptorsAfterDummyCB->click();
             EXPECT_EQ(f.PrintReceptorsAfterDummyCB->checkState(), Qt::PartiallyChecked) << "only both kinds";
             f.SplitCaseReceptorCB->click();
             f.SplitCaseDummyCB->click();
             f.PrintReceptorsAfterDummyCB->click();
             EXPECT_EQ(f.PrintReceptorsAfterDummyCB->checkState(), Qt::Checked);
         },
         {{"Free2", "b"}}},
        {"response box",
         [](TSysOpF& f) {
             EXPECT_FALSE(f.ResBoxEdits[0]->isEnabled());
             f.LedRespBoxDBCB->click();
             EXPECT_TRUE(f.ResBoxEdits[0]->isEnabled());
             // Boxes 0 to 4 go to ResBox1 and boxes 5 to 9 to ResBox2, 25 characters each. Box 9
             // is the fifth of ResBox2, so its text starts after 4 x 25 = 100 blanks.
             Type(f.ResBoxEdits[0], "Approved by");
             Type(f.ResBoxEdits[9], "Date");
         },
         {{"ResBox", "Y"},
          {"ResBox1", "Approved by"},
          {"ResBox2", blanks25 + blanks25 + blanks25 + blanks25 + "Date"}}},
        {"billing generator log", [](TSysOpF& f) { f.CheckBoxBGLog->click(); }, {{"ClCaAdd", "y"}}},
        {"log on, addresses left out",
         [](TSysOpF& f) {
             // The first click makes Y into y and the second makes y into n: dropping the
             // addresses must not lose the log's lower case.
             f.CheckBoxBGLog->click();
             f.IncludeClCaAddDBCB->click();
         },
         {{"ClCaAdd", "n"}}},
        {"hundredths", [](TSysOpF& f) { Pick(f.RoundHrsDBRG, 5); }, {{"HrsRnd", "6"}}},
        {"blank to the left", [](TSysOpF& f) { f.BlnkToLeftDBCB->click(); }, {{"BlankToLeft", "Y"}}},
        {"blank to the right", [](TSysOpF& f) { f.BlnkToRightDBCB->click(); }, {{"BlankToRight", "Y"}}},
        {"label tabs",
         [](TSysOpF& f) {
             Type(f.Label2DBE, "70");
             Type(f.Label3DBE, "130");
         },
         {{"LabelTab2", "70"}, {"LabelTab3", "130"}}},
        {"characters on a line", [](TSysOpF& f) { Type(f.MaxCharDBE, "132"); }, {{"MaxChar", "132"}}},
        {"exclude zero lines", [](TSysOpF& f) { f.DBCheckBox1->click(); }, {{"ExcludeZero", "Y"}}},
    };
    // Bytes no control owns, set as a peer program would: they stay as they are.
    data->SystemOptions({{"Free8", "PEER8"}, {"Flop", "F"}, {"WAFeeAlloc", "W"}, {"Free", "kept"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = SysOpBytes();
        auto f = Open();
        c.act(*f);
        EXPECT_EQ(SysOpBytes(), before) << "nothing is written before Save";
        f->OKBB->click();
        EXPECT_EQ(SysOpBytes(), WithFields(before, c.fields));
        // The screen goes before FreshData replaces the data under it. Each case then starts from
        // the same record, so no case depends on the ones before.
        f.reset();
        EXPECT_EQ(ui->Texts(), Texts{});
        FreshData();
        data->LastInvoiceUsed("1200");
        data->SystemOptions({{"Free8", "PEER8"}, {"Flop", "F"}, {"WAFeeAlloc", "W"}, {"Free", "kept"}});
    }
}

TEST_F(SysOpFormTest, TheScreenShowsWhatTheRecordHolds) {
    // The values are chosen so that a misread byte shows: the payment places run backwards, and
    // Free11 mixes valid letters with x and z. In NYxYYN9z12 the third switch is on because x is
    // not N, the second margin is 0 because z is no digit, and the right margin is the last digit,
    // 2.
    data->SystemOptions({{"DateFmt", "D"},      {"FlagFut", "12"},       {"WarnDaysMSS", "6"},
                         {"WarnDaysTWTF", "24"}, {"Payordfee", "5"},     {"PayordDC", "4"},
                         {"PayordIC", "3"},     {"PayordFC", "2"},       {"PayordST", "1"},
                         {"SortFee", "E"},      {"Free11", "NYxYYN9z12"}, {"ClCaAdd", "n"},
                         {"ValOff", "R"},       {"Free2", "b"},          {"ResBox", "Y"},
                         {"ResBox2", std::string(25, ' ') + "Second line"}});
    auto f = Open();
    EXPECT_EQ(f->DateFormatDBRG->ItemIndex(), 1);
    EXPECT_EQ(f->FutFlagSE->value(), 12);
    EXPECT_EQ(std::vector<bool>({f->WarnMonCB->isChecked(), f->WarnTueCB->isChecked(), f->WarnWedCB->isChecked(),
                                 f->WarnThuCB->isChecked(), f->WarnFriCB->isChecked(), f->WarnSatCB->isChecked(),
                                 f->WarnSunCB->isChecked()}),
              std::vector<bool>({false, true, false, true, false, true, false}));
    Texts order;
    for (int i = 0; i < f->PAYORDLB->count(); ++i) order.push_back(Str(f->PAYORDLB->item(i)->text()));
    EXPECT_EQ(order, (Texts{"Sales Tax", "Finance Charge", "Indirect Costs", "Direct Costs", "Fees"}));
    Texts sort;
    for (int i = 0; i < f->FeeSortLB->count(); ++i) sort.push_back(Str(f->FeeSortLB->item(i)->text()));
    EXPECT_EQ(sort, (Texts{"Employee", "Date", "Group"})) << "\"E\" reads as \"5\"";
    EXPECT_FALSE(f->PrintArLedgerCB->isChecked());
    EXPECT_TRUE(f->PrintARAgingSumCB->isChecked()) << "neither Y nor N reads as Y";
    EXPECT_FALSE(f->PrintRetainerCB->isChecked());
    EXPECT_EQ(f->MarginTopSE->value(), 9);
    EXPECT_EQ(f->MarginBottomSE->value(), 0) << "no digit reads as 0";
    EXPECT_EQ(f->MarginRightSE->value(), 2);
    EXPECT_TRUE(f->CheckBoxBGLog->isChecked());
    EXPECT_FALSE(f->IncludeClCaAddDBCB->isChecked());
    EXPECT_EQ(Str(f->ValidationDBCB[6]->currentText()), "R");
    EXPECT_EQ(f->PrintReceptorsAfterDummyCB->checkState(), Qt::Checked);
    EXPECT_TRUE(f->ResBoxEdits[6]->isEnabled());
    EXPECT_EQ(Str(f->ResBoxEdits[6]->text()), "Second line");
    EXPECT_EQ(Str(f->LastInvNoChgDBE->text()), "1200");
    EXPECT_EQ(f->PageControl1->currentIndex(), TSysOpF::TableValidationPage);
}

TEST_F(SysOpFormTest, ABlankPreBillSwitchIsWrittenAsWhatItMeans) {
    data->SystemOptions({{"Free2a", ""}});
    const std::string before = SysOpBytes();
    // The fill happens on opening, without a Save. It is a write of its own, and the station below
    // checks from another process that no lock is left behind.
    auto f = Open();
    EXPECT_EQ(SysOpBytes(), WithFields(before, {{"Free2a", "YN"}}));
    EXPECT_TRUE(f->DblSlashSuppressCB->isChecked());
    EXPECT_FALSE(f->CaseNotesCB->isChecked());
    OtherStation other(data->PathOf("Sysop.lc"), OtherStation::Where::OwnProcess);
    EXPECT_EQ(other.Read(SysOpNumber(), true), btrieve::StatusOk) << "the write let the record go";
}

TEST_F(SysOpFormTest, TheDelimiterOfBeskFilesIsAHostValue) {
    auto f = Open();
    // The delimiter is kept outside the options record, as a value of the host. Opening stores the
    // default Quote when nothing is there; item 0 is Quote and item 2 Tab, and the second screen
    // must read Tab back.
    EXPECT_EQ(ReadHostValue("QuotePipe"), "Quote") << "written when empty";
    EXPECT_EQ(f->RadioGroupBESK->ItemIndex(), 0);
    f->RadioGroupBESK->Button(2)->click();
    f->OKBB->click();
    EXPECT_EQ(ReadHostValue("QuotePipe"), "Tab");
    f.reset();
    f = Open();
    EXPECT_EQ(f->RadioGroupBESK->ItemIndex(), 2);
}

// ---- The last invoice number --------------------------------------------------------------

TEST_F(SysOpFormTest, ANewInvoiceNumberIsAtLeastTheCurrentOneAndAtMostEightDigits) {
    auto f = Open();
    f->PageControl1->setCurrentIndex(TSysOpF::MiscPage);
    QTest::keyClicks(f->IncreaseInvNumEB, "x");
    EXPECT_EQ(Str(f->IncreaseInvNumEB->text()), "1200") << "letters are refused where typed";
    f->IncreaseInvNumEB->clear();
    // The box takes eight digits, the width of the stored field, and drops the ninth.
    QTest::keyClicks(f->IncreaseInvNumEB, "123456789");
    EXPECT_EQ(Str(f->IncreaseInvNumEB->text()), "12345678");

    Type(f->IncreaseInvNumEB, "1199");
    // The exit handler warns once, and the page change warns again and stays on the page; that is
    // why two texts are expected.
    f->IncreaseInvNumEBExit();
    f->PageControl1->setCurrentIndex(TSysOpF::DateEditsPage);
    EXPECT_EQ(f->PageControl1->currentIndex(), TSysOpF::MiscPage) << "the page keeps a refused number";
    EXPECT_EQ(ui->Texts(), (Texts{kInvoiceWarning, kInvoiceWarning}));
    ui->ClearShown();

    Type(f->IncreaseInvNumEB, "1200");
    f->IncreaseInvNumEBExit();
    f->OKBB->click();
    EXPECT_EQ(LastInvoiceUsed(), "    1200") << "equal is accepted";
    Type(f->IncreaseInvNumEB, "1500");
    f->IncreaseInvNumEBExit();
    f->OKBB->click();
    EXPECT_EQ(LastInvoiceUsed(), "    1500");
    EXPECT_EQ(Str(f->LastInvNoChgDBE->text()), "1500");
    EXPECT_EQ(ui->Texts(), Texts{});
}

TEST_F(SysOpFormTest, ANumberBelowWhatAnotherStationBilledMeanwhileIsRefused) {
    auto f = Open();
    Type(f->IncreaseInvNumEB, "1300");
    f->IncreaseInvNumEBExit();
    {
        // Another workstation bills up to 1400 while the screen shows 1200.
        OtherStation other(data->PathOf("Fee.lf"), OtherStation::Where::OwnProcess);
        // Record 1 of Fee.lf is the header. Leaving the block ends the station and with it its
        // lock, so the Save below meets the new number, not a lock.
        ASSERT_EQ(other.Read(1, true), btrieve::StatusOk);
        ASSERT_EQ(other.Rewrite(kLastInvoiceAt, "    1400"), btrieve::StatusOk);
    }
    // Save compares 1300 with the 1400 now in the file, not with the 1200 the screen read on
    // opening. It writes nothing and brings the shown number up to date.
    f->OKBB->click();
    EXPECT_EQ(LastInvoiceUsed(), "    1400");
    EXPECT_EQ(Str(f->LastInvNoChgDBE->text()), "1400");
    EXPECT_EQ(ui->Texts(), Texts{kInvoiceWarning});
}

TEST_F(SysOpFormTest, ZeroSetsOneMoreThanTheHighestInvoiceBilledWhileTheHeaderIsHeld) {
    // The current number is set above everything billed, to show that it plays no part: the
    // highest invoice is 1300 from the fees, against 1234 in the history, so 0 gives 1300 + 1 =
    // 1301, lower than 5000.
    data->LastInvoiceUsed("5000");
    data->Fees({{{"Client Code", "SMITH"}, {"Case Suffix", Rj("1", 7)}, {"Type", "F"},
                 {"Sequence Number", "00000001"}, {"Invoice Number", Rj("1300", 8)}}});
    data->HistoryBills({{{"Client Code", "SMITH"}, {"Invoice Number", Rj("1234", 8)}}});
    auto f = Open();
    f->PageControl1->setCurrentIndex(TSysOpF::MiscPage);
    Type(f->IncreaseInvNumEB, "0");
    // Leaving the box with 0 is silent, as 0 is a request that Save carries out. Changing the page
    // is refused, which accounts for the one warning.
    f->IncreaseInvNumEBExit();
    f->PageControl1->setCurrentIndex(TSysOpF::DateEditsPage);
    EXPECT_EQ(f->PageControl1->currentIndex(), TSysOpF::MiscPage) << "\"0\" is for Save alone";
    EXPECT_EQ(ui->Texts(), Texts{kInvoiceWarning});
    ui->ClearShown();

    // A workstation that bills takes the header's lock to issue its numbers; from the
    // first read of the billing data to the write, it must find the header held.
    OtherStation billing(data->PathOf("Fee.lf"), OtherStation::Where::OwnProcess);
    std::optional<int> lockMeanwhile;
    // The hook sits in front of the record calls that Save makes and passes them on. On the first
    // one with HBillNum open, the second station tries for the header's lock; it tries once, as
    // the optional then holds a value.
    SetBtrCallHook([&](int op, void* pb, void* buffer, int* length, void* key, int keyNumber) {
        if (!lockMeanwhile && IsFileOpen(HBillNum)) {
            lockMeanwhile = billing.Read(1, true);
            if (*lockMeanwhile == btrieve::StatusOk) billing.Unlock();
        }
        return BTRV(op, pb, buffer, length, key, keyNumber);
    });
    f->OKBB->click();
    // The hook refers to locals of this test, so it has to go before they do.
    SetBtrCallHook(nullptr);
    EXPECT_EQ(lockMeanwhile, btrieve::StatusRecordLocked);
    EXPECT_EQ(LastInvoiceUsed(), "    1301") << "the billing data decides, whatever the current number";
    EXPECT_EQ(Str(f->LastInvNoChgDBE->text()), "1301");
    EXPECT_EQ(Str(f->IncreaseInvNumEB->text()), "1301");
    EXPECT_EQ(billing.Read(1, true), btrieve::StatusOk) << "the write let the header go";
    EXPECT_EQ(ui->Texts(), Texts{});
}

TEST_F(SysOpFormTest, ZeroWithTheHeaderHeldElsewhereWritesNothingAndThenCountsWhatWasBilled) {
    auto f = Open();
    Type(f->IncreaseInvNumEB, "0");
    f->IncreaseInvNumEBExit();
    {
        OtherStation billing(data->PathOf("Fee.lf"), OtherStation::Where::OwnProcess);
        ASSERT_EQ(billing.Read(1, true), btrieve::StatusOk);
        // The header is locked elsewhere, so the number cannot be worked out and written as one
        // step. Save says so and leaves 1200.
        f->OKBB->click();
        EXPECT_EQ(ui->Texts(), Texts{"Unable to change the Current Invoice number."});
        EXPECT_EQ(LastInvoiceUsed(), "    1200");
        // What it billed under the lock, and the header it leaves.
        data->Bills({{{"Client Code", "SMITH"}, {"Invoice Number", Rj("1201", 8)}}});
        // The station still has its lock and its position on the header, so it may rewrite it; the
        // bill for 1201 and the header agree by the time the block ends and the lock goes.
        ASSERT_EQ(billing.Rewrite(kLastInvoiceAt, "    1201"), btrieve::StatusOk);
    }
    ui->ClearShown();
    Type(f->IncreaseInvNumEB, "0");
    f->IncreaseInvNumEBExit();
    f->OKBB->click();
    // The second try counts from the billing data as it is now: 1201 + 1.
    EXPECT_EQ(LastInvoiceUsed(), "    1202");
    EXPECT_EQ(ui->Texts(), Texts{});
}

TEST_F(SysOpFormTest, ZeroThatCannotBeWorkedOutLeavesTheNumberAlone) {
    // An invoice number that is no number stops the count. Passing over it could give a number
    // that is already in use, so nothing is written.
    data->Bills({{{"Client Code", "SMITH"}, {"Invoice Number", Rj("12A", 8)}}});
    auto f = Open();
    Type(f->IncreaseInvNumEB, "0");
    f->IncreaseInvNumEBExit();
    f->OKBB->click();
    EXPECT_EQ(ui->Texts(), Texts{"Quorvant was unable to determine the last invoice number used." + ContactSuffix});
    EXPECT_EQ(LastInvoiceUsed(), "    1200");
}

// ---- One user at a time, and only while changing ------------------------------------------

TEST_F(SysOpFormTest, AnOpenScreenHoldsTheRecordOnlyWhileTheOptionsAreChanged) {
    auto f = Open();
    OtherStation other(data->PathOf("Sysop.lc"), OtherStation::Where::OwnProcess);
    // The other workstation's main window writes its backup dates while the screen is open.
    ASSERT_EQ(other.Read(SysOpNumber(), true), btrieve::StatusOk) << "an idle screen holds nothing";
    ASSERT_EQ(other.Rewrite(offsetof(TSysOpRec, Free111), "46000 46001"), btrieve::StatusOk);
    other.Unlock();

    f->DBCheckBox1->click();
    EXPECT_EQ(other.Read(SysOpNumber(), true), btrieve::StatusRecordLocked) << "a change holds the record";
    f->OKBB->click();
    EXPECT_EQ(other.Read(SysOpNumber(), true), btrieve::StatusOk) << "Save lets it go";
    // The check above took the lock itself, so it has to be given back before the screen can
    // change anything again.
    ASSERT_EQ(other.Unlock(), btrieve::StatusOk);
    // The screen opened before the dates were written. Both the dates and the Y of ExcludeZero
    // must be there, which shows that Save lays the change on the record as it stands and does not
    // write back an old copy.
    const std::string stored = SysOpBytes();
    EXPECT_EQ(stored.substr(offsetof(TSysOpRec, Free111), 11), "46000 46001") << "the other station's dates kept";
    EXPECT_EQ(stored[offsetof(TSysOpRec, ExcludeZero)], 'Y');

    f->BlnkToLeftDBCB->click();
    EXPECT_EQ(other.Read(SysOpNumber(), true), btrieve::StatusRecordLocked) << "a later change holds it again";
    f->CancelBB->click();
    EXPECT_EQ(other.Read(SysOpNumber(), true), btrieve::StatusOk) << "Exit lets it go";
    EXPECT_EQ(SysOpBytes(), stored) << "Exit drops the change";
    EXPECT_EQ(ui->Texts(), Texts{});
}

TEST_F(SysOpFormTest, WhileAnotherUserChangesTheOptionsAChangeIsRefusedAndPutBack) {
    auto f = Open();
    const std::string before = SysOpBytes();
    {
        OtherStation other(data->PathOf("Sysop.lc"), OtherStation::Where::OwnProcess);
        ASSERT_EQ(other.Read(SysOpNumber(), true), btrieve::StatusOk);
        // Each control tries for the lock when it is changed, fails, shows the message and returns
        // to its former value: the box off, item 0, and 30 in the spin box. Three tries give three
        // texts.
        f->ClFinChgDBCB->click();
        EXPECT_FALSE(f->ClFinChgDBCB->isChecked()) << "put back";
        Pick(f->DateFormatDBRG, 1);
        EXPECT_EQ(f->DateFormatDBRG->ItemIndex(), 0);
        f->FutFlagSE->setValue(5);
        EXPECT_EQ(f->FutFlagSE->value(), 30);
        EXPECT_EQ(ui->Texts(), (Texts{kOneUser, kOneUser, kOneUser}));
    }
    // The other station is gone by now, so its lock is no hindrance; the record stays equal
    // because no refused change was kept aside. The same click then works.
    f->OKBB->click();
    EXPECT_EQ(SysOpBytes(), before) << "nothing refused was kept to be saved";
    f->ClFinChgDBCB->click();
    f->OKBB->click();
    EXPECT_EQ(SysOpBytes()[offsetof(TSysOpRec, ClFinChg)], 'Y');
}

TEST_F(SysOpFormTest, TwoScreensAtOnceChangeTheOptionsOneAfterTheOther) {
    auto first = Open();
    auto second = Open();
    // This change takes the record, so the one on the second screen is refused although both run
    // in one program: the lock belongs to the screen, not to the process.
    first->AltIDDBCB->click();
    second->ClFinChgDBCB->click();
    EXPECT_EQ(ui->Texts(), Texts{kOneUser});
    first->OKBB->click();
    EXPECT_FALSE(second->AltIDDBCB->isChecked()) << "the second screen shows what it read";
    // Holding the record for a change brings in its present contents, so AltIDCap from the first
    // screen is there before ClFinChg is changed; saving the copy read on opening would set
    // AltIDCap back.
    second->ClFinChgDBCB->click();
    EXPECT_TRUE(second->AltIDDBCB->isChecked()) << "its change starts from what the first one saved";
    second->OKBB->click();
    const std::string stored = SysOpBytes();
    EXPECT_EQ(stored[offsetof(TSysOpRec, AltIDCap)], 'Y') << "the second screen keeps the first one's change";
    EXPECT_EQ(stored[offsetof(TSysOpRec, ClFinChg)], 'Y');
}

// ---- Rights ---------------------------------------------------------------------------------

TEST_F(SysOpFormTest, WithoutTheRightEveryValueShowsAndEveryChangeIsRefused) {
    ModuleFlags[ModSecurity] = 1;
    FileRights.fill("Y");
    // The security module is on and all rights are granted except number 27, so the refusals below
    // come from that one.
    FileRights[27] = "N";
    data->SystemOptions({{"Free2a", ""}, {"PayOld", "Y"}});
    const std::string before = SysOpBytes();
    auto f = Open();
    EXPECT_FALSE(f->OKBB->isEnabled());
    EXPECT_TRUE(f->PayOldDBCB->isChecked());
    f->PayOldDBCB->click();
    EXPECT_TRUE(f->PayOldDBCB->isChecked()) << "put back";
    Choose(f->ValidationDBCB[3], 0);
    EXPECT_EQ(Str(f->ValidationDBCB[3]->currentText()), "N");
    f->PAYORDLB->setCurrentRow(0);
    f->PayOrdDwnBB->click();
    EXPECT_EQ(Str(f->PAYORDLB->item(0)->text()), "Fees");
    // The choice for all tables has no stored value, so it goes back to nothing chosen, -1.
    // Together with the check box, the combo box and the move button it makes the four refusals
    // counted below.
    Pick(f->RYNrg, 0);
    EXPECT_EQ(f->RYNrg->ItemIndex(), -1);
    EXPECT_EQ(ui->Texts(), Texts(4, NoAccessMsg));
    EXPECT_EQ(SysOpBytes(), before) << "not even the blank switch field is filled";
    OtherStation other(data->PathOf("Sysop.lc"), OtherStation::Where::OwnProcess);
    EXPECT_EQ(other.Read(SysOpNumber(), true), btrieve::StatusOk);
}

// ---- Real keys and the mouse ----------------------------------------------------------------

TEST_F(SysOpFormTest, TheUserClicksAndTypesAndSaves) {
    auto f = Open();
    f->PageControl1->setCurrentIndex(TSysOpF::PaymentsPage);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
    // Drag Sales Tax onto the first place.
    QWidget* view = f->PAYORDLB->viewport();
    const QPoint last = f->PAYORDLB->visualItemRect(f->PAYORDLB->item(4)).center();
    const QPoint first = f->PAYORDLB->visualItemRect(f->PAYORDLB->item(0)).center();
    // A press on the fifth row and a release on the first make the whole drag. The events go to
    // the viewport, the part of a Qt list that receives the mouse.
    QTest::mousePress(view, Qt::LeftButton, {}, last);
    QTest::mouseRelease(view, Qt::LeftButton, {}, first);
    EXPECT_EQ(Str(f->PAYORDLB->item(0)->text()), "Sales Tax");
    EXPECT_EQ(f->PAYORDLB->currentRow(), 0);
    QTest::mouseClick(f->MatchAmtDBCB, Qt::LeftButton);
    f->PageControl1->setCurrentIndex(TSysOpF::MiscPage);
    QTest::keyClicks(f->MaxCharDBE, "0");  // "80" becomes "800"
    // 800 is above 255, so the exit handler warns; the Backspace then brings back 80, which Save
    // stores.
    f->MaxCharDBEExit();
    EXPECT_EQ(ui->Texts(), Texts{"Range is 25 to 255"});
    QTest::keyClick(f->MaxCharDBE, Qt::Key_Backspace);
    QTest::mouseClick(f->OKBB, Qt::LeftButton);
    const std::string stored = SysOpBytes();
    EXPECT_EQ(testsupport::FieldText("SYSOP1", stored, "PayordST"), "1");
    EXPECT_EQ(testsupport::FieldText("SYSOP1", stored, "Payordfee"), "2");
    EXPECT_EQ(testsupport::FieldText("SYSOP1", stored, "MatchAmt"), "Y");
    EXPECT_EQ(testsupport::FieldText("SYSOP1", stored, "MaxChar"), "80 ");
}

TEST_F(SysOpFormTest, ZeroTypedAndSaveClickedOnTheMiscPage) {
    data->Bills({{{"Client Code", "SMITH"}, {"Invoice Number", Rj("990", 8)}}});
    auto f = Open();
    f->activateWindow();
    // Focus changes need an active window, and this test relies on them: the box is left by real
    // clicks and keys, with no direct call of its exit handler.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    f->PageControl1->setCurrentIndex(TSysOpF::MiscPage);
    QTest::mouseClick(f->IncreaseInvNumEB, Qt::LeftButton);
    ASSERT_TRUE(f->IncreaseInvNumEB->hasFocus());
    f->IncreaseInvNumEB->selectAll();
    QTest::keyClicks(f->IncreaseInvNumEB, "0");
    QTest::mouseClick(f->OKBB, Qt::LeftButton);
    EXPECT_EQ(LastInvoiceUsed(), "     991") << "lower than the current number, as the billing data says";
    EXPECT_EQ(Str(f->LastInvNoChgDBE->text()), "991");
    EXPECT_EQ(ui->Texts(), Texts{});

    // Leaving the box with a smaller number says so and brings the user back to it.
    QTest::mouseClick(f->IncreaseInvNumEB, Qt::LeftButton);
    f->IncreaseInvNumEB->selectAll();
    QTest::keyClicks(f->IncreaseInvNumEB, "5");
    QTest::keyClick(f->IncreaseInvNumEB, Qt::Key_Tab);
    // Lets queued events run, since the focus is brought back after Tab has moved it on.
    QCoreApplication::processEvents();
    EXPECT_EQ(ui->Texts(), Texts{kInvoiceWarning});
    EXPECT_TRUE(f->IncreaseInvNumEB->hasFocus());
}

TEST_F(SysOpFormTest, WithoutTheRightTheBoxesThatTakeTypingSendTheFocusOn) {
    ModuleFlags[ModSecurity] = 1;
    FileRights.fill("Y");
    FileRights[27] = "N";
    auto f = Open();
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    struct Case {
        int page;
        QWidget* entered;
        QWidget* next;
    };
    // A box that the user may not change must not keep the focus, or typing would go on there. The
    // first one hands it to the box that shows the current number, the other two to the Exit
    // button.
    const Case cases[] = {{TSysOpF::MiscPage, f->IncreaseInvNumEB, f->LastInvNoChgDBE},
                          {TSysOpF::TableValidationPage, f->ValidationDBCB[4], f->CancelBB},
                          {TSysOpF::DateEditsPage, f->PastFlagSE, f->CancelBB}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Str(c.entered->objectName()));
        ui->ClearShown();
        f->PageControl1->setCurrentIndex(c.page);
        QTest::mouseClick(c.entered, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(ui->Texts(), Texts{NoAccessMsg});
        EXPECT_TRUE(c.next->hasFocus());
    }
}

TEST_F(SysOpFormTest, LabelTabPositionsFollowEachOther) {
    struct Case {
        const char *tab1, *tab2, *tab3;
        Texts shown;
        const char *stored1, *stored2, *stored3;
    };
    // Equal positions pass for labels 2 and 3, as 62 and 62 do. With 10, 5, 0 only the first
    // broken rule is reported. Three empty boxes give the defaults 1, 62 and 123, while empty
    // boxes after a 20 give 0 and no message. A message does not stop Save: 10, 50, 20 is stored
    // as typed.
    const Case cases[] = {
        {"1", "62", "62", {}, "1  ", "62 ", "62 "},
        {"10", "5", "0", {"Label 1 must be less than Label 2"}, "10 ", "5  ", "0  "},
        {"10", "50", "20", {"Label 2 must be less than Label 3"}, "10 ", "50 ", "20 "},
        {"", "", "", {}, "1  ", "62 ", "123"},
        {"20", "", "", {}, "20 ", "0  ", "0  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tab1) + "/" + c.tab2 + "/" + c.tab3);
        // The record is not renewed between the cases, so each screen opens on what the last one
        // saved; the cases stay independent because all three boxes are typed over.
        auto f = Open();
        Type(f->Label1DBE, c.tab1);
        Type(f->Label2DBE, c.tab2);
        Type(f->Label3DBE, c.tab3);
        f->LabelTabGBExit();
        EXPECT_EQ(ui->Texts(), c.shown);
        ui->ClearShown();
        f->OKBB->click();
        const std::string stored = SysOpBytes();
        EXPECT_EQ(testsupport::FieldText("SYSOP1", stored, "LabelTab1"), c.stored1);
        EXPECT_EQ(testsupport::FieldText("SYSOP1", stored, "LabelTab2"), c.stored2);
        EXPECT_EQ(testsupport::FieldText("SYSOP1", stored, "LabelTab3"), c.stored3);
    }
}

// ---- Opening --------------------------------------------------------------------------------

TEST_F(SysOpFormTest, AMissingOptionsFileIsMadeFromItsTemplate) {
    FinalizeBtrFiles();
    BtrDataPath = dataPath;
    ASSERT_TRUE(fs::DeleteFile(data->PathOf("Sysop.lc")));
    {
        auto f = Open();
        EXPECT_EQ(f->DateFormatDBRG->ItemIndex(), 0);
    }
    EXPECT_EQ(data->Records("Sysop.lc").size(), 1u);
    EXPECT_EQ(ui->Texts(), Texts{});

    FinalizeBtrFiles();
    BtrDataPath = dataPath;
    ASSERT_TRUE(fs::DeleteFile(data->PathOf("Sysop.lc")));
    // With no template either, the constructor fails: FormInitOk stays false and the message names
    // both paths. The screen is built directly here because Open expects success.
    PgmPath = dataPath + "\\nowhere";
    FormInitOk = false;
    TSysOpF f;
    EXPECT_FALSE(FormInitOk);
    EXPECT_EQ(ui->Texts(), Texts{"Both the " + dataPath + "\\Sysop.lc file and the " + PgmPath +
                                 "\\Sysop.clo files are missing!\r\rDo not continue in Quorvant without these files "
                                 "or you will get errors." +
                                 ContactSuffix});
}

}  // namespace
