#include "core/BFilesU.h"

#include <functional>

#include "platform/rtl/Errors.h"
#include "platform/rtl/SysUtils.h"

namespace BFilesU {

std::array<TBtrFile, BtrSlotCount> BtrFiles;
bool BtrLoaded = false;

namespace {

using rtl::ESilentAbort;

bool ValidSlot(int slot) { return slot >= 0 && slot < BtrSlotCount; }

TBtrFile& Slot(int slot) { return BtrFiles[static_cast<std::size_t>(slot)]; }

TBtrEngine& EngineOf(int slot) {
    CheckFileNum(slot);
    return *Slot(slot).BtrFileEngine;
}

std::uint64_t Deadline() { return LockClock().NowMs() + LockRetryMs; }

// Every read of this layer, the steps included, waits for a lock as the direct layer
// does: a step that gave up quietly would leave the last record's bytes in the buffer
// and the caller would copy that record twice.
void Read(int slot, int operation, TDynCharArr& buffer, bool& eof) {
    auto once = [&] {
        TBtrEngine& engine = EngineOf(slot);
        CheckDataBuffer(buffer);
        return ReadAtPosition(engine, operation, buffer, eof);
    };
    if (once() && !RetryWhileLocked(EngineOf(slot), Deadline, RecordLockQuestion, once))
        throw ESilentAbort(RecordLockRefused);
}

}  // namespace

bool InitBtrieve(std::string& message) {
    // Linked into the program: loading cannot fail, and the message keeps what it held.
    (void)message;
    BtrLoaded = true;
    return true;
}

bool CheckFileNum(int slot) {
    if (BtrLoaded && ValidSlot(slot) && UsableEngine(Slot(slot).BtrFileEngine)) return true;
    throw ESilentAbort(BtrLoaded ? "Filenumber " + rtl::IntToStr(slot) + " is not valid!" : LibraryNotLoaded);
}

bool CheckDataBuffer(const TDynCharArr& buffer) {
    if (buffer.Assigned()) return true;
    throw ESilentAbort(DatabufferInvalid);
}

void OpenBtrFile(int slot, const std::string& path, int openMode) {
    std::string message;
    if (!BtrLoaded && !InitBtrieve(message)) return;
    if (!ValidSlot(slot)) throw ESilentAbort("Filenumber " + rtl::IntToStr(slot) + " is not valid!");
    TBtrFile& file = Slot(slot);
    if (file.BtrFileEngine) throw ESilentAbort(AlreadyOpenText(slot, file.BtrFileName));
    file.BtrFileEngine = std::make_unique<TBtrEngine>();
    TBtrEngine& engine = *file.BtrFileEngine;
    try {
        OpenRetryingFileLocks(engine, path, openMode, Deadline, path);
    } catch (...) {
        file.BtrFileEngine.reset();
        throw;
    }
    file.BtrFileName = path;
}

void CloseBtrFile(int slot) {
    if (!ValidSlot(slot)) return;
    TBtrFile& file = Slot(slot);
    if (file.BtrFileEngine) CheckFileNum(slot);  // refuses a slot whose operation waits
    CloseSlotEngine(file.BtrFileEngine, file.BtrFileName);
}

bool IsFileOpen(int slot) {
    return ValidSlot(slot) && Slot(slot).BtrFileEngine && Slot(slot).BtrFileEngine->IsOpen();
}

void GetFirstRec(int slot, TDynCharArr& buffer, bool& eof, int lockRequest) {
    Read(slot, btrieve::OpGetFirst + (lockRequest & 127) * 200, buffer, eof);
}

void GetNextRec(int slot, TDynCharArr& buffer, bool& eof, int lockRequest) {
    Read(slot, btrieve::OpGetNext + (lockRequest & 127) * 200, buffer, eof);
}

void StepFirstRec(int slot, TDynCharArr& buffer, bool& eof) { Read(slot, btrieve::OpStepFirst, buffer, eof); }

void StepNextRec(int slot, TDynCharArr& buffer, bool& eof) { Read(slot, btrieve::OpStepNext, buffer, eof); }

void InsertRec(int slot, const std::string& data) {
    TBtrEngine& engine = EngineOf(slot);
    std::string record = data;
    int length = static_cast<int>(record.size());
    const int status = engine.Call(btrieve::OpInsert, record.data(), length);
    if (status != btrieve::StatusOk) throw ESilentAbort(WriteFailureText(status));
}

void CreateCloneFile(int slot, const std::string& newPath) {
    TBtrEngine& engine = EngineOf(slot);
    // The statistics block is the file's create block with its counts, which a
    // create ignores: every key, segment, type and flag is copied as it stands.
    std::string block;
    int status = engine.Stat(block);
    if (status == btrieve::StatusOk) {
        std::string name = newPath;
        name.push_back('\0');
        int length = static_cast<int>(block.size());
        std::array<unsigned char, btrieve::PositionBlockSize> pb{};
        status = BtrCall(btrieve::OpCreate, pb.data(), block.data(), &length, name.data(), 0);
    }
    if (status != btrieve::StatusOk)
        throw ESilentAbort("The file " + newPath + " could not be created as a clone.\r\r" + BtrStatusLines(status));
}

int GetRecCount(int slot) {
    btrieve::FileStat stat;
    const int status = EngineOf(slot).Stat(stat);
    if (status != btrieve::StatusOk)
        throw ESilentAbort(RecordCountFailureText(slot, status));
    return static_cast<int>(stat.recordCount);
}

void GetRecLength(int slot, int& length) { length = EngineOf(slot).RecordLength(); }

void FreeAllBtrFiles() {
    for (TBtrFile& file : BtrFiles) {
        file.BtrFileEngine.reset();
        file.BtrFileName.clear();
    }
    BtrLoaded = false;
}

}  // namespace BFilesU
