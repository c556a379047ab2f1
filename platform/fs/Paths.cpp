#include "platform/fs/Paths.h"

#include <dirent.h>
#include <linux/magic.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <unordered_map>

#include "platform/fs/PathStr.h"

namespace fs {

namespace stdfs = std::filesystem;

namespace {

std::mutex gOverrideMutex;
std::optional<stdfs::path> gMountTableOverride;
std::optional<stdfs::path> gProgramFolderOverride;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The entry of a folder that spells name without regard to case, and whether the
// folder is there at all.
std::optional<std::string> FindInFolder(const stdfs::path& folder, std::string_view name, bool& isFolder);

std::vector<std::string> SplitComponents(std::string_view s, bool backslashSeparates = true) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == '/' || (backslashSeparates && s[i] == '\\'))) ++i;
        size_t j = i;
        while (j < s.size() && !(s[j] == '/' || (backslashSeparates && s[j] == '\\'))) ++j;
        if (j > i) out.emplace_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

// "." and ".." as Windows folds them: by the text alone, never above the root.
std::vector<std::string> FoldDots(const std::vector<std::string>& in) {
    std::vector<std::string> out;
    for (const auto& c : in) {
        if (c == ".") continue;
        if (c == "..") {
            if (!out.empty()) out.pop_back();
            continue;
        }
        out.push_back(c);
    }
    return out;
}

bool Exists(const char* p) {
    struct stat st;
    return ::lstat(p, &st) == 0;
}

void Append(std::string& path, std::string_view component) {
    if (path.empty() || path.back() != '/') path += '/';
    path.append(component);
}

// The path each component leads to from base, each existing one found without
// regard to case; with found, the stat of what the whole path names (links
// followed) when the first look finds it.
stdfs::path WalkComponents(const stdfs::path& base, const std::vector<std::string>& components,
                           struct stat* found = nullptr) {
    std::string path = base.native();
    // Most paths are spelled as on disk, or all but their last part (a new file, a
    // name in another case, in a folder that is): one look at the whole path, or at
    // its folder, finds those without a look at every folder on the way.
    if (!components.empty()) {
        std::string folder = path;
        for (size_t i = 0; i + 1 < components.size(); ++i) Append(folder, components[i]);
        std::string whole = folder;
        Append(whole, components.back());
        if (found != nullptr ? ::stat(whole.c_str(), found) == 0 : Exists(whole.c_str())) return whole;
        bool isFolder = false;
        if (components.size() > 1) {
            if (auto match = FindInFolder(folder, components.back(), isFolder)) {
                Append(folder, *match);
                return folder;
            }
            if (isFolder) return whole;
        }
    }
    bool existing = true;
    for (const auto& c : components) {
        if (existing) {
            std::string next = path;
            Append(next, c);
            if (Exists(next.c_str())) {
                path = std::move(next);
                continue;
            }
            if (auto match = FindCaseInsensitive(path, c)) {
                Append(path, *match);
                continue;
            }
            existing = false;
        }
        Append(path, c);
    }
    return path;
}

stdfs::path CurrentFolder() {
    std::error_code ec;
    stdfs::path cwd = stdfs::current_path(ec);
    if (ec) return "/";
    return cwd;
}

stdfs::path Absolute(const stdfs::path& p) {
    if (p.is_absolute()) return p.lexically_normal();
    return (CurrentFolder() / p).lexically_normal();
}

std::vector<std::string> HostComponents(const stdfs::path& p) {
    return FoldDots(SplitComponents(Absolute(p).native(), false));
}

stdfs::path DrivesFolder() { return QuorvantHome() / "drives"; }

std::optional<stdfs::path> MountedShare(const std::string& server, const std::string& share) {
    std::optional<stdfs::path> table;
    {
        std::lock_guard<std::mutex> lock(gOverrideMutex);
        table = gMountTableOverride;
    }
    const std::string smbSource = "//" + server + "/" + share;
    const std::string nfsSource = server + ":/" + share;
    for (const auto& m : ReadMountTable(table.value_or("/proc/self/mounts"))) {
        std::string source = m.source;
        std::replace(source.begin(), source.end(), '\\', '/');
        while (source.size() > 1 && source.back() == '/') source.pop_back();
        const bool smb = m.type == "cifs" || m.type == "smb3" || m.type == "smbfs";
        const bool nfs = m.type == "nfs" || m.type == "nfs4";
        if ((smb && SameFileName(source, smbSource)) || (nfs && SameFileName(source, nfsSource)))
            return stdfs::path(m.target);
    }
    return std::nullopt;
}

bool IsDriveLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

}  // namespace

stdfs::path QuorvantHome() {
    const char* env = std::getenv("QUORVANT_HOME");
    if (env != nullptr && *env != '\0') {
        stdfs::path p = Absolute(env);
        return p.has_filename() ? p : p.parent_path();
    }
    std::string home;
    if (const char* h = std::getenv("HOME"); h != nullptr && *h != '\0') {
        home = h;
    } else if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) {
        home = pw->pw_dir;
    } else {
        home = "/tmp";
    }
    return Absolute(stdfs::path(home) / ".local" / "share" / "quorvant");
}

stdfs::path RunFolder() { return QuorvantHome() / "run"; }

bool EnsureFolder(const stdfs::path& folder, mode_t mode) {
    struct stat st;
    if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    std::error_code ec;
    if (folder.has_parent_path() && folder.parent_path() != folder) {
        stdfs::create_directories(folder.parent_path(), ec);
    }
    if (::mkdir(folder.c_str(), mode) == 0) {
        // The umask must not loosen or tighten what was asked for.
        ::chmod(folder.c_str(), mode);
        return true;
    }
    return errno == EEXIST && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool EnsureWorkstation() {
    const stdfs::path home = QuorvantHome();
    bool ok = EnsureFolder(home, 0700);
    ok = EnsureFolder(home / "drive_c", 0755) && ok;
    ok = EnsureFolder(home / "drive_c" / "WINDOWS", 0755) && ok;
    ok = EnsureFolder(home / "drives", 0755) && ok;
    ok = EnsureFolder(home / "run", 0700) && ok;
    const std::pair<const char*, stdfs::path> defaults[] = {{"c", home / "drive_c"}, {"z", "/"}};
    for (const auto& [name, target] : defaults) {
        const stdfs::path link = home / "drives" / name;
        if (Exists(link.c_str())) continue;
        if (::symlink(target.c_str(), link.c_str()) != 0 && errno != EEXIST) ok = false;
    }
    return ok;
}

bool MapDrive(char letter, const stdfs::path& hostFolder) {
    if (!IsDriveLetter(letter) || hostFolder.empty()) return false;
    const stdfs::path home = QuorvantHome();
    if (!EnsureFolder(home, 0700) || !EnsureFolder(home / "drives", 0755)) return false;
    stdfs::path target = Absolute(hostFolder);
    if (!target.has_filename() && target.has_relative_path()) target = target.parent_path();
    // A new link under a temporary name renamed over the old one: a reader sees
    // the old mapping or the new one, never none.
    static std::atomic<unsigned> counter{0};
    const stdfs::path link = DrivesFolder() / std::string(1, Lower(letter));
    const stdfs::path temp = DrivesFolder() / (".~qv-map-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    if (::symlink(target.c_str(), temp.c_str()) != 0) return false;
    if (::rename(temp.c_str(), link.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

std::optional<stdfs::path> DriveTarget(char letter) {
    if (!IsDriveLetter(letter)) return std::nullopt;
    const char l = Lower(letter);
    const stdfs::path link = DrivesFolder() / std::string(1, l);
    std::error_code ec;
    stdfs::path target = stdfs::read_symlink(link, ec);
    if (!ec) return target.is_absolute() ? target.lexically_normal() : (DrivesFolder() / target).lexically_normal();
    struct stat st;
    if (::lstat(link.c_str(), &st) == 0) {
        // A real folder standing in the drive's place is the drive itself.
        if (S_ISDIR(st.st_mode)) return link;
        return std::nullopt;
    }
    if (l == 'c') return QuorvantHome() / "drive_c";
    if (l == 'z') return stdfs::path("/");
    return std::nullopt;
}

namespace {

// File systems whose pages and folder times every process of this machine sees at once.
bool LocalFileSystemType(const stdfs::path& p) {
    struct statfs s;
    if (::statfs(p.c_str(), &s) != 0) return false;
    switch (static_cast<unsigned long>(s.f_type)) {
        case EXT4_SUPER_MAGIC:  // also ext2 and ext3
        case XFS_SUPER_MAGIC:
        case BTRFS_SUPER_MAGIC:
        case TMPFS_MAGIC:
        case OVERLAYFS_SUPER_MAGIC:
        case F2FS_SUPER_MAGIC:
        case RAMFS_MAGIC:
        case 0x2FC12FC1:  // zfs
        case 0x3153464A:  // jfs
        case 0xCA451A4E:  // bcachefs
            return true;
        default:
            return false;
    }
}

// A folder's entries by their folded names, each the first spelling in byte order
// (so that the answer does not depend on the order of the directory), and the
// folder's identity and change times as they were just before it was read.
struct Listing {
    dev_t dev = 0;
    ino_t ino = 0;
    struct timespec mtime {}, ctime {};
    std::unordered_map<std::string, std::string> byFold;
    std::uint64_t used = 0;
};

constexpr size_t kKeptListings = 64;

std::mutex gListingsMutex;
std::unordered_map<std::string, Listing> gListings;  // by host folder
std::uint64_t gListingUse = 0;

bool SameTime(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

std::int64_t Nanoseconds(const struct timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

std::optional<Listing> ReadListing(const stdfs::path& folder, const struct stat& before) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return std::nullopt;
    Listing l;
    l.dev = before.st_dev;
    l.ino = before.st_ino;
    l.mtime = before.st_mtim;
    l.ctime = before.st_ctim;
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view entry(e->d_name);
        if (entry == "." || entry == "..") continue;
        auto [it, added] = l.byFold.try_emplace(FoldFileName(entry), entry);
        if (!added && entry < it->second) it->second = std::string(entry);
    }
    ::closedir(dir);
    return l;
}

}  // namespace

bool FolderTimesWillMove(const struct stat& folder, const struct timespec& now) {
    // A change in a folder stamps both its times with the kernel's coarse clock (a
    // tick behind the real one at most) cut to the file system's granularity, so a
    // change a moment after the last one may carry the same times; one of them
    // older than that moment must move. Times in whole seconds come from a file
    // system that keeps no finer ones (ext3, ext4 with small inodes), where up to
    // two seconds may pass unseen.
    struct timespec tick {};
    if (::clock_getres(CLOCK_REALTIME_COARSE, &tick) != 0) tick = {0, 10000000};
    std::int64_t doubt = 2 * Nanoseconds(tick);
    if (folder.st_mtim.tv_nsec == 0 && folder.st_ctim.tv_nsec == 0) doubt += 2000000000;
    const std::int64_t at = Nanoseconds(now);
    return at - Nanoseconds(folder.st_mtim) > doubt || at - Nanoseconds(folder.st_ctim) > doubt;
}

bool IsLocalFileSystem(const stdfs::path& p, dev_t device) {
    static std::mutex mutex;
    static std::map<dev_t, bool> known;
    std::lock_guard<std::mutex> lock(mutex);
    auto it = known.find(device);
    if (it == known.end()) it = known.emplace(device, LocalFileSystemType(p)).first;
    return it->second;
}

namespace {

std::optional<std::string> FindInFolder(const stdfs::path& folder, std::string_view name, bool& isFolder) {
    // The time first: a change after it must show in the times read next.
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    struct stat st;
    isFolder = ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    if (!isFolder) return std::nullopt;
    const std::string folded = FoldFileName(name);
    const bool keepable = IsLocalFileSystem(folder, st.st_dev);
    if (keepable) {
        std::lock_guard<std::mutex> lock(gListingsMutex);
        const auto it = gListings.find(folder.native());
        if (it != gListings.end()) {
            Listing& l = it->second;
            if (l.dev == st.st_dev && l.ino == st.st_ino && SameTime(l.mtime, st.st_mtim) &&
                SameTime(l.ctime, st.st_ctim)) {
                l.used = ++gListingUse;
                if (const auto found = l.byFold.find(folded); found != l.byFold.end()) return found->second;
            }
            // Changed, or a name it lacks: the folder itself answers.
            gListings.erase(it);
        }
    }
    std::optional<Listing> listing = ReadListing(folder, st);
    if (!listing) return std::nullopt;
    std::optional<std::string> found;
    if (const auto it = listing->byFold.find(folded); it != listing->byFold.end()) found = it->second;
    // Kept only when a later change cannot hide behind the times it was read with.
    if (keepable && FolderTimesWillMove(st, now)) {
        std::lock_guard<std::mutex> lock(gListingsMutex);
        if (gListings.size() >= kKeptListings) {
            auto oldest = std::min_element(gListings.begin(), gListings.end(),
                                           [](const auto& a, const auto& b) { return a.second.used < b.second.used; });
            gListings.erase(oldest);
        }
        listing->used = ++gListingUse;
        gListings.insert_or_assign(folder.native(), std::move(*listing));
    }
    return found;
}

}  // namespace

std::optional<std::string> FindCaseInsensitive(const stdfs::path& folder, std::string_view name) {
    bool isFolder;
    return FindInFolder(folder, name, isFolder);
}

namespace {

stdfs::path Resolve(std::string_view winPath, struct stat* found) {
    if (winPath.empty()) return {};
    if (winPath.size() >= 2 && IsSeparator(winPath[0]) && IsSeparator(winPath[1]) &&
        (winPath[0] == '\\' || winPath[1] == '\\')) {
        const std::vector<std::string> all = SplitComponents(winPath);
        if (all.size() < 2) return {};
        const auto target = MountedShare(all[0], all[1]);
        if (!target) return {};
        return WalkComponents(*target, FoldDots({all.begin() + 2, all.end()}), found);
    }
    if (winPath.size() >= 2 && winPath[1] == ':' && IsDriveLetter(winPath[0])) {
        const auto target = DriveTarget(winPath[0]);
        const stdfs::path base = target ? *target : DrivesFolder() / std::string(1, Lower(winPath[0]));
        return WalkComponents(base, FoldDots(SplitComponents(winPath.substr(2))), found);
    }
    if (IsSeparator(winPath[0])) return WalkComponents("/", FoldDots(SplitComponents(winPath)), found);
    std::vector<std::string> components = SplitComponents(CurrentFolder().native(), false);
    for (auto& c : SplitComponents(winPath)) components.push_back(std::move(c));
    return WalkComponents("/", FoldDots(components), found);
}

}  // namespace

stdfs::path ResolvePath(std::string_view winPath) { return Resolve(winPath, nullptr); }

bool ResolveExisting(std::string_view winPath, stdfs::path& host, struct stat& st) {
    st.st_mode = 0;
    host = Resolve(winPath, &st);
    if (host.empty()) {
        errno = ENOENT;
        return false;
    }
    // Found by the first look, its stat is at hand.
    if (st.st_mode != 0) return true;
    return ::stat(host.c_str(), &st) == 0;
}

std::string ToWindowsPath(const stdfs::path& hostPath) {
    const std::vector<std::string> path = HostComponents(hostPath);
    auto isPrefix = [](const std::vector<std::string>& prefix, const std::vector<std::string>& of) {
        return prefix.size() <= of.size() && std::equal(prefix.begin(), prefix.end(), of.begin());
    };

    char bestLetter = 0;
    size_t bestLength = 0;
    std::vector<std::string> bestPath;
    // By the text first; then through the real folders, for a path reached over
    // a symbolic link that a drive's folder does not spell.
    for (int pass = 0; pass < 2 && bestLetter == 0; ++pass) {
        std::vector<std::string> p = path;
        if (pass == 1) {
            std::error_code ec;
            const stdfs::path real = stdfs::weakly_canonical(Absolute(hostPath), ec);
            if (ec) break;
            p = HostComponents(real);
        }
        for (char l = 'a'; l < 'z'; ++l) {
            const auto target = DriveTarget(l);
            if (!target) continue;
            std::vector<std::string> t;
            if (pass == 0) {
                t = HostComponents(*target);
            } else {
                std::error_code ec;
                const stdfs::path real = stdfs::canonical(*target, ec);
                if (ec) continue;
                t = HostComponents(real);
            }
            if (isPrefix(t, p) && (bestLetter == 0 || t.size() > bestLength)) {
                bestLetter = l;
                bestLength = t.size();
                bestPath = p;
            }
        }
    }
    std::vector<std::string> rest;
    if (bestLetter == 0) {
        bestLetter = 'z';
        rest = path;
    } else {
        rest.assign(bestPath.begin() + static_cast<std::ptrdiff_t>(bestLength), bestPath.end());
    }
    std::string out;
    out += static_cast<char>(std::toupper(static_cast<unsigned char>(bestLetter)));
    out += ":\\";
    for (size_t i = 0; i < rest.size(); ++i) {
        if (i > 0) out += '\\';
        out += rest[i];
    }
    return out;
}

namespace {

std::string DecodeMountField(std::string_view s) {
    auto isOctal = [](char c) { return c >= '0' && c <= '7'; };
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size() && isOctal(s[i + 1]) && isOctal(s[i + 2]) && isOctal(s[i + 3])) {
            out += static_cast<char>(((s[i + 1] - '0') << 6) | ((s[i + 2] - '0') << 3) | (s[i + 3] - '0'));
            i += 3;
            continue;
        }
        out += s[i];
    }
    return out;
}

}  // namespace

std::vector<MountEntry> ReadMountTable(const stdfs::path& table) {
    std::vector<MountEntry> out;
    std::ifstream in(table, std::ios::binary);
    if (!in) return out;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string source, target, type;
        if (!(fields >> source >> target >> type)) continue;
        out.push_back({DecodeMountField(source), DecodeMountField(target), DecodeMountField(type)});
    }
    return out;
}

void SetMountTableForTest(std::optional<stdfs::path> table) {
    std::lock_guard<std::mutex> lock(gOverrideMutex);
    gMountTableOverride = std::move(table);
}

namespace {

stdfs::path ExecutablePath() {
    std::error_code ec;
    stdfs::path exe = stdfs::read_symlink("/proc/self/exe", ec);
    return ec ? stdfs::path() : exe;
}

stdfs::path ProgramFolderHost() {
    {
        std::lock_guard<std::mutex> lock(gOverrideMutex);
        if (gProgramFolderOverride) return *gProgramFolderOverride;
    }
    return ExecutablePath().parent_path();
}

}  // namespace

std::string ProgramFolder() { return ExcludeTrailingPathDelimiter(ToWindowsPath(ProgramFolderHost())); }

std::string ProgramFile() { return ToWindowsPath(ProgramFolderHost() / ExecutablePath().filename()); }

void SetProgramFolderForTest(std::optional<stdfs::path> hostFolder) {
    std::lock_guard<std::mutex> lock(gOverrideMutex);
    gProgramFolderOverride = std::move(hostFolder);
}

std::string WindowsFolder() { return "C:\\WINDOWS"; }

}  // namespace fs
