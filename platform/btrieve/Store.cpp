/*
 * Keeps a data file in a SQLite database: it creates the database, checks an existing one, and
 * supplies the prepared statements that read and change it. SchemaOf derives the table and index
 * definitions from a FileSpec; WriteNewDatabase runs them, ReadSpec compares a file's stored
 * definitions with them, and Route::Text builds its SQL on the same column names, so a change to
 * one must be carried into the others. A connection goes through ConfigureConnection first, then
 * ReadSpec or a Route uses it. Failures reach callers as statuses, mostly by way of StatusFor,
 * while Route::Get passes on SQLite's own code.
 */
#include "platform/btrieve/Store.h"

#include <atomic>
#include <algorithm>
#include <tuple>

namespace btrieve::detail {

namespace {

// Shared by the routes of the whole process, and atomic so that routes made on different threads
// get different numbers. Counting starts at 1, which leaves 0 free to mean no route.
std::atomic<std::uint64_t> gNextGeneration{1};

// Column and Place must give the names SchemaOf writes into table r: key 3 has k3, and o3 only if
// it allows duplicates.
std::string Column(int key) { return Numbered('k', key); }
std::string Place(int key) { return Numbered('o', key); }

// The name goes in as it stands, so it must not contain a double quote itself.
std::string Quoted(const std::string& schema) { return "\"" + schema + "\""; }

// Drops SQLite's message and code; a caller that needs the reason asks sqlite3_errcode before
// making another call on the connection.
bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

}  // namespace

// The round brackets matter: s(1, prefix) is one copy of the letter, while braces would make a
// string of two characters.
std::string Numbered(char prefix, int n) {
    std::string s(1, prefix);
    s += std::to_string(n);
    return s;
}

// Keeps a reference to the spec, not a copy, so the spec must outlive the route and keep its
// number of keys, from which the slots are sized. Nothing is prepared yet; empty slots are filled
// by Get.
Route::Route(sqlite3* db, std::string schema, const FileSpec& spec)
    : db_(db),
      schema_(std::move(schema)),
      spec_(spec),
      generation_(gNextGeneration++),
      statements_(static_cast<size_t>(Sql::KeyStatements) * spec.keys.size() +
                      static_cast<size_t>(Sql::FileStatements),
                  nullptr) {}

// The connection belongs to someone else and must still be open here: sqlite3_close refuses while
// statements remain, so routes go before their connection. Finalizing an empty slot does nothing.
Route::~Route() {
    for (sqlite3_stmt* s : statements_) sqlite3_finalize(s);
}

// The prepared statements stay, since only cached results go stale; a cache holding the old number
// no longer matches.
void Route::Renew() { generation_ = gNextGeneration++; }

// The route owns the statement, so callers must not finalize it. A cached one is handed back as it
// was left, which is why users reset it, with StmtScope for instance. The key must be in range for
// a per-key statement and is ignored for the others; rc is written only on failure.
sqlite3_stmt* Route::Get(Sql kind, int key, int* rc) {
    // Slots hold one block of 15 per key, then the statements of the file. With two keys, Equal of
    // key 1 is slot 1 * 15 + 0 = 15 and Insert is 15 * 2 + 20 - 15 = 35.
    const size_t perKey = static_cast<size_t>(Sql::KeyStatements);
    size_t slot;
    if (kind < Sql::KeyStatements)
        slot = static_cast<size_t>(key) * perKey + static_cast<size_t>(kind);
    else
        slot = perKey * spec_.keys.size() + static_cast<size_t>(kind) - perKey;
    // A reference into the vector, so preparing fills the slot directly; this holds because the
    // vector never changes size.
    sqlite3_stmt*& s = statements_[slot];
    if (s == nullptr) {
        const std::string text = Text(kind, key);
        const int prepared = sqlite3_prepare_v3(db_, text.c_str(), static_cast<int>(text.size()),
                                                SQLITE_PREPARE_PERSISTENT, &s, nullptr);
        // The slot stays empty after a failure, so the next call tries again, which helps when the
        // cause was passing, such as another process's commit.
        if (prepared != SQLITE_OK) {
            sqlite3_finalize(s);
            s = nullptr;
            if (rc) *rc = prepared;
        }
    }
    return s;
}

std::string Route::Text(Sql kind, int key) const {
    const std::string r = Quoted(schema_) + ".r";
    // Statements of the file arrive with key 0, and a file may have no keys at all, so the spec of
    // a key is looked at only for per-key statements.
    const bool perKey = kind < Sql::KeyStatements;
    const std::string k = perKey ? Column(key) : std::string();
    const bool unique = perKey && !spec_.keys[static_cast<size_t>(key)].duplicates;
    const std::string o = perKey && !unique ? Place(key) : std::string();
    // A unique key's index holds one entry per value, so no place breaks a tie.
    const std::string up = unique ? k : k + ", " + o;
    // Both columns turn round together, so SQLite can walk the (key, place) index backwards
    // instead of sorting.
    const std::string down = unique ? k + " DESC" : k + " DESC, " + o + " DESC";
    // The literal 0 keeps four columns for a unique key too, so readers use the same column
    // numbers for both kinds. For key 1 with duplicates in main, Greater becomes SELECT addr, d,
    // k1, o1 FROM "main".r WHERE k1 > ?1 ORDER BY k1, o1 LIMIT ?3.
    const std::string sel = "SELECT addr, d, " + k + ", " + (unique ? "0" : o) + " FROM " + r;
    switch (kind) {
        case Sql::Equal:
            return sel + " WHERE " + k + " = ?1 ORDER BY " + up + " LIMIT ?3";
        case Sql::Greater:
            return sel + " WHERE " + k + " > ?1 ORDER BY " + up + " LIMIT ?3";
        case Sql::GreaterOrEqual:
            return sel + " WHERE " + k + " >= ?1 ORDER BY " + up + " LIMIT ?3";
        case Sql::Less:
            return sel + " WHERE " + k + " < ?1 ORDER BY " + down + " LIMIT ?3";
        case Sql::LessOrEqual:
            return sel + " WHERE " + k + " <= ?1 ORDER BY " + down + " LIMIT ?3";
        // SQLite sorts NULL before all other values, so without the condition First would begin
        // with records that have no value for this key. The comparisons above need no such test,
        // as a comparison with NULL is never true.
        case Sql::First:
            return sel + " WHERE " + k + " IS NOT NULL ORDER BY " + up + " LIMIT ?3";
        case Sql::Last:
            return sel + " WHERE " + k + " IS NOT NULL ORDER BY " + down + " LIMIT ?3";
        // SQLite seeks an index on (key, place) by the key alone when the
        // condition is a row value, so the rest of a run of equal keys is read
        // with an equality on the key and a range on the place.
        case Sql::NextSameKey:
            // Valid only for a key with duplicates, as are PrevSameKey and LastPlace, because a
            // unique key has no place column to name. Standing on place 2 of 1, 2, 3, this gives
            // 3; NextKeys then goes on with higher values.
            return sel + " WHERE " + k + " = ?1 AND " + o + " > ?2 ORDER BY " + up + " LIMIT ?3";
        case Sql::NextKeys:
            return sel + " WHERE " + k + " > ?1 ORDER BY " + up + " LIMIT ?3";
        case Sql::PrevSameKey:
            return sel + " WHERE " + k + " = ?1 AND " + o + " < ?2 ORDER BY " + down + " LIMIT ?3";
        case Sql::PrevKeys:
            return sel + " WHERE " + k + " < ?1 ORDER BY " + down + " LIMIT ?3";
        case Sql::DirectKey:
            return sel + " WHERE addr = ?2";
        case Sql::LastPlace:
            return "SELECT " + o + " FROM " + r + " WHERE " + k + " = ?1 ORDER BY " + o + " DESC LIMIT 1";
        case Sql::AnyWithKey:
            return "SELECT 1 FROM " + r + " WHERE " + k + " = ?1 LIMIT 1";
        case Sql::HighestKey: {
            const KeySpec& spec = spec_.keys[static_cast<size_t>(key)];
            // The first segment alone decides which end of the index is read: if it is descending,
            // the lowest stored bytes are taken.
            const bool descending = !spec.segments.empty() && spec.segments[0].descending;
            return "SELECT " + k + " FROM " + r + " WHERE " + k + " IS NOT NULL ORDER BY " + k +
                   (descending ? " ASC" : " DESC") + " LIMIT 1";
        }
        case Sql::StepFirst:
            return "SELECT addr, d FROM " + r + " ORDER BY addr LIMIT ?3";
        case Sql::StepLast:
            return "SELECT addr, d FROM " + r + " ORDER BY addr DESC LIMIT ?3";
        case Sql::StepNext:
            // A range rather than a lookup, so stepping goes on even when the record at ?2 has
            // been deleted or addresses have gaps.
            return "SELECT addr, d FROM " + r + " WHERE addr > ?2 ORDER BY addr LIMIT ?3";
        case Sql::StepPrev:
            return "SELECT addr, d FROM " + r + " WHERE addr < ?2 ORDER BY addr DESC LIMIT ?3";
        case Sql::Direct:
            return "SELECT addr, d FROM " + r + " WHERE addr = ?2";
        // The address is left out, so SQLite assigns it. With key 0 allowing duplicates and key 1
        // unique the columns are d, k0, o0, k1 and the values ?1, ?2, ?3, ?4; a unique key's place
        // number, here 5, is simply not used.
        case Sql::Insert: {
            std::string cols = "d", vals = "?1";
            for (size_t i = 0; i < spec_.keys.size(); ++i) {
                const int n = static_cast<int>(i);
                cols += ", " + Column(n);
                vals += ", ?" + std::to_string(KeyParam(n));
                if (spec_.keys[i].duplicates) {
                    cols += ", " + Place(n);
                    vals += ", ?" + std::to_string(PlaceParam(n));
                }
            }
            return "INSERT INTO " + r + " (" + cols + ") VALUES (" + vals + ")";
        }
        // Comparing d with the record as read makes the update miss when the record has changed
        // since. That is no SQLite error: zero rows change, so the caller has to look at the
        // change count. With two keys the address is ?6 and the old record ?7.
        case Sql::Update: {
            std::string set = "d = ?1";
            for (size_t i = 0; i < spec_.keys.size(); ++i) {
                const int n = static_cast<int>(i);
                set += ", " + Column(n) + " = ?" + std::to_string(KeyParam(n));
                if (spec_.keys[i].duplicates)
                    set += ", " + Place(n) + " = coalesce(?" + std::to_string(PlaceParam(n)) + ", " + Place(n) + ")";
            }
            const int keys = static_cast<int>(spec_.keys.size());
            return "UPDATE " + r + " SET " + set + " WHERE addr = ?" + std::to_string(KeyParam(keys)) + " AND d = ?" +
                   std::to_string(PlaceParam(keys));
        }
        // Guarded like the update: a changed or missing record deletes nothing and still ends
        // without an error.
        case Sql::Delete:
            return "DELETE FROM " + r + " WHERE addr = ?1 AND d = ?2";
        case Sql::Counts: {
            std::string cols = "records";
            for (size_t i = 0; i < spec_.keys.size(); ++i) cols += ", " + Numbered('u', static_cast<int>(i));
            return "SELECT " + cols + " FROM " + Quoted(schema_) + ".qv_count";
        }
        // The parameters are differences, negative after a delete. Each must be bound, with 0 for
        // no change, because adding NULL gives NULL and the columns refuse it. Key 0 is ?2.
        case Sql::AddCounts: {
            std::string set = "records = records + ?1";
            for (size_t i = 0; i < spec_.keys.size(); ++i) {
                const std::string u = Numbered('u', static_cast<int>(i));
                set += ", " + u + " = " + u + " + ?" + std::to_string(i + 2);
            }
            return "UPDATE " + Quoted(schema_) + ".qv_count SET " + set;
        }
        // Matches no row but still counts as a write. It names one schema, so on a connection with
        // several attached files it locks just this one, where BEGIN IMMEDIATE would lock them
        // all.
        case Sql::Reserve:
            return "DELETE FROM " + Quoted(schema_) + ".qv_spec WHERE 0";
        case Sql::Begin:
            return "BEGIN";
        case Sql::BeginImmediate:
            return "BEGIN IMMEDIATE";
        case Sql::Commit:
            return "COMMIT";
        case Sql::Rollback:
            return "ROLLBACK";
        // Only the end marker FileStatements comes here, and it is not a statement to ask for.
        default:
            return {};
    }
}

// The settings limit what a file's own schema can make SQLite do, and cell_size_check makes a
// damaged page show up as an error when it is read. Extended codes are switched on first;
// StatusFor cuts them back to their basic code.
int ConfigureConnection(sqlite3* db) {
    sqlite3_extended_result_codes(db, 1);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    const int rc = sqlite3_exec(db, "PRAGMA cell_size_check = ON", nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? StatusOk : StatusFor(rc);
}

namespace {

// Whether this SQLite gives every connection full sync unasked, as SQLite does
// unless it was built otherwise: asked once of a connection of its own.
bool FullSyncByDefault() {
    // The static is set up once, with other threads waiting for it. A failed probe leaves level at
    // -1, which answers false, so SyncFully then sets the level itself. In SQLite's numbering 2 is
    // FULL.
    static const bool full = [] {
        sqlite3* db = nullptr;
        int level = -1;
        if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v2(db, "PRAGMA main.synchronous", -1, &s, nullptr) == SQLITE_OK &&
                sqlite3_step(s) == SQLITE_ROW)
                level = sqlite3_column_int(s, 0);
            sqlite3_finalize(s);
        }
        sqlite3_close(db);
        return level == 2;
    }();
    return full;
}

}  // namespace

int SyncFully(sqlite3* db) {
    if (FullSyncByDefault()) return StatusOk;
    const int rc = sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return StatusOk;
    // Busy here concerns the file as a whole, so it does not get the record-lock status StatusFor
    // would give. The mask also catches extended forms: 517 & 0xFF is 5, SQLITE_BUSY.
    return (rc & 0xFF) == SQLITE_BUSY ? StatusFileLocked : StatusFor(rc);
}

// The low byte of an extended code is its basic code: 2067, a unique violation, gives 19,
// SQLITE_CONSTRAINT. Codes without a case, corruption among them, become an I/O error.
int StatusFor(int code) {
    switch (code & 0xFF) {
        case SQLITE_OK:
        case SQLITE_ROW:
        case SQLITE_DONE:
            return StatusOk;
        case SQLITE_NOTADB:
            return StatusNotOurFile;
        case SQLITE_FULL:
            return StatusDiskFull;
        // Covers every kind of constraint, not just unique indexes, so a NULL in a NOT NULL column
        // is reported as a duplicate key too.
        case SQLITE_CONSTRAINT:
            return StatusDuplicateKey;
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return StatusAccessDenied;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return StatusRecordLocked;
        case SQLITE_CANTOPEN:
            return StatusFileNotFound;
        default:
            return StatusIoError;
    }
}

// SQLite keeps the text of a CREATE statement, and ReadSpec compares it character by character, so
// even a changed space here would make existing files be refused. The order counts as well: three
// tables, then one index per key.
std::vector<SchemaObject> SchemaOf(const FileSpec& spec) {
    // Every file's first open checks its definitions against these: built by
    // appending, without a string made and thrown away per piece.
    auto append = [](std::string& s, std::initializer_list<std::string_view> pieces) {
        for (std::string_view p : pieces) s.append(p);
    };
    auto number = [](int n) { return std::to_string(n); };
    std::vector<SchemaObject> objects;
    objects.reserve(3 + spec.keys.size());
    objects.push_back({"table", "qv_spec", "CREATE TABLE qv_spec (block BLOB NOT NULL)"});
    std::string counts = "CREATE TABLE qv_count (records INTEGER NOT NULL";
    std::string records = "CREATE TABLE r (addr INTEGER PRIMARY KEY, d BLOB NOT NULL";
    // 24 characters cover a key's columns up to two-digit key numbers: ", k10 BLOB, o10 INTEGER"
    // has 23. A longer piece only costs a reallocation.
    counts.reserve(counts.size() + 24 * spec.keys.size() + 1);
    records.reserve(records.size() + 24 * spec.keys.size() + 1);
    for (size_t i = 0; i < spec.keys.size(); ++i) {
        const std::string n = number(static_cast<int>(i));
        append(counts, {", u", n, " INTEGER NOT NULL"});
        append(records, {", k", n, " BLOB"});
        if (spec.keys[i].duplicates) append(records, {", o", n, " INTEGER"});
    }
    counts += ')';
    records += ')';
    objects.push_back({"table", "qv_count", std::move(counts)});
    objects.push_back({"table", "r", std::move(records)});
    for (size_t i = 0; i < spec.keys.size(); ++i) {
        const std::string n = number(static_cast<int>(i));
        SchemaObject index{"index", "r_k" + n, {}};
        // NULLs count as different in a unique index, so several records without a value for the
        // key can still exist together.
        if (spec.keys[i].duplicates)
            append(index.sql, {"CREATE INDEX r_k", n, " ON r (k", n, ", o", n, ")"});
        else
            append(index.sql, {"CREATE UNIQUE INDEX r_k", n, " ON r (k", n, ")"});
        objects.push_back(std::move(index));
    }
    return objects;
}

int WriteNewDatabase(const std::filesystem::path& path, const std::string& createBlock, const FileSpec& spec) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands out a connection even when opening fails, and it has to be closed
        // as well.
        sqlite3_close(db);
        return StatusCreateError;
    }
    ConfigureConnection(db);
    SyncFully(db);
    // The page size must be set before anything is written, and setting the application id writes
    // the first page. The tables and rows then go into one transaction, so a failure leaves none
    // of them behind.
    std::string ddl = "PRAGMA page_size = 4096; PRAGMA application_id = " + std::to_string(kApplicationId) +
                      "; PRAGMA user_version = " + std::to_string(kFormatVersion) + "; BEGIN;";
    for (const SchemaObject& o : SchemaOf(spec)) ddl += " " + o.sql + ";";
    // The single row has to exist from the start because AddCounts only updates; two keys give
    // VALUES (0, 0, 0).
    ddl += " INSERT INTO qv_count VALUES (0";
    for (size_t i = 0; i < spec.keys.size(); ++i) ddl += ", 0";
    ddl += ");";
    int status = StatusOk;
    if (sqlite3_exec(db, ddl.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) status = StatusFor(sqlite3_errcode(db));
    if (status == StatusOk) {
        sqlite3_stmt* s = nullptr;
        // SQLITE_STATIC means no copy is made, which works because createBlock outlives the
        // statement.
        if (sqlite3_prepare_v2(db, "INSERT INTO qv_spec (block) VALUES (?1)", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_bind_blob(s, 1, createBlock.data(), static_cast<int>(createBlock.size()), SQLITE_STATIC) ==
                SQLITE_OK &&
            sqlite3_step(s) == SQLITE_DONE) {
        } else {
            status = StatusFor(sqlite3_errcode(db));
        }
        sqlite3_finalize(s);
    }
    if (status == StatusOk && !Exec(db, "COMMIT")) status = StatusFor(sqlite3_errcode(db));
    // Callers see only success, a full disk or a general create error. Closing rolls back an open
    // transaction, but the file itself stays at path.
    if (status != StatusOk && status != StatusDiskFull) status = StatusCreateError;
    sqlite3_close(db);
    return status;
}

int ReadSpec(sqlite3* db, std::string& block, FileSpec& spec, bool definitionsChecked, HeaderMarks* marks) {
    // The layout, and on a first look the definitions, in one statement, and the
    // header's marks read while that statement still holds its read lock. Rows of
    // the layout have no second column; the definitions give type, name and SQL.
    static const char* const kRead =
        "SELECT block, NULL, NULL FROM qv_spec UNION ALL SELECT type, name, sql FROM sqlite_schema";
    static const char* const kReadLayout = "SELECT block FROM qv_spec";
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, definitionsChecked ? kReadLayout : kRead, -1, &s, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(s);
        // Without our table of the layout it is somebody else's database.
        return (rc & 0xFF) == SQLITE_ERROR ? StatusNotOurFile : StatusFor(rc);
    }
    // The view points into SQLite's memory and lasts only until the next step, so rows that are
    // kept are copied into strings. NULL becomes an empty view.
    auto text = [&](int column) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
        return std::string_view(p ? p : "", p ? static_cast<size_t>(sqlite3_column_bytes(s, column)) : 0);
    };
    // A file we made lists its definitions in the order they were made, after its
    // layout: each is compared with the one expected there as it comes. Any other
    // order is gathered and compared as a set.
    std::vector<SchemaObject> expected, found;
    bool parsed = false, inOrder = true;
    size_t matched = 0;
    int blocks = 0;
    bool headerRead = false;
    unsigned char header[100];
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        if (!headerRead) {
            // The application id (68) and the format version (60) mark our files;
            // read and write versions of 2 (18, 19) mean a write-ahead log, which
            // persists in the file and which ours never use.
            sqlite3_file* file = nullptr;
            // Reads the file directly, past SQLite's page cache. It has to happen inside the loop,
            // where the running statement's lock keeps other processes from committing between the
            // rows and the header.
            headerRead = sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK &&
                         file != nullptr && file->pMethods != nullptr &&
                         file->pMethods->xRead(file, header, sizeof header, 0) == SQLITE_OK;
            if (!headerRead) break;
        }
        if (definitionsChecked || sqlite3_column_type(s, 1) == SQLITE_NULL) {
            ++blocks;
            if (sqlite3_column_type(s, 0) == SQLITE_BLOB) {
                const auto* p = static_cast<const char*>(sqlite3_column_blob(s, 0));
                block.assign(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
            } else {
                block.clear();
            }
            continue;
        }
        if (inOrder && !parsed) {
            // Runs at the first definition, when the layout rows have gone by. Without exactly one
            // readable layout there is nothing to compare with, so the rows are just gathered.
            parsed = blocks == 1 && ParseCreateBlock(block, spec) == StatusOk;
            if (parsed) expected = SchemaOf(spec);
            inOrder = parsed;
        }
        const std::string_view type = text(0), name = text(1), sql = text(2);
        if (inOrder && matched < expected.size() && expected[matched].type == type &&
            expected[matched].name == name && expected[matched].sql == sql) {
            ++matched;
            continue;
        }
        // Rows that matched were only counted, so they are put back from expected: if the fourth
        // row is the first to differ, found starts with three entries.
        if (inOrder) found.assign(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(matched));
        inOrder = false;
        found.push_back({std::string(type), std::string(name), std::string(sql)});
    }
    // SQLITE_ROW remains only when the loop broke off on an unreadable header, which headerRead
    // reports below.
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) rc = SQLITE_OK;
    sqlite3_finalize(s);
    if (rc != SQLITE_OK) return StatusFor(rc != SQLITE_MISUSE ? sqlite3_errcode(db) : rc);
    if (!headerRead) return StatusIoError;
    // Header numbers are stored with the high byte first: 00 00 00 02 at offset 60 reads as 2.
    auto be32 = [&](int at) {
        return (static_cast<std::uint32_t>(header[at]) << 24) | (static_cast<std::uint32_t>(header[at + 1]) << 16) |
               (static_cast<std::uint32_t>(header[at + 2]) << 8) | header[at + 3];
    };
    if (be32(68) != static_cast<std::uint32_t>(kApplicationId) ||
        be32(60) != static_cast<std::uint32_t>(kFormatVersion) || header[18] == 2 || header[19] == 2)
        return StatusNotOurFile;
    // The header already says the file is ours, so a bad layout counts as damage rather than a
    // foreign file. The parse also fills spec when definitionsChecked skipped the one in the loop.
    if (blocks != 1 || ParseCreateBlock(block, spec) != StatusOk) return StatusIoError;
    if (marks) *marks = HeaderMarks{be32(24), be32(40)};
    if (definitionsChecked) return StatusOk;
    // The definitions must be exactly those the layout gives: another index, a
    // different column or a unique key without its unique index would take
    // records that cannot be read back in order, or duplicates where none may be.
    if (inOrder && parsed && matched == expected.size()) return StatusOk;
    if (!parsed) expected = SchemaOf(spec);
    auto byName = [](const SchemaObject& a, const SchemaObject& b) {
        return std::tie(a.type, a.name) < std::tie(b.type, b.name);
    };
    // SQLite's listing order can differ without harm, so both sides are sorted by type and name
    // before the comparison, which covers the SQL text too.
    std::sort(found.begin(), found.end(), byName);
    std::sort(expected.begin(), expected.end(), byName);
    if (found != expected) return StatusNotOurFile;
    return StatusOk;
}

}  // namespace btrieve::detail
