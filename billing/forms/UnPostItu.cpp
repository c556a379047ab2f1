/*
 * Runs one unpost pass inside a modal window. RunPass stores the caller's run and blocks in
 * ShowModal; the show event queues a zero-delay timer, and AppOnIdle2 then hands the run to the
 * engine and closes the dialog. The engine calls back into this same object while it works:
 * questions and messages are forwarded to seam_, while the caption, status text, busy cursor and
 * event pumping are handled here. running_ marks the time the engine is at work, and ran_ tells
 * RunPass whether the pass was started at all.
 */
#include "billing/forms/UnPostItu.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "core/QvGlobals.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Seam.h"

// Panel3 is a child of Panel2, so hiding Panel3 later still leaves Panel2 in the layout. The
// engine keeps this dialog as its user interface, so it is made after the widgets its callbacks
// touch.
TUnpostItF::TUnpostItF(QWidget* owner, std::string dataFolder) : QDialog(owner) {
    setObjectName("UnpostItF");
    setWindowTitle("QUORVANT  Unpost  ");
    setFixedSize(551, 243);
    QFont bold = font();
    bold.setBold(true);
    bold.setPixelSize(13);
    setFont(bold);
    auto* layout = new QVBoxLayout(this);
    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFixedHeight(41);
    StopBB = new QPushButton("Stop Unpost (or press Escape)", Panel1);
    StopBB->setObjectName("StopBB");
    StopBB->setFixedSize(305, 30);
    StopBB->setAutoDefault(false);
    StaticText1 = new QLabel(" Unposting...", this);
    StaticText1->setObjectName("StaticText1");
    StaticText1->hide();
    InvNumST = new QLabel(this);
    InvNumST->setObjectName("InvNumST");
    Panel2 = new QWidget(this);
    Panel2->setObjectName("Panel2");
    Panel2->setFixedHeight(40);
    Panel3 = new QLabel("Press ESCAPE to Cancel Unpost", Panel2);
    Panel3->setObjectName("Panel3");
    for (QWidget* w : {Panel1, static_cast<QWidget*>(StaticText1), static_cast<QWidget*>(InvNumST), Panel2}) layout->addWidget(w);
    connect(StopBB, &QPushButton::clicked, this, [this] { StopBBClick(); });
    engine_ = std::make_unique<billing::TUnpostEngine>(*this, dataFolder.empty() ? DataPath : dataFolder);
    FormCreate();
}

TUnpostItF::~TUnpostItF() {
    if (busy_) QApplication::restoreOverrideCursor();
}

void TUnpostItF::FormCreate() { firstIdle_ = true; }

// The run is borrowed for the length of the call, and run_ is cleared before returning.
void TUnpostItF::RunPass(billing::TUnpostRun& run) {
    run_ = &run;
    ran_ = false;
    ui::ShowModal(*this);
    // A dialog that was not shown (the program is ending) ran no pass: nothing of it
    // may count as unposted.
    if (!ran_) {
        // Statuses "1", "2", "2" become "1", "1", "1". A result that is already set is kept; only
        // an empty one becomes "Terminated".
        for (std::string& status : run.UnpostInvStatus)
            if (status == "2") status = "1";
        if (run.UnpostResult.empty()) run.UnpostResult = "Terminated";
    }
    run_ = nullptr;
}

void TUnpostItF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TUnpostItF::FormShow() {
    firstIdle_ = true;
    QTimer::singleShot(0, this, [this] { AppOnIdle2(); });
}

void TUnpostItF::AppOnIdle2() {
    // Without a run, as when the dialog is shown other than through RunPass, nothing starts. The
    // flag drops before the pass because the pass can pump events, and a second queued timer must
    // not start it again.
    if (!firstIdle_ || !run_) return;
    firstIdle_ = false;
    // During the pass only the caption stays readable: the window as low as the bottom
    // panel, all that is left in it, allows.
    for (QWidget* w : {static_cast<QWidget*>(StaticText1), static_cast<QWidget*>(InvNumST), Panel1, static_cast<QWidget*>(Panel3)})
        w->hide();
    // A size hint of 48 gives a height of 60, one of 72 gives 72.
    setFixedHeight(std::max(60, minimumSizeHint().height()));
    running_ = true;
    ran_ = true;
    engine_->RunPass(*run_);
    running_ = false;
    // Restores the cursor if the engine left it busy; otherwise it does nothing.
    SetBusy(false);
    done(QDialog::Accepted);
}

void TUnpostItF::FormKeyUp(int key) {
    if (key == Qt::Key_Escape && running_) engine_->Interrupt();
}

void TUnpostItF::keyPressEvent(QKeyEvent* event) {
    // Escape acts on its release, as a question; it never closes the dialog.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TUnpostItF::keyReleaseEvent(QKeyEvent* event) {
    FormKeyUp(event->key());
    QDialog::keyReleaseEvent(event);
}

void TUnpostItF::reject() {
    // QDialog sends the close box here too, and a dialog still visible afterwards ignores the
    // close. AppOnIdle2 closes through done, which does not pass through here.
    if (!running_) QDialog::reject();
}

bool TUnpostItF::AskRetry(const std::string& question) { return seam_.AskRetry(question); }
void TUnpostItF::ShowModifyError(const std::string& text) { seam_.ShowModifyError(text); }

void TUnpostItF::SetBusy(bool busy) {
    // Override cursors stack in Qt, so a repeated SetBusy(true) must not push a second one: a
    // single restore would then leave the wait cursor showing.
    if (busy == busy_) return;
    busy_ = busy;
    if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
}

void TUnpostItF::ProcessMessages() { QCoreApplication::processEvents(); }
void TUnpostItF::ShowCaption(const std::string& caption) { setWindowTitle(rtl::ToQString(caption)); }

void TUnpostItF::ShowStatus(const std::string& text) {
    StaticText1->clear();
    InvNumST->setText(rtl::ToQString(text));
}

bool TUnpostItF::AskUnpostAnyway(const std::string& question) { return seam_.AskUnpostAnyway(question); }
bool TUnpostItF::AskReturnToUnposting(const std::string& question) { return seam_.AskReturnToUnposting(question); }
void TUnpostItF::ShowError(const std::string& text) { seam_.ShowError(text); }
void TUnpostItF::ShowMessage(const std::string& text) { seam_.ShowMessage(text); }

namespace billing {

// The returned pointer and the Qt parent both own the dialog, so the pointer must be destroyed
// before owner is; the dialog then removes itself from owner's children.
std::unique_ptr<TUnpostPassRunner> MakeUnpostPassRunner(QWidget* owner) { return std::make_unique<TUnpostItF>(owner); }

}  // namespace billing
