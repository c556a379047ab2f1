/*
 * Checks how a user's rights travel from stored numbers to flags, and how damage on the way is
 * noticed. Each group of rights is a set of numbers whose bits become "Y" or "N" in global tables,
 * and a check value, the user's base number plus the group's numbers, guards it. The loaders read
 * both from the registry, compare them and decode; any mismatch or excess bit leaves the group
 * without rights. The later tests cover seccodec, which makes the base numbers, check values,
 * scrambled codes and password hashes.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "core/SecCodec.h"
#include "core/UserRights.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Registry.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempMachine.h"

namespace {

// Joins the entries from first to last, both included. The tables are used from entry 1, so
// callers start at 1. An empty entry adds no character, so a flag that was never filled shows up
// as a shorter string.
std::string Flags(const std::string* flags, int first, int last) {
    std::string s;
    for (int i = first; i <= last; ++i) s += flags[i];
    return s;
}

// A few rights in every group; `six` the special file values.
seccodec::RightsNumbers SampleRights(double six) {
    seccodec::RightsNumbers r;
    // 5 is binary 0101, which grants entries 1 and 3 of the first group. The other numbers are
    // small enough to add up by hand in the check value tests.
    r.allFirstScreen = 5;
    r.files = {3, 0, 0, 0, 1, six};
    r.specFunc = 1;
    r.reports = {2, 1};
    return r;
}

class UserRights : public ::testing::Test {
protected:
    // The key must exist before Put, which opens it without creating it.
    void SetUp() override {
        ResetGlobals();
        win::Registry reg;
        ASSERT_TRUE(reg.CreateKey(HostKey));
    }
    // Writes only the names given and leaves the others as they are, so a test can damage a single
    // value of a sound set.
    void Put(const std::map<std::string, std::string>& values) {
        win::Registry reg;
        ASSERT_TRUE(reg.OpenKey(HostKey, false));
        for (const auto& [name, value] : values) ASSERT_TRUE(reg.WriteString(name, value));
    }
    testsupport::TempMachine machine;
    testsupport::ScriptedUi ui;
};

TEST_F(UserRights, FirstScreenDecodeTable) {
    struct Case { double value; const char* flags; bool ok; };
    // Bit 0 is entry 1: 5 = 1 + 4 gives YNYN and 8 gives NNNY. 16 needs a fifth bit, and negative
    // or fractional numbers are no bit sets at all, so these return false and set each flag to N.
    for (const Case& c : {Case{5, "YNYN", true}, Case{15, "YYYY", true}, Case{0, "NNNN", true}, Case{8, "NNNY", true},
                          // beyond the group's four bits: damaged, nothing granted
                          Case{16, "NNNN", false}, Case{-1, "NNNN", false}, Case{2.5, "NNNN", false}}) {
        EXPECT_EQ(DecodeFirstScreenRights(c.value), c.ok) << c.value;
        EXPECT_EQ(Flags(FirstScreenRights.data(), 1, 4), c.flags) << c.value;
    }
}

TEST_F(UserRights, FileRightSpecials) {
    struct Case { double six; int entry; const char* value; };
    // The sixth number grants nothing itself but puts "D" or "H" into particular entries. 327680
    // is 262144 + 65536, bits 18 and 16, and turns entry 53 into "D"; 524288 is bit 19 alone and
    // turns entry 54 into "H".
    for (const Case& c : {Case{327680, 53, "D"}, Case{32768 + 2048, 57, "H"}, Case{524288, 54, "H"},
                          Case{131072, 65, "D"}, Case{4096, 73, "D"}, Case{1024 + 16384, 61, "H"}}) {
        // 1048575 is twenty bits set, so the first three groups are granted in full while the
        // fourth is 0. The special values win over both: entry 53 lies in a granted group and
        // entry 65 in the one without rights.
        const double files[6] = {1048575, 1048575, 1048575, 0, 524287, c.six};
        ASSERT_TRUE(DecodeFileRights(files));
        EXPECT_EQ(FileRights[c.entry], c.value) << c.six;
    }
    const double files[6] = {1, 0, 0, 0, 524287, 1023};  // bits 9-0 of the sixth number mean nothing
    ASSERT_TRUE(DecodeFileRights(files));
    EXPECT_EQ(FileRights[1], "Y");
    EXPECT_EQ(FileRights[2], "N");
    // Groups of twenty entries put the start of the fifth at 4 * 20 + 1 = 81. Its 19 bits, 524287,
    // reach up to entry 99.
    EXPECT_EQ(Flags(FileRights.data(), 81, 99), std::string(19 * 1, 'Y'));
    EXPECT_EQ(FileRights[53], "N");
    // 524288 is one above 524287. The failure also takes back entry 81, which the decoding before
    // had granted.
    const double damaged[6] = {0, 0, 0, 0, 524288, 0};  // group 5 has only 19 bits
    EXPECT_FALSE(DecodeFileRights(damaged));
    EXPECT_EQ(FileRights[81], "N");
}

TEST_F(UserRights, SpecialFunctionsAndReports) {
    ASSERT_TRUE(DecodeSpecFuncRights(67108863));  // all 26 bits
    std::string expected;
    // Seven entries stay "N" even with every bit set, so a set bit does not by itself mean a
    // granted function.
    for (int e = 1; e <= 26; ++e) expected += (e == 6 || e == 7 || e == 11 || e == 12 || e == 13 || e == 23 || e == 26) ? "N" : "Y";
    EXPECT_EQ(Flags(SpecFuncRights.data(), 1, 26), expected);
    // The first report number covers entries 1 to 18, so bit 0 of the second is entry 19. 262144
    // is 2 to the 18th, one bit too many for the first number.
    ASSERT_TRUE(DecodeReportRights(0, 1));
    EXPECT_EQ(ReportRights[19], "Y");
    EXPECT_EQ(Flags(ReportRights.data(), 1, 18), std::string(18, 'N'));
    EXPECT_FALSE(DecodeReportRights(262144, 0));
}

TEST_F(UserRights, LoadersCheckTheirGroupAgainstTheCheckValue) {
    // The base number is 5000. The check values follow from it: 5000 + 5 for the first screen,
    // 5000 + 3 + 1 for the files, 5000 + 1 for the functions and 5000 + 2 + 1 for the reports.
    Put({{"VelInitN", "5000"}, {"VelAll", "5"}, {"VelAllX", "5005"}, {"VelFile1", "3"}, {"VelFile2", "0"},
         {"VelFile3", "0"}, {"VelFile4", "0"}, {"VelFile5", "1"}, {"VelFile6", "0"}, {"VelFileX", "5004"},
         {"VelFunc", "1"}, {"VelFuncX", "5001"}, {"VelRep1", "2"}, {"VelRep2", "1"}, {"VelRepX", "5003"}});
    EXPECT_TRUE(LoadFirstScreenRights());
    EXPECT_EQ(Flags(FirstScreenRights.data(), 1, 4), "YNYN");
    EXPECT_TRUE(LoadFileRights());
    EXPECT_EQ(Flags(FileRights.data(), 1, 3), "YYN");
    EXPECT_EQ(FileRights[81], "Y");
    EXPECT_TRUE(LoadSpecFuncRights());
    EXPECT_TRUE(LoadReportRights());
    EXPECT_EQ(Flags(ReportRights.data(), 1, 2), "NY");

    // The file numbers still add up to 5004, so 5005 fails. A check value that is no number fails
    // as well, and the first-screen flags granted above are taken back.
    Put({{"VelFileX", "5005"}, {"VelAllX", "x"}});
    EXPECT_FALSE(LoadFileRights());
    EXPECT_FALSE(LoadFirstScreenRights());
    EXPECT_EQ(Flags(FirstScreenRights.data(), 1, 4), "NNNN");
    // 5000 + 67108864 is 67113864, so the sum alone would let this pass. The limit on the bits has
    // to be tested separately.
    Put({{"VelFunc", "67108864"}, {"VelFuncX", "67113864"}});  // sums right, but beyond 26 bits
    EXPECT_FALSE(LoadSpecFuncRights());
    EXPECT_EQ(SpecFuncRights[1], "N");
}

TEST_F(UserRights, EmployeeCodeLists) {
    const long base = 4321;
    Put({{"VelInitN", "4321"}, {"VelEIn", ""}, {"VelEInX", "4321"}});
    EXPECT_TRUE(LoadEmpInputCodes()) << "an empty list checks against the base number alone";

    std::string joined;
    // The scrambling depends on the code's place in the list, counted from 1. Every scrambled code
    // takes 4 characters, so the length so far divided by 4, plus 1, is the next place: 1, 2, 3.
    // The empty code keeps its place too.
    for (const char* code : {"AB", "", "TK12"}) joined += seccodec::ScrambleEmpCode(code, static_cast<int>(joined.size() / 4) + 1);
    // The list is padded to its full 60 characters before the check value is computed, because the
    // check has to be taken over the same text that is stored.
    joined.resize(60, ' ');
    const long check = seccodec::EmpListCheck(joined, base, true);
    Put({{"VelEAlt", joined}, {"VelEAltX", std::to_string(check)}});
    EXPECT_TRUE(LoadEmpAlterCodes());
    EXPECT_EQ(EmpAlterPieces[1], joined.substr(0, 4)) << "the pieces stay in their stored form";
    // Unscrambling needs the same place number that was used for scrambling, here 3.
    EXPECT_EQ(seccodec::UnscrambleEmpCode(EmpAlterPieces[3], 3), "TK12");
    // The list itself is unchanged, so only the check value can make this load fail.
    Put({{"VelEAltX", std::to_string(check + 1)}});
    EXPECT_FALSE(LoadEmpAlterCodes());
}

TEST_F(UserRights, MissingValuesFailTheGroupWithTheirMessage) {
    win::Registry().DeleteKey(HostKey);
    EXPECT_FALSE(LoadFirstScreenRights());
    // There is a single message, for the base number: the loader gives up at the first value it
    // cannot read.
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"Unable to read 'VelInitN'  at this time."});
}

TEST_F(UserRights, BlankingAndRefusingLeaveNoUserBehind) {
    // Only three values exist beforehand, yet each name in VelValueNames must read "-1"
    // afterwards, so blanking also writes those that were missing.
    Put({{"VelInitN", "4321"}, {"VelAll", "15"}, {"VelEIn", "ABCD"}});
    ASSERT_TRUE(BlankVelValues());
    win::Registry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(HostKey));
    for (const std::string& name : VelValueNames) EXPECT_EQ(reg.ReadString(name).value, "-1") << name;
    EXPECT_EQ(VelValueNames.front(), "VelInitN");
    EXPECT_EQ(VelValueNames.back(), "VelEAltX");

    // Some rights and an employee code are put in place first, as otherwise the flags might be "N"
    // or empty without RefuseAllRights having done anything.
    ASSERT_TRUE(DecodeSpecFuncRights(67108863));
    EmpInputPieces[1] = "ABCD";
    RefuseAllRights();
    EXPECT_EQ(Flags(FirstScreenRights.data(), 1, 4) + Flags(FileRights.data(), 1, 99) +
                  Flags(SpecFuncRights.data(), 1, 26) + Flags(ReportRights.data(), 1, 36),
              std::string(4 + 99 + 26 + 36, 'N'));
    EXPECT_EQ(EmpInputPieces[1], "");

    win::Registry().DeleteKey(HostKey);
    // The blanking does not create the key. It reports the failure by its result alone.
    EXPECT_FALSE(BlankVelValues()) << "no key to write to";
    EXPECT_TRUE(ui->Texts().empty()) << "the blanking has no message of its own";
}

TEST_F(UserRights, OnlyAYFlagGrants) {
    // The flag must be exactly "Y". The special values "H" and "D", a small "y" and anything
    // longer do not grant.
    for (const char* flag : {"N", "H", "D", "", "y", " Y", "YES"}) EXPECT_FALSE(RightGranted(flag)) << "'" << flag << "'";
    EXPECT_TRUE(RightGranted("Y"));

    // Nobody logged in: the flags were never filled.
    ModuleFlags.fill(1);
    // Empty flags stand for a run in which no rights were loaded, and they refuse just as "N"
    // does.
    SpecFuncRights.fill("");
    SpecFuncRights[3] = "Y";
    struct Case { int entry; bool refused; };
    // Entry 3 is granted and 24 is empty. 0, 27 and -1 lie outside the 26 functions and are
    // refused, so a wrong number from a caller does not open anything.
    for (const Case& c : {Case{3, false}, Case{24, true}, Case{0, true}, Case{27, true}, Case{-1, true}})
        EXPECT_EQ(RightRefused(SpecFuncRights, c.entry), c.refused) << c.entry;
    // With the security module off for the run, no right is tested.
    ModuleFlags[ModSecurity] = 0;
    EXPECT_FALSE(RightRefused(SpecFuncRights, 24));
}

TEST_F(UserRights, TheReadBackNamesTheFirstGroupThatDiffers) {
    VelValues written;
    // Every position gets a different number, so a value read from the wrong name would be
    // noticed.
    for (std::size_t i = 0; i < written.size(); ++i) written[i] = std::to_string(100 + i);
    // A list of 60 blanks must come back unchanged; the comparison would fail if blanks were
    // trimmed on the way.
    written[15] = std::string(60, ' ');
    std::map<std::string, std::string> values;
    for (std::size_t i = 0; i < written.size(); ++i) values[VelValueNames[i]] = written[i];
    Put(values);
    EXPECT_EQ(VelReadBackDiffers(written), "");
    struct Case { const char* name; const char* value; const char* code; };
    // The codes 11 to 16 name the group in order: first screen, files, functions, reports, and the
    // two employee lists. The comparison is of exact text, so one blank at the end of a number is
    // already a difference.
    for (const Case& c : {Case{"VelAllX", "0", "11"}, Case{"VelFile6", "105 ", "12"}, Case{"VelFuncX", "1", "13"},
                          Case{"VelRep2", "1", "14"}, Case{"VelEIn", "", "15"}, Case{"VelEAltX", "x", "16"}}) {
        // The sound set is written again before each case, so the damage of the case before does
        // not decide the code.
        Put(values);
        Put({{c.name, c.value}});
        EXPECT_EQ(VelReadBackDiffers(written), c.code) << c.name;
    }
    // A value that cannot be read differs as well.
    Put(values);
    ASSERT_TRUE(win::Registry().DeleteKey(HostKey));
    // With the key gone no value can be read, and the answer is the code of the first group.
    EXPECT_EQ(VelReadBackDiffers(written), "11");
}

TEST(SecDataError, PlaceByCode) {
    testsupport::ScriptedUi ui;
    // The code selects where the damage is said to lie: "2" the security file, "12" the registry,
    // and an unknown code the system in general. The code itself is shown in brackets.
    for (const char* code : {"2", "12", "x"}) ShowSecDataError(code);
    const std::string contact = "\r\rPlease contact Tamsel, Inc. for assistance.";
    EXPECT_EQ(ui->Texts(), (std::vector<std::string>{
                               "This user's security data are not valid.\r\rThe entries in the security file appear "
                               "to be damaged. (2)" + contact,
                               "This user's security data are not valid.\r\rThe entries in the registry appear to be "
                               "damaged. (12)" + contact,
                               "This user's security data are not valid.\r\rThe entries in the system appear to be "
                               "damaged. (x)" + contact}));
}

TEST(SecCodec, PasswordsAreSaltedHashesThatRevealNothing) {
    // The second argument is the user's initials padded to four characters. They enter the hash,
    // so the same password gives different fields for AB and CD.
    const std::string a = seccodec::HashPassword("SECRET", "AB  ");
    const std::string b = seccodec::HashPassword("SECRET", "CD  ");
    EXPECT_EQ(a.size(), 10u);
    EXPECT_NE(a, b) << "two users with one password store two different values";
    EXPECT_EQ(a.find("SECRET"), std::string::npos);
    // The ten characters contain no blank or control character, so a field of ten blanks cannot be
    // the hash of any password tried here.
    for (char c : a) EXPECT_TRUE(c > ' ' && c < 0x7f);
    EXPECT_TRUE(seccodec::PasswordMatches("SECRET", "AB  ", a));
    EXPECT_TRUE(seccodec::PasswordMatches("secret    ", "CD  ", b)) << "as the box gives it: upper case, padded to ten";
    EXPECT_FALSE(seccodec::PasswordMatches("SECRET1", "AB  ", a));
    EXPECT_FALSE(seccodec::PasswordMatches("SECRET", "CD  ", a)) << "a field copied to another user matches nothing";
    EXPECT_FALSE(seccodec::PasswordMatches("SECRET", "AB  ", "          "));
    EXPECT_FALSE(seccodec::PasswordMatches("SECRET", "AB  ", a.substr(0, 9))) << "a cut field";
    // The hash is made from twelve characters and matched with the first ten of them.
    EXPECT_TRUE(seccodec::PasswordMatches("ABCDEFGHIJ", "AB  ", seccodec::HashPassword("ABCDEFGHIJKL", "AB  ")))
        << "only ten characters count";
}

TEST(SecCodec, PasswordsCompareInWindows1252UpperCase) {
    // Stored as given to the security-file program, typed as the login box gives it.
    struct Case { const char* stored; const char* typed; bool matches; };
    // Small and capital letters are paired by the Windows-1252 table: E9 with C9, but also FF with
    // 9F, 9A with 8A and 9C with 8C, which a fixed distance between the cases would miss. Accents
    // still count, so E9 matches neither a plain E nor C8.
    for (const Case& c : {Case{"caf\xE9", "CAF\xC9", true}, Case{"\xF8\xE6\xE5", "\xD8\xC6\xC5", true},
                          Case{"\xFF\x9A\x9C", "\x9F\x8A\x8C", true},  // ÿ š œ and their capitals outside Latin-1
                          Case{"\xDF\xB5", "\xDF\xB5", true},            // ß and µ have no capital here
                          Case{"\xE9", "E", false}, Case{"\xE9", "\xC8", false}}) {
        const std::string hash = seccodec::HashPassword(c.stored, "AB  ");
        EXPECT_EQ(seccodec::PasswordMatches(c.typed, "AB  ", hash), c.matches) << c.stored;
        EXPECT_EQ(seccodec::PasswordMatches(c.stored, "AB  ", hash), true) << c.stored;
    }
}

TEST(SecCodec, ASecretIsWipedWhereItCameFrom) {
    std::string source = "KEY7";
    // The address is taken before Take so that the check looks at the buffer that held the text.
    // Looking at source afterwards would only show that it is empty.
    const char* bytes = source.data();
    seccodec::Secret secret;
    secret.Take(source);
    EXPECT_EQ(secret.Text(), "KEY7");
    EXPECT_TRUE(source.empty());
    EXPECT_EQ(std::string(bytes, 4), std::string(4, '\0')) << "the source's own bytes are zeroed";
    secret.Wipe();
    EXPECT_TRUE(secret.Text().empty());
}

TEST(SecCodec, DamagedGroupChecksTheStoredValuesThenTheBits) {
    const seccodec::RightsNumbers r = SampleRights(0);
    const seccodec::CheckValues sound = seccodec::ChecksOf(r, 500);
    // 0 means sound; otherwise the result is the number of the first damaged group, from 1 to 4.
    EXPECT_EQ(seccodec::DamagedGroup(r, sound, 500), 0);
    // The base number is part of all four check values, so a wrong one makes each group fail and
    // the first is reported.
    EXPECT_EQ(seccodec::DamagedGroup(r, sound, 501), 1) << "another user's base number";
    struct Case { void (*damage)(seccodec::CheckValues&); int group; };
    // The lambdas capture nothing, which is what lets them be stored as plain function pointers.
    for (const Case& k : {Case{[](seccodec::CheckValues& c) { c.allSecCode += 1; }, 1},
                          Case{[](seccodec::CheckValues& c) { c.fileSec -= 1; }, 2},
                          Case{[](seccodec::CheckValues& c) { c.specFuncSec += 1; }, 3},
                          Case{[](seccodec::CheckValues& c) { c.reportSec += 1; }, 4}}) {
        seccodec::CheckValues stored = sound;
        k.damage(stored);
        EXPECT_EQ(seccodec::DamagedGroup(r, stored, 500), k.group);
    }
    seccodec::RightsNumbers beyond = r;
    // The check values are computed anew from the excessive number and therefore agree, so only
    // the limit of 26 bits can find this damage.
    beyond.specFunc = 67108864;
    EXPECT_EQ(seccodec::DamagedGroup(beyond, seccodec::ChecksOf(beyond, 500), 500), 3) << "adds up, but beyond its bits";
}

TEST(SecCodec, InitialsKeyAndBaseNumber) {
    // Initials are padded to four before coding, so "AB" and "AB" with two blanks give the same
    // key, while the order of the letters matters.
    EXPECT_EQ(seccodec::CodeInit("AB", 1), seccodec::CodeInit("AB  ", 1));
    EXPECT_NE(seccodec::CodeInit("AB", 1), seccodec::CodeInit("BA", 1));
    EXPECT_EQ(seccodec::CodeInit("AB", 1).size(), 4u);
    EXPECT_NE(seccodec::BaseNumber("AB  "), seccodec::BaseNumber("BA  "));
    // The maintenance program lists users by their initials: the key gives them back,
    // whatever the bytes.
    for (int c = 0; c < 256; ++c) {
        // The loop takes the first character through all 256 values and the third through the same
        // values backwards, so zero bytes and bytes above 127 are covered in both places.
        const std::string initials = {static_cast<char>(c), 'B', static_cast<char>(255 - c), ' '};
        EXPECT_EQ(seccodec::DecodeInit(seccodec::CodeInit(initials, 1), 1), initials) << c;
        // The first-screen check value (base number + at most 15) has three digits.
        const long base = seccodec::BaseNumber(initials);
        EXPECT_GE(base, seccodec::kBaseNumberLow) << c;
        // This limits the base number to 984, as the largest first-screen number is 15.
        EXPECT_LE(base + 15, 999) << c;
    }
}

TEST(SecCodec, RightsNumbersAndTheirCheckValues) {
    const seccodec::RightsNumbers r = SampleRights(327680);
    const seccodec::CheckValues c = seccodec::ChecksOf(r, 500);
    EXPECT_EQ(c.allSecCode, 505);
    // The six file numbers and the base number add up to 328184. The special values of the sixth
    // number are part of the sum, so changing them is noticed too.
    EXPECT_EQ(c.fileSec, 3 + 1 + 327680 + 500);
    EXPECT_EQ(c.specFuncSec, 501);
    EXPECT_EQ(c.reportSec, 503);
    EXPECT_EQ(seccodec::GroupOutOfBits(r), 0);
    EXPECT_EQ(seccodec::GroupOutOfBits(seccodec::AllRights()), 0);
    EXPECT_EQ(seccodec::AllRights().files[5], 0) << "all rights carry no special value, which would refuse";

    struct Case { void (*damage)(seccodec::RightsNumbers&); int group; };
    // Most cases go just past a limit: 16 is 2 to the 4th, 524288 is 2 to the 19th and 67108864 is
    // 2 to the 26th. The other two show that a negative number and a fraction are damage as well.
    for (const Case& k : {Case{[](seccodec::RightsNumbers& x) { x.allFirstScreen = 16; }, 1},
                          Case{[](seccodec::RightsNumbers& x) { x.files[4] = 524288; }, 2},
                          Case{[](seccodec::RightsNumbers& x) { x.files[0] = -1; }, 2},
                          Case{[](seccodec::RightsNumbers& x) { x.specFunc = 67108864; }, 3},
                          Case{[](seccodec::RightsNumbers& x) { x.reports[1] = 0.5; }, 4}}) {
        seccodec::RightsNumbers damaged = r;
        k.damage(damaged);
        EXPECT_EQ(seccodec::GroupOutOfBits(damaged), k.group);
    }
}

}  // namespace
