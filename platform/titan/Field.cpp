// The fields of a table: conversions between a field's bytes in the record and the
// values callers read and write.
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/rtl/PackedDecimal.h"
#include "platform/rtl/SysUtils.h"
#include "platform/titan/FieldCodec.h"
#include "platform/titan/Table.h"

namespace titan {
namespace {

// Maps the stored kinds to field types. No stored kind becomes ftInteger, ftFloat or ftDateTime,
// so those types occur only on calculated fields.
TFieldType TypeOf(FieldKind kind) {
    switch (kind) {
        case FieldKind::AutoInc:
            return TFieldType::ftAutoInc;
        case FieldKind::Packed:
            return TFieldType::ftBCD;
        case FieldKind::Date:
            return TFieldType::ftDate;
        case FieldKind::Time:
            return TFieldType::ftTime;
        case FieldKind::Int16:
            return TFieldType::ftSmallint;
        case FieldKind::String:
            break;
    }
    return TFieldType::ftString;
}

bool IsIntegerType(TFieldType t) {
    return t == TFieldType::ftAutoInc || t == TFieldType::ftSmallint || t == TFieldType::ftInteger;
}

// "h:m", "h:m:s" or "h:m:s.cc" with the time separator ':'.
bool TryStrToTime(std::string_view s, rtl::TDateTime& time) {
    // Reads up to four groups of digits into hours, minutes, seconds and hundredths. "9:30" gives
    // 9, 30, 0, 0; "12:05:07.25" gives 12, 5, 7, 25, and the 25 is passed on as 250 milliseconds.
    const std::string text = rtl::Trim(s);
    int parts[4] = {0, 0, 0, 0};
    int count = 0;
    std::size_t i = 0;
    while (i < text.size() && count < 4) {
        const std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        // One or two digits a group, which also means from_chars cannot overflow. Ranges such as
        // minutes below 60 are left to TryEncodeTime.
        if (i == start || i - start > 2) return false;
        std::from_chars(text.data() + start, text.data() + i, parts[count]);
        ++count;
        if (i == text.size()) break;
        const char sep = text[i];
        // A colon may follow the first two groups and a point only the third; after the fourth
        // nothing may follow, so "1:2:3.4:5" is refused here.
        if (!((sep == ':' && count < 3) || (sep == '.' && count == 3))) return false;
        ++i;
        // A separator must have digits after it: "9:" is refused.
        if (i == text.size()) return false;
    }
    // Hours alone, or an empty text, are not a time.
    if (i != text.size() || count < 2) return false;
    return rtl::TryEncodeTime(parts[0], parts[1], parts[2], parts[3] * 10, time);
}

}  // namespace

// A stored field owns no value: offset_ and size_ mark its bytes in the table's record, and each
// read decodes them afresh.
TField::TField(TTable& table, const FieldDef& def)
    : table_(&table),
      name_(def.name),
      type_(TypeOf(def.kind)),
      size_(def.length),
      decimals_(def.decimals),
      offset_(def.offset) {}

// A calculated field has no place in the record. Its value lives in calc_, whose alternative
// (nothing, text, whole number or double) the readers test.
TField::TField(TTable& table, std::string name, TFieldType type, int size)
    : table_(&table), name_(std::move(name)), type_(type), calculated_(true), size_(size) {}

void TField::ConversionError(const char* to) const {
    table_->ComponentError("Cannot access field '" + name_ + "' as type " + to);
}

// Points into the table's own record buffer, not to a copy, so what it shows changes with the
// record.
const char* TField::Bytes() const {
    table_->CheckActive();
    return table_->record_.data() + offset_;
}

// The full width of a stored field, padding included, where AsString would trim.
std::string TField::AsBytes() const {
    if (calculated_) return AsString();
    return std::string(Bytes(), static_cast<std::size_t>(size_));
}

std::string TField::AsString() const {
    if (calculated_) {
        if (const auto* s = std::get_if<std::string>(&calc_)) return *s;
        if (const auto* n = std::get_if<std::int64_t>(&calc_)) return rtl::IntToStr(*n);
        if (const auto* x = std::get_if<double>(&calc_)) {
            // Floats and moments are both held as a double; only the field type tells them apart.
            if (type_ == TFieldType::ftDateTime) return rtl::DateTimeToStr(*x);
            return rtl::FloatToStr(*x);
        }
        return std::string();
    }
    const std::string_view bytes(Bytes(), static_cast<std::size_t>(size_));
    switch (type_) {
        case TFieldType::ftString: {
            // Text ends at the first zero byte, or at the field's end if there is none, and then
            // loses its trailing blanks. Leading blanks stay.
            std::string_view text = bytes.substr(0, bytes.find('\0'));
            while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
            return std::string(text);
        }
        case TFieldType::ftAutoInc:
        case TFieldType::ftSmallint:
            return rtl::IntToStr(codec::DecodeInteger(bytes));
        case TFieldType::ftBCD:
            return rtl::FloatToStr(rtl::PackedToNumber(bytes, decimals_));
        case TFieldType::ftDate:
            // Both an empty date and bytes that form no real date read as an empty string.
            if (const auto d = codec::DecodeDate(bytes)) return rtl::DateToStr(*d);
            return std::string();
        case TFieldType::ftTime:
            if (const auto t = codec::DecodeTime(bytes)) return rtl::TimeToStr(*t);
            return std::string();
        default:
            return std::string();
    }
}

double TField::AsFloat() const {
    if (calculated_) {
        if (const auto* n = std::get_if<std::int64_t>(&calc_)) return static_cast<double>(*n);
        if (const auto* x = std::get_if<double>(&calc_)) return *x;
        // A calculated field without a value counts as zero; one that holds text is parsed.
        if (std::holds_alternative<std::monostate>(calc_)) return 0.0;
        return rtl::StrToFloat(AsString());
    }
    const std::string_view bytes(Bytes(), static_cast<std::size_t>(size_));
    switch (type_) {
        case TFieldType::ftString:
            return rtl::StrToFloat(AsString());
        case TFieldType::ftAutoInc:
        case TFieldType::ftSmallint:
            return static_cast<double>(codec::DecodeInteger(bytes));
        case TFieldType::ftBCD:
            return rtl::PackedToNumber(bytes, decimals_);
        case TFieldType::ftDate:
        case TFieldType::ftTime:
            return AsDateTime();
        default:
            return 0.0;
    }
}

int TField::AsInteger() const {
    // Text is parsed as an integer directly, so it does not pass through the rounding below.
    if (type_ == TFieldType::ftString || (calculated_ && std::holds_alternative<std::string>(calc_)))
        return rtl::StrToInt(AsString());
    if (type_ == TFieldType::ftDate || type_ == TFieldType::ftTime || type_ == TFieldType::ftDateTime)
        ConversionError("Integer");
    // Stored integers are decoded directly; packed and calculated numbers are rounded, halves away
    // from zero: 2.5 gives 3 and -2.5 gives -3.
    const double x = IsIntegerType(type_) && !calculated_
                         ? static_cast<double>(codec::DecodeInteger(std::string_view(Bytes(), static_cast<std::size_t>(size_))))
                         : std::round(AsFloat());
    // Written as a negated test so that NaN, which fails every comparison, is refused too. The
    // cast below is undefined for a value outside int.
    if (!(x >= std::numeric_limits<int>::min() && x <= std::numeric_limits<int>::max())) ConversionError("Integer");
    return static_cast<int>(x);
}

// The digits without their decimal point, free of rounding through a double: a packed 12.34 with
// two places gives 1234. Integer fields have no places and give their plain value. Other types are
// refused.
std::int64_t TField::AsScaledInt() const {
    if (calculated_) {
        if (type_ != TFieldType::ftInteger) ConversionError("ScaledInt");
        const auto* n = std::get_if<std::int64_t>(&calc_);
        return n ? *n : 0;
    }
    const std::string_view bytes(Bytes(), static_cast<std::size_t>(size_));
    switch (type_) {
        case TFieldType::ftBCD:
            return rtl::PackedToScaledInt(bytes);
        case TFieldType::ftAutoInc:
        case TFieldType::ftSmallint:
            return codec::DecodeInteger(bytes);
        default:
            ConversionError("ScaledInt");
    }
}

rtl::TDateTime TField::AsDateTime() const {
    if (calculated_) {
        if (type_ == TFieldType::ftDateTime) {
            if (const auto* x = std::get_if<double>(&calc_)) return *x;
            return 0.0;
        }
        if (type_ == TFieldType::ftString) return rtl::StrToDate(AsString());
        ConversionError("TDateTime");
    }
    const std::string_view bytes(Bytes(), static_cast<std::size_t>(size_));
    switch (type_) {
        case TFieldType::ftDate:
            // Zero stands for a missing or unreadable date, so a caller who must tell an empty
            // field apart asks IsNull.
            return codec::DecodeDate(bytes).value_or(0.0);
        case TFieldType::ftTime:
            return codec::DecodeTime(bytes).value_or(0.0);
        case TFieldType::ftString:
            return rtl::StrToDate(AsString());
        default:
            ConversionError("TDateTime");
    }
}

// For stored fields only text and dates or times can be null; a number holding zero is a value. A
// date or time is null when all its bytes are zero, so impossible but nonzero bytes are not null
// although AsString shows nothing.
bool TField::IsNull() const {
    if (calculated_) return std::holds_alternative<std::monostate>(calc_);
    const std::string_view bytes(Bytes(), static_cast<std::size_t>(size_));
    switch (type_) {
        case TFieldType::ftString:
            return AsString().empty();
        case TFieldType::ftDate:
        case TFieldType::ftTime:
            return bytes.find_first_not_of('\0') == std::string_view::npos;
        default:
            return false;
    }
}

// ---- writing -------------------------------------------------------------------------

std::string TField::FromString(std::string_view value) const {
    // Builds the bytes to store without touching the record, so a text that cannot be converted
    // raises its error before anything has changed.
    switch (type_) {
        case TFieldType::ftString: {
            // Text is cut or padded with blanks to the exact width: with size 5, "AB" becomes "AB"
            // and three blanks, and "ABCDEFG" becomes "ABCDE".
            std::string bytes(value.substr(0, static_cast<std::size_t>(size_)));
            bytes.resize(static_cast<std::size_t>(size_), ' ');
            return bytes;
        }
        case TFieldType::ftAutoInc:
        case TFieldType::ftSmallint:
            // Blank text clears a number to zero instead of failing the conversion.
            if (rtl::Trim(value).empty()) return FromInteger(0);
            return FromInteger(rtl::StrToInt64(rtl::Trim(value)));
        case TFieldType::ftBCD:
            if (rtl::Trim(value).empty()) return FromFloat(0.0);
            return FromFloat(rtl::StrToFloat(value));
        case TFieldType::ftDate:
            // Four zero bytes are the empty date, the pattern that IsNull and DecodeDate
            // recognise.
            if (rtl::Trim(value).empty()) return std::string(4, '\0');
            return FromDateTime(rtl::StrToDate(value));
        case TFieldType::ftTime: {
            if (rtl::Trim(value).empty()) return std::string(4, '\0');
            rtl::TDateTime time = 0;
            if (!TryStrToTime(value, time)) throw rtl::EConvertError("'" + std::string(value) + "' is not a valid time");
            return FromDateTime(time);
        }
        default:
            ConversionError("String");
    }
}

std::string TField::FromFloat(double value) const {
    switch (type_) {
        case TFieldType::ftString:
            return FromString(rtl::FloatToStr(value));
        case TFieldType::ftAutoInc:
        case TFieldType::ftSmallint:
            // The bound lies just below the largest 64-bit integer, about 9.22e18, so llround
            // cannot overflow. The field's own width is checked later, in FromInteger.
            if (!std::isfinite(value) || std::fabs(value) > 9.2e18) RangeError();
            return FromInteger(std::llround(value));
        case TFieldType::ftBCD:
            if (auto bytes = rtl::PackNumber(value, size_, decimals_)) return *bytes;
            // RangeError throws, so control does not run on into the date case.
            RangeError();
        case TFieldType::ftDate:
        case TFieldType::ftTime:
            return FromDateTime(value);
        default:
            ConversionError("Float");
    }
}

std::string TField::FromInteger(std::int64_t value) const {
    switch (type_) {
        case TFieldType::ftString:
            return FromString(rtl::IntToStr(value));
        case TFieldType::ftAutoInc:
        case TFieldType::ftSmallint:
            if (auto bytes = codec::EncodeInteger(value, size_)) return *bytes;
            RangeError();
        case TFieldType::ftBCD: {
            // A whole number is exact at any number of places: scaled, never through a double.
            std::int64_t scaled = value;
            // Shifts the value by the field's decimal places: 15 with two places becomes 1500. The
            // test comes before each multiplication because signed overflow is undefined.
            for (int i = 0; i < decimals_; ++i) {
                if (scaled > std::numeric_limits<std::int64_t>::max() / 10 ||
                    scaled < std::numeric_limits<std::int64_t>::min() / 10)
                    RangeError();
                scaled *= 10;
            }
            return FromScaledInt(scaled);
        }
        default:
            ConversionError("Integer");
    }
}

std::string TField::FromScaledInt(std::int64_t scaled) const {
    // No bytes come back when the digits do not fit the field's width, and that is reported as a
    // range error.
    if (auto bytes = rtl::PackScaledInt(scaled, size_)) return *bytes;
    RangeError();
}

std::string TField::FromDateTime(rtl::TDateTime value) const {
    switch (type_) {
        case TFieldType::ftDate:
            return codec::EncodeDate(value);
        case TFieldType::ftTime:
            return codec::EncodeTime(value);
        case TFieldType::ftString:
            // A stored text field receives the date part alone.
            return FromString(rtl::DateToStr(value));
        default:
            ConversionError("TDateTime");
    }
}

// Converts by the alternative the value holds, and an empty value becomes the field's blank form,
// as blank text does. Unlike SetValue it stores nothing, so it works outside edit mode.
std::string TField::FromValue(const TValue& value) const {
    const auto& v = value.Get();
    if (const auto* s = std::get_if<std::string>(&v)) return FromString(*s);
    if (const auto* n = std::get_if<std::int64_t>(&v)) return FromInteger(*n);
    if (const auto* x = std::get_if<double>(&v)) return FromFloat(*x);
    return FromString("");
}

void TField::RangeError() const {
    throw EDatabaseError("Value exceeds allowable range for field '" + name_ + "'.");
}

// The way every write to a stored field reaches the record. The setters convert first and call
// this last, so a failed conversion leaves the record as it was.
void TField::Store(const std::string& bytes) {
    TTable& t = *table_;
    t.CheckActive();
    t.CheckNotWaiting();
    if (t.state_ != TDataSetState::dsEdit && t.state_ != TDataSetState::dsInsert)
        t.ComponentError("Dataset not in edit or insert mode");
    // The converters deliver exactly the field's width, so the replacement keeps the record's
    // length and the offsets of the fields behind it.
    t.record_.replace(static_cast<std::size_t>(offset_), bytes.size(), bytes);
    t.modified_ = true;
    // Calculated fields are brought up to date before the notification, so that listeners see them
    // agree with the new value.
    if (t.AutoCalcFields) t.Calculate();
    t.Notify(TDataEvent::FieldChanged, this);
}

void TField::SetAsString(std::string_view value) {
    // Only stored fields go through Store. Setting a calculated one needs no edit mode, does not
    // mark the record modified and starts no new calculation, so Calculate is not entered again
    // from here.
    if (!calculated_) return Store(FromString(value));
    switch (type_) {
        case TFieldType::ftString:
            // A size of zero means text of any length; otherwise the text is cut but not padded.
            calc_ = std::string(size_ > 0 ? value.substr(0, static_cast<std::size_t>(size_)) : value);
            break;
        case TFieldType::ftInteger:
            if (rtl::Trim(value).empty())
                calc_ = std::monostate{};
            else
                calc_ = rtl::StrToInt64(rtl::Trim(value));
            break;
        case TFieldType::ftFloat:
            if (rtl::Trim(value).empty())
                calc_ = std::monostate{};
            else
                calc_ = rtl::StrToFloat(value);
            break;
        default:
            // The remaining types take the text as a date; blank text leaves the field without a
            // value.
            if (rtl::Trim(value).empty())
                calc_ = std::monostate{};
            else
                calc_ = rtl::StrToDate(value);
            break;
    }
}

void TField::SetAsFloat(double value) {
    if (!calculated_) return Store(FromFloat(value));
    if (type_ == TFieldType::ftString) return SetAsString(rtl::FloatToStr(value));
    if (type_ == TFieldType::ftInteger) {
        calc_ = static_cast<std::int64_t>(std::llround(value));
        return;
    }
    // Float and date-time fields both keep the double as it is; for a date-time it is the
    // TDateTime itself.
    calc_ = value;
}

void TField::SetAsInteger(int value) {
    if (!calculated_) return Store(FromInteger(value));
    if (type_ == TFieldType::ftString) return SetAsString(rtl::IntToStr(value));
    // A whole number is refused for a moment, although SetAsFloat takes a double as one.
    if (type_ == TFieldType::ftDateTime) ConversionError("Integer");
    if (type_ == TFieldType::ftFloat)
        calc_ = static_cast<double>(value);
    else
        calc_ = static_cast<std::int64_t>(value);
}

void TField::SetAsDateTime(rtl::TDateTime value) {
    if (!calculated_) return Store(FromDateTime(value));
    // A calculated text field keeps date and time, while a stored one gets the date only.
    if (type_ == TFieldType::ftString) return SetAsString(rtl::DateTimeToStr(value));
    if (type_ != TFieldType::ftDateTime) ConversionError("TDateTime");
    calc_ = value;
}

// The counterpart of AsScaledInt: 1234 stored in a packed field with two places reads back as
// 12.34.
void TField::SetAsScaledInt(std::int64_t scaled) {
    if (calculated_) {
        if (type_ != TFieldType::ftInteger) ConversionError("ScaledInt");
        calc_ = scaled;
        return;
    }
    if (type_ == TFieldType::ftBCD) return Store(FromScaledInt(scaled));
    if (IsIntegerType(type_)) return Store(FromInteger(scaled));
    ConversionError("ScaledInt");
}

// Takes bytes already in the field's own format. Longer input is cut and shorter input filled with
// blanks, as text is, so a binary field needs its full width.
void TField::SetAsBytes(std::string_view bytes) {
    if (calculated_) return SetAsString(bytes);
    std::string stored(bytes.substr(0, static_cast<std::size_t>(size_)));
    stored.resize(static_cast<std::size_t>(size_), ' ');
    Store(stored);
}

void TField::Clear() {
    if (calculated_) {
        calc_ = std::monostate{};
        return;
    }
    Store(EmptyBytes());
}

void TField::SetValue(const TValue& value) {
    const auto& v = value.Get();
    if (const auto* s = std::get_if<std::string>(&v)) return SetAsString(*s);
    if (const auto* n = std::get_if<std::int64_t>(&v)) {
        // Fields that are not integers go by way of a double, which lets a date field take a whole
        // number as a day count; FromInteger would refuse it.
        if (calculated_ || !IsIntegerType(type_)) return SetAsFloat(static_cast<double>(*n));
        return Store(FromInteger(*n));
    }
    if (const auto* x = std::get_if<double>(&v)) return SetAsFloat(*x);
    Clear();
}

std::string TField::EmptyBytes() const {
    switch (type_) {
        case TFieldType::ftString:
            return std::string(static_cast<std::size_t>(size_), ' ');
        // A packed zero is encoded rather than filled with zero bytes, because the packed format
        // keeps its sign in the last half byte.
        case TFieldType::ftBCD:
            return rtl::PackScaledInt(0, size_).value_or(std::string(static_cast<std::size_t>(size_), '\0'));
        default:
            return std::string(static_cast<std::size_t>(size_), '\0');
    }
}

}  // namespace titan
