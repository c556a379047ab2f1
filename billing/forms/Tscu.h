#pragma once
// The Table of Statement Characteristics: the firm's statement format tables, chosen
// from a list, edited on fifteen pages, created by copying, deleted and saved, and
// printed. Every decision is TTscEditor's; this form shows its state and hands it the
// user's actions.
//
// The opener clears FormInitOk, creates the form, sets TscTabIndex,
// TscTransDetailChoice and (for a sibling program's request) RequestedTscTable, and
// shows it modally only when FormInitOk is set; afterwards it reads the active page
// (PageControl1->currentIndex()) and TscTransDetailChoice.
#include <QDialog>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "billing/StmtReport.h"
#include "billing/TscEditor.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTimer;
class QWidget;

namespace forms {
class RadioGroup;
}

class TTscF : public QDialog {
    Q_OBJECT
public:
    explicit TTscF(QWidget* owner = nullptr);
    ~TTscF() override;

    // Set by the opener before the form is shown.
    int TscTabIndex = -1;
    int TscTransDetailChoice = -1;
    std::string RequestedTscTable;
    // Printing Choices (mode, report number); unset: the Printing Choices form.
    std::function<void(int mode, int rptNum)> AskPrintingChoices;

    billing::TTscEditor Editor;

    QTableWidget* TableNameDBG;
    forms::RadioGroup* TscChoiceRG;
    QLabel* FormatsL;
    QLabel* NewTableL;
    QLineEdit* NewTableEB;
    QLineEdit* TscDescEB;
    QPushButton* CopyB;
    QLineEdit* TableDescEB;
    QPushButton* SaveBB;
    QPushButton* CancelBB;
    QPushButton* PrintAllBB;
    QPushButton* PrintOneBB;
    QPushButton* HelpBB;
    QPushButton* ExitBB;
    QLineEdit* ClientLkUp;
    QComboBox* MatterLkUp;
    QLabel* DataPathP;
    QLabel* ReadingP;
    QLabel* EditP;
    QTabWidget* PageControl1;
    QLabel* StaticText1;  // the description of the row under the mouse
    QTimer* Timer1;
    forms::RadioGroup* TranDetChoiceRG;

    // ---- the user's actions -----------------------------------------------------------------
    void FormActivate();
    // The list moved to another row: the data-change handling.
    void TSC1DSDataChange(int row);
    void TscChoiceRGClick(int item);
    void NewTableEBChange();
    void CopyBClick();
    void SaveBBClick();
    void CancelBBClick();
    void ExitBBClick();
    // tag 0 "Print All", 1 "Print One".
    void PrintBBClick(int tag);
    // Leaving a page; false keeps it.
    bool PageControl1Changing();
    void PageControl1Change();
    void TranDetChoiceRGClick(int item);
    bool MarginsOk();
    // Leaving the client or matter look-up: the jump to the table it names.
    void LookUpExit();
    void ClientLkUpChange();
    // The mouse over the list at a height in the list's rows: the row's description shows
    // beside it for a while.
    void TableNameDBGMouseMove(int y);

    // A control of a page by its objectName.
    template <class T>
    T* Control(const char* name) const {
        return findChild<T*>(name);
    }
    int CurrentRow() const { return row_; }
    // The transaction type shown; -1 none.
    int ShownTransType() const { return transShown_; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Bound;
    void Build();
    QWidget* BuildPage(int page);
    void BuildDetailPage(QWidget* page);
    void FillList();
    // Every control from the editor's state, with the change handlers quiet.
    void ShowTable();
    void ShowBound(const Bound& b);
    void ShowUnbound();
    void ShowDetail();
    void Changed(const Bound& b);
    // A box that no field holds: refused without right 23 (the box returns), else
    // the rule runs with the records in editing.
    void UnboundClick(QCheckBox* box, const std::function<void()>& rule);
    // Every change of the user's begins here: false when it cannot begin (another
    // station is changing the table, or saved it since), the controls then showing the
    // table as it is.
    bool BeginChange();
    void UpdateButtons();
    void Caption(int occasion);
    // Leaving the table changed: asks, then saves or gives the changes up. False when
    // the save was refused, the table and its changes staying as they are.
    bool AskSaveBeforeLeaving();
    // The table of the list's row: the one copied or deleted.
    std::string ListCode() const;
    void CloseAll();
    // The dunning look-ups list the statement messages once the page is entered.
    void FillMessageLookups();
    QCheckBox* Box(const char* name) const;

    std::vector<Bound> bound_;
    std::map<const QObject*, size_t> boundOf_;
    std::vector<QWidget*> detailOnly_[5];
    int row_ = -1;
    int transShown_ = -1;
    int lastPage_ = 0;
    bool activated_ = false;
    bool filling_ = false;
    bool closing_ = false;
    bool messagesListed_ = false;
};
