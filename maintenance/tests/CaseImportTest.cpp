// The case import: a fixture file of new cases, updates of existing ones and refused
// lines goes into the case and description files, the reject file and the audit trail,
// each compared with the expected files in golden/; and the five date layouts.
#include <gtest/gtest.h>

#include "core/QvGlobals.h"
#include "maintenance/imports/CaseImport.h"
#include "maintenance/tests/ImportKit.h"
#include "platform/fs/Files.h"
#include "testsupport/Golden.h"

namespace importtest {
namespace {

using testsupport::Rj;

TEST(ConvertDateTest, TheFiveLayouts) {
    const struct {
        const char* text;
        int layout;
        std::optional<std::string> fileDate;  // year counted from 1980
    } cases[] = {
        // yymmdd, and a text of five digits with its leading zero lost.
        {"040307", 1, "240307"},
        {"40307", 1, "240307"},
        {"20040307", 1, "240307"},
        {"991231", 1, "191231"},
        {"800101", 1, "000101"},
        {"791231", 1, "991231"},
        // mm/dd/yy and mm/dd/yyyy.
        {"3/7/04", 2, "240307"},
        {"03/07/2004", 2, "240307"},
        {"12/31/03", 2, "231231"},
        {"2/29/2024", 2, "440229"},
        // mmddyy, dd/mm/yy, ddmmyy.
        {"030704", 3, "240307"},
        {"03072004", 3, "240307"},
        {"31/12/1999", 4, "191231"},
        {"7/3/4", 4, "240307"},
        {"070304", 5, "240307"},
        {"07032004", 5, "240307"},
        // Impossible dates and texts that are none.
        {"13/45/04", 2, std::nullopt},
        {"2/29/2023", 2, std::nullopt},
        {"31/04/04", 4, std::nullopt},
        {"4/31/04", 2, std::nullopt},
        {"041301", 1, std::nullopt},
        {"000000", 3, std::nullopt},
        {"3-7-04", 2, std::nullopt},
        {"3/7", 2, std::nullopt},
        {"3/7/004", 2, std::nullopt},
        {"123/7/04", 2, std::nullopt},
        {"0403O7", 1, std::nullopt},
        {"1234", 5, std::nullopt},
        {"0403071", 1, std::nullopt},
        // A four-digit year is the year itself: a file date holds 1980 to 2079 only.
        {"12/31/1975", 2, std::nullopt},
        {"01012080", 5, std::nullopt},
        {"3/7/04", 6, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in layout " + std::to_string(c.layout));
        EXPECT_EQ(imports::ConvertDate(c.text, c.layout), c.fileDate);
    }
}

TEST(CaseFieldsTest, NamesOfTheClientsCases) {
    EXPECT_EQ(imports::First10ClientLast("Smith", "Ann"), "SMITH, ANN");
    EXPECT_EQ(imports::First10ClientLast("Bakerman", ""), "BAKERMAN, ");
    EXPECT_EQ(imports::First10ClientLast("Worthington", "Will"), "WORTHINGTO");
    EXPECT_EQ(imports::First10ClientLast("Lee", ""), "LEE       ");
    EXPECT_EQ(imports::CaseFieldEntries[33], "Description  2  (50)");
    EXPECT_EQ(imports::CaseFieldEntries[51], "Description 20 (50)");
    EXPECT_EQ(imports::CaseMissingFieldsMessage({{2, 0}}),
              "Your Case file definition must include Client code and Case suffix!");
    EXPECT_EQ(imports::CaseMissingFieldsMessage({{0, 0}}), "Your Case file definition must include Case suffix!");
}

// Code, suffix, alternate ID, billing format, attorney 1, case type 1, the three
// sales-tax flags, finance charge, fee cycle, status 1, the fees and sales-tax retainer
// flags, threshold, fee budget, opened (mm/dd/yy), closed (dd/mm/yy), descriptions 1, 2
// and 5, a filler.
const std::string kFormat = "%0%1%2%3%4%8%11%12%13%14%16%18%21%25%26%27%30 2%31 4%32%33%36%52%";

class CaseImportTest : public ImportTest {
protected:
    void SetUp() override {
        ImportTest::SetUp();
        data.SystemOptions({{"AltIDCap", "Y"}});
        data.Clients({{{"Client Code", "SMITH"}, {"Client Last Name", "Smith"}, {"Client First Name", "Ann"},
                       {"CCA", "jd"}},
                      {{"Client Code", "BAKER"}, {"Client Last Name", "Bakerman"}},
                      {{"Client Code", "WORTH"}, {"Client Last Name", "Worthington"}, {"Client First Name", "Will"}}});
        data.Cases({{{"Client Code", "SMITH"}, {"Case Suffix", Rj("1", 7)}, {"Alternate ID", "OLDALT"},
                     {"Resp Atty 1", "AB"}, {"Fee Budget $", "250.00"}, {"Date Opened", "230101"},
                     {"Date Last Update", "240101"}, {"CTD act fees", "99.00"}, {"Description Line 1", "Kept"}}});
        data.CaseDescriptions({{{"ClientCode", "SMITH"}, {"CaseSuffix", Rj("1", 7)}, {"DescNum", "05"},
                                {"Descr", "Existing five"}},
                               {{"ClientCode", "SMITH"}, {"CaseSuffix", Rj("1", 7)}, {"DescNum", "02"}}});
        data.Insert("CaseSave.lf", "YCASE", {{{"Client Code", "SMITH"}, {"Case Suffix", Rj("99", 7)}}});
    }
};

TEST_F(CaseImportTest, FixtureFileGivesCasesDescriptionsRejectsAndAuditTrail) {
    const std::string input = InputFixture("CASES.TXT", "CaseInput.txt");
    imports::TCaseImport run(dataPath);
    run.SetFormat(kFormat);
    ASSERT_TRUE(run.ConvertBBClick(input, ToFile("AUDIT.TXT")));

    EXPECT_EQ(run.LinesRead(), 12);
    EXPECT_EQ(run.RecordsImported(), 6);
    testsupport::ExpectMatchesGolden(CaseDump(), kGolden / "CaseRecords.txt");
    testsupport::ExpectMatchesGolden(CaseDescDump(), kGolden / "CaseDescRecords.txt");
    testsupport::ExpectMatchesGolden(DataText(run.RejectName()), kGolden / "CaseReject.txt");
    testsupport::ExpectMatchesGolden(DataText(dataPath + "\\AUDIT.TXT"), kGolden / "CaseAudit.txt");
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{
                               "There were errors detected while trying to import Cases from file " + input +
                               " to the Quorvant Case file. \r\r12 records were read.  6 records were imported."
                               "\r\r Reject file is named " + dataPath + "\\IN.2026\\CASES.R01"});
}

// A case found only among the deleted cases is refused; one found in both files is an
// update of the live one.
TEST_F(CaseImportTest, ACaseInBothFilesIsAnUpdate) {
    data.Insert("CaseSave.lf", "YCASE", {{{"Client Code", "SMITH"}, {"Case Suffix", Rj("1", 7)}}});
    const std::string input = Input("IN.TXT", "SMITH\t1\tZZ\r\nSMITH\t99\tZZ\r\n");
    imports::TCaseImport run(dataPath);
    run.SetFormat("%0%1%4%");
    ASSERT_TRUE(run.ConvertBBClick(input, ToFile("AUDIT.TXT")));
    ASSERT_EQ(run.ProcessedLines().size(), 2u);
    EXPECT_EQ(run.ProcessedLines()[0].reason, 0);
    EXPECT_EQ(run.ProcessedLines()[1].reason, imports::CaseSuffixBad);
    EXPECT_EQ(data.Records("Ycase.lf").size(), 1u);
}

// The client and case are looked up once the line is read, whatever order the format
// gives their fields.
TEST_F(CaseImportTest, TheSuffixMayComeBeforeTheClient) {
    const std::string input = Input("IN.TXT", "1\tSMITH\tZZ\r\n2\tSMITH\tYY\r\n");
    imports::TCaseImport run(dataPath);
    run.SetFormat("%1%0%4%");
    ASSERT_TRUE(run.ConvertBBClick(input, ToFile("AUDIT.TXT")));
    EXPECT_EQ(run.RecordsImported(), 2);
    EXPECT_EQ(data.Records("Ycase.lf").size(), 2u);
    EXPECT_NE(CaseDump().find("SMITH  |      1|OLDALT"), std::string::npos);
}

// A data file the run needs that is missing ends it before any line is read.
TEST_F(CaseImportTest, AMissingDescriptionFileEndsTheRunBeforeItsFirstLine) {
    ASSERT_TRUE(fs::DeleteFile(dataPath + "\\Cdesc.lf"));
    const std::string input = Input("IN.TXT", "SMITH\t7\tZZ\r\n");
    imports::TCaseImport run(dataPath);
    run.SetFormat("%0%1%4%");
    EXPECT_FALSE(run.ConvertBBClick(input, ToFile("AUDIT.TXT")));
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"File " + dataPath + "\\CDesc.lf  is missing. \r\r" + ContactSuffix});
    EXPECT_EQ(data.Records("Ycase.lf").size(), 1u);
    EXPECT_FALSE(fs::FileExists(dataPath + "\\AUDIT.TXT"));
}

}  // namespace
}  // namespace importtest
