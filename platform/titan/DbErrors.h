#pragma once
// The errors of the table and database components.
//
// A failure of the record manager reads "Btrieve Status " + the status + ": " + the
// status's text, so that callers may recognise a lock ("Btrieve Status 84") or a
// duplicate key ("Btrieve Status 5") by the beginning of the message; Status() gives
// the number itself, which is the safer test ("Btrieve Status 5" is also how
// "Btrieve Status 55" begins). Misuse of a component (a field set outside edit mode,
// an unknown field) carries status 0 and the component's name in front.
#include <stdexcept>
#include <string>

#include "platform/rtl/Errors.h"

namespace titan {

class EDatabaseError : public std::runtime_error {
public:
    explicit EDatabaseError(const std::string& message, int status = 0)
        : std::runtime_error(message), status_(status) {}
    std::string message() const { return what(); }
    // The record manager's status; 0 when the error is not one of its answers.
    int Status() const { return status_; }
    // A record or file held by someone else: the only errors a retry can cure.
    bool IsLock() const { return status_ == 84 || status_ == 85; }

private:
    int status_;
};

// The silent end of an operation, raised when an error handler answers daAbort (the
// user cancelled a lock question). Whoever catches the silent abort treats it as the
// operation's failure without showing anything further.
class EAbort : public rtl::ESilentAbort {
public:
    EAbort() : rtl::ESilentAbort("Operation aborted") {}
};

// "Btrieve Status N: <the status's text>".
std::string BtrieveErrorText(int status);

// Raises the record manager's failure as an EDatabaseError.
[[noreturn]] void BtrieveError(int status);

}  // namespace titan
