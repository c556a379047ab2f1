/*
 * Runs the posting engine inside a modal window and serves as the engine's user interface. Showing
 * the form queues FormActivate, which runs the engine to its end on the same thread; clicks arrive
 * only while messages are being processed. Stop therefore leaves a request with the engine instead
 * of closing the window, and FormActivate closes it after the run returns. FormInitOk, shared with
 * the rest of the program, is set by the constructor and cleared by the first activation, so one
 * form runs one posting.
 */
#include "billing/forms/Postu.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "billing/PostAudit.h"
#include "core/QvGlobals.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Seam.h"

TPostF::TPostF(billing::TPostParams params, QWidget* owner) : QDialog(owner) {
    setObjectName("PostF");
    setWindowTitle("Quorvant   Post to History");
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    StopBB = new QPushButton("Stop Post", this);
    StopBB->setObjectName("StopBB");
    StopBB->setEnabled(false);
    top->addWidget(StopBB);
    top->addStretch();
    layout->addLayout(top);
    Label3 = new QLabel("Posting ...", this);
    Label3->setObjectName("Label3");
    MatterST = new QLabel(this);
    MatterST->setObjectName("MatterST");
    InvNumST = new QLabel(this);
    InvNumST->setObjectName("InvNumST");
    Panel2 = new QLabel(this);
    Panel2->setObjectName("Panel2");
    for (QWidget* w : {static_cast<QWidget*>(Label3), static_cast<QWidget*>(MatterST), static_cast<QWidget*>(InvNumST),
                       static_cast<QWidget*>(Panel2)})
        layout->addWidget(w);
    connect(StopBB, &QPushButton::clicked, this, [this] { StopBBClick(); });
    engine_ = std::make_unique<billing::TPostEngine>(std::move(params), *this);
    FormCreate();
}

TPostF::~TPostF() {
    // The override cursor belongs to the whole application and would outlive the form if it were
    // still set here.
    if (busy_) QApplication::restoreOverrideCursor();
}

void TPostF::FormCreate() { FormInitOk = true; }

void TPostF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The zero timer lets showEvent return first, so the run starts from the event loop and not in
    // the middle of showing the window.
    if (FormInitOk) QTimer::singleShot(0, this, [this] { FormActivate(); });
}

void TPostF::FormActivate() {
    if (!FormInitOk) return;
    // Cleared before the run, because messages processed during it could deliver another
    // activation and start a second posting.
    FormInitOk = false;
    running_ = true;
    StopBB->setEnabled(true);
    Panel2->setText(rtl::ToQString("Database: " + engine_->Params().DataFolder));
    bool finished = false;
    try {
        finished = engine_->Run();
        // Run returning false skips Eofer: no audit trail is printed and the button does not turn
        // into Exit.
        if (finished) Eofer();
    } catch (const std::exception& e) {
        ShowError(std::string(e.what()) + "\r\r" + "Unable to run post at this time. (in form activate)" + "\r" + ContactSuffix);
    }
    // An exception can leave the run with the wait cursor still on; when it is already off this
    // does nothing.
    SetBusy(false);
    running_ = false;
    // Stop pressed during the run, whatever the answer, or an unattended run: done.
    if (stopPressed_ || (finished && engine_->Params().CmdPostRun)) done(QDialog::Rejected);
}

void TPostF::Eofer() {
    if (engine_->AnythingPosted) {
        billing::PrintPostAudit(*engine_);
    } else {
        MatterST->hide();
        InvNumST->hide();
        Label3->clear();
        Label3->hide();
        ShowInformation("Nothing was posted so the post report will not be printed.");
    }
    Label3->hide();
    InvNumST->hide();
    MatterST->setText(" Post to history is done. ");
    MatterST->show();
    StopBB->setText("Exit");
}

void TPostF::StopBBClick() {
    // The caption is the state: Eofer changes it to Exit, and from then on the same button closes
    // the form.
    if (StopBB->text() == "Exit") {
        engine_->RequestStop();
        done(QDialog::Rejected);
        return;
    }
    // Set before the question, so FormActivate sees the press even when the answer is No.
    stopPressed_ = true;
    const std::string question = "Case " + rtl::Trim(engine_->CurrentClient()) + "-" + rtl::Trim(engine_->CurrentCase()) +
                                 " is in the midst of being posted." + "\r\r" + "Are you sure you want to stop posting?";
    // Only a request: the run rolls back its open unit at its next check.
    if (ui::MessageDlg(question, ui::mtConfirmation, ui::mbYesNo) == ui::mrYes) engine_->RequestStop();
}

void TPostF::reject() {
    // While running, closing must not end the dialog under the engine, so it becomes a press of
    // Stop. A run that ended without reaching Eofer closes the plain way.
    if (running_ || StopBB->text() == "Exit") StopBBClick();
    else QDialog::reject();
}

bool TPostF::AskRetry(const std::string& question) { return seamLocks_.AskRetry(question); }
void TPostF::ShowModifyError(const std::string& text) { seamLocks_.ShowModifyError(text); }

void TPostF::SetBusy(bool busy) {
    // Qt stacks override cursors, so a repeated call must not push or pop twice; each set is
    // matched by one restore.
    if (busy == busy_) return;
    busy_ = busy;
    if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
}

void TPostF::ProcessMessages() { QCoreApplication::processEvents(); }

void TPostF::ShowProgress(const std::string& matter, const std::string& invoice) {
    MatterST->setText(rtl::ToQString(matter));
    InvNumST->setText(rtl::ToQString(invoice));
}

void TPostF::ShowError(const std::string& text) { ui::MessageDlg(text, ui::mtError, ui::MsgDlgButtons{ui::mbOK}); }
void TPostF::ShowInformation(const std::string& text) { ui::MessageDlg(text, ui::mtInformation, ui::MsgDlgButtons{ui::mbOK}); }

namespace billing {

void ShowPostForm(TPostParams params) {
    if (params.DataFolder.empty()) params.DataFolder = DataPath;
    if (params.WorkingDate.empty()) params.WorkingDate = SysDateStr;
    // Either the caller or the program-wide flag makes the run unattended; a date parameter the
    // caller already gave is kept below.
    params.CmdPostRun = params.CmdPostRun || CmdPostRun;
    if (params.CmdPostRun && params.CmdPostParam.empty()) params.CmdPostParam = ParamStr(2);
    // Cleared first so that the test after construction sees only what this form's FormCreate set.
    FormInitOk = false;
    TPostF form(std::move(params));
    if (FormInitOk) ui::ShowModal(form);
}

}  // namespace billing
