/*
 * Shows the lines of a list for re-ordering and gives back the order chosen. The lines_ member
 * holds the order and the selected index, and the list box is redrawn from it by ShowLines after
 * each move or sort. The box reports the user's row choice back into lines_.Selected, so both
 * sides agree on which line the arrows move. AskReOrder runs the dialog and reads the order once
 * it has closed, and then only if Save was pressed.
 */
#include "reports/forms/ReOrderU.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"
#include "reports/forms/ReportFormKit.h"

using reportforms::Q;

TReOrderF::TReOrderF(const std::string& listName, std::vector<std::string> lines, QWidget* owner)
    : QDialog(owner), lines_(std::move(lines)) {
    setObjectName("ReOrderF");
    setWindowTitle("Quorvant List Mode - Re-Order List");
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(Q("List Name:  " + listName), this);
    Label1->setObjectName("Label1");
    layout->addWidget(Label1);
    auto* middle = new QHBoxLayout;
    ListBoxReOrder = new QListWidget(this);
    ListBoxReOrder->setObjectName("ListBoxReOrder");
    // Fixed-pitch, so that the fields of the lines stand in columns.
    QFont font("Courier New");
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setBold(true);
    ListBoxReOrder->setFont(font);
    ListBoxReOrder->setSortingEnabled(false);
    // Room for sixty characters of the fixed-pitch font plus 30 pixels.
    ListBoxReOrder->setMinimumWidth(QFontMetrics(font).horizontalAdvance(QString(60, 'X')) + 30);
    middle->addWidget(ListBoxReOrder);
    auto* arrows = new QVBoxLayout;
    UpBitBtn = new QPushButton(QString::fromUtf8("\u25B2"), this);
    UpBitBtn->setObjectName("UpBitBtn");
    DownBitBtn = new QPushButton(QString::fromUtf8("\u25BC"), this);
    DownBitBtn->setObjectName("DownBitBtn");
    arrows->addStretch();
    arrows->addWidget(UpBitBtn);
    arrows->addWidget(DownBitBtn);
    arrows->addStretch();
    middle->addLayout(arrows);
    layout->addLayout(middle);
    CheckBoxAlpha = new QCheckBox("Sort by first column", this);
    CheckBoxAlpha->setObjectName("CheckBoxAlpha");
    layout->addWidget(CheckBoxAlpha);
    // "Save" under the list box's left edge, "Exit" under its right edge.
    auto* buttons = new QHBoxLayout;
    BitBtnSave = new QPushButton("&Save changes", this);
    BitBtnSave->setObjectName("BitBtnSave");
    BitBtnExit = new QPushButton("E&xit", this);
    BitBtnExit->setObjectName("BitBtnExit");
    buttons->addWidget(BitBtnSave);
    buttons->addStretch();
    buttons->addWidget(BitBtnExit);
    // Exit is moved in by the width of the arrow column and the gap before it, which brings it
    // under the right edge of the list box.
    buttons->addSpacing(UpBitBtn->sizeHint().width() + middle->spacing());
    layout->addLayout(buttons);

    connect(UpBitBtn, &QPushButton::clicked, this, ui::GuardedSlot([this] { UpBitBtnClick(); }));
    connect(DownBitBtn, &QPushButton::clicked, this, ui::GuardedSlot([this] { DownBitBtnClick(); }));
    connect(CheckBoxAlpha, &QCheckBox::clicked, this, ui::GuardedSlot([this] { CheckBoxAlphaClick(); }));
    connect(BitBtnSave, &QPushButton::clicked, this, ui::GuardedSlot([this] { BitBtnSaveClick(); }));
    connect(BitBtnExit, &QPushButton::clicked, this, ui::GuardedSlot([this] { BitBtnExitClick(); }));
    connect(ListBoxReOrder, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row -1 means that the box has no current line; the last real index is then kept.
        if (row >= 0) lines_.Selected = row;
    });
    ShowLines();
}

void TReOrderF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TReOrderF::FormShow() {
    // Cleared at each show, so closing the window by its frame or by Escape counts as not saved.
    ReOrderSaved = false;
    lines_.Selected = 0;
    ShowLines();
}

void TReOrderF::ShowLines() {
    // Row changes raised while the box is emptied and refilled would otherwise overwrite
    // lines_.Selected before it is read below.
    const QSignalBlocker block(ListBoxReOrder);
    ListBoxReOrder->clear();
    for (const std::string& line : lines_.Lines()) ListBoxReOrder->addItem(Q(line));
    if (!lines_.Lines().empty()) ListBoxReOrder->setCurrentRow(lines_.Selected);
}

void TReOrderF::UpBitBtnClick() {
    lines_.Up();
    ShowLines();
}

void TReOrderF::DownBitBtnClick() {
    lines_.Down();
    ShowLines();
}

void TReOrderF::CheckBoxAlphaClick() {
    lines_.SetSorted(CheckBoxAlpha->isChecked());
    // While the lines are kept sorted a move by hand has no meaning, so the arrows are off until
    // the box is unchecked.
    UpBitBtn->setEnabled(!lines_.Sorted());
    DownBitBtn->setEnabled(!lines_.Sorted());
    ShowLines();
}

void TReOrderF::BitBtnSaveClick() {
    // AskReOrder looks at this flag and not at the dialog's result, so it has to be set before the
    // dialog ends.
    ReOrderSaved = true;
    done(ui::mrOk);
}

void TReOrderF::BitBtnExitClick() { done(ui::mrCancel); }

std::optional<std::vector<int>> AskReOrder(QWidget* owner, const std::string& listName,
                                           const std::vector<std::string>& lines) {
    TReOrderF form(listName, lines, owner);
    ui::ShowModal(form);
    if (!form.ReOrderSaved) return std::nullopt;
    // The order is returned by value, as the form and its lines end with this function.
    return form.Lines().Order();
}
