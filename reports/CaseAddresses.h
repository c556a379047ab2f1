#pragma once
// Case Addresses, the one report the report screen produces itself: the client's address
// and each matter's substitute, additional and hidden addresses, as a report with its
// header and parameter page or as mailing labels up to three across, to the printer,
// a text file or the screen (a text file the outside viewer shows).
//
// The screen has already written the run's report-data record; the run reads its
// parameters back from it, selects matters by a range with filters or from a report
// list, and writes through TReportLineWriter. No widgets: the screen gives its cursor
// and its closing as hooks.
#include <functional>
#include <string>
#include <vector>

#include "core/ReportViewer.h"

namespace reports {

// One address as the printing code takes it (TClientAddress and TCaseAddress). City is
// trimmed; every other field is as the record stores it.
struct TAddress {
    std::string Name, SecondName, Address1, Address2, City, StateZip, Phone1, Phone2;
};
using TClientAddress = TAddress;
using TCaseAddress = TAddress;

// What the run asks of the report screen.
struct TCaseAddressesScreen {
    std::function<void(bool busy)> busyCursor;  // the hourglass on, and off again
    std::function<void()> closeScreen;          // the run is over: back to the main window
    // The report written for the screen, to be shown there; without it the viewer is
    // started and nothing else is tried.
    TShowOnScreen showOnScreen;
};

// TReportF.CaseAddresses: the whole run. The argument is the one the report programs get:
// the working date as a file date, "RD", the time name and the WSID; its characters 7-14
// name the report-data file (+ ".00") in the data folder.
void CaseAddresses(const std::string& argument, const TCaseAddressesScreen& screen = {});

// The label columns and their width from the system options' label tab stops. Tab stops
// that would give a width of zero or less (a second tab of 0 beside a third, tabs out of
// order) fall back to one column.
struct TLabelLayout {
    int columns = 1;
    int width = 120;
};
TLabelLayout LabelLayoutOf(int labelTab1, int labelTab2, int labelTab3);

// The lines of one address block of the report: the heading, the name line with phone 1,
// the detail lines (phone 2 beside the first) and the empty line after.
std::vector<std::string> AddressBlockLines(const std::string& heading, const TAddress& address);

// The lines of one mailing label: the name, the second name and address lines that are
// not blank, then city and state.
std::vector<std::string> LabelLines(const TAddress& address);

}  // namespace reports
