/*
 * Builds and fills the temporary table of names that a conflict check searches for. CreateCSFile
 * copies the template to a new file and opens it as SearchNameTB, which has to succeed before
 * Holds, PostSrchName or GetSearchNamesFromConflict can use the table. Names from the conflict
 * file go through Holds, which tells whether to skip or mark them, and then through PostSrchName.
 * Additional names take another path: GetAddSearchNames only collects words, and
 * PostAdditionalNames makes a new file for those that were kept. SearchFileName ties the steps
 * together, as Path is built from it.
 */
#include "conflict/SearchNames.h"

#include <chrono>
#include <thread>

#include "conflict/ConflictText.h"
#include "core/QvGlobals.h"
#include "core/RecordTransaction.h"
#include "maintenance/records/SideLookups.h"
#include "platform/btrieve/Btrieve.h"
#include "platform/fs/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"

namespace conflict {

namespace {

void ErrorBox(const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); }

std::tm Local(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

// A leftover file of this workstation that is recent keeps its name; waiting for the
// clock gives a new code, and the wait is bounded.
constexpr int kNameTries = 30;

}  // namespace

// Only the hour numbers are compared: a file written at 10:00 is still recent at 17:59 (17 - 10 =
// 7) but not at 18:00. A file from yesterday is not recent, even when it is only minutes old at
// midnight.
bool IsRecentSearchFile(std::time_t lastWrite, std::time_t now) {
    const std::tm w = Local(lastWrite), n = Local(now);
    return w.tm_year == n.tm_year && w.tm_yday == n.tm_yday && n.tm_hour - w.tm_hour < 8;
}

TSearchNameFile::TSearchNameFile(TConfDM& dm, std::string programFolder, std::string wsid)
    : dm_(dm), programFolder_(std::move(programFolder)), wsid_(std::move(wsid)) {
    Pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(1000)); };
}

// Each try builds the name from the current time. A free name is taken at once, an old file is
// deleted and its name reused, and a recent file costs one pause before the next try. After
// kNameTries pauses, named is still false and the call fails.
bool TSearchNameFile::CreateCSFile() {
    SearchNameCount = 0;
    titan::TTable& t = dm_.SearchNameTB;
    if (t.Active()) t.Close();
    bool named = false;
    for (int i = 0; i < kNameTries && !named; ++i) {
        const std::tm now = Local(Now());
        SearchFileCode = MakeTimeCode(now.tm_hour, now.tm_min, now.tm_sec);
        SearchFileName = "CS" + SearchFileCode + wsid_;
        const std::optional<std::time_t> age = fs::FileAge(Path());
        if (!age) {
            named = true;
        } else if (IsRecentSearchFile(*age, Now())) {
            Pause();
        } else {
            // The table gives up its old file name before a file is deleted.
            t.SetTableName("");
            btrieve::DeleteDataFile(Path());
            named = true;
        }
    }
    const std::string path = Path();
    const std::string clo = programFolder_ + "\\CsTime.clo";
    if (!fs::FileExists(clo)) {
        ErrorBox("The file " + clo + " is missing!" + ContactSuffix);
        SearchFileName.clear();
        return false;
    }
    // The second existence test catches an old file that could not be deleted, so the template is
    // not copied over it.
    if (!named || fs::FileExists(path) || btrieve::ReplaceFile(clo, path) != btrieve::StatusOk) {
        ErrorBox("The file  " + path + "  cannot be created." + ContactSuffix);
        SearchFileName.clear();
        return false;
    }
    // The index name is cleared before the table is pointed at the new file.
    t.SetIndexName("");
    t.SetTableName(path + ";RES:ConSrch");
    try {
        t.Open();
    } catch (const std::exception& e) {
        ErrorBox(std::string(e.what()) + "\r\r Unable to open " + path + "." + ContactSuffix);
        // SearchFileName is kept here, unlike in the failures above, because the copy now exists
        // and DeleteSearchFile needs the name to remove it.
        return false;
    }
    return true;
}

// Works on the work table itself: it selects index 1 and moves the current record. LastName can be
// returned only with byFirstName; without it, a matching last name is enough for Name.
TSearchNameFile::THeld TSearchNameFile::Holds(const std::string& lastNameCaps, const std::string& firstName,
                                               bool byFirstName) {
    titan::TTable& t = dm_.SearchNameTB;
    t.SetIndexName("1");
    if (!t.FindKey({lastNameCaps})) return THeld::Nothing;
    if (!byFirstName) return THeld::Name;
    // Every entry of the last name is looked at: the first found may have another first name.
    const std::string first = rtl::Trim(firstName);
    // Index 1 keeps equal last names together, so the loop can stop at the first different one.
    // The bytes are compared whole, which is why the caller must pass the name with its padding.
    for (; !t.Eof() && t.FieldByName("LastNameInCaps").AsBytes() == lastNameCaps; t.Next())
        if (rtl::Trim(t.FieldByName("FirstName").AsString()) == first) return THeld::Name;
    return THeld::LastName;
}

// The caller must have placed Conflict2TB on the record to copy and set DuplicateMark, since both
// are read here.
bool TSearchNameFile::PostSrchName(const std::string& client, const std::string& matter) {
    titan::TTable& t = dm_.SearchNameTB;
    titan::TTable& c = dm_.Conflict2TB;
    try {
        t.Insert();
        t.FieldByName("LastNameInCaps").SetAsBytes(c.FieldByName("LastNameCaps").AsBytes());
        t.FieldByName("LastNameConsOnly").SetAsBytes(c.FieldByName("LastNameConsOnly").AsBytes());
        t.FieldByName("FirstName").SetAsBytes(c.FieldByName("FirstName").AsBytes());
        // A fixed key of 14 characters: client "SMITH" and matter "12" give "SMITH", two blanks,
        // five blanks and "12".
        t.FieldByName("ClientMatter").SetAsBytes(LeftIn(client, 7) + RightIn(matter, 7));
        t.FieldByName("NumberOfMatches").SetAsScaledInt(0);
        t.FieldByName("NameFirst").SetAsBytes(c.FieldByName("FirstName").AsBytes());
        t.FieldByName("Duplicate").SetAsString(DuplicateMark);
        t.Post();
    } catch (const std::exception& e) {
        // Drops the half-filled record, so that the table is back in browse state for the next
        // insert.
        if (t.State() != titan::TDataSetState::dsBrowse && t.Active()) t.Cancel();
        ErrorBox("Unable to write a record to " + SearchFileName + "\r\r" + e.what());
        return false;
    }
    ++SearchNameCount;
    return true;
}

bool TSearchNameFile::GetSearchNamesFromConflict(const std::string& clientText, const std::string& matterText,
                                                 bool allMatters, bool byFirstName) {
    titan::TTable& c = dm_.Conflict2TB;
    if (!dm_.OpenTable(c)) return false;
    c.SetIndexName("1");
    const std::string client = rtl::Trim(clientText), matter = rtl::Trim(matterText);
    // The search lands on the first entry at or after the key, which may belong to another client;
    // the tests at the head of the loop then end it with nothing added.
    if (allMatters) c.FindNearest({LeftIn(client, 7)});
    else c.FindNearest({LeftIn(client, 7), RightIn(matter, 7)});
    const int before = SearchNameCount;
    try {
        // The work file is this workstation's own: its names go in as one write.
        TRecordTransaction transaction;
        for (; !c.Eof(); c.Next()) {
            // Entries of one client, and within it of one matter, are neighbours in this index, so
            // the first that differs ends the walk.
            if (rtl::Trim(c.FieldByName("Client").AsString()) != client) break;
            if (!allMatters && rtl::Trim(c.FieldByName("Matter").AsString()) != matter) break;
            const std::string key = LeftIn(c.FieldByName("LastNameCaps").AsString(), 30);
            // Each name goes in once: a second would be searched, and its hits reported, twice.
            const THeld held = Holds(key, c.FieldByName("FirstName").AsString(), byFirstName);
            if (held == THeld::Name) continue;
            // With byFirstName, SMITH John goes in with a blank mark, SMITH Mary then gets "Y",
            // and a second SMITH John is skipped. Without it, Mary is skipped too.
            DuplicateMark = held == THeld::LastName ? "Y" : " ";
            if (!PostSrchName(c.FieldByName("Client").AsString(), c.FieldByName("Matter").AsString())) {
                // The names of this call were not committed, so the count returns to its value at
                // entry.
                SearchNameCount = before;
                return false;
            }
        }
        transaction.Commit();
    } catch (const std::exception& e) {
        SearchNameCount = before;
        ErrorBox("Unable to write a record to " + SearchFileName + "\r\r" + e.what());
        return false;
    }
    return true;
}

// A table that cannot be opened or a record that is not found ends the collecting early, and the
// words gathered so far are returned. An empty result is therefore no sign of an error.
std::vector<std::string> TSearchNameFile::GetAddSearchNames() {
    std::vector<std::string> names;
    titan::TTable& client = dm_.Client2TB;
    if (!dm_.OpenTable(client)) return names;
    client.SetIndexName("1");
    if (!client.FindKey({LeftIn(AddNamesClient, 7)})) return names;
    const std::string last = FieldAsString(RecFromTable<TClientRec>(client).ClientLastName);
    if (!rtl::Trim(last).empty()) names.push_back(PrepSearchNames(last));
    if (rtl::Trim(AddNamesMatter).empty()) return names;
    titan::TTable& matter = dm_.Case2TB;
    if (!dm_.OpenTable(matter)) return names;
    matter.SetIndexName("1");
    if (!matter.FindKey({LeftIn(AddNamesClient, 7), RightIn(rtl::Trim(AddNamesMatter), 7)})) return names;
    const std::string line1 = matter.FieldByName("Description Line 1").AsString();
    if (!rtl::Trim(line1).empty()) {
        const std::string word = PrepSearchNames(line1);
        // At this point the list holds at most the client's last name, so comparing with the front
        // is enough.
        if (names.empty() || rtl::Trim(word) != rtl::Trim(names.front())) names.push_back(word);
    }
    titan::TTable& desc = dm_.CDescTB;
    if (!dm_.OpenTable(desc)) return names;
    const TCaseDescLines lines = ReadCaseDescLines(desc, LeftIn(AddNamesClient, 7), RightIn(rtl::Trim(AddNamesMatter), 7));
    for (int n = FirstCaseDescLine; n <= LastCaseDescLine; ++n) {
        const std::string text = FieldAsString(lines[static_cast<std::size_t>(n)]);
        if (rtl::Trim(text).empty()) continue;
        const std::string word = PrepSearchNames(text);
        // From here the list can hold several words, so each new one is compared with all of them,
        // without regard to padding.
        bool listed = false;
        for (const std::string& w : names) listed = listed || rtl::Trim(w) == rtl::Trim(word);
        if (!listed) names.push_back(word);
    }
    return names;
}

// Starts a new file each time, so names from an earlier call are not carried over. A failed write
// stops at that name, with the earlier ones already posted and counted.
bool TSearchNameFile::PostAdditionalNames(const std::vector<std::string>& names) {
    if (!CreateCSFile()) return false;
    titan::TTable& t = dm_.SearchNameTB;
    t.SetIndexName("1");
    // Names of the client as a whole carry a blank matter, so that the own-record rule
    // leaves out the client's entries and no case chosen by chance.
    const std::string clientMatter = LeftIn(rtl::Trim(AddNamesClient), 7) + RightIn(rtl::Trim(AddNamesMatter), 7);
    for (const std::string& name : names) {
        const std::string caps = rtl::AnsiUpperCase(name);
        try {
            t.Insert();
            t.FieldByName("ClientMatter").SetAsBytes(clientMatter);
            t.FieldByName("LastNameInCaps").SetAsBytes(LeftIn(caps, 30));
            // One consonant key for every name searched: the stored names' rule.
            t.FieldByName("LastNameConsOnly").SetAsBytes(LeftIn(NoVowels(rtl::Trim(caps)), 25));
            t.FieldByName("FirstName").SetAsString("");
            t.FieldByName("NumberOfMatches").SetAsScaledInt(0);
            t.Post();
        } catch (const std::exception& e) {
            if (t.State() != titan::TDataSetState::dsBrowse) t.Cancel();
            ErrorBox("Unable to write a record to " + SearchFileName + "\r\r" + e.what());
            return false;
        }
        ++SearchNameCount;
    }
    return true;
}

void TSearchNameFile::DeleteSearchFile() {
    // The blank test matters because Path would otherwise name the data folder itself.
    // SearchFileName is not cleared afterwards; a second call ends here because the file is gone.
    if (rtl::Trim(SearchFileName).empty() || !fs::FileExists(Path())) return;
    // The table is closed first, as it still holds the file open.
    if (dm_.SearchNameTB.Active()) dm_.SearchNameTB.Close();
    btrieve::DeleteDataFile(Path());
}

}  // namespace conflict
