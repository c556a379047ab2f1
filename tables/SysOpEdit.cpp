/*
 * Turns coded bytes of the options record into the lists and lines a screen edits and back, checks
 * typed values, and runs the locked edit of the record. The editor keeps two copies: stored_, the
 * record as last read or written, and edited_, which the caller changes freely. The bytes in which
 * they differ are the user's change. BeginChange and Save lay that difference over the record read
 * under the lock, so Open has to succeed before either is of use.
 */
#include "tables/SysOpEdit.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "platform/fs/Files.h"
#include "platform/rtl/SysUtils.h"
#include "tables/FeeHeader.h"
#include "tables/InvoiceNumbers.h"

namespace {

// The place fields of the five kinds, in the order of PaymentKindNames.
constexpr std::array<std::size_t, 5> kPlaceAt = {offsetof(TSysOpRec, Payordfee), offsetof(TSysOpRec, PayordDC),
                                                 offsetof(TSysOpRec, PayordIC), offsetof(TSysOpRec, PayordFC),
                                                 offsetof(TSysOpRec, PayordST)};

// Offsets count bytes from the start of the record, which lets the payment fields and the merge be
// handled in plain loops.
char& ByteAt(TSysOpRec& rec, std::size_t offset) { return reinterpret_cast<char*>(&rec)[offset]; }
char ByteAt(const TSysOpRec& rec, std::size_t offset) { return reinterpret_cast<const char*>(&rec)[offset]; }

char* ResBoxColumn(TSysOpRec& rec, int column) { return column == 0 ? rec.ResBox1 : rec.ResBox2; }
const char* ResBoxColumn(const TSysOpRec& rec, int column) { return column == 0 ? rec.ResBox1 : rec.ResBox2; }

// A text of decimal digits only, and its value.
bool Digits(std::string_view text, std::int64_t& value) { return InvoiceNumberValue(text, value); }

// A position as a blank or "0" is no position: 0.
std::int64_t TabValue(const std::string& text) {
    // Text that is not a number also counts as 0, so the callers see it as an unset label.
    std::int64_t value = 0;
    return Digits(rtl::Trim(text), value) ? value : 0;
}

constexpr std::array<TFeeSortKey, 3> kSortKeys = {TFeeSortKey::Date, TFeeSortKey::Group, TFeeSortKey::Employee};

}  // namespace

// ---- Payment order ---------------------------------------------------------------------------

std::vector<std::string> PaymentOrder(const TSysOpRec& rec) {
    // kindAt is indexed by place, placed by kind. With the fields holding 2, 1, 2, 4, 5 in kind
    // order, Direct Costs takes the first place and Fees the second. Indirect Costs, also at 2,
    // comes too late and is left for the filling loop, which gives it the empty third place.
    std::array<int, 5> kindAt{-1, -1, -1, -1, -1};
    std::array<bool, 5> placed{};
    for (int place = 0; place < 5; ++place)
        for (int kind = 0; kind < 5; ++kind)
            if (!placed[kind] && ByteAt(rec, kPlaceAt[kind]) == '1' + place) {
                kindAt[place] = kind;
                placed[kind] = true;
                break;
            }
    for (int& kind : kindAt)
        if (kind < 0) {
            // The search cannot run off the end: each match above filled one place and used one
            // kind, so as many kinds as places are left.
            kind = static_cast<int>(std::find(placed.begin(), placed.end(), false) - placed.begin());
            placed[kind] = true;
        }
    std::vector<std::string> order;
    for (int kind : kindAt) order.emplace_back(PaymentKindNames[kind]);
    return order;
}

bool SetPaymentOrder(TSysOpRec& rec, const std::vector<std::string>& order) {
    if (order.size() != PaymentKindNames.size()) return false;
    // The digits are collected here first, so a refusal halfway leaves the record untouched.
    std::array<char, 5> places{};
    for (std::size_t kind = 0; kind < PaymentKindNames.size(); ++kind) {
        // Five entries among which all five different names are found leave no room for a
        // duplicate, so none is tested for.
        const auto at = std::find(order.begin(), order.end(), PaymentKindNames[kind]);
        if (at == order.end()) return false;
        places[kind] = static_cast<char>('1' + (at - order.begin()));
    }
    for (std::size_t kind = 0; kind < places.size(); ++kind) ByteAt(rec, kPlaceAt[kind]) = places[kind];
    return true;
}

std::string FeeSortKeyName(TFeeSortKey key) {
    switch (key) {
    case TFeeSortKey::Date: return "Date";
    case TFeeSortKey::Group: return "Group";
    case TFeeSortKey::Employee: return "Employee";
    }
    return "";
}

std::vector<std::string> FeeSortNames(const TSysOpRec& rec) {
    std::vector<std::string> names;
    for (TFeeSortKey key : FeeSortOrder(rec)) names.push_back(FeeSortKeyName(key));
    return names;
}

bool SetFeeSortNames(TSysOpRec& rec, const std::vector<std::string>& names) {
    if (names.size() != 3) return false;
    TFeeSortOrder order{};
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Names are matched through FeeSortKeyName, so reading and writing share one spelling; the
        // match is case-sensitive.
        const auto key = std::find_if(kSortKeys.begin(), kSortKeys.end(),
                                      [&](TFeeSortKey k) { return FeeSortKeyName(k) == names[i]; });
        if (key == kSortKeys.end()) return false;
        order[i] = *key;
    }
    // A repeated name, such as Date twice, passes the loop and is refused here, because no sort
    // code stands for it.
    return SetFeeSortOrder(rec, order);
}

// ---- Response box ----------------------------------------------------------------------------

std::string ResBoxLine(const TSysOpRec& rec, int column, int line) {
    return std::string(ResBoxColumn(rec, column) + static_cast<std::size_t>(line) * ResBoxLineWidth, ResBoxLineWidth);
}

void SetResBoxLine(TSysOpRec& rec, int column, int line, std::string_view text) {
    char* at = ResBoxColumn(rec, column) + static_cast<std::size_t>(line) * ResBoxLineWidth;
    // All 25 positions are written, so a shorter text leaves nothing of the old line behind.
    for (std::size_t i = 0; i < ResBoxLineWidth; ++i) at[i] = i < text.size() ? text[i] : ' ';
}

// ---- Checks ----------------------------------------------------------------------------------

bool NewInvoiceNumberAccepted(std::string_view typed, std::string_view current) {
    const std::string text = rtl::Trim(typed);
    std::int64_t value = 0, now = 0;
    if (text.size() > InvoiceNumberWidth || !Digits(text, value)) return false;
    // A current text that yields no number sets no lower limit; otherwise the same number again is
    // accepted.
    return !LastInvoiceUsedNumber(current, now) || value >= now;
}

void DefaultLabelTabs(TLabelTabs& tabs) {
    for (std::string* tab : {&tabs.tab1, &tabs.tab2, &tabs.tab3})
        if (rtl::Trim(*tab).empty()) *tab = "0";
    // An unset first label replaces all three, even a second or third one that was typed: blank,
    // 70, blank becomes 1, 62, 123.
    if (TabValue(tabs.tab1) == 0) tabs = {"1", "62", "123"};
}

TLabelTabFault CheckLabelTabs(const TLabelTabs& tabs) {
    // The first fault found is the one reported: 62, 60, 50 gives Label1AfterLabel2.
    const std::int64_t tab1 = TabValue(tabs.tab1), tab2 = TabValue(tabs.tab2), tab3 = TabValue(tabs.tab3);
    if (tab2 != 0 && tab2 < tab1) return TLabelTabFault::Label1AfterLabel2;
    if (tab3 != 0 && tab3 < tab2) return TLabelTabFault::Label2AfterLabel3;
    return TLabelTabFault::None;
}

bool LabelTabInRange(std::string_view text) {
    const std::string t = rtl::Trim(text);
    std::int64_t value = 0;
    // Blank passes because DefaultLabelTabs later turns it into "0".
    return t.empty() || (Digits(t, value) && value <= 255);
}

bool MaxCharInRange(std::string_view text) {
    std::int64_t value = 0;
    return Digits(rtl::Trim(text), value) && value >= 25 && value <= 255;
}

// ---- Merge -----------------------------------------------------------------------------------

TSysOpRec MergeSysOpChange(const TSysOpRec& base, const TSysOpRec& mine, const TSysOpRec& theirs) {
    TSysOpRec merged = theirs;
    // Starts after Btrindex, so the key stays theirs. If base is AB, mine AC and theirs XB, the
    // result is XC; where both changed the same byte, mine wins.
    for (std::size_t i = sizeof TSysOpRec::Btrindex; i < SysOpRecLength; ++i)
        if (ByteAt(mine, i) != ByteAt(base, i)) ByteAt(merged, i) = ByteAt(mine, i);
    return merged;
}

// ---- The editor ------------------------------------------------------------------------------

TSysOpEditor::TSysOpEditor(std::string dataPath) : dataPath_(std::move(dataPath)), table_("Sysop1TB") {}

TSysOpEditor::~TSysOpEditor() { Close(); }

TSysOpEditor::OpenStatus TSysOpEditor::Open(const std::string& programPath, std::string& error) {
    const std::string file = dataPath_ + "\\Sysop.lc";
    if (!fs::FileExists(file)) {
        const std::string templ = programPath + "\\Sysop.clo";
        if (!fs::FileExists(templ)) return OpenStatus::BothMissing;
        if (!fs::CopyFile(templ, file, true)) return OpenStatus::CannotCreate;
    }
    try {
        // Lets Open be called again on an editor whose table is still open.
        if (table_.Active()) table_.Close();
        table_.SetTableName(SysOpTableName(dataPath_));
        table_.Open();
    } catch (const std::exception& e) {
        error = e.what();
        return OpenStatus::OpenFailed;
    }
    try {
        table_.First();
        if (table_.IsEmpty()) return OpenStatus::NoRecord;
        // Both copies start equal, so HasChanges is false until the caller alters edited_.
        stored_ = edited_ = SysOpRecFromTable(table_);
    } catch (const std::exception&) {
        return OpenStatus::NoRecord;
    }
    return OpenStatus::Opened;
}

// Compares contents, so a value changed and then put back counts as no change.
bool TSysOpEditor::HasChanges() const { return std::memcmp(&stored_, &edited_, SysOpRecLength) != 0; }

// The table's own state is the only record of the edit; no separate flag can fall out of step with
// it.
bool TSysOpEditor::Changing() const { return table_.State() == titan::TDataSetState::dsEdit; }

bool TSysOpEditor::BeginChange() {
    if (Changing()) return true;
    try {
        table_.Edit();
        if (!Changing()) return false;
        // Edit read the record again under the lock: what other stations wrote since
        // the screen read it is what the change starts from.
        const TSysOpRec now = SysOpRecFromTable(table_);
        // This must come before stored_ is replaced. Measured against the new record, bytes that
        // other stations wrote would look like the user's changes and be overwritten with old
        // values.
        edited_ = MergeSysOpChange(stored_, edited_, now);
        stored_ = now;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

TSysOpEditor::SaveStatus TSysOpEditor::Save() {
    if (!HasChanges()) {
        // A lock may still be held from a change that was since undone.
        Discard();
        return SaveStatus::Unchanged;
    }
    if (!BeginChange()) return SaveStatus::EditFailed;
    try {
        // The record as it stands now: Edit read it again under the lock.
        const TSysOpRec merged = MergeSysOpChange(stored_, edited_, SysOpRecFromTable(table_));
        SysOpRecToTable(merged, table_);
        table_.Post();
        // Reached only after Post succeeds, so a refused write leaves the difference between the
        // two copies intact for another Save.
        stored_ = edited_ = merged;
        return SaveStatus::Saved;
    } catch (const std::exception&) {
        Discard();
        return SaveStatus::PostFailed;
    }
}

void TSysOpEditor::Discard() {
    try {
        // Cancels the table's edit only; stored_ and edited_ are not touched here, which Save
        // relies on after a refused write.
        if (Changing()) table_.Cancel();
    } catch (const std::exception&) {
        // A cancel that fails leaves nothing posted; closing lets the lock go.
    }
}

void TSysOpEditor::Close() {
    // The pending edit is cancelled before the table closes. Exceptions are swallowed in both
    // steps, as the destructor calls this too.
    Discard();
    try {
        if (table_.Active()) table_.Close();
    } catch (const std::exception&) {
        // Closing at the end has nobody left to tell.
    }
}
