/*
 * Runs a write and, when the record layer refuses it, repeats the look-up to choose which
 * exception the caller gets.
 */
#include "tables/OthersWork.h"

#include "core/BtrFiles.h"
#include "core/DynCharArr.h"
#include "platform/rtl/Errors.h"

void WriteAfterLookUp(int slot, const std::string& key, bool stored, const std::string& othersWork,
                      const std::function<void()>& write) {
    try {
        write();
    } catch (const rtl::ESilentAbort&) {
        int length = 0;
        GetRecLength(slot, length);
        TDynCharArr buffer(static_cast<std::size_t>(length));
        // Same answer as before: no other station interfered, so the original refusal continues.
        if (GetEqualRec(slot, key, buffer, NoLock) != stored) throw;
        throw rtl::ESilentAbort(othersWork);
    }
}
