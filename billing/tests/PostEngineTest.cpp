// Post to History from a data folder through the posting to the files afterwards.
#include "billing/PostEngine.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>

#include "billing/tests/PostKit.h"
#include "platform/btrieve/Btrieve.h"
#include "platform/btrieve/btrv.h"

#include <cstring>

namespace {

using namespace postkit;
using billing::TPostEngine;

using Expected = std::vector<std::string>;

class PostEngine : public PostTest {};

// The cases of one range run: each case shows one rule of posting an invoice or of
// the case's trust and retainer step.
void PostingFixture(const testsupport::DataFolder& d) {
    Row beta2 = Case("BETA", "2", "P");
    beta2["CTD fee billings"] = "0.01";  // a cent billed before: its balances will not net to zero
    d.Cases({Case("ACME", "1"), Case("ACME", "2"), Case("ACME", "3"), Case("ACME", "4", "R"), Case("ACME", "5"),
             Case("BETA", "1", "P"), beta2});
    d.Bills({
        // A paid invoice; its fee was billed below its actual amount and hours.
        Bill("ACME", "1", "B", "450201", " ", "1000.00", "101"),
        Bill("ACME", "1", "P", "450210", " ", "-1000.00", "101"),
        // Posted earlier while unpaid, paid since.
        Bill("ACME", "2", "B", "450201", "H", "500.00", "102"),
        Bill("ACME", "2", "P", "450220", " ", "-500.00", "102"),
        // Unpaid.
        Bill("ACME", "3", "B", "450201", " ", "300.00", "103"),
        // A held trust case: its invoice posts, its trust stays.
        Bill("ACME", "4", "B", "450201", " ", "80.00", "104"),
        Bill("ACME", "4", "P", "450202", " ", "-80.00", "104"),
        // Unallocated retainer transfers: one moves, one with a fee amount stays.
        Bill("ACME", "5", "R", "450301", " ", "0", "", "-500.00"),
        Bill("ACME", "5", "R", "450302", " ", "5.00", "", "-20.00"),
        // A case that closes at 0.00 and one that stays open at 0.01.
        Bill("BETA", "1", "B", "450201", " ", "100.10", "201"),
        Bill("BETA", "1", "P", "450205", " ", "-100.10", "201"),
        Bill("BETA", "2", "B", "450201", " ", "100.10", "202"),
        Bill("BETA", "2", "P", "450205", " ", "-100.09", "202"),
        Bill("BETA", "2", "A", "450206", " ", "-0.01", "202"),
    });
    d.Fees({
        Fee("ACME", "1", "F", " ", "450115", "1000.00", "900.00", "101", "5.00", "4.50"),
        Fee("ACME", "1", "C", "D", "450116", "40.00", "40.00", "101"),
        Fee("ACME", "3", "F", " ", "450115", "300.00", "300.00", "103", "1.00", "1.00"),
        Fee("ACME", "4", "T", "D", "450120", "80.00", "80.00", "104"),
        Fee("ACME", "5", "T", "D", "450120", "250.00", "250.00", ""),
        Fee("ACME", "5", "T", "C", "450121", "-100.00", "-100.00", ""),
        Fee("ACME", "5", "T", "D", "441231", "7.00", "7.00", ""),  // before the first billing date: stays
        Fee("BETA", "1", "F", " ", "450115", "100.10", "100.10", "201"),
        Fee("BETA", "2", "F", " ", "450115", "100.10", "100.10", "202"),
    });
}

TEST_F(PostEngine, ARangeRunPostsEveryCaseExactly) {
    PostingFixture(*data);
    TestUi ui;
    TPostEngine engine(Range(), ui);
    ASSERT_TRUE(engine.Run());
    EXPECT_TRUE(ui.errors.empty()) << ui.errors.front();

    EXPECT_EQ(Lines("Bill.lf"), (Expected{
        "ACME   |      3|B|450201|H|     103|300.00|0.00|0.00|0.00|0.00|0.00",
        "ACME   |      5|R|450302| |        |5.00|0.00|0.00|0.00|0.00|-20.00",
    }));
    EXPECT_EQ(Lines("Hbill.lf"), (Expected{
        "ACME   |      1|B|450201|B|     101|1000.00|0.00|0.00|0.00|0.00|0.00",
        "ACME   |      1|P|450210|H|     101|-1000.00|0.00|0.00|0.00|0.00|0.00",
        "ACME   |      2|B|450201|B|     102|500.00|0.00|0.00|0.00|0.00|0.00",
        "ACME   |      2|P|450220|H|     102|-500.00|0.00|0.00|0.00|0.00|0.00",
        "ACME   |      4|B|450201|B|     104|80.00|0.00|0.00|0.00|0.00|0.00",
        "ACME   |      4|P|450202|H|     104|-80.00|0.00|0.00|0.00|0.00|0.00",
        "ACME   |      5|R|450301|H|        |0.00|0.00|0.00|0.00|0.00|-500.00",
        "BETA   |      1|B|450201|B|     201|100.10|0.00|0.00|0.00|0.00|0.00",
        "BETA   |      1|P|450205|H|     201|-100.10|0.00|0.00|0.00|0.00|0.00",
        "BETA   |      2|A|450206|H|     202|-0.01|0.00|0.00|0.00|0.00|0.00",
        "BETA   |      2|B|450201|B|     202|100.10|0.00|0.00|0.00|0.00|0.00",
        "BETA   |      2|P|450205|H|     202|-100.09|0.00|0.00|0.00|0.00|0.00",
    }));
    EXPECT_EQ(Lines("Fee.lf"), (Expected{
        "ACME   |      4|T|D|450120|     104|80.00|80.00|0.00|0.00",
        "ACME   |      5|T|D|441231|        |7.00|7.00|0.00|0.00",
    }));
    EXPECT_EQ(Lines("Hfee.lf"), (Expected{
        "ACME   |      1|C|D|450116|     101|40.00|40.00|0.00|0.00",
        "ACME   |      1|F| |450115|     101|1000.00|900.00|5.00|4.50",
        "ACME   |      3|F| |450115|     103|300.00|300.00|1.00|1.00",
        "ACME   |      5|T|C|450121|        |-100.00|-100.00|0.00|0.00",
        "ACME   |      5|T|D|450120|        |250.00|250.00|0.00|0.00",
        "BETA   |      1|F| |450115|     201|100.10|100.10|0.00|0.00",
        "BETA   |      2|F| |450115|     202|100.10|100.10|0.00|0.00",
    }));
    // Amounts in hundredths: B, P, A, R groups by column; actual, write-down, costs, trust, hours.
    EXPECT_EQ(Lines("Ycase.lf"), (Expected{
        "ACME   |      1| |450315|      |B0=100000|P0=-100000|act=100000|wd=10000|dc=4000|hrs=500|wdhrs=50",
        "ACME   |      2| |450315|      |P0=-50000",
        "ACME   |      3| |450315|      |B0=30000|act=30000|hrs=100",
        "ACME   |      4|R|450315|      |B0=8000|P0=-8000",
        "ACME   |      5| |450315|      |R5=-50000|td=25000|tc=-10000",
        "BETA   |      1|X|450315|450315|B0=10010|P0=-10010|act=10010",
        "BETA   |      2|P|450315|      |B0=10011|P0=-10009|A0=-1|act=10010",
    }));
    std::vector<std::string> lines = engine.AuditLines;
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (Expected{"AACME         1     101", "AACME         2     102", "AACME         3     103",
                               "AACME         4     104", "ABETA         1     201", "ABETA         2     202"}));
    EXPECT_TRUE(engine.AnythingPosted);
    EXPECT_EQ(engine.RunTotals.bills[0][0], 100000 + 30000 + 8000 + 10010 + 10010);
    EXPECT_EQ(engine.RunTotals.bills[3][5], -50000);
    EXPECT_EQ(engine.RunTotals.trustDebits, 25000);
}

billing::TPostTotals Sum(const billing::TPostTotals& a, const billing::TPostTotals& b) {
    billing::TPostTotals s = a;
    for (size_t i = 0; i < s.amounts.size(); ++i) s.amounts[i] += b.amounts[i];
    for (size_t g = 0; g < 4; ++g)
        for (size_t c = 0; c < billing::kColumns; ++c) s.bills[g][c] += b.bills[g][c];
    for (size_t i = 0; i < s.hours.size(); ++i) s.hours[i] += b.hours[i];
    s.trustDebits += b.trustDebits;
    s.trustCredits += b.trustCredits;
    return s;
}

std::vector<std::string> InvoiceLines(std::vector<std::string> lines) {
    std::erase_if(lines, [](const std::string& l) { return l.empty() || l[0] != 'A'; });
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Each shard fails every kFailureShards-th write, so that the cases, one run of the
// engine each, spread over the cores.
constexpr int kFailureShards = 8;

class PostEngineFailingWrite : public PostTest, public ::testing::WithParamInterface<std::tuple<bool, int>> {};

// A failure at any one write of a run leaves every file as it was before the unit of
// that write, counts nothing of the unit, and the next run posts the rest: the two
// runs end exactly where one run without a failure ends.
TEST_P(PostEngineFailingWrite, UndoesItsWholeUnit) {
    const auto [lockingDisabled, shard] = GetParam();
    billing::TPostParams params = Range();
    params.TransLockDisabled = lockingDisabled;

    data = std::make_unique<testsupport::DataFolder>(dataPath);
    PostingFixture(*data);
    std::vector<std::vector<std::string>> clean;
    billing::TPostTotals cleanTotals;
    std::vector<std::string> cleanLines;
    int writes = 0;
    {
        TestUi ui;
        TPostEngine engine(params, ui);
        engine.BeforeWrite = [&](const std::string&) { ++writes; };
        ASSERT_TRUE(engine.Run());
        cleanTotals = engine.RunTotals;
        cleanLines = InvoiceLines(engine.AuditLines);
    }
    for (const char* f : {"Bill.lf", "Hbill.lf", "Fee.lf", "Hfee.lf", "Ycase.lf"}) clean.push_back(Lines(f));
    ASSERT_GT(writes, 30);

    for (int k = 1 + shard; k <= writes; k += kFailureShards) {
        SCOPED_TRACE("failing write " + std::to_string(k));
        data = std::make_unique<testsupport::DataFolder>(dataPath);
        PostingFixture(*data);
        std::vector<std::vector<std::string>> beforeUnit;
        bool failed = false, checked = false;
        int calls = 0;
        billing::TPostTotals firstTotals;
        std::vector<std::string> lines;
        {
            TestUi ui;
            TPostEngine engine(params, ui);
            engine.BeforeWrite = [&](const std::string& what) {
                ++calls;
                if (failed && !checked) {
                    EXPECT_EQ(Snapshot(), beforeUnit);
                    checked = true;
                }
                if (what == "begin" || what == "status") beforeUnit = Snapshot();
                if (calls == k) {
                    failed = true;
                    throw titan::EDatabaseError("Btrieve Status 18: injected", 18);
                }
            };
            ASSERT_TRUE(engine.Run());
            firstTotals = engine.RunTotals;
            lines = engine.AuditLines;
        }
        ASSERT_TRUE(failed);
        if (!checked) {
            EXPECT_EQ(Snapshot(), beforeUnit);
        }
        {
            TestUi ui;
            TPostEngine engine(params, ui);
            ASSERT_TRUE(engine.Run());
            EXPECT_EQ(Sum(firstTotals, engine.RunTotals), cleanTotals);
            lines.insert(lines.end(), engine.AuditLines.begin(), engine.AuditLines.end());
        }
        EXPECT_EQ(InvoiceLines(lines), cleanLines);
        std::vector<std::vector<std::string>> after;
        for (const char* f : {"Bill.lf", "Hbill.lf", "Fee.lf", "Hfee.lf", "Ycase.lf"}) after.push_back(Lines(f));
        EXPECT_EQ(after, clean);
    }
}

INSTANTIATE_TEST_SUITE_P(AtAnyWrite, PostEngineFailingWrite,
                         ::testing::Combine(::testing::Bool(), ::testing::Range(0, kFailureShards)),
                         [](const ::testing::TestParamInfo<std::tuple<bool, int>>& info) {
                             return std::string(std::get<0>(info.param) ? "LockingDisabled" : "LockingOn") +
                                    "_Shard" + std::to_string(std::get<1>(info.param));
                         });

// A blank invoice number is no key: neither a billing record nor a list row without
// one selects the unbilled transactions, the header of Fee.lf or the transfers.
TEST_F(PostEngine, ABlankInvoiceNumberSelectsNothing) {
    data->Cases({Case("ACME", "1")});
    data->Bills({Bill("ACME", "1", "B", "450201", " ", "10.00", ""),  // a billing record without its number
                 Bill("ACME", "1", "R", "450202", " ", "0", "", "-5.00")});
    data->Fees({Fee("ACME", "1", "F", " ", "450115", "60.00", "60.00", ""),  // unbilled
                Fee("ACME", "1", "C", "D", "450116", "12.00", "12.00", "")});
    const auto before = Snapshot();
    for (const char* mode : {"L", "R"}) {
        SCOPED_TRACE(mode);
        billing::TPostParams p = Range();
        p.PostMode = mode;
        if (p.PostMode == "L") p.PostListFile = List("BLANK.LII", {"", "        "});
        TestUi ui;
        TPostEngine engine(p, ui);
        ASSERT_TRUE(engine.Run());
        if (p.PostMode == "L") {
            EXPECT_EQ(Snapshot(), before);
            EXPECT_EQ(engine.AuditLines, std::vector<std::string>(2, " " + std::string(28, ' ') + "A blank invoice number cannot be posted."));
            EXPECT_FALSE(engine.AnythingPosted);
        } else {
            // The range moves the case's unallocated transfer and nothing else.
            EXPECT_EQ(Lines("Fee.lf").size(), 2u);
            EXPECT_EQ(Lines("Bill.lf"), (Expected{"ACME   |      1|B|450201| |        |10.00|0.00|0.00|0.00|0.00|0.00"}));
            EXPECT_EQ(Lines("Hbill.lf"), (Expected{"ACME   |      1|R|450202|H|        |0.00|0.00|0.00|0.00|0.00|-5.00"}));
        }
    }
}

// The records of an invoice come in type order, so an adjustment (A) stands before its
// billing record: it takes the new mark of its own invoice's billing record, never one
// left from the invoice before.
TEST_F(PostEngine, AnAdjustmentTakesItsOwnBillingRecordsMark) {
    data->Cases({Case("ACME", "1")});
    data->Bills({Bill("ACME", "1", "B", "450201", " ", "70.00", "400"),  // unpaid: marked H
                 Bill("ACME", "1", "A", "450203", "P", "-100.00", "401"),
                 Bill("ACME", "1", "B", "450202", " ", "100.00", "401")});
    TestUi ui;
    TPostEngine engine(Range(), ui);
    ASSERT_TRUE(engine.Run());
    EXPECT_EQ(Lines("Hbill.lf"), (Expected{"ACME   |      1|A|450203|B|     401|-100.00|0.00|0.00|0.00|0.00|0.00",
                                           "ACME   |      1|B|450202|B|     401|100.00|0.00|0.00|0.00|0.00|0.00"}));
    EXPECT_EQ(Lines("Bill.lf"), (Expected{"ACME   |      1|B|450201|H|     400|70.00|0.00|0.00|0.00|0.00|0.00"}));
}

// A record of a type outside "BPAR" is marked with its invoice like any other and
// counts in no total; it moves with its invoice when the invoice is paid.
TEST_F(PostEngine, ARecordOfAnotherTypeIsMarkedWithItsInvoice) {
    data->Cases({Case("ACME", "1")});
    data->Bills({Bill("ACME", "1", "B", "450201", " ", "100.00", "701"),
                 Bill("ACME", "1", "P", "450210", " ", "-100.00", "701"),
                 Bill("ACME", "1", "X", "450211", " ", "7.00", "701"),
                 Bill("ACME", "1", "B", "450202", " ", "50.00", "702"),  // unpaid: its records stay current
                 Bill("ACME", "1", "X", "450212", " ", "3.00", "702")});
    TestUi ui;
    TPostEngine engine(Range(), ui);
    ASSERT_TRUE(engine.Run());
    EXPECT_TRUE(ui.errors.empty());
    EXPECT_EQ(Lines("Hbill.lf"), (Expected{"ACME   |      1|B|450201|B|     701|100.00|0.00|0.00|0.00|0.00|0.00",
                                           "ACME   |      1|P|450210|H|     701|-100.00|0.00|0.00|0.00|0.00|0.00",
                                           "ACME   |      1|X|450211|H|     701|7.00|0.00|0.00|0.00|0.00|0.00"}));
    EXPECT_EQ(Lines("Bill.lf"), (Expected{"ACME   |      1|B|450202|H|     702|50.00|0.00|0.00|0.00|0.00|0.00",
                                          "ACME   |      1|X|450212|H|     702|3.00|0.00|0.00|0.00|0.00|0.00"}));
    EXPECT_EQ(Lines("Ycase.lf"), (Expected{"ACME   |      1| |450315|      |B0=15000|P0=-10000"}));
}

// The case step's amounts start from nothing: a retainer amount gathered by an invoice
// that then failed never reaches the case with the trust step.
TEST_F(PostEngine, AFailedInvoiceLeavesNothingForTheCaseStep) {
    data->Cases({Case("ACME", "1")});
    data->Bills({Bill("ACME", "1", "B", "450201", " ", "100.00", "501"),
                 Bill("ACME", "1", "R", "450202", " ", "-100.00", "501", "-30.00")});
    data->Fees({Fee("ACME", "1", "T", "D", "450120", "250.00", "250.00", "")});
    TestUi ui;
    TPostEngine engine(Range(), ui);
    engine.BeforeWrite = [](const std::string& what) {
        if (what == "history HBillTB") throw titan::EDatabaseError("Btrieve Status 18: injected", 18);
    };
    ASSERT_TRUE(engine.Run());
    EXPECT_EQ(Lines("Ycase.lf"), (Expected{"ACME   |      1| |450315|      |td=25000"}));
    EXPECT_EQ(engine.RunTotals.trustDebits, 25000);
    EXPECT_EQ(engine.RunTotals.bills, decltype(engine.RunTotals.bills){});
    ASSERT_EQ(engine.AuditLines.size(), 1u);
    EXPECT_EQ(engine.AuditLines[0], " " + std::string(28, ' ') +
                                        "Unable to post transactions for invoice 501 because can't write to file " +
                                        dataPath + "\\HBill.lf. Btrieve Status 18: injected");
}

// Another station holding a record: a single lock on it, through a handle of its own.
class Holder {
public:
    Holder(const std::string& path, std::uint32_t number) {
        std::vector<char> name(path.begin(), path.end());
        name.resize(btrieve::MaxKeyLength + 1, '\0');
        int length = 0;
        EXPECT_EQ(BTRV(btrieve::OpOpen, pb_, nullptr, &length, name.data(), btrieve::OpenNormal), btrieve::StatusOk);
        std::string record(512, '\0');
        char key[btrieve::MaxKeyLength + 1] = {};
        std::memcpy(key, &number, sizeof number);
        length = static_cast<int>(record.size());
        EXPECT_EQ(BTRV(btrieve::OpGetEqual + btrieve::LockSingleNoWait, pb_, record.data(), &length, key, 0), btrieve::StatusOk);
    }
    ~Holder() {
        int length = 0;
        BTRV(btrieve::OpClose, pb_, nullptr, &length, nullptr, 0);
    }
    void Release() {
        int length = 0;
        if (!released_) {
            EXPECT_EQ(BTRV(btrieve::OpUnlock, pb_, nullptr, &length, nullptr, 0), btrieve::StatusOk);
        }
        released_ = true;
    }

private:
    unsigned char pb_[btrieve::PositionBlockSize] = {};
    bool released_ = false;
};

// A billing record another station holds: five seconds pass silently, then the
// marking question is asked; Retry waits on, Cancel leaves the invoice unposted.
TEST_F(PostEngine, ALockIsWaitedOnSilentlyThenAskedAbout) {
    struct Held {
        std::uint64_t heldMs;
        bool retry;
        size_t questions;
        bool posted;
        bool lockingDisabled = false;  // then a lock outlasting its period is never asked about
    };
    const Held cases[] = {{3000, true, 0, true}, {10000, true, 1, true}, {10000, false, 1, false},
                          {10000, true, 0, false, true}};
    for (const Held& k : cases) {
        SCOPED_TRACE(std::to_string(k.heldMs) + (k.retry ? " retry" : " cancel"));
        FinalizeBtrFiles();
        data = std::make_unique<testsupport::DataFolder>(dataPath);
        data->Cases({Case("ACME", "1")});
        const auto numbers = data->Bills({Bill("ACME", "1", "B", "450201", " ", "300.00", "103")});
        data->Fees({Fee("ACME", "1", "F", " ", "450115", "300.00", "300.00", "103")});
        TestUi ui;
        ui.retry = k.retry;
        {
            Holder other(data->PathOf("Bill.lf"), numbers[0]);
            clock->At(clock->NowMs() + k.heldMs, [&] { other.Release(); });
            billing::TPostParams p = Range();
            p.TransLockDisabled = k.lockingDisabled;
            TPostEngine engine(p, ui);
            ASSERT_TRUE(engine.Run());
            EXPECT_EQ(engine.AnythingPosted, k.posted);
            clock->Advance(k.heldMs);  // the release comes due while its holder still stands
        }
        ASSERT_EQ(ui.questions.size(), k.questions);
        if (k.questions) {
            EXPECT_EQ(ui.questions[0], billing::LockQuestion("access transactions for invoice # 103 in file ", dataPath + "\\Bill.lf.",
                                                             "Selecting 'CANCEL' means that invoice 103 will not be posted.",
                                                             "You may attempt to post this invoice at a later time."));
        }
        EXPECT_EQ(Lines("Hfee.lf").size(), k.posted ? 1u : 0u);
        EXPECT_EQ(Lines("Bill.lf"), (Expected{std::string("ACME   |      1|B|450201|") + (k.posted ? "H" : " ") +
                                              "|     103|300.00|0.00|0.00|0.00|0.00|0.00"}));
    }
}

}  // namespace
