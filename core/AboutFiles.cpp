/*
 * Collects the dates of the suite's program files and words the newest as the last download.
 * ReadSuiteFileDates looks up each file of the fixed table, NewestFileDate picks the latest date
 * found, and LastDownloadText formats it. A file without a date stays in the list and is passed
 * over in the comparison.
 */
#include "core/AboutFiles.h"

#include <cctype>

#include "platform/fs/Files.h"
#include "platform/fs/PathStr.h"
#include "platform/fs/Paths.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/win/Process.h"

// The size is fixed here and in the header. An entry removed without lowering it would leave null
// pointers at the end, which ReadSuiteFileDates would turn into strings.
const std::array<SuiteProgramFile, 23> SuiteProgramFiles = {{
    {"Kestral.exe", "Account Status"},
    {"Corvane.exe", "Billing Generator"},
    {"Dossiel.exe", "Case Maintenance"},
    {"Dossmark.exe", "Case Manager"},
    {"Patronet.exe", "Client Maintenance"},
    {"Tardeo.exe", "Delinquent Account Tracking"},
    {"Vorlink.exe", "Electronic Billing"},
    {"Ingestra.exe", "Generic Import"},
    {"Swapwell.exe", "Global Change (Clients & Cases)"},
    {"Swapall.exe", "Global Change (Other)"},
    {"QVWHelp.Chm", "Help Files"},
    {"QvlMain.exe", "Main Menu"},
    {"Besks.exe", "BESK Creation & Maintenance"},
    {"Tolvey.exe", "BESK Delayed Printing"},
    {"Beskrun.exe", "BESK Printing"},
    {"Lacunet.exe", "Missing Time Report"},
    {"Orvinne.exe", "Phase Budgeting"},
    {"Fendrel.exe", "Prebilling Ledgers"},
    {"Farlink.exe", "Remote Import"},
    {"Lumaro.exe", "Report Viewer"},
    {"Quillan.exe", "Reports"},
    {"Guardane.exe", "Security"},
    {"Entrovo.exe", "Transaction Entry & Maintenance"},
}};

// The result has one element for each table entry, in table order, even when the folder holds none
// of the files.
std::vector<SuiteFileDate> ReadSuiteFileDates(const std::string& programFolder) {
    std::vector<SuiteFileDate> dates;
    const std::string folder = fs::IncludeTrailingPathDelimiter(programFolder);
    for (const SuiteProgramFile& entry : SuiteProgramFiles) {
        SuiteFileDate date{entry.file, entry.caption, std::nullopt};
        // A program is found as a start of it finds it: the programs built here carry no
        // ".exe", and a name is matched without regard to case.
        if (const std::optional<std::filesystem::path> found = win::FindProgramFile(folder + entry.file))
            if (const std::optional<std::time_t> age = fs::FileAge(fs::ToWindowsPath(*found)))
                date.date = FileTimeToDateTime(*age);
        dates.push_back(std::move(date));
    }
    return dates;
}

// Returns nothing when no file has a date, so a caller must test the result before wording it. Of
// equal dates the first is kept.
std::optional<rtl::TDateTime> NewestFileDate(const std::vector<SuiteFileDate>& dates) {
    std::optional<rtl::TDateTime> newest;
    for (const SuiteFileDate& d : dates)
        if (d.date && (!newest || *d.date > *newest)) newest = d.date;
    return newest;
}

std::string DownloadDateText(rtl::TDateTime date) {
    // The short form has a two-digit year; the download date is written with its real
    // year, whichever century the file comes from.
    std::string format = rtl::FormatSettings.ShortDateFormat;
    // Finds the first run of y in either case. With "M/d/yy" the run covers positions 4 to 6, end
    // excluded, and the format becomes "M/d/yyyy". The cast matters because tolower is undefined
    // for negative char values.
    std::size_t y = 0;
    while (y < format.size() && std::tolower(static_cast<unsigned char>(format[y])) != 'y') ++y;
    if (y == format.size()) {
        // A format without any year gets one at its end: "M/d" becomes "M/d/yyyy".
        format += "/yyyy";
    } else {
        std::size_t end = y;
        while (end < format.size() && std::tolower(static_cast<unsigned char>(format[end])) == 'y') ++end;
        // The whole run is replaced, so a format that already has four y stays the same.
        format.replace(y, end - y, "yyyy");
    }
    return rtl::FormatDateTime(format, date);
}

std::string LastDownloadText(rtl::TDateTime newest) { return "Last Download " + DownloadDateText(newest); }

// The date gives whole days and the time the fraction, so their sum is one value that can be
// compared.
rtl::TDateTime FileTimeToDateTime(std::time_t time) {
    std::tm local{};
    localtime_r(&time, &local);
    // tm counts years from 1900 and months from 0: 124 and 2 mean March 2024. It also allows a
    // leap second of 60, which is held at 59 for the encoding.
    return rtl::EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
           rtl::EncodeTime(local.tm_hour, local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec, 0);
}
