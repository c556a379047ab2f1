// The record manager against hand-written SQLite doing the same work on the same
// schema, in the same run. The run goes in rounds: in each round every pair of
// measures runs once, the pairs in random order and the two sides of a pair in
// random order, one right after the other. A pair's figure is the median of its
// per-round ratios, so that a slow spell of the machine, which falls on both sides
// of one round, cancels out. --rounds=N sets the number of rounds (7), --pairs=REGEX
// runs only the pairs whose description matches.
//
// Records of 80 bytes with 5 keys:
//   1-4    autoincrement number            key 0 (its order is the address order)
//   5-12   code, unique                    key 1
//   13-20  group, duplicates (1000 values) key 2
//   21-40  name, duplicates, case-insensitive key 3 (its order jumps about the addresses)
//   41-46  date, duplicates                key 4
//
// Every SQLite file of the process goes through a VFS that counts syncs and reads, so
// each commit shows how many syncs it waits for (times one sync measured on the same
// disk, that is the floor under the commit) and each transaction how often it reads a file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "platform/btrieve/Btrieve.h"
#include "platform/btrieve/LockFile.h"

namespace {

using namespace btrieve;
using btrieve::detail::LockFile;
namespace stdfs = std::filesystem;

constexpr int kRecords = 100000;     // the file the reads and the opens work on
constexpr int kSmallFile = 1000;     // the file single writes change
constexpr int kStatSmall = 10000;    // Stat's small file
constexpr int kStatLarge = 1000000;  // Stat's large file
constexpr int kFolderFiles = 1000;   // the files of a large data folder
constexpr int kFillBatch = 100000;   // inserts per transaction when a file is made
constexpr int kSingleWrites = 200;  // writes outside a transaction per repetition
constexpr int kFiveFileCommits = 60;
constexpr int kLength = 80;
constexpr int kKeys = 5;

stdfs::path gFolder;

void Require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "btrieve_bench: %s failed\n", what);
    std::abort();
}

// --- syncs and reads ---------------------------------------------------------------

// Syncs asked of the disk by every SQLite connection of the process. A file's own
// syncs pass through the counting VFS; the unix VFS also syncs a folder (after
// creating a journal in it, after deleting a super-journal), and it opens a folder
// for nothing else, so its folder opens count those.
std::uint64_t gSyncs = 0;
// Reads of a file that reach the kernel: a page, a journal's header, a file's
// header. Pages SQLite has in its cache or mapped in memory are not among them.
std::uint64_t gReads = 0;

sqlite3_vfs* gUnix = nullptr;
sqlite3_vfs gCounting;
sqlite3_syscall_ptr gOpenDirectory = nullptr;

struct CountedFile {
    sqlite3_file base;
    sqlite3_file* real;  // the unix VFS's own file, right behind this one
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<CountedFile*>(f)->real; }
const sqlite3_io_methods& Methods(sqlite3_file* f) { return *Real(f)->pMethods; }

const sqlite3_io_methods kCountedMethods = {
    3,
    [](sqlite3_file* f) { return Methods(f).xClose(Real(f)); },
    [](sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
        ++gReads;
        return Methods(f).xRead(Real(f), p, n, at);
    },
    [](sqlite3_file* f, const void* p, int n, sqlite3_int64 at) { return Methods(f).xWrite(Real(f), p, n, at); },
    [](sqlite3_file* f, sqlite3_int64 size) { return Methods(f).xTruncate(Real(f), size); },
    [](sqlite3_file* f, int flags) {
        ++gSyncs;
        return Methods(f).xSync(Real(f), flags);
    },
    [](sqlite3_file* f, sqlite3_int64* size) { return Methods(f).xFileSize(Real(f), size); },
    [](sqlite3_file* f, int level) { return Methods(f).xLock(Real(f), level); },
    [](sqlite3_file* f, int level) { return Methods(f).xUnlock(Real(f), level); },
    [](sqlite3_file* f, int* out) { return Methods(f).xCheckReservedLock(Real(f), out); },
    [](sqlite3_file* f, int op, void* arg) { return Methods(f).xFileControl(Real(f), op, arg); },
    [](sqlite3_file* f) { return Methods(f).xSectorSize(Real(f)); },
    [](sqlite3_file* f) { return Methods(f).xDeviceCharacteristics(Real(f)); },
    [](sqlite3_file* f, int region, int size, int extend, void volatile** p) {
        return Methods(f).xShmMap(Real(f), region, size, extend, p);
    },
    [](sqlite3_file* f, int offset, int n, int flags) { return Methods(f).xShmLock(Real(f), offset, n, flags); },
    [](sqlite3_file* f) { Methods(f).xShmBarrier(Real(f)); },
    [](sqlite3_file* f, int deleteFlag) { return Methods(f).xShmUnmap(Real(f), deleteFlag); },
    [](sqlite3_file* f, sqlite3_int64 at, int n, void** p) { return Methods(f).xFetch(Real(f), at, n, p); },
    [](sqlite3_file* f, sqlite3_int64 at, void* p) { return Methods(f).xUnfetch(Real(f), at, p); },
};

int CountedOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* counted = reinterpret_cast<CountedFile*>(f);
    counted->real = reinterpret_cast<sqlite3_file*>(counted + 1);
    const int rc = gUnix->xOpen(gUnix, name, counted->real, flags, outFlags);
    counted->base.pMethods = counted->real->pMethods ? &kCountedMethods : nullptr;
    return rc;
}

int CountedOpenDirectory(const char* path, int* fd) {
    const int rc = reinterpret_cast<int (*)(const char*, int*)>(gOpenDirectory)(path, fd);
    if (rc == SQLITE_OK) ++gSyncs;
    return rc;
}

// Before the first connection of the process. The unix VFS's other methods do
// not look at the VFS they are called through, so they serve as they are.
void CountSyncs() {
    gUnix = sqlite3_vfs_find(nullptr);
    gCounting = *gUnix;
    gCounting.zName = "qv-counting";
    gCounting.szOsFile = static_cast<int>(sizeof(CountedFile)) + gUnix->szOsFile;
    gCounting.xOpen = CountedOpen;
    sqlite3_vfs_register(&gCounting, 1);
    gOpenDirectory = gUnix->xGetSystemCall(gUnix, "openDirectory");
    if (gOpenDirectory)
        gUnix->xSetSystemCall(gUnix, "openDirectory", reinterpret_cast<sqlite3_syscall_ptr>(CountedOpenDirectory));
}

// Times the part of an iteration a measure is about and counts the syncs and reads
// it asks for; positioning and setting up stay off the clock.
class Stopwatch {
public:
    template <class Work>
    double operator()(Work&& work) {
        const std::uint64_t syncs = gSyncs, reads = gReads;
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        syncs_ += gSyncs - syncs;
        reads_ += gReads - reads;
        return took.count();
    }
    // For measures that commit once per iteration: the syncs of one commit, and the
    // reads of one iteration.
    void Report(benchmark::State& state) const {
        if (state.iterations() == 0) return;
        const auto n = static_cast<double>(state.iterations());
        state.counters["syncs"] = static_cast<double>(syncs_) / n;
        state.counters["reads"] = static_cast<double>(reads_) / n;
    }

private:
    std::uint64_t syncs_ = 0, reads_ = 0;
};

// One sync on the benchmark folder's disk as SQLite asks for it on Linux: an
// fdatasync after a 4 KiB block of the file was overwritten.
void Sync_Disk(benchmark::State& state) {
    const stdfs::path p = gFolder / "sync.tmp";
    const int fd = ::open(p.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    Require(fd >= 0, "open of the sync file");
    std::string block(4096, 'x');
    const auto size = static_cast<ssize_t>(block.size());
    Require(::pwrite(fd, block.data(), block.size(), 0) == size && ::fdatasync(fd) == 0, "first sync");
    Stopwatch clock;
    int i = 0;
    for (auto _ : state) {
        block[0] = static_cast<char>('a' + i++ % 26);
        Require(::pwrite(fd, block.data(), block.size(), 0) == size, "write");
        state.SetIterationTime(clock([&] { Require(::fdatasync(fd) == 0, "fdatasync"); }));
    }
    ::close(fd);
    stdfs::remove(p);
}

// --- data files ----------------------------------------------------------------

FileSpec BenchSpec() {
    FileSpec spec;
    spec.recordLength = kLength;
    auto key = [](std::uint16_t pos, std::uint16_t len, std::uint8_t type, bool dups, bool ci = false) {
        KeySpec k;
        k.duplicates = dups;
        k.modifiable = type != TypeAutoIncrement;
        k.segments.push_back(KeySegment{pos, len, type, false, ci});
        return k;
    };
    spec.keys = {key(1, 4, TypeAutoIncrement, false), key(5, 8, TypeString, false), key(13, 8, TypeString, true),
                 key(21, 20, TypeString, true, true), key(41, 6, TypeString, true)};
    return spec;
}

std::string Code(int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "C%07d", i);
    return std::string(buf, 8);
}

// Record i, its number zero: an insert gives it the next one.
std::string MakeRecord(int i) {
    static const char* names[] = {"Anderson", "baker", "Clark", "davis", "Evans", "fischer", "Garcia", "hughes"};
    char buf[kLength + 1];
    std::snprintf(buf, sizeof buf, "%c%c%c%cC%07dG%07d%-20.20s%06d%-34s", 0, 0, 0, 0, i, (i * 7919) % 1000,
                  (std::string(names[i % 8]) + std::to_string(i % 977)).c_str(), 200000 + (i % 3650), "");
    std::string r(buf, kLength);
    std::memset(r.data(), 0, 4);
    return r;
}

// The record as an update changes it: a byte outside every key.
std::string Changed(std::string rec, int i) {
    rec[60] = static_cast<char>('a' + i % 26);
    return rec;
}

std::string KeyBuf(std::string_view key) {
    std::string k(std::max<size_t>(256, key.size() + 1), '\0');
    std::memcpy(k.data(), key.data(), key.size());
    return k;
}

int Tx(int op) {
    int len = 0;
    return BTRV(op, nullptr, nullptr, &len, nullptr, 0);
}

// A name not used before in this run.
stdfs::path NewPath(const std::string& stem, const stdfs::path& folder = gFolder) {
    static int serial = 0;
    return folder / (stem + std::to_string(serial++) + ".lf");
}

// The same file by a name in another case than on disk.
stdfs::path OtherCase(const stdfs::path& p) {
    std::string name = p.filename().string();
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return p.parent_path() / name;
}

struct Open {
    unsigned char pb[PositionBlockSize] = {};
    explicit Open(const stdfs::path& p) {
        std::string key = KeyBuf(p.string());
        int len = 0;
        Require(BTRV(OpOpen, pb, nullptr, &len, key.data(), OpenNormal) == StatusOk, "open");
    }
    ~Open() {
        int len = 0;
        BTRV(OpClose, pb, nullptr, &len, nullptr, 0);
    }
    Open(const Open&) = delete;
    Open& operator=(const Open&) = delete;
};

int Insert(Open& f, std::string& rec) {
    static unsigned char key[256];
    int len = kLength;
    return BTRV(OpInsert, f.pb, rec.data(), &len, key, 0);
}

// A new data file of records 0 to n - 1 in the folder, written in transactions of
// kFillBatch inserts.
stdfs::path MakeFile(const std::string& stem, int n, const stdfs::path& folder = gFolder) {
    const stdfs::path p = NewPath(stem, folder);
    std::string block = BuildCreateBlock(BenchSpec());
    std::string key = KeyBuf(p.string());
    unsigned char pb[PositionBlockSize] = {};
    int len = static_cast<int>(block.size());
    Require(BTRV(OpCreate, pb, block.data(), &len, key.data(), 0) == StatusOk, "create");
    Open f(p);
    for (int i = 0; i < n; ++i) {
        if (i % kFillBatch == 0) Require(Tx(OpBeginTransaction) == StatusOk, "begin");
        std::string rec = MakeRecord(i);
        Require(Insert(f, rec) == StatusOk, "insert");
        if (i % kFillBatch == kFillBatch - 1 || i == n - 1) Require(Tx(OpEndTransaction) == StatusOk, "end");
    }
    return p;
}

// The files of n records that reads, opens and Stat work on, each made once.
const stdfs::path& FileOf(int n) {
    static std::map<int, stdfs::path> made;
    auto it = made.find(n);
    if (it == made.end()) it = made.emplace(n, MakeFile("records" + std::to_string(n) + "-", n)).first;
    return it->second;
}

void Discard(const stdfs::path& p) { Require(DeleteDataFile(p.string()) == StatusOk, "delete of a data file"); }

std::vector<std::string> RandomCodes() {
    std::mt19937 rng(42);
    std::vector<std::string> codes;
    for (int i = 0; i < 4096; ++i) codes.push_back(Code(static_cast<int>(rng() % kRecords)));
    return codes;
}

// --- hand-written SQLite ---------------------------------------------------------

// Declared before its statements, so that it closes after them.
class Connection {
public:
    explicit Connection(const stdfs::path& p) {
        Require(sqlite3_open_v2(p.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK,
                "sqlite3_open_v2");
    }
    ~Connection() { sqlite3_close(db_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    operator sqlite3*() const { return db_; }

    void Exec(const std::string& sql) const {
        Require(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK, sql.c_str());
    }
    // What a program that writes sets, as the record manager does.
    void FullSync() const { Exec("PRAGMA synchronous = FULL"); }

private:
    sqlite3* db_ = nullptr;
};

class Statement {
public:
    Statement(sqlite3* db, const std::string& sql) {
        Require(sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s_, nullptr) == SQLITE_OK,
                sql.c_str());
    }
    Statement(Statement&& other) noexcept : s_(other.s_) { other.s_ = nullptr; }
    ~Statement() { sqlite3_finalize(s_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement& operator=(Statement&&) = delete;
    operator sqlite3_stmt*() const { return s_; }

    // Steps a statement that returns no rows, and resets it.
    void Run(const char* what) const {
        const int rc = sqlite3_step(s_);
        sqlite3_reset(s_);
        Require(rc == SQLITE_DONE, what);
    }

private:
    sqlite3_stmt* s_ = nullptr;
};

void BindBytes(sqlite3_stmt* s, int index, std::string_view bytes) {
    sqlite3_bind_blob(s, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
}

std::string ColumnBytes(sqlite3_stmt* s, int column) {
    return std::string(static_cast<const char*>(sqlite3_column_blob(s, column)),
                       static_cast<size_t>(sqlite3_column_bytes(s, column)));
}

// The stored key bytes as a hand-written program would build them for this schema.
void StoredKeys(const std::string& rec, std::int32_t number, std::string (&keys)[kKeys]) {
    const auto n = static_cast<std::uint32_t>(number) ^ 0x80000000u;
    keys[0] = {static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8), static_cast<char>(n)};
    keys[1].assign(rec, 4, 8);
    keys[2].assign(rec, 12, 8);
    keys[3].assign(rec, 20, 20);
    for (char& c : keys[3])
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    keys[4].assign(rec, 40, 6);
}

// Binds ?1 to the record and ?2 to ?6 to its stored keys, the columns both the
// insert and the update write. The keys stay bound until the next call.
void BindRow(sqlite3_stmt* s, const std::string& rec, std::string (&keys)[kKeys]) {
    std::int32_t number;
    std::memcpy(&number, rec.data(), 4);
    StoredKeys(rec, number, keys);
    BindBytes(s, 1, rec);
    for (int k = 0; k < kKeys; ++k) BindBytes(s, k + 2, keys[k]);
}

// One data file as a hand-written program writes it: the next number from the
// highest stored one (as the record manager must find it), then the row.
class PlainFile {
public:
    PlainFile(sqlite3* db, const std::string& schema)
        : highest_(db, "SELECT k0 FROM " + schema + ".r WHERE k0 IS NOT NULL ORDER BY k0 DESC LIMIT 1"),
          insert_(db, "INSERT INTO " + schema + ".r (d, k0, k1, k2, k3, k4) VALUES (?1, ?2, ?3, ?4, ?5, ?6)") {}

    std::int32_t NextNumber() const {
        std::uint32_t n = 0x80000000u;
        if (sqlite3_step(highest_) == SQLITE_ROW) {
            const auto* b = static_cast<const unsigned char*>(sqlite3_column_blob(highest_, 0));
            n = static_cast<std::uint32_t>(b[0]) << 24 | static_cast<std::uint32_t>(b[1]) << 16 |
                static_cast<std::uint32_t>(b[2]) << 8 | b[3];
        }
        sqlite3_reset(highest_);
        return static_cast<std::int32_t>(n ^ 0x80000000u) + 1;
    }

    void Insert(std::string& rec, std::int32_t number) {
        std::memcpy(rec.data(), &number, 4);
        BindRow(insert_, rec, keys_);
        insert_.Run("insert");
    }

private:
    Statement highest_, insert_;
    std::string keys_[kKeys];
};

// The layout row, as the record manager reads it on every open.
std::string ReadSpecRow(sqlite3* db) {
    const Statement s(db, "SELECT block FROM qv_spec");
    Require(sqlite3_step(s) == SQLITE_ROW, "read of the layout row");
    return ColumnBytes(s, 0);
}

// --- open and close --------------------------------------------------------------
// The file by its name as on disk, by a name in another case (as the programs name
// "HFee.lf" where the disk has "Hfee.lf"), by a name in another case in a data folder
// of kFolderFiles files, and a file this process has not opened before.

enum class Naming { SameCase, OtherCase, LargeFolder };

// A data folder of kFolderFiles files, one of them a data file: the data file.
const stdfs::path& LargeFolderFile() {
    static const stdfs::path file = [] {
        const stdfs::path folder = gFolder / "large";
        stdfs::create_directories(folder);
        for (int i = 0; i + 1 < kFolderFiles; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Rpt%04d.txt", i);
            Require(static_cast<bool>(std::ofstream(folder / name) << "report"), "a file of the large folder");
        }
        return MakeFile("Hfee", 0, folder);
    }();
    return file;
}

void OpenClose_RecordManager(benchmark::State& state, Naming naming) {
    const stdfs::path& p = naming == Naming::LargeFolder ? LargeFolderFile() : FileOf(kRecords);
    std::string key = KeyBuf((naming == Naming::SameCase ? p : OtherCase(p)).string());
    unsigned char pb[PositionBlockSize] = {};
    for (auto _ : state) {
        int len = 0;
        if (BTRV(OpOpen, pb, nullptr, &len, key.data(), OpenNormal) != StatusOk) {
            state.SkipWithError("open failed");
            break;
        }
        BTRV(OpClose, pb, nullptr, &len, nullptr, 0);
    }
}

void OpenClose_SQLite(benchmark::State& state, Naming naming) {
    const stdfs::path& p = naming == Naming::LargeFolder ? LargeFolderFile() : FileOf(kRecords);
    for (auto _ : state) {
        const Connection db(p);
        benchmark::DoNotOptimize(ReadSpecRow(db));
    }
}

// Copies of an empty data file that no handle of this process has opened, each a
// file of its own with its lock file beside it, as other programs leave them.
class FreshFiles {
public:
    explicit FreshFiles(const std::string& stem) : folder_(gFolder / stem) {
        static const stdfs::path source = MakeFile("fresh", 0);
        source_ = source;
        stdfs::create_directories(folder_);
    }
    ~FreshFiles() { stdfs::remove_all(folder_); }
    FreshFiles(const FreshFiles&) = delete;
    FreshFiles& operator=(const FreshFiles&) = delete;

    const stdfs::path& Next() {
        current_ = folder_ / ("Fresh" + std::to_string(serial_++) + ".lf");
        stdfs::copy_file(source_, current_);
        Require(static_cast<bool>(std::ofstream(LockFile::PathFor(current_))), "a lock file");
        return current_;
    }
    // The file of Next, once it is closed.
    void Remove() const {
        stdfs::remove(LockFile::PathFor(current_));
        stdfs::remove(current_);
    }

private:
    stdfs::path source_, folder_, current_;
    int serial_ = 0;
};

void FirstOpen_RecordManager(benchmark::State& state) {
    FreshFiles files("first-rm");
    Stopwatch clock;
    unsigned char pb[PositionBlockSize] = {};
    for (auto _ : state) {
        std::string key = KeyBuf(files.Next().string());
        int status = StatusOk;
        state.SetIterationTime(clock([&] {
            int len = 0;
            status = BTRV(OpOpen, pb, nullptr, &len, key.data(), OpenNormal);
            BTRV(OpClose, pb, nullptr, &len, nullptr, 0);
        }));
        if (status != StatusOk) state.SkipWithError("open failed");
        files.Remove();
    }
}

void FirstOpen_SQLite(benchmark::State& state) {
    FreshFiles files("first-sqlite");
    Stopwatch clock;
    for (auto _ : state) {
        const stdfs::path& p = files.Next();
        state.SetIterationTime(clock([&] {
            const Connection db(p);
            benchmark::DoNotOptimize(ReadSpecRow(db));
        }));
        files.Remove();
    }
}

// --- Get Equal -----------------------------------------------------------------

void GetEqual_RecordManager(benchmark::State& state) {
    Open f(FileOf(kRecords));
    const auto codes = RandomCodes();
    std::string rec(kLength, '\0');
    std::string key(256, '\0');
    size_t i = 0;
    for (auto _ : state) {
        std::memcpy(key.data(), codes[i++ & 4095].data(), 8);
        int len = kLength;
        if (BTRV(OpGetEqual, f.pb, rec.data(), &len, key.data(), 1) != StatusOk) state.SkipWithError("not found");
        benchmark::DoNotOptimize(rec.data());
    }
}

void GetEqual_SQLite(benchmark::State& state) {
    const Connection db(FileOf(kRecords));
    const Statement s(db, "SELECT addr, d, k1 FROM r WHERE k1 = ?1 ORDER BY k1 LIMIT 1");
    const auto codes = RandomCodes();
    std::string rec(kLength, '\0');
    size_t i = 0;
    for (auto _ : state) {
        BindBytes(s, 1, codes[i++ & 4095]);
        if (sqlite3_step(s) != SQLITE_ROW) state.SkipWithError("not found");
        std::memcpy(rec.data(), sqlite3_column_blob(s, 1), kLength);
        sqlite3_reset(s);
        benchmark::DoNotOptimize(rec.data());
    }
}

// --- Get Next over every record by one key ---------------------------------------
// Key 0 reads the records in address order; key 3 reads them in an order that
// jumps about the file.

void GetNextAll_RecordManager(benchmark::State& state) {
    const int keyNumber = static_cast<int>(state.range(0));
    Open f(FileOf(kRecords));
    std::string rec(kLength, '\0');
    std::string key(256, '\0');
    for (auto _ : state) {
        int len = kLength, n = 0;
        for (int st = BTRV(OpGetFirst, f.pb, rec.data(), &len, key.data(), keyNumber); st == StatusOk;
             st = BTRV(OpGetNext, f.pb, rec.data(), &len, key.data(), keyNumber)) {
            ++n;
            len = kLength;
        }
        if (n != kRecords) state.SkipWithError("walk incomplete");
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}

// A key's order as its index keeps it: by the key bytes, and equal keys by their place.
std::string IndexOrder(int keyNumber) {
    const std::string k = "k" + std::to_string(keyNumber);
    return BenchSpec().keys[static_cast<size_t>(keyNumber)].duplicates ? k + ", o" + std::to_string(keyNumber) : k;
}

void GetNextAll_SQLite(benchmark::State& state) {
    const int keyNumber = static_cast<int>(state.range(0));
    const std::string k = "k" + std::to_string(keyNumber);
    const Connection db(FileOf(kRecords));
    const Statement s(db,
                      "SELECT addr, d, " + k + " FROM r WHERE " + k + " IS NOT NULL ORDER BY " + IndexOrder(keyNumber));
    std::string rec(kLength, '\0'), key(256, '\0');
    for (auto _ : state) {
        int n = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            std::memcpy(rec.data(), sqlite3_column_blob(s, 1), kLength);
            std::memcpy(key.data(), sqlite3_column_blob(s, 2), static_cast<size_t>(sqlite3_column_bytes(s, 2)));
            ++n;
        }
        sqlite3_reset(s);
        if (n != kRecords) state.SkipWithError("walk incomplete");
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}

// --- a short walk ------------------------------------------------------------------
// The records of one group (key 2, 100 records a group): Get Greater or Equal on the
// group, then Get Next until the group ends, as a program reads the lines of one invoice.

constexpr int kGroups = 1000;

std::string Group(int g) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "G%07d", g);
    return std::string(buf, 8);
}

void GroupWalk_RecordManager(benchmark::State& state) {
    Open f(FileOf(kRecords));
    std::string rec(kLength, '\0');
    std::string key(256, '\0');
    int g = 0;
    for (auto _ : state) {
        const std::string group = Group(g = (g + 389) % kGroups);
        std::memcpy(key.data(), group.data(), group.size());
        int len = kLength, n = 0;
        for (int st = BTRV(OpGetGreaterOrEqual, f.pb, rec.data(), &len, key.data(), 2);
             st == StatusOk && rec.compare(12, 8, group) == 0;
             st = BTRV(OpGetNext, f.pb, rec.data(), &len, key.data(), 2)) {
            ++n;
            len = kLength;
        }
        if (n != kRecords / kGroups) state.SkipWithError("walk incomplete");
    }
}

void GroupWalk_SQLite(benchmark::State& state) {
    const Connection db(FileOf(kRecords));
    const Statement s(db, "SELECT addr, d, k2 FROM r WHERE k2 >= ?1 ORDER BY " + IndexOrder(2));
    std::string rec(kLength, '\0'), key(256, '\0');
    int g = 0;
    for (auto _ : state) {
        const std::string group = Group(g = (g + 389) % kGroups);
        BindBytes(s, 1, group);
        int n = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            std::memcpy(rec.data(), sqlite3_column_blob(s, 1), kLength);
            std::memcpy(key.data(), sqlite3_column_blob(s, 2), static_cast<size_t>(sqlite3_column_bytes(s, 2)));
            if (rec.compare(12, 8, group) != 0) break;
            ++n;
        }
        sqlite3_reset(s);
        if (n != kRecords / kGroups) state.SkipWithError("walk incomplete");
    }
}

// --- Stat ------------------------------------------------------------------------
// Each Stat is the first after an open, as for a program that opens a file to
// ask about it: what the handle learnt from an earlier Stat cannot answer. Its time
// on a large file is measured against its time on a small one.

void Stat_RecordManager(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    const stdfs::path& p = FileOf(records);
    Stopwatch clock;
    std::string block(512, '\0'), key(256, '\0');
    for (auto _ : state) {
        Open f(p);
        int len = static_cast<int>(block.size()), status = 0;
        state.SetIterationTime(clock([&] { status = BTRV(OpStat, f.pb, block.data(), &len, key.data(), 0); }));
        FileStat stat;
        const std::string_view answer = std::string_view(block).substr(0, static_cast<size_t>(len));
        if (status != StatusOk || ParseStatBlock(answer, stat) != StatusOk ||
            stat.recordCount != static_cast<std::uint32_t>(records))
            state.SkipWithError("Stat answered wrong");
    }
}

// --- 100,000 inserts in one transaction ------------------------------------------

std::vector<std::string> InsertBatch() {
    std::vector<std::string> recs;
    for (int i = 0; i < kRecords; ++i) recs.push_back(MakeRecord(i));
    return recs;
}

void Inserts_RecordManager(benchmark::State& state) {
    const std::vector<std::string> recs = InsertBatch();
    Stopwatch clock;
    for (auto _ : state) {
        const stdfs::path p = MakeFile("ins", 0);
        std::vector<std::string> batch = recs;
        {
            Open f(p);
            state.SetIterationTime(clock([&] {
                Require(Tx(OpBeginTransaction + ConcurrentTransaction) == StatusOk, "begin");
                for (auto& rec : batch) Require(Insert(f, rec) == StatusOk, "insert");
                Require(Tx(OpEndTransaction) == StatusOk, "end");
            }));
        }
        Discard(p);
    }
    clock.Report(state);
    state.SetItemsProcessed(state.iterations() * kRecords);
}

void Inserts_SQLite(benchmark::State& state) {
    const std::vector<std::string> recs = InsertBatch();
    Stopwatch clock;
    for (auto _ : state) {
        const stdfs::path p = MakeFile("plainins", 0);
        std::vector<std::string> batch = recs;
        {
            const Connection db(p);
            db.FullSync();
            // The cache the record manager gives a transaction, so both do the same I/O.
            db.Exec("PRAGMA cache_spill = OFF; PRAGMA cache_size = -65536");
            PlainFile file(db, "main");
            const Statement begin(db, "BEGIN IMMEDIATE"), commit(db, "COMMIT");
            state.SetIterationTime(clock([&] {
                begin.Run("begin");
                std::int32_t next = file.NextNumber();
                for (auto& rec : batch) file.Insert(rec, next++);
                commit.Run("commit");
            }));
        }
        Discard(p);
    }
    clock.Report(state);
    state.SetItemsProcessed(state.iterations() * kRecords);
}

// --- single writes outside a transaction, each its own commit with full sync ----------
// Updates and deletes find their record off the clock.

enum class Write { Insert, Update, Delete };

void SingleWrites_RecordManager(benchmark::State& state, Write kind) {
    const stdfs::path p = MakeFile("single", kSmallFile);
    Stopwatch clock;
    {
        Open f(p);
        std::string rec(kLength, '\0'), key(256, '\0');
        int i = 0;
        for (auto _ : state) {
            int status = StatusOk;
            if (kind == Write::Insert) {
                rec = MakeRecord(kSmallFile + i);
                state.SetIterationTime(clock([&] { status = Insert(f, rec); }));
            } else {
                Require(i < kSmallFile, "a record to change");
                std::memcpy(key.data(), Code(i).data(), 8);
                int len = kLength;
                Require(BTRV(OpGetEqual, f.pb, rec.data(), &len, key.data(), 1) == StatusOk, "Get Equal");
                if (kind == Write::Update) {
                    rec = Changed(rec, i);
                    state.SetIterationTime(clock([&] { status = BTRV(OpUpdate, f.pb, rec.data(), &len, key.data(), 1); }));
                } else {
                    state.SetIterationTime(clock([&] { status = BTRV(OpDelete, f.pb, nullptr, &len, nullptr, 1); }));
                }
            }
            if (status != StatusOk) state.SkipWithError("write refused");
            ++i;
        }
    }
    clock.Report(state);
    Discard(p);
}

void SingleWrites_SQLite(benchmark::State& state, Write kind) {
    const stdfs::path p = MakeFile("plainsingle", kSmallFile);
    Stopwatch clock;
    {
        const Connection db(p);
        db.FullSync();
        PlainFile file(db, "main");
        const Statement begin(db, "BEGIN IMMEDIATE"), commit(db, "COMMIT");
        const Statement find(db, "SELECT addr, d FROM r WHERE k1 = ?1");
        const Statement update(db, "UPDATE r SET d = ?1, k0 = ?2, k1 = ?3, k2 = ?4, k3 = ?5, k4 = ?6 "
                                   "WHERE addr = ?7 AND d = ?8");
        const Statement remove(db, "DELETE FROM r WHERE addr = ?1 AND d = ?2");
        std::string keys[kKeys];
        int i = 0;
        for (auto _ : state) {
            if (kind == Write::Insert) {
                std::string rec = MakeRecord(kSmallFile + i);
                state.SetIterationTime(clock([&] {
                    begin.Run("begin");
                    file.Insert(rec, file.NextNumber());
                    commit.Run("commit");
                }));
            } else {
                Require(i < kSmallFile, "a record to change");
                const std::string code = Code(i);
                BindBytes(find, 1, code);
                Require(sqlite3_step(find) == SQLITE_ROW, "find");
                const sqlite3_int64 addr = sqlite3_column_int64(find, 0);
                const std::string old = ColumnBytes(find, 1);
                sqlite3_reset(find);
                const Statement& write = kind == Write::Update ? update : remove;
                const std::string rec = Changed(old, i);
                state.SetIterationTime(clock([&] {
                    if (kind == Write::Update) {
                        BindRow(update, rec, keys);
                        sqlite3_bind_int64(update, 7, addr);
                        BindBytes(update, 8, old);
                    } else {
                        sqlite3_bind_int64(remove, 1, addr);
                        BindBytes(remove, 2, old);
                    }
                    write.Run("write");
                }));
                if (sqlite3_changes(db) != 1) state.SkipWithError("record changed");
            }
            ++i;
        }
    }
    clock.Report(state);
    Discard(p);
}

// --- one transaction over five files, full sync --------------------------------------
// The whole transaction (Begin, an insert into each file, End), or its commit
// alone with the inserts off the clock.

// One transaction per iteration: all of it on the clock, or its end alone.
template <class Writes, class End>
void Transactions(benchmark::State& state, bool commitOnly, Writes& writes, End end) {
    Stopwatch clock;
    for (auto _ : state) {
        if (commitOnly) {
            writes();
            state.SetIterationTime(clock(end));
        } else {
            state.SetIterationTime(clock([&] {
                writes();
                end();
            }));
        }
    }
    clock.Report(state);
}

void FiveFiles_RecordManager(benchmark::State& state, bool commitOnly) {
    std::vector<stdfs::path> paths;
    std::vector<std::unique_ptr<Open>> files;
    for (int n = 0; n < 5; ++n) {
        paths.push_back(MakeFile("five", 0));
        files.push_back(std::make_unique<Open>(paths.back()));
    }
    int i = 0;
    auto writes = [&] {
        Require(Tx(OpBeginTransaction + ConcurrentTransaction) == StatusOk, "begin");
        for (auto& f : files) {
            std::string rec = MakeRecord(i++);
            Require(Insert(*f, rec) == StatusOk, "insert");
        }
    };
    Transactions(state, commitOnly, writes, [] { Require(Tx(OpEndTransaction) == StatusOk, "end"); });
    files.clear();
    for (const auto& p : paths) Discard(p);
}

void FiveFiles_SQLite(benchmark::State& state, bool commitOnly) {
    std::vector<stdfs::path> paths;
    for (int n = 0; n < 5; ++n) paths.push_back(MakeFile("plainfive", 0));
    {
        const Connection db(paths[0]);
        db.FullSync();
        std::vector<PlainFile> files;
        files.reserve(paths.size());
        files.emplace_back(db, "main");
        for (size_t n = 1; n < paths.size(); ++n) {
            const std::string schema = "t" + std::to_string(n);
            db.Exec("ATTACH '" + paths[n].string() + "' AS " + schema);
            db.Exec("PRAGMA " + schema + ".synchronous = FULL");
            files.emplace_back(db, schema);
        }
        const Statement begin(db, "BEGIN"), commit(db, "COMMIT");
        int i = 0;
        auto writes = [&] {
            begin.Run("begin");
            for (PlainFile& f : files) {
                std::string rec = MakeRecord(i++);
                f.Insert(rec, f.NextNumber());
            }
        };
        Transactions(state, commitOnly, writes, [&] { commit.Run("commit"); });
    }
    for (const auto& p : paths) Discard(p);
}

using benchmark::kMicrosecond;
using benchmark::kMillisecond;

BENCHMARK(Sync_Disk)->UseManualTime()->Unit(kMicrosecond);
BENCHMARK_CAPTURE(OpenClose_RecordManager, same_case, Naming::SameCase)->Unit(kMicrosecond);
BENCHMARK_CAPTURE(OpenClose_RecordManager, other_case, Naming::OtherCase)->Unit(kMicrosecond);
BENCHMARK_CAPTURE(OpenClose_RecordManager, large_folder, Naming::LargeFolder)->Unit(kMicrosecond);
BENCHMARK_CAPTURE(OpenClose_SQLite, records, Naming::SameCase)->Unit(kMicrosecond);
BENCHMARK_CAPTURE(OpenClose_SQLite, large_folder, Naming::LargeFolder)->Unit(kMicrosecond);
BENCHMARK(FirstOpen_RecordManager)->UseManualTime()->Unit(kMicrosecond);
BENCHMARK(FirstOpen_SQLite)->UseManualTime()->Unit(kMicrosecond);
BENCHMARK(GetEqual_RecordManager);
BENCHMARK(GetEqual_SQLite);
BENCHMARK(GetNextAll_RecordManager)->Arg(0)->Arg(3)->Unit(kMillisecond);
BENCHMARK(GetNextAll_SQLite)->Arg(0)->Arg(3)->Unit(kMillisecond);
BENCHMARK(GroupWalk_RecordManager)->Unit(kMicrosecond);
BENCHMARK(GroupWalk_SQLite)->Unit(kMicrosecond);
BENCHMARK(Stat_RecordManager)->Arg(kStatSmall)->Arg(kStatLarge)->UseManualTime()->Unit(kMicrosecond);
BENCHMARK(Inserts_RecordManager)->UseManualTime()->Unit(kMillisecond)->Iterations(1);
BENCHMARK(Inserts_SQLite)->UseManualTime()->Unit(kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(SingleWrites_RecordManager, insert, Write::Insert)
    ->UseManualTime()->Unit(kMillisecond)->Iterations(kSingleWrites);
BENCHMARK_CAPTURE(SingleWrites_SQLite, insert, Write::Insert)
    ->UseManualTime()->Unit(kMillisecond)->Iterations(kSingleWrites);
BENCHMARK_CAPTURE(SingleWrites_RecordManager, update, Write::Update)
    ->UseManualTime()->Unit(kMillisecond)->Iterations(kSingleWrites);
BENCHMARK_CAPTURE(SingleWrites_SQLite, update, Write::Update)
    ->UseManualTime()->Unit(kMillisecond)->Iterations(kSingleWrites);
BENCHMARK_CAPTURE(SingleWrites_RecordManager, delete, Write::Delete)
    ->UseManualTime()->Unit(kMillisecond)->Iterations(kSingleWrites);
BENCHMARK_CAPTURE(SingleWrites_SQLite, delete, Write::Delete)
    ->UseManualTime()->Unit(kMillisecond)->Iterations(kSingleWrites);
BENCHMARK_CAPTURE(FiveFiles_RecordManager, transaction, false)
    ->UseManualTime()->Unit(kMillisecond)->Iterations(kFiveFileCommits);
BENCHMARK_CAPTURE(FiveFiles_SQLite, transaction, false)
    ->UseManualTime()->Unit(kMillisecond)->Iterations(kFiveFileCommits);
BENCHMARK_CAPTURE(FiveFiles_RecordManager, commit, true)
    ->UseManualTime()->Unit(kMillisecond)->Iterations(kFiveFileCommits);
BENCHMARK_CAPTURE(FiveFiles_SQLite, commit, true)
    ->UseManualTime()->Unit(kMillisecond)->Iterations(kFiveFileCommits);

// --- rounds ------------------------------------------------------------------------

// The figures of one run of one measure.
struct Figures {
    double seconds = 0;  // per iteration
    std::optional<double> syncs, reads;
};

// Keeps the figures of the measure run last; prints one line per run.
class Collector : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration) continue;
            if (r.error_occurred) {
                std::fprintf(stderr, "btrieve_bench: %s: %s\n", r.benchmark_name().c_str(), r.error_message.c_str());
                continue;
            }
            Figures f;
            f.seconds = r.real_accumulated_time / static_cast<double>(r.iterations);
            if (auto c = r.counters.find("syncs"); c != r.counters.end()) f.syncs = c->second.value;
            if (auto c = r.counters.find("reads"); c != r.counters.end()) f.reads = c->second.value;
            last_ = f;
        }
    }
    // What the last call ran, and forgets it.
    std::optional<Figures> Take() { return std::exchange(last_, std::nullopt); }

private:
    std::optional<Figures> last_;
};

struct Pair {
    const char* what;
    const char* ours;
    const char* theirs;
    double ratioTarget = 0;  // ours against theirs; 0: none
    double timeTarget = 0;   // ours, in seconds; 0: none
};

const Pair kPairs[] = {
    {"open and close, the name as on disk", "OpenClose_RecordManager/same_case", "OpenClose_SQLite/records", 1.3},
    {"open and close, the name in another case than on disk", "OpenClose_RecordManager/other_case",
     "OpenClose_SQLite/records", 1.3},
    {"open and close, another case, in a folder of 1,000 files", "OpenClose_RecordManager/large_folder",
     "OpenClose_SQLite/large_folder", 1.3},
    {"a program's first open and close of a file", "FirstOpen_RecordManager", "FirstOpen_SQLite", 1.3},
    {"Get Equal, 100,000 records", "GetEqual_RecordManager", "GetEqual_SQLite", 1.5},
    {"Get Next over 100,000 records, key in address order", "GetNextAll_RecordManager/0", "GetNextAll_SQLite/0", 2.0},
    {"Get Next over 100,000 records, key in random order", "GetNextAll_RecordManager/3", "GetNextAll_SQLite/3", 2.0},
    {"Get Greater or Equal and Get Next over one group's 100 records", "GroupWalk_RecordManager",
     "GroupWalk_SQLite", 2.0},
    {"Stat, 1,000,000 records against 10,000", "Stat_RecordManager/1000000", "Stat_RecordManager/10000", 2.0},
    {"100,000 inserts of 80 bytes with 5 keys in one transaction", "Inserts_RecordManager", "Inserts_SQLite", 1.5},
    {"one insert outside a transaction, full sync", "SingleWrites_RecordManager/insert", "SingleWrites_SQLite/insert"},
    {"one update outside a transaction, full sync", "SingleWrites_RecordManager/update", "SingleWrites_SQLite/update"},
    {"one delete outside a transaction, full sync", "SingleWrites_RecordManager/delete", "SingleWrites_SQLite/delete"},
    {"one transaction over 5 files: Begin, 5 inserts, End", "FiveFiles_RecordManager/transaction",
     "FiveFiles_SQLite/transaction"},
    {"the commit of that transaction alone, full sync", "FiveFiles_RecordManager/commit", "FiveFiles_SQLite/commit", 0,
     3e-3},
};

// Runs one measure; nothing when it failed.
std::optional<Figures> RunMeasure(Collector& collector, const std::string& name) {
    benchmark::RunSpecifiedBenchmarks(&collector, "^" + name + "(/iterations:[0-9]+)?(/manual_time)?$");
    return collector.Take();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

template <class... Args>
std::string Format(const char* format, Args... args) {
    char buf[256];
    std::snprintf(buf, sizeof buf, format, args...);
    return buf;
}

std::string Duration(double seconds) {
    if (seconds >= 1) return Format("%.2f s", seconds);
    if (seconds >= 1e-3) return Format("%.2f ms", seconds * 1e3);
    if (seconds >= 1e-6) return Format("%.2f us", seconds * 1e6);
    return Format("%.0f ns", seconds * 1e9);
}

const char* Verdict(bool met) { return met ? "met" : "NOT met"; }

// Every round's figures of one pair.
struct Rounds {
    std::vector<double> ratios, ours, theirs, oursSyncs, theirSyncs, oursReads, theirReads;
};

void PrintSummary(const std::vector<const Pair*>& pairs, const std::map<const Pair*, Rounds>& results,
                  std::optional<double> sync) {
    std::printf("\nAgainst hand-written SQLite, paired: the median of the per-round ratios (lowest and\n"
                "highest in brackets), and the median time of each side:\n");
    std::printf("  %-62s %12s %12s %7s %15s\n", "", "rec. manager", "other side", "ratio", "range");
    for (const Pair* p : pairs) {
        const auto it = results.find(p);
        if (it == results.end() || it->second.ratios.empty()) {
            std::printf("  %-62s failed\n", p->what);
            continue;
        }
        const Rounds& r = it->second;
        const double ratio = Median(r.ratios), ours = Median(r.ours);
        std::string line = Format("  %-62s %12s %12s %6.2fx  [%.2f-%.2f]", p->what, Duration(ours).c_str(),
                                  Duration(Median(r.theirs)).c_str(), ratio,
                                  *std::min_element(r.ratios.begin(), r.ratios.end()),
                                  *std::max_element(r.ratios.begin(), r.ratios.end()));
        if (p->ratioTarget > 0) line += Format("  target %.1fx: %s", p->ratioTarget, Verdict(ratio <= p->ratioTarget));
        if (p->timeTarget > 0)
            line += Format("  target %s: %s", Duration(p->timeTarget).c_str(), Verdict(ours <= p->timeTarget));
        std::printf("%s\n", line.c_str());
    }

    bool header = false;
    for (const Pair* p : pairs) {
        const auto it = results.find(p);
        if (it == results.end() || it->second.oursSyncs.empty() || it->second.theirSyncs.empty()) continue;
        const Rounds& r = it->second;
        if (!header) {
            std::printf("\nSyncs per commit and the floor they set (syncs times one sync on this disk, %s%s),\n"
                        "and reads of a file per iteration:\n",
                        sync ? Duration(*sync).c_str() : "not measured",
                        gOpenDirectory ? "" : "; folder syncs not counted by this SQLite");
            std::printf("  %-62s %36s %36s\n", "", "record manager", "SQLite");
            std::printf("  %-62s %6s %10s %10s %7s %6s %10s %10s %7s\n", "", "syncs", "floor", "took", "reads", "syncs",
                        "floor", "took", "reads");
            header = true;
        }
        auto floor = [&](double n) { return sync ? Duration(n * *sync) : std::string("?"); };
        const double os = Median(r.oursSyncs), ts = Median(r.theirSyncs);
        std::printf("  %-62s %6.1f %10s %10s %7.1f %6.1f %10s %10s %7.1f\n", p->what, os, floor(os).c_str(),
                    Duration(Median(r.ours)).c_str(), r.oursReads.empty() ? 0.0 : Median(r.oursReads), ts,
                    floor(ts).c_str(), Duration(Median(r.theirs)).c_str(),
                    r.theirReads.empty() ? 0.0 : Median(r.theirReads));
    }
}

// Takes --name=value off the command line.
std::optional<std::string> TakeFlag(std::vector<char*>& args, const std::string& name) {
    const std::string prefix = "--" + name + "=";
    for (auto it = args.begin() + 1; it != args.end(); ++it) {
        if (std::strncmp(*it, prefix.c_str(), prefix.size()) != 0) continue;
        std::string value = *it + prefix.size();
        args.erase(it);
        return value;
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    CountSyncs();
    char folder[] = "/tmp/btrieve-bench-XXXXXX";
    if (const char* dir = std::getenv("QV_BENCH_DIR")) {
        gFolder = stdfs::path(dir) / "btrieve-bench";
        stdfs::create_directories(gFolder);
    } else {
        gFolder = ::mkdtemp(folder);
    }

    std::vector<char*> args(argv, argv + argc);
    const int rounds = std::max(1, std::atoi(TakeFlag(args, "rounds").value_or("7").c_str()));
    const std::regex chosen(TakeFlag(args, "pairs").value_or(""));
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;

    std::vector<const Pair*> pairs;
    for (const Pair& p : kPairs)
        if (std::regex_search(p.what, chosen)) pairs.push_back(&p);

    Collector collector;
    std::optional<double> sync;
    if (auto f = RunMeasure(collector, "Sync_Disk")) sync = f->seconds;
    std::map<const Pair*, Rounds> results;
    std::mt19937 rng(std::random_device{}());
    for (int round = 1; round <= rounds; ++round) {
        std::vector<const Pair*> order = pairs;
        std::shuffle(order.begin(), order.end(), rng);
        for (const Pair* p : order) {
            // The two sides one right after the other, either first.
            const bool oursFirst = rng() % 2 == 0;
            std::optional<Figures> ours, theirs;
            if (oursFirst) ours = RunMeasure(collector, p->ours);
            theirs = RunMeasure(collector, p->theirs);
            if (!oursFirst) ours = RunMeasure(collector, p->ours);
            if (!ours || !theirs) continue;
            Rounds& r = results[p];
            r.ratios.push_back(ours->seconds / theirs->seconds);
            r.ours.push_back(ours->seconds);
            r.theirs.push_back(theirs->seconds);
            if (ours->syncs) r.oursSyncs.push_back(*ours->syncs);
            if (theirs->syncs) r.theirSyncs.push_back(*theirs->syncs);
            if (ours->reads) r.oursReads.push_back(*ours->reads);
            if (theirs->reads) r.theirReads.push_back(*theirs->reads);
            std::printf("round %d/%d  %-62s %12s %12s %6.2fx\n", round, rounds, p->what,
                        Duration(ours->seconds).c_str(), Duration(theirs->seconds).c_str(), r.ratios.back());
            std::fflush(stdout);
        }
    }
    PrintSummary(pairs, results, sync);

    std::error_code ignored;
    stdfs::remove_all(gFolder, ignored);
    return 0;
}
