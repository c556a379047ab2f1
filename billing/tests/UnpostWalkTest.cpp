// Unpost from History's selection: which passes a range, a case list or an invoice list
// hands the engine, with which parameters, and how the walk stops.
#include "billing/UnpostWalk.h"

#include <gtest/gtest.h>

#include "billing/tests/PostKit.h"
#include "billing/tests/UnpostKit.h"

namespace {

using namespace postkit;
using namespace unpostkit;

// The row is taken by value, so the stamped copy goes back and the caller's row is untouched.
// Wrapping a Bill this way gives it the number by which a silent run finds its invoices.
Row WithSequence(Row row, const std::string& sequence) {
    row["Sequence Number"] = sequence;
    return row;
}

// Each test starts from the same four cases, of which GAMMA-1 has no billing records at all. SetUp
// writes the rows, Walk runs one selection over them, and the test then compares the recorded
// passes, the texts shown and the state left in run.
class UnpostWalk : public PostTest {
protected:
    void SetUp() override {
        PostTest::SetUp();
        // The three cases differ so that each filter picks a recognisable subset. ACME-1 has code
        // A for both fees and costs, ACME-2 has B for both, and BETA-1 has A for fees and B for
        // costs. That mixed case separates a rule satisfied by either code from one that needs
        // both.
        Row acme1 = Case("ACME", "1"), acme2 = Case("ACME", "2"), beta = Case("BETA", "1");
        acme1["Resp Atty 1"] = "JD";
        acme1["Fee BCC"] = acme1["Cost BCC"] = "A";
        acme2["Resp Atty 1"] = beta["Resp Atty 1"] = "XX";
        acme2["Fee BCC"] = acme2["Cost BCC"] = "B";
        beta["Fee BCC"] = "A";
        beta["Cost BCC"] = "B";
        beta["Client Coord Atty"] = "CC";
        data->Cases({acme1, acme2, beta, Case("GAMMA", "1")});
        // Invoice 101 is billed at 1000.00 and paid in two parts, -600.00 and -400.00, so a walk
        // that went by payment records would meet it twice. The R record of ACME-2 has a blank
        // invoice number and must not lead to a pass of its own.
        data->HistoryBills({Bill("ACME", "1", "B", "450201", "P", "1000.00", "101"),
                            Bill("ACME", "1", "P", "450210", " ", "-600.00", "101"),
                            Bill("ACME", "1", "P", "450215", " ", "-400.00", "101"),
                            Bill("ACME", "1", "B", "450301", "H", "50.00", "102"),
                            Bill("ACME", "2", "B", "450201", "P", "200.00", "200"),
                            Bill("ACME", "2", "A", "450205", " ", "-200.00", "200"),
                            Bill("ACME", "2", "R", "450220", " ", "0", "", "-75.00"),
                            Bill("BETA", "1", "B", "450201", "B", "300.00", "300"),
                            // A billing record without invoice number is never a key.
                            Bill("BETA", "1", "B", "450203", "H", "5.00", "")});
        // A posted invoice whose records stayed current (H), one marked paid but not
        // posted (P) and one never posted.
        data->Bills({Bill("ACME", "1", "B", "450115", "H", "30.00", "103"),
                     Bill("ACME", "1", "B", "450116", "P", "30.00", "104"),
                     Bill("ACME", "1", "B", "450117", " ", "30.00", "105")});
    }

    billing::TUnpostSelection Range() const { return RangeSelection(dataPath); }
    // No dates are set here, unlike in Range(), so a test that depends on the selection's own
    // dates has to fill them in. The extension in the name matters: it decides whether the entries
    // are read as cases or as invoices.
    billing::TUnpostSelection ListOf(const std::string& name, const std::vector<std::string>& entries) const {
        billing::TUnpostSelection s;
        s.UnpostSelMode = "L";
        s.IncludeBFC = true;
        s.DataFolder = dataPath;
        s.UnpostListFile = List(name, entries);
        return s;
    }

    // The walk with a recording runner; the run's parameters stay for the test to read.
    std::vector<std::string> Walk(const billing::TUnpostSelection& s) {
        // The walk works on the fixture's run and runner, and both outlive it. Passes therefore
        // pile up over several calls, and a test that walks more than once clears them where it
        // compares. The result text must be set afresh by each walk: the trust table below goes
        // from "no invs" to an empty result on the same run.
        billing::TUnpostWalk walk(s, run, runner, nullptr, ui);
        walk.Run();
        endProgram = walk.EndProgram;
        return runner.passes;
    }

    billing::TUnpostRun run;
    RecordingRunner runner;
    RecordingWalkUi ui;
    // Copied out of the walk, which is gone once Walk returns.
    bool endProgram = false;
};

TEST_F(UnpostWalk, SelectionsGiveOnePassPerPostedInvoice) {
    using Change = std::function<void(billing::TUnpostSelection&)>;
    const Change range = [](billing::TUnpostSelection&) {};
    // Inside this test the local type hides the Case function that builds case rows, so such rows
    // have to be made in SetUp.
    struct Case {
        const char* what;
        Change change;
        std::vector<std::string> passes;
    };
    // Range() ticks billings without payments, yet the passes read "BP": unposting a billing takes
    // its payments along. For the codes, "B" picks BETA-1 because its cost code alone matches,
    // while "-A" keeps it because its cost code is not A; ACME-1, with A twice, drops out. With
    // the start date 450215 the invoices billed on 450115 and 450201 fall away, which leaves 102
    // of 450301.
    const Case cases[] = {
        {"every case: current-file invoices first, a P-marked or unposted one never", range,
         {"1 1 103 ACME-1 BP", "1 1 101 ACME-1 BP", "1 1 102 ACME-1 BP", "1 1 200 ACME-2 BP", "1 1 300 BETA-1 BP"}},
        {"an invoice range unposts only those invoices",
         [](billing::TUnpostSelection& s) { s.UnpostBegInv = "102"; s.UnpostEndInv = "200"; },
         {"1 1 103 ACME-1 BP", "1 1 102 ACME-1 BP", "1 1 200 ACME-2 BP"}},
        {"a range of cases",
         [](billing::TUnpostSelection& s) {
             // A client-case key is 14 characters: the client padded on the right to 7, then the
             // matter padded on the left to 7. Keys with other spacing would not line up with this
             // layout.
             s.UnpostBegClientCase = "ACME         2";
             s.UnpostEndClientCase = "BETA         1";
         },
         {"1 1 200 ACME-2 BP", "1 1 300 BETA-1 BP"}},
        {"the responsible attorney", [](billing::TUnpostSelection& s) { s.UnpostRa1 = "JD"; },
         {"1 1 103 ACME-1 BP", "1 1 101 ACME-1 BP", "1 1 102 ACME-1 BP"}},
        {"the coordinating attorney", [](billing::TUnpostSelection& s) { s.UnpostCca = "CC"; }, {"1 1 300 BETA-1 BP"}},
        {"billing-cycle codes: a fee or a cost code listed", [](billing::TUnpostSelection& s) { s.UnpostBcc = "B"; },
         {"1 1 200 ACME-2 BP", "1 1 300 BETA-1 BP"}},
        {"billing-cycle codes excluded: both codes listed", [](billing::TUnpostSelection& s) { s.UnpostBcc = "-A"; },
         {"1 1 200 ACME-2 BP", "1 1 300 BETA-1 BP"}},
        {"the billing-date range", [](billing::TUnpostSelection& s) { s.StartDate = "450215"; }, {"1 1 102 ACME-1 BP"}},
        {"payments only: an invoice paid twice is one pass, an unallocated transfer none",
         [](billing::TUnpostSelection& s) { s.IncludeBFC = false; s.IncludePAR = true; },
         {"1 1 101 ACME-1 P", "1 1 200 ACME-2 P"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        runner.passes.clear();
        // A fresh selection for every row keeps one row's change from narrowing the next.
        billing::TUnpostSelection s = Range();
        c.change(s);
        EXPECT_EQ(Walk(s), c.passes);
        // An empty result means that something was unposted; a walk that found nothing leaves "no
        // invs".
        EXPECT_EQ(run.UnpostResult, "");
        EXPECT_EQ(ui.errors, std::vector<std::string>{});
        // A failed EXPECT does not end the loop, so errors are dropped here to keep them from
        // being reported again under the next row.
        ui.errors.clear();
    }
}

TEST_F(UnpostWalk, ACaseListInAnyLetterCaseWalksItsCasesAndBypassesAClientWithout) {
    // A plus sign after the 7-character client stands for all cases of that client, so "ACME   +"
    // yields both ACME-1 and ACME-2. The passes of a case list carry kind 2, where ranges and
    // invoice lists carry kind 1.
    const std::vector<std::string> passes =
        Walk(ListOf("UNPOST.Lic", {"ACME   +", "NOCASE +", "BETA         1"}));
    EXPECT_EQ(passes, (std::vector<std::string>{"2 1 103 ACME-1 BP", "2 1 101 ACME-1 BP", "2 1 102 ACME-1 BP",
                                                "2 1 200 ACME-2 BP", "2 1 300 BETA-1 BP"}));
    EXPECT_EQ(ui.information,
              (std::vector<std::string>{"The client NOCASE does not have any cases.  It will be bypassed."}));
    // Each entry's billing-date range bounds its passes' trust too.
    EXPECT_EQ(runner.seen.back().UnpostTrustBegDate, "450101");
    EXPECT_EQ(runner.seen.back().UnpostTrustEndDate, "451231");
    // The invoice dates stay wide open although the trust dates are bounded: the invoice has
    // already been chosen by its billing date, and the pass is not to narrow it again.
    EXPECT_EQ(runner.seen.back().UnpostBegDate, "010101");
    EXPECT_EQ(runner.seen.back().UnpostEndDate, "999999");
}

TEST_F(UnpostWalk, AnInvoiceListGivesEachInvoiceOnePassWithTheCaseOfItsBillingRecord) {
    // This adds to the rows of SetUp, since 101 and 200 must still be found in history. With no
    // billing record for 106, the payment row is what supplies the case BETA-1.
    data->HistoryBills({Bill("BETA", "1", "P", "450301", "H", "-20.00", "106")});  // its billing record is gone
    // The passes follow the order of the list, so 104 comes before 103 and history invoices may
    // precede current ones. A range would have put the current file first.
    billing::TUnpostSelection s = ListOf("UNPOST.LII", {"101", "101", "", "200", "999", "104", "103", "106"});
    s.IncludeTrust = true;
    // Blank entries are refused and duplicates run once. Every invoice with records in
    // the billing files has its pass, whatever their status (104 is only marked paid):
    // the pass also brings back its case's unallocated transfers. One without any is
    // passed over, and the run says so.
    EXPECT_EQ(Walk(s), (std::vector<std::string>{"1 1 101 ACME-1 BPT", "1 1 200 ACME-2 BPT", "1 1 104 ACME-1 BPT",
                                                 "1 1 103 ACME-1 BPT", "1 1 106 BETA-1 BPT"}));
    EXPECT_EQ(ui.information, std::vector<std::string>{"The invoice 999 has no billing records.  It will be bypassed."});
    EXPECT_TRUE(ui.errors.empty());
    // Three characters rule out both a blank number and the "-1" of a pass without invoice.
    for (const billing::TUnpostRun& r : runner.seen) EXPECT_EQ(rtl::Trim(r.UnpostInvNum[0]).size(), 3u);
    // The pickers are empty: no trust activity falls in the range.
    EXPECT_EQ(runner.seen[0].UnpostTrustBegDate, "");
    EXPECT_EQ(runner.seen[0].UnpostTrustEndDate, "");
}

TEST_F(UnpostWalk, ACaseWithMoreInvoicesThanSlotsHasAPassForEach) {
    Rows bills;
    // The numbers 7000 to 7049 are distinct and share one case and date, so nothing but the count
    // of invoices can make the walk lose or merge a pass.
    for (int i = 0; i < 50; ++i) bills.push_back(Bill("ZETA", "1", "B", "450201", "P", "1.00", std::to_string(7000 + i)));
    data->Cases({Case("ZETA", "1")});
    data->HistoryBills(bills);
    billing::TUnpostSelection s = Range();
    s.UnpostBegClientCase = s.UnpostEndClientCase = "ZETA         1";
    const std::vector<std::string> passes = Walk(s);
    // An assertion that ends the test, because front() and back() below are undefined on an empty
    // vector.
    ASSERT_EQ(passes.size(), 50u);
    EXPECT_EQ(passes.front(), "1 1 7000 ZETA-1 BP");
    EXPECT_EQ(passes.back(), "1 1 7049 ZETA-1 BP");
    // Every pass starts with its own slot marked and nothing beyond it.
    for (const billing::TUnpostRun& r : runner.seen) {
        // The runner copies the run on entry to a pass, before anything fills in results. As the
        // same run serves all 50 passes, a status left over from an earlier one would show up
        // here.
        EXPECT_EQ(r.UnpostInvStatus[0], "2");
        EXPECT_EQ(r.UnpostInvStatus[1], " ");
    }
}

// With trust ticked a case without invoices gets one pass without invoice; whether the
// run unposted anything is what that pass moved back, not that it ran.
TEST_F(UnpostWalk, APassWithoutInvoiceCountsOnlyForWhatItMovedBack) {
    struct Case {
        const char* what;
        std::function<void(billing::TUnpostRun&)> moved;
        std::string result;
    };
    // The amounts have both signs, so the walk has to test for nonzero and not for positive. The
    // row that moves nothing stands first, while run holds no amounts from another row.
    const Case cases[] = {
        {"nothing: there was nothing to do", [](billing::TUnpostRun&) {}, "no invs"},
        {"a trust credit", [](billing::TUnpostRun& r) { r.UnpostTrustCredit = 2500; }, ""},
        {"a trust debit", [](billing::TUnpostRun& r) { r.UnpostTrustDebit = -100; }, ""},
        {"an unallocated retainer transfer", [](billing::TUnpostRun& r) { r.UnpostUnalRet = -7500; }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        runner.passes.clear();
        // The runner calls fill after recording the pass, so the amounts appear as the outcome of
        // the pass and the walk reads them once it returns.
        runner.fill = c.moved;
        billing::TUnpostSelection s = Range();
        s.IncludeTrust = true;
        s.UnpostBegClientCase = s.UnpostEndClientCase = "GAMMA        1";
        // The count 0 and the number -1 mark a pass without invoice. It runs in all four rows,
        // even where the result is "no invs".
        EXPECT_EQ(Walk(s), (std::vector<std::string>{"1 0 -1 GAMMA-1 BPT"}));
        EXPECT_EQ(run.UnpostResult, c.result);
        EXPECT_TRUE(ui.errors.empty());
        EXPECT_FALSE(endProgram);
    }
}

TEST_F(UnpostWalk, NothingToDoWhenNoCaseYieldsAPass) {
    // The same case as in the trust test, but without trust ticked, so not even the pass without
    // invoice takes place. Finding nothing does not ask the program to end.
    billing::TUnpostSelection s = Range();
    s.UnpostBegClientCase = s.UnpostEndClientCase = "GAMMA        1";
    EXPECT_TRUE(Walk(s).empty());
    EXPECT_EQ(run.UnpostResult, "no invs");
    EXPECT_FALSE(endProgram);
}

TEST_F(UnpostWalk, ListsThatCannotBeWalked) {
    billing::TUnpostSelection s = ListOf("EMPTY.LII", {});
    EXPECT_TRUE(Walk(s).empty());
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"There are no entries in the list, " + s.UnpostListFile + ".\r" +
                                                     "Please choose another list or use the range mode."}));
    // The selection is reused with a path that does not exist. An empty list is reported as a
    // message and a missing one as an error, and neither reaches the runner.
    s.UnpostListFile = dataPath + "\\GONE.LIC";
    EXPECT_TRUE(Walk(s).empty());
    EXPECT_EQ(ui.errors, (std::vector<std::string>{"The list you chose, " + s.UnpostListFile + " is missing.\r\r" +
                                                   "The unpost from history by list can't continue without it.\r" +
                                                   "Choose another list or run using the range mode." + ContactSuffix}));
    EXPECT_EQ(run.UnpostResult, "no invs");
}

TEST_F(UnpostWalk, StopRequestsEndTheWalkBetweenPasses) {
    struct Case {
        const char* what;
        std::function<void(billing::TUnpostWalk&, billing::TUnpostRun&)> onFirstPass;
        std::string result;
        std::vector<std::string> errors;
    };
    // Both kinds of abort end with "Terminated" and show nothing. A fatal failure has its result
    // text shown as an error. An exception leaves the result empty, and its text is shown with a
    // closing sentence added.
    const Case cases[] = {
        {"Escape answered Abort", [](billing::TUnpostWalk& w, billing::TUnpostRun&) { w.RequestAbort(); }, "Terminated", {}},
        {"the engine's Abort", [](billing::TUnpostWalk&, billing::TUnpostRun& r) { r.UnpostResult = "Terminated"; },
         "Terminated", {}},
        {"a failure after which nothing can go on",
         [](billing::TUnpostWalk&, billing::TUnpostRun& r) {
             r.UnpostFatal = true;
             r.UnpostResult = "The case could not be updated.";
         },
         "The case could not be updated.", {"The case could not be updated."}},
        {"an abort out of the pass",
         [](billing::TUnpostWalk&, billing::TUnpostRun&) { throw std::runtime_error("Btrieve status 2"); }, "",
         {"Btrieve status 2\r\rPlease try your operation at a later time."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingRunner one;
        RecordingWalkUi quiet;
        billing::TUnpostRun r;
        // The walk is built here and not through Walk, because the hook needs to reach it while it
        // runs. Run, runner and UI are new for each row, so no stop request or error carries over.
        billing::TUnpostWalk walk(Range(), r, one, nullptr, quiet);
        one.fill = [&](billing::TUnpostRun& run) {
            // The pass is already recorded when fill is called, so a size of 1 means the first
            // pass. Later passes would go through undisturbed and be caught by the count below;
            // left alone, this range gives five.
            if (one.passes.size() == 1) c.onFirstPass(walk, run);
        };
        walk.Run();
        EXPECT_EQ(one.passes.size(), 1u);  // the pass ran whole, and no other after it
        EXPECT_EQ(r.UnpostResult, c.result);
        EXPECT_EQ(quiet.errors, c.errors);
        EXPECT_TRUE(walk.EndProgram);
    }
}

TEST_F(UnpostWalk, EscapeSeenBetweenPassesStopsBeforeTheNext) {
    billing::TUnpostWalk walk(Range(), run, runner, nullptr, ui);
    // Here the request comes from the message loop and not from inside a pass. It is made once two
    // of the five passes are recorded, and the third must not start.
    ui.onMessages = [&] {
        if (runner.passes.size() == 2) walk.RequestAbort();
    };
    walk.Run();
    EXPECT_EQ(runner.passes.size(), 2u);
    EXPECT_EQ(run.UnpostResult, "Terminated");
}

TEST_F(UnpostWalk, AnUnattendedRunUnpostsOnlyTheInvoiceOfItsCommandLine) {
    billing::TUnpostSelection s = Range();
    s.UnpostBegClientCase = s.UnpostEndClientCase = "ACME         1";
    s.CmdUnpostRun = true;
    // The parameter is laid out in fixed columns: the 14-character client-case, a letter, the
    // invoice number right-justified in 8, then the billing date. The range alone would give 103,
    // 101 and 102; the parameter cuts that down to 102.
    s.CmdUnpostParam = "ACME         1U     102450301";
    EXPECT_EQ(Walk(s), (std::vector<std::string>{"1 1 102 ACME-1 BP"}));
}

TEST_F(UnpostWalk, ASilentRunUnpostsTheInvoicesOfItsSequenceNumberCurrentFileFirst) {
    // Current file: a posted payment of 103 (whose billing record is H) and one of 104
    // (whose billing record is only marked paid); history: 101's billing record.
    data->Bills({WithSequence(Bill("ACME", "1", "P", "450120", "H", "-5.00", "103"), "S0000001"),
                 WithSequence(Bill("ACME", "1", "P", "450121", "H", "-5.00", "104"), "S0000001"),
                 WithSequence(Bill("ACME", "1", "P", "450122", "H", "-5.00", "105"), "S0000002")});
    data->HistoryBills({WithSequence(Bill("ACME", "2", "B", "450202", "P", "1.00", "201"), "S0000001")});
    billing::TUnpostSelection s = Range();
    // The range names ACME-1, yet 201 of ACME-2 is expected below: in a silent run the sequence
    // number selects the invoices, across cases. 105 has a different number and stays out.
    s.UnpostBegClientCase = s.UnpostEndClientCase = "ACME         1";
    s.CmdUnpostRun = s.CmdUnpostSilent = true;
    // The sequence number follows the billing date after a gap of four blanks.
    s.CmdUnpostParam = "ACME         1u     103450115    S0000001";
    EXPECT_EQ(Walk(s), (std::vector<std::string>{"1 1 103 ACME-1 BP", "1 1 201 ACME-2 BP"}));
    EXPECT_TRUE(ui.errors.empty());
    EXPECT_FALSE(endProgram);

    // Nothing with the sequence number: the program ends without a pass.
    runner.passes.clear();
    s.CmdUnpostParam = "ACME         1u     103450115    S0000009";
    EXPECT_TRUE(Walk(s).empty());
    // Unlike an attended range that finds nothing, a silent run without a match sets EndProgram.
    EXPECT_TRUE(endProgram);
}

TEST(UnpostSelection, CaseListsAreKnownByTheirNameInAnyLetterCase) {
    EXPECT_TRUE(billing::IsCaseList("C:\\QVDATA\\ONE.LIC"));
    EXPECT_TRUE(billing::IsCaseList("C:\\QVDATA\\one.lic"));
    EXPECT_FALSE(billing::IsCaseList("C:\\QVDATA\\ONE.LII"));
    // The whole extension has to match; a name that merely contains ".LIC" is not a case list.
    EXPECT_FALSE(billing::IsCaseList("C:\\QVDATA\\ONE.LICX"));
}

}  // namespace
