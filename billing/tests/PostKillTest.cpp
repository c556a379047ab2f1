// Two stations post at once and are killed (SIGKILL) at arbitrary moments: whatever
// the moment, every invoice is either wholly posted or wholly untouched, the case
// totals agree with what moved, and a later run posts the rest.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <random>
#include <thread>

#include "billing/PostEngine.h"
#include "billing/tests/PostKit.h"
#include "billing/tests/StationKit.h"

namespace {

using namespace postkit;

constexpr int kCasesPerStation = 6;
constexpr int kInvoicesPerCase = 4;

std::string ClientOf(char station, int c) { return std::string(1, station) + std::to_string(c); }
std::string InvoiceOf(char station, int c, int i) { return std::to_string((station == 'A' ? 1000 : 2000) + c * 10 + i); }

// One station's run: started by the test below as a process of its own.
TEST(PostStation, DISABLED_Run) {
    const char* dataFolder = std::getenv("QV_POST_STATION_DATA");
    const char* station = std::getenv("QV_POST_STATION");
    if (!dataFolder || !station) GTEST_SKIP();
    titan::SetTableResourceProvider(resources::FindTableResource);
    billing::TPostParams p = RangeParams(dataFolder);
    p.PostBegClientCase = std::string(station) + "      " + Rj("", 7);
    p.PostEndClientCase = std::string(station) + "9     " + Rj("9999999", 7);
    TestUi ui;  // a lock that outlasts its silent period is answered Cancel
    billing::TPostEngine engine(p, ui);
    engine.Run();
}

class PostKill : public PostTest {
protected:
    void Fixture() {
        Rows cases, bills, fees;
        for (char s : {'A', 'N'})
            for (int c = 0; c < kCasesPerStation; ++c) {
                cases.push_back(Case(ClientOf(s, c), "1"));
                for (int i = 0; i < kInvoicesPerCase; ++i) {
                    const std::string inv = InvoiceOf(s, c, i);
                    bills.push_back(Bill(ClientOf(s, c), "1", "B", "450201", " ", "100.00", inv));
                    bills.push_back(Bill(ClientOf(s, c), "1", "P", "450210", " ", "-100.00", inv));
                    for (int f = 0; f < 2; ++f) fees.push_back(Fee(ClientOf(s, c), "1", "F", " ", "450115", "50.00", "50.00", inv));
                }
            }
        data->Cases(cases);
        data->Bills(bills);
        data->Fees(fees);
    }
    std::unique_ptr<stationkit::Station> Station(char station) {
        return std::make_unique<stationkit::Station>(
            "PostStation.DISABLED_Run",
            std::map<std::string, std::string>{{"QV_POST_STATION_DATA", dataPath}, {"QV_POST_STATION", std::string(1, station)}});
    }
    // Every invoice wholly in the current files or wholly in history, and the case
    // totals exactly what moved. Returns the invoices posted.
    int CheckWholeUnits() {
        std::map<std::string, std::pair<int, int>> bills, fees;  // invoice: (current, history)
        for (const auto& [file, history, counts] : {std::tuple{"Bill.lf", false, &bills}, std::tuple{"Hbill.lf", true, &bills},
                                                   std::tuple{"Fee.lf", false, &fees}, std::tuple{"Hfee.lf", true, &fees}}) {
            const bool isBill = std::string(file).find("ill") != std::string::npos;
            for (const std::string& r : data->Records(file)) {
                const std::string inv = testsupport::FieldText(isBill ? "BILLS" : "FEES", r, "Invoice Number");
                if (testsupport::FieldText(isBill ? "BILLS" : "FEES", r, "Client Code") == std::string(7, '\x01')) continue;
                auto& c = (*counts)[inv];
                (history ? c.second : c.first)++;
            }
        }
        std::map<std::string, int> postedByCase;
        int posted = 0;
        for (const auto& [inv, b] : bills) {
            SCOPED_TRACE("invoice" + inv);
            const auto f = fees[inv];
            const bool done = b.second == 2;
            EXPECT_TRUE((b == std::pair{2, 0} && f == std::pair{2, 0}) || (b == std::pair{0, 2} && f == std::pair{0, 2}));
            if (done) {
                ++posted;
                const int n = std::stoi(inv);
                postedByCase[ClientOf(n < 2000 ? 'A' : 'N', (n % 1000) / 10)]++;
            }
        }
        for (const std::string& r : data->Records("Ycase.lf")) {
            const billing::TCaseRec c(r);
            const std::string client = rtl_trim(c.Text(billing::CaseFields().clientCode));
            const int n = postedByCase[client];
            SCOPED_TRACE(client);
            EXPECT_EQ(c.Scaled(billing::CaseFields().byGroup[0][0]), 10000 * n);
            EXPECT_EQ(c.Scaled(billing::CaseFields().byGroup[1][0]), -10000 * n);
            EXPECT_EQ(c.Scaled(billing::CaseFields().actFees), 10000 * n);
        }
        return posted;
    }
    static std::string rtl_trim(std::string s) {
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
};

// Each round is a case of its own, with a kill pattern of its own, so that the rounds
// run side by side.
class PostKillRound : public PostKill, public ::testing::WithParamInterface<int> {};

TEST_P(PostKillRound, EveryUnitIsWholeWhenStationsAreKilledMidRun) {
    const int round = GetParam();
    std::mt19937 random(20261227 + static_cast<unsigned>(round));
    data = std::make_unique<testsupport::DataFolder>(dataPath);
    Fixture();
    const auto a = Station('A'), n = Station('N');
    // Where the kill falls decides only how much was posted, never what is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(50 + random() % 450));
    a->Kill();
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % 200));
    n->Kill();
    a->Wait();
    n->Wait();
    const int before = CheckWholeUnits();
    if (std::getenv("QV_POST_KILL_TRACE")) std::fprintf(stderr, "round %d: %d posted before the kill\n", round, before);
    // A later run posts everything that was left.
    TestUi ui;
    billing::TPostEngine engine(Range(), ui);
    ASSERT_TRUE(engine.Run());
    EXPECT_TRUE(ui.errors.empty());
    EXPECT_EQ(CheckWholeUnits(), 2 * kCasesPerStation * kInvoicesPerCase);
}

INSTANTIATE_TEST_SUITE_P(SixRounds, PostKillRound, ::testing::Range(0, 6));

}  // namespace
