// Another process on the record manager for the table components' tests: it holds
// record locks and transactions on the files the test works on, on command (see
// TitanKit.h), and answers every command with its status on a line of its own.
#include <cstring>
#include <iostream>
#include <string>

#include "platform/btrieve/Btrieve.h"

using namespace btrieve;

int main() {
    // One position block means one file at a time; the commands after "open" work on it.
    unsigned char pb[PositionBlockSize] = {};
    // Outlives the command that read it, because "update" writes back what "first" or "lock"
    // fetched.
    std::string record;
    std::string line;
    while (std::getline(std::cin, line)) {
        const std::string word = line.substr(0, line.find(' '));
        const std::string rest = line.size() > word.size() ? line.substr(word.size() + 1) : std::string();
        char key[MaxKeyLength + 1] = {};
        int length = 0;
        // The answer to a word that matches no branch below.
        int status = StatusInvalidOperation;
        if (word == "open") {
            // The buffer is zeroed and one byte longer than the limit, so even a cut path stays
            // terminated.
            std::strncpy(key, rest.c_str(), MaxKeyLength);
            status = BTRV(OpOpen, pb, nullptr, &length, key, OpenNormal);
        } else if (word == "lock" || word == "first") {
            int keyNumber = 0;
            std::string text;
            if (word == "lock") {
                // "lock 1 BBBBB" gives key number 1 and the text BBBBB.
                keyNumber = std::stoi(rest.substr(0, rest.find(' ')));
                text = rest.substr(rest.find(' ') + 1);
                std::memcpy(key, text.data(), std::min<std::size_t>(text.size(), MaxKeyLength));
            }
            record.assign(MaxRecordLength, '\0');
            length = static_cast<int>(record.size());
            // The no-wait lock returns at once when the record is taken, so the test gets a status
            // instead of a silent peer. "first" reads without a lock.
            const int op = word == "lock" ? OpGetEqual + LockSingleNoWait : OpGetFirst;
            status = BTRV(op, pb, record.data(), &length, key, keyNumber);
            // Cut to the length really read, so that a later "update" writes a record of the same
            // size.
            if (status == StatusOk) record.resize(static_cast<std::size_t>(length));
        } else if (word == "update") {
            length = static_cast<int>(record.size());
            status = BTRV(OpUpdate, pb, record.data(), &length, key, NoCurrencyChange);
        } else if (word == "unlock") {
            status = BTRV(OpUnlock, pb, nullptr, &length, key, 0);
        } else if (word == "begin") {
            status = BTRV(OpBeginTransaction + ConcurrentTransaction, pb, nullptr, &length, key, 0);
        } else if (word == "end") {
            status = BTRV(OpEndTransaction, pb, nullptr, &length, key, 0);
        } else if (word == "abort") {
            status = BTRV(OpAbortTransaction, pb, nullptr, &length, key, 0);
        } else if (word == "exit") {
            // Leaves without an answer line.
            break;
        }
        // endl also flushes; through a pipe the line could otherwise sit in the buffer while the
        // test waits for it.
        std::cout << status << std::endl;
    }
    return 0;
}
