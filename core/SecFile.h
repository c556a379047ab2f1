#pragma once
// What the start-up needs to know of a data folder's security file Sec.lc before it
// decides whether this run asks for a login.
//
// The first parameter "#" runs without the login and without any right test. It exists
// to maintain the security file while nobody can log in, so it holds only while the file
// has no user; once one user exists, the login guards every run again.
#include <string>

enum class SecUsersState {
    NoUser,      // the file opens and holds no record
    Users,       // at least one user
    NoFile,      // there is no Sec.lc in the folder
    Unreadable,  // there is one, but it cannot be opened or read
};
SecUsersState SecurityFileUsers(const std::string& dataPath);

// Whether a run on this data folder may go without the login: the security file holds no
// user, or it is missing from a folder whose client file is missing or empty (a new
// installation, where the start-up makes an empty security file). A missing security
// file beside clients, or one that cannot be read, is no reason to let anybody in.
bool SecurityOffAllowed(const std::string& dataPath);

// The start-up's use of the above, once the data folder is known and before the login
// step: when "#" switched the security module off (ModuleFlags[ModSecurity] 0) and the
// folder does not allow it, says so and switches the module back on, so that the login
// runs as on any start. Returns whether the security module is on for the run.
bool ApplySecurityOffRule(const std::string& dataPath);
