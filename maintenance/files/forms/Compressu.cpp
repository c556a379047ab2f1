/*
 * Shows a dialog for choosing data files to compress and follows the run on progress panels. The
 * form is itself the view of its TCompressRun: a menu tag goes through CurRptNum to the run, which
 * calls back into SetUpDisplay, Gauge and ProcessEvents while CompressIt is still on the stack.
 * Stop works only because of those callbacks, which let button clicks through during the copy. The
 * caption of the Exit button and the visibility of the progress panel together decide what that
 * button does.
 */
#include "maintenance/files/forms/Compressu.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/QvGlobals.h"
#include "core/forms/WSNamesu.h"
#include "platform/rtl/Text.h"

namespace {

QString Q(const std::string& text) { return rtl::ToQString(text); }

// The relationship file has no row of its own: file 20 maps to row 16, the same as file 17, while
// file 1 maps to row 0.
int RowOf(int fileNo) { return (fileNo == fileutil::RelationFile ? fileutil::ConflictFile : fileNo) - 1; }

}  // namespace

TCompressF::TCompressF(QWidget* owner) : QDialog(owner), run_(std::make_unique<fileutil::TCompressRun>(static_cast<fileutil::TCompressView*>(this))) {
    setObjectName("CompressF");
    setWindowTitle("Quorvant  Compress data files");
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    CompressBB = new QPushButton("&Compress", this);
    CompressBB->setObjectName("CompressBB");
    ExitBB = new QPushButton("E&xit", this);
    ExitBB->setObjectName("ExitBB");
    ExitBB->setToolTip("Exit to main menu");
    HelpBB = new QPushButton("&Help", this);
    HelpBB->setObjectName("HelpBB");
    buttons->addWidget(CompressBB);
    buttons->addWidget(ExitBB);
    buttons->addWidget(HelpBB);
    buttons->addStretch();
    layout->addLayout(buttons);

    ProgressPanel = new QWidget(this);
    ProgressPanel->setObjectName("ProgressPanel");
    auto* rows = new QVBoxLayout(ProgressPanel);
    // Only 19 rows for 20 files, since file 20 shares the conflict row. All start hidden, and
    // SetUpDisplay shows those of the chosen group.
    for (int n = 1; n <= 19; ++n) {
        Row& r = Rows[static_cast<std::size_t>(n - 1)];
        r.panel = new QWidget(ProgressPanel);
        auto* line = new QHBoxLayout(r.panel);
        line->setContentsMargins(0, 0, 0, 0);
        auto* caption = new QLabel(fileutil::CompressFiles()[static_cast<std::size_t>(n - 1)].panel, r.panel);
        r.written = new QLabel("Records Written 0", r.panel);
        r.of = new QLabel(r.panel);
        r.gauge = new QProgressBar(r.panel);
        // Room for the largest count, so that the panel keeps its size as the count grows.
        r.written->setMinimumWidth(r.written->fontMetrics().horizontalAdvance("Records Written 99999999"));
        r.of->setMinimumWidth(r.of->fontMetrics().horizontalAdvance(" of 99999999"));
        line->addWidget(caption, 2);
        line->addWidget(r.written, 2);
        line->addWidget(r.of, 1);
        line->addWidget(r.gauge, 3);
        rows->addWidget(r.panel);
        r.panel->hide();
    }
    auto* total = new QHBoxLayout;
    TotalLabel = new QLabel("Records Written = 0", ProgressPanel);
    TotalOfLabel = new QLabel(ProgressPanel);
    TotalLabel->setMinimumWidth(TotalLabel->fontMetrics().horizontalAdvance("Records Written = 999999999"));
    TotalOfLabel->setMinimumWidth(TotalOfLabel->fontMetrics().horizontalAdvance("of 999999999"));
    total->addWidget(TotalLabel);
    total->addWidget(TotalOfLabel);
    total->addStretch();
    rows->addLayout(total);
    layout->addWidget(ProgressPanel);
    ProgressPanel->hide();

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName("CompressPM");
    // The tag is captured by value, because the action fires long after the constructor has
    // returned.
    auto item = [this](QMenu* menu, const char* caption, int tag) {
        menu->addAction(caption, this, [this, tag] { AllFiles1Click(tag); });
    };
    item(PopupMenu, "All Files", 1);
    QMenu* transactions = PopupMenu->addMenu("Transactions");
    // These numbers must match the cases in CompressGroup; a tag unknown there makes the run end
    // at once with nothing done.
    for (auto [caption, tag] : {std::pair{"All transaction files", 20}, {"Current period fee file (Fee.lf)", 21},
                                {"History fee file (Hfee.lf)", 22}, {"Current period bill file (Bill.lf)", 23},
                                {"History bill file (Hbill.lf)", 24}, {"Transaction description file (Trdesc.lf)", 25}})
        item(transactions, caption, tag);
    // A doubled ampersand is shown as one; a single one would mark a shortcut key.
    QMenu* clients = PopupMenu->addMenu("Client/Matter && Tables");
    for (auto [caption, tag] :
         {std::pair{"All Client/Matter/Table files", 30}, {"All case files", 31}, {"All table files", 32},
          {"Client file (Yclient.lf)", 33}, {"Matter file (Ycase.lf)", 34}, {"Case description file  (Cdesc.lf)", 35},
          {"Case address file (Caseaddr.lf)", 36}, {"Fee split file (Fsplit.lf)", 37},
          {"Employee files (Yempl.lf && Yemrt.lf)", 38}, {"Group rate file (Ygrate.lf)", 40},
          {"Table file (Ytable.lf)", 41}, {"Statement characteristic file (Tsc.lc)", 42}, {"Security file", 43}})
        item(clients, caption, tag);
    item(PopupMenu, "Conflict of Interest", 50);
    item(PopupMenu, "Calendar", 60);
    item(PopupMenu, "General Ledger", 70);
    // With a menu attached, pressing the button opens the menu, so it has no click handler of its
    // own.
    CompressBB->setMenu(PopupMenu);

    connect(ExitBB, &QPushButton::clicked, this, [this] { ExitBBClick(); });
    connect(HelpBB, &QPushButton::clicked, this, [] { ShowQuorvantHelp(); });
    FormInitOk = true;
}

TCompressF::~TCompressF() = default;

// Only the first showing starts a run, for whatever tag CurRptNum holds by then. The zero timer
// puts the start off until control is back in the event loop, so the questions don't come up from
// inside the show event.
void TCompressF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (activated_) return;
    activated_ = true;
    setWindowTitle(Q("   Quorvant   Compress data files in  " + DataPath));
    QTimer::singleShot(0, this, [this] { CompressIt(); });
}

void TCompressF::closeEvent(QCloseEvent* event) {
    // A close while files are being copied is a stop request, handled between records.
    if (running_) {
        run_->RequestStop();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TCompressF::AllFiles1Click(int tag) {
    CurRptNum = tag;
    CompressIt();
}

void TCompressF::SetUpDisplay() {
    TotalLabel->setText("Records Written = 0");
    long total = 0;
    for (int n = 1; n <= 19; ++n) {
        Row& r = Rows[static_cast<std::size_t>(n - 1)];
        const bool shown = run_->State(n) == fileutil::FileState::ToDo;
        r.panel->setVisible(shown);
        r.gauge->setValue(0);
        if (!shown) continue;
        long count = run_->Count(n);
        // The shared row counts both files: 300 conflict and 50 relationship records show as 350.
        if (n == fileutil::ConflictFile) count += run_->Count(fileutil::RelationFile);
        r.written->setText("Records Written 0");
        r.of->setText(Q(" of " + std::to_string(count)));
        // At least 1, because a progress bar with a range of 0 to 0 shows a busy indicator instead
        // of a value.
        r.gauge->setRange(0, static_cast<int>(std::max(count, 1L)));
        total += count;
    }
    TotalOfLabel->setText(Q("of " + std::to_string(total)));
    ProgressPanel->show();
    adjustSize();
}

// For the relationship file the conflict file's records are added, so the shared row goes on from
// 300 rather than starting again at 0. This relies on the conflict file's written count having
// been stored by then.
void TCompressF::Gauge(int fileNo, const std::string& state, long written) {
    Row& r = Rows[static_cast<std::size_t>(RowOf(fileNo))];
    long shown = written;
    if (fileNo == fileutil::RelationFile) shown += run_->Written(fileutil::ConflictFile);
    if (state == "START") r.written->setText("Initializing ..");
    else if (state == "Error") r.written->setText("Error");
    else r.written->setText(Q("Records Written " + std::to_string(shown)));
    // Capped at the maximum, because a progress bar ignores values outside its range and would
    // stay where it was.
    r.gauge->setValue(static_cast<int>(std::min<long>(shown, r.gauge->maximum())));
    TotalLabel->setText(Q("Records Written = " + std::to_string(run_->TotalWritten())));
}

// Runs handlers of this form in the middle of a copy, which is why CompressIt disables the
// Compress and Help buttons first.
void TCompressF::ProcessEvents() { QApplication::processEvents(); }

void TCompressF::StopCompress() {
    CompressBB->setEnabled(true);
    HelpBB->setEnabled(true);
    ExitBB->setText("E&xit");
    ExitBB->setToolTip("Exit to main menu");
}

void TCompressF::CompressIt() {
    ExitBB->setText("&Stop");
    ExitBB->setToolTip("Stop the compress");
    CompressBB->setEnabled(false);
    HelpBB->setEnabled(false);
    // Set around the whole call, questions included, so that closeEvent turns a close into a stop
    // request instead of letting the window go while the run is using it.
    running_ = true;
    const bool ran = run_->CompressIt(CurRptNum);
    running_ = false;
    StopCompress();
    // Declined or unknown choice: the panel may already have been shown for the question, so it is
    // hidden and the buttons stay enabled for another choice.
    if (!ran) {
        ProgressPanel->hide();
        adjustSize();
        return;
    }
    // The panel stays with the run's counts until Exit hides it.
    CompressBB->setEnabled(false);
    HelpBB->setEnabled(false);
}

// One button with three uses: during a run it asks for a stop, after a run it clears the panel and
// enables the other buttons again, and with no panel showing it closes the dialog. The test
// compares the caption, so changing "&Stop" in CompressIt means changing it here too.
void TCompressF::ExitBBClick() {
    if (ProgressPanel->isVisible() && ExitBB->text() == "&Stop") {
        run_->RequestStop();
    } else if (ProgressPanel->isVisible()) {
        CompressBB->setEnabled(true);
        HelpBB->setEnabled(true);
        ProgressPanel->hide();
        adjustSize();
    } else {
        reject();
    }
}
