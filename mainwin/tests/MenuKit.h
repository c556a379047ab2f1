#pragma once
// What the tests of the main window's menus share: a logged-in start, items found by the
// captions that lead to them, mouse clicks, and the stand-in programs of the suite.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>

#include <string>
#include <vector>

#include "mainwin/Unavailable.h"
#include "mainwin/qvlmainu.h"
#include "mainwin/tests/MainwinFixture.h"
#include "platform/rtl/Text.h"
#include "tools/standin/Standin.h"

namespace mainwintest {

inline const std::string kNotYet = " is not available yet.";

inline std::string Plain(const QString& caption) { return PlainCaption(rtl::FromQString(caption)); }

// The items of a menu and of every submenu in it, depth first.
inline void Leaves(const QMenu& menu, std::vector<QAction*>& out) {
    for (QAction* a : menu.actions()) {
        if (a->isSeparator()) continue;
        if (a->menu())
            Leaves(*a->menu(), out);
        else
            out.push_back(a);
    }
}

// An item by the captions that lead to it, as the user reads them.
inline QAction* Find(const QList<QAction*>& top, const std::vector<std::string>& path) {
    QList<QAction*> level = top;
    QAction* found = nullptr;
    for (const std::string& caption : path) {
        found = nullptr;
        for (QAction* a : level)
            if (!a->isSeparator() && Plain(a->text()) == caption) found = a;
        if (!found) return nullptr;
        if (found->menu()) level = found->menu()->actions();
    }
    return found;
}

inline void Press(QWidget& w, QEvent::Type type, Qt::MouseButton button) {
    const QPointF at(2, 2);
    QMouseEvent event(type, at, w.mapToGlobal(at), button, type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                      Qt::NoModifier);
    QApplication::sendEvent(&w, &event);
}

class MainMenus : public MainwinTest {
protected:
    // The main window as its user reaches it, working on the date given (today's when
    // none is).
    void StartLoggedIn(std::optional<QDate> date = std::nullopt) {
        StartToMainMenu(date);
        ui_->ClearShown();
    }
    TQvlMainF& F() { return *QvlMainF; }
    QAction* Item(const std::vector<std::string>& path) {
        QAction* a = Find(F().menuBar()->actions(), path);
        EXPECT_NE(a, nullptr) << ::testing::PrintToString(path);
        return a;
    }
    // Every item of the menu bar and of the buttons' popups.
    std::vector<QAction*> AllItems() {
        std::vector<QAction*> items;
        for (QAction* top : F().menuBar()->actions())
            if (top->menu()) Leaves(*top->menu(), items);
        for (QMenu* popup : {F().BillingCyclePU, F().TransactionPU, F().ReportPU, F().TablePU, F().InterfacePU,
                             F().FileUtilPU})
            Leaves(*popup, items);
        return items;
    }
    // The first item of them all with this caption, chosen.
    void Choose(const std::string& caption) {
        QAction* item = nullptr;
        for (QAction* a : AllItems())
            if (!item && Plain(a->text()) == caption) item = a;
        ASSERT_NE(item, nullptr) << caption;
        item->trigger();
    }
    // The stand-in program under the file's name, recording how it was started.
    void StandIn(const stdfs::path& file, const std::string& script = "") {
        stdfs::create_directories(file.parent_path());
        ASSERT_TRUE(standin::Install(file.parent_path(), file.filename().string(), script));
    }
    static std::vector<standin::Run> Runs(const stdfs::path& file) {
        return standin::ReadRecord(standin::RecordFile(file.parent_path(), file.filename().string()));
    }
    static bool Ran(const stdfs::path& file) { return !Runs(file).empty(); }
    // A stand-in whose script is kEnds has written its whole record once this holds.
    static bool Ended(const stdfs::path& file) {
        const auto runs = Runs(file);
        return !runs.empty() && !runs[0].Events("exit").empty();
    }
    static constexpr const char* kEnds = "exit 0\n";
    // The arguments of its first run, argv[0] left out.
    static std::vector<std::string> Args(const stdfs::path& file) {
        const auto runs = Runs(file);
        if (runs.empty() || runs[0].args.empty()) return {};
        return {runs[0].args.begin() + 1, runs[0].args.end()};
    }
};

}  // namespace mainwintest
