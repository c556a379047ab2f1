#pragma once
// The report screen's own output: the Case Addresses report (and its mailing labels)
// writes through it to the printer, to a PDF that Printing Choices chose in the
// printer's place, or to a text print file, which also stands in for the screen.
//
// One object is one run. The caller opens the output (OpenOutput, or PrintSetup or
// PrintToFileSetUp), calls NewReportPage once for page 1, writes with PrintReportLine,
// calls NewReportPage whenever ReportPageFull says so, and finishes with EndReport (or
// AbortReport). Every line that reaches the output starts with the five blanks of the
// left margin, on the printer as in the file.
//
// Positions count in the output's units: device pixels of the printer page, lines of
// the text file. The destination is read from Printing Choices' answer (PrinterName,
// PrintSizeCode, PrintToPdf, PrintFullName, PrintFileName) when the output is opened.
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace print {
class PageWriter;
}

namespace reports {

// The number of characters a printed line is laid out for, after the margin.
inline constexpr int MaxReportChars = 132;
inline constexpr int ReportPrinterDest = 255;  // the report-data record's FileNumberPP for the printer

// The first page's parameter block of a run over a range of cases.
struct TRangeParameters {
    std::string sortDescription;  // "(A)  Client-Case Code"
    std::string beginCode, endCode;
    std::string billingCycleCodes;  // as typed: blank for all, "-AB" to leave A and B out
    std::string statusCodes;
    std::string ra1, cca;
    bool substituteAddresses = false;
    bool additionalAddresses = false;
    bool hiddenAddresses = false;
    bool clientAddresses = false;
};

enum class TListKind { ClientMatter, Suffix, AlternateId };

// The first page's parameter block of a run over a list: its file name and its
// entries as the report collected them.
struct TListParameters {
    std::string listFileName;  // with its extension
    TListKind kind = TListKind::ClientMatter;
    std::vector<std::string> entries;
};

struct TReportRun {
    std::string reportTitle = "Case Addresses Report";
    // The report-data record's FileNumberPP (255 the printer, any other value the text
    // file) and PageLength (three characters, lines of a file page).
    int fileNumberPP = 0;
    std::string pageLength;
    // Labels print no page header.
    bool labelLayout = false;
    std::variant<TRangeParameters, TListParameters> parameters;
};

class TReportLineWriter {
public:
    explicit TReportLineWriter(TReportRun run);
    ~TReportLineWriter();  // an output still open is dropped, as AbortReport drops it
    TReportLineWriter(const TReportLineWriter&) = delete;
    TReportLineWriter& operator=(const TReportLineWriter&) = delete;

    // PrintSetup for the printer's FileNumberPP, PrintToFileSetUp for any other.
    bool OpenOutput();
    // The printer, or the PDF when Printing Choices chose one. False, with the reason
    // shown, when no print job could start.
    bool PrintSetup();
    // The text file; false, with the message shown, when it cannot be opened.
    bool PrintToFileSetUp();

    // "     " + text, then `extra` blank lines.
    void PrintReportLine(std::string_view text = {}, int extra = 0);
    // True when the next address block or label row belongs on a new page.
    bool ReportPageFull() const;
    // Page 1, or the end of this page and the start of the next; each with its header.
    void NewReportPage();
    void PrintHeader();
    // "Printed on " + date + " at " + time + 20 blanks + the title.
    void BuildPrintedOnLine();

    // Ends the print job or closes the file and resets the run; false, with
    // ErrorText, when the output could not be completed.
    bool EndReport();
    // Drops what the run wrote: the job is not printed, an appended file keeps only
    // what it held before.
    void AbortReport();
    const std::string& ErrorText() const { return error_; }

    // Drops the printer object of an earlier job, so that nothing that job set carries
    // into the next one; the next PrintSetup starts from the printer's own settings.
    void ResetPrinter();

    // ---- The run's state ------------------------------------------------------------
    bool ReportToPrinter() const { return reportToPrinter_; }
    bool ReportFileOpen() const { return reportFileOpen_; }
    bool ViewAfterPrint() const { return viewAfterPrint_; }
    int ReportLinePos() const { return reportLinePos_; }
    int ReportPageNo() const { return reportPageNo_; }
    int ReportPageHeight() const { return reportPageHeight_; }
    int ReportLineHeight() const { return reportLineHeight_; }
    int ReportCharWidth() const { return reportCharWidth_; }
    int ReportCharsPerLine() const { return reportCharsPerLine_; }
    int ReportPageLength() const { return reportPageLength_; }
    const std::string& ReportTitle() const { return run_.reportTitle; }
    const std::string& PrintedOnLine() const { return printedOnLine_; }
    // The text file written (a Windows path), for the viewer when it stands in for the
    // screen; empty for the printer.
    const std::string& ReportFileName() const { return reportFileName_; }

private:
    void PrintParameters();
    void PrintRangeParameters(const TRangeParameters& p);
    void PrintListParameters(const TListParameters& p);
    void ResetRun();
    // Shows why the output cannot open and drops it; false.
    bool Refused(std::string text);
    // The run's measures from the output just opened.
    void TakeOutput(bool toPrinter, std::string fileName);

    TReportRun run_;
    std::unique_ptr<print::PageWriter> writer_;
    std::string error_;
    std::string reportFileName_;
    bool reportToPrinter_ = false;
    bool reportFileOpen_ = false;
    bool viewAfterPrint_ = false;
    int reportLinePos_ = 0;
    int reportPageNo_ = 0;
    int reportPageHeight_ = 0;
    int reportLineHeight_ = 1;
    int reportCharWidth_ = 1;
    int reportCharsPerLine_ = MaxReportChars;
    int reportPageLength_ = 66;
    std::string printedOnLine_;
};

// The lines of a file page: the report-data record's page length, 66 when it is missing,
// not a number or below 4.
int PageLengthInForce(std::string_view pageLength);

// The printer of Printing Choices' name in the printer list: bytes 0x84 stand for blanks,
// the name is trimmed and matched exactly. Empty when none matches (the default prints).
std::string SelectReportPrinter(std::string_view chosenName, const std::vector<std::string>& printerList);

// The shared list of printer names (PrinterList), built once; a workstation without
// printers is told so in an information box and keeps an empty list.
void GetWindowsPrinters();

// The report-list printing's line: the text at x = 25 and y on the canvas, then y one
// line further (the font's line spacing and two pixels) for each of extra + 1 lines.
void PrintListTextLine(print::PageWriter& canvas, std::string_view text, int& y, int extra = 0);

}  // namespace reports
