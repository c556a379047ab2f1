#include "core/SecCodec.h"

#include <sodium.h>

#include <cmath>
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

// The password as the login box gives it: upper case, blank-padded or cut to ten
// characters. Written into its final room at once, so no shorter copy is left behind.
void PadPassword(std::string_view password, std::string& out) {
    const Secret upper(rtl::AnsiUpperCase(password.substr(0, 10)));
    out.assign(10, ' ');
    upper.Text().copy(out.data(), upper.Text().size());
}

void InitSodium() {
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw std::runtime_error("The password library could not be started.");
}

// The hash characters of a padded password under a salt written in the alphabet and the
// user's padded initials.
std::string HashChars(const std::string& padded, std::string_view saltText, std::string_view initials) {
    InitSodium();
    // The library's 16-byte salt: the three salt characters, the four padded initials and
    // a fixed tag, so that a hash made here never equals one made for another purpose.
    static constexpr std::string_view kTag = "Quorvant-";
    std::string salt(saltText.substr(0, kSaltChars));
    std::string init(initials.substr(0, 4));
    init.resize(4, ' ');
    salt += init;
    salt += kTag;
    static_assert(kSaltChars + 4 + kTag.size() == crypto_pwhash_SALTBYTES);
    std::array<unsigned char, crypto_pwhash_BYTES_MIN> out{};
    if (crypto_pwhash(out.data(), out.size(), padded.data(), padded.size(),
                      reinterpret_cast<const unsigned char*>(salt.data()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                      crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("Not enough memory to check a password.");
    std::string text;
    unsigned long long bits = 0;
    for (std::size_t i = 0; i < 8; ++i) bits = (bits << 8) | out[i];
    for (std::size_t i = 0; i < kHashChars; ++i) text += kAlphabet[(bits >> (6 * i)) & 63];
    sodium_memzero(out.data(), out.size());
    return text;
}

}  // namespace

void WipeText(std::string& text) { WipeTail(text, 0); }

void WipeTail(std::string& text, std::size_t keep) {
    if (keep >= text.size()) return;
    sodium_memzero(text.data() + keep, text.size() - keep);
    text.resize(keep);
}

void Secret::Take(std::string& source) {
    Wipe();
    text_ = source;
    WipeText(source);
}

void Secret::Wipe() { WipeText(text_); }

std::string CodeInit(std::string_view initials, int offset) {
    std::string padded(initials.substr(0, 4));
    padded.resize(4, ' ');
    for (int i = 0; i < 4; ++i)
        padded[i] = static_cast<char>(static_cast<unsigned char>(padded[i]) + kInitAmount(i + 1, offset));
    return padded;
}

std::string DecodeInit(std::string_view key, int offset) {
    // A key cut short stands for encoded blanks.
    std::string padded = CodeInit("", offset);
    for (std::size_t i = 0; i < 4 && i < key.size(); ++i) padded[i] = key[i];
    for (int i = 0; i < 4; ++i)
        padded[i] = static_cast<char>(static_cast<unsigned char>(padded[i]) - kInitAmount(i + 1, offset));
    return padded;
}

long BaseNumber(std::string_view paddedInitials) {
    long sum = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const long code = i < paddedInitials.size() ? static_cast<unsigned char>(paddedInitials[i]) : ' ';
        sum += code * static_cast<long>(2 * i + 7);
    }
    return kBaseNumberLow + sum % (kBaseNumberHigh - kBaseNumberLow + 1);
}

std::string HashPassword(std::string_view password, std::string_view paddedInitials) {
    InitSodium();
    std::string salt;
    for (std::size_t i = 0; i < kSaltChars; ++i)
        salt += kAlphabet[randombytes_uniform(static_cast<std::uint32_t>(kAlphabet.size()))];
    std::string padded;
    PadPassword(password, padded);
    std::string hash = HashChars(padded, salt, paddedInitials);
    WipeText(padded);
    return salt + hash;
}

bool PasswordMatches(std::string_view password, std::string_view paddedInitials, std::string_view stored) {
    // A malformed field is still hashed against, so that it takes no less time than a
    // wrong password; it never matches.
    bool wellFormed = stored.size() >= kSaltChars + kHashChars;
    std::string field(stored.substr(0, kSaltChars + kHashChars));
    field.resize(kSaltChars + kHashChars, '.');
    for (char c : field)
        if (kAlphabet.find(c) == std::string_view::npos) wellFormed = false;
    std::string padded;
    PadPassword(password, padded);
    const std::string expected = HashChars(padded, std::string_view(field).substr(0, kSaltChars), paddedInitials);
    WipeText(padded);
    const bool same = sodium_memcmp(expected.data(), field.data() + kSaltChars, kHashChars) == 0;
    return wellFormed && same;
}

bool FitsBits(double value, int bits) {
    return std::isfinite(value) && value >= 0 && value == std::floor(value) && value < std::ldexp(1.0, bits);
}

RightsNumbers AllRights() {
    RightsNumbers r;
    const auto all = [](int bits) { return std::ldexp(1.0, bits) - 1; };
    r.allFirstScreen = all(kFirstScreenBits);
    for (std::size_t g = 0; g < 5; ++g) r.files[g] = all(kFileBits[g]);
    r.files[5] = 0;
    r.specFunc = all(kSpecFuncBits);
    r.reports = {all(kReportBits), all(kReportBits)};
    return r;
}

int GroupOutOfBits(const RightsNumbers& rights) {
    if (!FitsBits(rights.allFirstScreen, kFirstScreenBits)) return 1;
    for (std::size_t g = 0; g < rights.files.size(); ++g)
        if (!FitsBits(rights.files[g], kFileBits[g])) return 2;
    if (!FitsBits(rights.specFunc, kSpecFuncBits)) return 3;
    for (double r : rights.reports)
        if (!FitsBits(r, kReportBits)) return 4;
    return 0;
}

int DamagedGroup(const RightsNumbers& rights, const CheckValues& stored, long baseNumber) {
    const CheckValues expected = ChecksOf(rights, baseNumber);
    if (stored.allSecCode != expected.allSecCode) return 1;
    if (stored.fileSec != expected.fileSec) return 2;
    if (stored.specFuncSec != expected.specFuncSec) return 3;
    if (stored.reportSec != expected.reportSec) return 4;
    // A number beyond its group's bits would grant rights nobody gave, however its check
    // value adds up.
    return GroupOutOfBits(rights);
}

CheckValues ChecksOf(const RightsNumbers& rights, long baseNumber) {
    const double base = static_cast<double>(baseNumber);
    CheckValues c;
    c.allSecCode = rights.allFirstScreen + base;
    c.fileSec = base;
    for (double f : rights.files) c.fileSec += f;
    c.specFuncSec = rights.specFunc + base;
    c.reportSec = rights.reports[0] + rights.reports[1] + base;
    return c;
}

std::string ScrambleEmpCode(std::string_view code, int pieceNumber) {
    // Only the code's own characters are raised; its padding stays blank, so the
    // stored piece trims to the code's length.
    std::string s = rtl::TrimRight(code.substr(0, 4));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<char>(static_cast<unsigned char>(s[i]) + kEmpAmount(static_cast<int>(i) + 1, pieceNumber));
    s.resize(4, ' ');
    return s;
}

std::string UnscrambleEmpCode(std::string_view stored, int pieceNumber) {
    std::string s = rtl::TrimRight(stored.substr(0, 4));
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
