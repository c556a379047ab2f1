/*
 * Chooses, creates, checks, copies, reorders and deletes the list files that tell a report which
 * clients, matters, alternate IDs or invoices to take. A record is a 4-byte key followed by a
 * 44-byte entry: 20 bytes of code, then four 6-byte dates. The free functions move whole records
 * through the shared slot ListFileSlot, while TReportLists shows and edits them through RepListTB
 * and searches for duplicates through RepList2TB. ChooseList leads the way: it settles name and
 * type, creates the file if needed, and DoListThings opens it. CurrentListType decides how the 20
 * code bytes are read, so it has to be set before the list tables open.
 */
#include "reports/ReportLists.h"

#include <algorithm>
#include <cmath>

#include "core/BtrFiles.h"
#include "core/FileDates.h"
#include "core/QvFileStructure.h"
#include "core/QvGlobals.h"
#include "core/RecordTransaction.h"
#include "platform/btrieve/Btrieve.h"
#include "platform/fs/Files.h"
#include "platform/fs/PathStr.h"
#include "platform/print/PageWriter.h"
#include "platform/rtl/Errors.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"
#include "platform/win/Tick.h"
#include "reports/ReportLineWriter.h"
#include "reports/ReportScreen.h"

namespace reports {

// Extension, type name and type letter share one index: 0 client/matter, 1 suffix, 2 alternate ID,
// 3 invoice. The answer to the type question uses the same numbers, so a change of order here must
// be made in all of them.
const std::array<std::string, 4> ListExtensions = {".LIC", ".LIS", ".LIA", ".LII"};
const std::array<std::string, 4> ListTypeNames = {"Client/Matter code", "Matter suffix", "Alternate ID",
                                                  "Invoice number"};

namespace {

using rtl::Format;
using rtl::Trim;
using rtl::UpperCase;

// Dates are numbered 1 to 4 throughout, with an empty entry 0 so that the number is the index. Odd
// numbers are starts and even ones are ends; 1 and 2 are billing dates, 3 and 4 transaction dates.
constexpr const char* kDateFields[5] = {"", "BegBillDate", "EndBillDate", "BegTranDate", "EndTranDate"};
constexpr const char* kCalcDates[5] = {"", "CalcDate1", "CalcDate2", "CalcDate3", "CalcDate4"};
const std::string kFirstFileDate = "010101";

void Error(const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); }
void Information(const std::string& text) { ui::MessageDlg(text, ui::mtInformation, {ui::mbOK}); }
bool Asked(const std::string& text) {
    return ui::MessageDlg(text, ui::mtConfirmation, ui::mbYesNo) == ui::mrYes;
}

// The reports whose entries carry billing dates first (Statements and its kin), those
// over transaction dates, and the rest.
bool BillingGroup(int report) { return report == 1 || report == 17 || report == 23; }
bool TransactionGroup(int report) {
    switch (report) {
    case 2: case 4: case 5: case 7: case 9: case 10: case 11: case 14: return true;
    default: return false;
    }
}

std::string Today() { return DateToFileDate(SysDate, true); }

// A closed slot whatever leaves the block.
struct TSlotCloser {
    // A destructor that lets an exception out ends the program, so a failed close is swallowed
    // here and the slot's engine is dropped instead.
    ~TSlotCloser() {
        try {
            if (IsFileOpen(ListFileSlot)) CloseBtrFile(ListFileSlot);
        } catch (const std::exception&) {
            BtrFiles[ListFileSlot].BtrFileEngine.reset();
        }
    }
};

// Bare records: the field-layout switch is off while the list is read or written.
struct TBareRecords {
    // The old value is taken by the member initializer, which runs before the constructor body
    // switches the flag off. Restoring that value rather than plain true lets these objects nest.
    bool saved = UseFieldLayouts;
    TBareRecords() { UseFieldLayouts = false; }
    ~TBareRecords() { UseFieldLayouts = saved; }
};

}  // namespace

// ---- Tables of the list ---------------------------------------------------------------------

std::vector<int> ListDateColumns(int report) {
    // The numbers are date numbers in the order the columns appear, so report 16 shows both
    // transaction dates before the billing end date.
    if (BillingGroup(report)) return {1, 2, 4};
    if (TransactionGroup(report)) return {3, 4};
    if (report == 16) return {3, 4, 2};
    if (report == 3 || report == 15) return {2, 4};
    if (report == 6) return {4};
    return {};
}

// Number of columns shown, code and dates together. Report 1 with a suffix list gives 4: the
// suffix and dates 1, 2 and 4. With a client/matter list it gives 5, because the code then takes
// two columns.
int ListGridLastCol(int report, char type) {
    int last = 3;
    if (BillingGroup(report) || report == 16) last = 4;
    else if (report == 6) last = 2;
    else if (report == 15) last = 1;
    return last + (rtl::UpCase(type) == 'C' ? 1 : 0);
}

// Builds the code columns from the list type, adds the report's date columns, then cuts the result
// to ListGridLastCol. An unknown type yields date columns alone.
std::vector<TListColumn> ListGridColumns(int report, char type) {
    std::vector<TListColumn> columns;
    switch (rtl::UpCase(type)) {
    case 'C': columns = {{"ListClient", 10, "Client"}, {"ListSuffix", 10, "Matter"}}; break;
    case 'S': columns = {{"ListSuffix", 10, "Suffix"}}; break;
    case 'A': columns = {{"ListAltID", 22, "Alternate ID"}}; break;
    case 'I': columns = {{"ListInv", 10, "Invoice"}}; break;
    default: break;
    }
    const bool payment = report == 1 || report == 3 || report == 17;
    const std::string titles[5] = {"", report == 16 ? "Billing date" : "Starting~Billing date", "Ending~Billing date",
                                   "Starting~Trans date  ", payment ? "Ending~Paymt date  " : "Ending~Trans date  "};
    for (int d : ListDateColumns(report)) columns.push_back({kCalcDates[d], 12, titles[d]});
    // Case Addresses reads only the entries' keys.
    const std::size_t shown = static_cast<std::size_t>(ListGridLastCol(report, type));
    // The count can cut columns but never adds any. Report 15 has dates 2 and 4 in its table but a
    // limit of 1, or 2 for client/matter lists, so both dates fall away.
    if (columns.size() > shown) columns.resize(shown);
    return columns;
}

// Lays out a code as the entry stores it. Padding matters because the keys are compared and looked
// up as fixed-width text: client "ab1" with suffix "2" becomes "AB1", four blanks, six blanks and
// "2", 14 characters in all.
std::string ListEntryText(char type, std::string_view key, std::string_view suffix) {
    const std::string k = UpperCase(key);
    switch (rtl::UpCase(type)) {
    case 'C': return Format("%-7s", k) + Format("%7s", UpperCase(Trim(suffix)));
    case 'S': return Format("%7s", k);
    // An alternate ID keeps its case, unlike client and suffix codes.
    case 'A': return Format("%-20s", std::string(key));
    case 'I': return Format("%-8s", Trim(key));
    default: return std::string(key);
    }
}

// Holds names to the 8.3 form and shows the reason for a refusal itself, so callers need only ask
// again. The name must come without its folder, since a backslash would be refused.
bool EditFileName(const std::string& name) {
    const int point = rtl::Pos(".", name);
    const auto tooLong = [] {
        Error("File name is too long!");
        return false;
    };
    // Twelve characters is the longest full name: eight, the point and three, as in
    // "ABCDEFGH.LIC". The point is counted from 1, so there it stands at 9, and 10 or more means a
    // base name of nine or more.
    if (name.size() >= 13) return tooLong();
    if (point >= 10) return tooLong();
    if (point > 0) {
        // The extension is measured with its point, so ".LIC" counts 4 and a size of 5 is one
        // letter too many.
        if (fs::ExtractFileExt(name).size() >= 5) {
            Error("File extension is too long!");
            return false;
        }
    } else if (name.size() >= 9) {
        return tooLong();
    }
    for (std::size_t i = 1; i < BadFileNameChars.size(); ++i)
        if (name.find(BadFileNameChars[i]) != std::string::npos) {
            Error("Do not use characters  / \\ : ? \" < > | * + = [ ] :  in the list file name");
            return false;
        }
    if (name.find(' ') != std::string::npos) {
        Error("There must be no blanks in the file name!");
        return false;
    }
    return true;
}

std::string ListShortDate(const std::string& fileDate) { return FileDateToShortDisplayDate(fileDate, true); }

// Gives blank dates their defaults, the first file date for starts and today for ends, and leaves
// filled ones alone. The result always has the full entry length, which lets callers cut it at
// fixed offsets.
std::string FillListEntryDates(std::string entry) {
    entry.resize(ListEntryLength, ' ');
    for (int d = 1; d <= 4; ++d) {
        // The dates follow the 20 code bytes, six bytes apart: date 1 at offset 20, date 2 at 26,
        // date 3 at 32 and date 4 at 38.
        const std::size_t at = 20 + 6 * static_cast<std::size_t>(d - 1);
        if (Trim(entry.substr(at, 6)).empty()) entry.replace(at, 6, d == 1 || d == 3 ? kFirstFileDate : Today());
    }
    return entry;
}

namespace {

// The entry of a record just read: the 44 bytes after its key.
std::string EntryOf(const TDynCharArr& buffer) {
    // Copy counts from 1, so bytes 1 to 4 are the record key and the entry starts at 5. A short
    // record is filled out with blanks.
    std::string entry = buffer.Copy(5, ListEntryLength);
    entry.resize(ListEntryLength, ' ');
    return entry;
}

}  // namespace

// Reads the whole file without locks, in the order GetFirstRec and GetNextRec deliver it. An empty
// file gives an empty vector; a failure to open or read leaves as an exception.
std::vector<TListRecord> ReadListRecords(const std::string& fileName) {
    TBareRecords bare;
    // Declared after the layout switch and so destroyed before it: the file is closed while the
    // switch is still off.
    TSlotCloser closer;
    OpenBtrFile(ListFileSlot, fileName, 0);
    std::vector<TListRecord> records;
    TDynCharArr buffer(4 + ListEntryLength);
    bool eof = false;
    for (GetFirstRec(ListFileSlot, buffer, eof, NoLock); !eof; GetNextRec(ListFileSlot, buffer, eof, NoLock))
        records.push_back({buffer.Copy(1, 4), EntryOf(buffer)});
    return records;
}

std::vector<std::string> ReadListEntries(const std::string& fileName) {
    std::vector<std::string> entries;
    for (TListRecord& r : ReadListRecords(fileName)) entries.push_back(std::move(r.entry));
    return entries;
}

// Moves the records named by keys behind one another in the order given, by deleting them and
// inserting them again. Records not named stay where they are, and the moved ones lose their old
// keys.
void ReorderListFile(const std::string& fileName, const std::vector<std::string>& keys) {
    TBareRecords bare;
    TSlotCloser closer;
    OpenBtrFile(ListFileSlot, fileName, 0);
    // Declared last, so it is destroyed first: when an exception skips Commit, the transaction
    // ends while the file is still open.
    TRecordTransaction transaction;
    // Every record goes out before any comes back in, so that a key the file hands out
    // anew can never be one still to be looked up.
    std::vector<std::string> moved;
    TDynCharArr buffer(4 + ListEntryLength);
    for (const std::string& key : keys) {
        // Locked while it is read, so that what goes back is the record as it stands.
        if (!GetEqualRec(ListFileSlot, key, buffer, SingleNoWaitLock)) continue;
        moved.push_back(EntryOf(buffer));
        DeleteRec(ListFileSlot);
    }
    // The entry goes in without its 4-byte key; the file assigns a new one.
    for (const std::string& entry : moved) InsertRec(ListFileSlot, entry);
    transaction.Commit();
}

// Replaces the complete contents with entries, in their order. An empty vector therefore empties
// the list.
void RewriteListFile(const std::string& fileName, const std::vector<std::string>& entries) {
    TBareRecords bare;
    TSlotCloser closer;
    OpenBtrFile(ListFileSlot, fileName, 0);
    // The old entries go and the new ones come in one transaction: a failure on the
    // way leaves the list as it was, never half of it.
    TRecordTransaction transaction;
    TDynCharArr buffer(4 + ListEntryLength);
    bool eof = false;
    // The loop asks for the first record again after each deletion, because the record it stood on
    // no longer exists. It ends when no first record is left.
    for (GetFirstRec(ListFileSlot, buffer, eof, NoLock); !eof; GetFirstRec(ListFileSlot, buffer, eof, NoLock))
        DeleteRec(ListFileSlot);
    for (const std::string& entry : entries) {
        std::string data = entry;
        // A shorter entry is padded and a longer one cut, so records of one fixed length are
        // written.
        data.resize(ListEntryLength, ' ');
        InsertRec(ListFileSlot, data);
    }
    transaction.Commit();
}

// Shows an entry as the 14 leading code bytes followed by five fields of eight characters, each
// after a blank: 14 + 5 * 9 = 59 characters.
std::string FormatReorderLine(std::string_view entry) {
    std::string e(entry);
    e.resize(ListEntryLength, ' ');
    std::string line = e.substr(0, 14);
    // Positions count from 1, hence the subtraction below: 21 is offset 20, where the first date
    // begins.
    for (int pos : {15, 21, 27, 33, 39}) {
        const std::string field = e.substr(static_cast<std::size_t>(pos - 1), 6);
        std::string shown(8, ' ');
        if (!Trim(field).empty()) {
            // The converter reports failure through this shared flag, so it is cleared before the
            // call; otherwise an earlier failure would mark a good date as bad. An unreadable date
            // shows as eight asterisks, a blank one as eight blanks.
            DateConvFailed = 0;
            const std::string date = ListShortDate(field);
            shown = DateConvFailed != 0 ? std::string(8, '*') : Format("%-8s", date);
        }
        line += " " + shown;
    }
    return line;
}

// ---- The lists ---------------------------------------------------------------------------------

TReportLists::TReportLists() {
    // Both tables over the list get the same calculated fields, so the calculation handler can
    // serve either. The editing handlers below are attached to RepListTB alone.
    for (titan::TTable* t : {&RepListTB, &RepList2TB}) {
        t->AddCalcField("ListClient", titan::TFieldType::ftString, 7);
        t->AddCalcField("ListSuffix", titan::TFieldType::ftString, 7);
        t->AddCalcField("ListAltID", titan::TFieldType::ftString, 20);
        t->AddCalcField("ListInv", titan::TFieldType::ftString, 8);
        for (int d = 1; d <= 4; ++d) t->AddCalcField(kCalcDates[d], titan::TFieldType::ftDateTime);
    }
    RepListTB.OnCalcFields = [this](titan::TTable& t) { RepListTBCalcFields(t, false); };
    RepList2TB.OnCalcFields = [this](titan::TTable& t) { RepListTBCalcFields(t, true); };
    RepListTB.BeforeInsert = [this](titan::TTable&) { RepListTBBeforeInsert(); };
    RepListTB.AfterInsert = [this](titan::TTable&) { RepListTBAfterInsert(); };
    RepListTB.AfterEdit = [this](titan::TTable&) { RepListTBAfterEdit(); };
    RepListTB.BeforePost = [this](titan::TTable&) { RepListTBBeforePost(); };
    RepListTB.AfterPost = [this](titan::TTable&) { RepListTBAfterPost(); };
    RepListTB.BeforeCancel = [this](titan::TTable&) { RepListTBBeforeCancel(); };
    RepListTB.AfterCancel = [this](titan::TTable&) { RepListTBAfterCancel(); };
    RepListTB.BeforeDelete = [this](titan::TTable&) { RepListTBBeforeDelete(); };
    RepListTB.AfterDelete = [this](titan::TTable&) { EntryJustInserted = false; };
    ClientTB.AddCalcField("LastCommaFirst", titan::TFieldType::ftString, 72);
    ClientTB.OnCalcFields = [](titan::TTable& t) {
        const std::string last = Trim(t.FieldByName("Client Last Name").AsString());
        const std::string first = Trim(t.FieldByName("Client First Name").AsString());
        // With one name missing the other stands by itself, so no stray comma appears.
        t.FieldByName("LastCommaFirst").SetAsString(last.empty() ? first : first.empty() ? last : last + "," + first);
    };
    // For client-matter lists the case look-up offers the entry's client's matters only.
    MatterTB.OnFilterRecord = [this](titan::TTable& t, bool& accept) {
        accept = ListType() != 'C' ||
                 Trim(t.FieldByName("Client Code").AsString()) == Trim(RepListTB.FieldByName("ListClient").AsString());
    };
}

// Tables are closed one by one with errors swallowed, so that one failure neither leaves the
// destructor nor keeps the others open.
TReportLists::~TReportLists() {
    for (titan::TTable* t : {&RepListTB, &RepList2TB, &ClientTB, &MatterTB, &FeeSplitTB}) {
        try {
            t->Close();
        } catch (const std::exception&) {
        }
    }
}

// Splits the stored code and dates into the fields the grid shows. For blank dates the quiet table
// shows nothing, while the other shows the defaults, 1 January 1981 for starts and the current
// moment for ends.
void TReportLists::RepListTBCalcFields(titan::TTable& t, bool quiet) {
    const std::string entry = t.FieldByName("ListType").AsBytes();
    // All code fields are cleared first, so the ones that do not belong to this list type stay
    // empty.
    for (const char* f : {"ListClient", "ListSuffix", "ListAltID", "ListInv"}) t.FieldByName(f).Clear();
    // The layout comes from the current list type and not from the record, which holds no type of
    // its own.
    switch (ListType()) {
    case 'C':
        t.FieldByName("ListClient").SetAsString(Trim(entry.substr(0, 7)));
        t.FieldByName("ListSuffix").SetAsString(Trim(entry.substr(7, 7)));
        break;
    case 'S': t.FieldByName("ListSuffix").SetAsString(Trim(entry.substr(0, 7))); break;
    // Leading blanks of an alternate ID are kept as part of it; the other codes are trimmed on
    // both sides.
    case 'A': t.FieldByName("ListAltID").SetAsString(rtl::TrimRight(entry.substr(0, 20))); break;
    case 'I': t.FieldByName("ListInv").SetAsString(Trim(entry.substr(0, 8))); break;
    default: break;
    }
    for (int d = 1; d <= 4; ++d) {
        const std::string date = t.FieldByName(kDateFields[d]).AsBytes();
        titan::TField& calc = t.FieldByName(kCalcDates[d]);
        if (!Trim(date).empty())
            calc.SetAsDateTime(FileDateToDateTime(date, quiet));
        else if (quiet)
            calc.Clear();
        else
            calc.SetAsDateTime(d == 1 || d == 3 ? rtl::EncodeDate(1981, 1, 1) : rtl::Now());
    }
}

// ---- Choosing a list ------------------------------------------------------------------------------

void TReportLists::InitialListSettings() {
    ListLabelShown = false;
    ListLabel.clear();
}

void TReportLists::Cleanup() {
    ListLabelShown = false;
    CloseListTables();
}

void TReportLists::CloseListTables() {
    for (titan::TTable* t : {&RepListTB, &RepList2TB}) {
        try {
            t->Close();
        } catch (const std::exception&) {
        }
    }
}

// Brings the object back to having no list. The tables go first, since their calculated fields
// depend on the type cleared after them.
void TReportLists::ClearList() {
    CloseListTables();
    CurrentListName.clear();
    CurrentListType.clear();
    ListLabel.clear();
    ListLabelShown = false;
    ReOrderEnabled = false;
    Caption.clear();
    insertTemplate_.reset();
    EntryJustInserted = ListEditPending = false;
}

bool TReportLists::InDataFolder(const std::string& name, bool existing) {
    // The report programs and the posting runs read a list from the data folder by its
    // name alone, so a list elsewhere would have them read another one or none.
    if (fs::SameFileName(fs::ExcludeTrailingPathDelimiter(fs::ExtractFilePath(name)), BtrDataPath)) return true;
    ui::MessageDlg(std::string(existing ? "You may not use a list from a folder other than the Quorvant data folder."
                                        : "You may not save a list to a folder other than the Quorvant data folder.") +
                       "\r\rPlease move all existing list files, if any, that do not meet this requirement"
                       "to the Quorvant data folder.",
                   ui::mtWarning, {ui::mbOK});
    return false;
}

// Asks until a usable list is named or the user gives up. A name the user can correct brings the
// dialog back; a clash of types or a failure to open ends as Abandoned, and a dismissed dialog
// clears the list and ends as Cancelled.
TReportLists::TChoice TReportLists::ChooseList() {
    if (!OpenClientMatterTables()) return TChoice::Abandoned;
    InitialListSettings();
    // A report that supplies no test accepts every type at this point.
    const auto accepted = [this](char type) { return !Use.typeAccepted || Use.typeAccepted(type); };
    for (;;) {
        const std::optional<std::string> chosen =
            ui::OpenOrNewFileName("Choose a report list", DataPath + "\\",
                                  "Report lists  *.li*|*.li*|Client/Matter lists  *.lic|*.lic|Suffix lists  *.lis|"
                                  "*.lis|Alternate ID lists  *.lia|*.lia|Invoice number lists  *.lii|*.lii");
        if (!chosen) {
            ClearList();
            return TChoice::Cancelled;
        }
        DialogFileName = UpperCase(*chosen);
        CurrentListExt = UpperCase(fs::ExtractFileExt(DialogFileName));
        CurrentListFolder = fs::ExcludeTrailingPathDelimiter(fs::ExtractFilePath(DialogFileName));
        // No extension is allowed here, because GetListType finds or asks for one later.
        // Comparison works on upper case, so a typed ".lic" passes.
        if (!CurrentListExt.empty() &&
            std::find(ListExtensions.begin(), ListExtensions.end(), CurrentListExt) == ListExtensions.end()) {
            Error("Do not use file extensions other than .LIC, .LIS, .LIA or .LII");
            continue;
        }
        if (!EditFileName(fs::ExtractFileName(DialogFileName))) continue;
        if (!CurrentListExt.empty()) {
            if (DoesListExistWithOtherExt()) return TChoice::Abandoned;
            // The last letter of the extension is the type: ".LIC" gives "C".
            CurrentListType = CurrentListExt.substr(CurrentListExt.size() - 1);
        } else {
            CurrentListType.clear();
        }
        if (CurrentListType == "I" && !accepted('I')) {
            Error("Do not use the Invoice number list for " + Use.reportName);
            continue;
        }
        if (!CurrentListType.empty() && !accepted(ListType())) {
            Error("Only a Client/Matter code list or an Invoice number list can be used to " + Use.reportName + ".");
            continue;
        }
        if (CurrentListType.empty() && !GetListType()) return TChoice::Abandoned;
        // Taken after GetListType, which may have added the extension to DialogFileName; the
        // existence test needs the full name.
        const std::string name = DialogFileName;
        if (fs::FileExists(name)) {
            if (!InDataFolder(name, true)) continue;
            // The part after the semicolon names the record layout RptList, since list files carry
            // their own names.
            RepListTB.SetTableName(name + ";RES:RptList");
            ListLabel = name;
            if (!DoListThings(name)) {
                Cleanup();
                return TChoice::Abandoned;
            }
            ListLabelShown = true;
            SetListCaption();
            return TChoice::Opened;
        }
        if (!InDataFolder(name, false)) continue;
        if (!CreateNewFile(PgmPath + "\\RptList.clo", name) || !ShowNewList(name)) {
            Cleanup();
            return TChoice::Abandoned;
        }
        SetListCaption();
        return TChoice::Created;
    }
}

// Opens a list just created and starts its first entry at once, so the user can type straight into
// the key column. Append runs the insert handlers of RepListTB, which is why the tables must
// already be open.
bool TReportLists::ShowNewList(const std::string& name) {
    RepListTB.SetTableName(name + ";RES:RptList");
    if (!DoListThings(name)) return false;
    ListLabel = name;
    ListLabelShown = true;
    try {
        RepListTB.Append();
    } catch (const std::exception& e) {
        Error("Unable to insert a record into file " + RepListTB.TableName() + ContactSuffix + "\r\r" + e.what());
        return false;
    }
    Focus = "RepListDBG";
    GridColumn = KeyColumn();
    return true;
}

bool TReportLists::DoesListExistWithOtherExt() {
    // The search for the point starts after the last backslash, so a point in a folder name does
    // no harm: "C:\A.B\SMITH.LIC" gives "C:\A.B\SMITH". With no backslash, rfind gives npos, and
    // adding 1 wraps to 0, the start of the name.
    const std::string base = DialogFileName.substr(0, DialogFileName.find('.', DialogFileName.rfind('\\') + 1));
    for (std::size_t i = 0; i < ListExtensions.size(); ++i) {
        // The list's own extension is skipped, so an existing list of the same type can be opened
        // again.
        if (ListExtensions[i] == CurrentListExt || !fs::FileExists(base + ListExtensions[i])) continue;
        Error("This list already exists as a " + ListTypeNames[i] + " type list.\r\r" + base + ListExtensions[i]);
        return true;
    }
    return false;
}

// Completes a name typed without an extension. An existing list of that name settles the type, the
// first in the order of ListExtensions winning; otherwise the user is asked. True means that name,
// extension and type all agree.
bool TReportLists::GetListType() {
    for (std::size_t i = 0; i < ListExtensions.size(); ++i) {
        if (!fs::FileExists(DialogFileName + ListExtensions[i])) continue;
        const char type = ListTypeLetters[i];
        if (Use.typeAccepted && !Use.typeAccepted(type)) {
            Error(type == 'I' ? "You may not use an Invoice number list for " + Use.reportName
                              : "Only a Client/Matter code list or an Invoice number list can be used to " +
                                    Use.reportName + ".");
            return false;
        }
        DialogFileName += ListExtensions[i];
        CurrentListExt = ListExtensions[i];
        CurrentListType = std::string(1, type);
        return true;
    }
    CurrentListType = "X";
    // A refused answer asks again. No answer at all clears the type and gives up.
    for (;;) {
        const std::optional<int> answer = AskListType ? AskListType(*this) : std::nullopt;
        if (!answer) {
            CurrentListType.clear();
            return false;
        }
        if (ListTypeRGClick(*answer)) break;
    }
    // The fifth choice is accepted as an answer but leaves the type empty, which gives up the name
    // as well.
    if (CurrentListType.empty()) {
        DialogFileName.clear();
        return false;
    }
    CurrentListExt = ".LI" + CurrentListType;
    DialogFileName += CurrentListExt;
    return true;
}

// Answers 0 to 3 pick a type and 4 picks none. False means the answer was refused, with a message
// unless the number is out of range, and the type is left as it was.
bool TReportLists::ListTypeRGClick(int index) {
    if (index < 0 || index > 4) return false;
    if (index == 4) {
        CurrentListType.clear();
        return true;
    }
    const char type = ListTypeLetters[static_cast<std::size_t>(index)];
    const int r = Use.report;
    // These reports refuse invoice lists even when no typeAccepted test has been supplied.
    if (type == 'I' && (r == 6 || r == 10 || r == 16 || r == 23 || (Use.typeAccepted && !Use.typeAccepted('I')))) {
        Error("Can't use Invoice number list for " + Use.reportName);
        return false;
    }
    if (Use.typeAccepted && !Use.typeAccepted(type)) {
        Error("Only a Client/Matter code list or an Invoice number list can be used to " + Use.reportName + ".");
        return false;
    }
    CurrentListType = std::string(1, type);
    return true;
}

// Makes a list by copying: from the template for a new list, from the current list for a copy.
bool TReportLists::CreateNewFile(const std::string& source, const std::string& target) {
    if (!fs::FileExists(source)) {
        Error("The file named " + source + " is missing." + ContactSuffix);
        return false;
    }
    if (!fs::CopyFile(source, target, true)) {
        Error("The file  " + target + "  cannot be created." + ContactSuffix);
        return false;
    }
    // The new file settles before it is opened; near the tick counter's wrap the wait
    // could not be measured and is left out.
    if (win::GetTickCount() < 0xFFFFFFFFu - 500u) ui::Pause(500);
    // Set after the copy has succeeded, so a failure leaves the previous list current and
    // CopyListSBClick can open it again.
    CurrentListName = target;
    return true;
}

bool TReportLists::OpenRepListTB() {
    try {
        RepListTB.Open();
    } catch (const std::exception& e) {
        Error("Unable to open RepList table " + DialogFileName + "." + ContactSuffix + "\r\r" + e.what());
        return false;
    }
    return true;
}

// Opens a list whose table name and type are already set, and prepares the look-up tables for it.
// It reports its own errors, and on false may leave tables open, so callers close them.
bool TReportLists::DoListThings(const std::string& file) {
    if (!OpenRepListTB()) return false;
    CurrentListName = file;
    ReOrderEnabled = true;
    if (!Use.unpost) SetListCaption();
    if (Use.report == 16) {
        // The Billing Generator bills every entry up to the working date.
        try {
            std::vector<std::string> entries = ReadListEntries(file);
            // Offset 26 is date 2, the billing end date: 20 code bytes plus the six of date 1. The
            // other dates stay as they are.
            for (std::string& e : entries) e.replace(26, 6, Today());
            // The table is closed while the file is rewritten beneath it, and opened again so that
            // the grid shows the new records.
            RepListTB.Close();
            RewriteListFile(file, entries);
            RepListTB.Open();
        } catch (const std::exception& e) {
            Error("Unable to set the billing dates of " + file + "." + ContactSuffix + "\r\r" + e.what());
            return false;
        }
    }
    // The second table gets its name here but is opened by the first duplicate search.
    RepList2TB.SetTableName(RepListTB.TableName());
    if (!OpenClientMatterTables()) return false;
    const int count = RepListTB.RecordCount();
    // Too many entries bring a message and nothing more; the list stays open so that the user can
    // delete some.
    if (count > ListMax)
        Information("There is a maximum of " + rtl::IntToStr(ListMax) + " items for each report list.\r\rThis report list has " +
                    rtl::IntToStr(count) + " items in it.\r\rPlease delete " + rtl::IntToStr(count - ListMax) +
                    " items before using the list.");
    return true;
}

void TReportLists::SetListCaption() {
    if (Use.unpost) {
        Caption = "   Unpost from History     using list - " + CurrentListName;
        return;
    }
    Caption = "   " + Use.reportName + "  using list - " + CurrentListName;
    if (Use.report == 1 && Use.legacy && Caption.find("Legacy") == std::string::npos) Caption += "  (Legacy mode)";
}

// Opens what the list type needs for checking codes: client and matter files for client/matter
// lists, the matter file for suffix and alternate ID lists, nothing for others. It may be called
// again at any time, as open tables are not opened twice.
bool TReportLists::OpenClientMatterTables() {
    const std::string dir = BtrDataPath;
    const auto failed = [](const std::string& what, const std::exception& e) {
        Error(what + ContactSuffix + "\r\r" + e.what());
        return false;
    };
    if (ClientTB.TableName().empty()) ClientTB.SetTableName(DataPath + "\\YClient.lf;RES:YClient");
    if (MatterTB.TableName().empty()) MatterTB.SetTableName(DataPath + "\\YCase.lf;RES:YCase");
    const char type = ListType();
    if (type == 'C') {
        try {
            if (!ClientTB.Active()) ClientTB.Open();
        } catch (const std::exception& e) {
            return failed("Unable to open file " + dir + "\\Yclient.lf.", e);
        }
        try {
            ClientTB.SetIndexName("1");
        } catch (const std::exception& e) {
            return failed("Unable to access file " + dir + "\\Yclient.lf with index #1.", e);
        }
    }
    if (type != 'C' && type != 'S' && type != 'A') return true;
    try {
        if (!MatterTB.Active()) {
            MatterTB.Open();
        } else if (type == 'C') {
            // An open matter table may still hold an edit or a range from earlier use. Both are
            // dropped, or look-ups for the new list would see part of the matters.
            if (MatterTB.State() != titan::TDataSetState::dsBrowse) MatterTB.Cancel();
            MatterTB.CancelRange();
            MatterTB.Refresh();
        }
    } catch (const std::exception& e) {
        return failed(std::string(type == 'A' ? "Unable to open " : "Unable to open file ") + dir + "\\Ycase.lf.", e);
    }
    // Index 1 finds a matter by client and suffix, 2 by suffix alone and 3 by alternate ID. The
    // entry checks below select the same numbers.
    const std::string index = type == 'C' ? "1" : type == 'S' ? "2" : "3";
    try {
        MatterTB.SetIndexName(index);
    } catch (const std::exception& e) {
        return failed(std::string(type == 'C' ? "Unable to access file " : "Unable to access ") + dir +
                          "\\Ycase.lf with index #" + index + ".",
                      e);
    }
    return true;
}

// ---- Entry checks -----------------------------------------------------------------------------------

std::string TReportLists::CalcText(const char* field) { return RepListTB.FieldByName(field).AsString(); }

bool TReportLists::EditClt() {
    const std::string client = UpperCase(Trim(CalcText("ListClient")));
    if (client.empty()) {
        Error("Please enter a client code.");
        return false;
    }
    // FindKey searches the index in force, so it is chosen first. The code is padded to seven
    // characters on the right to match the form of the key.
    ClientTB.SetIndexName("1");
    if (!ClientTB.FindKey({Format("%-7s", client)})) {
        Error("This is not a valid client code!");
        return false;
    }
    return true;
}

bool TReportLists::EditMatter() {
    const std::string suffix = UpperCase(Trim(CalcText("ListSuffix")));
    if (suffix.empty()) {
        Error("Enter a matter suffix code or a \"+\" for all matters of this client.");
        return false;
    }
    // A plus sign takes in all matters of the client, so there is no single matter to look up.
    if (suffix == "+") return true;
    MatterTB.SetIndexName("1");
    // The two parts are padded on opposite sides: client "AB1" is filled on the right, suffix "2"
    // on the left.
    if (!MatterTB.FindKey({Format("%-7s", UpperCase(Trim(CalcText("ListClient")))), Format("%7s", suffix)})) {
        Error("This is not a valid client/matter code!");
        return false;
    }
    return true;
}

bool TReportLists::EditSuffix() {
    const std::string suffix = UpperCase(Trim(CalcText("ListSuffix")));
    if (suffix.empty()) {
        Error("Enter a matter suffix code.");
        return false;
    }
    MatterTB.SetIndexName("2");
    if (!MatterTB.FindKey({Format("%7s", suffix)})) {
        Error("This is not a valid matter suffix code!");
        return false;
    }
    return true;
}

bool TReportLists::EditAltID() {
    // Trimmed for the test of emptiness alone. The look-up uses the text as typed, because case
    // and leading blanks belong to an alternate ID.
    const std::string id = CalcText("ListAltID");
    if (Trim(id).empty()) {
        Error("Enter an alternate id.");
        return false;
    }
    MatterTB.SetIndexName("3");
    if (!MatterTB.FindKey({Format("%-20s", id)})) {
        Error("This is not a valid alternate ID!");
        return false;
    }
    return true;
}

// Checks the form of the number and looks nothing up, so a number without an invoice passes.
bool TReportLists::EditInv() {
    const std::string number = Trim(CalcText("ListInv"));
    // An empty text passes this test, as there is no character to fail it; the length test below
    // refuses it.
    if (!std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        Error("The invoice number must be numeric!");
        return false;
    }
    if (number.empty() || number.size() > 8) {
        Error("The invoice number must be 1 to 8 characters long!");
        return false;
    }
    return true;
}

namespace {
// A picker's date as the entry stores it; a picker without one gives the default.
std::string PickerDate(const std::array<rtl::TDateTime, 5>& dtp, int d) {
    // Zero is the mark of a picker without a date.
    if (dtp[static_cast<std::size_t>(d)] == 0) return d == 1 || d == 3 ? kFirstFileDate : Today();
    return DateToFileDate(dtp[static_cast<std::size_t>(d)], true);
}
}  // namespace

// Checks the ranges the report uses, with unset pickers counted at their defaults. A start set in
// the future with no end is therefore refused, since the end counts as today. Equal days are
// allowed.
bool TReportLists::EditDateOrder() {
    const auto day = [this](int d) {
        // The time of day is cut off so that a range within one day holds: 45000.75 to 45000.25 is
        // compared as 45000 to 45000.
        return std::floor(Dtp[static_cast<std::size_t>(d)] == 0 ? FileDateToDateTime(PickerDate(Dtp, d), true)
                                                                : Dtp[static_cast<std::size_t>(d)]);
    };
    if (BillingGroup(Use.report) && day(2) < day(1)) {
        Error("The billing end date is before the billing start date");
        return false;
    }
    if ((TransactionGroup(Use.report) || Use.report == 16) && day(4) < day(3)) {
        Error("The transaction end date is before the transaction start date");
        return false;
    }
    return true;
}

// Looks for another entry with the same code and the same four dates as the one being entered.
// Gives mrYes when the user wants the duplicate deleted, and mrNo when there is none or the user
// declines; the deletion itself is left to the caller.
int TReportLists::DeleteDups() {
    DupCancelled = false;
    DupSelfSeen = false;
    const bool editing = RepListTB.State() == titan::TDataSetState::dsEdit;
    // An entry being inserted has no number in the file yet, so -1 stands for no entry and the
    // self test does not apply.
    const std::int64_t self = editing ? RepListTB.FieldByName("AutoInc").AsScaledInt() : -1;
    const char type = ListType();
    std::string key;
    switch (type) {
    case 'C': key = ListEntryText('C', Trim(CalcText("ListClient")), CalcText("ListSuffix")); break;
    case 'S': key = Trim(CalcText("ListSuffix")); break;
    case 'A': key = Trim(CalcText("ListAltID")); break;
    default: key = Trim(CalcText("ListInv")); break;
    }
    std::string dates;
    // Unset pickers add their default dates, just as blank stored dates are filled below. A blank
    // start thus equals a stored "010101" and is recognised as the same.
    for (int d = 1; d <= 4; ++d) dates += PickerDate(Dtp, d);
    // The search walks the second table, because moving RepListTB would take the grid off the
    // entry being edited.
    if (!RepList2TB.Active()) RepList2TB.Open();
    for (RepList2TB.First(); !RepList2TB.Eof(); RepList2TB.Next()) {
        // The entry being edited is in the file too; it is itself, not a duplicate.
        if (RepList2TB.FieldByName("AutoInc").AsScaledInt() == self) {
            DupSelfSeen = true;
            continue;
        }
        const std::string other = FillListEntryDates(RepList2TB.FieldByName("ListType").AsBytes() +
                                                     RepList2TB.FieldByName("BegBillDate").AsBytes() +
                                                     RepList2TB.FieldByName("EndBillDate").AsBytes() +
                                                     RepList2TB.FieldByName("BegTranDate").AsBytes() +
                                                     RepList2TB.FieldByName("EndTranDate").AsBytes());
        std::string otherKey = Trim(other.substr(0, 20));
        // Rebuilt with the same formatting as the key above, so case and padding cannot hide a
        // match.
        if (type == 'C') otherKey = ListEntryText('C', Trim(other.substr(0, 7)), other.substr(7, 7));
        if (type == 'I') otherKey = Trim(other.substr(0, 8));
        // Offset 20 to the end is the four dates, 24 characters. Entries with the same code but
        // different periods are not duplicates.
        if (otherKey != key || other.substr(20) != dates) continue;
        if (!FoundDup()) continue;
        return ui::MessageDlg("This record is a duplicate of another item in the list. Do you want to delete this "
                              "duplicate item?",
                              ui::mtError, ui::mbYesNo);
    }
    return ui::mrNo;
}

// Decides whether a match counts; with true the first match ends the search, and false would make
// DeleteDups go on to the next entry.
bool TReportLists::FoundDup() { return true; }

// Sets the stored fields and the pickers together, because the checks read the pickers and would
// otherwise judge other dates than the entry holds. The table must be in insert or edit state.
void TReportLists::ShowDefaultDates() {
    const std::string dates[5] = {"", kFirstFileDate, Today(), kFirstFileDate, Today()};
    for (int d = 1; d <= 4; ++d) {
        RepListTB.FieldByName(kDateFields[d]).SetAsString(dates[d]);
        Dtp[static_cast<std::size_t>(d)] = FileDateToDateTime(dates[d], true);
    }
}

// Settles a pending entry before something is done with the whole list. True means the way is
// free, whether the entry was saved, dropped or never there; false means it is still pending and
// the caller must stop.
bool TReportLists::CheckListState() {
    const titan::TDataSetState state = RepListTB.State();
    if (state != titan::TDataSetState::dsEdit && state != titan::TDataSetState::dsInsert) return true;
    if (!Asked("Do you want to save the changes in the current list " + CurrentListName + "?")) {
        RepListTB.Cancel();
        return true;
    }
    try {
        RepListTB.Post();
    } catch (const titan::EAbort&) {
        return false;  // a check refused and said why
    } catch (const std::exception& e) {
        // Stays silent when DupCancelled is set; DeleteDups clears that flag at the start of its
        // search.
        if (!DupCancelled) Error("Unable to post to current list " + CurrentListName + "\r\r" + e.what());
        return false;
    }
    return true;
}

// ---- Whole lists ------------------------------------------------------------------------------------------

void TReportLists::CancelCaseRange() {
    // A closed table has no range to drop, and refreshing it would raise an error.
    if (!MatterTB.Active()) return;
    MatterTB.CancelRange();
    MatterTB.Refresh();
}

// Copies the current list and makes the copy current. Leaving the dialog, or a pending entry that
// cannot be saved, changes nothing.
void TReportLists::CopyListSBClick() {
    CancelCaseRange();
    if (!CheckListState()) return;
    const std::string type = CurrentListType;
    std::string target;
    for (;;) {
        const std::optional<std::string> chosen = ui::SaveFileName(
            "Copy list " + CurrentListName + " to..", CurrentListFolder, "List file (*.LI" + type + ")|*.LI" + type);
        if (!chosen) return;
        target = UpperCase(*chosen);
        if (!CopyListSDCanClose(target)) continue;
        // Added after the name check, so "ABCDEFGH" is judged by its eight characters and then
        // becomes a full name of twelve.
        if (fs::ExtractFileExt(target).empty()) target += CurrentListExt;
        if (InDataFolder(target, false)) break;
    }
    // The tables let go of the source file before it is copied.
    CloseListTables();
    if (!CreateNewFile(CurrentListName, target)) {
        // The table still bears the old name, so this brings the previous list back.
        OpenRepListTB();
        return;
    }
    DialogFileName = target;
    RepListTB.SetTableName(target + ";RES:RptList");
    ListLabel = target;
    // The target ends in the type letter by now, either typed or added from the current extension.
    CurrentListType = target.substr(target.size() - 1);
    CurrentListExt = UpperCase(fs::ExtractFileExt(target));
    if (!DoListThings(target)) CloseListTables();
}

// Lets the type of a copy be left out but not changed, since the entries are laid out for the type
// of the source.
bool TReportLists::CopyListSDCanClose(const std::string& chosen) const {
    const std::string ext = UpperCase(fs::ExtractFileExt(chosen));
    if (!ext.empty() && ext != ".LI" + CurrentListType) {
        Information("Either leave the file extension blank or enter file extension  .LI" + CurrentListType);
        return false;
    }
    return EditFileName(fs::ExtractFileName(chosen));
}

void TReportLists::DeleteListSBClick() {
    // Copied, because ClearList empties CurrentListName.
    const std::string name = CurrentListName;
    if (Asked("Delete the list " + name)) {
        DeleteListFile(name);
        ClearList();
    }
    CancelCaseRange();
}

void TReportLists::DeleteBlankList() {
    // Offers deletion for a list that is on show and open but holds no posted entries.
    if (!ListLabelShown || !RepListTB.Active() || RepListTB.RecordCount() != 0) return;
    if (!Asked("This list is empty.  Do you wish to delete it?")) return;
    const std::string name = CurrentListName;
    DeleteListFile(name);
    CancelCaseRange();
}

void TReportLists::DeleteListFile(const std::string& name) {
    CloseListTables();
    // The names are dropped too, so that a later open cannot reach for the deleted file.
    RepListTB.SetTableName("");
    RepList2TB.SetTableName("");
    // Any result but zero is a failure. It is shown to the user and not handed back to the caller.
    if (btrieve::DeleteDataFile(name) != 0)
        Error("Unable to delete the list file named " + name + " at this time." + ContactSuffix);
}

}  // namespace reports
