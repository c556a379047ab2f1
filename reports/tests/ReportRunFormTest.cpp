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
#include "reports/tests/ScreenFormKit.h"
#include "tools/standin/Standin.h"

namespace {

using Texts = std::vector<std::string>;

class ReportRunFormTest : public screenkit::ScreenFormTest {
protected:
    void SetUp() override {
        ScreenFormTest::SetUp();
        for (const char* p : {"Quillan", "KRV", "Besks"}) ASSERT_TRUE(standin::Install(folder, p, "exit 0"));
    }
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

}  // namespace
