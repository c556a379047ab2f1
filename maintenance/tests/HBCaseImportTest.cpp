// The insurer case import: its quoted format, and a fixture file of new cases, refused
// lines and a case given twice that goes into the case and description files, the reject file and the
// audit trail, each compared with the expected files in golden/.
#include <gtest/gtest.h>

#include "core/RegSettings.h"
#include "maintenance/imports/HBCaseImport.h"
#include "maintenance/tests/ImportKit.h"
#include "testsupport/Golden.h"

namespace importtest {
namespace {

using testsupport::Rj;

std::string Quoted(int fields, const std::string& last = "v") {
    std::string line = "\"";
    for (int i = 1; i <= fields; ++i) line += (i == fields ? last : "f" + std::to_string(i)) + (i < fields ? "\",\"" : "\"");
    return line;
}

TEST(SplitQuotedLineTest, TwentyTwoQuotedFields) {
    const auto fields = imports::SplitQuotedLine(Quoted(22));
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->size(), 22u);
    EXPECT_EQ(fields->front(), "f1");
    EXPECT_EQ(fields->back(), "v");
    // Fields past the 22nd are ignored; a field may be empty and hold commas or quotes.
    EXPECT_EQ(imports::SplitQuotedLine(Quoted(23))->at(21), "f22");
    EXPECT_EQ(imports::SplitQuotedLine(Quoted(22, ""))->back(), "");
    EXPECT_EQ(imports::SplitQuotedLine(Quoted(22, "a, \"b\""))->back(), "a, \"b\"");
    for (const std::string& bad : {Quoted(21), Quoted(1), std::string("f1\",\"f2"), std::string(),
                                   Quoted(22).substr(0, Quoted(22).size() - 1), std::string("\"")}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(imports::SplitQuotedLine(bad), std::nullopt);
    }
}

class HBCaseImportTest : public ImportTest {
protected:
    void SetUp() override {
        ImportTest::SetUp();
        data.Clients({{{"Client Code", "SMITH"}, {"Client Last Name", "Smith"}, {"Client First Name", "Ann"},
                       {"CCA", "jd"}, {"Finance Charge", "Y"}, {"Sales Tax", "5"}},
                      {{"Client Code", "BAKER"}, {"Client Last Name", "Bakerman"}, {"Alt Billing Format", "b2x"},
                       {"Finance Charge", "n"}}});
        data.Cases({{{"Client Code", "SMITH"}, {"Case Suffix", Rj("1", 7)}, {"Description Line 1", "Kept"}}});
        data.Insert("CaseSave.lf", "YCASE", {{{"Client Code", "SMITH"}, {"Case Suffix", Rj("99", 7)}}});
    }
};

TEST_F(HBCaseImportTest, FixtureFileGivesCasesDescriptionsRejectsAndAuditTrail) {
    const std::string input = InputFixture("HBCASES.TXT", "HBCaseInput.txt");
    imports::THBCaseImport run(dataPath);
    ASSERT_TRUE(run.ConvertBBClick(input, ToFile("AUDIT.TXT")));
    EXPECT_EQ(run.LinesRead(), 12);
    EXPECT_EQ(run.RecordsImported(), 3);
    testsupport::ExpectMatchesGolden(CaseDump(), kGolden / "HBCaseRecords.txt");
    testsupport::ExpectMatchesGolden(CaseDescDump(), kGolden / "HBCaseDescRecords.txt");
    testsupport::ExpectMatchesGolden(DataText(run.RejectName()), kGolden / "HBCaseReject.txt");
    testsupport::ExpectMatchesGolden(DataText(dataPath + "\\AUDIT.TXT"), kGolden / "HBCaseAudit.txt");
    EXPECT_EQ(ReadHostValue("HBCaseImpPaths"), input);
}

}  // namespace
}  // namespace importtest
