#pragma once
// The unpost engine's progress dialog: shown modally for one pass, it runs the pass on
// its first idle moment and closes itself. Escape asks whether to return to unposting;
// Abort only asks the pass to end at its next check, which rolls back what is open.
// The pass itself is TUnpostEngine; the dialog answers its questions.
#include <QDialog>

#include <memory>
#include <string>

#include "billing/UnpostEngine.h"

class QLabel;
class QPushButton;
class QWidget;

class TUnpostItF : public QDialog, public billing::TUnpostUi, public billing::TUnpostPassRunner {
    Q_OBJECT
public:
    // Left empty, the data folder is DataPath.
    explicit TUnpostItF(QWidget* owner = nullptr, std::string dataFolder = {});
    ~TUnpostItF() override;

    QWidget* Panel1;
    QPushButton* StopBB;
    QLabel* StaticText1;
    QLabel* InvNumST;
    QWidget* Panel2;
    QLabel* Panel3;

    // Shows the dialog modally for the pass; it returns once the pass has ended.
    void RunPass(billing::TUnpostRun& run) override;

    void FormCreate();
    void FormShow();
    // The pass, once per showing.
    void AppOnIdle2();
    void FormKeyUp(int key);
    // Does nothing while a pass runs.
    void StopBBClick() {}
    billing::TUnpostEngine& Engine() { return *engine_; }

    // billing::TUnpostUi
    bool AskRetry(const std::string& question) override;
    void ShowModifyError(const std::string& text) override;
    void SetBusy(bool busy) override;
    void ProcessMessages() override;
    void ShowCaption(const std::string& caption) override;
    void ShowStatus(const std::string& text) override;
    bool AskUnpostAnyway(const std::string& question) override;
    bool AskReturnToUnposting(const std::string& question) override;
    void ShowError(const std::string& text) override;
    void ShowMessage(const std::string& text) override;

    // The close box and Escape never end a pass from underneath it.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    billing::TSeamUnpostUi seam_;
    std::unique_ptr<billing::TUnpostEngine> engine_;
    billing::TUnpostRun* run_ = nullptr;
    bool firstIdle_ = false;
    bool running_ = false;
    bool ran_ = false;
    bool busy_ = false;
};

namespace billing {
// The passes of an unpost run, each shown in a TUnpostItF owned by owner.
std::unique_ptr<TUnpostPassRunner> MakeUnpostPassRunner(QWidget* owner);
}  // namespace billing
