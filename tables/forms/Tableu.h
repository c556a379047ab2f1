#pragma once
// Table Maintenence: the firm's simple code tables of YTable.lf edited in a grid. The
// user picks a table (and for groups a group type), adds, changes and deletes codes,
// searches by code or description and prints the list. Every decision is TCodeTable's;
// this form shows its table and hands it the user's actions.
//
// Opened on a table letter (the main window's TableTypeCode, or the letter given), with
// the FormInitOk handshake, and shown modally.
#include <QDialog>

#include <functional>
#include <string>
#include <vector>

#include "core/forms/FormKit.h"
#include "tables/CalendarItems.h"
#include "tables/CodeTable.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QTableWidget;

namespace forms {
class RadioGroup;
}

class TTableF : public QDialog {
    Q_OBJECT
public:
    // letter: the table to open on (blank: none); group: the group type wanted when the
    // letter is the group table.
    explicit TTableF(char letter, char group = 'F', QWidget* owner = nullptr);
    // On the main window's TableTypeCode.
    explicit TTableF(QWidget* owner = nullptr);
    ~TTableF() override;

    QMenuBar* MainMenu1;
    QMenu* File1;
    QAction* Exit1;
    QMenu* Options1;
    QAction* Print1;
    QAction* ViewList1;
    QMenu* Help1;
    QAction* QuorvantHelp1;
    QAction* About1;
    QLabel* TopP;
    forms::RadioGroup* ChoosetypeRG;
    forms::RadioGroup* ChooseGroupRG;
    forms::RadioGroup* SearchRG;
    QLineEdit* IncSearchEB;
    QLabel* FirstL;
    QLabel* LastL;
    QLabel* CutL;
    QTableWidget* TableDBG;
    forms::Navigator* TableDBN;  // buttons named TableDBN + First, Prior, ...
    QPushButton* RunReportSB;
    QPushButton* ViewSB;
    QPushButton* ExitSB;
    QPushButton* BtnExpand;
    QPushButton* UtbmsSB;
    // The task code of the substitution row shown, above the grid of table X.
    QLabel* TaskCodeP;

    // The calendar item panel, shown for table I: the colour legend, the items in their
    // colours, the sort and the buttons that open the item form.
    QWidget* PanelItems;
    QWidget* ItemLegend;
    QTableWidget* StringGridItems;
    forms::RadioGroup* RadioGroup1;
    QPushButton* AddBitBtn;
    QPushButton* EditBitBtn;
    QPushButton* DeleteBitBtn;

    TCodeTable Codes;
    // Printing Choices (mode, report number); the program's dialog unless a test sets it.
    std::function<void(int mode, int rptNum)> AskPrintingChoices;

    enum class NavigateBtn { First, Prior, Next, Last, Insert, Delete, Post, Cancel, Refresh };

    void FormCreate();
    // Once: opens the table asked for, or closes the form when YTable.lf is missing.
    void FormActivate();

    // ---- The user's actions -------------------------------------------------------------
    void ChoosetypeRGClick(int item);
    void ChooseGroupRGClick(int item);
    void SearchRGClick(int item);
    // What is in the search box after a key.
    void IncSearch(const std::string& text);
    void NavigatorClick(NavigateBtn button);
    // A move to a row of the grid: the row being edited is saved first; false when the
    // save was refused.
    bool GoToRow(int row);
    // What the user typed into a cell of the current row; a statement group function is
    // given as its text or its letter.
    void TypeInCell(int column, const std::string& text);
    // Leaving the code column: the code check.
    bool CodeColExit();
    // A key typed on the grid. On the description of a table that holds 30 characters,
    // a stored description already that long moves the selection to the code instead of
    // starting to type over it; true when the key was taken that way.
    bool GridKeyPress();
    void TitleClick(int column);
    void RunReportSBClick();
    void ViewSBClick();
    void ExitSBClick();
    void BtnExpandClick();
    void UtbmsSBClick();
    void QuorvantHelp1Click();
    // Add (edit false) or Edit the selected item through the item form.
    void AddBitBtnClick(bool edit);
    void DeleteBitBtnClick();
    void RadioGroup1Click(int item);
    // The panel read anew from the file.
    void LoadItemPanel();
    // The items the panel lists, in the rows' order.
    const std::vector<TCalendarItem>& Items() const { return items_; }
    void About1Click();

    // ---- What the grid shows -------------------------------------------------------------
    void FillGrid();
    int RowCount() const;
    int CurrentRow() const { return row_; }
    int ColumnCount() const;
    std::string CellText(int row, int column) const;
    std::string ColumnTitle(int column) const;
    int ColumnIndex(const std::string& field) const;
    QToolButton* NavigatorButton(NavigateBtn button) const;
    // The list file last shown on the screen, for the View button.
    const std::string& LastListFile() const { return lastListFile_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void Build();
    // Lays out the grid for the table (and group type) now chosen.
    void SetUpDBG();
    bool SaveRow();
    bool StartEdit();
    bool StartInsert(const std::string& code);
    void FocusEditColumn();
    void SetCurrentCell(int row, int column);
    std::string FieldText(const std::string& field) const;
    void FillItemGrid();
    // The item of the selected panel row; null when no item row is selected.
    const TCalendarItem* SelectedItem() const;
    void ShowTaskCode();

    char requestedLetter_;
    char requestedGroup_;
    std::vector<codetable::Column> columns_;
    std::vector<titan::TBookmark> rows_;
    std::string lastListFile_;
    int row_ = -1;
    int column_ = 0;
    bool activated_ = false;
    bool filling_ = false;
    bool skipCodeCheck_ = false;
    bool substitutionsChecked_ = false;
    std::vector<TCalendarItem> items_;
};
