/*
 * Converts side records between their structs and the bytes the tables store, and appends or edits
 * them through an open table. For each record type RecFields pairs a field name with a struct
 * member, and Places looks those names up in the resource to get offsets in the same order;
 * RecFromBytes and RecToBytes walk both lists in step. The table functions go through the same
 * byte image once CheckTable has confirmed the layout. The helpers at the end bring codes, texts
 * and line numbers into the form the fields hold.
 */
#include "maintenance/records/SideRecs.h"

#include <type_traits>
#include <variant>
#include <vector>

#include "core/QvFileStructure.h"
#include "platform/rtl/Errors.h"
#include "platform/rtl/SysUtils.h"
#include "platform/titan/Table.h"
#include "platform/titan/TableDef.h"
#include "resources/Resources.h"

namespace {

using rtl::ESilentAbort;

// A record's field: the name its resource gives it, and where the value lives here.
template <class R>
struct TRecField {
    const char* name;
    // The order of the alternatives matters: KindOf turns index 0 into AutoInc, 1 into String and
    // 2 into Packed, and Places checks the resource against that.
    std::variant<std::uint32_t R::*, std::string R::*, std::int64_t R::*> member;
};

// Every field of each record, in the resource's order.
template <class R>
const std::vector<TRecField<R>>& RecFields();

// The names are looked up in the resource as spelled here, so "Threshhold" has to stay as it is.
// The number stays the first entry, because AppendSideRec returns the member of the front one.
template <>
const std::vector<TRecField<TClientRec>>& RecFields() {
    using R = TClientRec;
    static const std::vector<TRecField<R>> fields = {
        {"AutoIncrement", &R::AutoIncrement},      {"Client Code", &R::ClientCode},
        {"First 6 Last Name", &R::First6LastName}, {"Client First Name", &R::ClientFirstName},
        {"Client Last Name", &R::ClientLastName},  {"Second Name Line", &R::SecondNameLine},
        {"Address Line 1", &R::AddressLine1},      {"Address Line 2", &R::AddressLine2},
        {"City", &R::City},                        {"State Zip Country", &R::StateZipCountry},
        {"Phone 1", &R::Phone1},                   {"Phone 2", &R::Phone2},
        {"Office Code", &R::OfficeCode},           {"CCA", &R::CCA},
        {"Client Type 1", &R::ClientType1},        {"Client Type 2", &R::ClientType2},
        {"Billing Rate Code", &R::BillingRateCode}, {"Sales Tax", &R::SalesTax},
        {"Finance Charge", &R::FinanceCharge},     {"Alt Billing Format", &R::AltBillingFormat},
        {"Unassigned", &R::Unassigned},            {"Threshhold", &R::Threshhold},
    };
    return fields;
}

template <>
const std::vector<TRecField<TCaseDescRec>>& RecFields() {
    using R = TCaseDescRec;
    static const std::vector<TRecField<R>> fields = {
        {"autoincrement", &R::AutoIncrement}, {"ClientCode", &R::ClientCode}, {"CaseSuffix", &R::CaseSuffix},
        {"DescNum", &R::DescNum},             {"Descr", &R::Descr},
    };
    return fields;
}

template <>
const std::vector<TRecField<TCaseAddrRec>>& RecFields() {
    using R = TCaseAddrRec;
    static const std::vector<TRecField<R>> fields = {
        {"AutoIncr", &R::AutoIncr},         {"Client Code", &R::ClientCode},     {"Case Suffix", &R::CaseSuffix},
        {"Address Type", &R::AddressType},  {"Name1", &R::Name1},                {"Name2", &R::Name2},
        {"AddressLine1", &R::AddressLine1}, {"AddressLine2", &R::AddressLine2}, {"City", &R::City},
        {"StateZipCountry", &R::StateZipCountry}, {"Phone1", &R::Phone1},        {"Phone2", &R::Phone2},
    };
    return fields;
}

template <>
const std::vector<TRecField<TFeeSplitRec>>& RecFields() {
    using R = TFeeSplitRec;
    static const std::vector<TRecField<R>> fields = {
        {"autoincr", &R::AutoIncr},         {"DummyClient", &R::DummyClient},   {"DummyCase", &R::DummyCase},
        {"ReceptorClient", &R::ReceptorClient}, {"ReceptorCase", &R::ReceptorCase},
        {"FeePerCent", &R::FeePerCent},     {"CostPerCent", &R::CostPerCent},
    };
    return fields;
}

template <>
const std::vector<TRecField<TTrDescRec>>& RecFields() {
    using R = TTrDescRec;
    static const std::vector<TRecField<R>> fields = {
        {"AutoIncr", &R::AutoIncr},
        {"SequenceNumber", &R::SequenceNumber},
        {"SequenceSuffix", &R::SequenceSuffix},
        {"Description", &R::Description},
    };
    return fields;
}

// Where a field lies, as the resource says.
struct TFieldPlace {
    std::size_t offset = 0;
    std::size_t length = 0;
    // Used only when a packed field is read; RecToBytes does without it.
    int decimals = 0;
};

titan::FieldKind KindOf(std::size_t memberIndex) {
    switch (memberIndex) {
        case 0:
            return titan::FieldKind::AutoInc;
        case 1:
            return titan::FieldKind::String;
        default:
            return titan::FieldKind::Packed;
    }
}

// It never returns, which is why Places can use its lookup results straight after testing them for
// null.
[[noreturn]] void LayoutMismatch(std::string_view resource, const std::string& what) {
    throw ESilentAbort("The record layout " + std::string(resource) + " does not match the record the program " +
                       "reads with it: " + what + ".");
}

// The places of R's fields, taken from its resource once and checked against the
// record: the same fields of the same kinds, covering the record's length.
template <class R>
const std::vector<TFieldPlace>& Places() {
    // Runs once for each record type, at first use. If it throws, the static stays uninitialised
    // and the next call checks again.
    static const std::vector<TFieldPlace> places = [] {
        const auto bytes = resources::FindTableResource(R::Resource);
        if (!bytes) LayoutMismatch(R::Resource, "the program carries no such resource");
        const titan::TableDef def = titan::ParseTableDef(*bytes);
        if (def.RecordLength() != R::RecordLength)
            LayoutMismatch(R::Resource, "it is " + std::to_string(def.RecordLength()) + " bytes long, not " +
                                            std::to_string(R::RecordLength));
        // With equal counts and every name found below, neither side has a field the other lacks.
        if (def.fields.size() != RecFields<R>().size())
            LayoutMismatch(R::Resource, "it has " + std::to_string(def.fields.size()) + " fields, not " +
                                            std::to_string(RecFields<R>().size()));
        std::vector<TFieldPlace> out;
        for (const TRecField<R>& f : RecFields<R>()) {
            const titan::FieldDef* d = def.FieldByName(f.name);
            if (d == nullptr) LayoutMismatch(R::Resource, std::string("it has no field \"") + f.name + "\"");
            if (d->kind != KindOf(f.member.index()))
                LayoutMismatch(R::Resource, std::string("its field \"") + f.name + "\" is of another kind");
            // RecFromBytes and RecToBytes handle exactly four bytes for a number, whatever length
            // the resource gives.
            if (d->kind == titan::FieldKind::AutoInc && d->length != 4)
                LayoutMismatch(R::Resource, std::string("its field \"") + f.name + "\" is not 4 bytes long");
            out.push_back({d->offset, d->length, d->decimals});
        }
        return out;
    }();
    return places;
}

// Packed decimals go through the record layer's field object, so that these records
// read and write the bytes the layer itself does, and amounts stay whole numbers.
std::int64_t ScaledFromPacked(std::string_view bytes, int decimals) {
    TPacDecFieldInfo field;
    field.FDecimals = decimals;
    field.SetFieldLength(static_cast<int>(bytes.size()));
    field.FData = std::string(bytes);
    return field.GetAsScaledInt();
}

std::string PackedFromScaled(std::int64_t value, std::size_t length) {
    TPacDecFieldInfo field;
    field.SetFieldLength(static_cast<int>(length));
    field.SetAsScaledInt(value);
    return field.FData;
}

// Guards against a table opened with another layout, whose bytes would be decoded at the wrong
// offsets. The names are compared without regard to case, and the open state is tested first
// because the definition is needed after it.
template <class R>
void CheckTable(const titan::TTable& table) {
    if (!table.Active()) throw ESilentAbort("The table " + table.Name + " is not open.");
    if (!rtl::SameText(table.Definition().name, R::Resource))
        throw ESilentAbort("The table " + table.Name + " holds " + table.Definition().name + " records, not " +
                           std::string(R::Resource) + ".");
}

}  // namespace

template <class R>
R RecFromBytes(std::string_view bytes) {
    // Longer input is accepted and its tail ignored. The slices taken below rely on at least
    // RecordLength bytes being there.
    if (bytes.size() < static_cast<std::size_t>(R::RecordLength))
        throw ESilentAbort("A " + std::string(R::Resource) + " record needs " + std::to_string(R::RecordLength) +
                           " bytes; " + std::to_string(bytes.size()) + " were given.");
    const std::vector<TFieldPlace>& places = Places<R>();
    R rec;
    for (std::size_t i = 0; i < places.size(); ++i) {
        const TFieldPlace& p = places[i];
        const std::string_view field = bytes.substr(p.offset, p.length);
        std::visit(
            [&](auto member) {
                using T = std::remove_reference_t<decltype(rec.*member)>;
                if constexpr (std::is_same_v<T, std::uint32_t>) {
                    std::uint32_t n = 0;
                    // The number is stored low byte first, so the loop starts at the highest byte:
                    // 2C 01 00 00 becomes 1 * 256 + 44 = 300. The unsigned cast keeps bytes above
                    // 7F from turning negative and spoiling the bits already gathered.
                    for (std::size_t b = 4; b-- > 0;) n = n << 8 | static_cast<unsigned char>(field[b]);
                    rec.*member = n;
                } else if constexpr (std::is_same_v<T, std::string>) {
                    // Text keeps its full stored width, padding included. The run predicates in
                    // SideLookups compare it with padded codes and depend on this.
                    rec.*member = std::string(field);
                } else {
                    rec.*member = ScaledFromPacked(field, p.decimals);
                }
            },
            RecFields<R>()[i].member);
    }
    return rec;
}

template <class R>
std::string RecToBytes(const R& rec) {
    const std::vector<TFieldPlace>& places = Places<R>();
    // Starting from blanks means that a byte no field covers is written as a blank.
    std::string bytes(static_cast<std::size_t>(R::RecordLength), ' ');
    for (std::size_t i = 0; i < places.size(); ++i) {
        const TFieldPlace& p = places[i];
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(rec.*member)>;
                std::string field;
                if constexpr (std::is_same_v<T, std::uint32_t>) {
                    // Low byte first, the mirror of the read: 300 gives 2C 01 00 00.
                    for (int b = 0; b < 4; ++b) field.push_back(static_cast<char>((rec.*member >> (8 * b)) & 0xFF));
                } else if constexpr (std::is_same_v<T, std::string>) {
                    field = PaddedField(rec.*member, p.length);
                } else {
                    field = PackedFromScaled(rec.*member, p.length);
                }
                // The piece must be exactly as long as the place it replaces, or every later field
                // would shift. That is why text is padded or cut to the field's length.
                bytes.replace(p.offset, p.length, field);
            },
            RecFields<R>()[i].member);
    }
    return bytes;
}

// Rebuilds the record image from the fields of the table's current record and hands it to
// RecFromBytes, so both routes share one decoder. Calculated fields are left out because they are
// not part of the stored record.
template <class R>
R RecFromTable(const titan::TTable& table) {
    CheckTable<R>(table);
    std::string bytes(static_cast<std::size_t>(R::RecordLength), ' ');
    for (const auto& f : table.Fields()) {
        if (f->Calculated()) continue;
        bytes.replace(static_cast<std::size_t>(f->Offset()), static_cast<std::size_t>(f->Size()), f->AsBytes());
    }
    return RecFromBytes<R>(bytes);
}

// Encodes the whole record first and then hands each field its slice. The number is skipped, so
// whatever rec holds there is ignored. AppendSideRec and EditSideRec put the table into insert or
// edit state before calling this.
template <class R>
void RecToTable(const R& rec, titan::TTable& table) {
    CheckTable<R>(table);
    const std::string bytes = RecToBytes(rec);
    for (const auto& f : table.Fields()) {
        if (f->Calculated() || f->DataType() == titan::TFieldType::ftAutoInc) continue;
        f->SetAsBytes(std::string_view(bytes).substr(static_cast<std::size_t>(f->Offset()),
                                                     static_cast<std::size_t>(f->Size())));
    }
}

// Returns the new record's number by reading the current record back after Post, since the number
// in rec is never written.
template <class R>
std::uint32_t AppendSideRec(titan::TTable& table, const R& rec) {
    table.Append();
    try {
        RecToTable(rec, table);
        table.Post();
    } catch (...) {
        // Drops the half-made record so that the table is not left inserting, then passes the
        // original error on. The state is tested because the failure may have come after the table
        // left insert state.
        if (table.State() == titan::TDataSetState::dsInsert) table.Cancel();
        throw;
    }
    // The number is the record's first field in every one of these layouts.
    return RecFromTable<R>(table).*std::get<0>(RecFields<R>().front().member);
}

// Rewrites the table's current record, so the caller must position it first, as WriteCaseDescLines
// does with FindKey. Every field but the number is replaced, not just the changed ones, so rec has
// to be filled completely.
template <class R>
void EditSideRec(titan::TTable& table, const R& rec) {
    table.Edit();
    try {
        RecToTable(rec, table);
        table.Post();
    } catch (...) {
        if (table.State() == titan::TDataSetState::dsEdit) table.Cancel();
        throw;
    }
}

// The templates are defined in this source file, so other files can link only against the
// instantiations made here. A new record type needs its line below as well as its own RecFields.
#define QV_SIDE_RECORD(R)                                                \
    template R RecFromBytes<R>(std::string_view);                        \
    template std::string RecToBytes<R>(const R&);                        \
    template R RecFromTable<R>(const titan::TTable&);                    \
    template void RecToTable<R>(const R&, titan::TTable&);               \
    template std::uint32_t AppendSideRec<R>(titan::TTable&, const R&);   \
    template void EditSideRec<R>(titan::TTable&, const R&);
QV_SIDE_RECORD(TClientRec)
QV_SIDE_RECORD(TCaseDescRec)
QV_SIDE_RECORD(TCaseAddrRec)
QV_SIDE_RECORD(TFeeSplitRec)
QV_SIDE_RECORD(TTrDescRec)
#undef QV_SIDE_RECORD

// ---- Field values ----------------------------------------------------------------------------

std::string PaddedField(std::string_view text, std::size_t width) {
    // Cuts or pads to exactly the width: with width 7, "Smith" gains two blanks and a text of nine
    // characters loses its last two.
    std::string out(text.substr(0, width));
    out.resize(width, ' ');
    return out;
}

// Typed " ab12 " becomes "AB12" followed by three blanks.
std::string ClientCodeText(std::string_view code) { return PaddedField(rtl::UpperCase(rtl::Trim(code)), 7); }

std::string CaseSuffixText(std::string_view suffix) {
    // Cutting to 7 first keeps the subtraction below from wrapping around. Typed "12a" becomes
    // four blanks and "12A".
    const std::string s = rtl::UpperCase(rtl::Trim(suffix)).substr(0, 7);
    return std::string(7 - s.size(), ' ') + s;
}

// Pads or cuts only: nothing is trimmed, so a leading blank stays part of the key.
std::string SequenceNumberText(std::string_view sequenceNumber) { return PaddedField(sequenceNumber, 8); }

std::string FieldAsString(std::string_view stored) {
    // The text ends at the first NUL; without one, find gives npos and the whole field is taken.
    // Only trailing blanks are then dropped, so leading ones, as in a right-aligned suffix,
    // remain.
    std::string_view text = stored.substr(0, stored.find('\0'));
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return std::string(text);
}

// Only the first character of Unassigned decides: "Y" or "1" means inactive, while an empty field,
// a leading blank or "0" means active.
bool IsClientInactive(const TClientRec& client) {
    const std::string mark = FieldAsString(client.Unassigned);
    return !mark.empty() && mark[0] != ' ' && mark[0] != '0';
}

// Two digits with a leading zero, so that the numbers sort as text in line order: 7 gives "07" and
// 20 gives "20". A line out of range raises an exception, so no such key is ever built.
std::string CaseDescNum(int line) {
    if (line < FirstCaseDescLine || line > LastCaseDescLine)
        throw ESilentAbort("Case description line " + std::to_string(line) + " is not one of lines 2 to 20.");
    return std::string(1, static_cast<char>('0' + line / 10)) + static_cast<char>('0' + line % 10);
}

// The inverse of CaseDescNum, but lenient: anything other than two digits in range gives 0 instead
// of an exception. "07" gives 7, while "01", "21" and "7 " give 0, which can stand for no line
// because valid lines start at 2.
int CaseDescLine(std::string_view descNum) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (descNum.size() != 2 || !digit(descNum[0]) || !digit(descNum[1])) return 0;
    const int line = (descNum[0] - '0') * 10 + (descNum[1] - '0');
    return line >= FirstCaseDescLine && line <= LastCaseDescLine ? line : 0;
}
