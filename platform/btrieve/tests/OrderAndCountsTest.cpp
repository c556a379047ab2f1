// Equal keys in the order they arrived, through inserts and updates, and Stat's
// counts following every write, inside transactions and out, from another
// process too.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "platform/btrieve/tests/RecordsFixture.h"

namespace {

using namespace btrtest;

int Tx(int op) {
    int len = 0;
    return BTRV(op, nullptr, nullptr, &len, nullptr, 0);
}

std::vector<std::string> Codes(Handle& h, int keyNumber, bool backwards = false) {
    std::vector<std::string> out;
    std::string rec;
    for (int st = h.Get(backwards ? OpGetLast : OpGetFirst, keyNumber, rec); st == StatusOk;
         st = h.Get(backwards ? OpGetPrevious : OpGetNext, keyNumber, rec))
        out.push_back(Code(rec));
    return out;
}

// Sets the group (positions 5-10) of the record with the code, through the key of codes.
int MoveToGroup(Handle& h, const char* code, const char* group) {
    std::string rec;
    if (const int st = h.Get(OpGetEqual, 2, Pad(code, 6), rec); st != StatusOk) return st;
    rec.replace(4, 6, Pad(group, 6));
    return h.Update(rec, 2);
}

TEST_F(BtrieveFiles, ARecordMovedIntoAGroupOfEqualKeysComesAfterThoseAlreadyThere) {
    // Addresses: B1 1, A3 2, A1 3, B2 4.
    const std::string path = People({{"B", "B1", "x"}, {"A", "A3", "x"}, {"A", "A1", "x"}, {"B", "B2", "x"}});
    Handle h;
    ASSERT_EQ(h.Open(path), StatusOk);
    // B1, the oldest record, joins group A last, as an insert would.
    ASSERT_EQ(MoveToGroup(h, "B1", "A"), StatusOk);
    EXPECT_EQ(Codes(h, 1), (std::vector<std::string>{"A3", "A1", "B1", "B2"}));
    std::string rec = Person("A", "A9", "x");
    ASSERT_EQ(h.Insert(rec), StatusOk);
    EXPECT_EQ(Codes(h, 1), (std::vector<std::string>{"A3", "A1", "B1", "A9", "B2"}));
    // Out and back in again: last once more; the records left behind keep their order.
    ASSERT_EQ(MoveToGroup(h, "A3", "B"), StatusOk);
    EXPECT_EQ(Codes(h, 1), (std::vector<std::string>{"A1", "B1", "A9", "B2", "A3"}));
    ASSERT_EQ(MoveToGroup(h, "A3", "A"), StatusOk);
    EXPECT_EQ(Codes(h, 1), (std::vector<std::string>{"A1", "B1", "A9", "A3", "B2"}));
    EXPECT_EQ(Codes(h, 1, true), (std::vector<std::string>{"B2", "A3", "A9", "B1", "A1"}));
    // An update of other fields leaves the place alone.
    ASSERT_EQ(h.Get(OpGetEqual, 2, Pad("A1", 6), rec), StatusOk);
    rec.replace(16, 10, Pad("renamed", 10));
    ASSERT_EQ(h.Update(rec, 2), StatusOk);
    EXPECT_EQ(Codes(h, 1), (std::vector<std::string>{"A1", "B1", "A9", "A3", "B2"}));
}

TEST_F(BtrieveFiles, AWalkContinuesFromWhereAnUpdateMovedItsRecord) {
    const std::string path = People({{"A", "A1", "x"}, {"A", "A2", "x"}, {"B", "B1", "x"}, {"B", "B2", "x"}});
    Handle h;
    ASSERT_EQ(h.Open(path), StatusOk);
    std::string rec;
    ASSERT_EQ(h.Get(OpGetEqual, 1, Pad("A", 6), rec), StatusOk);
    ASSERT_EQ(Code(rec), "A1");
    rec.replace(4, 6, Pad("B", 6));
    ASSERT_EQ(h.Update(rec, 1), StatusOk);
    // A1 is now the last of group B: nothing follows it, and B2 came before it.
    EXPECT_EQ(h.Get(OpGetNext, 1, rec), StatusEndOfFile);
    ASSERT_EQ(h.Get(OpGetEqual, 2, Pad("A1", 6), rec), StatusOk);
    std::string direct(4, '\0');
    const std::uint32_t a1 = h.Position();
    for (int i = 0; i < 4; ++i) direct[static_cast<size_t>(i)] = static_cast<char>(a1 >> (8 * i));
    direct.resize(40, '\0');
    ASSERT_EQ(h.Call(OpGetDirect, direct, 1), StatusOk);
    ASSERT_EQ(h.Get(OpGetPrevious, 1, rec), StatusOk);
    EXPECT_EQ(Code(rec), "B2");
}

// What Stat must report, counted the slow way: every record, and the distinct
// values of each key among the records the key holds.
std::vector<std::uint32_t> Recount(Handle& h) {
    std::vector<std::uint32_t> counts;
    std::string rec;
    std::uint32_t records = 0;
    for (int st = h.Step(OpStepFirst, rec); st == StatusOk; st = h.Step(OpStepNext, rec)) ++records;
    counts.push_back(records);
    for (int k = 0; k < 4; ++k) {
        std::set<std::string> values;
        const int position = k == 0 ? 1 : k == 1 ? 5 : k == 2 ? 11 : 17;
        const int length = k == 0 ? 4 : k == 3 ? 10 : 6;
        for (int st = h.Get(OpGetFirst, k, rec); st == StatusOk; st = h.Get(OpGetNext, k, rec)) {
            std::string v = Text(rec, position, length);
            if (k == 3)
                for (char& c : v) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            values.insert(v);
        }
        counts.push_back(static_cast<std::uint32_t>(values.size()));
    }
    return counts;
}

std::vector<std::uint32_t> Reported(Handle& h) {
    const FileStat stat = h.Stat();
    std::vector<std::uint32_t> counts{stat.recordCount};
    counts.insert(counts.end(), stat.uniqueValues.begin(), stat.uniqueValues.end());
    return counts;
}

TEST_F(BtrieveFiles, StatCountsFollowEveryWriteInsideAndOutsideTransactions) {
    const std::string path = People({});
    Handle h;
    ASSERT_EQ(h.Open(path), StatusOk);
    std::mt19937 rng(11);
    const char* groups[] = {"A", "B", "C"};
    const char* names[] = {"smith", "SMITH", "jones", "Brown"};
    int next = 0;
    // Rounds of random writes: outside a transaction, in one that ends, in one that is aborted.
    for (int round = 0; round < 30; ++round) {
        const int mode = round % 3;  // 0 none, 1 ended, 2 aborted
        const std::vector<std::uint32_t> before = Reported(h);
        if (mode) {
            ASSERT_EQ(Tx(round % 2 ? OpBeginTransaction : OpBeginTransaction + ConcurrentTransaction), StatusOk);
        }
        for (int op = 0; op < 6; ++op) {
            std::string rec;
            const int choice = static_cast<int>(rng() % 3);
            if (choice == 0 || h.RecordCount() < 3) {
                rec = Person(groups[rng() % 3], "K" + std::to_string(next++), names[rng() % 4]);
                ASSERT_EQ(h.Insert(rec), StatusOk);
            } else {
                ASSERT_EQ(h.Step(OpStepFirst, rec), StatusOk);
                for (unsigned skip = rng() % 3; skip > 0 && h.Step(OpStepNext, rec) == StatusOk; --skip) {
                }
                if (choice == 1) {
                    rec.replace(4, 6, Pad(groups[rng() % 3], 6));
                    rec.replace(16, 10, Pad(names[rng() % 4], 10));
                    ASSERT_EQ(h.Update(rec, 0), StatusOk);
                } else {
                    ASSERT_EQ(h.Delete(), StatusOk);
                }
            }
            // Inside a transaction Stat counts what the transaction did so far.
            ASSERT_EQ(Reported(h), Recount(h)) << "round " << round << ", write " << op;
        }
        if (mode == 1) {
            ASSERT_EQ(Tx(OpEndTransaction), StatusOk);
        }
        if (mode == 2) {
            ASSERT_EQ(Tx(OpAbortTransaction), StatusOk);
            EXPECT_EQ(Reported(h), before) << "round " << round;
        }
        ASSERT_EQ(Reported(h), Recount(h)) << "round " << round;
    }
    // Another process reads the same counts from the file.
    Peer peer;
    ASSERT_EQ(peer.Open(1, path), StatusOk);
    const std::string reply = peer.Send("op 15 1 0 =4096 -");
    FileStat theirs;
    ASSERT_EQ(reply.substr(0, 2), "0 ");
    ASSERT_EQ(ParseStatBlock(Unhex(reply.substr(2, reply.find(' ', 2) - 2)), theirs), StatusOk);
    EXPECT_EQ(theirs.recordCount, Reported(h)[0]);
    EXPECT_EQ(theirs.uniqueValues, h.Stat().uniqueValues);
}

}  // namespace
