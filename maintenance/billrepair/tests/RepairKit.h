#pragma once
// What the tests of the billing-file repairs share: the posting tests' data folder and
// audit-trail set-up and UI, and this workstation's program folder and WSID.
#include <string>
#include <vector>

#include "billing/tests/PostKit.h"
#include "maintenance/billrepair/InvoiceRepair.h"

namespace repairkit {

using postkit::Bill;
using postkit::Case;
using testsupport::Rj;
using testsupport::Row;
using testsupport::Rows;

using RepairUi = postkit::TestUi;

class RepairTest : public postkit::AuditTest {
protected:
    void SetUp() override {
        postkit::AuditTest::SetUp();
        DataPath = dataPath;
        PgmPath = testsupport::DataFolder::BuiltProgramFolder();
        Wsid = "T1";
        PrintFullName = dataPath + "\\REPAIR.TXT";
    }
};

}  // namespace repairkit
