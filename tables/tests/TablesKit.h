#pragma once
// What the tests of the firm's tables share: a fresh machine and data folder made from
// the templates, the direct record layer pointed at it on a manual lock clock, the table
// components reading the built-in record layouts, and another station of this process
// (a position block of its own) that reads, locks and rewrites records raw.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/BtrEngine.h"
#include "platform/btrieve/Btrieve.h"
#include "platform/rtl/SysUtils.h"
#include "testsupport/DataFolder.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/StationProcess.h"
#include "testsupport/TempMachine.h"

namespace tablestest {

class TablesTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A fresh data folder for the next case of a table: the slots let go, every
    // template copied over its file again.
    void FreshData();

    testsupport::TempMachine machine;
    testsupport::ScriptedUi ui;
    std::shared_ptr<TManualLockClock> clock;
    std::string dataPath;
    std::unique_ptr<testsupport::DataFolder> data;
};

// The code tables' tests: rows of Ytable.lf to seed, and the records stored.
class CodeTablesTest : public TablesTest {
protected:
    static testsupport::Row Code(char letter, const std::string& code, const std::string& description,
                                 char group = ' ', const std::string& function = " ") {
        return {{"type code", std::string(1, letter)},
                {"transaction type", std::string(1, group)},
                {"code", code},
                {"stmt group function", function},
                {"Description", description}};
    }
    // The records of one letter in code order, as "code|group|function|description".
    std::vector<std::string> Stored(char letter) {
        std::vector<std::string> rows;
        for (const std::string& r : data->Records("Ytable.lf", 3))
            if (r[4] == letter)
                rows.push_back(rtl::Trim(r.substr(6, 4)) + "|" + r.substr(5, 1) + "|" + r.substr(10, 1) + "|" +
                               rtl::Trim(r.substr(11, 120)));
        return rows;
    }
};

// One open data file on a position block of its own: its record locks bar the layers'
// handles as another workstation's would. In a process of its own (OwnProcess), the
// station is this test program again, run on its test TablesStation.DISABLED_Run
// (which calls ServeOtherStation), so that its locks and writes come from another
// process as another workstation's do; each call waits for the station's answer.
class OtherStation {
public:
    enum class Where { ThisProcess, OwnProcess };
    explicit OtherStation(const std::string& path, Where where = Where::ThisProcess);
    ~OtherStation();
    OtherStation(const OtherStation&) = delete;
    OtherStation& operator=(const OtherStation&) = delete;

    // The record with that autoincrement number, read with a single no-wait lock when
    // lock is set; the status.
    int Read(std::uint32_t number, bool lock = false);
    // The record last read, as it lies (a station in this process only).
    const std::string& Record() const { return record_; }
    // Writes the record last read with bytes put at a 0-based offset; the status.
    int Rewrite(std::size_t offset, const std::string& bytes);
    // Deletes the record last read; the status.
    int Delete();
    int Unlock();

private:
    void Open(const std::string& path);
    // A command to the station's process; its status.
    int Do(const std::string& command);

    unsigned char pb_[btrieve::PositionBlockSize] = {};
    std::string record_;
    int recordLength_ = 0;
    bool open_ = false;
    std::unique_ptr<testsupport::StationProcess> process_;
};

// The side of a station in a process of its own: serves the commands of its
// OtherStation until it is let go. False when this process is no station.
bool ServeOtherStation();

// Another workstation's work done just before this process's first write of one kind
// (btrieve::OpInsert, OpUpdate or OpDelete) through the direct record layer: what
// comes between a look-up and its write. Until the object goes.
class BeforeFirstWrite {
public:
    BeforeFirstWrite(int operation, std::function<void()> work);
    ~BeforeFirstWrite();
    BeforeFirstWrite(const BeforeFirstWrite&) = delete;
    BeforeFirstWrite& operator=(const BeforeFirstWrite&) = delete;
};

// A member of a record struct, where it lies in the struct.
struct Member {
    const char* name;
    std::size_t offset;
    std::size_t length;
};
#define QV_MEMBER(Rec, field) \
    tablestest::Member { #field, offsetof(Rec, field), sizeof(Rec::field) }
// Each field of the resource, in order, is the member of its name at its offset and of
// its length, and the record is as long as the struct.
void ExpectLayoutIsStruct(std::string_view resource, std::span<const Member> members, std::size_t structSize);

// The autoincrement number of a raw record.
std::uint32_t AutoNumber(const std::string& record);

}  // namespace tablestest
