/*
 * Runs the general ledger's menu screen, from which the control file is edited and the outside
 * engine is started. Build ties each button and its menu item to the same handler, so both ways in
 * behave alike. On first showing, FormActivate tests the control file and may go straight to the
 * editor. Runs go through runner_, which reports back through OnRunning to grey the controls and
 * through AskPrintingChoices for printer settings. Leaving passes through done, which refuses
 * while a run is under way and otherwise closes the ledger tables.
 */
#include "ledger/forms/Glu.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "core/QvGlobals.h"
#include "core/UserRights.h"
#include "core/forms/FormKit.h"
#include "core/forms/PrntDefu.h"
#include "ledger/GlControlFile.h"
#include "ledger/GlRuns.h"
#include "ledger/forms/FormParts.h"
#include "ledger/forms/GlCtrlu.h"
#include "ledger/forms/LedgerForms.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"

namespace {

QPushButton* RunButton(QWidget* parent, const char* name, const char* caption, const char* hint) {
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(name);
    b->setToolTip(QString::fromLatin1(hint));
    return b;
}

}  // namespace

TGlF::TGlF(QWidget* owner)
    : QDialog(owner),
      runner_(std::make_unique<glruns::TGlRunner>([this](int mode, int report) {
          // AskPrintingChoices is looked up when the run asks, not when the runner is built, so a
          // caller may replace it after construction. An empty function skips the question.
          if (AskPrintingChoices) AskPrintingChoices(mode, report);
      })) {
    AskPrintingChoices = [this](int mode, int report) { AskPrinterInfo(this, mode, report); };
    Build();
    // Hooked up only after Build, because ShowRunning touches buttons and menu items that Build
    // creates.
    runner_->OnRunning = [this](bool running) { ShowRunning(running); };
    FormInitOk = true;
}

// Defined here rather than in the header, where TGlRunner is only declared: unique_ptr needs the
// full type to destroy it.
TGlF::~TGlF() = default;

void TGlF::Build() {
    setObjectName("GlF");
    setWindowTitle("Quorvant  General Ledger  ");
    MainMenu1 = ledgerforms::MenuBar(*this);
    QMenu* file = MainMenu1->addMenu("&File");
    ExitfromGeneralledger1 = ledgerforms::Item(*file, "Exit from G/L", "ExitfromGeneralledger1");
    QMenu* options = MainMenu1->addMenu("&Options");
    Edit1 = ledgerforms::Item(*options, "Edit G/L control file", "Edit1");
    PrintControl1 = ledgerforms::Item(*options, "Print G/L control file", "PrintControl1");
    Generate1 = ledgerforms::Item(*options, "Generate G/L interface transaction file", "Generate1");
    PrintInterface1 = ledgerforms::Item(*options, "Print G/L interface transaction file ", "PrintInterface1");
    KRVinterrupt1 = ledgerforms::Item(*options, "KRV interrupt", "KRVinterrupt1");
    // Checkable, so that KRVinterrupt1Click can read the new state from the item itself.
    KRVinterrupt1->setCheckable(true);
    ledgerforms::AddHelpMenu(*MainMenu1, *this);

    auto* page = new QVBoxLayout(this);
    page->setMenuBar(MainMenu1);
    page->setContentsMargins(12, 12, 12, 12);
    page->setSpacing(10);
    // Keeps the dialog at the size its contents ask for, so the user cannot resize it.
    page->setSizeConstraint(QLayout::SetFixedSize);
    QFont large = font();
    large.setPointSize(large.pointSize() + 10);
    large.setBold(true);
    Label1 = new QLabel(" Quorvant ", this);
    Label1->setObjectName("Label1");
    Label2 = new QLabel(" General Ledger ", this);
    Label2->setObjectName("Label2");
    for (QLabel* l : {Label1, Label2}) {
        l->setFont(large);
        page->addWidget(l, 0, Qt::AlignHCenter);
    }
    EditControlSB = RunButton(this, "EditControlSB", "Edit control file", "Create or edit the G/L control file");
    PrintControlSB = RunButton(this, "PrintControlSB", "Print control file", "Print the G/L control file");
    GenerateSB = RunButton(this, "GenerateSB", "Generate", "Generate the G/L interface transaction file");
    PrintInterfaceSB =
        RunButton(this, "PrintInterfaceSB", "Print interface file", "Print the G/L interface transaction file ");
    ExitSB = RunButton(this, "ExitSB", "Exit", "Exit G/L");
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(5);
    for (QPushButton* b : {EditControlSB, PrintControlSB, GenerateSB, PrintInterfaceSB}) buttons->addWidget(b);
    buttons->addSpacing(20);
    buttons->addWidget(ExitSB);
    page->addLayout(buttons);
    forms::IgnoreMouseWheel(*this);

    connect(EditControlSB, &QPushButton::clicked, this, ui::GuardedSlot([this] { EditControlSBClick(); }));
    connect(Edit1, &QAction::triggered, this, ui::GuardedSlot([this] { EditControlSBClick(); }));
    // Pairs each run's button and menu item with its run number; a new run needs a row here and
    // its controls in both lists of ShowRunning.
    const struct {
        QPushButton* button;
        QAction* item;
        int run;
    } runs[] = {{GenerateSB, Generate1, glruns::GenerateRun},
                {PrintControlSB, PrintControl1, glruns::PrintControlRun},
                {PrintInterfaceSB, PrintInterface1, glruns::PrintInterfaceRun}};
    for (const auto& r : runs) {
        // Copied to a local so the lambdas hold the number by value; they outlive both the loop
        // and the runs array.
        const int run = r.run;
        connect(r.button, &QPushButton::clicked, this, ui::GuardedSlot([this, run] { GenerateSBClick(run); }));
        connect(r.item, &QAction::triggered, this, ui::GuardedSlot([this, run] { GenerateSBClick(run); }));
    }
    connect(KRVinterrupt1, &QAction::triggered, this, ui::GuardedSlot([this] { KRVinterrupt1Click(); }));
    connect(ExitSB, &QPushButton::clicked, this, [this] { done(ui::mrOk); });
    connect(ExitfromGeneralledger1, &QAction::triggered, this, [this] { done(ui::mrOk); });
}

// A dialog can be shown more than once, so activated_ limits the control file test to the first
// time.
void TGlF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (activated_) return;
    activated_ = true;
    // Once the screen is up: the editor it may open comes in front of it.
    QTimer::singleShot(0, this, ui::GuardedSlot([this] { FormActivate(); }));
}

void TGlF::FormActivate() {
    TGLDM& dm = GLDM();
    // Without the ledger tables the screen has no use, so it closes itself with mrCancel.
    if (!dm.OpenGL1()) {
        done(ui::mrCancel);
        return;
    }
    dm.GL1TB.Refresh();
    const bool general = dm.GL1TB.FindKey({std::string(gl::GeneralKey)});
    // The order of the tests matters: GLNum is read only once FindKey has found the general
    // record. A blank GLNum counts as unfinished, and so does a file holding fewer than two
    // records; with the general record alone the count is 1 and the editor opens.
    if (!general || rtl::Trim(dm.GL1TB.FieldByName("GLNum").AsString()).empty() || dm.GL1TB.RecordCount() < 2)
        GoToEditControl();
}

void TGlF::EditControlSBClick() {
    if (RightRefused(FileRights, 32)) {
        ui::MessageDlg(NoAccessMsg, ui::mtInformation, {ui::mbOK});
        return;
    }
    GoToEditControl();
}

void TGlF::GoToEditControl() { ledgerforms::ShowIfCreated<TGlCtrlF>(this); }

void TGlF::GenerateSBClick(int run) {
    // The interrupt choice holds for one run: its check mark is cleared once Run returns.
    runner_->Run(run);
    KRVinterrupt1->setChecked(false);
}

bool TGlF::Running() const { return runner_->Running(); }

// Called by the runner with true at the start of a run and false at its end. KRVinterrupt1 is left
// out of the greyed items, so it can still be chosen during a run.
void TGlF::ShowRunning(bool running) {
    for (QWidget* w : std::initializer_list<QWidget*>{EditControlSB, PrintControlSB, GenerateSB, PrintInterfaceSB, ExitSB})
        w->setEnabled(!running);
    for (QAction* a : {Edit1, PrintControl1, Generate1, PrintInterface1, ExitfromGeneralledger1}) a->setEnabled(!running);
    if (!running) KRVinterrupt1->setChecked(false);
}

// QAction emits triggered for the user's choice but not for setChecked, so clearing the mark from
// code does not come through here.
void TGlF::KRVinterrupt1Click() { KrvInterruptSwitch = KRVinterrupt1->isChecked() ? "-d" : ""; }

// QDialog's reject also ends here, so Escape and the window's close box obey the same rule as the
// Exit button.
void TGlF::done(int result) {
    // The screen stays while the engine runs for it: its wait is under way.
    if (Running()) return;
    // Closes the tables that FormActivate opened, before the dialog's modal loop ends and control
    // returns to the opener.
    GLDM().CloseAll();
    QDialog::done(result);
}

bool OpenGlScreen(QWidget* owner) { return ledgerforms::ShowIfCreated<TGlF>(owner); }
