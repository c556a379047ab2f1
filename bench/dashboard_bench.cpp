// The nine dashboard reports over a data folder of 1,000,000 records, each against one
// key-order walk of the files whose records it walks, through the same record layer.
// The goal: each report within 1.5 times its walk, and under one second where the walk
// itself takes less.
//
// Each round runs a report and its walk one after the other, in random order, so that a
// load on the machine falls on both sides alike; the summary gives the median over the
// rounds of each pair's ratio. --benchmark_filter=DashboardReport/6 runs one report.
//
// The firm: 20,000 clients of one to five cases (every 50th client has bills but no
// case), 150,000 current and 300,000 history bill records, 150,000 current fee entries
// and history fee entries to make up the million, over three years, inserted in random
// order. Twenty timekeepers share the cases as responsible attorney; the benchmark's
// timekeeper coordinates three cases in four, so the responsible-attorney reports visit
// one case in twenty and the coordinating-attorney reports nearly all. The lines each
// report gave are printed at the end, so that two builds' figures can be compared.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchFill.h"
#include "core/BtrFiles.h"
#include "dashboard/DashFiles.h"
#include "resources/keys/RecordImage.h"
#include "testsupport/DataFolder.h"

namespace {

constexpr int kClients = 20000;
constexpr int kBills = 150000;
constexpr int kHistoryBills = 300000;
constexpr int kFees = 150000;
constexpr int kRecordsInAll = 1000000;  // the history fees make up the rest
constexpr int kTimekeepers = 20;
constexpr int kRounds = 5;
constexpr int kCaseSlots = 5;  // at most this many cases a client
const char* const kTimekeeper = "E007";
const char* const kAsOf = "450614";

std::string gData;
int gCases = 0;
int gRecords = 0;

struct TCase {
    std::string client, suffix;
};
std::vector<TCase> gBilledCases;  // the cases bills are written to, the case-less clients' too

std::string Client(int i) {
    char code[16];
    std::snprintf(code, sizeof code, "C%06d", i);
    return code;
}
std::string Employee(int i) {
    char code[16];
    std::snprintf(code, sizeof code, "E%03d", i + 1);
    return code;
}
std::string Amount(std::mt19937& random, bool negative) {
    const auto cents = static_cast<unsigned>(100 + random() % 500000);
    return (negative ? "-" : "") + std::to_string(cents / 100) + "." + std::to_string(100 + cents % 100).substr(1);
}
std::string Date(std::mt19937& random) {
    const auto year = static_cast<unsigned>(43 + random() % 3);
    const auto month = static_cast<unsigned>(1 + random() % 12);
    const auto day = static_cast<unsigned>(1 + random() % 28);
    char date[16];
    std::snprintf(date, sizeof date, "%02u%02u%02u", year, month, day);
    return date;
}

// Records laid out by their resource, as the test fixtures lay them out.
class TRecords {
public:
    TRecords(const char* resource, int length) : layout_(resources::RecordLayout(resource)), length_(length) {}
    std::string operator()(const resources::FieldValues& values) const {
        return resources::BuildRecord(layout_, static_cast<std::size_t>(length_), values);
    }

private:
    titan::TableDef layout_;
    int length_;
};

void Fill(const std::string& file, int count, const std::function<std::string(int)>& record) {
    benchfill::Fill("dashboard_bench", gData, file, count, record);
    gRecords += count;
}

// Random order of 0 .. n-1, so that record addresses do not follow the keys.
std::vector<int> Shuffled(int n, std::mt19937& random) {
    std::vector<int> order(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) order[static_cast<std::size_t>(i)] = i;
    std::shuffle(order.begin(), order.end(), random);
    return order;
}

void MakeFixture() {
    gData = benchfill::MakeDataFolder("dashboard_bench");
    testsupport::DataFolder folder(gData);
    std::mt19937 random(8);

    std::vector<TCase> cases;
    std::vector<std::array<std::string, 2>> attorneys;
    for (int c = 0; c < kClients; ++c) {
        const int count = 1 + static_cast<int>(random() % kCaseSlots);
        for (int s = 1; s <= count; ++s) {
            TCase k{Client(c), testsupport::Rj(std::to_string(s), 7)};
            gBilledCases.push_back(k);
            if (c % 50 == 49) continue;
            cases.push_back(k);
            attorneys.push_back({Employee(static_cast<int>(random() % kTimekeepers)),
                                 random() % 4 ? kTimekeeper : Employee(static_cast<int>(random() % kTimekeepers))});
        }
    }
    gCases = static_cast<int>(cases.size());

    const TRecords client("YCLIENT", 393), kase("YCASE", 439), bill("BILLS", 86), fee("FEES", 80);
    const std::vector<int> clientOrder = Shuffled(kClients, random);
    Fill("Yclient.lf", kClients, [&](int i) {
        const int c = clientOrder[static_cast<std::size_t>(i)];
        return client({{"Client Code", Client(c)},
                       {"Client First Name", c % 3 ? "Pat" : ""},
                       {"Client Last Name", "Client " + std::to_string(c)}});
    });
    const std::vector<int> caseOrder = Shuffled(gCases, random);
    Fill("Ycase.lf", gCases, [&](int i) {
        const auto n = static_cast<std::size_t>(caseOrder[static_cast<std::size_t>(i)]);
        return kase({{"Client Code", cases[n].client},
                     {"Case Suffix", cases[n].suffix},
                     {"Resp Atty 1", attorneys[n][0]},
                     {"Client Coord Atty", attorneys[n][1]}});
    });
    auto bills = [&](int) {
        const TCase& k = gBilledCases[random() % gBilledCases.size()];
        const unsigned kind = random() % 20;
        const char* type = kind < 10 ? "B" : kind < 17 ? "P" : kind < 19 ? "R" : "A";
        return bill({{"Client Code", k.client},
                     {"Case Suffix", k.suffix},
                     {"Type", type},
                     {"Transaction Date", Date(random)},
                     {"Fees", Amount(random, *type != 'B')}});
    };
    Fill("Bill.lf", kBills, bills);
    Fill("Hbill.lf", kHistoryBills, bills);
    auto fees = [&](int) {
        const TCase& k = gBilledCases[random() % gBilledCases.size()];
        const char* hndr[] = {" ", " ", " ", "D", "R"};
        return fee({{"Client Code", k.client},
                    {"Case Suffix", k.suffix},
                    {"Employee Code", Employee(static_cast<int>(random() % kTimekeepers))},
                    {"Type", random() % 5 ? "F" : "C"},
                    {"Transaction Date", Date(random)},
                    {"HNDR", hndr[random() % 5]},
                    {"Actual Hours", Amount(random, false)},
                    {"Actual $", Amount(random, false)},
                    {"Billable Hours", Amount(random, false)},
                    {"Billable $", Amount(random, false)}});
    };
    Fill("Fee.lf", kFees, fees);
    Fill("Hfee.lf", kRecordsInAll - gRecords, fees);
}

// The files each report walks, with the index it walks them on.
struct TWalked {
    const char* name;
    int index;
};
std::vector<TWalked> WalkedFiles(int report) {
    if (report == 1) return {{"Fee.lf", 3}, {"HFee.lf", 3}};
    return {{"YCase.lf", 1}, {"Bill.lf", 1}, {"HBill.lf", 1}};
}

// One key-order walk: every record from the first to the last, unlocked, as the
// reports read them.
long WalkFiles(int report) {
    constexpr int slot = 200;
    long records = 0;
    for (const TWalked& f : WalkedFiles(report)) {
        OpenBtrFile(slot, BtrDataPath + "\\" + f.name, 0);
        SetIndex(slot, f.index);
        TDynCharArr buffer(512);
        bool eof = false;
        GetFirstRec(slot, buffer, eof, NoLock);
        while (!eof) {
            ++records;
            GetNextRec(slot, buffer, eof, NoLock);
        }
        CloseBtrFile(slot);
    }
    return records;
}

double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct TPair {
    std::vector<double> report, walk, ratio;
};
std::array<TPair, 10> gPairs;
std::array<std::string, 10> gLines;

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One report a benchmark; each iteration a round of the report and its walk, in random
// order.
void DashboardReport(benchmark::State& state) {
    if (gData.empty()) MakeFixture();
    BtrDataPath = gData;
    const int report = static_cast<int>(state.range(0));
    TPair& p = gPairs[static_cast<std::size_t>(report)];
    std::mt19937 random(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    for (auto _ : state) {
        double reportSeconds = 0, walkSeconds = 0;
        auto runReport = [&] {
            reportSeconds = Seconds([&] {
                std::vector<std::string> lines;
                dashboard::ComputeReport(report, {std::string(kTimekeeper), {kAsOf}}, lines);
                std::string text;
                for (const std::string& l : lines) text += l + " ";
                gLines[static_cast<std::size_t>(report)] = text;
            });
        };
        auto runWalk = [&] { walkSeconds = Seconds([&] { benchmark::DoNotOptimize(WalkFiles(report)); }); };
        if (random() % 2) {
            runReport();
            runWalk();
        } else {
            runWalk();
            runReport();
        }
        p.report.push_back(reportSeconds);
        p.walk.push_back(walkSeconds);
        p.ratio.push_back(reportSeconds / walkSeconds);
        state.SetIterationTime(reportSeconds);
    }
    state.counters["walk_s"] = Median(p.walk);
    state.counters["ratio"] = Median(p.ratio);
    FinalizeBtrFiles();
}
BENCHMARK(DashboardReport)->DenseRange(1, 9)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(kRounds);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n%d records (%d clients, %d cases); timekeeper %s, as of %s; medians of %d rounds:\n", gRecords,
                kClients, gCases, kTimekeeper, kAsOf, kRounds);
    std::printf("  report   report s    walk s   ratio  within 1.5  under 1 s\n");
    double total = 0;
    for (int r = 1; r <= 9; ++r) {
        const TPair& p = gPairs[static_cast<std::size_t>(r)];
        if (p.ratio.empty()) continue;
        const double report = Median(p.report), walk = Median(p.walk), ratio = Median(p.ratio);
        total += report;
        // Under one second is asked only where the walk itself takes less.
        const char* second = report < 1.0 ? "yes" : walk >= 1.0 ? "(walk over)" : "no";
        std::printf("  %6d  %9.3f  %8.3f  %6.2f  %10s  %9s\n", r, report, walk, ratio, ratio <= 1.5 ? "yes" : "no",
                    second);
    }
    std::printf("  together %8.3f s\n", total);
    for (int r = 1; r <= 9; ++r)
        if (!gLines[static_cast<std::size_t>(r)].empty())
            std::printf("  lines of %d: %s\n", r, gLines[static_cast<std::size_t>(r)].c_str());
    if (const char* home = getenv("QUORVANT_HOME")) std::filesystem::remove_all(home);
    return 0;
}
