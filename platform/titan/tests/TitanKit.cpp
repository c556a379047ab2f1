/*
 * Makes the data files and the helper process that the record manager tests work with. Each spec
 * function joins AutoKey with StringKey keys into a FileSpec, CreateDataFile hands that to BTRV as
 * a create block, and RawRecords reads the stored bytes back through BTRV without going through
 * the table components. Peer starts a second process and talks to it over two pipes, one command
 * line out and one status line back.
 */
#include "platform/titan/tests/TitanKit.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "platform/titan/Table.h"
#include "resources/Resources.h"

extern char** environ;

namespace titantest {

using namespace btrieve;

KeySpec AutoKey() {
    KeySpec k;
    k.segments.push_back(KeySegment{1, 4, TypeAutoIncrement});
    return k;
}

// Uniqueness is set once for the whole key, case folding on each segment. Segments keep the order
// given, which is the order they sort in.
KeySpec StringKey(std::vector<std::pair<int, int>> segments, bool unique, bool caseInsensitive) {
    KeySpec k;
    k.duplicates = !unique;
    k.modifiable = true;
    for (const auto& [position, length] : segments) {
        KeySegment s;
        s.position = static_cast<std::uint16_t>(position);
        s.length = static_cast<std::uint16_t>(length);
        s.caseInsensitive = caseInsensitive;
        k.segments.push_back(s);
    }
    return k;
}

namespace {

FileSpec Spec(int recordLength, std::vector<KeySpec> keys) {
    FileSpec f;
    f.recordLength = static_cast<std::uint16_t>(recordLength);
    f.keys = std::move(keys);
    return f;
}

}  // namespace

// AutoKey fills bytes 1 to 4, so the string keys start at 5 or later. The last key, 8 bytes at 79,
// ends at 86, exactly the record length.
FileSpec BillSpec() {
    return Spec(86, {AutoKey(), StringKey({{5, 7}, {12, 7}, {19, 1}, {20, 6}}), StringKey({{20, 6}, {5, 7}, {12, 7}, {19, 1}}),
                     StringKey({{71, 8}, {19, 1}}), StringKey({{79, 8}})});
}

FileSpec FeeSpec() {
    return Spec(80, {AutoKey(), StringKey({{5, 7}, {12, 7}, {19, 1}, {20, 6}}), StringKey({{20, 6}, {5, 7}, {12, 7}}),
                     StringKey({{27, 4}}), StringKey({{65, 8}}), StringKey({{73, 8}}), StringKey({{27, 4}, {20, 6}})});
}

FileSpec CaseSpec() {
    return Spec(439, {AutoKey(), StringKey({{5, 7}, {12, 7}}, true), StringKey({{12, 7}}), StringKey({{19, 20}}),
                      StringKey({{130, 10}, {5, 7}, {12, 7}}), StringKey({{412, 14}})});
}

FileSpec ClientSpec() {
    return Spec(393, {AutoKey(), StringKey({{5, 7}}, true), StringKey({{12, 6}, {5, 7}}),
                      StringKey({{48, 40}, {18, 30}}, false, true)});
}

FileSpec RelatSpec() { return Spec(79, {AutoKey(), StringKey({{5, 5}}, true), StringKey({{10, 50}}, false, true)}); }

FileSpec PrintSpec() {
    // StringKey supplies the duplicates and modifiable flags; only the segment's type is then
    // changed, so the 2 bytes at 7 sort as a number.
    KeySpec display = StringKey({{7, 2}});
    display.segments[0].type = TypeInteger;
    return Spec(97, {AutoKey(), StringKey({{5, 2}}, true), display});
}

FileSpec WsFuncSpec() {
    return Spec(72, {AutoKey(), StringKey({{5, 2}}), StringKey({{7, 4}, {5, 2}}), StringKey({{5, 2}, {7, 4}}, true)});
}

void CreateDataFile(const std::string& winPath, const FileSpec& spec) {
    std::string block = BuildCreateBlock(spec);
    char key[MaxKeyLength + 1] = {};
    // The zeroed buffer is one byte longer than the copy limit, so the key stays terminated even
    // when the path is cut.
    std::strncpy(key, winPath.c_str(), MaxKeyLength);
    unsigned char pb[PositionBlockSize] = {};
    int length = static_cast<int>(block.size());
    // ASSERT_EQ returns from this function only; the caller runs on unless it checks for a fatal
    // failure.
    ASSERT_EQ(BTRV(OpCreate, pb, block.data(), &length, key, 0), StatusOk) << winPath;
}

void InstallResources() { titan::SetTableResourceProvider(resources::FindTableResource); }

std::vector<std::string> RawRecords(const std::string& winPath) {
    unsigned char pb[PositionBlockSize] = {};
    char key[MaxKeyLength + 1] = {};
    std::strncpy(key, winPath.c_str(), MaxKeyLength);
    int length = 0;
    std::vector<std::string> out;
    if (BTRV(OpOpen, pb, nullptr, &length, key, 0) != StatusOk) {
        ADD_FAILURE() << "cannot open " << winPath;
        return out;
    }
    for (int op = OpGetFirst;; op = OpGetNext) {
        std::string record(MaxRecordLength, '\0');
        // The length goes in as the buffer size and comes back as the record's size, so it must be
        // set again before each call.
        length = static_cast<int>(record.size());
        if (BTRV(op, pb, record.data(), &length, key, 0) != StatusOk) break;
        record.resize(static_cast<std::size_t>(length));
        out.push_back(record);
    }
    length = 0;
    BTRV(OpClose, pb, nullptr, &length, key, 0);
    return out;
}

Peer::Peer() {
    int toChild[2], fromChild[2];
    if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) {
        ADD_FAILURE() << "pipe";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    // If the child kept the write end of its own input, it would never see end of file when the
    // parent closes in_.
    posix_spawn_file_actions_addclose(&actions, toChild[1]);
    posix_spawn_file_actions_addclose(&actions, fromChild[0]);
    char program[] = QV_TITAN_PEER;
    char* argv[] = {program, nullptr};
    if (posix_spawn(&pid_, program, &actions, nullptr, argv, environ) != 0) {
        ADD_FAILURE() << "cannot start " << program;
        pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    in_ = toChild[1];
    out_ = fromChild[0];
}

// The exit line and the closed pipes come before waitpid, which would otherwise block on a child
// still waiting for commands. The wait also reaps the child.
Peer::~Peer() {
    if (in_ >= 0) {
        const char bye[] = "exit\n";
        [[maybe_unused]] const ssize_t n = ::write(in_, bye, sizeof bye - 1);
        ::close(in_);
    }
    if (out_ >= 0) ::close(out_);
    if (pid_ > 0) {
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

// Sends one command and blocks until a whole line has come back. A read may end anywhere, so bytes
// after the newline stay in pending_ for the next call: after "0\n5" this returns 0 and keeps "5".
int Peer::Status(const std::string& line) {
    const std::string command = line + "\n";
    if (in_ < 0 || ::write(in_, command.data(), command.size()) != static_cast<ssize_t>(command.size())) {
        ADD_FAILURE() << "peer gone before: " << line;
        return -1;
    }
    for (;;) {
        if (const auto nl = pending_.find('\n'); nl != std::string::npos) {
            const std::string reply = pending_.substr(0, nl);
            pending_.erase(0, nl + 1);
            return std::stoi(reply);
        }
        char buf[256];
        const ssize_t n = ::read(out_, buf, sizeof buf);
        if (n <= 0) {
            ADD_FAILURE() << "peer gone after: " << line;
            return -1;
        }
        pending_.append(buf, static_cast<std::size_t>(n));
    }
}

}  // namespace titantest
