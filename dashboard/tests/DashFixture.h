/*
 * Turns a few arguments into rows, each a list of field names with their values as text, which the
 * tests hand to the data folder to be written. Bill and case rows build client and suffix the same
 * way, so a bill belongs to a case when both were given the same two values.
 */
#pragma once
// A data folder for the dashboard tests: a fresh workstation, the templates copied in,
// and rows of the few fields the reports read.
#include <string>
#include <vector>

#include "testsupport/DataFolder.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempMachine.h"

namespace dashtest {

using testsupport::Row;
using testsupport::Rows;

// Client and case are fixed, since the fee report selects by employee. Hours and amounts are
// decimal text such as "1.50".
inline Row FeeRow(const std::string& emp, const std::string& type, const std::string& date, const std::string& hndr,
                  const std::string& actHrs, const std::string& actAmt, const std::string& bilHrs,
                  const std::string& bilAmt) {
    return {{"Client Code", "ACME"},   {"Case Suffix", testsupport::Rj("1", 7)},
            {"Employee Code", emp},    {"Type", type},
            {"Transaction Date", date}, {"HNDR", hndr},
            {"Actual Hours", actHrs},  {"Actual $", actAmt},
            {"Billable Hours", bilHrs}, {"Billable $", bilAmt}};
}

// fees carries its own sign: the tests give payments and transfers as negative text. The suffix is
// right-justified to seven, so "1" becomes six blanks and a 1.
inline Row BillRow(const std::string& client, const std::string& suffix, const std::string& type,
                   const std::string& date, const std::string& fees) {
    return {{"Client Code", client},
            {"Case Suffix", testsupport::Rj(suffix, 7)},
            {"Type", type},
            {"Transaction Date", date},
            {"Fees", fees}};
}

// The attorneys default to empty for the top-client tests, which go by client and not by
// timekeeper.
inline Row CaseRow(const std::string& client, const std::string& suffix, const std::string& ra1 = "",
                   const std::string& cca = "") {
    return {{"Client Code", client},
            {"Case Suffix", testsupport::Rj(suffix, 7)},
            {"Resp Atty 1", ra1},
            {"Client Coord Atty", cca}};
}

inline Row ClientRow(const std::string& code, const std::string& first, const std::string& last) {
    return {{"Client Code", code}, {"Client First Name", first}, {"Client Last Name", last}};
}

}  // namespace dashtest
