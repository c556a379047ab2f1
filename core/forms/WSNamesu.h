#pragma once
// The WSID names form: the site's list of WSIDs and their descriptions (WsName.lc in the
// program folder), edited in a grid over the table WsidNameTB with its navigator, a
// delete mode for several rows at once, and the printed list.
//
// The grid shows the records of WsidNameTB in its index order (index 1 by WSID, index 2
// by description; a click on a column title chooses). Moving to another row posts the
// row being edited, or cancels it when it was left untouched; WSidName2TB is the second
// cursor through which a WSID is looked up for duplicates. Created with the FormInitOk
// handshake and shown modally.
#include <QDialog>

#include <memory>
#include <string>
#include <vector>

#include "core/forms/FormKit.h"
#include "platform/titan/Table.h"

class QAction;
class QGroupBox;
class QMenu;
class QMenuBar;
class QPushButton;
class QTableWidget;

// Help: the help viewer on the help file (c:\qvwhelp\qvwhelp.chm when it exists, else the
// program folder's); the Workstation function screen shares it.
void ShowQuorvantHelp();

class TWSNamesF : public QDialog {
    Q_OBJECT
public:
    explicit TWSNamesF(QWidget* owner = nullptr);
    ~TWSNamesF() override;

    QMenuBar* MainMenu1;
    QMenu* File1;
    QAction* Print1;
    QAction* Exit1;
    QMenu* Edit1;
    QAction* Add1;
    QAction* Delete1;
    QMenu* Help1;
    QAction* QuorvantHelp1;
    QAction* About1;
    QTableWidget* WsidNameDBG;
    forms::Navigator* WsidNameDBN;  // buttons named WsidNameDBN + First, Prior, ...
    QGroupBox* DeleteGB;
    QPushButton* ExitDeleteBB;
    QPushButton* DeleteBB;
    QPushButton* DeleteAllBB;

    titan::TTable WsidNameTB;
    titan::TTable WSidName2TB;

    enum class NavigateBtn { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };

    // The creation's work (run by the constructor); FormInitOk is set when the file is
    // there and both tables are open.
    void FormCreate();
    void FormActivate();
    void FormClose();

    // ---- The grid, as the user works it ----------------------------------------------------
    // Shows the table's records again, the current one current.
    void FillGrid();
    // A move to a cell: a click, a key. False when the move was refused (the row could
    // not be posted, a duplicate WSID).
    bool GoToCell(int row, int column);
    // What the user typed into the current cell, as the cell's editor hands it over.
    void TypeInCell(const std::string& text);
    // Enter: the next column; on the description, the row is posted (an inserted row is
    // followed by a new one) or the next row's WSID is current.
    void EnterKey();
    void NavigatorClick(NavigateBtn button);
    void WsidNameDBGTitleClick(int column);
    void WsidNameDBGColEnter();
    // Leaving a column: the duplicate test for the WSID column; false refuses the move.
    bool WsidNameDBGColExit();
    // Hooked to WsidNameTB: the checks before a row is posted (a refusal ends the post
    // silently).
    void WsidNameTBBeforePost();
    // The WSID (blank-padded to 2) is in the file already: its description.
    bool FindWsid(const std::string& wsid, std::string& description);

    // ---- Menus and delete mode --------------------------------------------------------------
    void Add1Click();
    void Delete1Click();
    void Print1Click();
    void Exit1Click();
    void QuorvantHelp1Click();
    void About1Click();
    void ExitDeleteBBClick();
    void DeleteBBClick();
    void DeleteAllBBClick();
    // Delete mode: rows chosen for deletion.
    void SelectRow(int row, bool selected);

    int CurrentRow() const;
    int CurrentColumn() const;
    int RowCount() const;
    bool InDeleteMode() const { return deleteMode_; }
    const std::string& RememberedWsid() const { return rememberedWsid_; }
    std::string CellText(int row, int column) const;
    // The button of the navigator.
    QToolButton* NavigatorButton(NavigateBtn button) const;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Posts the row being edited or cancels it when untouched; false when refused.
    bool LeaveRow();
    bool PostRow(bool continueEntry);
    void SetCurrentCell(int row, int column);
    void SetEditingControlsEnabled(bool enabled);
    titan::TField& ColumnField(int column);

    std::unique_ptr<titan::TTable> listTB_;  // reads the rows the grid shows
    std::vector<titan::TBookmark> rows_;
    int row_ = -1;     // the current cell as the form knows it
    int column_ = 0;
    std::string rememberedWsid_;
    bool lastPostWasInsert_ = false;
    bool cancelAfterRefusal_ = false;
    bool deleteMode_ = false;
    bool activated_ = false;
    bool filling_ = false;
    bool tablesOpen_ = false;
};
