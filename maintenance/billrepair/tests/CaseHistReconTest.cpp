// The case/history reconciliation: what posting added to the cases is what the
// reconciliation finds again in the history, and what it leaves out.
#include "maintenance/billrepair/CaseHistRecon.h"

#include <gtest/gtest.h>

#include "billing/TableBytes.h"
#include "maintenance/billrepair/tests/RepairKit.h"
#include "platform/fs/Files.h"

namespace {

using namespace repairkit;
using postkit::Fee;

// The row comes in by value, so the caller's row keeps its own field and a test can change a
// single case inside a list of them.
Row With(Row row, const char* field, const std::string& value) {
    row[field] = value;
    return row;
}

class CaseHistRecon : public RepairTest {
protected:
    // OpenFiles answers with the message text, empty when all went well. The check is an EXPECT
    // because gtest's ASSERT macros return without a value and this method hands back a result;
    // Run therefore follows even after a failed open.
    billrepair::TCaseHistRecon::TResult Reconcile() {
        billrepair::TCaseHistRecon recon;
        const std::string failure = recon.OpenFiles();
        EXPECT_EQ(failure, "");
        return recon.Run();
    }
    // Every case's totals set to nothing, as a damaged file might hold them.
    void ZeroTotals() {
        // The pass works on the raw record: its bytes are copied into a TCaseRec, cleared there
        // and stored back. Edit has to come first and Post last, or the cleared bytes would not
        // reach the file.
        titan::TTable cases("Cases");
        cases.SetTableName(dataPath + "\\Ycase.lf;RES:Ycase");
        cases.Open();
        for (cases.First(); !cases.Eof(); cases.Next()) {
            cases.Edit();
            billing::TCaseRec c(billing::RecordOf(cases));
            billrepair::ClearAll(c);
            billing::StoreRecord(cases, c.Bytes());
            cases.Post();
        }
    }
};

// Posting itself supplies the expected totals, so none are written out here: the case file is
// noted after posting, wiped, and must come back line for line from the history alone.
TEST_F(CaseHistRecon, FindsAgainWhatPostingAdded) {
    data->Cases({Case("ACME", "1"), Case("ACME", "2"), Case("ACME", "3"), Case("BETA", "1")});
    data->Bills({Bill("ACME", "1", "B", "450201", " ", "1000.00", "101"), Bill("ACME", "1", "P", "450210", " ", "-1000.00", "101"),
                 Bill("ACME", "2", "B", "450201", " ", "300.00", "102"), Bill("ACME", "2", "A", "450202", " ", "-20.00", "102"),
                 Bill("ACME", "3", "B", "450201", " ", "80.00", "103", "40.00"),
                 Bill("ACME", "3", "R", "450203", " ", "-30.00", "103", "-10.00"),
                 Bill("BETA", "1", "B", "450201", " ", "100.10", "201"), Bill("BETA", "1", "P", "450205", " ", "-100.10", "201")});
    // Several fees carry two different amounts, 1000.00 against 900.00 and 250.00 against 300.00,
    // so write-downs and write-ups both have to be found again, for hours as well (5.00 against
    // 4.50, 1.00 against 1.25).
    data->Fees({Fee("ACME", "1", "F", " ", "450115", "1000.00", "900.00", "101", "5.00", "4.50"),
                Fee("ACME", "1", "C", "D", "450116", "40.00", "40.00", "101"),
                Fee("ACME", "2", "F", " ", "450115", "250.00", "300.00", "102", "1.00", "1.25"),
                Fee("ACME", "2", "C", "I", "450116", "12.00", "10.00", "102"),
                Fee("ACME", "3", "T", "D", "450120", "80.00", "80.00", "103"),
                Fee("BETA", "1", "F", " ", "450115", "100.10", "100.10", "201", "1.00", "1.00")});
    {
        // The block ends the posting engine before the case file is read back and rewritten.
        postkit::TestUi ui;
        billing::TPostEngine engine(Range(), ui);
        ASSERT_TRUE(engine.Run());
    }
    const auto posted = Lines("Ycase.lf");
    // Without this guard the test would prove nothing if posting had added no totals: empty lines
    // would match empty lines.
    ASSERT_NE(posted[0].find("B0="), std::string::npos) << posted[0];  // posting added totals
    ZeroTotals();
    // Shows that the wipe changed the file. Otherwise a reconciliation that wrote nothing would
    // still pass the final comparison.
    ASSERT_NE(Lines("Ycase.lf"), posted);
    const auto result = Reconcile();
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.message, "The Case/History Reconciliation program is done.\r\rAll cases have been reconciled.");
    EXPECT_EQ(Lines("Ycase.lf"), posted);
}

// Only posted billing records and history transactions count, by kind and sub type; a
// case without any ends with every total at nothing.
TEST_F(CaseHistRecon, CountsOnlyWhatHistoryHolds) {
    // Both cases start with a wrong total. The 999.00 must be replaced, not added to, and the 5.00
    // must vanish although no record of case 2 leads the run to it.
    data->Cases({With(Case("ACME", "1"), "CTD fee billings", "999.00"), With(Case("ACME", "2"), "CTD act fees", "5.00")});
    data->Bills({Bill("ACME", "1", "B", "450201", "H", "10.00", "1"), Bill("ACME", "1", "B", "450202", "P", "20.00", "2"),
                 Bill("ACME", "1", "P", "450203", " ", "-30.00", "2")});
    data->HistoryBills({Bill("ACME", "1", "B", "450101", "B", "40.00", "3"), Bill("ACME", "1", "R", "450102", "H", "0", "3", "-7.00")});
    data->Fees({Fee("ACME", "1", "F", " ", "450301", "500.00", "500.00", "")});  // current period: no count
    // The first pair is 100.00 against 80.00, giving wd=2000, and the second 80.00 against 100.00,
    // giving wu=2000; they are kept apart, not netted to nothing. Hours add up to 2.00 + 1.00,
    // hrs=300, and the 0.50 lost in the first row is wdhrs=50.
    data->HistoryFees({Fee("ACME", "1", "F", " ", "450115", "100.00", "80.00", "3", "2.00", "1.50"),
                       Fee("ACME", "1", "F", " ", "450116", "80.00", "100.00", "3", "1.00", "1.00"),
                       Fee("ACME", "1", "C", "D", "450117", "10.00", "10.00", "3"),
                       Fee("ACME", "1", "C", "X", "450118", "6.00", "4.00", "3"),
                       Fee("ACME", "1", "T", "D", "450119", "50.00", "50.00", ""),
                       Fee("ACME", "1", "T", "C", "450120", "-25.00", "-25.00", "")});
    const auto result = Reconcile();
    EXPECT_TRUE(result.ok) << result.error;
    const auto lines = Lines("Ycase.lf");
    ASSERT_EQ(lines.size(), 2u);
    // Totals are in hundredths. B0=5000 is the 10.00 with status H plus the 40.00 from the history
    // file; the 20.00 with status P and the unposted -30.00 payment are left out.
    EXPECT_EQ(lines[0], "ACME   |      1| |450101|      |B0=5000|R5=-700|act=18000|wd=2000|wu=2000|dc=1000|ic=600|td=5000|"
                        "tc=-2500|hrs=300|wdhrs=50");
    // A total of nothing is not printed by Lines, so a line that stops after the dates means every
    // total was cleared.
    EXPECT_EQ(lines[1], "ACME   |      2| |450101|      ");
}

TEST_F(CaseHistRecon, AMissingFileStopsBeforeAnyCase) {
    data->Cases({With(Case("ACME", "1"), "CTD fee billings", "999.00")});
    const auto before = Lines("Ycase.lf");
    // The deletion is asserted because it also proves that the file was there, so the message
    // below comes from its absence.
    ASSERT_TRUE(fs::DeleteFile(dataPath + "\\HFee.lf"));
    billrepair::TCaseHistRecon recon;
    EXPECT_EQ(recon.OpenFiles(), dataPath + "\\HFee.lf does not exist.\r\rThis file is necessary in order to run this routine.");
    EXPECT_EQ(Lines("Ycase.lf"), before);
}

// A case that cannot be written stops the run there: the cases before it keep their
// new totals, those after it their old ones.
TEST_F(CaseHistRecon, AFailedCaseStopsTheRunThere) {
    // Three different old totals make it readable from the file which cases were rewritten and
    // which were not.
    data->Cases({With(Case("ACME", "1"), "CTD fee billings", "1.00"), With(Case("ACME", "2"), "CTD fee billings", "2.00"),
                 With(Case("ACME", "3"), "CTD fee billings", "3.00")});
    billrepair::TCaseHistRecon recon;
    ASSERT_EQ(recon.OpenFiles(), "");
    int posts = 0;
    // The hook runs ahead of a write and is told its kind. The count moves only for "post", so the
    // first case is stored and the exception strikes as the second is about to be.
    recon.BeforeWrite = [&](const std::string& what) {
        if (what == "post" && ++posts == 2) throw titan::EDatabaseError("injected", 18);
    };
    const auto result = recon.Run();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message,
              "The Case/History Reconciliation program has been stopped because an error was detected while reconciling "
              "case ACME-2.\r\rCases after ACME-2 have not been reconciled.");
    const auto lines = Lines("Ycase.lf");
    // Case 1 has no billings, so its new total is nothing and the old 1.00 is gone; cases 2 and 3
    // still show their 2.00 and 3.00.
    EXPECT_EQ(lines[0], "ACME   |      1| |450101|      ");
    EXPECT_EQ(lines[1], "ACME   |      2| |450101|      |B0=200");
    EXPECT_EQ(lines[2], "ACME   |      3| |450101|      |B0=300");
}

}  // namespace
