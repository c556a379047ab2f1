/*
 * Builds what the record-layer tests need: empty or filled data files, raw record bytes and rivals
 * for locks. RecordLayerTest clears the layer's process-wide state around each test and installs a
 * manual clock, so a test decides how time passes. OtherStation calls BTRV with a position block
 * of its own, while LockingPeer forks a child that holds a transaction and exchanges single-byte
 * messages with its parent over two pipes.
 */
#include "core/tests/RecordLayerKit.h"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "platform/btrieve/btrv.h"

namespace reckit {

TKeySegment Seg(int keyNum, int position, int length, bool duplicates, bool modifiable, bool autoIncrement) {
    TKeySegment s;
    s.KeyNum = static_cast<std::uint8_t>(keyNum);
    s.Position = static_cast<std::uint16_t>(position);
    s.Length = static_cast<std::uint16_t>(length);
    s.Duplicates = duplicates;
    s.Modifiable = modifiable;
    s.AutoIncrement = autoIncrement;
    return s;
}

std::vector<TKeySegment> CaseKeys() {
    // The two segments numbered 1 form one 14-byte key over bytes 5 to 18.
    return {Seg(0, 1, 4, false, false, true), Seg(1, 5, 7), Seg(1, 12, 7)};
}

std::string RecordData(int recordLength, const std::vector<std::pair<int, std::string>>& at) {
    std::string data(static_cast<std::size_t>(recordLength - 4), ' ');
    // The four bytes of the autoincrement number are left out, so position 5 is index 0 and
    // position 12 is index 7. A position below 5 wraps to a huge offset and throws
    // std::out_of_range; a text running past the end lengthens the data.
    for (const auto& [position, text] : at) data.replace(static_cast<std::size_t>(position - 5), text.size(), text);
    return data;
}

std::uint32_t AutoNumber(const TDynCharArr& record) {
    const std::string b = record.Copy(1, 4);
    std::uint32_t n = 0;
    // The number is stored lowest byte first: bytes 1, 2, 0, 0 give 2 * 256 + 1 = 513. The
    // unsigned cast keeps bytes above 127 from spilling sign bits into the higher ones.
    for (int i = 3; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(b[static_cast<std::size_t>(i)]);
    return n;
}

// ---- RecordLayerTest ----------------------------------------------------------------------

void RecordLayerTest::SetUp() {
    FinalizeBtrFiles();
    BFilesU::FreeAllBtrFiles();
    data = machine.DataFolder();
    BtrDataPath = data;
    clock = std::make_shared<TManualLockClock>();
    start = clock->NowMs();
    // A test whose script lets a retry go on for ever fails instead of hanging.
    clock->At(start + 3'600'000, [] { throw std::runtime_error("a lock retry went on for an hour"); });
    SetLockClock(clock);
}

void RecordLayerTest::TearDown() {
    FinalizeBtrFiles();
    BFilesU::FreeAllBtrFiles();
    // The clock and the call hook outlive the fixture unless reset, and would then act on the next
    // test.
    SetLockClock(nullptr);
    SetBtrCallHook(nullptr);
}

std::string RecordLayerTest::MakeFile(const std::string& name, int recordLength, const std::vector<TKeySegment>& keys) {
    std::string message;
    // A refusal marks the test as failed but still returns the path, since ASSERT cannot be used
    // in a function that returns a value.
    EXPECT_TRUE(CreateBtrFile(Path(name), recordLength, static_cast<int>(keys.size()), message, false, keys))
        << message;
    return Path(name);
}

std::string RecordLayerTest::MakeFile(const std::string& name, int recordLength, const std::vector<TKeySegment>& keys,
                                      const std::vector<std::string>& records) {
    const std::string path = MakeFile(name, recordLength, keys);
    // File number 255 is borrowed for the inserts and closed again, so a test must not have its
    // own file open there.
    constexpr int kScratch = 255;
    OpenBtrFile(kScratch, path, 0);
    for (const std::string& r : records) InsertRec(kScratch, r);
    CloseBtrFile(kScratch);
    return path;
}

bool RecordLayerTest::HostFileExists(const std::string& name) const {
    return std::filesystem::exists(machine.HostPath(Path(name)));
}

// ---- OtherStation ---------------------------------------------------------------------------

OtherStation::OtherStation(const std::string& path, int openMode) {
    // The file name travels in the key argument as a writable, null-terminated buffer, and the
    // open mode in place of the key number.
    std::string name = path;
    name.push_back('\0');
    char none[1] = {0};
    int length = 0;
    openStatus_ = BTRV(btrieve::OpOpen, pb_.data(), none, &length, name.data(), openMode);
    open_ = openStatus_ == 0;
}

OtherStation::~OtherStation() { Close(); }

int OtherStation::LockRecord(int keyNumber, const std::string& key) {
    std::string buffer(4096, '\0');
    int length = static_cast<int>(buffer.size());
    TKeyBuffer k = MakeKeyBuffer(key);
    return BTRV(btrieve::OpGetEqual + btrieve::LockSingleNoWait, pb_.data(), buffer.data(), &length, k.data(),
                keyNumber);
}

int OtherStation::Unlock() {
    char none[1] = {0};
    int length = 0;
    TKeyBuffer k{};
    return BTRV(btrieve::OpUnlock, pb_.data(), none, &length, k.data(), 0);
}

int OtherStation::Close() {
    if (!open_) return 0;
    char none[1] = {0};
    int length = 0;
    TKeyBuffer k{};
    const int status = BTRV(btrieve::OpClose, pb_.data(), none, &length, k.data(), 0);
    // Marked closed whatever the status, so the destructor does not close it again.
    open_ = false;
    return status;
}

// ---- LockingPeer -----------------------------------------------------------------------------

namespace {

int Call(int op, unsigned char* pb, std::string* data = nullptr) {
    char none[1] = {0};
    int length = data ? static_cast<int>(data->size()) : 0;
    TKeyBuffer k{};
    return BTRV(op, pb, data ? data->data() : none, &length, k.data(), 0);
}

// Runs in the forked child and leaves through _exit, so the exit handlers copied from the test
// program do not run there.
[[noreturn]] void ServeAsPeer(const std::string& path, int in, int out) {
    unsigned char pb[btrieve::PositionBlockSize] = {};
    std::string name = path;
    name.push_back('\0');
    char none[1] = {0};
    int length = 0;
    int status = BTRV(btrieve::OpOpen, pb, none, &length, name.data(), 0);
    if (status == 0) status = Call(btrieve::OpBeginTransaction, pb);
    std::string record(4096, '\0');
    // This read inside the transaction takes the file's lock. An empty file has no first record,
    // so the reply is then F and Holding() is false.
    if (status == 0) status = Call(btrieve::OpGetFirst, pb, &record);
    char reply = status == 0 ? 'R' : 'F';
    if (::write(out, &reply, 1) != 1) ::_exit(1);
    char command;
    while (::read(in, &command, 1) == 1) {
        if (command == 'E') {
            Call(btrieve::OpEndTransaction, pb);
            reply = 'D';
            if (::write(out, &reply, 1) != 1) ::_exit(1);
        }
    }
    ::_exit(0);
}

}  // namespace

LockingPeer::LockingPeer(const std::string& path) {
    // Commands go down and replies come up. Each side closes the ends it does not use: a child
    // that kept down[1] would never see end of file, and the destructor would wait for ever.
    int down[2], up[2];
    if (::pipe(down) != 0 || ::pipe(up) != 0) throw std::runtime_error("LockingPeer: no pipe");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("LockingPeer: no fork");
    if (pid_ == 0) {
        ::close(down[1]);
        ::close(up[0]);
        ServeAsPeer(path, down[0], up[1]);
    }
    ::close(down[0]);
    ::close(up[1]);
    toPeer_ = down[1];
    fromPeer_ = up[0];
    char reply = 0;
    // Blocks until the child has tried for the lock, so Holding() is settled once the constructor
    // returns.
    holding_ = ::read(fromPeer_, &reply, 1) == 1 && reply == 'R';
}

void LockingPeer::Release() {
    if (!holding_) return;
    const char command = 'E';
    char reply = 0;
    if (::write(toPeer_, &command, 1) == 1 && ::read(fromPeer_, &reply, 1) == 1 && reply == 'D') holding_ = false;
}

LockingPeer::~LockingPeer() {
    // Closing the command pipe makes the child's read loop end, so it has to come before waitpid.
    if (toPeer_ >= 0) ::close(toPeer_);
    if (fromPeer_ >= 0) ::close(fromPeer_);
    if (pid_ > 0) {
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

int BeginTransaction() {
    // A blank position block will do, because a transaction is not tied to one file;
    // AbortTransaction can use a different one.
    unsigned char pb[btrieve::PositionBlockSize] = {};
    return Call(btrieve::OpBeginTransaction, pb);
}

int AbortTransaction() {
    unsigned char pb[btrieve::PositionBlockSize] = {};
    return Call(btrieve::OpAbortTransaction, pb);
}

}  // namespace reckit
