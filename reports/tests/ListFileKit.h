#pragma once
// Report-list files for tests: entries as a list file holds them after their key, lists
// made from the template in a data folder, and the checked-in lists beside the tests.
#include <fstream>
#include <string>
#include <vector>

#include "testsupport/DataFolder.h"

namespace listkit {

using Texts = std::vector<std::string>;

// Four dates of January 2026 in the order of the entry's fields.
inline const std::string kDates = "260101260131260101260131";

// One entry: its 20-character key, then its dates.
inline std::string Entry(const std::string& key, const std::string& dates) {
    std::string e = key;
    e.resize(20, ' ');
    return e + dates;
}

// A list file of the data folder with these entries, made from the template.
inline void MakeList(const testsupport::DataFolder& data, const std::string& name, const Texts& entries) {
    data.CopyTemplate("RptList.clo", name);
    testsupport::Rows rows;
    for (const std::string& e : entries)
        rows.push_back({{"ListType", e.substr(0, 20)},
                        {"BegBillDate", e.substr(20, 6)},
                        {"EndBillDate", e.substr(26, 6)},
                        {"BegTranDate", e.substr(32, 6)},
                        {"EndTranDate", e.substr(38, 6)}});
    if (!rows.empty()) data.Insert(name, "RPTLIST", rows);
}

// The entries as the file holds them now, in key order.
inline Texts FileEntries(const testsupport::DataFolder& data, const std::string& name) {
    Texts out;
    for (const std::string& r : data.Records(name)) out.push_back(r.substr(4, 44));
    return out;
}

// The entries of a checked-in list in golden/, one a line.
inline Texts CheckedInList(const std::string& name) {
    std::ifstream in(std::string(QV_TEST_SOURCE_DIR) + "/golden/" + name, std::ios::binary);
    Texts out;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(line.substr(0, 44));
    return out;
}

}  // namespace listkit
