#pragma once
// What the repair tests share: a small data folder of dummy cases and their receptors
// with records in every file the receptor renaming writes, a dump of those files, and
// a run of the renaming.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/QvGlobals.h"
#include "maintenance/repairs2/ReceptorRename.h"
#include "maintenance/tests/SideRecKit.h"

namespace repairtest {

using siderectest::Padded;
using testsupport::Row;

inline std::string Rj(const std::string& s) { return std::string(7 - s.size(), ' ') + s; }

class ReceptorKit : public siderectest::SideRecTest {
protected:
    Row Case(const std::string& client, const std::string& suffix, const std::string& description) {
        return {{"Client Code", client}, {"Case Suffix", Rj(suffix)}, {"Description Line 1", description},
                {"LeftJustCaseSuffix", suffix}, {"CaseClient", Padded(suffix, 7) + client},
                {"RJCaseClient", Rj(suffix) + client}, {"Resp Atty 1", "AB"}};
    }
    Row Split(const std::string& dummyCase, const std::string& client, const std::string& suffix) {
        return {{"DummyClient", "KVT"}, {"DummyCase", Rj(dummyCase)}, {"ReceptorClient", client},
                {"ReceptorCase", Rj(suffix)}};
    }
    Row Trans(const std::string& client, const std::string& suffix, const std::string& type, const std::string& invoice) {
        return {{"Client Code", client}, {"Case Suffix", Rj(suffix)}, {"Type", type}, {"Invoice Number", invoice}};
    }

    // Dummy 10 sends to ACME-1 (with data in every file) and to ACME-2, whose new code
    // ACME-10 is taken by then; dummy 20 to KVT-5 (which goes to MINE), dummy 30 to
    // BETA-30 (already right), dummy 40 to a case that is missing.
    void Fixture() {
        data.Clients({{{"Client Code", "ACME"}}, {{"Client Code", "KVT"}}, {{"Client Code", "BETA"}}});
        data.Cases({Case("ACME", "1", "Acme one"), Case("KVT", "5", "Under the dummy"), Case("BETA", "30", "Beta"),
                    Case("ACME", "2", "Acme two"), Case("KVT", "10", "Dummy ten"), Case("ZED", "9", "Other")});
        data.Insert("FSplit.lf", "FEESPLIT",
                    {Split("10", "ACME", "1"), Split("20", "KVT", "5"), Split("30", "BETA", "30"), Split("40", "ACME", "7"),
                     Split("10", "ACME", "2")});
        data.CaseDescriptions({{{"ClientCode", "ACME"}, {"CaseSuffix", Rj("1")}, {"DescNum", "02"}, {"Descr", "Line two"}},
                               {{"ClientCode", "ACME"}, {"CaseSuffix", Rj("1")}, {"DescNum", "03"}, {"Descr", "Line three"}},
                               {{"ClientCode", "ZED"}, {"CaseSuffix", Rj("9")}, {"DescNum", "02"}, {"Descr", "Stays"}}});
        data.Insert("CaseAddr.lf", "CASEADDR",
                    {{{"Client Code", "ACME"}, {"Case Suffix", Rj("1")}, {"Address Type", "1"}},
                     {{"Client Code", "ACME"}, {"Case Suffix", Rj("1")}, {"Address Type", "2"}}});
        data.Fees({Trans("ACME", "1", "F", "     101"), Trans("ACME", "1", "C", ""), Trans("KVT", "5", "F", ""),
                   Trans("ZED", "9", "F", "")});
        data.HistoryFees({Trans("ACME", "1", "F", "      90")});
        data.Bills({Trans("ACME", "1", "B", "     101")});
        data.HistoryBills({Trans("ACME", "1", "B", "      90"), Trans("KVT", "5", "B", "      77")});
    }

    // Every file the renaming writes, record by record in key 1 order without the record
    // numbers, bytes that are no text shown as \xHH.
    std::string Dump(const std::vector<std::string>& files = {"YClient.lf", "Ycase.lf", "FSplit.lf", "Cdesc.lf",
                                                               "CaseAddr.lf", "Fee.lf", "Hfee.lf", "Bill.lf",
                                                               "Hbill.lf"}) {
        std::string out;
        for (const std::string& file : files) {
            out += std::string("== ") + file + "\n";
            for (const std::string& rec : data.Records(file, 1)) {
                std::string line;
                for (unsigned char c : rec.substr(4)) {
                    if (c >= 0x20 && c < 0x7f) {
                        line += static_cast<char>(c);
                    } else {
                        char hex[8];
                        std::snprintf(hex, sizeof hex, "\\x%02X", c);
                        line += hex;
                    }
                }
                while (!line.empty() && line.back() == ' ') line.pop_back();
                out += line + "\n";
            }
        }
        return out;
    }

    repairs::TReceptorRenameResult Run(const std::function<void(const std::string&)>& beforeWrite = {}) {
        repairs::TReceptorRename rename(DataPath);
        rename.BeforeWrite = beforeWrite;
        EXPECT_TRUE(rename.OpenFiles()) << rename.OpenError();
        return rename.Run();
    }
};

}  // namespace repairtest
