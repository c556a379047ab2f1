/*
 * Holds a lock as an open descriptor on a file whose name is derived from the mutex name. The
 * descriptor is the whole state: it is stored only once flock has succeeded and is set back to -1
 * on release. Waiting is a loop of non-blocking tries, and destruction releases.
 */
#include "platform/win/NamedMutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <thread>

#include "platform/fs/Paths.h"

namespace win {

namespace {

// Letters, digits, '-' and '_' stay; every other byte becomes %XX. A name too
// long for the file system keeps its beginning and ends in a hash of the whole.
std::string LockFileName(std::string_view name) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : name) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '-' || b == '_') {
            out += c;
        } else {
            // '%' itself is encoded too, so different names never share an encoded form: "a b"
            // gives "a%20b", while "a%20b" gives "a%2520b".
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 15];
        }
    }
    if (out.empty()) out = "%";  // the unnamed mutex still gets a file of its own
    // The cut name has 180 + 1 + 16 = 197 characters, 202 with ".lock". Encoding never yields '~',
    // so a cut name cannot equal an uncut one.
    if (out.size() > 200) {
        std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
        for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        out.resize(180);
        out += '~';
        for (int shift = 60; shift >= 0; shift -= 4) out += hex[(hash >> shift) & 15];
    }
    return out + ".lock";
}

}  // namespace

NamedMutex::NamedMutex(std::string_view name) : name_(name) {}

NamedMutex::~NamedMutex() { Release(); }

bool NamedMutex::TryAcquire() {
    if (fd_ >= 0) return true;
    if (!fs::EnsureFolder(fs::QuorvantHome(), 0700) || !fs::EnsureFolder(fs::RunFolder(), 0700)) return false;
    // O_CLOEXEC matters: a started program inheriting the descriptor would keep the lock alive
    // after this process had ended.
    const int fd = ::open((fs::RunFolder() / LockFileName(name_)).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    int r;
    do {
        r = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

bool NamedMutex::Wait(int milliseconds) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(milliseconds, 0));
    for (;;) {
        if (TryAcquire()) return true;
        auto pause = std::chrono::milliseconds(10);
        if (milliseconds >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left <= std::chrono::milliseconds(0)) return false;
            // The last sleep is cut to the time left: 25 ms gives pauses of about 10, 10 and 5,
            // then a final try.
            pause = std::min(pause, left);
        }
        std::this_thread::sleep_for(pause);
    }
}

void NamedMutex::Release() {
    if (fd_ < 0) return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

}  // namespace win
