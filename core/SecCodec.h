#pragma once
// How the security file keeps a user: the key of the initials, the user's base number,
// the password hash and the employee-code scrambling. The login reads Sec.lc with these
// and the security-file maintenance program writes it with the same, so both agree.
#include <string>
#include <string_view>

namespace seccodec {

// The 4-character file key of blank-padded initials: each character raised by an amount
// that depends on its position (1 to 4) and on `offset`.
std::string CodeInit(std::string_view initials, int offset);

// The user's base number, computed from the character codes of the padded initials; every
// check value of the user's record is its group's sum plus this number.
long BaseNumber(std::string_view paddedInitials);

// The stored form of a password: a random salt and a slow, salted hash (Argon2id) in ten
// printable characters. Nothing of the password can be read back from it; two users
// with one password store two different values. The password is compared as the login
// box gives it: upper case, blank-padded or cut to ten characters.
std::string HashPassword(std::string_view password);
bool PasswordMatches(std::string_view password, std::string_view stored);

// The employee-code lists keep their scrambled form: piece `pieceNumber` (1 to 15) of a
// list, each character raised by an amount that depends on its position and the piece.
std::string ScrambleEmpCode(std::string_view code, int pieceNumber);
std::string UnscrambleEmpCode(std::string_view stored, int pieceNumber);
// The alteration list's check value carries this fixed offset on top of the base number.
inline constexpr long kEmpAlterOffset = 7919;

// The check value of a list of up to 15 stored (scrambled) pieces: the base number (plus
// the alteration offset) plus the character codes of every unscrambled piece.
long EmpListCheck(const std::string& joinedPieces, long baseNumber, bool alterationList);

}  // namespace seccodec
