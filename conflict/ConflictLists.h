#pragma once
// The conflict file lists without their widgets: the selection of entries by
// client-matter range, relationship, attorneys and matter status, the list lines of
// the three orders, and the delimited export.
//
// Ranges compare the padded key of an entry, client "%-7s" and matter "%7s", which is
// the order of the file's key 1; the printed list and the export share the one rule,
// and an entry of the client as a whole (blank matter) lies where the key puts it.
#include <string>
#include <vector>

#include "conflict/ConfDM.h"

namespace conflict {

enum TListOrder { loMatter = 0, loLastName = 1, loRelationship = 2 };

struct TListSelection {
    std::string ClientBeg, MatterBeg;
    std::string ClientEnd = "ZZZZZZZ", MatterEnd = "ZZZZZZZ";
    std::string Relationship;  // blank for all
    std::string RespAtty, CoordAtty;
    std::string Status1, Status2;  // the letters accepted; blank for all
    int SortBy = loMatter;
};

class TClCaRange {
public:
    explicit TClCaRange(const TListSelection& s);
    // No range at all: empty beginning, both ends "ZZZZZZZ".
    bool All() const { return all_; }
    const std::string& Begin() const { return begin_; }
    const std::string& End() const { return end_; }
    bool BeginsAfterEnd() const { return begin_ > end_; }
    // key: client "%-7s" + matter "%7s", as stored.
    bool Contains(const std::string& key) const { return all_ || (begin_ <= key && key <= end_); }
    bool PastEnd(const std::string& key) const { return !all_ && key > end_; }

private:
    bool all_;
    std::string begin_, end_;
};
std::string ClCaKey(const std::string& client, const std::string& matter);

// One selected entry with what the lists and the export show of its client and case.
struct TListEntry {
    std::string Client, Matter, LastName, FirstName, Relationship, Comment;  // as stored, padded
    std::string ClientName;   // "Last, First", or "Not in client file"
    std::string ClientCCA;
    bool CaseFound = false;
    std::string CaseDescription;  // " - not in case file" when the case is missing
    std::string RespAtty1, CoordAtty, Status1, Status2, DateOpened;
};

// The entries of the conflict file that the selection takes, in key order. For the
// coordinating attorney the printed list tests the case's attorney, the export the
// client's (exportRules).
std::vector<TListEntry> SelectConflictEntries(TConfDM& dm, const TListSelection& s, bool exportRules);

// The list line of an entry in the layout of an order (the printed lists receive these).
std::string ListLine(const TListEntry& e, int order);
// The entries in the order of both outputs: by their list lines in capitals, then as
// they are, so that lines equal but for case keep one order on every workstation.
void SortListEntries(std::vector<TListEntry>& entries, int order);

// The delimiter of the export, from the Host value QuotePipe: 0 "|", 1 quoted, 2 tab.
int GetQuotePipeMode();
// The export's fields of an entry, trimmed, in the order's field order.
std::vector<std::string> ExportFields(const TListEntry& e, int order);
// One line of the export. Quotes in a field are doubled in the quoted form; in the pipe
// and tab forms the delimiter (and any line break) in a field becomes a blank, so no
// field can start another.
std::string ExportLine(const std::vector<std::string>& fields, int mode);
// The export's lines, sorted as the list is.
std::vector<std::string> ExportLines(const std::vector<TListEntry>& entries, int order, int mode);

// The export file's name as TCLFileF takes it: a drive letter, not the root folder; a
// missing folder is made when the user agrees. False leaves the dialog open.
bool CheckListFileName(const std::string& text, std::string& fileName);

// "Delimited file": the selection written to fileName, asking before an existing file
// is replaced. False when nothing was written (after its message).
bool ConListDelimited(TConfDM& dm, const TListSelection& s, const std::string& fileName);

}  // namespace conflict
