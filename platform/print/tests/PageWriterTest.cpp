#include <gtest/gtest.h>

#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QProcess>
#include <QStringList>
#include <sstream>

#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"
#include "platform/print/PageWriter.h"
#include "testsupport/Golden.h"
#include "testsupport/QtApp.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempMachine.h"

namespace {

// Two pages laid out in lines and columns, as the lists and audit trails are.
void WriteSample(print::PageWriter& w) {
    w.FitFontToColumns(80);
    w.TextAtLine(0, "QUORVANT   Sample report", 5);
    w.TextAtLine(2, "Client");
    w.TextAtLine(2, "Amount", 30);
    w.TextAtLine(3, "Smith & Sons");
    w.TextAtLine(3, "1,234.56", 30);
    w.TextAtLine(4, "M\xFCller GmbH");
    w.TextAtLine(4, "99.00", 33);
    ASSERT_TRUE(w.NewPage());
    EXPECT_EQ(w.PageNumber(), 2);
    w.TextAtLine(0, "Page 2");
}

// The words of each line of a text, pages split at form feeds; empty lines left out.
std::vector<std::vector<std::string>> Pages(const std::string& text) {
    std::vector<std::vector<std::string>> pages(1);
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) {
        for (char c : line) {
            if (c == '\f') pages.emplace_back();
        }
        std::istringstream words(line);
        std::string word, joined;
        while (words >> word) {
            if (!word.empty() && word.front() == '\f') word.erase(0, word.find_first_not_of('\f'));
            if (word.empty()) continue;
            joined += (joined.empty() ? "" : " ") + word;
        }
        if (!joined.empty()) pages.back().push_back(joined);
    }
    while (!pages.empty() && pages.back().empty()) pages.pop_back();
    return pages;
}

std::string PdfText(const std::filesystem::path& pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", "-enc", "UTF-8", QString::fromStdString(pdf.string()), "-"});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return "<pdftotext failed>";
    return p.readAllStandardOutput().toStdString();
}

TEST(PageWriter, APageInATextFileIsLinesAndColumnsWithCrLf) {
    testsupport::TempMachine machine;
    const std::string name = machine.DataFolder() + "\\SAMPLE.TXT";
    print::PageWriter w;
    ASSERT_TRUE(w.Begin(print::PageTarget::TextFile(name, false, 10), print::PageOrientation::Portrait));
    EXPECT_EQ(w.LineHeight(), 1);
    EXPECT_EQ(w.CharWidth(), 1);
    WriteSample(w);
    ASSERT_TRUE(w.End());
    testsupport::ExpectMatchesGolden(fs::ReadFileBytes(name).value_or(""),
                                     std::filesystem::path(QV_TEST_SOURCE_DIR) / "golden" / "SamplePage.txt");
}

TEST(PageWriter, APageInAPdfHasTheSameLines) {
    testsupport::QtApp();
    testsupport::TempMachine machine;
    const std::string name = machine.DataFolder() + "\\SAMPLE.PDF";
    print::PageWriter w;
    ASSERT_TRUE(w.Begin(print::PageTarget::Pdf(name), print::PageOrientation::Portrait)) << w.ErrorText();
    WriteSample(w);
    ASSERT_TRUE(w.End()) << w.ErrorText();
    const std::vector<std::vector<std::string>> expected{
        {"QUORVANT Sample report", "Client Amount", "Smith & Sons 1,234.56", "M\xC3\xBCller GmbH 99.00"}, {"Page 2"}};
    EXPECT_EQ(Pages(PdfText(machine.HostPath(name))), expected);
}

TEST(PageWriter, TheFittedFontFillsTheWidthWithTheColumnsAsked) {
    testsupport::QtApp();
    testsupport::TempMachine machine;
    struct Case {
        int columns;
        print::PageOrientation orientation;
    };
    for (const Case c : {Case{80, print::PageOrientation::Portrait}, Case{132, print::PageOrientation::Portrait},
                         Case{132, print::PageOrientation::Landscape}, Case{184, print::PageOrientation::Landscape}}) {
        const std::string name = machine.DataFolder() + "\\FIT.PDF";
        print::PageWriter w;
        ASSERT_TRUE(w.Begin(print::PageTarget::Pdf(name), c.orientation));
        w.FitFontToColumns(c.columns);
        const int used = w.CharWidth() * c.columns;
        EXPECT_LE(used, w.PageWidth()) << c.columns;
        EXPECT_GT(used, w.PageWidth() * 9 / 10) << c.columns << " columns leave most of the page empty";
        EXPECT_GT(w.LinesPerPage(), 20);
        const std::string wide(static_cast<std::size_t>(c.columns - 1), 'x');
        w.TextAtLine(0, wide + "Y");
        ASSERT_TRUE(w.End());
        const auto pages = Pages(PdfText(machine.HostPath(name)));
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(pages[0], std::vector<std::string>{wide + "Y"}) << "the line stays whole";
    }
    print::PageWriter w;
    ASSERT_TRUE(w.Begin(print::PageTarget::Pdf(machine.DataFolder() + "\\L.PDF"), print::PageOrientation::Landscape));
    const int landscapeWidth = w.PageWidth();
    w.Abort();
    ASSERT_TRUE(w.Begin(print::PageTarget::Pdf(machine.DataFolder() + "\\P.PDF"), print::PageOrientation::Portrait));
    EXPECT_GT(landscapeWidth, w.PageWidth());
    w.Abort();
}

TEST(PageWriter, AbortLeavesNothingBehind) {
    testsupport::QtApp();
    testsupport::TempMachine machine;
    const std::string pdf = machine.DataFolder() + "\\GONE.PDF";
    const std::string txt = machine.DataFolder() + "\\TRAIL.TXT";
    ASSERT_TRUE(fs::WriteFileAtomic(txt, "posting of Monday\r\n"));
    {
        print::PageWriter w;
        ASSERT_TRUE(w.Begin(print::PageTarget::Pdf(pdf), print::PageOrientation::Portrait));
        w.TextAtLine(0, "half");
        w.Abort();
        EXPECT_FALSE(w.Active());
    }
    EXPECT_FALSE(fs::FileExists(pdf));
    {
        print::PageWriter w;
        ASSERT_TRUE(w.Begin(print::PageTarget::TextFile(txt, true), print::PageOrientation::Portrait));
        w.TextAtLine(0, "half");
        w.NewPage();
        w.TextAtLine(0, "more");
    }  // never ended: dropped as by Abort
    EXPECT_EQ(fs::ReadFileBytes(txt).value_or(""), "posting of Monday\r\n");
}

TEST(PageWriter, TextAppendedToAFileFollowsWhatItHeld) {
    testsupport::TempMachine machine;
    const std::string txt = machine.DataFolder() + "\\TRAIL.TXT";
    ASSERT_TRUE(fs::WriteFileAtomic(txt, "first run\r\n"));
    print::PageWriter w;
    ASSERT_TRUE(w.Begin(print::PageTarget::TextFile(txt, true, 0), print::PageOrientation::Portrait));
    w.TextOut(2, 1, "second");
    w.TextOut(0, 1, "AB");  // overlays the start of the line, keeps the rest
    w.NewPage();            // no page length: nothing filled
    w.TextOut(0, 0, "third");
    ASSERT_TRUE(w.End());
    EXPECT_EQ(fs::ReadFileBytes(txt).value_or(""), "first run\r\n\r\nABsecond\r\nthird\r\n");
}

TEST(PageWriter, AFileInAFolderThatDoesNotExistIsRefused) {
    testsupport::QtApp();
    testsupport::TempMachine machine;
    print::PageWriter w;
    EXPECT_FALSE(w.Begin(print::PageTarget::Pdf(machine.DataFolder() + "\\NONE\\X.PDF"), print::PageOrientation::Portrait));
    EXPECT_EQ(w.ErrorText(), "The file " + machine.DataFolder() + "\\NONE\\X.PDF cannot be created.");
    EXPECT_FALSE(w.Begin(print::PageTarget::TextFile(machine.DataFolder() + "\\NONE\\X.TXT"), print::PageOrientation::Portrait));
    EXPECT_FALSE(w.Active());
}

TEST(PageWriter, WithoutAnyPrinterAPrintJobCannotStart) {
    testsupport::QtApp();
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "this workstation has printers";
    print::PageWriter w;
    EXPECT_FALSE(w.Begin(print::PageTarget::Printer("Front Desk"), print::PageOrientation::Portrait));
    EXPECT_EQ(w.ErrorText(), "No printer is installed.");
    w.TextAtLine(0, "ignored");
    EXPECT_FALSE(w.NewPage());
    EXPECT_FALSE(w.End());
}

TEST(PageWriter, ThePreviewShowsEveryPageWritten) {
    testsupport::QtApp();
    testsupport::ScriptedUi ui;
    int pages = -1;
    std::string title;
    ui->PushModal([&](QDialog& dialog) {
        auto* preview = dialog.findChild<QPrintPreviewWidget*>();
        if (preview) {
            preview->updatePreview();
            pages = preview->pageCount();
        }
        title = dialog.windowTitle().toStdString();
        return ui::mrOk;
    });
    print::PageTarget target = print::PageTarget::Preview();
    target.title = "Conflict check";
    print::PageWriter w;
    ASSERT_TRUE(w.Begin(target, print::PageOrientation::Landscape));
    WriteSample(w);
    w.NewPage();
    w.TextAtLine(0, "Page 3");
    EXPECT_TRUE(w.End());
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(title, "Conflict check");
    ASSERT_EQ(ui->Shown().size(), 1u);
    EXPECT_EQ(ui->Shown()[0].text, "PrintPreviewDialog");
}

}  // namespace
