#pragma once
// The users of a data folder's security file Sec.lc, as the security-file maintenance
// program keeps them: one record per user, keyed by the encoded initials, with the
// password's salted hash, the rights numbers and their check values, and the two
// employee-code lists in their scrambled form, all written as the login reads them.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/SecCodec.h"

namespace guardane {

struct SecUser {
    std::string initials;  // upper case, 1 to 4 characters
    std::string name;      // at most 30 characters
    seccodec::RightsNumbers rights;
    std::vector<std::string> empInput;  // up to 15 employee codes the user may enter time for
    std::vector<std::string> empAlter;  // up to 15 employee codes whose entries the user may alter
};

// A refusal or a failure, with the text for the user.
class GuardaneError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The user on whose authority a change is made: initials and password as typed (the
// password is the caller's copy, not kept here). Once the file holds a user, only a user
// with all rights may add, change or delete users; while it holds none, nobody (the empty
// Admin) adds the first, so that a new installation can be set up.
struct Admin {
    std::string initials;
    std::string_view password;
};

// Initials as they are kept: trimmed and in Windows-1252 upper case.
std::string NormalInitials(std::string_view typed);
// Every ordinary right of every group and no special file value: what --all-rights gives.
bool HasAllRights(const seccodec::RightsNumbers& rights);
// The first fault of a user's description, or empty.
std::string CheckUser(const SecUser& user);
// The first fault of a new password, or empty. The login box takes ten characters and
// upper-cases them, so a longer password is refused rather than silently cut.
std::string CheckPassword(std::string_view password);

class SecFile {
public:
    // The security file of dataPath (a Windows path); a missing one is made from the
    // template Ces.clo of templateFolder when the first user is added.
    SecFile(std::string dataPath, std::string templateFolder);

    const std::string& FilePath() const { return filePath_; }
    // Every user, sorted by initials; none when the file does not exist.
    std::vector<SecUser> Users() const;
    // Whether a change needs an Admin: the file holds at least one user.
    bool HasUsers() const;
    std::optional<SecUser> Find(std::string_view initials) const;
    void Add(const SecUser& user, std::string_view password, const Admin& by = {});
    // Replaces the user known by `initials` with `user`. Without a password the stored
    // hash stays, which is possible only while the initials stay: they are part of it.
    // A change or a deletion that would leave no user with all rights is refused: nobody
    // could change the file again.
    void Change(std::string_view initials, const SecUser& user, std::optional<std::string_view> password,
                const Admin& by = {});
    void Delete(std::string_view initials, const Admin& by = {});

private:
    std::string dataPath_;
    std::string templateFolder_;
    std::string filePath_;
};

}  // namespace guardane
