// Two stations post, or unpost, the same invoice at once: one is held at its commit
// while the other starts and meets its locks; the files then end as one station alone
// leaves them, the invoice counted once in the case's totals, and nothing is shown but
// the lock question.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

#include "billing/PostEngine.h"
#include "billing/UnpostEngine.h"
#include "billing/tests/PostKit.h"
#include "billing/tests/StationKit.h"
#include "billing/tests/UnpostKit.h"

namespace {

using namespace postkit;
using stationkit::Given;
using stationkit::Say;

using Expected = std::vector<std::string>;

// What a station shows, as lines to the test: the first time it waits for a lock
// ("waiting"), every lock question (answered Retry, "question"), every other message.
struct StationSays {
    bool waited = false;
    void Busy(bool busy) {
        if (busy && !waited) Say("waiting");
        waited = waited || busy;
    }
    bool Question() {
        Busy(true);
        Say("question");
        return true;
    }
};

// Held at its first commit when the test asks: it says so and waits for the test's word.
std::function<void(const std::string&)> HoldAtCommit() {
    if (Given("QV_STATION_HOLD").empty()) return nullptr;
    auto held = std::make_shared<bool>(false);
    return [held](const std::string& what) {
        if (what != "commit" || *held) return;
        *held = true;
        Say("held");
        stationkit::Hear();
    };
}

class PostStationUi : public billing::TPostUi {
public:
    bool AskRetry(const std::string&) override { return says.Question(); }
    void ShowModifyError(const std::string& text) override { Say("error " + text); }
    void SetBusy(bool busy) override { says.Busy(busy); }
    void ShowError(const std::string& text) override { Say("error " + text); }
    void ShowInformation(const std::string& text) override { Say("information " + text); }
    StationSays says;
};

class UnpostStationUi : public billing::TUnpostUi {
public:
    bool AskRetry(const std::string&) override { return says.Question(); }
    void ShowModifyError(const std::string& text) override { Say("error " + text); }
    void SetBusy(bool busy) override { says.Busy(busy); }
    bool AskUnpostAnyway(const std::string& text) override {
        Say("check " + text);
        return false;
    }
    bool AskReturnToUnposting(const std::string&) override { return true; }
    void ShowError(const std::string& text) override { Say("error " + text); }
    void ShowMessage(const std::string& text) override { Say("message " + text); }
    StationSays says;
};

// The pass that unposts the fixtures' invoice 601 of ACME-1, as a case range hands it over.
billing::TUnpostRun UnpostPass() {
    billing::TUnpostRun run;
    run.UnpostKind = 1;
    run.UnpostInvCount = 1;
    run.UnpostInvNum[0] = "601";
    run.UnpostInclBFC = run.UnpostInclPAR = true;
    run.UnpostClient = billing::LeftIn("ACME", 7);
    run.UnpostMatter = Rj("1", 7);
    run.UnpostBegDate = "010101";
    run.UnpostEndDate = "999999";
    run.ResetPass();
    return run;
}

// One station's work, started by the test below as a process of its own.
TEST(Station, DISABLED_Post) {
    const std::string data = Given("QV_STATION_DATA");
    if (data.empty()) GTEST_SKIP();
    titan::SetTableResourceProvider(resources::FindTableResource);
    PostStationUi ui;
    billing::TPostEngine engine(RangeParams(data), ui);
    engine.BeforeWrite = HoldAtCommit();
    engine.Run();
    Say(std::string("posted ") + (engine.AnythingPosted ? "yes" : "no"));
    for (const std::string& line : engine.AuditLines) Say("audit " + line);
}

TEST(Station, DISABLED_Unpost) {
    const std::string data = Given("QV_STATION_DATA");
    if (data.empty()) GTEST_SKIP();
    titan::SetTableResourceProvider(resources::FindTableResource);
    UnpostStationUi ui;
    billing::TUnpostEngine engine(ui, data);
    engine.BeforeWrite = HoldAtCommit();
    billing::TUnpostRun run = UnpostPass();
    engine.RunPass(run);
    Say("status " + run.UnpostInvStatus[0] + (run.UnpostResult.empty() ? "" : " " + run.UnpostResult));
}

class TwoStations : public PostTest {
protected:
    // Both stations on the data folder as fixture leaves it; the first held at its
    // commit until the second has met a lock. The second station's lines.
    Expected RunTwo(const std::string& job) {
        const std::map<std::string, std::string> env = {{"QV_STATION_DATA", dataPath}};
        std::map<std::string, std::string> holdEnv = env;
        holdEnv["QV_STATION_HOLD"] = "commit";
        stationkit::Station first("Station.DISABLED_" + job, holdEnv);
        EXPECT_EQ(first.Next(), "held");

        stationkit::Station second("Station.DISABLED_" + job, env);
        const std::string met = second.Next();
        EXPECT_EQ(met, "waiting");
        first.Tell("go");
        firstLines = first.Rest();
        Expected secondLines = second.Rest();
        EXPECT_EQ(first.Wait(), 0);
        EXPECT_EQ(second.Wait(), 0);
        return secondLines;
    }
    // What is left of what a station said once the lock questions are taken out.
    static Expected Shown(Expected lines) {
        std::erase(lines, "question");
        return lines;
    }
    Expected firstLines;
};

void Posted(const testsupport::DataFolder& d, bool paid) {
    d.Cases({Case("ACME", "1")});
    Rows bills = {Bill("ACME", "1", "B", "450201", " ", "500.00", "601")};
    if (paid) bills.push_back(Bill("ACME", "1", "P", "450210", " ", "-500.00", "601"));
    d.Bills(bills);
    d.Fees({Fee("ACME", "1", "F", " ", "450115", "500.00", "500.00", "601")});
}

// What posting made of Posted: the billing record still current (unpaid) or in history.
void Unposted(const testsupport::DataFolder& d, bool paid) {
    d.Clients({{{"Client Code", "ACME"}}});
    Row c = Case("ACME", "1");
    c["Date Last Update"] = kWorkingDate;
    c["CTD fee billings"] = "500.00";
    c["CTD act fees"] = "500.00";
    if (paid) c["CTD fee payments"] = "-500.00";
    d.Cases({c});
    if (paid)
        d.HistoryBills({Bill("ACME", "1", "B", "450201", "B", "500.00", "601"),
                        Bill("ACME", "1", "P", "450210", "H", "-500.00", "601")});
    else
        d.Bills({Bill("ACME", "1", "B", "450201", "H", "500.00", "601")});
    d.HistoryFees({Fee("ACME", "1", "F", " ", "450115", "500.00", "500.00", "601")});
}

TEST_F(TwoStations, TheSameInvoiceIsCountedOnce) {
    struct Case {
        const char* what;
        const char* job;
        bool paid;
        std::string caseLine;  // the case after one station alone
    };
    const Case cases[] = {
        {"posting an unpaid invoice: its billing stays current, marked", "Post", false,
         "ACME   |      1| |450315|      |B0=50000|act=50000"},
        {"posting a paid invoice: its records move to history", "Post", true,
         "ACME   |      1| |450315|      |B0=50000|P0=-50000|act=50000"},
        {"unposting an invoice whose billing stayed current", "Unpost", false, "ACME   |      1| |450315|      "},
        {"unposting an invoice from history", "Unpost", true, "ACME   |      1| |450315|      "},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const bool post = std::string(k.job) == "Post";
        const auto fixture = [&] {
            FinalizeBtrFiles();
            data = std::make_unique<testsupport::DataFolder>(dataPath);
            post ? Posted(*data, k.paid) : Unposted(*data, k.paid);
        };
        // One station alone, in this process.
        fixture();
        if (post) {
            TestUi ui;
            billing::TPostEngine engine(Range(), ui);
            ASSERT_TRUE(engine.Run());
            ASSERT_TRUE(ui.errors.empty()) << ui.errors.front();
        } else {
            unpostkit::UnpostUi ui;
            billing::TUnpostEngine engine(ui, dataPath);
            billing::TUnpostRun run = UnpostPass();
            engine.RunPass(run);
            ASSERT_EQ(run.UnpostResult, "");
            ASSERT_EQ(ui.errors.size() + ui.checks.size(), 0u);
        }
        const auto alone = AllLines();
        ASSERT_EQ(Lines("Ycase.lf"), Expected{k.caseLine});
        FinalizeBtrFiles();

        // Two stations at once.
        fixture();
        const Expected second = Shown(RunTwo(k.job));
        EXPECT_EQ(AllLines(), alone);
        EXPECT_EQ(Lines("Ycase.lf"), Expected{k.caseLine});
        if (post) {
            EXPECT_EQ(Shown(firstLines), (Expected{"posted yes", "audit AACME         1     601"}));
            // The second finds the invoice done: nothing of it is marked, moved or counted.
            EXPECT_EQ(second, Expected{"posted no"});
        } else {
            EXPECT_EQ(Shown(firstLines), Expected{"status 2"});
            EXPECT_EQ(second, Expected{"status 2"});
        }
    }
}

}  // namespace
