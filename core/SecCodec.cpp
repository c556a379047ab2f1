#include "core/SecCodec.h"

#include <sodium.h>

#include <array>
#include <stdexcept>

#include "platform/rtl/SysUtils.h"

namespace seccodec {

namespace {

constexpr int kInitAmount(int position, int offset) { return 3 * position + 11 * offset; }
constexpr int kEmpAmount(int position, int piece) { return position + 2 * piece; }

// 64 printable characters: 6 bits each. Three carry the salt, seven the hash.
constexpr std::string_view kAlphabet = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr std::size_t kSaltChars = 3;
constexpr std::size_t kHashChars = 7;

std::string PadPassword(std::string_view password) {
    std::string p = rtl::UpperCase(std::string(password.substr(0, 10)));
    p.resize(10, ' ');
    return p;
}

void InitSodium() {
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw std::runtime_error("The password library could not be started.");
}

// The hash characters of a padded password under a salt written in the alphabet.
std::string HashChars(const std::string& padded, std::string_view saltText) {
    InitSodium();
    std::array<unsigned char, crypto_pwhash_SALTBYTES> salt{};
    // The salt is the three salt characters spread over the library's 16-byte salt, with
    // a fixed tag so that a hash made here never equals one made for another purpose.
    static constexpr std::string_view kTag = "Quorvant-sec";
    for (std::size_t i = 0; i < salt.size(); ++i)
        salt[i] = static_cast<unsigned char>(i < kSaltChars ? saltText[i] : kTag[(i - kSaltChars) % kTag.size()]);
    std::array<unsigned char, crypto_pwhash_BYTES_MIN> out{};
    if (crypto_pwhash(out.data(), out.size(), padded.data(), padded.size(), salt.data(),
                      crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                      crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("Not enough memory to check a password.");
    std::string text;
    unsigned long long bits = 0;
    for (std::size_t i = 0; i < 8; ++i) bits = (bits << 8) | out[i];
    for (std::size_t i = 0; i < kHashChars; ++i) text += kAlphabet[(bits >> (6 * i)) & 63];
    return text;
}

}  // namespace

std::string CodeInit(std::string_view initials, int offset) {
    std::string padded(initials.substr(0, 4));
    padded.resize(4, ' ');
    for (int i = 0; i < 4; ++i)
        padded[i] = static_cast<char>(static_cast<unsigned char>(padded[i]) + kInitAmount(i + 1, offset));
    return padded;
}

long BaseNumber(std::string_view paddedInitials) {
    long n = 1021;
    for (std::size_t i = 0; i < 4; ++i) {
        const long code = i < paddedInitials.size() ? static_cast<unsigned char>(paddedInitials[i]) : ' ';
        n += code * static_cast<long>(31 * (i + 1) + 7);
    }
    return n;
}

std::string HashPassword(std::string_view password) {
    InitSodium();
    std::string salt;
    for (std::size_t i = 0; i < kSaltChars; ++i) salt += kAlphabet[randombytes_uniform(kAlphabet.size())];
    return salt + HashChars(PadPassword(password), salt);
}

bool PasswordMatches(std::string_view password, std::string_view stored) {
    if (stored.size() < kSaltChars + kHashChars) return false;
    for (char c : stored.substr(0, kSaltChars + kHashChars))
        if (kAlphabet.find(c) == std::string_view::npos) return false;
    const std::string expected = HashChars(PadPassword(password), stored.substr(0, kSaltChars));
    return sodium_memcmp(expected.data(), stored.data() + kSaltChars, kHashChars) == 0;
}

std::string ScrambleEmpCode(std::string_view code, int pieceNumber) {
    // Only the code's own characters are raised; its padding stays blank, so the
    // stored piece trims to the code's length.
    std::string s = rtl::TrimRight(std::string(code.substr(0, 4)));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<char>(static_cast<unsigned char>(s[i]) + kEmpAmount(static_cast<int>(i) + 1, pieceNumber));
    s.resize(4, ' ');
    return s;
}

std::string UnscrambleEmpCode(std::string_view stored, int pieceNumber) {
    std::string s = rtl::TrimRight(std::string(stored.substr(0, 4)));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<char>(static_cast<unsigned char>(s[i]) - kEmpAmount(static_cast<int>(i) + 1, pieceNumber));
    return s;
}

long EmpListCheck(const std::string& joinedPieces, long baseNumber, bool alterationList) {
    long check = baseNumber + (alterationList ? kEmpAlterOffset : 0);
    for (int piece = 1; piece <= 15; ++piece) {
        const std::size_t at = static_cast<std::size_t>(piece - 1) * 4;
        if (at >= joinedPieces.size()) break;
        const std::string stored = joinedPieces.substr(at, 4);
        if (rtl::Trim(stored).empty()) continue;
        for (unsigned char c : UnscrambleEmpCode(stored, piece)) check += c;
    }
    return check;
}

}  // namespace seccodec
