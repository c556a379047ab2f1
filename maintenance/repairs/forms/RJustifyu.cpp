/*
 * Asks for two confirmations, then runs the right-justifying on the window's own thread and shows
 * its progress row by row. The first showEvent leads to FormActivate, and two yes answers lead to
 * RunFix. RunFix passes RightJustify a callback that moves the gauges, lets waiting events through
 * and reports a cancel. kRows links the panel's rows to the run's file numbers, which come in a
 * different order.
 */
#include "maintenance/repairs/forms/RJustifyu.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/QvGlobals.h"
#include "maintenance/repairs/CaseRekey.h"
#include "maintenance/repairs/RightJustify.h"
#include "maintenance/repairs/SpOptDM.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"

namespace {

struct RowDef {
    const char* name;
    const char* caption;
    // Indexes TRJustifyRun::justified, so values other than -1 must stay below RJustifyFileCount.
    int file;  // the run's file, or -1 for a file the run never reads
};

// Row order is the panel's order, not the run's: YCase.lf sits in row 8 as file 7 and Cdesc.lf in
// row 9 as file 6.
constexpr RowDef kRows[TRJustifyF::RowCount] = {
    {"Fee", "Fee.lf", 0},        {"HFee", "HFee.lf", 1},   {"Bill", "Bill.lf", 2},      {"HBill", "HBill.lf", 3},
    {"FSplit", "FSplit.lf", 4},  {"CAdd", "Caseaddr.lf", 5}, {"Cal", "Calendar.lf", -1}, {"Conflict", "Conflict.lc", -1},
    {"Case", "YCase.lf", 7},     {"Cdesc", "Cdesc.lf", 6},
};

// Turns a file number of the run into its row, so file 7 gives row 8. A number without a row falls
// back to row 0.
int RowOf(std::size_t file) {
    for (int r = 0; r < TRJustifyF::RowCount; ++r)
        if (kRows[r].file == static_cast<int>(file)) return r;
    return 0;
}

}  // namespace

TRJustifyF::TRJustifyF(QWidget* owner) : QDialog(owner) {
    Build();
    // Set last, so a caller that cleared the flag beforehand can tell that construction reached
    // its end.
    FormInitOk = true;
}

void TRJustifyF::Build() {
    setObjectName("RJustifyF");
    setWindowTitle("   Quorvant   Right Justify Case Suffix");
    auto* layout = new QVBoxLayout(this);
    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    auto* grid = new QGridLayout(Panel1);
    const char* titles[] = {"File Name", "Total Recs", "Recs Justified"};
    for (int c = 0; c < 3; ++c) grid->addWidget(new QLabel(titles[c], Panel1), 0, c);
    for (int r = 0; r < RowCount; ++r) {
        auto* name = new QLabel(kRows[r].caption, Panel1);
        // The object names are the row's short name plus a suffix, as in "FeeL", "FeeTotalL",
        // "FeeFixL" and "FeeG".
        name->setObjectName(QString(kRows[r].name) + "L");
        TotalL[r] = new QLabel("0", Panel1);
        TotalL[r]->setObjectName(QString(kRows[r].name) + "TotalL");
        FixL[r] = new QLabel("0", Panel1);
        FixL[r]->setObjectName(QString(kRows[r].name) + "FixL");
        Gauge[r] = new QProgressBar(Panel1);
        Gauge[r]->setObjectName(QString(kRows[r].name) + "G");
        // Each gauge stays hidden until the first record of its file is read; the two rows with
        // file -1 therefore never show one.
        Gauge[r]->setVisible(false);
        grid->addWidget(name, r + 1, 0);
        grid->addWidget(TotalL[r], r + 1, 1);
        grid->addWidget(FixL[r], r + 1, 2);
        grid->addWidget(Gauge[r], r + 1, 3);
    }
    Panel1->setVisible(false);
    layout->addWidget(Panel1);
    CancelBB = new QPushButton("Cancel", this);
    CancelBB->setObjectName("CancelBB");
    CancelBB->setEnabled(false);
    layout->addWidget(CancelBB, 0, Qt::AlignRight);
    // The click only raises a flag. The run ends when the progress callback next returns false.
    connect(CancelBB, &QPushButton::clicked, this, [this] { cancelled_ = true; });
}

void TRJustifyF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (activated_) return;
    // Set before the questions are asked, so a further show event, even one that comes while they
    // are up, cannot start a second run.
    activated_ = true;
    ui::Guarded([this] { FormActivate(); });
}

// Both questions must be answered with yes. Any other answer shows the same notice and leaves the
// window open with nothing changed.
void TRJustifyF::FormActivate() {
    const std::string notRun = "You have chosen not to run this program.";
    if (ui::MessageDlg("This program will right justify all case suffix codes in the following files:\r\r "
                       "Transaction, Case, and Fee Split. \r\r Is this what you want to do?",
                       ui::mtConfirmation, {ui::mbYes, ui::mbNo}) != ui::mrYes) {
        ui::ShowMessage(notRun);
        return;
    }
    if (ui::MessageDlg("Before starting this program:\r\r   1. ALL other QUORVANT user should be off the system.\r\r   "
                       "2. Please make a CURRENT backup.\r\rDo you want to continue?",
                       ui::mtConfirmation, {ui::mbYes, ui::mbNo}) != ui::mrYes) {
        ui::ShowMessage(notRun);
        return;
    }
    RunFix();
}

void TRJustifyF::RunFix() {
    repairs::TSpOptDM& dm = repairs::SpOptDM();
    repairs::TCaseRekey rekey(dm);
    const std::string audit = DataPath + "\\RJust.tmp";
    Panel1->setVisible(true);
    CancelBB->setEnabled(true);
    cancelled_ = false;
    repairs::TRJustifyRun run;
    try {
        run = repairs::RightJustify(rekey, audit, [this](std::size_t file, int read, int total) {
            QProgressBar* gauge = Gauge[static_cast<std::size_t>(RowOf(file))];
            // The first record of a file sets up its row. A file with no records never gets here,
            // so its total stays at "0" and its gauge stays hidden.
            if (read == 1) {
                TotalL[static_cast<std::size_t>(RowOf(file))]->setText(QString::number(total));
                gauge->setMaximum(total);
                gauge->setVisible(true);
            }
            gauge->setValue(read);
            // Cancel is a click like any other: the events are let through as the files are read.
            QApplication::processEvents();
            return !cancelled_;
        });
    } catch (const std::exception&) {
        run.complete = false;
    }
    CancelBB->setEnabled(false);
    // The counts are filled in once, after the run, and also after a cancel, because cases already
    // moved stay moved.
    for (int r = 0; r < RowCount; ++r)
        if (kRows[r].file >= 0) FixL[r]->setText(QString::number(run.justified[static_cast<std::size_t>(kRows[r].file)]));
    // The tables are closed before the closing message, so they are not held open while it waits
    // for an answer.
    rekey.CloseFiles();
    if (run.opened) ui::ShowMessage(repairs::RightJustifyClosingMessage(run, audit));
}
