/*
 * Holds output against the bytes of a stored file and shows a difference as unified hunks.
 * ExpectMatchesGolden() reads the file, or rewrites it on request, and calls UnifiedDiff() only
 * when the bytes differ. That splits both texts into lines, lets EditScript() turn them into one
 * list of same, removed and added steps, and cuts the list into hunks printed by AppendShown().
 * The files are opened in binary mode, so line ends are compared as they are.
 */
#include "testsupport/Golden.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace testsupport {

namespace {

struct Line {
    // Points into the text given to SplitLines(), which must outlive the line.
    std::string_view text;
    bool newline;  // false only for a last line without its '\n'
    // The flag counts too: "x" against "x\n" gives one removed and one added line, not an empty
    // difference.
    bool operator==(const Line&) const = default;
};

std::vector<Line> SplitLines(std::string_view s) {
    std::vector<Line> lines;
    std::size_t pos = 0;
    // "a\nb" gives "a" with its newline and "b" without. "a\n" gives one line, with no empty one
    // after it, and an empty text gives none.
    while (pos < s.size()) {
        const std::size_t end = s.find('\n', pos);
        if (end == std::string_view::npos) {
            lines.push_back({s.substr(pos), false});
            break;
        }
        lines.push_back({s.substr(pos, end - pos), true});
        pos = end + 1;
    }
    return lines;
}

enum class Op { Same, Removed, Added };

// Beyond this many cells the middle part is shown as removed and added as a whole:
// still a correct difference, only not the shortest.
constexpr std::size_t kMaxTableCells = 4'000'000;

std::vector<Op> EditScript(const std::vector<Line>& a, const std::vector<Line>& b) {
    std::size_t prefix = 0;
    while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix]) ++prefix;
    std::size_t suffix = 0;
    // The suffix may use only what the prefix left. For the lines x, x against a single x the
    // prefix is 1 and the suffix must stay 0; counting the x of b twice would make m wrap below
    // zero.
    while (suffix < a.size() - prefix && suffix < b.size() - prefix &&
           a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
        ++suffix;
    const std::size_t n = a.size() - prefix - suffix;
    const std::size_t m = b.size() - prefix - suffix;

    std::vector<Op> ops(prefix, Op::Same);
    // 2000 by 2000 changed lines still use the table; 2001 by 2000 do not.
    if (n * m <= kMaxTableCells) {
        // lcs[i][j]: the longest common run of lines of a[prefix+i..] and b[prefix+j..].
        std::vector<std::uint32_t> lcs((n + 1) * (m + 1), 0);
        auto at = [&](std::size_t i, std::size_t j) -> std::uint32_t& { return lcs[i * (m + 1) + j]; };
        // Filled from the end, since each cell needs those below and to the right of it. The extra
        // last row and column stay 0 and stand for a side that is used up.
        for (std::size_t i = n; i-- > 0;)
            for (std::size_t j = m; j-- > 0;)
                at(i, j) = a[prefix + i] == b[prefix + j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
        std::size_t i = 0, j = 0;
        while (i < n && j < m) {
            if (a[prefix + i] == b[prefix + j]) {
                ops.push_back(Op::Same);
                ++i;
                ++j;
            } else if (at(i + 1, j) >= at(i, j + 1)) {
                // A tie goes to the removal, so a changed line shows its "-" before its "+".
                ops.push_back(Op::Removed);
                ++i;
            } else {
                ops.push_back(Op::Added);
                ++j;
            }
        }
        // One side is used up by now, so at most one of these two adds steps.
        ops.insert(ops.end(), n - i, Op::Removed);
        ops.insert(ops.end(), m - j, Op::Added);
    } else {
        ops.insert(ops.end(), n, Op::Removed);
        ops.insert(ops.end(), m, Op::Added);
    }
    ops.insert(ops.end(), suffix, Op::Same);
    return ops;
}

void AppendShown(std::string& out, char mark, const Line& line) {
    static const char kHex[] = "0123456789ABCDEF";
    out += mark;
    for (const char c : line.text) {
        // Unsigned, so that bytes from 0x80 compare as large and index kHex correctly: 0xE9 is
        // written "\xE9".
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\r') {
            out += "\\r";
        } else if ((byte < 0x20 && byte != '\t') || byte >= 0x7F) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        } else {
            out += c;
        }
    }
    out += '\n';
    if (!line.newline) out += "\\ No newline at end of file\n";
}

}  // namespace

std::string UnifiedDiff(std::string_view expected, std::string_view actual, std::string_view expectedName,
                        std::string_view actualName, int context) {
    const std::vector<Line> a = SplitLines(expected);
    const std::vector<Line> b = SplitLines(actual);
    const std::vector<Op> ops = EditScript(a, b);
    const std::size_t reach = context > 0 ? static_cast<std::size_t>(context) : 0;

    // Lines of a and b before each step of the script.
    std::vector<std::size_t> posA(ops.size() + 1, 0), posB(ops.size() + 1, 0);
    // For the steps Same, Removed, Added, posA becomes 0, 1, 2, 2 and posB 0, 1, 1, 2. Step k thus
    // shows a[posA[k]] or b[posB[k]], and the difference of two entries counts a hunk's lines.
    for (std::size_t k = 0; k < ops.size(); ++k) {
        posA[k + 1] = posA[k] + (ops[k] != Op::Added ? 1 : 0);
        posB[k + 1] = posB[k] + (ops[k] != Op::Removed ? 1 : 0);
    }

    std::string out;
    std::size_t k = 0;
    while (k < ops.size()) {
        if (ops[k] == Op::Same) {
            ++k;
            continue;
        }
        // A hunk: this change and every later one closer than two contexts, with context.
        const std::size_t first = k > reach ? k - reach : 0;
        std::size_t last = k;  // the last changed step of the hunk
        // The limit moves along with last. With a context of 3 and a change at step 10, a change
        // at 17 joins the hunk; one at 18 starts its own, with context from 15, past this hunk's
        // end at 14.
        for (std::size_t j = k + 1; j < ops.size() && j <= last + 2 * reach + 1; ++j)
            if (ops[j] != Op::Same) last = j;
        const std::size_t end = std::min(ops.size(), last + reach + 1);

        const std::size_t lenA = posA[end] - posA[first];
        const std::size_t lenB = posB[end] - posB[first];
        if (out.empty()) {
            out += "--- ";
            out += expectedName;
            out += "\n+++ ";
            out += actualName;
            out += '\n';
        }
        std::ostringstream header;
        // Line numbers count from 1, but an empty side names the line before it: nothing against
        // one line gives "@@ -0,0 +1,1 @@".
        header << "@@ -" << (lenA ? posA[first] + 1 : posA[first]) << ',' << lenA << " +"
               << (lenB ? posB[first] + 1 : posB[first]) << ',' << lenB << " @@\n";
        out += header.str();
        for (std::size_t j = first; j < end; ++j) {
            switch (ops[j]) {
                case Op::Same: AppendShown(out, ' ', a[posA[j]]); break;
                case Op::Removed: AppendShown(out, '-', a[posA[j]]); break;
                case Op::Added: AppendShown(out, '+', b[posB[j]]); break;
            }
        }
        k = end;
    }
    return out;
}

void ExpectMatchesGolden(std::string_view actual, const std::filesystem::path& goldenPath, std::source_location where) {
    const char* update = std::getenv("QV_UPDATE_GOLDEN");
    if (update && std::string_view(update) == "1") {
        std::error_code ec;
        // An error here is not reported by itself; the write below then fails and is.
        if (goldenPath.has_parent_path()) std::filesystem::create_directories(goldenPath.parent_path(), ec);
        std::ofstream out(goldenPath, std::ios::binary | std::ios::trunc);
        out.write(actual.data(), static_cast<std::streamsize>(actual.size()));
        // Reported at the caller's line, and not fatal, so the test goes on.
        if (!out.flush()) ADD_FAILURE_AT(where.file_name(), where.line()) << "cannot write golden file " << goldenPath;
        return;
    }
    std::ifstream in(goldenPath, std::ios::binary);
    if (!in) {
        ADD_FAILURE_AT(where.file_name(), where.line())
            << "golden file " << goldenPath << " is missing; QV_UPDATE_GOLDEN=1 writes it";
        return;
    }
    const std::string expected{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (expected == actual) return;
    ADD_FAILURE_AT(where.file_name(), where.line())
        << "output differs from golden file " << goldenPath << " (QV_UPDATE_GOLDEN=1 rewrites it):\n"
        << UnifiedDiff(expected, actual, goldenPath.string(), "actual");
}

}  // namespace testsupport
