#pragma once
// What the table components' tests share: data files made with the record manager's
// create operation (the keys of the system's files), tables opened on them, and a
// second process (titan_lockpeer) that holds locks and transactions on command.
#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/btrieve/Btrieve.h"

namespace titantest {

// Key 0 of every file: the autoincrement number at 1, unique, not modifiable.
btrieve::KeySpec AutoKey();
// A key of string segments (position from 1, length), duplicates allowed unless unique.
btrieve::KeySpec StringKey(std::vector<std::pair<int, int>> segments, bool unique = false,
                           bool caseInsensitive = false);

// The files as the templates make them.
btrieve::FileSpec BillSpec();    // Bill.lf, HBill.lf
btrieve::FileSpec FeeSpec();     // Fee.lf, HFee.lf
btrieve::FileSpec CaseSpec();    // YCase.lf
btrieve::FileSpec ClientSpec();  // YClient.lf
btrieve::FileSpec RelatSpec();   // Relat.lc
btrieve::FileSpec PrintSpec();   // Print + WSID + ".lc"
btrieve::FileSpec WsFuncSpec();  // WsFunc

// Creates (or replaces) a data file at a Windows path; fails the test on a bad status.
void CreateDataFile(const std::string& winPath, const btrieve::FileSpec& spec);

// Installs the embedded table-definition resources for the table components.
void InstallResources();

// Every record of a file in key 0 order, read through a handle of its own.
std::vector<std::string> RawRecords(const std::string& winPath);

// A second process on the record manager, driven one line at a time:
//   open <path>            -> status
//   lock <key#> <key>      Get Equal with a single no-wait lock (key: the rest of the line)
//   first                  Get First without a lock
//   update                 writes the current record back as it was read
//   unlock                 lets go of the single lock
//   begin / end / abort    a concurrent transaction
//   exit
// Each command answers with its status.
class Peer {
public:
    Peer();
    ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    int Status(const std::string& line);

private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string pending_;
};

}  // namespace titantest
