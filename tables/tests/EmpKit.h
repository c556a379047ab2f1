#pragma once
// What the employee screen's tests share: fixture rows of employees and rates, and the
// rates a data folder holds.
#include <string>
#include <vector>

#include "platform/rtl/SysUtils.h"
#include "testsupport/DataFolder.h"

namespace emptest {

inline testsupport::Row Emp(const std::string& code, const std::string& last, const std::string& first) {
    return {{"Employee Code", code}, {"Employee Last Name", last}, {"Employee First Name", first},
            {"CAP Last Name", rtl::UpperCase(last.substr(0, 3))}, {"Budget $", "0"}, {"Budget Hours", "0"}};
}

inline testsupport::Row Rate(const std::string& emp, const std::string& code, const std::string& rate) {
    return {{"EmpCode", emp}, {"RateCode", code}, {"Rate", rate}};
}

// The rates stored, by employee and rate code, as "emp|code|rate".
inline std::vector<std::string> StoredRates(const testsupport::DataFolder& data) {
    std::vector<std::string> rows;
    for (const std::string& r : data.Records("Yemrt.lf", 1))
        rows.push_back(rtl::Trim(r.substr(4, 4)) + "|" + rtl::Trim(r.substr(8, 2)) + "|" +
                       testsupport::FieldText("EMPRATES", r, "Rate"));
    return rows;
}

}  // namespace emptest
