/*
 * Turns the bytes of a table-definition resource into a TableDef, and answers lookups on the
 * result. ParseTableDef drives a forward-only Reader from the name through the version and the
 * fields to the end marker, and the first violation throws ETableDefError, so a caller gets a
 * whole definition or none. Each field is checked against the one before it, and RecordLength
 * relies on that order. Names are copied out of the input, so the result doesn't depend on the
 * resource bytes staying alive.
 */
#include "platform/titan/TableDef.h"

namespace titan {
namespace {

// Reads forward through the resource; every read checks the bytes are there first.
class Reader {
public:
    // Holds only a view, so the bytes must outlive the Reader. pos_ never passes the end, which
    // keeps the subtraction in Remaining from wrapping and substr in Rest from throwing.
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    std::size_t Position() const { return pos_; }
    std::size_t Remaining() const { return bytes_.size() - pos_; }
    std::string_view Rest() const { return bytes_.substr(pos_); }
    bool StartsWith(std::string_view s) const { return Rest().substr(0, s.size()) == s; }

    std::uint8_t Byte(const char* what) {
        Need(1, what);
        return static_cast<std::uint8_t>(bytes_[pos_++]);
    }

    std::uint16_t U16(const char* what) {
        Need(2, what);
        // The casts stop a byte of 0x80 or more from being sign-extended where char is signed.
        // Bytes F0 00 give 240.
        const auto lo = static_cast<std::uint8_t>(bytes_[pos_]);
        const auto hi = static_cast<std::uint8_t>(bytes_[pos_ + 1]);
        pos_ += 2;
        return static_cast<std::uint16_t>(lo | (hi << 8));
    }

    std::string Chars(std::size_t n, const char* what) {
        Need(n, what);
        std::string s(bytes_.substr(pos_, n));
        pos_ += n;
        return s;
    }

    // A length byte of 0 gives an empty string without failing here; ParseTableDef refuses it with
    // its own message.
    std::string Name(const char* what) {
        const std::size_t n = Byte(what);
        return Chars(n, what);
    }

    [[noreturn]] void Fail(const std::string& message) const {
        throw ETableDefError("Table definition resource: " + message + " (at byte " +
                             std::to_string(pos_) + ")");
    }

private:
    // Throws before pos_ moves, so a truncation message gives the position where the incomplete
    // item starts.
    void Need(std::size_t n, const char* what) const {
        if (Remaining() < n) {
            Fail(std::string("truncated in ") + what + ": " + std::to_string(n) + " bytes needed, " +
                 std::to_string(Remaining()) + " left");
        }
    }

    std::string_view bytes_;
    std::size_t pos_ = 0;
};

// All three numbers must match one row: 6/29/15 is AutoInc, but 6/0/15 is unknown. On false, kind
// is left as it was.
bool KindOf(std::uint16_t type, std::uint16_t subtype, std::uint16_t btrieveType, FieldKind& kind) {
    struct Mapping {
        std::uint16_t type, subtype, btrieveType;
        FieldKind kind;
    };
    static const Mapping kMappings[] = {
        {1, 0, 0, FieldKind::String},  {6, 29, 15, FieldKind::AutoInc}, {7, 0, 5, FieldKind::Packed},
        {2, 0, 3, FieldKind::Date},    {10, 0, 4, FieldKind::Time},     {5, 0, 1, FieldKind::Int16},
    };
    for (const Mapping& m : kMappings) {
        if (m.type == type && m.subtype == subtype && m.btrieveType == btrieveType) {
            kind = m.kind;
            return true;
        }
    }
    return false;
}

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

constexpr std::string_view kVersion = "0002";
// The explicit length 5 keeps the zero byte in the view; built from the literal alone, it would
// end after "ABCD".
constexpr std::string_view kEndMarker = std::string_view("ABCD\0", 5);

}  // namespace

// Looks at the last field only, so the fields must be in ascending offset order. A last field at
// offset 10 with length 4 gives 14.
int TableDef::RecordLength() const {
    if (fields.empty()) return 0;
    return fields.back().offset + fields.back().length;
}

// The pointer leads into fields, so it is valid only while that vector is neither changed nor
// destroyed. Only ASCII letters are folded; other bytes must match exactly.
const FieldDef* TableDef::FieldByName(std::string_view fieldName) const {
    for (const FieldDef& f : fields) {
        if (f.name.size() != fieldName.size()) continue;
        bool same = true;
        for (std::size_t i = 0; same && i < f.name.size(); ++i) same = AsciiUpper(f.name[i]) == AsciiUpper(fieldName[i]);
        if (same) return &f;
    }
    return nullptr;
}

TableDef ParseTableDef(std::string_view bytes) {
    Reader in(bytes);
    TableDef def;
    def.name = in.Name("the resource name");
    if (def.name.empty()) in.Fail("the resource has no name");
    def.version = in.Chars(kVersion.size(), "the version");
    if (def.version != kVersion) in.Fail("version \"" + def.version + "\" is not 0002");
    if (in.Byte("the byte after the version") != 0) in.Fail("the version is not followed by a 0 byte");

    // Field numbers run 1, 2, 3, ...; "AB" where field n is due would read as number
    // 0x4241, so the end marker is told apart by its four letters.
    while (!in.StartsWith(kEndMarker.substr(0, 4))) {
        // Catches input that stops inside the marker, or right before it, since an empty rest also
        // matches. Otherwise a remaining "AB" would be reported as a wrong field number.
        if (in.Remaining() < 4 && kEndMarker.substr(0, in.Remaining()) == in.Rest()) {
            in.Fail("truncated in the end marker");
        }
        FieldDef f;
        const std::uint16_t expected = static_cast<std::uint16_t>(def.fields.size() + 1);
        f.number = in.U16("a field number");
        if (f.number != expected) {
            in.Fail("field number " + std::to_string(f.number) + " where field " +
                    std::to_string(expected) + " was due");
        }
        const std::string at = "field " + std::to_string(f.number);
        f.name = in.Name("a field name");
        if (f.name.empty()) in.Fail(at + " has no name");
        f.type = in.U16("a field type");
        f.subtype = in.U16("a field subtype");
        f.size = in.U16("a field size");
        f.decimals = in.U16("a field's decimals");
        f.offset = in.U16("a field offset");
        f.length = in.U16("a field length");
        f.btrieveType = in.U16("a field's record-manager type");
        f.width = in.U16("a field width");
        if (!KindOf(f.type, f.subtype, f.btrieveType, f.kind)) {
            in.Fail(at + " \"" + f.name + "\" has the unknown type " + std::to_string(f.type) + "/" +
                    std::to_string(f.subtype) + "/" + std::to_string(f.btrieveType));
        }
        if (f.length == 0 || f.size != f.length || f.width != f.length) {
            in.Fail(at + " \"" + f.name + "\" has size " + std::to_string(f.size) + ", length " +
                    std::to_string(f.length) + " and width " + std::to_string(f.width) +
                    "; they must be equal and not 0");
        }
        // The sum is computed as int, so it can't wrap at 16 bits: 65531 + 4 passes, 65532 + 4 is
        // refused.
        if (f.offset + f.length > 0xFFFF) in.Fail(at + " \"" + f.name + "\" reaches past 65535 bytes");
        // The record length is where the last field ends, which holds only while the
        // fields follow each other through the record.
        if (!def.fields.empty() && f.offset < def.fields.back().offset + def.fields.back().length) {
            in.Fail(at + " \"" + f.name + "\" at offset " + std::to_string(f.offset) +
                    " overlaps or precedes the field before it");
        }
        def.fields.push_back(std::move(f));
    }
    if (def.fields.empty()) in.Fail("the resource has no fields");
    // The loop matched only the four letters. Reading five bytes here reports a missing last byte
    // as truncation and a nonzero one with the message below.
    if (in.Chars(kEndMarker.size(), "the end marker") != kEndMarker) {
        in.Fail("the end marker \"ABCD\" is not followed by a 0 byte");
    }
    if (in.Remaining() != 0) in.Fail(std::to_string(in.Remaining()) + " bytes after the end marker");
    return def;
}

}  // namespace titan
