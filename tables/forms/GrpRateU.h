#pragma once
// Group Rate Maintenance: the firm's group rates of YGrate.lf by group type. The four
// types of departments, employee classes and cost groups are edited in the fields of
// the screen over a grid of the type's rates; employee group rates have a panel of
// their own with its grid and the dialog TEGRAddF. The rules are TGroupRates' and the
// panel's functions of tables/GroupRates.h; this form shows them and hands them the
// user's actions. The report is the outside engine's.
//
// The employee type is edited in its panel only: the fields of the screen stay hidden
// and no new record is started behind the panel.
#include <QDialog>

#include <functional>
#include <string>
#include <vector>

#include "tables/GroupRates.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace forms {
class Navigator;
class RadioGroup;
}

class TGrpRateF : public QDialog {
    Q_OBJECT
public:
    explicit TGrpRateF(QWidget* owner = nullptr);
    ~TGrpRateF() override;

    QPushButton* RunReportSB;
    QPushButton* HelpBB;
    QPushButton* ExitSB;
    forms::RadioGroup* GroupTypeRG;
    QLabel* Label1;
    // The data-aware area of types 1-4.
    QWidget* DataArea;
    QTableWidget* GRateDBG;
    forms::Navigator* GrateDBN;  // buttons named GrateDBN + First, Prior, Next, Last, Refresh
    QPushButton* AddBB;
    QPushButton* ChangeBB;
    QPushButton* DeleteBB;
    QPushButton* SaveBB;
    QPushButton* CancelBB;
    QLabel* CodeL;
    QComboBox* SimpleCodeDBLC;
    QLabel* DescL;
    QComboBox* SimpleDescDBLC;
    forms::RadioGroup* RorGRG;
    QLabel* RateGroupL;
    QLineEdit* RateCodeDBE;
    QComboBox* GroupCodeDBLC;
    QLabel* GroupDescL;
    QComboBox* DescriptionDBLC;
    forms::RadioGroup* ForHRG;
    forms::RadioGroup* UorMRG;
    QLabel* AmountL;
    QLineEdit* DollarDBE;
    // The employee panel.
    QWidget* PanelEmpGrp;
    QTableWidget* StringGridEmpGrp;
    QWidget* PanelEmpGrpBottom;
    QPushButton* AddBitBtn;
    QPushButton* EditBitBtn;
    QPushButton* DeleteBitBtn;
    forms::RadioGroup* PrintWhatRG;

    TGroupRates Rates;
    // Printing Choices (mode, report number); the program's dialog unless a test sets it.
    std::function<void(int mode, int rptNum)> AskPrintingChoices;

    // Once: YGrate.lf made from its template when missing; the screen closes when it
    // cannot be, or when YTable.lf is missing.
    void FormActivate();

    // ---- The user's actions -------------------------------------------------------------
    void GroupTypeRGClick(int item);
    void AddorChangeMode(const std::string& mode);
    // A pending addition or change: the question, and true when the caller may go on.
    bool CheckTableState();
    bool AreFieldsOk();
    // While adding: a key already stored ends the addition on the stored rate.
    bool IsItDupGrateKey();
    void AddBBClick();
    void ChangeBBClick();
    void SaveBBClick();
    void CancelBBClick();
    void DeleteBBClick();
    void ExitSBClick();
    void RorGRGClick(int item);
    void ForHRGClick(int item);
    void UorMRGClick(int item);
    void SimpleCodeChosen(int index);
    void GroupCodeChosen(int index);
    // A row of the grid chosen while browsing.
    void GRateDBGRowChange(int row);
    void RunReportSBClick();
    void PrintWhatRGClick(int item);
    void PrintReport(int item);
    void HelpBBClick();

    // ---- The employee panel ---------------------------------------------------------------
    void PopulateEmpGrpGrid();
    void EraseGrid();
    // Add (edit false) or Edit the selected row through TEGRAddF.
    void AddBitBtnClick(bool edit);
    void DeleteBitBtnClick();
    const std::vector<TEmpGroupRateRow>& EmpRows() const { return empRows_; }

    int PreviousType() const { return prevType_; }
    const std::string& Mode() const { return mode_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    const grouprates::GroupKind& Kind() const;
    void ResetTypeChoice(int type);
    void ShowTypeLabels();
    void FillGrid();
    void ShowCurrent();
    // After another workstation's work met by a write: browse mode on the file as it is.
    void ShowFileAsItIs();
    void SetEntryEnabled(bool code, bool rest);
    bool AmountValue(billing::Hundredths& amount, bool say);
    TGroupRateValues Values() const;
    std::string RateGroupLabel() const;

    int prevType_ = -1;
    std::string mode_;
    int rememberedRorG_ = 0;  // of the last department rate added: 0 rate code, 1 fee group
    bool hasRates_ = false;
    bool resetting_ = false;
    bool activated_ = false;
    std::vector<TFeeGroupChoice> codes_;      // of the type's Code look-up
    std::vector<TFeeGroupChoice> feeGroups_;  // of the fee-group look-up
    std::vector<TEmpGroupRateRow> empRows_;
};
