#pragma once
// The conflict data set: every table the conflict subsystem works with, opened on
// demand and closed in the groups its screens use, and the reader of the case-manager
// program's data sets, which turns their description files into the fields a check
// searches.
//
// The files a check only reads are opened read-only and shared; the case-manager
// files too, so that the case-manager program goes on working during a check.
#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/titan/Table.h"

namespace conflict {

// One field of a case-manager data set, or one of its key fields.
struct TCaseMngrField {
    std::string Number;  // two characters, as stored
    char Type = ' ';
    int Start = 0;  // 1-based in a data record
    int Length = 0;
    std::string Name;  // 26 characters
    // A slot the description file left empty (a key record's place).
    bool Empty() const;
};

// A listed data set: its entry in CaseMngrFiles, and once read its fields and keys.
struct TCaseMngrSet {
    std::string Entry;  // nnn + "Mngr" + nnn + ".dsc" + description (30); "..." when not searched
    std::string FileName() const { return Entry.substr(3, 11); }
    std::string Description() const { return Entry.size() > 14 ? Entry.substr(14, 30) : std::string(); }
    std::array<TCaseMngrField, 3> Keys;
    std::string KeyNames;                  // the key fields' names joined by ","
    std::vector<TCaseMngrField> Fields;    // in the order of the description file
};

class TConfDM {
public:
    explicit TConfDM(std::string dataPath);
    TConfDM(const TConfDM&) = delete;
    TConfDM& operator=(const TConfDM&) = delete;

    titan::TTable ConflictTB{"ConflictTB"}, Conflict2TB{"Conflict2TB"}, Conflict3TB{"Conflict3TB"},
        SearchNameTB{"SearchNameTB"}, ClientTB{"ClientTB"}, Client2TB{"Client2TB"}, Client3TB{"Client3TB"},
        ClientSaveTB{"ClientSaveTB"}, CaseTB{"CaseTB"}, Case2TB{"Case2TB"}, CaseSaveTB{"CaseSaveTB"},
        CDescTB{"CDescTB"}, CDescSaveTB{"CDescSaveTB"}, CaddTB{"CaddTB"}, CaddSaveTB{"CaddSaveTB"}, EmpTB{"EmpTB"},
        TrDescTB{"TrDescTB"}, FeeTB{"FeeTB"}, HFeeTB{"HFeeTB"}, BillTB{"BillTB"}, HBillTB{"HBillTB"},
        CalTB{"CalTB"}, SysopTB{"SysopTB"}, SimpleTB{"SimpleTB"}, Tsc1TB{"Tsc1TB"}, RelatTB{"RelatTB"};

    const std::string& DataPath() const { return dataPath_; }

    // True when the table is open or opens; otherwise the failure is shown with the
    // table's file and false comes back.
    bool OpenTable(titan::TTable& table);
    void CloseConCkFiles();
    void CloseConListFiles();
    void CloseConfFiles();

    // The case-manager data sets of the data folder's CmData folder.
    std::vector<TCaseMngrSet> CaseMngrFiles;
    bool CreateDscFileLists();
    // Reads the fields of every listed data set; the records of the searched ones.
    int GetNumberOfCMRecords();
    // The data file of a description file name, opened on slot 1 of the older layer.
    bool OpenLcmFiles(const std::string& descriptionName);
    std::string CmPath(const std::string& name) const { return dataPath_ + "\\CmData\\" + name; }
    static std::string DataFileName(const std::string& descriptionName);

private:
    int GetLCMRecCount(const std::string& path);
    void CloseAll(std::initializer_list<titan::TTable*> tables);

    std::string dataPath_;
};

// The case-manager files are opened shared and read-only, not exclusively.
inline constexpr int CaseMngrOpenMode = -2;
inline constexpr int MasterSlot = 5, DescSlot = 1, CountSlot = 2;

}  // namespace conflict
