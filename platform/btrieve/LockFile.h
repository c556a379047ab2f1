#pragma once
// The lock file beside a data file, and the byte-range locks on it that stand for
// opens, transactions and record locks between processes and workstations.
//
// Locks are open-file-description locks: each belongs to the open of the lock file
// that took it, not to a process, so the kernel drops them with their holder,
// also when the holder is killed, and a second open of the same lock file within
// one process (the whole-file helpers) conflicts with the first.
//
// Bytes of the lock file:
//   OpenByte          shared by every process that has the data file open;
//                     exclusive for an exclusive open and for the whole-file helpers
//   TxByte            exclusive while a transaction holds the file (an exclusive
//                     transaction from its first use of it, a concurrent one from
//                     its first write)
//   TxExclusiveByte   exclusive beside TxByte while that transaction is exclusive
//   RecordBase + n    exclusive while a record lock or a transaction holds record n
#include <sys/types.h>

#include <filesystem>

namespace btrieve::detail {

class LockFile {
public:
    static constexpr off_t OpenByte = 0;
    static constexpr off_t TxByte = 1;
    static constexpr off_t TxExclusiveByte = 2;
    static constexpr off_t RecordBase = 16;

    LockFile() = default;
    ~LockFile();
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    // The lock file of a data file (host path): a hidden name beside it that
    // directory listings leave out.
    static std::filesystem::path PathFor(const std::filesystem::path& dataFile);

    enum class OpenResult { Ok, Conflict, Unavailable };
    // Opens the lock file, creating it when missing, and takes OpenByte shared or
    // exclusive. Conflict: another open holds OpenByte against us. Unavailable:
    // the lock file can neither be opened nor made (a read-only folder).
    OpenResult Open(const std::filesystem::path& dataFile, bool exclusive);
    bool IsOpen() const { return fd_ >= 0; }
    bool Writable() const { return writable_; }
    void Close();

    // Non-blocking: false when another open holds a conflicting lock.
    bool TryLock(off_t byte, bool exclusive);
    void Unlock(off_t byte);
    // True when another open holds any lock on the byte.
    bool HeldByOther(off_t byte) const;

    static off_t RecordByte(long long address) { return RecordBase + static_cast<off_t>(address); }

private:
    int fd_ = -1;
    bool writable_ = false;
};

}  // namespace btrieve::detail
