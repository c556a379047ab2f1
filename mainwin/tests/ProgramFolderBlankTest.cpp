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
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempMachine.h"

namespace {

namespace stdfs = std::filesystem;

class ProgramFolderBlank : public ::testing::Test {
protected:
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
    ~ProgramFolderBlank() override {
        ResetGlobals();
        ResetMainState();
        ResetWsidIni();
    }

    stdfs::path Planted() const { return machine_.HostPath("C:\\") / "Velkor"; }
    stdfs::path InFolder(const std::string& name) const { return machine_.HostPath(PgmPath) / name; }

    // A program that notes each of its arguments in <file>.args, one a line.
    static void Script(const stdfs::path& file, const std::string& command) {
        std::ofstream(file) << "#!/bin/sh\n: >> \"$0.args\"\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$0.args\"; done\n"
                            << command << "\n";
        stdfs::permissions(file, stdfs::perms::owner_all);
    }
    static std::vector<std::string> Args(const stdfs::path& file) {
        std::vector<std::string> lines;
        std::ifstream in(file.string() + ".args");
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    static bool Ran(const stdfs::path& file) { return stdfs::exists(file.string() + ".args"); }

    testsupport::TempMachine machine_;
    testsupport::ScriptedUi ui_;
};

TEST_F(ProgramFolderBlank, TheSecurityProgramIsTheOneInTheProgramFolder) {
    Script(InFolder("Guardane"), "exit 0");
    ASSERT_TRUE(CallSecurity("Quorvant"));
    EXPECT_FALSE(Ran(Planted()));
    EXPECT_EQ(Args(InFolder("Guardane")), std::vector<std::string>{PgmPathLibra}) << "the one argument, blank and all";
    EXPECT_TRUE(ui_->Texts().empty());
}

TEST_F(ProgramFolderBlank, TheWsidProgramIsTheOneInTheProgramFolder) {
    Script(InFolder("Plenpro"), "exit 0");
    CallPlenPro();
    EXPECT_FALSE(Ran(Planted()));
    EXPECT_TRUE(Ran(InFolder("Plenpro")));
    EXPECT_EQ(Args(InFolder("Plenpro")), std::vector<std::string>{});
    EXPECT_NE(WsidProgramStatus, 2);
    EXPECT_TRUE(ui_->Texts().empty());
}

TEST_F(ProgramFolderBlank, TheDelayedReportProgramIsTheOneInTheProgramFolder) {
    Script(InFolder("TOLVEY"), "exit 0");
    StartDelayedReport();
    ASSERT_TRUE(ui::WaitFor([&] { return Ran(InFolder("TOLVEY")) || Ran(Planted()); }, 5));
    EXPECT_TRUE(Ran(InFolder("TOLVEY")));
    EXPECT_FALSE(Ran(Planted()));
    EXPECT_TRUE(ui_->Texts().empty());
}

TEST_F(ProgramFolderBlank, AMissingProgramIsNotReplacedByThePlantedOne) {
    EXPECT_FALSE(CallSecurity("Quorvant"));
    CallPlenPro();
    EXPECT_EQ(WsidProgramStatus, 2);
    EXPECT_FALSE(Ran(Planted()));
    const std::vector<std::string> texts = ui_->Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0].find("You may not run Velkor Security at this time."), std::string::npos) << texts[0];
    EXPECT_EQ(texts[1].rfind("Unable to run program C:\\Velkor Apps\\Plenpro.exe.", 0), 0u) << texts[1];
}

}  // namespace
