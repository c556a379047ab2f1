#pragma once
// What a workstation that has been set up holds, made for one that has not: the
// registry's workstation values, data-folder list and data-folder alias, a WSID in the
// workstation INI file, the data-path record Qvdir + WSID and the screen configuration
// file config + WSID + ".env" in the program folder, and the report settings file
// Print + WSID + ".lc" in the data folder. With these the main program's start-up
// checks find nothing to ask about; without them each one stops the start with a box.
//
// Whatever the workstation already has is kept as it is: a WSID, a data folder or a
// file that is there wins over the defaults, so that a second preparation changes
// nothing and the user's own settings survive it.
#include <string>

struct TWorkstationDefaults {
    std::string Wsid;         // when the INI file names no WSID (upper-cased)
    std::string DataFolder;   // when the registry lists no data folder: "C:\QVDATA"
    std::string Description;  // of that folder
};

// Each failure is shown through the UI seam and the remaining items are still made;
// true when every item is in place. The program folder is fs::ProgramFolder(); the
// globals PgmPath, Wsid, DataPath and DataPathDesc are left set to the workstation's.
bool PrepareWorkstation(const TWorkstationDefaults& defaults);

// PgmPath + "\config" + Wsid + ".env", and the program folder's default it is copied from.
std::string ScreenConfigFileName();
std::string DefaultScreenConfigFileName();  // PgmPath + "\Config0.env"
