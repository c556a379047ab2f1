#pragma once
// The conflict-of-interest report: the sorted result lines of a check turned into
// pages of text (a heading with the criteria, a heading per search name and per area,
// and per hit the client, matter and matching record looked up again), and the ways
// the report leaves the screen: plain or rich text, a PDF with the search words in red,
// the printer, and the PDF shown in a reader started with an argument vector.
//
// Nothing here holds a widget: the screen hands the lines to its viewer, and the tests
// read them.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "conflict/AreaWalk.h"
#include "conflict/ConflictCheck.h"
#include "platform/print/PageWriter.h"

namespace conflict {

inline constexpr int ConflictReportNumber = 65;
inline constexpr int DefaultReportPageLength = 66;

// The lines per page of the report: the first two characters of PageLen in the row
// "65" of the workstation's printing file (data folder, "Print" + wsid + ".lc"). A
// file without that row, or a length below 4, which leaves no room for a page, gives 66.
int GetPlen(const std::string& dataPath, const std::string& wsid);

// A long text as report lines: wrapped at 90 columns, the lines after the first
// indented by 18 blanks. Prefix index 1 to 5 puts nothing, "Place name: ", "Item note: ",
// "Opposing attorney: " or "Item description: " before the text and indents its first
// line too; a larger index leaves the first line as it is.
std::vector<std::string> PrintExpDesc(std::string text, int prefixIndex);

// The name of a transaction type by its letter and sub type; " DEL" for a type that
// is none of them.
std::string TransactionTypeName(const std::string& type, const std::string& subType);

class TConflictReport {
public:
    // The check must have run; its options are the ones the screen handed it, with the
    // words as typed (the first word is the check's first search name).
    TConflictReport(TConfDM& dm, TConflictCheck& check, TCheckOptions options, int pageLength);
    ~TConflictReport();

    // The date and time of the page titles; by default the working date and the time
    // of the run.
    std::string DateText, TimeText;
    // Asked on every 100th result line: true when the user has pressed Stop since.
    std::function<bool()> StopRequested;
    // Every line as it is written, for the screen's viewer; firstPage is true on the
    // line that starts the first page.
    std::function<void(const std::string& line, bool firstPage)> LineWritten;

    // Writes the whole report (regrouped by area when two words are searched). False
    // when the user interrupted it; the lines written so far stay.
    bool PrintTheReport();
    bool Writing() const { return writing_; }

    const std::vector<std::string>& Lines() const { return lines_; }
    int PageLength() const { return pageLength_; }

    // The description of a relationship code, or empty.
    std::string GetRelDesc(const std::string& code);

private:
    struct TLookup {
        std::unique_ptr<TKeyedRecords> records;
        bool tried = false;  // the table was opened (or could not be)
        std::vector<const titan::FieldDef*> fields;  // the fields read, found once
        std::size_t keys = 0;                          // the keys the lines name
    };
    // A record by its key bytes in index "1" of the table; nullptr when there is none.
    const std::string* FindRecord(TLookup& lookup, titan::TTable& table, std::vector<std::string_view> keyFields,
                                  const std::string& key);
    void WriteToViewer(const std::string& line);
    void Line(const std::string& line);  // a counted report line
    void Lines(const std::vector<std::string>& lines);
    void NewPageHeader();
    void NewFileHeader(int group);
    void NewSearchWordHeader(const std::string& summary);
    std::string MatchWord(int n) const;
    std::string CriteriaText() const;
    std::string HeadingLine(int matches) const;
    std::string Expand(const std::string& text);
    void ExpDesc(const std::string& text, int prefixIndex);

    void GetClientInfo(std::string client, bool& inactive);
    void GetCaseInfo(std::string client, std::string matter);
    void GetCaseCaption(std::string code);
    void CaseHeading(const std::string& client, const std::string& matter, bool inactive, bool matterAlways);
    void MatterLine(const std::string& matter);

    void ConflictEntry(const std::string& line);
    void ClientEntry(const std::string& line);
    void CaseEntry(const std::string& line, const std::string* next);
    void WriteCaseBlock(const std::string& client, const std::string& matter);
    void EmployeeEntry(const std::string& line);
    void TransactionEntry(const std::string& line);
    void CalendarEntry(const std::string& line);
    void CaseManagerEntry(const std::string& line);

    TConfDM& dm_;
    TConflictCheck& check_;
    TCheckOptions o_;
    int pageLength_;
    std::vector<std::string> lines_;
    bool writing_ = false;

    int pageNumber_ = 0;
    int lineCount_ = 0;
    int currentGroup_ = -1;
    int searchNameIndex_ = 0;
    std::string lastCaseKey_;

    struct TCache {
        std::string Client, Matter, Last, First, CityState, Cca, Desc1, Ra[3], Status1, Status2, Opened, Closed;
        bool Loaded = false;
        bool Inactive = false;
    } c_;
    std::string captionCode_;
    std::vector<std::string> captions_, fallback_;
    bool fallbackLoaded_ = false;
    // What the report has looked up, each record read once for the whole report:
    // clients and cases (live and deleted), captions by format, relationships by code.
    TLookup clients_[2], cases_[2];
    std::map<std::string, std::optional<std::vector<std::string>>> captionsOf_;
    std::unordered_map<std::string, std::string> relationships_;
    struct TClientInfo {
        std::string Client, Last, First, CityState, Cca;
        bool Inactive = false;
    };
    std::unordered_map<std::string, TClientInfo> clientsRead_;  // by code, as GetClientInfo gives them

    struct TAddress {
        std::string Name1, Name2, Line1, Line2, City, StateZip, Phone1, Phone2;
    };
    std::vector<std::string> descLines_;  // 2..20 by number
    std::vector<TAddress> addresses_;
    std::string blockStatus_;
    bool continued_ = false;
    std::string lastTemplate_, lastKeyData_;
};

// The report's outputs.

// The lines as a plain text file (CRLF line ends) or as a rich-text document, written
// as a whole. False, with the reason, when the file cannot be written.
bool SaveReportText(const std::vector<std::string>& lines, const std::string& fileName, bool plain,
                    std::string& error);
// A rich-text document holding the lines in a fixed-pitch font.
std::string RichTextOf(const std::vector<std::string>& lines);

// The lines of the longest page of a report: page titles start the pages after the first.
int LongestPage(const std::vector<std::string>& lines);
// The PDF's line step for pages height high: every page of the report fits, the last
// line's descenders included, and never more than 66 lines to a page.
double PdfLineHeight(const std::vector<std::string>& lines, double height);

// A line of the PDF in pieces, the hits in red. From the first search-name heading on,
// the first occurrence of a word (in capitals) in a line is red, and within the 150
// characters after it one more: the other word when both occur in the line, else the
// same word's next occurrence.
struct TPdfPiece {
    std::string Text;
    bool Red = false;
    friend bool operator==(const TPdfPiece&, const TPdfPiece&) = default;
};
std::vector<std::vector<TPdfPiece>> PdfLinePieces(const std::vector<std::string>& lines,
                                                  const std::vector<std::string>& words);

// The report as a PDF of pages width x height millimetres, one PDF page per report page,
// text size 9, the pieces of PdfLinePieces. False, with the reason, at the first failing
// operation.
bool WriteReportPdf(const std::vector<std::string>& lines, const std::vector<std::string>& words, double width,
                    double height, const std::string& fileName, std::string& error);

// The report on pages of the target (a printer, or a PDF for a look at the pages):
// a new page at every page title after the first lines, each line one step down, the
// step fitting the longest page. Page ranges and selections are not offered: the
// whole report is printed. False, with the reason, when the output failed.
bool PrintReportLines(const std::vector<std::string>& lines, const print::PageTarget& target, bool landscape,
                      std::string& error);

// The remote conflict check's printing: the lines as they come, in the printer's own
// lines per page, and before the first line of every page after the first a short
// heading with the printer's page number.
bool PrintReportAsText(const std::vector<std::string>& lines, const print::PageTarget& target, bool landscape,
                       std::string& error);

// Where a PDF is written for showing at once: a file of the user's own in the machine's
// run folder, never a file other workstations share.
std::string OwnPdfFileName();

// The PDF reader: the default value of HKEY_CLASSES_ROOT\Software\Adobe\Acrobat\Exe
// when the registry has it, else the desktop's opener. Started with the file (as a
// host path) as its one argument, not waited for. Failures are shown in an error box; false then.
std::string PdfReaderProgram();
bool ShowPdf(const std::string& fileName);

}  // namespace conflict
