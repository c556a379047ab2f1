#pragma once
// The bus's files under $QUORVANT_HOME/run/bus (mode 0700), shared by every process of
// the workstation:
//   .lock          flock taken around every change of a table below
//   messages       one registered message name a line; line n is message 0xC000 + n
//   atoms          one global atom a line, "<count> <name>" or "-" for a free slot;
//                  line n is atom 0xC000 + n
//   handles        the next window handle
//   windows/       per window: <hwnd>.win (its description), <hwnd>.sock (where it
//                  listens) and <hwnd>.lock (held by its process while it lives)
// A table is rewritten as a whole under a temporary name and renamed over the old one,
// so a reader without the lock sees the old table or the new one, and a process that
// dies in the middle leaves the old one behind (and the kernel drops its lock). These
// files describe the running programs only; nothing is synced to disk.
//
// Whoever can write in these folders can pose as any window and plant links where the
// bus writes, so the folders must be this user's with mode 0700, and every file the bus
// makes there is made afresh, never opened through a link left in its place.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bus::detail {

std::filesystem::path BusFolder();
std::filesystem::path WindowsFolder();
// Makes run/, run/bus/ and run/bus/windows/ (0700) when missing, and gives an existing
// one of this user's mode 0700. False, with error (when given) saying why, when one is
// a link, not a folder, or another user's: nothing of the bus is then used.
bool EnsureFolders(std::string* error = nullptr);

// Opens a lock file of the bus (made, mode 0600, when missing) and locks it; wait says
// whether to wait for a lock that is held (else -1 with errno EWOULDBLOCK). The file is
// locked only while its name still names it, so nobody holds a file that its last
// holder removed. A link in its place, or anything but a plain file of this user, is
// not the bus's: it goes, and a file of the bus's own takes its place.
int OpenLocked(const std::filesystem::path& file, bool wait);

// The bus's change lock, held for the object's life.
class TableLock {
public:
    TableLock();
    ~TableLock();
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// The lines of a table; a missing file (or a link in its place) is an empty table, an
// unreadable one nothing.
std::optional<std::vector<std::string>> ReadLines(const std::filesystem::path& file);
bool WriteLines(const std::filesystem::path& file, const std::vector<std::string>& lines);
bool WriteFileReplacing(const std::filesystem::path& file, std::string_view bytes);

// Names in a line-based file: '%' and control bytes become %XX; every other byte stays.
std::string Escape(std::string_view bytes);
std::string Unescape(std::string_view text);

// Names of messages, atoms, classes and captions compare without regard to case
// (Windows-1252 letters included).
bool SameName(std::string_view a, std::string_view b);

}  // namespace bus::detail
