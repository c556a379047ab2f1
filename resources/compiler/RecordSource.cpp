/*
 * Turns text descriptions of record layouts into binary table resources, and those into C++ source
 * that embeds them. Parsing yields records and a catalogue, the checks compare the two and test
 * each layout, encoding writes the bytes, and the last step prints them as arrays. Parsers and
 * checks append messages to the caller's error list and mostly carry on, so one run can show many
 * mistakes. Encoding has no error path and narrows numbers to 16 bits and name lengths to 8, so it
 * relies on records that passed the checks without a message.
 */
#include "resources/compiler/RecordSource.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <set>

namespace resources {
namespace {

constexpr int kMaxNameLength = 255;     // one length byte in front of every name
constexpr int kMaxRecordLength = 65535; // offsets and lengths are 16-bit
constexpr int kMaxPackedSize = 16;

// Strips a trailing carriage return too, so lines from files with CRLF endings parse like the
// others.
std::string Trim(std::string_view s) {
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return std::string(s.substr(b, e - b));
}

// Blank lines are kept as empty entries because callers count entries to get line numbers. A final
// newline adds no extra entry: "a\n\nb\n" gives "a", "" and "b". The views point into the text,
// which must outlive them.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            if (start < text.size()) lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> SplitWords(std::string_view s) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        std::size_t b = i;
        while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        if (i > b) words.emplace_back(s.substr(b, i - b));
    }
    return words;
}

// A "#" counts only as the first character after indentation; later in a line it is ordinary text,
// so a field name may contain one.
bool IsBlankOrComment(std::string_view line) {
    std::string t = Trim(line);
    return t.empty() || t[0] == '#';
}

// A whole number of decimal digits only: "12" yes, "-1", "1x", "" no.
bool ParseCount(const std::string& s, int& value) {
    // At most nine digits keeps the value below 1,000,000,000, so it fits a 32-bit int, and so
    // does the sum of two such values that CheckRecordSource forms from offset and size.
    if (s.empty() || s.size() > 9) return false;
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, value);
    // from_chars accepts a leading minus and stops at the first non-digit, hence the sign test and
    // the end test. By then the value may already be written ("1x" stores 1), so callers must go
    // by the result.
    return ec == std::errc() && p == end && s[0] != '-' && s[0] != '+';
}

std::string Where(const std::string& file, int line) {
    return file + ":" + std::to_string(line) + ": ";
}

// Matches the exact lower-case spelling, so "String" is refused. On failure the type is left as it
// was.
bool ParseType(const std::string& s, SourceFieldType& type) {
    static const std::pair<const char*, SourceFieldType> kTypes[] = {
        {"string", SourceFieldType::String}, {"autoinc", SourceFieldType::AutoInc},
        {"packed", SourceFieldType::Packed}, {"date", SourceFieldType::Date},
        {"time", SourceFieldType::Time},     {"int16", SourceFieldType::Int16},
    };
    for (const auto& [name, t] : kTypes) {
        if (s == name) {
            type = t;
            return true;
        }
    }
    return false;
}

// Used for comparing names, not for output. The cast to unsigned char is needed because toupper is
// undefined for negative char values.
std::string Upper(std::string_view s) {
    std::string u(s);
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// These characters also let GenerateEmbeddingSource put the name unescaped into a string literal
// and, behind a "k", into an identifier; a leading digit is therefore fine, as "9A" becomes k9A.
bool IsResourceName(const std::string& s) {
    if (s.empty() || static_cast<int>(s.size()) > kMaxNameLength) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// Low byte first: 300 (0x012C) is written as 2C 01. Bits above the sixteenth are dropped silently,
// so the range must be checked beforehand.
void PutU16(std::string& out, int value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

// The length byte wraps above 255 while the whole name would still be appended, which would shift
// everything after it for a reader. CheckRecordSource enforces the limit.
void PutName(std::string& out, const std::string& name) {
    out.push_back(static_cast<char>(static_cast<unsigned char>(name.size())));
    out += name;
}

}  // namespace

// The first line that is neither blank nor a comment must be the header; each later one is a
// field. Faulty field lines are reported and left out, so the result is complete only if no errors
// were added. Rules about the layout itself are left to CheckRecordSource.
RecordSource ParseRecordSource(std::string_view text, const std::string& file,
                               std::vector<std::string>& errors) {
    RecordSource record;
    record.file = file;
    int lineNo = 0;
    for (std::string_view raw : SplitLines(text)) {
        ++lineNo;
        if (IsBlankOrComment(raw)) continue;
        std::string line = Trim(raw);
        if (record.headerLine == 0) {
            std::vector<std::string> words = SplitWords(line);
            if (words.size() != 3 || words[0] != "record") {
                errors.push_back(Where(file, lineNo) +
                                 "expected \"record NAME LENGTH\" before the fields");
                // Without a header the remaining lines have no record to belong to, so parsing
                // stops after this single message.
                return record;
            }
            // Set before the length is parsed, so that a bad length does not make the next line be
            // taken for the header.
            record.headerLine = lineNo;
            record.name = words[1];
            if (!ParseCount(words[2], record.length)) {
                errors.push_back(Where(file, lineNo) + "record length \"" + words[2] +
                                 "\" is not a whole number");
            }
            continue;
        }
        // The test for a bar lets a field line that happens to begin with "record" go on to the
        // column check.
        if (line.rfind("record", 0) == 0 && line.find('|') == std::string::npos) {
            errors.push_back(Where(file, lineNo) + "a second record line; one record per source");
            continue;
        }
        std::vector<std::string> cols;
        std::size_t start = 0;
        // Empty columns are kept, so the count shows what is missing or extra: "1 | Id | autoinc |
        // 4 | 0 | 0" gives six, and one more bar at the end gives a seventh, empty one. A field
        // name cannot contain a bar.
        while (true) {
            std::size_t bar = line.find('|', start);
            cols.push_back(Trim(std::string_view(line).substr(
                start, bar == std::string::npos ? std::string::npos : bar - start)));
            if (bar == std::string::npos) break;
            start = bar + 1;
        }
        if (cols.size() != 6) {
            errors.push_back(Where(file, lineNo) + "a field line has 6 columns " +
                             "(number | name | type | size | decimals | offset), this one has " +
                             std::to_string(cols.size()));
            continue;
        }
        SourceField f;
        f.line = lineNo;
        f.name = cols[1];
        bool ok = true;
        if (!ParseCount(cols[0], f.number)) {
            errors.push_back(Where(file, lineNo) + "field number \"" + cols[0] +
                             "\" is not a whole number");
            ok = false;
        }
        if (!ParseType(cols[2], f.type)) {
            errors.push_back(Where(file, lineNo) + "unknown field type \"" + cols[2] +
                             "\" (string, autoinc, packed, date, time or int16)");
            ok = false;
        }
        const char* what[] = {"size", "decimals", "offset"};
        int* into[] = {&f.size, &f.decimals, &f.offset};
        // Goes through all three numbers even after a bad one, so each gets its own message.
        for (int i = 0; i < 3; ++i) {
            if (!ParseCount(cols[3 + i], *into[i])) {
                errors.push_back(Where(file, lineNo) + what[i] + " \"" + cols[3 + i] +
                                 "\" is not a whole number");
                ok = false;
            }
        }
        // A dropped field moves later ones up an index, so CheckRecordSource, if run on this
        // record, can add follow-on messages about numbering, offsets and the field count.
        if (ok) record.fields.push_back(std::move(f));
    }
    // Reached without a header only when the text holds nothing but blank lines and comments, so
    // there is no line number to give.
    if (record.headerLine == 0) errors.push_back(file + ": no \"record NAME LENGTH\" line");
    return record;
}

Catalogue ParseCatalogue(std::string_view text, const std::string& file,
                         std::vector<std::string>& errors) {
    Catalogue catalogue;
    int lineNo = 0;
    for (std::string_view raw : SplitLines(text)) {
        ++lineNo;
        if (IsBlankOrComment(raw)) continue;
        // The untrimmed line will do here, since splitting on white space also removes a carriage
        // return.
        std::vector<std::string> words = SplitWords(raw);
        CatalogueEntry entry;
        entry.line = lineNo;
        if (words.size() != 3 || !IsResourceName(words[0]) ||
            !ParseCount(words[1], entry.length) || !ParseCount(words[2], entry.fieldCount)) {
            errors.push_back(Where(file, lineNo) + "expected \"NAME LENGTH FIELDS\"");
            continue;
        }
        // On a duplicate, emplace leaves the first entry in place, and later checks compare
        // against that one.
        if (!catalogue.emplace(words[0], entry).second) {
            errors.push_back(Where(file, lineNo) + words[0] + " is listed twice");
        }
    }
    return catalogue;
}

// Appends one message per broken rule and leaves the list untouched for a good record. The rules
// together ensure that the values EncodeTableResource writes fit their fields.
void CheckRecordSource(const RecordSource& record, const Catalogue& catalogue,
                       std::vector<std::string>& errors) {
    const std::string head = Where(record.file, record.headerLine);
    const std::string& name = record.name;
    if (!IsResourceName(name)) {
        errors.push_back(head + "record name \"" + name +
                         "\" must be upper-case letters, digits or \"_\"");
    }
    if (record.length < 1 || record.length > kMaxRecordLength) {
        errors.push_back(head + "record length " + std::to_string(record.length) +
                         " is outside 1-65535");
    }
    auto cat = catalogue.find(name);
    if (cat == catalogue.end()) {
        errors.push_back(head + name + " is not in the catalogue");
    } else {
        if (cat->second.length != record.length) {
            errors.push_back(head + name + " is " + std::to_string(record.length) +
                             " bytes long, the catalogue says " +
                             std::to_string(cat->second.length));
        }
        if (cat->second.fieldCount != static_cast<int>(record.fields.size())) {
            errors.push_back(head + name + " has " + std::to_string(record.fields.size()) +
                             " fields, the catalogue says " +
                             std::to_string(cat->second.fieldCount));
        }
    }
    // Returns here because the length check at the end would otherwise complain a second time,
    // about fields ending at 0.
    if (record.fields.empty()) {
        errors.push_back(head + name + " has no fields");
        return;
    }

    std::set<std::string> seen;
    int end = 0;  // where the fields so far end; the next one must start here
    for (std::size_t i = 0; i < record.fields.size(); ++i) {
        const SourceField& f = record.fields[i];
        const std::string at = Where(record.file, f.line) + "field " + std::to_string(f.number);
        const int expected = static_cast<int>(i) + 1;
        // Numbers must equal the position plus one, so the third field has to be 3; this catches
        // gaps, repeats and swapped lines alike.
        if (f.number != expected) {
            errors.push_back(at + " is out of order: fields are numbered from 1, this one should be " +
                             std::to_string(expected));
        }
        if (f.name.empty() || static_cast<int>(f.name.size()) > kMaxNameLength) {
            errors.push_back(at + " needs a name of 1-255 characters");
        } else if (std::any_of(f.name.begin(), f.name.end(),
                               [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; })) {
            errors.push_back(at + " has a control character in its name");
        } else if (!seen.insert(Upper(f.name)).second) {
            // Table components find fields by name without regard to case.
            errors.push_back(at + " \"" + f.name + "\" repeats the name of an earlier field");
        }
        if (i == 0 && (f.type != SourceFieldType::AutoInc || f.size != 4 || f.offset != 0)) {
            errors.push_back(at + " must be the 4-byte autoincrement key at offset 0");
        }
        if (i > 0 && f.type == SourceFieldType::AutoInc) {
            errors.push_back(at + " is an autoincrement field; only field 1 may be one");
        }
        switch (f.type) {
        case SourceFieldType::AutoInc:
        case SourceFieldType::Date:
        case SourceFieldType::Time:
            if (f.size != 4) errors.push_back(at + " of this type is 4 bytes, not " + std::to_string(f.size));
            break;
        case SourceFieldType::Int16:
            if (f.size != 2) errors.push_back(at + " is a 16-bit integer of 2 bytes, not " + std::to_string(f.size));
            break;
        case SourceFieldType::Packed:
            if (f.size < 1 || f.size > kMaxPackedSize) {
                // Packed decimal holds two digits per byte, less one half byte for the sign: 4
                // bytes give 2 * 4 - 1 = 7 digits, so 7 decimals pass and 8 are reported.
                errors.push_back(at + " is packed decimal of " + std::to_string(f.size) +
                                 " bytes; 1-16 allowed");
            } else if (f.decimals > 2 * f.size - 1) {
                errors.push_back(at + " has " + std::to_string(f.decimals) + " decimals but " +
                                 std::to_string(f.size) + " packed bytes hold only " +
                                 std::to_string(2 * f.size - 1) + " digits");
            }
            break;
        case SourceFieldType::String:
            if (f.size < 1) errors.push_back(at + " has no bytes");
            break;
        }
        if (f.type != SourceFieldType::Packed && f.decimals != 0) {
            errors.push_back(at + " has decimals but is not packed decimal");
        }
        // With the previous field ending at 4, an offset of 6 is a gap of 2 and an offset of 3 an
        // overlap of 1. Gaps are refused as well, so every byte of a valid record belongs to
        // exactly one field.
        if (f.offset > end) {
            errors.push_back(at + " starts at offset " + std::to_string(f.offset) +
                             ", leaving a gap of " + std::to_string(f.offset - end) +
                             " bytes after offset " + std::to_string(end));
        } else if (f.offset < end) {
            errors.push_back(at + " starts at offset " + std::to_string(f.offset) +
                             ", overlapping the previous field by " + std::to_string(end - f.offset) +
                             " bytes");
        }
        // Go on from where this field really ends, so one wrong offset gives one message.
        end = f.offset + f.size;
    }
    // With no gaps or overlaps and a length of at most 65535, this equality also bounds each
    // offset and size to 16 bits, which is why they need no range check of their own.
    if (end != record.length) {
        errors.push_back(head + "the fields end at " + std::to_string(end) +
                         " but the record is " + std::to_string(record.length) + " bytes long");
    }
}

// Covers what one record alone cannot show: names defined twice and catalogue entries without a
// source. The opposite case, a source missing from the catalogue, is reported by
// CheckRecordSource.
void CheckCatalogueCoverage(const std::vector<RecordSource>& records, const Catalogue& catalogue,
                            const std::string& catalogueFile, std::vector<std::string>& errors) {
    // Points into the caller's records, which stay unchanged during the call. The first record
    // with a name is kept, and later ones are reported against its file.
    std::map<std::string, const RecordSource*> byName;
    for (const RecordSource& r : records) {
        auto [it, fresh] = byName.emplace(r.name, &r);
        if (!fresh) {
            errors.push_back(Where(r.file, r.headerLine) + r.name + " is also defined in " +
                             it->second->file);
        }
    }
    for (const auto& [name, entry] : catalogue) {
        if (!byName.count(name)) {
            errors.push_back(Where(catalogueFile, entry.line) + name + " has no source");
        }
    }
}

// There is no default label, so a compiler that warns about unhandled enumerators can point here
// when a field type is added.
WireType WireTypeOf(SourceFieldType type) {
    switch (type) {
    case SourceFieldType::String: return {1, 0, 0};
    case SourceFieldType::AutoInc: return {6, 29, 15};
    case SourceFieldType::Packed: return {7, 0, 5};
    case SourceFieldType::Date: return {2, 0, 3};
    case SourceFieldType::Time: return {10, 0, 4};
    case SourceFieldType::Int16: return {5, 0, 1};
    }
    // Reached only for a value outside the enumerators; it is then encoded like a string.
    return {1, 0, 0};
}

// Writes the record name, a marker, the fields in order and an end marker; no field count or
// record length is stored. Each field takes 19 bytes plus its name: one length byte, the name, and
// nine 16-bit numbers, so a field called "Id" takes 21. The order of the calls is the format, so
// moving one changes the resource.
std::string EncodeTableResource(const RecordSource& record) {
    std::string out;
    PutName(out, record.name);
    out += "0002";
    // Appending a literal stops before its terminator, so the zero byte that belongs to the format
    // is added separately.
    out.push_back('\0');
    for (const SourceField& f : record.fields) {
        const WireType w = WireTypeOf(f.type);
        PutU16(out, f.number);
        PutName(out, f.name);
        PutU16(out, w.type);
        PutU16(out, w.subtype);
        PutU16(out, f.size);
        PutU16(out, f.decimals);
        PutU16(out, f.offset);
        PutU16(out, f.size);  // length
        PutU16(out, w.btrieveType);
        PutU16(out, f.size);  // width
    }
    out += "ABCD";
    out.push_back('\0');
    return out;
}

// The map iterates in name order, which gives the generated table the sorting that
// EmbeddedResources.h promises. Each resource becomes a char array, and the table then refers to
// those arrays, so they must be written first.
std::string GenerateEmbeddingSource(const std::map<std::string, std::string>& resourcesByName) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out += "// Generated by rescompile from resources/records; edit the sources, not this file.\n";
    out += "#include \"resources/EmbeddedResources.h\"\n\n";
    out += "namespace resources::detail {\nnamespace {\n\n";
    for (const auto& [name, bytes] : resourcesByName) {
        out += "constexpr char k" + name + "[] =\n";
        // Every byte as \xHH: a hex escape never runs into the next character that way.
        for (std::size_t i = 0; i < bytes.size(); i += 24) {
            out += "    \"";
            for (std::size_t j = i; j < std::min(bytes.size(), i + 24); ++j) {
                const auto b = static_cast<unsigned char>(bytes[j]);
                out += "\\x";
                out.push_back(kHex[b >> 4]);
                out.push_back(kHex[b & 15]);
            }
            out += "\"\n";
        }
        // Turns the newline after the last literal into the closing semicolon. This needs at least
        // one byte per resource, which EncodeTableResource's fixed markers provide.
        out.back() = ';';
        out += "\n\n";
    }
    out += "}  // namespace\n\n";
    out += "extern const EmbeddedResource kEmbeddedResources[] = {\n";
    for (const auto& [name, bytes] : resourcesByName) {
        // The length is given explicitly because the bytes contain zeros, at which a view built
        // from the pointer alone would end. The "- 1" leaves out the terminator the compiler adds
        // to the literal.
        out += "    {\"" + name + "\", std::string_view(k" + name + ", sizeof k" + name + " - 1)},\n";
    }
    out += "};\n\n";
    out += "extern const std::size_t kEmbeddedResourceCount = " +
           std::to_string(resourcesByName.size()) + ";\n\n";
    out += "}  // namespace resources::detail\n";
    return out;
}

}  // namespace resources
