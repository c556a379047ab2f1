/*
 * Checks how a database component turns an alias into a folder and keeps the open tables of that
 * name, and how one transaction covers the files its client writes. Each test starts on a
 * temporary machine whose alias points at a folder with freshly created data files. Databases and
 * tables meet through the alias name alone; no test passes one to the other. Results are read back
 * through the tables and, for transactions, from the files themselves, so that a table's own state
 * cannot hide what was written.
 */
#include "platform/titan/Database.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/btrieve/Btrieve.h"
#include "platform/titan/Table.h"
#include "platform/titan/tests/TitanKit.h"
#include "platform/win/Registry.h"
#include "testsupport/TempMachine.h"

namespace {

using namespace titan;

class Databases : public ::testing::Test {
protected:
    void SetUp() override {
        titantest::InstallResources();
        data_ = machine_.DataFolder();
        SetAlias("QVWIN", data_);
        titantest::CreateDataFile(data_ + "\\Bill.lf", titantest::BillSpec());
        titantest::CreateDataFile(data_ + "\\Relat.lc", titantest::RelatSpec());
    }
    // An ASSERT failing here leaves only this helper, not the test that called it. Writing the
    // same alias again replaces its folder.
    static void SetAlias(const std::string& alias, const std::string& folder) {
        win::Registry reg;
        ASSERT_TRUE(reg.OpenKey(AliasKey(alias), true));
        ASSERT_TRUE(reg.WriteString("PhysicalName", folder));
    }
    testsupport::TempMachine machine_;
    std::string data_;
};

// Walks the table in the order of its current index and leaves it at the end, so a caller that
// needs a record must find it again.
std::vector<std::string> Codes(TTable& t) {
    std::vector<std::string> out;
    for (t.First(); !t.Eof(); t.Next()) out.push_back(t.FieldByName("RelationCode").AsString());
    return out;
}

void AddCode(TTable& t, const std::string& code) {
    t.Insert();
    t.FieldByName("RelationCode").SetAsString(code);
    t.Post();
}

TEST_F(Databases, AnAliasNamesTheFolderOfTablesGivenWithoutOne) {
    TDatabase db("QvDB");
    db.SetDatabaseName("QVWIN");
    db.Open();
    EXPECT_TRUE(db.Connected());
    EXPECT_EQ(db.Directory(), data_);

    TTable relat;
    // The lower-case spelling still has to reach the database opened as QVWIN, so alias names are
    // matched without regard to case.
    relat.SetDatabaseName("qvwin");
    relat.SetTableName("Relat.lc;RES:Relat");
    relat.Open();
    EXPECT_EQ(relat.FilePath(), data_ + "\\Relat.lc");
    EXPECT_EQ(relat.Database(), &db);
    EXPECT_EQ(db.Tables(), std::vector<TTable*>{&relat});

    // The folder is read whenever it is needed: a corrected alias is followed at once.
    SetAlias("QVWIN", "C:\\ELSEWHERE");
    EXPECT_EQ(db.Directory(), "C:\\ELSEWHERE");

    // Closing the database closes its tables.
    db.Close();
    EXPECT_FALSE(relat.Active());
    EXPECT_TRUE(db.Tables().empty());
}

TEST_F(Databases, AnUnknownAliasCannotBeConnected) {
    TDatabase db;
    db.SetDatabaseName("NOSUCH");
    try {
        db.Open();
        ADD_FAILURE() << "connected";
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Unknown database: NOSUCH");
    }
    EXPECT_FALSE(db.Connected());
    EXPECT_THROW(db.StartTransaction(), EDatabaseError);  // connects first, and cannot
    // Once the alias exists, the transaction connects on its own.
    SetAlias("NOSUCH", data_);
    // No Open comes before this call, and the failed attempts above must not keep the database
    // from connecting now.
    db.StartTransaction();
    EXPECT_TRUE(db.Connected());
    EXPECT_TRUE(db.InTransaction());
    db.Rollback();
}

// The files are written in three ways: through a table found by alias, through a table with a full
// path, and by direct calls. All must share the fate of the one transaction.
TEST_F(Databases, TransactionsCommitOrRollBackEveryFileThatWasWritten) {
    TDatabase db;
    db.SetDatabaseName("QVWIN");
    TTable relat, bill;
    for (TTable* t : {&relat, &bill}) t->SetDatabaseName("QVWIN");
    relat.SetTableName("Relat.lc;RES:Relat");
    // Index 1 is ordered by RelationCode; FindKey below searches it, and Codes returns KEEP before
    // NEW because of it.
    relat.SetIndexName("1");
    bill.SetTableName(data_ + "\\Bill.lf;RES:Bills");
    relat.Open();
    bill.Open();
    // Added before any transaction starts, so it has to survive the rollback.
    AddCode(relat, "KEEP");

    // A file written by a call of its own, as the direct record layer writes one.
    titantest::CreateDataFile(data_ + "\\Other.lf", titantest::RelatSpec());
    // The record manager keeps its place in the open file in this block, so the same block goes to
    // each call until the close.
    unsigned char pb[btrieve::PositionBlockSize] = {};
    char key[btrieve::MaxKeyLength + 1] = {};
    // An open call takes the file's path in the key buffer.
    std::strcpy(key, (data_ + "\\Other.lf").c_str());
    int length = 0;
    ASSERT_EQ(BTRV(btrieve::OpOpen, pb, nullptr, &length, key, 0), btrieve::StatusOk);
    auto insertRaw = [&] {
        std::string record(79, ' ');
        // The first four bytes are the autoincrement key; zero there asks the record manager to
        // assign the next number.
        std::memset(record.data(), 0, 4);
        // The length is passed by pointer and a call may change it, so it is set again before each
        // insert.
        length = 79;
        return BTRV(btrieve::OpInsert, pb, record.data(), &length, key, 0);
    };

    // Rollback runs first because both rounds use the same files: it must leave 0 new records, so
    // that the commit round then counts exactly 1. In the other order the rollback round would
    // find the committed record.
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "commit" : "rollback");
        db.StartTransaction();
        EXPECT_TRUE(db.InTransaction());
        AddCode(relat, "NEW");
        bill.Insert();
        bill.FieldByName("Invoice Number").SetAsString("       1");
        bill.Post();
        // Nothing in the call names the transaction. It belongs to the client, not to a table or
        // position block, so this insert is covered too.
        ASSERT_EQ(insertRaw(), btrieve::StatusOk);
        // A table left editing when the transaction ends goes back to browsing.
        ASSERT_TRUE(relat.FindKey({"KEEP"}));
        relat.Edit();
        relat.FieldByName("Description").SetAsString("changed");
        if (commit) {
            relat.Post();
            db.Commit();
        } else {
            db.Rollback();
        }
        EXPECT_FALSE(db.InTransaction());
        EXPECT_EQ(relat.State(), TDataSetState::dsBrowse);
        const std::size_t expected = commit ? 1 : 0;
        EXPECT_EQ(titantest::RawRecords(data_ + "\\Bill.lf").size(), expected);
        EXPECT_EQ(titantest::RawRecords(data_ + "\\Other.lf").size(), expected);
        // The rollback round must lose NEW and keep KEEP; the commit round adds NEW again, which
        // would show twice had the first one stayed.
        const std::vector<std::string> codes = commit ? std::vector<std::string>{"KEEP", "NEW"}
                                                      : std::vector<std::string>{"KEEP"};
        EXPECT_EQ(Codes(relat), codes);
        // Codes left the table at its end, so the record is looked up again before its field is
        // read.
        ASSERT_TRUE(relat.FindKey({"KEEP"}));
        EXPECT_EQ(relat.FieldByName("Description").AsString(), commit ? "changed" : "");
        EXPECT_EQ(bill.RecordCount(), static_cast<int>(expected));
    }
    BTRV(btrieve::OpClose, pb, nullptr, &length, key, 0);
}

TEST_F(Databases, ASecondTransactionOrAnEndWithoutOneIsRefusedWithTheStatusText) {
    TDatabase db;
    db.SetDatabaseName("QVWIN");
    EXPECT_THROW(db.Commit(), EDatabaseError);
    db.StartTransaction();
    try {
        db.StartTransaction();
        ADD_FAILURE() << "two transactions";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Status(), btrieve::StatusTransactionActive);
        // Status 37 is the record manager's own refusal, passed on as number and text.
        EXPECT_EQ(e.message(), "Btrieve Status 37: " + std::string(btrieve::StatusText(37)));
    }
    // The refused second start must leave the first transaction open, or the Commit below would
    // throw.
    EXPECT_TRUE(db.InTransaction());
    db.Commit();
    try {
        db.Rollback();
        ADD_FAILURE() << "rolled back nothing";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Status(), btrieve::StatusNoTransaction);
    }
}

}  // namespace
