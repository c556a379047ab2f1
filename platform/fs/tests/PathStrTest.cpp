/*
 * Checks the path functions that work on text alone, so nothing here touches a disk or needs a
 * fixture. The larger tests run a table of inputs with the expected results and name the row when
 * one fails. Two rules run through them: the backslash is the delimiter for splitting, and names
 * compare by the case pairs of Windows-1252, one byte to a character.
 */
#include <gtest/gtest.h>

#include "platform/fs/PathStr.h"

namespace {

struct SplitCase {
    const char* in;
    const char* path;
    const char* dir;
    const char* name;
    const char* ext;
    const char* drive;
};

TEST(PathStr, SplitsWindowsPaths) {
    const SplitCase cases[] = {
        {"C:\\QVDATA\\Yclient.lf", "C:\\QVDATA\\", "C:\\QVDATA", "Yclient.lf", ".lf", "C:"},
        {"C:\\Yclient.lf", "C:\\", "C:\\", "Yclient.lf", ".lf", "C:"},
        {"C:Yclient.lf", "C:", "C:", "Yclient.lf", ".lf", "C:"},
        {"C:\\", "C:\\", "C:\\", "", "", "C:"},
        {"Yclient.lf", "", "", "Yclient.lf", ".lf", ""},
        {"README", "", "", "README", "", ""},
        {"F:\\a.b\\README", "F:\\a.b\\", "F:\\a.b", "README", "", "F:"},
        {"F:\\x\\archive.tar.gz", "F:\\x\\", "F:\\x", "archive.tar.gz", ".gz", "F:"},
        {"F:\\x\\name.", "F:\\x\\", "F:\\x", "name.", ".", "F:"},
        {"\\\\srv\\share\\QV\\a.txt", "\\\\srv\\share\\QV\\", "\\\\srv\\share\\QV", "a.txt", ".txt", "\\\\srv\\share"},
        {"\\\\srv\\share\\", "\\\\srv\\share\\", "\\\\srv\\share", "", "", "\\\\srv\\share"},
        {"\\\\srv\\share", "\\\\srv\\", "\\\\srv", "share", "", "\\\\srv\\share"},
        {"\\QVDATA\\x", "\\QVDATA\\", "\\QVDATA", "x", "", ""},
        {"\\x", "\\", "\\", "x", "", ""},
        {"/usr/lib/x.so", "", "", "/usr/lib/x.so", ".so", ""},  // '/' is no Windows delimiter
        {"", "", "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(fs::ExtractFilePath(c.in), c.path);
        EXPECT_EQ(fs::ExtractFileDir(c.in), c.dir);
        EXPECT_EQ(fs::ExtractFileName(c.in), c.name);
        EXPECT_EQ(fs::ExtractFileExt(c.in), c.ext);
        EXPECT_EQ(fs::ExtractFileDrive(c.in), c.drive);
    }
}

TEST(PathStr, ChangesExtensionsAndDelimiters) {
    EXPECT_EQ(fs::ChangeFileExt("C:\\QV\\Yclient.clo", ".lf"), "C:\\QV\\Yclient.lf");
    EXPECT_EQ(fs::ChangeFileExt("C:\\QV\\README", ".txt"), "C:\\QV\\README.txt");
    EXPECT_EQ(fs::ChangeFileExt("C:\\a.b\\README", ".txt"), "C:\\a.b\\README.txt");
    // Only the last extension goes, and an empty replacement takes the dot with it.
    EXPECT_EQ(fs::ChangeFileExt("x.tar.gz", ""), "x.tar");

    EXPECT_EQ(fs::IncludeTrailingPathDelimiter("C:\\QV"), "C:\\QV\\");
    EXPECT_EQ(fs::IncludeTrailingPathDelimiter("C:\\QV\\"), "C:\\QV\\");
    EXPECT_EQ(fs::IncludeTrailingPathDelimiter(""), "\\");
    EXPECT_EQ(fs::ExcludeTrailingPathDelimiter("C:\\QV\\"), "C:\\QV");
    EXPECT_EQ(fs::ExcludeTrailingPathDelimiter("C:\\"), "C:");
    EXPECT_EQ(fs::ExcludeTrailingPathDelimiter("C:\\QV"), "C:\\QV");
}

TEST(PathStr, MatchesMaskByWindowsRules) {
    struct Case {
        const char* name;
        const char* mask;
        bool match;
    };
    const Case cases[] = {
        {"README", "*.*", true},
        {"a.b.c", "*.*", true},
        {"README", "*", true},
        {"README", "README.*", true},
        {"README.TXT", "README.*", true},
        {"README", "*.", true},
        {"a.txt", "*.", false},
        {"TRIN01.RME", "TRIN??.RME", true},
        {"trin01.rme", "TRIN??.RME", true},
        {"TRIN1.RME", "TRIN??.RME", false},
        {"TRIN001.RME", "TRIN??.RME", false},
        {"TRINAB.RMEX", "TRIN??.RME", false},
        {"TRIN01", "TRIN??.*", true},
        {"a.b", "a?b", true},  // '?' is any one character, a dot too
        {"ab", "a?b", false},
        {"Yclient.lf", "y*.LF", true},
        {"Yclient.lfx", "y*.LF", false},
        {"aXbXc", "a*b*c", true},
        {"aXbX", "a*b*c", false},
        {"abcabd", "*abd", true},
        {"", "*", true},
        {"", "?", false},
        {"\xE9t\xE9.txt", "\xC9T\xC9.TXT", true},  // Windows-1252 letters fold too
        {"x[1].txt", "x[1].txt", true},           // brackets are plain characters
        {"x1.txt", "x[1].txt", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " ~ " + c.mask);
        EXPECT_EQ(fs::MatchesMask(c.name, c.mask), c.match);
    }
}

TEST(PathStr, ComparesNamesWithoutRegardToCase) {
    EXPECT_TRUE(fs::SameFileName("YClient.lf", "YCLIENT.LF"));
    EXPECT_FALSE(fs::SameFileName("YClient.lf", "YClient.lc"));
    EXPECT_FALSE(fs::SameFileName("a", "ab"));
    // Raw bytes would say the opposite, as a (0x61) is above B (0x42); the order is that of the
    // folded letters.
    EXPECT_LT(fs::CompareFileName("apple", "BANANA"), 0);
    EXPECT_GT(fs::CompareFileName("b", "A"), 0);
    // This pair lies 0x10 apart, where 0xE9 and 0xC9 lie 0x20 apart, so folding by one fixed
    // distance would miss it.
    EXPECT_EQ(fs::CompareFileName("\x9A", "\x8A"), 0);  // s caron
    // These lie 0x20 apart just as many letter pairs do, so folding by that distance without a
    // look at the character would make them equal.
    EXPECT_NE(fs::CompareFileName("\xF7", "\xD7"), 0);  // division and multiplication signs stay apart
}

}  // namespace
