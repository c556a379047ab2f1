// The machinery the imports share: the saved field order, the splitting of a line, the
// reject file's name, the numbers of the amounts.
#include <gtest/gtest.h>

#include "maintenance/imports/ImportRun.h"
#include "maintenance/tests/ImportKit.h"
#include "platform/fs/Files.h"

namespace importtest {
namespace {

using imports::TFormatEntry;

TEST(SplitTabLineTest, EveryFieldOfALine) {
    using Fields = std::vector<std::string>;
    const struct {
        std::string line;
        std::optional<Fields> fields;
    } cases[] = {
        {"", std::nullopt},
        {"no tab at all", std::nullopt},
        {"A\tB", Fields{"A", "B"}},
        // A last field left empty is a field all the same, however many there are.
        {"A\tB\t", Fields{"A", "B", ""}},
        {"A\t\t", Fields{"A", "", ""}},
        {"\t", Fields{"", ""}},
        // Values keep their blanks; the checks of each import trim them where they say.
        {" a \t b ", Fields{" a ", " b "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.line));
        EXPECT_EQ(imports::SplitTabLine(c.line), c.fields);
    }
}

TEST(FormatEntriesTest, NumbersLayoutsAndTheLimit) {
    const std::vector<int> dates = {30, 31};
    EXPECT_EQ(imports::FormatEntries("%0%2%1%23%", 50),
              (std::vector<TFormatEntry>{{0, 0}, {2, 0}, {1, 0}, {23, 0}}));
    // A date field takes its layout digit, month first when it has none.
    EXPECT_EQ(imports::FormatEntries("%0%1%30 4%31%", 52, dates),
              (std::vector<TFormatEntry>{{0, 0}, {1, 0}, {30, 4}, {31, 2}}));
    EXPECT_EQ(imports::FormatEntries("%0%x%2%", 50), (std::vector<TFormatEntry>{{0, 0}, {2, 0}}));
    EXPECT_EQ(imports::FormatEntries("%23%23%23%23%", 3).size(), 3u);
    EXPECT_EQ(imports::FormatText({{0, 0}, {1, 0}, {30, 2}}), "%0%1%30 2%");
    EXPECT_EQ(imports::FormatText({}), "");
    EXPECT_EQ(imports::FieldShortName("Client last name  (40 - Required)"), "Client last name");
}

TEST(DecimalFieldTest, AmountsInTheirLastPlace) {
    EXPECT_EQ(imports::DecimalField("", 2, 11), 0);
    EXPECT_EQ(imports::DecimalField("  12.5 ", 2, 11), 1250);
    EXPECT_EQ(imports::DecimalField("-0.015", 2, 11), -2);
    EXPECT_EQ(imports::DecimalField("99999", 0, 5), 99999);
    EXPECT_EQ(imports::DecimalField("100000", 0, 5), std::nullopt);
    EXPECT_EQ(imports::DecimalField("12a", 2, 11), std::nullopt);
    EXPECT_EQ(imports::DecimalField("1,5", 2, 11), std::nullopt);
}

TEST(RejectNameTest, TheInputsOwnNameWithoutItsExtension) {
    EXPECT_EQ(imports::RejectBase("C:\\in\\clients.txt"), "C:\\in\\clients");
    // A full stop in a folder's name is no extension of the file.
    EXPECT_EQ(imports::RejectBase("C:\\in.new\\clients"), "C:\\in.new\\clients");
    EXPECT_EQ(imports::RejectBase("C:\\in.new\\clients.2026.txt"), "C:\\in.new\\clients.2026");
    EXPECT_EQ(imports::RejectBase("clients"), "clients");
}

class RejectFilesTest : public ImportTest {};

TEST_F(RejectFilesTest, TheFirstFreeNumberUpToNinetyNine) {
    const std::string input = dataPath + "\\IN.2026\\CLIENTS.TXT";
    EXPECT_EQ(imports::NextRejectName(input), dataPath + "\\IN.2026\\CLIENTS.R01");
    fs::WriteFileAtomic(dataPath + "\\IN.2026\\clients.r01", "");
    EXPECT_EQ(imports::NextRejectName(input), dataPath + "\\IN.2026\\CLIENTS.R02");
    for (int n = 2; n <= 99; ++n)
        fs::WriteFileAtomic(dataPath + "\\IN.2026\\CLIENTS" + (n < 10 ? ".R0" : ".R") + std::to_string(n), "");
    EXPECT_EQ(imports::NextRejectName(input), std::nullopt);
}

TEST_F(RejectFilesTest, FormatFileIsMadeWhenMissingAndKeepsOneLine) {
    std::string format = "x";
    EXPECT_TRUE(imports::ReadFmtFile(dataPath, "ClImpFmt", format));
    EXPECT_EQ(format, "");
    EXPECT_TRUE(fs::FileExists(dataPath + "\\ClImpFmt"));
    EXPECT_TRUE(imports::SaveToFmtFile(dataPath, "ClImpFmt", "%0%2%"));
    EXPECT_EQ(DataText(dataPath + "\\ClImpFmt"), "%0%2%\r\n");
    fs::WriteFileAtomic(dataPath + "\\ClImpFmt", "%0%1%2%\nsecond line\n");
    EXPECT_TRUE(imports::ReadFmtFile(dataPath, "ClImpFmt", format));
    EXPECT_EQ(format, "%0%1%2%");
}

}  // namespace
}  // namespace importtest
