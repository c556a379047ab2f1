#include "core/forms/DateBox.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

#include <cctype>
#include <vector>

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text.h"

namespace forms {

namespace {

// The longest date a user types: "11/30/2026".
constexpr int kLongestTyped = 10;

bool AllDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

int Number(const std::string& digits) { return std::stoi(digits); }

// The calendar year of a typed year: four digits as they are, two in 1980-2079.
int FullYear(const std::string& digits) {
    const int year = Number(digits);
    if (digits.size() == 4) return year;
    return year < 80 ? 2000 + year : 1900 + year;
}

std::vector<std::string> Parts(const std::string& typed) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = typed.find('/', start);
        parts.push_back(typed.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) return parts;
        start = slash + 1;
    }
}

// Typing is over once nothing more can belong to the date: eight digits, or the year
// of four digits after two slashes.
bool Complete(const std::string& typed) {
    if (AllDigits(typed)) return typed.size() == 8;
    const std::vector<std::string> parts = Parts(typed);
    return parts.size() == 3 && parts[2].size() == 4 && AllDigits(parts[2]);
}

}  // namespace

bool DayFirstDates() {
    const std::string& format = rtl::FormatSettings.ShortDateFormat;
    return !format.empty() && rtl::UpCase(format[0]) == 'D';
}

bool TypedDate(const std::string& typed, bool dayFirst, rtl::TDateTime& date) {
    std::string first, second, year;
    if (AllDigits(typed)) {
        if (typed.size() != 6 && typed.size() != 8) return false;
        first = typed.substr(0, 2);
        second = typed.substr(2, 2);
        year = typed.substr(4);
    } else {
        const std::vector<std::string> parts = Parts(typed);
        if (parts.size() != 3) return false;
        for (const std::string& p : parts)
            if (!AllDigits(p)) return false;
        if (parts[0].size() > 2 || parts[1].size() > 2 || (parts[2].size() != 2 && parts[2].size() != 4)) return false;
        first = parts[0];
        second = parts[1];
        year = parts[2];
    }
    const int day = Number(dayFirst ? first : second);
    const int month = Number(dayFirst ? second : first);
    return rtl::TryEncodeDate(FullYear(year), month, day, date);
}

DateBox::DateBox(QWidget* parent) : QDateEdit(parent) {
    FollowDateFormat();
    // A click in the text takes what was typed before the cursor moves in it.
    lineEdit()->installEventFilter(this);
    installEventFilter(this);
}

void DateBox::FollowDateFormat() {
    if (typing_) TakeTyped();
    setDisplayFormat(DayFirstDates() ? "dd/MM/yyyy" : "MM/dd/yyyy");
}

void DateBox::TakeTyped() {
    if (!typing_) return;
    typing_ = false;
    rtl::TDateTime typed = 0;
    const bool isDate = TypedDate(rtl::FromQString(typed_), DayFirstDates(), typed);
    typed_.clear();
    QDate date;
    if (isDate) {
        unsigned short y = 0, m = 0, d = 0;
        rtl::DecodeDate(typed, y, m, d);
        date = QDate(y, m, d);
    }
    // Out of range is no date here: the picker would move it to its nearest limit.
    if (date.isValid() && date >= minimumDate() && date <= maximumDate())
        setDate(date);
    else
        ShowDate();
}

void DateBox::ShowTyped() {
    // The picker's own parsing stays out of it until the date is taken.
    const QSignalBlocker quiet(lineEdit());
    lineEdit()->setText(typed_);
    lineEdit()->setCursorPosition(static_cast<int>(typed_.size()));
}

void DateBox::ShowDate() {
    const QSignalBlocker quiet(lineEdit());
    lineEdit()->setText(textFromDateTime(dateTime()));
}

void DateBox::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    const bool dateChar = text.size() == 1 && (text[0].isDigit() || text[0] == QLatin1Char('/')) &&
                          !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (dateChar) {
        if (!typing_) {
            typing_ = true;
            typed_.clear();
        }
        if (typed_.size() < kLongestTyped) typed_ += text;
        ShowTyped();
        if (Complete(rtl::FromQString(typed_))) TakeTyped();
        event->accept();
        return;
    }
    if (typing_) {
        switch (event->key()) {
        case Qt::Key_Backspace:
            typed_.chop(1);
            ShowTyped();
            event->accept();
            return;
        case Qt::Key_Escape:
            // Only the typing is dropped; the form keeps its Escape for the next press.
            typing_ = false;
            typed_.clear();
            ShowDate();
            event->accept();
            return;
        default:
            // Any other key (Enter, Up, Down ...) acts on the date typed.
            TakeTyped();
            break;
        }
    }
    QDateEdit::keyPressEvent(event);
}

void DateBox::mousePressEvent(QMouseEvent* event) {
    TakeTyped();
    QDateEdit::mousePressEvent(event);
}

void DateBox::focusOutEvent(QFocusEvent* event) {
    TakeTyped();
    QDateEdit::focusOutEvent(event);
}

void DateBox::showEvent(QShowEvent* event) {
    FollowDateFormat();
    // Whatever else watches the box sees the typed date taken first: an item view's
    // delegate commits the box's date on Tab and on leaving, before the box's own
    // handlers run. The filter installed last is asked first.
    removeEventFilter(this);
    installEventFilter(this);
    QDateEdit::showEvent(event);
}

bool DateBox::eventFilter(QObject* watched, QEvent* event) {
    if (typing_) {
        const QEvent::Type type = event->type();
        if (type == QEvent::FocusOut || type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
            TakeTyped();
        } else if (type == QEvent::KeyPress && watched == this) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter)
                TakeTyped();
        }
    }
    return QDateEdit::eventFilter(watched, event);
}

QValidator::State DateBox::validate(QString& input, int& pos) const {
    // While the user types, the text is the user's, checked when it is taken.
    if (typing_) return QValidator::Intermediate;
    return QDateEdit::validate(input, pos);
}

void DateBox::fixup(QString& input) const {
    if (!typing_) QDateEdit::fixup(input);
}

}  // namespace forms
