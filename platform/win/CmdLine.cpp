/*
 * Splits a Windows command line into arguments and builds one from arguments. SplitCommandLine
 * reads the program's name by its own simpler rule and leaves the rest to ReadArguments, which
 * SplitArguments uses from the start. QuoteArgument is the inverse of ReadArguments for one
 * argument, so the backslash and quote handling of the two must change together.
 */
#include "platform/win/CmdLine.h"

#include <cstddef>

namespace win {

namespace {

bool IsSeparator(char c) { return c == ' ' || c == '\t'; }

std::size_t SkipSeparators(std::string_view s, std::size_t i) {
    while (i < s.size() && IsSeparator(s[i])) ++i;
    return i;
}

// Reads the arguments from position i on and appends them to out.
void ReadArguments(std::string_view s, std::size_t i, std::vector<std::string>& out) {
    for (;;) {
        i = SkipSeparators(s, i);
        if (i >= s.size()) return;
        // Reaching this point means that an argument has begun, so it is pushed even if it stays
        // empty; that is how "" yields an empty argument.
        std::string arg;
        bool quoted = false;
        while (i < s.size()) {
            const char c = s[i];
            if (c == '\\') {
                // Takes the whole run of backslashes at once, since its meaning depends on what
                // follows. Five before a quote give two backslashes and a literal quote; five
                // before a letter stay five.
                std::size_t n = 0;
                while (i < s.size() && s[i] == '\\') {
                    ++n;
                    ++i;
                }
                if (i < s.size() && s[i] == '"') {
                    arg.append(n / 2, '\\');
                    if (n % 2 == 1) {
                        arg += '"';
                        ++i;
                    }
                    // An even run leaves the quote to the next turn, where it groups.
                } else {
                    arg.append(n, '\\');
                }
                continue;
            }
            if (c == '"') {
                // Only inside a quoted part does a doubled quote stand for one: "a""b" gives a"b.
                // Outside, the first quote opens a part and the second closes it.
                if (quoted && i + 1 < s.size() && s[i + 1] == '"') {
                    arg += '"';
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
                continue;
            }
            if (!quoted && IsSeparator(c)) break;
            arg += c;
            ++i;
        }
        out.push_back(std::move(arg));
    }
}

// Backslashes alone need no quotes, because the reader takes them literally unless a quote
// follows. An empty argument needs them, or it would vanish between the blanks.
bool NeedsQuotes(std::string_view s) {
    if (s.empty()) return true;
    for (char c : s)
        if (IsSeparator(c) || c == '"') return true;
    return false;
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view s) {
    std::vector<std::string> out;
    std::size_t i = SkipSeparators(s, 0);
    if (i >= s.size()) return out;
    std::string name;
    bool quoted = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && IsSeparator(c)) break;
        name += c;
    }
    out.push_back(std::move(name));
    // i stands on the separator that ended the name or at the end of the line; ReadArguments copes
    // with both.
    ReadArguments(s, i, out);
    return out;
}

std::vector<std::string> SplitArguments(std::string_view arguments) {
    std::vector<std::string> out;
    ReadArguments(arguments, 0, out);
    return out;
}

std::string QuoteArgument(std::string_view arg) {
    if (!NeedsQuotes(arg)) return std::string(arg);
    std::string out = "\"";
    // Backslashes are held back until the next character shows whether they must be doubled.
    std::size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            // Doubles the pending backslashes and adds one for the quote itself: with one
            // backslash pending, three are written before the quote, which read back as one
            // backslash and a literal quote.
            out.append(backslashes * 2 + 1, '\\');
        } else {
            out.append(backslashes, '\\');
        }
        backslashes = 0;
        out += c;
    }
    // The closing quote must not be escaped by backslashes that end the argument.
    out.append(backslashes * 2, '\\');
    out += '"';
    return out;
}

std::string JoinCommandLine(const std::vector<std::string>& arguments) {
    std::string out;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) out += ' ';
        if (i == 0) {
            // The name does not go through QuoteArgument, as the reader of the name knows no
            // escapes and would keep added backslashes. An empty name becomes "" so that the first
            // argument does not take its place.
            const std::string& name = arguments[0];
            bool blank = name.empty();
            for (char c : name) blank = blank || IsSeparator(c);
            out += blank ? "\"" + name + "\"" : name;
        } else {
            out += QuoteArgument(arguments[i]);
        }
    }
    return out;
}

}  // namespace win
