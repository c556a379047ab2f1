// Running a report from the report screen's form, offscreen, through its buttons and
// items: the screen a run leaves, the list entry being edited, the A/R Ledger Card's
// options, and the items that start the report writer and switch the legacy engine's
// interrupt.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <functional>

#include "platform/fs/Files.h"
#include "reports/forms/Reportu.h"
#include "reports/tests/ListFileKit.h"
#include "reports/tests/ScreenFormKit.h"
#include "testsupport/PeerProcess.h"
#include "tools/standin/Standin.h"

namespace {

using Texts = std::vector<std::string>;
using listkit::Entry;
using listkit::kDates;
using testsupport::Rj;

class ReportRunFormTest : public screenkit::ScreenFormTest {
protected:
    void SetUp() override {
        ScreenFormTest::SetUp();
        for (const char* p : {"Quillan", "KRV", "Besks"}) ASSERT_TRUE(standin::Install(folder, p, "exit 0"));
        data->Clients({{{"Client Code", "C0001"}, {"Client First Name", "Ann"}, {"Client Last Name", "Able"}}});
        data->Cases({{{"Client Code", "C0001"}, {"Case Suffix", Rj("1", 7)}, {"Description Line 1", "Lease"}},
                     {{"Client Code", "C0001"}, {"Case Suffix", Rj("2", 7)}, {"Description Line 1", "Sale"}}});
    }
    std::string Path(const std::string& name) const { return DataPath + "\\" + name; }

    static void Click(TReportF& f, const char* button) {
        QTest::mouseClick(static_cast<QPushButton*>(f.Control(button)), Qt::LeftButton);
    }
    // Run, with Printing Choices answered with the printer.
    void RunToThePrinter(TReportF& f) {
        ui->PushModal(printkit::Answer(prntdef::DestPrinter));
        Click(f, "RunReportSB");
    }

};

// Once its program has the report, the screen shows none of the report's parameters:
// the next run starts from the choice of Range or List.
TEST_F(ReportRunFormTest, AReportHandedToItsProgramLeavesNothingOfItsParameters) {
    ReportNum = 3;
    TReportF f;
    f.show();
    ASSERT_FALSE(f.Control("ClientBegEB")->isHidden());
    RunToThePrinter(f);
    EXPECT_EQ(ui->Texts(), Texts{"PrntDefF"});
    EXPECT_EQ(fs::FindFiles(DataPath + "\\RD*.00").size(), 1u) << "the report's data file was written";
    EXPECT_TRUE(f.Screen.VisibleParamControls().empty());
    for (const char* hidden : {"ClientBegEB", "MatterEndEB", "SortByDBCB", "CltMatBegL", "MinArDolSE"})
        EXPECT_TRUE(f.Control(hidden)->isHidden()) << hidden;
    EXPECT_EQ(f.Screen.ButtonBarMode, 10);
    EXPECT_FALSE(f.Control("ListFormatSB")->isHidden());
    EXPECT_FALSE(f.Control("RangeFormatSB")->isHidden());
    EXPECT_EQ(ListModeFlag, -1);
    f.reject();
}

// The report program, in a process of its own, reading the A/R Ledger Card's options.
TEST(HostPeer, DISABLED_ReadsTheLedgerCardOptions) {
    const std::string columns = testsupport::PeerValue("QV_PEER_COLUMNS");
    if (columns.empty()) GTEST_SKIP();
    EXPECT_EQ(ReadHostValue("ARLColumns"), columns);
    EXPECT_EQ(ReadHostValue("CombineCredits"), testsupport::PeerValue("QV_PEER_COMBINE"));
}

// The columns and the combining of credits chosen on the screen are what the A/R Ledger
// Card's program reads, once the report is run; a run left without a destination
// changes nothing.
TEST_F(ReportRunFormTest, TheLedgerCardsColumnsAndCombineChoiceAreWrittenWhenItRuns) {
    ASSERT_TRUE(WriteHostValue("ARLColumns", "127"));
    ASSERT_TRUE(WriteHostValue("CombineCredits", "N"));
    ReportNum = 9;
    TReportF f;
    f.show();
    for (const char* box : {"FeeColCB", "STColCB", "CheckBoxCombine"}) {
        ASSERT_FALSE(f.Control(box)->isHidden()) << box;
        // On the box itself: the rest of a check box's width takes no click.
        QTest::mouseClick(f.Control(box), Qt::LeftButton, {}, QPoint(6, f.Control(box)->height() / 2));
    }
    ASSERT_FALSE(static_cast<QCheckBox*>(f.Control("FeeColCB"))->isChecked());
    ui->PushModal(printkit::Answer(prntdef::DestExit));
    Click(f, "RunReportSB");
    EXPECT_EQ(ReadHostValue("ARLColumns"), "127");
    EXPECT_EQ(ReadHostValue("CombineCredits"), "N");

    RunToThePrinter(f);
    EXPECT_EQ(ReadHostValue("ARLColumns"), "59");  // all but Fees (64) and Sales Tax (4)
    EXPECT_EQ(ReadHostValue("CombineCredits"), "Y");
    EXPECT_TRUE(testsupport::RunPeerTest("HostPeer.DISABLED_ReadsTheLedgerCardOptions",
                                         {{"QV_PEER_COLUMNS", "59"}, {"QV_PEER_COMBINE", "Y"}}));
    EXPECT_TRUE(f.Control("ARLColsGB")->isHidden());
    f.reject();
}

// Post to History with the "KRV interrupt" item checked goes to the legacy engine with
// its interrupt switch instead of the posting form; the item is cleared by the run.
TEST_F(ReportRunFormTest, PostingWithTheKrvInterruptCheckedStartsTheLegacyEngineWithTheSwitch) {
    ReportNum = 17;
    TReportF f;
    f.show();
    QAction* interrupt = f.MenuItem("KRVinterrupt1");
    ASSERT_NE(interrupt, nullptr);
    EXPECT_EQ(interrupt->text().toStdString(), "KRV interrupt");
    interrupt->trigger();
    EXPECT_TRUE(interrupt->isChecked());
    EXPECT_EQ(KrvInterruptSwitch, "-d");
    ui->PushAnswer(ui::mrYes);  // the posting confirmation
    RunToThePrinter(f);
    const Texts shown = ui->Texts();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].rfind("You are about to POST TO HISTORY", 0), 0u) << shown[0];
    EXPECT_EQ(shown[1], "PrntDefF");
    const auto files = fs::FindFiles(DataPath + "\\RD*.00");
    ASSERT_EQ(files.size(), 1u);
    const Texts args = ArgsOf("KRV");
    ASSERT_EQ(args.size(), 4u);
    EXPECT_EQ(args[1], "-d");
    EXPECT_EQ(args[3], SysDateStr + "RD" + files[0].name.substr(2, 6));
    EXPECT_TRUE(KrvInterruptSwitch.empty());
    EXPECT_FALSE(interrupt->isChecked());
    f.reject();
}

// Each report-writer item starts the report writer on its family, without waiting for it.
TEST_F(ReportRunFormTest, EachReportWriterItemStartsTheReportWriterOnItsFamily) {
    ReportNum = 3;
    TReportF f;
    f.show();
    const std::pair<const char*, const char*> items[] = {{"BESKforCases1", "1"},
                                                         {"BESKforTransactions1", "2"},
                                                         {"BESKforRevenueAllocation1", "3"},
                                                         {"BESKforCalendar1", "4"},
                                                         {"BESKforCaseManagement1", "5"}};
    for (const auto& [item, tag] : items) {
        SCOPED_TRACE(item);
        ASSERT_TRUE(standin::Install(folder, "Besks", "exit 0"));
        QAction* a = f.MenuItem(item);
        ASSERT_NE(a, nullptr);
        a->trigger();
        EXPECT_EQ(ArgsOf("Besks"), (Texts{SysDateStr, tag}));
    }
    EXPECT_TRUE(ui->Texts().empty());
    EXPECT_FALSE(f.Control("ClientBegEB")->isHidden()) << "the report on the screen stays";
    f.reject();
}

// With security on, a report-writer item needs the report writer's first-screen right
// or one of the two report rights of its family.
TEST_F(ReportRunFormTest, AReportWriterItemNeedsARightToItsFamily) {
    ModuleFlags[ModSecurity] = 1;
    FirstScreenRights.fill("N");
    ReportRights.fill("N");
    ReportRights[static_cast<std::size_t>(ReportRightIndex[3])] = "Y";  // the screen's report
    ReportNum = 3;
    TReportF f;
    f.show();
    QAction* transactions = f.MenuItem("BESKforTransactions1");
    QAction* revenue = f.MenuItem("BESKforRevenueAllocation1");
    ASSERT_TRUE(transactions && revenue);
    transactions->trigger();
    EXPECT_EQ(ui->Texts(), Texts{NoAccessMsg});
    struct Case {
        const char* what;
        std::function<void()> grant;
    };
    const Case cases[] = {{"report right 25", [] { ReportRights[25] = "Y"; }},
                          {"report right 21", [] { ReportRights[21] = "Y"; }},
                          {"the first screen", [] { FirstScreenRights[4] = "Y"; }}};
    std::size_t run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReportRights[21] = ReportRights[25] = FirstScreenRights[4] = "N";
        c.grant();
        ui->ClearShown();
        revenue->trigger();
        // The refusal started nothing: the first run is revenue allocation's.
        EXPECT_EQ(ArgsOf("Besks", ++run), (Texts{SysDateStr, "3"}));
        EXPECT_TRUE(ui->Texts().empty());
    }
    f.reject();
}

// Another workstation, or the report program, reading a list: its entries must be the
// one QV_PEER_ENTRY holds.
TEST(ListPeer, DISABLED_ReadsTheList) {
    const std::string folder = testsupport::PeerValue("QV_PEER_FOLDER");
    if (folder.empty()) GTEST_SKIP();
    const testsupport::DataFolder data = testsupport::DataFolder::Attach(folder);
    EXPECT_EQ(listkit::FileEntries(data, testsupport::PeerValue("QV_PEER_LIST")),
              Texts{testsupport::PeerValue("QV_PEER_ENTRY")});
}

// The entry being edited when Run is pressed belongs to the list the report program
// reads: it is offered for saving before anything else, and saved it is in the file.
TEST_F(ReportRunFormTest, ARunOffersTheListEntryBeingEditedForSavingFirst) {
    ReportNum = 3;
    listkit::MakeList(*data, "AGING.LIC", {Entry("C0001        1", kDates)});
    TReportF f;
    f.show();
    ui->PushFileName(Path("AGING.LIC"));
    Click(f, "ListFormatSB");
    ASSERT_EQ(f.Screen.ButtonBarMode, 6);
    f.TypeInListCell(1, "2");
    ui->ClearShown();
    ui->PushAnswer(ui::mrYes);
    RunToThePrinter(f);
    EXPECT_EQ(ui->Texts(),
              (Texts{"Do you want to save the changes in the current list " + Path("AGING.LIC") + "?", "PrntDefF"}));
    EXPECT_EQ(fs::FindFiles(DataPath + "\\RD*.00").size(), 1u);
    EXPECT_TRUE(testsupport::RunPeerTest("ListPeer.DISABLED_ReadsTheList",
                                         {{"QV_PEER_FOLDER", DataPath},
                                          {"QV_PEER_LIST", "AGING.LIC"},
                                          {"QV_PEER_ENTRY", Entry("C0001        2", kDates)}}));
    f.reject();
}

}  // namespace
