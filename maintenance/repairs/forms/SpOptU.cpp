/*
 * Offers the data repairs as a menu and runs each one behind the same backup warnings and
 * running-program check, IsAllOK. Construction builds the widgets and points the shared tables at
 * the data folder; done closes those tables when the dialog ends. Realignment and hyphen removal
 * run right here, right-justifying opens its own dialog, and Alt+F3 in the command box launches an
 * outside job. Several menu items only lead to NotAvailable.
 */
#include "maintenance/repairs/forms/SpOptU.h"

#include <memory>

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/NotAvailable.h"
#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "core/RegerLogic.h"
#include "core/forms/FormKit.h"
#include "maintenance/repairs/CaseRekey.h"
#include "maintenance/repairs/HyphenRemoval.h"
#include "maintenance/repairs/SeqAlign.h"
#include "maintenance/repairs/SpOptDM.h"
#include "maintenance/repairs/forms/RJustifyu.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"
#include "tables/LegacyEngine.h"

namespace {

void Inform(const std::string& text) { ui::MessageDlg(text, ui::mtInformation, {ui::mbOK}); }

}  // namespace

// Reads the stored word, trimmed and in capitals, and falls back to the default when it is blank.
// The typed word is put in the same form before the two are compared.
std::string SpecialOptionsWord() {
    const std::string stored = rtl::Trim(ReadHostValue(SpecialOptionsWordName));
    return stored.empty() ? SpecialOptionsWordDefault : rtl::UpperCase(stored);
}

TSpOptF::TSpOptF(QWidget* owner) : QDialog(owner) {
    Build();
    FormCreate();
}

TSpOptF::~TSpOptF() = default;

void TSpOptF::Build() {
    setObjectName("SpOptF");
    setWindowTitle("  Quorvant    Special Options");
    auto* layout = new QVBoxLayout(this);
    SpecialOptionsM = new QMenuBar(this);
    SpecialOptionsM->setObjectName("SpecialOptionsM");
    QMenu* file = SpecialOptionsM->addMenu("File");
    Exit1 = file->addAction("Exit");
    QMenu* options = SpecialOptionsM->addMenu("Options");
    // Adds an action to the Options menu and gives it an object name; the calls below run in the
    // order the menu shows.
    auto item = [&](const char* name, const char* caption) {
        QAction* a = options->addAction(caption);
        a->setObjectName(name);
        return a;
    };
    SequenceNumberRealignment1 = item("SequenceNumberRealignment1", "Sequence Number Re-alignment");
    Special1 = item("Special1", "Custom");
    ZeroOutALLCases1 = item("ZeroOutALLCases1", "Zero  ALL Cases");
    Removeallhyphensfromcase1 = item("Removeallhyphensfromcase1", "Remove all hyphens from case");
    TurnOffEBF1 = item("TurnOffEBF1", "Turn off all case-level electronic billing switches");
    options->addSeparator();
    SplitDataUsingRA1MI = item("SplitDataUsingRA1MI", "Split data using RA1");
    DeleteblankClientsMatters1 = item("DeleteblankClientsMatters1", "Delete blank Clients && Matters");
    Deletetransactionswithamissingcasesuffix1 =
        item("Deletetransactionswithamissingcasesuffix1", "Delete transactions with a missing case suffix");
    ZerounbilledDummyfeescosts1 = item("ZerounbilledDummyfeescosts1", "Zero unbilled Dummy fees && costs");
    CleanupDelinquentAccountsfile1 = item("CleanupDelinquentAccountsfile1", "Clean up Delinquent Accounts file");
    options->addSeparator();
    RightJustifyCaseSuffix1 = item("RightJustifyCaseSuffix1", "Right Justify Case Suffix");
    CurrencyValuation = item("CurrencyValuation", "Currency Revaluation");
    options->addSeparator();
    KRVinterrupt1 = item("KRVinterrupt1", "KRV interrupt");
    // Being checkable, the item flips its mark before triggered is sent, so KRVinterrupt1Click
    // reads the new state.
    KRVinterrupt1->setCheckable(true);
    Exit1->setObjectName("Exit1");
    layout->setMenuBar(SpecialOptionsM);

    Panel1 = new QLabel("Special Options", this);
    Panel1->setObjectName("Panel1");
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setMinimumSize(480, 200);
    QFont big("MS Sans Serif");
    big.setPointSize(26);
    big.setItalic(true);
    Panel1->setFont(big);
    Panel1->setStyleSheet("color: green;");
    layout->addWidget(Panel1, 1);

    SpecialOptionsEB = new QLineEdit(this);
    SpecialOptionsEB->setObjectName("SpecialOptionsEB");
    RunSpecialOptionsBB = new QPushButton("Run", this);
    RunSpecialOptionsBB->setObjectName("RunSpecialOptionsBB");
    layout->addLayout(forms::Row({SpecialOptionsEB, RunSpecialOptionsBB}));
    // Key releases in the box reach this dialog's eventFilter first, which is how Alt+F3 is
    // noticed.
    SpecialOptionsEB->installEventFilter(this);
    // Typed letters are capitals, as the box shows them.
    connect(SpecialOptionsEB, &QLineEdit::textEdited, this, [this](const QString& text) {
        // setText moves the cursor to the end, so its place is kept and put back; otherwise typing
        // in the middle of a word would jump. setText does not send textEdited, so this handler
        // does not call itself.
        const int at = SpecialOptionsEB->cursorPosition();
        SpecialOptionsEB->setText(text.toUpper());
        SpecialOptionsEB->setCursorPosition(at);
    });

    connect(Exit1, &QAction::triggered, this, [this] { close(); });
    connect(SequenceNumberRealignment1, &QAction::triggered, this,
            ui::GuardedSlot([this] { SequenceNumberRealignment1Click(); }));
    connect(Special1, &QAction::triggered, this, ui::GuardedSlot([this] { Special1Click(); }));
    connect(RunSpecialOptionsBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { RunSpecialOptionsBBClick(); }));
    connect(KRVinterrupt1, &QAction::triggered, this, ui::GuardedSlot([this] { KRVinterrupt1Click(); }));
    connect(Removeallhyphensfromcase1, &QAction::triggered, this,
            ui::GuardedSlot([this] { Removeallhyphensfromcase1Click(); }));
    connect(RightJustifyCaseSuffix1, &QAction::triggered, this,
            ui::GuardedSlot([this] { RightJustifyCaseSuffix1Click(); }));
    // These items share one handler that names the item chosen. A doubled ampersand is how a menu
    // caption shows a single one, so "blank Clients && Matters" is turned back to "blank Clients &
    // Matters" for the message.
    for (QAction* a : {ZeroOutALLCases1, TurnOffEBF1, SplitDataUsingRA1MI,
                       DeleteblankClientsMatters1, Deletetransactionswithamissingcasesuffix1,
                       ZerounbilledDummyfeescosts1, CleanupDelinquentAccountsfile1,
                       CurrencyValuation})
        connect(a, &QAction::triggered, this, ui::GuardedSlot([a] { NotAvailable(rtl::FromQString(a->text().replace("&&", "&"))); }));
    forms::IgnoreMouseWheel(*this);
}

void TSpOptF::FormCreate() {
    // Done at each opening of the dialog, so the tables follow the current data folder. Only
    // closed tables take it, which done sees to by closing them all.
    repairs::SpOptDM().SetDataPath(DataPath);
    HideCommandBox();
    FormInitOk = true;
}

// Closing the window, accepting and rejecting all come through done, so the shared tables are
// closed whichever way the dialog ends.
void TSpOptF::done(int result) {
    FormClose();
    QDialog::done(result);
}

void TSpOptF::FormClose() { repairs::SpOptDM().CloseAll(); }

void TSpOptF::HideCommandBox() {
    SpecialOptionsEB->setVisible(false);
    RunSpecialOptionsBB->setVisible(false);
}

void TSpOptF::RestoreCaption() { Panel1->setText("Special Options"); }

// Shows two reminders that ask for no decision; only running suite programs make it return false.
// Callers must stop on false before they touch any data.
bool TSpOptF::IsAllOK() {
    Inform("WARNING!!\r\rPlease be sure you have made a CURRENT backup before you run this program!!");
    Inform("Please remember!\r\rBefore running this program,\r\rALL Quorvant users should be out of "
           "Quorvant\r\rand\r\rNO data should be added or altered until the program has completed SUCCESSFULLY!");
    // The call comes first because the message below reads RunningPrograms for the names.
    if (ListRunningSuitePrograms("Exit")) {
        Inform("The following " + ProgramTitle + " programs are running:" + "\r\r" + RunningPrograms + "\r\r" +
               "You must close all of them before running this program.");
        return false;
    }
    return true;
}

void TSpOptF::SequenceNumberRealignment1Click() {
    HideCommandBox();
    // The checks come before the question, so the user confirms only when the run can really
    // start.
    if (!IsAllOK()) return;
    if (ui::MessageDlg("You are about to run the Sequence number realignment program.\r\rAre you sure this is what "
                       "you want to do?",
                       ui::mtConfirmation, {ui::mbYes, ui::mbNo}) != ui::mrYes) {
        RestoreCaption();
        return;
    }
    repairs::TSpOptDM& dm = repairs::SpOptDM();
    // Both flags start as false, so the closing message has defined values even if SeqAlign throws
    // before it sets them.
    bool missing = false;
    bool written = false;
    try {
        written = repairs::SeqAlign(dm, missing);
    } catch (...) {
        // Whatever stopped the run, the closing message says it did not complete.
        written = false;
    }
    ui::ShowMessage(repairs::SeqAlignClosingMessage(written, missing));
    // The repair leaves its five tables open. They are closed here so that the next opening starts
    // from a closed state.
    for (titan::TTable* t : {&dm.FeeTB, &dm.HFeeTB, &dm.BillTB, &dm.HBillTB, &dm.TrDescTB})
        if (t->Active()) t->Close();
    RestoreCaption();
}

void TSpOptF::Removeallhyphensfromcase1Click() {
    HideCommandBox();
    if (!IsAllOK()) return;
    const bool yes = ui::MessageDlg("You are about to delete all hyphens from the case suffix.\r\rAre you sure this is "
                                    "what you want to do?",
                                    ui::mtConfirmation, {ui::mbYes, ui::mbNo}) == ui::mrYes;
    if (yes) {
        repairs::TSpOptDM& dm = repairs::SpOptDM();
        // Lives through the whole branch, because the walk works through it and its files are
        // closed after the message.
        repairs::TCaseRekey rekey(dm);
        // The large font is copied before the small one replaces it, so the panel can go back to
        // it after the walk.
        const QFont big = Panel1->font();
        QFont small("Tahoma");
        small.setPointSize(10);
        small.setBold(true);
        Panel1->setFont(small);
        repairs::THyphenRun run;
        try {
            run = repairs::DeleteHyphens(rekey, [this](const std::string& caption) {
                Panel1->setText(rtl::ToQString(caption));
                // The walk keeps this thread busy, so an ordinary update would wait for the event
                // loop; repaint draws the new caption at once.
                Panel1->repaint();
            });
        } catch (...) {
            // Whatever stopped the walk, the closing message says it did not complete.
            run.complete = false;
        }
        // Outside the try block, so the font comes back after a failed walk as well.
        Panel1->setFont(big);
        ui::ShowMessage(repairs::DeleteHyphensClosingMessage(run));
        rekey.CloseFiles();
    }
    RestoreCaption();
}

void TSpOptF::RightJustifyCaseSuffix1Click() {
    HideCommandBox();
    // It rewrites every case file, so it waits for the same checks as the other repairs.
    if (!IsAllOK()) return;
    // Cleared just before construction and set again by the form's constructor; the form is shown
    // only if that happened. The unique_ptr deletes it on return, shown or not.
    FormInitOk = false;
    auto form = std::make_unique<TRJustifyF>(this);
    if (FormInitOk) ui::ShowModal(*form);
}

// Opens the command box and clears the large caption. HideCommandBox and RestoreCaption undo the
// two halves.
void TSpOptF::Special1Click() {
    Panel1->setText("");
    SpecialOptionsEB->setVisible(true);
    RunSpecialOptionsBB->setVisible(true);
}

void TSpOptF::RunSpecialOptionsBBClick() {
    // Trimmed and put in capitals like the stored word, so " abc " matches a stored "abc".
    const std::string typed = rtl::Trim(rtl::UpperCase(rtl::FromQString(SpecialOptionsEB->text())));
    // A word that does not match ends the click without any message.
    if (typed != SpecialOptionsWord()) return;
    if (!IsAllOK()) return;
    NotAvailable("Receptor renaming");
}

void TSpOptF::SpecialOptionsEBKeyUp(int key, Qt::KeyboardModifiers modifiers) {
    // Masks out modifiers such as the keypad's, so only Alt, Shift and Ctrl count. Alt+F3 passes,
    // while F3 alone or Alt+Shift+F3 does not.
    const Qt::KeyboardModifiers held = modifiers & (Qt::AltModifier | Qt::ShiftModifier | Qt::ControlModifier);
    if (key != Qt::Key_F3 || held != Qt::AltModifier) return;
    // The engine rewrites cases as the repairs do, so it waits for the same checks.
    if (!IsAllOK()) return;
    jobWord_ = "WFIXCS";
    jobTitle_ = "Fix cases";
    // The title and parameters must be set before RunSpecial, which takes no arguments and reads
    // them from the members.
    jobParameters_ = Wsid.str() + DataPathLibra;
    RunSpecial();
    HideCommandBox();
    RestoreCaption();
}

// Launches the prepared job and reports only a failure to start; it does not wait for the job to
// end.
void TSpOptF::RunSpecial() {
    if (!LaunchKrv(KrvJob::SpecialOptions, jobParameters_).Valid())
        ui::ShowMessage("We are unable to run " + jobTitle_ + " at this time.");
    // The interrupt choice is dropped after each launch attempt, failed ones included, so it has
    // to be ticked again for the next. setChecked does not send triggered, so KRVinterrupt1Click
    // does not run and the switch is cleared by hand.
    KRVinterrupt1->setChecked(false);
    KrvInterruptSwitch.clear();
}

void TSpOptF::KRVinterrupt1Click() {
    if (KRVinterrupt1->isChecked())
        KrvInterruptSwitch = "-d";
    else
        KrvInterruptSwitch.clear();
}

bool TSpOptF::eventFilter(QObject* watched, QEvent* event) {
    if (watched == SpecialOptionsEB && event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int code = key->key();
        const Qt::KeyboardModifiers modifiers = key->modifiers();
        // Guarded like the menu handlers, because this call comes from event delivery and not
        // through a GuardedSlot.
        ui::Guarded([this, code, modifiers] { SpecialOptionsEBKeyUp(code, modifiers); });
    }
    // The release is passed on even after it was handled here, so the edit box still gets its own
    // key events.
    return QDialog::eventFilter(watched, event);
}
