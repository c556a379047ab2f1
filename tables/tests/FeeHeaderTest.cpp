/*
 * Checks how the one header record in Fee.lf, which holds the last invoice number used, is
 * recognised, read and rewritten. The code tests run on plain strings; the others build a fee
 * file, open a table on it, locate the header and then write, in that order, because the write
 * acts on the record the table stands on. Results are judged on the raw records read back,
 * compared byte for byte with a copy taken before the write. A second station on the same file
 * supplies locks and raw rewrites.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <functional>
#include <optional>

#include "core/BtrFiles.h"
#include "platform/btrieve/btrv.h"
#include "platform/titan/Table.h"
#include "resources/keys/RecordImage.h"
#include "tables/FeeHeader.h"
#include "tables/tests/TablesKit.h"

namespace {

using namespace tablestest;
using testsupport::Rj;
using testsupport::Row;

// Seven bytes of 1, which sort below seven blanks and so ahead of any printable client code.
const std::string kHeaderCode(7, '\x01');
// Taken from the struct so that the raw comparisons below follow the layout, which the first test
// ties to the resource.
constexpr std::size_t kLastInvoiceAt = offsetof(TFeeHeaderRec, LastInvoiceUsed);

// By default the sequence number also consists of bytes of 1 and sorts before a transaction's
// digits. A test passes its own to move the header elsewhere in that order.
Row HeaderRow(const std::string& sequence = std::string(8, '\x01')) {
    return {{"ClientCode", kHeaderCode},
            {"CaseSuffix", kHeaderCode},
            {"LastInvoiceUsed", Rj("0", 8)},
            {"SequenceNumber", sequence}};
}

// An ordinary fee record. Its codes are printable and differ from each other, so it fails the
// header rule on both counts.
Row Transaction(const std::string& sequence, const std::string& invoice = "") {
    return {{"Client Code", "SMITH"},
            {"Case Suffix", Rj("1", 7)},
            {"Type", "F"},
            {"Sequence Number", sequence},
            {"Invoice Number", invoice}};
}

// A literal's bytes, zero bytes included.
template <std::size_t N>
std::string Bytes(const char (&literal)[N]) {
    // N counts the closing zero, hence N - 1. Building the string from the pointer alone would
    // stop at the first \x00 inside the literal.
    return std::string(literal, N - 1);
}

#define M(field) QV_MEMBER(TFeeHeaderRec, field)
// Lists the struct's members for comparison with the resource; a member added to the struct has to
// be entered here as well.
const Member kMembers[] = {
    M(AutoIncrement), M(ClientCode),         M(CaseSuffix),           M(Type),          M(EntryDate),
    M(DICD),          M(ActualEmployeeCode), M(LastInvoiceUsed),      M(xgrp),          M(FixedGrp),
    M(ActualHours),   M(ActualDollars),      M(BillableEmployeeCode), M(BillableHours), M(BillableDollars),
    M(InvoiceNumber), M(SequenceNumber),
};
#undef M

TEST(FeeHeaderRecLayout, EachFieldOfTheResourceIsTheMemberOfItsName) {
    ExpectLayoutIsStruct("FEEREC1", kMembers, sizeof(TFeeHeaderRec));
}

// Two conditions make a header: the codes are equal, and they are full seven-byte values below
// seven blanks.
TEST(FeeHeaderCodes, AreBelowSevenBlanksAndEqual) {
    struct Case {
        std::string client, suffix;
        bool header;
    };
    // Six blanks and \x1f is the tightest accepted value, as \x1f is one below the blank. Seven
    // blanks fail because they are not below themselves, and a single \x01 fails although it is
    // equal and low, because it is too short.
    for (const Case& c : {Case{kHeaderCode, kHeaderCode, true}, Case{std::string(7, '\0'), std::string(7, '\0'), true},
                          Case{"      \x1f", "      \x1f", true}, Case{std::string(7, ' '), std::string(7, ' '), false},
                          Case{kHeaderCode, std::string(7, '\x02'), false}, Case{"SMITH  ", "SMITH  ", false},
                          Case{"\x01", "\x01", false}}) {
        EXPECT_EQ(IsFeeHeaderCodes(c.client, c.suffix), c.header) << testing::PrintToString(c.client);
    }
}

TEST(LastInvoiceUsedText, IsBlanksThenDigitsInEightCharacters) {
    struct Read {
        const char* field;
        std::optional<std::int64_t> number;
    };
    for (const Read& r :
         {Read{"       0", 0}, Read{"    1301", 1301}, Read{"00000012", 12}, Read{"     12A", std::nullopt},
          Read{"        ", std::nullopt}, Read{"12      ", std::nullopt}, Read{"  12 34 ", std::nullopt}}) {
        // Starts at -1, a value no valid field yields, so the second check shows that a refused
        // field leaves the caller's number alone.
        std::int64_t number = -1;
        EXPECT_EQ(LastInvoiceUsedNumber(r.field, number), r.number.has_value()) << '"' << r.field << '"';
        EXPECT_EQ(number, r.number.value_or(-1)) << '"' << r.field << '"';
    }
    struct Write {
        const char* number;
        std::optional<std::string> field;
    };
    // Surrounding blanks are dropped before the number is right-aligned, so " 42 " becomes six
    // blanks and 42. Eight digits fill the field exactly; nine are refused and not cut.
    for (const Write& w : {Write{"1301", "    1301"}, Write{" 42 ", "      42"}, Write{"12345678", "12345678"},
                           Write{"0", "       0"}, Write{"123456789", std::nullopt}, Write{"12A", std::nullopt},
                           Write{"", std::nullopt}, Write{"-4", std::nullopt}}) {
        // Must survive a refusal, so a caller never writes a half-built field.
        std::string field = "kept";
        EXPECT_EQ(LastInvoiceUsedField(w.number, field), w.field.has_value()) << '"' << w.number << '"';
        EXPECT_EQ(field, w.field.value_or("kept")) << '"' << w.number << '"';
    }
}

class FeeHeader : public TablesTest {
protected:
    std::vector<std::string> FeeRecords() { return data->Records("Fee.lf"); }
    // A Fee.lf without the template's header: what a rebuild from Hfee.clo leaves.
    void HeaderlessFeeFile() { data->CopyTemplate("Hfee.clo", "Fee.lf"); }
    // Gives back the number of the new record, by which the tests recognise the header afterwards.
    std::uint32_t AddHeader(const Row& row) { return data->Insert("Fee.lf", "FEEREC1", {row}).at(0); }
    // Opens the table without looking for the header, so a test can choose the index and position
    // from which LocateFeeHeader starts.
    void OpenTable(titan::TTable& table) {
        table.SetTableName(FeeHeaderTableName(dataPath));
        table.Open();
    }
    // The records as before, with the header's LastInvoiceUsed as given.
    static std::vector<std::string> WithLastInvoice(std::vector<std::string> records, std::uint32_t header,
                                                    const std::string& field) {
        // The replacement has the length of the field, so nothing behind it shifts, and comparing
        // whole records then proves that no other byte changed.
        for (std::string& r : records)
            if (AutoNumber(r) == header) r.replace(kLastInvoiceAt, field.size(), field);
        return records;
    }
};

// Whatever comes first in key 0 or key 5, or whichever index the table was left on, the
// header is the record with the header's codes, and only its last invoice number changes.
TEST_F(FeeHeader, IsFoundByItsCodesAndNotByItsPlace) {
    // build prepares the file and returns the number of the true header; before, where given,
    // moves the opened table away before the search.
    struct Case {
        const char* name;
        std::function<std::uint32_t()> build;  // gives the header's number
        std::function<void(titan::TTable&)> before;
    };
    const Case cases[] = {
        {"the template's header",
         [&] {
             // The template brings its header as record 1, so the transactions get later numbers.
             data->Fees({Transaction("00000001"), Transaction("00000002")});
             return 1u;
         },
         nullptr},
        {"a rebuilt file whose transactions were numbered before the header",
         [&] {
             // Here the transactions are stored first and take the lower numbers, and 00000500
             // also sorts after their sequence numbers. Neither the first number nor the first
             // sequence leads to the header.
             HeaderlessFeeFile();
             data->Fees({Transaction("00000001"), Transaction("00000002")});
             return AddHeader(HeaderRow("00000500"));
         },
         nullptr},
        {"a header whose sequence number sorts after the transactions'",
         [&] {
             // Done before the transaction is added, while the first record is still the
             // template's header.
             data->UpdateFirst("Fee.lf", "FEEREC1", {{"SequenceNumber", "99999999"}});
             data->Fees({Transaction("00000001")});
             return 1u;
         },
         nullptr},
        {"a record below seven blanks that is no header comes first in key 1",
         [&] {
             HeaderlessFeeFile();
             Row stray = HeaderRow("00000001");
             // Six bytes of 1 and a zero sort below the header's seven bytes of 1, yet the suffix
             // differs from the code, so this record must be passed over.
             stray["ClientCode"] = std::string(6, '\x01') + '\0';
             stray["CaseSuffix"] = Rj("1", 7);
             data->Insert("Fee.lf", "FEEREC1", {stray});
             return AddHeader(HeaderRow());
         },
         nullptr},
        {"the table left on another index, at its end",
         [&] {
             data->Fees({Transaction("00000001", Rj("7", 8)), Transaction("00000002")});
             return 1u;
         },
         [](titan::TTable& t) {
             // Leaves the table on a foreign index at its far end, so the search has to set its
             // own index and starting point.
             t.SetIndexName("4");
             t.Last();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own file: the previous one has already changed the header and added
        // records.
        FreshData();
        const std::uint32_t header = c.build();
        // The copy is taken after build and before the search, so that it covers every record the
        // write could touch.
        const std::vector<std::string> before = FeeRecords();
        titan::TTable table("FeeHeaderTB");
        OpenTable(table);
        if (c.before) c.before(table);
        ASSERT_EQ(LocateFeeHeader(table), TFeeHeaderStatus::Found);
        EXPECT_EQ(AutoNumber(RecText(FeeHeaderRecFromTable(table).AutoIncrement)), header);
        ASSERT_EQ(WriteLastInvoiceUsed(table, "1301"), TInvoiceNumberWrite::Written);
        // Closed before the records are read back, so the comparison sees the file and not the
        // table's state.
        table.Close();
        EXPECT_EQ(FeeRecords(), WithLastInvoice(before, header, "    1301"));
    }
}

TEST_F(FeeHeader, ChecksTheCodesAndTheLastInvoiceNumber) {
    auto header = [](std::string client, std::string suffix, std::string last) {
        Row row = HeaderRow();
        row["ClientCode"] = std::move(client);
        row["CaseSuffix"] = std::move(suffix);
        row["LastInvoiceUsed"] = std::move(last);
        return row;
    };
    struct Case {
        const char* name;
        // An empty value stands for a file with transactions but no header.
        std::optional<Row> header;
        TFeeHeaderStatus status;
    };
    // Equal codes, but not below seven blanks, so the record counts as a transaction and the
    // result is NoHeader, not InvalidHeader.
    const std::string blanks(7, ' ');
    const Case cases[] = {
        {"the template's codes", header(kHeaderCode, kHeaderCode, "       0"), TFeeHeaderStatus::Found},
        {"leading zeros", header(kHeaderCode, kHeaderCode, "00000012"), TFeeHeaderStatus::Found},
        {"codes just below the blanks", header("      \x1f", "      \x1f", "      12"), TFeeHeaderStatus::Found},
        {"codes that differ", header(kHeaderCode, std::string(7, '\x02'), "       0"), TFeeHeaderStatus::InvalidHeader},
        {"blank codes are a transaction's", header(blanks, blanks, "       0"), TFeeHeaderStatus::NoHeader},
        {"no header at all", std::nullopt, TFeeHeaderStatus::NoHeader},
        {"12A", header(kHeaderCode, kHeaderCode, "     12A"), TFeeHeaderStatus::BadLastInvoice},
        {"a blank number", header(kHeaderCode, kHeaderCode, ""), TFeeHeaderStatus::BadLastInvoice},
        {"a number left-aligned", header(kHeaderCode, kHeaderCode, "12"), TFeeHeaderStatus::BadLastInvoice},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshData();
        // The template's header would be found in each case, so the file starts without one.
        HeaderlessFeeFile();
        data->Fees({Transaction("00000001")});
        if (c.header) AddHeader(*c.header);
        titan::TTable table("FeeHeaderTB");
        std::string error;
        EXPECT_EQ(OpenFeeHeader(table, dataPath, error), c.status);
        // A header that is absent or wrong is told by the status alone; the text belongs to a
        // failed open.
        EXPECT_EQ(error, "");
        // With a bad number the header has still been found, so the table must stand on it and
        // show the field as it is.
        if (c.status == TFeeHeaderStatus::Found || c.status == TFeeHeaderStatus::BadLastInvoice) {
            std::string stored = c.header->at("LastInvoiceUsed");
            // The file pads the field with blanks to eight characters: "12" is read back as "12"
            // and six blanks.
            stored.resize(8, ' ');
            EXPECT_EQ(RecText(FeeHeaderRecFromTable(table).LastInvoiceUsed), stored) << "the table is on the header";
        }
    }
}

TEST_F(FeeHeader, SaysWhenThereIsNoFileToLookIn) {
    titan::TTable table("FeeHeaderTB");
    std::string error;
    HeaderlessFeeFile();
    // An empty file opens normally, so it differs from both a missing file and an unreadable one.
    EXPECT_EQ(OpenFeeHeader(table, dataPath, error), TFeeHeaderStatus::NoHeader) << "an empty Fee.lf";
    // The file has to be let go before it can be deleted.
    table.Close();
    ASSERT_EQ(btrieve::DeleteDataFile(dataPath + "\\Fee.lf"), btrieve::StatusOk);
    EXPECT_EQ(OpenFeeHeader(table, dataPath, error), TFeeHeaderStatus::NoFeeFile);
    // A plain text file under the same name exists but cannot be opened as data, the one case here
    // that must bring an error text.
    std::ofstream(machine.HostPath(dataPath + "\\Fee.lf")) << "not a data file";
    EXPECT_EQ(OpenFeeHeader(table, dataPath, error), TFeeHeaderStatus::OpenFailed);
    EXPECT_NE(error, "");
}

TEST_F(FeeHeader, CarriesEveryOtherByteAsItLies) {
    // Packed fields with half-bytes above 9 and a sign other than F or D, which no
    // conversion through a number would give back, and a sequence number that puts the
    // header last in key 5.
    const std::string odd = Bytes("T251231DABCD") + Bytes("        ") + Bytes("xF") + Bytes("\xAB\xCD\xEF\x1C") +
                            Bytes("\x99\x99\x99\x99\x99\x9C") + Bytes("EMP2") + Bytes("\x00\x00\x00\x0A") +
                            Bytes("\x12\x34\x56\x78\x9A\xBC") + Bytes("INV00001") +
                            Bytes("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF");
    // Ties the hand-written bytes to the struct: they must fill it exactly from Type to the end,
    // 62 bytes in all.
    ASSERT_EQ(odd.size(), FeeHeaderRecLength - offsetof(TFeeHeaderRec, Type));
    data->Fees({Transaction("00000001")});
    {
        // The block ends the other station's access before the table opens the file.
        OtherStation other(dataPath + "\\Fee.lf");
        ASSERT_EQ(other.Read(1), btrieve::StatusOk);
        std::string bytes = odd;
        // The field lies 12 bytes after Type. It is given a valid 77, because blanks there would
        // stop the test with BadLastInvoice.
        bytes.replace(kLastInvoiceAt - offsetof(TFeeHeaderRec, Type), 8, "      77");
        ASSERT_EQ(other.Rewrite(offsetof(TFeeHeaderRec, Type), bytes), btrieve::StatusOk);
    }
    const std::vector<std::string> before = FeeRecords();
    titan::TTable table("FeeHeaderTB");
    std::string error;
    ASSERT_EQ(OpenFeeHeader(table, dataPath, error), TFeeHeaderStatus::Found);
    ASSERT_EQ(WriteLastInvoiceUsed(table, "78"), TInvoiceNumberWrite::Written);
    EXPECT_EQ(FeeRecords(), WithLastInvoice(before, 1, "      78"));
}

// The table must be back in browse after each refusal; left in edit, it would disturb the next
// attempt on the same table.
TEST_F(FeeHeader, ARefusedNumberOrAHeldHeaderChangesNothing) {
    titan::TTable table("FeeHeaderTB");
    std::string error;
    ASSERT_EQ(OpenFeeHeader(table, dataPath, error), TFeeHeaderStatus::Found);
    const std::vector<std::string> before = FeeRecords();
    for (const char* number : {"123456789", "12A", "", "-1"}) {
        EXPECT_EQ(WriteLastInvoiceUsed(table, number), TInvoiceNumberWrite::Refused) << '"' << number << '"';
        EXPECT_EQ(table.State(), titan::TDataSetState::dsBrowse);
    }
    {
        OtherStation other(dataPath + "\\Fee.lf");
        // The second argument asks for a lock, which ends with the block, so the same write
        // succeeds further down.
        ASSERT_EQ(other.Read(1, true), btrieve::StatusOk);
        EXPECT_EQ(WriteLastInvoiceUsed(table, "9"), TInvoiceNumberWrite::Refused) << "another station holds it";
        EXPECT_EQ(table.State(), titan::TDataSetState::dsBrowse);
    }
    EXPECT_EQ(FeeRecords(), before);
    EXPECT_EQ(WriteLastInvoiceUsed(table, "9"), TInvoiceNumberWrite::Written);
    EXPECT_EQ(FeeRecords(), WithLastInvoice(before, 1, "       9"));
}

TEST_F(FeeHeader, TheComputedNumberIsWorkedOutWhileTheHeaderIsHeld) {
    // The three numbers differ on purpose: 1300 in the fees is above 1234 in the history, so the
    // result is 1301, and the 5000 in the header plays no part.
    data->LastInvoiceUsed("5000");
    data->Fees({Transaction("00000001", Rj("1300", 8))});
    data->HistoryBills({{{"Client Code", "SMITH"}, {"Invoice Number", Rj("1234", 8)}}});
    titan::TTable table("FeeHeaderTB");
    std::string error;
    ASSERT_EQ(OpenFeeHeader(table, dataPath, error), TFeeHeaderStatus::Found);
    const std::vector<std::string> before = FeeRecords();

    OtherStation other(dataPath + "\\Fee.lf");
    // Empty until the first call comes through, so the other station tries for the lock just once.
    std::optional<int> lockMeanwhile;
    // Runs in the middle of the computation, the moment at which another station could take the
    // header if it were not yet locked.
    SetBtrCallHook([&](int op, void* pb, void* buffer, int* length, void* key, int keyNumber) {
        // The first record-manager call of the computation.
        if (!lockMeanwhile) {
            lockMeanwhile = other.Read(1, true);
            // Should the lock be granted after all, it is given back, so that the test fails on
            // its status and not on a blocked write.
            if (*lockMeanwhile == btrieve::StatusOk) other.Unlock();
        }
        return BTRV(op, pb, buffer, length, key, keyNumber);
    });
    std::string number;
    EXPECT_EQ(WriteHighestInvNumPlus1(table, number), TInvoiceNumberWrite::Written);
    // The hook refers to local variables, and the checks below should run on plain calls.
    SetBtrCallHook(nullptr);
    EXPECT_EQ(lockMeanwhile, btrieve::StatusRecordLocked);
    EXPECT_EQ(number, "1301") << "the billing data decides, whatever the current number";
    EXPECT_EQ(FeeRecords(), WithLastInvoice(before, 1, "    1301"));
    EXPECT_EQ(other.Read(1, true), btrieve::StatusOk) << "the post lets the header go";
}

TEST_F(FeeHeader, ANumberThatCannotBeWorkedOutLeavesTheHeaderAlone) {
    // One invoice number that is not a number makes the highest one unknown; it is not skipped in
    // favour of the others.
    data->Bills({{{"Client Code", "SMITH"}, {"Invoice Number", Rj("12A", 8)}}});
    titan::TTable table("FeeHeaderTB");
    std::string error;
    ASSERT_EQ(OpenFeeHeader(table, dataPath, error), TFeeHeaderStatus::Found);
    const std::vector<std::string> before = FeeRecords();
    std::string number = "untouched";
    EXPECT_EQ(WriteHighestInvNumPlus1(table, number), TInvoiceNumberWrite::NotDetermined);
    EXPECT_EQ(number, "untouched");
    EXPECT_EQ(table.State(), titan::TDataSetState::dsBrowse);
    EXPECT_EQ(FeeRecords(), before);
    OtherStation other(dataPath + "\\Fee.lf");
    // The header is locked before the computation starts, so the failing path has to release it
    // too, or other stations would be shut out.
    EXPECT_EQ(other.Read(1, true), btrieve::StatusOk) << "the header's lock was let go";
}

}  // namespace
