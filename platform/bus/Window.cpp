#include "platform/bus/Window.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>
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
};

namespace {

using StatePtr = std::shared_ptr<Window::State>;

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

// A window lives while its process holds its lock file. One that nobody holds belongs
// to a process that has died: its files go, under that lock, so two processes that
// notice at once do not trip over each other.
bool AliveOrDrop(const stdfs::path& folder, HWND h) {
    const int fd = ::open(LockFile(folder, h).c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) RemoveFiles(folder, h);  // half made or half removed, never to live
        return false;
    }
    int r;
    do {
        r = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
        ::close(fd);
        return true;
    }
    RemoveFiles(folder, h);
    ::close(fd);
    return false;
}

// The registry's windows in handle order, the dead ones dropped on the way.
std::optional<std::vector<WindowInfo>> ListWindows(std::string* error) {
    const stdfs::path folder = detail::WindowsFolder();
    std::error_code ec;
    if (!stdfs::exists(folder, ec)) {
        if (!ec) return std::vector<WindowInfo>{};
    }
    std::vector<HWND> handles;
    if (!ec) {
        stdfs::directory_iterator it(folder, ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".win") != 0) continue;
            const std::string digits = name.substr(0, name.size() - 4);
            if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 10) continue;
            handles.push_back(static_cast<HWND>(std::stoul(digits)));
        }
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

HWND NextHandle() {
    constexpr unsigned long kFirst = 0x10000;
    detail::TableLock lock;
    if (!lock.Held()) return 0;
    const stdfs::path file = detail::BusFolder() / "handles";
    const std::optional<std::vector<std::string>> lines = detail::ReadLines(file);
    if (!lines) return 0;
    unsigned long next = lines->empty() ? kFirst : std::strtoul((*lines)[0].c_str(), nullptr, 10);
    if (next < kFirst || next >= 0xFFFFFF00ul) next = kFirst;
    if (!detail::WriteLines(file, {std::to_string(next + 1)})) return 0;
    return static_cast<HWND>(next);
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

bool SendAll(int fd, const char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::send(fd, data + done, size - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, 2000) <= 0) return false;
            continue;
        }
        return false;
    }
    return true;
}

bool ReadFull(int fd, char* data, std::size_t size, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::size_t done = 0;
    while (done < size) {
        pollfd p{fd, POLLIN, 0};
        const int r = ::poll(&p, 1, MillisecondsLeft(deadline));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        const ssize_t n = ::recv(fd, data + done, size - done, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A request on the wire: "QVB1", kind, target window, message, wParam, lParam (host
// byte order: both ends are on one machine). The receiver answers 'S' when it begins
// to handle it and then 'R' with the 8-byte result, or 'N' when the window is not its.
enum Kind : std::uint32_t { kMessage = 1, kRestore = 2 };
constexpr std::size_t kRequestSize = 32;

struct Request {
    std::uint32_t kind = kMessage;
    HWND target = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

void Encode(const Request& r, char* out) {
    std::memcpy(out, "QVB1", 4);
    std::memcpy(out + 4, &r.kind, 4);
    std::memcpy(out + 8, &r.target, 4);
    std::memcpy(out + 12, &r.message, 4);
    std::memcpy(out + 16, &r.wParam, 8);
    std::memcpy(out + 24, &r.lParam, 8);
}

bool Decode(const char* in, Request& r) {
    if (std::memcmp(in, "QVB1", 4) != 0) return false;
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

void ServeConnection(int fd, const StatePtr& s) {
    char buffer[kRequestSize];
    Request r;
    // The sender writes its request as soon as it is connected.
    if (!ReadFull(fd, buffer, kRequestSize, 2000) || !Decode(buffer, r)) {
        ::close(fd);
        return;
    }
    if (s->closed || r.target != s->hwnd) {
        SendAll(fd, "N", 1);
        ::close(fd);
        return;
    }
    // A sender that has given up meanwhile is not answered, and its message not handled:
    // the atom it carried is gone by now.
    if (!SendAll(fd, "S", 1)) {
        ::close(fd);
        return;
    }
    const LRESULT result = Deliver(s, r);
    char reply[9];
    reply[0] = 'R';
    std::memcpy(reply + 1, &result, 8);
    SendAll(fd, reply, sizeof reply);
    ::close(fd);
}

// Handles every connection waiting on a window's socket.
void ServeListener(const StatePtr& s) {
    while (!s->closed) {
        const int fd = ::accept4(s->listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;
        }
        ServeConnection(fd, s);
    }
}

// ---- Sending --------------------------------------------------------------------------------

enum class Outcome { Answered, Unreachable, TimedOut };

Outcome SendRemote(const stdfs::path& folder, const Request& request, unsigned timeoutMs, LRESULT& result) {
    const HWND h = request.target;
    const bool serve = OnOwnerThread();
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);

    // While waiting, this process's own windows go on answering what they are sent.
    auto waitServing = [&](pollfd* extra, int timeout) -> int {
        std::vector<StatePtr> own;
        std::vector<pollfd> fds;
        if (extra) fds.push_back(*extra);
        if (serve)
            for (const StatePtr& s : OwnWindows())
                if (!s->closed && s->listenFd >= 0) {
                    own.push_back(s);
                    fds.push_back(pollfd{s->listenFd, POLLIN, 0});
                }
        int n;
        do {
            n = ::poll(fds.data(), fds.size(), timeout);
        } while (n < 0 && errno == EINTR);
        if (n <= 0) return n;
        const std::size_t first = extra ? 1 : 0;
        if (extra) extra->revents = fds[0].revents;
        for (std::size_t i = first; i < fds.size(); ++i)
            if (fds[i].revents & POLLIN) ServeListener(own[i - first]);
        return n;
    };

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
            waitServing(nullptr, std::min(10, MillisecondsLeft(deadline)));
            continue;
        }
        ::close(fd);
        AliveOrDrop(folder, h);
        return Outcome::Unreachable;
    }
    char frame[kRequestSize];
    Encode(request, frame);
    if (!SendAll(fd, frame, sizeof frame)) {
        ::close(fd);
        AliveOrDrop(folder, h);
        return Outcome::Unreachable;
    }

    std::string in;
    bool started = false;
    for (;;) {
        pollfd reply{fd, POLLIN, 0};
        const int n = waitServing(&reply, started ? -1 : MillisecondsLeft(deadline));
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
    if (!detail::EnsureFolders()) return;
    s.folder = detail::WindowsFolder();
    const HWND h = NextHandle();
    if (h == 0) return;

    auto fail = [&] {
        if (s.listenFd >= 0) ::close(s.listenFd);
        RemoveFiles(s.folder, h);
        if (s.lockFd >= 0) ::close(s.lockFd);
        s.listenFd = s.lockFd = -1;
    };
    // The lock first: from the moment the description exists, its process holds it.
    s.lockFd = ::open(LockFile(s.folder, h).c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (s.lockFd < 0 || ::flock(s.lockFd, LOCK_EX | LOCK_NB) != 0) {
        fail();
        return;
    }
    s.listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (s.listenFd < 0) {
        fail();
        return;
    }
    ::unlink(SocketFile(s.folder, h).c_str());
    const int bound = WithAddress(SocketFile(s.folder, h), [&s](const sockaddr* a, socklen_t len) {
        return ::bind(s.listenFd, a, len);
    });
    if (bound != 0 || ::listen(s.listenFd, SOMAXCONN) != 0) {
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
            ServeListener(state);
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
    if (hwnd == 0 || (!FindOwn(folder, hwnd) && !AliveOrDrop(folder, hwnd))) return std::nullopt;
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
