#pragma once
// Lists and audit trails on the printer or in a text file, wherever Printing Choices
// sent them: plain lines of fixed-pitch text, the same strings to either destination,
// a header line on every page and a page break a few lines before the page's end.
//
// TReportPrinter is the destination and its page arithmetic, shared by every list and
// audit trail. Two frames print a whole report through it, and they stay two because
// their reports are built differently: PrintAuditTrail prints the lines a
// data-maintenance run collected, sorted, checking for the page's end before each item;
// PrintListReport lets a form write its own headings and body and checks after each
// body line.
//
// Positions count in the destination's units: printer pixels, or lines of the file.
// A file page ends filled with empty lines up to the page length in force; a page
// length that is missing or below 4 counts as 66. On the printer (and in a PDF) every
// line takes the page's line step, the font sized to fit within it.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace print {
class PageWriter;
}

class TReportPrinter {
public:
    struct Setup {
        // Completes "You will not be able to ... to file" in the message for a print file
        // that cannot be opened.
        std::string fileSentence;
        // The report Printing Choices is asked for again, in mode 0, after that message.
        int rptNum = 0;
        // Asks Printing Choices (mode, report number); the answer is read from its
        // globals (PrintDest and the rest). Unset: the Printing Choices form.
        std::function<void(int mode, int rptNum)> askPrintingChoices;
    };

    explicit TReportPrinter(Setup setup);
    ~TReportPrinter();
    TReportPrinter(const TReportPrinter&) = delete;
    TReportPrinter& operator=(const TReportPrinter&) = delete;

    // Opens the destination PrintDest names (255 the printer, 100 the file, the screen's
    // file name the preview). A file that cannot be opened is said, and Printing Choices
    // is asked again until a destination opens or none is chosen (false).
    bool BeginPrintReport();
    bool ToPrinter() const;

    // The header line: five blanks, "Database: " and the data folder, and the title
    // centred in the 115 columns that remain of 120 (wider text is not cut).
    std::string Header(std::string_view title) const;
    // title, the short date and, when asked, " at " and the long time: a header's title.
    static std::string DatedTitle(std::string_view title, bool withTime);

    // The line, then extra empty lines.
    void PrintLine(std::string_view text, int extra = 0);
    // True when the next line would come within five lines of the page's end.
    bool PageFull() const;
    // Ends the page and starts the next one.
    void NewPage();
    int PageNum() const { return pageNum_; }
    int LinePos() const { return linePos_; }
    // The file's lines per page, as Printing Choices gave it; throws (rtl::EConvertError)
    // for a length that is not a number.
    int PageLength() const;

    // Completes the output: the printer gets its job, the file is closed. False, with
    // ErrorText, when it could not be completed.
    bool End();
    const std::string& ErrorText() const;

private:
    void FitPageFont(bool portrait);

    Setup setup_;
    std::unique_ptr<print::PageWriter> writer_;
    int pageNum_ = 0;
    int linePos_ = 0;
    int pageLength_ = 66;
    int step_ = 1;  // one line: printer pixels, or one line of the file
};

// An audit trail of collected lines: sorted by the whole line without regard to case,
// two empty lines and the header on the first page, the header on every later page, and
// an empty line after every fifth item.
struct TAuditTrail {
    std::string title;        // the header's title; the date and time are added
    std::string reportWords;  // "Quorvant was unable to complete printing the <words> audit trail."
    std::vector<std::string> firstPageLines;
    // Prints one collected line as the form lays it out.
    std::function<void(TReportPrinter&, const std::string& entry)> printItem;
};
// Prints the lines and closes the destination; the failure message names the report.
// False when printing failed.
bool PrintAuditTrail(TReportPrinter& printer, std::vector<std::string> lines, const TAuditTrail& trail);

// A list or audit trail whose form writes its own headings and body lines.
struct TListReport {
    std::string subject;  // "Quorvant was unable to complete printing the <subject>."
    // The first page's heading and the heading of every later page.
    std::function<void(TReportPrinter&)> firstHeading, nextHeading;
    // Writes the body through BodyLine.
    std::function<void(class TListBody&)> body;
};
class TListBody {
public:
    TListBody(TReportPrinter& printer, const TListReport& report) : printer_(printer), report_(report) {}
    // A body line; a new page with its heading follows when the page is full.
    void BodyLine(std::string_view text, int extra = 0);

private:
    TReportPrinter& printer_;
    const TListReport& report_;
};
bool PrintListReport(TReportPrinter& printer, const TListReport& report);
