#pragma once
// The record manager of one process: its handles (one per open position block),
// the data files they have open (one SQLite connection each, shared by every
// handle of the file), the record locks of its handles, and its transaction.
//
// Every call runs under one mutex; the system calls from one thread, and the
// mutex keeps a second thread from tearing a handle or a transaction.
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/btrieve/Btrieve.h"
#include "platform/btrieve/KeyCodec.h"
#include "platform/btrieve/LockFile.h"
#include "platform/btrieve/Store.h"

namespace btrieve::detail {

class Engine;
struct FileShared;
struct TxConnection;

// What a busy SQLite lock handler needs to decide between waiting and giving up.
struct BusyContext {
    FileShared* file = nullptr;  // the file the statement works on
    bool writing = false;
    bool blockedByTransaction = false;
    bool blockedExclusive = false;
    std::int64_t deadlineNs = 0;
};

struct Row {
    long long addr = 0;
    std::string data;
    std::string key;       // stored key bytes; empty for steps and for a null key
    long long place = 0;   // its place among equal keys of a key with duplicates
};

// Rows read by one statement. Cleared rows keep their strings, so a walk that
// reads batch after batch into one buffer allocates only for its first batch.
class RowBuffer {
public:
    void Clear() { count_ = 0; }
    Row& Add() {
        if (count_ == rows_.size()) rows_.emplace_back();
        return rows_[count_++];
    }
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    Row& operator[](size_t i) { return rows_[i]; }

private:
    std::vector<Row> rows_;
    size_t count_ = 0;
};

// A handle's position. The logical position (in one key's order) is the key
// bytes and place of the current record, or of the gap a deleted record left;
// Get Next and Get Previous seek from it afresh on every call. The physical
// position (record address order) serves the steps.
enum class Where : std::uint8_t { None, OnRecord, Between, BeforeFirst, AfterLast };

struct Position {
    Where logical = Where::None;
    int key = -1;
    std::string keyBytes;
    long long place = 0;

    Where physical = Where::None;
    long long physAddr = 0;

    // The current record as this handle read or wrote it: Update and Delete act
    // on it, and refuse (status 80) when the file holds something else by now.
    bool current = false;
    long long currentAddr = 0;
    std::string record;
};

// Records read ahead of a handle walking a key or the addresses. Valid while the
// file shows no change: its SQLite change counter (bumped by every commit, before
// anything of it can be read) and this process's own uncommitted writes.
struct Readahead {
    // Rows just read into rows, the first of them delivered: the rest serve op on key.
    void Served(int walkOp, int walkKey, const Route& route, std::uint64_t writes, std::uint32_t counter, bool atEnd,
                size_t asked) {
        valid = true;
        op = walkOp;
        key = walkKey;
        routeGeneration = route.Generation();
        localWrites = writes;
        changeCounter = counter;
        exhausted = atEnd;
        batch = asked;
        next = 1;
    }

    bool valid = false;
    int op = 0;
    int key = -1;
    std::uint64_t routeGeneration = 0;
    std::uint64_t localWrites = 0;
    std::uint32_t changeCounter = 0;
    RowBuffer rows;
    size_t next = 0;
    bool exhausted = false;
    size_t batch = 0;
};

struct RecordLock {
    std::uint64_t holder = 0;  // the handle's serial; 0 when only the transaction holds it
    bool multiple = false;
    bool takenInTransaction = false;
    bool transaction = false;  // written by this process's concurrent transaction
};

struct FileShared : std::enable_shared_from_this<FileShared> {
    dev_t dev = 0;
    ino_t ino = 0;
    std::filesystem::path path;
    std::string block;  // the create block as stored
    FileSpec spec;
    std::vector<KeyCodec> keys;

    LockFile lock;
    bool lockless = false;  // no lock file could be had: the file is read only
    sqlite3* db = nullptr;
    BusyContext busy;
    std::unique_ptr<Route> own;
    sqlite3_file* ownFile = nullptr;  // SQLite's own file object, for the change counter
    bool cacheable = false;           // a local file system: the change counter is coherent
    bool storageReadOnly = false;

    int handles = 0;
    bool exclusive = false;  // opened in exclusive mode by one of this process's handles

    // The transaction's route while the transaction has written the file.
    Route* txRoute = nullptr;
    // The transaction connection that keeps the file attached, if one does.
    TxConnection* keptBy = nullptr;
    bool txLocked = false;
    std::map<int, std::int64_t> nextAuto;  // next autoincrement per key, while the transaction holds the file

    std::uint64_t localWrites = 0;
    std::map<long long, RecordLock> recordLocks;

    // The file's counts as Stat last read them, kept while the file does not change.
    bool statValid = false;
    std::uint64_t statRoute = 0, statWrites = 0;
    std::uint32_t statCounter = 0;
    std::vector<std::int64_t> statCounts;  // the records, then each key's distinct values

    // What this process's transaction changed in the counts, written at End.
    std::vector<std::int64_t> txCounts;

    ~FileShared();
    Route& Access() { return txRoute ? *txRoute : *own; }
    std::optional<std::uint32_t> ChangeCounter() const;
    // Whether another process holds the file's write lock: it waits for every read
    // lock to go before it can commit.
    bool WriterWaiting() const;
};

struct Handle {
    std::uint64_t serial = 0;
    std::shared_ptr<FileShared> file;
    bool readOnly = false;
    bool exclusive = false;
    Position pos;
    long long single = 0;  // the record of the single lock, 0 when none
    std::set<long long> multiple;
    Readahead ahead;
};

// The connection that commits this process's transactions, with every file the
// transactions wrote attached to it. It is kept from one transaction to the next
// with its attachments and their prepared statements, so that a transaction over
// the files the last one wrote opens, attaches and prepares nothing. Between
// transactions it holds no lock: SQLite takes a file's locks at a transaction's
// first use of the file and lets them go at its end, and reads the file's change
// counter when it takes them again, which shows what other processes committed
// meanwhile. A file leaves it when the file's last handle closes; the whole
// connection goes with its main file.
struct TxConnection {
    struct Attachment {
        FileShared* file = nullptr;  // nullptr once the file closed
        std::string schema;
        std::unique_ptr<Route> route;
    };
    sqlite3* db = nullptr;
    BusyContext busy;
    std::vector<Attachment> attached;  // the main database first
    int nextSchema = 1;
    bool closeAfterTransaction = false;  // a closed file could not leave it at once

    ~TxConnection() { Close(); }
    Attachment* Find(const FileShared& f);
    // The file's last handle closes: its attachment goes.
    void Forget(FileShared& f);
    // Lets go of an attachment no file of the running transaction uses, to make
    // room for another; false when there is none.
    bool MakeRoom();
    void Close();
};

struct Transaction {
    bool active = false;
    bool exclusive = true;
    bool wait = false;
    bool begun = false;  // begun on the transaction connection, at the first file it writes
    std::vector<std::shared_ptr<FileShared>> joined;  // written: their routes on the connection, the first its main
    std::vector<std::shared_ptr<FileShared>> locked;  // holding TxByte
};

// Up to this many files can be written in one transaction: the transaction's
// connection holds the first as its main database and attaches the others, and
// SQLite attaches at most 10.
inline constexpr size_t kMaxTransactionFiles = 11;

class Engine {
public:
    static Engine& Instance();

    int Call(int operation, void* positionBlock, void* dataBuffer, int* dataLength, void* keyBuffer, int keyNumber);

    // The whole-file helpers and Create share this: recovers a hot journal of the
    // file at path and leaves no journal behind, so that what replaces the file
    // cannot be rolled back into the old one's pages.
    static void SettleJournal(const std::filesystem::path& path);

private:
    Engine();

    struct Args {
        int op = 0;
        int bias = 0;
        bool concurrent = false;
        void* pb = nullptr;
        unsigned char* data = nullptr;
        int* len = nullptr;
        int dataLen = 0;
        unsigned char* key = nullptr;
        int keyNumber = 0;
    };

    Handle* HandleOf(void* positionBlock);
    void ReleaseHandle(Handle& h);

    int Open(Args& a);
    // The first open of a data file in this process: its lock file, its connection, its layout.
    std::shared_ptr<FileShared> OpenFile(const std::filesystem::path& host, const struct stat& st, bool exclusive,
                                         int& status);
    int ReadLayout(FileShared& f, const struct stat& st);
    int Close(Args& a, Handle& h);
    int Create(Args& a);
    int Stat(Args& a, Handle& h);
    int Reset();

    int GetByKey(Args& a, Handle& h);
    int GetNextPrev(Args& a, Handle& h);
    int Step(Args& a, Handle& h);
    int Walk(Args& a, Handle& h, int key);
    int GetPosition(Args& a, Handle& h);
    int GetDirect(Args& a, Handle& h);
    // The records and distinct key values a write adds (or takes away): written
    // with the write outside a transaction, gathered for End inside one.
    int AddCounts(FileShared& f, Route& r, const std::vector<std::int64_t>& delta, bool now = false);
    int ReadCounts(FileShared& f, Route& r, std::vector<std::int64_t>& counts);
    // The first column of the one row a probe of a key value finds, if it finds one.
    int ProbeKey(FileShared& f, Route& r, Sql kind, int key, const std::string& stored, std::optional<long long>& found);
    // A key value's place after every equal one (1 for the first), and whether it is the first.
    int NextPlace(FileShared& f, Route& r, int key, const std::string& stored, long long& place, bool& first);
    // Whether some record still has a key value.
    int AnyWithKey(FileShared& f, Route& r, int key, const std::string& stored, bool& any);
    int Insert(Args& a, Handle& h);
    int Update(Args& a, Handle& h);
    int Delete(Args& a, Handle& h);
    int Unlock(Args& a, Handle& h);

    int Begin(Args& a);
    int End();
    int Abort();
    void FinishTransaction();
    // A new transaction connection with the file as its main database.
    int Connect(FileShared& f);
    int Attach(FileShared& f);

    // Locks and the transaction's hold on files.
    int BeforeRead(Handle& h, bool locking);
    int BeforeWrite(FileShared& f);
    int TakeTransactionLock(FileShared& f);
    int Join(FileShared& f);
    int LockRecord(Handle& h, long long addr, bool multiple);
    void UnlockRecord(FileShared& f, long long addr, std::uint64_t holder);
    class WriteHold {
    public:
        WriteHold(Engine& engine, Handle& h, long long addr);
        ~WriteHold();
        WriteHold(const WriteHold&) = delete;
        WriteHold& operator=(const WriteHold&) = delete;
        int status = StatusOk;

    private:
        FileShared& file_;
        long long addr_;
        bool temporary_ = false;
    };

    // Running statements on a route. Every statement is prepared and run with the
    // busy policy of its connection armed for the file it works on.
    BusyContext& Arm(FileShared& f, Route& r, bool writing);
    int Failure(FileShared& f, Route& r, int rc);
    sqlite3_stmt* Prepare(FileShared& f, Route& r, Sql kind, int key, bool writing, int& status);
    int OutsideTransaction(Route& r) const;
    // With cut, a long read of the file's own connection stops early, cut set,
    // when another process waits to write the file.
    int StepRows(FileShared& f, Route& r, sqlite3_stmt* s, bool writing, RowBuffer& out, bool withKey,
                 bool* cut = nullptr);
    int RunWrite(FileShared& f, Route& r, sqlite3_stmt* s);
    int Fetch(FileShared& f, int op, int key, const Position& from, size_t limit, RowBuffer& out, bool* cut);
    // The record a keyed read finds, and up to limit - 1 records that follow it in
    // the read's direction.
    int FindRecord(Handle& h, int op, int key, const std::string& stored, RowBuffer& out, size_t limit = 1);
    int Deliver(Args& a, Handle& h, Row& row, int key, bool lock, bool multiple);
    void CopyOut(Args& a, Handle& h, const Row& row, int key, int& status);

    std::mutex mutex_;
    std::vector<std::unique_ptr<Handle>> handles_;
    std::map<std::pair<dev_t, ino_t>, std::weak_ptr<FileShared>> files_;
    std::set<std::string> checkedFolders_;  // folders searched for orphaned super-journals
    // The files whose definitions were found right, as they were then.
    struct FileVersion {
        off_t size = 0;
        struct timespec mtime {}, ctime {};
        HeaderMarks marks;
        static FileVersion Of(const struct stat& st) { return {st.st_size, st.st_mtim, st.st_ctim, {}}; }
        bool SameFile(const FileVersion& o) const {
            return size == o.size && mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec &&
                   ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
        }
    };
    std::map<std::pair<dev_t, ino_t>, FileVersion> checkedFiles_;
    Transaction tx_;
    TxConnection txc_;
    std::uint64_t nextSerial_;
    // Set by LockRecord when another process holds the lock: only such a lock can
    // end while we wait.
    bool lockConflictElsewhere_ = false;
};

}  // namespace btrieve::detail
