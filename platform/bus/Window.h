#pragma once
// Top-level windows that other programs of the workstation can find and send messages
// to: the part of Windows messaging the suite uses (SendMessage, its broadcast,
// FindWindow, EnumWindows, bringing a previous instance to the front).
//
// A Window registers a class name, a caption and a handler under run/bus/windows and
// listens on a local socket of its own. A message sent to it runs the handler on the
// thread that made the window (the user-interface thread), either from the event loop
// (a Qt socket notifier; any running loop will do: the main one, a modal form's, a
// wait's) or inside a send of its own process, which answers the sends it receives
// while it waits (so A's request, B's completion broadcast back to A, and A's answer
// never deadlock). Sends and windows of one process belong to that one thread: a send
// from another thread reaches other processes only, and answers nothing meanwhile. A
// window made before the application object exists answers only from inside its own
// process's sends.
//
// A send reaches a window of this process by a direct call. Another process's window
// has the time-out to begin handling the message (5 s for SendMessage); a process that
// is not handling its messages (stopped, or busy without an event loop) is skipped.
// Once it has begun, the send waits for the answer however long the handler takes (a
// modal form may be open inside it), unless the process dies, which ends the wait at
// once. A window whose process has died is dropped from the registry by whoever
// notices first: a refused socket, a broken connection, or an enumeration, which finds
// the window's lock file no longer held. A receiver reads each connection as its bytes
// come and never waits on one, so a connection that stalls before its request is whole,
// or sends garbage, holds up no other sender; it is dropped.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/bus/Atoms.h"

class QWidget;

namespace bus {

using HWND = std::uint32_t;  // 0 is no window
using WPARAM = std::uint64_t;
using LPARAM = std::int64_t;
using LRESULT = std::int64_t;

inline constexpr HWND HWND_BROADCAST = 0xFFFF;
inline constexpr unsigned kSendTimeoutMs = 5000;

struct WindowInfo {
    HWND hwnd = 0;
    pid_t pid = 0;
    std::string className;
    std::string caption;
    bool hasChildren = true;  // a form with controls on it
};

class Window {
public:
    // The handler answers every message sent to the window; without one the answer is 0.
    // An exception thrown by the handler goes no further than the bus (the answer is 0):
    // wrap handlers that may throw in ui::Guarded.
    using Handler = std::function<LRESULT(UINT message, WPARAM wParam, LPARAM lParam)>;

    Window(std::string_view className, std::string_view caption, Handler handler = {}, bool hasChildren = true);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // 0 when the window could not be registered (no run folder, say, or one that is not
    // this user's alone: the reason goes to the warning log); it then receives nothing
    // and nobody finds it.
    HWND Handle() const;
    const std::string& ClassName() const;
    std::string Caption() const;
    bool SetCaption(std::string_view caption);
    bool SetHasChildren(bool hasChildren);
    void SetHandler(Handler handler);
    // What a request to restore the window does (RestoreWindow); RestoreWidget is the
    // usual answer.
    void SetRestoreHandler(std::function<void()> restore);

    struct State;

private:
    std::shared_ptr<State> state_;
};

// A message to one window, or with HWND_BROADCAST to every registered window in turn
// (handle order, this process's own by a direct call), returning when each has handled
// it. The answer of the one window; 0 for a broadcast or a window that cannot be
// reached.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The same with its own time-out for beginning to handle it (see above). False when
// the window (for a broadcast: the registry) could not be reached or it timed out.
bool SendMessageTimeout(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, unsigned timeoutMs,
                        LRESULT* result = nullptr);

// The first window (in handle order) whose class and caption both match, without regard
// to case; an empty optional matches any. 0 when there is none.
HWND FindWindow(std::optional<std::string_view> className, std::optional<std::string_view> caption);
// Every registered window in handle order, until the callback returns false. False
// when the registry cannot be read, with error (when given) saying why.
bool EnumWindows(const std::function<bool(const WindowInfo&)>& callback, std::string* error = nullptr);
std::optional<WindowInfo> GetWindowInfo(HWND hwnd);
bool IsWindow(HWND hwnd);

// Asks a window to restore itself: to show in its normal state when minimized, else to
// come to the front. True when it did.
bool RestoreWindow(HWND hwnd);
// That answer for a widget.
void RestoreWidget(QWidget& widget);

}  // namespace bus
