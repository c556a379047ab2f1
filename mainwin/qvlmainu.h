#pragma once
// The main window. Its creation (FormCreate) makes the workstation ready to work: the
// registered messages, the number format, the registry settings, the WSID, the data
// folder and its record, the blank-file offer, the screen-configuration file, the
// security file and the login, the sign-in and the printer settings file. Its first
// showing sets its look and the options kept in the registry and arms the deferred
// start-up, which the first idle moment runs. Closing it is the program's exit: the
// confirmation, the refusal while other programs of the suite run, the sign-off and the
// clearing of the user's security values.
//
// A step of the creation that asks the program to end (ui::Terminate) stops the
// creation there; the window is still made and shown and the program ends as soon as
// its main loop starts, without the exit routine.
#include <QMainWindow>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "mainwin/DashOptions.h"
#include "mainwin/MenuTable.h"
#include "platform/bus/Window.h"
#include "platform/titan/Table.h"

class QAction;
class QActionGroup;
class QCheckBox;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QTableWidget;
class QTimer;
class QToolButton;
class TCalRptF;
class TSysDateF;

class TQvlMainF : public QMainWindow {
    Q_OBJECT
public:
    // Runs FormCreate.
    explicit TQvlMainF(QWidget* parent = nullptr);
    // Runs FormDestroy.
    ~TQvlMainF() override;

    // ---- Menus: the items the start-up, the exit and the tests reach ---------------------------
    // Every other item of the tree (mainwin/MenuTable.cpp) is reached through its menu or
    // by its component name (MenuItem).
    QMenu* File1;
    QAction* Settings1;
    QAction* MenuShortcuts1;
    QAction* ViewStatementEmailLog1;
    QMenu* BackupOperations1;
    QAction* BackupReminder1;
    QAction* ExecuteBackupNow1;
    QAction* DeleteSelectedBackupFiles1;
    QAction* Exit1;

    QMenu* Options1;
    QAction* Settings2;
    QAction* Changesystemdate1;
    QAction* ChangeWSID1;
    QAction* Security1;
    QAction* WSIDNames1;
    QAction* Wsfunction1;
    QAction* ModifyEmailOptions1;
    QAction* Enablecasedescriptionlookup1;
    QAction* NewOption1;  // "Ricoh upload"
    QAction* GotoQuorvantcom1;
    QAction* Deletetemporaryfiles1;
    QMenu* ResizeScreen1;
    QAction* Increase1;
    QAction* Decrease1;
    QAction* Reset1;
    QAction* AutoRetainers1;
    QAction* ViewBillingGeneratorlog1;
    QAction* ExpandnarrativecodesinBillingGenerator1;
    QMenu* CalDisplayDays1;       // "Number of days for calendar items display (0-9): " + n
    std::vector<QAction*> CD;     // CD0 .. CD9
    QAction* ShowCalendarItems1;
    QAction* SpecifyEmployeeForCalendarReport1;
    QAction* StayAlive1;
    QMenu* DefaultOpen1;          // "Set default opening screen..."
    std::vector<QAction*> DefaultScreen;  // Tags 0-5: None, Transactions, Conflict, Clients, Matters, Account Status
    QAction* Krvinterrupt1;

    QMenu* MainMenu1;
    QMenu* Interfaces1;
    QAction* HBImportMatters1;
    QAction* MergeDatabases1;
    QMenu* Tables1;
    // The task, activity and expense code items: those numbered 1 are the Tables popup's
    // (the names the button shortcuts use), those numbered 2 the main menu's.
    QAction* TaskCodes1;
    QAction* ActivityCodes1;
    QAction* ExpenseCodes1;
    QMenu* FileUtilities1;
    QAction* Backup1;
    QAction* Restore1;

    QMenu* Dashboard1;
    QAction* DashboardShow1;
    QMenu* Timekeeper1;
    QActionGroup* TimekeeperGroup;

    QMenu* BatchFunctions1;
    QAction* Displaybatchinformation1;
    QAction* Recoverremotetransactionbatch1;
    QAction* Importaremotebatch1;

    QMenu* OneClickBESKs1;
    // Slots 0-9 the report items, then the refresh item after the last of them.
    std::array<QAction*, 11> OneClickItems{};

    QMenu* Help1;
    QAction* QuorvantHelp1;
    QAction* About1;

    // Popup menus of the buttons.
    QMenu* BillingCyclePU;
    QMenu* TransactionPU;
    QMenu* ReportPU;
    QMenu* TablePU;
    QAction* TaskCodes2;
    QAction* ActivityCodes2;
    QAction* ExpenseCodes2;
    QAction* BudgetPhases1;
    QMenu* InterfacePU;
    QAction* HBImportMatters2;
    QAction* MergeDatabases2;
    QMenu* FileUtilPU;
    QAction* Backup2;
    QAction* Restore2;

    // ---- The window ---------------------------------------------------------------------------
    QFrame* Panel1;  // the information panel
    QLabel* Label1;  // the program's title
    QLabel* ProgDirL;
    QFrame* Shape1;
    QFrame* Shape2;
    QFrame* Shape3;
    QFrame* Shape4;
    QFrame* Shape5;
    QFrame* Shape6;
    QFrame* Panel2;  // the button panel
    QToolButton* BillingCycleSB;
    QToolButton* TransactionSB;
    QToolButton* AccountStatSB;
    QToolButton* ReportsSB;
    QToolButton* ClientSB;
    QToolButton* MatterSB;
    QToolButton* TablesSB;
    QToolButton* CaseMmgtSB;
    QToolButton* DocketSB;
    QToolButton* ConflictsSB;
    QToolButton* InterfacesSB;
    QToolButton* FileUtilitesSB;
    QCheckBox* DashboardCB;
    QFrame* Panel4;  // the status bar
    QFrame* Panel5;
    QLabel* LabelDBCap;
    QLabel* LabelDBLoc;
    QLabel* Panel6;  // working date and time
    QLabel* Panel7;  // the WSID
    QTimer* Timer1;
    QTimer* TimerStayAlive;

    titan::TTable SecTB;
    titan::TTable ClientTB;
    titan::TTable ReportTB;

    // The twelve buttons in Tag order.
    std::vector<QToolButton*> SpeedButtons() const;

    // ---- Creation and showing ----------------------------------------------------------------
    void FormCreate();
    void FormShow();
    // The first idle moment after the first showing runs the deferred start-up.
    void AppOnIdle();
    // The deferred start-up: the update reminder and the working date (without a second
    // parameter), the window's layout, the command-line mode asked for, and otherwise
    // the user's default opening screen.
    void Main();
    // The second parameter "CONFLICT": the conflict check of this workstation, when the
    // permission list allows it, then the end of the program.
    void RemoteConflictCheck();
    // Any other second parameter: the unattended Post or Unpost to History.
    void UnattendedRun();
    // The status panel's clock; after an unattended Unpost, the end of the program.
    void Timer1Timer();
    // The security file and the login; false when the program is to end.
    bool SecurityModule();
    void PassWordEntry();
    // The settings form; false when the program is to end.
    bool GoToReger();
    void ShowDataFolderLabels(int mode, const std::string& text = "");
    void DoButtons();

    // ---- The option items (mainwin/OptionItems.cpp) ------------------------------------------
    // "Settings" of the File and the Options menu, also a right click on the data folder.
    void SettingsClick();
    // Also a right click on the working date.
    void Changesystemdate1Click();
    // The working-date dialog with this workstation's labels, shown modally; afterwards
    // the date passed to the suite's programs follows the working date. False, with
    // nothing shown, when the dialog cannot be made.
    bool AskWorkingDate();
    // The working-date dialog's workstation labels: the WSID and its name.
    void FormatSysDateF(TSysDateF& form);
    // Also a right click on the WSID.
    void ChangeWSID1Click();
    void Security1Click();
    void WSIDNames1Click();
    void Wsfunction1Click();
    void ModifyEmailOptions1Click();
    void Enablecasedescriptionlookup1Click();
    void AutoRetainers1Click();
    void ExpandnarrativecodesinBillingGenerator1Click();
    void Deletetemporaryfiles1Click();
    // The log viewers.
    void ViewStatementEmailLog1Click();
    void ViewBillingGeneratorlog1Click();
    // The items of "Set default opening screen...".
    void DefaultScreenNone1Click(QAction& item);
    // The screen chosen there, opened at the end of an interactive start.
    void OpenDefaultScreen();
    void Krvinterrupt1Click();
    void GotoQuorvantcom1Click();
    void QuorvantHelp1Click();
    void About1Click();
    // An item of the Dashboard menu's Timekeeper list.
    void DashboardTimekeeperClick(QAction& item);

    // ---- The dashboard (mainwin/DashPanel.cpp) -------------------------------------------------
    QFrame* PanelDashboardOptions;
    std::array<QCheckBox*, DashOptionCount + 1> DashCheckBoxes{};  // CheckBox1 ... CheckBox11 by option
    QPushButton* SaveDashboardOptionsButton;
    QFrame* PanelDash;
    std::array<QFrame*, DashGridCount + 1> DashSubPanels{};  // PanelTopLeft ... PanelBottomRight by position
    std::array<QLabel*, DashGridCount + 1> DashLabels{};     // LabelTopLeft ... LabelBottomRight
    std::array<QTableWidget*, DashGridCount + 1> DashGrids{};  // Grid1 ... Grid4
    TDashOptions DashOptions{};
    bool DashOptionsChanged = false;
    void DashBoardSetUp();
    void ResetDashOptions();
    void Showdashboard1Click();
    void CheckBox1Click();
    void SaveDashboardOptionsButtonClick();
    void CheckBoxDashboardClick();
    // A completion message of report 1 to 9, from the dashboard program (sender) only.
    void DashReportMessage(int report, bus::WPARAM sender);
    void DisplayDashReport(int report);
    void SetSubPanels();
    void HideUnusedDashGrids(const std::array<bool, DashGridCount + 1>& shown);

    // ---- The calendar items (mainwin/CalendarItemsMenu.cpp) ----------------------------------
    TCalRptF* CalRptF = nullptr;
    std::vector<std::string> NarrativeList;
    bool NarrativeListBuilt = false;
    void RunCalendarReport();
    void ConstructCalendarReport(const std::vector<std::string>& entries);
    void Showcalendaritems1Click();
    void CD0Click(QAction& item);
    void EmpCode1Click();
    // An item whose function is not built yet: says so, and puts back a tick the click
    // moved. `what` names the function; the item's caption when empty.
    void ItemNotAvailable(QAction& item, const std::string& what);

    // ---- The work items (mainwin/MainMenus.cpp) ---------------------------------------------
    // An item of the menu table: its right test, then what it leads to.
    void RunItem(QAction& item, const MenuItemDef& def);
    // An item of the window by its component name; null when there is none.
    QAction* MenuItem(const std::string& name) const;
    // Table Maintenance on the item's table, then the completion a sibling waits for.
    void NarrDescMIClick(QAction& item);
    // The report screen on the item's report; Post and Unpost set the unpost mode first.
    void RunReportScreen(const MenuItemDef& def);
    // The statement format editor, on the page it was left on.
    void StmtCharMIClick();
    // System Options, opened on the page it was left on.
    void SysOpMIClick();
    bool CallConflicts();
    // The main window's messages from the suite's programs.
    bus::LRESULT DefaultHandler(bus::UINT message, bus::WPARAM wParam, bus::LPARAM lParam);
    // The one-click report list.
    void LoadBESKReports(bool force);
    void OneClickBESKs1Click();
    void RefreshBESKListClick();
    void NewItemClick(QAction& item);
    // A right-button release on one of the seven buttons with a popup.
    void ButtonShortcut(QToolButton& button);
    void MenuShortcuts1Click();
    // The hover highlight of the buttons.
    void Shape1MouseMove(QObject* under);
    void HighLightOff();

    // ---- Exit ---------------------------------------------------------------------------------
    bool CloseTheApplication();
    void ExitButtonClick();
    void FormDestroy();

    // The window other programs of the suite find by class and caption (null once the
    // creation asked the program to end: a copy on its way out is nobody to yield to).
    bus::Window* AppWindow() const { return appWindow_.get(); }
    bool DeferredStartArmed() const { return startArmed_; }
    // The first idle moment has run the deferred start-up.
    bool DeferredStartDone() const { return deferredStartRun_; }
    bool FormClosed() const { return closed_; }

signals:
    // The user's close went through: the program ends.
    void Closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // The status bar's right clicks and the buttons' right and double clicks.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenus();
    // What the buttons, the dashboard check box and the status bar do.
    void ConnectControls();
    void PopupBeside(QMenu& popup, const QToolButton& at);
    void SendCompletion();
    void UncheckKrvInterrupt();
    void BuildWindow();
    void ReadWorkstationOptions();
    void OfferBlankFiles();
    void BuildTimekeeperMenu(const std::string& dashTK);
    void BuildDashPanels();
    void ShowDashPanel(QWidget* shown);
    // A shown report's grid and caption fitted to its panel as it is now.
    void LayOutDashGrid(int position);
    void FitDashGridFont(QTableWidget& grid, int width);
    void SetLabelFontSize(QLabel& label);
    // False when the help folder cannot be made: the rest of the showing is skipped.
    bool CopyHelpFile();
    void LayOut();
    void SetCaption(const std::string& caption);
    // The steps of the exit once it is allowed.
    void CloseHeldFiles();

    std::unique_ptr<bus::Window> appWindow_;
    bool startArmed_ = false;
    bool deferredStartRun_ = false;
    bool cmdRunPending_ = true;  // a command-line mode runs once
    bool destroyed_ = false;
    bool closed_ = false;
};

// The main window of the running program.
extern TQvlMainF* QvlMainF;
