#pragma once
// One read of a whole file in the order of a table's index, for the check's passes:
// a handle of its own on the table's file, opened read-only, one record-manager call
// per record, and the fields by the table's layout. A record lock met on the way is
// waited for and asked about as every read of the record layers is, and the read is
// tried again; the buffer is never tested twice.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/BtrEngine.h"
#include "core/DynCharArr.h"
#include "maintenance/records/SideRecs.h"
#include "platform/titan/Table.h"

namespace conflict {

// A field of the table's layout by name; a name the layout lacks raises.
const titan::FieldDef& TableField(const titan::TTable& table, std::string_view name);
// A field of a record's bytes: as stored (blank-padded), and as a text field reads, up
// to a zero byte and without trailing blanks.
std::string FieldBytes(std::string_view record, const titan::FieldDef& field);
std::string FieldStr(std::string_view record, const titan::FieldDef& field);

class TAreaWalk {
public:
    // The table must be open; its index gives the order.
    explicit TAreaWalk(const titan::TTable& table);
    ~TAreaWalk();
    TAreaWalk(const TAreaWalk&) = delete;
    TAreaWalk& operator=(const TAreaWalk&) = delete;

    bool First();  // false for an empty file
    bool Next();   // false past the last record
    // Reads from the first record at or after the leading field's value.
    bool FindNearest(std::string_view leadingValue);
    // The first record whose key equals the value; false when there is none.
    bool FindKey(std::string_view value);

    const titan::FieldDef& Field(std::string_view name) const;
    // A text field as the tables read it: up to a zero byte, without trailing blanks.
    std::string Str(const titan::FieldDef& field) const;
    // The field's bytes as stored.
    std::string Bytes(const titan::FieldDef& field) const;
    unsigned Number(const titan::FieldDef& field) const;  // an autoincrement field
    // The current record's bytes, at least the table's record length.
    std::string_view Record() const { return record_.View(); }
    // The current record as one of the side records (R's layout, not the table's).
    template <class R>
    R Rec() const {
        return RecFromBytes<R>(Record());
    }

private:
    bool Read(int operation, bool mayMiss = false);

    const titan::TTable& table_;
    std::unique_ptr<TBtrEngine> engine_;
    TDynCharArr record_;
};

// The records of a file found by the whole key of the table's index, each read once:
// while few have been asked for, each is found on its own; once as many have been asked
// for as a walk of the file would cost, the file is read whole, every key's first record
// in the index's order kept, as a find would give it.
class TKeyedRecords {
public:
    // The table must be open on the index; keyFields make up that index's key.
    TKeyedRecords(titan::TTable& table, std::vector<std::string_view> keyFields);
    // The record of the key, nullptr when the file has none.
    const std::string* Find(const std::string& key);
    // A caller that knows how many keys it will ask for: the file is read whole at once
    // when that costs less than finding each.
    void WillFind(std::size_t keys);
    const titan::FieldDef& Field(std::string_view name) const { return walk_.Field(name); }

private:
    // A find costs about as much as reading this many records in a walk.
    static constexpr long long RecordsPerFind = 16;
    void ReadWhole();

    TAreaWalk walk_;
    std::vector<const titan::FieldDef*> keys_;
    long long records_;
    long long finds_ = 0;
    bool whole_ = false;
    std::unordered_map<std::string, std::optional<std::string>> found_;
};

}  // namespace conflict
