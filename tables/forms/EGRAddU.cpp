/*
 * Gathers one employee's rate within one fee group, as a new entry or as a change to an existing
 * one. AddMode must be set before showing: FormShow then displays the look-up boxes or the
 * read-only fields, and the save code and the getters read the same set. When adding, the code box
 * and the name or description box of each pair follow one another, with syncing_ keeping one box's
 * update from starting the other's handler. Save accepts the dialog only when CheckEmpGroupRate
 * finds no field at fault.
 */
#include "tables/forms/EGRAddU.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include <algorithm>

#include "core/forms/FormKit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"

namespace {

constexpr int kMargin = 8;

QLabel* MakeLabel(QWidget* parent, const char* text) { return new QLabel(QString::fromLatin1(text), parent); }

QComboBox* MakeCombo(QWidget* parent, const char* name, int width) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setMinimumWidth(width);
    return combo;
}

QLineEdit* MakeReadOnly(QWidget* parent, const char* name, int width) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setMinimumWidth(width);
    return edit;
}

// A look-up for adding and a read-only box for editing, in one place: one of them shows.
QHBoxLayout* OneOf(QWidget* adding, QWidget* editing) {
    // The layout has no parent until the grid takes it in addLayout. A hidden widget takes no room
    // in a box layout, so whichever of the two FormShow leaves visible fills the cell.
    auto* place = new QHBoxLayout;
    place->addWidget(adding);
    place->addWidget(editing);
    return place;
}

std::string Text(const QComboBox& combo) { return rtl::FromQString(combo.currentText()); }

// Selects the item whose text is text; nothing selected when there is none.
void SelectText(QComboBox& combo, const std::string& text) {
    // By default findText matches the whole text and its case. It gives the first of several equal
    // items, and -1 for no match, which setCurrentIndex takes as no selection.
    combo.setCurrentIndex(combo.findText(rtl::ToQString(text)));
}

}  // namespace

TEGRAddF::TEGRAddF(QWidget* owner) : QDialog(owner) {
    setObjectName("EGRAddF");
    setWindowTitle("Add Employee Group Rate");

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    grid->setColumnMinimumWidth(0, 90);
    grid->addWidget(MakeLabel(this, "Employee"), 0, 0);
    ComboBoxEmp = MakeCombo(this, "ComboBoxEmp", 70);
    ComboBoxEmp->setEditable(true);
    ComboBoxEmpName = MakeCombo(this, "ComboBoxEmpName", 220);
    EditEmpCode = MakeReadOnly(this, "EditEmpCode", 70);
    EditEmpName = MakeReadOnly(this, "EditEmpName", 220);
    grid->addLayout(OneOf(ComboBoxEmp, EditEmpCode), 0, 1);
    grid->addLayout(OneOf(ComboBoxEmpName, EditEmpName), 0, 2);
    grid->addWidget(MakeLabel(this, "Fee group"), 1, 0);
    ComboBoxGroup = MakeCombo(this, "ComboBoxGroup", 70);
    ComboBoxGroupDescription = MakeCombo(this, "ComboBoxGroupDescription", 220);
    EditGroupcode = MakeReadOnly(this, "EditGroupcode", 70);
    EditGroupDescription = MakeReadOnly(this, "EditGroupDescription", 220);
    grid->addLayout(OneOf(ComboBoxGroup, EditGroupcode), 1, 1);
    grid->addLayout(OneOf(ComboBoxGroupDescription, EditGroupDescription), 1, 2);
    grid->addWidget(MakeLabel(this, "Rate"), 2, 0);
    EditRate = new QLineEdit(this);
    EditRate->setObjectName("EditRate");
    EditRate->setMinimumWidth(100);
    ComboBoxFixedHourly = MakeCombo(this, "ComboBoxFixedHourly", 90);
    ComboBoxFixedHourly->addItems({"Hourly", "Fixed"});
    grid->addLayout(forms::Row({EditRate, ComboBoxFixedHourly}), 2, 1, 1, 2);
    SaveBtn = new QPushButton("&Save", this);
    SaveBtn->setObjectName("SaveBtn");
    ExitBitBtn = new QPushButton("E&xit", this);
    ExitBitBtn->setObjectName("ExitBitBtn");
    grid->setRowMinimumHeight(3, 8);
    grid->addLayout(forms::Row({SaveBtn, ExitBitBtn}), 4, 1, 1, 2);

    // eventFilter watches these four so that entering one in edit mode explains why it cannot be
    // changed.
    for (QLineEdit* e : {EditEmpCode, EditEmpName, EditGroupcode, EditGroupDescription}) e->installEventFilter(this);
    connect(ComboBoxEmp->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        // Employee codes are upper case whatever was typed.
        QLineEdit* edit = ComboBoxEmp->lineEdit();
        // setText moves the cursor to the end, so a letter typed in the middle of a code would
        // otherwise throw the user out of place. It does not emit textEdited, so this handler does
        // not call itself.
        const int at = edit->cursorPosition();
        edit->setText(text.toUpper());
        edit->setCursorPosition(at);
    });
    // The employee box is editable, so it is followed by its text and not its index: each typed
    // character looks the name up again.
    connect(ComboBoxEmp, &QComboBox::currentTextChanged, this, ui::GuardedSlot([this] { ComboBoxEmpChange(); }));
    connect(ComboBoxEmpName, &QComboBox::currentIndexChanged, this,
            ui::GuardedSlot([this] { ComboBoxEmpNameChange(); }));
    connect(ComboBoxGroup, &QComboBox::currentIndexChanged, this, ui::GuardedSlot([this] { ComboBoxGroupChange(); }));
    connect(ComboBoxGroupDescription, &QComboBox::currentIndexChanged, this,
            ui::GuardedSlot([this] { ComboBoxGroupDescriptionChange(); }));
    connect(SaveBtn, &QPushButton::clicked, this, ui::GuardedSlot([this] { SaveBtnClick(); }));
    connect(ExitBitBtn, &QPushButton::clicked, this, [this] { ExitBitBtnClick(); });
}

// Reads the control that the mode shows, so AddMode must stay as it was until the caller has taken
// the values.
std::string TEGRAddF::EmpCode() const {
    return rtl::Trim(rtl::FromQString(AddMode ? ComboBoxEmp->currentText() : EditEmpCode->text()));
}
std::string TEGRAddF::GroupCode() const {
    return rtl::Trim(rtl::FromQString(AddMode ? ComboBoxGroup->currentText() : EditGroupcode->text()));
}
bool TEGRAddF::Fixed() const { return ComboBoxFixedHourly->currentText() == "Fixed"; }

void TEGRAddF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example on restoring a minimized
    // window. Running FormShow then would refill the boxes and lose what the user had entered.
    if (!event->spontaneous()) ui::Guarded([this] { FormShow(); });
}

void TEGRAddF::FormShow() {
    // The dialog object can be shown again, so a Saved left from an earlier showing must not count
    // for this one.
    Saved = false;
    for (QWidget* w : {static_cast<QWidget*>(ComboBoxEmp), static_cast<QWidget*>(ComboBoxEmpName),
                       static_cast<QWidget*>(ComboBoxGroup), static_cast<QWidget*>(ComboBoxGroupDescription)})
        w->setVisible(AddMode);
    for (QLineEdit* e : {EditEmpCode, EditEmpName, EditGroupcode, EditGroupDescription}) e->setVisible(!AddMode);
    if (!AddMode) {
        setWindowTitle("Editing rate for selected employee");
        // The caller supplies the group code; its description is looked up here, so the code must
        // be in place before the dialog is shown.
        EditGroupDescription->setText(rtl::ToQString(FeeGroupDescription(rtl::FromQString(EditGroupcode->text()))));
        EditRate->setFocus();
        return;
    }
    SelectText(*ComboBoxFixedHourly, "Hourly");
    // Clearing and filling the boxes emits change signals while the lists are half built. The
    // handlers return at once as long as syncing_ is set.
    syncing_ = true;
    employees_ = EmployeeChoices(false);
    employeesByName_ = EmployeeChoices(true);
    groups_ = FeeGroupChoices();
    groupsByDescription_ = groups_;
    // The stable sort keeps groups with equal descriptions in the order FeeGroupChoices gave them.
    std::stable_sort(groupsByDescription_.begin(), groupsByDescription_.end(),
                     [](const TFeeGroupChoice& a, const TFeeGroupChoice& b) { return a.description < b.description; });
    ComboBoxEmp->clear();
    ComboBoxEmpName->clear();
    ComboBoxGroup->clear();
    ComboBoxGroupDescription->clear();
    // Each box is filled in the order of its own vector, so a row number in the box is also an
    // index into that vector. The change handlers depend on this.
    for (const TEmpChoice& e : employees_) ComboBoxEmp->addItem(rtl::ToQString(rtl::Trim(e.code)));
    for (const TEmpChoice& e : employeesByName_) ComboBoxEmpName->addItem(rtl::ToQString(e.name));
    // Only the first two characters are shown, so ComboBoxGroupDescriptionChange must cut the code
    // the same way to find it again.
    for (const TFeeGroupChoice& g : groups_) ComboBoxGroup->addItem(rtl::ToQString(g.code.substr(0, 2)));
    for (const TFeeGroupChoice& g : groupsByDescription_)
        ComboBoxGroupDescription->addItem(rtl::ToQString(g.description));
    syncing_ = false;
    // Qt selects the first item added to an empty box, which happened above while the handlers
    // were off. Setting index 0 again may therefore emit nothing, so the handlers are called
    // directly to fill in the name and description.
    ComboBoxEmp->setCurrentIndex(employees_.empty() ? -1 : 0);
    ComboBoxEmpChange();
    ComboBoxGroup->setCurrentIndex(groups_.empty() ? -1 : 0);
    ComboBoxGroupChange();
    ComboBoxEmp->setFocus();
}

// Finds the name for the code by comparing trimmed codes. A half-typed or unknown code looks up
// blank text in place of a name, so the name of the previous employee does not stay beside it.
void TEGRAddF::ComboBoxEmpChange() {
    if (syncing_) return;
    const std::string code = rtl::Trim(Text(*ComboBoxEmp));
    const auto at = std::find_if(employees_.begin(), employees_.end(),
                                 [&](const TEmpChoice& e) { return rtl::Trim(e.code) == code; });
    syncing_ = true;
    SelectText(*ComboBoxEmpName, at == employees_.end() ? std::string() : at->name);
    syncing_ = false;
}

void TEGRAddF::ComboBoxEmpNameChange() {
    if (syncing_) return;
    const int i = ComboBoxEmpName->currentIndex();
    // Without a selected row there is no code to look up, and the code box keeps its text.
    if (i < 0 || i >= static_cast<int>(employeesByName_.size())) return;
    syncing_ = true;
    // The code comes from the row and not from the name's text, so two employees with the same
    // name each give their own code.
    ComboBoxEmp->setCurrentIndex(
        ComboBoxEmp->findText(rtl::ToQString(rtl::Trim(employeesByName_[static_cast<std::size_t>(i)].code))));
    syncing_ = false;
}

void TEGRAddF::ComboBoxGroupChange() {
    if (syncing_) return;
    // An index of -1 or one past the list becomes a look-up of blank text, which avoids reading
    // outside groups_.
    const int i = ComboBoxGroup->currentIndex();
    syncing_ = true;
    SelectText(*ComboBoxGroupDescription, i < 0 || i >= static_cast<int>(groups_.size())
                                              ? std::string()
                                              : groups_[static_cast<std::size_t>(i)].description);
    syncing_ = false;
}

void TEGRAddF::ComboBoxGroupDescriptionChange() {
    if (syncing_) return;
    const int i = ComboBoxGroupDescription->currentIndex();
    if (i < 0 || i >= static_cast<int>(groupsByDescription_.size())) return;
    syncing_ = true;
    // Goes by row, so groups sharing a description still lead to their own codes.
    SelectText(*ComboBoxGroup, groupsByDescription_[static_cast<std::size_t>(i)].code.substr(0, 2));
    syncing_ = false;
}

bool TEGRAddF::eventFilter(QObject* watched, QEvent* event) {
    // The event is not swallowed: it still goes on to the base class after the message. When
    // adding, the filter does nothing.
    if (!AddMode && forms::IsUserFocusIn(*event)) ui::Guarded([this] { EditEmpCodeEnter(); });
    return QDialog::eventFilter(watched, event);
}

void TEGRAddF::EditEmpCodeEnter() {
    ui::MessageDlg(
        "Only the rate and the fixed/hourly designation may be changed for an existing record.\r\rIf you no longer "
        "wish to have a rate for this employee/group combination, return to the previous screen and delete this "
        "record from the table, then add the employee/group/rate combination you desire.",
        ui::mtInformation, {ui::mbOK});
    // Moves the user on to a field that can be changed, so the read-only one does not keep the
    // focus.
    EditRate->setFocus();
}

// Takes the texts from the controls of the current mode and has them checked together. The check
// returns the amount as well as the field at fault, so the rate text is not converted a second
// time here.
void TEGRAddF::SaveBtnClick() {
    const std::string empName = AddMode ? Text(*ComboBoxEmpName) : rtl::FromQString(EditEmpName->text());
    const std::string groupDescription =
        AddMode ? Text(*ComboBoxGroupDescription) : rtl::FromQString(EditGroupDescription->text());
    const TEmpRateCheck check = CheckEmpGroupRate(AddMode, Text(*ComboBoxFixedHourly), EmpCode(), empName, GroupCode(),
                                                  groupDescription, rtl::FromQString(EditRate->text()));
    if (check.field != TEmpRateCheck::None) {
        ui::MessageDlg(check.message, ui::mtError, {ui::mbOK});
        QWidget* field = check.field == TEmpRateCheck::FixedHourly ? static_cast<QWidget*>(ComboBoxFixedHourly)
                         : check.field == TEmpRateCheck::Employee  ? static_cast<QWidget*>(ComboBoxEmp)
                         : check.field == TEmpRateCheck::Group     ? static_cast<QWidget*>(ComboBoxGroup)
                                                                   : static_cast<QWidget*>(EditRate);
        // The dialog stays open with its entries, and Saved is still false.
        field->setFocus();
        return;
    }
    // Set before accept, since the caller reads them once the dialog has closed. Amount() belongs
    // to this entry only when Saved is true.
    amount_ = check.amount;
    Saved = true;
    accept();
}

// Leaves Saved false, as FormShow set it, so the caller can tell that there is nothing to store.
void TEGRAddF::ExitBitBtnClick() { reject(); }
