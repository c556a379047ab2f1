#pragma once
// The lock policy of the forms and data modules that edit through tables: a record
// another station holds is retried silently for a while, then the user is asked.
//
// A caller about to change a record may arm the policy with its own question and
// period (SetRetryValues). When an edit, post or delete meets a lock:
//   - if no period was ever armed, or the last deadline lies more than 20 seconds
//     from now (either way), a new silent period of RetryMs (5000 ms when 0) starts
//     with the generic question ("A record lock was encountered."), so a caller's
//     question holds for locks met in its period and up to 20 seconds after it;
//   - before the deadline the operation is repeated without a word;
//   - after it, the question is asked with Retry and Cancel: Retry grants another
//     RetryMs of silent retries, Cancel ends the operation with the silent abort.
// Errors other than a lock (a duplicate key, a full disk) are never retried: a retry
// cannot cure them. They go to OnOtherError, when set, and then fail as they are.
//
// One policy serves every table of a data module; it must outlive the tables that
// Attach hands it to. Time comes from titan::Clock().
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/titan/Table.h"

namespace titan {

class TLockRetry {
public:
    static constexpr std::int32_t DefaultRetryMs = 5000;
    static constexpr std::int64_t FreshPeriodAfterMs = 20000;
    static inline const std::string GenericLockQuestion = "A record lock was encountered.";

    TLockRetry();

    // Arms a silent period of retryMs from now, after which question is asked.
    void SetRetryValues(std::int32_t retryMs, const std::string& question);

    // The handler for OnEditError, OnPostError and OnDeleteError.
    void EditError(TTable& table, const EDatabaseError& error, TDataAction& action);
    // Makes EditError the three error handlers of the table.
    void Attach(TTable& table);

    // The question of a silent period the policy starts itself; by default
    // GenericLockQuestion whatever the table.
    std::function<std::string(const TTable&)> GenericQuestion;
    // Shown for an error that is not a lock (the error then fails).
    std::function<void(const TTable&, const EDatabaseError&)> OnOtherError;

    std::int32_t RetryMs() const { return retryMs_; }
    const std::string& Question() const { return question_; }
    std::optional<std::uint64_t> Deadline() const { return deadline_; }

private:
    std::int32_t retryMs_ = DefaultRetryMs;
    std::string question_ = GenericLockQuestion;
    std::optional<std::uint64_t> deadline_;
};

}  // namespace titan
