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
