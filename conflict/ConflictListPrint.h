#pragma once
// The printed conflict file lists without their widgets: by matter, by last name and by
// relationship code, each a page of plain lines for the printer, a print file or the
// screen, selected by the same rules as the delimited export.
//
// Each list prints its page heading and column headings on every page, and its group
// heading (the case, the name or the relationship code) for a new group and again at
// the top of a page that continues one. The case's own labels (description, open
// date, status, attorneys) follow the case heading in the matter list; in the other two
// they stand on the first line of each case, and again at the top of a page or a group.
#include <functional>
#include <string>
#include <vector>

#include "conflict/ConfDM.h"
#include "conflict/ConflictLists.h"

namespace conflict {

// The list's row in the workstation's report settings, shared with the conflict check.
inline constexpr int ConflictListNumber = 42;

// The range's two checks, which the delimited export makes too: an ending client, and
// the end not before the beginning. False after the message, with the field to correct.
bool ListRangeOk(const TListSelection& s, std::string& focus);

// The checks and the selection behind "Preview" and "Print": the conflict file there and
// not empty, an ending client, the range in order. The entries come back in list order.
// False after the message (focus names the field the user should correct, if any).
bool RunTheReport(TConfDM& dm, const TListSelection& s, std::vector<TListEntry>& entries, std::string& focus);

// Writes the entries (in list order) where Printing Choices sends them, asked in mode 1;
// a preview asks nothing and goes to the screen. For the screen the list is written to
// screenFile (see ConflictListScreenFile), which the caller shows. The relationship list
// takes its codes' descriptions from the relationship file when there is one. False when
// nothing was printed (after its message, if any).
bool PrintConflictList(TConfDM& dm, const TListSelection& s, const std::vector<TListEntry>& entries,
                       const std::function<void(int mode, int rptNum)>& askPrintingChoices, bool preview,
                       std::string& screenFile);

// The file a list for the screen is written to: in the data folder, named by the list's
// report prefix, a time name and the workstation.
std::string ConflictListScreenFile(const std::string& dataPath);

}  // namespace conflict
