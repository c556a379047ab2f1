#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/QvGlobals.h"
#include "core/RunningPrograms.h"
#include "platform/bus/Window.h"
#include "platform/fs/Paths.h"
#include "platform/ui/Application.h"
#include "platform/win/Process.h"
#include "testsupport/QtApp.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempMachine.h"
#include "tools/standin/Standin.h"

namespace {

namespace stdfs = std::filesystem;

// A sibling program's stand-in with its main window on the bus, until the test ends.
class Sibling {
public:
    Sibling(testsupport::TempMachine& machine, const std::string& name, const std::string& windowLine) {
        testsupport::QtApp();
        const stdfs::path folder = machine.ProgramFolder();
        EXPECT_TRUE(standin::Install(folder, name, "window " + windowLine + "\nstay\n"));
        process_ = win::StartProgram(name + ".exe", {});
        EXPECT_TRUE(process_.Valid());
        // Registered once its record names its window; a guard keeps a failure from hanging.
        QElapsedTimer guard;
        guard.start();
        ui::WaitFor(
            [&] {
                // The test for an empty record must come before runs[0], since the record may not
                // exist yet when the first poll runs.
                const auto runs = standin::ReadRecord(standin::RecordFile(folder, name));
                return (!runs.empty() && !runs[0].Events("window").empty()) || guard.hasExpired(60000);
            },
            2);
    }
    ~Sibling() {
        // The process is killed first because its script never ends by itself. The wait then lets
        // a test rely on the window being gone once the Sibling leaves its scope.
        process_.Kill();
        process_.WaitForExit(60000);
    }

private:
    win::Process process_;
};

// The constructor's reset runs after machine_ and ui_ have been built, and the destructor's reset
// runs before they are destroyed, so both resets happen with the temporary machine in place.
class RunningProgramsTest : public ::testing::Test {
protected:
    RunningProgramsTest() { ResetGlobals(); }
    ~RunningProgramsTest() override { ResetGlobals(); }

    std::vector<ui::ShownText> Shown() { return ui_->Shown(); }

    testsupport::TempMachine machine_;
    testsupport::ScriptedUi ui_;
};

TEST_F(RunningProgramsTest, AStandInUnderItsSuiteClassIsSeenRunning) {
    // A window line is the class, a bar and the title. The title here differs from the name passed
    // below, which shows that the class decides the match and the passed name goes into the
    // message.
    Sibling entrovo(machine_, "Entrovo", std::string(SuiteClass::Transactions) + "|Transaction entry/alter");
    EXPECT_TRUE(IsThisRunning(SuiteClass::Transactions, "Transaction Input/Alter", "Dup"));
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].text, "Transaction Input/Alter is already running.");
    EXPECT_EQ(Shown()[0].type, ui::mtInformation);

    EXPECT_FALSE(IsThisRunning(SuiteClass::Clients, "Client/Matter Maintenance", "Dup"));
    // The list of shown texts is not cleared in between, so a size still at 1 means the second
    // call added nothing.
    EXPECT_EQ(Shown().size(), 1u) << "nothing to say when it is not running";
}

TEST_F(RunningProgramsTest, TheCallersNameDecidesTheMessage) {
    bus::Window besks(SuiteClass::ReportWriter, "BESK");
    const std::string running = "BESK is running. You must close it before running ";
    // The third argument decides only the text, as the answer is true in every case. "Dup" gives
    // the "already running" form, the listed program names are silent, and other names are put at
    // the end of the "must close it" sentence.
    struct Case {
        std::string caller;
        std::string message;  // empty: none
    } cases[] = {
        {"Dup", "BESK is already running."},
        {"Exit", ""},
        {"Erase", ""},
        {"Stack", ""},
        {"BakRes", ""},
        {"NewDate", ""},
        {"Rpt", ""},
        {"Next", ""},
        {"", running + "."},  // an empty name occurs nowhere
        {"exit", running + "exit."},  // the text is searched with regard to case
        {"this operation", running + "this operation."},
        {"Electronic Billing", running + "Electronic Billing."},
    };
    for (const Case& c : cases) {
        // Without this, a message from an earlier case would still be in Texts() and fail the
        // silent cases.
        ui_->ClearShown();
        EXPECT_TRUE(IsThisRunning(SuiteClass::ReportWriter, "BESK", c.caller)) << c.caller;
        if (c.message.empty()) {
            EXPECT_TRUE(ui_->Texts().empty()) << c.caller;
        } else {
            EXPECT_EQ(ui_->Texts(), std::vector<std::string>{c.message}) << c.caller;
        }
    }
}

TEST_F(RunningProgramsTest, ClassesCompareInUpperCaseWithTheCollectedOneTrimmed) {
    // The collected class becomes TSWAPALLMAINF after trimming and upper-casing. The wanted class
    // is only upper-cased, so a leading blank in it prevents a match, and a mere beginning such as
    // TSwapall does not match either.
    bus::Window padded("  tswapallmainf ", "Global Change");
    EXPECT_TRUE(IsThisRunning("TSwapallMainF", "Global Change", "Exit"));
    EXPECT_TRUE(IsThisRunning("TSWAPALLMAINF", "Global Change", "Exit"));
    EXPECT_FALSE(IsThisRunning(" TSwapallMainF", "Global Change", "Exit")) << "the wanted class is not trimmed";
    EXPECT_FALSE(IsThisRunning("TSwapall", "Global Change", "Exit"));
    EXPECT_TRUE(ui_->Texts().empty());
}

TEST_F(RunningProgramsTest, AWindowWithoutChildrenIsNotSeen) {
    // The third field makes a window without child windows. The collection passes such a window
    // over, so the count stays 0 although the bus can still find it.
    Sibling tallyboard(machine_, "Tallyboard", std::string(SuiteClass::Tallyboard) + "|Executing report...|nochildren");
    EXPECT_FALSE(IsThisRunning(SuiteClass::Tallyboard, "Executing report...", "Dup"));
    EXPECT_EQ(WindowClassCount, 0);
    EXPECT_TRUE(bus::FindWindow(SuiteClass::Tallyboard, std::nullopt) != 0) << "the window itself exists";
}

TEST_F(RunningProgramsTest, ADuplicateInstanceNeedsTwoWindowsOfTheClass) {
    // The caller's own window is in the collection too, so one match is normal and only a second
    // one means a duplicate.
    bus::Window mine(SuiteClass::Qvlmain, "     Quorvant'25");
    EXPECT_FALSE(IsDuplicateInstance(SuiteClass::Qvlmain)) << "our own window alone";
    {
        // The inner block ends the other program before the last check, which must again find one
        // window only.
        Sibling other(machine_, "qvlmain", std::string(SuiteClass::Qvlmain) + "|     Quorvant'25");
        EXPECT_TRUE(IsDuplicateInstance("tqvlmainf"));
        EXPECT_FALSE(IsDuplicateInstance(SuiteClass::Transactions));
    }
    EXPECT_FALSE(IsDuplicateInstance(SuiteClass::Qvlmain)) << "the other main window has gone";
    EXPECT_TRUE(ui_->Texts().empty());
}

TEST_F(RunningProgramsTest, TheTraceShowsEachComparison) {
    bus::Window a(SuiteClass::Qvlmain, "");
    bus::Window b(SuiteClass::Matters, "Matter Maintenance");
    // This parameter turns on a message for each comparison, giving the number of entries, the
    // collected class and the wanted class. With "D" below, the same call stays silent.
    FirstParam = "r";
    EXPECT_TRUE(IsThisRunning(SuiteClass::Matters, "Matter Maintenance", "Exit"));
    EXPECT_EQ(ui_->Texts(), (std::vector<std::string>{"In IsThisRunning /RowCount=2 TQvlMainF TDossielMainF",
                                                      "In IsThisRunning /RowCount=2 TDossielMainF TDossielMainF"}));
    ui_->ClearShown();
    // The first entry already matches, yet two messages appear: the search for a duplicate does
    // not stop at a match, as it has to count them.
    EXPECT_FALSE(IsDuplicateInstance(SuiteClass::Qvlmain));
    EXPECT_EQ(ui_->Texts().size(), 2u) << "every entry is compared";
    ui_->ClearShown();
    FirstParam = "D";
    EXPECT_TRUE(IsThisRunning(SuiteClass::Matters, "Matter Maintenance", "Exit"));
    EXPECT_TRUE(ui_->Texts().empty());
}

TEST_F(RunningProgramsTest, TheCollectionKeepsAThousandClassesOf255Characters) {
    // Stale values are planted so the test can tell a cleared collection from one that is merely
    // overwritten. Entries are numbered from 1, so the one window lands in entry 1 and entry 5
    // must come back empty.
    WindowClasses[5] = "left from before";
    WindowClassCount = 7;
    bus::Window one("TOne", "");
    EXPECT_FALSE(IsThisRunning("TTwo", "", "Exit"));
    EXPECT_EQ(WindowClassCount, 1);
    EXPECT_EQ(WindowClasses[1], "TOne");
    EXPECT_EQ(WindowClasses[5], "") << "every entry is cleared first";

    WindowClassCount = 0;
    bus::WindowInfo w;
    w.className = std::string(300, 'C');
    // Each name of 300 characters is cut to 255 when stored. A thousand calls fill the list
    // exactly, and the next one returns false without raising the count.
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(CollectWindowClass(w));
    EXPECT_FALSE(CollectWindowClass(w)) << "the 1001st is passed over";
    EXPECT_EQ(WindowClassCount, 1000);
    EXPECT_EQ(WindowClasses[1000].size(), 255u);
    // A window without children returns true although nothing is stored, so false is left to mean
    // a full list. The count is set back to 0 to keep the two cases apart.
    w.hasChildren = false;
    WindowClassCount = 0;
    EXPECT_TRUE(CollectWindowClass(w));
    EXPECT_EQ(WindowClassCount, 0);
}

TEST_F(RunningProgramsTest, AWindowListThatCannotBeReadCountsAsRunning) {
    // The registry's folder is a file: no enumeration can read it.
    const stdfs::path windows = fs::RunFolder() / "bus" / "windows";
    stdfs::create_directories(windows.parent_path());
    std::ofstream(windows) << "not a folder";
    // When the windows cannot be listed, both functions answer true, so a caller behaves as if the
    // other program were there. Each call also shows one error, which gives the two texts counted
    // below.
    EXPECT_TRUE(IsThisRunning(SuiteClass::Transactions, "Transaction entry/alter", "Exit"));
    EXPECT_TRUE(IsDuplicateInstance(SuiteClass::Qvlmain));
    ASSERT_EQ(Shown().size(), 2u);
    const std::string tail = "\r\rUnable to run EnumWindows in CkPgm.\r\r" + ContactSuffix;
    for (const ui::ShownText& s : Shown()) {
        EXPECT_EQ(s.type, ui::mtError);
        // This must be fatal: the subtraction below is unsigned and would wrap around for a text
        // shorter than the tail.
        ASSERT_GT(s.text.size(), tail.size());
        EXPECT_EQ(s.text.substr(s.text.size() - tail.size()), tail);
        EXPECT_NE(s.text.find("Not a directory"), std::string::npos) << "the failure's own text first: " << s.text;
    }
}

}  // namespace
