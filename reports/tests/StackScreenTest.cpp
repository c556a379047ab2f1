// The report screen in the stacker, driven through its buttons: adding a range report and
// a report writer's report, modifying a range entry and a list entry, the copy-list
// dialog's check, and the Help menu. Each change is read back from the stack file.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <signal.h>
#include <filesystem>
#include <fstream>

#include "core/BtrFiles.h"
#include "core/FileDates.h"
#include "core/PrintWsid.h"
#include "core/PrntDefLogic.h"
#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "core/forms/FormKit.h"
#include "core/forms/PrntDefu.h"
#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"
#include "platform/print/Printers.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text.h"
#include "platform/titan/Table.h"
#include "platform/ui/Application.h"
#include "platform/win/Registry.h"
#include "reports/ReportData.h"
#include "reports/ReportTable.h"
#include "reports/RunReport.h"
#include "reports/StackFiles.h"
#include "reports/StackGrid.h"
#include "reports/forms/Reportu.h"
#include "reports/tests/ListFileKit.h"
#include "reports/tests/PrintingChoicesKit.h"
#include "reports/tests/ScreenFormKit.h"
#include "resources/Resources.h"
#include "testsupport/DataFolder.h"
#include "testsupport/FormGeometry.h"
#include "testsupport/ModalSteps.h"
#include "testsupport/PeerProcess.h"
#include "testsupport/QtApp.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempMachine.h"
#include "tools/standin/Standin.h"

namespace {

namespace stdfs = std::filesystem;
using namespace reports;
using Texts = std::vector<std::string>;
using listkit::Entry;
using listkit::kDates;
using prntdef::DestFile;
using prntdef::DestScreen;

class StackScreenTest : public screenkit::ScreenFormTest {
protected:
    void SetUp() override {
        ScreenFormTest::SetUp();
        ReportNum = 99;
        StackPath.clear();
    }
    void TearDown() override {
        StackPath.clear();
        ScreenFormTest::TearDown();
    }

    // An entry as the screen writes it, to the printer.
    static TReportDataRec Rec(const std::string& code, const std::string& beginId, const std::string& rangeOrList = "R") {
        TReportDataRec rec;
        rec[rdReportCode] = code;
        rec[rdRangeOrList] = rangeOrList;
        rec[rdFileNumberPP] = "255";
        rec[rdPrinterNum] = "10";
        rec[rdPrintFileName] = "Front Desk";
        rec[rdSort] = "A";
        rec[rdBeginID] = beginId;
        rec[rdEndingID] = "ZZZZZZZ";
        rec[rdEndTranDate] = "260317";
        rec[rdCurrHistBoth] = "C";
        return rec;
    }
    void MakeStack(const std::string& path, const std::vector<TReportDataRec>& entries) {
        ASSERT_TRUE(CreateStackFile(path + ".X99"));
        for (std::size_t i = 0; i < entries.size(); ++i)
            ASSERT_TRUE(PostOrEditNewRptStack(path + ".X99", entries[i], EntryNumber(static_cast<int>(i + 1)), false));
    }
    std::vector<TStackRow> Stack(const std::string& path) {
        bool ok = false;
        std::vector<TStackRow> rows = ReadStack(path, ok);
        EXPECT_TRUE(ok);
        return rows;
    }
    static TReportDataRec Fields(const TStackRow& row) {
        return TReportDataRec::FromData(std::string_view(row.text).substr(0, RdDataLength));
    }
    // A modified entry saved to the screen keeps its place and its copies.
    static void ExpectSavedToTheScreenInPlace(const TStackRow& row, const std::string& position,
                                              const std::string& copies) {
        EXPECT_EQ(row.position, position);
        EXPECT_EQ(row.copies, copies);
        EXPECT_EQ(row.destination, "Screen");
        EXPECT_EQ(rtl::Trim(Fields(row)[rdPrintFileNameS]), ScreenFullName);
    }
    static void Click(TReportF& f, const char* button) { static_cast<QPushButton*>(f.Control(button))->click(); }
    // The report tree's item carrying this number, at the top or below a family.
    static QTreeWidgetItem* TreeItem(TReportF& f, int number) {
        for (int i = 0; i < f.RptTreeView->topLevelItemCount(); ++i) {
            QTreeWidgetItem* top = f.RptTreeView->topLevelItem(i);
            if (top->data(0, Qt::UserRole).toInt() == number) return top;
            for (int c = 0; c < top->childCount(); ++c)
                if (top->child(c)->data(0, Qt::UserRole).toInt() == number) return top->child(c);
        }
        return nullptr;
    }
    // The stacker opened on a stack chosen in its dialog.
    void OpenStacker(TReportF& f, const std::string& stack) {
        ui->PushFileName(stack);
        ASSERT_TRUE(f.FormShow());
        ASSERT_EQ(StackPath, rtl::UpperCase(stack));
        // The stack dialog also takes the name of a stack to be made.
        EXPECT_TRUE(ui->Shown().front().mayNameNewFile);
        ui->ClearShown();
    }
    // The screen as the user sees it now: every control whole, none over another.
    static void ExpectShownWholeAndApart(TReportF& f) {
        f.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(testsupport::FormGeometryFaults(f), Texts{});
    }
    // The screen shown as it opens on the stacker, on a stack of two entries, and the
    // row given clicked in its grid.
    void ShowStackerOnRow(TReportF& f, const std::string& stack, int row) {
        ui->PushFileName(stack);
        f.show();
        ASSERT_EQ(f.StackEntryCount(), 2);
        const QRect cell = f.StackGrid->visualItemRect(f.StackGrid->item(row, 1));
        QTest::mouseClick(f.StackGrid->viewport(), Qt::LeftButton, {}, cell.center());
        ASSERT_EQ(f.StackSelectedRow(), row);
    }
    // Printing Choices answered with the screen, or with a file of the data folder.
    void AnswerPrintingChoices(int destination, const std::string& fileName = "") {
        ui->PushModal(printkit::Answer(destination, fileName));
    }
    // The message boxes and questions shown, in order.
    Texts Messages() {
        Texts out;
        for (const ui::ShownText& s : ui->Shown())
            if (s.kind == ui::ShownKind::MessageDlg) out.push_back(s.text);
        return out;
    }
    std::vector<standin::Run> Runs(const std::string& program) {
        return standin::ReadRecord(standin::RecordFile(folder, program));
    }

};

// The user types the name of a stack not made yet into the stack dialog, as it offers:
// asked first, the stack is made and the stacker opens on it, empty.
TEST_F(StackScreenTest, ANewStackNameTypedIntoTheStackDialogMakesTheStack) {
    TReportF f;
    QString question;
    {
        testsupport::ModalSteps steps;
        steps.Then(testsupport::TypeFileName("NEWSTACK"));
        steps.Then([&question](QWidget& box) {
            question = static_cast<QMessageBox&>(box).text();
            if (auto* yes = box.findChild<QPushButton*>("Yes"))
                QTest::mouseClick(yes, Qt::LeftButton);
            else
                static_cast<QDialog&>(box).reject();
        });
        f.show();  // opened on the stacker: the stack dialog comes first
        EXPECT_EQ(steps.StepsLeft(), 0u);
        EXPECT_TRUE(steps.Unexpected().empty());
    }
    EXPECT_EQ(question.toStdString(),
              DataPath + "\\NEWSTACK.X99\nThis file does not exist.\nDo you want to create it?");
    EXPECT_TRUE(fs::FileExists(DataPath + "\\NEWSTACK.X99"));
    EXPECT_EQ(StackPath, DataPath + "\\NEWSTACK");
    EXPECT_EQ(f.windowTitle().toStdString(), "   Report Stacker " + DataPath + "\\NEWSTACK");
    EXPECT_FALSE(f.ReportsInStackGB->isHidden());
    EXPECT_FALSE(f.RptChoiceGB->isHidden());
    EXPECT_EQ(f.StackEntryCount(), 0);
    EXPECT_TRUE(Stack(StackPath).empty());
    f.reject();
}

TEST_F(StackScreenTest, SavingAModifiedRangeEntryRewritesItInPlaceWithItsCopies) {
    const std::string stack = DataPath + "\\MONTHLY";
    TReportDataRec aging = Rec("BA", "C0001");
    aging[rdSepMergeCases] = "C";
    MakeStack(stack, {aging, Rec("AB", "C0001"), Rec("LA", "C0001")});
    // The second entry prints three times; that stays with it.
    std::vector<TStackRow> rows = Stack(stack);
    rows[1].copies = "3";
    ASSERT_EQ(SyncStackFileWithGrid(stack, rows), 1);
    const std::vector<TStackRow> before = Stack(stack);

    TReportF f;
    OpenStacker(f, stack);
    f.StackGridSelectCell(2);
    Click(f, "ModifyRptInStackSB");
    ASSERT_EQ(f.Screen.ButtonBarMode, 11);
    auto* client = static_cast<QLineEdit*>(f.Control("ClientBegEB"));
    EXPECT_EQ(client->text().toStdString(), "C0001");
    EXPECT_FALSE(client->isHidden());
    EXPECT_TRUE(f.ReportsInStackGB->isHidden());
    // The entry's name above its parameters.
    EXPECT_FALSE(f.Control("ReportNameL")->isHidden());
    ExpectShownWholeAndApart(f);
    client->setText("C0002");
    AnswerPrintingChoices(DestScreen);
    Click(f, "StackRptOKSB");
    EXPECT_EQ(ui->Texts(), Texts{"PrntDefF"});
    EXPECT_EQ(f.Screen.ButtonBarMode, 1);
    EXPECT_EQ(f.StackSelectedRow(), 2);

    const std::vector<TStackRow> after = Stack(stack);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0].text, before[0].text);
    EXPECT_EQ(after[2].text, before[2].text);
    EXPECT_EQ(after[1].reportName, "A/R Balance");
    ExpectSavedToTheScreenInPlace(after[1], "02", "3");
    const TReportDataRec saved = Fields(after[1]);
    EXPECT_EQ(rtl::Trim(saved[rdBeginID]), "C0002");
    EXPECT_EQ(rtl::Trim(saved[rdRangeOrList]), "R");
    EXPECT_EQ(rtl::Trim(saved[rdFileNumberPP]), "100");
}

TEST_F(StackScreenTest, AListEntryOpensTheDataFoldersListAndIsSavedWithIt) {
    // The stack is kept elsewhere, beside a list of the same name that no report program
    // would read.
    stdfs::create_directories(machine.HostPath("C:\\STACKS"));
    const std::string stack = "C:\\STACKS\\WEEKLY";
    listkit::MakeList(*data, "CLIENTS.LIC", {Entry("C0001        1", kDates), Entry("C0002        7", kDates)});
    testsupport::DataFolder::Attach("C:\\STACKS").CopyTemplate("RptList.clo", "CLIENTS.LIC");
    TReportDataRec ledgers = Rec("BL", "CLIENTS.LIC", "L");
    ledgers[rdSepMergeInv] = "Y";
    MakeStack(stack, {Rec("AB", "C0001"), ledgers});
    std::vector<TStackRow> rows = Stack(stack);
    rows[1].copies = "2";
    ASSERT_EQ(SyncStackFileWithGrid(stack, rows), 1);

    TReportF f;
    OpenStacker(f, stack);
    f.StackGridSelectCell(2);
    Click(f, "ModifyRptInStackSB");
    EXPECT_TRUE(ui->Texts().empty()) << ::testing::PrintToString(ui->Texts());
    EXPECT_EQ(ListModeFlag, 1);
    EXPECT_EQ(f.ListSide()->Lists.CurrentListName, DataPath + "\\CLIENTS.LIC");
    EXPECT_EQ(f.ListRowCount(), 2);
    EXPECT_FALSE(f.RepListDBG->isHidden());
    EXPECT_EQ(f.Screen.ButtonBarMode, 11);
    // Pre-Billing Ledgers in list mode: the periods and the totals box.
    auto* totals = static_cast<QCheckBox*>(f.Control("TotalsOnlyCB"));
    EXPECT_FALSE(totals->isHidden());
    EXPECT_TRUE(totals->isChecked());
    EXPECT_TRUE(static_cast<QCheckBox*>(f.Control("CurrPeriodCB"))->isChecked());
    EXPECT_TRUE(f.Control("ClientBegEB")->isHidden());
    totals->click();
    AnswerPrintingChoices(DestScreen);
    Click(f, "StackRptOKSB");
    EXPECT_EQ(ui->Texts(), Texts{"PrntDefF"});
    EXPECT_EQ(f.Screen.ButtonBarMode, 1);
    EXPECT_TRUE(f.RepListDBG->isHidden());
    EXPECT_FALSE(f.ListSide()->Lists.RepListTB.Active());

    const std::vector<TStackRow> after = Stack(stack);
    ASSERT_EQ(after.size(), 2u);
    ExpectSavedToTheScreenInPlace(after[1], "02", "2");
    const TReportDataRec saved = Fields(after[1]);
    EXPECT_EQ(rtl::Trim(saved[rdRangeOrList]), "L");
    EXPECT_EQ(rtl::Trim(saved[rdBeginID]), "CLIENTS.LIC");
    EXPECT_EQ(rtl::Trim(saved[rdSepMergeInv]), "N");
    EXPECT_EQ(rtl::Trim(saved[rdCurrHistBoth]), "C");
}

TEST_F(StackScreenTest, AStatementsListEntryKeepsItsHeldAndBillingDateChoices) {
    const std::string stack = DataPath + "\\MONTHLY";
    listkit::MakeList(*data, "INVOICES.LII", {Entry("1001", kDates)});
    TReportDataRec statements = Rec("BS", "INVOICES.LII", "L");
    statements[rdHeldNonBoth] = "B";
    statements[rdRA1] = "B";
    MakeStack(stack, {statements});

    TReportF f;
    OpenStacker(f, stack);
    f.StackGridSelectCell(1);
    Click(f, "ModifyRptInStackSB");
    EXPECT_TRUE(static_cast<QCheckBox*>(f.Control("IncHeldCB"))->isChecked());
    EXPECT_EQ(f.Screen.Item("UseSysOrBillDateRG").itemIndex, 1);
    EXPECT_FALSE(f.Control("UseSysOrBillDateRG")->isHidden());
    AnswerPrintingChoices(DestScreen);
    Click(f, "StackRptOKSB");
    const TReportDataRec saved = Fields(Stack(stack).at(0));
    EXPECT_EQ(rtl::Trim(saved[rdHeldNonBoth]), "B");
    EXPECT_EQ(rtl::Trim(saved[rdRA1]), "B");
}

TEST_F(StackScreenTest, AnEntryWhoseListIsGoneLeavesTheStackerIdleAndTheEntryAsItWas) {
    const std::string stack = DataPath + "\\MONTHLY";
    MakeStack(stack, {Rec("BL", "GONE.LIC", "L")});
    const std::vector<TStackRow> before = Stack(stack);
    TReportF f;
    OpenStacker(f, stack);
    f.StackGridSelectCell(1);
    Click(f, "ModifyRptInStackSB");
    const Texts shown = ui->Texts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("Unable to open RepList table " + DataPath + "\\GONE.LIC." + ContactSuffix + "\r\r", 0),
              0u);
    EXPECT_EQ(f.Screen.ButtonBarMode, 1);
    EXPECT_FALSE(f.ReportsInStackGB->isHidden());
    EXPECT_EQ(Stack(stack)[0].text, before[0].text);
}

// Another workstation reading a stack: each entry's report code and copies, in order,
// must read as QV_PEER_ENTRIES says ("BA1 AB3").
TEST(StackPeer, DISABLED_ReadsTheEntries) {
    const std::string stack = testsupport::PeerValue("QV_PEER_STACK");
    if (stack.empty()) GTEST_SKIP();
    bool ok = false;
    std::string entries;
    for (const TStackRow& row : ReadStack(stack, ok))
        entries += (entries.empty() ? "" : " ") + row.text.substr(0, 2) + rtl::Trim(row.copies);
    EXPECT_TRUE(ok);
    EXPECT_EQ(entries, testsupport::PeerValue("QV_PEER_ENTRIES"));
}

// Another report chosen from the Reports menu leaves the stacker: the copies set in the
// grid reach the stack file, where other workstations read them, and the stack's grid
// and report tree give way to the report's choice of Range or List.
TEST_F(StackScreenTest, LeavingTheStackerForAnotherReportWritesTheCopiesAndClearsTheStack) {
    const std::string stack = DataPath + "\\MONTHLY";
    MakeStack(stack, {Rec("BA", "C0001"), Rec("AB", "C0001")});
    TReportF f;
    ShowStackerOnRow(f, stack, 2);
    ui->ClearShown();
    QTest::keyClick(f.SpinEdit1, Qt::Key_Up);
    QTest::keyClick(f.SpinEdit1, Qt::Key_Up);
    ASSERT_EQ(f.StackGrid->item(2, 4)->text().toStdString(), "3");

    QAction* trust = nullptr;
    for (QAction* a : f.Reports1->actions())
        if (a->data().toInt() == 10) trust = a;
    ASSERT_NE(trust, nullptr);
    ui->PushAnswer(ui::mrYes);
    trust->trigger();
    EXPECT_EQ(Messages(), Texts{"Do you want to exit the stacker and run a single report?"});
    EXPECT_EQ(StackMode, 0);
    EXPECT_TRUE(f.ReportsInStackGB->isHidden());
    EXPECT_TRUE(f.RptChoiceGB->isHidden());
    EXPECT_FALSE(f.Control("RangeOrListRG")->isHidden());
    EXPECT_EQ(f.windowTitle().toStdString(), "   Trust Activity");
    EXPECT_TRUE(f.MenuItem("ReportStacker1")->isEnabled());
    EXPECT_TRUE(testsupport::RunPeerTest("StackPeer.DISABLED_ReadsTheEntries",
                                         {{"QV_PEER_STACK", stack}, {"QV_PEER_ENTRIES", "BA1 AB3"}}));
    // Closing writes nothing more: the stacker is left already.
    f.reject();
    EXPECT_EQ(Stack(stack)[1].copies, "3");
}

// A report-writer item leaves the stacker, as another report does: after the question,
// the stack's grid and tree go and the report writer starts on the item's family.
TEST_F(StackScreenTest, AReportWriterItemLeavesTheStackerAfterTheQuestion) {
    const std::string stack = DataPath + "\\MONTHLY";
    MakeStack(stack, {Rec("AB", "C0001")});
    ASSERT_TRUE(standin::Install(folder, "Besks", "exit 0"));
    TReportF f;
    OpenStacker(f, stack);
    ui->PushAnswer(ui::mrNo);
    f.MenuItem("BESKforTransactions1")->trigger();
    EXPECT_EQ(StackMode, 1);
    EXPECT_FALSE(f.ReportsInStackGB->isHidden());
    ui->PushAnswer(ui::mrYes);
    f.MenuItem("BESKforCases1")->trigger();
    EXPECT_EQ(Messages(), (Texts{"Do you want to exit the stacker and run a single report?",
                                 "Do you want to exit the stacker and run a single report?"}));
    EXPECT_EQ(StackMode, 0);
    EXPECT_TRUE(f.ReportsInStackGB->isHidden());
    EXPECT_TRUE(f.RptChoiceGB->isHidden());
    // The No started nothing: the first run is the one for cases.
    EXPECT_EQ(ArgsOf("Besks"), (Texts{SysDateStr, "1"}));
}

TEST_F(StackScreenTest, TheCopyListDialogChecksTheExtensionBeforeTheName) {
    const std::string stack = DataPath + "\\MONTHLY";
    listkit::MakeList(*data, "CLIENTS.LIC", {Entry("C0001        1", kDates)});
    MakeStack(stack, {Rec("BL", "CLIENTS.LIC", "L")});
    TReportF f;
    OpenStacker(f, stack);
    f.StackGridSelectCell(1);
    Click(f, "ModifyRptInStackSB");
    ASSERT_EQ(ListModeFlag, 1);
    // A wrong extension is the one thing said about a name that breaks other rules too.
    ui->PushFileName(DataPath + "\\A B.LIS");
    ui->PushFileName(DataPath + "\\A B");
    ui->PushFileName(DataPath + "\\COPY");
    f.MenuItem("CopyList1")->trigger();
    EXPECT_EQ(Messages(), (Texts{"Either leave the file extension blank or enter file extension  .LIC",
                                 "There must be no blanks in the file name!"}));
    EXPECT_EQ(listkit::FileEntries(*data, "COPY.LIC"), listkit::FileEntries(*data, "CLIENTS.LIC"));
}

TEST_F(StackScreenTest, ARangeReportChosenInTheTreeBecomesTheNextEntry) {
    const std::string stack = DataPath + "\\MONTHLY";
    MakeStack(stack, {Rec("AB", "C0001")});
    TReportF f;
    OpenStacker(f, stack);
    QTreeWidgetItem* aging = TreeItem(f, 3);
    ASSERT_NE(aging, nullptr);
    ui->PushAnswer(ui::mrYes);
    f.RptTreeView->setCurrentItem(aging);
    emit f.RptTreeView->itemClicked(aging, 0);
    EXPECT_EQ(ui->Texts(), Texts{"Add an  'A/R Aging'  report to the stack?"});
    ExpectShownWholeAndApart(f);
    static_cast<forms::RadioGroup*>(f.Control("RangeOrListRG"))->Button(0)->click();
    ASSERT_EQ(f.Screen.ButtonBarMode, 5);
    static_cast<QLineEdit*>(f.Control("ClientBegEB"))->setText("C0005");
    ui->ClearShown();
    AnswerPrintingChoices(DestFile, "AGING.TXT");
    Click(f, "AddThisToStackSB");
    EXPECT_EQ(ui->Texts(), Texts{"PrntDefF"});
    EXPECT_EQ(f.StackSelectedRow(), 2);

    const std::vector<TStackRow> after = Stack(stack);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[1].reportName, "A/R Aging");
    EXPECT_EQ(after[1].position, "02");
    EXPECT_EQ(after[1].copies, "1");
    const TReportDataRec added = Fields(after[1]);
    EXPECT_EQ(added[rdBeginID].substr(0, 7), "C0005  ");
    EXPECT_EQ(rtl::Trim(added[rdRangeOrList]), "R");
    EXPECT_EQ(rtl::Trim(added[rdFileNumberPP]), "100");
    EXPECT_EQ(after[1].destination, rtl::Trim(added[rdPrintFileNameS]));
    EXPECT_NE(after[1].destination.find("AGING.TXT"), std::string::npos);
}

// A list report added to the stack while an entry of its list is being edited: the entry
// is offered for saving before Printing Choices, as the stacked report will read it.
TEST_F(StackScreenTest, AddingAListReportOffersTheEntryBeingEditedForSavingFirst) {
    const std::string stack = DataPath + "\\MONTHLY";
    MakeStack(stack, {Rec("AB", "C0001")});
    data->Clients({{{"Client Code", "C0001"}, {"Client Last Name", "Able"}}});
    data->Cases({{{"Client Code", "C0001"}, {"Case Suffix", testsupport::Rj("1", 7)}},
                 {{"Client Code", "C0001"}, {"Case Suffix", testsupport::Rj("2", 7)}}});
    listkit::MakeList(*data, "AGING.LIC", {Entry("C0001        1", kDates)});
    TReportF f;
    OpenStacker(f, stack);
    QTreeWidgetItem* aging = TreeItem(f, 3);
    ASSERT_NE(aging, nullptr);
    ui->PushAnswer(ui::mrYes);  // "Add an  'A/R Aging'  report ...?"
    emit f.RptTreeView->itemClicked(aging, 0);
    ui->PushFileName(DataPath + "\\AGING.LIC");
    static_cast<forms::RadioGroup*>(f.Control("RangeOrListRG"))->Button(1)->click();
    ASSERT_EQ(f.Screen.ButtonBarMode, 7);
    f.TypeInListCell(1, "2");
    ui->ClearShown();
    ui->PushAnswer(ui::mrYes);
    AnswerPrintingChoices(DestScreen);
    Click(f, "AddThisToStackSB");
    EXPECT_EQ(ui->Texts(),
              (Texts{"Do you want to save the changes in the current list " + DataPath + "\\AGING.LIC?", "PrntDefF"}));
    EXPECT_EQ(listkit::FileEntries(*data, "AGING.LIC"), Texts{Entry("C0001        2", kDates)});
    const std::vector<TStackRow> after = Stack(stack);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(rtl::Trim(Fields(after[1])[rdBeginID]), "AGING.LIC");
}

TEST_F(StackScreenTest, AReportWritersReportIsWrittenByTheReportWriterAndShownAsTheLastRow) {
    const std::string stack = DataPath + "\\MONTHLY";
    MakeStack(stack, {Rec("AB", "C0001")});
    // One revenue allocation report, number 7, in the report writer's definitions.
    const std::string defs = BeskDefinitionFile(20, DataPath, "AB");
    const std::array<TKeySegment, 2> keys{TKeySegment{0, 0, 1, 4, 0, 0, 1, 0}, TKeySegment{1, 0, 5, 3, 1, 1, 0, 0}};
    std::string message;
    ASSERT_TRUE(CreateBtrFile(defs, 85, 2, message, false, keys)) << message;
    OpenBtrFile(240, defs, 0);
    std::string directory = "  0" + Lj("PARTNERS", 14) + "   7";
    InsertRec(240, directory + std::string(81 - directory.size(), ' '));
    CloseBtrFile(240);
    // The report writer stays until it has written its entry, as the real one does.
    ASSERT_TRUE(standin::Install(folder, "Besks", "stay"));

    TReportF f;
    OpenStacker(f, stack);
    QTreeWidgetItem* partners = TreeItem(f, 3007);
    ASSERT_NE(partners, nullptr);
    QTimer writer;
    QObject::connect(&writer, &QTimer::timeout, [&] {
        const auto runs = Runs("Besks");
        if (runs.empty()) return;
        writer.stop();
        TReportDataRec rec = Rec("BW", "");
        rec[rdEndingID] = "PARTNERS";
        EXPECT_TRUE(PostOrEditNewRptStack(stack + ".X99", rec, "02", false));
        ::kill(runs[0].pid, SIGKILL);
    });
    writer.start(5);
    ui->PushAnswer(ui::mrYes);
    emit f.RptTreeView->itemClicked(partners, 0);
    writer.stop();
    EXPECT_EQ(ui->Texts(), Texts{"Add the BESK for Revenue Allocation report  'PARTNERS'  to the stack?"});
    const auto runs = Runs("Besks");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(Texts(runs[0].args.begin() + 1, runs[0].args.end()),
              (Texts{SysDateStr, "3A" + stack + ".X9902PARTNERS"}));

    const std::vector<TStackRow> after = Stack(stack);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[1].beskName, "PARTNERS");
    ASSERT_EQ(f.StackEntryCount(), 2);
    EXPECT_EQ(f.StackSelectedRow(), 2);
    EXPECT_EQ(f.StackGrid->item(2, 2)->text().toStdString(), "PARTNERS");
    EXPECT_EQ(f.Screen.ButtonBarMode, 1);
}

TEST_F(StackScreenTest, TheHelpMenuStartsTheHelpViewerAndShowsTheAboutBox) {
    const stdfs::path windows = machine.HostPath(GetWindowsDir());
    stdfs::create_directories(windows);
    ASSERT_TRUE(standin::Install(windows, "HH", "exit 0"));
    const std::string stack = DataPath + "\\MONTHLY";
    MakeStack(stack, {Rec("AB", "C0001")});
    TReportF f;
    OpenStacker(f, stack);
    f.MenuItem("QuorvantHelp1")->trigger();
    std::vector<standin::Run> help;
    for (int i = 0; i < 60000 && help.empty(); ++i) {
        ui::Pause(5);
        help = standin::ReadRecord(standin::RecordFile(windows, "HH"));
    }
    ASSERT_EQ(help.size(), 1u);
    EXPECT_EQ(Texts(help[0].args.begin() + 1, help[0].args.end()), Texts{PgmPath + "\\qvwhelp.chm"});

    ui->PushModal([](QDialog&) { return ui::mrOk; });
    f.MenuItem("About1")->trigger();
    EXPECT_EQ(ui->Texts(), Texts{"AboutqvF"});
}

// The stacker as the user meets it on the screen: the row chosen has its copies box and
// arrows beside it, where a click reaches them; copies typed there reach the row, and the
// up arrow moves the entry. Nothing on the screen is cut off or covered.
TEST_F(StackScreenTest, TheCopiesAndArrowsBesideTheChosenRowTakeClicksAndTyping) {
    const std::string stack = DataPath + "\\MONTHLY";
    MakeStack(stack, {Rec("BA", "C0001"), Rec("AB", "C0001")});
    TReportF f;
    ShowStackerOnRow(f, stack, 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(testsupport::FormGeometryFaults(f), std::vector<std::string>{});

    ASSERT_TRUE(testsupport::ClickWhereShown(*f.SpinEdit1));
    QTest::keyClick(f.SpinEdit1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(f.SpinEdit1, "4");
    EXPECT_EQ(f.StackGrid->item(2, 4)->text().toStdString(), "4");

    auto* up = f.UpDown1->findChild<QWidget*>("UpDown1Up");
    ASSERT_NE(up, nullptr);
    ASSERT_TRUE(testsupport::ClickWhereShown(*up));
    EXPECT_EQ(f.StackSelectedRow(), 1);
    EXPECT_EQ(f.StackGrid->item(1, 4)->text().toStdString(), "4");
    EXPECT_EQ(Stack(stack)[0].copies, "4");
    // All of it as wide as the screen shows it: the tree beside the stack, no scrolling.
    EXPECT_LE(f.ParamP->sizeHint().width(), f.ParamP->parentWidget()->width());
    f.reject();
}

}  // namespace
