#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/CmdLine.h"

namespace {

using Args = std::vector<std::string>;

TEST(SplitCommandLine, TheWindowsRules) {
    struct Case {
        std::string line;
        Args args;
    } cases[] = {
        // Blanks and tabs separate, in runs; nothing before the name or after the last.
        {"Entrovo.exe 450314 1", {"Entrovo.exe", "450314", "1"}},
        {"  Tallyboard.exe\tC:\\QVDATA  JDS   450314 ", {"Tallyboard.exe", "C:\\QVDATA", "JDS", "450314"}},
        {"", {}},
        {" \t ", {}},
        {"KRV", {"KRV"}},
        // A quoted part holds blanks and may sit inside an argument.
        {"Besks.exe \"450314Cases X\" 1 X", {"Besks.exe", "450314Cases X", "1", "X"}},
        {"p ab\"c d\"e", {"p", "abc de"}},
        {"p \"\" x", {"p", "", "x"}},
        {"p \"a b", {"p", "a b"}},  // left open: to the end
        // Two quotes inside a quoted part are one literal quote, and the part goes on.
        {"p \"a\"\"b c\"", {"p", "a\"b c"}},
        {"p \"\"\"", {"p", "\""}},
        // Backslashes are literal except before a quote.
        {"p C:\\QVDATA\\ D:\\a\\\\b", {"p", "C:\\QVDATA\\", "D:\\a\\\\b"}},
        {"p a\\\"b", {"p", "a\"b"}},            // 1 backslash + quote: a literal quote
        {"p a\\\\\"b c\"", {"p", "a\\b c"}},     // 2 + quote: one backslash, the quote groups
        {"p a\\\\\\\"b", {"p", "a\\\"b"}},       // 3 + quote: one backslash and a literal quote
        {"p \"C:\\Out dir\\\\\" x", {"p", "C:\\Out dir\\", "x"}},
        {"p \"C:\\Out\\\" x", {"p", "C:\\Out\" x"}},  // the system's own trap: \" does not close
        // The program's name knows no escapes; quotes in it only group.
        {"\"C:\\My Apps\\Entrovo.exe\" 450314", {"C:\\My Apps\\Entrovo.exe", "450314"}},
        {"C:\\a\\\"b c\" d", {"C:\\a\\b c", "d"}},
        // Windows-1252 bytes are ordinary characters; 0xA0 is no blank.
        {"p \x84\x93quoted\x94 a\xA0" "b", {"p", "\x84\x93quoted\x94", "a\xA0" "b"}},
    };
    for (const Case& c : cases) EXPECT_EQ(win::SplitCommandLine(c.line), c.args) << c.line;
}

TEST(SplitArguments, HasNoProgramName) {
    EXPECT_EQ(win::SplitArguments("\"a\\\"b\" c"), (Args{"a\"b", "c"}));
    EXPECT_EQ(win::SplitArguments("   "), Args{});
}

TEST(JoinCommandLine, SplitsBackToTheSameArguments) {
    const Args cases[] = {
        {"C:\\My Apps\\Entrovo.exe", "450314", "1"},
        {"p", "", "a b", "tab\there", "quote\"inside", "ends\\", "ends in blank\\", "\\\\\"", "\x84\xA0"},
        {"p", "C:\\QVDATA\\", "\"", "\\\"", "a\\\\b"},
    };
    for (const Args& args : cases) {
        const std::string line = win::JoinCommandLine(args);
        EXPECT_EQ(win::SplitCommandLine(line), args) << line;
    }
    EXPECT_EQ(win::QuoteArgument("450314"), "450314");
    EXPECT_EQ(win::QuoteArgument("a b\\"), "\"a b\\\\\"");
    EXPECT_EQ(win::QuoteArgument(""), "\"\"");
}

}  // namespace
