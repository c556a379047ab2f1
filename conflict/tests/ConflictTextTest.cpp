#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "conflict/ConflictText.h"
#include "tables/NarrativeExpansion.h"

namespace {

using namespace conflict;

TEST(NoVowels, KeysOfStoredNames) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"MAY", "MAY"},                // only M would remain
        {"SMITH", "SMTH"},
        {"smith", "smith"},            // small vowels stay
        {"DE LA ROSA", "DLRS"},
        {"O'NEIL", "'NL"},
        {"IOU", "IOU"},
        {"AYE B", "AYE B"},            // only B would remain: the text as given
        {"YAO", "YAO"},
        {"BO", "BO"},
        {"NG", "NG"},
        {"VAN DYKE", "VNDK"},
        {"O'BRIEN", "'BRN"},
        {"3M", "3M"},
        {"M\xC9NDEZ", "M\xC9NDZ"},    // an accented capital is kept
    };
    for (const auto& c : cases) EXPECT_EQ(NoVowels(c.in), c.out) << c.in;
}

TEST(ConflictNormalForm, FieldsAsEveryWriterStoresThem) {
    const TConflictNormalForm f = ConflictNormalForm("  abc ", "12", " Van Dyke ", " Jan ");
    EXPECT_EQ(f.Client, "ABC    ");
    EXPECT_EQ(f.Matter, "     12");
    EXPECT_EQ(f.LastNameAsEntered, LeftIn("Van Dyke", 30));
    EXPECT_EQ(f.LastNameCaps, LeftIn("VAN DYKE", 30));
    EXPECT_EQ(f.LastNameConsOnly, LeftIn("VNDK", 25));
    EXPECT_EQ(f.FirstName, LeftIn("Jan", 20));
    EXPECT_EQ(ConflictNormalForm("A", "", "X", "").Matter, "       ");
    // Thirty consonants: the key keeps the first 25.
    EXPECT_EQ(ConflictNormalForm("A", "", std::string(30, 'B'), "").LastNameConsOnly, std::string(25, 'B'));
    EXPECT_EQ(ConflictNormalForm("A", "", "Yao", "").LastNameConsOnly, LeftIn("YAO", 25));
}

TEST(PrepSearchNames, FirstWordWithoutPunctuation) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"O'Brien & Sons", "O'BRIEN"},
        {"Smith-Jones, Ltd.", "SMITH-JONES"},
        {"(Acme)", "ACME"},
        {"Smith & Wesson, Inc.", "SMITH"},
        {"  ()  ", "()"},  // nothing left: the word with its punctuation
        {"Abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRST"},
    };
    for (const auto& c : cases) EXPECT_EQ(PrepSearchNames(c.in), c.out) << c.in;
}

TEST(MakeTimeCode, DigitsOfTheTimeOfDay) {
    EXPECT_EQ(MakeTimeCode(14, 5, 9), "563J");
    EXPECT_EQ(MakeTimeCode(0, 0, 0), "0000");
    EXPECT_EQ(MakeTimeCode(0, 0, 29), "000T");
    EXPECT_EQ(MakeTimeCode(23, 59, 59), "8M59");
    EXPECT_EQ(MakeTimeCode(0, 0, 30), "000U");
}

TEST(IsThereAMatch, LetterRulesJudgeTheRealNeighbours) {
    const struct {
        std::string text, word;
        bool left, right, hit;
    } cases[] = {
        {"BLACKSMITH SMITH", "SMITH", true, false, true},  // the second occurrence stands alone
        {"BLACKSMITH", "SMITH", true, false, false},
        {"BLACKSMITH", "SMITH", false, false, true},
        {"+ABCSMITH", "SMITH", true, false, true},  // follows a narrative code
        {"XABCSMITH", "SMITH", true, false, false},
        {"SMITHSON", "SMITH", false, true, false},
        {"SMITH'S", "SMITH", false, true, true},
        {"JOHN SMITH", "SMITH", true, true, true},
        {"SMITH2", "SMITH", false, true, true},  // a digit is no letter
        {"SMIT", "SMITH", false, false, false},  // the word longer than the text
        {"SMITH", "", false, false, false},
        {"SMITHSMITH", "SMITH", true, true, false},  // each occurrence has a letter beside it
        {"SMITHSMITH", "SMITH", true, false, true},
        {"SMITHSMITH", "SMITH", false, true, true},
        {"AB+XYZSMITHSMITH", "SMITH", true, true, false},
        {"X+ABSMITH", "SMITH", true, false, false},  // a "+" three places before is no code
        // Small letters beside the word are letters once in capitals; an accented one is not.
        {"SMITHson", "SMITH", false, true, false},
        {"blackSMITH", "SMITH", true, false, false},
        {"SMITH\xE9", "SMITH", false, true, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsThereAMatch(c.text, c.word, c.left, c.right), c.hit)
            << c.text << " / " << c.word << " left " << c.left << " right " << c.right;
}

TEST(Expander, CodesInlineWithTheirBlanks) {
    const std::vector<std::string> list = {NarrativeEntry("ABC", "client")};
    const struct {
        std::string in, out;
    } cases[] = {
        {"MET WITH +ABC RE LEASE", "MET WITH client RE LEASE"},
        {"+ABC TODAY", "Client TODAY"},
        {"WITH+ABC", "WITH client "},     // a code that ends the text is followed by a blank
        {"+ABC'S FILE", "Client'S FILE"},  // nor is one put before an apostrophe
        {"+ABCX", "Client X"},
        {"+XYZ+ABC", "+XYZ client "},     // an unknown code stays as typed
        {"A +", "A +"},
    };
    for (const auto& c : cases) EXPECT_EQ(Expander(c.in, list), c.out) << c.in;
}

// The automaton against a plain search, on words that overlap and share suffixes.
TEST(TWordMatcher, FindsExactlyTheWordsThatOccur) {
    const std::vector<std::string> words = {"SMITH", "MITH", "SMITHSON", "SON", "A", "ANA", "BANANA", "", "SMITH"};
    TWordMatcher matcher(words);
    std::mt19937 random(7);
    const std::string letters = "SMITHONAB +";
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        const int length = static_cast<int>(random() % 24);
        for (int i = 0; i < length; ++i) text += letters[random() % letters.size()];
        std::vector<int> found = matcher.Occurring(text);
        std::sort(found.begin(), found.end());
        std::vector<int> expected;
        for (std::size_t w = 0; w < words.size(); ++w)
            if (!words[w].empty() && text.find(words[w]) != std::string::npos) expected.push_back(static_cast<int>(w));
        ASSERT_EQ(found, expected) << text;
    }
}

TEST(SortResultLines, CapitalsFirstThenBytes) {
    const std::string name = "SMITH" + std::string(45, ' ');
    std::vector<std::string> lines = {"abd", "ABC", "abc", name + "11x", name + "00002 1", "Abc"};
    SortResultLines(lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"ABC", "Abc", "abc", "abd", name + "00002 1", name + "11x"}));
}

}  // namespace
