// Calls with arguments no caller should pass: each answers its status, and
// nothing reads or writes past what it was given (the sanitizers watch).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

#include "platform/btrieve/tests/RecordsFixture.h"

namespace {

using namespace btrtest;

// SetUp fills a file with two records, whose codes A1 and B1 are read through key 2, and opens it
// in h_. The tests below rely on those two being there: codes C1 and D1 are free for new records,
// and a count of 2 shows that nothing was added or removed.
class BtrieveArguments : public BtrieveFiles {
protected:
    void SetUp() override {
        BtrieveFiles::SetUp();
        path_ = People({{"A", "A1", "first"}, {"B", "B1", "second"}});
        // A fatal failure here keeps the test body from running, so the tests can use h_ as an
        // open handle.
        ASSERT_EQ(h_.Open(path_), StatusOk);
    }
    std::string path_;
    Handle h_;
};

// The table is built first and its calls run afterwards, in table order, through the loop at the
// end. The order matters for the transaction cases: begin opens one, end closes it, and only then
// does abort find none and answer StatusNoTransaction.
TEST_F(BtrieveArguments, EachBadArgumentAnswersItsStatus) {
    // Buffers sized exactly as the case gives them, so that a read past them is caught.
    struct Case {
        const char* what;
        // Held as a function so that building the table calls nothing; the buffers a case declares
        // live just for its own call.
        std::function<int()> call;
        int expected;
    };
    // A zeroed block on the heap, where the sanitizers notice an access past its last byte.
    std::vector<unsigned char> open(PositionBlockSize, 0);
    const std::string name = KeyBuf(path_);
    std::string block = BuildCreateBlock(PeopleSpec());
    int len = 0;
    const Case cases[] = {
        {"open, no position block",
         [&] { return BTRV(OpOpen, nullptr, nullptr, &len, const_cast<char*>(name.data()), 0); }, StatusPositionBlock},
        {"open, no key buffer", [&] { return BTRV(OpOpen, open.data(), nullptr, &len, nullptr, 0); },
         StatusInvalidFileName},
        {"open, no length", [&] { return BTRV(OpOpen, open.data(), nullptr, nullptr, nullptr, 0); },
         StatusInvalidFileName},
        {"open, bad mode", [&] { return BTRV(OpOpen, open.data(), nullptr, &len, const_cast<char*>(name.data()), 3); },
         StatusInvalidKeyNumber},
        {"create, no position block",
         [&] {
             // Create is expected to succeed here, since it works without a position block. Each
             // create case names a file of its own, so an earlier case cannot influence the
             // answer.
             int n = static_cast<int>(block.size());
             const std::string other = KeyBuf(PathOf("new.lf"));
             return BTRV(OpCreate, nullptr, block.data(), &n, const_cast<char*>(other.data()), 0);
         },
         StatusOk},
        {"create, no data buffer",
         [&] {
             // The length claims 64 bytes while the pointer is null: the pointer has to be judged
             // before the length is believed.
             int n = 64;
             const std::string other = KeyBuf(PathOf("new2.lf"));
             return BTRV(OpCreate, open.data(), nullptr, &n, const_cast<char*>(other.data()), 0);
         },
         StatusPageSize},
        {"create, a block cut short",
         [&] {
             // The copy holds exactly 20 bytes. Passing block.data() with a length of 20 would
             // leave the rest of the real block readable behind it, and a read too far would go
             // unnoticed.
             std::vector<char> exact(block.begin(), block.begin() + 20);
             int n = static_cast<int>(exact.size());
             const std::string other = KeyBuf(PathOf("new3.lf"));
             return BTRV(OpCreate, open.data(), exact.data(), &n, const_cast<char*>(other.data()), 0);
         },
         StatusPageSize},
        {"begin, no position block", [&] { return BTRV(OpBeginTransaction, nullptr, nullptr, nullptr, nullptr, 0); },
         StatusOk},
        {"end, no position block", [&] { return BTRV(OpEndTransaction, nullptr, nullptr, nullptr, nullptr, 0); },
         StatusOk},
        {"abort without a transaction",
         [&] { return BTRV(OpAbortTransaction, nullptr, nullptr, nullptr, nullptr, 0); }, StatusNoTransaction},
        {"get, no data buffer",
         [&] {
             // The key matches an existing record, so the missing data buffer is what gets
             // refused, not the search.
             int n = 40;
             std::string key = KeyBuf("A1    ");
             return BTRV(OpGetEqual, h_.pb, nullptr, &n, key.data(), 2);
         },
         StatusDataBufferTooShort},
        {"get, no key buffer",
         [&] {
             std::vector<char> data(40);
             int n = 40;
             return BTRV(OpGetEqual, h_.pb, data.data(), &n, nullptr, 2);
         },
         StatusKeyBufferTooShort},
        {"get, negative length",
         [&] {
             std::vector<char> data(40);
             // Converted to an unsigned size, -5 would become a huge length and pass a check for a
             // minimum; the answer has to be the one for a short buffer.
             int n = -5;
             std::string key = KeyBuf("A1    ");
             return BTRV(OpGetEqual, h_.pb, data.data(), &n, key.data(), 2);
         },
         StatusDataBufferTooShort},
        {"get, key number past the keys",
         [&] {
             std::vector<char> data(40);
             int n = 40;
             std::string key = KeyBuf();
             return BTRV(OpGetFirst, h_.pb, data.data(), &n, key.data(), 4);
         },
         StatusInvalidKeyNumber},
        {"get, negative key number",
         [&] {
             std::vector<char> data(40);
             int n = 40;
             std::string key = KeyBuf();
             return BTRV(OpGetFirst, h_.pb, data.data(), &n, key.data(), -3);
         },
         StatusInvalidKeyNumber},
        {"insert, a buffer shorter than the record",
         [&] {
             std::vector<char> data(10, 'x');
             int n = 10;
             std::string key = KeyBuf();
             return BTRV(OpInsert, h_.pb, data.data(), &n, key.data(), 0);
         },
         StatusDataBufferTooShort},
        {"insert, key number below -1",
         [&] {
             // The record is complete and its code is new, which leaves the key number as the
             // reason for the refusal.
             std::string rec = Person("C", "C1", "x");
             int n = 40;
             std::string key = KeyBuf();
             return BTRV(OpInsert, h_.pb, rec.data(), &n, key.data(), -2);
         },
         StatusInvalidKeyNumber},
        {"get position into 3 bytes",
         [&] {
             // Reading the first record makes it current, so there is a position to report and
             // only the buffer is wrong: a position takes four bytes, one more than is offered.
             std::string rec;
             h_.Get(OpGetFirst, 0, rec);
             std::vector<char> data(3);
             int n = 3;
             return BTRV(OpGetPosition, h_.pb, data.data(), &n, nullptr, 0);
         },
         StatusDataBufferTooShort},
        {"get direct from 3 bytes",
         [&] {
             // Here the position travels the other way, from the data buffer into the call, and
             // again three bytes cannot hold it.
             std::vector<char> data(3);
             int n = 3;
             std::string key = KeyBuf();
             return BTRV(OpGetDirect, h_.pb, data.data(), &n, key.data(), 0);
         },
         StatusDataBufferTooShort},
        {"stat into no buffer", [&] { return BTRV(OpStat, h_.pb, nullptr, &len, nullptr, 0); },
         StatusDataBufferTooShort},
        {"unlock one of several with 2 bytes",
         [&] {
             std::vector<char> data(2);
             int n = 2;
             return BTRV(OpUnlock, h_.pb, data.data(), &n, nullptr, UnlockOneMultiple);
         },
         StatusDataBufferTooShort},
        {"unlock, bad key number", [&] { return BTRV(OpUnlock, h_.pb, nullptr, &len, nullptr, -9); },
         StatusInvalidKeyNumber},
        {"an unknown operation", [&] { return BTRV(16, h_.pb, nullptr, &len, nullptr, 0); }, StatusInvalidOperation},
        {"a bias on an insert", [&] { return BTRV(OpInsert + LockSingleWait, h_.pb, nullptr, &len, nullptr, 0); },
         StatusInvalidOperation},
        {"reset, no position block", [&] { return BTRV(OpReset, nullptr, nullptr, nullptr, nullptr, 0); }, StatusOk},
    };
    // EXPECT rather than ASSERT lets the remaining cases run after a mismatch, and the case's text
    // says which one failed.
    for (const Case& c : cases) EXPECT_EQ(c.call(), c.expected) << c.what;
}

TEST_F(BtrieveArguments, AFileNameEndsAtTheKeyBuffersLengthWithoutATerminatingZero) {
    // A key buffer of exactly 255 bytes, every one of them part of the name: the
    // name is those bytes, and nothing after them is read.
    const std::string folder = folder_.string() + "/";
    // The filler makes up the difference: with a folder of 30 characters, slash included, it is
    // 222 letters, and 30 + 222 + 3 gives 255. The folder may take at most 252 characters, as the
    // subtraction is unsigned.
    std::string name = folder + std::string(255 - folder.size() - 3, 'n') + ".lf";
    ASSERT_EQ(name.size(), 255u);
    // Create passes the name through KeyBuf, which adds a zero as byte 256. Only the open below
    // sees the name without one.
    ASSERT_EQ(Create(name, PeopleSpec()), StatusOk);
    // Exactly 255 bytes on the heap with no zero behind them, so a search for the end of the
    // string that ignores the limit runs off the allocation. Handle::Open would hide this, because
    // it pads the key through KeyBuf.
    std::vector<char> key(name.begin(), name.end());
    unsigned char pb[PositionBlockSize] = {};
    int len = 0;
    ASSERT_EQ(BTRV(OpOpen, pb, nullptr, &len, key.data(), 0), StatusOk);
    EXPECT_EQ(BTRV(OpClose, pb, nullptr, &len, nullptr, 0), StatusOk);
}

TEST_F(BtrieveArguments, GarbagePositionBlocksAnswerFileNotOpen) {
    // A fixed seed gives the same blocks on each run, so a failing round number can be reproduced.
    std::mt19937 rng(7);
    std::string rec(40, '\0');
    // Odd rounds copy 4 + round % 12 bytes of the live block, which is 5 to 15 because the
    // remainder is odd too: round 13 copies 5, round 11 copies 15. The sixteenth byte is thus left
    // to chance, and the comparison below passes over a block that happens to match in all 16.
    for (int round = 0; round < 2000; ++round) {
        unsigned char pb[PositionBlockSize];
        for (auto& b : pb) b = static_cast<unsigned char>(rng());
        // Half of them carry a real block's first bytes, so the rest is what is judged.
        if (round % 2) std::memcpy(pb, h_.pb, 4 + (round % 12));
        // Set again in each round, because the call may write a new length through the pointer.
        int n = 40;
        std::string key = KeyBuf();
        // Nine operations against two kinds of block: as 9 is odd, each operation meets both the
        // purely random blocks and the partly copied ones.
        const int op = std::vector<int>{OpGetFirst, OpGetNext, OpInsert, OpUpdate, OpDelete, OpStat, OpClose,
                                        OpGetPosition, OpStepNext}[static_cast<size_t>(round) % 9];
        const int status = BTRV(op, pb, rec.data(), &n, key.data(), 0);
        // A block that copies a live one whole may reach its file; anything else is no file.
        if (std::memcmp(pb, h_.pb, 16) != 0) {
            EXPECT_EQ(status, StatusFileNotOpen) << "round " << round;
        }
    }
    // No insert or delete slipped through to the real file, and the genuine block still works
    // after all the rounds.
    EXPECT_EQ(h_.RecordCount(), 2);
}

// --- currency after an insert ---------------------------------------------------

TEST_F(BtrieveArguments, AnInsertWithoutCurrencyChangeLeavesTheCurrentRecordAlone) {
    std::string rec;
    ASSERT_EQ(h_.Get(OpGetEqual, 2, "B1    ", rec), StatusOk);
    // Handle::Position returns 0 when the call fails, hence the check that follows.
    const std::uint32_t b1 = h_.Position();
    ASSERT_NE(b1, 0u);
    // C1 sorts after B1. Had the insert become current, the step back below would land on B1
    // instead of A1.
    std::string added = Person("C", "C1", "third");
    ASSERT_EQ(h_.Insert(added, NoCurrencyChange), StatusOk);
    EXPECT_EQ(h_.Position(), b1);
    // The walk goes on from B1, not from the new record.
    ASSERT_EQ(h_.Get(OpGetPrevious, 2, rec), StatusOk);
    EXPECT_EQ(Code(rec), "A1");
    // And an update acts on the current record.
    ASSERT_EQ(h_.Get(OpGetEqual, 2, "B1    ", rec), StatusOk);
    // The step back left A1 current, so B1 was fetched again before this second insert. If D1
    // became current, the update would overwrite it; the two reads at the end check both records.
    std::string another = Person("D", "D1", "fourth");
    ASSERT_EQ(h_.Insert(another, NoCurrencyChange), StatusOk);
    // Offset 16 here is position 17 in the Text calls below, which count from one.
    rec.replace(16, 10, Pad("changed", 10));
    ASSERT_EQ(h_.Update(rec, 2), StatusOk);
    ASSERT_EQ(h_.Get(OpGetEqual, 2, "B1    ", rec), StatusOk);
    EXPECT_EQ(Text(rec, 17, 7), "changed");
    ASSERT_EQ(h_.Get(OpGetEqual, 2, "D1    ", rec), StatusOk);
    EXPECT_EQ(Text(rec, 17, 6), "fourth");
}

TEST_F(BtrieveArguments, AnInsertIntoAFileWithoutKeysMakesTheNewRecordCurrent) {
    const std::string path = PathOf("log.dat");
    // Records of 8 bytes and no keys, so the file can only be walked by the step operations. The
    // strings below are padded to exactly 8.
    ASSERT_EQ(Create(path, Spec(8, {})), StatusOk);
    Handle log;
    ASSERT_EQ(log.Open(path), StatusOk);
    std::string first = "first   ", second = "second  ";
    ASSERT_EQ(log.Insert(first), StatusOk);
    const std::uint32_t one = log.Position();
    ASSERT_NE(one, 0u);
    ASSERT_EQ(log.Insert(second), StatusOk);
    const std::uint32_t two = log.Position();
    EXPECT_NE(two, one);
    std::string rec;
    // Stepping back reaches the first record only if the second insert moved the current position
    // to its own record.
    ASSERT_EQ(log.Step(OpStepPrevious, rec), StatusOk);
    EXPECT_EQ(rec, "first   ");
    std::string changed = "changed ";
    // The step made the first record current, so the update has to change that one, as the read
    // from the start of the file confirms.
    ASSERT_EQ(log.Update(changed, 0), StatusOk);
    ASSERT_EQ(log.Step(OpStepFirst, rec), StatusOk);
    EXPECT_EQ(rec, "changed ");
}

}  // namespace
