#pragma once
// The conflict check: one or more names searched in every place the firm keeps names
// (thirteen areas), giving the sorted result lines that the report prints.
//
// The check holds no widgets. It tells its caller of progress through TCheckEvents,
// which also answers whether the user pressed Stop and carries the questions and
// messages (by default through the ui seam), so that a screen can show panels and
// gauges and a test can run a check headless.
//
// Cost: the conflict file is read through its index, a seek per name (or, for an
// embedded search, once for all names); every other area is read once, and each
// record's text is scanned once for all names by a multi-word automaton; only the
// names that occur are then judged by the word rule. Narrative codes come from an
// in-memory table built once per check.
#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "conflict/ConflictText.h"
#include "conflict/ConfDM.h"

namespace conflict {

class TAreaWalk;
class TKeyedRecords;

inline constexpr int MaxSearchNames = 500;
inline constexpr int ProgressStep = 300;
inline constexpr int AreaCount = 13;

// Areas by code; the passes run in walk order (Walk()).
enum TArea {
    aConflict = 1, aClient, aClientSave, aCase, aCaseDesc, aCaseAddr, aCaseSave, aCaseDescSave, aCaseAddrSave,
    aEmployee, aTrDesc, aCalendar, aCaseManager
};
int WalkOf(int area);
const char* AreaCaption(int area);

struct TSearchName {
    std::string Client;       // 7, list mode
    std::string Matter;       // 7, list mode
    std::string Name;         // in capitals, trimmed: the search word and the heading
    std::string ConflictKey;  // the key of the precise conflict pass
    std::string ConsKey;      // NoVowels of the name
    std::string FirstName;
    std::string Duplicate;    // "Y": searched in the conflict file only
    int Matches = 0;
};

struct TCheckOptions {
    bool ListMode = false;   // names from the work file; the chosen client's own records are left out
    bool VowelLess = false;  // conflict file by consonant key
    // One-name mode: a second word with "and" (OrMode false) or "or", and a word
    // whose presence cancels a hit.
    bool TwoWords = false;
    bool OrMode = true;
    std::string SecondWord, ExclusionWord;
    // The areas.
    bool Conflict = false, Client = false, Matter = false, Employee = false, TrDesc = false, Calendar = false,
         CaseManager = false;
    bool Addresses = false;   // client and case addresses
    bool Expanded = false;    // narrative codes expanded
    bool FirstNames = false;  // first names in the conflict pass and the result lines
    bool Embedded = false;    // the name anywhere in the conflict file's last name
    bool BlankLeft = false, BlankRight = false;
    // Transaction descriptions: file dates, both included, when DateRange is set.
    bool DateRange = false;
    std::string DateFrom = "010101", DateTo = "999999";
    // List mode: the client and matter chosen on the screen.
    std::string OwnClient, OwnMatter;
    bool AllMatters = false;
};

class TCheckEvents {
public:
    virtual ~TCheckEvents() = default;
    // The record label of an area: "of " + count.
    virtual void AreaRecords(int area, int count);
    // Every ProgressStep records and once per name in the conflict pass: the window's
    // turn. True when the user has asked to stop since the last call.
    virtual bool Progress(int area, int areaFound, int areaPercent, int totalPercent);
    virtual bool Confirm(const std::string& text);  // Yes/No
    virtual void Message(const std::string& text);  // information
};

// A summary line: the name's heading with its number of matches. It carries the
// name's number in the table, so that the count stays with its name whatever order
// the sort gives to equal names.
std::string SummaryLine(const std::string& namePart, int index, const std::string& duplicate, int matches);
struct TSummary {
    int Index = 0;  // 1-based into the search-name table
    std::string Duplicate;
    int Matches = 0;
};
bool ParseSummaryLine(const std::string& line, TSummary& summary);
// Lines from the 51st character: group digit, status digit, then the area's columns.
inline constexpr std::size_t NamePartLength = 50;

class TConflictCheck {
public:
    TConflictCheck(TConfDM& dm, TCheckOptions options, TCheckEvents& events);
    ~TConflictCheck();

    std::vector<TSearchName> SearchNameTable;
    // One-name mode: the typed name as the one entry.
    void SetOneName(const std::string& name);
    // List mode: the first count records of the open work file (SearchNameTB). More
    // than 500 asks whether to go on with the first 500; false when declined.
    bool LoadSearchNames(int count);

    // Opens the files, lays out the counts and searches. False when a file is missing
    // or cannot be opened, or the selected areas hold no records.
    bool RunTheReport();

    std::vector<std::string> ConflictResultList;
    std::array<int, AreaCount + 1> AreaFound{};
    int TotalFinds = 0;
    int StopPoint = 0;  // the walk number of the pass the user stopped in
    // The text of each transaction with a hit, its description lines as read, by the
    // sequence number its result lines carry: the report prints it without reading again.
    std::unordered_map<std::string, std::string> TransactionTexts;
    int TotalRecords = 0;

    // The narrative list (code in 3 + description in 120), for the report.
    const std::vector<std::string>& NarrativeCodeList();
    // The description of the first narrative code in the text in capitals, or the text.
    std::string ExpandNarr(const std::string& text);
    bool SearchInExpandedNarr(const std::string& text, const std::string& word);

private:
    struct TAreaRun;
    bool OpenFiles();
    bool DoesFileExist(const std::string& name);
    bool OpenArea(titan::TTable& table, const std::string& file, const char* index, int area);
    bool SetUpDisplay();
    void DoTheSearch();
    void ConflictPass();
    void ConflictHit(int k, const TAreaWalk& entry);
    bool FirstNameMatches(const TSearchName& name, const std::string& recordFirst) const;
    void ClientPass(titan::TTable& table, int area);
    void CasePass(titan::TTable& table, int area);
    void DescPass(titan::TTable& table, int area);
    void AddressPass(titan::TTable& table, int area);
    void EmployeePass();
    void TrDescPass();
    void CalendarPass();
    void CaseManagerPass();
    bool OwnCaseRecord(const std::string& client, const std::string& suffix) const;
    // A walk of a file of cases or what hangs off them: each record decoded once (its
    // ClientCode and CaseSuffix as stored), the own-record rule, then the text (none:
    // the record is not tested) and the line's columns on a hit.
    template <class Decode, class Text, class Rest>
    void CaseWalk(titan::TTable& table, int area, Decode decode, Text text, Rest rest);
    // The text in capitals, with its narrative codes expanded when expand and the
    // check expands them.
    std::string Expanded(std::string text, bool expand);
    // Tests one area text (in capitals) against every name; the line's columns after
    // the name part are made only when there is a hit.
    template <class Rest>
    void SearchInThis(const std::string& text, int area, Rest rest);
    std::vector<int>& HitNames(const std::string& text, int area);
    bool WordHit(const std::string& text, const std::string& word, bool andOrArea);
    bool Step(TAreaRun& run, int records = 1);  // counts records read; false when the user stops the pass
    void EndPass(TAreaRun& run);
    std::string NamePart(const TSearchName& name, int group, int status) const;
    std::string ClientInfo(const std::string& client, const std::string& matter);
    void BuildNarratives();
    const std::vector<int>& CodeWords(const std::string& code4);
    bool GetTransDetail(const std::string& sequence);

    TConfDM& dm_;
    TCheckOptions o_;
    TCheckEvents& events_;
    std::array<int, AreaCount + 1> counts_{};
    int overall_ = 0;
    bool stopRequested_ = false;
    int caseMngrRecordCount_ = 0;

    // Distinct search words and the names that use each.
    std::vector<std::string> words_;
    std::vector<std::vector<int>> namesOfWord_;
    TWordMatcher matcher_;
    std::vector<char> wordHit_;
    std::vector<int> hitWords_, hitNames_;

    bool narrativesBuilt_ = false;
    std::vector<std::string> narrativeList_;
    std::unordered_map<std::string, std::string> narrativeMap_;  // code in 4 -> description in capitals
    std::unordered_map<std::string, std::vector<int>> codeWords_;
    std::unordered_map<std::string, bool> inactive_;
    std::unique_ptr<TKeyedRecords> clients_;  // Client2TB by code, for the inactive mark

    // Fee, bill, history fee and history bill by sequence number, during the
    // transaction pass.
    std::vector<std::unique_ptr<TKeyedRecords>> transWalks_;
    std::vector<std::vector<const titan::FieldDef*>> transFields_;  // of each, the fields read
    struct TTransDetail {
        std::string Client, Suffix, Date, Type, SubType, Employee;
    } trans_;
};

}  // namespace conflict
