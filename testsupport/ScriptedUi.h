#pragma once
// Installs a ui::ScriptedSeam for one test and puts the previous seam back afterwards.
//
// At the end the test fails when a question went unanswered or scripted answers were
// left over, each naming the texts concerned; a test that means either says so with
// AllowUnanswered() or AllowUnusedAnswers(). The terminate flag is cleared on both
// ends, so a test that ends the program leaves nothing behind for the next.
#include <memory>

#include "platform/ui/ScriptedSeam.h"

namespace testsupport {

class ScriptedUi {
public:
    ScriptedUi();
    ~ScriptedUi();
    ScriptedUi(const ScriptedUi&) = delete;
    ScriptedUi& operator=(const ScriptedUi&) = delete;

    ui::ScriptedSeam& Seam() { return *seam_; }
    ui::ScriptedSeam* operator->() { return seam_; }

    void AllowUnanswered() { allowUnanswered_ = true; }
    void AllowUnusedAnswers() { allowUnusedAnswers_ = true; }

private:
    ui::ScriptedSeam* seam_;  // owned by the seam holder while installed
    std::unique_ptr<ui::Seam> previous_;
    bool allowUnanswered_ = false;
    bool allowUnusedAnswers_ = false;
};

}  // namespace testsupport
