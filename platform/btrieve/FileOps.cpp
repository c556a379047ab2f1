// Data files as wholes: a template copied over a data file, a rename, a delete.
// Each holds the file's lock file exclusively for its whole run, which both
// refuses while anyone has the file open and keeps every open out until it is done.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/btrieve/Btrieve.h"
#include "platform/btrieve/Engine.h"
#include "platform/btrieve/LockFile.h"
#include "platform/btrieve/Store.h"
#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"

namespace btrieve {

namespace {

using detail::Engine;
using detail::LockFile;

bool SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

int HoldExclusive(LockFile& lock, const std::filesystem::path& file) {
    switch (lock.Open(file, true)) {
        case LockFile::OpenResult::Ok:
            return StatusOk;
        case LockFile::OpenResult::Conflict:
            return StatusIncompatibleMode;
        default:
            return StatusAccessDenied;
    }
}

bool IsRegular(const std::filesystem::path& p, struct stat* out = nullptr) {
    struct stat st;
    if (::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (out) *out = st;
    return true;
}

// The lock file of a data file that is gone; removed while its lock is held, so
// an open that raced with us notices (LockFile::Open) and starts again.
void RemoveLockFile(const std::filesystem::path& dataFile) { ::unlink(LockFile::PathFor(dataFile).c_str()); }

// A new name of a file in the folder of existing (its resolved path), with the
// last part spelled as it was given; empty when the name has no last part.
std::filesystem::path SpelledAs(const std::filesystem::path& existing, std::string_view name) {
    const size_t cut = name.find_last_of("\\/");
    if (cut != std::string_view::npos && cut + 1 >= name.size()) return {};
    return existing.parent_path() / std::string(name.substr(cut == std::string_view::npos ? 0 : cut + 1));
}

}  // namespace

int ReplaceFile(std::string_view source, std::string_view target) {
    const std::filesystem::path from = fs::ResolvePath(source);
    const std::filesystem::path to = fs::ResolvePath(target);
    if (from.empty() || !IsRegular(from)) return StatusFileNotFound;
    if (to.empty() || !to.has_filename()) return StatusInvalidFileName;
    const std::filesystem::path folder = to.parent_path();

    // The copy goes through SQLite, which reads the template under its read
    // lock, so a template being written cannot be caught half-way.
    std::filesystem::path made;
    const int fd = fs::CreateTempBeside(to, made);
    if (fd < 0) return errno == ENOSPC ? StatusDiskFull : StatusCreateError;
    ::close(fd);
    const std::string temp = made.string();
    int status = StatusOk;
    {
        sqlite3* src = nullptr;
        sqlite3* dst = nullptr;
        if (sqlite3_open_v2(from.c_str(), &src, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            status = StatusNotOurFile;
        } else {
            sqlite3_busy_timeout(src, 10000);
            std::string block;
            FileSpec spec;
            status = detail::ConfigureConnection(src);
            if (status == StatusOk) status = detail::ReadSpec(src, block, spec);
        }
        if (status == StatusOk &&
            sqlite3_open_v2(temp.c_str(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
            status = StatusCreateError;
        if (status == StatusOk) {
            sqlite3_exec(dst, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
            sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main");
            if (b == nullptr) {
                status = StatusCreateError;
            } else {
                int rc;
                while ((rc = sqlite3_backup_step(b, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED) sqlite3_sleep(5);
                if (sqlite3_backup_finish(b) != SQLITE_OK || rc != SQLITE_DONE)
                    status = sqlite3_errcode(dst) == SQLITE_FULL ? StatusDiskFull : StatusCreateError;
            }
        }
        sqlite3_close_v2(dst);
        sqlite3_close_v2(src);
    }
    if (status == StatusOk) {
        LockFile lock;
        status = HoldExclusive(lock, to);
        if (status == StatusOk) {
            Engine::SettleJournal(to);
            if (::rename(temp.c_str(), to.c_str()) != 0)
                status = StatusCreateError;
            else
                SyncFolder(folder);
        }
    }
    if (status != StatusOk) {
        ::unlink(temp.c_str());
        ::unlink((temp + "-journal").c_str());
    }
    return status;
}

int RenameDataFile(std::string_view fromName, std::string_view toName) {
    const std::filesystem::path from = fs::ResolvePath(fromName);
    const std::filesystem::path existing = fs::ResolvePath(toName);
    struct stat a, b;
    if (from.empty() || !IsRegular(from, &a)) return StatusFileNotFound;
    if (existing.empty() || !existing.has_filename()) return StatusInvalidFileName;
    // Another spelling of the same name reaches the same file and the same lock.
    const bool sameFile = ::stat(existing.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    if (!sameFile && ::lstat(existing.c_str(), &b) == 0) return StatusFileExists;
    // The new name takes the spelling it is given, also where it differs from
    // the old one only by case.
    std::filesystem::path to = SpelledAs(existing, toName);
    if (to.empty()) to = existing;

    LockFile fromLock, toLock;
    if (const int status = HoldExclusive(fromLock, from); status != StatusOk) return status;
    if (!sameFile)
        if (const int status = HoldExclusive(toLock, to); status != StatusOk) return status;
    // A journal left by a killed writer belongs to the old name: roll it back
    // now, or the file would come up under its new name without it.
    Engine::SettleJournal(from);
    if (sameFile) {
        if (::rename(from.c_str(), to.c_str()) != 0) return StatusIoError;
    } else {
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0)
            return errno == EEXIST ? StatusFileExists : StatusIoError;
        RemoveLockFile(from);
    }
    SyncFolder(to.parent_path());
    return StatusOk;
}

int DeleteDataFile(std::string_view name) {
    const std::filesystem::path path = fs::ResolvePath(name);
    if (path.empty() || !IsRegular(path)) return StatusFileNotFound;
    LockFile lock;
    if (const int status = HoldExclusive(lock, path); status != StatusOk) return status;
    if (::unlink(path.c_str()) != 0) return errno == EACCES || errno == EPERM ? StatusAccessDenied : StatusIoError;
    // Its journal could only roll back a file that is no longer there.
    ::unlink((path.string() + "-journal").c_str());
    RemoveLockFile(path);
    SyncFolder(path.parent_path());
    return StatusOk;
}

int SwapInDataFile(std::string_view rebuiltName, std::string_view liveName, std::string_view keptName) {
    const std::filesystem::path rebuilt = fs::ResolvePath(rebuiltName);
    const std::filesystem::path live = fs::ResolvePath(liveName);
    if (rebuilt.empty() || !IsRegular(rebuilt) || live.empty() || !IsRegular(live)) return StatusFileNotFound;
    std::filesystem::path kept;
    if (!keptName.empty()) {
        const std::filesystem::path existing = fs::ResolvePath(keptName);
        if (existing.empty() || !existing.has_filename()) return StatusInvalidFileName;
        struct stat st;
        if (::lstat(existing.c_str(), &st) == 0) return StatusFileExists;
        kept = SpelledAs(existing, keptName);
        if (kept.empty()) return StatusInvalidFileName;
    }
    LockFile rebuiltLock, liveLock, keptLock;
    if (const int status = HoldExclusive(liveLock, live); status != StatusOk) return status;
    if (const int status = HoldExclusive(rebuiltLock, rebuilt); status != StatusOk) return status;
    if (!kept.empty())
        if (const int status = HoldExclusive(keptLock, kept); status != StatusOk) return status;
    // A journal left by a killed writer is rolled back under the name it belongs to.
    Engine::SettleJournal(live);
    Engine::SettleJournal(rebuilt);
    {
        const int fd = ::open(rebuilt.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return StatusIoError;
        const bool synced = ::fsync(fd) == 0;
        ::close(fd);
        if (!synced) return StatusIoError;
    }
    const std::filesystem::path folder = live.parent_path();
    if (!kept.empty()) {
        if (::link(live.c_str(), kept.c_str()) != 0) return errno == EEXIST ? StatusFileExists : StatusIoError;
        if (!SyncFolder(kept.parent_path())) {
            ::unlink(kept.c_str());
            return StatusIoError;
        }
    }
    if (::rename(rebuilt.c_str(), live.c_str()) != 0) {
        if (!kept.empty()) ::unlink(kept.c_str());
        return StatusIoError;
    }
    RemoveLockFile(rebuilt);
    SyncFolder(folder);
    return StatusOk;
}

}  // namespace btrieve
