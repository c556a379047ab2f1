/*
 * Checks that the 504-byte options record means the same whichever way it is reached: as a
 * TSysOpRec in memory, as raw bytes through the direct record layer, or field by field through a
 * table. The first tests pin the layout and the byte conversions, the next ones the helpers that
 * pack several settings into one field, all on records in memory. The SysOpAccess tests then write
 * by one route and read by the other, so that a shifted field or a stray byte shows as a
 * difference between whole records. The last ones cover missing data and record locks.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

#include "core/BtrFiles.h"
#include "platform/titan/Table.h"
#include "platform/ui/Seam.h"
#include "resources/keys/RecordImage.h"
#include "tables/SysOpRec.h"
#include "tables/tests/TablesKit.h"

namespace {

using namespace tablestest;

#define M(field) QV_MEMBER(TSysOpRec, field)
// Name, offset and length of the members, in the order of the struct. The layout test holds this
// table against SYSOP1, and the access tests take their byte ranges from it, so a new or resized
// field has to be changed in the struct, the resource and here together.
const Member kMembers[] = {
    M(Btrindex),         M(Payordfee),    M(PayordDC), M(PayordIC),    M(PayordFC),
    M(PayordST),         M(PayordRET),    M(PayOld),   M(MatchAmt),    M(CatXInv),
    M(DispOpen),         M(Free8),        M(DateFmt),  M(FlagFut),     M(FlagPast),
    M(WarnDaysMSS),      M(ClCaAdd),      M(CaseID),   M(HrsRnd),      M(BlankToLeft),
    M(BlankToRight),     M(WarnDaysTWTF), M(Free2),    M(ClSalesTax),  M(ClFinChg),
    M(UniqueCaseSuffix), M(Free2a),       M(AltIDCap), M(Free4),       M(ValStmt),
    M(ValEcls),          M(ValEdpt),      M(ValCl1),   M(ValCa1),      M(ValCaDpt),
    M(ValOff),           M(ValFGrp),      M(ValCGrp),  M(ValTrGrp),    M(ValPGrp),
    M(ValAGrp),          M(ValRtGrp),     M(ValCal1),  M(ValCalp),     M(ValCl2),
    M(ValCa2),           M(ValCa3),       M(Free11),   M(SkipBet),     M(IncFeeAnal),
    M(SkipWith),         M(GroupTr),      M(SortFee),  M(ClSubTot),    M(BillAddPrint),
    M(DetRecvPrint),     M(WAFeeAlloc),   M(RunCut),   M(ResBox),      M(ResBox1),
    M(ResBox2),          M(Flop),         M(MaxChar),  M(LabelTab1),   M(LabelTab2),
    M(LabelTab3),        M(ExitRemind),   M(Free111),  M(ExcludeZero), M(Free),
};
#undef M

const Member& MemberNamed(std::string_view name) {
    for (const Member& m : kMembers)
        if (name == m.name) return m;
    throw std::invalid_argument("TSysOpRec has no member " + std::string(name));
}

TSysOpRec RecordOf(std::string_view bytes) {
    TSysOpRec rec{};
    // A wrong length is reported as a failure, but the function still returns, and then with the
    // zeroed record: ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(SysOpRecFromBytes(bytes, rec));
    return rec;
}

// A record whose every byte tells where it lies.
std::string PatternBytes() {
    std::string bytes(SysOpRecLength, ' ');
    // Bytes 0 to 3 stay blank because they are the record's automatic number. From there the
    // characters run up to 'z' (122) and start again at '!' (33) every 90 bytes: byte 4 is '%',
    // byte 89 'z' and byte 90 '!'. None of them is a blank, so a field that gets blanked on the
    // way shows.
    for (std::size_t i = 4; i < bytes.size(); ++i) bytes[i] = static_cast<char>('!' + i % 90);
    return bytes;
}

TEST(SysOpRecLayout, EachFieldOfTheResourceIsTheMemberOfItsName) {
    ExpectLayoutIsStruct("SYSOP1", kMembers, sizeof(TSysOpRec));
    const titan::TableDef layout = resources::RecordLayout("SYSOP1");
    for (const titan::FieldDef& f : layout.fields)
        EXPECT_EQ(f.kind, f.offset == 0 ? titan::FieldKind::AutoInc : titan::FieldKind::String) << f.name;
}

TEST(SysOpRecBytes, ARecordIsExactly504Bytes) {
    const std::string bytes = PatternBytes();
    TSysOpRec rec{};
    ASSERT_TRUE(SysOpRecFromBytes(bytes, rec));
    EXPECT_EQ(SysOpRecBytes(rec), bytes);
    // Free111 takes bytes 357 to 367, 11 in all. The fixed offset catches a shift that moves the
    // struct and the conversion together.
    EXPECT_EQ(RecText(rec.Free111), bytes.substr(357, 11));
    TSysOpRec kept = rec;
    EXPECT_FALSE(SysOpRecFromBytes(bytes.substr(0, 503), kept));
    EXPECT_FALSE(SysOpRecFromBytes(bytes + " ", kept));
    EXPECT_EQ(SysOpRecBytes(kept), bytes) << "a refused length leaves the record as it was";
}

// ---- The fields that pack several settings --------------------------------------------

TEST(SysOpFields, ClCaAddHoldsTheAddressesSwitchInItsLetterAndTheLogInItsCase) {
    struct Case {
        char stored;
        bool includeAddresses, billGenLog;
    };
    // The letter carries one switch and its case the other: 'y' is addresses on and log on, 'n' is
    // addresses off and log on.
    for (const Case& c : {Case{'y', true, true}, Case{'Y', true, false}, Case{'n', false, true},
                          Case{'N', false, false}, Case{' ', false, false}}) {
        SCOPED_TRACE(std::string(1, c.stored));
        TSysOpRec rec{};
        rec.ClCaAdd[0] = c.stored;
        EXPECT_EQ(ClCaAddIncludesAddresses(rec), c.includeAddresses);
        EXPECT_EQ(BillGenLogOn(rec), c.billGenLog);
        // A blank reads as both switches off, which is written as 'N', so it cannot come back as
        // the same byte.
        if (c.stored == ' ') continue;
        TSysOpRec written{};
        SetClCaAdd(written, c.includeAddresses, c.billGenLog);
        EXPECT_EQ(written.ClCaAdd[0], c.stored);
    }
    // The log switch alone keeps the letter; a byte that is neither letter is "N" to
    // every reader of the addresses switch, and is written so.
    struct Switch {
        char before;
        bool on;
        char after;
    };
    // Turning the log on for a blank gives 'n', not 'y', so the addresses switch does not come on
    // with it; 'n' with the log already on stays 'n'.
    for (const Switch& s : {Switch{'Y', true, 'y'}, Switch{'y', false, 'Y'}, Switch{'N', true, 'n'},
                            Switch{'n', true, 'n'}, Switch{' ', true, 'n'}, Switch{'?', false, 'N'}}) {
        TSysOpRec rec{};
        rec.ClCaAdd[0] = s.before;
        SetBillGenLog(rec, s.on);
        EXPECT_EQ(rec.ClCaAdd[0], s.after) << "from '" << s.before << "'";
    }
}

TEST(SysOpFields, WarnDaysAreTheDigitsOfTheCheckedDaysEachInItsOwnField) {
    struct Case {
        const char* mss;
        const char* twtf;
        std::vector<int> days;
    };
    // Days count from 1 for Monday to 7 for Sunday. WarnDaysMSS may hold 1, 6 and 7, and
    // WarnDaysTWTF 2 to 5, so "67 " with "35  " gives 3, 5, 6 and 7. The digits may stand in any
    // order, as in "176".
    for (const Case& c : {Case{"67 ", "35  ", {3, 5, 6, 7}}, Case{"1  ", "2345", {1, 2, 3, 4, 5}},
                          Case{"   ", "    ", {}}, Case{"176", "    ", {1, 6, 7}},
                          // A digit in the other day's field is no day of that field.
                          Case{"2  ", "16  ", {}}}) {
        SCOPED_TRACE(std::string(c.mss) + "|" + c.twtf);
        TSysOpRec rec{};
        SetRecText(rec.WarnDaysMSS, c.mss);
        SetRecText(rec.WarnDaysTWTF, c.twtf);
        TWarnDays expected{};
        for (int d : c.days) expected[static_cast<std::size_t>(d)] = true;
        EXPECT_EQ(WarnDays(rec), expected);
    }
    TWarnDays days{};
    days[3] = days[5] = days[6] = days[7] = true;  // Wednesday, Friday, Saturday, Sunday
    TSysOpRec rec{};
    SetWarnDays(rec, days);
    EXPECT_EQ(RecText(rec.WarnDaysTWTF), "35  ");
    EXPECT_EQ(RecText(rec.WarnDaysMSS), "67 ");
    // This sets entry 0 too, which is no day: the digits 1 to 7 are written and no 0.
    days.fill(true);
    SetWarnDays(rec, days);
    EXPECT_EQ(RecText(rec.WarnDaysMSS) + RecText(rec.WarnDaysTWTF), "1672345");
}

TEST(SysOpFields, ClientSalesTaxIsTheSumOfFourTwoAndOne) {
    const TSalesTaxKinds none{};
    struct Case {
        char stored;
        TSalesTaxKinds kinds;
    };
    // The first kind counts 4, the second 2 and the third 1, so '5' is 4 + 1: first and third on,
    // second off. '8' is beyond the largest sum, 7, and reads like a blank as no kind at all.
    for (const Case& c :
         {Case{'5', {true, false, true}}, Case{'0', none}, Case{'7', {true, true, true}},
          Case{'2', {false, true, false}}, Case{'6', {true, true, false}}, Case{'8', none}, Case{' ', none}}) {
        SCOPED_TRACE(std::string(1, c.stored));
        TSysOpRec rec{};
        rec.ClSalesTax[0] = c.stored;
        EXPECT_EQ(ClientSalesTax(rec), c.kinds);
        if (c.stored < '0' || c.stored > '7') continue;
        TSysOpRec written{};
        SetClientSalesTax(written, c.kinds);
        EXPECT_EQ(written.ClSalesTax[0], c.stored);
    }
}

TEST(SysOpFields, PreBillSwitchesReadABlankFieldAsYN) {
    struct Case {
        const char* stored;
        TPreBillSwitches switches;
    };
    for (const Case& c : {Case{"  ", {true, false}}, Case{"YN", {true, false}}, Case{"NY", {false, true}},
                          Case{"YY", {true, true}}, Case{"NN", {false, false}}}) {
        TSysOpRec rec{};
        SetRecText(rec.Free2a, c.stored);
        EXPECT_EQ(PreBillSwitches(rec), c.switches) << c.stored;
    }
    TSysOpRec rec{};
    SetPreBillSwitches(rec, {false, true});
    EXPECT_EQ(RecText(rec.Free2a), "NY");
    // The filler reports whether it wrote: a field with letters in it is left alone and gives
    // false.
    EXPECT_FALSE(FillBlankPreBillSwitches(rec));
    EXPECT_EQ(RecText(rec.Free2a), "NY");
    SetRecText(rec.Free2a, "");
    EXPECT_TRUE(FillBlankPreBillSwitches(rec));
    EXPECT_EQ(RecText(rec.Free2a), "YN");
}

TEST(SysOpFields, SplitCasePrintIsOneLetterAndABlank) {
    struct Case {
        const char* stored;
        TSplitCasePrint print;
    };
    // Case matters: 'B' prints both kinds, and 'b' prints both with the receptors after their
    // dummy. A reader that folded case would merge the two.
    for (const Case& c :
         {Case{"N ", TSplitCasePrint::None}, Case{"D ", TSplitCasePrint::Dummy}, Case{"R ", TSplitCasePrint::Receptor},
          Case{"B ", TSplitCasePrint::Both}, Case{"b ", TSplitCasePrint::BothReceptorsAfterDummy}}) {
        TSysOpRec rec{};
        SetRecText(rec.Free2, c.stored);
        EXPECT_EQ(SplitCasePrint(rec), c.print) << c.stored;
        TSysOpRec written{};
        SetSplitCasePrint(written, c.print);
        EXPECT_EQ(RecText(written.Free2), c.stored);
    }
    TSysOpRec rec{};
    SetRecText(rec.Free2, " D");
    EXPECT_EQ(SplitCasePrint(rec), TSplitCasePrint::Dummy) << "read trimmed";
    SetRecText(rec.Free2, "X");
    EXPECT_EQ(SplitCasePrint(rec), TSplitCasePrint::None);
}

TEST(SysOpFields, Free11SwitchesAreOffOnlyForNAndItsMarginsAreDigits) {
    struct Case {
        const char* stored;
        TPreBillPrint print;
    };
    // Bytes 0 to 5 are the switches, and bytes 6 to 9 are one-digit margins where a character that
    // is no digit counts 0. "y?N X-9a5 " is thus off at the third switch alone and has the margins
    // 9, 0, 5 and 0. "YN" leaves the rest blank, so the later switches are on and the margins 0.
    for (const Case& c : {
             Case{"YN", {true, false, true, true, true, true, 0, 0, 0, 0}},
             Case{"NNNNNN1234 ", {false, false, false, false, false, false, 1, 2, 3, 4}},
             Case{"YYYYYY0000", {true, true, true, true, true, true, 0, 0, 0, 0}},
             Case{"y?N X-9a5 ", {true, true, false, true, true, true, 9, 0, 5, 0}},
             Case{"", {true, true, true, true, true, true, 0, 0, 0, 0}},
         }) {
        TSysOpRec rec{};
        SetRecText(rec.Free11, c.stored);
        EXPECT_EQ(PreBillPrint(rec), c.print) << '"' << c.stored << '"';
    }
    TSysOpRec rec{};
    ASSERT_TRUE(SetPreBillPrint(rec, {true, false, true, false, true, false, 9, 0, 1, 5}));
    EXPECT_EQ(RecText(rec.Free11), "YNYNYN9015 ");
    TPreBillPrint wide{};
    // A margin has one byte, so 10 and -1 have no digit to be written as. The whole call is
    // refused, and the switches of wide do not reach the field either.
    wide.leftMargin = 10;
    EXPECT_FALSE(SetPreBillPrint(rec, wide));
    wide.leftMargin = -1;
    EXPECT_FALSE(SetPreBillPrint(rec, wide));
    EXPECT_EQ(RecText(rec.Free11), "YNYNYN9015 ") << "a refused margin writes nothing";
}

TEST(SysOpFields, SortFeeCodesNameTheOrderOfDateGroupAndEmployee) {
    using K = TFeeSortKey;
    struct Case {
        char stored;
        TFeeSortOrder order;
    };
    const TFeeSortOrder dateEmployeeGroup{K::Date, K::Employee, K::Group};
    // The digits 1 to 6 are the six orders of three keys. 'E' is another spelling of '5' and 'D'
    // of '2', and the unknown bytes tried here, a lower-case 'e' among them, fall to '2': date,
    // employee, group.
    for (const Case& c :
         {Case{'1', {K::Date, K::Group, K::Employee}}, Case{'2', dateEmployeeGroup},
          Case{'3', {K::Group, K::Date, K::Employee}}, Case{'4', {K::Group, K::Employee, K::Date}},
          Case{'5', {K::Employee, K::Date, K::Group}}, Case{'6', {K::Employee, K::Group, K::Date}},
          Case{'E', {K::Employee, K::Date, K::Group}}, Case{'D', dateEmployeeGroup}, Case{' ', dateEmployeeGroup},
          Case{'0', dateEmployeeGroup}, Case{'7', dateEmployeeGroup}, Case{'e', dateEmployeeGroup}}) {
        SCOPED_TRACE(std::string(1, c.stored));
        TSysOpRec rec{};
        rec.SortFee[0] = c.stored;
        EXPECT_EQ(FeeSortOrder(rec), c.order);
        // The screen writes a digit for every order.
        TSysOpRec written{};
        ASSERT_TRUE(SetFeeSortOrder(written, c.order));
        EXPECT_EQ(FeeSortOrder(written), c.order);
        // 'E', 'D' and the fallbacks come back as a digit, '5' or '2', so only a stored digit can
        // be compared byte for byte.
        if (c.stored >= '1' && c.stored <= '6') {
            EXPECT_EQ(written.SortFee[0], c.stored);
        }
    }
    TSysOpRec rec{};
    rec.SortFee[0] = '4';
    EXPECT_FALSE(SetFeeSortOrder(rec, {K::Date, K::Date, K::Group}));
    EXPECT_EQ(rec.SortFee[0], '4');
}

TEST(SysOpFields, Free111HoldsTwoDayNumbersOrTheMarkOfNone) {
    struct Case {
        const char* stored;
        bool never;
        std::optional<int> backup, prompt;
    };
    // The backup day is in bytes 0 to 4 and the prompt day in bytes 6 to 10, each read by itself:
    // in "4500X 45007" the first is no number and the second still counts. The mark ACKUP stands
    // where the backup day would be.
    for (const Case& c : {Case{"ACKUP", true, std::nullopt, std::nullopt}, Case{"45000 45007", false, 45000, 45007},
                          Case{"", false, std::nullopt, std::nullopt}, Case{"45000", false, 45000, std::nullopt},
                          Case{"4500X 45007", false, std::nullopt, 45007}}) {
        SCOPED_TRACE(c.stored);
        TSysOpRec rec{};
        SetRecText(rec.Free111, c.stored);
        EXPECT_EQ(NeverHeldBackupDate(rec), c.never);
        EXPECT_EQ(LastBackupDay(rec), c.backup);
        EXPECT_EQ(LastBackupPromptDay(rec), c.prompt);
    }
    TSysOpRec rec{};
    SetRecText(rec.Free111, "ACKUP");
    // Setting the prompt day keeps the mark beside it; the mark goes when a backup day is written
    // over it.
    ASSERT_TRUE(SetLastBackupPromptDay(rec, 45432));
    EXPECT_EQ(RecText(rec.Free111), "ACKUP 45432");
    ASSERT_TRUE(SetLastBackupDay(rec, 45431));
    EXPECT_EQ(RecText(rec.Free111), "45431 45432");
    EXPECT_FALSE(NeverHeldBackupDate(rec));
    // A day number has to fill exactly five places: 9999 has four digits and 100000 six, and
    // either would break the fixed positions.
    EXPECT_FALSE(SetLastBackupDay(rec, 9999));
    EXPECT_FALSE(SetLastBackupDay(rec, 100000));
    EXPECT_EQ(RecText(rec.Free111), "45431 45432");
}

// ---- The two ways to the record --------------------------------------------------------

class SysOpAccess : public TablesTest {
protected:
    // The record as standard file 9 of the direct record layer hands it over.
    std::string RawBytes() {
        OpenStdFile(SysopNum);
        TSysOpRec rec{};
        EXPECT_TRUE(GetSysOpRec(SysopNum, rec, NoLock));
        CloseBtrFile(SysopNum);
        return SysOpRecBytes(rec);
    }
    void PutRaw(const std::string& bytes) {
        OpenStdFile(SysopNum);
        TSysOpRec current{};
        ASSERT_TRUE(GetSysOpRec(SysopNum, current, NoLock));
        TSysOpRec rec = RecordOf(bytes);
        // The automatic number belongs to the stored record, not to the test's bytes. The read
        // above also makes this the current record, which is the one that the put replaces.
        std::memcpy(rec.Btrindex, current.Btrindex, sizeof rec.Btrindex);
        PutSysOpRec(SysopNum, rec);
        CloseBtrFile(SysopNum);
    }
    void OpenTable(titan::TTable& table) {
        table.SetTableName(SysOpTableName(dataPath));
        table.Open();
        table.First();
        ASSERT_FALSE(table.Eof());
    }
    void PostThroughTable(const std::function<void(titan::TTable&)>& set) {
        titan::TTable table("Sysop1TB");
        OpenTable(table);
        table.Edit();
        set(table);
        table.Post();
    }
};

TEST_F(SysOpAccess, AFieldWrittenByNameIsTheRawBytesAtItsPlace) {
    using K = TFeeSortKey;
    struct Case {
        const char* field;
        std::string text;
        std::function<void(const TSysOpRec&)> meaning;
    };
    // A case without a meaning checks the bytes alone. With one, the helper must also understand
    // the setting that the table wrote as text, which ties the two routes together.
    const Case cases[] = {
        {"Payordfee", "3", nullptr},
        {"DateFmt", "D", nullptr},
        {"FlagFut", "365", nullptr},
        {"ClCaAdd", "y", [](const TSysOpRec& r) { EXPECT_TRUE(ClCaAddIncludesAddresses(r) && BillGenLogOn(r)); }},
        {"ClCaAdd", "N", [](const TSysOpRec& r) { EXPECT_FALSE(ClCaAddIncludesAddresses(r) || BillGenLogOn(r)); }},
        {"WarnDaysMSS", "67",
         [](const TSysOpRec& r) { EXPECT_TRUE(WarnDays(r)[6] && WarnDays(r)[7] && !WarnDays(r)[1]); }},
        {"WarnDaysTWTF", "35",
         [](const TSysOpRec& r) {
             EXPECT_TRUE(!WarnDays(r)[2] && WarnDays(r)[3] && !WarnDays(r)[4] && WarnDays(r)[5]);
         }},
        {"Free2", "b",
         [](const TSysOpRec& r) { EXPECT_EQ(SplitCasePrint(r), TSplitCasePrint::BothReceptorsAfterDummy); }},
        {"ClSalesTax", "5",
         [](const TSysOpRec& r) {
             EXPECT_EQ(ClientSalesTax(r), (TSalesTaxKinds{true, false, true}));
         }},
        {"Free2a", "NY",
         [](const TSysOpRec& r) {
             EXPECT_EQ(PreBillSwitches(r), (TPreBillSwitches{false, true}));
         }},
        {"Free11", "YN",
         [](const TSysOpRec& r) {
             EXPECT_EQ(PreBillPrint(r), (TPreBillPrint{true, false, true, true, true, true, 0, 0, 0, 0}));
         }},
        {"SortFee", "E",
         [](const TSysOpRec& r) {
             EXPECT_EQ(FeeSortOrder(r), (TFeeSortOrder{K::Employee, K::Date, K::Group}));
         }},
        {"ResBox1", std::string(25, 'a') + std::string(25, 'b') + "c", nullptr},
        {"Flop", "D", nullptr},
        {"LabelTab3", "123", nullptr},
        {"Free111", "45000 45007",
         [](const TSysOpRec& r) {
             EXPECT_EQ(LastBackupDay(r), 45000);
             EXPECT_EQ(LastBackupPromptDay(r), 45007);
         }},
        {"ExcludeZero", "Y", nullptr},
        {"Free", std::string(135, 'z'), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = \"" + c.text + "\"");
        const Member& m = MemberNamed(c.field);
        // Read afresh for each case, because the earlier cases stay in the record: the expectation
        // is the record as it is now with one field replaced, its text padded with blanks to the
        // field's length.
        std::string expected = RawBytes();
        std::string field = c.text;
        field.resize(m.length, ' ');
        expected.replace(m.offset, m.length, field);
        PostThroughTable([&](titan::TTable& t) { t.FieldByName(c.field).SetAsString(c.text); });
        const std::string raw = RawBytes();
        EXPECT_EQ(raw, expected) << "only the field's own bytes change";
        if (c.meaning) c.meaning(RecordOf(raw));
    }
}

TEST_F(SysOpAccess, EveryFieldWrittenRawReadsTheSameByName) {
    const std::string bytes = PatternBytes();
    PutRaw(bytes);
    titan::TTable table("Sysop1TB");
    OpenTable(table);
    const std::string raw = RawBytes();
    // The first four bytes are left out, as PutRaw kept the record's own automatic number there.
    ASSERT_EQ(raw.substr(4), bytes.substr(4));
    for (const Member& m : kMembers) {
        SCOPED_TRACE(m.name);
        EXPECT_EQ(table.FieldByName(m.name).AsBytes(), raw.substr(m.offset, m.length));
    }
    EXPECT_EQ(SysOpRecBytes(SysOpRecFromTable(table)), raw);
}

TEST_F(SysOpAccess, ARecordBuiltByItsMeaningsGoesThroughTheTableUnchanged) {
    // Starts from the pattern so that the fields no helper touches have known, non-blank bytes
    // that must come through too.
    TSysOpRec rec = RecordOf(PatternBytes());
    SetClCaAdd(rec, false, true);
    TWarnDays days{};
    days[1] = days[4] = days[7] = true;
    SetWarnDays(rec, days);
    SetClientSalesTax(rec, {false, true, true});
    SetPreBillSwitches(rec, {true, true});
    SetSplitCasePrint(rec, TSplitCasePrint::Receptor);
    ASSERT_TRUE(SetPreBillPrint(rec, {false, true, false, true, false, true, 1, 2, 3, 4}));
    ASSERT_TRUE(SetFeeSortOrder(rec, {TFeeSortKey::Group, TFeeSortKey::Employee, TFeeSortKey::Date}));
    ASSERT_TRUE(SetLastBackupDay(rec, 45500));
    ASSERT_TRUE(SetLastBackupPromptDay(rec, 45501));

    PostThroughTable([&](titan::TTable& t) { SysOpRecToTable(rec, t); });
    const std::string raw = RawBytes();
    EXPECT_EQ(raw.substr(4), SysOpRecBytes(rec).substr(4));
    const TSysOpRec back = RecordOf(raw);
    // Addresses off with the log on is 'n'; days 1 and 7 go to the first day field and 4 to the
    // second; sales tax is 2 + 1 = 3; group, employee, date is code 4.
    EXPECT_EQ(RecText(back.ClCaAdd) + "|" + RecText(back.WarnDaysMSS) + "|" + RecText(back.WarnDaysTWTF) + "|" +
                  RecText(back.ClSalesTax) + "|" + RecText(back.Free2a) + "|" + RecText(back.Free2) + "|" +
                  RecText(back.Free11) + "|" + RecText(back.SortFee) + "|" + RecText(back.Free111),
              "n|17 |4   |3|YY|R |NYNYNY1234 |4|45500 45501");
}

TEST_F(SysOpAccess, TheTemplateRecordReadsAsTheOptionsOfANewDataFolder) {
    const TSysOpTableRead read = ReadSysOpTable(dataPath);
    ASSERT_EQ(read.status, TSysOpTableRead::Status::Read) << read.error;
    EXPECT_EQ(SysOpRecBytes(read.rec), RawBytes());
    const TSysOpRec& r = read.rec;
    EXPECT_TRUE(NeverHeldBackupDate(r));
    EXPECT_EQ(LastBackupDay(r), std::nullopt);
    EXPECT_TRUE(ClCaAddIncludesAddresses(r));
    EXPECT_FALSE(BillGenLogOn(r));
    EXPECT_EQ(PreBillPrint(r), TPreBillPrint{});
    EXPECT_EQ(PreBillSwitches(r), TPreBillSwitches{});
    EXPECT_EQ(FeeSortOrder(r), (TFeeSortOrder{TFeeSortKey::Date, TFeeSortKey::Employee, TFeeSortKey::Group}));
    EXPECT_EQ(WarnDays(r), TWarnDays{});
}

TEST_F(SysOpAccess, ReadingThroughTheTableSaysWhyItGotNothing) {
    OpenStdFile(SysopNum);
    TSysOpRec rec{};
    ASSERT_TRUE(GetSysOpRec(SysopNum, rec, NoLock));
    // Deletes the record just read, which leaves the file present but empty.
    DeleteRec(SysopNum);
    CloseBtrFile(SysopNum);
    EXPECT_EQ(ReadSysOpTable(dataPath).status, TSysOpTableRead::Status::NoRecord);
    TSysOpRec untouched{};
    // The raw route gives one result for an empty file and for a missing one, where the table
    // route tells NoRecord from Missing. On failure it must also have closed its slot.
    EXPECT_EQ(ReadSysOpRaw(dataPath, untouched), TSysOpRawResult::OpenFailed);
    EXPECT_FALSE(IsFileOpen(SysOpRawSlot));

    ASSERT_EQ(btrieve::DeleteDataFile(dataPath + "\\Sysop.lc"), btrieve::StatusOk);
    EXPECT_EQ(ReadSysOpTable(dataPath).status, TSysOpTableRead::Status::Missing);
    EXPECT_EQ(ReadSysOpRaw(dataPath, untouched), TSysOpRawResult::OpenFailed);
    EXPECT_TRUE(ui->Texts().empty()) << "the callers say it in their own words";
}

TEST_F(SysOpAccess, TheLogSwitchRewritesOnlyTheCaseOfClCaAdd) {
    const std::string before = RawBytes();
    // Byte 32 is ClCaAdd. The 'Y' is a precondition: turning the log on has to give 'y', and
    // turning it off has to give the very same record back.
    ASSERT_EQ(before[32], 'Y');
    ASSERT_EQ(SetBillGenLogRaw(dataPath, true), TSysOpRawResult::Done);
    std::string expected = before;
    expected[32] = 'y';
    EXPECT_EQ(RawBytes(), expected);
    EXPECT_FALSE(IsFileOpen(SysOpRawSlot)) << "the slot is given back";
    ASSERT_EQ(SetBillGenLogRaw(dataPath, false), TSysOpRawResult::Done);
    EXPECT_EQ(RawBytes(), before);
    TSysOpRec rec{};
    ASSERT_EQ(ReadSysOpRaw(dataPath, rec), TSysOpRawResult::Done);
    EXPECT_EQ(SysOpRecBytes(rec), before);
}

TEST_F(SysOpAccess, ARawChangeHoldsTheRecordFromItsReadToItsWrite) {
    const std::uint32_t number = AutoNumber(RawBytes());
    OtherStation other(dataPath + "\\Sysop.lc");
    int lockStatus = -1, writeStatus = -1;
    // The change function runs between the locked read and the write, so what the other station
    // tries inside it falls in the time the record is held.
    const TSysOpRawResult result = ChangeSysOpRaw(dataPath, [&](TSysOpRec& rec) {
        // Another workstation that would write the record meanwhile has to wait.
        lockStatus = other.Read(number, true);
        // A read without a lock is still allowed, and gives the station a current record for its
        // rewrite. The rewrite is refused, so its 'Q' does not reach the file and 'E' is stored.
        ASSERT_EQ(other.Read(number), btrieve::StatusOk);
        writeStatus = other.Rewrite(offsetof(TSysOpRec, Flop), "Q");
        SetRecText(rec.Flop, "E");
    });
    ASSERT_EQ(result, TSysOpRawResult::Done);
    EXPECT_EQ(lockStatus, btrieve::StatusRecordLocked);
    EXPECT_EQ(writeStatus, btrieve::StatusRecordLocked);
    EXPECT_EQ(RawBytes()[offsetof(TSysOpRec, Flop)], 'E');
    EXPECT_EQ(other.Read(number, true), btrieve::StatusOk) << "the lock ends with the write";
}

TEST_F(SysOpAccess, ARecordHeldInTheOptionsScreenIsAskedAboutAndLeftAlone) {
    const std::string before = RawBytes();
    titan::TTable screen("Sysop1TB");
    OpenTable(screen);
    // Edit locks the record as an options screen in use does. The answer No is queued before the
    // call, since the question comes up during it.
    screen.Edit();
    ui->PushAnswer(ui::mrNo);
    EXPECT_NE(SetBillGenLogRaw(dataPath, true), TSysOpRawResult::Done);
    ASSERT_EQ(ui->Texts(), std::vector<std::string>{RecordLockQuestion});
    EXPECT_FALSE(IsFileOpen(SysOpRawSlot));
    screen.Cancel();
    EXPECT_EQ(RawBytes(), before);
}

}  // namespace
