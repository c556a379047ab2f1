#pragma once
// The settings data module: the one table component of the per-workstation data-path
// record Qvdir + WSID in the program folder (record QvdirWsid, one record), and the
// rules by which a data folder is written into it.
//
// The record keeps the folder in two fields: DataDrive, the first two characters (the
// drive letter and colon), and DataPath, "/" and the folder from its fourth character on
// (F:\LAW\DATA is stored as F: and /LAW\DATA). A folder whose DataPath would not fit its
// field is refused rather than cut, since a cut path names another folder.
#include <string>

#include "platform/titan/Table.h"

inline constexpr int QvdirDescriptionSize = 29;
inline constexpr int QvdirDriveSize = 2;
inline constexpr int QvdirDataPathSize = 27;

// The three fields as a data folder and its description give them.
struct TQvdirValues {
    std::string DataPathDescription;
    std::string DataDrive;
    std::string DataPath;
};
TQvdirValues QvdirValuesOf(const std::string& description, const std::string& folder);
// True when the folder's DataPath fits its field.
bool QvdirPathFits(const std::string& folder);
// The refusal of a folder that does not fit.
void ShowDataPathTooLong(const std::string& folder);

// PgmPath + "\Qvdir" + Wsid, and the table name it is opened by.
std::string QvdirFileName();
std::string QvdirTableName();

class TRegDM {
public:
    // Creating the module does nothing but make its table (on the alias QVWIN).
    TRegDM();
    TRegDM(const TRegDM&) = delete;
    TRegDM& operator=(const TRegDM&) = delete;

    // Points QvDirTB at this workstation's record (Wsid and PgmPath as they are now);
    // only while the table is closed.
    void SetQvDirTableName();

    // Writes the data folder into this workstation's record: edits the record, or, for a
    // first save, makes the file from the template QvdirWsid.clo and inserts it. Each
    // failure is shown; true when the record was posted and the table closed again.
    bool SaveQvdirRecord(const std::string& description, const std::string& folder);

    titan::TTable QvDirTB;
};

// The one instance, created at start-up and kept until the program ends.
extern TRegDM* RegDM;
