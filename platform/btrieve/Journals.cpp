// Super-journals that no transaction can finish any more.
//
// A commit over several files first writes a super-journal beside the first
// file, naming every file's journal; each journal then names the super-journal
// and is made hot (its header written last, after a sync), and deleting the
// super-journal is the moment of commit. SQLite deletes a super-journal when it
// rolls back the last hot journal that names it. A writer killed before any of
// its journals was hot leaves a super-journal that nothing will ever remove,
// beside journals SQLite ignores (their first byte is still zero: nothing of
// the transaction reached their files). Those decide nothing and go here; the
// ignored journals that name the super-journal go with it, so that a later
// journal of that file can never be taken for part of the old commit.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/btrieve/Internal.h"
#include "platform/btrieve/LockFile.h"

namespace btrieve::detail {

namespace {

constexpr std::string_view kJournalSuffix = "-journal";
constexpr size_t kSuperSuffixLength = 12;  // "-mj" and nine hexadecimal digits
constexpr size_t kMaxSuperJournal = 64 * 1024;

bool IsSuperJournalName(std::string_view name) {
    if (name.size() <= kSuperSuffixLength) return false;
    const std::string_view suffix = name.substr(name.size() - kSuperSuffixLength);
    if (suffix.substr(0, 3) != "-mj") return false;
    for (char c : suffix.substr(3))
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

// True when a transaction of any process (this one too) holds the data file:
// only then can the commit that wrote a super-journal for it still be running.
bool TransactionHolds(const std::string& dataFile) {
    const std::filesystem::path lockPath = LockFile::PathFor(dataFile);
    const int fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;  // nobody ever opened the file through us, or it is gone
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = LockFile::TxByte;
    fl.l_len = 1;
    const bool held = ::fcntl(fd, F_OFD_GETLK, &fl) != 0 || fl.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

// The journals a super-journal names; false when it cannot be read whole.
bool ReadNames(const std::filesystem::path& path, std::vector<std::string>& names) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    std::string content;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0 && content.size() <= kMaxSuperJournal)
        content.append(buf, static_cast<size_t>(n));
    ::close(fd);
    if (n < 0 || content.size() > kMaxSuperJournal) return false;
    for (size_t at = 0; at < content.size();) {
        const size_t end = content.find('\0', at);
        const size_t stop = end == std::string::npos ? content.size() : end;
        if (stop > at) names.push_back(content.substr(at, stop - at));
        at = stop + 1;
    }
    return true;
}

enum class JournalState { Missing, Hot, Ignored, Unreadable };

// A journal is hot, and rolled back by the next reader, when its first byte is not zero.
JournalState StateOf(const std::string& journal, int& fd) {
    fd = ::open(journal.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return errno == ENOENT ? JournalState::Missing : JournalState::Unreadable;
    unsigned char first = 0;
    const ssize_t n = ::pread(fd, &first, 1, 0);
    if (n < 0) return JournalState::Unreadable;
    return n == 1 && first != 0 ? JournalState::Hot : JournalState::Ignored;
}

// The super-journal a journal names sits at its end: the name, its length and
// checksum (4 bytes each, big-endian) and 8 bytes of magic. The name is SQLite's
// full path, which may reach the folder another way: the file name decides.
bool NamesSuperJournal(int fd, const std::string& superName) {
    static constexpr unsigned char kMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
    struct stat st;
    unsigned char tail[16];
    if (::fstat(fd, &st) != 0 || st.st_size < 16 ||
        ::pread(fd, tail, sizeof tail, st.st_size - 16) != 16 || std::memcmp(tail + 8, kMagic, 8) != 0)
        return false;
    const std::uint32_t length = (std::uint32_t{tail[0]} << 24) | (std::uint32_t{tail[1]} << 16) |
                                 (std::uint32_t{tail[2]} << 8) | tail[3];
    if (length <= superName.size() || length > kMaxSuperJournal || st.st_size < 16 + static_cast<off_t>(length))
        return false;
    std::string name(length, '\0');
    if (::pread(fd, name.data(), name.size(), st.st_size - 16 - static_cast<off_t>(length)) !=
        static_cast<ssize_t>(length))
        return false;
    return name.compare(name.size() - superName.size() - 1, std::string::npos, "/" + superName) == 0;
}

}  // namespace

void RemoveOrphanedSuperJournals(const std::filesystem::path& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    std::vector<std::string> found;
    while (const dirent* e = ::readdir(dir))
        if (IsSuperJournalName(e->d_name)) found.emplace_back(e->d_name);
    ::closedir(dir);

    for (const std::string& name : found) {
        const std::filesystem::path path = folder / name;
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        // The commit's first file gives the super-journal its name; its
        // transaction holds it from before the super-journal exists until after
        // it is gone.
        if (TransactionHolds(path.string().substr(0, path.string().size() - kSuperSuffixLength))) continue;
        std::vector<std::string> journals;
        if (!ReadNames(path, journals)) continue;
        bool orphaned = true;
        std::vector<std::string> stale;
        for (const std::string& journal : journals) {
            const bool isJournal = journal.size() > kJournalSuffix.size() &&
                                   journal.compare(journal.size() - kJournalSuffix.size(), std::string::npos,
                                                   kJournalSuffix) == 0;
            if (!isJournal || TransactionHolds(journal.substr(0, journal.size() - kJournalSuffix.size()))) {
                orphaned = false;
                break;
            }
            int fd = -1;
            const JournalState state = StateOf(journal, fd);
            // A hot journal is rolled back with its file, and SQLite decides then.
            if (state == JournalState::Hot || state == JournalState::Unreadable) orphaned = false;
            if (state == JournalState::Ignored && NamesSuperJournal(fd, name)) stale.push_back(journal);
            if (fd >= 0) ::close(fd);
            if (!orphaned) break;
        }
        if (!orphaned) continue;
        for (const std::string& journal : stale) ::unlink(journal.c_str());
        ::unlink(path.c_str());
    }
}

}  // namespace btrieve::detail
