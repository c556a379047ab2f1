#pragma once
// Blank data files: each data file of a group replaced by (or made from) its empty
// template in the program folder. The start-up offers it for a data folder without a
// client file; "Erase data" uses the same groups.
#include <string>
#include <vector>

// The groups, by DataFiles entry (core/QvGlobals.h).
enum BlankFileKind : int {
    BlankClientsAndCases = 1,  // 1-10
    BlankTables = 2,           // 11-15
    BlankTransactions = 3,     // 16-20
    BlankConflict = 4,         // 21-22
    BlankGeneralLedger = 5,    // 23
    BlankCalendar = 6,         // 24
    BlankAllButKept = 7,       // 1-27; Tsc.lc, Sysop.lc and Sec.lc only when they are missing
    BlankAll = 8,              // 1-27, every one replaced
    BlankMissing = 9,          // 1-27, only the files that are missing; nothing is replaced
    BlankAllToo = 99,          // read as 8
};

// Makes the files of the kind in DataPath from the templates in PgmPath. Each failure
// is shown and the next file is tried (an unexpected error stops the run). True when
// every file the kind asked for was made; BlankFileCreated tells which were.
bool BlankFilesInDataPath(int kind);
// The files the last run tried to make and could not, in DataFiles order.
std::vector<std::string> BlankFilesNotCreated();

// Deletes a file; false after saying so when it cannot.
bool DeleteFileOrWarn(const std::string& fileName);
