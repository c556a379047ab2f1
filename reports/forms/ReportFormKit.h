#pragma once
// What the report screen's forms share: text and dates between the screen's bytes and
// the widgets, and edits that take codes in upper case.
#include <QDate>
#include <QLineEdit>
#include <QString>

#include <string>

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Text.h"

namespace reportforms {

inline QString Q(const std::string& s) { return rtl::ToQString(s); }

// Typing lands in upper case, as codes are stored.
inline void UpperCaseInput(QLineEdit* edit) {
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& t) {
        if (t == t.toUpper()) return;
        const int at = edit->cursorPosition();
        edit->setText(t.toUpper());
        edit->setCursorPosition(at);
    });
}

inline QDate ToQDate(rtl::TDateTime d) {
    unsigned short y = 0, m = 0, day = 0;
    rtl::DecodeDate(d, y, m, day);
    return QDate(y, m, day);
}

inline rtl::TDateTime FromQDate(const QDate& d) { return rtl::EncodeDate(d.year(), d.month(), d.day()); }

}  // namespace reportforms
