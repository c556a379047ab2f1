#pragma once
// The text rules of the conflict check that need no file: the consonant key, the
// normal forms of a conflict entry, the search word drawn from a name, the time code
// of a work file's name, the word rule with its letter tests, a matcher that finds
// which of many words occur in a text in one pass, and the order of the result lines.
//
// Texts are Windows-1252 bytes. A letter for the letter rules is A to Z once in
// capitals (so a to z as well); accented letters are kept in keys but are no letters.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace conflict {

// Blanks and the capitals A, E, I, O, U and Y removed; when fewer than two characters
// remain, the text as given. Small letters stay: the keys are built from capitals.
std::string NoVowels(std::string_view text);

// An entry in the form every writer stores it.
struct TConflictNormalForm {
    std::string Client;             // "%-7s", capitals
    std::string Matter;             // "%7s", capitals; seven blanks for the client as a whole
    std::string LastNameAsEntered;  // "%-30s"
    std::string LastNameCaps;       // LastNameAsEntered in capitals
    std::string LastNameConsOnly;   // NoVowels of the capitals, first 25
    std::string FirstName;          // "%-20s"
};
TConflictNormalForm ConflictNormalForm(std::string_view client, std::string_view matter, std::string_view lastName,
                                       std::string_view firstName);
// "%-Ns" and "%Ns" that keep the field's width from the left when longer.
std::string LeftIn(std::string_view text, std::size_t width);
std::string RightIn(std::string_view text, std::size_t width);

// The first word of a name or description in capitals, without punctuation (the
// apostrophe and the hyphen stay), at most 20 characters.
std::string PrepSearchNames(std::string_view text);

// Four characters from the time of day, hour, minute and second.
std::string MakeTimeCode(int hour, int minute, int second);

// The word rule. blankLeft: no letter may stand before the word, unless the word
// directly follows a plus sign and a three-letter code; blankRight: no letter after
// it. Each occurrence is judged by the real characters around it in the text.
bool IsThereAMatch(std::string_view text, std::string_view word, bool blankLeft, bool blankRight);

// The check's and its report's expansion of narrative codes ("+" and a three-letter
// code), from the list of TConflictCheck::NarrativeCodeList: a code that ends the text
// is followed by a blank, as one that a letter follows is.
std::string Expander(std::string_view text, const std::vector<std::string>& narratives);

// Finds which of a fixed set of words occur in a text, in one pass over the text
// whatever the number of words (an automaton over the words' bytes).
class TWordMatcher {
public:
    TWordMatcher() = default;
    explicit TWordMatcher(const std::vector<std::string>& words);
    // The numbers (indexes into the words given) of the words that occur, each once,
    // in the order of their first end in the text. Empty words never occur.
    const std::vector<int>& Occurring(std::string_view text);
    std::size_t WordCount() const { return wordCount_; }

private:
    int Next(int state, unsigned char c) const { return delta_[static_cast<std::size_t>(state) * classes_ + class_[c]]; }

    std::size_t wordCount_ = 0;
    std::size_t classes_ = 1;
    std::uint8_t class_[256] = {};
    std::vector<int> delta_;
    std::vector<int> outputStart_;  // per state, into outputs_
    std::vector<int> outputs_;
    std::vector<std::uint32_t> seen_;
    std::uint32_t stamp_ = 0;
    std::vector<int> found_;
};

// Sorts result lines case-insensitively: by their bytes in capitals (Windows-1252),
// then by the bytes as they are, so that lines equal in capitals sort the same way
// every time.
void SortResultLines(std::vector<std::string>& lines);

}  // namespace conflict
