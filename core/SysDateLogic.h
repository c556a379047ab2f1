#pragma once
// What the working-date dialog works out without a screen: the run's short date format
// from the System Options record, and the remote batches waiting to be imported.
#include <string>

// ---- Short date format --------------------------------------------------------------

// "dd/mm/yy" when the System Options DateFmt is "D" in either case, else "mm/dd/yy".
std::string ShortDateFormatFor(const std::string& dateFmt);
// Puts that format into the run's format settings; every later date display follows it.
void ApplyShortDateFormat(const std::string& dateFmt);

struct SysopDateFmt {
    enum class Status {
        Read,        // dateFmt holds the record's field (blank when the file has no record)
        Missing,     // the data folder has no Sysop.lc
        OpenFailed,  // Sysop.lc is there but could not be opened or read; error says why
    };
    Status status = Status::Missing;
    std::string dateFmt;
    std::string error;
};

// The DateFmt field of the one System Options record in dataPath\Sysop.lc.
SysopDateFmt ReadSysopDateFmt(const std::string& dataPath);

// ---- Remote batches -------------------------------------------------------------------

// Where the remote program leaves its exported batches: the RemoteKey value "ExportDir"
// (RemoteKey is created when missing). False, with an empty folder, when there is none
// or the registry cannot be read.
bool ReadRemoteExportFolder(std::string& folder);

// The files (not folders) named TRIN??.RME in the folder; 0 for an empty folder name or
// a folder that cannot be listed.
int CountRemoteBatches(const std::string& folder);

// What the dialog says about n waiting batches.
struct UnimportedBatchTexts {
    std::string count;  // the label under the instructions
    std::string click;  // the click label; empty when there is nothing to view
};
UnimportedBatchTexts BatchTexts(int count);
