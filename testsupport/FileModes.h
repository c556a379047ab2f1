#pragma once
// What tests of a folder shared by several users of one group need: the umask set for a
// scope, a file's mode and group, and a second group to give a folder.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// The umask for the object's lifetime; the one before comes back afterwards.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(previous_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t previous_;
};

// Permission bits as they are written ("0664"), so that a failure reads at a glance.
inline std::string Octal(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// The permission bits of the entry itself (a link is not followed), or "missing".
inline std::string ModeOf(const std::filesystem::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? Octal(st.st_mode) : "missing";
}

inline std::optional<gid_t> GroupOf(const std::filesystem::path& p) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) return std::nullopt;
    return st.st_gid;
}

// A group other than this process's own that it may give a folder: one of its
// supplementary groups, or for root any number at all (the kernel asks for no entry in
// /etc/group). Nothing when an ordinary user has no second group.
inline std::optional<gid_t> SecondGroup() {
    const gid_t own = ::getegid();
    if (::geteuid() == 0) return own == 4242 ? gid_t(4243) : gid_t(4242);
    const int n = ::getgroups(0, nullptr);
    if (n <= 0) return std::nullopt;
    std::vector<gid_t> groups(static_cast<size_t>(n));
    const int got = ::getgroups(n, groups.data());
    for (int i = 0; i < got; ++i)
        if (groups[static_cast<size_t>(i)] != own) return groups[static_cast<size_t>(i)];
    return std::nullopt;
}

// Gives a folder the group and the setgid bit, so that what is made in it takes the group.
inline bool MakeSetgidFolder(const std::filesystem::path& folder, gid_t group) {
    return ::chown(folder.c_str(), static_cast<uid_t>(-1), group) == 0 && ::chmod(folder.c_str(), 02775) == 0;
}

}  // namespace testsupport
