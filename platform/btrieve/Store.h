#pragma once
// One data file as a SQLite database, and the SQL that reads and writes it.
//
// The database holds the file's create block (table qv_spec, one row) and the
// records (table r): the record address (the rowid, handed out as the highest
// address + 1, so among equal keys a lower address is an older record), the
// record's bytes, and per key the stored key bytes (KeyCodec) with an index on
// (key, address). A unique key's index is unique on the key alone; SQLite keeps
// the rowid in every index entry, so its order is still (key, address).
//
// A Route is one way of reaching a file's tables: the file's own connection
// ("main"), or the process's transaction connection, where the file is attached
// under a schema name of its own. Each route prepares its statements once and
// resets every statement before a call returns, so nothing keeps a lock between calls.
#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/btrieve/Btrieve.h"

namespace btrieve::detail {

// Marks our databases: "QVBT" in the header's application id.
inline constexpr int kApplicationId = 0x51564254;
inline constexpr int kFormatVersion = 1;

enum class Sql : int {
    Equal,           // ?1 key
    Greater,         // ?1 key
    GreaterOrEqual,  // ?1 key
    Less,            // ?1 key
    LessOrEqual,     // ?1 key
    First,           // ?3 limit
    Last,            // ?3 limit
    NextSameKey,     // ?1 key, ?2 address, ?3 limit: equal keys at higher addresses
    NextKeys,        // ?1 key, ?3 limit: higher keys
    PrevSameKey,     // ?1 key, ?2 address, ?3 limit
    PrevKeys,        // ?1 key, ?3 limit
    HighestKey,      // the key's highest stored value
    CountDistinct,
    KeyStatements,   // statements above exist per key
    StepFirst = KeyStatements,  // ?3 limit
    StepLast,        // ?3 limit
    StepNext,        // ?2 address, ?3 limit
    StepPrev,        // ?2 address, ?3 limit
    Direct,          // ?2 address
    Insert,          // ?1 record, ?2.. keys
    Update,          // ?1 record, ?2.. keys, then address, then the record as read
    Delete,          // ?1 address, ?2 the record as read
    Exists,          // ?1 address
    Count,
    Reserve,         // takes the file's write lock without changing it
    Begin,
    BeginImmediate,
    Commit,
    Rollback,
    FileStatements
};

class Route {
public:
    Route(sqlite3* db, std::string schema, const FileSpec& spec);
    ~Route();
    Route(const Route&) = delete;
    Route& operator=(const Route&) = delete;

    sqlite3* Db() const { return db_; }
    const std::string& Schema() const { return schema_; }
    // Distinguishes routes for caches that must not outlive the route they came from.
    std::uint64_t Generation() const { return generation_; }

    // The prepared statement, reset and unbound; nullptr when SQLite refuses it (a
    // damaged schema, or a schema that could not be read while another process
    // commits), with SQLite's result code in rc.
    sqlite3_stmt* Get(Sql kind, int key = 0, int* rc = nullptr);

private:
    std::string Text(Sql kind, int key) const;

    sqlite3* db_;
    std::string schema_;
    const FileSpec& spec_;
    std::uint64_t generation_;
    std::vector<sqlite3_stmt*> statements_;
};

// Resets a statement when the scope ends, whatever path leaves it.
class StmtScope {
public:
    explicit StmtScope(sqlite3_stmt* s) : s_(s) {}
    ~StmtScope() {
        if (s_) {
            sqlite3_reset(s_);
            sqlite3_clear_bindings(s_);
        }
    }
    StmtScope(const StmtScope&) = delete;
    StmtScope& operator=(const StmtScope&) = delete;

private:
    sqlite3_stmt* s_;
};

// "k3", "t2": a prefix letter and a number (SQL names of key columns and schemas).
std::string Numbered(char prefix, int n);

// Applied to every connection we open: defensive, no triggers or views of a
// foreign schema, full sync, rollback journal. Reads the schema: install the
// connection's busy handler first. Answers the status of a failure.
int ConfigureConnection(sqlite3* db);
// The status for a SQLite result code.
int StatusFor(int sqliteCode);

// Writes a new empty data file at path (which must not be in use) from a checked layout.
int WriteNewDatabase(const std::filesystem::path& path, const std::string& createBlock, const FileSpec& spec);
// Checks that an open connection holds one of our files and reads its layout.
int ReadSpec(sqlite3* db, std::string& block, FileSpec& spec);

}  // namespace btrieve::detail
