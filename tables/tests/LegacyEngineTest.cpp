// The outside engine's starts: each job's argument vector as the engine receives it,
// the interrupt switch cleared after every start, and the ledger job waited for.
#include "tables/LegacyEngine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "platform/fs/Paths.h"
#include "testsupport/QtApp.h"
#include "testsupport/TempMachine.h"
#include "tools/standin/Standin.h"

namespace {

namespace stdfs = std::filesystem;
using Args = std::vector<std::string>;

// Puts a scripted KRV into a temporary program folder and reads back the record of its run. The
// program folder and the globals derived from it are process-wide, so they are reset before and
// after each test.
class LegacyEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobals();
        // Has to come before Install, which uses the folder set here.
        UseProgramFolder(machine.ProgramFolder());
        // The engine ends by a line of its script, so a record holding "exit" is whole.
        ASSERT_TRUE(standin::Install(folder, "KRV", "exit 0"));
    }
    void TearDown() override {
        // A listener may hold a reference to a local of its test; left registered, a later start
        // would call it after that local is gone.
        SetKrvSwitchClearedListener(nullptr);
        fs::SetProgramFolderForTest(std::nullopt);
        ResetGlobals();
    }
    // The order matters: PgmPath is read from the folder just set, and PgmPathLibra is formed from
    // PgmPath. A test that changes the folder must also install the engine there.
    void UseProgramFolder(const stdfs::path& host) {
        folder = host;
        fs::SetProgramFolderForTest(host);
        PgmPath = fs::ProgramFolder();
        PgmPathLibra = GetLibraPathFmt(PgmPath);
    }
    // The one run the engine recorded, after it ended.
    standin::Run Finished(win::Process& engine) {
        // The record is read after the process has ended, as it may be incomplete before.
        EXPECT_TRUE(engine.Valid()) << "start failed: " << engine.Error();
        EXPECT_EQ(engine.WaitForExit(60000), win::WaitResult::Ended) << "guard against a hang";
        const std::vector<standin::Run> runs = standin::ReadRecord(standin::RecordFile(folder, "KRV"));
        EXPECT_EQ(runs.size(), 1u);
        return runs.empty() ? standin::Run{} : runs[0];
    }
    // Drops the program's own name. The check for an empty run is needed, since begin() + 1 would
    // go past the end.
    static Args Arguments(const standin::Run& run) {
        return run.args.empty() ? Args{} : Args(run.args.begin() + 1, run.args.end());
    }

    testsupport::TempMachine machine;
    stdfs::path folder;
};

TEST_F(LegacyEngineTest, EachJobReachesTheEngineAsTheFourArgumentsOfItsCommandLineByteForByte) {
    const std::string record = "450314GL    012 A";
    // Each blank of the record travels as one \x84, which keeps the record a single argument. The
    // literal is split because a hex escape takes in any hex digits after it: "\x84" followed
    // directly by 012 would be read as one longer escape.
    const std::string sent =
        "450314GL\x84\x84\x84\x84"
        "012\x84"
        "A";
    struct Case {
        KrvJob job;
        std::string kriSwitch;
        std::string program;  // after PgmPath
        std::string word;
        int showCmd;
    } cases[] = {
        {KrvJob::GroupRateReport, "-d", "\\KRV.exe", "Bridge.pcd", win::SW_SHOWMINIMIZED},
        {KrvJob::GroupRateReport, "", "\\KRV.exe", "Bridge.pcd", win::SW_SHOWMINIMIZED},
        {KrvJob::GeneralLedger, "-d", "\\KRV", "Bridge", win::SW_SHOWMAXIMIZED},
        {KrvJob::GeneralLedger, "", "\\KRV", "Bridge", win::SW_SHOWMAXIMIZED},
        {KrvJob::SpecialOptions, "-d", "\\KRV", "WFIXCS", win::SW_SHOWNORMAL},
        {KrvJob::OldItemCleanUp, "", "\\KRV", "BRIDGE", win::SW_SHOWMINIMIZED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word + " switch '" + c.kriSwitch + "'");
        // Installing again starts a new record; Finished() expects exactly one run.
        ASSERT_TRUE(standin::Install(folder, "KRV", "exit 0"));
        KrvInterruptSwitch = c.kriSwitch;
        // Built before the launch, which clears the switch that the command line contains.
        const KrvCommand command = KrvCommandFor(c.job, record);
        // The line as the system writes it: an empty switch leaves two blanks.
        EXPECT_EQ(KrvCommandLine(command),
                  PgmPath + c.program + " Qvtamsel.ini " + c.kriSwitch + " " + c.word + PgmPathLibra + " " + sent);
        win::Process engine = LaunchKrv(c.job, record);
        const standin::Run run = Finished(engine);
        // An empty switch still arrives as an empty second argument, so the word and the record
        // keep their places. The word and the library path are joined without a blank.
        EXPECT_EQ(Arguments(run), (Args{"Qvtamsel.ini", c.kriSwitch, c.word + PgmPathLibra, sent}));
        ASSERT_FALSE(run.args.empty());
        EXPECT_EQ(stdfs::path(run.args[0]), folder / "KRV");
        std::string show;
        EXPECT_TRUE(run.HasEnv("QUORVANT_SHOWCMD", &show));
        EXPECT_EQ(show, std::to_string(c.showCmd));
        EXPECT_EQ(KrvInterruptSwitch, "");
    }
}

TEST_F(LegacyEngineTest, AProgramFolderWithBlanksAndShellCharactersStaysInsideItsOneArgument) {
    // A shell would split this path at the blank, end a command at the semicolon and run touch;
    // the name has to arrive as plain text.
    const stdfs::path odd = machine.ProgramFolder() / "Quorvant Apps;$(touch x)";
    stdfs::create_directories(odd);
    UseProgramFolder(odd);
    ASSERT_TRUE(standin::Install(folder, "KRV", "exit 0"));
    win::Process engine = LaunchKrv(KrvJob::OldItemCleanUp, "A B");
    const standin::Run run = Finished(engine);
    EXPECT_EQ(Arguments(run), (Args{"Qvtamsel.ini", "", "BRIDGE" + PgmPathLibra,
                                    "A\x84"
                                    "B"}));
    // The expected argument above is itself built from PgmPathLibra, so this makes sure that the
    // odd name is really in it.
    EXPECT_NE(PgmPathLibra.find("Quorvant Apps;$(touch x)"), std::string::npos) << PgmPathLibra;
    EXPECT_FALSE(stdfs::exists(odd / "x"));
}

TEST_F(LegacyEngineTest, TheSwitchIsClearedAndTheListenerToldAfterEveryStartAlsoAFailedOne) {
    int told = 0;
    SetKrvSwitchClearedListener([&told] {
        // Checked inside the listener, so the switch has to be cleared before the listener is
        // told.
        EXPECT_EQ(KrvInterruptSwitch, "");
        ++told;
    });
    KrvInterruptSwitch = "-d";
    EXPECT_TRUE(StartKrv(KrvJob::SpecialOptions, "X"));
    EXPECT_EQ(told, 1);

    // With the program gone the next start fails, yet the switch is cleared and the count goes
    // from 1 to 2.
    stdfs::remove(folder / "KRV");
    KrvInterruptSwitch = "-d";
    EXPECT_FALSE(StartKrv(KrvJob::OldItemCleanUp, "X"));
    EXPECT_EQ(told, 2);
    EXPECT_EQ(KrvInterruptSwitch, "");
}

TEST_F(LegacyEngineTest, TheLedgerJobReturnsOnlyOnceTheEngineHasEnded) {
    testsupport::QtApp();
    ASSERT_TRUE(standin::Install(folder, "KRV", "atom-add LEDGER RUN\nexit 7"));
    // True although the script ends with code 7: the result tells of the start, not of the
    // engine's exit code.
    ASSERT_TRUE(StartKrv(KrvJob::GeneralLedger, "450314GL    012"));
    // Read at once, without Finished(): the exit line can be relied on here only because StartKrv
    // itself waited.
    const std::vector<standin::Run> runs = standin::ReadRecord(standin::RecordFile(folder, "KRV"));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].Events("exit"), std::vector<std::string>{"7"});
}

}  // namespace
