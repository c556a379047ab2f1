#pragma once
// The report screen TReportF: the parameters of one report in range mode, the button
// bar, the Reports and Options menus. Every rule is TReportScreen's; the form shows its
// state and hands it the user's actions.
//
// Opened on ReportNum (and UnpostMode for Unpost from History) and shown modally; a
// report the user has no right to closes the form as it is shown.
#include <QDialog>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "reports/ReportScreen.h"
#include "reports/ScreenLists.h"
#include "reports/StackGrid.h"
#include "reports/StackWorker.h"

class QAction;
class QGroupBox;
class QLabel;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;
class QMenu;
class QMenuBar;
class QPushButton;
class QScrollArea;
class QTableWidget;
class QWidget;

class TReportF : public QDialog {
    Q_OBJECT
public:
    explicit TReportF(QWidget* owner = nullptr, std::unique_ptr<TReportListSide> lists = reports::ScreenLists());
    ~TReportF() override;

    TReportScreen Screen;

    QMenuBar* MainMenu1;
    QMenu* Reports1;
    QMenu* Options1;
    QWidget* ButtonP;
    QWidget* ParamP;

    // The widget or the menu item of a component name (null when the form has none).
    QWidget* Control(const std::string& name) const;
    QAction* MenuItem(const std::string& name) const;

    void FormCreate();
    // The state after showing: false when the report was refused (the form closes).
    bool FormShow();
    // Shows the screen's state on the widgets.
    void Sync();
    // Runs a rule of the screen on the widgets' values and shows the outcome.
    void Act(const std::function<void()>& rule);
    // The report-writer items, by their tag 1-5: the stacker left first, then the report
    // writer started on that family.
    void BESKforCases1Click(int tag);

    // ---- List mode (ReportListu.cpp) -----------------------------------------------------
    // The report lists, when the screen has them (null with a stand-in list side).
    reports::TScreenLists* ListSide() const { return listSide_; }
    QLabel* Label1;  // "List name"
    QLabel* Label8;  // the list's file name
    QTableWidget* RepListDBG;
    QWidget* RepListDBN;  // the navigator: buttons named RepListDBN + First, Prior, ...
    QPushButton* BitBtnResortList;

    enum class ListNavBtn { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };
    QPushButton* ListNavigatorButton(ListNavBtn button) const;
    void ListNavigatorClick(ListNavBtn button);
    // The navigation and editing items by their Tag (0 first ... 7 exit, 8 save).
    void GotoFirst1Click(int tag);
    // A move to a row of the grid: the entry being edited is saved first; false when the
    // save was refused.
    bool GoToListRow(int row);
    // A move to another column of the current row: the column left is checked first.
    bool GoToListColumn(int column);
    // What the user typed into a key cell of the current row.
    void TypeInListCell(int column, const std::string& text);
    // The date picker of a date column (1 to 4) given a date and left.
    void SetListDate(int picker, rtl::TDateTime date);
    void ListDblClick(int column);
    void ListTitleClick(int column);
    int ListRowCount() const;
    int ListCurrentRow() const { return listRow_; }
    std::string ListCellText(int row, int column) const;
    std::string ListColumnTitle(int column) const;
    int ListColumnIndex(const std::string& field) const;
    // The date picker (1 to 4) of a grid column; 0 for a key column.
    int ListPicker(int column) const;
    void FillListGrid();

    // ---- The report stacker (ReportStacku.cpp) ---------------------------------------------------
    QGroupBox* RptChoiceGB = nullptr;
    QTreeWidget* RptTreeView = nullptr;
    QGroupBox* ReportsInStackGB = nullptr;
    QTableWidget* StackGrid = nullptr;
    QWidget* UpDown1 = nullptr;  // its arrows: UpDown1Up, UpDown1Down
    QSpinBox* SpinEdit1 = nullptr;
    QPushButton* BtnHaltStack = nullptr;
    QLabel* StackProgressLabel = nullptr;
    QLabel* Label2 = nullptr;

    void MiReportStackerClick();
    void RunStacker();
    void MIDifferentStackClick();
    void FillRptChoiceTreeView();
    // A click on a tree item; the item's report number as the node carries it.
    void RptTreeViewClick(QTreeWidgetItem* item);
    void IgnoreRptSBClick();
    void AddThisToStackClick();
    void DeleteRptFromStackClick();
    void ReportsInStackLBDblClick();
    void StackRptOKSBClick();
    void StackRptExitSBClick();
    void StackGridSelectCell(int row);
    void UpDown1Click(bool up);
    void SpinEdit1Change(int value);
    // False: nothing started (always, the worker does the rest).
    bool PrintTheStack();
    void BtnHaltStackClick();
    // The Help menu: "Quorvant Help" and "About".
    void QuorvantHelp1Click();
    void About1Click();
    // True from the start of a stack run until its end has been shown.
    bool StackRunning() const;
    // Runs the event loop until a running stack's end has been shown (tests).
    void WaitForStack();
    int StackEntryCount() const { return static_cast<int>(stackRows_.size()); }
    int StackSelectedRow() const { return stackRow_; }
    const std::vector<reports::TStackRow>& StackRows() const { return stackRows_; }

signals:
    // A stack run is over and its end shown: the stacker takes the user's edits again.
    void StackFinished();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Closing runs FormClose once, whichever way the form ends.
    void done(int result) override;

private:
    void Build();
    // The parameter panel laid out anew for what the screen now shows: the report's rows
    // in its layout's order, each caption in the left column and its control with the
    // companions on its row in the right one; the list, the stacker's groups and the
    // stack's progress in their own rows. The form grows to what it needs, as far as the
    // screen allows; the panel scrolls the rest.
    void LayOutParams();
    // Run for a single report: the screen's values, the chosen list and Printing Choices
    // handed to the report programs' run.
    bool RunSingleReport();
    void AddWidget(const std::string& name, QWidget* widget);
    QAction* AddItem(QMenu* menu, const std::string& name, const std::string& caption, bool checkable = false);
    void Pull();
    void FillEmployees();
    void BuildList();
    // The grid's columns and size for the list now open; places the list-mode controls.
    void LayOutList();
    void SyncList();
    // A list action: a refused check has said why and ends it; the screen is shown anew.
    void ListAct(const std::function<void()>& rule);
    void SetListCell(int row, int column);

    void BuildStacker();
    void ConnectStacker();
    // The stacker's controls after the screen's state is shown: editing is off during a run.
    void SyncStacker();
    bool FillStackGrid();
    void ShowStackGrid();
    void PlaceStackControls();
    void SizeStackGroup();
    void PutStackInAddMode();
    void AfterModifyRptInStack();
    // Leaving the stacker (another report, closing): the grid's order and copies into the
    // stack file, then the stacker's groups hidden.
    void ClearStackControls();
    // Exit and closing while a stack runs: refused with the message; true when refused.
    bool StackRunRefusesClose();
    // The report-data fields of the entry being modified, into the parameter controls.
    void FillFields(const reports::TReportDataRec& rec);
    void SetUpRangeEditsForStack(const reports::TReportDataRec& rec);
    // False when the entry's list could not be opened (the stacker is idle again).
    bool SetUpListEditsForStack(const reports::TReportDataRec& rec);
    std::vector<reports::TStackRow> stackRows_;
    int stackRow_ = 0;
    bool treeClickOffItem_ = false;
    int modifyReport_ = 0;
    std::unique_ptr<reports::TStackRunView> stackView_;
    std::unique_ptr<reports::TStackWorker> stackWorker_;  // declared after its view: ends first

    reports::TScreenLists* listSide_ = nullptr;
    std::vector<reports::TListColumn> listColumns_;
    std::vector<titan::TBookmark> listRows_;
    std::vector<QPushButton*> listNavigator_;
    int listRow_ = -1;
    int listColumn_ = 0;
    bool listFilling_ = false;

    QScrollArea* paramScroll_ = nullptr;
    std::map<std::string, QWidget*> widgets_;
    std::map<std::string, QAction*> actions_;
    bool shown_ = false;
    bool syncing_ = false;
    bool closed_ = false;
    bool employeesFilled_ = false;
    unsigned sortReport_ = 0;
};
