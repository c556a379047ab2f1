#pragma once
// The workstation and the one boundary where a Windows path becomes a host path.
//
// A workstation is the folder $QUORVANT_HOME: drive_c/ (drive C:, holding WINDOWS),
// drives/<letter> (one symbolic link per drive letter), run/ and, owned by other
// layers, registry/. Drive Z: is the host root, so "/x/y" and "Z:\x\y" are one file.
#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fs {

// $QUORVANT_HOME (read on every call), else ~/.local/share/quorvant; always absolute.
std::filesystem::path QuorvantHome();
// $QUORVANT_HOME/run, where locks of named mutexes and the message bus live.
std::filesystem::path RunFolder();

// Creates what is missing of the workstation: the home (0700), drive_c,
// drive_c/WINDOWS, drives/ with c -> drive_c and z -> /, and run/ (0700).
// Existing drive links are left as they are. False when something cannot be made.
bool EnsureWorkstation();
// Creates a folder and any missing parents; the folder itself gets mode when
// this call creates it. True when it exists as a folder afterwards.
bool EnsureFolder(const std::filesystem::path& folder, mode_t mode);

// Points a drive letter (either case) at a host folder, replacing an earlier mapping.
bool MapDrive(char letter, const std::filesystem::path& hostFolder);
// Where a drive letter points; C: and Z: have their defaults even before
// EnsureWorkstation. Nothing for a letter that is not mapped.
std::optional<std::filesystem::path> DriveTarget(char letter);

// Maps a Windows path (or a host path) to the host file system.
//  "X:\a\b"               through the drive map ("X:a" counts from the drive's root)
//  "\\server\share\a"     through the mount table (cifs/smb3 "//server/share",
//                         nfs "server:/share", either without regard to case);
//                         an empty path when the share is not mounted
//  "/a/b" or "\a\b"       a host path (the root of drive Z:)
//  "a\b"                  relative to the current folder
// '\' and '/' both separate; "." and ".." fold lexically and never climb above the
// root of a drive or share. Each component that exists is found without regard to
// case (the exact spelling first, else the first match in byte order); the first
// component that does not exist and all after it keep the spelling given.
std::filesystem::path ResolvePath(std::string_view winPath);
// ResolvePath, and the stat of what the host path names (links followed): false,
// with errno set, when it names nothing (host is still the path ResolvePath gives).
bool ResolveExisting(std::string_view winPath, std::filesystem::path& host, struct stat& st);

// The entry of a host folder that spells name without regard to case; nothing when
// none does. On a local file system the folder's listing is kept between calls
// while the folder's change times show that nothing was added, removed or renamed
// in it since; a name the kept listing lacks is looked for in the folder itself.
std::optional<std::string> FindCaseInsensitive(const std::filesystem::path& hostFolder, std::string_view name);

// Whether a folder's times, as stat gave them just after the real-time clock read
// now, must move with any later change in the folder: false while a change within
// the file system's timestamp granularity could still carry the same times. Only
// a listing read when they must is kept.
bool FolderTimesWillMove(const struct stat& folder, const struct timespec& now);

// Whether every process of this machine sees each change of files on the device at
// once, in their pages and in their folders' times: true for the local file systems,
// false for network ones, where another workstation's change shows only after the
// client's caches let it (asked once per device; p is a path on it).
bool IsLocalFileSystem(const std::filesystem::path& p, dev_t device);

// The Windows form of a host path: the drive whose folder is the longest prefix
// of the path, Z: when no other drive holds it ("C:\QVDATA\Yclient.lf").
std::string ToWindowsPath(const std::filesystem::path& hostPath);

struct MountEntry {
    std::string source;  // "//server/share", "server:/share", "/dev/sda1"
    std::string target;  // the host folder it is mounted on
    std::string type;    // "cifs", "smb3", "nfs", "nfs4", "ext4", ...
};
// The mount table with its octal escapes ("\040" for a blank) decoded.
// Empty when the table cannot be read.
std::vector<MountEntry> ReadMountTable(const std::filesystem::path& table = "/proc/self/mounts");
// Tests point UNC resolution at a mount table of their own; nothing restores
// /proc/self/mounts.
void SetMountTableForTest(std::optional<std::filesystem::path> table);

// The folder of the running executable in Windows form, without a trailing
// backslash ("Z:\opt\quorvant\bin"), and the executable itself.
std::string ProgramFolder();
std::string ProgramFile();
// Tests stand a host folder in for the executable's folder; nothing restores it.
void SetProgramFolderForTest(std::optional<std::filesystem::path> hostFolder);

// The Windows folder as the system sees it: "C:\WINDOWS".
std::string WindowsFolder();

}  // namespace fs
