#include "platform/btrieve/LockFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"

namespace btrieve::detail {

namespace {

bool Lock(int fd, off_t byte, short type) {
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = byte;
    fl.l_len = 1;
    while (::fcntl(fd, F_OFD_SETLK, &fl) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

}  // namespace

LockFile::~LockFile() { Close(); }

namespace {

std::string LockName(const std::filesystem::path& dataFile) {
    return std::string(fs::kTempPrefix) + dataFile.filename().string() + ".lck";
}

// The lock file by another spelling of its name, when it is not there as spelled:
// another spelling of the data file's name may have made it first. The data file's
// folder is found already: only the lock file's own name is looked for in it.
std::filesystem::path OtherSpelling(const std::filesystem::path& lock) {
    const std::filesystem::path folder = lock.parent_path();
    const std::optional<std::string> found = fs::FindCaseInsensitive(folder, lock.filename().native());
    return found ? folder / *found : lock;
}

}  // namespace

std::filesystem::path LockFile::PathFor(const std::filesystem::path& dataFile) {
    const std::filesystem::path lock = dataFile.parent_path() / LockName(dataFile);
    struct stat st;
    if (::lstat(lock.c_str(), &st) == 0 || errno != ENOENT) return lock;
    return OtherSpelling(lock);
}

LockFile::OpenResult LockFile::Open(const std::filesystem::path& dataFile, bool exclusive) {
    Close();
    // A whole-file helper may delete the lock file with its data file; an open that
    // raced with it holds a lock on a name that is gone. Take the lock, then check
    // that the name still leads to the same file, and start again when it does not.
    const std::filesystem::path spelled = dataFile.parent_path() / LockName(dataFile);
    for (int attempt = 0; attempt < 16; ++attempt) {
        // As a rule the lock file is there as spelled: it is opened at once, and only
        // a name that is missing is looked for by another spelling, or made.
        std::filesystem::path path = spelled;
        bool writable = true;
        // Never through a link planted at the name: it would make or lock a file elsewhere.
        int fd = fs::OpenNoFollow(path, O_RDWR);
        if (fd < 0 && errno == ENOENT) {
            path = OtherSpelling(spelled);
            fd = fs::OpenNoFollow(path, O_RDWR | O_CREAT);
        }
        if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
            writable = false;
            fd = fs::OpenNoFollow(path, O_RDONLY);
        }
        if (fd < 0) return OpenResult::Unavailable;
        if (exclusive && !writable) {
            ::close(fd);
            return OpenResult::Unavailable;
        }
        if (!Lock(fd, OpenByte, exclusive ? F_WRLCK : F_RDLCK)) {
            ::close(fd);
            return OpenResult::Conflict;
        }
        struct stat held, named;
        if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino) {
            fd_ = fd;
            writable_ = writable;
            return OpenResult::Ok;
        }
        ::close(fd);
    }
    return OpenResult::Conflict;
}

void LockFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    writable_ = false;
}

bool LockFile::TryLock(off_t byte, bool exclusive) {
    if (fd_ < 0 || (exclusive && !writable_)) return false;
    return Lock(fd_, byte, exclusive ? F_WRLCK : F_RDLCK);
}

void LockFile::Unlock(off_t byte) {
    if (fd_ >= 0) Lock(fd_, byte, F_UNLCK);
}

bool LockFile::HeldByOther(off_t byte) const {
    if (fd_ < 0) return false;
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = byte;
    fl.l_len = 1;
    if (::fcntl(fd_, F_OFD_GETLK, &fl) != 0) return false;
    return fl.l_type != F_UNLCK;
}

}  // namespace btrieve::detail
