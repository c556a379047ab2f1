/*
 * Moves report settings between the workstation's table and TPrintRec, builds the records a table
 * may lack, and creates the table's file from its template. Lookups and new records take their
 * keys from PrintReportKey or from text of the same form, so the two agree. The bin helpers form a
 * pair: BinNumbersField lays out the text that StoredBinNumber takes apart. Opening, positioning
 * on an index and posting are left to the caller.
 */
#include "core/PrintWsid.h"

#include "core/QvGlobals.h"
#include "platform/fs/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/titan/Table.h"
#include "platform/ui/Seam.h"

const std::array<PrintReportRow, 34> PrintReports = {{
    {1, ""},  {2, ""},  {3, ""},
    {4, " ACCOUNT STATUS"}, {5, ""}, {6, ""}, {7, ""}, {8, ""},
    {9, " LEDGER CARDS"}, {10, ""}, {11, ""},
    {12, " TIME REPORTS"}, {13, ""}, {14, ""},
    {31, " BESKs"}, {32, ""}, {33, ""}, {34, ""}, {35, ""},
    {36, " LISTS"}, {37, ""},
    {38, " AUDIT TRAILS"}, {39, ""}, {40, ""}, {41, ""}, {42, ""}, {43, ""}, {44, ""}, {61, ""}, {62, ""},
    {63, " CLIENT, MATTER, G/L"}, {64, ""},
    {65, " CONFLICTS"}, {66, ""},
}};

std::string PrintWsidFileName() { return DataPath + "\\Print" + Wsid + ".lc"; }
std::string PrintWsidTableName() { return DataPath + "\\Print" + Wsid + ".LC;RES:Print"; }

// The format pads but does not cut: 7 gives "7 " and 35 gives "35".
std::string PrintReportKey(int reportNum) { return rtl::Format("%-2s", rtl::IntToStr(reportNum)); }

TPrintRec ReadPrintRec(titan::TTable& table) {
    TPrintRec r;
    r.BtrIndex = table.FieldByName("BtrIndex").AsInteger();
    r.ReportNum = table.FieldByName("ReportNum").AsString();
    r.DisplayNum = table.FieldByName("DisplayNum").AsInteger();
    r.RptName = table.FieldByName("RptName").AsString();
    r.PrintSize = table.FieldByName("PrintSize").AsString();
    r.DefPrntNum = table.FieldByName("DefPrntNum").AsString();
    r.PageLen = table.FieldByName("PageLen").AsString();
    r.PrntToFile = table.FieldByName("PrntToFile").AsString();
    r.DirPath = table.FieldByName("DirPath").AsString();
    r.FileName = table.FieldByName("FileName").AsString();
    r.PaperBinFirstPage = table.FieldByName("PaperBinFirstPage").AsString();
    r.PaperBinOtherPages = table.FieldByName("PaperBinOtherPages").AsString();
    r.Free = table.FieldByName("Free").AsString();
    return r;
}

// FindKey moves the table to the record it finds, and ReadPrintRec then reads from that position,
// so the lookup must come first.
std::optional<TPrintRec> FindPrintRec(titan::TTable& table, int reportNum) {
    if (!table.FindKey({titan::TValue(PrintReportKey(reportNum))})) return std::nullopt;
    return ReadPrintRec(table);
}

// Nothing is posted here, and BtrIndex is read by ReadPrintRec but not written back. A field added
// to TPrintRec has to be added to both functions.
void WritePrintRec(titan::TTable& table, const TPrintRec& r) {
    table.FieldByName("ReportNum").SetAsString(r.ReportNum);
    table.FieldByName("DisplayNum").SetAsInteger(r.DisplayNum);
    table.FieldByName("RptName").SetAsString(r.RptName);
    table.FieldByName("PrintSize").SetAsString(r.PrintSize);
    table.FieldByName("DefPrntNum").SetAsString(r.DefPrntNum);
    table.FieldByName("PageLen").SetAsString(r.PageLen);
    table.FieldByName("PrntToFile").SetAsString(r.PrntToFile);
    table.FieldByName("DirPath").SetAsString(r.DirPath);
    table.FieldByName("FileName").SetAsString(r.FileName);
    table.FieldByName("PaperBinFirstPage").SetAsString(r.PaperBinFirstPage);
    table.FieldByName("PaperBinOtherPages").SetAsString(r.PaperBinOtherPages);
    table.FieldByName("Free").SetAsString(r.Free);
}

// For report 4 the key is "19" and the display number 415. The printer name is padded or cut to
// exactly 40 characters, which is why ShowAvailPrinters treats a name of that length as possibly
// shortened.
TPrintRec MakePrinterRecord(int reportNum, const std::string& firstPrinter) {
    TPrintRec r;
    r.ReportNum = PrintReportKey(PrinterRecordNum(reportNum));
    r.DisplayNum = PrinterDisplayNum(reportNum);
    r.DirPath = rtl::Format("%-40.40s", firstPrinter);
    return r;
}

// The folder and file name stay empty, so a request for this report takes its folder from the
// fallbacks in BeginRequest.
TPrintRec MakeReport35Settings() {
    TPrintRec r;
    r.ReportNum = "35";
    r.DisplayNum = SettingsDisplayNum(35);
    r.RptName = "Case management BESK";
    r.PrintSize = "C";
    r.DefPrntNum = "10";
    r.PageLen = "66";
    r.PrntToFile = "N";
    return r;
}

std::string BinPositionField(int position) {
    if (position < 0 || position > 9) return "-";
    return rtl::IntToStr(position);
}

// Numbers 257 and 15 give "257 15  ". A negative number becomes four blanks, which StoredBinNumber
// reads back as -1.
std::string BinNumbersField(int firstPageNumber, int otherPagesNumber) {
    const auto text = [](int n) { return n < 0 ? std::string() : rtl::IntToStr(n); };
    return rtl::Format("%-4s%-4s", text(firstPageNumber), text(otherPagesNumber));
}

// Part 0 starts at character 1 and part 1 at character 5. Text that ends before the part, as when
// trailing blanks were dropped, counts as no number.
int StoredBinNumber(const std::string& free, int which) {
    const std::string part = rtl::Trim(rtl::Copy(free, which * 4 + 1, 4));
    int n = -1;
    if (part.empty() || !rtl::TryStrToInt(part, n) || n < 0) return -1;
    return n;
}

// The template is tested first so that its absence gets a message of its own; each other failure
// gives the general one.
bool CreatePrintWSid() {
    const std::string target = PrintWsidFileName();
    const std::string cannot = "The " + DataPath + "\\Print" + Wsid + ".lc file cannot be created at this time.";
    if (!fs::FileExists(PgmPath + "\\print.clo")) {
        ui::MessageDlg("The file " + PgmPath + "\\Print.clo is missing!" + cannot + ContactSuffix, ui::mtError,
                       {ui::mbOK});
        return false;
    }
    // The last argument makes the copy fail when the target exists, so settings already stored are
    // not replaced.
    if (!fs::CopyFile(PgmPath + "\\print.clo", target, true)) {
        ui::MessageDlg(cannot + ContactSuffix, ui::mtError, {ui::mbOK});
        return false;
    }
    return true;
}
