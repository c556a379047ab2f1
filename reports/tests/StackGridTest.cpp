// The report stacker's model: the report tree with the report writer's definitions, the
// add checks and questions, the grid's moves and copies, every entry's right, and the
// loading of an entry back for modifying it.
#include "reports/StackGrid.h"

#include <gtest/gtest.h>

#include <array>

#include "core/BtrFiles.h"
#include "core/PrntDefLogic.h"
#include "core/QvGlobals.h"
#include "platform/fs/Files.h"
#include "platform/rtl/SysUtils.h"
#include "reports/ReportTable.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempMachine.h"

namespace {

using namespace reports;
using Texts = std::vector<std::string>;

// Gives each test its own temporary machine and a scripted ui that collects the messages shown.
// The globals and printing choices are process-wide, so they are reset on both sides of a test;
// otherwise rights, bins or a print destination set by one test would reach the next.
class StackGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobals();
        ResetPrintingChoices();
        DataPath = machine.DataFolder();
        // Keep this equal to the id the tests pass to BeskDefinitionFile, so that the file they
        // make is the one ReadBeskReportNames looks for.
        Wsid = "AB";
    }
    void TearDown() override {
        // Files are closed before the machine member is destroyed, while their folder still
        // exists.
        FinalizeBtrFiles();
        ResetPrintingChoices();
        ResetGlobals();
    }
    // A definition file of the report writer: key 0 the record's number, key 1 its
    // characters 5-7; records given from their fifth character on.
    void MakeDefinitions(int family, int recordLength, const std::vector<std::string>& records) {
        const std::string file = BeskDefinitionFile(family, DataPath, "AB");
        // Key 1 starts just behind the four-byte number, so it covers the first three characters
        // of the text passed in. A directory record therefore has the key "  0" and sorts ahead of
        // one starting "  1".
        const std::array<TKeySegment, 2> keys{TKeySegment{0, 0, 1, 4, 0, 0, 1, 0}, TKeySegment{1, 0, 5, 3, 1, 1, 0, 0}};
        std::string message;
        ASSERT_TRUE(CreateBtrFile(file, recordLength, 2, message, false, keys)) << message;
        OpenBtrFile(240, file, 0);
        // Pads to the full record length less the four-byte number. With length 85, three gapped
        // entries take 3 + 3 * 18 = 57 characters and get 24 blanks. A text longer than
        // recordLength - 4 would wrap the unsigned count and make std::string throw.
        for (const std::string& r : records) InsertRec(240, r + std::string(recordLength - 4 - r.size(), ' '));
        CloseBtrFile(240);
    }
    // A directory record's data: "  0" and its entries, each name (14) [gap] number (3).
    static std::string Directory(const std::vector<std::pair<std::string, std::string>>& entries, bool gap) {
        std::string r = "  0";
        for (const auto& [name, number] : entries) {
            std::string n = name;
            // Pads or cuts the name to 14 characters so that its number falls at a fixed offset.
            // An entry is 18 characters long with the gap and 17 without.
            n.resize(14, ' ');
            r += n + (gap ? " " : "") + number;
        }
        return r;
    }
    // A two-letter code and 506 blanks make 508 characters, the length of the text
    // CreateRDRecAsString returns.
    static TStackRow Row(const std::string& code, const std::string& name) {
        TStackRow row;
        row.text = code + std::string(506, ' ');
        row.reportName = name;
        row.copies = "1";
        return row;
    }

    testsupport::TempMachine machine;
    testsupport::ScriptedUi ui;
};

TEST_F(StackGridTest, RevenueAllocationDefinitionsGiveSixChildrenNumberedByFamily) {
    MakeDefinitions(20, 85,
                    {Directory({{"ALPHA", "  1"}, {"BETA", " 12"}, {"GAMMA", "123"}}, true),
                     Directory({{"DELTA", "  4"}, {"EPSILON", "  5"}, {"ZETA", "  6"}}, true),
                     // Not a directory record: the list ends before it.
                     "  1" + std::string(14, 'X') + " 009"});
    const auto names = ReadBeskReportNames(20);
    ASSERT_EQ(names.size(), 6u);
    EXPECT_EQ(names[0].name, "ALPHA");
    EXPECT_EQ(names[2].number, 123);
    EXPECT_EQ(names[5].name, "ZETA");
    const auto nodes = ReportTreeNodes();
    std::vector<int> top;
    const TReportNode* revenue = nullptr;
    for (const TReportNode& n : nodes) {
        top.push_back(n.number);
        // Points into nodes, which must stay alive and unchanged while revenue is used.
        if (n.text == ReportNames[20]) revenue = &n;
    }
    // Reports 1-7 and 9-14, then the one family that has definitions.
    EXPECT_EQ(top, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 0}));
    ASSERT_NE(revenue, nullptr);
    std::vector<int> children;
    for (const TReportNode& c : revenue->children) children.push_back(c.number);
    // A child's number is its family's thousands plus its own number: family 20 starts at 3000, so
    // " 12" becomes 3012 and "123" becomes 3123. The children keep the order of the records and of
    // the entries within them.
    EXPECT_EQ(children, (std::vector<int>{3001, 3012, 3123, 3004, 3005, 3006}));
    EXPECT_TRUE(ui->Texts().empty());
}

// Each 0xFF byte in a name is read as a blank and trailing blanks are dropped. The entry without a
// name is skipped but does not end the list, so LAST behind it is still found.
TEST_F(StackGridTest, CaseDefinitionsHaveNoGapAndTheirPaddingBecomesBlanks) {
    MakeDefinitions(18, 71, {Directory({{"MY\xFFREPORT", "  7"}, {"", "  0"}, {"LAST\xFF\xFF", " 42"}}, false)});
    const auto names = ReadBeskReportNames(18);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].name, "MY REPORT");
    EXPECT_EQ(names[0].number, 7);
    EXPECT_EQ(names[1].name, "LAST");
    EXPECT_EQ(names[1].number, 42);
}

TEST_F(StackGridTest, AnUnreadableDefinitionFileIsReportedAndGivesNoReports) {
    const std::string file = BeskDefinitionFile(19, DataPath, "AB");
    ASSERT_TRUE(fs::WriteFileAtomic(file, "not a data file"));
    EXPECT_TRUE(ReadBeskReportNames(19).empty());
    ASSERT_EQ(ui->Texts().size(), 1u);
    // Only the start of the message is compared; the error text that follows it is left open.
    EXPECT_EQ(ui->Texts()[0].rfind("Quorvant was unable to open or access " + file +
                                       ". The following error was encountered:\r\r",
                                   0),
              0u);
}

// From 1000 up the report is 17 plus the thousands: 1001 gives 18 and 4000 gives 21. Below 1000
// the node's number is the report itself.
TEST(StackGridNodes, TheFamilyOfANodeComesFromItsThousandsForQuestionAndReportAlike) {
    struct Case {
        int number;
        int report;
        const char* question;
    };
    // The questions differ in more than the name: Statements has no article or quotes, A/R Balance
    // takes "an", and the ampersand of R&D appears doubled.
    const Case cases[] = {
        {5, 5, "Add an  'A/R Balance'  report to the stack?"},
        {1, 1, "Add Statements to the stack?"},
        {14, 14, "Add a  'Fee Analysis'  report to the stack?"},
        {1001, 18, "Add the BESK for Cases report  'R&&D'  to the stack?"},
        // A report numbered 0 belongs to its own family, not to the one below it.
        {2000, 19, "Add the BESK for Transactions report  'R&&D'  to the stack?"},
        {3000, 20, "Add the BESK for Revenue Allocation report  'R&&D'  to the stack?"},
        {4000, 21, "Add the BESK for Docket Calendar report  'R&&D'  to the stack?"},
    };
    for (const Case& c : cases) {
        // Only numbers below 1000 index ReportNames; a definition's node carries its own name,
        // here R&D.
        const TReportNode node{c.number < 1000 ? ReportNames[static_cast<std::size_t>(c.number)] : "R&D", c.number, {}};
        EXPECT_EQ(ReportNumOfNode(c.number), c.report) << c.number;
        EXPECT_EQ(AddToStackQuestion(node), c.question) << c.number;
    }
}

// The argument is the number of entries already there, so 19 still leaves room for the twentieth.
TEST(StackGridAdd, ATwentyFirstEntryIsRefused) {
    testsupport::ScriptedUi ui;
    EXPECT_FALSE(StackIsFull(19));
    EXPECT_TRUE(ui->Texts().empty());
    EXPECT_TRUE(StackIsFull(20));
    EXPECT_EQ(ui->Texts(), (Texts{"There is a maximum of 20 reports in a stack."}));
}

// The result is in capitals and has no extension, which suits ReadStack, as that takes the bare
// path. The dot in the folder QV.DATA does not count as the start of an extension.
TEST(StackGridDialog, OnlyX99OrNoExtensionOpensAStack) {
    testsupport::ScriptedUi ui;
    EXPECT_EQ(StackPathOfChoice("C:\\QVDATA\\stack1"), "C:\\QVDATA\\STACK1");
    EXPECT_EQ(StackPathOfChoice("C:\\QVDATA\\STACK1.x99"), "C:\\QVDATA\\STACK1");
    EXPECT_EQ(StackPathOfChoice("C:\\QV.DATA\\STACK1"), "C:\\QV.DATA\\STACK1");
    EXPECT_TRUE(ui->Texts().empty());
    EXPECT_EQ(StackPathOfChoice("C:\\QVDATA\\STACK1.TXT"), std::nullopt);
    EXPECT_EQ(ui->Texts(), (Texts{"Do not use file extensions other than .X99."}));
}

TEST_F(StackGridTest, EveryEntrysRightIsCheckedBeforeARun) {
    ModuleFlags[ModSecurity] = 1;
    ReportRights.fill("Y");
    const std::vector<TStackRow> rows = {Row("AB", "A/R Balance"), Row("BA", "A/R Aging")};
    EXPECT_FALSE(StackRunRefused(rows));
    // The stack was built by someone who may run A/R Aging; this user may not.
    ReportRights[static_cast<std::size_t>(ReportRightIndex[3])] = "N";
    EXPECT_TRUE(StackRunRefused(rows));
    EXPECT_EQ(ui->Texts(), (Texts{NoAccessMsg + "\r\rA/R Aging"}));
    EXPECT_FALSE(EntryRightRefused(rows[0]));
    EXPECT_TRUE(EntryRightRefused(rows[1]));
    ReportRights.fill("Y");
    // This right covers stacks as a whole: every report's own right is granted again, yet the run
    // is refused, and the message names no report.
    ReportRights[32] = "N";
    ui->ClearShown();
    EXPECT_TRUE(StackRunRefused(rows));
    EXPECT_EQ(ui->Texts(), (Texts{NoAccessMsg}));
    // With the security module off nothing is refused.
    ModuleFlags[ModSecurity] = 0;
    EXPECT_FALSE(StackRunRefused(rows));
}

// Positions count from 1, and a move returns where the entry ends up. At either end it returns the
// same position and swaps nothing.
TEST(StackGridRows, MovesStayInsideTheStackAndCopiesNeedAReport) {
    std::vector<TStackRow> rows(3);
    for (int i = 0; i < 3; ++i) {
        rows[static_cast<std::size_t>(i)].reportName = "R" + std::to_string(i + 1);
        rows[static_cast<std::size_t>(i)].copies = "1";
    }
    EXPECT_EQ(MoveStackEntry(rows, 1, true), 1);
    EXPECT_EQ(MoveStackEntry(rows, 3, false), 3);
    EXPECT_EQ(rows[0].reportName, "R1");
    EXPECT_EQ(MoveStackEntry(rows, 1, false), 2);
    EXPECT_EQ(rows[0].reportName, "R2");
    EXPECT_EQ(rows[1].reportName, "R1");
    SetStackCopies(rows, 2, 4);
    EXPECT_EQ(rows[1].copies, "4");
    rows[2].reportName = " ";
    SetStackCopies(rows, 3, 7);
    EXPECT_EQ(rows[2].copies, "1");
    rows[2].copies = "X";
    // A copies text that is no number counts as 0.
    EXPECT_EQ(StackCopiesOf(rows[2]), 0);
    TStackRow besk;
    besk.reportName = "BESK for Cases";
    besk.beskName = "MY REPORT";
    EXPECT_EQ(StackReportLabel(besk), "BESK for Cases (MY REPORT)");
    EXPECT_EQ(StackReportLabel(rows[0]), "R2");
}

// Two characters give one bin each, stored in element 1; the ten-character form holds two
// five-character numbers, stored in element 2. So "12" sets 1 and 2, and "15   260  " sets 15 and
// 260. A half that can't be read turns its whole array to -1, while "7" leaves the first page's
// bins as they were.
TEST_F(StackGridTest, PaperBinsOfAStatementsEntry) {
    struct Case {
        const char* field;
        std::array<int, 3> first, other;
    };
    const Case cases[] = {
        {"12", {-1, 1, 3}, {-1, 2, 5}},
        {"X2", {-1, -1, -1}, {-1, 2, 5}},
        {"15   260  ", {-1, 3, 15}, {-1, 5, 260}},
        {"15   ABC  ", {-1, 3, 15}, {-1, -1, -1}},
        {"7", {-1, 3, 3}, {-1, -1, -1}},
    };
    for (const Case& c : cases) {
        // Set again for each case, because DoPaperBinSetup leaves some elements untouched and they
        // would carry over.
        FirstPageBin = {-1, 3, 3};
        OtherPagesBin = {-1, 5, 5};
        DoPaperBinSetup(c.field);
        EXPECT_EQ(FirstPageBin, c.first) << c.field;
        EXPECT_EQ(OtherPagesBin, c.other) << c.field;
    }
}

TEST_F(StackGridTest, AScreenEntryIsFoundByPositionAndPrintsToTheScreenAgain) {
    const std::string stack = DataPath + "\\MONTHLY";
    ASSERT_TRUE(CreateStackFile(stack + ".X99"));
    for (const char* entry : {"01", "02"}) {
        TReportDataRec rec;
        rec[rdReportCode] = "BA";
        rec[rdRangeOrList] = "R";
        rec[rdFileNumberPP] = "100";
        rec[rdPrintFileName] = std::string("BA") + entry + "/QVDATA/C";
        // The comparison goes through std::string because entry is a char pointer, and == on two
        // pointers would compare addresses. Entry 02 goes to the screen and 01 to a file.
        rec[rdPrintFileNameS] = entry == std::string("02") ? ScreenFullName : "C:\\OUT\\AGING.TXT";
        ASSERT_TRUE(PostOrEditNewRptStack(stack + ".X99", rec, entry, false));
    }
    bool ok = false;
    const auto rows = ReadStack(stack, ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].destination, "Screen");
    // FindStackEntry takes the full file name, whereas ReadStack above takes the path without
    // .X99.
    const auto rec = FindStackEntry(stack + ".X99", rows[1].position);
    ASSERT_TRUE(rec.has_value());
    EXPECT_EQ(rtl::Trim((*rec)[rdPrintFileName]), "BA02/QVDATA/C");
    PrintDest = 100;
    DoStackModifyPrintVariableSetup(3, rows[1], *rec);
    EXPECT_EQ(PrintToScreen, 1);
    EXPECT_EQ(PrintFilePath, DataPath);
    const auto first = FindStackEntry(stack + ".X99", rows[0].position);
    ASSERT_TRUE(first.has_value());
    // Run after the screen entry on purpose of order: PrintToScreen is 1 at this point, so the
    // checks below show that a file entry sets it back to 0 and splits its destination into folder
    // and name.
    DoStackModifyPrintVariableSetup(3, rows[0], *first);
    EXPECT_EQ(PrintToScreen, 0);
    EXPECT_EQ(PrintFilePath, "C:\\OUT");
    EXPECT_EQ(PrintFileName, "AGING.TXT");
    // A missing position gives an empty result and the message below, the only one of the whole
    // test.
    EXPECT_FALSE(FindStackEntry(stack + ".X99", "07").has_value());
    EXPECT_EQ(ui->Texts(), (Texts{"Unable to locate the report you wish to modify in the stack file."}));
}

}  // namespace
