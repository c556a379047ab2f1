/*
 * Carries one print job at a time from Begin to End or Abort, with the target's kind choosing the
 * route at each step. Printer and PDF text is painted at once through a QPainter. Preview text is
 * recorded page by page and replayed whenever the preview dialog asks for it, while text-file
 * lines gather in a buffer that is written out when the page ends. Impl holds the state all of
 * this shares, and Reset brings it back to idle after each job. Fonts and measures depend on the
 * open device, so they are to be set after Begin.
 */
#include "platform/print/PageWriter.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/fs/Paths.h"
#include "platform/print/Printers.h"
#include "platform/print/TextPrintFile.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Seam.h"

namespace print {

// The factories fill in only what their kind reads. Other fields, the title among them, keep the
// defaults of the struct and can be set on the result before Begin.
PageTarget PageTarget::Printer(std::string name) {
    PageTarget t;
    t.kind = Kind::Printer;
    t.printerName = std::move(name);
    return t;
}

PageTarget PageTarget::Pdf(std::string fileName) {
    PageTarget t;
    t.kind = Kind::Pdf;
    t.fileName = std::move(fileName);
    return t;
}

PageTarget PageTarget::Preview(std::string printerName) {
    PageTarget t;
    t.kind = Kind::Preview;
    t.printerName = std::move(printerName);
    return t;
}

PageTarget PageTarget::TextFile(std::string fileName, bool append, int linesPerPage) {
    PageTarget t;
    t.kind = Kind::TextFile;
    t.fileName = std::move(fileName);
    t.append = append;
    t.linesPerPage = linesPerPage;
    return t;
}

namespace {

// A PDF page is US Letter with a quarter inch all round, about what a laser printer
// leaves unprintable, so a report fits a PDF page as it fits the printed one.
constexpr double kPdfMarginPoints = 18.0;
// With the margins above, an upright Letter page is 8 inches wide between them, which makes 9600
// units across.
constexpr int kPdfResolution = 1200;
// The width a text file reports until FitFontToColumns gives another.
constexpr int kDefaultTextColumns = 80;

// Kerning is off because it would shift letters by their neighbours and break the columns. The
// second family is the fallback for a workstation without the first.
QFont FixedFont(bool bold) {
    QFont font;
    font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("monospace")});
    font.setStyleHint(QFont::TypeWriter, QFont::PreferMatch);
    font.setFixedPitch(true);
    font.setKerning(false);
    font.setBold(bold);
    return font;
}

// The width of one column: the widest printable character of the font the device
// actually resolves, rounded up to whole device units. Columns are placed by this
// width, so a cell never is narrower than the character written in it, whatever
// fixed-pitch font (or, lacking one, whatever font) the workstation has.
int CellWidth(const QFont& font, QPaintDevice* device) {
    const QFontMetricsF metrics(font, device);
    qreal widest = 0;
    for (char16_t c = u' '; c <= u'~'; ++c) widest = std::max(widest, metrics.horizontalAdvance(QChar(c)));
    // The small subtraction absorbs floating-point noise: 50.0000001 stays 50 instead of becoming
    // 51. At least 1 is returned, so columns never fall on one another.
    return std::max(1, static_cast<int>(std::ceil(widest - 1e-6)));
}

QPageLayout::Orientation QtOrientation(PageOrientation o) {
    return o == PageOrientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

// The printer of a name from the printer list, else the default printer, else the
// first printer listed; empty when the workstation has none. The list is the one the
// rest of the system shows (tests set it), never the print system's behind its back.
std::string ChoosePrinter(const std::string& name) {
    // Names are compared without surrounding blanks, but the listed spelling is returned, because
    // that is the one looked up in the print system afterwards.
    const std::vector<std::string> listed = PrinterNames();
    const std::string trimmed = rtl::Trim(name);
    if (!trimmed.empty()) {
        for (const std::string& printer : listed)
            if (rtl::Trim(printer) == trimmed) return printer;
    }
    const std::string defaultName = DefaultPrinterName();
    if (!rtl::Trim(defaultName).empty()) return defaultName;
    return listed.empty() ? std::string() : listed.front();
}

// The print system's printer of that name; null for none, or for one it no longer has.
QPrinterInfo PrintSystemPrinter(const std::string& name) {
    if (name.empty()) return QPrinterInfo();
    return QPrinterInfo::printerInfo(rtl::ToQString(name));
}

}  // namespace

// The state of one job. The target's kind decides which members are in use; printer serves both
// the Printer and the Preview kinds, and painter stays inactive for a preview and a text file.
class PageWriter::Impl {
public:
    // Each text carries its own font, since the font may change between two texts of a page and
    // painting happens only later.
    struct PreviewText {
        QPointF at;
        QString text;
        QFont font;
    };

    PageTarget target;
    PageOrientation orientation = PageOrientation::Portrait;
    // True from a successful Begin until Reset. Drawing, NewPage, End and Abort do nothing without
    // it.
    bool active = false;
    std::string error;
    std::string printerName;

    std::unique_ptr<QPrinter> printer;  // Printer, Preview
    std::unique_ptr<QPdfWriter> pdf;    // Pdf
    std::filesystem::path pdfHost;
    // Declared after printer and pdf so that it is destroyed before the device it paints on.
    QPainter painter;                   // Printer, Pdf
    QFont font = FixedFont(true);
    int cellWidth = 1;
    std::vector<std::vector<PreviewText>> previewPages;  // Preview

    TextPrintFile text;                 // TextFile
    // The index is the line number on the page; the vector reaches only as far as the lowest line
    // written so far.
    std::vector<std::string> pageLines;
    int textColumns = kDefaultTextColumns;

    // 0 while no job runs, 1 after Begin.
    int page = 0;

    bool IsText() const { return target.kind == PageTarget::Kind::TextFile; }

    // Null for a text file and while no job is open, so the measuring methods check it before use.
    QPaintDevice* Device() const {
        if (pdf) return pdf.get();
        return printer.get();
    }

    QFontMetrics Metrics() const { return QFontMetrics(font, Device()); }

    // Every change of the font goes through here, so the column width always belongs
    // to the font in use.
    void ApplyFont() {
        // A preview has no active painter here; its font travels with each recorded text instead.
        if (painter.isActive()) painter.setFont(font);
        cellWidth = Device() ? CellWidth(font, Device()) : 1;
    }

    // The painter has to end before its device is released. The target, error and printer name are
    // left alone so that callers can still read them after the job. The text file is not closed
    // here: End and Abort do that first.
    void Reset() {
        if (painter.isActive()) painter.end();
        printer.reset();
        pdf.reset();
        previewPages.clear();
        pageLines.clear();
        active = false;
        page = 0;
    }

    // The lines of the page so far, then (when asked) empty lines up to the page's length.
    void FlushTextPage(bool fill) {
        for (const std::string& line : pageLines) text.WriteLine(line);
        // With 66 lines per page and 60 lines in the buffer, 6 empty lines follow.
        if (fill && target.linesPerPage > 0)
            text.WriteBlankLines(target.linesPerPage - static_cast<int>(pageLines.size()));
        pageLines.clear();
    }

    // Writes text into the page buffer as onto a grid. What lies left of column 0 is cut off:
    // "Total" at column -2 leaves "tal" at column 0. Negative lines and empty text are dropped,
    // and the buffer grows to hold the line, with no limit at the page length.
    void PlaceText(int column, int line, std::string_view s) {
        if (line < 0 || s.empty()) return;
        if (column < 0) {
            if (static_cast<std::size_t>(-column) >= s.size()) return;
            s.remove_prefix(static_cast<std::size_t>(-column));
            column = 0;
        }
        if (pageLines.size() <= static_cast<std::size_t>(line)) pageLines.resize(static_cast<std::size_t>(line) + 1);
        std::string& target = pageLines[static_cast<std::size_t>(line)];
        const std::size_t at = static_cast<std::size_t>(column);
        // Blanks fill the gap up to the column: "AB" at column 5 of "xyz" gives "xyz  AB". Text
        // already there is overwritten only where the new text covers it.
        if (target.size() < at + s.size()) target.resize(at + s.size(), ' ');
        target.replace(at, s.size(), s);
    }

    // Can run several times for one preview, as the dialog repaints when its settings change and
    // when it prints, so the recorded pages are read and not consumed.
    void PaintPreview(QPrinter* device) {
        QPainter p(device);
        for (std::size_t i = 0; i < previewPages.size(); ++i) {
            // The device starts on its first page, so a page is asked for only between two pages.
            if (i > 0) device->newPage();
            for (const PreviewText& t : previewPages[i]) {
                p.setFont(t.font);
                p.drawText(t.at, t.text);
            }
        }
    }
};

PageWriter::PageWriter() : impl_(std::make_unique<Impl>()) {}

PageWriter::~PageWriter() {
    if (impl_->active) Abort();
}

// Opens the target and leaves the writer on page 1 with a bold 12-point font. On false the writer
// stays inactive: later drawing calls do nothing and End returns false.
bool PageWriter::Begin(const PageTarget& target, PageOrientation orientation) {
    Impl& d = *impl_;
    // A job still running is dropped, not finished.
    if (d.active) Abort();
    d.Reset();
    d.target = target;
    d.orientation = orientation;
    d.error.clear();
    d.printerName.clear();
    d.font = FixedFont(true);

    switch (target.kind) {
    case PageTarget::Kind::Printer: {
        const std::string name = ChoosePrinter(target.printerName);
        if (name.empty()) {
            d.error = "No printer is installed.";
            return false;
        }
        const QPrinterInfo info = PrintSystemPrinter(name);
        // The list and the print system are separate sources, so a name chosen from the first may
        // be unknown to the second.
        if (info.isNull()) {
            d.error = "The printer " + name + " cannot be used at this time.";
            return false;
        }
        d.printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        // Orientation and document name go in before painter.begin, which starts the job with
        // them.
        d.printer->setPageOrientation(QtOrientation(orientation));
        d.printer->setDocName(rtl::ToQString(target.title));
        if (!d.painter.begin(d.printer.get())) {
            d.error = "The printer " + rtl::FromQString(info.printerName()) + " cannot be used at this time.";
            d.printer.reset();
            return false;
        }
        d.printerName = rtl::FromQString(info.printerName());
        break;
    }
    case PageTarget::Kind::Pdf: {
        d.pdfHost = fs::ResolvePath(target.fileName);
        std::error_code ec;
        // Catches a missing folder before a writer exists. With the error_code form, a path that
        // cannot be examined counts as no folder instead of throwing.
        if (d.pdfHost.empty() || !std::filesystem::is_directory(d.pdfHost.parent_path(), ec)) {
            d.error = "The file " + target.fileName + " cannot be created.";
            return false;
        }
        d.pdf = std::make_unique<QPdfWriter>(QString::fromStdString(d.pdfHost.string()));
        // Resolution and layout come before painter.begin; the page width and height that the
        // fonts are fitted to follow from them.
        d.pdf->setResolution(kPdfResolution);
        d.pdf->setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QtOrientation(orientation),
                                         QMarginsF(kPdfMarginPoints, kPdfMarginPoints, kPdfMarginPoints,
                                                   kPdfMarginPoints),
                                         QPageLayout::Point));
        d.pdf->setTitle(rtl::ToQString(target.title));
        d.pdf->setCreator(QStringLiteral("Quorvant"));
        if (!d.painter.begin(d.pdf.get())) {
            d.error = "The file " + target.fileName + " cannot be created.";
            d.pdf.reset();
            return false;
        }
        break;
    }
    case PageTarget::Kind::Preview: {
        // Without a printer the preview still shows the pages; its print button then
        // offers a PDF file.
        const QPrinterInfo info = PrintSystemPrinter(ChoosePrinter(target.printerName));
        d.printer = info.isNull() ? std::make_unique<QPrinter>(QPrinter::HighResolution)
                                  : std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        if (info.isNull()) d.printer->setOutputFormat(QPrinter::PdfFormat);
        d.printer->setPageOrientation(QtOrientation(orientation));
        d.printer->setDocName(rtl::ToQString(target.title));
        d.printerName = info.isNull() ? std::string() : rtl::FromQString(info.printerName());
        // TextOut adds to the last page, so the first has to exist from the start.
        d.previewPages.emplace_back();
        break;
    }
    case PageTarget::Kind::TextFile:
        if (!d.text.Open(target.fileName,
                         target.append ? TextPrintFile::Mode::Append : TextPrintFile::Mode::Create)) {
            d.error = "The file " + target.fileName + " cannot be opened.";
            return false;
        }
        // Keeps the width set for an earlier job from carrying over.
        d.textColumns = kDefaultTextColumns;
        break;
    }
    // Set only once the target is open, because End and Abort use the device or file without
    // checking it again.
    d.active = true;
    d.page = 1;
    // On a PDF page the starting size is 1200 * 12 / 72 = 200 pixels.
    if (!d.IsText()) {
        // 12 points until the caller sizes the font.
        d.font.setPixelSize(std::max(1, Resolution() * 12 / 72));
        d.ApplyFont();
    }
    return true;
}

bool PageWriter::Active() const { return impl_->active; }
PageTarget::Kind PageWriter::Kind() const { return impl_->target.kind; }
const std::string& PageWriter::ErrorText() const { return impl_->error; }
std::string PageWriter::PrinterName() const { return impl_->printerName; }

// Call it after Begin, which puts back both the font and the text columns. A count below 1 is
// taken as 1.
void PageWriter::FitFontToColumns(int columns, bool bold) {
    Impl& d = *impl_;
    if (columns < 1) columns = 1;
    if (d.IsText()) {
        d.textColumns = columns;
        return;
    }
    if (!d.active) return;
    d.font.setBold(bold);
    const int width = PageWidth();
    QFont trial = d.font;
    // Sizes are tried on a copy, leaving the font in use alone. The product is taken in long long
    // because a large cell times many columns could overflow an int.
    const auto fits = [&](int pixels) {
        trial.setPixelSize(pixels);
        return static_cast<long long>(CellWidth(trial, d.Device())) * columns <= width;
    };
    // The cell grows with the size, so the largest size that fits is found by halving.
    // Every size kept was measured and fits (1 is the floor), so the answer fits even
    // where hinting makes one size wider than the next.
    int low = 1, high = std::max(2, PageHeight());
    while (low < high) {
        // The middle is rounded up so that the search ends. With low 4 and high 5 it is 5, and
        // either low becomes 5 or high becomes 4; rounded down it would be 4, and a fit would
        // change nothing.
        const int mid = low + (high - low + 1) / 2;
        if (fits(mid))
            low = mid;
        else
            high = mid - 1;
    }
    d.font.setPixelSize(low);
    d.ApplyFont();
}

void PageWriter::SetFontHeight(int pixels, bool bold) {
    Impl& d = *impl_;
    if (d.IsText() || !d.active) return;
    d.font.setBold(bold);
    // Raised to 1 at least, since Qt ignores a pixel size of zero or less.
    d.font.setPixelSize(std::max(1, pixels));
    d.ApplyFont();
}

int PageWriter::PageWidth() const {
    const Impl& d = *impl_;
    if (d.IsText()) return d.textColumns;
    return d.Device() ? d.Device()->width() : 0;
}

int PageWriter::PageHeight() const {
    const Impl& d = *impl_;
    if (d.IsText()) return d.target.linesPerPage;
    return d.Device() ? d.Device()->height() : 0;
}

// At least 1, which keeps the division in LinesPerPage from dividing by zero.
int PageWriter::LineHeight() const {
    const Impl& d = *impl_;
    if (d.IsText()) return 1;
    return d.Device() ? std::max(1, d.Metrics().lineSpacing()) : 1;
}

int PageWriter::CharWidth() const {
    const Impl& d = *impl_;
    if (d.IsText()) return 1;
    return d.cellWidth;
}

// A line that fits only in part is not counted: a height of 12600 with lines of 227 gives 55. A
// text file returns its set length, which may be 0.
int PageWriter::LinesPerPage() const {
    const Impl& d = *impl_;
    if (d.IsText()) return d.target.linesPerPage;
    return PageHeight() / LineHeight();
}

int PageWriter::Resolution() const {
    const Impl& d = *impl_;
    if (d.IsText() || !d.Device()) return 0;
    return d.Device()->logicalDpiY();
}

void PageWriter::TextOut(int x, int y, std::string_view text) {
    Impl& d = *impl_;
    if (!d.active) return;
    if (d.IsText()) {
        d.PlaceText(x, y, text);
        return;
    }
    // Qt draws from the baseline, so the ascent is added to make y the top of the text.
    const QPointF at(x, y + d.Metrics().ascent());
    const QString s = rtl::ToQString(text);
    if (d.target.kind == PageTarget::Kind::Preview)
        d.previewPages.back().push_back(Impl::PreviewText{at, s, d.font});
    else
        d.painter.drawText(at, s);
}

void PageWriter::TextAtLine(int line, std::string_view text, int column) {
    TextOut(column * CharWidth(), line * LineHeight(), text);
}

// The page number rises only when the device really gave a page. After a failure the job is still
// active, and the caller decides between End and Abort.
bool PageWriter::NewPage() {
    Impl& d = *impl_;
    if (!d.active) return false;
    bool ok = true;
    switch (d.target.kind) {
    case PageTarget::Kind::Printer: ok = d.printer->newPage(); break;
    case PageTarget::Kind::Pdf: ok = d.pdf->newPage(); break;
    case PageTarget::Kind::Preview: d.previewPages.emplace_back(); break;
    case PageTarget::Kind::TextFile: d.FlushTextPage(true); break;
    }
    if (ok) ++d.page;
    return ok;
}

int PageWriter::PageNumber() const { return impl_->page; }

// Returns to idle whether or not the job succeeded, so the same writer can Begin again. ErrorText
// stays readable until then.
bool PageWriter::End() {
    Impl& d = *impl_;
    if (!d.active) return false;
    bool ok = true;
    switch (d.target.kind) {
    case PageTarget::Kind::Printer:
        ok = d.painter.end();
        break;
    case PageTarget::Kind::Pdf: {
        ok = d.painter.end();
        d.pdf.reset();  // the document is complete once its writer is gone
        std::error_code ec;
        // Ending the painter may succeed without a file on disk, so the file itself is looked for.
        ok = ok && std::filesystem::is_regular_file(d.pdfHost, ec);
        break;
    }
    case PageTarget::Kind::Preview: {
        QPrintPreviewDialog dialog(d.printer.get());
        dialog.setObjectName(QStringLiteral("PrintPreviewDialog"));
        dialog.setWindowTitle(rtl::ToQString(d.target.title));
        // Capturing d by reference holds because the dialog is local to this block and gone before
        // Reset clears the pages.
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested,
                         [&d](QPrinter* device) { d.PaintPreview(device); });
        // Closing the preview without printing is no failure: End returns true either way.
        ui::ShowModal(dialog);
        break;
    }
    case PageTarget::Kind::TextFile:
        // The last page is not filled up; only NewPage does that.
        d.FlushTextPage(false);
        ok = d.text.Close();
        break;
    }
    if (!ok && d.error.empty()) d.error = "The report could not be completed.";
    d.Reset();
    return ok;
}

// Without an active job this does nothing, so it may be called at any time.
void PageWriter::Abort() {
    Impl& d = *impl_;
    if (!d.active) return;
    switch (d.target.kind) {
    case PageTarget::Kind::Printer:
        // Comes before Reset ends the painter, as ending it would complete the job instead of
        // dropping it.
        d.printer->abort();
        break;
    case PageTarget::Kind::Pdf: {
        // Painter and writer have to be gone before the file is removed, or finishing the document
        // could still write to it. A failed removal is ignored.
        d.painter.end();
        d.pdf.reset();
        std::error_code ec;
        std::filesystem::remove(d.pdfHost, ec);
        break;
    }
    case PageTarget::Kind::Preview:
        break;
    case PageTarget::Kind::TextFile:
        // Lines still in the buffer are dropped unwritten; Discard deals with the pages already
        // passed on.
        d.pageLines.clear();
        d.text.Discard();
        break;
    }
    d.Reset();
}

}  // namespace print
