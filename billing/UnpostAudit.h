#pragma once
// The audit trail of an Unpost from History run: one report per run, one section per
// engine pass, printed after the pass from the run's parameters and results, to the
// destination Printing Choices gave for report 41 (the printer or a text file).
//
// A file page ends with its last line: the next page begins with the heading line and
// one empty line, without filling the page before it with blank lines.
#include <functional>
#include <memory>
#include <string>

#include "billing/UnpostRun.h"

class TReportPrinter;

namespace billing {

class TUnpostAudit {
public:
    // askPrintingChoices (mode, report number) is asked again when the print file cannot
    // be opened; unset, the Printing Choices form.
    explicit TUnpostAudit(std::function<void(int mode, int rptNum)> askPrintingChoices = {});
    ~TUnpostAudit();
    TUnpostAudit(const TUnpostAudit&) = delete;
    TUnpostAudit& operator=(const TUnpostAudit&) = delete;

    // Opens the destination when a new report is due. False when, after a print file
    // could not be opened, no other destination was chosen: the run has no trail.
    bool BeginUnpostAudit();
    // The section of the pass just run; begins the report first when due. A failure is
    // said in an error box and the report stays open for the next section.
    void PrintUnpostSection(const TUnpostRun& run);
    // Ends the report (the print job, or the file closed); the next section begins a new one.
    // A report to which no section was printed leaves no empty print file: the one
    // Printing Choices made for the run is removed while it is still empty.
    void EndUnpostAudit();

    bool UnpostAuditNew = true;
    bool UnpostAuditStarted = false;
    int UnpostPageNum = 0;
    int UnpostLinePos = 0;  // lines of the current file page
    int UnpostPageLen = 66;

private:
    std::string UnpostAuditHeader() const;
    void UnpostAuditLine(const std::string& text, int blankAfter = 0);
    void UnpostAuditNewFilePage();
    void UnpostAuditNewPrinterPage();
    void UnpostAuditRoom(int lines);
    void UnpostAuditColumns();
    void Heading();
    void RemoveEmptyPrintFile();

    std::unique_ptr<TReportPrinter> printer_;
    bool open_ = false;
    bool pageHeading_ = false, columnHeading_ = false;
};

}  // namespace billing
