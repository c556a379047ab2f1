#pragma once
// Special Options: the menu of the data repairs. Every item that changes the firm's data
// runs its checks first (the backup warnings, and a refusal while another program
// of the suite runs on this workstation), the outside engine's "Fix cases" job included.
//
// Opened by the main window with the FormInitOk handshake and shown modally.
#include <QDialog>

#include <string>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;

// The word that opens the hidden command box's job: two upper-case words with one blank
// between, 16 characters. A Host value of the installation, "TRANSFER HOLDERS" until set.
inline const std::string SpecialOptionsWordName = "SpecialOptionsWord";
inline const std::string SpecialOptionsWordDefault = "TRANSFER HOLDERS";
std::string SpecialOptionsWord();

class TSpOptF : public QDialog {
public:
    explicit TSpOptF(QWidget* owner = nullptr);
    ~TSpOptF() override;

    QMenuBar* SpecialOptionsM;
    QAction* Exit1;
    QAction* SequenceNumberRealignment1;
    QAction* Special1;
    QAction* ZeroOutALLCases1;
    QAction* Removeallhyphensfromcase1;
    QAction* TurnOffEBF1;
    QAction* SplitDataUsingRA1MI;
    QAction* DeleteblankClientsMatters1;
    QAction* Deletetransactionswithamissingcasesuffix1;
    QAction* ZerounbilledDummyfeescosts1;
    QAction* CleanupDelinquentAccountsfile1;
    QAction* RightJustifyCaseSuffix1;
    QAction* CurrencyValuation;
    QAction* KRVinterrupt1;

    QLabel* Panel1;
    QLineEdit* SpecialOptionsEB;
    QPushButton* RunSpecialOptionsBB;

    // The checks before a repair; true when the repair may run.
    bool IsAllOK();

    void SequenceNumberRealignment1Click();
    void Removeallhyphensfromcase1Click();
    void RightJustifyCaseSuffix1Click();
    void Special1Click();
    void RunSpecialOptionsBBClick();
    // A key released in the command box: Alt+F3 alone starts the "Fix cases" job.
    void SpecialOptionsEBKeyUp(int key, Qt::KeyboardModifiers modifiers);
    void KRVinterrupt1Click();
    // Starts the outside engine with the command box's job.
    void RunSpecial();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void Build();
    void FormCreate();
    void FormClose();
    void HideCommandBox();
    void RestoreCaption();

    std::string jobWord_, jobTitle_, jobParameters_;
};
