// The conflict import of 50,000 tab-delimited lines into an empty conflict file, against
// the same entries inserted through the record manager in one transaction: the goal is
// an import within twice that. The import reads, checks and writes every line and keeps
// its audit lines; the reference only inserts the records it would write.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchFill.h"
#include "conflict/ConflictImport.h"
#include "conflict/ConflictText.h"
#include "platform/btrieve/Btrieve.h"
#include "platform/fs/Files.h"
#include "platform/titan/Table.h"
#include "resources/Resources.h"
#include "testsupport/DataFolder.h"

namespace {

constexpr int kLines = 50000;
const std::string kFormat = "%0%1%2%3%4%5%";

std::string gData, gInput;
std::vector<std::string> gLines;
// The fastest iteration of each, the import and the reference: the machine's other work
// only ever adds to a run.
double gSeconds[2] = {0, 0};

void Require(bool ok, const char* what) { benchfill::Require(ok, "conflict_import_bench", what); }

void MakeFixture() {
    gData = benchfill::MakeDataFolder("conflict_import_bench");
    titan::SetTableResourceProvider(resources::FindTableResource);
    const char* firsts[] = {"Pat", "Ann", "Lee", "Sam", ""};
    std::string bytes;
    for (int i = 0; i < kLines; ++i) {
        char line[160];
        std::snprintf(line, sizeof line, "C%05d\t%d\tSurname%d\t%s\tADV\tImported for the benchmark", i % 9000, i % 7,
                      i * 7919 % 100003, firsts[i % 5]);
        gLines.push_back(line);
        bytes += gLines.back() + "\r\n";
    }
    gInput = gData + "\\NAMES.TXT";
    Require(fs::WriteFileAtomic(gInput, bytes), "the input file");
}

// An empty conflict file, made afresh from its template.
void EmptyConflictFile() {
    const testsupport::DataFolder folder = testsupport::DataFolder::Attach(gData);
    folder.CopyTemplate("Conflict.clo", "Conflict.lc");
}

void Import(benchmark::State& state) {
    if (gData.empty()) MakeFixture();
    for (auto _ : state) {
        EmptyConflictFile();
        conflict::TConflictImport run(gData);
        const auto start = std::chrono::steady_clock::now();
        Require(run.ConvertFile(gInput, kFormat), "the import");
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        Require(run.LinesImported == kLines, "every line imported");
        state.SetIterationTime(seconds);
        if (gSeconds[0] == 0 || seconds < gSeconds[0]) gSeconds[0] = seconds;
    }
    state.counters["lines"] = kLines;
}
BENCHMARK(Import)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void OneTransactionOfInserts(benchmark::State& state) {
    if (gData.empty()) MakeFixture();
    const std::vector<std::string> tokens = conflict::FormatTokens(kFormat);
    std::vector<std::string> records;
    for (const std::string& line : gLines) {
        const conflict::TImportEntry e = conflict::PrepForQv(line, tokens);
        records.push_back(std::string(4, '\0') + e.Client + e.Matter + e.LastNameCaps + e.LastNameAsEntered +
                          e.LastNameConsOnly + e.FirstName + e.Relationship + e.Comment);
    }
    for (auto _ : state) {
        EmptyConflictFile();
        const auto start = std::chrono::steady_clock::now();
        benchfill::Fill("conflict_import_bench", gData, "Conflict.lc", kLines,
                        [&records](int i) { return records[static_cast<std::size_t>(i)]; });
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        if (gSeconds[1] == 0 || seconds < gSeconds[1]) gSeconds[1] = seconds;
    }
    state.counters["lines"] = kLines;
}
BENCHMARK(OneTransactionOfInserts)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (gSeconds[0] > 0 && gSeconds[1] > 0) {
        const double ratio = gSeconds[0] / gSeconds[1];
        std::printf("\nImport of %d lines: %.3f s (%.1f us a line); the same records in one transaction: %.3f s.\n"
                    "The import takes %.2f times as long (goal 2): %s\n",
                    kLines, gSeconds[0], gSeconds[0] * 1e6 / kLines, gSeconds[1], ratio,
                    ratio <= 2.0 ? "goal met" : "goal missed");
    }
    std::filesystem::remove_all(std::string(getenv("QUORVANT_HOME")));
    return 0;
}
