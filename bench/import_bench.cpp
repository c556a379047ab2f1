// The client import of 100,000 lines into an empty client file, against inserting the
// same records through the record manager directly: all 100,000 in one transaction, and
// the first 10,000 an insert at a time, each its own commit (as the import would pay
// without its transaction for each step's lines). The figures at the end give the time
// per line of each.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchFill.h"
#include "core/BtrFiles.h"
#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "maintenance/imports/ClientImport.h"
#include "maintenance/records/SideRecs.h"
#include "platform/btrieve/Btrieve.h"
#include "platform/btrieve/btrv.h"
#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"
#include "platform/titan/Table.h"
#include "platform/win/Registry.h"
#include "resources/Resources.h"
#include "testsupport/DataFolder.h"

namespace {

constexpr int kLines = 100000;
constexpr int kAloneLines = 10000;  // a commit a record costs minutes for the whole file
// Code, first and last name, address, city, state, ZIP, phone, attorney, threshold.
const std::string kFormat = "%0%1%2%4%6%7%8%10%12%19%";

std::string gData;
std::string gInput;
std::vector<std::string> gRecords;  // the records the import makes of the lines, as bytes
double gSeconds[3] = {0, 0, 0};

void Require(bool ok, const char* what) { benchfill::Require(ok, "import_bench", what); }

std::string Line(int i) {
    return "C" + std::to_string(i) + "\tPat\tLast" + std::to_string(i) + "\t" + std::to_string(i) +
           " Main Street\tAlbany\tny\t12207\t518-555-0100\tjd\t" + std::to_string(i % 1000);
}

void MakeFixture() {
    gData = benchfill::MakeDataFolder("import_bench");
    testsupport::DataFolder folder(gData);
    titan::SetTableResourceProvider(resources::FindTableResource);
    DataPath = gData;
    // The Host key the program's first start makes, where the import keeps its input's name.
    Require(win::Registry().CreateKey(HostKey), "registry");
    std::string bytes;
    for (int i = 0; i < kLines; ++i) bytes += Line(i) + "\r\n";
    gInput = gData + "\\CLIENTS.TXT";
    Require(fs::WriteFileAtomic(gInput, bytes), "input");
}

// An empty client file, as a new data folder has it.
void EmptyClientFile() {
    FinalizeBtrFiles();
    testsupport::DataFolder::Attach(gData).CopyTemplate("Yclient.clo", "Yclient.lf");
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void Import(benchmark::State& state) {
    for (auto _ : state) {
        EmptyClientFile();
        imports::TClientImport run(gData);
        run.SetFormat(kFormat);
        const auto start = std::chrono::steady_clock::now();
        Require(run.RunAll(gInput), "import");
        const double seconds = Seconds(start);
        Require(run.RecordsImported() == kLines, "every line imported");
        state.SetIterationTime(seconds);
        gSeconds[0] = seconds / kLines;
        // The records as the import wrote them, for the direct inserts.
        if (gRecords.empty()) {
            gRecords = testsupport::DataFolder::Attach(gData).Records("Yclient.lf");
            for (std::string& r : gRecords) r.replace(0, 4, 4, '\0');
        }
    }
}

void Direct(benchmark::State& state) {
    const bool oneTransaction = state.range(0) == 1;
    for (auto _ : state) {
        Require(!gRecords.empty(), "the import ran first");
        EmptyClientFile();
        char name[btrieve::MaxKeyLength + 1] = {};
        std::strncpy(name, (gData + "\\Yclient.lf").c_str(), btrieve::MaxKeyLength);
        unsigned char pb[btrieve::PositionBlockSize] = {}, none[btrieve::PositionBlockSize] = {};
        int length = 0;
        Require(BTRV(btrieve::OpOpen, pb, nullptr, &length, name, 0) == btrieve::StatusOk, "open");
        const auto start = std::chrono::steady_clock::now();
        if (oneTransaction)
            Require(BTRV(btrieve::OpBeginTransaction + 1000, none, nullptr, &length, nullptr, 0) == 0, "begin");
        const std::size_t count = oneTransaction ? gRecords.size() : static_cast<std::size_t>(kAloneLines);
        for (std::size_t i = 0; i < count; ++i) {
            std::string r = gRecords[i];
            length = static_cast<int>(r.size());
            char key[btrieve::MaxKeyLength + 1] = {};
            Require(BTRV(btrieve::OpInsert, pb, r.data(), &length, key, 0) == btrieve::StatusOk, "insert");
        }
        if (oneTransaction) Require(BTRV(btrieve::OpEndTransaction, none, nullptr, &length, nullptr, 0) == 0, "commit");
        const double seconds = Seconds(start);
        BTRV(btrieve::OpClose, pb, nullptr, &length, nullptr, 0);
        state.SetIterationTime(seconds);
        gSeconds[oneTransaction ? 2 : 1] = seconds / static_cast<double>(count);
    }
}

BENCHMARK(Import)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(Direct)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    MakeFixture();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const char* kinds[] = {"client import (100,000 lines)", "direct, a commit a record (10,000)",
                           "direct, one transaction (100,000)"};
    std::printf("\nTime per client line: the import against inserting its records directly\n");
    for (int i = 0; i < 3; ++i) {
        if (gSeconds[i] <= 0) continue;
        std::printf("  %-36s %8.1f us a line", kinds[i], gSeconds[i] * 1e6);
        if (i > 0 && gSeconds[0] > 0) std::printf("   the import takes %.2f times this", gSeconds[0] / gSeconds[i]);
        std::printf("\n");
    }
    benchmark::Shutdown();
    FinalizeBtrFiles();
    return 0;
}
