#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <cstdlib>
#include <filesystem>

#include "core/BtrFiles.h"
#include "dashboard/DashRun.h"
#include "dashboard/TallyboardU.h"
#include "dashboard/tests/DashFixture.h"
#include "platform/bus/Window.h"
#include "platform/fs/Files.h"
#include "platform/ui/Application.h"
#include "platform/win/Process.h"
#include "testsupport/QtApp.h"

namespace {

using namespace dashtest;
using Lines = std::vector<std::string>;

// What the stand-in main window saw of one completion message, inside its handler.
struct Received {
    int report = 0;
    // Empty if the atom could no longer be found when the handler looked it up.
    std::string atomName;
    std::string fileText;  // the result file as it was when the message arrived
    // The message's wParam: 4242 for runs started by Run, the form's AppWindowHandle for runs
    // started by TForm1.
    bus::WPARAM sender = 0;
};

// A main window on the bus that takes the nine completion messages the way the real one
// does: it reads the atom's name and the result file inside its handler.
class StandInMainWindow {
public:
    explicit StandInMainWindow(std::string dataFolder, std::string wsid = "AB")
        : dataFolder_(std::move(dataFolder)), wsid_(std::move(wsid)),
          window_("TQvlMainF", "Quorvant", [this](bus::UINT m, bus::WPARAM w, bus::LPARAM l) { return Handle(m, w, l); }) {
        // The ids come from registering the names in DashMessages, so both sides agree on a name
        // and not on a fixed number. Slot 0 stays unused because reports count from 1.
        for (int n = 1; n <= 9; ++n) ids_[static_cast<std::size_t>(n)] = bus::RegisterWindowMessage(dashboard::DashMessages[static_cast<std::size_t>(n)].name);
    }
    const std::vector<Received>& Messages() const { return received_; }
    // Result-file names by report number, as the main window builds them.
    std::string FileOf(int report) const { return dataFolder_ + "\\" + names_.at(static_cast<std::size_t>(report)) + "." + wsid_; }

private:
    // Finds the report by comparing the message with the nine ids and records what can be seen
    // right now. The atom must be read here, as it is gone once the run is over, and it sits in
    // the low 16 bits of lParam. The file is looked up by report number, not by the name given on
    // the command line.
    bus::LRESULT Handle(bus::UINT message, bus::WPARAM wParam, bus::LPARAM lParam) {
        for (int n = 1; n <= 9; ++n) {
            if (message != ids_[static_cast<std::size_t>(n)]) continue;
            Received r;
            r.report = n;
            r.sender = wParam;
            r.atomName = bus::GlobalGetAtomName(static_cast<bus::ATOM>(lParam & 0xFFFF)).value_or("");
            r.fileText = fs::ReadFileBytes(FileOf(n)).value_or("<missing>");
            received_.push_back(r);
        }
        return 0;
    }

    std::string dataFolder_, wsid_;
    std::array<bus::UINT, 10> ids_{};
    const std::array<std::string, 10> names_{"",        "WAtty",    "RABill",  "CCABill", "RAPmts",
                                             "CCAPmts", "YTDBills", "YTDPmts", "RAYTDB",  "CCAYTDB"};
    std::vector<Received> received_;
    // Declared last so that it is destroyed first: its handler uses the ids, the names and the
    // received list, which must outlive it.
    bus::Window window_;
};

class DashRun : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::QtApp();
        FinalizeBtrFiles();
        // JDS is the first timekeeper on the ACME case and the second on BETA. The RA figures for
        // JDS therefore come from ACME and the CCA figures from BETA, which shows at once if a
        // report mixes the two places up.
        data.Cases({CaseRow("ACME", "1", "JDS", "ABC"), CaseRow("BETA", "1", "ABC", "JDS")});
        data.Clients({ClientRow("ACME", "", "Acme Holdings"), ClientRow("BETA", "Bo", "Beta")});
        data.Bills({BillRow("ACME", "1", "B", "450105", "100.00"), BillRow("BETA", "1", "B", "450210", "40.50"),
                    BillRow("ACME", "1", "P", "450301", "-60.00")});
    }
    void TearDown() override { FinalizeBtrFiles(); }

    std::vector<std::string> Args(std::initializer_list<std::string> pairs) const {
        // The program name, folder, timekeeper and date come first; the pairs after them are a
        // result file name and its report number.
        std::vector<std::string> args{"Tallyboard", data.Folder(), "JDS", "450314"};
        args.insert(args.end(), pairs);
        return args;
    }
    bool Run(std::initializer_list<std::string> pairs) {
        dashboard::TTallyboardRun run(dashboard::ParseTallyboardCmdLine(Args(pairs)), 4242);
        return run.RunReports();
    }
    static std::string Text(const Lines& lines) {
        std::string t;
        for (const auto& l : lines) t += l + "\r\n";
        return t;
    }
    // Twelve amounts. ACME's bill of 450105 gives the 100 in the first; BETA's 40.50 is absent
    // because JDS is second on that case.
    static std::string RABill() { return Text({"100", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}); }
    static std::string YTDBills() {
        // Eight pairs of client name and amount, the larger amount first. Two clients have bills,
        // so six pairs are filled up with an empty name and 0. Both clients count here, whichever
        // place JDS has on the case, and 40.50 is written without its last zero.
        return Text({"Acme Holdings", "100", "Beta, Bo", "40.5", "", "0", "", "0", "", "0", "", "0", "", "0", "", "0"});
    }
    bool Exists(const std::string& winPath) const { return std::filesystem::exists(machine.HostPath(winPath)); }

    // Must stand before data, whose initialiser asks it for the folder.
    testsupport::TempMachine machine;
    testsupport::ScriptedUi ui;
    testsupport::DataFolder data{machine.DataFolder()};
};

TEST_F(DashRun, EachFileIsCompleteWhenItsBroadcastArrivesAndTheAtomGoesAfterwards) {
    StandInMainWindow main(data.Folder());
    ASSERT_TRUE(Run({"RABill.AB", "2", "YTDBills.AB", "6"}));
    ASSERT_EQ(main.Messages().size(), 2u);
    EXPECT_EQ(main.Messages()[0].report, 2);
    EXPECT_EQ(main.Messages()[0].atomName, "RABill report has completed");
    EXPECT_EQ(main.Messages()[0].fileText, RABill());
    EXPECT_EQ(main.Messages()[0].sender, 4242u);
    EXPECT_EQ(main.Messages()[1].report, 6);
    EXPECT_EQ(main.Messages()[1].atomName, "YTDBILLS report has completed");
    EXPECT_EQ(main.Messages()[1].fileText, YTDBills());
    // The atoms were found inside the handler, as the names above prove, so a 0 here means they
    // were deleted after the broadcast and not before it.
    EXPECT_EQ(bus::GlobalFindAtom("RABill report has completed"), 0);
    EXPECT_EQ(bus::GlobalFindAtom("YTDBILLS report has completed"), 0);
    EXPECT_TRUE(ui->Shown().empty());
}

TEST_F(DashRun, EveryReportAnnouncesWithItsMessageAndText) {
    StandInMainWindow main(data.Folder());
    ASSERT_TRUE(Run({"WAtty.AB", "1", "CCABill.AB", "3", "RAPmts.AB", "4", "CCAPmts.AB", "5"}));
    ASSERT_TRUE(Run({"YTDPmts.AB", "7", "RAYTDB.AB", "8", "CCAYTDB.AB", "9"}));
    const char* texts[] = {"WATTY report has completed",   "CCABill report has completed",
                           "RAPmts report has completed",  "CCAPmts report has completed",
                           "YTDPMTS report has completed", "RAYTDB report has completed",
                           "CCAYTDB report has completed"};
    const int reports[] = {1, 3, 4, 5, 7, 8, 9};
    ASSERT_EQ(main.Messages().size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(main.Messages()[i].report, reports[i]);
        EXPECT_EQ(main.Messages()[i].atomName, texts[i]);
        EXPECT_EQ(bus::GlobalFindAtom(texts[i]), 0);
    }
    // Index 3 is report 5. The one payment belongs to ACME, where JDS is not the second
    // timekeeper, so nothing is counted.
    EXPECT_EQ(main.Messages()[3].fileText, Text({"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}));
    // Index 5 is report 8: ACME's 100 billed and 60 paid. The payment is stored as -60.00 and
    // comes out positive.
    EXPECT_EQ(main.Messages()[5].fileText, Text({"100", "0", "60", "0"}));
    EXPECT_EQ(main.Messages()[6].fileText, Text({"40.5", "0", "0", "0"}));
}

TEST_F(DashRun, OnlyThreeArgumentsRunNothing) {
    StandInMainWindow main(data.Folder());
    // A command line without pairs counts as a success, not as an error.
    EXPECT_TRUE(Run({}));
    EXPECT_TRUE(main.Messages().empty());
    EXPECT_TRUE(ui->Shown().empty());
}

TEST_F(DashRun, TheSameNameTwiceIsReplacedAfterTheFirstBroadcast) {
    StandInMainWindow main(data.Folder());
    ASSERT_TRUE(Run({"RABill.AB", "2", "RABill.AB", "8"}));
    ASSERT_EQ(main.Messages().size(), 2u);
    EXPECT_EQ(main.Messages()[0].fileText, RABill());
    EXPECT_EQ(fs::ReadFileBytes(data.PathOf("RABill.AB")).value_or(""), Text({"100", "0", "60", "0"}));
}

TEST_F(DashRun, AFailureWritesTheSumsSoFarAnnouncesShowsAndStops) {
    ASSERT_TRUE(fs::WriteFileAtomic(data.PathOf("RABill.AB"), "old figures\r\n"));
    // With the history bill file gone, the first report fails while it computes. It is still
    // written and announced, but the second report is never started.
    ASSERT_TRUE(std::filesystem::remove(machine.HostPath(data.PathOf("Hbill.lf"))));
    StandInMainWindow main(data.Folder());
    EXPECT_FALSE(Run({"RABill.AB", "2", "YTDBills.AB", "6"}));
    // The old file went before the computation; the new one holds zeros.
    ASSERT_EQ(main.Messages().size(), 1u);
    EXPECT_EQ(main.Messages()[0].fileText, Text(Lines(12, "0")));
    EXPECT_FALSE(Exists(data.PathOf("YTDBills.AB")));
    ASSERT_EQ(ui->Shown().size(), 1u);
    // Compares just the beginning of the text, so whatever follows the first sentence is left
    // open.
    EXPECT_EQ(ui->Shown()[0].text.rfind("The file " + data.Folder() + "\\HBill.lf could not be opened.", 0), 0u);
    EXPECT_EQ(ui->Shown()[0].flags, ui::MB_OK | ui::MB_ICONERROR);
}

TEST_F(DashRun, ANonNumberIsShownAfterTheReportsBeforeIt) {
    StandInMainWindow main(data.Folder());
    // The numbers are not checked up front: report 2 is finished and announced before 'two' is
    // reached, and nothing after it runs.
    EXPECT_FALSE(Run({"RABill.AB", "2", "X.AB", "two", "YTDBills.AB", "6"}));
    ASSERT_EQ(main.Messages().size(), 1u);
    EXPECT_EQ(main.Messages()[0].report, 2);
    EXPECT_EQ(ui->Texts(), (Lines{"'two' is not a valid integer value"}));
    EXPECT_FALSE(Exists(data.PathOf("YTDBills.AB")));
}

TEST_F(DashRun, ANameWithAPathIsRefusedAndNothingIsWrittenOutsideTheDataFolder) {
    StandInMainWindow main(data.Folder());
    EXPECT_FALSE(Run({"..\\RABill.AB", "2", "YTDBills.AB", "6"}));
    EXPECT_TRUE(main.Messages().empty());
    EXPECT_FALSE(Exists("C:\\RABill.AB"));
    EXPECT_FALSE(Exists(data.PathOf("YTDBills.AB")));
    EXPECT_EQ(ui->Texts(), (Lines{"The result file name ..\\RABill.AB is not a plain file name; it is not written."}));
}

TEST_F(DashRun, AResultFileThatCannotBeWrittenIsNotAnnounced) {
    // A folder under the result file's name makes the write fail.
    ASSERT_TRUE(std::filesystem::create_directory(machine.HostPath(data.PathOf("RABill.AB"))));
    StandInMainWindow main(data.Folder());
    EXPECT_FALSE(Run({"RABill.AB", "2", "YTDBills.AB", "6"}));
    EXPECT_TRUE(main.Messages().empty());
    EXPECT_EQ(ui->Texts(), (Lines{"Cannot create file " + data.PathOf("RABill.AB")}));
    EXPECT_EQ(bus::GlobalFindAtom("RABill report has completed"), 0);
}

TEST_F(DashRun, TheFormClosesAtTheFirstIdleMomentAfterANormalRun) {
    StandInMainWindow main(data.Folder());
    TForm1 form(Args({"RABill.AB", "2"}));
    // The constructor has already run the reports, so the result and the message can be checked
    // before the form is ever shown.
    EXPECT_TRUE(form.ReportsDone());
    EXPECT_EQ(form.windowTitle(), "Executing report...");
    EXPECT_EQ(form.size(), QSize(140, 32));
    EXPECT_TRUE(form.windowState() & Qt::WindowMinimized);
    ASSERT_EQ(main.Messages().size(), 1u);
    EXPECT_EQ(main.Messages()[0].sender, form.AppWindowHandle());
    EXPECT_NE(form.AppWindowHandle(), 0u);

    QSignalSpy closed(&form, &TForm1::FormClosed);
    form.show();
    EXPECT_TRUE(ui::WaitFor([&] { return closed.count() > 0; }, 5));
    EXPECT_FALSE(form.isVisible());
}

TEST_F(DashRun, TheFormStaysOpenAfterAFailureUntilTheUserClosesIt) {
    // Digits followed by other text are refused as a whole; 2x is not taken as 2.
    TForm1 form(Args({"RABill.AB", "2x"}));
    EXPECT_FALSE(form.ReportsDone());
    QSignalSpy closed(&form, &TForm1::FormClosed);
    form.show();
    // Called directly so that the test does not depend on when an idle moment comes. After a
    // failure it must leave the form open, while the user's own close below still works.
    form.AppIdleClose();
    ui::ProcessMessages();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(closed.count(), 0);
    form.close();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(ui->Texts(), (Lines{"'2x' is not a valid integer value"}));
}

TEST_F(DashRun, TheFormCannotBeClosedUnderARunningReport) {
    // The top-client reports let waiting events through once per client; a close that
    // waits among them must not end the program under the report.
    bool closeTried = false;
    // Starts as true, so the check below passes only if close() really ran and was refused.
    bool closed = true;
    // Queued before the form exists. The call waits until the report, running inside the form's
    // constructor, lets events through, and it then finds the form among the top-level widgets.
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* form = dynamic_cast<TForm1*>(w)) {
                    closeTried = true;
                    closed = form->close();
                }
        },
        Qt::QueuedConnection);
    StandInMainWindow main(data.Folder());
    TForm1 form(Args({"YTDBills.AB", "6"}));
    EXPECT_TRUE(closeTried);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(form.ReportsDone());
    ASSERT_EQ(main.Messages().size(), 1u);
    EXPECT_EQ(main.Messages()[0].fileText, YTDBills());
}

TEST_F(DashRun, TheProgramWithAStandInMainWindowOnTheBus) {
    StandInMainWindow main(data.Folder());
    // The program answers nothing on its own: the stand-in main window must be served
    // while it runs, as the real one is by its event loop.
    win::Process program = win::StartProgram(QV_PROGRAM_DIR "/Tallyboard",
                                             {data.Folder(), "JDS", "450314", "RABill.AB", "2", "YTDBills.AB", "6"});
    ASSERT_TRUE(program.Valid()) << program.Error();
    ASSERT_EQ(win::WaitForProgram(program), win::WaitResult::Ended);
    // Starts at 1 so that the 0 expected below has to come from the program.
    std::uint32_t code = 1;
    ASSERT_TRUE(program.GetExitCode(code));
    EXPECT_EQ(code, 0u);  // it closed itself at its first idle moment
    ASSERT_EQ(main.Messages().size(), 2u);
    EXPECT_EQ(main.Messages()[0].atomName, "RABill report has completed");
    EXPECT_EQ(main.Messages()[0].fileText, RABill());
    EXPECT_EQ(main.Messages()[1].atomName, "YTDBILLS report has completed");
    EXPECT_EQ(main.Messages()[1].fileText, YTDBills());
    EXPECT_EQ(bus::GlobalFindAtom("RABill report has completed"), 0);
    EXPECT_EQ(bus::GlobalFindAtom("YTDBILLS report has completed"), 0);
}

}  // namespace
