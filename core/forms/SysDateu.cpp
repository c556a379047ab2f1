#include "core/forms/SysDateu.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTimer>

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

constexpr int kMargin = 8;
constexpr int kPanelWidth = 340;
constexpr int kPanelHeight = 176;
constexpr int kBatchRows = 40;  // the two batch labels under the instructions

std::string DayName(rtl::TDateTime date) { return rtl::FormatDateTime("dddd", date); }

QLabel* MakeLabel(QWidget* parent, const char* name, const std::string& text, QRect geometry) {
    auto* label = new QLabel(rtl::ToQString(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    return label;
}

}  // namespace

TSysDateF::TSysDateF(QWidget* owner) : QDialog(owner) {
    setObjectName("SysDateF");
    setWindowTitle(rtl::ToQString(ProgramTitle));

    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    Panel1->setGeometry(kMargin, kMargin, kPanelWidth, kPanelHeight);

    LabelToday = MakeLabel(Panel1, "LabelToday", "Today's date is", QRect(16, 12, 120, 20));
    SysDateDTP = new forms::DateBox(Panel1);
    SysDateDTP->setObjectName("SysDateDTP");
    SysDateDTP->setGeometry(16, 34, 130, 26);
    SysDateDTP->setCalendarPopup(true);
    SysDateDTP->setDateRange(QDate(1981, 1, 1), QDate(2079, 12, 31));
    Label1 = MakeLabel(Panel1, "Label1", "", QRect(160, 38, 160, 20));
    LabelWSID = MakeLabel(Panel1, "LabelWSID", "", QRect(16, 72, 40, 20));
    LabelName = MakeLabel(Panel1, "LabelName", "Missing", QRect(60, 72, 264, 20));
    LabelInstructions = MakeLabel(Panel1, "LabelInstructions",
                                  "To add your WSID to the list of Quorvant users, go to Options/WSID Names.",
                                  QRect(16, 96, 308, 36));
    LabelInstructions->setWordWrap(true);
    LabelNumUnimportedBatches = MakeLabel(Panel1, "LabelNumUnimportedBatches", "", QRect(16, 136, 308, 18));
    LabelNumUnimportedBatches->hide();
    LabelUnImportedclick = new forms::ClickLabel(
        rtl::ToQString("Click here to view them upon the close this window"), Panel1);
    LabelUnImportedclick->setObjectName("LabelUnImportedclick");
    LabelUnImportedclick->setGeometry(16, 156, 308, 18);
    LabelUnImportedclick->setCursor(Qt::PointingHandCursor);
    LabelUnImportedclick->hide();
    OKBB = new QPushButton("OK", Panel1);
    OKBB->setObjectName("OKBB");
    OKBB->setGeometry(130, 140, 80, 28);
    OKBB->setDefault(true);

    ClickTimer = new QTimer(this);
    ClickTimer->setObjectName("ClickTimer");
    ClickTimer->setSingleShot(true);
    ClickTimer->setInterval(ClickMoveMs);

    connect(SysDateDTP, &QDateEdit::dateChanged, this, ui::GuardedSlot([this] { SysDateDTPChange(); }));
    connect(OKBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { OKBBClick(); }));
    connect(LabelUnImportedclick, &forms::ClickLabel::Clicked, this,
            ui::GuardedSlot([this] { LabelUnImportedclickClick(); }));
    connect(ClickTimer, &QTimer::timeout, this, ui::GuardedSlot([this] { ClickTimerTimer(); }));

    setFixedSize(kPanelWidth + 2 * kMargin, kPanelHeight + 2 * kMargin);
    FormInitOk = true;
}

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
    ViewBatchesRequested = false;
}

void TSysDateF::FormActivate() {
    if (!LabelNumUnimportedBatches->isHidden()) {
        Panel1->resize(kPanelWidth, kPanelHeight + kBatchRows);
        setFixedSize(kPanelWidth + 2 * kMargin, kPanelHeight + kBatchRows + 2 * kMargin);
        LabelNumUnimportedBatches->move(16, LabelInstructions->geometry().bottom() + 4);
        LabelUnImportedclick->move(16, LabelNumUnimportedBatches->geometry().bottom() + 4);
        OKBB->move(OKBB->x(), LabelUnImportedclick->geometry().bottom() + 8);

        int count = 0;
        CountUnimportedBatches(count);
        const UnimportedBatchTexts texts = BatchTexts(count);
        LabelNumUnimportedBatches->setText(rtl::ToQString(texts.count));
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
    count = GetRemoteExportFolder(folder) ? CountRemoteBatches(folder) : 0;
}

void TSysDateF::ShowPickerDate(rtl::TDateTime date) {
    unsigned short y = 0, m = 0, d = 0;
    rtl::DecodeDate(date, y, m, d);
    // Set by the program, not chosen by the user: no change handler.
    const QSignalBlocker quiet(SysDateDTP);
    SysDateDTP->setDate(QDate(y, m, d));
}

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
    if (!TakePickerDate()) Label1->setText(rtl::ToQString(DayName(SysDate)));
}

void TSysDateF::OKBBClick() {
    if (!TakePickerDate()) Label1->setText(rtl::ToQString(rtl::DateToStr(SysDate)));
    // The day counts, not the time: a working date of today taken with the clock's
    // time is no change.
    if (rtl::DateOf(SysDate) != rtl::Date()) {
        const std::string question = "You have changed the system date to \r\r" + DayName(SysDate) + ", " +
                                     rtl::DateToStr(SysDate) + ". \r\r Is this the date you want?";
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
    if (!clickLabelDown_) return;
    LabelUnImportedclick->move(LabelUnImportedclick->x(), LabelUnImportedclick->y() - 2);
    clickLabelDown_ = false;
}
