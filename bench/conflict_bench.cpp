// A whole conflict check as the check screen runs it, over a firm of 100,000 conflict
// entries and 100,000 transaction descriptions: the chosen client's 500 names gathered
// from the conflict file into the work file, the search of the conflict file (by key, or
// embedded), the clients, the cases and the descriptions with narrative codes expanded,
// first names, the client's own records left out, and the report written from the hits.
// The goal is the whole check, report included, under one second on one core; the figure
// of each step is printed beside it, so that a step that grows shows.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchFill.h"
#include "conflict/ConfDM.h"
#include "conflict/ConflictCheck.h"
#include "conflict/ConflictReport.h"
#include "conflict/ConflictText.h"
#include "conflict/SearchNames.h"
#include "platform/titan/Table.h"
#include "resources/Resources.h"
#include "resources/keys/RecordImage.h"
#include "testsupport/DataFolder.h"

namespace {

// The chosen client's kNames entries are written on top of these, so the conflict file holds
// 100,500 records.
constexpr int kEntries = 100000;
constexpr int kDescriptions = 100000;  // two lines to a transaction
constexpr int kClients = 5000;
constexpr int kMatters = 7;  // cases of each client
constexpr int kNames = 500;  // the chosen client's entries, one name each
// Must stay above the largest index the fixture takes by stride: 499 * 40 = 19960 for the chosen
// client's entries and 49 * 400 = 19600 for the narrative codes.
constexpr int kSurnames = 20000;
const std::string kOwnClient = "OWN";

std::string gData, gPrograms;
std::vector<std::string> gSurnames;

// Times are in seconds. A sum of zero means no run has been recorded yet, which both WholeCheck
// and main test for.
struct TSteps {
    double names = 0, search = 0, report = 0;
    int hits = 0, lines = 0;
};
// Indexed by the benchmark's argument: 0 for the search by key, 1 for the embedded search.
TSteps gSteps[2];

// Joins two to four syllables to a name. The fixed seed gives the same list on each run, so hit
// counts can be compared between runs; nothing here stops a name from coming up twice.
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

// Wraps round after kClients, so any record number gives a client that is on file: 5007 gives C7.
std::string Client(int i) { return "C" + std::to_string(i % kClients); }

void Fill(const std::string& file, int count, const std::function<std::string(int)>& record) {
    benchfill::Fill("conflict_bench", gData, file, count, record);
}

// A record of the resource's layout with the fields given.
std::string Record(const char* resource, std::size_t length, const resources::FieldValues& values) {
    // Kept between calls, so that a layout is worked out once per resource and not once per
    // record. The key is the resource name alone.
    static std::map<std::string, titan::TableDef> layouts;
    auto it = layouts.find(resource);
    if (it == layouts.end()) it = layouts.emplace(resource, resources::RecordLayout(resource)).first;
    return resources::BuildRecord(it->second, length, values);
}

std::string ConflictRecord(const std::string& client, const std::string& matter, const std::string& last,
                           const std::string& first) {
    const conflict::TConflictNormalForm f = conflict::ConflictNormalForm(client, matter, last, first);
    // Four zero bytes lead the record, and the fields follow with nothing between them, so their
    // order and widths alone fix where each one lies.
    std::string r(4, '\0');
    r += f.Client + f.Matter + f.LastNameCaps + f.LastNameAsEntered + f.LastNameConsOnly + f.FirstName;
    return r + conflict::LeftIn("ADV", 5) + conflict::LeftIn("entered for the benchmark", 50);
}

// Sets gData, which Fill writes to and WholeCheck tests to see whether the fixture exists.
// gSurnames must be filled before the first Fill, since the record builders index it.
void MakeFixture() {
    gData = benchfill::MakeDataFolder("conflict_bench");
    testsupport::DataFolder folder(gData);
    gPrograms = folder.TemplateFolder();
    titan::SetTableResourceProvider(resources::FindTableResource);
    gSurnames = Surnames();
    const char* firsts[] = {"Pat", "Ann", "Lee", "Sam", "Kim", ""};
    // One generator serves the conflict, client and description files in turn, so adding a draw or
    // moving a Fill changes the names in all that follow, and the hits with them.
    std::mt19937 random(5);
    // The chosen client's entries come first, each a name of its own; then the firm's.
    Fill("Conflict.lc", kNames + kEntries, [&](int i) {
        // Entry 7, for example, gets matter 1, surname 280 and first name Lee. Taking i % 5 passes
        // over the blank sixth first name, so each of these entries has one.
        if (i < kNames)
            return ConflictRecord(kOwnClient, std::to_string(i % 3), gSurnames[static_cast<std::size_t>(i * 40)],
                                  firsts[i % 5]);
        // 5000 clients and 7 matters share no factor, so the entries reach every pairing of the
        // two, each two or three times over.
        return ConflictRecord(Client(i), std::to_string(i % kMatters), gSurnames[random() % gSurnames.size()],
                              firsts[random() % 6]);
    });
    // The one record past kClients is the chosen client's own.
    Fill("Yclient.lf", kClients + 1, [&](int i) {
        const bool own = i == kClients;
        return Record("YCLIENT", 393,
                      {{"Client Code", own ? kOwnClient : Client(i)},
                       {"Client Last Name", own ? std::string("Owner Holdings") : gSurnames[random() % gSurnames.size()]},
                       {"City", "Springfield"},
                       {"State Zip Country", "IL 62701"}});
    });
    Fill("Ycase.lf", kClients * kMatters, [&](int i) {
        // Seven records in a row belong to one client: record 15 is client C2, case 1.
        return Record("YCASE", 439,
                      {{"Client Code", Client(i / kMatters)},
                       {"Case Suffix", testsupport::Rj(std::to_string(i % kMatters), 7)},
                       {"Description Line 1", "Estate planning"},
                       {"Resp Atty 1", "JD"}});
    });
    // Narrative codes, some of whose descriptions hold names.
    Fill("Ytable.lf", 50, [&](int i) {
        // Room for N00 to N49 and the closing zero.
        char code[5];
        std::snprintf(code, sizeof code, "N%02d", i);
        return Record("SIMPLECD", 144,
                      {{"type code", "N"},
                       {"code", code},
                       {"Description", "Telephone conference with " + gSurnames[static_cast<std::size_t>(i * 400)]}});
    });
    // Every transaction has its fee, as a firm's files have.
    Fill("Fee.lf", kDescriptions / 2, [&](int i) {
        // Each piece must be exactly as wide as the span it replaces, or the record changes length
        // and the later fields shift. The last eight bytes hold the transaction number, in the
        // same form that the descriptions carry.
        std::string r(80, ' ');
        r.replace(0, 4, 4, '\0');
        r.replace(4, 7, conflict::LeftIn(Client(i), 7));
        r.replace(11, 7, conflict::RightIn(std::to_string(i % kMatters), 7));
        r.replace(18, 7, "T250101");
        r.replace(72, 8, conflict::LeftIn(std::to_string(i), 8));
        return r;
    });
    const char* words[] = {"MEETING", "WITH", "CALL", "TO", "REVIEW", "LETTER", "FROM", "DRAFT", "AND", "OF"};
    Fill("Trdesc.lf", kDescriptions, [&](int i) {
        std::string text;
        for (int w = 0; w < 8; ++w) {
            // Words 2 and 5 are surnames. The longest text is two names of 12 letters, six words
            // of 7 and seven spaces, 73 in all, so it fits the field of 78.
            std::string word = w % 3 == 2 ? gSurnames[random() % gSurnames.size()] : words[random() % 10];
            // Every tenth description opens with a code from +N10 to +N49, all of them present in
            // Ytable.lf.
            if (w == 0 && i % 10 == 0) word = "+N" + std::to_string(10 + random() % 40);
            text += (w ? " " : "") + word;
        }
        std::string r(4, '\0');
        r += conflict::LeftIn(std::to_string(i / 2), 8) + std::to_string(i % 2) + conflict::LeftIn(text, 78);
        return r;
    });
}

// Answers yes to each question and drops messages, so a run never waits for a person; failures
// show through the results given to Require.
struct TYes : conflict::TCheckEvents {
    bool Confirm(const std::string&) override { return true; }
    void Message(const std::string&) override {}
};

double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Require(bool ok, const char* what) { benchfill::Require(ok, "conflict_bench", what); }

// Each step feeds the next: the names gathered give the count that LoadSearchNames takes, the
// check searches with them, and the report is built from the finished check.
void WholeCheck(benchmark::State& state) {
    if (gData.empty()) MakeFixture();
    const bool embedded = state.range(0) != 0;
    TSteps& steps = gSteps[embedded];
    for (auto _ : state) {
        conflict::TConfDM dm(gData);
        conflict::TCheckOptions o;
        o.ListMode = true;
        o.OwnClient = kOwnClient;
        o.AllMatters = true;
        o.Conflict = o.Client = o.Matter = o.TrDesc = true;
        o.Expanded = o.FirstNames = true;
        o.BlankRight = true;
        o.Embedded = embedded;
        // The clock starts after the data module and options are set up, so they stay out of the
        // figure.
        const auto start = std::chrono::steady_clock::now();

        conflict::TSearchNameFile names(dm, gPrograms, "BN");
        names.AddNamesClient = kOwnClient;
        Require(names.CreateCSFile(), "the work file");
        Require(names.GetSearchNamesFromConflict(kOwnClient, "", true, o.FirstNames), "the names");
        const auto searching = std::chrono::steady_clock::now();

        TYes events;
        conflict::TConflictCheck check(dm, o, events);
        Require(check.LoadSearchNames(names.SearchNameCount), "loading the names");
        Require(check.RunTheReport(), "the check");
        const auto reporting = std::chrono::steady_clock::now();

        conflict::TConflictReport report(dm, check, o, conflict::DefaultReportPageLength);
        Require(report.PrintTheReport(), "the report");
        // Read before the work file is deleted, so the clearing up is not counted.
        const double whole = Since(start);
        names.DeleteSearchFile();

        // The steps of the fastest run: the machine's other work only ever adds to a run.
        if (steps.names + steps.search + steps.report == 0 || whole < steps.names + steps.search + steps.report) {
            steps.names = std::chrono::duration<double>(searching - start).count();
            steps.search = std::chrono::duration<double>(reporting - searching).count();
            // Taken as the remainder, so that the three steps add up to the whole.
            steps.report = whole - steps.names - steps.search;
            steps.hits = check.TotalFinds;
            steps.lines = static_cast<int>(report.Lines().size());
        }
        // Replaces the library's own timing of the loop, which would take in the set-up and
        // closing of the files.
        state.SetIterationTime(whole);
        state.counters["names"] = static_cast<double>(check.SearchNameTable.size());
        state.counters["hits"] = check.TotalFinds;
        state.counters["lines"] = steps.lines;
        dm.CloseConCkFiles();
    }
}
BENCHMARK(WholeCheck)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nA check of the %d names of one client over %d conflict entries and %d transaction descriptions,\n"
                "report included (goal 1.0 s), by the fastest run of each:\n",
                kNames, kEntries, kDescriptions);
    const char* kinds[] = {"conflict file by key", "conflict file embedded"};
    for (int i = 0; i < 2; ++i) {
        const TSteps& s = gSteps[i];
        const double whole = s.names + s.search + s.report;
        if (whole <= 0) continue;
        std::printf("  %-24s %7.3f s  %s\n", kinds[i], whole, whole < 1.0 ? "goal met" : "goal missed");
        std::printf("    %-22s %7.3f s\n", "names into work file", s.names);
        std::printf("    %-22s %7.3f s  %d hits\n", "search", s.search, s.hits);
        // With 0.05 s and 2000 hits this prints 25.0 us a hit; with no hits it prints 0.0 and
        // avoids the division.
        std::printf("    %-22s %7.3f s  %d lines, %.1f us a hit\n", "report", s.report, s.lines,
                    s.hits ? s.report * 1e6 / s.hits : 0.0);
    }
    std::filesystem::remove_all(std::string(getenv("QUORVANT_HOME")));
    return 0;
}
