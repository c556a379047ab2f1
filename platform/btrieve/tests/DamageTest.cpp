// Files that are damaged or not ours, and brief fuzzing of opens and create blocks:
// every case answers a status, never a crash.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/btrieve/KeyCodec.h"
#include "platform/btrieve/tests/RecordsFixture.h"

namespace {

using namespace btrtest;
namespace stdfs = std::filesystem;

// Truncates, so a short image written over a longer one leaves none of the old tail behind; the
// fuzz loop writes one path again and again and needs this. The stream is a temporary, so it is
// flushed and closed before the function returns and the caller may open the path at once.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// istreambuf_iterator hands over raw bytes and skips no white space, which a formatted read would
// do. A path that cannot be opened gives an empty string, not an error.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Works on the file through a plain SQLite connection, past the record manager. sqlite3_open makes
// a missing file, which the case of a foreign database relies on. A failed ASSERT returns from
// this helper only; the test that called it runs on.
void Sql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    // sqlite3_exec runs the statements of the string in turn and stops at the first that fails, so
    // one call can drop an index and make it again. error stays null on success, hence the guard
    // before it is printed; sqlite3_free takes a null as well.
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// Passes zero and each code that StatusText has words for. The fuzz tests use it where several
// answers are possible and only a stray number would be wrong.
bool Known(int status) { return status == StatusOk || !StatusText(status).empty(); }

TEST_F(BtrieveFiles, FilesThatAreNotOursOrAreDamagedAnswerTheirStatus) {
    // make builds the file at a path where nothing exists yet, and open is the status that opening
    // it must answer. A std::function holds it because some of the lambdas capture good and so are
    // no plain function pointers.
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        int open;
        // Compared only in a row whose open is StatusOk, so the 0 in the other rows is never
        // looked at.
        int firstRead;  // when the open succeeds
    };
    // Each damaged case starts from its own copy of this file, or from its bytes, so no damage
    // carries over into the next row.
    const std::string good = People({{"A", "A1", "x"}, {"B", "B1", "y"}}, "good.lf");
    const Case cases[] = {
        {"a text file", [](const std::string& p) { WriteBytes(p, "This is not a data file.\r\n"); }, StatusNotOurFile, 0},
        {"an empty file", [](const std::string& p) { WriteBytes(p, ""); }, StatusNotOurFile, 0},
        {"a SQLite database of someone else",
         [](const std::string& p) { Sql(p, "CREATE TABLE t (x); INSERT INTO t VALUES (1);"); }, StatusNotOurFile, 0},
        {"ours with a table more",
         [&](const std::string& p) {
             // copy_file without options throws when the target exists, so it depends on the loop
             // below giving each case a new name.
             stdfs::copy_file(good, p);
             Sql(p, "CREATE TABLE extra (x)");
         },
         StatusNotOurFile, 0},
        {"ours in write-ahead-log mode",
         [&](const std::string& p) {
             stdfs::copy_file(good, p);
             // SQLite keeps this journal mode in the database header, so it outlasts the
             // connection that set it and is there for the open that follows.
             Sql(p, "PRAGMA journal_mode = WAL");
         },
         StatusNotOurFile, 0},
        // Definitions other than the layout gives: each would take records it
        // cannot give back in order, or duplicates where the key allows none.
        {"ours with a unique key's index no longer unique",
         [&](const std::string& p) {
             stdfs::copy_file(good, p);
             // The index comes back under the same name and on the same column, so only its
             // missing UNIQUE tells it from the right one. A check by name alone would let it
             // pass.
             Sql(p, "DROP INDEX r_k2; CREATE INDEX r_k2 ON r (k2)");
         },
         StatusNotOurFile, 0},
        {"ours with a key's index on another column",
         [&](const std::string& p) {
             stdfs::copy_file(good, p);
             Sql(p, "DROP INDEX r_k1; CREATE INDEX r_k1 ON r (k3, o3)");
         },
         StatusNotOurFile, 0},
        {"ours with a layout that makes a key of duplicates unique",
         [&](const std::string& p) {
             stdfs::copy_file(good, p);
             FileSpec other = PeopleSpec();
             // Only the stored block is changed and the index in the file stays as it was. The new
             // block is well formed, so the open has to compare it with the file's definitions,
             // and the answer is StatusNotOurFile where the unreadable block further down gets
             // StatusIoError.
             other.keys[1].duplicates = false;
             const std::string block = BuildCreateBlock(other);
             sqlite3* db = nullptr;
             // A failure here leaves the lambda, not the test, and the open that follows is still
             // checked.
             ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
             sqlite3_stmt* s = nullptr;
             sqlite3_prepare_v2(db, "UPDATE qv_spec SET block = ?1", -1, &s, nullptr);
             // SQLITE_STATIC makes SQLite read block in place without a copy, so block must
             // outlive the statement; it is a local of the lambda and does.
             sqlite3_bind_blob(s, 1, block.data(), static_cast<int>(block.size()), SQLITE_STATIC);
             EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
             // The statement has to go before the connection: sqlite3_close refuses to close while
             // one is still prepared.
             sqlite3_finalize(s);
             sqlite3_close(db);
         },
         StatusNotOurFile, 0},
        {"ours with a column less in its records",
         [&](const std::string& p) {
             stdfs::copy_file(good, p);
             // SQLite will not drop a column that an index uses, so r_k3 goes first. It is then
             // made again on the column that is left, so an index of that name still exists.
             Sql(p, "DROP INDEX r_k3; ALTER TABLE r DROP COLUMN o3; CREATE INDEX r_k3 ON r (k3)");
         },
         StatusNotOurFile, 0},
        {"ours without its counts",
         [&](const std::string& p) {
             stdfs::copy_file(good, p);
             Sql(p, "DROP TABLE qv_count");
         },
         StatusNotOurFile, 0},
        {"ours with a damaged create block",
         [&](const std::string& p) {
             stdfs::copy_file(good, p);
             Sql(p, "UPDATE qv_spec SET block = x'0000'");
         },
         StatusIoError, 0},
        {"ours with a record of the wrong length",
         [&](const std::string& p) {
             stdfs::copy_file(good, p);
             // The open does not look at the length of each record, so this is the one row that
             // opens; the damage shows only when the record is fetched, as StatusIoError.
             Sql(p, "UPDATE r SET d = x'00' WHERE addr = 1");
         },
         StatusOk, StatusIoError},
        {"ours cut to its first page",
         [&](const std::string& p) {
             const std::string bytes = ReadBytes(good);
             // The start of the file is whole, so it still begins like a SQLite database, but the
             // pages behind it are gone. That answers StatusIoError, unlike the text file and the
             // empty file, which were never ours.
             WriteBytes(p, bytes.substr(0, 4096));
         },
         StatusIoError, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Counted up before use, so the names run case1.lf, case2.lf and so on, and no case meets
        // the file of another.
        const std::string path = PathOf("case" + std::to_string(++n) + ".lf");
        c.make(path);
        Handle h;
        const int status = h.Open(path);
        EXPECT_EQ(status, c.open);
        if (status == StatusOk) {
            std::string rec;
            EXPECT_EQ(h.Get(OpGetFirst, 0, rec), c.firstRead);
        }
    }
}

// Every operation on whatever opened, with statuses only as the result.
void Exercise(Handle& h, std::mt19937& rng) {
    // The number of keys comes from the opened file itself, so a layout that was changed and still
    // accepted is worked as it stands.
    const FileStat stat = h.Stat();
    const int keys = static_cast<int>(stat.spec.keys.size());
    std::string rec;
    for (int k = 0; k < keys; ++k) {
        // Both walks share this counter, because links in a damaged index could lead round in a
        // circle and never answer the end. With 300 records the forward walk ends by itself at 300
        // and the backward one may still take 700 steps; a forward walk that circles stops at 500
        // and leaves 500.
        int steps = 0;
        for (int st = h.Get(OpGetFirst, k, rec); st == StatusOk && steps < 500; st = h.Get(OpGetNext, k, rec)) ++steps;
        for (int st = h.Get(OpGetLast, k, rec); st == StatusOk && steps < 1000; st = h.Get(OpGetPrevious, k, rec))
            ++steps;
        // Eight random bytes whatever the length of the key, so these searches mostly look for
        // values the file does not hold.
        std::string key(8, '\0');
        for (char& c : key) c = static_cast<char>(rng());
        EXPECT_TRUE(Known(h.Get(OpGetGreaterOrEqual, k, key, rec)));
        EXPECT_TRUE(Known(h.Get(OpGetEqual + LockSingleNoWait, k, key, rec)));
    }
    // The walk in stored order uses no key, so it reaches records even when the file has none; it
    // is capped for the same reason as the walks above.
    for (int st = h.Step(OpStepFirst, rec), i = 0; st == StatusOk && i < 500; st = h.Step(OpStepNext, rec), ++i) {
    }
    if (h.Step(OpStepLast, rec) == StatusOk) {
        std::string changed = rec;
        // back() on an empty string is undefined, so an empty record goes to Update as it is.
        if (!changed.empty()) changed.back() = static_cast<char>(rng());
        EXPECT_TRUE(Known(h.Update(changed, 0)));
        // Runs whether or not the update went through, so both the record as changed and the
        // record as read can meet the delete.
        EXPECT_TRUE(Known(h.Delete()));
    }
    // At least four bytes, so that the memset below stays inside the string: a record length of 2
    // gives a buffer of 4. The braces make both arguments of std::max the same type, which it
    // needs.
    std::string fresh(static_cast<size_t>(std::max(stat.spec.recordLength, std::uint16_t{4})), 'z');
    std::memset(fresh.data(), 0, 4);
    EXPECT_TRUE(Known(h.Insert(fresh)));
}

// Builds one sound file, then writes 250 damaged images to a single path and opens each. The four
// kinds of damage take turns by iteration % 4, so noise and scattered changes get 63 images each,
// header changes and cuts 62 each.
TEST_F(BtrieveFiles, FuzzedFilesOpenWithAStatusAndNeverCrash) {
    std::string good;
    {
        const std::string path = People({}, "seed.lf");
        Handle h;
        ASSERT_EQ(h.Open(path), StatusOk);
        int len = 0;
        // The begin and end calls belong to no handle, so they pass no position block; the length
        // still goes by address. All 300 inserts become one commit.
        ASSERT_EQ(BTRV(OpBeginTransaction, nullptr, nullptr, &len, nullptr, 0), StatusOk);
        for (int i = 0; i < 300; ++i) {
            // Seven groups, G0 to G6, repeat while the code is new each time: i = 8 gives G1, c8
            // and name8. Keys with and without duplicates thus both get entries.
            std::string rec = Person("G" + std::to_string(i % 7), "c" + std::to_string(i), "name" + std::to_string(i));
            ASSERT_EQ(h.Insert(rec), StatusOk);
        }
        ASSERT_EQ(BTRV(OpEndTransaction, nullptr, nullptr, &len, nullptr, 0), StatusOk);
        // Closed before the bytes are read, so that the image is taken from a file nobody is
        // working on.
        h.Close();
        good = ReadBytes(path);
    }
    // The fixed seed gives the same numbers on each run, so an iteration named in a failure can be
    // repeated. Exercise draws from the same generator, so one file more or less that opens
    // changes the bytes of the iterations after it.
    std::mt19937 rng(20240611);
    const std::string path = PathOf("fuzz.lf");
    int opened = 0;
    for (int iteration = 0; iteration < 250; ++iteration) {
        SCOPED_TRACE(iteration);
        std::string bytes;
        switch (iteration % 4) {
            case 0: {  // noise
                bytes.resize(rng() % 9000);
                for (char& c : bytes) c = static_cast<char>(rng());
                // The literal is 15 characters and its closing zero, the 16 bytes every SQLite
                // file starts with. Each second noise image gets them, so that the noise gets past
                // a check of those bytes alone.
                if (iteration % 8 == 0 && bytes.size() > 16) std::memcpy(bytes.data(), "SQLite format 3", 16);
                break;
            }
            case 1: {  // a few bytes changed anywhere
                bytes = good;
                // One to eight draws; two may fall on the same byte, or write the value already
                // there, so an image can come out with fewer changes or none.
                for (int flips = 1 + static_cast<int>(rng() % 8); flips > 0; --flips)
                    bytes[rng() % bytes.size()] = static_cast<char>(rng());
                break;
            }
            case 2: {  // bytes changed in the header and the schema page
                bytes = good;
                // Aims one to four draws at the first 8192 bytes, which relies on good being at
                // least that long.
                for (int flips = 1 + static_cast<int>(rng() % 4); flips > 0; --flips)
                    bytes[rng() % 8192] = static_cast<char>(rng());
                break;
            }
            default:  // cut short
                // The length is at most one less than the whole, so at least one byte is always
                // missing; 0 gives an empty file.
                bytes = good.substr(0, rng() % good.size());
                break;
        }
        std::error_code ignored;
        // A journal left by the file before would be taken by SQLite as belonging to the new bytes
        // and could be played back into them. The error_code overload keeps a failed removal from
        // throwing.
        stdfs::remove(path + "-journal", ignored);
        WriteBytes(path, bytes);
        // Lives for one iteration only, so the file is closed again before the next image is
        // written over it.
        Handle h;
        const int status = h.Open(path);
        EXPECT_TRUE(Known(status)) << status;
        if (status == StatusOk) {
            ++opened;
            Exercise(h, rng);
        }
    }
    // Most damage spares the file's first pages: those files open and are worked.
    EXPECT_GT(opened, 20);
    // Puts the count in the test report, where a fall in it can be seen while it is still above
    // the limit.
    RecordProperty("opened", opened);
}

// A create block from the ones callers build, with random changes.
std::string RandomBlock(std::mt19937& rng) {
    FileSpec spec;
    // Record lengths run from 8 to 127, and the keys below from none to four.
    spec.recordLength = static_cast<std::uint16_t>(8 + rng() % 120);
    const int keys = static_cast<int>(rng() % 5);
    for (int k = 0; k < keys; ++k) {
        KeySpec key;
        key.duplicates = rng() % 2;
        key.modifiable = rng() % 2;
        const int segments = 1 + static_cast<int>(rng() % 3);
        for (int s = 0; s < segments; ++s) {
            KeySegment seg;
            // TypeString stands twice, so half of the segments are strings and a quarter each of
            // the other two types.
            const std::uint8_t types[] = {TypeString, TypeString, TypeInteger, TypeUnsignedBinary};
            seg.type = types[rng() % 4];
            // An integer gets 1, 2, 4 or 8 bytes, by shifting 1 left by 0 to 3; the other types
            // get any length from 1 to 12.
            seg.length = seg.type == TypeInteger ? static_cast<std::uint16_t>(1u << (rng() % 4))
                                                 : static_cast<std::uint16_t>(1 + rng() % 12);
            seg.position = static_cast<std::uint16_t>(1 + rng() % (spec.recordLength - seg.length + 1));
            seg.descending = rng() % 4 == 0;
            // The && stops early, so a number is drawn only for strings. A change to the order of
            // such tests changes each later block made from the same seed.
            seg.caseInsensitive = seg.type == TypeString && rng() % 3 == 0;
            key.segments.push_back(seg);
        }
        spec.keys.push_back(key);
    }
    // Replaces the first key after all have been drawn, so the number of keys stays the same.
    // Without keys there is no element 0, and the first test guards that.
    if (keys > 0 && rng() % 2) spec.keys[0] = AutoKey();
    std::string block = BuildCreateBlock(spec);
    // Now and then damage it.
    if (rng() % 3 == 0)
        for (int flips = 1 + static_cast<int>(rng() % 3); flips > 0; --flips)
            block[rng() % block.size()] = static_cast<char>(rng());
    // The new size is 0 to the full size, so a block is cut or left alone but never grown. It
    // comes after the byte changes, since it may leave the block empty and they take a remainder
    // by its size.
    if (rng() % 8 == 0) block.resize(rng() % (block.size() + 1));
    return block;
}

TEST_F(BtrieveFiles, FuzzedCreateBlocksMakeWorkingFilesOrAnswerAStatus) {
    std::mt19937 rng(77);
    int made = 0;
    for (int iteration = 0; iteration < 150; ++iteration) {
        SCOPED_TRACE(iteration);
        std::string block = RandomBlock(rng);
        FileSpec expected;
        // The parser says what the create must answer, for sound and damaged blocks alike, and
        // expected then holds the layout the file must have.
        const int parsed = ParseCreateBlock(block, expected);
        const std::string path = PathOf("made" + std::to_string(iteration) + ".lf");
        std::string key = KeyBuf(path);
        unsigned char pb[PositionBlockSize] = {};
        int len = static_cast<int>(block.size());
        const int status = BTRV(OpCreate, pb, block.data(), &len, key.data(), 0);
        // The paths are new and the folder is writable, so a refusal can only come from the block,
        // and both must give the same reason.
        EXPECT_EQ(status, parsed);
        if (status != StatusOk) continue;
        ++made;
        Handle h;
        ASSERT_EQ(h.Open(path), StatusOk);
        // The layout read back from the file must equal the one parsed from the block, so nothing
        // may be lost on the way through the file.
        EXPECT_EQ(h.Stat().spec, expected);
        int zero = 0;
        ASSERT_EQ(BTRV(OpBeginTransaction, nullptr, nullptr, &zero, nullptr, 0), StatusOk);
        int inserted = 0;
        for (int i = 0; i < 25; ++i) {
            std::string rec(expected.recordLength, '\0');
            // Nine characters, so an index of 0 to 8 never reaches the closing zero. So few of
            // them make equal keys likely, both cases of a letter test keys that ignore case, and
            // the two bytes above 127 show whether any comparison treats them as signed.
            for (char& c : rec) c = static_cast<char>("aAbB 09\x80\xff"[rng() % 9]);
            // Zero in an autoincrement field asks Btrieve for the next number, where random bytes
            // would be taken as a value. Positions count from 1, hence the minus one.
            for (const auto& k : expected.keys)
                if (k.segments[0].type == TypeAutoIncrement) std::memset(rec.data() + k.segments[0].position - 1, 0, k.segments[0].length);
            const int st = h.Insert(rec);
            EXPECT_TRUE(st == StatusOk || st == StatusDuplicateKey) << st;
            // Adds 1 for a record that went in and 0 for a refused duplicate, which leaves the
            // transaction open for the next insert.
            inserted += st == StatusOk;
        }
        ASSERT_EQ(BTRV(OpEndTransaction, nullptr, nullptr, &zero, nullptr, 0), StatusOk);
        EXPECT_EQ(h.RecordCount(), inserted);
        // Every key walks its records in the order of its stored bytes, both ways.
        for (size_t k = 0; k < expected.keys.size(); ++k) {
            // Turns a record into the stored bytes of its key. Plain string order, which compares
            // bytes as unsigned, is then the right order, so descending and case-blind segments
            // need no comparison of their own here.
            const btrieve::detail::KeyCodec codec(expected.keys[k]);
            std::vector<std::string> forward, backward;
            std::string rec;
            for (int st = h.Get(OpGetFirst, static_cast<int>(k), rec); st == StatusOk;
                 st = h.Get(OpGetNext, static_cast<int>(k), rec))
                forward.push_back(*codec.FromRecord(reinterpret_cast<const unsigned char*>(rec.data())));
            for (int st = h.Get(OpGetLast, static_cast<int>(k), rec); st == StatusOk;
                 st = h.Get(OpGetPrevious, static_cast<int>(k), rec))
                backward.push_back(*codec.FromRecord(reinterpret_cast<const unsigned char*>(rec.data())));
            // A record missing from one index, or met twice in it, shows up as a wrong count.
            EXPECT_EQ(static_cast<int>(forward.size()), inserted) << "key " << k;
            EXPECT_TRUE(std::is_sorted(forward.begin(), forward.end())) << "key " << k;
            // Turned round, the backward walk must equal the forward one. Records with equal keys
            // give equal bytes, so their order among themselves is not tested by this.
            std::reverse(backward.begin(), backward.end());
            EXPECT_EQ(forward, backward) << "key " << k;
        }
    }
    // Without a lower limit the test would also pass if every create were refused and the checks
    // above never ran.
    EXPECT_GT(made, 50);
}

}  // namespace

namespace {

// A file this process has opened and found right, then changed behind its back:
// its definitions are checked again, whether the change came through SQLite or
// as a copy over it.
TEST_F(BtrieveFiles, AFileChangedAfterItWasCheckedIsCheckedAgain) {
    const std::string path = People({{"A", "A1", "x"}});
    const std::string crafted = PathOf("crafted.lf");
    // Copied while the file is still right and then changed by itself, so the crafted file differs
    // from the first in that one index.
    stdfs::copy_file(path, crafted);
    Sql(crafted, "DROP INDEX r_k2; CREATE INDEX r_k2 ON r (k2)");
    {
        // This open is what makes the process know the file as right; the handle is gone before
        // the change, so the next open starts anew.
        Handle h;
        ASSERT_EQ(h.Open(path), StatusOk);
    }
    Sql(path, "DROP INDEX r_k2; CREATE INDEX r_k2 ON r (k2)");
    {
        Handle h;
        EXPECT_EQ(h.Open(path), StatusNotOurFile);
    }
    // Made right again, checked, then overwritten in place by a copy of the crafted one.
    Sql(path, "DROP INDEX r_k2; CREATE UNIQUE INDEX r_k2 ON r (k2)");
    {
        // The refusal just before must not stick either: with its index unique again, the file
        // opens.
        Handle h;
        ASSERT_EQ(h.Open(path), StatusOk);
    }
    {
        // Opened with in as well as out, the stream keeps the existing file and writes over its
        // bytes; out alone would truncate it first. The block closes the stream, and so flushes
        // it, before the file is opened below.
        std::ofstream out(path, std::ios::binary | std::ios::in | std::ios::out);
        out << ReadBytes(crafted);
    }
    Handle h;
    EXPECT_EQ(h.Open(path), StatusNotOurFile);
}

}  // namespace
