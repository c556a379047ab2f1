#pragma once
// The system's silent-abort exception: the record layers and the start-up services
// raise it with the message to show; an event handler catches it at one place.
#include <stdexcept>
#include <string>

namespace rtl {

class ESilentAbort : public std::runtime_error {
public:
    explicit ESilentAbort(const std::string& message) : std::runtime_error(message) {}
    const std::string message() const { return what(); }
};

// A text that is not a number or a date, a date that does not exist, a Format
// directive that does not fit its argument. The message is the one callers show.
class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const std::string& message) : std::runtime_error(message) {}
    const std::string message() const { return what(); }
};

}  // namespace rtl
