#pragma once
// The conflict-of-interest window: a start screen that leads to the subsystem's
// functions, and conflict file maintenance, a grid of the conflict file's entries by
// client and matter with copying, moving and deleting selected entries. The rules
// are TConflictMaint's; the form shows its state and hands it the user's actions.
//
// Opened by the main window with the FormInitOk handshake and shown modally.
#include <QDialog>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "conflict/ConfDM.h"
#include "conflict/ConflictLookups.h"
#include "conflict/ConflictMaint.h"
#include "conflict/CopyTarget.h"
#include "conflict/forms/CheckFormKit.h"
#include "conflict/forms/LookupCombo.h"

// Set by the main window before it shows the window: open directly on one function.
extern bool ConfOpenCheck, ConfOpenMaint, ConfOpenList, ConfOpenRelat;
extern std::string ConfWsid;

class QAbstractButton;
class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QTableWidget;

class TConfF : public QDialog {
public:
    explicit TConfF(QWidget* owner = nullptr);
    ~TConfF() override;

    QMenuBar* MainMenu1;
    QMenu* Edit1;
    QMenu* Options1;
    QAction* Exit1;
    QAction* MIDisplaySelected;
    QAction* MIDisplayAll;
    QAction* StayinAddMode;
    QAction* MICopy;
    QAction* MIPaste;
    QAction* MIDelete;
    QAction* MICopyItems;
    QAction* MIMoveItems;
    QAction* MIDataMaint;
    QAction* MIConCheck;
    QAction* MIConflictList;
    QAction* MIRelation;
    QAction* RemoteConflictsCheckPermissions1;
    QAction* ConflictImport1;
    QAction* Krvinterrupt1;
    QAction* QuorvantHelp1;
    QAction* About1;

    QPushButton* DataMaintBB;
    QPushButton* ConCheckBB;
    QPushButton* ConListBB;
    QPushButton* RelatBB;
    QPushButton* ExitBB;
    QPushButton* ShowAllBB;
    QPushButton* ShowOneBB;
    QPushButton* CopyNamesBB;
    QPushButton* MoveNamesBB;
    QPushButton* DeleteNamesBB;
    QLabel* Panel5;
    QGroupBox* SearchGB;
    TLookupCombo* ClientDBLUC;
    TLookupCombo* MatterDBLUC;
    QLabel* MatterL;
    TLookupCombo* CltNameDBLUC;
    QTableWidget* ConflictDBG;
    QWidget* ConflictDBN;  // the navigator: buttons named ConflictDBN + First ... GotoBookmark
    QGroupBox* CopyGB;
    TLookupCombo* CopyToClientDBLUC;
    TLookupCombo* CopyToMatterDBLUC;
    QLabel* CopyToClientL;
    QLabel* CopyToMatterL;
    QPushButton* CopyBB;
    QPushButton* CopyAllBB;
    QPushButton* ExitCopyMoveBB;
    QGroupBox* DeleteGB;
    QPushButton* DeleteBB;
    QPushButton* DeleteAllBB;
    QPushButton* DeleteExit;

    conflict::TConfDM DM;
    conflict::TConflictMaint Maint;
    conflict::TCopyTarget CopyTarget{DM};
    conflict::TConflictSearch Search{DM, Maint.Conflict4TB};

    using NavigateBtn = conflict::TNavigateBtn;

    void FormCreate();
    void FormActivate();
    void DataMaintBBClick();
    void ExitBBClick();
    void ConCheckBBClick();
    void MIConflictListClick();
    void MIRelationClick();
    void RemoteConflictsCheckPermissionsClick();
    void ConflictImport1Click();
    void Krvinterrupt1Click();
    void MIDisplayAllClick();
    void MIDisplaySelectedClick();
    // The search group: the grid to the client and matter typed.
    void ClientDBLUCKeyUp();
    void ClientDBLUCChange();
    void ClientDBLUCExit();
    void MatterDBLUCEnter();
    void MatterDBLUCKeyUp();
    void MatterDBLUCChange();
    void MatterDBLUCExit();
    void CltNameDBLUCEnter();
    void CltNameDBLUCExit();
    // After ClientFound: the matter list dropped down with the client's matters.
    void MatterListDown();
    void MICopyItemsClick();
    void MIMoveItemsClick();
    void MIDeleteClick();
    void CopyBBClick(bool all);
    void ExitCopyMoveBBClick();
    void DeleteBBClick();
    void DeleteAllBBClick();
    void DeleteExitClick();
    void NavigatorClick(NavigateBtn button);
    // A relationship code typed into a row: one the relationship file lacks is asked about.
    void RelatDBLUCNotInList(const std::string& code);
    void About1Click();

    // ---- The grid ------------------------------------------------------------------------
    void FillGrid();
    // Rows in alternate colours, but while rows are being selected for a copy, move or
    // delete, when the selection must show.
    void ColourRows();
    void CopyToClientDBLUCEnter();
    void CopyToClientDBLUCExit();
    void CopyToMatterDBLUCExit();
    int RowCount() const;
    std::string CellText(int row, int column) const;
    // Selects the rows, in this order, as the user would with the mouse in copy, move or delete.
    void SelectRows(const std::vector<int>& rows);
    QAbstractButton* NavigatorButton(NavigateBtn button) const;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void Build();
    void BuildLookups();
    // The drop-down lists again from their tables, as they now stand.
    void FillLookupLists();
    void ShowDataMaintStuff();
    void HideDataMaintStuff();
    // The button row and menus while a copy, move or delete selection is open.
    void HideAllBitB();
    void ShowAllBitB();
    void OpenCopyPanel(int mode);
    // Back to the start screen with the conflict file's tables closed, before the check
    // or a list opens; and the menus again after it closed.
    void LeaveForSubForm();
    void AfterSubForm();
    // The typed cells of the current row into the record in edit or insert. False when
    // nothing was saved: the rules refused, or another user has the entry.
    bool PostRow();
    // The row as the file now holds it; gone from the grid when the entry is.
    void RefreshRow(int row);
    // The row's cells from the table's current record.
    void ShowRow(int row);
    // The grid on the table's current record, among the rows it has: a key in a look-up
    // moves the grid without reading the file again.
    void GridFollowsTable();
    // The grid's current row, the row typed into saved first; false when it could not be.
    bool MoveToRow(int row);
    // The navigator's buttons from Insert to "Go back to saved bookmark".
    void EnableEditButtons(bool enabled);

    std::vector<conflict::TConflictRow> rows_;  // each grid row as it was read
    std::vector<QAbstractButton*> navigator_;
    bool activated_ = false;
    bool filling_ = false;
    int editRow_ = -1;  // the row whose cells were typed into, not yet saved
    bool inserting_ = false;
    std::optional<conflict::TConflictRow> bookmark_;  // the navigator's saved bookmark
};
