/*
 * Ties the tables of the conflict check to their files and collects the case manager files to be
 * searched. The constructor only sets names and modes; tables are opened one by one and closed in
 * groups. For the case manager files, CreateDscFileLists must fill the list first, then
 * GetNumberOfCMRecords sorts it, reads each description into fields and keys and adds up the data
 * records. Descriptions and the data file opened by OpenLcmFiles share one slot, so one must be
 * closed before the other is opened. Record-manager failures are shown in a box and turned into a
 * return value or a skipped file.
 */
#include "conflict/ConfDM.h"

#include <algorithm>

#include "core/BFilesU.h"
#include "core/DMu.h"
#include "core/QvGlobals.h"
#include "platform/fs/Files.h"
#include "platform/rtl/Errors.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"

namespace conflict {

namespace {

void ErrorBox(const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); }

// A record's characters by 1-based position, blank where the record is shorter.
std::string At(const TDynCharArr& record, int position, int length) {
    std::string s = record.Copy(position, length);
    s.resize(static_cast<std::size_t>(length), ' ');
    return s;
}

// K1 at position 5 is not enough: with type 'd', or type 'C' without a "Y" at position 87, the
// record is taken as an ordinary field.
bool IsKeyRecord(const TDynCharArr& record) {
    if (At(record, 5, 2) != "K1") return false;
    const char type = At(record, 36, 1)[0];
    return !(type == 'd' || (type == 'C' && At(record, 87, 1) != "Y"));
}

std::string ReplaceIgnoringCase(std::string text, std::string_view from, std::string_view to) {
    const std::string upper = rtl::AnsiUpperCase(text);
    // The position is found in the upper-cased copy and used on the original, which relies on
    // upper-casing keeping the length. Only the first occurrence is replaced, and the rest of the
    // text keeps its case.
    const std::size_t p = upper.find(rtl::AnsiUpperCase(from));
    if (p != std::string::npos) text.replace(p, from.size(), to);
    return text;
}

// Also used after a failed open, where a second error from the close must not hide the first.
void CloseQuietly(int slot) {
    try {
        BFilesU::CloseBtrFile(slot);
    } catch (const rtl::ESilentAbort&) {
        // A failed close of a file only read changes nothing the check relies on.
    }
}

}  // namespace

bool TCaseMngrField::Empty() const { return rtl::Trim(Number).empty(); }

TConfDM::TConfDM(std::string dataPath) : dataPath_(std::move(dataPath)) {
    Trace("D", "In createform ConfDM");
    struct Spec {
        titan::TTable* table;
        const char* file;
        bool readOnly;
    };
    // Several tables name the same file, so that each can hold its own place in it. Only
    // ConflictTB, Conflict2TB and RelatTB are opened for writing.
    const Spec specs[] = {
        {&ConflictTB, "\\Conflict.lc;RES:Conflict", false}, {&Conflict2TB, "\\Conflict.lc;RES:Conflict", false},
        {&Conflict3TB, "\\Conflict.lc;RES:Conflict", true},  {&ClientTB, "\\Yclient.lf;RES:YClient", true},
        {&Client2TB, "\\Yclient.lf;RES:YClient", true},      {&Client3TB, "\\Yclient.lf;RES:YClient", true},
        {&ClientSaveTB, "\\Clntsave.lf;RES:YClient", true},  {&CaseTB, "\\Ycase.lf;RES:YCase", true},
        {&Case2TB, "\\YCase.lf;RES:YCase", true},            {&CaseSaveTB, "\\Casesave.lf;RES:YCase", true},
        {&CDescTB, "\\Cdesc.lf;RES:CaseDesc", true},         {&CDescSaveTB, "\\Cdescsav.lf;RES:CaseDesc", true},
        {&CaddTB, "\\Caseaddr.lf;RES:CaseAddr", true},       {&CaddSaveTB, "\\Addrsave.lf;RES:CaseAddr", true},
        {&EmpTB, "\\YEmpl.lf;RES:Emp", true},                {&TrDescTB, "\\Trdesc.lf;RES:TrDesc", true},
        {&FeeTB, "\\Fee.lf;RES:Fees", true},                 {&HFeeTB, "\\HFee.lf;RES:Fees", true},
        {&BillTB, "\\Bill.lf;RES:Bills", true},              {&HBillTB, "\\HBill.lf;RES:Bills", true},
        {&CalTB, "\\Cal.lf;RES:Calendar", true},             {&SysopTB, "\\Sysop.lc;RES:Sysop1", true},
        {&SimpleTB, "\\YTable.lf;RES:Simplecd", true},       {&Tsc1TB, "\\Tsc.lc;RES:StChar1", true},
        {&RelatTB, "\\Relat.lc;RES:Relat", false},
    };
    for (const Spec& s : specs) {
        s.table->SetDatabaseName("QVWIN");
        s.table->SetTableName(dataPath_ + s.file);
        s.table->ReadOnly = s.readOnly;
    }
    // SearchNameTB gets no file name here, only the database.
    SearchNameTB.SetDatabaseName("QVWIN");
    Trace("D", "End createform ConfDM");
}

bool TConfDM::OpenTable(titan::TTable& table) { return OpenModuleTable(table); }

void TConfDM::CloseAll(std::initializer_list<titan::TTable*> tables) {
    // Tables that are not open are passed over, so the groups may overlap and be closed in any
    // order.
    for (titan::TTable* t : tables)
        if (t->Active()) t->Close();
}

void TConfDM::CloseConCkFiles() {
    // Client2TB is not in this group; CloseConfFiles closes it.
    CloseAll({&ConflictTB, &Conflict2TB, &Conflict3TB, &RelatTB, &ClientTB, &Client3TB, &ClientSaveTB, &CaseTB,
              &Case2TB, &CaseSaveTB, &CDescTB, &CDescSaveTB, &CaddTB, &CaddSaveTB, &FeeTB, &HFeeTB, &BillTB,
              &HBillTB, &TrDescTB, &CalTB, &EmpTB, &SimpleTB, &SysopTB, &Tsc1TB});
}

void TConfDM::CloseConListFiles() { CloseAll({&ConflictTB, &ClientTB, &CaseTB, &EmpTB, &RelatTB}); }

void TConfDM::CloseConfFiles() {
    CloseAll({&Conflict2TB, &ClientTB, &Client2TB, &Client3TB, &CaseTB, &Case2TB, &RelatTB});
}

std::string TConfDM::DataFileName(const std::string& descriptionName) {
    // "Mngr007.dsc" becomes "Mgrdt007.lcm"; a name with neither part comes back unchanged.
    return ReplaceIgnoringCase(ReplaceIgnoringCase(descriptionName, ".dsc", ".lcm"), "Mngr", "Mgrdt");
}

bool TConfDM::CreateDscFileLists() {
    const std::string master = CmPath("Master.dsc");
    // A missing master list is no error: the result is false without a message, and the list is
    // left as it was.
    if (!fs::FileExists(master)) return false;
    int length = 0;
    try {
        BFilesU::OpenBtrFile(MasterSlot, master, CaseMngrOpenMode);
        BFilesU::GetRecLength(MasterSlot, length);
    } catch (const rtl::ESilentAbort& e) {
        CloseQuietly(MasterSlot);
        ErrorBox("Error during opening or closing file \r\r" + master + "\r\r" + e.message() + ContactSuffix);
        return false;
    }
    // What the list held came from the master list as it was; an empty one now lists none.
    CaseMngrFiles.clear();
    // At least one byte, so that a reported length of zero still gives a usable buffer.
    TDynCharArr record(static_cast<std::size_t>(std::max(length, 1)));
    bool eof = false;
    try {
        // Step reads follow the physical order of the file, not a key, so the list is unsorted
        // until GetNumberOfCMRecords sorts it.
        for (BFilesU::StepFirstRec(MasterSlot, record, eof); !eof; BFilesU::StepNextRec(MasterSlot, record, eof)) {
            const std::string_view bytes = record.View();
            // The number is the last three bytes of the record, or all of a shorter one. "  7" is
            // trimmed to "7" and padded to "007", which gives Mngr007.dsc.
            std::string number = rtl::Trim(bytes.substr(bytes.size() >= 3 ? bytes.size() - 3 : 0));
            if (number.size() < 3) number.insert(0, 3 - number.size(), '0');
            const std::string description = "Mngr" + number + ".dsc";
            // A set is listed only when both its description and its data file exist. The entry
            // begins with the three-character number, so sorting entries as text puts the numbers
            // in order.
            if (fs::FileExists(CmPath(description)) && fs::FileExists(CmPath(DataFileName(description))))
                CaseMngrFiles.push_back({number + description + At(record, 5, 30), {}, {}, {}});
        }
    } catch (const rtl::ESilentAbort& e) {
        ErrorBox("Unable to read a record from the file \r\r" + master + "\r\r" + e.message() + ContactSuffix);
        CloseQuietly(MasterSlot);
        return false;
    }
    CloseQuietly(MasterSlot);
    return !CaseMngrFiles.empty();
}

int TConfDM::GetLCMRecCount(const std::string& path) {
    try {
        BFilesU::OpenBtrFile(CountSlot, path, CaseMngrOpenMode);
        const int count = BFilesU::GetRecCount(CountSlot);
        BFilesU::CloseBtrFile(CountSlot);
        // A negative count is taken as zero, and a failure below also gives zero, so one bad file
        // does not spoil the total.
        return std::max(count, 0);
    } catch (const rtl::ESilentAbort& e) {
        CloseQuietly(CountSlot);
        ErrorBox("Error during opening or closing of the file \r\r" + path + "\r\r" + e.message() + ContactSuffix);
        return 0;
    }
}

int TConfDM::GetNumberOfCMRecords() {
    std::sort(CaseMngrFiles.begin(), CaseMngrFiles.end(),
              [](const TCaseMngrSet& a, const TCaseMngrSet& b) { return a.Entry < b.Entry; });
    int total = 0;
    for (TCaseMngrSet& set : CaseMngrFiles) {
        // Fields and names are appended to further down, so a repeated call must start from empty
        // ones.
        set.Fields.clear();
        set.Keys = {};
        set.KeyNames.clear();
        // An earlier call has marked this set as having nothing to search. The mark replaced its
        // file name, so it stays out until the list is built again.
        if (set.Entry == "...") continue;
        const std::string descPath = CmPath(set.FileName());
        const std::string dataPath = CmPath(DataFileName(set.FileName()));
        int length = 0;
        try {
            BFilesU::OpenBtrFile(DescSlot, descPath, CaseMngrOpenMode);
            BFilesU::GetRecLength(DescSlot, length);
        } catch (const rtl::ESilentAbort& e) {
            CloseQuietly(DescSlot);
            ErrorBox("Unable to open the file \r\r" + descPath + "\r\r" + e.message() + ContactSuffix);
            // The set keeps its entry but has no fields, and its records are not counted.
            continue;
        }
        TDynCharArr record(static_cast<std::size_t>(std::max(length, 1)));
        bool eof = false;
        bool searchable = false;
        try {
            // Looks for one field of type 'C' without a "Y" at position 87. The step after a match
            // still runs before the loop ends, so the field pass below must begin again at the
            // first record.
            for (BFilesU::StepFirstRec(DescSlot, record, eof); !eof && !searchable;
                 BFilesU::StepNextRec(DescSlot, record, eof))
                searchable = At(record, 87, 1) != "Y" && At(record, 36, 1) == "C";
        } catch (const rtl::ESilentAbort& e) {
            ErrorBox("Unable to read a record from the file \r\r" + descPath + "\r\r" + e.message() + ContactSuffix);
            searchable = false;
        }
        if (!searchable || length <= 0) {
            set.Entry = "...";
            CloseQuietly(DescSlot);
            continue;
        }
        // Counting uses a slot of its own, so the description stays open in DescSlot for the field
        // pass.
        total += GetLCMRecCount(dataPath);
        std::vector<TCaseMngrField> slots;
        try {
            BFilesU::StepFirstRec(DescSlot, record, eof);
            // Key records count towards the limit of 50 as well.
            for (int n = 0; !eof && n < 50; ++n, BFilesU::StepNextRec(DescSlot, record, eof)) {
                // This test must come first, because key records use the same positions
                // differently: 33, 35 and 37 each start a two-character field number, where a
                // field record has its length, type and start. A later key record overwrites an
                // earlier one.
                if (IsKeyRecord(record)) {
                    for (int k = 0; k < 3; ++k) set.Keys[static_cast<std::size_t>(k)].Number = At(record, 33 + 2 * k, 2);
                    continue;
                }
                TCaseMngrField f;
                f.Number = At(record, 469, 2);
                f.Name = At(record, 7, 26);
                // A length or start that is no number becomes 0.
                f.Length = rtl::StrToIntDef(rtl::Trim(At(record, 33, 3)), 0);
                f.Type = At(record, 36, 1)[0];
                f.Start = rtl::StrToIntDef(rtl::Trim(At(record, 37, 4)), 0);
                slots.push_back(f);
            }
        } catch (const rtl::ESilentAbort& e) {
            // The fields read before the failure are still used.
            ErrorBox("Unable to read a record from the file \r\r" + descPath + "\r\r" + e.message() + ContactSuffix);
        }
        CloseQuietly(DescSlot);
        // A key record leaves its place empty; the fields after it still count.
        for (const TCaseMngrField& f : slots)
            if (!f.Empty()) set.Fields.push_back(f);
        std::vector<std::string> names;
        for (TCaseMngrField& key : set.Keys) {
            // Blank places are unused key parts. The others are matched on trimmed text, so "5 "
            // finds " 5" but not "05".
            if (rtl::Trim(key.Number).empty()) continue;
            const auto field = std::find_if(set.Fields.begin(), set.Fields.end(), [&](const TCaseMngrField& f) {
                return rtl::Trim(f.Number) == rtl::Trim(key.Number);
            });
            // A key part that names no listed field keeps its number but gets no position and adds
            // no name.
            if (field == set.Fields.end()) continue;
            key.Type = field->Type;
            key.Start = field->Start;
            key.Length = field->Length;
            key.Name = field->Name;
            names.push_back(field->Name);
        }
        // Every name but the last is trimmed, and the last keeps its padding to 26 characters:
        // "Name" and "City" give "Name,City" followed by 22 blanks.
        for (std::size_t i = 0; i < names.size(); ++i)
            set.KeyNames += (i ? "," : "") + (i + 1 < names.size() ? rtl::Trim(names[i]) : names[i]);
    }
    return total;
}

bool TConfDM::OpenLcmFiles(const std::string& descriptionName) {
    const std::string dataPath = CmPath(DataFileName(descriptionName));
    try {
        BFilesU::OpenBtrFile(DescSlot, dataPath, CaseMngrOpenMode);
        // On success the data file stays open in DescSlot for the caller to read and close.
        return true;
    } catch (const rtl::ESilentAbort& e) {
        ErrorBox("Unable to open the file \r\r" + dataPath + "\r\r" + e.message() + ContactSuffix);
        return false;
    }
}

}  // namespace conflict
