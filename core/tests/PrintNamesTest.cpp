/*
 * Checks how print-file names are made and judged: the four-character time name, the names built
 * from * and + patterns, the report prefixes, the joining of folder and name, and the 8.3 rules.
 * Several tests walk a table that pairs an input with its exact result or message. Refused names
 * go through the check that talks to the user and through the quiet one, and both must give the
 * same message. Format settings outlive a test, so the pattern tests reset them on both sides.
 */
#include <gtest/gtest.h>

#include <thread>

#include "core/PrintNames.h"
#include "core/QvGlobals.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "testsupport/ScriptedUi.h"

namespace {

// '?' in an expected name stands for the random digit "0".."8" of an empty position.
void ExpectName(const std::string& expected, const std::string& actual, std::int64_t input) {
    // The loop indexes four characters, so a wrong length has to stop here. ASSERT leaves only
    // this helper; the calling test goes on with its next case.
    ASSERT_EQ(actual.size(), 4u) << input;
    for (std::size_t i = 0; i < 4; ++i) {
        if (expected[i] == '?')
            EXPECT_TRUE(actual[i] >= '0' && actual[i] <= '8') << input << ": " << actual;
        else
            EXPECT_EQ(actual[i], expected[i]) << input << ": " << actual;
    }
}

struct TimeCase {
    std::int64_t ticks;
    const char* name;
    std::int64_t left;  // n as the call leaves it
};

// A row traced: 12345678 is cut to 2345678, then to 345678. By 46656 that gives 7, whose entry is
// '6', and leaves 19086; by 1296 it gives 14, 'D', and leaves 942; by 36 it gives 26, 'P', and
// leaves 6, the final '5'. A position is divided out only when the count is greater than its
// divisor, otherwise it is random and the count moves on whole: 46656 reaches the second position
// as 36 times 1296, hence 'Z'.
const TimeCase kTimeCases[] = {
    {1679615, "YYYY", 35},     // 36^4 - 1 is taken as it is
    {1679616, "DJD7", 8},      // seven digits: the leading 1 goes, 679,616 remains
    {12345678, "6DP5", 6},     // eight digits: the last seven, then six of them
    {4294967295, "JPCA", 11},  // the largest tick count
    {46657, "0??0", 1},        // a quotient q is entry q, the digit of q - 1
    {46656, "?Z??", 0},        // equal to a divisor: random there, the next position takes it
    {36, "???Z", 36},
    {37, "??00", 1},
    {0, "????", 0},
    {-5, "????", -5},
};

TEST(GetTimeName, NamesTheCountInFourPositions) {
    for (const TimeCase& c : kTimeCases) {
        std::int64_t n = c.ticks;
        ExpectName(c.name, GetTimeName(n), c.ticks);
        EXPECT_EQ(n, c.left) << c.ticks;
    }
}

TEST(GetTimeName, RandomPositionsStayWithinZeroToEight) {
    // A count of 0 leaves all four positions random, so 300 calls give 1200 draws. Two different
    // digits are enough to pass; asking for all nine would tie the test to luck.
    std::string seen;
    for (int i = 0; i < 300; ++i) {
        std::int64_t n = 0;
        for (char c : GetTimeName(n)) {
            ASSERT_TRUE(c >= '0' && c <= '8') << c;
            if (seen.find(c) == std::string::npos) seen += c;
        }
    }
    EXPECT_GT(seen.size(), 1u) << "the digits are drawn, not fixed";
}

TEST(GetTimeName, TwoThreadsNamingAtOnceGetTheirOwnNames) {
    // None of these inputs leaves a position to chance, so the two lists can be compared name by
    // name. A count such as 36 would draw digits and make the lists differ without any fault in
    // the threads.
    const std::int64_t inputs[] = {1679615, 1679616, 12345678, 4294967295, 679616, 345678};
    const auto run = [&](std::vector<std::string>& out) {
        for (int round = 0; round < 2000; ++round)
            for (std::int64_t input : inputs) {
                std::int64_t n = input;
                out.push_back(GetTimeName(n));
            }
    };
    std::vector<std::string> a, b;
    // std::thread copies its arguments, so std::ref is needed to fill b itself. b is read only
    // after join, and both threads do no more than read inputs.
    std::thread worker(run, std::ref(b));
    run(a);
    worker.join();
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(a, b);
    EXPECT_EQ(a[0], "YYYY");
    EXPECT_EQ(a[1], "DJD7");
}

class StarPlusTest : public ::testing::Test {
protected:
    // The tests change rtl::FormatSettings, which is shared by the whole process. Without a reset
    // on both sides, one test's clock or date order would reach the next.
    void SetUp() override { rtl::ResetFormatSettings(); }
    void TearDown() override { rtl::ResetFormatSettings(); }
};

TEST_F(StarPlusTest, PatternsBecomeDateOrTimeNames) {
    const rtl::TDateTime date = rtl::EncodeDate(2026, 3, 5);
    const rtl::TDateTime time = rtl::EncodeTime(9, 7, 3, 0);
    // For report 1, with prefix BS, * adds the date 030526 and + the time 090703. Both signs, in
    // either order, give BS0305T0907 with a dot after the eighth character. Letters behind a
    // single sign become the extension, cut to three; a suffix that brings its own dot is dropped,
    // and a name without a sign passes unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"*", "BS030526"},     {"*XYZ", "BS030526.XYZ"}, {"*.TXT", "BS030526"}, {"+", "BS090703"},
        {"+AB", "BS090703.AB"}, {"*+", "BS0305T0.907"},  {"+*", "BS0305T0.907"}, {"*ABCDE", "BS030526.ABC"},
        {"REPORT.TXT", "REPORT.TXT"},
    };
    for (const auto& [pattern, expected] : cases) EXPECT_EQ(StarPlus(pattern, 1, date, time), expected) << pattern;
}

TEST_F(StarPlusTest, TwoDigitPartsNeedNoPaddingAndTheClockIsTheSystems) {
    const rtl::TDateTime date = rtl::EncodeDate(2026, 12, 25);
    const rtl::TDateTime time = rtl::EncodeTime(14, 30, 59, 0);
    EXPECT_EQ(StarPlus("*", 36, date, time), "TB122526");
    // The long time format of the workstation counts the hours: 12-hour by default.
    EXPECT_EQ(StarPlus("+", 36, date, time), "TB023059");
    rtl::FormatSettings.LongTimeFormat = "hh:mm:ss";
    EXPECT_EQ(StarPlus("+", 36, date, time), "TB143059");
    // The name keeps the order of the short date format: with the day first, 5 March gives 0503
    // instead of 0305, and the separator does not get into the name.
    rtl::FormatSettings.ShortDateFormat = "d/M/yyyy";
    rtl::FormatSettings.DateSeparator = '.';
    EXPECT_EQ(StarPlus("*", 61, rtl::EncodeDate(2026, 3, 5), time), "TB050326");
}

TEST(ReportPrefixes, EveryReportNumberHasItsPrefixAndOthersTwoBlanks) {
    EXPECT_EQ(ReportPrefix(1), "BS");
    EXPECT_EQ(ReportPrefix(14), "TF");
    EXPECT_EQ(ReportPrefix(41), "UP");
    EXPECT_EQ(ReportPrefix(61), "TB");
    EXPECT_EQ(ReportPrefix(66), "CL");
    EXPECT_EQ(ReportPrefix(20), "  ");
    EXPECT_EQ(ReportPrefix(90), "  ");
    EXPECT_EQ(ReportPrefix(0), "  ") << "outside the table: no prefix, nothing read beyond it";
    EXPECT_EQ(ReportPrefix(91), "  ");
    EXPECT_EQ(ReportPrefix(-3), "  ");
}

TEST(DoPrintPathFileName, OneBackslashBetweenFolderAndName) {
    EXPECT_EQ(DoPrintPathFileName("C:\\", "A.TXT"), "C:\\A.TXT");
    EXPECT_EQ(DoPrintPathFileName("C:\\REPORTS", "A.TXT"), "C:\\REPORTS\\A.TXT");
    EXPECT_EQ(DoPrintPathFileName("", "A.TXT"), "\\A.TXT");
}

TEST(EditFileName, TheEightDotThreeRules) {
    // nullptr marks a name that must be accepted. ABCDEFGH.TXTX is refused for its 13 characters,
    // while A.TXTX is short enough to reach the extension rule. A.B.TXT passes, so the extension
    // is not counted from the first dot. In second position a sign needs the other sign in front
    // of it: *+ passes, ** and X* do not.
    const std::pair<const char*, const char*> cases[] = {
        {"REPORT.TXT", nullptr},
        {"ABCDEFGH.TXT", nullptr},
        {"ABCDEFGH", nullptr},
        {"A.B.TXT", nullptr},
        {"", nullptr},
        {"ABCDEFGHI", "File name is too long!"},
        {"ABCDEFGHI.T", "File name is too long!"},
        {"ABCDEFGH.TXTX", "File name is too long!"},
        {"A.TXTX", "File extension is too long!"},
        {"A B.TXT", "There must be no blanks in the print-file name."},
        {"*+", nullptr},
        {"+*", nullptr},
        {"*.TXT", nullptr},
        {"X*", "To use the *+ feature, the first character of the file name must be a * or a +."},
        {"X+", "To use the *+ feature, the first character of the file name must be a * or a +."},
        {"**", "To use the *+ feature, the first character of the file name must be a * or a +."},
        {"AB*", "Use * and/or + only in first two positions of file name."},
        {"*A+", "Use * and/or + only in first two positions of file name."},
    };
    for (const auto& [name, fault] : cases) {
        const auto actual = EditFileNameFault(name);
        if (fault)
            EXPECT_EQ(actual.value_or("<accepted>"), fault) << name;
        else
            EXPECT_FALSE(actual) << name << ": " << *actual;
    }
}

const std::string kRefusedTail = "File names must not contain the characters  / \\ : * ? \" < > |";

TEST(IsPrintFileNameOK, RefusalsForTextAndData) {
    ResetGlobals();
    const PrintNameFormat text;
    const std::pair<const char*, std::string> cases[] = {
        {"", "The print-to-file name must not be blank.\r"},
        {"   ", "The print-to-file name must not be blank.\r"},
        {"A B.TXT", "There must be no blanks in the print-file name.\r"},
        {"R.PDF", "You may not use the file extension PDF when writing a report to a data or text file."},
        {"R:X", "The print-to-file name,  R:X,  is not valid.\r" + kRefusedTail},
        {"..\\UP.TXT", "The print-to-file name,  ..\\UP.TXT,  is not valid.\r" + kRefusedTail},
        {"A=B", "The print-to-file name,  A=B,  is not valid.\r" + kRefusedTail},
        {"*X:Y", "The print-to-file name suffix,  X:Y,  is not valid.\r" + kRefusedTail},
    };
    for (const auto& [name, message] : cases) {
        // A new ScriptedUi per name starts without messages, so exactly one must be there
        // afterwards. The name goes in through a variable because IsPrintFileNameOK may rewrite
        // it, as the PDF tests show.
        testsupport::ScriptedUi ui;
        std::string n = name;
        EXPECT_FALSE(IsPrintFileNameOK(n, text)) << name;
        EXPECT_EQ(ui->Texts(), std::vector<std::string>{message}) << name;
        EXPECT_EQ(PrintFileNameFault(name, text).value_or(""), message) << "the quiet check agrees: " << name;
    }
    for (const char* good : {"REPORT.TXT", "R", "*", "*+", "+*", "*.TXT", "+XYZ"}) {
        testsupport::ScriptedUi ui;
        std::string n = good;
        EXPECT_TRUE(IsPrintFileNameOK(n, text)) << good;
        EXPECT_EQ(n, good);
        EXPECT_TRUE(ui->Texts().empty()) << good;
    }
}

// A name without an extension gets .PDF unasked, another extension is replaced after a Yes, and a
// No keeps the name as typed and refuses it with a second message. The proposal cuts at the first
// dot, so A.B.TXT would become A.PDF, whereas FixPrintFileExt turns A.B.C into A.B.PDF.
TEST(IsPrintFileNameOK, APdfNameEndsInPdf) {
    PrintNameFormat pdf;
    pdf.pdfChosen = true;
    pdf.pdfAllowed = true;
    {
        testsupport::ScriptedUi ui;
        std::string n = "REPORT";
        EXPECT_TRUE(IsPrintFileNameOK(n, pdf));
        EXPECT_EQ(n, "REPORT.PDF");
        EXPECT_TRUE(ui->Texts().empty());
    }
    {
        testsupport::ScriptedUi ui;
        ui->PushAnswer(ui::mrYes);
        std::string n = "REPORT.TXT";
        EXPECT_TRUE(IsPrintFileNameOK(n, pdf));
        EXPECT_EQ(n, "REPORT.PDF");
        EXPECT_EQ(ui->Texts(), std::vector<std::string>{
                                   "You are creating a report in PDF format.\r\rChange REPORT.TXT to REPORT.PDF?"});
    }
    {
        testsupport::ScriptedUi ui;
        ui->PushAnswer(ui::mrNo);
        std::string n = "A.B.TXT";
        EXPECT_FALSE(IsPrintFileNameOK(n, pdf));
        EXPECT_EQ(n, "A.B.TXT");
        EXPECT_EQ(ui->Texts(),
                  (std::vector<std::string>{"You are creating a report in PDF format.\r\rChange A.B.TXT to A.PDF?",
                                            "The print-to-file name must have a '.PDF' suffix.  Change the filename "
                                            "accordingly or select a different print to file format."}));
    }
    {
        testsupport::ScriptedUi ui;
        std::string n = "STMT.PDF";
        EXPECT_TRUE(IsPrintFileNameOK(n, pdf));
    }
}

TEST(IsPrintFileNameOK, StatementsAsTextAreWrittenAsPdfAndMayBeNamedSo) {
    PrintNameFormat statements;
    statements.statementsText = true;
    statements.pdfAllowed = true;
    testsupport::ScriptedUi ui;
    std::string n = "STMT.PDF";
    EXPECT_TRUE(IsPrintFileNameOK(n, statements)) << "the name the question would have given is not refused";
    n = "STMT";
    EXPECT_TRUE(IsPrintFileNameOK(n, statements));
    EXPECT_EQ(n, "STMT.PDF");
    statements.pdfAllowed = false;  // PDF blocked: plain text again
    n = "STMT.PDF";
    EXPECT_FALSE(IsPrintFileNameOK(n, statements));
}

TEST(FixPrintFileExt, TheNameFollowsTheFormat) {
    struct Case {
        const char* name;
        PrintFileFormat format;
        const char* expected;
    };
    // For Pdf, whatever follows the last dot is replaced, or the ending is added when there is no
    // dot. Text turns an upper-case .PDF into .TXT, and Data leaves the name alone. An empty name
    // stays empty, so a bare .PDF cannot arise.
    const Case cases[] = {
        {"REPORT.TXT", PrintFileFormat::Pdf, "REPORT.PDF"}, {"REPORT.A", PrintFileFormat::Pdf, "REPORT.PDF"},
        {"REPORT", PrintFileFormat::Pdf, "REPORT.PDF"},     {"A.B.C", PrintFileFormat::Pdf, "A.B.PDF"},
        {"REPORT.PDF", PrintFileFormat::Text, "REPORT.TXT"}, {"REPORT.pdf", PrintFileFormat::Text, "REPORT.pdf"},
        {"REPORT.PDF", PrintFileFormat::Data, "REPORT.PDF"}, {"", PrintFileFormat::Pdf, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FixPrintFileExt(c.name, c.format), c.expected) << c.name;
}

TEST(IsRefusedNameKey, PatternCharactersMayBeTyped) {
    // Keys are judged one at a time, before the whole name is known, so * and + have to pass here;
    // their position is a matter for the check of the complete name.
    for (char c : std::string("/\\:?\"<>|,=[]")) EXPECT_TRUE(IsRefusedNameKey(c)) << c;
    for (char c : std::string("*+A.9_-")) EXPECT_FALSE(IsRefusedNameKey(c)) << c;
    EXPECT_EQ(RefusedNameKeyMsg, "Do not use characters  / \\ : ? \" < > | , = [ ] in the print file name");
}

}  // namespace
