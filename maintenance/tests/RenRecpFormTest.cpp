// The receptor renaming form as the user meets it: opened through its entry point, it
// runs the pass on its first showing, shows the count and the errors note, and its Exit
// button, clicked, asks about the errors and puts the sorted list on the clipboard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "maintenance/repairs2/forms/RenRecpU.h"
#include "maintenance/tests/RepairKit.h"
#include "platform/fs/Files.h"
#include "platform/rtl/Text.h"
#include "testsupport/FormGeometry.h"
#include "testsupport/QtApp.h"

namespace {

class RenRecpForm : public repairtest::ReceptorKit {
protected:
    void SetUp() override {
        ReceptorKit::SetUp();
        testsupport::QtApp();
    }
    // Waits, on the form's own events, until the pass has ended.
    static void UntilRun(TRenRecpF& form) {
        while (!form.ExitBB->isVisible()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
};

TEST_F(RenRecpForm, RunsOnShowingAndPutsTheSortedErrorsOnTheClipboard) {
    Fixture();
    TRenRecpF form;
    ASSERT_TRUE(form.FormCreate());
    int steps = 0;
    form.OnProgress = [&] {
        ++steps;
        EXPECT_TRUE(form.ProgressPB->isVisible());
        EXPECT_TRUE(form.CancelBB->isVisible());
        EXPECT_FALSE(form.ExitBB->isVisible());
    };
    form.show();
    UntilRun(form);
    EXPECT_EQ(steps, 5);
    EXPECT_FALSE(form.ProgressPB->isVisible());
    EXPECT_EQ(form.StaticText1->text(), "2 receptors renamed.");
    EXPECT_TRUE(form.Panel3->isVisible());
    EXPECT_EQ(form.Panel3->text(), "There have been errors!");
    EXPECT_EQ(form.ExitBB->toolTip(), "Press to view errors or exit");
    EXPECT_EQ(testsupport::FormGeometryFaults(form), std::vector<std::string>{});

    // Yes: the list shows and goes to the clipboard, the form stays; No closes it.
    ui->PushAnswer(ui::mrYes);
    QTest::mouseClick(form.ExitBB, Qt::LeftButton);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.ErrReportLB->isVisible());
    const std::string d = DataPath;
    EXPECT_EQ(rtl::FromQString(QApplication::clipboard()->text()),
              "ACME-10  already exists - case ACME-2 ignored. \rACME-7  Does not exist in file " + d + "\\Ycase.lf.\r");
    ui->PushAnswer(ui::mrNo);
    QTest::keyClick(form.ExitBB, Qt::Key_Space);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(ui->Texts(), (std::vector<std::string>{"Do you wish to view errors before exiting?",
                                                      "Do you wish to view errors before exiting?"}));
}

// Cancel, clicked while the pass runs, ends it after the receptor in hand; a run without
// errors closes on Exit without a question.
TEST_F(RenRecpForm, CancelEndsThePassAndACleanRunClosesOnExit) {
    data.Cases({Case("ACME", "1", "One"), Case("ACME", "2", "Two"), Case("ACME", "3", "Three")});
    data.Insert("FSplit.lf", "FEESPLIT", {Split("11", "ACME", "1"), Split("12", "ACME", "2"), Split("13", "ACME", "3")});
    TRenRecpF form;
    ASSERT_TRUE(form.FormCreate());
    form.OnProgress = [&] {
        if (form.CancelBB->isVisible()) QTest::mouseClick(form.CancelBB, Qt::LeftButton);
    };
    form.show();
    UntilRun(form);
    EXPECT_TRUE(form.Result().cancelled);
    EXPECT_EQ(form.StaticText1->text(), "1 receptors renamed.");
    EXPECT_FALSE(form.Panel3->isVisible());
    EXPECT_EQ(form.ExitBB->toolTip(), "Press to exit");
    QTest::mouseClick(form.ExitBB, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(ui->Texts().empty());
}

// A file that cannot be opened: the entry point says which and shows no form.
TEST_F(RenRecpForm, AFileThatCannotBeOpenedIsNamedAndNoFormShows) {
    ASSERT_TRUE(fs::DeleteFile(data.PathOf("Bill.lf")));
    OpenReceptorRename();
    ASSERT_EQ(ui->Texts().size(), 1u);
    EXPECT_NE(ui->Texts()[0].find("Unable to open file " + DataPath + "\\Bill.lf." + ContactSuffix), std::string::npos)
        << ui->Texts()[0];
}

}  // namespace
