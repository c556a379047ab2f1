/*
 * Swaps a scripted seam in on construction and, on destruction, reports through gtest what the
 * script left open before the earlier seam returns.
 */
#include "testsupport/ScriptedUi.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/Application.h"

namespace testsupport {

ScriptedUi::ScriptedUi() {
    ui::ClearTerminateForTest();
    auto seam = std::make_unique<ui::ScriptedSeam>();
    // Taken before the move, which leaves the local pointer null; the destructor's checks read
    // through it, so they come before the seam is replaced.
    seam_ = seam.get();
    previous_ = ui::InstallSeam(std::move(seam));
}

ScriptedUi::~ScriptedUi() {
    if (!allowUnanswered_) {
        for (const ui::ShownText& shown : seam_->Unanswered())
            ADD_FAILURE() << "question without a scripted answer: \"" << shown.text << "\" (caption \""
                          << shown.caption << "\")";
    }
    if (!allowUnusedAnswers_ && seam_->AnswersLeft() > 0)
        ADD_FAILURE() << seam_->AnswersLeft() << " scripted answer(s) never used";
    ui::InstallSeam(std::move(previous_));
    ui::ClearTerminateForTest();
}

}  // namespace testsupport
