#pragma once
// Conflict file maintenance without its widgets: the grid's table with its guards, the
// rights of each command, the display of one matter or all, and copying, moving and
// deleting the entries the user selected. The conflict window shows this state and
// hands its commands here; the tests drive it directly.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "conflict/ConfDM.h"
#include "conflict/ConflictEntry.h"
#include "platform/titan/Table.h"

namespace conflict {

enum TConfCopyMode { ccNone = 0, ccCopy = 1, ccMove = 2 };
extern const std::array<std::string, 3> ConfModeWords;      // "", "COPY", "MOVE"
extern const std::array<std::string, 3> ConfModeDoneWords;  // "", "COPIED", "MOVED"

inline constexpr int ConfListRight = 40, ConfEditRight = 41, ConfAddRight = 42, ConfDeleteRight = 43;

// A right test as every command of the window makes it: refused, NoAccessMsg is shown.
bool RightGiven(int fileRight);

class TConflictMaint {
public:
    explicit TConflictMaint(TConfDM& dm);
    TConflictMaint(const TConflictMaint&) = delete;
    TConflictMaint& operator=(const TConflictMaint&) = delete;

    // The grid's table, with the insert, edit and delete guards on it.
    titan::TTable Conflict4TB{"Conflict4TB"};

    int ConfCopyMode = ccNone;
    bool ConfDeleteMode = false;
    bool ConfMaintMode = false;
    bool ConfRelatInUse = false;
    bool OneMatterShown = false;
    std::string ConfLastClient, ConfLastMatter;
    // The grid's selection, in the order the rows were selected, each as it was shown.
    std::vector<TConflictRow> Selection;

    // Relat.lc made from its template when missing; sets ConfRelatInUse.
    void PrepareRelationshipFile();
    // Opens the grid's table (making Conflict.lc from its template when missing), index
    // "1", first entry. False after its message.
    bool OpenConf4Table();
    // "Data": any of the four conflict-file rights, then the tables; false when refused.
    bool DataMaintBBClick();
    void DoAll();
    void DisplaySelected(const std::string& client, const std::string& matter);
    // Leaves data maintenance: any copy, move or delete selection ends with it.
    void EndDataMaint();

    // Opening copy (mode 1) or move (mode 2); a move needs the rights to add and to delete.
    bool OpenCopyOrMove(int mode);
    void ExitCopyMove();
    // The mode-word button (all = false) and its "All" button. The copies, and for a move
    // the deletions of their sources, are written in one transaction, after every selected
    // row has been found as it was selected; a row another station has deleted or changed
    // meanwhile is left out and said so. A move leaves a row that is in the target already
    // where it is.
    void CopyBBClick(bool all, const std::string& targetClient, const std::string& targetMatter);

    bool OpenDelete();
    void DeleteExit();
    void DeleteBBClick();
    void DeleteAllBBClick();

    // Every row of the current display, in display order.
    void SelectAll();

    // A relationship code typed into the grid that the relationship file (while it is in
    // use) does not hold: asked whether to add it, and on Yes added with the description
    // that describe gives (false: none was given, nothing is added). The entry takes the
    // code as typed whatever the answer.
    void RelatDBLUCNotInList(const std::string& code, const std::function<bool(std::string& description)>& describe);

    // A row of the grid changed or deleted as the grid showed it. Another station may have
    // changed or deleted the entry since, or may be changing it now: then nothing is done
    // to it, and TellRowChange says so in the system's words.
    enum class TRowChange { Done, Deleted, Changed, Locked };
    // The row's entry in edit under its lock, as the file holds it now (Done). The edit
    // guard may refuse with the silent abort.
    TRowChange EditShownRow(const TConflictRow& shown);
    // The row's entry deleted through the delete guard (Done).
    TRowChange DeleteShownRow(const TConflictRow& shown);
    // What became of a change the user made to a row (deleting: the change was a deletion).
    static void TellRowChange(TRowChange change, bool deleting);

private:
    struct TPlannedRow;
    void InstallGuards();
    bool OpenCopyTarget();
    // The selected rows still there as selected; the others are said to be left out.
    std::vector<TConflictRow> RowsStillSelected();
    // The duplicate question for each row: what becomes of it.
    std::vector<TPlannedRow> PlanCopies(const std::vector<TConflictRow>& rows, const std::string& client,
                                        const std::string& matter, const std::string& shownClient,
                                        const std::string& shownMatter);
    void WriteCopies(std::vector<TPlannedRow>& plan);
    // Deletes the current row through its guard; false (after the guard's message) when refused or failed.
    bool DeleteCurrent();

    TConfDM& dm_;
};

}  // namespace conflict
