#pragma once
// The record manager for C++ callers: the operation codes, biases, open modes and
// statuses of the BTRV call (btrv.h), the create and stat block as a structure,
// the one-line text of every status, and the helpers that replace, rename or
// delete a data file only while nobody has it open.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/btrieve/btrv.h"

namespace btrieve {

// Operation codes.
inline constexpr int OpOpen = 0;
inline constexpr int OpClose = 1;
inline constexpr int OpInsert = 2;
inline constexpr int OpUpdate = 3;
inline constexpr int OpDelete = 4;
inline constexpr int OpGetEqual = 5;
inline constexpr int OpGetNext = 6;
inline constexpr int OpGetPrevious = 7;
inline constexpr int OpGetGreater = 8;
inline constexpr int OpGetGreaterOrEqual = 9;
inline constexpr int OpGetLess = 10;
inline constexpr int OpGetLessOrEqual = 11;
inline constexpr int OpGetFirst = 12;
inline constexpr int OpGetLast = 13;
inline constexpr int OpCreate = 14;
inline constexpr int OpStat = 15;
inline constexpr int OpBeginTransaction = 19;
inline constexpr int OpEndTransaction = 20;
inline constexpr int OpAbortTransaction = 21;
inline constexpr int OpGetPosition = 22;
inline constexpr int OpGetDirect = 23;
inline constexpr int OpStepNext = 24;
inline constexpr int OpUnlock = 27;
inline constexpr int OpReset = 28;
inline constexpr int OpStepFirst = 33;
inline constexpr int OpStepLast = 34;
inline constexpr int OpStepPrevious = 35;

// Added to a read, a step or a Begin Transaction.
inline constexpr int LockSingleWait = 100;
inline constexpr int LockSingleNoWait = 200;
inline constexpr int LockMultipleWait = 300;
inline constexpr int LockMultipleNoWait = 400;
// Added to Begin Transaction: 1019 begins a concurrent transaction.
inline constexpr int ConcurrentTransaction = 1000;

// Open modes, passed as the key number of the open.
inline constexpr int OpenNormal = 0;
inline constexpr int OpenAccelerated = -1;
inline constexpr int OpenReadOnly = -2;
inline constexpr int OpenVerify = -3;
inline constexpr int OpenExclusive = -4;

// Key number of a create that must not replace an existing file (also -1).
inline constexpr int CreateNoReplace = 255;
// Key number of Unlock: one of the handle's multiple locks (its record address in
// the data buffer), or all of them. A key number of 0 or more releases the single lock.
inline constexpr int UnlockOneMultiple = -1;
inline constexpr int UnlockAllMultiple = -2;
// Key number of Insert and Update that leaves the handle's position where it was.
inline constexpr int NoCurrencyChange = -1;

inline constexpr int PositionBlockSize = 128;
inline constexpr int MaxKeyLength = 255;
inline constexpr int MaxRecordLength = 4088;  // with the largest page, less the page's own bytes

// Statuses this record manager answers.
inline constexpr int StatusOk = 0;
inline constexpr int StatusInvalidOperation = 1;
inline constexpr int StatusIoError = 2;
inline constexpr int StatusFileNotOpen = 3;
inline constexpr int StatusKeyNotFound = 4;
inline constexpr int StatusDuplicateKey = 5;
inline constexpr int StatusInvalidKeyNumber = 6;
inline constexpr int StatusDifferentKeyNumber = 7;
inline constexpr int StatusInvalidPositioning = 8;
inline constexpr int StatusEndOfFile = 9;
inline constexpr int StatusKeyNotModifiable = 10;
inline constexpr int StatusInvalidFileName = 11;
inline constexpr int StatusFileNotFound = 12;
inline constexpr int StatusDiskFull = 18;
inline constexpr int StatusKeyBufferTooShort = 21;
inline constexpr int StatusDataBufferTooShort = 22;
inline constexpr int StatusPositionBlock = 23;
inline constexpr int StatusPageSize = 24;
inline constexpr int StatusCreateError = 25;
inline constexpr int StatusKeyCount = 26;
inline constexpr int StatusKeyPosition = 27;
inline constexpr int StatusRecordLength = 28;
inline constexpr int StatusKeyLength = 29;
inline constexpr int StatusNotOurFile = 30;
inline constexpr int StatusTransactionError = 36;
inline constexpr int StatusTransactionActive = 37;
inline constexpr int StatusNoTransaction = 39;
inline constexpr int StatusTooManyTransactionFiles = 40;
inline constexpr int StatusNotAllowed = 41;
inline constexpr int StatusInvalidRecordAddress = 43;
inline constexpr int StatusKeyFlags = 45;
inline constexpr int StatusAccessDenied = 46;
inline constexpr int StatusCollatingSequence = 48;
inline constexpr int StatusKeyType = 49;
inline constexpr int StatusAutoIncrement = 55;
inline constexpr int StatusFileExists = 59;
inline constexpr int StatusDeadlock = 78;
inline constexpr int StatusConflict = 80;
inline constexpr int StatusLockError = 81;
inline constexpr int StatusRecordLocked = 84;
inline constexpr int StatusFileLocked = 85;
inline constexpr int StatusIncompatibleMode = 88;
inline constexpr int StatusIncompatibleLockType = 93;

// The status's documented one-line description; empty for 0 and for a code that
// has none.
std::string_view StatusText(int status);

// Key types of a segment (the extended key type byte).
inline constexpr std::uint8_t TypeString = 0;
inline constexpr std::uint8_t TypeInteger = 1;
inline constexpr std::uint8_t TypeUnsignedBinary = 14;
inline constexpr std::uint8_t TypeAutoIncrement = 15;

// Bits of a key specification's flag word.
inline constexpr std::uint16_t KeyDuplicates = 0x0001;
inline constexpr std::uint16_t KeyModifiable = 0x0002;
inline constexpr std::uint16_t KeyBinary = 0x0004;
inline constexpr std::uint16_t KeyNullAll = 0x0008;
inline constexpr std::uint16_t KeySegmented = 0x0010;
inline constexpr std::uint16_t KeyAltCollating = 0x0020;
inline constexpr std::uint16_t KeyDescending = 0x0040;
inline constexpr std::uint16_t KeySupplemental = 0x0080;
inline constexpr std::uint16_t KeyExtendedType = 0x0100;
inline constexpr std::uint16_t KeyNullAny = 0x0200;
inline constexpr std::uint16_t KeyCaseInsensitive = 0x0400;

// Bits of the file flags.
inline constexpr std::uint16_t FileVariableLength = 0x0001;
inline constexpr std::uint16_t FileKeyOnly = 0x0010;
inline constexpr std::uint16_t FileUsesVats = 0x1000;

// One segment of a key. Position counts from 1.
struct KeySegment {
    std::uint16_t position = 1;
    std::uint16_t length = 0;
    std::uint8_t type = TypeString;
    bool descending = false;
    bool caseInsensitive = false;
    std::uint8_t nullValue = 0;

    bool operator==(const KeySegment&) const = default;
};

enum class NullKey : std::uint8_t { None, AllSegments, AnySegment };

// One key: the flags that every segment of a key shares, and its segments in order.
struct KeySpec {
    bool duplicates = false;
    bool modifiable = false;
    NullKey nullKey = NullKey::None;
    bool supplemental = false;
    std::vector<KeySegment> segments;

    std::uint16_t Length() const;
    bool operator==(const KeySpec&) const = default;
};

// A file as the create block describes it, and as Stat reports it.
struct FileSpec {
    std::uint16_t recordLength = 0;
    std::uint16_t pageSize = 4096;
    std::uint16_t fileFlags = 0;
    std::uint8_t duplicatePointers = 0;
    std::uint16_t preallocatedPages = 0;
    std::vector<KeySpec> keys;

    bool KeyOnly() const { return (fileFlags & FileKeyOnly) != 0; }
    int SegmentCount() const;
    bool operator==(const FileSpec&) const = default;
};

// The create block of a file layout: 16 bytes of file specification and 16 per segment.
std::string BuildCreateBlock(const FileSpec& spec);
// Reads a create block (or a stat block: the counts it carries are ignored) and
// checks it as Create does. Returns the status Create would answer for it.
int ParseCreateBlock(std::string_view block, FileSpec& out);

// What Stat reports besides the layout.
struct FileStat {
    FileSpec spec;
    std::uint32_t recordCount = 0;
    std::vector<std::uint32_t> uniqueValues;  // per key
};
int ParseStatBlock(std::string_view block, FileStat& out);

// Data files as wholes. Each refuses with StatusIncompatibleMode while any
// process (this one included) has the file open through the record manager, and
// holds off every open until it is done. Paths are Windows or host paths.
//
// Copies a data file (a template) over target, or to target when it does not exist.
int ReplaceFile(std::string_view source, std::string_view target);
// Renames a data file; StatusFileExists when the new name is taken.
int RenameDataFile(std::string_view from, std::string_view to);
// Deletes a data file; StatusFileNotFound when there is none.
int DeleteDataFile(std::string_view path);
// Puts a rebuilt data file in the place of a live one in one step: rebuilt is flushed
// to disk and renamed over live, so that live is at every instant either the old file
// or the new one, whole. With keptName given, the old file gets that second name
// before the rename and so stays as it was under it (StatusFileExists when the name
// is taken, and nothing is changed). Refuses as the others do while any of the files
// is open.
int SwapInDataFile(std::string_view rebuilt, std::string_view live, std::string_view keptName);

}  // namespace btrieve
