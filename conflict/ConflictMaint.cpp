#include "conflict/ConflictMaint.h"

#include "conflict/ConflictEntry.h"
#include "conflict/ConflictText.h"
#include "core/QvGlobals.h"
#include "core/UserRights.h"
#include "platform/fs/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/titan/DbErrors.h"
#include "platform/ui/Seam.h"

namespace conflict {

const std::array<std::string, 3> ConfModeWords = {"", "COPY", "MOVE"};
const std::array<std::string, 3> ConfModeDoneWords = {"", "COPIED", "MOVED"};

namespace {

void ErrorBox(const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); }

bool SameName(const TConflictEntry& a, const TConflictEntry& b) {
    return rtl::Trim(a.LastNameCaps) == rtl::Trim(b.LastNameCaps) && rtl::Trim(a.FirstName) == rtl::Trim(b.FirstName);
}

bool SameEntry(const TConflictEntry& a, const TConflictEntry& b) {
    return SameName(a, b) && a.LastNameAsEntered == b.LastNameAsEntered && a.Relationship == b.Relationship &&
           a.Comment == b.Comment;
}

enum class TTargetHas { Nothing, SameName, SameEntry };

// What the target already holds of the row: every entry under the key is looked at, as
// one name may stand several times under one key.
TTargetHas TargetHolds(titan::TTable& target, const TConflictEntry& row) {
    TTargetHas found = TTargetHas::Nothing;
    try {
        if (!target.FindKey({row.Client, row.Matter, row.LastNameCaps})) return found;
        for (; !target.Eof(); target.Next()) {
            const TConflictEntry stored = TConflictEntry::Read(target);
            if (stored.Client != row.Client || stored.Matter != row.Matter || stored.LastNameCaps != row.LastNameCaps)
                break;
            if (SameEntry(stored, row)) return TTargetHas::SameEntry;
            if (SameName(stored, row)) found = TTargetHas::SameName;
        }
    } catch (const std::exception&) {
        // A failed look-up asks nothing: the copy is written.
    }
    return found;
}

}  // namespace

bool RightGiven(int fileRight) {
    if (!RightRefused(FileRights, fileRight)) return true;
    ui::MessageDlg(NoAccessMsg, ui::mtInformation, {ui::mbOK});
    return false;
}

TConflictMaint::TConflictMaint(TConfDM& dm) : dm_(dm) {
    Conflict4TB.SetDatabaseName("QVWIN");
    Conflict4TB.SetTableName(dm_.DataPath() + "\\Conflict.lc;RES:Conflict");
    InstallGuards();
}

void TConflictMaint::InstallGuards() {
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
    if (RightRefused(FileRights, ConfListRight) && RightRefused(FileRights, ConfEditRight) &&
        RightRefused(FileRights, ConfAddRight) && RightRefused(FileRights, ConfDeleteRight)) {
        ui::MessageDlg(NoAccessMsg, ui::mtInformation, {ui::mbOK});
        return false;
    }
    for (titan::TTable* t : {&dm_.ClientTB, &dm_.Client2TB, &dm_.Client3TB, &dm_.CaseTB, &dm_.Case2TB,
                             &dm_.Conflict2TB}) {
        if (!dm_.OpenTable(*t)) return false;
        t->SetIndexName(t == &dm_.Client3TB ? "3" : "1");
    }
    dm_.ClientTB.First();
    dm_.Conflict2TB.First();
    if (!OpenConf4Table()) return false;
    if (ConfRelatInUse && dm_.OpenTable(dm_.RelatTB)) {
        dm_.RelatTB.SetIndexName("1");
        dm_.RelatTB.First();
    }
    ConfMaintMode = true;
    DoAll();
    return true;
}

void TConflictMaint::DoAll() {
    OneMatterShown = false;
    if (Conflict4TB.Active()) Conflict4TB.CancelRange();
}

void TConflictMaint::DisplaySelected(const std::string& client, const std::string& matter) {
    OneMatterShown = true;
    if (!Conflict4TB.Active()) return;
    const std::string c = LeftIn(rtl::Trim(client), 7), m = RightIn(rtl::Trim(matter), 7);
    Conflict4TB.SetRange({c, m}, {c, m});
}

void TConflictMaint::EndDataMaint() {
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
    ConfCopyMode = mode;
    Selection.clear();
    return true;
}

void TConflictMaint::ExitCopyMove() {
    Selection.clear();
    ConfCopyMode = ccNone;
    if (Conflict4TB.Active()) Conflict4TB.Refresh();
    if (dm_.Conflict2TB.Active()) dm_.Conflict2TB.Refresh();
}

void TConflictMaint::SelectAll() {
    Selection.clear();
    for (Conflict4TB.First(); !Conflict4TB.Eof(); Conflict4TB.Next()) Selection.push_back(Conflict4TB.GetBookmark());
}

void TConflictMaint::CopyBBClick(bool all, const std::string& targetClient, const std::string& targetMatter) {
    const std::string& modeWord = ConfModeWords[ConfCopyMode];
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
    titan::TTable& target = dm_.Conflict2TB;
    if (!target.Active()) {
        try {
            target.Open();
        } catch (const std::exception& e) {
            ui::ShowMessage(std::string(e.what()) + "\r\rUnable to open Conflict2TB " + ContactSuffix);
            return;
        }
        try {
            target.SetIndexName("1");
        } catch (const std::exception&) {
            ui::ShowMessage("Unable to access Conflict2TB with index 1" + ContactSuffix);
            return;
        }
    }
    TConflictEntry targetKey;
    targetKey.Client = LeftIn(rtl::AnsiUpperCase(client), 7);
    targetKey.Matter = RightIn(rtl::AnsiUpperCase(matter), 7);
    const std::string question = std::to_string(Selection.size()) + " items will be " +
                                 ConfModeDoneWords[ConfCopyMode] + " to " + client + "-" + matter +
                                 ".\rIs this what you wish to do?";
    const titan::TBookmark current = Conflict4TB.GetBookmark();
    if (ui::MessageDlg(question, ui::mtConfirmation, ui::mbYesNo) == ui::mrYes) {
        Conflict4TB.DisableControls();
        std::vector<titan::TBookmark> done;
        for (const titan::TBookmark& row : Selection) {
            Conflict4TB.GotoBookmark(row);
            TConflictEntry entry = TConflictEntry::Read(Conflict4TB);
            entry.Client = targetKey.Client;
            entry.Matter = targetKey.Matter;
            const TTargetHas has = TargetHolds(target, entry);
            if (has != TTargetHas::Nothing) {
                const std::string ask = "You have an entry in " + client + "-" + matter +
                                        " with this first and last name\r" + rtl::Trim(entry.FirstName) + " " +
                                        rtl::Trim(entry.LastNameCaps) + "\rDo you wish to add another?";
                if (ui::MessageDlg(ask, ui::mtConfirmation, ui::mbYesNo) != ui::mrYes) {
                    // The source goes only when the target holds the very same entry;
                    // otherwise its relationship or comment would be lost.
                    if (has == TTargetHas::SameEntry) done.push_back(row);
                    continue;
                }
            }
            try {
                target.Insert();
                entry.Write(target);
                target.Post();
                done.push_back(row);
            } catch (const std::exception&) {
                if (target.State() != titan::TDataSetState::dsBrowse) target.Cancel();
                const std::string text = "Unable to post to Conflict file.\r" + rtl::Trim(entry.Client) + "-" +
                                         rtl::Trim(entry.Matter) + " " + rtl::Trim(entry.LastNameAsEntered) + " " +
                                         entry.FirstName;
                if (ui::MessageDlg(text, ui::mtError, ui::mbOKCancel) == ui::mrCancel) break;
            }
        }
        if (ConfCopyMode == ccMove) {
            // The delete guard's mode refusal is for the user's own edits, not for the move.
            ConfCopyMode = ccNone;
            for (const titan::TBookmark& row : done) {
                std::string last;
                try {
                    Conflict4TB.GotoBookmark(row);
                    last = Conflict4TB.FieldByName("LastNameAsEntered").AsString();
                } catch (const std::exception&) {
                }
                if (!DeleteCurrent()) ui::ShowMessage("Unable to delete " + last + " " + ContactSuffix);
            }
            ConfCopyMode = ccMove;
        }
        Conflict4TB.EnableControls();
    }
    Selection.clear();
    if (!Conflict4TB.FindKey({targetKey.Client, targetKey.Matter}) && Conflict4TB.BookmarkValid(current))
        Conflict4TB.GotoBookmark(current);
    Conflict4TB.Refresh();
}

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
        Conflict4TB.DisableControls();
        for (auto row = Selection.rbegin(); row != Selection.rend(); ++row) {
            bool deleted = false;
            if (Conflict4TB.BookmarkValid(*row)) {
                Conflict4TB.GotoBookmark(*row);
                deleted = DeleteCurrent();
            }
            if (!deleted) ui::ShowMessage("Unable to delete Conflict items.");
        }
        Conflict4TB.EnableControls();
    }
    Selection.clear();
    Conflict4TB.Refresh();
}

void TConflictMaint::DeleteAllBBClick() {
    std::string description = "ALL cases";
    if (OneMatterShown) {
        const std::string c = Conflict4TB.FieldByName("Client").AsBytes();
        const std::string m = Conflict4TB.FieldByName("Matter").AsBytes();
        description = "case " + rtl::Trim(c) + "-" + rtl::Trim(m);
        Conflict4TB.SetRange({c, m}, {c, m});
    } else {
        Conflict4TB.CancelRange();
    }
    Conflict4TB.Refresh();
    SelectAll();
    if (ui::MessageDlg("Do you want to delete ALL items in " + description + "?", ui::mtConfirmation, ui::mbYesNo) ==
        ui::mrYes) {
        for (auto row = Selection.rbegin(); row != Selection.rend(); ++row) {
            std::string last;
            bool deleted = false;
            if (Conflict4TB.BookmarkValid(*row)) {
                Conflict4TB.GotoBookmark(*row);
                last = Conflict4TB.FieldByName("LastNameAsEntered").AsString();
                deleted = DeleteCurrent();
            }
            if (!deleted && ui::MessageDlg("Unable to delete a Conflict item.\r" + last, ui::mtError,
                                           ui::mbOKCancel) == ui::mrCancel)
                break;
        }
    }
    Selection.clear();
}

}  // namespace conflict
