// Another workstation on the same conflict file, for the tests that need one: this test
// program again, run as a process of its own.
#include "conflict/tests/ConflictStation.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <sstream>

#include "conflict/ConflictText.h"
#include "conflict/tests/ConflictKit.h"
#include "platform/btrieve/Btrieve.h"
#include "platform/btrieve/btrv.h"
#include "platform/titan/Table.h"
#include "resources/Resources.h"
#include "testsupport/DataFolder.h"

// Gives a test a second process that works on the same conflict file. OtherStation packs its lists
// into environment variables, starts this same program filtered down to one disabled test, and
// waits for it. That test passes the folder to StationWork, which unpacks the lists, deletes,
// changes comments and adds, in that order, and stops at the first failure. The status travels
// back as the process's exit code.
extern char** environ;

namespace conflicttest {

namespace {

// A null text, as from a variable that is not set, gives no parts. An empty part is kept, except
// after the last separator: "A||B|" split by '|' gives "A", "" and "B".
std::vector<std::string> Split(const char* text, char by) {
    std::vector<std::string> parts;
    std::stringstream in(text ? text : "");
    for (std::string part; std::getline(in, part, by);) parts.push_back(part);
    return parts;
}

// The other workstation's work (see OtherStation), in the process OtherStation starts.
int StationWork(const std::string& folder) {
    titan::SetTableResourceProvider(resources::FindTableResource);
    const testsupport::DataFolder data = testsupport::DataFolder::Attach(folder);
    unsigned char pb[btrieve::PositionBlockSize] = {};
    char name[btrieve::MaxKeyLength + 1] = {};
    std::strncpy(name, data.PathOf("Conflict.lc").c_str(), btrieve::MaxKeyLength);
    int length = 0;
    int status = BTRV(btrieve::OpOpen, pb, nullptr, &length, name, btrieve::OpenNormal);
    // The entry of a record number as the current record, in record.
    const auto find = [&](const std::string& number, std::string& record) {
        record.assign(178, '\0');
        char key[btrieve::MaxKeyLength + 1] = {};
        const auto n = static_cast<std::uint32_t>(std::stoul(number));
        std::memcpy(key, &n, sizeof n);  // key 0 is little-endian
        // The BTRV calls here share length, and the open left it at 0, so each read first sets it
        // to the full 178 bytes.
        length = static_cast<int>(record.size());
        return BTRV(btrieve::OpGetEqual, pb, record.data(), &length, key, 0);
    };
    char none[btrieve::MaxKeyLength + 1] = {};
    for (const std::string& number : Split(std::getenv("QV_CONFLICT_STATION_DELETE"), ',')) {
        if (status != btrieve::StatusOk) break;
        std::string record;
        status = find(number, record);
        if (status == btrieve::StatusOk) status = BTRV(btrieve::OpDelete, pb, record.data(), &length, none, 0);
    }
    for (const std::string& change : Split(std::getenv("QV_CONFLICT_STATION_COMMENT"), ';')) {
        if (status != btrieve::StatusOk) break;
        const std::vector<std::string> f = Split(change.c_str(), '|');
        std::string record;
        status = find(f.at(0), record);
        // The comment is the last 50 of the 178 bytes, 128 to 177. Putting in exactly 50 keeps the
        // record's length. Split turns "12|" into one part, hence the size check.
        record.replace(128, 50, conflict::LeftIn(f.size() > 1 ? f[1] : "", 50));
        if (status == btrieve::StatusOk) status = BTRV(btrieve::OpUpdate, pb, record.data(), &length, none, 0);
    }
    for (const std::string& entry : Split(std::getenv("QV_CONFLICT_STATION_ADD"), ';')) {
        if (status != btrieve::StatusOk) break;
        std::vector<std::string> f = Split(entry.c_str(), '|');
        // Split drops an empty last field, so an entry without a first name may give three parts;
        // f[3] must exist.
        f.resize(4);
        status = data.TryInsert("Conflict.lc", "CONFLICT", ConflictRow(f[0], f[1], f[2], f[3]));
    }
    BTRV(btrieve::OpClose, pb, nullptr, &length, nullptr, 0);
    titan::SetTableResourceProvider(nullptr);
    return status;
}

// The other workstation: this test program again, run by OtherStation.
TEST(ConflictStation, DISABLED_Run) {
    const char* folder = std::getenv("QV_CONFLICT_STATION_DATA");
    if (!folder) GTEST_SKIP();
    // Exiting here makes the status the exit code; after a return the test framework would end the
    // program with its own result.
    std::exit(StationWork(folder));
}

}  // namespace

int OtherStation(const std::string& dataPath, const std::vector<std::uint32_t>& deletes,
                 const std::vector<std::string>& adds,
                 const std::vector<std::pair<std::uint32_t, std::string>>& comments) {
    std::string deleteList, addList, commentList;
    for (std::uint32_t n : deletes) deleteList += (deleteList.empty() ? "" : ",") + std::to_string(n);
    for (const std::string& a : adds) addList += (addList.empty() ? "" : ";") + a;
    for (const auto& [n, comment] : comments)
        commentList += (commentList.empty() ? "" : ";") + std::to_string(n) + "|" + comment;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back("QV_CONFLICT_STATION_DATA=" + dataPath);
    env.push_back("QV_CONFLICT_STATION_DELETE=" + deleteList);
    env.push_back("QV_CONFLICT_STATION_COMMENT=" + commentList);
    env.push_back("QV_CONFLICT_STATION_ADD=" + addList);
    std::vector<char*> envp;
    // Pointers are taken only once env is complete, since a growing vector moves its strings and
    // would leave them dangling.
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    // Without the filter the new process would run the other tests too; without the second switch
    // GoogleTest would skip a test named DISABLED_.
    std::string self = "/proc/self/exe", filter = "--gtest_filter=ConflictStation.DISABLED_Run",
                disabled = "--gtest_also_run_disabled_tests";
    char* argv[] = {self.data(), filter.data(), disabled.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
    int wstatus = 0;
    // A process ended by a signal has no exit code, so it gives -1, as does a failed start.
    if (waitpid(pid, &wstatus, 0) != pid || !WIFEXITED(wstatus)) return -1;
    return WEXITSTATUS(wstatus);
}

}  // namespace conflicttest
