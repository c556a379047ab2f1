/*
 * Shows the repair dialog and drives one run at a time: it reads the ledger categories, opens the
 * entry file, asks for a printer, lets the repair object work and prints what it recorded. The
 * form is also that object's user interface, so questions, error boxes and message processing come
 * back to it during the run. Because clicks are handled in the middle of a run, running_ decides
 * whether Run, Exit and closing act at once, are ignored or become a request to interrupt.
 */
#include "maintenance/billrepair/forms/InvoiceRepairu.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/PrntDefLogic.h"
#include "core/QvGlobals.h"
#include "core/ReportPrinter.h"
#include "core/forms/Aboutu.h"
#include "core/forms/PrntDefu.h"
#include "platform/ui/Seam.h"

namespace {

QString Text(const std::string& s) { return ui::DisplayText(s); }

}  // namespace

TInvoiceRepairF::TInvoiceRepairF(QWidget* owner) : QDialog(owner) {
    setObjectName("InvoiceRepairF");
    setWindowTitle(Text("  Quorvant     Invoice Search and Repair  "));
    auto* menu = new QMenuBar(this);
    QMenu* file = menu->addMenu("&File");
    Run1 = file->addAction("&Run");
    Run1->setObjectName("Run1");
    Exit1 = file->addAction("E&xit");
    Exit1->setObjectName("Exit1");
    menu->addMenu("&Edit");
    QMenu* help = menu->addMenu("&Help");
    About1 = help->addAction("&About");
    About1->setObjectName("About1");

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setPlainText(Text(std::string("          PLEASE be sure you make a backup BEFORE you run this program!\n\n") +
                             " This program will:\n" + "1. Delete any billing with a blank or duplicate invoice #.\n" +
                             "2. Repair any current period payment, adjustment, or retainer transfer with a missing "
                             "billing transaction.\n" +
                             "3. Verify all billing BPH flags.\n\n" + "  An audit trail report will be printed."));
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    const QFontMetrics fm(Memo1->font());
    Memo1->setMinimumSize(fm.horizontalAdvance(QString(72, 'M')) * 3 / 4, fm.lineSpacing() * 10);

    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName("Gauge1");
    Gauge1->setRange(0, 100);
    TotalP = new QLabel(this);
    TotalP->setObjectName("TotalP");
    ReadP = new QLabel(this);
    ReadP->setObjectName("ReadP");
    RepairedP = new QLabel(this);
    RepairedP->setObjectName("RepairedP");
    RunBB = new QPushButton("&Run", this);
    RunBB->setObjectName("RunBB");
    ExitBB = new QPushButton("E&xit", this);
    ExitBB->setObjectName("ExitBB");

    auto* counters = new QHBoxLayout;
    for (QLabel* l : {TotalP, ReadP, RepairedP}) {
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        counters->addWidget(l, 1);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(RunBB);
    buttons->addWidget(ExitBB);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addWidget(Memo1, 1);
    layout->addWidget(Gauge1);
    layout->addLayout(counters);
    layout->addLayout(buttons);

    connect(RunBB, &QPushButton::clicked, this, [this] { RunBBClick(); });
    connect(Run1, &QAction::triggered, this, [this] { RunBBClick(); });
    connect(ExitBB, &QPushButton::clicked, this, [this] { Exit1Click(); });
    connect(Exit1, &QAction::triggered, this, [this] { Exit1Click(); });
    connect(About1, &QAction::triggered, this, [this] {
        TAboutqvF about(this);
        ui::ShowModal(about);
    });
    // Comes last because it fills the labels built above and may already show an error box.
    FormCreate();
}

TInvoiceRepairF::~TInvoiceRepairF() = default;

// When the files cannot be opened it returns before FormInitOk is set, which is how the form's
// owner can tell that it is not usable.
void TInvoiceRepairF::FormCreate() {
    repair_ = std::make_unique<billrepair::TInvoiceRepair>(*this, SysDateStr);
    repair_->OnProgress = [this](int read, int repaired) { ShowCounters(read, repaired); };
    const std::string failure = repair_->OpenFiles();
    if (!failure.empty()) {
        ShowError(failure);
        return;
    }
    TotalP->setText(Text("Total recs " + std::to_string(repair_->Total())));
    ShowCounters(0, 0);
    FormInitOk = true;
}

void TInvoiceRepairF::ShowCounters(int read, int repaired) {
    const int total = repair_->Total();
    // The product is taken in long long, since read * 100 would overflow an int beyond about 21
    // million records. For 250 read of 1000 the gauge shows 25; a total of zero gives 0 instead of
    // a division by zero.
    Gauge1->setValue(total > 0 ? static_cast<int>(static_cast<long long>(read) * 100 / total) : 0);
    ReadP->setText(Text("# Read " + std::to_string(read)));
    RepairedP->setText(Text("# Repaired " + std::to_string(repaired)));
}

// Everything that can refuse the run comes before the first repair: categories, entry file, an
// empty billing file and the printer choice. Returning from any of them leaves the billing records
// unchanged.
void TInvoiceRepairF::RunBBClick() {
    if (running_) return;
    const auto read = billrepair::OpenAndReadGl2();
    if (!read.categories) {
        ShowError(read.message);
        return;
    }
    // Kept between runs and released when the form closes.
    if (!glac_) glac_ = std::make_unique<titan::TTable>("GlacTB");
    if (const std::string failure = billrepair::OpenGlac(*glac_); !failure.empty()) {
        ShowError(failure);
        return;
    }
    ShowCounters(0, 0);
    if (repair_->Total() == 0) return;
    // Cleared first so that a dialog left without a choice still reads 0, which calls the run off
    // before anything is repaired.
    PrintDest = 0;
    AskPrinterInfo(this, 0, 41);
    if (PrintDest == 0) return;
    if (PrintToScreen) PrintFileName = "UP" + std::string(PrintTimeName) + std::string(Wsid);
    // Must be set before the run starts: the run processes window messages, and a second Run would
    // otherwise begin inside the first.
    running_ = true;
    RunBB->setEnabled(false);
    Run1->setEnabled(false);
    repair_->SearchAndRepair(*read.categories, *glac_);
    // The passes jump over whole invoices, so the count can end short of the total; a completed
    // run is shown as full. An interrupted one keeps its real figures.
    if (!repair_->Interrupted()) {
        Gauge1->setValue(100);
        ReadP->setText(Text("# Read " + std::to_string(repair_->Total())));
    }
    // Printed after an interruption too, because the repairs made up to then stand. running_ stays
    // set until the report is done.
    PrintReport();
    running_ = false;
    RunBB->setEnabled(true);
    Run1->setEnabled(true);
}

void TInvoiceRepairF::PrintReport() {
    if (repair_->ReportLines().empty()) {
        ui::MessageDlg("No repairs were made so the report will not be printed.", ui::mtInformation, {ui::mbOK});
        return;
    }
    TReportPrinter printer(
        {"You will not be able to print the Invoice Search and Repair audit trail to file", 41, {}});
    // If printing cannot start, the closing message is left out as well; the repairs themselves
    // are not affected.
    if (!printer.BeginPrintReport()) return;
    RepairedP->setText(Text("# Repaired " + std::to_string(repair_->Repaired())));
    billrepair::PrintInvoiceRepairReport(printer, repair_->ReportLines());
    std::string done = " Done -- " + std::to_string(repair_->Repaired()) + " repairs made.";
    if (repair_->ErrorsFound()) done += "\r\rErrors or problems were found - see report.";
    ui::MessageDlg(done, ui::mtInformation, {ui::mbOK});
}

// When idle it closes the form. During a run it only sets a flag, which the repair sees at its
// next Pump, so the record in hand is finished first.
void TInvoiceRepairF::Exit1Click() {
    if (!running_) {
        accept();
        return;
    }
    if (ui::MessageDlg("Do you want to interrupt this search and repair process?", ui::mtConfirmation, ui::mbYesNo) ==
        ui::mrYes)
        repair_->Interrupt();
}

void TInvoiceRepairF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Puts the keyboard on Exit, so that a stray key press does not start a run.
    ExitBB->setFocus();
}

void TInvoiceRepairF::closeEvent(QCloseEvent* event) {
    // A run in progress ends only through its interruption question.
    if (running_) {
        event->ignore();
        Exit1Click();
        return;
    }
    // Releases the entry file and the billing tables here rather than waiting for the form to be
    // destroyed. CloseFiles runs again in the repair object's destructor.
    glac_.reset();
    if (repair_) repair_->CloseFiles();
    QDialog::closeEvent(event);
}

// Escape reaches a dialog through reject and not through closeEvent, so the same guard is needed
// here.
void TInvoiceRepairF::reject() {
    if (running_) {
        Exit1Click();
        return;
    }
    QDialog::reject();
}

// Anything but Retry, including closing the box, counts as giving up on the lock.
bool TInvoiceRepairF::AskRetry(const std::string& question) {
    return ui::MessageDlg(question, ui::mtInformation, {ui::mbRetry, ui::mbCancel}) == ui::mrRetry;
}

void TInvoiceRepairF::ShowModifyError(const std::string& text) { ShowError(text); }

// A lock's silent wait is short; the form keeps the cursor it has.
void TInvoiceRepairF::SetBusy(bool) {}

// Lets the Exit button and the counters respond while the run holds the thread.
void TInvoiceRepairF::ProcessMessages() { QCoreApplication::processEvents(); }

void TInvoiceRepairF::ShowError(const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); }

void TInvoiceRepairF::ShowInformation(const std::string& text) { ui::MessageDlg(text, ui::mtInformation, {ui::mbOK}); }
