/*
 * Prints the addresses of selected matters as report blocks or as rows of mailing labels. Execute
 * opens the run's record and ReadParameters turns it into switches and writer settings; DoSort or
 * RunList then fills workList_ with fixed-width entries that end in a 14-character client-case
 * code. ProcessCase takes these codes one at a time, opens the output at the first, and looks
 * addresses up by client or by code plus address type. Each file slot has a current index and
 * position that the look-ups share, so a read by key depends on the index set before it.
 */
#include "reports/CaseAddresses.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>

#include "core/BtrFiles.h"
#include "core/QvFileStructure.h"
#include "core/QvGlobals.h"
#include "maintenance/records/SideRecs.h"
#include "platform/rtl/Errors.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"
#include "reports/NameLookups.h"
#include "reports/ReportData.h"
#include "reports/ReportLineWriter.h"

namespace reports {

namespace {

constexpr int SysopSlot = 206;
constexpr int ListSlot = 208;
constexpr int SysopRecordLength = 504;
constexpr int LabelTabPosition = 348;  // LabelTab1; LabelTab2 and LabelTab3 follow, 3 characters each
constexpr int KeyLength = 4;  // the autoincrement key in front of every record
constexpr int ListRecordLength = 48;
constexpr int CaseAddrIndex = 1;  // client + suffix + address type
// Index numbers of the case file. RunList reads them with the client-case code or its client part,
// a 7-character suffix and a 20-character alternate ID.
constexpr int ClientMatterIndex = 1, SuffixIndex = 2, AltIdIndex = 3;
// The widest key is a 4-character code before a last name padded to 40. Entries are cut apart at
// this width, so a longer key would push the client-case code out of its place.
constexpr int SortKeyWidth = 44;
constexpr int CodeWidth = 14;  // client code + case suffix
// Name, second name, two address lines and the city line: the most that LabelLines returns.
constexpr int LabelLineCount = 5;
constexpr int MaxLabelColumns = 3;
constexpr int OneColumnWidth = 120;

const std::string kNoCaseAddrFile =
    "Unable to open the case address file. You will not be able to execute this function at this time.";
const std::string kNoData = "This report did not produce any data. Check your parameters and try again.";
const std::string kNameIndent(9, ' ');
// The 9 blanks of the name line plus its 20 characters for a phone number, so that detail lines
// start under the name.
const std::string kDetailIndent(29, ' ');

// Indexed by the sort letter minus 'A', the number SortKey switches on, so the order here and the
// cases there must change together.
const char* const kSortDescriptions[] = {
    "(A)  Client-Case Code",     "(B)  Client Last Name",     "(C)  RA1/Client-Case Code",
    "(D)  RA1/Client Last Name", "(E)  RA2/Client-Case Code", "(F)  RA2/Client Last Name",
    "(G)  RA3/Client-Case Code", "(H)  RA3/Client Last Name", "(I)  CCA/Client-Case Code",
    "(J)  CCA/Client Last Name", "(K)  Case Suffix",          "(L)  Case Alternate ID",
};

void Error(const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); }

// Runs in the destructor, where an escaping exception would end the program, and in handlers about
// to rethrow, where a second error would hide the first.
void CloseIfOpen(int slot) {
    try {
        if (IsFileOpen(slot)) CloseBtrFile(slot);
    } catch (const rtl::ESilentAbort&) {
        // A slot that will not close is let go of when the program ends.
    }
}

// UseFieldLayouts for the opens of one scope only.
class TFieldLayoutsOn {
public:
    // The old value is kept rather than taken to be false, so nested scopes and an open that
    // throws both leave the flag as they found it.
    TFieldLayoutsOn() : previous_(UseFieldLayouts) { UseFieldLayouts = true; }
    ~TFieldLayoutsOn() { UseFieldLayouts = previous_; }
    // A copy would restore the flag a second time, perhaps after another scope had set it.
    TFieldLayoutsOn(const TFieldLayoutsOn&) = delete;
    TFieldLayoutsOn& operator=(const TFieldLayoutsOn&) = delete;

private:
    bool previous_;
};

// A standard file with its field layout. One the screen's look-ups opened bare is opened
// again, so that its reads fill the layout's fields.
void OpenWithLayout(int number) {
    CloseIfOpen(number);
    TFieldLayoutsOn on;
    OpenStdFile(number);
}

// A file open with its field layout: its reads unpack into the layout's fields, which
// give their bytes, as stored, by name.
class TLayoutFile {
public:
    explicit TLayoutFile(int slot) : slot_(slot) {}

    // Must follow the open and come before any read, since the reads use structure_ without a
    // test. Fields kept from an earlier open belong to the old structure, so a new bind drops
    // them.
    void Bind() {
        structure_ = BtrFiles[static_cast<std::size_t>(slot_)].BtrFileStructure;
        fields_.clear();
        if (!structure_ || structure_->GetFieldCount() == 0)
            throw rtl::ESilentAbort("The file " + BtrFiles[static_cast<std::size_t>(slot_)].BtrFileName +
                                    " is not open with its field layout.");
    }
    // The first use of a name searches the layout and keeps the field for later uses. The text is
    // taken anew at each call, so it belongs to the record read last.
    std::string operator()(const std::string& name) {
        auto at = fields_.find(name);
        if (at == fields_.end()) at = fields_.emplace(name, FieldNamed(name)).first;
        return at->second->GetAsString();
    }
    // A read by key on the file's current index; true when a record was found.
    bool Find(const std::string& key, int searchType) { return structure_->ReadByKey(key, searchType); }
    bool First() {
        structure_->ReadFirst();
        return !structure_->GetEof();
    }
    bool Next() {
        structure_->ReadNext();
        return !structure_->GetEof();
    }

private:
    // Empty places in the layout are passed over. An unknown name throws instead of giving a
    // blank, which a filter or a sort key would take for data.
    std::shared_ptr<TFieldInfo> FieldNamed(const std::string& name) const {
        for (int i = 0; i < MaxStructureFields; ++i)
            if (auto f = structure_->GetField(i); f && f->FName == name) return f;
        throw rtl::ESilentAbort("The field layout of " + BtrFiles[static_cast<std::size_t>(slot_)].BtrFileName +
                                " has no field " + name + ".");
    }

    int slot_;
    PQVFileStructure structure_;
    std::map<std::string, std::shared_ptr<TFieldInfo>> fields_;
};

// A standard file of client or case-address records: each read gives the record as
// its layout holds it, every field as stored.
template <class R>
class TSideRecFile {
public:
    explicit TSideRecFile(int slot) : slot_(slot) {}

    // A read by key on the file's current index; true when a record was found.
    bool Find(const std::string& key, int searchType) {
        return Take(FindRec(slot_, key, buffer_, eof_, searchType));
    }
    // Goes on from the place the last read on this slot reached, in the order of the file's
    // current index.
    bool Next() {
        GetNextRec(slot_, buffer_, eof_, NoLock);
        return Take(!eof_);
    }
    const R& Rec() const { return rec_; }

private:
    // rec_ changes only when a record was found. After a miss Rec() still gives the previous
    // record, so callers test the result before they use it.
    bool Take(bool found) {
        if (found) rec_ = RecFromBuffer<R>(buffer_);
        return found;
    }

    int slot_;
    TDynCharArr buffer_{static_cast<std::size_t>(R::RecordLength)};
    bool eof_ = false;
    R rec_;
};

// A client and a case address hold the lines of an address alike, but for the name's
// second line.
template <class R>
void TakeAddressLines(const R& r, const std::string& secondName, TAddress& a) {
    a.SecondName = secondName;
    a.Address1 = r.AddressLine1;
    a.Address2 = r.AddressLine2;
    // Trimmed here because LabelLines joins city and comma as they stand; the padding of a stored
    // city would otherwise print in front of the comma.
    a.City = rtl::Trim(r.City);
    a.StateZip = r.StateZipCountry;
    a.Phone1 = r.Phone1;
    a.Phone2 = r.Phone2;
}

// The output could not be opened; the writer has said why.
struct TOutputRefused {};

// One object serves one run: the work list, the first-case flag and the label cells are not reset.
// It holds a reference to the screen's hooks, which must outlive it.
class TCaseAddressRun {
public:
    explicit TCaseAddressRun(const TCaseAddressesScreen& screen) : screen_(screen) {}
    // Covers an exit by exception as well. After Execute has closed the files this is just a test
    // of each slot.
    ~TCaseAddressRun() { CloseFiles(); }
    TCaseAddressRun(const TCaseAddressRun&) = delete;
    TCaseAddressRun& operator=(const TCaseAddressRun&) = delete;

    void Execute(const std::string& argument);

private:
    bool OpenFiles(const std::string& argument);
    void ReadParameters();
    void LoadLabelTabs();
    void DoSort();
    void RunList();
    std::vector<std::string> ListEntries(const std::string& listFile);
    void ProcessCase(const std::string& code);
    void ProcessLabels(const std::string& code);
    void PrintRowOfLabels();
    void PrintPendingLabels();
    void AddLabel(const TAddress& address);
    void PrintAddressBlock(const std::string& heading, const TAddress& address);
    void PageBreakWhenNeeded();
    // Each address of one type of the matter, in file order.
    template <class Each>
    void ForEachCaseAddress(const std::string& code, char type, Each each);
    TClientAddress GetClientAddress(const std::string& clientCode);
    TCaseAddress GetCaseAddress();
    std::string GetClientLastName(const std::string& clientCode);
    std::string GetClientCca(const std::string& clientCode);
    std::string SortKey(int sort, const std::string& code);
    void CloseOutput();
    void CloseFiles();

    const TCaseAddressesScreen& screen_;
    TReportDataRec rec_;
    TReportRun output_;
    // Null until the first matter, so a run that selects none opens no output; CloseOutput and
    // PrintPendingLabels test for that.
    std::unique_ptr<TReportLineWriter> writer_;
    bool IncludeClientAddr = false, IncludeSubstAddr = false, IncludeAdditAddr = false, IncludeHiddenAddr = false;
    bool AddrReportMode = true;
    // Remembers one client, the last printed. Where the order separates a client's matters, as in
    // A, B, A, the address of A comes out twice.
    std::string LastClientPrinted;
    // Cleared by ProcessCase in report mode but by ProcessLabels in label mode, where it also
    // tells that the label layout is still to be worked out.
    bool FirstCaseOfRun = true;
    std::string SortDescription;
    // Each entry is a key followed by the 14-character code, which starts after 44 characters in
    // range mode and after 20 in list mode.
    std::vector<std::string> workList_;
    std::array<int, 3> labelTabs_{};
    TLabelLayout labelLayout_;
    // Line first, then column: the row of labels being collected.
    std::array<std::array<std::string, MaxLabelColumns>, LabelLineCount> LabelCells{};
    // 0 before the first label, then the column, counted from 1, that was filled last.
    int LabelColumn = 0;
    TLayoutFile case_{YCaseNum};
    TSideRecFile<TClientRec> client_{YClientNum};
    TSideRecFile<TCaseAddrRec> addr_{CaseAddrNum};
};

void TCaseAddressRun::Execute(const std::string& argument) {
    // A failed open has shown its message by now. It returns before the hooks, so closeScreen is
    // not called.
    if (!OpenFiles(argument)) return;
    if (screen_.busyCursor) screen_.busyCursor(true);
    try {
        ReadParameters();
        if (rec_[rdRangeOrList] == "L")
            RunList();
        else
            DoSort();
        // Reached when nothing was thrown. A failed run skips the finishing and viewing of the
        // report and goes to the common clean-up below.
        CloseOutput();
    } catch (const TOutputRefused&) {
    } catch (const std::exception& e) {
        Error(e.what());
    }
    writer_.reset();  // a print job still open is dropped
    CloseFiles();
    if (screen_.busyCursor) screen_.busyCursor(false);
    if (screen_.closeScreen) screen_.closeScreen();
}

bool TCaseAddressRun::OpenFiles(const std::string& argument) {
    try {
        // Copy counts from 1, so six characters are skipped and eight taken. That is the name
        // ReportDataFileName builds when time name and WSID together have six characters.
        OpenBtrFile(RdFileSlot, DataPath + "\\" + rtl::Copy(argument, 7, 8) + ".00", 0);
    } catch (const rtl::ESilentAbort& e) {
        Error(e.message());
        return false;
    }
    try {
        // Opened anew with layouts on and put on the index of client, suffix and address type,
        // which the later look-ups by code plus S, X or Z need.
        CloseIfOpen(CaseAddrNum);
        TFieldLayoutsOn on;
        OpenBtrFile(CaseAddrNum, BtrDataPath + "\\" + StdFileNames[CaseAddrNum], 0);
        SetIndex(CaseAddrNum, CaseAddrIndex);
    } catch (const rtl::ESilentAbort&) {
        // The report-data file is already open at this point and has to be let go as well.
        CloseFiles();
        Error(kNoCaseAddrFile + ContactSuffix);
        return false;
    }
    return true;
}

void TCaseAddressRun::ReadParameters() {
    TDynCharArr buffer(RdRecordLength);
    bool eof = false;
    GetFirstRec(RdFileSlot, buffer, eof, NoLock);
    // A file without its record reads as a blank one.
    rec_ = TReportDataRec::FromData(eof ? std::string_view() : buffer.View().substr(KeyLength));
    output_.pageLength = rec_[rdPageLength];
    // For report 15 FillReportFields stores R for a report and L for labels in this field. Any
    // value but R, a blank record included, gives labels.
    AddrReportMode = rec_[rdHeldNonBoth] == "R";
    output_.labelLayout = !AddrReportMode;
    if (AddrReportMode)
        output_.reportTitle = "Case Addresses Report";
    else
        LoadLabelTabs();
    output_.fileNumberPP = rtl::StrToIntDef(rtl::Trim(rec_[rdFileNumberPP]), 0);
}

void TCaseAddressRun::LoadLabelTabs() {
    // Three tab stops of 3 characters are read, at 348, 351 and 354. A missing record or an
    // unreadable number gives 0, which LabelLayoutOf takes for the second and third tab as no such
    // column.
    OpenBtrFile(SysopSlot, DataPath + "\\Sysop.lc", 0);
    TDynCharArr buffer(SysopRecordLength);
    bool eof = false;
    try {
        GetFirstRec(SysopSlot, buffer, eof, NoLock);
    } catch (...) {
        CloseIfOpen(SysopSlot);
        throw;
    }
    CloseBtrFile(SysopSlot);
    for (int i = 0; i < 3; ++i)
        labelTabs_[static_cast<std::size_t>(i)] =
            eof ? 0 : rtl::StrToIntDef(rtl::Trim(buffer.Copy(LabelTabPosition + 3 * i, 3)), 0);
}

// ---- Range mode ------------------------------------------------------------------------------

std::string TCaseAddressRun::SortKey(int sort, const std::string& code) {
    // Matter fields come from the case record read last, so this must run inside the scan. The
    // client look-ups use another file and leave the scan's place alone.
    const std::string client = code.substr(0, 7);
    auto lastName = [&] { return Lj(GetClientLastName(client), 40); };
    switch (sort) {
    case 1: return lastName();
    case 2: return case_("RespAtty1") + code;
    case 3: return case_("RespAtty1") + lastName();
    case 4: return case_("RespAtty2") + code;
    case 5: return case_("RespAtty2") + lastName();
    case 6: return case_("RespAtty3") + code;
    case 7: return case_("RespAtty3") + lastName();
    case 8: return case_("CCACode") + code;
    case 9: return GetClientCca(client) + lastName();
    case 10: return code.substr(7, 7) + client;
    case 11: return case_("AltID");
    default: return code;
    }
}

void TCaseAddressRun::DoSort() {
    // An empty, blank or unknown letter falls back to A. 'C' gives 2, the order by RA1 and
    // client-case code.
    const char letter = rec_[rdSort].empty() ? 'A' : rec_[rdSort][0];
    const int sort = letter >= 'A' && letter <= 'L' ? letter - 'A' : 0;
    SortDescription = kSortDescriptions[sort];
    // Report 15 borrows these fields. FillReportFields writes the client and substitute boxes as Y
    // or N each, and the other two as one letter: Y for both, y for additional, n for hidden, N
    // for neither.
    IncludeClientAddr = rec_[rdRemindOnly] == "Y";
    IncludeSubstAddr = rec_[rdSepMergeInv] == "Y";
    const std::string both = rec_[rdSepMergeCases];
    IncludeAdditAddr = both == "Y" || both == "y";
    IncludeHiddenAddr = both == "Y" || both == "n";

    const std::string begin = rec_[rdBeginID].substr(0, CodeWidth), end = rec_[rdEndingID].substr(0, CodeWidth);
    const std::string& ra1 = rec_[rdRA1];
    const std::string& cca = rec_[rdCCA];
    const std::string status = rtl::Trim(rec_[rdStatusCodes]);
    const std::string bcc = rtl::Trim(rec_[rdBCC]);
    // With "-AB" a matter coded A is dropped while C and a blank code pass; with "AB" it is A that
    // passes while C and a blank are dropped. Comparing with excluding in the loop's filter covers
    // both.
    const bool excluding = bcc.size() > 1 && bcc[0] == '-';
    const std::string codes = excluding ? bcc.substr(1) : bcc;
    // A blank letter belongs to no list, not even to one with a blank inside it.
    auto among = [](const std::string& letter1, const std::string& list) {
        return letter1 != " " && list.find(letter1) != std::string::npos;
    };

    OpenStdFile(YClientNum);
    OpenWithLayout(YCaseNum);
    case_.Bind();
    for (bool more = case_.First(); more; more = case_.Next()) {
        const std::string code = case_("ClientCode") + case_("CaseSuffix");
        // Both ends belong to the range. The codes are compared as padded text, so with suffixes
        // right-aligned in 7 the suffix 9 comes before 10.
        if (rtl::CompareStr(begin, code) > 0 || rtl::CompareStr(code, end) > 0) continue;
        // A blank parameter means no filter. Any other is compared at full width, because FromData
        // leaves the padding on and the layout gives the field as stored.
        if (!rtl::Trim(ra1).empty() && case_("RespAtty1") != ra1) continue;
        if (!rtl::Trim(cca).empty() && case_("CCACode") != cca) continue;
        if (!status.empty() && !among(case_("Status1"), status)) continue;
        if (!codes.empty() && among(case_("FeeBCC"), codes) == excluding) continue;
        // The key is built now, while the record it reads is the current one; after the loop the
        // code alone is used.
        workList_.push_back(Lj(SortKey(sort, code), SortKeyWidth) + code);
    }
    // ASCII letters fold; the client-case code that ends every entry leaves no ties.
    std::sort(workList_.begin(), workList_.end(),
              [](const std::string& a, const std::string& b) { return rtl::CompareText(a, b) < 0; });
    // An empty selection ends here, before ProcessCase would open a printer or a file.
    if (workList_.empty()) {
        ui::MessageDlg(kNoData, ui::mtInformation, {ui::mbOK});
        return;
    }
    TRangeParameters shown;
    shown.sortDescription = SortDescription;
    shown.beginCode = begin;
    shown.endCode = end;
    shown.billingCycleCodes = bcc;
    shown.statusCodes = status;
    shown.ra1 = rtl::Trim(ra1);
    shown.cca = rtl::Trim(cca);
    shown.substituteAddresses = IncludeSubstAddr;
    shown.additionalAddresses = IncludeAdditAddr;
    shown.hiddenAddresses = IncludeHiddenAddr;
    shown.clientAddresses = IncludeClientAddr;
    // The writer is given output_ when ProcessCase creates it, so the parameters have to be in
    // place before the loop.
    output_.parameters = shown;
    for (const std::string& entry : workList_) ProcessCase(entry.substr(SortKeyWidth, CodeWidth));
    PrintPendingLabels();
}

// ---- List mode --------------------------------------------------------------------------------

std::vector<std::string> TCaseAddressRun::ListEntries(const std::string& listFile) {
    std::vector<std::string> entries;
    // The whole list is read and its slot closed before a matter is looked up. Entries padded to
    // 44 characters let RunList cut out 7, 14 or 20 without a length check.
    OpenBtrFile(ListSlot, listFile, 0);
    try {
        TDynCharArr buffer(ListRecordLength);
        bool eof = false;
        for (GetFirstRec(ListSlot, buffer, eof, NoLock); !eof; GetNextRec(ListSlot, buffer, eof, NoLock))
            entries.push_back(Lj(buffer.View().substr(KeyLength), ListRecordLength - KeyLength));
    } catch (...) {
        CloseIfOpen(ListSlot);
        throw;
    }
    CloseBtrFile(ListSlot);
    return entries;
}

void TCaseAddressRun::RunList() {
    // A list record for report 15 carries the report-or-labels letter but none of the four address
    // boxes, so all four kinds are printed.
    IncludeClientAddr = IncludeSubstAddr = IncludeAdditAddr = IncludeHiddenAddr = true;
    const std::string listName = rtl::UpperCase(rtl::Trim(rec_[rdBeginID]));
    const std::string listFile = DataPath + "\\" + listName;
    // The name decides the kind: .LIC anywhere in it means client-case codes, .LIS suffixes, and
    // any other name alternate IDs.
    const TListKind kind = rtl::Pos(".LIC", listName) > 0   ? TListKind::ClientMatter
                           : rtl::Pos(".LIS", listName) > 0 ? TListKind::Suffix
                                                            : TListKind::AlternateId;
    const std::vector<std::string> entries = ListEntries(listFile);
    if (entries.empty()) {
        Error("The list " + listFile + " does not contain any members.\r\rNothing to do!");
        return;
    }
    OpenStdFile(YClientNum);
    OpenWithLayout(YCaseNum);
    case_.Bind();
    SetIndex(YCaseNum, kind == TListKind::ClientMatter ? ClientMatterIndex
                       : kind == TListKind::Suffix     ? SuffixIndex
                                                       : AltIdIndex);
    auto found = [&] { return case_("ClientCode") + case_("CaseSuffix"); };
    for (const std::string& entry : entries) {
        switch (kind) {
        case TListKind::ClientMatter:
            // A "+" in place of the suffix stands for all matters of the client. The read starts
            // at the first key not below the client's 7 characters and goes on until the client
            // code changes; a client without matters adds nothing.
            if (rtl::Trim(entry.substr(7, 7)) == "+") {
                const std::string client = entry.substr(0, 7);
                for (bool more = case_.Find(client, SearchGreaterOrEqual); more && case_("ClientCode") == client;
                     more = case_.Next())
                    workList_.push_back(found() + std::string(6, ' ') + found());
            } else {
                // Taken without a look-up. A code that is not in the case file still goes on to
                // ProcessCase, which prints it with a blank CCA and the addresses it finds.
                workList_.push_back(entry.substr(0, CodeWidth) + std::string(6, ' ') + entry.substr(0, CodeWidth));
            }
            break;
        case TListKind::Suffix:
            // A suffix without a matter is dropped with no message. Its 7 characters and 13 blanks
            // put the code after 20 characters, as for the other kinds.
            if (case_.Find(entry.substr(0, 7), SearchEqual))
                workList_.push_back(entry.substr(0, 7) + std::string(13, ' ') + found());
            break;
        case TListKind::AlternateId:
            if (case_.Find(entry.substr(0, 20), SearchEqual)) workList_.push_back(entry.substr(0, 20) + found());
            break;
        }
    }
    // Each matter is read again by its client-case code.
    SetIndex(YCaseNum, ClientMatterIndex);
    output_.parameters = TListParameters{listName, kind, workList_};
    // There is no sort in this mode: matters come out in the order of the list.
    for (const std::string& entry : workList_) ProcessCase(entry.substr(20, CodeWidth));
    PrintPendingLabels();
}

// ---- One matter --------------------------------------------------------------------------------

void TCaseAddressRun::ProcessCase(const std::string& code) {
    if (FirstCaseOfRun) {
        writer_ = std::make_unique<TReportLineWriter>(output_);
        // Thrown past the loop over the work list straight to Execute, which ends the run without
        // a second message.
        if (!writer_->OpenOutput()) throw TOutputRefused{};
        writer_->NewReportPage();
        if (AddrReportMode) FirstCaseOfRun = false;
    }
    if (!AddrReportMode) {
        ProcessLabels(code);
        return;
    }
    const std::string client = code.substr(0, 7);
    const std::string suffix = rtl::Trim(code.substr(7));
    // Needs the case file on its client-case index, which RunList sets again before its loop.
    const std::string cca = case_.Find(code, SearchEqual) ? case_("CCACode") : std::string();
    const std::string heading = rtl::Format("%-9s%-9s%-4s%-7s", "Client:", client, "CCA:", cca);
    if (IncludeClientAddr && client != LastClientPrinted) {
        LastClientPrinted = client;
        const TClientAddress address = GetClientAddress(client);
        PageBreakWhenNeeded();
        PrintAddressBlock(heading + "(Cl add.)", address);
    }
    PageBreakWhenNeeded();
    if (IncludeSubstAddr) {
        PageBreakWhenNeeded();
        // For types S and Z one record at most is taken; type X alone is read as a series.
        if (addr_.Find(code + "S", SearchEqual))
            PrintAddressBlock(heading + "(Sub add. - Case# " + suffix + ")", GetCaseAddress());
    }
    if (IncludeAdditAddr)
        ForEachCaseAddress(code, 'X', [&](const TCaseAddress& address) {
            PageBreakWhenNeeded();
            PrintAddressBlock(heading + "(Ad add. - Case# " + suffix + ")", address);
        });
    if (IncludeHiddenAddr) {
        PageBreakWhenNeeded();
        if (addr_.Find(code + "Z", SearchEqual))
            PrintAddressBlock(heading + "(Hid add. - Case# " + suffix + ")", GetCaseAddress());
    }
}

template <class Each>
void TCaseAddressRun::ForEachCaseAddress(const std::string& code, char type, Each each) {
    // Reads from the first record with this 15-character key until the key changes. The callback
    // must not read the case address file, or Next would go on from a different place.
    const std::string key = code + type;
    const auto keyOf = [](const TCaseAddrRec& a) { return a.ClientCode + a.CaseSuffix + a.AddressType; };
    for (bool more = addr_.Find(key, SearchGreaterOrEqual); more && keyOf(addr_.Rec()) == key; more = addr_.Next())
        each(GetCaseAddress());
}

void TCaseAddressRun::PageBreakWhenNeeded() {
    // Asked before a block or a row and not between its lines, so no page is started here in the
    // middle of an address.
    if (writer_->ReportPageFull()) writer_->NewReportPage();
}

void TCaseAddressRun::PrintAddressBlock(const std::string& heading, const TAddress& address) {
    for (const std::string& line : AddressBlockLines(heading, address)) writer_->PrintReportLine(line);
}

TClientAddress TCaseAddressRun::GetClientAddress(const std::string& clientCode) {
    TClientAddress a;
    // GetClientName does its own read and returns a text for a missing client. The second read
    // brings the address lines; when it fails they stay empty and that text stands alone.
    a.Name = GetClientName(clientCode, true);
    if (client_.Find(Lj(clientCode, 7), SearchEqual)) TakeAddressLines(client_.Rec(), client_.Rec().SecondNameLine, a);
    return a;
}

TCaseAddress TCaseAddressRun::GetCaseAddress() {
    TCaseAddress a;
    a.Name = addr_.Rec().Name1;
    TakeAddressLines(addr_.Rec(), addr_.Rec().Name2, a);
    return a;
}

std::string TCaseAddressRun::GetClientLastName(const std::string& clientCode) {
    // An unknown client is sorted under this text, among the names with N.
    return client_.Find(Lj(clientCode, 7), SearchEqual) ? client_.Rec().ClientLastName : "Not Found";
}

std::string TCaseAddressRun::GetClientCca(const std::string& clientCode) {
    // Four blanks hold the place of the code, so that the last name after it stays in its column
    // of the sort key.
    return client_.Find(Lj(clientCode, 7), SearchEqual) ? client_.Rec().CCA : std::string(4, ' ');
}

// ---- Labels ----------------------------------------------------------------------------------

void TCaseAddressRun::ProcessLabels(const std::string& code) {
    if (FirstCaseOfRun) {
        labelLayout_ = LabelLayoutOf(labelTabs_[0], labelTabs_[1], labelTabs_[2]);
        FirstCaseOfRun = false;
    }
    const std::string client = code.substr(0, 7);
    if (IncludeClientAddr && client != LastClientPrinted) {
        LastClientPrinted = client;
        AddLabel(GetClientAddress(client));
    }
    if (IncludeSubstAddr && addr_.Find(code + "S", SearchEqual)) AddLabel(GetCaseAddress());
    if (IncludeAdditAddr) ForEachCaseAddress(code, 'X', [&](const TCaseAddress& address) { AddLabel(address); });
    if (IncludeHiddenAddr && addr_.Find(code + "Z", SearchEqual)) AddLabel(GetCaseAddress());
}

void TCaseAddressRun::AddLabel(const TAddress& address) {
    // With two columns the third label makes the count 3, so the full row is printed first. That
    // sets the count back to 1 and the new label starts the next row.
    if (++LabelColumn > labelLayout_.columns) PrintRowOfLabels();
    const std::vector<std::string> lines = LabelLines(address);
    for (std::size_t i = 0; i < lines.size() && i < LabelCells.size(); ++i)
        LabelCells[i][static_cast<std::size_t>(LabelColumn - 1)] = lines[i];
}

void TCaseAddressRun::PrintRowOfLabels() {
    const int w = labelLayout_.width;
    std::array<std::string, LabelLineCount> lines;
    for (std::size_t i = 0; i < LabelCells.size(); ++i)
        for (std::string& cell : LabelCells[i]) {
            // A label without city and state keeps nothing of its city line.
            if (rtl::Trim(cell) == ",") cell.clear();
            // Each cell is cut or padded to the width, so the next column begins at the same place
            // however long the text is.
            lines[i] += rtl::Format("%-*.*s", w, w, cell);
            cell.clear();
        }
    PageBreakWhenNeeded();
    for (const std::string& line : lines) writer_->PrintReportLine(line);
    writer_->PrintReportLine();
    // 1 and not 0, because the label that forced the row out is about to take this column.
    LabelColumn = 1;
}

void TCaseAddressRun::PrintPendingLabels() {
    // A row is printed when a further label needs its place, so the last one, full or not, is
    // still waiting at the end. Without a matter there is no writer and nothing to print.
    if (!AddrReportMode && writer_ && !rtl::Trim(LabelCells[0][0]).empty()) PrintRowOfLabels();
}

// ---- The end of a run ------------------------------------------------------------------------

void TCaseAddressRun::CloseOutput() {
    if (!writer_) return;
    // Nothing is shown unless the report was finished and the writer wants it viewed.
    if (!writer_->EndReport() || !writer_->ViewAfterPrint()) return;
    const TScreenReport report = ReportViewerOn(writer_->ReportFileName());
    if (!screen_.showOnScreen) {
        StartReportViewer(report);
        return;
    }
    // The report may be read on a form of this program: no hourglass over it meanwhile.
    if (screen_.busyCursor) screen_.busyCursor(false);
    screen_.showOnScreen(report);
    if (screen_.busyCursor) screen_.busyCursor(true);
}

void TCaseAddressRun::CloseFiles() {
    for (int slot : {RdFileSlot, int{CaseAddrNum}, ListSlot, SysopSlot, int{YClientNum}, int{YCaseNum}}) CloseIfOpen(slot);
}

}  // namespace

void CaseAddresses(const std::string& argument, const TCaseAddressesScreen& screen) {
    TCaseAddressRun run(screen);
    run.Execute(argument);
}

TLabelLayout LabelLayoutOf(int labelTab1, int labelTab2, int labelTab3) {
    TLabelLayout layout;
    // Tabs 5, 45 and 85 give three columns of 38, the smaller gap of 40 less 2. Tabs 1, 40 and 0
    // give two of 37. Tabs 0, 0 and 80 count as two columns with a width of -2, so one column of
    // 120 is used.
    layout.columns = 1 + (labelTab2 != 0 ? 1 : 0) + (labelTab3 != 0 ? 1 : 0);
    if (layout.columns == 1) return layout;
    layout.width = layout.columns == 2 ? labelTab2 - labelTab1 - 2
                                       : std::min(labelTab2 - labelTab1, labelTab3 - labelTab2) - 2;
    if (layout.width <= 0) return TLabelLayout{1, OneColumnWidth};
    return layout;
}

std::vector<std::string> AddressBlockLines(const std::string& heading, const TAddress& a) {
    std::vector<std::string> lines{heading, kNameIndent + rtl::Format("%-20s", a.Phone1) + a.Name};
    // Phone 2 stands beside the first detail line; later ones are indented under it.
    bool detailPrinted = false;
    auto detail = [&](const std::string& text) {
        // The first detail line has room for phone 2 even when there is none, which keeps its text
        // in line with the later ones.
        lines.push_back((detailPrinted ? kDetailIndent : kNameIndent + rtl::Format("%-20s", a.Phone2)) + text);
        detailPrinted = true;
    };
    for (const std::string* field : {&a.SecondName, &a.Address1, &a.Address2})
        if (const std::string text = rtl::Trim(*field); !text.empty()) detail(text);
    const std::string city = rtl::Trim(a.City), stateZip = rtl::Trim(a.StateZip);
    const bool cityAndState = !city.empty() && !stateZip.empty();
    // A phone 2 without address lines still needs a line to stand on, so one is made even if the
    // city text is empty. The comma appears when both parts are there, not after a city or state
    // alone.
    if (detailPrinted || cityAndState || !rtl::Trim(a.Phone2).empty())
        detail(cityAndState ? city + ", " + stateZip : city + stateZip);
    lines.emplace_back();
    return lines;
}

std::vector<std::string> LabelLines(const TAddress& a) {
    std::vector<std::string> lines{a.Name};
    for (const std::string* field : {&a.SecondName, &a.Address1, &a.Address2})
        if (!rtl::Trim(*field).empty()) lines.push_back(*field);
    // The comma is added even when both parts are blank; PrintRowOfLabels then clears such a cell.
    lines.push_back(a.City + ", " + a.StateZip);
    return lines;
}

}  // namespace reports
