// What the main window's menus, buttons, status bar and option items do once the user
// works with them: each item either does its work or says that it is not available yet,
// and a tick shows only what is saved.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QToolButton>

#include <chrono>
#include <ctime>
#include <fstream>
#include <set>

#include "core/FileDates.h"
#include "core/forms/Aboutu.h"
#include "core/forms/SysDateu.h"
#include "mainwin/Unavailable.h"
#include "mainwin/qvlmainu.h"
#include "mainwin/MenuTable.h"
#include "tables/forms/SYSOPU.h"
#include "mainwin/tests/MainwinFixture.h"
#include "mainwin/tests/MenuKit.h"
#include "platform/rtl/Text.h"
#include "tools/standin/Standin.h"

namespace mainwintest {
namespace {

// ---- Nothing stays silent ------------------------------------------------------------------

TEST_F(MainMenus, TheMenuBarHoldsTheWholeTree) {
    StartLoggedIn();
    std::vector<std::string> top;
    for (QAction* a : F().menuBar()->actions()) top.push_back(Plain(a->text()));
    EXPECT_EQ(top, (std::vector<std::string>{"File", "Options", "Main Menu", "Dashboard", "Batch Functions",
                                             "One-Click BESKs", "Help"}));
    // Each path lists the captions from the menu bar down to the item. The sample reaches into
    // different menus and depths, and EXPECT lets one run report all the missing paths.
    for (const std::vector<std::string>& path : std::vector<std::vector<std::string>>{
             {"Main Menu", "Billing Cycle", "Input/Alter Transactions", "Alter billing"},
             {"Main Menu", "Reports", "Report Stacker"},
             {"Main Menu", "Interfaces", "Equitrac Validation Upload"},
             {"Main Menu", "Tables", "System Options", "Report Setup"},
             {"Main Menu", "Tables", "Task Code Substitution"},
             {"Main Menu", "File Utilities", "Compress", "Client, Matter & Tables", "Security (Sec.lc)"},
             {"Main Menu", "File Utilities", "Global Change", "Conflict of Interest Relationship codes"},
             {"Main Menu", "Case Management"},
             {"Options", "Resize screen", "Reset"},
             {"Help", "About"}})
        EXPECT_NE(Find(F().menuBar()->actions(), path), nullptr) << ::testing::PrintToString(path);
    // Each item has a component name of its own, by which it can be found.
    std::set<QString> names;
    // insert() reports false in second when the name is already in the set, so two items sharing a
    // name fail at the later one. A lookup such as MenuItem("SysOpMI") depends on this.
    for (QAction* a : AllItems()) {
        EXPECT_FALSE(a->objectName().isEmpty()) << Plain(a->text());
        EXPECT_TRUE(names.insert(a->objectName()).second) << a->objectName().toStdString();
    }
    // The item's number is kept in the action's data. toInt() gives 0 when no number is stored, so
    // a lost number cannot pass for either of these two.
    EXPECT_EQ(Item({"Main Menu", "Reports", "Fee Analysis"})->data().toInt(), 14);
    EXPECT_EQ(Item({"Main Menu", "File Utilities", "Compress", "Transaction files", "History bill (HBill.lf)"})
                  ->data()
                  .toInt(),
              24);
}

// The items are divided in two: those in working are left alone, and each of the others is
// triggered and must answer with the "not yet" message. When an item gets its function, it has to
// be moved into working here, or this test fails on it.
TEST_F(MainMenus, EveryItemThatIsNotBuiltSaysSo) {
    StartLoggedIn();
    // The items that do their work; the tests below and beside show what each one does.
    std::set<QAction*> working = {F().Settings1, F().Settings2, F().Changesystemdate1, F().ChangeWSID1,
                                  F().Security1, F().WSIDNames1, F().Wsfunction1, F().ModifyEmailOptions1,
                                  F().Enablecasedescriptionlookup1, F().GotoQuorvantcom1, F().Deletetemporaryfiles1,
                                  F().AutoRetainers1, F().ExpandnarrativecodesinBillingGenerator1, F().Krvinterrupt1,
                                  F().Exit1, F().QuorvantHelp1, F().About1, F().MenuShortcuts1,
                                  F().Importaremotebatch1, F().ViewStatementEmailLog1,
                                  F().ViewBillingGeneratorlog1};
    // The items made in a series, and the timekeepers read from the employee file, are added from
    // their containers, so their number may change without touching this test.
    working.insert(F().DefaultScreen.begin(), F().DefaultScreen.end());
    working.insert(F().CD.begin(), F().CD.end());
    working.insert({F().ShowCalendarItems1, F().SpecifyEmployeeForCalendarReport1, F().DashboardShow1});
    for (QAction* a : F().TimekeeperGroup->actions()) working.insert(a);
    // The work items that start a program, open a form that is built, or do nothing
    // beyond their right test.
    for (QAction* a : AllItems()) {
        // Items built from the menu table carry their row number in this property. Those without
        // it were made individually and are covered by the list above.
        const QVariant row = a->property("MenuRow");
        if (!row.isValid()) continue;
        const MenuItemDef& d = MenuItems()[static_cast<std::size_t>(row.toInt())];
        // The actions whose forms exist. Just form targets need an entry here, because the
        // condition below accepts other kinds of target without looking at this set.
        static const std::set<Act> built = {Act::CodeTable, Act::Employees, Act::GroupRate,
                                            Act::Report,    Act::Unpost,    Act::StmtChar, Act::Conflict,
                                            Act::ReportSetup, Act::ImportClients, Act::ImportMatters,
                                            Act::HBImportMatters, Act::SysOp, Act::GenLedger,
                                            Act::GenericImportSetup, Act::Equitrac, Act::SpecialOptions,
                                            Act::InvoiceRepair};
        // Two ways into working: the target is something other than a form, or its form is among
        // the built ones. A form target missing from built stays outside and is expected to
        // announce itself as unavailable.
        if (TargetOf(d.act).kind != TargetKind::Form || built.count(d.act)) working.insert(a);
    }

    std::set<std::string> said;
    int pending = 0;
    for (QAction* a : AllItems()) {
        if (working.count(a)) continue;
        // Counted so that the loop cannot pass by testing nothing, which would happen if working
        // came to swallow the whole tree.
        ++pending;
        const std::string caption = Plain(a->text());
        SCOPED_TRACE(caption + " (" + a->objectName().toStdString() + ")");
        // Items that start off disabled are chosen once the start-up enables them.
        a->setEnabled(true);
        // Read before the trigger, since Qt itself flips a checkable action when it is triggered;
        // the handler has to undo that flip.
        const bool ticked = a->isChecked();
        // Emptied for each item, so that the count of exactly one message belongs to this item
        // alone.
        ui_->ClearShown();
        a->trigger();
        const std::vector<ui::ShownText>& shown = ui_->Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].type, ui::mtInformation);
        const std::string& text = shown[0].text;
        // The text must be longer than the suffix, so that the name of some function stands in
        // front of it. This also keeps the subtraction below from wrapping around: for "Compress"
        // the suffix starts at position 8.
        ASSERT_GT(text.size(), kNotYet.size());
        EXPECT_EQ(text.substr(text.size() - kNotYet.size()), kNotYet);
        EXPECT_EQ(a->isChecked(), ticked) << "nothing was saved, so the tick stays as it was";
        said.insert(text);
    }
    // A lower bound and not the exact count: new items do not disturb it, but a traversal that
    // stops at the top level would be noticed.
    EXPECT_GT(AllItems().size(), 150u) << "the tree's items are reached";
    EXPECT_GT(pending, 0) << "some items are still to be built";
    // Items of one submenu share a message, so the texts were gathered in a set, and these samples
    // need to be in it just once.
    for (const char* expected : {"Compress", "Erase data", "Ricoh upload", "Resize screen", "Backup Reminder"})
        EXPECT_TRUE(said.count(expected + kNotYet)) << expected;
}

TEST_F(MainMenus, TheMessageNamesTheFunctionThatIsMissing) {
    StartLoggedIn();
    // The message names a function and not always the item's caption. An item under Compress says
    // "Compress", a single item such as Old Item Cleanup says its own name, and the stay-alive
    // item drops the minutes from its caption.
    const struct {
        std::vector<std::string> path;
        std::string what;
    } cases[] = {
        {{"Main Menu", "File Utilities", "Compress", "Transaction files", "History fee (HFee.lf)"}, "Compress"},
        {{"Main Menu", "File Utilities", "Erase data", "Erase all files"}, "Erase data"},
        {{"Main Menu", "File Utilities", "Old Item Cleanup"}, "Old Item Cleanup"},
        {{"Options", "Resize screen", "Decrease"}, "Resize screen"},
        {{"File", "Backup Operations", "Execute Backup Now"}, "Execute Backup Now"},
        {{"Options", "\"Stay alive\" interval:  (0 minutes) -->"}, "\"Stay alive\" interval"},
        {{"Batch Functions", "Display batch information and/or merge a batch"},
         "Display batch information and/or merge a batch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.path));
        QAction* a = Item(c.path);
        ASSERT_NE(a, nullptr);
        // trigger() does nothing on a disabled action, and then no message would be shown at all.
        a->setEnabled(true);
        ui_->ClearShown();
        a->trigger();
        EXPECT_EQ(Texts(), std::vector<std::string>{c.what + kNotYet});
    }
}

TEST_F(MainMenus, ATickThatIsNotSavedGoesBack) {
    StartLoggedIn();
    ASSERT_TRUE(F().BackupReminder1->isChecked());
    // By the time the handler runs, the tick is already off. Finding it on again, with "Y" still
    // in the registry, shows that it was put back to match what is saved.
    F().BackupReminder1->trigger();
    EXPECT_TRUE(F().BackupReminder1->isChecked());
    EXPECT_EQ(ws_.HostValue("LocalBackup"), std::optional<std::string>("Y"));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Backup Reminder" + kNotYet}));
}

TEST_F(MainMenus, EachPopupButtonOpensItsPopup) {
    StartLoggedIn();
    F().show();
    const struct {
        QToolButton* button;
        QMenu* popup;
    } cases[] = {
        {F().BillingCycleSB, F().BillingCyclePU}, {F().TransactionSB, F().TransactionPU},
        {F().ReportsSB, F().ReportPU},             {F().TablesSB, F().TablePU},
        {F().InterfacesSB, F().InterfacePU},       {F().FileUtilitesSB, F().FileUtilPU},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button->objectName().toStdString());
        ui_->ClearShown();
        // The click has to return while the popup is still open. A popup run with a blocking
        // exec() would hold the test here until someone closed it.
        c.button->click();
        EXPECT_TRUE(c.popup->isVisible());
        // The popup is a window of its own, so its x is a screen coordinate, and the panel's right
        // edge must be turned into one before they can be compared.
        EXPECT_GT(c.popup->x(), F().Panel2->mapToGlobal(QPoint(F().Panel2->width(), 0)).x()) << "right of the buttons";
        c.popup->hide();
        EXPECT_TRUE(Texts().empty());
    }
    // The conflict button opens the conflict window.
    ui_->PushModal([](QDialog&) { return ui::mrCancel; });
    F().ConflictsSB->click();
    EXPECT_EQ(Texts(), std::vector<std::string>{"ConfF"});
}

TEST_F(MainMenus, SystemOptionsOpenOnThePageTheyWereLeftOn) {
    StartLoggedIn();
    QAction* item = F().MenuItem("SysOpMI");
    ASSERT_NE(item, nullptr);
    // Each entry holds the stored text, the page that must open and the page the user leaves on.
    // An empty text opens the validation page, and "6" opens MiscPage, since the number stored is
    // the page's index.
    for (const auto& [stored, shown, left] : {std::tuple{"", TSysOpF::TableValidationPage, TSysOpF::MiscPage},
                                              std::tuple{"6", TSysOpF::MiscPage, TSysOpF::PaymentsPage}}) {
        SCOPED_TRACE(stored);
        ASSERT_TRUE(WriteHostValue("SysOpTabSheet", stored));
        ui_->ClearShown();
        // The two names are copied by init-capture because C++17 does not let a lambda capture
        // structured bindings directly.
        ui_->PushModal([shown = shown, left = left](QDialog& form) {
            auto& options = dynamic_cast<TSysOpF&>(form);
            EXPECT_EQ(options.PageControl1->currentIndex(), shown);
            options.PageControl1->setCurrentIndex(left);
            return ui::mrCancel;
        });
        item->trigger();
        EXPECT_EQ(Texts(), std::vector<std::string>{"SysOpF"});
        // The page is remembered although the form was closed with Cancel, so saving it must not
        // hang on the OK button.
        EXPECT_EQ(ReadHostValue("SysOpTabSheet"), std::to_string(left));
    }
}

// ---- Options kept in the registry --------------------------------------------------------------

TEST_F(MainMenus, YesNoOptionsAreSavedWithTheirTick) {
    StartLoggedIn();
    const struct {
        QAction* item;
        const char* name;
    } cases[] = {{F().Enablecasedescriptionlookup1, "CaseDescLookup"},
                 {F().AutoRetainers1, "AutoRetainers"},
                 {F().ExpandnarrativecodesinBillingGenerator1, "BGExpandDesc"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Two rounds test both directions and end where they began. CaseDescLookup starts at "N":
        // the first trigger ticks it and writes "Y", the second clears it and writes "N".
        for (int round = 0; round < 2; ++round) {
            const bool was = c.item->isChecked();
            c.item->trigger();
            EXPECT_EQ(c.item->isChecked(), !was);
            EXPECT_EQ(ws_.HostValue(c.name), std::optional<std::string>(was ? "N" : "Y"));
        }
    }
    EXPECT_TRUE(Texts().empty());
}

TEST_F(MainMenus, AnOptionTheRegistryRefusesKeepsItsTick) {
    StartLoggedIn();
    ASSERT_FALSE(F().Enablecasedescriptionlookup1->isChecked());
    win::Registry reg;
    // With the key gone the options cannot be written. It is deleted after the start, because the
    // start itself reads this key and writes the defaults into it.
    ASSERT_TRUE(reg.DeleteKey(HostKey));
    F().Enablecasedescriptionlookup1->trigger();
    EXPECT_FALSE(F().Enablecasedescriptionlookup1->isChecked());
    // This choice is one of several, so a refused write must move the tick back from entry 3 to
    // entry 0 and leave the global at 0, not merely clear the new tick.
    F().DefaultScreen[3]->trigger();
    EXPECT_TRUE(F().DefaultScreen[0]->isChecked());
    EXPECT_EQ(DefaultOpenScreen, 0);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Unable to reset the 'CaseDescLookup' value at this time.",
                                                 "Unable to reset the 'DefaultOpen' value at this time."}));
}

TEST_F(MainMenus, TheDefaultOpeningScreenAndTheKrvSwitch) {
    StartLoggedIn();
    // The index of the entry is what gets saved, as text: entry 4 is written as "4". The tick, the
    // global and the registry must all carry it, and the former entry must lose its tick.
    F().DefaultScreen[4]->trigger();
    EXPECT_EQ(ws_.HostValue("DefaultOpen"), std::optional<std::string>("4"));
    EXPECT_TRUE(F().DefaultScreen[4]->isChecked());
    EXPECT_FALSE(F().DefaultScreen[0]->isChecked());
    EXPECT_EQ(DefaultOpenScreen, 4);

    // The tick and the switch text go together: ticked means "-d" and cleared means an empty text.
    // Triggering twice checks both.
    F().Krvinterrupt1->trigger();
    EXPECT_TRUE(F().Krvinterrupt1->isChecked());
    EXPECT_EQ(KrvInterruptSwitch, "-d");
    F().Krvinterrupt1->trigger();
    EXPECT_FALSE(F().Krvinterrupt1->isChecked());
    EXPECT_EQ(KrvInterruptSwitch, "");
    EXPECT_TRUE(Texts().empty());
}

// ---- The dashboard's timekeeper ----------------------------------------------------------------

TEST_F(MainMenus, TheTimekeeperCarriesTheFourCharacterCode) {
    ws_.Complete();
    ws_.Data().CopyTemplate("Print.clo", "PrintAB.lc");
    // The records go in as E2, JDS, ABCD, which is not the order of their codes, so a list in
    // plain file order would fail the comparison below.
    ws_.Data().Employees({{{"Employee Code", "E2"}, {"Employee First Name", "Ann"}, {"Employee Last Name", "Lee"}},
                          {{"Employee Code", "JDS"}, {"Employee First Name", "Jo"}, {"Employee Last Name", "Day"}},
                          {{"Employee Code", "ABCD"}, {"Employee First Name", "Al"}, {"Employee Last Name", "Bo"}}});
    ui_->PushModal(LogIn("AB"));
    Start();
    ASSERT_NE(QvlMainF, nullptr);
    const QList<QAction*> items = F().Timekeeper1->actions();
    ASSERT_EQ(items.size(), 3);
    // In the order of the employee codes.
    const struct {
        const char* code;  // as the dashboard passes it on
        const char* choice;
    } cases[] = {{"ABCD", "ABCD Al Bo"}, {"E2  ", "E2   Ann Lee"}, {"JDS ", "JDS  Jo Day"}};
    // Ticked once before the loop, so the first choice has to clear it and the later ones must
    // leave it cleared.
    F().DashboardCB->setChecked(true);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].code);
        items[i]->trigger();
        EXPECT_EQ(DashTimekeeper, cases[i].choice);
        // The code is cut from the front of the choice by length, so it must be filled up to four
        // characters. "JDS" becomes "JDS ", then a space and the name follow: "JDS  Jo Day".
        EXPECT_EQ(DashTimekeeper.substr(0, 4), cases[i].code);
        EXPECT_EQ(ws_.HostValue("DashTK"), std::optional<std::string>(cases[i].choice));
        EXPECT_TRUE(items[i]->isChecked());
        EXPECT_FALSE(F().DashboardCB->isChecked()) << "a new timekeeper is a new run of the dashboard";
    }
    // The choice is the one the next start finds.
    End();
    // The last item triggered was JDS, so that is what DashTK holds when the second start reads
    // it. The login has to be answered again, hence the new PushModal.
    ResetEverything();
    ui_->PushModal(LogIn("AB"));
    Start();
    ASSERT_NE(QvlMainF, nullptr);
    EXPECT_EQ(DashTimekeeper, "JDS  Jo Day");
    EXPECT_TRUE(F().Timekeeper1->actions()[2]->isChecked());
}

// ---- The option items' forms and programs -------------------------------------------------------

TEST_F(MainMenus, SettingsOpenTheSettingsFormAlsoFromTheDataFolderLabel) {
    StartLoggedIn();
    // One queued answer serves one opening, so this lambda is pushed anew before each step that
    // should open the form.
    const auto cancel = [](QDialog& form) {
        EXPECT_EQ(form.objectName().toStdString(), "RegerF");
        return ui::mrCancel;
    };
    for (QAction* a : {F().Settings1, F().Settings2}) {
        ui_->PushModal(cancel);
        a->trigger();
    }
    ui_->PushModal(cancel);
    Press(*F().LabelDBLoc, QEvent::MouseButtonPress, Qt::RightButton);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"RegerF", "RegerF", "RegerF"}));
    EXPECT_FALSE(ui::Terminated());

    ui_->ClearShown();
    // With both rights at "N" the item is refused. Below, entry 25 alone is put back to "Y" while
    // 24 stays at "N", and that is enough to open the form.
    SpecFuncRights[24] = "N";
    SpecFuncRights[25] = "N";
    // No answer is queued here, as a refusal shows a message and must not reach the form.
    F().Settings2->trigger();
    EXPECT_EQ(Texts(), std::vector<std::string>{NoAccessMsg});
    SpecFuncRights[25] = "Y";
    ui_->PushModal(cancel);
    F().Settings2->trigger();
    EXPECT_EQ(Texts(), (std::vector<std::string>{NoAccessMsg, "RegerF"}));
}

TEST_F(MainMenus, TheWorkingDateDialogNamesTheWorkstation) {
    StartLoggedIn();
    // The names table lies in the program folder and not in the data folder, so it needs a
    // DataFolder attached there.
    testsupport::DataFolder programs = testsupport::DataFolder::Attach(ws_.ProgramWin());
    programs.CopyTemplate("WsName.clo", "WsName.lc");
    // AB is put in as the second record, so the lookup has to match the WSID; taking the first
    // record would show "Back office".
    programs.Insert("WsName.lc", "WSNAME",
                    {{{"Wsid", "CD"}, {"WsidName", "Back office"}}, {{"Wsid", "AB"}, {"WsidName", "Front desk"}}});
    // Cleared so that the value checked at the end can have come from this dialog and not from the
    // start.
    SysDateStr.clear();
    std::string wsid, name, instructions;
    ui_->PushModal([&](QDialog& form) {
        auto* dialog = dynamic_cast<TSysDateF*>(&form);
        // EXPECT with an explicit return, because the ASSERT macros return nothing and cannot be
        // used in a lambda that must give back a result.
        EXPECT_NE(dialog, nullptr);
        if (!dialog) return ui::mrCancel;
        wsid = rtl::FromQString(dialog->LabelWSID->text());
        name = rtl::FromQString(dialog->LabelName->text());
        instructions = rtl::FromQString(dialog->LabelInstructions->text());
        return ui::mrOk;
    });
    Press(*F().Panel6, QEvent::MouseButtonPress, Qt::RightButton);
    EXPECT_EQ(wsid, "AB");
    EXPECT_EQ(name, "Front desk");
    EXPECT_EQ(instructions, "To change the name associated with WSID AB go to Options/WSID names.");
    EXPECT_EQ(SysDateStr, DateToFileDate(SysDate, true)) << "the date the suite's programs are given";
    EXPECT_FALSE(IsFileOpen(240));
}

TEST_F(MainMenus, ChangingTheWsidSignsTheWorkstationInUnderItsNewOne) {
    StartLoggedIn();
    ws_.WsidProgramWriting("CD");
    // The entry before the change, needed to read the result: afterwards there is again a single
    // entry, so the old one was replaced and not joined by a second. The last part, AB, stays the
    // same.
    ASSERT_EQ(ws_.WsFuncEntries(), std::vector<std::string>{"AB Init AB"});
    Press(*F().Panel7, QEvent::MouseButtonPress, Qt::RightButton);
    EXPECT_EQ(Wsid.str(), "CD");
    EXPECT_EQ(rtl::FromQString(F().Panel7->text()), "  WSID CD");
    EXPECT_EQ(ws_.WsFuncEntries(), std::vector<std::string>{"CD Init AB"});
    EXPECT_FALSE(ui::Terminated());
}

TEST_F(MainMenus, AWorkstationBatchIsAskedAboutBeforeTheWsidChanges) {
    StartLoggedIn();
    ws_.WsidProgramWriting("CD");
    // The batch file carries the WSID in its name, TrinAB.s, which is why it would be out of reach
    // once the workstation became CD.
    ws_.Data().CopyTemplate("Trin.clo", "TrinAB.s");
    ws_.Data().Insert("TrinAB.s", "BATCH", {{{"Client", "SMITH"}, {"TrDate", "450314"}}});
    ui_->PushAnswer(ui::mrNo);
    F().ChangeWSID1->trigger();
    EXPECT_EQ(Texts(), std::vector<std::string>{"A transaction batch exists for this workstation AB.\r\rYou will not "
                                                "be able to access this batch if you change the WSID.\r\rDo you still "
                                                "want to change the WSID?"});
    // After No, the program that assigns the WSID must not even start; checking the WSID alone
    // would not show that.
    EXPECT_FALSE(ws_.ProgramRan("Plenpro"));
    EXPECT_EQ(Wsid.str(), "AB");

    ui_->ClearShown();
    // The batch is still there, yet the refusal is the sole text, so the right is tested before
    // the question about the batch is asked.
    FirstScreenRights[1] = "N";
    F().ChangeWSID1->trigger();
    EXPECT_EQ(Texts(), std::vector<std::string>{NoAccessMsg});
}

TEST_F(MainMenus, SecurityRunsTheSecurityProgramAndTheLoginAgain) {
    StartLoggedIn();
    ws_.Program("Guardane", "exit 0");
    // The item runs the security program and then asks for the login again, so the answer must be
    // queued before the trigger.
    ui_->PushModal(LogIn("AB"));
    F().Security1->trigger();
    EXPECT_TRUE(ws_.ProgramRan("Guardane"));
    EXPECT_EQ(Texts(), std::vector<std::string>{"QvlSecF"});

    ui_->ClearShown();
    FirstScreenRights[1] = "N";
    // Guardane has already run once, so ProgramRan could not tell a second run from the first. The
    // texts do: without the right, the message comes and the login does not.
    F().Security1->trigger();
    EXPECT_EQ(Texts(), std::vector<std::string>{NoAccessMsg});
}

TEST_F(MainMenus, TheFormsOfTheOptionsAndHelpMenus) {
    StartLoggedIn();
    // The main program as this build names it, without ".exe".
    std::ofstream(ws_.ProgramHost() / "qvlmain") << "program";
    std::string mainMenuDate;
    const struct {
        QAction* item;
        const char* form;
    } cases[] = {{F().WSIDNames1, "WSNamesF"},
                 {F().Wsfunction1, "WsFreeF"},
                 {F().ModifyEmailOptions1, "BESKEmlF"},
                 {F().About1, "AboutqvF"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        // Both are set again in each round, because the WSID names form clears the switch and the
        // following rounds need it to start at "-d".
        F().Krvinterrupt1->setChecked(true);
        KrvInterruptSwitch = "-d";
        ui_->ClearShown();
        ui_->PushModal([&](QDialog& form) {
            // The cast succeeds for the About box alone, and the label is copied while that form
            // is still open. For the other forms the text stays as it is.
            if (auto* about = dynamic_cast<TAboutqvF*>(&form))
                mainMenuDate = rtl::FromQString(about->DateL[11]->text());
            return ui::mrCancel;
        });
        c.item->trigger();
        EXPECT_EQ(Texts(), std::vector<std::string>{c.form});
        // Only the WSID names form may have run the legacy engine's switch.
        EXPECT_EQ(KrvInterruptSwitch.empty(), c.item == F().WSIDNames1);
    }
    EXPECT_NE(mainMenuDate, "Missing") << "the About box finds the main program";
    // An empty text would also differ from "Missing", so this second check proves that the About
    // box was opened and its label read.
    EXPECT_FALSE(mainMenuDate.empty());
}

TEST_F(MainMenus, HelpAndTheWebSiteStartTheirPrograms) {
    StartLoggedIn();
    const stdfs::path viewer = ws_.Host("C:\\WINDOWS") / "HH";
    // The viewer is replaced by a program that records its arguments, so the test can check the
    // path it was given without opening a real viewer.
    StandIn(viewer, kEnds);
    F().QuorvantHelp1->trigger();
    // Its arguments are read once its whole record is written, not while it starts.
    ASSERT_TRUE(ui::WaitFor([&] { return Ended(viewer); }, 5));
    EXPECT_EQ(Args(viewer), std::vector<std::string>{"c:\\qvwhelp\\qvwhelp.chm"});

    const stdfs::path browser = ws_.ProgramHost() / "browser.exe";
    StandIn(browser, kEnds);
    win::Registry classes(win::RootKey::HKEY_CLASSES_ROOT);
    // The browser is found through the command registered for http addresses. The key is created
    // here if need be, and the empty name in the next line stands for its default value.
    ASSERT_TRUE(classes.OpenKey("\\http\\shell\\open\\command", true));
    ASSERT_TRUE(classes.WriteString("", "\"" + ws_.Pgm("browser.exe") + "\" %1"));
    F().GotoQuorvantcom1->trigger();
    ASSERT_TRUE(ui::WaitFor([&] { return Ended(browser); }, 5));
    // The %1 in the registered command is replaced by the address, so the address has to be the
    // sole argument and no literal "%1" may be left over.
    EXPECT_EQ(Args(browser), std::vector<std::string>{WebSiteAddress()});
    EXPECT_TRUE(Texts().empty());
}

TEST_F(MainMenus, DeletingTemporaryFilesSaysHowManyWent) {
    StartLoggedIn();
    ws_.Text(kData + "\\RD0001.00", "report data");
    // A freshly written file is made three days old, 3 * 24 * 3600 = 259200 seconds, because the
    // age of a file counts when temporary files are chosen.
    ASSERT_TRUE(fs::SetFileAge(kData + "\\RD0001.00", std::time(nullptr) - 3 * 24 * 3600));
    F().Deletetemporaryfiles1->trigger();
    EXPECT_FALSE(fs::FileExists(kData + "\\RD0001.00"));
    // The client file lies in the same folder and must survive, so the deletion may not take in
    // the folder as a whole.
    EXPECT_TRUE(fs::FileExists(kData + "\\Yclient.lf"));
    EXPECT_EQ(Texts(), std::vector<std::string>{"1 temporary file has been successfully deleted."});
}

// A name that spells a path to the workstation's own INI file is only a file of the data
// folder: it goes, and the INI file stays whatever its age.
TEST_F(MainMenus, DeletingTemporaryFilesTouchesNothingOutsideTheDataFolder) {
    StartLoggedIn();
    const std::time_t old = std::time(nullptr) - 3 * 24 * 3600;
    const std::string ini = ws_.IniPath();
    const std::optional<std::string> before = fs::ReadFileBytes(ini);
    // Two empty optionals compare equal, so without this check an INI file that had been missing
    // all along would pass the comparison at the end.
    ASSERT_TRUE(before.has_value());
    // The INI file is made as old as the planted one, so its age cannot be the reason why it
    // stays.
    ASSERT_TRUE(fs::SetFileAge(ini, old));
    // On a host where the backslash is an ordinary character, the text after the slash is one
    // single file name. Read as a Windows path it would instead climb out of the data folder to
    // the INI file.
    const stdfs::path planted = ws_.Host(kData) / "x\\..\\..\\WINDOWS\\Qvtamsel.ini";
    std::ofstream(planted, std::ios::binary).close();
    // The time is moved back from the file's own stamp by 72 hours, which avoids converting
    // between the file system's clock and time_t. That is the same three days as old above.
    stdfs::last_write_time(planted, stdfs::last_write_time(planted) - std::chrono::hours(72));

    F().Deletetemporaryfiles1->trigger();
    // Checked through the host's own path, where the backslashes are still part of the name. The
    // message below counts one file, so the planted name was deleted and nothing else was counted.
    EXPECT_FALSE(stdfs::exists(planted));
    EXPECT_EQ(fs::ReadFileBytes(ini), before);
    EXPECT_EQ(Texts(), std::vector<std::string>{"1 temporary file has been successfully deleted."});
}

}  // namespace
}  // namespace mainwintest
