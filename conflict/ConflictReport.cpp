/*
 * Turns the result lines of a conflict check into a paged text report, then saves, prints or shows
 * it. PrintTheReport takes a copy of the lines, reads a group digit from each one's 51st character
 * and hands the line to that group's entry method, which cuts out fixed columns and looks up
 * client, case or caption data. The entry methods write through Line and WriteToViewer, which
 * collect the text in lines_, pass it to LineWritten when that is set, and break pages. The entry
 * methods share a cache of the current client and case, the last case key and the caption set, so
 * consecutive lines of one case get one heading; PrintTheReport must reset these before a run. The
 * free functions after it work only on finished lines and find page starts again by looking for
 * the title text.
 */
#include "conflict/ConflictReport.h"

#include <unistd.h>

#include <algorithm>
#include <unordered_set>
#include "conflict/AreaWalk.h"

#include "core/BFilesU.h"
#include "core/DynCharArr.h"
#include "core/FileDates.h"
#include "core/QvGlobals.h"
#include "maintenance/records/SideRecs.h"
#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"
#include "platform/print/PdfDocument.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Errors.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"
#include "platform/win/Process.h"
#include "platform/win/Registry.h"

namespace conflict {

namespace {

using rtl::AnsiUpperCase;
using rtl::Trim;
using rtl::TrimRight;

// Indents of growing depth. I5 has 18 blanks, the same as the indent inside PrintExpDesc, so
// wrapped text lines up with entry lines written by Line.
const std::string I0(5, ' '), I1(9, ' '), I2(10, ' '), I3(13, ' '), I4(15, ' '), I5(18, ' '), T(30, ' ');

constexpr int PrintFileSlot = 99;
// Counts the text only. With the 18 blanks of indent a wrapped line reaches 108 characters, which
// fits the 110 columns PrintReportLines allows for.
constexpr int WrapWidth = 90;
// Addresses gathered for one case beyond this number are left out of its block; the block itself
// is still written.
constexpr std::size_t MaxAddresses = 50;

// Indexed by the group digit of a result line. Entry 0 is empty because group 0 is a search name's
// summary line, which gets its own header instead of a file heading.
const char* const GroupNames[] = {"", "Conflict", "Client", "Case", "Employee", "Transaction desc", "Calendar",
                                  "Case Manager"};
// By the walk number a stop was asked in.
const char* const StopAreaNames[] = {"",     "Conflict", "Client",   "Clientsave", "Case",
                                     "Casesave", "Case", "Casesave", "Case",       "Casesave",
                                     "Employee", "Transaction desc", "Calendar", "Case Manager"};

// The characters of a result line from a 1-based position; blanks past its end.
std::string Sub(const std::string& line, std::size_t position, std::size_t length) {
    // The resize both pads and cuts, so callers can rely on exactly the asked length. Sub("AB", 2,
    // 3) gives "B" and two blanks.
    std::string s = position - 1 < line.size() ? line.substr(position - 1, length) : std::string();
    s.resize(length, ' ');
    return s;
}

// The digit at index 50, the 51st character. A line too short to have one gives -1, which no entry
// method handles, so PrintTheReport passes over it without printing.
int GroupOf(const std::string& line) { return line.size() > 50 ? line[50] - '0' : -1; }

std::string DeletedMark(const std::string& status) { return status == "2" ? " DEL" : ""; }

// Two parts joined by a blank and trimmed: an empty first part leaves no blank.
std::string JoinTrimmed(const std::string& a, const std::string& b) { return Trim(a + " " + b); }

}  // namespace

// Steps through the print file's records until the first one with "65" at byte offsets 4 and 5,
// then reads the page length from the two bytes at offset 31. When no record matches or the text
// is not a number, the length stays 0 and the default is returned.
int GetPlen(const std::string& dataPath, const std::string& wsid) {
    int length = 0;
    BFilesU::OpenBtrFile(PrintFileSlot, dataPath + "\\Print" + wsid + ".lc", 0);
    try {
        TDynCharArr record(97);
        bool eof = false;
        for (BFilesU::StepFirstRec(PrintFileSlot, record, eof); !eof;
             BFilesU::StepNextRec(PrintFileSlot, record, eof)) {
            const std::string bytes = record.Str();
            // The size test comes first: 33 bytes are needed for the two at offset 31, and a
            // shorter record would make substr or compare throw or read a partial value.
            if (bytes.size() >= 33 && bytes.compare(4, 2, "65") == 0) {
                length = rtl::StrToIntDef(Trim(bytes.substr(31, 2)), 0);
                break;
            }
        }
    } catch (...) {
        // The slot is closed before the exception goes on, so a failed read does not leave the
        // file open in it.
        BFilesU::CloseBtrFile(PrintFileSlot);
        throw;
    }
    BFilesU::CloseBtrFile(PrintFileSlot);
    // Below 4 a page would hold nothing but its own break.
    return length >= 4 ? length : DefaultReportPageLength;
}

// Breaks a text into lines of at most 90 characters plus indent. With a prefix index of 1 to 5 the
// prefix is put in front and the first line is indented too; index 1 has an empty prefix and only
// asks for the indent. With other values, such as the 6 used for a case's main line, the first
// line starts at the margin and only the following lines are indented. An empty text with an empty
// prefix gives no lines.
std::vector<std::string> PrintExpDesc(std::string text, int prefixIndex) {
    static const char* const prefixes[] = {"", "", "Place name: ", "Item note: ", "Opposing attorney: ",
                                           "Item description: "};
    const std::string indent(18, ' ');
    bool indentFirst = prefixIndex >= 1 && prefixIndex <= 5;
    if (indentFirst) text = prefixes[prefixIndex] + text;
    std::vector<std::string> out;
    while (!text.empty()) {
        const std::string& lead = out.empty() && !indentFirst ? std::string() : indent;
        if (text.size() <= WrapWidth) {
            out.push_back(lead + text);
            break;
        }
        // The last blank among positions 2 to 90 ends the line and stays at its end.
        std::size_t cut = WrapWidth;
        const std::size_t blank = text.find_last_of(' ', WrapWidth - 1);
        // A blank at index 0 does not count, as cutting there would write a line holding nothing
        // but that blank. A last blank at index 80 gives a cut of 81, and the next line starts
        // with the word after it.
        if (blank != std::string::npos && blank >= 1) cut = blank + 1;
        out.push_back(lead + text.substr(0, cut));
        text.erase(0, cut);
    }
    return out;
}

// Finds the type letter in the pattern and uses its place plus one as the index into the names.
// "T" stands at index 3 and gives 4, "Trust debit"; sub type "C" moves that to 5, "Trust credit".
// A blank, longer or unknown type stays at 0 and prints " DEL".
std::string TransactionTypeName(const std::string& type, const std::string& subType) {
    static const char* const names[] = {" DEL",         "Fee",          "Direct cost", "Indirect cost",
                                        "Trust debit",  "Trust credit", "Billing",     "Payment",
                                        "Adjustment",   "Retainer transfer", "No transaction for this description"};
    static const std::string pattern = "FC T BPAR0";
    // A blank type is no type: the blanks of the pattern only hold places for the sub types.
    std::size_t position = 0;
    if (type.size() == 1 && type != " ") {
        const std::size_t p = pattern.find(type[0]);
        if (p != std::string::npos) position = p + 1;
    }
    // The sub type only refines the cost and trust entries. The two blanks in the pattern hold the
    // places 3 and 5 that are reached here and not by a letter.
    if (position == 2 && subType == "I") position = 3;
    if (position == 4 && subType == "C") position = 5;
    return names[position];
}

// ---- The report ------------------------------------------------------------------------

TConflictReport::TConflictReport(TConfDM& dm, TConflictCheck& check, TCheckOptions options, int pageLength)
    : dm_(dm), check_(check), o_(std::move(options)), pageLength_(pageLength) {
    // Trimmed and upper-cased once here, so the headings print both words in the same form each
    // time.
    o_.SecondWord = AnsiUpperCase(Trim(o_.SecondWord));
    o_.ExclusionWord = AnsiUpperCase(Trim(o_.ExclusionWord));
    // Date and time are taken once, so every page title of this report shows the same moment,
    // however long the writing takes.
    DateText = rtl::DateToStr(SysDate);
    TimeText = rtl::TimeToStr(rtl::Now());
}

TConflictReport::~TConflictReport() = default;

// Opens the table and builds its keyed records at the first request, then answers from them. The
// result is null both when the table cannot be opened and when the key is not there, so callers
// treat the two alike.
const std::string* TConflictReport::FindRecord(TLookup& lookup, titan::TTable& table,
                                              std::vector<std::string_view> keyFields, const std::string& key) {
    if (!lookup.records) {
        // One failed opening is remembered for the whole run; without this flag every later entry
        // would try the table again.
        if (lookup.tried) return nullptr;
        lookup.tried = true;
        if (!dm_.OpenTable(table)) return nullptr;
        table.SetIndexName("1");
        lookup.records = std::make_unique<TKeyedRecords>(table, std::move(keyFields));
        // The number of distinct keys, counted by PrintTheReport beforehand, is handed over before
        // the first Find.
        lookup.records->WillFind(lookup.keys);
    }
    return lookup.records->Find(key);
}

// Adds the line and then breaks the page if this was its last one, but leaves the counting to the
// caller. With a page length of 60, a line written at a count of 57 is followed by three blank
// lines and the next page's header.
void TConflictReport::WriteToViewer(const std::string& line) {
    lines_.push_back(line);
    // The flag is true only for the second line of the whole report, which is the first page's
    // title.
    if (LineWritten) LineWritten(line, lines_.size() == 2);
    if (lineCount_ >= pageLength_ - 3) {
        for (int i = lineCount_; i < pageLength_; ++i) lines_.push_back(std::string());
        if (LineWritten)
            for (int i = lineCount_; i < pageLength_; ++i) LineWritten(std::string(), false);
        NewPageHeader();
    }
}

// The count goes up after a possible page break, so the line that ended the old page is also
// counted on the new one. A later page therefore holds one line less than the first: 60 against 61
// for a page length of 60.
void TConflictReport::Line(const std::string& line) {
    WriteToViewer(line);
    ++lineCount_;
}

void TConflictReport::Lines(const std::vector<std::string>& lines) {
    for (const std::string& l : lines) Line(l);
}

std::string TConflictReport::MatchWord(int n) const { return rtl::IntToStr(n) + (n == 1 ? " match" : " matches"); }

// Builds the comma-separated list of search settings. The narrative code part appears only when
// transactions or the calendar were searched, and the address part only for clients or cases,
// since the settings mean nothing elsewhere. A vowel-less client search with addresses gives
// "Vowel-less,Client/case addresses".
std::string TConflictReport::CriteriaText() const {
    std::string s = o_.VowelLess ? "Vowel-less" : "Precise match";
    if (o_.BlankLeft || o_.BlankRight) {
        s += ",";
        if (o_.BlankLeft) s += o_.BlankRight ? "No alpha characters to left or right" : "No alpha characters to left";
        else s += "No alpha characters to right";
    }
    if (o_.TrDesc || o_.Calendar) s += o_.Expanded ? ",Expanded narrative codes" : ",No expanded narrative codes";
    if (o_.Client || o_.Matter) s += o_.Addresses ? ",Client/case addresses" : ",No client/case addresses";
    return s;
}

// Chooses among four forms: all cases of one client, a single typed name with its second and
// excluded words, one case, or one client. Outside list mode the name is the first in the search
// table, or empty text when the table has no entries.
std::string TConflictReport::HeadingLine(int matches) const {
    const int names = static_cast<int>(check_.SearchNameTable.size());
    const std::string n = MatchWord(matches);
    const std::string k = rtl::IntToStr(names) + (names == 1 ? " name" : " names");
    const std::string client = Trim(o_.OwnClient), matter = Trim(o_.OwnMatter);
    if (o_.ListMode && o_.AllMatters)
        return I2 + "Conflicts checked for ALL CASES of " + client + "  " + n + " for " + k;
    if (!o_.ListMode) {
        std::string word = check_.SearchNameTable.empty() ? std::string() : check_.SearchNameTable.front().Name;
        if (o_.TwoWords) word += (o_.OrMode ? " <OR> " : " <AND> ") + o_.SecondWord;
        if (!o_.ExclusionWord.empty()) word += " (excluding " + o_.ExclusionWord + ")";
        return I2 + "Conflicts checked for " + word + "   " + n;
    }
    if (!matter.empty()) return I2 + "Conflicts checked for " + client + "-" + matter + "  " + n + " for " + k;
    return I2 + "Conflicts checked for " + client + "  " + n + " for " + k;
}

// Writes the title of a following page, or the full heading when no page has been started. It adds
// to lines_ directly and not through WriteToViewer, which would check for a page break and could
// call back into this method.
void TConflictReport::NewPageHeader() {
    const std::string title =
        T + "Quorvant   Conflict of Interest     " + DateText + "  " + TimeText + "    Page ";
    if (pageNumber_ > 0) {
        ++pageNumber_;
        lineCount_ = 0;
        lines_.push_back(title + rtl::IntToStr(pageNumber_));
        lines_.push_back(std::string());
        if (LineWritten) {
            LineWritten(lines_[lines_.size() - 2], false);
            LineWritten(std::string(), false);
        }
        // Title and blank line are the two lines already on the new page.
        lineCount_ = 2;
        return;
    }
    pageNumber_ = 1;
    // The first page's lines are counted as written; its break cannot come before them.
    const int names = static_cast<int>(check_.SearchNameTable.size());
    // Each searched name has a summary line among the results, so the names are taken off to leave
    // the matches. 12 result lines for 2 names are 10 matches.
    const int matches = static_cast<int>(check_.ConflictResultList.size()) - names;
    std::vector<std::string> head = {I0, title + "1", I0, HeadingLine(matches)};
    std::string files;
    // Adds an area's name with a comma before all but the first one. The calls below set the order
    // of the list.
    auto area = [&](bool on, const char* name) {
        if (on) files += (files.empty() ? "" : ",") + std::string(name);
    };
    area(o_.Conflict, "Conflict");
    area(o_.Client, "Client");
    area(o_.Matter, "Case");
    area(o_.Employee, "Employee");
    area(o_.TrDesc, "Transaction description");
    area(o_.Calendar, "Docket");
    area(o_.CaseManager, "Case Mngr");
    head.push_back(I2 + "Search in files: " + files);
    head.push_back(I2 + CriteriaText());
    // The range test keeps a stop point of 0, meaning no stop, and a number past the table from
    // indexing the names.
    if (check_.StopPoint > 0 && check_.StopPoint <= AreaCount)
        head.push_back(" *** Search stopped while in " + std::string(StopAreaNames[check_.StopPoint]) + " file ***");
    lineCount_ = 0;
    for (const std::string& l : head) {
        lines_.push_back(l);
        if (LineWritten) LineWritten(l, lines_.size() == 2);
        ++lineCount_;
    }
}

void TConflictReport::NewFileHeader(int group) {
    if (pageNumber_ == 0) NewPageHeader();
    Line(I0 + GroupNames[group] + (group == 7 ? " files" : " file"));
    currentGroup_ = group;
    // Forgetting the last case makes the first entry under the new heading print its client and
    // case again, even if the group before ended with the same case.
    lastCaseKey_.clear();
}

// Starts the part of one search name. The name's place comes from the summary line when it can be
// parsed and otherwise is one more than the last; a place outside the table falls back to the
// line's first 30 characters for the text.
void TConflictReport::NewSearchWordHeader(const std::string& summaryLine) {
    if (pageNumber_ == 0) NewPageHeader();
    TSummary summary;
    // The summary line carries its name's place in the table.
    if (ParseSummaryLine(summaryLine, summary)) searchNameIndex_ = summary.Index;
    else ++searchNameIndex_;
    const std::vector<TSearchName>& table = check_.SearchNameTable;
    const TSearchName* name = searchNameIndex_ >= 1 && searchNameIndex_ <= static_cast<int>(table.size())
                                  ? &table[static_cast<std::size_t>(searchNameIndex_ - 1)]
                                  : nullptr;
    const std::string word = name ? name->Name : Trim(summaryLine.substr(0, 30));
    const std::string firstPart = name && !name->FirstName.empty() && o_.FirstNames ? "," + name->FirstName : "";
    WriteToViewer(I0);
    if (o_.TwoWords) {
        // With two words the total of all finds is shown and not the count of this summary line,
        // since the result belongs to the pair of words.
        WriteToViewer("*** Search name *** " + word + firstPart + (o_.OrMode ? " <OR> " : " <AND> ") + o_.SecondWord +
                      " (" + MatchWord(check_.TotalFinds) + ")");
    } else {
        WriteToViewer("*** Search name *** " + word + firstPart + " (" + MatchWord(summary.Matches) + ")");
    }
    // WriteToViewer does not count, so both lines are added here.
    lineCount_ += 2;
    // No file group is 0, so the next entry prints its file heading again under this name.
    currentGroup_ = 0;
    lastCaseKey_.clear();
}

std::string TConflictReport::Expand(const std::string& text) {
    return Expander(text, check_.NarrativeCodeList());
}

// Narrative codes are expanded before the text is wrapped, so the line width is measured on what
// is really printed.
void TConflictReport::ExpDesc(const std::string& text, int prefixIndex) {
    Lines(PrintExpDesc(Expand(text), prefixIndex));
}

// Keeps each description by its code. A code that is not in the file is kept as empty text and is
// not looked up again, while a read error is not kept.
std::string TConflictReport::GetRelDesc(const std::string& code) {
    const auto known = relationships_.find(code);
    if (known != relationships_.end()) return known->second;
    titan::TTable& t = dm_.RelatTB;
    std::string description;
    try {
        if (!t.Active()) t.Open();
        t.SetIndexName("1");
        if (t.FindKey({LeftIn(code, 5)})) description = Trim(t.FieldByName("Description").AsString());
    } catch (const std::exception&) {
        return {};  // asked again at the next entry, as a file that could not be read
    }
    return relationships_.emplace(code, description).first->second;
}

// ---- Client and case lookups -------------------------------------------------------------

void TConflictReport::GetClientInfo(std::string client, bool& inactive) {
    client = LeftIn(Trim(client), 7);
    auto known = clientsRead_.find(client);
    if (known == clientsRead_.end()) {
        TClientInfo info;
        info.Client = "???????";
        info.Last = "?";
        // Pass 0 reads the current file and pass 1 the saved one, despite the variable's name. The
        // first hit ends the loop, so the current record wins when both exist.
        for (int live = 0; live < 2; ++live) {
            const std::string* record = FindRecord(clients_[live], live == 0 ? dm_.ClientTB : dm_.ClientSaveTB,
                                                   {"Client Code"}, client);
            if (!record) continue;
            const TClientRec c = RecFromBytes<TClientRec>(*record);
            const auto text = [](const std::string& field) { return Trim(FieldAsString(field)); };
            info.Client = client;
            info.Last = text(c.ClientLastName);
            info.Cca = text(c.CCA);
            info.First = text(c.ClientFirstName);
            // The comma goes with the last name, so the two parts can be printed side by side:
            // "Smith," and "Anna". Without a first name no comma is left hanging.
            if (!info.First.empty()) info.Last += ",";
            const std::string city = text(c.City);
            const std::string state = text(c.StateZipCountry);
            // A comma only when both parts have text; otherwise the one that exists stands alone.
            info.CityState = !city.empty() && !state.empty() ? city + "," + state : city + state;
            // A deleted client is printed without its mark.
            info.Inactive = live == 0 && IsClientInactive(c);
            break;
        }
        known = clientsRead_.emplace(client, std::move(info)).first;
    }
    const TClientInfo& info = known->second;
    c_.Client = info.Client;
    c_.Last = info.Last;
    c_.First = info.First;
    c_.CityState = info.CityState;
    c_.Cca = info.Cca;
    c_.Inactive = inactive = info.Inactive;
}

// Loads one case into the cache, with its client first if that has changed. The current case file
// is asked before the saved one. When neither has it, description and matter become question
// marks, and the captions stay those of the case before.
void TConflictReport::GetCaseInfo(std::string client, std::string matter) {
    // Cleared before the search, because a case that is not found would otherwise print the
    // attorneys and statuses of the previous one.
    for (std::string& r : c_.Ra) r.clear();
    c_.Opened.clear();
    c_.Closed.clear();
    c_.Status1.clear();
    c_.Status2.clear();
    c_.Loaded = true;
    client = LeftIn(Trim(client), 7);
    matter = RightIn(Trim(matter), 7);
    bool inactive = c_.Inactive;
    // Compared trimmed, as one side may be padded and the other not. For the same client the
    // cached names stay, including an "(inactive)" that CaseHeading may have added.
    if (Trim(client) != Trim(c_.Client)) GetClientInfo(client, inactive);
    for (int live = 0; live < 2; ++live) {
        const std::string* record = FindRecord(cases_[live], live == 0 ? dm_.CaseTB : dm_.CaseSaveTB,
                                               {"Client Code", "Case Suffix"}, client + matter);
        if (!record) continue;
        std::vector<const titan::FieldDef*>& fields = cases_[live].fields;
        // Field positions are looked up once for each file and run, then used for every record.
        // The order of the names is fixed: the numbers given to field() below, 0 to 10, are places
        // in this list.
        if (fields.empty()) {
            const titan::TTable& t = live == 0 ? dm_.CaseTB : dm_.CaseSaveTB;
            for (const char* name : {"Client Code", "Case Suffix", "Description Line 1", "Resp Atty 1", "Resp Atty 2",
                                     "Resp Atty 3", "Date Opened", "Date Closed", "Case Status 1", "Case Status 2",
                                     "Alt Billing Format"})
                fields.push_back(&TableField(t, name));
        }
        // A text field as the tables read it, from the record's bytes.
        const auto field = [&](std::size_t n) {
            const titan::FieldDef& f = *fields[n];
            return FieldAsString(std::string_view(*record).substr(static_cast<std::size_t>(f.offset),
                                                                  static_cast<std::size_t>(f.size)));
        };
        c_.Client = LeftIn(field(0), 7);
        c_.Matter = field(1);
        c_.Desc1 = Trim(field(2));
        // Padded or cut to exactly four characters each.
        for (std::size_t i = 0; i < 3; ++i) c_.Ra[i] = rtl::Format("%-4.4s", field(3 + i).c_str());
        c_.Opened = FileDateToDisplayDate(field(6), true);
        const std::string closed = Trim(field(7));
        if (!closed.empty()) c_.Closed = FileDateToDisplayDate(closed, true);
        // Statuses are taken from the current file only, so a saved case prints none.
        if (live == 0) {
            const std::string s1 = Trim(field(8));
            const std::string s2 = Trim(field(9));
            if (!s1.empty()) c_.Status1 = " Status 1: " + s1;
            if (!s2.empty()) c_.Status2 = " Status 2: " + s2;
        }
        const std::string format = Trim(field(10));
        // A case without its own format uses the captions filed under "###". The comparison skips
        // the reload while consecutive cases share one code.
        const std::string code = format.empty() ? "###" : LeftIn(format, 3);
        if (code != captionCode_) GetCaseCaption(code);
        return;
    }
    c_.Desc1 = "?";
    c_.Matter = "???????";
}

// Makes the caption set of a code the current one. The general set "###" is read once and stands
// in when the table cannot be opened or the code has no record. A missing code is kept as an empty
// optional, so it is not searched for twice.
void TConflictReport::GetCaseCaption(std::string code) {
    titan::TTable& t = dm_.Tsc1TB;
    auto read = [&](std::vector<std::string>& into) {
        // One slot more than the 20 captions, so that caption n stands at index n. Index 0 stays
        // empty.
        into.assign(21, std::string());
        for (int i = 1; i <= 20; ++i) into[static_cast<std::size_t>(i)] =
            Trim(t.FieldByName("CaseDescCaption" + rtl::IntToStr(i)).AsString());
    };
    const bool open = dm_.OpenTable(t);
    if (open) t.SetIndexName("1");
    if (!fallbackLoaded_) {
        fallbackLoaded_ = true;
        fallback_.assign(21, std::string());
        if (open && t.FindKey({"###", "1"})) read(fallback_);
    }
    code = LeftIn(code, 3);
    // Set even when the table does not open, so that the next case with the same code does not try
    // again.
    captionCode_ = code;
    if (!open || code == "###") {
        captions_ = fallback_;
        return;
    }
    auto known = captionsOf_.find(code);
    if (known == captionsOf_.end()) {
        std::optional<std::vector<std::string>> captions;
        if (t.FindKey({code, "1"})) read(captions.emplace());
        known = captionsOf_.emplace(code, std::move(captions)).first;
    }
    captions_ = known->second ? *known->second : fallback_;
}

void TConflictReport::MatterLine(const std::string& matter) {
    // The caption is printed only in front of a description. The size test covers the time before
    // any set has been loaded.
    const std::string caption = c_.Desc1.empty() || captions_.size() < 2 ? std::string() : captions_[1];
    Line(I2 + LeftIn(Trim(matter), 7) + " " + caption + " " + c_.Desc1);
}

// Prints client and case once for a run of entries of the same case. A transaction asks for the
// matter line in any event; for the others a blank matter gives way to the client's city, if there
// is one.
void TConflictReport::CaseHeading(const std::string& client, const std::string& matter, bool inactive,
                                  bool matterAlways) {
    if (client + matter == lastCaseKey_) return;
    lastCaseKey_ = client + matter;
    // The cached first name outlives this entry, so the mark is added only if it is not there yet.
    // Otherwise it would grow with every case of the same client.
    if (inactive && c_.First.find("(inactive)") == std::string::npos) c_.First += "  (inactive)";
    Line(I1 + "-" + client + " " + c_.Last + c_.First);
    if (matterAlways) {
        const std::string caption = c_.Desc1.empty() || captions_.size() < 2 ? std::string() : captions_[1];
        Line(I2 + LeftIn(Trim(matter), 7) + " " + JoinTrimmed(caption, c_.Desc1));
    } else if (!Trim(matter).empty()) {
        MatterLine(matter);
    } else if (!c_.CityState.empty()) {
        Line(I5 + c_.CityState);
    }
}

// ---- The groups ---------------------------------------------------------------------------

void TConflictReport::ConflictEntry(const std::string& line) {
    const std::string client = Sub(line, 53, 7);
    const bool inactive = line.find("(inactive)") != std::string::npos;
    // The inactive mark takes 12 columns between client and matter, which moves the matter from
    // column 60 to 72.
    const std::string matter = inactive ? Sub(line, 72, 7) : Sub(line, 60, 7);
    const std::string last = Trim(Sub(line, 83, 30)), first = Trim(Sub(line, 113, 20));
    const std::string relationship = Trim(Sub(line, 133, 5)), comment = TrimRight(Sub(line, 138, 50));
    // A lookup is needed only when client or case changes. After a failed one the cache holds
    // question marks, so the next entry looks again.
    if (Trim(client) != Trim(c_.Client) || Trim(matter) != Trim(c_.Matter)) GetCaseInfo(client, matter);
    CaseHeading(client, matter, inactive, false);
    Line(I5 + last + (first.empty() ? "" : "," + first));
    if (!relationship.empty()) {
        const std::string description = GetRelDesc(relationship);
        Line(I5 + "   " + "Relationship code - " + relationship + (description.empty() ? "" : " - " + description));
    }
    if (!Trim(comment).empty()) Line(I5 + "   " + comment);
}

// Prints a client wholly from the columns of its result line, with no table lookup. Empty parts
// are dropped, so a client without addresses or phones takes a single line.
void TConflictReport::ClientEntry(const std::string& line) {
    std::string client = Sub(line, 53, 7);
    if (Sub(line, 60, 12) == " (Inactive) ") client += " (Inactive) ";
    const std::string first = Trim(Sub(line, 83, 30)), last = Trim(Sub(line, 113, 40));
    const std::string cca = Trim(Sub(line, 433, 4));
    std::string head = I1 + "-" + DeletedMark(Sub(line, 437, 1)) + " " + Trim(client) + " " + last +
                       (!last.empty() && !first.empty() ? "," : "") + first;
    if (!cca.empty()) head += " CCA: " + cca;
    Line(head);
    // Three text columns of 60 characters, one after the other.
    for (std::size_t p : {153u, 213u, 273u}) {
        const std::string text = Trim(Sub(line, p, 60));
        if (!text.empty()) Line(I5 + text);
    }
    const std::string place = JoinTrimmed(Trim(Sub(line, 333, 30)), Trim(Sub(line, 363, 30)));
    if (!place.empty()) Line(I5 + place);
    const std::string phones = JoinTrimmed(Trim(Sub(line, 393, 20)), Trim(Sub(line, 413, 20)));
    if (!phones.empty()) Line(I5 + phones);
}

// A case can fill several consecutive result lines: its first description line, further
// descriptions and addresses. They are gathered here, and the block is written when the next line
// belongs to another case or group or there is none. This depends on the lines of a case standing
// together in the list.
void TConflictReport::CaseEntry(const std::string& line, const std::string* next) {
    const std::string client = Sub(line, 53, 7), matter = Sub(line, 60, 7);
    const std::string kind = Sub(line, 67, 1), number = Sub(line, 68, 2);
    if (kind == "A" && number == "01") {
        // The status column differs by kind of line: 136 here, 133 for further descriptions and
        // 423 for addresses. The last line gathered decides whether the block is marked " DEL".
        blockStatus_ = Sub(line, 136, 1);
        if (Trim(client) != Trim(c_.Client)) {
            bool inactive = false;
            GetClientInfo(client, inactive);
        }
        if (Trim(Sub(line, 83, 3)) != Trim(captionCode_)) GetCaseCaption(Sub(line, 83, 3));
        // PrintTheReport clears Loaded at the start of a block, so the case is read once for all
        // its lines.
        if (!c_.Loaded) GetCaseInfo(client, matter);
        c_.Loaded = true;
        addresses_.clear();
    } else if (kind == "A") {
        if (!c_.Loaded) GetCaseInfo(client, matter);
        const int n = rtl::StrToIntDef(Trim(number), 0);
        // Kept by its number, so the printed order follows the numbers and not the arrival.
        // Numbers outside 2 to 20 have no caption or slot and are passed over.
        if (n >= 2 && n <= 20) descLines_[static_cast<std::size_t>(n)] = TrimRight(Sub(line, 83, 50));
        blockStatus_ = Sub(line, 133, 1);
    } else {
        // Every kind but a description is one of the case's addresses, whatever its type.
        if (!c_.Loaded) GetCaseInfo(client, matter);
        if (addresses_.size() < MaxAddresses) {
            addresses_.push_back({Trim(Sub(line, 83, 60)), Trim(Sub(line, 143, 60)), Trim(Sub(line, 203, 60)),
                                  Trim(Sub(line, 263, 60)), Trim(Sub(line, 323, 30)), Trim(Sub(line, 353, 30)),
                                  Trim(Sub(line, 383, 20)), Trim(Sub(line, 403, 20))});
        }
        blockStatus_ = Sub(line, 423, 1);
    }
    if (next && GroupOf(*next) == 3 && Trim(Sub(*next, 53, 7)) == Trim(client) &&
        Trim(Sub(*next, 60, 7)) == Trim(matter)) {
        // Tells PrintTheReport to keep the gathered descriptions and addresses for the next line.
        continued_ = true;
        return;
    }
    continued_ = false;
    WriteCaseBlock(client, matter);
}

// Writes the gathered case: a head line with the optional attorneys and statuses, the main
// description, the further ones with their captions, then the addresses.
void TConflictReport::WriteCaseBlock(const std::string& client, const std::string& matter) {
    std::string head = I1 + "-" + Trim(client) + DeletedMark(blockStatus_) + " " + Trim(c_.Last + c_.First);
    auto add = [&](const char* label, const std::string& value) {
        if (!Trim(value).empty()) head += label + Trim(value);
    };
    add(" CCA:", c_.Cca);
    add(" RA1:", c_.Ra[0]);
    add(" RA2:", c_.Ra[1]);
    add(" RA3:", c_.Ra[2]);
    head += c_.Status1 + c_.Status2;
    Line(head);
    auto caption = [&](std::size_t n) { return n < captions_.size() ? captions_[n] : std::string(); };
    // Index 6 leaves the first line at its own indent of 10 and indents only the wrapped rest. The
    // descriptions after it use 1, which indents all of their lines.
    ExpDesc(I2 + LeftIn(Trim(matter), 7) + " " + JoinTrimmed(c_.Desc1.empty() ? "" : caption(1), c_.Desc1), 6);
    for (std::size_t n = 2; n <= 20; ++n)
        if (!Trim(descLines_[n]).empty()) ExpDesc(JoinTrimmed(caption(n), descLines_[n]), 1);
    for (const TAddress& a : addresses_) {
        for (const std::string* s : {&a.Name1, &a.Name2, &a.Line1, &a.Line2})
            if (!s->empty()) Line(I5 + *s);
        if (!a.City.empty() || !a.StateZip.empty())
            Line(I5 + (!a.City.empty() && !a.StateZip.empty() ? a.City + "," + a.StateZip : a.City + a.StateZip));
        if (!a.Phone1.empty() || !a.Phone2.empty()) Line(I5 + Trim(a.Phone1 + " " + a.Phone2));
    }
}

void TConflictReport::EmployeeEntry(const std::string& line) {
    // The name is everything from column 83 on.
    Line(I2 + Sub(line, 53, 4) + "   " + TrimRight(line.size() > 82 ? line.substr(82) : std::string()));
}

// Prints a transaction with its narrative. A text the check has already read is used as it is;
// otherwise the description file is read by sequence number.
void TConflictReport::TransactionEntry(const std::string& line) {
    const std::string client = Sub(line, 53, 7), matter = Sub(line, 60, 7);
    const std::string type = Sub(line, 67, 1), date = Sub(line, 68, 6), subType = Sub(line, 74, 1);
    const std::string employee = Sub(line, 75, 4), sequence = Sub(line, 79, 8);
    std::string text;
    if (const auto read = check_.TransactionTexts.find(sequence); read != check_.TransactionTexts.end()) {
        text = read->second;
    } else if (titan::TTable& t = dm_.TrDescTB; dm_.OpenTable(t)) {
        t.SetIndexName("1");
        // A narrative may span several records. The search lands on the first one at or after the
        // number, and the loop goes on while the number stays the same, so a missing number gives
        // an empty text.
        t.FindNearest({sequence, " "});
        for (; !t.Eof() && Trim(t.FieldByName("SequenceNumber").AsString()) == Trim(sequence); t.Next())
            text += LeftIn(t.FieldByName("Description").AsString(), 78);
    }
    if (Trim(client) != Trim(c_.Client) || Trim(matter) != Trim(c_.Matter)) GetCaseInfo(client, matter);
    CaseHeading(client, matter, false, true);
    Line(I5 + FileDateToDisplayDate(date, true) + " " + TransactionTypeName(type, subType) + " " + employee);
    ExpDesc(TrimRight(text), 1);
}

// Reads the calendar record again, since the result line carries only its keys. If the file does
// not open or the record is gone, the entry prints nothing, not even a heading.
void TConflictReport::CalendarEntry(const std::string& line) {
    const std::string client = Sub(line, 53, 7);
    const bool inactive = Sub(line, 60, 10) == " (inactive";
    const std::string matter = inactive ? Sub(line, 72, 7) : Sub(line, 60, 7);
    titan::TTable& t = dm_.CalTB;
    if (!dm_.OpenTable(t)) return;
    // The engine carries the entry's record number, which finds it whatever its fields hold.
    const std::string number = Trim(Sub(line, 106, 10));
    bool found = false;
    if (!number.empty()) {
        t.SetIndexName("0");
        found = t.FindKey({rtl::StrToIntDef(number, 0)});
    } else {
        t.SetIndexName("2");
        // Without a record number the entry is found by client, matter and the four key columns
        // from 83 to 105, each brought to its full key width.
        found = t.FindKey({client, RightIn(Trim(matter), 7), RightIn(Trim(Sub(line, 83, 6)), 6),
                           RightIn(Trim(Sub(line, 89, 4)), 4), RightIn(Trim(Sub(line, 93, 8)), 8),
                           RightIn(Trim(Sub(line, 101, 5)), 5)});
    }
    if (!found) return;
    const std::string clientText = inactive ? rtl::Format("%-7s (inactive) ", Trim(client).c_str())
                                            : rtl::Format("%-7s", Trim(client).c_str());
    if (client + matter != lastCaseKey_) {
        GetCaseInfo(client, matter);
        if (inactive) {
            // The client text above already carries the mark. The cached name can still hold one
            // from an earlier CaseHeading, and the client would then be printed as inactive twice.
            const std::size_t p = c_.First.find(" (inactive)");
            if (p != std::string::npos) c_.First.erase(p, 11);
        }
        lastCaseKey_ = client + matter;
        Line(I1 + "-" + clientText + " " + c_.Last + c_.First);
        MatterLine(matter);
    }
    auto field = [&](const char* name) { return Trim(t.FieldByName(name).AsString()); };
    Line(I5 + FileDateToDisplayDate(field("Date"), true) + " " + field("Time") + " " + field("Atty"));
    const std::pair<const char*, int> parts[] = {{"PlaceName", 2}, {"ItemNote", 3}, {"OppAtty", 4}};
    for (const auto& [name, prefix] : parts)
        if (!field(name).empty()) ExpDesc(field(name), prefix);
    // The lines meet with a blank, as the search read them, so that words stay apart.
    std::string items;
    for (int i = 1; i <= 7; ++i) {
        const std::string item = field(("ItemDesc" + rtl::IntToStr(i)).c_str());
        if (!item.empty()) items += (items.empty() ? "" : " ") + item;
    }
    if (!items.empty()) ExpDesc(items, 5);
}

// The text from column 83 on is split at each "^": key data, value, label and key.
// "12^Smith^Name^CASE" gives key "CASE", the line "Key data = 12" and then "Name: Smith". Template
// and key data are printed only when they change.
void TConflictReport::CaseManagerEntry(const std::string& line) {
    const std::string name = LeftIn(Trim(Sub(line, 53, 18)), 42);
    std::vector<std::string> parts;
    const std::string rest = line.size() > 82 ? line.substr(82) : std::string();
    for (std::size_t from = 0;;) {
        const std::size_t caret = rest.find('^', from);
        parts.push_back(Trim(rest.substr(from, caret == std::string::npos ? std::string::npos : caret - from)));
        if (caret == std::string::npos) break;
        from = caret + 1;
    }
    // A line with fewer carets gets empty parts, so the fixed indexes up to 3 are valid.
    parts.resize(std::max<std::size_t>(parts.size(), 4));
    if (name != lastTemplate_) {
        lastTemplate_ = name;
        Line(I2 + "Template name: " + name + ",  Key: " + parts[3]);
    }
    if (parts[0] != lastKeyData_) {
        lastKeyData_ = parts[0];
        Line(I3 + "Key data = " + parts[0]);
    }
    Line(I4 + parts[2] + ": " + parts[1]);
}

// Writes the whole report into lines_ and returns false only when the user stopped it; the lines
// written up to then stay. It may be run again, as all the state kept from a former run is reset
// first.
bool TConflictReport::PrintTheReport() {
    // A copy, so the sort for two words leaves the order of the check's own list alone.
    std::vector<std::string> list = check_.ConflictResultList;
    if (o_.TwoWords) {
        // Areas in their order, each group as the sort left it.
        std::stable_sort(list.begin(), list.end(), [](const std::string& a, const std::string& b) {
            return GroupOf(a) < GroupOf(b);
        });
    }
    writing_ = true;
    lines_.clear();
    pageNumber_ = lineCount_ = searchNameIndex_ = 0;
    // Matches no group, so the first entry gets its file heading.
    currentGroup_ = -1;
    lastCaseKey_.clear();
    continued_ = false;
    lastTemplate_.clear();
    lastKeyData_.clear();
    c_ = TCache{};
    captionCode_.clear();
    fallbackLoaded_ = false;
    captionsOf_.clear();
    relationships_.clear();
    clientsRead_.clear();
    dm_.CaseTB.Close();
    // The clients and cases the lines name: how many each file will be asked for.
    std::unordered_set<std::string> clients, cases;
    for (const std::string& line : list) {
        const int group = GroupOf(line);
        // These four groups look up cases; the others print from their own lines. The sets count a
        // case once, however many lines name it.
        if (group != 1 && group != 3 && group != 5 && group != 6) continue;
        const std::string client = Sub(line, 53, 7);
        const bool inactive = (group == 1 || group == 6) && Sub(line, 60, 10) == " (inactive";
        clients.insert(client);
        cases.insert(client + (inactive ? Sub(line, 72, 7) : Sub(line, 60, 7)));
    }
    for (int live = 0; live < 2; ++live) {
        clients_[live] = TLookup{};
        clients_[live].keys = clients.size();
        cases_[live] = TLookup{};
        cases_[live].keys = cases.size();
    }
    bool interrupted = false;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Asked at every hundredth entry, beginning with the first, to keep the cost low.
        // Answering no lets the report go on.
        if (i % 100 == 0 && StopRequested && StopRequested()) {
            if (ui::MessageDlg("Do you want to interrupt the search report?", ui::mtConfirmation, ui::mbYesNo) ==
                ui::mrYes) {
                interrupted = true;
                break;
            }
        }
        const std::string& line = list[i];
        // A line that continues a case must find what the lines before it have gathered. Every
        // other line starts with empty slots and an unloaded case.
        if (!continued_) {
            addresses_.clear();
            descLines_.assign(21, std::string());
            c_.Loaded = false;
        }
        const int group = GroupOf(line);
        if (group > 0 && group != currentGroup_) NewFileHeader(group);
        if (group == 0) NewSearchWordHeader(line);
        switch (group) {
        case 1: ConflictEntry(line); break;
        case 2: ClientEntry(line); break;
        case 3: CaseEntry(line, i + 1 < list.size() ? &list[i + 1] : nullptr); break;
        case 4: EmployeeEntry(line); break;
        case 5: TransactionEntry(line); break;
        case 6: CalendarEntry(line); break;
        case 7: CaseManagerEntry(line); break;
        default: break;
        }
    }
    // With no entries no heading has been written yet, so the report is still one page saying what
    // was searched.
    if (pageNumber_ == 0) NewPageHeader();
    writing_ = false;
    return !interrupted;
}

// ---- Outputs -------------------------------------------------------------------------------

std::string RichTextOf(const std::vector<std::string>& lines) {
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fmodern\\fcharset0 Courier New;}}\r\n"
                      "\\margl1440\\margr1440\\margt1440\\margb1440\\f0\\fs18\r\n";
    for (const std::string& line : lines) {
        // Read as unsigned, because with a signed char the bytes from 0x80 up would be negative,
        // miss the test below and not print as two hex digits. The byte 0xE9 becomes \'e9.
        for (unsigned char ch : line) {
            // These three characters control RTF itself and need a backslash to be shown as text.
            if (ch == '\\' || ch == '{' || ch == '}') {
                rtf += '\\';
                rtf += static_cast<char>(ch);
            } else if (ch >= 0x80 || ch < 0x20) {
                rtf += rtl::Format("\\'%.2x", static_cast<unsigned>(ch));
            } else {
                rtf += static_cast<char>(ch);
            }
        }
        rtf += "\\par\r\n";
    }
    return rtf + "}\r\n";
}

bool SaveReportText(const std::vector<std::string>& lines, const std::string& fileName, bool plain,
                    std::string& error) {
    std::string bytes;
    if (plain) {
        // CRLF, for the Windows programs that open these files.
        for (const std::string& l : lines) bytes += l + "\r\n";
    } else {
        bytes = RichTextOf(lines);
    }
    if (fs::WriteFileAtomic(fileName, bytes)) return true;
    error = "Unable to write the file " + fileName + ".";
    return false;
}

namespace {
bool IsPdfPageTitle(const std::string& line) {
    return line.find("   Conflict of Interest   ") != std::string::npos && line.find("  Page ") != std::string::npos;
}
}  // namespace

// Counts the lines from one page title to the next and returns the highest count, or 0 for an
// empty report.
int LongestPage(const std::vector<std::string>& lines) {
    int longest = 0, count = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The first title stands at index 1 under a blank line. Restarting the count there would
        // lose that blank line from the first page.
        if (i > 1 && IsPdfPageTitle(lines[i])) count = 0;
        longest = std::max(longest, ++count);
    }
    return longest;
}

// With 80 lines on the longest page, and a default length of no more than 81, a height of 810
// gives steps of 10.
double PdfLineHeight(const std::vector<std::string>& lines, double height) {
    // The first line stands one step down, so a page of n lines needs n + 1 steps.
    return height / std::max(DefaultReportPageLength, LongestPage(lines) + 1);
}

// Splits each line into plain and red pieces, at most two red ones, and returns one list per line
// in the same order. Places found in the upper-cased copy are used to cut the original line, so
// both must have the same length.
std::vector<std::vector<TPdfPiece>> PdfLinePieces(const std::vector<std::string>& lines,
                                                  const std::vector<std::string>& words) {
    std::vector<std::string> upperWords;
    // Blank words are dropped, since an empty one would be found at the start of every line.
    for (const std::string& w : words)
        if (!Trim(w).empty()) upperWords.push_back(AnsiUpperCase(Trim(w)));
    std::vector<std::vector<TPdfPiece>> out;
    bool searching = false;
    for (const std::string& line : lines) {
        // Nothing is coloured until the first search name line, which keeps the words in the
        // report heading plain.
        if (line.find("*** Search name ***") != std::string::npos) searching = true;
        std::vector<TPdfPiece>& pieces = out.emplace_back();
        const std::string upper = AnsiUpperCase(line);
        // The earliest occurrence of any word: its place and which word.
        std::size_t at = std::string::npos, word = 0;
        for (std::size_t k = 0; searching && k < upperWords.size(); ++k) {
            const std::size_t p = upper.find(upperWords[k]);
            // Only a strictly earlier place replaces the last, so of two words starting at the
            // same place the first in the list wins.
            if (p != std::string::npos && p < at) {
                at = p;
                word = k;
            }
        }
        if (at == std::string::npos) {
            pieces.push_back({line, false});
            continue;
        }
        const std::size_t restStart = at + upperWords[word].size();
        const std::string restUpper = upper.substr(restStart, 150);
        // Both words in the line: the other one; else the same word again.
        std::size_t second = word;
        for (std::size_t k = 0; k < upperWords.size(); ++k)
            if (k != word && upper.find(upperWords[k]) != std::string::npos) second = k;
        const std::size_t at2 = restUpper.find(upperWords[second]);
        auto add = [&](const std::string& text, bool red) {
            if (!text.empty()) pieces.push_back({text, red});
        };
        add(line.substr(0, at), false);
        add(line.substr(at, upperWords[word].size()), true);
        if (at2 == std::string::npos) {
            add(line.substr(restStart, 150), false);
        } else {
            const std::size_t length2 = upperWords[second].size();
            add(line.substr(restStart, at2), false);
            add(line.substr(restStart + at2, length2), true);
            add(line.substr(restStart + at2 + length2, 150), false);
        }
    }
    return out;
}

// Draws the pieces line by line and saves the document at the end. The first failing call ends the
// work with its message in error, and in that case nothing is saved.
bool WriteReportPdf(const std::vector<std::string>& lines, const std::vector<std::string>& words, double width,
                    double height, const std::string& fileName, std::string& error) {
    print::PdfDocument pdf;
    // Takes the message at the moment of failure; the joined calls below stop at the first false,
    // so the text belongs to that call.
    auto check = [&](bool ok) {
        if (!ok) error = pdf.LastError();
        return ok;
    };
    if (!check(pdf.SetPageSize(width, height)) || !check(pdf.SetPageWidth(width)) || !check(pdf.SetFontSize(9.0)))
        return false;
    const double h = PdfLineHeight(lines, height);
    const double x0 = 3.0;
    double y = h;
    const std::vector<std::vector<TPdfPiece>> pieces = PdfLinePieces(lines, words);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The title begins a new page, except for the first one, whose page is already there.
        if (i > 1 && IsPdfPageTitle(lines[i])) {
            y = h;
            if (!check(pdf.NewPage())) return false;
        }
        double x = x0;
        for (const TPdfPiece& p : pieces[i]) {
            if (p.Red && !check(pdf.SetTextColor(255, 0, 0))) return false;
            if (!check(pdf.TextOut(p.Text, x, y))) return false;
            if (p.Red && !check(pdf.SetTextColor(0, 0, 0))) return false;
            // The width is needed only to place a following piece, so a line in one piece is not
            // measured.
            if (pieces[i].size() > 1) {
                double w = 0;
                if (!check(pdf.TextWidth(p.Text, w))) return false;
                x += w;
            }
        }
        y += h;
    }
    return check(pdf.SaveToFile(fileName));
}

namespace {
// Begins the pages; false, with the reason, when the target cannot be opened.
bool BeginPages(print::PageWriter& w, const print::PageTarget& target, bool landscape, std::string& error) {
    if (w.Begin(target, landscape ? print::PageOrientation::Landscape : print::PageOrientation::Portrait)) return true;
    error = w.ErrorText();
    return false;
}
bool EndPages(print::PageWriter& w, std::string& error) {
    if (w.End()) return true;
    error = w.ErrorText();
    return false;
}
}  // namespace

// Prints the report with its own page breaks, scaling the font so that the longest page fits the
// paper.
bool PrintReportLines(const std::vector<std::string>& lines, const print::PageTarget& target, bool landscape,
                      std::string& error) {
    print::PageWriter w;
    if (!BeginPages(w, target, landscape, error)) return false;
    // The first page holds one line more than the page length; every page must fit.
    const int steps = std::max(DefaultReportPageLength, LongestPage(lines) + 1);
    // Whole device units, rounded down so the sum stays within the page, and at least 1 so the
    // font height is never zero.
    const int h = std::max(1, w.PageHeight() / steps);
    w.SetFontHeight(h, false);
    // The report's widest line, 110 characters, stays on the page.
    const int x = std::min(124, std::max(0, w.PageWidth() - 110 * w.CharWidth()));
    int y = h;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Index 1 holds the first page's title, which must not start another page. Later titles
        // come well after the tenth line.
        if (i > 10 && lines[i].find("  Conflict of Interest  ") != std::string::npos) {
            w.NewPage();
            y = h;
        }
        // The step is taken off because y begins at h, so the first line starts at the top edge.
        w.TextOut(x, y - h, lines[i]);
        y += h;
    }
    return EndPages(w, error);
}

// Prints by the printer's own page size and puts its own heading on each page after the first.
// Page titles already among the lines do not cause a break here.
bool PrintReportAsText(const std::vector<std::string>& lines, const print::PageTarget& target, bool landscape,
                       std::string& error) {
    print::PageWriter w;
    if (!BeginPages(w, target, landscape, error)) return false;
    w.FitFontToColumns(120, false);
    // The heading below takes four lines, so at least five are needed to leave room for one line
    // of text.
    const int perPage = std::max(5, w.LinesPerPage());
    int line = 0;
    for (const std::string& text : lines) {
        if (line >= perPage) {
            w.NewPage();
            line = 0;
            for (const std::string& head : {std::string("   "),
                                            T + "Quorvant     Conflict of Interest" + T + "   Page " +
                                                rtl::IntToStr(w.PageNumber()),
                                            std::string("  "), std::string("  ")})
                w.TextAtLine(line++, head);
        }
        w.TextAtLine(line++, text);
    }
    return EndPages(w, error);
}

// Names the file after the process, so two running copies do not overwrite each other, while one
// process gets the same name each time. Both folders are asked for with access for their owner
// only, the outer one first because the other lies inside it.
std::string OwnPdfFileName() {
    const std::filesystem::path folder = fs::RunFolder() / "conflict";
    fs::EnsureFolder(fs::RunFolder(), 0700);
    fs::EnsureFolder(folder, 0700);
    return (folder / ("ConflictCheck" + rtl::IntToStr(static_cast<int>(::getpid())) + ".pdf")).string();
}

// Uses the registered reader when the registry key opens and its value is not blank, and otherwise
// the desktop's own opener.
std::string PdfReaderProgram() {
    win::Registry reg(win::RootKey::HKEY_CLASSES_ROOT);
    if (reg.OpenKeyReadOnly("\\Software\\Adobe\\Acrobat\\Exe")) {
        const win::ReadResult value = reg.ReadString("");
        if (value.ok() && !Trim(value.value).empty()) return Trim(value.value);
    }
    return "/usr/bin/xdg-open";
}

// True means that the reader was started, not that it could show the file. When the start fails
// the user is told here, so callers need no message of their own.
bool ShowPdf(const std::string& fileName) {
    const std::string reader = PdfReaderProgram();
    // The reader is a program of this machine: it is handed the file where the host has it.
    win::Process p = win::StartProgram(reader, {fs::ResolvePath(fileName).string()}, win::SW_SHOWNORMAL);
    if (p) {
        p.Close();
        return true;
    }
    ui::MessageDlg("The following error was encountered in attempting to launch Adobe Reader:  \r\r" +
                       win::ShellErrorText(p.Error()),
                   ui::mtError, {ui::mbOK});
    return false;
}

}  // namespace conflict
