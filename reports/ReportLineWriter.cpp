#include "reports/ReportLineWriter.h"

#include <algorithm>

#include "core/FileDates.h"
#include "core/PrntDefLogic.h"
#include "core/QvGlobals.h"
#include "platform/print/PageWriter.h"
#include "platform/print/Printers.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"

namespace reports {

namespace {

const std::string kMargin = "     ";
constexpr int kDefaultPageLength = 66;
// The printer font is fitted to the margin and a whole line after it, so that the last
// of a line's 132 characters is still on the page.
constexpr int kPrinterColumns = 5 + MaxReportChars;
// Room kept at the foot of a printer page for the block that starts last on it.
constexpr int kFootLines = 6;
// An address block or label row starts on a new page this far from the page's height,
// in the output's own unit.
constexpr int kPageBreakMargin = 8;

// A name that has been through a stored record or a command line carries 0x84 for a blank.
std::string Unmasked(std::string_view name) {
    std::string s(name);
    std::replace(s.begin(), s.end(), '\x84', ' ');
    return rtl::Trim(s);
}

std::string Columns(std::string_view label, std::string_view value) {
    return rtl::Format("%-31s%-29s", label, value);
}

// The third column of the range block: a caption and its value, the values aligned.
std::string Setting(std::string_view caption, std::string_view value) { return rtl::Format("%-22s%s", caption, value); }

const char* YesNo(bool yes) { return yes ? "Yes" : "No"; }

std::string AllWhenBlank(const std::string& codes) { return rtl::Trim(codes).empty() ? std::string("All") : codes; }

// How list entries pack into the lines of the list block.
struct TListPacking {
    std::string caption;
    std::size_t width;  // characters taken of each entry
    std::size_t gap;    // blanks after each
    std::size_t limit;  // entries join a line while it is shorter than this
    bool trimLeft;      // a suffix keeps the blanks it is right-aligned with
};

TListPacking PackingOf(TListKind kind) {
    switch (kind) {
    case TListKind::Suffix: return {"Case Suffix", 14, 0, MaxReportChars - 18, false};
    case TListKind::AlternateId: return {"Alternate ID", 20, 5, MaxReportChars - 32, true};
    case TListKind::ClientMatter: break;
    }
    return {"Client/Case Code", 14, 5, MaxReportChars - 14, true};
}

}  // namespace

int PageLengthInForce(std::string_view pageLength) {
    int lines = 0;
    // Fewer than four lines leave no room for a line between two page breaks.
    if (!rtl::TryStrToInt(rtl::Trim(pageLength), lines) || lines < 4) return kDefaultPageLength;
    return lines;
}

std::string SelectReportPrinter(std::string_view chosenName, const std::vector<std::string>& printerList) {
    const std::string name = Unmasked(chosenName);
    for (const std::string& printer : printerList)
        if (printer == name) return printer;
    return {};
}

void GetWindowsPrinters() {
    if (PrinterList) return;
    if (print::PrinterNames().empty()) {
        PrinterList = std::make_unique<std::vector<std::string>>();
        ui::MessageDlg(NoPrintersMsg, ui::mtInformation, {ui::mbOK});
        return;
    }
    LoadPrinterList();
}

void PrintListTextLine(print::PageWriter& canvas, std::string_view text, int& y, int extra) {
    canvas.TextOut(25, y, text);
    y += (std::max(extra, 0) + 1) * (canvas.LineHeight() + 2);
}

TReportLineWriter::TReportLineWriter(TReportRun run)
    : run_(std::move(run)), reportPageLength_(PageLengthInForce(run_.pageLength)) {}

TReportLineWriter::~TReportLineWriter() = default;

void TReportLineWriter::ResetRun() {
    reportLinePos_ = 0;
    reportPageNo_ = 0;
    printedOnLine_.clear();
}

void TReportLineWriter::ResetPrinter() {
    if (writer_ && writer_->Active()) writer_->Abort();
    writer_ = std::make_unique<print::PageWriter>();
}

bool TReportLineWriter::OpenOutput() {
    return run_.fileNumberPP == ReportPrinterDest ? PrintSetup() : PrintToFileSetUp();
}

bool TReportLineWriter::PrintSetup() {
    // A PDF needs no printer, and a workstation without one is not told so again.
    if (!PrintToPdf) GetWindowsPrinters();
    ResetPrinter();
    error_.clear();
    const print::PageOrientation orientation =
        PrintSizeCode.str() == "R" ? print::PageOrientation::Portrait : print::PageOrientation::Landscape;
    print::PageTarget target;
    if (PrintToPdf)
        target = print::PageTarget::Pdf(Unmasked(PrintFullName));
    else
        target = print::PageTarget::Printer(
            SelectReportPrinter(PrinterName, PrinterList ? *PrinterList : std::vector<std::string>{}));
    target.title = run_.reportTitle;
    bool begun = writer_->Begin(target, orientation);
    if (!begun && target.kind == print::PageTarget::Kind::Printer && !target.printerName.empty()) {
        // A chosen printer that cannot be selected leaves the default printer.
        target.printerName.clear();
        begun = writer_->Begin(target, orientation);
    }
    if (!begun) return Refused(writer_->ErrorText());
    writer_->FitFontToColumns(kPrinterColumns);
    viewAfterPrint_ = false;
    TakeOutput(true, {});
    return true;
}

bool TReportLineWriter::PrintToFileSetUp() {
    viewAfterPrint_ = false;
    std::string name = PrintFullName;
    if (name.rfind("NONE", 0) == 0) {
        // The screen: a file of this workstation's own in the data folder, for the viewer.
        viewAfterPrint_ = true;
        name = DataPath + "\\" + PrintFileName.substr(0, 8) + "." + Wsid.str();
    }
    name = Unmasked(name);
    ResetPrinter();
    error_.clear();
    // Printing Choices has already emptied a file the user chose to replace, and keeps
    // one the user chose to append to: the report writes after what it holds. Only the
    // screen's own file starts empty.
    const print::PageTarget target = print::PageTarget::TextFile(name, !viewAfterPrint_, 0);
    if (!writer_->Begin(target, print::PageOrientation::Portrait))
        return Refused("Quorvant was unable to access the file " + name +
                       ".\rYou may retry your operation by printing to the printer." + ContactSuffix);
    writer_->FitFontToColumns(MaxReportChars);
    TakeOutput(false, name);
    return true;
}

bool TReportLineWriter::Refused(std::string text) {
    error_ = std::move(text);
    ui::MessageDlg(error_, ui::mtError, {ui::mbOK});
    writer_.reset();
    return false;
}

void TReportLineWriter::TakeOutput(bool toPrinter, std::string fileName) {
    reportToPrinter_ = toPrinter;
    reportFileOpen_ = !toPrinter;
    reportFileName_ = std::move(fileName);
    // On the printer the font's own line spacing, so that lines never touch whatever
    // fixed-pitch font the machine resolves for the one asked; a file counts in lines
    // and characters.
    reportLineHeight_ = writer_->LineHeight();
    reportCharWidth_ = writer_->CharWidth();
    reportCharsPerLine_ = writer_->PageWidth() / reportCharWidth_;
    reportPageHeight_ = toPrinter ? writer_->PageHeight() - kFootLines * reportLineHeight_ : reportPageLength_ + 1;
    ResetRun();
}

void TReportLineWriter::PrintReportLine(std::string_view text, int extra) {
    if (!writer_ || !writer_->Active()) return;
    extra = std::max(extra, 0);
    writer_->TextOut(0, reportLinePos_, kMargin + std::string(text));
    if (reportToPrinter_) {
        reportLinePos_ += reportLineHeight_ * (extra + 1);
        return;
    }
    // The file's blank lines hold one blank each.
    ++reportLinePos_;
    for (int i = 0; i < extra; ++i) writer_->TextOut(0, reportLinePos_++, " ");
}

bool TReportLineWriter::ReportPageFull() const { return reportLinePos_ > reportPageHeight_ - kPageBreakMargin; }

void TReportLineWriter::NewReportPage() {
    if (!writer_ || !writer_->Active()) return;
    ++reportPageNo_;
    // Page 1 is the page the output opened on: a one-page report has no empty page after it.
    if (reportPageNo_ > 1) {
        if (!reportToPrinter_) {
            while (reportLinePos_ < reportPageLength_) PrintReportLine();
        }
        writer_->NewPage();
    }
    reportLinePos_ = 0;
    PrintHeader();
}

void TReportLineWriter::BuildPrintedOnLine() {
    // The display date with its four-digit year, shortened to two: 12/31/2024 is 12/31/24.
    const std::string display = FileDateToDisplayDate(DateToFileDate(SysDate, false), false);
    const std::string date = display.substr(0, 6) + (display.size() >= 10 ? display.substr(8, 2) : std::string());
    unsigned short hour = 0, minute = 0, second = 0, msec = 0;
    rtl::DecodeTime(rtl::Now(), hour, minute, second, msec);
    printedOnLine_ = "Printed on " + date + " at " + rtl::Format("%.2d:%.2d", int(hour), int(minute)) +
                     std::string(20, ' ') + run_.reportTitle;
}

void TReportLineWriter::PrintHeader() {
    if (run_.labelLayout) return;
    const bool firstPage = printedOnLine_.empty();
    if (firstPage) BuildPrintedOnLine();
    PrintReportLine({}, 1);
    PrintReportLine(printedOnLine_ + std::string(29, ' ') + "Page " + std::to_string(reportPageNo_));
    PrintReportLine(std::string(48, ' ') + std::string(21, '-'), 1);
    if (firstPage) PrintParameters();
}

void TReportLineWriter::PrintParameters() {
    if (const auto* range = std::get_if<TRangeParameters>(&run_.parameters))
        PrintRangeParameters(*range);
    else
        PrintListParameters(std::get<TListParameters>(run_.parameters));
}

void TReportLineWriter::PrintRangeParameters(const TRangeParameters& p) {
    PrintReportLine(Columns("Sort Value", p.sortDescription) +
                    Setting("Substitute Addresses", YesNo(p.substituteAddresses)));
    PrintReportLine(Columns("Client-case code (beginning): ", p.beginCode) +
                    Setting("Additional Addresses", YesNo(p.additionalAddresses)));
    PrintReportLine(Columns("Client-case code (ending): ", p.endCode) +
                    Setting("Hidden Addresses", YesNo(p.hiddenAddresses)));
    std::string bccLine;
    if (rtl::Trim(p.billingCycleCodes).empty())
        bccLine = Columns("BCCs to include", "All");
    else if (p.billingCycleCodes.find('-') != std::string::npos)
        bccLine = Columns("BCCs to exclude", p.billingCycleCodes.substr(1));
    else
        bccLine = Columns("BCCs to include", p.billingCycleCodes);
    PrintReportLine(bccLine + Setting("Report or Labels", "Report"));
    PrintReportLine(Columns("Status Codes", AllWhenBlank(p.statusCodes)) + Setting("RA1", AllWhenBlank(p.ra1)));
    PrintReportLine(Columns("Client Addresses", YesNo(p.clientAddresses)) + Setting("CCA", AllWhenBlank(p.cca)), 2);
}

void TReportLineWriter::PrintListParameters(const TListParameters& p) {
    const std::string& file = p.listFileName;
    PrintReportLine("List: " + file.substr(0, file.size() > 4 ? file.size() - 4 : 0));
    const TListPacking packing = PackingOf(p.kind);
    PrintReportLine(packing.caption);
    const auto shown = [&](const std::string& line) {
        return packing.trimLeft ? rtl::Trim(line) : rtl::TrimRight(line);
    };
    std::string line;
    for (const std::string& entry : p.entries) {
        std::string piece = entry.substr(0, packing.width);
        piece.resize(packing.width, ' ');
        piece.append(packing.gap, ' ');
        if (shown(line).size() >= packing.limit) {
            PrintReportLine(shown(line));
            line.clear();
        }
        line += piece;
    }
    if (!p.entries.empty()) PrintReportLine(shown(line));
    PrintReportLine({}, 2);
}

bool TReportLineWriter::EndReport() {
    bool ok = true;
    if (writer_ && writer_->Active()) {
        ok = writer_->End();
        if (!ok) error_ = writer_->ErrorText();
    }
    writer_.reset();
    reportFileOpen_ = false;
    ResetRun();
    return ok;
}

void TReportLineWriter::AbortReport() {
    if (writer_ && writer_->Active()) writer_->Abort();
    writer_.reset();
    reportFileOpen_ = false;
    ResetRun();
}

}  // namespace reports
