/*
 * Turns fixed-length database records into typed fields and back, and keeps the table of structure
 * codes with the shared structure bound to each. A structure owns a record buffer and a list of
 * field objects; a read fills the buffer, and UnpackRecord then copies each field's bytes into
 * that field's FData, where the typed getters convert them. Setters change FData alone, not the
 * buffer. UseFieldLayouts decides whether a code gets a built-in field layout or a bare buffer of
 * a known length. Layouts must be built before the field shortcuts, such as CaClientCodeField, are
 * used, because building fills them in.
 */
#include "core/QvFileStructure.h"

#include <cctype>
#include <cmath>
#include <stdexcept>

#include "core/BtrFiles.h"
#include "core/FileDates.h"
#include "platform/rtl/Errors.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"

namespace {

// std::isdigit is undefined for negative values, so a character above 127 has to pass through
// unsigned char first.
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The year part of a field as a number; the conversion error of a non-number otherwise.
int YearPart(std::string_view data) {
    // Taking at most two characters works on empty data too: the result is then too short and the
    // test below raises the conversion error.
    const std::string two(data.substr(0, 2));
    // Both characters must be digits, so a blank, a sign or a NUL byte raises the error. "44"
    // gives 44, which the callers count from 1980.
    if (two.size() != 2 || !IsDigit(two[0]) || !IsDigit(two[1]))
        throw rtl::EConvertError("'" + two + "' is not a valid integer value");
    return (two[0] - '0') * 10 + (two[1] - '0');
}

// The separator is read from the format settings at each call, while the order comes from the
// caller. Any order other than 'M' or 'Y' is written day first.
std::string JoinDate(char order, const std::string& day, const std::string& month, const std::string& year) {
    const std::string sep(1, rtl::FormatSettings.DateSeparator);
    switch (order) {
        case 'M':
            return month + sep + day + sep + year;
        case 'Y':
            return year + sep + month + sep + day;
        default:
            return day + sep + month + sep + year;
    }
}

// Copy counts from 1. In "440315" the year is characters 1-2, the month 3-4 and the day 5-6, so
// this returns "15" and MonthOf "03".
std::string DayOf(std::string_view data) { return rtl::Copy(data, 5, 2); }
std::string MonthOf(std::string_view data) { return rtl::Copy(data, 3, 2); }

}  // namespace

// ---- Packed decimal --------------------------------------------------------------------

std::string NumberToPacked(double value, int length, int decimals) {
    // An empty result from PackNumber means the value was not packed. It becomes an exception
    // here, so a field assigned from this function keeps its old bytes.
    if (auto bytes = rtl::PackNumber(value, length, decimals)) return *std::move(bytes);
    throw rtl::ESilentAbort(PackedRangeMessage);
}

// Takes a whole number with the decimals already shifted in, so there is no decimals argument:
// with two decimals, 150.25 is passed as 15025.
std::string ScaledIntToPacked(std::int64_t scaled, int length) {
    if (auto bytes = rtl::PackScaledInt(scaled, length)) return *std::move(bytes);
    throw rtl::ESilentAbort(PackedRangeMessage);
}

// ---- File dates in a record --------------------------------------------------------------

char DateOrderOf(std::string_view shortDateFormat) {
    // Only the first letter of the format counts: "M/d/yyyy" gives 'M' and "yyyy-MM-dd" gives 'Y'.
    // An empty format or one that starts with another character gives 'D', the same order JoinDate
    // falls back to.
    if (shortDateFormat.empty()) return 'D';
    const char c = rtl::UpCase(shortDateFormat[0]);
    return c == 'D' || c == 'M' || c == 'Y' ? c : 'D';
}

bool FourDigitYearOf(std::string_view shortDateFormat) {
    return rtl::UpperCase(shortDateFormat).find("YYYY") != std::string::npos;
}

// Writes the date as years since 1980, month and day, two digits each: 15 March 2024 becomes
// "440315". When it returns false, data is left as it was.
bool DateToFieldData(rtl::TDateTime date, std::string& data) {
    // The test for a finite value is needed for NaN, which fails both comparisons and would
    // otherwise pass as in range. The upper bound is exclusive, so any time on 31 December 2079 is
    // still accepted.
    if (!std::isfinite(date) || date < rtl::EncodeDate(1980, 1, 1) || date >= rtl::EncodeDate(2080, 1, 1))
        return false;
    unsigned short y, m, d;
    rtl::DecodeDate(date, y, m, d);
    // A year outside 1980-2079 would need three characters or a sign; the year window
    // above keeps every date that fits the six characters.
    data = rtl::Format("%.2d%.2d%.2d", y - 1980, int(m), int(d));
    return true;
}

// Turns "440315" into 2024 with its month and day in the given order. Blank data raises the
// conversion error here, unlike in the short form below.
std::string FieldDataToDateText(std::string_view data, char order) {
    const int year = YearPart(data) + 1980;
    return JoinDate(order, DayOf(data), MonthOf(data), rtl::Format("%.4d", year));
}

std::string FieldDataToShortDateText(std::string_view data, char order) {
    // A blank date gives eight spaces, the width of a date with a two-digit year and a
    // one-character separator.
    if (rtl::Trim(data).empty()) return std::string(8, ' ');
    // Adding 180 gives the year counted from 1800, and the remainder is its last two digits: "00"
    // gives 180 and so 80 for 1980, "20" gives 200 and so 00 for 2000, "44" gives 24 for 2024.
    const int year = (YearPart(data) + 180) % 100;
    return JoinDate(order, DayOf(data), MonthOf(data), rtl::Format("%.2d", year));
}

// ---- Variants ------------------------------------------------------------------------------

std::string TFieldVariant::AsText() const {
    switch (kind) {
        case Kind::Number:
            return rtl::FloatToStr(value);
        case Kind::Date:
            return rtl::DateTimeToStr(value);
        default:
            return text;
    }
}

// Text is parsed and may raise a conversion error. A date hands over its raw day number, since
// dates and numbers share the value member.
double TFieldVariant::AsNumber() const { return kind == Kind::Text ? rtl::StrToFloat(text) : value; }

// A number is taken as a day number without conversion; text is read by the current date settings.
rtl::TDateTime TFieldVariant::AsDate() const { return kind == Kind::Text ? rtl::StrToDate(text) : value; }

// ---- Field objects -----------------------------------------------------------------------------

std::int64_t TFieldInfo::GetAsScaledInt() { return 0; }

// A negative length counts as 0. Growing keeps the bytes already there and adds NULs, shrinking
// cuts the end. FRecordLength of a structure is not touched, so the length has to be set before
// the field goes into one.
void TFieldInfo::SetFieldLength(int length) {
    if (length < 0) length = 0;
    if (length == FLength) return;
    FLength = length;
    FData.resize(static_cast<std::size_t>(length), '\0');
}

TFieldVariant TFieldInfo::GetAsVariant() { return TFieldVariant::FromText(""); }
void TFieldInfo::SetAsVariant(const TFieldVariant&) { throw rtl::ESilentAbort("variant"); }
double TFieldInfo::GetAsNumber() { return 0.0; }
void TFieldInfo::SetAsNumber(double) { throw rtl::ESilentAbort("float"); }
std::string TFieldInfo::GetAsString() { return {}; }
void TFieldInfo::SetAsString(const std::string&) { throw rtl::ESilentAbort("string"); }
// Without a date of its own the field reads as the current moment, the same answer TDateFieldInfo
// gives for a date it cannot read.
rtl::TDateTime TFieldInfo::GetAsDate() { return rtl::Now(); }
void TFieldInfo::SetAsDate(rtl::TDateTime) { throw rtl::ESilentAbort("date"); }

TFieldVariant TStringFieldInfo::GetAsVariant() { return TFieldVariant::FromText(GetAsString()); }
void TStringFieldInfo::SetAsVariant(const TFieldVariant& value) { SetAsString(value.AsText()); }
std::string TStringFieldInfo::GetAsString() { return FData; }
// The text is stored as given, neither padded nor cut to FLength.
void TStringFieldInfo::SetAsString(const std::string& text) {
    if (text != FData) FData = text;
}

// Order and year width are taken from the format settings once, when the field is made. A later
// change of ShortDateFormat reaches only fields built after it.
TDateFieldInfo::TDateFieldInfo()
    : FDateOrder(DateOrderOf(rtl::FormatSettings.ShortDateFormat)),
      FFourDigitYear(FourDigitYearOf(rtl::FormatSettings.ShortDateFormat)) {}

TFieldVariant TDateFieldInfo::GetAsVariant() { return TFieldVariant::FromDate(GetAsDate()); }
// A text variant is parsed here as a date in the user's format. SetAsString below differs: it
// expects the six stored characters, such as "440315".
void TDateFieldInfo::SetAsVariant(const TFieldVariant& value) { SetAsDate(value.AsDate()); }

void TDateFieldInfo::SetAsString(const std::string& text) {
    if (text != FData) FData = text;
}

rtl::TDateTime TDateFieldInfo::GetAsDate() {
    rtl::TDateTime result = rtl::Now();
    try {
        // The text may carry a two-digit year, so the year window is set before StrToDate has to
        // choose a century for it.
        SetFileDateYearWindow();
        result = rtl::StrToDate(GetDateText());
    } catch (const std::exception&) {
        // A blank or damaged date reads as now: a date read never stops its caller.
    }
    return result;
}

// A date that DateToFieldData refuses, before 1980 or from 2080 on, leaves the stored date
// unchanged and raises nothing.
void TDateFieldInfo::SetAsDate(rtl::TDateTime date) {
    std::string data;
    if (DateToFieldData(date, data)) FData = data;
}

// The result is also kept in FDateText, which holds the text of the last successful call to either
// date text method. With a four-digit year a blank field raises a conversion error; with a short
// one it gives spaces.
std::string TDateFieldInfo::GetDateText() {
    if (!FFourDigitYear) return GetShortDateText();
    FDateText = FieldDataToDateText(FData, FDateOrder);
    return FDateText;
}

std::string TDateFieldInfo::GetShortDateText() {
    FDateText = FieldDataToShortDateText(FData, FDateOrder);
    return FDateText;
}

// The scaled calls work on the bare digits and leave FDecimals out, so amounts avoid floating
// point. GetAsNumber and SetAsNumber apply FDecimals.
std::int64_t TPacDecFieldInfo::GetAsScaledInt() { return PackedToScaledInt(FData); }
void TPacDecFieldInfo::SetAsScaledInt(std::int64_t scaled) { FData = ScaledIntToPacked(scaled, FLength); }
TFieldVariant TPacDecFieldInfo::GetAsVariant() { return TFieldVariant::FromNumber(GetAsNumber()); }
void TPacDecFieldInfo::SetAsVariant(const TFieldVariant& value) { SetAsNumber(value.AsNumber()); }
double TPacDecFieldInfo::GetAsNumber() { return PackedToNumber(FData, FDecimals); }
// NumberToPacked raises before the assignment when the value cannot be packed, so FData keeps its
// old bytes.
void TPacDecFieldInfo::SetAsNumber(double value) { FData = NumberToPacked(value, FLength, FDecimals); }

// ---- TQVFileStructure ------------------------------------------------------------------------

namespace {

void CheckFieldIndex(int index) {
    if (index < 0 || index >= MaxStructureFields)
        throw std::out_of_range("field index " + std::to_string(index) + " is outside 0-255");
}

}  // namespace

// An index out of range gives null, the same answer as an unused slot. SetField and SetCurField
// raise an exception for it instead.
std::shared_ptr<TFieldInfo> TQVFileStructure::GetField(int index) const {
    if (index < 0 || index >= MaxStructureFields) return nullptr;
    return FFields[static_cast<std::size_t>(index)];
}

// Puts a field object into a slot and shares its ownership. A null field empties the slot and adds
// nothing to the record length.
void TQVFileStructure::SetField(int index, std::shared_ptr<TFieldInfo> field) {
    CheckFieldIndex(index);
    if (field) {
        field->FData.resize(static_cast<std::size_t>(std::max(field->FLength, 0)), '\0');
        // The record length is a running sum taken as fields are put in, so FLength must be final
        // by now; PutField sets it first for this reason.
        FRecordLength += field->FLength;
    }
    FFields[static_cast<std::size_t>(index)] = std::move(field);
}

void TQVFileStructure::SetCurField(int index) {
    CheckFieldIndex(index);
    FCurField = index;
    // The count only grows, to the highest index used plus one: index 5 on an empty structure
    // makes it 6 and leaves slots 0-4 null. UnpackRecord goes no further than this count.
    if (FFieldCount < index + 1) FFieldCount = index + 1;
}

// Copies the buffer into the fields and overwrites whatever the setters left in FData. Field
// objects are shared with clones, so a clone's fields change as well.
void TQVFileStructure::UnpackRecord() {
    for (int i = 0; i < FFieldCount; ++i) {
        TFieldInfo* f = FFields[static_cast<std::size_t>(i)].get();
        // Slots may be empty, because fields can be added at any index and in any order.
        if (!f) continue;
        const int length = std::max(f->FLength, 0);
        std::string bytes = FBuffer.Copy(f->FOffset, length);
        // Should the buffer end before the field does, the missing bytes become NULs, so FData has
        // the field's full length after each unpacking.
        bytes.resize(static_cast<std::size_t>(length), '\0');
        f->FData = std::move(bytes);
    }
}

void TQVFileStructure::ReadFirst() {
    GetFirstRec(FFileNum, FBuffer, FEof, NoLock);
    // Unpacking does not depend on FEof, so the fields are refilled from the buffer even at the
    // end of the file. Callers have to test FEof before using them.
    if (FUnpackOnRead) UnpackRecord();
}

void TQVFileStructure::ReadNext() {
    GetNextRec(FFileNum, FBuffer, FEof, NoLock);
    if (FUnpackOnRead) UnpackRecord();
}

// When no record is found the fields are not unpacked and still hold the values from before the
// search.
bool TQVFileStructure::ReadByKey(const std::string& key, int searchType) {
    const bool found = FindRec(FFileNum, key, FBuffer, FEof, searchType);
    if (found && FUnpackOnRead) UnpackRecord();
    return found;
}

// ---- Structure codes ------------------------------------------------------------------------

// TD has the length of a TrDesc.lf record, so that standard file 15 opens like the others.
const std::array<TStructureCode, StructureCodeCount> StructureCodes = {{
    {"CL", 393, true},  {"FE", 80, true},  {"BC", -1, false}, {"BT", -1, false}, {"BR", -1, false},
    {"CA", 439, true},  {"EM", 74, false}, {"FS", 40, false}, {"CD", 70, false}, {"TB", 144, false},
    {"AD", -1, true},   {"SC", 2404, false}, {"SO", 504, false}, {"BI", 86, false}, {"BO", 0, false},
    {"B2", -1, false},  {"DC", 779, false}, {"DI", -1, false}, {"TA", -1, false}, {"TD", 91, false},
    {"HF", -1, true},   {"RD", -1, false}, {"LI", 48, false}, {"TF", 75, false}, {"TI", 127, false},
    {"YE", 24, false},  {"NT", 97, false}, {"YG", 24, false}, {"CF", 178, false},
}};

PQVFileStructure ClStructure, FeStructure, BcStructure, BtStructure, BrStructure, CaStructure, EmStructure,
    FsStructure, CdStructure, TbStructure, AdStructure, ScStructure, SoStructure, BiStructure, BoStructure,
    B2Structure, DcStructure, DiStructure, TaStructure, TdStructure, HfStructure, RdStructure, LiStructure,
    TfStructure, TiStructure, YeStructure, NtStructure, YgStructure, CfStructure;
PQVFileStructure HBillStructure;
// Read by both CheckStructureBinding and BindStructureCode, so it must not change between checking
// a code and binding it.
bool UseFieldLayouts = false;

namespace {

// Listed in the order of StructureCodes, because one layout number indexes both tables. A new code
// needs its entry at the same place in each, and BuildFileStructure's cases use the same numbers.
const std::array<PQVFileStructure*, StructureCodeCount> kStructureVariables = {
    &ClStructure, &FeStructure, &BcStructure, &BtStructure, &BrStructure, &CaStructure, &EmStructure,
    &FsStructure, &CdStructure, &TbStructure, &AdStructure, &ScStructure, &SoStructure, &BiStructure,
    &BoStructure, &B2Structure, &DcStructure, &DiStructure, &TaStructure, &TdStructure, &HfStructure,
    &RdStructure, &LiStructure, &TfStructure, &TiStructure, &YeStructure, &NtStructure, &YgStructure,
    &CfStructure};

}  // namespace

// The comparison is exact, including case. An unknown code gives -1, which StructureVariable
// refuses.
int StructureCodeIndex(std::string_view code) {
    for (int i = 0; i < StructureCodeCount; ++i)
        if (code == StructureCodes[static_cast<std::size_t>(i)].code) return i;
    return -1;
}

// Returns a reference to the global itself, so assigning through it rebinds the structure for all
// code that uses that variable.
PQVFileStructure& StructureVariable(int layout) {
    if (layout < 0 || layout >= StructureCodeCount)
        throw std::out_of_range("layout number " + std::to_string(layout) + " is outside 0-28");
    return *kStructureVariables[static_cast<std::size_t>(layout)];
}

void CheckStructureBinding(int layout, const std::string& specification) {
    const TStructureCode& c = StructureCodes.at(static_cast<std::size_t>(layout));
    // The two modes accept different codes: "AD" has a layout but no bare length and passes only
    // with field layouts, "EM" is the reverse, and "CL" passes in both. A bare length of 0, as for
    // "BO", is accepted.
    if (UseFieldLayouts ? c.builtInLayout : c.bareBufferLength >= 0) return;
    // No caller opens such a code; binding nothing would leave the caller reading into
    // a structure that is not there.
    throw rtl::ESilentAbort("The file " + specification + " could not be opened.\r\rThe structure code " + c.code +
                            (UseFieldLayouts ? " has no field layout." : " has no record buffer of its own."));
}

// Expects a layout that CheckStructureBinding has passed. Without that check a code with no layout
// would return null, and one with no bare length would hand -1 to SetBufferLength.
PQVFileStructure BindStructureCode(int layout) {
    const TStructureCode& c = StructureCodes.at(static_cast<std::size_t>(layout));
    if (UseFieldLayouts) return BuildFileStructure(layout);
    // The structure it replaces stays alive while another slot is bound to it.
    auto s = std::make_shared<TQVFileStructure>();
    s->SetBufferLength(c.bareBufferLength);
    StructureVariable(layout) = s;
    return s;
}

// ---- Built-in layouts --------------------------------------------------------------------------

std::shared_ptr<TFieldInfo> CaClientCodeField, CaCaseSuffixField, CaAltIDField, CaRespAtty1Field, CaRespAtty2Field,
    CaRespAtty3Field, CaFeeBCCField, CaStatus1Field, CaCCACodeField;
std::shared_ptr<TFieldInfo> AdFullNameField, AdSecondNameLineField, AdAddLine1Field, AdAddLine2Field, AdCityField,
    AdStateZipField, AdPhone1Field, AdPhone2Field;

namespace {

void CheckStructure(const PQVFileStructure& structure) {
    if (!structure) throw std::invalid_argument("a field is added to a structure that does not exist");
}

// The shared path of the three Add functions. It returns the field in its own type, so the caller
// can go on using members that TFieldInfo lacks.
template <class F>
std::shared_ptr<F> PutField(PQVFileStructure& structure, std::shared_ptr<F> field, const std::string& name, int index,
                            std::uint8_t fieldType, int position, int length) {
    CheckStructure(structure);
    field->FName = name;
    field->FOffset = position;
    field->SetFieldLength(length);
    field->FFieldType = fieldType;
    // SetCurField comes first: it raises the field count so that UnpackRecord reaches the slot,
    // and a bad index raises there before the structure has changed.
    structure->SetCurField(index);
    structure->SetField(index, field);
    return field;
}

// One field of a built-in layout: kind 'S' text, 'D' date, 'P' packed decimal.
struct TLayoutField {
    // Chooses the field class in AddLayoutField; the type member is just stored on the field.
    // "Auto", for example, is a text field with FieldTypeOther.
    char kind;
    const char* name;
    std::uint8_t type;
    // Used for kind 'P' alone; the other kinds ignore it.
    int decimals;
    // Counted from 1. In the tables below each field starts where the one before it ends.
    int position;
    int length;
};

constexpr std::uint8_t S = FieldTypeText, S5 = FieldTypeOther, D = FieldTypeDate, P = FieldTypePacked;

// The last field starts at 391 and is 3 bytes long, so the record ends at 393, the bare length
// given for "CL". A changed length must keep the two equal.
const TLayoutField kClientLayout[] = {
    {'S', "Auto", S5, 0, 1, 4},           {'S', "Code", S, 0, 5, 7},           {'S', "CapLastName", S, 0, 12, 6},
    {'S', "FirstName", S, 0, 18, 30},     {'S', "LastName", S, 0, 48, 40},     {'S', "SecondNameLine", S, 0, 88, 60},
    {'S', "AddLine1", S, 0, 148, 60},     {'S', "AddLine2", S, 0, 208, 60},    {'S', "City", S, 0, 268, 30},
    {'S', "StateZip", S, 0, 298, 30},     {'S', "Phone1", S, 0, 328, 20},      {'S', "Phone2", S, 0, 348, 20},
    {'S', "OfficeCode", S, 0, 368, 2},    {'S', "CCACode", S, 0, 370, 4},      {'S', "Type1Code", S, 0, 374, 2},
    {'S', "Type2Code", S, 0, 376, 2},     {'S', "BillRateCode", S, 0, 378, 2}, {'S', "SalesTax", S, 0, 380, 1},
    {'S', "FinanceCharge", S, 0, 381, 1}, {'S', "AltBillFmtCode", S, 0, 382, 3}, {'S', "Active", S5, 0, 385, 1},
    {'S', "Unassigned", S5, 0, 386, 5},   {'P', "Threshhold", P, 0, 391, 3},
};

// Ends at 73 + 8 - 1 = 80, the bare length of "FE". Layouts 1 and 20 both use this table.
const TLayoutField kFeeLayout[] = {
    {'S', "Auto", S5, 0, 1, 4},      {'S', "ClientCode", S, 0, 5, 7}, {'S', "CaseSuffix", S, 0, 12, 7},
    {'S', "TrType", S, 0, 19, 1},    {'D', "TrDate", D, 0, 20, 6},    {'S', "SubType", S, 0, 26, 1},
    {'S', "ActEmp", S, 0, 27, 4},    {'D', "EntryDate", D, 0, 31, 6}, {'S', "HNDR", S, 0, 37, 1},
    {'S', "GroupCode", S, 0, 38, 2}, {'S', "FixedFee", S, 0, 40, 1},  {'P', "ActHrs", P, 2, 41, 4},
    {'P', "ActAmt", P, 2, 45, 6},    {'S', "BilEmp", S, 0, 51, 4},    {'P', "BilHrs", P, 2, 55, 4},
    {'P', "BilAmt", P, 2, 59, 6},    {'S', "Invoice", S, 0, 65, 8},   {'S', "Sequence", S, 0, 73, 8},
};

// Fills indexes 0-32 and bytes 1-186; BuildCaseLayout continues at index 33 and byte 187. An added
// or removed row would shift the fixed indexes used there.
const TLayoutField kCaseHead[] = {
    {'S', "Auto", S5, 0, 1, 4},            {'S', "ClientCode", S, 0, 5, 7},       {'S', "CaseSuffix", S, 0, 12, 7},
    {'S', "AltID", S, 0, 19, 20},          {'S', "AltFmt", S, 0, 39, 3},          {'S', "DescLine1", S, 0, 42, 50},
    {'S', "RespAtty1", S, 0, 92, 4},       {'S', "RespAtty2", S, 0, 96, 4},       {'S', "RespAtty3", S, 0, 100, 4},
    {'S', "DeptCode", S, 0, 104, 2},       {'S', "Type1Code", S, 0, 106, 2},      {'S', "Type2Code", S, 0, 108, 2},
    {'S', "Type3Code", S, 0, 110, 2},      {'S', "SalesTax", S, 0, 112, 1},       {'S', "FinanceCharge", S, 0, 113, 1},
    {'S', "MsgCode", S, 0, 114, 2},        {'S', "FeeBCC", S, 0, 116, 1},         {'S', "CostBCC", S, 0, 117, 1},
    {'S', "Status1", S, 0, 118, 1},        {'S', "Status2", S, 0, 119, 1},        {'S', "BillRateCode", S, 0, 120, 2},
    {'S', "RTCode", S, 0, 122, 1},         {'S', "LeftJustCaseSfx", S, 0, 123, 7},
    {'S', "First10LastName", S, 0, 130, 10},
    {'S', "CCACode", S, 0, 140, 4},        {'P', "Threshhold", P, 0, 144, 3},     {'P', "FeeBudget", P, 2, 147, 6},
    {'P', "CostBudget", P, 2, 153, 6},     {'P', "RetainerMin", P, 0, 159, 4},    {'D', "DateOpened", D, 0, 163, 6},
    {'D', "DateLastUpdate", D, 0, 169, 6}, {'D', "DateLastPmt", D, 0, 175, 6},    {'D', "DateClosed", D, 0, 181, 6},
};

// A row's place is its field index, and BuildCaseAddrLayout picks fields 3-10 by that number.
const TLayoutField kCaseAddrLayout[] = {
    {'S', "Auto", S5, 0, 1, 4},          {'S', "Code", S, 0, 5, 14},          {'S', "AddressType", S, 0, 19, 1},
    {'S', "FullName", S, 0, 20, 60},     {'S', "SecondNameLine", S, 0, 80, 60}, {'S', "AddLine1", S, 0, 140, 60},
    {'S', "AddLine2", S, 0, 200, 60},    {'S', "City", S, 0, 260, 30},        {'S', "StateZip", S, 0, 290, 30},
    {'S', "Phone1", S, 0, 320, 20},      {'S', "Phone2", S, 0, 340, 20},
};

std::shared_ptr<TFieldInfo> AddLayoutField(PQVFileStructure& s, const TLayoutField& f, int index) {
    switch (f.kind) {
        case 'D':
            return AddDateField(s, f.name, index, f.type, f.position, f.length);
        case 'P':
            return AddPacDecField(s, f.name, index, f.type, f.decimals, f.position, f.length);
        default:
            return AddStringField(s, f.name, index, f.type, f.position, f.length);
    }
}

template <std::size_t N>
void AddLayout(PQVFileStructure& s, const TLayoutField (&fields)[N]) {
    // The row number becomes the field index, so the order of a table is part of its meaning.
    for (std::size_t i = 0; i < N; ++i) AddLayoutField(s, fields[i], static_cast<int>(i));
}

void BuildCaseLayout(PQVFileStructure& s) {
    AddLayout(s, kCaseHead);
    // The case-to-date amounts follow the record's case-to-date fields in order; only
    // the retainer payments and transfers have names of their own.
    for (int i = 33; i <= 67; ++i) {
        const char* name = i == 53 ? "CTDRetPmts" : i == 65 ? "CTDRetTrans" : "CTD";
        // Each amount takes 6 bytes: index 53 starts at 187 + 20 * 6 = 307, and index 67 ends at
        // 396, just before the next group.
        AddPacDecField(s, name, i, FieldTypePacked, 2, 187 + (i - 33) * 6, 6);
    }
    // These three amounts are 5 bytes each, at 397, 402 and 407, which leaves 412 for the first
    // text field after them. The second ends at 439, the bare length of "CA".
    for (int i = 68; i <= 70; ++i) AddPacDecField(s, "CTD", i, FieldTypePacked, 2, 397 + (i - 68) * 5, 5);
    AddStringField(s, "LeftCaseClient", 71, FieldTypeText, 412, 14);
    AddStringField(s, "RightCaseClient", 72, FieldTypeText, 426, 14);

    // The shortcuts share the field objects in the structure, so unpacking a record updates them
    // too. Building the layout again points them at the new objects.
    CaClientCodeField = s->GetField(1);
    CaCaseSuffixField = s->GetField(2);
    CaAltIDField = s->GetField(3);
    CaRespAtty1Field = s->GetField(6);
    CaRespAtty2Field = s->GetField(7);
    CaRespAtty3Field = s->GetField(8);
    CaFeeBCCField = s->GetField(16);
    CaStatus1Field = s->GetField(18);
    CaCCACodeField = s->GetField(24);
}

void BuildCaseAddrLayout(PQVFileStructure& s) {
    AddLayout(s, kCaseAddrLayout);
    AdFullNameField = s->GetField(3);
    AdSecondNameLineField = s->GetField(4);
    AdAddLine1Field = s->GetField(5);
    AdAddLine2Field = s->GetField(6);
    AdCityField = s->GetField(7);
    AdStateZipField = s->GetField(8);
    AdPhone1Field = s->GetField(9);
    AdPhone2Field = s->GetField(10);
}

}  // namespace

std::shared_ptr<TStringFieldInfo> AddStringField(PQVFileStructure& structure, const std::string& name, int index,
                                                 std::uint8_t fieldType, int position, int length) {
    return PutField(structure, std::make_shared<TStringFieldInfo>(), name, index, fieldType, position, length);
}

std::shared_ptr<TPacDecFieldInfo> AddPacDecField(PQVFileStructure& structure, const std::string& name, int index,
                                                 std::uint8_t fieldType, int decimals, int position, int length) {
    auto field = std::make_shared<TPacDecFieldInfo>();
    // The decimals belong to the packed class alone, so they are set here before the common path
    // takes over.
    field->FDecimals = decimals;
    return PutField(structure, std::move(field), name, index, fieldType, position, length);
}

std::shared_ptr<TDateFieldInfo> AddDateField(PQVFileStructure& structure, const std::string& name, int index,
                                             std::uint8_t fieldType, int position, int length) {
    return PutField(structure, std::make_shared<TDateFieldInfo>(), name, index, fieldType, position, length);
}

PQVFileStructure BuildFileStructure(int layout) {
    // Drops all but the low seven bits, so 0x81 builds layout 1 and a negative number cannot reach
    // the table as an index.
    layout &= 0x7F;
    if (layout >= StructureCodeCount || !StructureCodes[static_cast<std::size_t>(layout)].builtInLayout) return nullptr;
    PQVFileStructure& s = StructureVariable(layout);
    // s refers to the global variable, so the new structure replaces the old one before it has any
    // fields. Code that holds the old pointer keeps the old structure and its fields.
    s = std::make_shared<TQVFileStructure>();
    switch (layout) {
        case 0:
            AddLayout(s, kClientLayout);
            break;
        case 1:
        case 20:
            AddLayout(s, kFeeLayout);
            break;
        case 5:
            BuildCaseLayout(s);
            break;
        case 10:
            BuildCaseAddrLayout(s);
            break;
        default:
            break;
    }
    // The buffer is allocated last, once the fields have been added and FRecordLength is complete.
    s->AllocBuffer();
    return s;
}

// Binds a slot to a new structure with a buffer, end-of-file flag and file number of its own. A
// null source is allowed and gives a structure without fields.
PQVFileStructure CloneFileStructure(const PQVFileStructure& source, int slot, int bufferLength) {
    if (slot < 0 || slot >= BtrSlotCount) throw rtl::ESilentAbort("Filenumber is not valid!");
    auto clone = std::make_shared<TQVFileStructure>();
    if (source) {
        // This copies the pointers, not the fields, so source and clone share the same field data.
        // The record length is copied with them and not summed again through SetField.
        clone->FFields = source->FFields;
        clone->FFieldCount = source->FFieldCount;
        clone->FRecordLength = source->FRecordLength;
    }
    clone->SetBufferLength(bufferLength);
    clone->FEof = false;
    // With unpacking off, reads through the clone fill its own buffer and leave the shared fields
    // as they were. Calling UnpackRecord on the clone overwrites them for the source too.
    clone->FUnpackOnRead = false;
    clone->FFileNum = static_cast<std::uint8_t>(slot);
    BtrFiles[static_cast<std::size_t>(slot)].BtrFileStructure = clone;
    return clone;
}

// Lets go of the global pointers, including the field shortcuts, which would otherwise keep their
// fields alive after the structure is gone. A structure that another shared pointer still holds
// lives on. Calling this twice does no harm.
void FreeFileStructures() {
    for (PQVFileStructure* v : kStructureVariables) v->reset();
    HBillStructure.reset();
    for (auto* f : {&CaClientCodeField, &CaCaseSuffixField, &CaAltIDField, &CaRespAtty1Field, &CaRespAtty2Field,
                    &CaRespAtty3Field, &CaFeeBCCField, &CaStatus1Field, &CaCCACodeField, &AdFullNameField,
                    &AdSecondNameLineField, &AdAddLine1Field, &AdAddLine2Field, &AdCityField, &AdStateZipField,
                    &AdPhone1Field, &AdPhone2Field})
        f->reset();
}
