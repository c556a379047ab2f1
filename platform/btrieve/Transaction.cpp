// Transactions. Every file the process writes between Begin and End is attached
// to one SQLite connection, which commits them together: SQLite makes a commit
// over several attached files atomic in rollback-journal mode (a super-journal
// names every file's journal, and its deletion is the one moment of commit), so
// a process killed at any instant leaves all of them as they were or all as they
// became. Files only read stay on their own connections. The connection and its
// attachments stay for the next transaction (TxConnection).
#include <algorithm>

#include "platform/btrieve/Engine.h"
#include "platform/btrieve/Internal.h"

namespace btrieve::detail {

namespace {

// The transaction connection's pages kept between transactions, at the most.
constexpr int kKeptCacheBytes = 32 * 1024 * 1024;

}  // namespace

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

// --- the transaction connection --------------------------------------------------

TxConnection::Attachment* TxConnection::Find(const FileShared& f) {
    for (Attachment& a : attached)
        if (a.file == &f) return &a;
    return nullptr;
}

void TxConnection::Forget(FileShared& f) {
    f.keptBy = nullptr;
    auto it = std::find_if(attached.begin(), attached.end(), [&](const Attachment& a) { return a.file == &f; });
    if (it == attached.end()) return;
    if (busy.file == &f) busy.file = nullptr;
    // SQLite cannot let go of its main database: the connection goes with it.
    if (it == attached.begin()) {
        Close();
        return;
    }
    it->route.reset();
    const std::string sql = "DETACH DATABASE " + it->schema;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) {
        attached.erase(it);
    } else {
        // Still in use by the running transaction: the connection goes after it.
        it->file = nullptr;
        closeAfterTransaction = true;
    }
}

bool TxConnection::MakeRoom() {
    for (auto it = attached.begin() + 1; it < attached.end(); ++it) {
        if (it->file != nullptr && it->file->txRoute != nullptr) continue;
        it->route.reset();
        const std::string sql = "DETACH DATABASE " + it->schema;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) continue;
        if (it->file) it->file->keptBy = nullptr;
        attached.erase(it);
        return true;
    }
    return false;
}

void TxConnection::Close() {
    for (Attachment& a : attached) {
        a.route.reset();
        if (a.file) a.file->keptBy = nullptr;
    }
    attached.clear();
    if (db) sqlite3_close_v2(db);
    db = nullptr;
    nextSchema = 1;
    closeAfterTransaction = false;
}

int Engine::Connect(FileShared& f) {
    TxConnection& c = txc_;
    c.Close();
    if (sqlite3_open_v2(f.path.c_str(), &c.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        c.Close();
        return StatusIoError;
    }
    sqlite3_busy_handler(c.db, BusyHandler, &c.busy);
    c.busy = BusyContext{&f, true, false, false, NowNs() + kReadWaitNs};
    int status = ConfigureConnection(c.db);
    if (status == StatusOk) status = SyncFully(c.db);
    // Nothing of a transaction reaches the files before End, so other processes
    // keep reading them while it runs.
    for (const char* sql : {"PRAGMA cache_spill = OFF", "PRAGMA cache_size = -65536"}) {
        if (status != StatusOk) break;
        const int rc = sqlite3_exec(c.db, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) status = (rc & 0xFF) == SQLITE_BUSY ? StatusFileLocked : StatusFor(rc);
    }
    if (status != StatusOk) {
        c.Close();
        return status;
    }
    c.attached.push_back({&f, "main", std::make_unique<Route>(c.db, "main", f.spec)});
    f.keptBy = &c;
    return StatusOk;
}

int Engine::Attach(FileShared& f) {
    TxConnection& c = txc_;
    if (c.attached.size() >= kMaxTransactionFiles && !c.MakeRoom()) return StatusTooManyTransactionFiles;
    // Attaching reads the file's schema and so may meet another process's commit:
    // the busy policy is armed first.
    const std::string schema = Numbered('t', c.nextSchema++);
    const std::string sql = "ATTACH DATABASE ?1 AS " + schema;
    c.busy = BusyContext{&f, true, false, false, NowNs() + kReadWaitNs};
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(c.db, sql.c_str(), -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(s, 1, f.path.c_str(), -1, SQLITE_TRANSIENT);
        rc = sqlite3_step(s);
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) return (rc & 0xFF) == SQLITE_BUSY ? StatusFileLocked : StatusFor(rc);
    c.attached.push_back({&f, schema, std::make_unique<Route>(c.db, schema, f.spec)});
    f.keptBy = &c;
    return StatusOk;
}

int Engine::Join(FileShared& f) {
    if (f.txRoute) return StatusOk;
    TxConnection& c = txc_;
    if (!tx_.begun) {
        // A commit over several files names its super-journal after the main file,
        // and only the transaction's hold on that file keeps other processes from
        // taking the super-journal for an orphan while it commits: the kept
        // connection serves a transaction whose first file is its main one.
        if (c.db == nullptr || c.closeAfterTransaction || c.attached.empty() || c.attached.front().file != &f)
            if (const int status = Connect(f); status != StatusOk) return status;
        c.busy = BusyContext{&f, true, false, false, NowNs() + kReadWaitNs};
        if (sqlite3_exec(c.db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
            return StatusFor(sqlite3_errcode(c.db));
        tx_.begun = true;
    }
    TxConnection::Attachment* a = c.Find(f);
    if (a == nullptr) {
        if (const int status = Attach(f); status != StatusOk) return status;
        a = &c.attached.back();
    }
    // An attached file takes the sync level SQLite's build gives ATTACH, FULL in
    // Debian's, and SQLite refuses to change it inside a transaction.
    Route& route = *a->route;
    route.Renew();
    // Take SQLite's write lock on the file now: until End nobody else can write
    // it, which makes the autoincrement count and the record locks ours to keep.
    int status;
    if (sqlite3_stmt* s = Prepare(f, route, Sql::Reserve, 0, true, status)) {
        StmtScope scope(s);
        status = RunWrite(f, route, s);
    }
    if (status != StatusOk) {
        // Refused at the first file, the transaction holds nothing yet: what SQLite
        // began for it ends, so that no lock stays behind. A later file stays
        // attached for the next try.
        if (tx_.joined.empty()) {
            sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
            tx_.begun = false;
        }
        return status;
    }
    f.txRoute = &route;
    f.nextAuto.clear();
    ++f.localWrites;
    tx_.joined.push_back(f.shared_from_this());
    return StatusOk;
}

int Engine::End() {
    if (!tx_.active) return StatusNoTransaction;
    int status = StatusOk;
    if (!tx_.joined.empty()) {
        sqlite3* db = txc_.db;
        // SQLite gives a transaction up by itself after a full disk or an I/O error.
        if (sqlite3_get_autocommit(db)) status = StatusTransactionError;
        // The counts the transaction changed go in with its records.
        for (auto& f : tx_.joined) {
            if (status != StatusOk || f->txCounts.empty()) continue;
            const std::vector<std::int64_t> delta = std::move(f->txCounts);
            f->txCounts.clear();
            status = AddCounts(*f, *f->txRoute, delta, true);
        }
        if (status == StatusOk) {
            txc_.busy = BusyContext{nullptr, true, false, false, NowNs() + kReadWaitNs};
            const int rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) status = (rc & 0xFF) == SQLITE_BUSY ? StatusFileLocked : StatusFor(rc);
        }
        if (status != StatusOk && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    FinishTransaction();
    return status;
}

int Engine::Abort() {
    if (!tx_.active) return StatusNoTransaction;
    FinishTransaction();
    return StatusOk;
}

void Engine::FinishTransaction() {
    // Whatever End did not commit is rolled back, and the connection holds no lock
    // from here on.
    if (tx_.begun && txc_.db != nullptr && !sqlite3_get_autocommit(txc_.db))
        sqlite3_exec(txc_.db, "ROLLBACK", nullptr, nullptr, nullptr);
    for (auto& f : tx_.joined) {
        f->txRoute = nullptr;
        f->txCounts.clear();
        f->nextAuto.clear();
        ++f->localWrites;
    }
    // The pages of the files are kept for the next transaction, which finds them
    // still good unless another process committed, up to a bound.
    if (txc_.db != nullptr) {
        int used = 0, highest = 0;
        if (sqlite3_db_status(txc_.db, SQLITE_DBSTATUS_CACHE_USED, &used, &highest, 0) == SQLITE_OK &&
            used > kKeptCacheBytes)
            sqlite3_db_release_memory(txc_.db);
    }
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
    // Files without a handle close here, and leave the connection.
    tx_ = Transaction{};
    if (txc_.closeAfterTransaction) txc_.Close();
    for (const auto& id : ids)
        if (auto it = files_.find(id); it != files_.end() && it->second.expired()) files_.erase(it);
}

}  // namespace btrieve::detail
