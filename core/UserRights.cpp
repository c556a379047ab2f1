/*
 * Turns the user's stored Vel values into the global rights arrays that the program tests. A
 * VelReader supplies each value's text by name, from a VelValues set through VelReaderOf or from
 * the registry as ReadVelValue does. The Load functions parse the numbers and compare their sum
 * with the group's check value before the Decode functions spread the bits over "Y" and "N"
 * entries. The employee-code lists are instead cut into pieces that stay scrambled. Array entries
 * count from 1.
 */
#include "core/UserRights.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "core/SecCodec.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"
#include "platform/win/Registry.h"

namespace {

void Inform(const std::string& text) { ui::MessageDlg(text, ui::mtInformation, {ui::mbOK}); }

// A rights number: a whole number from 0 up to (not including) 2^bits.
std::optional<std::uint32_t> GroupNumber(double value, int bits) {
    // The range test must precede the cast, because converting a negative or too large double to
    // an unsigned integer is undefined.
    if (!seccodec::FitsBits(value, bits)) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

// Bit j of the number grants flags[first + j]; the top bit is bits - 1.
void ExpandBits(std::uint32_t number, int bits, std::string* flags, int first) {
    // Works down from the top bit, subtracting each weight it grants, so the rest always fits the
    // bits below. With number 5, bits 4 and first 1: 8 is too big, 4 fits and leaves 1, 2 is too
    // big, 1 fits. Entries 1 and 3 become "Y", entries 2 and 4 "N". A number of 2^bits or more
    // would leave a remainder, hence GroupNumber beforehand.
    for (int j = bits - 1; j >= 0; --j) {
        const std::uint32_t weight = std::uint32_t{1} << j;
        if (weight > number) {
            flags[first + j] = "N";
        } else {
            flags[first + j] = "Y";
            number -= weight;
        }
    }
}

template <std::size_t N>
void Fill(std::array<std::string, N>& flags, const char* value) {
    // Index 0 is left as it is, since the entries count from 1.
    for (std::size_t i = 1; i < N; ++i) flags[i] = value;
}

// Reads "VelInitN" and the named values as numbers; false when any is missing or not a number.
bool ReadNumbers(const VelReader& read, const std::vector<std::string>& names, double& base,
                 std::vector<double>& values) {
    std::string text;
    if (!read("VelInitN", text) || !rtl::TryStrToFloat(text, base)) return false;
    values.clear();
    for (const std::string& name : names) {
        double v = 0;
        if (!read(name, text) || !rtl::TryStrToFloat(text, v)) return false;
        values.push_back(v);
    }
    return true;
}

// The check value is the last of `values`; the others and the base must add up to it.
bool ChecksOut(double base, const std::vector<double>& values) {
    double sum = base;
    for (std::size_t i = 0; i + 1 < values.size(); ++i) sum += values[i];
    // Exact comparison works because whole numbers of this size are held exactly in a double. With
    // base 150 and a rights number of 5, the check value must be 155.
    return sum == values.back();
}

bool LoadEmpCodes(const VelReader& read, const char* listName, const char* checkName,
                  std::array<std::string, 16>& pieces, bool alterationList) {
    std::string baseText, list, checkText;
    double base = 0, check = 0;
    if (!read("VelInitN", baseText) || !rtl::TryStrToFloat(baseText, base)) return false;
    // A missing list reads as empty, which is a valid list; a list that cannot be read
    // fails the group rather than pass as empty.
    if (!read(listName, list)) return false;
    if (!read(checkName, checkText) || !rtl::TryStrToFloat(checkText, check)) return false;
    // rtl::Copy counts characters from 1, so piece 1 takes characters 1 to 4 and piece 2
    // characters 5 to 8. The pieces are stored still scrambled; only EmpListCheck unscrambles
    // them, for the sum.
    for (int piece = 1; piece <= 15; ++piece) pieces[piece] = rtl::Copy(list, (piece - 1) * 4 + 1, 4);
    return seccodec::EmpListCheck(list, static_cast<long>(base), alterationList) == check;
}

}  // namespace

// The order is a contract: VelValues is indexed in step with it, and VelGroupCode maps its index
// ranges to groups. A name inserted here shifts both.
const std::array<std::string, 19> VelValueNames = {
    "VelInitN", "VelAll",  "VelAllX",  "VelFile1", "VelFile2", "VelFile3", "VelFile4", "VelFile5", "VelFile6", "VelFileX",
    "VelFunc",  "VelFuncX", "VelRep1", "VelRep2",  "VelRepX",  "VelEIn",   "VelEInX",  "VelEAlt",  "VelEAltX"};

// Index 0, the base number shared by all groups, is reported with the first group. Index 10,
// "VelFunc", gives "13".
std::string VelGroupCode(std::size_t valueIndex) {
    if (valueIndex <= 2) return "11";
    if (valueIndex <= 9) return "12";
    if (valueIndex <= 11) return "13";
    if (valueIndex <= 14) return "14";
    if (valueIndex <= 16) return "15";
    return "16";
}

VelReader VelReaderOf(const VelValues& values) {
    // The values are captured by reference, so the set must outlive the reader made from it.
    return [&values](const std::string& name, std::string& value) {
        for (std::size_t i = 0; i < VelValueNames.size(); ++i) {
            if (VelValueNames[i] == name) {
                value = values[i];
                return true;
            }
        }
        value.clear();
        return false;
    };
}

bool ReadVelValue(const std::string& name, std::string& value) {
    value.clear();
    if (!win::Registry::RegistryAvailable()) {
        Inform("Unable to open the registry at this time.");
        return false;
    }
    win::Registry reg;
    if (!reg.OpenKeyReadOnly(HostKey)) {
        Inform("Unable to read '" + name + "'  at this time.");
        return false;
    }
    const win::ReadResult r = reg.ReadString(name);
    // Only an Error status fails. A missing value passes as the text in r.value, leaving the
    // caller to decide whether empty is acceptable.
    if (r.status == win::ReadResult::Status::Error) {
        Inform("Unable to read the '" + name + "' value at this time.");
        return false;
    }
    value = r.value;
    return true;
}

void ShowSecDataError(const std::string& code) {
    const int n = rtl::StrToIntDef(code, 0);
    // Codes up to 9 point to the security file and the two-digit ones of VelGroupCode to the
    // registry; 0 or text that is no number gives "system".
    const char* place = n == 0 ? "system" : n <= 9 ? "security file" : "registry";
    ui::MessageDlg("This user's security data are not valid.\r\rThe entries in the " + std::string(place) +
                       " appear to be damaged. (" + code + ")" + ContactSuffix,
                   ui::mtError, {ui::mbOK});
}

bool DecodeFirstScreenRights(double value) {
    const auto n = GroupNumber(value, 4);
    if (!n) {
        Fill(FirstScreenRights, "N");
        return false;
    }
    ExpandBits(*n, 4, FirstScreenRights.data(), 1);
    return true;
}

bool DecodeFileRights(const double (&files)[6]) {
    const auto& kBits = seccodec::kFileBits;
    std::optional<std::uint32_t> numbers[6];
    // All six numbers are checked before any entry is written, so one bad number refuses the whole
    // group rather than leaving it half decoded.
    for (int g = 0; g < 6; ++g) numbers[g] = GroupNumber(files[g], kBits[g]);
    for (const auto& n : numbers) {
        if (!n) {
            Fill(FileRights, "N");
            return false;
        }
    }
    // The sixth number carries no ordinary rights: its top ten bits give seven entries
    // a special value, a lower bit overriding a higher one on the same entry.
    struct Special { int bit; const char* value; int entry; };
    // The rows must stay in falling bit order, as the loop subtracts each weight it finds. For
    // 327680, which is 2^18 + 2^16, bit 18 puts "H" on entry 53 and bit 16 then replaces it with
    // "D". Bits 0 to 9 have no effect.
    static constexpr Special kSpecials[] = {{19, "H", 54}, {18, "H", 53}, {17, "D", 65}, {16, "D", 53}, {15, "D", 57},
                                            {14, "D", 61}, {13, "D", 69}, {12, "D", 73}, {11, "H", 57}, {10, "H", 61}};
    std::array<std::string, 100> special;
    std::uint32_t six = *numbers[5];
    for (const Special& s : kSpecials) {
        const std::uint32_t weight = std::uint32_t{1} << s.bit;
        if (six >= weight) {
            special[s.entry] = s.value;
            six -= weight;
        }
    }
    // The groups start at entries 1, 21, 41, 61 and 81; the fifth has 19 bits and so ends at 99.
    for (int g = 0; g < 5; ++g) ExpandBits(*numbers[g], kBits[g], FileRights.data(), 1 + 20 * g);
    // Runs after the expansion, which would otherwise overwrite the special values with "Y" or
    // "N".
    for (int e = 1; e < 100; ++e)
        if (!special[e].empty()) FileRights[e] = special[e];
    return true;
}

bool DecodeSpecFuncRights(double value) {
    const auto n = GroupNumber(value, 26);
    if (!n) {
        Fill(SpecFuncRights, "N");
        return false;
    }
    ExpandBits(*n, 26, SpecFuncRights.data(), 1);
    // These entries are refused whatever their bits say, so a set bit here still passes the range
    // and check tests.
    for (int e : {6, 7, 11, 12, 13, 23, 26}) SpecFuncRights[e] = "N";
    return true;
}

bool DecodeReportRights(double rep1, double rep2) {
    const auto n1 = GroupNumber(rep1, 18), n2 = GroupNumber(rep2, 18);
    if (!n1 || !n2) {
        Fill(ReportRights, "N");
        return false;
    }
    ExpandBits(*n1, 18, ReportRights.data(), 1);
    // The second number continues where the first ends: entries 1 to 18, then 19 to 36.
    ExpandBits(*n2, 18, ReportRights.data(), 19);
    return true;
}

bool LoadFirstScreenRights(const VelReader& read) {
    // Refused beforehand, so that a missing value or a wrong sum leaves no earlier grant in place.
    Fill(FirstScreenRights, "N");
    double base = 0;
    std::vector<double> v;
    if (!ReadNumbers(read, {"VelAll", "VelAllX"}, base, v) || !ChecksOut(base, v)) return false;
    return DecodeFirstScreenRights(v[0]);
}

bool LoadFileRights(const VelReader& read) {
    double base = 0;
    std::vector<double> v;
    if (!ReadNumbers(read, {"VelFile1", "VelFile2", "VelFile3", "VelFile4", "VelFile5", "VelFile6", "VelFileX"}, base, v) ||
        !ChecksOut(base, v))
        return false;
    // v[6] is the check value, already used by ChecksOut, and is not passed on.
    const double files[6] = {v[0], v[1], v[2], v[3], v[4], v[5]};
    return DecodeFileRights(files);
}

bool LoadSpecFuncRights(const VelReader& read) {
    Fill(SpecFuncRights, "N");
    double base = 0;
    std::vector<double> v;
    if (!ReadNumbers(read, {"VelFunc", "VelFuncX"}, base, v) || !ChecksOut(base, v)) return false;
    return DecodeSpecFuncRights(v[0]);
}

bool LoadReportRights(const VelReader& read) {
    double base = 0;
    std::vector<double> v;
    if (!ReadNumbers(read, {"VelRep1", "VelRep2", "VelRepX"}, base, v) || !ChecksOut(base, v)) return false;
    return DecodeReportRights(v[0], v[1]);
}

bool LoadEmpInputCodes(const VelReader& read) { return LoadEmpCodes(read, "VelEIn", "VelEInX", EmpInputPieces, false); }
// The true flag adds kEmpAlterOffset to the expected sum, which the input list does not carry.
bool LoadEmpAlterCodes(const VelReader& read) { return LoadEmpCodes(read, "VelEAlt", "VelEAltX", EmpAlterPieces, true); }

std::string VelReadBackDiffers(const VelValues& written) {
    for (std::size_t i = 0; i < VelValueNames.size(); ++i) {
        std::string value;
        // A value that cannot be read counts as different. The code returned is that of the first
        // group affected, and an empty string means all values match.
        if (!ReadVelValue(VelValueNames[i], value) || value != written[i]) return VelGroupCode(i);
    }
    return {};
}

// The special values "H" and "D", like an empty flag, do not count as granted.
bool RightGranted(std::string_view flag) { return flag == "Y"; }

void RefuseAllRights() {
    Fill(FirstScreenRights, "N");
    Fill(FileRights, "N");
    Fill(SpecFuncRights, "N");
    Fill(ReportRights, "N");
    EmpInputPieces.fill("");
    EmpAlterPieces.fill("");
}

bool BlankVelValues() {
    if (!win::Registry::RegistryAvailable()) return false;
    win::Registry reg;
    // Does not create the key: where there is none, nothing is written and the answer is false.
    if (!reg.OpenKey(HostKey, false)) return false;
    bool all = true;
    // WriteString stands before all, so one failed write does not stop the others. With "-1"
    // everywhere the sums cannot agree: the first-screen group gives -1 + -1 = -2 against a check
    // value of -1, so its load fails.
    for (const std::string& name : VelValueNames) all = reg.WriteString(name, "-1") && all;
    return all;
}
