#include "mainwin/TempFiles.h"

#include <ctime>
#include <functional>
#include <optional>
#include <string_view>

#include "core/AboutFiles.h"
#include "core/QvGlobals.h"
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
};

}  // namespace

bool IsFileFromToday(const std::string& todayText, const std::string& fileName) {
    const std::optional<std::time_t> age = fs::FileAge(DataPath + "\\" + fileName);
    if (!age) return true;
    return rtl::DateToStr(FileTimeToDateTime(*age)) == todayText;
}

int DeleteTemporaryFiles(rtl::TDateTime today) {
    const std::string todayText = rtl::DateToStr(today);
    const std::string wsid = Wsid.str();
    const TempPattern patterns[] = {
        // Report data, but not the statement programs' own RDSTAT files.
        {"rd*.00", [](const fs::FoundFile& f) { return !HasAt(f.name, 3, "STAT"); }},
        {"gc????" + wsid, nullptr},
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
        {"M?????" + wsid, nullptr},
    };
    int deleted = 0;
    for (const TempPattern& p : patterns)
        for (const fs::FoundFile& f : fs::FindFiles(DataPath + "\\" + p.mask)) {
            if (p.also && !p.also(f)) continue;
            if (IsFileFromToday(todayText, f.name)) continue;
            if (fs::DeleteFile(DataPath + "\\" + f.name)) ++deleted;
        }
    return deleted;
}

std::string TemporaryFilesDeletedText(int count) {
    return rtl::IntToStr(count) + (count == 1 ? " temporary file has been successfully deleted."
                                               : " temporary files have been successfully deleted.");
}
