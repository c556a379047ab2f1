// The record manager against hand-written SQLite doing the same work on the same
// schema, in the same run; each pair prints its ratio at the end.
//
// Records of 80 bytes with 5 keys:
//   1-4    autoincrement number            key 0
//   5-12   code, unique                    key 1
//   13-20  group, duplicates (1000 values) key 2
//   21-40  name, duplicates, case-insensitive key 3
//   41-46  date, duplicates                key 4
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/btrieve/Btrieve.h"

namespace {

using namespace btrieve;
namespace stdfs = std::filesystem;

constexpr int kRecords = 100000;
constexpr int kLength = 80;

stdfs::path gFolder;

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

std::string MakeRecord(int i) {
    static const char* names[] = {"Anderson", "baker", "Clark", "davis", "Evans", "fischer", "Garcia", "hughes"};
    char buf[kLength + 1];
    std::snprintf(buf, sizeof buf, "%c%c%c%cC%07dG%07d%-20.20s%06d%-34s", 0, 0, 0, 0, i, (i * 7919) % 1000,
                  (std::string(names[i % 8]) + std::to_string(i % 977)).c_str(), 200000 + (i % 3650), "");
    std::string r(buf, kLength);
    std::memset(r.data(), 0, 4);
    return r;
}

std::string KeyBuf(std::string_view key) {
    std::string k(256, '\0');
    std::memcpy(k.data(), key.data(), key.size());
    return k;
}

int Tx(int op) {
    int len = 0;
    return BTRV(op, nullptr, nullptr, &len, nullptr, 0);
}

// The stored key bytes as a hand-written program would build them for this schema.
void StoredKeys(const std::string& rec, std::int32_t number, std::string keys[5]) {
    const auto n = static_cast<std::uint32_t>(number) ^ 0x80000000u;
    keys[0] = {static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8), static_cast<char>(n)};
    keys[1].assign(rec, 4, 8);
    keys[2].assign(rec, 12, 8);
    keys[3].assign(rec, 20, 20);
    for (char& c : keys[3])
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    keys[4].assign(rec, 40, 6);
}

sqlite3* OpenPlain(const stdfs::path& p) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(p.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    return db;
}

int CreateFile(const stdfs::path& p) {
    std::string block = BuildCreateBlock(BenchSpec());
    std::string key = KeyBuf(p.string());
    unsigned char pb[PositionBlockSize] = {};
    int len = static_cast<int>(block.size());
    return BTRV(OpCreate, pb, block.data(), &len, key.data(), 0);
}

struct Open {
    unsigned char pb[PositionBlockSize] = {};
    explicit Open(const stdfs::path& p) {
        std::string key = KeyBuf(p.string());
        int len = 0;
        if (BTRV(OpOpen, pb, nullptr, &len, key.data(), 0) != StatusOk) std::abort();
    }
    ~Open() {
        int len = 0;
        BTRV(OpClose, pb, nullptr, &len, nullptr, 0);
    }
};

// One file of kRecords records for the reads, made once.
const stdfs::path& ReadFile() {
    static const stdfs::path path = [] {
        const stdfs::path p = gFolder / "reads.lf";
        if (CreateFile(p) != StatusOk) std::abort();
        Open f(p);
        Tx(OpBeginTransaction);
        for (int i = 0; i < kRecords; ++i) {
            std::string rec = MakeRecord(i);
            int len = kLength;
            std::string key(256, '\0');
            if (BTRV(OpInsert, f.pb, rec.data(), &len, key.data(), 0) != StatusOk) std::abort();
        }
        Tx(OpEndTransaction);
        return p;
    }();
    return path;
}

std::vector<std::string> RandomCodes() {
    std::mt19937 rng(42);
    std::vector<std::string> codes;
    for (int i = 0; i < 4096; ++i) {
        char buf[9];
        std::snprintf(buf, sizeof buf, "C%07d", static_cast<int>(rng() % kRecords));
        codes.emplace_back(buf, 8);
    }
    return codes;
}

// --- Get Equal -----------------------------------------------------------------

void GetEqual_RecordManager(benchmark::State& state) {
    Open f(ReadFile());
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
    sqlite3* db = OpenPlain(ReadFile());
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v3(db, "SELECT addr, d, k1 FROM r WHERE k1 = ?1 ORDER BY k1 LIMIT 1", -1,
                       SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    const auto codes = RandomCodes();
    std::string rec(kLength, '\0');
    size_t i = 0;
    for (auto _ : state) {
        sqlite3_bind_blob(s, 1, codes[i++ & 4095].data(), 8, SQLITE_STATIC);
        if (sqlite3_step(s) != SQLITE_ROW) state.SkipWithError("not found");
        std::memcpy(rec.data(), sqlite3_column_blob(s, 1), kLength);
        sqlite3_reset(s);
        benchmark::DoNotOptimize(rec.data());
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
}

// --- Get Next over every record by a secondary key ------------------------------

void GetNextAll_RecordManager(benchmark::State& state) {
    Open f(ReadFile());
    std::string rec(kLength, '\0');
    std::string key(256, '\0');
    for (auto _ : state) {
        int len = kLength, n = 0;
        for (int st = BTRV(OpGetFirst, f.pb, rec.data(), &len, key.data(), 3); st == StatusOk;
             st = BTRV(OpGetNext, f.pb, rec.data(), &len, key.data(), 3)) {
            ++n;
            len = kLength;
        }
        if (n != kRecords) state.SkipWithError("walk incomplete");
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}

void GetNextAll_SQLite(benchmark::State& state) {
    sqlite3* db = OpenPlain(ReadFile());
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v3(db, "SELECT addr, d, k3 FROM r WHERE k3 IS NOT NULL ORDER BY k3, addr", -1,
                       SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    std::string rec(kLength, '\0'), key(20, '\0');
    for (auto _ : state) {
        int n = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            std::memcpy(rec.data(), sqlite3_column_blob(s, 1), kLength);
            std::memcpy(key.data(), sqlite3_column_blob(s, 2), 20);
            ++n;
        }
        sqlite3_reset(s);
        if (n != kRecords) state.SkipWithError("walk incomplete");
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
    sqlite3_finalize(s);
    sqlite3_close(db);
}

// --- 100,000 inserts in one transaction -------------------------------------------

void Inserts_RecordManager(benchmark::State& state) {
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const stdfs::path p = gFolder / ("ins" + std::to_string(run++) + ".lf");
        if (CreateFile(p) != StatusOk) std::abort();
        std::vector<std::string> recs;
        for (int i = 0; i < kRecords; ++i) recs.push_back(MakeRecord(i));
        {
            Open f(p);
            state.ResumeTiming();
            Tx(OpBeginTransaction + ConcurrentTransaction);
            std::string key(256, '\0');
            for (auto& rec : recs) {
                int len = kLength;
                if (BTRV(OpInsert, f.pb, rec.data(), &len, key.data(), 0) != StatusOk) std::abort();
            }
            if (Tx(OpEndTransaction) != StatusOk) std::abort();
            state.PauseTiming();
        }
        stdfs::remove(p);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}

void Inserts_SQLite(benchmark::State& state) {
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const stdfs::path p = gFolder / ("plain" + std::to_string(run++) + ".lf");
        if (CreateFile(p) != StatusOk) std::abort();
        std::vector<std::string> recs;
        for (int i = 0; i < kRecords; ++i) recs.push_back(MakeRecord(i));
        sqlite3* db = OpenPlain(p);
        // The cache the record manager gives a transaction, so both do the same I/O.
        sqlite3_exec(db, "PRAGMA cache_spill = OFF; PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v3(db, "INSERT INTO r (d, k0, k1, k2, k3, k4) VALUES (?1, ?2, ?3, ?4, ?5, ?6)", -1,
                           SQLITE_PREPARE_PERSISTENT, &s, nullptr);
        state.ResumeTiming();
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        std::int32_t next = 1;
        std::string keys[5];
        for (auto& rec : recs) {
            const std::int32_t number = next++;
            std::memcpy(rec.data(), &number, 4);
            StoredKeys(rec, number, keys);
            sqlite3_bind_blob(s, 1, rec.data(), kLength, SQLITE_STATIC);
            for (int k = 0; k < 5; ++k)
                sqlite3_bind_blob(s, k + 2, keys[k].data(), static_cast<int>(keys[k].size()), SQLITE_STATIC);
            if (sqlite3_step(s) != SQLITE_DONE) std::abort();
            sqlite3_reset(s);
        }
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
        state.PauseTiming();
        sqlite3_finalize(s);
        sqlite3_close(db);
        stdfs::remove(p);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}

// --- the commit of one transaction over five files, with full sync --------------

void Commit5Files_RecordManager(benchmark::State& state) {
    std::vector<stdfs::path> paths;
    for (int f = 0; f < 5; ++f) {
        paths.push_back(gFolder / ("commit" + std::to_string(f) + ".lf"));
        if (CreateFile(paths.back()) != StatusOk) std::abort();
    }
    std::vector<std::unique_ptr<Open>> files;
    for (const auto& p : paths) files.push_back(std::make_unique<Open>(p));
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Tx(OpBeginTransaction + ConcurrentTransaction);
        for (auto& f : files) {
            std::string rec = MakeRecord(i++);
            std::string key(256, '\0');
            int len = kLength;
            if (BTRV(OpInsert, f->pb, rec.data(), &len, key.data(), 0) != StatusOk) std::abort();
        }
        state.ResumeTiming();
        if (Tx(OpEndTransaction) != StatusOk) std::abort();
    }
}

void Commit5Files_SQLite(benchmark::State& state) {
    std::vector<stdfs::path> paths;
    for (int f = 0; f < 5; ++f) {
        paths.push_back(gFolder / ("plaincommit" + std::to_string(f) + ".lf"));
        if (CreateFile(paths.back()) != StatusOk) std::abort();
    }
    sqlite3* db = OpenPlain(paths[0]);
    for (int f = 1; f < 5; ++f) {
        std::string sql = "ATTACH '";
        sql += paths[static_cast<size_t>(f)].string();
        sql += "' AS t";
        sql += std::to_string(f);
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }
    std::vector<sqlite3_stmt*> inserts;
    for (int f = 0; f < 5; ++f) {
        std::string schema = "t";
        schema += std::to_string(f);
        if (f == 0) schema = "main";
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, ("INSERT INTO " + schema + ".r (d, k0, k1, k2, k3, k4) VALUES (?1, ?2, ?3, ?4, ?5, ?6)").c_str(),
                           -1, &s, nullptr);
        inserts.push_back(s);
    }
    int i = 0;
    std::int32_t next = 1;
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        const std::int32_t number = next++;
        for (sqlite3_stmt* s : inserts) {
            std::string rec = MakeRecord(i++), keys[5];
            std::memcpy(rec.data(), &number, 4);
            StoredKeys(rec, number, keys);
            sqlite3_bind_blob(s, 1, rec.data(), kLength, SQLITE_TRANSIENT);
            for (int k = 0; k < 5; ++k)
                sqlite3_bind_blob(s, k + 2, keys[k].data(), static_cast<int>(keys[k].size()), SQLITE_TRANSIENT);
            if (sqlite3_step(s) != SQLITE_DONE) std::abort();
            sqlite3_reset(s);
        }
        state.ResumeTiming();
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
    }
    for (sqlite3_stmt* s : inserts) sqlite3_finalize(s);
    sqlite3_close(db);
}

BENCHMARK(GetEqual_RecordManager);
BENCHMARK(GetEqual_SQLite);
BENCHMARK(GetNextAll_RecordManager)->Unit(benchmark::kMillisecond);
BENCHMARK(GetNextAll_SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK(Inserts_RecordManager)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Inserts_SQLite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Commit5Files_RecordManager)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(Commit5Files_SQLite)->Unit(benchmark::kMillisecond)->Iterations(60);

// Keeps each run's time per iteration, so the pairs can be compared at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                seconds[r.benchmark_name()] = r.real_accumulated_time / static_cast<double>(r.iterations);
    }
    std::map<std::string, double> seconds;
};

}  // namespace

int main(int argc, char** argv) {
    char folder[] = "/tmp/btrieve-bench-XXXXXX";
    if (const char* dir = std::getenv("QV_BENCH_DIR")) {
        gFolder = stdfs::path(dir) / "btrieve-bench";
        stdfs::create_directories(gFolder);
    } else {
        gFolder = ::mkdtemp(folder);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    struct Pair {
        const char* what;
        const char* ours;
        const char* theirs;
        double target;
    };
    const Pair pairs[] = {
        {"Get Equal, 100,000 records", "GetEqual_RecordManager", "GetEqual_SQLite", 1.5},
        {"Get Next over 100,000 records by a secondary key", "GetNextAll_RecordManager", "GetNextAll_SQLite", 2.0},
        {"100,000 inserts of 80 bytes with 5 keys in one transaction", "Inserts_RecordManager/iterations:3",
         "Inserts_SQLite/iterations:3", 1.5},
        {"commit of one transaction over 5 files, full sync", "Commit5Files_RecordManager/iterations:60",
         "Commit5Files_SQLite/iterations:60", 0},
    };
    std::printf("\nAgainst hand-written SQLite in this run:\n");
    for (const Pair& p : pairs) {
        const auto a = reporter.seconds.find(p.ours), b = reporter.seconds.find(p.theirs);
        if (a == reporter.seconds.end() || b == reporter.seconds.end()) continue;
        std::printf("  %-62s %6.2fx", p.what, a->second / b->second);
        if (p.target > 0)
            std::printf("  (target %.1fx: %s)\n", p.target, a->second / b->second <= p.target ? "met" : "NOT met");
        else
            std::printf("  commit %.2f ms (SQLite alone %.2f ms; target 3 ms: %s)\n", a->second * 1e3, b->second * 1e3,
                        a->second * 1e3 <= 3.0 ? "met" : "NOT met");
    }
    std::error_code ignored;
    stdfs::remove_all(gFolder, ignored);
    return 0;
}
