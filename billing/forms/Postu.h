#pragma once
// Post to History's window: it runs the posting on its first activation, shows the
// case and invoice being posted, and offers Stop while the run lasts and Exit after.
// The posting itself is TPostEngine; the form answers its questions and prints the
// audit trail at the end.
#include <QDialog>

#include <memory>

#include "billing/PostEngine.h"

class QLabel;
class QPushButton;

class TPostF : public QDialog, public billing::TPostUi {
    Q_OBJECT
public:
    explicit TPostF(billing::TPostParams params, QWidget* owner = nullptr);
    ~TPostF() override;

    QPushButton* StopBB;
    QLabel* Label3;
    QLabel* MatterST;
    QLabel* InvNumST;
    QLabel* Panel2;

    void FormCreate();
    // The run, on the first activation only.
    void FormActivate();
    void StopBBClick();
    // Ends the run's audit trail: printed when anything was posted.
    void Eofer();
    billing::TPostEngine& Engine() { return *engine_; }

    // billing::TPostUi
    bool AskRetry(const std::string& question) override;
    void ShowModifyError(const std::string& text) override;
    void SetBusy(bool busy) override;
    void ProcessMessages() override;
    void ShowProgress(const std::string& matter, const std::string& invoice) override;
    void ShowError(const std::string& text) override;
    void ShowInformation(const std::string& text) override;

    // Esc and the close box press Stop; while the run lasts the form stays open.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<billing::TPostEngine> engine_;
    billing::TSeamLockRetryUi seamLocks_;
    bool running_ = false;
    bool stopPressed_ = false;
    bool busy_ = false;
};

namespace billing {
// The entry point of Post to History: the report screen sets the parameters, and this
// creates the form, shows it modally and frees it. Left empty, the data folder is
// DataPath and the working date SysDateStr; an unattended run (CmdPostRun) takes its
// dates from the second command-line parameter.
void ShowPostForm(TPostParams params);
}  // namespace billing
