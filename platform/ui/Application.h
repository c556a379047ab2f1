#pragma once
// The program's life: ending it from inside, the main loop, event handlers that must not
// let an exception reach Qt, and waits that keep the window alive.
#include <functional>
#include <utility>

class QApplication;

namespace ui {

// Ending the program from inside it (a failed start-up, the end of an unattended run).
// Safe from any thread. The caller goes on: whatever it is doing still finishes, every
// later seam call returns at once with its cancel answer, and the main loop ends as soon
// as control is back in it (nested loops of modal forms and waits end too).
void Terminate();
bool Terminated();
// Tests only: forget an earlier Terminate().
void ClearTerminateForTest();

struct LoopEnd {
    bool terminated;  // Terminate() ended the loop (or came before it): skip the exit routine
    int exitCode;     // what the loop returned; 0 when it never ran
};
// The main loop. Returns at once, without running, when Terminate() came first.
LoopEnd RunEventLoop(QApplication& app);

// Runs an event handler. The silent-abort exception ends it quietly: whoever raised it on
// purpose has shown what was to be shown, and a record-layer message that no caller took
// up is dropped, as the handler's end is the operation's end. Any other exception is
// shown in one error box (MB_OK | MB_ICONERROR, captioned with the application title)
// and goes no further. Returns true when the handler ran to its end.
bool Guarded(const std::function<void()>& handler) noexcept;

// A slot for connect() that runs the handler through Guarded, whatever the signal passes.
template <class F>
auto GuardedSlot(F handler) {
    return [handler = std::move(handler)](auto&&...) { Guarded(handler); };
}

// Keeps the event loop running until done() holds, asking it every pollMs milliseconds.
// Returns true when done() held, false when the application is ending (Terminate(), the
// main loop asked to quit, or no application at all) before it did.
bool WaitFor(const std::function<bool()>& done, int pollMs);

// A pause of ms milliseconds that keeps the window alive. On the application's thread the
// event loop runs meanwhile, without user input (held until a loop takes it again):
// windows repaint, timers fire and messages from other programs are answered, so the
// caller must expect to be entered again from them. Elsewhere, or without an
// application, the thread sleeps. False when the application is ending (Terminate(),
// the main loop asked to quit) before or during the pause, which then ends at once.
bool Pause(int ms);

// Handles the events waiting now (repaints, posted calls) and returns.
void ProcessMessages();

}  // namespace ui
