#pragma once
// The older, smaller record layer of the conflict check and the file compress: files
// opened by plain path into a slot table of its own (its slot 2 is not the direct
// layer's slot 2), reads in key or physical order, raw inserts that keep a record's
// own autoincrement number, and empty copies of an open file's specification.
// Failures are the silent-abort exception with the direct layer's messages.
#include <array>
#include <memory>
#include <string>

#include "core/BtrEngine.h"
#include "core/DynCharArr.h"

namespace BFilesU {

struct TBtrFile {
    std::string BtrFileName;
    std::unique_ptr<TBtrEngine> BtrFileEngine;  // null while the slot is free
};

inline constexpr int BtrSlotCount = 256;
extern std::array<TBtrFile, BtrSlotCount> BtrFiles;
extern bool BtrLoaded;
// Fixed: the repair tools' longer period belongs to the direct layer only.
inline constexpr int LockRetryMs = 3000;

bool InitBtrieve(std::string& message);
bool CheckFileNum(int slot);
bool CheckDataBuffer(const TDynCharArr& buffer);

// The whole text is the path; open mode 0 normal, -4 exclusive.
void OpenBtrFile(int slot, const std::string& path, int openMode);
void CloseBtrFile(int slot);
bool IsFileOpen(int slot);

void GetFirstRec(int slot, TDynCharArr& buffer, bool& eof, int lockRequest);
void GetNextRec(int slot, TDynCharArr& buffer, bool& eof, int lockRequest);
// Physical order, without regard to any key.
void StepFirstRec(int slot, TDynCharArr& buffer, bool& eof);
void StepNextRec(int slot, TDynCharArr& buffer, bool& eof);

// The whole record as given, its first four bytes included.
void InsertRec(int slot, const std::string& data);
// An empty file at newPath with the open file's record length, page size and keys,
// replacing a file of that name.
void CreateCloneFile(int slot, const std::string& newPath);

// Raises, as every operation does, for a slot that holds no file.
int GetRecCount(int slot);
void GetRecLength(int slot, int& length);

// Program end: every slot freed, the record manager's library unloaded.
void FreeAllBtrFiles();

}  // namespace BFilesU
