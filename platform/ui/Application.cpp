#include "platform/ui/Application.h"

#include <QApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <exception>
#include <thread>

#include "platform/rtl/Errors.h"
#include "platform/ui/Seam.h"

namespace ui {

namespace {

std::atomic<bool> gTerminated{false};

bool Ending() { return Terminated() || QCoreApplication::closingDown(); }

// Runs loop until one of its slots quits it or the application ends: exec() returns at
// once when the application has been asked to quit, and ends when it is asked during
// the loop (Terminate() asks it through a queued call).
void RunLocalLoop(QCoreApplication& app, QEventLoop& loop, QEventLoop::ProcessEventsFlags flags) {
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
    loop.exec(flags);
}

}  // namespace

void Terminate() {
    if (gTerminated.exchange(true)) return;
    // Queued, so the loop ends when control is back in it, not in the middle of the
    // handler that asked. It checks the flag again: a test may have cleared it meanwhile.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [] { if (Terminated()) QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

bool Terminated() { return gTerminated.load(); }

void ClearTerminateForTest() { gTerminated.store(false); }

LoopEnd RunEventLoop(QApplication& app) {
    if (Terminated()) return {true, 0};
    const int code = app.exec();
    return {Terminated(), code};
}

bool Guarded(const std::function<void()>& handler) noexcept {
    std::string message;
    try {
        handler();
        return true;
    } catch (const rtl::ESilentAbort&) {
        return false;
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "An unexpected error ended the operation.";
    }
    try {
        MessageBox(message, ApplicationTitle(), MB_OK | MB_ICONERROR);
    } catch (...) {
        // Nothing more can be done for the user; Qt must still not see it.
    }
    return false;
}

bool WaitFor(const std::function<bool()>& done, int pollMs) {
    if (done()) return true;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || Ending()) return false;

    QEventLoop loop;
    bool held = false;
    QTimer poll;
    poll.setInterval(pollMs > 0 ? pollMs : 1);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) {
            held = true;
            loop.quit();
        } else if (Terminated()) {
            loop.quit();
        }
    });
    poll.start();
    RunLocalLoop(*app, loop, QEventLoop::AllEvents);
    return held || done();
}

bool Pause(int ms) {
    if (Ending()) return false;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms > 0 ? ms : 0));
        return !Terminated();
    }

    QEventLoop loop;
    bool elapsed = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        elapsed = true;
        loop.quit();
    });
    timer.start(ms > 0 ? ms : 0);
    RunLocalLoop(*app, loop, QEventLoop::ExcludeUserInputEvents);
    // A loop that ended before its timer was ended by the application's end.
    return elapsed && !Ending();
}

void ProcessMessages() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace ui
