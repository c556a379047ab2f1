#pragma once
// The checks the main window's creation runs on the data folder and the workstation:
// the data folder's drive letter, the workstation's data-path record in the program
// folder, and the workstation's printer settings file in the data folder.
#include <string>

namespace titan {
class TTable;
}

// True when DataPath does not begin with a drive letter, a colon and a backslash; says
// so (twice when something else stands there).
bool IsDataDriveInvalid();

// The values the data-path record must hold for DataPath, as they are compared: the
// description, the drive ("F:") and the rest of the folder ("/DATA\LAW"), each trimmed
// and upper-cased.
struct QvDirValues {
    std::string description, drive, path;
};
QvDirValues ExpectedQvDirValues();

// The data folder has a drive letter and the record Qvdir + Wsid in the program folder
// agrees with it, or was made to (created, or rewritten after the user's OK). A folder
// without a drive letter sets DataPathInvalid. qvDirTB is the data module's table.
bool IsQvDirOk(titan::TTable& qvDirTB);

// The printer settings file Print + Wsid + ".lc" of the data folder is there (made from
// Print.clo on request) and holds a row for every report, completed where rows are
// missing. False, after the message, when it cannot be used.
bool CkPrintLcFile(titan::TTable& reportTB);

// The report numbers of the printer records a complete file has, in the order they are
// added (those of reports 1-14, 31-34, 36-44 and 61-66).
int DefaultPrinterRowCount();
int DefaultPrinterRowReport(int index);  // the settings record's report number
