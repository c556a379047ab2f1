// The main window as the suite's other programs and the user's shortcuts reach it: the
// code-table requests of a sibling and their completion broadcasts, the one-click report
// list, the buttons' right-click shortcuts and their dialog, the hover highlight, and how
// a start that cannot be made ends.
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <algorithm>

#include "billing/forms/Tscu.h"
#include "conflict/forms/ConflictU.h"
#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "mainwin/MainMessages.h"
#include "mainwin/MainState.h"
#include "mainwin/MenuSCU.h"
#include "mainwin/Starters.h"
#include "mainwin/tests/MenuKit.h"
#include "core/forms/FormKit.h"
#include "platform/bus/Atoms.h"
#include "platform/bus/Window.h"
#include "platform/fs/Files.h"
#include "platform/rtl/Errors.h"
#include "platform/ui/Application.h"
#include "platform/win/CmdLine.h"
#include "platform/win/Process.h"
#include "tables/forms/Tableu.h"
#include "testsupport/FormGeometry.h"

namespace mainwintest {
namespace {

// The working date answered at the start, as the suite's programs are given it.
constexpr const char* kDate = "450314";

// The fixture of these tests: it adds to MainMenus a sibling program that sends one request, the
// report list file and the captions read back from the one-click popup. Each test gets a window of
// its own, started and logged in by SetUp.
class Requests : public MainMenus {
protected:
    // kDate is this date in the form the programs are given, so the two must change together: the
    // argument checks expect "450314" for 14 March 2025.
    void SetUp() override { StartLoggedIn(QDate(2025, 3, 14)); }
    // A sibling program that names the completions and sends one request.
    stdfs::path Sibling(const std::string& name, const std::string& request, const std::string& text) {
        const stdfs::path file = ws_.ProgramHost() / name;
        // The window class carries the name as well, so two siblings running at once stay apart:
        // "First" becomes class TSiblingFirst with the title First.
        std::string script = "window TSibling" + name + "|" + name + "\n";
        for (const char* suffix : {"AddNarrCode_Complete", "AddDept_Complete", "AddOfficecode_Complete",
                                   "AddGroupcode_Complete"})
            script += std::string("message QV_Message_") + suffix + "\n";
        // For ("Sibling", "AddDept", "Department please") the line is "send
        // TQvlMainF|QV_Message_AddDept|Department please". The closing "exit 0" writes the event
        // that Ended() looks for; without it a test waiting on the sibling would run out its time.
        script += "send TQvlMainF|QV_Message_" + request + "|" + text + "\nexit 0\n";
        // StandIn reports a failed install through ASSERT_TRUE, which leaves StandIn only. The
        // path is returned all the same, and the test goes on with the failure recorded.
        StandIn(file, script);
        return file;
    }
    // Starts the program and returns without waiting for its end. Callers wait with ui::WaitFor on
    // Ended(), and that wait is also where the window gets to handle the sibling's request. A
    // failed ASSERT_TRUE leaves this helper, not the test that called it.
    void Run(const stdfs::path& file) {
        win::Process p = win::StartProgram(fs::ToWindowsPath(file), {});
        ASSERT_TRUE(p.Valid());
        p.Close();
    }
    // "NAME|WPARAM|TEXT" of each message the sibling received.
    static std::vector<std::string> Received(const stdfs::path& file) {
        // A program that has not written its record yet has no runs, so the empty list stands in
        // for it and runs[0] is not touched. Later runs under the same name are not looked at.
        const auto runs = Runs(file);
        return runs.empty() ? std::vector<std::string>{} : runs[0].Events("received");
    }
    // The main window's handle in decimal, as it appears in the WPARAM field of a received
    // completion.
    std::string Hwnd() { return std::to_string(F().AppWindow()->Handle()); }
    // Each line of the list is a family digit followed by the report's name: "2Docket" is shown as
    // "Docket (BESK Docket Calendar)". Writing the file alone leaves the menu as it was; a test
    // has to refresh the list or click the empty menu afterwards.
    void WriteList(const std::string& text) { ws_.Text(kData + "\\BeskX.AB", text); }
    // The captions are taken as they stand, not through Plain(), so the comparisons cover each
    // character of a report's name.
    std::vector<std::string> OneClickCaptions() {
        std::vector<std::string> out;
        for (QAction* a : F().OneClickBESKs1->actions()) out.push_back(rtl::FromQString(a->text()));
        return out;
    }
};

// ---- Requests of the sibling programs ---------------------------------------------------------

TEST_F(Requests, ADepartmentRequestOpensTheTableAndIsAnsweredWhenItCloses) {
    // Minimized first, so that the isMinimized check after the request shows that the request
    // itself brought the window back.
    F().showMinimized();
    const stdfs::path sibling = Sibling("Sibling", "AddDept", "Department please");
    std::string letter;
    // The handler has to be queued before the sibling starts, because the form opens while the
    // test is waiting for the sibling. It reads the table letter and the pending flag from inside
    // the open form; the flag is down again once the form has closed.
    ui_->PushModal([&](QDialog&) {
        letter = TableTypeCode.str();
        EXPECT_TRUE(TableRequested[ReqDept]) << "pending while the form is open";
        return ui::mrCancel;
    });
    Run(sibling);
    ASSERT_TRUE(ui::WaitFor([&] { return Ended(sibling); }, 5));
    EXPECT_EQ(letter, "D");
    EXPECT_EQ(Texts(), std::vector<std::string>{"TableF"});
    EXPECT_FALSE(F().isMinimized()) << "the application comes to the front";
    // The completion comes back as a message with a fixed name, the main window's handle and a
    // text of its own, not the text of the request.
    EXPECT_EQ(Received(sibling),
              std::vector<std::string>{"QV_Message_AddDept_Complete|" + Hwnd() + "|Done adding department code"});
    EXPECT_EQ(Runs(sibling)[0].Events("sent"), std::vector<std::string>{"0"});
    EXPECT_FALSE(TableRequested[ReqDept]);
    // The sender's atom was its own to delete; the completion's is gone too.
    EXPECT_EQ(bus::GlobalFindAtom("Done adding department code"), 0);
}

TEST_F(Requests, ARequestWhileATableIsOpenGetsAFormOfItsOwn) {
    const stdfs::path first = Sibling("First", "AddNarrCode", "Narrative please");
    const stdfs::path second = Sibling("Second", "AddOfficecode", "Office please");
    // The pointers are kept for comparison only, since both forms are gone when they are compared.
    // The two forms are open at the same time, so different addresses do prove two different
    // forms.
    std::vector<std::pair<const QDialog*, std::string>> opened;
    ui_->PushModal([&](QDialog& outer) {
        opened.push_back({&outer, TableTypeCode.str()});
        // Started from inside the first form's handler, so the office request arrives while the
        // narrative request is still pending.
        Run(second);
        // The second request is handled inside this form's run: it opens a form on top.
        EXPECT_TRUE(ui::WaitFor([&] { return Ended(second); }, 5));
        EXPECT_TRUE(outer.isVisible()) << "the open form stays as it was";
        return ui::mrCancel;
    });
    // Queued handlers are used in the order they were pushed: the first goes to the narrative
    // form, this one to the form that opens on top of it. Both requests are pending here because
    // neither form has closed yet.
    ui_->PushModal([&](QDialog& nested) {
        opened.push_back({&nested, TableTypeCode.str()});
        EXPECT_TRUE(TableRequested[ReqNarrCode]);
        EXPECT_TRUE(TableRequested[ReqOfficeCode]);
        return ui::mrCancel;
    });
    Run(first);
    ASSERT_TRUE(ui::WaitFor([&] { return Ended(first); }, 5));
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_NE(opened[0].first, opened[1].first);
    EXPECT_EQ(opened[0].second, "N");
    EXPECT_EQ(opened[1].second, "O");
    // Each closing answers the first request pending then: the narrative request first.
    EXPECT_EQ(Received(second),
              std::vector<std::string>{"QV_Message_AddNarrCode_Complete|" + Hwnd() + "|Done adding narrative code"});
    // The nested form closes first and sends the narrative completion to both siblings. Second has
    // then ended, since the outer handler waits for that before it closes its own form, so the
    // office completion sent by the outer closing reaches First alone.
    EXPECT_EQ(Received(first),
              (std::vector<std::string>{"QV_Message_AddNarrCode_Complete|" + Hwnd() + "|Done adding narrative code",
                                        "QV_Message_AddOfficecode_Complete|" + Hwnd() + "|Done adding office code"}));
    EXPECT_TRUE(std::none_of(TableRequested.begin(), TableRequested.end(), [](bool b) { return b; }));
    EXPECT_TRUE(F().findChildren<TTableF*>().isEmpty()) << "each form went with its own closing";
}

// The group type is the single character after the first 44. "Group please" is shorter than that
// and counts as type 0, group 'F'; 44 blanks and "2" give 'D'; 44 blanks alone give 'F' again; and
// of "7 and more" only the 7 is read, giving 'X'.
TEST_F(Requests, AGroupRequestPreselectsItsTypeAndAShortTextMeansTheFirst) {
    const std::string padding(44, ' ');
    const struct {
        std::string text;
        char group;
    } cases[] = {{"Group please", 'F'}, {padding + "2", 'D'}, {padding, 'F'}, {padding + "7 and more", 'X'}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A blank is none of the expected groups, so a form that never opened fails the comparison
        // below.
        char group = ' ';
        ui_->ClearShown();
        ui_->PushModal([&](QDialog& form) {
            // The cast to a reference throws when another kind of form opens, so a wrong form
            // cannot pass unnoticed.
            group = dynamic_cast<TTableF&>(form).Codes.TableGroupCode;
            return ui::mrCancel;
        });
        const bus::ATOM atom = bus::GlobalAddAtom(c.text);
        ASSERT_NE(atom, 0);
        // SendMessage returns only after the window has handled the message and the form has
        // closed. That is why the atom can be deleted on the next line and the group compared
        // straight after, with no wait.
        bus::SendMessage(F().AppWindow()->Handle(), QvMessageIds[MsgAddGroupcode], 0, atom);
        bus::GlobalDeleteAtom(atom);
        EXPECT_EQ(group, c.group);
        EXPECT_EQ(Texts(), std::vector<std::string>{"TableF"});
        EXPECT_FALSE(TableRequested[ReqGroupCode]);
        EXPECT_EQ(GroupsHelpContext, 0);
    }
    EXPECT_EQ(GroupTypeFromText("short"), 0);
    // The conversion error is thrown to the caller here; the next test shows what the window makes
    // of it when the same text comes in a message.
    EXPECT_THROW(GroupTypeFromText(padding + "x"), rtl::EConvertError);
}

TEST_F(Requests, WhatTheOtherMessagesDo) {
    // Sends one message straight to the window and returns what that message alone made appear,
    // forms and message texts together. An empty text is sent as atom 0, which is how a message
    // without a text looks to the window.
    const auto send = [&](int message, const std::string& text) {
        const bus::ATOM atom = text.empty() ? 0 : bus::GlobalAddAtom(text);
        ui_->ClearShown();
        bus::SendMessage(F().AppWindow()->Handle(), QvMessageIds[message], 0, atom);
        if (atom) bus::GlobalDeleteAtom(atom);
        return Texts();
    };
    // A type that is no digit opens nothing and leaves no request pending.
    EXPECT_EQ(send(MsgAddGroupcode, std::string(44, ' ') + "x"), std::vector<std::string>{"'x' is not a valid integer value"});
    EXPECT_FALSE(TableRequested[ReqGroupCode]);
    // Without a text there is nothing to do; with one, the statement editor opens on that
    // table, and the request is spent.
    EXPECT_TRUE(send(MsgShowTSC, "").empty());
    // The form's own copy is read while it is open, because the global RequestedTscTable is
    // already empty when the message has been handled.
    std::string requested;
    ui_->PushModal([&](QDialog& form) {
        requested = dynamic_cast<TTscF&>(form).RequestedTscTable;
        return ui::mrCancel;
    });
    // The fixture has no table ABC; the editor says so and shows the default table.
    EXPECT_EQ(send(MsgShowTSC, "ABC"),
              (std::vector<std::string>{"TscF", "The requested format table no longer exists. The default table will be shown."}));
    EXPECT_EQ(requested, "ABC");
    EXPECT_EQ(RequestedTscTable, "");
    EXPECT_TRUE(send(MsgWAtty, "").empty());
    // A report this window did not ask for (and, here, not from the dashboard program)
    // says nothing; the dashboard's own tests show the reports it did ask for.
    EXPECT_TRUE(send(MsgYTDPmts, "YTDPMTS report has completed").empty());
    EXPECT_TRUE(send(MsgAddDeptComplete, "Done adding department code").empty());
    EXPECT_TRUE(std::none_of(TableRequested.begin(), TableRequested.end(), [](bool b) { return b; }));
}

// ---- The one-click report list ------------------------------------------------------------

TEST_F(Requests, TheOneClickListFromItsFile) {
    // Two lines more than the list takes: Report 11 and Report 12 must not appear, and "<Refresh
    // list>" follows the tenth.
    std::string twelve;
    for (int i = 1; i <= 12; ++i) twelve += "1Report " + std::to_string(i) + "\r\n";
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> captions;
        // The messages shown while the list is read, in their order; empty when the file is read
        // without complaint.
        std::vector<std::string> shown;
    } cases[] = {
        {"ten at most", twelve,
         {"Report 1 (BESK Cases)", "Report 2 (BESK Cases)", "Report 3 (BESK Cases)", "Report 4 (BESK Cases)",
          "Report 5 (BESK Cases)", "Report 6 (BESK Cases)", "Report 7 (BESK Cases)", "Report 8 (BESK Cases)",
          "Report 9 (BESK Cases)", "Report 10 (BESK Cases)", "<Refresh list>"},
         {}},
        {"an empty line ends it", "2Docket\r\n4Revenue\r\n\r\n3Never read\r\n",
         {"Docket (BESK Docket Calendar)", "Revenue (BESK Revenue Allocation)", "<Refresh list>"}, {}},
        {"an empty file lists nothing", "", {}, {}},
        {"lines ended by a lone CR", "2Docket\r4Revenue\r",
         {"Docket (BESK Docket Calendar)", "Revenue (BESK Revenue Allocation)", "<Refresh list>"}, {}},
        {"a family that is no digit", "3Hours\n9Other\nxBad\n1After\n",
         {"Hours (BESK Transactions)", "Other", "<Refresh list>"}, {"'x' is not a valid integer value"}},
    };
    // The cases share one window, so each also checks that the entries of the case before are
    // gone: the empty file leaves no item at all, not even "<Refresh list>". In the last case
    // family 9 has no name to add, so "Other" stands alone, and the line with 'x' ends the
    // reading: "Hours" and "Other" stay, "After" is not reached.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteList(c.text);
        ui_->ClearShown();
        F().RefreshBESKListClick();
        EXPECT_EQ(OneClickCaptions(), c.captions);
        EXPECT_EQ(Texts(), c.shown);
    }
    // The items are the window's own slots: a refresh replaces them all.
    WriteList("1One\r\n");
    F().RefreshBESKListClick();
    EXPECT_EQ(OneClickCaptions(), (std::vector<std::string>{"One (BESK Cases)", "<Refresh list>"}));
    // With one report the refresh item takes slot 1, right after it, and the slots beyond are
    // null. Code that goes through OneClickItems must stop there or test for null.
    EXPECT_EQ(F().OneClickItems[1]->statusTip(), "Update the list of reports");
    EXPECT_EQ(F().OneClickItems[2], nullptr);
}

TEST_F(Requests, TheListIsBuiltAtTheFirstShowingAndTheEmptyMenuExplains) {
    F().show();
    // Having been loaded and having entries are separate things: no list file was written here, so
    // the flag is set and the menu is still empty.
    EXPECT_TRUE(OneClickLoaded);
    EXPECT_TRUE(OneClickCaptions().empty());
    F().OneClickBESKs1Click();
    EXPECT_EQ(Texts(), std::vector<std::string>{"To have a BESK report appear here, select it by right-clicking on it "
                                                "on one of the BESK screens. Up to 10 reports may be selected."});
    WriteList("1Aged cases\r\n");
    ui_->ClearShown();
    // The click on a menu still empty reads the file again, so a report chosen since the window
    // was shown appears without a refresh, and the explanation is not given.
    F().OneClickBESKs1Click();
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(OneClickCaptions(), (std::vector<std::string>{"Aged cases (BESK Cases)", "<Refresh list>"}));
}

TEST_F(Requests, AOneClickItemRunsTheReportWriterOnItsReport) {
    const stdfs::path besks = ws_.ProgramHost() / "Besks";
    StandIn(besks, kEnds);
    WriteList("3Monthly hours\r\n");
    F().RefreshBESKListClick();
    ASSERT_EQ(OneClickCaptions(), (std::vector<std::string>{"Monthly hours (BESK Transactions)", "<Refresh list>"}));
    F().OneClickItems[0]->trigger();
    ASSERT_TRUE(ui::WaitFor([&] { return Ended(besks); }, 5));
    // The date and the report's name are joined into one argument, "450314Monthly hours", then
    // come the family digit and X.
    EXPECT_EQ(Args(besks), (std::vector<std::string>{std::string(kDate) + "Monthly hours", "3", "X"}));
    EXPECT_FALSE(OneClickRun);

    // Refused, the click leaves nothing behind for the next report-writer item.
    StandIn(besks, kEnds);
    // With these three rights at "N" the one-click item is refused before the report writer
    // starts.
    FirstScreenRights[4] = ReportRights[19] = ReportRights[23] = "N";
    F().OneClickItems[0]->trigger();
    EXPECT_EQ(Texts(), std::vector<std::string>{NoAccessMsg});
    EXPECT_FALSE(OneClickRun);
    ReportRights[20] = "Y";
    // The ordinary item passes the date and "2" only. Had the refused click left its report
    // behind, the name and the X would show up in these arguments.
    F().MenuItem("BESKforTransactions1")->trigger();
    ASSERT_TRUE(ui::WaitFor([&] { return Ended(besks); }, 5));
    EXPECT_EQ(Args(besks), (std::vector<std::string>{kDate, "2"}));
}

// Whatever the report writer put in a report's name (quotes, blanks, a backslash before a
// quote), the date and the name reach it as one argument, followed by the family and X.
TEST_F(Requests, AOneClickReportNameIsOneArgumentWhateverItHolds) {
    const stdfs::path besks = ws_.ProgramHost() / "Besks";
    for (const std::string name : {"Hours \"by\" month", "\"Aged\" X 1", "Trust \\\" \"", "C:\\Lists\\", "a\tb  c"}) {
        SCOPED_TRACE(name);
        StandIn(besks, kEnds);
        WriteList("3" + name + "\r\n");
        F().RefreshBESKListClick();
        ASSERT_EQ(OneClickCaptions(), (std::vector<std::string>{name + " (BESK Transactions)", "<Refresh list>"}));
        F().OneClickItems[0]->trigger();
        ASSERT_TRUE(ui::WaitFor([&] { return Ended(besks); }, 5));
        EXPECT_EQ(Args(besks), (std::vector<std::string>{std::string(kDate) + name, "3", "X"}));
    }
    EXPECT_TRUE(Texts().empty());
}

// ---- Button shortcuts -----------------------------------------------------------------------

TEST_F(Requests, TheShortcutDialogWritesItsValues) {
    // One stored value that names an entry and one that cannot be read as a number, to show both
    // ways the dialog fills its lists when it opens.
    ws_.Host("SCReports", "11");
    ws_.Host("SCTables", "not a number");
    F().show();
    ui_->PushModal([&](QDialog& form) {
        auto& dialog = dynamic_cast<TMenuSCF&>(form);
        EXPECT_EQ(form.windowTitle(), "Quorvant Menu Shortcuts");
        EXPECT_TRUE(dialog.EntryLists[0]->isVisible()) << "the Billing Cycle entries show first";
        EXPECT_EQ(dialog.EntryLists[2]->currentIndex(), 11);
        EXPECT_EQ(dialog.EntryLists[3]->currentIndex(), 0) << "a value that names no entry shows the first";
        EXPECT_EQ(dialog.RadioGroup1->ItemIndex(), 0);
        // The combo box picks which list is visible, by the same index: choosing 6 hides list 0
        // and shows list 6.
        dialog.ComboBox1->setCurrentIndex(6);
        EXPECT_FALSE(dialog.EntryLists[0]->isVisible());
        EXPECT_TRUE(dialog.EntryLists[6]->isVisible());
        EXPECT_EQ(dialog.EntryLists[6]->count(), 3);
        // Lists 3 and 1 are changed while list 6 is the one in view; their choices count all the
        // same when OK is pressed.
        dialog.EntryLists[3]->setCurrentIndex(20);
        dialog.EntryLists[1]->setCurrentIndex(9);
        dialog.RadioGroup1->SetItemIndex(1);
        dialog.OKBitBtnClick();
        return Closed(form);
    });
    F().MenuShortcuts1->trigger();
    EXPECT_EQ(Texts(), std::vector<std::string>{"MenuSCF"});
    // OK writes all eight values, not just the changed ones: SCReports keeps its 11, the
    // unreadable SCTables becomes 20, and the lists left alone are stored as "0".
    const std::pair<const char*, const char*> written[] = {
        {"SCBillingCycle", "0"}, {"SCTrans", "9"},       {"SCReports", "11"}, {"SCTables", "20"},
        {"SCConflicts", "0"},    {"SCInterfaces", "0"}, {"SCUtilities", "0"}, {"SkipExit", "1"}};
    for (const auto& [name, value] : written) EXPECT_EQ(ws_.HostValue(name), std::optional<std::string>(value)) << name;
    // The setting takes effect in the running window too, without a new start.
    EXPECT_TRUE(SkipExitConfirm);

    // Cancel writes nothing.
    ui_->PushModal([&](QDialog& form) {
        auto& dialog = dynamic_cast<TMenuSCF&>(form);
        dialog.EntryLists[0]->setCurrentIndex(4);
        dialog.CancelBitBtn->click();
        return Closed(form);
    });
    F().MenuShortcuts1->trigger();
    EXPECT_EQ(ws_.HostValue("SCBillingCycle"), std::optional<std::string>("0"));
}

TEST_F(Requests, TheExitChoiceTakesTheMouse) {
    // "No" is pressed where the user sees it, and OK after it.
    F().show();
    ui_->PushModal([&](QDialog& form) {
        auto& dialog = dynamic_cast<TMenuSCF&>(form);
        // The click goes to the place where the button is shown, unlike SetItemIndex in the test
        // before, so a button that is covered or out of view would fail here.
        EXPECT_TRUE(testsupport::ClickWhereShown(*dialog.RadioGroup1->Button(1)));
        EXPECT_EQ(dialog.RadioGroup1->ItemIndex(), 1);
        EXPECT_TRUE(testsupport::ClickWhereShown(*dialog.OKBitBtn));
        return Closed(form);
    });
    F().MenuShortcuts1->trigger();
    EXPECT_EQ(ws_.HostValue("SkipExit"), std::optional<std::string>("1"));
    EXPECT_TRUE(SkipExitConfirm);
}

TEST_F(Requests, AButtonsShortcutRunsItsItem) {
    F().show();
    // Transaction entry is refused with fewer than two GL2 records, so both are needed for the
    // Transactions case below and for the double click at the end.
    ws_.Data().Insert("Gl.lc", "GL2", {{{"Key", "    B"}}, {{"Key", "    C"}}});
    const struct {
        QToolButton* button;
        const char* value;
        std::string program;  // the stand-in that starts, or empty
        std::vector<std::string> args;
        // What must appear, in order. A text ending in 'F' is also taken as a form's name and gets
        // a handler that closes it, so a message expected here must not end in that letter.
        std::vector<std::string> texts;
    } cases[] = {
        {F().TablesSB, "20", "Orvinne", {"5"}, {}},
        {F().TablesSB, "9", "", {}, {"TableF"}},
        {F().TablesSB, "", "", {}, {}},
        {F().TablesSB, "21", "", {}, {}},
        {F().ReportsSB, "11", "", {}, {"ReportF"}},
        {F().ReportsSB, "1", "", {}, {"ReportF"}},
        {F().BillingCycleSB, "4", "", {}, {"ReportF"}},
        {F().TransactionSB, "2", "Entrovo", {kDate, "3"}, {}},
        {F().TransactionSB, "A", "", {}, {}},
        {F().InterfacesSB, "0", "Farlink", {kDate, "x", ProgramTitle, "AB", "Y"}, {}},
        {F().FileUtilitesSB, "0", "Swapall", {kDate, "1", "x", ProgramTitle, "AB"}, {}},
        {F().ConflictsSB, "2", "", {}, {"ConfF", "ConListF"}},
    };
    // The setting that holds each button's shortcut, by the button's object name. A button added
    // to the cases needs its line here too, or at() throws.
    const std::map<std::string, const char*> values = {{"TablesSB", "SCTables"},     {"ReportsSB", "SCReports"},
                                                       {"BillingCycleSB", "SCBillingCycle"}, {"TransactionSB", "SCTrans"},
                                                       {"InterfacesSB", "SCInterfaces"}, {"FileUtilitesSB", "SCUtilities"},
                                                       {"ConflictsSB", "SCConflicts"}};
    for (const auto& c : cases) {
        const std::string button = c.button->objectName().toStdString();
        SCOPED_TRACE(button + " " + c.value);
        ws_.Host(values.at(button), c.value);
        const stdfs::path program = ws_.ProgramHost() / c.program;
        if (!c.program.empty()) StandIn(program, kEnds);
        // A form opened is left at once; the conflict window's shortcut entry 2 opens it on
        // its list.
        for (const std::string& form : c.texts)
            if (form.size() > 1 && form.back() == 'F') ui_->PushModal([](QDialog&) { return ui::mrCancel; });
        // Cleared for each case, so that the final comparison also proves that the empty value,
        // "21" on Tables and "A" on Transactions open nothing and say nothing.
        ui_->ClearShown();
        // The release of the right button is what runs the shortcut; no press is sent before it.
        Press(*c.button, QEvent::MouseButtonRelease, Qt::RightButton);
        if (!c.program.empty()) {
            ASSERT_TRUE(ui::WaitFor([&] { return Ended(program); }, 5));
            EXPECT_EQ(Args(program), c.args);
        }
        EXPECT_EQ(Texts(), c.texts);
    }
    // The shortcut that opens the conflict window on its list sets these two for that opening
    // only. If they stayed set, a later ordinary opening would go to the list as well.
    EXPECT_EQ(ConflictOpenChoice, -1);
    EXPECT_FALSE(ConfOpenList);

    // A double click on Transactions enters a fee; a button without a popup has no shortcut.
    const stdfs::path entrovo = ws_.ProgramHost() / "Entrovo";
    StandIn(entrovo, kEnds);
    Press(*F().TransactionSB, QEvent::MouseButtonDblClick, Qt::LeftButton);
    ASSERT_TRUE(ui::WaitFor([&] { return Ended(entrovo); }, 5));
    EXPECT_EQ(Args(entrovo), (std::vector<std::string>{kDate, "1"}));
    ui_->ClearShown();
    Press(*F().ClientSB, QEvent::MouseButtonRelease, Qt::RightButton);
    EXPECT_TRUE(Texts().empty());
}

TEST_F(Requests, TheButtonUnderTheMouseIsHighlighted) {
    F().show();
    // Sends the move straight to the widget with no button held, so the result does not depend on
    // where the real pointer is.
    const auto move = [](QWidget& w) {
        QMouseEvent event(QEvent::MouseMove, QPointF(2, 2), w.mapToGlobal(QPointF(2, 2)), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&w, &event);
    };
    const auto colour = [](QToolButton* b) { return b->palette().color(QPalette::ButtonText); };
    move(*F().ReportsSB);
    EXPECT_EQ(colour(F().ReportsSB), QColor(Qt::black));
    // The highlight is black bold italic text with the margin down from 10 to 8; the buttons not
    // under the mouse keep their own colour.
    EXPECT_EQ(F().ReportsSB->property("Margin").toInt(), 8);
    EXPECT_TRUE(F().ReportsSB->font().bold() && F().ReportsSB->font().italic());
    EXPECT_EQ(colour(F().ClientSB), QColor(0x80, 0x80, 0x00));
    // Moving onto the panel, away from the buttons, must put each of them back, the one just
    // highlighted included.
    move(*F().Panel2);
    for (QToolButton* b : F().SpeedButtons()) {
        EXPECT_EQ(colour(b), QColor(0x80, 0x80, 0x00)) << b->objectName().toStdString();
        EXPECT_EQ(b->property("Margin").toInt(), 10);
    }
}

// ---- Starts that cannot be made -------------------------------------------------------------

TEST_F(Requests, AStartThatFailsIsTriedOnceMoreAndThenNamesTheCommand) {
    F().AccountStatSB->click();
    ASSERT_EQ(ui_->Shown().size(), 1u);
    EXPECT_EQ(ui_->Shown()[0].type, ui::mtError);
    // The command is built with JoinCommandLine, as the quoting depends on the folder the test
    // runs in.
    EXPECT_EQ(Texts(), std::vector<std::string>{
                           "Quorvant'25\rYou may not access Account Status at this time.\r\rThe command to launch the "
                           "required program was: \r\r" +
                           win::JoinCommandLine({ws_.Pgm("Kestral.exe"), kDate}) +
                           "\r\rand the error returned was The specified file was not found.\r\rPlease email this "
                           "image to Tamsel, Inc."});
    EXPECT_FALSE(fs::FileExists(kData + "\\tempAB.bat")) << "no batch file in the shared folder";
}

TEST_F(Requests, TransactionEntryNeedsTheLedgerControlFileAndAFreeProgram) {
    const stdfs::path entrovo = ws_.ProgramHost() / "Entrovo";
    // Installed before the refusals, so that Ran() being false later means the window held the
    // program back, not that there was nothing to start.
    StandIn(entrovo, kEnds);
    const std::string notFully =
        "Your General Ledger control file has not been fully created.\r\rGo to Interfaces/General Ledger/Create "
        "Control File and create your file before you continue.";
    QAction* fee = F().MenuItem("Fees2");
    fee->trigger();
    EXPECT_EQ(Texts(), std::vector<std::string>{notFully}) << "no record";
    ws_.Data().Insert("Gl.lc", "GL2", {{{"Key", "    B"}}});
    ui_->ClearShown();
    fee->trigger();
    EXPECT_EQ(Texts(), std::vector<std::string>{notFully}) << "one record";
    // A missing file has a message of its own, different from that of a file with too few records.
    ASSERT_TRUE(fs::DeleteFile(kData + "\\Gl.lc"));
    ui_->ClearShown();
    fee->trigger();
    EXPECT_EQ(Texts(), std::vector<std::string>{"Your General Ledger control file has not been created.\r\rGo to "
                                                "Interfaces/General Ledger/Create Control File and create your file "
                                                "before you continue."});
    EXPECT_FALSE(Ran(entrovo));

    // The file was deleted above, so it is made again from its template before the two records go
    // in; only then does the trigger get as far as the check for a running program.
    ws_.Data().CopyTemplate("Gl.clo", "Gl.lc");
    ws_.Data().Insert("Gl.lc", "GL2", {{{"Key", "    B"}}, {{"Key", "    C"}}});
    // The transaction program already running: it says so and nothing starts.
    const stdfs::path running = ws_.ProgramHost() / "Running";
    StandIn(running, "window TEntrovoMainF|Transaction Input/Alter\nstay\n");
    win::Process p = win::StartProgram(fs::ToWindowsPath(running), {});
    ASSERT_TRUE(p.Valid());
    // Without this wait the item could be chosen before the window exists, and the program would
    // start instead of being reported as running.
    ASSERT_TRUE(ui::WaitFor([] { return bus::FindWindow("TEntrovoMainF", std::nullopt) != 0; }, 5));
    ui_->ClearShown();
    fee->trigger();
    EXPECT_EQ(Texts(), std::vector<std::string>{"Transaction Input/Alter is already running."});
    p.Kill();
    p.WaitForExit();
    EXPECT_FALSE(Ran(entrovo));
    // The window has to be gone before the next try, or the item would still find the program
    // running.
    ASSERT_TRUE(ui::WaitFor([] { return bus::FindWindow("TEntrovoMainF", std::nullopt) == 0; }, 5));
    ui_->ClearShown();
    fee->trigger();
    ASSERT_TRUE(ui::WaitFor([&] { return Ended(entrovo); }, 5));
    // The fee item passes the date and "1", the same arguments as the double click on the
    // Transactions button.
    EXPECT_EQ(Args(entrovo), (std::vector<std::string>{kDate, "1"}));
    EXPECT_TRUE(Texts().empty());
}

}  // namespace
}  // namespace mainwintest
