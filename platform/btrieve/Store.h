#pragma once
// One data file as a SQLite database, and the SQL that reads and writes it.
//
// The database holds the file's create block (table qv_spec, one row), its
// counts (table qv_count, one row: the records, and per key the distinct values
// it holds, kept as records change so that Stat costs the same for any size),
// and the records (table r): the record address (the rowid, handed out as the
// highest address + 1), the record's bytes, and per key the stored key bytes
// (KeyCodec). A unique key has a unique index on its bytes. A key with
// duplicates also stores each record's place among its equals (o<n>: higher
// than every equal record's when the record takes that value, by insert or by
// update) and has an index on (key, place), so that equal keys come back in the
// order they arrived and keep their places through updates that leave them alone.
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
inline constexpr int kFormatVersion = 2;

// Statements whose rows are records of one key give the columns address,
// record, key bytes and place among equal keys (0 for a unique key).
enum class Sql : int {
    Equal,           // ?1 key, ?3 limit
    Greater,         // ?1 key, ?3 limit
    GreaterOrEqual,  // ?1 key, ?3 limit
    Less,            // ?1 key, ?3 limit
    LessOrEqual,     // ?1 key, ?3 limit
    First,           // ?3 limit
    Last,            // ?3 limit
    NextSameKey,     // ?1 key, ?2 place, ?3 limit: equal keys that came later
    NextKeys,        // ?1 key, ?3 limit: higher keys
    PrevSameKey,     // ?1 key, ?2 place, ?3 limit
    PrevKeys,        // ?1 key, ?3 limit
    DirectKey,       // ?2 address: the record with this key's columns
    LastPlace,       // ?1 key: the highest place among the records with the key (duplicates only)
    AnyWithKey,      // ?1 key: a row when some record has the key
    HighestKey,      // the key's highest stored value
    KeyStatements,   // statements above exist per key
    StepFirst = KeyStatements,  // ?3 limit
    StepLast,        // ?3 limit
    StepNext,        // ?2 address, ?3 limit
    StepPrev,        // ?2 address, ?3 limit
    Direct,          // ?2 address
    Insert,          // ?1 record; key k's bytes ?(2+2k) and place ?(3+2k)
    Update,          // the same (a null place keeps the record's), then ?(2+2n) address, ?(3+2n) the record as read
    Delete,          // ?1 address, ?2 the record as read
    Counts,          // the records, then each key's distinct values
    AddCounts,       // ?1 added to the records, ?(2+k) to key k's distinct values
    Reserve,         // takes the file's write lock without changing it
    Begin,
    BeginImmediate,
    Commit,
    Rollback,
    FileStatements
};

// Parameter numbers of the insert and the update.
inline int KeyParam(int key) { return 2 + 2 * key; }
inline int PlaceParam(int key) { return 3 + 2 * key; }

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
    // A route kept for another transaction: nothing read through it before counts.
    void Renew();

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

// Applied to every connection we open before it reads anything: defensive, no
// triggers or views of a foreign schema, every cell checked. Answers the status
// of a failure.
int ConfigureConnection(sqlite3* db);
// Full sync for every write of a connection's main file: nothing to do where
// SQLite gives it unasked. Otherwise reads the schema (so the busy handler must
// be in place), which costs nothing once ReadSpec has.
int SyncFully(sqlite3* db);
// The status for a SQLite result code.
int StatusFor(int sqliteCode);

// The definitions a data file of this layout holds, as SQLite keeps them.
struct SchemaObject {
    std::string type, name, sql;
    bool operator==(const SchemaObject&) const = default;
};
std::vector<SchemaObject> SchemaOf(const FileSpec& spec);

// Writes a new empty data file at path (which must not be in use) from a checked layout.
int WriteNewDatabase(const std::filesystem::path& path, const std::string& createBlock, const FileSpec& spec);
// Marks of a file's header that every change of it moves: SQLite's change
// counter (each commit) and schema cookie (each change of its definitions).
struct HeaderMarks {
    std::uint32_t changeCounter = 0, schemaCookie = 0;
    bool operator==(const HeaderMarks&) const = default;
};
// Checks that an open connection holds one of our files, with exactly the
// definitions its layout gives (unless definitionsChecked: they were found right
// in this very version of the file) and no write-ahead log, and reads its layout
// and its marks. Reading is the connection's first look at the file, so it may
// wait on another process's commit: the connection's busy handler must be in place.
int ReadSpec(sqlite3* db, std::string& block, FileSpec& spec, bool definitionsChecked = false,
             HeaderMarks* marks = nullptr);

}  // namespace btrieve::detail
