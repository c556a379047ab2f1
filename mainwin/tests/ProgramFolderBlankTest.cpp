// A program folder whose name holds a blank: the security-file and WSID programs are
// started from it, never a program named after the folder's first word and planted in
// the folder above.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "core/WsidIni.h"
#include "mainwin/MainState.h"
#include "mainwin/SiblingStart.h"
#include "mainwin/WsidStartup.h"
#include "platform/ui/Application.h"
#include "testsupport/QtApp.h"
#include "tools/standin/Standin.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempMachine.h"

namespace {

namespace stdfs = std::filesystem;

class ProgramFolderBlank : public ::testing::Test {
protected:
    // The resets come before the two paths are set so that they cannot undo them, and PgmPathLibra
    // is derived from PgmPath, so it has to follow it.
    ProgramFolderBlank() {
        testsupport::QtApp();
        ResetGlobals();
        ResetMainState();
        ResetWsidIni();
        stdfs::create_directories(machine_.HostPath("C:\\") / "Velkor Apps");
        PgmPath = "C:\\Velkor Apps";
        PgmPathLibra = GetLibraPathFmt(PgmPath);
        // "C:\Velkor" is what an unquoted "C:\Velkor Apps\..." begins with.
        Script(Planted(), "");
    }
    // These settings are global to the process, so the folder with the blank must not reach the
    // next test.
    ~ProgramFolderBlank() override {
        ResetGlobals();
        ResetMainState();
        ResetWsidIni();
    }

    stdfs::path Planted() const { return machine_.HostPath("C:\\") / "Velkor"; }
    stdfs::path InFolder(const std::string& name) const { return machine_.HostPath(PgmPath) / name; }

    // The stand-in program under the file's name; a script of "exit 0" or none.
    static void Script(const stdfs::path& file, const std::string& script) {
        // A failed ASSERT returns from this function only: the test is marked as failed but runs
        // on.
        ASSERT_TRUE(standin::Install(file.parent_path(), file.filename().string(), script));
    }
    // The arguments of its first run, argv[0] left out.
    static std::vector<std::string> Args(const stdfs::path& file) {
        const auto runs = standin::ReadRecord(standin::RecordFile(file.parent_path(), file.filename().string()));
        // Empty both for a program that never ran and for one that ran without arguments; Ran
        // tells the two apart.
        if (runs.empty() || runs[0].args.empty()) return {};
        return {runs[0].args.begin() + 1, runs[0].args.end()};
    }
    static bool Ran(const stdfs::path& file) {
        return !standin::ReadRecord(standin::RecordFile(file.parent_path(), file.filename().string())).empty();
    }

    testsupport::TempMachine machine_;
    testsupport::ScriptedUi ui_;
};

TEST_F(ProgramFolderBlank, TheSecurityProgramIsTheOneInTheProgramFolder) {
    Script(InFolder("Guardane"), "exit 0");
    ASSERT_TRUE(CallSecurity("Quorvant"));
    EXPECT_FALSE(Ran(Planted()));
    // A path split at its blank would arrive as two arguments and fail this comparison.
    EXPECT_EQ(Args(InFolder("Guardane")), std::vector<std::string>{PgmPathLibra}) << "the one argument, blank and all";
    EXPECT_TRUE(ui_->Texts().empty());
}

TEST_F(ProgramFolderBlank, TheWsidProgramIsTheOneInTheProgramFolder) {
    Script(InFolder("Plenpro"), "exit 0");
    CallPlenPro();
    EXPECT_FALSE(Ran(Planted()));
    // Needed beside the check of the arguments, which are just as empty when nothing has run.
    EXPECT_TRUE(Ran(InFolder("Plenpro")));
    EXPECT_EQ(Args(InFolder("Plenpro")), std::vector<std::string>{});
    EXPECT_NE(WsidProgramStatus, 2);
    EXPECT_TRUE(ui_->Texts().empty());
}

TEST_F(ProgramFolderBlank, TheDelayedReportProgramIsTheOneInTheProgramFolder) {
    Script(InFolder("TOLVEY"), "exit 0");
    StartDelayedReport();
    // Waiting for either program ends the wait as soon as the wrong one starts, and the checks
    // below then name it.
    ASSERT_TRUE(ui::WaitFor([&] { return Ran(InFolder("TOLVEY")) || Ran(Planted()); }, 5));
    EXPECT_TRUE(Ran(InFolder("TOLVEY")));
    EXPECT_FALSE(Ran(Planted()));
    EXPECT_TRUE(ui_->Texts().empty());
}

TEST_F(ProgramFolderBlank, AMissingProgramIsNotReplacedByThePlantedOne) {
    // Only the planted program exists here, so each of the two calls has to fail with a message of
    // its own, in the order of the calls.
    EXPECT_FALSE(CallSecurity("Quorvant"));
    CallPlenPro();
    EXPECT_EQ(WsidProgramStatus, 2);
    EXPECT_FALSE(Ran(Planted()));
    const std::vector<std::string> texts = ui_->Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0].find("You may not run Velkor Security at this time."), std::string::npos) << texts[0];
    // rfind from position 0 that gives 0 means the text begins with these words; what follows them
    // is left open.
    EXPECT_EQ(texts[1].rfind("Unable to run program C:\\Velkor Apps\\Plenpro.exe.", 0), 0u) << texts[1];
}

}  // namespace
