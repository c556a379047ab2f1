#include "platform/fs/Paths.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/fs/PathStr.h"

namespace fs {

namespace stdfs = std::filesystem;

namespace {

std::mutex gOverrideMutex;
std::optional<stdfs::path> gMountTableOverride;
std::optional<stdfs::path> gProgramFolderOverride;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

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

bool Exists(const stdfs::path& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0;
}

stdfs::path WalkComponents(stdfs::path base, const std::vector<std::string>& components) {
    bool existing = true;
    for (const auto& c : components) {
        if (existing) {
            if (Exists(base / c)) {
                base /= c;
                continue;
            }
            if (auto match = FindCaseInsensitive(base, c)) {
                base /= *match;
                continue;
            }
            existing = false;
        }
        base /= c;
    }
    return base;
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
        if (Exists(link)) continue;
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

// The first such in byte order, so the answer does not depend on the order of the
// directory.
std::optional<std::string> FindCaseInsensitive(const stdfs::path& folder, std::string_view name) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return std::nullopt;
    std::optional<std::string> best;
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view entry(e->d_name);
        if (entry == "." || entry == "..") continue;
        if (!SameFileName(entry, name)) continue;
        if (!best || entry < *best) best = std::string(entry);
    }
    ::closedir(dir);
    return best;
}

stdfs::path ResolvePath(std::string_view winPath) {
    if (winPath.empty()) return {};
    if (winPath.size() >= 2 && IsSeparator(winPath[0]) && IsSeparator(winPath[1]) &&
        (winPath[0] == '\\' || winPath[1] == '\\')) {
        const std::vector<std::string> all = SplitComponents(winPath);
        if (all.size() < 2) return {};
        const auto target = MountedShare(all[0], all[1]);
        if (!target) return {};
        return WalkComponents(*target, FoldDots({all.begin() + 2, all.end()}));
    }
    if (winPath.size() >= 2 && winPath[1] == ':' && IsDriveLetter(winPath[0])) {
        const auto target = DriveTarget(winPath[0]);
        const stdfs::path base = target ? *target : DrivesFolder() / std::string(1, Lower(winPath[0]));
        return WalkComponents(base, FoldDots(SplitComponents(winPath.substr(2))));
    }
    if (IsSeparator(winPath[0])) return WalkComponents("/", FoldDots(SplitComponents(winPath)));
    std::vector<std::string> components = SplitComponents(CurrentFolder().native(), false);
    for (auto& c : SplitComponents(winPath)) components.push_back(std::move(c));
    return WalkComponents("/", FoldDots(components));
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
