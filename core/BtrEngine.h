#pragma once
// What both record layers share: the engine object that stands for one open data
// file (its position block, key buffer and key number, one record-manager call at
// a time), the texts built from a status, and the lock retry with its clock.
#include "platform/titan/Clock.h"
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/DynCharArr.h"
#include "platform/btrieve/Btrieve.h"

// Keys are at most 256 bytes: the key buffer of every keyed call.
inline constexpr std::size_t KeyBufferSize = 256;
using TKeyBuffer = std::array<char, KeyBufferSize>;

// The key text in 256 zero bytes. Zero bytes sort lowest, so a text shorter than
// its key searches as a prefix; a longer text is cut to the buffer.
TKeyBuffer MakeKeyBuffer(std::string_view key);

// The engine object of one slot: opened once, closed once, freed with the slot.
class TBtrEngine {
public:
    TBtrEngine();
    ~TBtrEngine();  // closes a file still open; nobody is left to hear a failure
    TBtrEngine(const TBtrEngine&) = delete;
    TBtrEngine& operator=(const TBtrEngine&) = delete;

    // Opens the file and reads its record length and key count (Stat); a file
    // whose statistics cannot be read is closed again and its status returned.
    int Open(const std::string& path, int openMode);
    int Close();
    bool IsOpen() const { return open_; }

    // One call on the open file, with this object's key buffer and key number.
    int Call(int operation, void* data, int& dataLength);
    // A read of one record into buffer. A buffer shorter than the record is first grown
    // to the record length: the record manager fills the whole record.
    int Read(int operation, TDynCharArr& buffer);
    // The statistics block (the file's create block with its counts).
    int Stat(std::string& block);
    int Stat(btrieve::FileStat& stat);

    TKeyBuffer& KeyBuffer() { return key_; }
    void SetKey(std::string_view key) { key_ = MakeKeyBuffer(key); }
    int KeyNumber() const { return keyNumber_; }
    void SetKeyNumber(int keyNumber) { keyNumber_ = keyNumber; }
    // As the record manager reported them at open.
    int RecordLength() const { return recordLength_; }
    int KeyCount() const { return keyCount_; }

    // Set while a lock retry on this engine waits (see RetryWhileLocked).
    bool Waiting() const { return waiting_; }

private:
    friend bool RetryWhileLocked(TBtrEngine& engine, const std::function<std::uint64_t()>& deadline,
                                 const std::string& question, const std::function<bool()>& tryAgain);

    std::array<unsigned char, btrieve::PositionBlockSize> pb_{};
    TKeyBuffer key_{};
    int keyNumber_ = 0;
    int recordLength_ = 0;
    int keyCount_ = 0;
    bool open_ = false;
    bool waiting_ = false;
};

// The engine a slot holds, when it may be used: a slot whose operation waits for a
// lock is left alone until the wait is over.
inline bool UsableEngine(const std::unique_ptr<TBtrEngine>& engine) { return engine && !engine->Waiting(); }

// Every record-manager call of the layers goes through here. A hook replaces the
// call for the test that needs the call itself to fail (throw); null restores BTRV.
using TBtrCall = std::function<int(int operation, void* positionBlock, void* data, int* dataLength, void* key,
                                   int keyNumber)>;
int BtrCall(int operation, void* positionBlock, void* data, int* dataLength, void* key, int keyNumber);
void SetBtrCallHook(TBtrCall hook);

// "Btrieve status N." + CR + the status's text, the tail of every failure message.
std::string BtrStatusLines(int status);

// The messages both layers raise.
std::string ReadFailureText(int status);
std::string LocateFailureText(int status);
std::string WriteFailureText(int status);
std::string AlreadyOpenText(int slot, const std::string& name);
std::string OpenFailureText(const std::string& specification, int status);
std::string CloseFailureText(const std::string& name, int status);
std::string FileLockQuestion(const std::string& specification);
std::string RecordCountFailureText(int slot, int status);
inline const std::string DatabufferInvalid = "Databuffer is invalid!";
inline const std::string LibraryNotLoaded = "WBTRV32.DLL is not loaded!";

// One positional read (first, next, previous, last, a step) into buffer: the end of
// the file sets eof, another failure raises the read message. True when it met a lock.
bool ReadAtPosition(TBtrEngine& engine, int operation, TDynCharArr& buffer, bool& eof);

inline bool IsLockStatus(int status) {
    return status == btrieve::StatusRecordLocked || status == btrieve::StatusFileLocked;
}

// ---- Lock retry ----------------------------------------------------------------------

// The lock retries run on the same clock as the table components' lock policy: one
// clock of the process that never wraps, which tests replace with a manual one.
using TLockClock = titan::TClock;
using TManualLockClock = titan::TManualClock;
inline TLockClock& LockClock() { return titan::Clock(); }
// Null brings back the machine's monotonic clock and its pause.
inline void SetLockClock(std::shared_ptr<TLockClock> clock) { titan::SetClock(std::move(clock)); }

// The pause after every try that met a lock (titan::PauseBeforeRetry).
inline constexpr std::uint32_t LockRetryPauseMs = titan::RetryPauseMs;

// Tries again, after a pause each time, while tryAgain() reports a lock and the
// deadline has not passed; then asks question (Yes/No). Yes sets a new deadline.
// Returns true once a try met no lock, false when the user said No or the program is
// ending. deadline() gives LockClock().NowMs() plus the layer's retry period.
//
// The pauses and the question let the event loop run, and a handler may reach the
// layers meanwhile: engine, the one the tries use, is marked waiting until the next
// try, and the layers refuse its slot to everyone else (a read would move its
// position, a new index change its key, a close free it under the operation).
bool RetryWhileLocked(TBtrEngine& engine, const std::function<std::uint64_t()>& deadline,
                      const std::string& question, const std::function<bool()>& tryAgain);

// Opens a file on the engine, retrying while another holder keeps it locked or opened
// in a way that bars this open (85, 88); then asks the file-lock question about
// shownName. Any other failure, or No, raises the open's failure text.
void OpenRetryingFileLocks(TBtrEngine& engine, const std::string& path, int openMode,
                           const std::function<std::uint64_t()>& deadline, const std::string& shownName);

// Closes a slot's engine and forgets it and its file name; a failed close raises its
// text and leaves the slot as it was.
void CloseSlotEngine(std::unique_ptr<TBtrEngine>& engine, std::string& fileName);

inline const std::string RecordLockQuestion = "A record lock was encountered.  Retry?";
inline const std::string RecordLockRefused = "A record lock was encountered.";
