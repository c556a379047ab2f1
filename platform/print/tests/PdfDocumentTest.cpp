/*
 * Writes PDFs through print::PdfDocument and judges them from outside, by what the poppler tools
 * read back or render. Each test gets its own fixture, whose machine supplies a data folder named
 * by a Windows path; Host turns such a path into the host's own, which the tools need. Positions
 * and widths are in millimetres, font sizes in points. A PDF must be saved before RunTool can look
 * at it, and the tests that depend on poppler skip or stop early when HasPoppler finds none.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"
#include "platform/print/PdfDocument.h"
#include "testsupport/QtApp.h"
#include "testsupport/TempMachine.h"

namespace {

// Runs one of the poppler tools and returns what it wrote; nothing when it is missing
// or fails.
std::optional<std::string> RunTool(const char* tool, const QStringList& args) {
    const QString program = QStandardPaths::findExecutable(QString::fromLatin1(tool));
    if (program.isEmpty()) return std::nullopt;
    QProcess process;
    process.start(program, args);
    // The wait fails for a tool that does not start or runs longer than a minute. The exit code
    // means something only after a normal exit, so it is tested last.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput().toStdString();
}

// One field of pdfinfo's report ("Pages", "Page size"), its value trimmed.
std::string InfoField(const std::string& info, const std::string& field) {
    std::istringstream lines(info);
    for (std::string line; std::getline(lines, line);) {
        // The colon belongs to the prefix, so asking for "Page" would match neither "Pages:" nor
        // "Page size:".
        if (line.rfind(field + ":", 0) != 0) continue;
        const std::size_t start = line.find_first_not_of(' ', field.size() + 1);
        return start == std::string::npos ? std::string() : line.substr(start);
    }
    return {};
}

// Runs of blanks as one: pdftotext lays out the gaps between words by its own measure.
std::string Squeezed(const std::string& text) {
    // A blank is dropped only after another blank, so leading blanks shrink to one and line ends
    // stay: "   a  b" gives " a b".
    std::string out;
    for (char c : text)
        if (c != ' ' || out.empty() || out.back() != ' ') out += c;
    return out;
}

// Looks for pdftotext alone; if pdfinfo or pdftoppm is missing, RunTool returns nothing and the
// asserting test fails.
bool HasPoppler() { return !QStandardPaths::findExecutable("pdftotext").isEmpty(); }

class PdfDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::QtApp();
        data = machine.DataFolder();
    }
    QString Host(const std::string& winPath) { return QString::fromStdString(machine.HostPath(winPath).string()); }

    testsupport::TempMachine machine;
    std::string data;
};

TEST_F(PdfDocumentTest, WrittenTextReadsBackPageByPage) {
    if (!HasPoppler()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    print::PdfDocument pdf;
    ASSERT_TRUE(pdf.SetPageSize(215.9, 279.4));
    ASSERT_TRUE(pdf.SetPageWidth(215.9));
    ASSERT_TRUE(pdf.SetFontSize(9.0));
    // One line of 66 to the page: 279.4 / 66 = 4.23 mm.
    const double h = 279.4 / 66.0;
    ASSERT_TRUE(pdf.TextOut("                              Quorvant   Conflict of Interest     Page 1", 3.0, h));
    // The hex escape ends at L, which is no hex digit; a letter from A to F in its place would be
    // read into the escape.
    ASSERT_TRUE(pdf.TextOut("     *** Search name *** M\xDCLLER (2 matches)", 3.0, 2 * h));
    ASSERT_TRUE(pdf.NewPage());
    ASSERT_TRUE(pdf.TextOut("Second page line", 3.0, h));
    const std::string file = data + "\\conflict.pdf";
    ASSERT_TRUE(pdf.SaveToFile(file)) << pdf.LastError();
    EXPECT_EQ(pdf.PageCount(), 2);

    // The -f and -l switches limit the text to one page, and the last "-" sends it to standard
    // output, where RunTool collects it.
    const std::optional<std::string> page1 = RunTool("pdftotext", {"-layout", "-f", "1", "-l", "1", Host(file), "-"});
    const std::optional<std::string> page2 = RunTool("pdftotext", {"-layout", "-f", "2", "-l", "2", Host(file), "-"});
    ASSERT_TRUE(page1 && page2);
    EXPECT_NE(Squeezed(*page1).find(" Quorvant Conflict of Interest Page 1\n"), std::string::npos) << *page1;
    // The Windows-1252 byte 0xDC is the letter U with diaeresis, here in UTF-8.
    EXPECT_NE(Squeezed(*page1).find("*** Search name *** M\xC3\x9CLLER (2 matches)\n"), std::string::npos)
        << *page1;
    // Text written after NewPage must not show on the page before it.
    EXPECT_EQ(page1->find("Second page line"), std::string::npos);
    EXPECT_NE(page2->find("Second page line"), std::string::npos) << *page2;

    const std::optional<std::string> info = RunTool("pdfinfo", {Host(file)});
    ASSERT_TRUE(info);
    EXPECT_EQ(InfoField(*info, "Pages"), "2");
    // 215.9 / 25.4 * 72 = 612 and 279.4 / 25.4 * 72 = 792. Only the start is compared, as pdfinfo
    // may add the name of the paper behind the size.
    EXPECT_EQ(InfoField(*info, "Page size").rfind("612 x 792 pts", 0), 0u) << *info;  // 215.9 x 279.4 mm
}

TEST_F(PdfDocumentTest, PiecesPlacedByTheirMeasuredWidthsJoinAndTheHitIsRed) {
    if (!HasPoppler()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    print::PdfDocument pdf;
    ASSERT_TRUE(pdf.SetPageSize(210, 297));
    ASSERT_TRUE(pdf.SetFontSize(9.0));
    // x runs along the line: each piece starts where the measured width of the one before it ends,
    // so a wrong width would show as a gap or an overlap in the joined name.
    double x = 3.0, width = 0;
    const double y = 297 / 66.0;
    for (const char* piece : {"     Client SMI", "THERS", "ON-JONES and more"}) {
        // Compared as a std::string, since == on two char pointers would compare addresses.
        const bool hit = std::string(piece) == "THERS";
        if (hit) {
            ASSERT_TRUE(pdf.SetTextColor(255, 0, 0));
        }
        ASSERT_TRUE(pdf.TextOut(piece, x, y));
        // Back to black before the next piece, as the colour holds for the text written after it
        // is set.
        if (hit) {
            ASSERT_TRUE(pdf.SetTextColor(0, 0, 0));
        }
        ASSERT_TRUE(pdf.TextWidth(piece, width));
        x += width;
    }
    const std::string file = data + "\\hits.pdf";
    ASSERT_TRUE(pdf.SaveToFile(file)) << pdf.LastError();

    const std::optional<std::string> text = RunTool("pdftotext", {"-layout", Host(file), "-"});
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("Client SMITHERSON-JONES and more"), std::string::npos) << *text;

    // Rendered, the page has red pixels only where the hit was written.
    const std::string prefix = (machine.Home() / "render").string();
    // With -singlefile the tool writes prefix.ppm without a page number. The picture goes to that
    // file, so RunTool returns an empty string, which still counts as success here.
    ASSERT_TRUE(RunTool("pdftoppm", {"-r", "100", "-singlefile", Host(file), QString::fromStdString(prefix)}));
    std::ifstream in(prefix + ".ppm", std::ios::binary);
    std::string magic;
    int w = 0, hgt = 0, maxValue = 0;
    in >> magic >> w >> hgt >> maxValue;
    // The one whitespace byte behind the header's last number is still unread; left there, it
    // would shift all the colour bytes by one.
    in.get();
    ASSERT_EQ(magic, "P6");
    // Three bytes for each pixel, row by row from the top; the cast widens the product before it
    // can overflow an int.
    std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * hgt * 3);
    in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
    // With no red pixel at all these bounds stay at w and -1, far from the positions expected
    // below.
    int red = 0, dark = 0, minRedX = w, maxRedX = -1;
    for (int row = 0; row < hgt; ++row)
        for (int col = 0; col < w; ++col) {
            const unsigned char* p = &pixels[(static_cast<std::size_t>(row) * w + col) * 3];
            // Blends at the edges of smoothed glyphs, such as 255, 128, 128, fall in neither class
            // and are not counted.
            if (p[0] > 180 && p[1] < 100 && p[2] < 100) {
                ++red;
                minRedX = std::min(minRedX, col);
                maxRedX = std::max(maxRedX, col);
            } else if (p[0] < 100 && p[1] < 100 && p[2] < 100) {
                ++dark;
            }
        }
    EXPECT_GT(red, 20);
    // The black pieces hold far more letters than the red one. If the red stayed on after the hit,
    // it would outweigh the black.
    EXPECT_GT(dark, red);
    // The red run stands where "THERS" does: after the 14 characters before it and
    // over about five character widths (9-point fixed-pitch glyphs are some 1.9 mm).
    double before = 0, hitWidth = 0;
    ASSERT_TRUE(pdf.TextWidth("     Client SMI", before));
    ASSERT_TRUE(pdf.TextWidth("THERS", hitWidth));
    // About 3.94 pixels to the millimetre, so the tolerances of 4 and 6 pixels stay below one
    // glyph of some 7.5 pixels.
    const double pxPerMm = 100 / 25.4;
    EXPECT_NEAR(minRedX, (3.0 + before) * pxPerMm, 4);
    EXPECT_NEAR(maxRedX, (3.0 + before + hitWidth) * pxPerMm, 6);
}

TEST_F(PdfDocumentTest, WidthsFollowTheFixedPitchAndTheFontSize) {
    print::PdfDocument pdf;
    double one = 0, four = 0, big = 0;
    ASSERT_TRUE(pdf.SetFontSize(9.0));
    ASSERT_TRUE(pdf.TextWidth("W", one));
    // Narrow, wide and blank characters together measure four times the W only if the pitch is
    // fixed.
    ASSERT_TRUE(pdf.TextWidth("i.W ", four));
    EXPECT_NEAR(four, 4 * one, 1e-6);
    EXPECT_GT(one, 1.5);
    EXPECT_LT(one, 2.3);
    ASSERT_TRUE(pdf.SetFontSize(18.0));
    ASSERT_TRUE(pdf.TextWidth("W", big));
    EXPECT_NEAR(big, 2 * one, 0.02);
    // Starts at -1, so the 0 shows that the call really set it.
    double empty = -1;
    ASSERT_TRUE(pdf.TextWidth("", empty));
    EXPECT_EQ(empty, 0);
}

TEST_F(PdfDocumentTest, BadArgumentsAndAnUnwritableFileAreRefusedWithTheReason) {
    print::PdfDocument pdf;
    struct Case {
        const char* what;
        bool result;
    };
    // The calls run here, in order, while the table is built; the loop below only looks at their
    // results.
    const Case cases[] = {
        {"zero width", pdf.SetPageSize(0, 297)},
        {"negative height", pdf.SetPageSize(210, -1)},
        {"NaN width", pdf.SetPageWidth(std::nan(""))},
        {"zero font", pdf.SetFontSize(0)},
        {"colour above 255", pdf.SetTextColor(256, 0, 0)},
        {"negative colour", pdf.SetTextColor(0, -1, 0)},
        {"infinite position", pdf.TextOut("x", INFINITY, 10)},
    };
    for (const Case& c : cases) EXPECT_FALSE(c.result) << c.what;
    EXPECT_FALSE(pdf.LastError().empty());

    ASSERT_TRUE(pdf.TextOut("kept", 10, 10));
    EXPECT_FALSE(pdf.SaveToFile(data + "\\no such folder\\out.pdf"));
    // The message quotes the Windows path as the caller gave it, not the host's.
    EXPECT_EQ(pdf.LastError(), "Unable to write the file " + data + "\\no such folder\\out.pdf.");
    EXPECT_FALSE(fs::FileExists(data + "\\no such folder\\out.pdf"));

    // A refused call changed nothing: the page is still A4 and the text black.
    const std::string file = data + "\\kept.pdf";
    ASSERT_TRUE(pdf.SaveToFile(file)) << pdf.LastError();
    // A plain return, not a skip: the checks above have run and count without poppler.
    if (!HasPoppler()) return;
    const std::optional<std::string> info = RunTool("pdfinfo", {Host(file)});
    ASSERT_TRUE(info);
    // No accepted call set a size, so this is what a new document starts with: 210 / 25.4 * 72 =
    // 595.3 and 297 / 25.4 * 72 = 841.9, in whole points.
    EXPECT_EQ(InfoField(*info, "Page size").rfind("595 x 842 pts", 0), 0u) << *info;
}

}  // namespace
