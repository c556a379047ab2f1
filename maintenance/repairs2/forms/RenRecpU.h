#pragma once
// Receptor renaming: runs the whole renaming on its first showing, with a progress bar
// and Cancel while it goes, then the count, and the problems in a list that Exit offers
// to show and put on the clipboard.
#include <QDialog>

#include <memory>

#include "maintenance/repairs2/ReceptorRename.h"

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

class TRenRecpF : public QDialog {
public:
    explicit TRenRecpF(QWidget* owner = nullptr);
    ~TRenRecpF() override;

    // Opens the files; false (with the message shown) when one cannot be opened.
    bool FormCreate();
    // The first activation runs the pass.
    void FormActivate();
    void ExitBBClick();
    void CancelBBClick() { cancelled_ = true; }

    const repairs::TReceptorRenameResult& Result() const { return result_; }
    bool Running() const { return running_; }
    // After each row of the pass (tests act here).
    std::function<void()> OnProgress;

    QLabel* Panel1;
    QLabel* StaticText1;
    QLabel* Panel3;
    QListWidget* ErrReportLB;
    QProgressBar* ProgressPB;
    QPushButton* CancelBB;
    QPushButton* ExitBB;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    std::unique_ptr<repairs::TReceptorRename> rename_;
    repairs::TReceptorRenameResult result_;
    bool initOk_ = false;
    bool running_ = false;
    bool cancelled_ = false;
};

// The entry point of the Special Options menu: opens the form and runs the renaming.
void OpenReceptorRename(QWidget* owner = nullptr);
