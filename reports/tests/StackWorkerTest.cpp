// The stack worker against stand-in report programs: the argument vectors of each
// family, copies, the output-file question, Halt, a second run while one is going, and
// the end of the form that owns a running worker.
#include "reports/StackWorker.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QSpinBox>
#include <QEventLoop>
#include <QTableWidget>

#include <sched.h>
#include <signal.h>
#include <filesystem>
#include <fstream>

#include "core/BtrFiles.h"
#include "core/FileDates.h"
#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "platform/fs/Paths.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"
#include "platform/win/Registry.h"
#include "reports/ReportData.h"
#include "reports/RunReport.h"
#include "reports/StackGrid.h"
#include "reports/forms/Reportu.h"
#include "reports/ReportTable.h"
#include "platform/titan/Table.h"
#include "resources/Resources.h"
#include "testsupport/DataFolder.h"
#include "testsupport/FileChange.h"
#include "testsupport/QtApp.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempMachine.h"
#include "tools/standin/Standin.h"

namespace {

namespace stdfs = std::filesystem;
using namespace reports;
using Args = std::vector<std::string>;
using Texts = std::vector<std::string>;

// The form's side of a run as the tests see it: the questions go through the scripted seam.
class RecordingView : public TStackRunView {
public:
    // Rows are kept in call order and count from 1. An entry run three times shows its row three
    // times, since the worker selects again for each copy.
    void SelectRow(int row) override { rows.push_back(row); }
    void ShowProgress(const std::string& text) override {
        // The text is stored before the hook runs, so a hook that reads the list finds the new
        // line in it.
        progress.push_back(text);
        if (onProgress) onProgress(text);
    }
    void ShowDots(const std::string& d) override { dots.push_back(d); }
    bool Ask(const std::string& text) override {
        // The hook runs before the answer is taken, while the worker is still waiting for it. A
        // test can use that moment to act on a worker that is known to be in the middle of a run.
        if (onAsk) onAsk();
        return ui::MessageDlg(text, ui::mtConfirmation, ui::mbYesNo) == ui::mrYes;
    }
    // This goes through the same scripted seam as Ask, so notices and questions land in one list
    // in the order they came.
    void Inform(const std::string& text) override { ui::MessageDlg(text, ui::mtInformation, {ui::mbOK}); }
    void Finished() override {
        // The count goes up before the hook is called, because the hook set by AwaitFinished
        // compares this count with the number it waits for.
        ++finished;
        if (onFinished) onFinished();
    }

    std::vector<int> rows;
    Texts progress, dots;
    int finished = 0;
    std::function<void(const std::string&)> onProgress;
    std::function<void()> onAsk;
    std::function<void()> onFinished;
};

// The event loop runs until the view has heard of the end of this many runs.
void AwaitFinished(RecordingView& view, int runs) {
    // The count is tested before the loop is entered: if the end was already heard, nothing more
    // would come to quit the loop and exec would not return.
    QEventLoop loop;
    view.onFinished = [&] {
        if (view.finished >= runs) loop.quit();
    };
    if (view.finished < runs) loop.exec();
    // The hook holds references to this function's loop and arguments, so it has to be gone before
    // they are.
    view.onFinished = nullptr;
}

// The process on one core for a while: the worker and the view's thread take turns on
// it, as on a loaded machine, so that the order of their steps is put to the test.
class OneCore {
public:
    OneCore() {
        CPU_ZERO(&all_);
        // If the mask cannot be read, pinned_ stays false and the destructor leaves the affinity
        // as it is. The pid 0 names the calling thread. Threads it starts later inherit the mask,
        // so the object must be made before the worker's run is started.
        if (::sched_getaffinity(0, sizeof all_, &all_) != 0) return;
        cpu_set_t one;
        CPU_ZERO(&one);
        // The lowest core already allowed is taken, as the process may be confined to some of the
        // cores. With cores 2 and 3 allowed, for example, core 2 is chosen and not core 0.
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &all_)) {
                CPU_SET(cpu, &one);
                break;
            }
        pinned_ = ::sched_setaffinity(0, sizeof one, &one) == 0;
    }
    ~OneCore() {
        // The full mask is put back so that the tests that follow in the same process are not left
        // on one core.
        if (pinned_) ::sched_setaffinity(0, sizeof all_, &all_);
    }
    // A copy would put the mask back when it is destroyed, while the first object still counts on
    // the single core.
    OneCore(const OneCore&) = delete;
    OneCore& operator=(const OneCore&) = delete;

private:
    cpu_set_t all_;
    bool pinned_ = false;
};

class StackWorkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The event loops in these tests need an application object, so it is made first.
        testsupport::QtApp();
        ResetGlobals();
        ASSERT_TRUE(win::Registry().CreateKey(HostKey));
        DataPath = machine.DataFolder();
        folder = machine.ProgramFolder();
        // The override holds for the whole process until TearDown removes it. PgmPath is read back
        // after it is set, so both name the temporary folder.
        fs::SetProgramFolderForTest(folder);
        PgmPath = fs::ProgramFolder();
        Wsid = "AB";
        SysDate = rtl::EncodeDate(2026, 12, 27);
        SysDateStr = DateToFileDate(SysDate, true);
        // The path carries no extension. The worker adds .X99 where a program needs the file's
        // full name, as in the Besks arguments below.
        StackPath = "C:\\QVDATA\\MONTHLY";
        ReportTimeName = "RT01";
        for (const char* p : {"Quillan", "Fendrel", "Lacunet", "Besks"})
            ASSERT_TRUE(standin::Install(folder, p, "exit 0"));
        // WriteFile does not make folders, and its stream would fail without a word if this one
        // were missing.
        stdfs::create_directories(machine.HostPath("C:\\OUT"));
    }
    void TearDown() override {
        // Undone here because the program folder override and the globals outlive the fixture and
        // would reach the next test.
        fs::SetProgramFolderForTest(std::nullopt);
        StackPath.clear();
        ResetGlobals();
    }

    // A row as the grid holds it: the entry's record text and its cells.
    static TStackRow Row(const std::string& code, const std::string& position, const std::string& copies,
                         const std::string& destination = "C:\\OUT\\R.TXT", const std::string& besk = "") {
        TReportDataRec rec;
        rec[rdReportCode] = code;
        rec[rdRangeOrList] = "R";
        // Printer output is marked 255 here. Every other destination, "Screen" included, gets 100.
        rec[rdFileNumberPP] = destination == "PRINTER" ? "255" : "100";
        rec[rdPrintFileNameS] = destination;
        rec[rdSort] = "A";
        rec[rdBeginID] = "1000";
        rec[rdEndingID] = "ZZZZZZZ";
        TStackRow row;
        row.text = CreateRDRecAsString(rec, position + "_1");
        // The lookup may find nothing, and a code without a report kind gets an empty name instead
        // of a dereferenced null.
        const auto kind = StackReportKind(code);
        row.reportName = kind ? kind->name : "";
        row.beskName = besk;
        row.destination = destination;
        row.copies = copies;
        row.position = position;
        return row;
    }
    TStackRunInputs Inputs(std::vector<TStackRow> rows) {
        // The title starts with blanks, as the window's does. The message about a program that did
        // not start shows it without them.
        TStackRunInputs in = StackRunInputsNow(std::move(rows), "   Report Stacker - C:\\QVDATA\\MONTHLY");
        // A fixed name in place of a changing one lets the tests spell out what is built from it,
        // such as stmtT1A2.pdf.
        in.timeName = [] { return std::string("T1A2"); };
        // A short poll lets the worker notice the end of a program soon, which keeps the tests
        // quick.
        in.pollMs = 5;
        return in;
    }
    // Runs the event loop until the worker has told the view of its end.
    void RunToEnd(TStackWorker& worker, RecordingView& view) {
        // The view must be a fresh one. If it had already counted an end, this would return at
        // once and the run just started would not be waited for.
        AwaitFinished(view, 1);
        // A failed ASSERT here leaves just this helper. The calling test goes on with its own
        // checks.
        ASSERT_FALSE(worker.Running());
        ASSERT_EQ(view.finished, 1);
    }
    std::vector<standin::Run> Runs(const std::string& program) {
        return standin::ReadRecord(standin::RecordFile(folder, program));
    }
    // The first argument is the path the program was started by, which differs with each temporary
    // folder, so it is left out of the comparison.
    static Args ArgsOf(const standin::Run& run) { return Args(run.args.begin() + 1, run.args.end()); }
    void WriteFile(const std::string& winPath, const std::string& bytes) {
        // The stream is a temporary that closes at the end of the statement, so the bytes are in
        // the file before a worker can look at it.
        std::ofstream(machine.HostPath(winPath), std::ios::binary) << bytes;
    }
    // Waits until the program has begun its run n times.
    void AwaitRuns(const std::string& program, std::size_t n) {
        // The wait ends at n runs or more, and the check after it asks for exactly n, so a program
        // started once too often fails here.
        testsupport::AwaitFileChange(standin::RecordFile(folder, program), [&] { return Runs(program).size() >= n; });
        ASSERT_EQ(Runs(program).size(), n) << program;
    }

    testsupport::TempMachine machine;
    // The member shares its name with the namespace. Before "::" the compiler looks up namespaces
    // and types and passes over variables, so ui->PushAnswer(ui::mrYes) finds both.
    testsupport::ScriptedUi ui;
    stdfs::path folder;
};

TEST_F(StackWorkerTest, EachFamilyIsStartedWithItsArgumentVector) {
    const TStackRow ab = Row("AB", "01", "1");
    const TStackRow bsScreen = Row("BS", "02", "1", "Screen");
    const TStackRow bsFile = Row("BS", "03", "1", "C:\\OUT\\ST.PDF");
    const TStackRow tm = Row("TM", "04", "1");
    const TStackRow bw = Row("BW", "05", "1", "C:\\OUT\\RA.PDF", "REVENUE 1");
    const TStackRow bl = Row("BL", "06", "1");
    const TStackRow al = Row("AL", "07", "1", "PRINTER");
    TStackWorker* worker = nullptr;
    RecordingView view;
    TStackWorker w(view);
    worker = &w;
    TStackRunInputs in = Inputs({ab, bsScreen, bsFile, tm, bw, bl, al});
    // "Y" becomes the font letter X, which is the last character of the first Fendrel argument, as
    // in BLRT01ABX.
    in.useCourier = "Y";
    ASSERT_TRUE(worker->Start(in));
    RunToEnd(*worker, view);

    const std::string& r = ab.text;
    const std::string d = SysDateStr;
    const auto quillan = Runs("Quillan");
    ASSERT_EQ(quillan.size(), 3u);
    // The argument is the date, the report code, "STCK", the workstation "AB" and then the record
    // from offset 2, with the two characters at offsets 6 and 7 replaced by "##". The first AB is
    // therefore the report code and the second one the workstation.
    EXPECT_EQ(ArgsOf(quillan[0]), (Args{d + "ABSTCKAB" + r.substr(2, 4) + "##" + r.substr(8)}));
    // A statement for the screen gets a PDF name made from the time name as a second argument. One
    // for a file gets the file's own path, as the next check shows.
    EXPECT_EQ(ArgsOf(quillan[1]),
              (Args{d + "BSSTCKAB" + bsScreen.text.substr(2, 4) + "##" + bsScreen.text.substr(8), "stmtT1A2.pdf"}));
    EXPECT_EQ(ArgsOf(quillan[2]),
              (Args{d + "BSSTCKAB" + bsFile.text.substr(2, 4) + "##" + bsFile.text.substr(8), "C:\\OUT\\ST.PDF"}));
    // The program is the one in the program folder, whatever the spelling of its name.
    EXPECT_EQ(stdfs::path(quillan[0].args[0]).filename(), "Quillan");
    const auto lacunet = Runs("Lacunet");
    ASSERT_EQ(lacunet.size(), 1u);
    // Here the date stands alone as an argument, followed by the first 506 characters of the
    // record, unchanged.
    EXPECT_EQ(ArgsOf(lacunet[0]), (Args{d, tm.text.substr(0, 506)}));
    const auto besks = Runs("Besks");
    ASSERT_EQ(besks.size(), 1u);
    // The second argument joins "3X", the stack file, the entry's position 05 and the report
    // writer's name for the report. The third has the time name T1A2 where Quillan's has STCK, and
    // takes just 117 characters from offset 8.
    EXPECT_EQ(ArgsOf(besks[0]), (Args{d, "3XC:\\QVDATA\\MONTHLY.X9905REVENUE 1",
                                      d + "BWT1A2AB" + bw.text.substr(2, 4) + "##" + bw.text.substr(8, 117),
                                      "C:\\OUT\\RA.PDF"}));
    const auto fendrel = Runs("Fendrel");
    ASSERT_EQ(fendrel.size(), 2u);
    // RT01 is ReportTimeName, followed by the workstation AB and the font letter X. The AL row,
    // which goes to the printer, has a further argument "C".
    EXPECT_EQ(ArgsOf(fendrel[0]), (Args{d + "BLRT01ABX", bl.text.substr(0, 506)}));
    EXPECT_EQ(ArgsOf(fendrel[1]), (Args{d + "ALRT01ABX", al.text.substr(0, 506), "C"}));
    // Each program has a record of its own, so the order between programs can be seen here and not
    // in the records.
    EXPECT_EQ(view.rows, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(view.progress.back(), "Now executing Pre-Bill Case Totals");
    // The output folder holds no files at this point, so none of the destinations gives cause for
    // a question.
    EXPECT_TRUE(ui->Texts().empty());
}

TEST(StackFontLetter, FromTheHostValue) {
    // Y turns into X, while U, C and UC stay as they are. The empty value and N both come out as
    // U.
    const std::pair<const char*, const char*> cases[] = {{"Y", "X"},   {"U", "U"}, {"C", "C"},
                                                         {"UC", "UC"}, {"", "U"},  {"N", "U"}};
    for (const auto& [value, letter] : cases) EXPECT_EQ(StackFontLetter(value), letter) << value;
}

TEST_F(StackWorkerTest, CopiesStartAnEntryThatManyTimesAndNoneSkipsIt) {
    RecordingView view;
    TStackWorker worker(view);
    // Copies of "0" and copies that are not a number, such as "X", both mean that the entry is
    // skipped, so row 2 alone is run.
    ASSERT_TRUE(worker.Start(Inputs({Row("AB", "01", "0"), Row("TW", "02", "3"), Row("TF", "03", "X")})));
    RunToEnd(worker, view);
    const auto runs = Runs("Quillan");
    ASSERT_EQ(runs.size(), 3u);
    // The date takes the first six characters of the argument, so the report code stands at offset
    // 6.
    for (const auto& run : runs) EXPECT_EQ(ArgsOf(run)[0].substr(6, 2), "TW");
    // The number of the copy is shown when an entry is run more than once. With a single copy the
    // line ends at the report's name.
    EXPECT_EQ(view.progress, (Texts{"Now executing Aged WIP by Employee (1)", "Now executing Aged WIP by Employee (2)",
                                    "Now executing Aged WIP by Employee (3)"}));
    EXPECT_EQ(view.rows, (std::vector<int>{2, 2, 2}));
}

TEST_F(StackWorkerTest, AStackOfOnlyZeroCopiesStartsNothingAndEnds) {
    RecordingView view;
    TStackWorker worker(view);
    ASSERT_TRUE(worker.Start(Inputs({Row("AB", "01", "0")})));
    // The end must be reported even when nothing was started. Without that the wait here would not
    // return, and a screen would stay in its running state.
    RunToEnd(worker, view);
    EXPECT_TRUE(Runs("Quillan").empty());
    EXPECT_TRUE(view.progress.empty());
}

TEST_F(StackWorkerTest, AnExistingOutputFileIsAskedAboutUnlessItIsEmpty) {
    // The file exists but has no bytes, so nothing in it could be lost and no question is expected
    // for it.
    WriteFile("C:\\OUT\\EMPTY.TXT", "");
    WriteFile("C:\\OUT\\X.PDF", "%PDF");
    WriteFile("C:\\OUT\\X.TXT", "old lines");
    ui->PushAnswer(ui::mrYes);
    ui->PushAnswer(ui::mrYes);
    RecordingView view;
    TStackWorker worker(view);
    // Two answers are enough for four rows: the first row's file is empty, and the last one, with
    // no copies, is not asked about although X.TXT has content.
    ASSERT_TRUE(worker.Start(Inputs({Row("AB", "01", "1", "C:\\OUT\\EMPTY.TXT"), Row("BA", "02", "1", "C:\\OUT\\X.PDF"),
                                     Row("LA", "03", "1", "C:\\OUT\\X.TXT"), Row("LT", "04", "0", "C:\\OUT\\X.TXT")})));
    RunToEnd(worker, view);
    const std::string tail = "\r\r(Select NO to rename the output file by using the Modify button, then you may "
                             "re-execute the stack).";
    // The wording depends on the kind of file. A PDF would be overwritten, while a text file has
    // the report appended to it.
    EXPECT_EQ(ui->Texts(),
              (Texts{"You have specified that output for the report A/R Aging go to the file C:\\OUT\\X.PDF.\r\r"
                     "That file already exists.\r\rDo you wish to proceed and OVERWRITE the existing file "
                     "C:\\OUT\\X.PDF?" + tail,
                     "You have specified that output for the report A/R Ledger Card go to the file C:\\OUT\\X.TXT.\r\r"
                     "That file already exists.\r\rDo you wish to proceed and APPEND the current report output to "
                     "the data already contained in the file C:\\OUT\\X.TXT?" + tail}));
    EXPECT_EQ(Runs("Quillan").size(), 3u);
}

TEST_F(StackWorkerTest, NoToTheOutputQuestionSelectsTheRowAndStartsNothing) {
    WriteFile("C:\\OUT\\X.TXT", "old lines");
    ui->PushAnswer(ui::mrNo);
    RecordingView view;
    TStackWorker worker(view);
    // The file in question belongs to the second entry. The questions come before the first
    // program is started, so a No there also keeps entry 1 from running.
    ASSERT_TRUE(worker.Start(Inputs({Row("AB", "01", "1"), Row("LA", "02", "1", "C:\\OUT\\X.TXT")})));
    RunToEnd(worker, view);
    EXPECT_EQ(ui->Texts().size(), 1u);
    // The refused row is the one selected, ready for the Modify button that the question speaks
    // of.
    EXPECT_EQ(view.rows, (std::vector<int>{2}));
    EXPECT_TRUE(Runs("Quillan").empty());
}

TEST_F(StackWorkerTest, AProgramThatDoesNotStartIsReportedAndTheStackGoesOn) {
    stdfs::remove(folder / "Lacunet");
    RecordingView view;
    TStackWorker worker(view);
    ASSERT_TRUE(worker.Start(Inputs({Row("TM", "01", "1"), Row("AB", "02", "1")})));
    RunToEnd(worker, view);
    EXPECT_EQ(ui->Texts(), (Texts{"Report Stacker - C:\\QVDATA\\MONTHLY\rYou may not run Missing Time at this time." +
                                  ContactSuffix}));
    // The failed start costs its own entry and no other: the A/R Balance after it still runs.
    EXPECT_EQ(Runs("Quillan").size(), 1u);
}

TEST_F(StackWorkerTest, HaltDuringTheSecondOfFourEntriesLeavesItRunningAndStartsNoMore) {
    // Entry 2's program stays until it is killed.
    ASSERT_TRUE(standin::Install(folder, "Lacunet", "stay"));
    RecordingView view;
    TStackWorker worker(view);
    ASSERT_TRUE(worker.Start(Inputs({Row("AB", "01", "1"), Row("TM", "02", "1"), Row("BA", "03", "1"),
                                     Row("LA", "04", "1")})));
    // Waiting for the program's own record makes sure the halt falls within entry 2 and not before
    // it has started.
    AwaitRuns("Lacunet", 1);
    // The user confirms the halt; what the user is told is the form's.
    ui->PushAnswer(ui::mrYes);
    // One answer serves for two texts, as the second is a notice and not a question.
    ASSERT_TRUE(ConfirmHaltStack("Missing Time"));
    worker.Halt();
    RunToEnd(worker, view);
    EXPECT_EQ(ui->Texts(), (Texts{"Are you sure you wish to terminate the currently printing stack?",
                                  "The report that is currently running (Missing Time) will continue unless you "
                                  "close it through the window in which it is running."}));
    const pid_t pid = Runs("Lacunet")[0].pid;
    // Signal 0 is not delivered. The call just reports whether the process exists, which shows
    // that the halt left the program alone.
    EXPECT_EQ(::kill(pid, 0), 0) << "the halted program was ended";
    ::kill(pid, SIGKILL);
    EXPECT_EQ(Runs("Quillan").size(), 1u);  // entries 3 and 4 never started
    EXPECT_EQ(view.progress, (Texts{"Now executing A/R Balance", "Now executing Missing Time"}));
}

TEST_F(StackWorkerTest, ASecondRunIsRefusedUntilTheWorkersThreadHasEnded) {
    WriteFile("C:\\OUT\\X.TXT", "old lines");
    RecordingView view;
    TStackWorker worker(view);
    // Both flags start at the opposite of what is expected, so the test also fails if the question
    // is never asked and the hook does not run.
    bool runningAfterHalt = false;
    bool secondStarted = true;
    // While the worker waits for its question it has not ended, even once halted.
    view.onAsk = [&] {
        worker.Halt();
        runningAfterHalt = worker.Running();
        secondStarted = worker.Start(Inputs({Row("AB", "01", "1")}));
    };
    // The answer is Yes, so it is the halt given during the question, and not the answer, that
    // keeps the report from starting.
    ui->PushAnswer(ui::mrYes);
    ASSERT_TRUE(worker.Start(Inputs({Row("LA", "01", "1", "C:\\OUT\\X.TXT")})));
    RunToEnd(worker, view);
    EXPECT_TRUE(runningAfterHalt);
    EXPECT_FALSE(secondStarted);
    EXPECT_TRUE(Runs("Quillan").empty());
    // Once it has ended, a new run starts.
    ASSERT_TRUE(worker.Start(Inputs({Row("AB", "01", "1")})));
    // The assignment resets the same object the worker refers to. It clears the count, so that
    // this end is waited for, and the onAsk hook, which would halt again. The new run's end cannot
    // have been counted yet, as it arrives through the event loop.
    RunToEnd(worker, view = RecordingView());
    EXPECT_EQ(Runs("Quillan").size(), 1u);
}

// Whatever the view does when it hears of the end (the stacker enables its buttons, the
// user runs again) must find the run over, however the two threads take their turns.
TEST_F(StackWorkerTest, TheViewHearsOfTheEndOnlyOnceTheRunIsOver) {
    // Made before the worker is started, so that its thread inherits the single core.
    const OneCore oneCore;
    RecordingView view;
    TStackWorker worker(view);
    int runningAtTheEnd = 0;
    int restarted = 0;
    constexpr int kRuns = 200;
    for (int run = 0; run < kRuns; ++run) {
        // An entry with no copies makes the run end almost at once, which brings its last steps as
        // close as possible to the view's reaction.
        ASSERT_TRUE(worker.Start(Inputs({Row("AB", "01", "0")})));
        bool again = false;
        QEventLoop loop;
        view.onFinished = [&] {
            // Both checks are made inside the call itself. After the loop has returned, the thread
            // would have had time to end and a call made too early would go unseen.
            if (worker.Running()) ++runningAtTheEnd;
            again = worker.Start(Inputs({}));
            loop.quit();
        };
        loop.exec();
        if (!again) continue;
        ++restarted;
        // The empty run must end before the next round, or the Start there would be refused. The
        // wait also replaces the hook, which refers to this round's loop and flag.
        AwaitFinished(view, view.finished + 1);  // the empty run started at the end
    }
    EXPECT_EQ(runningAtTheEnd, 0);
    EXPECT_EQ(restarted, kRuns);
    EXPECT_TRUE(Runs("Quillan").empty());
}

TEST_F(StackWorkerTest, DestroyingTheWorkerDuringARunJoinsItsThread) {
    ASSERT_TRUE(standin::Install(folder, "Lacunet", "stay"));
    RecordingView view;
    {
        TStackWorker worker(view);
        ASSERT_TRUE(worker.Start(Inputs({Row("TM", "01", "1"), Row("AB", "02", "1")})));
        AwaitRuns("Lacunet", 1);
    }
    // Calls it had posted are dropped with it; the view is never called again.
    const int finished = view.finished;
    const std::size_t progress = view.progress.size();
    // Calls still queued for the view would be delivered here and would raise the counts taken
    // just before.
    ui::ProcessMessages();
    EXPECT_EQ(view.finished, finished);
    EXPECT_EQ(view.progress.size(), progress);
    ::kill(Runs("Lacunet")[0].pid, SIGKILL);
    // The entry after the running one was not started, so destroying the worker also ends the
    // stack.
    EXPECT_TRUE(Runs("Quillan").empty());
}

}  // namespace

// ---- The report screen in the stacker ---------------------------------------------------------

namespace {

class StackFormTest : public StackWorkerTest {
protected:
    void SetUp() override {
        StackWorkerTest::SetUp();
        ResetReportScreenGlobals();
        BtrDataPath = DataPath;
        data = std::make_unique<testsupport::DataFolder>(DataPath);
        titan::SetTableResourceProvider(resources::FindTableResource);
        std::ofstream(folder / "Stkctl.clo") << "";
        ReportNum = 99;
        // The base fixture has set a path. It is cleared so that the stack comes from the dialog,
        // which the tests answer with PushFileName before FormShow.
        StackPath.clear();
    }
    void TearDown() override {
        FinalizeBtrFiles();
        titan::SetTableResourceProvider(nullptr);
        ResetReportScreenGlobals();
        StackWorkerTest::TearDown();
    }
    // A stack of these report codes, one copy each, written as the screen writes it.
    void MakeStack(const std::string& path, const Texts& codes) {
        ASSERT_TRUE(CreateStackFile(path + ".X99"));
        for (std::size_t i = 0; i < codes.size(); ++i) {
            TReportDataRec rec;
            rec[rdReportCode] = codes[i];
            rec[rdRangeOrList] = "R";
            rec[rdFileNumberPP] = "255";
            rec[rdPrintFileName] = "Office printer";
            // Entries are numbered from 1, so the code at index 0 becomes the first entry.
            ASSERT_TRUE(PostOrEditNewRptStack(path + ".X99", rec, EntryNumber(static_cast<int>(i + 1)), false));
        }
    }
    // As a member of the derived fixture it is destroyed before the base's machine, whose folder
    // it works in.
    std::unique_ptr<testsupport::DataFolder> data;
};

TEST_F(StackFormTest, WhileAStackPrintsRunExitAndEditingAreRefusedUntilTheWorkerHasEnded) {
    MakeStack("C:\\QVDATA\\MONTHLY", {"AB", "TM", "BA"});
    ASSERT_TRUE(standin::Install(folder, "Lacunet", "stay"));
    // Given in small letters and with its extension, the name still leads to the path in capitals
    // without it, as checked below.
    ui->PushFileName("C:\\QVDATA\\monthly.x99");
    TReportF f;
    ASSERT_TRUE(f.FormShow());
    ui->ClearShown();  // the stack dialog
    EXPECT_EQ(StackPath, "C:\\QVDATA\\MONTHLY");
    EXPECT_EQ(f.windowTitle().toStdString(), "   Report Stacker C:\\QVDATA\\MONTHLY");
    ASSERT_EQ(f.StackEntryCount(), 3);
    EXPECT_EQ(f.StackGrid->item(2, 1)->text().toStdString(), "Missing Time");

    ui->PushAnswer(ui::mrOk);  // "Print the stack ...?"
    static_cast<QPushButton*>(f.Control("RunReportSB"))->click();
    AwaitRuns("Lacunet", 1);
    EXPECT_TRUE(f.StackRunning());
    EXPECT_FALSE(f.BtnHaltStack->isHidden());
    EXPECT_FALSE(f.Control("ModifyRptInStackSB")->isEnabled());
    EXPECT_FALSE(f.MenuItem("MIDifferentStack")->isEnabled());
    // A second run starts nothing and asks nothing.
    f.PrintTheStack();
    // Closing is refused.
    f.reject();
    EXPECT_TRUE(f.isVisible() || !f.result());
    ui->PushAnswer(ui::mrYes);  // "Are you sure ...?"
    f.BtnHaltStackClick();
    f.WaitForStack();  // until the stacker has shown the end
    EXPECT_FALSE(f.StackRunning());
    EXPECT_TRUE(f.BtnHaltStack->isHidden());
    EXPECT_TRUE(f.Control("ModifyRptInStackSB")->isEnabled());
    // The list holds nothing from the call to PrintTheStack, which shows that it was turned away
    // in silence, while the attempt to close the screen was explained.
    EXPECT_EQ(ui->Texts(), (Texts{"Print the stack C:\\QVDATA\\MONTHLY?",
                                  "Report Stacker is in progress.  You must terminate the Report Stacker or allow "
                                  "it to finish before you may exit this screen.",
                                  "Are you sure you wish to terminate the currently printing stack?",
                                  "The report that is currently running (Missing Time) will continue unless you "
                                  "close it through the window in which it is running."}));
    ::kill(Runs("Lacunet")[0].pid, SIGKILL);
    // The one run is the first entry's. The third would have used the same program but was not
    // started after the halt.
    EXPECT_EQ(Runs("Quillan").size(), 1u);
}

TEST_F(StackFormTest, AnEntryTheUserHasNoRightToStopsTheRunAndItsModify) {
    MakeStack("C:\\QVDATA\\MONTHLY", {"AB", "BA"});
    ModuleFlags[ModSecurity] = 1;
    // All rights are given first and one is then taken away, so that A/R Aging, the second entry,
    // is the sole reason for a refusal.
    ReportRights.fill("Y");
    ReportRights[static_cast<std::size_t>(ReportRightIndex[3])] = "N";  // A/R Aging
    ui->PushFileName("C:\\QVDATA\\MONTHLY");
    TReportF f;
    ASSERT_TRUE(f.FormShow());
    ui->ClearShown();  // the stack dialog
    // The run is refused as a whole, although the first entry is allowed. No answer is queued, as
    // the refusal comes before the question about printing.
    static_cast<QPushButton*>(f.Control("RunReportSB"))->click();
    EXPECT_FALSE(f.StackRunning());
    f.StackGridSelectCell(2);
    f.ReportsInStackLBDblClick();
    // The same text appears twice, once for the run and once for the double click on row 2.
    EXPECT_EQ(ui->Texts(), (Texts{NoAccessMsg + "\r\rA/R Aging", NoAccessMsg + "\r\rA/R Aging"}));
    EXPECT_TRUE(Runs("Quillan").empty());
}

TEST_F(StackFormTest, MovingAnEntryRewritesTheFileAndCopiesFollowTheSpinEdit) {
    MakeStack("C:\\QVDATA\\MONTHLY", {"AB", "BA", "LA"});
    ui->PushFileName("C:\\QVDATA\\MONTHLY");
    TReportF f;
    ASSERT_TRUE(f.FormShow());
    ui->ClearShown();  // the stack dialog
    f.StackGridSelectCell(1);
    f.UpDown1Click(true);  // the first entry cannot go up
    EXPECT_EQ(f.StackRows()[0].reportName, "A/R Balance");
    // The first two entries change places and the selection moves along with the entry, so the
    // spin edit below still sets the copies of A/R Balance.
    f.UpDown1Click(false);
    EXPECT_EQ(f.StackSelectedRow(), 2);
    f.SpinEdit1->setValue(3);
    f.reject();
    bool ok = false;
    // The file is read after the screen has closed, and it must hold both the new order and the
    // copies set just before.
    const auto rows = ReadStack("C:\\QVDATA\\MONTHLY", ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].reportName, "A/R Aging");
    EXPECT_EQ(rows[1].reportName, "A/R Balance");
    EXPECT_EQ(rows[1].copies, "3");
    EXPECT_TRUE(ui->Texts().empty());
}

}  // namespace
