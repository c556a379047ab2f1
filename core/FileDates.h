#pragma once
// File dates (YYMMDD, the year counted from 1980) and display dates. Every conversion
// returns a fixed fallback on failure and leaves DateConvFailed at 1, so a bad date in a
// record never stops the caller; with quiet = false it also shows why.
#include <string>

#include "platform/rtl/DateUtils.h"

extern int DateConvFailed;

std::string DateToFileDate(rtl::TDateTime date, bool quiet);
rtl::TDateTime FileDateToDateTime(const std::string& fileDate, bool quiet);
std::string FileDateToDisplayDate(const std::string& fileDate, bool quiet);
std::string FileDateToShortDisplayDate(const std::string& fileDate, bool quiet);
std::string DisplayDateToFileDate(const std::string& displayDate, bool quiet);

// The working date as the suite's programs are given it on their command lines and in
// their report-data records: SysDateStr := SysDate as a file date.
void SetSysDateStr();

// Two-digit years typed anywhere in the program fall in 1980-2079.
void SetFileDateYearWindow();
