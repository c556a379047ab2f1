/*
 * Presents a Btrieve file as one current record at a time, with moving, searching, filtering and
 * editing done through BTRV calls on one position block. Seek walks until a record fits the range
 * and filter, and TakeCandidate then makes it current. The fields show record_, current_ keeps the
 * copy to fall back on, and onCurrent_ tells whether the handle still stands where the table
 * believes; EnsureOnCurrent repairs that before a step, an update or a delete. Open must come
 * first, and moves settle a pending edit through CheckBrowseMode.
 */
#include "platform/titan/Table.h"

#include <algorithm>
#include <cstring>

#include "platform/btrieve/Btrieve.h"
#include "platform/rtl/SysUtils.h"
#include "platform/titan/Clock.h"
#include "platform/titan/Database.h"
#include "platform/titan/KeyOrder.h"

namespace titan {

using namespace btrieve;
using detail::KeyIndex;
using detail::KeySegment;

namespace {

// Kept inside a function so that it is constructed on first use, even when a static initializer
// elsewhere sets the provider.
TResourceProvider& Provider() {
    static TResourceProvider provider;
    return provider;
}

constexpr std::size_t KeyBufferLength = MaxKeyLength + 1;
constexpr std::size_t StatBufferLength = 4096;
constexpr const char* ResTag = ";RES:";

bool EndOfData(int status) { return status == StatusEndOfFile || status == StatusKeyNotFound; }

// A table name without a folder is a file in the database's folder.
bool HasFolder(std::string_view path) {
    return path.find('\\') != std::string_view::npos || path.find('/') != std::string_view::npos ||
           path.find(':') != std::string_view::npos;
}

}  // namespace

void SetTableResourceProvider(TResourceProvider provider) { Provider() = std::move(provider); }

TTable::TTable() : keyBuffer_(KeyBufferLength, '\0') {}

TTable::TTable(std::string name) : TTable() { Name = std::move(name); }

TTable::~TTable() {
    // Whoever still listens may be gone already: a table being destroyed tells no one.
    observers_.clear();
    try {
        Close();
    } catch (...) {
        // Nobody is left to hear about a close that failed.
    }
}

// ---- checks and messages ---------------------------------------------------------------

void TTable::ComponentError(const std::string& message) const {
    throw EDatabaseError(Name.empty() ? message : Name + ": " + message);
}

void TTable::CheckActive() const {
    if (!Active()) ComponentError("Cannot perform this operation on a closed dataset");
}

void TTable::CheckModifiable() const {
    if (ReadOnly) ComponentError("Cannot modify a read-only dataset");
}

void TTable::CheckNotWaiting() const {
    if (waiting_) ComponentError("Cannot perform this operation while the dataset waits for a lock");
}

// Settles a pending edit before the table moves: changed data is posted, an untouched edit or
// insert is cancelled. When Post throws, the caller's move does not take place and the table stays
// in its edit or insert mode.
void TTable::CheckBrowseMode() {
    CheckActive();
    CheckNotWaiting();
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) {
        if (modified_)
            Post();
        else
            Cancel();
    }
}

// Goes through a copy of the list, so observers may come and go during the round: one removed
// before its turn is skipped by the second look-up, one added hears only later messages. While
// controls are disabled messages are dropped, and EnableControls sends one DataSetChanged in their
// place.
void TTable::Notify(TDataEvent event, const TField* field) {
    if (controlsDisabled_ > 0) return;
    // An observer may remove itself while it hears the message.
    const std::vector<TDataObserver*> observers = observers_;
    for (TDataObserver* o : observers)
        if (std::find(observers_.begin(), observers_.end(), o) != observers_.end()) o->DataEvent(*this, event, field);
}

void TTable::Fire(const TDataSetNotifyEvent& event) {
    if (event) event(*this);
}

// Runs operation until it succeeds or the handler gives up. Without a handler, or with daFail, the
// original exception passes on; daAbort becomes EAbort; any other action pauses and tries again.
// The operation must be repeatable, so those passed in change record_ or current_ only after their
// call has succeeded.
template <class Op>
void TTable::WithErrorEvent(const TDataSetErrorEvent& handler, Op operation) {
    // The handler's question and the pause both let the event loop run; the operation's
    // state (position, record, mode) must be as it left it when it tries again.
    struct Waiting {
        bool& flag;
        explicit Waiting(bool& waiting) : flag(waiting) { flag = true; }
        ~Waiting() { flag = false; }
    };
    for (;;) {
        try {
            operation();
            return;
        } catch (const EDatabaseError& e) {
            if (!handler) throw;
            TDataAction action = daFail;
            {
                // The inner block ends before the throws below, so waiting_ is already cleared
                // when the caller gets the error and may use the table again.
                const Waiting waiting(waiting_);
                handler(*this, e, action);
            }
            if (action == daFail) throw;
            if (action == daAbort) throw EAbort();
        }
        const Waiting waiting(waiting_);
        // The program's end stops the retry as a cancelled question would.
        if (!PauseBeforeRetry()) throw EAbort();
    }
}

// ---- the record manager ----------------------------------------------------------------

int TTable::Call(int operation, std::string& data, int keyNumber) {
    // The length goes in as the size of the buffer and comes back as the bytes returned. On
    // success data shrinks to that, so callers that need a full record pad it again; a failure
    // leaves the size alone.
    int length = static_cast<int>(data.size());
    const int status = BTRV(operation, positionBlock_.get(), data.empty() ? nullptr : data.data(), &length,
                            keyBuffer_.data(), keyNumber);
    if (status == StatusOk && length >= 0 && static_cast<std::size_t>(length) < data.size())
        data.resize(static_cast<std::size_t>(length));
    return status;
}

// A read into a buffer of the record length; false at the end of the data.
bool TTable::Read(int operation, std::string& record) {
    record.assign(static_cast<std::size_t>(recordLength_), '\0');
    const int status = Call(operation, record, keyNumber_);
    // Even a failed read may have moved the handle, so the flag drops before the status is looked
    // at; Seek sets it again for a record it accepts into record_.
    onCurrent_ = false;
    if (EndOfData(status)) return false;
    if (status != StatusOk) BtrieveError(status);
    record.resize(static_cast<std::size_t>(recordLength_), ' ');
    return true;
}

// ---- opening and closing ---------------------------------------------------------------

void TTable::SetTableName(std::string tableName) {
    if (Active()) ComponentError("Cannot perform this operation on an open dataset");
    tableName_ = std::move(tableName);
}

void TTable::SetDatabaseName(std::string databaseName) {
    if (Active()) ComponentError("Cannot perform this operation on an open dataset");
    databaseName_ = std::move(databaseName);
}

void TTable::SetActive(bool active) {
    if (active)
        Open();
    else
        Close();
}

// An index name is a key number written as text. Blank means key 0, and "2" means key 2 provided
// the file has at least three keys; anything else is reported as an invalid key number. It checks
// against indexes_, which Open must have filled.
int TTable::ResolveIndex(const std::string& indexName) const {
    const std::string name = rtl::Trim(indexName);
    if (name.empty()) return 0;
    int key = -1;
    if (!rtl::TryStrToInt(name, key) || key < 0 || key >= static_cast<int>(indexes_.size()))
        BtrieveError(StatusInvalidKeyNumber);
    return key;
}

int TTable::IndexCount() const { return static_cast<int>(indexes_.size()); }

void TTable::Open() {
    if (Active()) return;
    if (rtl::Trim(tableName_).empty()) ComponentError("Missing TableName property");

    const std::string upper = rtl::UpperCase(tableName_);
    // The tag is found in any letter case, and its position is used in the original name:
    // "items.dat;res:ITEMS" gives tag 9, the path "items.dat" and, from position 14, the resource
    // "ITEMS".
    const std::size_t tag = upper.find(ResTag);
    if (tag == std::string::npos) ComponentError("Table " + tableName_ + " names no table-definition resource");
    std::string path = tableName_.substr(0, tag);
    const std::string resource = tableName_.substr(tag + std::strlen(ResTag));

    TDatabase* database = databaseName_.empty() ? nullptr : TDatabase::Find(databaseName_);
    if (database != nullptr && !database->Connected()) database->Open();
    if (!HasFolder(path)) {
        const std::string folder = database != nullptr ? database->Directory()
                                                       : TDatabase::AliasDirectory(databaseName_);
        path = folder.empty() ? path : (folder.back() == '\\' ? folder : folder + "\\") + path;
    }

    if (!Provider()) ComponentError("No table-definition resources are available");
    const std::optional<std::string_view> bytes = Provider()(resource);
    if (!bytes) throw EDatabaseError("Table-definition resource " + resource + " not found");
    TableDef def;
    try {
        def = ParseTableDef(*bytes);
    } catch (const ETableDefError& e) {
        throw EDatabaseError("Table-definition resource " + resource + ": " + e.what());
    }

    positionBlock_ = std::make_unique<unsigned char[]>(PositionBlockSize);
    std::memset(positionBlock_.get(), 0, PositionBlockSize);
    std::fill(keyBuffer_.begin(), keyBuffer_.end(), '\0');
    // For OpOpen the key buffer carries the path and the key number carries the open mode. Copying
    // at most one byte less than the buffer holds keeps a zero behind the path to end it.
    std::copy_n(path.begin(), std::min(path.size(), keyBuffer_.size() - 1), keyBuffer_.begin());
    std::string none;
    const int mode = ReadOnly ? OpenReadOnly : (Exclusive ? OpenExclusive : OpenNormal);
    if (const int status = Call(OpOpen, none, mode); status != StatusOk) {
        positionBlock_.reset();
        BtrieveError(status);
    }
    // From here on a failure closes the file again.
    struct CloseOnFailure {
        TTable* t;
        bool armed = true;
        ~CloseOnFailure() {
            if (!armed) return;
            std::string d;
            t->Call(OpClose, d, 0);
            t->positionBlock_.reset();
        }
    } guard{this};

    std::string block(StatBufferLength, '\0');
    if (const int status = Call(OpStat, block, 0); status != StatusOk) BtrieveError(status);
    FileStat stat;
    if (const int status = ParseStatBlock(block, stat); status != StatusOk) BtrieveError(status);
    if (def.RecordLength() > stat.spec.recordLength)
        throw EDatabaseError("The record layout " + def.name + " is longer than the records of " + path);

    // Data fields come from the layout; calculated fields stay from one opening to the next.
    std::vector<std::unique_ptr<TField>> fields;
    for (const FieldDef& f : def.fields) fields.push_back(std::unique_ptr<TField>(new TField(*this, f)));
    for (auto& f : fields_)
        if (f->Calculated()) fields.push_back(std::move(f));
    // This destroys the data fields of an earlier opening, so pointers to them end here;
    // calculated fields only changed lists and keep their addresses.
    fields_ = std::move(fields);

    std::vector<KeyIndex> indexes;
    for (const KeySpec& key : stat.spec.keys) {
        KeyIndex index;
        for (const btrieve::KeySegment& s : key.segments) {
            KeySegment seg;
            // The file's statistics count positions from 1, the table from 0: position 5 becomes
            // offset 4.
            seg.offset = s.position - 1;
            seg.length = s.length;
            seg.type = s.type;
            seg.caseInsensitive = s.caseInsensitive;
            seg.descending = s.descending;
            // Offset and size must both match: a 4-byte segment at the start of an 8-byte field
            // gets no field, and KeyBuffer then writes its value as text.
            for (auto& f : fields_)
                if (!f->Calculated() && f->Offset() == seg.offset && f->Size() == seg.length) seg.field = f.get();
            index.segments.push_back(seg);
        }
        indexes.push_back(std::move(index));
    }
    indexes_ = std::move(indexes);
    def_ = std::move(def);
    recordLength_ = stat.spec.recordLength;
    filePath_ = path;
    // The keys must be in place by now for the name to be checked; a bad name still closes the
    // file through the guard.
    keyNumber_ = ResolveIndex(indexName_);

    guard.armed = false;
    state_ = TDataSetState::dsBrowse;
    modified_ = false;
    range_.reset();
    database_ = database;
    if (database_ != nullptr) database_->Attach(this);
    SeekFirst();
    Notify(TDataEvent::ActiveChanged);
    Fire(AfterScroll);
}

// The table is reset and detached before a bad status is reported, so it ends closed even when
// this throws. It refuses to run while an operation waits for a lock, because that operation will
// use the handle again.
void TTable::Close() {
    if (!Active()) return;
    CheckNotWaiting();
    // Closing the file lets go of a lock an edit holds; the edit is dropped.
    std::string none;
    const int status = Call(OpClose, none, 0);
    positionBlock_.reset();
    state_ = TDataSetState::dsInactive;
    modified_ = false;
    hasCurrent_ = onCurrent_ = false;
    eof_ = bof_ = true;
    range_.reset();
    record_.clear();
    current_.clear();
    if (database_ != nullptr) database_->Detach(this);
    database_ = nullptr;
    Notify(TDataEvent::ActiveChanged);
    if (status != StatusOk) BtrieveError(status);
}

// ---- the record buffer -----------------------------------------------------------------

std::string TTable::BlankRecord() const {
    // Bytes the layout does not describe (a longer record than the layout's) are blanks.
    std::string record(static_cast<std::size_t>(recordLength_), ' ');
    for (const auto& f : fields_)
        if (!f->Calculated()) {
            const std::string empty = f->EmptyBytes();
            record.replace(static_cast<std::size_t>(f->Offset()), empty.size(), empty);
        }
    return record;
}

// Calculated fields are emptied first, so one that OnCalcFields leaves unset does not keep the
// value of the record before. Callers put the record in record_ beforehand, since that is what the
// fields show.
void TTable::Calculate() {
    bool any = false;
    for (auto& f : fields_)
        if (f->Calculated()) {
            f->calc_ = std::monostate{};
            any = true;
        }
    if (any && OnCalcFields) OnCalcFields(*this);
}

TField* TTable::FindField(std::string_view name) {
    for (auto& f : fields_)
        if (rtl::SameText(f->FieldName(), name)) return f.get();
    return nullptr;
}

TField& TTable::FieldByName(std::string_view name) {
    if (TField* f = FindField(name)) return *f;
    ComponentError("Field '" + std::string(name) + "' not found");
}

TField& TTable::AddCalcField(std::string name, TFieldType type, int size) {
    if (Active()) ComponentError("Cannot perform this operation on an open dataset");
    if (FindField(name) != nullptr) ComponentError("Duplicate field name '" + name + "'");
    fields_.push_back(std::unique_ptr<TField>(new TField(*this, std::move(name), type, size)));
    return *fields_.back();
}

// ---- keys ------------------------------------------------------------------------------

std::string TTable::KeyOf(const std::string& record) const {
    return detail::RecordKey(indexes_[static_cast<std::size_t>(keyNumber_)], record);
}

// Gives record bytes fit for a search's key buffer, whereas KeyOf gives bytes fit for comparing;
// the two forms must not be mixed.
std::string TTable::RawKeyOf(const std::string& record) const {
    return detail::RawKey(indexes_[static_cast<std::size_t>(keyNumber_)], record);
}

// Builds a whole key buffer from leading values; segments with no value, or a null one, take their
// lowest or highest value. For two ascending signed 16-bit segments and the single value 5, the
// buffer is 05 00 00 80 at the lowest and 05 00 FF 7F at the highest.
std::string TTable::KeyBuffer(const std::vector<TValue>& values, bool highest) const {
    const KeyIndex& index = indexes_[static_cast<std::size_t>(keyNumber_)];
    if (values.size() > index.segments.size())
        ComponentError("More key values than index " + rtl::IntToStr(keyNumber_) + " has fields");
    std::string raw;
    for (std::size_t i = 0; i < index.segments.size(); ++i) {
        const KeySegment& s = index.segments[i];
        if (i >= values.size() || values[i].IsNull()) {
            raw += detail::RawBound(s, highest);
        } else if (s.field != nullptr) {
            raw += s.field->FromValue(values[i]);
        } else {
            // A segment no field lies on takes the value as text of its length.
            std::string text;
            const auto& v = values[i].Get();
            if (const auto* str = std::get_if<std::string>(&v))
                text = *str;
            else if (const auto* n = std::get_if<std::int64_t>(&v))
                text = rtl::IntToStr(*n);
            else if (const auto* x = std::get_if<double>(&v))
                text = rtl::FloatToStr(*x);
            // Longer text is cut and shorter text padded, because the segments that follow are
            // found by adding up the fixed lengths.
            text.resize(static_cast<std::size_t>(s.length), ' ');
            raw += text;
        }
    }
    return raw;
}

bool TTable::InRange(const std::string& key) const {
    return !range_ || (key >= range_->low && key <= range_->high);
}

// ---- moving ----------------------------------------------------------------------------

bool TTable::Accepts() {
    // Calculated fields come first so that the filter can test them. Both handlers see the
    // candidate through record_, and a filter that leaves accept alone lets it through.
    Calculate();
    if (!filtered_ || !OnFilterRecord) return true;
    bool accept = true;
    OnFilterRecord(*this, accept);
    return accept;
}

// Reads with operation (a first read, a keyed search with keyBuffer, or a step from
// the handle's position) and reads on in the direction given until a record lies in
// the range and passes the filter; the walk ends at the end of the data, past the
// range, or where a record no longer begins with prefix. The record found is in
// record_ and the handle is on it.
bool TTable::Seek(int operation, const std::string* keyBuffer, bool forward, const std::string* prefix) {
    if (keyBuffer != nullptr) {
        std::fill(keyBuffer_.begin(), keyBuffer_.end(), '\0');
        std::copy_n(keyBuffer->begin(), std::min(keyBuffer->size(), keyBuffer_.size()), keyBuffer_.begin());
    }
    const int step = forward ? OpGetNext : OpGetPrevious;
    // Reading into a separate string keeps records outside the range or prefix out of record_. One
    // that the filter refused has already replaced it, so after a failed walk the caller must
    // restore record_ or seek again.
    std::string candidate;
    for (int op = operation;; op = step) {
        if (!Read(op, candidate)) return false;
        const std::string key = KeyOf(candidate);
        if (prefix != nullptr && key.compare(0, prefix->size(), *prefix) != 0) return false;
        if (range_) {
            // Past the far end nothing more can fit and the walk stops; before the near end it
            // reads on. Going forward through a range of 10 to 20, 9 is skipped and 21 ends the
            // walk.
            if (forward ? key > range_->high : key < range_->low) return false;
            if (forward ? key < range_->low : key > range_->high) continue;
        }
        record_ = candidate;
        onCurrent_ = true;
        if (Accepts()) return true;
    }
}

// Makes the record in record_ current. The handle must stand on that record, because its address
// is asked of the record manager; EnsureOnCurrent, Refresh, Edit and bookmarks find the record
// again by it. The address arrives lowest byte first: 10 02 00 00 is 0x210.
void TTable::TakeCandidate(bool bof, bool eof) {
    std::string position(4, '\0');
    if (const int status = Call(OpGetPosition, position, keyNumber_); status != StatusOk) BtrieveError(status);
    currentAddr_ = static_cast<std::uint32_t>(static_cast<unsigned char>(position[0])) |
                   static_cast<std::uint32_t>(static_cast<unsigned char>(position[1])) << 8 |
                   static_cast<std::uint32_t>(static_cast<unsigned char>(position[2])) << 16 |
                   static_cast<std::uint32_t>(static_cast<unsigned char>(position[3])) << 24;
    current_ = record_;
    hasCurrent_ = true;
    onCurrent_ = true;
    bof_ = bof;
    eof_ = eof;
}

// Both end flags go up, so a loop in either direction stops at once, and the fields show blanks
// instead of a record left from a walk.
void TTable::ShowNothing() {
    hasCurrent_ = false;
    onCurrent_ = false;
    current_.clear();
    record_ = BlankRecord();
    bof_ = eof_ = true;
    Calculate();
}

void TTable::RestoreCurrent() {
    record_ = hasCurrent_ ? current_ : BlankRecord();
    Calculate();
}

// Puts the handle back on the current record after a walk that left it elsewhere;
// false when the record is no longer in the file.
bool TTable::EnsureOnCurrent() {
    if (onCurrent_ || !hasCurrent_) return hasCurrent_;
    std::string record(static_cast<std::size_t>(recordLength_), '\0');
    // OpGetDirect expects the address in the first four bytes of the buffer it then fills with the
    // record, lowest byte first: 0x210 goes in as 10 02 00 00.
    for (int i = 0; i < 4; ++i) record[static_cast<std::size_t>(i)] = static_cast<char>((currentAddr_ >> (8 * i)) & 0xFF);
    // Only the position is wanted here; the bytes read are dropped, because record_ may hold
    // changes not yet posted.
    const int status = Call(OpGetDirect, record, keyNumber_);
    if (status == StatusInvalidRecordAddress) return false;
    if (status != StatusOk) BtrieveError(status);
    onCurrent_ = true;
    return true;
}

void TTable::SeekFirst() {
    const bool found = range_ ? Seek(OpGetGreaterOrEqual, &range_->lowRaw, true) : Seek(OpGetFirst, nullptr, true);
    if (found)
        TakeCandidate(true, false);
    else
        ShowNothing();
}

// Also the fallback when a forward walk finds nothing: Refresh, FindNearest and Delete then land
// on the last fitting record with eof_ set, or show nothing when none is left.
void TTable::SeekLast(bool eof) {
    const bool found = range_ ? Seek(OpGetLessOrEqual, &range_->highRaw, false) : Seek(OpGetLast, nullptr, false);
    if (found)
        TakeCandidate(false, eof);
    else
        ShowNothing();
}

void TTable::AfterMove() {
    Notify(TDataEvent::DataSetScroll);
    Fire(AfterScroll);
}

void TTable::First() {
    CheckBrowseMode();
    SeekFirst();
    AfterMove();
}

void TTable::Last() {
    CheckBrowseMode();
    SeekLast(true);
    AfterMove();
}

// Moves by one fitting record and tells whether it did. Running off an end keeps the current
// record and raises the flag, so eof_ comes with the step beyond the last record: from the first
// of three, two calls to Next move and the third sets eof_.
bool TTable::StepBy(bool forward) {
    if (!hasCurrent_) {
        eof_ = bof_ = true;
        return false;
    }
    if (forward ? eof_ : bof_) return false;
    bool found;
    if (EnsureOnCurrent()) {
        found = Seek(forward ? OpGetNext : OpGetPrevious, nullptr, forward);
    } else {
        // Someone else deleted the current record: go on from where its key stood.
        const std::string raw = RawKeyOf(current_);
        found = Seek(forward ? OpGetGreaterOrEqual : OpGetLessOrEqual, &raw, forward);
    }
    if (found) {
        TakeCandidate(false, false);
        return true;
    }
    RestoreCurrent();
    if (forward)
        eof_ = true;
    else
        bof_ = true;
    return false;
}

void TTable::Next() {
    CheckBrowseMode();
    StepBy(true);
    AfterMove();
}

void TTable::Prior() {
    CheckBrowseMode();
    StepBy(false);
    AfterMove();
}

// Returns the steps really made, signed like distance: with two records following, MoveBy(5) gives
// 2. Observers and AfterScroll are told once, however many steps were made.
int TTable::MoveBy(int distance) {
    CheckBrowseMode();
    int moved = 0;
    for (; distance > 0 && StepBy(true); --distance) ++moved;
    for (; distance < 0 && StepBy(false); ++distance) --moved;
    AfterMove();
    return moved;
}

int TTable::RecordCount() {
    CheckActive();
    if (!range_ && !(filtered_ && OnFilterRecord)) {
        std::string block(StatBufferLength, '\0');
        if (const int status = Call(OpStat, block, 0); status != StatusOk) BtrieveError(status);
        FileStat stat;
        if (const int status = ParseStatBlock(block, stat); status != StatusOk) BtrieveError(status);
        return static_cast<int>(stat.recordCount);
    }
    // Counting by walking moves the handle a waiting operation stands on.
    CheckNotWaiting();
    // The records shown by the fields (perhaps being edited) come back afterwards.
    const std::string shown = record_;
    int count = 0;
    try {
        if (range_ ? Seek(OpGetGreaterOrEqual, &range_->lowRaw, true) : Seek(OpGetFirst, nullptr, true))
            for (++count; Seek(OpGetNext, nullptr, true);) ++count;
    } catch (...) {
        record_ = shown;
        onCurrent_ = false;
        Calculate();
        throw;
    }
    record_ = shown;
    // The count left the handle elsewhere; the next step or update goes back through
    // EnsureOnCurrent.
    onCurrent_ = false;
    Calculate();
    return count;
}

// Reads the current record again by its address and keeps it if it still fits the range and
// filter. Otherwise the search starts from the key in current_, the last one known, because the
// new bytes may carry another key.
void TTable::Refresh() {
    CheckBrowseMode();
    if (hasCurrent_) {
        std::string record(static_cast<std::size_t>(recordLength_), '\0');
        for (int i = 0; i < 4; ++i)
            record[static_cast<std::size_t>(i)] = static_cast<char>((currentAddr_ >> (8 * i)) & 0xFF);
        const int status = Call(OpGetDirect, record, keyNumber_);
        if (status != StatusOk && status != StatusInvalidRecordAddress) BtrieveError(status);
        if (status == StatusOk) {
            record.resize(static_cast<std::size_t>(recordLength_), ' ');
            record_ = record;
            onCurrent_ = true;
            if (InRange(KeyOf(record_)) && Accepts()) {
                current_ = record_;
                Notify(TDataEvent::DataSetChanged);
                return;
            }
        }
        // Gone, or no longer shown: the record that follows its key takes its place.
        const std::string raw = RawKeyOf(current_);
        std::string start = raw;
        // Post can leave a record current whose key lies below the range. The search then starts
        // at the range's low end instead of walking up to it.
        if (range_ && detail::EncodeKeyBuffer(indexes_[static_cast<std::size_t>(keyNumber_)], raw) < range_->low)
            start = range_->lowRaw;
        if (Seek(OpGetGreaterOrEqual, &start, true))
            TakeCandidate(false, false);
        else
            SeekLast(true);
    } else {
        SeekFirst();
    }
    Notify(TDataEvent::DataSetChanged);
}

void TTable::SetFiltered(bool filtered) {
    if (filtered == filtered_) return;
    CheckNotWaiting();
    filtered_ = filtered;
    if (!Active()) return;
    CheckBrowseMode();
    SeekFirst();
    Notify(TDataEvent::DataSetChanged);
    Fire(AfterScroll);
}

void TTable::SetIndexName(std::string indexName) {
    if (!Active()) {
        indexName_ = std::move(indexName);
        return;
    }
    CheckBrowseMode();
    const int key = ResolveIndex(indexName);
    indexName_ = std::move(indexName);
    keyNumber_ = key;
    // The bounds are encoded for the segments of the old key and mean nothing under another.
    range_.reset();
    // The current record stays current, now in the order of the new key.
    onCurrent_ = false;
    // With the flag cleared the record is read again under the new keyNumber_, which gives the
    // handle its place in the new order.
    if (EnsureOnCurrent())
        eof_ = bof_ = false;
    else
        SeekFirst();
    Notify(TDataEvent::DataSetChanged);
}

// ---- searching -------------------------------------------------------------------------

bool TTable::FindKey(const std::vector<TValue>& values) {
    CheckBrowseMode();
    const KeyIndex& index = indexes_[static_cast<std::size_t>(keyNumber_)];
    const std::string raw = KeyBuffer(values, false);
    const std::string key = detail::EncodeKeyBuffer(index, raw);
    std::size_t prefixLength = 0;
    // Only the segments given are compared. With one value for a key of a 2-byte and a 4-byte
    // segment, prefixLength is 2 and the second segment may hold anything. KeyBuffer has already
    // refused more values than there are segments, so the index stays in bounds.
    for (std::size_t i = 0; i < values.size(); ++i) prefixLength += static_cast<std::size_t>(index.segments[i].length);
    const std::string prefix = key.substr(0, prefixLength);
    const std::string& start = range_ && key < range_->low ? range_->lowRaw : raw;
    if (Seek(OpGetGreaterOrEqual, &start, true, &prefix)) {
        TakeCandidate(false, false);
        AfterMove();
        return true;
    }
    RestoreCurrent();
    return false;
}

// Works like FindKey without the prefix test, so it takes the first fitting record at or after the
// values. With keys 10, 20 and 30, searching for 15 lands on 20, and 35 falls back to 30.
void TTable::FindNearest(const std::vector<TValue>& values) {
    CheckBrowseMode();
    const std::string raw = KeyBuffer(values, false);
    const std::string key = detail::EncodeKeyBuffer(indexes_[static_cast<std::size_t>(keyNumber_)], raw);
    const std::string& start = range_ && key < range_->low ? range_->lowRaw : raw;
    if (Seek(OpGetGreaterOrEqual, &start, true))
        TakeCandidate(false, false);
    else
        SeekLast(true);
    AfterMove();
}

// Each bound is kept in two forms, raw for positioning the handle and encoded for comparing with
// KeyOf. Values left out widen the range, so the same single value as start and end takes in the
// records that begin with it.
void TTable::SetRange(const std::vector<TValue>& start, const std::vector<TValue>& end) {
    CheckBrowseMode();
    const KeyIndex& index = indexes_[static_cast<std::size_t>(keyNumber_)];
    Range r;
    r.lowRaw = KeyBuffer(start, false);
    r.highRaw = KeyBuffer(end, true);
    r.low = detail::EncodeKeyBuffer(index, r.lowRaw);
    r.high = detail::EncodeKeyBuffer(index, r.highRaw);
    range_ = std::move(r);
    SeekFirst();
    Notify(TDataEvent::DataSetChanged);
    Fire(AfterScroll);
}

void TTable::CancelRange() {
    CheckBrowseMode();
    if (!range_) return;
    range_.reset();
    SeekFirst();
    Notify(TDataEvent::DataSetChanged);
    Fire(AfterScroll);
}

// ---- editing ---------------------------------------------------------------------------

void TTable::Insert() {
    CheckBrowseMode();
    CheckModifiable();
    Fire(BeforeInsert);
    // Only record_ is replaced; current_ and its address stay, so Cancel can bring back the record
    // shown before.
    record_ = BlankRecord();
    state_ = TDataSetState::dsInsert;
    modified_ = false;
    Calculate();
    Notify(TDataEvent::StateChanged);
    Fire(AfterInsert);
}

// Records take their place by key, so appending is inserting.
void TTable::Append() { Insert(); }

void TTable::Edit() {
    CheckActive();
    CheckNotWaiting();
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) return;
    CheckModifiable();
    if (!hasCurrent_) {
        Insert();
        return;
    }
    Fire(BeforeEdit);
    WithErrorEvent(OnEditError, [&] {
        // Read the record again under its lock: what is edited is what the file holds now.
        std::string record(static_cast<std::size_t>(recordLength_), '\0');
        for (int i = 0; i < 4; ++i)
            record[static_cast<std::size_t>(i)] = static_cast<char>((currentAddr_ >> (8 * i)) & 0xFF);
        // The lock is for one record and does not wait: if another station holds it the call fails
        // at once, and pausing and asking are left to WithErrorEvent and its handler.
        const int status = Call(OpGetDirect + LockSingleNoWait, record, keyNumber_);
        if (status != StatusOk) BtrieveError(status);
        record.resize(static_cast<std::size_t>(recordLength_), ' ');
        record_ = current_ = record;
        onCurrent_ = true;
    });
    state_ = TDataSetState::dsEdit;
    modified_ = false;
    Calculate();
    Notify(TDataEvent::StateChanged);
    Notify(TDataEvent::RecordChanged);
    Fire(AfterEdit);
}

void TTable::Post() {
    CheckActive();
    CheckNotWaiting();
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
        ComponentError("Dataset not in edit or insert mode");
    Fire(BeforePost);
    const bool inserting = state_ == TDataSetState::dsInsert;
    WithErrorEvent(OnPostError, [&] {
        // Each try works on a fresh copy, since Call may shorten the buffer it is given; after a
        // failure record_ still holds what was entered.
        std::string record = record_;
        if (inserting) {
            const int status = Call(OpInsert, record, keyNumber_);
            if (status != StatusOk) BtrieveError(status);
            record.resize(static_cast<std::size_t>(recordLength_), ' ');
            record_ = record;  // with the autoincrement number the file gave it
        } else {
            if (!EnsureOnCurrent()) BtrieveError(StatusInvalidRecordAddress);
            const int status = Call(OpUpdate, record, keyNumber_);
            if (status != StatusOk) BtrieveError(status);
        }
    });
    onCurrent_ = true;
    // An insert has a new address, and both paths need current_ to take over the posted bytes.
    // Range and filter are not tested here, so a record outside them stays current until a move or
    // Refresh.
    TakeCandidate(false, false);
    state_ = TDataSetState::dsBrowse;
    modified_ = false;
    Calculate();
    Notify(TDataEvent::StateChanged);
    Notify(TDataEvent::RecordChanged);
    Fire(AfterPost);
}

void TTable::Cancel() {
    CheckActive();
    CheckNotWaiting();
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert) return;
    Fire(BeforeCancel);
    if (state_ == TDataSetState::dsEdit) {
        std::string none;
        Call(OpUnlock, none, 0);
    }
    state_ = TDataSetState::dsBrowse;
    modified_ = false;
    RestoreCurrent();
    Notify(TDataEvent::StateChanged);
    Notify(TDataEvent::RecordChanged);
    Fire(AfterCancel);
}

void TTable::Delete() {
    CheckActive();
    CheckNotWaiting();
    CheckModifiable();
    if (state_ == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    if (!hasCurrent_) ComponentError("Cannot perform this operation on an empty dataset");
    Fire(BeforeDelete);
    WithErrorEvent(OnDeleteError, [&] {
        if (!EnsureOnCurrent()) BtrieveError(StatusInvalidRecordAddress);
        std::string none;
        if (const int status = Call(OpDelete, none, keyNumber_); status != StatusOk) BtrieveError(status);
    });
    // Deleting during an edit also ends the edit, so the old state is kept to tell observers of
    // both changes.
    const bool wasEditing = state_ == TDataSetState::dsEdit;
    state_ = TDataSetState::dsBrowse;
    modified_ = false;
    // The handle stands in the gap the record left: the next read gives its successor.
    onCurrent_ = true;
    if (Seek(OpGetNext, nullptr, true))
        TakeCandidate(false, false);
    else
        SeekLast(true);
    if (wasEditing) Notify(TDataEvent::StateChanged);
    Notify(TDataEvent::DataSetChanged);
    Fire(AfterDelete);
    Fire(AfterScroll);
}

// ---- bookmarks -------------------------------------------------------------------------

TBookmark TTable::GetBookmark() const {
    if (!Active() || !hasCurrent_) return {};
    return {currentAddr_, true};
}

// Goes straight to the address without testing range or filter, so even a record they would hide
// becomes current.
void TTable::GotoBookmark(const TBookmark& bookmark) {
    CheckBrowseMode();
    if (!bookmark.valid) ComponentError("Invalid bookmark");
    std::string record(static_cast<std::size_t>(recordLength_), '\0');
    for (int i = 0; i < 4; ++i)
        record[static_cast<std::size_t>(i)] = static_cast<char>((bookmark.address >> (8 * i)) & 0xFF);
    const int status = Call(OpGetDirect, record, keyNumber_);
    if (status != StatusOk) {
        onCurrent_ = false;
        BtrieveError(status);
    }
    record.resize(static_cast<std::size_t>(recordLength_), ' ');
    record_ = record;
    onCurrent_ = true;
    Calculate();
    TakeCandidate(false, false);
    AfterMove();
}

bool TTable::BookmarkValid(const TBookmark& bookmark) {
    if (!Active() || !bookmark.valid) return false;
    std::string record(static_cast<std::size_t>(recordLength_), '\0');
    for (int i = 0; i < 4; ++i)
        record[static_cast<std::size_t>(i)] = static_cast<char>((bookmark.address >> (8 * i)) & 0xFF);
    const int status = Call(OpGetDirect, record, keyNumber_);
    // The test read moved the handle off the current record, though record_ and current_ are
    // untouched; the next step returns by address.
    onCurrent_ = false;
    return status == StatusOk;
}

// ---- observers and transactions ----------------------------------------------------------

void TTable::AddObserver(TDataObserver* observer) {
    if (observer != nullptr && std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void TTable::RemoveObserver(TDataObserver* observer) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

// Calls nest: messages resume when as many EnableControls calls have been made, and surplus ones
// are ignored.
void TTable::DisableControls() { ++controlsDisabled_; }

void TTable::EnableControls() {
    if (controlsDisabled_ == 0) return;
    if (--controlsDisabled_ == 0) Notify(TDataEvent::DataSetChanged);
}

// What a rolled-back transaction leaves: an edit's record may be gone or back as it
// was, so the edit ends and the current record is read again.
void TTable::AfterRollback() {
    if (!Active()) return;
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) {
        modified_ = false;
        Cancel();
    }
    // Refresh begins with CheckBrowseMode, which would post a modified edit, so the edit had to
    // end first.
    Refresh();
}

}  // namespace titan
