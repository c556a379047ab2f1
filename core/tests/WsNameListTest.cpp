/*
 * Checks the printed list of workstation names in its two outputs, a text file and a PDF. Rows
 * made up by Names go through PrintWsidListToFile or PrintWsidListPages; the text comes back as
 * raw bytes, the PDF through the external program pdftotext. Whole lists are compared with golden
 * files, single properties such as page breaks directly. The header date follows a global format,
 * so the fixture sets it before each test and resets it afterwards.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/QvGlobals.h"
#include "core/WsNameList.h"
#include "platform/fs/Files.h"
#include "platform/print/PageWriter.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"
#include "testsupport/Golden.h"
#include "testsupport/QtApp.h"
#include "testsupport/TempMachine.h"

namespace {

// Numbers below 10 get a leading zero, so row 7 has the code "07" and counts up to 99 give
// two-character codes, a width the printer test relies on. Every third row carries a longer name.
std::vector<TWsNameRow> Names(int count) {
    std::vector<TWsNameRow> rows;
    for (int i = 1; i <= count; ++i)
        rows.push_back({(i < 10 ? "0" : "") + rtl::IntToStr(i),
                        "Workstation " + rtl::IntToStr(i) + (i % 3 == 0 ? " (front desk)" : "")});
    return rows;
}

class WsidNamesList : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobals();
        rtl::ResetFormatSettings();
        rtl::FormatSettings.ShortDateFormat = "mm/dd/yy";
    }
    void TearDown() override { rtl::ResetFormatSettings(); }

    std::string Print(const std::vector<TWsNameRow>& rows) {
        const std::string file = machine.DataFolder() + "\\WsidList.01";
        std::string error;
        EXPECT_TRUE(PrintWsidListToFile(file, rows, rtl::EncodeDate(2026, 3, 5), error)) << error;
        // A file that cannot be read becomes empty text, so the caller's comparison fails instead
        // of an empty optional being opened.
        return fs::ReadFileBytes(file).value_or("");
    }

    testsupport::TempMachine machine;
    std::filesystem::path golden = std::filesystem::path(QV_TEST_SOURCE_DIR) / "golden";
};

TEST_F(WsidNamesList, TwelveNamesPrintOneHeaderTwoGroupGapsAndTheCount) {
    testsupport::ExpectMatchesGolden(Print(Names(12)), golden / "WsidList12.txt");
}

TEST_F(WsidNamesList, AFilePageIsFiftySixLinesCountedFromItsHeader) {
    const std::string text = Print(Names(60));
    testsupport::ExpectMatchesGolden(text, golden / "WsidList60.txt");
    // The second header is line 57: the first page's 56 lines are all before it.
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_GT(lines.size(), 57u);
    // A header opens with an empty line and has its title second: the first page takes indexes 0
    // to 55, the second header starts at 56 and its title stands at 57.
    EXPECT_NE(lines[57].find("Page 2"), std::string::npos) << lines[57];
    EXPECT_NE(lines[1].find("Page 1"), std::string::npos);
}

TEST_F(WsidNamesList, TheLinesAreLaidOutAsTheListPrintsThem) {
    EXPECT_EQ(WsidListLine({"AB", "Front desk"}), "        AB       Front desk");
    EXPECT_EQ(WsidListClosing(12), "              12 item(s) listed.");
    const auto header = WsidListHeader(rtl::EncodeDate(2026, 3, 5), 3);
    ASSERT_EQ(header.size(), 4u);
    EXPECT_EQ(header[1], "                  QUORVANT   WSID Description list        03/05/26   Page 3");
    EXPECT_EQ(header[0] + header[2] + header[3], "");
}

// The file is the list's own: a list printed before is replaced, not added to.
TEST_F(WsidNamesList, AListReplacesTheOneBefore) {
    const std::string file = machine.DataFolder() + "\\WsidList.01";
    std::string error;
    ASSERT_TRUE(PrintWsidListToFile(file, Names(12), rtl::EncodeDate(2026, 3, 1), error)) << error;
    ASSERT_TRUE(PrintWsidListToFile(file, Names(1), rtl::EncodeDate(2026, 3, 5), error)) << error;
    const std::string text = fs::ReadFileBytes(file).value_or("");
    // Searching backward from position 0 can match only there, so this tests how the file begins.
    // The leading line break is the header's empty first line.
    EXPECT_EQ(text.rfind("\r\n" + WsidListHeader(rtl::EncodeDate(2026, 3, 5), 1)[1] + "\r\n", 0), 0u) << text;
    EXPECT_EQ(text.find("03/01/26"), std::string::npos) << text;
    EXPECT_NE(text.find("1 item(s) listed."), std::string::npos) << text;
}

// The pages of a PDF as their lines, runs of blanks as one (pdftotext measures gaps its own way).
std::vector<std::vector<std::string>> PdfPages(const std::filesystem::path& pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", QString::fromStdString(pdf.string()), "-"});
    std::vector<std::vector<std::string>> pages(1);
    // A program that does not start, runs longer than a minute or fails gives no pages, which the
    // caller's page count check then reports.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    std::istringstream in(p.readAllStandardOutput().toStdString());
    for (std::string line; std::getline(in, line);) {
        // pdftotext puts a form feed ahead of the next page's first line, so the new page is
        // opened before that line's words are stored. A form feed after the last page opens an
        // empty one, dropped at the end.
        if (line.find('\f') != std::string::npos) pages.emplace_back();
        std::istringstream words(line);
        std::string word, joined;
        while (words >> word) {
            word.erase(0, word.find_first_not_of('\f'));
            if (!word.empty()) joined += (joined.empty() ? "" : " ") + word;
        }
        if (!joined.empty()) pages.back().push_back(joined);
    }
    while (!pages.empty() && pages.back().empty()) pages.pop_back();
    return pages;
}

TEST_F(WsidNamesList, OnThePrinterEachPageBeginsWithItsHeader) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    testsupport::QtApp();
    const std::string pdf = machine.DataFolder() + "\\WSIDLIST.PDF";
    print::PageWriter writer;
    ASSERT_TRUE(writer.Begin(print::PageTarget::Pdf(pdf), print::PageOrientation::Portrait)) << writer.ErrorText();
    PrintWsidListPages(writer, Names(80), rtl::EncodeDate(2026, 3, 5));
    ASSERT_TRUE(writer.End());
    const auto pages = PdfPages(machine.HostPath(pdf));
    ASSERT_GE(pages.size(), 2u);
    int names = 0;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        ASSERT_FALSE(pages[i].empty());
        EXPECT_EQ(pages[i][0], "QUORVANT WSID Description list 03/05/26 Page " + std::to_string(i + 1));
        // With blanks joined, a row reads "01 Workstation 1", so its name starts at index 3; the
        // header and the closing line have other text there and are not counted.
        for (const std::string& line : pages[i])
            if (line.rfind("Workstation", 3) == 3) ++names;
    }
    EXPECT_EQ(names, 80) << "every name once, none lost at a page break";
    EXPECT_EQ(pages.back().back(), "80 item(s) listed.");
}

}  // namespace
