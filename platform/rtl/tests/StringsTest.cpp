/*
 * Fixes the behaviour of the byte-string helpers: trimming, case folding, comparing, searching,
 * slicing and replacing. Positions count from 1, and a search that finds nothing gives 0. Two
 * families of case functions are kept apart: the plain ones fold only ASCII letters, while the
 * Ansi ones also fold accented Windows-1252 letters. Many rows cover arguments out of range, where
 * the helpers return a defined result instead of failing.
 */
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace {

TEST(Strings, TrimRemovesEveryControlAndBlank)
{
    struct Case {
        std::string in, both, left, right;
    };
    // Blanks and control bytes are stripped at the ends only, so the blank inside "a b" survives.
    // The s suffix keeps the embedded NUL bytes, which a plain literal would cut off at the first
    // one.
    const Case cases[] = {
        {"", "", "", ""},
        {"   ", "", "", ""},
        {"abc", "abc", "abc", "abc"},
        {"  a b  ", "a b", "a b  ", "  a b"},
        {"\t\r\n x\x01\x1F", "x", "x\x01\x1F", "\t\r\n x"},
        {"\0a\0"s, "a", "a\0"s, "\0a"s},
        // a no-break space is a character, not a blank
        {"\xA0x\xA0", "\xA0x\xA0", "\xA0x\xA0", "\xA0x\xA0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rtl::Trim(c.in), c.both) << c.in;
        EXPECT_EQ(rtl::TrimLeft(c.in), c.left) << c.in;
        EXPECT_EQ(rtl::TrimRight(c.in), c.right) << c.in;
    }
}

TEST(Strings, CaseConversion)
{
    // One string holds ASCII letters, accented lower-case letters, their upper-case partners in
    // the same order, and signs without a partner, so each function's reach shows in a single
    // comparison.
    const std::string mixed = "abz ABZ 09 \xE9\xE0\xFE\x9A\x9C\x9E\xFF \xC9\xC0\xDE\x8A\x8C\x8E\x9F \xDF\xB5\xF7\xD7";
    EXPECT_EQ(rtl::UpperCase(mixed), "ABZ ABZ 09 \xE9\xE0\xFE\x9A\x9C\x9E\xFF \xC9\xC0\xDE\x8A\x8C\x8E\x9F \xDF\xB5\xF7\xD7");
    EXPECT_EQ(rtl::LowerCase(mixed), "abz abz 09 \xE9\xE0\xFE\x9A\x9C\x9E\xFF \xC9\xC0\xDE\x8A\x8C\x8E\x9F \xDF\xB5\xF7\xD7");
    // sharp s, micro sign, division and multiplication signs have no other case
    EXPECT_EQ(rtl::AnsiUpperCase(mixed), "ABZ ABZ 09 \xC9\xC0\xDE\x8A\x8C\x8E\x9F \xC9\xC0\xDE\x8A\x8C\x8E\x9F \xDF\xB5\xF7\xD7");
    EXPECT_EQ(rtl::AnsiLowerCase(mixed), "abz abz 09 \xE9\xE0\xFE\x9A\x9C\x9E\xFF \xE9\xE0\xFE\x9A\x9C\x9E\xFF \xDF\xB5\xF7\xD7");
    EXPECT_EQ(rtl::UpCase('q'), 'Q');
    // Folds ASCII only, like UpperCase: the accented byte comes back unchanged.
    EXPECT_EQ(rtl::UpCase('\xE9'), '\xE9');
}

TEST(Strings, Comparisons)
{
    EXPECT_EQ(rtl::CompareText("abc", "ABC"), 0);
    EXPECT_LT(rtl::CompareText("abc", "ABD"), 0);
    // When one text is a prefix of the other, ignoring case, the longer one sorts after it.
    EXPECT_GT(rtl::CompareText("abcd", "ABC"), 0);
    EXPECT_LT(rtl::CompareText("", "a"), 0);
    // letters fold to upper case, so '_' (after 'Z') sorts after every letter
    EXPECT_GT(rtl::CompareText("_", "a"), 0);
    // Case counts here: 'B' is 0x42 and 'a' is 0x61, so the capital comes first, the reverse of
    // what CompareText would say.
    EXPECT_LT(rtl::CompareStr("B", "a"), 0);
    // 0xE9 is 233 against 122 for 'z'; read as a signed char it would be -23 and sort first.
    EXPECT_GT(rtl::CompareStr("\xE9", "z"), 0);  // bytes compare unsigned
    EXPECT_EQ(rtl::CompareStr("same", "same"), 0);

    EXPECT_TRUE(rtl::SameText("Yclient.LF", "YCLIENT.lf"));
    EXPECT_FALSE(rtl::SameText("a", "ab"));
    EXPECT_FALSE(rtl::SameText("\xE9", "\xC9"));
    EXPECT_TRUE(rtl::AnsiSameText("\xE9t\xE9", "\xC9T\xC9"));
    EXPECT_FALSE(rtl::AnsiSameText("\xE9", "e"));
}

TEST(Strings, PosAndPosEx)
{
    struct Case {
        const char* sub;
        const char* s;
        int offset, expected;
    };
    // The offset limits where a match may start, but the result still counts from the start of the
    // text: "na" from 4 is found at 5, and from 6 only "a" is left. An empty substring is never
    // found, and offsets 0 and 7 lie outside the six characters.
    const Case cases[] = {
        {"a", "banana", 1, 2}, {"na", "banana", 1, 3}, {"na", "banana", 4, 5}, {"na", "banana", 6, 0},
        {"x", "banana", 1, 0}, {"", "banana", 1, 0},   {"a", "", 1, 0},        {"banana", "banana", 1, 1},
        {"bananas", "banana", 1, 0}, {"a", "banana", 0, 0}, {"a", "banana", 7, 0}, {"a", "banana", 6, 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rtl::PosEx(c.sub, c.s, c.offset), c.expected) << c.sub << " in " << c.s << " from " << c.offset;
        if (c.offset == 1) {
            EXPECT_EQ(rtl::Pos(c.sub, c.s), c.expected);
        }
    }
}

TEST(Strings, CopyIsTolerantOfItsArguments)
{
    struct Case {
        int index, count;
        const char* expected;
    };
    // An index below 1 is treated as 1 without shortening the count, so -5 with count 2 still
    // gives "ab". The row with count 2147483647 would overflow an int if index and count were
    // simply added.
    const Case cases[] = {
        {1, 3, "abc"},  {2, 2, "bc"},   {4, 100, "def"}, {6, 1, "f"},   {7, 1, ""},       {100, 5, ""},
        {0, 3, "abc"},  {-5, 2, "ab"},  {2, 0, ""},      {2, -1, ""},   {1, 2147483647, "abcdef"},
        {-2147483647 - 1, 1, "a"},
    };
    for (const Case& c : cases) EXPECT_EQ(rtl::Copy("abcdef", c.index, c.count), c.expected) << c.index << "," << c.count;
    EXPECT_EQ(rtl::Copy("", 1, 1), "");
}

TEST(Strings, DeleteAndInsert)
{
    struct DeleteCase {
        int index, count;
        const char* expected;
    };
    // Unlike Copy, an index of 0 is not moved up to 1: nothing is deleted. A count past the end
    // removes just what is there.
    const DeleteCase deletes[] = {
        {1, 2, "cdef"}, {3, 100, "ab"}, {6, 1, "abcde"}, {7, 1, "abcdef"}, {0, 2, "abcdef"}, {2, 0, "abcdef"},
        {2, -3, "abcdef"},
    };
    for (const DeleteCase& c : deletes) {
        std::string s = "abcdef";
        rtl::Delete(s, c.index, c.count);
        EXPECT_EQ(s, c.expected) << c.index << "," << c.count;
    }
    struct InsertCase {
        int index;
        const char* expected;
    };
    // Insert clamps at both ends: below 1 it puts the text in front, and beyond the end it
    // appends.
    const InsertCase inserts[] = {{1, "XYabc"}, {2, "aXYbc"}, {4, "abcXY"}, {99, "abcXY"}, {0, "XYabc"}, {-4, "XYabc"}};
    for (const InsertCase& c : inserts) {
        std::string s = "abc";
        rtl::Insert("XY", s, c.index);
        EXPECT_EQ(s, c.expected) << c.index;
    }
}

TEST(Strings, StringOfCharAndReplace)
{
    EXPECT_EQ(rtl::StringOfChar('Z', 7), "ZZZZZZZ");
    EXPECT_EQ(rtl::StringOfChar(' ', 0), "");
    EXPECT_EQ(rtl::StringOfChar(' ', -3), "");

    // Without rfReplaceAll just the first match is replaced.
    EXPECT_EQ(rtl::StringReplace("a/b/c", "/", "-"), "a-b/c");
    EXPECT_EQ(rtl::StringReplace("a/b/c", "/", "-", rtl::rfReplaceAll), "a-b-c");
    // Inserted text is not searched again: three matches of "a" give six letters, where rescanning
    // would never finish.
    EXPECT_EQ(rtl::StringReplace("aaa", "a", "aa", rtl::rfReplaceAll), "aaaaaa");
    EXPECT_EQ(rtl::StringReplace("X.lf and x.LF", "x.lf", "Y", rtl::rfReplaceAll), "X.lf and x.LF");
    EXPECT_EQ(rtl::StringReplace("X.lf and x.LF", "x.lf", "Y", rtl::rfReplaceAll | rtl::rfIgnoreCase), "Y and Y");
    // Ignoring case here also covers accented letters, so 0xC9 matches 0xE9, which SameText would
    // keep apart.
    EXPECT_EQ(rtl::StringReplace("\xC9t\xE9", "\xE9", "e", rtl::rfReplaceAll | rtl::rfIgnoreCase), "ete");
    EXPECT_EQ(rtl::StringReplace("abc", "", "x", rtl::rfReplaceAll), "abc");
}

}  // namespace
