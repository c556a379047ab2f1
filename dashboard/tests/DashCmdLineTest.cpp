/*
 * Checks how the argument list becomes a run: data folder, timekeeper, date, and then pairs of
 * result name and report number. The table test feeds lists through ParseTallyboardCmdLine and
 * compares the accepted reports and the stop error, since reports found before a bad pair must
 * survive it. The other tests cover the three leading values and the rule for names that may be
 * written.
 */
#include <gtest/gtest.h>

#include "dashboard/DashCmdLine.h"

namespace {

using dashboard::ParseTallyboardCmdLine;

// Indexes 0 to 3 are fixed here, so the first pair's name is at 4, its number at 5, and each
// further pair starts two later.
std::vector<std::string> Args(std::initializer_list<std::string> pairs) {
    std::vector<std::string> args{"Tallyboard", "C:\\QVDATA", "JDS", "450314"};
    args.insert(args.end(), pairs);
    return args;
}

// namePos is the index in the whole argument list, not in the accepted reports. Skipped pairs
// therefore leave gaps: D.AB in the fourth pair has 4 + 3 * 2 = 10 even when it is the only
// report.
struct Expected {
    int namePos;
    std::string name;
    int number;
};

TEST(ParseTallyboardCmdLine, PairsInCommandLineOrder) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::vector<Expected> reports;
        // Empty when parsing ended without an error, which includes ending at an empty name. A
        // text here does not cancel the reports listed beside it.
        std::string stopError;
    };
    // The order of checks matters in these rows: the number is judged before the name, so a pair
    // numbered 0 is dropped without complaint about its backslash, while the same kind of name
    // with number 2 stops the list.
    const Case cases[] = {
        {"three arguments run nothing", Args({}), {}, ""},
        {"one pair", Args({"RABill.AB", "2"}), {{4, "RABill.AB", 2}}, ""},
        {"numbers 0, 10 and -1 are skipped, the pairs after them still run",
         Args({"A.AB", "0", "B.AB", "10", "C.AB", "-1", "D.AB", "9"}),
         {{10, "D.AB", 9}},
         ""},
        {"a fifth pair is ignored",
         Args({"A.AB", "1", "B.AB", "2", "C.AB", "3", "D.AB", "4", "E.AB", "5"}),
         {{4, "A.AB", 1}, {6, "B.AB", 2}, {8, "C.AB", 3}, {10, "D.AB", 4}},
         ""},
        {"a non-number stops that pair and the rest",
         Args({"A.AB", "1", "B.AB", "two", "C.AB", "3"}),
         {{4, "A.AB", 1}},
         "'two' is not a valid integer value"},
        {"a non-number in the first pair stops everything", Args({"A.AB", "3.0", "B.AB", "3"}), {},
         "'3.0' is not a valid integer value"},
        {"a name without its number", Args({"A.AB", "6", "B.AB"}), {{4, "A.AB", 6}},
         "'' is not a valid integer value"},
        {"an empty name ends the list", Args({"A.AB", "7", "", "8", "C.AB", "3"}), {{4, "A.AB", 7}}, ""},
        {"the same report twice runs twice", Args({"W.AB", "1", "W.AB", "1"}), {{4, "W.AB", 1}, {6, "W.AB", 1}},
         ""},
        {"a name with a backslash is refused", Args({"A.AB", "1", "..\\X.AB", "2", "C.AB", "3"}), {{4, "A.AB", 1}},
         "The result file name ..\\X.AB is not a plain file name; it is not written."},
        {"a skipped pair's name is never used", Args({"..\\A.AB", "0", "B.AB", "5"}), {{6, "B.AB", 5}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto cmd = ParseTallyboardCmdLine(c.args);
        // An assertion, not an expectation: the loop below indexes cmd.reports by the expected
        // count and would read past its end if fewer came back.
        ASSERT_EQ(cmd.reports.size(), c.reports.size());
        for (std::size_t i = 0; i < c.reports.size(); ++i) {
            EXPECT_EQ(cmd.reports[i].namePos, c.reports[i].namePos);
            EXPECT_EQ(cmd.reports[i].resultName, c.reports[i].name);
            EXPECT_EQ(cmd.reports[i].reportNum, c.reports[i].number);
        }
        EXPECT_EQ(cmd.stopError, c.stopError);
    }
}

TEST(ParseTallyboardCmdLine, RunValues) {
    const auto cmd = ParseTallyboardCmdLine(Args({}));
    EXPECT_EQ(cmd.dataFolder, "C:\\QVDATA");
    // Args passes three characters; the fourth is the blank added to reach the padded width.
    EXPECT_EQ(cmd.timekeeper, "JDS ");
    EXPECT_EQ(cmd.asOfDate, "450314");

    // The timekeeper is padded to four, never cut: a longer code matches no employee.
    EXPECT_EQ(ParseTallyboardCmdLine({"Tallyboard", "C:\\QVDATA", "", "450314"}).timekeeper, "    ");
    EXPECT_EQ(ParseTallyboardCmdLine({"Tallyboard", "C:\\QVDATA", "ABCDE", "450314"}).timekeeper, "ABCDE");
    // With the three leading values absent the parser must still return, with nothing to run.
    EXPECT_EQ(ParseTallyboardCmdLine({"Tallyboard"}).reports.size(), 0u);
}

// Dots inside a name are fine, but two in a row are refused even without a separator, as in a..b.
// A drive prefix such as C: is refused too, because it leads elsewhere without any slash.
TEST(IsPlainResultName, NothingOutsideTheDataFolder) {
    for (const char* good : {"RABill.AB", "WAtty.01", "a.b.c", "x"}) EXPECT_TRUE(dashboard::IsPlainResultName(good)) << good;
    for (const char* bad : {"..", ".", "..\\RABill.AB", "sub\\RABill.AB", "sub/RABill.AB", "/tmp/x", "C:x.AB",
                            "\\\\srv\\share\\x", "a..b", ""})
        EXPECT_FALSE(dashboard::IsPlainResultName(bad)) << bad;
}

}  // namespace
