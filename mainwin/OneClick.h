#pragma once
// The one-click report list: the report writer keeps, per workstation, up to ten of its
// reports in the data folder's "BeskX." + WSID, one a line (the family digit, then the
// report's name); the main window lists them in its "One-Click BESKs" menu.
#include <string>
#include <vector>

std::string OneClickListFile();

// The caption's suffix for a report family.
std::string BeskFamilySuffix(char family);

struct OneClickList {
    bool exists = false;
    // The reports read, in order: at most ten, up to the first empty line.
    std::vector<std::string> lines;
    // Why reading stopped early (a family that is no digit, a read failure); empty when
    // it did not.
    std::string error;
};
OneClickList ReadOneClickList();
