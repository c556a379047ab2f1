/*
 * Sets up table tests with their own data folder, lock clock and call hook, and plays a second
 * station competing for the same Btrieve file. That station works either in this process through
 * its own position block or in a child process. In the second case each operation travels as a
 * line of text, ServeOtherStation carries it out on an in-process station in the child, and the
 * status comes back as a number. Rewrite and Delete act on the record the last successful Read
 * made current, so a Read has to come first.
 */
#include "tables/tests/TablesKit.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "core/BtrFiles.h"
#include "platform/btrieve/btrv.h"
#include "platform/titan/Table.h"
#include "resources/Resources.h"
#include "resources/keys/RecordImage.h"
#include "testsupport/StationProcess.h"

namespace tablestest {

namespace {

const std::string kStationVariable = "QV_TABLES_STATION";

// Commands are split at white space, so raw record bytes travel as hex digits. The unsigned loop
// variable keeps the shift in range: byte 0xC4 gives digits[12] and digits[4], "C4".
std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// Takes two digits at a time; empty text gives no bytes, and a leftover odd digit is ignored.
std::string Unhex(const std::string& text) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        bytes += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
    return bytes;
}

}  // namespace

void TablesTest::SetUp() {
    FinalizeBtrFiles();
    dataPath = machine.DataFolder();
    data = std::make_unique<testsupport::DataFolder>(dataPath);
    BtrDataPath = dataPath;
    clock = std::make_shared<TManualLockClock>();
    // A retry the script lets run on for ever fails the test instead of hanging it.
    clock->At(clock->NowMs() + 3'600'000, [] { throw std::runtime_error("a lock retry went on for an hour"); });
    SetLockClock(clock);
    titan::SetTableResourceProvider(resources::FindTableResource);
}

// Swaps the data in the middle of a test; the lock clock and resource provider from SetUp stay in
// place.
void TablesTest::FreshData() {
    FinalizeBtrFiles();
    data = std::make_unique<testsupport::DataFolder>(dataPath);
    BtrDataPath = dataPath;
}

void TablesTest::TearDown() {
    // The hook goes first, so that no Btrieve call made while files are closed can start a test's
    // scripted work.
    SetBtrCallHook(nullptr);
    FinalizeBtrFiles();
    titan::SetTableResourceProvider(nullptr);
    SetLockClock(nullptr);
}

void OtherStation::Open(const std::string& path) {
    std::vector<char> name(path.begin(), path.end());
    // The key buffer holds at least a full-length key, and the extra byte keeps a longer path
    // zero-terminated.
    name.resize(std::max<std::size_t>(name.size() + 1, btrieve::MaxKeyLength + 1), '\0');
    int length = 0;
    const int status = BTRV(btrieve::OpOpen, pb_, nullptr, &length, name.data(), btrieve::OpenNormal);
    if (status != btrieve::StatusOk) throw std::runtime_error("the other station cannot open " + path);
    open_ = true;
    std::string block(16 * 130, '\0');
    length = static_cast<int>(block.size());
    char key[btrieve::MaxKeyLength + 1] = {};
    btrieve::FileStat stat;
    // The block is cut to the returned length before parsing, and only once the stat call has
    // succeeded.
    if (BTRV(btrieve::OpStat, pb_, block.data(), &length, key, 0) != btrieve::StatusOk ||
        (block.resize(static_cast<std::size_t>(length)), btrieve::ParseStatBlock(block, stat)) != btrieve::StatusOk)
        throw std::runtime_error("the other station cannot read the keys of " + path);
    recordLength_ = stat.spec.recordLength;
}

OtherStation::OtherStation(const std::string& path, Where where) {
    if (where == Where::ThisProcess) {
        Open(path);
        return;
    }
    // The path reaches the child in the environment variable, which is why the "open" command
    // carries none.
    process_ = std::make_unique<testsupport::StationProcess>("TablesStation.DISABLED_Run",
                                                             std::vector<std::string>{kStationVariable + ("=" + path)});
    if (Do("open") != btrieve::StatusOk) throw std::runtime_error("the other station cannot open " + path);
}

OtherStation::~OtherStation() {
    process_.reset();
    // With a child process open_ stays false here, as the child holds the file.
    if (!open_) return;
    int length = 0;
    BTRV(btrieve::OpClose, pb_, nullptr, &length, nullptr, 0);
}

int OtherStation::Do(const std::string& command) {
    const std::string answer = process_->Ask(command);
    // An empty answer becomes -1, because atoi would turn it into 0, the Btrieve success status.
    return answer.empty() ? -1 : std::atoi(answer.c_str());
}

int OtherStation::Read(std::uint32_t number, bool lock) {
    if (process_) return Do("read " + std::to_string(number) + (lock ? " lock" : ""));
    std::string record(static_cast<std::size_t>(recordLength_), '\0');
    char key[btrieve::MaxKeyLength + 1] = {};
    std::memcpy(key, &number, sizeof number);  // key 0 is little-endian
    int length = recordLength_;
    const int status =
        BTRV(btrieve::OpGetEqual + (lock ? btrieve::LockSingleNoWait : 0), pb_, record.data(), &length, key, 0);
    // A failed read keeps the previous image; a shorter record is trimmed to the length returned.
    if (status == btrieve::StatusOk) record_ = record.substr(0, static_cast<std::size_t>(length));
    return status;
}

// Patches a copy of the last image read and leaves record_ as it was, so read again before a
// second rewrite. An offset beyond the record throws, and bytes running past its end lengthen it:
// 4 bytes at offset 8 of a 10-byte record make 12.
int OtherStation::Rewrite(std::size_t offset, const std::string& bytes) {
    if (process_) return Do("rewrite " + std::to_string(offset) + " " + Hex(bytes));
    std::string record = record_;
    record.replace(offset, bytes.size(), bytes);
    int length = static_cast<int>(record.size());
    char key[btrieve::MaxKeyLength + 1] = {};
    return BTRV(btrieve::OpUpdate, pb_, record.data(), &length, key, 0);
}

int OtherStation::Delete() {
    if (process_) return Do("delete");
    int length = 0;
    char key[btrieve::MaxKeyLength + 1] = {};
    return BTRV(btrieve::OpDelete, pb_, nullptr, &length, key, 0);
}

int OtherStation::Unlock() {
    if (process_) return Do("unlock");
    int length = 0;
    char key[btrieve::MaxKeyLength + 1] = {};
    return BTRV(btrieve::OpUnlock, pb_, nullptr, &length, key, 0);
}

// Returns false at once when the variable is unset; otherwise serves commands until they run out.
bool ServeOtherStation() {
    const char* path = std::getenv(kStationVariable.c_str());
    if (path == nullptr) return false;
    testsupport::StationCommands commands;
    std::unique_ptr<OtherStation> station;
    for (std::string line; commands.Next(line);) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        // This status answers unknown commands and those arriving before a successful open.
        int status = btrieve::StatusInvalidOperation;
        if (word == "open") {
            try {
                station = std::make_unique<OtherStation>(path);
                status = btrieve::StatusOk;
            } catch (const std::exception&) {
                status = btrieve::StatusFileNotOpen;
            }
        } else if (station && word == "read") {
            std::uint32_t number = 0;
            std::string lock;
            words >> number >> lock;
            // Without a third word lock stays empty and the read takes no lock.
            status = station->Read(number, lock == "lock");
        } else if (station && word == "rewrite") {
            std::size_t offset = 0;
            std::string hex;
            words >> offset >> hex;
            status = station->Rewrite(offset, Unhex(hex));
        } else if (station && word == "delete") {
            status = station->Delete();
        } else if (station && word == "unlock") {
            status = station->Unlock();
        }
        commands.Answer(std::to_string(status));
    }
    return true;
}

BeforeFirstWrite::BeforeFirstWrite(int operation, std::function<void()> work) {
    SetBtrCallHook([operation, work = std::move(work), done = false](int op, void* pb, void* buffer, int* length,
                                                                   void* key, int keyNumber) mutable {
        // The remainder drops the lock bias, so 203 matches operation 3. Setting done before the
        // call keeps work from starting itself again through its own Btrieve calls.
        if (!done && op % 100 == operation) {
            done = true;
            work();
        }
        return BTRV(op, pb, buffer, length, key, keyNumber);
    });
}

BeforeFirstWrite::~BeforeFirstWrite() { SetBtrCallHook(nullptr); }

void ExpectLayoutIsStruct(std::string_view resource, std::span<const Member> members, std::size_t structSize) {
    const titan::TableDef layout = resources::RecordLayout(resource);
    // Stops here on a count mismatch, since the loop indexes members by the layout's field count.
    ASSERT_EQ(layout.fields.size(), members.size());
    for (std::size_t i = 0; i < layout.fields.size(); ++i) {
        SCOPED_TRACE(layout.fields[i].name);
        EXPECT_EQ(layout.fields[i].name, members[i].name);
        EXPECT_EQ(layout.fields[i].offset, members[i].offset);
        EXPECT_EQ(layout.fields[i].length, members[i].length);
    }
    // Catches trailing padding, which the field offsets and lengths cannot show.
    EXPECT_EQ(static_cast<std::size_t>(layout.RecordLength()), structSize);
}

// Reads the first four bytes, lowest first: 02 01 00 00 gives 258. A record under four bytes makes
// at() throw.
std::uint32_t AutoNumber(const std::string& record) {
    std::uint32_t n = 0;
    for (int i = 3; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(record.at(static_cast<std::size_t>(i)));
    return n;
}

}  // namespace tablestest
