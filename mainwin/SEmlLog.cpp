/*
 * Turns the log file into rows for the viewer and puts them in order. KeepEmailLog yields the
 * lines, EmailLogRow cuts one line at fixed positions, and EmailLogSorted works on the rows alone,
 * without going back to the file.
 */
#include "mainwin/SEmlLog.h"

#include <algorithm>
#include <utility>

#include "platform/fs/Files.h"
#include "platform/fs/TextLines.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int kDefaultLimit = 150;

std::string PadRight(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

}  // namespace

int EmailLogLimit(const std::string& hostValue) {
    int limit = kDefaultLimit;
    // Set again on failure, so the result does not depend on what TryStrToInt leaves in limit.
    if (!rtl::TryStrToInt(hostValue, limit)) limit = kDefaultLimit;
    return std::max(limit, 0);
}

std::vector<std::string> KeepEmailLog(const std::string& winPath, int limit) {
    const auto bytes = fs::ReadFileBytes(winPath);
    if (!bytes) return {};
    std::vector<std::string> lines = fs::TextLines(*bytes);
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const std::string& l) { return rtl::Trim(l).empty(); }),
                lines.end());
    limit = std::max(limit, 0);
    if (lines.size() > static_cast<std::size_t>(limit)) {
        // Newest entries stand last: 153 lines with a limit of 150 lose the first 3.
        lines.erase(lines.begin(), lines.end() - limit);
        std::string text;
        for (const std::string& l : lines) text += l + "\r\n";
        // A log that cannot be rewritten now is shortened the next time.
        (void)fs::WriteFileAtomic(winPath, text);
    }
    return lines;
}

TEmailLogRow EmailLogRow(const std::string& line) {
    // Positions count from 1 and the fields touch: 1-8, 9-22, 23-24, 25-64, 65-164.
    return {rtl::Copy(line, 1, 8), rtl::Copy(line, 9, 14), "   " + rtl::Copy(line, 23, 2), rtl::Copy(line, 25, 40),
            rtl::Copy(line, 65, 100)};
}

std::vector<TEmailLogRow> EmailLogSorted(std::vector<TEmailLogRow> rows, int column, int prevColumn) {
    if (column < 0 || column >= EmailLogColumns) return rows;
    if (column == prevColumn) {
        // Nothing is sorted here, so the rows must arrive as the last press left them.
        std::reverse(rows.begin(), rows.end());
        return rows;
    }
    std::vector<std::pair<std::string, TEmailLogRow>> keyed;
    keyed.reserve(rows.size());
    // Padding to 500 makes the row number start at one place in each key of shorter text. Among
    // equal texts, row 10 comes before row 2.
    for (std::size_t i = 0; i < rows.size(); ++i)
        keyed.emplace_back(PadRight(rows[i][static_cast<std::size_t>(column)], 500) + PadRight(std::to_string(i + 1), 6),
                           std::move(rows[i]));
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return rtl::CompareText(a.first, b.first) < 0; });
    rows.clear();
    for (auto& k : keyed) rows.push_back(std::move(k.second));
    return rows;
}
