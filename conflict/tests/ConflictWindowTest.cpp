// The conflict window's grid colours and the questions about a copy's target.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "conflict/forms/ConflictU.h"
#include "conflict/tests/ConflictKit.h"
#include "core/QvGlobals.h"
#include "testsupport/QtApp.h"

namespace conflicttest {
namespace {

// Drives the real conflict window by clicking its buttons and emitting its edit fields' signals,
// then reads back row colours, labels and the questions shown. The fixture resets the globals
// before the base set-up and after its tear-down, so that one test's values do not reach the next.
// Each test enters its conflict entries before it opens data maintenance.
class ConflictWindowTest : public ConflictTest {
protected:
    void SetUp() override {
        ResetGlobals();
        ConflictTest::SetUp();
        testsupport::QtApp();
        PgmPath = data->TemplateFolder();
    }
    void TearDown() override {
        ConflictTest::TearDown();
        ResetGlobals();
    }
};

TEST_F(ConflictWindowTest, RowsAlternateButNotWhileSelecting) {
    Conflict("A", "1", "Adams");
    Conflict("A", "1", "Baker");
    Conflict("A", "1", "Clark");
    TConfF form;
    form.show();
    form.DataMaintBB->click();
    // An assertion that stops the test, because item() returns null for a missing row and the
    // checks below dereference it.
    ASSERT_EQ(form.RowCount(), 3);
    const QPalette& p = form.ConflictDBG->palette();
    EXPECT_EQ(form.ConflictDBG->item(0, 2)->background().color(), p.color(QPalette::Midlight));
    EXPECT_EQ(form.ConflictDBG->item(1, 2)->background().color(), p.color(QPalette::Base));
    EXPECT_EQ(form.ConflictDBG->item(2, 2)->background().color(), p.color(QPalette::Midlight));
    form.CopyNamesBB->click();
    ASSERT_TRUE(form.CopyGB->isVisible());
    // The role is tested rather than the colour: an item without a background still reports a
    // default brush, which has a colour too.
    EXPECT_FALSE(form.ConflictDBG->item(0, 2)->data(Qt::BackgroundRole).isValid()) << "the selection must show";
    form.ExitCopyMoveBB->click();
    EXPECT_EQ(form.ConflictDBG->item(0, 2)->background().color(), p.color(QPalette::Midlight));
}

TEST_F(ConflictWindowTest, ACopyTargetNotOnFileIsAskedAbout) {
    Conflict("A", "1", "Adams");
    TConfF form;
    form.show();
    form.DataMaintBB->click();
    form.CopyNamesBB->click();
    form.CopyToClientDBLUC->setText("NEWCO");
    // The answer is queued first because the question comes up while the signal is being emitted.
    // setText does not emit editingFinished, so the test does.
    ui->PushAnswer(ui::mrYes);
    emit form.CopyToClientDBLUC->editingFinished();
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"NEWCO is not an existing Client code. \rDo you wish to use it?"});
    EXPECT_EQ(form.CopyToClientL->text().toStdString(), "Not in list");
    form.CopyToMatterDBLUC->setText("7");
    emit form.CopyToMatterDBLUC->editingFinished();
    EXPECT_EQ(form.CopyToMatterL->text().toStdString(), "Not in matter list");
    form.ExitCopyMoveBB->click();
}

}  // namespace
}  // namespace conflicttest
