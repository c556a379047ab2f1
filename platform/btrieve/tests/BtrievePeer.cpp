// A second process for the record manager's tests: runs the calls its parent
// writes to its standard input (see BtrKit.h) and answers each with one line.
//
// With --crash-shim every SQLite file goes through a VFS that counts the calls
// which change a file on disk (write, truncate, sync, delete); after "arm n" the
// n-th of them kills the process with SIGKILL before it happens. Stepping n from
// 1 up kills the process once at every point where the disk could differ.
#include <signal.h>
#include <unistd.h>
#include <sqlite3.h>

#include <cstring>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "platform/btrieve/tests/BtrKit.h"

namespace {

long gCountdown = 0;  // 0: not armed

void Tick() {
    if (gCountdown > 0 && --gCountdown == 0) ::raise(SIGKILL);
}

sqlite3_vfs* gReal = nullptr;

struct ShimFile {
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f)->real; }

int Close(sqlite3_file* f) {
    const int rc = Real(f)->pMethods ? Real(f)->pMethods->xClose(Real(f)) : SQLITE_OK;
    return rc;
}
int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), p, n, o); }
int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
    Tick();
    return Real(f)->pMethods->xWrite(Real(f), p, n, o);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    Tick();
    return Real(f)->pMethods->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags) {
    Tick();
    return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int Lock(sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); }
int Unlock(sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); }
int CheckReserved(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file* f, int a, int b, int c, void volatile** p) {
    return Real(f)->pMethods->xShmMap(Real(f), a, b, c, p);
}
int ShmLock(sqlite3_file* f, int a, int b, int c) { return Real(f)->pMethods->xShmLock(Real(f), a, b, c); }
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int d) { return Real(f)->pMethods->xShmUnmap(Real(f), d); }
int Fetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return Real(f)->pMethods->xFetch(Real(f), o, n, p); }
int Unfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), o, p); }

const sqlite3_io_methods kMethods = {3,        Close,   Read,        Write,       Truncate,  Sync,
                                     FileSize, Lock,    Unlock,      CheckReserved, FileControl, SectorSize,
                                     DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap, Fetch, Unfetch};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* s = reinterpret_cast<ShimFile*>(f);
    s->real = reinterpret_cast<sqlite3_file*>(s + 1);
    // Creating a journal or a super-journal puts a new file on the disk.
    if (flags & SQLITE_OPEN_CREATE && !(flags & SQLITE_OPEN_MAIN_DB)) Tick();
    const int rc = gReal->xOpen(gReal, name, s->real, flags, outFlags);
    s->base.pMethods = s->real->pMethods ? &kMethods : nullptr;
    return rc;
}
int Delete(sqlite3_vfs*, const char* name, int syncDir) {
    Tick();
    return gReal->xDelete(gReal, name, syncDir);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) { return gReal->xAccess(gReal, name, flags, out); }
int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) { return gReal->xFullPathname(gReal, name, n, out); }
void* DlOpen(sqlite3_vfs*, const char* name) { return gReal->xDlOpen(gReal, name); }
void DlError(sqlite3_vfs*, int n, char* out) { gReal->xDlError(gReal, n, out); }
void (*DlSym(sqlite3_vfs*, void* h, const char* name))(void) { return gReal->xDlSym(gReal, h, name); }
void DlClose(sqlite3_vfs*, void* h) { gReal->xDlClose(gReal, h); }
int Randomness(sqlite3_vfs*, int n, char* out) { return gReal->xRandomness(gReal, n, out); }
int Sleep(sqlite3_vfs*, int us) { return gReal->xSleep(gReal, us); }
int CurrentTime(sqlite3_vfs*, double* out) { return gReal->xCurrentTime(gReal, out); }
int GetLastError(sqlite3_vfs*, int n, char* out) { return gReal->xGetLastError(gReal, n, out); }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return gReal->xCurrentTimeInt64(gReal, out); }

sqlite3_vfs gShim;

void InstallShim() {
    gReal = sqlite3_vfs_find(nullptr);
    gShim = *gReal;
    gShim.iVersion = 2;
    gShim.szOsFile = static_cast<int>(sizeof(ShimFile)) + gReal->szOsFile;
    gShim.zName = "qv-crash-shim";
    gShim.pNext = nullptr;
    gShim.xOpen = Open;
    gShim.xDelete = Delete;
    gShim.xAccess = Access;
    gShim.xFullPathname = FullPathname;
    gShim.xDlOpen = DlOpen;
    gShim.xDlError = DlError;
    gShim.xDlSym = DlSym;
    gShim.xDlClose = DlClose;
    gShim.xRandomness = Randomness;
    gShim.xSleep = Sleep;
    gShim.xCurrentTime = CurrentTime;
    gShim.xGetLastError = GetLastError;
    gShim.xCurrentTimeInt64 = CurrentTimeInt64;
    sqlite3_vfs_register(&gShim, 1);
}

// Stands for another process committing to a file: takes SQLite's exclusive lock
// on it and lets it go, over and over, now and then with a real change (which
// moves the file's change counter and makes the commit sync). Runs until killed.
[[noreturn]] void Hammer(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(db, 10000);
    std::cout << 0 << std::endl;
    for (unsigned round = 0;; ++round) {
        sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        if (round % 16 == 0) sqlite3_exec(db, "UPDATE qv_spec SET block = block", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        // A breath between commits, as between two workstations' writes: SQLite's
        // locks are not fair, and without it nobody else ever gets in.
        ::usleep(100);
    }
}

// Locks the record of a key value, updates it and lets it go, rounds times; a
// lock the other side holds is tried again. Answers how many updates met 80.
std::string LockAndUpdate(btrtest::Handle& h, int keyNumber, const std::string& key, int rounds) {
    int conflicts = 0, other = 0;
    for (int i = 0; i < rounds; ++i) {
        std::string rec;
        int status;
        while ((status = h.Get(btrieve::OpGetEqual + btrieve::LockSingleNoWait, keyNumber, key, rec)) ==
               btrieve::StatusRecordLocked) {
        }
        if (status != btrieve::StatusOk) {
            ++other;
            continue;
        }
        rec[rec.size() - 1] = static_cast<char>('a' + i % 26);
        status = h.Update(rec, keyNumber);
        if (status == btrieve::StatusConflict) ++conflicts;
        else if (status != btrieve::StatusOk) ++other;
        std::string none;
        h.Call(btrieve::OpUnlock, none, 0);
    }
    return std::to_string(conflicts) + " " + std::to_string(other);
}

std::string Token(std::istringstream& in) {
    std::string t;
    in >> t;
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--crash-shim") == 0) InstallShim();
    std::map<int, btrtest::Handle> slots;
    sqlite3* held = nullptr;
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        const std::string cmd = Token(in);
        if (cmd == "exit") break;
        if (cmd == "open") {
            const int slot = std::stoi(Token(in));
            const int mode = std::stoi(Token(in));
            std::string path;
            std::getline(in >> std::ws, path);
            std::cout << slots[slot].Open(path, mode) << std::endl;
        } else if (cmd == "sqlhold") {
            // SQLite's exclusive lock on a file, held until sqlrelease.
            std::string path;
            std::getline(in >> std::ws, path);
            sqlite3_open_v2(path.c_str(), &held, SQLITE_OPEN_READWRITE, nullptr);
            std::cout << sqlite3_exec(held, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) << std::endl;
        } else if (cmd == "sqlreserve") {
            // SQLite's write lock on a file, as a writer holds it until it commits.
            std::string path;
            std::getline(in >> std::ws, path);
            sqlite3_open_v2(path.c_str(), &held, SQLITE_OPEN_READWRITE, nullptr);
            std::cout << sqlite3_exec(held, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) << std::endl;
        } else if (cmd == "sqlrelease") {
            const int rc = sqlite3_exec(held, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(held);
            held = nullptr;
            std::cout << rc << std::endl;
        } else if (cmd == "rename") {
            const std::string from = Token(in);
            const std::string to = Token(in);
            std::cout << btrieve::RenameDataFile(from, to) << std::endl;
        } else if (cmd == "hammer") {
            std::string path;
            std::getline(in >> std::ws, path);
            Hammer(path);
        } else if (cmd == "lockloop") {
            const int slot = std::stoi(Token(in));
            const int keyNumber = std::stoi(Token(in));
            const std::string key = btrtest::Unhex(Token(in));
            const int rounds = std::stoi(Token(in));
            std::cout << LockAndUpdate(slots[slot], keyNumber, key, rounds) << std::endl;
        } else if (cmd == "arm") {
            gCountdown = std::stol(Token(in));
            std::cout << 0 << std::endl;
        } else if (cmd == "op") {
            const int code = std::stoi(Token(in));
            const int slot = std::stoi(Token(in));
            const int keyNumber = std::stoi(Token(in));
            const std::string dataArg = Token(in);
            const std::string keyArg = Token(in);
            std::string data;
            if (dataArg.size() > 1 && dataArg[0] == '=')
                data.assign(std::stoul(dataArg.substr(1)), '\0');
            else if (dataArg != "-")
                data = btrtest::Unhex(dataArg);
            std::string key = btrtest::KeyBuf(keyArg == "-" ? std::string() : btrtest::Unhex(keyArg));
            const int status = slots[slot].Call(code, data, key, keyNumber);
            std::cout << status << " " << (data.empty() ? "-" : btrtest::Hex(data)) << " "
                      << btrtest::Hex(key.substr(0, 32)) << std::endl;
        } else {
            std::cout << -1 << std::endl;
        }
    }
    return 0;
}
