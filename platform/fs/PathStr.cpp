/*
 * Compares, cuts up and matches file names on their text alone, one byte at a time. Comparison and
 * wildcard matching both fold characters through FoldFileNameChar, so they agree on which letters
 * are equal. The functions that split off a folder, name or extension share AfterLastOf, whose
 * result serves both as the length of the part before the cut and as the start of the part after
 * it. No state is kept between calls, and the string results are fresh copies.
 */
#include "platform/fs/PathStr.h"

#include <algorithm>

namespace fs {

// Works on the unsigned value, since a plain char may be negative above 0x7F and would miss the
// ranges below.
char FoldFileNameChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 'a' && u <= 'z') return static_cast<char>(u - 0x20);
    // Upper and lower case lie 0x20 apart here, so 0xE9 becomes 0xC9. 0xF7 is the division sign,
    // not a letter, and must stay as it is.
    if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return static_cast<char>(u - 0x20);
    switch (u) {
    case 0x9A: return static_cast<char>(0x8A);  // s caron
    case 0x9C: return static_cast<char>(0x8C);  // oe
    case 0x9E: return static_cast<char>(0x8E);  // z caron
    case 0xFF: return static_cast<char>(0x9F);  // y diaeresis
    default: return c;
    }
}

std::string FoldFileName(std::string_view name) {
    std::string out(name);
    for (char& c : out) c = FoldFileNameChar(c);
    return out;
}

// Folding to upper case also fixes the order: '_' (0x5F) sorts after every ASCII letter. When one
// name is the start of the other, the shorter comes first.
int CompareFileName(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(FoldFileNameChar(a[i]));
        const auto y = static_cast<unsigned char>(FoldFileNameChar(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool SameFileName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CompareFileName(a, b) == 0;
}

namespace {

// Index one past the last of the delimiter characters, 0 when there is none.
size_t AfterLastOf(std::string_view s, std::string_view delimiters) {
    const size_t i = s.find_last_of(delimiters);
    return i == std::string_view::npos ? 0 : i + 1;
}

}  // namespace

std::string ExtractFilePath(std::string_view fileName) {
    return std::string(fileName.substr(0, AfterLastOf(fileName, "\\:")));
}

std::string ExtractFileDir(std::string_view fileName) {
    size_t n = AfterLastOf(fileName, "\\:");
    // Drop the folder's own backslash unless it is the one that makes a root
    // ("C:\", "\") or follows another delimiter.
    if (n > 1 && fileName[n - 1] == '\\' && fileName[n - 2] != '\\' && fileName[n - 2] != ':') --n;
    return std::string(fileName.substr(0, n));
}

std::string ExtractFileName(std::string_view fileName) {
    return std::string(fileName.substr(AfterLastOf(fileName, "\\:")));
}

std::string ExtractFileExt(std::string_view fileName) {
    // Searching for all three delimiters at once keeps a dot in a folder name from counting: in
    // "a.b\c" the last one found is the backslash.
    const size_t n = AfterLastOf(fileName, ".\\:");
    if (n == 0 || fileName[n - 1] != '.') return {};
    return std::string(fileName.substr(n - 1));
}

std::string ChangeFileExt(std::string_view fileName, std::string_view ext) {
    const size_t n = AfterLastOf(fileName, ".\\:");
    std::string out;
    if (n == 0 || fileName[n - 1] != '.')
        out = std::string(fileName);
    else
        out = std::string(fileName.substr(0, n - 1));
    // The old dot was cut off with the extension, so an empty ext turns "b.txt" into "b".
    out += ext;
    return out;
}

std::string ExtractFileDrive(std::string_view fileName) {
    if (fileName.size() >= 2 && fileName[1] == ':') return std::string(fileName.substr(0, 2));
    if (fileName.size() >= 2 && fileName[0] == '\\' && fileName[1] == '\\') {
        // The server and the share: everything up to the second backslash after "\\".
        int seen = 0;
        size_t i = 2;
        for (; i < fileName.size(); ++i) {
            if (fileName[i] == '\\' && ++seen == 2) break;
        }
        // With no second backslash the loop runs to the end and the whole name is returned.
        return std::string(fileName.substr(0, i));
    }
    return {};
}

std::string IncludeTrailingPathDelimiter(std::string_view path) {
    std::string out(path);
    if (out.empty() || out.back() != '\\') out += '\\';
    return out;
}

std::string ExcludeTrailingPathDelimiter(std::string_view path) {
    std::string out(path);
    // Takes off a single backslash, a root's too: "C:\" becomes "C:".
    if (!out.empty() && out.back() == '\\') out.pop_back();
    return out;
}

namespace {

// '?' one character, '*' any run; backtracks only to the last star, which is
// enough because a later star can absorb anything an earlier one could.
bool WildMatch(std::string_view name, std::string_view mask) {
    size_t n = 0, m = 0;
    size_t starMask = std::string_view::npos, starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == '*') {
            starMask = m++;
            starName = n;
        } else if (m < mask.size() && (mask[m] == '?' || FoldFileNameChar(mask[m]) == FoldFileNameChar(name[n]))) {
            ++m;
            ++n;
        } else if (starMask != std::string_view::npos) {
            // Retry with the star taking one more character. For "aab" against "*ab", 'b' fails on
            // the second 'a', so the star takes the first 'a' and "ab" then matches.
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') ++m;
    return m == mask.size();
}

}  // namespace

bool MatchesMask(std::string_view name, std::string_view mask) {
    const bool noDot = name.find('.') == std::string_view::npos;
    if (mask.size() >= 2 && mask.substr(mask.size() - 2) == ".*") {
        if (WildMatch(name, mask)) return true;
        // "README" against "*.*" is tried again as "*".
        return noDot && WildMatch(name, mask.substr(0, mask.size() - 2));
    }
    if (!mask.empty() && mask.back() == '.') {
        return noDot && WildMatch(name, mask.substr(0, mask.size() - 1));
    }
    return WildMatch(name, mask);
}

}  // namespace fs
