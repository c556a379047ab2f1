/*
 * Carries out file operations on Windows-style names: each public call that takes one has
 * ResolvePath turn it into a host path, then works with POSIX calls and reports failure by its
 * return value. Copies and writes go into a temporary file in the target's folder, are synced and
 * then renamed into place, so a reader finds the old content or the new, not a part. The folder is
 * synced after the rename. FindFiles leaves out names with the temporary prefix, so unfinished
 * files do not show up in its listings.
 */
#include "platform/fs/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/fs/PathStr.h"
#include "platform/fs/Paths.h"

namespace fs {

namespace stdfs = std::filesystem;

namespace {

// Follows links, so a dangling link counts as missing. An empty path, the sign of a name that
// could not be resolved, is false as well; st may be read only after true.
bool StatPath(const stdfs::path& p, struct stat& st) { return !p.empty() && ::stat(p.c_str(), &st) == 0; }

// Looks at the entry itself, so a link counts as existing even when its target does not.
bool LstatPath(const stdfs::path& p, struct stat& st) { return !p.empty() && ::lstat(p.c_str(), &st) == 0; }

// A bare name such as "a.txt" has an empty parent, which cannot be opened as a folder; "." stands
// for it.
stdfs::path FolderOf(const stdfs::path& p) {
    stdfs::path parent = p.parent_path();
    return parent.empty() ? stdfs::path(".") : parent;
}

// Sole owner of one descriptor, -1 meaning none. It cannot be copied, as two owners would close
// the same number twice.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { Close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Called by hand where the result matters, because a late write error may be reported only at
    // close. The number is forgotten even on failure, so the destructor cannot close one that has
    // since been reused.
    bool Close() {
        if (fd_ < 0) return true;
        const int r = ::close(fd_);
        fd_ = -1;
        return r == 0;
    }

private:
    int fd_;
};

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A write may take less than it was given: if 60 of 100 bytes went out, the loop goes on
        // with the remaining 40.
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Makes a rename in the folder durable. It returns nothing, since the callers' work is already
// done by then.
void SyncFolder(const stdfs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // some network file systems refuse this; the rename stands all the same
    ::close(fd);
}

// The rest of an open file; nothing when a read fails.
std::optional<std::string> ReadAll(int fd) {
    std::string out;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) return out;
        out.append(buffer, static_cast<size_t>(n));
    }
}

// umask(2) reads the mask only by setting it, and a file another thread made between
// setting and putting back would get the wrong mode: the kernel's own report comes first.
mode_t CurrentUmask() {
    Fd fd(::open("/proc/self/status", O_RDONLY | O_CLOEXEC));
    if (fd.get() >= 0) {
        if (const std::optional<std::string> status = ReadAll(fd.get())) {
            // The leading newline ties the match to the start of a line.
            constexpr std::string_view kField = "\nUmask:";
            if (const size_t at = status->find(kField); at != std::string::npos) {
                const char* digits = status->c_str() + at + kField.size();
                char* end = nullptr;
                const unsigned long mask = std::strtoul(digits, &end, 8);
                // With "0022" in the line, base 8 gives 022. If no digit was read, end still
                // equals digits and the fallback below is used.
                if (end != digits) return static_cast<mode_t>(mask & 0777);
            }
        }
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// rename(2) that refuses to replace an existing target, also where the kernel
// or the file system lacks RENAME_NOREPLACE.
bool RenameNoReplace(const stdfs::path& from, const stdfs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // Only these errors mean that the flag is not supported. Others, such as an existing target,
    // are real failures and must not reach the fallback.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
    struct stat st;
    if (!LstatPath(from, st)) return false;
    if (!S_ISDIR(st.st_mode)) {
        // link fails when the target exists, in a single step, which gives the same refusal.
        // Folders cannot be hard-linked and skip this.
        if (::link(from.c_str(), to.c_str()) == 0) {
            ::unlink(from.c_str());
            return true;
        }
        if (errno == EEXIST) return false;
    }
    if (LstatPath(to, st)) return false;
    return ::rename(from.c_str(), to.c_str()) == 0;
}

// The folder resolved as usual, the last name kept as given: the spelling a new
// entry gets.
stdfs::path ResolveNewName(std::string_view winPath) {
    const stdfs::path full = ResolvePath(winPath);
    if (full.empty() || !full.has_filename()) return {};
    size_t cut = winPath.find_last_of("\\/");
    std::string_view last = cut == std::string_view::npos ? winPath : winPath.substr(cut + 1);
    // "C:name" has no separator, so the drive's two characters are cut off to leave "name".
    if (cut == std::string_view::npos && winPath.size() >= 2 && winPath[1] == ':') last = winPath.substr(2);
    // A trailing separator, "." or ".." gives no new name to keep, so the resolved path is used
    // whole.
    if (last.empty() || last == "." || last == "..") return full;
    return full.parent_path() / std::string(last);
}

}  // namespace

// With a umask of 022 this is 0644.
mode_t NewFileMode() { return 0666 & ~CurrentUmask(); }

// The file lies beside the target because rename works only within one file system. On success the
// caller owns both the descriptor and the file, and must rename or unlink it; on failure tempPath
// is left alone.
int CreateTempBeside(const stdfs::path& target, stdfs::path& tempPath) {
    std::string pattern = (FolderOf(target) / (std::string(kTempPrefix) + "XXXXXX")).native();
    // mkostemp writes the chosen letters over the X's, so from here on pattern is the real name.
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    // mkstemp makes the file 0600 whatever the umask.
    if (::fchmod(fd, NewFileMode()) != 0) {
        // close and unlink may change errno, so the cause of the failure is kept across them.
        const int error = errno;
        ::close(fd);
        ::unlink(pattern.c_str());
        errno = error;
        return -1;
    }
    tempPath = pattern;
    return fd;
}

// Only the last name is guarded: a link there makes the open fail, while links among the folders
// before it are followed.
int OpenNoFollow(const stdfs::path& hostPath, int flags) {
    // The kernel takes the umask (or the folder's default ACL) off 0666: the usual mode.
    return ::open(hostPath.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0666);
}

bool FileExists(std::string_view winPath) {
    struct stat st;
    return StatPath(ResolvePath(winPath), st) && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(std::string_view winPath) {
    struct stat st;
    return StatPath(ResolvePath(winPath), st) && S_ISDIR(st.st_mode);
}

namespace {

// The entry of folder named name, as FindFiles reports it; nothing for a dangling link.
std::optional<FoundFile> EntryOf(const stdfs::path& folder, std::string_view name) {
    stdfs::path host = folder / std::string(name);
    struct stat st;
    if (!StatPath(host, st)) return std::nullopt;
    const bool isFolder = S_ISDIR(st.st_mode);
    // Size and time are those of a link's target, as stat follows links. Folders report size 0.
    return FoundFile{std::string(name), isFolder, isFolder ? 0 : static_cast<std::uint64_t>(st.st_size), st.st_mtime,
                     std::move(host)};
}

}  // namespace

std::vector<FoundFile> FindFiles(std::string_view winPattern, bool includeFolders) {
    std::vector<FoundFile> out;
    std::string_view folderPart;
    std::string_view mask = winPattern;
    // Splits behind the last separator: "C:\DATA\*.TXT" gives "C:\DATA\" and "*.TXT". "C:*.TXT"
    // gives "C:" and "*.TXT", and a bare mask searches ".".
    if (const size_t cut = winPattern.find_last_of("\\/"); cut != std::string_view::npos) {
        folderPart = winPattern.substr(0, cut + 1);
        mask = winPattern.substr(cut + 1);
    } else if (winPattern.size() >= 2 && winPattern[1] == ':') {
        folderPart = winPattern.substr(0, 2);
        mask = winPattern.substr(2);
    }
    if (mask.empty()) return out;
    const stdfs::path folder = ResolvePath(folderPart.empty() ? std::string_view(".") : folderPart);
    if (folder.empty()) return out;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return out;
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view name(e->d_name);
        if (name == "." || name == ".." || name.substr(0, kTempPrefix.size()) == kTempPrefix) continue;
        if (!MatchesMask(name, mask)) continue;
        std::optional<FoundFile> found = EntryOf(folder, name);
        if (!found || (found->isFolder && !includeFolders)) continue;
        out.push_back(std::move(*found));
    }
    ::closedir(dir);
    std::sort(out.begin(), out.end(), [](const FoundFile& a, const FoundFile& b) {
        const int c = CompareFileName(a.name, b.name);
        // Names that CompareFileName holds equal are put in byte order, so the result does not
        // depend on the order readdir happened to use.
        return c != 0 ? c < 0 : a.name < b.name;
    });
    return out;
}

std::optional<FoundFile> FindEntry(std::string_view winFolder, std::string_view name) {
    // The name must be a single entry of the folder; a slash or ".." would lead out of it.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos) return std::nullopt;
    const stdfs::path folder = ResolvePath(winFolder);
    if (folder.empty()) return std::nullopt;
    // The exact spelling goes first, so where two entries differ only in case the one asked for is
    // found.
    if (std::optional<FoundFile> exact = EntryOf(folder, name)) return exact;
    const std::optional<std::string> spelled = FindCaseInsensitive(folder, name);
    return spelled ? EntryOf(folder, *spelled) : std::nullopt;
}

// Uses the host path noted when the entry was found, so the name is not resolved again and cannot
// land on another spelling. A link is removed itself, not its target.
bool DeleteFoundFile(const FoundFile& entry) {
    struct stat st;
    if (!LstatPath(entry.host, st) || S_ISDIR(st.st_mode)) return false;
    return ::unlink(entry.host.c_str()) == 0;
}

std::optional<std::time_t> FileAge(std::string_view winPath) {
    struct stat st;
    if (!StatPath(ResolvePath(winPath), st) || S_ISDIR(st.st_mode)) return std::nullopt;
    return st.st_mtime;
}

bool SetFileAge(std::string_view winPath, std::time_t mtime) {
    const stdfs::path p = ResolvePath(winPath);
    if (p.empty()) return false;
    // The access time is left as it is; the modification time is set to a whole second.
    const timespec times[2] = {{0, UTIME_OMIT}, {mtime, 0}};
    return ::utimensat(AT_FDCWD, p.c_str(), times, 0) == 0;
}

bool CopyFile(std::string_view source, std::string_view target, bool failIfExists) {
    const stdfs::path from = ResolvePath(source);
    const stdfs::path to = ResolvePath(target);
    if (from.empty() || to.empty()) return false;
    Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st;
    if (in.get() < 0 || ::fstat(in.get(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    struct stat existing;
    if (StatPath(to, existing)) {
        if (failIfExists || S_ISDIR(existing.st_mode)) return false;
        // Device and inode show that both names lead to one file, by a link for example. There is
        // nothing to copy, and the source keeps its identity.
        if (existing.st_dev == st.st_dev && existing.st_ino == st.st_ino) return true;  // the file itself
    }

    stdfs::path temp;
    Fd out(CreateTempBeside(to, temp));
    if (out.get() < 0) return false;
    bool ok = true;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(in.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // 0 is the end of the source; a negative count is a read error and spoils the copy.
            ok = n == 0;
            break;
        }
        if (!WriteAll(out.get(), std::string_view(buffer, static_cast<size_t>(n)))) {
            ok = false;
            break;
        }
    }
    // The copy has the usual mode already; a read-only source gives a read-only copy.
    const bool readOnly = (st.st_mode & S_IWUSR) == 0;
    // Takes the write bits off the usual mode, so 0644 becomes 0444. The descriptor is already
    // open, so this does not hinder it.
    ok = ok && (!readOnly || ::fchmod(out.get(), NewFileMode() & ~mode_t(0222)) == 0);
    // The times last: every write moves the modification time.
    const timespec times[2] = {st.st_atim, st.st_mtim};
    ok = ok && ::futimens(out.get(), times) == 0 && ::fsync(out.get()) == 0;
    // Close stands first so that it runs even when ok is already false.
    ok = out.Close() && ok;
    // The target may have appeared since the check above, so failIfExists is enforced again by the
    // rename itself.
    if (ok) ok = failIfExists ? RenameNoReplace(temp, to) : ::rename(temp.c_str(), to.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    SyncFolder(FolderOf(to));
    return true;
}

bool RenameFile(std::string_view oldName, std::string_view newName) {
    const stdfs::path from = ResolvePath(oldName);
    struct stat fromSt;
    if (!LstatPath(from, fromSt)) return false;
    const stdfs::path to = ResolveNewName(newName);
    if (to.empty()) return false;
    if (to == from) return true;
    struct stat toSt;
    if (LstatPath(to, toSt)) return false;
    // A different spelling of an existing entry is that entry, unless it is the
    // one being renamed (a change of case only).
    const stdfs::path folder = FolderOf(to);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return false;
    bool clash = false;
    const std::string wanted = to.filename().native();
    while (const dirent* e = ::readdir(dir)) {
        if (!SameFileName(e->d_name, wanted)) continue;
        struct stat st;
        // Renaming report.txt to Report.txt meets its own entry here, same device and inode, and
        // goes ahead. Any other entry whose name counts as the same is a clash.
        if (LstatPath(folder / e->d_name, st) && !(st.st_dev == fromSt.st_dev && st.st_ino == fromSt.st_ino)) {
            clash = true;
            break;
        }
    }
    ::closedir(dir);
    if (clash) return false;
    if (!RenameNoReplace(from, to)) return false;
    SyncFolder(folder);
    return true;
}

bool DeleteFile(std::string_view winPath) {
    const stdfs::path p = ResolvePath(winPath);
    struct stat st;
    if (!LstatPath(p, st) || S_ISDIR(st.st_mode)) return false;
    return ::unlink(p.c_str()) == 0;
}

bool CreateDir(std::string_view winPath) {
    const stdfs::path p = ResolvePath(winPath);
    // Makes one level only: an existing name or a missing parent is a failure.
    return !p.empty() && ::mkdir(p.c_str(), 0777) == 0;
}

bool ForceDirectories(std::string_view winPath) {
    const stdfs::path p = ResolvePath(winPath);
    if (p.empty()) return false;
    std::error_code ec;
    // The result is not used, because create_directories also returns false when the folder was
    // already there. What counts is whether a folder stands at the path afterwards.
    stdfs::create_directories(p, ec);
    struct stat st;
    return StatPath(p, st) && S_ISDIR(st.st_mode);
}

bool RemoveDir(std::string_view winPath) {
    const stdfs::path p = ResolvePath(winPath);
    // rmdir takes only an empty folder, so contents are not lost.
    return !p.empty() && ::rmdir(p.c_str()) == 0;
}

std::optional<std::string> ReadFileBytes(std::string_view winPath) {
    const stdfs::path p = ResolvePath(winPath);
    if (p.empty()) return std::nullopt;
    Fd fd(::open(p.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st;
    // A folder can be opened for reading too, hence the check. An empty file gives an empty
    // string, not nullopt.
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || S_ISDIR(st.st_mode)) return std::nullopt;
    return ReadAll(fd.get());
}

bool WriteFileAtomic(std::string_view winPath, std::string_view bytes) {
    const stdfs::path p = ResolvePath(winPath);
    if (p.empty() || !p.has_filename()) return false;
    std::optional<mode_t> mode;
    struct stat st;
    if (StatPath(p, st)) {
        if (S_ISDIR(st.st_mode)) return false;
        // The rename puts a new file in the old one's place, so the old permissions have to be
        // carried over by hand.
        mode = st.st_mode & 07777;
    }
    return WriteFileAtomicHost(p, bytes, mode);
}

bool WriteFileAtomicHost(const stdfs::path& hostPath, std::string_view bytes, std::optional<mode_t> mode) {
    if (hostPath.empty() || !hostPath.has_filename()) return false;
    stdfs::path temp;
    Fd fd(CreateTempBeside(hostPath, temp));
    if (fd.get() < 0) return false;
    // The mode is set after the data, since a write can clear set-user-ID bits. Without a mode,
    // the one from CreateTempBeside stays.
    bool ok = WriteAll(fd.get(), bytes) && (!mode || ::fchmod(fd.get(), *mode) == 0) && ::fsync(fd.get()) == 0;
    ok = fd.Close() && ok;
    // Until this rename the old file is untouched, so a failure costs just the temporary one. A
    // link at hostPath is replaced, not followed.
    if (!ok || ::rename(temp.c_str(), hostPath.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    SyncFolder(FolderOf(hostPath));
    return true;
}

}  // namespace fs
