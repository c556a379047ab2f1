/*
 * Runs a whole unpost from one modal form. ShowUnpostForm completes the selection from the
 * program's globals, creates the form and shows it; the first timer tick after showing leads
 * through AppOnIdle and UnpostMain to RunUnpost1Click, provided the selection has UnpostFromReport
 * set. That method builds the pass runner, the audit and the walk, runs the walk to its end and
 * closes the form. The outcome stays in run_ and endProgram_, which ShowUnpostForm reads while the
 * form still exists.
 */
#include "billing/forms/UnpostU.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "billing/UnpostAudit.h"
#include "core/FileDates.h"
#include "core/NotAvailable.h"
#include "core/PrntDefLogic.h"
#include "core/QvGlobals.h"
#include "core/forms/DateBox.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"

namespace {

// A local static is built on first use, so a factory can be installed at any point of start-up.
// The reference lets SetUnpostPassFactory replace it in place.
billing::TUnpostPassFactory& PassFactory() {
    static billing::TUnpostPassFactory factory;
    return factory;
}

// The constructor calls this for non-empty dates only.
QDate DateOf(const std::string& fileDate) {
    unsigned short y = 0, m = 0, d = 0;
    rtl::DecodeDate(FileDateToDateTime(fileDate, true), y, m, d);
    return QDate(y, m, d);
}

}  // namespace

TUnpostF::TUnpostF(billing::TUnpostSelection selection, billing::TUnpostPassFactory passes, QWidget* owner)
    : QDialog(owner), selection_(std::move(selection)), passes_(std::move(passes)) {
    setObjectName("UnpostF");
    setWindowTitle("Unpost transactions");
    auto* layout = new QVBoxLayout(this);
    IncludeBFCCB = new QCheckBox("Billings, Fees and Costs", this);
    IncludeBFCCB->setObjectName("IncludeBFCCB");
    IncludePARCB = new QCheckBox("Payments, Adjustments and Retainer transfers", this);
    IncludePARCB->setObjectName("IncludePARCB");
    IncludeTCB = new QCheckBox("Include Trusts", this);
    IncludeTCB->setObjectName("IncludeTCB");
    StartDateDTP = new forms::DateBox(this);
    StartDateDTP->setObjectName("StartDateDTP");
    EndDateDTP = new forms::DateBox(this);
    EndDateDTP->setObjectName("EndDateDTP");
    MatterST = new QLabel(this);
    MatterST->setObjectName("MatterST");
    for (QWidget* w : std::initializer_list<QWidget*>{IncludeBFCCB, IncludePARCB, IncludeTCB, StartDateDTP, EndDateDTP, MatterST})
        layout->addWidget(w);
    // Connected before the boxes get their first values, so the rule in IncludeBFCCBClick already
    // holds while they are set.
    for (QCheckBox* box : {IncludeBFCCB, IncludePARCB, IncludeTCB})
        connect(box, &QCheckBox::toggled, this, [this] { IncludeBFCCBClick(); });
    IncludeBFCCB->setChecked(selection_.IncludeBFC);
    // IncludeBFC true with IncludePAR false ticks both boxes, and RunUnpost1Click then reads both
    // as true.
    IncludePARCB->setChecked(selection_.IncludePAR || selection_.IncludeBFC);
    IncludeTCB->setChecked(selection_.IncludeTrust);
    // Empty pickers (a list run) stay hidden.
    StartDateDTP->setVisible(!selection_.StartDate.empty());
    EndDateDTP->setVisible(!selection_.EndDate.empty());
    if (!selection_.StartDate.empty()) StartDateDTP->setDate(DateOf(selection_.StartDate));
    if (!selection_.EndDate.empty()) EndDateDTP->setDate(DateOf(selection_.EndDate));
    FormCreate();
}

TUnpostF::~TUnpostF() = default;

void TUnpostF::FormCreate() {
    UnpostStartPending = true;
    FormInitOk = true;
}

void TUnpostF::IncludeBFCCBClick() {
    // All three boxes call this, so unticking IncludePARCB while IncludeBFCCB is ticked ticks it
    // again. The setChecked call re-enters this handler once, finds both ticked and stops.
    if (IncludeBFCCB->isChecked() && !IncludePARCB->isChecked()) IncludePARCB->setChecked(true);
}

void TUnpostF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    QTimer::singleShot(0, this, [this] { AppOnIdle(); });
}

void TUnpostF::AppOnIdle() {
    if (!UnpostStartPending) return;
    // Cleared before the run, since events handled during the walk could deliver another queued
    // timer. Showing the form again does not set it, so a form runs at most once this way.
    UnpostStartPending = false;
    UnpostMain();
}

void TUnpostF::UnpostMain() {
    if (selection_.UnpostFromReport) RunUnpost1Click();
}

void TUnpostF::RunUnpost1Click() {
    // The boxes override the three include flags; everything else, the dates among it, goes to the
    // walk as selection_ holds it.
    billing::TUnpostSelection selection = selection_;
    selection.IncludeBFC = IncludeBFCCB->isChecked();
    selection.IncludePAR = IncludePARCB->isChecked();
    selection.IncludeTrust = IncludeTCB->isChecked();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Thrown inside the try so that a missing factory ends like any other failure: the text is
        // shown, the result is "Terminated" and the form closes.
        if (!passes_) throw std::runtime_error(NotAvailableText("Unpost from History"));
        runner_ = passes_(this);
        audit_ = std::make_unique<billing::TUnpostAudit>();
        // Built last because it works with the run, the runner and the audit. The local selection
        // is moved from here on.
        walk_ = std::make_unique<billing::TUnpostWalk>(std::move(selection), run_, *runner_, audit_.get(), *this);
        running_ = true;
        walk_->Run();
        endProgram_ = walk_->EndProgram;
    } catch (const std::exception& e) {
        ShowError(e.what());
        run_.UnpostResult = "Terminated";
    }
    // Reached after success and failure alike, so the cursor override is undone once for the one
    // set above, and the form closes either way.
    running_ = false;
    QApplication::restoreOverrideCursor();
    PrintDest = 0;
    done(QDialog::Accepted);
}

void TUnpostF::FormKeyUp() {
    // The walk waits further up the call stack while the question is open. Any answer but Abort
    // simply lets it continue.
    if (!running_ || !walk_) return;
    const ui::ModalResult answer =
        ui::MessageDlg("Unposting has been interrupted.\r\rReturn to unposting?\r\r(Press ABORT to terminate unposting)",
                       ui::mtConfirmation, ui::MsgDlgButtons{ui::mbYes, ui::mbAbort});
    if (answer == ui::mrAbort) walk_->RequestAbort();
}

void TUnpostF::ProcessMessages() { QCoreApplication::processEvents(); }

// Escape and the close box while the walk runs: the question, never a close under it.
void TUnpostF::reject() {
    if (running_) FormKeyUp();
    else QDialog::reject();
}

namespace billing {

TUnpostPassFactory SetUnpostPassFactory(TUnpostPassFactory factory) { return std::exchange(PassFactory(), std::move(factory)); }

// The factory is checked first, so without one no form is created. A flag set in either the
// selection or the globals counts as set, and a parameter already in the selection wins over the
// command line.
std::string ShowUnpostForm(TUnpostSelection selection) {
    if (!PassFactory()) {
        NotAvailable("Unpost from History");
        return "Terminated";
    }
    if (selection.DataFolder.empty()) selection.DataFolder = DataPath;
    selection.CmdUnpostRun = selection.CmdUnpostRun || CmdUnpostRun;
    selection.CmdUnpostSilent = selection.CmdUnpostSilent || CmdUnpostSilent;
    if (selection.CmdUnpostRun && selection.CmdUnpostParam.empty()) selection.CmdUnpostParam = ParamStr(2);
    // FormCreate, the constructor's last step, sets this global again; still false afterwards, it
    // means the form was not completed and must not be shown.
    FormInitOk = false;
    TUnpostF form(std::move(selection), PassFactory());
    if (!FormInitOk) return "Terminated";
    ui::ShowModal(form);
    // Copied because UnpostResult returns a reference into the form, which is destroyed on return.
    std::string result = form.UnpostResult();
    // The program ends only now, with the run and its trail complete.
    if (form.EndProgram()) ui::Terminate();
    return result;
}

}  // namespace billing
