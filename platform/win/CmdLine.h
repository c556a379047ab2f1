#pragma once
// A command line written as one string, taken apart the way the startup code of a
// Windows program takes it apart, and an argument vector put back into one.
//
// The rules, for every argument after the program's name:
//  - blanks and tabs outside quotes separate arguments; runs of them count once;
//  - a double quote begins or ends a quoted part, which may hold blanks; a quoted
//    part can sit inside an argument (ab"c d"e is one argument, abc de);
//  - inside a quoted part, two double quotes in a row give one literal quote and the
//    part goes on;
//  - 2n backslashes before a double quote give n backslashes, and the quote works as
//    above; 2n+1 backslashes before a double quote give n backslashes and a literal
//    quote; backslashes anywhere else are literal (C:\QVDATA\ stays as it is);
//  - a quote left open runs to the end of the line;
//  - "" on its own is an empty argument.
// The program's name (the first word) knows no escapes: double quotes in it only
// group, and it ends at the first blank or tab outside them.
//
// Bytes are bytes: nothing but blank, tab, '"' and '\' means anything, so Windows-1252
// text (0x84, 0xA0...) passes through unchanged.
#include <string>
#include <string_view>
#include <vector>

namespace win {

// The program's name followed by its arguments. An empty or all-blank line gives an
// empty vector; a line of only a name gives one element.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// Only the argument rules: for the text after the program's name.
std::vector<std::string> SplitArguments(std::string_view arguments);

// One argument written so that SplitArguments gives it back unchanged: as it is when
// it needs nothing, else in quotes with the backslashes before a quote doubled.
std::string QuoteArgument(std::string_view argument);

// The arguments joined by single blanks, each through QuoteArgument; the first one
// (the program's name) is quoted only when it holds a blank or a tab.
std::string JoinCommandLine(const std::vector<std::string>& arguments);

}  // namespace win
