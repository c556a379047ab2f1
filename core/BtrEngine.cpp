/*
 * Wraps one open Btrieve file and the handling of failures around it. TBtrEngine keeps the
 * position block, current key and record length, and passes operations to BtrCall, which hands
 * them to a hook or to BTRV. The engine's methods return raw statuses; the helpers further down
 * turn them into a result, a retry or a silent abort with a message. Open must succeed before a
 * read, because it learns the record length that sizes the buffer.
 */
#include "core/BtrEngine.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/btrieve/btrv.h"
#include "platform/rtl/Errors.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"
#include "platform/win/Tick.h"

namespace {

// Being local to a function, the hook is built on first use, so it can be set or asked for even
// while other static objects are still being constructed.
TBtrCall& CallHook() {
    static TBtrCall hook;
    return hook;
}

// Room for the statistics of any file: 16 bytes and 16 per segment, with room to spare.
constexpr int kStatBufferSize = 4096;

}  // namespace

// A shorter key is filled up with zero bytes and a longer one is cut at the buffer's size.
TKeyBuffer MakeKeyBuffer(std::string_view key) {
    TKeyBuffer buffer{};
    std::memcpy(buffer.data(), key.data(), std::min(key.size(), buffer.size()));
    return buffer;
}

// A hook that is set takes the whole call and BTRV is not reached; its return value serves as the
// status.
int BtrCall(int operation, void* positionBlock, void* data, int* dataLength, void* key, int keyNumber) {
    if (const TBtrCall& hook = CallHook()) return hook(operation, positionBlock, data, dataLength, key, keyNumber);
    return BTRV(operation, positionBlock, data, dataLength, key, keyNumber);
}

void SetBtrCallHook(TBtrCall hook) { CallHook() = std::move(hook); }

std::string BtrStatusLines(int status) {
    return "Btrieve status " + rtl::IntToStr(status) + ".\r" + std::string(btrieve::StatusText(status));
}

// ---- TBtrEngine ----------------------------------------------------------------------

TBtrEngine::TBtrEngine() = default;

// The close status is dropped here. A caller that must know of a failure calls Close itself first.
TBtrEngine::~TBtrEngine() {
    if (open_) Close();
}

int TBtrEngine::Open(const std::string& path, int openMode) {
    // The call takes a writable key buffer, so it gets a copy of the path with its closing zero
    // counted in.
    std::string name = path;
    name.push_back('\0');
    char owner[1] = {0};
    int length = 0;
    // For an open, the data buffer carries the owner name, here empty with length 0, and the key
    // number carries the open mode.
    int status = BtrCall(btrieve::OpOpen, pb_.data(), owner, &length, name.data(), openMode);
    if (status != btrieve::StatusOk) return status;
    // Set before the statistics are read: should the Close below fail, the destructor still knows
    // there is a file to close.
    open_ = true;
    btrieve::FileStat stat;
    status = Stat(stat);
    if (status != btrieve::StatusOk) {
        Close();
        // The caller gets the status of the failed statistics call, not that of the close.
        return status;
    }
    recordLength_ = stat.spec.recordLength;
    keyCount_ = static_cast<int>(stat.spec.keys.size());
    // An engine opened again starts on key 0 with a blank key rather than with what the previous
    // file left.
    keyNumber_ = 0;
    key_ = TKeyBuffer{};
    return btrieve::StatusOk;
}

int TBtrEngine::Close() {
    int length = 0;
    char none[1] = {0};
    const int status = BtrCall(btrieve::OpClose, pb_.data(), none, &length, key_.data(), 0);
    // A failed close leaves the engine marked open, so it can be tried again.
    if (status == btrieve::StatusOk) open_ = false;
    return status;
}

// The position block and key buffer are the same from call to call, which lets a next or step
// operation go on from the previous one. dataLength goes in as the room available and comes back
// as the call left it.
int TBtrEngine::Call(int operation, void* data, int& dataLength) {
    return BtrCall(operation, pb_.data(), data, &dataLength, key_.data(), keyNumber_);
}

int TBtrEngine::Stat(std::string& block) {
    // 4096 bytes hold the 16-byte head and 255 segments of 16 bytes each.
    block.assign(kStatBufferSize, '\0');
    int length = kStatBufferSize;
    // A key buffer of its own keeps the statistics call from overwriting key_, on which the next
    // read may depend.
    TKeyBuffer scratch{};
    const int status = BtrCall(btrieve::OpStat, pb_.data(), block.data(), &length, scratch.data(), 0);
    // Cut to the length reported, or to nothing on failure. A negative length counts as 0, since
    // the cast would make it a huge size.
    block.resize(status == btrieve::StatusOk ? static_cast<std::size_t>(std::max(length, 0)) : 0);
    return status;
}

int TBtrEngine::Stat(btrieve::FileStat& stat) {
    std::string block;
    const int status = Stat(block);
    if (status != btrieve::StatusOk) return status;
    // A block that cannot be parsed gives a status other than StatusOk, which Open treats like a
    // failed call.
    return btrieve::ParseStatBlock(block, stat);
}

int TBtrEngine::Read(int operation, TDynCharArr& buffer) {
    const auto needed = static_cast<std::size_t>(recordLength_);
    // The buffer only grows: with records of 100 bytes, a buffer of 40 becomes 100 and one of 300
    // stays 300. Its length is therefore no measure of the record's.
    if (buffer.Length() < needed) buffer.SetLength(needed);
    int length = recordLength_;
    return Call(operation, buffer.Data(), length);
}

// ---- Messages ------------------------------------------------------------------------

std::string ReadFailureText(int status) {
    return "A record could not be read from the file.\r\r" + BtrStatusLines(status);
}

std::string LocateFailureText(int status) {
    return "A record could not be located in the file.\r\r" + BtrStatusLines(status);
}

std::string WriteFailureText(int status) { return "This record could not be written.\r" + BtrStatusLines(status); }

std::string AlreadyOpenText(int slot, const std::string& name) {
    return "File already opened as number " + rtl::IntToStr(slot) + ":\r" + name;
}

std::string OpenFailureText(const std::string& specification, int status) {
    return "The file " + specification + " could not be opened.\r\r" + BtrStatusLines(status) + ".";
}

std::string CloseFailureText(const std::string& name, int status) {
    return "The file " + name + " could not be closed.\r\r" + BtrStatusLines(status);
}

std::string FileLockQuestion(const std::string& specification) {
    return "File:  " + specification + "\r\rA file lock was encountered.  Retry?";
}

std::string RecordCountFailureText(int slot, int status) {
    return "The records of file #" + rtl::IntToStr(slot) + " could not be counted.\r\r" + BtrStatusLines(status);
}

// True means only that a lock was met and the read may be repeated. On false, eof tells a record
// in the buffer from the end of the file; any other status throws.
bool ReadAtPosition(TBtrEngine& engine, int operation, TDynCharArr& buffer, bool& eof) {
    eof = false;
    const int status = engine.Read(operation, buffer);
    if (status == btrieve::StatusOk) return false;
    if (status == btrieve::StatusEndOfFile) {
        eof = true;
        return false;
    }
    if (IsLockStatus(status)) return true;
    throw rtl::ESilentAbort(ReadFailureText(status));
}

// ---- Lock retry ----------------------------------------------------------------------

void CloseSlotEngine(std::unique_ptr<TBtrEngine>& engine, std::string& fileName) {
    if (!engine) return;
    if (engine->IsOpen()) {
        const int status = engine->Close();
        // Thrown before the name and engine are cleared, so the slot still holds the file after a
        // failed close.
        if (status != btrieve::StatusOk) throw rtl::ESilentAbort(CloseFailureText(fileName, status));
    }
    fileName.clear();
    engine.reset();
}

void OpenRetryingFileLocks(TBtrEngine& engine, const std::string& path, int openMode,
                           const std::function<std::uint64_t()>& deadline, const std::string& shownName) {
    const auto fileLock = [](int s) { return s == btrieve::StatusFileLocked || s == btrieve::StatusIncompatibleMode; };
    int status = engine.Open(path, openMode);
    // The result of the retry is not needed. The lambda updates status, so after a refusal it
    // still holds the lock status and the check below throws; after a later success it is
    // StatusOk.
    if (fileLock(status))
        RetryWhileLocked(engine, deadline, FileLockQuestion(shownName), [&] {
            status = engine.Open(path, openMode);
            return fileLock(status);
        });
    if (status != btrieve::StatusOk) throw rtl::ESilentAbort(OpenFailureText(shownName, status));
}

// Returns true once tryAgain meets no lock, whatever else it met, and false when the wait is given
// up.
bool RetryWhileLocked(TBtrEngine& engine, const std::function<std::uint64_t()>& deadline,
                      const std::string& question, const std::function<bool()>& tryAgain) {
    const auto waiting = [&engine](const auto& wait) {
        // Marks the engine as waiting just for the pause or the question, not for the attempt
        // itself. The destructor takes the mark off even when the wait ends in an exception.
        struct Mark {
            TBtrEngine& e;
            explicit Mark(TBtrEngine& marked) : e(marked) { e.waiting_ = true; }
            ~Mark() { e.waiting_ = false; }
        } mark(engine);
        return wait();
    };
    // Each round asks for a new deadline, so Yes buys a full period again. With 3000 ms and a
    // clock at 10000, attempts go on through 13000 before the question comes.
    for (;;) {
        // Compared on a clock that never wraps, so a period that spans the 32-bit
        // tick count's wrap neither ends at once nor lasts 49 days.
        const std::uint64_t until = deadline();
        while (LockClock().NowMs() <= until) {
            // A pause that reports false ends the wait at once, without the question.
            if (!waiting([] { return titan::PauseBeforeRetry(); })) return false;
            if (!tryAgain()) return true;
        }
        if (!waiting([&] { return ui::MessageDlg(question, ui::mtConfirmation, ui::mbYesNo) == ui::mrYes; }))
            return false;
    }
}
