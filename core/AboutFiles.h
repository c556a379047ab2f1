#pragma once
// The suite's program files the About box lists, with their dates: the newest of them
// is the date of the last download.
#include <array>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/DateUtils.h"

struct SuiteProgramFile {
    const char* file;
    const char* caption;
};
// In display order.
extern const std::array<SuiteProgramFile, 23> SuiteProgramFiles;

struct SuiteFileDate {
    std::string file;
    std::string caption;
    std::optional<rtl::TDateTime> date;  // nothing when the program folder lacks the file
};

// Each suite file of the folder (a Windows path) with its modification time. A file is
// looked for as a start of the program looks for it (win::FindProgramFile): without
// regard to case, and "Entrovo.exe" is also the program Entrovo built here.
std::vector<SuiteFileDate> ReadSuiteFileDates(const std::string& programFolder);
std::optional<rtl::TDateTime> NewestFileDate(const std::vector<SuiteFileDate>& dates);

// A program file's date as the suite tells the user of it: the run's short date order
// with the date's four-digit year.
std::string DownloadDateText(rtl::TDateTime date);
// "Last Download " and that date.
std::string LastDownloadText(rtl::TDateTime newest);

// A file time as the local date and time it stands for.
rtl::TDateTime FileTimeToDateTime(std::time_t time);
