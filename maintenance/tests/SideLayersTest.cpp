// One record, two layers: what a table writes the direct record layer reads byte for
// byte, and the other way round, for every side file and its deleted copy; and the
// record layer's own field names bind the bytes the records here put there.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/BtrFiles.h"
#include "core/QvFileStructure.h"
#include "maintenance/records/SideFiles.h"
#include "maintenance/records/SideRecs.h"
#include "maintenance/tests/SideRecKit.h"
#include "platform/titan/Table.h"
#include "testsupport/SilentAbort.h"

namespace {

using siderectest::SideRecTest;

class SideLayers : public SideRecTest {};

// Reads the record number from the first four bytes, lowest byte first: 01 02 00 00 gives 2 * 256
// + 1 = 513. The loop tests before it counts down, so the body sees 3, 2, 1, 0 and the unsigned
// index never has to go below zero. The caller must pass at least four bytes.
std::uint32_t Number(std::string_view bytes) {
    std::uint32_t n = 0;
    for (std::size_t b = 4; b-- > 0;) n = n << 8 | static_cast<unsigned char>(bytes[b]);
    return n;
}

// Every field filled, none with its own width, two records with different keys.
std::pair<TClientRec, TClientRec> Clients() {
    TClientRec c;
    c.ClientCode = "ACME";
    c.First6LastName = "ROADRU";
    c.ClientFirstName = "Wile E.";
    c.ClientLastName = "Roadrunner-Coyote";
    c.SecondNameLine = "c/o Acme Corporation";
    c.AddressLine1 = "1 Desert Road";
    c.AddressLine2 = "Suite 9";
    c.City = "Phoenix";
    c.StateZipCountry = "AZ 85001";
    c.Phone1 = "602-555-0100";
    c.Phone2 = "602-555-0199";
    c.OfficeCode = "PH";
    c.CCA = "WEC";
    c.ClientType1 = "CO";
    c.ClientType2 = "IN";
    c.BillingRateCode = "R2";
    c.SalesTax = "6";
    c.FinanceCharge = "Y";
    c.AltBillingFormat = "ST1";
    c.Unassigned = "1";
    c.Threshhold = 2500;
    TClientRec d = c;
    // The second client carries the awkward values: a code byte above 7F, a negative amount, and
    // an empty field that has to come back as blanks.
    d.ClientCode = "BETA\xC9";
    d.Threshhold = -99999;
    d.Unassigned = "";
    return {c, d};
}

std::pair<TCaseDescRec, TCaseDescRec> CaseDescs() {
    // The leading 0 stands in for the record number, which the file gives on insert. In the text,
    // a hex escape takes in every hex digit that follows it, so the letter t and the blank are
    // what end the two escapes here.
    TCaseDescRec a{0, "ACME", "      1", "02", "Second line of the matter, \xE9t\xE9 2025"};
    TCaseDescRec b{0, "ACME", "      1", "20", "Last line"};
    return {a, b};
}

std::pair<TCaseAddrRec, TCaseAddrRec> CaseAddrs() {
    TCaseAddrRec a{0,         "ACME",     "     12",    "S",       "Acme Corporation", "Accounts payable",
                   "PO Box 7", "Dock 3",  "Tucson",     "AZ 85701", "520-555-0101",      "520-555-0102"};
    TCaseAddrRec b = a;
    // Client and case stay the same, so the address type alone tells the two records' keys apart.
    b.AddressType = "X";
    b.Name1 = "Second address";
    return {a, b};
}

std::pair<TFeeSplitRec, TFeeSplitRec> FeeSplits() {
    // The shares are whole numbers with four decimals implied: 333333 is 33.3333 and 666667 is
    // 66.6667, together 1000000 or 100.0000. The -1 is the smallest negative share, -0.0001, and
    // checks the sign.
    return {{0, "KVT", "    100", "ACME", "      1", 333333, 500000},
            {0, "KVT", "    100", "BETA", "      7", 666667, -1}};
}

std::pair<TTrDescRec, TTrDescRec> TrDescs() {
    return {{0, "00012345", "0", "Research on the lease, first part of a long description that fills its li"},
            {0, "00012345", "1", "ne and goes on"}};
}

// The first record written through a table and read through the layer; the second
// written through the layer and read through a table; both compared as whole records.
template <class R>
void ExpectBothWays(TSideFile file, const std::pair<R, R>& records) {
    // One function serves eight files, so each failure message has to name the file it is about.
    const std::string what = SideFileInfo(file).FileName;
    const int slot = 60;
    titan::TTable table;
    // The table is on key 0, as the direct layer is below. Both sides then agree on which record
    // is the first and which the last.
    OpenSideTable(table, file, "0");
    const std::uint32_t first = AppendSideRec(table, records.first);
    EXPECT_NE(first, 0u) << what << ": the file gives the number";

    OpenBtrFile(slot, SideFilePath(file), 0);
    SetIndex(slot, 0);
    // RecordLength counts the four bytes of the record number too, so the buffer holds the whole
    // record and the data starts at offset 4.
    TDynCharArr buffer(R::RecordLength);
    bool eof = false;
    GetFirstRec(slot, buffer, eof, NoLock);
    ASSERT_FALSE(eof) << what;
    EXPECT_EQ(Number(buffer.View()), first) << what;
    EXPECT_EQ(buffer.Str().substr(4), RecData(records.first)) << what;
    // Turning the record into bytes and back must lose nothing, so fields that already have their
    // full width have to come through unchanged.
    EXPECT_EQ(RecFromBytes<R>(RecToBytes(RecFromBuffer<R>(buffer))), RecFromBuffer<R>(buffer)) << what;

    // RecData leaves out the record number, here as in the comparison above. The number is the
    // file's to give.
    InsertRec(slot, RecData(records.second));
    GetLastRec(slot, buffer, eof, NoLock);
    ASSERT_FALSE(eof) << what;
    EXPECT_EQ(buffer.Str().substr(4), RecData(records.second)) << what;
    // The table was open before the other layer inserted the record, and Last has to find it all
    // the same. The comparison that follows takes in the number as well, since both sides now read
    // the same stored record.
    table.Last();
    EXPECT_EQ(RecToBytes(RecFromTable<R>(table)), buffer.Str()) << what;
    EXPECT_EQ(RecFromTable<R>(table), RecFromBuffer<R>(buffer)) << what;
    // Every call uses the same slot, so it has to be free again before the next file is opened in
    // it.
    CloseBtrFile(slot);
}

TEST_F(SideLayers, WhatOneLayerWritesTheOtherReadsByteForByte) {
    ExpectBothWays(TSideFile::Client, Clients());
    ExpectBothWays(TSideFile::ClientSave, Clients());
    ExpectBothWays(TSideFile::CaseDesc, CaseDescs());
    ExpectBothWays(TSideFile::CaseDescSave, CaseDescs());
    ExpectBothWays(TSideFile::CaseAddr, CaseAddrs());
    ExpectBothWays(TSideFile::CaseAddrSave, CaseAddrs());
    ExpectBothWays(TSideFile::FeeSplit, FeeSplits());
    ExpectBothWays(TSideFile::TrDesc, TrDescs());
}

TEST_F(SideLayers, TheTablesFieldsShowTheRecordsValues) {
    titan::TTable clients, splits;
    OpenSideTable(clients, TSideFile::Client);
    AppendSideRec(clients, Clients().first);
    EXPECT_EQ(clients.FieldByName("Client Code").AsString(), "ACME");
    EXPECT_EQ(clients.FieldByName("Client Last Name").AsString(), "Roadrunner-Coyote");
    EXPECT_EQ(clients.FieldByName("Threshhold").AsFloat(), 2500.0);

    OpenSideTable(splits, TSideFile::FeeSplit);
    AppendSideRec(splits, FeeSplits().second);
    EXPECT_EQ(splits.FieldByName("ReceptorCase").AsString(), "      7");
    // The table divides the stored whole number by 10000: 666667 shows as 66.6667, and -1 below as
    // -0.0001.
    EXPECT_DOUBLE_EQ(splits.FieldByName("FeePerCent").AsFloat(), 66.6667);
    EXPECT_DOUBLE_EQ(splits.FieldByName("CostPerCent").AsFloat(), -0.0001);

    // A record edited in place keeps its number and takes every other field.
    TFeeSplitRec changed = FeeSplits().first;
    // A number the file did not give. If EditSideRec wrote it, the check on AutoIncr below would
    // fail.
    changed.AutoIncr = 999;
    // After the append the table stands on the new record, so this reads the one that is about to
    // be edited.
    const TFeeSplitRec before = RecFromTable<TFeeSplitRec>(splits);
    EditSideRec(splits, changed);
    const TFeeSplitRec after = RecFromTable<TFeeSplitRec>(splits);
    EXPECT_EQ(after.AutoIncr, before.AutoIncr);
    // With the kept number put back, the records can be compared whole. The trip through bytes
    // pads the short texts, "KVT" for example, to the field widths that a record read from the
    // table has.
    changed.AutoIncr = before.AutoIncr;
    EXPECT_EQ(after, RecFromBytes<TFeeSplitRec>(RecToBytes(changed)));
    // Still one record, so the edit replaced it and did not add another.
    EXPECT_EQ(data.Records("FSplit.lf").size(), 1u);
}

TEST_F(SideLayers, ATableOfAnotherRecordIsRefused) {
    titan::TTable table;
    // The message names the table by this property, so it has to be set for the text below to
    // match.
    table.Name = "CDescTB";
    OpenSideTable(table, TSideFile::CaseDesc);
    // The table's own layout decides which record type may be read from it. A mismatch aborts
    // before any bytes are taken for the wrong fields.
    EXPECT_EQ(testsupport::SilentAbortText([&] { RecFromTable<TTrDescRec>(table); }),
              "The table CDescTB holds CASEDESC records, not TRDESC.");
}

// The record layer names the fields of standard files 1 and 7 itself.
TEST_F(SideLayers, TheRecordLayersFieldNamesBindTheSameBytes) {
    // The trip through bytes gives every text its full field width. The layer's fields show the
    // stored bytes with their blanks, so the bare values would not compare equal.
    TClientRec client = RecFromBytes<TClientRec>(RecToBytes(Clients().first));
    TCaseAddrRec addr = RecFromBytes<TCaseAddrRec>(RecToBytes(CaseAddrs().first));
    {
        titan::TTable clients, addrs;
        OpenSideTable(clients, TSideFile::Client);
        // The file's number goes back into the record, because the field "Auto" is compared with
        // its first four bytes. The block then ends the tables before the record layer opens the
        // same files.
        client.AutoIncrement = AppendSideRec(clients, client);
        OpenSideTable(addrs, TSideFile::CaseAddr);
        addr.AutoIncr = AppendSideRec(addrs, addr);
    }
    // The switch is global and is on only while the two files are opened. The fields bound then
    // can still be read after it is off again.
    UseFieldLayouts = true;
    OpenStdFile(YClientNum);
    OpenStdFile(CaseAddrNum);
    UseFieldLayouts = false;
    ASSERT_TRUE(IsFileOpen(YClientNum));
    ASSERT_TRUE(IsFileOpen(CaseAddrNum));

    // The key is the client code at its full width of 7, blanks included.
    ASSERT_TRUE(ClStructure->ReadByKey("ACME   ", SearchEqual));
    // The position in this list is the field's number in the layer, from 0 for "Auto" to 22 for
    // "Threshhold", so the order matters. The two layouts cut one stretch differently: the first
    // character of Unassigned is the layer's "Active", and the rest is its "Unassigned". The
    // amount is compared as raw bytes, the last three of the 393.
    const std::vector<std::pair<const char*, std::string>> clientFields = {
        {"Auto", RecToBytes(client).substr(0, 4)},
        {"Code", client.ClientCode},
        {"CapLastName", client.First6LastName},
        {"FirstName", client.ClientFirstName},
        {"LastName", client.ClientLastName},
        {"SecondNameLine", client.SecondNameLine},
        {"AddLine1", client.AddressLine1},
        {"AddLine2", client.AddressLine2},
        {"City", client.City},
        {"StateZip", client.StateZipCountry},
        {"Phone1", client.Phone1},
        {"Phone2", client.Phone2},
        {"OfficeCode", client.OfficeCode},
        {"CCACode", client.CCA},
        {"Type1Code", client.ClientType1},
        {"Type2Code", client.ClientType2},
        {"BillRateCode", client.BillingRateCode},
        {"SalesTax", client.SalesTax},
        {"FinanceCharge", client.FinanceCharge},
        {"AltBillFmtCode", client.AltBillingFormat},
        {"Active", client.Unassigned.substr(0, 1)},
        {"Unassigned", client.Unassigned.substr(1)},
        {"Threshhold", RecToBytes(client).substr(390, 3)},
    };
    for (std::size_t i = 0; i < clientFields.size(); ++i) {
        const auto field = ClStructure->GetField(static_cast<int>(i));
        ASSERT_TRUE(field) << i;
        EXPECT_EQ(field->FName, clientFields[i].first);
        EXPECT_EQ(field->FData, clientFields[i].second) << field->FName;
    }
    // The same three bytes read as a number have to give the scaled whole number that the record
    // holds, sign included.
    EXPECT_EQ(ClStructure->GetField(22)->GetAsScaledInt(), client.Threshhold);

    // Three parts without separators: the client code in 7 characters, the right-justified case
    // suffix in 7, and the address type in 1.
    ASSERT_TRUE(AdStructure->ReadByKey("ACME        12S", SearchEqual));
    // The layer has a single field for client code and case suffix, 14 characters in all, where
    // the record has two.
    const std::vector<std::pair<const char*, std::string>> addrFields = {
        {"Auto", RecToBytes(addr).substr(0, 4)},
        {"Code", addr.ClientCode + addr.CaseSuffix},
        {"AddressType", addr.AddressType},
        {"FullName", addr.Name1},
        {"SecondNameLine", addr.Name2},
        {"AddLine1", addr.AddressLine1},
        {"AddLine2", addr.AddressLine2},
        {"City", addr.City},
        {"StateZip", addr.StateZipCountry},
        {"Phone1", addr.Phone1},
        {"Phone2", addr.Phone2},
    };
    for (std::size_t i = 0; i < addrFields.size(); ++i) {
        const auto field = AdStructure->GetField(static_cast<int>(i));
        ASSERT_TRUE(field) << i;
        EXPECT_EQ(field->FName, addrFields[i].first);
        EXPECT_EQ(field->FData, addrFields[i].second) << field->FName;
    }
}

// Fee splits and case descriptions bind as bare buffers of their record length.
TEST_F(SideLayers, TheBareBuffersOfStandardFilesFourAndFiveHoldTheRecord) {
    titan::TTable splits, descs;
    OpenSideTable(splits, TSideFile::FeeSplit);
    AppendSideRec(splits, FeeSplits().first);
    OpenSideTable(descs, TSideFile::CaseDesc);
    AppendSideRec(descs, CaseDescs().first);

    OpenStdFile(FSplitNum);
    OpenStdFile(CdescNum);
    ASSERT_TRUE(IsFileOpen(FSplitNum));
    ASSERT_TRUE(IsFileOpen(CdescNum));
    struct Case {
        PQVFileStructure structure;
        std::string expected;
    };
    // Each table still stands on the record it has just appended, so the expected bytes include
    // the number the file gave.
    for (const Case& c : {Case{FsStructure, RecToBytes(RecFromTable<TFeeSplitRec>(splits))},
                          Case{CdStructure, RecToBytes(RecFromTable<TCaseDescRec>(descs))}}) {
        // The file holds this one record, so the first is the one to compare, whatever key the
        // structure is on.
        c.structure->ReadFirst();
        ASSERT_FALSE(c.structure->GetEof());
        TDynCharArr buffer;
        c.structure->GetBuffer(buffer);
        EXPECT_EQ(buffer.Str(), c.expected);
    }
    TDynCharArr split;
    FsStructure->GetBuffer(split);
    // The bare buffer has no named fields, but the record type finds the share at its place in it:
    // 333333, which is 33.3333.
    EXPECT_EQ(RecFromBuffer<TFeeSplitRec>(split).FeePerCent, 333333);
}

}  // namespace
