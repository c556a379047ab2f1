// The receptor renaming over a small data folder: what the files hold afterwards is
// compared whole with checked-in files, and a write failing anywhere in a receptor
// leaves that receptor all as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>

#include "core/QvGlobals.h"
#include "maintenance/records/SideRecs.h"
#include "maintenance/repairs2/ReceptorRename.h"
#include "maintenance/tests/ImportStation.h"
#include "maintenance/tests/RepairKit.h"
#include "platform/titan/DbErrors.h"
#include "testsupport/Golden.h"

namespace {

const std::filesystem::path kGolden = std::filesystem::path(QV_TEST_SOURCE_DIR) / "golden/repairs2";

using repairtest::Padded;

using repairtest::Rj;
using ReceptorRename = repairtest::ReceptorKit;

TEST_F(ReceptorRename, MovesEveryReceptorWithItsRecordsAndListsWhatItCannot) {
    Fixture();
    const repairs::TReceptorRenameResult result = Run();
    EXPECT_EQ(result.renamed, 2);
    EXPECT_TRUE(result.errors);
    const std::string d = DataPath;
    EXPECT_EQ(result.errorList, (std::vector<std::string>{
                                    "ACME-10  already exists - case ACME-2 ignored. ",
                                    "ACME-7  Does not exist in file " + d + "\\Ycase.lf.",
                                }));
    testsupport::ExpectMatchesGolden(Dump(), kGolden / "ReceptorRename.txt");
}

TEST_F(ReceptorRename, NoRowsOfTheDummyClientIsACleanRunOfNone) {
    data.Cases({Case("ACME", "1", "Acme one")});
    const repairs::TReceptorRenameResult result = Run();
    EXPECT_EQ(result.renamed, 0);
    EXPECT_FALSE(result.errors);
    EXPECT_TRUE(result.errorList.empty());
}

// The lines of a dump that the predicate keeps, with the files' headings.
std::string Part(const std::string& dump, const std::function<bool(const std::string&)>& keep) {
    std::string out;
    std::size_t at = 0;
    while (at < dump.size()) {
        const std::size_t end = dump.find('\n', at);
        const std::string line = dump.substr(at, end - at);
        if (line.rfind("== ", 0) == 0 || keep(line)) out += line + "\n";
        at = end + 1;
    }
    return out;
}

// A write failing at any point of a receptor undoes the receptor whole: its records are
// all as before, the run says so, the other receptor moves as ever, and a second run
// finishes the work exactly.
// Another workstation holding the receptor's case record: the receptor cannot go and
// stays whole under its old code, listed; the other receptor moves.
TEST_F(ReceptorRename, AReceptorAnotherStationHoldsStaysWhole) {
    data.Clients({{{"Client Code", "ACME"}}, {{"Client Code", "KVT"}}});
    data.Cases({Case("ACME", "1", "Acme one"), Case("KVT", "5", "Under the dummy")});
    data.Insert("FSplit.lf", "FEESPLIT", {Split("10", "ACME", "1"), Split("20", "KVT", "5")});
    data.Fees({Trans("ACME", "1", "F", "     101"), Trans("KVT", "5", "F", "")});
    const std::string before = Dump();
    importtest::ImportStation station;
    ASSERT_EQ(station.LockRecord(DataPath + "\\Ycase.lf", Padded("ACME", 7) + Rj("1")), 0);
    const repairs::TReceptorRenameResult result = Run();
    EXPECT_TRUE(result.errors);
    EXPECT_EQ(result.renamed, 1);
    EXPECT_EQ(result.errorList,
              (std::vector<std::string>{"ACME-1  Unable to delete case from file " + DataPath + "\\YCase.lf."}));
    const auto acme = [](const std::string& line) { return line.find("ACME") != std::string::npos; };
    EXPECT_EQ(Part(Dump(), acme), Part(before, acme));
    EXPECT_NE(Dump().find("MINE        20"), std::string::npos);
}

constexpr int kFailureShards = 4;
class ReceptorRenameFailingWrite : public ReceptorRename, public ::testing::WithParamInterface<int> {};

TEST_P(ReceptorRenameFailingWrite, LeavesTheReceptorAllAsItWas) {
    const auto twoReceptors = [&] {
        data.Clients({{{"Client Code", "ACME"}}, {{"Client Code", "KVT"}}});
        data.Cases({Case("ACME", "1", "Acme one"), Case("KVT", "5", "Under the dummy")});
        data.Insert("FSplit.lf", "FEESPLIT", {Split("10", "ACME", "1"), Split("20", "KVT", "5")});
        data.CaseDescriptions({{{"ClientCode", "ACME"}, {"CaseSuffix", Rj("1")}, {"DescNum", "02"}, {"Descr", "Two"}},
                               {{"ClientCode", "ACME"}, {"CaseSuffix", Rj("1")}, {"DescNum", "03"}, {"Descr", "Three"}}});
        data.Insert("CaseAddr.lf", "CASEADDR",
                    {{{"Client Code", "ACME"}, {"Case Suffix", Rj("1")}, {"Address Type", "1"}},
                     {{"Client Code", "ACME"}, {"Case Suffix", Rj("1")}, {"Address Type", "2"}}});
        data.Fees({Trans("ACME", "1", "F", "     101"), Trans("ACME", "1", "C", ""), Trans("KVT", "5", "F", "")});
        data.HistoryFees({Trans("ACME", "1", "F", "      90"), Trans("ACME", "1", "C", "      90")});
        data.Bills({Trans("ACME", "1", "B", "     101")});
        data.HistoryBills({Trans("ACME", "1", "B", "      90"), Trans("KVT", "5", "B", "      77")});
    };
    const auto acme = [](const std::string& line) { return line.find("ACME") != std::string::npos; };
    const auto others = [](const std::string& line) { return line.find("ACME") == std::string::npos; };
    twoReceptors();
    const std::string before = Dump();
    int writes = 0;
    ASSERT_EQ(Run([&](const std::string&) { ++writes; }).renamed, 2);
    const std::string after = Dump();
    ASSERT_GT(writes, 20);
    for (int k = 1 + GetParam(); k <= writes; k += kFailureShards) {
        SCOPED_TRACE("failing write " + std::to_string(k));
        data = testsupport::DataFolder(data.Folder());
        twoReceptors();
        std::string failedAt;
        int calls = 0, units = 0, failedUnit = 0;
        const repairs::TReceptorRenameResult result = Run([&](const std::string& what) {
            if (what == "begin") ++units;
            if (++calls == k) {
                failedAt = what;
                failedUnit = units;
                throw titan::EDatabaseError("Btrieve Status 18: injected", 18);
            }
        });
        ASSERT_TRUE(failedUnit == 1 || failedUnit == 2) << failedAt;
        EXPECT_TRUE(result.errors);
        EXPECT_EQ(result.renamed, 1);
        if (failedAt == "append YClient.lf") {
            EXPECT_TRUE(result.stopped);
            EXPECT_EQ(result.stopMessage, "Unable to post to file " + DataPath + "\\YClient.lf. ");
            EXPECT_TRUE(result.errorList.empty());
        } else {
            // The entry names the receptor: by its new code where the new one failed to be
            // written, by its old one where the old one failed to go.
            ASSERT_EQ(result.errorList.size(), 1u);
            const std::string& entry = result.errorList[0];
            const bool named = failedUnit == 1 ? entry.rfind("ACME-", 0) == 0
                                               : entry.rfind("MINE-20 ", 0) == 0 || entry.rfind("KVT-5 ", 0) == 0;
            EXPECT_TRUE(named) << entry;
            EXPECT_EQ(entry.find("Btrieve"), std::string::npos) << entry;
        }
        const std::string now = Dump();
        if (failedUnit == 1) {
            EXPECT_EQ(Part(now, acme), Part(before, acme)) << failedAt;
            EXPECT_EQ(Part(now, others), Part(after, others)) << failedAt;
        } else {
            EXPECT_EQ(Part(now, acme), Part(after, acme)) << failedAt;
            EXPECT_EQ(Part(now, others), Part(before, others)) << failedAt;
        }
        const repairs::TReceptorRenameResult again = Run();
        EXPECT_FALSE(again.errors);
        EXPECT_EQ(again.renamed, 1);
        EXPECT_EQ(Dump(), after) << failedAt;
    }
}

INSTANTIATE_TEST_SUITE_P(AtAnyWrite, ReceptorRenameFailingWrite, ::testing::Range(0, kFailureShards));

}  // namespace
