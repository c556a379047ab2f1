#include "mainwin/TempFiles.h"

#include <ctime>
#include <functional>
#include <optional>
#include <string_view>

#include "core/AboutFiles.h"
#include "core/QvGlobals.h"
#include "core/WsidIni.h"
#include "platform/fs/Files.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The name, upper-cased, holds `part` from its character `position` (counted from 1).
bool HasAt(const std::string& name, std::size_t position, std::string_view part) {
    const std::string upper = rtl::UpperCase(name);
    return upper.size() >= position - 1 + part.size() && upper.compare(position - 1, part.size(), part) == 0;
}

struct TempPattern {
    std::string mask;
    std::function<bool(const fs::FoundFile&)> also;  // a further condition, or none
    bool ofWsid = false;                             // the mask ends in this workstation's WSID
};

// The entry's file date shown as a date is todayText; none, or a folder's, counts as
// unknown and so as today's.
bool EntryFromToday(const std::string& todayText, const fs::FoundFile* entry) {
    if (!entry || entry->isFolder) return true;
    return rtl::DateToStr(FileTimeToDateTime(entry->mtime)) == todayText;
}

}  // namespace

bool IsFileFromToday(const std::string& todayText, const std::string& fileName) {
    const std::optional<fs::FoundFile> entry = fs::FindEntry(DataPath, fileName);
    return EntryFromToday(todayText, entry ? &*entry : nullptr);
}

int DeleteTemporaryFiles(rtl::TDateTime today) {
    const std::string todayText = rtl::DateToStr(today);
    const std::string wsid = Wsid.str();
    const TempPattern patterns[] = {
        // Report data, but not the statement programs' own RDSTAT files.
        {"rd*.00", [](const fs::FoundFile& f) { return !HasAt(f.name, 3, "STAT"); }},
        {"gc????" + wsid, nullptr, true},
        {"*.*", [](const fs::FoundFile& f) { return f.size == 0; }},
        {"M*.TXT",
         [](const fs::FoundFile& f) {
             if (f.name.size() < 2 || HasAt(f.name, 3, "DEL")) return false;
             const char second = rtl::UpperCase(f.name.substr(1, 1))[0];
             return second == 'C' || second == 'T' || second == 'W' || second == 'D';
         }},
        {"SORT???.*", nullptr},
        {"*.srt", nullptr},
        {"m??dat??.tmp", nullptr},
        {"M?????" + wsid, nullptr, true},
    };
    // Text that is no WSID would widen a mask ("M?????*"): those masks are then left out.
    const bool knownWsid = IsValidWsid(wsid);
    int deleted = 0;
    for (const TempPattern& p : patterns) {
        if (p.ofWsid && !knownWsid) continue;
        for (const fs::FoundFile& f : fs::FindFiles(DataPath + "\\" + p.mask)) {
            if (p.also && !p.also(f)) continue;
            // The entry as found: a name holding '\' is a file of the data folder, never a
            // path to somewhere else.
            if (EntryFromToday(todayText, &f)) continue;
            if (fs::DeleteFoundFile(f)) ++deleted;
        }
    }
    return deleted;
}

std::string TemporaryFilesDeletedText(int count) {
    return rtl::IntToStr(count) + (count == 1 ? " temporary file has been successfully deleted."
                                               : " temporary files have been successfully deleted.");
}
