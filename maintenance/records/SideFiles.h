#pragma once
// The files of the client and matter side records: the client file, the case
// descriptions, case addresses, fee splits and transaction descriptions, and the
// deleted-record copies that keep the live file's layout and template.
//
// Every file lives in the data folder (DataPath) and is made, when missing, from its
// empty template in the program folder (PgmPath). Tables open a file as DataPath, a
// backslash, the file name, ";RES:" and the layout's resource.
#include <string>
#include <string_view>

namespace titan {
class TTable;
}

enum class TSideFile { Client, ClientSave, CaseDesc, CaseDescSave, CaseAddr, CaseAddrSave, FeeSplit, TrDesc };

struct TSideFileInfo {
    const char* FileName;      // in the data folder
    const char* Resource;      // the record layout
    const char* TemplateName;  // in the program folder; the deleted copies use the live file's
};

const TSideFileInfo& SideFileInfo(TSideFile file);

// DataPath + "\" + the file name.
std::string SideFilePath(TSideFile file);
// The table name: the file's path, ";RES:" and its resource.
std::string SideTableName(TSideFile file);

// Makes the file from its template when it is missing. A missing template, or a copy
// that fails while the file is still missing, raises the silent-abort exception. Another
// workstation making the same file at the same moment is no failure: the file is there.
void EnsureSideFile(TSideFile file);

// Makes the file when missing, then opens the table on it with that index ("1" is the
// key every helper of these files reads by). The table's own errors go to the caller.
void OpenSideTable(titan::TTable& table, TSideFile file, std::string indexName = "1");
