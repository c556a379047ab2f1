// The statement format editor's form, offscreen: rights on the boxes no field holds,
// saving with the layout, leaving a changed table, the requested table, the client
// look-up and the choice of one section to print; the rates with their decimals, the
// default table's blank flags, and two workstations on one table.
#include "billing/forms/Tscu.h"

#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include "billing/StmtLayout.h"
#include "billing/forms/TabSelU.h"
#include "billing/tests/TscKit.h"
#include "core/PrntDefLogic.h"
#include "core/UserRights.h"
#include "core/forms/FormKit.h"
#include "testsupport/DataFolder.h"
#include "testsupport/FormGeometry.h"
#include "testsupport/QtApp.h"

namespace {

class TscFormTest : public ::testing::Test, protected tsckit::Fixture {
protected:
    void SetUp() override {
        testsupport::QtApp();
        ModuleFlags[ModSecurity] = 1;
        FileRights.fill("Y");
        FormInitOk = false;
    }
    void TearDown() override {
        ModuleFlags[ModSecurity] = 0;
        FileRights.fill("");
        FormInitOk = false;
    }
    // The form opened and activated on table A.
    std::unique_ptr<TTscF> OpenOnA() {
        auto f = std::make_unique<TTscF>();
        EXPECT_TRUE(FormInitOk);
        f->RequestedTscTable = "A";
        f->FormActivate();
        EXPECT_EQ(f->Editor.Code, "A");
        return f;
    }
    billing::TStChar2Rec Record2(const std::string& key) { return billing::TStChar2Rec("    " + Tsc().at(key)); }
    billing::TStChar1Rec Record1(const std::string& key) { return billing::TStChar1Rec("    " + Tsc().at(key)); }
    // A record's bytes at their offsets in the record (the autoincrement key blanked).
    std::string Raw(const std::string& key) { return "    " + Tsc().at(key); }
    static std::string HeldElsewhere(const std::string& code) {
        return "Table " + code +
               " is being changed at another workstation. It can be changed here once it has been saved or "
               "cancelled there.";
    }
    static std::string SavedElsewhere(const std::string& code) {
        return "Table " + code +
               " was saved at another workstation after it was shown here. It is shown again as it is now; please "
               "make your change again.";
    }
};

// Lock retries of this process on a clock that moves only with them, for one scope.
struct QuickLockRetries {
    QuickLockRetries() { SetLockClock(std::make_shared<TManualLockClock>()); }
    ~QuickLockRetries() { SetLockClock(nullptr); }
};

// The other workstation of the tests below, when this program is started as one.
TEST(TscStation, DISABLED_Run) {
    if (!tsckit::RunStation()) GTEST_SKIP();
}

TEST_F(TscFormTest, WithoutTheRightToChangeABoxReturnsAndNothingIsWritten) {
    FileRights[23] = "N";
    auto f = OpenOnA();
    const auto before = Tsc();
    QCheckBox* matter = f->Control<QCheckBox>("FeeAnalMatCB");
    ASSERT_FALSE(matter->isChecked());
    matter->click();
    EXPECT_FALSE(matter->isChecked());
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{NoAccessMsg});
    EXPECT_EQ(f->Editor.R2.Get("FeeAnalPrint"), "L");
    EXPECT_FALSE(f->Editor.Editing());
    // A field changed all the same is refused at the save, silently.
    QTest::keyClicks(f->Control<QLineEdit>("CltCapTotalDueDBE"), "X");
    f->SaveBB->click();
    EXPECT_EQ(Tsc(), before);
    EXPECT_EQ(ui->Texts().size(), 1u);
}

TEST_F(TscFormTest, ABoxWithTheRightIsSavedWithTheLayoutOfTheTable) {
    auto f = OpenOnA();
    f->Control<QCheckBox>("FeeAnalMatCB")->click();
    auto* caption = f->Control<QLineEdit>("CltCapTotalDueDBE");
    caption->clear();
    QTest::keyClicks(caption, "Total now due");
    EXPECT_TRUE(f->SaveBB->isEnabled());
    f->SaveBB->click();
    EXPECT_TRUE(ui->Texts().empty());
    const billing::TStChar2Rec r2 = Record2("A  2");
    EXPECT_EQ(r2.Get("FeeAnalPrint"), "B");
    EXPECT_EQ(r2.Get("CltCapTotalDue"), "Total now due");
    EXPECT_EQ(r2.Number("CltTabTotDue"), 80 - 16 - 13);  // R - 16 - the caption's length
    EXPECT_EQ(r2.Number("FeeDetTabAmt"), 67);
    EXPECT_EQ(Record1("A  1").Number("Letterhead1Tab"), 17);
    // The record 3 entries were not changed: the record stays as it was.
    EXPECT_EQ(Tsc().at("A  3").substr(4, 13), "CB110 5 ADADJ");
    EXPECT_FALSE(f->SaveBB->isEnabled());
}

TEST_F(TscFormTest, LeavingAChangedTableAsksAndNoKeepsTheFile) {
    auto f = OpenOnA();
    const auto before = Tsc();
    QTest::keyClicks(f->Control<QLineEdit>("LetterHead3DBE"), "Third line");
    ui->PushAnswer(ui::mrNo);
    f->TableNameDBG->setCurrentCell(0, 0);  // "###"
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"Do you want to save the changes you've made in the A table?"});
    EXPECT_EQ(f->Editor.Code, "###");
    EXPECT_EQ(Tsc(), before);
}

TEST_F(TscFormTest, ARequestedTableThatNoLongerExistsLeavesTheFirstTable) {
    TTscF f;
    ASSERT_TRUE(FormInitOk);
    f.RequestedTscTable = "ZZ";
    f.FormActivate();
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{
                               "The requested format table no longer exists. The default table will be shown."});
    EXPECT_EQ(f.Editor.Code, "###");
    EXPECT_EQ(f.CurrentRow(), 0);
}

TEST_F(TscFormTest, TheClientLookUpMovesTheListToTheClientsTable) {
    data->Clients({{{"Client Code", "SMITH"}, {"Alt Billing Format", "A"}}, {{"Client Code", "JONES"}}});
    TTscF f;
    f.FormActivate();
    ASSERT_EQ(f.Editor.Code, "###");
    f.ClientLkUp->setText("SMITH");
    f.LookUpExit();
    EXPECT_EQ(f.Editor.Code, "A");
    // A client naming no table leaves the list where it is, without a word.
    f.ClientLkUp->setText("JONES");
    f.LookUpExit();
    EXPECT_EQ(f.Editor.Code, "A");
    EXPECT_TRUE(ui->Texts().empty());
}

TEST_F(TscFormTest, PrintOnePrintsOnlyASectionChosenAndKept) {
    auto f = OpenOnA();
    int asked = 0;
    f->AskPrintingChoices = [&](int, int) {
        ++asked;
        PrintDest = 100;
        PrintFullName = DataPath + "\\ONE.TXT";
    };
    // "None" and OK.
    ui->PushModal([](QDialog& d) {
        auto& s = static_cast<TTabSelF&>(d);
        s.SaveBB->click();
        return ui::mrOk;
    });
    f->PrintOneBB->click();
    EXPECT_EQ(asked, 0);
    // A section, then the close box: No keeps it, Yes discards it.
    for (auto [answer, printed] : {std::pair{ui::mrNo, 1}, std::pair{ui::mrYes, 1}}) {
        ui->PushModal([](QDialog& d) {
            auto& s = static_cast<TTabSelF&>(d);
            s.SelectTabRG->SetItemIndex(14);
            s.reject();
            return ui::mrCancel;
        });
        ui->PushAnswer(answer);
        f->PrintOneBB->click();
        EXPECT_EQ(asked, printed);
    }
    EXPECT_EQ(ui->Texts(),
              (std::vector<std::string>{"TabSelF", "TabSelF", "Discard selection?", "TabSelF", "Discard selection?"}));
}

TEST_F(TscFormTest, TheFeeBoxesLockAndWriteEachOther) {
    auto f = OpenOnA();
    f->PageControl1->setCurrentIndex(6);  // Transaction Details, on Fees
    ASSERT_EQ(f->ShownTransType(), 0);
    QCheckBox* amount = f->Control<QCheckBox>("IncAmtCB");
    QCheckBox* blank = f->Control<QCheckBox>("BlankColCB");
    QCheckBox* hours = f->Control<QCheckBox>("IncHrsCB");
    QCheckBox* rate = f->Control<QCheckBox>("IncRateCB");
    QCheckBox* wd = f->Control<QCheckBox>("IncWDHrsCB");
    ASSERT_TRUE(amount->isChecked());
    EXPECT_FALSE(blank->isEnabled());
    amount->click();  // unticked: the blank column may be chosen again
    EXPECT_TRUE(blank->isEnabled());
    EXPECT_FALSE(rate->isEnabled());
    blank->click();
    EXPECT_EQ(f->Editor.R2.Get("FeeBlankAmt"), "Y");
    amount->click();  // ticked again: the blank column goes
    EXPECT_FALSE(blank->isChecked());
    EXPECT_FALSE(blank->isEnabled());
    EXPECT_EQ(f->Editor.R2.Get("FeeBlankAmt"), "N");
    // Hours unticked: write-down hours and rate go with it, and "N" is saved.
    hours->click();
    EXPECT_FALSE(wd->isChecked());
    EXPECT_FALSE(wd->isEnabled());
    EXPECT_FALSE(rate->isChecked());
    EXPECT_TRUE(f->Control<QCheckBox>("IncDescCB")->isChecked());
    EXPECT_FALSE(f->Control<QCheckBox>("IncDescCB")->isEnabled());
    f->SaveBB->click();
    const billing::TStChar2Rec r2 = Record2("A  2");
    EXPECT_EQ(r2.Get("FeeIncHrs"), "N");
    EXPECT_EQ(r2.Get("FeeIncRate"), "N");
    EXPECT_EQ(r2.Number("FeeDetTabHrs"), 0);
    EXPECT_EQ(r2.Number("FeeDetTabRate"), 0);
    // The type shown goes back to the opener with the page.
    f->Control<forms::RadioGroup>("TranDetChoiceRG")->Button(2)->click();
    EXPECT_EQ(f->ShownTransType(), 2);
    f->ExitBB->click();
    EXPECT_EQ(f->TscTransDetailChoice, 2);
    EXPECT_EQ(f->PageControl1->currentIndex(), 6);
}

TEST_F(TscFormTest, CreatingAndDeletingNeedTheirRights) {
    FileRights[24] = FileRights[25] = "N";
    auto f = OpenOnA();
    f->TscChoiceRG->Button(1)->click();
    f->TscChoiceRG->Button(2)->click();
    EXPECT_EQ(ui->Texts(), (std::vector<std::string>{NoAccessMsg, NoAccessMsg}));
    EXPECT_EQ(f->TscChoiceRG->ItemIndex(), 0);
    EXPECT_TRUE(f->CopyB->isHidden());
}

TEST_F(TscFormTest, ATableIsCopiedAndDeletedFromTheList) {
    auto f = OpenOnA();
    f->TscChoiceRG->Button(1)->click();
    QTest::keyClicks(f->NewTableEB, "b");
    EXPECT_EQ(f->CopyB->text().toStdString(), "Copy Table A to Table B");
    QTest::keyClicks(f->TscDescEB, "Copy of A");
    f->CopyB->click();
    EXPECT_TRUE(ui->Texts().empty());
    ASSERT_TRUE(Tsc().count("B  1") && Tsc().count("B  2") && Tsc().count("B  3"));
    EXPECT_EQ(f->TableNameDBG->rowCount(), 3);
    EXPECT_EQ(billing::GetTableDesc("B"), "Copy of A");

    f->TscChoiceRG->Button(2)->click();
    EXPECT_EQ(f->CopyB->text().toStdString(), "Delete table B");
    f->TableNameDBG->setCurrentCell(1, 0);
    EXPECT_EQ(f->CopyB->text().toStdString(), "Delete Table A");
    f->TableNameDBG->setCurrentCell(2, 0);
    EXPECT_EQ(f->CopyB->text().toStdString(), "Delete Table B");
    ui->PushAnswer(ui::mrYes);
    f->CopyB->click();
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"You are about to delete the table of statement characteristics\r"
                                                    "table B\rAre you sure you want to delete it?"});
    EXPECT_FALSE(Tsc().count("B  1") || Tsc().count("B  2") || Tsc().count("B  3"));
    EXPECT_EQ(f->CopyB->text().toStdString(), "B table deleted");
    EXPECT_EQ(f->TableNameDBG->rowCount(), 2);
}

TEST_F(TscFormTest, TheSpacingPageIsLeftOnlyWithFiftyBetweenTheMargins) {
    auto f = OpenOnA();
    f->PageControl1->setCurrentIndex(2);
    f->Control<QCheckBox>("InchesCB")->click();  // change legacy settings
    auto* right = f->Control<QSpinBox>("RightMarginDBSE");
    ASSERT_TRUE(right->isEnabled());
    right->setValue(54);  // left is 5
    f->PageControl1->setCurrentIndex(3);
    EXPECT_EQ(f->PageControl1->currentIndex(), 2);
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{billing::MarginsMsg});
    right->setValue(55);
    ui->PushAnswer(ui::mrYes);
    f->PageControl1->setCurrentIndex(3);
    EXPECT_EQ(f->PageControl1->currentIndex(), 3);
    EXPECT_EQ(ui->Texts().back(), "Save Changes?");
    EXPECT_EQ(Record1("A  1").Number("RightMargin"), 55);
    EXPECT_FALSE(f->Control<QCheckBox>("InchesCB")->isChecked());
}

// A click on a control of the page shown, scrolled to as the user scrolls the page.
bool ClickOnPage(TTscF& f, QWidget& control) {
    auto* page = qobject_cast<QScrollArea*>(f.PageControl1->currentWidget());
    if (!page) return false;
    page->ensureWidgetVisible(&control);
    return testsupport::ClickWhereShown(control);
}

// The fifteen pages are chosen with the mouse from their rows of tabs, whose captions
// show their "&" as one; a page's controls are then there to click, and the rows show the
// page the form stays on when leaving one is refused.
TEST_F(TscFormTest, APageIsChosenFromTheRowsOfTabsAndItsControlsClicked) {
    auto f = OpenOnA();
    f->show();
    QCoreApplication::processEvents();
    auto* rows = f->findChild<forms::TabRows*>("PageControl1Tabs");
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->Button(13)->text().toStdString(), "Fin Chg, Sales Tax && Split");

    ASSERT_TRUE(testsupport::ClickWhereShown(*rows->Button(4)));
    EXPECT_EQ(f->PageControl1->currentIndex(), 4);
    auto* zero = f->Control<QCheckBox>("PrintZeroBalStmtDBCB");
    EXPECT_EQ(zero->text().toStdString(), "Print zero balance statements(only payments && adjustments)");
    const bool was = zero->isChecked();
    ASSERT_TRUE(ClickOnPage(*f, *zero));
    EXPECT_NE(zero->isChecked(), was);
    ui->PushAnswer(ui::mrNo);  // "Save Changes?" on leaving the page: the change is dropped

    ASSERT_TRUE(testsupport::ClickWhereShown(*rows->Button(2)));
    ASSERT_EQ(f->PageControl1->currentIndex(), 2);
    ASSERT_TRUE(ClickOnPage(*f, *f->Control<QCheckBox>("InchesCB")));
    f->Control<QSpinBox>("RightMarginDBSE")->setValue(54);  // left is 5
    ASSERT_TRUE(testsupport::ClickWhereShown(*rows->Button(3)));
    EXPECT_EQ(f->PageControl1->currentIndex(), 2);
    EXPECT_TRUE(rows->Button(2)->isChecked());
    EXPECT_FALSE(rows->Button(3)->isChecked());
    EXPECT_EQ(ui->Texts().back(), billing::MarginsMsg);
}

TEST_F(TscFormTest, TheListShowsTheDescriptionOfTheRowUnderTheMouse) {
    auto f = OpenOnA();
    f->TableNameDBG->resize(200, 300);
    f->TableNameDBGMouseMove(f->TableNameDBG->rowViewportPosition(1) + 1);
    EXPECT_FALSE(f->StaticText1->isHidden());
    EXPECT_EQ(f->StaticText1->text().toStdString(), "Statement format A");
    f->TableNameDBGMouseMove(f->TableNameDBG->rowViewportPosition(0) + 1);  // "###": no description
    EXPECT_EQ(f->StaticText1->text().toStdString(), "Table description not found.");
    f->TableNameDBGMouseMove(1000);  // below the last row
    EXPECT_TRUE(f->StaticText1->isHidden());
}

TEST_F(TscFormTest, TheDunningLookUpsListTheStatementMessages) {
    auto f = OpenOnA();
    auto* days30 = f->Control<QComboBox>("FinChg30DayMessageLU");
    EXPECT_EQ(days30->count(), 0);  // listed when the page is entered
    f->PageControl1->setCurrentIndex(13);
    ASSERT_EQ(days30->count(), 2);
    EXPECT_EQ(days30->itemText(1).toStdString(), "M2  " + tsckit::kMessage90);
    EXPECT_EQ(f->Control<QComboBox>("FinChg120DayMessageLU")->currentText().toStdString(), "M1");
    days30->setCurrentIndex(1);
    emit days30->activated(1);
    EXPECT_EQ(days30->currentText().toStdString(), "M2");
    EXPECT_EQ(f->Editor.R2.Get("FinChg30DayMessage"), "M2");
    EXPECT_TRUE(f->Editor.Editing());
    EXPECT_TRUE(f->Control<QCheckBox>("CompoundCB")->isEnabled());
}

// --- numbers with decimals ---------------------------------------------------------------------

TEST_F(TscFormTest, TheRatesShowTheirDecimalsAndStoreWhatIsTyped) {
    auto f = OpenOnA();
    f->show();
    f->PageControl1->setCurrentIndex(13);
    auto* rate = f->Control<QAbstractSpinBox>("FinChgRateDBSE");
    auto* minimum = f->Control<QAbstractSpinBox>("FinChgMinAmtDBSE");
    auto* tax = f->Control<QAbstractSpinBox>("STRateDBSE");
    ASSERT_TRUE(rate && minimum && tax);
    EXPECT_EQ(rate->text().toStdString(), "1.5");
    EXPECT_EQ(minimum->text().toStdString(), "2");
    EXPECT_EQ(tax->text().toStdString(), "-7.25");
    for (auto [box, typed] : {std::pair{rate, "8.25"}, std::pair{minimum, "2.50"}, std::pair{tax, "-0.5"}}) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, typed);
    }
    QTest::keyClicks(rate, "x");  // no number: the key is refused
    EXPECT_EQ(rate->text().toStdString(), "8.25");
    ASSERT_TRUE(f->SaveBB->isEnabled());
    QTest::mouseClick(f->SaveBB, Qt::LeftButton);
    EXPECT_TRUE(ui->Texts().empty());
    // The text of each number, left-aligned in its five characters.
    std::string r2 = Raw("A  2");
    EXPECT_EQ(r2.substr(128, 5), "8.25 ");  // FinChgRate
    EXPECT_EQ(r2.substr(133, 5), "2.5  ");  // FinChgMinAmt
    EXPECT_EQ(r2.substr(151, 5), "-0.5 ");  // STRate
    EXPECT_EQ(rate->text().toStdString(), "8.25");

    // The arrow key steps by one and keeps the decimals; leaving the page saves on Yes.
    QTest::keyClick(rate, Qt::Key_Up);
    EXPECT_EQ(rate->text().toStdString(), "9.25");
    ui->PushAnswer(ui::mrYes);
    f->PageControl1->setCurrentIndex(14);
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"Save Changes?"});
    r2 = Raw("A  2");
    EXPECT_EQ(r2.substr(128, 5), "9.25 ");
    EXPECT_EQ(r2.substr(151, 5), "-0.5 ");
}

// --- the default table -------------------------------------------------------------------------

// The default table of a new data folder leaves its include flags blank; the layout
// prints what a blank flag stands for, and so the boxes show it.
TEST_F(TscFormTest, TheDefaultTablesBlankFlagsShowAsTheLayoutPrintsThem) {
    auto f = OpenOnA();
    f->TableNameDBG->setCurrentCell(0, 0);
    ASSERT_EQ(f->Editor.Code, "###");
    const billing::TStChar2Rec& r2 = f->Editor.R2;
    for (const char* flag : {"FeeIncDate", "FeeIncAtty", "FeeIncAmt", "FeeIncRate", "FeeDesc", "CostIncDate",
                             "CreditsDesc", "RetIncAmt", "TrustIncDate", "CaCapPercentFee", "CaCapPercentCost"})
        ASSERT_EQ(r2.Text(r2.F(flag)), " ") << flag;
    const billing::Tsc2TabInputs in = billing::Tsc2TabInputsOf(f->Editor.R1, r2);
    const billing::Tsc2Tabs tabs = billing::CalculateTsc2Tabs(in);

    f->PageControl1->setCurrentIndex(6);
    for (int type = 0; type < billing::kTscTransCount; ++type) {
        SCOPED_TRACE("type " + std::to_string(type));
        QTest::mouseClick(f->Control<forms::RadioGroup>("TranDetChoiceRG")->Button(type), Qt::LeftButton);
        ASSERT_EQ(f->ShownTransType(), type);
        const billing::TscTransTabs& d = tabs.detail[static_cast<size_t>(type)];
        EXPECT_EQ(f->Control<QCheckBox>("IncDateCB")->isChecked(), d.Date != 0);
        EXPECT_EQ(f->Control<QCheckBox>("IncAmtCB")->isChecked(), d.Amt != 0);
        EXPECT_EQ(f->Control<QCheckBox>("IncDescCB")->isChecked(), d.Desc != 0);
        if (type <= 1) {
            EXPECT_EQ(f->Control<QCheckBox>("IncAttyCB")->isChecked(), d.Atty != 0);
        }
        if (type == 0) {
            EXPECT_EQ(f->Control<QCheckBox>("IncRateCB")->isChecked(), d.Rate != 0);
            EXPECT_EQ(f->Control<QCheckBox>("IncHrsCB")->isChecked(), d.Hrs != 0);
        }
    }
    // The share captions leave room for their percentage: the "Percent" boxes are ticked.
    const auto& fields = billing::TscMatterCaptionFields();
    for (auto [box, column] : {std::pair{"CaCapPercentFeeDBCB", "CaTabYourFee"},
                               std::pair{"CaCapPercentCostDBCB", "CaTabYourCost"}}) {
        size_t i = 0;
        while (fields[i].column != column) ++i;
        EXPECT_EQ(tabs.matterTabs[i], in.RightMargin - 20) << column;  // blank caption, room for the percent
        EXPECT_TRUE(f->Control<QCheckBox>(box)->isChecked()) << box;
    }
}

// Opening a table writes nothing, whoever opens it: what a table gets when it is first
// shown (its inch margins, an old narrative code cleared) is shown and left to its next
// save.
TEST_F(TscFormTest, OpeningATableWritesNothing) {
    {
        TDynCharArr buffer(1);  // grown to the record by the read
        ASSERT_TRUE(GetEqualRec(TscNum, "###1", buffer, NoLock));
        billing::TStChar1Rec r1(buffer.Str());
        r1.Set("NotUsed3", "1231");
        UpdateRec(TscNum, r1.Bytes().substr(4), buffer);
    }
    const auto before = Tsc();
    for (const char* right : {"N", "Y"}) {
        SCOPED_TRACE(std::string("right ") + right);
        FileRights[23] = right;
        TTscF f;
        ASSERT_TRUE(FormInitOk);
        f.FormActivate();
        ASSERT_EQ(f.Editor.Code, "###");
        EXPECT_DOUBLE_EQ(f.Control<QDoubleSpinBox>("BottomInchesSE")->value(), 0.8);
        EXPECT_DOUBLE_EQ(f.Control<QDoubleSpinBox>("LeftInchesSE")->value(), 1.0);
        EXPECT_DOUBLE_EQ(f.Control<QDoubleSpinBox>("RightInchesSE")->value(), 1.0);
        EXPECT_EQ(f.Control<QLineEdit>("NotUsed3DBE")->text().toStdString(), "");
        f.TableNameDBG->setCurrentCell(1, 0);
        f.TableNameDBG->setCurrentCell(0, 0);
        f.PageControl1->setCurrentIndex(13);
        f.ExitBB->click();
        EXPECT_TRUE(ui->Texts().empty());
        EXPECT_EQ(Tsc(), before);
    }
    // The first save of the table writes them with the change.
    TTscF f;
    f.FormActivate();
    QTest::keyClicks(f.Control<QLineEdit>("LetterHead1DBE"), "Firm");
    f.SaveBB->click();
    const billing::TStChar1Rec r1 = Record1("###1");
    EXPECT_EQ(r1.Get("LetterHead1"), "Firm");
    EXPECT_EQ(r1.Number("Letterhead2Tab"), 8);
    EXPECT_EQ(r1.Number("Letterhead3Tab"), 10);
    EXPECT_EQ(r1.Get("NotUsed3"), "");
    EXPECT_EQ(Record2("###2").Text(Record2("###2").F("NotUsed10")), " X");
}

// --- saving, leaving and switching --------------------------------------------------------------

TEST_F(TscFormTest, ASaveRefusedAtExitKeepsTheFormOpenOnItsChanges) {
    auto f = OpenOnA();
    f->show();
    f->PageControl1->setCurrentIndex(2);
    auto* legacy = f->Control<QCheckBox>("InchesCB");
    // On its box: a click beside the caption of a wide check box is no click on it.
    QTest::mouseClick(legacy, Qt::LeftButton, {}, QPoint(6, legacy->height() / 2));  // change legacy settings
    auto* right = f->Control<QSpinBox>("RightMarginDBSE");
    ASSERT_TRUE(right->isEnabled());
    right->selectAll();
    QTest::keyClicks(right, "999");
    const auto before = Tsc();
    ui->PushAnswer(ui::mrYes);
    QTest::mouseClick(f->ExitBB, Qt::LeftButton);
    EXPECT_EQ(ui->Texts(), (std::vector<std::string>{
                               "Do you want to save the changes you've made in the A table?",
                               "The write-down hours column would be at position 966, more than its two characters "
                               "can hold.\r\rPlease make the right margin smaller."}));
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->Editor.Editing());
    EXPECT_EQ(right->value(), 999);
    EXPECT_EQ(Tsc(), before);
    // Mended, the same Exit saves and closes.
    right->selectAll();
    QTest::keyClicks(right, "100");
    ui->PushAnswer(ui::mrYes);
    QTest::mouseClick(f->ExitBB, Qt::LeftButton);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(Record1("A  1").Number("RightMargin"), 100);
}

TEST_F(TscFormTest, SwitchingToCreateOrDeleteAsksAboutTheChangedTableFirst) {
    auto f = OpenOnA();
    auto* line3 = f->Control<QLineEdit>("LetterHead3DBE");
    const auto before = Tsc();
    QTest::keyClicks(line3, "Third line");
    ui->PushAnswer(ui::mrNo);
    QTest::mouseClick(f->TscChoiceRG->Button(1), Qt::LeftButton);
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"Do you want to save the changes you've made in the A table?"});
    EXPECT_EQ(f->TscChoiceRG->ItemIndex(), 1);
    EXPECT_EQ(Tsc(), before);
    QTest::mouseClick(f->TscChoiceRG->Button(0), Qt::LeftButton);
    EXPECT_EQ(line3->text().toStdString(), "");

    // Yes saves the table before the list moves for a delete; Exit then has nothing to ask.
    QTest::keyClicks(line3, "Third line");
    ui->PushAnswer(ui::mrYes);
    QTest::mouseClick(f->TscChoiceRG->Button(2), Qt::LeftButton);
    EXPECT_EQ(Record1("A  1").Get("LetterHead3"), "Third line");
    f->TableNameDBG->setCurrentCell(0, 0);
    EXPECT_EQ(f->CopyB->text().toStdString(), "Delete Table ###");
    ui->ClearShown();
    QTest::mouseClick(f->ExitBB, Qt::LeftButton);
    EXPECT_TRUE(ui->Texts().empty());
    EXPECT_EQ(Tsc().at("###1"), before.at("###1"));
}

// The description record goes with the table's records: locked at another station, the
// save writes neither, and the changes stay to be saved once it is free.
TEST_F(TscFormTest, ASaveWhoseDescriptionIsLockedElsewhereWritesNothing) {
    const QuickLockRetries quick;
    tsckit::OtherStation other(DataPath);
    ASSERT_EQ(other.Do("lockdesc A"), "ok");
    auto f = OpenOnA();
    const auto before = Tsc();
    QTest::keyClicks(f->Control<QLineEdit>("CltCapTotalDueDBE"), " now");
    f->TableDescEB->selectAll();
    QTest::keyClicks(f->TableDescEB, "Renamed");
    ui->PushAnswer(ui::mrNo);  // no more retries of the lock
    QTest::mouseClick(f->SaveBB, Qt::LeftButton);
    EXPECT_EQ(ui->Texts(), (std::vector<std::string>{RecordLockQuestion, billing::TableDescWriteFailure()}));
    EXPECT_EQ(Tsc(), before);
    EXPECT_EQ(billing::GetTableDesc("A"), "Statement format A");
    EXPECT_TRUE(f->SaveBB->isEnabled());

    ASSERT_EQ(other.Do("unlockdesc"), "ok");
    QTest::mouseClick(f->SaveBB, Qt::LeftButton);
    EXPECT_EQ(Record2("A  2").Get("CltCapTotalDue"), "Total due now");
    EXPECT_EQ(billing::GetTableDesc("A"), "Renamed");
}

// --- two workstations on one table -------------------------------------------------------------

TEST_F(TscFormTest, TwoStationsChangingOneTableLoseNothingOfEither) {
    tsckit::OtherStation other(DataPath);
    auto f = OpenOnA();
    ASSERT_EQ(other.Do("show A"), "ok");
    // The other station begins to change table A: it holds it until it saves.
    ASSERT_EQ(other.Do("set 2 CltCapTotalDue Amount due"), "ok");
    auto* balance = f->Control<QLineEdit>("CltCapBalFwdDBE");
    QTest::keyClicks(balance, "!");
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{HeldElsewhere("A")});
    EXPECT_EQ(balance->text().toStdString(), "Previous balance");
    EXPECT_FALSE(f->SaveBB->isEnabled());
    ASSERT_EQ(other.Do("save"), "ok");

    // Saved there after it was shown here: shown again before any change is made to it.
    ui->ClearShown();
    QTest::keyClicks(balance, "!");
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{SavedElsewhere("A")});
    EXPECT_EQ(f->Control<QLineEdit>("CltCapTotalDueDBE")->text().toStdString(), "Amount due");
    EXPECT_EQ(balance->text().toStdString(), "Previous balance");
    QTest::keyClicks(balance, "!");
    EXPECT_TRUE(f->SaveBB->isEnabled());
    // Now this station holds it, and the other is refused at once.
    EXPECT_EQ(other.Do("set 2 CltCapRe Re: everything"), "no\t" + HeldElsewhere("A"));
    QTest::mouseClick(f->SaveBB, Qt::LeftButton);
    EXPECT_EQ(ui->Texts().size(), 1u);

    // The other station's next change starts from what this one saved.
    EXPECT_EQ(other.Do("set 2 CltCapRe Re: everything"), "no\t" + SavedElsewhere("A"));
    ASSERT_EQ(other.Do("set 2 CltCapRe Re: everything"), "ok");
    ASSERT_EQ(other.Do("save"), "ok");
    const std::string r2 = Raw("A  2");
    const auto text35 = [](std::string s) {
        s.resize(35, ' ');
        return s;
    };
    EXPECT_EQ(r2.substr(163, 35), text35("Re: everything"));     // CltCapRe
    EXPECT_EQ(r2.substr(198, 35), text35("Previous balance!"));  // CltCapBalFwd
    EXPECT_EQ(r2.substr(513, 35), text35("Amount due"));         // CltCapTotalDue
    const billing::TStChar2Rec saved = Record2("A  2");
    EXPECT_EQ(saved.Number("CltTabBalFWD"), 80 - 16 - 17);
    EXPECT_EQ(saved.Number("CltTabTotDue"), 80 - 16 - 10);
}

TEST_F(TscFormTest, ATableBeingChangedElsewhereIsNotDeletedAndIsFreeWhenThatStationDies) {
    auto f = OpenOnA();
    tsckit::OtherStation other(DataPath);
    ASSERT_EQ(other.Do("show A"), "ok");
    ASSERT_EQ(other.Do("set 1 LetterHead3 Third line"), "ok");
    QTest::mouseClick(f->TscChoiceRG->Button(2), Qt::LeftButton);
    ASSERT_EQ(f->CopyB->text().toStdString(), "Delete table A");
    // Refused at once: the record lock the delete would otherwise meet is never asked about.
    {
        const QuickLockRetries quick;
        ui.AllowUnusedAnswers();
        ui->PushAnswer(ui::mrYes);
        ui->PushAnswer(ui::mrNo);  // were the lock asked about: give up
        QTest::mouseClick(f->CopyB, Qt::LeftButton);
    }
    EXPECT_EQ(ui->AnswersLeft(), 1u);
    EXPECT_EQ(ui->Texts().back(), HeldElsewhere("A"));
    EXPECT_TRUE(Tsc().count("A  1") && Tsc().count("A  2") && Tsc().count("A  3"));

    // A station that ends without saving lets go of the table with its end.
    other.Kill();
    QTest::mouseClick(f->TscChoiceRG->Button(0), Qt::LeftButton);
    ui->ClearShown();
    QTest::keyClicks(f->Control<QLineEdit>("LetterHead3DBE"), "Here");
    EXPECT_TRUE(ui->Texts().empty());
    EXPECT_TRUE(f->Editor.Editing());
}

}  // namespace
