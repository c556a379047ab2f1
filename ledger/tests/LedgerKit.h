#pragma once
// What the ledger interface's tests share: the tables' fresh data folder with the
// program folder holding the templates, and Gl.lc read back raw.
#include <string>
#include <vector>

#include "core/QvGlobals.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "ledger/GlControlFile.h"
#include "tables/tests/TablesKit.h"
#include "testsupport/DataFolder.h"

namespace ledgertest {

class LedgerTest : public tablestest::TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        DataPath = dataPath;
        PgmPath = data->TemplateFolder();
        SysDate = rtl::EncodeDate(2024, 3, 15);
    }
    void TearDown() override {
        GLDM().CloseAll();
        ResetGlobals();
        TablesTest::TearDown();
    }
    // A fresh data folder for the next case: the ledger's tables let go first.
    void Fresh() {
        GLDM().CloseAll();
        FreshData();
    }
    // Every record of Gl.lc in key order, raw.
    std::vector<std::string> GlRecords() const { return data->Records("Gl.lc", 1); }
    // The keys of Gl.lc in key order.
    std::vector<std::string> GlKeys() const {
        std::vector<std::string> keys;
        for (const std::string& r : GlRecords()) keys.push_back(r.substr(4, 5));
        return keys;
    }
    // An account row as "key|debit|credit|subdebit|subcredit|journal", trailing blanks cut.
    static std::string Account(const std::string& r) {
        const auto f = [&r](std::size_t at, std::size_t n) { return rtl::TrimRight(r.substr(at, n)); };
        return r.substr(4, 5) + "|" + f(9, 15) + "|" + f(24, 15) + "|" + f(39, 15) + "|" + f(54, 15) + "|" + f(69, 4);
    }
    std::vector<std::string> Accounts() const {
        std::vector<std::string> rows;
        for (const std::string& r : GlRecords())
            if (r.substr(4, 5) != gl::GeneralKey && r.substr(4, 5) != gl::CategoryKey) rows.push_back(Account(r));
        return rows;
    }
    // The 40 category characters of the stored category record.
    std::string StoredCodes() const {
        for (const std::string& r : GlRecords())
            if (r.substr(4, 5) == gl::CategoryKey) return r.substr(9, 40);
        return "<none>";
    }
    static testsupport::Row Row3(const std::string& key, const std::string& debit, const std::string& credit,
                                 const std::string& journal = "") {
        return {{"Key", key}, {"AccountNumDebit", debit}, {"AccountNumCredit", credit}, {"Journal", journal}};
    }
};

}  // namespace ledgertest
