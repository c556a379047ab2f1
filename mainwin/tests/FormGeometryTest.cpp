// Every form the program opens, as a user meets it on the screen this process runs on
// (CTest runs these cases on a 1024x768 screen at 96 and at 120 dpi): nothing hidden, cut
// off, of no size or over something else. The walk starts where the user starts, at the
// login and the main window, and goes through each menu item to the forms it opens, and
// through each form's buttons, choices, tabs and menu items to the panels they show and
// the forms they open, so that a new form is judged without a line more here.
#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <sstream>

#include "mainwin/tests/MenuKit.h"
#include "platform/ui/Application.h"
#include "testsupport/FormGeometry.h"

namespace mainwintest {
namespace {

// The item that ends the program: nothing to judge after it.
const std::set<std::string> kEndsTheProgram = {"Exit1"};

// What a walk reaches of a form: the faults it found in it, each with the state it was
// first seen in.
using Faults = std::map<std::string, std::vector<std::string>>;

// Web pages and the help file open outside the program: here they open nothing.
class UrlSink : public QObject {
    Q_OBJECT
public:
    UrlSink() {
        for (const char* scheme : {"file", "http", "https", "mailto"}) QDesktopServices::setUrlHandler(scheme, this, "Open");
    }
    ~UrlSink() override {
        for (const char* scheme : {"file", "http", "https", "mailto"}) QDesktopServices::unsetUrlHandler(scheme);
    }
public slots:
    void Open(const QUrl&) {}
};

// The seam of the walk. Every form shown is judged; every question gets the answer that
// changes nothing (Cancel, No, Abort), every file dialog and input Cancel.
//
// What a run of an item presses is its plan: at each depth of the forms it opens, the
// presses made in the form met there, the last of them opening the next. After the
// plan's last press, and in the first form of a kind met beyond the plan, each button,
// choice and menu item the user could press that no plan pressed yet becomes a plan of
// its own. So every state a press shows is judged, and every form a press opens, each
// press made on a form freshly opened.
class FormWalk : public ui::Seam {
public:
    using Plan = std::vector<std::vector<int>>;

    void Judge(const QWidget& form, const std::string& state) {
        const std::string kind = rtl::FromQString(form.objectName());
        reached_.insert(kind);
        for (const std::string& fault : testsupport::FormGeometryFaults(form)) Note(kind, state, fault);
        JudgeMenus(kind, state);
    }

    // A popup menu the last press left open, judged where it opened and closed.
    void JudgeMenus(const std::string& kind, const std::string& state) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* menu = qobject_cast<QMenu*>(w);
            if (!menu || !menu->isVisible()) continue;
            for (const std::string& fault : testsupport::MenuFaults(*menu)) Note(kind, state, fault);
            menu->hide();
        }
    }

    // The next run follows this plan; what it finds to press next is Found() after it.
    void Follow(Plan plan) {
        plan_ = std::move(plan);
        found_.clear();
    }
    const std::vector<Plan>& Found() const { return found_; }

    const Faults& FaultsFound() const { return faults_; }
    const std::set<std::string>& Reached() const { return reached_; }
    // How many presses the walk has made: a run that pressed anything may have changed
    // what the program keeps.
    std::size_t Pressed() const { return pressed_; }
    // The next form is judged and then driven by `drive` instead of walked.
    void DriveNext(std::function<ui::ModalResult(QDialog&)> drive) { drive_ = std::move(drive); }

protected:
    ui::ModalResult DoMessageDlg(const std::string&, ui::MsgDlgType, ui::MsgDlgButtons buttons,
                                 const std::string&) override {
        return Safest(ui::DialogButtons(buttons));
    }
    void DoShowMessage(const std::string&) override {}
    int DoMessageBox(const std::string&, const std::string&, unsigned flags) override {
        return Safest(ui::MessageBoxButtons(flags));
    }
    ui::ModalResult DoShowModal(QDialog& form) override {
        const std::string kind = rtl::FromQString(form.objectName());
        form.show();
        Settle();
        // A form that could not open what it needs has closed itself already.
        if (form.isVisible()) {
            Judge(form, "opened");
            if (drive_) {
                const auto drive = std::move(drive_);
                drive_ = nullptr;
                const ui::ModalResult result = drive(form);
                form.hide();
                return result;
            }
            const std::size_t depth = depth_++;
            if (depth < plan_.size()) {
                for (int k : plan_[depth]) Press(form, static_cast<std::size_t>(k));
                if (depth + 1 == plan_.size() && form.isVisible()) Offer(form, kind, false);
            } else if (depth == plan_.size() && depth < kMaxDepth && surveyed_.insert(kind).second) {
                Offer(form, kind, true);
                for (QTabWidget* tabs : form.findChildren<QTabWidget*>())
                    for (int i = 0; i < tabs->count() && form.isVisible(); ++i) {
                        if (!tabs->isVisible() || !tabs->isTabEnabled(i)) continue;
                        tabs->setCurrentIndex(i);
                        Settle();
                        Judge(form, "tab \"" + rtl::FromQString(tabs->tabText(i)) + "\"");
                        Offer(form, kind, true);
                    }
            }
            --depth_;
        }
        form.hide();
        form.setResult(ui::mrCancel);
        return ui::mrCancel;
    }
    bool DoInputQuery(const std::string&, const std::string&, std::string&) override { return false; }
    std::optional<std::string> DoFileDialog(FileDialog, const std::string&, const std::string&,
                                            const std::string&) override {
        return std::nullopt;
    }

private:
    static constexpr std::size_t kMaxDepth = 6;

    // What a press left to do is done; a press that would end the program (a start-up
    // form's Exit, a changed setting's restart) has said so, and the walk goes on.
    static void Settle() {
        QCoreApplication::processEvents();
        ui::ClearTerminateForTest();
    }

    static int Safest(const std::vector<ui::ModalResult>& buttons) {
        for (ui::ModalResult answer : {ui::mrCancel, ui::mrNo, ui::mrAbort, ui::mrIgnore})
            if (std::find(buttons.begin(), buttons.end(), answer) != buttons.end()) return answer;
        return buttons.empty() ? ui::mrOk : buttons.front();
    }

    // What the user can press: the form's buttons and choices and its menus' items, shown
    // or not, in the order the form made them.
    static std::vector<QPointer<QObject>> Openers(QWidget& form) {
        std::vector<QPointer<QObject>> openers;
        for (QAbstractButton* b : form.findChildren<QAbstractButton*>()) openers.push_back(b);
        std::vector<QAction*> items;
        for (QMenuBar* bar : form.findChildren<QMenuBar*>())
            for (QAction* top : bar->actions())
                if (top->menu()) Leaves(*top->menu(), items);
        openers.insert(openers.end(), items.begin(), items.end());
        return openers;
    }

    static bool Usable(QWidget& form, const QPointer<QObject>& o) {
        if (!o || !form.isVisible()) return false;
        if (auto* a = qobject_cast<QAction*>(o.data())) return a->isEnabled() && a->isVisible();
        auto* b = qobject_cast<QAbstractButton*>(o.data());
        return b->isVisible() && b->isEnabled() && b->window() == &form;
    }

    // The presses the form offers now that no plan made yet, each a plan that follows the
    // one that led here: in the same form after its last press, or in a form just met.
    void Offer(QWidget& form, const std::string& kind, bool metHere) {
        const std::vector<QPointer<QObject>> openers = Openers(form);
        for (std::size_t k = 0; k < openers.size(); ++k) {
            if (!Usable(form, openers[k]) || !offered_.insert({kind, k}).second) continue;
            Plan plan = plan_;
            if (metHere)
                plan.push_back({static_cast<int>(k)});
            else
                plan.back().push_back(static_cast<int>(k));
            found_.push_back(std::move(plan));
        }
    }

    // One press of the form's opener k, on its tab, when the user could press it now.
    void Press(QWidget& form, std::size_t k) {
        const std::vector<QPointer<QObject>> openers = Openers(form);
        if (k >= openers.size() || !openers[k] || !form.isVisible()) return;
        const QPointer<QObject>& o = openers[k];
        if (auto* b = qobject_cast<QAbstractButton*>(o.data())) ShowTab(*b);
        if (!Usable(form, o)) return;
        const std::string name = rtl::FromQString(o->objectName());
        if (auto* a = qobject_cast<QAction*>(o.data()))
            a->trigger();
        else
            qobject_cast<QAbstractButton*>(o.data())->click();
        ++pressed_;
        Settle();
        if (form.isVisible()) Judge(form, "after " + name);
    }

    // The tab page a control is on, brought to the front.
    static void ShowTab(QWidget& control) {
        for (QWidget* w = &control; w && !w->isWindow(); w = w->parentWidget()) {
            QWidget* stack = w->parentWidget();
            if (!stack || !qobject_cast<QStackedWidget*>(stack)) continue;
            if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) {
                tabs->setCurrentWidget(w);
                Settle();
            }
        }
    }

    void Note(const std::string& kind, const std::string& state, const std::string& fault) {
        // Each fault once, with the first state it was seen in.
        if (!noted_.insert(kind + " " + fault).second) return;
        faults_[kind].push_back(fault + "  [" + state + "]");
    }

    std::size_t depth_ = 0;
    std::size_t pressed_ = 0;
    std::function<ui::ModalResult(QDialog&)> drive_;
    Plan plan_;
    std::vector<Plan> found_;
    std::set<std::string> surveyed_;
    std::set<std::pair<std::string, std::size_t>> offered_;
    std::set<std::string> reached_;
    std::set<std::string> noted_;
    Faults faults_;
};

// A little of everything, so that grids have rows and what needs a record opens.
void Fill(testsupport::DataFolder& data) {
    data.CopyTemplate("Print.clo", "PrintAB.lc");
    data.Employees({{{"Employee Code", "AB"}, {"Employee First Name", "Ann"}, {"Employee Last Name", "Baker"}},
                    {{"Employee Code", "CD"}, {"Employee First Name", "Carl"}, {"Employee Last Name", "Dunn"}}});
    data.Rates({{{"EmpCode", "AB"}, {"RateCode", "A"}, {"Rate", "150.00"}}});
    const auto code = [](char letter, const char* code, const char* description, char group = ' ') {
        return testsupport::Row{{"type code", std::string(1, letter)},
                                {"transaction type", std::string(1, group)},
                                {"code", code},
                                {"Description", description}};
    };
    data.CodeTables({code('N', "CALL", "Telephone call"), code('S', "TY", "Thank you"),
                     code('G', "LT", "Litigation", 'F'), code('D', "AC", "Accounting"), code('M', "PA", "Partner"),
                     code('O', "MN", "Main office")});
    data.GroupRates({{{"TypeOfRate", "E"},
                      {"Code", "AB"},
                      {"RG Rate/Group code", "G"},
                      {"Rate/Group code", "LT"},
                      {"FixedFeeSwitch", "H"}}});
    data.Clients({{{"Client Code", "ABC"}, {"Client Last Name", "Acme"}, {"Client First Name", "Anna"}}});
    // A whole ledger control file with one allocated category: the ledger screen opens
    // as it does once the file is made, its editor shows a category's details button, and
    // the invoice repair, which needs the file, opens.
    data.Insert("Gl.lc", "GL1", {{{"Key", "    A"}, {"GLNum", "1"}}});
    data.Insert("Gl.lc", "GL2", {{{"Key", "    B"}, {"FeeAct", "E"}}});
    data.Insert("Gl.lc", "GL3", {{{"Key", "a    "}, {"AccountNumDebit", "1200"}, {"AccountNumCredit", "4000"}}});
    data.Cases({{{"Client Code", "ABC"}, {"Case Suffix", testsupport::Rj("1", 7)}, {"Description Line 1", "Lease"}}});
    // The log viewers open only on a log with entries.
    stdfs::copy_file(stdfs::path(QV_TEST_SOURCE_DIR) / "data" / "StatEmailBlanks.log",
                     fs::ResolvePath(data.PathOf("StatEmail.log")));
    stdfs::copy_file(stdfs::path(QV_TEST_SOURCE_DIR) / "data" / "bglog80.txt",
                     fs::ResolvePath(data.PathOf("bglog.txt")));
}

// One program on a workstation of its own, started through its login: whatever a walk
// changed (a setting, a right, a file) goes with it.
class Program {
public:
    explicit Program(FormWalk& walk) {
        ResetEverything();
        ws_.Complete();
        Fill(ws_.Data());
        walk.DriveNext(LogIn("AB"));
        SetCommandLine({ws_.Pgm("qvlmain")});
        program_ = std::make_unique<TQvlMainProgram>();
        program_->Create(nullptr);
        if (QvlMainF) {
            QvlMainF->show();
            QCoreApplication::processEvents();
        }
    }
    ~Program() {
        program_.reset();
        ResetEverything();
    }

private:
    testsupport::TempMachine machine_;
    Workstation ws_{machine_};
    std::unique_ptr<TQvlMainProgram> program_;
};

// A work item of the main window with the captions that lead to it.
struct Item {
    std::string path;  // "Main Menu|Tables|Group Rate"
    QAction* action;
};

// Every work item of the main window's menus and of its buttons' popups, in their order.
std::vector<Item> Items(TQvlMainF& main) {
    std::vector<Item> items;
    std::function<void(const QMenu&, const std::string&)> walk = [&](const QMenu& menu, const std::string& path) {
        for (QAction* a : menu.actions()) {
            if (a->isSeparator()) continue;
            const std::string p = path + "|" + Plain(a->text());
            if (a->menu())
                walk(*a->menu(), p);
            else
                items.push_back({p, a});
        }
    };
    for (QAction* top : main.menuBar()->actions())
        if (top->menu()) walk(*top->menu(), Plain(top->text()));
    for (QMenu* popup : {main.BillingCyclePU, main.TransactionPU, main.ReportPU, main.TablePU, main.InterfacePU,
                         main.FileUtilPU})
        walk(*popup, rtl::FromQString(popup->objectName()));
    return items;
}

// The share of the items one case walks, so that the cases run side by side: the items
// under the menus named, or, for the last share, every item no other share takes.
struct Share {
    const char* name;
    std::vector<std::string> menus;
};

const std::vector<Share>& Shares() {
    static const std::vector<Share> shares = {
        {"FileAndOptions", {"File", "Options"}},
        {"BillingAndTransactions", {"Main Menu|Billing Cycle", "Main Menu|Input/Alter Transactions"}},
        {"Reports", {"Main Menu|Reports"}},
        {"Tables", {"Main Menu|Tables"}},
        {"InterfacesAndUtilities", {"Main Menu|Interfaces", "Main Menu|File Utilities"}},
        {"BillingButtonMenus", {"BillingCyclePU", "TransactionPU", "ReportPU"}},
        {"TableButtonMenus", {"TablePU", "InterfacePU", "FileUtilPU"}},
        {"EverythingElse", {}},
    };
    return shares;
}

bool Under(const std::string& path, const std::string& menu) { return path.rfind(menu + "|", 0) == 0; }

bool InShare(const std::string& path, const Share& share) {
    if (!share.menus.empty())
        return std::any_of(share.menus.begin(), share.menus.end(), [&](const std::string& m) { return Under(path, m); });
    for (const Share& other : Shares())
        if (&other != &share && InShare(path, other)) return false;
    return true;
}

class FormGeometry : public ::testing::Test {
protected:
    FormGeometry() {
        testsupport::QtApp();
        titan::SetTableResourceProvider(resources::FindTableResource);
        print::SetPrinterListForTest(std::vector<std::string>{kPrinter}, kPrinter);
        auto walk = std::make_unique<FormWalk>();
        walk_ = walk.get();
        previous_ = ui::InstallSeam(std::move(walk));
    }
    ~FormGeometry() override {
        ui::InstallSeam(std::move(previous_));
        ui::ClearTerminateForTest();
        print::SetPrinterListForTest(std::nullopt);
        titan::SetTableResourceProvider(nullptr);
    }

    // Walks the items of the share named and fails on a fault of any form it reaches.
    void Walk(const std::string& name);

    FormWalk* walk_;
    std::unique_ptr<ui::Seam> previous_;
    UrlSink urls_;
};

void FormGeometry::Walk(const std::string& shareName) {
    const auto found = std::find_if(Shares().begin(), Shares().end(),
                                    [&](const Share& s) { return s.name == shareName; });
    ASSERT_NE(found, Shares().end());
    const Share& share = *found;
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    RecordProperty("screen", std::to_string(screen->geometry().width()) + "x" +
                                 std::to_string(screen->geometry().height()) + " at " +
                                 std::to_string(static_cast<int>(screen->logicalDotsPerInch())) + " dpi");
    FormWalk& walk = *walk_;

    auto program = std::make_unique<Program>(walk);
    ASSERT_NE(QvlMainF, nullptr);
    walk.Judge(*QvlMainF, "opened");
    // The buttons' popups, judged where they open.
    TQvlMainF& main = *QvlMainF;
    for (QToolButton* b : {main.BillingCycleSB, main.TransactionSB, main.ReportsSB, main.TablesSB,
                           main.InterfacesSB, main.FileUtilitesSB}) {
        b->click();
        QCoreApplication::processEvents();
        walk.JudgeMenus("QvlMainF", "after " + rtl::FromQString(b->objectName()));
    }

    std::size_t walked = 0;
    const std::size_t count = Items(*QvlMainF).size();
    for (std::size_t i = 0; i < count; ++i) {
        const Item item = Items(*QvlMainF).at(i);
        const std::string name = rtl::FromQString(item.action->objectName());
        if (!InShare(item.path, share) || !item.action->isEnabled() || kEndsTheProgram.count(name)) continue;
        ++walked;
        const std::size_t pressed = walk.Pressed();
        std::deque<FormWalk::Plan> plans{{}};
        while (!plans.empty()) {
            walk.Follow(plans.front());
            plans.pop_front();
            Items(*QvlMainF).at(i).action->trigger();
            QCoreApplication::processEvents();
            ui::ClearTerminateForTest();
            walk.Judge(*QvlMainF, "after " + name);
            plans.insert(plans.end(), walk.Found().begin(), walk.Found().end());
        }
        if (walk.Pressed() != pressed) {
            program.reset();
            program = std::make_unique<Program>(walk);
        }
    }
    program.reset();
    EXPECT_GT(walked, 0u) << "no item of " << share.name;
    // More than the login and the main window: a walk the rights or a failed start kept
    // from every form would judge nothing.
    EXPECT_GT(walk.Reached().size(), 2u) << "the items of " << share.name << " opened no form";

    std::ostringstream failing, reached;
    for (const auto& [kind, list] : walk.FaultsFound())
        for (const std::string& f : list) failing << "  " << f << "\n";
    for (const std::string& kind : walk.Reached()) reached << " " << kind;
    RecordProperty("reached", reached.str());
    EXPECT_TRUE(failing.str().empty()) << failing.str();
}

// One case a share, so that CTest runs them side by side.
TEST_F(FormGeometry, FileAndOptions) { Walk("FileAndOptions"); }
TEST_F(FormGeometry, BillingAndTransactions) { Walk("BillingAndTransactions"); }
TEST_F(FormGeometry, Reports) { Walk("Reports"); }
TEST_F(FormGeometry, Tables) { Walk("Tables"); }
TEST_F(FormGeometry, InterfacesAndUtilities) { Walk("InterfacesAndUtilities"); }
TEST_F(FormGeometry, BillingButtonMenus) { Walk("BillingButtonMenus"); }
TEST_F(FormGeometry, TableButtonMenus) { Walk("TableButtonMenus"); }
TEST_F(FormGeometry, EverythingElse) { Walk("EverythingElse"); }

}  // namespace
}  // namespace mainwintest

#include "FormGeometryTest.moc"
