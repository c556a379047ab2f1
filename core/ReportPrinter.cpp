#include "core/ReportPrinter.h"

#include <algorithm>
#include <exception>

#include "core/PrntDefLogic.h"
#include "core/QvGlobals.h"
#include "platform/print/PageWriter.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"

namespace {

constexpr int kDefaultPageLength = 66;
// The page font is fitted to this many columns, as its height and width were once set
// from the page: a sixty-second of its height and a 141st of its width upright, a
// fifty-seventh and a 184th on its side.
constexpr int kColumnsPortrait = 141;
constexpr int kColumnsLandscape = 184;
constexpr int kLinesKeptFromTheEnd = 5;

// Right-aligned in width characters; nothing is cut when the text is wider.
std::string RightIn(std::string_view text, int width) {
    const int pad = width - static_cast<int>(text.size());
    return std::string(pad > 0 ? static_cast<size_t>(pad) : 0, ' ') + std::string(text);
}
std::string LeftIn(std::string_view text, int width) {
    std::string s(text);
    if (static_cast<int>(s.size()) < width) s.resize(static_cast<size_t>(width), ' ');
    return s;
}

void ShowError(const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); }

}  // namespace

TReportPrinter::TReportPrinter(Setup setup) : setup_(std::move(setup)) {}
TReportPrinter::~TReportPrinter() = default;

bool TReportPrinter::ToPrinter() const { return writer_ && writer_->Kind() != print::PageTarget::Kind::TextFile; }

int TReportPrinter::PageLength() const {
    const std::string text = rtl::Trim(PrintPageLen.str());
    if (text.empty()) return kDefaultPageLength;
    const int n = rtl::StrToInt(text);
    // Fewer than four lines leave no room for a line between the page breaks.
    return n < 4 ? kDefaultPageLength : n;
}

bool TReportPrinter::BeginPrintReport() {
    for (;;) {
        pageNum_ = 0;
        linePos_ = 0;
        writer_ = std::make_unique<print::PageWriter>();
        const auto orientation = PrintSizeCode.str() == "R" ? print::PageOrientation::Portrait
                                                             : print::PageOrientation::Landscape;
        if (PrintDest == 255) {
            // A printer not on the list prints on the default one; a PDF chosen in
            // Printing Choices is written to its file.
            const print::PageTarget target =
                PrintToPdf ? print::PageTarget::Pdf(PrintFullName) : print::PageTarget::Printer(PrinterName);
            if (writer_->Begin(target, orientation)) {
                FitPageFont(orientation == print::PageOrientation::Portrait);
                pageNum_ = 1;
                return true;
            }
            ShowError(writer_->ErrorText());
        } else if (PrintDest == 100) {
            print::PageTarget target;
            if (PrintFullName == ScreenFullName) {
                target = print::PageTarget::Preview(PrinterName);
            } else {
                int length = kDefaultPageLength;
                try {
                    length = PageLength();
                } catch (const std::exception&) {
                    // Said by the frame that prints, once the destination is open.
                }
                // Printing Choices emptied the file when the user chose to replace it;
                // writing after what it holds keeps it when the user chose to append.
                target = print::PageTarget::TextFile(PrintFullName, true, length);
            }
            if (writer_->Begin(target, orientation)) {
                if (target.kind == print::PageTarget::Kind::Preview)
                    FitPageFont(orientation == print::PageOrientation::Portrait);
                else
                    step_ = 1;
                pageLength_ = target.linesPerPage;
                pageNum_ = 1;
                return true;
            }
            ShowError("Quorvant was unable to access the file " + PrintFullName + ".\r" + setup_.fileSentence +
                      "\rat the current time.");
        } else {
            return false;
        }
        writer_.reset();
        PrintDest = 0;
        if (!setup_.askPrintingChoices) return false;
        setup_.askPrintingChoices(0, setup_.rptNum);
        if (PrintDest == 0) return false;
    }
}

void TReportPrinter::FitPageFont(bool portrait) {
    // The line step is the page's, two pixels short of 12 points upright and of 9 on
    // the side; the fitted font is made smaller when its own line spacing would not
    // fit in it, so that lines never touch and a page holds the same lines whichever
    // fixed-pitch font the machine has.
    const int points = portrait ? 12 : 9;
    step_ = std::max(1, (points * writer_->Resolution() + 36) / 72 - 2);
    writer_->FitFontToColumns(portrait ? kColumnsPortrait : kColumnsLandscape);
    if (writer_->LineHeight() > step_) writer_->SetFontHeight(step_);
}

std::string TReportPrinter::Header(std::string_view title) const {
    const std::string label = "Database: " + rtl::Trim(DataPath);
    const int l = static_cast<int>(label.size());
    const int t = static_cast<int>(title.size());
    const int p = (115 - l - t) / 2;  // towards zero, as the line was always laid out
    return RightIn(label, l + 5) + LeftIn(RightIn(title, t + p), 115 - l);
}

std::string TReportPrinter::DatedTitle(std::string_view title, bool withTime) {
    const rtl::TDateTime now = rtl::Now();
    std::string s = std::string(title) + rtl::DateToStr(now);
    if (withTime) s += " at " + rtl::TimeToStr(now);
    return s;
}

void TReportPrinter::PrintLine(std::string_view text, int extra) {
    if (!writer_) return;
    writer_->TextOut(0, linePos_, text);
    linePos_ += (std::max(extra, 0) + 1) * step_;
}

bool TReportPrinter::PageFull() const {
    if (!writer_) return false;
    if (ToPrinter()) return linePos_ > writer_->PageHeight() - kLinesKeptFromTheEnd * step_;
    return linePos_ > pageLength_ - kLinesKeptFromTheEnd;
}

void TReportPrinter::NewPage() {
    if (!writer_) return;
    // A file page is filled with empty lines up to the page length in force.
    writer_->NewPage();
    ++pageNum_;
    linePos_ = 0;
}

bool TReportPrinter::End() {
    if (!writer_) return true;
    const bool ok = writer_->End();
    return ok;
}

const std::string& TReportPrinter::ErrorText() const {
    static const std::string none;
    return writer_ ? writer_->ErrorText() : none;
}

namespace {

// The frames' common end: the destination is closed whatever happened, and a failure
// is said with the report's name.
bool Finish(TReportPrinter& printer, const std::string& subject, const std::string& failure) {
    std::string error = failure;
    if (!printer.End() && error.empty()) error = printer.ErrorText();
    if (error.empty()) return true;
    ShowError("Quorvant was unable to complete printing the " + subject + ".\r\rThe following error was encountered:\r\r" +
              error + ContactSuffix);
    return false;
}

std::string PageHeading(const TReportPrinter& printer, const std::string& title) {
    return printer.Header(title) + "   Page " + std::to_string(printer.PageNum());
}

}  // namespace

bool PrintAuditTrail(TReportPrinter& printer, std::vector<std::string> lines, const TAuditTrail& trail) {
    std::string failure;
    try {
        printer.PageLength();  // a length that is not a number ends the printing before any line
        const std::string title = TReportPrinter::DatedTitle(trail.title, true);
        printer.PrintLine({}, 1);
        printer.PrintLine(PageHeading(printer, title), 1);
        for (const std::string& line : trail.firstPageLines) printer.PrintLine(line);
        // Whole lines without regard to case, Windows-1252 letters folded as the records
        // hold them, so the order is the same on every workstation.
        std::stable_sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
            return rtl::CompareStr(rtl::AnsiUpperCase(a), rtl::AnsiUpperCase(b)) < 0;
        });
        int items = 0;
        for (const std::string& entry : lines) {
            if (printer.PageFull()) {
                printer.NewPage();
                printer.PrintLine(PageHeading(printer, title), 1);
            }
            trail.printItem(printer, entry);
            if (++items % 5 == 0) printer.PrintLine({});
        }
    } catch (const std::exception& e) {
        failure = e.what();
    }
    return Finish(printer, trail.reportWords + " audit trail", failure);
}

void TListBody::BodyLine(std::string_view text, int extra) {
    printer_.PrintLine(text, extra);
    if (printer_.PageFull()) {
        printer_.NewPage();
        if (report_.nextHeading) report_.nextHeading(printer_);
    }
}

bool PrintListReport(TReportPrinter& printer, const TListReport& report) {
    std::string failure;
    try {
        printer.PageLength();
        if (report.firstHeading) report.firstHeading(printer);
        TListBody body(printer, report);
        if (report.body) report.body(body);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    return Finish(printer, report.subject, failure);
}
