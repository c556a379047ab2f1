#pragma once
// What the record manager's tests share: a handle over one position block, specs
// built in a line, and a second process (btrieve_peer) driven over a pipe.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/btrieve/Btrieve.h"

namespace btrtest {

using namespace btrieve;

// The record manager's key buffer as the callers pass it: 256 bytes, zero padded.
std::string KeyBuf(std::string_view key = {});

class Handle {
public:
    Handle() = default;
    ~Handle();
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    int Open(const std::string& path, int mode = OpenNormal);
    int Close();
    // Any operation: data in and out (resized to the length the call reports), key
    // buffer in and out (256 bytes).
    int Call(int op, std::string& data, std::string& key, int keyNumber);
    int Call(int op, std::string& data, int keyNumber);

    int Insert(std::string& record, int keyNumber = 0);
    int Update(std::string& record, int keyNumber);
    int Delete();
    // A keyed read into a buffer of the record length; out holds the record.
    int Get(int op, int keyNumber, std::string_view key, std::string& out);
    int Get(int op, int keyNumber, std::string& out) { return Get(op, keyNumber, {}, out); }
    int Step(int op, std::string& out);
    std::uint32_t Position();
    int RecordCount();
    FileStat Stat();

    int recordLength = 0;
    unsigned char pb[PositionBlockSize] = {};
    bool open = false;
};

int Create(const std::string& path, const FileSpec& spec, int keyNumber = 0);

// Key 0: the 4-byte autoincrement number at 1; further keys follow in the call.
KeySpec AutoKey();
KeySpec StringKey(std::uint16_t position, std::uint16_t length, bool duplicates, bool modifiable = true);
FileSpec Spec(std::uint16_t recordLength, std::vector<KeySpec> keys);

// A record of the given length: four zero bytes (a new autoincrement number), then
// the text at position 5, blank-padded.
std::string Record(int length, std::string_view from5);
std::string Text(const std::string& record, int position, int length);
std::uint32_t AutoNumber(const std::string& record);

// Records in the key's order, as text from position 5 (trailing blanks cut).
std::vector<std::string> Walk(Handle& h, int keyNumber, int length = 0);

std::string Hex(std::string_view bytes);
std::string Unhex(std::string_view hex);

// Another process that runs record-manager calls on command:
//   open <slot> <mode> <path>         -> status
//   op <code> <slot> <key#> <data> <key>
//        data: "-" none, "=N" N zero bytes, else hex; key: "-" 256 zero bytes, else hex
//        -> "<status> <data out hex> <key out hex (first 32 bytes)>"
//   arm <n>    the n-th file write, sync, truncate or delete from now kills the process
//   sqlhold <path> / sqlrelease   SQLite's own exclusive lock on the file, taken and let go
//   sqlreserve <path>             SQLite's own write lock on the file (let go by sqlrelease)
//   rename <from> <to>   the whole-file rename -> status
//   hammer <path>  takes and drops SQLite's exclusive lock on the file until killed
//   lockloop <slot> <key#> <key hex> <rounds>
//        locks the record of that key, updates it, unlocks, rounds times
//        -> "<updates answered 80> <other failures>"
//   exit
class Peer {
public:
    explicit Peer(bool crashShim = false);
    ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    // The reply line; empty once the peer is gone.
    std::string Send(const std::string& line);
    int Status(const std::string& line);
    int Open(int slot, const std::string& path, int mode = OpenNormal);
    int Op(int code, int slot, int keyNumber, const std::string& data = "-", const std::string& key = "-");
    // Stat in the peer: the records of the file its slot has open, -1 when it fails.
    int RecordCount(int slot);
    void Kill();
    // Waits for the process to end; true when it was killed by a signal.
    bool WaitKilled();
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string pending_;
    bool reaped_ = false;
};

}  // namespace btrtest
