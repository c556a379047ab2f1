/*
 * Keeps the user records of one security file through a table component, and turns down a change
 * whose authority, description or password does not hold before a record is touched. Every public
 * call that reaches the records opens the table anew, runs its steps inside OpenFile::Do and
 * closes with it, so a SecFile carries nothing between calls but its paths. On an existing file a
 * change goes through authority, input checks and search, then Insert or Edit, WriteRecord and
 * Post. These steps share one cursor: each scan or search moves the current record, so the target
 * is found again before it is edited or deleted.
 */
#include "tools/guardane/SecUsers.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "platform/fs/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/titan/Table.h"

namespace guardane {

namespace {

// Writing, searching and decoding must all use this one value, because a search compares encoded
// initials with encoded initials.
constexpr int kInitOffset = 1;  // the offset the login encodes the initials with
// The record has fields numbered 1 to 15 for each of its two code lists, so a joined list is 15
// times 4, or 60 characters.
constexpr std::size_t kMaxCodes = 15;

// The codec is given initials of exactly four characters: "AB" becomes "AB" and two blanks, and
// anything past the fourth character is cut.
std::string Padded(std::string_view initials) {
    std::string p(initials.substr(0, 4));
    p.resize(4, ' ');
    return p;
}

std::string Fail(const std::string& path, const std::exception& e) {
    return std::string(e.what()) + "\r\rUnable to use the file named  " + path;
}

// The table on the security file, open on the initials' key.
class OpenFile {
public:
    // A failure to open leaves the constructor as a GuardaneError already, so callers may build
    // the object outside Do.
    OpenFile(const std::string& filePath, bool readOnly) : path_(filePath), table_("SecTB") {
        table_.SetTableName(filePath + ";RES:Security");
        table_.ReadOnly = readOnly;
        try {
            table_.Open();
            table_.SetIndexName("1");
        } catch (const std::exception& e) {
            throw GuardaneError(Fail(path_, e));
        }
    }
    titan::TTable& operator*() { return table_; }
    titan::TTable* operator->() { return &table_; }
    // An exact search on the encoded key, so the initials must already be in their normal form. On
    // success the found record becomes the current one, which ReadRecord, Edit and Delete then
    // work on.
    bool Find(std::string_view initials) { return table_.FindKey({seccodec::CodeInit(Padded(initials), kInitOffset)}); }
    // Runs a step on the file, its failures as the file's failures.
    template <class F>
    auto Do(F step) {
        try {
            return step();
        } catch (const GuardaneError&) {
            // Refusals go on unchanged, without the text about the unusable file. Add, Change and
            // Delete throw theirs before Insert or Edit, so there is no open edit to cancel here.
            throw;
        } catch (const std::exception& e) {
            // A step that fails between Insert or Edit and Post leaves a half-filled record; it is
            // cancelled so that nothing of it gets written.
            if (table_.State() == titan::TDataSetState::dsEdit || table_.State() == titan::TDataSetState::dsInsert)
                table_.Cancel();
            throw GuardaneError(Fail(path_, e));
        }
    }

private:
    std::string path_;
    titan::TTable table_;
};

std::string FieldName(const char* prefix, std::size_t n) { return prefix + std::to_string(n); }

// A list of codes as the record keeps it: piece n scrambled for its place, blank pieces
// after the last code.
std::string JoinedPieces(const std::vector<std::string>& codes) {
    // Places count from 1 and go into the scrambling, so the same code looks different in another
    // place. Two codes give pieces 1 and 2 followed by 13 blank pieces, 52 blanks. Codes past the
    // fifteenth would be dropped, which CheckCodes prevents by refusing such a list.
    std::string joined;
    for (std::size_t n = 1; n <= kMaxCodes; ++n)
        joined += n <= codes.size() ? seccodec::ScrambleEmpCode(codes[n - 1], static_cast<int>(n)) : std::string(4, ' ');
    return joined;
}

// Fills the record that the caller has put into insert or edit state; posting stays with the
// caller. The check values are worked out anew from the rights and the base number of the padded
// initials, so rights and initials must be written together with them.
void WriteRecord(titan::TTable& t, const SecUser& user, const std::string& hash) {
    const std::string padded = Padded(user.initials);
    const long base = seccodec::BaseNumber(padded);
    const seccodec::RightsNumbers& r = user.rights;
    const seccodec::CheckValues checks = seccodec::ChecksOf(r, base);

    t.FieldByName("UserInit").SetAsBytes(seccodec::CodeInit(padded, kInitOffset));
    t.FieldByName("Name").SetAsString(user.name);
    // An empty hash comes only from a change without a new password; the field then keeps what the
    // record holds.
    if (!hash.empty()) t.FieldByName("Password").SetAsString(hash);
    t.FieldByName("AllFirstScreen").SetAsFloat(r.allFirstScreen);
    t.FieldByName("AllSecCode").SetAsFloat(checks.allSecCode);
    for (std::size_t g = 0; g < r.files.size(); ++g) t.FieldByName(FieldName("Files", g + 1)).SetAsFloat(r.files[g]);
    t.FieldByName("FileSec").SetAsFloat(checks.fileSec);
    t.FieldByName("SpecFunc").SetAsFloat(r.specFunc);
    t.FieldByName("SpecFuncSec").SetAsFloat(checks.specFuncSec);
    t.FieldByName("Reports1").SetAsFloat(r.reports[0]);
    t.FieldByName("Reports2").SetAsFloat(r.reports[1]);
    t.FieldByName("ReportSec").SetAsFloat(checks.reportSec);

    const std::pair<const char*, const std::vector<std::string>*> lists[] = {{"EmpInput", &user.empInput},
                                                                            {"EmpAlter", &user.empAlter}};
    // The pairs point at the user's own lists, so both are written by the same steps without a
    // copy.
    for (const auto& [prefix, codes] : lists) {
        const std::string joined = JoinedPieces(*codes);
        // Piece n starts at (n - 1) * 4: the second code takes characters 4 to 7 of the joined
        // text and goes to the field numbered 2. Blank pieces are written too, which clears codes
        // left from a longer list.
        for (std::size_t n = 1; n <= kMaxCodes; ++n)
            t.FieldByName(FieldName(prefix, n)).SetAsBytes(std::string_view(joined).substr((n - 1) * 4, 4));
        // Compared as a string_view, since comparing two char pointers would compare addresses and
        // not text.
        const bool alteration = std::string_view(prefix) == "EmpAlter";
        t.FieldByName(std::string(prefix) + "Sec")
            .SetAsFloat(static_cast<double>(seccodec::EmpListCheck(joined, base, alteration)));
    }
}

// The current record's numbers against its stored check values: 0 when sound, else the
// damaged-data code of the first group found wrong.
int RecordDamage(titan::TTable& t, const seccodec::RightsNumbers& rights) {
    // Only the four rights groups are compared here; the check values of the two employee lists
    // are not looked at.
    seccodec::CheckValues stored;
    stored.allSecCode = t.FieldByName("AllSecCode").AsFloat();
    stored.fileSec = t.FieldByName("FileSec").AsFloat();
    stored.specFuncSec = t.FieldByName("SpecFuncSec").AsFloat();
    stored.reportSec = t.FieldByName("ReportSec").AsFloat();
    // The base number comes from the initials in the record itself, as it did when WriteRecord
    // made the check values.
    const std::string padded = Padded(seccodec::DecodeInit(t.FieldByName("UserInit").AsBytes(), kInitOffset));
    return seccodec::DamagedGroup(rights, stored, seccodec::BaseNumber(padded));
}

// Takes the current record as it stands, without comparing check values; whoever relies on the
// rights calls RecordDamage as well. The password hash is not part of the result.
SecUser ReadRecord(titan::TTable& t) {
    SecUser u;
    u.initials = rtl::TrimRight(seccodec::DecodeInit(t.FieldByName("UserInit").AsBytes(), kInitOffset));
    u.name = t.FieldByName("Name").AsString();
    u.rights.allFirstScreen = t.FieldByName("AllFirstScreen").AsFloat();
    for (std::size_t g = 0; g < u.rights.files.size(); ++g)
        u.rights.files[g] = t.FieldByName(FieldName("Files", g + 1)).AsFloat();
    u.rights.specFunc = t.FieldByName("SpecFunc").AsFloat();
    u.rights.reports = {t.FieldByName("Reports1").AsFloat(), t.FieldByName("Reports2").AsFloat()};
    // Blank pieces are passed over, so the list closes up, but each code is unscrambled with the
    // place it was stored in. A code in field 2 behind a blank field 1 comes first in the list and
    // still needs the 2.
    for (std::size_t n = 1; n <= kMaxCodes; ++n) {
        const std::string in = t.FieldByName(FieldName("EmpInput", n)).AsBytes();
        if (!rtl::Trim(in).empty()) u.empInput.push_back(seccodec::UnscrambleEmpCode(in, static_cast<int>(n)));
        const std::string alter = t.FieldByName(FieldName("EmpAlter", n)).AsBytes();
        if (!rtl::Trim(alter).empty()) u.empAlter.push_back(seccodec::UnscrambleEmpCode(alter, static_cast<int>(n)));
    }
    return u;
}

// Gives the first fault as a sentence, or empty text when there is none; a list without codes is
// in order.
std::string CheckCodes(const std::vector<std::string>& codes, const char* what) {
    if (codes.size() > kMaxCodes)
        return std::string("At most 15 employee codes may be given for ") + what + ".";
    for (const std::string& code : codes) {
        if (code.empty() || code.size() > 4)
            return std::string("The employee code '") + code + "' for " + what + " must have 1 to 4 characters.";
        for (unsigned char c : code)
            if (c <= ' ' || c > seccodec::kEmpCodeMaxChar)
                return std::string("The employee code '") + code + "' for " + what +
                       " may hold only letters, digits and punctuation.";
    }
    return {};
}

const std::string kNeedAdmin =
    "The security file has users: only a user with all rights, by initials and password, may change it.";
const std::string kInvalidAdmin = "Invalid initials and/or password";
const std::string kNotAdmin = "Only a user with all rights may change the security file.";
const std::string kKeepAdmin = "The security file must keep a user with all rights.";

// Leaves the cursor on the first record, so a position found earlier is lost.
bool FileHasUsers(titan::TTable& t) {
    t.First();
    return !t.Eof();
}

// The current record is a sound record of a user with all rights.
bool IsAdminRecord(titan::TTable& t) {
    // The rights alone are not enough: a record with all rights whose check values do not add up
    // counts as no administrator.
    const SecUser u = ReadRecord(t);
    return HasAllRights(u.rights) && RecordDamage(t, u.rights) == 0;
}

// Refuses unless the file holds no user or `by` is a user of it with all rights whose
// password is right.
void Authorise(titan::TTable& t, const Admin& by) {
    if (!FileHasUsers(t)) return;
    const std::string initials = NormalInitials(by.initials);
    if (initials.empty()) throw GuardaneError(kNeedAdmin);
    const std::string padded = Padded(initials);
    const bool found = t.FindKey({seccodec::CodeInit(padded, kInitOffset)});
    // Unknown initials cost the hash a wrong password costs.
    const std::string stored = found ? t.FieldByName("Password").AsString() : std::string(seccodec::kNoUserHash);
    // The password is compared before `found` is looked at, so the hash is worked out for unknown
    // initials too; with the operands swapped the short circuit would skip it. Both cases give the
    // same message.
    if (!seccodec::PasswordMatches(by.password, padded, stored) || !found) throw GuardaneError(kInvalidAdmin);
    // The search has left the cursor on the asking user's record. The rights come after the
    // password, so only someone who knew the password learns that the user lacks them.
    if (!IsAdminRecord(t)) throw GuardaneError(kNotAdmin);
}

// Refuses unless a user with all rights remains besides the one known by `initials`
// (which stays one only when `staysAdmin`).
void KeepAnAdmin(titan::TTable& t, const std::string& initials, bool staysAdmin) {
    // A user who keeps all rights is enough by itself, so no scan is needed and the cursor stays.
    if (staysAdmin) return;
    // The stored key is compared in its encoded form, which spares decoding each record. The scan
    // moves the cursor, so callers have to find their record again.
    const std::string key = seccodec::CodeInit(Padded(initials), kInitOffset);
    for (t.First(); !t.Eof(); t.Next())
        if (t.FieldByName("UserInit").AsBytes() != key && IsAdminRecord(t)) return;
    throw GuardaneError(kKeepAdmin);
}

}  // namespace

std::string NormalInitials(std::string_view typed) { return rtl::AnsiUpperCase(rtl::Trim(typed)); }

bool HasAllRights(const seccodec::RightsNumbers& rights) {
    const seccodec::RightsNumbers all = seccodec::AllRights();
    // Exact equality in every group: one right fewer, or any other number in a group, and the
    // answer is no.
    return rights.allFirstScreen == all.allFirstScreen && rights.files == all.files && rights.specFunc == all.specFunc &&
           rights.reports == all.reports;
}

std::string CheckUser(const SecUser& user) {
    const std::string initials = NormalInitials(user.initials);
    // The caller must pass initials that are already normal; "cd" is refused here and not silently
    // made "CD".
    if (initials.empty() || initials.size() > 4 || initials != user.initials)
        return "The initials must be 1 to 4 characters, upper case, without blanks around them.";
    // Read as unsigned, because accented letters lie above 0x7F and would be negative, and so
    // below a blank, in a signed char.
    for (unsigned char c : initials)
        if (c <= ' ') return "The initials may not hold blanks or control characters.";
    if (user.name.size() > 30) return "The name may have at most 30 characters.";
    switch (seccodec::GroupOutOfBits(user.rights)) {
        case 1:
            return "The first-screen rights number must be a whole number from 0 to 15.";
        case 2:
            return "The file rights numbers must be whole numbers from 0 to 1048575 (the fifth to 524287).";
        case 3:
            return "The special-function rights number must be a whole number from 0 to 67108863.";
        case 4:
            return "The report rights numbers must be whole numbers from 0 to 262143.";
        default:
            break;
    }
    if (std::string fault = CheckCodes(user.empInput, "time entry"); !fault.empty()) return fault;
    return CheckCodes(user.empAlter, "altering entries");
}

std::string CheckPassword(std::string_view password) {
    // Trimmed only for this question, so that a password of nothing but blanks counts as empty;
    // the length below is that of the whole text.
    if (rtl::Trim(password).empty()) return "The password may not be empty.";
    if (password.size() > 10) return "The password may have at most 10 characters.";
    // The five single values are the bytes to which Windows-1252 gives no character.
    for (unsigned char c : password)
        if (c < ' ' || c == 0x7f || c == 0x81 || c == 0x8d || c == 0x8f || c == 0x90 || c == 0x9d)
            return "The password may not hold control characters.";
    return {};
}

// The path is built from the member dataPath_, as the parameter has been moved from by then; this
// relies on dataPath_ being declared before filePath_.
SecFile::SecFile(std::string dataPath, std::string templateFolder)
    : dataPath_(std::move(dataPath)), templateFolder_(std::move(templateFolder)), filePath_(dataPath_ + "\\Sec.lc") {}

std::vector<SecUser> SecFile::Users() const {
    std::vector<SecUser> users;
    if (!fs::FileExists(filePath_)) return users;
    OpenFile file(filePath_, true);
    file.Do([&] {
        for (file->First(); !file->Eof(); file->Next()) users.push_back(ReadRecord(*file));
        return 0;
    });
    // The table runs in the order of the encoded initials, so the list is sorted by the plain
    // ones.
    std::sort(users.begin(), users.end(), [](const SecUser& a, const SecUser& b) { return a.initials < b.initials; });
    return users;
}

bool SecFile::HasUsers() const {
    if (!fs::FileExists(filePath_)) return false;
    OpenFile file(filePath_, true);
    return file.Do([&] { return FileHasUsers(*file); });
}

std::optional<SecUser> SecFile::Find(std::string_view initials) const {
    if (!fs::FileExists(filePath_)) return std::nullopt;
    OpenFile file(filePath_, true);
    // The return type is spelled out because the two returns, nullopt and a SecUser, would not
    // deduce to one type.
    return file.Do([&]() -> std::optional<SecUser> {
        if (!file.Find(NormalInitials(initials))) return std::nullopt;
        return ReadRecord(*file);
    });
}

void SecFile::Add(const SecUser& user, std::string_view password, const Admin& by) {
    const auto check = [&] {
        if (std::string fault = CheckUser(user); !fault.empty()) throw GuardaneError(fault);
        if (std::string fault = CheckPassword(password); !fault.empty()) throw GuardaneError(fault);
    };
    if (!fs::FileExists(filePath_)) {
        // A file made for a user who cannot be added would be left behind.
        check();
        if (!fs::CopyFile(templateFolder_ + "\\Ces.clo", filePath_, true))
            throw GuardaneError("The file  " + filePath_ + " cannot be created from " + templateFolder_ + "\\Ces.clo.");
    }
    OpenFile file(filePath_, false);
    file.Do([&] {
        // Who asks comes first: nobody else learns what the file would refuse.
        Authorise(*file, by);
        check();
        // Only now, after authority and checks, is the key looked up, so a taken key is a refusal
        // with its own text.
        if (file.Find(user.initials)) throw GuardaneError("There is already a user with the initials " + user.initials + ".");
        file->Insert();
        // The hash is made with the padded initials, the same form PasswordMatches is given in
        // Authorise.
        WriteRecord(*file, user, seccodec::HashPassword(password, Padded(user.initials)));
        file->Post();
        return 0;
    });
}

void SecFile::Change(std::string_view initials, const SecUser& user, std::optional<std::string_view> password,
                     const Admin& by) {
    const std::string old = NormalInitials(initials);
    if (!fs::FileExists(filePath_)) throw GuardaneError("There is no user with the initials " + old + ".");
    OpenFile file(filePath_, false);
    file.Do([&] {
        Authorise(*file, by);
        if (std::string fault = CheckUser(user); !fault.empty()) throw GuardaneError(fault);
        if (password)
            if (std::string fault = CheckPassword(*password); !fault.empty()) throw GuardaneError(fault);
        if (old != user.initials && !password)
            throw GuardaneError("New initials need the password again: the stored password belongs to the initials.");
        // Asked only when the initials change, since the search would otherwise find the very user
        // being changed.
        if (old != user.initials && file.Find(user.initials))
            throw GuardaneError("There is already a user with the initials " + user.initials + ".");
        // Found once before KeepAnAdmin, so that unknown initials are reported as such and not as
        // a missing administrator, and once after it, because its scan moves the cursor away from
        // the record to edit.
        if (!file.Find(old)) throw GuardaneError("There is no user with the initials " + old + ".");
        KeepAnAdmin(*file, old, HasAllRights(user.rights));
        if (!file.Find(old)) throw GuardaneError("There is no user with the initials " + old + ".");
        file->Edit();
        WriteRecord(*file, user, password ? seccodec::HashPassword(*password, Padded(user.initials)) : std::string());
        file->Post();
        return 0;
    });
}

void SecFile::Delete(std::string_view initials, const Admin& by) {
    const std::string wanted = NormalInitials(initials);
    if (!fs::FileExists(filePath_)) throw GuardaneError("There is no user with the initials " + wanted + ".");
    OpenFile file(filePath_, false);
    file.Do([&] {
        Authorise(*file, by);
        if (!file.Find(wanted)) throw GuardaneError("There is no user with the initials " + wanted + ".");
        // Passing false asks for another user with all rights, whoever is deleted; the last user
        // of a file can therefore not be removed.
        KeepAnAdmin(*file, wanted, false);
        if (!file.Find(wanted)) throw GuardaneError("There is no user with the initials " + wanted + ".");
        file->Delete();
        return 0;
    });
}

}  // namespace guardane
