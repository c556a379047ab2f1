/*
 * Shows the working date and keeps the picker, the day name beside it and the global SysDate in
 * step. Every show reads the date format from the data folder and loads the picker from SysDate;
 * the first show also fills the batch labels. A new date goes to SysDate as soon as the picker
 * changes, and OK takes it once more, asks if the day is not today, and then closes the form or
 * goes back to the present. Clicking the batch label opens nothing by itself; it only sets
 * ViewBatchesRequested.
 */
#include "core/forms/SysDateu.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include "core/QvGlobals.h"
#include "core/SysDateLogic.h"
#include "core/forms/DateBox.h"
#include "core/forms/FormKit.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"

namespace {

std::string DayName(rtl::TDateTime date) { return rtl::FormatDateTime("dddd", date); }

QLabel* MakeLabel(QWidget* parent, const char* name, const std::string& text) {
    auto* label = new QLabel(rtl::ToQString(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

}  // namespace

TSysDateF::TSysDateF(QWidget* owner) : QDialog(owner) {
    setObjectName("SysDateF");
    setWindowTitle(rtl::ToQString(ProgramTitle));

    auto* layout = new QVBoxLayout(this);
    // The form is as large as what it shows, and no larger: the batch labels, when shown,
    // take their rows under the instructions.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    layout->addWidget(Panel1);
    auto* grid = new QGridLayout(Panel1);
    grid->setContentsMargins(16, 12, 16, 8);

    LabelToday = MakeLabel(Panel1, "LabelToday", "Today's date is");
    SysDateDTP = new forms::DateBox(Panel1);
    SysDateDTP->setObjectName("SysDateDTP");
    SysDateDTP->setCalendarPopup(true);
    SysDateDTP->setDateRange(QDate(1981, 1, 1), QDate(2079, 12, 31));
    Label1 = MakeLabel(Panel1, "Label1", "");
    LabelWSID = MakeLabel(Panel1, "LabelWSID", "");
    LabelName = MakeLabel(Panel1, "LabelName", "Missing");
    LabelInstructions = MakeLabel(Panel1, "LabelInstructions",
                                  "To add your WSID to the list of Quorvant users, go to Options/WSID Names.");
    LabelInstructions->setWordWrap(true);
    // The instructions in two lines.
    LabelInstructions->setMinimumWidth(44 * LabelInstructions->fontMetrics().averageCharWidth());
    LabelNumUnimportedBatches = MakeLabel(Panel1, "LabelNumUnimportedBatches", "");
    // Hidden unless the code that creates the form shows it before the form opens; FormActivate
    // counts the batches only in that case.
    LabelNumUnimportedBatches->hide();
    LabelUnImportedclick = new forms::ClickLabel(
        rtl::ToQString("Click here to view them upon the close this window"), Panel1);
    LabelUnImportedclick->setObjectName("LabelUnImportedclick");
    LabelUnImportedclick->setCursor(Qt::PointingHandCursor);
    LabelUnImportedclick->hide();
    OKBB = new QPushButton("OK", Panel1);
    OKBB->setObjectName("OKBB");
    OKBB->setDefault(true);

    grid->addWidget(LabelToday, 0, 0, 1, 2);
    grid->addWidget(SysDateDTP, 1, 0);
    grid->addWidget(Label1, 1, 1);
    grid->addWidget(LabelWSID, 2, 0);
    grid->addWidget(LabelName, 2, 1);
    grid->addWidget(LabelInstructions, 3, 0, 1, 2);
    grid->addWidget(LabelNumUnimportedBatches, 4, 0, 1, 2);
    grid->addWidget(LabelUnImportedclick, 5, 0, 1, 2);
    grid->addWidget(OKBB, 6, 0, 1, 2, Qt::AlignHCenter);
    grid->setColumnStretch(1, 1);

    ClickTimer = new QTimer(this);
    ClickTimer->setObjectName("ClickTimer");
    // One start gives one timeout, to match the single move back up in ClickTimerTimer.
    ClickTimer->setSingleShot(true);
    ClickTimer->setInterval(ClickMoveMs);

    // dateChanged also fires when the program sets the date, which is why ShowPickerDate blocks
    // the picker's signals.
    connect(SysDateDTP, &QDateEdit::dateChanged, this, ui::GuardedSlot([this] { SysDateDTPChange(); }));
    connect(OKBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { OKBBClick(); }));
    connect(LabelUnImportedclick, &forms::ClickLabel::Clicked, this,
            ui::GuardedSlot([this] { LabelUnImportedclickClick(); }));
    connect(ClickTimer, &QTimer::timeout, this, ui::GuardedSlot([this] { ClickTimerTimer(); }));
    // The batch labels' texts come with the first activation.
    forms::FollowContents(*this);

    FormInitOk = true;
}

// FormShow comes first, at every show. activated_ is set before FormActivate is called, so a
// failure in there does not make the next show run it again.
void TSysDateF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ui::Guarded([this] {
        FormShow();
        if (!activated_) {
            activated_ = true;
            FormActivate();
        }
    });
}

void TSysDateF::FormShow() {
    // Read at every show, so a format changed in the meantime is picked up. If the file is missing
    // or cannot be opened, the user is told and the format in force stays.
    const SysopDateFmt sysop = ReadSysopDateFmt(DataPath);
    switch (sysop.status) {
    case SysopDateFmt::Status::Read:
        ApplyShortDateFormat(sysop.dateFmt);
        break;
    case SysopDateFmt::Status::OpenFailed:
        ui::MessageDlg(sysop.error + "\r\rUnable to open file " + DataPath + "\\Sysop.lc." + ContactSuffix,
                       ui::mtError, {ui::mbOK});
        break;
    case SysopDateFmt::Status::Missing:
        ui::ShowMessage("The file " + DataPath + "\\Sysop.lc is missing.\r\r" +
                        "Please go to Tables/System Options and create the file or " + ContactSuffix);
        break;
    }
    // Whatever the System Options said, the picker shows the working date in hand: were it
    // left at its own default, OK would quietly replace a chosen date with today's.
    SysDateDTP->FollowDateFormat();
    ShowPickerDate(SysDate);
    Label1->setText(rtl::ToQString(DayName(SysDate)));
    // Cleared at each show, so a request from an earlier showing does not carry over.
    ViewBatchesRequested = false;
}

void TSysDateF::FormActivate() {
    // isHidden tells whether this label itself was hidden, whatever the state of its parents, so
    // it answers whether the count was asked for.
    if (!LabelNumUnimportedBatches->isHidden()) {
        int count = 0;
        CountUnimportedBatches(count);
        const UnimportedBatchTexts texts = BatchTexts(count);
        LabelNumUnimportedBatches->setText(rtl::ToQString(texts.count));
        // With no batches the count text still shows, but there is nothing to view, so the line to
        // click goes away.
        if (count == 0) {
            LabelUnImportedclick->hide();
        } else {
            LabelUnImportedclick->setText(rtl::ToQString(texts.click));
            LabelUnImportedclick->show();
        }
    }
    OKBB->setFocus();
}

bool TSysDateF::GetRemoteExportFolder(std::string& folder) { return ReadRemoteExportFolder(folder); }

void TSysDateF::CountUnimportedBatches(int& count) {
    std::string folder;
    // When no folder can be read the count is 0, the same as for a folder without batches.
    count = GetRemoteExportFolder(folder) ? CountRemoteBatches(folder) : 0;
}

void TSysDateF::ShowPickerDate(rtl::TDateTime date) {
    unsigned short y = 0, m = 0, d = 0;
    // Only the day goes to the picker; the time of day in SysDate is left out.
    rtl::DecodeDate(date, y, m, d);
    // Set by the program, not chosen by the user: no change handler.
    const QSignalBlocker quiet(SysDateDTP);
    SysDateDTP->setDate(QDate(y, m, d));
}

// SysDate is set either way: to the picked day with true, or to the present moment with false
// after a message. On false the day label is left to the caller.
bool TSysDateF::TakePickerDate() {
    // OK pressed straight after typing: the typed date is the one chosen.
    SysDateDTP->TakeTyped();
    const QDate picked = SysDateDTP->date();
    rtl::TDateTime date = 0;
    if (!picked.isValid() || !rtl::TryEncodeDate(picked.year(), picked.month(), picked.day(), date)) {
        ui::MessageDlg("Unable to change the system date at this time.\rThe current date will remain in effect: " +
                           rtl::DateToStr(rtl::Date()),
                       ui::mtInformation, {ui::mbOK});
        SysDate = rtl::Now();
        return false;
    }
    SysDate = date;
    Label1->setText(rtl::ToQString(DayName(SysDate)));
    return true;
}

void TSysDateF::ResetToNow() {
    SysDate = rtl::Now();
    ShowPickerDate(SysDate);
    Label1->setText(rtl::ToQString(DayName(SysDate)));
}

void TSysDateF::SysDateDTPChange() {
    // On success TakePickerDate has already written the day name; after a failure SysDate is now,
    // and the label has to follow it.
    if (!TakePickerDate()) Label1->setText(rtl::ToQString(DayName(SysDate)));
}

void TSysDateF::OKBBClick() {
    if (!TakePickerDate()) Label1->setText(rtl::ToQString(rtl::DateToStr(SysDate)));
    // The day counts, not the time: a working date of today taken with the clock's
    // time is no change.
    if (rtl::DateOf(SysDate) != rtl::Date()) {
        const std::string question = "You have changed the system date to \r\r" + DayName(SysDate) + ", " +
                                     rtl::DateToStr(SysDate) + ". \r\r Is this the date you want?";
        // Only No goes back to the present and keeps the form open. Otherwise nothing more needs
        // storing before accept, because TakePickerDate has already set SysDate.
        if (ui::MessageDlg(question, ui::mtConfirmation, ui::mbYesNo) == ui::mrNo) {
            ResetToNow();
            return;
        }
    }
    accept();
}

void TSysDateF::LabelUnImportedclickClick() {
    // A second click while the label is down leaves it where it is: it moves down once
    // and comes back once.
    if (!clickLabelDown_) {
        LabelUnImportedclick->move(LabelUnImportedclick->x(), LabelUnImportedclick->y() + 2);
        clickLabelDown_ = true;
        ClickTimer->start();
    }
    ViewBatchesRequested = true;
}

void TSysDateF::ClickTimerTimer() {
    // Moves back only a label that was moved down, so the two steps cancel out: a label at 100
    // goes to 102 and returns to 100.
    if (!clickLabelDown_) return;
    LabelUnImportedclick->move(LabelUnImportedclick->x(), LabelUnImportedclick->y() - 2);
    clickLabelDown_ = false;
}
