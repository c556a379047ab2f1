/*
 * Sorts and limits the log's lines, cuts a line into a row by character position, and reorders
 * finished rows through a key joined from their columns.
 */
#include "mainwin/BGLog.h"

#include <algorithm>
#include <utility>

#include "platform/rtl/SysUtils.h"

namespace {

bool TextLess(const std::string& a, const std::string& b) { return rtl::CompareText(a, b) < 0; }

void DropBlankFirst(std::vector<std::string>& lines) {
    if (!lines.empty() && rtl::Trim(lines.front()).empty()) lines.erase(lines.begin());
}

}  // namespace

std::vector<std::string> BgLogLines(std::vector<std::string> lines) {
    DropBlankFirst(lines);
    std::stable_sort(lines.begin(), lines.end(), TextLess);
    // Sorting brings a blank line from further down to the front, so the check is repeated.
    DropBlankFirst(lines);
    if (lines.size() > BgLogShown) lines.resize(BgLogShown);
    return lines;
}

TBgLogRow BgLogRow(const std::string& line) {
    return {rtl::Copy(line, 9, 10), rtl::Copy(line, 19, 2) + "  " + rtl::Copy(line, 21, 48), rtl::Copy(line, 69, 17),
            rtl::Copy(line, 1, 6), rtl::Copy(line, 7, 2)};
}

std::vector<TBgLogRow> BgLogByWsid(std::vector<TBgLogRow> rows) {
    std::vector<std::pair<std::string, TBgLogRow>> keyed;
    keyed.reserve(rows.size());
    // The joined key is built before emplace_back moves the row away; std::move by itself moves
    // nothing.
    for (TBgLogRow& r : rows) keyed.emplace_back(r[4] + r[3] + r[0] + r[1] + r[2], std::move(r));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return TextLess(a.first, b.first); });
    rows.clear();
    for (auto& k : keyed) rows.push_back(std::move(k.second));
    return rows;
}
