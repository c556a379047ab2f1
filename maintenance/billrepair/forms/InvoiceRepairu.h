#pragma once
// The invoice search and repair's window: what the run will do, Run and Exit, and the
// counters of a run. The run itself is TInvoiceRepair; the form asks Printing Choices
// where its audit trail goes, answers the run's questions and prints what it collected.
#include <QDialog>

#include <memory>
#include <string>

#include "maintenance/billrepair/InvoiceRepair.h"

class QAction;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

class TInvoiceRepairF : public QDialog, public billrepair::TInvoiceRepairUi {
    Q_OBJECT
public:
    explicit TInvoiceRepairF(QWidget* owner = nullptr);
    ~TInvoiceRepairF() override;

    QPlainTextEdit* Memo1;
    QPushButton* RunBB;
    QPushButton* ExitBB;
    QProgressBar* Gauge1;
    QLabel *TotalP, *ReadP, *RepairedP;
    QAction *Run1, *Exit1, *About1;

    void FormCreate();
    void RunBBClick();
    void Exit1Click();
    bool Running() const { return running_; }
    billrepair::TInvoiceRepair& Repair() { return *repair_; }

    // billrepair::TInvoiceRepairUi
    bool AskRetry(const std::string& question) override;
    void ShowModifyError(const std::string& text) override;
    void SetBusy(bool busy) override;
    void ProcessMessages() override;
    void ShowError(const std::string& text) override;
    void ShowInformation(const std::string& text) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void ShowCounters(int read, int repaired);
    void PrintReport();

    std::unique_ptr<billrepair::TInvoiceRepair> repair_;
    std::unique_ptr<titan::TTable> glac_;
    bool running_ = false;
};
