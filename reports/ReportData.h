#pragma once
// The report-data record the report programs read their parameters from: RD + time name
// + WSID + ".00" in the data folder, one REPORTDATA record. Its fields by report and
// mode, the destination fields from the Printing Choices answer, the text form a stack
// entry keeps, and the writing of the file. No widgets: the screen hands its values in
// as TReportParams.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace reports {

// Field numbers of REPORTDATA as its layout numbers them (1 is the key).
enum TRdField : int {
    rdReportCode = 2, rdRangeOrList, rdFileNumberPP, rdPrinterNum, rdPrinterName, rdPrintFileName,
    rdPrintFileNameS, rdPrintSize, rdPageLength, rdProdStatus, rdSort, rdRA1, rdCCA, rdBeginID, rdEndingID,
    rdStartTranDate, rdEndTranDate, rdBCC, rdStatusCodes, rdMinWipDollars, rdMinWipAge, rdCurrHistBoth,
    rdUnbillOnly, rdStartBillDate, rdEndBillDate, rdStartInvNum, rdEndInvNum, rdMinArDollars, rdMinArAge,
    rdRemindOnly, rdSepMergeInv, rdSepMergeCases, rdHeldNonBoth
};
inline constexpr int RdFirstField = rdReportCode;
inline constexpr int RdLastField = rdHeldNonBoth;
inline constexpr int RdDataLength = 258;  // the record after its 4-byte key
inline constexpr int RdRecordLength = 262;
// The slot the report-data file is open in while it is written.
inline constexpr int RdFileSlot = 207;

// Text blank-padded to width on the right ("%-Ns") or the left ("%Ns"); longer text is
// kept whole, as those formats keep it.
std::string Lj(std::string_view text, std::size_t width);
std::string Rj(std::string_view text, std::size_t width);

int RdFieldWidth(int field);
const char* RdFieldName(int field);

// The 33 text fields of one record. A field holds its text unpadded; Data() pads.
struct TReportDataRec {
    std::array<std::string, RdLastField + 1> fields;  // [2..34]

    std::string& operator[](int field) { return fields[static_cast<std::size_t>(field)]; }
    const std::string& operator[](int field) const { return fields[static_cast<std::size_t>(field)]; }
    // RepDatTBBeforePost: every field left-aligned and blank-padded to its width, in
    // record order (258 bytes). A field longer than its width is never cut here: the
    // callers refuse it first (Overlong).
    std::string Data() const;
    static TReportDataRec FromData(std::string_view data);
    // The first field that does not fit its width.
    std::optional<int> Overlong() const;
};

// What the report screen shows, as plain values.
struct TReportParams {
    int report = 0;          // ReportNum, 1..24
    bool listMode = false;
    std::string listName;    // list mode: the list file's name without folder
    char listType = ' ';     // C, S, A, I
    char sort = 'A';
    std::string ra1, cca;
    std::string clientBeg, matterBeg, clientEnd, matterEnd;
    std::string tranStart, tranEnd, billStart, billEnd;  // file dates
    std::string bcc;         // as typed; trimmed here
    bool bccExclude = false;
    std::string status;
    int minWipDollars = 0, minWipAge = 0, minArDollars = 0, minArAge = 0;
    int invStart = 0, invEnd = 99999999;
    bool currPeriod = false, history = false;
    bool unbilled = false, rateBreakdown = false, remind = false, totalsOnly = false;
    bool fees = false, costs = false;
    bool separateCases = true;  // SepOrMergeRG: Separate cases (else Merge cases)
    bool clientAdd = false, subAdd = false, additAdd = false, hiddenAdd = false;
    bool held = false, nonHeld = false;
    bool reports = true;        // RepOrLabRG: Reports (else Labels)
    // Fees, Direct Cost, Indirect cost, Finance charges, Retainers
    std::array<bool, 5> billTypes{};
    bool autoAge = false;
    std::string groupCode;
    bool clientTot = false, matterTot = false, detailTot = false;
    char timeInterval = 'D';    // D, M, Q, Y
    bool includeDeletedEmps = false;
    bool useRa2 = false, useRa3 = false;
    bool includeHold = false;       // Statements list: "Include matters on hold"
    bool billingDateOnTop = false;  // Statements invoice list: the top of the bill carries the billing date
};

// What Printing Choices answered, as the record needs it.
struct TDestination {
    int printDest = 0;        // 100 file or screen, 255 printer
    bool toScreen = false;
    std::string printFileName, printFilePath, printFullName, printerName;
    std::string sizeCode, pageLen;
    std::array<int, 3> firstPageBin{-1, -1, -1}, otherPagesBin{-1, -1, -1};
    int printerIndex = -1;   // the printer's place in the Printing Choices list
    bool statementPdfBlocked = false;
};
// The answer standing in the Printing Choices globals.
TDestination CurrentDestination();

// TReportF.GetLibraPathFmt: "" gives "/\/C", F:\ gives "/\/F", F:\QVW\DATA gives /QVW\DATA/F.
std::string GetLibraPathFmt(std::string folder);

// Fields 2 to 11 (and BeginID in list mode). The destination fields that do not fit are
// refused with the text to show, never cut: a cut folder sends the output elsewhere.
std::optional<std::string> FillCommonFields(TReportDataRec& rec, const TReportParams& p, const TDestination& d,
                                            const std::string& dataFolder);
// PostRepDat's fields by report and mode (fields 12 to 34).
void FillReportFields(TReportDataRec& rec, const TReportParams& p);
// A double quote in any field is refused: the fields reach the report programs' command
// lines (a stack runs with the record's text as one argument).
std::optional<std::string> QuoteFault(const TReportDataRec& rec);
std::optional<std::string> QuoteFault(std::string_view text, const std::string& what);

// All the fields of a run, with the refusals above and of an overlong field shown;
// false after the message.
bool BuildReportData(TReportDataRec& rec, const TReportParams& p, const TDestination& d,
                     const std::string& dataFolder);

// CreateRDRecAsString: the 508-character text of a stack entry; argument is the entry
// number as two digits followed by "_1".
std::string CreateRDRecAsString(const TReportDataRec& rec, const std::string& argument);

// The report-data file: RD + time name + WSID + ".00" in the folder.
std::string ReportDataFileName(const std::string& dataFolder, const std::string& timeName, const std::string& wsid);

// Writes the record into target, which is made from the program folder's RepDat.clo:
// the template's record is read first (fields the run leaves keep its values), the
// fields are filled, and the one record is rewritten in one transaction. Messages as
// shown; false when nothing was written.
bool WriteReportDataFile(const std::string& target, const std::string& templateFile, const TReportParams& p,
                         const TDestination& d, const std::string& dataFolder, const std::string& reportName);

}  // namespace reports
