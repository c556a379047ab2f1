// Post to History and Unpost from History over 10,000 paid invoices of 10 fee
// transactions each (1,000 cases of 10 invoices), each against hand-written
// SQLite doing the same writes on copies of the same files: the same records
// changed, moved and deleted, the same transactions (the status correction of
// an invoice's billing record on its own, then one transaction over the five
// files per invoice), each committed with full sync. After each pair the two
// data folders must hold the same records, so the other side's work is the same
// as ours.
//
// The run goes in rounds: each round makes two copies of the fixture, posts one
// with the engine and the other by hand (in random order), compares them, then
// unposts both the same way. A pair's figure is the median of its per-round
// ratios.
//   --rounds=N   rounds (3)
//   --cases=N    cases of 10 invoices (1000)
//   --side=ours|theirs  only one side, no comparison (for perf and strace)
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchFill.h"
#include "billing/BillingRecords.h"
#include "billing/PostEngine.h"
#include "billing/UnpostEngine.h"
#include "billing/UnpostWalk.h"
#include "core/BtrEngine.h"
#include "platform/btrieve/Btrieve.h"
#include "platform/btrieve/KeyCodec.h"
#include "platform/btrieve/btrv.h"
#include "platform/titan/Table.h"
#include "resources/Resources.h"
#include "testsupport/DataFolder.h"

namespace {

namespace stdfs = std::filesystem;
using namespace billing;

int gCases = 1000;
constexpr int kInvoicesPerCase = 10;
constexpr int kFeesPerInvoice = 10;
constexpr const char *kWorkingDate = "450315";

void Require(bool ok, const char *what) {
    if (ok) return;
    std::fprintf(stderr, "post_bench: %s failed\n", what);
    std::abort();
}

std::string Client(int c) { return "C" + std::to_string(10000 + c); }
std::string Rj(const std::string &s, size_t n) { return std::string(n > s.size() ? n - s.size() : 0, ' ') + s; }
std::string Invoice(int i) { return Rj(std::to_string(100000 + i), 8); }

// The system's form of a host folder, and back.
std::string SystemPath(const stdfs::path &p) {
    std::string s = "Z:" + p.string();
    std::replace(s.begin(), s.end(), '/', '\\');
    return s;
}

stdfs::path gHome;      // QUORVANT_HOME
stdfs::path gTemplate;  // the filled fixture, copied for every run

void Fill(const std::string &folder, const std::string &file, int count,
          const std::function<std::string(int)> &record) {
    benchfill::Fill("post_bench", folder, file, count, record);
}

void MakeFixture() {
    const std::string data = benchfill::MakeDataFolder("post_bench");
    gHome = getenv("QUORVANT_HOME");
    gTemplate = gHome / "data";
    testsupport::DataFolder folder(data);
    titan::SetTableResourceProvider(resources::FindTableResource);
    const int invoices = gCases * kInvoicesPerCase;
    Fill(data, "Yclient.lf", gCases, [](int c) {
        std::string r(393, ' ');
        std::memset(r.data(), 0, 4);
        r.replace(4, 7, Client(c).append(7 - Client(c).size(), ' '));
        return r;
    });
    Fill(data, "Ycase.lf", gCases, [](int c) {
        TCaseRec r;
        r.SetText(CaseFields().clientCode, Client(c));
        r.SetText(CaseFields().caseSuffix, Rj("1", 7));
        r.SetText(CaseFields().dateLastUpdate, "450101");
        return r.Bytes();
    });
    Fill(data, "Bill.lf", invoices * 2, [](int i) {
        const int invoice = i / 2, c = invoice / kInvoicesPerCase;
        TBillRec r;
        const BillLayout &l = BillFields();
        r.SetText(l.clientCode, Client(c));
        r.SetText(l.caseSuffix, Rj("1", 7));
        r.SetText(l.type, i % 2 ? "P" : "B");
        r.SetText(l.transactionDate, i % 2 ? "450210" : "450201");
        r.SetText(l.invoiceNumber, Invoice(invoice));
        Require(r.SetScaled(l.columns[0], (i % 2 ? -1 : 1) * 100000), "amount");
        return r.Bytes();
    });
    Fill(data, "Fee.lf", invoices * kFeesPerInvoice, [](int i) {
        const int invoice = i / kFeesPerInvoice, c = invoice / kInvoicesPerCase;
        TFeeRec r;
        const FeeLayout &l = FeeFields();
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

// A fresh copy of the fixture; its host folder.
stdfs::path CopyOfFixture(const std::string &name) {
    const stdfs::path to = gHome / name;
    stdfs::remove_all(to);
    stdfs::copy(gTemplate, to, stdfs::copy_options::recursive);
    return to;
}

// A data file of a host folder by its name in any case.
stdfs::path FileIn(const stdfs::path &folder, const std::string &name) {
    const auto lower = [](std::string s) {
        for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    for (const auto &e : stdfs::directory_iterator(folder))
        if (lower(e.path().filename().string()) == lower(name)) return e.path();
    Require(false, ("the file " + name).c_str());
    return {};
}

// --- the engines
// ---------------------------------------------------------------------

struct QuietUi : TPostUi {
    bool AskRetry(const std::string &) override { return true; }
    void ShowModifyError(const std::string &text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    void SetBusy(bool) override {}
    void ShowError(const std::string &text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    void ShowInformation(const std::string &) override {}
};

struct QuietUnpostUi : TUnpostUi {
    bool AskRetry(const std::string &) override { return true; }
    void ShowModifyError(const std::string &text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    void SetBusy(bool) override {}
    bool AskUnpostAnyway(const std::string &) override { return true; }
    bool AskReturnToUnposting(const std::string &) override { return true; }
    void ShowError(const std::string &text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    void ShowMessage(const std::string &text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
};

struct QuietWalkUi : TUnpostWalkUi {
    void ShowError(const std::string &text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    void ShowMessage(const std::string &text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    void ShowInformation(const std::string &) override {}
};

// Seconds the commits of the last engine run took, and how many there were.
double gCommitSeconds = 0;
int gCommits = 0;

template <class Work>
double Timed(Work &&work) {
    gCommitSeconds = 0;
    gCommits = 0;
    // The commits, timed where every transaction of the layers passes.
    SetBtrCallHook([](int op, void *pb, void *data, int *length, void *key, int keyNumber) {
        if (op != btrieve::OpEndTransaction) return BTRV(op, pb, data, length, key, keyNumber);
        const auto start = std::chrono::steady_clock::now();
        const int status = BTRV(op, pb, data, length, key, keyNumber);
        gCommitSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++gCommits;
        return status;
    });
    const auto start = std::chrono::steady_clock::now();
    work();
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    SetBtrCallHook(nullptr);
    return took;
}

double PostByEngine(const stdfs::path &folder) {
    TPostParams p;
    p.PostMode = "R";
    p.PostBillDateBeg = "450101";
    p.PostBillDateEnd = p.PostTranDateEnd = "451231";
    p.DataFolder = SystemPath(folder);
    p.WorkingDate = kWorkingDate;
    QuietUi ui;
    TPostEngine engine(p, ui);
    const double took = Timed([&] { Require(engine.Run(), "the post"); });
    Require(engine.RunTotals.amounts[0] == 10000LL * gCases * kInvoicesPerCase * kFeesPerInvoice, "the post's totals");
    Require(engine.AuditLines.size() == static_cast<size_t>(gCases * kInvoicesPerCase), "the posted invoices");
    return took;
}

double UnpostByEngine(const stdfs::path &folder) {
    TUnpostSelection s;
    s.UnpostSelMode = "R";
    s.IncludeBFC = s.IncludePAR = true;
    s.StartDate = "450101";
    s.EndDate = "451231";
    s.DataFolder = SystemPath(folder);
    QuietUnpostUi ui;
    QuietWalkUi walkUi;
    TUnpostRun run;
    return Timed([&] {
        TUnpostEngine engine(ui, s.DataFolder);
        TUnpostWalk walk(s, run, engine, nullptr, walkUi);
        walk.Run();
        Require(run.UnpostResult.empty() && !run.UnpostFatal, "the unpost");
    });
}

// --- hand-written SQLite
// ---------------------------------------------------------------

class Statement {
public:
    Statement(sqlite3 *db, const std::string &sql) {
        Require(sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s_, nullptr) == SQLITE_OK,
                sql.c_str());
    }
    ~Statement() { sqlite3_finalize(s_); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    operator sqlite3_stmt *() const { return s_; }

    void Blob(int index, const std::string &bytes) const {
        sqlite3_bind_blob(s_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    }
    // Steps a statement that returns no rows, and resets it.
    void Run(const char *what) const {
        const int rc = sqlite3_step(s_);
        sqlite3_reset(s_);
        Require(rc == SQLITE_DONE, what);
    }
    // Every row's address and record, and resets it.
    std::vector<std::pair<sqlite3_int64, std::string>> Rows() const {
        std::vector<std::pair<sqlite3_int64, std::string>> rows;
        int rc;
        while ((rc = sqlite3_step(s_)) == SQLITE_ROW)
            rows.emplace_back(sqlite3_column_int64(s_, 0),
                              std::string(static_cast<const char *>(sqlite3_column_blob(s_, 1)),
                                          static_cast<size_t>(sqlite3_column_bytes(s_, 1))));
        sqlite3_reset(s_);
        Require(rc == SQLITE_DONE, "a read");
        return rows;
    }

private:
    sqlite3_stmt *s_ = nullptr;
};

// One data file as a hand-written program writes it on the record manager's
// schema: each key's stored bytes, and for a key with duplicates its place
// after the last equal one, so that equal keys stay in arrival order.
class PlainFile {
public:
    PlainFile(sqlite3 *db, const std::string &schema) : db_(db), schema_(schema) {
        Statement spec(db, "SELECT block FROM " + schema + ".qv_spec");
        Require(sqlite3_step(spec) == SQLITE_ROW, "the layout row");
        const std::string block(static_cast<const char *>(sqlite3_column_blob(spec, 0)),
                                static_cast<size_t>(sqlite3_column_bytes(spec, 0)));
        Require(btrieve::ParseCreateBlock(block, spec_) == btrieve::StatusOk, "the layout");
        std::string cols = "d", vals = "?1";
        int param = 1;
        for (size_t k = 0; k < spec_.keys.size(); ++k) {
            codecs_.emplace_back(spec_.keys[k]);
            const std::string n = std::to_string(k);
            highest_.push_back(codecs_.back().AutoIncrement()
                                   ? std::make_unique<Statement>(db, "SELECT k" + n + " FROM " + schema + ".r WHERE k" +
                                                                         n + " IS NOT NULL ORDER BY k" + n +
                                                                         " DESC LIMIT 1")
                                   : nullptr);
            cols += ", k" + n;
            vals += ", ?" + std::to_string(++param);
            if (spec_.keys[k].duplicates) {
                cols += ", o" + n;
                vals += ", ?" + std::to_string(++param);
                lastPlace_.push_back(std::make_unique<Statement>(db, "SELECT o" + n + " FROM " + schema + ".r WHERE k" +
                                                                         n + " = ?1 ORDER BY o" + n + " DESC LIMIT 1"));
            } else {
                lastPlace_.push_back(nullptr);
            }
        }
        insert_ = std::make_unique<Statement>(db, "INSERT INTO " + schema + ".r (" + cols + ") VALUES (" + vals + ")");
        remove_ = std::make_unique<Statement>(db, "DELETE FROM " + schema + ".r WHERE addr = ?1");
        // The writes here change no key of the record.
        update_ = std::make_unique<Statement>(db, "UPDATE " + schema + ".r SET d = ?1 WHERE addr = ?2");
    }

    // The statement that reads the records of key `key` from ?1 up to ?2, in key
    // order.
    std::unique_ptr<Statement> Range(int key) const {
        const std::string k = "k" + std::to_string(key);
        const std::string order = spec_.keys[static_cast<size_t>(key)].duplicates ? k + ", o" + std::to_string(key) : k;
        return std::make_unique<Statement>(
            db_, "SELECT addr, d FROM " + schema_ + ".r WHERE " + k + " >= ?1 AND " + k + " < ?2 ORDER BY " + order);
    }

    // A record that comes into the file takes the file's next number, as a record
    // appended through the tables does.
    void Insert(std::string rec) const {
        auto *bytes = reinterpret_cast<unsigned char *>(rec.data());
        for (size_t k = 0; k < codecs_.size(); ++k) {
            if (!codecs_[k].AutoIncrement()) continue;
            const Statement &highest = *highest_[k];
            std::int64_t next = 1;
            if (sqlite3_step(highest) == SQLITE_ROW)
                next =
                    codecs_[k].AutoValueOfStored(std::string(static_cast<const char *>(sqlite3_column_blob(highest, 0)),
                                                             static_cast<size_t>(sqlite3_column_bytes(highest, 0)))) +
                    1;
            sqlite3_reset(highest);
            codecs_[k].SetAutoValue(bytes, next);
        }
        insert_->Blob(1, rec);
        int param = 1;
        for (size_t k = 0; k < codecs_.size(); ++k) {
            const std::optional<std::string> stored = codecs_[k].FromRecord(bytes);
            if (stored)
                insert_->Blob(++param, *stored);
            else
                sqlite3_bind_null(*insert_, ++param);
            if (!lastPlace_[k]) continue;
            if (!stored) {
                sqlite3_bind_null(*insert_, ++param);
                continue;
            }
            const Statement &last = *lastPlace_[k];
            last.Blob(1, *stored);
            sqlite3_int64 place = 1;
            if (sqlite3_step(last) == SQLITE_ROW) place = sqlite3_column_int64(last, 0) + 1;
            sqlite3_reset(last);
            sqlite3_bind_int64(*insert_, ++param, place);
        }
        insert_->Run("insert");
    }
    void Delete(sqlite3_int64 addr) const {
        sqlite3_bind_int64(*remove_, 1, addr);
        remove_->Run("delete");
    }
    void Update(sqlite3_int64 addr, const std::string &rec) const {
        update_->Blob(1, rec);
        sqlite3_bind_int64(*update_, 2, addr);
        update_->Run("update");
    }

private:
    sqlite3 *db_;
    std::string schema_;
    btrieve::FileSpec spec_;
    std::vector<btrieve::detail::KeyCodec> codecs_;
    std::vector<std::unique_ptr<Statement>> lastPlace_, highest_;
    std::unique_ptr<Statement> insert_, remove_, update_;
};

// The five files of a data folder on one connection, each synced fully.
class PlainFolder {
public:
    explicit PlainFolder(const stdfs::path &folder) {
        Require(sqlite3_open_v2(FileIn(folder, "Bill.lf").c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                                nullptr) == SQLITE_OK,
                "open");
        // The cache the record manager gives its transactions, so that both do the
        // same I/O.
        Exec(
            "PRAGMA main.synchronous = FULL; PRAGMA cache_spill = OFF; PRAGMA "
            "main.cache_size = -65536");
        for (const char *name : {"HBill", "Fee", "HFee", "Ycase"}) {
            Exec("ATTACH '" + FileIn(folder, std::string(name) + ".lf").string() + "' AS " + name);
            Exec(std::string("PRAGMA ") + name + ".synchronous = FULL; PRAGMA " + name + ".cache_size = -65536");
        }
        bill = std::make_unique<PlainFile>(db_, "main");
        hbill = std::make_unique<PlainFile>(db_, "HBill");
        fee = std::make_unique<PlainFile>(db_, "Fee");
        hfee = std::make_unique<PlainFile>(db_, "HFee");
        ycase = std::make_unique<PlainFile>(db_, "Ycase");
        begin = std::make_unique<Statement>(db_, "BEGIN");
        commit = std::make_unique<Statement>(db_, "COMMIT");
    }
    ~PlainFolder() {
        bill.reset(), hbill.reset(), fee.reset(), hfee.reset(), ycase.reset(), begin.reset(), commit.reset();
        sqlite3_close(db_);
    }
    void Exec(const std::string &sql) const {
        Require(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK, sql.c_str());
    }
    sqlite3 *Db() const { return db_; }

    std::unique_ptr<PlainFile> bill, hbill, fee, hfee, ycase;
    std::unique_ptr<Statement> begin, commit;

private:
    sqlite3 *db_ = nullptr;
};

// The keys the work reads by, as the files define them.
constexpr int kCaseKey = 1;         // Ycase: client, case
constexpr int kBillCaseKey = 1;     // Bill: client, case, type, date
constexpr int kBillInvoiceKey = 3;  // Bill: invoice, type
constexpr int kFeeInvoiceKey = 4;   // Fee: invoice

std::string After(std::string prefix) { return prefix.append(1, '\xff'); }

// The case's bill records by client and case.
std::string CaseKey(const TCaseRec &c) { return c.Text(CaseFields().clientCode) + c.Text(CaseFields().caseSuffix); }

// The invoices of a case's billing records between the billing dates, each
// once, from the statement over the bill file's case key.
std::vector<std::string> CaseInvoices(const Statement &caseBills, const std::string &caseKey) {
    caseBills.Blob(1, caseKey + "B450101");
    caseBills.Blob(2, caseKey + "B451231\xff");
    std::vector<std::string> invoices;
    for (const auto &[addr, bytes] : caseBills.Rows()) {
        const std::string invoice = TBillRec(bytes).Text(BillFields().invoiceNumber);
        if (std::find(invoices.begin(), invoices.end(), invoice) == invoices.end()) invoices.push_back(invoice);
    }
    return invoices;
}

// The records of one invoice through a statement over an invoice key.
std::vector<std::pair<sqlite3_int64, std::string>> InvoiceRows(const Statement &byInvoice, const std::string &invoice) {
    byInvoice.Blob(1, invoice);
    byInvoice.Blob(2, After(invoice));
    return byInvoice.Rows();
}

// An invoice's amounts added to its case (sign +1) or taken off it (-1).
void AddUnit(TCaseRec &kase, const TCaseRec &unit, int sign) {
    const CaseLayout &l = CaseFields();
    std::vector<const Field *> fields = {&l.actFees,      &l.feeWd,    &l.feeWu,      &l.dirCost,   &l.dirCostWd,
                                         &l.dirCostWu,    &l.indCost,  &l.indCostWd,  &l.indCostWu, &l.trustDebits,
                                         &l.trustCredits, &l.feeHours, &l.feeWdHours, &l.feeWuHours};
    for (const auto &group : l.byGroup)
        for (const Field &field : group) fields.push_back(&field);
    for (const Field *field : fields) Require(kase.Add(*field, sign * unit.Scaled(*field)), "a case total");
}

// The invoices found in the bill file (history's when history), case after case
// in the case file's order: work(f, case address, case, invoice, the invoice's
// bill records, its fees) each; the case's record goes on from one invoice to
// the next.
using InvoiceWork = std::function<void(PlainFolder &, sqlite3_int64, TCaseRec &, const std::string &, const Statement &,
                                       const Statement &)>;

double EachInvoice(const stdfs::path &folder, bool history, const InvoiceWork &work) {
    const auto start = std::chrono::steady_clock::now();
    {
        PlainFolder f(folder);
        const PlainFile &bills = history ? *f.hbill : *f.bill;
        const auto cases = f.ycase->Range(kCaseKey);
        const auto caseBills = bills.Range(kBillCaseKey);
        const auto invoiceBills = bills.Range(kBillInvoiceKey);
        const auto invoiceFees = (history ? *f.hfee : *f.fee).Range(kFeeInvoiceKey);
        cases->Blob(1, std::string(1, '\0'));
        cases->Blob(2, std::string(1, '\xff'));
        for (auto [caseAddr, caseBytes] : cases->Rows()) {
            TCaseRec kase(caseBytes);
            for (const std::string &invoice : CaseInvoices(*caseBills, CaseKey(kase)))
                work(f, caseAddr, kase, invoice, *invoiceBills, *invoiceFees);
        }
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Post to History by hand: for each billed invoice, the billing record's status
// corrected on its own, then one transaction that marks the invoice's bill
// records, moves its fees and (paid) bills into history and adds them to the
// case.
double PostByHand(const stdfs::path &folder) {
    return EachInvoice(
        folder, false,
        [](PlainFolder &f, sqlite3_int64 caseAddr, TCaseRec &kase, const std::string &invoice,
           const Statement &invoiceBills, const Statement &invoiceFees) {
            TouchLastUpdate(kase, kWorkingDate);
            const auto rows = InvoiceRows(invoiceBills, invoice);
            std::vector<TBillRec> bills;
            for (const auto &row : rows) bills.emplace_back(row.second);
            const bool paid = IsPaidInFull(bills);
            auto billing = std::find_if(bills.begin(), bills.end(), [](const TBillRec &b) { return b.Type() == 'B'; });
            Require(billing != bills.end(), "a billing record");
            const size_t at = static_cast<size_t>(billing - bills.begin());
            if (const char corrected = CorrectedStatus(billing->Status(), paid); corrected != billing->Status()) {
                billing->SetStatus(corrected);
                f.bill->Update(rows[at].first, billing->Bytes());
            }
            const char mark = billing->Status() == ' ' || billing->Status() == 'H' ? 'H' : 'B';
            const bool moveBills = billing->Status() != ' ';

            f.begin->Run("begin");
            TCaseRec unit;
            for (size_t i = 0; i < bills.size(); ++i) {
                TBillRec &b = bills[i];
                Require(AddToCase(unit, b, +1), "the case's bill totals");
                b.SetStatus(PostedStatus(b, i == at, mark, false));
                if (!moveBills) f.bill->Update(rows[i].first, b.Bytes());
            }
            for (const auto &[addr, bytes] : InvoiceRows(invoiceFees, invoice)) {
                Require(AddToCase(unit, TFeeRec(bytes), +1), "the case's fee totals");
                f.hfee->Insert(bytes);
                f.fee->Delete(addr);
            }
            if (moveBills) {
                for (size_t i = 0; i < bills.size(); ++i) {
                    f.hbill->Insert(bills[i].Bytes());
                    f.bill->Delete(rows[i].first);
                }
            }
            AddUnit(kase, unit, +1);
            f.ycase->Update(caseAddr, kase.Bytes());
            f.commit->Run("commit");
        });
}

// Unpost from History by hand: each posted invoice in one transaction: its
// bills and fees back from history with their statuses restored, and taken off
// the case.
double UnpostByHand(const stdfs::path &folder) {
    return EachInvoice(folder, true,
                       [](PlainFolder &f, sqlite3_int64 caseAddr, TCaseRec &kase, const std::string &invoice,
                          const Statement &invoiceBills, const Statement &invoiceFees) {
                           f.begin->Run("begin");
                           TCaseRec unit;
                           for (const auto &[addr, bytes] : InvoiceRows(invoiceBills, invoice)) {
                               TBillRec b(bytes);
                               Require(AddToCase(unit, b, +1), "the case's bill totals");
                               b.SetStatus(UnpostedStatus(b.Status()));
                               f.bill->Insert(b.Bytes());
                               f.hbill->Delete(addr);
                           }
                           for (const auto &[addr, bytes] : InvoiceRows(invoiceFees, invoice)) {
                               Require(AddToCase(unit, TFeeRec(bytes), +1), "the case's fee totals");
                               f.fee->Insert(bytes);
                               f.hfee->Delete(addr);
                           }
                           AddUnit(kase, unit, -1);
                           f.ycase->Update(caseAddr, kase.Bytes());
                           f.commit->Run("commit");
                       });
}

// --- comparison
// ------------------------------------------------------------------------

// Every record of the five files, each file's records sorted.
std::map<std::string, std::vector<std::string>> Contents(const stdfs::path &folder) {
    std::map<std::string, std::vector<std::string>> all;
    for (const char *name : {"Bill", "HBill", "Fee", "HFee", "Ycase"}) {
        sqlite3 *db = nullptr;
        Require(sqlite3_open_v2(FileIn(folder, std::string(name) + ".lf").c_str(), &db, SQLITE_OPEN_READONLY,
                                nullptr) == SQLITE_OK,
                "open for the comparison");
        {
            Statement s(db, "SELECT addr, d FROM r");
            auto &records = all[name];
            for (auto &row : s.Rows()) records.push_back(std::move(row.second));
            std::sort(records.begin(), records.end());
        }
        sqlite3_close(db);
    }
    return all;
}

void RequireSame(const stdfs::path &ours, const stdfs::path &theirs, const char *after) {
    const auto a = Contents(ours), b = Contents(theirs);
    for (const auto &[file, records] : a) {
        if (records == b.at(file)) continue;
        std::fprintf(stderr,
                     "post_bench: after the %s, %s differs: %zu records against "
                     "%zu by hand\n",
                     after, file.c_str(), records.size(), b.at(file).size());
        std::abort();
    }
}

// --- rounds
// ----------------------------------------------------------------------------

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Rounds {
    std::vector<double> ratios, ours, theirs, commits;
    int commitCount = 0;
};

// Runs both sides, either first; the engine's commit time is kept.
void RunPair(std::mt19937 &rng, Rounds &r, const char *what, int round, int rounds, const std::function<double()> &ours,
             const std::function<double()> &theirs) {
    double o = 0, t = 0, commits = 0;
    // Each side starts with nothing of the other's (or the copies') writes waiting
    // for the disk, which would fall on its first syncs.
    const auto runOurs = [&] {
        ::sync();
        o = ours();
        commits = gCommitSeconds;
        r.commitCount = gCommits;
    };
    if (rng() % 2 == 0) {
        runOurs();
        ::sync();
        t = theirs();
    } else {
        ::sync();
        t = theirs();
        runOurs();
    }
    r.ratios.push_back(o / t);
    r.ours.push_back(o);
    r.theirs.push_back(t);
    r.commits.push_back(commits);
    std::printf("round %d/%d  %-16s %8.2f s %8.2f s by hand  %5.2fx  (commits %.2f s)\n", round, rounds, what, o, t,
                o / t, commits);
    std::fflush(stdout);
}

void PrintSummary(const char *what, const Rounds &r) {
    if (r.ratios.empty()) return;
    const double ratio = Median(r.ratios);
    std::printf(
        "  %-16s %8.2f s %8.2f s %6.2fx  [%.2f-%.2f]  %d commits taking "
        "%.2f s (%.0f%% of the run)  target 1.15x: %s\n",
        what, Median(r.ours), Median(r.theirs), ratio, *std::min_element(r.ratios.begin(), r.ratios.end()),
        *std::max_element(r.ratios.begin(), r.ratios.end()), r.commitCount, Median(r.commits),
        100.0 * Median(r.commits) / Median(r.ours), ratio <= 1.15 ? "met" : "NOT met");
}

std::optional<std::string> TakeFlag(int &argc, char **argv, const std::string &name) {
    const std::string prefix = "--" + name + "=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) != 0) continue;
        std::string value = argv[i] + prefix.size();
        std::copy(argv + i + 1, argv + argc, argv + i);
        --argc;
        return value;
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char **argv) {
    const int rounds = std::max(1, std::atoi(TakeFlag(argc, argv, "rounds").value_or("3").c_str()));
    gCases = std::max(1, std::atoi(TakeFlag(argc, argv, "cases").value_or("1000").c_str()));
    const std::string side = TakeFlag(argc, argv, "side").value_or("");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    MakeFixture();
    std::printf("%d cases, %d invoices of %d fee transactions each\n", gCases, gCases * kInvoicesPerCase,
                kFeesPerInvoice);
    std::mt19937 rng(std::random_device{}());
    Rounds post, unpost;
    for (int round = 1; round <= rounds; ++round) {
        const stdfs::path ours = CopyOfFixture("ours"), theirs = CopyOfFixture("theirs");
        if (side == "ours" || side == "theirs") {
            const bool o = side == "ours";
            const double p = o ? PostByEngine(ours) : PostByHand(theirs);
            const double u = o ? UnpostByEngine(ours) : UnpostByHand(theirs);
            std::printf("round %d/%d  %s: post %.2f s, unpost %.2f s\n", round, rounds, side.c_str(), p, u);
            continue;
        }
        RunPair(
            rng, post, "Post to History", round, rounds, [&] { return PostByEngine(ours); },
            [&] { return PostByHand(theirs); });
        RequireSame(ours, theirs, "post");
        RunPair(
            rng, unpost, "Unpost", round, rounds, [&] { return UnpostByEngine(ours); },
            [&] { return UnpostByHand(theirs); });
        RequireSame(ours, theirs, "unpost");
    }
    std::printf(
        "\nAgainst hand-written SQLite doing the same writes, paired: "
        "median of the per-round ratios\n");
    PrintSummary("Post to History", post);
    PrintSummary("Unpost", unpost);
    benchmark::Shutdown();
    std::error_code ignored;
    stdfs::remove_all(gHome, ignored);
    return 0;
}
