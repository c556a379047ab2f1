/*
 * Shows the receptor renaming as a modal dialog that runs the pass by itself once visible.
 * OpenReceptorRename calls FormCreate to open the tables, then shows the form; showEvent queues
 * FormActivate, which calls Run on the user interface thread. Run reports back through two
 * callbacks that update the labels and the bar and pass on a cancel request. The result is kept in
 * result_, which decides what Exit does.
 */
#include "maintenance/repairs2/forms/RenRecpU.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/QvGlobals.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Seam.h"

TRenRecpF::TRenRecpF(QWidget* owner) : QDialog(owner) {
    setObjectName("RenRecpF");
    setWindowTitle("Receptor renaming");
    auto* layout = new QVBoxLayout(this);
    Panel1 = new QLabel(this);
    Panel1->setObjectName("Panel1");
    Panel1->setAlignment(Qt::AlignCenter);
    StaticText1 = new QLabel(this);
    StaticText1->setObjectName("StaticText1");
    Panel3 = new QLabel("There have been errors!", this);
    Panel3->setObjectName("Panel3");
    Panel3->setAlignment(Qt::AlignCenter);
    Panel3->hide();
    ErrReportLB = new QListWidget(this);
    ErrReportLB->setObjectName("ErrReportLB");
    ErrReportLB->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ErrReportLB->setSortingEnabled(true);
    ErrReportLB->hide();
    ProgressPB = new QProgressBar(this);
    ProgressPB->setObjectName("ProgressPB");
    ProgressPB->hide();
    CancelBB = new QPushButton("Cancel", this);
    CancelBB->setObjectName("CancelBB");
    CancelBB->hide();
    ExitBB = new QPushButton("Exit", this);
    ExitBB->setObjectName("ExitBB");
    ExitBB->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{Panel1, StaticText1, Panel3, ErrReportLB, ProgressPB, CancelBB, ExitBB})
        layout->addWidget(w);
    connect(ExitBB, &QPushButton::clicked, this, [this] { ExitBBClick(); });
    connect(CancelBB, &QPushButton::clicked, this, [this] { CancelBBClick(); });
    resize(520, 220);
}

TRenRecpF::~TRenRecpF() = default;

// initOk_ is true only between a successful opening and the start of the pass, so it also serves
// as the permission to run.
bool TRenRecpF::FormCreate() {
    rename_ = std::make_unique<repairs::TReceptorRename>(DataPath);
    initOk_ = rename_->OpenFiles();
    if (!initOk_) {
        ui::MessageDlg(rename_->OpenError(), ui::mtError, ui::MsgDlgButtons{ui::mbOK});
        rename_.reset();
    }
    return initOk_;
}

void TRenRecpF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A zero timer starts the pass from the event loop, after the show event has been handled,
    // instead of blocking inside it.
    if (initOk_) QTimer::singleShot(0, this, [this] { FormActivate(); });
}

void TRenRecpF::FormActivate() {
    if (!initOk_) return;
    // Cleared before the pass, since events handled during it could bring another activation; a
    // later showing does not run it again either.
    initOk_ = false;
    running_ = true;
    cancelled_ = false;
    ProgressPB->show();
    CancelBB->show();
    rename_->OnProgress = [this](const std::string& dummy, const std::string& change) {
        Panel1->setText(rtl::ToQString(dummy));
        if (!change.empty()) StaticText1->setText(rtl::ToQString(change));
        // Painted at once, because Run holds the thread and the event loop gets no turn until the
        // next OnStep.
        StaticText1->repaint();
    };
    rename_->OnStep = [this](int done, int total) {
        ProgressPB->setMaximum(total);
        ProgressPB->setValue(done);
        // Lets a click on Cancel be delivered in the middle of the pass; cancelled_ is read
        // afterwards, so that click already counts for this row.
        QCoreApplication::processEvents();
        if (OnProgress) OnProgress();
        return !cancelled_;
    };
    result_ = rename_->Run();
    running_ = false;
    ProgressPB->hide();
    CancelBB->hide();
    if (result_.stopped) ui::MessageDlg(result_.stopMessage, ui::mtError, ui::MsgDlgButtons{ui::mbOK});
    ErrReportLB->clear();
    for (const std::string& entry : result_.errorList) ErrReportLB->addItem(rtl::ToQString(entry));
    if (result_.errors) {
        Panel3->show();
        ExitBB->setToolTip("Press to view errors or exit");
    } else {
        ExitBB->setToolTip("Press to exit");
    }
    Panel1->setText(result_.cancelled ? "Renaming cancelled." : "Renaming done.");
    StaticText1->setText(rtl::ToQString(repairs::TReceptorRename::CountText(result_.renamed)));
    ExitBB->show();
    ExitBB->setFocus();
}

// With errors, answering Yes shows and copies the list but leaves the form open. The next click
// asks again, and any answer but Yes closes it.
void TRenRecpF::ExitBBClick() {
    if (!result_.errors) {
        accept();
        return;
    }
    if (ui::MessageDlg("Do you wish to view errors before exiting?", ui::mtConfirmation, ui::mbYesNo) != ui::mrYes) {
        accept();
        return;
    }
    ErrReportLB->show();
    std::string text;
    // Read from the list widget, so the copied text has the order shown on screen, each entry
    // ending in a carriage return.
    for (int i = 0; i < ErrReportLB->count(); ++i) text += rtl::FromQString(ErrReportLB->item(i)->text()) + "\r";
    if (QClipboard* clipboard = QApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(rtl::ToQString(text));
    }
}

// Refused during the pass, because Run is still on the call stack and its callbacks use this form.
void TRenRecpF::closeEvent(QCloseEvent* event) {
    if (running_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape reaches a dialog here without a close event, so the same refusal is needed.
void TRenRecpF::reject() {
    if (!running_) QDialog::reject();
}

void OpenReceptorRename(QWidget* owner) {
    TRenRecpF form(owner);
    if (!form.FormCreate()) return;
    ui::ShowModal(form);
}
