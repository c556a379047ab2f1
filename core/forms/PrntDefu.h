#pragma once
// Printing Choices: the one dialog through which every report, list and audit trail
// learns where its output goes. Created once at start-up as PrntDefF and kept to the
// end; a caller sets what it must (PrintDest 0 for a fresh request), calls
// GetPrinterInfo(mode, report number) and reads the answer from the globals of
// core/PrntDefLogic.h. The decisions are TPrntDefLogic's; this form shows its state
// and hands it every user action.
#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/PrntDefLogic.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace forms {
class RadioGroup;
}

class TPrntDefF : public QDialog {
    Q_OBJECT
public:
    explicit TPrntDefF(QWidget* owner = nullptr);
    ~TPrntDefF() override;

    forms::RadioGroup* PrinterFileScreenRG;
    QGroupBox* PrinterGB;
    QComboBox* AvailPrintersCB;
    forms::RadioGroup* PrintOrientationRG;
    forms::RadioGroup* DataOrTextRG;
    QCheckBox* CBEmail;
    QCheckBox* CBLabels;
    QCheckBox* CheckBoxDuplex;  // read by the report screen (two-sided Pre-Billing Ledgers)
    QGroupBox* PrintFileGB;
    QComboBox* DriveComboBox1;
    QListWidget* PrintFilePathDLB;
    QLineEdit* PrintFileNameEB;
    QLabel* PrintFileL;
    QGroupBox* PaperBinGB;
    QComboBox* PaperBinFirstPageCB;
    QComboBox* PaperBinOtherPagesCB;
    forms::RadioGroup* DelAppPrintFileExitRG;
    QPushButton* OKBB;
    QPushButton* CancelBB;

    // ---- The requests --------------------------------------------------------------------
    // Modes 0 and 1 ask afresh; mode 2 asks for one report of a report stack, re-opening
    // the answer standing when PrintDest is not 0.
    void GetPrinterInfo(int mode, int rptNum);
    // The settings of CurRptNum into the answer, without showing anything.
    bool GetPrintTBInfo();
    void GetDefaults();
    // Opens the e-mail settings form filled from the Host values given; true when saved.
    bool EmailSetup(const std::vector<std::string>& values, int highIndex);
    static void NoPgmOrDataDir(bool& ok);
    static bool CreatePrintWSid();

    // ---- Print-file names -----------------------------------------------------------------
    static std::string GetTimeName(std::int64_t& n);
    static std::string StarPlus(const std::string& name);
    static std::string DoPrintPathFileName(const std::string& folder, const std::string& name);
    static bool DoesPrintFileExist(const std::string& name);
    // The full check for the format chosen in the dialog; may add ".PDF" (also in the box).
    bool IsPrintFileNameOK(std::string& name);
    // The rules of leaving the name box; false after its message.
    static bool EditFileName(const std::string& name);
    bool DoViewer();

    // ---- What the controls do, as the user's actions reach them ------------------------------
    void OKBBClick();
    void CancelBBClick();
    // The name box loses the focus (false: refused, the focus goes back).
    bool PrintFileNameEBExit();
    // The folder tree: the user opened another folder; the focus leaves it for newFocus.
    void PrintFilePathDLBChange(const std::string& folder);
    bool PrintFilePathDLBExit(QWidget* newFocus);
    // The key "=" reached the dialog: true when it was taken.
    bool DebugKey();

    const TPrntDefLogic& Logic() const { return logic_; }
    TPrntDefLogic& Logic() { return logic_; }
    // Shows the logic's state in the controls.
    void ShowState();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class ClosedBy { Nothing, Ok, Cancel };
    void Act(const std::function<void()>& handler);
    void FillFolderTree();
    void ApplyFocusRequest();

    TPrntDefLogic logic_;
    ClosedBy closedBy_ = ClosedBy::Nothing;
    bool activated_ = false;
    bool inExit_ = false;
};

// The dialog of the running program, made at start-up.
extern TPrntDefF* PrntDefF;

// GetPrinterInfo on the program's dialog, or on one made for this question (owned by
// owner) where none was made at start-up.
void AskPrinterInfo(QWidget* owner, int mode, int rptNum);
