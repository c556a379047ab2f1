// The hyphen removal over a small data folder: the files against the expected ones,
// record by record, and a failure at each write of a case undoing the whole case.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/BtrFiles.h"
#include "core/QvGlobals.h"
#include "maintenance/repairs/CaseRekey.h"
#include "maintenance/repairs/HyphenRemoval.h"
#include "maintenance/repairs/SpOptDM.h"
#include "maintenance/repairs/tests/RepairsKit.h"
#include "maintenance/tests/SideRecKit.h"
#include "testsupport/DataFolder.h"
#include "platform/titan/Clock.h"
#include "tables/tests/TablesKit.h"
#include "testsupport/Golden.h"

namespace {

using testsupport::Rj;
using testsupport::Row;

// Each test writes its records through data, points dm at the same DataPath and compares the files
// as text before and after a run. dm's files are closed before the base class takes the folder
// down, so TearDown keeps that order.
class HyphenRemovalTest : public siderectest::SideRecTest {
protected:
    void SetUp() override {
        SideRecTest::SetUp();
        Fixture();
    }
    void TearDown() override {
        dm.CloseAll();
        SideRecTest::TearDown();
    }

    // A case record stores its suffix in several spellings that must agree. For ACME and "12-34"
    // the suffix is "  12-34" right-aligned in 7 places, CaseClient is "12-34  ACME" and
    // RJCaseClient is "  12-34ACME". The suffix may have at most 7 characters, because 7 -
    // suffix.size() is unsigned and would wrap.
    static Row Case(const std::string& client, const std::string& suffix) {
        return {{"Client Code", client}, {"Case Suffix", Rj(suffix, 7)}, {"LeftJustCaseSuffix", suffix},
                {"CaseClient", suffix + std::string(7 - suffix.size(), ' ') + client},
                {"RJCaseClient", Rj(suffix, 7) + client}};
    }
    static Row Fee(const std::string& client, const std::string& suffix, const std::string& amount,
                   const std::string& sequence) {
        return {{"Client Code", client}, {"Case Suffix", Rj(suffix, 7)}, {"Type", "F"}, {"Billable $", amount},
                {"Sequence Number", Rj(sequence, 8)}};
    }
    static Row Bill(const std::string& client, const std::string& suffix, const std::string& fees) {
        return {{"Client Code", client}, {"Case Suffix", Rj(suffix, 7)}, {"Type", "B"}, {"Fees", fees}};
    }
    void Fixture() {
        // Each case stands for one outcome: 12-34 moves to 1234, 7 has nothing to remove, 5-6
        // collides with the existing 56, -1-2- loses three hyphens and becomes 12, and -- would
        // leave an empty suffix.
        data.Cases({Case("ACME", "12-34"), Case("ACME", "7"), Case("ACME", "5-6"), Case("ACME", "56"),
                    Case("BETA", "-1-2-"), Case("GAMMA", "--")});
        // The fees of 12-34 are interleaved with those of another case and include a negative
        // amount, so a move has to pick out its own rows. The fee of 5-6 belongs to a case that is
        // refused.
        data.Fees({Fee("ACME", "12-34", "10.00", "1"), Fee("ACME", "12-34", "20.50", "2"),
                   Fee("ACME", "7", "5.00", "3"), Fee("ACME", "12-34", "-3.25", "4"), Fee("BETA", "-1-2-", "1.00", "5"),
                   Fee("ACME", "5-6", "2.00", "6")});
        data.HistoryBills({Bill("ACME", "12-34", "30.50")});
        // ACME 12-34 is the dummy of the first row and the receptor of the second, so both sides
        // of a split have to follow the case.
        data.Insert("Fsplit.lf", "FEESPLIT",
                    {{{"DummyClient", "ACME"}, {"DummyCase", Rj("12-34", 7)}, {"ReceptorClient", "ZED"},
                      {"ReceptorCase", Rj("1", 7)}, {"FeePerCent", "50.00"}},
                     {{"DummyClient", "DUMMY"}, {"DummyCase", Rj("1", 7)}, {"ReceptorClient", "ACME"},
                      {"ReceptorCase", Rj("12-34", 7)}, {"CostPerCent", "25.00"}}});
        data.CaseDescriptions({{{"ClientCode", "ACME"}, {"CaseSuffix", Rj("12-34", 7)}, {"DescNum", " 2"},
                                {"Descr", "Second line"}},
                               {{"ClientCode", "ACME"}, {"CaseSuffix", Rj("7", 7)}, {"DescNum", " 2"},
                                {"Descr", "Other case"}}});
        data.Insert("Caseaddr.lf", "CASEADDR",
                    {{{"Client Code", "ACME"}, {"Case Suffix", Rj("12-34", 7)}, {"Address Type", "B"},
                      {"Name1", "Billing address"}}});
    }
    // A fresh folder with one hyphenated case and everything that names it.
    void OneCase() {
        // The folder is rebuilt under the same DataPath, so the files are finalized first and dm
        // is pointed at the folder again at the end.
        FinalizeBtrFiles();
        data = testsupport::DataFolder(DataPath);
        data.Cases({Case("ACME", "12-34")});
        // The third fee belongs to case 7 and must not be counted among the writes of 12-34.
        data.Fees({Fee("ACME", "12-34", "10.00", "1"), Fee("ACME", "12-34", "20.50", "2"), Fee("ACME", "7", "5.00", "3")});
        data.HistoryBills({Bill("ACME", "12-34", "30.50")});
        // One row names the case on both sides, which costs two writes.
        data.Insert("Fsplit.lf", "FEESPLIT",
                    {{{"DummyClient", "ACME"}, {"DummyCase", Rj("12-34", 7)}, {"ReceptorClient", "ACME"},
                      {"ReceptorCase", Rj("12-34", 7)}}});
        data.CaseDescriptions(
            {{{"ClientCode", "ACME"}, {"CaseSuffix", Rj("12-34", 7)}, {"DescNum", " 2"}, {"Descr", "x"}}});
        dm.SetDataPath(DataPath);
    }
    std::string Files() { return repairstest::CaseFiles(data); }
    // Each run gets a new TCaseRekey that takes the fixture's BeforeWrite, so a test sets the hook
    // before calling Run. The files are closed before returning, so that the caller can read them
    // back.
    repairs::THyphenRun Run(std::vector<std::string>* captions = nullptr) {
        repairs::TCaseRekey rekey(dm);
        rekey.BeforeWrite = BeforeWrite;
        const repairs::THyphenRun run = repairs::DeleteHyphens(rekey, [captions](const std::string& caption) {
            if (captions) captions->push_back(caption);
        });
        dm.CloseAll();
        return run;
    }

    repairs::TSpOptDM dm;
    // Runs before a record is written; an exception thrown from it stands for a failing disk.
    // Empty unless a test sets it.
    std::function<void()> BeforeWrite;
};

TEST_F(HyphenRemovalTest, EveryHyphenatedCaseMovesWithAllThatNamesIt) {
    dm.SetDataPath(DataPath);
    ui->PushAnswer(ui::mrYes);  // ACME-56 exists: go on with the other cases
    std::vector<std::string> captions;
    const repairs::THyphenRun run = Run(&captions);
    testsupport::ExpectMatchesGolden(Files(), std::string(QV_TEST_SOURCE_DIR) + "/golden/hyphens/after.txt");
    // The two are ACME-1234 and BETA-12; ACME-5-6 and GAMMA--- are refused.
    EXPECT_EQ(run.changed, 2);
    EXPECT_FALSE(run.complete) << "two cases kept their hyphens";
    // A caption is given before the target is looked up, so the refused ACME-5-6 has one too.
    // GAMMA has none, as no new name can be made for it. In "BETA--1-2-" the first hyphen only
    // joins client and suffix.
    EXPECT_EQ(captions, (std::vector<std::string>{"Changing Case  ACME-5-6 to ACME-56",
                                                  "Changing Case  ACME-12-34 to ACME-1234",
                                                  "Changing Case  BETA--1-2- to BETA-12"}));
    EXPECT_EQ(ui->Texts(), (std::vector<std::string>{
                               "Unable to change case ACME-5-6 to ACME-56 because ACME-56 already exists in the case "
                               "fileDo you want to continue to find and change other cases with hyphens?",
                               "Unable to change case GAMMA--- because its suffix is made only of hyphens."}));
    EXPECT_EQ(repairs::DeleteHyphensClosingMessage(run),
              "The 'Delete all hyphens from the case suffixes' program has not completed successfully." +
                  ContactSuffix + "\r\r2 cases have been changed.");
}

TEST_F(HyphenRemovalTest, NoAtAnExistingCaseEndsTheRunAsNotCompleted) {
    dm.SetDataPath(DataPath);
    ui->PushAnswer(ui::mrNo);
    const repairs::THyphenRun run = Run();
    // Suffixes sort right-aligned and blanks sort low: 7, 56, 5-6, 12-34. The first hyphenated
    // case is therefore the one that collides, and No stops the run before 12-34 could be changed.
    EXPECT_EQ(run.changed, 0) << "ACME-5-6 comes first in the case order";
    EXPECT_FALSE(run.complete);
    EXPECT_EQ(ui->Texts().size(), 1u) << "BETA and GAMMA are never reached";
}

// A failure at any write of a case leaves every record of the case as it was; the run
// then says it did not complete.
TEST_F(HyphenRemovalTest, AFailureAtAnyWriteOfACaseLeavesTheWholeCaseAsItWas) {
    OneCase();
    const std::string before = Files();
    int writes = 0;
    // The first pass fails nothing: it counts the writes and keeps the finished state as the
    // measure for the loop.
    BeforeWrite = [&writes] { ++writes; };
    ASSERT_EQ(Run().changed, 1);
    const std::string after = Files();
    ASSERT_NE(after, before);
    // 1 + 2 + 1 + 2 + 1 = 7. A file added to the move changes this number, and the loop then
    // covers the new write as well.
    EXPECT_EQ(writes, 7) << "the case, two fees, the history bill, both sides of the split, the description";

    for (int k = 1; k <= writes; ++k) {
        SCOPED_TRACE("failing write " + std::to_string(k));
        OneCase();
        ASSERT_EQ(Files(), before);
        int n = 0;
        // The counter starts again for each k, and exactly the k-th write throws. With k = 3 two
        // writes have already gone through and must be undone.
        BeforeWrite = [&n, k] {
            if (++n == k) throw std::runtime_error("the disk is full");
        };
        const repairs::THyphenRun run = Run();
        EXPECT_EQ(run.changed, 0);
        EXPECT_FALSE(run.complete);
        EXPECT_EQ(Files(), before);
        // The hook refers to this pass's n and would go on counting, so it is dropped before the
        // run that has to succeed.
        BeforeWrite = nullptr;
        EXPECT_EQ(Run().changed, 1) << "a later run moves the case";
        // Equality with the undisturbed result shows that the failed attempt left nothing behind
        // that alters a later move.
        EXPECT_EQ(Files(), after);
    }
}

// The other workstation of the test below, when this program is started as one.
TEST(TablesStation, DISABLED_Run) {
    // The DISABLED_ prefix keeps the test out of ordinary runs; it does its work only in a process
    // started to play the other station, and is skipped otherwise.
    if (!tablestest::ServeOtherStation()) GTEST_SKIP();
}

// A history bill held at another workstation: after the silent period the question names
// the case and the file; Cancel leaves the whole case as it was, and once the bill is let
// go the next run moves it.
TEST_F(HyphenRemovalTest, ARecordHeldAtAnotherStationIsAskedAboutAndCancelLeavesTheCase) {
    OneCase();
    const std::string before = Files();
    // The manual clock is in place before the run meets the held record, so the silent period does
    // not depend on real time.
    titan::SetClock(std::make_shared<titan::TManualClock>());
    {
        // The other station lives only in this block. It reads record 1, the single history bill
        // of OneCase, with a lock, and must keep it until the run has been cancelled.
        tablestest::OtherStation other(data.PathOf("Hbill.lf"), tablestest::OtherStation::Where::OwnProcess);
        ASSERT_EQ(other.Read(1, true), 0);
        ui->PushAnswer(ui::mrCancel);
        const repairs::THyphenRun run = Run();
        EXPECT_EQ(run.changed, 0);
        EXPECT_FALSE(run.complete);
        EXPECT_EQ(Files(), before);
        EXPECT_EQ(ui->Texts(),
                  std::vector<std::string>{
                      "Quorvant is attempting to access a transaction for case  ACME-12-34  in file " + BtrDataPath +
                      "\\HBill.lf.\rIt appears to be in use at another workstation. \r\rYou may continue to attempt "
                      "this operation by selecting 'RETRY',\rin which case this message will reappear after 5 seconds "
                      "if\rQuorvant is still unable to access it.\r\rSelecting 'CANCEL' means the hyphen in this case "
                      "suffix will not be removed.\rYou may attempt to remove the hyphen at a later time."});
        EXPECT_EQ(other.Unlock(), 0);
    }
    // The clock is reset before the last run, which uses the same folder without rebuilding it:
    // the cancelled run has to leave the case fit to be moved.
    titan::SetClock(nullptr);
    EXPECT_EQ(Run().changed, 1);
}

}  // namespace
