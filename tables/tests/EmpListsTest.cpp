// The employee and rate lists without a form: each list's lines and pages in a text
// file, the gap search, the packed run parameters and the pieces of a line.
#include "tables/EmpLists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/PrntDefLogic.h"
#include "core/QvGlobals.h"
#include "platform/fs/Files.h"
#include "platform/print/Printers.h"
#include "platform/ui/Seam.h"
#include "tables/tests/EmpListsFixture.h"
#include "tables/tests/TablesKit.h"
#include "testsupport/Golden.h"

namespace {

using namespace emplisttest;
using RunEnd = TEmpLists::TRunEnd;
using Texts = std::vector<std::string>;

// The fixture behind the list tests. A test fills the data folder, may change the print globals,
// and then calls Run, which packs those globals into one parameter text and hands it to EmpRep;
// the result is read back from the list file or the screen file.
class EmpListsTest : public tablestest::TablesTest {
protected:
    // The date 440315 is 15 March 2024 in the file's form of years. A text file is the default
    // destination, and a test that wants another one must choose it before Run, because the
    // globals are packed there.
    void SetUp() override {
        TablesTest::SetUp();
        DataPath = dataPath;
        SysDateStr = "440315";
        Wsid = "01";
        listFile = dataPath + "\\EMPLIST.TXT";
        ChooseFile(listFile);
    }
    void TearDown() override {
        ResetPrintingChoices();
        TablesTest::TearDown();
    }

    // The packed text must not be empty here, so tests of refused names call PackChainInfo
    // themselves. The screen file's name is copied out because the list object is gone when Run
    // returns.
    RunEnd Run(int kind, const std::string& code = "") {
        TEmpLists lists(dataPath);
        EXPECT_TRUE(lists.OpenTables());
        const std::string packed = emplists::PackChainInfo(kind, code);
        EXPECT_FALSE(packed.empty());
        const RunEnd end = lists.EmpRep(packed);
        screenFile = lists.ScreenFile();
        return end;
    }
    // A missing file yields a visible text, so that it cannot be mistaken for an empty list.
    std::string ListText() const { return fs::ReadFileBytes(listFile).value_or("<no file>"); }
    // The lines of the list file, without their line ends.
    Texts ListLines() const {
        Texts lines;
        const std::string text = ListText();
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = text.find("\r\n", at);
            // When no line end is left, end is npos and the length runs past the text, which
            // substr cuts to what remains. A last line without a line end is thus kept, and a text
            // that ends with one gives no extra empty line.
            lines.push_back(text.substr(at, end - at));
            at = end == std::string::npos ? text.size() : end + 2;
        }
        return lines;
    }
    static int Count(const Texts& lines, const std::string& start) {
        int n = 0;
        // Searching backwards from position 0 can only match at the start of the line, so a
        // heading text further along a line is not counted.
        for (const std::string& l : lines) n += l.rfind(start, 0) == 0;
        return n;
    }

    std::string listFile;
    std::string screenFile;
};

TEST_F(EmpListsTest, EachListMatchesItsExpectedFile) {
    FillFirm(*data);
    struct Case {
        int kind;
        const char* code;
        const char* golden;
    };
    // Kinds 6 and 7 are the lists for one employee and for one rate code, so they alone carry a
    // code. All cases write the same file, and each list has to replace the one before it.
    const Case cases[] = {
        {2, "", "EmpListByCode.txt"},     {3, "", "EmpListByName.txt"},    {4, "", "RateListByEmployee.txt"},
        {5, "", "RateListByRateCode.txt"}, {6, "A1", "RateListForA1.txt"}, {7, "P", "RateListForP.txt"},
        {8, "", "RateGaps.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        ui->ClearShown();
        EXPECT_EQ(Run(c.kind, c.code), RunEnd::Printed);
        testsupport::ExpectMatchesGolden(ListText(), Golden(c.golden));
        EXPECT_TRUE(ui->Texts().empty());
    }
}

TEST_F(EmpListsTest, ALongListStartsAPageWithItsHeaderWhenThePageIsFull) {
    FillFirm(*data);
    // Twelve lines a page are too few for the eight active employees under their heading, so the
    // header must come again on a new page.
    ChooseFile(listFile, "12");
    EXPECT_EQ(Run(2), RunEnd::Printed);
    testsupport::ExpectMatchesGolden(ListText(), Golden("EmpListPaged.txt"));
}

TEST_F(EmpListsTest, APageLengthOfThreeDigitsIsReadWhole) {
    FillFirm(*data);
    // Ten lines a page would break this list twice; a hundred hold it on one page.
    ChooseFile(listFile, "100");
    const std::string packed = emplists::PackChainInfo(2, "");
    EXPECT_EQ(emplists::ChainInfoConvert(packed).pageLength, 100);
    EXPECT_EQ(Run(2), RunEnd::Printed);
    // The header is printed once a page, so counting it counts the pages.
    EXPECT_EQ(Count(ListLines(), "Printed on "), 1);
}

TEST_F(EmpListsTest, TheChainInformationCarriesEveryParameterBack) {
    PrintDest = 255;
    PrinterName = "Front Desk";
    PrintSizeCode = "R";
    PrintPageLen = "66";
    const std::string packed = emplists::PackChainInfo(6, "A1");
    ASSERT_EQ(packed.size(), 143u);
    // Blanks travel as \x84, which is why no space may be left in the text although the printer
    // name has one. The literal is split in two because a hex escape takes in every hex digit that
    // follows, and "016" would become part of the character.
    EXPECT_EQ(packed.substr(0, 16), "440315ER\x84\x84\x84\x84" "016\x84");
    EXPECT_EQ(packed.find(' '), std::string::npos);
    const emplists::TChainInfo info = emplists::ChainInfoConvert(packed);
    EXPECT_EQ(info.sysDate, "440315");
    EXPECT_EQ(info.wsid, "01");
    EXPECT_EQ(info.kind, 6);
    EXPECT_EQ(info.printDest, 255);
    EXPECT_EQ(info.printerNumCode, "10");
    EXPECT_EQ(info.printerName, "Front Desk");
    EXPECT_EQ(info.printSizeCode, "R");
    EXPECT_EQ(info.pageLength, 66);
    EXPECT_EQ(info.code, "A1");

    // A file: the name and the engine's form of its folder first, the full name second.
    ChooseFile("C:\\LISTS\\EMP.TXT");
    const emplists::TChainInfo file = emplists::ChainInfoConvert(emplists::PackChainInfo(7, "P"));
    EXPECT_EQ(file.printDest, 100);
    // The folder is written from the inside out after the file name: C:\LISTS\EMP.TXT becomes
    // EMP.TXT, then LISTS, then the drive letter without its colon, with slashes between them.
    EXPECT_EQ(file.printFileName, "EMP.TXT/LISTS/C");
    EXPECT_EQ(file.printFullName, "C:\\LISTS\\EMP.TXT");
    EXPECT_EQ(file.code, "P");
}

TEST_F(EmpListsTest, APrinterNameIsReachedWholeOrRefused) {
    PrintDest = 255;
    const std::string name60 = "Accounting Department Laser Printer on the Second Floor East";
    ASSERT_EQ(name60.size(), 60u);
    PrinterName = name60;
    EXPECT_EQ(emplists::ChainInfoConvert(emplists::PackChainInfo(2, "")).printerName, name60);
    EXPECT_TRUE(ui->Texts().empty());

    // The addition has 27 characters and makes the name 87 long, three more than the 84 the
    // message allows. The refusal is an empty packed text, which a caller must not pass on to
    // EmpRep.
    PrinterName = name60 + " Corner Near the Stairs Yes";
    ASSERT_GT(PrinterName.size(), emplists::PrinterNameWidth);
    EXPECT_EQ(emplists::PackChainInfo(2, ""), "");
    EXPECT_EQ(ui->Texts(), Texts({"The printer name " + PrinterName +
                                  " is too long.\rEmployee reports can use printer names of at most 84 characters."}));
}

TEST_F(EmpListsTest, APrintFileWhoseNameDoesNotFitIsRefusedAndNothingIsWritten) {
    FillFirm(*data);
    const std::string longName = dataPath + "\\REPORTS\\EMPLOYEES\\ALLEMPLOYEES2024.TXT";
    ASSERT_GT(longName.size(), emplists::DestinationWidth);
    // Both folders exist, so the length of the name is the only thing that can keep the list from
    // being written.
    ASSERT_TRUE(fs::CreateDir(dataPath + "\\REPORTS"));
    ASSERT_TRUE(fs::CreateDir(dataPath + "\\REPORTS\\EMPLOYEES"));
    // What lies at the first 42 characters of the name must stay as it is.
    const std::string cut = longName.substr(0, emplists::DestinationWidth);
    ASSERT_TRUE(fs::WriteFileAtomic(cut, "keep me"));
    ChooseFile(longName);
    const std::string packed = emplists::PackChainInfo(2, "");
    EXPECT_EQ(packed, "");
    // This part runs only if the name was packed after all. It carries the run through to the end,
    // so that the checks below show whether the file under the shortened name was overwritten.
    if (!packed.empty()) {
        TEmpLists lists(dataPath);
        lists.OpenTables();
        lists.EmpRep(packed);
    }
    EXPECT_EQ(ui->Texts(),
              Texts({"The print file name " + longName +
                     " is too long.\rEmployee reports can print to file names of at most 42 characters."}));
    EXPECT_EQ(fs::ReadFileBytes(cut).value_or(""), "keep me");
    EXPECT_FALSE(fs::FileExists(longName));
}

TEST_F(EmpListsTest, AFileThatExistsIsReplacedAndOneThatCannotBeMadeIsSaid) {
    FillFirm(*data);
    ASSERT_TRUE(fs::WriteFileAtomic(listFile, "an earlier list\r\n"));
    EXPECT_EQ(Run(8), RunEnd::Printed);
    EXPECT_EQ(ListText().find("an earlier list"), std::string::npos);

    // The folder does not exist, but the name must still fit the 42 characters, or packing would
    // refuse it first. The part added here has 17, which leaves 25 for the data path.
    const std::string nowhere = dataPath + "\\NOFOLDER\\EMP.TXT";
    ChooseFile(nowhere);
    EXPECT_EQ(Run(2), RunEnd::Stopped);
    EXPECT_EQ(ui->Texts(), Texts({"Quorvant was unable to access the file " + nowhere +
                                  ".\rYou may retry your operation by printing to the printer." + ContactSuffix}));
}

TEST_F(EmpListsTest, TheScreenGetsAFileOfItsOwnInTheDataFolder) {
    FillFirm(*data);
    ChooseScreen();
    // ChooseScreen sets the file name from the screen's own full name, so this name has to be
    // given after that call.
    PrintFileName = "TB123401";
    EXPECT_EQ(Run(3), RunEnd::Printed);
    EXPECT_EQ(screenFile, dataPath + "\\TB123401.01");
    const std::string text = fs::ReadFileBytes(screenFile).value_or("");
    // The screen's pages begin with an empty line.
    EXPECT_EQ(text.substr(0, 13), "\r\nPrinted on ");
}

TEST_F(EmpListsTest, WithoutAnyPrinterAPrinterRunSaysSoAndPrintsNothing) {
    FillFirm(*data);
    print::SetPrinterListForTest(std::vector<std::string>{});
    FreePrinterList();
    PrintDest = 255;
    // Each run says so, not only the first of the program.
    for (int run = 1; run <= 2; ++run) {
        EXPECT_EQ(Run(2), RunEnd::Stopped);
        // The messages are not cleared between the runs, so there must be one after the first and
        // two after the second. A program that remembered having said it would stay at one.
        ASSERT_EQ(ui->Shown().size(), static_cast<std::size_t>(run));
        EXPECT_EQ(ui->Shown().back().type, ui::mtInformation);
        EXPECT_EQ(ui->Shown().back().text,
                  "You have no windows printers!\r\rYou must have at least one windows printer in order to print "
                  "QUORVANT reports.");
    }
    FreePrinterList();
    print::SetPrinterListForTest(std::nullopt);
}

TEST_F(EmpListsTest, AHireDateThatIsNoDateIsSaidAndShownAsTheFallback) {
    data->Employees({Emp("A1", "Ann", "Able", "", "0", "0")});
    EXPECT_EQ(Run(2), RunEnd::Printed);
    EXPECT_EQ(ui->Texts().size(), 1u);
    // The list is printed in spite of the bad date. Five lines come before the first employee, so
    // the only employee is the sixth line, with the month and day of the fallback and an empty
    // year.
    const Texts lines = ListLines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[5], " A1       Ann                Able                    D1   M1       01/01/   ");
}

TEST_F(EmpListsTest, RatesOfAnEmployeeWhoIsNotOnFileAreSaidAndKeptOffTheLineBefore) {
    data->Employees({Emp("A1", "Ann", "Able", "440101", "0", "0")});
    data->Rates({Rate("A1", "P", "100"), Rate("B2", "P", "90")});
    EXPECT_EQ(Run(4), RunEnd::Printed);
    EXPECT_EQ(ui->Texts(), Texts({"B2  is not a valid code." + ContactSuffix}));
    // The rate of B2 still gets a line, but no name line above it. It must not run on behind A1's
    // 100.00, where it would look like a second rate of A1.
    const Texts lines = ListLines();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[4], "A1     Ann Able");
    EXPECT_EQ(lines[5], "          P      100.00  ");
    EXPECT_EQ(lines[6], "          P       90.00  ");
}

// ---- The gap search -------------------------------------------------------------------------

TEST_F(EmpListsTest, GapsAreListedTwentyToALineAndInactiveEmployeesNeverCount) {
    testsupport::Rows employees, rates;
    for (int i = 1; i <= 22; ++i) {
        const std::string code = "E" + std::to_string(i);
        employees.push_back(Emp(code, "First", "Last", "440101", "0", "0"));
    }
    employees.push_back(Emp("X1", "Gone", "Away", "440101", "0", "0", false));
    data->Employees(employees);
    // E1 alone holds R: 21 active employees lack it. X1 lacks it too but does not count;
    // Q is held by X1 alone and is nobody's gap.
    data->Rates({Rate("E1", "R", "100"), Rate("X1", "Q", "10")});
    EXPECT_EQ(Run(8), RunEnd::Printed);
    const Texts lines = ListLines();
    ASSERT_EQ(lines.size(), 6u);
    // The codes are in order as text, so E10 to E19 come before E2 and E9 is last. Twenty of the
    // 21 gaps fill the first line, and E9 goes to a second line that repeats the rate code.
    EXPECT_EQ(lines[4], "  R       E10   E11   E12   E13   E14   E15   E16   E17   E18   E19   E2    E20   E21   E22   "
                        "E3    E4    E5    E6    E7    E8  ");
    EXPECT_EQ(lines[5], "  R       E9  ");

    // A second search in the same program finds the same gaps once each.
    EXPECT_EQ(Run(8), RunEnd::Printed);
    EXPECT_EQ(ListLines(), lines);
}

TEST_F(EmpListsTest, AGapSearchThatFindsNoGapPrintsNothing) {
    data->Employees({Emp("A1", "Ann", "Able", "440101", "0", "0"), Emp("B2", "Bob", "Baker", "440101", "0", "0")});
    data->Rates({Rate("A1", "R", "100"), Rate("B2", "R", "90")});
    // There are rates, yet no active employee lacks one, so the search ends as Stopped. Without a
    // single rate on file the same kind ends as Empty, as the next test shows. Neither creates the
    // file.
    EXPECT_EQ(Run(8), RunEnd::Stopped);
    EXPECT_FALSE(fs::FileExists(listFile));
    EXPECT_TRUE(ui->Texts().empty());
}

TEST_F(EmpListsTest, ARateListWithoutRatesHasNothingToPrint) {
    data->Employees({Emp("A1", "Ann", "Able", "440101", "0", "0")});
    for (int kind : {4, 5, 8}) EXPECT_EQ(Run(kind), RunEnd::Empty) << kind;
    EXPECT_FALSE(fs::FileExists(listFile));
}

// ---- The pieces of a line --------------------------------------------------------------------

TEST(EmpListLines, RateTextsShowTwoDecimals) {
    const std::pair<const char*, const char*> cases[] = {
        {"125", "125.00"}, {"12.5", "12.50"}, {"0", "0.00"}, {"7.25", "7.25"}, {"-0.5", "-0.50"}};
    for (const auto& [number, text] : cases) EXPECT_EQ(emplists::RateText(number), text) << number;
}

TEST(EmpListLines, PageBeginsInColumn120WhenTheTitleFits) {
    const std::string line = emplists::HeaderLine("03/15/24", "List sorted by Employee Code", 7);
    EXPECT_EQ(line.substr(0, 45), "Printed on 03/15/24    QUORVANT EmployeeList ");
    // Column 120 counted from one is position 119. The fixed start takes 40 characters, which
    // leaves 79 for the title: the 28 of this one are filled up with blanks, while the 110 of the
    // long one put the page number at position 150 with no blank before it.
    EXPECT_EQ(line.find("Page "), 119u);
    EXPECT_EQ(line.substr(119), "Page 7");
    // A title too long for its columns is kept whole and pushes the page number on.
    const std::string longTitle(110, 'T');
    EXPECT_EQ(emplists::HeaderLine("03/15/24", longTitle, 1),
              "Printed on 03/15/24    QUORVANT Employee" + longTitle + "Page 1");
}

TEST(EmpListLines, PadsAndNames) {
    EXPECT_EQ(emplists::RightPad("AB", 5), "AB   ");
    EXPECT_EQ(emplists::LeftPad("AB", 5), "   AB");
    // The width is a minimum, so a text longer than its column is left whole and moves the rest of
    // the line on.
    EXPECT_EQ(emplists::RightPad("ABCDEF", 3), "ABCDEF");
    EXPECT_EQ(emplists::LeftPad("ABCDEF", 3), "ABCDEF");
    // Blanks around a name are trimmed first, and the comma appears only when both parts have
    // something in them.
    EXPECT_EQ(emplists::LastCommaFirst("John ", "Smith"), "Smith,John");
    EXPECT_EQ(emplists::LastCommaFirst("", "Smith"), "Smith");
    EXPECT_EQ(emplists::LastCommaFirst("John", " "), "John");
}

TEST(EmpListLines, TheFontIsFittedTo126Characters) {
    // A font whose "x" is 0.6 of its height, on a line 1000 pixels wide.
    const auto chars = [](int h) { return 1000 * 10 / (6 * h); };
    struct Case {
        int start, fitted;
    };
    // Too small: larger until no more than 126 fit, then one back (13 fits 128). Too
    // large: smaller until 126 fit (13). Exactly 126 is left alone.
    const Case cases[] = {{8, 13}, {20, 13}, {13, 13}};
    for (const Case& c : cases) EXPECT_EQ(emplists::FitFontHeight(c.start, chars), c.fitted) << c.start;
    // With a width that is 126 at any height the start value comes back unchanged, so no step is
    // taken once the count is exact.
    EXPECT_EQ(emplists::FitFontHeight(10, [](int) { return 126; }), 10);
}

}  // namespace
