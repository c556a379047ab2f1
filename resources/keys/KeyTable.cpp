/*
 * Turns the text of a key table into a KeyTable and refuses one that cannot be used with a message
 * naming the source and line. Parser::Run takes the text line by line and lets block_ choose the
 * reader: Directive outside a block, Segment under a key, InsertLine or RowsLine inside a record
 * block. The readers fill table_, and the record length must be known before the first key and
 * before a record is completed, because both are checked against it. Finish then tests the table
 * as a whole. LoadKeyTable feeds one file through this path, and LoadKeyTables does so for a
 * folder, also comparing template names across its tables.
 */
#include "resources/keys/KeyTable.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "resources/keys/RecordImage.h"

namespace resources {

namespace {

using btrieve::KeySegment;
using btrieve::KeySpec;

// Folds only a to z, so the result does not depend on the locale and other bytes stay as they are.
std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool SameName(std::string_view a, std::string_view b) { return Upper(a) == Upper(b); }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Serves one parse: the members build up over the lines and Run moves table_ out at the end. text_
// is only a view, so the caller's text must outlive Run; what goes into table_ is copied into
// strings.
class Parser {
public:
    Parser(std::string_view text, std::string_view source) : text_(text) { table_.source = source; }

    KeyTable Run();

private:
    // Key has no closing word and ends at the first line that does not start with a digit. Insert
    // and Rows run until a line "end", and directives are not recognised inside them.
    enum class Block { None, Key, Insert, Rows };

    // Reports the line being read, which for checks made in Finish is the last line of the text.
    // It does not return, so code after a failed test may rely on the condition, such as a field
    // pointer not being null.
    [[noreturn]] void Fail(const std::string& why) const {
        throw EKeyTableError(table_.source + ":" + std::to_string(line_) + ": " + why);
    }

    // The line without its comment; '#' inside a quoted value is text.
    static std::string_view StripComment(std::string_view line) {
        bool quoted = false;
        for (size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            // An escaped character is skipped so that \" does not count as the closing quote: in
            // "a\"#b" the # is still inside the text.
            if (quoted && c == '\\') {
                ++i;
            } else if (c == '"') {
                quoted = !quoted;
            } else if (c == '#' && !quoted) {
                return line.substr(0, i);
            }
        }
        return line;
    }

    // The words are views into s, not copies. Segment depends on this when it works out from a
    // word's address where the field name begins.
    static std::vector<std::string_view> Words(std::string_view s) {
        std::vector<std::string_view> out;
        size_t i = 0;
        while (i < s.size()) {
            while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
            const size_t start = i;
            while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
            if (i > start) out.push_back(s.substr(start, i - start));
        }
        return out;
    }

    int Number(std::string_view word, const char* what) const {
        int v = 0;
        const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
        // from_chars stops at the first character it cannot use, so the end is compared too;
        // otherwise "12x" would pass as 12.
        if (ec != std::errc() || end != word.data() + word.size()) Fail(std::string(what) + " \"" + std::string(word) + "\" is not a number");
        return v;
    }

    // A value: "text" (escapes \\ \" \xHH), fill "text", or a bare token.
    struct Parsed {
        std::string text;
        bool fill = false;
    };
    Parsed Value(std::string_view s) const {
        s = Trim(s);
        bool fill = false;
        // A separator or quote must follow, so that a bare token such as "filled" is not taken for
        // the fill keyword.
        if (s.substr(0, 4) == "fill" && s.size() > 4 && (s[4] == ' ' || s[4] == '\t' || s[4] == '"')) {
            fill = true;
            s = Trim(s.substr(4));
        }
        // Nothing after the "=" or between two bars is an error, whereas "" in quotes is a valid
        // empty text.
        if (s.empty()) Fail("a value is missing");
        if (s.front() != '"') {
            if (fill) Fail("fill takes a quoted text");
            if (s.find_first_of(" \t\"") != std::string_view::npos) Fail("text values must be quoted: " + std::string(s));
            return {std::string(s), false};
        }
        std::string out;
        size_t i = 1;
        for (; i < s.size() && s[i] != '"'; ++i) {
            if (s[i] != '\\') {
                out += s[i];
                continue;
            }
            // A backslash as the last character leaves i at the end of s, which the check after
            // the loop reports as unterminated text.
            if (++i >= s.size()) break;
            if (s[i] == '\\' || s[i] == '"') {
                out += s[i];
            } else if (s[i] == 'x' && i + 2 < s.size()) {
                unsigned v = 0;
                // Both hex digits must be used up. In "\x01" the two characters after the x give
                // the byte 1 and i moves on to the second of them; "\x1" fails because the closing
                // quote is not a digit.
                const auto [end, ec] = std::from_chars(s.data() + i + 1, s.data() + i + 3, v, 16);
                if (ec != std::errc() || end != s.data() + i + 3) Fail("bad escape in " + std::string(s));
                out += static_cast<char>(v);
                i += 2;
            } else {
                Fail("bad escape in " + std::string(s));
            }
        }
        if (i >= s.size()) Fail("unterminated text " + std::string(s));
        if (!Trim(s.substr(i + 1)).empty()) Fail("unexpected text after " + std::string(s.substr(0, i + 1)));
        // CheckRecord repeats the text until the field is full, and an empty one would keep its
        // loop running forever.
        if (fill && out.empty()) Fail("fill takes a text of at least one character");
        return {out, fill};
    }

    // Splits a rows line at '|' outside quotes.
    std::vector<std::string_view> Cells(std::string_view s) const {
        std::vector<std::string_view> out;
        bool quoted = false;
        size_t start = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            if (quoted && s[i] == '\\') {
                ++i;
            } else if (s[i] == '"') {
                quoted = !quoted;
            } else if (s[i] == '|' && !quoted) {
                out.push_back(Trim(s.substr(start, i - start)));
                start = i + 1;
            }
        }
        // The piece after the last bar is always added, so a line ending in "|" has an empty last
        // cell, which Value refuses in a row and RowsLine refuses in a header.
        out.push_back(Trim(s.substr(start)));
        return out;
    }

    void Directive(std::string_view line);
    void Segment(std::string_view line);
    void InsertLine(std::string_view line);
    void RowsLine(std::string_view line);
    void Finish();
    // fills: the values given as fill "t", repeated over their field here.
    void CheckRecord(TemplateRecord& rec, const std::vector<size_t>& fills);

    std::string_view text_;
    KeyTable table_;
    int line_ = 0;
    Block block_ = Block::None;
    // Set only by a record line; with a length line it stays empty and segments have no fields to
    // be checked against.
    std::optional<titan::TableDef> layout_;
    // Set by either a record or a length line, so it also serves to refuse a second one.
    std::optional<int> length_;
    std::optional<int> page_;
    // The value itself cannot show whether a flags line was seen, since 0 may be given explicitly.
    bool sawFlags_ = false;
    std::vector<std::string> rowHeader_;
    // For insert this is the record being gathered. For rows only its resource and into are used,
    // copied into each row's own record.
    TemplateRecord pending_;
    // Indexes into pending_.values, not field names; they are resolved once the layout is loaded
    // in CheckRecord.
    std::vector<size_t> pendingFills_;
};

void Parser::Directive(std::string_view line) {
    const std::vector<std::string_view> w = Words(line);
    const std::string_view word = w[0];
    if (word == "template") {
        if (w.size() < 2) Fail("template needs a file name");
        for (size_t i = 1; i < w.size(); ++i) table_.templates.emplace_back(w[i]);
    } else if (word == "record") {
        if (w.size() != 2 || layout_ || length_) Fail("one record or length, given once");
        try {
            layout_ = RecordLayout(w[1]);
        } catch (const std::exception& e) {
            Fail(e.what());
        }
        // The name is taken from the parsed layout rather than from the word in the table.
        table_.resource = layout_->name;
        length_ = layout_->RecordLength();
    } else if (word == "length") {
        if (w.size() != 2 || layout_ || length_) Fail("one record or length, given once");
        length_ = Number(w[1], "length");
    } else if (word == "page") {
        if (w.size() != 2 || page_) Fail("one page size, given once");
        page_ = Number(w[1], "page size");
    } else if (word == "flags") {
        if (w.size() != 2 || sawFlags_) Fail("one flags value, given once");
        table_.spec.fileFlags = static_cast<std::uint16_t>(Number(w[1], "flags"));
        sawFlags_ = true;
    } else if (word == "key") {
        if (w.size() < 3) Fail("key needs its number and unique or dups");
        if (!length_) Fail("record or length comes before the keys");
        // The number must equal the count of keys so far, so the first is 0 and a gap or a
        // repeated number is refused; a key's index in spec.keys is therefore its number.
        if (Number(w[1], "key number") != static_cast<int>(table_.spec.keys.size()))
            Fail("keys are numbered from 0 in order; expected key " + std::to_string(table_.spec.keys.size()));
        KeySpec key;
        for (size_t i = 2; i < w.size(); ++i) {
            if (w[i] == "unique" || w[i] == "dups") {
                if (i != 2) Fail("unique or dups comes first");
                key.duplicates = w[i] == "dups";
            } else if (w[i] == "modifiable") {
                key.modifiable = true;
            } else {
                Fail("unknown key flag \"" + std::string(w[i]) + "\"");
            }
        }
        // The loop only refuses these words in a later place. Without this test "key 0 modifiable"
        // would pass with duplicates never stated.
        if (w[2] != "unique" && w[2] != "dups") Fail("a key is unique or dups");
        table_.spec.keys.push_back(std::move(key));
        block_ = Block::Key;
    } else if (word == "insert" || word == "rows") {
        if (!(w.size() == 2 || (w.size() == 4 && w[2] == "into"))) Fail(std::string(word) + " RESOURCE [into TEMPLATE]");
        // Starts from an empty record and clears the fills and the header. A fill index or header
        // left from an earlier block would otherwise be applied to this one.
        pending_ = TemplateRecord{};
        pending_.resource = std::string(w[1]);
        if (w.size() == 4) pending_.into = std::string(w[3]);
        pending_.line = line_;
        pendingFills_.clear();
        rowHeader_.clear();
        block_ = word == "insert" ? Block::Insert : Block::Rows;
    } else {
        Fail("unknown line \"" + std::string(line) + "\"");
    }
}

void Parser::Segment(std::string_view line) {
    const std::vector<std::string_view> w = Words(line);
    if (w.size() < 3) Fail("a segment is: position length type [ci] [desc] [field]");
    KeySegment seg;
    const int position = Number(w[0], "position");
    const int length = Number(w[1], "length");
    // Tested while still int, because the casts below would wrap: position 65537 would become 1.
    if (position < 1 || length < 1 || position > 65535 || length > 255) Fail("segment position or length out of range");
    seg.position = static_cast<std::uint16_t>(position);
    seg.length = static_cast<std::uint16_t>(length);
    if (w[2] == "autoinc") {
        seg.type = btrieve::TypeAutoIncrement;
    } else if (w[2] == "string") {
        seg.type = btrieve::TypeString;
    } else if (w[2] == "int16") {
        seg.type = btrieve::TypeInteger;
        if (length != 2) Fail("an int16 segment is 2 bytes long");
    } else {
        Fail("unknown segment type \"" + std::string(w[2]) + "\"");
    }
    // Flags are read in either order up to the first word that is not one; that word begins the
    // field name.
    size_t i = 3;
    for (; i < w.size(); ++i) {
        if (w[i] == "ci") {
            if (seg.type != btrieve::TypeString) Fail("only a string segment can ignore case");
            seg.caseInsensitive = true;
        } else if (w[i] == "desc") {
            seg.descending = true;
        } else {
            break;
        }
    }
    if (i < w.size()) {
        // The rest of the line names the field the segment lies in.
        const std::string_view name = Trim(line.substr(static_cast<size_t>(w[i].data() - line.data())));
        if (layout_) {
            const titan::FieldDef* f = layout_->FieldByName(name);
            if (f == nullptr) Fail(layout_->name + " has no field \"" + std::string(name) + "\"");
            // Positions count from 1 and offsets from 0. Segment "5 7" covers offsets 4 to 10, so
            // it fits a field at offset 4 of length 7, while "5 8" would run one byte past it. A
            // segment may cover just part of a field.
            if (seg.position - 1 < f->offset || seg.position - 1 + seg.length > f->offset + f->length)
                Fail("segment " + std::to_string(position) + "/" + std::to_string(length) + " does not lie in \"" + f->name +
                     "\" (" + std::to_string(f->offset + 1) + "/" + std::to_string(f->length) + ")");
            const bool typeFits = (seg.type == btrieve::TypeAutoIncrement && f->kind == titan::FieldKind::AutoInc) ||
                                  (seg.type == btrieve::TypeInteger && f->kind == titan::FieldKind::Int16) ||
                                  (seg.type == btrieve::TypeString && f->kind == titan::FieldKind::String);
            if (!typeFits) Fail("segment type does not suit field \"" + f->name + "\"");
        }
    }
    table_.spec.keys.back().segments.push_back(seg);
}

void Parser::InsertLine(std::string_view line) {
    // Splits at the first "=", so a value may contain further ones but a field name may not.
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) Fail("expected: field = value");
    const std::string_view name = Trim(line.substr(0, eq));
    if (name.empty()) Fail("a field name is missing");
    Parsed v = Value(line.substr(eq + 1));
    // The size before the value is added is the index it is about to get, so this line must stay
    // ahead of the emplace_back.
    if (v.fill) pendingFills_.push_back(pending_.values.size());
    pending_.values.emplace_back(std::string(name), std::move(v.text));
}

void Parser::RowsLine(std::string_view line) {
    const std::vector<std::string_view> cells = Cells(line);
    // The first line of the block is the header; its cells are field names taken as written,
    // without the quote handling of Value.
    if (rowHeader_.empty()) {
        for (std::string_view c : cells) {
            if (c.empty()) Fail("an empty field name in the rows header");
            rowHeader_.emplace_back(c);
        }
        return;
    }
    if (cells.size() != rowHeader_.size())
        Fail("a row has " + std::to_string(cells.size()) + " values for " + std::to_string(rowHeader_.size()) + " fields");
    TemplateRecord rec;
    rec.resource = pending_.resource;
    rec.into = pending_.into;
    // Each row keeps its own line, unlike an insert, whose record carries the line that opened the
    // block.
    rec.line = line_;
    std::vector<size_t> fills;
    for (size_t i = 0; i < cells.size(); ++i) {
        Parsed v = Value(cells[i]);
        if (v.fill) fills.push_back(i);
        rec.values.emplace_back(rowHeader_[i], std::move(v.text));
    }
    CheckRecord(rec, fills);
    table_.records.push_back(std::move(rec));
}

// Resolves fill values and builds the record once, so that a bad value stops the
// table here rather than half-way through making a template.
void Parser::CheckRecord(TemplateRecord& rec, const std::vector<size_t>& fills) {
    titan::TableDef layout;
    try {
        layout = RecordLayout(rec.resource);
    } catch (const std::exception& e) {
        Fail(e.what());
    }
    rec.resource = layout.name;
    if (!rec.into.empty() &&
        std::none_of(table_.templates.begin(), table_.templates.end(), [&](const std::string& t) { return SameName(t, rec.into); }))
        Fail("\"" + rec.into + "\" is not a template of this table");
    // A resource shorter than the file's records is accepted, and BuildRecord makes the image at
    // the file's full length.
    if (!length_ || layout.RecordLength() > *length_)
        Fail(rec.resource + " records do not fit this file's records");
    for (size_t i : fills) {
        auto& [name, value] = rec.values[i];
        const titan::FieldDef* f = layout.FieldByName(name);
        if (f == nullptr) Fail(layout.name + " has no field \"" + name + "\"");
        const std::string unit = value;
        std::string filled;
        while (filled.size() < f->length) filled += unit;
        filled.resize(f->length);
        value = filled;
    }
    try {
        // The image is thrown away; only the exceptions for an unknown field or an unsuitable
        // value matter here.
        BuildRecord(layout, static_cast<size_t>(*length_), rec.values);
    } catch (const std::exception& e) {
        Fail(e.what());
    }
}

void Parser::Finish() {
    if (table_.templates.empty()) Fail("no template is named");
    if (!length_) Fail("neither record nor length is given");
    if (!page_) Fail("no page size is given");
    if (table_.spec.keys.empty()) Fail("a template needs key 0");
    table_.spec.recordLength = static_cast<std::uint16_t>(*length_);
    table_.spec.pageSize = static_cast<std::uint16_t>(*page_);
    // Tested before the create block is built, so that the message can name the key.
    for (size_t k = 0; k < table_.spec.keys.size(); ++k)
        if (table_.spec.keys[k].segments.empty()) Fail("key " + std::to_string(k) + " has no segment");
    // The record manager's own check of the create block, so that a table it would
    // refuse is refused here with the reason.
    btrieve::FileSpec checked;
    if (const int status = btrieve::ParseCreateBlock(btrieve::BuildCreateBlock(table_.spec), checked); status != 0)
        Fail("the record manager refuses these keys: status " + std::to_string(status) + " (" +
             std::string(btrieve::StatusText(status)) + ")");
    // Names are compared in upper case, so Fee.clo and FEE.CLO count as the same template.
    std::set<std::string> seen;
    for (const std::string& t : table_.templates)
        if (!seen.insert(Upper(t)).second) Fail("template " + t + " is named twice");
}

KeyTable Parser::Run() {
    size_t at = 0;
    // The bound includes the end of the text so that a last line without a newline is read too;
    // after it, at is set past the end to stop the loop.
    while (at <= text_.size()) {
        const size_t nl = text_.find('\n', at);
        const std::string_view raw = text_.substr(at, nl == std::string_view::npos ? std::string_view::npos : nl - at);
        at = nl == std::string_view::npos ? text_.size() + 1 : nl + 1;
        ++line_;
        const std::string_view line = Trim(StripComment(raw));
        if (line.empty()) continue;
        // The line is trimmed and not empty here, so there is at least one word.
        const std::string_view first = Words(line)[0];

        if (block_ == Block::Insert || block_ == Block::Rows) {
            if (line == "end") {
                if (block_ == Block::Insert) {
                    CheckRecord(pending_, pendingFills_);
                    table_.records.push_back(std::move(pending_));
                } else if (rowHeader_.empty()) {
                    Fail("rows without a header");
                }
                block_ = Block::None;
            } else if (block_ == Block::Insert) {
                InsertLine(line);
            } else {
                RowsLine(line);
            }
            continue;
        }
        // Only under a key does a leading digit mean a segment. Elsewhere such a line goes to
        // Directive and is refused as unknown.
        if (block_ == Block::Key && first.front() >= '0' && first.front() <= '9') {
            Segment(line);
            continue;
        }
        // Closes an open key before the directive is read. Done afterwards, it would wipe out the
        // block that a key, insert or rows line has just opened.
        block_ = Block::None;
        Directive(line);
    }
    if (block_ == Block::Insert || block_ == Block::Rows) Fail("a record block lacks its end");
    Finish();
    return std::move(table_);
}

}  // namespace

// Returns copies. The name is not looked up in templates, so an unknown one still gets the records
// that have no "into".
std::vector<TemplateRecord> KeyTable::RecordsFor(std::string_view templateName) const {
    std::vector<TemplateRecord> out;
    for (const TemplateRecord& r : records)
        if (r.into.empty() || SameName(r.into, templateName)) out.push_back(r);
    return out;
}

KeyTable ParseKeyTable(std::string_view text, std::string_view sourceName) { return Parser(text, sourceName).Run(); }

KeyTable LoadKeyTable(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw EKeyTableError(file.string() + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    // The temporary string lives until the call has returned, which is long enough for the
    // parser's view of it.
    return ParseKeyTable(text.str(), file.filename().string());
}

std::vector<KeyTable> LoadKeyTables(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".key") files.push_back(entry.path());
    // When the folder cannot be opened the loop simply runs zero times, so without this test the
    // failure would look like a folder with no tables.
    if (ec) throw EKeyTableError(folder.string() + ": " + ec.message());
    // Directory order is unspecified; sorting makes the order of the tables, and which clash is
    // reported first, repeatable.
    std::sort(files.begin(), files.end());
    std::vector<KeyTable> tables;
    std::set<std::string> names;
    for (const auto& f : files) {
        KeyTable t = LoadKeyTable(f);
        // Repeats within one table were already refused by Finish, so a clash here is with an
        // earlier file.
        for (const std::string& name : t.templates)
            if (!names.insert(Upper(name)).second) throw EKeyTableError(t.source + ": template " + name + " is made by another table too");
        tables.push_back(std::move(t));
    }
    return tables;
}

}  // namespace resources
