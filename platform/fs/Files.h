#pragma once
// File operations on Windows paths. Every path goes through ResolvePath, so each
// existing part of it is found without regard to case and a new file takes the
// spelling it is created with. Ordinary failures are results (false, nothing),
// never exceptions.
#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fs {

bool FileExists(std::string_view winPath);       // anything but a folder
bool DirectoryExists(std::string_view winPath);

struct FoundFile {
    std::string name;  // as spelled on disk
    bool isFolder = false;
    std::uint64_t size = 0;
    std::time_t mtime = 0;
    // The entry itself: its folder on the host and its name as found.
    std::filesystem::path host;
};
// The entries of one folder whose names match the pattern's last part (Windows
// wildcards, see MatchesMask), sorted by name without regard to case. Folders
// come back only when asked for; "." and ".." never.
//
// A name on disk may hold a '\' (a file from an archive made on Windows, or one
// planted there): it is one entry of its folder all the same. Act on what was found
// through FindEntry, DeleteFoundFile or the entry's host path, never through a path
// built from the folder and the name, which would take the '\' for a separator.
std::vector<FoundFile> FindFiles(std::string_view winPattern, bool includeFolders = false);
// The entry of a folder that a name found there names: the folder resolved as any
// path, the name taken whole as one entry of it (its exact spelling first, else the
// first that differs only by case). Nothing when there is none, or when the name
// could not be an entry ("", ".", "..", one holding '/').
std::optional<FoundFile> FindEntry(std::string_view winFolder, std::string_view name);
// Deletes the entry found, a file (or a link) but never a folder.
bool DeleteFoundFile(const FoundFile& entry);

std::optional<std::time_t> FileAge(std::string_view winPath);
bool SetFileAge(std::string_view winPath, std::time_t mtime);

// Copies bytes and modification time. The copy takes the usual mode (NewFileMode),
// without write permission when the source has none for its owner, as a read-only
// file stays read-only. It is written under a temporary name beside the target and
// renamed over it, so the target is never seen half-written. With failIfExists an
// existing target is left alone.
bool CopyFile(std::string_view source, std::string_view target, bool failIfExists);
// Renames or moves a file or folder; refuses when the target exists (a change of
// case only of the same entry is allowed).
bool RenameFile(std::string_view oldName, std::string_view newName);
bool DeleteFile(std::string_view winPath);       // files only
bool CreateDir(std::string_view winPath);        // one level; the parent must exist
bool ForceDirectories(std::string_view winPath);  // every missing level
bool RemoveDir(std::string_view winPath);        // an empty folder

std::optional<std::string> ReadFileBytes(std::string_view winPath);
// Replaces the file as a whole: a temporary file beside it, fsync, rename over
// it, fsync of the folder. An existing file keeps its permission bits, a new one
// takes the usual mode.
bool WriteFileAtomic(std::string_view winPath, std::string_view bytes);
// The same on a host path; the file gets mode when one is given, else the usual mode.
bool WriteFileAtomicHost(const std::filesystem::path& hostPath, std::string_view bytes,
                         std::optional<mode_t> mode = std::nullopt);

// Files made in a data folder. Workstations share the folder as different users of one
// group, so a new file takes the usual mode, 0666 less this process's umask (with 002
// the group may write it), and keeps the group the kernel gives it (a setgid folder's
// own); and nothing made or truncated there is opened through a symbolic link.
mode_t NewFileMode();
// A new file under a fresh hidden name (kTempPrefix) in the folder of target, a host
// path: open for reading and writing, close-on-exec, mode NewFileMode(). The name is
// made exclusively, so a link planted under it is never followed. The name goes to
// tempPath; -1 with errno set when no file can be made.
int CreateTempBeside(const std::filesystem::path& target, std::filesystem::path& tempPath);
// open(2) of a host path with flags (the access mode, O_CREAT, O_TRUNC, O_APPEND,
// O_EXCL...), close-on-exec, failing with ELOOP rather than following a symbolic link
// at the last name; a file it makes takes the usual mode. -1 with errno set on failure.
int OpenNoFollow(const std::filesystem::path& hostPath, int flags);

// Temporary files of the writers above begin with this; listings leave them out.
inline constexpr std::string_view kTempPrefix = ".~qv-";

}  // namespace fs
