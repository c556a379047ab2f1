/*
 * Selects conflict file entries by client-matter range, relationship, attorneys and case status,
 * and turns them into printed list lines or a delimited file. One pass over the conflict table in
 * key order joins each entry with its client and case, looked up once and remembered, and both the
 * printed lists and the export start from that result. Sorting is a separate step after selection
 * and depends on the fixed column widths of the list lines. For the export, the entries are then
 * turned into trimmed fields, the fields into one line each, and the lines are written out.
 */
#include "conflict/ConflictLists.h"

#include <algorithm>
#include <map>

#include "conflict/ConflictText.h"
#include "core/FileDates.h"
#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "platform/fs/Files.h"
#include "platform/print/TextPrintFile.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"

namespace conflict {

namespace {

bool Blank(const std::string& s) { return rtl::Trim(s).empty(); }

// The value is returned with its stored padding, which the range test on client plus matter
// depends on. Callers trim it where they compare or show it.
std::string Field(titan::TTable& t, const char* name) { return t.FieldByName(name).AsBytes(); }

// The table when its file is there and it opens; a missing client or case file lets
// the lists go on with "Not in client file" and " - not in case file".
bool OpenIfPresent(TConfDM& dm, titan::TTable& t, const std::string& fileName, const std::string& missing) {
    // Only a missing file gets a message here; a table that fails to open just returns false.
    // Index "1" is set because the FindKey lookups below search by it.
    if (!fs::FileExists(dm.DataPath() + "\\" + fileName)) {
        ui::ShowMessage(missing);
        return false;
    }
    if (!dm.OpenTable(t)) return false;
    t.SetIndexName("1");
    return true;
}

// The defaults are what an entry shows when its client is not found, so a failed lookup needs no
// further handling.
struct TClientInfo {
    bool found = false;
    std::string name = "Not in client file", cca;
};

// As with the client, the defaults stand for a case that is not found: the description carries the
// notice and the other fields stay empty.
struct TCaseInfo {
    bool found = false;
    std::string description = " - not in case file", respAtty, coordAtty, status1, status2, dateOpened;
};

// Both ways of listing a name: "Last, First", or the last name alone.
std::string NameOf(const std::string& last, const std::string& first) {
    // "Smith" and "John" give "Smith, John"; a blank first name gives "Smith" without the comma.
    const std::string l = rtl::Trim(last), f = rtl::Trim(first);
    return f.empty() ? l : l + ", " + f;
}

}  // namespace

// Client "ABC" and matter "12" give "ABC", four blanks, five blanks and "12", 14 characters in
// all. The matter is right-aligned so that 2 sorts before 12. Letter case is kept, so the text has
// to be typed as it is stored.
std::string ClCaKey(const std::string& client, const std::string& matter) {
    return LeftIn(rtl::Trim(client), 7) + RightIn(rtl::Trim(matter), 7);
}

// The untouched defaults count as no range at all, not as a range up to "ZZZZZZZ". The difference
// matters for keys that sort after "ZZZZZZZ", such as those starting with a small letter, which a
// real range would cut off.
TClCaRange::TClCaRange(const TListSelection& s)
    : all_(Blank(s.ClientBeg) && Blank(s.MatterBeg) && rtl::Trim(s.ClientEnd) == "ZZZZZZZ" &&
           rtl::Trim(s.MatterEnd) == "ZZZZZZZ"),
      begin_(ClCaKey(s.ClientBeg, s.MatterBeg)),
      end_(ClCaKey(s.ClientEnd, s.MatterEnd)) {}

// Returns no entries when the conflict table does not open, while a missing client or case table
// only leaves the defaults in place. The index and current record of the data module's three
// tables are changed, so a caller must not count on their position afterwards.
std::vector<TListEntry> SelectConflictEntries(TConfDM& dm, const TListSelection& s, bool exportRules) {
    std::vector<TListEntry> entries;
    titan::TTable& conflicts = dm.ConflictTB;
    if (!dm.OpenTable(conflicts)) return entries;
    conflicts.SetIndexName("1");
    const bool clientsOpen = OpenIfPresent(dm, dm.ClientTB, "Yclient.lf",
                                           "The file  " + dm.DataPath() + "\\Yclient.lf  is missing." + ContactSuffix);
    const bool casesOpen = OpenIfPresent(dm, dm.CaseTB, "YCase.lf",
                                         "Your file  " + dm.DataPath() + "\\YCase.lf  is missing." + ContactSuffix);

    const TClCaRange range(s);
    const std::string relationship = rtl::Trim(s.Relationship);
    const std::string respAtty = rtl::Trim(s.RespAtty), coordAtty = rtl::Trim(s.CoordAtty);
    const std::string status1 = rtl::Trim(s.Status1), status2 = rtl::Trim(s.Status2);
    // The export tests the client's coordinating attorney; the printed list the case's.
    const bool caseFilter = !respAtty.empty() || !status1.empty() || !status2.empty() ||
                            (!exportRules && !coordAtty.empty());
    // The letters form a set: "OC" accepts status "O" as well as "C". The blank test is needed
    // because find would report an empty string as present in any set. Case counts here.
    const auto statusIn = [](const std::string& status, const std::string& letters) {
        const std::string st = rtl::Trim(status);
        return !st.empty() && letters.find(st) != std::string::npos;
    };

    std::map<std::string, TClientInfo> clients;
    std::map<std::string, TCaseInfo> cases;
    const auto clientOf = [&](const std::string& client) -> const TClientInfo& {
        // Misses are remembered too: a client not on file stays in the map with its defaults and
        // is not searched for again. The returned reference stays good while others are added,
        // since a map does not move its elements.
        auto [it, added] = clients.try_emplace(client);
        if (added && clientsOpen && dm.ClientTB.FindKey({client})) {
            it->second.found = true;
            it->second.name = NameOf(Field(dm.ClientTB, "Client Last Name"), Field(dm.ClientTB, "Client First Name"));
            it->second.cca = rtl::Trim(Field(dm.ClientTB, "CCA"));
        }
        return it->second;
    };
    const auto caseOf = [&](const std::string& client, const std::string& matter) -> const TCaseInfo& {
        // Client and matter can be joined without a separator because both keep their stored
        // padding, so two different cases cannot give the same key.
        auto [it, added] = cases.try_emplace(client + matter);
        if (added && casesOpen && dm.CaseTB.FindKey({client, matter})) {
            TCaseInfo& c = it->second;
            c.found = true;
            c.description = Field(dm.CaseTB, "Description Line 1");
            c.respAtty = Field(dm.CaseTB, "Resp Atty 1");
            c.coordAtty = Field(dm.CaseTB, "Client Coord Atty");
            c.status1 = Field(dm.CaseTB, "Case Status 1");
            c.status2 = Field(dm.CaseTB, "Case Status 2");
            c.dateOpened = Field(dm.CaseTB, "Date Opened");
        }
        return it->second;
    };

    try {
        // FindNearest takes the key's two fields apart again, seven characters of client and the
        // rest for the matter, and lands on the first entry at or after the beginning.
        if (range.All()) conflicts.First();
        else conflicts.FindNearest({range.Begin().substr(0, 7), range.Begin().substr(7)});
    } catch (const std::exception& e) {
        ui::ShowMessage(std::string(e.what()) + "\r\rUnable to read Conflict.lc (ConflictTB)." + ContactSuffix);
        // After a failed search the loop reads from the top of the file, and the Contains test
        // drops the entries before the beginning.
        conflicts.First();
    }
    for (; !conflicts.Eof(); conflicts.Next()) {
        TListEntry e;
        e.Client = Field(conflicts, "Client");
        e.Matter = Field(conflicts, "Matter");
        const std::string key = e.Client + e.Matter;
        // The file is in key order: past the end, nothing more can follow.
        if (range.PastEnd(key)) break;
        if (!range.Contains(key)) continue;
        e.LastName = Field(conflicts, "LastNameAsEntered");
        e.FirstName = Field(conflicts, "FirstName");
        e.Relationship = Field(conflicts, "Relationship");
        e.Comment = Field(conflicts, "Comment");
        // A comment that starts with a zero byte counts as empty and becomes 50 blanks, the width
        // of the comment column.
        if (!e.Comment.empty() && e.Comment[0] == '\0') e.Comment = std::string(50, ' ');
        if (!relationship.empty() && rtl::Trim(e.Relationship) != relationship) continue;

        const TClientInfo& client = clientOf(e.Client);
        // The export's attorney test needs a client on file; an entry whose client is missing
        // fails it even though it would otherwise be listed.
        if (exportRules && !coordAtty.empty() && !(client.found && client.cca == coordAtty)) continue;
        const TCaseInfo& c = caseOf(e.Client, e.Matter);
        if (caseFilter) {
            // A missing case cannot meet a condition on its attorney or status, so the entry is
            // dropped. Without such a condition it stays, with " - not in case file" as its
            // description.
            if (!c.found) continue;
            if (!respAtty.empty() && rtl::Trim(c.respAtty) != respAtty) continue;
            if (!exportRules && !coordAtty.empty() && rtl::Trim(c.coordAtty) != coordAtty) continue;
            if (!status1.empty() && !statusIn(c.status1, status1)) continue;
            if (!status2.empty() && !statusIn(c.status2, status2)) continue;
        }
        e.ClientName = client.name;
        e.ClientCCA = client.cca;
        e.CaseFound = c.found;
        e.CaseDescription = c.description;
        e.RespAtty1 = c.respAtty;
        e.CoordAtty = c.coordAtty;
        e.Status1 = c.status1;
        e.Status2 = c.status2;
        e.DateOpened = c.dateOpened;
        entries.push_back(std::move(e));
    }
    return entries;
}

// The columns have fixed widths, so the names, codes and comment start at the same place on each
// line of an order. SortListEntries relies on this: changing the order or width of the columns
// changes the sorting as well.
std::string ListLine(const TListEntry& e, int order) {
    const std::string client = LeftIn(e.Client, 7), matter = RightIn(e.Matter, 7);
    const std::string last = LeftIn(e.LastName, 30), first = LeftIn(e.FirstName, 20);
    const std::string rel = LeftIn(e.Relationship, 5), comment = LeftIn(e.Comment, 50);
    switch (order) {
        case loLastName: return last + first + client + matter + rel + comment;
        case loRelationship:
            return rel + " " + client + " " + matter + " " + last + " " + first + " " + comment;
        default: return client + matter + last + first + rel + comment;
    }
}

// Any value other than exactly "Pipe" or "Tab", an empty one included, gives the quoted form.
int GetQuotePipeMode() {
    const std::string mode = ReadHostValue("QuotePipe");
    if (mode == "Pipe") return 0;
    if (mode == "Tab") return 2;
    return 1;
}

std::vector<std::string> ExportFields(const TListEntry& e, int order) {
    const std::string client = rtl::Trim(e.Client), matter = rtl::Trim(e.Matter);
    const std::string name = NameOf(e.LastName, e.FirstName);
    // Only a date of six characters is converted; a blank or odd one leaves the field empty.
    const std::string date = rtl::Trim(e.DateOpened).size() == 6 ? FileDateToShortDisplayDate(e.DateOpened, true) : "";
    const std::string s1 = rtl::Trim(e.Status1), s2 = rtl::Trim(e.Status2);
    // Statuses "O" and "C" give "O/C". The slash is left out only when both are blank, so a single
    // status still shows on which side it stands.
    const std::string status = s1.empty() && s2.empty() ? "" : e.Status1.substr(0, 1) + "/" + e.Status2.substr(0, 1);
    const std::string ra = rtl::Trim(e.RespAtty1);
    // Client attorney "AB" and case attorney "CD" give "AB/CD"; without a case attorney "AB"
    // stands alone.
    const std::string ccaRa1 = ra.empty() ? e.ClientCCA : e.ClientCCA + "/" + ra;
    const std::string rel = rtl::Trim(e.Relationship), comment = rtl::Trim(e.Comment);
    const std::string clientName = rtl::Trim(e.ClientName), description = rtl::Trim(e.CaseDescription);
    switch (order) {
        case loLastName:
            // This order has eleven fields where the others have ten, because the last name stands
            // alone in front of the full name.
            return {rtl::Trim(e.LastName), name, rel, client, matter, clientName, description, date, status, ccaRa1,
                    comment};
        case loRelationship:
            return {rel, name, client, matter, clientName, description, date, status, ccaRa1, comment};
        default:
            return {client, matter, clientName, description, date, status, ccaRa1, name, rel, comment};
    }
}

std::string ExportLine(const std::vector<std::string>& fields, int mode) {
    const char delimiter = mode == 0 ? '|' : '\t';
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        std::string f;
        for (char c : fields[i]) {
            if (c == '\r' || c == '\n') c = ' ';
            // The extra quote goes in ahead of the character itself, so a field 5" pipe is written
            // as "5"" pipe". Commas and tabs need no change in this mode, as the quotes enclose
            // them.
            if (mode == 1 && c == '"') f += '"';
            else if (mode != 1 && c == delimiter) c = ' ';
            f += c;
        }
        if (mode == 1) line += (i ? ",\"" : "\"") + f + "\"";
        else line += (i ? std::string(1, delimiter) : std::string()) + f;
    }
    return line;
}

void SortListEntries(std::vector<TListEntry>& entries, int order) {
    // Each list line starts with the order's sort key, so sorting the lines sorts by it.
    std::vector<std::pair<std::string, std::string>> keys;
    keys.reserve(entries.size());
    for (const TListEntry& e : entries) {
        const std::string line = ListLine(e, order);
        keys.emplace_back(rtl::AnsiUpperCase(line), line);
    }
    // Positions are sorted instead of the entries, so keys and entries keep matching indexes
    // during the sort and each entry is moved just once afterwards. Entries with identical lines
    // keep the order they came in.
    std::vector<std::size_t> at(entries.size());
    for (std::size_t i = 0; i < at.size(); ++i) at[i] = i;
    std::stable_sort(at.begin(), at.end(), [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::vector<TListEntry> sorted;
    sorted.reserve(entries.size());
    for (std::size_t i : at) sorted.push_back(std::move(entries[i]));
    entries = std::move(sorted);
}

std::vector<std::string> ExportLines(const std::vector<TListEntry>& entries, int order, int mode) {
    // The sort works on a copy, so the caller's entries keep their order.
    std::vector<TListEntry> sorted = entries;
    SortListEntries(sorted, order);
    std::vector<std::string> lines;
    for (const TListEntry& e : sorted) lines.push_back(ExportLine(ExportFields(e, order), mode));
    return lines;
}

// The colon and backslash must be the second and third characters of the text as typed, before
// trimming. fileName is already set when the later checks refuse, so use it only after true.
bool CheckListFileName(const std::string& text, std::string& fileName) {
    if (text.size() < 3 || text.compare(1, 2, ":\\") != 0) {
        ui::MessageDlg("The drive letter is missing or invalid. Please use the format 'X:\\'.", ui::mtError, {ui::mbOK});
        return false;
    }
    fileName = rtl::Trim(text);
    const std::size_t slash = fileName.rfind('\\');
    const std::string folder = fileName.substr(0, slash + 1);
    // The folder keeps its final backslash, so three characters mean the root: "C:\list.txt" gives
    // "C:\", while "C:\out\list.txt" gives "C:\out\" and passes.
    if (folder.size() == 3) {
        ui::ShowMessage("Please do not use the root folder for your report destination.");
        return false;
    }
    if (fs::DirectoryExists(folder)) return true;
    if (ui::MessageDlg("The folder " + folder + " does not exist. Do you wish to create it?", ui::mtConfirmation,
                       ui::mbYesNo) != ui::mrYes)
        return false;
    return fs::ForceDirectories(folder);
}

bool ConListDelimited(TConfDM& dm, const TListSelection& s, const std::string& fileName) {
    if (fs::FileExists(fileName)) {
        if (ui::MessageDlg("The file '" + fileName + "' already exists. Do you wish to overwrite it?",
                           ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
            return false;
    }
    // The lines are complete before the file is created, so an existing file is not replaced until
    // the selection has run. A selection without entries still creates a file, an empty one.
    const std::vector<std::string> lines =
        ExportLines(SelectConflictEntries(dm, s, true), s.SortBy, GetQuotePipeMode());
    print::TextPrintFile file;
    if (!file.Open(fileName, print::TextPrintFile::Mode::Create)) {
        ui::MessageDlg("Unable to create the file " + fileName + "." + ContactSuffix, ui::mtError, {ui::mbOK});
        return false;
    }
    for (const std::string& line : lines) file.WriteLine(line);
    // WriteLine's outcome is not looked at in the loop; the result of Close decides whether the
    // export counts as written.
    if (!file.Close()) {
        ui::MessageDlg("Unable to write the file " + fileName + "." + ContactSuffix, ui::mtError, {ui::mbOK});
        return false;
    }
    return true;
}

}  // namespace conflict
