#pragma once
// The e-mail settings form: which e-mail programs the workstation has and in which
// order the report programs try them, the text of a report e-mail, the built-in
// emailer's sender, server and port, the statement e-mail, and the size of the
// statement e-mail log. Its creator fills it from the Host values (FillFromValues),
// shows it modally and reads Saved() afterwards.
#include <QDialog>

#include <array>
#include <string>
#include <vector>

#include "core/EmlSettings.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QToolButton;

namespace forms {
class RadioGroup;
}

class TBESKEmlF : public QDialog {
    Q_OBJECT
public:
    explicit TBESKEmlF(QWidget* owner = nullptr);

    QTableWidget* StringGrid1;  // row 0 the heading, rows 1-3 the programs
    QWidget* SpinButton1;
    QToolButton* SpinButton1Up;
    QToolButton* SpinButton1Down;
    QPushButton* BitBtn1;
    forms::RadioGroup* RadioGroup1;
    QPlainTextEdit* Memo1;
    forms::RadioGroup* QVEmailSenderRG;
    QLineEdit* EditSender;
    QLineEdit* EditHostISP;
    QLineEdit* EditPort;
    QLineEdit* Edit1;
    forms::RadioGroup* RadioGroup2;
    QPlainTextEdit* Memo2;
    QSpinBox* SpinEdit1;
    QPushButton* SaveBitBtn;
    QPushButton* ExitFindBitBtn;

    // The creator's filling from the Host values "BESK_Email", "BESK_AutoEmailFrom",
    // "BESK_AutoEmailHost", "Statement_Email", "BESK_AutoEmailPort" in that order; only
    // values up to highIndex are there.
    void FillFromValues(const std::vector<std::string>& values, int highIndex);

    void FormShow();
    void SaveBitBtnClick();
    void ExitFindBitBtnClick();
    void BitBtn1Click();
    void SpinButton1UpClick();
    void SpinButton1DownClick();
    // A left click at x pixels from the left edge of the program row's name cell: a
    // click on the tick toggles it and does not select the row. True when it toggled.
    bool StringGrid1Click(int row, int x);
    void RadioGroup1Click();
    void RadioGroup2Click();
    void QVEmailSenderRGClick();
    void Memo1Enter();
    void Memo2Enter();
    // Leaving the port box for newFocus; false, after the message, when the port is
    // refused and the focus goes back to the box.
    bool EditPortExit(QWidget* newFocus);

    // Save was pressed and the settings were written.
    bool Saved() const { return saved_; }
    // The program rows as they stand, in order of trial.
    const std::array<EmailProgramRow, 3>& ProgramRows() const { return rows_; }
    int SelectedProgramRow() const;  // 1-3, 0 when none
    // The right edge of the tick image, in pixels from the left of a name cell.
    int TickRight() const;

    static const std::string MemoPlaceholder;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowRows();
    void SelectProgramRow(int row);
    void MoveProgramRow(int from, int to);
    void SetSenderGroup(bool enabled);
    void SetMemoPlaceholder(QPlainTextEdit* memo, bool& holdsPlaceholder);
    void EnableMemo(QPlainTextEdit* memo, bool enabled);
    void EnterMemo(QPlainTextEdit* memo, bool& holdsPlaceholder);
    std::string MemoText(const QPlainTextEdit* memo, bool holdsPlaceholder) const;
    void PaintRows();

    std::array<EmailProgramRow, 3> rows_;
    bool saved_ = false;
    bool memo1Placeholder_ = false;
    bool memo2Placeholder_ = false;
    bool checkingPort_ = false;
};
