#include "mainwin/qvlmainu.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>
#include <optional>

#include "conflict/RemotePermissions.h"
#include "core/BtrFiles.h"
#include "core/FileDates.h"
#include "core/PrebillFiles.h"
#include "core/QvGlobals.h"
#include "core/RegDMu.h"
#include "core/RegSettings.h"
#include "core/RunningPrograms.h"
#include "core/SecFile.h"
#include "core/UserRights.h"
#include "core/WsidIni.h"
#include "core/WsFuncDM.h"
#include "core/forms/QVLSECU.h"
#include "core/forms/Regeru.h"
#include "mainwin/BackupDates.h"
#include "mainwin/BillingHandOver.h"
#include "mainwin/BlankFiles.h"
#include "mainwin/Cursor.h"
#include "mainwin/ExitChecks.h"
#include "mainwin/MainMessages.h"
#include "mainwin/MainState.h"
#include "mainwin/SiblingStart.h"
#include "mainwin/StartupChecks.h"
#include "mainwin/UpdateReminder.h"
#include "mainwin/WsidStartup.h"
#include "platform/btrieve/Btrieve.h"
#include "platform/fs/Files.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"
#include "tables/LegacyEngine.h"

TQvlMainF* QvlMainF = nullptr;

namespace {

// The window's size as it first opens: the client area the saved sizes are counted from.
constexpr int kClientWidth = 680;
constexpr int kClientHeight = 512;
// The least the panels take; larger text makes them larger.
constexpr int kButtonHeight = 22;
constexpr int kButtonWidth = 150;
constexpr int kStatusHeight = 22;
constexpr int kInfoWidth = 450;
constexpr int kInfoHeight = 300;
constexpr int kDateWidth = 170;
constexpr int kWsidWidth = 90;
constexpr int kBorder = 3;
constexpr int kLine = 2;

// $00B3FFFF and olive ($00008080), the colours being blue-green-red from the high byte.
const QColor kInfoColour(0xFF, 0xFF, 0xB3);
const QColor kOlive(0x80, 0x80, 0x00);

const std::string kHelpFolder = "C:\\QVWHelp";

QString Q(const std::string& text) { return ui::DisplayText(text); }

void Error(const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); }
void Information(const std::string& text) { ui::MessageDlg(text, ui::mtInformation, {ui::mbOK}); }

// A step that asks the program to end: the creation stops where it stands.
void Ends() { ui::Terminate(); }

QFrame* Frame(QWidget* parent, const char* objectName) {
    auto* f = new QFrame(parent);
    f->setObjectName(objectName);
    return f;
}

void Fill(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void TextColour(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::ButtonText, colour);
    w->setPalette(p);
}

int NumberOr(const std::string& text, int fallback) { return rtl::StrToIntDef(rtl::Trim(text), fallback); }

}  // namespace

// ---- Construction -----------------------------------------------------------------------------

TQvlMainF::TQvlMainF(QWidget* parent)
    : QMainWindow(parent), SecTB("SecTB"), ClientTB("ClientTB"), ReportTB("ReportTB") {
    QvlMainF = this;
    setObjectName("QvlMainF");
    SecTB.SetDatabaseName("QVWIN");
    ClientTB.SetDatabaseName("QVWIN");
    ReportTB.SetDatabaseName("QVWIN");
    BuildMenus();
    BuildWindow();
    ConnectControls();
    // Every start of the procedure engine clears the interrupt switch; the item follows.
    SetKrvSwitchClearedListener([this] { Krvinterrupt1->setChecked(false); });
    InstallBillingCycle();
    // The window other programs find under the class and caption a second copy looks
    // for; it takes part from its creation on, as the form's window does.
    appWindow_ = std::make_unique<bus::Window>(SuiteClass::Qvlmain, MainWindowCaption());
    appWindow_->SetRestoreHandler([this] { bus::RestoreWidget(*this); });
    // The messages of the suite's programs reach the window's default handler.
    appWindow_->SetHandler([this](bus::UINT message, bus::WPARAM wParam, bus::LPARAM lParam) {
        bus::LRESULT result = 0;
        ui::Guarded([&] { result = DefaultHandler(message, wParam, lParam); });
        return result;
    });
    SetCaption(MainWindowCaption());

    // As a form's creation handler does, an error the creation did not expect is shown
    // and the window is made all the same.
    ui::Guarded([this] { FormCreate(); });

    // A creation that asked the program to end leaves no window to yield to, nor one
    // that counts as another main window of the workstation.
    if (ui::Terminated()) appWindow_.reset();
}

TQvlMainF::~TQvlMainF() {
    SetKrvSwitchClearedListener(nullptr);
    RemoveBillingCycle();
    FormDestroy();
    appWindow_.reset();
    if (QvlMainF == this) QvlMainF = nullptr;
}

void TQvlMainF::BuildWindow() {
    auto* client = new QWidget(this);
    client->setObjectName("ClientArea");
    setCentralWidget(client);

    Panel1 = Frame(client, "Panel1");
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setMinimumSize(kInfoWidth, kInfoHeight);
    Panel1->hide();
    auto* info = new QVBoxLayout(Panel1);
    info->setContentsMargins(4, 2, 4, 8);
    Label1 = new QLabel(Panel1);
    Label1->setObjectName("Label1");
    Label1->setAlignment(Qt::AlignHCenter);
    QFont titleFont = Label1->font();
    titleFont.setPointSize(20);
    titleFont.setBold(true);
    Label1->setFont(titleFont);
    info->addWidget(Label1);
    info->addStretch();
    ProgDirL = new QLabel(Panel1);
    ProgDirL->setObjectName("ProgDirL");
    ProgDirL->setAlignment(Qt::AlignHCenter);
    info->addWidget(ProgDirL);
    BuildDashPanels();
    Shape1 = Frame(client, "Shape1");
    Shape2 = Frame(client, "Shape2");
    Shape3 = Frame(client, "Shape3");
    Shape4 = Frame(client, "Shape4");
    Shape5 = Frame(client, "Shape5");
    Shape6 = Frame(client, "Shape6");
    // The border around the information panel, and the lines under the menu and over
    // the status bar.
    for (QFrame* s : {Shape1, Shape2}) s->setFixedHeight(kBorder);
    for (QFrame* s : {Shape3, Shape4}) s->setFixedWidth(kBorder);
    for (QFrame* s : {Shape5, Shape6}) s->setFixedHeight(kLine);
    for (QFrame* s : {Shape1, Shape2, Shape3, Shape4, Shape5, Shape6}) s->hide();

    Panel2 = Frame(client, "Panel2");
    Panel2->setFrameShape(QFrame::StyledPanel);
    auto* buttonColumn = new QVBoxLayout(Panel2);
    // The first button 4 pixels in and 3 down from the panel's edge, its frame included.
    const int frame = Panel2->frameWidth();
    buttonColumn->setContentsMargins(4 - frame, 3 - frame, 4 - frame, 3 - frame);
    buttonColumn->setSpacing(1);
    struct ButtonDef {
        QToolButton** button;
        const char* name;
        const char* caption;
    };
    const ButtonDef buttons[] = {
        {&BillingCycleSB, "BillingCycleSB", "&Billing Cycle"}, {&TransactionSB, "TransactionSB", "&Transactions"},
        {&AccountStatSB, "AccountStatSB", "&Account Status"},  {&ReportsSB, "ReportsSB", "&Reports"},
        {&ClientSB, "ClientSB", "&Clients"},                   {&MatterSB, "MatterSB", "&Matters"},
        {&TablesSB, "TablesSB", "T&ables"},                    {&CaseMmgtSB, "CaseMmgtSB", "Case Mana&gement"},
        {&DocketSB, "DocketSB", "Ca&lendar"},                  {&ConflictsSB, "ConflictsSB", "C&onflict of Interest"},
        {&InterfacesSB, "InterfacesSB", "&Interfaces"},        {&FileUtilitesSB, "FileUtilitesSB", "&Utilities"},
    };
    int tag = 0;
    for (const ButtonDef& b : buttons) {
        auto* sb = new QToolButton(Panel2);
        sb->setObjectName(b.name);
        sb->setText(b.caption);
        sb->setProperty("Tag", tag);
        // A button's place is its Tag: one hidden leaves its gap.
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        policy.setRetainSizeWhenHidden(true);
        sb->setSizePolicy(policy);
        sb->setMinimumSize(kButtonWidth - 8, kButtonHeight);
        buttonColumn->addWidget(sb);
        *b.button = sb;
        ++tag;
    }

    DashboardCB = new QCheckBox("Dashboard", client);
    DashboardCB->setObjectName("DashboardCB");
    DashboardCB->hide();

    Panel4 = Frame(client, "Panel4");
    Panel4->setFrameShape(QFrame::StyledPanel);
    Panel4->setMinimumHeight(kStatusHeight);
    setStatusBar(nullptr);
    auto* status = new QHBoxLayout(Panel4);
    status->setContentsMargins(2, 2, 2, 2);
    status->setSpacing(2);
    Panel5 = Frame(Panel4, "Panel5");
    Panel5->setFrameShape(QFrame::Panel);
    Panel5->setFrameShadow(QFrame::Sunken);
    auto* folder = new QHBoxLayout(Panel5);
    folder->setContentsMargins(4, 0, 4, 0);
    folder->setSpacing(7);
    LabelDBCap = new QLabel(Panel5);
    LabelDBCap->setObjectName("LabelDBCap");
    LabelDBLoc = new QLabel(Panel5);
    LabelDBLoc->setObjectName("LabelDBLoc");
    folder->addWidget(LabelDBCap);
    folder->addWidget(LabelDBLoc);
    folder->addStretch();
    status->addWidget(Panel5, 1);
    Panel6 = new QLabel(Panel4);
    Panel6->setObjectName("Panel6");
    Panel6->setFrameShape(QFrame::Panel);
    Panel6->setFrameShadow(QFrame::Sunken);
    Panel6->setMinimumWidth(kDateWidth);
    Panel6->hide();
    status->addWidget(Panel6);
    Panel7 = new QLabel(Panel4);
    Panel7->setObjectName("Panel7");
    Panel7->setFrameShape(QFrame::Panel);
    Panel7->setFrameShadow(QFrame::Sunken);
    Panel7->setMinimumWidth(kWsidWidth);
    status->addWidget(Panel7);

    // The button panel and the bordered information panel side by side in the middle,
    // the dashboard box under the information panel's right edge.
    auto* bordered = new QGridLayout;
    bordered->setSpacing(0);
    bordered->addWidget(Shape1, 0, 0, 1, 3);
    bordered->addWidget(Shape3, 1, 0);
    bordered->addWidget(Panel1, 1, 1);
    bordered->addWidget(Shape4, 1, 2);
    bordered->addWidget(Shape2, 2, 0, 1, 3);
    bordered->addItem(new QSpacerItem(0, 6, QSizePolicy::Minimum, QSizePolicy::Fixed), 3, 0);
    bordered->addWidget(DashboardCB, 4, 0, 1, 3, Qt::AlignRight);
    auto* middle = new QHBoxLayout;
    middle->addSpacing(16);
    middle->addWidget(Panel2, 0, Qt::AlignVCenter);
    middle->addSpacing(24);
    middle->addLayout(bordered);
    middle->addStretch();
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(Shape5);
    column->addStretch();
    column->addLayout(middle);
    column->addStretch();
    column->addWidget(Shape6);
    column->addSpacing(2);
    column->addWidget(Panel4);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    connect(Timer1, &QTimer::timeout, this, ui::GuardedSlot([this] { Timer1Timer(); }));
    TimerStayAlive = new QTimer(this);
    TimerStayAlive->setObjectName("TimerStayAlive");

    resize(QSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height()).expandedTo(minimumSizeHint()));
}

std::vector<QToolButton*> TQvlMainF::SpeedButtons() const {
    return {BillingCycleSB, TransactionSB, AccountStatSB, ReportsSB, ClientSB,     MatterSB,
            TablesSB,       CaseMmgtSB,    DocketSB,      ConflictsSB, InterfacesSB, FileUtilitesSB};
}

void TQvlMainF::SetCaption(const std::string& caption) {
    setWindowTitle(Q(caption));
    if (appWindow_) appWindow_->SetCaption(caption);
}

void TQvlMainF::LayOut() {
    // The panels just shown take their places at once.
    if (QLayout* layout = centralWidget() ? centralWidget()->layout() : nullptr) layout->activate();
}

// ---- Creation ---------------------------------------------------------------------------------

void TQvlMainF::FormCreate() {
    // The deferred start-up runs at the first idle moment once the first showing
    // armed it.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &TQvlMainF::AppOnIdle);

    // The messages other programs send.
    RegisterQvMessages();

    // Amounts are written with "." and "," whatever the workstation's own settings.
    rtl::FormatSettings.DecimalSeparator = '.';
    rtl::FormatSettings.ThousandSeparator = ',';

    Trace("D", "Beginning createform QvlMainF");
    MainParam1 = rtl::Trim(ParamStr(1)).empty() ? "x" : ParamStr(1);
    ui::SetApplicationTitle(ProgramCaption);
    // Whatever way the start goes on, nobody has a right until a login grants it.
    RefuseAllRights();
    // The message hook of the look-up combos' drop-down grids belongs with the forms that
    // have such grids (the matter list of the posting forms); none exists yet.

    // The date, and two-digit years read as 1980-2079.
    SysDate = rtl::Now();
    Trace("D", "Before DecodeDate");
    rtl::DecodeDate(rtl::Date(), TodayYear, TodayMonth, TodayDay);
    Trace("D", "After DecodeDate  Now=" + rtl::DateToStr(rtl::Date()));
    FeeRebuildDone = false;
    rtl::FormatSettings.TwoDigitYearCenturyWindow = TodayYear - 1980;
    // Today's date until the user confirms one: an unattended run works on it as it is.
    SetSysDateStr();

    Trace("D", "Before RegReader");
    if (!RegReader("QVLMAIN")) return Ends();
    Trace("D", "After RegReader");
    ProgramTitle = MakeProgramTitle();

    if (!InConflictMode()) ReadWorkstationOptions();

    HBImportMatters1->setEnabled(true);
    HBImportMatters2->setEnabled(true);
    MergeDatabases1->setEnabled(true);
    MergeDatabases2->setEnabled(true);
    BatchFunctions1->setEnabled(true);
    OneClickBESKs1->setEnabled(true);
    Trace("D", "RegReader done.  DataPath is:" + DataPath);

    // The remote conflict check takes its WSID from the command line later.
    if (!InConflictMode() && GetWsidFromPlenor() == 2) return Ends();
    Trace("D", "GetWsidFromPlenor done");
    Panel7->setText(Q("  WSID " + Wsid));

    if (SettingsIncomplete) {
        Information("Your registry settings are incomplete.\r\r"
                    "Please check or complete the entries in the Quorvant/Options/Settings window.\r\r"
                    "Then save the entries by pressing OK to complete the registry.");
        OpenedForSetup = 1;
        if (!GoToReger() || ui::Terminated()) return Ends();
    }

    Trace("D", "Before IsQvdirOk");
    DataPathInvalid = false;
    if (!InConflictMode() && !IsQvDirOk(RegDM->QvDirTB) && !DataPathInvalid) {
        DefaultCursor();
        Information("Please go to File/Settings to verify the data directory settings.");
    }
    // The window opens so that the settings can be corrected.
    if (DataPathInvalid) {
        DefaultCursor();
        return;
    }

    Trace("D", "After IsQvdirOk");
    if (!fs::FileExists(DataPath + "\\Yclient.lf")) {
        OfferBlankFiles();
        if (ui::Terminated()) return;
    }

    if (!InConflictMode()) {
        const std::string config = PgmPath + "\\config" + Wsid + ".env";
        if (!fs::FileExists(config))
            ui::MessageDlg("The workstation screen configuration file " + config + "\r\ris missing. \r\r"
                           "To create it, go to  Utilities\\Lconfig.",
                           ui::mtConfirmation, {ui::mbOK});
    }

    BtrDataPath = DataPath;
    Panel6->setVisible(ShowDateTime == "Y");
    ShowDataFolderLabels(0);
    Trace("D", "Before DoButtons");
    DoButtons();
    Trace("D", "After DoButtons");

    // The login and the sign-in, neither in an unattended or remote run (which go on
    // without any right). A login left by Exit ends the program: it signs nothing in that
    // no exit would sign off.
    if (!InUnattendedMode()) {
        if (ApplySecurityOffRule(DataPath)) {
            if (!SecurityModule()) return Ends();
            if (ui::Terminated()) return;
        } else {
            UserInitials = "";
        }
        WsDM->WriteToWsFunc(Wsid, WsFuncInit);
    }

    // Without a WSID (the remote conflict check takes it later) there is no
    // workstation file to check.
    LoadPrinterList();
    if (PrinterList && !PrinterList->empty() && !rtl::Trim(Wsid.str()).empty() && !CkPrintLcFile(ReportTB))
        Error("You will not be able to print anything from QUORVANT until you correct your file " + DataPath +
              "\\Print" + Wsid + ".lc." + ContactSuffix);

    // The dashboard's grids (and the width of their first column) come with the
    // dashboard panel.
    TaskCodes1->setEnabled(true);
    ActivityCodes1->setEnabled(true);
    ExpenseCodes1->setEnabled(true);
    TaskCodes2->setEnabled(true);
    ActivityCodes2->setEnabled(true);
    ExpenseCodes2->setEnabled(true);
    Dashboard1->setEnabled(true);
    Trace("D", "Ending createform QvlMainF");
}

void TQvlMainF::ReadWorkstationOptions() {
    // Each value gets its default when it is empty.
    auto value = [](const char* name, const char* fallback) {
        std::string v = ReadHostValue(name);
        if (v.empty() && fallback) {
            WriteHostValueNoContact(name, fallback);
            v = fallback;
        }
        return v;
    };

    const std::string caseDesc = value("CaseDescLookup", "N");
    Enablecasedescriptionlookup1->setEnabled(true);
    Enablecasedescriptionlookup1->setChecked(caseDesc == "Y");

    int days = NumberOr(value("NumDaysCalDisplay", "0"), 0);
    if (days < 0) days = 0;
    if (days > 9) days = 9;
    CalDisplayDays = days;
    CalDisplayDays1->setTitle(Q("Number of days for calendar items display (0-9): " + rtl::IntToStr(days)));
    CD[static_cast<std::size_t>(days)]->setChecked(true);
    ShowCalendarItems1->setEnabled(days != 0);
    CalDisplayDays1->setEnabled(true);

    AutoRetainers1->setChecked(value("AutoRetainers", "N") == "Y");
    if (!value("DelayedReport", nullptr).empty()) StartDelayedReport();
    CalTimekeeper = value("CalendarTimekeeper", nullptr);
    BackupReminder1->setChecked(value("LocalBackup", "Y") == "Y");
    DefaultOpenScreen = NumberOr(value("DefaultOpen", "0"), 0);
    if (DefaultOpenScreen >= 0 && DefaultOpenScreen < static_cast<int>(DefaultScreen.size()))
        DefaultScreen[static_cast<std::size_t>(DefaultOpenScreen)]->setChecked(true);

    for (QAction* a : {BudgetPhases1, SpecifyEmployeeForCalendarReport1, BackupReminder1, DeleteSelectedBackupFiles1,
                       ExecuteBackupNow1, ViewStatementEmailLog1, Recoverremotetransactionbatch1,
                       ViewBillingGeneratorlog1, Importaremotebatch1})
        a->setEnabled(true);
    BackupOperations1->setEnabled(true);
    DefaultOpen1->setEnabled(true);

    // A data folder without its System Options (a new installation, before its files are
    // made) has no backup date to tell, and nothing to complain about yet.
    if (fs::FileExists(DataPath + "\\Sysop.lc")) {
        const std::string last = ReadLastBackupDate();
        const std::string shown = BackupDateDisplay(last);
        if (!shown.empty()) ExecuteBackupNow1->setText(Q("Execute Backup Now (Last backup was " + shown + ")."));
    }
}

void TQvlMainF::OfferBlankFiles() {
    const ui::ModalResult answer = ui::MessageDlg(
        "Your Client file is missing from data directory " + DataPath +
            "\rDo you wish to create the missing blank data files in this directory?\r\r"
            "(If this is a  NEW INSTALLATION  choose option Yes.)\r\r"
            "Yes    -  creates the missing data files in this data directory, keeping any existing data.\r"
            "No     -  allows you to change data directories.\r"
            "Cancel -  brings you to main menu.",
        ui::mtConfirmation, ui::mbYesNoCancel);
    if (answer == ui::mrYes) {
        // Only what is missing: a folder that lost its client file keeps the rest of its
        // data (its history above all) rather than having it replaced by empty files.
        Hourglass();
        const bool all = BlankFilesInDataPath(BlankMissing);
        DefaultCursor();
        if (all) {
            Information("All files have been initialized.");
        } else {
            std::string names;
            for (const std::string& n : BlankFilesNotCreated()) names += (names.empty() ? "" : ", ") + n;
            Error("All files except\r" + names + "\rhave been initialized." + ContactSuffix);
        }
    } else if (answer == ui::mrNo) {
        OpenedForSetup = 1;
        if (!GoToReger()) Ends();
    } else if (!ui::Terminated()) {
        Information("Caution: If you try to run programs, you may get errors!");
    }
}

bool TQvlMainF::SecurityModule() {
    Trace("D", "Security module");
    const std::string secFile = DataPath + "\\Sec.lc";
    if (!fs::FileExists(secFile)) {
        const std::string cesTemplate = PgmPath + "\\Ces.clo";
        if (!fs::FileExists(cesTemplate)) {
            Error("The file  " + cesTemplate + " is missing." + ContactSuffix);
            return false;
        }
        if (!fs::FileExists(DataPath + "\\YClient.lf")) {
            Error("The files " + DataPath + "\\Sec.lc and \r" + DataPath + "\\YClient.lf are missing!" + ContactSuffix);
            return false;
        }
        if (ClientTB.Active()) ClientTB.Close();
        ClientTB.SetTableName(DataPath + "\\Yclient.lf;RES:Yclient");
        try {
            ClientTB.Open();
        } catch (const std::exception&) {
            Error("Your security file is missing or damaged\rand we are unable to open your file " + DataPath +
                  "\\Yclient.lf\r\r" + ContactSuffix);
            return false;
        }
        const bool hasClients = ClientTB.RecordCount() > 0;
        ClientTB.Close();
        if (hasClients) {
            Error("Your security file is missing or damaged!\r\rPlease restore all data from backup or " + ContactSuffix);
            return false;
        }
        // A new installation: its security file starts empty.
        try {
            if (btrieve::ReplaceFile(cesTemplate, secFile) != btrieve::StatusOk) {
                Error("The file  " + secFile + "  cannot be created." + ContactSuffix);
                return false;
            }
        } catch (const std::exception& e) {
            Error(std::string(e.what()) + "\r\rUnable to create the file, " + secFile + ContactSuffix);
            return false;
        }
    }

    if (SecTB.Active()) SecTB.Close();
    SecTB.SetTableName(secFile + ";RES:Security");
    try {
        SecTB.Open();
    } catch (const std::exception& e) {
        Error(std::string(e.what()) + "\r\rUnable to open the file named  " + secFile + ContactSuffix);
        return false;
    }
    const bool noUser = SecTB.RecordCount() == 0;
    // The security program has the file to itself while it adds the first user.
    SecTB.Close();
    if (noUser) {
        Information("You must have at least one name in the security file.");
        if (!CallSecurity(rtl::TrimLeft(rtl::FromQString(windowTitle())))) return false;
    }
    PassWordEntry();
    Trace("D", "password done.  DataPath is:" + DataPath);
    return true;
}

void TQvlMainF::PassWordEntry() {
    // The form waits for the user: the normal cursor over it.
    DefaultCursor();
    if (RunLoginForm(this)) UncheckKrvInterrupt();
    DefaultCursor();
}

bool TQvlMainF::GoToReger() {
    RegistryError = false;
    Hourglass();
    FormInitOk = false;
    auto* form = new TRegerF(this);
    if (!FormInitOk) {
        // The form stays with its owner until the program ends.
        DefaultCursor();
        Error("Unable to create RegerF." + ContactSuffix);
        return false;
    }
    ui::ShowModal(*form);
    delete form;
    DefaultCursor();
    if (RegistryError) return false;
    Panel6->setVisible(ShowDateTime == "Y");
    if (ShowDateTime == "Y") Panel6->setText(Q("   " + rtl::DateToStr(SysDate)));
    ShowDataFolderLabels(0);
    DoButtons();
    return true;
}

void TQvlMainF::ShowDataFolderLabels(int mode, const std::string& text) {
    if (mode == 1) {
        LabelDBCap->setText("Backing up file");
        LabelDBLoc->setText(Q(text));
    } else if (ShowDataDir != "Y") {
        LabelDBCap->clear();
        LabelDBLoc->clear();
    } else {
        LabelDBCap->setText(Q(rtl::Trim(DataPathDesc)));
        LabelDBLoc->setText(Q(DataPath));
    }
    ui::ProcessMessages();
}

void TQvlMainF::DoButtons() {
    const bool show = ShowSpeedButtons == "Y";
    if (show) Panel2->show();
    for (QToolButton* b : {BillingCycleSB, FileUtilitesSB, TransactionSB, TablesSB, ReportsSB, InterfacesSB,
                           AccountStatSB, DocketSB, ConflictsSB})
        b->setVisible(show);
}

// ---- Showing ----------------------------------------------------------------------------------

void TQvlMainF::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (event->spontaneous()) return;
    ui::Guarded([this] { FormShow(); });
}

void TQvlMainF::FormShow() {
    // A program on its way out does none of its start-up work.
    if (ui::Terminated()) return;
    if (DataPathInvalid) {
        DataPathInvalid = false;
        DefaultCursor();
        return;
    }
    Fill(Panel1, kInfoColour);
    Fill(Panel2, kOlive);
    for (QLabel* p : {Panel6, Panel7}) {
        TextColour(p, kOlive);
        QFont f = p->font();
        f.setBold(true);
        p->setFont(f);
    }
    for (QToolButton* b : SpeedButtons()) {
        QFont f("Tahoma", 7);
        f.setBold(true);
        f.setItalic(true);
        b->setFont(f);
        TextColour(b, kOlive);
    }
    for (QFrame* s : {Shape1, Shape2, Shape3, Shape4}) Fill(s, kOlive);
    for (QLabel* l : Panel1->findChildren<QLabel*>()) TextColour(l, kOlive);
    TextColour(ProgDirL, Qt::black);
    Label1->setAutoFillBackground(false);

    // The button shortcuts start off.
    if (ReadHostValue("SCBillingCycle").empty())
        for (const char* name :
             {"SCBillingCycle", "SCTrans", "SCReports", "SCTables", "SCConflicts", "SCInterfaces", "SCUtilities"})
            WriteHostValueNoContact(name, "0");
    SkipExitConfirm = ReadHostValue("SkipExit") == "1";
    // Backups are made through "Backup Operations".
    for (QAction* a : {Backup1, Restore1, Backup2, Restore2}) a->setEnabled(false);
    Displaybatchinformation1->setText("&Display batch information and/or merge a batch");
    StayAlive1->setEnabled(true);
    const int minutes = NumberOr(ReadHostValue("StayAliveInterval"), 0);
    StayAlive1->setText(minutes == 1 ? Q("\"Stay alive\" interval:  (1 minute) -->")
                                     : Q("\"Stay alive\" interval:  (" + rtl::IntToStr(minutes) + " minutes) -->"));
    // The tick that keeps the network connection alive comes with the stay-alive item.
    if (minutes > 0) {
        TimerStayAlive->setInterval(minutes * 60000);
        TimerStayAlive->start();
    } else {
        TimerStayAlive->stop();
        TimerStayAlive->setInterval(0);
    }

    // Once: the first showing.
    if (!startArmed_) {
        const std::string dashTK = InConflictMode() ? std::string() : rtl::Trim(ReadHostValue("DashTK"));
        BuildTimekeeperMenu(dashTK);
        if (!CopyHelpFile()) return;
    }

    ui::ProcessMessages();
    DefaultCursor();
    Label1->setText(Q(ProgramTitle));
    ProgDirL->setText(Q("Program location - " + PgmPath));
    MenuShortcuts1->setEnabled(true);
    if (!OneClickLoaded) {
        LoadBESKReports(false);
        OneClickLoaded = true;
    }
    Panel6->setToolTip("Right-click to change the system date");
    // Once a run: a later showing (the window hidden and shown again) arms nothing.
    if (!startArmed_) {
        startArmed_ = true;
        DeferredStartPending = true;
    }
    const std::string expand = ReadHostValue("BGExpandDesc");
    if (expand.empty()) {
        WriteHostValueNoContact("BGExpandDesc", "Y");
        ExpandnarrativecodesinBillingGenerator1->setChecked(true);
    } else {
        ExpandnarrativecodesinBillingGenerator1->setChecked(expand == "Y");
    }
}

void TQvlMainF::BuildTimekeeperMenu(const std::string& dashTK) {
    for (QAction* a : TimekeeperGroup->actions()) {
        TimekeeperGroup->removeAction(a);
        delete a;
    }
    // The Cancel answer of the blank-file offer promises the main menu: a folder without
    // an employee file gets an empty list instead of the standard file's failure, which
    // would end the program.
    if (!fs::FileExists(BtrDataPath + "\\YEmpl.lf")) return;
    // The list is made again each time it opens: the employee file may be open for
    // another part of the window, and stays so.
    const bool wasOpen = IsFileOpen(YEmplNum);
    try {
        if (!wasOpen) OpenStdFile(YEmplNum);
        if (IsFileOpen(YEmplNum)) {
            TDynCharArr buffer(256);
            bool eof = false;
            GetFirstRec(YEmplNum, buffer, eof, NoLock);
            while (!eof) {
                const std::string caption =
                    rtl::Trim(buffer.Copy(12, 15)) + " " + rtl::Trim(buffer.Copy(27, 20));
                // The code keeps its four characters: the dashboard passes the first four
                // of the choice on as the timekeeper and puts them before its captions.
                const std::string hint = rtl::Trim(buffer.Copy(5, 4) + " " + caption);
                QAction* a = Timekeeper1->addAction(Q(caption));
                a->setCheckable(true);
                a->setStatusTip(Q(hint));
                a->setToolTip(Q(hint));
                a->setData(Q(hint));
                TimekeeperGroup->addAction(a);
                if (hint == dashTK) {
                    a->setChecked(true);
                    DashTimekeeper = hint;
                }
                GetNextRec(YEmplNum, buffer, eof, NoLock);
            }
        }
    } catch (const std::exception& e) {
        Error(e.what());
    }
    try {
        if (!wasOpen && IsFileOpen(YEmplNum)) CloseBtrFile(YEmplNum);
    } catch (const std::exception& e) {
        Error(e.what());
    }
}

bool TQvlMainF::CopyHelpFile() {
    if (!fs::DirectoryExists(kHelpFolder) && !fs::ForceDirectories(kHelpFolder)) {
        Error("Unable to create the folder 'C:\\QVWHelp'." + ContactSuffix);
        return false;
    }
    const std::string source = PgmPath + "\\QVWHELP.CHM";
    const std::string target = kHelpFolder + "\\QVWHelp.chm";
    if (fs::FileExists(source)) {
        const auto sourceAge = fs::FileAge(source);
        const auto targetAge = fs::FileAge(target);
        if (!targetAge || (sourceAge && *targetAge < *sourceAge)) fs::CopyFile(source, target, false);
    } else {
        Error("The help file 'QVWHELP.CHM' could not be found in your Quorvant program folder " + PgmPath +
              ". Please download it from " + WebSiteAddress() + " and place it in that folder." + ContactSuffix);
    }
    return true;
}

void TQvlMainF::AppOnIdle() {
    if (DeferredStartPending) {
        DeferredStartPending = false;
        // As its own event: the idle moment is the event loop's, not a place for forms.
        QTimer::singleShot(0, this, [this] { ui::Guarded([this] { Main(); }); });
    }
}

void TQvlMainF::Main() {
    deferredStartRun_ = true;
    SetCaption(MainWindowCaption());
    // A command-line run has no user to remind or to ask for a date: it works on today's.
    if (!HasSecondParam()) {
        if (const std::optional<std::string> reminder = UpdateReminderText(PgmPath, rtl::Now()))
            Information(*reminder);
        GotoQuorvantcom1->setEnabled(true);
        ResizeScreen1->setEnabled(true);
        // The saved window size is applied with the "Resize screen" items.
        if (!SysDateChosen) {
            SysDate = rtl::Now();
            HighLightOff();
            if (!AskWorkingDate()) return;
            SysDateChosen = true;
            if (ShowDateTime == "Y") Panel6->setText(Q("   " + rtl::DateToStr(SysDate)));
            if (ViewBatchesRequested) {
                Displaybatchinformation1->trigger();
                ViewBatchesRequested = false;
            }
        }
        // The one-time rebuild of the fee files follows here with data maintenance.
    }
    // The window's layout.
    Panel1->show();
    for (QFrame* s : {Shape1, Shape2, Shape3, Shape4, Shape5, Shape6}) s->show();
    DashboardCB->show();
    LayOut();
    if (InConflictMode()) {
        DashboardCB->setEnabled(false);
        Dashboard1->setEnabled(false);
    } else {
        DashBoardSetUp();
    }
    DefaultCursor();

    if (HasSecondParam() && cmdRunPending_) {
        cmdRunPending_ = false;
        if (InConflictMode()) return RemoteConflictCheck();
        return UnattendedRun();
    }
    if (!InConflictMode()) {
        if (CalDisplayDays > 0) RunCalendarReport();
        OpenDefaultScreen();
    }
}

void TQvlMainF::UnattendedRun() {
    // Character 15 of the second parameter: "U" unposts after the confirmation, "u"
    // without it, anything else posts. The report screen takes the rest of the run
    // from the parameter's columns and ends the program.
    const std::string param = ParamStr(2);
    const char mode = param.size() >= 15 ? param[14] : ' ';
    if (mode == 'U' || mode == 'u') {
        CmdUnpostRun = true;
        CmdUnpostSilent = mode == 'u';
    } else {
        CmdPostRun = true;
    }
    if (QAction* item = MenuItem(CmdUnpostRun ? "UnpostfromHistory2" : "PosttoHistory2")) item->trigger();
    // Only once the run is over: the timer's first tick ends an unattended Unpost.
    Timer1->setInterval(1);
    Timer1->start();
}

void TQvlMainF::Timer1Timer() {
    Panel6->setText(Q("  " + rtl::DateToStr(SysDate) + "  " + rtl::TimeToStr(rtl::Now())));
    // The clock needs no more than a tick a second after the first.
    Timer1->setInterval(1000);
    if (CmdUnpostRun) {
        Ends();
        ui::ProcessMessages();
    }
}

void TQvlMainF::RemoteConflictCheck() {
    // The check runs for this workstation only, as its INI file names it, and only when
    // the data folder's permission list holds it; every refusal has said why.
    if (conflict::CheckRemoteConflictRun(DataPath, ParamStr(3)) != conflict::TRemoteCheck::Allowed) return Ends();
    // The WSID names the check's files: text of the INI file that is no WSID is none,
    // whatever the permission list holds.
    const std::string own = rtl::AnsiUpperCase(IniOwnWsid());
    if (own.empty()) {
        ui::MessageDlg(conflict::RemoteCheckRefusalText(conflict::TRemoteCheck::NoOwnWsid, ParamStr(3), WsidPieces[1]),
                       ui::mtError, {ui::mbOK});
        return Ends();
    }
    Wsid = own;
    Panel7->setText(Q("  WSID " + Wsid));
    ConflictsSB->click();
    Ends();
}

// ---- Exit -------------------------------------------------------------------------------------

void TQvlMainF::closeEvent(QCloseEvent* event) {
    bool allowed = false;
    ui::Guarded([&] {
        Hourglass();
        if (!CloseTheApplication()) {
            DefaultCursor();
            return;
        }
        allowed = true;
        CloseHeldFiles();
        ui::ProcessMessages();
        // The backup reminder's check at exit joins here with the backup of the data
        // folder.
        DefaultCursor();
    });
    if (!allowed) {
        DefaultCursor();
        event->ignore();
        return;
    }
    closed_ = true;
    event->accept();
    emit Closed();
}

void TQvlMainF::CloseHeldFiles() {
    const struct {
        int slot;
        const char* failure;
    } held[] = {{YClientNum, "Error attempting to close Client file."},
                {YCaseNum, "Error attempting to close Case file."},
                {YTableNum, nullptr}};
    for (const auto& h : held) {
        try {
            if (IsFileOpen(h.slot)) CloseBtrFile(h.slot);
        } catch (const std::exception& e) {
            if (h.failure) Error(std::string(h.failure) + "\r\r" + e.what());
        }
    }
}

bool TQvlMainF::CloseTheApplication() {
    if (!SkipExitConfirm &&
        ui::MessageDlg("Exit " + ProgramTitle, ui::mtConfirmation, ui::mbYesNo) != ui::mrYes) {
        DefaultCursor();
        return false;
    }
    if (AreOthersLoaded("Exit")) {
        DefaultCursor();
        Information("The following " + ProgramTitle + " programs are running:\r\r" + RunningPrograms +
                    "\r\rYou must close all of them before exiting " + ProgramTitle + ".");
        return false;
    }
    try {
        FreePrinterList();
    } catch (const std::exception& e) {
        Error(std::string("Error attempting to free printer list.\r\r") + e.what());
    }
    try {
        if (WsDM && !WsDM->ExitWsFunc()) DefaultCursor();
    } catch (const std::exception& e) {
        Error(std::string("Error attempting to delete records from wsfunc file.\r\r") + e.what());
    }
    // The sibling programs read the user's rights from the registry: they go with the
    // last main window of the workstation.
    try {
        if (!IsDuplicateInstance(SuiteClass::Qvlmain)) BlankSecurityFromReg();
    } catch (const std::exception& e) {
        Error(std::string("Error attempting to remove Quorvant security data from the Windows registry.\r\r") +
              e.what());
    }
    return true;
}

void TQvlMainF::ExitButtonClick() { close(); }

void TQvlMainF::FormDestroy() {
    if (destroyed_) return;
    destroyed_ = true;
    // The calendar-items report's working list goes with that report.
    try {
        DeletePrebillRdFiles();
    } catch (const std::exception& e) {
        Error(std::string("Error attempting to delete temporary files.\r\r") + e.what());
    }
}
