/*
 * Runs Btrieve calls against small files made for the purpose and compares the returned status,
 * record and next position with what is expected. A test makes a file with People or Create, opens
 * it through a Handle and chains calls on it; their order matters, because the handle carries a
 * current record and a place in one key from call to call. A table of operations and position
 * states comes first, then walks, deletes, updates, steps, autoincrement, key types, stat blocks,
 * null keys, open modes and paths. People records are 40 bytes: number at offset 0, group at 4,
 * code at 10, name at 16. Keys 0, 1 and 2 are number, group and code; groups may repeat, codes may
 * not.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/btrieve/tests/RecordsFixture.h"

namespace {

using namespace btrtest;

// --- operation x state -> status -------------------------------------------------

enum class State { NeverOpened, Opened, OnRecord, AfterDelete, PastEnd, AfterStep };

// Text for the failure trace only. A new state needs a case here, or its trace shows a blank, and
// its own setup in the switch of the table test.
const char* Name(State s) {
    switch (s) {
        case State::NeverOpened: return "never opened";
        case State::Opened: return "just opened";
        case State::OnRecord: return "on a record";
        case State::AfterDelete: return "after a delete";
        case State::PastEnd: return "past the end";
        case State::AfterStep: return "after a step";
    }
    return "";
}

// Takes a fresh handle to the state a row names, issues one call and compares its status. The rows
// separate two things a handle can hold: a current record and a place in a key. After a step there
// is a record but no key place, so update, delete and get position work while get next does not.
// After a delete it is the other way round.
TEST_F(BtrieveFiles, OperationInEachStateAnswersItsStatus) {
    struct Case {
        // Selects the call by exact text in the if chain below, so a new row needs either an
        // existing spelling or a new branch there.
        const char* op;
        State state;
        int status;
    };
    // The file holds A1, A2, B1 (group, code); "on a record" is A2 on key 1.
    const Case cases[] = {
        {"get next", State::NeverOpened, StatusFileNotOpen},
        {"get next", State::Opened, StatusInvalidPositioning},
        {"get next", State::OnRecord, StatusOk},
        {"get next", State::AfterDelete, StatusOk},
        {"get next", State::PastEnd, StatusEndOfFile},
        {"get next", State::AfterStep, StatusInvalidPositioning},
        {"get previous", State::OnRecord, StatusOk},
        {"get previous", State::PastEnd, StatusOk},
        {"get next on another key", State::OnRecord, StatusDifferentKeyNumber},
        {"get next on another key", State::AfterDelete, StatusDifferentKeyNumber},
        {"update", State::NeverOpened, StatusFileNotOpen},
        {"update", State::Opened, StatusInvalidPositioning},
        {"update", State::OnRecord, StatusOk},
        {"update", State::AfterDelete, StatusInvalidPositioning},
        {"update", State::PastEnd, StatusInvalidPositioning},
        {"update", State::AfterStep, StatusOk},
        {"update on another key", State::OnRecord, StatusDifferentKeyNumber},
        {"update with a short buffer", State::OnRecord, StatusDataBufferTooShort},
        {"update of the autoincrement number", State::OnRecord, StatusKeyNotModifiable},
        {"update to a taken unique code", State::OnRecord, StatusDuplicateKey},
        {"delete", State::Opened, StatusInvalidPositioning},
        {"delete", State::OnRecord, StatusOk},
        {"delete", State::AfterDelete, StatusInvalidPositioning},
        {"delete", State::AfterStep, StatusOk},
        {"get position", State::Opened, StatusInvalidPositioning},
        {"get position", State::OnRecord, StatusOk},
        {"get position", State::AfterDelete, StatusInvalidPositioning},
        {"get position", State::AfterStep, StatusOk},
        {"step next", State::Opened, StatusInvalidPositioning},
        {"step next", State::OnRecord, StatusOk},
        {"step next", State::AfterDelete, StatusOk},
        {"insert with a short buffer", State::Opened, StatusDataBufferTooShort},
        {"insert with a long buffer", State::Opened, StatusDataBufferTooShort},
        {"insert a taken unique code", State::Opened, StatusDuplicateKey},
        {"get equal on key 4", State::Opened, StatusInvalidKeyNumber},
        {"get equal on key -1", State::Opened, StatusInvalidKeyNumber},
        {"get equal of a missing key", State::Opened, StatusKeyNotFound},
        {"get greater than the last", State::Opened, StatusEndOfFile},
        {"get direct of a record that is not there", State::Opened, StatusInvalidRecordAddress},
        {"stat into 20 bytes", State::Opened, StatusDataBufferTooShort},
        {"unlock a record not locked", State::Opened, StatusLockError},
        {"close", State::NeverOpened, StatusFileNotOpen},
        {"close", State::AfterDelete, StatusOk},
        {"get equal with a lock bias of 500", State::Opened, StatusInvalidOperation},
        {"insert with a lock bias", State::Opened, StatusInvalidOperation},
        {"operation 55", State::Opened, StatusInvalidOperation},
        {"operation 16", State::Opened, StatusInvalidOperation},
    };

    // Numbers the files case1.lf, case2.lf and so on. Rows delete and update records, so sharing
    // one file would make a row depend on those before it.
    int n = 0;
    for (const Case& c : cases) {
        // Names the row in any failure message; without it the compare at the end of the loop
        // would show two numbers and not say which row they belong to.
        SCOPED_TRACE(std::string(c.op) + ", " + Name(c.state));
        const std::string path =
            People({{"A", "A1", "Ann"}, {"A", "A2", "Al"}, {"B", "B1", "Bo"}}, "case" + std::to_string(++n) + ".lf");
        Handle h;
        std::string rec, key = KeyBuf();
        // A handle that was never opened must keep its untouched position block, as the rows
        // expecting StatusFileNotOpen depend on it.
        if (c.state != State::NeverOpened) {
            ASSERT_EQ(h.Open(path), StatusOk);
        }
        // Brings the handle into the row's state. The asserts are fatal, so a setup that fails
        // ends the whole test rather than judging a row from the wrong position. NeverOpened and
        // Opened need no further calls and take the default.
        switch (c.state) {
            case State::OnRecord:
                // The later reads on key 1 replace this place on key 2: Get Equal finds A1, the
                // first record of group A, and Get Next goes on to A2. The handle therefore ends
                // on key 1, which makes key 2 "another key" for the rows that say so.
                ASSERT_EQ(h.Get(OpGetEqual, 2, "A2    ", rec), StatusOk);
                ASSERT_EQ(h.Get(OpGetEqual, 1, "A     ", rec), StatusOk);
                ASSERT_EQ(h.Get(OpGetNext, 1, rec), StatusOk);
                ASSERT_EQ(Code(rec), "A2");
                break;
            case State::AfterDelete:
                // Greater than A1 on key 2 gives A2, but the Get Equal on key 1 then moves to A1,
                // and that is the record deleted. A2 and B1 remain, so a following get next on key
                // 1 has somewhere to go.
                ASSERT_EQ(h.Get(OpGetGreater, 2, "A1    ", rec), StatusOk);
                ASSERT_EQ(h.Get(OpGetEqual, 1, "A     ", rec), StatusOk);
                ASSERT_EQ(h.Delete(), StatusOk);
                break;
            case State::PastEnd:
                // The last record on key 1 is B1, so one more Get Next runs off the end. The place
                // past the end still counts for reading back, which is why get previous answers
                // StatusOk there.
                ASSERT_EQ(h.Get(OpGetLast, 1, rec), StatusOk);
                ASSERT_EQ(h.Get(OpGetNext, 1, rec), StatusEndOfFile);
                break;
            case State::AfterStep:
                // Stepping goes by address and gives no place in a key, so rec holds the first
                // record while get next on key 1 is refused.
                ASSERT_EQ(h.Step(OpStepFirst, rec), StatusOk);
                break;
            default:
                break;
        }
        const std::string op = c.op;
        // An operation text that matches no branch leaves -1 here, so a misspelt row fails the
        // compare instead of passing unnoticed.
        int status = -1;
        std::string buf(40, '\0');
        if (op == "get next")
            status = h.Get(OpGetNext, 1, rec);
        else if (op == "get previous")
            status = h.Get(OpGetPrevious, 1, rec);
        else if (op == "get next on another key")
            status = h.Get(OpGetNext, 2, rec);
        else if (op == "update" || op == "update on another key" || op == "update with a short buffer" ||
                 op == "update of the autoincrement number" || op == "update to a taken unique code") {
            // In states that read nothing rec is empty, so a made-up record of the right length is
            // sent; the status then comes from the position and not from a short buffer.
            std::string current = rec.empty() ? Person("X", "X9", "X") : rec;
            // One byte less than the 40-byte record.
            if (op == "update with a short buffer") current.resize(39);
            // Changes the low byte of the number held in the first four bytes, which is the value
            // of key 0.
            if (op == "update of the autoincrement number") current[0] = static_cast<char>(current[0] + 1);
            // Offset 10 holds the code. B1 belongs to the third record, so giving it to A2 would
            // put the same value twice into unique key 2.
            if (op == "update to a taken unique code") current.replace(10, 6, "B1    ");
            // The key number has to agree with the key the position was made on, here key 1.
            // Passing 2 provokes StatusDifferentKeyNumber, and after a step, where no key was
            // used, key 0 is accepted.
            const int keyNumber = op == "update on another key" ? 2 : (c.state == State::AfterStep ? 0 : 1);
            status = h.Update(current, keyNumber);
        } else if (op == "delete")
            status = h.Delete();
        else if (op == "get position") {
            std::string p(4, '\0');
            status = h.Call(OpGetPosition, p, 0);
        } else if (op == "step next")
            status = h.Step(OpStepNext, rec);
        else if (op == "insert with a short buffer") {
            std::string r = Person("C", "C1", "C");
            r.resize(39);
            status = h.Insert(r);
        } else if (op == "insert with a long buffer") {
            // 41 bytes, one more than the record length. Too long a buffer gets the same status as
            // too short a one, so the length must match exactly.
            std::string r = Person("C", "C1", "C") + "x";
            status = h.Insert(r);
        } else if (op == "insert a taken unique code") {
            // Only the code A1 clashes; group C is new and would be accepted by itself.
            std::string r = Person("C", "A1", "C");
            status = h.Insert(r);
        } else if (op == "get equal on key 4")
            status = h.Get(OpGetEqual, 4, "A", rec);
        else if (op == "get equal on key -1")
            status = h.Get(OpGetEqual, -1, "A", rec);
        else if (op == "get equal of a missing key")
            status = h.Get(OpGetEqual, 2, "Q9    ", rec);
        else if (op == "get greater than the last")
            status = h.Get(OpGetGreater, 2, "B1    ", rec);
        else if (op == "get direct of a record that is not there") {
            std::string d(40, '\0');
            // Asks for address 99 in a file of three records.
            d[0] = 99;
            status = h.Call(OpGetDirect, d, 1);
        } else if (op == "stat into 20 bytes") {
            // The full block for this file takes 16 bytes plus 16 for each of its four keys, 80 in
            // all, so 20 cannot hold it.
            std::string d(20, '\0');
            status = h.Call(OpStat, d, 0);
        } else if (op == "unlock a record not locked") {
            // The data buffer carries a record address, here 1, and the key number argument says
            // which kind of unlock is meant. No lock was taken before, so there is nothing to
            // release.
            std::string d(4, '\0');
            d[0] = 1;
            status = h.Call(OpUnlock, d, UnlockOneMultiple);
        } else if (op == "close")
            status = h.Close();
        else if (op == "get equal with a lock bias of 500")
            status = h.Get(OpGetEqual + 500, 2, "A1", rec);
        else if (op == "insert with a lock bias") {
            // The record itself would be accepted, so the refusal can only come from the lock bias
            // added to the operation code.
            std::string r = Person("C", "C1", "C");
            status = h.Call(OpInsert + LockSingleNoWait, r, 0);
        } else if (op == "operation 55")
            status = h.Get(55, 1, "A", rec);
        else if (op == "operation 16")
            status = h.Call(16, buf, 0);
        // Not fatal, so a wrong status in one row still lets the remaining rows run.
        EXPECT_EQ(status, c.status);
    }
}

// Covers calls that fail before any record is reached: transactions out of order, a null position
// block, unknown operations, and opens and creates that cannot succeed.
TEST_F(BtrieveFiles, CallsWithoutAFileAnswerTheirStatus) {
    unsigned char pb[PositionBlockSize] = {};
    std::string data(40, '\0'), key = KeyBuf();
    int len = 40;
    EXPECT_EQ(BTRV(OpEndTransaction, pb, nullptr, &len, nullptr, 0), StatusNoTransaction);
    EXPECT_EQ(BTRV(OpAbortTransaction, pb, nullptr, &len, nullptr, 0), StatusNoTransaction);
    // A second begin is refused while this one is active, even as a concurrent one. The abort
    // after it closes the transaction, so the rest of the test runs outside of one.
    EXPECT_EQ(BTRV(OpBeginTransaction, pb, nullptr, &len, nullptr, 0), StatusOk);
    EXPECT_EQ(BTRV(OpBeginTransaction + ConcurrentTransaction, pb, nullptr, &len, nullptr, 0), StatusTransactionActive);
    EXPECT_EQ(BTRV(OpAbortTransaction, pb, nullptr, &len, nullptr, 0), StatusOk);
    EXPECT_EQ(BTRV(OpGetFirst, nullptr, data.data(), &len, key.data(), 0), StatusPositionBlock);
    // This block was never opened, yet the answer is about the operation and not about the file:
    // the operation code is judged first. The same holds for -1 on the next line.
    EXPECT_EQ(BTRV(OpGetFirst + ConcurrentTransaction, pb, data.data(), &len, key.data(), 0), StatusInvalidOperation);
    EXPECT_EQ(BTRV(-1, pb, data.data(), &len, key.data(), 0), StatusInvalidOperation);

    Handle h;
    EXPECT_EQ(h.Open(PathOf("missing.lf")), StatusFileNotFound);
    EXPECT_EQ(h.Open(""), StatusInvalidFileName);
    EXPECT_EQ(h.Open(folder_.string()), StatusFileNotFound);  // a folder
    const std::string path = People({});
    // An unknown open mode is reported as a bad key number, since the mode travels in the key
    // number argument. The failed opens leave h usable, as the successful open further down shows.
    EXPECT_EQ(h.Open(path, -7), StatusInvalidKeyNumber);
    // Both CreateNoReplace and -1 as key number keep an existing file from being overwritten.
    EXPECT_EQ(Create(path, PeopleSpec(), CreateNoReplace), StatusFileExists);
    EXPECT_EQ(Create(path, PeopleSpec(), -1), StatusFileExists);
    EXPECT_EQ(Create(PathOf("nofolder/x.lf"), PeopleSpec()), StatusCreateError);
    ASSERT_EQ(h.Open(path), StatusOk);
    Handle again;
    // Copies the open position block byte for byte, so that a second handle presents a block that
    // already stands for an open file.
    std::memcpy(again.pb, h.pb, sizeof h.pb);
    EXPECT_EQ(again.Open(path), StatusNotAllowed);  // the block is in use
    ASSERT_EQ(h.Close(), StatusOk);
    EXPECT_EQ(h.Close(), StatusFileNotOpen);
    // Gives the copy the closed block as well, so that again no longer holds bytes describing a
    // file that h has closed.
    std::memcpy(again.pb, h.pb, sizeof h.pb);
}

// --- positioning -------------------------------------------------------------------

TEST_F(BtrieveFiles, DuplicatesComeBackInInsertionOrderAndKeepTheirPlace) {
    const std::string path = People({{"B", "B1", "x"}, {"A", "A3", "x"}, {"A", "A1", "x"}, {"B", "B2", "x"},
                                     {"A", "A2", "x"}});
    Handle h;
    ASSERT_EQ(h.Open(path), StatusOk);
    // Walks a key from its start and returns the codes met. It uses the handle h itself, so
    // afterwards h is past the end of that key and the caller has to position again.
    auto codes = [&](int keyNumber) {
        std::vector<std::string> out;
        std::string rec;
        for (int st = h.Get(OpGetFirst, keyNumber, rec); st == StatusOk; st = h.Get(OpGetNext, keyNumber, rec))
            out.push_back(Code(rec));
        return out;
    };
    const std::vector<std::string> byGroup = {"A3", "A1", "A2", "B1", "B2"};
    EXPECT_EQ(codes(1), byGroup);

    // An update that leaves key 1 alone keeps every record where it was, also
    // for a handle walking that key at the time.
    std::string rec;
    ASSERT_EQ(h.Get(OpGetEqual, 1, "A     ", rec), StatusOk);
    ASSERT_EQ(h.Get(OpGetNext, 1, rec), StatusOk);
    ASSERT_EQ(Code(rec), "A1");
    // Offset 16 is the name; the group at 4 to 9 stays as it was, so key 1 has no entry to move.
    // Had the update put A1 behind its equals, the next read would miss A2.
    rec.replace(16, 10, "Renamed   ");
    ASSERT_EQ(h.Update(rec, 1), StatusOk);
    ASSERT_EQ(h.Get(OpGetNext, 1, rec), StatusOk);
    EXPECT_EQ(Code(rec), "A2");
    EXPECT_EQ(codes(1), byGroup);

    // The first of equal keys for Get Equal, the last for Less or Equal.
    ASSERT_EQ(h.Get(OpGetEqual, 1, "A     ", rec), StatusOk);
    EXPECT_EQ(Code(rec), "A3");
    ASSERT_EQ(h.Get(OpGetLessOrEqual, 1, "A     ", rec), StatusOk);
    EXPECT_EQ(Code(rec), "A2");
    ASSERT_EQ(h.Get(OpGetPrevious, 1, rec), StatusOk);
    EXPECT_EQ(Code(rec), "A1");
    ASSERT_EQ(h.Get(OpGetLast, 1, rec), StatusOk);
    EXPECT_EQ(Code(rec), "B2");
    // Less than B skips both B records and lands on the last of group A in insertion order, A2.
    ASSERT_EQ(h.Get(OpGetLess, 1, "B     ", rec), StatusOk);
    EXPECT_EQ(Code(rec), "A2");
}

// Checks that a walk may begin with any of the keyed reads in the table, in the middle of a key,
// and that Get Next or Get Previous then crosses from one group to the next up to the end of the
// file.
TEST_F(BtrieveFiles, EveryKeyedReadBeginsAWalkThatGoesOnToTheFileEnd) {
    const std::string path =
        People({{"A", "A1", ""}, {"B", "B1", ""}, {"C", "C1", ""}, {"A", "A2", ""}, {"B", "B2", ""}, {"B", "B3", ""},
                {"C", "C2", ""}, {"A", "A3", ""}, {"B", "B4", ""}, {"C", "C3", ""}, {"B", "B5", ""}, {"C", "C4", ""}});
    Handle h;
    ASSERT_EQ(h.Open(path), StatusOk);
    struct Case {
        int op, key;
        const char* text;
        int then;  // the walk's direction
        std::vector<std::string> codes;
    };
    const std::vector<std::string> all = {"A1", "A2", "A3", "B1", "B2", "B3", "B4", "B5", "C1", "C2", "C3", "C4"};
    // The first three codes are group A, so this runs from B1 to C4.
    const std::vector<std::string> fromB(all.begin() + 3, all.end());
    // The last eight places of the reversed list are the first eight codes read backwards: B5 down
    // to B1, then A3, A2, A1.
    const std::vector<std::string> downFromB(all.rend() - 8, all.rend());
    const Case cases[] = {
        {OpGetEqual, 1, "B", OpGetNext, fromB},
        {OpGetGreaterOrEqual, 1, "A", OpGetNext, all},
        {OpGetGreater, 1, "A", OpGetNext, fromB},
        {OpGetFirst, 1, "", OpGetNext, all},
        {OpGetLessOrEqual, 1, "B", OpGetPrevious, downFromB},
        {OpGetLess, 1, "C", OpGetPrevious, downFromB},
        {OpGetLast, 1, "", OpGetPrevious, {all.rbegin(), all.rend()}},
        {OpGetGreaterOrEqual, 1, "B", OpGetPrevious, {"B1", "A3", "A2", "A1"}},
        {OpGetEqual, 2, "B2", OpGetNext, {all.begin() + 4, all.end()}},
        {OpGetGreaterOrEqual, 2, "B", OpGetNext, fromB},
    };
    // The rows share one handle, which the row before left beyond one end of a key. A keyed read
    // must set a new place whatever the old one was.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("op ") + std::to_string(c.op) + " " + c.text);
        std::vector<std::string> codes;
        std::string rec;
        // The row's own operation is used once to begin, then its direction takes over. The text
        // is blank-padded to the 6 bytes of the group and code keys.
        for (int st = h.Get(c.op, c.key, Pad(c.text, 6), rec); st == StatusOk; st = h.Get(c.then, c.key, rec))
            codes.push_back(Code(rec));
        EXPECT_EQ(codes, c.codes);
    }
}

// Checks Get Greater or Equal with search values shorter than the key. A short value is filled
// with zero bytes, which sort before any text, so it stands just ahead of the first key that
// begins with it.
TEST_F(BtrieveFiles, PartialKeysFindTheFirstRecordAtOrAfterThem) {
    // Key 1 of a case file: client code 5/7 and suffix 12/7.
    KeySpec caseKey = StringKey(5, 7, false);
    // The two segments make one key of 14 bytes, compared client code first and then suffix.
    caseKey.segments.push_back(KeySegment{12, 7, TypeString});
    KeySpec name = StringKey(19, 10, true);
    name.segments[0].caseInsensitive = true;
    const std::string path = PathOf("cases.lf");
    ASSERT_EQ(Create(path, Spec(40, {AutoKey(), caseKey, name})), StatusOk);
    Handle h;
    ASSERT_EQ(h.Open(path), StatusOk);
    // Text goes in from position 5, so the client code takes 7 bytes, the suffix 7 and the name
    // begins at 19. The suffixes are inserted out of order to tell key order from insertion order.
    for (const char* c : {"C100   0000002Smith", "C100   0000001smithers", "C200   0000001Smythe", "C099   9999999Adams"}) {
        std::string rec = Record(40, c);
        ASSERT_EQ(h.Insert(rec), StatusOk);
    }
    struct Case {
        int key;
        std::string text;  // zero-padded by the key buffer
        int status;
        std::string found;  // from position 5, 14 bytes
    };
    const Case cases[] = {
        {1, "C100   ", StatusOk, "C100   0000001"},   // the client code alone
        {1, "C1", StatusOk, "C100   0000001"},
        {1, "C100   0000002", StatusOk, "C100   0000002"},
        {1, "C100   00000029", StatusOk, "C100   0000002"},  // longer than the key: cut
        {1, "C101", StatusOk, "C200   0000001"},
        {1, "D", StatusEndOfFile, ""},
        {2, "SMI", StatusOk, "C100   0000002"},  // "Smith", whatever the case
        {2, "smithe", StatusOk, "C100   0000001"},
        {2, "SMIU", StatusOk, "C200   0000001"},
        {2, "Smith     ", StatusOk, "C100   0000002"},  // blank-padded as the layers pad
    };
    for (const Case& c : cases) {
        std::string rec;
        // Cuts the text to the key's length, 14 bytes for key 1 and 10 for key 2, so "C100
        // 00000029" is looked up as "C100   0000002". For "SMIU" no name begins so, and the next
        // higher one, Smythe, is found.
        EXPECT_EQ(h.Get(OpGetGreaterOrEqual, c.key, c.text.substr(0, c.key == 1 ? 14 : 10), rec), c.status) << c.text;
        if (c.status == StatusOk) {
            EXPECT_EQ(rec.substr(4, 14), c.found) << c.text;
        }
    }
    // Get Equal compares the whole key: a prefix finds nothing.
    std::string rec;
    EXPECT_EQ(h.Get(OpGetEqual, 1, "C100   ", rec), StatusKeyNotFound);
    // ... and Get Next from where it would have been continues in order.
    EXPECT_EQ(h.Get(OpGetNext, 1, rec), StatusOk);
    EXPECT_EQ(rec.substr(4, 14), "C100   0000001");
}

// A delete takes the record away but leaves the handle in the gap, with its neighbours on both
// sides still reachable. Loops that delete while walking depend on this.
TEST_F(BtrieveFiles, GetNextAfterADeleteLandsOnTheRecordThatFollowed) {
    const std::string path = People({{"A", "A1", "x"}, {"A", "A2", "x"}, {"A", "A3", "x"}, {"B", "B1", "x"}});
    Handle h;
    ASSERT_EQ(h.Open(path), StatusOk);
    std::string rec;
    // Among duplicates.
    ASSERT_EQ(h.Get(OpGetEqual, 1, "A     ", rec), StatusOk);
    ASSERT_EQ(h.Get(OpGetNext, 1, rec), StatusOk);
    ASSERT_EQ(Code(rec), "A2");
    ASSERT_EQ(h.Delete(), StatusOk);
    ASSERT_EQ(h.Get(OpGetNext, 1, rec), StatusOk);
    EXPECT_EQ(Code(rec), "A3");
    // Back the other way from a gap.
    ASSERT_EQ(h.Delete(), StatusOk);
    ASSERT_EQ(h.Get(OpGetPrevious, 1, rec), StatusOk);
    EXPECT_EQ(Code(rec), "A1");
    // On a unique key, and deleting the last record.
    ASSERT_EQ(h.Get(OpGetEqual, 2, "B1    ", rec), StatusOk);
    ASSERT_EQ(h.Delete(), StatusOk);
    EXPECT_EQ(h.Get(OpGetNext, 2, rec), StatusEndOfFile);
    // Deleting every record in a forward walk visits each once.
    const std::string many = People({{"A", "1", ""}, {"A", "2", ""}, {"B", "3", ""}, {"C", "4", ""}}, "many.lf");
    Handle w;
    ASSERT_EQ(w.Open(many), StatusOk);
    std::vector<std::string> seen;
    // If Get Next after a delete skipped a record, this loop would leave some behind, and both the
    // list and the final count would show it.
    for (int st = w.Get(OpGetFirst, 1, rec); st == StatusOk; st = w.Get(OpGetNext, 1, rec)) {
        seen.push_back(Code(rec));
        ASSERT_EQ(w.Delete(), StatusOk);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(w.RecordCount(), 0);
}

// An update that changes the key being walked normally carries the position along to the new key
// value. With NoCurrencyChange it stays at the old one.
TEST_F(BtrieveFiles, GetNextAfterAKeyMovingUpdateContinuesFromTheNewPlace) {
    const std::string path = People({{"G", "C1", "x"}, {"G", "C5", "x"}, {"G", "C9", "x"}});
    Handle h;
    ASSERT_EQ(h.Open(path), StatusOk);
    std::string rec;
    ASSERT_EQ(h.Get(OpGetFirst, 2, rec), StatusOk);
    ASSERT_EQ(Code(rec), "C1");
    // C1 becomes C7, leaving C5, C7, C9. Continuing from the new place gives C9, while continuing
    // from the old one would have given C5.
    rec.replace(10, 6, "C7    ");
    std::string key = KeyBuf();
    ASSERT_EQ(h.Call(OpUpdate, rec, key, 2), StatusOk);
    EXPECT_EQ(key.substr(0, 6), "C7    ");  // the key buffer gets the new key
    ASSERT_EQ(h.Get(OpGetNext, 2, rec), StatusOk);
    EXPECT_EQ(Code(rec), "C9");
    ASSERT_EQ(h.Get(OpGetPrevious, 2, rec), StatusOk);
    EXPECT_EQ(Code(rec), "C7");
    ASSERT_EQ(h.Get(OpGetPrevious, 2, rec), StatusOk);
    EXPECT_EQ(Code(rec), "C5");

    // Moving backwards past the position: the walk meets the record again.
    ASSERT_EQ(h.Get(OpGetLast, 2, rec), StatusOk);
    // C9 becomes C0 and the order is C0, C5, C7. From the new place the next record is C5, one the
    // walk has already been through, so a loop that lowers keys while walking can meet records
    // twice.
    rec.replace(10, 6, "C0    ");
    ASSERT_EQ(h.Update(rec, 2), StatusOk);
    ASSERT_EQ(h.Get(OpGetNext, 2, rec), StatusOk);
    EXPECT_EQ(Code(rec), "C5");

    // With "no currency change" the position stays where it was.
    ASSERT_EQ(h.Get(OpGetEqual, 2, "C5    ", rec), StatusOk);
    // C5 becomes C8, the highest code now. From the old place at C5 the next is C7; had the
    // position followed the record, there would be nothing after C8.
    rec.replace(10, 6, "C8    ");
    ASSERT_EQ(h.Update(rec, NoCurrencyChange), StatusOk);
    ASSERT_EQ(h.Get(OpGetNext, 2, rec), StatusOk);
    EXPECT_EQ(Code(rec), "C7");
}

// Groups run from E down to A while addresses go up, so address order and key 1 order are opposite
// and a mix-up of the two shows at once.
TEST_F(BtrieveFiles, StepsGoByRecordAddressAndDirectReadsFindAKeyPlace) {
    const std::string path = People({{"E", "S1", ""}, {"D", "S2", ""}, {"C", "S3", ""}, {"B", "S4", ""}, {"A", "S5", ""}});
    Handle h;
    ASSERT_EQ(h.Open(path), StatusOk);
    std::string rec;
    ASSERT_EQ(h.Get(OpGetEqual, 2, "S3    ", rec), StatusOk);
    // Leaves a hole in the middle of the addresses, which stepping must pass over in both
    // directions.
    ASSERT_EQ(h.Delete(), StatusOk);
    // Collects the codes met by stepping from one end. It leaves the handle past the last record
    // and overwrites the shared rec.
    auto steps = [&](int first, int next) {
        std::vector<std::string> out;
        for (int st = h.Step(first, rec); st == StatusOk; st = h.Step(next, rec)) out.push_back(Code(rec));
        return out;
    };
    EXPECT_EQ(steps(OpStepFirst, OpStepNext), (std::vector<std::string>{"S1", "S2", "S4", "S5"}));
    EXPECT_EQ(steps(OpStepLast, OpStepPrevious), (std::vector<std::string>{"S5", "S4", "S2", "S1"}));

    // A position taken, the file walked elsewhere, and the record found again by it.
    ASSERT_EQ(h.Get(OpGetEqual, 2, "S4    ", rec), StatusOk);
    const std::uint32_t s4 = h.Position();
    ASSERT_NE(s4, 0u);
    // Moves the handle off S4, so that the direct read below has to rely on the address and not on
    // the current record.
    ASSERT_EQ(h.Get(OpGetFirst, 0, rec), StatusOk);
    std::string direct(40, '\0');
    // The data buffer serves both ways: its first four bytes carry the address in, and the whole
    // record comes back over them.
    std::memcpy(direct.data(), &s4, 4);
    std::string key = KeyBuf();
    // The key number 1 asks for a place in the group key along with the record, and the key buffer
    // receives that key's value, B for S4.
    ASSERT_EQ(h.Call(OpGetDirect, direct, key, 1), StatusOk);
    EXPECT_EQ(Code(direct), "S4");
    EXPECT_EQ(key.substr(0, 6), "B     ");
    // The direct read gives a place in key 1 (group order A, B, D, E).
    ASSERT_EQ(h.Get(OpGetNext, 1, rec), StatusOk);
    EXPECT_EQ(Code(rec), "S2");
    ASSERT_EQ(h.Get(OpGetPrevious, 1, rec), StatusOk);
    ASSERT_EQ(h.Get(OpGetPrevious, 1, rec), StatusOk);
    EXPECT_EQ(Code(rec), "S5");
}

// A read into too small a buffer reports StatusDataBufferTooShort but still moves the position, so
// a caller that repeats the call as Get Next would lose a record.
TEST_F(BtrieveFiles, AShortDataBufferGetsWhatFitsAndTheRecordStillBecomesCurrent) {
    const std::string path = People({{"A", "A1", "Ann"}, {"A", "A2", "Al"}});
    Handle h;
    ASSERT_EQ(h.Open(path), StatusOk);
    std::string small(12, '#'), key = KeyBuf();
    ASSERT_EQ(h.Call(OpGetFirst, small, key, 2), StatusDataBufferTooShort);
    EXPECT_EQ(small.size(), 12u);
    // The 12 bytes that fit are the number, the 6-byte group and the first two bytes of the code.
    EXPECT_EQ(small.substr(4, 8), "A     A1");
    std::string rec;
    ASSERT_EQ(h.Get(OpGetNext, 2, rec), StatusOk);
    EXPECT_EQ(Code(rec), "A2");
    int len = 0;
    // A length of zero allows a null data pointer, and the answer is the same status as for a
    // buffer that is merely small.
    EXPECT_EQ(BTRV(OpGetFirst, h.pb, nullptr, &len, key.data(), 2), StatusDataBufferTooShort);
    // No length at all counts as a buffer of none.
    EXPECT_EQ(BTRV(OpStat, h.pb, small.data(), nullptr, key.data(), 0), StatusDataBufferTooShort);
    EXPECT_EQ(BTRV(OpGetPosition, h.pb, small.data(), nullptr, key.data(), 0), StatusDataBufferTooShort);
}

// A number of 0 asks for the highest in the file plus one, and another value is kept if it is
// free. The expected numbers follow from the inserts before them, so the order of these lines
// matters.
TEST_F(BtrieveFiles, AutoincrementGivesHighestPlusOneKeepsAGivenValueAndRefusesATakenOne) {
    const std::string path = People({});
    Handle h;
    ASSERT_EQ(h.Open(path), StatusOk);
    // Returns the number found in the record after the call. The status is checked with EXPECT
    // because a fatal assert cannot be used in a function that returns a value.
    auto insert = [&](std::uint32_t number, const char* code, int expected) {
        std::string rec = Person("G", code, "");
        std::memcpy(rec.data(), &number, 4);
        EXPECT_EQ(h.Insert(rec), expected) << code;
        return AutoNumber(rec);  // the record comes back with its number
    };
    EXPECT_EQ(insert(0, "a", StatusOk), 1u);
    EXPECT_EQ(insert(0, "b", StatusOk), 2u);
    EXPECT_EQ(insert(10, "c", StatusOk), 10u);
    EXPECT_EQ(insert(0, "d", StatusOk), 11u);
    // 5 is below the highest, 11, so it does not lower the count and the next automatic number is
    // 12.
    EXPECT_EQ(insert(5, "e", StatusOk), 5u);
    EXPECT_EQ(insert(0, "f", StatusOk), 12u);
    insert(11, "g", StatusDuplicateKey);
    // The highest goes away: the next number follows the new highest.
    std::string rec;
    ASSERT_EQ(h.Get(OpGetLast, 0, rec), StatusOk);
    // Removes f with number 12. The highest is 11 again, so h is given 12 once more: numbers of
    // deleted records are reused.
    ASSERT_EQ(h.Delete(), StatusOk);
    EXPECT_EQ(insert(0, "h", StatusOk), 12u);

    // Inside a transaction, and after rolling it back.
    int len = 0;
    ASSERT_EQ(BTRV(OpBeginTransaction, nullptr, nullptr, &len, nullptr, 0), StatusOk);
    EXPECT_EQ(insert(0, "i", StatusOk), 13u);
    EXPECT_EQ(insert(20, "j", StatusOk), 20u);
    EXPECT_EQ(insert(0, "k", StatusOk), 21u);
    // 13 was taken by i in this same transaction. The refused insert must leave nothing behind, as
    // the code l is unique and is used again below.
    insert(13, "l", StatusDuplicateKey);
    ASSERT_EQ(h.Get(OpGetLast, 0, rec), StatusOk);  // 21 goes: the count follows the file
    ASSERT_EQ(h.Delete(), StatusOk);
    EXPECT_EQ(insert(0, "l", StatusOk), 21u);
    ASSERT_EQ(BTRV(OpAbortTransaction, nullptr, nullptr, &len, nullptr, 0), StatusOk);
    // The abort drops numbers 13, 20 and 21 together with their records, so the highest is back at
    // 12.
    EXPECT_EQ(insert(0, "m", StatusOk), 13u);

    // An inserted record is the current one, in the key the insert named.
    std::string key = KeyBuf();
    rec = Person("H", "n", "");
    // Key 2 is named in the insert, so the handle gets its place there. The records i to l were
    // rolled back, which leaves m as the code before n.
    ASSERT_EQ(h.Call(OpInsert, rec, key, 2), StatusOk);
    EXPECT_EQ(key.substr(0, 6), "n     ");
    ASSERT_EQ(h.Get(OpGetPrevious, 2, rec), StatusOk);
    EXPECT_EQ(Code(rec), "m");
}

// Checks that integers are compared as signed numbers, that a descending segment reverses them,
// and that a name key can ignore case.
TEST_F(BtrieveFiles, IntegerDescendingAndCaseInsensitiveKeysReadInTheirOrder) {
    // 1-4 number; 5-6 a signed 16-bit value, ascending (key 1) and descending
    // (key 2); 7-12 a name without regard to case (key 3).
    KeySpec up, down, name;
    up.duplicates = down.duplicates = name.duplicates = true;
    up.segments.push_back(KeySegment{5, 2, TypeInteger});
    down.segments.push_back(KeySegment{5, 2, TypeInteger, true});
    name.segments.push_back(KeySegment{7, 6, TypeString, false, true});
    const std::string path = PathOf("ints.lf");
    ASSERT_EQ(Create(path, Spec(20, {AutoKey(), up, down, name})), StatusOk);
    Handle h;
    ASSERT_EQ(h.Open(path), StatusOk);
    // Stored little-endian, these values compared byte by byte would read 2, 300, 1600, -300, -5,
    // so the expected order needs a true integer compare.
    const std::pair<short, const char*> rows[] = {{300, "bob"}, {-5, "Ann"}, {2, "carl"}, {-300, "ADA"}, {1600, "Bea"}};
    for (const auto& [value, who] : rows) {
        std::string rec(20, ' ');
        // Zeros in the number field ask for an automatic number; the blanks the record was filled
        // with would count as a given one.
        std::memset(rec.data(), 0, 4);
        std::memcpy(rec.data() + 4, &value, 2);
        std::memcpy(rec.data() + 6, who, std::strlen(who));
        ASSERT_EQ(h.Insert(rec), StatusOk);
    }
    // Reports the integer for key 3 too, so the names there are recognised by the value stored
    // with them.
    auto walk = [&](int keyNumber) {
        std::vector<std::string> out;
        std::string rec(20, '\0'), key = KeyBuf();
        for (int st = h.Call(OpGetFirst, rec, key, keyNumber); st == StatusOk;
             st = h.Call(OpGetNext, rec, key, keyNumber)) {
            short v;
            std::memcpy(&v, rec.data() + 4, 2);
            out.push_back(std::to_string(v));
        }
        return out;
    };
    EXPECT_EQ(walk(1), (std::vector<std::string>{"-300", "-5", "2", "300", "1600"}));
    EXPECT_EQ(walk(2), (std::vector<std::string>{"1600", "300", "2", "-5", "-300"}));
    EXPECT_EQ(walk(3), (std::vector<std::string>{"-300", "-5", "1600", "300", "2"}));  // ADA Ann Bea bob carl

    // A number looked up as the callers write it, little-endian.
    std::string rec(20, '\0');
    short two = 2;
    // The length is given explicitly because the second byte of the value 2 is zero, and text
    // taken up to a terminator would lose it.
    std::string key = KeyBuf(std::string_view(reinterpret_cast<const char*>(&two), 2));
    ASSERT_EQ(h.Call(OpGetEqual, rec, key, 1), StatusOk);
    EXPECT_EQ(rec.substr(6, 4), "carl");
}

// Reads a file's description with the stat call, then hands the same bytes to create and expects
// an equal but empty file.
TEST_F(BtrieveFiles, StatReportsTheCreateBlockAndAFileMadeFromItIsTheSame) {
    const std::string path = People({{"A", "A1", "x"}, {"A", "A2", "y"}, {"B", "B1", "x"}});
    Handle h;
    ASSERT_EQ(h.Open(path), StatusOk);
    // 16 bytes for the file and 16 for each of the four keys, whose segments number one apiece.
    std::string block(16 + 16 * 4, '\0');
    ASSERT_EQ(h.Call(OpStat, block, 0), StatusOk);
    EXPECT_EQ(block.size(), 16u + 16 * 4);
    FileStat stat;
    ASSERT_EQ(ParseStatBlock(block, stat), StatusOk);
    EXPECT_EQ(stat.spec, PeopleSpec());
    EXPECT_EQ(stat.recordCount, 3u);
    // Distinct values per key: three numbers, the groups A and B, three codes, and the names x and
    // y.
    EXPECT_EQ(stat.uniqueValues, (std::vector<std::uint32_t>{3, 2, 3, 2}));

    // A clone made from the stat block as it came.
    const std::string clone = PathOf("clone.lf");
    std::string key = KeyBuf(clone);
    int len = static_cast<int>(block.size());
    unsigned char pb[PositionBlockSize] = {};
    // The block still carries the counts of the old file. They must not reach the new one, which
    // is why the clone is checked for zero records.
    ASSERT_EQ(BTRV(OpCreate, pb, block.data(), &len, key.data(), 0), StatusOk);
    Handle c;
    ASSERT_EQ(c.Open(clone), StatusOk);
    EXPECT_EQ(c.Stat().spec, PeopleSpec());
    EXPECT_EQ(c.RecordCount(), 0);
    // Counts follow the file's changes.
    std::string rec = Person("C", "C1", "z");
    ASSERT_EQ(h.Insert(rec), StatusOk);
    EXPECT_EQ(h.Stat().recordCount, 4u);
}

// The single key covers the whole 10-byte record and allows duplicates, so alpha may be inserted
// twice. A second key makes the create fail.
TEST_F(BtrieveFiles, AKeyOnlyFileHoldsOneKey) {
    FileSpec spec = Spec(10, {StringKey(1, 10, true)});
    spec.fileFlags = FileKeyOnly;
    const std::string path = PathOf("keys.lf");
    ASSERT_EQ(Create(path, spec), StatusOk);
    Handle h;
    ASSERT_EQ(h.Open(path), StatusOk);
    EXPECT_TRUE(h.Stat().spec.KeyOnly());
    for (const char* k : {"delta     ", "alpha     ", "alpha     "}) {
        std::string rec = k;
        ASSERT_EQ(h.Insert(rec), StatusOk);
    }
    std::string rec(10, '\0'), key = KeyBuf();
    ASSERT_EQ(h.Call(OpGetFirst, rec, key, 0), StatusOk);
    EXPECT_EQ(rec, "alpha     ");
    spec.keys.push_back(StringKey(1, 2, true));
    EXPECT_EQ(Create(PathOf("two.lf"), spec), StatusKeyCount);
}

// With no keys there is not even a key 0 to read by, so the keyed read is refused and stepping is
// the way through. The lines come back as inserted, not sorted.
TEST_F(BtrieveFiles, AFileWithoutKeysIsReadByAddress) {
    const std::string path = PathOf("log.dat");
    ASSERT_EQ(Create(path, Spec(8, {})), StatusOk);
    Handle h;
    ASSERT_EQ(h.Open(path), StatusOk);
    for (const char* line : {"second  ", "first   "}) {
        std::string rec = line;
        ASSERT_EQ(h.Insert(rec), StatusOk);
    }
    std::string rec;
    EXPECT_EQ(h.Get(OpGetFirst, 0, rec), StatusInvalidKeyNumber);
    ASSERT_EQ(h.Step(OpStepFirst, rec), StatusOk);
    EXPECT_EQ(rec, "second  ");
    ASSERT_EQ(h.Step(OpStepNext, rec), StatusOk);
    EXPECT_EQ(rec, "first   ");
    EXPECT_EQ(h.Step(OpStepNext, rec), StatusEndOfFile);
    EXPECT_EQ(h.RecordCount(), 2);
}

// A record whose key bytes are all the null value is still stored and found through key 0, but a
// walk along the nullable key passes it by. Such a walk therefore does not count the file's
// records.
TEST_F(BtrieveFiles, ANullKeyLeavesItsRecordsOutOfThatKey) {
    KeySpec nullable = StringKey(5, 4, true);
    nullable.nullKey = NullKey::AllSegments;
    // A blank is the null value, so the four blanks of the second record make its key null.
    nullable.segments[0].nullValue = ' ';
    const std::string path = PathOf("null.lf");
    ASSERT_EQ(Create(path, Spec(12, {AutoKey(), nullable})), StatusOk);
    Handle h;
    ASSERT_EQ(h.Open(path), StatusOk);
    for (const char* v : {"bbbb", "    ", "aaaa"}) {
        std::string rec = Record(12, v);
        ASSERT_EQ(h.Insert(rec), StatusOk);
    }
    EXPECT_EQ(Walk(h, 1, 4), (std::vector<std::string>{"aaaa", "bbbb"}));
    EXPECT_EQ(Walk(h, 0, 4).size(), 3u);
}

// Checks that a read-only handle refuses changes, and that an exclusive open excludes others in
// both directions: it fails while another handle is open and keeps later ones out.
TEST_F(BtrieveFiles, ReadOnlyAndExclusiveOpensKeepTheirPromises) {
    const std::string path = People({{"A", "A1", "x"}});
    Handle ro;
    ASSERT_EQ(ro.Open(path, OpenReadOnly), StatusOk);
    std::string rec = Person("B", "B1", "y");
    EXPECT_EQ(ro.Insert(rec), StatusAccessDenied);
    // Makes a record current first, so that update and delete are refused for lack of access and
    // not for want of a position.
    ASSERT_EQ(ro.Get(OpGetFirst, 2, rec), StatusOk);
    EXPECT_EQ(ro.Update(rec, 2), StatusAccessDenied);
    EXPECT_EQ(ro.Delete(), StatusAccessDenied);

    Handle ex;
    EXPECT_EQ(ex.Open(path, OpenExclusive), StatusIncompatibleMode);  // ro has it open
    ASSERT_EQ(ro.Close(), StatusOk);
    ASSERT_EQ(ex.Open(path, OpenExclusive), StatusOk);
    Handle other;
    EXPECT_EQ(other.Open(path), StatusIncompatibleMode);
    EXPECT_EQ(other.Open(path, OpenAccelerated), StatusIncompatibleMode);
    ASSERT_EQ(ex.Close(), StatusOk);
    // The same handle was refused twice above. It opens now that the exclusive one is closed, so a
    // failed open leaves nothing behind that blocks a later one.
    EXPECT_EQ(other.Open(path, OpenAccelerated), StatusOk);
}

// Opens one file under two spellings that differ in case from the one it was created with, and
// checks that both handles see the same records and locks.
TEST_F(BtrieveFiles, WindowsPathsReachTheFileWhateverTheirCase) {
    const std::string data = machine_.DataFolder();  // C:\QVDATA
    const std::string path = data + "\\Yclient.lf";
    ASSERT_EQ(Create(path, PeopleSpec()), StatusOk);
    Handle a, b;
    ASSERT_EQ(a.Open(data + "\\YCLIENT.LF"), StatusOk);
    std::string rec = Person("A", "A1", "x");
    ASSERT_EQ(a.Insert(rec), StatusOk);
    ASSERT_EQ(b.Open("c:\\qvdata\\yclient.lf"), StatusOk);
    EXPECT_EQ(b.RecordCount(), 1);
    // One file, one set of locks: a's lock holds against b.
    ASSERT_EQ(a.Get(OpGetFirst + LockSingleNoWait, 2, rec), StatusOk);
    EXPECT_EQ(b.Get(OpGetFirst + LockSingleNoWait, 2, rec), StatusRecordLocked);
}

}  // namespace
