#include "dashboard/DashReports.h"

#include <limits>

#include "dashboard/DashNumbers.h"
#include "platform/rtl/SysUtils.h"

namespace dashboard {

namespace {

// The position of a month's two characters in this text, divided by 3, is its slot.
constexpr std::string_view MonthText = "01 02 03 04 05 06 07 08 09 10 11 12";

bool IsType(std::string_view type, char t) { return type.size() == 1 && type[0] == t; }

}  // namespace

double AmountOf(THundredths hundredths) { return static_cast<double>(hundredths) / 100.0; }

// ---- dates ----------------------------------------------------------------------------

std::string TAsOfDate::Year() const { return rtl::Copy(date, 1, 2); }
std::string TAsOfDate::Month() const { return rtl::Copy(date, 3, 2); }

int MonthSlot(std::string_view month) { return rtl::Pos(month, MonthText) / 3; }

TPriorYearDate GetPriorYearDate(const TAsOfDate& asOf)
{
    const int n = rtl::StrToInt(asOf.Year()) - 1;
    TPriorYearDate prior;
    // Year "00" is 1980, the first year a file date can hold.
    if (n < 0) return prior;
    prior.representable = true;
    prior.date = (n <= 9 ? "0" : "") + rtl::IntToStr(n) + rtl::Copy(asOf.date, 3, 4);
    prior.year = rtl::Copy(prior.date, 1, 2);
    return prior;
}

// ---- report 1 -------------------------------------------------------------------------

TFeeEntry FeeEntryOf(std::string_view record)
{
    TFeeEntry e;
    e.type = rtl::Copy(record, 19, 1);
    e.date = rtl::Copy(record, 20, 6);
    e.empCode = rtl::Copy(record, 27, 4);
    e.hndr = rtl::Copy(record, 37, 1);
    return e;
}

void TWAttySums::Count(const TFeeEntry& e, const TAsOfDate& asOf)
{
    if (e.type != "F" || e.hndr == "R" || rtl::Copy(e.date, 1, 2) != asOf.Year()) return;
    const bool inMonth = rtl::Copy(e.date, 3, 2) == asOf.Month();
    actHrs_.Add(inMonth, e.actHrs);
    actAmt_.Add(inMonth, e.actAmt);
    // A "D" entry is billed as it was worked.
    if (e.hndr == "D") {
        bilHrs_.Add(inMonth, e.actHrs);
        bilAmt_.Add(inMonth, e.actAmt);
    } else {
        bilHrs_.Add(inMonth, e.bilHrs);
        bilAmt_.Add(inMonth, e.bilAmt);
    }
}

std::vector<std::string> TWAttySums::Lines() const
{
    std::vector<std::string> lines;
    for (const Pair* p : {&actHrs_, &actAmt_, &bilHrs_, &bilAmt_}) {
        lines.push_back(DashNumberText(AmountOf(p->month)));
        lines.push_back(DashNumberText(AmountOf(p->month + p->other)));
    }
    return lines;
}

// ---- bill-based reports ---------------------------------------------------------------

std::string TBillEntry::Client() const { return rtl::Copy(caseKey, 1, 7); }
std::string TBillEntry::Year() const { return rtl::Copy(date, 1, 2); }
std::string TBillEntry::Month() const { return rtl::Copy(date, 3, 2); }

TBillEntry BillEntryOf(std::string_view record, THundredths fees)
{
    TBillEntry e;
    e.caseKey = rtl::Copy(record, 5, 14);
    e.type = rtl::Copy(record, 19, 1);
    e.date = rtl::Copy(record, 20, 6);
    e.fees = fees;
    return e;
}

TWalkStep CaseMonthStep(const TBillEntry& r, std::string_view caseKey, char t, std::string_view year)
{
    if (r.Year() != year || !IsType(r.type, t) || r.caseKey != caseKey) return TWalkStep::Stop;
    return TWalkStep::Count;
}

TWalkStep CaseYearToDateStep(const TBillEntry& r, std::string_view caseKey, char t, const TAsOfDate& asOf)
{
    if (CaseMonthStep(r, caseKey, t, asOf.Year()) == TWalkStep::Stop) return TWalkStep::Stop;
    // Later records of the year are passed over, not a reason to stop: the walk goes on
    // to the end of the year's records.
    return r.date <= asOf.date ? TWalkStep::Count : TWalkStep::Pass;
}

TWalkStep CasePriorYearStep(const TBillEntry& r, std::string_view caseKey, char t, const TPriorYearDate& prior)
{
    if (!prior.representable || r.date > prior.date || !IsType(r.type, t) || r.caseKey != caseKey)
        return TWalkStep::Stop;
    return TWalkStep::Count;
}

TWalkStep ClientYearToDateStep(const TBillEntry& r, std::string_view client, TClientSum kind, const TAsOfDate& asOf)
{
    if (r.Client() != client) return TWalkStep::Stop;
    const bool typeCounts = kind == TClientSum::Billings
                                ? IsType(r.type, TypeBilling)
                                : IsType(r.type, TypePayment) || IsType(r.type, TypeRetainerTransfer);
    if (typeCounts && r.Year() == asOf.Year() && r.date <= asOf.date) return TWalkStep::Count;
    return TWalkStep::Pass;
}

std::vector<std::string> TMonthSums::Lines() const
{
    std::vector<std::string> lines;
    for (THundredths v : values) lines.push_back(DashNumberText(AmountOf(v)));
    return lines;
}

std::vector<std::string> TYearToDateSums::Lines() const
{
    return {DashNumberText(AmountOf(billings)), DashNumberText(AmountOf(priorBillings)),
            DashNumberText(AmountOf(payments)), DashNumberText(AmountOf(priorPayments))};
}

// ---- top clients ----------------------------------------------------------------------

void TTopClients::Offer(double amount, const std::function<std::string()>& nameOf)
{
    if (!(amount > TopClientThreshold)) return;
    if (filled_ < TopClientSlots) {
        slots_[static_cast<std::size_t>(filled_++)] = {nameOf(), amount};
        return;
    }
    // The smallest slot: the search starts above every amount a slot can hold, so one is
    // always found, and only a strictly smaller amount moves the candidate on, which keeps
    // the lowest-numbered of equal smallest amounts.
    double smallest = std::numeric_limits<double>::infinity();
    std::size_t candidate = 0;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].amount < smallest) {
            smallest = slots_[i].amount;
            candidate = i;
        }
    }
    if (amount > smallest) slots_[candidate] = {nameOf(), amount};
}

std::vector<std::string> TTopClients::Lines() const
{
    TTopClientSlots sorted = slots_;
    SortTopClients(sorted);
    std::vector<std::string> lines;
    for (const TTopClientValue& slot : sorted) {
        lines.push_back(slot.name);
        lines.push_back(DashNumberText(slot.amount));
    }
    return lines;
}

void SortTopClients(TTopClientSlots& slots)
{
    TTopClientSlots result{};
    for (std::size_t pass = 0; pass < slots.size(); ++pass) {
        // ">=" lets a later slot of the same amount win, so equal amounts come out in
        // descending slot order; an empty slot (0) loses to every filled one (above the
        // threshold) and a taken slot (-1) to every slot not yet taken.
        double highest = 0;
        std::size_t taken = slots.size();
        for (std::size_t i = 0; i < slots.size(); ++i) {
            if (slots[i].amount >= highest) {
                highest = slots[i].amount;
                taken = i;
            }
        }
        if (taken == slots.size()) break;
        result[pass] = slots[taken];
        slots[taken].amount = -1;
    }
    slots = result;
}

std::string ClientDisplayName(std::string_view clientRecord)
{
    const std::string first = rtl::Trim(rtl::Copy(clientRecord, 18, 30));
    const std::string last = rtl::Trim(rtl::Copy(clientRecord, 48, 40));
    return first.empty() ? last : last + ", " + first;
}

}  // namespace dashboard
