/*
 * Tests the record layer qualified as BFilesU next to the direct layer, whose functions have the
 * same names and are called unqualified. The two keep separate slots over one Btrieve record
 * manager, so a test can open a file through one and read, lock or compare it through the other.
 * Errors arrive as silent aborts, and their full texts are compared. Lock waits run on the
 * fixture's clock: an event set for a later moment releases the lock while the layer retries, and
 * queued answers settle its questions.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/BFilesU.h"
#include "core/BtrFiles.h"
#include "core/tests/RecordLayerKit.h"

namespace {

using namespace reckit;

// Returns the text of a silent abort, or a fixed text when the action simply returns, so a missing
// error shows up as a mismatch. Other exception types pass through and fail the test.
std::string Raised(const std::function<void()>& action) {
    try {
        action();
    } catch (const rtl::ESilentAbort& e) {
        return e.message();
    }
    return "(nothing raised)";
}

// A whole 40-byte record: its autoincrement number, then the text.
std::string Whole(std::uint32_t number, const std::string& text) {
    std::string r(4, '\0');
    // Lowest byte first: 7 becomes 07 00 00 00. RecordData adds the other 36 bytes, as its
    // positions count from the start of the whole record.
    for (int i = 0; i < 4; ++i) r[static_cast<std::size_t>(i)] = static_cast<char>((number >> (8 * i)) & 0xFF);
    return r + RecordData(40, {{5, text}});
}

class OlderLayer : public RecordLayerTest {};

TEST_F(OlderLayer, ItsSlotsAreItsOwn) {
    const std::string a = MakeFile("A.lf", 40, CaseKeys()), b = MakeFile("B.lf", 40, CaseKeys());
    BFilesU::OpenBtrFile(2, a, 0);
    OpenBtrFile(2, b, 0);
    EXPECT_EQ(BFilesU::BtrFiles[2].BtrFileName, a);
    EXPECT_EQ(BtrFiles[2].BtrFileName, b);
    // The slot is checked before the file: another file is refused too, and the text names the one
    // already there.
    EXPECT_EQ(Raised([&] { BFilesU::OpenBtrFile(2, b, 0); }), "File already opened as number 2:\rC:\\QVDATA\\A.lf");
    BFilesU::CloseBtrFile(2);
    EXPECT_FALSE(BFilesU::IsFileOpen(2));
    EXPECT_TRUE(IsFileOpen(2));
    // A count of a free slot is refused as every operation on it is, rather than passed
    // off as a number of records.
    EXPECT_EQ(Raised([] { BFilesU::GetRecCount(2); }), "Filenumber 2 is not valid!");
    EXPECT_EQ(Raised([] { BFilesU::GetRecCount(300); }), "Filenumber 300 is not valid!");
    BFilesU::FreeAllBtrFiles();
    // The same call as above now gives another text, because freeing everything also unloads the
    // record manager and that check comes before the one on the slot.
    EXPECT_EQ(Raised([] { BFilesU::GetRecCount(2); }), "WBTRV32.DLL is not loaded!");
}

TEST_F(OlderLayer, ChecksNameTheSlot) {
    TDynCharArr buffer(40);
    bool eof = false;
    EXPECT_EQ(Raised([&] { BFilesU::StepFirstRec(7, buffer, eof); }), "WBTRV32.DLL is not loaded!");
    std::string message;
    ASSERT_TRUE(BFilesU::InitBtrieve(message));
    EXPECT_EQ(Raised([&] { BFilesU::StepFirstRec(7, buffer, eof); }), "Filenumber 7 is not valid!");
    BFilesU::OpenBtrFile(7, MakeFile("A.lf", 40, CaseKeys()), 0);
    // A default-constructed array counts as no buffer. It is noticed only now that the record
    // manager is loaded and slot 7 is open, the two checks that come first.
    TDynCharArr nil;
    EXPECT_EQ(Raised([&] { BFilesU::StepFirstRec(7, nil, eof); }), "Databuffer is invalid!");
    // In the busy slot the missing file is not even looked for. In the free slot 8 the open
    // reaches the record manager and brings back its status 12.
    EXPECT_EQ(Raised([&] { BFilesU::OpenBtrFile(7, Path("Missing.lf"), 0); }),
              "File already opened as number 7:\rC:\\QVDATA\\A.lf");
    EXPECT_EQ(Raised([&] { BFilesU::OpenBtrFile(8, Path("Missing.lf"), 0); }),
              "The file C:\\QVDATA\\Missing.lf could not be opened.\r\rBtrieve status 12.\r"
              "The MicroKernel cannot find the specified file.");
    BFilesU::FreeAllBtrFiles();
    EXPECT_FALSE(BFilesU::BtrLoaded);
    EXPECT_FALSE(BFilesU::IsFileOpen(7));
}

// The program's end (both programs end through FinalizeBtrFiles) lets go of this layer's
// files too: a case-manager file held exclusively is free for the next user.
TEST_F(OlderLayer, ProgramEndFreesItsSlotsAndTheFilesTheyHeld) {
    const std::string path = MakeFile("Mgrdt001.lcm", 40, CaseKeys());
    BFilesU::OpenBtrFile(4, path, btrieve::OpenExclusive);
    OpenBtrFile(4, MakeFile("YClient.lf", 40, CaseKeys()), 0);
    FinalizeBtrFiles();
    EXPECT_FALSE(BFilesU::BtrFiles[4].BtrFileEngine);
    EXPECT_TRUE(BFilesU::BtrFiles[4].BtrFileName.empty());
    EXPECT_FALSE(BFilesU::BtrLoaded);
    EXPECT_FALSE(BtrFiles[4].BtrFileEngine);
    // A second exclusive open succeeds only if no handle on the file is left, which the cleared
    // slot fields alone would not prove.
    const OtherStation other(path, btrieve::OpenExclusive);
    EXPECT_EQ(other.OpenStatus(), btrieve::StatusOk) << "the exclusive hold ended with the program";
}

TEST_F(OlderLayer, ACompressCopyKeepsNumbersKeysAndRecords) {
    // Key 0 is the autoincrement number in bytes 1 to 4, key 1 allows duplicates and changes, and
    // key 2 allows changes only. The different flags let the comparison of the two files notice
    // one that was lost.
    const std::vector<TKeySegment> keys = {Seg(0, 1, 4, false, false, true), Seg(1, 5, 7, true, true),
                                           Seg(2, 12, 3, false, true)};
    const std::string source = MakeFile("Fsplit.lf", 40, keys,
                                        {RecordData(40, {{5, "ONE"}, {12, "001"}}),
                                         RecordData(40, {{5, "TWO"}, {12, "002"}}),
                                         RecordData(40, {{5, "THREE"}, {12, "003"}})});
    // A gap in the numbers: the copy must not close it.
    OpenBtrFile(1, source, 0);
    SetIndex(1, 2);
    TDynCharArr scratch(40);
    // The delete acts on the record just read, so this search has to come first. Numbers 1 and 3
    // remain.
    ASSERT_TRUE(GetEqualRec(1, "002", scratch, NoLock));
    DeleteRec(1);
    CloseBtrFile(1);

    // Possible because the direct layer closed the file above; an exclusive open needs it free.
    BFilesU::OpenBtrFile(1, source, btrieve::OpenExclusive);
    BFilesU::CreateCloneFile(1, Path("Fsplit.new"));
    BFilesU::OpenBtrFile(2, Path("Fsplit.new"), btrieve::OpenExclusive);
    EXPECT_EQ(BFilesU::GetRecCount(2), 0);
    TDynCharArr buffer(40);
    bool eof = false;
    int length = 0;
    BFilesU::GetRecLength(1, length);
    // The step itself sets eof, so it is tested before the insert, and an empty source would
    // insert nothing. The copy from byte 1 passes the number along with the data, unlike the
    // direct layer's insert, whose data starts at the fifth byte.
    for (BFilesU::StepFirstRec(1, buffer, eof); !eof; BFilesU::StepNextRec(1, buffer, eof))
        BFilesU::InsertRec(2, buffer.Copy(1, length));
    EXPECT_EQ(BFilesU::GetRecCount(2), 2);

    btrieve::FileStat from, to;
    ASSERT_EQ(BFilesU::BtrFiles[1].BtrFileEngine->Stat(from), 0);
    ASSERT_EQ(BFilesU::BtrFiles[2].BtrFileEngine->Stat(to), 0);
    EXPECT_EQ(to.spec, from.spec) << "every key, segment and flag copied";

    BFilesU::CloseBtrFile(2);
    // The clone's exclusive hold had to end before the direct layer could open it.
    OpenBtrFile(2, Path("Fsplit.new"), 0);
    SetIndex(2, 2);
    ASSERT_TRUE(GetEqualRec(2, "003", buffer, NoLock));
    // Renumbering during the copy would have given 2 here.
    EXPECT_EQ(AutoNumber(buffer), 3u);
    EXPECT_EQ(buffer.Copy(5, 5), "THREE");
    EXPECT_FALSE(GetEqualRec(2, "002", buffer, NoLock));
}

TEST_F(OlderLayer, ARawInsertOfANumberAlreadyThereIsRefused) {
    BFilesU::OpenBtrFile(3, MakeFile("A.lf", 40, CaseKeys()), 0);
    BFilesU::InsertRec(3, Whole(7, "SEVEN"));
    EXPECT_EQ(Raised([] { BFilesU::InsertRec(3, Whole(7, "AGAIN")); }),
              "This record could not be written.\rBtrieve status 5.\r"
              "The record has a key field containing a duplicate key value");
    EXPECT_EQ(BFilesU::GetRecCount(3), 1);
    TDynCharArr buffer(40);
    bool eof = false;
    BFilesU::GetFirstRec(3, buffer, eof, NoLock);
    EXPECT_EQ(buffer.Str(), Whole(7, "SEVEN"));
    BFilesU::GetNextRec(3, buffer, eof, NoLock);
    EXPECT_TRUE(eof);
}

TEST_F(OlderLayer, CloningReplacesAFileOfThatNameAndReportsAFailure) {
    BFilesU::OpenBtrFile(1, MakeFile("A.lf", 40, CaseKeys(), {RecordData(40, {{5, "X"}})}), 0);
    // Made with 80-byte records, so that the length of 40 found later proves the old file was
    // replaced and not merely emptied.
    MakeFile("Old.lf", 80, CaseKeys(), {RecordData(80, {{5, "OLD"}})});
    BFilesU::CreateCloneFile(1, Path("Old.lf"));
    BFilesU::OpenBtrFile(2, Path("Old.lf"), 0);
    EXPECT_EQ(BFilesU::GetRecCount(2), 0);
    int length = 0;
    BFilesU::GetRecLength(2, length);
    EXPECT_EQ(length, 40);
    // Open here, so the record manager will not replace it.
    EXPECT_EQ(Raised([] { BFilesU::CreateCloneFile(1, "C:\\QVDATA\\Old.lf"); }),
              "The file C:\\QVDATA\\Old.lf could not be created as a clone.\r\rBtrieve status 88.\r"
              "The application encountered an incompatible mode error");
}

TEST_F(OlderLayer, ItsLockRetryIsThreeSecondsWhateverTheDirectLayerUses) {
    BFilesU::OpenBtrFile(4, MakeFile("A.lf", 40, CaseKeys(), {RecordData(40, {{5, "C1"}})}), 0);
    // Gives the direct layer a different period. The wait of 3000 to 3100 ms measured below then
    // shows that this layer does not follow it.
    LockRetryMs = RepairLockRetryMs;
    OtherStation other(Path("A.lf"));
    // Key 1 is 14 bytes long, so the two letters are padded with 12 spaces to match in full.
    ASSERT_EQ(other.LockRecord(1, "C1" + std::string(12, ' ')), 0);
    ui->PushAnswer(ui::mrNo);
    TDynCharArr buffer(40);
    bool eof = false;
    EXPECT_EQ(Raised([&] { BFilesU::GetFirstRec(4, buffer, eof, SingleNoWaitLock); }),
              "A record lock was encountered.");
    EXPECT_GE(Elapsed(), 3000u);
    EXPECT_LT(Elapsed(), 3100u);
    EXPECT_EQ(ui.Seam().Texts(), std::vector<std::string>{"A record lock was encountered.  Retry?"});
}

TEST_F(OlderLayer, AnExclusiveOpenBarsTheDirectLayerUntilClosed) {
    const std::string path = MakeFile("Conflict.lc", 40, CaseKeys());
    BFilesU::OpenBtrFile(1, path, btrieve::OpenExclusive);
    ui->PushAnswer(ui::mrYes);
    // The first period ends after 3 seconds and the Yes grants another, so a close at 5 seconds
    // falls into the second one and a single question is asked.
    clock->At(start + 5000, [] { BFilesU::CloseBtrFile(1); });
    OpenBtrFile(21, path + ";CF", 0);
    EXPECT_TRUE(IsFileOpen(21));
    EXPECT_GE(Elapsed(), 5000u);
    EXPECT_EQ(ui.Seam().Texts(),
              std::vector<std::string>{"File:  C:\\QVDATA\\Conflict.lc;CF\r\rA file lock was encountered.  Retry?"});
}

TEST_F(OlderLayer, AStepThatMeetsALockWaitsInsteadOfKeepingTheLastRecord) {
    const std::string path =
        MakeFile("A.lf", 40, CaseKeys(), {RecordData(40, {{5, "FIRST"}}), RecordData(40, {{5, "SECOND"}})});
    auto peer = std::make_unique<LockingPeer>(path);
    ASSERT_TRUE(peer->Holding());
    BFilesU::OpenBtrFile(1, path, 0);
    TDynCharArr buffer(40);
    bool eof = false;
    // This step runs outside a transaction and gets its record although the peer holds its lock.
    // The next one runs inside a transaction and has to wait.
    BFilesU::StepFirstRec(1, buffer, eof);
    EXPECT_EQ(buffer.Copy(5, 5), "FIRST");

    ASSERT_EQ(BeginTransaction(), 0);
    // Ends the transaction however the test is left, also by a failed assertion or an exception.
    struct Abort {
        ~Abort() { AbortTransaction(); }
    } abort;
    // Two seconds lie within the first retry period, so the wait must end without a question.
    clock->At(start + 2000, [&] { peer->Release(); });
    BFilesU::StepNextRec(1, buffer, eof);
    EXPECT_FALSE(eof);
    EXPECT_EQ(buffer.Copy(5, 6), "SECOND");
    EXPECT_GE(Elapsed(), 2000u);
    EXPECT_TRUE(ui.Seam().Shown().empty());
}

TEST_F(OlderLayer, AStepThatStaysLockedAsksAndEnds) {
    const std::string path = MakeFile("A.lf", 40, CaseKeys(), {RecordData(40, {{5, "FIRST"}})});
    LockingPeer peer(path);
    ASSERT_TRUE(peer.Holding());
    BFilesU::OpenBtrFile(1, path, 0);
    ASSERT_EQ(BeginTransaction(), 0);
    struct Abort {
        ~Abort() { AbortTransaction(); }
    } abort;
    // Yes after the first three seconds and No after the next three, hence two questions and at
    // least 6000 ms.
    ui->PushAnswer(ui::mrYes);
    ui->PushAnswer(ui::mrNo);
    TDynCharArr buffer(40);
    bool eof = false;
    EXPECT_EQ(Raised([&] { BFilesU::StepFirstRec(1, buffer, eof); }), "A record lock was encountered.");
    EXPECT_GE(Elapsed(), 6000u);
    EXPECT_EQ(ui.Seam().Shown().size(), 2u);
}

}  // namespace
