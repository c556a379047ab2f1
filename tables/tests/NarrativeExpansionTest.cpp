#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/BtrFiles.h"
#include "platform/btrieve/Btrieve.h"
#include "platform/btrieve/btrv.h"
#include "tables/NarrativeExpansion.h"
#include "tables/tests/TablesKit.h"
#include "testsupport/SilentAbort.h"

namespace {

using namespace tablestest;

std::string Entry(const std::string& code, const std::string& description) {
    return NarrativeEntry(code, description);
}

TEST(NarrativeExpansion, ReplacesKnownCodesAndLeavesTheRest) {
    const std::vector<std::string> list = {Entry("ab", "met client"),      Entry("abc", "reviewed file"),
                                           Entry("def", "telephone call"), Entry("blk", ""),
                                           Entry("L110", "fact investigation"), Entry("L12", "short code"),
                                           Entry("L120", "analysis")};
    struct Case {
        const char* text;
        const char* expanded;
    };
    const Case cases[] = {
        {"+abc and +def.", "Reviewed file and telephone call."},
        {"Note:+abc", "Note: reviewed file"},      // a blank after the colon, no capital
        {"Done. +def", "Done.  Telephone call"},   // the typed blank and the capital's own
        {"Done.+def", "Done. Telephone call"},
        {"Why? +abc! +def", "Why?  Reviewed file!  Telephone call"},
        {"+xyz", "+xyz"},                          // no such narrative
        {"Call re +xyz today", "Call re +xyz today"},
        {"+ABC", "+ABC"},                          // codes keep their case
        {"+abc,", "Reviewed file,"},
        {"+abc;+def", "Reviewed file; telephone call"},
        {"+abcdone", "Reviewed file done"},
        {"+abc's", "Reviewed file's"},             // no blank before an apostrophe
        {"Called +def", "Called telephone call"},  // a code at the end of the text
        {"Saw +ab", "Saw met client"},             // a short code at the end: padded to three
        {"Saw +ab today", "Saw met client today"},
        {"Saw +a", "Saw +a"},                      // an unknown short code at the end
        {"Called +def\r\nthen +abc", "Called telephone call \r\nthen reviewed file"},
        {"+", "+"},
        {"x+", "x+"},
        {"a +blk b", "a  b"},                      // an empty narrative still takes its code
        {"no codes here", "no codes here"},
        // Four-character codes (merged UTBMS narratives): the whole code, before any shorter one.
        {"+L110 done", "Fact investigation done"},
        {"Did +L120.", "Did analysis."},
        {"Saw +L110", "Saw fact investigation"},
        {"+L110,+L120", "Fact investigation, analysis"},
        {"+L12 then +L1201", "Short code then analysis 1"},
        {"+L11 x", "+L11 x"},                      // no code L11: a longer code does not answer for it
        {"+L1", "+L1"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ExpandNarrativeText(c.text, list), c.expanded);
    }
}

class NarrativeList : public TablesTest {};

TEST_F(NarrativeList, HoldsTheNarrativesOfTheTableOnlySorted) {
    data->CodeTables({
        {{"type code", "N"}, {"code", "L110"}, {"Description", "fact investigation"}},
        {{"type code", "N"}, {"code", "L111"}, {"Description", "witness interviews"}},
        {{"type code", "N"}, {"code", "def"}, {"Description", "telephone call"}},
        {{"type code", "G"}, {"transaction type", "F"}, {"code", "abc"}, {"Description", "a fee group"}},
        {{"type code", "N"}, {"code", "abc"}, {"Description", "reviewed file"}},
        {{"type code", "I"}, {"code", "ab"}, {"Description", "Hearing"}},
        {{"type code", "O"}, {"code", "NY"}, {"Description", "New York"}},
    });
    EXPECT_EQ(BuildNarrativeList(),
              (std::vector<std::string>{Entry("L110", "fact investigation"), Entry("L111", "witness interviews"),
                                        Entry("abc", "reviewed file"), Entry("def", "telephone call")}));
    EXPECT_FALSE(IsFileOpen(YTableNum)) << "the list closes the file it opened";
    EXPECT_EQ(ExpandDescription("Done. +def, +abc"), "Done.  Telephone call, reviewed file");
    EXPECT_EQ(ExpandDescription("+L111 after +L110."), "Witness interviews after fact investigation.");
    EXPECT_TRUE(ui->Texts().empty());
}

TEST_F(NarrativeList, AReadFailureAbandonsWithItsMessage) {
    data->CodeTables({{{"type code", "N"}, {"code", "abc"}, {"Description", "reviewed file"}},
                      {{"type code", "N"}, {"code", "def"}, {"Description", "telephone call"}}});
    SetBtrCallHook([](int op, void* pb, void* buffer, int* length, void* key, int keyNumber) {
        if (op % 100 == btrieve::OpGetNext) return 2;  // an I/O error in the middle of the read
        return BTRV(op, pb, buffer, length, key, keyNumber);
    });
    EXPECT_EQ(testsupport::SilentAbortText([] { BuildNarrativeList(); }),
              "A database error was encountered while attempting to\rcreate a narrative code list. ");
    SetBtrCallHook(nullptr);
    EXPECT_FALSE(IsFileOpen(YTableNum));
}

}  // namespace
