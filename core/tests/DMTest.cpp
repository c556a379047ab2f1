/*
 * Exercises the data module's connection to the QVWIN database and a transaction that spans five
 * data files. Every test starts from reset globals and a data folder on a temporary machine, and
 * writes the registry alias at the point where its scenario needs it. The last test reaches the
 * data by two routes, TTable objects and the numbered-slot record calls, and expects one
 * StartTransaction to cover both. It tells rollback from commit by the records found in the files
 * afterwards.
 */
#include "core/DMu.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/BtrFiles.h"
#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "platform/titan/Table.h"
#include "platform/win/Registry.h"
#include "resources/Resources.h"
#include "testsupport/DataFolder.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempMachine.h"

namespace {

using titan::TTable;
using testsupport::Rj;

class DataModule : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobals();
        SetCommandLine({"qvlmain"});
        FinalizeBtrFiles();
        titan::SetTableResourceProvider(resources::FindTableResource);
        data_ = machine_.DataFolder();
        // Assigned after ResetGlobals, so the reset cannot undo it; the tests build their table
        // and file names from this path.
        DataPath = data_;
    }
    void TearDown() override {
        FinalizeBtrFiles();
        titan::SetTableResourceProvider(nullptr);
        ResetGlobals();
    }
    // A failed ASSERT leaves only this helper, not the calling test, which then carries on without
    // the alias.
    void SetAlias(const std::string& folder) {
        win::Registry reg;
        ASSERT_TRUE(reg.OpenKey(TitanAliasKey, true));
        ASSERT_TRUE(reg.WriteString("PhysicalName", folder));
    }

    testsupport::TempMachine machine_;
    testsupport::ScriptedUi ui_;
    std::string data_;
};

TEST_F(DataModule, ConnectsItsDatabaseToTheDataFoldersAlias) {
    SetAlias(data_);
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> shown;
    };
    // The switch is case-sensitive: "D" makes the constructor show one message, while "d" shows
    // nothing and connects just the same.
    const Case cases[] = {
        {{"qvlmain"}, {}},
        {{"qvlmain", "D"}, {"After DM.QvDB connected"}},
        {{"qvlmain", "d"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        SetCommandLine(c.args);
        ui_->ClearShown();
        {
            // The inner block ends dm's life before the check below it, that the global DM is null
            // again once the module is gone.
            TDM dm;
            EXPECT_EQ(DM, &dm);
            EXPECT_TRUE(dm.QvDB.Connected());
            EXPECT_EQ(dm.QvDB.DatabaseName(), "QVWIN");
            EXPECT_EQ(dm.QvDB.SessionName, "Btrieve");
            EXPECT_FALSE(dm.QvDB.LoginPrompt);
            EXPECT_EQ(dm.QvDB.Directory(), data_);
            EXPECT_EQ(ui_->Texts(), c.shown);
        }
        EXPECT_EQ(DM, nullptr);
    }
}

TEST_F(DataModule, WithoutTheAliasTheFailureIsShownAndTheFirstTransactionConnects) {
    TDM dm;
    EXPECT_EQ(ui_->Texts(), (std::vector<std::string>{"Unknown database: QVWIN"}));
    EXPECT_FALSE(dm.QvDB.Connected());
    // The settings form writes the alias; the database follows it from then on.
    SetAlias(data_);
    // StartTransaction opens the closed database by itself, so a module whose first connection
    // failed stays usable without being rebuilt.
    dm.QvDB.StartTransaction();
    EXPECT_TRUE(dm.QvDB.Connected());
    dm.QvDB.Rollback();
}

// Copies every field but the autoincrement number, as posting moves a record to history.
void CopyRecord(TTable& from, TTable& to) {
    to.Append();
    // Fields are matched by name and copied as raw bytes, so no value passes through a text
    // conversion. The target must have a field for each name copied.
    for (const auto& f : from.Fields())
        if (f->DataType() != titan::TFieldType::ftAutoInc) to.FieldByName(f->FieldName()).SetAsBytes(f->AsBytes());
    to.Post();
}

TEST_F(DataModule, ATransactionOverTheBillingFilesAndTheCaseFileRollsAllFiveBackOnFailure) {
    SetAlias(data_);
    const std::vector<std::string> files = {"Bill.lf", "Hbill.lf", "Fee.lf", "Hfee.lf", "Ycase.lf"};
    const std::string invoice = Rj("101", 8);
    const std::string caseKey = "ABC    " + Rj("1", 7);

    // Each pass writes its own case, fee and bill before taking the snapshot, so the commit run
    // does not build on what the failing run left.
    for (const bool fail : {true, false}) {
        SCOPED_TRACE(fail ? "a step fails" : "every step succeeds");
        testsupport::DataFolder folder(data_);
        folder.Cases({{{"Client Code", "ABC"}, {"Case Suffix", Rj("1", 7)}, {"Description Line 1", "Before"}}});
        folder.Fees({{{"Client Code", "ABC"}, {"Case Suffix", Rj("1", 7)}, {"Type", "F"}, {"Invoice Number", invoice},
                      {"Billable $", "125.50"}}});
        folder.Bills({{{"Client Code", "ABC"}, {"Case Suffix", Rj("1", 7)}, {"Type", "B"}, {"Invoice Number", invoice},
                       {"Fees", "125.50"}}});
        // Keyed by the exact spellings in files. Looking up another spelling with [] would add an
        // empty list instead of failing.
        std::map<std::string, std::vector<std::string>> before;
        for (const auto& f : files) before[f] = folder.Records(f);

        TDM dm;
        // Declared after dm, so the tables are destroyed before the database they use.
        TTable feeTB("FeeTB"), hFeeTB("HFeeTB"), billTB("BillByInvTB"), hBillTB("HBillTB");
        // Each history table names the same resource as its live table, apart from letter case,
        // which fits CopyRecord's matching by field name.
        const std::pair<TTable*, std::string> tables[] = {
            {&feeTB, "\\Fee.lf;RES:fees"}, {&hFeeTB, "\\HFee.lf;RES:Fees"},
            {&billTB, "\\Bill.lf;RES:Bills"}, {&hBillTB, "\\HBill.lf;RES:Bills"}};
        for (const auto& [table, name] : tables) {
            table->SetDatabaseName("QVWIN");
            table->SetTableName(DataPath + name);
            table->Open();
        }
        // The index decides what FindKey takes below: the invoice alone for fees, the invoice and
        // then the type for bills.
        feeTB.SetIndexName("4");
        billTB.SetIndexName("3");

        // The case file through the direct record layer, as posting's helpers write it.
        constexpr int kSlot = 99;
        OpenBtrFile(kSlot, DataPath + "\\Ycase.lf", 0);
        SetIndex(kSlot, 1);

        dm.QvDB.StartTransaction();
        try {
            // FindKey makes the fee the current record, which CopyRecord reads. The delete has to
            // come last, or the copy would no longer read this fee.
            ASSERT_TRUE(feeTB.FindKey({invoice}));
            CopyRecord(feeTB, hFeeTB);
            feeTB.Delete();
            ASSERT_TRUE(billTB.FindKey({invoice, "B"}));
            CopyRecord(billTB, hBillTB);
            billTB.Delete();

            TDynCharArr caseRecord(439);
            ASSERT_TRUE(GetEqualRec(kSlot, caseKey, caseRecord, NoLock));
            // Drops the first four characters, so offsets into data are four lower than in the
            // full record: 41 becomes 37. "Before" and "After " are both six characters, so the
            // replacement keeps the length and moves nothing behind it.
            std::string data = caseRecord.Str().substr(4);
            data.replace(41 - 4, 6, "After ");
            UpdateRec(kSlot, data, caseRecord);
            // The last step: a second case under the same key, which the file refuses.
            if (fail) InsertRec(kSlot, data);
            dm.QvDB.Commit();
        } catch (const rtl::ESilentAbort& e) {
            // Status 5 is Btrieve's duplicate key error. The exception skips Commit, so the
            // changes already made to all five files are still open for Rollback to undo.
            EXPECT_NE(e.message().find("Btrieve status 5."), std::string::npos) << e.message();
            dm.QvDB.Rollback();
        }
        EXPECT_FALSE(dm.QvDB.InTransaction());
        CloseBtrFile(kSlot);

        if (fail) {
            for (const auto& f : files) EXPECT_EQ(folder.Records(f), before[f]) << f;
            // The tables read the restored records again.
            EXPECT_TRUE(feeTB.FindKey({invoice}));
            EXPECT_TRUE(billTB.FindKey({invoice, "B"}));
            EXPECT_TRUE(hFeeTB.IsEmpty());
            EXPECT_TRUE(hBillTB.IsEmpty());
        } else {
            // One record fewer here and exactly one in the history file below show a move, not a
            // copy or a loss.
            EXPECT_EQ(folder.Records("Fee.lf").size(), before["Fee.lf"].size() - 1);
            EXPECT_EQ(folder.Records("Bill.lf").size(), before["Bill.lf"].size() - 1);
            ASSERT_EQ(folder.Records("Hfee.lf").size(), 1u);
            ASSERT_EQ(folder.Records("Hbill.lf").size(), 1u);
            EXPECT_EQ(testsupport::FieldText("FEES", folder.Records("Hfee.lf")[0], "Billable $"), "125.50");
            EXPECT_EQ(testsupport::FieldText("BILLS", folder.Records("Hbill.lf")[0], "Invoice Number"), invoice);
            EXPECT_EQ(testsupport::FieldText("YCASE", folder.Records("Ycase.lf")[0], "Description Line 1").substr(0, 6),
                      "After ");
        }
        for (const auto& [table, name] : tables) {
            // Neither outcome may leave a table in the middle of an insert or edit.
            EXPECT_EQ(table->State(), titan::TDataSetState::dsBrowse);
            table->Close();
        }
    }
}

}  // namespace
