/*
 * Wraps the raw BTRV call for the tests and runs a second process for them to work against. A
 * Handle keeps one position block and turns strings into buffers with lengths; it has to be opened
 * first, since opening learns the record length by which later reads size their buffers. The free
 * functions build file descriptions and records and take them apart again, sharing one layout: an
 * autoincrement number in the first four bytes, text from position 5. A Peer drives its process
 * over two pipes, one command line and one reply line at a time, and can kill it midway.
 */
#include "platform/btrieve/tests/BtrKit.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace btrtest {

// Pads the key with zeros to 256 bytes: "A1" becomes two characters and 254 zeros. A longer key is
// cut, and one of 256 bytes or more leaves no terminating zero.
std::string KeyBuf(std::string_view key) {
    std::string k(256, '\0');
    if (!key.empty()) std::memcpy(k.data(), key.data(), std::min<size_t>(key.size(), 256));
    return k;
}

Handle::~Handle() {
    if (open) Close();
}

int Handle::Open(const std::string& path, int mode) {
    std::string key = KeyBuf(path);
    std::string data;
    int len = 0;
    const int status = BTRV(OpOpen, pb, data.data(), &len, key.data(), mode);
    if (status == StatusOk) {
        open = true;
        // Stat works through the position block, so it can only follow a successful open.
        recordLength = Stat().spec.recordLength;
    }
    return status;
}

int Handle::Close() {
    std::string data, key = KeyBuf();
    const int status = Call(OpClose, data, key, 0);
    // After a failed close the flag stays set, and the destructor tries once more.
    if (status == StatusOk) open = false;
    return status;
}

// The size of data goes in as the buffer length, and data is then cut to the length that comes
// back. A returned length that is negative or larger than the buffer leaves the size alone. The
// caller's key is widened to 256 bytes in place.
int Handle::Call(int op, std::string& data, std::string& key, int keyNumber) {
    int len = static_cast<int>(data.size());
    if (key.size() < 256) key.resize(256, '\0');
    const int status = BTRV(op, pb, data.data(), &len, key.data(), keyNumber);
    if (len >= 0 && static_cast<size_t>(len) <= data.size()) data.resize(static_cast<size_t>(len));
    return status;
}

int Handle::Call(int op, std::string& data, int keyNumber) {
    std::string key = KeyBuf();
    return Call(op, data, key, keyNumber);
}

int Handle::Insert(std::string& record, int keyNumber) { return Call(OpInsert, record, keyNumber); }

int Handle::Update(std::string& record, int keyNumber) { return Call(OpUpdate, record, keyNumber); }

int Handle::Delete() {
    std::string data;
    return Call(OpDelete, data, 0);
}

// The output is sized anew because an earlier Call may have shortened it. This happens before the
// key is copied, so key must not be a view into out.
int Handle::Get(int op, int keyNumber, std::string_view key, std::string& out) {
    out.assign(static_cast<size_t>(recordLength), '\0');
    std::string k = KeyBuf(key);
    return Call(op, out, k, keyNumber);
}

int Handle::Step(int op, std::string& out) {
    out.assign(static_cast<size_t>(recordLength), '\0');
    return Call(op, out, 0);
}

// Puts the four bytes together lowest first: 02 01 00 00 gives 258. The cast to unsigned char
// keeps a byte above 127 from spreading its sign over the higher bits. A failed call gives 0.
std::uint32_t Handle::Position() {
    std::string data(4, '\0');
    if (Call(OpGetPosition, data, 0) != StatusOk) return 0;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(data[i])) << (8 * i);
    return v;
}

// Call trims the 4096 bytes to the length returned before they are parsed. When the call fails,
// the caller gets a default FileStat and no sign of the error.
FileStat Handle::Stat() {
    std::string data(4096, '\0');
    FileStat stat;
    if (Call(OpStat, data, 0) == StatusOk) ParseStatBlock(data, stat);
    return stat;
}

int Handle::RecordCount() { return static_cast<int>(Stat().recordCount); }

int Create(const std::string& path, const FileSpec& spec, int keyNumber) {
    std::string block = BuildCreateBlock(spec);
    std::string key = KeyBuf(path);
    unsigned char pb[PositionBlockSize] = {};
    int len = static_cast<int>(block.size());
    return BTRV(OpCreate, pb, block.data(), &len, key.data(), keyNumber);
}

KeySpec AutoKey() {
    KeySpec k;
    // Positions count from one, so this covers the first four bytes, the same ones that Record
    // zeroes and AutoNumber reads.
    k.segments.push_back(KeySegment{1, 4, TypeAutoIncrement});
    return k;
}

KeySpec StringKey(std::uint16_t position, std::uint16_t length, bool duplicates, bool modifiable) {
    KeySpec k;
    k.duplicates = duplicates;
    k.modifiable = modifiable;
    k.segments.push_back(KeySegment{position, length, TypeString});
    return k;
}

FileSpec Spec(std::uint16_t recordLength, std::vector<KeySpec> keys) {
    FileSpec s;
    s.recordLength = recordLength;
    s.keys = std::move(keys);
    return s;
}

// Record(10, "Anna") gives four zero bytes, "Anna" and two spaces. Text that does not fit is cut;
// length must be at least 4.
std::string Record(int length, std::string_view from5) {
    std::string r(static_cast<size_t>(length), ' ');
    std::memset(r.data(), 0, 4);
    if (!from5.empty()) std::memcpy(r.data() + 4, from5.data(), std::min<size_t>(from5.size(), static_cast<size_t>(length - 4)));
    return r;
}

std::string Text(const std::string& record, int position, int length) {
    return record.substr(static_cast<size_t>(position - 1), static_cast<size_t>(length));
}

std::uint32_t AutoNumber(const std::string& record) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(record[i])) << (8 * i);
    return v;
}

// Returns the text after the four number bytes in key order, without trailing spaces; a length of
// 0 takes the whole rest. An error ends the walk just as the end of the file does, so a short
// result can mean either.
std::vector<std::string> Walk(Handle& h, int keyNumber, int length) {
    std::vector<std::string> out;
    std::string rec;
    for (int st = h.Get(OpGetFirst, keyNumber, rec); st == StatusOk; st = h.Get(OpGetNext, keyNumber, rec)) {
        std::string t = length ? rec.substr(4, static_cast<size_t>(length)) : rec.substr(4);
        while (!t.empty() && t.back() == ' ') t.pop_back();
        out.push_back(t);
    }
    return out;
}

std::string Hex(std::string_view bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

// Takes the digits in pairs and drops an odd one at the end; std::stoi throws on a pair that does
// not start with a hex digit.
std::string Unhex(std::string_view hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

Peer::Peer(bool crashShim) {
    // A peer killed on purpose must not take us with it when we write to it.
    ::signal(SIGPIPE, SIG_IGN);
    int toPeer[2], fromPeer[2];
    // Close-on-exec keeps the original pipe ends out of the peer; the dup2 actions below give it
    // copies as its standard input and output, which stay open. Without the flag the peer would
    // hold the write end of its own input and never see it end.
    if (::pipe2(toPeer, O_CLOEXEC) != 0 || ::pipe2(fromPeer, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toPeer[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromPeer[1], 1);
    std::string program = QV_BTRIEVE_PEER;
    std::vector<char*> argv = {program.data()};
    std::string shim = "--crash-shim";
    if (crashShim) argv.push_back(shim.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start " + program);
    posix_spawn_file_actions_destroy(&actions);
    ::close(toPeer[0]);
    ::close(fromPeer[1]);
    // With the peer's ends closed on this side, reading out_ reports the end of the stream once
    // the peer is gone, which is how Send notices.
    in_ = toPeer[1];
    out_ = fromPeer[0];
}

// Asks a peer that is still running to exit, closes the pipes so that its input ends in either
// case, and then waits for it, so that no zombie process remains.
Peer::~Peer() {
    if (in_ >= 0 && !reaped_) {
        const char bye[] = "exit\n";
        [[maybe_unused]] auto n = ::write(in_, bye, sizeof bye - 1);
    }
    if (in_ >= 0) ::close(in_);
    if (out_ >= 0) ::close(out_);
    if (!reaped_ && pid_ > 0) {
        int status;
        ::waitpid(pid_, &status, 0);
    }
}

// Returns one reply without its newline, or an empty string if the peer cannot be written to or
// read from. A read may bring more than one line: of "0\n3" the call returns "0" and leaves "3" in
// pending_ for the next.
std::string Peer::Send(const std::string& line) {
    const std::string l = line + "\n";
    if (::write(in_, l.data(), l.size()) != static_cast<ssize_t>(l.size())) return {};
    for (;;) {
        const size_t nl = pending_.find('\n');
        if (nl != std::string::npos) {
            std::string reply = pending_.substr(0, nl);
            pending_.erase(0, nl + 1);
            return reply;
        }
        char buf[4096];
        const ssize_t n = ::read(out_, buf, sizeof buf);
        if (n <= 0) return {};
        pending_.append(buf, static_cast<size_t>(n));
    }
}

// Only the leading number of the reply counts, and -1 stands for no reply.
int Peer::Status(const std::string& line) {
    const std::string reply = Send(line);
    if (reply.empty()) return -1;
    return std::stoi(reply);
}

int Peer::Open(int slot, const std::string& path, int mode) {
    return Status("open " + std::to_string(slot) + " " + std::to_string(mode) + " " + path);
}

int Peer::Op(int code, int slot, int keyNumber, const std::string& data, const std::string& key) {
    return Status("op " + std::to_string(code) + " " + std::to_string(slot) + " " + std::to_string(keyNumber) + " " +
                  data + " " + key);
}

int Peer::RecordCount(int slot) {
    const std::string reply = Send("op " + std::to_string(OpStat) + " " + std::to_string(slot) + " 0 =4096 -");
    // The second field, between the first two spaces, is the returned data in hex. With no space
    // in the reply, data + 1 wraps round to 0 and the second search fails as well, so the answer
    // is -1.
    const size_t data = reply.find(' '), end = reply.find(' ', data + 1);
    FileStat stat;
    if (reply.substr(0, data) != "0" || end == std::string::npos ||
        ParseStatBlock(Unhex(reply.substr(data + 1, end - data - 1)), stat) != StatusOk)
        return -1;
    return static_cast<int>(stat.recordCount);
}

// Returns only after the process has been waited for, so by then the system has dropped its file
// locks.
void Peer::Kill() {
    if (pid_ > 0 && !reaped_) ::kill(pid_, SIGKILL);
    WaitKilled();
}

bool Peer::WaitKilled() {
    if (reaped_) return true;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    // Once waited for, the process number may be given to another process, so this flag stops
    // further kills and waits.
    reaped_ = true;
    return WIFSIGNALED(status);
}

}  // namespace btrtest
