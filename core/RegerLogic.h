#pragma once
// The workstation settings without their widgets: the data-folder list kept under
// HDataKey, the data folder's alias, the first-run Host values, the check for running
// programs of the suite, the data-folder existence check and the restart of the program.
// Messages and questions go through the ui seam.
#include <string>
#include <vector>

// The main window sets it before opening the settings form from the status bar's data
// folder: the form then opens with the data-folder list focused.
extern bool OpenAtDataList;

// ---- The data-folder list ------------------------------------------------------------
// One row per folder: the text the list shows, the description and the folder (a
// Windows path). The display text is the description, "    |   " and the folder.
struct TDataDirRow {
    std::string Display;
    std::string Description;
    std::string Path;
};
inline const std::string DataRowSeparator = "    |   ";
inline constexpr int DataDescriptionWidth = 20;
std::string DataRowDisplay(const std::string& description, const std::string& path);

class TDataDirList {
public:
    std::vector<TDataDirRow> Rows;
    int Chosen = 0;  // the row whose folder is to become the current data folder

    int Count() const { return static_cast<int>(Rows.size()); }
    bool Empty() const { return Rows.empty(); }
    bool HasChosen() const { return Chosen >= 0 && Chosen < Count(); }
    const TDataDirRow& ChosenRow() const { return Rows.at(static_cast<std::size_t>(Chosen)); }

    // Reads every description value (a name beginning with "D") and the path of the same
    // number; each description is blank-padded or cut to 20 characters and the rows come
    // in the order of description and path, without regard to case. The row whose path
    // is currentDataPath (without regard to case) is chosen, else row 0. False when the
    // registry could not be read (the rows read so far stay).
    bool Load(const std::string& currentDataPath);

    void Append(const std::string& description, const std::string& path);
    void Replace(int row, const std::string& description, const std::string& path);
    // The rows below move up one; the row before it is chosen (row 0 when the first went).
    void Remove(int row);
    // The chosen row goes to the top, the rows above it move down one, and row 0 is chosen.
    void MoveChosenToTop(const std::string& display);
    // A row (other than `except`) with that path, compared without regard to case as
    // Windows compares paths; -1 when there is none.
    int FindPath(const std::string& path, int except) const;

    // The leading rows that have a description: D_n, H_n from 0 on and "Count". Values of
    // rows no longer in the list are removed, so that a row deleted here does not come
    // back at the next load. False when the registry could not be written.
    bool Save() const;
};

// HDataKey "D_0" and "H_0" into the alias's "Description" and "PhysicalName".
bool CopyHDataToAlias(const std::string& aliasName);
// The alias QVWIN of the chosen folder; false when it could not be written.
bool WriteDataAlias(const std::string& description, const std::string& path);

// ---- Host values -----------------------------------------------------------------------
// The values a new workstation starts with, written when the Host key does not exist yet;
// a failure is shown and sets RegistryError. True when nothing failed.
bool WriteFirstRunHostValues();
// Neton, LocalDrive and the three display switches; false when one could not be written.
bool WriteWorkstationHostValues();

// ---- Checks ----------------------------------------------------------------------------
// True when a program of the suite is running (unless the first parameter is "*"); their
// labels, each followed by a carriage return, are left in RunningPrograms.
bool ListRunningSuitePrograms(const std::string& caller);
// An existing folder gives true; a missing one is created on request (with every
// missing folder above it).
bool CheckDataDirExists(const std::string& folder);
// "0" for a program on drive A to E, else "1" (also for no drive at all).
std::string NetOnCodeForDrive(const std::string& drive);

// ---- Restart ---------------------------------------------------------------------------
// Starts a new copy of the main program from the program folder (see InstanceHandOver.h);
// a failure is shown. True when the copy was started.
bool ReStartQVProgram();
