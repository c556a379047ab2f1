/*
 * Runs the conflict list behind its window: opening the tables, showing one matter or all, and
 * copying, moving or deleting selected entries. Conflict4TB is the table the user sees and the one
 * sources are deleted from; new copies go in through the data module's Conflict2TB. ConfCopyMode
 * and ConfDeleteMode are shared state: the commands set them, and the guards on Conflict4TB read
 * them before each change. A copy or move goes through CopyBBClick, which finds the selected rows
 * again, lets PlanCopies ask its questions, and then has WriteCopies do the writing inside a
 * transaction. Tables must be open before these commands run, which DataMaintBBClick sees to.
 */
#include "conflict/ConflictMaint.h"

#include <optional>

#include "conflict/ConflictEntry.h"
#include "conflict/ConflictFile.h"
#include "conflict/ConflictText.h"
#include "core/QvGlobals.h"
#include "core/RecordTransaction.h"
#include "core/UserRights.h"
#include "platform/btrieve/Btrieve.h"
#include "platform/fs/Files.h"
#include "platform/rtl/Errors.h"
#include "platform/rtl/SysUtils.h"
#include "platform/titan/DbErrors.h"
#include "platform/ui/Seam.h"

namespace conflict {

// Both word lists are indexed by ConfCopyMode, so their order must follow TConfCopyMode: 0 gives
// the empty word, 1 COPY, 2 MOVE.
const std::array<std::string, 3> ConfModeWords = {"", "COPY", "MOVE"};
const std::array<std::string, 3> ConfModeDoneWords = {"", "COPIED", "MOVED"};

namespace {

void ErrorBox(const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); }

// Names are compared trimmed, so that blanks around a stored name do not make it a different one.
bool SameName(const TConflictEntry& a, const TConflictEntry& b) {
    return rtl::Trim(a.LastNameCaps) == rtl::Trim(b.LastNameCaps) && rtl::Trim(a.FirstName) == rtl::Trim(b.FirstName);
}

// Client and matter are not compared: callers only bring together entries under the same key.
// Apart from the two trimmed names the fields must match exactly, because a move may delete its
// source on the strength of this answer.
bool SameEntry(const TConflictEntry& a, const TConflictEntry& b) {
    return SameName(a, b) && a.LastNameAsEntered == b.LastNameAsEntered && a.Relationship == b.Relationship &&
           a.Comment == b.Comment;
}

enum class TTargetHas { Nothing, SameName, SameEntry };

// What the target already holds of the row: every entry under the key is looked at, as
// one name may stand several times under one key.
TTargetHas TargetHolds(titan::TTable& target, const TConflictEntry& row) {
    // The answer only grows stronger during the walk: Nothing, then SameName, and SameEntry ends
    // it at once. If a read fails halfway, what was found up to then is returned.
    TTargetHas found = TTargetHas::Nothing;
    try {
        if (!target.FindKey({row.Client, row.Matter, row.LastNameCaps})) return found;
        for (; !target.Eof(); target.Next()) {
            const TConflictEntry stored = TConflictEntry::Read(target);
            // Entries with equal keys stand together under the index, so the first one with
            // another client, matter or last name ends the walk.
            if (stored.Client != row.Client || stored.Matter != row.Matter || stored.LastNameCaps != row.LastNameCaps)
                break;
            if (SameEntry(stored, row)) return TTargetHas::SameEntry;
            // The walk goes on after a match by name, since a later entry under the key may still
            // be the very same one.
            if (SameName(stored, row)) found = TTargetHas::SameName;
        }
    } catch (const std::exception&) {
        // A failed look-up asks nothing: the copy is written.
    }
    return found;
}

// The rows another station deleted or changed after they were selected.
void TellLeftOut(std::size_t count) {
    // Callers pass their count unchecked; zero shows nothing.
    if (count == 0) return;
    ui::ShowMessage(count == 1 ? std::string("1 of the selected items was changed or deleted at another workstation; "
                                             "it has been left out.")
                               : std::to_string(count) +
                                     " of the selected items were changed or deleted at another workstation; they "
                                     "have been left out.");
}

// Holds a table's data-aware controls back while it lives.
class TControlsHeld {
public:
    // The constructor and destructor pair one DisableControls with one EnableControls, also when
    // an exception leaves the block. Copying is forbidden because a second destructor would enable
    // the controls once too often.
    explicit TControlsHeld(titan::TTable& t) : t_(t) { t_.DisableControls(); }
    ~TControlsHeld() { t_.EnableControls(); }
    TControlsHeld(const TControlsHeld&) = delete;
    TControlsHeld& operator=(const TControlsHeld&) = delete;

private:
    titan::TTable& t_;
};

}  // namespace

bool RightGiven(int fileRight) {
    if (!RightRefused(FileRights, fileRight)) return true;
    ui::MessageDlg(NoAccessMsg, ui::mtInformation, {ui::mbOK});
    return false;
}

// The table is only named and guarded here, not opened; OpenConf4Table does that. The data module
// is kept by reference, so it must outlive this object.
TConflictMaint::TConflictMaint(TConfDM& dm) : dm_(dm) {
    Conflict4TB.SetDatabaseName("QVWIN");
    Conflict4TB.SetTableName(dm_.DataPath() + "\\Conflict.lc;RES:Conflict");
    InstallGuards();
}

// The handlers stay in Conflict4TB and hold this object's address, so the object must not be
// copied or moved. Each one tests the user's right first and the mode second, and stops the
// operation by throwing EAbort. Inserts made by WriteCopies go through Conflict2TB, which these
// handlers do not cover.
void TConflictMaint::InstallGuards() {
    // Inserts and edits are refused in copy, move and delete mode alike. A deletion passes false,
    // because the delete commands remove their rows through this same guarded table and would
    // otherwise refuse themselves.
    const auto refuseInMode = [this](bool inDeleteToo) {
        if (ConfCopyMode != ccNone) {
            ui::ShowMessage("Please do not modify the conflict list while in " + ConfModeWords[ConfCopyMode] + ".");
            throw titan::EAbort();
        }
        if (inDeleteToo && ConfDeleteMode) {
            ui::ShowMessage("Please do not modify the conflict list while in Delete mode.");
            throw titan::EAbort();
        }
    };
    Conflict4TB.BeforeInsert = [refuseInMode](titan::TTable&) {
        if (!RightGiven(ConfAddRight)) throw titan::EAbort();
        refuseInMode(true);
    };
    Conflict4TB.BeforeEdit = [refuseInMode](titan::TTable&) {
        if (!RightGiven(ConfEditRight)) throw titan::EAbort();
        refuseInMode(true);
    };
    Conflict4TB.BeforeDelete = [refuseInMode](titan::TTable&) {
        if (!RightGiven(ConfDeleteRight)) throw titan::EAbort();
        refuseInMode(false);
    };
}

// A file already in the data folder is kept as it is; the template is copied only when there is
// none. With neither file, or after a failed copy, ConfRelatInUse stays false, and
// DataMaintBBClick and RelatDBLUCNotInList then leave the relationship table alone.
void TConflictMaint::PrepareRelationshipFile() {
    const std::string target = dm_.DataPath() + "\\Relat.lc";
    const std::string source = PgmPath + "\\Relat.clo";
    ConfRelatInUse = false;
    if (fs::FileExists(target)) {
        ConfRelatInUse = true;
    } else if (fs::FileExists(source)) {
        if (fs::CopyFile(source, target, false)) ConfRelatInUse = true;
        else ui::ShowMessage("The file  " + target + "  cannot be created." + ContactSuffix);
    } else {
        ui::ShowMessage("Your file  " + source + " is missing!\r\r" + ContactSuffix);
    }
}

bool TConflictMaint::OpenConf4Table() {
    if (!Conflict4TB.Active()) {
        const std::string target = dm_.DataPath() + "\\Conflict.lc";
        const std::string source = PgmPath + "\\Conflict.clo";
        // Each failure to create or open the file ends here: it gives its message, closes
        // ClientTB, which DataMaintBBClick has opened by then, and returns false for the caller to
        // pass on.
        const auto fail = [this](const std::string& text, bool asError) {
            if (asError) ErrorBox(text);
            else ui::ShowMessage(text);
            if (dm_.ClientTB.Active()) dm_.ClientTB.Close();
            return false;
        };
        if (!fs::FileExists(target)) {
            if (!fs::FileExists(source))
                return fail("The file " + source + " is missing, therefore the Conflict.lc file cannot be created." +
                                ContactSuffix,
                            true);
            if (!fs::CopyFile(source, target, true))
                return fail("The file " + target + " cannot be created." + ContactSuffix, false);
        }
        try {
            Conflict4TB.Open();
        } catch (const std::exception& e) {
            return fail("Unable to open Conflict.lc (4)\r" + std::string(e.what()) + ContactSuffix, false);
        }
    }
    // A table that was open already may be in an edit or insert; the index is set only while it is
    // browsing.
    if (Conflict4TB.State() == titan::TDataSetState::dsBrowse) {
        try {
            Conflict4TB.SetIndexName("1");
        } catch (const std::exception& e) {
            ui::ShowMessage("Unable to set index for Conflict.lc. (4)\r" + std::string(e.what()) + ContactSuffix);
            return false;
        }
    }
    try {
        Conflict4TB.First();
    } catch (const std::exception&) {
        // An empty or unreadable file still opens: the grid shows what it can.
    }
    return true;
}

bool TConflictMaint::DataMaintBBClick() {
    // One right of the four is enough to enter. A user who may only add, for example, gets in, and
    // the guards then refuse that user's edits and deletions one by one.
    if (RightRefused(FileRights, ConfListRight) && RightRefused(FileRights, ConfEditRight) &&
        RightRefused(FileRights, ConfAddRight) && RightRefused(FileRights, ConfDeleteRight)) {
        ui::MessageDlg(NoAccessMsg, ui::mtInformation, {ui::mbOK});
        return false;
    }
    for (titan::TTable* t : {&dm_.ClientTB, &dm_.Client2TB, &dm_.Client3TB, &dm_.CaseTB, &dm_.Case2TB,
                             &dm_.Conflict2TB}) {
        if (!dm_.OpenTable(*t)) return false;
        // Client3TB is the one table of these that runs on index "3"; the others use "1".
        t->SetIndexName(t == &dm_.Client3TB ? "3" : "1");
    }
    dm_.ClientTB.First();
    dm_.Conflict2TB.First();
    if (!OpenConf4Table()) return false;
    // The relationship file is optional: if it is not in use or will not open, maintenance starts
    // without it.
    if (ConfRelatInUse && dm_.OpenTable(dm_.RelatTB)) {
        dm_.RelatTB.SetIndexName("1");
        dm_.RelatTB.First();
    }
    ConfMaintMode = true;
    DoAll();
    return true;
}

void TConflictMaint::DoAll() {
    // The flag is set even while the table is closed, because DeleteAllBBClick reads it to decide
    // how much it deletes.
    OneMatterShown = false;
    if (Conflict4TB.Active()) Conflict4TB.CancelRange();
}

void TConflictMaint::DisplaySelected(const std::string& client, const std::string& matter) {
    OneMatterShown = true;
    if (!Conflict4TB.Active()) return;
    const std::string c = LeftIn(rtl::Trim(client), 7), m = RightIn(rtl::Trim(matter), 7);
    // Using the same pair as lower and upper bound leaves just the entries of that client and
    // matter in view. The range holds until DoAll or DeleteAllBBClick changes it, and SelectAll
    // sees no further than it.
    Conflict4TB.SetRange({c, m}, {c, m});
}

void TConflictMaint::EndDataMaint() {
    // The modes are left before the table is closed, since both exits refresh it while it is still
    // open.
    if (ConfCopyMode != ccNone) ExitCopyMove();
    if (ConfDeleteMode) DeleteExit();
    if (Conflict4TB.Active()) Conflict4TB.Close();
    ConfMaintMode = false;
}

bool TConflictMaint::OpenCopyOrMove(int mode) {
    // A move adds the copies and deletes the sources, so it takes both rights before it starts.
    if (!RightGiven(ConfAddRight)) return false;
    if (mode == ccMove && !RightGiven(ConfDeleteRight)) return false;
    if (!dm_.OpenTable(dm_.Client2TB)) return false;
    dm_.Client2TB.SetIndexName("1");
    // The mode is set only after the rights and the client table have passed, so a refusal leaves
    // the earlier mode and selection untouched. The value later serves as an index into the word
    // lists and must be ccCopy or ccMove.
    ConfCopyMode = mode;
    Selection.clear();
    return true;
}

void TConflictMaint::ExitCopyMove() {
    Selection.clear();
    ConfCopyMode = ccNone;
    // Both tables are refreshed, as copies come in through Conflict2TB while moved sources leave
    // through Conflict4TB.
    if (Conflict4TB.Active()) Conflict4TB.Refresh();
    if (dm_.Conflict2TB.Active()) dm_.Conflict2TB.Refresh();
}

// Replaces whatever was selected and leaves the table at its end, so a caller that cares about the
// current row must bookmark it first. An empty display gives an empty selection.
void TConflictMaint::SelectAll() {
    Selection.clear();
    for (Conflict4TB.First(); !Conflict4TB.Eof(); Conflict4TB.Next())
        Selection.push_back(TConflictRow::Current(Conflict4TB));
}

// What becomes of one selected row in a copy or move.
struct TConflictMaint::TPlannedRow {
    enum TWhat {
        Write,    // a copy is written (and for a move its source deleted)
        Keep,     // nothing is written and the source stays
        Drop,     // a move's source whose very entry the target holds: only the source goes
        Gone,     // deleted or changed by another station before the writing
    };
    TConflictRow source;
    TConflictEntry copy;  // the entry with the target's client and matter
    TWhat what = Write;
    // An index into the plan, or -1 when the decision does not rest on a copy from this run. It
    // stays valid because the plan is only appended to and never reordered.
    int sameAsCopy = -1;  // Drop because of the copy of this earlier row: only once it is written
    bool written = false;
};

// Index "1" is needed because TargetHolds searches by client, matter and last name.
bool TConflictMaint::OpenCopyTarget() {
    titan::TTable& target = dm_.Conflict2TB;
    if (target.Active()) return true;
    try {
        target.Open();
    } catch (const std::exception& e) {
        ui::ShowMessage(std::string(e.what()) + "\r\rUnable to open Conflict2TB " + ContactSuffix);
        return false;
    }
    try {
        target.SetIndexName("1");
    } catch (const std::exception&) {
        ui::ShowMessage("Unable to access Conflict2TB with index 1" + ContactSuffix);
        return false;
    }
    return true;
}

// Selection itself is not changed; the difference in size gives the number to report. The search
// moves Conflict4TB's current row, which is why CopyBBClick takes its bookmark beforehand.
std::vector<TConflictRow> TConflictMaint::RowsStillSelected() {
    std::vector<TConflictRow> rows;
    for (const TConflictRow& row : Selection)
        if (GotoRow(Conflict4TB, row)) rows.push_back(row);
    TellLeftOut(Selection.size() - rows.size());
    return rows;
}

// Only decides and asks; nothing is written. It runs before the transaction starts, so no file
// lock is held while the user thinks about a question. The target key is compared and stored,
// while the shown client and matter appear only in the question text.
std::vector<TConflictMaint::TPlannedRow> TConflictMaint::PlanCopies(const std::vector<TConflictRow>& rows,
                                                                    const std::string& client,
                                                                    const std::string& matter,
                                                                    const std::string& shownClient,
                                                                    const std::string& shownMatter) {
    titan::TTable& target = dm_.Conflict2TB;
    std::vector<TPlannedRow> plan;
    for (const TConflictRow& row : rows) {
        // A move onto the row's own client and matter would copy it onto itself: it
        // stays as it is, with nothing to ask.
        if (ConfCopyMode == ccMove && row.Entry.Client == client && row.Entry.Matter == matter) continue;
        TPlannedRow p{row, row.Entry};
        p.copy.Client = client;
        p.copy.Matter = matter;
        // The target as stored, and the copies this run is to add before this one.
        TTargetHas has = TargetHolds(target, p.copy);
        int sameAsCopy = -1;
        // Rows of this run can duplicate each other without the target knowing yet, so earlier
        // copies that are to be written count too. Say two identical entries from matters 1 and 2
        // move to matter 3: the first is planned as Write, and the second finds it and gets
        // sameAsCopy 0.
        for (std::size_t j = 0; j < plan.size(); ++j) {
            if (plan[j].what != TPlannedRow::Write) continue;
            if (SameEntry(plan[j].copy, p.copy)) sameAsCopy = static_cast<int>(j);
            else if (SameName(plan[j].copy, p.copy) && has == TTargetHas::Nothing) has = TTargetHas::SameName;
        }
        if (has != TTargetHas::Nothing || sameAsCopy >= 0) {
            const std::string ask = "You have an entry in " + shownClient + "-" + shownMatter +
                                    " with this first and last name\r" + rtl::Trim(p.copy.FirstName) + " " +
                                    rtl::Trim(p.copy.LastNameCaps) + "\rDo you wish to add another?";
            // A Yes leaves the row at its default, Write. A No in copy mode always means Keep,
            // since a copy never removes its source.
            if (ui::MessageDlg(ask, ui::mtConfirmation, ui::mbYesNo) != ui::mrYes) {
                // The source goes only when the target holds, or is to hold, the very same
                // entry; otherwise its relationship or comment would be lost.
                p.what = TPlannedRow::Keep;
                // An entry already stored is preferred to a copy from this run, because that copy
                // may still fail to be written.
                if (ConfCopyMode == ccMove && has == TTargetHas::SameEntry) {
                    p.what = TPlannedRow::Drop;
                } else if (ConfCopyMode == ccMove && sameAsCopy >= 0) {
                    p.what = TPlannedRow::Drop;
                    // The source now depends on the earlier row: WriteCopies deletes it only if
                    // that row's copy was really posted.
                    p.sameAsCopy = sameAsCopy;
                }
            }
        }
        plan.push_back(p);
    }
    return plan;
}

// Works in two passes: first all copies, then for a move the deletions. A source is therefore
// deleted only after its copy is posted, and a Drop row can look up whether the copy it relies on
// was written. The caller holds the transaction around both.
void TConflictMaint::WriteCopies(std::vector<TPlannedRow>& plan) {
    titan::TTable& target = dm_.Conflict2TB;
    std::size_t done = plan.size();  // rows from here on were left unprocessed by a Cancel
    for (std::size_t i = 0; i < plan.size(); ++i) {
        TPlannedRow& p = plan[i];
        if (p.what != TPlannedRow::Write) continue;
        try {
            target.Insert();
            p.copy.Write(target);
            target.Post();
            p.written = true;
        } catch (const std::exception&) {
            // A failed post can leave the insert pending; it is dropped so that the next row
            // starts from browse state.
            if (target.State() != titan::TDataSetState::dsBrowse) target.Cancel();
            const std::string text = "Unable to post to Conflict file.\r" + rtl::Trim(p.copy.Client) + "-" +
                                     rtl::Trim(p.copy.Matter) + " " + rtl::Trim(p.copy.LastNameAsEntered) + " " +
                                     p.copy.FirstName;
            if (ui::MessageDlg(text, ui::mtError, ui::mbOKCancel) == ui::mrCancel) {
                // Cancel at index 2 of 5 sets done to 2: the sources of rows 0 and 1 are still
                // handled below, rows 2 to 4 stay where they are. OK skips only the failed row,
                // whose written flag stays false and so keeps its source.
                done = i;
                break;
            }
        }
    }
    if (ConfCopyMode != ccMove) return;
    // The delete guard's mode refusal is for the user's own edits, not for the move.
    struct TModeBack {
        int& mode;
        ~TModeBack() { mode = ccMove; }
    } back{ConfCopyMode};
    ConfCopyMode = ccNone;
    for (std::size_t i = 0; i < done; ++i) {
        const TPlannedRow& p = plan[i];
        // A Write row goes if its copy was posted. A Drop row goes if the target already held the
        // entry, or if the earlier copy it points to was posted. Keep and Gone rows stay.
        const bool goes = p.what == TPlannedRow::Write ? p.written
                          : p.what == TPlannedRow::Drop
                              ? p.sameAsCopy < 0 || plan[static_cast<std::size_t>(p.sameAsCopy)].written
                              : false;
        if (!goes) continue;
        // The row is found again before each deletion; if that fails, DeleteCurrent is not reached
        // and cannot delete whatever entry happens to be current.
        if (!GotoRow(Conflict4TB, p.source) || !DeleteCurrent())
            ui::ShowMessage("Unable to delete " + rtl::TrimRight(p.source.Entry.LastNameAsEntered) + " " + ContactSuffix);
    }
}

void TConflictMaint::CopyBBClick(bool all, const std::string& targetClient, const std::string& targetMatter) {
    const std::string& modeWord = ConfModeWords[ConfCopyMode];
    // The client and matter as typed are kept for the messages. Only the client is required; the
    // matter may be empty.
    const std::string client = rtl::Trim(targetClient), matter = rtl::Trim(targetMatter);
    if (client.empty()) {
        ui::ShowMessage("Please enter a Client code");
        return;
    }
    if (all) SelectAll();
    if (Selection.empty()) {
        ui::ShowMessage("Please select items to " + modeWord);
        return;
    }
    if (!OpenCopyTarget()) return;
    // The stored key is upper case: a client typed as ab12 is searched and written as AB12 in the
    // seven-character form, while the questions still show ab12.
    const std::string targetC = LeftIn(rtl::AnsiUpperCase(client), 7);
    const std::string targetM = RightIn(rtl::AnsiUpperCase(matter), 7);
    const std::string& doneWord = ConfModeDoneWords[ConfCopyMode];
    const titan::TBookmark current = Conflict4TB.GetBookmark();
    const std::string failed =
        "Nothing has been " + doneWord + " to " + client + "-" + matter + "; the conflict file is as it was.";
    try {
        const std::vector<TConflictRow> rows = RowsStillSelected();
        const std::string question = std::to_string(rows.size()) + " items will be " + doneWord + " to " + client +
                                     "-" + matter + ".\rIs this what you wish to do?";
        // If no selected row could be found again, the left-out message has said so and no
        // question follows.
        if (!rows.empty() && ui::MessageDlg(question, ui::mtConfirmation, ui::mbYesNo) == ui::mrYes) {
            const TControlsHeld held(Conflict4TB);
            std::vector<TPlannedRow> plan = PlanCopies(rows, targetC, targetM, client, matter);
            std::size_t gone = 0;
            {
                // Under the transaction's lock on the file, which its first read takes, no
                // other station changes the rows: each is found once more, then written.
                TRecordTransaction transaction(TRecordTransaction::TLocks::Files);
                for (TPlannedRow& p : plan) {
                    // A row marked Gone is not written, so its written flag stays false. A Drop
                    // row that relied on its copy then keeps its own source as well.
                    if (!GotoRow(Conflict4TB, p.source)) {
                        p.what = TPlannedRow::Gone;
                        ++gone;
                    } else if (p.what == TPlannedRow::Drop && p.sameAsCopy < 0 &&
                               TargetHolds(dm_.Conflict2TB, p.copy) != TTargetHas::SameEntry) {
                        // The target's own entry went meanwhile: the source is all there is.
                        p.what = TPlannedRow::Keep;
                    }
                }
                WriteCopies(plan);
                transaction.Commit();
            }
            TellLeftOut(gone);
        }
    } catch (const titan::EDatabaseError& e) {
        // The exception may have come in the middle of an insert, which must not stay pending in
        // the target.
        if (dm_.Conflict2TB.State() != titan::TDataSetState::dsBrowse) dm_.Conflict2TB.Cancel();
        ErrorBox(e.IsLock() ? "The conflict file is being changed at another workstation.\r" + failed +
                                  "\rPlease try again."
                            : failed);
    } catch (const rtl::ESilentAbort&) {
        // The transaction could not start or end: whatever it wrote is undone.
        ErrorBox(failed);
    }
    // The selection is used up even when the user answered No; only the early returns above keep
    // it.
    Selection.clear();
    // Shows the first entry under the target. If there is none, the old place is restored,
    // provided its bookmark is still valid, as a move may have deleted that very row.
    if (!Conflict4TB.FindKey({targetC, targetM}) && Conflict4TB.BookmarkValid(current))
        Conflict4TB.GotoBookmark(current);
    Conflict4TB.Refresh();
}

void TConflictMaint::RelatDBLUCNotInList(const std::string& code,
                                         const std::function<bool(std::string& description)>& describe) {
    const std::string typed = rtl::Trim(code);
    titan::TTable& relat = dm_.RelatTB;
    // A code that cannot be looked up (the file would not open, and said so) is not asked about.
    if (!ConfRelatInUse || typed.empty() || !dm_.OpenTable(relat)) return;
    relat.SetIndexName("1");
    // The search uses the code in its five-character form, while the question and the new record
    // get the code as typed.
    if (relat.FindKey({LeftIn(typed, 5)})) return;
    if (ui::MessageDlg("The relationship code  " + typed + "  is not in the relationship file. Do you want to add it "
                       "to the file?",
                       ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    std::string description;
    // The description is asked for only after a Yes, and false from describe ends the matter
    // without a new record.
    if (!describe(description)) return;
    TRelationships(relat).AddToRelFile(typed, description);
}

namespace {

using TRowChange = TConflictMaint::TRowChange;

// Called only once AsShown has been ruled out, so whatever is not Deleted counts as Changed.
TRowChange RowChangeOf(TRowNow now) { return now == TRowNow::Deleted ? TRowChange::Deleted : TRowChange::Changed; }

// A record manager's refusal that says another station got there first.
std::optional<TRowChange> ChangedElsewhere(const titan::EDatabaseError& e) {
    if (e.IsLock()) return TRowChange::Locked;
    if (e.Status() == btrieve::StatusInvalidRecordAddress) return TRowChange::Deleted;
    if (e.Status() == btrieve::StatusConflict) return TRowChange::Changed;
    return std::nullopt;
}

// The operation on the row's entry as the grid showed it, unless another station got
// there first.
template <class Op>
TRowChange OnShownRow(titan::TTable& t, const TConflictRow& shown, Op operation) {
    // The check comes first so that the operation never runs on an entry that differs from the one
    // shown. Another station can still step in between check and operation, which is what the
    // catch below translates.
    if (const TRowNow now = RowNow(t, shown); now != TRowNow::AsShown) return RowChangeOf(now);
    try {
        operation();
    } catch (const titan::EDatabaseError& e) {
        if (const std::optional<TRowChange> elsewhere = ChangedElsewhere(e)) return *elsewhere;
        throw;
    }
    return TRowChange::Done;
}

}  // namespace

// On Done the table is left in edit state, and the caller must post or cancel it. When the entry
// read under the lock turns out different, the edit is cancelled before returning.
TRowChange TConflictMaint::EditShownRow(const TConflictRow& shown) {
    titan::TTable& t = Conflict4TB;
    const TRowChange change = OnShownRow(t, shown, [&t] { t.Edit(); });
    if (change != TRowChange::Done) return change;
    // The edit read the entry again under its lock: it may have changed just before.
    const TConflictRow now = TConflictRow::Current(t);
    if (now.Auto == shown.Auto && now.Entry == shown.Entry) return TRowChange::Done;
    t.Cancel();
    // The same Auto with other contents is the same entry, changed. A different Auto means another
    // entry now stands in that place, so the one shown is gone.
    return now.Auto == shown.Auto ? TRowChange::Changed : TRowChange::Deleted;
}

// The record manager deletes the entry only as it was just read.
TRowChange TConflictMaint::DeleteShownRow(const TConflictRow& shown) {
    titan::TTable& t = Conflict4TB;
    return OnShownRow(t, shown, [&t] { t.Delete(); });
}

// The deleting flag matters only for Changed, where the text must say which of the user's actions
// was not carried out.
void TConflictMaint::TellRowChange(TRowChange change, bool deleting) {
    switch (change) {
        case TRowChange::Done: return;
        case TRowChange::Deleted: ui::ShowMessage("This entry has been deleted by another user."); return;
        case TRowChange::Changed:
            ui::ShowMessage(deleting ? "This entry has been changed by another user. It now shows as it was saved "
                                       "there, and it has not been deleted."
                                     : "This entry has been changed by another user. It now shows as it was saved "
                                       "there; your change has not been saved.");
            return;
        case TRowChange::Locked:
            ui::ShowMessage("This entry is being changed by another user. Please try again in a moment.");
            return;
    }
}

// Acts on whatever row is current, so callers position the table with GotoRow first. Exceptions
// become false, which lets the loops carry on with their next row.
bool TConflictMaint::DeleteCurrent() {
    try {
        Conflict4TB.Delete();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TConflictMaint::OpenDelete() {
    if (!RightGiven(ConfDeleteRight)) return false;
    // From here the guards refuse inserts and edits until DeleteExit clears the flag.
    ConfDeleteMode = true;
    Selection.clear();
    return true;
}

void TConflictMaint::DeleteExit() {
    ConfDeleteMode = false;
    Selection.clear();
    if (!Conflict4TB.Active()) return;
    Conflict4TB.Refresh();
}

void TConflictMaint::DeleteBBClick() {
    if (Selection.empty()) {
        ui::ShowMessage("Please select items to delete");
        return;
    }
    const std::string question =
        std::to_string(Selection.size()) + " items will be deleted\rIs this what you wish to do?";
    if (ui::MessageDlg(question, ui::mtConfirmation, ui::mbYesNo) == ui::mrYes) {
        const TControlsHeld held(Conflict4TB);
        // Only a row still as it was selected: the place of one deleted elsewhere may hold
        // an entry nobody selected.
        std::size_t gone = 0;
        // Rows go from the last selected to the first, without a transaction: what has been
        // deleted stays deleted if a later row fails. A failure is reported and the loop
        // continues.
        for (auto row = Selection.rbegin(); row != Selection.rend(); ++row) {
            if (!GotoRow(Conflict4TB, *row)) ++gone;
            else if (!DeleteCurrent()) ui::ShowMessage("Unable to delete Conflict items.");
        }
        TellLeftOut(gone);
    }
    Selection.clear();
    Conflict4TB.Refresh();
}

void TConflictMaint::DeleteAllBBClick() {
    std::string description = "ALL cases";
    // With one matter shown, the range is set again from the current row's client and matter, so
    // the deletion covers that case only. Otherwise any range is lifted and the whole file is
    // meant.
    if (OneMatterShown) {
        const std::string c = Conflict4TB.FieldByName("Client").AsBytes();
        const std::string m = Conflict4TB.FieldByName("Matter").AsBytes();
        description = "case " + rtl::Trim(c) + "-" + rtl::Trim(m);
        Conflict4TB.SetRange({c, m}, {c, m});
    } else {
        Conflict4TB.CancelRange();
    }
    Conflict4TB.Refresh();
    // The rows are collected before the question is asked. Entries another station adds while the
    // question is open are not in the selection and survive.
    SelectAll();
    if (ui::MessageDlg("Do you want to delete ALL items in " + description + "?", ui::mtConfirmation, ui::mbYesNo) ==
        ui::mrYes) {
        std::size_t gone = 0;
        for (auto row = Selection.rbegin(); row != Selection.rend(); ++row) {
            if (!GotoRow(Conflict4TB, *row)) {
                ++gone;
                continue;
            }
            // OK goes on to the next row and Cancel ends the run; rows already deleted are not
            // brought back. Rows that were gone or changed are skipped without a question and
            // counted for one message at the end.
            if (!DeleteCurrent() &&
                ui::MessageDlg("Unable to delete a Conflict item.\r" + rtl::TrimRight(row->Entry.LastNameAsEntered),
                               ui::mtError, ui::mbOKCancel) == ui::mrCancel)
                break;
        }
        TellLeftOut(gone);
    }
    Selection.clear();
}

}  // namespace conflict
