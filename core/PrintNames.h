#pragma once
// Print-file names: the two-letter prefix of each report, the four-character time name
// of screen and report-data files, the names generated from a "*" or "+" pattern, and
// the rules a print-file name must keep (8.3 form, none of the refused characters).
//
// Nothing here holds state but the random generator of GetTimeName, so the stack
// worker may name its files while the user-interface thread names its own.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/rtl/DateUtils.h"

// Indexed by the Printing Choices report number, [1..90]; two blanks where a number has
// no report of its own.
extern const std::array<std::string, 91> ReportPrefixes;
// [1..36]: entry k holds the digit of value k - 1 ("0".."9", "A".."Z").
extern const std::array<std::string, 37> Base36Digits;

// The prefix of a report number; two blanks for a number outside 1..90, so that a name
// built from it is refused for its blanks rather than read out of the table.
std::string ReportPrefix(int rptNum);

// The four-character name of a count (the callers pass the tick count). Values above
// 36^4 - 1 are first cut to their last digits; n is left as reduced. A position whose
// remainder does not exceed its divisor gets a random digit "0".."8". Safe from any thread.
std::string GetTimeName(std::int64_t& n);

// The name a pattern beginning with "*" or "+" stands for: the report's prefix and the
// working date (MMDDYY, for "*") or the time of day (HHMMSS, for "+"), then "." and the
// pattern's characters 2-4 unless its second character is a "." ("*XYZ" ends in ".XYZ",
// "*.TXT" and "*" in nothing). "*+" and "+*" give the date-and-hour name: prefix, month,
// day, "T", hour and minute around a dot (BS0305T0.907). Uses SysDate, the clock and
// CurRptNum.
std::string StarPlus(const std::string& name);
// The same for a given report, working date and time of day.
std::string StarPlus(const std::string& name, int rptNum, rtl::TDateTime workingDate, rtl::TDateTime timeOfDay);

// Folder, a backslash unless the folder ends with one, and name.
std::string DoPrintPathFileName(const std::string& folder, const std::string& name);

bool DoesPrintFileExist(const std::string& fullName);

// ---- Name rules -----------------------------------------------------------------------

// The format a name is checked for.
struct PrintNameFormat {
    bool pdfChosen = false;   // PDF is the chosen format
    bool pdfAllowed = false;  // the report may be written as PDF
    bool statementsText = false;  // Statements with Text chosen: written as PDF when allowed
    // The output is a PDF document, so the name must end in ".PDF".
    bool MakesPdf() const { return pdfAllowed && (pdfChosen || statementsText); }
};

// What is wrong with a name by the rules that need no question: blanks, refused
// characters, the suffix of a pattern. Nothing when the name passes. The texts are the
// ones IsPrintFileNameOK shows.
std::optional<std::string> PrintFileNameFault(const std::string& name, const PrintNameFormat& format);

// The whole check with its messages and its question: may put ".PDF" on the name (the
// caller shows the new name). True when the name is accepted.
bool IsPrintFileNameOK(std::string& name, const PrintNameFormat& format);

// Leaving the name box: the length rules and the rules of the "*" and "+" patterns.
// Nothing when the name may stay.
std::optional<std::string> EditFileNameFault(const std::string& name);

// Typing in the name box: a key that is refused, and what is shown for it.
bool IsRefusedNameKey(char key);
extern const std::string RefusedNameKeyMsg;

enum class PrintFileFormat { None, Text, Data, Pdf };
// The name after a format is chosen: PDF puts ".PDF" in place of the extension, Text
// turns the first ".PDF" into ".TXT", Data leaves it.
std::string FixPrintFileExt(const std::string& name, PrintFileFormat format);
