/*
 * Tests the comparison with stored output in two parts: the text of the diff, and the expectation
 * that holds bytes against a file. Mismatches made on purpose are wrapped in gtest's macro for
 * expected failures, so the test passes when the failure is reported with the right text. The
 * update mode is switched on through the environment for one call and writes into a temporary
 * machine's folder.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "testsupport/Golden.h"
#include "testsupport/TempMachine.h"

namespace {

using testsupport::UnifiedDiff;

TEST(UnifiedDiff, ShowsChangedLinesWithContext) {
    struct Case {
        const char* name;
        std::string expected;
        std::string actual;
        std::string diff;
    };
    const Case cases[] = {
        {"equal", "a\nb\n", "a\nb\n", ""},
        {"changed in the middle", "1\n2\n3\n4\n5\n6\n7\n8\n9\n", "1\n2\n3\n4\nFIVE\n6\n7\n8\n9\n",
         "--- want\n+++ got\n@@ -2,7 +2,7 @@\n 2\n 3\n 4\n-5\n+FIVE\n 6\n 7\n 8\n"},
        {"added at the end", "a\nb\n", "a\nb\nc\n", "--- want\n+++ got\n@@ -1,2 +1,3 @@\n a\n b\n+c\n"},
        {"removed at the start", "x\na\nb\n", "a\nb\n", "--- want\n+++ got\n@@ -1,3 +1,2 @@\n-x\n a\n b\n"},
        {"into an empty file", "", "a\n", "--- want\n+++ got\n@@ -0,0 +1,1 @@\n+a\n"},
        {"line ends and code page are visible", "Total\r\n", "Total\n\x84",
         "--- want\n+++ got\n@@ -1,1 +1,2 @@\n-Total\\r\n+Total\n+\\x84\n\\ No newline at end of file\n"},
        {"two changes far apart are two hunks", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n", "X\n2\n3\n4\n5\n6\n7\n8\n9\nY\n",
         "--- want\n+++ got\n@@ -1,4 +1,4 @@\n-1\n+X\n 2\n 3\n 4\n@@ -7,4 +7,4 @@\n 7\n 8\n 9\n-10\n+Y\n"},
        {"two changes close together are one hunk", "1\n2\n3\n4\n5\n6\n7\n8\n", "X\n2\n3\n4\n5\n6\n7\nY\n",
         "--- want\n+++ got\n@@ -1,8 +1,8 @@\n-1\n+X\n 2\n 3\n 4\n 5\n 6\n 7\n-8\n+Y\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(UnifiedDiff(c.expected, c.actual, "want", "got"), c.diff) << c.name;
}

TEST(ExpectMatchesGolden, PassesOnTheSameBytes) {
    testsupport::ExpectMatchesGolden("CLIENT LIST\r\nM\xFCller & S\xF6hne\r\n\x84Page\x93 1\r\n",
                                     QV_TEST_SOURCE_DIR "/golden/ClientList.txt");
}

TEST(ExpectMatchesGolden, FailsWithTheDifference) {
    // The macro looks for a part of the message, here the changed lines as the diff prints them:
    // byte FC appears as the four characters \xFC.
    EXPECT_NONFATAL_FAILURE(testsupport::ExpectMatchesGolden("CLIENT LIST\r\nMueller & S\xF6hne\r\n\x84Page\x93 1\r\n",
                                                             QV_TEST_SOURCE_DIR "/golden/ClientList.txt"),
                            "-M\\xFCller & S\\xF6hne\\r\n+Mueller & S\\xF6hne\\r\n");
    // A missing file is a nonfatal failure too, and its message must name the setting that writes
    // it.
    EXPECT_NONFATAL_FAILURE(testsupport::ExpectMatchesGolden("x", QV_TEST_SOURCE_DIR "/golden/NoSuchFile.txt"),
                            "QV_UPDATE_GOLDEN=1");
}

TEST(ExpectMatchesGolden, UpdateModeWritesTheFile) {
    testsupport::TempMachine machine;
    const std::filesystem::path golden = machine.Home() / "golden" / "New.txt";
    const std::string bytes = "A\r\n\xE9\r\n";
    ::setenv("QV_UPDATE_GOLDEN", "1", 1);
    testsupport::ExpectMatchesGolden(bytes, golden);
    ::unsetenv("QV_UPDATE_GOLDEN");

    std::ifstream in(golden, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), bytes);
    // With the variable unset again this call compares, so the file just written must also match.
    testsupport::ExpectMatchesGolden(bytes, golden);
}

}  // namespace
