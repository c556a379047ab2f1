/*
 * Keeps the line edit and the stored decimal text in step under the billing number rules. The edit
 * may briefly show an unfinished beginning, while stored_ keeps the last number taken. Typing and
 * stepping both end in Take, the one place that calls OnChange. SetStored goes round it, so
 * filling the box from a field does not count as a change by the user.
 */
#include "billing/forms/DecimalSE.h"

#include <QLineEdit>

namespace {

std::string Latin(const QString& s) { return s.toLatin1().toStdString(); }

}  // namespace

TDecimalSE::TDecimalSE(const billing::TscNumberBox& box, QWidget* parent) : QAbstractSpinBox(parent), box_(box) {
    lineEdit()->setMaxLength(static_cast<int>(box_.width));
    lineEdit()->setText("0");
    // Every keystroke that leaves a complete number in the box makes it the field's new
    // value; a beginning ("-", ".") waits for the next keystroke.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        const std::string typed = Latin(text);
        if (billing::TscNumberEntry(typed, box_) == billing::TscNumberState::Acceptable)
            Take(billing::TscNumberText(typed));
    });
    // Left with a beginning, the box shows the number it holds.
    connect(this, &QAbstractSpinBox::editingFinished, this, [this] {
        if (billing::TscNumberEntry(Latin(text()), box_) != billing::TscNumberState::Acceptable)
            lineEdit()->setText(QString::fromLatin1(stored_));
    });
}

void TDecimalSE::SetStored(std::string_view stored) {
    stored_ = billing::TscNumberText(stored);
    lineEdit()->setText(QString::fromLatin1(stored_));
}

void TDecimalSE::Take(const std::string& stored) {
    // Text equal to what is held stops here, so OnChange runs only when stored_ differs.
    if (stored == stored_) return;
    stored_ = stored;
    if (OnChange) OnChange();
}

void TDecimalSE::stepBy(int steps) {
    const std::string next = billing::TscNumberStepped(stored_, steps, box_);
    // Setting text from code does not raise textEdited, so the step must call Take itself. The
    // edit is filled first, so OnChange finds the box already showing the new number.
    lineEdit()->setText(QString::fromLatin1(next));
    Take(next);
}

QValidator::State TDecimalSE::validate(QString& input, int&) const {
    switch (billing::TscNumberEntry(Latin(input), box_)) {
        case billing::TscNumberState::Acceptable: return QValidator::Acceptable;
        case billing::TscNumberState::Intermediate: return QValidator::Intermediate;
        case billing::TscNumberState::Invalid: break;
    }
    return QValidator::Invalid;
}

// Qt calls this when editing ends on text that validate did not accept; the held number replaces
// it.
void TDecimalSE::fixup(QString& input) const { input = QString::fromLatin1(stored_); }

QAbstractSpinBox::StepEnabled TDecimalSE::stepEnabled() const {
    StepEnabled enabled = StepNone;
    // A trial step that gives back the same text has nowhere to go, so that arrow is disabled.
    if (billing::TscNumberStepped(stored_, 1, box_) != stored_) enabled |= StepUpEnabled;
    if (billing::TscNumberStepped(stored_, -1, box_) != stored_) enabled |= StepDownEnabled;
    return enabled;
}
