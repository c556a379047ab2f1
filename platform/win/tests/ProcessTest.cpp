#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"
#include "platform/ui/Application.h"
#include "platform/win/Process.h"
#include "platform/win/Registry.h"
#include "testsupport/QtApp.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempMachine.h"
#include "tools/standin/Standin.h"

namespace {

namespace stdfs = std::filesystem;
using Args = std::vector<std::string>;

class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override { folder_ = machine_.ProgramFolder(); }

    void Install(const std::string& name, const std::string& script = "") {
        // ASSERT_TRUE leaves only this helper: a failed install is recorded, but the calling test
        // carries on with its next line.
        ASSERT_TRUE(standin::Install(folder_, name, script)) << name;
    }
    // The one run a stand-in recorded, once it has ended.
    standin::Run Finished(win::Process& p, const std::string& name) {
        // EXPECT is used throughout because ASSERT cannot return from a function that yields a
        // value; without a record the caller gets an empty Run.
        EXPECT_TRUE(p.Valid()) << "start failed: " << p.Error();
        EXPECT_EQ(p.WaitForExit(60000), win::WaitResult::Ended) << "guard against a hang";
        const std::vector<standin::Run> runs = standin::ReadRecord(standin::RecordFile(folder_, name));
        EXPECT_EQ(runs.size(), 1u);
        return runs.empty() ? standin::Run{} : runs[0];
    }
    static Args Arguments(const standin::Run& run) {
        // Drops argv[0]. The check for empty comes first because begin() + 1 on an empty vector is
        // undefined.
        return run.args.empty() ? Args{} : Args(run.args.begin() + 1, run.args.end());
    }
    std::string WinProgramFolder() const { return fs::ProgramFolder(); }

    testsupport::TempMachine machine_;
    stdfs::path folder_;
};

TEST_F(ProcessTest, AProgramNameFindsItsFileInTheProgramFolder) {
    // One file is stored without an extension and one with it, so the cases below cover both ways
    // a name has to be matched.
    Install("Entrovo");
    Install("KRV.exe");
    stdfs::create_directory(folder_ / "Dossiel");
    struct Case {
        std::string program;
        std::string file;  // empty: none
        int error;
    } cases[] = {
        {"Entrovo.exe", "Entrovo", win::ERROR_SUCCESS},  // built here without the extension
        {"ENTROVO.EXE", "Entrovo", win::ERROR_SUCCESS},
        {"entrovo", "Entrovo", win::ERROR_SUCCESS},
        {"KRV", "KRV.exe", win::ERROR_SUCCESS},  // no extension: ".exe" is added as Windows adds it
        {"krv.EXE", "KRV.exe", win::ERROR_SUCCESS},
        {WinProgramFolder() + "\\Entrovo.exe", "Entrovo", win::ERROR_SUCCESS},
        {(folder_ / "entrovo.exe").string(), "Entrovo", win::ERROR_SUCCESS},
        {"Patronet.exe", "", win::ERROR_FILE_NOT_FOUND},
        {"Dossiel.exe", "", win::ERROR_FILE_NOT_FOUND},  // a folder is no program
        {WinProgramFolder() + "\\NoSuchFolder\\Entrovo.exe", "", win::ERROR_PATH_NOT_FOUND},
        {"", "", win::ERROR_FILE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        // Starts at -1 so that a successful lookup must really write ERROR_SUCCESS and cannot pass
        // by leaving the variable alone.
        int error = -1;
        const std::optional<stdfs::path> found = win::FindProgramFile(c.program, &error);
        EXPECT_EQ(error, c.error) << c.program;
        if (c.file.empty()) {
            EXPECT_FALSE(found) << c.program;
        } else {
            ASSERT_TRUE(found) << c.program;
            EXPECT_EQ(found->filename(), c.file) << c.program;
        }
    }
    // What the starters' file checks must ask instead of FileExists.
    EXPECT_TRUE(win::ProgramExists(WinProgramFolder() + "\\ENTROVO.EXE"));
    // The file on disk is called Entrovo, so a check for the literal name fails where the program
    // lookup succeeds.
    EXPECT_FALSE(fs::FileExists(WinProgramFolder() + "\\ENTROVO.EXE"));
}

TEST_F(ProcessTest, ArgumentsArriveByteForByteAndNoShellReadsThem) {
    Install("Entrovo");
    const stdfs::path witness = machine_.Home() / "witness";
    // The list mixes an empty string, a trailing backslash, bytes that are not valid UTF-8 and
    // shell syntax. Any shell that interpreted the touch commands would create the witness file.
    const Args args = {"450314",
                       "",
                       "two words",
                       "\"quoted\"",
                       "C:\\QVDATA\\",
                       "\x84\x93\xA0\xFF",
                       "; touch " + witness.string(),
                       "$(touch " + witness.string() + ")",
                       "`touch " + witness.string() + "` | cat > " + witness.string() + " &",
                       "*",
                       "line\nbreak"};
    win::Process p = win::StartProgram("Entrovo.exe", args);
    const standin::Run run = Finished(p, "Entrovo");
    EXPECT_EQ(Arguments(run), args);
    EXPECT_FALSE(stdfs::exists(witness)) << "a shell ran";
    EXPECT_EQ(stdfs::path(run.cwd), stdfs::current_path()) << "the working folder is ours";
    ASSERT_FALSE(run.args.empty());
    EXPECT_EQ(stdfs::path(run.args[0]), folder_ / "Entrovo") << "argv[0] is the file started";
}

TEST_F(ProcessTest, ACommandLineIsSplitByTheWindowsRules) {
    Install("Besks");
    // The two blanks after 450314 make no empty argument, a backslash not followed by a quote
    // stays literal, and a doubled quote inside quotes becomes one, so "a""b" arrives as a"b.
    win::Process p = win::CreateProcess(WinProgramFolder() + "\\Besks.exe 450314  \"1XC:\\QVDATA\\STK.X9901Cases\" "
                                        "C:\\QVDATA\\ \"a\"\"b\" \x84");
    const standin::Run run = Finished(p, "Besks");
    EXPECT_EQ(Arguments(run), (Args{"450314", "1XC:\\QVDATA\\STK.X9901Cases", "C:\\QVDATA\\", "a\"b", "\x84"}));
}

TEST_F(ProcessTest, AnUnquotedProgramFolderMayHoldBlanks) {
    const stdfs::path apps = machine_.Home() / "My Apps";
    stdfs::create_directory(apps);
    ASSERT_TRUE(standin::Install(apps, "Dossiel"));
    const std::string winApps = fs::ToWindowsPath(apps);
    // Without a blank in the translated path the test would prove nothing.
    ASSERT_NE(winApps.find(' '), std::string::npos);
    win::Process p = win::CreateProcess(winApps + "\\Dossiel.exe 450314d");
    ASSERT_TRUE(p.Valid()) << p.Error();
    ASSERT_EQ(p.WaitForExit(60000), win::WaitResult::Ended);
    const std::vector<standin::Run> runs = standin::ReadRecord(standin::RecordFile(apps, "Dossiel"));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(Arguments(runs[0]), Args{"450314d"});

    // The same line with the program missing reports what the first word is.
    ASSERT_TRUE(stdfs::remove(apps / "Dossiel"));
    // The first word now ends in "\My", a missing file in a folder that exists, hence file not
    // found and not path not found.
    EXPECT_EQ(win::CreateProcess(winApps + "\\Dossiel.exe 450314d").Error(), win::ERROR_FILE_NOT_FOUND);
}

TEST_F(ProcessTest, TheShowStateTravelsInTheEnvironment) {
    Install("Plenpro");
    // Our own state is never passed on by accident.
    ::setenv(win::kShowStateVariable, "3", 1);
    // With our own variable set to 3, SW_SHOWMINIMIZED must still arrive as 2, and SW_SHOWDEFAULT
    // must arrive as no variable at all. A start that merely inherited our environment would fail
    // the last case.
    struct Case {
        int show;
        const char* value;  // nullptr: not set
    } cases[] = {{win::SW_SHOWMINIMIZED, "2"}, {win::SW_HIDE, "0"}, {win::SW_SHOWMAXIMIZED, "3"},
                 {win::SW_SHOWDEFAULT, nullptr}};
    for (const Case& c : cases) {
        // Installed afresh each round because Finished expects exactly one recorded run.
        Install("Plenpro");
        win::Process p = win::StartProgram("Plenpro.exe", {}, c.show);
        const standin::Run run = Finished(p, "Plenpro");
        std::string value;
        EXPECT_EQ(run.HasEnv(win::kShowStateVariable, &value), c.value != nullptr) << c.show;
        if (c.value) {
            EXPECT_EQ(value, c.value);
        }
        EXPECT_TRUE(run.HasEnv("QUORVANT_HOME", &value));
        EXPECT_EQ(value, machine_.Home().string()) << "the rest of the environment is ours";
    }
    ::unsetenv(win::kShowStateVariable);
}

TEST(StartupShowState, ReadsTheVariable) {
    // The cases mark the accepted range: 0 and 11 are taken, while -1 and 12 fall back to the
    // default. Trailing text spoils the whole value, so "3x" is not read as 3.
    struct Case {
        const char* value;
        int state;
    } cases[] = {{"2", win::SW_SHOWMINIMIZED}, {"0", win::SW_HIDE}, {"11", 11}, {"12", win::SW_SHOWDEFAULT},
                 {"-1", win::SW_SHOWDEFAULT}, {"3x", win::SW_SHOWDEFAULT}, {"", win::SW_SHOWDEFAULT}};
    for (const Case& c : cases) {
        ::setenv(win::kShowStateVariable, c.value, 1);
        EXPECT_EQ(win::StartupShowState(), c.state) << c.value;
    }
    ::unsetenv(win::kShowStateVariable);
    EXPECT_EQ(win::StartupShowState(), win::SW_SHOWDEFAULT);
}

TEST_F(ProcessTest, ExitCodesStillActiveAndKill) {
    Install("Guardane", "exit 7\n");
    win::Process done = win::StartProgram("Guardane.exe", {});
    ASSERT_EQ(done.WaitForExit(60000), win::WaitResult::Ended);
    std::uint32_t code = 0;
    ASSERT_TRUE(done.GetExitCode(code));
    EXPECT_EQ(code, 7u);
    EXPECT_FALSE(done.Running());

    Install("Farlink", "stay\n");
    win::Process running = win::StartProgram("Farlink.exe", {});
    // Asking a running program for its exit code succeeds and yields STILL_ACTIVE, so a true
    // result alone does not mean that it has ended.
    ASSERT_TRUE(running.GetExitCode(code));
    EXPECT_EQ(code, win::STILL_ACTIVE);
    EXPECT_EQ(running.WaitForExit(0), win::WaitResult::TimedOut);
    int asked = 0;
    // The callback is asked repeatedly during the wait and says stop on its third call. Stopped
    // ends only the wait; the program lives on until Kill.
    EXPECT_EQ(running.WaitForExit(-1, [&] { return ++asked == 3; }, 1), win::WaitResult::Stopped);
    EXPECT_EQ(asked, 3);
    ASSERT_TRUE(running.Kill());
    ASSERT_EQ(running.WaitForExit(60000), win::WaitResult::Ended);
    ASSERT_TRUE(running.GetExitCode(code));
    EXPECT_EQ(code, 128u + SIGKILL);

    // A process object that was never started reports failure and does not pose as ended.
    win::Process none;
    EXPECT_FALSE(none.GetExitCode(code));
    EXPECT_EQ(none.WaitForExit(0), win::WaitResult::Failed);
}

TEST_F(ProcessTest, FailedStartsSayWhy) {
    const stdfs::path notExecutable = folder_ / "Vorlink";
    std::ofstream(notExecutable) << "not a program";
    const stdfs::path notAProgram = folder_ / "Swapall";
    // The literal is split because E is a hex digit: "\x7fE" would be read as a single escape. The
    // file has the ELF signature but no usable header.
    std::ofstream(notAProgram) << "\x7f" "ELF garbage";
    // The execute permission is granted so that the start fails on the contents and not on access
    // rights.
    stdfs::permissions(notAProgram, stdfs::perms::owner_all);
    struct Case {
        std::string program;
        int error;
    } cases[] = {{"Ingestra.exe", win::ERROR_FILE_NOT_FOUND},
                 {"Z:\\no\\such\\place\\Ingestra.exe", win::ERROR_PATH_NOT_FOUND},
                 {"Swapall.exe", win::ERROR_BAD_EXE_FORMAT}};
    for (const Case& c : cases) {
        // The error is read without any wait, so a failure to execute the file has to be known by
        // the time StartProgram returns.
        const win::Process p = win::StartProgram(c.program, {});
        EXPECT_FALSE(p.Valid()) << c.program;
        EXPECT_EQ(p.Error(), c.error) << c.program;
    }
    // Without any execute bit not even root may run a file.
    stdfs::permissions(notExecutable, stdfs::perms::owner_read | stdfs::perms::owner_write);
    EXPECT_EQ(win::StartProgram("Vorlink.exe", {}).Error(), win::ERROR_ACCESS_DENIED);
}

TEST_F(ProcessTest, TheShellFallbackIsASecondDirectStart) {
    Install("Ingestra");
    const stdfs::path witness = machine_.Home() / "witness";
    // A shell would treat the ampersand as a separator and run touch. Here it must arrive as an
    // ordinary argument, as must the apostrophe inside the quoted word.
    const std::string line =
        WinProgramFolder() + "\\Ingestra.exe 450314 x \"Quorvant'25\" AB & touch " + witness.string();
    // By the old Windows convention results above 32 mean success, and lower ones are error codes.
    EXPECT_GT(win::ShellStart(line), 32);
    // Nobody waits for a program the fallback started: its record tells when it has ended.
    std::vector<standin::Run> runs;
    // Polls for at most 6000 * 10 ms, one minute.
    for (int i = 0; i < 6000; ++i) {
        runs = standin::ReadRecord(standin::RecordFile(folder_, "Ingestra"));
        // A run can be on record before the program is done, so its exit event is awaited as well.
        if (runs.size() == 1 && !runs[0].Events("exit").empty()) break;
        ::usleep(10000);
    }
    ASSERT_EQ(runs.size(), 1u);
    const standin::Run& first = runs[0];
    EXPECT_EQ(Arguments(first), (Args{"450314", "x", "Quorvant'25", "AB", "&", "touch", witness.string()}));
    EXPECT_FALSE(first.HasEnv(win::kShowStateVariable)) << "the program shows as it would";
    EXPECT_FALSE(stdfs::exists(witness));

    struct Case {
        std::string line;
        int result;
        const char* text;
    } cases[] = {
        {WinProgramFolder() + "\\Patronet.exe 450314", 2, "The specified file was not found."},
        {"Z:\\no\\such\\place\\Patronet.exe 450314", 3, "The specified path was not found."},
        {"", 2, "The specified file was not found."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(win::ShellStart(c.line), c.result) << c.line;
        EXPECT_EQ(win::ShellErrorText(win::ShellStart(c.line)), c.text) << c.line;
    }
    EXPECT_EQ(win::ShellErrorText(5), "Unknown error.");
    EXPECT_EQ(win::ShellErrorText(0), "Unknown error.");
}

TEST_F(ProcessTest, WaitingKeepsTheEventLoopRunningUntilTheProgramEnds) {
    // Comes first because a QTimer needs the application's event handling to fire.
    testsupport::QtApp();
    testsupport::ScriptedUi ui;
    Install("Plenpro", "exit 3\n");
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(1);
    win::Process p = win::StartProgram("Plenpro.exe", {}, win::SW_SHOWMAXIMIZED);
    ASSERT_TRUE(p.Valid());
    // The timer can tick only while events are processed, so a wait that simply blocked would
    // leave ticks at 0.
    EXPECT_EQ(win::WaitForProgram(p), win::WaitResult::Ended);
    std::uint32_t code = 0;
    ASSERT_TRUE(p.GetExitCode(code));
    EXPECT_EQ(code, 3u);
    EXPECT_GT(ticks, 0) << "timers fired during the wait";
}

TEST_F(ProcessTest, WaitingEndsWhenTheApplicationIsEnding) {
    testsupport::QtApp();
    testsupport::ScriptedUi ui;  // clears the terminate flag again at the end
    Install("Guardane", "stay\n");
    win::Process p = win::StartProgram("Guardane.exe", {});
    ASSERT_TRUE(p.Valid());
    // The shot is delivered by the event loop inside WaitForProgram, so the termination request
    // arrives in the middle of the wait.
    QTimer::singleShot(20, [] { ui::Terminate(); });
    EXPECT_EQ(win::WaitForProgram(p), win::WaitResult::Stopped);
    EXPECT_TRUE(p.Running()) << "the program itself is not ended";
    p.Kill();
    EXPECT_EQ(p.WaitForExit(60000), win::WaitResult::Ended);
    win::Process none;
    EXPECT_EQ(win::WaitForProgram(none), win::WaitResult::Failed);
}

TEST_F(ProcessTest, AWaitedForProgramAnswersThroughTheRegistry) {
    // The merge hand-over: the program sets a Host value before it ends, and the waiting
    // side reads it afterwards.
    testsupport::QtApp();
    testsupport::ScriptedUi ui;
    win::Registry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Tamsel\\Quorvant\\Host", true));
    // Starts as N so that the Y read at the end can only have come from the program.
    ASSERT_TRUE(reg.WriteString("MasterMerge", "N"));
    Install("Entrovo", "registry \\Software\\Tamsel\\Quorvant\\Host|MasterMerge|Y\n");
    win::Process p = win::StartProgram(WinProgramFolder() + "\\Entrovo.exe", {"450314", "IMPORT"});
    ASSERT_EQ(win::WaitForProgram(p), win::WaitResult::Ended);
    // This handle was opened before the program wrote, so the read has to fetch the stored value
    // anew.
    EXPECT_EQ(reg.ReadString("MasterMerge").value, "Y");
}

TEST_F(ProcessTest, AProgramLetGoOfIsStillReaped) {
    Install("Tolvey", "exit 0\n");
    win::Process p = win::StartProgram("Tolvey.exe", {});
    ASSERT_TRUE(p.Valid());
    // Taken before Close, after which the object no longer refers to the process.
    const pid_t pid = p.Pid();
    p.Close();
    EXPECT_FALSE(p.Valid());
    // Gone from the process table once it has ended: no zombie is left behind.
    bool gone = false;
    for (int i = 0; i < 6000 && !gone; ++i) {
        // Signal 0 sends nothing and only tests whether the process exists. A zombie still counts
        // as existing, so ESRCH proves that it was reaped.
        gone = ::kill(pid, 0) != 0 && errno == ESRCH;
        if (!gone) ::usleep(10000);
    }
    EXPECT_TRUE(gone);
}

}  // namespace
