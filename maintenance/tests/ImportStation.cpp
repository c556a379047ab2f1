/*
 * Holds both ends of a conversation between a test and a second process. The ImportStation methods
 * send one line of text per command; the disabled test, running in that process, turns each line
 * into Btrieve calls and answers with the status as a number. The files it opens stay open between
 * commands, so a lock taken by one command is still held while the import runs.
 */
#include "maintenance/tests/ImportStation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <sstream>

#include "platform/btrieve/Btrieve.h"
#include "platform/btrieve/btrv.h"
#include "testsupport/StationProcess.h"

namespace importtest {

namespace {

// Set to 1 for the child process only; without it the disabled test skips itself, even when
// disabled tests are asked for.
const char* const kVariable = "QV_IMPORT_STATION";

struct Handle {
    unsigned char pb[btrieve::PositionBlockSize] = {};
};

}  // namespace

// The first argument is the suite and name of the test below, so the two must be renamed together.
ImportStation::ImportStation()
    : process_(std::make_unique<testsupport::StationProcess>("ImportStation.DISABLED_Run",
                                                             std::vector<std::string>{std::string(kVariable) + "=1"})) {}

// Defined here because StationProcess is only declared in the header, and unique_ptr needs the
// whole type to delete it.
ImportStation::~ImportStation() = default;

// Status 0 means success, so a missing answer becomes -1 and cannot pass for it.
int ImportStation::Do(const std::string& command) {
    const std::string answer = process_->Ask(command);
    return answer.empty() ? -1 : std::atoi(answer.c_str());
}

// The key goes as raw text with its padding, and neither part may contain "|".
int ImportStation::LockRecord(const std::string& file, const std::string& key1) {
    return Do("lock|" + file + "|" + key1);
}
int ImportStation::HoldFile(const std::string& file) { return Do("hold|" + file); }
int ImportStation::End() { return Do("end"); }

// The other workstation: this test program again, serving its commands.
TEST(ImportStation, DISABLED_Run) {
    if (!std::getenv(kVariable)) GTEST_SKIP();
    testsupport::StationCommands commands;
    std::map<std::string, Handle> open;
    // The file's handle, opened at its first use.
    const auto handle = [&open](const std::string& file, int& status) -> Handle& {
        // Only the first use of a file opens it. A map never moves its elements, so the position
        // block keeps its address as other files are added.
        auto [at, made] = open.try_emplace(file);
        status = btrieve::StatusOk;
        if (made) {
            char name[btrieve::MaxKeyLength + 1] = {};
            std::strncpy(name, file.c_str(), btrieve::MaxKeyLength);
            int length = 0;
            status = BTRV(btrieve::OpOpen, at->second.pb, nullptr, &length, name, btrieve::OpenNormal);
        }
        return at->second;
    };
    for (std::string line; commands.Next(line);) {
        // The command, the file and a key, each ended by "|" (a key may hold blanks).
        std::istringstream words(line);
        std::string word, file, key;
        std::getline(words, word, '|');
        std::getline(words, file, '|');
        std::getline(words, key, '|');
        // The answer to a command word that matches none of the branches.
        int status = btrieve::StatusInvalidOperation;
        std::string record(4096, '\0');
        int length = static_cast<int>(record.size());
        if (word == "lock") {
            Handle& h = handle(file, status);
            char keyBuffer[btrieve::MaxKeyLength + 1] = {};
            const std::string& k = key;
            std::memcpy(keyBuffer, k.data(), std::min<std::size_t>(k.size(), btrieve::MaxKeyLength));
            // The no-wait lock returns a status at once if the record is already locked, so the
            // test is not left hanging.
            if (status == btrieve::StatusOk)
                status = BTRV(btrieve::OpGetEqual + btrieve::LockSingleNoWait, h.pb, record.data(), &length, keyBuffer, 1);
        } else if (word == "hold") {
            Handle& h = handle(file, status);
            char keyBuffer[btrieve::MaxKeyLength + 1] = {};
            if (status == btrieve::StatusOk) status = BTRV(btrieve::OpBeginTransaction, h.pb, nullptr, &length, nullptr, 0);
            // The call before was given the address of length and may have changed it, so the full
            // buffer size is set again for the read.
            length = static_cast<int>(record.size());
            if (status == btrieve::StatusOk)
                status = BTRV(btrieve::OpGetFirst, h.pb, record.data(), &length, keyBuffer, 0);
        } else if (word == "end") {
            unsigned char pb[btrieve::PositionBlockSize] = {};
            status = BTRV(btrieve::OpEndTransaction, pb, nullptr, &length, nullptr, 0);
        }
        commands.Answer(std::to_string(status));
    }
    // Reached when no more commands come; closing a file also lets go of its record locks.
    for (auto& [file, h] : open) {
        int length = 0;
        BTRV(btrieve::OpClose, h.pb, nullptr, &length, nullptr, 0);
    }
}

}  // namespace importtest
