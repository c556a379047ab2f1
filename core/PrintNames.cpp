/*
 * Builds print-file names from report numbers, dates, clock times and tick counts, and judges
 * names that were typed or stored. StarPlus joins a ReportPrefix to a date or time string prepared
 * by PadAndStrip, while GetTimeName works on a count alone. Checking has two layers:
 * PrintFileNameFault decides without a dialog, and IsPrintFileNameOK shows its text and then
 * settles the ".PDF" ending, which can change the caller's name. The remaining functions serve the
 * name box while it is edited, so they apply length and pattern rules that the final check does
 * not repeat.
 */
#include "core/PrintNames.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <random>

#include "core/QvGlobals.h"
#include "platform/fs/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"

// The blanks are filled in first, so a number missing from the list keeps them; entry 0 is emptied
// last. A prefix does not identify its report: 36 and 61 both give "TB".
const std::array<std::string, 91> ReportPrefixes = [] {
    std::array<std::string, 91> p;
    p.fill("  ");
    const std::pair<int, const char*> named[] = {
        {1, "BS"},  {2, "BL"},  {3, "BA"},  {4, "AL"},  {5, "AB"},  {6, "AW"},  {7, "AS"},  {8, "AD"},  {9, "LA"},
        {10, "LT"}, {11, "LR"}, {12, "TM"}, {13, "TW"}, {14, "TF"}, {31, "BC"}, {32, "BT"}, {33, "BD"}, {34, "BW"},
        {35, "BE"}, {36, "TB"}, {37, "CA"}, {38, "TI"}, {39, "TA"}, {40, "BG"}, {41, "UP"}, {42, "CO"}, {43, "GC"},
        {44, "IR"}, {61, "TB"}, {62, "HR"}, {63, "GL"}, {64, "GI"}, {65, "CC"}, {66, "CL"}};
    for (const auto& [n, prefix] : named) p[static_cast<std::size_t>(n)] = prefix;
    p[0] = "";
    return p;
}();

// Entry 0 stays an empty string because GetTimeName looks up quotients that start at 1: entry 1 is
// "0", entry 11 is "A" and entry 36 is "Z".
const std::array<std::string, 37> Base36Digits = [] {
    std::array<std::string, 37> d;
    const std::string digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (std::size_t k = 1; k <= 36; ++k) d[k] = digits.substr(k - 1, 1);
    return d;
}();

const std::string RefusedNameKeyMsg =
    "Do not use characters  / \\ : ? \" < > | , = [ ] in the print file name";

namespace {

const std::string kRefusedCharsTail = "File names must not contain the characters  / \\ : * ? \" < > |";

// The table is read from entry 1 to 14. An empty entry among them would be found in every string
// and so refuse every name.
bool HasRefusedChar(const std::string& s) {
    for (std::size_t i = 1; i <= 14; ++i)
        if (s.find(BadFileNameChars[i]) != std::string::npos) return true;
    return false;
}

bool IsPattern(const std::string& name) { return !name.empty() && (name[0] == '*' || name[0] == '+'); }

// Such a name also passes IsPattern, so callers must test for the pair before they treat the first
// character alone as the pattern.
bool IsDateAndHourPattern(const std::string& name) {
    return name.rfind("*+", 0) == 0 || name.rfind("+*", 0) == 0;
}

// A random digit "0".."8" for a position the count leaves empty; the generator is the
// one state that calls share, so it is drawn under a lock.
char RandomDigit() {
    // Both statics are set up once, on the first call, and the language makes that setup safe
    // between threads; the lock covers the draws that follow.
    static std::mutex m;
    static std::mt19937 generator(
        std::random_device{}() ^
        static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::lock_guard lock(m);
    return static_cast<char>('0' + std::uniform_int_distribution<int>(0, 8)(generator));
}

// A date or time string with one-digit parts made two digits, a four-digit year cut to
// two, and the separators taken out: "3/5/2026" gives "030526", "9:07:03 AM" "090703 AM".
std::string PadAndStrip(std::string s, char separator, bool isDate) {
    // The first part has to be padded before the second is looked at, since index 4 is the second
    // separator only then: "3/5/2026" becomes "03/5/2026", then "03/05/2026". The year cut then
    // drops characters 6 and 7, the century, before the separators go.
    if (s.size() >= 2 && s[1] == separator) s.insert(0, "0");
    if (s.size() >= 5 && s[4] == separator) s.insert(3, "0");
    if (isDate && s.size() == 10) s = s.substr(0, 6) + s.substr(8, 2);
    s.erase(std::remove(s.begin(), s.end(), separator), s.end());
    return s;
}

}  // namespace

std::string ReportPrefix(int rptNum) {
    if (rptNum < 1 || rptNum > 90) return "  ";
    return ReportPrefixes[static_cast<std::size_t>(rptNum)];
}

// Reduces the count to what four base-36 positions can hold, then takes one character per divisor
// from the left. For 123456789 the cuts give 3456789 and then 456789, whose quotients 9, 28, 16
// and 21 name "8RFK".
std::string GetTimeName(std::int64_t& n) {
    while (n > 1679615) {
        std::string digits = std::to_string(n);
        // A seven-digit value loses its first digit and is then at most 999999, which ends the
        // loop. A longer one is cut to seven digits and may need another round.
        if (digits.size() == 7)
            digits.erase(0, 1);
        else
            digits = digits.substr(digits.size() - 7);
        n = std::stoll(digits);
    }
    static constexpr std::int64_t kDivisors[4] = {46656, 1296, 36, 0};
    std::string name(4, ' ');
    for (int i = 0; i < 4; ++i) {
        const std::int64_t divisor = kDivisors[i];
        // Equality counts as empty too, so a quotient taken below is at least 1 and the empty
        // entry 0 of Base36Digits is not reached. The count is left as it is here: a remainder of
        // 36 at the third position gives a random digit there and "Z" in the last.
        if (n <= divisor) {
            name[static_cast<std::size_t>(i)] = RandomDigit();
        } else if (i == 3) {
            // The positions before leave at most 36 here.
            name[3] = Base36Digits[static_cast<std::size_t>(std::min<std::int64_t>(n, 36))][0];
        } else {
            // A quotient of 36 occurs when the remainder was left over by an equal divisor: 1296
            // at the third position gives 36 and leaves 0.
            const std::int64_t q = std::min<std::int64_t>(n / divisor, 36);
            name[static_cast<std::size_t>(i)] = Base36Digits[static_cast<std::size_t>(q)][0];
            n -= q * divisor;
        }
    }
    return name;
}

// A name that is no pattern comes back unchanged. A generated name begins with the report's
// prefix, so passing it through again does no harm.
std::string StarPlus(const std::string& name, int rptNum, rtl::TDateTime workingDate, rtl::TDateTime timeOfDay) {
    if (!IsPattern(name)) return name;
    const std::string d = PadAndStrip(rtl::DateToStr(workingDate), rtl::FormatSettings.DateSeparator, true);
    const std::string t = PadAndStrip(rtl::TimeToStr(timeOfDay), rtl::FormatSettings.TimeSeparator, false);
    const std::string prefix = ReportPrefix(rptNum);
    // The dot after the first hour digit keeps the name in 8.3 form: two letters, four date
    // digits, "T" and one hour digit make eight. Whatever follows the two pattern characters is
    // ignored.
    if (IsDateAndHourPattern(name))
        return prefix + rtl::Copy(d, 1, 2) + rtl::Copy(d, 3, 2) + "T" + rtl::Copy(t, 1, 1) + "." + rtl::Copy(t, 2, 1) +
               rtl::Copy(t, 3, 2);
    // Taking six characters leaves out an AM or PM at the end of the time string.
    std::string result = prefix + (name[0] == '*' ? rtl::Copy(d, 1, 6) : rtl::Copy(t, 1, 6));
    if (name.size() > 1 && name[1] != '.') result += "." + rtl::Copy(name, 2, 3);
    return result;
}

std::string StarPlus(const std::string& name) { return StarPlus(name, CurRptNum, SysDate, rtl::Now()); }

// An empty folder gives a name that starts with a backslash, which is why GetPrintTBInfo tests for
// a missing folder and name before it joins them.
std::string DoPrintPathFileName(const std::string& folder, const std::string& name) {
    if (!folder.empty() && folder.back() == '\\') return folder + name;
    return folder + "\\" + name;
}

bool DoesPrintFileExist(const std::string& fullName) { return fs::FileExists(fullName); }

// The tests run from the general to the particular and the first fault found is the one reported.
// The trimmed copy serves the blank tests alone, so blanks around a name are not a fault here; the
// later tests see the name as given.
std::optional<std::string> PrintFileNameFault(const std::string& name, const PrintNameFormat& format) {
    const std::string trimmed = rtl::Trim(name);
    if (trimmed.empty()) return "The print-to-file name must not be blank.\r";
    if (trimmed.find(' ') != std::string::npos) return "There must be no blanks in the print-file name.\r";
    // Statements written as PDF carry the ".PDF" that the question below would give them.
    if (!format.pdfChosen && !format.MakesPdf() && rtl::UpperCase(name).find(".PDF") != std::string::npos)
        return "You may not use the file extension PDF when writing a report to a data or text file.";
    // For a pattern the leading mark is left out of the character test and the suffix alone is
    // judged: "*XYZ" tests "XYZ". A lone mark and the date-and-hour pair have no suffix to judge.
    if (!IsPattern(name)) {
        if (HasRefusedChar(name)) return "The print-to-file name,  " + name + ",  is not valid." + "\r" + kRefusedCharsTail;
    } else if (name.size() >= 2 && !IsDateAndHourPattern(name)) {
        const std::string rest = name.substr(1);
        if (HasRefusedChar(rest)) return "The print-to-file name suffix,  " + rest + ",  is not valid." + "\r" + kRefusedCharsTail;
    }
    return std::nullopt;
}

bool IsPrintFileNameOK(std::string& name, const PrintNameFormat& format) {
    if (const auto fault = PrintFileNameFault(name, format)) {
        ui::MessageDlg(*fault, ui::mtError, {ui::mbOK});
        return false;
    }
    // A pattern is accepted without an ending, because the name it stands for does not exist yet.
    if (IsPattern(name) || !format.MakesPdf()) return true;
    const std::size_t dot = name.find('.');
    if (dot == std::string::npos) {
        name += ".PDF";
        return true;
    }
    if (rtl::UpperCase(name).find(".PDF") != std::string::npos) return true;
    // The cut is at the first dot, so "A.B.TXT" is offered as "A.PDF". If the user declines, the
    // name stays as it was and the check fails.
    const std::string renamed = name.substr(0, dot + 1) + "PDF";
    if (ui::MessageDlg("You are creating a report in PDF format.\r\rChange " + name + " to " + renamed + "?",
                       ui::mtConfirmation, ui::mbYesNo) == ui::mrYes) {
        name = renamed;
        return true;
    }
    ui::MessageDlg("The print-to-file name must have a '.PDF' suffix.  Change the filename accordingly or select a "
                   "different print to file format.",
                   ui::mtError, {ui::mbOK});
    return false;
}

std::optional<std::string> EditFileNameFault(const std::string& name) {
    const int firstDot = rtl::Pos(".", name);
    const std::size_t lastDot = name.rfind('.');
    // These are the 8.3 limits: twelve characters in all, the first dot no later than the ninth
    // place, and eight characters when there is no dot.
    if (name.size() >= 13 || firstDot > 9 || (firstDot == 0 && name.size() > 8)) return "File name is too long!";
    // The difference counts the dot itself, so 4 means an extension of three characters.
    if (lastDot != std::string::npos && name.size() - lastDot > 4) return "File extension is too long!";
    if (rtl::Trim(name).find(' ') != std::string::npos) return "There must be no blanks in the print-file name.";
    // In second place a mark is allowed behind the other mark alone: "*+" and "+*" pass, "**" and
    // "A+" do not.
    if (name.size() >= 2 && ((name[1] == '*' && name[0] != '+') || (name[1] == '+' && name[0] != '*')))
        return "To use the *+ feature, the first character of the file name must be a * or a +.";
    if (rtl::Pos("*", name) > 2 || rtl::Pos("+", name) > 2)
        return "Use * and/or + only in first two positions of file name.";
    return std::nullopt;
}

// The two pattern marks pass at the keyboard wherever they are typed; EditFileNameFault looks at
// their position when the box is left.
bool IsRefusedNameKey(char key) {
    if (key == '*' || key == '+') return false;
    for (std::size_t i = 1; i <= 14; ++i)
        if (BadFileNameChars[i][0] == key) return true;
    return false;
}

// An empty name stays empty, so choosing PDF does not produce a bare ".PDF". PDF cuts at the last
// dot, unlike the question in IsPrintFileNameOK: "A.B.TXT" becomes "A.B.PDF".
std::string FixPrintFileExt(const std::string& name, PrintFileFormat format) {
    if (name.empty()) return name;
    switch (format) {
    case PrintFileFormat::Pdf: {
        const std::size_t dot = name.rfind('.');
        return (dot == std::string::npos ? name : name.substr(0, dot)) + ".PDF";
    }
    case PrintFileFormat::Text: {
        std::string s = name;
        if (const std::size_t at = s.find(".PDF"); at != std::string::npos) s.replace(at, 4, ".TXT");
        return s;
    }
    default:
        return name;
    }
}
