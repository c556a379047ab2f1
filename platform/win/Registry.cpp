/*
 * Keeps a tree of keys and string values as nested folders with one small text file in each. The
 * public methods turn a path into a list of key names with FullPath, map the list to a folder with
 * KeyFolder, then read through Load and Parse or write through Serialize and Save. A Registry
 * object remembers just its root, the names of the open key and a read-only flag, so the open key
 * can vanish between two calls and the value methods look for its folder again. Load, Save and
 * CreateKeyLocked take no lock themselves: a caller that changes something must hold a
 * RegistryLock from before its Load until after its Save.
 */
#include "platform/win/Registry.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <unordered_set>

#include "platform/fs/Files.h"
#include "platform/fs/PathStr.h"
#include "platform/fs/Paths.h"

namespace win {

namespace stdfs = std::filesystem;

namespace {

// The value file of a key:
//   QUORVANT REGISTRY 1
//   KEY <the key's name as first spelled>
//   VAL <name>=<data>          one line per value, in the order first written
//   END <number of values>
// Bytes below 0x20, 0x7F and '%' are written as %XX, and '=' too in names, so a
// value can hold any byte and every line ends at its newline. A file that does
// not end with its END line, or whose count disagrees, was cut short.
constexpr std::string_view kHeader = "QUORVANT REGISTRY 1";
// Lower case on purpose: key folders are named in upper case, so on a case-sensitive file system a
// key called "values" becomes the folder VALUES and does not collide with this file.
constexpr const char* kValueFileName = "values";

struct KeyData {
    std::string spelling;
    std::vector<std::pair<std::string, std::string>> values;

    // Returns an iterator rather than a copy, so that WriteString can replace the data in place.
    // The entry then keeps its position and the spelling of its name. The result is values.end()
    // when no name matches.
    auto Find(std::string_view name) {
        return std::find_if(values.begin(), values.end(),
                            [&](const auto& v) { return fs::SameFileName(v.first, name); });
    }
};

enum class LoadStatus { Ok, NoFile, Damaged };

stdfs::path RegistryFolder() { return fs::QuorvantHome() / "registry"; }

const char* RootName(RootKey root) {
    switch (root) {
    case RootKey::HKEY_CLASSES_ROOT: return "HKEY_CLASSES_ROOT";
    case RootKey::HKEY_CURRENT_USER: return "HKEY_CURRENT_USER";
    case RootKey::HKEY_USERS: return "HKEY_USERS";
    case RootKey::HKEY_LOCAL_MACHINE: break;
    }
    // HKEY_LOCAL_MACHINE leaves the switch by its break, so this line also answers for a number
    // outside the enum and the function returns a name in every case.
    return "HKEY_LOCAL_MACHINE";
}

const char kHex[] = "0123456789ABCDEF";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Writes one byte as '%' and two upper-case digits: 0x3D has the halves 3 and 13 and becomes
// "%3D".
void AppendEscaped(std::string& out, unsigned char b) {
    out += '%';
    out += kHex[b >> 4];
    out += kHex[b & 15];
}

// Empty parts are dropped, so leading, doubled and trailing backslashes do not matter:
// "\Software\\App\" gives Software and App. For the last part find returns npos, min cuts that to
// the size, and i then steps past the end and stops the loop.
std::vector<std::string> SplitKeyPath(std::string_view path) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < path.size()) {
        const size_t j = std::min(path.find('\\', i), path.size());
        if (j > i) out.emplace_back(path.substr(i, j - i));
        i = j + 1;
    }
    return out;
}

// A key's folder is named by its name folded to upper case, so that every
// spelling finds the same folder without a search. Only plain printable ASCII
// stays as it is, and never a leading '.', which is kept for the registry's own
// files. Names too long for the file system end in a hash of the whole name.
std::string FolderName(std::string_view keyName) {
    const std::string folded = fs::FoldFileName(keyName);
    std::string out;
    for (size_t i = 0; i < folded.size(); ++i) {
        const auto b = static_cast<unsigned char>(folded[i]);
        if (b > 0x20 && b < 0x7F && b != '/' && b != '%' && b != '\\' && !(i == 0 && b == '.'))
            out += static_cast<char>(b);
        else
            AppendEscaped(out, b);
    }
    // The length is tested after escaping, since one byte can become three. A shortened name has
    // 180 + 1 + 16 = 197 characters. The hash runs over the whole folded name, so two long names
    // with the same beginning still get different folders, barring a hash collision.
    if (out.size() > 200) {
        std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
        for (char c : folded) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        out.resize(180);
        out += '~';
        for (int shift = 60; shift >= 0; shift -= 4) out += kHex[(hash >> shift) & 15];
    }
    return out;
}

// The folder name read back, for a key whose value file cannot tell its spelling.
std::string NameFromFolder(std::string_view folder) {
    std::string out;
    for (size_t i = 0; i < folder.size(); ++i) {
        if (folder[i] == '%' && i + 2 < folder.size() && HexValue(folder[i + 1]) >= 0 && HexValue(folder[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(folder[i + 1]) * 16 + HexValue(folder[i + 2]));
            i += 2;
        } else {
            out += folder[i];
        }
    }
    return out;
}

stdfs::path KeyFolder(RootKey root, const std::vector<std::string>& key) {
    stdfs::path p = RegistryFolder() / RootName(root);
    // Appending an absolute path would replace p, and ".." would climb out of the tree. Neither
    // can happen here, because FolderName escapes every '/' and a leading '.': the name ".."
    // becomes "%2E.".
    for (const auto& name : key) p /= FolderName(name);
    return p;
}

bool IsFolder(const stdfs::path& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// '%' itself is escaped, as "%25", or a value holding the text "%41" would be read back as "A". In
// names '=' is escaped as well because Parse splits a line at its first '='; data may keep it raw.
// Bytes from 0x80 up pass unchanged.
std::string Escape(std::string_view s, bool isName) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F || b == '%' || (isName && b == '='))
            AppendEscaped(out, b);
        else
            out += c;
    }
    return out;
}

// Strict where NameFromFolder is lenient: a raw control byte, a cut escape or a bad digit makes
// the whole text invalid. On false, out holds whatever was decoded so far and must not be used.
bool Unescape(std::string_view s, std::string& out) {
    out.clear();
    for (size_t i = 0; i < s.size(); ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x20 || b == 0x7F) return false;  // never written raw: the file is damaged
        if (b != '%') {
            out += s[i];
            continue;
        }
        if (i + 2 >= s.size()) return false;
        const int hi = HexValue(s[i + 1]);
        const int lo = HexValue(s[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return true;
}

std::string Serialize(const KeyData& data) {
    std::string out(kHeader);
    out += "\nKEY ";
    out += Escape(data.spelling, false);
    out += '\n';
    for (const auto& [name, value] : data.values) {
        out += "VAL ";
        out += Escape(name, true);
        out += '=';
        out += Escape(value, false);
        out += '\n';
    }
    out += "END " + std::to_string(data.values.size()) + "\n";
    return out;
}

// On false, data may be partly filled; Load reports such a file as Damaged, and its callers then
// leave data alone.
bool Parse(std::string_view text, KeyData& data) {
    data = {};
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t nl = text.find('\n');
        if (nl == std::string_view::npos) return false;  // the last line was cut
        lines.push_back(text.substr(0, nl));
        text.remove_prefix(nl + 1);
    }
    // The smallest valid file has three lines: header, KEY and END. The size test must come first,
    // because lines[0] and lines[1] are read right after it.
    if (lines.size() < 3 || lines[0] != kHeader || lines[1].substr(0, 4) != "KEY ") return false;
    if (!Unescape(lines[1].substr(4), data.spelling)) return false;
    // All lines but the header, KEY and END count as values: a file of 5 lines must end with "END
    // 2". The comparison is by text, so "END 02" is refused.
    const std::string expectedEnd = "END " + std::to_string(lines.size() - 3);
    if (lines.back() != expectedEnd) return false;
    std::unordered_set<std::string> seen;
    for (size_t i = 2; i + 1 < lines.size(); ++i) {
        const std::string_view line = lines[i];
        // Names have their '=' escaped, so the first one is the separator. Once the line is known
        // to begin with "VAL ", eq is at least 4 and eq - 4 below cannot wrap; the default value,
        // whose name is empty, has eq equal to 4.
        const size_t eq = line.find('=');
        if (line.substr(0, 4) != "VAL " || eq == std::string_view::npos) return false;
        std::string name, value;
        if (!Unescape(line.substr(4, eq - 4), name) || !Unescape(line.substr(eq + 1), value)) return false;
        if (!seen.insert(fs::FoldFileName(name)).second) return false;  // one name twice
        data.values.emplace_back(std::move(name), std::move(value));
    }
    return true;
}

LoadStatus Load(const stdfs::path& folder, KeyData& data) {
    data = {};
    const stdfs::path file = folder / kValueFileName;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    // Just a file that does not exist counts as NoFile, which writers may answer by creating one.
    // Other failures, such as missing permission or too many open files, must count as Damaged, or
    // a writer would replace values it could not read.
    if (fd < 0) return errno == ENOENT ? LoadStatus::NoFile : LoadStatus::Damaged;
    std::string text;
    char buffer[16384];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // A read error ends the loop like the end of the file does, so ok has to remember the
        // difference.
        if (n < 0) ok = false;
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return ok && Parse(text, data) ? LoadStatus::Ok : LoadStatus::Damaged;
}

bool Save(const stdfs::path& folder, const KeyData& data) {
    return fs::WriteFileAtomicHost(folder / kValueFileName, Serialize(data), 0600);
}

bool EnsureRegistryFolder() {
    if (!fs::EnsureFolder(fs::QuorvantHome(), 0700) || !fs::EnsureFolder(RegistryFolder(), 0700)) return false;
    // EnsureFolder alone does not show that the folder can be listed, so it is opened once as a
    // test.
    DIR* dir = ::opendir(RegistryFolder().c_str());
    if (dir == nullptr) return false;
    ::closedir(dir);
    return true;
}

bool MakeKeyFolder(const stdfs::path& folder) {
    // mkdir's mode is reduced by the process's umask; the chmod sets exactly 0700 whatever the
    // umask is. When the name already exists it must be a folder, since a plain file there gives
    // EEXIST too.
    if (::mkdir(folder.c_str(), 0700) == 0) return ::chmod(folder.c_str(), 0700) == 0;
    return errno == EEXIST && IsFolder(folder);
}

// Every change of the registry runs under this one lock: changes are rare, and
// one lock also covers keys that appear and disappear around a value.
class RegistryLock {
public:
    // The constructor reports failure through held() alone, so callers test that before they touch
    // anything. flock belongs to the open file, not to the process: a second RegistryLock in the
    // same process waits as well, and one created while the same thread still holds another would
    // wait forever.
    RegistryLock() {
        if (!EnsureRegistryFolder()) return;
        fd_ = ::open((RegistryFolder() / ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) return;
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(fd_);
                fd_ = -1;
                return;
            }
        }
    }
    ~RegistryLock() {
        if (fd_ >= 0) ::close(fd_);  // closing the last descriptor releases the lock
    }
    RegistryLock(const RegistryLock&) = delete;
    RegistryLock& operator=(const RegistryLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// The caller must hold the lock. Folders are made from the root downward, since mkdir creates one
// level at a time. A failure part of the way leaves the upper keys in place.
bool CreateKeyLocked(RootKey root, const std::vector<std::string>& key) {
    stdfs::path folder = RegistryFolder() / RootName(root);
    if (!MakeKeyFolder(folder)) return false;
    for (const auto& name : key) {
        folder /= FolderName(name);
        if (!MakeKeyFolder(folder)) return false;
        KeyData data;
        const LoadStatus status = Load(folder, data);
        // Only a key without a value file gets one, which records its spelling. An existing file
        // keeps its first spelling, and a damaged one is left untouched without making the
        // creation fail.
        if (status == LoadStatus::NoFile) {
            data.spelling = name;
            if (!Save(folder, data)) return false;
        }
    }
    return true;
}

}  // namespace

Registry::Registry(RootKey root) : root_(root) {}

void Registry::SetRootKey(RootKey root) {
    // The names in current_ belong to the old root and would point to another key under the new
    // one.
    CloseKey();
    root_ = root;
}

// With Software open, "App\Ui" gives Software, App, Ui, while "\App" gives just App. An empty path
// means the open key itself, or the root when none is open.
std::vector<std::string> Registry::FullPath(std::string_view path) const {
    std::vector<std::string> key;
    if (open_ && (path.empty() || path[0] != '\\')) key = current_;
    for (auto& name : SplitKeyPath(path)) key.push_back(std::move(name));
    return key;
}

bool Registry::OpenKey(std::string_view path, bool canCreate) {
    // The new path is worked out into a local first, because it may build on current_. The members
    // change only after the folder is known to exist, so a failed call leaves the old key and its
    // read-only state as they were.
    std::vector<std::string> key = FullPath(path);
    if (canCreate) {
        RegistryLock lock;
        if (!lock.held() || !CreateKeyLocked(root_, key)) return false;
    } else if (!IsFolder(KeyFolder(root_, key))) {
        return false;
    }
    current_ = std::move(key);
    open_ = true;
    readOnly_ = false;
    return true;
}

bool Registry::OpenKeyReadOnly(std::string_view path) {
    std::vector<std::string> key = FullPath(path);
    if (!IsFolder(KeyFolder(root_, key))) return false;
    current_ = std::move(key);
    open_ = true;
    readOnly_ = true;
    return true;
}

void Registry::CloseKey() {
    open_ = false;
    readOnly_ = false;
    current_.clear();
}

// Software and App give "\Software\App". An open root has no names and gives "\", which tells it
// apart from no open key, which gives an empty string.
std::string Registry::CurrentPath() const {
    std::string out;
    for (const auto& name : current_) out += "\\" + name;
    return open_ && out.empty() ? "\\" : out;
}

bool Registry::KeyExists(std::string_view path) const { return IsFolder(KeyFolder(root_, FullPath(path))); }

bool Registry::CreateKey(std::string_view path) {
    RegistryLock lock;
    return lock.held() && CreateKeyLocked(root_, FullPath(path));
}

bool Registry::DeleteKey(std::string_view path) {
    const std::vector<std::string> key = FullPath(path);
    if (key.empty()) return false;  // a root key stays
    RegistryLock lock;
    if (!lock.held()) return false;
    const stdfs::path folder = KeyFolder(root_, key);
    if (!IsFolder(folder)) return false;
    // Out of the tree in one rename, then removed at leisure: a reader sees the
    // whole key or none of it.
    static std::atomic<unsigned> counter{0};
    // The target lies in the registry's own folder because rename cannot cross file systems. The
    // process number and the counter keep deletions in progress apart, and key folders never begin
    // with a dot, so the name cannot be taken for a key.
    const stdfs::path doomed =
        RegistryFolder() / (".deleted-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    if (::rename(folder.c_str(), doomed.c_str()) != 0) return false;
    std::error_code ec;
    // The key is already gone for readers after the rename, so an error while removing the files
    // does not change the result.
    stdfs::remove_all(doomed, ec);
    return true;
}

bool Registry::ValueExists(std::string_view name) const { return ReadString(name).ok(); }

ReadResult Registry::ReadString(std::string_view name) const {
    ReadResult result;
    const stdfs::path folder = KeyFolder(root_, current_);
    if (!open_ || !IsFolder(folder)) {
        result.status = ReadResult::Status::Error;
        return result;
    }
    KeyData data;
    switch (Load(folder, data)) {
    case LoadStatus::Damaged: result.status = ReadResult::Status::Error; return result;
    // A key folder without a value file is a key without values, not an error.
    case LoadStatus::NoFile: result.status = ReadResult::Status::Missing; return result;
    case LoadStatus::Ok: break;
    }
    const auto it = data.Find(name);
    if (it == data.values.end()) {
        result.status = ReadResult::Status::Missing;
    } else {
        result.status = ReadResult::Status::Ok;
        result.value = it->second;
    }
    return result;
}

bool Registry::WriteString(std::string_view name, std::string_view value) {
    if (!open_ || readOnly_) return false;
    // The lock covers the Load as well as the Save; otherwise a value another process wrote
    // between the two would be overwritten by the older list.
    RegistryLock lock;
    const stdfs::path folder = KeyFolder(root_, current_);
    if (!lock.held() || !IsFolder(folder)) return false;
    KeyData data;
    const LoadStatus status = Load(folder, data);
    if (status == LoadStatus::Damaged) return false;
    // The file about to be created must carry the key's spelling, which GetKeyNames reads. A root
    // key has no name, so its KEY line stays empty.
    if (status == LoadStatus::NoFile && !current_.empty()) data.spelling = current_.back();
    if (auto it = data.Find(name); it != data.values.end())
        it->second = std::string(value);
    else
        data.values.emplace_back(std::string(name), std::string(value));
    return Save(folder, data);
}

bool Registry::DeleteValue(std::string_view name) {
    if (!open_ || readOnly_) return false;
    RegistryLock lock;
    const stdfs::path folder = KeyFolder(root_, current_);
    if (!lock.held() || !IsFolder(folder)) return false;
    KeyData data;
    if (Load(folder, data) != LoadStatus::Ok) return false;
    const auto it = data.Find(name);
    if (it == data.values.end()) return false;
    data.values.erase(it);
    return Save(folder, data);
}

std::optional<std::vector<std::string>> Registry::GetValueNames() const {
    const stdfs::path folder = KeyFolder(root_, current_);
    if (!open_ || !IsFolder(folder)) return std::nullopt;
    KeyData data;
    // With NoFile, data stays empty and the caller gets an empty list, which differs from nullopt:
    // the key exists and has no values.
    const LoadStatus status = Load(folder, data);
    if (status == LoadStatus::Damaged) return std::nullopt;
    std::vector<std::string> names;
    for (const auto& v : data.values) names.push_back(v.first);
    return names;
}

std::optional<std::vector<std::string>> Registry::GetKeyNames() const {
    if (!open_) return std::nullopt;
    const stdfs::path folder = KeyFolder(root_, current_);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return std::nullopt;
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view entry(e->d_name);
        if (entry.empty() || entry[0] == '.' || entry == kValueFileName) continue;
        const stdfs::path sub = folder / std::string(entry);
        if (!IsFolder(sub)) continue;
        KeyData data;
        // A damaged or missing value file does not hide the key; it is listed under the name
        // recovered from its folder.
        if (Load(sub, data) == LoadStatus::Ok && !data.spelling.empty())
            names.push_back(data.spelling);
        else
            names.push_back(NameFromFolder(entry));
    }
    ::closedir(dir);
    // Names that compare equal without case are put in byte order, so the result does not depend
    // on the order in which readdir delivers them.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const int c = fs::CompareFileName(a, b);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

bool Registry::RegistryAvailable() { return EnsureRegistryFolder(); }

stdfs::path Registry::ValueFile(RootKey root, std::string_view absolutePath) {
    return KeyFolder(root, SplitKeyPath(absolutePath)) / kValueFileName;
}

}  // namespace win
