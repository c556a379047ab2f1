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
};
// The entries of one folder whose names match the pattern's last part (Windows
// wildcards, see MatchesMask), sorted by name without regard to case. Folders
// come back only when asked for; "." and ".." never.
std::vector<FoundFile> FindFiles(std::string_view winPattern, bool includeFolders = false);

std::optional<std::time_t> FileAge(std::string_view winPath);
bool SetFileAge(std::string_view winPath, std::time_t mtime);

// Copies bytes, permission bits and modification time. The copy is written
// under a temporary name beside the target and renamed over it, so the target
// is never seen half-written. With failIfExists an existing target is left alone.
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
// it, fsync of the folder. An existing file keeps its permission bits.
bool WriteFileAtomic(std::string_view winPath, std::string_view bytes);
bool WriteFileAtomicHost(const std::filesystem::path& hostPath, std::string_view bytes, mode_t mode = 0644);

// Temporary files of the writers above begin with this; listings leave them out.
inline constexpr std::string_view kTempPrefix = ".~qv-";

}  // namespace fs
