// A writer killed at every step of a transaction over three files, End included:
// each time, every file must come back as it was before the transaction or as
// the transaction left it, all three the same way. The transaction is the
// writer's first, or follows one over the same files on the connection that
// committed it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <map>

#include "platform/btrieve/tests/RecordsFixture.h"

namespace {

using namespace btrtest;
namespace stdfs = std::filesystem;

class BtrieveCrash : public BtrieveFiles {
protected:
    void SetUp() override {
        BtrieveFiles::SetUp();
        for (int f = 0; f < 3; ++f) {
            const std::string name = "file" + std::to_string(f) + ".lf";
            paths_.push_back(PathOf(name));
            ASSERT_EQ(Create(paths_.back(), PeopleSpec()), StatusOk);
            Handle h;
            ASSERT_EQ(h.Open(paths_.back()), StatusOk);
            for (int i = 0; i < 30; ++i) {
                std::string rec = Person("G" + std::to_string(i % 4), "c" + std::to_string(i), "n" + std::to_string(i));
                ASSERT_EQ(h.Insert(rec), StatusOk);
            }
        }
        stdfs::create_directories(folder_ / "pristine");
        for (const auto& p : paths_) stdfs::copy_file(p, folder_ / "pristine" / stdfs::path(p).filename());
    }

    void Restore() {
        // Whatever the last run left beside the files goes, then the files come back.
        for (const auto& e : stdfs::directory_iterator(folder_)) {
            const std::string name = e.path().filename().string();
            if (name.find("-journal") != std::string::npos || name.find("-mj") != std::string::npos)
                stdfs::remove(e.path());
        }
        for (const auto& p : paths_)
            stdfs::copy_file(folder_ / "pristine" / stdfs::path(p).filename(), p,
                             stdfs::copy_options::overwrite_existing);
    }

    // The three files' records in address order, read by a fresh open (which is
    // what recovers a file a killed writer left).
    std::vector<std::vector<std::string>> Snapshot() {
        std::vector<std::vector<std::string>> all;
        for (const auto& p : paths_) {
            Handle h;
            EXPECT_EQ(h.Open(p), StatusOk);
            std::vector<std::string> records;
            std::string rec;
            for (int st = h.Step(OpStepFirst, rec); st == StatusOk; st = h.Step(OpStepNext, rec))
                records.push_back(Hex(rec));
            all.push_back(std::move(records));
        }
        return all;
    }

    int SuperJournals() const {
        int n = 0;
        for (const auto& e : stdfs::directory_iterator(folder_))
            if (e.path().filename().string().find("-mj") != std::string::npos) ++n;
        return n;
    }

    bool Intact() {
        bool ok = true;
        for (const auto& p : paths_) {
            sqlite3* db = nullptr;
            sqlite3_open_v2(p.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr);
            ok = ok && sqlite3_step(s) == SQLITE_ROW &&
                 std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) == "ok";
            sqlite3_finalize(s);
            sqlite3_close(db);
        }
        return ok;
    }

    // A transaction before the one killed: an insert into each file, committed.
    bool RunEarlierTransaction(Peer& peer) {
        if (peer.Op(OpBeginTransaction + ConcurrentTransaction, 0, 0) != StatusOk) return false;
        for (int f = 0; f < 3; ++f)
            if (peer.Op(OpInsert, f, 0, Hex(Person("OLD", "old" + std::to_string(f), "earlier")))) return false;
        return peer.Op(OpEndTransaction, 0, 0) == StatusOk;
    }

    // The transaction: inserts into file 0, updates in file 1, deletes and an
    // insert in file 2, after the earlier one when asked. True when the peer
    // answered everything, End with 0.
    bool RunTransaction(Peer& peer, int begin, long armAt, bool afterAnother) {
        for (int f = 0; f < 3; ++f)
            if (peer.Open(f, paths_[static_cast<size_t>(f)]) != StatusOk) return false;
        if (afterAnother && !RunEarlierTransaction(peer)) return false;
        if (armAt > 0 && peer.Status("arm " + std::to_string(armAt)) != 0) return false;
        if (peer.Op(begin, 0, 0) != StatusOk) return false;
        for (int i = 0; i < 3; ++i)
            if (peer.Op(OpInsert, 0, 0, Hex(Person("NEW", "new" + std::to_string(i), "inserted")))) return false;
        for (const char* code : {"c3", "c17"}) {
            const std::string reply = peer.Send("op 5 1 2 =40 " + Hex(Pad(code, 6)));
            if (reply.substr(0, 2) != "0 ") return false;
            std::string rec = Unhex(reply.substr(2, 80));
            rec.replace(16, 10, Pad("updated", 10));
            if (peer.Op(OpUpdate, 1, 2, Hex(rec)) != StatusOk) return false;
        }
        for (const char* code : {"c5", "c29"}) {
            if (peer.Op(OpGetEqual, 2, 2, "=40", Hex(Pad(code, 6))) != StatusOk) return false;
            if (peer.Op(OpDelete, 2, 0) != StatusOk) return false;
        }
        if (peer.Op(OpInsert, 2, 0, Hex(Person("NEW", "new9", "inserted"))) != StatusOk) return false;
        return peer.Op(OpEndTransaction, 0, 0) == StatusOk;
    }

    void KillAtEveryStep(int begin, bool afterAnother = false) {
        if (afterAnother) {
            Peer peer(true);
            for (int f = 0; f < 3; ++f) ASSERT_EQ(peer.Open(f, paths_[static_cast<size_t>(f)]), StatusOk);
            ASSERT_TRUE(RunEarlierTransaction(peer));
        }
        const auto before = Snapshot();
        Restore();
        {
            Peer peer(true);
            ASSERT_TRUE(RunTransaction(peer, begin, 0, afterAnother));
        }
        const auto after = Snapshot();
        ASSERT_NE(before, after);

        int befores = 0, afters = 0;
        for (long step = 1;; ++step) {
            ASSERT_LT(step, 1000) << "the transaction never ran to its end";
            Restore();
            bool completed;
            {
                Peer peer(true);
                completed = RunTransaction(peer, begin, step, afterAnother);
                if (!completed) {
                    ASSERT_TRUE(peer.WaitKilled()) << "step " << step << ": failed without being killed";
                }
            }
            if (completed) break;
            const auto now = Snapshot();
            ASSERT_TRUE(Intact()) << "step " << step;
            EXPECT_EQ(SuperJournals(), 0) << "killed at step " << step << ", a super-journal outlived the reopening";
            if (now == before)
                ++befores;
            else if (now == after)
                ++afters;
            else
                FAIL() << "killed at step " << step << ", the files are neither all before nor all after";
        }
        // Steps before the commit point and after it were both met.
        EXPECT_GT(befores, 0);
        EXPECT_GT(afters, 0);
        RecordProperty("kill_points_before", befores);
        RecordProperty("kill_points_after", afters);
    }

    std::vector<std::string> paths_;
};

TEST_F(BtrieveCrash, AConcurrentTransactionKilledAtAnyStepLeavesEveryFileBeforeOrAfter) {
    KillAtEveryStep(OpBeginTransaction + ConcurrentTransaction);
}

TEST_F(BtrieveCrash, AnExclusiveTransactionKilledAtAnyStepLeavesEveryFileBeforeOrAfter) {
    KillAtEveryStep(OpBeginTransaction);
}

TEST_F(BtrieveCrash, ATransactionOnTheConnectionAnEarlierOneCommittedKilledAtAnyStepLeavesEveryFileBeforeOrAfter) {
    KillAtEveryStep(OpBeginTransaction + ConcurrentTransaction, true);
}

}  // namespace
