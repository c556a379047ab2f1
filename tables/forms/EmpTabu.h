#pragma once
// Employee Table: the firm's employees in a grid above, the rate codes of the current
// employee in a grid below. Every decision is TEmpTable's; this form shows its two
// tables and hands it the user's actions.
//
// Opened by the main window with the FormInitOk hand-off and shown modally; the tables
// open on the first activation.
#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/forms/FormKit.h"
#include "tables/EmpTable.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QTableWidget;

class TEmpTableF : public QDialog {
    Q_OBJECT
public:
    explicit TEmpTableF(QWidget* owner = nullptr);
    ~TEmpTableF() override;

    QMenuBar* MainMenu1;
    QAction* Exit1;
    QAction* SortByCode1;
    QAction* SortByLastName1;
    QAction* HideRateTable1;
    QAction* CopyRates1;
    QAction* DeleteRates1;
    QAction* InactivationWizard1;
    std::vector<QAction*> ReportItems;  // tags 0-6
    QAction* KRVinterrupt1;
    QAction* AdvancedRates1;
    QAction* QuorvantHelp1;
    QAction* About1;
    QLabel* SearchL;
    QLineEdit* SearchEB;
    QTableWidget* EmpDBG;
    forms::Navigator* EmpDBN;  // buttons named EmpDBN + First, Prior, ...
    QLabel* RateL;
    QTableWidget* RateDBG;
    forms::Navigator* RateDBN;
    QPushButton* CopyRateB;
    QPushButton* DeleteRateB;

private:
    // Made before Emp, which tells the user through it, and gone after it.
    std::unique_ptr<TEmpTableUi> formUi_;

public:
    TEmpTable Emp;

    enum class NavigateBtn { First, Prior, Next, Last, Insert, Delete, Post, Cancel, Refresh };

    void FormCreate();
    // Once: opens the tables on the first employee.
    void FormActivate();
    bool Activated() const { return activated_; }

    // ---- The user's actions -------------------------------------------------------------
    void EmpNavigatorClick(NavigateBtn button);
    void RateNavigatorClick(NavigateBtn button);
    // Moves to a row of the employee grid; the row being edited is saved first.
    bool GoToEmpRow(int row);
    bool GoToRateRow(int row);
    // What the user typed into a cell of the current row.
    void TypeInEmpCell(int column, const std::string& text);
    void TypeInRateCell(int column, const std::string& text);
    // Leaving a column of the current row: its check. False keeps the column.
    bool EmpDBGColExit(int column);
    bool RateDBGColExit(int column);
    void TitleClick(int column);
    void SortBy(int index);
    void SearchEBChange(const std::string& text);
    void HideRateTable1Click();
    void CopyRateBClick();
    void DeleteRateBClick();
    void InactivationWizard1Click();
    void ReportClick(int tag);
    void KRVinterrupt1Click();
    void AdvancedRates1Click();
    void About1Click();
    void Exit1Click();
    // The department or class look-up (DeptDBLU, ClassDBLU) on the current value; the
    // code chosen goes into the row. True when one was chosen.
    bool CodeLookup(emptable::TCodeKind kind);
    // The rate grid entered: a new employee just posted gets its first rate row.
    void RateDBGEnter();

    // ---- What the grids show --------------------------------------------------------------
    void FillEmpGrid();
    void FillRateGrid();
    std::string EmpCell(int row, int column) const;
    std::string RateCell(int row, int column) const;
    int EmpRow() const { return emp_.row; }
    QToolButton* EmpNavigatorButton(NavigateBtn button) const;
    QToolButton* RateNavigatorButton(NavigateBtn button) const;

    // Column numbers of the employee grid.
    enum EmpColumn { ColCode, ColLast, ColFirst, ColDept, ColClass, ColBudget, ColHours, ColHired, ColActive };
    enum RateColumn { ColRateCode, ColRate };

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void Build();
    forms::Navigator* MakeNavigator(const QString& name, bool rates);
    void CurrentEmployeeChanged();
    void ShowRateArea(bool shown);
    bool SaveEmp();
    bool SaveRate();
    std::string EmpFieldText(int column);
    std::string RateFieldText(int column);

    // A grid over one table: the rows' bookmarks as last read and the current cell.
    struct TGridState {
        QTableWidget* grid = nullptr;
        titan::TTable* table = nullptr;
        int columns = 0;
        int keyColumn = 0;  // typed only into a new row
        std::vector<titan::TBookmark> rows;
        int row = -1, column = 0;
    };
    // Lists the table's rows from the first and comes back to the current one; while a
    // row is edited only that row is shown anew.
    void FillGrid(TGridState& g, const std::function<std::string(int column)>& text);
    void SetCell(TGridState& g, int row, int column);
    static std::string Cell(const TGridState& g, int row, int column);
    // The row a move button of the navigator goes to.
    static int MoveTarget(const TGridState& g, NavigateBtn button);
    // Moves to a row after saveFirst has saved the row being edited.
    bool GoToRow(TGridState& g, int row, const std::function<bool()>& saveFirst);
    // The grid's signals: a move to another row, a column left (false keeps it), a
    // cell typed into.
    void ConnectGrid(TGridState& g, const std::function<bool(int row)>& goTo,
                     const std::function<bool(int column)>& columnExit,
                     const std::function<void(int column, const std::string& text)>& typeIn);

    TGridState emp_;
    TGridState rate_;
    bool activated_ = false;
    bool filling_ = false;
    bool rateHidden_ = false;
};
