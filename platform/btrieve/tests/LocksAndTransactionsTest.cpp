// Locks between the handles of one process, conflicts, transactions over several
// files, and what a handle reads ahead staying true to the file.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/btrieve/tests/RecordsFixture.h"

namespace {

using namespace btrtest;

// A transaction belongs to the process and not to a handle, so no position block is passed. It
// therefore covers each file the process writes until it ends. The length is passed by address
// even though there is no data.
int Tx(int op) {
    int len = 0;
    return BTRV(op, nullptr, nullptr, &len, nullptr, 0);
}

TEST_F(BtrieveFiles, ARecordLockedByOneHandleAnswers84ToAnother) {
    const std::string path = People({{"A", "A1", "x"}, {"A", "A2", "y"}});
    Handle a, b;
    ASSERT_EQ(a.Open(path), StatusOk);
    ASSERT_EQ(b.Open(path), StatusOk);
    std::string ra, rb;
    // The kind of lock is added to the operation number, so one int carries both. The code is
    // padded with spaces to the six places of key 2.
    ASSERT_EQ(a.Get(OpGetEqual + LockSingleNoWait, 2, "A1    ", ra), StatusOk);
    EXPECT_EQ(b.Get(OpGetEqual + LockSingleNoWait, 2, "A1    ", rb), StatusRecordLocked);
    EXPECT_EQ(b.Get(OpGetEqual + LockMultipleNoWait, 2, "A1    ", rb), StatusRecordLocked);
    // A wait lock on our own process's lock could never end: it answers at once.
    EXPECT_EQ(b.Get(OpGetEqual + LockSingleWait, 2, "A1    ", rb), StatusRecordLocked);
    // Plain reads are not held off; writes are.
    ASSERT_EQ(b.Get(OpGetEqual, 2, "A1    ", rb), StatusOk);
    // The plain read just before gave b its current record, the one Update and Delete work on.
    // Both are refused because of a's lock, not for want of a position.
    EXPECT_EQ(b.Update(rb, 2), StatusRecordLocked);
    EXPECT_EQ(b.Delete(), StatusRecordLocked);
    // A second single lock lets the first go.
    ASSERT_EQ(a.Get(OpGetEqual + LockSingleNoWait, 2, "A2    ", ra), StatusOk);
    // a has moved its single lock to A2, so A1 is free and b can take it. From here the roles are
    // reversed, and the next line has a refused.
    EXPECT_EQ(b.Get(OpGetEqual + LockSingleNoWait, 2, "A1    ", rb), StatusOk);
    EXPECT_EQ(a.Get(OpGetEqual + LockSingleNoWait, 2, "A1    ", ra), StatusRecordLocked);
    // The holder's update lets its lock go.
    ASSERT_EQ(b.Update(rb, 2), StatusOk);
    EXPECT_EQ(a.Get(OpGetEqual + LockSingleNoWait, 2, "A1    ", ra), StatusOk);
    // Closing lets every lock of the handle go.
    ASSERT_EQ(a.Close(), StatusOk);
    EXPECT_EQ(b.Get(OpGetEqual + LockSingleNoWait, 2, "A1    ", rb), StatusOk);
}

TEST_F(BtrieveFiles, MultipleLocksAccumulateAndUnlockOneOrAll) {
    const std::string path = People({{"A", "A1", "x"}, {"A", "A2", "y"}, {"A", "A3", "z"}});
    Handle a, b;
    ASSERT_EQ(a.Open(path), StatusOk);
    ASSERT_EQ(b.Open(path), StatusOk);
    std::string rec;
    ASSERT_EQ(a.Get(OpGetEqual + LockMultipleNoWait, 2, "A1    ", rec), StatusOk);
    // Kept so that one lock out of several can be named later; the walk moves the handle on to A2
    // and A3.
    const std::uint32_t first = a.Position();
    ASSERT_EQ(a.Get(OpGetNext + LockMultipleNoWait, 2, rec), StatusOk);
    ASSERT_EQ(a.Get(OpGetNext + LockMultipleNoWait, 2, rec), StatusOk);
    // A handle holds single or multiple locks, not both at once, so this is refused for the kind
    // of lock although the record is the handle's own.
    EXPECT_EQ(a.Get(OpGetFirst + LockSingleNoWait, 2, rec), StatusIncompatibleLockType);
    for (const char* code : {"A1    ", "A2    ", "A3    "})
        EXPECT_EQ(b.Get(OpGetEqual + LockSingleNoWait, 2, code, rec), StatusRecordLocked) << code;
    // An update keeps a multiple lock; a delete ends it.
    ASSERT_EQ(a.Get(OpGetEqual, 2, "A2    ", rec), StatusOk);
    ASSERT_EQ(a.Update(rec, 2), StatusOk);
    // Still refused after the update, where the single lock in the test above was let go by one.
    EXPECT_EQ(b.Get(OpGetEqual + LockSingleNoWait, 2, "A2    ", rec), StatusRecordLocked);

    // The lock to release is named by the record's position, as four raw bytes in the data buffer,
    // and the key number says which kind of unlock is meant.
    std::string pos(4, '\0');
    std::memcpy(pos.data(), &first, 4);
    ASSERT_EQ(a.Call(OpUnlock, pos, UnlockOneMultiple), StatusOk);
    // The lock is gone already, so a second release of the same record is an error and not
    // silently accepted.
    EXPECT_EQ(a.Call(OpUnlock, pos, UnlockOneMultiple), StatusLockError);
    EXPECT_EQ(b.Get(OpGetEqual + LockSingleNoWait, 2, "A1    ", rec), StatusOk);
    std::string none;
    ASSERT_EQ(a.Call(OpUnlock, none, UnlockAllMultiple), StatusOk);
    // a's locks are all gone, so A3 is free. b is refused for its own single lock on A1, taken
    // three steps earlier, and the same call works once that is released.
    EXPECT_EQ(b.Get(OpGetEqual + LockMultipleNoWait, 2, "A3    ", rec), StatusIncompatibleLockType);
    ASSERT_EQ(b.Call(OpUnlock, none, 0), StatusOk);
    EXPECT_EQ(b.Get(OpGetEqual + LockMultipleNoWait, 2, "A3    ", rec), StatusOk);
}

TEST_F(BtrieveFiles, ARecordChangedSinceItWasReadAnswers80) {
    const std::string path = People({{"A", "A1", "x"}, {"A", "A2", "y"}});
    Handle a, b;
    ASSERT_EQ(a.Open(path), StatusOk);
    ASSERT_EQ(b.Open(path), StatusOk);
    std::string ra, rb;
    ASSERT_EQ(a.Get(OpGetEqual, 2, "A1    ", ra), StatusOk);
    ASSERT_EQ(b.Get(OpGetEqual, 2, "A1    ", rb), StatusOk);
    // Ten characters for ten, so the record keeps its length. Index 16 is the place Text calls 17,
    // since Text counts from 1.
    rb.replace(16, 10, "Changed   ");
    ASSERT_EQ(b.Update(rb, 2), StatusOk);
    // a still holds the record as it was before b's change, so writing it back would undo that
    // change without notice. The delete is held to the same rule.
    EXPECT_EQ(a.Update(ra, 2), StatusConflict);
    EXPECT_EQ(a.Delete(), StatusConflict);
    // Read again, the same handle's update goes through.
    ASSERT_EQ(a.Get(OpGetEqual, 2, "A1    ", ra), StatusOk);
    EXPECT_EQ(Text(ra, 17, 7), "Changed");
    ASSERT_EQ(a.Update(ra, 2), StatusOk);
    // A record deleted under the handle.
    ASSERT_EQ(b.Get(OpGetEqual, 2, "A2    ", rb), StatusOk);
    ASSERT_EQ(a.Get(OpGetEqual, 2, "A2    ", ra), StatusOk);
    ASSERT_EQ(b.Delete(), StatusOk);
    // A record that has vanished answers the same conflict as one that was changed.
    EXPECT_EQ(a.Update(ra, 2), StatusConflict);
}

TEST_F(BtrieveFiles, EndCommitsEveryFileAndAbortRollsThemAllBack) {
    const std::string p1 = People({{"A", "A1", "x"}}, "one.lf");
    const std::string p2 = People({{"B", "B1", "x"}}, "two.lf");
    const std::string p3 = People({{"C", "C1", "x"}}, "three.lf");
    Handle h1, h2, h3, watcher;
    ASSERT_EQ(h1.Open(p1), StatusOk);
    ASSERT_EQ(h2.Open(p2), StatusOk);
    ASSERT_EQ(h3.Open(p3), StatusOk);
    ASSERT_EQ(watcher.Open(p2), StatusOk);

    // Makes one insert, one update and one delete, each in its own file, so an abort has all three
    // kinds to undo. A failed ASSERT leaves only the lambda, so the test goes on.
    auto work = [&](const char* code) {
        std::string rec = Person("T", code, "");
        ASSERT_EQ(h1.Insert(rec), StatusOk);
        ASSERT_EQ(h2.Get(OpGetEqual, 2, "B1    ", rec), StatusOk);
        rec.replace(16, 10, Pad(code, 10));
        ASSERT_EQ(h2.Update(rec, 2), StatusOk);
        ASSERT_EQ(h3.Get(OpGetFirst, 2, rec), StatusOk);
        ASSERT_EQ(h3.Delete(), StatusOk);
    };

    // The abort must put everything back, or the second kind of transaction would not find B1 and
    // the one record of the third file to work on.
    for (const int begin : {OpBeginTransaction, OpBeginTransaction + ConcurrentTransaction}) {
        SCOPED_TRACE(begin);
        ASSERT_EQ(Tx(begin), StatusOk);
        work("T1");
        // The process sees its own transaction, through every handle.
        std::string rec;
        ASSERT_EQ(watcher.Get(OpGetEqual, 2, "B1    ", rec), StatusOk);
        EXPECT_EQ(Text(rec, 17, 2), "T1");
        // The delete is not committed yet, but the count already leaves the record out; after the
        // abort it is 1 again.
        EXPECT_EQ(h3.RecordCount(), 0);
        ASSERT_EQ(Tx(OpAbortTransaction), StatusOk);
        EXPECT_EQ(h1.RecordCount(), 1);
        ASSERT_EQ(watcher.Get(OpGetEqual, 2, "B1    ", rec), StatusOk);
        EXPECT_EQ(Text(rec, 17, 1), "x");
        EXPECT_EQ(h3.RecordCount(), 1);
    }
    ASSERT_EQ(Tx(OpBeginTransaction + ConcurrentTransaction), StatusOk);
    work("T2");
    ASSERT_EQ(Tx(OpEndTransaction), StatusOk);
    // Another process's view: a fresh open after closing ours would share our
    // connection, so read the files through SQLite's own eyes by reopening them.
    h1.Close();
    h2.Close();
    h3.Close();
    watcher.Close();
    Handle r1, r2, r3;
    ASSERT_EQ(r1.Open(p1), StatusOk);
    ASSERT_EQ(r2.Open(p2), StatusOk);
    ASSERT_EQ(r3.Open(p3), StatusOk);
    // The record the file began with and the T2 one. The two T1 records of the aborted rounds must
    // not be among them.
    EXPECT_EQ(r1.RecordCount(), 2);
    std::string rec;
    ASSERT_EQ(r2.Get(OpGetEqual, 2, "B1    ", rec), StatusOk);
    EXPECT_EQ(Text(rec, 17, 2), "T2");
    EXPECT_EQ(r3.RecordCount(), 0);
}

TEST_F(BtrieveFiles, ATransactionWritesElevenFilesAndRefusesATwelfth) {
    // Held by pointer, so each handle keeps its address while the vector grows.
    std::vector<std::unique_ptr<Handle>> files;
    for (int i = 0; i < 12; ++i) {
        files.push_back(std::make_unique<Handle>());
        const std::string path = People({}, "f" + std::to_string(i) + ".lf");
        ASSERT_EQ(files.back()->Open(path), StatusOk);
    }
    ASSERT_EQ(Tx(OpBeginTransaction + ConcurrentTransaction), StatusOk);
    for (int i = 0; i < 11; ++i) {
        std::string rec = Person("G", "c" + std::to_string(i), "");
        ASSERT_EQ(files[static_cast<size_t>(i)]->Insert(rec), StatusOk) << i;
    }
    std::string rec = Person("G", "c11", "");
    EXPECT_EQ(files[11]->Insert(rec), StatusTooManyTransactionFiles);
    // Reading it is fine, and the transaction goes on with the eleven.
    EXPECT_EQ(files[11]->Get(OpGetFirst, 0, rec), StatusEndOfFile);
    rec = Person("G", "again", "");
    // The first file is already part of the transaction, so a second write to it adds none and
    // stays within the limit.
    ASSERT_EQ(files[0]->Insert(rec), StatusOk);
    ASSERT_EQ(Tx(OpEndTransaction), StatusOk);
    EXPECT_EQ(files[0]->RecordCount(), 2);
    EXPECT_EQ(files[10]->RecordCount(), 1);
    EXPECT_EQ(files[11]->RecordCount(), 0);
}

TEST_F(BtrieveFiles, EachTransactionCommitsItsOwnFilesWhateverTheLastOneWrote) {
    // Two more than one transaction may write, so the transactions below can use different sets of
    // files, some of them full.
    constexpr int kFiles = 13;
    std::vector<std::string> paths;
    std::vector<std::unique_ptr<Handle>> files;
    for (int i = 0; i < kFiles; ++i) {
        paths.push_back(People({}, "f" + std::to_string(i) + ".lf"));
        files.push_back(std::make_unique<Handle>());
        ASSERT_EQ(files.back()->Open(paths.back()), StatusOk);
    }
    struct Transaction {
        std::vector<int> writes;  // the files it writes, in that order
        std::vector<int> closed;  // files closed before it and opened again after it
    };
    // Each row is chosen against the one before: the same files, one fewer, the same three in
    // another order, a full eleven, then mostly others. Files are also closed between
    // transactions, so a set of files carried over from the last one would be wrong. File 0 is
    // written in eight of the ten rows, file 12 in two.
    const Transaction transactions[] = {
        {{0, 1, 2}, {}},
        {{0, 1, 2}, {}},
        {{0, 2}, {}},
        {{1, 0, 2}, {}},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {}},
        {{0, 11, 12, 3}, {}},
        {{0, 1}, {3}},
        {{1, 2}, {0}},
        {{11, 12, 1, 2, 4, 5, 6, 7, 8, 9, 10}, {}},
        {{2, 1, 0}, {11}},
    };
    std::vector<int> expected(kFiles, 0);
    int round = 0;
    for (const Transaction& t : transactions) {
        SCOPED_TRACE("transaction " + std::to_string(round));
        // No row writes a file it closes, so the transaction runs while that file is not open at
        // all.
        for (int i : t.closed) ASSERT_EQ(files[static_cast<size_t>(i)]->Close(), StatusOk);
        ASSERT_EQ(Tx(OpBeginTransaction + ConcurrentTransaction), StatusOk);
        for (int i : t.writes) {
            // The round makes the code new in each transaction, t0 to t9, so the unique key never
            // refuses an insert and each write adds exactly one record.
            std::string rec = Person("T", "t" + std::to_string(round), "");
            ASSERT_EQ(files[static_cast<size_t>(i)]->Insert(rec), StatusOk) << "file " << i;
            ++expected[static_cast<size_t>(i)];
        }
        ASSERT_EQ(Tx(OpEndTransaction), StatusOk);
        for (int i : t.closed) ASSERT_EQ(files[static_cast<size_t>(i)]->Open(paths[static_cast<size_t>(i)]), StatusOk);
        ++round;
    }
    // What another process finds in each file.
    Peer peer;
    // Our own handles are still open, so the counts must already be in the files when the
    // transaction ends, not only once they are closed.
    for (int i = 0; i < kFiles; ++i) {
        ASSERT_EQ(peer.Open(i, paths[static_cast<size_t>(i)]), StatusOk);
        EXPECT_EQ(peer.RecordCount(i), expected[static_cast<size_t>(i)]) << "file " << i;
    }
}

TEST_F(BtrieveFiles, FilesOpenedAndClosedInsideATransactionStillCommit) {
    const std::string path = People({}, "late.lf");
    ASSERT_EQ(Tx(OpBeginTransaction), StatusOk);
    {
        Handle h;
        ASSERT_EQ(h.Open(path), StatusOk);
        std::string rec = Person("L", "L1", "");
        ASSERT_EQ(h.Insert(rec), StatusOk);
        // The only handle on the file closes while its insert is still uncommitted. The end of the
        // transaction must write it all the same, and the open below checks that it did.
        ASSERT_EQ(h.Close(), StatusOk);
    }
    // A create inside the transaction is no part of it.
    ASSERT_EQ(Create(PathOf("made.lf"), PeopleSpec()), StatusOk);
    ASSERT_EQ(Tx(OpEndTransaction), StatusOk);
    Handle h;
    ASSERT_EQ(h.Open(path), StatusOk);
    EXPECT_EQ(h.RecordCount(), 1);
}

TEST_F(BtrieveFiles, AWalkReadAheadSeesEveryChangeMadeMeanwhile) {
    const std::string path = People({{"A", "A1", ""}, {"A", "A3", ""}, {"A", "A5", ""}, {"A", "A7", ""},
                                     {"A", "A9", ""}});
    Handle walker, writer;
    ASSERT_EQ(walker.Open(path), StatusOk);
    ASSERT_EQ(writer.Open(path), StatusOk);
    std::string rec, w;
    ASSERT_EQ(walker.Get(OpGetFirst, 2, rec), StatusOk);
    ASSERT_EQ(walker.Get(OpGetNext, 2, rec), StatusOk);  // A3, and more read ahead
    ASSERT_EQ(Code(rec), "A3");
    w = Person("A", "A4", "");
    // A4 falls between the record the walker stands on and the A5 it may already have read, so a
    // walk that trusted what it had read would pass it by.
    ASSERT_EQ(writer.Insert(w), StatusOk);
    ASSERT_EQ(walker.Get(OpGetNext, 2, rec), StatusOk);
    EXPECT_EQ(Code(rec), "A4");
    ASSERT_EQ(writer.Get(OpGetEqual, 2, "A5    ", w), StatusOk);
    ASSERT_EQ(writer.Delete(), StatusOk);
    ASSERT_EQ(writer.Get(OpGetEqual, 2, "A7    ", w), StatusOk);
    w.replace(16, 10, "seen      ");
    ASSERT_EQ(writer.Update(w, 2), StatusOk);
    // Two changes in one step: A5 is gone and must be skipped, and A7 must come with its new text
    // and not as it was read ahead.
    ASSERT_EQ(walker.Get(OpGetNext, 2, rec), StatusOk);
    EXPECT_EQ(Code(rec), "A7");
    EXPECT_EQ(Text(rec, 17, 4), "seen");
    // In a transaction the walk sees the transaction's writes as they are made.
    ASSERT_EQ(Tx(OpBeginTransaction + ConcurrentTransaction), StatusOk);
    w = Person("A", "A8", "");
    ASSERT_EQ(writer.Insert(w), StatusOk);
    ASSERT_EQ(walker.Get(OpGetNext, 2, rec), StatusOk);
    EXPECT_EQ(Code(rec), "A8");
    // The abort takes away A8, the very record the walker stands on. The next read must still go
    // on from that place in the key, to A9.
    ASSERT_EQ(Tx(OpAbortTransaction), StatusOk);
    ASSERT_EQ(walker.Get(OpGetNext, 2, rec), StatusOk);
    EXPECT_EQ(Code(rec), "A9");
    EXPECT_EQ(walker.Get(OpGetNext, 2, rec), StatusEndOfFile);
    // Having run off the end, the walker stands behind the last record, so going back gives A9
    // again and not the one before it.
    ASSERT_EQ(walker.Get(OpGetPrevious, 2, rec), StatusOk);
    EXPECT_EQ(Code(rec), "A9");

    // Steps read ahead the same way.
    ASSERT_EQ(walker.Step(OpStepFirst, rec), StatusOk);
    ASSERT_EQ(walker.Step(OpStepNext, rec), StatusOk);
    // The delete comes after the walker has begun to step, so a record it may have read ahead is
    // gone before its turn.
    ASSERT_EQ(writer.Get(OpGetLast, 0, w), StatusOk);
    ASSERT_EQ(writer.Delete(), StatusOk);
    int steps = 0;
    while (walker.Step(OpStepNext, rec) == StatusOk) ++steps;
    EXPECT_EQ(steps, 2);  // of A1 A3 A4 A7 A9 (A5 gone), A1 A3 read, A9 (the last) deleted
}

}  // namespace
