/*
 * Decides what a table does when an edit, post or delete fails: retry silently, ask the user, or
 * give up. Attach makes EditError the handler of a table, and SetRetryValues arms the deadline and
 * question it consults. Both live in the TLockRetry object, so tables attached to the same object
 * share one waiting period. LockAfresh and ChangedElsewhere keep no state and serve callers
 * directly.
 */
#include "billing/LockRetry.h"

#include "platform/btrieve/Btrieve.h"
#include "platform/titan/Clock.h"
#include "platform/ui/Seam.h"

namespace billing {

bool TSeamLockRetryUi::AskRetry(const std::string& question) {
    return ui::MessageDlg(question, ui::mtInformation, ui::MsgDlgButtons{ui::mbRetry, ui::mbCancel}) == ui::mrRetry;
}

void TSeamLockRetryUi::ShowModifyError(const std::string& text) {
    ui::MessageDlg(text, ui::mtError, ui::MsgDlgButtons{ui::mbOK});
}

// Both texts get a default because EditError calls them untested, and calling an empty
// std::function throws.
TLockRetry::TLockRetry(TLockRetryUi& ui) : ui_(ui) {
    GenericQuestion = [](const titan::TTable&) { return std::string("A record lock was encountered."); };
    ModifyErrorText = [](const titan::TTable&, const titan::EDatabaseError& e) { return e.message(); };
}

void TLockRetry::SetRetryValues(std::int32_t retryMs, const std::string& question) {
    retryMs_ = retryMs;
    question_ = question;
    // A zero or negative period puts the deadline at the present, so the first lock is already
    // past it and asks at once.
    deadline_ = titan::Clock().NowMs() + static_cast<std::uint64_t>(retryMs > 0 ? retryMs : 0);
}

void TLockRetry::Reset() {
    retryMs_ = DefaultRetryMs;
    question_.clear();
    deadline_.reset();
}

titan::TDataAction TLockRetry::EditError(const titan::TTable& table, const titan::EDatabaseError& error) {
    ui_.SetBusy(true);
    const std::uint64_t now = titan::Clock().NowMs();
    // Subtracts the smaller from the larger, since unsigned values would wrap. With no deadline
    // the distance is 20001, which forces a fresh period and so sets the deadline before it is
    // read below. With a deadline of 5000, an error at 24000 keeps the step's question, one at
    // 26000 does not.
    const std::uint64_t apart = !deadline_ ? FreshPeriodAfterMs + 1 : (*deadline_ > now ? *deadline_ - now : now - *deadline_);
    if (apart > FreshPeriodAfterMs) {
        if (retryMs_ == 0) retryMs_ = DefaultRetryMs;
        SetRetryValues(retryMs_, GenericQuestion(table));
    }
    // Returns with the hourglass still on, as the wait continues.
    if (error.IsLock() && now < *deadline_) return titan::daRetry;
    ui_.SetBusy(false);
    if (ChangedElsewhere(error)) return titan::daFail;
    if (error.Status() != 84) {
        ui_.ShowModifyError(ModifyErrorText(table, error));
        return titan::daFail;
    }
    if (ui_.AskRetry(question_)) {
        ui_.SetBusy(true);
        // Only the deadline moves; question and period stay, so the same question returns if the
        // lock persists.
        deadline_ = titan::Clock().NowMs() + static_cast<std::uint64_t>(retryMs_ > 0 ? retryMs_ : 0);
        return titan::daRetry;
    }
    return titan::daAbort;
}

void TLockRetry::Attach(titan::TTable& table) {
    // The handler captures this, so the policy object must outlive the table's use of it and stay
    // at its address.
    auto handler = [this](titan::TTable& t, const titan::EDatabaseError& e, titan::TDataAction& action) {
        action = EditError(t, e);
    };
    table.OnEditError = handler;
    table.OnPostError = handler;
    table.OnDeleteError = handler;
}

bool ChangedElsewhere(const titan::EDatabaseError& error) {
    return error.Status() == btrieve::StatusInvalidRecordAddress || error.Status() == btrieve::StatusConflict;
}

bool LockAfresh(titan::TTable& table) {
    try {
        table.Edit();
    } catch (const titan::EDatabaseError& e) {
        if (ChangedElsewhere(e)) return false;
        // Rethrows the original exception, with its status intact for the caller.
        throw;
    }
    return true;
}

std::string LockQuestion(const std::string& what, const std::string& file, const std::string& cancelSentence,
                         const std::string& closingSentence) {
    // The file name follows the attempted action directly, so what must bring its own trailing
    // blank.
    return "Quorvant is attempting to " + what + file + "\r" + "It appears to be in use at another workstation. " +
           "\r\r" + "You may continue to attempt this operation by selecting 'RETRY'," + "\r" +
           "in which case this message will reappear after 5 seconds if" + "\r" + "Quorvant is still unable to access it." +
           "\r\r" + cancelSentence + "\r" + closingSentence;
}

}  // namespace billing
