/*
 * Builds the settings form and carries what the user enters into the program's globals, the alias,
 * the folder list and the workstation's records. The constructor makes and connects the widgets,
 * then runs FormCreate, which fills them from the globals and list_; the first show runs
 * FormActivate, and until then Changed leaves Save alone. Simple settings go to their globals at
 * the click, while the folder is taken over in SaveBBClick, which checks first, then writes, then
 * closes or restarts. The flag locked_ holds editing off while other programs of the suite run,
 * and rowOperation_ keeps focus events from touching list_ during Add, Edit or Delete.
 */
#include "core/forms/Regeru.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include "core/QvGlobals.h"
#include "core/RegDMu.h"
#include "core/RegSettings.h"
#include "core/PrntDefLogic.h"
#include "core/UserRights.h"
#include "core/forms/FormKit.h"
#include "core/forms/adddatau.h"
#include "platform/fs/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"

namespace {

QString Q(const std::string& s) { return rtl::ToQString(s); }

void Fail(const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); }
void Inform(const std::string& text) { ui::MessageDlg(text, ui::mtInformation, {ui::mbOK}); }

// The hourglass while a check runs, the normal cursor after it.
class BusyCursor {
public:
    // Qt keeps override cursors on a stack, so nested objects work: the one in AreOthersLoaded
    // ends inside FormCreate's, and the hourglass stays until the outer one restores its own
    // entry.
    BusyCursor() {
        if (qApp) QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyCursor() {
        if (qApp) QApplication::restoreOverrideCursor();
    }
    // A copy would restore the cursor twice for a single set and take another holder's entry off
    // the stack.
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// The parent owns the button and deletes it, so callers keep only a plain pointer. MakeCheck works
// the same way.
QPushButton* MakeButton(QWidget* parent, const char* name, const char* text) {
    auto* b = new QPushButton(QString::fromLatin1(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QCheckBox* MakeCheck(QWidget* parent, const char* name, const char* text) {
    auto* c = new QCheckBox(QString::fromLatin1(text), parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

const std::string kDataListWords = "Data Directory";

}  // namespace

// The order counts: the connections need the widgets, and FormCreate comes last because it fills
// and enables all of them.
TRegerF::TRegerF(QWidget* owner) : QDialog(owner) {
    setObjectName("RegerF");
    // No close box: the form ends through Save or Exit.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);

    auto* layout = new QGridLayout(this);
    // The form is as large as what it shows, and no larger.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    NetonRG = new forms::RadioGroup("NetonRG", "Quorvant programs are on",
                                    {"Local workstation drive", "Network drive"}, this);
    layout->addWidget(NetonRG, 0, 0);
    LocalDrvGB = new QGroupBox("Local drive", this);
    LocalDrvGB->setObjectName("LocalDrvGB");
    auto* local = new QVBoxLayout(LocalDrvGB);
    LocalDrvCB = new QComboBox(LocalDrvGB);
    LocalDrvCB->setObjectName("LocalDrvCB");
    local->addWidget(LocalDrvCB);
    local->addStretch();
    layout->addWidget(LocalDrvGB, 0, 1);

    DisplayGB = new QGroupBox("Main window shows", this);
    DisplayGB->setObjectName("DisplayGB");
    auto* display = new QHBoxLayout(DisplayGB);
    DateTimeCB = MakeCheck(DisplayGB, "DateTimeCB", "Date and time");
    DataDirCB = MakeCheck(DisplayGB, "DataDirCB", "Data directory");
    SpeedButtonsCB = MakeCheck(DisplayGB, "SpeedButtonsCB", "Speed buttons");
    for (QCheckBox* c : {DateTimeCB, DataDirCB, SpeedButtonsCB}) display->addWidget(c);
    layout->addWidget(DisplayGB, 1, 0, 1, 2);

    DataGB = new QGroupBox("Data directory", this);
    DataGB->setObjectName("DataGB");
    auto* data = new QVBoxLayout(DataGB);
    DataCBP = new QComboBox(DataGB);
    DataCBP->setObjectName("DataCBP");
    DataCBP->setMinimumWidth(380);
    data->addWidget(DataCBP);
    DataAddBB = MakeButton(DataGB, "DataAddBB", "Add");
    DataEditBB = MakeButton(DataGB, "DataEditBB", "Edit");
    DataDelBB = MakeButton(DataGB, "DataDelBB", "Delete");
    data->addLayout(forms::Row({DataAddBB, DataEditBB, DataDelBB}));
    layout->addWidget(DataGB, 2, 0, 1, 2);

    SaveBB = MakeButton(this, "SaveBB", "Save");
    CancelBB = MakeButton(this, "CancelBB", "Exit");
    auto* formButtons = new QHBoxLayout;
    formButtons->addStretch();
    formButtons->addWidget(SaveBB);
    formButtons->addWidget(CancelBB);
    layout->addLayout(formButtons, 3, 0, 1, 2);
    // Save starts off. It comes on through Changed, through a saved Add or Edit, through a
    // deletion that leaves rows, or when FormActivate lifts the lock.
    SaveBB->setEnabled(false);
    DataEditBB->setEnabled(false);
    DataDelBB->setEnabled(false);

    connect(NetonRG, &forms::RadioGroup::Clicked, this, ui::GuardedSlot([this] { NetonRGClick(); }));
    connect(DateTimeCB, &QCheckBox::clicked, this, ui::GuardedSlot([this] { DateTimeCBClick(); }));
    connect(DataDirCB, &QCheckBox::clicked, this, ui::GuardedSlot([this] { DataDirCBClick(); }));
    connect(SpeedButtonsCB, &QCheckBox::clicked, this, ui::GuardedSlot([this] { SpeedButtonsCBClick(); }));
    // The activated signal comes from a choice by the user, not from setCurrentIndex, so filling
    // the box in FormCreate does not count as a change. The letter itself is taken later by
    // IsLocalDriveOK, on leaving the box or on Save.
    connect(LocalDrvCB, &QComboBox::activated, this, ui::GuardedSlot([this] { Changed(); }));
    connect(DataCBP, &QComboBox::activated, this, ui::GuardedSlot([this] { DataCBPExit(); }));
    connect(DataAddBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { DataAddBBClick(DataAddBB); }));
    connect(DataEditBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { DataAddBBClick(DataEditBB); }));
    connect(DataDelBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { DataDelBBClick(); }));
    connect(SaveBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { SaveBBClick(); }));
    connect(CancelBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { CancelBBClick(); }));
    // QComboBox has no signal for gaining or losing the focus, so eventFilter watches both boxes
    // and calls their Enter and Exit handlers.
    LocalDrvCB->installEventFilter(this);
    DataCBP->installEventFilter(this);
    forms::IgnoreMouseWheel(*this);

    FormCreate();
}

void TRegerF::FormCreate() {
    BusyCursor busy;
    locked_ = false;
    // With other programs running the form still opens, but only to look at. FormActivate checks
    // again at the first show and lifts the lock if they have ended by then.
    if (AreOthersLoaded("Exit")) {
        SetEditingEnabled(false);
        SaveBB->setEnabled(false);
        locked_ = true;
    }

    // Where the programs are is told by the program's drive each time, whatever the
    // registry held.
    NetOnCode = NetOnCodeForDrive(PgmDrive.str());
    // Any code other than "0" shows as the network drive.
    NetonRG->SetItemIndex(NetOnCode == "0" ? 0 : 1);

    // A blank letter becomes C. The box shows the letter in upper case with a colon, so "d" is
    // looked up as "D:"; a drive that is not among the available ones is added, because otherwise
    // findText would give -1 and nothing would be selected.
    if (rtl::Trim(LocalDriveLetter.str()).empty()) LocalDriveLetter = "C";
    for (const std::string& drive : TPrntDefLogic::AvailableDrives()) LocalDrvCB->addItem(Q(drive));
    const QString local = Q(rtl::UpperCase(LocalDriveLetter.str()) + ":");
    if (LocalDrvCB->findText(local) < 0) LocalDrvCB->addItem(local);
    LocalDrvCB->setCurrentIndex(LocalDrvCB->findText(local));

    if (OpenedForSetup == 1) WriteFirstRunHostValues();

    // Anything other than "Y", an empty value included, shows as not ticked.
    DateTimeCB->setChecked(ShowDateTime == "Y");
    DataDirCB->setChecked(ShowDataDir == "Y");
    SpeedButtonsCB->setChecked(ShowSpeedButtons == "Y");

    // A failed load is only noted in RegistryError; the form goes on with whatever rows list_
    // holds.
    if (!list_.Load(DataPath)) RegistryError = true;
    ShowDataList();
    // While locked, Edit and Delete must stay as SetEditingEnabled left them. ApplyDataListRight
    // needs no such test here because it looks at locked_ itself.
    if (!locked_) EnableRowButtons();
    ApplyDataListRight();
    FormInitOk = true;
}

// FormShow runs at every show, FormActivate only at the first, and before it, so that a lock
// lifted there has already enabled DataCBP when FormShow wants to give it the focus.
void TRegerF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ui::Guarded([this] {
        if (!activated_) FormActivate();
        FormShow();
    });
}

// Setting activated_ is what lets Changed enable Save from now on. The lock is only ever lifted
// here, never set; programs started later are caught by the check at the top of SaveBBClick.
void TRegerF::FormActivate() {
    setWindowTitle(Q(ProgramTitle + "  Settings"));
    activated_ = true;
    if (locked_ && !AreOthersLoaded("Exit")) {
        SetEditingEnabled(true);
        SaveBB->setEnabled(true);
        locked_ = false;
    }
}

void TRegerF::FormShow() {
    // The list is disabled while the form is locked or right 25 is refused, and a disabled widget
    // cannot take the focus.
    if (OpenAtDataList && DataCBP->isEnabled()) DataCBP->setFocus();
}

bool TRegerF::AreOthersLoaded(const std::string& caller) {
    BusyCursor busy;
    return ListRunningSuitePrograms(caller);
}

void TRegerF::AreConfigFilesPresent() {
    if (fs::FileExists(PgmPath + "\\Config0.env")) return;
    Fail("The file " + PgmPath + "\\Config0.env is missing." + "It must be exist in " + PgmPath +
         " so that reports will be formatted correctly." + "\r\r" + ContactSuffix);
}

// Looks at the first character only, so "d:" gives D. C and D pass at once; another letter, say E,
// needs a Yes. LocalDriveLetter changes only on success, so an empty box or a No keeps the old
// letter. Both leaving the box and Save call this, so the question can come twice.
bool TRegerF::IsLocalDriveOK() {
    const std::string chosen = rtl::FromQString(LocalDrvCB->currentText());
    if (chosen.empty()) return false;
    const std::string letter(1, rtl::UpCase(chosen[0]));
    if (letter != "C" && letter != "D" &&
        ui::MessageDlg("Are you sure (" + letter + ") is a LOCAL DRIVE letter?", ui::mtConfirmation, ui::mbYesNo) !=
            ui::mrYes)
        return false;
    LocalDriveLetter = letter;
    return true;
}

void TRegerF::ReStartQV() {
    BusyCursor busy;
    Trace("D", "Before ReStartQV");
    ReStartQVProgram();
    Trace("D", "After ReStartQV");
}

// Any kind other than "D" or "T" gets the workstation wording. The result is only stored here, so
// the save steps that follow still run; the closing part of SaveBBClick acts on it.
void TRegerF::ShowRegSaveError(const std::string& kind) {
    const std::string words = kind == "D" ? kDataListWords : kind == "T" ? "Titan" : "Workstation";
    Fail("Unable to save " + words + " items in Registry." + "\r\r" + ContactSuffix);
    setResult(ui::mrAbort);  // the form closes when the Save handler returns
}

// ---- Controls --------------------------------------------------------------------------------

void TRegerF::Changed() {
    // Nothing is compared with the old value: ticking a box and clearing it again leaves Save
    // enabled.
    if (activated_ && !locked_) SaveBB->setEnabled(true);
}

void TRegerF::NetonRGClick() {
    // The item index is the code itself, 0 giving "0" for local and 1 giving "1" for network,
    // which matches how FormCreate reads it back.
    NetOnCode = rtl::IntToStr(NetonRG->ItemIndex());
    Changed();
}

void TRegerF::DateTimeCBClick() {
    // The global takes the new value at the click, not at Save; the other two check boxes do the
    // same with theirs.
    ShowDateTime = DateTimeCB->isChecked() ? "Y" : "N";
    Changed();
}

void TRegerF::DataDirCBClick() {
    ShowDataDir = DataDirCB->isChecked() ? "Y" : "N";
    Changed();
}

void TRegerF::SpeedButtonsCBClick() {
    ShowSpeedButtons = SpeedButtonsCB->isChecked() ? "Y" : "N";
    Changed();
}

bool TRegerF::LocalDrvCBExit() {
    if (IsLocalDriveOK()) return true;
    // This runs inside the box's own FocusOut event, while the focus is still on its way to
    // another widget. The zero timer moves it back after that event is done, and with the box as
    // context the call is dropped if the box is destroyed first.
    QTimer::singleShot(0, LocalDrvCB, [box = LocalDrvCB] { box->setFocus(); });
    return false;
}

void TRegerF::DataCBPEnter() {
    // An empty list has nothing to choose from, so it is not opened.
    if (isVisible() && DataCBP->count() > 0) DataCBP->showPopup();
}

void TRegerF::DataCBPExit() {
    // While Add, Edit or Delete is at work the box may not match list_, so its current row must
    // not be taken as the chosen one.
    if (rowOperation_) return;
    const int row = DataCBP->currentIndex();
    // An index of -1, as with an empty box, leaves Chosen as it was. Changed is called below in
    // any case, so merely tabbing through the list enables Save once the form is activated and not
    // locked.
    if (row >= 0 && row < list_.Count()) list_.Chosen = row;
    ShowDataList();
    Changed();
}

bool TRegerF::SpecialRightRefused(int right) const {
    return RightRefused(SpecFuncRights, right);
}

void TRegerF::DataAddBBClick(const QPushButton* sender) {
    const bool edit = sender == DataEditBB;
    // Right 24 covers adding and right 25 editing. Right 25 is also asked for deleting and for
    // using the list box at all.
    if (SpecialRightRefused(edit ? 25 : 24)) {
        Inform(NoAccessMsg);
        return;
    }
    if (edit && !list_.HasChosen()) return;
    rowOperation_ = true;
    bool saved = false;
    {
        // The flag is cleared before the form is constructed and tested after; if it is still
        // false, creation did not finish and the form is not shown. Saved() has to be read before
        // the block ends, because the form is destroyed there.
        FormInitOk = false;
        TAddDataF form(this, list_, edit ? TAddDataF::Mode::Edit : TAddDataF::Mode::Add);
        if (FormInitOk) ui::ShowModal(form);
        saved = form.Saved();
    }
    rowOperation_ = false;
    // Rebuilt even when nothing was saved, so the box and the row buttons follow list_ in every
    // case.
    ShowDataList();
    if (!locked_) EnableRowButtons();
    if (saved) SaveBB->setEnabled(true);
}

void TRegerF::DataDelBBClick() {
    if (SpecialRightRefused(25)) {
        Inform(NoAccessMsg);
        return;
    }
    // The box shows the rows in list order, so its index is the row number. The range check has to
    // come before the cast below, where -1 would turn into a huge index.
    const int row = DataCBP->currentIndex();
    if (row < 0 || row >= list_.Count()) return;
    // A reference into the list, good only for the question: Remove takes this row out, so r must
    // not be used after it.
    const TDataDirRow& r = list_.Rows[static_cast<std::size_t>(row)];
    if (ui::MessageDlg("You are about to DELETE the following data directory" + std::string("\r\r") + r.Description +
                           "\r" + r.Path + "\r\r" + "from your Data Directory list.",
                       ui::mtWarning, {ui::mbOK, ui::mbNo}) != ui::mrOk)
        return;
    rowOperation_ = true;
    list_.Remove(row);
    ShowDataList();
    rowOperation_ = false;
    // SaveBBClick refuses an empty list, so deleting the last row does not enable Save; it only
    // turns off the buttons that need a row.
    if (list_.Empty()) {
        DataEditBB->setEnabled(false);
        DataDelBB->setEnabled(false);
    } else {
        SaveBB->setEnabled(true);
    }
}

// Runs in two parts, steps and closing, which share three flags: what was written, and whether the
// form may close. A check that fails simply returns from steps, and closing still follows.
void TRegerF::SaveBBClick() {
    Trace("D", "SaveBBClick begins");
    if (AreOthersLoaded("Exit")) {
        Inform("The following Quorvant  programs are running:" + std::string("\r\r") + RunningPrograms + "\r\r" +
               "You must close all of them before saving changes.");
        return;
    }
    AreConfigFilesPresent();
    // The closing part ends the form on any result other than mrNone, so a failed check can keep
    // the form open only if the result starts at mrNone.
    setResult(ui::mrNone);

    bool aliasWritten = false, listWritten = false, closeForm = false;
    // The closing part runs whatever happened in the steps: a changed alias must never
    // be left pointing elsewhere than the list's first entry.
    const auto closing = [&] {
        Trace("D", "SaveBBClick: closing part");
        // Only needed when the alias was written and the list was not. With both written they
        // agree already, since the chosen row was moved to the top before the list was saved.
        if (aliasWritten && !listWritten && !CopyHDataToAlias("QVWIN"))
            Fail("There is a problem writing to your Tamsel registry." + std::string("\r") + ContactSuffix);
        if (aliasWritten || listWritten) {
            Inform("Quorvant  will now be closed and re-started to allow the new registry settings to be integrated.");
            ReStartQV();
            ui::Terminate();
        }
        // closeForm outranks the stored result. Without it, a result set by ShowRegSaveError still
        // closes the form, while a check that failed has set neither and the user stays in the
        // form.
        if (closeForm) {
            done(ui::mrOk);
        } else if (result() != ui::mrNone) {
            done(result());
        }
    };

    // All checks come before the first write, so a refused folder or drive leaves the alias, the
    // list and the Qvdir record alone. Once writing starts, a failed alias or workstation write is
    // reported and the next step still runs.
    const auto steps = [&] {
        if (NetonRG->ItemIndex() < 0) {
            NetonRG->setFocus();
            return;
        }
        if (LocalDrvCB->currentIndex() < 0 || LocalDrvCB->currentText().isEmpty()) {
            LocalDrvCB->setFocus();
            return;
        }
        if (!IsLocalDriveOK()) {
            LocalDrvCB->setFocus();
            return;
        }
        if (list_.Empty()) {
            Fail("You must have one data directory in your list");
            return;
        }
        // A copy rather than a reference, because MoveChosenToTop reorders the rows while it may
        // still be reading the text passed from here.
        const TDataDirRow chosen = list_.ChosenRow();
        Trace("D", "SaveBBClick: checking " + chosen.Path);
        if (!CheckDataDirExists(chosen.Path)) {
            Inform("Please choose a valid directory path for your data.");
            if (isVisible()) DataCBP->showPopup();
            return;
        }
        // The folder must fit this workstation's data-path record whole: a cut path
        // would name another folder the next time the program starts.
        if (!QvdirPathFits(chosen.Path)) {
            ShowDataPathTooLong(chosen.Path);
            return;
        }
        // The two globals belong together: DataPathLibra is DataPath in another format and has to
        // be worked out again whenever DataPath changes.
        DataPath = chosen.Path;
        DataPathLibra = GetLibraPathFmt(DataPath);

        Trace("D", "SaveBBClick: writing the alias");
        if (WriteDataAlias(chosen.Description, chosen.Path))
            aliasWritten = true;
        else
            ShowRegSaveError("T");

        // The text in the box goes first, and the row's own text stands in when the box is blank.
        // After the move the chosen folder is Rows.front(), which the Qvdir step below relies on.
        const std::string boxText = rtl::FromQString(DataCBP->currentText());
        list_.MoveChosenToTop(boxText.empty() ? chosen.Display : boxText);
        Trace("D", "SaveBBClick: writing the data directory list");
        if (list_.Save())
            listWritten = true;
        else
            ShowRegSaveError("D");
        ShowDataList();

        Trace("D", "SaveBBClick: writing the workstation values");
        if (!WriteWorkstationHostValues()) ShowRegSaveError("W");
        // Without a stored list the Qvdir record is skipped, as it would name a folder that the
        // stored list does not have at its top.
        if (!listWritten) {
            closeForm = true;
            return;
        }
        Trace("D", "SaveBBClick: writing the Qvdir record");
        // The shared module is used when there is one; otherwise the local one serves and goes
        // away when steps returns.
        TRegDM local;
        TRegDM& dm = RegDM != nullptr ? *RegDM : local;
        const TDataDirRow& top = list_.Rows.front();
        if (dm.SaveQvdirRecord(top.Description, top.Path)) closeForm = true;
    };

    // The normal call of closing stands outside the try block, so an exception thrown by closing
    // itself cannot make it run a second time.
    try {
        steps();
    } catch (...) {
        closing();
        throw;
    }
    closing();
}

// Exit is free only when the workstation ID, the drive letter and the data path are filled in and
// the folder exists. Otherwise OK goes back to the form and Abort leaves with mrAbort. The test
// reads the globals, so a folder picked in the list but not saved does not count.
void TRegerF::CancelBBClick() {
    Trace("D", "CancelBBClick begins");
    if (!rtl::Trim(Wsid.str()).empty() && !rtl::Trim(LocalDriveLetter.str()).empty() &&
        !rtl::Trim(DataPath).empty() && fs::DirectoryExists(DataPath)) {
        done(ui::mrCancel);
        return;
    }
    if (ui::MessageDlg("Before you can run QUORVANT'98 you must enter a valid " + std::string("\r\r") +
                           "Workstation ID " + "\r" + "Local drive letter " + "\r" + "Data directory path " + "\r",
                       ui::mtWarning, {ui::mbOK, ui::mbAbort}) == ui::mrAbort)
        done(ui::mrAbort);
}

// ---- Helpers ---------------------------------------------------------------------------------

void TRegerF::ShowDataList() {
    // Clearing and refilling would send index signals for changes the user did not make. Items are
    // added in row order, which is what lets the handlers use the box's index as a row number; -1
    // shows no current row.
    const QSignalBlocker quiet(DataCBP);
    DataCBP->clear();
    for (const TDataDirRow& row : list_.Rows) DataCBP->addItem(Q(row.Display));
    DataCBP->setCurrentIndex(list_.HasChosen() ? list_.Chosen : -1);
}

void TRegerF::EnableRowButtons() {
    const bool shown = list_.HasChosen() && !list_.ChosenRow().Display.empty();
    DataEditBB->setEnabled(shown);
    DataDelBB->setEnabled(shown);
}

void TRegerF::ApplyDataListRight() {
    DataCBP->setEnabled(!SpecialRightRefused(25) && !locked_);
}

void TRegerF::SetEditingEnabled(bool enabled) {
    for (QWidget* w : std::initializer_list<QWidget*>{NetonRG, LocalDrvCB, DateTimeCB, DataDirCB, SpeedButtonsCB,
                                                      DataAddBB, DataEditBB, DataDelBB, DataCBP})
        w->setEnabled(enabled);
    // Switching off is the same for all the controls, but switching on is not: the loop has
    // enabled everything, so Edit, Delete and the list are set again here by the rows and by right
    // 25.
    if (!enabled) return;
    const bool firstShown = !list_.Empty() && !list_.Rows.front().Display.empty();
    DataEditBB->setEnabled(firstShown);
    DataDelBB->setEnabled(firstShown);
    DataCBP->setEnabled(!SpecialRightRefused(25));
}

// A close request from the window system, such as Alt+F4, is refused until the program is ending.
void TRegerF::closeEvent(QCloseEvent* event) {
    // No close box: only Save and Exit end the form.
    if (ui::Terminated())
        event->accept();
    else
        event->ignore();
}

// QDialog calls this for Esc and would close the form; going through CancelBBClick applies the
// same conditions as the Exit button.
void TRegerF::reject() {
    ui::Guarded([this] { CancelBBClick(); });
}

bool TRegerF::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && !inExit_ && isVisible()) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Opening a box's own drop-down or switching to another window also takes the focus away,
        // but the user has not left the box.
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) return false;
        // The drive question opens a message box, which can move the focus again; the flag keeps
        // that from starting a second exit handler inside the first.
        inExit_ = true;
        if (watched == LocalDrvCB) ui::Guarded([this] { LocalDrvCBExit(); });
        if (watched == DataCBP) ui::Guarded([this] { DataCBPExit(); });
        inExit_ = false;
    } else if (event->type() == QEvent::FocusIn && watched == DataCBP) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // The same reasons are left out on the way in, or closing the drop-down would give the
        // focus back and open it again.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            ui::Guarded([this] { DataCBPEnter(); });
    }
    return QDialog::eventFilter(watched, event);
}
