/*
 * Collects a document of placed text in memory and draws it only when it is saved. TextOut records
 * runs in millimetres on the last page, together with the colour and size then in force, and
 * SaveToFile replays every page into a PDF in a buffer before writing the file. Text is measured
 * on a separate writer that Ready creates on first need. Methods that refuse a value leave the
 * document as it was, and report through Fail.
 */
#include "platform/print/PdfDocument.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPointF>
#include <QSizeF>

#include <cmath>

#include "platform/fs/Files.h"
#include "platform/rtl/Text.h"

namespace print {

namespace {

// Device units of the writer: fine enough that positions and widths in millimetres
// survive the conversion with no visible rounding.
constexpr int kDotsPerInch = 1200;
// About 47.24 dots to the millimetre.
constexpr double kDotsPerMm = kDotsPerInch / 25.4;
// The largest page a PDF file may describe: 200 inches.
constexpr double kMaxPageMm = 200 * 25.4;

bool Finite(double v) { return std::isfinite(v); }

QPageSize ExactPageSize(const QSizeF& mm) {
    // Without ExactMatch a size near a standard one would be replaced by it.
    return QPageSize(mm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

}  // namespace

struct PdfDocument::State {
    // Colour and size are stored with the run, so later changes affect only text placed after
    // them.
    struct Run {
        QString text;
        QPointF at;  // millimetres, baseline
        QColor color;
        double points;
    };
    struct Page {
        QSizeF size;  // millimetres
        std::vector<Run> runs;
    };

    // There is one A4 page from the start and no method removes any, so front() and back() always
    // have a page to return.
    std::vector<Page> pages{Page{QSizeF(210, 297), {}}};
    // The size the next page will get; each page keeps its own copy.
    QSizeF pageSize{210, 297};
    double points = 9.0;
    QColor color{0, 0, 0};

    // The device text is measured on: a writer of the same resolution as the one the
    // document is written with, never painted on.
    QBuffer measureBuffer;
    // Null until Ready succeeds. Declared after the buffer it writes to, so it is destroyed first.
    std::unique_ptr<QPdfWriter> measureDevice;
    QFont baseFont;

    QFont FontAt(double pointSize) const {
        QFont font = baseFont;
        font.setPointSizeF(pointSize);
        return font;
    }
};

PdfDocument::PdfDocument() : state_(std::make_unique<State>()) {}
PdfDocument::~PdfDocument() = default;

// Returns false so that a caller can record the message and leave in one statement. No method here
// clears the message on success.
bool PdfDocument::Fail(std::string message) {
    lastError_ = std::move(message);
    return false;
}

// Fonts need a running QGuiApplication, so the setup waits until text is first measured, placed or
// saved. A refusal is not remembered: the next call tries again.
bool PdfDocument::Ready() {
    if (state_->measureDevice) return true;
    if (!QGuiApplication::instance()) return Fail("The PDF component needs the application's font system.");
    state_->measureDevice = std::make_unique<QPdfWriter>(&state_->measureBuffer);
    state_->measureDevice->setResolution(kDotsPerInch);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setKerning(false);
    // Without hinting, and with kerning off, widths follow the font size evenly instead of being
    // fitted to a pixel grid.
    font.setHintingPreference(QFont::PreferNoHinting);
    state_->baseFont = font;
    return true;
}

// Resizes the current page, even one with text on it, and sets the size for pages to come; earlier
// pages keep theirs. The limit works out at 5080 mm a side. Finite is tested first because a NaN
// would pass the other comparisons.
bool PdfDocument::SetPageSize(double width, double height) {
    if (!Finite(width) || !Finite(height) || width <= 0 || height <= 0 || width > kMaxPageMm || height > kMaxPageMm)
        return Fail("Invalid page size " + std::to_string(width) + " x " + std::to_string(height) + " mm.");
    state_->pageSize = QSizeF(width, height);
    state_->pages.back().size = state_->pageSize;
    return true;
}

// Goes through SetPageSize so that the same limits apply; the height stays.
bool PdfDocument::SetPageWidth(double width) { return SetPageSize(width, state_->pageSize.height()); }

bool PdfDocument::SetFontSize(double points) {
    if (!Finite(points) || points <= 0 || points > 1000) return Fail("Invalid font size " + std::to_string(points) + ".");
    state_->points = points;
    return true;
}

bool PdfDocument::TextWidth(std::string_view text, double& width) {
    if (!Ready()) return false;
    const QFontMetricsF metrics(state_->FontAt(state_->points), state_->measureDevice.get());
    // An advance of 1200 dots comes out as 25.4 mm. On failure the caller's width is left
    // untouched.
    width = metrics.horizontalAdvance(rtl::ToQString(text)) / kDotsPerMm;
    return true;
}

// y is the baseline, not the top of the text. Positions beyond the page are accepted; only
// infinities and NaN are refused.
bool PdfDocument::TextOut(std::string_view text, double x, double y) {
    if (!Ready()) return false;
    if (!Finite(x) || !Finite(y)) return Fail("Invalid text position.");
    state_->pages.back().runs.push_back({rtl::ToQString(text), QPointF(x, y), state_->color, state_->points});
    return true;
}

bool PdfDocument::SetTextColor(int red, int green, int blue) {
    // All three parts are checked before any is used, so a refused colour changes nothing.
    for (int part : {red, green, blue})
        if (part < 0 || part > 255) return Fail("Invalid text colour.");
    state_->color = QColor(red, green, blue);
    return true;
}

bool PdfDocument::NewPage() {
    state_->pages.push_back(State::Page{state_->pageSize, {}});
    return true;
}

int PdfDocument::PageCount() const { return static_cast<int>(state_->pages.size()); }

// Leaves the recorded pages as they are, so a document can be saved, continued and saved again.
// The target file is not touched until the whole PDF has been built.
bool PdfDocument::SaveToFile(std::string_view fileName) {
    if (!Ready()) return false;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // Lives in a block of its own so that the writer is gone, and the PDF complete, before the
        // buffer is read.
        QPdfWriter writer(&buffer);
        writer.setResolution(kDotsPerInch);
        writer.setCreator(QStringLiteral("Quorvant"));
        const auto layoutFor = [](const QSizeF& size) {
            return QPageLayout(ExactPageSize(size), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
        };
        // The first page opens with painter.begin, so its layout has to be set before that.
        writer.setPageLayout(layoutFor(state_->pages.front().size));
        QPainter painter;
        if (!painter.begin(&writer)) return Fail("Unable to start the PDF document.");
        for (std::size_t i = 0; i < state_->pages.size(); ++i) {
            const State::Page& page = state_->pages[i];
            if (i > 0) {
                // Set before newPage, which starts the page with the layout then in force.
                writer.setPageLayout(layoutFor(page.size));
                if (!writer.newPage()) {
                    painter.end();
                    return Fail("Unable to start page " + std::to_string(i + 1) + " of the PDF document.");
                }
            }
            for (const State::Run& run : page.runs) {
                painter.setFont(state_->FontAt(run.points));
                painter.setPen(run.color);
                // With no margins the origin is the corner of the sheet: 10 mm from the left is
                // about 472.4 dots.
                painter.drawText(QPointF(run.at.x() * kDotsPerMm, run.at.y() * kDotsPerMm), run.text);
            }
        }
        if (!painter.end()) return Fail("Unable to finish the PDF document.");
    }
    const QByteArray& bytes = buffer.data();
    // The length is passed along because a PDF is binary data and may hold NUL bytes.
    if (!fs::WriteFileAtomic(fileName, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))))
        return Fail("Unable to write the file " + std::string(fileName) + ".");
    return true;
}

}  // namespace print
