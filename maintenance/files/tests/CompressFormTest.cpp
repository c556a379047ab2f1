// The compress form as a user meets it: the run its menu tag chose starts when it opens,
// the file's panel counts the records written, Exit first hides the panel, then closes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "core/QvGlobals.h"
#include "core/tests/RecordLayerKit.h"
#include "maintenance/files/forms/Compressu.h"
#include "platform/fs/Files.h"
#include "testsupport/FormGeometry.h"
#include "testsupport/QtApp.h"

namespace {

using namespace reckit;

class CompressForm : public RecordLayerTest {
protected:
    void SetUp() override {
        testsupport::QtApp();
        RecordLayerTest::SetUp();
    }
};

TEST_F(CompressForm, OpensOnItsGroupAndShowsTheCountsUntilExit) {
    DataPath = data;
    ASSERT_TRUE(fs::CreateDir(data + "\\PGM"));
    PgmPath = data + "\\PGM";
    MakeFile("PGM\\FSPLIT.clo", 40, CaseKeys());
    std::vector<std::string> records;
    for (int i = 0; i < 25; ++i) records.push_back(RecordData(40, {{5, "C" + std::to_string(i)}}));
    MakeFile("FSPLIT.LF", 40, CaseKeys(), records);
    std::string message;
    ASSERT_TRUE(BFilesU::InitBtrieve(message));

    CurRptNum = 37;
    ui->PushAnswer(ui::mrOk);  // you are about to compress the fee split file
    ui->PushAnswer(ui::mrYes, [] {
        // Asked when the file is done: its panel shows what was written.
    });  // delete the old uncompressed file
    TCompressF form;
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(ui->AnswersLeft(), 0u);
    const TCompressF::Row& row = form.Rows[4];
    EXPECT_TRUE(row.panel->isVisible());
    EXPECT_FALSE(form.Rows[0].panel->isVisible());
    EXPECT_EQ(row.written->text(), "Records Written 25");
    EXPECT_EQ(row.of->text(), " of 25");
    EXPECT_EQ(row.gauge->value(), 25);
    EXPECT_EQ(form.TotalOfLabel->text(), "of 25");
    EXPECT_EQ(form.windowTitle().toStdString(), "   Quorvant   Compress data files in  " + data);
    const std::vector<std::string> texts = ui->Texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "The compress of the Quorvant fee split file is done.\r\r\r");
    EXPECT_FALSE(fs::FileExists(Path("FSPLIT.001"))) << "the old file was deleted as asked";
    for (const std::string& fault : testsupport::FormGeometryFaults(form)) ADD_FAILURE() << fault;

    EXPECT_EQ(form.ExitBB->text(), "E&xit");
    EXPECT_FALSE(form.CompressBB->isEnabled());
    QTest::mouseClick(form.ExitBB, Qt::LeftButton);
    EXPECT_FALSE(form.ProgressPanel->isVisible());
    EXPECT_TRUE(form.CompressBB->isEnabled());
    EXPECT_TRUE(form.isVisible());
    QTest::mouseClick(form.ExitBB, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
}

// Declining the question touches nothing and leaves the form ready for another group.
TEST_F(CompressForm, NoToTheQuestionLeavesTheFilesAlone) {
    DataPath = data;
    MakeFile("FSPLIT.LF", 40, CaseKeys(), {RecordData(40, {{5, "A"}})});
    CurRptNum = 37;
    ui->PushAnswer(ui::mrNo);
    TCompressF form;
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(ui->AnswersLeft(), 0u);
    EXPECT_FALSE(form.ProgressPanel->isVisible());
    EXPECT_TRUE(form.CompressBB->isEnabled());
    EXPECT_FALSE(fs::FileExists(Path("FSPLIT.New")));
    EXPECT_FALSE(fs::FileExists(Path("FSPLIT.001")));
}

}  // namespace
