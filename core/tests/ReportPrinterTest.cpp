// Lists and audit trails written to text files and PDF documents as Printing Choices
// answers: the expected files live in golden/; the PDF's text is compared page by page
// with the same lines, however the machine's fixed-pitch font measures.
#include "core/ReportPrinter.h"

#include <gtest/gtest.h>

#include <QStandardPaths>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/PrntDefLogic.h"
#include "core/QvGlobals.h"
#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/win/Process.h"
#include "testsupport/Golden.h"
#include "testsupport/QtApp.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempMachine.h"

namespace {

namespace stdfs = std::filesystem;

// Read as binary so that the CR LF pairs reach the comparison unchanged. A file that cannot be
// opened gives an empty string.
std::string ReadAll(const stdfs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ReportPrinterTest : public ::testing::Test {
protected:
    ReportPrinterTest() {
        testsupport::QtApp();
        rtl::ResetFormatSettings();
        // A date is a number of days, so the time is added as fractions of one: 14 hours, 5
        // minutes and 9 seconds. Titles and golden files contain this date, so it must not follow
        // the real clock.
        rtl::SetClockForTest(rtl::EncodeDate(2026, 12, 26) + 14.0 / 24 + 5.0 / 1440 + 9.0 / 86400);
        // The reset comes before the assignments below, which would otherwise be lost to it.
        ResetPrintingChoices();
        DataPath = "C:\\QVDATA";
        PrintDest = 100;
        PrintFullName = machine_.DataFolder() + "\\AUDIT.TXT";
        PrintPageLen = "66";
        PrintSizeCode = "R";
    }
    ~ReportPrinterTest() override {
        // The clock and the printing choices are global and outlive the test object, so both are
        // put back for the next test.
        rtl::SetClockForTest(std::nullopt);
        ResetPrintingChoices();
    }

    // An audit trail of n collected items: client code, case suffix and what was done.
    static std::vector<std::string> Items(int n) {
        std::vector<std::string> lines;
        // Counting down hands the items over out of order, so the sorting is really put to work.
        for (int i = n; i >= 1; --i) {
            char line[64];
            // Some client codes in small letters: they sort among the others, not after them.
            std::snprintf(line, sizeof line, "%c%06d%7d%s", i % 3 ? 'C' : 'c', i % 17, i, i % 2 ? "repaired" : "Removed");
            lines.push_back(line);
        }
        return lines;
    }
    static TAuditTrail Trail() {
        TAuditTrail t;
        t.title = "Invoice Search and Repair Audit Trail ";
        t.reportWords = "Invoice Search and Repair";
        t.firstPageLines = {"     Client  Case     Action", ""};
        // Cuts the item at the same columns Items builds, 7 and 14. An item shorter than 14
        // characters would make substr throw, so the two must be changed together.
        t.printItem = [](TReportPrinter& p, const std::string& e) {
            p.PrintLine("     " + e.substr(0, 7) + "  " + e.substr(7, 7) + "  " + e.substr(14));
        };
        return t;
    }
    bool PrintTrail(int items) {
        // Each call uses a new printer, and BeginPrintReport must succeed before the trail is
        // printed. False can therefore mean that the output did not open or that the printing
        // itself failed.
        TReportPrinter printer({"You will not be able to print the Invoice Search and Repair audit trail to file", 41, {}});
        if (!printer.BeginPrintReport()) return false;
        return PrintAuditTrail(printer, Items(items), Trail());
    }
    // Uses the file name in force at the time of the call, so a test may change PrintFullName
    // first.
    std::string Output() const { return ReadAll(fs::ResolvePath(PrintFullName)); }

    testsupport::TempMachine machine_;
    testsupport::ScriptedUi ui_;
    const stdfs::path golden_ = stdfs::path(QV_TEST_SOURCE_DIR) / "golden";
};

TEST_F(ReportPrinterTest, AnAuditTrailOfOnePageIsSortedWithoutRegardToCase) {
    ASSERT_TRUE(PrintTrail(12));
    testsupport::ExpectMatchesGolden(Output(), golden_ / "AuditTrailOnePage.txt");
}

TEST_F(ReportPrinterTest, PagesBreakFiveLinesFromTheEndAndAreFilledToThePageLengthInForce) {
    struct Case {
        const char* length;
        const char* golden;
    };
    // A page length missing or below 4 counts as 66; 88 fills its pages to 88 lines.
    for (const Case c : {Case{"66", "AuditTrail66.txt"}, Case{"", "AuditTrail66.txt"}, Case{"2", "AuditTrail66.txt"},
                         Case{"88", "AuditTrail88.txt"}}) {
        SCOPED_TRACE(std::string("page length \"") + c.length + "\"");
        std::filesystem::remove(fs::ResolvePath(PrintFullName));
        // Reports are appended to an existing file, so each case starts from an empty one;
        // otherwise it would also hold the report of the case before.
        fs::WriteFileAtomic(PrintFullName, "");
        PrintPageLen = c.length;
        ASSERT_TRUE(PrintTrail(150));
        testsupport::ExpectMatchesGolden(Output(), golden_ / c.golden);
    }
    // Every page but the last is exactly the page length.
    PrintPageLen = "88";
    fs::WriteFileAtomic(PrintFullName, "");
    ASSERT_TRUE(PrintTrail(150));
    std::istringstream in(Output());
    int lines = 0, headers = 0;
    for (std::string line; std::getline(in, line); ++lines) {
        EXPECT_EQ(line.back(), '\r') << "line " << lines + 1 << " ends in CRLF";
        if (line.find("   Page ") != std::string::npos) {
            // Two empty lines before the first header; the others open their pages.
            EXPECT_EQ(lines % 88, headers == 0 ? 2 : 0) << "a header at line " << lines + 1;
            ++headers;
        }
    }
    // Without a second header the loop would have checked no page break at all.
    EXPECT_GT(headers, 1);
}

TEST_F(ReportPrinterTest, AnAppendedReportFollowsWhatTheFileHeld) {
    fs::WriteFileAtomic(PrintFullName, "An earlier report\r\nits last line\r\n");
    ASSERT_TRUE(PrintTrail(3));
    const std::string out = Output();
    // The old text stays in front, followed by the two empty lines that come before a first
    // header.
    ASSERT_EQ(out.rfind("An earlier report\r\nits last line\r\n\r\n\r\n     Database: C:\\QVDATA", 0), 0u) << out;
}

TEST_F(ReportPrinterTest, TheHeaderCentresTheTitleAndCutsNothingThatIsTooWide) {
    // Header and DatedTitle need no opened output, so BeginPrintReport is not called here.
    TReportPrinter printer({"", 0, {}});
    const std::string title = TReportPrinter::DatedTitle("Unpost Audit Trail ", false);
    EXPECT_EQ(title, "Unpost Audit Trail 12/26/2026");
    const std::string header = printer.Header(title);
    EXPECT_EQ(header.size(), 120u);
    EXPECT_EQ(header.rfind("     Database: C:\\QVDATA", 0), 0u);
    // The label and path take 15 + 9 = 24 columns and the title 29. Of the 120 columns 67 are left
    // as blanks, 33 before the title and 34 after it, so it starts at column 57, counted from 0.
    const size_t at = header.find(title);
    ASSERT_NE(at, std::string::npos);
    // Centred in the 115 - 18 columns after the label, the odd blank to the right.
    EXPECT_EQ(at - 24, (115 - 19 - title.size()) / 2);
    // The path now has 103 characters, and 15 + 103 + 29 is more than 120. The three parts are
    // then joined without blanks and the line grows past its usual width.
    DataPath = "C:\\" + std::string(100, 'D');
    const std::string wide = printer.Header(title);
    EXPECT_EQ(wide, "     Database: " + DataPath + title);
    // The true argument adds the time, on a twelve-hour clock: 14:05:09 becomes 2:05:09 PM.
    EXPECT_EQ(TReportPrinter::DatedTitle("Audit ", true), "Audit 12/26/2026 at 2:05:09 PM");
}

TEST_F(ReportPrinterTest, APageLengthThatIsNoNumberSaysSoAndWritesNothing) {
    fs::WriteFileAtomic(PrintFullName, "kept\r\n");
    // An empty or too small length falls back to 66, but text that is no number ends the printing
    // with a message, and the file keeps what it held.
    PrintPageLen = "6x";
    EXPECT_FALSE(PrintTrail(3));
    ASSERT_EQ(ui_->Texts().size(), 1u);
    // Only the start of the message is compared; the wording of the error after it is left open.
    EXPECT_EQ(ui_->Texts()[0].rfind("Quorvant was unable to complete printing the Invoice Search and Repair audit "
                                    "trail.\r\rThe following error was encountered:\r\r",
                                    0),
              0u)
        << ui_->Texts()[0];
    EXPECT_EQ(Output(), "kept\r\n");
}

TEST_F(ReportPrinterTest, AFileThatCannotBeOpenedIsSaidAndPrintingChoicesAskedAgain) {
    PrintFullName = "C:\\NOFOLDER\\AUDIT.TXT";
    int asked = 0;
    // The callback gets the report number given to the printer, 17, and changes the global
    // choices, which the printer reads again after it returns.
    TReportPrinter printer({"You will not be able to print the post audit trail to file", 17, [&](int mode, int rpt) {
                                ++asked;
                                EXPECT_EQ(mode, 0);
                                EXPECT_EQ(rpt, 17);
                                // The second answer: a file that opens.
                                PrintDest = asked == 1 ? 100 : 0;
                                PrintFullName = machine_.DataFolder() + "\\SECOND.TXT";
                            }});
    ASSERT_TRUE(printer.BeginPrintReport());
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(ui_->Texts().size(), 1u);
    EXPECT_EQ(ui_->Texts()[0], "Quorvant was unable to access the file C:\\NOFOLDER\\AUDIT.TXT.\rYou will not be able to "
                               "print the post audit trail to file\rat the current time.");
    // A list without headings or body still counts as printed, so the empty functions must be
    // passed over.
    TListReport none{"post audit trail", {}, {}, {}};
    EXPECT_TRUE(PrintListReport(printer, none));

    // Asked again and no destination chosen: nothing is printed.
    PrintDest = 100;
    PrintFullName = "C:\\NOFOLDER\\AUDIT.TXT";
    // The file name still cannot be opened. It is the destination of 0 set by the callback that
    // makes BeginPrintReport give up.
    TReportPrinter refused({"x", 17, [&](int, int) { PrintDest = 0; }});
    EXPECT_FALSE(refused.BeginPrintReport());
}

// A list whose form writes its own headings: a first heading, a continuation heading
// on each later page, and body lines that advance one or more lines.
TListReport Relationships(int lines) {
    TListReport r;
    r.subject = "relationship list";
    r.firstHeading = [](TReportPrinter& p) {
        p.PrintLine(p.Header(TReportPrinter::DatedTitle("Relationship Codes ", false)) + "   Page " +
                        std::to_string(p.PageNum()),
                    1);
        p.PrintLine("     Code  Description", 1);
    };
    r.nextHeading = [](TReportPrinter& p) {
        p.PrintLine(p.Header(TReportPrinter::DatedTitle("Relationship Codes ", false)) + "   Page " +
                        std::to_string(p.PageNum()),
                    1);
    };
    // The count is captured by value because the lambda runs after this function has returned.
    // Every tenth line passes 2 instead of 0, so the body does not advance evenly towards the page
    // break.
    r.body = [lines](TListBody& b) {
        for (int i = 1; i <= lines; ++i) b.BodyLine("     R" + std::to_string(i) + "    relation number " + std::to_string(i), i % 10 == 0 ? 2 : 0);
    };
    return r;
}

TEST_F(ReportPrinterTest, AListWritesItsOwnHeadingsAndBreaksAfterABodyLine) {
    TReportPrinter printer({"You will not be able to print to file", 51, {}});
    ASSERT_TRUE(printer.BeginPrintReport());
    // 75 body lines do not fit on a page of 66, so the continuation heading is used as well.
    ASSERT_TRUE(PrintListReport(printer, Relationships(75)));
    testsupport::ExpectMatchesGolden(Output(), golden_ / "RelationshipList66.txt");
}

// The text pdftotext finds on each page of a PDF, each line with its blanks closed up,
// so that the comparison does not depend on the font's measures.
std::vector<std::vector<std::string>> PdfPages(const stdfs::path& pdf) {
    const stdfs::path text = pdf.string() + ".txt";
    const std::string program = QStandardPaths::findExecutable("pdftotext").toStdString();
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has to
    // return one.
    EXPECT_FALSE(program.empty()) << "pdftotext (poppler-utils) is not installed";
    win::Process reader = win::StartProgram(program, {"-layout", pdf.string(), text.string()});
    // Starts at 1 so that an exit code that could not be read is not taken for success.
    std::uint32_t code = 1;
    EXPECT_TRUE(reader.Valid());
    // The text file is complete only when the program has ended, so the wait comes before the file
    // is read.
    reader.WaitForExit();
    EXPECT_TRUE(reader.GetExitCode(code));
    EXPECT_EQ(code, 0u) << "pdftotext " << pdf;
    // Text before the first form feed belongs to page one, so one page exists from the start. A
    // form feed after the last page adds an empty one, which is dropped at the end.
    std::vector<std::vector<std::string>> pages(1);
    std::istringstream in(ReadAll(text));
    for (std::string line; std::getline(in, line);) {
        // pdftotext ends a page with a form feed and no line feed, so it turns up at the front of
        // the next page's first line. The new page is therefore added before the line is stored.
        for (size_t ff; (ff = line.find('\f')) != std::string::npos;) {
            line.erase(ff, 1);
            pages.emplace_back();
        }
        // Drops leading blanks and shortens each run to one, so "  a   b " becomes "a b"; lines
        // with nothing left are skipped.
        std::string closed;
        for (char c : line)
            if (c != ' ' || (!closed.empty() && closed.back() != ' ')) closed += c;
        while (!closed.empty() && closed.back() == ' ') closed.pop_back();
        if (!closed.empty()) pages.back().push_back(closed);
    }
    while (!pages.empty() && pages.back().empty()) pages.pop_back();
    return pages;
}

TEST_F(ReportPrinterTest, APdfShowsTheSameLinesOnTheSamePagesWhateverTheFont) {
    PrintDest = 255;
    PrintToPdf = true;
    PrintFullName = machine_.DataFolder() + "\\AUDIT.PDF";
    // Each size code has its own golden file, since the size may change where pages break.
    for (const char* size : {"R", "L"}) {
        SCOPED_TRACE(size);
        PrintSizeCode = size;
        ASSERT_TRUE(PrintTrail(150));
        const std::vector<std::vector<std::string>> pages = PdfPages(fs::ResolvePath(PrintFullName));
        std::ostringstream shown;
        for (size_t p = 0; p < pages.size(); ++p) {
            // The page marks are part of the compared text, so a line that moves to another page
            // shows up as a difference.
            shown << "--- page " << p + 1 << "\n";
            for (const std::string& line : pages[p]) shown << line << "\n";
        }
        testsupport::ExpectMatchesGolden(shown.str(), golden_ / (std::string("AuditTrailPdf") + size + ".txt"));
    }
}

}  // namespace
