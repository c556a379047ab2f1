// The unpost engine's dialog offscreen: a pass runs when the dialog is shown and the
// dialog closes itself; Escape asks, and Abort ends the pass at its next check.
#include "billing/forms/UnPostItu.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>

#include "billing/tests/PostKit.h"
#include "billing/tests/UnpostKit.h"
#include "platform/ui/Application.h"
#include "testsupport/QtApp.h"
#include "testsupport/ScriptedUi.h"

namespace {

using namespace postkit;

// Runs the unpost dialog on a data folder where invoice 101 of ACME-1 is paid and wholly in
// history. A test that shows the form queues its scripted answers in ui_ first, then calls
// RunPass, which returns with the outcome in the run record; the checks read that record and the
// files.
class UnPostItu : public PostTest {
protected:
    void SetUp() override {
        PostTest::SetUp();
        // Qt needs its application object before the first widget is built.
        testsupport::QtApp();
        data->Clients({{{"Client Code", "ACME"}}});
        Row c = Case("ACME", "1");
        // These totals equal the history records below, so unposting brings each to zero: 1000.00
        // less the 1000.00 billed leaves no amount in the case line.
        c["CTD fee billings"] = "1000.00";
        c["CTD fee payments"] = "-1000.00";
        c["CTD act fees"] = "1000.00";
        data->Cases({c});
        data->HistoryBills({Bill("ACME", "1", "B", "450201", "B", "1000.00", "101"),
                            Bill("ACME", "1", "P", "450210", "H", "-1000.00", "101")});
        data->HistoryFees({Fee("ACME", "1", "F", " ", "450115", "1000.00", "1000.00", "101")});
    }
    static billing::TUnpostRun Run101() { return unpostkit::InvoiceRun("101", "ACME", "1"); }
    testsupport::ScriptedUi ui_;
};

TEST_F(UnPostItu, APassRunsWhenTheDialogIsShownAndTheDialogClosesItself) {
    TUnpostItF form(nullptr, dataPath);
    EXPECT_EQ(form.windowTitle(), "QUORVANT  Unpost  ");
    // Queued before RunPass, which shows the dialog. The form has already closed when this handler
    // looks at it, so the title and label are what the finished pass left.
    ui_->PushModal([](QDialog& d) {
        auto& f = static_cast<TUnpostItF&>(d);
        EXPECT_FALSE(f.isVisible());  // closed by itself at the end of the pass
        EXPECT_EQ(f.windowTitle().toStdString(), "Quorvant Unpost:  ACME-1  Inv # 101         ESCAPE to Cancel");
        EXPECT_EQ(f.InvNumST->text().toStdString(), "The unpost is done.");
        return ui::mrOk;
    });
    billing::TUnpostRun run = Run101();
    form.RunPass(run);
    EXPECT_EQ(run.UnpostResult, "");
    EXPECT_EQ(run.UnpostInvStatus[0], "2");
    EXPECT_EQ(Lines("Hbill.lf").size(), 0u);
    // On its way back the billing record's status goes from B to P, and the payment's from H to
    // blank.
    EXPECT_EQ(Lines("Bill.lf"), (std::vector<std::string>{"ACME   |      1|B|450201|P|     101|1000.00|0.00|0.00|0.00|0.00|0.00",
                                                          "ACME   |      1|P|450210| |     101|-1000.00|0.00|0.00|0.00|0.00|0.00"}));
    EXPECT_EQ(Lines("Ycase.lf"), (std::vector<std::string>{"ACME   |      1| |450101|      "}));
}

TEST_F(UnPostItu, EscapeAsksAndAbortEndsThePassAtItsNextCheck) {
    const auto before = Snapshot();
    TUnpostItF form(nullptr, dataPath);
    bool pressed = false;
    // The key must come from inside the pass, since RunPass returns only when the pass is over.
    // The flag limits it to the first post to Bill1TB, because just one answer is queued.
    form.Engine().BeforeWrite = [&](const std::string& what) {
        if (what != "post Bill1TB" || pressed) return;
        pressed = true;
        // Pressing Escape does not close the dialog; letting it go asks the question.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&form, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&form, &release);
    };
    ui_->PushModal([](QDialog&) { return ui::mrOk; });
    ui_->PushAnswer(ui::mrAbort);
    billing::TUnpostRun run = Run101();
    form.RunPass(run);
    EXPECT_TRUE(pressed);
    const auto texts = ui_->Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), billing::UnpostEscapeQuestion), texts.end());
    // A stop by the user is reported as "Terminated" but is not fatal; status "1" marks the
    // invoice as not unposted.
    EXPECT_EQ(run.UnpostResult, "Terminated");
    EXPECT_FALSE(run.UnpostFatal);
    EXPECT_EQ(run.UnpostInvStatus[0], "1");
    EXPECT_FALSE(ui::Terminated());
    EXPECT_EQ(Snapshot(), before);
}

// A dialog that cannot be shown, because the program is ending, runs no pass and
// counts nothing as unposted.
TEST_F(UnPostItu, AnEndingProgramRunsNoPass) {
    const auto before = Snapshot();
    auto runner = billing::MakeUnpostPassRunner(nullptr);
    // Comes before RunPass, so the runner meets a program already ending; no modal handler is
    // queued here.
    ui::Terminate();
    billing::TUnpostRun run = Run101();
    runner->RunPass(run);
    EXPECT_EQ(run.UnpostResult, "Terminated");
    EXPECT_EQ(run.UnpostInvStatus[0], "1");
    EXPECT_EQ(Snapshot(), before);
}

}  // namespace
