#pragma once
// Employee Report: the seven employee and rate lists of YEmpl.lf and YEmrt.lf. The
// user picks a list, enters an employee code or a rate code where it needs one, and
// runs it to the printer, a file or the screen. The lines and pages are TEmpLists';
// this form checks the input, asks Printing Choices and hands the run over.
//
// Opened from the employee screen's Reports menu: set CurRptNum to the list's item,
// create the form (it reads CurRptNum and DataPath), and show it modally only when
// FormInitOk is set afterwards. A completed run closes the form.
#include <QDialog>

#include <functional>
#include <string>

#include "tables/EmpLists.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;

namespace forms {
class RadioGroup;
}

class TEmpReportF : public QDialog {
    Q_OBJECT
public:
    explicit TEmpReportF(QWidget* owner = nullptr);
    ~TEmpReportF() override;

    // The lists and their tables, on the data folder the form was created on.
    TEmpLists Lists;

    QFrame* ShapeTop;
    QFrame* Shape1;
    QFrame* Shape2;
    QFrame* Shape3;
    forms::RadioGroup* ReportChoiceRG;
    QGroupBox* EmpGB;
    QComboBox* EmpCodeDBLUC;
    QLabel* EmpL;
    QGroupBox* RateGB;
    QComboBox* RateCodeCB;
    QPushButton* RunReportSB;
    QPushButton* ExitSB;

    titan::TTable& EmployeeTB;
    titan::TTable& EmpRateTB;

    void FormCreate();
    void FormActivate();
    void FormClose();
    void ReportChoiceRGClick(int item);
    // Checks the input, asks for the destination and runs the chosen list; true when a
    // run got a destination and completed (the form is then closed).
    bool RunReportSBClick();
    void ExitSBClick();
    void EmpCodeDBLUCDropDown();
    void EmpCodeDBLUCCloseUp();
    void EmpCodeDBLUCExit();
    // A typed code that is no employee's: said, and false.
    bool EmpCodeDBLUCNotInList(const std::string& typed);
    void RateCodeCBExit();
    void CreateRateList();

    // Printing Choices for the run (mode, report number); the real dialog unless a test
    // sets its own, which fills the print globals as the dialog would.
    std::function<void(int mode, int rptNum)> AskPrintingChoices;
    // The screen file of the last run that went to the screen; empty otherwise.
    const std::string& LastScreenFile() const { return lastScreenFile_; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void done(int result) override;

private:
    void Build();

    void RestoreCursor();

    bool waitCursor_ = false;
    bool painted_ = false;
    bool activated_ = false;
    std::string lastScreenFile_;
};
