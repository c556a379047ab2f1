/*
 * Shows the log rows in a grid and reorders them when a title is pressed. The grid itself holds
 * the rows between presses: TitlePressed reads them back through Rows, EmailLogSorted orders them,
 * and Fill writes them again. The two sort columns live outside the dialog, and MarkTitles colours
 * the titles from EmailLogSortCol after each press and at each show.
 */
#include "mainwin/SEmlLogU.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/forms/FormKit.h"
#include "mainwin/GridText.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"

int EmailLogSortCol = -1;
// Changed only after a sort, so EmailLogSorted still sees the column of the earlier one. A press
// below the titles leaves it alone, and pressing the same title afterwards still reverses the
// rows.
int EmailLogPrevSortCol = -1;

namespace {

const char* const kTitles[EmailLogColumns] = {"Date", "Client-Case ID", "WSID", "Recipient", "Attached File"};
// The column widths at 120 pixels per inch.
constexpr int kWidths[EmailLogColumns] = {64, 115, 50, 195, 396};
constexpr int kRowHeight = 18;
const QColor kTeal(0, 128, 128);
const QColor kNavy(0, 0, 128);

}  // namespace

TSEmlLogF::TSEmlLogF(QWidget* owner) : QDialog(owner) {
    setObjectName("SEmlLogF");
    setWindowTitle("Quorvant Statement Email Log");
    auto* layout = new QVBoxLayout(this);
    StringGrid1 = new QTableWidget(0, EmailLogColumns, this);
    StringGrid1->setObjectName("StringGrid1");
    StringGrid1->verticalHeader()->hide();
    StringGrid1->verticalHeader()->setDefaultSectionSize(kRowHeight);
    StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    StringGrid1->horizontalHeader()->setSectionsClickable(true);
    StringGrid1->horizontalHeader()->setHighlightSections(false);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setWordWrap(false);
    StringGrid1->setStyleSheet("QTableWidget { background: yellow; }");
    // At 96 pixels per inch the scale is 0.8, so the date column of 64 becomes 51.
    const double scale = logicalDpiX() / 120.0;
    for (int c = 0; c < EmailLogColumns; ++c) {
        StringGrid1->setHorizontalHeaderItem(c, new QTableWidgetItem(kTitles[c]));
        StringGrid1->setColumnWidth(c, static_cast<int>(kWidths[c] * scale));
    }
    layout->addWidget(StringGrid1, 1);
    auto* bottom = new QHBoxLayout;
    Label1 = new QLabel("Click on column label to sort", this);
    Label1->setObjectName("Label1");
    ReturnBitBtn = new QPushButton("&Return to previous screen", this);
    ReturnBitBtn->setObjectName("ReturnBitBtn");
    ReturnBitBtn->setToolTip("Return to previous screen without saving any changes");
    bottom->addWidget(Label1);
    bottom->addStretch();
    bottom->addWidget(ReturnBitBtn);
    layout->addLayout(bottom);
    connect(ReturnBitBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(StringGrid1->horizontalHeader(), &QHeaderView::sectionPressed, this,
            [this](int column) { ui::Guarded([this, column] { TitlePressed(column); }); });
    // Presses on the cells go to the viewport and not to the table itself, so the filter has to
    // sit there for eventFilter to see them.
    StringGrid1->viewport()->installEventFilter(this);
    // A column too narrow for its title in the system's font is widened to it.
    resize(forms::FitColumnTitles(*StringGrid1) + 40, 420);
}

void TSEmlLogF::Fill(const std::vector<TEmailLogRow>& rows) {
    StringGrid1->setRowCount(static_cast<int>(rows.size()));
    QFont plain = font();
    plain.setPointSize(8);
    plain.setBold(false);
    QFont fixed = plain;
    fixed.setFamily("Courier New");
    fixed.setStyleHint(QFont::Monospace);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        for (int c = 0; c < EmailLogColumns; ++c) {
            const std::string& text = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            QTableWidgetItem* item = GridCell(text, rtl::TrimRight(text));
            // The client-case ID is set in a fixed-width font, so its characters line up from row
            // to row.
            item->setFont(c == 1 ? fixed : plain);
            item->setForeground(kNavy);
            item->setBackground(Qt::white);
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
            // The grid owns the item and deletes the one it replaces, so the grid can be filled
            // again after each sort without freeing anything here.
            StringGrid1->setItem(r, c, item);
        }
}

std::vector<TEmailLogRow> TSEmlLogF::Rows() const { return GridRows<EmailLogColumns>(*StringGrid1); }

// FormShow runs at each show, so a column kept in EmailLogSortCol from an earlier use is marked at
// once.
void TSEmlLogF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ui::Guarded([this] { FormShow(); });
}

void TSEmlLogF::FormShow() {
    EmailLogTextTop = logicalDpiY() == 120 ? 2 : 4;
    MarkTitles();
}

void TSEmlLogF::TitlePressed(int column) {
    // Cleared first, so a column out of range, -1 included, leaves no title marked while the rows
    // keep their order.
    EmailLogSortCol = -1;
    if (column >= 0 && column < EmailLogColumns) {
        EmailLogSortCol = column;
        // With no earlier sort, a first press on column 3 passes 3 and -1 and sorts; a second
        // passes 3 and 3 and reverses.
        Fill(EmailLogSorted(Rows(), EmailLogSortCol, EmailLogPrevSortCol));
        EmailLogPrevSortCol = EmailLogSortCol;
    }
    MarkTitles();
}

bool TSEmlLogF::eventFilter(QObject* watched, QEvent* event) {
    if (watched == StringGrid1->viewport() && event->type() == QEvent::MouseButtonPress)
        ui::Guarded([this] { TitlePressed(-1); });
    // The press is passed on after the marks are cleared, so the grid still selects the row under
    // it.
    return QDialog::eventFilter(watched, event);
}

// The title of the column last sorted by in teal on white, the others white on teal.
void TSEmlLogF::MarkTitles() {
    for (int c = 0; c < EmailLogColumns; ++c) {
        QTableWidgetItem* title = StringGrid1->horizontalHeaderItem(c);
        const bool marked = c == EmailLogSortCol;
        title->setForeground(marked ? kTeal : QColor(Qt::white));
        title->setBackground(marked ? QColor(Qt::white) : kTeal);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
    }
}
