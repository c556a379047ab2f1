/*
 * Routes a call by its operation number to a handler, and opens, creates, counts and closes the
 * data files that handles share. Open stamps an index and a serial into the caller's position
 * block, and later calls on that file find their handle through them. Handles own their file
 * jointly by shared_ptr, while files_ watches it by device and inode without keeping it alive, so
 * the last owner to let go closes the connection. Create works on a temporary file and needs no
 * handle. Stat reuses its last counts while the route, the local writes and SQLite's change
 * counter all stay the same.
 */
#include "platform/btrieve/Engine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/btrieve/Internal.h"
#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"

namespace btrieve::detail {

namespace {

// Marks a position block that Open has filled. The index follows at byte 4 and the serial at byte
// 8, so the first 16 bytes identify the handle.
constexpr unsigned char kMagic[4] = {'Q', 'V', 'P', 'B'};

// The key buffer holds at most MaxKeyLength bytes: a name that fills it without
// a terminating zero ends there.
std::optional<std::string> PathFromKeyBuffer(const unsigned char* key) {
    if (key == nullptr) return std::nullopt;
    const size_t n = ::strnlen(reinterpret_cast<const char*>(key), MaxKeyLength);
    // Padding spaces at the end are dropped, so "ORDERS.DAT   " opens ORDERS.DAT; spaces inside
    // the name stay.
    std::string path(reinterpret_cast<const char*>(key), n);
    while (!path.empty() && path.back() == ' ') path.pop_back();
    // A key buffer of nothing but spaces counts as no name, which Open and Create report as
    // StatusInvalidFileName.
    if (path.empty()) return std::nullopt;
    return path;
}

// The caller picks the status for an errno not listed here: Open falls back to StatusIoError,
// Create to StatusCreateError.
int StatusForErrno(int e, int otherwise) {
    switch (e) {
        case ENOENT:
        case ENOTDIR:
            return StatusFileNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
            return StatusAccessDenied;
        case ENOSPC:
        case EDQUOT:
            return StatusDiskFull;
        case ENAMETOOLONG:
            return StatusInvalidFileName;
        default:
            return otherwise;
    }
}

// Writes the lowest byte first whatever the machine's byte order: 0x01020304 becomes 04 03 02 01.
void Put32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// A rename survives a power loss only once the folder holding the name has itself been synced;
// syncing the file does not cover its directory entry.
bool SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

// The monotonic clock keeps deadlines right when the wall clock is set. The seconds are widened to
// 64 bits before the multiplication so that it cannot overflow a narrower type.
std::int64_t NowNs() {
    struct timespec t;
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void Pause(int attempt) {
    // Short at first, so a lock held for a moment costs little; then a few
    // milliseconds, so a long wait costs the machine nothing.
    struct timespec t = {0, attempt < 20 ? 200000L : 2000000L};
    ::nanosleep(&t, nullptr);
}

// SQLite calls this when a lock is taken, with the number of earlier calls for the same wait.
// Returning 0 makes the statement fail as busy; returning 1 makes SQLite try the lock again.
int BusyHandler(void* context, int count) {
    auto* c = static_cast<BusyContext*>(context);
    if (c->writing && c->file != nullptr && c->file->lock.HeldByOther(LockFile::TxByte)) {
        // Another process's transaction holds the file until it ends: waiting here
        // would only hold up our caller, who retries on a lock status.
        c->blockedByTransaction = true;
        // Recorded along with the refusal, because by the time the caller looks at the failed
        // statement the other process may have let go of the byte.
        c->blockedExclusive = c->file->lock.HeldByOther(LockFile::TxExclusiveByte);
        return 0;
    }
    // The deadline is a point in time, not a duration, so it has to be set afresh before a
    // statement runs; an old one makes the first conflict give up at once.
    if (NowNs() > c->deadlineNs) return 0;
    Pause(count);
    return 1;
}

// The order matters. The transaction connection drops its raw pointer to this file first, then the
// route goes while its connection is still open, and the lock file is let go last, so that it
// covers the connection's whole life.
FileShared::~FileShared() {
    if (keptBy) keptBy->Forget(*this);
    own.reset();
    if (db) sqlite3_close_v2(db);
    lock.Close();
}

// No value means that a change by another process cannot be seen cheaply, so a caller must not
// reuse anything it read earlier.
std::optional<std::uint32_t> FileShared::ChangeCounter() const {
    if (!cacheable || ownFile == nullptr || ownFile->pMethods == nullptr) return std::nullopt;
    const sqlite3_io_methods* m = ownFile->pMethods;
    if (m->iVersion >= 3 && m->xFetch && m->xUnfetch) {
        void* p = nullptr;
        // Asking for 28 bytes from offset 0 covers the counter's last byte, 27. SQLite may answer
        // OK with a null pointer when the page is not mapped, and then the plain read below
        // serves.
        if (m->xFetch(ownFile, 0, 28, &p) == SQLITE_OK && p != nullptr) {
            // Bytes 24-27 of the header, big-endian; written by every commit as
            // the first page it writes.
            const auto* b = static_cast<const unsigned char*>(p) + 24;
            // Another process can change the mapped page at any moment, hence the atomic loads;
            // the acquire on the first byte keeps the other three from being read before it. Bytes
            // 00 00 01 02 give 258.
            const std::uint32_t v = (static_cast<std::uint32_t>(__atomic_load_n(b, __ATOMIC_ACQUIRE)) << 24) |
                                    (static_cast<std::uint32_t>(__atomic_load_n(b + 1, __ATOMIC_RELAXED)) << 16) |
                                    (static_cast<std::uint32_t>(__atomic_load_n(b + 2, __ATOMIC_RELAXED)) << 8) |
                                    static_cast<std::uint32_t>(__atomic_load_n(b + 3, __ATOMIC_RELAXED));
            // Each page fetched must be given back, or SQLite goes on counting the mapping as in
            // use and cannot remap it.
            m->xUnfetch(ownFile, 0, p);
            return v;
        }
    }
    unsigned char b[4];
    // Reads the same four bytes at offset 24 through the file object. A file too short to hold
    // them gives an error here, and so no value.
    if (m->xRead(ownFile, b, 4, 24) != SQLITE_OK) return std::nullopt;
    return (static_cast<std::uint32_t>(b[0]) << 24) | (static_cast<std::uint32_t>(b[1]) << 16) |
           (static_cast<std::uint32_t>(b[2]) << 8) | b[3];
}

// Asks SQLite's file object whether a reserved lock or a stronger one is held. Without a file
// object, or on an error, the answer is no, so a long read simply runs on.
bool FileShared::WriterWaiting() const {
    if (ownFile == nullptr || ownFile->pMethods == nullptr) return false;
    int reserved = 0;
    return ownFile->pMethods->xCheckReservedLock(ownFile, &reserved) == SQLITE_OK && reserved != 0;
}

// The first call builds the engine; the language makes a second thread arriving meanwhile wait for
// that one instance.
Engine& Engine::Instance() {
    // Never destroyed: a handle left open at exit must not be torn down by a
    // static destructor while another one still runs.
    static Engine* engine = new Engine();
    return *engine;
}

// Mixing the process id with two clocks makes serials start elsewhere in each process, so a
// position block carried over from another run is very unlikely to match a handle here.
Engine::Engine()
    : nextSerial_((static_cast<std::uint64_t>(::getpid()) << 40) ^ static_cast<std::uint64_t>(NowNs()) ^
                  static_cast<std::uint64_t>(std::time(nullptr))) {
    // Zero is kept free because a RecordLock with holder 0 belongs to the transaction alone.
    if (nextSerial_ == 0) nextSerial_ = 1;
}

int Engine::Call(int operation, void* positionBlock, void* dataBuffer, int* dataLength, void* keyBuffer,
                 int keyNumber) {
    std::lock_guard<std::mutex> guard(mutex_);
    if (operation < 0 || operation >= 2000) return StatusInvalidOperation;
    Args a;
    a.concurrent = operation >= ConcurrentTransaction;
    // The hundreds carry the lock bias and the last two digits the operation: 1219 leaves 219,
    // which splits into bias 200 and op 19.
    const int rest = operation % 1000;
    a.bias = rest / 100 * 100;
    a.op = rest % 100;
    a.pb = positionBlock;
    a.data = static_cast<unsigned char*>(dataBuffer);
    // Stands in for a missing length pointer, so that handlers can store through a.len without a
    // null check; what they store is dropped.
    int noLength = 0;
    a.len = dataLength != nullptr ? dataLength : &noLength;
    // Zero when the buffer or its length is missing or the length is negative. Handlers may touch
    // a.data only within dataLen bytes, which also keeps them off a null pointer.
    a.dataLen = (dataLength != nullptr && dataBuffer != nullptr && *dataLength > 0) ? *dataLength : 0;
    a.key = static_cast<unsigned char*>(keyBuffer);
    a.keyNumber = keyNumber;
    if (a.concurrent && a.op != OpBeginTransaction) return StatusInvalidOperation;

    const bool takesBias = (a.op >= OpGetEqual && a.op <= OpGetLast) || a.op == OpGetDirect || a.op == OpStepNext ||
                           a.op == OpStepFirst || a.op == OpStepLast || a.op == OpStepPrevious ||
                           a.op == OpBeginTransaction;
    // A bias past the last lock mode, or on an operation that takes no lock, is refused before
    // anything has changed.
    if (a.bias > LockMultipleNoWait || (a.bias != 0 && !takesBias)) return StatusInvalidOperation;

    // Operations that need no open handle run and return here. Those listed with a break go on to
    // the handle lookup, and an unknown number is refused before the position block is read.
    switch (a.op) {
        case OpOpen:
            return Open(a);
        case OpCreate:
            return Create(a);
        case OpBeginTransaction:
            return Begin(a);
        case OpEndTransaction:
            return End();
        case OpAbortTransaction:
            return Abort();
        case OpReset:
            return Reset();
        case OpClose:
        case OpInsert:
        case OpUpdate:
        case OpDelete:
        case OpGetEqual:
        case OpGetNext:
        case OpGetPrevious:
        case OpGetGreater:
        case OpGetGreaterOrEqual:
        case OpGetLess:
        case OpGetLessOrEqual:
        case OpGetFirst:
        case OpGetLast:
        case OpStat:
        case OpGetPosition:
        case OpGetDirect:
        case OpStepNext:
        case OpUnlock:
        case OpStepFirst:
        case OpStepLast:
        case OpStepPrevious:
            break;
        default:
            return StatusInvalidOperation;
    }

    if (positionBlock == nullptr) return StatusPositionBlock;
    Handle* h = HandleOf(positionBlock);
    if (h == nullptr) return StatusFileNotOpen;
    // Only an unbroken walk in one direction may use what was read ahead.
    if (a.bias != 0 ||
        (a.op != OpGetNext && a.op != OpGetPrevious && a.op != OpStepNext && a.op != OpStepPrevious))
        h->ahead.valid = false;

    switch (a.op) {
        case OpClose:
            return Close(a, *h);
        case OpInsert:
            return Insert(a, *h);
        case OpUpdate:
            return Update(a, *h);
        case OpDelete:
            return Delete(a, *h);
        case OpGetNext:
        case OpGetPrevious:
            return GetNextPrev(a, *h);
        case OpStat:
            return Stat(a, *h);
        case OpGetPosition:
            return GetPosition(a, *h);
        case OpGetDirect:
            return GetDirect(a, *h);
        case OpUnlock:
            return Unlock(a, *h);
        case OpStepNext:
        case OpStepFirst:
        case OpStepLast:
        case OpStepPrevious:
            return Step(a, *h);
        // Catches the keyed reads the first switch let through. A new operation added there
        // without a case of its own here would end up in GetByKey.
        default:
            return GetByKey(a, *h);
    }
}

// The index picks the slot and the serial proves it still holds the same opening. A copy of a
// block kept after its Close finds an empty slot, or a newer handle with another serial, and gives
// null. The fields are copied out because the caller's block need not be aligned.
Handle* Engine::HandleOf(void* positionBlock) {
    const auto* pb = static_cast<const unsigned char*>(positionBlock);
    if (std::memcmp(pb, kMagic, 4) != 0) return nullptr;
    std::uint32_t index;
    std::uint64_t serial;
    std::memcpy(&index, pb + 4, sizeof index);
    std::memcpy(&serial, pb + 8, sizeof serial);
    if (index >= handles_.size() || !handles_[index] || handles_[index]->serial != serial) return nullptr;
    return handles_[index].get();
}

// Record locks go first, while the file is certain to be there. The handle itself stays in its
// slot without a file, so the caller has to empty the slot next.
void Engine::ReleaseHandle(Handle& h) {
    FileShared& f = *h.file;
    if (h.single) UnlockRecord(f, h.single, h.serial);
    for (long long addr : h.multiple) UnlockRecord(f, addr, h.serial);
    h.single = 0;
    h.multiple.clear();
    --f.handles;
    if (h.exclusive) {
        f.exclusive = false;
        // The transaction may keep the file open after its last handle closed;
        // it keeps it as an ordinary open.
        if (!f.lockless) f.lock.TryLock(LockFile::OpenByte, false);
    }
    // Copied out beforehand, because dropping the handle's reference may destroy the file that f
    // refers to.
    const std::pair<dev_t, ino_t> id{f.dev, f.ino};
    h.file.reset();
    auto it = files_.find(id);
    // The entry goes only with the last owner. A transaction may still own the file, and then a
    // later Open must find the same FileShared instead of making a second connection.
    if (it != files_.end() && it->second.expired()) files_.erase(it);
}

// On failure this returns null with the reason in status, and the half-built FileShared cleans up
// after itself through its destructor.
std::shared_ptr<FileShared> Engine::OpenFile(const std::filesystem::path& host, const struct stat& st,
                                             bool exclusive, int& status) {
    auto f = std::make_shared<FileShared>();
    f->dev = st.st_dev;
    f->ino = st.st_ino;
    f->path = host;
    status = StatusOk;
    switch (f->lock.Open(host, exclusive)) {
        case LockFile::OpenResult::Conflict:
            status = StatusIncompatibleMode;
            return nullptr;
        case LockFile::OpenResult::Unavailable:
            // An exclusive open cannot be promised to other processes without a lock file, so it
            // fails; other modes go on, read only.
            if (exclusive) {
                status = StatusAccessDenied;
                return nullptr;
            }
            f->lockless = true;
            break;
        case LockFile::OpenResult::Ok:
            break;
    }
    f->exclusive = exclusive;
    // A journal beside the file is a writer at work or one that died: what
    // died may have left a super-journal that nothing will remove.
    const bool journal = ::access((host.string() + "-journal").c_str(), F_OK) == 0;
    // Without the create flag, a file that vanished since it was resolved gives an error instead
    // of a new empty database. The connection has no mutex of its own and relies on the engine's.
    // SQLite usually leaves a connection behind even on failure, which the destructor closes.
    if (sqlite3_open_v2(host.c_str(), &f->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        const int code = f->db ? sqlite3_errcode(f->db) : SQLITE_CANTOPEN;
        status = code == SQLITE_CANTOPEN ? StatusAccessDenied : StatusFor(code);
        return nullptr;
    }
    // Set up before the first statement, since configuring the connection or reading the layout
    // can already meet another process's lock.
    f->busy.file = f.get();
    f->busy.deadlineNs = NowNs() + kReadWaitNs;
    sqlite3_busy_handler(f->db, BusyHandler, &f->busy);
    status = ConfigureConnection(f->db);
    if (status == StatusOk) status = ReadLayout(*f, st);
    if (status == StatusOk) status = SyncFully(f->db);
    if (status != StatusOk) return nullptr;
    // Reading the file rolled back its own hot journal; and a process's first
    // look at a folder clears up after writers that died before it started.
    if (journal || checkedFolders_.insert(host.parent_path().string()).second)
        RemoveOrphanedSuperJournals(host.parent_path());
    // The codecs and the route are built from the spec that ReadLayout filled in, so they have to
    // come after the status check.
    for (const auto& key : f->spec.keys) f->keys.emplace_back(key);
    f->own = std::make_unique<Route>(f->db, "main", f->spec);
    // SQLite quietly opens a write-protected file read only even when asked for both, so the
    // connection is asked what it got.
    f->storageReadOnly = f->lockless || !f->lock.Writable() || sqlite3_db_readonly(f->db, "main") == 1;
    if (!f->lockless && fs::IsLocalFileSystem(host, st.st_dev)) {
        // Reading the change counter without a lock tells the truth only where
        // another process's commit shows at once: on a network file system another
        // workstation's commit shows only after a lock, and nothing is read ahead
        // there. Lets the counter be read from SQLite's own mapping of the first
        // page, without a system call.
        sqlite3_int64 mapped = 4096;
        if (sqlite3_file_control(f->db, "main", SQLITE_FCNTL_FILE_POINTER, &f->ownFile) == SQLITE_OK &&
            sqlite3_file_control(f->db, "main", SQLITE_FCNTL_MMAP_SIZE, &mapped) == SQLITE_OK)
            f->cacheable = true;
    }
    return f;
}

int Engine::ReadLayout(FileShared& f, const struct stat& st) {
    // A file this process found right is read again without its definitions
    // while nothing about it has changed: the same file, size and times, and
    // the same marks in its header.
    const std::pair<dev_t, ino_t> id{st.st_dev, st.st_ino};
    FileVersion version = FileVersion::Of(st);
    auto known = checkedFiles_.find(id);
    const bool checked = known != checkedFiles_.end() && known->second.SameFile(version);
    int status = ReadSpec(f.db, f.block, f.spec, checked, &version.marks);
    // The quick read trusted the remembered check, but the header marks it found differ from the
    // remembered ones, so the file is read again with its definitions.
    if (status == StatusOk && checked && !(version.marks == known->second.marks))
        status = ReadSpec(f.db, f.block, f.spec, false, &version.marks);
    // Remembered only after a good read. A failure forgets the file, so that the next open checks
    // it in full.
    if (status == StatusOk)
        checkedFiles_[id] = version;
    else
        checkedFiles_.erase(id);
    return status;
}

int Engine::Open(Args& a) {
    if (a.pb == nullptr) return StatusPositionBlock;
    // Filling a block that still names an open handle would leave that handle without any way to
    // close it but Reset.
    if (HandleOf(a.pb) != nullptr) return StatusNotAllowed;
    const std::optional<std::string> name = PathFromKeyBuffer(a.key);
    if (!name) return StatusInvalidFileName;
    // For Open the key number carries the open mode.
    const int mode = a.keyNumber;
    if (mode != OpenNormal && mode != OpenAccelerated && mode != OpenReadOnly && mode != OpenVerify &&
        mode != OpenExclusive)
        return StatusInvalidKeyNumber;
    // The name is resolved once: the lock file and SQLite take the host path found here.
    std::filesystem::path host;
    struct stat st;
    if (!fs::ResolveExisting(*name, host, st))
        return host.empty() ? StatusFileNotFound : StatusForErrno(errno, StatusIoError);
    if (!S_ISREG(st.st_mode)) return StatusFileNotFound;
    const bool exclusive = mode == OpenExclusive;

    std::shared_ptr<FileShared> f;
    // Device and inode identify the file, so two paths or links to one file share a connection and
    // its locks.
    const std::pair<dev_t, ino_t> id{st.st_dev, st.st_ino};
    if (auto it = files_.find(id); it != files_.end()) f = it->second.lock();
    if (f) {
        // An exclusive open can join a file already known here only when no handle has it, as when
        // just the transaction keeps it open.
        if (f->exclusive || (exclusive && f->handles > 0)) return StatusIncompatibleMode;
        if (exclusive) {
            if (f->lockless || !f->lock.TryLock(LockFile::OpenByte, true)) return StatusIncompatibleMode;
            f->exclusive = true;
        }
    } else {
        int status;
        f = OpenFile(host, st, exclusive, status);
        if (!f) return status;
        files_[id] = f;
    }

    // Everything that can be refused has been by now, so a failed open leaves the caller's
    // position block as it was.
    auto h = std::make_unique<Handle>();
    h->serial = nextSerial_++;
    h->file = f;
    h->exclusive = exclusive;
    h->readOnly = mode == OpenReadOnly || f->storageReadOnly;
    ++f->handles;
    // Takes the lowest free slot: with 0 and 2 in use the new handle gets 1. The fresh serial
    // tells it from the slot's earlier user.
    std::uint32_t index = 0;
    while (index < handles_.size() && handles_[index]) ++index;
    if (index == handles_.size()) handles_.emplace_back();
    auto* pb = static_cast<unsigned char*>(a.pb);
    std::memset(pb, 0, PositionBlockSize);
    std::memcpy(pb, kMagic, 4);
    std::memcpy(pb + 4, &index, sizeof index);
    std::memcpy(pb + 8, &h->serial, sizeof h->serial);
    handles_[index] = std::move(h);
    return StatusOk;
}

int Engine::Close(Args& a, Handle& h) {
    // Must come before the slot is emptied, because h lives in that slot and is gone afterwards.
    ReleaseHandle(h);
    // Clears the magic, index and serial, so the block can be used for another Open.
    std::memset(a.pb, 0, 16);
    for (auto& slot : handles_)
        if (slot.get() == &h) slot.reset();
    return StatusOk;
}

int Engine::Reset() {
    // Aborted first, while the handles and the files the transaction works on are still in place.
    if (tx_.active) Abort();
    // The callers' position blocks are not touched; they stop working because their slots are now
    // empty. The vector keeps its length, and later opens fill it again from the start.
    for (auto& slot : handles_) {
        if (slot) ReleaseHandle(*slot);
        slot.reset();
    }
    return StatusOk;
}

void Engine::SettleJournal(const std::filesystem::path& path) {
    const std::filesystem::path journal = path.string() + "-journal";
    struct stat st;
    // Without a journal there is nothing to roll back, so the file is not even opened; this also
    // covers a path where no file exists yet.
    if (::stat(journal.c_str(), &st) != 0) return;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
        // The first read of a file with a hot journal rolls the journal back.
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    }
    // Closing a null connection does nothing, so this serves a failed open as well. It comes
    // before the unlink so that SQLite is done with the journal.
    sqlite3_close_v2(db);
    ::unlink(journal.c_str());
}

int Engine::Create(Args& a) {
    const std::optional<std::string> name = PathFromKeyBuffer(a.key);
    if (!name) return StatusInvalidFileName;
    bool replace;
    if (a.keyNumber == 0)
        replace = true;
    else if (a.keyNumber == -1 || a.keyNumber == CreateNoReplace)
        replace = false;
    else
        return StatusInvalidKeyNumber;
    FileSpec spec;
    // The definition is checked before the file system is touched, so a bad block leaves no trace
    // on disk.
    if (const int status = ParseCreateBlock(
            std::string_view(reinterpret_cast<const char*>(a.data), static_cast<size_t>(a.dataLen)), spec);
        status != StatusOk)
        return status;
    const std::filesystem::path host = fs::ResolvePath(*name);
    if (host.empty() || !host.has_filename()) return StatusInvalidFileName;
    const std::filesystem::path folder = host.parent_path();
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return StatusCreateError;
    // A folder or device of that name is refused; only a regular file may be replaced.
    if (::stat(host.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return StatusCreateError;

    // Built whole under a hidden name, then renamed into place: a reader never
    // sees a half-made file, and a failed create leaves the old one as it was.
    std::filesystem::path made;
    const int fd = fs::CreateTempBeside(host, made);
    // Of the possible causes only a full disk is passed on to the caller; the rest become
    // StatusCreateError.
    if (fd < 0) return StatusForErrno(errno, StatusCreateError) == StatusDiskFull ? StatusDiskFull : StatusCreateError;
    ::close(fd);
    const std::string temp = made.string();
    // Built from the parsed spec instead of copied from the caller's buffer, so the stored block
    // and the spec agree.
    const std::string block = BuildCreateBlock(spec);
    int status = WriteNewDatabase(temp, block, spec);
    if (status == StatusOk) {
        LockFile lock;
        LockFile::OpenResult held = LockFile::OpenResult::Conflict;
        // Another create of the same name holds the lock for a moment only.
        for (int attempt = 0; attempt < 50; ++attempt) {
            held = lock.Open(host, true);
            if (held != LockFile::OpenResult::Conflict) break;
            Pause(attempt);
        }
        // Fifty tries sleep 20 times 0.2 ms and 30 times 2 ms, about 64 ms in all. A lock still
        // held after that is taken for a file in use.
        if (held == LockFile::OpenResult::Conflict) {
            status = StatusIncompatibleMode;
        } else if (held == LockFile::OpenResult::Unavailable) {
            status = StatusCreateError;
        } else if (::stat(host.c_str(), &st) == 0 && !replace) {
            // Tested only under the exclusive lock, so of two creates that must not replace, the
            // second sees the first one's file.
            status = StatusFileExists;
        } else {
            // Has to come before the rename: SQLite finds a journal by name alone and would play
            // the old file's journal into the new one.
            SettleJournal(host);
            if (::rename(temp.c_str(), host.c_str()) != 0)
                status = StatusCreateError;
            else
                SyncFolder(folder);
        }
    }
    // After success the temporary name has already become the real one, so only a failure leaves
    // something to remove.
    if (status != StatusOk) {
        ::unlink(temp.c_str());
        ::unlink((temp + "-journal").c_str());
    }
    return status;
}

int Engine::Stat(Args& a, Handle& h) {
    FileShared& f = *h.file;
    Route& route = f.Access();
    // While the transaction's route is in use a fixed 0 takes the counter's place, and the route
    // generation and localWrites alone decide whether the counts still hold.
    const std::optional<std::uint32_t> counter = f.txRoute ? std::optional<std::uint32_t>(0) : f.ChangeCounter();
    if (!(f.statValid && counter && f.statRoute == route.Generation() && f.statWrites == f.localWrites &&
          f.statCounter == *counter)) {
        std::vector<std::int64_t> counts;
        if (const int st = ReadCounts(f, route, counts); st != StatusOk) return st;
        f.statCounts = std::move(counts);
        // Without a counter the counts serve this call only, and the next Stat reads them again.
        f.statValid = counter.has_value();
        f.statRoute = route.Generation();
        f.statWrites = f.localWrites;
        f.statCounter = counter.value_or(0);
    }
    // The counts as the caller's own transaction has them so far.
    auto count = [&](size_t i) {
        // The transaction's change is added on the fly and not stored in statCounts: 100 records
        // and a change of -3 give 97. A missing change counts as 0, and the result is held within
        // what four unsigned bytes can show.
        const std::int64_t n = f.statCounts[i] + (i < f.txCounts.size() ? f.txCounts[i] : 0);
        return static_cast<std::uint32_t>(std::clamp<std::int64_t>(n, 0, 0xFFFFFFFF));
    };
    // A copy is filled in, so the file's stored block keeps its own bytes.
    std::string block = f.block;
    auto* b = reinterpret_cast<unsigned char*>(block.data());
    Put32(b + 6, count(0));
    // The key entries start at byte 16, one of 16 bytes for each segment, with the count at byte 6
    // of the entry.
    size_t at = 16;
    for (size_t k = 0; k < f.spec.keys.size(); ++k) {
        for (size_t s = 0; s < f.spec.keys[k].segments.size(); ++s) {
            // Count 0 is the records, so key k uses k + 1, repeated in each of its segments. With
            // two segments in key 0 and one in key 1, key 0's count goes to bytes 22 and 38 and
            // key 1's to 54.
            Put32(b + at + 6, count(k + 1));
            at += 16;
        }
    }
    const int needed = static_cast<int>(block.size());
    // A short buffer still gets as much of the block as fits, and the length tells how much that
    // was.
    if (a.dataLen < needed) {
        if (a.dataLen > 0) std::memcpy(a.data, block.data(), static_cast<size_t>(a.dataLen));
        if (a.len) *a.len = a.dataLen;
        return StatusDataBufferTooShort;
    }
    std::memcpy(a.data, block.data(), block.size());
    *a.len = needed;
    return StatusOk;
}

}  // namespace btrieve::detail
