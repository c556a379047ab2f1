/*
 * Shows the employee lines that a rules object yields for a cut-off date, each with a tick box,
 * and hands the ticked lines back to it to be made inactive. The first show sets the date, has the
 * rules build their list and copies it into the list widget. Applying another date makes the rules
 * work again and then drops rows from the widget. The text of a line is the only link between a
 * row and the rules, so it must reach the widget and return unaltered. A second small dialog holds
 * the help text.
 */
#include "tables/forms/InActU.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

#include "core/FileDates.h"
#include "core/forms/DateBox.h"
#include "core/forms/FormKit.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"
#include "tables/EmpInactivation.h"

namespace {

QString Q(const std::string& s) { return rtl::ToQString(s); }

QDate QDateOf(rtl::TDateTime date) {
    unsigned short y = 0, m = 0, d = 0;
    rtl::DecodeDate(date, y, m, d);
    return QDate(y, m, d);
}

// Each string becomes a paragraph of its own in the help memo, so the line breaks the user sees
// are set here.
const char* const kInstructions[] = {
    "Use the date edit to control how far back into posted ",
    "transactions you want Quorvant to look for work done by ",
    "employees. The default is one year ago, meaning that any ",
    "employee who had performed work within the last year, ",
    "regardless of whether it was posted or not, would not appear ",
    "in the check list. If, however, you just want a list of employees ",
    "who have no current period time, then set the edit to today's ",
    "date.  You must click APPLY NEW DATE  to have the ",
    "change take effect.",
};

}  // namespace

// ---- TInActF -------------------------------------------------------------------------------

TInActF::TInActF(rtl::TDateTime workingDate, const std::string& dataPath, QWidget* owner)
    : QDialog(owner), workingDate_(workingDate),
      rules_(std::make_unique<TEmpInactivation>(dataPath)) {
    // Only the widgets are made here; the rules build their list at the first show.
    Build();
}

// Defined here because the header only forward-declares TEmpInactivation, and the unique_ptr needs
// the complete type to delete it.
TInActF::~TInActF() = default;

void TInActF::Build() {
    setObjectName("InActF");
    setWindowTitle("Select Employees to Inactivate");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 12);
    // The form is as large as what it shows, and no larger.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Label1 = new QLabel("History Cutoff Date", this);
    Label1->setObjectName("Label1");
    DateTimePicker1 = new forms::DateBox(this);
    DateTimePicker1->setObjectName("DateTimePicker1");
    DateTimePicker1->setMinimumWidth(130);
    DateTimePicker1->setCalendarPopup(true);
    // The dates a file date can hold.
    DateTimePicker1->setDateRange(QDate(1980, 1, 1), QDate(2079, 12, 31));
    Button1 = new QPushButton("Apply New Date", this);
    Button1->setObjectName("Button1");
    auto* cutoff = new QHBoxLayout;
    cutoff->addWidget(Label1);
    cutoff->addWidget(DateTimePicker1);
    cutoff->addWidget(Button1);
    cutoff->addStretch();
    layout->addLayout(cutoff);

    CheckBox1 = new QCheckBox("Select All", this);
    CheckBox1->setObjectName("CheckBox1");
    layout->addWidget(CheckBox1);

    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setObjectName("CheckListBox1");
    CheckListBox1->setMinimumSize(416, 330);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setBold(true);
    CheckListBox1->setFont(fixed);
    layout->addWidget(CheckListBox1, 1);

    BitBtn1 = new QPushButton("Help", this);
    BitBtn1->setObjectName("BitBtn1");
    SaveBB = new QPushButton("Inactivate selected employees", this);
    SaveBB->setObjectName("SaveBB");
    CancelBB = new QPushButton("Cancel", this);
    CancelBB->setObjectName("CancelBB");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(SaveBB);
    buttons->addStretch();
    buttons->addWidget(CancelBB);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    // The clicked signal comes from the user's action and not from setChecked, so code may set the
    // box without changing the rows.
    connect(CheckBox1, &QCheckBox::clicked, this, ui::GuardedSlot([this] { CheckBox1Click(); }));
    connect(Button1, &QPushButton::clicked, this, ui::GuardedSlot([this] { Button1Click(); }));
    connect(BitBtn1, &QPushButton::clicked, this, ui::GuardedSlot([this] { BitBtn1Click(); }));
    connect(SaveBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { SaveBBClick(); }));
    connect(CancelBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { CancelBBClick(); }));
}

void TInActF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!shown_) ui::Guarded([this] { FormShow(); });
}

void TInActF::FormShow() {
    if (shown_) return;
    // Set before the work, so that a later show event cannot reset the date and refill the list,
    // which would lose the user's ticks.
    shown_ = true;
    // A little above where it would open, though never beyond the screen's top.
    move(x(), y() - 45);
    // Has to follow the move: a dialog opening at y = 30 would otherwise stand at -15.
    forms::KeepOnScreen(*this);
    // The help button shows its picture, not a word.
    BitBtn1->setText("");
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    BitBtn1->setToolTip("Help");
    // Counted in days, so across a leap day the date shifts by one: 1 March 2024 gives 2 March
    // 2023. It must be set before the rules build, as Cutoff() reads the picker.
    DateTimePicker1->setDate(QDateOf(workingDate_ - 365));
    // On failure the dialog ends as cancelled and the list is never filled.
    if (!rules_->Build(Cutoff())) {
        done(ui::mrCancel);
        return;
    }
    FillList();
}

// Reads the picker afresh at each call, so a date changed but not yet applied is already returned.
// The picker's range, 1980 to 2079, spans exactly a hundred years, so a two-digit year has one
// meaning.
std::string TInActF::Cutoff() const {
    const QDate d = DateTimePicker1->date();
    return DateToFileDate(rtl::EncodeDate(d.year(), d.month(), d.day()), true);
}

void TInActF::FillList() {
    CheckListBox1->clear();
    for (const std::string& line : rules_->Lines()) {
        // Constructing the item with the list as its parent appends it and gives the list
        // ownership.
        auto* item = new QListWidgetItem(Q(line), CheckListBox1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Needed even for an unticked row: Qt draws no box for an item whose check state was never
        // set.
        item->setCheckState(Qt::Unchecked);
    }
}

std::vector<std::string> TInActF::Lines() const {
    std::vector<std::string> lines;
    for (int i = 0; i < CheckListBox1->count(); ++i) lines.push_back(rtl::FromQString(CheckListBox1->item(i)->text()));
    return lines;
}

// A row out of range yields a null item and is ignored; Ticked() answers false for it.
void TInActF::SetTicked(int line, bool ticked) {
    if (QListWidgetItem* item = CheckListBox1->item(line)) item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

bool TInActF::Ticked(int line) const {
    const QListWidgetItem* item = CheckListBox1->item(line);
    return item && item->checkState() == Qt::Checked;
}

// Works one way: ticking single rows later leaves the Select All box as it was.
void TInActF::CheckBox1Click() {
    for (int i = 0; i < CheckListBox1->count(); ++i) SetTicked(i, CheckBox1->isChecked());
}

// Rows are only taken away here, so moving the date further back adds none to the widget.
void TInActF::Button1Click() {
    rules_->ApplyCutoff(Cutoff());
    // Only lines the new cut-off removes go; the others keep their ticks.
    const std::vector<std::string>& kept = rules_->Lines();
    // Runs from the bottom because removal shifts the later rows up: with row 1 gone, the old row
    // 2 becomes row 1, and a forward loop would skip it. takeItem gives up ownership, hence the
    // delete.
    for (int i = CheckListBox1->count() - 1; i >= 0; --i)
        if (std::find(kept.begin(), kept.end(), rtl::FromQString(CheckListBox1->item(i)->text())) == kept.end())
            delete CheckListBox1->takeItem(i);
}

void TInActF::BitBtn1Click() {
    TInstrF instructions(this);
    ui::ShowModal(instructions);
}

// Passes on the texts of the ticked rows: with rows 0 and 2 of three ticked, the first and third
// lines go. When the rules return false the dialog stays open with its ticks.
void TInActF::SaveBBClick() {
    std::vector<std::string> ticked;
    const std::vector<std::string> lines = Lines();
    for (int i = 0; i < CheckListBox1->count(); ++i)
        if (Ticked(i)) ticked.push_back(lines[static_cast<size_t>(i)]);
    if (rules_->Inactivate(ticked)) done(ui::mrOk);
}

void TInActF::CancelBBClick() { done(ui::mrCancel); }

// Save, Cancel and Escape all end here. The list is emptied first, so Lines() returns nothing
// after closing. As shown_ stays true, the same object shown again would have no rows; each use
// needs a new dialog.
void TInActF::done(int result) {
    CheckListBox1->clear();
    QDialog::done(result);
}

// ---- TInstrF -------------------------------------------------------------------------------

TInstrF::TInstrF(QWidget* owner) : QDialog(owner) {
    setObjectName("InstrF");
    setWindowTitle("Quorvant");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setFixedSize(404, 160);
    Memo1->setReadOnly(true);
    for (const char* line : kInstructions) Memo1->appendPlainText(Q(line));
    layout->addWidget(Memo1);
    OKBtn = new QPushButton("OK", this);
    OKBtn->setObjectName("OKBtn");
    layout->addWidget(OKBtn, 0, Qt::AlignHCenter);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
}

void TInstrF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ui::Guarded([this] { FormShow(); });
}

// Runs at every show, which does no harm as it sets the same size again. Points grow with the
// resolution while the memo's size is fixed in pixels: 10 points are about 13 pixels at 96 dpi but
// 17 at 120, where the default font is kept.
void TInstrF::FormShow() {
    if (logicalDpiY() != 120) {
        QFont font = Memo1->font();
        font.setPointSize(10);
        Memo1->setFont(font);
    }
}
