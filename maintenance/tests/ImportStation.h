#pragma once
// Another workstation on the same data folder while an import runs, as a process of its
// own: it holds a record's lock, or a file through a transaction, until it is told to
// let go. A test program that uses it links ImportStation.cpp, whose disabled test is
// that process.
#include <memory>
#include <string>

namespace testsupport {
class StationProcess;
}

namespace importtest {

class ImportStation {
public:
    ImportStation();
    ~ImportStation();

    // Locks the record whose key 1 is these bytes in the data file (a Windows path);
    // the record manager's status.
    int LockRecord(const std::string& file, const std::string& key1);
    // Starts an exclusive transaction and reads the file, which keeps every other
    // workstation from writing it until End.
    int HoldFile(const std::string& file);
    int End();

private:
    int Do(const std::string& command);
    std::unique_ptr<testsupport::StationProcess> process_;
};

}  // namespace importtest
