#include "dashboard/DashFiles.h"

#include <exception>
#include <functional>

#include "core/BtrFiles.h"
#include "core/QvFileStructure.h"
#include "dashboard/DashBillWalk.h"
#include "platform/rtl/Errors.h"
#include "platform/ui/Application.h"

namespace dashboard {

namespace {

constexpr int FeeEmployeeIndex = 3;
constexpr int BillCaseIndex = 1;
constexpr int FeeRecordLength = 80;
constexpr int BillRecordLength = 86;
constexpr int CaseRecordLength = 439;
constexpr int ClientRecordLength = 393;

// Attorney fields of a case record.
constexpr int RespAtty1Position = 92;
constexpr int ClientCoordAttyPosition = 140;
constexpr int AttyLength = 4;

// The structure an open bound to the slot. A slot that did not open (its standard open
// has already said so) fails here as any later read of it would.
PQVFileStructure SlotStructure(int slot)
{
    CheckFileNum(slot);
    PQVFileStructure s = BtrFiles[static_cast<std::size_t>(slot)].BtrFileStructure;
    if (!s) throw rtl::ESilentAbort("Filenumber is not valid!");
    return s;
}

std::shared_ptr<TFieldInfo> FieldNamed(const PQVFileStructure& s, const std::string& name)
{
    for (int i = 0; i < s->GetFieldCount(); ++i)
        if (auto f = s->GetField(i); f && f->FName == name) return f;
    throw rtl::ESilentAbort("The fee layout has no field " + name + ".");
}

// Runs the computation, then the close, then takes the lines, whatever happens in
// between; the first failure goes on afterwards.
void Finish(const std::function<void()>& compute, const std::function<void()>& close,
            const std::function<std::vector<std::string>()>& takeLines, std::vector<std::string>& lines)
{
    std::exception_ptr failure;
    try {
        compute();
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        close();
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
    lines = takeLines();
    if (failure) std::rethrow_exception(failure);
}

// ---- report 1 ---------------------------------------------------------------------------

struct TFeeFiles {
    PQVFileStructure fee, hfee;
    std::shared_ptr<TFieldInfo> actHrs, actAmt, bilHrs, bilAmt;

    void Open()
    {
        // Fee.lf with its field layout; HFee.lf by path, reading through a clone of it,
        // so the same field objects hold whichever record was read last.
        UseFieldLayouts = true;
        OpenStdFile(FeeNum);
        fee = SlotStructure(FeeNum);
        SetIndex(FeeNum, FeeEmployeeIndex);
        OpenBtrFile(HFeeNum, BtrDataPath + "\\HFee.lf", 0);
        SetIndex(HFeeNum, FeeEmployeeIndex);
        hfee = CloneFileStructure(fee, HFeeNum, FeeRecordLength);
        hfee->SetUnpackOnRead(true);
        actHrs = FieldNamed(fee, "ActHrs");
        actAmt = FieldNamed(fee, "ActAmt");
        bilHrs = FieldNamed(fee, "BilHrs");
        bilAmt = FieldNamed(fee, "BilAmt");
    }

    static void Close()
    {
        UseFieldLayouts = false;
        CloseBtrFile(FeeNum);
        CloseBtrFile(HFeeNum);
    }

    // The timekeeper's entries of one file: an equal search on the employee code finds the
    // first, and the walk goes on while the code matches.
    void Pass(const PQVFileStructure& file, const TReportRun& run, TWAttySums& sums) const
    {
        TDynCharArr buffer;
        file->GetBuffer(buffer);
        bool found = file->ReadByKey(run.timekeeper, SearchEqual);
        while (found && !file->GetEof()) {
            TFeeEntry entry = FeeEntryOf(buffer.View());
            if (entry.empCode != run.timekeeper) break;
            entry.actHrs = actHrs->GetAsScaledInt();
            entry.actAmt = actAmt->GetAsScaledInt();
            entry.bilHrs = bilHrs->GetAsScaledInt();
            entry.bilAmt = bilAmt->GetAsScaledInt();
            sums.Count(entry, run.asOf);
            file->ReadNext();
            found = !file->GetEof();
        }
    }
};

void ComputeWAtty(const TReportRun& run, std::vector<std::string>& lines)
{
    TWAttySums sums;
    TFeeFiles files;
    Finish(
        [&] {
            files.Open();
            files.Pass(files.fee, run, sums);
            files.Pass(files.hfee, run, sums);
        },
        &TFeeFiles::Close, [&] { return sums.Lines(); }, lines);
}

// ---- bill files -------------------------------------------------------------------------

// Bill.lf and HBill.lf, each read by its own walk for the whole report.
class TBillFiles {
public:
    void Open()
    {
        OpenStdFile(BillNum);
        SlotStructure(BillNum);  // a Bill.lf that did not open fails here
        PQVFileStructure& bill = BtrFiles[BillNum].BtrFileStructure;
        const std::shared_ptr<TFieldInfo> fee = AddBillFeeField(bill);
        bill->SetUnpackOnRead(true);
        walks_.emplace_back(bill, fee);
        OpenBtrFile(HBillNum, BtrDataPath + "\\HBill.lf", 0);
        SetIndex(HBillNum, BillCaseIndex);
        HBillStructure = CloneFileStructure(bill, HBillNum, BillRecordLength);
        HBillStructure->SetUnpackOnRead(true);
        walks_.emplace_back(HBillStructure, fee);
    }

    static void Close()
    {
        CloseBtrFile(BillNum);
        CloseBtrFile(HBillNum);
    }

    // Bill.lf, then HBill.lf.
    std::vector<TBillWalk>& Walks() { return walks_; }

private:
    std::vector<TBillWalk> walks_;
};

// The case's records of type t (billings "B"; payments "P" and retainer transfers "R").
std::string TypesOf(TClientSum kind)
{
    return kind == TClientSum::Billings ? std::string(1, TypeBilling)
                                        : std::string{TypePayment, TypeRetainerTransfer};
}
THundredths SignOf(TClientSum kind) { return kind == TClientSum::Billings ? 1 : PaymentSign; }

// SumCaseBillings / SumCasePayments in monthly mode: adds into the twelve sums.
void SumCaseMonths(TBillFiles& files, TClientSum kind, const std::string& caseKey, const TAsOfDate& asOf,
                   TMonthSums& sums)
{
    const std::string year = asOf.Year();
    for (char t : TypesOf(kind))
        for (TBillWalk& file : files.Walks())
            file.Walk(
                caseKey + t + year, [&](const TBillEntry& r) { return CaseMonthStep(r, caseKey, t, year); },
                [&](const TBillEntry& r) {
                    sums.values[static_cast<std::size_t>(MonthSlot(r.Month()))] += SignOf(kind) * r.fees;
                });
}

// SumCaseBillings / SumCasePayments in year-to-date mode: this year to D, prior year to D'.
// Each type's prior year is walked before its current year, so that each file is read in
// key order; the sums are whole hundredths, which any order adds up alike.
std::array<THundredths, 2> SumCaseYearToDate(TBillFiles& files, TClientSum kind, const std::string& caseKey,
                                             const TAsOfDate& asOf, const TPriorYearDate& prior)
{
    std::array<THundredths, 2> values{};
    for (char t : TypesOf(kind)) {
        if (prior.representable)
            for (TBillWalk& file : files.Walks())
                file.Walk(
                    caseKey + t + prior.year,
                    [&](const TBillEntry& r) { return CasePriorYearStep(r, caseKey, t, prior); },
                    [&](const TBillEntry& r) { values[1] += SignOf(kind) * r.fees; });
        for (TBillWalk& file : files.Walks())
            file.Walk(
                caseKey + t + asOf.Year(),
                [&](const TBillEntry& r) { return CaseYearToDateStep(r, caseKey, t, asOf); },
                [&](const TBillEntry& r) { values[0] += SignOf(kind) * r.fees; });
    }
    return values;
}

// SumClientYTDBillings / SumClientYTDPayments.
THundredths SumClientYearToDate(TBillFiles& files, TClientSum kind, const std::string& client,
                                const TAsOfDate& asOf)
{
    THundredths sum = 0;
    for (TBillWalk& file : files.Walks())
        file.Walk(
            client, [&](const TBillEntry& r) { return ClientYearToDateStep(r, client, kind, asOf); },
            [&](const TBillEntry& r) { sum += SignOf(kind) * r.fees; });
    return sum;
}

// ---- case-based reports --------------------------------------------------------------------

void OpenCases() { OpenStdFile(YCaseNum); }

// Every case record from the first to the last, in key 1 order.
void ForEachCase(const std::function<void(const TDynCharArr&)>& visit)
{
    TDynCharArr buffer(CaseRecordLength);
    bool eof = false;
    GetFirstRec(YCaseNum, buffer, eof, NoLock);
    while (!eof) {
        visit(buffer);
        GetNextRec(YCaseNum, buffer, eof, NoLock);
    }
}

bool CaseOfAttorney(const TDynCharArr& caseRec, int attyPosition, const std::string& timekeeper)
{
    return caseRec.Copy(attyPosition, AttyLength) == timekeeper;
}

void ComputeMonths(const TReportRun& run, int attyPosition, TClientSum kind, std::vector<std::string>& lines)
{
    TMonthSums sums;
    TBillFiles files;
    Finish(
        [&] {
            files.Open();
            OpenCases();
            ForEachCase([&](const TDynCharArr& c) {
                if (CaseOfAttorney(c, attyPosition, run.timekeeper))
                    SumCaseMonths(files, kind, c.Copy(5, 14), run.asOf, sums);
            });
        },
        [] {
            CloseBtrFile(YCaseNum);
            TBillFiles::Close();
        },
        [&] { return sums.Lines(); }, lines);
}

void ComputeYearToDate(const TReportRun& run, int attyPosition, std::vector<std::string>& lines)
{
    TYearToDateSums sums;
    TBillFiles files;
    Finish(
        [&] {
            files.Open();
            OpenCases();
            const TPriorYearDate prior = GetPriorYearDate(run.asOf);
            ForEachCase([&](const TDynCharArr& c) {
                if (!CaseOfAttorney(c, attyPosition, run.timekeeper)) return;
                const std::string caseKey = c.Copy(5, 14);
                const auto billings = SumCaseYearToDate(files, TClientSum::Billings, caseKey, run.asOf, prior);
                sums.billings += billings[0];
                sums.priorBillings += billings[1];
                const auto payments = SumCaseYearToDate(files, TClientSum::Payments, caseKey, run.asOf, prior);
                sums.payments += payments[0];
                sums.priorPayments += payments[1];
            });
        },
        [] {
            CloseBtrFile(YCaseNum);
            TBillFiles::Close();
        },
        [&] { return sums.Lines(); }, lines);
}

// The client's name, or an empty one for a client code without a client record.
std::string ClientName(const std::string& client)
{
    TDynCharArr buffer(ClientRecordLength);
    return GetEqualRec(YClientNum, client, buffer, NoLock) ? ClientDisplayName(buffer.View()) : std::string();
}

void ComputeTopClients(const TReportRun& run, TClientSum kind, std::vector<std::string>& lines)
{
    TTopClients top;
    TBillFiles files;
    Finish(
        [&] {
            files.Open();
            OpenStdFile(YClientNum);
            OpenCases();
            TDynCharArr buffer(CaseRecordLength);
            bool eof = false;
            GetFirstRec(YCaseNum, buffer, eof, NoLock);
            while (!eof) {
                const std::string client = buffer.Copy(5, 7);
                const THundredths amount = SumClientYearToDate(files, kind, client, run.asOf);
                // The walk is long; let the bus and the window be served once per client.
                ui::ProcessMessages();
                top.Offer(AmountOf(amount), [&] { return ClientName(client); });
                // Key 1 keeps a client's cases together: sum each client once.
                do
                    GetNextRec(YCaseNum, buffer, eof, NoLock);
                while (!eof && buffer.Copy(5, 7) == client);
            }
        },
        [] {
            CloseBtrFile(YCaseNum);
            TBillFiles::Close();
            CloseBtrFile(YClientNum);
        },
        [&] { return top.Lines(); }, lines);
}

}  // namespace

void ComputeReport(int reportNum, const TReportRun& run, std::vector<std::string>& lines)
{
    switch (reportNum) {
        case 1: return ComputeWAtty(run, lines);
        case 2: return ComputeMonths(run, RespAtty1Position, TClientSum::Billings, lines);
        case 3: return ComputeMonths(run, ClientCoordAttyPosition, TClientSum::Billings, lines);
        case 4: return ComputeMonths(run, RespAtty1Position, TClientSum::Payments, lines);
        case 5: return ComputeMonths(run, ClientCoordAttyPosition, TClientSum::Payments, lines);
        case 6: return ComputeTopClients(run, TClientSum::Billings, lines);
        case 7: return ComputeTopClients(run, TClientSum::Payments, lines);
        case 8: return ComputeYearToDate(run, RespAtty1Position, lines);
        case 9: return ComputeYearToDate(run, ClientCoordAttyPosition, lines);
        default: lines.clear();
    }
}

void CloseDashboardFiles()
{
    for (int slot : {YClientNum, YCaseNum, FeeNum, HFeeNum, BillNum, HBillNum})
        if (IsFileOpen(slot)) CloseBtrFile(slot);
}

}  // namespace dashboard
