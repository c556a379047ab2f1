#pragma once
// What the record-layer tests share: a clean layer on a fresh machine with a manual
// lock clock, files made through the layer's own create, another station in this
// process (a second position block) and one in another process that holds a file's
// transaction lock.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/BFilesU.h"
#include "core/BtrEngine.h"
#include "core/BtrFiles.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempMachine.h"

namespace reckit {

TKeySegment Seg(int keyNum, int position, int length, bool duplicates = true, bool modifiable = true,
                bool autoIncrement = false);
// Key 0 the autoincrement number; key 1 client code and case suffix (5/7, 12/7).
std::vector<TKeySegment> CaseKeys();

// The record from its fifth byte on: blanks, with each text put at its record position.
std::string RecordData(int recordLength, const std::vector<std::pair<int, std::string>>& at);
std::uint32_t AutoNumber(const TDynCharArr& record);

class RecordLayerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A file of the data folder made with CreateBtrFile; fails the test when refused.
    std::string MakeFile(const std::string& name, int recordLength, const std::vector<TKeySegment>& keys);
    // ... with the records inserted (each given from its fifth byte on).
    std::string MakeFile(const std::string& name, int recordLength, const std::vector<TKeySegment>& keys,
                         const std::vector<std::string>& records);
    std::string Path(const std::string& name) const { return data + "\\" + name; }
    bool HostFileExists(const std::string& name) const;
    std::uint64_t Elapsed() const { return clock->NowMs() - start; }

    testsupport::TempMachine machine;
    testsupport::ScriptedUi ui;
    std::shared_ptr<TManualLockClock> clock;
    std::uint64_t start = 0;
    std::string data;
};

// A second position block of this process: its record locks and exclusive opens
// bar the layers' handles as another station's would.
class OtherStation {
public:
    explicit OtherStation(const std::string& path, int openMode = 0);
    ~OtherStation();
    OtherStation(const OtherStation&) = delete;
    OtherStation& operator=(const OtherStation&) = delete;

    int OpenStatus() const { return openStatus_; }
    // Get Equal with a single no-wait lock on the record with that key.
    int LockRecord(int keyNumber, const std::string& key);
    int Unlock();
    int Close();

private:
    std::array<unsigned char, 128> pb_{};
    int openStatus_ = -1;
    bool open_ = false;
};

// A second process that holds the transaction lock of one data file (an exclusive
// transaction that has read it) until Release. Made before this process opens the
// file: the child starts as a copy of this process and must not share its handles.
class LockingPeer {
public:
    explicit LockingPeer(const std::string& path);
    ~LockingPeer();
    LockingPeer(const LockingPeer&) = delete;
    LockingPeer& operator=(const LockingPeer&) = delete;

    bool Holding() const { return holding_; }
    // Ends the peer's transaction and waits until it has.
    void Release();

private:
    pid_t pid_ = -1;
    int toPeer_ = -1;
    int fromPeer_ = -1;
    bool holding_ = false;
};

// This process's own exclusive transaction: inside it every read of a file takes the
// file's transaction lock, and so meets the peer's.
int BeginTransaction();
int AbortTransaction();

}  // namespace reckit
