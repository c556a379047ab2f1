/*
 * Tests the WSID tool in two ways: as a separate process, judged by its exit codes, and as a
 * window driven inside the test process. Both then read the INI file back through ReadWsidIni, so
 * they check what was stored and not just what was reported.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/QvGlobals.h"
#include "core/WsidIni.h"
#include "platform/win/Process.h"
#include "testsupport/QtApp.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempMachine.h"
#include "tools/plenpro/PlenproWindow.h"

namespace {

class Plenpro : public ::testing::Test {
protected:
    // The WSID values are globals of the test process and would otherwise carry over from one test
    // to the next.
    void SetUp() override {
        ResetGlobals();
        ResetWsidIni();
    }
    void TearDown() override { ResetWsidIni(); }

    // Runs the stand-in as the main program starts it, and gives its exit code.
    std::uint32_t Run(const std::vector<std::string>& args) {
        win::Process p = win::StartProgram(std::string(QV_PROGRAM_DIR) + "/Plenpro", args);
        EXPECT_TRUE(p.Valid());
        EXPECT_EQ(p.WaitForExit(60000), win::WaitResult::Ended);
        // 99 is none of the tool's exit codes, so a failed GetExitCode cannot look like an
        // expected result.
        std::uint32_t code = 99;
        EXPECT_TRUE(p.GetExitCode(code));
        return code;
    }

    testsupport::TempMachine machine;
};

TEST_F(Plenpro, TheCommandLineWritesTheWsidAsTheMainProgramReadsIt) {
    EXPECT_EQ(Run({"--show"}), 1u) << "no WSID yet";
    EXPECT_EQ(Run({"--wsid", "k4"}), 0u);
    // The child process wrote the file; this process sees the change in its own globals only after
    // reading it again.
    ReadWsidIni();
    EXPECT_EQ(WsidPieces[1], "K4") << "kept in upper case";
    EXPECT_EQ(IniConfigWsid, "K4") << "the main program asks again while the two differ";
    EXPECT_EQ(Run({"--show"}), 0u);

    EXPECT_EQ(Run({"--wsid", "K-"}), 2u);
    EXPECT_EQ(Run({"--wsid"}), 64u);
    ReadWsidIni();
    EXPECT_EQ(WsidPieces[1], "K4") << "a refused WSID changes nothing";
}

TEST_F(Plenpro, TheWindowOffersTheWsidInUseAndWritesTheOneTyped) {
    // Qt needs an application object before the first widget is made.
    testsupport::QtApp();
    testsupport::ScriptedUi ui;
    ASSERT_TRUE(WriteWsidIni("A1"));
    TPlenproF form;
    EXPECT_EQ(form.WsidEB->text(), "A1");
    form.WsidEB->clear();
    QTest::keyClicks(form.WsidEB, "b");
    EXPECT_EQ(form.WsidEB->text(), "B") << "upper case as it is typed";
    form.OKBBClick();
    EXPECT_EQ(ui->Texts(),
              std::vector<std::string>{"Please enter a 2 character workstation id (WSID): two letters or digits."});
    EXPECT_NE(form.result(), QDialog::Accepted);
    // The refused "B" is still in the field, so this key completes it to "B7".
    QTest::keyClicks(form.WsidEB, "7");
    form.OKBB->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    ReadWsidIni();
    EXPECT_EQ(WsidPieces[1], "B7");
    EXPECT_EQ(IniConfigWsid, "B7");
}

}  // namespace
