#pragma once
// The working-date dialog: confirms or changes the run's working date (SysDate), sets
// the run's short date format from the System Options, and tells the user how many
// remote batches wait to be imported. The main window fills the workstation labels and
// shows the batch labels before showing it modally.
#include <QDialog>

#include <string>

#include "platform/rtl/DateUtils.h"

class QLabel;
class QPushButton;
class QTimer;

namespace forms {
class ClickLabel;
class DateBox;
}

class TSysDateF : public QDialog {
    Q_OBJECT
public:
    explicit TSysDateF(QWidget* owner = nullptr);

    QWidget* Panel1;
    forms::DateBox* SysDateDTP;
    QLabel* Label1;  // the day name
    QLabel* LabelToday;
    QLabel* LabelWSID;
    QLabel* LabelName;
    QLabel* LabelInstructions;
    QLabel* LabelNumUnimportedBatches;
    forms::ClickLabel* LabelUnImportedclick;
    QPushButton* OKBB;
    QTimer* ClickTimer;  // the click label's short move down

    // Every showing: the short date format from Sysop.lc, the picker and the day name
    // from SysDate, no batch view requested yet.
    void FormShow();
    // The first activation: the batch count when the batch labels are shown, the focus
    // on OK.
    void FormActivate();

    bool GetRemoteExportFolder(std::string& folder);
    void CountUnimportedBatches(int& count);

    void SysDateDTPChange();
    void OKBBClick();
    void LabelUnImportedclickClick();
    // The end of the click label's move: back to its place.
    void ClickTimerTimer();

    // The milliseconds the click label stays moved down.
    static constexpr int ClickMoveMs = 350;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // SysDate and the day name from the picker; false, after the message, when the
    // picker's date cannot be read (SysDate is then the current date and time).
    bool TakePickerDate();
    void ShowPickerDate(rtl::TDateTime date);
    void ResetToNow();

    bool activated_ = false;
    bool clickLabelDown_ = false;
};
