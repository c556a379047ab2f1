#pragma once
// For tests that show by the order of what happened, never by the time it took, that
// the event loop ran while the code under test waited: work posted to the loop before
// that code begins, the program's end coming while it waits, and the outcome of an
// action as a text to note beside the rest.
#include <QCoreApplication>
#include <QTimer>
#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/ui/Application.h"
#include "testsupport/QtApp.h"

namespace testsupport {

// Runs work once, the next time a loop handles its timers (the main loop, a modal
// form's, a wait's or a pause's), and not at all when the object goes first. Makes the
// test's application first: without one no timer ever fires.
class PostedWork {
public:
    explicit PostedWork(std::function<void()> work) {
        QtApp();
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, std::move(work));
        timer_.start(0);
    }
    PostedWork(const PostedWork&) = delete;
    PostedWork& operator=(const PostedWork&) = delete;

private:
    QTimer timer_;
};

// "done", or the message of the exception that ended the action.
inline std::string Outcome(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "done";
}

// The two ways the program ends from inside it, for a table of cases.
struct ProgramEnd {
    const char* name;
    std::function<void()> end;
    bool terminated;  // as the main loop reports it
};
inline const std::array<ProgramEnd, 2> ProgramEnds = {{
    {"Terminate", [] { ui::Terminate(); }, true},
    {"the main loop asked to quit", [] { QCoreApplication::exit(4); }, false},
}};

// Runs wait from the main loop with the end posted just before it, so that the end can
// come only while wait lets the loop run; noteEnd() runs just before it. Returns how
// the main loop ended; the terminate flag is cleared afterwards.
inline ui::LoopEnd EndWhileWaiting(const ProgramEnd& end, const std::function<void()>& noteEnd,
                                   const std::function<void()>& wait) {
    std::unique_ptr<PostedWork> endLater;
    PostedWork work([&] {
        endLater = std::make_unique<PostedWork>([&] {
            noteEnd();
            end.end();
        });
        wait();
    });
    const ui::LoopEnd loopEnd = ui::RunEventLoop(QtApp());
    ui::ClearTerminateForTest();
    return loopEnd;
}

}  // namespace testsupport
