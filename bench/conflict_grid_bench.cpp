// Conflict file maintenance over a conflict file of 50,000 entries: each key typed into
// the grid's client look-up moves the grid to the nearest client. The figure is the time
// of one key, from the key to the grid standing on its row; the row it lands on is
// printed beside it, so that a fast key that lands wrong shows.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QTableWidget>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/BenchFill.h"
#include "conflict/ConflictText.h"
#include "conflict/forms/ConflictU.h"
#include "conflict/forms/LookupCombo.h"
#include "core/QvGlobals.h"
#include "platform/titan/Table.h"
#include "resources/Resources.h"
#include "testsupport/DataFolder.h"

namespace {

constexpr int kEntries = 50000;
constexpr int kClients = 10000;

std::string ClientCode(int i) {
    char code[8];
    std::snprintf(code, sizeof code, "C%05d", i);
    return code;
}

std::string gData;

void MakeFixture() {
    gData = benchfill::MakeDataFolder("conflict_grid_bench");
    const testsupport::DataFolder folder(gData);
    titan::SetTableResourceProvider(resources::FindTableResource);
    DataPath = gData;
    PgmPath = folder.TemplateFolder();  // Relat.clo and Conflict.clo
    for (int r = 40; r <= 43; ++r) FileRights[r] = "Y";
    benchfill::Fill("conflict_grid_bench", gData, "Conflict.lc", kEntries, [](int i) {
        const conflict::TConflictNormalForm f = conflict::ConflictNormalForm(
            ClientCode(i % kClients), std::to_string(i / kClients), "Name" + std::to_string(i), "Pat");
        std::string r(4, '\0');
        r += f.Client + f.Matter + f.LastNameCaps + f.LastNameAsEntered + f.LastNameConsOnly + f.FirstName;
        r += conflict::LeftIn("ADV", 5) + conflict::LeftIn("entered for the benchmark", 50);
        return r;
    });
}

// The codes typed, one more key each time round: C, C0, C01, ..., then from the start.
const char* const kTyped[] = {"C", "C0", "C01", "C012", "C0123", "C01234", "C09", "C098", "C0987", "C09876"};

void KeyInClientLookup(benchmark::State& state) {
    ConfOpenMaint = true;
    TConfF form;
    form.show();
    QCoreApplication::processEvents();
    std::size_t k = 0;
    std::string landed;
    for (auto _ : state) {
        const char* typed = kTyped[k++ % std::size(kTyped)];
        form.ClientDBLUC->setText(typed);
        form.ClientDBLUCKeyUp();
        const int row = form.ConflictDBG->currentRow();
        landed = typed + std::string(" -> ") + (row < 0 ? "nothing" : form.CellText(row, 0));
    }
    state.SetLabel(landed);
    state.counters["rows"] = form.RowCount();
}
// Ten keys, one of each code typed: a grid that reads the whole file takes seconds a key.
BENCHMARK(KeyInClientLookup)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    MakeFixture();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(std::string(getenv("QUORVANT_HOME")));
    return 0;
}
