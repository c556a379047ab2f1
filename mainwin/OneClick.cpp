/*
 * Finds and reads the workstation's one-click report list; a failed read or a bad family digit
 * comes back as text in the result, beside the lines already taken.
 */
#include "mainwin/OneClick.h"

#include <exception>

#include "core/QvGlobals.h"
#include "platform/fs/Files.h"
#include "platform/fs/TextLines.h"
#include "platform/rtl/SysUtils.h"

std::string OneClickListFile() { return DataPath + "\\BeskX." + Wsid.str(); }

std::string BeskFamilySuffix(char family) {
    switch (family) {
    case '1': return " (BESK Cases)";
    case '2': return " (BESK Docket Calendar)";
    case '3': return " (BESK Transactions)";
    case '4': return " (BESK Revenue Allocation)";
    default: return "";
    }
}

OneClickList ReadOneClickList() {
    constexpr std::size_t kMaxReports = 10;
    OneClickList list;
    const std::string file = OneClickListFile();
    // A missing file is no error: exists stays false and error empty.
    if (!fs::FileExists(file)) return list;
    list.exists = true;
    const auto bytes = fs::ReadFileBytes(file);
    if (!bytes) {
        list.error = "I/O error reading " + file;
        return list;
    }
    for (const std::string& line : fs::TextLines(*bytes)) {
        if (list.lines.size() >= kMaxReports || line.empty()) break;
        // Only the exception matters, the number is dropped: "2Aging" passes on its "2", "xAging"
        // ends the reading and keeps the lines before it.
        try {
            // The family is a number to the report writer.
            rtl::StrToInt(line.substr(0, 1));
        } catch (const std::exception& e) {
            list.error = e.what();
            break;
        }
        list.lines.push_back(line);
    }
    return list;
}
