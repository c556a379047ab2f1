/*
 * Connects the report screen to the list object Lists: it passes the run's settings in, calls the
 * list operations, and turns their outcome into the screen's mode, buttons and caption. Choosing a
 * list goes through ListChosen, and a stack entry's list through OpenStackEntryList; both end in
 * EnterListMode when a list opens. ListModeFlag is the shared state, 1 for list mode and -1 while
 * neither list nor range is chosen. Switching to a range or another list must pass LeaveList
 * before the list is cleared.
 */
#include "reports/ScreenLists.h"

#include "core/PrntDefLogic.h"
#include "core/QvGlobals.h"
#include "platform/fs/PathStr.h"
#include "platform/rtl/SysUtils.h"

namespace reports {

std::unique_ptr<TScreenLists> ScreenLists() { return std::make_unique<TScreenLists>(); }

void TScreenLists::SetUse(TReportScreen& screen) {
    TListUse& use = Lists.Use;
    use.report = static_cast<int>(ReportNum);
    use.unpost = UnpostMode && ReportNum == 17;
    // Unposting runs under the posting report's number; the user is told its own name.
    use.reportName = use.unpost ? std::string("Unpost from History") : PrintRptName;
    use.stacker = StackMode == 1;
    use.legacy = LegacyMode;
    // The lambda holds the screen by reference and stays in Lists.Use after this method returns,
    // so the screen must still exist whenever Lists calls it.
    use.typeAccepted = [&screen](char type) { return screen.ListTypeAccepted(type); };
    use.printSizeCode = PrintSizeCode.str();
}

bool TScreenLists::OpenListTables(TReportScreen&) { return Lists.OpenClientMatterTables(); }

bool TScreenLists::ListShown() const { return Lists.ListLabelShown && Lists.RepListTB.Active(); }

void TScreenLists::ListChosen(TReportScreen& screen) {
    SetUse(screen);
    if (CmdPostRun || CmdUnpostRun) {
        // The unattended run names its matters and dates on the command line.
        if (!Lists.OpenClientMatterTables()) return;
        // Set before RunReportSBClick, so the unattended run starts in list mode although no list
        // was chosen.
        ListModeFlag = 1;
        Lists.SetListCaption();
        screen.Caption = Lists.Caption;
        screen.RunReportSBClick();
        return;
    }
    screen.Item("RangeOrListRG").visible = false;
    screen.Item("ListFormat1").enabled = false;
    screen.EnableListItems(true, false);
    ListModeFlag = 1;
    screen.ArrangeSpeedButtons(3);
    screen.SetUpSortBy();
    screen.ShowDefaultValues();
    // Opened and Created go on to the shared steps below. Cancelled falls back to range entry
    // (index 0), while Abandoned leaves neither choice made; both return early, so those steps are
    // skipped.
    switch (Lists.ChooseList()) {
    case TReportLists::TChoice::Opened: EnterListMode(screen, false); break;
    case TReportLists::TChoice::Created: EnterListMode(screen, true); break;
    case TReportLists::TChoice::Cancelled:
        screen.ArrangeSpeedButtons(10);
        screen.RangeOrListRGClick(0);
        return;
    case TReportLists::TChoice::Abandoned:
        AwaitChoice(screen);
        return;
    }
    screen.SetIncCurrentHistoryLValues();
    screen.Item("RangeOrListRG").itemIndex = -1;
    screen.OptionMenuChange();
}

void TScreenLists::EnterListMode(TReportScreen& screen, bool created) {
    ListModeFlag = 1;
    screen.ArrangeSpeedButtons(StackMode == 1 ? 7 : 6);
    screen.EnableListItems(true, true);
    screen.Item("ListFormat1").enabled = false;
    if (LayOutList) LayOutList(screen);
    screen.ShowFields();
    // A list just created gets the default values and the focus in its grid, ready for entry; an
    // existing list keeps the focus where it was.
    if (created) {
        screen.ShowDefaultValues();
        screen.Focus = "RepListDBG";
    }
    screen.Caption = Lists.Caption;
}

void TScreenLists::AwaitChoice(TReportScreen& screen) {
    // The choice came to nothing: no list is open and no range is shown, and the bar
    // offers both again rather than leaving the screen without a way on.
    screen.Item("RangeOrListRG").itemIndex = -1;
    ListModeFlag = -1;
    screen.ArrangeSpeedButtons(10);
    screen.Item("ListFormat1").enabled = ReportNum != 12 && ReportNum != 13 && ReportNum != 23;
}

void TScreenLists::ClearList(TReportScreen&) { Lists.ClearList(); }

void TScreenLists::ClearRange(TReportScreen&) { Lists.CancelCaseRange(); }

// True means the list may be left, which includes having none open. A failed CheckListState stops
// before DeleteBlankList, so a refused list is not touched by that step.
bool TScreenLists::LeaveList() {
    if (!Lists.RepListTB.Active()) return true;
    if (!Lists.CheckListState()) return false;
    Lists.DeleteBlankList();
    return true;
}

bool TScreenLists::LeavingList(TReportScreen&) { return LeaveList(); }

bool TScreenLists::CheckListState(TReportScreen&) { return Lists.CheckListState(); }

void TScreenLists::FormClosing(TReportScreen&) {
    // The form closes whatever the answer; a change that could not be saved has been told.
    LeaveList();
}

void TScreenLists::ListFormatClick(TReportScreen& screen) {
    screen.ClearRange();
    screen.RangeOrListRGClick(1);
    screen.OptionMenuChange();
}

void TScreenLists::RangeFormatClick(TReportScreen& screen) {
    // Checked before anything is cleared: on a refusal the list stays open and the screen stays in
    // list mode.
    if (!LeaveList()) return;
    screen.ClearList();
    screen.RangeOrListRGClick(0);
    screen.OptionMenuChange();
}

void TScreenLists::ChangeToDifferentListClick(TReportScreen& screen) {
    if (!LeaveList()) return;
    screen.ClearList();
    screen.Item("RangeOrListRG").itemIndex = -1;
    screen.RangeOrListRGClick(1);
}

void TScreenLists::CopyListClick(TReportScreen& screen) {
    SetUse(screen);
    Lists.CopyListSBClick();
    if (ListShown()) {
        screen.Caption = Lists.Caption;
    } else {
        screen.ClearList();
        AwaitChoice(screen);
    }
}

void TScreenLists::DeleteListClick(TReportScreen& screen) {
    Lists.DeleteListSBClick();
    // If the list is still shown after the delete call, the screen is left as it is.
    if (ListShown()) return;
    screen.ClearList();
    AwaitChoice(screen);
}

void TScreenLists::ClearListClick(TReportScreen&) { Lists.ClearListSBClick(); }

void TScreenLists::PrintListClick(TReportScreen& screen) {
    SetUse(screen);
    Lists.Printlist1Click();
}

void TScreenLists::ReOrderClick(TReportScreen&) { Lists.BitBtnResortListClick(); }

bool TScreenLists::OpenStackEntryList(TReportScreen& screen, const std::string& file) {
    SetUse(screen);
    const std::string name = rtl::UpperCase(file);
    Lists.DialogFileName = name;
    Lists.CurrentListExt = rtl::UpperCase(fs::ExtractFileExt(name));
    Lists.CurrentListFolder = fs::ExcludeTrailingPathDelimiter(fs::ExtractFilePath(name));
    // The list type is the name's last character, so "jan.lsc" becomes "JAN.LSC" with type "C".
    // The empty test matters because size() - 1 would wrap round on an empty name and substr would
    // throw.
    Lists.CurrentListType = name.empty() ? std::string() : name.substr(name.size() - 1);
    Lists.RepListTB.SetTableName(name + ";RES:RptList");
    Lists.ListLabel = name;
    // On failure the list is cleared and EnterListMode is not reached, so ListModeFlag is not set
    // to 1 here; the caller learns of it from the false result.
    if (!Lists.DoListThings(name)) {
        Lists.ClearList();
        return false;
    }
    Lists.ListLabelShown = true;
    EnterListMode(screen, false);
    return true;
}

}  // namespace reports
