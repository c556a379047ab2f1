/*
 * Produces the employee and rate reports from a run request that travels as one fixed-column
 * string. PackChainInfo writes that string and EmpRep reads it back through ChainInfoConvert,
 * copies the tables into memory and hands the rows to EList, RateList or Gaps. Those build text
 * lines and send them through NewPageWhenDue and PrintLine, which share the line position, page
 * limit and entry count. The printer or file is opened by the first page header, so a run without
 * lines opens nothing. OpenTables must have succeeded before anything that reads the tables.
 */
#include "tables/EmpLists.h"

#include <algorithm>
#include <exception>
#include <set>
#include <utility>

#include "core/FileDates.h"
#include "core/PrntDefLogic.h"
#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "platform/print/PageWriter.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"
#include "reports/ReportLineWriter.h"
#include "tables/EmpRecords.h"

namespace emplists {

namespace {

constexpr char kPackedBlank = '\x84';
// Works together with the page limit of 0 that EmpRep sets: the first NewPageWhenDue finds the
// limit passed, and Header sees this value and opens the output.
constexpr int kFirstLine = 1000;  // no page yet: the first line prints the first header
constexpr int kEmployeeLineEntries = 8;
constexpr int kRateCodeLineEntries = 7;
constexpr int kGapLineEntries = 20;
const std::string kRateLineLead(10, ' ');

void Fail(const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); }

// Trims after restoring the blanks, so a field packed as nothing but blanks comes back as empty
// text.
std::string Unmasked(std::string_view packed) {
    std::string s(packed);
    std::replace(s.begin(), s.end(), kPackedBlank, ' ');
    return rtl::Trim(s);
}

// Characters from..from+count-1 (from 1) of the packed text; short text gives what is there.
std::string Columns(std::string_view packed, std::size_t from, std::size_t count) {
    // substr throws when its start lies past the end, so a string that is too short is answered
    // with empty text here.
    if (packed.size() < from) return {};
    return std::string(packed.substr(from - 1, count));
}

// Gives exactly width characters, cutting a longer text where RightPad would keep it whole. The
// packed columns depend on this: one field too long would shift all those behind it.
std::string Fixed(std::string_view text, std::size_t width) {
    std::string s(text.substr(0, std::min(text.size(), width)));
    s.resize(width, ' ');
    return s;
}

}  // namespace

// EmpRep uses indexName only for the rate lists, where it names the index of the rate table; for
// the two employee lists it picks the index from the kind. A new row also needs the array size
// changed here and in the header.
const std::array<TListDef, 7>& Lists() {
    static const std::array<TListDef, 7> lists{{
        {0, 2, "Employee list by employee code (no rates)", "List sorted by Employee Code", "1", false},
        {1, 3, "Employee list by last name (no rates)", "List sorted by Employee Name", "2", false},
        {2, 4, "Rate list for all employees sorted by emp code", "Rate List sorted by Employee", "1", true},
        {3, 5, "Rate list for all employees sorted by rate code", "Rate List sorted by Rate Code", "2", true},
        {4, 6, "Rate list for 1 employee", "Rate List for Employee ", "1", true},
        {5, 7, "Employee list for 1 rate", "Rate List for Rate Code ", "2", true},
        {6, 8, "Search for gaps in rate codes", "Rate List - Gaps in Rate Codes", "2", true},
    }};
    return lists;
}

const TListDef* ListOfKind(int kind) {
    for (const TListDef& l : Lists())
        if (l.kind == kind) return &l;
    return nullptr;
}

const std::string EmployeeHeading =
    " Code    First Name         Last Name               Dept Class    Start Dt       Budget $ Budget Hours";

// Kinds 4 and 6 group rates under an employee. Whatever is not named here, kinds 5, 7 and 8 among
// them, gets the rate code heading.
std::string ColumnHeading(int kind) {
    if (kind == 2 || kind == 3) return EmployeeHeading;
    if (kind == 4 || kind == 6) return "Code   Employee Name";
    return "Rate code";
}

std::string Title(int kind, std::string_view code) {
    const TListDef* l = ListOfKind(kind);
    if (l == nullptr) return {};
    std::string title = l->title;
    // The titles of these two kinds end in a blank, so the code can follow directly.
    if (kind == 6 || kind == 7) title += std::string(code);
    return title;
}

std::string RightPad(std::string_view text, int width) {
    std::string s(text);
    if (static_cast<int>(s.size()) < width) s.resize(static_cast<std::size_t>(width), ' ');
    return s;
}

std::string LeftPad(std::string_view text, int width) {
    const int pad = width - static_cast<int>(text.size());
    return std::string(pad > 0 ? static_cast<std::size_t>(pad) : 0, ' ') + std::string(text);
}

// Works on the text alone and rounds nothing: "12.345" stays as it is, and an empty text becomes
// ".00".
std::string RateText(std::string_view numberText) {
    std::string s(numberText);
    if (s.find('.') == std::string::npos) s += ".00";
    if (s.size() >= 2 && s[s.size() - 2] == '.') s += "0";
    return s;
}

std::string LastCommaFirst(std::string_view firstName, std::string_view lastName) {
    const std::string first = rtl::Trim(firstName), last = rtl::Trim(lastName);
    if (first.empty()) return last;
    if (last.empty()) return first;
    return last + "," + first;
}

std::string HeaderLine(std::string_view reportDate, std::string_view title, int page) {
    // "Printed on " and an eight-character date take 19 columns and are padded to 23, so the
    // report name starts in column 24. RightPad cuts nothing, so a title that is too long pushes
    // the page number to the right.
    return RightPad(RightPad("Printed on " + std::string(reportDate), 23) + "QUORVANT Employee" + std::string(title),
                    119) +
           "Page " + std::to_string(page);
}

std::string PackChainInfo(int kind, std::string_view code) {
    std::string destination1, destination2;
    // 255 means the printer, here and in ChainInfoConvert and EmpRep; other values mean a file.
    if (PrintDest == 255) {
        if (PrinterName.size() > PrinterNameWidth) {
            Fail("The printer name " + PrinterName +
                 " is too long.\rEmployee reports can use printer names of at most " +
                 std::to_string(PrinterNameWidth) + " characters.");
            return {};
        }
        // A name of 50 characters puts 42 in the first destination and 8 in the second. The
        // separate 30-column name field below would cut it, which is why printer runs read the
        // name back from the destinations.
        destination1 = PrinterName.substr(0, std::min(PrinterName.size(), DestinationWidth));
        if (PrinterName.size() > DestinationWidth) destination2 = PrinterName.substr(DestinationWidth);
    } else {
        if (PrintFullName.size() > DestinationWidth) {
            Fail("The print file name " + PrintFullName +
                 " is too long.\rEmployee reports can print to file names of at most " +
                 std::to_string(DestinationWidth) + " characters.");
            return {};
        }
        destination1 = PrintFileName + GetLibraPathFmt(PrintToScreen == 1 ? DataPath : PrintFilePath);
        destination2 = PrintFullName;
    }
    // Columns, counted from 1: date 1-6, "ER" 7-8, blanks 9-12, workstation 13-14, kind 15-16,
    // destination type 17-19, printer code 20-21, printer name 22-51, destinations 52-93 and
    // 94-135, size code 136, page length 137-139, then the code from 140. ChainInfoConvert has
    // these positions as plain numbers, so a change of width here must be carried over there.
    std::string packed = Fixed(SysDateStr, 6) + "ER" + std::string(4, ' ') + Fixed(Wsid.str(), 2) +
                         Fixed(std::to_string(kind), 2) + Fixed(std::to_string(PrintDest), 3) +
                         Fixed(PrinterNumCode.str(), 2) + Fixed(PrinterName, 30) +
                         Fixed(destination1, DestinationWidth) + Fixed(destination2, DestinationWidth) +
                         Fixed(PrintSizeCode.str(), 1) + Fixed(PrintPageLen.str(), 3);
    if (kind == 6) packed += Fixed(code, 4);
    if (kind == 7) packed += Fixed(code, 2);
    // Blanks inside fields survive the trip as 0x84.
    std::replace(packed.begin(), packed.end(), ' ', kPackedBlank);
    return packed;
}

// Reads by position and raises no error for short text: missing columns come back empty and the
// numbers fall to their defaults.
TChainInfo ChainInfoConvert(std::string_view packed) {
    TChainInfo info;
    info.sysDate = Columns(packed, 1, 6);
    info.wsid = Columns(packed, 13, 2);
    const std::string kind = Columns(packed, 15, 1);
    // The field is two columns wide but the kinds are single digits, so its first column is
    // enough. Anything but a digit becomes 0, for which ListOfKind has no entry, and EmpRep stops.
    info.kind = kind.size() == 1 && kind[0] >= '0' && kind[0] <= '9' ? kind[0] - '0' : 0;
    info.printDest = rtl::StrToIntDef(Unmasked(Columns(packed, 17, 3)), 0);
    info.printerNumCode = Unmasked(Columns(packed, 20, 2));
    // The printer's name runs on into the second destination when it is longer than one.
    info.printerName =
        info.printDest == 255 ? Unmasked(Columns(packed, 52, 2 * DestinationWidth)) : Unmasked(Columns(packed, 22, 30));
    info.printFileName = Unmasked(Columns(packed, 52, DestinationWidth));
    info.printFullName = Unmasked(Columns(packed, 94, DestinationWidth));
    info.printSizeCode = Unmasked(Columns(packed, 136, 1));
    info.pageLength = reports::PageLengthInForce(Unmasked(Columns(packed, 137, 3)));
    // The other kinds leave the code empty, which ReadRates takes as a request for the whole
    // table.
    if (info.kind == 6) info.code = Unmasked(Columns(packed, 140, 4));
    if (info.kind == 7) info.code = Unmasked(Columns(packed, 140, 2));
    return info;
}

int FitFontHeight(int startHeight, const std::function<int(int height)>& charsPerLine) {
    // A measure that never gives way must not hold the run: no font is this large.
    constexpr int kLargest = 2000;
    // A height below 1 is never measured.
    int height = std::max(startHeight, 1);
    // Take a line of 2520 pixels and characters half as wide as they are high, rounded down. From
    // height 36, where 140 fit, the search climbs to 40, where 126 fit, and returns 39. From
    // height 44, where 114 fit, it comes down to 41, the first height at which 126 fit.
    const int fit = charsPerLine(height);
    if (fit > LineWidth) {
        while (height < kLargest && charsPerLine(height) > LineWidth) ++height;
        return std::max(height - 1, 1);
    }
    if (fit < LineWidth)
        while (height > 1 && charsPerLine(height) < LineWidth) --height;
    return height;
}

void EmployeeTBCalcFields(titan::TTable& employees) {
    employees.FieldByName("LastCommaFirst")
        .SetAsString(LastCommaFirst(employees.FieldByName("Employee First Name").AsString(),
                                    employees.FieldByName("Employee Last Name").AsString()));
}

}  // namespace emplists

using namespace emplists;

TEmpLists::TEmpLists(std::string dataPath)
    : EmployeeTB("EmployeeTB"), EmpRateTB("EmpRateTB"), dataPath_(std::move(dataPath)) {}

// Defined here because the header only declares PageWriter, and destroying the unique_ptr needs
// the complete type.
TEmpLists::~TEmpLists() = default;

bool TEmpLists::OpenTables() {
    // Turns an exception from one opening step into an error box and a false result.
    const auto step = [](const std::function<void()>& action, const std::string& failure) {
        try {
            action();
            return true;
        } catch (const std::exception&) {
            Fail(failure + ContactSuffix);
            return false;
        }
    };
    EmployeeTB.SetTableName(dataPath_ + "\\Yempl.lf;RES:Emp");
    // The table object outlives a close, so a second OpenTables must not add the field again.
    if (EmployeeTB.FindField("LastCommaFirst") == nullptr) {
        EmployeeTB.AddCalcField("LastCommaFirst", titan::TFieldType::ftString, 40);
        EmployeeTB.OnCalcFields = [](titan::TTable& t) { EmployeeTBCalcFields(t); };
    }
    EmpRateTB.SetTableName(dataPath_ + "\\Yemrt.lf;RES:Emprates");
    // The chain ends at the first failed step, so the user sees one error box. A table opened by
    // an earlier step stays open until CloseTables.
    return step([this] { EmployeeTB.Open(); }, "Unable to open file YEmpl.lf.") &&
           step([this] { EmployeeTB.SetIndexName("1"); }, "Unable to set index 1 in file YEmpl.lf.") &&
           step([this] { EmpRateTB.Open(); }, "Unable to open file YEmrt.lf.") &&
           step([this] { EmpRateTB.SetIndexName("2"); }, "Unable to set index 2 in file YEmrt.lf.");
}

// Each table is tested on its own, so this also clears up after an OpenTables that failed halfway.
void TEmpLists::CloseTables() {
    if (EmployeeTB.Active()) EmployeeTB.Close();
    if (EmpRateTB.Active()) EmpRateTB.Close();
}

// Rates of inactive employees count here too, so a code can be offered whose list then has nothing
// to print.
std::vector<std::string> TEmpLists::RateCodes() {
    std::vector<std::string> codes;
    try {
        EmpRateTB.SetIndexName("2");
        for (EmpRateTB.First(); !EmpRateTB.Eof(); EmpRateTB.Next()) {
            const std::string code = rtl::Trim(EmpRateTB.FieldByName("RateCode").AsString());
            if (std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(code);
        }
    } catch (const std::exception&) {
        // The box offers what could be read.
    }
    return codes;
}

bool TEmpLists::EmployeeHasRates(std::string_view empCode) {
    const std::string code = rtl::Trim(empCode);
    EmpRateTB.SetIndexName("1");
    // The search lands on the nearest record, not necessarily a match: asking for "AB12" may stop
    // at "AB13". The comparison below decides, with both sides trimmed because the stored code may
    // carry padding.
    EmpRateTB.FindNearest({PaddedEmpCode(code)});
    const bool found = !EmpRateTB.IsEmpty() && rtl::Trim(EmpRateTB.FieldByName("EmpCode").AsString()) == code;
    // Index 2 is the resting order of the rate table; methods that switch to index 1 put it back.
    EmpRateTB.SetIndexName("2");
    return found;
}

bool TEmpLists::RateCodeHeld(std::string_view rateCode) {
    const std::string code = rtl::Trim(rateCode);
    EmpRateTB.SetIndexName("2");
    EmpRateTB.FindNearest({RightPad(code, 2)});
    return !EmpRateTB.IsEmpty() && rtl::Trim(EmpRateTB.FieldByName("RateCode").AsString()) == code;
}

// Copies the whole table, inactive employees included, because the rate lists must be able to
// recognise an inactive employee by code.
std::vector<TEmpLists::TEmployee> TEmpLists::ReadEmployees(const std::string& indexName) {
    std::vector<TEmployee> employees;
    EmployeeTB.SetIndexName(indexName);
    for (EmployeeTB.First(); !EmployeeTB.Eof(); EmployeeTB.Next()) {
        TEmployee e;
        // Trimmed, since it becomes the key of byCode_ and is compared with the trimmed codes of
        // the rates.
        e.code = rtl::Trim(EmployeeTB.FieldByName("Employee Code").AsString());
        e.firstName = EmployeeTB.FieldByName("Employee First Name").AsString();
        e.lastName = EmployeeTB.FieldByName("Employee Last Name").AsString();
        e.dept = EmployeeTB.FieldByName("Employee Dept").AsString();
        e.empClass = EmployeeTB.FieldByName("Employee Class").AsString();
        e.hireDate = EmployeeTB.FieldByName("String Hire Date").AsBytes();
        e.budget = EmployeeTB.FieldByName("Budget $").AsString();
        e.budgetHours = EmployeeTB.FieldByName("Budget Hours").AsString();
        // "N" first in Unassigned marks an employee no longer active.
        const std::string flags = EmployeeTB.FieldByName("Unassigned").AsBytes();
        // A record without flag bytes counts as active.
        e.active = flags.empty() || flags[0] != 'N';
        employees.push_back(std::move(e));
    }
    EmployeeTB.SetIndexName("1");
    return employees;
}

std::vector<TEmpLists::TRate> TEmpLists::ReadRates(const std::string& indexName, const std::string& code) {
    std::vector<TRate> rates;
    EmpRateTB.SetIndexName(indexName);
    // The same key as lower and upper bound leaves just the records of that code. The padding
    // follows the index: an employee code for index 1, two characters for index 2.
    if (!code.empty()) {
        try {
            EmpRateTB.SetRange({indexName == "1" ? PaddedEmpCode(code) : RightPad(code, 2)},
                               {indexName == "1" ? PaddedEmpCode(code) : RightPad(code, 2)});
        } catch (const std::exception&) {
            // The empty result makes the run print nothing, and EmpRep then ends as Stopped.
            Fail(rtl::UpperCase(rtl::Trim(code)) + "  is not a valid code." + ContactSuffix);
            EmpRateTB.SetIndexName("2");
            return rates;
        }
    }
    for (EmpRateTB.First(); !EmpRateTB.Eof(); EmpRateTB.Next())
        rates.push_back({rtl::Trim(EmpRateTB.FieldByName("EmpCode").AsString()),
                         rtl::Trim(EmpRateTB.FieldByName("RateCode").AsString()),
                         RateText(EmpRateTB.FieldByName("Rate").AsString())});
    // A range left in force would hide all other codes from the next reader of the table.
    if (EmpRateTB.RangeActive()) EmpRateTB.CancelRange();
    EmpRateTB.SetIndexName("2");
    return rates;
}

// The pointer leads into byCode_ and holds until the next EmpRep clears the map.
const TEmpLists::TEmployee* TEmpLists::EmployeeOf(const std::string& code) const {
    const auto it = byCode_.find(code);
    return it == byCode_.end() ? nullptr : &it->second;
}

// A rate whose employee is not on file does not count as inactive, so it is still printed;
// PrintEmp reports the unknown code.
bool TEmpLists::Inactive(const TRate& rate) const {
    const TEmployee* e = EmployeeOf(rate.empCode);
    return e != nullptr && !e->active;
}

TEmpLists::TRunEnd TEmpLists::EmpRep(std::string_view chainInfo) {
    info_ = ChainInfoConvert(chainInfo);
    screenFile_.clear();
    const TListDef* list = ListOfKind(info_.kind);
    if (list == nullptr) return TRunEnd::Stopped;
    // Everything a previous run left behind is reset, because one object can serve several runs.
    linePos_ = kFirstLine;
    pageNum_ = 0;
    pageLimit_ = 0;
    entryCount_ = 0;
    begun_ = false;
    toPrinter_ = info_.printDest == 255;
    // A full name beginning with "NONE" asks for the screen; PrintToFileSetUp replaces it with a
    // real path.
    toScreen_ = !toPrinter_ && info_.printFullName.rfind("NONE", 0) == 0;
    printer_.reset();
    const std::string date = FileDateToDisplayDate(info_.sysDate, true);
    // Leaves out characters 7 and 8, so "03/15/2024" becomes "03/15/24".
    reportDate_ = rtl::Copy(date, 1, 6) + rtl::Copy(date, 9, 2);
    title_ = Title(info_.kind, info_.code);

    try {
        const std::vector<TEmployee> employees = ReadEmployees(info_.kind == 3 ? "2" : "1");
        byCode_.clear();
        // Must be filled before the lists run, as Inactive and EmployeeOf look here. Of two
        // records with the same code the first one stays.
        for (const TEmployee& e : employees) byCode_.emplace(e.code, e);
        // Looks at the whole tables before any output is opened. A single code without rates is
        // not caught here: that run prints nothing and ends as Stopped.
        if (list->rates && (EmployeeTB.RecordCount() == 0 || EmpRateTB.RecordCount() == 0)) return TRunEnd::Empty;
        if (!list->rates)
            EList(employees);
        else if (info_.kind == 8)
            Gaps(employees, ReadRates(list->indexName, {}));
        else
            RateList(ReadRates(list->indexName, info_.code));
    } catch (const TStop&) {
        // TStop comes from the two set-up methods when the destination cannot be used.
        if (printer_) printer_->Abort();
        file_.Discard();
        return TRunEnd::Stopped;
    } catch (const std::exception& e) {
        Fail(e.what());
        if (printer_) printer_->Abort();
        file_.Discard();
        return TRunEnd::Stopped;
    }
    if (!EndOutput()) return TRunEnd::Stopped;
    // Set after the file has closed successfully, so the form is not given an incomplete one.
    if (toScreen_) screenFile_ = info_.printFullName;
    return TRunEnd::Printed;
}

bool TEmpLists::EndOutput() {
    // A run that printed nothing has no job to end and no file to show.
    if (!begun_) return false;
    if (toPrinter_) {
        const bool ended = printer_->End();
        printer_.reset();
        return ended;
    }
    return file_.Close();
}

// ---- The lists ------------------------------------------------------------------------

void TEmpLists::EList(const std::vector<TEmployee>& employees) {
    for (const TEmployee& e : employees) {
        if (!e.active) continue;
        const std::string date = FileDateToDisplayDate(e.hireDate, false);
        const std::string hired = rtl::Copy(date, 1, 6) + rtl::Copy(date, 9, 2);
        // Comes before the test on entryCount_, because a new header sets the count to 0 and so
        // gives the first entry its empty line. One check covers both lines: with a limit of 63,
        // an empty line at 63 puts the entry on 64.
        NewPageWhenDue();
        // Each field is both cut and padded to its width, so a long name cannot move the columns
        // behind it.
        std::string line = " " + rtl::Format("%-9.9s%-19.19s%-24.24s%-5.5s%-9.9s%-9.9s", e.code, e.firstName,
                                             e.lastName, e.dept, e.empClass, hired);
        if (e.budget != "0") line += std::string(10, ' ') + rtl::Format("%-9.9s", e.budget);
        if (e.budgetHours != "0") line += std::string(3, ' ') + rtl::Format("%-9.9s", e.budgetHours);
        // The first entry of a page and every fifth after it follow an empty line.
        if (entryCount_ % 5 == 0) PrintLine("");
        PrintLine(line);
        ++entryCount_;
    }
}

void TEmpLists::RateList(const std::vector<TRate>& rates) {
    const bool byEmployee = info_.kind == 4 || info_.kind == 6;
    pending_ = kRateLineLead;
    entryCount_ = 0;
    previousCode_.clear();
    // Relies on the rates arriving sorted by the group code, since a new group is recognised by
    // comparing with the previous code only. Ten rates of one employee give a line of eight,
    // printed when full, and a line of two, printed by the next group or after the loop.
    for (const TRate& r : rates) {
        // Skipped before the group test, so an inactive employee gets no name line either.
        if (Inactive(r)) continue;
        if (byEmployee && r.empCode != previousCode_) PrintEmp(r.empCode);
        if (!byEmployee && r.rateCode != previousCode_) PrintRtCd(r.rateCode);
        NewPageWhenDue();
        ++entryCount_;
        if (byEmployee) {
            // An entry takes 15 columns: the rate code in 3, the rate set right in 10, and two
            // blanks.
            pending_ += RightPad(r.rateCode, 3) + rtl::Format("%10.10s", r.rateText) + "  ";
            if (entryCount_ == kEmployeeLineEntries) PrintPending();
        } else {
            // An entry takes 17 columns: the employee code in 5, the rate set right in 10, and two
            // blanks.
            pending_ += RightPad(r.empCode, 5) + LeftPad(r.rateText, 10) + "  ";
            if (entryCount_ == kRateCodeLineEntries) PrintPending();
        }
    }
    if (entryCount_ > 0) PrintLine(pending_);
}

void TEmpLists::PrintPending() {
    PrintLine(pending_);
    // The next line starts with blanks, so a rate code stands only on the first line of its group.
    pending_ = kRateLineLead;
    entryCount_ = 0;
}

void TEmpLists::PrintEmp(const std::string& empCode) {
    previousCode_ = empCode;
    NewPageWhenDue();
    // Prints what is left of the previous employee before the new name line.
    if (entryCount_ > 0) PrintLine(pending_);
    if (const TEmployee* e = EmployeeOf(empCode))
        PrintLine(RightPad(empCode, 7) + rtl::TrimLeft(rtl::TrimRight(e->firstName) + " " + e->lastName));
    else
        Fail(rtl::UpperCase(empCode) + "  is not a valid code." + ContactSuffix);
    // For an unknown employee the box replaces the name line, and the rates still follow.
    pending_ = kRateLineLead;
    entryCount_ = 0;
}

void TEmpLists::PrintRtCd(const std::string& rateCode) {
    previousCode_ = rateCode;
    NewPageWhenDue();
    if (entryCount_ > 0) PrintLine(pending_);
    // The entries of every line begin in column 11.
    pending_ = RightPad(rateCode, 2) + std::string(8, ' ');
    entryCount_ = 0;
}

void TEmpLists::Gaps(const std::vector<TEmployee>& employees, const std::vector<TRate>& rates) {
    std::vector<std::string> active;
    for (const TEmployee& e : employees)
        if (e.active) active.push_back(e.code);
    // With code A held by 001 and 002, code B by 001, and 001 to 003 active, the output is 003
    // under A, then 002 and 003 under B. An active employee without any rate appears under every
    // code searched.
    std::set<std::pair<std::string, std::string>> held;
    for (const TRate& r : rates) held.emplace(r.rateCode, r.empCode);
    // Only codes that an active employee holds are searched: a code of inactive
    // employees alone is no gap of anyone's.
    std::vector<std::string> codes;
    // The rates come in rate-code order, so comparing with the last code added is enough to keep
    // each code once.
    for (const TRate& r : rates)
        if (!Inactive(r) && (codes.empty() || codes.back() != r.rateCode)) codes.push_back(r.rateCode);
    pending_.clear();
    entryCount_ = 0;
    for (const std::string& code : codes) {
        for (const std::string& emp : active)
            if (!held.count({code, emp})) PrintGap(code, emp);
        if (entryCount_ > 0) PrintLine(pending_);
        pending_.clear();
        entryCount_ = 0;
    }
}

void TEmpLists::PrintGap(const std::string& rateCode, const std::string& empCode) {
    NewPageWhenDue();
    ++entryCount_;
    // The first entry of a line brings the rate code along. The count returns to 0 after a full
    // line, so a continuation line repeats the code, unlike in the rate lists.
    if (entryCount_ == 1)
        pending_ = "  " + RightPad(rateCode, 2) + std::string(6, ' ') + RightPad(empCode, 4);
    else
        pending_ += "  " + RightPad(empCode, 4);
    if (entryCount_ == kGapLineEntries) {
        PrintLine(pending_);
        pending_.clear();
        entryCount_ = 0;
    }
}

// ---- Pages and lines ------------------------------------------------------------------

void TEmpLists::NewPageWhenDue() {
    // Called before an entry is added, so a header is printed only when something will follow it.
    if (linePos_ > pageLimit_) Header();
}

void TEmpLists::Header() {
    if (linePos_ == kFirstLine) {
        if (toPrinter_)
            PrintSetUp();
        else
            PrintToFileSetUp();
        // Set after the set-up has returned; a set-up that throws leaves it false.
        begun_ = true;
    }
    PrinterNewPage();
}

void TEmpLists::PrinterNewPage() {
    ++pageNum_;
    // Written before the position is set to 1, so this separating line does not count towards the
    // page.
    if (toScreen_) PrintLine("");
    linePos_ = 1;
    // The first page belongs to the job as begun; asking for a new one there would leave an empty
    // sheet.
    if (toPrinter_ && pageNum_ > 1) printer_->NewPage();
    PrintLine(HeaderLine(reportDate_, title_, pageNum_), 2);
    PrintLine(ColumnHeading(info_.kind));
    // No waiting entries are lost in the rate and gap lists: the position only moves when a line
    // is printed, and each such print leaves nothing waiting by the next page check.
    entryCount_ = 0;
}

void TEmpLists::PrintLine(std::string_view text, int extra) {
    extra = std::max(extra, 0);
    // linePos_ counts pixels on the printer and lines in a file. With a line step of 42, a printed
    // line with two extra moves it by 126.
    if (toPrinter_) {
        printer_->TextOut(0, linePos_, text);
        linePos_ += (extra + 1) * lineStep_;
        return;
    }
    file_.WriteLine(text);
    file_.Flush();
    for (int i = 0; i < extra; ++i) file_.WriteLine(" ");
    linePos_ += extra + 1;
}

void TEmpLists::PrintToFileSetUp() {
    // The first eight characters of the file name, with the workstation as extension, give each
    // workstation a screen file of its own. EmpRep later takes the path from info_ for ScreenFile.
    if (toScreen_)
        info_.printFullName = dataPath_ + "\\" + rtl::Copy(info_.printFileName, 1, 8) + "." + info_.wsid;
    if (!file_.Open(info_.printFullName, print::TextPrintFile::Mode::Create)) {
        Fail("Quorvant was unable to access the file " + info_.printFullName +
             ".\rYou may retry your operation by printing to the printer." + ContactSuffix);
        throw TStop{};
    }
    // Replaces kFirstLine, so later headers do not open the file again.
    linePos_ = 0;
    pageLimit_ = info_.pageLength - 3;
    lineStep_ = 1;
}

void TEmpLists::PrintSetUp() {
    // A list found empty is looked for again, so that every printer run on a
    // workstation without printers says why nothing prints.
    if (PrinterList && PrinterList->empty()) FreePrinterList();
    reports::GetWindowsPrinters();
    if (!PrinterList || PrinterList->empty()) throw TStop{};
    // A fresh printer object: nothing an earlier job set carries into this one.
    printer_ = std::make_unique<print::PageWriter>();
    const bool portrait = info_.printSizeCode == "R";
    const auto orientation = portrait ? print::PageOrientation::Portrait : print::PageOrientation::Landscape;
    print::PageTarget target =
        print::PageTarget::Printer(reports::SelectReportPrinter(info_.printerName, *PrinterList));
    target.title = "Employee Report";
    bool begun = printer_->Begin(target, orientation);
    // When the named printer cannot be started, one more attempt is made without a name before the
    // run is given up.
    if (!begun && !target.printerName.empty()) {
        target.printerName.clear();
        begun = printer_->Begin(target, orientation);
    }
    if (!begun) {
        Fail(printer_->ErrorText());
        throw TStop{};
    }
    // Turns 12 points in portrait or 13 in landscape into pixels; adding 36, half of 72, rounds to
    // the nearest. At a resolution of 600 that gives 100 and 108.
    const int start = (printer_->Resolution() * (portrait ? 12 : 13) + 36) / 72;
    const int height = FitFontHeight(start, [this](int h) {
        printer_->SetFontHeight(h);
        return printer_->PageWidth() / std::max(printer_->CharWidth(), 1);
    });
    // The search may have measured a height after the one it returns, so the chosen height must be
    // set again.
    printer_->SetFontHeight(height);
    // Three pixels separate the lines.
    lineStep_ = height + 3;
    linePos_ = 0;
    pageNum_ = 0;
    // Keeps room for four lines at the foot, as one page check may be followed by two printed
    // lines.
    pageLimit_ = printer_->PageHeight() - 4 * lineStep_;
}
