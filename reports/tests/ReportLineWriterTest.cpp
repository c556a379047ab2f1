// The report screen's output written as the Case Addresses report writes it: to text
// files compared with the expected files in golden/, and to PDF documents (the printer
// path) whose text pdftotext reads back page by page, whatever fixed-pitch font the
// machine resolves.
#include "reports/ReportLineWriter.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>

#include "core/PrntDefLogic.h"
#include "core/QvGlobals.h"
#include "platform/fs/Files.h"
#include "platform/print/PageWriter.h"
#include "platform/print/Printers.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"
#include "testsupport/Golden.h"
#include "testsupport/QtApp.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempMachine.h"

namespace {

using reports::TReportLineWriter;
using reports::TReportRun;

// Drives a TReportLineWriter through whole runs and checks what it leaves behind. A test fills the
// globals the writer works from (PrintFullName, PrintSizeCode, PrinterName, SysDate), builds a
// TReportRun with CaseRun, then calls OpenOutput, NewReportPage, PrintReportLine and EndReport in
// that order before it reads the output. Text files are compared with golden files or line by
// line; PDF documents come back through pdftotext as page texts or word boxes. The globals, the
// test clock and the printer list outlive a test, so the fixture sets them up before each test and
// resets them after it.
const std::filesystem::path kGolden = std::filesystem::path(QV_TEST_SOURCE_DIR) / "golden";

// An address block as the report prints it: heading, name line, detail lines, empty line.
struct Block {
    // Without line ends; the last one is empty and separates this block from the next.
    std::vector<std::string> lines;
};

// Blocks differ in length on purpose, so page breaks do not fall at a regular interval: an odd
// number gets a suite line and makes six lines, an even one makes five. Thirty blocks are 15 * 6 +
// 15 * 5 = 165 lines. The golden files hold this text, so a change here changes them too.
std::vector<Block> AddressBlocks(int count) {
    std::vector<Block> blocks;
    for (int i = 1; i <= count; ++i) {
        // Integer division gives blocks 1 and 2 the client C0001, blocks 3 to 5 C0002, and so on
        // in threes.
        const std::string client = rtl::Format("C%.4d", i / 3 + 1);
        Block b;
        // The four fields are 9 + 9 + 4 + 7 = 29 characters wide, so the mark after them starts in
        // the same column as the names and addresses below, which follow 9 blanks and a
        // 20-character phone field.
        b.lines.push_back(rtl::Format("%-9s%-9s%-4s%-7s", "Client:", client, "CCA:", "JS") + "(Cl add.)");
        const std::string phone1 = "(555) 010-" + rtl::Format("%.4d", i);
        b.lines.push_back(std::string(9, ' ') + rtl::Format("%-20s", phone1) + "Client number " + std::to_string(i));
        b.lines.push_back(std::string(9, ' ') + rtl::Format("%-20s", "(555) 020-0000") + std::to_string(100 + i) +
                          " Main Street");
        if (i % 2) b.lines.push_back(std::string(29, ' ') + "Suite " + std::to_string(i));
        b.lines.push_back(std::string(29, ' ') + "Springfield, IL 6270" + std::to_string(i % 10));
        b.lines.push_back("");
        blocks.push_back(b);
    }
    return blocks;
}

// Writes page 1 and the blocks as the report does. A block starts a new page where the
// writer's page-break rule says, or, given `breaks`, before exactly those blocks; the
// answer is the blocks that started a page.
std::set<size_t> WriteBlocks(TReportLineWriter& w, const std::vector<Block>& blocks,
                             const std::set<size_t>* breaks = nullptr) {
    // Indexes into `blocks`, counted from 0. Page 1 is not among them, as it is started before the
    // loop.
    std::set<size_t> started;
    w.NewReportPage();
    for (size_t i = 0; i < blocks.size(); ++i) {
        // The question is asked only between blocks, so a block once begun stays on its page even
        // if it runs past the point where the page counts as full. With `breaks` given,
        // ReportPageFull is not consulted at all.
        if (breaks ? breaks->count(i) > 0 : w.ReportPageFull()) {
            w.NewReportPage();
            started.insert(i);
        }
        for (const std::string& line : blocks[i].lines) w.PrintReportLine(line);
    }
    return started;
}

// The parameters behind the golden files. The codes are 14 characters: the client in 7,
// left-aligned, and the number in 7, right-aligned. The minus in front of the billing cycle codes
// turns them into codes to exclude, and an empty status or CCA is printed as "All".
reports::TRangeParameters Range() {
    reports::TRangeParameters p;
    p.sortDescription = "(A)  Client-Case Code";
    p.beginCode = "C0001        1";
    p.endCode = "C0009      999";
    p.billingCycleCodes = "-AB";
    p.statusCodes = "";
    p.ra1 = "JS";
    p.cca = "";
    p.substituteAddresses = true;
    p.additionalAddresses = false;
    p.hiddenAddresses = true;
    p.clientAddresses = true;
    return p;
}

// `fileNumberPP` picks the output: the tests pass 100 for a text file and
// reports::ReportPrinterDest for the printer path. The page length stays text, because blank and
// malformed lengths are cases of their own.
TReportRun CaseRun(int fileNumberPP, std::string pageLength) {
    TReportRun run;
    run.fileNumberPP = fileNumberPP;
    run.pageLength = std::move(pageLength);
    run.parameters = Range();
    return run;
}

// Text of a file or a PDF page as lines with their runs of blanks closed up and the
// empty ones left out: what must agree between two outputs whose fonts measure apart.
std::vector<std::string> ClosedUp(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::string closed;
        for (char c : line) {
            if (c == '\r') continue;
            // A blank is kept only after a character that is not one, which drops leading blanks
            // and shortens a run to one. "     Label   row  \r" becomes "Label row": the loop
            // below removes the single blank that can remain at the end.
            if (c != ' ' || (!closed.empty() && closed.back() != ' ')) closed += c;
        }
        while (!closed.empty() && closed.back() == ' ') closed.pop_back();
        // Padding lines hold nothing but the margin, so they vanish here and a padded file page
        // can equal a PDF page that has no such lines.
        if (!closed.empty()) lines.push_back(closed);
    }
    return lines;
}

// Gives the program's standard output. A program that does not start, takes over 60 seconds,
// crashes or exits with a code other than 0 yields a marker text instead, which then shows up in
// the message of a failed comparison.
std::string RunTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return "<" + program.toStdString() + " failed>";
    return p.readAllStandardOutput().toStdString();
}

// pdftotext ends every page with a form feed.
std::vector<std::string> PdfPageTexts(const std::filesystem::path& pdf) {
    const std::string text =
        RunTool("pdftotext", {"-layout", "-enc", "Latin1", QString::fromStdString(pdf.string()), "-"});
    std::vector<std::string> pages;
    std::string page;
    for (char c : text) {
        if (c == '\f') {
            // The page is closed by the form feed, not opened by it: "a\fb\f" gives the two pages
            // "a" and "b" and leaves an empty rest.
            pages.push_back(page);
            page.clear();
        } else {
            page += c;
        }
    }
    // What follows the last form feed counts as a page only if it has text, otherwise every
    // document would seem to have one page too many.
    if (!ClosedUp(page).empty()) pages.push_back(page);
    return pages;
}

// A file page by page: every page but the last is `length` lines long.
std::vector<std::string> FilePages(const std::string& text, int length) {
    // Starts with one page, so an empty text is one empty page.
    std::vector<std::string> pages(1);
    std::istringstream in(text);
    int n = 0;
    for (std::string line; std::getline(in, line); ++n) {
        // The new page is opened when its first line arrives, not when the old one is full. With a
        // length of 66, the line with index 66 opens page 2, and a text of exactly 132 lines stays
        // at two pages.
        if (n > 0 && n % length == 0) pages.emplace_back();
        pages.back() += line + "\n";
    }
    return pages;
}

// The top and bottom of every word pdftotext finds on the first page, in points.
struct WordBox {
    // Heights grow down the page, so a line lies below another when its yMin is at least the
    // other's yMax.
    double yMin, yMax, xMin;
    std::string text;
};

// The value of an attribute in a tag, or -1 if the tag lacks it. The blank in front of the name
// keeps a longer name with the same ending from matching, and std::stod stops by itself at the
// closing quote.
double Attribute(const std::string& tag, const std::string& name) {
    const std::string key = " " + name + "=\"";
    const std::size_t at = tag.find(key);
    return at == std::string::npos ? -1 : std::stod(tag.substr(at + key.size()));
}

// Relies on pdftotext -bbox writing each word element on a line of its own; other lines are passed
// over. The text is taken as it stands in the markup, so a character written as an entity stays
// one.
std::vector<WordBox> FirstPageWords(const std::filesystem::path& pdf) {
    const std::string xml =
        RunTool("pdftotext", {"-bbox", "-f", "1", "-l", "1", QString::fromStdString(pdf.string()), "-"});
    std::vector<WordBox> words;
    std::istringstream in(xml);
    for (std::string line; std::getline(in, line);) {
        if (line.find("<word ") == std::string::npos) continue;
        const std::size_t open = line.find('>'), close = line.rfind("</word>");
        words.push_back({Attribute(line, "yMin"), Attribute(line, "yMax"), Attribute(line, "xMin"),
                         line.substr(open + 1, close - open - 1)});
    }
    return words;
}

// Gives each test a fresh machine folder, scripted dialogs and known globals, with a text file in
// the data folder as the destination. Tests change the globals in their own bodies before they
// open the writer.
class ReportLineWriterTest : public ::testing::Test {
protected:
    ReportLineWriterTest() {
        testsupport::QtApp();
        // The resets come before the assignments below, which they would otherwise wipe out.
        ResetGlobals();
        ResetPrintingChoices();
        rtl::ResetFormatSettings();
        // The working date and the clock are set to different days, so a header that took its date
        // from the clock would not match the golden files.
        SysDate = rtl::EncodeDate(2024, 12, 31);
        rtl::SetClockForTest(rtl::EncodeDate(2025, 1, 2) + rtl::EncodeTime(9, 5, 41, 0));
        DataPath = machine_.DataFolder();
        Wsid = "07";
        PrintFileName = "CASEADDR.TXT";
        PrintFullName = DataPath + "\\CASEADDR.TXT";
        PrintSizeCode = "R";
    }
    // The body runs before machine_ and ui_ are destroyed, so the globals are reset while the
    // folder they name still exists.
    ~ReportLineWriterTest() override {
        rtl::SetClockForTest(std::nullopt);
        print::SetPrinterListForTest(std::nullopt);
        ResetPrintingChoices();
        ResetGlobals();
    }

    // A missing file gives a text of its own rather than an exception, so the comparison fails and
    // shows the cause.
    std::string FileText(const std::string& winPath) const { return fs::ReadFileBytes(winPath).value_or("<no file>"); }

    // A run of the blocks into the text file; the answer is the blocks that began a page.
    std::set<size_t> PrintToFile(TReportRun run, const std::vector<Block>& blocks) {
        // EXPECT is used in this helper because the ASSERT macros return without a value and do
        // not compile in a function that has a result.
        TReportLineWriter w(std::move(run));
        EXPECT_TRUE(w.OpenOutput());
        const std::set<size_t> breaks = WriteBlocks(w, blocks);
        EXPECT_TRUE(w.EndReport()) << w.ErrorText();
        return breaks;
    }

    // Declared in the base fixture and built before its constructor body, which already asks for
    // the data folder.
    testsupport::TempMachine machine_;
    testsupport::ScriptedUi ui_;
};

// Three blocks are 6 + 5 + 6 = 17 lines, which fit on the first page with its headings, so the
// page is also the last one and gets no padding.
TEST_F(ReportLineWriterTest, AOnePageReportHasTheHeaderTheRangeBlockAndItsLinesUnpadded) {
    PrintToFile(CaseRun(100, "66"), AddressBlocks(3));
    testsupport::ExpectMatchesGolden(FileText(PrintFullName), kGolden / "OnePage.txt");
}

TEST_F(ReportLineWriterTest, FilePagesArePaddedToThePageLengthInForce) {
    struct Case {
        const char* length;
        const char* golden;
    };
    // A length missing, not a number or below 4 counts as 66; the last page is never padded.
    for (const Case c : {Case{"66", "Pages66.txt"}, Case{"", "Pages66.txt"}, Case{"  3", "Pages66.txt"},
                         Case{"0", "Pages66.txt"}, Case{"6x", "Pages66.txt"}, Case{" 88", "Pages88.txt"}}) {
        SCOPED_TRACE(std::string("page length \"") + c.length + "\"");
        // The writer adds to a file that exists, so without this the output of one case would
        // follow that of the case before.
        std::filesystem::remove(machine_.HostPath(PrintFullName));
        const std::set<size_t> breaks = PrintToFile(CaseRun(100, c.length), AddressBlocks(30));
        // Even the longest page length gives three pages: two pages of 88 hold 176 lines, while
        // the 13 heading lines of page 1 and the 165 lines of the blocks already make 178.
        EXPECT_GE(breaks.size(), 2u) << "a break and a last partial page";
        testsupport::ExpectMatchesGolden(FileText(PrintFullName), kGolden / c.golden);
    }
}

TEST_F(ReportLineWriterTest, APageBreakFillsWithLinesOfTheMarginUpToThePageLength) {
    struct Case {
        const char* length;
        int pageLines;
    };
    for (const Case c : {Case{"66", 66}, Case{"", 66}, Case{"4", 4}, Case{"88", 88}}) {
        SCOPED_TRACE(c.length);
        std::filesystem::remove(machine_.HostPath(PrintFullName));
        TReportRun run = CaseRun(100, c.length);
        run.labelLayout = true;  // no header: the page holds only what the test writes
        TReportLineWriter w(run);
        ASSERT_TRUE(w.OpenOutput());
        // For a file the height is counted in lines and is one more than the page length, for
        // example 67 for a length of 66.
        EXPECT_EQ(w.ReportPageHeight(), c.pageLines + 1);
        w.NewReportPage();
        for (int i = 0; i < 10; ++i) w.PrintReportLine("line " + std::to_string(i));
        w.NewReportPage();
        w.PrintReportLine("next page");
        ASSERT_TRUE(w.EndReport());
        std::vector<std::string> lines;
        std::istringstream in(FileText(PrintFullName));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        // Ten lines on a page of 66 leave 56 to fill, on one of 88 they leave 78. A page of 4 has
        // been overrun already, so nothing is filled and the next page follows directly.
        const int fill = std::max(c.pageLines - 10, 0);
        // The ten lines, the fill and the one line of the second page: 67 in all for a length of
        // 66. The second page is the last and stays unpadded.
        ASSERT_EQ(lines.size(), static_cast<size_t>(10 + fill + 1));
        // Reading up to the line feed leaves the carriage return, so a fill line is the five-blank
        // margin and that character.
        for (int i = 10; i < 10 + fill; ++i) EXPECT_EQ(lines[static_cast<size_t>(i)], "     \r") << "line " << i;
        EXPECT_EQ(lines.back(), "     next page\r");
    }
}

// OpenOutput must not empty a file that exists; the golden file holds the earlier text and the
// report after it. The sizes checked on the way are those of a text file, where a line has the
// height 1.
TEST_F(ReportLineWriterTest, AnAnsweredAppendWritesAfterWhatTheFileHeld) {
    // Printing Choices answered "append": it kept the file, and the report follows it.
    ASSERT_TRUE(fs::WriteFileAtomic(PrintFullName, "An earlier report\r\nits last line\r\n"));
    TReportLineWriter w(CaseRun(100, "66"));
    ASSERT_TRUE(w.OpenOutput());
    EXPECT_FALSE(w.ViewAfterPrint());
    EXPECT_EQ(w.ReportFileName(), PrintFullName);
    EXPECT_EQ(w.ReportCharsPerLine(), reports::MaxReportChars);
    EXPECT_EQ(w.ReportLineHeight(), 1);
    WriteBlocks(w, AddressBlocks(2));
    ASSERT_TRUE(w.EndReport());
    testsupport::ExpectMatchesGolden(FileText(PrintFullName), kGolden / "Appended.txt");
}

TEST_F(ReportLineWriterTest, TheScreenIsAFileOfItsOwnInTheDataFolderMadeAnewForTheViewer) {
    // This value stands for the screen instead of a path, so the writer has to make up the file
    // name itself.
    PrintFullName = ScreenFullName;
    PrintFileName = "CASEADDRESS.TXT";
    // From CASEADDRESS.TXT on workstation 07 the expected name keeps the first eight letters and
    // takes the workstation number as its extension, which keeps the files of two workstations
    // apart in a shared data folder.
    const std::string screenFile = DataPath + "\\CASEADDR.07";
    // Old text is put there first so that the golden comparison tells a file made anew from one
    // that was appended to.
    ASSERT_TRUE(fs::WriteFileAtomic(screenFile, "what the last run showed\r\n"));
    TReportLineWriter w(CaseRun(100, "66"));
    ASSERT_TRUE(w.OpenOutput());
    EXPECT_TRUE(w.ViewAfterPrint());
    EXPECT_TRUE(w.ReportFileOpen());
    EXPECT_EQ(w.ReportFileName(), screenFile);
    WriteBlocks(w, AddressBlocks(2));
    ASSERT_TRUE(w.EndReport());
    EXPECT_FALSE(w.ReportFileOpen());
    EXPECT_TRUE(w.ViewAfterPrint()) << "the viewer is started after the file is closed";
    testsupport::ExpectMatchesGolden(FileText(screenFile), kGolden / "Screen.txt");
}

TEST_F(ReportLineWriterTest, AFileNameStoredWithMaskedBlanksIsTheNameWithBlanks) {
    // The byte 0x84 stands for a blank inside the name, while real blanks around the name are
    // dropped. The literal is split after the escape because the A and D that follow are
    // hexadecimal digits and would be read as part of it.
    PrintFullName = "  " + DataPath + "\\CASE\x84" "ADDR.TXT ";
    TReportLineWriter w(CaseRun(100, "66"));
    ASSERT_TRUE(w.OpenOutput());
    EXPECT_EQ(w.ReportFileName(), DataPath + "\\CASE ADDR.TXT");
    WriteBlocks(w, {});
    ASSERT_TRUE(w.EndReport());
    EXPECT_NE(FileText(DataPath + "\\CASE ADDR.TXT").find("Printed on"), std::string::npos);
}

// A refused open shows exactly one error box and leaves the writer in a state where the calls that
// follow do nothing, so the page number stays 0. The missing folder is not created either.
TEST_F(ReportLineWriterTest, AFileThatCannotBeCreatedIsSaidAndNothingIsWritten) {
    PrintFullName = "C:\\NOFOLDER\\CASEADDR.TXT";
    TReportLineWriter w(CaseRun(100, "66"));
    EXPECT_FALSE(w.OpenOutput());
    EXPECT_FALSE(w.ReportFileOpen());
    ASSERT_EQ(ui_->Shown().size(), 1u);
    EXPECT_EQ(ui_->Shown()[0].type, ui::mtError);
    EXPECT_EQ(ui_->Shown()[0].text,
              "Quorvant was unable to access the file C:\\NOFOLDER\\CASEADDR.TXT.\rYou may retry your operation by "
              "printing to the printer.\r\rPlease contact Tamsel, Inc. for assistance.");
    // Writing afterwards goes nowhere and ending reports no failure of its own.
    w.NewReportPage();
    w.PrintReportLine("lost");
    EXPECT_EQ(w.ReportPageNo(), 0);
    EXPECT_TRUE(w.EndReport());
    EXPECT_FALSE(std::filesystem::exists(machine_.HostPath("C:\\NOFOLDER")));
}

TEST_F(ReportLineWriterTest, TheListBlockPacksEntriesByTheListKind) {
    struct Case {
        reports::TListKind kind;
        std::string file;
        std::vector<std::string> entries;
        const char* golden;
    };
    // Each entry is made 44 characters long, the width of a 20-character key and four six-digit
    // dates; here the dates are blank. A client-matter key is 7 + 7 characters with 30 blanks
    // after it, a suffix 7 with 37, an alternate ID 20 with 24.
    std::vector<std::string> clientMatters, suffixes, altIds;
    for (int i = 1; i <= 8; ++i)
        clientMatters.push_back(rtl::Format("%-7s%7d", rtl::Format("C%.4d", i), i) + std::string(30, ' '));
    for (int i = 1; i <= 10; ++i) suffixes.push_back(rtl::Format("%7d", 100 * i) + std::string(37, ' '));
    for (int i = 1; i <= 6; ++i)
        altIds.push_back(rtl::Format("%-20s", "ALT-" + std::to_string(1000 + i)) + std::string(24, ' '));
    const Case cases[] = {
        // Seven client-matter entries fill a line; the eighth starts the next.
        {reports::TListKind::ClientMatter, "CLIENTS.LIC", clientMatters, "ListClientMatter.txt"},
        {reports::TListKind::Suffix, "SUFFIXES.LIS", suffixes, "ListSuffix.txt"},
        {reports::TListKind::AlternateId, "ALTIDS.LIA", altIds, "ListAlternateId.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        std::filesystem::remove(machine_.HostPath(PrintFullName));
        TReportRun run = CaseRun(100, "66");
        // Takes the place of the range that CaseRun put in: the run holds either a range or a
        // list, never both.
        run.parameters = reports::TListParameters{c.file, c.kind, c.entries};
        PrintToFile(run, AddressBlocks(1));
        testsupport::ExpectMatchesGolden(FileText(PrintFullName), kGolden / c.golden);
    }
}

TEST_F(ReportLineWriterTest, TheRangeBlockSaysAllForBlankCodesAndWhichBccsCount) {
    struct Case {
        // A leading minus excludes the codes after it, and blanks alone mean all codes.
        std::string bccs, status, ra1, cca;
        std::vector<std::string> expected;  // lines 4 to 6 of the block
    };
    // "All" is three characters wide and shorter codes are padded to three, so "AB " and "A  "
    // keep the second column in its place.
    const std::string pad = std::string(26, ' ');
    const Case cases[] = {
        {"   ", "", "", "",
         {"     BCCs to include                All" + pad + "Report or Labels      Report",
          "     Status Codes                   All" + pad + "RA1                   All",
          "     Client Addresses               Yes" + pad + "CCA                   All"}},
        {"-AB", "AC", "JS", "MK",
         {"     BCCs to exclude                AB " + std::string(26, ' ') + "Report or Labels      Report",
          "     Status Codes                   AC " + std::string(26, ' ') + "RA1                   JS",
          "     Client Addresses               Yes" + pad + "CCA                   MK"}},
        {"AB", "A", "", "",
         {"     BCCs to include                AB " + std::string(26, ' ') + "Report or Labels      Report",
          "     Status Codes                   A  " + std::string(26, ' ') + "RA1                   All",
          "     Client Addresses               Yes" + pad + "CCA                   All"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("codes \"" + c.bccs + "\"");
        std::filesystem::remove(machine_.HostPath(PrintFullName));
        TReportRun run = CaseRun(100, "66");
        // Works because CaseRun has stored a range; std::get would throw if the run held a list.
        auto& range = std::get<reports::TRangeParameters>(run.parameters);
        range.billingCycleCodes = c.bccs;
        range.statusCodes = c.status;
        range.ra1 = c.ra1;
        range.cca = c.cca;
        TReportLineWriter w(run);
        ASSERT_TRUE(w.OpenOutput());
        w.NewReportPage();
        ASSERT_TRUE(w.EndReport());
        std::vector<std::string> lines;
        std::istringstream in(FileText(PrintFullName));
        // The last character dropped from each line is the carriage return.
        for (std::string line; std::getline(in, line);) lines.push_back(line.substr(0, line.size() - 1));
        ASSERT_EQ(lines.size(), 13u);
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 8, lines.begin() + 11), c.expected);
        EXPECT_EQ(lines[11], " ");
        EXPECT_EQ(lines[12], " ");
    }
}

// The date comes from SysDate, in the day and month order of the short date format but with two
// digits for each part; only the time comes from the clock. The seconds are 59.999 in each case,
// so a time that was rounded instead of cut off would show a minute too many.
TEST_F(ReportLineWriterTest, ThePrintedOnLineShowsTheWorkingDateAndTheClockTime) {
    struct Case {
        const char* dateFormat;
        int year, month, day, hour, minute;
        const char* expected;
    };
    const Case cases[] = {
        {"M/d/yyyy", 2024, 12, 31, 9, 5, "Printed on 12/31/24 at 09:05"},
        {"d/M/yyyy", 2024, 12, 31, 9, 5, "Printed on 31/12/24 at 09:05"},
        {"M/d/yyyy", 2031, 1, 2, 0, 0, "Printed on 01/02/31 at 00:00"},
        {"M/d/yyyy", 1999, 7, 4, 23, 59, "Printed on 07/04/99 at 23:59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        rtl::FormatSettings.ShortDateFormat = c.dateFormat;
        SysDate = rtl::EncodeDate(c.year, c.month, c.day);
        // The clock's own date is not the working date.
        rtl::SetClockForTest(rtl::EncodeDate(2025, 6, 15) + rtl::EncodeTime(c.hour, c.minute, 59, 999));
        TReportLineWriter w(CaseRun(100, "66"));
        w.BuildPrintedOnLine();
        EXPECT_EQ(w.PrintedOnLine(), std::string(c.expected) + std::string(20, ' ') + "Case Addresses Report");
    }
    EXPECT_TRUE(ui_->Shown().empty());
}

TEST_F(ReportLineWriterTest, TheHeaderKeepsTheFirstPagesTimeAndTheLabelLayoutPrintsNone) {
    TReportLineWriter w(CaseRun(100, "10"));
    ASSERT_TRUE(w.OpenOutput());
    w.NewReportPage();
    // The clock moves on between the pages: page 2 must still say 09:05, as the line is built once
    // for the run.
    rtl::SetClockForTest(rtl::EncodeDate(2025, 1, 2) + rtl::EncodeTime(9, 7, 0, 0));
    w.NewReportPage();
    ASSERT_TRUE(w.EndReport());
    EXPECT_TRUE(w.PrintedOnLine().empty()) << "the run's end clears it";
    const std::string text = FileText(PrintFullName);
    EXPECT_NE(text.find("at 09:05" + std::string(20, ' ') + "Case Addresses Report" + std::string(29, ' ') + "Page 2"),
              std::string::npos);
    EXPECT_EQ(text.find("09:07"), std::string::npos);
    // The first and the last place found are the same only if the text does not occur a second
    // time.
    EXPECT_EQ(text.find("Sort Value"), text.rfind("Sort Value")) << "the parameter block only on page 1";

    std::filesystem::remove(machine_.HostPath(PrintFullName));
    TReportRun labels = CaseRun(100, "66");
    labels.labelLayout = true;
    TReportLineWriter l(labels);
    ASSERT_TRUE(l.OpenOutput());
    l.NewReportPage();
    // The 1 asks for one empty line after the row. It comes out as a single blank without the
    // margin, unlike the five-blank lines that fill up a page.
    l.PrintReportLine("Label row", 1);
    ASSERT_TRUE(l.EndReport());
    EXPECT_EQ(FileText(PrintFullName), "     Label row\r\n \r\n");
}

// ---- The printer path, through a PDF ---------------------------------------------------

class ReportLineWriterPdfTest : public ReportLineWriterTest {
protected:
    // Runs after the base constructor, which has reset the globals and named a text file, so these
    // two settings are the ones that hold.
    ReportLineWriterPdfTest() {
        PrintToPdf = true;
        PrintFullName = DataPath + "\\CASEADDR.PDF";
    }
    // Looks at PrintFullName at each call, so it follows a test that changes the name.
    std::filesystem::path Pdf() const { return machine_.HostPath(PrintFullName); }
};

TEST_F(ReportLineWriterPdfTest, APdfShowsTheFilesTextOnTheSamePages) {
    const std::vector<Block> blocks = AddressBlocks(30);
    const std::string file = DataPath + "\\CASEADDR.TXT";
    std::set<size_t> breaks;
    {
        PrintFullName = file;
        // The file run decides the page breaks and the PDF run repeats them. Left to itself, the
        // printer path measures fullness in pixels of the font found on the machine and could
        // break elsewhere.
        breaks = PrintToFile(CaseRun(100, "66"), blocks);
        // The name must be put back before the second writer opens its output, or the PDF would go
        // to the text file's path.
        PrintFullName = DataPath + "\\CASEADDR.PDF";
    }
    TReportLineWriter w(CaseRun(reports::ReportPrinterDest, "66"));
    ASSERT_TRUE(w.OpenOutput());
    EXPECT_TRUE(w.ReportToPrinter());
    // The font has to be narrow enough for the five-character margin and a line of full length.
    EXPECT_GE(w.ReportCharsPerLine(), 5 + reports::MaxReportChars);
    WriteBlocks(w, blocks, &breaks);
    ASSERT_TRUE(w.EndReport()) << w.ErrorText();

    const std::vector<std::string> pdfPages = PdfPageTexts(Pdf());
    // The length must equal the page length of the run above, as the file has no other mark where
    // a page ends.
    const std::vector<std::string> filePages = FilePages(FileText(file), 66);
    ASSERT_EQ(pdfPages.size(), filePages.size());
    std::ostringstream shown;
    for (size_t p = 0; p < pdfPages.size(); ++p) {
        EXPECT_EQ(ClosedUp(pdfPages[p]), ClosedUp(filePages[p])) << "page " << p + 1;
        shown << "--- page " << p + 1 << "\n";
        for (const std::string& line : ClosedUp(pdfPages[p])) shown << line << "\n";
    }
    testsupport::ExpectMatchesGolden(shown.str(), kGolden / "PdfPages.txt");
}

TEST_F(ReportLineWriterPdfTest, AOnePageReportOnThePrinterHasNoEmptyPageAfterIt) {
    TReportLineWriter w(CaseRun(reports::ReportPrinterDest, "66"));
    ASSERT_TRUE(w.OpenOutput());
    WriteBlocks(w, AddressBlocks(3));
    EXPECT_EQ(w.ReportPageNo(), 1);
    ASSERT_TRUE(w.EndReport());
    EXPECT_EQ(PdfPageTexts(Pdf()).size(), 1u);
    EXPECT_TRUE(ui_->Shown().empty()) << "a PDF asks nothing of the printers";
}

// Every line's words sit below the line before, whatever the font's leading: the advance
// is the line spacing of the font the machine resolved.
TEST_F(ReportLineWriterPdfTest, PrintedLinesNeverTouch) {
    for (const char* size : {"R", "C"}) {
        SCOPED_TRACE(size);
        PrintSizeCode = size;
        TReportLineWriter w(CaseRun(reports::ReportPrinterDest, "66"));
        ASSERT_TRUE(w.OpenOutput());
        w.NewReportPage();
        // Descenders, a bar and capitals: the glyphs that reach furthest up and down.
        for (int i = 0; i < 20; ++i)
            w.PrintReportLine("Line" + std::to_string(i) + " gjpqy|" + std::string(100, 'W') + "|");
        ASSERT_TRUE(w.EndReport());
        std::vector<WordBox> lines;
        for (const WordBox& word : FirstPageWords(Pdf()))
            if (word.text.rfind("Line", 0) == 0) lines.push_back(word);
        ASSERT_EQ(lines.size(), 20u);
        for (size_t i = 1; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].text, "Line" + std::to_string(i));
            // The 0.05 points allow for rounding in the coordinates pdftotext prints.
            EXPECT_LE(lines[i - 1].yMax, lines[i].yMin + 0.05) << "line " << i << " overlaps the one above";
        }
    }
}

TEST_F(ReportLineWriterPdfTest, TheRunStartsOnPageOneAndAFullPageAsksForTheNext) {
    TReportLineWriter w(CaseRun(reports::ReportPrinterDest, "66"));
    ASSERT_TRUE(w.OpenOutput());
    // Opening the output starts no page; the first NewReportPage makes it page 1.
    EXPECT_EQ(w.ReportPageNo(), 0);
    EXPECT_EQ(w.ReportLinePos(), 0);
    w.NewReportPage();
    EXPECT_EQ(w.ReportPageNo(), 1);
    int lines = 0;
    while (!w.ReportPageFull()) {
        w.PrintReportLine("filler");
        ++lines;
    }
    // The rule is in pixels here: the page stops taking blocks eight pixels above the
    // room kept at its foot.
    EXPECT_GT(w.ReportLinePos(), w.ReportPageHeight() - 8);
    // Together with the check above, this shows that the last line was the one that crossed the
    // limit. With a height of 1000 and lines of 20 the limit is 992: at 980 the page still takes a
    // block, at 1000 it does not.
    EXPECT_LE(w.ReportLinePos() - w.ReportLineHeight(), w.ReportPageHeight() - 8);
    EXPECT_GT(lines, 40);
    w.NewReportPage();
    EXPECT_EQ(w.ReportPageNo(), 2);
    ASSERT_TRUE(w.EndReport());
    EXPECT_EQ(PdfPageTexts(Pdf()).size(), 2u);
}

// AbortReport takes the place of EndReport here, after pages have already been written, and sets
// the page number back to 0.
TEST_F(ReportLineWriterPdfTest, AbortingARunLeavesNoDocument) {
    TReportLineWriter w(CaseRun(reports::ReportPrinterDest, "66"));
    ASSERT_TRUE(w.OpenOutput());
    WriteBlocks(w, AddressBlocks(3));
    w.AbortReport();
    EXPECT_EQ(w.ReportPageNo(), 0);
    EXPECT_FALSE(std::filesystem::exists(Pdf()));
}

// Masked blanks and blanks around the stored name are evened out before the comparison, but case
// is not. A name that is empty or not in the list gives an empty string, and the caller then stays
// with the default printer.
TEST(ReportPrinterChoice, TheFirstListedPrinterOfTheSameNameIsChosen) {
    const std::vector<std::string> list{"Front Desk", "Back Office", "Front Desk", "LASER"};
    struct Case {
        std::string chosen, selected;
    };
    const Case cases[] = {
        {"Front\x84" "Desk", "Front Desk"},  // stored with masked blanks
        {"  Back Office ", "Back Office"},
        {"LASER", "LASER"},
        {"laser", ""},  // names are compared exactly
        {"Gone Printer", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(reports::SelectReportPrinter(c.chosen, list), c.selected) << c.chosen;
}

TEST_F(ReportLineWriterTest, AChosenPrinterThatCannotBeUsedLeavesTheDefault) {
    // Listed printers with blanks in their names are never print queues: every job is refused.
    print::SetPrinterListForTest(std::vector<std::string>{"Front Desk", "Back Office"}, "Back Office");
    // The first name is listed, the second is not and the third is empty, yet the message names
    // the default printer, Back Office, in each case.
    for (const char* chosen : {"Front\x84" "Desk", "Not Listed", ""}) {
        SCOPED_TRACE(chosen);
        // Boxes shown add up over the cases, and each case expects exactly one.
        ui_->ClearShown();
        PrinterName = chosen;
        TReportLineWriter w(CaseRun(reports::ReportPrinterDest, "66"));
        EXPECT_FALSE(w.OpenOutput());
        ASSERT_EQ(ui_->Shown().size(), 1u);
        EXPECT_EQ(ui_->Shown()[0].text, "The printer Back Office cannot be used at this time.");
    }
    // No test line asks for the printer list; the attempts to print have to fill it.
    ASSERT_TRUE(PrinterList);
    EXPECT_EQ(*PrinterList, (std::vector<std::string>{"Front Desk", "Back Office"}));
}

TEST_F(ReportLineWriterTest, AWorkstationWithoutPrintersIsToldOnceInAnInformationBox) {
    // An empty list means a machine without printers, unlike std::nullopt, with which the fixture
    // ends the use of a test list.
    print::SetPrinterListForTest(std::vector<std::string>{});
    const std::string told =
        "You have no windows printers!\r\rYou must have at least one windows printer in order to print QUORVANT "
        "reports.";
    reports::GetWindowsPrinters();
    ASSERT_EQ(ui_->Shown().size(), 1u);
    EXPECT_EQ(ui_->Shown()[0].kind, ui::ShownKind::MessageDlg);
    EXPECT_EQ(ui_->Shown()[0].type, ui::mtInformation);
    EXPECT_EQ(ui_->Shown()[0].text, told);
    ASSERT_TRUE(PrinterList);
    EXPECT_TRUE(PrinterList->empty());
    // The list exists now: printing says only why the job cannot start.
    TReportLineWriter w(CaseRun(reports::ReportPrinterDest, "66"));
    EXPECT_FALSE(w.OpenOutput());
    // The first box is still counted, so the attempt to print has added exactly one.
    ASSERT_EQ(ui_->Shown().size(), 2u);
    EXPECT_EQ(ui_->Shown()[1].type, ui::mtError);
    EXPECT_EQ(ui_->Shown()[1].text, "No printer is installed.");
}

TEST_F(ReportLineWriterPdfTest, AListLineIsWrittenAtTwentyFivePixelsOneLineSpacingAndTwoApart) {
    print::PageWriter canvas;
    ASSERT_TRUE(canvas.Begin(print::PageTarget::Pdf(PrintFullName), print::PageOrientation::Portrait));
    canvas.FitFontToColumns(100, false);
    // Taken after the font is fitted, since the line height and the character width belong to the
    // font in use.
    const int step = canvas.LineHeight() + 2;
    // A point is 1/72 inch, so at 600 pixels to the inch a pixel is 0.12 points and the indent of
    // 25 pixels is 3 points.
    const double pointsPerPixel = 72.0 / canvas.Resolution();
    const double cell = canvas.CharWidth() * pointsPerPixel;
    int y = 3 * step;
    reports::PrintListTextLine(canvas, "First", y);
    EXPECT_EQ(y, 4 * step);
    // The line is drawn at the y passed in, and the extra line is added after it. First stands at
    // 3 steps, Second at 4 and Third at 6, so the wider gap shows up below Second and not above
    // it.
    reports::PrintListTextLine(canvas, "Second", y, 1);
    EXPECT_EQ(y, 6 * step);
    reports::PrintListTextLine(canvas, "Third", y);
    // The document has to be ended before pdftotext can read it.
    ASSERT_TRUE(canvas.End());
    const std::vector<WordBox> words = FirstPageWords(Pdf());
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[0].text, "First");
    EXPECT_EQ(words[1].text, "Second");
    EXPECT_EQ(words[2].text, "Third");
    // One line, then two: the gaps between the tops are one step and two steps.
    const double one = words[1].yMin - words[0].yMin, two = words[2].yMin - words[1].yMin;
    EXPECT_NEAR(two, 2 * one, 0.05);
    EXPECT_LE(words[0].yMax, words[1].yMin);
    // Every line starts in the column 25 pixels in from the printable area's edge (a PDF
    // page's is a quarter inch in); the glyph may stand a little into its cell.
    const double left = 18 + 25 * pointsPerPixel;
    for (const WordBox& word : words) {
        EXPECT_GE(word.xMin, left - 0.05) << word.text;
        EXPECT_LT(word.xMin, left + cell / 2) << word.text;
    }
}

}  // namespace
