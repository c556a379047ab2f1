#include "platform/bus/Store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "platform/fs/Files.h"
#include "platform/fs/PathStr.h"
#include "platform/fs/Paths.h"

namespace bus::detail {

namespace stdfs = std::filesystem;

namespace {

constexpr int kOpenFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

std::string Reason(int error) { return std::generic_category().message(error); }

// Gives the file that fd (opened with O_PATH) stands for its mode: the file itself, not
// whatever its name may name by then. Through its name only where /proc is missing.
bool SetMode(int fd, const stdfs::path& file, mode_t mode) {
    if (::chmod(("/proc/self/fd/" + std::to_string(fd)).c_str(), mode) == 0) return true;
    return errno == ENOENT && ::chmod(file.c_str(), mode) == 0;
}

// Why a folder of the bus will not do; empty when it does, made or put right on the way.
std::string PrivateFolder(const stdfs::path& folder) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return folder.string() + ": " + Reason(errno);
    // O_PATH: its mode may not even let its owner read it yet.
    const int fd = ::open(folder.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return folder.string() + ": " + Reason(errno);
    struct stat st;
    std::string why;
    if (::fstat(fd, &st) != 0)
        why = Reason(errno);
    else if (S_ISLNK(st.st_mode))
        why = "Is a symbolic link";
    else if (!S_ISDIR(st.st_mode))
        why = Reason(ENOTDIR);
    else if (st.st_uid != ::geteuid())
        why = "Belongs to another user";
    // mkdir's mode is cut by the umask, and a folder found here may have any mode.
    else if ((st.st_mode & 07777) != 0700 && !SetMode(fd, folder, 0700))
        why = Reason(errno);
    ::close(fd);
    return why.empty() ? why : folder.string() + ": " + why;
}

}  // namespace

stdfs::path BusFolder() { return fs::RunFolder() / "bus"; }

stdfs::path WindowsFolder() { return BusFolder() / "windows"; }

bool EnsureFolders(std::string* error) {
    // The home only has to exist; what is wrong with it shows in the run folder's check.
    fs::EnsureFolder(fs::QuorvantHome(), 0700);
    for (const stdfs::path& folder : {fs::RunFolder(), BusFolder(), WindowsFolder()}) {
        const std::string why = PrivateFolder(folder);
        if (!why.empty()) {
            if (error) *error = why;
            return false;
        }
    }
    return true;
}

int OpenLocked(const stdfs::path& file, bool wait) {
    // Each round that finds something else under the name clears it away; a few are
    // plenty, as only this user can write in the folder.
    for (int round = 0; round < 8; ++round) {
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | kOpenFlags, 0600);
        if (fd < 0) {
            if (errno != ELOOP) return -1;
            ::unlink(file.c_str());
            continue;
        }
        struct stat st;
        if (::fstat(fd, &st) != 0) {
            ::close(fd);
            return -1;
        }
        if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
            ::close(fd);
            ::unlink(file.c_str());
            continue;
        }
        // Another process of this user must be able to open it whatever our umask.
        if ((st.st_mode & 07777) != 0600) ::fchmod(fd, 0600);
        int r;
        do {
            r = ::flock(fd, wait ? LOCK_EX : LOCK_EX | LOCK_NB);
        } while (r != 0 && errno == EINTR);
        if (r != 0) {
            const int saved = errno;
            ::close(fd);
            errno = saved;
            return -1;
        }
        // The holder before us may have removed the file before letting go of it.
        struct stat now;
        if (::lstat(file.c_str(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino) return fd;
        ::close(fd);
    }
    errno = ELOOP;  // something kept taking the file's place
    return -1;
}

TableLock::TableLock() {
    if (EnsureFolders()) fd_ = OpenLocked(BusFolder() / ".lock", true);
}

TableLock::~TableLock() {
    if (fd_ < 0) return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
}

std::optional<std::vector<std::string>> ReadLines(const stdfs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | kOpenFlags);
    if (fd < 0) {
        // A link is never one of the bus's tables: nothing is read through it, and the
        // next write replaces it.
        if (errno == ENOENT || errno == ELOOP) return std::vector<std::string>{};
        return std::nullopt;
    }
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    std::string bytes;
    while (ok) {
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (!ok) return std::nullopt;
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(bytes.substr(start));
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

bool WriteFileReplacing(const stdfs::path& file, std::string_view bytes) {
    // A name of its own, made exclusively: nothing planted under a name that could be
    // guessed is ever written through.
    std::string temp = file.parent_path() / (std::string(fs::kTempPrefix) + file.filename().string() + ".XXXXXX");
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, 0600) == 0;  // mkostemp's mode is cut by the umask
    std::size_t done = 0;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            ok = false;
        else
            done += static_cast<std::size_t>(n);
    }
    ok = ::close(fd) == 0 && ok && ::rename(temp.c_str(), file.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

bool WriteLines(const stdfs::path& file, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& l : lines) {
        bytes += l;
        bytes += '\n';
    }
    return WriteFileReplacing(file, bytes);
}

std::string Escape(std::string_view bytes) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F || b == '%') {
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 15];
        } else {
            out += c;
        }
    }
    return out;
}

std::string Unescape(std::string_view text) {
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && digit(text[i + 1]) >= 0 && digit(text[i + 2]) >= 0) {
            out += static_cast<char>(digit(text[i + 1]) * 16 + digit(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool SameName(std::string_view a, std::string_view b) { return fs::SameFileName(a, b); }

}  // namespace bus::detail
