#pragma once
// The workstation's report settings: the file "Print" + WSID + ".lc" in the data folder,
// record PRINT, two records per report. The settings record (ReportNum N) holds the
// report's layout, page length, print-to-file code, folder and file name (and the bins
// of Statements); the printer record (ReportNum N + 15) holds in DirPath the printer
// the report goes to. The file is made by copying the empty template Print.clo from
// the program folder.
#include <array>
#include <optional>
#include <string>

namespace titan {
class TTable;
}

// DataPath + "\Print" + Wsid + ".lc", the file; and the table name it is opened by.
std::string PrintWsidFileName();
std::string PrintWsidTableName();  // DataPath + "\Print" + Wsid + ".LC;RES:Print"
// The index names: ReportNum and DisplayNum.
inline const std::string PrintReportNumIndex = "1";
inline const std::string PrintDisplayNumIndex = "2";

// The report number as its records are keyed: decimal, left-aligned in two ("1 ").
std::string PrintReportKey(int reportNum);
inline constexpr int PrinterRecordOffset = 15;
inline int PrinterRecordNum(int reportNum) { return reportNum + PrinterRecordOffset; }
inline int SettingsDisplayNum(int reportNum) { return reportNum * 100; }
inline int PrinterDisplayNum(int reportNum) { return reportNum * 100 + PrinterRecordOffset; }

// The 34 reports of a complete file, in Report Setup's order, with the heading of the
// group each one starts (empty inside a group).
struct PrintReportRow {
    int reportNum;
    const char* heading;
};
extern const std::array<PrintReportRow, 34> PrintReports;

// One record, every string as stored without its trailing blanks.
struct TPrintRec {
    int BtrIndex = 0;
    std::string ReportNum;
    int DisplayNum = 0;
    std::string RptName;
    std::string PrintSize;
    std::string DefPrntNum;
    std::string PageLen;
    std::string PrntToFile;
    std::string DirPath;
    std::string FileName;
    std::string PaperBinFirstPage;
    std::string PaperBinOtherPages;
    std::string Free;
};

// The current record of an open table.
TPrintRec ReadPrintRec(titan::TTable& table);
// The record whose ReportNum is this number (a report's, or its printer record's N + 15),
// made the current one; nothing when the file has none. The table is on the index by
// ReportNum.
std::optional<TPrintRec> FindPrintRec(titan::TTable& table, int reportNum);
// Sets every field but BtrIndex of the record being edited or inserted.
void WritePrintRec(titan::TTable& table, const TPrintRec& rec);

// The records the program adds to a file that lacks them: a report's printer record
// naming the first printer (blank when there is none), and report 35's settings record.
TPrintRec MakePrinterRecord(int reportNum, const std::string& firstPrinter);
TPrintRec MakeReport35Settings();

// Statements' bins. A position field holds the list position 0-9 as a digit; "-" means
// no bin, and also a bin at position 10 or beyond, which the Windows bin number in Free
// ("%-4s%-4s", first page then other pages) then identifies.
std::string BinPositionField(int position);
std::string BinNumbersField(int firstPageNumber, int otherPagesNumber);
// The number of the first page (which 0) or the other pages (which 1) in Free; -1 when
// there is none.
int StoredBinNumber(const std::string& free, int which);

// Copies the template to this workstation's file, never over an existing one. False,
// after its message, when the template is missing or the copy fails.
bool CreatePrintWSid();
