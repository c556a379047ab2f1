// Locks, opens and transactions between this process and a peer process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "platform/btrieve/tests/RecordsFixture.h"

namespace {

using namespace btrtest;

// Keys go to the peer as hex of the whole six-byte field, blanks included: "A1" becomes "A1    "
// and then 413120202020.
std::string Hex6(const char* code) { return Hex(Pad(code, 6)); }

// Tests here start from three committed records, numbered 1 to 3 in the order A1, A2, B1. Expected
// counts and autoincrement numbers further down build on that.
class BtrieveTwoProcesses : public BtrieveFiles {
protected:
    // The base SetUp has to run first: it sets folder_, which People needs to build the path.
    void SetUp() override {
        BtrieveFiles::SetUp();
        path_ = People({{"A", "A1", "x"}, {"A", "A2", "y"}, {"B", "B1", "z"}});
    }
    std::string path_;
};

// Walks one record lock through its life: held by the peer, released, then taken by this process,
// with the same request refused on whichever side lacks it.
TEST_F(BtrieveTwoProcesses, ARecordLockedInThePeerAnswers84UntilItLetsGo) {
    Peer peer;
    ASSERT_EQ(peer.Open(1, path_), StatusOk);
    ASSERT_EQ(peer.Op(OpGetEqual + LockSingleNoWait, 1, 2, "=40", Hex6("A1")), StatusOk);
    Handle h;
    ASSERT_EQ(h.Open(path_), StatusOk);
    std::string rec;
    EXPECT_EQ(h.Get(OpGetEqual + LockSingleNoWait, 2, "A1    ", rec), StatusRecordLocked);
    EXPECT_EQ(h.Get(OpGetEqual + LockMultipleNoWait, 2, "A1    ", rec), StatusRecordLocked);
    // Besides showing that reads pass, this puts the handle on A1, so the Update and Delete below
    // are aimed at the locked record.
    ASSERT_EQ(h.Get(OpGetEqual, 2, "A1    ", rec), StatusOk);  // reading is free
    EXPECT_EQ(h.Update(rec, 2), StatusRecordLocked);
    EXPECT_EQ(h.Delete(), StatusRecordLocked);
    EXPECT_EQ(h.Get(OpGetEqual + LockSingleNoWait, 2, "A2    ", rec), StatusOk);  // another record is free
    ASSERT_EQ(peer.Op(OpUnlock, 1, 0), StatusOk);
    EXPECT_EQ(h.Get(OpGetEqual + LockSingleNoWait, 2, "A1    ", rec), StatusOk);
    // The lock has changed sides: the Get just above took A1 for this process, so the peer is now
    // the one refused.
    EXPECT_EQ(peer.Op(OpGetEqual + LockSingleNoWait, 1, 2, "=40", Hex6("A1")), StatusRecordLocked);
}

TEST_F(BtrieveTwoProcesses, ALockEndsWithItsHolderWhenTheHolderIsKilled) {
    Peer peer;
    ASSERT_EQ(peer.Open(1, path_), StatusOk);
    ASSERT_EQ(peer.Op(OpGetEqual + LockMultipleNoWait, 1, 2, "=40", Hex6("A1")), StatusOk);
    ASSERT_EQ(peer.Op(OpGetEqual + LockMultipleNoWait, 1, 2, "=40", Hex6("B1")), StatusOk);
    Handle h;
    ASSERT_EQ(h.Open(path_), StatusOk);
    std::string rec;
    // Proves the peer's lock is in force before the kill; otherwise the success afterwards would
    // show nothing.
    ASSERT_EQ(h.Get(OpGetEqual + LockSingleNoWait, 2, "B1    ", rec), StatusRecordLocked);
    peer.Kill();
    EXPECT_EQ(h.Get(OpGetEqual + LockSingleNoWait, 2, "B1    ", rec), StatusOk);
    // The refusal now comes from the handle's own state, not from the peer: it has just taken a
    // single lock on B1, and a multiple lock cannot be added to that. A lock left behind on A1
    // would answer StatusRecordLocked instead.
    EXPECT_EQ(h.Get(OpGetEqual + LockMultipleNoWait, 2, "A1    ", rec), StatusIncompatibleLockType);
    // A plain read positions the handle on A1 so that the Update can show that the peer's first
    // lock went too, not just the one on B1.
    ASSERT_EQ(h.Get(OpGetEqual, 2, "A1    ", rec), StatusOk);
    EXPECT_EQ(h.Update(rec, 2), StatusOk);
}

TEST_F(BtrieveTwoProcesses, AWaitLockWaitsForThePeerToLetGo) {
    Peer peer;
    ASSERT_EQ(peer.Open(1, path_), StatusOk);
    ASSERT_EQ(peer.Op(OpGetEqual + LockSingleNoWait, 1, 2, "=40", Hex6("A2")), StatusOk);
    Handle h;
    ASSERT_EQ(h.Open(path_), StatusOk);
    // The Get below blocks this thread, so the release has to come from another one. Keep ASSERT
    // macros out of the stretch up to join: an early return would destroy a thread that is still
    // joinable, and that terminates the whole test program.
    std::thread killer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        peer.Kill();
    });
    const auto start = std::chrono::steady_clock::now();
    std::string rec;
    const int status = h.Get(OpGetEqual + LockSingleWait, 2, "A2    ", rec);
    const auto waited = std::chrono::steady_clock::now() - start;
    // Joined before the results are checked, so that a failed expectation leaves no thread using
    // peer.
    killer.join();
    EXPECT_EQ(status, StatusOk);
    EXPECT_EQ(Code(rec), "A2");
    // The clock starts after the thread does, so part of its 300 ms sleep may already be over. The
    // bound of 250 ms leaves room for that and still tells a real wait from an immediate answer.
    EXPECT_GE(waited, std::chrono::milliseconds(250));
}

// Checks the conflict from both sides: an exclusive open keeps out normal, read-only and exclusive
// opens, and a mere read-only open is enough to keep out an exclusive one.
TEST_F(BtrieveTwoProcesses, AnExclusiveOpenAndAnyOtherOpenAnswer88) {
    {
        Peer peer;
        ASSERT_EQ(peer.Open(1, path_, OpenExclusive), StatusOk);
        Handle h;
        EXPECT_EQ(h.Open(path_), StatusIncompatibleMode);
        EXPECT_EQ(h.Open(path_, OpenReadOnly), StatusIncompatibleMode);
        EXPECT_EQ(h.Open(path_, OpenExclusive), StatusIncompatibleMode);
        ASSERT_EQ(peer.Op(OpClose, 1, 0), StatusOk);
        EXPECT_EQ(h.Open(path_), StatusOk);
    }
    Handle h;
    ASSERT_EQ(h.Open(path_, OpenReadOnly), StatusOk);
    Peer peer;
    EXPECT_EQ(peer.Open(1, path_, OpenExclusive), StatusIncompatibleMode);
    EXPECT_EQ(peer.Open(2, path_), StatusOk);
    // Both remaining opens must go before the last check, ours by Close and the peer's second
    // handle by the kill; either one would refuse the exclusive open.
    h.Close();
    peer.Kill();
    // Killed while open: the open ends with it.
    Peer second;
    EXPECT_EQ(second.Open(1, path_, OpenExclusive), StatusOk);
}

TEST_F(BtrieveTwoProcesses, AnExclusiveTransactionHoldsTheFileAgainstWritesWith85) {
    Peer peer;
    ASSERT_EQ(peer.Open(1, path_), StatusOk);
    // Without ConcurrentTransaction added, the operation begins the exclusive kind, whose
    // conflicts answer StatusFileLocked rather than StatusRecordLocked.
    ASSERT_EQ(peer.Op(OpBeginTransaction, 0, 0), StatusOk);
    ASSERT_EQ(peer.Op(OpGetFirst, 1, 2, "=40"), StatusOk);  // a read is enough to hold the file
    Handle h;
    ASSERT_EQ(h.Open(path_), StatusOk);
    std::string rec;
    ASSERT_EQ(h.Get(OpGetEqual, 2, "B1    ", rec), StatusOk);  // plain reads go on
    EXPECT_EQ(h.Update(rec, 2), StatusFileLocked);
    EXPECT_EQ(h.Delete(), StatusFileLocked);
    std::string fresh = Person("C", "C1", "");
    EXPECT_EQ(h.Insert(fresh), StatusFileLocked);
    EXPECT_EQ(h.Get(OpGetEqual + LockSingleNoWait, 2, "B1    ", rec), StatusFileLocked);
    // So does a transaction of ours.
    int len = 0;
    // Beginning succeeds although the peer holds the file, because a begin names no file. The
    // conflict shows at the first write.
    ASSERT_EQ(BTRV(OpBeginTransaction + ConcurrentTransaction, nullptr, nullptr, &len, nullptr, 0), StatusOk);
    // The record is built afresh before each attempt because Insert takes it by reference and can
    // write the assigned number into it.
    fresh = Person("C", "C1", "");
    EXPECT_EQ(h.Insert(fresh), StatusFileLocked);
    ASSERT_EQ(BTRV(OpAbortTransaction, nullptr, nullptr, &len, nullptr, 0), StatusOk);

    ASSERT_EQ(peer.Op(OpEndTransaction, 0, 0), StatusOk);
    fresh = Person("C", "C1", "");
    EXPECT_EQ(h.Insert(fresh), StatusOk);
}

TEST_F(BtrieveTwoProcesses, AConcurrentTransactionHoldsOffWritesWith84AndLocksWhatItChanged) {
    Peer peer;
    ASSERT_EQ(peer.Open(1, path_), StatusOk);
    ASSERT_EQ(peer.Op(OpBeginTransaction + ConcurrentTransaction, 0, 0), StatusOk);
    // Send is used instead of Op because the record itself is needed, not just the status. The
    // reply is the status, a blank and then the record in hex, so 40 bytes take the 80 characters
    // from offset 2.
    const std::string reply = peer.Send("op 5 1 2 =40 " + Hex6("A1"));
    ASSERT_EQ(reply.substr(0, 2), "0 ");
    std::string a1 = Unhex(reply.substr(2, 80));
    // Offset 16 is position 17, the start of the ten-byte name. The number, group and code stay as
    // read, so the update still refers to A1.
    a1.replace(16, 10, Pad("peer", 10));
    ASSERT_EQ(peer.Op(OpUpdate, 1, 2, Hex(a1)), StatusOk);

    Handle h;
    ASSERT_EQ(h.Open(path_), StatusOk);
    std::string rec;
    ASSERT_EQ(h.Get(OpGetEqual, 2, "A1    ", rec), StatusOk);
    EXPECT_EQ(Text(rec, 17, 1), "x");  // not committed: not seen
    EXPECT_EQ(h.Get(OpGetEqual + LockSingleNoWait, 2, "A1    ", rec), StatusRecordLocked);
    EXPECT_EQ(h.Get(OpGetEqual + LockSingleNoWait, 2, "B1    ", rec), StatusOk);  // unchanged: free
    std::string fresh = Person("C", "C1", "");
    EXPECT_EQ(h.Insert(fresh), StatusRecordLocked);
    // The handle stands on B1 here, which the peer did not change and whose lock was just granted.
    // The refusal therefore comes from the open transaction holding off writes to the file, not
    // from a lock on the record.
    EXPECT_EQ(h.Update(rec, 2), StatusRecordLocked);

    ASSERT_EQ(peer.Op(OpEndTransaction, 0, 0), StatusOk);
    ASSERT_EQ(h.Get(OpGetEqual, 2, "A1    ", rec), StatusOk);
    EXPECT_EQ(Text(rec, 17, 4), "peer");
    fresh = Person("C", "C1", "");
    EXPECT_EQ(h.Insert(fresh), StatusOk);
}

TEST_F(BtrieveTwoProcesses, APeerKilledInsideItsTransactionLeavesNothingOfIt) {
    Peer peer;
    ASSERT_EQ(peer.Open(1, path_), StatusOk);
    ASSERT_EQ(peer.Op(OpBeginTransaction + ConcurrentTransaction, 0, 0), StatusOk);
    ASSERT_EQ(peer.Op(OpInsert, 1, 0, Hex(Person("P", "P1", ""))), StatusOk);
    // Delete takes no key and removes the record the handle stands on, so this Get chooses A1 for
    // it.
    ASSERT_EQ(peer.Op(OpGetEqual, 1, 2, "=40", Hex6("A1")), StatusOk);
    ASSERT_EQ(peer.Op(OpDelete, 1, 0), StatusOk);
    peer.Kill();
    Handle h;
    ASSERT_EQ(h.Open(path_), StatusOk);
    EXPECT_EQ(h.RecordCount(), 3);
    std::string rec = Person("C", "C1", "");
    // The write goes through at once: the hold that a concurrent transaction keeps on other
    // writers ended with the peer.
    EXPECT_EQ(h.Insert(rec), StatusOk);
    EXPECT_EQ(Walk(h, 2, 12).size(), 4u);
}

TEST_F(BtrieveTwoProcesses, AWalkSeesThePeersCommitsAsItGoes) {
    Handle h;
    ASSERT_EQ(h.Open(path_), StatusOk);
    std::string rec;
    ASSERT_EQ(h.Get(OpGetFirst, 2, rec), StatusOk);  // A1, with more read ahead
    Peer peer;
    ASSERT_EQ(peer.Open(1, path_), StatusOk);
    // "A15   " sorts between "A1    " and "A2    ", because a blank comes before '5'. Serving the
    // next record from what was read ahead would give A2 and miss it.
    ASSERT_EQ(peer.Op(OpInsert, 1, 0, Hex(Person("A", "A15", ""))), StatusOk);
    ASSERT_EQ(h.Get(OpGetNext, 2, rec), StatusOk);
    EXPECT_EQ(Code(rec), "A15");
    ASSERT_EQ(peer.Op(OpGetEqual, 1, 2, "=40", Hex6("A2")), StatusOk);
    ASSERT_EQ(peer.Op(OpDelete, 1, 0), StatusOk);
    // The walk stands on A15 and its old successor A2 is now gone, so the next record has to be
    // looked up again and is B1.
    ASSERT_EQ(h.Get(OpGetNext, 2, rec), StatusOk);
    EXPECT_EQ(Code(rec), "B1");
}

TEST_F(BtrieveTwoProcesses, AnOpenByAnotherSpellingFindsTheFileAsThePeerLeftTheFolder) {
    const std::string onDisk = People({{"A", "A1", "x"}, {"B", "B1", "y"}}, "Hfee.lf");
    // Old times on the folder: a listing read now is kept, and only the peer's
    // changes move them.
    const struct timespec old[2] = {{981000000, 0}, {981000000, 0}};
    // Set after People, since creating files in the folder moves its times again.
    ASSERT_EQ(::utimensat(AT_FDCWD, folder_.c_str(), old, 0), 0);
    const std::string asCalled = PathOf("hfee.LF");
    {
        Handle h;
        ASSERT_EQ(h.Open(asCalled), StatusOk);
        EXPECT_EQ(h.RecordCount(), 2);
    }
    Peer peer;
    // The new name still matches hfee.LF when case is ignored, but the name found by the first
    // open no longer exists. Reusing that earlier result would make the next open fail.
    ASSERT_EQ(peer.Status("rename " + onDisk + " " + PathOf("HFee.lf")), StatusOk);
    {
        Handle h;
        ASSERT_EQ(h.Open(asCalled), StatusOk);
        // Each entry is the group padded to six characters followed by the code, and shows that
        // the renamed file was found with its records intact.
        EXPECT_EQ(Walk(h, 2, 12), (std::vector<std::string>{"A     A1", "B     B1"}));
    }
    // A spelling first in byte order wins from now on: a file of its own, empty.
    ASSERT_EQ(peer.Op(OpCreate, 9, 0, Hex(BuildCreateBlock(PeopleSpec())), Hex(PathOf("HFEE.LF"))), StatusOk);
    Handle h;
    ASSERT_EQ(h.Open(asCalled), StatusOk);
    // The count tells the two files apart: HFee.lf holds two records, the new HFEE.LF none. 'E'
    // sorts before 'e' in byte order, which decides at the third letter.
    EXPECT_EQ(h.RecordCount(), 0);
}

// Transaction operations name no file, so no position block, data or key is passed. One
// transaction can therefore span several handles, as in InsertEach.
int Tx(int op) {
    int len = 0;
    return BTRV(op, nullptr, nullptr, &len, nullptr, 0);
}

// A transaction inserting one record into each handle's file, in that order.
void InsertEach(std::initializer_list<Handle*> files, const std::string& code) {
    // An ASSERT in a helper leaves the helper alone; the calling test carries on after a failure
    // here, possibly with the transaction still open.
    ASSERT_EQ(Tx(OpBeginTransaction + ConcurrentTransaction), StatusOk);
    for (Handle* h : files) {
        std::string rec = Person("T", code, "");
        ASSERT_EQ(h->Insert(rec), StatusOk) << code;
    }
    ASSERT_EQ(Tx(OpEndTransaction), StatusOk) << code;
}

TEST_F(BtrieveTwoProcesses, BetweenTransactionsNothingIsHeldAndThePeersCommitsAreSeen) {
    const std::string other = People({{"O", "O1", ""}}, "other.lf");
    Handle people, others;
    ASSERT_EQ(people.Open(path_), StatusOk);
    ASSERT_EQ(others.Open(other), StatusOk);
    InsertEach({&people, &others}, "T1");

    // SQLite's own exclusive lock on either file is the peer's at once, without a wait.
    Peer peer;
    for (const std::string& p : {path_, other}) {
        // Checked for both files, since the transaction wrote to both and could leave a lock on
        // either.
        EXPECT_EQ(peer.Status("sqlhold " + p), 0) << p;
        EXPECT_EQ(peer.Status("sqlrelease"), 0) << p;
    }
    // The peer commits records of its own, numbered after ours.
    ASSERT_EQ(peer.Open(1, path_), StatusOk);
    ASSERT_EQ(peer.Open(2, other), StatusOk);
    ASSERT_EQ(peer.Op(OpInsert, 1, 0, Hex(Person("P", "P1", ""))), StatusOk);
    ASSERT_EQ(peer.Op(OpInsert, 2, 0, Hex(Person("P", "P1", ""))), StatusOk);

    // Our next transaction reads them, numbers its own record after them, and
    // counts them with its own.
    ASSERT_EQ(Tx(OpBeginTransaction + ConcurrentTransaction), StatusOk);
    std::string rec = Person("T", "T2", "");
    ASSERT_EQ(people.Insert(rec), StatusOk);
    // Numbers so far are 1 to 3 from the fixture, 4 for T1 and 5 for the peer's P1, so T2 gets 6.
    // Numbering from a value remembered since our last transaction would give 5 and collide with
    // P1.
    EXPECT_EQ(AutoNumber(rec), 6u);
    std::string found;
    EXPECT_EQ(people.Get(OpGetEqual, 2, Pad("P1", 6), found), StatusOk);
    rec = Person("T", "T2", "");
    ASSERT_EQ(others.Insert(rec), StatusOk);
    // The same reckoning in the other file: O1 is 1, T1 is 2, P1 is 3, so T2 gets 4.
    EXPECT_EQ(AutoNumber(rec), 4u);
    ASSERT_EQ(Tx(OpEndTransaction), StatusOk);
    EXPECT_EQ(people.RecordCount(), 6);
    EXPECT_EQ(peer.RecordCount(1), 6);
    EXPECT_EQ(peer.RecordCount(2), 4);
    EXPECT_EQ(peer.Op(OpGetEqual, 1, 2, "=40", Hex6("T2")), StatusOk);
}

// How many of this process's file descriptors lead to the file.
int DescriptorsOn(const std::string& path) {
    struct stat file;
    // A missing file gives -1, so that it cannot pass for a file without descriptors.
    if (::stat(path.c_str(), &file) != 0) return -1;
    int n = 0;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        struct stat st;
        // stat follows the link to the open file, and device and inode identify it whatever path
        // it was opened by. Descriptors that cannot be examined are skipped.
        if (::stat(fd.path().c_str(), &st) == 0 && st.st_dev == file.st_dev && st.st_ino == file.st_ino) ++n;
    }
    return n;
}

TEST_F(BtrieveTwoProcesses, AFileClosedBetweenTransactionsIsTheFileUnderItsNameWhenOpenedAgain) {
    const std::string other = People({{"O", "O1", ""}}, "other.lf");
    Handle people;
    ASSERT_EQ(people.Open(path_), StatusOk);
    {
        Handle others;
        ASSERT_EQ(others.Open(other), StatusOk);
        InsertEach({&people, &others}, "T1");
    }
    // Closed here, the file is let go of altogether, free for the peer to move
    // away and make anew.
    EXPECT_EQ(DescriptorsOn(other), 0);
    // The counterpart to the zero above: people is still open, so its file must show up, which
    // proves that the count can find descriptors at all.
    EXPECT_GT(DescriptorsOn(path_), 0);
    Peer peer;
    ASSERT_EQ(peer.Status("rename " + other + " " + PathOf("moved.lf")), StatusOk);
    ASSERT_EQ(peer.Op(OpCreate, 9, 0, Hex(BuildCreateBlock(PeopleSpec())), Hex(other)), StatusOk);
    Handle others;
    ASSERT_EQ(others.Open(other), StatusOk);
    InsertEach({&people, &others}, "T2");
    // T2 alone is in the new file. Had the earlier file been kept in use under the old name, T2
    // would have joined O1 and T1 in moved.lf, which must still hold two records.
    EXPECT_EQ(others.RecordCount(), 1);
    ASSERT_EQ(peer.Open(1, PathOf("moved.lf")), StatusOk);
    EXPECT_EQ(peer.RecordCount(1), 2);
    ASSERT_EQ(peer.Open(2, other), StatusOk);
    EXPECT_EQ(peer.RecordCount(2), 1);
    // Three from the fixture plus T1 and T2: the handle that stayed open throughout took part in
    // both transactions.
    EXPECT_EQ(people.RecordCount(), 5);
}

TEST_F(BtrieveTwoProcesses, AWalkReadsEveryRecordWhileThePeerWaitsToWrite) {
    const std::string path = PathOf("long.lf");
    ASSERT_EQ(Create(path, PeopleSpec()), StatusOk);
    Handle h;
    ASSERT_EQ(h.Open(path), StatusOk);
    std::vector<std::string> written;
    ASSERT_EQ(Tx(OpBeginTransaction), StatusOk);
    for (int i = 0; i < 300; ++i) {
        char code[8];
        // The zero padding makes key order equal insertion order, R002 before R010, so the walk by
        // code can be compared directly with written.
        std::snprintf(code, sizeof code, "R%03d", i);
        written.emplace_back(code);
        std::string rec = Person("R", code, "");
        ASSERT_EQ(h.Insert(rec), StatusOk);
    }
    ASSERT_EQ(Tx(OpEndTransaction), StatusOk);
    // While a writer holds the file's write lock, each batch the walk reads gives
    // way to it early; the walk still reads every record, once.
    Peer peer;
    ASSERT_EQ(peer.Status("sqlreserve " + path), 0);
    std::vector<std::string> read;
    std::string rec;
    for (int st = h.Get(OpGetFirst, 2, rec); st == StatusOk; st = h.Get(OpGetNext, 2, rec)) read.push_back(Code(rec));
    // Comparing whole lists catches a record that is skipped, repeated or out of order. The loop
    // stops at any status other than StatusOk, so an error midway shows up here as a short list.
    EXPECT_EQ(read, written);
    EXPECT_EQ(peer.Status("sqlrelease"), 0);
}

TEST_F(BtrieveTwoProcesses, WholeFileHelpersRefuseWhileThePeerHasTheFileOpen) {
    const std::string tmpl = People({{"T", "T1", ""}}, "template.clo");
    Peer peer;
    ASSERT_EQ(peer.Open(1, path_), StatusOk);
    // Replacing, renaming and deleting are each refused by the peer's ordinary open; it needs no
    // lock or transaction for that.
    EXPECT_EQ(ReplaceFile(tmpl, path_), StatusIncompatibleMode);
    EXPECT_EQ(RenameDataFile(path_, PathOf("moved.lf")), StatusIncompatibleMode);
    EXPECT_EQ(DeleteDataFile(path_), StatusIncompatibleMode);
    ASSERT_EQ(peer.Op(OpClose, 1, 0), StatusOk);
    // The peer process is still running, so closing its handle is what frees the file. Afterwards
    // the template's single record stands in place of the three from the fixture.
    EXPECT_EQ(ReplaceFile(tmpl, path_), StatusOk);
    Handle h;
    ASSERT_EQ(h.Open(path_), StatusOk);
    EXPECT_EQ(Walk(h, 2, 12), (std::vector<std::string>{"T     T1"}));
}

}  // namespace
