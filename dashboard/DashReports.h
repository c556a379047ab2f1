#pragma once
// The rules of the nine dashboard reports, as plain functions over records: which record
// counts where, the month slots, the year-to-date cuts, the prior-year date and the
// top-eight table. Reading the data files is DashRun's part; nothing here touches a file.
//
// Records are raw bytes and fields are taken by their 1-based position; amounts come
// decoded from the packed-decimal field objects of the record layer.
//
// Every amount and hour figure the reports read has two decimals, so sums are kept in
// whole hundredths: thousands of records add up exactly, and a figure becomes a double
// only when it is written.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dashboard {

using THundredths = std::int64_t;
double AmountOf(THundredths hundredths);

// ---- dates ----------------------------------------------------------------------------

// The as-of date D (file date YYMMDD, the year counted from 1980), its year Y and month M.
struct TAsOfDate {
    std::string date;

    std::string Year() const;   // characters 1-2
    std::string Month() const;  // characters 3-4
};

// The 0-based month slot of a record's two month characters: their position in
// "01 02 03 04 05 06 07 08 09 10 11 12" divided by 3, so a month that is not found there
// counts in January (slot 0).
int MonthSlot(std::string_view month);

// D' and Y': the same month and day one year earlier. A 29 February stays 29 February,
// which as an upper limit takes in the whole of the prior February. In 1980 (year "00")
// there is no prior year: representable is false and both texts are empty.
struct TPriorYearDate {
    bool representable = false;
    std::string date;  // D'
    std::string year;  // Y'
};
// Raises rtl::EConvertError when the year characters are not a number.
TPriorYearDate GetPriorYearDate(const TAsOfDate& asOf);

// ---- report 1: the timekeeper's hours and amounts ------------------------------------------

// What report 1 reads of a fee record.
struct TFeeEntry {
    std::string type;     // 19
    std::string date;     // 20-25
    std::string empCode;  // 27-30
    std::string hndr;     // 37
    THundredths actHrs = 0;
    THundredths actAmt = 0;
    THundredths bilHrs = 0;
    THundredths bilAmt = 0;
};
// The text fields of a fee record (80 bytes); the amounts are left at zero.
TFeeEntry FeeEntryOf(std::string_view record);

class TWAttySums {
public:
    // Counts an entry of the timekeeper: a fee ("F") of year Y that is not left out
    // (HNDR "R"); the month part takes the entries of month M, the other part the rest of
    // the year. HNDR "D" puts the actual figures into the billed sums as well.
    void Count(const TFeeEntry& entry, const TAsOfDate& asOf);
    // Actual hours month, year; actual amount month, year; billed hours month, year;
    // billed amount month, year.
    std::vector<std::string> Lines() const;

private:
    struct Pair {
        THundredths month = 0;
        THundredths other = 0;
        void Add(bool inMonth, THundredths v) { (inMonth ? month : other) += v; }
    };
    Pair actHrs_, actAmt_, bilHrs_, bilAmt_;
};

// ---- bill-based reports -------------------------------------------------------------------

inline constexpr char TypeBilling = 'B';
inline constexpr char TypePayment = 'P';
inline constexpr char TypeRetainerTransfer = 'R';

// What the bill-based reports read of a bill record.
struct TBillEntry {
    std::string caseKey;  // 5-18: client code and case suffix
    std::string type;     // 19
    std::string date;     // 20-25
    THundredths fees = 0;  // 35-40, decoded

    std::string Client() const;  // 5-11
    std::string Year() const;
    std::string Month() const;
};
TBillEntry BillEntryOf(std::string_view record, THundredths fees);

enum class TWalkStep {
    Stop,   // the record is past what the walk covers: end the walk
    Count,  // count its amount
    Pass,   // read on without counting it
};

// A walk over one case's records of type t from the key case + t + y on: records of that
// case, type and year, in date order. Monthly mode counts every one of them; year-to-date
// mode passes over those dated after D.
TWalkStep CaseMonthStep(const TBillEntry& r, std::string_view caseKey, char t, std::string_view year);
TWalkStep CaseYearToDateStep(const TBillEntry& r, std::string_view caseKey, char t, const TAsOfDate& asOf);
// The prior-year walk from case + t + Y' on: counts up to and including D'.
TWalkStep CasePriorYearStep(const TBillEntry& r, std::string_view caseKey, char t, const TPriorYearDate& prior);

// The walk over one client's records from the client code on, all cases and types: counts
// the billings (or the payments and retainer transfers) of year Y up to D.
enum class TClientSum { Billings, Payments };
TWalkStep ClientYearToDateStep(const TBillEntry& r, std::string_view client, TClientSum kind, const TAsOfDate& asOf);

// Payments and retainer transfers are stored negative; the reports show them positive.
inline constexpr THundredths PaymentSign = -1;

// Twelve monthly sums, January first (reports 2 to 5).
struct TMonthSums {
    std::array<THundredths, 12> values{};
    std::vector<std::string> Lines() const;
};

// Reports 8 and 9: billings this year to D and prior year to D', payments the same.
struct TYearToDateSums {
    THundredths billings = 0;
    THundredths priorBillings = 0;
    THundredths payments = 0;
    THundredths priorPayments = 0;
    std::vector<std::string> Lines() const;
};

// ---- reports 6 and 7: the top eight clients ---------------------------------------------------

struct TTopClientValue {
    std::string name;
    double amount = 0;
};
inline constexpr int TopClientSlots = 8;
using TTopClientSlots = std::array<TTopClientValue, TopClientSlots>;

// Amounts of 0.009 or less never enter the table.
inline constexpr double TopClientThreshold = 0.009;

class TTopClients {
public:
    // Offers a client's year-to-date amount. The first eight that pass the threshold fill
    // the slots in turn; after that an amount replaces the smallest one (the lowest-numbered
    // of equal smallest) only when it is greater. The name is asked for only when the client
    // takes a slot.
    void Offer(double amount, const std::function<std::string()>& nameOf);
    const TTopClientSlots& Slots() const { return slots_; }
    int Filled() const { return filled_; }
    // The slots sorted by SortTopClients, name line and amount line each; an empty slot
    // gives an empty name and "0".
    std::vector<std::string> Lines() const;

private:
    TTopClientSlots slots_{};
    int filled_ = 0;
};

// Largest amount first; among equal amounts the higher-numbered slot first; empty slots last.
void SortTopClients(TTopClientSlots& slots);

// The name of a top client from its client record (393 bytes): the trimmed last name, then
// ", " and the trimmed first name when there is one.
std::string ClientDisplayName(std::string_view clientRecord);

}  // namespace dashboard
