// Post to History over 10,000 paid invoices of 10 fee transactions each (1,000 cases of
// 10 invoices). Each invoice is one transaction over five files, so the run's time should
// be bounded by its commits: the figures at the end give the share spent committing.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "bench/BenchFill.h"
#include "billing/BillingRecords.h"
#include "billing/PostEngine.h"
#include "core/BtrEngine.h"
#include "platform/btrieve/Btrieve.h"
#include "platform/btrieve/btrv.h"
#include "platform/titan/Table.h"
#include "resources/Resources.h"
#include "testsupport/DataFolder.h"

namespace {

constexpr int kCases = 1000;
constexpr int kInvoicesPerCase = 10;
constexpr int kFeesPerInvoice = 10;

std::string gData;
double gSeconds = 0, gCommitSeconds = 0;
int gCommits = 0;

void Require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "post_bench: %s failed\n", what);
    std::abort();
}

void Fill(const std::string& file, int count, const std::function<std::string(int)>& record) {
    benchfill::Fill("post_bench", gData, file, count, record);
}

std::string Client(int c) { return "C" + std::to_string(10000 + c); }
std::string Rj(const std::string& s, size_t n) { return std::string(n > s.size() ? n - s.size() : 0, ' ') + s; }
std::string Invoice(int i) { return Rj(std::to_string(100000 + i), 8); }

void MakeFixture() {
    gData = benchfill::MakeDataFolder("post_bench");
    testsupport::DataFolder folder(gData);
    titan::SetTableResourceProvider(resources::FindTableResource);
    using namespace billing;
    Fill("Ycase.lf", kCases, [](int c) {
        TCaseRec r;
        r.SetText(CaseFields().clientCode, Client(c));
        r.SetText(CaseFields().caseSuffix, Rj("1", 7));
        r.SetText(CaseFields().dateLastUpdate, "450101");
        return r.Bytes();
    });
    Fill("Bill.lf", kCases * kInvoicesPerCase * 2, [](int i) {
        const int invoice = i / 2, c = invoice / kInvoicesPerCase;
        TBillRec r;
        const BillLayout& l = BillFields();
        r.SetText(l.clientCode, Client(c));
        r.SetText(l.caseSuffix, Rj("1", 7));
        r.SetText(l.type, i % 2 ? "P" : "B");
        r.SetText(l.transactionDate, i % 2 ? "450210" : "450201");
        r.SetText(l.invoiceNumber, Invoice(invoice));
        Require(r.SetScaled(l.columns[0], (i % 2 ? -1 : 1) * 100000), "amount");
        return r.Bytes();
    });
    Fill("Fee.lf", kCases * kInvoicesPerCase * kFeesPerInvoice, [](int i) {
        const int invoice = i / kFeesPerInvoice, c = invoice / kInvoicesPerCase;
        TFeeRec r;
        const FeeLayout& l = FeeFields();
        r.SetText(l.clientCode, Client(c));
        r.SetText(l.caseSuffix, Rj("1", 7));
        r.SetText(l.type, "F");
        r.SetText(l.transactionDate, "450115");
        r.SetText(l.invoiceNumber, Invoice(invoice));
        Require(r.SetScaled(l.actualAmount, 10000) && r.SetScaled(l.billableAmount, 10000), "amount");
        Require(r.SetScaled(l.actualHours, 100) && r.SetScaled(l.billableHours, 100), "hours");
        return r.Bytes();
    });
}

struct QuietUi : billing::TPostUi {
    bool AskRetry(const std::string&) override { return true; }
    void ShowModifyError(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    void SetBusy(bool) override {}
    void ShowError(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    void ShowInformation(const std::string&) override {}
};

void PostToHistory(benchmark::State& state) {
    for (auto _ : state) {
        if (gData.empty()) MakeFixture();
        // The commits, timed where every transaction of the layers passes.
        SetBtrCallHook([](int op, void* pb, void* data, int* length, void* key, int keyNumber) {
            if (op != btrieve::OpEndTransaction) return BTRV(op, pb, data, length, key, keyNumber);
            const auto start = std::chrono::steady_clock::now();
            const int status = BTRV(op, pb, data, length, key, keyNumber);
            gCommitSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            ++gCommits;
            return status;
        });
        billing::TPostParams p;
        p.PostMode = "R";
        p.PostBillDateBeg = "450101";
        p.PostBillDateEnd = p.PostTranDateEnd = "451231";
        p.DataFolder = gData;
        p.WorkingDate = "450315";
        QuietUi ui;
        billing::TPostEngine engine(p, ui);
        const auto start = std::chrono::steady_clock::now();
        Require(engine.Run(), "the run");
        gSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(gSeconds);
        SetBtrCallHook(nullptr);
        Require(engine.RunTotals.amounts[0] == 10000LL * kCases * kInvoicesPerCase * kFeesPerInvoice, "the totals");
        state.counters["invoices"] = static_cast<double>(engine.AuditLines.size());
    }
}
BENCHMARK(PostToHistory)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nPosting %d invoices of %d transactions each: %.2f s, %d commits taking %.2f s (%.0f%% of the run)\n",
                kCases * kInvoicesPerCase, kFeesPerInvoice, gSeconds, gCommits, gCommitSeconds,
                gSeconds > 0 ? 100.0 * gCommitSeconds / gSeconds : 0.0);
    if (const char* home = getenv("QUORVANT_HOME")) std::filesystem::remove_all(home);
    return 0;
}
