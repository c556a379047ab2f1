/*
 * Puts names, codes and times into the fixed forms the conflict check compares, finds search words
 * in text and orders the result lines. ConflictNormalForm combines the padding helpers with
 * NoVowels, so every stored entry gets its widths and consonant key by one path. Words are
 * searched in two ways: IsThereAMatch tests one word along with the characters beside it, while
 * TWordMatcher reports which of many words occur at all, without looking at their neighbours. The
 * matcher builds its tables once in the constructor and keeps scratch state between calls; the
 * free functions keep none.
 */
#include "conflict/ConflictText.h"

#include <algorithm>
#include <queue>

#include "platform/rtl/SysUtils.h"
#include "tables/NarrativeExpansion.h"

namespace conflict {

namespace {

// A letter for the word rule: A to Z once in capitals. An accented letter's capital is
// none of them, so it counts as no letter.
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Thirty digits for the values 1 to 30, the value n standing at index n - 1. Zero is written
// separately as '0'.
constexpr std::string_view kTimeCodeDigits = "123456789ABCDEFGHIJKLMNOPQRSTU";
constexpr std::string_view kPunctuationMarks = "~`!@#$%^&*()_+=|{}[]?/\\:;\"<>,.";

}  // namespace

std::string NoVowels(std::string_view text) {
    std::string key;
    for (char c : text)
        if (c != ' ' && c != 'A' && c != 'E' && c != 'I' && c != 'O' && c != 'U' && c != 'Y') key += c;
    // "SMITH" gives "SMTH", but "OAK" would leave only "K" and so stays "OAK".
    return key.size() >= 2 ? key : std::string(text);
}

std::string LeftIn(std::string_view text, std::size_t width) {
    std::string s(text.substr(0, width));
    s.resize(width, ' ');
    return s;
}

std::string RightIn(std::string_view text, std::size_t width) {
    // Text that is too long loses its right end here too, although shorter text is aligned to the
    // right.
    if (text.size() >= width) return std::string(text.substr(0, width));
    return std::string(width - text.size(), ' ') + std::string(text);
}

// The last name is cut to 30 characters before its capitals and key are made, so characters beyond
// that never influence the key. An empty matter becomes seven blanks through RightIn.
TConflictNormalForm ConflictNormalForm(std::string_view client, std::string_view matter, std::string_view lastName,
                                       std::string_view firstName) {
    TConflictNormalForm f;
    f.Client = LeftIn(rtl::AnsiUpperCase(rtl::Trim(client)), 7);
    f.Matter = RightIn(rtl::AnsiUpperCase(rtl::Trim(matter)), 7);
    f.LastNameAsEntered = LeftIn(rtl::Trim(lastName), 30);
    f.FirstName = LeftIn(rtl::Trim(firstName), 20);
    f.LastNameCaps = rtl::AnsiUpperCase(f.LastNameAsEntered);
    // The key is built from the trimmed capitals: the padding blanks would be removed
    // anyway, and a short name is kept as typed rather than with its padding.
    f.LastNameConsOnly = LeftIn(NoVowels(rtl::TrimRight(f.LastNameCaps)), 25);
    return f;
}

std::string PrepSearchNames(std::string_view text) {
    const std::string trimmed = rtl::Trim(text);
    const std::string first = rtl::AnsiUpperCase(trimmed.substr(0, trimmed.find(' ')));
    std::string word;
    for (char c : first)
        if (kPunctuationMarks.find(c) == std::string_view::npos) word += c;
    // A first word made only of punctuation, such as "&", is kept as it is, so that a nonblank
    // text never yields an empty search word.
    if (rtl::Trim(word).empty()) word = first;
    return word.substr(0, 20);
}

std::string MakeTimeCode(int hour, int minute, int second) {
    // The decimal digits of the time are read as one number, not as seconds since midnight:
    // 23:59:59 is 235959 and gives "8M59".
    int n = hour * 10000 + minute * 100 + second;
    std::string code;
    for (int divisor : {27000, 900, 30}) {
        // Equality also writes '0' and passes the whole amount down, which is why a digit for 30
        // is needed: 00:09:00 is 900 and gives "00U0", and 30 gives "000U".
        if (divisor >= n) {
            code += '0';
            continue;
        }
        const int d = n / divisor;
        code += kTimeCodeDigits[static_cast<std::size_t>(d - 1)];
        n -= d * divisor;
    }
    code += n == 0 ? '0' : kTimeCodeDigits[static_cast<std::size_t>(n - 1)];
    return code;
}

bool IsThereAMatch(std::string_view text, std::string_view word, bool blankLeft, bool blankRight) {
    if (word.empty()) return false;
    std::size_t from = 0;
    while (text.size() >= from + word.size()) {
        const std::size_t p = text.find(word, from);
        if (p == std::string_view::npos) return false;
        const std::size_t end = p + word.size();
        // Only the plus sign four places back is tested, not the three characters between. In
        // "+ABCSMITH" the word SMITH starts at 4 and passes although C precedes it.
        const bool left = !blankLeft || p == 0 || !IsLetter(text[p - 1]) || (p >= 4 && text[p - 4] == '+');
        const bool right = !blankRight || end == text.size() || !IsLetter(text[end]);
        if (left && right) return true;
        // A rejected occurrence does not end the search; a later one may still satisfy both sides.
        from = end;
    }
    return false;
}

std::string Expander(std::string_view text, const std::vector<std::string>& narratives) {
    return ExpandNarrativeText(text, narratives, TFinalCode::Blank);
}

TWordMatcher::TWordMatcher(const std::vector<std::string>& words) : wordCount_(words.size()) {
    // Byte classes: one per byte the words use, class 0 for every other byte.
    for (const std::string& w : words)
        for (unsigned char c : w)
            if (class_[c] == 0) class_[c] = static_cast<std::uint8_t>(classes_++);
    // The trie, then the failure links breadth first, folded into a full table.
    std::vector<std::vector<int>> outputs(1);
    // One row of classes_ entries per state, with -1 for a missing edge. outputs grows along with
    // the rows, so its size is the number of the next new state.
    delta_.assign(classes_, -1);
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i].empty()) continue;
        int state = 0;
        for (unsigned char c : words[i]) {
            int& next = delta_[static_cast<std::size_t>(state) * classes_ + class_[c]];
            if (next < 0) {
                next = static_cast<int>(outputs.size());
                outputs.emplace_back();
                delta_.resize(delta_.size() + classes_, -1);
            }
            // Read again from delta_, because the resize above may have moved the table and left
            // the reference dangling.
            state = delta_[static_cast<std::size_t>(state) * classes_ + class_[c]];
        }
        outputs[static_cast<std::size_t>(state)].push_back(static_cast<int>(i));
    }
    std::vector<int> fail(outputs.size(), 0);
    std::queue<int> queue;
    // Missing edges of the start state lead back to it, so no -1 is left there for deeper states
    // to inherit.
    for (std::size_t k = 0; k < classes_; ++k) {
        int& next = delta_[k];
        if (next < 0) {
            next = 0;
        } else {
            fail[static_cast<std::size_t>(next)] = 0;
            queue.push(next);
        }
    }
    // Breadth first matters: a state's failure state is shallower, so its row and outputs are
    // already complete when they are copied. With the words HE and SHE, the end of SHE also takes
    // over the output of HE.
    while (!queue.empty()) {
        const int s = queue.front();
        queue.pop();
        const auto& failOut = outputs[static_cast<std::size_t>(fail[static_cast<std::size_t>(s)])];
        auto& out = outputs[static_cast<std::size_t>(s)];
        out.insert(out.end(), failOut.begin(), failOut.end());
        for (std::size_t k = 0; k < classes_; ++k) {
            int& next = delta_[static_cast<std::size_t>(s) * classes_ + k];
            const int viaFail = delta_[static_cast<std::size_t>(fail[static_cast<std::size_t>(s)]) * classes_ + k];
            if (next < 0) {
                next = viaFail;
            } else {
                fail[static_cast<std::size_t>(next)] = viaFail;
                queue.push(next);
            }
        }
    }
    // The lists are flattened: the words of state s run from outputStart_[s] up to outputStart_[s
    // + 1], and the extra last entry closes the final state.
    outputStart_.reserve(outputs.size() + 1);
    for (const auto& out : outputs) {
        outputStart_.push_back(static_cast<int>(outputs_.size()));
        outputs_.insert(outputs_.end(), out.begin(), out.end());
    }
    outputStart_.push_back(static_cast<int>(outputs_.size()));
    seen_.assign(words.size(), 0);
}

// The result refers to found_, which the next call on the same matcher overwrites.
const std::vector<int>& TWordMatcher::Occurring(std::string_view text) {
    found_.clear();
    if (wordCount_ == 0) return found_;
    // A word counts as seen when its mark equals the current stamp, which spares clearing seen_ on
    // every call. Only when the counter wraps to 0 must old marks be wiped, or they could pass for
    // current ones.
    if (++stamp_ == 0) {
        std::fill(seen_.begin(), seen_.end(), 0);
        stamp_ = 1;
    }
    int state = 0;
    for (unsigned char c : text) {
        state = Next(state, c);
        const auto s = static_cast<std::size_t>(state);
        for (int o = outputStart_[s]; o < outputStart_[s + 1]; ++o) {
            const int w = outputs_[static_cast<std::size_t>(o)];
            if (seen_[static_cast<std::size_t>(w)] != stamp_) {
                seen_[static_cast<std::size_t>(w)] = stamp_;
                found_.push_back(w);
            }
        }
    }
    return found_;
}

void SortResultLines(std::vector<std::string>& lines) {
    // One upper-casing per line, not one per comparison.
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(lines.size());
    // std::move only casts here; the line is emptied when the pair is built, after its capitals
    // have been made.
    for (std::string& line : lines) keyed.emplace_back(rtl::AnsiUpperCase(line), std::move(line));
    std::sort(keyed.begin(), keyed.end());
    for (std::size_t i = 0; i < lines.size(); ++i) lines[i] = std::move(keyed[i].second);
}

}  // namespace conflict
