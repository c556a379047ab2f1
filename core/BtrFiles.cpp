/*
 * Turns slot-numbered requests into record-manager calls on the engine that each slot of BtrFiles
 * owns. OpenBtrFile fills a slot; after that EngineOf checks the slot for every read, write and
 * index call and throws if it cannot be used. Moves through a file go through PositionalRead,
 * searches through KeyedRead, updates and deletes through LockedWrite, and all three hand a lock
 * to RetryLocked, which repeats the same closure until no lock is met or throws. Updates and
 * deletes name no record: they act on the position the last read left in the engine.
 */
#include "core/BtrFiles.h"

#include <algorithm>

#include "core/BFilesU.h"
#include "core/QvGlobals.h"
#include "platform/rtl/Errors.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"

std::array<TBtrFile, BtrSlotCount> BtrFiles;

// Indexed by standard file number. OpenStdFile takes only the name in its failure message from
// here; the path and code it opens come from kStdFiles.
const std::array<std::string, 22> StdFileNames = {
    "",           "YClient.lf;CL", "YCase.lf;CA", "YEmpl.lf;EM", "FSplit.lf;FS",  "Cdesc.lf;CD",
    "YTable.lf;TB", "CaseAddr.lf;AD", "TSC.lc;SC", "Sysop.lc;SO", "Fee.lf;FE",    "Bill.lf;BI",
    "HFee.lf",    "HBill.lf",      "Cal.lf;DC",   "TrDesc.lf;TD", "",             "",
    "",           "",              "",            "Conflict.lc;CF"};

bool BtrLoaded = false;
int LockRetryMs = DefaultLockRetryMs;
std::string BtrDataPath;
// Built by count, because a literal of zero characters would end at the first one and give an
// empty string.
const std::string AutoIncPrefix(4, '\0');

namespace {

using rtl::ESilentAbort;
using rtl::IntToStr;

bool ValidSlot(int slot) { return slot >= 0 && slot < BtrSlotCount; }

// Indexes without a range check, so a caller must have run ValidSlot or CheckFileNum first.
TBtrFile& Slot(int slot) { return BtrFiles[static_cast<std::size_t>(slot)]; }

// Throws for a slot that is out of range, free or waiting for a lock. The engine returned may
// still have no open file, which BtrKeyOp tests for itself.
TBtrEngine& EngineOf(int slot) {
    CheckFileNum(slot);
    return *Slot(slot).BtrFileEngine;
}

// A lock that outlasted its retries and the user's patience ends the operation.
void RetryLocked(TBtrEngine& engine, const std::function<bool()>& tryAgain) {
    // LockRetryDeadline is passed as a function, not called here, because each Yes needs a new
    // deadline counted from that moment.
    if (!RetryWhileLocked(engine, LockRetryDeadline, RecordLockQuestion, tryAgain))
        throw ESilentAbort(RecordLockRefused);
}

// The amount added to a read operation to ask for a lock: 0 adds nothing, 1 adds 200, 2 adds 400.
// The mask drops bit 7 and above, so 129 counts as 1.
int LockBias(int lockRequest) { return (lockRequest & 127) * 200; }

void PositionalRead(int slot, int operation, TDynCharArr& buffer, bool& eof, int lockRequest) {
    // Looks up the engine and checks the buffer again on each try, since event handlers can run
    // during the pauses between tries.
    auto once = [&] {
        TBtrEngine& engine = EngineOf(slot);
        CheckDataBuffer(buffer);
        return ReadAtPosition(engine, operation + LockBias(lockRequest), buffer, eof);
    };
    // The first try runs outside the retry, so a read that meets no lock never pauses or computes
    // a deadline.
    if (once()) RetryLocked(EngineOf(slot), once);
}

// One keyed read: found, or not found with locked or eof telling why.
bool BtrKeyOp(int slot, int operation, const std::string& key, TDynCharArr& buffer, bool& locked, bool& eof) {
    // Both flags are cleared on each try. KeyedRead passes the same variables again, and a lock
    // left over from the previous try would keep its retry going after the read had succeeded.
    locked = false;
    eof = false;
    TBtrEngine& engine = EngineOf(slot);
    CheckDataBuffer(buffer);
    // Stays in force when the slot has an engine without an open file; the switch then raises the
    // locate failure for it.
    int status = btrieve::StatusFileNotOpen;
    if (engine.IsOpen()) {
        // The engine has one key buffer for all its calls, so each try fills it again with the
        // wanted key.
        engine.SetKey(key);
        status = engine.Read(operation, buffer);
    }
    switch (status) {
        case btrieve::StatusOk:
            return true;
        case btrieve::StatusKeyNotFound:
            return false;
        case btrieve::StatusEndOfFile:
            eof = true;
            return false;
        default:
            if (IsLockStatus(status)) {
                locked = true;
                return false;
            }
            throw ESilentAbort(LocateFailureText(status));
    }
}

// The closure captures found, locked and eof by reference, so the result is that of the last try,
// not of the first one that met the lock.
bool KeyedRead(int slot, int operation, const std::string& key, TDynCharArr& buffer, bool& eof) {
    bool locked = false;
    bool found = BtrKeyOp(slot, operation, key, buffer, locked, eof);
    if (!found && locked)
        RetryLocked(EngineOf(slot), [&] {
            found = BtrKeyOp(slot, operation, key, buffer, locked, eof);
            // Reports the lock and not found: a retry that ends in "no such key" is a final answer
            // and must stop the loop.
            return locked;
        });
    return found;
}

// A write retried while it meets a lock; any other failure raises failureText.
void LockedWrite(TBtrEngine& engine, const std::function<int()>& write, const std::string& failureText) {
    // After a lock, status is overwritten by each try. RetryLocked throws if the user gives up, so
    // the check below sees only a status that is not a lock.
    int status = write();
    if (IsLockStatus(status))
        RetryLocked(engine, [&] {
            status = write();
            return IsLockStatus(status);
        });
    if (status != btrieve::StatusOk) throw ESilentAbort(failureText + "\r" + BtrStatusLines(status));
}

// One row per standard file: the path and code to open, the key SetIndex selects afterwards, and
// the flag given to the bound structure's SetUnpackOnRead. A null specification makes OpenStdFile
// return without doing anything.
struct TStdFile {
    const char* specification;
    int key;
    bool unpack;
};

// Standard files 1-15; 13 (HBill.lf) is opened by its users with a clone of Bill's structure.
const TStdFile kStdFiles[16] = {
    {nullptr, 0, false},           {"YClient.lf;CL", 1, true}, {"YCase.lf;CA", 1, true},  {"YEmpl.lf;EM", 1, true},
    {"FSplit.lf;FS", 2, true},     {"Cdesc.lf;CD", 1, false},  {"YTable.lf;TB", 3, true}, {"CaseAddr.lf;AD", 1, true},
    {"TSC.lc;SC", 1, true},        {"Sysop.lc;SO", 0, false},  {"Fee.lf;FE", 1, true},    {"Bill.lf;BI", 1, true},
    {"HFee.lf;HF", 1, true},       {nullptr, 0, false},        {"Cal.lf;DC", 2, true},    {"TrDesc.lf;TD", 1, true},
};

// Writes the low byte first: 4096 (0x1000) becomes 0x00, 0x10. Bits above the sixteenth are
// dropped, and s must already reach at + 1.
void PutLE16(std::string& s, std::size_t at, int value) {
    s[at] = static_cast<char>(value & 0xFF);
    s[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

}  // namespace

// FinalizeBtrFiles clears BtrLoaded, and the next open or create sets it again through this call.
bool InitBtrieve(std::string& message) {
    // The record manager is linked into the program: there is no library to load and
    // nothing that can fail; the message keeps what it held.
    (void)message;
    BtrLoaded = true;
    return true;
}

std::uint64_t LockRetryDeadline() {
    // A negative LockRetryMs counts as zero; cast directly to unsigned it would become a huge
    // number. With the clock at 10000 and a period of 3000 the deadline is 13000.
    return LockClock().NowMs() + static_cast<std::uint64_t>(std::max(LockRetryMs, 0));
}

// Never returns false: it gives true or throws. ValidSlot stands before Slot in the condition so
// that a bad number never indexes the array.
bool CheckFileNum(int slot) {
    if (BtrLoaded && ValidSlot(slot) && UsableEngine(Slot(slot).BtrFileEngine)) return true;
    throw ESilentAbort(BtrLoaded ? "Filenumber is not valid!" : LibraryNotLoaded);
}

// A buffer of length zero is refused like one never allocated, because Assigned asks for at least
// one byte.
bool CheckDataBuffer(const TDynCharArr& buffer) {
    if (buffer.Assigned()) return true;
    throw ESilentAbort(DatabufferInvalid);
}

// ---- Opening and closing ---------------------------------------------------------------

void OpenBtrFile(int slot, const std::string& specification, int openMode) {
    std::string message;
    if (!BtrLoaded && !InitBtrieve(message)) return;
    if (!ValidSlot(slot)) throw ESilentAbort("Filenumber is not valid!");
    TBtrFile& file = Slot(slot);
    if (file.BtrFileEngine) throw ESilentAbort(AlreadyOpenText(slot, file.BtrFileName));

    // "C:\Data\YCase.lf;CA" splits into the path and the code CA. Without a semicolon the whole
    // text is the path and layout is -1, which means no structure is bound.
    const std::size_t semi = specification.find(';');
    const std::string path = specification.substr(0, semi);
    const int layout = semi == std::string::npos ? -1 : StructureCodeIndex(specification.substr(semi + 1));
    if (layout >= 0) CheckStructureBinding(layout, specification);

    // The engine takes the slot before the file is open. Opening may wait for a lock while
    // handlers run, and a second open of this slot is then refused as already open.
    file.BtrFileEngine = std::make_unique<TBtrEngine>();
    TBtrEngine& engine = *file.BtrFileEngine;
    try {
        OpenRetryingFileLocks(engine, path, openMode, LockRetryDeadline, specification);
    } catch (...) {
        // Frees the slot again; an engine left here would make the next open fail as already open.
        file.BtrFileEngine.reset();
        throw;
    }
    file.BtrFileName = path;
    // Bound once the file is open: a failed open, or each of its retries, leaves the
    // code's structure variable as it was.
    file.BtrFileStructure = layout >= 0 ? BindStructureCode(layout) : nullptr;
    if (file.BtrFileStructure) file.BtrFileStructure->SetFileNum(slot);
}

void CloseBtrFile(int slot) {
    if (!ValidSlot(slot)) return;
    TBtrFile& file = Slot(slot);
    if (file.BtrFileEngine) CheckFileNum(slot);  // refuses a slot whose operation waits
    CloseSlotEngine(file.BtrFileEngine, file.BtrFileName);
}

void OpenStdFile(int number) {
    if (number < 1 || number > 15 || kStdFiles[number].specification == nullptr) return;
    // A file that is already open keeps the index its users have set.
    if (IsFileOpen(number)) return;
    const TStdFile& entry = kStdFiles[number];
    try {
        // With BtrDataPath "C:\Data", number 2 opens "C:\Data\YCase.lf;CA" and then selects key 1.
        OpenBtrFile(number, BtrDataPath + "\\" + entry.specification, 0);
        if (!IsFileOpen(number)) throw ESilentAbort(LibraryNotLoaded);
        SetIndex(number, entry.key);
        if (const PQVFileStructure& s = Slot(number).BtrFileStructure) s->SetUnpackOnRead(entry.unpack);
    } catch (const std::exception&) {
        // The slot stays closed, so that no caller works on a file without its index.
        try {
            CloseBtrFile(number);
        } catch (const std::exception&) {
            // The engine is dropped even when closing fails; its destructor makes the last attempt
            // to close the file and raises nothing.
            Slot(number).BtrFileEngine.reset();
        }
        ui::MessageDlg("Unable to open " + StdFileNames[static_cast<std::size_t>(number)] +
                           ".\r\rYou will not be able to perform this operation at this time." + ContactSuffix,
                       ui::mtError, {ui::mbOK});
        ui::Terminate();
    }
}

bool IsFileOpen(int slot) {
    // An engine alone is not enough: during a waiting open the slot has one whose file is not open
    // yet.
    return ValidSlot(slot) && Slot(slot).BtrFileEngine && Slot(slot).BtrFileEngine->IsOpen();
}

// Closes through the engines' destructors, so a failed close raises nothing here. The structure
// pointers stay in the slots.
void FreeAllBtrFiles() {
    for (TBtrFile& file : BtrFiles) {
        file.BtrFileEngine.reset();
        file.BtrFileName.clear();
    }
}

// ---- Reading -------------------------------------------------------------------------------

void GetFirstRec(int slot, TDynCharArr& buffer, bool& eof, int lockRequest) {
    PositionalRead(slot, btrieve::OpGetFirst, buffer, eof, lockRequest);
}

void GetNextRec(int slot, TDynCharArr& buffer, bool& eof, int lockRequest) {
    PositionalRead(slot, btrieve::OpGetNext, buffer, eof, lockRequest);
}

void GetPrevRec(int slot, TDynCharArr& buffer, bool& eof, int lockRequest) {
    PositionalRead(slot, btrieve::OpGetPrevious, buffer, eof, lockRequest);
}

void GetLastRec(int slot, TDynCharArr& buffer, bool& eof, int lockRequest) {
    PositionalRead(slot, btrieve::OpGetLast, buffer, eof, lockRequest);
}

bool GetEqualRec(int slot, const std::string& key, TDynCharArr& buffer, int lockRequest) {
    bool eof = false;
    // eof is dropped, so a caller learns only whether the key was found.
    return KeyedRead(slot, btrieve::OpGetEqual + LockBias(lockRequest), key, buffer, eof);
}

bool FindRec(int slot, const std::string& key, TDynCharArr& buffer, bool& eof, int searchType) {
    // Indexed by the Search constants, so the order must match theirs: SearchGreaterOrEqual is 3
    // and picks OpGetGreaterOrEqual. A value outside 0 to 4 returns false and leaves eof as it
    // was.
    static constexpr int kOps[] = {btrieve::OpGetEqual, btrieve::OpGetGreater, btrieve::OpGetLess,
                                   btrieve::OpGetGreaterOrEqual, btrieve::OpGetLessOrEqual};
    if (searchType < 0 || searchType > 4) return false;
    // A record or file held elsewhere is waited for as every read waits: answering
    // "not found" would let a caller take a locked record for a missing one.
    return KeyedRead(slot, kOps[searchType], key, buffer, eof);
}

void SetIndex(int slot, int keyNumber) {
    TBtrEngine& engine = EngineOf(slot);
    btrieve::FileStat stat;
    int status = engine.Stat(stat);
    // A file with three keys accepts 0 to 2. The check uses statistics read now, not the count
    // kept from the open.
    if (status == btrieve::StatusOk && (keyNumber < 0 || keyNumber >= static_cast<int>(stat.spec.keys.size())))
        status = btrieve::StatusInvalidKeyNumber;
    if (status != btrieve::StatusOk)
        throw ESilentAbort("Unable to set an index for file #" + IntToStr(slot) + ".\r\r" + BtrStatusLines(status));
    // Only the number sent with later calls changes. No record is read, so a first, last or keyed
    // read has to set the position along the new key.
    engine.SetKeyNumber(keyNumber);
}

int GetIndex(int slot) { return EngineOf(slot).KeyNumber(); }

int GetRecCount(int slot) {
    btrieve::FileStat stat;
    const int status = EngineOf(slot).Stat(stat);
    if (status != btrieve::StatusOk)
        throw ESilentAbort(RecordCountFailureText(slot, status));
    return static_cast<int>(stat.recordCount);
}

void GetRecLength(int slot, int& length) { length = EngineOf(slot).RecordLength(); }

// ---- Writing -------------------------------------------------------------------------------

void InsertRec(int slot, const std::string& data) {
    TBtrEngine& engine = EngineOf(slot);
    std::string record = AutoIncPrefix + data;
    int length = static_cast<int>(record.size());
    // A lock status is not retried here, as it is for updates and deletes; it raises the write
    // failure like any other status.
    const int status = engine.Call(btrieve::OpInsert, record.data(), length);
    if (status != btrieve::StatusOk) throw ESilentAbort(WriteFailureText(status));
}

void UpdateRec(int slot, const std::string& data, const TDynCharArr& buffer) {
    TBtrEngine& engine = EngineOf(slot);
    CheckDataBuffer(buffer);
    // The record's own autoincrement number comes from the read; a buffer without one
    // cannot name the record.
    if (buffer.Length() < AutoIncPrefix.size()) throw ESilentAbort(DatabufferInvalid);
    // Copy counts from 1, so this takes bytes 1 to 4 of the record as read, and data follows from
    // byte 5.
    const std::string record = buffer.Copy(1, 4) + data;
    LockedWrite(
        engine,
        [&] {
            // Each try gets its own copy and length, because the call takes both as writable
            // arguments.
            std::string bytes = record;
            int length = static_cast<int>(bytes.size());
            return engine.Call(btrieve::OpUpdate, bytes.data(), length);
        },
        "This record could not be updated.");
}

void DeleteRec(int slot) {
    TBtrEngine& engine = EngineOf(slot);
    LockedWrite(
        engine,
        [&] {
            // A delete sends no data: the length is zero and the array only supplies a pointer.
            char none[1] = {0};
            int length = 0;
            return engine.Call(btrieve::OpDelete, none, length);
        },
        "This record could not be deleted.");
}

// ---- Creating ------------------------------------------------------------------------------

bool CreateBtrFile(const std::string& fileName, int recordLength, int segmentCount, std::string& message,
                   bool noOverwrite, std::span<const TKeySegment> segments) {
    bool keyOnly = false;
    // message is also an input here. The word is cleared at once so that it does not turn up in
    // the error dialog below.
    if (message == "KeyOnly") {
        message.clear();
        keyOnly = true;
    }
    if (segmentCount > 50) {
        message = "Number of key segments exceeds 50.  This is not allowed.";
        return false;
    }
    if (!BtrLoaded && !InitBtrieve(message)) return false;
    if (recordLength > 3000) {
        message = "Record length exceeds maximum of 3000";
        return false;
    }

    // A negative count becomes zero before the cast, which would otherwise turn it into an
    // enormous size.
    const std::size_t count = static_cast<std::size_t>(std::max(segmentCount, 0));
    // A segment counted but not given reads as an empty one, and is refused as such.
    std::vector<TKeySegment> segs(count);
    // Works on a copy, since the loop below corrects numbers, lengths and flags while the caller's
    // segments are const.
    std::copy_n(segments.begin(), std::min(count, segments.size()), segs.begin());
    if (count == 0) {
        message = "This function does not support non-keyed files.";
        return false;
    }

    // Counts keys, not segments: a segment adds one only if its number differs from the one
    // before. Numbers 0, 1, 1, 2 give three keys, so segments of one key must stand next to each
    // other.
    int keys = 0;
    for (std::size_t i = 0; i < count; ++i) {
        TKeySegment& s = segs[i];
        if (s.Length == 0) {
            message = "Zero key length is invalid!";
            return false;
        }
        if (i == 0) {
            // 255 on the first segment lifts the autoincrement requirement: it becomes key 0 and
            // keeps its own length.
            if (s.KeyNum == 255) {
                s.KeyNum = 0;
            } else {
                if (!s.AutoIncrement) {
                    message = "First key (key 0) must be autoincrement";
                    return false;
                }
                // The length is forced to four bytes, the size of the prefix InsertRec puts in
                // front of a record.
                s.Length = 4;
                if (count > 1 && segs[1].KeyNum == s.KeyNum) {
                    message = "AutoIncrement key may not have segments.";
                    return false;
                }
            }
        }
        if (s.Position == 0) {
            message = "Invalid specification for keys. One or more segments undefined.\r(Key position for key " +
                      IntToStr(i) + " is less than or equal to zero.)\r\rThe file will not be created.";
            return false;
        }
        if (i > 0 && s.KeyNum == segs[i - 1].KeyNum) {
            // Copies from the neighbour already corrected, so the first segment's settings reach
            // the whole key: 1, 0, 0 becomes 1, 1, 1.
            s.Duplicates = segs[i - 1].Duplicates;
            s.Modifiable = segs[i - 1].Modifiable;
        } else {
            ++keys;
        }
    }

    // A 16-byte header followed by 16 bytes per segment, so three segments need 64 bytes. Bytes
    // not set below stay zero.
    std::string block(16 + 16 * count, '\0');
    PutLE16(block, 0, recordLength);
    PutLE16(block, 2, 4096);
    block[4] = static_cast<char>(keys);
    block[9] = 1;
    block[10] = static_cast<char>(keyOnly ? btrieve::FileKeyOnly : 0);
    for (std::size_t i = 0; i < count; ++i) {
        const TKeySegment& s = segs[i];
        // Positions start at 1, hence the + 1. In a record of 100 bytes a segment of length 4 fits
        // at position 97 (101) but not at 98 (102).
        if (s.Position + s.Length > recordLength + 1) {
            message = "Key segment " + IntToStr(i) + " does not fit within record length";
            return false;
        }
        if (s.AutoIncrement && i > 0) {
            message = "Only the first key (key 0) may be autoincrement.";
            return false;
        }
        int flags = 0;
        if (!s.AutoIncrement)
            flags = (s.Duplicates ? btrieve::KeyDuplicates : 0) | (s.Modifiable ? btrieve::KeyModifiable : 0);
        // Marks every segment of a key except its last: with numbers 0, 1, 1 only the second
        // segment gets the flag.
        if (i + 1 < count && segs[i + 1].KeyNum == s.KeyNum) flags |= btrieve::KeySegmented;
        const std::size_t at = 16 + 16 * i;
        PutLE16(block, at, s.Position);
        PutLE16(block, at + 2, s.Length);
        block[at + 4] = static_cast<char>(flags);
        block[at + 5] = 1;  // the extended key type below is in use
        block[at + 10] = static_cast<char>(s.AutoIncrement ? btrieve::TypeAutoIncrement : btrieve::TypeString);
    }

    std::string name = fileName;
    // The create call takes the file name through its key argument, and the added zero byte ends
    // it.
    name.push_back('\0');
    int length = static_cast<int>(block.size());
    // A position block for this one call. It belongs to no slot, so the new file must still be
    // opened with OpenBtrFile.
    std::array<unsigned char, btrieve::PositionBlockSize> pb{};
    int status;
    try {
        status = BtrCall(btrieve::OpCreate, pb.data(), block.data(), &length, name.data(),
                         noOverwrite ? btrieve::CreateNoReplace : 0);
    } catch (const std::exception& e) {
        ui::MessageDlg("DLL call error.  Unable to create file.\r" + message + "\r" + e.what(), ui::mtError,
                       {ui::mbOK});
        return false;
    }
    // message is filled on success as well, so callers must test the returned value and not
    // whether the text is empty.
    message = std::string(btrieve::StatusText(status));
    return status == btrieve::StatusOk;
}

void FinalizeBtrFiles() {
    FreeFileStructures();
    FreeAllBtrFiles();
    BFilesU::FreeAllBtrFiles();
    // FreeAllBtrFiles leaves these pointers set, so they are released separately, after both
    // layers have dropped their engines.
    for (TBtrFile& file : BtrFiles) file.BtrFileStructure.reset();
    BtrLoaded = false;
    LockRetryMs = DefaultLockRetryMs;
    UseFieldLayouts = false;
    BtrDataPath.clear();
}
