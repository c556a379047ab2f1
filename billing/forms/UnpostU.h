#pragma once
// Unpost from History's window: created by the report screen with the selection, it
// needs no input. On its first idle moment it runs the walk (TUnpostWalk), one engine
// pass per invoice, prints the audit trail and closes itself; the report screen reads
// the outcome (UnpostResult). Escape between passes asks whether to go on; Abort stops
// the walk before its next pass and the program ends once the form has closed.
#include <QDialog>

#include <functional>
#include <memory>
#include <string>

#include "billing/UnpostRun.h"
#include "billing/UnpostWalk.h"

class QCheckBox;
class QDateEdit;
class QLabel;

namespace billing {
class TUnpostAudit;
// Makes the engine that runs the passes of one run (its dialogs owned by owner).
using TUnpostPassFactory = std::function<std::unique_ptr<TUnpostPassRunner>(QWidget* owner)>;
}  // namespace billing

class TUnpostF : public QDialog, public billing::TSeamUnpostWalkUi {
    Q_OBJECT
public:
    TUnpostF(billing::TUnpostSelection selection, billing::TUnpostPassFactory passes, QWidget* owner = nullptr);
    ~TUnpostF() override;

    QCheckBox* IncludeBFCCB;
    QCheckBox* IncludePARCB;
    QCheckBox* IncludeTCB;
    QDateEdit* StartDateDTP;
    QDateEdit* EndDateDTP;
    QLabel* MatterST;

    void FormCreate();
    // The run, once: later idle moments do nothing.
    void AppOnIdle();
    void UnpostMain();
    void RunUnpost1Click();
    // "Billings, Fees and Costs" never goes without "Payments, Adjustments and Retainer transfers".
    void IncludeBFCCBClick();
    // Escape: the question; Abort stops the walk at its next check.
    void FormKeyUp();

    const billing::TUnpostRun& Run() const { return run_; }
    const std::string& UnpostResult() const { return run_.UnpostResult; }
    // The walk ended with the program's end due (an abort, an engine failure, an
    // unattended run with nothing to unpost).
    bool EndProgram() const { return endProgram_; }
    billing::TUnpostWalk* Walk() { return walk_.get(); }

    void ProcessMessages() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    billing::TUnpostSelection selection_;
    billing::TUnpostPassFactory passes_;
    billing::TUnpostRun run_;
    std::unique_ptr<billing::TUnpostPassRunner> runner_;
    std::unique_ptr<billing::TUnpostAudit> audit_;
    std::unique_ptr<billing::TUnpostWalk> walk_;  // declared last: it refers to the two above
    bool UnpostStartPending = false;
    bool running_ = false;
    bool endProgram_ = false;
};

namespace billing {
// Installs where the passes of every run come from, returning the factory it replaces;
// while none is installed, Unpost from History is not available.
TUnpostPassFactory SetUnpostPassFactory(TUnpostPassFactory factory);
// The entry point: creates the form with the selection, shows it modally and frees it;
// the answer is its UnpostResult. Left empty, the data folder is DataPath; the
// unattended run's flags and parameter come from CmdUnpostRun, CmdUnpostSilent and the
// second command-line parameter.
std::string ShowUnpostForm(TUnpostSelection selection);
}  // namespace billing
