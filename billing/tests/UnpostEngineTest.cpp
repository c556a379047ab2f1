// Unpost from History, pass by pass, on data folders that Post to History has posted:
// the files and the case totals come back as they were before posting.
#include "billing/UnpostEngine.h"

#include <gtest/gtest.h>

#include "billing/tests/PostKit.h"
#include "billing/tests/UnpostKit.h"
#include "platform/ui/Application.h"

namespace {

using namespace postkit;
using billing::TUnpostEngine;
using billing::TUnpostRun;
using unpostkit::UnpostUi;

using Expected = std::vector<std::string>;

// One invoice pass as a case range hands it over ("-1": the case alone).
TUnpostRun Pass(const std::string& invoice, const std::string& client, const std::string& suffix, int kind = 1) {
    TUnpostRun run;
    run.UnpostKind = kind;
    run.UnpostInvCount = invoice == "-1" ? 0 : 1;
    run.UnpostInvNum[0] = invoice;
    run.UnpostInclBFC = run.UnpostInclPAR = run.UnpostInclTrust = true;
    run.UnpostClient = client.empty() ? "" : billing::LeftIn(client, 7);
    run.UnpostMatter = suffix.empty() ? "" : Rj(suffix, 7);
    run.UnpostBegDate = "010101";
    run.UnpostEndDate = "999999";
    run.UnpostTrustBegDate = "450101";
    run.UnpostTrustEndDate = "451231";
    run.UnpostEngineFromReport = true;
    run.ResetPass();
    return run;
}

Row WithColumn(Row row, const std::string& column, const std::string& amount) {
    row[column] = amount;
    return row;
}

Row CaseAt(const std::string& client, const std::string& suffix) {
    Row c = Case(client, suffix);
    c["Date Last Update"] = kWorkingDate;  // posting's touch leaves it as it is
    return c;
}

// Every kind of record that posting moves and unposting brings back.
void RoundTripFixture(const testsupport::DataFolder& d) {
    d.Clients({{{"Client Code", "ACME"}}});
    Row acme2 = CaseAt("ACME", "2");
    acme2["CTD fee adjustments"] = "-20.00";  // with invoice 102's +20 the case's total nets to zero
    d.Cases({CaseAt("ACME", "1"), acme2, CaseAt("ACME", "3"), CaseAt("ACME", "5")});
    d.Bills({
        // Paid: the fee billed below its actual amount, a cost without sub type billed
        // as an indirect cost, as posting counts it.
        WithColumn(Bill("ACME", "1", "B", "450201", "P", "900.00", "101"), "Indirect Costs", "40.00"),
        WithColumn(Bill("ACME", "1", "P", "450210", " ", "-900.00", "101"), "Indirect Costs", "-40.00"),
        Bill("ACME", "2", "B", "450201", "P", "500.00", "102"),
        Bill("ACME", "2", "A", "450203", " ", "20.00", "102"),
        Bill("ACME", "2", "P", "450220", " ", "-520.00", "102"),
        // Unpaid: its billing record stays in the current file, marked.
        Bill("ACME", "3", "B", "450201", " ", "300.00", "103"),
        // Unallocated retainer transfers: one moves, one with a fee amount stays.
        Bill("ACME", "5", "R", "450301", " ", "0", "", "-500.00"),
        Bill("ACME", "5", "R", "450302", " ", "5.00", "", "-20.00"),
    });
    d.Fees({
        Fee("ACME", "1", "F", " ", "450115", "1000.00", "900.00", "101", "5.00", "4.50"),
        Fee("ACME", "1", "C", " ", "450116", "40.00", "40.00", "101"),
        Fee("ACME", "1", "T", "D", "450117", "60.00", "60.00", "101"),  // trust that carries the invoice
        Fee("ACME", "2", "F", " ", "450115", "500.00", "500.00", "102"),
        Fee("ACME", "3", "F", " ", "450115", "300.00", "300.00", "103", "1.00", "1.00"),
        Fee("ACME", "5", "T", "D", "450120", "250.00", "250.00", ""),
        Fee("ACME", "5", "T", "C", "450121", "-100.00", "-100.00", ""),
        Fee("ACME", "5", "T", "D", "441231", "7.00", "7.00", ""),  // before the billing dates: never posted
    });
}

class UnpostEngine : public PostTest {
protected:
    void Post() {
        TestUi ui;
        billing::TPostEngine engine(Range(), ui);
        ASSERT_TRUE(engine.Run());
        ASSERT_TRUE(ui.errors.empty()) << ui.errors.front();
        ASSERT_TRUE(engine.AnythingPosted);
    }
    void RunPass(TUnpostRun& run, UnpostUi& ui) {
        TUnpostEngine engine(ui, dataPath);
        engine.RunPass(run);
    }
};

TEST_F(UnpostEngine, PostingThenUnpostingGivesTheFilesAndTotalsBack) {
    RoundTripFixture(*data);
    const auto before = AllLines();
    Post();
    ASSERT_NE(AllLines(), before);
    ASSERT_EQ(Lines("Ycase.lf")[1], "ACME   |      2| |450315|      |B0=50000|P0=-52000|act=50000");  // adjustments at 0

    UnpostUi ui;
    TUnpostEngine engine(ui, dataPath);
    TUnpostRun run101 = Pass("101", "ACME", "1");
    engine.RunPass(run101);
    for (TUnpostRun run : {Pass("102", "ACME", "2"), Pass("103", "ACME", "3"), Pass("-1", "ACME", "5")}) {
        engine.RunPass(run);
        EXPECT_FALSE(run.UnpostFatal) << run.UnpostResult;
        EXPECT_EQ(run.UnpostResult, "");
        if (run.UnpostInvCount) {
            EXPECT_EQ(run.UnpostInvStatus[0], "2");
        }
        if (run.UnpostClient == "ACME   " && run.UnpostMatter == "      5") {
            EXPECT_EQ(run.UnpostTrustDebit, 25000);
            EXPECT_EQ(run.UnpostTrustCredit, -10000);
            EXPECT_EQ(run.UnpostUnalRet, -50000);
        }
    }
    EXPECT_TRUE(ui.checks.empty()) << ui.checks.front();
    EXPECT_TRUE(ui.errors.empty()) << ui.errors.front();
    EXPECT_EQ(AllLines(), before);

    // What the audit trail prints of the first pass.
    EXPECT_FALSE(run101.UnpostFatal);
    EXPECT_EQ(run101.UnpostInvStatus[0], "2");
    EXPECT_EQ(run101.UnpostInvAmounts[0], (std::array<billing::Hundredths, 5>{94000, -94000, 0, 0, 94000}));
    EXPECT_EQ(run101.UnpostFeeSums, (std::array<billing::Hundredths, 12>{500, 50, 0, 100000, 10000, 0, 0, 0, 0, 4000, 0, 0}));
    EXPECT_EQ(run101.UnpostTrustDebit, 6000);
    EXPECT_TRUE(run101.UnpostMoreToCome);
}

// Each shard fails every kFailureShards-th write, so that the cases spread over the cores.
constexpr int kFailureShards = 4;

class UnpostEngineFailingWrite : public UnpostEngine, public ::testing::WithParamInterface<int> {};

// A failure at any write of a pass undoes that write's unit whole: a failed invoice
// leaves the files as before the pass, is marked "1" and ends the run; a failed case
// step leaves them as after the invoice. Passing again then finishes the work exactly.
TEST_P(UnpostEngineFailingWrite, UndoesItsUnit) {
    const int shard = GetParam();
    RoundTripFixture(*data);
    Post();
    std::vector<std::vector<std::string>> clean;
    int writes = 0;
    {
        UnpostUi ui;
        TUnpostEngine engine(ui, dataPath);
        engine.BeforeWrite = [&](const std::string&) { ++writes; };
        TUnpostRun run = Pass("101", "ACME", "1");
        engine.RunPass(run);
        ASSERT_EQ(run.UnpostResult, "");
        clean = AllLines();
    }
    ASSERT_GT(writes, 12);
    for (int k = 1 + shard; k <= writes; k += kFailureShards) {
        SCOPED_TRACE("failing write " + std::to_string(k));
        data = std::make_unique<testsupport::DataFolder>(dataPath);
        RoundTripFixture(*data);
        Post();
        const auto beforePass = Snapshot();
        std::vector<std::vector<std::string>> beforeUnit;
        int calls = 0, units = 0, failedUnit = 0;
        UnpostUi ui;
        TUnpostRun run = Pass("101", "ACME", "1");
        {
            TUnpostEngine engine(ui, dataPath);
            engine.BeforeWrite = [&](const std::string& what) {
                if (what == "begin") {
                    ++units;
                    beforeUnit = Snapshot();
                }
                if (++calls == k) {
                    failedUnit = units;
                    throw titan::EDatabaseError("Btrieve Status 18: injected", 18);
                }
            };
            engine.RunPass(run);
        }
        ASSERT_GT(failedUnit, 0);
        if (failedUnit == 1) {
            EXPECT_EQ(Snapshot(), beforePass);
            EXPECT_EQ(run.UnpostInvStatus[0], "1");
            EXPECT_TRUE(run.UnpostFatal);
            EXPECT_NE(run.UnpostResult.find("Btrieve Status 18: injected"), std::string::npos) << run.UnpostResult;
            EXPECT_EQ(run.UnpostInvAmounts[0], (std::array<billing::Hundredths, 5>{}));
        } else {
            EXPECT_EQ(Snapshot(), beforeUnit);
            EXPECT_EQ(run.UnpostInvStatus[0], "2");
            EXPECT_EQ(run.UnpostTrustDebit, 0);
            EXPECT_EQ(run.UnpostUnalRet, 0);
        }
        TUnpostRun again = Pass("101", "ACME", "1");
        RunPass(again, ui);
        EXPECT_EQ(again.UnpostResult, "");
        EXPECT_EQ(AllLines(), clean);
    }
}

INSTANTIATE_TEST_SUITE_P(AtAnyWrite, UnpostEngineFailingWrite, ::testing::Range(0, kFailureShards));

// The check of the fee and cost transactions against the billing: No leaves the
// invoice posted and marked "0", Yes unposts it.
TEST_F(UnpostEngine, AnUnequalInvoiceIsUnpostedOnlyWhenTheUserSaysSo) {
    for (const bool anyway : {false, true}) {
        SCOPED_TRACE(anyway ? "Yes" : "No");
        data = std::make_unique<testsupport::DataFolder>(dataPath);
        data->Clients({{{"Client Code", "ACME"}}});
        data->Cases({CaseAt("ACME", "1")});
        data->HistoryBills({Bill("ACME", "1", "B", "450201", "B", "100.00", "301")});
        data->HistoryFees({Fee("ACME", "1", "F", " ", "450115", "90.00", "90.00", "301"),
                           Fee("ACME", "1", "C", "D", "450115", "12.34", "12.34", "301")});
        const auto before = Snapshot();
        UnpostUi ui;
        ui.unpostAnyway = anyway;
        TUnpostRun run = Pass("301", "ACME", "1");
        RunPass(run, ui);
        ASSERT_EQ(ui.checks, (Expected{"The sum of the fee or cost transactions do not equal the fee or cost billings!\r\r"
                                       "Invoice # 301\r\r"
                                       "Fee billing = 100.00   Fee transactions = 90.00\r"
                                       "Direct cost billing = 0.00   Direct cost transactions = 12.34\r"
                                       "Indirect cost billing = 0.00   Indirect cost transactions = 0.00\r\r"
                                       "Do you want to unpost anyway?"}));
        EXPECT_FALSE(run.UnpostFatal);
        EXPECT_EQ(run.UnpostInvStatus[0], anyway ? "2" : "0");
        if (anyway) {
            EXPECT_EQ(Lines("Fee.lf").size(), 2u);
            EXPECT_EQ(Lines("Bill.lf"), (Expected{"ACME   |      1|B|450201|P|     301|100.00|0.00|0.00|0.00|0.00|0.00"}));
        } else {
            EXPECT_EQ(Snapshot(), before);
        }
    }
}

// The check counts every fee and cost billed on the invoice, also one entered for
// another case (which posting left in the current file): the billing is then met and
// nothing is asked.
TEST_F(UnpostEngine, TheCheckCountsEveryTransactionOfTheInvoice) {
    data->Clients({{{"Client Code", "ACME"}}});
    Row c = CaseAt("ACME", "1");
    c["CTD fee billings"] = "100.00";
    c["CTD act fees"] = "60.00";
    data->Cases({c, CaseAt("ACME", "2")});
    data->Bills({Bill("ACME", "1", "B", "450201", "H", "100.00", "801")});
    data->HistoryFees({Fee("ACME", "1", "F", " ", "450115", "60.00", "60.00", "801")});
    data->Fees({Fee("ACME", "2", "F", " ", "450116", "40.00", "40.00", "801")});
    UnpostUi ui;
    TUnpostRun run = Pass("801", "ACME", "1");
    RunPass(run, ui);
    EXPECT_TRUE(ui.checks.empty()) << ui.checks.front();
    EXPECT_EQ(run.UnpostInvStatus[0], "2");
    EXPECT_EQ(run.UnpostResult, "");
    EXPECT_EQ(Lines("Fee.lf"), (Expected{"ACME   |      1|F| |450115|     801|60.00|60.00|0.00|0.00",
                                         "ACME   |      2|F| |450116|     801|40.00|40.00|0.00|0.00"}));
    EXPECT_EQ(Lines("Ycase.lf"), (Expected{"ACME   |      1| |450315|      ", "ACME   |      2| |450315|      "}));
}

// Which boxes are ticked decides what counts; every billing record of the invoice moves
// back with "Payments, Adjustments and Retainer transfers", and the billing record
// keeps its status without "Billings, Fees and Costs".
TEST_F(UnpostEngine, TheBoxesDecideWhatComesBackAndCounts) {
    struct Boxes {
        bool bfc, par;
        Expected bills, historyBills;
        size_t fees;
        std::string caseLine;
    };
    const Boxes cases[] = {
        {false, true,
         {"ACME   |      1|B|450201|B|     102|500.00|0.00|0.00|0.00|0.00|0.00",
          "ACME   |      1|P|450220| |     102|-500.00|0.00|0.00|0.00|0.00|0.00"},
         {},
         0,
         "ACME   |      1| |450315|      |B0=50000|act=50000"},
        {true, false,
         {},
         {"ACME   |      1|B|450201|B|     102|500.00|0.00|0.00|0.00|0.00|0.00",
          "ACME   |      1|P|450220|H|     102|-500.00|0.00|0.00|0.00|0.00|0.00"},
         1,
         "ACME   |      1| |450315|      |B0=50000|P0=-50000"},
    };
    for (const Boxes& b : cases) {
        SCOPED_TRACE(std::string(b.bfc ? "BFC" : "") + (b.par ? "PAR" : ""));
        data = std::make_unique<testsupport::DataFolder>(dataPath);
        data->Clients({{{"Client Code", "ACME"}}});
        Row c = CaseAt("ACME", "1");
        c["CTD fee billings"] = "500.00";
        c["CTD fee payments"] = "-500.00";
        c["CTD act fees"] = "500.00";
        data->Cases({c});
        data->HistoryBills({Bill("ACME", "1", "B", "450201", "B", "500.00", "102"),
                            Bill("ACME", "1", "P", "450220", "H", "-500.00", "102")});
        data->HistoryFees({Fee("ACME", "1", "F", " ", "450115", "500.00", "500.00", "102")});
        UnpostUi ui;
        TUnpostRun run = Pass("102", "ACME", "1");
        run.UnpostInclBFC = b.bfc;
        run.UnpostInclPAR = b.par;
        run.UnpostInclTrust = false;
        RunPass(run, ui);
        EXPECT_EQ(run.UnpostResult, "");
        EXPECT_EQ(Lines("Bill.lf"), b.bills);
        EXPECT_EQ(Lines("Hbill.lf"), b.historyBills);
        EXPECT_EQ(Lines("Fee.lf").size(), b.fees);
        EXPECT_EQ(Lines("Ycase.lf"), (Expected{b.caseLine}));
    }
}

// Only what comes back is subtracted: a transaction of the invoice still in the current
// file counts in the check and nowhere else, and a second pass over the same invoice
// finds nothing left to take off.
TEST_F(UnpostEngine, OnlyWhatComesBackIsSubtracted) {
    data->Clients({{{"Client Code", "ACME"}}});
    Row c = CaseAt("ACME", "1");
    c["CTD act fees"] = "80.00";
    c["CTD fee billings"] = "100.00";
    data->Cases({c});
    data->Bills({Bill("ACME", "1", "B", "450201", "H", "100.00", "401")});
    data->HistoryFees({Fee("ACME", "1", "F", " ", "450115", "80.00", "80.00", "401")});
    data->Fees({Fee("ACME", "1", "F", " ", "450116", "20.00", "20.00", "401")});  // entered after posting
    UnpostUi ui;
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE("pass " + std::to_string(pass));
        TUnpostRun run = Pass("401", "ACME", "1");
        RunPass(run, ui);
        EXPECT_EQ(run.UnpostResult, "");
        EXPECT_EQ(run.UnpostFeeSums[3], pass == 1 ? 8000 : 0);
        EXPECT_EQ(Lines("Ycase.lf"), (Expected{"ACME   |      1| |450315|      "}));
    }
    EXPECT_TRUE(ui.checks.empty());
    EXPECT_EQ(Lines("Fee.lf").size(), 2u);
    EXPECT_EQ(Lines("Bill.lf"), (Expected{"ACME   |      1|B|450201| |     401|100.00|0.00|0.00|0.00|0.00|0.00"}));
}

// A blank invoice number is no key: the pass refuses it and takes nothing of the
// records without an invoice, of any case.
TEST_F(UnpostEngine, ABlankInvoiceIsRefused) {
    data->Clients({{{"Client Code", "ACME"}}, {{"Client Code", "BETA"}}});
    data->Cases({CaseAt("ACME", "1"), CaseAt("BETA", "1")});
    data->HistoryBills({Bill("ACME", "1", "R", "450301", "H", "0", "", "-500.00"),
                        Bill("BETA", "1", "R", "450301", "H", "0", "", "-70.00")});
    data->HistoryFees({Fee("ACME", "1", "T", "D", "450120", "250.00", "250.00", ""),
                       Fee("BETA", "1", "F", " ", "450120", "25.00", "25.00", "")});
    const auto before = Snapshot();
    for (const char* blank : {"", "        "}) {
        UnpostUi ui;
        TUnpostRun run = Pass(blank, "", "");
        run.UnpostInvCount = 1;
        run.ResetPass();
        RunPass(run, ui);
        EXPECT_EQ(run.UnpostInvStatus[0], "1");
        EXPECT_FALSE(run.UnpostFatal);
        EXPECT_EQ(Snapshot(), before);
    }
}

// An invoice-list pass names no case: it is the case of the invoice's billing record,
// with or without the fee transactions ticked.
TEST_F(UnpostEngine, AnInvoiceListPassTakesItsCaseFromTheBillingRecord) {
    for (const bool bfc : {true, false}) {
        SCOPED_TRACE(bfc ? "BFC" : "PAR only");
        data = std::make_unique<testsupport::DataFolder>(dataPath);
        data->Clients({{{"Client Code", "ACME"}}});
        Row c = CaseAt("ACME", "3");
        c["CTD fee billings"] = "300.00";
        c["CTD fee payments"] = "-100.00";
        c["CTD act fees"] = "300.00";
        data->Cases({c});
        data->Bills({Bill("ACME", "3", "B", "450201", "H", "300.00", "103")});
        data->HistoryBills({Bill("ACME", "3", "P", "450210", "H", "-100.00", "103")});
        data->HistoryFees({Fee("ACME", "3", "F", " ", "450115", "300.00", "300.00", "103")});
        UnpostUi ui;
        TUnpostRun run = Pass("103", "", "");
        run.UnpostInclBFC = bfc;
        run.UnpostInclTrust = false;
        RunPass(run, ui);
        EXPECT_FALSE(run.UnpostFatal) << run.UnpostResult;
        EXPECT_EQ(run.UnpostClient, "ACME   ");
        EXPECT_EQ(run.UnpostMatter, "      3");
        EXPECT_EQ(Lines("Ycase.lf"), (Expected{bfc ? "ACME   |      3| |450315|      " : "ACME   |      3| |450315|      |B0=30000|act=30000"}));
    }
}

// The trust step runs once in a pass of either kind, its sums from zero.
TEST_F(UnpostEngine, TheTrustStepRunsOncePerPass) {
    for (const int kind : {1, 2}) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        data = std::make_unique<testsupport::DataFolder>(dataPath);
        data->Clients({{{"Client Code", "ACME"}}});
        Row c = CaseAt("ACME", "5");
        c["CTD Trust Debits"] = "250.00";
        c["CTD Trust Credits"] = "-100.00";
        data->Cases({c});
        data->HistoryFees({Fee("ACME", "5", "T", "D", "450120", "250.00", "250.00", ""),
                           Fee("ACME", "5", "T", "C", "450121", "-100.00", "-100.00", "")});
        UnpostUi ui;
        TUnpostRun run = Pass("-1", "ACME", "5", kind);
        RunPass(run, ui);
        EXPECT_EQ(run.UnpostResult, "");
        EXPECT_EQ(run.UnpostTrustDebit, 25000);
        EXPECT_EQ(run.UnpostTrustCredit, -10000);
        EXPECT_EQ(Lines("Ycase.lf"), (Expected{"ACME   |      5| |450315|      "}));
        EXPECT_EQ(Lines("Fee.lf").size(), 2u);
    }
}

// Escape answered Abort only asks: the open invoice is rolled back at the next check,
// the pass ends "Terminated" and nothing ends the program. Yes goes on.
TEST_F(UnpostEngine, EscapeEndsThePassAtItsNextCheck) {
    for (const bool abort : {true, false}) {
        SCOPED_TRACE(abort ? "Abort" : "Yes");
        data = std::make_unique<testsupport::DataFolder>(dataPath);
        RoundTripFixture(*data);
        Post();
        const auto before = Snapshot();
        UnpostUi ui;
        ui.returnToUnposting = !abort;
        TUnpostEngine engine(ui, dataPath);
        bool pressed = false;
        engine.BeforeWrite = [&](const std::string& what) {
            if (what == "post Bill1TB" && !pressed) {
                pressed = true;
                ui.onMessages = [&] {
                    ui.onMessages = nullptr;
                    engine.Interrupt();
                };
            }
        };
        TUnpostRun run = Pass("101", "ACME", "1");
        engine.RunPass(run);
        EXPECT_EQ(ui.escapeQuestions, 1);
        EXPECT_FALSE(run.UnpostFatal);
        EXPECT_FALSE(ui::Terminated());
        if (abort) {
            EXPECT_EQ(run.UnpostResult, "Terminated");
            EXPECT_EQ(run.UnpostInvStatus[0], "1");
            EXPECT_EQ(Snapshot(), before);
        } else {
            EXPECT_EQ(run.UnpostResult, "");
            EXPECT_EQ(run.UnpostInvStatus[0], "2");
            EXPECT_EQ(Lines("Hbill.lf").size(), 4u);  // invoice 102 and the transfer
        }
    }
}

// The case record held at another station: five seconds pass silently, then the
// matter's sentence is asked; Cancel rolls the invoice back and ends the run.
TEST_F(UnpostEngine, ALockedCaseIsAskedAboutAndCancelEndsTheRun) {
    data->Clients({{{"Client Code", "ACME"}}});
    Row c = CaseAt("ACME", "1");
    c["CTD fee billings"] = "10.00";
    data->Cases({c});
    data->HistoryBills({Bill("ACME", "1", "B", "450201", "B", "10.00", "501")});
    data->HistoryFees({Fee("ACME", "1", "F", " ", "450115", "10.00", "10.00", "501")});
    const auto before = Snapshot();
    titan::TTable other;
    other.SetTableName(dataPath + "\\Ycase.lf;RES:YCase");
    other.Open();
    other.First();
    other.Edit();  // holds the case's lock
    UnpostUi ui;
    TUnpostRun run = Pass("501", "ACME", "1");
    const std::uint64_t start = clock->NowMs();
    RunPass(run, ui);
    other.Cancel();
    other.Close();
    EXPECT_GE(clock->NowMs() - start, 5000u);
    ASSERT_EQ(ui.locks.size(), 1u) << run.UnpostResult;
    EXPECT_EQ(ui.locks[0], billing::LockQuestion("access matter ACME-1 in file ", dataPath + "\\YCase.lf.",
                                                 "Selecting 'CANCEL' means that matter ACME-1 will not be unposted.",
                                                 "You may attempt to unpost this matter at a later time."));
    EXPECT_TRUE(run.UnpostFatal);
    EXPECT_EQ(run.UnpostInvStatus[0], "1");
    EXPECT_EQ(run.UnpostResult.rfind("Unable to unpost transactions because can't put file " + dataPath + "\\YCase.lf into edit mode. ", 0), 0u)
        << run.UnpostResult;
    EXPECT_EQ(Snapshot(), before);
}

// A case that has gone from the case file ends the run before anything moves.
TEST_F(UnpostEngine, AMissingCaseEndsTheRun) {
    data->Clients({{{"Client Code", "ACME"}}});
    data->HistoryBills({Bill("ACME", "9", "B", "450201", "B", "10.00", "501")});
    const auto before = Snapshot();
    UnpostUi ui;
    TUnpostRun run = Pass("501", "ACME", "9");
    RunPass(run, ui);
    EXPECT_TRUE(run.UnpostFatal);
    EXPECT_EQ(run.UnpostResult, "There is no case with the code ACME-9 in the " + dataPath + "\\YCase.lf file.");
    EXPECT_EQ(Snapshot(), before);
}

}  // namespace
