/*
 * Checks the report rules on values in memory, with no files opened. Records are cut into fee and
 * bill entries, step functions decide whether a walk counts an entry, passes over it or stops, and
 * sum types collect hundredths and turn them into text lines. The top-client tests follow the
 * eight slots through filling, replacing and sorting. The expected orders and ties are part of the
 * report's result, so a change in them changes the output.
 */
#include <gtest/gtest.h>

#include "dashboard/DashReports.h"
#include "platform/rtl/Errors.h"

namespace {

using namespace dashboard;

// Slots run from 0 to 11. Slot 0 is also the answer for text that is not found, so a bill dated in
// month 13 is added to January instead of being lost.
TEST(MonthSlot, PositionInTheMonthText) {
    struct Case {
        const char* month;
        int slot;
    };
    const Case cases[] = {
        {"01", 0}, {"02", 1}, {"06", 5}, {"09", 8}, {"10", 9}, {"11", 10}, {"12", 11},
        // Not a month: not found in the text, so January.
        {"13", 0}, {"00", 0}, {"  ", 0}, {"AB", 0}, {"", 0},
        // Two characters that do occur in the text count where they are found.
        {"2 ", 1}, {" 1", 9},
    };
    for (const Case& c : cases) EXPECT_EQ(MonthSlot(c.month), c.slot) << "'" << c.month << "'";
}

// Only the two year digits change, and the result keeps its leading zero: 10 becomes 09 and 01
// becomes 00. Month and day are carried over as text without a check against the calendar.
TEST(GetPriorYearDate, SameDayOneYearEarlier) {
    struct Case {
        const char* asOf;
        const char* date;
        const char* year;
    };
    const Case cases[] = {
        {"450314", "440314", "44"},
        {"100229", "090229", "09"},  // 29 February stays: the whole prior February counts
        {"090101", "080101", "08"},
        {"011231", "001231", "00"},
    };
    for (const Case& c : cases) {
        const TPriorYearDate prior = GetPriorYearDate({c.asOf});
        EXPECT_TRUE(prior.representable) << c.asOf;
        EXPECT_EQ(prior.date, c.date);
        EXPECT_EQ(prior.year, c.year);
    }
    // Year 00 is reported through the flag and not by an exception; a year that is not a number,
    // as below, does throw.
    EXPECT_FALSE(GetPriorYearDate({"000615"}).representable);  // 1980 has no prior year
    EXPECT_THROW(GetPriorYearDate({"A50314"}), rtl::EConvertError);
}

// Hours and amounts are in hundredths: 150 is 1.50 hours and 30000 is 300.00.
TFeeEntry Fee(const char* type, const char* date, const char* hndr, THundredths actHrs, THundredths actAmt,
              THundredths bilHrs, THundredths bilAmt) {
    return {type, date, "JDS ", hndr, actHrs, actAmt, bilHrs, bilAmt};
}

TEST(TWAttySums, MonthAndYearOfTheTimekeepersFees) {
    const TAsOfDate asOf{"450314"};
    TWAttySums sums;
    sums.Count(Fee("F", "450301", " ", 150, 30000, 100, 20000), asOf);  // this month, billable figures
    sums.Count(Fee("F", "450331", "D", 50, 10000, 0, 0), asOf);         // after D still counts; billed as worked
    sums.Count(Fee("F", "450110", " ", 200, 40000, 200, 45000), asOf);  // another month of the year
    sums.Count(Fee("F", "451201", " ", 25, 5000, 25, 5000), asOf);      // later in the year counts in the year
    sums.Count(Fee("F", "450315", "R", 999, 99900, 999, 99900), asOf);  // left out
    sums.Count(Fee("C", "450315", " ", 999, 99900, 999, 99900), asOf);  // a cost
    sums.Count(Fee("F", "440314", " ", 999, 99900, 999, 99900), asOf);  // last year
    // Month and year alternate: worked hours 1.50 + 0.50 = 2, then 4.25 with 2.00 and 0.25.
    // Billable amounts are 200 + 100 = 300, where the D entry gives its worked 100, then 800 with
    // 450 and 50.
    EXPECT_EQ(sums.Lines(), (std::vector<std::string>{"2", "4.25", "400", "850", "1.5", "3.75", "300", "800"}));
    EXPECT_EQ(TWAttySums().Lines(), std::vector<std::string>(8, "0"));
}

TEST(FeeEntryOf, FieldsByPosition) {
    // Positions count from 0: type at 18, date at 19 to 24, employee at 26 to 29 and HNDR at 36.
    // The number fields stay blank and are not checked here.
    std::string rec(80, ' ');
    rec.replace(18, 1, "F");
    rec.replace(19, 6, "450314");
    rec.replace(26, 4, "JDS ");
    rec.replace(36, 1, "D");
    const TFeeEntry e = FeeEntryOf(rec);
    EXPECT_EQ(e.type, "F");
    EXPECT_EQ(e.date, "450314");
    EXPECT_EQ(e.empCode, "JDS ");
    EXPECT_EQ(e.hndr, "D");
}

// The amount is the same for all, because the steps are decided by key, type and date.
TBillEntry Bill(const char* caseKey, const char* type, const char* date) { return {caseKey, type, date, 100}; }

// Stop ends the walk, Pass reads on without adding, Count adds. Entries come in order of case,
// type and date, so a walk may stop at the first one outside its range.
TEST(BillWalkSteps, WhereEachWalkStopsCountsAndPasses) {
    const std::string key = "ACME         1";
    const TAsOfDate asOf{"450314"};
    const TPriorYearDate prior = GetPriorYearDate(asOf);
    using S = TWalkStep;
    struct Case {
        TBillEntry r;
        S month, ytd, priorYear;
    };
    // After the as-of date the year-to-date step passes while the year lasts, but the prior-year
    // step stops at once, as 450315 and 440315 show. The month step ignores the day and counts the
    // whole year.
    const Case cases[] = {
        {Bill(key.c_str(), "B", "450101"), S::Count, S::Count, S::Stop},
        {Bill(key.c_str(), "B", "450314"), S::Count, S::Count, S::Stop},
        {Bill(key.c_str(), "B", "450315"), S::Count, S::Pass, S::Stop},
        {Bill(key.c_str(), "B", "451299"), S::Count, S::Pass, S::Stop},
        {Bill(key.c_str(), "B", "460101"), S::Stop, S::Stop, S::Stop},
        {Bill(key.c_str(), "P", "450101"), S::Stop, S::Stop, S::Stop},
        {Bill("ACME         2", "B", "450101"), S::Stop, S::Stop, S::Stop},
        {Bill(key.c_str(), "B", "440101"), S::Stop, S::Stop, S::Count},
        {Bill(key.c_str(), "B", "440314"), S::Stop, S::Stop, S::Count},
        {Bill(key.c_str(), "B", "440315"), S::Stop, S::Stop, S::Stop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r.caseKey + c.r.type + c.r.date);
        EXPECT_EQ(CaseMonthStep(c.r, key, 'B', "45"), c.month);
        EXPECT_EQ(CaseYearToDateStep(c.r, key, 'B', asOf), c.ytd);
        EXPECT_EQ(CasePriorYearStep(c.r, key, 'B', prior), c.priorYear);
    }
    // The entry is dated before the as-of date, but without a prior year there is nothing to
    // count.
    EXPECT_EQ(CasePriorYearStep(Bill(key.c_str(), "B", "000101"), key, 'B', GetPriorYearDate({"000615"})), S::Stop);
}

// One walk covers all cases and types of a client, so a wrong type, year or date is only passed
// over: a later case may still have entries that count. Another client alone ends it.
TEST(BillWalkSteps, ClientWalkCountsItsTypesOfTheYearToDate) {
    const TAsOfDate asOf{"450314"};
    using S = TWalkStep;
    struct Case {
        const char* caseKey;
        const char* type;
        const char* date;
        S billings, payments;
    };
    const Case cases[] = {
        {"ACME   0000001", "B", "450314", S::Count, S::Pass},
        {"ACME   0000002", "B", "450315", S::Pass, S::Pass},  // after D
        {"ACME   0000002", "B", "440101", S::Pass, S::Pass},  // another year
        {"ACME   0000002", "P", "450201", S::Pass, S::Count},
        {"ACME   0000002", "R", "450201", S::Pass, S::Count},
        {"ACME   0000002", "A", "450201", S::Pass, S::Pass},
        {"ACMEX  0000001", "B", "450101", S::Stop, S::Stop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.caseKey) + c.type + c.date);
        const TBillEntry r{c.caseKey, c.type, c.date, 100};
        EXPECT_EQ(ClientYearToDateStep(r, "ACME   ", TClientSum::Billings, asOf), c.billings);
        EXPECT_EQ(ClientYearToDateStep(r, "ACME   ", TClientSum::Payments, asOf), c.payments);
    }
}

TEST(BillEntryOf, FieldsByPosition) {
    // The case key takes 14 characters from position 4: seven of client, then seven of suffix. The
    // fee is handed over separately and not read from this text.
    std::string rec(86, ' ');
    rec.replace(4, 14, "ACME         7");
    rec.replace(18, 1, "P");
    rec.replace(19, 6, "450229");
    const TBillEntry e = BillEntryOf(rec, -15000);
    EXPECT_EQ(e.caseKey, "ACME         7");
    EXPECT_EQ(e.Client(), "ACME   ");
    EXPECT_EQ(e.type, "P");
    EXPECT_EQ(e.Year(), "45");
    EXPECT_EQ(e.Month(), "02");
    EXPECT_EQ(e.fees, -15000);
}

TEST(SumLines, MonthsAndYearToDate) {
    TMonthSums months;
    months.values[0] = 12345;
    months.values[11] = -5;
    const auto lines = months.Lines();
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0], "123.45");
    EXPECT_EQ(lines[5], "0");
    EXPECT_EQ(lines[11], "-0.05");
    // The four sums are hundredths, written in the order in which they are declared: 250 gives
    // "2.5" and 1 gives "0.01".
    EXPECT_EQ((TYearToDateSums{100, 250, 15000, 1}.Lines()), (std::vector<std::string>{"1", "2.5", "150", "0.01"}));
}

// Slots keep the order of entry until Lines sorts its output, so the checks on Slots() can follow
// which position was replaced.
TEST(TTopClients, FillsEightThenReplacesTheSmallest) {
    TTopClients top;
    int lookups = 0;
    // The name comes from a callback that counts its calls. An offer that is turned down must not
    // ask for the name, so the count also shows how many offers were taken.
    auto named = [&](std::string name) {
        return [&lookups, name] {
            ++lookups;
            return name;
        };
    };
    top.Offer(0.009, named("tiny"));  // 0.009 or less never enters
    top.Offer(0, named("zero"));
    top.Offer(-50, named("negative"));
    EXPECT_EQ(top.Filled(), 0);
    EXPECT_EQ(lookups, 0);

    // Slots 2 and 4 both hold 100, which makes the choice between equal smallest amounts visible.
    const double amounts[] = {500, 100, 300, 100, 800, 200, 700, 600};
    for (int i = 0; i < 8; ++i) top.Offer(amounts[i], named("C" + std::to_string(i + 1)));
    EXPECT_EQ(top.Filled(), 8);

    top.Offer(100, named("equal"));  // equal to the smallest changes nothing
    EXPECT_EQ(lookups, 8);
    top.Offer(150, named("N1"));  // the lowest-numbered of the two 100s (slot 2) goes
    EXPECT_EQ(top.Slots()[1].name, "N1");
    EXPECT_EQ(top.Slots()[3].name, "C4");
    top.Offer(120, named("N2"));  // now slot 4 holds the smallest
    EXPECT_EQ(top.Slots()[3].name, "N2");
    // Eight to fill the list and two for the replacements; the four refused offers added none.
    EXPECT_EQ(lookups, 10);

    EXPECT_EQ(top.Lines(), (std::vector<std::string>{"C5", "800", "C7", "700", "C8", "600", "C1", "500", "C3", "300",
                                                     "C6", "200", "N1", "150", "N2", "120"}));
}

TEST(TTopClients, AmountsAboveTheOldStartOfTheSearchArePlaced) {
    TTopClients top;
    // The amounts rise by 1 from slot to slot, so slot 1 is the single smallest and the one that
    // Big must take.
    for (int i = 0; i < 8; ++i) top.Offer(200000000.0 + i, [i] { return "C" + std::to_string(i + 1); });
    top.Offer(300000000.0, [] { return std::string("Big"); });
    EXPECT_EQ(top.Slots()[0].name, "Big");
    EXPECT_EQ(top.Lines()[0], "Big");
    EXPECT_EQ(top.Lines()[1], "300000000");
}

// Sorts in place. Of the two 70s, D from the fourth slot comes before B from the second, and empty
// slots with amount 0 go to the end.
TEST(SortTopClients, DescendingTiesInDescendingSlotOrderEmptyLast) {
    TTopClientSlots slots{};
    slots[0] = {"A", 50};
    slots[1] = {"B", 70};
    slots[2] = {"C", 50};
    slots[3] = {"D", 70};
    slots[4] = {"E", 10};
    SortTopClients(slots);
    const char* order[] = {"D", "B", "C", "A", "E", "", "", ""};
    const double amounts[] = {70, 70, 50, 50, 10, 0, 0, 0};
    for (std::size_t i = 0; i < slots.size(); ++i) {
        EXPECT_EQ(slots[i].name, order[i]) << i;
        EXPECT_EQ(slots[i].amount, amounts[i]) << i;
    }

    // Eight pairs are written even when no client was ever offered.
    TTopClients none;
    std::vector<std::string> empty;
    for (int i = 0; i < 8; ++i) empty.insert(empty.end(), {"", "0"});
    EXPECT_EQ(none.Lines(), empty);
}

TEST(ClientDisplayName, LastCommaFirst) {
    // Builds a client record with the first name at position 17 and the last name at 47, blank
    // everywhere else.
    auto record = [](std::string first, std::string last) {
        std::string rec(393, ' ');
        rec.replace(17, first.size(), first);
        rec.replace(47, last.size(), last);
        return rec;
    };
    // Blanks around both parts are trimmed. The comma depends on the first name: without one the
    // last name stands alone, while a first name without a last name keeps the comma in front.
    EXPECT_EQ(ClientDisplayName(record("  Ann", "Smith  ")), "Smith, Ann");
    EXPECT_EQ(ClientDisplayName(record("", "Acme Holdings")), "Acme Holdings");
    EXPECT_EQ(ClientDisplayName(record("Bo", "")), ", Bo");
    EXPECT_EQ(ClientDisplayName(std::string(393, ' ')), "");
}

}  // namespace
