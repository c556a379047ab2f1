// Lines of text files ended as Windows, Unix and old Macintosh programs end them, whole
// and read from a file a piece at a time, and the files that are no single-byte text.
#include "TempHome.h"
#include "platform/fs/TextLines.h"

namespace {

using Lines = std::vector<std::string>;
using TextFiles = fstest::TempHome;

// Both tests below run this table, once on the bytes in memory and once through a file, so a row
// added here has to hold for TextLines and for TTextLineReader alike.
const struct {
    const char* what;
    std::string bytes;
    Lines lines;
} kCases[] = {
    {"CR LF", "A\r\nB\r\n", {"A", "B"}},
    {"LF", "A\nB\n", {"A", "B"}},
    {"a lone CR", "A\rB\r", {"A", "B"}},
    {"mixed", "A\r\nB\nC\rD", {"A", "B", "C", "D"}},
    {"no final break", "A\r\nB", {"A", "B"}},
    {"empty lines", "\r\n\n\r\rA", {"", "", "", "", "A"}},
    {"CR CR LF is two breaks", "A\r\r\nB", {"A", "", "B"}},
    {"LF CR is two breaks", "A\n\rB", {"A", "", "B"}},
    {"nothing", "", {}},
    {"Windows-1252 bytes as they are", "Gr\xFC\xDF" "e\t\x80\r\n", {"Gr\xFC\xDF" "e\t\x80"}},
};

TEST(TextLines, EveryKindOfLineEnd) {
    for (const auto& c : kCases) EXPECT_EQ(fs::TextLines(c.bytes), c.lines) << c.what;
}

// ReadLine's false ends the loop, so Failed is asked afterwards: otherwise a read error would pass
// for the end of the file and merely give fewer lines.
Lines ReadAll(const std::string& winPath) {
    fs::TTextLineReader reader;
    EXPECT_TRUE(reader.Open(winPath));
    Lines lines;
    for (std::string line; reader.ReadLine(line);) lines.push_back(line);
    EXPECT_FALSE(reader.Failed());
    return lines;
}

TEST_F(TextFiles, TheReaderGivesTheSameLines) {
    for (const auto& c : kCases) {
        // Written as IN.TXT and opened as in.txt, so the name also has to be found without regard
        // to case.
        WriteHost(driveC() / "IN.TXT", c.bytes);
        EXPECT_EQ(ReadAll("C:\\in.txt"), c.lines) << c.what;
    }
}

// Lines longer than the reader's piece, and a CR LF split between two pieces.
TEST_F(TextFiles, LinesAcrossThePiecesTheReaderReads) {
    const std::string longLine(200000, 'x');
    std::string bytes = longLine + "\r\n";
    const std::size_t piece = 65536;
    // The long line with its CR LF is 200002 bytes, 3394 into the fourth piece. 65536 - 3394 - 1 =
    // 62141 letters bring the total to 262143, so the CR is the last byte of the fourth piece and
    // the LF the first of the fifth.
    const std::string toBoundary(piece - bytes.size() % piece - 1, 'y');  // its CR ends a piece
    bytes += toBoundary + "\r\nlast\r";
    WriteHost(driveC() / "BIG.TXT", bytes);
    const Lines lines = ReadAll("C:\\BIG.TXT");
    // ASSERT, not EXPECT, because the lines are indexed next.
    ASSERT_EQ(lines.size(), 3u);
    // Compared inside EXPECT_TRUE so that a failure prints a length and not 200000 characters.
    EXPECT_TRUE(lines[0] == longLine) << "the long line, " << lines[0].size() << " bytes";
    EXPECT_TRUE(lines[1] == toBoundary) << "the line up to the boundary, " << lines[1].size() << " bytes";
    EXPECT_EQ(lines[2], "last");
}

TEST_F(TextFiles, AFileThatCannotBeOpenedReadsNothing) {
    fs::TTextLineReader reader;
    EXPECT_FALSE(reader.Open("C:\\MISSING.TXT"));
    // Starts non-empty to show that a refused read clears the caller's string.
    std::string line = "old";
    EXPECT_FALSE(reader.ReadLine(line));
    EXPECT_TRUE(line.empty());
    EXPECT_FALSE(reader.Open("C:\\"));
}

TEST_F(TextFiles, FilesThatAreNoSingleByteText) {
    // Strings holding NULs are built with a length, since a plain literal would end at the first
    // one. The marked UTF-16 rows hold NULs too, so the mark has to win over the NUL check.
    const struct {
        const char* what;
        std::string bytes;
        fs::TTextKind kind;
    } cases[] = {
        {"Windows-1252", "Caf\xE9\tM\xFCller\r\n", fs::TTextKind::SingleByte},
        {"empty", "", fs::TTextKind::SingleByte},
        {"UTF-8 mark", "\xEF\xBB\xBF" "A\tB\r\n", fs::TTextKind::Utf8Bom},
        {"UTF-16 little-endian mark", std::string("\xFF\xFE" "A\0\t\0", 6), fs::TTextKind::Utf16},
        {"UTF-16 big-endian mark", std::string("\xFE\xFF\0A", 4), fs::TTextKind::Utf16},
        {"UTF-16 without a mark", std::string("A\0\t\0B\0", 6), fs::TTextKind::NulBytes},
        {"a NUL far into the file", std::string(100000, 'a') + std::string(1, '\0'), fs::TTextKind::NulBytes},
    };
    for (const auto& c : cases) {
        WriteHost(driveC() / "IN.TXT", c.bytes);
        EXPECT_EQ(fs::CheckSingleByteText("C:\\IN.TXT"), c.kind) << c.what;
    }
    EXPECT_EQ(fs::CheckSingleByteText("C:\\MISSING.TXT"), fs::TTextKind::Unreadable);
}

}  // namespace
