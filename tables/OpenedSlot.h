#pragma once
// A slot of the direct record layer held for one piece of work and let go however the
// work ends. A standard file that was already open when the work began is left open
// for whoever opened it.
#include <string>

#include "core/BtrFiles.h"
#include "platform/rtl/Errors.h"

class TOpenedSlot {
public:
    // Opens the file (a path, optionally ";" and a structure code) in the slot; the
    // record layer's exception when it cannot.
    TOpenedSlot(int slot, const std::string& name) : slot_(slot) { OpenBtrFile(slot, name, 0); }
    // A standard file on its usual index; false from Open() when it could not be
    // opened (the record layer has told the user and ends the program).
    explicit TOpenedSlot(int standardFile) : slot_(standardFile), owned_(!IsFileOpen(standardFile)) {
        OpenStdFile(standardFile);
    }
    ~TOpenedSlot() {
        if (!owned_) return;
        try {
            CloseBtrFile(slot_);
        } catch (const rtl::ESilentAbort&) {
            // What the work met is what the user hears of.
        }
    }
    TOpenedSlot(const TOpenedSlot&) = delete;
    TOpenedSlot& operator=(const TOpenedSlot&) = delete;

    bool Open() const { return IsFileOpen(slot_); }

private:
    int slot_;
    bool owned_ = true;
};
