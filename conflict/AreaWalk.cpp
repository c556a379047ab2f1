/*
 * Reads a Btrieve file through a handle of its own, in key order or by key, and keeps looked-up
 * records in memory. All positioning goes through one Read, which fills a single record buffer
 * that the field functions then decode by offset, so a view of the record holds only until the
 * next read. TKeyedRecords copies records out of that buffer into a map and changes from single
 * finds to one full walk when the finds become the dearer way.
 */
#include "conflict/AreaWalk.h"

#include "core/BFilesU.h"
#include "platform/btrieve/Btrieve.h"
#include "platform/rtl/Errors.h"
#include "platform/rtl/SysUtils.h"

namespace conflict {

TAreaWalk::TAreaWalk(const titan::TTable& table)
    : table_(table), engine_(std::make_unique<TBtrEngine>()),
      record_(static_cast<std::size_t>(std::max(table.RecordLength(), 1))) {
    const auto deadline = [] { return LockClock().NowMs() + BFilesU::LockRetryMs; };
    OpenRetryingFileLocks(*engine_, table.FilePath(), btrieve::OpenReadOnly, deadline, table.FilePath());
    // The index name serves as the key number; a name that is no number selects key 0.
    engine_->SetKeyNumber(rtl::StrToIntDef(table.IndexName(), 0));
}

TAreaWalk::~TAreaWalk() = default;

bool TAreaWalk::Read(int operation, bool mayMiss) {
    bool eof = false;
    // Returns true only to ask for another try after a lock. The outcome travels through eof,
    // which the last attempt sets.
    const auto once = [&] {
        // For an exact find a missing key is an ordinary answer, reported as eof; a status that is
        // neither success, miss nor lock raises.
        if (mayMiss) {
            const int status = engine_->Read(operation, record_);
            eof = status == btrieve::StatusKeyNotFound || status == btrieve::StatusEndOfFile;
            if (status == btrieve::StatusOk || eof) return false;
            if (IsLockStatus(status)) return true;
            throw rtl::ESilentAbort(ReadFailureText(status));
        }
        return ReadAtPosition(*engine_, operation, record_, eof);
    };
    const auto deadline = [] { return LockClock().NowMs() + BFilesU::LockRetryMs; };
    if (once() && !RetryWhileLocked(*engine_, deadline, RecordLockQuestion, once))
        throw rtl::ESilentAbort(RecordLockRefused);
    return !eof;
}

bool TAreaWalk::First() { return Read(btrieve::OpGetFirst); }
bool TAreaWalk::Next() { return Read(btrieve::OpGetNext); }

bool TAreaWalk::FindNearest(std::string_view leadingValue) {
    engine_->SetKey(leadingValue);
    return Read(btrieve::OpGetGreaterOrEqual);
}

bool TAreaWalk::FindKey(std::string_view value) {
    engine_->SetKey(value);
    return Read(btrieve::OpGetEqual, true);
}

const titan::FieldDef& TableField(const titan::TTable& table, std::string_view name) {
    const titan::FieldDef* f = table.Definition().FieldByName(name);
    if (f == nullptr) throw rtl::ESilentAbort(table.Name + ": no field " + std::string(name));
    return *f;
}

const titan::FieldDef& TAreaWalk::Field(std::string_view name) const { return TableField(table_, name); }

// A record too short for the field is filled out with blanks: offset 8 and size 5 in a 10-byte
// record give two stored bytes and three blanks. The offset test also keeps substr from throwing.
std::string FieldBytes(std::string_view record, const titan::FieldDef& field) {
    const auto offset = static_cast<std::size_t>(field.offset);
    std::string s;
    if (offset < record.size()) s = record.substr(offset, static_cast<std::size_t>(field.size));
    s.resize(static_cast<std::size_t>(field.size), ' ');
    return s;
}

std::string FieldStr(std::string_view record, const titan::FieldDef& field) {
    std::string s = FieldBytes(record, field);
    // The cut comes before the trim, so blanks standing in front of the zero byte go as well.
    if (const std::size_t zero = s.find('\0'); zero != std::string::npos) s.resize(zero);
    return rtl::TrimRight(s);
}

std::string TAreaWalk::Bytes(const titan::FieldDef& field) const { return FieldBytes(Record(), field); }

std::string TAreaWalk::Str(const titan::FieldDef& field) const { return FieldStr(Record(), field); }

TKeyedRecords::TKeyedRecords(titan::TTable& table, std::vector<std::string_view> keyFields)
    : walk_(table), records_(table.RecordCount()) {
    // The order of the names matters: ReadWhole joins the fields in this order, and the result
    // must equal the keys callers pass to Find.
    for (std::string_view name : keyFields) keys_.push_back(&walk_.Field(name));
}

const std::string* TKeyedRecords::Find(const std::string& key) {
    auto it = found_.find(key);
    // Only keys not yet in the map count as finds. With 160 records the tenth such key reaches 10
    // * 16 = 160 and starts the walk.
    if (it == found_.end() && !whole_ && ++finds_ * RecordsPerFind >= records_) {
        ReadWhole();
        it = found_.find(key);
    }
    if (it == found_.end()) {
        if (whole_) return nullptr;
        std::optional<std::string> record;
        if (walk_.FindKey(key)) record = std::string(walk_.Record());
        // A miss is stored too, as an empty optional, so the same absent key is not read again.
        // The pointer returned below stays good as the map grows, because entries are never erased
        // and rehashing does not move them.
        it = found_.emplace(key, std::move(record)).first;
    }
    return it->second ? &*it->second : nullptr;
}

void TKeyedRecords::WillFind(std::size_t keys) {
    if (!whole_ && static_cast<long long>(keys) * RecordsPerFind >= records_) ReadWhole();
}

void TKeyedRecords::ReadWhole() {
    whole_ = true;
    for (bool more = walk_.First(); more; more = walk_.Next()) {
        std::string key;
        for (const titan::FieldDef* f : keys_) key += walk_.Bytes(*f);
        // emplace leaves an existing entry alone, so the first of several records with equal keys
        // is the one kept.
        found_.emplace(std::move(key), std::string(walk_.Record()));
    }
}

unsigned TAreaWalk::Number(const titan::FieldDef& field) const {
    const std::string b = Bytes(field);
    unsigned n = 0;
    // The lowest byte is stored first, so the loop runs from the last byte back: 01 02 00 00 gives
    // 2 * 256 + 1 = 513.
    for (std::size_t i = b.size(); i-- > 0;) n = n << 8 | static_cast<unsigned char>(b[i]);
    return n;
}

}  // namespace conflict
