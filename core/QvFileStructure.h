#pragma once
// Record layouts: the field objects that know where a field lies in a record and
// convert its bytes, the file structure that owns a record buffer and its fields,
// the two-letter structure codes by which an open binds a structure to a slot, and
// the built-in layouts of the client, fee, history fee, case and case-address records.
//
// The byte arithmetic (packed decimal, scaled integers, file dates) is in plain
// functions below; the field objects call them on their bytes.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/DynCharArr.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/PackedDecimal.h"

// ---- Packed decimal ----------------------------------------------------------------
// The format and its codec are the record manager's, shared with the table components
// (platform/rtl/PackedDecimal.h): the same amount gives the same bytes in both layers.
// The record layer refuses what does not fit with its silent-abort exception.
using rtl::PackedDigitText;
using rtl::PackedToNumber;
using rtl::PackedToScaledInt;
// The n bytes for value, rounded to the decimals by rtl::RoundToScaled. Raises the
// silent-abort exception "Value exceeds allowable range." when the value does not fit.
std::string NumberToPacked(double value, int length, int decimals);
// The n bytes for a scaled value (the value x 10^decimals), exactly; the same exception
// when it has more digits than the field holds.
std::string ScaledIntToPacked(std::int64_t scaled, int length);

inline const std::string PackedRangeMessage = "Value exceeds allowable range.";

// ---- File dates in a record (YYMMDD, the year counted from 1980) ------------------------

// 'D', 'M' or 'Y': the first letter of a short date format in upper case; any other gives 'D'.
char DateOrderOf(std::string_view shortDateFormat);
bool FourDigitYearOf(std::string_view shortDateFormat);
// The date as YYMMDD; false (and data untouched) for a date outside 1980-2079 or the calendar.
bool DateToFieldData(rtl::TDateTime date, std::string& data);
// Day, month and year in the order given, joined by the date separator; the year in four
// digits (the first two characters + 1980). Raises rtl::EConvertError when the first two
// characters are not digits.
std::string FieldDataToDateText(std::string_view data, char order);
// As FieldDataToDateText with a two-digit year (the last two digits of the year part + 180);
// eight blanks for a blank field.
std::string FieldDataToShortDateText(std::string_view data, char order);

// ---- Field values as a variant ---------------------------------------------------------

struct TFieldVariant {
    enum class Kind { Text, Number, Date };
    Kind kind = Kind::Text;
    std::string text;
    double value = 0;

    static TFieldVariant FromText(std::string s) { return {Kind::Text, std::move(s), 0}; }
    static TFieldVariant FromNumber(double v) { return {Kind::Number, {}, v}; }
    static TFieldVariant FromDate(rtl::TDateTime d) { return {Kind::Date, {}, d}; }
    // Conversions as a variant makes them; a text that is no number or date raises
    // rtl::EConvertError.
    std::string AsText() const;
    double AsNumber() const;
    rtl::TDateTime AsDate() const;
};

// ---- Field objects ---------------------------------------------------------------------

// Type codes of a field.
enum : std::uint8_t { FieldTypeDate = 0, FieldTypeText = 1, FieldTypePacked = 4, FieldTypeOther = 5 };

class TFieldInfo {
public:
    TFieldInfo() = default;
    virtual ~TFieldInfo() = default;
    TFieldInfo(const TFieldInfo&) = delete;
    TFieldInfo& operator=(const TFieldInfo&) = delete;

    std::string FData;  // the field's bytes after an unpack
    std::string FName;
    std::uint8_t FFieldType = FieldTypeText;
    int FLength = 0;
    int FOffset = 0;  // position of the first byte in the record, from 1

    // Kinds of field refuse what they cannot hold with the silent-abort exception
    // carrying the bare word "variant", "float", "string" or "date".
    virtual std::int64_t GetAsScaledInt();
    virtual void SetFieldLength(int length);
    virtual TFieldVariant GetAsVariant();
    virtual void SetAsVariant(const TFieldVariant& value);
    virtual double GetAsNumber();
    virtual void SetAsNumber(double value);
    virtual std::string GetAsString();
    virtual void SetAsString(const std::string& text);
    virtual rtl::TDateTime GetAsDate();
    virtual void SetAsDate(rtl::TDateTime date);
};

class TStringFieldInfo : public TFieldInfo {
public:
    TFieldVariant GetAsVariant() override;
    void SetAsVariant(const TFieldVariant& value) override;
    // The bytes as they stand: not trimmed, and a text written is neither padded nor cut.
    std::string GetAsString() override;
    void SetAsString(const std::string& text) override;
};

class TDateFieldInfo : public TFieldInfo {
public:
    // Takes the order and the year width from the short date format in force now.
    TDateFieldInfo();

    std::string FDateText;  // the last display text built
    char FDateOrder = 'D';
    bool FFourDigitYear = false;

    TFieldVariant GetAsVariant() override;
    void SetAsVariant(const TFieldVariant& value) override;
    void SetAsString(const std::string& text) override;  // the raw YYMMDD characters
    // The date the field holds; the current date and time when it holds none.
    rtl::TDateTime GetAsDate() override;
    // An unusable date leaves the field as it was.
    void SetAsDate(rtl::TDateTime date) override;

    std::string GetDateText();
    std::string GetShortDateText();
};

class TPacDecFieldInfo : public TFieldInfo {
public:
    int FDecimals = 0;

    // The digits themselves, exactly: money moves between packed fields in whole
    // hundredths (the field's last place) this way, with no double in between.
    std::int64_t GetAsScaledInt() override;
    void SetAsScaledInt(std::int64_t scaled);
    TFieldVariant GetAsVariant() override;
    void SetAsVariant(const TFieldVariant& value) override;
    double GetAsNumber() override;
    void SetAsNumber(double value) override;
    double GetAsFloat() { return GetAsNumber(); }
};

// ---- File structures ---------------------------------------------------------------------

inline constexpr int MaxStructureFields = 256;

class TQVFileStructure {
public:
    TQVFileStructure() = default;
    TQVFileStructure(const TQVFileStructure&) = delete;
    TQVFileStructure& operator=(const TQVFileStructure&) = delete;

    // Index 0-255; null where none (and for an index outside).
    std::shared_ptr<TFieldInfo> GetField(int index) const;
    // Puts the field at the index, sizes its bytes to its length and counts the length
    // into the record length.
    void SetField(int index, std::shared_ptr<TFieldInfo> field);
    int GetCurField() const { return FCurField; }
    void SetCurField(int index);

    void AllocBuffer() { FBuffer.SetLength(static_cast<std::size_t>(FRecordLength)); }
    void SetBufferLength(int length) { FBuffer.SetLength(static_cast<std::size_t>(length < 0 ? 0 : length)); }
    // Hands the buffer over: the caller's variable and the structure share the bytes.
    void GetBuffer(TDynCharArr& buffer) const { buffer = FBuffer; }
    // Copies each field's bytes out of the record; bytes beyond the record read as zero.
    void UnpackRecord();

    // Reads of the structure's file without a lock into the buffer, then the unpack
    // when it is asked for (after a read that met the end too).
    void ReadFirst();
    void ReadNext();
    // FindRec with the key on the file's current index; unpacks when found.
    bool ReadByKey(const std::string& key, int searchType);

    bool GetEof() const { return FEof; }
    void SetUnpackOnRead(bool unpack) { FUnpackOnRead = unpack; }
    bool GetUnpackOnRead() const { return FUnpackOnRead; }
    int GetFieldCount() const { return FFieldCount; }
    int GetRecordLength() const { return FRecordLength; }
    int GetFileNum() const { return FFileNum; }
    void SetFileNum(int slot) { FFileNum = static_cast<std::uint8_t>(slot); }

private:
    friend std::shared_ptr<TQVFileStructure> CloneFileStructure(const std::shared_ptr<TQVFileStructure>& source,
                                                                int slot, int bufferLength);

    TDynCharArr FBuffer;
    int FFieldCount = 0;
    int FRecordLength = 0;
    int FCurField = 0;
    std::array<std::shared_ptr<TFieldInfo>, MaxStructureFields> FFields{};
    std::uint8_t FFileNum = 0;
    bool FEof = false;
    bool FUnpackOnRead = false;
};

using PQVFileStructure = std::shared_ptr<TQVFileStructure>;

// ---- Structure codes -----------------------------------------------------------------------

inline constexpr int StructureCodeCount = 29;

struct TStructureCode {
    const char* code;
    int bareBufferLength;  // -1: none
    bool builtInLayout;
};

// The 29 codes; an index is the code's layout number.
extern const std::array<TStructureCode, StructureCodeCount> StructureCodes;
// The layout number of a code, -1 when it is none of them.
int StructureCodeIndex(std::string_view code);

// One program-wide structure per code, named after it, and the structure of HBill.lf
// that callers fill with CloneFileStructure.
extern PQVFileStructure ClStructure, FeStructure, BcStructure, BtStructure, BrStructure, CaStructure, EmStructure,
    FsStructure, CdStructure, TbStructure, AdStructure, ScStructure, SoStructure, BiStructure, BoStructure,
    B2Structure, DcStructure, DiStructure, TaStructure, TdStructure, HfStructure, RdStructure, LiStructure,
    TfStructure, TiStructure, YeStructure, NtStructure, YgStructure, CfStructure;
extern PQVFileStructure HBillStructure;
// The variable of a layout number (0-28).
PQVFileStructure& StructureVariable(int layout);

// Open binds a code's built-in layout while this is set, a bare buffer otherwise.
extern bool UseFieldLayouts;

// Raises the silent-abort exception when the code has nothing to bind in the current
// setting (a code without a bare buffer, or without a built-in layout while
// UseFieldLayouts is set); an open checks this before it opens anything.
void CheckStructureBinding(int layout, const std::string& specification);
// The structure an open with this layout number binds, by the binding rule: the built-in
// layout while UseFieldLayouts is set, a new bare buffer otherwise; either replaces the
// one in the code's variable.
PQVFileStructure BindStructureCode(int layout);

// ---- Built-in layouts -------------------------------------------------------------------------

// Fields of the built layouts that other code reads by name.
extern std::shared_ptr<TFieldInfo> CaClientCodeField, CaCaseSuffixField, CaAltIDField, CaRespAtty1Field,
    CaRespAtty2Field, CaRespAtty3Field, CaFeeBCCField, CaStatus1Field, CaCCACodeField;
extern std::shared_ptr<TFieldInfo> AdFullNameField, AdSecondNameLineField, AdAddLine1Field, AdAddLine2Field,
    AdCityField, AdStateZipField, AdPhone1Field, AdPhone2Field;

std::shared_ptr<TStringFieldInfo> AddStringField(PQVFileStructure& structure, const std::string& name, int index,
                                                 std::uint8_t fieldType, int position, int length);
std::shared_ptr<TPacDecFieldInfo> AddPacDecField(PQVFileStructure& structure, const std::string& name, int index,
                                                 std::uint8_t fieldType, int decimals, int position, int length);
std::shared_ptr<TDateFieldInfo> AddDateField(PQVFileStructure& structure, const std::string& name, int index,
                                             std::uint8_t fieldType, int position, int length);

// A new structure with the layout's fields and a buffer of its record length, also put
// into the code's variable; null for a layout without a built-in one. Only the low
// seven bits of the number count.
PQVFileStructure BuildFileStructure(int layout);
// A structure that holds the source's field objects themselves (reading into it changes
// what the source's fields return), with a buffer of its own, bound to the slot.
PQVFileStructure CloneFileStructure(const PQVFileStructure& source, int slot, int bufferLength);

// Program end: every structure variable and named field let go.
void FreeFileStructures();
