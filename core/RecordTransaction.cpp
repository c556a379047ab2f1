/*
 * Runs a record-manager transaction for as long as an object lives: the constructor begins it,
 * Commit ends it, and the destructor aborts one that Commit was not called on.
 */
#include "core/RecordTransaction.h"

#include <string>

#include "core/BtrEngine.h"
#include "platform/btrieve/Btrieve.h"
#include "platform/rtl/Errors.h"

namespace {

// Through the layers' one call, so that a test sees these calls as it sees every other.
int TransactionCall(int operation) {
    unsigned char positionBlock[btrieve::PositionBlockSize] = {};
    char key[btrieve::MaxKeyLength + 1] = {};
    int length = 0;
    return BtrCall(operation, positionBlock, nullptr, &length, key, 0);
}

}  // namespace

TRecordTransaction::TRecordTransaction(TLocks locks) {
    const int operation =
        btrieve::OpBeginTransaction + (locks == TLocks::Records ? btrieve::ConcurrentTransaction : 0);
    // A throw here leaves the object unconstructed, so its destructor does not run and sends no
    // abort.
    if (const int status = TransactionCall(operation); status != btrieve::StatusOk)
        throw rtl::ESilentAbort("A transaction could not be started.\r" + BtrStatusLines(status));
}

TRecordTransaction::~TRecordTransaction() {
    if (open_) TransactionCall(btrieve::OpAbortTransaction);
}

void TRecordTransaction::Commit() {
    // Cleared before the call, so that the destructor sends no abort after a failed commit.
    open_ = false;
    if (const int status = TransactionCall(btrieve::OpEndTransaction); status != btrieve::StatusOk)
        throw rtl::ESilentAbort("The changes could not be saved.\r" + BtrStatusLines(status));
}
