// The deferred start-up as a user meets it on the first idle moment after the login: the
// reminder to fetch program updates, the working date asked for and then handed to every
// program and report the window starts, and the default opening screen saved in one run
// and opened by the next.
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <ctime>
#include <ostream>

#include "conflict/forms/ConflictU.h"
#include "core/AboutFiles.h"
#include "core/FileDates.h"
#include "core/QvGlobals.h"
#include "mainwin/MainState.h"
#include "mainwin/UpdateReminder.h"
#include "mainwin/tests/MenuKit.h"
#include "platform/fs/Files.h"
#include "platform/ui/Application.h"
#include "reports/ReportData.h"
#include "reports/RunReport.h"
#include "reports/StackFiles.h"
#include "reports/forms/ListDialogs.h"
#include "reports/forms/Reportu.h"
#include "reports/tests/ListFileKit.h"
#include "reports/tests/PrintingChoicesKit.h"
#include "tables/forms/EmpReportU.h"
#include "tables/forms/EmpTabu.h"

namespace mainwintest {
namespace {

constexpr std::time_t kDay = 24 * 3600;

class DeferredStart : public MainMenus {
protected:
    stdfs::path StandInFor(const std::string& program) {
        const stdfs::path file = ws_.ProgramHost() / program;
        StandIn(file, kEnds);
        return file;
    }
    // The report screen run as its user runs it: each date typed into its box, Run clicked.
    static std::function<ui::ModalResult(QDialog&)> RunReport(std::vector<std::pair<const char*, const char*>> dates) {
        return [dates](QDialog& d) {
            auto& f = dynamic_cast<TReportF&>(d);
            for (const auto& [box, typed] : dates) {
                QWidget* picker = f.Control(box);
                EXPECT_NE(picker, nullptr) << box;
                if (!picker) return ui::mrCancel;
                QTest::keyClicks(picker, typed);
                QTest::keyClick(picker, Qt::Key_Tab);
            }
            static_cast<QPushButton*>(f.Control("RunReportSB"))->click();
            return ui::mrCancel;
        };
    }
    // Every program file of the suite in the program folder made this many days old.
    void ProgramFilesAged(const std::vector<std::pair<std::string, int>>& ages) {
        for (const auto& [file, days] : ages) {
            ws_.Text(ws_.Pgm(file), "program");
            ASSERT_TRUE(fs::SetFileAge(ws_.Pgm(file), std::time(nullptr) - days * kDay));
        }
    }
};

// ---- The working date -------------------------------------------------------------------------

TEST_F(DeferredStart, TheWorkingDateTypedAtTheStartReachesTheSuitesProgramsAndTheReportPrograms) {
    const stdfs::path clients = StandInFor("Patronet");
    const stdfs::path missingTime = StandInFor("Lacunet");
    StartLoggedIn(QDate(2026, 11, 30));
    EXPECT_TRUE(SysDateChosen);
    EXPECT_EQ(SysDateStr, "461130");
    EXPECT_EQ(rtl::FromQString(F().Panel6->text()), "   11/30/26");

    F().ClientSB->click();
    ASSERT_TRUE(ui::WaitFor([&] { return Ended(clients); }, 5));
    EXPECT_EQ(Args(clients), std::vector<std::string>{"461130"});

    // A report: the report-data record is written, and its program is given the name
    // made of the working date, the record's time name and the workstation.
    ASSERT_TRUE(fs::ForceDirectories("C:\\REPORTS"));
    ui_->PushModal(RunReport({{"TransDateStartDTP", "12012026"}, {"TransDateEndDTP", "12/26/2026"}}));
    ui_->PushModal(printkit::Answer(prntdef::DestFile, "MISSING.TXT", "C:\\REPORTS"));
    Choose("Missing Time");
    ASSERT_TRUE(ui::WaitFor([&] { return Ended(missingTime); }, 5));
    ASSERT_EQ(ReportTimeName.size(), 4u);
    EXPECT_EQ(Args(missingTime), std::vector<std::string>{"461130RD" + ReportTimeName + "AB"});
    EXPECT_TRUE(fs::FileExists(kData + "\\RD" + ReportTimeName + "AB.00"));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"ReportF", "PrntDefF"}));
}

// The report the main program lays out itself finds its report-data record by the name
// the working date begins.
TEST_F(DeferredStart, CaseAddressesFindsItsReportDataAfterANormalStart) {
    StartLoggedIn(QDate(2026, 11, 30));
    ws_.Data().Clients({{{"Client Code", "ADAMS"}, {"Client Last Name", "Adams"}, {"City", "Boston"}}});
    ws_.Data().Cases({{{"Client Code", "ADAMS"}, {"Case Suffix", "      1"}, {"Case Status 1", "O"}}});
    ASSERT_TRUE(fs::ForceDirectories("C:\\REPORTS"));
    ui_->PushModal(RunReport({}));
    ui_->PushModal(printkit::Answer(prntdef::DestFile, "ADDR.TXT", "C:\\REPORTS"));
    Choose("Case Addresses");
    for (const std::string& shown : Texts()) EXPECT_EQ(shown.find("could not be opened"), std::string::npos) << shown;
    EXPECT_EQ(Texts(), (std::vector<std::string>{"ReportF", "PrntDefF"}));
    const std::string printed = fs::ReadFileBytes("C:\\REPORTS\\ADDR.TXT").value_or("<no file>");
    EXPECT_NE(printed.find("Adams"), std::string::npos) << printed;
}

// A stack printed from the stacker: each stacked report's program is given the name the
// working date begins.
TEST_F(DeferredStart, AStackPrintedAfterANormalStartCarriesTheWorkingDate) {
    const stdfs::path aging = StandInFor("Quillan");
    StartLoggedIn(QDate(2026, 11, 30));
    const std::string stack = kData + "\\MONTHLY";
    ASSERT_TRUE(reports::CreateStackFile(stack + ".X99"));
    reports::TReportDataRec rec;
    rec[reports::rdReportCode] = "AB";
    rec[reports::rdRangeOrList] = "R";
    rec[reports::rdFileNumberPP] = "255";
    rec[reports::rdPrintFileName] = kPrinter;
    ASSERT_TRUE(reports::PostOrEditNewRptStack(stack + ".X99", rec, reports::EntryNumber(1), false));

    ui_->PushModal([](QDialog& d) {
        auto& f = dynamic_cast<TReportF&>(d);
        static_cast<QPushButton*>(f.Control("RunReportSB"))->click();
        f.WaitForStack();
        return ui::mrCancel;
    });
    ui_->PushFileName(stack + ".X99");
    ui_->PushAnswer(ui::mrOk);  // "Print the stack ...?"
    Choose("Report Stacker");
    const auto runs = Runs(aging);
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_EQ(runs[0].args.size(), 2u);
    EXPECT_EQ(runs[0].args[1].substr(0, 12), "461130ABSTCK");
}

// A new entry of a report list takes its dates from the working date.
TEST_F(DeferredStart, AReportListEntryMadeAfterANormalStartTakesTheWorkingDate) {
    StartLoggedIn(QDate(2026, 11, 30));
    ws_.Data().Clients({{{"Client Code", "C0001"}, {"Client Last Name", "Able"}}});
    ws_.Data().Cases({{{"Client Code", "C0001"}, {"Case Suffix", "      1"}}});
    ui_->PushModal([this](QDialog& d) {
        auto& f = dynamic_cast<TReportF&>(d);
        ui_->PushFileName(kData + "\\newone");
        ui_->PushModal([](QDialog& type) {
            dynamic_cast<TListTypeF&>(type).ListTypeRG->Button(0)->click();
            return ui::mrOk;
        });
        static_cast<QPushButton*>(f.Control("ListFormatSB"))->click();
        f.TypeInListCell(0, "C0001");
        EXPECT_TRUE(f.GoToListColumn(1));
        f.TypeInListCell(1, "1");
        f.ListNavigatorClick(TReportF::ListNavBtn::Post);
        return ui::mrCancel;
    });
    Choose("Statements");
    EXPECT_EQ(listkit::FileEntries(ws_.Data(), "NEWONE.LIC"),
              std::vector<std::string>{listkit::Entry("C0001        1", "010101461130010101461130")});
}

// The employee list, which the program prints itself, is dated with the working date.
TEST_F(DeferredStart, AnEmployeeListPrintedAfterANormalStartIsDatedWithTheWorkingDate) {
    StartLoggedIn(QDate(2026, 11, 30));
    ws_.Data().Employees({{{"Employee Code", "E1"}, {"Employee First Name", "Ann"}, {"Employee Last Name", "Smith"},
                           {"String Hire Date", "300105"}}});
    ASSERT_TRUE(fs::ForceDirectories("C:\\REPORTS"));
    ui_->PushModal([this](QDialog& d) {
        auto& table = dynamic_cast<TEmpTableF&>(d);
        ui_->PushModal([](QDialog& r) {
            auto& report = dynamic_cast<TEmpReportF&>(r);
            report.ReportChoiceRGClick(0);
            EXPECT_TRUE(report.RunReportSBClick());
            return Closed(r);
        });
        ui_->PushModal(printkit::Answer(prntdef::DestFile, "EMPL.TXT", "C:\\REPORTS"));
        table.ReportItems[0]->trigger();
        return ui::mrCancel;
    });
    Choose("Employees and Rates");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"EmpTableF", "EmpReportF", "PrntDefF"}));
    const std::string printed = fs::ReadFileBytes("C:\\REPORTS\\EMPL.TXT").value_or("<no file>");
    EXPECT_EQ(printed.rfind("Printed on 11/30/26", 0), 0u) << printed;
}

// The dialog's change command later in the run: the programs started afterwards get the
// new date.
TEST_F(DeferredStart, ChangingTheDateLaterChangesWhatTheProgramsGet) {
    const stdfs::path matters = StandInFor("Dossiel");
    StartLoggedIn();
    EXPECT_EQ(SysDateStr, DateToFileDate(rtl::Date(), true));
    AnswerWorkingDate(QDate(2025, 3, 14));
    F().Changesystemdate1->trigger();
    EXPECT_EQ(SysDateStr, "450314");
    F().MatterSB->click();
    ASSERT_TRUE(ui::WaitFor([&] { return Ended(matters); }, 5));
    EXPECT_EQ(Args(matters), std::vector<std::string>{"450314"});
}

// A command-line run has nobody to ask: no reminder, no dialog, and today is its working
// date. The remote conflict check of a workstation the data folder does not list says so
// and ends.
TEST_F(DeferredStart, ACommandLineRunWorksOnTodayWithoutTheDialog) {
    ws_.Complete();
    ProgramFilesAged({{"QVWHELP.CHM", 400}});
    Start({"x", "CONFLICT", "AB"});
    ASSERT_NE(QvlMainF, nullptr);
    EXPECT_EQ(SysDateStr, DateToFileDate(rtl::Date(), true));
    // The first idle moment's deferred start-up, called as it is: a run that ends the
    // program leaves no event loop to this process's later tests.
    QvlMainF->Main();
    EXPECT_FALSE(SysDateChosen);
    const std::vector<std::string> shown = Texts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("A required file is missing or damaged.", 0), 0u) << shown[0];
    EXPECT_TRUE(ui::Terminated());
}

// ---- The update reminder ----------------------------------------------------------------------

TEST_F(DeferredStart, TheUpdateReminderComesWhenEveryProgramFileIsHalfAYearOld) {
    ws_.Complete();
    const rtl::TDateTime now = rtl::Now();
    const std::string folder = ws_.ProgramWin();
    // The help file the workstation has is one of the suite's files: as old as the rest.
    const struct {
        std::vector<std::pair<std::string, int>> ages;
        bool due;
    } cases[] = {
        {{{"QVWHELP.CHM", 1}}, false},
        {{{"QVWHELP.CHM", 200}, {"Entrovo", 10}}, false},
        {{{"QVWHELP.CHM", 200}, {"Entrovo", 184}, {"QvlMain.exe", 300}}, true},
    };
    for (const auto& c : cases) {
        ProgramFilesAged(c.ages);
        EXPECT_EQ(UpdateReminderText(folder, now).has_value(), c.due) << ::testing::PrintToString(c.ages);
    }
    // The newest of them is the date the reminder names, twice.
    const std::string newest = DownloadDateText(NewestFileDate(ReadSuiteFileDates(folder)).value());
    const std::string expected =
        "The last time you downloaded patches to your Quorvant programs was on " + newest +
        ". We urge you to download now or soon.\r\rTo get them, click Options/Go to the Quorvant web site, or go to " +
        WebSiteAddress() +
        ".\r\rOnce you're there, click Download Host, a button on the left, and scroll down to the list of "
        "downloadable files.\r\r Get everyone to close Quorvant, including you.\r\rThen extract every file dated " +
        newest + " or newer into your Quorvant program folder which is located in " + folder +
        ".\r\rThe only way to get rid of this annoying reminder is to follow the above instructions.  Then you won't "
        "see it again for six months. Contact us for help.";
    EXPECT_EQ(UpdateReminderText(folder, now), expected);
    EXPECT_EQ(newest, DownloadDateText(now - 184));

    // At the start it comes before the working date is asked.
    ws_.Data().CopyTemplate("Print.clo", "PrintAB.lc");
    ui_->PushModal(LogIn("AB"));
    Start();
    AnswerWorkingDate();
    RunDeferredStartUp();
    const std::vector<std::string> shown = Texts();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[1], "The last time you downloaded patches to your Quorvant programs was on " + newest +
                            shown[1].substr(shown[1].find(". We urge")));
    EXPECT_EQ(ui_->Shown()[1].type, ui::mtInformation);
    EXPECT_EQ(shown[2], "SysDateF");
}

// ---- The default opening screen ---------------------------------------------------------------

// Chosen from the menu in one run, the screen opens at the end of the next run's start,
// once the working date is known: the program it starts gets that date.
TEST_F(DeferredStart, TheDefaultScreenChosenInOneRunOpensAtTheNextStart) {
    const stdfs::path clients = StandInFor("Patronet");
    StartLoggedIn();
    EXPECT_FALSE(Ran(clients)) << "no default screen yet";
    F().DefaultScreen[3]->trigger();
    ASSERT_EQ(ws_.HostValue("DefaultOpen"), std::optional<std::string>("3"));
    End();
    ResetEverything();

    ui_->PushModal(LogIn("AB"));
    Start();
    AnswerWorkingDate(QDate(2026, 11, 30));
    RunDeferredStartUp();
    ASSERT_TRUE(ui::WaitFor([&] { return Ended(clients); }, 5));
    EXPECT_EQ(Args(clients), std::vector<std::string>{"461130"});
    EXPECT_TRUE(QvlMainF->DefaultScreen[3]->isChecked());
}

struct ScreenCase {
    const char* defaultOpen;
    const char* shortcutValue;  // SCTrans for 1, SCConflicts for 2
    const char* program;        // the program that starts, if any
    std::vector<std::string> args;
};

void PrintTo(const ScreenCase& c, std::ostream* out) {
    *out << "DefaultOpen " << c.defaultOpen << ", shortcut \"" << c.shortcutValue << "\"";
}

class DefaultScreens : public DeferredStart, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(DefaultScreens, OpenTheirProgramAtTheStart) {
    const ScreenCase& c = GetParam();
    ws_.Host("DefaultOpen", c.defaultOpen);
    ws_.Host("SCBillingCycle", "0");
    ws_.Host("SCTrans", c.defaultOpen == std::string("1") ? c.shortcutValue : "0");
    ws_.Data().Insert("Gl.lc", "GL2", {{{"Key", "    B"}}, {{"Key", "    C"}}});
    const stdfs::path program = ws_.ProgramHost() / (c.program ? c.program : "none");
    if (c.program) StandIn(program, kEnds);
    StartLoggedIn(QDate(2026, 11, 30));
    if (c.program) {
        ASSERT_TRUE(ui::WaitFor([&] { return Ended(program); }, 5));
        EXPECT_EQ(Args(program), c.args);
    }
    EXPECT_TRUE(Texts().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Values, DefaultScreens,
    ::testing::Values(ScreenCase{"3", "", "Patronet", {"461130"}}, ScreenCase{"4", "", "Dossiel", {"461130"}},
                      ScreenCase{"5", "", "Kestral", {"461130"}},
                      // The transaction kind the button's shortcut names: "3" is Payment.
                      ScreenCase{"1", "3", "Entrovo", {"461130", "4"}},
                      ScreenCase{"1", "0", "Entrovo", {"461130", "1"}},
                      // A shortcut that names no kind opens nothing.
                      ScreenCase{"1", "x", nullptr, {}}, ScreenCase{"0", "", nullptr, {}},
                      ScreenCase{"9", "", nullptr, {}}),
    [](const ::testing::TestParamInfo<ScreenCase>& info) {
        const ScreenCase& c = info.param;
        return std::string("DefaultOpen") + c.defaultOpen + (*c.shortcutValue ? std::string("Shortcut") + c.shortcutValue : "") +
               (c.program ? c.program : "Nothing");
    });

TEST_F(DeferredStart, TheTransactionsScreenWithoutAShortcutShowsTheButtonsPopup) {
    ws_.Host("DefaultOpen", "1");
    ws_.Host("SCBillingCycle", "0");
    ws_.Host("SCTrans", "");
    StartLoggedIn();
    EXPECT_TRUE(F().TransactionPU->isVisible());
    F().TransactionPU->hide();
}

TEST_F(DeferredStart, TheConflictScreenOpensOnThePageItsShortcutNames) {
    ws_.Complete();
    ws_.Data().CopyTemplate("Print.clo", "PrintAB.lc");
    ws_.Host("DefaultOpen", "2");
    ws_.Host("SCBillingCycle", "0");
    const struct {
        const char* value;
        std::vector<std::string> forms;  // opened at the start, in order
    } cases[] = {{"2", {"ConfF", "ConListF"}}, {"", {"ConfF"}}, {"7", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ws_.Host("SCConflicts", c.value);
        ui_->PushModal(LogIn("AB"));
        AnswerWorkingDate();
        for (std::size_t i = 0; i < c.forms.size(); ++i) ui_->PushModal([](QDialog&) { return ui::mrCancel; });
        Start();
        RunDeferredStartUp();
        std::vector<std::string> expected{"QvlSecF", "SysDateF"};
        expected.insert(expected.end(), c.forms.begin(), c.forms.end());
        EXPECT_EQ(Texts(), expected);
        End();
        ResetEverything();
        ui_->ClearShown();
    }
}

}  // namespace
}  // namespace mainwintest
