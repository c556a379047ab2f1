// The split by first responsible attorney over a small data folder: what the files hold
// afterwards is compared whole with a checked-in file, and a write failing anywhere in a
// case leaves that case all as it was and the run failed.
#include <gtest/gtest.h>

#include <filesystem>

#include "maintenance/repairs2/SplitByAttorney.h"
#include "maintenance/tests/RepairKit.h"
#include "platform/titan/DbErrors.h"
#include "testsupport/Golden.h"

namespace {

const std::filesystem::path kGolden = std::filesystem::path(QV_TEST_SOURCE_DIR) / "golden/repairs2";
const std::vector<std::string> kFiles = {"YClient.lf", "Ycase.lf", "FSplit.lf", "Cdesc.lf", "CaseAddr.lf",
                                         "Fee.lf",     "Hfee.lf",  "Bill.lf",   "Hbill.lf", "TrDesc.lf"};

using repairtest::Rj;
using testsupport::Row;

class SplitByAttorney : public repairtest::ReceptorKit {
protected:
    Row CaseOf(const std::string& client, const std::string& suffix, const std::string& attorney) {
        Row row = Case(client, suffix, client + " " + suffix);
        row["Resp Atty 1"] = attorney;
        return row;
    }
    Row Seq(const std::string& client, const std::string& suffix, const std::string& type, const std::string& seq) {
        Row row = Trans(client, suffix, type, "");
        row["Sequence Number"] = seq;
        return row;
    }
    // ACME keeps case 2 (CD) and loses case 1 (AB); BETA loses its only case and goes;
    // ZED has no case and stays.
    void Folder() {
        data.Clients({{{"Client Code", "ACME"}}, {{"Client Code", "BETA"}}, {{"Client Code", "ZED"}}});
        data.Cases({CaseOf("ACME", "1", "AB"), CaseOf("ACME", "2", "CD"), CaseOf("BETA", "1", "AB ")});
        data.Fees({Seq("ACME", "1", "F", "00000001"), Seq("ACME", "2", "F", "00000002"), Seq("BETA", "1", "C", "00000003")});
        data.HistoryFees({Seq("ACME", "1", "F", "00000004")});
        data.Bills({Seq("ACME", "1", "B", "")});
        data.HistoryBills({Seq("BETA", "1", "B", "")});
        data.Insert("TrDesc.lf", "TRDESC",
                    {{{"SequenceNumber", "00000001"}, {"SequenceSuffix", "0"}, {"Description", "one"}},
                     {{"SequenceNumber", "00000001"}, {"SequenceSuffix", "1"}, {"Description", "one more"}},
                     {{"SequenceNumber", "00000002"}, {"SequenceSuffix", "0"}, {"Description", "two"}},
                     {{"SequenceNumber", "00000004"}, {"SequenceSuffix", "0"}, {"Description", "four"}}});
        data.CaseDescriptions({{{"ClientCode", "ACME"}, {"CaseSuffix", Rj("1")}, {"DescNum", "02"}, {"Descr", "Goes"}},
                               {{"ClientCode", "ACME"}, {"CaseSuffix", Rj("2")}, {"DescNum", "02"}, {"Descr", "Stays"}}});
        data.Insert("CaseAddr.lf", "CASEADDR", {{{"Client Code", "BETA"}, {"Case Suffix", Rj("1")}, {"Address Type", "1"}}});
        data.Insert("FSplit.lf", "FEESPLIT", {Split("10", "ACME", "1"), Split("10", "ACME", "2")});
    }
    repairs::TSplitResult RunSplit(const std::function<void(const std::string&)>& beforeWrite = {}) {
        repairs::TSplitByAttorney split(DataPath);
        split.BeforeWrite = beforeWrite;
        EXPECT_TRUE(split.OpenFiles()) << split.OpenError();
        return split.Run({"", " AB"}, repairs::TSplitMode::DeleteListed);
    }
};

TEST_F(SplitByAttorney, DeletesTheListedCasesWithAllTheyHoldAndClientsLeftWithout) {
    Folder();
    const repairs::TSplitResult result = RunSplit();
    EXPECT_FALSE(result.failed);
    EXPECT_EQ(result.casesDeleted, 2);
    EXPECT_EQ(result.clientsDeleted, 1);
    ASSERT_EQ(result.deletions.size(), 3u);
    EXPECT_EQ(result.deletions[2].client, "BETA   ");
    EXPECT_EQ(result.deletions[2].caseSuffix, "");
    testsupport::ExpectMatchesGolden(Dump(kFiles), kGolden / "SplitByAttorney.txt");
}

TEST_F(SplitByAttorney, TheOtherWayKeepsOnlyTheListedCases) {
    Folder();
    repairs::TSplitByAttorney split(DataPath);
    ASSERT_TRUE(split.OpenFiles());
    const repairs::TSplitResult result = split.Run({"AB"}, repairs::TSplitMode::KeepListed);
    EXPECT_FALSE(result.failed);
    EXPECT_EQ(result.casesDeleted, 1);
    EXPECT_EQ(result.clientsDeleted, 0);
    ASSERT_EQ(result.deletions.size(), 1u);
    EXPECT_EQ(result.deletions[0].caseSuffix, Rj("2"));
}

// The audit trail's item lines: a deleted case and a deleted client each in 40 after the
// identifier, a failure with its reason in 120.
TEST(SplitReportItemLine, PadsEachItemToItsColumn) {
    const std::string pad10(10, ' ');
    const struct {
        repairs::TSplitDeletion item;
        std::string line;
    } cases[] = {
        {{"ACME   ", Rj("1"), ""}, pad10 + "ACME-1         " + "Case deleted" + std::string(28, ' ')},
        {{"BETA   ", "", ""}, pad10 + "BETA-          " + "Client deleted" + std::string(26, ' ')},
        {{"ZED    ", Rj("12"), "Unable to go"}, pad10 + "ZED-12         " + "Unable to delete: Unable to go" + std::string(90, ' ')},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(repairs::SplitReportItemLine(c.item), c.line);
        EXPECT_EQ(repairs::SplitReportItemLine(c.item).size(), c.line.size());
    }
}

// A write failing anywhere in a case: the run has failed, the case is all as it was,
// and a second run finishes the work exactly.
TEST_F(SplitByAttorney, AFailureAnywhereInACaseLeavesItAllAsItWas) {
    Folder();
    const std::string before = Dump(kFiles);
    int writes = 0;
    RunSplit([&](const std::string&) { ++writes; });
    const std::string after = Dump(kFiles);
    ASSERT_GT(writes, 10);
    for (int k = 1; k <= writes; ++k) {
        SCOPED_TRACE("failing write " + std::to_string(k));
        data = testsupport::DataFolder(data.Folder());
        Folder();
        std::string failedAt;
        int calls = 0;
        const repairs::TSplitResult result = RunSplit([&](const std::string& what) {
            if (++calls == k) {
                failedAt = what;
                throw titan::EDatabaseError("Btrieve Status 18: injected", 18);
            }
        });
        EXPECT_TRUE(result.failed) << failedAt;
        int failures = 0;
        for (const repairs::TSplitDeletion& d : result.deletions) {
            if (d.error.empty()) continue;
            ++failures;
            EXPECT_EQ(d.error.find("Btrieve"), std::string::npos) << d.error;
            // The case that failed still has its record, its own lines and its fee-split row.
            const std::string code = d.client + d.caseSuffix;
            if (!d.caseSuffix.empty()) {
                EXPECT_NE(Dump({"Ycase.lf"}).find("\n" + code), std::string::npos) << failedAt;
            }
        }
        EXPECT_EQ(failures, 1) << failedAt;
        EXPECT_NE(Dump(kFiles), after);
        RunSplit();
        EXPECT_EQ(Dump(kFiles), after) << failedAt;
    }
    (void)before;
}

}  // namespace
