#include "platform/btrieve/Store.h"

#include <atomic>
#include <set>

namespace btrieve::detail {

namespace {

std::atomic<std::uint64_t> gNextGeneration{1};

std::string Column(int key) { return Numbered('k', key); }

std::string Quoted(const std::string& schema) { return "\"" + schema + "\""; }

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

}  // namespace

std::string Numbered(char prefix, int n) {
    std::string s(1, prefix);
    s += std::to_string(n);
    return s;
}

Route::Route(sqlite3* db, std::string schema, const FileSpec& spec)
    : db_(db),
      schema_(std::move(schema)),
      spec_(spec),
      generation_(gNextGeneration++),
      statements_(static_cast<size_t>(Sql::KeyStatements) * spec.keys.size() +
                      static_cast<size_t>(Sql::FileStatements),
                  nullptr) {}

Route::~Route() {
    for (sqlite3_stmt* s : statements_) sqlite3_finalize(s);
}

sqlite3_stmt* Route::Get(Sql kind, int key, int* rc) {
    const size_t perKey = static_cast<size_t>(Sql::KeyStatements);
    size_t slot;
    if (kind < Sql::KeyStatements)
        slot = static_cast<size_t>(key) * perKey + static_cast<size_t>(kind);
    else
        slot = perKey * spec_.keys.size() + static_cast<size_t>(kind) - perKey;
    sqlite3_stmt*& s = statements_[slot];
    if (s == nullptr) {
        const std::string text = Text(kind, key);
        const int prepared = sqlite3_prepare_v3(db_, text.c_str(), static_cast<int>(text.size()),
                                                SQLITE_PREPARE_PERSISTENT, &s, nullptr);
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
    const std::string k = kind < Sql::KeyStatements ? Column(key) : std::string();
    const bool unique = kind < Sql::KeyStatements && !spec_.keys[static_cast<size_t>(key)].duplicates;
    // A unique key's index holds one entry per value, so the address never breaks a tie.
    const std::string up = unique ? k : k + ", addr";
    const std::string down = unique ? k + " DESC" : k + " DESC, addr DESC";
    const std::string sel = "SELECT addr, d, " + k + " FROM " + r;
    switch (kind) {
        case Sql::Equal:
            return sel + " WHERE " + k + " = ?1 ORDER BY " + up + " LIMIT 1";
        case Sql::Greater:
            return sel + " WHERE " + k + " > ?1 ORDER BY " + up + " LIMIT 1";
        case Sql::GreaterOrEqual:
            return sel + " WHERE " + k + " >= ?1 ORDER BY " + up + " LIMIT 1";
        case Sql::Less:
            return sel + " WHERE " + k + " < ?1 ORDER BY " + down + " LIMIT 1";
        case Sql::LessOrEqual:
            return sel + " WHERE " + k + " <= ?1 ORDER BY " + down + " LIMIT 1";
        case Sql::First:
            return sel + " WHERE " + k + " IS NOT NULL ORDER BY " + up + " LIMIT ?3";
        case Sql::Last:
            return sel + " WHERE " + k + " IS NOT NULL ORDER BY " + down + " LIMIT ?3";
        // SQLite seeks an index on (key, address) by the key alone when the
        // condition is a row value, so the rest of a run of equal keys is read
        // with an equality on the key and a range on the address.
        case Sql::NextSameKey:
            return sel + " WHERE " + k + " = ?1 AND addr > ?2 ORDER BY " + up + " LIMIT ?3";
        case Sql::NextKeys:
            return sel + " WHERE " + k + " > ?1 ORDER BY " + up + " LIMIT ?3";
        case Sql::PrevSameKey:
            return sel + " WHERE " + k + " = ?1 AND addr < ?2 ORDER BY " + down + " LIMIT ?3";
        case Sql::PrevKeys:
            return sel + " WHERE " + k + " < ?1 ORDER BY " + down + " LIMIT ?3";
        case Sql::HighestKey: {
            const KeySpec& spec = spec_.keys[static_cast<size_t>(key)];
            const bool descending = !spec.segments.empty() && spec.segments[0].descending;
            return "SELECT " + k + " FROM " + r + " WHERE " + k + " IS NOT NULL ORDER BY " + k +
                   (descending ? " ASC" : " DESC") + " LIMIT 1";
        }
        case Sql::CountDistinct:
            return "SELECT count(*) FROM (SELECT DISTINCT " + k + " FROM " + r + " WHERE " + k + " IS NOT NULL)";
        case Sql::StepFirst:
            return "SELECT addr, d FROM " + r + " ORDER BY addr LIMIT ?3";
        case Sql::StepLast:
            return "SELECT addr, d FROM " + r + " ORDER BY addr DESC LIMIT ?3";
        case Sql::StepNext:
            return "SELECT addr, d FROM " + r + " WHERE addr > ?2 ORDER BY addr LIMIT ?3";
        case Sql::StepPrev:
            return "SELECT addr, d FROM " + r + " WHERE addr < ?2 ORDER BY addr DESC LIMIT ?3";
        case Sql::Direct:
            return "SELECT addr, d FROM " + r + " WHERE addr = ?2";
        case Sql::Insert: {
            std::string cols = "d", vals = "?1";
            for (size_t i = 0; i < spec_.keys.size(); ++i) {
                cols += ", " + Column(static_cast<int>(i));
                vals += ", ?" + std::to_string(i + 2);
            }
            return "INSERT INTO " + r + " (" + cols + ") VALUES (" + vals + ")";
        }
        case Sql::Update: {
            std::string set = "d = ?1";
            for (size_t i = 0; i < spec_.keys.size(); ++i)
                set += ", " + Column(static_cast<int>(i)) + " = ?" + std::to_string(i + 2);
            const size_t n = spec_.keys.size();
            return "UPDATE " + r + " SET " + set + " WHERE addr = ?" + std::to_string(n + 2) + " AND d = ?" +
                   std::to_string(n + 3);
        }
        case Sql::Delete:
            return "DELETE FROM " + r + " WHERE addr = ?1 AND d = ?2";
        case Sql::Exists:
            return "SELECT 1 FROM " + r + " WHERE addr = ?1";
        case Sql::Count:
            return "SELECT count(*) FROM " + r;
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
        default:
            return {};
    }
}

int ConfigureConnection(sqlite3* db) {
    sqlite3_extended_result_codes(db, 1);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    for (const char* sql : {"PRAGMA synchronous = FULL", "PRAGMA cell_size_check = ON"}) {
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return (rc & 0xFF) == SQLITE_BUSY ? StatusFileLocked : StatusFor(rc);
    }
    return StatusOk;
}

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

int WriteNewDatabase(const std::filesystem::path& path, const std::string& createBlock, const FileSpec& spec) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(db);
        return StatusCreateError;
    }
    ConfigureConnection(db);
    std::string ddl = "PRAGMA page_size = 4096; PRAGMA application_id = " + std::to_string(kApplicationId) +
                      "; PRAGMA user_version = " + std::to_string(kFormatVersion) +
                      "; BEGIN; CREATE TABLE qv_spec (block BLOB NOT NULL); CREATE TABLE r (addr INTEGER PRIMARY KEY, "
                      "d BLOB NOT NULL";
    for (size_t i = 0; i < spec.keys.size(); ++i) ddl += ", " + Numbered('k', static_cast<int>(i)) + " BLOB";
    ddl += ");";
    for (size_t i = 0; i < spec.keys.size(); ++i) {
        const std::string k = Numbered('k', static_cast<int>(i));
        if (spec.keys[i].duplicates)
            ddl += " CREATE INDEX r_" + k + " ON r (" + k + ", addr);";
        else
            ddl += " CREATE UNIQUE INDEX r_" + k + " ON r (" + k + ");";
    }
    int status = StatusOk;
    if (sqlite3_exec(db, ddl.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) status = StatusFor(sqlite3_errcode(db));
    if (status == StatusOk) {
        sqlite3_stmt* s = nullptr;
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
    if (status != StatusOk && status != StatusDiskFull) status = StatusCreateError;
    sqlite3_close(db);
    return status;
}

int ReadSpec(sqlite3* db, std::string& block, FileSpec& spec) {
    auto scalar = [&](const char* sql, long long& out) -> int {
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(s);
            if (rc == SQLITE_ROW) {
                out = sqlite3_column_int64(s, 0);
                rc = SQLITE_OK;
            }
        }
        sqlite3_finalize(s);
        return rc == SQLITE_OK ? StatusOk : StatusFor(rc != SQLITE_MISUSE ? sqlite3_errcode(db) : rc);
    };
    long long id = 0, version = 0;
    if (int st = scalar("PRAGMA application_id", id); st != StatusOk) return st;
    if (id != kApplicationId) return StatusNotOurFile;
    if (int st = scalar("PRAGMA user_version", version); st != StatusOk) return st;
    if (version != kFormatVersion) return StatusNotOurFile;

    // The schema must be ours alone: anything more (a trigger, a view) would run
    // or show through our statements.
    std::set<std::string> names;
    {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT type, name FROM sqlite_schema", -1, &s, nullptr) != SQLITE_OK) {
            sqlite3_finalize(s);
            return StatusFor(sqlite3_errcode(db));
        }
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
            names.insert(std::string(type ? type : "") + ":" + (name ? name : ""));
        }
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE) return StatusFor(rc);
    }
    {
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v2(db, "SELECT block FROM qv_spec", -1, &s, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(s);
            return StatusIoError;
        }
        rc = sqlite3_step(s);
        if (rc == SQLITE_ROW && sqlite3_column_type(s, 0) == SQLITE_BLOB) {
            const auto* p = static_cast<const char*>(sqlite3_column_blob(s, 0));
            block.assign(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
            rc = sqlite3_step(s) == SQLITE_DONE ? SQLITE_OK : SQLITE_CORRUPT;
        } else if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
            rc = SQLITE_CORRUPT;
        }
        sqlite3_finalize(s);
        if (rc != SQLITE_OK) return StatusFor(rc);
    }
    if (ParseCreateBlock(block, spec) != StatusOk) return StatusIoError;
    std::set<std::string> expected = {"table:qv_spec", "table:r"};
    for (size_t i = 0; i < spec.keys.size(); ++i) expected.insert("index:r_k" + std::to_string(i));
    if (names != expected) return StatusNotOurFile;
    return StatusOk;
}

}  // namespace btrieve::detail
