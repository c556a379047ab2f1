// Reads, steps, writes and record locks.
#include <algorithm>
#include <cstring>
#include <functional>

#include "platform/btrieve/Engine.h"
#include "platform/btrieve/Internal.h"

namespace btrieve::detail {

namespace {

// Rows read ahead per batch: a first batch small enough that a walk of a few
// records costs little more than one read, doubling while the walk goes on. A
// batch holds the file's read lock while it is read, and another process that
// waits to write the file ends it early, so that a walk reads afresh only as often
// as other workstations need the file: asked every kYieldRows rows.
constexpr size_t kFirstBatch = 8;
constexpr size_t kMaxBatchBytes = 256 * 1024;
constexpr size_t kYieldRows = 64;

bool Binds(sqlite3_stmt* s, int index, const std::string& bytes) {
    return sqlite3_bind_blob(s, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC) == SQLITE_OK;
}

std::uint32_t Get32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool IsLocking(int bias) { return bias != 0; }
bool IsMultiple(int bias) { return bias == LockMultipleWait || bias == LockMultipleNoWait; }
bool IsWait(int bias) { return bias == LockSingleWait || bias == LockMultipleWait; }

constexpr int kRetry = -1;

// What a read does after an attempt: kRetry to try again, or the status to answer.
// A record that changed between the read and its lock is read again at once; a
// lock is waited for only when asked, and only when another process holds it,
// since nothing in this process can let go while we wait.
int RetryVerdict(int status, int bias, int attempt, std::int64_t deadline, bool elsewhere) {
    if (status == StatusConflict) return attempt < 8 ? kRetry : StatusRecordLocked;
    const bool waitable = (status == StatusRecordLocked && elsewhere) || status == StatusFileLocked;
    if (!IsWait(bias) || !waitable) return status;
    if (NowNs() > deadline) return StatusDeadlock;
    Pause(attempt);
    return kRetry;
}

}  // namespace

// --- running statements ------------------------------------------------------

BusyContext& Engine::Arm(FileShared& f, Route& r, bool writing) {
    BusyContext& busy = r.Db() == f.db ? f.busy : txc_.busy;
    busy = BusyContext{&f, writing, false, false, NowNs() + kReadWaitNs};
    return busy;
}

int Engine::Failure(FileShared& f, Route& r, int rc) {
    if ((rc & 0xFF) != SQLITE_BUSY) return StatusFor(rc);
    const BusyContext& busy = r.Db() == f.db ? f.busy : txc_.busy;
    // Only another process's transaction is a lock the caller may wait for; a
    // commit that outlasted the whole wait holds the file.
    return busy.blockedByTransaction && !busy.blockedExclusive ? StatusRecordLocked : StatusFileLocked;
}

sqlite3_stmt* Engine::Prepare(FileShared& f, Route& r, Sql kind, int key, bool writing, int& status) {
    Arm(f, r, writing);
    int rc = SQLITE_ERROR;
    sqlite3_stmt* s = r.Get(kind, key, &rc);
    status = s != nullptr ? StatusOk : (rc & 0xFF) == SQLITE_BUSY ? Failure(f, r, rc) : StatusIoError;
    return s;
}

int Engine::OutsideTransaction(Route& r) const {
    // SQLite gives a transaction up by itself after some errors (a full disk, an
    // I/O error); a write after that would commit on its own.
    return txc_.db != nullptr && r.Db() == txc_.db && sqlite3_get_autocommit(txc_.db) ? StatusTransactionError
                                                                                    : StatusOk;
}

int Engine::StepRows(FileShared& f, Route& r, sqlite3_stmt* s, bool writing, RowBuffer& out, bool withKey,
                     bool* cut) {
    if (s == nullptr) return StatusIoError;
    if (writing)
        if (const int status = OutsideTransaction(r); status != StatusOk) return status;
    Arm(f, r, writing);
    const size_t length = f.spec.recordLength;
    const bool yielding = cut != nullptr && &r == f.own.get();
    for (size_t read = 1;; ++read) {
        if (yielding && read % kYieldRows == 0 && f.WriterWaiting()) {
            *cut = true;
            return StatusOk;
        }
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_DONE) return StatusOk;
        if (rc != SQLITE_ROW) return Failure(f, r, rc);
        const long long addr = sqlite3_column_int64(s, 0);
        const int n = sqlite3_column_bytes(s, 1);
        const void* p = sqlite3_column_blob(s, 1);
        // A record of another length can only come from damage: never hand it on.
        if (static_cast<size_t>(n) != length || p == nullptr || addr <= 0 || addr > 0xFFFFFFFFLL)
            return StatusIoError;
        Row& row = out.Add();
        row.addr = addr;
        row.data.assign(static_cast<const char*>(p), length);
        row.key.clear();
        row.place = 0;
        if (withKey) {
            const int kn = sqlite3_column_bytes(s, 2);
            const void* kp = sqlite3_column_blob(s, 2);
            if (kp) row.key.assign(static_cast<const char*>(kp), static_cast<size_t>(kn));
            row.place = sqlite3_column_int64(s, 3);
        }
    }
}

int Engine::RunWrite(FileShared& f, Route& r, sqlite3_stmt* s) {
    if (s == nullptr) return StatusIoError;
    if (const int status = OutsideTransaction(r); status != StatusOk) return status;
    Arm(f, r, true);
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) return StatusOk;
    return Failure(f, r, rc);
}

int Engine::Fetch(FileShared& f, int op, int key, const Position& from, size_t limit, RowBuffer& out, bool* cut) {
    Route& r = f.Access();
    const auto lim = static_cast<sqlite3_int64>(limit);
    auto run = [&](Sql kind, const std::string* keyBytes, long long after, sqlite3_int64 n, bool withKey) {
        int status;
        sqlite3_stmt* s = Prepare(f, r, kind, key < 0 ? 0 : key, false, status);
        if (s == nullptr) return status;
        StmtScope scope(s);
        if (keyBytes && !Binds(s, 1, *keyBytes)) return StatusIoError;
        if (after) sqlite3_bind_int64(s, 2, after);
        sqlite3_bind_int64(s, 3, n);
        return StepRows(f, r, s, false, out, withKey, cut);
    };
    switch (op) {
        case OpGetNext:
        case OpGetPrevious: {
            const bool next = op == OpGetNext;
            if (from.logical == (next ? Where::BeforeFirst : Where::AfterLast))
                return run(next ? Sql::First : Sql::Last, nullptr, 0, lim, true);
            if (!f.spec.keys[static_cast<size_t>(key)].duplicates)
                return run(next ? Sql::NextKeys : Sql::PrevKeys, &from.keyBytes, 0, lim, true);
            // Two statements: the rest of the run of equal keys, then the keys
            // beyond. One read transaction makes them one picture of the file.
            const bool ownRoute = &r == f.own.get();
            if (ownRoute) {
                int status;
                sqlite3_stmt* b = Prepare(f, r, Sql::Begin, 0, false, status);
                if (b == nullptr) return status;
                StmtScope scope(b);
                if (const int rc = sqlite3_step(b); rc != SQLITE_DONE) return Failure(f, r, rc);
            }
            int status = run(next ? Sql::NextSameKey : Sql::PrevSameKey, &from.keyBytes, from.place, lim, true);
            if (status == StatusOk && out.size() < limit && !(cut && *cut))
                status = run(next ? Sql::NextKeys : Sql::PrevKeys, &from.keyBytes, 0,
                             lim - static_cast<sqlite3_int64>(out.size()), true);
            if (ownRoute) {
                int ignored;
                sqlite3_stmt* c = Prepare(f, r, status == StatusOk ? Sql::Commit : Sql::Rollback, 0, false, ignored);
                if (c != nullptr) {
                    StmtScope scope(c);
                    sqlite3_step(c);
                }
            }
            return status;
        }
        case OpStepFirst:
            return run(Sql::StepFirst, nullptr, 0, lim, false);
        case OpStepLast:
            return run(Sql::StepLast, nullptr, 0, lim, false);
        case OpStepNext:
            if (from.physical == Where::BeforeFirst) return run(Sql::StepFirst, nullptr, 0, lim, false);
            return run(Sql::StepNext, nullptr, from.physAddr, lim, false);
        case OpStepPrevious:
            if (from.physical == Where::AfterLast) return run(Sql::StepLast, nullptr, 0, lim, false);
            return run(Sql::StepPrev, nullptr, from.physAddr, lim, false);
        default:
            return StatusInvalidOperation;
    }
}

int Engine::FindRecord(Handle& h, int op, int key, const std::string& stored, RowBuffer& out, size_t limit) {
    FileShared& f = *h.file;
    Route& r = f.Access();
    Sql kind;
    switch (op) {
        case OpGetEqual: kind = Sql::Equal; break;
        case OpGetGreater: kind = Sql::Greater; break;
        case OpGetGreaterOrEqual: kind = Sql::GreaterOrEqual; break;
        case OpGetLess: kind = Sql::Less; break;
        case OpGetLessOrEqual: kind = Sql::LessOrEqual; break;
        case OpGetFirst: kind = Sql::First; break;
        default: kind = Sql::Last; break;
    }
    int status;
    sqlite3_stmt* s = Prepare(f, r, kind, key, false, status);
    if (s == nullptr) return status;
    StmtScope scope(s);
    sqlite3_bind_int64(s, 3, static_cast<sqlite3_int64>(limit));
    if (kind != Sql::First && kind != Sql::Last && !Binds(s, 1, stored)) return StatusIoError;
    return StepRows(f, r, s, false, out, true);
}

void Engine::CopyOut(Args& a, Handle& h, const Row& row, int key, int& status) {
    const FileShared& f = *h.file;
    const int length = f.spec.recordLength;
    const int n = a.dataLen < length ? a.dataLen : length;
    if (n > 0) std::memcpy(a.data, row.data.data(), static_cast<size_t>(n));
    *a.len = n;
    if (n < length) status = StatusDataBufferTooShort;
    if (key >= 0 && a.key)
        f.keys[static_cast<size_t>(key)].CopyRaw(reinterpret_cast<const unsigned char*>(row.data.data()), a.key);
}

// Makes the row the handle's current record, locking it first when asked: a
// lock that cannot be had leaves the handle and the caller's buffers as they were.
int Engine::Deliver(Args& a, Handle& h, Row& row, int key, bool lock, bool multiple) {
    if (lock) {
        const bool held = h.single == row.addr || h.multiple.count(row.addr) != 0;
        if (const int status = LockRecord(h, row.addr, multiple); status != StatusOk) return status;
        auto letGo = [&] {
            if (held) return;
            UnlockRecord(*h.file, row.addr, h.serial);
            if (multiple)
                h.multiple.erase(row.addr);
            else
                h.single = 0;
        };
        // Read it again under the lock: what was read before may have changed since.
        FileShared& f = *h.file;
        Route& r = f.Access();
        int status;
        sqlite3_stmt* s = Prepare(f, r, Sql::Direct, 0, false, status);
        if (s == nullptr) {
            letGo();
            return status;
        }
        RowBuffer fresh;
        {
            StmtScope scope(s);
            sqlite3_bind_int64(s, 2, row.addr);
            status = StepRows(f, r, s, false, fresh, false);
        }
        if (status != StatusOk || fresh.empty() || fresh[0].data != row.data) {
            // Changed or gone between the read and the lock: the caller reads again.
            letGo();
            return status != StatusOk ? status : StatusConflict;
        }
    }
    Position& p = h.pos;
    if (key >= 0) {
        p.logical = Where::OnRecord;
        p.key = key;
        p.keyBytes = row.key;
        p.place = row.place;
    } else {
        p.logical = Where::None;
    }
    p.physical = Where::OnRecord;
    p.physAddr = row.addr;
    p.current = true;
    p.currentAddr = row.addr;
    p.record = row.data;
    int status = StatusOk;
    CopyOut(a, h, row, key, status);
    return status;
}

// --- locks ---------------------------------------------------------------------

int Engine::BeforeRead(Handle& h, bool locking) {
    FileShared& f = *h.file;
    if (tx_.active && tx_.exclusive)
        if (const int status = TakeTransactionLock(f); status != StatusOk) return status;
    if (locking && !f.txLocked && f.lock.HeldByOther(LockFile::TxExclusiveByte)) return StatusFileLocked;
    return StatusOk;
}

int Engine::BeforeWrite(FileShared& f) {
    if (tx_.active) {
        if (const int status = TakeTransactionLock(f); status != StatusOk) return status;
        return Join(f);
    }
    if (f.lock.HeldByOther(LockFile::TxByte))
        return f.lock.HeldByOther(LockFile::TxExclusiveByte) ? StatusFileLocked : StatusRecordLocked;
    return StatusOk;
}

int Engine::LockRecord(Handle& h, long long addr, bool multiple) {
    FileShared& f = *h.file;
    auto it = f.recordLocks.find(addr);
    if (it != f.recordLocks.end() && it->second.holder != 0 && it->second.holder != h.serial)
        return StatusRecordLocked;
    if (it == f.recordLocks.end()) {
        if (!f.lockless && !f.lock.TryLock(LockFile::RecordByte(addr), true)) {
            lockConflictElsewhere_ = true;
            return StatusRecordLocked;
        }
        it = f.recordLocks.emplace(addr, RecordLock{}).first;
    }
    it->second.holder = h.serial;
    it->second.multiple = multiple;
    if (multiple) {
        h.multiple.insert(addr);
    } else {
        if (h.single != 0 && h.single != addr) UnlockRecord(f, h.single, h.serial);
        h.single = addr;
    }
    return StatusOk;
}

void Engine::UnlockRecord(FileShared& f, long long addr, std::uint64_t holder) {
    auto it = f.recordLocks.find(addr);
    if (it == f.recordLocks.end() || it->second.holder != holder) return;
    it->second.holder = 0;
    if (it->second.transaction) return;
    if (!f.lockless) f.lock.Unlock(LockFile::RecordByte(addr));
    f.recordLocks.erase(it);
}

// A record being changed is held against every other lock from the moment its
// locks are checked until the write is done, so that nobody locks it in between
// and then finds it changed underneath the lock. A transaction keeps every record
// it changed held until it ends, so that nobody locks what it may still roll back.
Engine::WriteHold::WriteHold(Engine& engine, Handle& h, long long addr) : file_(*h.file), addr_(addr) {
    auto it = file_.recordLocks.find(addr);
    if (it != file_.recordLocks.end()) {
        if (it->second.holder != 0 && it->second.holder != h.serial) {
            status = StatusRecordLocked;
            return;
        }
    } else if (!file_.lockless) {
        if (!file_.lock.TryLock(LockFile::RecordByte(addr), true)) {
            status = StatusRecordLocked;
            return;
        }
        it = file_.recordLocks.emplace(addr, RecordLock{}).first;
        temporary_ = !engine.tx_.active;
    } else {
        return;
    }
    if (engine.tx_.active) it->second.transaction = true;
}

Engine::WriteHold::~WriteHold() {
    if (!temporary_) return;
    // Only the write held it: nobody else can have taken it meanwhile.
    file_.lock.Unlock(LockFile::RecordByte(addr_));
    file_.recordLocks.erase(addr_);
}

int Engine::Unlock(Args& a, Handle& h) {
    FileShared& f = *h.file;
    if (a.keyNumber >= 0) {
        if (h.single) UnlockRecord(f, h.single, h.serial);
        h.single = 0;
        return StatusOk;
    }
    if (a.keyNumber == UnlockAllMultiple) {
        for (long long addr : h.multiple) UnlockRecord(f, addr, h.serial);
        h.multiple.clear();
        return StatusOk;
    }
    if (a.keyNumber == UnlockOneMultiple) {
        if (a.dataLen < 4) return StatusDataBufferTooShort;
        const long long addr = Get32(a.data);
        if (h.multiple.erase(addr) == 0) return StatusLockError;
        UnlockRecord(f, addr, h.serial);
        return StatusOk;
    }
    return StatusInvalidKeyNumber;
}

// --- reads ---------------------------------------------------------------------

int Engine::GetByKey(Args& a, Handle& h) {
    FileShared& f = *h.file;
    const int key = a.keyNumber;
    if (key < 0 || key >= static_cast<int>(f.keys.size())) return StatusInvalidKeyNumber;
    const bool locking = IsLocking(a.bias), multiple = IsMultiple(a.bias);
    if (locking && (multiple ? h.single != 0 : !h.multiple.empty())) return StatusIncompatibleLockType;
    std::string stored;
    if (a.op != OpGetFirst && a.op != OpGetLast) {
        if (a.key == nullptr) return StatusKeyBufferTooShort;
        stored = f.keys[static_cast<size_t>(key)].FromKeyBuffer(a.key);
    }
    // A read that starts a walk as a rule (a range's first record, or the first of
    // equal keys) reads the walk's first batch with its record, in one look at the
    // file, and leaves it read ahead for Get Next or Get Previous. A record looked
    // up by a unique key is read alone.
    const bool backward = a.op == OpGetLess || a.op == OpGetLessOrEqual || a.op == OpGetLast;
    const bool startsWalk = !locking && (a.op != OpGetEqual || f.spec.keys[static_cast<size_t>(key)].duplicates);
    Readahead& ra = h.ahead;
    const std::int64_t deadline = NowNs() + kLockWaitNs;
    for (int attempt = 0;; ++attempt) {
        lockConflictElsewhere_ = false;
        int status = BeforeRead(h, locking);
        // Read before the rows: a commit after this shows as a change next time.
        const std::optional<std::uint32_t> counter =
            !startsWalk ? std::nullopt : f.txRoute ? std::optional<std::uint32_t>(0) : f.ChangeCounter();
        RowBuffer single;
        RowBuffer& rows = counter ? ra.rows : single;
        rows.Clear();
        const size_t limit = counter ? 1 + kFirstBatch : 1;
        if (status == StatusOk) status = FindRecord(h, a.op, key, stored, rows, limit);
        // Equal keys read ahead end where the run of them ends, not the file.
        if (status == StatusOk && counter && !rows.empty())
            ra.Served(backward ? OpGetPrevious : OpGetNext, key, f.Access(), f.localWrites, *counter,
                      a.op != OpGetEqual && rows.size() < limit, kFirstBatch);
        if (status == StatusOk && rows.empty()) {
            Position& p = h.pos;
            p.current = false;
            p.key = key;
            switch (a.op) {
                case OpGetEqual:
                    // The gap where the key would be: Get Next finds what follows it.
                    p.logical = Where::Between;
                    p.keyBytes = stored;
                    p.place = 0;
                    return StatusKeyNotFound;
                case OpGetGreater:
                case OpGetGreaterOrEqual:
                case OpGetFirst:
                    p.logical = Where::AfterLast;
                    return StatusEndOfFile;
                default:
                    p.logical = Where::BeforeFirst;
                    return StatusEndOfFile;
            }
        }
        if (status == StatusOk) status = Deliver(a, h, rows[0], key, locking, multiple);
        if (const int verdict = RetryVerdict(status, a.bias, attempt, deadline, lockConflictElsewhere_);
            verdict != kRetry)
            return verdict;
    }
}

int Engine::GetNextPrev(Args& a, Handle& h) {
    FileShared& f = *h.file;
    const int key = a.keyNumber;
    if (key < 0 || key >= static_cast<int>(f.keys.size())) return StatusInvalidKeyNumber;
    if (h.pos.logical == Where::None) return StatusInvalidPositioning;
    if (h.pos.key != key) return StatusDifferentKeyNumber;
    return Walk(a, h, key);
}

int Engine::Step(Args& a, Handle& h) {
    if (a.op == OpStepNext || a.op == OpStepPrevious) {
        if (h.pos.physical == Where::None) return StatusInvalidPositioning;
    }
    return Walk(a, h, -1);
}

// One move along a key (key >= 0: Get Next, Get Previous) or along the record
// addresses (key -1: the steps). Unlocked walks read ahead a batch that grows
// while the walk goes on, and serve it while the file shows no change.
int Engine::Walk(Args& a, Handle& h, int key) {
    FileShared& f = *h.file;
    Position& p = h.pos;
    const bool forward = a.op == OpGetNext || a.op == OpStepNext || a.op == OpStepFirst;
    const bool continuing = a.op == OpGetNext || a.op == OpGetPrevious || a.op == OpStepNext || a.op == OpStepPrevious;
    Where& where = key >= 0 ? p.logical : p.physical;
    auto atEnd = [&] {
        where = forward ? Where::AfterLast : Where::BeforeFirst;
        if (key < 0) p.logical = Where::None;
        p.current = false;
        return StatusEndOfFile;
    };
    const bool locking = IsLocking(a.bias), multiple = IsMultiple(a.bias);
    if (locking && (multiple ? h.single != 0 : !h.multiple.empty())) return StatusIncompatibleLockType;
    if (const int status = BeforeRead(h, locking); status != StatusOk) return status;
    if (continuing && where == (forward ? Where::AfterLast : Where::BeforeFirst)) {
        p.current = false;
        return StatusEndOfFile;
    }

    Readahead& ra = h.ahead;
    Route& route = f.Access();
    auto unchanged = [&]() -> std::optional<std::uint32_t> {
        // The transaction's own route: nobody else can write the file while it
        // holds it, and our own writes count in localWrites.
        return f.txRoute ? std::optional<std::uint32_t>(0) : f.ChangeCounter();
    };
    const bool sameWalk = ra.valid && ra.op == a.op && ra.key == key;
    if (continuing && !locking && sameWalk && ra.routeGeneration == route.Generation() &&
        ra.localWrites == f.localWrites) {
        const std::optional<std::uint32_t> counter = unchanged();
        if (counter && *counter == ra.changeCounter) {
            if (ra.next < ra.rows.size()) return Deliver(a, h, ra.rows[ra.next++], key, false, false);
            if (ra.exhausted) return atEnd();
        }
    }

    const std::int64_t deadline = NowNs() + kLockWaitNs;
    for (int attempt = 0;; ++attempt) {
        lockConflictElsewhere_ = false;
        size_t limit = 1;
        // Read before the rows: a commit after this shows as a change next time.
        std::optional<std::uint32_t> counter;
        if (continuing && !locking) {
            counter = unchanged();
            if (counter) {
                const size_t rowCap = std::max<size_t>(1, kMaxBatchBytes / f.spec.recordLength);
                limit = std::min(sameWalk ? ra.batch * 2 : kFirstBatch, rowCap);
            }
        }
        // A walk read ahead reads into the buffer it keeps.
        RowBuffer single;
        RowBuffer& rows = counter ? ra.rows : single;
        ra.valid = false;
        rows.Clear();
        bool cut = false;
        int status = Fetch(f, a.op, key, p, limit, rows, counter ? &cut : nullptr);
        if (status != StatusOk) return status;
        if (rows.empty()) return atEnd();
        if (counter) {
            ra.Served(a.op, key, route, f.localWrites, *counter, !cut && rows.size() < limit, limit);
            return Deliver(a, h, rows[0], key, false, false);
        }
        status = Deliver(a, h, rows[0], key, locking, multiple);
        if (const int verdict = RetryVerdict(status, a.bias, attempt, deadline, lockConflictElsewhere_);
            verdict != kRetry)
            return verdict;
    }
}

int Engine::GetPosition(Args& a, Handle& h) {
    if (!h.pos.current) return StatusInvalidPositioning;
    if (a.dataLen < 4) return StatusDataBufferTooShort;
    const auto addr = static_cast<std::uint32_t>(h.pos.currentAddr);
    for (int i = 0; i < 4; ++i) a.data[i] = static_cast<unsigned char>(addr >> (8 * i));
    *a.len = 4;
    return StatusOk;
}

int Engine::GetDirect(Args& a, Handle& h) {
    FileShared& f = *h.file;
    const int key = a.keyNumber;
    if (key < 0 || key >= static_cast<int>(f.keys.size())) return StatusInvalidKeyNumber;
    if (a.dataLen < 4) return StatusDataBufferTooShort;
    const long long addr = Get32(a.data);
    const bool locking = IsLocking(a.bias), multiple = IsMultiple(a.bias);
    if (locking && (multiple ? h.single != 0 : !h.multiple.empty())) return StatusIncompatibleLockType;
    const std::int64_t deadline = NowNs() + kLockWaitNs;
    for (int attempt = 0;; ++attempt) {
        lockConflictElsewhere_ = false;
        int status = BeforeRead(h, locking);
        RowBuffer rows;
        if (status == StatusOk) {
            Route& r = f.Access();
            sqlite3_stmt* s = Prepare(f, r, Sql::DirectKey, key, false, status);
            if (s == nullptr) return status;
            StmtScope scope(s);
            sqlite3_bind_int64(s, 2, addr);
            status = StepRows(f, r, s, false, rows, true);
        }
        if (status != StatusOk) return status;
        if (rows.empty()) return StatusInvalidRecordAddress;
        Row& row = rows[0];
        // A null key leaves the record out of that key's order: no position in it.
        const int usedKey = row.key.empty() ? -1 : key;
        status = Deliver(a, h, row, usedKey, locking, multiple);
        if (usedKey < 0 && (status == StatusOk || status == StatusDataBufferTooShort) && a.key)
            f.keys[static_cast<size_t>(key)].CopyRaw(reinterpret_cast<const unsigned char*>(h.pos.record.data()), a.key);
        if (const int verdict = RetryVerdict(status, a.bias, attempt, deadline, lockConflictElsewhere_);
            verdict != kRetry)
            return verdict;
    }
}

// --- writes --------------------------------------------------------------------

namespace {

// Outside a transaction each write is one SQLite transaction of its own, begun
// with the write lock so that the autoincrement read and the write see one file.
// Inside a transaction the transaction's connection holds the write lock already.
class WriteScope {
public:
    // run executes one statement of the file's own route and answers its status.
    WriteScope(bool own, std::function<int(Sql)> run) : own_(own), run_(std::move(run)) {}
    ~WriteScope() {
        if (open_) run_(Sql::Rollback);
    }
    int Begin() {
        if (!own_) return StatusOk;
        const int status = run_(Sql::BeginImmediate);
        open_ = status == StatusOk;
        return status;
    }
    int Commit() {
        if (!open_) return StatusOk;
        const int status = run_(Sql::Commit);
        if (status == StatusOk) open_ = false;
        return status;
    }

private:
    bool own_;
    std::function<int(Sql)> run_;
    bool open_ = false;
};

}  // namespace

// --- counts and places -----------------------------------------------------------

int Engine::AddCounts(FileShared& f, Route& r, const std::vector<std::int64_t>& delta, bool now) {
    bool any = false;
    for (std::int64_t d : delta) any = any || d != 0;
    if (!any) return StatusOk;
    if (!now && &r != f.own.get()) {
        if (f.txCounts.empty()) f.txCounts.assign(delta.size(), 0);
        for (size_t i = 0; i < delta.size(); ++i) f.txCounts[i] += delta[i];
        return StatusOk;
    }
    int status;
    sqlite3_stmt* s = Prepare(f, r, Sql::AddCounts, 0, true, status);
    if (s == nullptr) return status;
    StmtScope scope(s);
    for (size_t i = 0; i < delta.size(); ++i) sqlite3_bind_int64(s, static_cast<int>(i) + 1, delta[i]);
    status = RunWrite(f, r, s);
    // The one row of counts is missing only from a damaged file.
    if (status == StatusOk && sqlite3_changes(r.Db()) != 1) status = StatusIoError;
    return status;
}

int Engine::ReadCounts(FileShared& f, Route& r, std::vector<std::int64_t>& counts) {
    int status;
    sqlite3_stmt* s = Prepare(f, r, Sql::Counts, 0, false, status);
    if (s == nullptr) return status;
    StmtScope scope(s);
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) return StatusIoError;
    if (rc != SQLITE_ROW) return Failure(f, r, rc);
    counts.assign(f.keys.size() + 1, 0);
    for (size_t i = 0; i < counts.size(); ++i) counts[i] = sqlite3_column_int64(s, static_cast<int>(i));
    return StatusOk;
}

int Engine::ProbeKey(FileShared& f, Route& r, Sql kind, int key, const std::string& stored,
                     std::optional<long long>& found) {
    int status;
    sqlite3_stmt* s = Prepare(f, r, kind, key, true, status);
    if (s == nullptr) return status;
    StmtScope scope(s);
    if (!Binds(s, 1, stored)) return StatusIoError;
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return Failure(f, r, rc);
    found.reset();
    if (rc == SQLITE_ROW) found = sqlite3_column_int64(s, 0);
    return StatusOk;
}

int Engine::NextPlace(FileShared& f, Route& r, int key, const std::string& stored, long long& place, bool& first) {
    std::optional<long long> last;
    if (const int status = ProbeKey(f, r, Sql::LastPlace, key, stored, last); status != StatusOk) return status;
    first = !last;
    place = last.value_or(0) + 1;
    return StatusOk;
}

int Engine::AnyWithKey(FileShared& f, Route& r, int key, const std::string& stored, bool& any) {
    std::optional<long long> found;
    if (const int status = ProbeKey(f, r, Sql::AnyWithKey, key, stored, found); status != StatusOk) return status;
    any = found.has_value();
    return StatusOk;
}

namespace {

// Binds a record's key columns: each key's stored bytes (null leaves the record
// out of the key) and, for a key with duplicates, its place (null keeps the
// place the record has).
void BindKeys(sqlite3_stmt* s, const std::vector<std::optional<std::string>>& stored,
              const std::vector<std::optional<long long>>& places) {
    for (size_t k = 0; k < stored.size(); ++k) {
        const int n = static_cast<int>(k);
        if (stored[k])
            Binds(s, KeyParam(n), *stored[k]);
        else
            sqlite3_bind_null(s, KeyParam(n));
        if (places[k])
            sqlite3_bind_int64(s, PlaceParam(n), *places[k]);
        else
            sqlite3_bind_null(s, PlaceParam(n));
    }
}

}  // namespace

// --- the writes --------------------------------------------------------------------

int Engine::Insert(Args& a, Handle& h) {
    FileShared& f = *h.file;
    if (h.readOnly) return StatusAccessDenied;
    const int nkeys = static_cast<int>(f.keys.size());
    if (a.keyNumber < NoCurrencyChange || (nkeys > 0 && a.keyNumber >= nkeys)) return StatusInvalidKeyNumber;
    if (a.dataLen != f.spec.recordLength) return StatusDataBufferTooShort;
    if (const int status = BeforeWrite(f); status != StatusOk) return status;
    Route& r = f.Access();
    const bool own = &r == f.own.get();
    WriteScope write(own, [&](Sql kind) {
        int status;
        sqlite3_stmt* s = Prepare(f, r, kind, 0, true, status);
        if (s == nullptr) return status;
        StmtScope scope(s);
        return RunWrite(f, r, s);
    });
    if (const int status = write.Begin(); status != StatusOk) return status;

    std::string record(reinterpret_cast<const char*>(a.data), static_cast<size_t>(a.dataLen));
    auto* rec = reinterpret_cast<unsigned char*>(record.data());
    for (int k = 0; k < nkeys; ++k) {
        const KeyCodec& codec = f.keys[static_cast<size_t>(k)];
        if (!codec.AutoIncrement() || codec.AutoValue(rec) != 0) continue;
        std::int64_t next;
        if (auto cached = f.nextAuto.find(k); !own && cached != f.nextAuto.end()) {
            next = cached->second;
        } else {
            int status;
            sqlite3_stmt* s = Prepare(f, r, Sql::HighestKey, k, true, status);
            if (s == nullptr) return status;
            StmtScope scope(s);
            const int rc = sqlite3_step(s);
            std::int64_t highest = 0;
            if (rc == SQLITE_ROW) {
                const auto* p = static_cast<const char*>(sqlite3_column_blob(s, 0));
                highest = codec.AutoValueOfStored(std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(s, 0))));
            } else if (rc != SQLITE_DONE) {
                return Failure(f, r, rc);
            }
            next = (highest > 0 ? highest : 0) + 1;
        }
        if (next > codec.AutoMax()) return StatusDuplicateKey;
        codec.SetAutoValue(rec, next);
    }

    std::vector<std::optional<std::string>> stored;
    std::vector<std::optional<long long>> places(static_cast<size_t>(nkeys));
    std::vector<std::int64_t> delta(static_cast<size_t>(nkeys) + 1, 0);
    delta[0] = 1;
    stored.reserve(static_cast<size_t>(nkeys));
    for (const auto& codec : f.keys) stored.push_back(codec.FromRecord(rec));
    for (int k = 0; k < nkeys; ++k) {
        const auto& v = stored[static_cast<size_t>(k)];
        if (!v) continue;
        bool first = true;
        if (!f.keys[static_cast<size_t>(k)].Unique()) {
            long long place = 0;
            if (const int status = NextPlace(f, r, k, *v, place, first); status != StatusOk) return status;
            places[static_cast<size_t>(k)] = place;
        }
        if (first) delta[static_cast<size_t>(k) + 1] = 1;
    }
    int status;
    sqlite3_stmt* s = Prepare(f, r, Sql::Insert, 0, true, status);
    if (s == nullptr) return status;
    {
        StmtScope scope(s);
        sqlite3_bind_blob(s, 1, record.data(), static_cast<int>(record.size()), SQLITE_STATIC);
        BindKeys(s, stored, places);
        status = RunWrite(f, r, s);
    }
    if (status != StatusOk) return status;
    const long long addr = sqlite3_last_insert_rowid(r.Db());
    if (addr > 0xFFFFFFFFLL) {
        // Past what a record address can name: the file is full.
        int ignored;
        if (sqlite3_stmt* d = Prepare(f, r, Sql::Delete, 0, true, ignored)) {
            StmtScope scope(d);
            sqlite3_bind_int64(d, 1, addr);
            Binds(d, 2, record);
            RunWrite(f, r, d);
        }
        return StatusDiskFull;
    }
    if (const int st = AddCounts(f, r, delta); st != StatusOk) return st;
    if (const int st = write.Commit(); st != StatusOk) return st;
    ++f.localWrites;
    if (!own) {
        for (int k = 0; k < nkeys; ++k) {
            const KeyCodec& codec = f.keys[static_cast<size_t>(k)];
            if (!codec.AutoIncrement()) continue;
            const std::int64_t v = codec.AutoValue(rec);
            auto it = f.nextAuto.find(k);
            // Only a value known to be the highest may start the count.
            if (it != f.nextAuto.end())
                it->second = std::max(it->second, v + 1);
            else if (v > 0)
                f.nextAuto[k] = v + 1;
        }
    }

    std::memcpy(a.data, record.data(), record.size());
    // The new record becomes current unless the caller asked to keep the position;
    // in a file without keys it has only its place among the addresses.
    if (a.keyNumber >= 0) {
        const int key = nkeys > 0 ? a.keyNumber : -1;
        Position& p = h.pos;
        if (key >= 0 && stored[static_cast<size_t>(key)]) {
            p.logical = Where::OnRecord;
            p.key = key;
            p.keyBytes = *stored[static_cast<size_t>(key)];
            p.place = places[static_cast<size_t>(key)].value_or(0);
        } else {
            p.logical = Where::None;
        }
        p.physical = Where::OnRecord;
        p.physAddr = addr;
        p.current = true;
        p.currentAddr = addr;
        p.record = record;
        if (key >= 0 && a.key) f.keys[static_cast<size_t>(key)].CopyRaw(rec, a.key);
    }
    return StatusOk;
}

int Engine::Update(Args& a, Handle& h) {
    FileShared& f = *h.file;
    if (h.readOnly) return StatusAccessDenied;
    Position& p = h.pos;
    const int nkeys = static_cast<int>(f.keys.size());
    if (a.keyNumber < NoCurrencyChange || (nkeys > 0 && a.keyNumber >= nkeys)) return StatusInvalidKeyNumber;
    if (!p.current) return StatusInvalidPositioning;
    if (a.keyNumber >= 0 && p.logical != Where::None && p.key != a.keyNumber && nkeys > 0)
        return StatusDifferentKeyNumber;
    if (a.dataLen != f.spec.recordLength) return StatusDataBufferTooShort;
    const auto* old = reinterpret_cast<const unsigned char*>(p.record.data());
    const unsigned char* rec = a.data;
    for (const auto& codec : f.keys)
        if (!codec.Spec().modifiable && codec.RawDiffers(old, rec)) return StatusKeyNotModifiable;
    const long long addr = p.currentAddr;
    WriteHold hold(*this, h, addr);
    if (hold.status != StatusOk) return hold.status;
    if (const int status = BeforeWrite(f); status != StatusOk) return status;
    Route& r = f.Access();

    std::vector<std::optional<std::string>> stored, before;
    std::vector<bool> moved;
    bool anyMoved = false;
    for (const auto& codec : f.keys) {
        stored.push_back(codec.FromRecord(rec));
        before.push_back(codec.FromRecord(old));
        moved.push_back(stored.back() != before.back());
        anyMoved = anyMoved || moved.back();
    }
    // An update that leaves every key alone is one statement; one that moves a
    // key reads where the record goes and writes it with the counts, under the
    // file's write lock.
    WriteScope write(&r == f.own.get() && anyMoved, [&](Sql kind) {
        int status;
        sqlite3_stmt* s = Prepare(f, r, kind, 0, true, status);
        if (s == nullptr) return status;
        StmtScope scope(s);
        return RunWrite(f, r, s);
    });
    if (const int status = write.Begin(); status != StatusOk) return status;
    std::vector<std::optional<long long>> places(static_cast<size_t>(nkeys));
    std::vector<std::int64_t> delta(static_cast<size_t>(nkeys) + 1, 0);
    for (int k = 0; k < nkeys; ++k) {
        const size_t i = static_cast<size_t>(k);
        if (!moved[i] || !stored[i]) continue;
        bool first = true;
        if (!f.keys[i].Unique()) {
            long long place = 0;
            if (const int status = NextPlace(f, r, k, *stored[i], place, first); status != StatusOk) return status;
            places[i] = place;
        }
        if (first) ++delta[i + 1];
    }
    int status;
    sqlite3_stmt* s = Prepare(f, r, Sql::Update, 0, true, status);
    if (s == nullptr) return status;
    {
        StmtScope scope(s);
        sqlite3_bind_blob(s, 1, rec, a.dataLen, SQLITE_STATIC);
        BindKeys(s, stored, places);
        sqlite3_bind_int64(s, KeyParam(nkeys), addr);
        Binds(s, PlaceParam(nkeys), p.record);
        status = RunWrite(f, r, s);
        if (status == StatusOk && sqlite3_changes(r.Db()) == 0) status = StatusConflict;
    }
    if (status != StatusOk) return status;
    for (int k = 0; k < nkeys; ++k) {
        const size_t i = static_cast<size_t>(k);
        if (!moved[i] || !before[i]) continue;
        bool left = false;
        if (!f.keys[i].Unique())
            if (const int st = AnyWithKey(f, r, k, *before[i], left); st != StatusOk) return st;
        if (!left) --delta[i + 1];
    }
    if (const int st = AddCounts(f, r, delta); st != StatusOk) return st;
    if (const int st = write.Commit(); st != StatusOk) return st;
    ++f.localWrites;
    // A changed autoincrement number may pass the transaction's count.
    for (auto& [k, next] : f.nextAuto)
        next = std::max(next, f.keys[static_cast<size_t>(k)].AutoValue(rec) + 1);
    if (h.single == addr) {
        UnlockRecord(f, addr, h.serial);
        h.single = 0;
    }
    p.record.assign(reinterpret_cast<const char*>(rec), static_cast<size_t>(a.dataLen));
    if (a.keyNumber >= 0 && p.logical != Where::None && nkeys > 0) {
        // The position follows the record to its new place in the key.
        const size_t i = static_cast<size_t>(p.key);
        if (stored[i]) {
            p.logical = Where::OnRecord;
            p.keyBytes = *stored[i];
            if (places[i]) p.place = *places[i];
        } else {
            p.logical = Where::Between;
        }
    }
    if (a.keyNumber >= 0 && nkeys > 0 && a.key) f.keys[static_cast<size_t>(a.keyNumber)].CopyRaw(rec, a.key);
    return StatusOk;
}

int Engine::Delete(Args& a, Handle& h) {
    (void)a;
    FileShared& f = *h.file;
    if (h.readOnly) return StatusAccessDenied;
    Position& p = h.pos;
    if (!p.current) return StatusInvalidPositioning;
    const long long addr = p.currentAddr;
    WriteHold hold(*this, h, addr);
    if (hold.status != StatusOk) return hold.status;
    if (const int status = BeforeWrite(f); status != StatusOk) return status;
    Route& r = f.Access();
    WriteScope write(&r == f.own.get(), [&](Sql kind) {
        int status;
        sqlite3_stmt* s = Prepare(f, r, kind, 0, true, status);
        if (s == nullptr) return status;
        StmtScope scope(s);
        return RunWrite(f, r, s);
    });
    if (const int status = write.Begin(); status != StatusOk) return status;
    int status;
    sqlite3_stmt* s = Prepare(f, r, Sql::Delete, 0, true, status);
    if (s == nullptr) return status;
    {
        StmtScope scope(s);
        sqlite3_bind_int64(s, 1, addr);
        Binds(s, 2, p.record);
        status = RunWrite(f, r, s);
        if (status == StatusOk && sqlite3_changes(r.Db()) == 0) status = StatusConflict;
    }
    if (status != StatusOk) return status;
    const auto* old = reinterpret_cast<const unsigned char*>(p.record.data());
    std::vector<std::int64_t> delta(f.keys.size() + 1, 0);
    delta[0] = -1;
    for (size_t i = 0; i < f.keys.size(); ++i) {
        const std::optional<std::string> v = f.keys[i].FromRecord(old);
        if (!v) continue;
        bool left = false;
        if (!f.keys[i].Unique())
            if (const int st = AnyWithKey(f, r, static_cast<int>(i), *v, left); st != StatusOk) return st;
        if (!left) delta[i + 1] = -1;
    }
    if (const int st = AddCounts(f, r, delta); st != StatusOk) return st;
    if (const int st = write.Commit(); st != StatusOk) return st;
    ++f.localWrites;
    // The highest number may be gone: count afresh from the file.
    f.nextAuto.clear();
    if (h.single == addr) {
        UnlockRecord(f, addr, h.serial);
        h.single = 0;
    }
    if (h.multiple.erase(addr)) UnlockRecord(f, addr, h.serial);
    // The gap the record leaves keeps its place: Get Next returns what followed it.
    if (p.logical == Where::OnRecord) p.logical = Where::Between;
    if (p.physical == Where::OnRecord) p.physical = Where::Between;
    p.current = false;
    return StatusOk;
}

}  // namespace btrieve::detail
