// Transactions. Every file the process writes between Begin and End is attached
// to one SQLite connection, which commits them together: SQLite makes a commit
// over several attached files atomic in rollback-journal mode (a super-journal
// names every file's journal, and its deletion is the one moment of commit), so
// a process killed at any instant leaves all of them as they were or all as they
// became. Files only read stay on their own connections.
#include "platform/btrieve/Engine.h"
#include "platform/btrieve/Internal.h"

namespace btrieve::detail {

int Engine::Begin(Args& a) {
    if (tx_.active) return StatusTransactionActive;
    tx_ = Transaction{};
    tx_.active = true;
    tx_.exclusive = !a.concurrent;
    tx_.wait = a.bias == LockSingleWait || a.bias == LockMultipleWait;
    return StatusOk;
}

int Engine::TakeTransactionLock(FileShared& f) {
    if (f.txLocked || f.lockless) return StatusOk;
    const std::int64_t deadline = NowNs() + kLockWaitNs;
    for (int attempt = 0; !f.lock.TryLock(LockFile::TxByte, true); ++attempt) {
        const int status = f.lock.HeldByOther(LockFile::TxExclusiveByte) ? StatusFileLocked : StatusRecordLocked;
        if (!tx_.wait) return status;
        if (NowNs() > deadline) return StatusDeadlock;
        Pause(attempt);
    }
    if (tx_.exclusive) f.lock.TryLock(LockFile::TxExclusiveByte, true);
    f.txLocked = true;
    tx_.locked.push_back(f.shared_from_this());
    return StatusOk;
}

int Engine::Join(FileShared& f) {
    if (f.txRoute) return StatusOk;
    // Each statement reads the schema and so may meet another process's commit:
    // the busy policy is armed before the first, and one that still fails leaves
    // the transaction without this file.
    auto run = [&](const std::string& sql) {
        tx_.busy = BusyContext{&f, true, false, false, NowNs() + kReadWaitNs};
        const int rc = sqlite3_exec(tx_.db, sql.c_str(), nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) return StatusOk;
        return (rc & 0xFF) == SQLITE_BUSY ? StatusFileLocked : StatusFor(rc);
    };
    std::string schema;
    if (auto it = tx_.attachedOnly.find(&f); it != tx_.attachedOnly.end()) {
        schema = it->second;
    } else {
        if (tx_.joined.size() + tx_.attachedOnly.size() >= kMaxTransactionFiles) return StatusTooManyTransactionFiles;
        if (tx_.db == nullptr) {
            if (sqlite3_open_v2(f.path.c_str(), &tx_.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
                SQLITE_OK) {
                sqlite3_close_v2(tx_.db);
                tx_.db = nullptr;
                return StatusIoError;
            }
            sqlite3_busy_handler(tx_.db, BusyHandler, &tx_.busy);
            tx_.busy = BusyContext{&f, true, false, false, NowNs() + kReadWaitNs};
            int status = ConfigureConnection(tx_.db);
            if (status == StatusOk) status = SyncFully(tx_.db);
            // Nothing of the transaction reaches the files before End, so other
            // processes keep reading them while it runs.
            for (const char* sql : {"PRAGMA cache_spill = OFF", "PRAGMA cache_size = -65536", "BEGIN"})
                if (status == StatusOk) status = run(sql);
            if (status != StatusOk) {
                sqlite3_close_v2(tx_.db);
                tx_.db = nullptr;
                return status;
            }
            schema = "main";
        } else {
            schema = Numbered('t', tx_.nextSchema++);
            sqlite3_stmt* s = nullptr;
            const std::string sql = "ATTACH DATABASE ?1 AS " + schema;
            tx_.busy = BusyContext{&f, true, false, false, NowNs() + kReadWaitNs};
            int rc = sqlite3_prepare_v2(tx_.db, sql.c_str(), -1, &s, nullptr);
            if (rc == SQLITE_OK) {
                sqlite3_bind_text(s, 1, f.path.c_str(), -1, SQLITE_TRANSIENT);
                rc = sqlite3_step(s);
            }
            sqlite3_finalize(s);
            if (rc != SQLITE_DONE) return (rc & 0xFF) == SQLITE_BUSY ? StatusFileLocked : StatusFor(rc);
        }
    }
    // An attached file takes the sync level SQLite's build gives ATTACH, FULL in
    // Debian's, and SQLite refuses to change it inside a transaction.
    auto route = std::make_unique<Route>(tx_.db, schema, f.spec);
    // Take SQLite's write lock on the file now: until End nobody else can write
    // it, which makes the autoincrement count and the record locks ours to keep.
    int status;
    if (sqlite3_stmt* s = Prepare(f, *route, Sql::Reserve, 0, true, status)) {
        StmtScope scope(s);
        status = RunWrite(f, *route, s);
    }
    if (status != StatusOk) {
        if (schema == "main" && tx_.joined.empty()) {
            route.reset();
            sqlite3_close_v2(tx_.db);
            tx_.db = nullptr;
        } else {
            tx_.attachedOnly[&f] = schema;
        }
        return status;
    }
    tx_.attachedOnly.erase(&f);
    f.txRoute = route.get();
    f.nextAuto.clear();
    ++f.localWrites;
    tx_.routes.push_back(std::move(route));
    tx_.joined.push_back(f.shared_from_this());
    return StatusOk;
}

int Engine::End() {
    if (!tx_.active) return StatusNoTransaction;
    int status = StatusOk;
    if (tx_.db != nullptr && !tx_.joined.empty()) {
        // SQLite gives a transaction up by itself after a full disk or an I/O error.
        if (sqlite3_get_autocommit(tx_.db)) status = StatusTransactionError;
        // The counts the transaction changed go in with its records.
        for (auto& f : tx_.joined) {
            if (status != StatusOk || f->txCounts.empty()) continue;
            const std::vector<std::int64_t> delta = std::move(f->txCounts);
            f->txCounts.clear();
            status = AddCounts(*f, *f->txRoute, delta, true);
        }
        if (status == StatusOk) {
            tx_.busy = BusyContext{nullptr, true, false, false, NowNs() + kReadWaitNs};
            const int rc = sqlite3_exec(tx_.db, "COMMIT", nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) status = (rc & 0xFF) == SQLITE_BUSY ? StatusFileLocked : StatusFor(rc);
        }
        if (status != StatusOk && !sqlite3_get_autocommit(tx_.db))
            sqlite3_exec(tx_.db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    FinishTransaction();
    return status;
}

int Engine::Abort() {
    if (!tx_.active) return StatusNoTransaction;
    if (tx_.db != nullptr && !sqlite3_get_autocommit(tx_.db))
        sqlite3_exec(tx_.db, "ROLLBACK", nullptr, nullptr, nullptr);
    FinishTransaction();
    return StatusOk;
}

void Engine::FinishTransaction() {
    for (auto& f : tx_.joined) {
        f->txRoute = nullptr;
        f->txCounts.clear();
        f->nextAuto.clear();
        ++f->localWrites;
    }
    tx_.routes.clear();
    if (tx_.db != nullptr) sqlite3_close_v2(tx_.db);
    tx_.db = nullptr;
    // The locks go only now that the files are committed or rolled back.
    for (auto& f : tx_.locked) {
        for (auto it = f->recordLocks.begin(); it != f->recordLocks.end();) {
            it->second.transaction = false;
            if (it->second.holder == 0) {
                f->lock.Unlock(LockFile::RecordByte(it->first));
                it = f->recordLocks.erase(it);
            } else {
                ++it;
            }
        }
        f->lock.Unlock(LockFile::TxExclusiveByte);
        f->lock.Unlock(LockFile::TxByte);
        f->txLocked = false;
    }
    std::vector<std::pair<dev_t, ino_t>> ids;
    for (auto& f : tx_.locked) ids.emplace_back(f->dev, f->ino);
    for (auto& f : tx_.joined) ids.emplace_back(f->dev, f->ino);
    tx_ = Transaction{};
    for (const auto& id : ids)
        if (auto it = files_.find(id); it != files_.end() && it->second.expired()) files_.erase(it);
}

}  // namespace btrieve::detail
