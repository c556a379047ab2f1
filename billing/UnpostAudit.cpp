/*
 * Prints the audit trail of unposted matters, one section for each run, through a TReportPrinter
 * that writes to a printer or a print file. BeginUnpostAudit comes first, then PrintUnpostSection
 * for each run, then EndUnpostAudit, which makes the object ready for the next report.
 * UnpostAuditNew is true until the first section has been handled and decides whether a report is
 * opened, headed or found empty. Every line goes through UnpostAuditLine, which keeps the line
 * position that page breaks in a file depend on.
 */
#include "billing/UnpostAudit.h"

#include <cstdlib>

#include "billing/PostAudit.h"
#include "billing/PostEngine.h"
#include "core/FileDates.h"
#include "core/PrntDefLogic.h"
#include "core/QvGlobals.h"
#include "core/ReportPrinter.h"
#include "platform/fs/Files.h"
#include "platform/fs/PathStr.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"

namespace billing {

namespace {

constexpr int kUnpostReport = 41;

std::string L(std::string_view s, size_t n) { return LeftIn(s, n); }
std::string R(std::string_view s, size_t n) { return RightIn(s, n); }
std::string Blanks(size_t n) { return std::string(n, ' '); }
// "%16n": thousands separators and two decimals, right-aligned in 16.
std::string N16(Hundredths v) { return R(FormatHundredths(v), 16); }
const std::string kMargin = Blanks(10);

// A file date shown as the date line shows it: month and day as they stand, so that
// the unbounded "999999" of a case pass prints as itself.
std::string DisplayDate(const std::string& fileDate) {
    const std::string d = rtl::Trim(fileDate);
    if (d.size() != 6 || d.find_first_not_of("0123456789") != std::string::npos) return FileDateToDisplayDate(fileDate, true);
    const std::string year = std::to_string(1980 + std::stoi(d.substr(0, 2)));
    const std::string& order = rtl::FormatSettings.ShortDateFormat;
    const bool dayFirst = !order.empty() && (order[0] == 'd' || order[0] == 'D');
    return dayFirst ? d.substr(4, 2) + "/" + d.substr(2, 2) + "/" + year : d.substr(2, 2) + "/" + d.substr(4, 2) + "/" + year;
}

}  // namespace

TUnpostAudit::TUnpostAudit(std::function<void(int, int)> askPrintingChoices)
    : printer_(std::make_unique<TReportPrinter>(TReportPrinter::Setup{
          "You will not be able to print the unpost audit trail to file", kUnpostReport, std::move(askPrintingChoices)})) {}

TUnpostAudit::~TUnpostAudit() = default;

bool TUnpostAudit::BeginUnpostAudit() {
    // A report already under way is continued, so calling this before each section opens nothing
    // twice.
    if (!UnpostAuditNew) return true;
    UnpostPageNum = 0;
    if (PrintDest != 255 && PrintDest != 100) return true;  // no output
    open_ = printer_->BeginPrintReport();
    UnpostAuditStarted = true;
    // No destination chosen after a print file failed: PrintDest is 0 now, and the
    // later sections print nowhere without asking again.
    return open_;
}

std::string TUnpostAudit::UnpostAuditHeader() const {
    return printer_->Header(TReportPrinter::DatedTitle("       Quorvant UnPost History      ", true));
}

void TUnpostAudit::UnpostAuditLine(const std::string& text, int blankAfter) {
    printer_->PrintLine(text, blankAfter);
    // Counts the line itself and the blank lines after it: blankAfter 1 moves the position by 2.
    UnpostLinePos += blankAfter + 1;
}

void TUnpostAudit::Heading() { UnpostAuditLine(UnpostAuditHeader() + "   Page " + std::to_string(UnpostPageNum), 1); }

void TUnpostAudit::UnpostAuditNewFilePage() {
    ++UnpostPageNum;
    // Reset before the heading is printed, so that the heading's two lines count towards the new
    // page.
    UnpostLinePos = 0;
    Heading();
}

// Unlike the file version this prints no heading; UnpostAuditRoom does so once it has cleared
// pageHeading_.
void TUnpostAudit::UnpostAuditNewPrinterPage() {
    printer_->NewPage();
    ++UnpostPageNum;
    UnpostLinePos = 0;
}

// Called before a block of lines that should stay together. In a file, with 66 lines to a page and
// 5 asked for, a position of 61 still fits and 62 starts a new page.
void TUnpostAudit::UnpostAuditRoom(int lines) {
    if (!open_) return;
    if (printer_->ToPrinter()) {
        // The printer's own end-of-page margin stands for the lines asked for.
        if (printer_->PageFull()) {
            UnpostAuditNewPrinterPage();
            // Clearing columnHeading_ makes PrintUnpostSection repeat the column captions on the
            // new page.
            pageHeading_ = columnHeading_ = false;
        }
        if (!pageHeading_) {
            pageHeading_ = true;
            Heading();
        }
    } else if (UnpostLinePos > UnpostPageLen - lines) {
        UnpostAuditNewFilePage();
        pageHeading_ = columnHeading_ = false;
    }
}

void TUnpostAudit::UnpostAuditColumns() {
    // The captions end at columns 40, 59 and 78, where the three amounts of an invoice line end
    // too; a width changed here must be changed there as well.
    UnpostAuditLine(Blanks(10) + L("Invoice #", 9) + Blanks(8) + R("Total billing", 13) + Blanks(7) + R("Total credit", 12) +
                        Blanks(12) + R("Balance", 7),
                    1);
    columnHeading_ = true;
}

void TUnpostAudit::PrintUnpostSection(const TUnpostRun& run) {
    try {
        if (UnpostAuditNew) {
            UnpostPageLen = open_ ? printer_->PageLength() : 66;
            UnpostLinePos = 0;
            UnpostPageNum = 1;
            // The first heading is printed right here, so UnpostAuditRoom must not print another
            // on page 1.
            pageHeading_ = true;
            columnHeading_ = false;
            Heading();
        }
        const std::string matter = "Matter " + rtl::Trim(run.UnpostClient) + "-" + rtl::Trim(run.UnpostMatter);
        if (run.UnpostKind == 2) {
            UnpostAuditLine(kMargin + L(matter, 16));
            UnpostAuditLine(kMargin + L("Beginning date:", 16) + Blanks(2) + R(DisplayDate(run.UnpostBegDate), 10) +
                            Blanks(5) + L("Ending date:", 12) + Blanks(2) + R(DisplayDate(run.UnpostEndDate), 10));
        } else {
            UnpostAuditLine(kMargin + L(matter, 16), 1);
        }
        std::string what;
        // The wider choice wins when both flags are set. Trust is added to either: payments with
        // trust reads "payments,adjustments,retainer transfers and trust", and trust by itself
        // "trust only".
        if (run.UnpostInclBFC) what = "fees,costs,billings,payments,adjustments,retainer transfers";
        else if (run.UnpostInclPAR) what = "payments,adjustments,retainer transfers";
        if (run.UnpostInclTrust) what = what.empty() ? "trust only" : what + " and trust";
        UnpostAuditLine(kMargin + L("Unposting " + what, 70), 1);
        if (run.UnpostKind == 2 && run.UnpostInvCount == 0 && run.UnpostInclPAR)
            UnpostAuditLine(kMargin + L("No billings were found for this case and these dates", 70), 2);
        // The second condition keeps the index within the run's slots if the count is larger.
        for (int k = 0; k < run.UnpostInvCount && k < kUnpostSlots; ++k) {
            UnpostAuditRoom(5);
            // Has to follow UnpostAuditRoom, which may just have begun a page without captions.
            if (!columnHeading_) UnpostAuditColumns();
            const std::string invoice = L(rtl::Trim(run.UnpostInvNum[k]), 8);
            const std::string& status = run.UnpostInvStatus[k];
            if (status == "2") {
                const auto& a = run.UnpostInvAmounts[k];
                // Credits carry their own sign and are added to the billing: 1,000.00 with credits
                // of -200.00 and -50.00 shows a credit of -250.00 and a balance of 750.00.
                const Hundredths credit = a[1] + a[2] + a[3];
                UnpostAuditLine(kMargin + invoice + Blanks(6) + N16(a[0]) + Blanks(3) + N16(credit) + Blanks(3) + N16(a[0] + credit), 1);
            } else {
                const char* why = status == "0" ? "not unposted - some fee or cost transactions are missing."
                                                : "not unposted - unable to access file or error occurred.";
                UnpostAuditLine(kMargin + invoice + Blanks(3) + R(why, 57), 1);
            }
        }
        // One amount other than zero prints both lines, the debit with its sign turned.
        if (run.UnpostTrustDebit != 0 || run.UnpostTrustCredit != 0) {
            UnpostAuditRoom(7);
            UnpostAuditLine(kMargin + L("Trust debit", 11) + Blanks(3) + N16(-run.UnpostTrustDebit));
            UnpostAuditLine(kMargin + L("Trust credit", 12) + Blanks(2) + N16(run.UnpostTrustCredit), 1);
        }
        if (run.UnpostUnalRet != 0) {
            UnpostAuditRoom(5);
            UnpostAuditLine(kMargin + L("Unallocated retainer transfers", 30) + Blanks(3) + N16(-run.UnpostUnalRet), 1);
        }
    } catch (const std::exception& e) {
        // A printing error ends the section with a message and is not passed on to the caller.
        ui::MessageDlg(std::string("Quorvant was unable to complete printing the Unpost audit trail.\r\r") +
                           "The following error was encountered:\r\r" + e.what() + ContactSuffix,
                       ui::mtError, ui::MsgDlgButtons{ui::mbOK});
    }
    UnpostAuditStarted = true;
    // Set after a failed section as well, so the next one carries on the report instead of
    // starting it again at page 1.
    UnpostAuditNew = false;
}

void TUnpostAudit::EndUnpostAudit() {
    // A print file that cannot be closed is let go.
    if (open_) printer_->End();
    open_ = false;
    // Still true only if no section was handled. It must be tested before the next line resets it,
    // and after End, when the print file has been let go.
    if (UnpostAuditNew) RemoveEmptyPrintFile();
    UnpostAuditNew = true;
}

void TUnpostAudit::RemoveEmptyPrintFile() {
    // Only a print file the user named is considered: other destinations, PDF output and the file
    // used for the screen are left alone.
    if (PrintDest != 100 || PrintToPdf || PrintFullName == ScreenFullName) return;
    // Through the entry found, so that only the empty file is removed, whatever its
    // name's spelling; a file that cannot be removed is let be.
    const std::optional<fs::FoundFile> file =
        fs::FindEntry(fs::ExtractFileDir(PrintFullName), fs::ExtractFileName(PrintFullName));
    if (file && !file->isFolder && file->size == 0) fs::DeleteFoundFile(*file);
}

}  // namespace billing
