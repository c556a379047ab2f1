#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <set>

#include "core/BFilesU.h"
#include "core/BtrFiles.h"
#include "core/QvGlobals.h"
#include "core/tests/RecordLayerKit.h"
#include "maintenance/files/Compress.h"
#include "platform/fs/Files.h"

namespace {

using namespace reckit;

constexpr int FeeSplit = 5;

class Compress : public RecordLayerTest {
protected:
    void SetUp() override {
        RecordLayerTest::SetUp();
        DataPath = data;
        ASSERT_TRUE(fs::CreateDir(data + "\\PGM"));
        PgmPath = data + "\\PGM";
        MakeFile("PGM\\FSPLIT.clo", 40, CaseKeys());
    }

    // FSPLIT.LF with n records, every third one deleted again, so that the file has gaps.
    std::set<std::string> MakeFeeSplit(int n) {
        std::vector<std::string> records;
        for (int i = 0; i < n; ++i) records.push_back(RecordData(40, {{5, "C" + std::to_string(i)}}));
        MakeFile("FSPLIT.LF", 40, CaseKeys(), records);
        OpenBtrFile(1, Path("FSPLIT.LF"), 0);
        TDynCharArr buffer(40);
        bool eof = false;
        int i = 0;
        for (GetFirstRec(1, buffer, eof, NoLock); !eof; GetNextRec(1, buffer, eof, NoLock))
            if (i++ % 3 == 0) DeleteRec(1);
        CloseBtrFile(1);
        return Records(Path("FSPLIT.LF"));
    }

    // Every whole record of a file, read through the layer; fails the test when it does not open.
    static std::set<std::string> Records(const std::string& path) {
        std::set<std::string> out;
        BFilesU::OpenBtrFile(9, path, 0);
        TDynCharArr buffer(40);
        bool eof = false;
        for (BFilesU::StepFirstRec(9, buffer, eof); !eof; BFilesU::StepNextRec(9, buffer, eof)) out.insert(buffer.Str());
        EXPECT_EQ(out.size(), static_cast<std::size_t>(BFilesU::GetRecCount(9)));
        BFilesU::CloseBtrFile(9);
        return out;
    }
};

TEST_F(Compress, CopiesEveryRecordAndKeepsTheOldFileUnderANumberedName) {
    const std::set<std::string> before = MakeFeeSplit(30);
    ASSERT_EQ(before.size(), 20u);
    ASSERT_TRUE(fs::CopyFile(Path("FSPLIT.LF"), Path("FSPLIT.001"), false));  // an earlier compress's
    std::string message;
    ASSERT_TRUE(BFilesU::InitBtrieve(message));
    ui->PushAnswer(ui::mrNo);  // delete the old uncompressed file?
    // The live name never goes away, not even between two steps of the swap.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, machine.HostPath(data).c_str(), IN_MOVED_FROM | IN_DELETE), 0);
    fileutil::TCompressRun run;
    run.SetState(FeeSplit, fileutil::FileState::ToDo);
    run.CountFile(FeeSplit);
    run.CompressOne(FeeSplit);
    EXPECT_EQ(run.State(FeeSplit), fileutil::FileState::Done);
    alignas(inotify_event) char events[16384];
    for (ssize_t got; (got = ::read(watch, events, sizeof events)) > 0;)
        for (ssize_t at = 0; at < got;) {
            const auto* e = reinterpret_cast<const inotify_event*>(events + at);
            if (e->len > 0) {
                EXPECT_STRNE(e->name, "FSPLIT.LF") << "the live file was moved away or deleted";
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    ::close(watch);
    EXPECT_EQ(run.Written(FeeSplit), 20);
    EXPECT_EQ(Records(Path("FSPLIT.LF")), before) << "the numbers and bytes of every record";
    EXPECT_EQ(Records(Path("FSPLIT.002")), before);
    EXPECT_FALSE(fs::FileExists(Path("FSPLIT.New")));
    const std::vector<std::string> texts = ui->Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "Compressing of file " + Path("FSPLIT.LF") + " is done.\r\rDo you want to delete the old uncompressed file?");
    EXPECT_EQ(texts[1], "The old uncompressed file has been renamed and saved as " + Path("FSPLIT.002") + ".");
}

TEST_F(Compress, AnotherStationHoldingTheFileStopsItWithTheFileAsItWas) {
    const std::set<std::string> before = MakeFeeSplit(9);
    const OtherStation other(Path("FSPLIT.LF"));
    ASSERT_EQ(other.OpenStatus(), 0);
    std::string message;
    ASSERT_TRUE(BFilesU::InitBtrieve(message));
    ui->PushAnswer(ui::mrNo);  // the record manager's lock question: no retry
    fileutil::TCompressRun run;
    run.SetState(FeeSplit, fileutil::FileState::ToDo);
    run.CompressOne(FeeSplit);
    EXPECT_EQ(run.State(FeeSplit), fileutil::FileState::Error);
    ASSERT_EQ(ui->Texts().size(), 2u);
    EXPECT_EQ(ui->Texts()[1].rfind("Unable to open file \r\r" + Path("FSPLIT.LF") + "\r\r", 0), 0u);
    EXPECT_FALSE(fs::FileExists(Path("FSPLIT.001")));
    EXPECT_EQ(Records(Path("FSPLIT.LF")), before);
}

// Tells the test of each step the compress shows, so that it can kill it there.
struct PipeView : fileutil::TCompressView {
    int fd;
    explicit PipeView(int f) : fd(f) {}
    void Gauge(int, const std::string&, long) override {
        const char step = 's';
        if (::write(fd, &step, 1) != 1) ::_exit(3);
    }
};

// A compress killed at any instant leaves the live file whole: it opens and holds the
// records it held, whether the old file or the new one answers. The kill comes after a
// chosen step of the run (some rounds after the last, so that the swap is met too), a
// little later still by a random amount.
TEST_F(Compress, AKillAtAnyInstantLeavesACompleteLiveFile) {
    const std::set<std::string> before = MakeFeeSplit(150);
    std::mt19937 random(20261227);
    int replaced = 0, kept = 0;
    for (int round = 0; round < 40; ++round) {
        int steps[2];
        ASSERT_EQ(::pipe(steps), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(steps[0]);
            std::string message;
            BFilesU::InitBtrieve(message);
            ui->PushAnswer(ui::mrNo);  // keep the old uncompressed file
            PipeView view(steps[1]);
            fileutil::TCompressRun run(&view);
            run.SetState(FeeSplit, fileutil::FileState::ToDo);
            run.CountFile(FeeSplit);
            run.CompressOne(FeeSplit);
            ::_exit(0);
        }
        ::close(steps[1]);
        // 100 records: START, one step every 10 records, Done.
        const int killAfter = std::uniform_int_distribution<int>(1, 14)(random);
        char step = 0;
        for (int i = 0; i < killAfter && ::read(steps[0], &step, 1) == 1; ++i) {
        }
        ::usleep(std::uniform_int_distribution<useconds_t>(0, 3000)(random));
        ::kill(child, SIGKILL);
        ::close(steps[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_EQ(Records(Path("FSPLIT.LF")), before) << "round " << round;
        const std::vector<fs::FoundFile> saved = fs::FindFiles(data + "\\FSPLIT.0*");
        if (saved.empty()) {
            ++kept;
        } else {
            ++replaced;
            EXPECT_EQ(Records(Path(saved.front().name)), before) << "round " << round;
        }
        for (const auto& left : saved) fs::DeleteFoundFile(left);
    }
    EXPECT_GT(replaced, 0) << "no round reached the swap";
    EXPECT_GT(kept, 0) << "no round was killed before the swap";
}

TEST(CompressTable, GroupsAndSavedNames) {
    EXPECT_EQ(fileutil::CompressGroup(1)->files.size(), 19u);
    EXPECT_EQ(fileutil::CompressGroup(38)->files, (std::vector<int>{10, 11}));
    EXPECT_FALSE(fileutil::CompressGroup(39));
    EXPECT_EQ(fileutil::JoinFileNames("E ", {"A", "B", "C", "D", "E", "F", "G"}, 6), "E A, B, C, D, E,\rF, G.");
    EXPECT_EQ(fileutil::JoinFileNames("E ", {}, 6), "");
}

}  // namespace
