// The Post to History window offscreen: from the entry point through the run to the
// files and the audit trail, and Stop while an invoice is being posted.
#include "billing/forms/Postu.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <filesystem>

#include "billing/tests/PostKit.h"
#include "core/PrntDefLogic.h"
#include "platform/fs/Files.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "testsupport/QtApp.h"
#include "testsupport/ScriptedUi.h"

namespace {

using namespace postkit;

class Postu : public PostTest {
protected:
    void SetUp() override {
        PostTest::SetUp();
        AuditToFile();
        data->Cases({Case("ACME", "1"), Case("ACME", "2")});
        data->Bills({Bill("ACME", "1", "B", "450201", " ", "1000.00", "101"),
                     Bill("ACME", "1", "P", "450210", " ", "-1000.00", "101"),
                     Bill("ACME", "2", "B", "450201", " ", "40.00", "102")});
        data->Fees({Fee("ACME", "1", "F", " ", "450115", "1000.00", "1000.00", "101")});
    }
    void TearDown() override {
        ResetPrintingChoices();
        PostTest::TearDown();
    }
    // Shows the form through the entry point; drive runs with the form shown.
    void Show(const std::function<void(TPostF&)>& drive) {
        ui_->PushModal([&](QDialog& d) {
            auto& form = static_cast<TPostF&>(d);
            drive(form);
            return ui::mrCancel;
        });
        billing::ShowPostForm(Range());
    }
    testsupport::ScriptedUi ui_;
};

TEST_F(Postu, TheRunPostsAndPrintsItsAuditTrailThenOffersExit) {
    // The run starts on its own once the form is shown.
    Show([](TPostF& form) {
        EXPECT_EQ(form.windowTitle(), "Quorvant   Post to History");
        EXPECT_EQ(form.StopBB->text(), "Exit");
        EXPECT_EQ(form.MatterST->text(), " Post to history is done. ");
        EXPECT_EQ(form.Panel2->text().toStdString(), "Database: C:\\QVDATA");
        form.FormActivate();  // later activations do nothing
    });
    EXPECT_EQ(Lines("Bill.lf"), (std::vector<std::string>{"ACME   |      2|B|450201|H|     102|40.00|0.00|0.00|0.00|0.00|0.00"}));
    EXPECT_EQ(Lines("Hbill.lf").size(), 2u);
    EXPECT_EQ(Lines("Fee.lf").size(), 0u);
    EXPECT_TRUE(fs::FileExists(PrintFullName));
}

TEST_F(Postu, StopRollsTheInvoiceBackAtTheRunsNextCheck) {
    const auto before = Snapshot();
    bool done = false;
    FormInitOk = false;
    TPostF form(Range());
    // Pressed while the first invoice is being marked: the press only asks.
    form.Engine().BeforeWrite = [&](const std::string& what) {
        if (what == "mark" && !done) {
            done = true;
            form.StopBB->click();
        }
    };
    ui_->PushModal([](QDialog&) { return ui::mrCancel; });
    ui_->PushAnswer(ui::mrYes);  // "Are you sure you want to stop posting?"
    ui::ShowModal(form);
    EXPECT_TRUE(done);
    EXPECT_EQ(Snapshot()[1], before[1]);  // nothing in history
    EXPECT_EQ(Snapshot()[3], before[3]);
    EXPECT_EQ(Snapshot()[4], before[4]);  // the case unchanged
    // The billing record keeps only its corrected status; the payment is unmarked.
    EXPECT_EQ(Lines("Bill.lf"), (std::vector<std::string>{
        "ACME   |      1|B|450201|P|     101|1000.00|0.00|0.00|0.00|0.00|0.00",
        "ACME   |      1|P|450210| |     101|-1000.00|0.00|0.00|0.00|0.00|0.00",
        "ACME   |      2|B|450201| |     102|40.00|0.00|0.00|0.00|0.00|0.00"}));
    const auto texts = ui_->Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Case ACME-1 is in the midst of being posted.\r\rAre you sure you want to stop posting?"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Nothing was posted so the post report will not be printed."), texts.end());
}

}  // namespace
