#pragma once
// The record buffer the record layers read into: a byte array shared by every
// variable it is handed to. A structure gives its buffer to a caller, the layer
// reads into it, and the caller sees the bytes without a copy; a resize is seen by
// every holder too, so that sharing never silently ends.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/rtl/SysUtils.h"

class TDynCharArr {
public:
    TDynCharArr() = default;  // nil: no bytes, not allocated
    explicit TDynCharArr(std::size_t length) : bytes_(std::make_shared<std::string>(length, '\0')) {}
    static TDynCharArr FromBytes(std::string_view bytes) {
        TDynCharArr a;
        a.bytes_ = std::make_shared<std::string>(bytes);
        return a;
    }

    // Allocated as the record layers mean it: there are bytes to read into.
    bool Assigned() const { return bytes_ && !bytes_->empty(); }
    std::size_t Length() const { return bytes_ ? bytes_->size() : 0; }
    // Grows with zero bytes or cuts, in place for every holder.
    void SetLength(std::size_t length) {
        if (!bytes_) bytes_ = std::make_shared<std::string>();
        bytes_->resize(length, '\0');
    }

    char* Data() { return bytes_ ? bytes_->data() : nullptr; }
    const char* Data() const { return bytes_ ? bytes_->data() : nullptr; }
    // The bytes as they stand.
    std::string_view View() const { return bytes_ ? std::string_view(*bytes_) : std::string_view(); }
    std::string Str() const { return std::string(View()); }

    // Bytes by record position: position 1 is the first byte; clamped as rtl::Copy is.
    std::string Copy(int position, int length) const { return rtl::Copy(View(), position, length); }

    // The same bytes as another variable (not merely equal ones).
    bool SameAs(const TDynCharArr& other) const { return bytes_ && bytes_ == other.bytes_; }

private:
    std::shared_ptr<std::string> bytes_;
};
