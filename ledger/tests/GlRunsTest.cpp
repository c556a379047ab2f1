// The general-ledger runs as the program makes them: started up and logged in on
// workstation AB on 15 March 2024, the General Ledger item chosen, each run's button
// pressed, and the engine's stand-in recording its arguments byte for byte.
#include <QPushButton>
#include <QTest>

#include "core/PrntDefLogic.h"
#include "ledger/forms/Glu.h"
#include "mainwin/tests/MenuKit.h"

namespace mainwintest {
namespace {

using Argv = std::vector<std::string>;

// n bytes 0x84, which stand for blanks in a parameter string.
std::string B(std::size_t n) { return std::string(n, '\x84'); }

class GlRuns : public MainMenus {
protected:
    void SetUp() override {
        StartLoggedIn(QDate(2024, 3, 15));
        FileRights.fill("Y");
        ReportRights.fill("Y");
        // A whole control file: the screen opens no editor by itself.
        ws_.Data().Insert("Gl.lc", "GL1", {{{"Key", "    A"}, {"GLNum", "1"}}});
        ws_.Data().Insert("Gl.lc", "GL2", {{{"Key", "    B"}}});
        engine_ = ws_.ProgramHost() / "KRV";
    }
    void TearDown() override { ResetPrintingChoices(); }
    // The arguments of the one run since the last call.
    Argv TakeRun() {
        const std::vector<standin::Run> runs = Runs(engine_);
        EXPECT_EQ(runs.size(), 1u);
        Argv args = runs.empty() || runs[0].args.empty() ? Argv{} : Argv(runs[0].args.begin() + 1, runs[0].args.end());
        StandIn(engine_, kEnds);
        return args;
    }
    stdfs::path engine_;
};

TEST_F(GlRuns, EachRunGivesTheEngineItsParameterStringByteForByte) {
    StandIn(engine_, kEnds);
    const std::string head = "440315GL" + B(4) + "AB";
    const std::string printer = "HPLJ4250-ACCOUNTING-THIRDFLOOR-NORTHWING-ROOM310AB";
    ASSERT_EQ(printer.size(), 50u);
    std::vector<Argv> runs;
    std::vector<bool> interruptAfter;
    ui_->PushModal([&](QDialog& dialog) {
        auto& gl = dynamic_cast<TGlF&>(dialog);
        // Generate, once with the interrupt switch and once without.
        gl.KRVinterrupt1->trigger();
        QTest::mouseClick(gl.GenerateSB, Qt::LeftButton);
        runs.push_back(TakeRun());
        interruptAfter.push_back(gl.KRVinterrupt1->isChecked());
        QTest::mouseClick(gl.GenerateSB, Qt::LeftButton);
        runs.push_back(TakeRun());
        // The control file printed on a printer whose name is longer than 42 characters.
        gl.AskPrintingChoices = [&](int mode, int report) {
            EXPECT_EQ(mode, 0);
            EXPECT_EQ(report, 63);
            PrintDest = 255;
            PrinterName = printer;
            PrinterNumCode = "10";
            PrintSizeCode = "C";
            PrintPageLen = "66";
        };
        QTest::mouseClick(gl.PrintControlSB, Qt::LeftButton);
        runs.push_back(TakeRun());
        // The interface file to the screen: a print file of the data folder.
        gl.AskPrintingChoices = [&](int, int report) {
            EXPECT_EQ(report, 64);
            PrintDest = 100;
            PrintToScreen = 1;
            PrinterName = "";
            PrintTimeName = "0931";
            PrintFullName = ScreenFullName;
            PrintSizeCode = "R";
            PrintPageLen = "100";
        };
        QTest::mouseClick(gl.PrintInterfaceSB, Qt::LeftButton);
        runs.push_back(TakeRun());
        // To a file of the user's.
        gl.AskPrintingChoices = [&](int, int) {
            PrintDest = 100;
            PrintToScreen = 0;
            PrintFilePath = "C:\\OUT";
            PrintFileName = "GLLIST.TXT";
            PrintFullName = "C:\\OUT\\GLLIST.TXT";
            PrintPageLen = "66";
        };
        QTest::mouseClick(gl.PrintControlSB, Qt::LeftButton);
        runs.push_back(TakeRun());
        // No destination chosen: no run.
        gl.AskPrintingChoices = [](int, int) {};
        QTest::mouseClick(gl.PrintInterfaceSB, Qt::LeftButton);
        EXPECT_FALSE(Ran(engine_));
        return ui::mrCancel;
    });
    Choose("General Ledger");
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(interruptAfter, std::vector<bool>{false});
    const std::string bridge = "Bridge" + PgmPathLibra;
    EXPECT_EQ(runs[0], (Argv{"Qvtamsel.ini", "-d", bridge, head + "2"}));
    EXPECT_EQ(runs[1], (Argv{"Qvtamsel.ini", "", bridge, head + "2"}));
    EXPECT_EQ(runs[2], (Argv{"Qvtamsel.ini", "", bridge,
                             head + "3" + "255" + "10" + printer.substr(0, 30) + printer.substr(0, 42) +
                                 printer.substr(42) + B(34) + "C" + "66" + B(1)}));
    EXPECT_EQ(runs[3], (Argv{"Qvtamsel.ini", "", bridge,
                             head + "4" + "100" + "10" + B(30) + "GI0931AB/QVDATA/C" + B(25) + "NONE" + B(1) +
                                 "(PRINTING" + B(1) + "TO" + B(1) + "SCREEN)" + B(17) + "R" + "100"}));
    EXPECT_EQ(runs[4], (Argv{"Qvtamsel.ini", "", bridge,
                             head + "3" + "100" + "10" + B(30) + "GLLIST.TXT/OUT/C" + B(26) + "C:\\OUT\\GLLIST.TXT" +
                                 B(25) + "R" + "66" + B(1)}));
    EXPECT_EQ(KrvInterruptSwitch, "");
}

}  // namespace
}  // namespace mainwintest
