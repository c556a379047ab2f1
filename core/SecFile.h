#pragma once
// What the start-up needs to know of a data folder's security file Sec.lc before it
// decides whether this run asks for a login.
//
// The first parameter "#" runs without the login and without any right test. It exists
// to set up a new installation while nobody can log in yet, so it holds only where there
// is nothing to guard: a security file without users (or none at all) in a data folder
// that holds no client and no transaction at all.
#include <string>

enum class SecUsersState {
    NoUser,      // the file opens and holds no record
    Users,       // at least one user
    NoFile,      // there is no Sec.lc in the folder
    Unreadable,  // there is one, but it cannot be opened or read
};
SecUsersState SecurityFileUsers(const std::string& dataPath);

// Whether the data folder holds a client or a transaction: a record in the client files,
// the current or history fee and cost file or the current or history billing file (the
// fee file's header record is no transaction). A file that is there but cannot be read
// counts as holding records; a missing file holds none. The files are opened through
// their names in the folder, so a name that links to another folder's file answers for
// that file's records.
bool DataFolderHoldsRecords(const std::string& dataPath);

// Whether a run on this data folder may go without the login: the security file holds no
// user or is missing, and the folder holds no client and no transaction. A security file
// that cannot be read is no reason to let anybody in.
bool SecurityOffAllowed(const std::string& dataPath);

// The start-up's use of the above, once the data folder is known and before the login
// step: when "#" switched the security module off (ModuleFlags[ModSecurity] 0) and the
// folder does not allow it, says so and switches the module back on, so that the login
// runs as on any start. Returns whether the security module is on for the run.
bool ApplySecurityOffRule(const std::string& dataPath);
