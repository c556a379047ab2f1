/*
 * Follows a scripted seam through its life: nested installation, the two failures its destructor
 * can raise, and the opt-outs for them. Because those checks run at destruction, each script ends
 * in an inner block before the outcome is examined, or inside the macro that catches the failure.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/ui/Application.h"
#include "testsupport/ScriptedUi.h"

namespace {

TEST(ScriptedUi, InstallsItsSeamAndPutsThePreviousOneBack) {
    ui::Seam* before = &ui::CurrentSeam();
    {
        testsupport::ScriptedUi script;
        EXPECT_EQ(&ui::CurrentSeam(), &script.Seam());
        {
            testsupport::ScriptedUi inner;
            EXPECT_EQ(&ui::CurrentSeam(), &inner.Seam());
        }
        EXPECT_EQ(&ui::CurrentSeam(), &script.Seam());
    }
    EXPECT_EQ(&ui::CurrentSeam(), before);
}

TEST(ScriptedUi, FailsTheTestOnAnUnansweredQuestion) {
    EXPECT_NONFATAL_FAILURE(
        {
            testsupport::ScriptedUi script;
            ui::MessageDlg("Delete all files?", ui::mtConfirmation, ui::mbYesNo);
        },
        "question without a scripted answer: \"Delete all files?\"");
}

TEST(ScriptedUi, FailsTheTestOnAnswersLeftOver) {
    EXPECT_NONFATAL_FAILURE(
        {
            testsupport::ScriptedUi script;
            script->PushAnswer(ui::mrYes);
        },
        "1 scripted answer(s) never used");
}

TEST(ScriptedUi, AllowedLeftoversPassAndTerminateIsCleared) {
    {
        testsupport::ScriptedUi script;
        script.AllowUnanswered();
        script.AllowUnusedAnswers();
        ui::MessageBox("Retry?", "", ui::MB_RETRYCANCEL);
        // Queued after the message box, so it cannot serve as its answer: the box stays unanswered
        // and this entry stays unused, which covers both opt-outs at once.
        script->PushModal([](QDialog&) { return ui::mrOk; });
        ui::Terminate();
    }
    EXPECT_FALSE(ui::Terminated());
}

}  // namespace
