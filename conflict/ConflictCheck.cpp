/*
 * Runs a conflict check: it tests the search names against the records of each selected area and
 * collects text lines, one per hit plus one summary per name, sorted at the end. The names must be
 * loaded before RunTheReport, which opens the files, counts the selected records and then starts
 * the passes in a fixed order. Outside the conflict file, a pass builds an upper-case text per
 * record and hands it to SearchInThis, which asks HitNames for the matching names and adds the
 * result lines; the conflict file is matched by its name keys instead. The passes share the match
 * counters, the overall progress and one stop request, which once confirmed also keeps the later
 * passes from starting.
 */
#include "conflict/ConflictCheck.h"

#include "conflict/AreaWalk.h"

#include <algorithm>
#include <optional>

#include "core/BFilesU.h"
#include "core/QvGlobals.h"
#include "maintenance/records/SideLookups.h"
#include "platform/fs/Files.h"
#include "platform/rtl/Errors.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"
#include "tables/NarrativeExpansion.h"

namespace conflict {

namespace {

using rtl::AnsiUpperCase;
using rtl::Trim;

constexpr const char* kStopQuestion = "Do you want to stop the search?";

// Rounds to the nearest whole percent by adding half of the divisor first: 1 of 3 gives (100 + 1)
// / 3 = 33, 2 of 3 gives (200 + 1) / 3 = 67. An empty area counts as finished, which also avoids a
// division by zero. The long long arguments keep part * 100 from overflowing an int.
int Percent(long long part, long long whole) {
    return whole <= 0 ? 100 : static_cast<int>((part * 100 + whole / 2) / whole);
}

// "and" is honoured where a text is a description; the deleted copies of cases and
// their descriptions are the same texts as the live ones and take the same rule.
bool AndArea(int area) {
    return area == aCase || area == aCaseDesc || area == aCaseSave || area == aCaseDescSave || area == aTrDesc ||
           area == aCalendar;
}
// Where a "+code" in the text is also tried as its narrative.
bool NarrativeArea(int area) { return area == aCase || area == aCaseDesc || area == aTrDesc || area == aCalendar; }

// Text fields joined by one blank, each right-trimmed as read.
std::string Joined(std::initializer_list<std::string> parts) {
    std::string s;
    bool first = true;
    for (const std::string& p : parts) {
        // The blank depends on the position, not on the content, so empty parts still leave
        // theirs: "", "SMITH", "" becomes " SMITH ".
        if (!first) s += ' ';
        s += p;
        first = false;
    }
    return s;
}

// Turns "20240305" into "3/5/2024"; going through integers drops the leading zeros. A value that
// is not eight characters long comes back as it is, and a month or day that is no number shows as
// 0.
std::string DisplayKeyDate(const std::string& yyyymmdd) {
    if (yyyymmdd.size() != 8) return yyyymmdd;
    return rtl::IntToStr(rtl::StrToIntDef(yyyymmdd.substr(4, 2), 0)) + "/" +
           rtl::IntToStr(rtl::StrToIntDef(yyyymmdd.substr(6, 2), 0)) + "/" + yyyymmdd.substr(0, 4);
}

}  // namespace

// Gives the place of an area in the order DoTheSearch walks them, which differs from the area
// numbers for the case files: the deleted cases are area 7 but are walked fifth, right after the
// live ones. StopPoint holds this place, so the table and the order of the passes must change
// together. An unknown area gives 0, the value StopPoint has when nothing was stopped.
int WalkOf(int area) {
    static constexpr int walks[AreaCount + 1] = {0, 1, 2, 3, 4, 6, 8, 5, 7, 9, 10, 11, 12, 13};
    return area >= 1 && area <= AreaCount ? walks[area] : 0;
}

// The captions are indexed by area number, not by walking order, so a new area needs its entry at
// the matching position here and in WalkOf. Numbers out of range give an empty text.
const char* AreaCaption(int area) {
    static constexpr const char* captions[AreaCount + 1] = {"",
                                                            "Conflict",
                                                            "Client",
                                                            "Client (deleted)",
                                                            "Case",
                                                            "Case description",
                                                            "Case address",
                                                            "Case (deleted)",
                                                            "Case Description (deleted)",
                                                            "Case address (deleted)",
                                                            "Employee",
                                                            "Transaction description",
                                                            "Calendar",
                                                            "Case Manager"};
    return area >= 1 && area <= AreaCount ? captions[area] : "";
}

void TCheckEvents::AreaRecords(int, int) {}
// The result is a request to stop: true makes the check ask the user whether to end. This default
// lets a check run through without asking.
bool TCheckEvents::Progress(int, int, int, int) { return false; }
bool TCheckEvents::Confirm(const std::string& text) {
    return ui::MessageDlg(text, ui::mtConfirmation, ui::mbYesNo) == ui::mrYes;
}
void TCheckEvents::Message(const std::string& text) { ui::MessageDlg(text, ui::mtInformation, {ui::mbOK}); }

// Writes the fixed columns ParseSummaryLine reads back: the padded name part, "00", a three-digit
// index, one character for the duplicate mark and the match count without padding. Index 7 with no
// mark and 12 matches ends in "00007 12". The "00" stands where a hit line has its group and
// status digits, and no hit uses group 0, so the two kinds of line can be told apart.
std::string SummaryLine(const std::string& namePart, int index, const std::string& duplicate, int matches) {
    return LeftIn(namePart, NamePartLength) + "00" + rtl::Format("%.3d", index) +
           (duplicate.empty() ? std::string(" ") : duplicate.substr(0, 1)) + rtl::IntToStr(matches);
}

// Takes a line apart by the columns of SummaryLine. The six characters after the name part are the
// "00", the index and the duplicate mark; a missing count reads as 0. Hit lines are refused by
// their group digit, and an index of 0 is refused because summaries count from 1. In that last
// case the summary has already been overwritten, so use it only when true comes back.
bool ParseSummaryLine(const std::string& line, TSummary& summary) {
    if (line.size() < NamePartLength + 6 || line.compare(NamePartLength, 2, "00") != 0) return false;
    summary.Index = rtl::StrToIntDef(line.substr(NamePartLength + 2, 3), 0);
    summary.Duplicate = rtl::TrimRight(line.substr(NamePartLength + 5, 1));
    summary.Matches = rtl::StrToIntDef(line.substr(NamePartLength + 6), 0);
    return summary.Index > 0;
}

// The progress of one pass: the records expected, the records handled so far, and whether the user
// confirmed a stop. A loop has to leave when stopped is set, and EndPass then leaves the display
// alone.
struct TConflictCheck::TAreaRun {
    int area;
    int count;
    int counter = 0;
    bool stopped = false;
};

TConflictCheck::~TConflictCheck() = default;

TConflictCheck::TConflictCheck(TConfDM& dm, TCheckOptions options, TCheckEvents& events)
    : dm_(dm), o_(std::move(options)), events_(events) {
    // The record texts are put in upper case before they are tested, so the option words must be
    // too, or they would not match.
    o_.SecondWord = AnsiUpperCase(Trim(o_.SecondWord));
    o_.ExclusionWord = AnsiUpperCase(Trim(o_.ExclusionWord));
}

// Replaces the whole table with a single typed name and derives its consonant key here, where a
// loaded name brings its key from the file. Client, matter and first name stay empty, and an empty
// first name agrees with every record in FirstNameMatches.
void TConflictCheck::SetOneName(const std::string& name) {
    TSearchName n;
    n.Name = AnsiUpperCase(Trim(name));
    n.ConflictKey = n.Name;
    n.ConsKey = NoVowels(n.Name);
    SearchNameTable.assign(1, n);
}

// Fills the name table from the search-name file in the order of its index 1, up to the given
// count. When the user declines the limit or the file does not open, false comes back and the
// names loaded before are kept.
bool TConflictCheck::LoadSearchNames(int count) {
    if (count > MaxSearchNames) {
        const std::string question =
            "The maximum number of names to search for is 500.\rThere are " + rtl::IntToStr(count) +
            " names in this search.\r\rYou may continue, use a smaller range, or call Tamsel,Inc for "
            "assistance.\r\r(If you choose to continue, the first 500 names with be used\rand all others will be "
            "ignored.)\r\rDo you wish to continue with this search?\r";
        if (!events_.Confirm(question)) return false;
        count = MaxSearchNames;
    }
    titan::TTable& t = dm_.SearchNameTB;
    if (!dm_.OpenTable(t)) return false;
    t.SetIndexName("1");
    SearchNameTable.clear();
    for (t.First(); !t.Eof() && static_cast<int>(SearchNameTable.size()) < count; t.Next()) {
        TSearchName n;
        const std::string cm = t.FieldByName("ClientMatter").AsBytes();
        // One field holds both codes, seven bytes each. It is read as bytes so that the blanks
        // inside it keep the matter at its place; the value must have at least seven bytes for the
        // second cut.
        n.Client = cm.substr(0, 7);
        n.Matter = cm.substr(7, 7);
        n.Name = Trim(t.FieldByName("LastNameInCaps").AsString());
        n.ConflictKey = n.Name;
        n.ConsKey = Trim(t.FieldByName("LastNameConsOnly").AsString());
        n.FirstName = Trim(t.FieldByName("FirstName").AsString());
        n.Duplicate = t.FieldByName("Duplicate").AsString();
        SearchNameTable.push_back(n);
    }
    Trace("C", "NumberOfNames=" + rtl::IntToStr(count));
    return true;
}

// ---- Files and counts -----------------------------------------------------------------

bool TConflictCheck::DoesFileExist(const std::string& name) {
    // The names passed in begin with a backslash, so the data path is expected without one at its
    // end.
    const std::string path = dm_.DataPath() + name;
    if (fs::FileExists(path)) return true;
    ui::MessageDlg("File " + path + " is missing!.", ui::mtError, {ui::mbOK});
    return false;
}

// Looks for the file before opening it, so that a missing file gets its own message. With an area
// number the record count is also stored and reported, and the percentages of that area's pass are
// based on it; 0 is for files that are only looked things up in.
bool TConflictCheck::OpenArea(titan::TTable& table, const std::string& file, const char* index, int area) {
    if (!DoesFileExist(file) || !dm_.OpenTable(table)) return false;
    table.SetIndexName(index);
    if (area > 0) {
        counts_[static_cast<std::size_t>(area)] = table.RecordCount();
        events_.AreaRecords(area, counts_[static_cast<std::size_t>(area)]);
    }
    return true;
}

// Opens what the selected areas need and stops at the first failure, leaving the tables opened
// until then open. It must run before SetUpDisplay, which adds up the counts taken here.
bool TConflictCheck::OpenFiles() {
    if (o_.Conflict && !OpenArea(dm_.ConflictTB, "\\Conflict.lc", "2", aConflict)) return false;
    // These files are opened whatever the user selected, so their counts are reported even for
    // areas that are not searched; SetUpDisplay leaves those out of the total.
    if (!OpenArea(dm_.ClientTB, "\\YClient.lf", "1", aClient) ||
        !OpenArea(dm_.ClientSaveTB, "\\ClntSave.lf", "1", aClientSave) ||
        !OpenArea(dm_.CaseTB, "\\YCase.lf", "1", aCase) || !OpenArea(dm_.CaseSaveTB, "\\CaseSave.lf", "1", aCaseSave) ||
        !OpenArea(dm_.CDescTB, "\\Cdesc.lf", "1", aCaseDesc) || !OpenArea(dm_.Tsc1TB, "\\Tsc.lc", "1", 0))
        return false;
    if (o_.Addresses && !OpenArea(dm_.CaddTB, "\\Caseaddr.lf", "1", aCaseAddr)) return false;
    if (o_.Matter) {
        if (!OpenArea(dm_.CDescSaveTB, "\\CdescSav.lf", "1", aCaseDescSave)) return false;
        if (o_.Addresses && !OpenArea(dm_.CaddSaveTB, "\\AddrSave.lf", "1", aCaseAddrSave)) return false;
    }
    if (o_.Employee && !OpenArea(dm_.EmpTB, "\\Yempl.lf", "1", aEmployee)) return false;
    if (o_.TrDesc) {
        if (!OpenArea(dm_.TrDescTB, "\\TrDesc.lf", "1", aTrDesc)) return false;
        const std::pair<titan::TTable*, const char*> trans[] = {
            {&dm_.FeeTB, "\\Fee.lf"}, {&dm_.BillTB, "\\Bill.lf"}, {&dm_.HFeeTB, "\\HFee.lf"}, {&dm_.HBillTB, "\\HBill.lf"}};
        // The index chosen here is the one that leads with the sequence number, as TrDescPass
        // looks the transactions up by it: 5 in the two fee files, 4 in the two bill files.
        for (const auto& [table, file] : trans)
            if (!OpenArea(*table, file, table == &dm_.FeeTB || table == &dm_.HFeeTB ? "5" : "4", 0))
                return false;
    }
    if (o_.Calendar) {
        if (!OpenArea(dm_.CalTB, "\\Cal.lf", "2", aCalendar)) return false;
        // Only the count is needed at this point. CalendarPass finds the table closed and opens it
        // again with its index.
        dm_.CalTB.Close();
    }
    if (!OpenArea(dm_.SimpleTB, "\\YTable.lf", "3", 0)) return false;
    return dm_.OpenTable(dm_.Client2TB);
}

// Clears the totals and adds up the records of the selected areas, which the overall percentage is
// measured against. The areas added here must be the ones DoTheSearch walks, or the overall figure
// would not end at 100.
bool TConflictCheck::SetUpDisplay() {
    TotalRecords = 0;
    TotalFinds = 0;
    AreaFound.fill(0);
    auto add = [&](std::initializer_list<int> areas) {
        for (int a : areas) TotalRecords += counts_[static_cast<std::size_t>(a)];
    };
    if (o_.Conflict) add({aConflict});
    if (o_.Client) add({aClient, aClientSave});
    if (o_.Matter) {
        add({aCase, aCaseSave, aCaseDesc, aCaseDescSave});
        if (o_.Addresses) add({aCaseAddr, aCaseAddrSave});
    }
    if (o_.Employee) add({aEmployee});
    if (o_.TrDesc) add({aTrDesc});
    if (o_.Calendar) add({aCalendar});
    if (o_.CaseManager) {
        // The case-manager count comes from its own description files rather than from OpenFiles.
        // If their list cannot be made the count is 0, and DoTheSearch then leaves that pass out.
        caseMngrRecordCount_ = dm_.CreateDscFileLists() ? dm_.GetNumberOfCMRecords() : 0;
        counts_[aCaseManager] = caseMngrRecordCount_;
        events_.AreaRecords(aCaseManager, caseMngrRecordCount_);
        TotalRecords += caseMngrRecordCount_;
    }
    if (TotalRecords > 0) return true;
    events_.Message("In the areas you selected, there are no records in which to search.");
    return false;
}

// Runs one whole check. False means that a file did not open or there was nothing to search; a
// check the user stopped still returns true, with StopPoint set and the hits found until then in
// the list. The match counts inside the names are not set back here, so load the names anew before
// each run.
bool TConflictCheck::RunTheReport() {
    ConflictResultList.clear();
    TransactionTexts.clear();
    StopPoint = 0;
    stopRequested_ = false;
    counts_.fill(0);
    if (!OpenFiles() || !SetUpDisplay()) return false;
    DoTheSearch();
    try {
        BFilesU::CloseBtrFile(DescSlot);
    } catch (const rtl::ESilentAbort&) {
        // Nothing is left to read from it.
    }
    return true;
}

// ---- The passes ------------------------------------------------------------------------

bool TConflictCheck::Step(TAreaRun& run, int records) {
    // The counter before the step is kept to see whether a multiple of ProgressStep was passed.
    // Were the step 100, going from 95 to 105 would change the quotient from 0 to 1 and report,
    // although 100 itself was never the count.
    const int before = run.counter;
    run.counter += records;
    overall_ += records;
    // A group of records may step over a multiple of the step.
    if (run.counter / ProgressStep == before / ProgressStep) return true;
    const std::size_t a = static_cast<std::size_t>(run.area);
    if (events_.Progress(run.area, AreaFound[a], Percent(run.counter, run.count), Percent(overall_, TotalRecords)))
        stopRequested_ = true;
    // Past this line a stop has been asked for. A yes ends the pass and leaves the request set,
    // which is what keeps DoTheSearch from starting the next one; a no clears it, and the pass
    // goes on from the same record.
    if (!stopRequested_) return true;
    if (events_.Confirm(kStopQuestion)) {
        StopPoint = WalkOf(run.area);
        run.stopped = true;
        return false;
    }
    stopRequested_ = false;
    return true;
}

// Shows the area at 100 percent, since the last Step may have fallen between two reports. A
// stopped pass keeps the figures it had, and a stop asked for by this last report is not taken up.
void TConflictCheck::EndPass(TAreaRun& run) {
    if (run.stopped) return;
    events_.Progress(run.area, AreaFound[static_cast<std::size_t>(run.area)], 100, Percent(overall_, TotalRecords));
}

void TConflictCheck::DoTheSearch() {
    if (!o_.DateRange) {
        o_.DateFrom = "010101";
        o_.DateTo = "999999";
    }
    overall_ = 0;
    // The words of the names searched outside the conflict file, each once.
    words_.clear();
    namesOfWord_.clear();
    // Names with the same text share one word, so each text is matched once however many names
    // have it. SMITH, JONES, SMITH gives the words SMITH and JONES, with the names {0, 2} and {1}.
    std::unordered_map<std::string, int> wordIndex;
    for (std::size_t k = 0; k < SearchNameTable.size(); ++k) {
        const TSearchName& n = SearchNameTable[k];
        // Names marked as duplicates are left out of these passes but still get a summary line,
        // and ConflictPass does search them.
        if (n.Duplicate == "Y" || n.Name.empty()) continue;
        auto [it, added] = wordIndex.emplace(n.Name, static_cast<int>(words_.size()));
        if (added) {
            words_.push_back(n.Name);
            namesOfWord_.emplace_back();
        }
        namesOfWord_[static_cast<std::size_t>(it->second)].push_back(static_cast<int>(k));
    }
    // The matcher answers with positions in words_, so it is built after the last word is in.
    matcher_ = TWordMatcher(words_);
    // HitNames looks codes up in narrativeMap_ directly and does not build it, so the narratives
    // have to be loaded before the first pass.
    if (o_.Expanded) NarrativeCodeList();
    wordHit_.assign(words_.size(), 0);
    // The cached entries are positions in the previous run's words_ and would point to the wrong
    // words now.
    codeWords_.clear();

    // Checked anew before each pass, so a confirmed stop skips all that follow. The order of the
    // calls below is the one WalkOf describes.
    auto go = [&](bool selected) { return selected && !stopRequested_; };
    if (go(o_.Conflict)) ConflictPass();
    if (go(o_.Client)) ClientPass(dm_.ClientTB, aClient);
    if (go(o_.Client)) ClientPass(dm_.ClientSaveTB, aClientSave);
    if (go(o_.Matter)) CasePass(dm_.CaseTB, aCase);
    if (go(o_.Matter)) CasePass(dm_.CaseSaveTB, aCaseSave);
    if (go(o_.Matter)) DescPass(dm_.CDescTB, aCaseDesc);
    if (go(o_.Matter)) DescPass(dm_.CDescSaveTB, aCaseDescSave);
    if (go(o_.Matter && o_.Addresses)) AddressPass(dm_.CaddTB, aCaseAddr);
    if (go(o_.Matter && o_.Addresses)) AddressPass(dm_.CaddSaveTB, aCaseAddrSave);
    if (go(o_.Employee)) EmployeePass();
    if (go(o_.TrDesc)) TrDescPass();
    if (go(o_.Calendar)) CalendarPass();
    if (go(o_.CaseManager && caseMngrRecordCount_ > 0)) CaseManagerPass();

    // Each name gets its summary, also one without hits and also after a stop. The index is the
    // position in the table counted from 1.
    for (std::size_t k = 0; k < SearchNameTable.size(); ++k) {
        const TSearchName& n = SearchNameTable[k];
        ConflictResultList.push_back(SummaryLine(NamePart(n, 0, 0).substr(0, NamePartLength), static_cast<int>(k + 1),
                                                 n.Duplicate, n.Matches));
    }
    // The sort comes last, so that the summaries take their places among the hits.
    SortResultLines(ConflictResultList);
}

// Builds the fixed-width head of a result line: 30 characters of last name, 20 of first name, then
// one digit each for group and status. Blanks fill the first-name columns when first names are not
// used, so the columns behind them stay in place. Group and status must be 0 to 9.
std::string TConflictCheck::NamePart(const TSearchName& name, int group, int status) const {
    return LeftIn(name.Name, 30) + (o_.FirstNames ? LeftIn(name.FirstName, 20) : std::string(20, ' ')) +
           static_cast<char>('0' + group) + static_cast<char>('0' + status);
}

// Gives the client and matter columns, 30 characters wide either way: the inactive form has 7 for
// the client, 12 for the mark with its blanks and 11 for the matter. The answer per client is
// remembered, so a client with many hits is looked up once.
std::string TConflictCheck::ClientInfo(const std::string& client, const std::string& matter) {
    auto it = inactive_.find(client);
    if (it == inactive_.end()) {
        // The lookup is made at the first need, and the index is set before it because the records
        // are found by client code through that index.
        if (!clients_) {
            dm_.Client2TB.SetIndexName("1");
            clients_ = std::make_unique<TKeyedRecords>(dm_.Client2TB, std::vector<std::string_view>{"Client Code"});
        }
        const std::string* record = clients_->Find(LeftIn(client, 7));
        // A client that is not in the file counts as active.
        it = inactive_.emplace(client, record && IsClientInactive(RecFromBytes<TClientRec>(*record))).first;
    }
    if (it->second) return rtl::Format("%-7s (inactive) %-11s", LeftIn(client, 7).c_str(), RightIn(matter, 7).c_str());
    return LeftIn(LeftIn(client, 7) + RightIn(matter, 7), 30);
}

// Decides whether a first name speaks against a hit; with the option off, or a blank on either
// side, it does not. The searched name must begin the recorded one: ROB accepts ROBERT, but ROBERT
// does not accept ROB.
bool TConflictCheck::FirstNameMatches(const TSearchName& name, const std::string& recordFirst) const {
    if (!o_.FirstNames) return true;
    // Here "mine" is the first name of the record and "theirs" the one of the name searched for.
    const std::string mine = AnsiUpperCase(Trim(recordFirst)), theirs = AnsiUpperCase(Trim(name.FirstName));
    if (mine.empty() || theirs.empty()) return true;
    if (!o_.VowelLess) return mine.compare(0, theirs.size(), theirs) == 0;
    const std::string a = NoVowels(mine), b = NoVowels(theirs);
    // A name that has nothing left without its vowels is refused, unlike a blank one. Otherwise
    // only the first remaining letter of the searched name is looked for.
    if (a.empty() || b.empty()) return false;
    // The screen's letter rules are for the search word, the last name: on a consonant
    // first name they would refuse nearly every entry that has one.
    return IsThereAMatch(a, b.substr(0, 1), false, false);
}

// Records a hit on the entry the walk stands on, so call it before moving the walk. The first name
// is tested before anything is counted. The fields are added as stored bytes, which keeps their
// full widths and so the columns of the line.
void TConflictCheck::ConflictHit(int k, const TAreaWalk& w) {
    TSearchName& n = SearchNameTable[static_cast<std::size_t>(k)];
    if (!FirstNameMatches(n, w.Str(w.Field("FirstName")))) return;
    ++AreaFound[aConflict];
    ++TotalFinds;
    ++n.Matches;
    ConflictResultList.push_back(NamePart(n, 1, 1) + ClientInfo(w.Str(w.Field("Client")), w.Str(w.Field("Matter"))) +
                                 w.Bytes(w.Field("LastNameCaps")) + w.Bytes(w.Field("FirstName")) +
                                 w.Bytes(w.Field("Relationship")) + w.Bytes(w.Field("Comment")));
}

// Searches the conflict file in one of two ways: embedded names need one walk through the whole
// file, while names at the beginning of a field are found through the index, name by name.
void TConflictCheck::ConflictPass() {
    titan::TTable& t = dm_.ConflictTB;
    t.SetIndexName(o_.VowelLess ? "3" : "2");
    // In this pass a second word is one more name, and the exclusion word is ignored.
    const bool added = o_.TwoWords && SearchNameTable.size() == 1;
    // The extra name is added before the loops take references into the table, since growing the
    // table could move its elements. It is taken out again after the search.
    if (added) {
        TSearchName second;
        second.Name = second.ConflictKey = o_.SecondWord;
        second.ConsKey = NoVowels(o_.SecondWord);
        SearchNameTable.push_back(second);
    }
    TAreaRun run{aConflict, counts_[aConflict]};
    TAreaWalk w(t);
    const titan::FieldDef& clientF = w.Field("Client");
    const titan::FieldDef& matterF = w.Field("Matter");
    const titan::FieldDef& keyF = w.Field(o_.VowelLess ? "LastNameConsOnly" : "LastNameCaps");
    // In list mode a name comes from a client of the firm's own files, and the conflict entries of
    // that same client and matter are not reported against it. With AllMatters the matter is not
    // compared.
    auto own = [&](const TSearchName& n) {
        return o_.ListMode && Trim(w.Str(clientF)) == Trim(n.Client) &&
               (o_.AllMatters || Trim(w.Str(matterF)) == Trim(n.Matter));
    };
    if (o_.Embedded) {
        // One walk of the file for every name.
        std::vector<std::string> keys;
        // The keys stay parallel to SearchNameTable, empty ones included, so that a position in
        // one is a position in the other.
        for (const TSearchName& n : SearchNameTable) keys.push_back(o_.VowelLess ? n.ConsKey : n.ConflictKey);
        std::unordered_map<std::string, std::vector<int>> byKey;
        for (std::size_t k = 0; k < keys.size(); ++k)
            if (!keys[k].empty()) byKey[keys[k]].push_back(static_cast<int>(k));
        TWordMatcher matcher(keys);
        std::vector<int> hits;
        for (bool more = w.First(); more; more = w.Next()) {
            const std::string field = w.Str(keyF);
            hits.clear();
            if (o_.VowelLess) {
                // Each beginning of the field is looked up: SMTH tries S, SM, SMT and SMTH, which
                // finds every name whose consonant key begins the field. The work depends on the
                // length of the field and not on the number of names.
                for (std::size_t len = 1; len <= field.size(); ++len)
                    if (auto it = byKey.find(field.substr(0, len)); it != byKey.end())
                        hits.insert(hits.end(), it->second.begin(), it->second.end());
            } else {
                // The matcher only proposes the names that occur in the field; IsThereAMatch then
                // applies the letter rules on either side.
                for (int k : matcher.Occurring(field))
                    if (IsThereAMatch(field, keys[static_cast<std::size_t>(k)], o_.BlankLeft, o_.BlankRight))
                        hits.push_back(k);
            }
            // Puts the hits in name order and leaves each name once, so that one entry is not
            // counted twice for it.
            std::sort(hits.begin(), hits.end());
            hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
            for (int k : hits)
                if (!own(SearchNameTable[static_cast<std::size_t>(k)])) ConflictHit(k, w);
            if (!Step(run)) break;
        }
        // Step has added the walked records to the overall count. They are taken off again because
        // the end of the method adds the whole area for both ways of searching; without this a
        // full walk of 1000 records would count 2000.
        overall_ -= run.counter;
    } else {
        const int count = static_cast<int>(SearchNameTable.size());
        for (int k = 0; k < count && !run.stopped; ++k) {
            const TSearchName& n = SearchNameTable[static_cast<std::size_t>(k)];
            // The indexed search does not know how many records it will touch, so the progress
            // goes by names: with four of them the area shows 0, 25, 50 and 75 percent. A stop is
            // likewise asked for once per name.
            if (events_.Progress(aConflict, AreaFound[aConflict], Percent(k, count), Percent(overall_, TotalRecords)))
                stopRequested_ = true;
            if (stopRequested_) {
                if (events_.Confirm(kStopQuestion)) {
                    StopPoint = WalkOf(aConflict);
                    run.stopped = true;
                    break;
                }
                stopRequested_ = false;
            }
            const std::string key = o_.VowelLess ? n.ConsKey : n.ConflictKey;
            if (key.empty()) continue;
            Trace("C", "Search key = " + LeftIn(key, o_.VowelLess ? 25 : 30));
            // The key is padded to the width of its field, 25 or 30, to land on the first entry
            // not below it. For SMITH the walk takes SMITH and SMITHSON and ends at SMYTH, which
            // no longer begins with the key.
            for (bool more = w.FindNearest(LeftIn(key, o_.VowelLess ? 25 : 30)); more; more = w.Next()) {
                if (own(n)) continue;
                const std::string field = w.Str(keyF);
                if (field.compare(0, key.size(), key) != 0) break;  // past the name in key order
                if (o_.VowelLess || IsThereAMatch(field, key, o_.BlankLeft, o_.BlankRight)) ConflictHit(k, w);
            }
        }
    }
    // The second word had its place only in this pass. Its hit lines stay in the list, but it gets
    // no summary line, and the later passes test it through the options.
    if (added) SearchNameTable.pop_back();
    if (!run.stopped) {
        overall_ += counts_[aConflict];
        EndPass(run);
    }
}

// Adds one result line per matching name. The rest of the line is built by the callback only after
// a hit, so records without one cost no lookups, and the callback can still reject the record by
// returning nothing. Its text has to begin with the group and status digits, because the name part
// is cut off before its own.
template <class Rest>
void TConflictCheck::SearchInThis(const std::string& text, int area, Rest rest) {
    const std::vector<int>& hits = HitNames(text, area);
    if (hits.empty()) return;
    const std::optional<std::string> tail = rest();
    if (!tail) return;  // a transaction outside the date range
    for (int k : hits) {
        TSearchName& n = SearchNameTable[static_cast<std::size_t>(k)];
        ++n.Matches;
        ++AreaFound[static_cast<std::size_t>(area)];
        ++TotalFinds;
        ConflictResultList.push_back(NamePart(n, 0, 0).substr(0, NamePartLength) + *tail);
    }
}

// Tests one word in the text itself and, where codes count and expansion is on, in the narratives
// behind the codes. HitNames uses it for searches with two words.
bool TConflictCheck::WordHit(const std::string& text, const std::string& word, bool narrative) {
    return IsThereAMatch(text, word, o_.BlankLeft, o_.BlankRight) ||
           (narrative && o_.Expanded && SearchInExpandedNarr(text, word));
}

// Returns the positions of the names that match an upper-case text, in rising order. The result is
// a member that the next call overwrites, so use it before calling again.
std::vector<int>& TConflictCheck::HitNames(const std::string& text, int area) {
    hitNames_.clear();
    const bool narrative = NarrativeArea(area);
    if (o_.TwoWords) {
        for (std::size_t k = 0; k < SearchNameTable.size(); ++k) {
            const TSearchName& n = SearchNameTable[k];
            if (n.Duplicate == "Y") continue;
            bool hit = WordHit(text, n.Name, narrative);
            if (AndArea(area)) {
                // One comparison serves both modes. With "and" the second word is tested only
                // after the first was found; with "or" only after it was not. In the remaining
                // case the first result already decides.
                if (hit != o_.OrMode) hit = WordHit(text, o_.SecondWord, narrative);
            } else if (!hit) {
                // In the other areas either word is enough, whatever mode was chosen.
                hit = IsThereAMatch(text, o_.SecondWord, o_.BlankLeft, o_.BlankRight);
            }
            if (hit) hitNames_.push_back(static_cast<int>(k));
        }
    } else {
        hitWords_.clear();
        for (int w : matcher_.Occurring(text))
            if (IsThereAMatch(text, words_[static_cast<std::size_t>(w)], o_.BlankLeft, o_.BlankRight))
                hitWords_.push_back(w);
        // This adds to the words found in the plain text. A code needs three characters after its
        // plus: in "CALL +ABC" there are exactly 9 - 5 - 1 = 3, while a text ending in "+AB" ends
        // the loop.
        if (narrative && o_.Expanded && text.find('+') != std::string::npos) {
            // Each narrative code of the text, up to the first that is none, by the
            // words its description holds (worked out once per code).
            for (std::size_t p = text.find('+'); p != std::string::npos && text.size() - p - 1 >= 3;
                 p = text.find('+', p + 1)) {
                // Padded to four characters, the form in which BuildNarratives stores the codes.
                const std::string code = LeftIn(text.substr(p + 1, 3), 4);
                if (narrativeMap_.find(code) == narrativeMap_.end()) break;
                const std::vector<int>& inCode = CodeWords(code);
                hitWords_.insert(hitWords_.end(), inCode.begin(), inCode.end());
            }
        }
        // A word can be in the text and in one or more narratives. The flag lets it bring in its
        // names once, and as a name belongs to a single word, no name appears twice.
        for (int w : hitWords_) {
            if (wordHit_[static_cast<std::size_t>(w)]) continue;
            wordHit_[static_cast<std::size_t>(w)] = 1;
            const auto& names = namesOfWord_[static_cast<std::size_t>(w)];
            hitNames_.insert(hitNames_.end(), names.begin(), names.end());
        }
        // Only the flags that were set are cleared, which leaves the array ready for the next
        // record without going through all of it.
        for (int w : hitWords_) wordHit_[static_cast<std::size_t>(w)] = 0;
        std::sort(hitNames_.begin(), hitNames_.end());
    }
    // The exclusion word drops the record for all names at once. It is looked for in the text as
    // passed in, not in the narratives the codes stand for.
    if (!hitNames_.empty() && !o_.ExclusionWord.empty() &&
        IsThereAMatch(text, o_.ExclusionWord, o_.BlankLeft, o_.BlankRight))
        hitNames_.clear();
    return hitNames_;
}

// True for the case records of the client the list was made for, which would otherwise report
// themselves. Without AllMatters the matter must be the same too, and a blank own matter excludes
// nothing.
bool TConflictCheck::OwnCaseRecord(const std::string& client, const std::string& suffix) const {
    if (!o_.ListMode || Trim(client) != Trim(o_.OwnClient)) return false;
    if (o_.AllMatters) return true;
    const std::string matter = Trim(o_.OwnMatter);
    return !matter.empty() && Trim(suffix) == matter;
}

// Searches the live or the deleted clients, depending on the area. In list mode the own client is
// passed over whatever its matter.
void TConflictCheck::ClientPass(titan::TTable& t, int area) {
    TAreaRun run{area, counts_[static_cast<std::size_t>(area)]};
    const bool live = area == aClient;
    TAreaWalk w(t);
    for (bool more = w.First(); more; more = w.Next()) {
        // These passes count a record before testing it.
        if (!Step(run)) break;
        const TClientRec c = w.Rec<TClientRec>();
        const std::string client = FieldAsString(c.ClientCode);
        if (o_.ListMode && Trim(client) == Trim(o_.OwnClient)) continue;
        std::string text =
            Joined({FieldAsString(c.ClientFirstName), FieldAsString(c.ClientLastName), FieldAsString(c.SecondNameLine)});
        if (o_.Addresses) text = Joined({text, FieldAsString(c.AddressLine1), FieldAsString(c.AddressLine2)});
        SearchInThis(AnsiUpperCase(text), area, [&]() -> std::optional<std::string> {
            // Only a live client can carry the mark; the padding to 30 characters below keeps the
            // columns the same with and without it.
            const std::string mark = live && IsClientInactive(c) ? " (Inactive) " : std::string(7, ' ');
            std::string s = std::string(1, '2') + (live ? '1' : '2') + LeftIn(LeftIn(client, 7) + mark, 30);
            // The fields are added at their stored widths. City, state and phones are shown in the
            // result although they are not searched, and the addresses are shown even when the
            // option leaves them out of the search.
            for (const std::string* f : {&c.ClientFirstName, &c.ClientLastName, &c.SecondNameLine, &c.AddressLine1,
                                         &c.AddressLine2, &c.City, &c.StateZipCountry, &c.Phone1, &c.Phone2, &c.CCA})
                s += *f;
            return s + (live ? "1" : "2");
        });
    }
    EndPass(run);
}

// The walk shared by the case, description and address passes. Decode must give an object with
// ClientCode and CaseSuffix, text gives the text to test or nothing for a record that is not
// searched, and rest builds the result line after a hit. Passed-over records are stepped as well,
// so that the counter reaches the record count.
template <class Decode, class Text, class Rest>
void TConflictCheck::CaseWalk(titan::TTable& t, int area, Decode decode, Text text, Rest rest) {
    TAreaRun run{area, counts_[static_cast<std::size_t>(area)]};
    TAreaWalk w(t);
    for (bool more = w.First(); more; more = w.Next()) {
        const auto rec = decode(w);
        const std::string client = FieldAsString(rec.ClientCode), matter = FieldAsString(rec.CaseSuffix);
        if (!OwnCaseRecord(client, matter)) {
            if (const std::optional<std::string> tested = text(rec))
                SearchInThis(*tested, area, [&]() -> std::optional<std::string> { return rest(rec, client, matter); });
        }
        if (!Step(run)) break;
    }
    EndPass(run);
}

// Upper case is applied twice: first to the record's text, then to the result, since the
// narratives put in come from the list as stored.
std::string TConflictCheck::Expanded(std::string text, bool expand) {
    text = AnsiUpperCase(text);
    return expand && o_.Expanded ? AnsiUpperCase(Expander(text, NarrativeCodeList())) : text;
}

namespace {

// What the case passes read of a case record, its fields as stored.
struct TCaseText {
    // CaseWalk reads ClientCode and CaseSuffix by name, so these two must keep the names they have
    // in the other record types.
    std::string ClientCode, CaseSuffix, DescriptionLine1, AltBillingFormat;
};

}  // namespace

void TConflictCheck::CasePass(titan::TTable& t, int area) {
    const std::string status = area == aCase ? "1" : "2";
    // The field definitions are looked up once for the whole walk, and only these four fields are
    // taken from each record.
    const titan::FieldDef &code = TableField(t, "Client Code"), &suffix = TableField(t, "Case Suffix"),
                          &line1 = TableField(t, "Description Line 1"), &format = TableField(t, "Alt Billing Format");
    CaseWalk(
        t, area,
        [&](const TAreaWalk& w) {
            return TCaseText{w.Bytes(code), w.Bytes(suffix), w.Bytes(line1), w.Bytes(format)};
        },
        [&](const TCaseText& c) {
            return std::optional<std::string>(Expanded(FieldAsString(c.DescriptionLine1), true));
        },
        [&](const TCaseText& c, const std::string& client, const std::string& matter) {
            const std::string alt = FieldAsString(c.AltBillingFormat);
            return "3" + status + LeftIn(LeftIn(client, 7) + RightIn(matter, 7) + "A01", 30) +
                   (Trim(alt).empty() ? std::string("###") : LeftIn(alt, 3)) + c.DescriptionLine1 + status;
        });
}

void TConflictCheck::DescPass(titan::TTable& t, int area) {
    const std::string status = area == aCaseDesc ? "1" : "2";
    CaseWalk(
        t, area, [](const TAreaWalk& w) { return w.Rec<TCaseDescRec>(); },
        [&](const TCaseDescRec& d) -> std::optional<std::string> {
            // A line number that is no number is not one of the lines searched.
            if (rtl::StrToIntDef(Trim(FieldAsString(d.DescNum)), 99) >= 21) return std::nullopt;
            // Descriptions of deleted cases are tested without putting the narratives in.
            return Expanded(FieldAsString(d.Descr), area == aCaseDesc);
        },
        [&](const TCaseDescRec& d, const std::string& client, const std::string& matter) {
            return "3" + status + LeftIn(LeftIn(client, 7) + RightIn(matter, 7) + "A" + d.DescNum, 30) + d.Descr +
                   status;
        });
}

// Searches the names and the two address lines of case addresses, without narratives. The address
// type takes the place that the case and description lines use for "A" and the line number.
void TConflictCheck::AddressPass(titan::TTable& t, int area) {
    const std::string status = area == aCaseAddr ? "1" : "2";
    CaseWalk(
        t, area, [](const TAreaWalk& w) { return w.Rec<TCaseAddrRec>(); },
        [](const TCaseAddrRec& a) {
            return std::optional<std::string>(AnsiUpperCase(Joined({FieldAsString(a.Name1), FieldAsString(a.Name2),
                                                                    FieldAsString(a.AddressLine1),
                                                                    FieldAsString(a.AddressLine2)})));
        },
        [&](const TCaseAddrRec& a, const std::string& client, const std::string& matter) {
            std::string s = "3" + status + LeftIn(LeftIn(client, 7) + RightIn(matter, 7) + a.AddressType, 30);
            for (const std::string* f : {&a.Name1, &a.Name2, &a.AddressLine1, &a.AddressLine2, &a.City,
                                         &a.StateZipCountry, &a.Phone1, &a.Phone2})
                s += *f;
            return s + status;
        });
}

void TConflictCheck::EmployeePass() {
    titan::TTable& t = dm_.EmpTB;
    TAreaRun run{aEmployee, counts_[aEmployee]};
    {
        // The walk lives in its own block, so it is gone before the table is closed below.
        TAreaWalk w(t);
        for (bool more = w.First(); more; more = w.Next()) {
            const std::string first = w.Str(w.Field("Employee First Name"));
            const std::string last = Trim(w.Str(w.Field("Employee Last Name")));
            // Gives "SMITH,JOHN", or just "SMITH" without a first name, so that no comma is left
            // at the end. The result line shows this same text.
            const std::string text = AnsiUpperCase(Trim(first).empty() ? last : last + "," + first);
            SearchInThis(text, aEmployee, [&]() -> std::optional<std::string> {
                return "41" + LeftIn(w.Str(w.Field("Employee Code")), 30) + text;
            });
            if (!Step(run)) break;
        }
    }
    EndPass(run);
    t.Close();
}

// Looks for the transaction in the fee, bill, older fee and older bill files in that order and
// takes the first found; the even positions are the two fee files. The lookups must have been made
// by TrDescPass.
bool TConflictCheck::GetTransDetail(const std::string& sequence) {
    trans_ = {};
    // Fee records carry a sub type and an employee; bills do not.
    for (std::size_t i = 0; i < transWalks_.size(); ++i) {
        TKeyedRecords& w = *transWalks_[i];
        const std::string* record = w.Find(sequence);
        if (!record) continue;
        std::vector<const titan::FieldDef*>& fields = transFields_[i];
        // The definitions are collected at the first record found in a file and kept for the
        // following ones. Fee files add two to the first four, and the test for exactly four keeps
        // them from being added again.
        if (fields.empty())
            for (const char* name : {"Client Code", "Case Suffix", "Transaction Date", "Type"})
                fields.push_back(&w.Field(name));
        if (fields.size() == 4 && i % 2 == 0)
            for (const char* name : {"Sub Type", "Employee Code"}) fields.push_back(&w.Field(name));
        const auto str = [&](std::size_t n) { return FieldStr(*record, *fields[n]); };
        trans_.Client = str(0);
        trans_.Suffix = str(1);
        trans_.Date = str(2);
        trans_.Type = str(3);
        if (i % 2 == 0) {
            trans_.SubType = str(4);
            trans_.Employee = str(5);
        }
        return true;
    }
    // A transaction that is found nowhere still gives a result line, with question marks for its
    // case. Its date stays empty, which sorts before a filled lower limit, so a search by date
    // leaves it out.
    trans_.Client = trans_.Suffix = "???????";
    trans_.Type = "0";
    return false;
}

// Searches each transaction description as one text, put together from its lines, so that words
// can be found wherever the lines break.
void TConflictCheck::TrDescPass() {
    TAreaRun run{aTrDesc, counts_[aTrDesc]};
    transWalks_.clear();
    transFields_.assign(4, {});
    // Each looked up by the sequence number of its key (fees 5, bills 4).
    for (titan::TTable* t : {&dm_.FeeTB, &dm_.BillTB, &dm_.HFeeTB, &dm_.HBillTB})
        transWalks_.push_back(std::make_unique<TKeyedRecords>(*t, std::vector<std::string_view>{"Sequence Number"}));
    TAreaWalk w(dm_.TrDescTB);
    // The loop reads one record ahead: after a group is joined, "line" already holds the first
    // record of the next one, or "more" is false.
    bool more = w.First();
    TTrDescRec line;
    if (more) line = w.Rec<TTrDescRec>();
    while (more) {
        // The lines of one sequence number follow each other in key order.
        const std::string sequence = line.SequenceNumber;
        std::string text;
        int lines = 0;
        for (; more && line.SequenceNumber == sequence; ++lines) {
            text += DescriptionPart(line);
            if ((more = w.Next())) line = w.Rec<TTrDescRec>();
        }
        if (!Trim(text).empty()) {
            SearchInThis(Expanded(text, true), aTrDesc, [&]() -> std::optional<std::string> {
                GetTransDetail(sequence);
                // The dates are compared as strings, which works while the limits have the same
                // form as the stored date. Both limits belong to the range.
                if (o_.DateRange && (trans_.Date < o_.DateFrom || trans_.Date > o_.DateTo)) return std::nullopt;
                // Keeps the text as read, not in upper case, under the sequence number that ends
                // the result line. A second name hitting the same transaction shares this one
                // entry.
                TransactionTexts.emplace(sequence, text);
                return "51" + LeftIn(trans_.Client, 7) + LeftIn(Trim(trans_.Suffix), 7) + LeftIn(trans_.Type, 1) +
                       LeftIn(trans_.Date, 6) + LeftIn(trans_.SubType, 1) + LeftIn(trans_.Employee, 4) + sequence;
            });
        }
        // The area's count is in records, so the step is the number of lines joined. A blank
        // description is counted too.
        if (!Step(run, lines)) break;
    }
    // The lookups refer to the transaction tables and are not needed after this pass.
    transWalks_.clear();
    EndPass(run);
}

// Searches the calendar one item at a time. Records that follow each other with the same
// JoinPrefix are one item, of which the first is searched and shown.
void TConflictCheck::CalendarPass() {
    titan::TTable& t = dm_.CalTB;
    if (!t.Active()) {
        if (!dm_.OpenTable(t)) return;
        t.SetIndexName("2");
    }
    TAreaRun run{aCalendar, counts_[aCalendar]};
    {
        TAreaWalk w(t);
        const titan::FieldDef& prefixF = w.Field("JoinPrefix");
        bool more = w.First();
        while (more) {
            std::string items;
            for (int i = 1; i <= 7; ++i) {
                const std::string line = w.Str(w.Field("ItemDesc" + rtl::IntToStr(i)));
                // Lines meet with a blank, so that a word ending one line and a word
                // beginning the next stay two words.
                if (!line.empty()) items += (items.empty() ? "" : " ") + line;
            }
            const std::string text = AnsiUpperCase(Joined(
                {items, w.Str(w.Field("PlaceName")), w.Str(w.Field("ItemNote")), w.Str(w.Field("OppAtty"))}));
            SearchInThis(text, aCalendar, [&]() -> std::optional<std::string> {
                // The record number goes last, so that the item is found again as it was.
                return "61" + ClientInfo(w.Str(w.Field("Client")), w.Str(w.Field("Case"))) + w.Bytes(w.Field("Date")) +
                       w.Bytes(w.Field("Time")) + w.Bytes(prefixF) + w.Bytes(w.Field("JoinSuffix")) +
                       rtl::Format("%10u", w.Number(w.Field("AutoInc")));
            });
            // Steps over the rest of the item, counting its records for the progress. With the
            // prefixes A, A, A, B the first A was searched, the next two are only counted, and B
            // begins the next round.
            const std::string prefix = w.Bytes(prefixF);
            bool goOn = Step(run);
            for (more = w.Next(); goOn && more && w.Bytes(prefixF) == prefix; more = w.Next()) goOn = Step(run);
            if (!goOn) break;
        }
    }
    EndPass(run);
    t.Close();
}

// Searches the case-manager files one after the other through the same slot of the older layer, so
// each has to be closed before the next is opened. A file that does not open or cannot be read is
// passed over, and the others are still searched.
void TConflictCheck::CaseManagerPass() {
    TAreaRun run{aCaseManager, caseMngrRecordCount_};
    for (const TCaseMngrSet& set : dm_.CaseMngrFiles) {
        if (run.stopped) break;
        if (set.Entry == "...") continue;
        if (!dm_.OpenLcmFiles(set.FileName())) continue;
        const std::string path = dm_.CmPath(TConfDM::DataFileName(set.FileName()));
        int length = 0;
        TDynCharArr record;
        bool eof = false;
        try {
            BFilesU::GetRecLength(DescSlot, length);
            // The buffer is sized by the record length the file reports, and by at least one byte
            // should that be 0.
            record = TDynCharArr(static_cast<std::size_t>(std::max(length, 1)));
            BFilesU::StepFirstRec(DescSlot, record, eof);
        } catch (const rtl::ESilentAbort& e) {
            ui::MessageDlg("Unable to read a record in the file \r" + path + ".\r\r" + e.message() + "\r\r" +
                               ContactSuffix,
                           ui::mtError, {ui::mbOK});
            BFilesU::CloseBtrFile(DescSlot);
            continue;
        }
        const std::string description = LeftIn(set.Description(), 30);
        while (!eof) {
            std::string keys;
            bool firstKey = true;
            for (const TCaseMngrField& key : set.Keys) {
                // Skips a key slot that the description file left empty; a start of 0 is no
                // position, because fields are counted from 1.
                if (Trim(key.Number).empty() || key.Start <= 0) continue;
                std::string value = Trim(record.Copy(key.Start, key.Length));
                if (key.Type == 'D') value = DisplayKeyDate(value);
                // The values of the keys are joined for display: SMITH and 20240305 as a date give
                // "SMITH , 3/5/2024 ".
                keys += (firstKey ? "" : ", ") + value + " ";
                firstKey = false;
            }
            for (const TCaseMngrField& field : set.Fields) {
                // Only fields of these two types are searched. The small "d" is not the "D" that
                // marks a date among the keys.
                if (field.Type != 'C' && field.Type != 'd') continue;
                const std::string text = AnsiUpperCase(Trim(record.Copy(field.Start, field.Length)));
                SearchInThis(text, aCaseManager, [&]() -> std::optional<std::string> {
                    // The keys vary in length, so "^" separates the parts from there on, unlike
                    // the fixed columns of the other areas.
                    return "71" + description + keys + "^" + text + "^" + LeftIn(field.Name, 26) + "^" + set.KeyNames;
                });
                if (!Step(run)) break;
            }
            // The break above leaves only the loop over the fields. This one leaves the records,
            // after which the file is still closed, and the loop over the data sets ends at its
            // first test.
            if (run.stopped) break;
            try {
                BFilesU::StepNextRec(DescSlot, record, eof);
            } catch (const rtl::ESilentAbort& e) {
                ui::MessageDlg("Unable to read a record from the file \r\r" + path + ".\r\r" + e.message() +
                                   ContactSuffix,
                               ui::mtError, {ui::mbOK});
                break;
            }
        }
        try {
            BFilesU::CloseBtrFile(DescSlot);
        } catch (const rtl::ESilentAbort&) {
            // Without a successful close the slot cannot be relied on for the next file, so the
            // pass ends here.
            break;
        }
    }
    EndPass(run);
}

// ---- Narrative codes ----------------------------------------------------------------------

void TConflictCheck::BuildNarratives() {
    // Set before loading and taken back on a failure, so that the next call tries again from empty
    // lists.
    narrativesBuilt_ = true;
    narrativeList_.clear();
    narrativeMap_.clear();
    try {
        titan::TTable& t = dm_.SimpleTB;
        if (!t.Active()) t.Open();
        t.SetIndexName("3");
        titan::TField& type = t.FieldByName("type code");
        titan::TField& trans = t.FieldByName("transaction type");
        titan::TField& code = t.FieldByName("code");
        titan::TField& desc = t.FieldByName("Description");
        // The narratives are the rows with type code "N", which stand together in this index, so
        // the walk ends at the first row of another type.
        for (t.FindNearest({"N"}); !t.Eof() && type.AsString() == "N"; t.Next()) {
            narrativeList_.push_back(NarrativeEntry(code.AsString(), desc.AsString()));
            // Each narrative goes into the list, but only those without a transaction type into
            // the map. If a code occurs again, its first description stays.
            if (Trim(trans.AsString()).empty()) narrativeMap_.emplace(LeftIn(code.AsString(), 4), AnsiUpperCase(desc.AsString()));
        }
    } catch (const std::exception&) {
        narrativesBuilt_ = false;
        throw rtl::ESilentAbort(NarrativeListFailure + ContactSuffix);
    }
    std::sort(narrativeList_.begin(), narrativeList_.end());
}

// Loads the narratives at the first call and returns the kept list afterwards. A failed load
// throws ESilentAbort.
const std::vector<std::string>& TConflictCheck::NarrativeCodeList() {
    if (!narrativesBuilt_) BuildNarratives();
    return narrativeList_;
}

// Returns the description of the first code in place of the whole text, not put into it: "CALL
// +ABC TODAY" gives just what ABC stands for. With no plus, too few characters after it or an
// unknown code, the text comes back unchanged.
std::string TConflictCheck::ExpandNarr(const std::string& text) {
    if (!narrativesBuilt_) BuildNarratives();
    const std::size_t p = text.find('+');
    if (p == std::string::npos || text.size() - p - 1 < 3) return text;
    const auto it = narrativeMap_.find(LeftIn(text.substr(p + 1, 3), 4));
    return it == narrativeMap_.end() ? text : it->second;
}

// Tries the codes of an upper-case text one by one. For "+ABC +DEF" the description of ABC is
// tested first; if the word is not in it, the text is cut to "ABC +DEF" and DEF is next.
bool TConflictCheck::SearchInExpandedNarr(const std::string& text, const std::string& word) {
    std::string r = text;
    for (std::size_t p = r.find('+'); p != std::string::npos && r.size() - p - 1 >= 3; p = r.find('+')) {
        const std::string e = ExpandNarr(r);
        // An unchanged text means that the code is unknown, and the search ends there even if
        // known codes follow, just as in HitNames.
        if (e == AnsiUpperCase(r)) return false;
        if (IsThereAMatch(e, word, o_.BlankLeft, o_.BlankRight)) return true;
        r = r.substr(p + 1);
    }
    return false;
}

// Gives the words found in a narrative and works them out at the first request, so a code used in
// many records is matched once per run. The code must be in narrativeMap_, which HitNames checks
// before; otherwise at() throws.
const std::vector<int>& TConflictCheck::CodeWords(const std::string& code4) {
    auto it = codeWords_.find(code4);
    if (it != codeWords_.end()) return it->second;
    std::vector<int> in;
    const std::string& desc = narrativeMap_.at(code4);
    for (int w : matcher_.Occurring(desc))
        if (IsThereAMatch(desc, words_[static_cast<std::size_t>(w)], o_.BlankLeft, o_.BlankRight)) in.push_back(w);
    return codeWords_.emplace(code4, std::move(in)).first->second;
}

}  // namespace conflict
