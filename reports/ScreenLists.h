#pragma once
// The report lists joined to the report screen: the screen's list side over one
// TReportLists. It enters and leaves list mode on the screen, hands the list items and
// buttons to the lists, and keeps the screen's caption and button bar in step with the
// list open. The form fills LayOutList (the grid's size, which places the list-mode
// controls below its navigator) and the lists' own hooks.
#include <functional>
#include <memory>

#include "reports/ReportLists.h"
#include "reports/ReportScreen.h"

namespace reports {

class TScreenLists : public TReportListSide {
public:
    TReportLists Lists;

    // After a list is opened and before the list-mode controls are placed: the form sizes
    // the grid for the list and sets the screen's ListNavigatorBottom.
    std::function<void(TReportScreen&)> LayOutList;

    bool OpenListTables(TReportScreen& screen) override;
    void ListChosen(TReportScreen& screen) override;
    void ClearList(TReportScreen& screen) override;
    char ChosenListType() const override { return Lists.ListType(); }
    void FormClosing(TReportScreen& screen) override;
    bool LeavingList(TReportScreen& screen) override;
    bool CheckListState(TReportScreen& screen) override;
    void ClearRange(TReportScreen& screen) override;

    // A list is open in list mode: the grid, its navigator and the list's name are shown.
    bool ListShown() const;

    // ---- The items and buttons of list mode ---------------------------------------------
    void ListFormatClick(TReportScreen& screen);             // "List Format", the List button
    void RangeFormatClick(TReportScreen& screen);            // "Range Format", the Range button
    void ChangeToDifferentListClick(TReportScreen& screen);  // "Change to different list"
    void CopyListClick(TReportScreen& screen);
    void DeleteListClick(TReportScreen& screen);
    void ClearListClick(TReportScreen& screen);
    void PrintListClick(TReportScreen& screen);
    void ReOrderClick(TReportScreen& screen);

    // A stack entry's list opened in list mode for modifying the entry: file is the list
    // with its folder. False after the message when it cannot be opened.
    bool OpenStackEntryList(TReportScreen& screen, const std::string& file);

private:
    // What the lists are used for now, from the screen's report and mode.
    void SetUse(TReportScreen& screen);
    void EnterListMode(TReportScreen& screen, bool created);
    // No list and no range: the user chooses List or Range on the button bar.
    void AwaitChoice(TReportScreen& screen);
    // Unsaved changes offered for saving, then an empty list for deleting.
    bool LeaveList();
};

std::unique_ptr<TScreenLists> ScreenLists();

}  // namespace reports
