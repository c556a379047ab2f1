// A case's description lines, addresses and receptors, and a transaction's full
// description, read on key 1 from fixture records laid in around them.
#include "maintenance/records/SideLookups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "maintenance/records/SideFiles.h"
#include "maintenance/tests/SideRecKit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/titan/Table.h"

namespace {

using siderectest::Filled;
using siderectest::Padded;
using siderectest::SideRecTest;
using testsupport::Rj;
using testsupport::Row;
using testsupport::Rows;

class SideLookups : public SideRecTest {
protected:
    // The suffix is right-justified to 7 characters, as in the file, so that case 2 sorts before
    // case 12.
    Row Desc(const std::string& client, const std::string& suffix, const std::string& num, const std::string& text) {
        return {{"ClientCode", client}, {"CaseSuffix", Rj(suffix, 7)}, {"DescNum", num}, {"Descr", text}};
    }
    // The records of the file on key 1, each as "client/suffix/line".
    std::vector<std::string> DescKeys() {
        std::vector<std::string> keys;
        for (const std::string& r : data.Records("Cdesc.lf", 1)) keys.push_back(r.substr(4, 7) + "/" + r.substr(11, 9));
        return keys;
    }
};

TEST_F(SideLookups, ACaseKeepsARecordForEachFilledLineAndNoneForABlankOne) {
    // Neighbours on both sides of the case in key 1 order.
    data.CaseDescriptions({Desc("ACME", "1", "02", "Before"), Desc("ACME", "12", "02", "After")});
    titan::TTable cdesc;
    OpenSideTable(cdesc, TSideFile::CaseDesc);

    TCaseDescLines lines;
    // Index 1 is the description's first line. It is filled here to show that the writer leaves it
    // alone and makes no record for it.
    lines[1] = "Line one lives in the case record";
    WriteCaseDescLines(cdesc, "ACME", Rj("2", 7), lines);
    EXPECT_EQ(DescKeys(), (std::vector<std::string>{"ACME   /      102", "ACME   /     1202"}))
        << "a one-line description has no record";

    lines[2] = "Second line";
    lines[5] = "Fifth line";
    WriteCaseDescLines(cdesc, "ACME", Rj("2", 7), lines);
    EXPECT_EQ(DescKeys(), (std::vector<std::string>{"ACME   /      102", "ACME   /      202", "ACME   /      205",
                                                    "ACME   /     1202"}));
    TCaseDescLines read = ReadCaseDescLines(cdesc, "ACME", Rj("2", 7));
    // Indexes 0 and 1 are part of the array but never come from this file, so they must stay
    // empty. A line that is found comes back at its full 50 characters.
    for (int line = 0; line <= LastCaseDescLine; ++line) {
        const std::string expected = line == 2 ? Padded("Second line", 50)
                                     : line == 5 ? Padded("Fifth line", 50)
                                                 : "";
        EXPECT_EQ(read[static_cast<std::size_t>(line)], expected) << "line " << line;
    }

    // Line 5 emptied, line 3 added, line 2 given again with its padding.
    const auto before = data.Records("Cdesc.lf", 1);
    lines[5] = "   ";
    lines[3] = "Third line";
    lines[2] = Padded("Second line", 50);
    WriteCaseDescLines(cdesc, "ACME", Rj("2", 7), lines);
    EXPECT_EQ(DescKeys(), (std::vector<std::string>{"ACME   /      102", "ACME   /      202", "ACME   /      203",
                                                    "ACME   /     1202"}));
    EXPECT_EQ(data.Records("Cdesc.lf", 1)[1], before[1]) << "line 2 as it was, under its own number";
    EXPECT_EQ(ReadCaseDescLines(cdesc, "ACME", Rj("2", 7))[3], Padded("Third line", 50));

    // A changed text is rewritten in place, under the record's own number.
    const auto added = data.Records("Cdesc.lf", 1);
    lines[3] = "Third line, longer now";
    WriteCaseDescLines(cdesc, "ACME", Rj("2", 7), lines);
    const auto rewritten = data.Records("Cdesc.lf", 1);
    ASSERT_EQ(rewritten.size(), added.size());
    EXPECT_EQ(rewritten[2].substr(0, 20), added[2].substr(0, 20));
    EXPECT_EQ(rewritten[2].substr(20), Padded("Third line, longer now", 50));
    // The neighbouring case must come through all the writes above with its text intact.
    EXPECT_EQ(ReadCaseDescLines(cdesc, "ACME", Rj("1", 7))[2], Padded("Before", 50));
}

TEST_F(SideLookups, LinesOutsideTwoToTwentyAreNoLinesOfTheDescription) {
    data.CaseDescriptions({Desc("BETA", "7", "01", "stray"), Desc("BETA", "7", "20", "last"),
                           Desc("BETA", "7", "21", "stray"), Desc("BETA", "7", "  ", "stray")});
    titan::TTable cdesc;
    OpenSideTable(cdesc, TSideFile::CaseDesc);
    const TCaseDescLines read = ReadCaseDescLines(cdesc, "BETA", Rj("7", 7));
    for (int line = 0; line < LastCaseDescLine; ++line) EXPECT_EQ(read[static_cast<std::size_t>(line)], "") << line;
    EXPECT_EQ(read[20], Padded("last", 50));

    // A fresh set of lines is all blank, so this clears the case. Only records numbered 02 to 20
    // may go.
    WriteCaseDescLines(cdesc, "BETA", Rj("7", 7), TCaseDescLines{});
    EXPECT_EQ(DescKeys(), (std::vector<std::string>{"BETA   /      7  ", "BETA   /      701", "BETA   /      721"}))
        << "the blank lines 2 to 20 went, the rest stays";
}

TEST_F(SideLookups, ADeletedCasesLinesAreReadFromTheCopy) {
    // The deleted copy has the same layout as the live file, so the same function reads it. Only
    // the table it is given differs.
    data.Insert("CdescSav.lf", "CASEDESC", {Desc("GONE", "3", "04", "kept for the conflict check")});
    titan::TTable saved;
    OpenSideTable(saved, TSideFile::CaseDescSave);
    EXPECT_EQ(ReadCaseDescLines(saved, "GONE", Rj("3", 7))[4], Padded("kept for the conflict check", 50));
}

TEST_F(SideLookups, ATransactionsDescriptionIsItsLinesFromZeroOnJoined) {
    // Filled brings both lines to exactly 78 characters, the width of the field, so that they join
    // without blanks between them. Only the short last line gets padding.
    const std::string line0 = Filled("Drafted the lease and reviewed the landlord's counter-proposal, then cal", 78);
    const std::string line1 = Filled("led the client to discuss the clauses on repairs and the deposit. ", 78);
    const std::string line2 = "Follow-up letter.";
    const auto tr = [](const std::string& seq, const std::string& suffix, const std::string& text) {
        return Row{{"SequenceNumber", seq}, {"SequenceSuffix", suffix}, {"Description", text}};
    };
    data.Insert("TrDesc.lf", "TRDESC",
                {tr("00001235", "0", "the next transaction"), tr("00001234", "2", line2),
                 tr("00001233", "9", "the transaction before"), tr("00001234", "0", line0),
                 tr("00001234", " ", "below line 0"), tr("00001234", "1", line1),
                 tr(std::string(8, '\x01'), "\x01", "5000"), tr("00009999", "0", "much later")});
    titan::TTable trDesc;
    // Opened on key 0 on purpose: the function has to switch to key 1 itself, as the check on
    // IndexName below shows.
    OpenSideTable(trDesc, TSideFile::TrDesc, "0");

    const std::string joined = ReadTransactionDescription(trDesc, "00001234");
    EXPECT_EQ(joined, line0 + line1 + Padded(line2, 78));
    EXPECT_EQ(trDesc.IndexName(), "1");
    EXPECT_EQ(trDesc.FieldByName("SequenceNumber").AsString(), "00001235") << "stopped at the next transaction";
    EXPECT_EQ(ReadTransactionDescription(trDesc, "00001235"), Padded("the next transaction", 78));
    EXPECT_EQ(ReadTransactionDescription(trDesc, "00001236"), "") << "past the last line of the file";
    EXPECT_EQ(ReadTransactionDescription(trDesc, "0000123"), "") << "a shorter number is another number";
    EXPECT_EQ(ReadTransactionDescription(trDesc, "00001230"), "") << "between two numbers";
}

// A line whose text a writer ended with a zero byte joins as the tables show it, so
// that the description a tool reads is the one the conflict check searches.
TEST_F(SideLookups, ALineEndedByAZeroByteJoinsAsItsTextInBlanks) {
    const auto tr = [](const std::string& suffix, const std::string& text) {
        return Row{{"SequenceNumber", "00000077"}, {"SequenceSuffix", suffix}, {"Description", text}};
    };
    // The length is passed because a string made from the bare literal would end at the first zero
    // byte, and the bytes after it would never reach the file.
    data.Insert("TrDesc.lf", "TRDESC", {tr("0", std::string("Call with\0\x7f\x01 left over", 23)), tr("1", "the client")});
    titan::TTable trDesc;
    OpenSideTable(trDesc, TSideFile::TrDesc);
    // Everything from the zero byte on becomes blanks up to 78 characters, so the next line still
    // starts at its usual place.
    EXPECT_EQ(ReadTransactionDescription(trDesc, "00000077"), Padded("Call with", 78) + Padded("the client", 78));
}

TEST_F(SideLookups, TheReceptorsOfADummyCaseEndAtTheNextDummyCase) {
    const auto split = [](const std::string& dc, const std::string& ds, const std::string& rc, const std::string& rs,
                          const std::string& fee) {
        return Row{{"DummyClient", dc}, {"DummyCase", Rj(ds, 7)}, {"ReceptorClient", rc},
                   {"ReceptorCase", Rj(rs, 7)}, {"FeePerCent", fee},  {"CostPerCent", fee}};
    };
    // The neighbours are chosen to catch a loose comparison: dummy case 1000 begins with the same
    // digits as 100, and client KVS has a case 100 of its own.
    data.Insert("FSplit.lf", "FEESPLIT",
                {split("KVT", "100", "BETA", "7", "25"), split("KVT", "1000", "ZED", "1", "100"),
                 split("KVT", "100", "ACME", "12", "50"), split("KVS", "100", "NOPE", "1", "100"),
                 split("KVT", "100", "ACME", "2", "25")});
    titan::TTable fsplit;
    OpenSideTable(fsplit, TSideFile::FeeSplit);
    // A range left over from earlier use. With it still in force no record of KVT could be seen,
    // so ReadReceptors has to lift it.
    fsplit.SetRange({"KVS"}, {"KVS"});

    const std::vector<TFeeSplitRec> receptors = ReadReceptors(fsplit, "KVT", Rj("100", 7));
    std::vector<std::string> seen;
    // Summed as whole numbers, so no rounding comes in: 250000 + 500000 + 250000 = 1000000.
    std::int64_t total = 0;
    for (const TFeeSplitRec& r : receptors) {
        seen.push_back(r.ReceptorClient + r.ReceptorCase);
        total += r.FeePerCent;
    }
    // Case 2 comes before case 12 because the suffixes are right-justified. As plain text, "12"
    // would sort before "2".
    EXPECT_EQ(seen, (std::vector<std::string>{"ACME         2", "ACME        12", "BETA         7"}))
        << "in key 1 order, the range on the table ended";
    EXPECT_EQ(total, 1000000) << "the shares add up to 100.0000 %";
    EXPECT_EQ(fsplit.FieldByName("DummyCase").AsString(), Rj("1000", 7)) << "the read stopped at the next dummy case";
    EXPECT_FALSE(fsplit.Eof());
    // There is no dummy case 10. The right-justified suffix must match whole, so neither 100 nor
    // 1000 may answer for it.
    EXPECT_TRUE(ReadReceptors(fsplit, "KVT", Rj("10", 7)).empty());
    EXPECT_EQ(ReadReceptors(fsplit, "KVT", Rj("1000", 7)).size(), 1u);
}

TEST_F(SideLookups, TheAddressesOfACaseAreARangeOfKeyOne) {
    const auto addr = [](const std::string& client, const std::string& suffix, const std::string& type,
                         const std::string& name) {
        return Row{{"Client Code", client}, {"Case Suffix", Rj(suffix, 7)}, {"Address Type", type}, {"Name1", name}};
    };
    // Client ACM and case 12 lie close to the case that is read and must stay out of the range.
    // The type Z record goes in first but has to come out last.
    data.Insert("CaseAddr.lf", "CASEADDR",
                {addr("ACME", "1", "Z", "hidden"), addr("ACME", "1", "X", "first additional"),
                 addr("ACME", "12", "S", "other case"), addr("ACME", "1", "S", "substitute"),
                 addr("ACME", "1", "X", "second additional"), addr("ACM", "1", "S", "other client")});
    data.Insert("AddrSave.lf", "CASEADDR", {addr("ACME", "1", "S", "deleted case")});
    titan::TTable caseAddr, saved;
    OpenSideTable(caseAddr, TSideFile::CaseAddr);
    OpenSideTable(saved, TSideFile::CaseAddrSave);

    std::vector<std::string> seen;
    for (const TCaseAddrRec& a : ReadCaseAddresses(caseAddr, "ACME", Rj("1", 7)))
        seen.push_back(a.AddressType + rtl::TrimRight(a.Name1));
    // Key 1 orders the addresses by type. The two of type X come out in the order they went in.
    EXPECT_EQ(seen, (std::vector<std::string>{"Ssubstitute", "Xfirst additional", "Xsecond additional", "Zhidden"}));
    // The copy holds one address for the same client and case, so a count of one shows that the
    // live file's four were not read.
    ASSERT_EQ(ReadCaseAddresses(saved, "ACME", Rj("1", 7)).size(), 1u);
    EXPECT_TRUE(ReadCaseAddresses(caseAddr, "ACME", Rj("2", 7)).empty());
}

}  // namespace
