#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/InstanceHandOver.h"
#include "platform/win/Process.h"
#include "testsupport/TempMachine.h"

namespace {

std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Until the log has `count` lines; a generous guard keeps a failure from hanging.
std::vector<std::string> WaitForLines(const std::filesystem::path& file, std::size_t count) {
    for (int i = 0; i < 6000; ++i) {
        const auto lines = Lines(file);
        if (lines.size() >= count) return lines;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return Lines(file);
}

class InstanceHandOver : public ::testing::Test {
protected:
    void TearDown() override { qunsetenv("PROBE_WAIT_MS"); }

    testsupport::TempMachine machine;
    std::filesystem::path log = machine.Home() / "probe.log";
};

TEST_F(InstanceHandOver, TheNewCopyGoesOnOnlyAfterTheOldOneHasEnded) {
    // The old copy outlives the start of the new one by far: a new copy that did not
    // wait would log before "old ends".
    win::Process old = win::StartProgram(QV_RESTART_PROBE, {"old", log.string(), "700"});
    ASSERT_TRUE(old.Valid());
    const auto lines = WaitForLines(log, 4);
    EXPECT_EQ(lines, (std::vector<std::string>{"old started new", "old ends", "new after old", "variable gone"}));
    old.WaitForExit(60000);
}

TEST_F(InstanceHandOver, AnOldCopyThatNeverEndsHoldsTheNewOneOnlyForTheWait) {
    qputenv("PROBE_WAIT_MS", QByteArray("300"));
    win::Process old = win::StartProgram(QV_RESTART_PROBE, {"old", log.string(), "-1"});
    ASSERT_TRUE(old.Valid());
    const auto lines = WaitForLines(log, 3);
    EXPECT_EQ(lines, (std::vector<std::string>{"old started new", "new gave up", "variable gone"}));
    EXPECT_TRUE(old.Running()) << "the old copy was still there when the new one went on";
    old.Kill();
    old.WaitForExit(60000);
}

TEST_F(InstanceHandOver, WithoutAHandOverTheEntryGoesOnAtOnce) {
    qunsetenv(PreviousInstanceVariable);
    EXPECT_TRUE(WaitForPreviousInstance(0));
}

TEST_F(InstanceHandOver, ANameNotGivenByTheHandOverIsNotWaitedFor) {
    // Someone else's lock under a foreign name must not hold the start-up.
    qputenv(PreviousInstanceVariable, QByteArray("SingleInstanceProgramHMutex"));
    EXPECT_TRUE(WaitForPreviousInstance(0));
    EXPECT_FALSE(qEnvironmentVariableIsSet(PreviousInstanceVariable));
}

}  // namespace
