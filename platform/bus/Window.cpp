#include "platform/bus/Window.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/bus/Store.h"

namespace bus {

namespace stdfs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// A sender's connection to a window, from its accept until its request is whole.
struct Connection {
    int fd = -1;  // -1 once it is closed
    std::string in;
    Clock::time_point deadline;  // by which the request must have come
    QSocketNotifier* notifier = nullptr;
};

}  // namespace

struct Window::State {
    HWND hwnd = 0;
    stdfs::path folder;  // the windows folder of the workstation it was registered on
    std::string className;
    std::string caption;
    bool hasChildren = true;
    Handler handler;
    std::function<void()> restore;
    int listenFd = -1;
    int lockFd = -1;
    QSocketNotifier* notifier = nullptr;
    int inNotifier = 0;  // depth of deliveries that came through the notifier
    bool closed = false;
    // Connections whose request has not all come yet, each read as its bytes arrive, so
    // that a sender that stalls holds up nobody else.
    std::vector<std::shared_ptr<Connection>> pending;
};

namespace {

using StatePtr = std::shared_ptr<Window::State>;
using ConnectionPtr = std::shared_ptr<Connection>;

// ---- This process's windows ------------------------------------------------------------

std::mutex gMutex;
std::vector<StatePtr> gWindows;
std::thread::id gOwner;  // the thread of the first window: the one that handles messages

StatePtr FindOwn(const stdfs::path& folder, HWND hwnd) {
    std::lock_guard<std::mutex> lock(gMutex);
    for (const StatePtr& s : gWindows)
        if (s->hwnd == hwnd && s->folder == folder) return s;
    return nullptr;
}

std::vector<StatePtr> OwnWindows() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gWindows;
}

bool OnOwnerThread() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gWindows.empty() || gOwner == std::this_thread::get_id();
}

// ---- Files of a window -------------------------------------------------------------------

stdfs::path EntryFile(const stdfs::path& folder, HWND h) { return folder / (std::to_string(h) + ".win"); }
stdfs::path SocketFile(const stdfs::path& folder, HWND h) { return folder / (std::to_string(h) + ".sock"); }
stdfs::path LockFile(const stdfs::path& folder, HWND h) { return folder / (std::to_string(h) + ".lock"); }

std::string EntryText(const Window::State& s) {
    return "pid " + std::to_string(::getpid()) + "\nclass " + detail::Escape(s.className) + "\ncaption " +
           detail::Escape(s.caption) + "\nchildren " + (s.hasChildren ? "1" : "0") + "\n";
}

std::optional<WindowInfo> ReadEntry(const stdfs::path& folder, HWND h) {
    const std::optional<std::vector<std::string>> lines = detail::ReadLines(EntryFile(folder, h));
    if (!lines || lines->empty()) return std::nullopt;
    WindowInfo info;
    info.hwnd = h;
    bool sawClass = false;
    for (const std::string& line : *lines) {
        const std::size_t blank = line.find(' ');
        const std::string key = line.substr(0, blank);
        const std::string value = blank == std::string::npos ? std::string() : line.substr(blank + 1);
        if (key == "pid") {
            info.pid = static_cast<pid_t>(std::atol(value.c_str()));
        } else if (key == "class") {
            info.className = detail::Unescape(value);
            sawClass = true;
        } else if (key == "caption") {
            info.caption = detail::Unescape(value);
        } else if (key == "children") {
            info.hasChildren = value != "0";
        }
    }
    if (!sawClass) return std::nullopt;
    return info;
}

void RemoveFiles(const stdfs::path& folder, HWND h) {
    ::unlink(EntryFile(folder, h).c_str());
    ::unlink(SocketFile(folder, h).c_str());
    ::unlink(LockFile(folder, h).c_str());
}

// A window lives while its process holds its lock file. One whose lock nobody holds (or
// that has none: half made or half removed) belongs to a process that has died, or never
// lived: its files go, under that lock, so that two processes that notice at once trip
// over neither each other nor a new window that takes the handle.
bool AliveOrDrop(const stdfs::path& folder, HWND h) {
    const int fd = detail::OpenLocked(LockFile(folder, h), false);
    if (fd < 0) return errno == EWOULDBLOCK;
    RemoveFiles(folder, h);
    ::close(fd);
    return false;
}

// The registry's windows in handle order, the dead ones dropped on the way.
std::optional<std::vector<WindowInfo>> ListWindows(std::string* error) {
    const stdfs::path folder = detail::WindowsFolder();
    std::string why;
    if (!detail::EnsureFolders(&why)) {
        if (error) *error = "The list of windows cannot be read (" + why + ").";
        return std::nullopt;
    }
    std::error_code ec;
    std::vector<HWND> handles;
    stdfs::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".win") != 0) continue;
        const std::string digits = name.substr(0, name.size() - 4);
        if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 10) continue;
        handles.push_back(static_cast<HWND>(std::stoul(digits)));
    }
    if (ec) {
        if (error) *error = "The list of windows cannot be read (" + folder.string() + ": " + ec.message() + ").";
        return std::nullopt;
    }
    std::sort(handles.begin(), handles.end());
    std::vector<WindowInfo> out;
    for (HWND h : handles) {
        if (!FindOwn(folder, h) && !AliveOrDrop(folder, h)) continue;
        if (std::optional<WindowInfo> info = ReadEntry(folder, h)) out.push_back(std::move(*info));
    }
    return out;
}

// A handle for a new window, with its lock held in lockFd. The counter only says where
// to begin: a handle is taken when its lock is obtained, which no live window's is, so a
// counter that was lost or damaged costs a few tries, never a live window's handle.
HWND TakeHandle(const stdfs::path& folder, int& lockFd) {
    constexpr unsigned long kFirst = 0x10000;
    constexpr unsigned long kEnd = 0xFFFFFF00ul;
    constexpr int kTries = 4096;
    detail::TableLock lock;
    if (!lock.Held()) return 0;
    const stdfs::path counter = detail::BusFolder() / "handles";
    const std::optional<std::vector<std::string>> lines = detail::ReadLines(counter);
    unsigned long next = lines && !lines->empty() ? std::strtoul((*lines)[0].c_str(), nullptr, 10) : kFirst;
    for (int tried = 0; tried < kTries; ++tried, ++next) {
        if (next < kFirst || next >= kEnd) next = kFirst;
        const HWND h = static_cast<HWND>(next);
        const int fd = detail::OpenLocked(LockFile(folder, h), false);
        if (fd < 0) continue;  // a live window's
        // Whatever else is left under the handle belonged to a window that has died.
        ::unlink(EntryFile(folder, h).c_str());
        ::unlink(SocketFile(folder, h).c_str());
        detail::WriteLines(counter, {std::to_string(next + 1)});  // a hint: no harm when it fails
        lockFd = fd;
        return h;
    }
    return 0;
}

// ---- Sockets -------------------------------------------------------------------------------

// Binds or connects through the socket's path; a path too long for an address goes
// through the folder's /proc/self/fd link, which names the same file.
template <class Op>
int WithAddress(const stdfs::path& path, Op op) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::string p = path.string();
    int dirfd = -1;
    if (p.size() >= sizeof(addr.sun_path)) {
        dirfd = ::open(path.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (dirfd < 0) return -1;
        p = "/proc/self/fd/" + std::to_string(dirfd) + "/" + path.filename().string();
    }
    if (p.size() >= sizeof(addr.sun_path)) {
        if (dirfd >= 0) ::close(dirfd);
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(addr.sun_path, p.c_str(), p.size() + 1);
    const int r = op(reinterpret_cast<const sockaddr*>(&addr),
                     static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + p.size() + 1));
    const int saved = errno;
    if (dirfd >= 0) ::close(dirfd);
    errno = saved;
    return r;
}

int MillisecondsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1 << 30));
}

// waitMs: how long to wait each time the peer's side is full; 0 for not at all.
bool SendAll(int fd, const char* data, std::size_t size, int waitMs) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::send(fd, data + done, size - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitMs > 0) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, waitMs) <= 0) return false;
            continue;
        }
        return false;
    }
    return true;
}

// A request on the wire: "QVB1", kind, target window, message, wParam, lParam (host
// byte order: both ends are on one machine). The receiver answers 'S' when it begins
// to handle it and then 'R' with the 8-byte result, or 'N' when the window is not its.
enum Kind : std::uint32_t { kMessage = 1, kRestore = 2 };
constexpr std::size_t kRequestSize = 32;
constexpr std::string_view kMagic = "QVB1";
// The sender writes its request as soon as it is connected; a connection whose request
// has not come within this time is dropped.
constexpr int kRequestWaitMs = 2000;

struct Request {
    std::uint32_t kind = kMessage;
    HWND target = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

void Encode(const Request& r, char* out) {
    std::memcpy(out, kMagic.data(), kMagic.size());
    std::memcpy(out + 4, &r.kind, 4);
    std::memcpy(out + 8, &r.target, 4);
    std::memcpy(out + 12, &r.message, 4);
    std::memcpy(out + 16, &r.wParam, 8);
    std::memcpy(out + 24, &r.lParam, 8);
}

bool Decode(const char* in, Request& r) {
    if (std::memcmp(in, kMagic.data(), kMagic.size()) != 0) return false;
    std::memcpy(&r.kind, in + 4, 4);
    std::memcpy(&r.target, in + 8, 4);
    std::memcpy(&r.message, in + 12, 4);
    std::memcpy(&r.wParam, in + 16, 8);
    std::memcpy(&r.lParam, in + 24, 8);
    return r.kind == kMessage || r.kind == kRestore;
}

// ---- Receiving ------------------------------------------------------------------------------

LRESULT Deliver(const StatePtr& s, const Request& r) {
    try {
        if (r.kind == kRestore) {
            const std::function<void()> restore = s->restore;
            if (!restore) return 0;
            restore();
            return 1;
        }
        // A copy: the handler may replace itself.
        const Window::Handler handler = s->handler;
        return handler ? handler(r.message, r.wParam, r.lParam) : 0;
    } catch (...) {
        return 0;
    }
}

// Answers a whole request; the caller closes the connection. The receiver never waits
// on a sender: the few bytes of an answer fit where a sender that is reading takes them.
void Answer(const StatePtr& s, int fd, const Request& r) {
    if (s->closed || r.target != s->hwnd) {
        SendAll(fd, "N", 1, 0);
        return;
    }
    // A sender that has given up meanwhile is not answered, and its message not handled:
    // the atom it carried is gone by now.
    if (!SendAll(fd, "S", 1, 0)) return;
    const LRESULT result = Deliver(s, r);
    char reply[9];
    reply[0] = 'R';
    std::memcpy(reply + 1, &result, 8);
    SendAll(fd, reply, sizeof reply, 0);
}

void StopWatching(Connection& c) {
    if (!c.notifier) return;
    c.notifier->setEnabled(false);
    c.notifier->deleteLater();  // it may be the one whose signal is running
    c.notifier = nullptr;
}

void Unlist(Window::State& s, const ConnectionPtr& c) {
    s.pending.erase(std::remove(s.pending.begin(), s.pending.end(), c), s.pending.end());
}

void Drop(Window::State& s, const ConnectionPtr& c) {
    Unlist(s, c);
    StopWatching(*c);
    if (c->fd >= 0) ::close(c->fd);
    c->fd = -1;
}

void DropExpired(Window::State& s) {
    const auto now = Clock::now();
    for (const ConnectionPtr& c : std::vector<ConnectionPtr>(s.pending))
        if (c->deadline <= now) Drop(s, c);
}

// Reads what a connection has sent so far, without waiting for more, and handles its
// request once it is whole. A connection that closes, or sends what is no request, goes.
void ReadRequest(const StatePtr& s, const ConnectionPtr& c) {
    while (c->fd >= 0 && c->in.size() < kRequestSize) {
        char buffer[kRequestSize];
        const ssize_t n = ::recv(c->fd, buffer, kRequestSize - c->in.size(), MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Garbage shows in its first bytes: it need not wait for the rest.
            if (kMagic.substr(0, c->in.size()) != std::string_view(c->in).substr(0, kMagic.size())) Drop(*s, c);
            return;
        }
        if (n <= 0) {
            Drop(*s, c);
            return;
        }
        c->in.append(buffer, static_cast<std::size_t>(n));
    }
    if (c->fd < 0) return;  // dropped meanwhile
    // Off the list before the handler runs: it may run an event loop, or sends of its
    // own, which go on reading the other connections.
    Unlist(*s, c);
    StopWatching(*c);
    const int fd = c->fd;
    c->fd = -1;
    Request r;
    if (Decode(c->in.data(), r)) Answer(s, fd, r);
    ::close(fd);
}

// From the event loop, a connection is read whenever it has something to read, and
// dropped when its time is up.
void Watch(const StatePtr& s, const ConnectionPtr& c) {
    c->notifier = new QSocketNotifier(static_cast<qintptr>(c->fd), QSocketNotifier::Read);
    const std::weak_ptr<Window::State> weakState = s;
    const std::weak_ptr<Connection> weakConnection = c;
    QObject::connect(c->notifier, &QSocketNotifier::activated, [weakState, weakConnection] {
        const StatePtr state = weakState.lock();
        const ConnectionPtr connection = weakConnection.lock();
        if (state && connection && !state->closed) ReadRequest(state, connection);
    });
    // The notifier carries the timer: once the connection is done with, so is its timer.
    QTimer::singleShot(kRequestWaitMs, c->notifier, [weakState, weakConnection] {
        const StatePtr state = weakState.lock();
        const ConnectionPtr connection = weakConnection.lock();
        if (state && connection) Drop(*state, connection);
    });
}

// Takes every connection waiting on a window's socket and reads what each has sent.
void AcceptConnections(const StatePtr& s) {
    while (!s->closed) {
        const int fd = ::accept4(s->listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;
        }
        auto c = std::make_shared<Connection>();
        c->fd = fd;
        c->deadline = Clock::now() + std::chrono::milliseconds(kRequestWaitMs);
        s->pending.push_back(c);
        ReadRequest(s, c);
        if (c->fd >= 0 && s->notifier && s->notifier->thread() == QThread::currentThread()) Watch(s, c);
    }
}

// Waits up to timeout ms (-1: for ever) for extra, when given, while this process's own
// windows go on answering what they are sent (when serve). Below 0 on failure, else 1
// when extra is ready and 0 when it is not.
int WaitServing(bool serve, pollfd* extra, int timeout) {
    struct Watched {
        StatePtr window;
        ConnectionPtr connection;  // none for the window's own socket
    };
    std::vector<StatePtr> own;
    std::vector<Watched> watched;
    std::vector<pollfd> fds;
    if (extra) fds.push_back(*extra);
    if (serve) {
        for (const StatePtr& s : OwnWindows()) {
            if (s->closed || s->listenFd < 0) continue;
            own.push_back(s);
            watched.push_back({s, nullptr});
            fds.push_back(pollfd{s->listenFd, POLLIN, 0});
            for (const ConnectionPtr& c : s->pending) {
                watched.push_back({s, c});
                fds.push_back(pollfd{c->fd, POLLIN, 0});
                // Woken in time to drop it.
                const int left = MillisecondsLeft(c->deadline);
                timeout = timeout < 0 ? left : std::min(timeout, left);
            }
        }
    }
    int n;
    do {
        n = ::poll(fds.data(), fds.size(), timeout);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return n;
    const std::size_t first = extra ? 1 : 0;
    if (extra) extra->revents = fds[0].revents;
    for (std::size_t i = first; i < fds.size(); ++i) {
        if (fds[i].revents == 0) continue;
        const Watched& w = watched[i - first];
        if (w.connection)
            ReadRequest(w.window, w.connection);
        else
            AcceptConnections(w.window);
    }
    for (const StatePtr& s : own) DropExpired(*s);
    return extra && extra->revents != 0 ? 1 : 0;
}

// ---- Sending --------------------------------------------------------------------------------

enum class Outcome { Answered, Unreachable, TimedOut };

Outcome SendRemote(const stdfs::path& folder, const Request& request, unsigned timeoutMs, LRESULT& result) {
    const HWND h = request.target;
    if (!detail::EnsureFolders()) return Outcome::Unreachable;
    const bool serve = OnOwnerThread();
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return Outcome::Unreachable;
    for (;;) {
        const int r = WithAddress(SocketFile(folder, h), [fd](const sockaddr* a, socklen_t len) {
            return ::connect(fd, a, len);
        });
        if (r == 0) break;
        if (errno == EINTR) continue;
        if (errno == EAGAIN) {  // its queue of connections is full: it is not answering
            if (MillisecondsLeft(deadline) == 0) {
                ::close(fd);
                return Outcome::TimedOut;
            }
            WaitServing(serve, nullptr, std::min(10, MillisecondsLeft(deadline)));
            continue;
        }
        ::close(fd);
        AliveOrDrop(folder, h);
        return Outcome::Unreachable;
    }
    char frame[kRequestSize];
    Encode(request, frame);
    if (!SendAll(fd, frame, sizeof frame, kRequestWaitMs)) {
        ::close(fd);
        AliveOrDrop(folder, h);
        return Outcome::Unreachable;
    }

    std::string in;
    bool started = false;
    for (;;) {
        pollfd reply{fd, POLLIN, 0};
        const int n = WaitServing(serve, &reply, started ? -1 : MillisecondsLeft(deadline));
        if (n < 0) {
            ::close(fd);
            return Outcome::Unreachable;
        }
        if (reply.revents != 0) {
            char buffer[64];
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (got <= 0) {  // it died, or dropped the request, while handling it
                ::close(fd);
                AliveOrDrop(folder, h);
                return Outcome::Unreachable;
            }
            in.append(buffer, static_cast<std::size_t>(got));
            if (!started && !in.empty()) {
                if (in[0] != 'S') {
                    ::close(fd);
                    return Outcome::Unreachable;
                }
                started = true;
                in.erase(0, 1);
            }
            if (started && in.size() >= 9) {
                ::close(fd);
                if (in[0] != 'R') return Outcome::Unreachable;
                std::memcpy(&result, in.data() + 1, 8);
                return Outcome::Answered;
            }
            continue;
        }
        if (!started && n == 0 && MillisecondsLeft(deadline) == 0) {
            ::close(fd);
            return Outcome::TimedOut;
        }
    }
}

bool SendOne(const Request& request, unsigned timeoutMs, LRESULT& result) {
    const stdfs::path folder = detail::WindowsFolder();
    if (StatePtr own = FindOwn(folder, request.target)) {
        if (!OnOwnerThread()) return false;
        result = Deliver(own, request);
        return true;
    }
    return SendRemote(folder, request, timeoutMs, result) == Outcome::Answered;
}

bool Send(std::uint32_t kind, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, unsigned timeoutMs,
          LRESULT* result) {
    LRESULT answer = 0;
    bool ok = false;
    if (hwnd == HWND_BROADCAST) {
        // A snapshot: windows that come during the broadcast do not get it, and one that
        // goes meanwhile is skipped.
        const std::optional<std::vector<WindowInfo>> windows = ListWindows(nullptr);
        if (windows) {
            for (const WindowInfo& w : *windows) {
                LRESULT ignored = 0;
                SendOne(Request{kind, w.hwnd, message, wParam, lParam}, timeoutMs, ignored);
            }
            ok = true;
        }
    } else if (hwnd != 0) {
        ok = SendOne(Request{kind, hwnd, message, wParam, lParam}, timeoutMs, answer);
    }
    if (result) *result = ok ? answer : 0;
    return ok;
}

bool WriteEntry(const Window::State& s) { return detail::WriteFileReplacing(EntryFile(s.folder, s.hwnd), EntryText(s)); }

}  // namespace

// ---- Window -----------------------------------------------------------------------------------

Window::Window(std::string_view className, std::string_view caption, Handler handler, bool hasChildren)
    : state_(std::make_shared<State>()) {
    State& s = *state_;
    s.className = std::string(className);
    s.caption = std::string(caption);
    s.hasChildren = hasChildren;
    s.handler = std::move(handler);
    std::string why;
    if (!detail::EnsureFolders(&why)) {
        qWarning("bus: the window %s is not registered: %s", detail::Escape(s.className).c_str(), why.c_str());
        return;
    }
    s.folder = detail::WindowsFolder();
    // The handle comes with its lock held: from here on its files are ours.
    const HWND h = TakeHandle(s.folder, s.lockFd);
    if (h == 0) return;

    auto fail = [&] {
        if (s.listenFd >= 0) ::close(s.listenFd);
        RemoveFiles(s.folder, h);
        if (s.lockFd >= 0) ::close(s.lockFd);
        s.listenFd = s.lockFd = -1;
    };
    s.listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (s.listenFd < 0) {
        fail();
        return;
    }
    const stdfs::path socketFile = SocketFile(s.folder, h);
    const int bound = WithAddress(socketFile, [&s](const sockaddr* a, socklen_t len) {
        return ::bind(s.listenFd, a, len);
    });
    // bind leaves the socket the mode the umask allows; only this user may send to it.
    if (bound != 0 || ::chmod(socketFile.c_str(), 0600) != 0 || ::listen(s.listenFd, SOMAXCONN) != 0) {
        fail();
        return;
    }
    s.hwnd = h;
    if (!WriteEntry(s)) {
        s.hwnd = 0;
        fail();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(gMutex);
        if (gWindows.empty()) gOwner = std::this_thread::get_id();
        gWindows.push_back(state_);
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) {
        s.notifier = new QSocketNotifier(static_cast<qintptr>(s.listenFd), QSocketNotifier::Read);
        std::weak_ptr<State> weak = state_;
        QObject::connect(s.notifier, &QSocketNotifier::activated, [weak] {
            const StatePtr state = weak.lock();
            if (!state || state->closed) return;
            ++state->inNotifier;
            AcceptConnections(state);
            --state->inNotifier;
        });
    }
}

Window::~Window() {
    State& s = *state_;
    if (s.hwnd == 0) return;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        gWindows.erase(std::remove(gWindows.begin(), gWindows.end(), state_), gWindows.end());
    }
    s.closed = true;
    if (s.notifier) {
        s.notifier->setEnabled(false);
        // Inside its own delivery the notifier must outlive the call that is running.
        if (s.inNotifier > 0)
            s.notifier->deleteLater();
        else
            delete s.notifier;
        s.notifier = nullptr;
    }
    for (const ConnectionPtr& c : std::vector<ConnectionPtr>(s.pending)) Drop(s, c);
    // The description goes first, so that nobody new finds the window; a sender already
    // connected finds the socket closed.
    ::unlink(EntryFile(s.folder, s.hwnd).c_str());
    ::close(s.listenFd);
    s.listenFd = -1;
    ::unlink(SocketFile(s.folder, s.hwnd).c_str());
    ::unlink(LockFile(s.folder, s.hwnd).c_str());
    ::close(s.lockFd);
    s.lockFd = -1;
}

HWND Window::Handle() const { return state_->hwnd; }

const std::string& Window::ClassName() const { return state_->className; }

std::string Window::Caption() const { return state_->caption; }

bool Window::SetCaption(std::string_view caption) {
    state_->caption = std::string(caption);
    return state_->hwnd != 0 && WriteEntry(*state_);
}

bool Window::SetHasChildren(bool hasChildren) {
    state_->hasChildren = hasChildren;
    return state_->hwnd != 0 && WriteEntry(*state_);
}

void Window::SetHandler(Handler handler) { state_->handler = std::move(handler); }

void Window::SetRestoreHandler(std::function<void()> restore) { state_->restore = std::move(restore); }

// ---- Free functions ---------------------------------------------------------------------------

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    Send(kMessage, hwnd, message, wParam, lParam, kSendTimeoutMs, &result);
    return result;
}

bool SendMessageTimeout(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, unsigned timeoutMs,
                        LRESULT* result) {
    return Send(kMessage, hwnd, message, wParam, lParam, timeoutMs, result);
}

HWND FindWindow(std::optional<std::string_view> className, std::optional<std::string_view> caption) {
    const std::optional<std::vector<WindowInfo>> windows = ListWindows(nullptr);
    if (!windows) return 0;
    for (const WindowInfo& w : *windows)
        if ((!className || detail::SameName(w.className, *className)) &&
            (!caption || detail::SameName(w.caption, *caption)))
            return w.hwnd;
    return 0;
}

bool EnumWindows(const std::function<bool(const WindowInfo&)>& callback, std::string* error) {
    const std::optional<std::vector<WindowInfo>> windows = ListWindows(error);
    if (!windows) return false;
    for (const WindowInfo& w : *windows)
        if (!callback(w)) break;
    return true;
}

std::optional<WindowInfo> GetWindowInfo(HWND hwnd) {
    const stdfs::path folder = detail::WindowsFolder();
    if (hwnd == 0 || !detail::EnsureFolders()) return std::nullopt;
    if (!FindOwn(folder, hwnd) && !AliveOrDrop(folder, hwnd)) return std::nullopt;
    return ReadEntry(folder, hwnd);
}

bool IsWindow(HWND hwnd) { return GetWindowInfo(hwnd).has_value(); }

bool RestoreWindow(HWND hwnd) {
    if (hwnd == HWND_BROADCAST) return false;
    LRESULT result = 0;
    return Send(kRestore, hwnd, 0, 0, 0, kSendTimeoutMs, &result) && result == 1;
}

void RestoreWidget(QWidget& widget) {
    if (widget.isMinimized()) {
        widget.showNormal();
    } else {
        widget.show();
        widget.raise();
        widget.activateWindow();
    }
}

}  // namespace bus
