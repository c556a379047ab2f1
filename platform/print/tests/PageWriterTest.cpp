/*
 * Drives PageWriter against a text file, a PDF, the print preview and a printer, and checks what
 * comes out at the other end. Text files are compared byte by byte, with a golden file or by their
 * words; PDFs are read back through the external pdftotext program, as plain text or as word
 * boxes. The preview is inspected by a handler that has to be pushed before the writer reaches
 * End. Printers come from a list the test sets, so the printer cases do not depend on the
 * workstation.
 */
#include <gtest/gtest.h>

#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QStringList>
#include <sstream>

#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"
#include "platform/print/PageWriter.h"
#include "platform/print/Printers.h"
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
    // Both amounts end at the same column: 30 plus 8 characters and 33 plus 5 characters are both
    // 38.
    w.TextAtLine(3, "1,234.56", 30);
    // 0xFC is the u-umlaut in Windows-1252. A text file keeps that one byte, while the text taken
    // from a PDF has it as the UTF-8 pair C3 BC, so the expectations below differ by target.
    w.TextAtLine(4, "M\xFCller GmbH");
    w.TextAtLine(4, "99.00", 33);
    // A failing ASSERT leaves only this helper, which must return void for it; the calling test
    // goes on to its own check of End.
    ASSERT_TRUE(w.NewPage());
    EXPECT_EQ(w.PageNumber(), 2);
    w.TextAtLine(0, "Page 2");
}

// The words of each line of a text, pages split at form feeds; empty lines left out.
std::vector<std::vector<std::string>> Pages(const std::string& text) {
    // Starts with one page because a text need not hold a form feed; a text file written in lines
    // comes back as a single page.
    std::vector<std::vector<std::string>> pages(1);
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) {
        for (char c : line) {
            // The page is added before the words of the line are, since pdftotext ends a page with
            // a form feed and the next page's first line follows it directly. The one after the
            // last page opens an empty page, which is dropped at the end.
            if (c == '\f') pages.emplace_back();
        }
        std::istringstream words(line);
        std::string word, joined;
        // Reading word by word folds runs of blanks into one and swallows the CR of a CR LF, so
        // column positions do not matter to the comparison.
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
    // The failure text matches no expected page, so a missing or failing pdftotext shows up by
    // name in the comparison instead of looking like an empty PDF.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return "<pdftotext failed>";
    return p.readAllStandardOutput().toStdString();
}

TEST(PageWriter, APageInATextFileIsLinesAndColumnsWithCrLf) {
    testsupport::TempMachine machine;
    const std::string name = machine.DataFolder() + "\\SAMPLE.TXT";
    print::PageWriter w;
    ASSERT_TRUE(w.Begin(print::PageTarget::TextFile(name, false, 10), print::PageOrientation::Portrait));
    // On a text page the units are one line and one character, so positions are plain line and
    // column numbers.
    EXPECT_EQ(w.LineHeight(), 1);
    EXPECT_EQ(w.CharWidth(), 1);
    WriteSample(w);
    ASSERT_TRUE(w.End());
    // A file that cannot be read counts as empty and so fails against the golden text.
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
        // Cells are whole device units, so the used width is an exact product. The two bounds keep
        // it above nine tenths of the page: on a page 1000 units wide it must lie between 901 and
        // 1000.
        const int used = w.CharWidth() * c.columns;
        EXPECT_LE(used, w.PageWidth()) << c.columns;
        EXPECT_GT(used, w.PageWidth() * 9 / 10) << c.columns << " columns leave most of the page empty";
        EXPECT_GT(w.LinesPerPage(), 20);
        // For 80 columns this is 79 times x and then a Y in the last column, so a line that was
        // cut or wrapped at the right edge cannot compare equal.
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
    // Abort ends the job without output and frees the same writer for the next Begin.
    w.Abort();
    ASSERT_TRUE(w.Begin(print::PageTarget::Pdf(machine.DataFolder() + "\\P.PDF"), print::PageOrientation::Portrait));
    EXPECT_GT(landscapeWidth, w.PageWidth());
    w.Abort();
}

// The words pdftotext finds on each page, with their boxes in points, and each page's width.
struct PdfWord {
    double xMin, yMin, xMax;
    std::string text;
};
struct PdfPage {
    double width = 0;
    std::vector<PdfWord> words;
};

double Attribute(const std::string& tag, const std::string& name) {
    // The leading blank makes the key match a whole attribute name, not the tail of a longer one.
    // The number is read up to the closing quote: xMin="18.5" gives 18.5, and a missing attribute
    // gives -1.
    const std::string key = " " + name + "=\"";
    const std::size_t at = tag.find(key);
    return at == std::string::npos ? -1 : std::stod(tag.substr(at + key.size()));
}

std::vector<PdfPage> PdfWordBoxes(const std::filesystem::path& pdf) {
    QProcess p;
    p.start("pdftotext", {"-bbox", "-enc", "UTF-8", QString::fromStdString(pdf.string()), "-"});
    std::vector<PdfPage> pages;
    // A failed run gives no pages, which the caller's check of the page count turns into a test
    // failure.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return pages;
    std::istringstream in(p.readAllStandardOutput().toStdString());
    for (std::string line; std::getline(in, line);) {
        if (line.find("<page ") != std::string::npos) {
            pages.push_back(PdfPage{Attribute(line, "width"), {}});
        } else if (line.find("<word ") != std::string::npos && !pages.empty()) {
            // The word is the text between the end of the opening tag and the closing tag, taken
            // as it stands. Escaped characters are not decoded, which does not matter for the
            // digits this is used on.
            const std::size_t open = line.find('>'), close = line.rfind("</word>");
            pages.back().words.push_back({Attribute(line, "xMin"), Attribute(line, "yMin"), Attribute(line, "xMax"),
                                          line.substr(open + 1, close - open - 1)});
        }
    }
    return pages;
}

// Whatever fixed-pitch font the workstation resolves, and at whatever size the columns
// ask for, the cells of the fitted font are no narrower than its characters and the
// last column ends inside the printable width: a line written whole and a line written
// one column at a time both stay on the page. (A cell rounded to the nearest device unit
// can be narrower than its character: 132 such cells ran 36 dots past a portrait page.)
TEST(PageWriter, EveryColumnOfTheFittedFontStaysOnThePage) {
    testsupport::QtApp();
    testsupport::TempMachine machine;
    constexpr int kFirst = 40, kLast = 240;
    constexpr double kMarginPoints = 18;
    const std::string digits = "0123456789";
    for (const print::PageOrientation orientation : {print::PageOrientation::Portrait, print::PageOrientation::Landscape}) {
        const std::string name = machine.DataFolder() + "\\COLUMNS.PDF";
        print::PageWriter w;
        ASSERT_TRUE(w.Begin(print::PageTarget::Pdf(name), orientation)) << w.ErrorText();
        for (int columns = kFirst; columns <= kLast; ++columns) {
            // Begin already supplies the first page, so a new one is needed only from the second
            // column count on. Each count gets its own page.
            if (columns > kFirst) {
                ASSERT_TRUE(w.NewPage());
            }
            w.FitFontToColumns(columns);
            const int used = w.CharWidth() * columns;
            EXPECT_LE(used, w.PageWidth()) << columns;
            EXPECT_GT(used, w.PageWidth() * 9 / 10) << columns << " columns leave most of the page empty";
            std::string whole;
            // The digits repeat without blanks so that pdftotext sees one word per line. With 43
            // columns the last digit is 2, from 42 % 10.
            for (int c = 0; c < columns; ++c) whole += digits[static_cast<std::size_t>(c) % digits.size()];
            w.TextAtLine(0, whole);
            // Here each digit is placed by its column number, so rounding in the cell width adds
            // up along the line; in the line above, the font's own character widths decide.
            for (int c = 0; c < columns; ++c) w.TextAtLine(1, whole.substr(static_cast<std::size_t>(c), 1), c);
        }
        ASSERT_TRUE(w.End()) << w.ErrorText();

        const std::vector<PdfPage> pages = PdfWordBoxes(machine.HostPath(name));
        // One page for each count from 40 to 240, 201 in all; page i therefore holds 40 + i
        // columns.
        ASSERT_EQ(pages.size(), static_cast<std::size_t>(kLast - kFirst + 1));
        for (std::size_t i = 0; i < pages.size(); ++i) {
            const int columns = kFirst + static_cast<int>(i);
            const PdfPage& page = pages[i];
            // Must stop the test, because the next lines index both words.
            ASSERT_EQ(page.words.size(), 2u) << columns << " columns: each line is one word";
            const PdfWord& whole = page.words[0].yMin < page.words[1].yMin ? page.words[0] : page.words[1];
            // Both names refer to elements of page.words, not copies, so comparing addresses tells
            // which word is left.
            const PdfWord& single = &whole == &page.words[0] ? page.words[1] : page.words[0];
            EXPECT_EQ(single.text, whole.text) << columns;
            EXPECT_EQ(whole.text.size(), static_cast<std::size_t>(columns));
            // The printable width ends one margin before the paper's edge, with 0.05 points
            // allowed for rounding: a page 595 points wide gives 577.05.
            const double edge = page.width - kMarginPoints + 0.05;
            EXPECT_LE(whole.xMax, edge) << columns << " columns";
            EXPECT_LE(single.xMax, edge) << columns << " columns, one at a time";
            EXPECT_GE(single.xMax, whole.xMax - 0.05) << columns << " columns: a cell is narrower than its character";
        }
    }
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
        // The inner block makes the writer's destructor run before the file is read again; an open
        // writer could still hold or change the file.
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
    // The message names the path as the caller gave it, in Windows form, not the host path behind
    // it.
    EXPECT_EQ(w.ErrorText(), "The file " + machine.DataFolder() + "\\NONE\\X.PDF cannot be created.");
    EXPECT_FALSE(w.Begin(print::PageTarget::TextFile(machine.DataFolder() + "\\NONE\\X.TXT"), print::PageOrientation::Portrait));
    EXPECT_FALSE(w.Active());
}

// The printers a test decides, whatever the workstation has, until the test ends.
struct PrinterList {
    explicit PrinterList(std::vector<std::string> names, std::string defaultName = "") {
        print::SetPrinterListForTest(std::move(names), std::move(defaultName));
    }
    // nullopt hands the queries back to the print system, whereas an empty list means no printers.
    // It does not bring back an earlier list, so two of these must not be nested.
    ~PrinterList() { print::SetPrinterListForTest(std::nullopt); }
};

TEST(PageWriter, WithoutAnyPrinterAPrintJobCannotStart) {
    testsupport::QtApp();
    PrinterList none({});
    print::PageWriter w;
    EXPECT_FALSE(w.Begin(print::PageTarget::Printer("Front Desk"), print::PageOrientation::Portrait));
    EXPECT_EQ(w.ErrorText(), "No printer is installed.");
    // After a refused Begin, text is ignored and NewPage and End answer false, so a caller that
    // carries on gets no output.
    w.TextAtLine(0, "ignored");
    EXPECT_FALSE(w.NewPage());
    EXPECT_FALSE(w.End());
}

// A job goes to the printer the printer list names, never to one of the print system's
// that the list does not show. Print queues have no blanks in their names, so these
// printers are listed but never there.
TEST(PageWriter, APrintJobGoesToAListedPrinterOrTheDefault) {
    testsupport::QtApp();
    // Since none of these printers can be used, the name in the error tells which one was chosen.
    // A listed name is taken with its outer blanks trimmed; an unlisted or empty name goes to the
    // default, and without a default to the first in the list.
    struct Case {
        std::string defaultName, asked, refused;
    };
    const Case cases[] = {
        {"Back Office", "Front Desk", "Front Desk"},
        {"Back Office", "  Front Desk ", "Front Desk"},
        {"Back Office", "Gone Printer", "Back Office"},
        {"Back Office", "", "Back Office"},
        {"", "Gone Printer", "Front Desk"},
    };
    for (const Case& c : cases) {
        PrinterList list({"Front Desk", "Back Office"}, c.defaultName);
        print::PageWriter w;
        EXPECT_FALSE(w.Begin(print::PageTarget::Printer(c.asked), print::PageOrientation::Portrait)) << c.asked;
        EXPECT_EQ(w.ErrorText(), "The printer " + c.refused + " cannot be used at this time.") << c.asked;
        EXPECT_FALSE(w.Active());
    }
}

// Most Linux workstations have no printer: a PDF, a text file and the preview need none.
TEST(PageWriter, WithoutAnyPrinterAPdfATextFileAndThePreviewAreWritten) {
    testsupport::QtApp();
    testsupport::TempMachine machine;
    testsupport::ScriptedUi ui;
    PrinterList none({});
    const std::string pdf = machine.DataFolder() + "\\NOPRINT.PDF";
    const std::string txt = machine.DataFolder() + "\\NOPRINT.TXT";
    for (const print::PageTarget& target :
         {print::PageTarget::Pdf(pdf), print::PageTarget::TextFile(txt), print::PageTarget::Preview("Front Desk")}) {
        // Stays -1 when the handler never runs or finds no preview widget, so the check for two
        // pages cannot pass by accident.
        int pages = -1;
        if (target.kind == print::PageTarget::Kind::Preview) {
            ui->PushModal([&](QDialog& dialog) {
                if (auto* preview = dialog.findChild<QPrintPreviewWidget*>()) {
                    // Has the widget generate its pages now; the count read next depends on it.
                    preview->updatePreview();
                    pages = preview->pageCount();
                }
                return ui::mrOk;
            });
        }
        print::PageWriter w;
        ASSERT_TRUE(w.Begin(target, print::PageOrientation::Portrait)) << w.ErrorText();
        // The preview asked for "Front Desk", but with an empty list no printer is taken and its
        // name stays empty.
        EXPECT_EQ(w.PrinterName(), "");
        WriteSample(w);
        ASSERT_TRUE(w.End()) << w.ErrorText();
        if (target.kind == print::PageTarget::Kind::Preview) {
            EXPECT_EQ(pages, 2);
        }
    }
    const std::vector<std::vector<std::string>> expected{
        {"QUORVANT Sample report", "Client Amount", "Smith & Sons 1,234.56", "M\xC3\xBCller GmbH 99.00"}, {"Page 2"}};
    EXPECT_EQ(Pages(PdfText(machine.HostPath(pdf))), expected);
    const std::vector<std::vector<std::string>> lines{
        {"QUORVANT Sample report", "Client Amount", "Smith & Sons 1,234.56", "M\xFCller GmbH 99.00", "Page 2"}};
    EXPECT_EQ(Pages(fs::ReadFileBytes(txt).value_or("")), lines) << "a text file pages by its length, not by form feeds";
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
    // WriteSample leaves two pages, so this third one makes the count of 3 expected below.
    w.NewPage();
    w.TextAtLine(0, "Page 3");
    EXPECT_TRUE(w.End());
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(title, "Conflict check");
    // One entry means the whole job was shown in a single dialog, not one for each page.
    ASSERT_EQ(ui->Shown().size(), 1u);
    EXPECT_EQ(ui->Shown()[0].text, "PrintPreviewDialog");
}

}  // namespace
