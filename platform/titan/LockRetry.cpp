/*
 * Decides whether a failed table operation is repeated, aborted or failed, by comparing the clock
 * with one stored deadline. Attach routes a table's three error events to EditError, which arms a
 * period through SetRetryValues when none is current. All attached tables share the deadline and
 * the question.
 */
#include "platform/titan/LockRetry.h"

#include "platform/titan/Clock.h"
#include "platform/ui/Seam.h"

namespace titan {

TLockRetry::TLockRetry() {
    GenericQuestion = [](const TTable&) { return GenericLockQuestion; };
}

void TLockRetry::SetRetryValues(std::int32_t retryMs, const std::string& question) {
    retryMs_ = retryMs;
    question_ = question;
    deadline_ = Clock().NowMs() + static_cast<std::uint64_t>(retryMs > 0 ? retryMs : 0);
}

void TLockRetry::EditError(TTable& table, const EDatabaseError& error, TDataAction& action) {
    if (!error.IsLock()) {
        if (OnOtherError) OnOtherError(table, error);
        action = daFail;
        return;
    }
    const std::uint64_t now = Clock().NowMs();
    // The times are unsigned, so a plain difference would wrap while the deadline is still ahead.
    const auto apart = [](std::uint64_t a, std::uint64_t b) { return a > b ? a - b : b - a; };
    if (!deadline_ || apart(*deadline_, now) > static_cast<std::uint64_t>(FreshPeriodAfterMs)) {
        if (retryMs_ == 0) retryMs_ = DefaultRetryMs;
        SetRetryValues(retryMs_, GenericQuestion ? GenericQuestion(table) : GenericLockQuestion);
    }
    if (now < *deadline_) {
        action = daRetry;
        return;
    }
    const ui::ModalResult answer = ui::MessageDlg(question_, ui::mtInformation, ui::MsgDlgButtons{ui::mbRetry, ui::mbCancel});
    if (answer == ui::mrRetry) {
        // Counted from the answer, since the dialog may have stood open long after now was read.
        deadline_ = Clock().NowMs() + static_cast<std::uint64_t>(retryMs_ > 0 ? retryMs_ : 0);
        action = daRetry;
    } else {
        action = daAbort;
    }
}

void TLockRetry::Attach(TTable& table) {
    auto handler = [this](TTable& t, const EDatabaseError& e, TDataAction& action) { EditError(t, e, action); };
    table.OnEditError = handler;
    table.OnPostError = handler;
    table.OnDeleteError = handler;
}

}  // namespace titan
