#pragma once
// TConCkF, the conflict-of-interest check screen: what to look for and where, the run
// of the check with its progress and Stop, and the report with its outputs. The rules
// live in the conflict library (the check, the report, the settings); this form holds
// the controls and hands them over.
#include <QDialog>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "conflict/CheckSettings.h"
#include "conflict/ConfDM.h"
#include "conflict/ConflictCheck.h"
#include "conflict/forms/LookupCombo.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QWidget;

namespace forms {
class RadioGroup;
}

namespace conflict {

class TConCkF : public QDialog {
    Q_OBJECT
public:
    // confWsid: the workstation whose printing row gives the page length.
    TConCkF(std::string confWsid, bool remote, QWidget* parent = nullptr);
    ~TConCkF() override;

    // Opens the check's files; FormInitOk tells the opener whether to show the screen.
    void FormCreate();
    // The first activation: the saved options.
    void FormActivate();

    void CoriRGClick();
    void ConflictFileCBClick();
    void ClientMatterFileCBClick();
    void TrDescFileCBClick();
    void DocketFileCBClick();
    void EmbeddedSearchCBClick();
    void CBTransDateRangeClick();
    void RBAndClick(bool andClicked);
    void CkAllMattersCBClick();
    // Entering the matter combo reopens the choice of matter: the table shows all of
    // the client's matters again.
    void CkMatterCBEnter();
    // Focus left the area boxes with none checked.
    bool FilesGBExit(QWidget* next);

    // The client combo and the conflict table beside it: entering the combo shows the
    // whole file, each key moves the table to the nearest client, leaving it narrows the
    // table to the client and lists its matters. A double click on a row chooses its
    // client and matter.
    void CkClientDBLUCEnter();
    void CkClientDBLUCKeyUp();
    bool SetClientAndCase();
    void ConflictDBGDblClick(int row);
    // The table's rows as the grid shows them: client, matter, last name.
    std::vector<std::string> ConflictGridRows() const;
    int ConflictGridCurrentRow() const;
    void HelpBBClick();

    // False when validation stopped the run or the check could not run.
    bool ConCkRunBBClick();
    void Exit2BBClick();
    void SaveBBClick();
    void SavePDFBBClick();
    void PrintBBClick();
    void DisplayPDFCBClick();
    void CheckBoxShowPDFClick();

    const std::vector<std::string>& ReportLines() const { return reportLines_; }
    int ReportPageLength = 66;
    bool OrMode = true, TwoWords = false;
    // The file of the last PDF written.
    std::string PdfFileName;
    // Shows a PDF; the reader by default.
    std::function<bool(const std::string&)> ShowPdfFile;
    // The title's date and time; the working date and the time of the run when empty.
    std::string ReportDate, ReportTime;

    TConfDM& DM() { return dm_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    class Events;
    void BuildForm();
    TCheckSettings Settings() const;
    void Apply(const TCheckSettings& s);
    TCheckOptions Options() const;
    // The matter chosen for the client, with its questions; true when confirmed.
    bool DoCkMatterExit();
    // The focus moved from one control of this form to another.
    void FocusMoved(QWidget* old, QWidget* now);
    // Conflict3TB narrowed (errors ignored) and the grid refilled.
    void SetConflictRange(const std::vector<titan::TValue>& from, const std::vector<titan::TValue>& to);
    // Conflict3TB's rows in its range into the grid, the current record selected.
    void FillConflictGrid();
    void SyncConflictGrid();
    // A typed client code the client file does not hold; false when it is refused.
    bool CkClientDBLUCNotInList(const std::string& code);
    bool FillMatterList(const std::string& key);
    // The search panel's progress back to nothing.
    void ClearPanel();
    void ShowReport();
    void SetRunning(bool running);
    bool ListMode() const;

    std::string confWsid_;
    bool remote_;
    TConfDM dm_;
    bool clientFileMissing_ = false;
    bool clientMatterConfirmed_ = false;
    bool matterNotInMatterFile_ = false;
    bool clientNotInClientFile_ = false, clientNotInConflictFile_ = false, matterNotInConflictFile_ = false;
    std::vector<std::uint32_t> gridAddresses_;  // record address of each grid row
    QPointer<QWidget> focusInForm_;             // the control of this form that has the focus
    QMetaObject::Connection focusWatch_;        // ended before the controls go
    bool suppressAndOrClick_ = false;
    bool activated_ = false;
    bool searching_ = false, searchFinished_ = false, writing_ = false;
    bool stopRequested_ = false;
    std::vector<std::string> reportLines_;
    std::vector<std::string> words_;

public:
    forms::RadioGroup *CoriRG = nullptr, *SearchTypeRG = nullptr;
    QGroupBox *IndividualGB = nullptr, *CkClientMatterGB = nullptr, *FilesGB = nullptr, *ExtraQuestionsGB = nullptr;
    QLineEdit *IndividEB = nullptr, *Individ2EB = nullptr, *Individ3EB = nullptr;
    QRadioButton *RBAnd = nullptr, *RBor = nullptr;
    QLabel *ButNotL = nullptr, *CkClientL = nullptr, *CkMatterL = nullptr;
    TLookupCombo* CkClientDBLUC = nullptr;
    QComboBox* CkMatterCB = nullptr;
    QCheckBox *CkAllMattersCB = nullptr;
    QCheckBox *ConflictFileCB = nullptr, *ClientFileCB = nullptr, *MatterFileCB = nullptr, *EmployeeFileCB = nullptr,
              *TrDescFileCB = nullptr, *DocketFileCB = nullptr, *CaseMngrFileCB = nullptr;
    QCheckBox* CBTransDateRange = nullptr;
    QDateEdit *DescDateFrom = nullptr, *DescDateTo = nullptr;
    QCheckBox *IncExpandedCB = nullptr, *IncFirstNamesCB = nullptr, *EmbeddedSearchCB = nullptr,
              *IncClCaAddCB = nullptr, *BlankToLeftCB = nullptr, *BlankToRightCB = nullptr;
    QPushButton *ConCkRunBB = nullptr, *SaveBB = nullptr, *PrintBB = nullptr, *SavePDFBB = nullptr,
                *HelpBB = nullptr, *Exit2BB = nullptr;
    QCheckBox *CheckBoxShowPDF = nullptr, *DisplayPDFCB = nullptr;
    QWidget* SearchP = nullptr;
    QProgressBar* SearchPB = nullptr;
    QLabel* SearchL = nullptr;
    QPlainTextEdit* ViewRE = nullptr;
    QLabel* ConflictTableL = nullptr;
    QTableWidget* ConflictDBG = nullptr;
};

}  // namespace conflict
