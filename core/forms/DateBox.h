#pragma once
// The date box of every form: a date picker that shows its date in the workstation's
// day and month order with a four-digit year, and takes a date typed as a user types it,
// wherever the click put the cursor: digits alone ("11302026", "113026") or with
// slashes ("11/30/2026", "1/5/26"). Up and Down still step the part under the cursor,
// and the calendar still drops down.
#include <QDateEdit>

#include <string>

#include "platform/rtl/DateUtils.h"

namespace forms {

// The run's short date format puts the day first ("dd/mm/yy"): the order in which dates
// are shown and typed.
bool DayFirstDates();

// A typed date, its day and month in the given order: eight digits (two for each, four
// for the year), six digits (a two-digit year), or the three parts joined by slashes (a
// day and month of one or two digits, a year of two or four). A two-digit year falls in
// 1980-2079. False for anything else and for a day the calendar does not have.
bool TypedDate(const std::string& typed, bool dayFirst, rtl::TDateTime& date);

class DateBox : public QDateEdit {
    Q_OBJECT
public:
    explicit DateBox(QWidget* parent = nullptr);

    // Shows the date in the run's order as it is now; every showing of the box does so.
    void FollowDateFormat();
    // What was typed and not yet taken becomes the box's date; what is no date, or a date
    // outside the box's range, leaves the date it had. Leaving the box, Enter, Tab and a
    // click take it too.
    void TakeTyped();
    // Characters typed since the box last took a date.
    bool Typing() const { return typing_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

private:
    void ShowTyped();
    void ShowDate();

    QString typed_;
    bool typing_ = false;
};

}  // namespace forms
