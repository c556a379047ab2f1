#pragma once
// How the security file keeps a user: the key of the initials, the user's base number,
// the password hash, the rights numbers with their check values and the employee-code
// scrambling. The login reads Sec.lc with these and the security-file maintenance
// program writes it with the same, so both agree.
#include <array>
#include <string>
#include <string_view>

namespace seccodec {

// A plain-text copy of a password, wiped when it goes. The text it takes over is wiped
// in its source as well, so the temporary it came from keeps nothing either.
class Secret {
public:
    Secret() = default;
    explicit Secret(std::string&& text) { Take(text); }
    ~Secret() { Wipe(); }
    Secret(const Secret&) = delete;
    Secret& operator=(const Secret&) = delete;
    const std::string& Text() const { return text_; }
    // Takes the text over from `source`, which is left wiped and empty.
    void Take(std::string& source);
    void Wipe();

private:
    std::string text_;
};
// Zeroes the bytes of a string that held a secret and empties it.
void WipeText(std::string& text);
// Zeroes the bytes of a secret's text from `keep` on and cuts it there.
void WipeTail(std::string& text, std::size_t keep);

// The 4-character file key of blank-padded initials: each character raised by an amount
// that depends on its position (1 to 4) and on `offset`.
std::string CodeInit(std::string_view initials, int offset);
// The padded initials of a key made by CodeInit with the same offset.
std::string DecodeInit(std::string_view key, int offset);

// The user's base number, computed from the character codes of the padded initials; every
// check value of the user's record is its group's sum plus this number. It lies between
// kBaseNumberLow and kBaseNumberHigh: the first-screen check value has three digits only.
long BaseNumber(std::string_view paddedInitials);
inline constexpr long kBaseNumberLow = 100;
inline constexpr long kBaseNumberHigh = 899;

// Initials and passwords are kept, typed and compared in Windows-1252 upper case: the
// login box, the stand-in's window and command line all go through rtl::AnsiUpperCase on
// the bytes the file keeps, so an accented letter typed anywhere matches itself.

// The stored form of a password: a random salt and a slow, salted hash (Argon2id) in ten
// printable characters. Nothing of the password can be read back from it. The user's
// padded initials are part of the salt, so two users with one password always store two
// different values, and a Password field copied into another user's record matches
// nothing there; a change of initials therefore needs the password again. The password
// is compared as the login box gives it: upper case, blank-padded or cut to ten
// characters; the comparison takes the same time wherever the two differ.
std::string HashPassword(std::string_view password, std::string_view paddedInitials);
bool PasswordMatches(std::string_view password, std::string_view paddedInitials, std::string_view stored);
// A well-formed stored value that no password is expected to match: checked against when
// the initials are unknown, so that an unknown user costs the same time as a wrong password.
inline constexpr std::string_view kNoUserHash = "zzzzzzzzzz";

// A user's rights numbers, group by group: a bit of a group's number grants one right.
// Files6 carries the special values of seven file rights in its upper bits.
struct RightsNumbers {
    double allFirstScreen = 0;
    std::array<double, 6> files{};
    double specFunc = 0;
    std::array<double, 2> reports{};
};
inline constexpr int kFirstScreenBits = 4;
inline constexpr std::array<int, 6> kFileBits = {20, 20, 20, 20, 19, 20};
inline constexpr int kSpecFuncBits = 26;
inline constexpr int kReportBits = 18;

// A whole number from 0 up to (not including) 2^bits.
bool FitsBits(double value, int bits);
// Every ordinary right of every group, and no special file value (those refuse).
RightsNumbers AllRights();
// 0 when every number lies within its group's bits; otherwise the first group that does
// not, numbered as the damaged-data codes number them: 1 first screen, 2 files, 3 special
// functions, 4 reports.
int GroupOutOfBits(const RightsNumbers& rights);

// The check value of each group: its numbers added up, plus the base number.
struct CheckValues {
    double allSecCode = 0;
    double fileSec = 0;
    double specFuncSec = 0;
    double reportSec = 0;
};
CheckValues ChecksOf(const RightsNumbers& rights, long baseNumber);
// A user's record as the file holds it, numbers and stored check values: 0 when it is
// sound, else the damaged-data code of the first group found wrong (1 first screen,
// 2 files, 3 special functions, 4 reports), the check values first, then numbers beyond
// their group's bits.
int DamagedGroup(const RightsNumbers& rights, const CheckValues& stored, long baseNumber);

// The employee-code lists keep their scrambled form: piece `pieceNumber` (1 to 15) of a
// list, each character raised by an amount that depends on its position and the piece.
std::string ScrambleEmpCode(std::string_view code, int pieceNumber);
std::string UnscrambleEmpCode(std::string_view stored, int pieceNumber);
// The highest character code an employee code may hold: above it the scrambled form
// would leave the byte range.
inline constexpr unsigned char kEmpCodeMaxChar = 0x7e;
// The alteration list's check value carries this fixed offset on top of the base number.
inline constexpr long kEmpAlterOffset = 7919;

// The check value of a list of up to 15 stored (scrambled) pieces: the base number (plus
// the alteration offset) plus the character codes of every unscrambled piece.
long EmpListCheck(const std::string& joinedPieces, long baseNumber, bool alterationList);

}  // namespace seccodec
