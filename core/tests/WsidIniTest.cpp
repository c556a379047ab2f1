/*
 * Checks how the workstation's WSID is read from and written to Qvtamsel.ini. Each test puts a
 * text in place of the ini file, or leaves it missing, calls ReadWsidIni or WriteWsidIni, and then
 * looks at the global values and sometimes at the file itself. Those globals outlive a test, so
 * the fixture resets them both before and after.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/QvGlobals.h"
#include "core/WsidIni.h"
#include "platform/fs/Files.h"
#include "platform/win/IniFile.h"
#include "testsupport/TempMachine.h"

namespace {

class WsidIni : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobals();
        ResetWsidIni();
    }
    void TearDown() override { ResetWsidIni(); }

    std::filesystem::path IniHost() { return machine.HostPath("C:\\WINDOWS\\Qvtamsel.ini"); }
    // Binary mode keeps the line ends as given. The stream is a temporary, closed at the end of
    // the statement, so the text is on disk before the next read.
    void WriteIni(const std::string& text) { std::ofstream(IniHost(), std::ios::binary) << text; }
    std::string ReadIni() {
        std::ifstream in(IniHost(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    testsupport::TempMachine machine;
};

TEST_F(WsidIni, AMissingFileGetsTheSetupKeysAndReadsAsEmptyValues) {
    ASSERT_FALSE(std::filesystem::exists(IniHost()));
    ReadWsidIni();
    EXPECT_EQ(WindowsDir, "C:\\WINDOWS");
    EXPECT_EQ(IniWsidValue, "") << "the keys exist now, so their defaults do not come back";
    EXPECT_EQ(IniConfigWsid, "");
    for (int j = 1; j <= 4; ++j) EXPECT_EQ(WsidPieces[static_cast<std::size_t>(j)], "");
    win::IniFile ini("C:\\WINDOWS\\Qvtamsel.ini");
    EXPECT_TRUE(ini.ValueExists("Setup", "WSID"));
    EXPECT_TRUE(ini.ValueExists("Setup", "ConfigWSID"));
}

TEST_F(WsidIni, TheValueSplitsIntoFourPiecesAtTheirPositions) {
    struct Case {
        std::string value;
        std::array<std::string, 4> pieces;
    };
    // The cases fit two-character pieces starting at characters 1, 4, 7 and 10: in "A1,B2,C3,D4"
    // the last starts at 10. The character between two pieces is skipped whatever it is, and a
    // short value leaves the later pieces empty.
    const Case cases[] = {
        {"A1,B2,C3", {"A1", "B2", "C3", ""}},
        {"A1,B2,C3,D4", {"A1", "B2", "C3", "D4"}},
        {"07", {"07", "", "", ""}},
        {"7", {"7", "", "", ""}},
        {"A1 B2;C3-D4-E5", {"A1", "B2", "C3", "D4"}},  // any separator, a fifth piece unread
        {"", {"", "", "", ""}},
    };
    for (const Case& c : cases) {
        // Nothing is reset between rounds, so "07" coming after a four-piece value also proves
        // that a read clears the old pieces.
        WriteIni("[Setup]\r\nWSID=" + c.value + "\r\nConfigWSID=A1\r\n");
        ReadWsidIni();
        EXPECT_EQ(IniWsidValue, c.value);
        for (int j = 1; j <= 4; ++j)
            EXPECT_EQ(WsidPieces[static_cast<std::size_t>(j)], c.pieces[static_cast<std::size_t>(j - 1)])
                << c.value << " piece " << j;
    }
}

TEST_F(WsidIni, KeysInAnotherCaseKeepTheirValuesAndOnlyAMissingKeyIsAdded) {
    WriteIni("; workstation\r\n[SETUP]\r\nwsid=B7,C1\r\n[Other]\r\nX=1\r\n");
    ReadWsidIni();
    EXPECT_EQ(IniWsidValue, "B7,C1");
    EXPECT_EQ(IniConfigWsid, "");
    EXPECT_EQ(WsidPieces[1], "B7");
    const std::string text = ReadIni();
    EXPECT_NE(text.find("wsid=B7,C1"), std::string::npos) << text;
    EXPECT_NE(text.find("[Other]"), std::string::npos) << "the rest of the file stays";
    // The line feed ties the match to the start of a line, so the added ConfigWSID key cannot be
    // taken for a second WSID.
    EXPECT_EQ(text.find("\nWSID="), std::string::npos) << "no second WSID key: " << text;
}

TEST_F(WsidIni, WritingAWsidReplacesTheFirstPieceAndTheConfigWsid) {
    WriteIni("[Setup]\r\nWSID=A1,B2,C3\r\nConfigWSID=A1\r\n");
    // No read comes before this write, so B2 and C3 must be carried over from the file.
    ASSERT_TRUE(WriteWsidIni("Z9"));
    ReadWsidIni();
    EXPECT_EQ(IniWsidValue, "Z9,B2,C3");
    EXPECT_EQ(IniConfigWsid, "Z9");
    EXPECT_EQ(WsidPieces[1], "Z9");
    EXPECT_EQ(WsidPieces[2], "B2");
}

TEST_F(WsidIni, OnlyTwoLettersOrDigitsAreAWsid) {
    for (const char* good : {"01", "AB", "z9"}) EXPECT_TRUE(IsValidWsid(good)) << good;
    for (const char* bad : {"", "A", "ABC", "A ", " A", "A\\", "A.", "A*"}) EXPECT_FALSE(IsValidWsid(bad)) << bad;
    EXPECT_FALSE(WriteWsidIni("A?"));
    EXPECT_FALSE(std::filesystem::exists(IniHost())) << "nothing written for a refused WSID";
}

// The own WSID is the first piece only when it is one: whatever else the file holds
// never reaches a file name or pattern.
TEST_F(WsidIni, TheOwnWsidIsTheFirstPieceOnlyWhenItIsAWsid) {
    // The piece is cut by position before it is tested: "*,A1" has "*," as its first piece, and
    // the A1 behind it is not used instead. Case is kept, so "ab" stays "ab".
    const std::pair<std::string, std::string> cases[] = {
        {"A1,B2", "A1"}, {"ab", "ab"}, {"*", ""},   {"..", ""},  {"*,A1", ""}, {"?A", ""},
        {"A", ""},       {" A", ""},   {"\\A", ""}, {"A\\", ""}, {"", ""},
    };
    for (const auto& [value, own] : cases) {
        WriteIni("[Setup]\r\nWSID=" + value + "\r\nConfigWSID=" + value + "\r\n");
        ReadWsidIni();
        EXPECT_EQ(IniOwnWsid(), own) << value;
    }
}

}  // namespace
