// A conflict check of 500 names over a conflict file of 100,000 entries and 100,000
// transaction descriptions, precise and with an embedded search of the conflict file.
// The goal is a check under one second on one core; the figures at the end say how
// far each run is from it.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchFill.h"
#include "conflict/ConfDM.h"
#include "conflict/ConflictCheck.h"
#include "conflict/ConflictText.h"
#include "platform/btrieve/Btrieve.h"
#include "platform/btrieve/btrv.h"
#include "platform/titan/Table.h"
#include "resources/Resources.h"
#include "testsupport/DataFolder.h"

namespace {

constexpr int kEntries = 100000;
constexpr int kDescriptions = 100000;
constexpr int kNames = 500;
constexpr int kSurnames = 20000;

std::string gData;
std::vector<std::string> gSurnames;
double gSeconds[2] = {0, 0};

void Require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "conflict_bench: %s failed\n", what);
    std::abort();
}

std::vector<std::string> Surnames() {
    const char* syllables[] = {"KAR", "LO", "MEN", "VIS", "TAN", "BRO", "SEL", "DU", "RAN", "POL", "HEM", "QUI",
                               "ZA",  "NOR", "FEL", "GRI", "WO", "STA", "BEN", "CO", "LIN", "MAR", "TOR", "SHE"};
    std::vector<std::string> names;
    std::mt19937 random(11);
    while (static_cast<int>(names.size()) < kSurnames) {
        std::string n;
        const int parts = 2 + static_cast<int>(random() % 3);
        for (int i = 0; i < parts; ++i) n += syllables[random() % 24];
        names.push_back(n);
    }
    return names;
}

void Fill(const std::string& file, int count, const std::function<std::string(int)>& record) {
    benchfill::Fill("conflict_bench", gData, file, count, record);
}

void MakeFixture() {
    gData = benchfill::MakeDataFolder("conflict_bench");
    testsupport::DataFolder folder(gData);
    titan::SetTableResourceProvider(resources::FindTableResource);
    gSurnames = Surnames();
    std::mt19937 random(5);
    Fill("Conflict.lc", kEntries, [&](int i) {
        const std::string& last = gSurnames[random() % gSurnames.size()];
        const conflict::TConflictNormalForm f =
            conflict::ConflictNormalForm("C" + std::to_string(i % 5000), std::to_string(i % 7), last, "Pat");
        std::string r(4, '\0');
        r += f.Client + f.Matter + f.LastNameCaps + f.LastNameAsEntered + f.LastNameConsOnly + f.FirstName;
        r += conflict::LeftIn("ADV", 5) + conflict::LeftIn("entered for the benchmark", 50);
        return r;
    });
    // Every transaction has its fee, as a firm's files have.
    Fill("Fee.lf", kDescriptions / 2, [&](int i) {
        std::string r(80, ' ');
        r.replace(0, 4, 4, '\0');
        r.replace(4, 7, conflict::LeftIn("C" + std::to_string(i % 5000), 7));
        r.replace(11, 7, conflict::RightIn(std::to_string(i % 7), 7));
        r.replace(18, 7, "T250101");
        r.replace(72, 8, conflict::LeftIn(std::to_string(i), 8));
        return r;
    });
    const char* words[] = {"MEETING", "WITH", "CALL", "TO", "REVIEW", "LETTER", "FROM", "DRAFT", "AND", "OF"};
    Fill("Trdesc.lf", kDescriptions, [&](int i) {
        std::string text;
        for (int w = 0; w < 8; ++w)
            text += (w ? " " : "") + std::string(w % 3 == 2 ? gSurnames[random() % gSurnames.size()] : words[random() % 10]);
        std::string r(4, '\0');
        r += conflict::LeftIn(std::to_string(i / 2), 8) + std::to_string(i % 2) + conflict::LeftIn(text, 78);
        return r;
    });
}

void ConflictCheck(benchmark::State& state) {
    if (gData.empty()) MakeFixture();
    const bool embedded = state.range(0) != 0;
    for (auto _ : state) {
        conflict::TConfDM dm(gData);
        conflict::TCheckOptions o;
        o.Conflict = o.TrDesc = true;
        o.Embedded = embedded;
        o.BlankLeft = o.BlankRight = true;
        conflict::TCheckEvents events;
        conflict::TConflictCheck check(dm, o, events);
        for (int k = 0; k < kNames; ++k) {
            conflict::TSearchName n;
            n.Name = n.ConflictKey = gSurnames[static_cast<std::size_t>(k * (kSurnames / kNames))];
            n.ConsKey = conflict::NoVowels(n.Name);
            check.SearchNameTable.push_back(n);
        }
        const auto start = std::chrono::steady_clock::now();
        Require(check.RunTheReport(), "the check");
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        gSeconds[embedded] = seconds;
        state.counters["hits"] = check.TotalFinds;
        dm.CloseConCkFiles();
    }
}
BENCHMARK(ConflictCheck)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nA check of %d names over %d conflict entries and %d transaction descriptions (goal 1.0 s):\n",
                kNames, kEntries, kDescriptions);
    const char* kinds[] = {"conflict file by key", "conflict file embedded"};
    for (int i = 0; i < 2; ++i)
        if (gSeconds[i] > 0)
            std::printf("  %-26s %8.3f s  %s\n", kinds[i], gSeconds[i], gSeconds[i] < 1.0 ? "goal met" : "goal missed");
    std::filesystem::remove_all(std::string(getenv("QUORVANT_HOME")));
    return 0;
}
