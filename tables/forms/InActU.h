#pragma once
// Select Employees to Inactivate: lists the active employees with no current
// transactions other than T and no history work since a cut-off date (a year before
// the working date unless changed), lets the user tick some and marks those not
// active. The rules are TEmpInactivation's; this form shows its list and hands it the
// user's choices.
//
// Opened from the employee screen's Edit menu on the working date and the data folder,
// shown modally; the opener refreshes its own employee table afterwards.
#include <QDialog>

#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/DateUtils.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TEmpInactivation;

class TInActF : public QDialog {
    Q_OBJECT
public:
    TInActF(rtl::TDateTime workingDate, const std::string& dataPath, QWidget* owner = nullptr);
    ~TInActF() override;

    QLabel* Label1;
    QDateEdit* DateTimePicker1;
    QPushButton* Button1;
    QCheckBox* CheckBox1;
    QListWidget* CheckListBox1;
    QPushButton* BitBtn1;
    QPushButton* SaveBB;
    QPushButton* CancelBB;

    // Builds the list once, on the default cut-off.
    void FormShow();
    void CheckBox1Click();
    // Takes the picker's date as the new cut-off and narrows the list.
    void Button1Click();
    void BitBtn1Click();
    // Inactivates the ticked employees and closes the wizard.
    void SaveBBClick();
    void CancelBBClick();

    // The cut-off in use (YYMMDD).
    std::string Cutoff() const;
    // The lines listed, and whether each is ticked.
    std::vector<std::string> Lines() const;
    void SetTicked(int line, bool ticked);
    bool Ticked(int line) const;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void Build();
    void FillList();

    rtl::TDateTime workingDate_;
    std::unique_ptr<TEmpInactivation> rules_;
    bool shown_ = false;
};

// The instruction memo of the wizard.
class TInstrF : public QDialog {
    Q_OBJECT
public:
    explicit TInstrF(QWidget* owner = nullptr);

    QPlainTextEdit* Memo1;
    QPushButton* OKBtn;

    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;
};
