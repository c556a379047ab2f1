/*
 * Builds two windows around data their callers supply. A caller makes the report window, hands
 * Fill rows in groups of four with the date to mark, then shows it; the show event sizes the
 * columns, so the rows must be in place by then. The employee chooser is filled through its combo
 * box and run modally, and its caller learns the answer from EmpCodeSaved.
 */
#include "mainwin/CalRptu.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"

namespace {

constexpr int kFormWidth = 778;
constexpr int kFormHeight = 510;
constexpr int kSeparatorHeight = 4;
const QColor kItemRow(235, 235, 235);
const QColor kNavy(0, 0, 128);

}  // namespace

// Qt::Window keeps this a separate window although it has an owner, which as its Qt parent also
// deletes it.
TCalRptF::TCalRptF(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName("CalRptF");
    setWindowTitle("Upcoming Appointments for");
    auto* layout = new QVBoxLayout(this);
    StringGrid1 = new QTableWidget(0, 3, this);
    StringGrid1->setObjectName("StringGrid1");
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setShowGrid(false);
    StringGrid1->setSelectionMode(QAbstractItemView::NoSelection);
    StringGrid1->setFocusPolicy(Qt::NoFocus);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setWordWrap(false);
    layout->addWidget(StringGrid1, 1);
    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    ExitBitBtn = new QPushButton("E&xit", Panel1);
    ExitBitBtn->setObjectName("ExitBitBtn");
    buttons->addWidget(ExitBitBtn);
    layout->addWidget(Panel1);
    connect(ExitBitBtn, &QPushButton::clicked, this, ui::GuardedSlot([this] { ExitBitBtnClick(); }));
    resize(kFormWidth, kFormHeight);
}

// The position within a group of four decides the look, so rows must come in complete groups. Two
// items give eight rows: 3 and 7 are the thin white separators, the others are grey.
void TCalRptF::Fill(const std::vector<TCalGridRow>& rows, const std::string& todayText) {
    StringGrid1->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const bool separator = r % 4 == 3;
        for (int c = 0; c < 3; ++c) {
            const std::string& text = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            // The table owns the item once it is set, so nothing is deleted here.
            auto* item = new QTableWidgetItem(ui::DisplayText(text));
            item->setBackground(separator ? QColor(Qt::white) : kItemRow);
            QColor ink = Qt::black;
            // Just the heading cell of an item is coloured. The empty test matters: find reports
            // an empty text at position 0, which would turn every heading red.
            if (c == 0 && r % 4 == 0)
                ink = !todayText.empty() && text.find(todayText) != std::string::npos ? QColor(Qt::red) : kNavy;
            item->setForeground(ink);
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
            StringGrid1->setItem(r, c, item);
        }
        if (separator) StringGrid1->setRowHeight(r, kSeparatorHeight);
    }
    // Without rows the index would be -1.
    if (!rows.empty()) StringGrid1->setCurrentCell(static_cast<int>(rows.size()) - 1, 0);
}

void TCalRptF::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    ui::Guarded([this] { FormShow(); });
}

void TCalRptF::FormShow() {
    // The widest date and time line sets the first column; the text takes the rest.
    StringGrid1->resizeColumnToContents(0);
    // The resize above starts afresh at each show, so these 10 pixels do not add up when the
    // window is shown again.
    StringGrid1->setColumnWidth(0, StringGrid1->columnWidth(0) + 10);
    // With a viewport of 760 and a first column of 300 the text gets 452. A first column wider
    // than the viewport would give a negative width, hence the floor of 0.
    StringGrid1->setColumnWidth(1, std::max(0, StringGrid1->viewport()->width() - StringGrid1->columnWidth(0) - 8));
    StringGrid1->setColumnHidden(2, true);
}

// The window is hidden, not deleted: the main window still holds its pointer and deletes it before
// building the next report.
void TCalRptF::ExitBitBtnClick() { hide(); }

TEmpCodeF::TEmpCodeF(QWidget* owner) : QDialog(owner) {
    setObjectName("EmpCodeF");
    setWindowTitle("Select employee");
    auto* layout = new QVBoxLayout(this);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    // The code and the name line up in columns.
    ComboBox1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    layout->addWidget(ComboBox1);
    auto* buttons = new QHBoxLayout;
    SaveBitBtn = new QPushButton("&Save", this);
    SaveBitBtn->setObjectName("SaveBitBtn");
    ExitBitBtn = new QPushButton("&Cancel", this);
    ExitBitBtn->setObjectName("ExitBitBtn");
    buttons->addStretch();
    buttons->addWidget(SaveBitBtn);
    buttons->addWidget(ExitBitBtn);
    layout->addLayout(buttons);
    connect(SaveBitBtn, &QPushButton::clicked, this, ui::GuardedSlot([this] { SaveBitBtnClick(); }));
    connect(ExitBitBtn, &QPushButton::clicked, this, ui::GuardedSlot([this] { ExitBitBtnClick(); }));
}

// The flag is set before accept ends the modal run, as the caller reads it right afterwards.
void TEmpCodeF::SaveBitBtnClick() {
    EmpCodeSaved = true;
    accept();
}

// EmpCodeSaved is left as it was, so a caller must have it false before showing the form.
void TEmpCodeF::ExitBitBtnClick() { reject(); }
