/*
 * Reads and changes INI files while leaving untouched lines byte for byte as they were. Split cuts
 * the bytes into lines with their line ends, and Classify gives a parallel list of what each line
 * means; searches use that list, while changes edit the lines, which Serialize joins again. Each
 * read loads the file afresh and keeps nothing between calls. Each change takes the IniLock,
 * loads, edits and stores, in that order, so that it builds on the latest contents. Where a
 * section or key occurs twice, reads see the first.
 */
#include "platform/win/IniFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "platform/fs/Files.h"
#include "platform/fs/PathStr.h"
#include "platform/fs/Paths.h"
#include "platform/fs/TextLines.h"

namespace win {

namespace {

// The UTF-8 byte order mark. It is taken off before the first line is classified, as it would
// otherwise hide a section header there, and is written back by Serialize.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Text and line end together are exactly the bytes read, so files with mixed line ends survive a
// change.
struct Line {
    std::string text;  // without its line end
    std::string eol;   // "\r\n", "\n", "\r", or "" for a last line without one
};

// Other covers blank lines, comments and anything without a usable key; such lines are skipped in
// searches but kept in the file.
enum class Kind { Other, Section, Key };

// What one line means, trimmed. A section fills only name, a key fills both, and Other leaves both
// empty.
struct Parsed {
    Kind kind = Kind::Other;
    std::string name;
    std::string value;
};

// lines and parsed run in step: parsed[i] describes lines[i], and indexes found in one are used in
// the other. Code that adds or removes lines must restore this before it searches again.
struct Document {
    bool bom = false;
    std::string eol = "\r\n";  // what new lines get: the file's first line end
    std::vector<Line> lines;
    std::vector<Parsed> parsed;

    void Reparse();
    std::optional<size_t> FindSection(std::string_view name) const;
    size_t SectionEnd(size_t header) const;
    std::optional<size_t> FindKey(size_t header, std::string_view key) const;
    std::string Serialize() const;
};

// Returns a view into s and copies nothing, so the result is valid only as long as the caller's
// text. Input of nothing but blanks gives an empty view.
std::string_view Trim(std::string_view s) {
    constexpr std::string_view blanks = " \t\r\v\f";
    const size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    const size_t last = s.find_last_not_of(blanks);
    return s.substr(first, last - first + 1);
}

// Decides by the first character that is not blank, then by the first equals sign. " Path = a=b "
// becomes key Path with value a=b, while "=x" has no key and counts as Other.
Parsed Classify(std::string_view text) {
    Parsed p;
    const std::string_view t = Trim(text);
    if (t.empty() || t[0] == ';') return p;
    if (t[0] == '[') {
        // "[name" without its ']' still names a section: the rest of the line.
        const size_t close = t.find(']', 1);
        p.kind = Kind::Section;
        // The second argument of substr is a length: in "[ab]" the bracket is at 3, so 2
        // characters from position 1 are the name.
        p.name = std::string(Trim(t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1)));
        return p;
    }
    const size_t eq = t.find('=');
    if (eq == std::string_view::npos) return p;
    const std::string_view key = Trim(t.substr(0, eq));
    if (key.empty()) return p;
    std::string_view value = Trim(t.substr(eq + 1));
    // One pair of equal quotes around the value is removed. The size check keeps a value that is a
    // single quote from being taken as both ends of a pair.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    p.kind = Kind::Key;
    p.name = std::string(key);
    p.value = std::string(value);
    return p;
}

Document Split(std::string_view bytes) {
    Document doc;
    if (bytes.substr(0, kBom.size()) == kBom) {
        doc.bom = true;
        bytes.remove_prefix(kBom.size());
    }
    // Only the first line end sets the style for new lines: a file that starts with LF gets LF. A
    // file without any line end keeps the CR LF default.
    bool eolSeen = false;
    while (!bytes.empty()) {
        // A line ends at CR LF, LF or a lone CR, as the system's other text files do.
        const fs::TLineBreak br = fs::FindLineBreak(bytes);
        Line line;
        // The last line has no line end. A file that ends with a break does not get here, as no
        // bytes are left, so no empty extra line arises.
        if (br.at == std::string_view::npos) {
            line.text = std::string(bytes);
            bytes = {};
        } else {
            line.text = std::string(bytes.substr(0, br.at));
            line.eol = std::string(bytes.substr(br.at, br.length));
            bytes.remove_prefix(br.at + br.length);
            if (!eolSeen) {
                doc.eol = line.eol;
                eolSeen = true;
            }
        }
        doc.lines.push_back(std::move(line));
    }
    doc.Reparse();
    return doc;
}

// Rebuilds the whole list, which is the simple way to bring it back in step after lines were
// removed in bulk.
void Document::Reparse() {
    parsed.clear();
    parsed.reserve(lines.size());
    for (const auto& line : lines) parsed.push_back(Classify(line.text));
}

// Gives the index of the first matching header. Names are compared by the rule used for file
// names, and both sides are trimmed, so "[ Main ]" is found as "Main".
std::optional<size_t> Document::FindSection(std::string_view name) const {
    const std::string_view wanted = Trim(name);
    for (size_t i = 0; i < parsed.size(); ++i) {
        if (parsed[i].kind == Kind::Section && fs::SameFileName(parsed[i].name, wanted)) return i;
    }
    return std::nullopt;
}

// One past the section's last line: the next header, or the number of lines if there is none.
// Comments in front of the next header therefore still belong to this section.
size_t Document::SectionEnd(size_t header) const {
    size_t i = header + 1;
    while (i < parsed.size() && parsed[i].kind != Kind::Section) ++i;
    return i;
}

// header must be the index of a section line; the search stops at the next section, so a key of
// the same name there is not found.
std::optional<size_t> Document::FindKey(size_t header, std::string_view key) const {
    const std::string_view wanted = Trim(key);
    const size_t end = SectionEnd(header);
    for (size_t i = header + 1; i < end; ++i) {
        if (parsed[i].kind == Kind::Key && fs::SameFileName(parsed[i].name, wanted)) return i;
    }
    return std::nullopt;
}

std::string Document::Serialize() const {
    std::string out;
    if (bom) out += kBom;
    for (const auto& line : lines) {
        out += line.text;
        out += line.eol;
    }
    return out;
}

// For reading only: a file that is absent or cannot be read counts as empty, and the callers then
// give their defaults. Changes use LoadForChange, which tells the two apart.
Document Load(const std::string& fileName) {
    const auto bytes = fs::ReadFileBytes(fileName);
    return Split(bytes ? *bytes : std::string());
}

// A break inside a name or value would split one line into two, and the second could pass for a
// key or section of its own.
bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Writers of one file on this workstation take turns, so that two changes at
// once both survive. The lock lives in the run folder, not beside the file.
class IniLock {
public:
    explicit IniLock(const std::string& fileName) {
        if (!fs::EnsureFolder(fs::QuorvantHome(), 0700) || !fs::EnsureFolder(fs::RunFolder(), 0700)) return;
        // The hash turns a path of any length into a fixed 16 digits, so the name takes 25
        // characters and fits the buffer. It is built from the resolved path, so that different
        // spellings that resolve to one file share one lock.
        std::uint64_t hash = 14695981039346656037ull;  // FNV-1a of the host path
        const std::string host = fs::ResolvePath(fileName).native();
        // The cast matters for bytes from 0x80 up, which a signed char would extend to 64 bits and
        // so change the hash.
        for (char c : host) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        char name[40];
        std::snprintf(name, sizeof name, "ini-%016llx.lock", static_cast<unsigned long long>(hash));
        fd_ = ::open((fs::RunFolder() / name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        // flock waits for its turn; a signal can interrupt the wait, and only then is it tried
        // again.
        while (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    // Closing the descriptor releases the lock. The lock file itself stays for the next writer.
    ~IniLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same descriptor a second time.
    IniLock(const IniLock&) = delete;
    IniLock& operator=(const IniLock&) = delete;

private:
    // Stays -1 when no lock file was opened, and the destructor then has nothing to close.
    int fd_ = -1;
};

// Reads the file for a change; nothing when it exists but cannot be read, so
// that a change never replaces a file it could not see.
std::optional<Document> LoadForChange(const std::string& fileName) {
    const auto bytes = fs::ReadFileBytes(fileName);
    if (!bytes) {
        if (fs::FileExists(fileName) || fs::DirectoryExists(fileName)) return std::nullopt;
        // A file that does not exist yet is an empty document, so that the first write creates it.
        return Split({});
    }
    return Split(*bytes);
}

bool Store(const std::string& fileName, const Document& doc) { return fs::WriteFileAtomic(fileName, doc.Serialize()); }

// Reads an optional sign, then hex after 0x or $, or else decimal. The whole text must fit: "$FF"
// gives 255 and "-0x10" gives -16, while "12a" and a sign alone give nothing.
std::optional<int> ParseInteger(std::string_view s) {
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    bool hex = false;
    // Needs at least one digit after the prefix. "0x" alone goes on to the decimal branch, which
    // refuses the x.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        hex = true;
        s.remove_prefix(2);
    } else if (!s.empty() && s[0] == '$') {
        hex = true;
        s.remove_prefix(1);
    }
    if (s.empty()) return std::nullopt;
    if (hex) {
        // More than eight digits are refused even if they are leading zeros, so v cannot overflow
        // below.
        if (s.size() > 8) return std::nullopt;
        std::uint32_t v = 0;
        for (char c : s) {
            int d;
            if (c >= '0' && c <= '9') d = c - '0';
            else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
            else return std::nullopt;
            v = v * 16 + static_cast<std::uint32_t>(d);
        }
        // Eight hex digits are the 32 bits of the number, sign bit included.
        const auto bits = static_cast<std::int32_t>(v);
        // 0xFFFFFFFF gives -1, and -0xFFFFFFFF gives 1. The negation is done unsigned because the
        // most negative number has no positive counterpart in an int: -0x80000000 stays
        // -2147483648.
        return negative ? static_cast<int>(0u - static_cast<std::uint32_t>(bits)) : bits;
    }
    std::int64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
        // Checked after each digit, so v stays far from the 64-bit limit however long the text is.
        // 2147483648 passes here because it is valid with a minus sign; the check after the sign
        // refuses it without one.
        if (v > 2147483648LL) return std::nullopt;
    }
    if (negative) v = -v;
    if (v > 2147483647LL) return std::nullopt;
    return static_cast<int>(v);
}

}  // namespace

IniFile::IniFile(std::string winPath) : fileName_(std::move(winPath)) {}

// Returns a copy, as the document ends with the call. A key that is present without a value gives
// an empty string and not defaultValue.
std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const {
    const Document doc = Load(fileName_);
    if (const auto header = doc.FindSection(section)) {
        if (const auto line = doc.FindKey(*header, key)) return doc.parsed[*line].value;
    }
    return std::string(defaultValue);
}

// A missing key and text that ParseInteger refuses, such as "abc" or a number too large, both give
// defaultValue.
int IniFile::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const {
    return ParseInteger(ReadString(section, key, "")).value_or(defaultValue);
}

// Goes through the integer reading, so any number but 0 is true, and words such as "yes" are not
// numbers and give the default.
bool IniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    const std::string_view sectionName = Trim(section);
    const std::string_view keyName = Trim(key);
    // Refuses what could not be read back as the same section and key: a ] would end the section
    // name early, an = would end the key early, and a leading ; or [ would make the line a comment
    // or a header. Line breaks are looked for in the untrimmed names, because Trim would remove a
    // CR at the edges.
    if (HasLineBreak(section) || sectionName.find(']') != std::string_view::npos || HasLineBreak(key) ||
        keyName.empty() || keyName.find('=') != std::string_view::npos || keyName[0] == ';' || keyName[0] == '[' ||
        HasLineBreak(value))
        return false;

    // Taken before the file is loaded and held until after Store. Locking later would let another
    // writer's change fall between the two and be overwritten.
    IniLock lock(fileName_);
    auto loaded = LoadForChange(fileName_);
    if (!loaded) return false;
    Document& doc = *loaded;
    const std::string newText = std::string(keyName) + "=" + std::string(value);

    // A line that gets a successor needs a line end of its own.
    auto endLine = [&doc](size_t i) {
        if (doc.lines[i].eol.empty()) doc.lines[i].eol = doc.eol;
    };
    // Three cases: the key exists and its line is replaced, only the section exists and a line is
    // inserted, or both are missing and are appended at the end of the file.
    if (const auto header = doc.FindSection(sectionName)) {
        if (const auto line = doc.FindKey(*header, keyName)) {
            // Keep the key as the file spells it.
            doc.lines[*line].text = doc.parsed[*line].name + "=" + std::string(value);
        } else {
            // After the section's last key, so that the blank lines and comments
            // in front of the next section stay with it.
            size_t after = *header;
            // With a header at 0, keys at 1 and 2, a blank at 3 and the next header at 4, after
            // becomes 2 and the new line goes to 3. In a section without keys it stays at the
            // header.
            for (size_t i = *header + 1; i < doc.SectionEnd(*header); ++i) {
                if (doc.parsed[i].kind == Kind::Key) after = i;
            }
            endLine(after);
            // parsed is not updated here or below, which does no harm because nothing searches the
            // document again and Store reads only lines.
            doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(after) + 1, Line{newText, doc.eol});
        }
    } else {
        // Without this, a last line that has no line end would run together with the new header.
        if (!doc.lines.empty()) endLine(doc.lines.size() - 1);
        doc.lines.push_back(Line{"[" + std::string(sectionName) + "]", doc.eol});
        doc.lines.push_back(Line{newText, doc.eol});
    }
    return Store(fileName_, doc);
}

bool IniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
    return WriteString(section, key, std::to_string(value));
}

// Written as 1 or 0, since ReadBool understands only numbers.
bool IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    return WriteString(section, key, value ? "1" : "0");
}

// Lists each name once, in file order and in its first spelling. Headers with an empty name are
// left out.
std::vector<std::string> IniFile::ReadSections() const {
    const Document doc = Load(fileName_);
    std::vector<std::string> out;
    for (const auto& p : doc.parsed) {
        if (p.kind != Kind::Section || p.name.empty()) continue;
        bool seen = false;
        for (const auto& s : out) seen = seen || fs::SameFileName(s, p.name);
        if (!seen) out.push_back(p.name);
    }
    return out;
}

std::vector<std::string> IniFile::ReadSection(std::string_view section) const {
    std::vector<std::string> out;
    // The keys can be moved out because the returned vector is a temporary that lives until the
    // loop ends and is used by nobody else.
    for (auto& [key, value] : ReadSectionValues(section)) out.push_back(std::move(key));
    return out;
}

// Looks only at the first section of that name and keeps the first of several equal keys, so the
// list agrees with what ReadString gives for each key.
std::vector<std::pair<std::string, std::string>> IniFile::ReadSectionValues(std::string_view section) const {
    const Document doc = Load(fileName_);
    std::vector<std::pair<std::string, std::string>> out;
    const auto header = doc.FindSection(section);
    if (!header) return out;
    const size_t end = doc.SectionEnd(*header);
    for (size_t i = *header + 1; i < end; ++i) {
        const Parsed& p = doc.parsed[i];
        if (p.kind != Kind::Key) continue;
        bool seen = false;
        for (const auto& kv : out) seen = seen || fs::SameFileName(kv.first, p.name);
        if (!seen) out.emplace_back(p.name, p.value);
    }
    return out;
}

bool IniFile::SectionExists(std::string_view section) const {
    const Document doc = Load(fileName_);
    return doc.FindSection(section).has_value();
}

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
    const Document doc = Load(fileName_);
    const auto header = doc.FindSection(section);
    return header && doc.FindKey(*header, key).has_value();
}

// A key that is not there counts as deleted: the result is true and the file is not written. False
// means that the file could not be read for the change or not stored.
bool IniFile::DeleteKey(std::string_view section, std::string_view key) {
    IniLock lock(fileName_);
    auto loaded = LoadForChange(fileName_);
    if (!loaded) return false;
    Document& doc = *loaded;
    const auto header = doc.FindSection(section);
    if (!header || !doc.FindKey(*header, key)) return true;
    // Every line of the key in that section: a later duplicate would show through.
    const std::string_view wanted = Trim(key);
    // Goes backwards so that an erased line shifts only lines already visited. With the header at
    // 2 and the end at 5 it visits 4 and 3 and leaves the header alone. Both lists lose the same
    // index and so stay in step.
    for (size_t i = doc.SectionEnd(*header); i-- > *header + 1;) {
        if (doc.parsed[i].kind == Kind::Key && fs::SameFileName(doc.parsed[i].name, wanted)) {
            doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(i));
            doc.parsed.erase(doc.parsed.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    return Store(fileName_, doc);
}

// Removes every section of that name, not just the first, since a later one would otherwise come
// to light on the next read. If there is none, the result is true and the file stays unwritten.
bool IniFile::EraseSection(std::string_view section) {
    IniLock lock(fileName_);
    auto loaded = LoadForChange(fileName_);
    if (!loaded) return false;
    Document& doc = *loaded;
    if (!doc.FindSection(section)) return true;
    while (const auto header = doc.FindSection(section)) {
        const auto first = doc.lines.begin() + static_cast<std::ptrdiff_t>(*header);
        // The range runs to the next header, so comments and blank lines in front of that header
        // go too.
        const auto last = doc.lines.begin() + static_cast<std::ptrdiff_t>(doc.SectionEnd(*header));
        doc.lines.erase(first, last);
        // The indexes in parsed are stale after the erase, and the loop condition searches them
        // next.
        doc.Reparse();
    }
    return Store(fileName_, doc);
}

}  // namespace win
