#pragma once
// The direct record layer: up to 256 open data files in numbered slots, reads by
// key or position into record buffers, inserts, updates and deletes, keyed file
// creation and the standard files. Every failure is the silent-abort exception
// carrying the whole message; a key not found and the end of a file are results.
// A lock is retried quietly for LockRetryMs, then the user is asked.
//
// Paths are Windows paths; the record manager maps them. UI thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/BtrEngine.h"
#include "core/DynCharArr.h"
#include "core/QvFileStructure.h"

struct TBtrFile {
    std::string BtrFileName;                   // the path open in the slot, without its code
    PQVFileStructure BtrFileStructure;         // kept when the file is closed
    std::unique_ptr<TBtrEngine> BtrFileEngine;  // null while the slot is free
};

inline constexpr int BtrSlotCount = 256;
extern std::array<TBtrFile, BtrSlotCount> BtrFiles;

// Slots of the standard files.
enum : int {
    YClientNum = 1, YCaseNum = 2, YEmplNum = 3, FSplitNum = 4, CdescNum = 5, YTableNum = 6, CaseAddrNum = 7,
    TscNum = 8, SysopNum = 9, FeeNum = 10, BillNum = 11, HFeeNum = 12, HBillNum = 13, CalNum = 14,
    TrDescNum = 15, YEmrtNum = 18, YGrateNum = 20
};
extern const std::array<std::string, 22> StdFileNames;  // [1..21]

extern bool BtrLoaded;
extern int LockRetryMs;  // 3000; the data-repair tools set 5000 for the rest of the run
extern std::string BtrDataPath;
inline constexpr int DefaultLockRetryMs = 3000;
inline constexpr int RepairLockRetryMs = 5000;

// Four zero bytes in front of an inserted record ask for the next autoincrement number.
extern const std::string AutoIncPrefix;

// Lock requests of the reads.
enum : int { NoLock = 0, SingleNoWaitLock = 1, MultipleNoWaitLock = 2 };
// Search types of FindRec.
enum : int { SearchEqual = 0, SearchGreater = 1, SearchLess = 2, SearchGreaterOrEqual = 3, SearchLessOrEqual = 4 };

// The key-segment record callers describe a key with; consecutive segments with the
// same key number form one key.
struct TKeySegment {
    std::uint8_t KeyNum = 0;
    std::uint8_t Unused1 = 0;
    std::uint16_t Position = 0;  // from 1
    std::uint16_t Length = 0;
    std::uint8_t Duplicates = 0;
    std::uint8_t Modifiable = 0;
    std::uint8_t AutoIncrement = 0;
    std::uint8_t Unused2 = 0;
};
static_assert(sizeof(TKeySegment) == 10);

bool InitBtrieve(std::string& message);
std::uint64_t LockRetryDeadline();

bool CheckFileNum(int slot);
bool CheckDataBuffer(const TDynCharArr& buffer);

// The name given is a path, optionally followed by ";" and a structure code.
void OpenBtrFile(int slot, const std::string& specification, int openMode);
void CloseBtrFile(int slot);
void OpenStdFile(int number);
bool IsFileOpen(int slot);
void FreeAllBtrFiles();

void GetFirstRec(int slot, TDynCharArr& buffer, bool& eof, int lockRequest);
void GetNextRec(int slot, TDynCharArr& buffer, bool& eof, int lockRequest);
void GetPrevRec(int slot, TDynCharArr& buffer, bool& eof, int lockRequest);
void GetLastRec(int slot, TDynCharArr& buffer, bool& eof, int lockRequest);
bool GetEqualRec(int slot, const std::string& key, TDynCharArr& buffer, int lockRequest);
bool FindRec(int slot, const std::string& key, TDynCharArr& buffer, bool& eof, int searchType);

void SetIndex(int slot, int keyNumber);
int GetIndex(int slot);
int GetRecCount(int slot);
void GetRecLength(int slot, int& length);

// data is the record from its fifth byte on.
void InsertRec(int slot, const std::string& data);
// The record's first four bytes come from buffer, the record as it was read.
void UpdateRec(int slot, const std::string& data, const TDynCharArr& buffer);
void DeleteRec(int slot);

// message may hold "KeyOnly" on entry; on return the create's status text or the rule
// that was broken. Only a failure of the call itself is shown.
bool CreateBtrFile(const std::string& fileName, int recordLength, int segmentCount, std::string& message,
                   bool noOverwrite, std::span<const TKeySegment> segments);

// Program end (and every test's clean start): the structures and the slots of both
// record layers let go, the record manager's library unloaded, the settings at their
// start-of-run values.
void FinalizeBtrFiles();
