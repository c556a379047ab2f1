#pragma once
// The lock retry of posting and unposting: every edit, append, post and delete of
// their tables goes through one policy object.
//
// A step about to change a record arms the policy with its own question and a silent
// period (SetRetryValues). When the change meets an error:
//   - when the deadline lies more than 20 seconds from now, either way (or none was
//     ever armed), a fresh period of RetryMs (5000 when 0) starts with the generic
//     question, so a step's own question holds for its period and a while after;
//   - a lock (record or file held elsewhere) before the deadline is retried silently;
//   - a record lock (status 84) after the deadline asks the question, Retry and
//     Cancel: Retry grants another RetryMs, Cancel ends the operation with the silent
//     abort, which the step reports as its failure;
//   - a record another station removed or replaced while this one waited for it
//     (ChangedElsewhere) is no fault: the operation fails without a word, and the
//     step, which reads its records afresh under their locks (LockAfresh), goes on
//     without it;
//   - anything else is shown and then stands: a retry cannot cure a duplicate key or
//     a full disk, so such errors are not retried at all, and a file lock that
//     outlasts the period is shown the same way rather than asked about.
//
// Widgets stay outside: the question, the error box and the hourglass go through
// TLockRetryUi. Time comes from titan::Clock(), which tests replace.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/titan/Table.h"

namespace billing {

class TLockRetryUi {
public:
    virtual ~TLockRetryUi() = default;
    // The question after the silent period; true to try again.
    virtual bool AskRetry(const std::string& question) = 0;
    // An error that is not to be retried, before it stands.
    virtual void ShowModifyError(const std::string& text) = 0;
    // The hourglass while an operation waits, the normal cursor otherwise.
    virtual void SetBusy(bool busy) = 0;
};

// The answers through the message boxes of the UI seam: the question as information
// with Retry and Cancel, the error as an error box with OK; no cursor change.
class TSeamLockRetryUi : public TLockRetryUi {
public:
    bool AskRetry(const std::string& question) override;
    void ShowModifyError(const std::string& text) override;
    void SetBusy(bool) override {}
};

class TLockRetry {
public:
    static constexpr std::int32_t DefaultRetryMs = 5000;
    static constexpr std::uint64_t FreshPeriodAfterMs = 20000;

    explicit TLockRetry(TLockRetryUi& ui);

    // Arms a silent period of retryMs from now, after which question is asked.
    void SetRetryValues(std::int32_t retryMs, const std::string& question);
    // What the table should do about the error it met.
    titan::TDataAction EditError(const titan::TTable& table, const titan::EDatabaseError& error);
    // Makes EditError the edit, post and delete error handler of the table.
    void Attach(titan::TTable& table);
    // Forgets the armed period, as at the start of a run.
    void Reset();

    // The question of a period the policy starts itself, from the table that met the
    // lock; and the text shown for an error that stands. Both are set by the owner.
    std::function<std::string(const titan::TTable&)> GenericQuestion;
    std::function<std::string(const titan::TTable&, const titan::EDatabaseError&)> ModifyErrorText;

    std::int32_t RetryMs() const { return retryMs_; }
    const std::string& Question() const { return question_; }
    std::optional<std::uint64_t> Deadline() const { return deadline_; }

private:
    TLockRetryUi& ui_;
    std::int32_t retryMs_ = DefaultRetryMs;
    std::string question_;
    std::optional<std::uint64_t> deadline_;
};

// The record is no longer what this station read: another station removed it (43) or
// changed it (80) in the meantime, typically while this one waited for its lock.
bool ChangedElsewhere(const titan::EDatabaseError& error);

// Takes the lock of the table's current record and reads the record again under it, so
// that the caller goes on with what the file holds now: another station may have marked
// or moved it since it was read. False, the table still on the gap where the record
// stood, when another station has removed it. Other failures raise as Edit raises them.
bool LockAfresh(titan::TTable& table);

// The frame every lock question of the billing cycle shares: what the program is
// attempting, on which file, and what Cancel means.
std::string LockQuestion(const std::string& what, const std::string& file, const std::string& cancelSentence,
                         const std::string& closingSentence);

}  // namespace billing
