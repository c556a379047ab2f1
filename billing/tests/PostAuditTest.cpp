// The audit trail of a Post to History run, written to a file and compared with the
// expected files in golden/.
#include "billing/PostAudit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "billing/tests/PostKit.h"
#include "core/PrntDefLogic.h"
#include "platform/fs/Paths.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "testsupport/Golden.h"
#include "testsupport/QtApp.h"
#include "testsupport/ScriptedUi.h"

namespace {

using namespace postkit;

TEST(PostAuditFormat, AmountsKeepEveryCent) {
    // The values cover zero, cents that need a leading zero, a negative whole amount, grouping by
    // thousands, and the widest amount a six-byte field holds.
    const std::pair<billing::Hundredths, const char*> cases[] = {
        {0, "0.00"}, {5, "0.05"}, {-100, "-1.00"}, {123456789, "1,234,567.89"}, {-99'999'999'999, "-999,999,999.99"}};
    for (const auto& [v, text] : cases) EXPECT_EQ(billing::FormatHundredths(v), text);
}

TEST(PostAuditFormat, MattersPairUpAndLongOnesContinue) {
    // An audit line is the letter A, seven characters of client, seven of case suffix and eight of
    // invoice number, the widths these fields have in the records. Lines of one matter stand
    // together here, and their invoices are joined by commas.
    std::vector<std::string> lines = {"AACME         1     101", "AACME         1     102", "AACME         1     103",
                                      "AACME         2     200"};
    EXPECT_EQ(billing::AuditPairs(lines),
              (std::vector<std::string>{"     ACME-1           101,102,103", "     ACME-2           200"}));
    // 22 characters of matter, then 8-digit invoices: the fifth would reach 60.
    lines.clear();
    // An eight-digit invoice fills its field, so no blank separates it from the suffix: the line
    // must be cut by position. Four invoices take 22 + 4 × 8 + 3 commas = 57 characters, and the
    // next one starts a new line that repeats the matter.
    for (int i = 0; i < 5; ++i) lines.push_back("ACASE         1" + std::to_string(10000000 + i));
    EXPECT_EQ(billing::AuditPairs(lines),
              (std::vector<std::string>{"     CASE-1           10000000,10000001,10000002,10000003",
                                        "     CASE-1           10000004"}));
}

class PostAudit : public AuditTest {
protected:
    // Built from the source directory, so the expected files are found whatever directory the test
    // runs in.
    const std::filesystem::path golden_ = std::filesystem::path(QV_TEST_SOURCE_DIR) / "golden";
    testsupport::ScriptedUi seam_;
};

TEST_F(PostAudit, ARangeRunPrintsItsInvoicesProblemsAndTotals) {
    // Status H is the one IsHeld recognises, which gives the run a case with a problem to report.
    Row held = Case("HOLD", "1", "H");
    data->Cases({Case("ACME", "1"), Case("ACME", "2"), held});
    Rows bills;
    // Three invoices of one matter, each billed and paid to zero.
    for (int i = 101; i <= 103; ++i) {
        bills.push_back(Bill("ACME", "1", "B", "450201", " ", "1000.00", std::to_string(i)));
        bills.push_back(Bill("ACME", "1", "P", "450210", " ", "-1000.00", std::to_string(i)));
    }
    // No payment follows, so this invoice is unpaid at 250.50.
    bills.push_back(Bill("ACME", "2", "B", "450201", " ", "250.50", "200"));
    bills.push_back(Bill("HOLD", "1", "B", "450201", " ", "10.00", "300"));
    data->Bills(bills);
    // The first fee carries a write-down of 3000.00 - 2500.00 = 500.00 and 10.00 - 8.00 = 2.00
    // hours. The trust debit has no invoice number.
    data->Fees({Fee("ACME", "1", "F", " ", "450115", "3000.00", "2500.00", "101", "10.00", "8.00"),
                Fee("ACME", "2", "C", "D", "450115", "250.50", "250.50", "200"),
                Fee("ACME", "2", "T", "D", "450120", "1250.00", "1250.00", "")});
    TestUi ui;
    billing::TPostEngine engine(Range(), ui);
    ASSERT_TRUE(engine.Run());
    // The audit is printed from the engine's own results, so it has to follow Run while the engine
    // still exists.
    billing::PrintPostAudit(engine);
    testsupport::ExpectMatchesGolden(Output(), golden_ / "PostAuditRange.txt");
}

TEST_F(PostAudit, AListRunNamesItsList) {
    data->Cases({Case("ACME", "1")});
    data->Bills({Bill("ACME", "1", "B", "450201", " ", "75.00", "101")});
    billing::TPostParams p = Range();
    p.PostMode = "L";
    // Invoice 999 has no billing record in the data, so the list holds one number that can be
    // found and one that cannot.
    p.PostListFile = List("POST.LII", {"101", "999"});
    TestUi ui;
    billing::TPostEngine engine(p, ui);
    ASSERT_TRUE(engine.Run());
    billing::PrintPostAudit(engine);
    testsupport::ExpectMatchesGolden(Output(), golden_ / "PostAuditList.txt");
}

}  // namespace
