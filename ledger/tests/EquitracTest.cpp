// The validation files of each format, from one report-writer data file, against the
// checked-in expected files; a bad record, the output folder's backslash and the kept
// settings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/RegSettings.h"
#include "ledger/Equitrac.h"
#include "ledger/tests/LedgerKit.h"
#include "platform/fs/Files.h"
#include "platform/win/Registry.h"
#include "testsupport/Golden.h"

namespace {

using namespace ledgertest;
using Strings = std::vector<std::string>;

// One line per case of the formats: a client code with a hyphen, a suffix longer than
// the pad length, an empty first name, names longer than twenty characters.
const char* const kBesk =
    "\"C100\",\"12\",\"Smith\",\"Ann\",\"Lease of the warehouse\"\r\n"
    "\"AB-C\",\"123456\",\"Jones\",\"\",\"Estate\"\r\n"
    "\"ZED\",\"1234567890\",\"Abercrombie-Fitzgerald\",\"Maximiliana Theodora\",\"Merger\"\r\n";

class EquitracTest : public LedgerTest {
protected:
    void SetUp() override {
        LedgerTest::SetUp();
        // A set-up workstation: the settings' key is there.
        ASSERT_TRUE(win::Registry().CreateKey(HostKey));
        ASSERT_TRUE(fs::ForceDirectories(dataPath + "\\OUT"));
        ASSERT_TRUE(fs::WriteFileAtomic(Input(), kBesk));
    }
    std::string Input() const { return dataPath + "\\BESK.TXT"; }
    std::string Out() const { return dataPath + "\\OUT"; }
    // The files a format wrote, each under its name.
    std::string Written(int format, const std::string& output) const {
        std::string all;
        for (const std::string& file : equitrac::OutputFiles(format, output))
            all += "== " + file.substr(file.rfind('\\') + 1) + " ==\n" + fs::ReadFileBytes(file).value_or("<none>");
        return all;
    }
};

TEST_F(EquitracTest, EachFormatWritesItsValidationFiles) {
    struct Case {
        int format, pad;
        std::string output;  // under the data folder's OUT
    } cases[] = {
        {0, 5, "\\CCUVLDTB.EQT"}, {1, 3, "\\SUFFIX.EQT"}, {2, 0, "\\NAMES.EQT"},
        {3, 4, ""},               {4, 4, "\\"},           {5, 4, "\\QV2INFOR.DAT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const std::string output = Out() + c.output;
        ui->ClearShown();
        ASSERT_TRUE(equitrac::RunConversion({c.format, Input(), output, c.pad}));
        EXPECT_EQ(ui->Texts(), Strings{"Conversion completed successfully.\r\r3 records written."});
        testsupport::ExpectMatchesGolden(Written(c.format, output),
                                         std::string(QV_LEDGER_GOLDEN) + "/equitrac-" + std::to_string(c.format) + ".txt");
    }
}

TEST_F(EquitracTest, TheLinesOfEachFormatFollowItsRules) {
    struct Case {
        int format, pad;
        std::string line;
        Strings out;
    } cases[] = {
        {0, 5, "\"C100\",\"12\"", {"C100-00012"}},
        // The client code is cut at its own hyphen: seven characters follow it.
        {0, 0, "\"AB-C\",\"123456\"", {"AB-C-12345"}},
        {0, 0, "\"C100\",\"  7\"", {"C100-7"}},
        // Its first and last characters are dropped whatever they are.
        {1, 0, "x1234y", {"1234"}},
        {1, 6, "\"77\",\"rest\"", {"000077"}},
        {2, 0, "\"C1\",\"Acme, Inc.\"", {"C1=Acme, Inc."}},
        {3, 0, "\"C1\",\"2\",\"Doe\",\"\",\"Will\"", {"C1-2", "C1=Doe", "C1-2=Will"}},
        {3, 2, "\"C1\",\"2\",\"\",\"Jo\",\"Will\"", {"C1-02", "C1=Jo", "C1-02=Will"}},
        {4, 0, "\"C1\",\"2\",\"Doe\",\"Jo\",\"Will\"", {"C1=Doe, Jo", "C1=2=Will"}},
        {5, 3, "\"C1\",\"12345\",\"abcdefghijklmnopqrstuvwxyz\",\"b\",\"m\"",
         {"A|A|C1|12345|abcdefghijklmnopqrst|b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(equitrac::ConvertLine(c.format, c.line, c.pad), std::optional<Strings>(c.out));
    }
    // Three separators are too few for the five-field formats; one too few for two.
    for (int format : {3, 4, 5}) EXPECT_FALSE(equitrac::ConvertLine(format, "\"a\",\"b\",\"c\",\"d\"", 0));
    EXPECT_FALSE(equitrac::ConvertLine(0, "\"a\"", 0));
    EXPECT_FALSE(equitrac::ConvertLine(2, "a\",\"b\"", 0));
}

TEST_F(EquitracTest, ABadRecordStopsTheRunAndKeepsTheLinesBeforeIt) {
    ASSERT_TRUE(fs::WriteFileAtomic(Input(), "\"C1\",\"1\",\"Doe\",\"Jo\",\"Will\"\r\n\"C2\",\"2\",\"x\",\"y\"\r\n"
                                             "\"C3\",\"3\",\"Roe\",\"Al\",\"Deed\"\r\n"));
    EXPECT_FALSE(equitrac::RunConversion({3, Input(), Out() + "\\", 0}));
    EXPECT_EQ(ui->Texts(), Strings{"Bad record in BESK File:\r\r" + Input() + ContactSuffix});
    EXPECT_EQ(fs::ReadFileBytes(Out() + "\\CLNTSIMP.EQT"), std::optional<std::string>("C1=Doe, Jo\r\n"));
    EXPECT_EQ(fs::ReadFileBytes(Out() + "\\MTTRSIMP.EQT"), std::optional<std::string>("C1-1=Will\r\n"));
    // The settings are kept all the same.
    EXPECT_EQ(ReadHostValue("EquitracFormat"), "3");
    EXPECT_EQ(ReadHostValue("EquitracOutput"), Out() + "\\");
}

TEST_F(EquitracTest, TheScreensEntriesAreCheckedBeforeAnyFileIsTouched) {
    struct Case {
        equitrac::TRequest request;
        std::string said;
    } cases[] = {
        {{-1, "x", "y", 0}, "Please choose a format."},
        {{0, " ", "y", 0}, "Please select a BESK report to convert from."},
        {{3, "x", "", 0}, "Please enter a path for the conversion output."},
        {{5, "x", "", 0}, "Please enter a file name and path for the conversion output."},
        {{0, "C:\\NOWHERE\\BESK.TXT", "y", 0},
         "Unable to open the BESK file you have specified:\r\rC:\\NOWHERE\\BESK.TXT" + ContactSuffix},
        {{4, "", "", 0}, "Please select a BESK report to convert from."},
    };
    for (const Case& c : cases) {
        ui->ClearShown();
        EXPECT_FALSE(equitrac::RunConversion(c.request));
        EXPECT_EQ(ui->Texts(), Strings{c.said});
    }
    ui->ClearShown();
    EXPECT_FALSE(equitrac::RunConversion({4, Input(), dataPath + "\\MISSING", 0}));
    EXPECT_EQ(ui->Texts(), Strings{"Unable to open the output file CLIENT.TXT in the location you have specified:\r\r" +
                                   dataPath + "\\MISSING\r\rPlease make sure you have specified a valid drive and "
                                              "folder." +
                                   ContactSuffix});
    // Nothing was converted, so nothing was kept.
    EXPECT_EQ(ReadHostValue("EquitracFormat"), "");
}

}  // namespace
