/*
 * Selects entries of the conflict file, sorts them and prints them as a paged list, either to a
 * chosen destination or to a text file for the screen. RunTheReport does the checks and fills the
 * entry list; PrintConflictList then takes that list together with the same selection, because
 * title, column headings and grouping all follow its sort order. The destination travels through
 * the Printing Choices globals, which are reset, filled in and tested before printing begins.
 * During printing, PrintListReport is handed callbacks for the headings and the body, and these
 * share the writer's page-top flag: a heading sets it, and the next entry then repeats its group
 * heading.
 */
#include "conflict/ConflictListPrint.h"

#include <cstdint>

#include "conflict/ConflictFile.h"
#include "conflict/ConflictText.h"
#include "core/FileDates.h"
#include "core/PrntDefLogic.h"
#include "core/QvGlobals.h"
#include "core/ReportPrinter.h"
#include "platform/fs/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"
#include "platform/win/Tick.h"

namespace conflict {

namespace {

std::string Trim(const std::string& s) { return rtl::Trim(s); }
std::string OrAll(const std::string& s) { return Trim(s).empty() ? "all" : Trim(s); }

// The name of an entry as the lists show it: last name, and ",first name" when there is one.
std::string Names(const TListEntry& e) {
    // With last name "Smith" and first name "Ann" this gives "Smith,Ann"; a blank last name leaves
    // ",Ann".
    const std::string last = Trim(e.LastName), first = Trim(e.FirstName);
    return first.empty() ? last : last + "," + first;
}

// What a list shows of an entry's client and case.
struct TCaseLabels {
    // Without a matching case, openDate and status stay empty; "(none)" appears only for a case
    // that was found but has no usable date.
    std::string clientCase, description, openDate, status, ccaRa1;
};

// The width cuts only the description. Callers pass one less than the column it goes into (75 for
// 76, 70 for 71), so a blank remains before the next column; npos means no cut.
TCaseLabels CaseLabels(const TListEntry& e, std::size_t descriptionWidth) {
    TCaseLabels l;
    l.clientCase = Trim(e.Client) + "-" + Trim(e.Matter);
    const std::string cca = Trim(e.ClientCCA);
    if (e.CaseFound) {
        const std::string ra = Trim(e.RespAtty1);
        // The slash stays when just one side is filled, so that "AB/" and "/CD" can be told apart;
        // with both blank there is no slash at all.
        l.ccaRa1 = cca.empty() && ra.empty() ? std::string() : cca + "/" + ra;
        const std::string s1 = Trim(e.Status1);
        l.status = s1.empty() && Trim(e.Status2).empty() ? std::string() : s1 + "/" + e.Status2;
        // Both the stored and the trimmed length must be six, so a short date or one padded with
        // blanks shows as "(none)" and never reaches the conversion.
        l.openDate = e.DateOpened.size() == 6 && Trim(e.DateOpened).size() == 6
                         ? FileDateToDisplayDate(e.DateOpened, true)
                         : "(none)";
    } else {
        l.ccaRa1 = cca;
    }
    l.description = Trim(Trim(e.ClientName) + " " + Trim(e.CaseDescription));
    // The size test matters: resize on a shorter text would lengthen it with NUL characters, and
    // with npos it would throw.
    if (l.description.size() > descriptionWidth) l.description.resize(descriptionWidth);
    return l;
}

std::string Line(const std::string& text) { return rtl::TrimRight(text); }

// Indexed directly by the sort order, so each word must stand at the position of its order value.
const char* const kSortByWords[] = {"Case code", "Last name", "Relationship"};

// The first page's title block: the selection the list was made from.
std::vector<std::string> TitleBlock(const TListSelection& s) {
    // An order outside the known range is listed as case order, which also keeps the index into
    // the sort words valid.
    const int order = s.SortBy >= loMatter && s.SortBy <= loRelationship ? s.SortBy : loMatter;
    const std::string start = Trim(s.ClientBeg) + "-" + Trim(s.MatterBeg);
    const std::string end = Trim(s.ClientEnd) + "-" + Trim(s.MatterEnd);
    // 36 is the 12 characters of a label such as "Start case: " plus the 24 of its value, so these
    // lines continue the right-hand column of the lines above.
    const std::string left(36, ' ');
    return {
        Line("Start case: " + LeftIn(start, 24) + RightIn("CCA:", 19) + " " + OrAll(s.CoordAtty)),
        Line("  End case: " + LeftIn(end, 24) + RightIn("RA1:", 19) + " " + OrAll(s.RespAtty)),
        Line("   Sort by: " + LeftIn(kSortByWords[order], 24) + "     Case status 1: " + OrAll(s.Status1)),
        Line(left + "     Case status 2: " + OrAll(s.Status2)),
        Line(left + "Relationship codes: " + OrAll(s.Relationship)),
    };
}

// The column headings of each order, on every page.
std::vector<std::string> ColumnHeadings(int order) {
    // These widths repeat those used in GroupHeading and Entry and must change together with them.
    // In last name order, 46 is the 4 blanks of indent plus the 42 of the name, and the
    // description starts at 60, which is 46 plus the 14 of the relationship.
    switch (order) {
        case loLastName:
            return {Line(LeftIn("Name/Comment", 46) + LeftIn("Relationship", 14) + LeftIn("Case code", 16) +
                         LeftIn("Open date", 11) + LeftIn("Status", 7) + "CCA/RA1"),
                    std::string(60, ' ') + "description"};
        case loRelationship:
            return {LeftIn("Client/case", 16) + LeftIn("Relationship/Name/Comment", 44) +
                    LeftIn("Client/Case description", 71) + LeftIn("Open date", 11) + LeftIn("Status", 7) +
                    "CCA/RA1"};
        default:
            // 92 covers the 16 of the case code and the 76 of the description in the group
            // heading.
            return {LeftIn("Case/Name", 92) + LeftIn("Open date", 11) + LeftIn("Status", 7) + "CCA/RA1",
                    Line(std::string(46, ' ') + LeftIn("Relationship", 14) + "Comment")};
    }
}

// The body of one list: a group heading for each new group and at the top of each page,
// the entry lines under it.
class TListWriter {
public:
    // The writer keeps references, not copies, so all arguments but the order must outlive it. The
    // description function has to be a named std::function: a lambda passed directly would become
    // a temporary and leave the reference dangling.
    TListWriter(TReportPrinter& printer, const std::vector<TListEntry>& entries, int order,
                const std::function<std::string(const std::string&)>& relationDescription)
        : printer_(printer), entries_(entries), order_(order), relationDescription_(relationDescription) {}

    // Called after each page's headings: what follows starts a page.
    void PageStarted() { pageTop_ = true; }

    // An entry goes out as one unit with the heading before it and the lines under it,
    // so that neither is left alone at a page's end: the page's break test comes after
    // the unit, whose five lines at most still fit in the five lines it keeps free.
    void Write(TListBody& body) {
        std::string group, caseKey;
        // Needed because the first group's key can itself be empty, for instance a blank last
        // name, and would then equal the initial value of group.
        bool first = true;
        for (const TListEntry& e : entries_) {
            const std::string g = GroupOf(e);
            // Only neighbouring entries are compared, so the list must arrive sorted by the same
            // order; otherwise a group's heading would appear several times.
            const bool newGroup = first || g != group;
            first = false;
            group = g;
            std::vector<std::string> unit;
            const bool groupHeading = newGroup || pageTop_;
            if (groupHeading) {
                if (newGroup && !pageTop_) unit.emplace_back();
                unit.push_back(GroupHeading(e));
            }
            // Cleared before anything is printed, because a page heading run while the unit goes
            // out sets the flag again for the next entry. Clearing it afterwards would lose that.
            pageTop_ = false;
            // A case's labels once per case, and again where a page or a group begins.
            const std::string k = e.Client + e.Matter;
            Entry(unit, e, groupHeading || k != caseKey);
            caseKey = k;
            for (std::size_t i = 0; i + 1 < unit.size(); ++i) printer_.PrintLine(unit[i]);
            // Entry adds at least one line in every order, so back() is valid. The longest unit
            // comes in last name order: blank line, group heading, name line, description and
            // comment, which makes five.
            body.BodyLine(unit.back());
        }
    }

private:
    std::string GroupOf(const TListEntry& e) const {
        switch (order_) {
            case loLastName: return Trim(e.LastName);
            case loRelationship: return Trim(e.Relationship.substr(0, 5));
            default: return e.Client + e.Matter;
        }
    }

    std::string GroupHeading(const TListEntry& e) const {
        switch (order_) {
            case loLastName: return Trim(e.LastName);
            case loRelationship: {
                const std::string code = Trim(e.Relationship.substr(0, 5));
                if (code.empty()) return "(None)";
                // When there is no description function, or it returns nothing, Line removes the
                // two separating blanks and the code stands alone.
                return Line(code + "  " + (relationDescription_ ? relationDescription_(code) : std::string()));
            }
            default: {
                const TCaseLabels l = CaseLabels(e, 75);
                return Line(LeftIn(l.clientCase, 16) + LeftIn(l.description, 76) + LeftIn(l.openDate, 11) +
                            LeftIn(l.status, 7) + l.ccaRa1);
            }
        }
    }

    // caseShown has no effect in case order, where the group heading already carries the case's
    // labels. In the other orders the case code is printed on every entry, and only the remaining
    // labels are left out on repeats.
    void Entry(std::vector<std::string>& unit, const TListEntry& e, bool caseShown) const {
        const std::string comment = Trim(e.Comment);
        const std::string rel = Trim(e.Relationship);
        switch (order_) {
            case loLastName: {
                const TCaseLabels l = CaseLabels(e, std::string::npos);
                std::string line = "    " + LeftIn(Names(e), 42) + LeftIn(rel, 14) + LeftIn(l.clientCase, 16);
                if (caseShown) line += LeftIn(l.openDate, 11) + LeftIn(l.status, 7) + l.ccaRa1;
                unit.push_back(Line(line));
                if (caseShown) unit.push_back(std::string(60, ' ') + l.description);
                if (!comment.empty()) unit.push_back("        " + comment);
                break;
            }
            case loRelationship: {
                const TCaseLabels l = CaseLabels(e, 70);
                std::string line = LeftIn(l.clientCase, 16) + "  " + LeftIn(Names(e), 42);
                if (caseShown)
                    line += LeftIn(l.description, 71) + LeftIn(l.openDate, 11) + LeftIn(l.status, 7) + l.ccaRa1;
                unit.push_back(Line(line));
                if (!comment.empty()) unit.push_back(std::string(20, ' ') + comment);
                break;
            }
            default:
                unit.push_back(Line("    " + LeftIn(Names(e), 42) + LeftIn(rel, 14) + comment));
        }
    }

    TReportPrinter& printer_;
    const std::vector<TListEntry>& entries_;
    int order_;
    const std::function<std::string(const std::string&)>& relationDescription_;
    bool pageTop_ = true;
};

}  // namespace

// On failure focus names the field to correct; on success it is empty. The blank end is tested
// first, so it gets its own message instead of the one about the range.
bool ListRangeOk(const TListSelection& s, std::string& focus) {
    focus.clear();
    if (Trim(s.ClientEnd).empty()) {
        ui::ShowMessage("Please enter a ending client code.");
        focus = "ClientEndEB";
        return false;
    }
    if (TClCaRange(s).BeginsAfterEnd()) {
        ui::ShowMessage("Ending Client/Matter is before Beginning Client/Matter.");
        focus = "ClientBegEB";
        return false;
    }
    return true;
}

// True means entries holds at least one entry, sorted for printing; on every false it is empty.
// Only the range check sets focus, so an empty focus with false means the cause was not an input
// field.
bool RunTheReport(TConfDM& dm, const TListSelection& s, std::vector<TListEntry>& entries, std::string& focus) {
    entries.clear();
    focus.clear();
    if (!fs::FileExists(dm.DataPath() + "\\Conflict.lc")) {
        ui::ShowMessage("Your file  " + dm.DataPath() + "\\Conflict.lc  is missing." + ContactSuffix);
        return false;
    }
    if (!dm.OpenTable(dm.ConflictTB)) return false;
    if (dm.ConflictTB.RecordCount() == 0) {
        ui::MessageDlg("You have no records in your Conflict file to list.", ui::mtInformation, {ui::mbOK});
        return false;
    }
    if (!ListRangeOk(s, focus)) return false;
    entries = SelectConflictEntries(dm, s, false);
    if (entries.empty()) {
        ui::MessageDlg("There are no conflict records that meet the search criteria.", ui::mtInformation, {ui::mbOK});
        return false;
    }
    SortListEntries(entries, s.SortBy);
    return true;
}

// The name depends on the tick count, so a second call may give a different one; use the name
// PrintConflictList hands back rather than building it again.
std::string ConflictListScreenFile(const std::string& dataPath) {
    std::int64_t n = win::GetTickCount();
    return dataPath + "\\" + ReportPrefix(ConflictListNumber) + GetTimeName(n) + Wsid.str();
}

bool PrintConflictList(TConfDM& dm, const TListSelection& s, const std::vector<TListEntry>& entries,
                       const std::function<void(int mode, int rptNum)>& askPrintingChoices, bool preview,
                       std::string& screenFile) {
    screenFile.clear();
    // Zero stands for no destination. Resetting it keeps an earlier report's choice from being
    // reused, and a run with neither preview nor a way to ask ends at the test below.
    PrintDest = 0;
    PrintToScreen = 0;
    if (preview) {
        // A preview fills the globals as a choice of the screen would, so both take the same path
        // from here on.
        PrintDest = 100;
        PrintFullName = ScreenFullName;
        PrintPageLen = "66";
    } else if (askPrintingChoices) {
        askPrintingChoices(1, ConflictListNumber);
    }
    if (PrintDest == 0) return false;
    // The screen gets a text file in the data folder, which the caller shows.
    if (PrintDest == 100 && PrintFullName == ScreenFullName) {
        screenFile = ConflictListScreenFile(DataPath);
        PrintFullName = screenFile;
        // Creating the file empty shows a folder that can't be written to before any printing
        // starts.
        if (!fs::WriteFileAtomic(screenFile, "")) {
            ui::MessageDlg("Quorvant was unable to access the file " + screenFile + "." + ContactSuffix, ui::mtError,
                           {ui::mbOK});
            screenFile.clear();
            return false;
        }
    }
    TReportPrinter printer({"You will not be able to print the conflict file list to file", ConflictListNumber,
                            askPrintingChoices});
    if (!printer.BeginPrintReport()) {
        screenFile.clear();
        return false;
    }
    const int order = s.SortBy >= loMatter && s.SortBy <= loRelationship ? s.SortBy : loMatter;
    const std::string title = TReportPrinter::DatedTitle("Quorvant  Conflict of Interest  File List  ", true);
    // Without a relationship file a code is listed without its description.
    TRelationships relationships(dm.RelatTB);
    std::function<std::string(const std::string&)> relationDescription;
    // The relationship file is touched only in relationship order. If it is missing or doesn't
    // open, the function stays empty and the list is still printed.
    if (order == loRelationship && fs::FileExists(dm.DataPath() + "\\Relat.lc") && dm.OpenTable(dm.RelatTB)) {
        dm.RelatTB.SetIndexName("1");
        relationDescription = [&relationships](const std::string& code) { return relationships.GetRelatDesc(code); };
    }
    TListWriter writer(printer, entries, order, relationDescription);
    const auto heading = [&](TReportPrinter& p, bool firstPage) {
        if (firstPage) p.PrintLine(" ");
        p.PrintLine(p.Header(title) + "   Page " + rtl::IntToStr(p.PageNum()), 1);
        if (firstPage) {
            for (const std::string& line : TitleBlock(s)) p.PrintLine(line);
            p.PrintLine({});
        }
        for (const std::string& line : ColumnHeadings(order)) p.PrintLine(line);
        p.PrintLine({});
        // Without this call a group running over a page break would continue with no heading on
        // the new page.
        writer.PageStarted();
    };
    TListReport report;
    report.subject = "conflict file list";
    report.firstHeading = [&heading](TReportPrinter& p) { heading(p, true); };
    report.nextHeading = [&heading](TReportPrinter& p) { heading(p, false); };
    report.body = [&writer](TListBody& body) { writer.Write(body); };
    // The callbacks capture locals by reference, so the report is only usable while this function
    // is running.
    return PrintListReport(printer, report);
}

}  // namespace conflict
