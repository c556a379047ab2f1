// Transactions and record locks while another process is committing to the same
// file: what the record manager promises must hold at every moment of the other
// process's commit, not only between them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/btrieve/tests/RecordsFixture.h"

namespace {

using namespace btrtest;

// Begin, End and Abort go in with no position block, no data and no key, so the transaction is not
// tied to a handle; the inserts a test makes through its own handle after Begin are expected to
// join it.
int Tx(int op) {
    int len = 0;
    return BTRV(op, nullptr, nullptr, &len, nullptr, 0);
}

class BtrieveContention : public BtrieveFiles {
protected:
    void SetUp() override {
        BtrieveFiles::SetUp();
        // The lock test further down finds its record by the code A1 through key 2.
        path_ = People({{"A", "A1", "first"}, {"B", "B1", "second"}});
    }
    std::string path_;
};

TEST_F(BtrieveContention, ATransactionThatBeginsDuringAnotherProcesssCommitIsStillOneTransaction) {
    // Both endings run against the same lock: Abort must leave the record count at before, End
    // must leave it at before + 2.
    for (const int end : {OpAbortTransaction, OpEndTransaction}) {
        Handle h;
        ASSERT_EQ(h.Open(path_), StatusOk);
        const int before = h.RecordCount();
        Peer peer;
        // The peer holds the exclusive lock before Begin is called, so the transaction starts
        // inside the other process's commit and its inserts have to wait that out.
        ASSERT_EQ(peer.Status("sqlhold " + path_), 0);
        // The other process's commit ends a moment after the transaction's first write has met it.
        std::thread release([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            EXPECT_EQ(peer.Status("sqlrelease"), 0);
        });
        ASSERT_EQ(Tx(OpBeginTransaction), StatusOk);
        std::string one = Person("T", "T1", "one"), two = Person("T", "T2", "two");
        const int first = h.Insert(one);
        const int second = h.Insert(two);
        release.join();
        // The transaction is ended before any status is checked, so a failed insert does not leave
        // it open for the next pass.
        const int ended = Tx(end);
        EXPECT_EQ(first, StatusOk);
        EXPECT_EQ(second, StatusOk);
        EXPECT_EQ(ended, StatusOk);
        EXPECT_EQ(h.RecordCount(), end == OpEndTransaction ? before + 2 : before) << "end op " << end;
    }
}

TEST_F(BtrieveContention, TransactionsKeepAllOrNothingWhileAnotherProcessCommitsWithoutPause) {
    Handle h;
    ASSERT_EQ(h.Open(path_), StatusOk);
    Peer hammer;
    ASSERT_EQ(hammer.Status("hammer " + path_), 0);
    int expected = h.RecordCount();
    int falseEnds = 0, keptByAbort = 0, lostByEnd = 0, failedWrites = 0;
    // Even rounds commit and every third begins concurrent, so six rounds cover each pairing: 0 is
    // concurrent with End, 3 concurrent with Abort, 2 and 4 plain with End, 1 and 5 plain with
    // Abort.
    for (int round = 0; round < 3000; ++round) {
        const bool commit = round % 2 == 0;
        ASSERT_EQ(Tx(round % 3 == 0 ? OpBeginTransaction + ConcurrentTransaction : OpBeginTransaction), StatusOk);
        std::string one = Person("R", "R" + std::to_string(round), "one");
        std::string two = Person("R", "S" + std::to_string(round), "two");
        const int a = h.Insert(one);
        const int b = h.Insert(two);
        if (a != StatusOk || b != StatusOk) {
            ++failedWrites;
            ADD_FAILURE() << "round " << round << ": inserts answered " << a << ", " << b;
        }
        const int ended = Tx(commit ? OpEndTransaction : OpAbortTransaction);
        const int now = h.RecordCount();
        // An End that answers 0 must add exactly two records; a refused End or an Abort must add
        // none. Each way of breaking this has its own counter.
        if (commit && ended == StatusOk) {
            expected += 2;
            if (now != expected) ++lostByEnd;
        } else if (commit) {
            ++falseEnds;
            if (now != expected) ADD_FAILURE() << "round " << round << ": End answered " << ended << " but records are in";
        } else if (now != expected) {
            ++keptByAbort;
        }
        // Counting on from what is really in the file makes one bad round count once instead of
        // failing every later one.
        expected = now;
        if (failedWrites > 5) break;
    }
    // The hammer loop never returns to reading commands, so only a kill ends it.
    hammer.Kill();
    EXPECT_EQ(failedWrites, 0);
    EXPECT_EQ(falseEnds, 0);
    EXPECT_EQ(keptByAbort, 0);
    EXPECT_EQ(lostByEnd, 0);
}

TEST_F(BtrieveContention, AnUnlockedUpdateNeverSlipsUnderAnotherProcesssRecordLock) {
    Peer peer;
    ASSERT_EQ(peer.Open(1, path_), StatusOk);
    std::atomic<bool> done{false};
    std::atomic<int> updated{0};
    // This side takes no lock at all. If one of its updates landed between the peer's locked read
    // and the peer's update, the peer would get status 80, which lockloop counts first in its
    // reply.
    std::thread updater([&] {
        Handle h;
        ASSERT_EQ(h.Open(path_), StatusOk);
        std::string rec;
        for (int i = 0; !done; ++i) {
            if (h.Get(OpGetEqual, 2, "A1    ", rec) != StatusOk) continue;
            rec[30] = static_cast<char>('A' + i % 26);
            // A refused update is expected while the peer holds the lock, so only the successes
            // are counted.
            if (h.Update(rec, 2) == StatusOk) ++updated;
        }
    });
    const std::string reply = peer.Send("lockloop 1 2 " + Hex(Pad("A1", 6)) + " 1000");
    // The flag is set only after the peer's reply, which keeps the updater running through all
    // 1000 rounds.
    done = true;
    updater.join();
    // The peer's updates under its lock: none met a record changed behind the lock, none failed otherwise.
    EXPECT_EQ(reply, "0 0");
    // Without one successful update here the two sides never competed, and the clean reply would
    // prove nothing.
    EXPECT_GT(updated.load(), 0);
}

}  // namespace
