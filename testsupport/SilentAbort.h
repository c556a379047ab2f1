#pragma once
// The message of the silent-abort exception an action raises, for tests that check the
// text a record layer or a helper ends an operation with.
#include <functional>
#include <string>

#include "platform/rtl/Errors.h"

namespace testsupport {

// The exception's message, or "(nothing raised)"; any other exception goes on.
inline std::string SilentAbortText(const std::function<void()>& action) {
    try {
        action();
    } catch (const rtl::ESilentAbort& e) {
        return e.message();
    }
    return "(nothing raised)";
}

}  // namespace testsupport
