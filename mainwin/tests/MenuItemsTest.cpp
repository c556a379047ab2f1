// Every work item of the main menu, of the buttons' popups and of the buttons themselves:
// the right that lets it run (each of its flags alone is enough, none refuses it) and
// what it then leads to: the program of the suite with its arguments, the code-table
// form on its table, or the plain word that its form is not built yet.
#include <QAction>
#include <QToolButton>

#include <map>
#include <set>
#include <sstream>

#include "core/QvGlobals.h"
#include "core/UserRights.h"
#include "mainwin/MainState.h"
#include "mainwin/tests/MenuKit.h"
#include "platform/fs/Files.h"
#include "platform/ui/Application.h"
#include "platform/win/CmdLine.h"

namespace mainwintest {
namespace {

// The working date the tests start on, as the suite's programs are given it.
constexpr const char* kWorkingDate = "450314";

// What an item is expected to do. rights: "FS2 FR52-63 SF4 RR31" (FirstScreen, File,
// SpecFunc and Report rights; a range means each of them); empty for none. target:
//   "prog FILE ARG ..."  the stand-in FILE of the program folder gets ARG ... ($D the
//                        working date, $P the program folder's legacy form, $T the title,
//                        $W the WSID, $M the first parameter, $I the WSID INI file)
//   "table L"            Table Maintenance opens on table L
//   "modal NAME"         the form NAME opens ("modal NAME unpost": in unpost mode;
//                        "modal NAME then TEXT": and then says TEXT; "modal NAME keep":
//                        the "Krv interrupt" tick stays)
//   "form"               says its caption's function is not available yet
//   "says WHAT"          says WHAT is not available yet
//   "nothing"            nothing beyond the right test
struct Expect {
    // Flags() turns this text into pointers to the named flags. With empty text the item is never
    // expected to be refused, and the first pass of the test does not choose it at all.
    std::string rights;
    // The first word picks the branch of the target pass, the second names the file, form or table
    // letter. "unpost" and "keep" are recognised only as the third word, so "keep" has to stand
    // before "then".
    std::string target;
};

// By "parent|caption" where a caption means two things, else by caption.
const std::map<std::string, Expect>& Expected() {
    // Built once on first use, so the reference handed out stays good for the whole run. A
    // std::map keeps the first of two entries with the same key and drops the second silently, so
    // a caption with two meanings needs the "parent|caption" form.
    static const std::map<std::string, Expect> e = {
        {"Fee", {"FS2 FR52-63", "prog Entrovo $D 1"}},
        {"Direct cost", {"FS2 FR64-75", "prog Entrovo $D 2"}},
        {"Indirect cost", {"FS2 FR64-75", "prog Entrovo $D 3"}},
        {"Payment", {"FS2 FR80-83", "prog Entrovo $D 4"}},
        {"Adjustment", {"FS2 FR84-87", "prog Entrovo $D 5"}},
        {"Trust credit", {"FS2 FR92-95", "prog Entrovo $D 6"}},
        {"Trust debit", {"FS2 FR92-95", "prog Entrovo $D 7"}},
        {"Retainer transfer", {"FS2 FR88-91", "prog Entrovo $D 8"}},
        {"Retainer billing", {"FS2 FR88-91", "prog Entrovo $D 9"}},
        {"Alter billing", {"FS2 FR76-79", "prog Entrovo $D 10"}},
        {"Statements", {"RR3", "modal ReportF"}},
        {"Pre-Billing Ledgers", {"RR2", "modal ReportF"}},
        {"Billing Generator", {"SF2", "modal ReportF"}},
        {"Post to History", {"SF3", "modal ReportF"}},
        {"Unpost History", {"SF4", "modal ReportF unpost"}},
        {"A/R Aging", {"RR4", "modal ReportF"}},
        {"BESK for Cases", {"FS4 RR19 RR23", "prog Besks $D 1"}},
        {"BESK for Transactions", {"FS4 RR20 RR24", "prog Besks $D 2"}},
        {"BESK for Revenue Allocation", {"FS4 RR21 RR25", "prog Besks $D 3"}},
        {"BESK for Calendar", {"FS4 RR22 RR26", "prog Besks $D 4"}},
        {"BESK for Case Management", {"FS4 RR19 RR23", "prog Besks $D 5"}},
        {"Pre-Bill Case Totals", {"RR5", "modal ReportF"}},
        {"A/R Balance", {"RR6", "modal ReportF"}},
        {"A/R Balancing", {"RR6", "modal ReportF"}},
        {"Aged WIP by Case", {"RR7", "modal ReportF"}},
        {"WIP & A/R Summary", {"RR9", "modal ReportF"}},
        {"WIP & A/R", {"RR9", "modal ReportF"}},
        {"A/R Ledger Card", {"RR13", "modal ReportF"}},
        {"Trust Activity", {"RR14", "modal ReportF"}},
        {"Trust Activity Ledger Card", {"RR14", "modal ReportF"}},
        {"Retainer Activity", {"RR15", "modal ReportF"}},
        {"Retainer Activity Ledger Card", {"RR15", "modal ReportF"}},
        {"Missing Time", {"RR11", "modal ReportF"}},
        {"Aged WIP by Employee", {"RR8", "modal ReportF"}},
        {"Fee Analysis", {"RR12", "modal ReportF"}},
        {"Case Addresses", {"RR17", "modal ReportF"}},
        {"Report Stacker", {"RR31 RR32", "modal ReportF then C:\\QVDATA\\"}},
        {"Receptor Rounding Reconciliation", {"SF2", "modal ReportF"}},
        {"Main Menu|Clients", {"FR6 FR8", "prog Patronet $D"}},
        {"Matters", {"FR1 FR3", "prog Dossiel $D"}},
        {"Account Status", {"SF5", "prog Kestral $D"}},
        {"Interfaces|General Ledger", {"FR32 FR36 FR38", "modal GlF keep then GlCtrlF"}},
        {"InterfacePU|General Ledger", {"FR32 FR36 FR38", "modal GlF keep then GlCtrlF"}},
        {"Interfaces|Generic Import", {"SF1", "prog Ingestra $D $M $T $W"}},
        {"InterfacePU|Generic Import", {"SF1", "prog Ingestra $D $M $T $W"}},
        {"Remote Data Utility", {"SF1", "prog Farlink $D $M $T $W Y"}},
        {"Import a remote batch", {"SF1", "prog Farlink $D $M $T $W Y X"}},
        {"Electronic Billing Upload", {"SF1", "prog Vorlink $D $P $T $W"}},
        {"Equitrac Validation Upload", {"", "modal EquiTrkF keep"}},
        {"Import Matter", {"SF1", "modal CaseImpF keep"}},
        {"Import Matters", {"SF1", "modal CaseImpF keep"}},
        {"Import Clients", {"SF1", "modal CltImpF keep"}},
        {"Harbrook Import Matters", {"SF1", "modal HBCaseImpF keep"}},
        {"Harbrook Merge Databases", {"SF19", "form"}},
        {"Statement Characteristics", {"FR22", "modal TscF keep"}},
        {"System Options", {"FR26", "modal SysOpF keep"}},
        {"Report Setup", {"FR26", "modal RepSysF keep"}},
        {"System Options|Generic Import", {"FR26", "modal SysGenF keep"}},
        {"Generic Import Setup", {"FR26", "modal SysGenF keep"}},
        {"Employees and Rates", {"FR10", "modal EmpTableF"}},
        {"Group Rate", {"FR14", "modal GrpRateF"}},
        {"Group Rates", {"FR14", "modal GrpRateF"}},
        {"Narrative Description", {"FR18", "table N"}},
        {"Narrative Descriptions", {"FR18", "table N"}},
        {"Statement Messages", {"FR18", "table S"}},
        {"Employee Class", {"FR18", "table M"}},
        {"Client Type", {"FR18", "table L"}},
        {"Client Types", {"FR18", "table L"}},
        {"Matter Type", {"FR18", "table A"}},
        {"Matter Types", {"FR18", "table A"}},
        {"Groups", {"FR18", "table G"}},
        {"Department", {"FR18", "table D"}},
        {"Departments", {"FR18", "table D"}},
        {"Office", {"FR18", "table O"}},
        {"Offices", {"FR18", "table O"}},
        {"Calendar Item", {"FR28", "table I"}},
        {"Calendar Items", {"FR28", "table I"}},
        {"Calendar Place", {"FR28", "table P"}},
        {"Calendar Places", {"FR28", "table P"}},
        {"Task Codes", {"FR18", "table T"}},
        {"Activity Codes", {"FR18", "table K"}},
        {"Expense Codes", {"FR18", "table E"}},
        {"Task Code Substitution", {"FR18", "table X"}},
        {"Budget Phases", {"", "prog Orvinne 5"}},
        {"Backup", {"FS3 SF14", "form"}},
        {"Restore", {"FS3 SF15", "form"}},
        {"Old Item Cleanup", {"SF20", "form"}},
        {"Old-Item Cleanup", {"SF20", "form"}},
        {"Case/History Reconciliation", {"SF17", "form"}},
        {"Global Change|Clients & Cases", {"SF19", "prog Swapall $D 1 $M $T $W"}},
        {"Global Change|Employee", {"SF19", "prog Swapall $D 2 $M $T $W"}},
        {"Global Change|Transactions", {"SF19", "prog Swapall $D 3 $M $T $W"}},
        {"Global Change|Tables", {"SF19", "prog Swapall $D 4 $M $T $W"}},
        {"Global Change|Calendar", {"SF19", "prog Swapall $D 5 $M $T $W"}},
        {"Global Change|Conflict of Interest Relationship codes", {"SF19", "prog Swapall $D 6 $M $T $W"}},
        {"Lconfig", {"SF22", "prog KRV $I Lconfig$P"}},
        {"Install Upgrade", {"FS1", "nothing"}},
        {"Install Upgrades", {"FS1", "nothing"}},
        {"Convert data from QV97", {"SF18", "prog Portavo $P"}},
        {"Special Options", {"SF19", "modal SpOptF"}},
        {"Invoice Search & Repair", {"SF19", "modal InvoiceRepairF keep"}},
        {"Invoice Search and Repair", {"SF19", "modal InvoiceRepairF keep"}},
        {"Delete Unbilled History - Fees & Costs", {"SF19", "form"}},
        {"Main Menu|Conflict of Interest", {"FR40", "modal ConfF"}},
        {"Docket Calendar", {"FR28 FR30", "prog Dossiel $Dd"}},
        {"Case Management", {"SF1", "prog Dossmark $D$P"}},
    };
    return e;
}

// The compress and erase items say the function they are kinds of.
std::optional<Expect> ByGroup(const std::vector<std::string>& path) {
    // The whole path is searched from the outside in, not just the last caption, so an item at any
    // depth below one of the two groups gets the group's expectation.
    for (const std::string& p : path) {
        if (p == "Compress") return Expect{"SF16", "says Compress"};
        if (p == "Erase data") return Expect{"SF18", "says Erase data"};
    }
    return std::nullopt;
}

// Splits at white space, with runs of it counting as one; empty text gives an empty list. Both the
// rights and the targets are read this way.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// One right to switch on by itself: the pointer leads into the global rights, so writing through
// it changes what the program tests. The name, such as "FR52", is only for the failure trace.
struct Flag {
    std::string* flag;
    std::string name;
};

// The flags a rights text names.
std::vector<Flag> Flags(const std::string& rights) {
    std::vector<Flag> out;
    for (const std::string& w : Words(rights)) {
        const std::string kind = w.substr(0, 2);
        // Splits a range: in "FR52-63" the dash is at 4, so the first number is the two characters
        // from 2, "52", and the last is the rest from 5, "63". Without a dash, as in "SF4", first
        // and last are both 4.
        const std::size_t dash = w.find('-');
        const int first = std::stoi(w.substr(2, dash == std::string::npos ? std::string::npos : dash - 2));
        const int last = dash == std::string::npos ? first : std::stoi(w.substr(dash + 1));
        // Both ends belong to the range, so "FR52-63" gives twelve flags.
        for (int i = first; i <= last; ++i) {
            const auto n = static_cast<std::size_t>(i);
            // The number is used as the index as it stands, with no shift. A number past the end
            // makes at() throw instead of yielding a stray pointer. The last branch takes every
            // prefix but FS, FR and SF, which is how RR gets there.
            std::string* flag = kind == "FS"   ? &FirstScreenRights.at(n)
                                : kind == "FR" ? &FileRights.at(n)
                                : kind == "SF" ? &SpecFuncRights.at(n)
                                               : &ReportRights.at(n);
            out.push_back({flag, kind + std::to_string(i)});
        }
    }
    return out;
}

// Overwrites all four sets of rights, so a single flag has to be set after this call, not before
// it.
void AllRights(const std::string& value) {
    std::fill(FirstScreenRights.begin(), FirstScreenRights.end(), value);
    std::fill(FileRights.begin(), FileRights.end(), value);
    std::fill(SpecFuncRights.begin(), SpecFuncRights.end(), value);
    std::fill(ReportRights.begin(), ReportRights.end(), value);
}

// Collects the work items from the running main form and pairs each path with its expectation.
// Choices() reads the live menus, so the program has to be started first.
class MenuItems_ : public MainMenus {
protected:
    // One work item: its captions from the menu bar or its popup, and how to choose it.
    struct Choice {
        // Outermost name first. It holds at least two entries, the root's name and the caption,
        // because ExpectationOf() reads the last but one.
        std::vector<std::string> path;
        // Holds a plain pointer to an action or button of the main form, so it may be called only
        // while that form exists.
        std::function<void()> choose;
    };

    std::vector<Choice> Choices() {
        std::vector<Choice> out;
        // A std::function, because the lambda calls itself for submenus. The path is passed by
        // value, so what a submenu adds does not leak into its neighbours' paths.
        std::function<void(const QMenu&, std::vector<std::string>)> walk = [&](const QMenu& menu,
                                                                                std::vector<std::string> path) {
            for (QAction* a : menu.actions()) {
                if (a->isSeparator()) continue;
                std::vector<std::string> p = path;
                p.push_back(Plain(a->text()));
                // An action with a submenu is only a step on the way: its caption goes into the
                // path, but it is not a work item itself.
                if (a->menu()) {
                    walk(*a->menu(), p);
                } else if (a->property("MenuRow").isValid() || a == F().Importaremotebatch1) {
                    // Only actions with a MenuRow property, and the one named here, are collected;
                    // the others are passed over without a failure. The pointer is captured by
                    // value since the loop variable is gone when the item is chosen.
                    out.push_back({p, [a] {
                                       // QAction::trigger() does nothing on a disabled action, so
                                       // without this a greyed item would never reach its right
                                       // test.
                                       a->setEnabled(true);
                                       a->trigger();
                                   }});
                }
            }
        };
        // The root names given here become the parent part of the keys for top-level items. The
        // popups below use their object names instead, which is where "InterfacePU|General Ledger"
        // comes from.
        walk(*F().MainMenu1, {"Main Menu"});
        walk(*F().BatchFunctions1, {"Batch Functions"});
        for (QMenu* popup :
             {F().BillingCyclePU, F().TransactionPU, F().ReportPU, F().TablePU, F().InterfacePU, F().FileUtilPU})
            walk(*popup, {rtl::FromQString(popup->objectName())});
        // The buttons are listed under "Main Menu" with a caption from the table, so the Clients
        // button is held to the "Main Menu|Clients" entry, the same as a menu item of that path.
        const struct {
            QToolButton* button;
            const char* as;
        } buttons[] = {{F().AccountStatSB, "Account Status"}, {F().ClientSB, "Clients"},
                       {F().MatterSB, "Matters"},             {F().CaseMmgtSB, "Case Management"},
                       {F().DocketSB, "Docket Calendar"},      {F().ConflictsSB, "Conflict of Interest"}};
        for (const auto& b : buttons) {
            // A copy of the pointer for the lambda to keep; the array that b refers to is gone
            // once this function returns. Unlike the actions, the buttons are not enabled first,
            // and click() does nothing on a disabled one.
            QToolButton* button = b.button;
            out.push_back({{"Main Menu", b.as}, [button] { button->click(); }});
        }
        return out;
    }

    static Expect ExpectationOf(const std::vector<std::string>& path) {
        // The group comes before the table, so a caption below Compress or Erase data is not
        // mistaken for an item of the same name elsewhere.
        if (auto group = ByGroup(path)) return *group;
        const std::string& caption = path.back();
        const std::string parent = path[path.size() - 2];
        const auto& e = Expected();
        // The narrower key is tried first: "Generic Import" below "System Options" opens SysGenF
        // under FR26, while below "Interfaces" it starts Ingestra under SF1.
        if (auto it = e.find(parent + "|" + caption); it != e.end()) return it->second;
        if (auto it = e.find(caption); it != e.end()) return it->second;
        // ADD_FAILURE does not stop the test. The empty expectation returned next has no rights,
        // so the first pass goes on, and its empty target ends the test at the assertion in the
        // second pass.
        ADD_FAILURE() << "no expectation for " << ::testing::PrintToString(path);
        return {};
    }

    // Turns a "prog" target into the exact argument list, starting at the third word because the
    // first two are "prog" and the file. Splitting comes before replacing, so a value with spaces
    // in it, such as a title, still counts as one argument.
    std::vector<std::string> ExpectedArgs(const std::vector<std::string>& words) {
        std::vector<std::string> args;
        for (std::size_t i = 2; i < words.size(); ++i) {
            std::string w = words[i];
            const std::pair<const char*, std::string> values[] = {{"$D", kWorkingDate},   {"$P", PgmPathLibra},
                                                                  {"$T", ProgramTitle}, {"$W", Wsid.str()},
                                                                  {"$M", MainParam1},   {"$I", WsidIniName}};
            // Marks are replaced inside a word, so "$Dd" becomes "450314d" and "$D$P" becomes one
            // argument of date and folder joined. The search restarts at the front after each
            // replacement, so it ends only if no value contains its own mark.
            for (const auto& [key, value] : values)
                for (std::size_t at; (at = w.find(key)) != std::string::npos;) w.replace(at, 2, value);
            args.push_back(w);
        }
        return args;
    }
};

const char* kPrograms[] = {"Entrovo", "Patronet", "Dossiel", "Kestral", "Besks",   "Ingestra", "Farlink",
                           "Vorlink", "Swapall",  "KRV",     "Portavo", "Orvinne", "Dossmark"};

TEST_F(MenuItems_, EachItemsRightAndTarget) {
    // The working date as the user answered it at the start: the programs get it.
    StartLoggedIn(QDate(2025, 3, 14));
    ASSERT_EQ(ModuleFlags[ModSecurity], 1);
    // The ledger's control file that transaction entry and the global changes need.
    ws_.Data().Insert("Gl.lc", "GL2", {{{"Key", "    B"}}, {{"Key", "    C"}}});
    const std::vector<Choice> choices = Choices();
    // Guards against an empty or broken walk of the menus, with which both loops below would pass
    // without checking anything.
    ASSERT_GT(choices.size(), 200u);

    // The rights, with no program there to start: each flag alone lets the item past
    // its test, none refuses it.
    for (const Choice& c : choices) {
        SCOPED_TRACE(::testing::PrintToString(c.path));
        const Expect e = ExpectationOf(c.path);
        // True for "modal" targets as well as "table" ones: both open a form that needs an answer
        // waiting for it.
        const bool table = e.target.rfind("table", 0) == 0 || e.target.rfind("modal", 0) == 0;
        const std::vector<Flag> flags = Flags(e.rights);
        // No modal answer is queued here, because a refused item must say the refusal and nothing
        // else. Items without rights have no refusal to check.
        if (!flags.empty()) {
            AllRights("N");
            ui_->ClearShown();
            c.choose();
            EXPECT_EQ(Texts(), std::vector<std::string>{NoAccessMsg});
        }
        for (const Flag& f : flags) {
            SCOPED_TRACE(f.name);
            // Set back for every flag, so that the one before it cannot be what lets the item
            // past.
            AllRights("N");
            *f.flag = "Y";
            ui_->ClearShown();
            // Queued before the item is chosen, as the form's modal run takes its answer from
            // there. Cancel leaves the form at once.
            if (table) ui_->PushModal([](QDialog&) { return ui::mrCancel; });
            c.choose();
            const std::vector<std::string> texts = Texts();
            // Only the first text is compared with the refusal. Other texts are allowed, since
            // here it matters that the right test was passed, not what followed.
            EXPECT_TRUE(texts.empty() || texts[0] != NoAccessMsg);
        }
    }

    // The targets.
    for (const char* program : kPrograms) StandIn(ws_.ProgramHost() / program, kEnds);
    // Stays in force for the whole second pass, so no item can fail there for want of a right.
    AllRights("Y");
    for (const Choice& c : choices) {
        SCOPED_TRACE(::testing::PrintToString(c.path));
        const Expect e = ExpectationOf(c.path);
        const std::vector<std::string> words = Words(e.target);
        // Ends the test for an item that ExpectationOf() did not know, before words[0] is read.
        ASSERT_FALSE(words.empty());
        ui_->ClearShown();
        if (words[0] == "prog") {
            const stdfs::path file = ws_.ProgramHost() / words[1];
            c.choose();
            // The program runs as a process of its own, so its arguments can be compared only once
            // it has ended; five seconds is the limit.
            ASSERT_TRUE(ui::WaitFor([&] { return Ended(file); }, 5));
            EXPECT_EQ(Args(file), ExpectedArgs(words));
            EXPECT_TRUE(Texts().empty());
            // Laid anew because many items share a file, Entrovo alone having ten entries, and
            // each is to be judged by its own run.
            StandIn(file, kEnds);
        } else if (words[0] == "table") {
            // Tick and switch are both set beforehand, so that finding them cleared afterwards
            // shows that choosing the item did it.
            F().Krvinterrupt1->setChecked(true);
            KrvInterruptSwitch = "-d";
            std::string letter;
            // The letter is read while the form is open, which is when the code has to be right
            // for it. If the form never opens, the letter stays empty and the comparison fails.
            ui_->PushModal([&](QDialog&) {
                letter = TableTypeCode.str();
                return ui::mrCancel;
            });
            c.choose();
            EXPECT_EQ(Texts(), std::vector<std::string>{"TableF"});
            EXPECT_EQ(letter, words[1]);
            EXPECT_FALSE(F().Krvinterrupt1->isChecked());
            EXPECT_EQ(KrvInterruptSwitch, "");
        } else if (words[0] == "modal") {
            F().Krvinterrupt1->setChecked(true);
            KrvInterruptSwitch = "-d";
            bool unpostWhileShown = false;
            // The unpost flags are sampled while the form is open, because they have to be off
            // again by the time the item returns; both must be on to count as unpost mode.
            ui_->PushModal([&](QDialog&) {
                unpostWhileShown = UnpostMode && PrintUnpostMode;
                return ui::mrCancel;
            });
            c.choose();
            std::vector<std::string> shown{words[1]};
            // The 6 is the length of " then " with its blanks. "modal GlF keep then GlCtrlF" gives
            // the texts GlF and GlCtrlF; the rest is taken whole, so a text of several words would
            // stay in one piece.
            if (const size_t then = e.target.find(" then "); then != std::string::npos)
                shown.push_back(e.target.substr(then + 6));
            EXPECT_EQ(Texts(), shown);
            EXPECT_EQ(unpostWhileShown, words.size() > 2 && words[2] == "unpost");
            // Checked for every form, so an unpost item cannot leave the mode on for the reports
            // chosen after it.
            EXPECT_FALSE(UnpostMode || PrintUnpostMode);
            const bool keep = words.size() > 2 && words[2] == "keep";
            EXPECT_EQ(F().Krvinterrupt1->isChecked(), keep);
            // The switch has to agree with the tick: "-d" where the item keeps it, empty where the
            // item clears it.
            EXPECT_EQ(KrvInterruptSwitch, keep ? "-d" : "");
        } else if (words[0] == "form") {
            c.choose();
            EXPECT_EQ(Texts(), std::vector<std::string>{c.path.back() + kNotYet});
        } else if (words[0] == "says") {
            c.choose();
            // Cuts off "says " and keeps the rest whole; words[1] would give just "Erase" for
            // "Erase data".
            std::string what = e.target.substr(5);
            EXPECT_EQ(Texts(), std::vector<std::string>{what + kNotYet});
        } else {
            // Takes "nothing" and also any first word not handled above, so a mistyped target
            // would be checked only for saying nothing.
            c.choose();
            EXPECT_TRUE(Texts().empty());
        }
    }
    // No start went through a batch file.
    EXPECT_FALSE(fs::FileExists(kData + "\\temp" + Wsid.str() + ".bat"));
}

}  // namespace
}  // namespace mainwintest
