#pragma once
// The table component: one cursor over one data file, with the file's fields from a
// table-definition resource.
//
// A table is named by its file and its resource: "C:\QVDATA\Bill.lf;RES:Bills". The
// file part is a Windows path, handed to the record manager as it stands; a name
// without folder is looked for in the folder of the table's database alias. The index
// is a key number as text ("0" to "n-1"); an empty index name reads in key 0 order.
// Key values, range bounds and filter values never become text of a query: they are
// record bytes built through the fields, compared as the record manager orders keys.
//
// Fields: string fields read without trailing blanks (and end at a zero byte) and are
// padded with blanks or cut to their size when written; packed decimals read and
// write as numbers with their implied decimals, and exactly as scaled integers;
// record-manager dates and times as date-time values; 16-bit integers and the
// autoincrement number as integers.
//
// Every cursor has its own position, so two tables on one file move independently;
// every read goes to the file, so each sees what the other (or another process)
// posted. Edit locks the current record (and reads it again under the lock); Post
// and Cancel let the lock go. A failed Edit, Post or Delete goes to OnEditError,
// OnPostError or OnDeleteError, which decide by their action: daFail raises the
// error, daAbort ends the operation silently (EAbort), daRetry repeats it after
// RetryPauseMs. TLockRetry (LockRetry.h) is the lock policy such handlers share. While
// the handler decides and the pause runs, the event loop runs too (the window repaints,
// messages are answered), so until the operation tries again the table refuses whatever
// would move it, change its record or close it; reading its fields stays allowed. The
// program's end during the pause ends the operation as daAbort would.
//
// A table belongs to the user-interface thread.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/rtl/DateUtils.h"
#include "platform/titan/DbErrors.h"
#include "platform/titan/TableDef.h"

namespace titan {

class TTable;
class TDatabase;
namespace detail {
struct KeyIndex;
}

// Where the table-definition resources come from: the programs install their
// embedded resources at start-up. The name is the text after ";RES:"; the provider
// matches it without regard to case and gives nothing when there is no such resource.
using TResourceProvider = std::function<std::optional<std::string_view>(std::string_view name)>;
void SetTableResourceProvider(TResourceProvider provider);

enum class TFieldType {
    ftString,
    ftAutoInc,
    ftBCD,       // packed decimal, read as a floating-point number
    ftDate,
    ftTime,
    ftSmallint,  // 16-bit integer
    // Calculated fields only:
    ftInteger,
    ftFloat,
    ftDateTime,
};

// A value handed to FindKey, FindNearest and SetRange: text, a whole number or a
// floating-point number, converted to each key field as the field's setter would.
class TValue {
public:
    TValue() = default;
    TValue(const char* text) : v_(std::string(text)) {}
    TValue(std::string text) : v_(std::move(text)) {}
    TValue(std::string_view text) : v_(std::string(text)) {}
    TValue(int n) : v_(static_cast<std::int64_t>(n)) {}
    TValue(long n) : v_(static_cast<std::int64_t>(n)) {}
    TValue(long long n) : v_(static_cast<std::int64_t>(n)) {}
    TValue(double x) : v_(x) {}

    bool IsNull() const { return std::holds_alternative<std::monostate>(v_); }
    const std::variant<std::monostate, std::string, std::int64_t, double>& Get() const { return v_; }

private:
    std::variant<std::monostate, std::string, std::int64_t, double> v_;
};

class TField {
public:
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    const std::string& FieldName() const { return name_; }
    TFieldType DataType() const { return type_; }
    bool Calculated() const { return calculated_; }
    // Bytes of a data field; the size given to a calculated string field.
    int Size() const { return size_; }
    int Decimals() const { return decimals_; }
    int Offset() const { return offset_; }  // in the record, from 0; -1 for a calculated field
    TTable& DataSet() const { return *table_; }

    std::string AsString() const;
    double AsFloat() const;
    int AsInteger() const;
    rtl::TDateTime AsDateTime() const;
    // A packed decimal as the whole number of its last place (the value x 10^Decimals()),
    // read and written exactly: money moves between fields this way without a double.
    // An integer field (or a calculated integer) is its number; any other field cannot
    // be read or set so.
    std::int64_t AsScaledInt() const;
    // A string field of blanks, a null date or time, a calculated field not set.
    bool IsNull() const;
    // The field's bytes in the record as they lie there (data fields only).
    std::string AsBytes() const;

    // Setting a data field needs the table in edit or insert mode; a calculated field
    // takes its value at any time (OnCalcFields sets it).
    void SetAsString(std::string_view value);
    void SetAsFloat(double value);
    void SetAsInteger(int value);
    void SetAsDateTime(rtl::TDateTime value);
    void SetAsScaledInt(std::int64_t scaled);
    void SetAsBytes(std::string_view bytes);  // padded with blanks or cut to the size
    void Clear();
    void SetValue(const TValue& value);

private:
    friend class TTable;
    TField(TTable& table, const FieldDef& def);
    TField(TTable& table, std::string name, TFieldType type, int size);

    const char* Bytes() const;
    // The field's bytes for a value, as its setters would store them.
    std::string FromString(std::string_view value) const;
    std::string FromFloat(double value) const;
    std::string FromInteger(std::int64_t value) const;
    std::string FromScaledInt(std::int64_t scaled) const;  // a packed field's bytes
    std::string FromDateTime(rtl::TDateTime value) const;
    std::string FromValue(const TValue& value) const;
    std::string EmptyBytes() const;
    void Store(const std::string& bytes);  // into the record, through the table's edit checks
    [[noreturn]] void ConversionError(const char* to) const;
    [[noreturn]] void RangeError() const;

    TTable* table_;
    std::string name_;
    TFieldType type_;
    bool calculated_ = false;
    int size_ = 0;
    int decimals_ = 0;
    int offset_ = -1;
    // A calculated field's value.
    std::variant<std::monostate, std::string, std::int64_t, double> calc_;
};

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };
enum TDataAction { daFail, daAbort, daRetry };

using TDataSetNotifyEvent = std::function<void(TTable&)>;
using TDataSetErrorEvent = std::function<void(TTable&, const EDatabaseError&, TDataAction&)>;
using TFilterRecordEvent = std::function<void(TTable&, bool& accept)>;

// A record's place in its file, valid while the record exists.
struct TBookmark {
    std::uint32_t address = 0;
    bool valid = false;
};

// What a data-aware control hears of its table.
enum class TDataEvent {
    ActiveChanged,   // opened or closed
    DataSetChanged,  // the records shown may all be different (range, filter, index, refresh)
    DataSetScroll,   // another record is current
    RecordChanged,   // the current record's values changed (edit, post, cancel)
    FieldChanged,    // one field was set; the field is passed
    StateChanged,    // browse, edit or insert
};

class TDataObserver {
public:
    virtual ~TDataObserver() = default;
    virtual void DataEvent(TTable& table, TDataEvent event, const TField* field) = 0;
};

class TTable {
public:
    TTable();
    explicit TTable(std::string name);
    ~TTable();
    TTable(const TTable&) = delete;
    TTable& operator=(const TTable&) = delete;

    // The component's name, used in the messages about it.
    std::string Name;

    // Set while the table is closed.
    void SetTableName(std::string tableName);
    const std::string& TableName() const { return tableName_; }
    void SetDatabaseName(std::string databaseName);
    const std::string& DatabaseName() const { return databaseName_; }
    bool ReadOnly = false;
    bool Exclusive = false;

    // May change while open: the current record stays current in the new order, and a
    // range is cancelled. Raises "Btrieve Status 6" for a number outside the keys.
    void SetIndexName(std::string indexName);
    const std::string& IndexName() const { return indexName_; }
    int IndexCount() const;  // the keys of the open file

    void Open();
    void Close();
    void SetActive(bool active);
    bool Active() const { return state_ != TDataSetState::dsInactive; }
    TDataSetState State() const { return state_; }
    bool Modified() const { return modified_; }

    // Navigation. Each first posts a changed record in edit or insert mode (or cancels
    // an unchanged one), as every move away from a record does.
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);  // the number of records moved
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool IsEmpty() const { return Active() && !hasCurrent_ && state_ != TDataSetState::dsInsert; }
    // The records in the range and passing the filter.
    int RecordCount();
    // Reads the current record again; when it is gone (or no longer in the range or
    // the filter), the record that follows it becomes current.
    void Refresh();

    // Fields. FieldByName raises for a name the table does not have; names are
    // matched without regard to case. The data fields are made by Open from the
    // layout, so a reference to one holds until the table is opened again; calculated
    // fields last as long as the table.
    TField& FieldByName(std::string_view name);
    TField* FindField(std::string_view name);
    const std::vector<std::unique_ptr<TField>>& Fields() const { return fields_; }
    // A calculated field, added while the table is closed.
    TField& AddCalcField(std::string name, TFieldType type, int size = 0);
    TFilterRecordEvent OnFilterRecord;
    TDataSetNotifyEvent OnCalcFields;
    // Calculated fields are computed for every record read, and also after every
    // change of a data field while this is set.
    bool AutoCalcFields = true;
    void SetFiltered(bool filtered);  // goes to the first record that passes
    bool Filtered() const { return filtered_; }

    // Searching on the leading fields of the current index. Values are given in the
    // key's field order, each converted and padded as its field stores it.
    // FindKey: the first record whose leading fields equal the values; false leaves
    // the cursor where it was. FindNearest: the first record at or after the values,
    // the missing fields counting as lowest; past the last record, the last record
    // with Eof set.
    bool FindKey(const std::vector<TValue>& values);
    bool FindKey(std::initializer_list<TValue> values) { return FindKey(std::vector<TValue>(values)); }
    void FindNearest(const std::vector<TValue>& values);
    void FindNearest(std::initializer_list<TValue> values) { FindNearest(std::vector<TValue>(values)); }
    // From start (missing fields lowest) to end (missing fields highest), both
    // included; goes to the first record of the range.
    void SetRange(const std::vector<TValue>& start, const std::vector<TValue>& end);
    void CancelRange();
    bool RangeActive() const { return range_.has_value(); }

    // Editing.
    void Insert();
    void Append();
    void Edit();    // on an empty table, Insert
    void Post();
    void Cancel();
    void Delete();  // the next record becomes current (the previous one at the end, with Eof)

    TBookmark GetBookmark() const;
    void GotoBookmark(const TBookmark& bookmark);
    bool BookmarkValid(const TBookmark& bookmark);

    // Events, named as the system names them.
    TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit, BeforePost, AfterPost, BeforeCancel,
        AfterCancel, BeforeDelete, AfterDelete, AfterScroll;
    TDataSetErrorEvent OnEditError, OnPostError, OnDeleteError;

    // Observers are told of every change until they are removed (an observer removes
    // itself before it goes; a table being destroyed tells no one); DisableControls
    // holds the messages back until the matching EnableControls, which then sends
    // one DataSetChanged.
    void AddObserver(TDataObserver* observer);
    void RemoveObserver(TDataObserver* observer);
    void DisableControls();
    void EnableControls();

    // The open file as the record manager was given it, and its record length.
    const std::string& FilePath() const { return filePath_; }
    int RecordLength() const { return recordLength_; }
    const TableDef& Definition() const { return def_; }
    TDatabase* Database() const { return database_; }

private:
    friend class TField;
    friend class TDatabase;
    struct Range {
        std::string lowRaw, highRaw;  // key buffers of the bounds
        std::string low, high;        // the bounds in key order
    };

    int Call(int operation, std::string& data, int keyNumber);
    bool Read(int operation, std::string& record);
    void CheckActive() const;
    void CheckBrowseMode();
    void CheckModifiable() const;
    void CheckNotWaiting() const;
    [[noreturn]] void ComponentError(const std::string& message) const;
    void Notify(TDataEvent event, const TField* field = nullptr);
    void Fire(const TDataSetNotifyEvent& event);
    template <class Op>
    void WithErrorEvent(const TDataSetErrorEvent& handler, Op operation);

    int ResolveIndex(const std::string& indexName) const;
    std::string BlankRecord() const;
    void Calculate();
    std::string KeyOf(const std::string& record) const;
    std::string RawKeyOf(const std::string& record) const;
    std::string KeyBuffer(const std::vector<TValue>& values, bool highest) const;
    bool InRange(const std::string& key) const;
    bool Accepts();
    bool Seek(int operation, const std::string* keyBuffer, bool forward, const std::string* prefix = nullptr);
    bool StepBy(bool forward);
    void TakeCandidate(bool bof, bool eof);
    void ShowNothing();
    void RestoreCurrent();
    bool EnsureOnCurrent();
    void SeekFirst();
    void SeekLast(bool eof);
    void AfterMove();
    void AfterRollback();

    std::string tableName_, databaseName_, indexName_;
    std::string filePath_;
    TDatabase* database_ = nullptr;
    TableDef def_;
    std::vector<std::unique_ptr<TField>> fields_;
    std::vector<detail::KeyIndex> indexes_;
    int keyNumber_ = 0;
    int recordLength_ = 0;
    std::unique_ptr<unsigned char[]> positionBlock_;
    std::string keyBuffer_;

    TDataSetState state_ = TDataSetState::dsInactive;
    bool filtered_ = false;
    bool modified_ = false;
    bool eof_ = true, bof_ = true;
    std::optional<Range> range_;

    // The record the fields show, and the current record as it was last read. The
    // engine's handle is on the current record while onCurrent_ holds.
    std::string record_;
    std::string current_;
    std::uint32_t currentAddr_ = 0;
    bool hasCurrent_ = false;
    bool onCurrent_ = false;

    std::vector<TDataObserver*> observers_;
    int controlsDisabled_ = 0;
    // An operation waits to try again after an error (see WithErrorEvent).
    bool waiting_ = false;
};

}  // namespace titan
