/*
 * Tests the direct layer over the Btrieve record manager, where a numbered slot holds an open file
 * and a code after the file name binds a structure object to it. Tests make files in the fixture's
 * data folder, open them in a slot and then work by slot number. Reads depend on the index set,
 * and updates and deletes on the record last read, so the order of calls matters. Most failures
 * are silent aborts with a text, but creating returns false with a message, and a standard file
 * that will not open ends the program. Lock waits run on a manual clock with queued answers.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/BtrFiles.h"
#include "core/QvFileStructure.h"
#include "core/tests/RecordLayerKit.h"
#include "platform/btrieve/btrv.h"
#include "platform/ui/Application.h"

namespace {

using namespace reckit;

// Gives the text of the silent abort raised by the action, and a fixed text if none came. It
// catches no other type, so an unexpected exception still fails the test.
std::string Raised(const std::function<void()>& action) {
    try {
        action();
    } catch (const rtl::ESilentAbort& e) {
        return e.message();
    }
    return "(nothing raised)";
}

// A fee-like record of 80 bytes from its fifth byte on.
std::string Fee(const std::string& client, const std::string& suffix, double amount = 0) {
    // Positions count from the start of the whole record, so the result is 76 bytes long and
    // leaves out the four of the number. The amount takes 6 packed bytes from position 45, with
    // two decimals.
    return RecordData(80, {{5, client}, {12, suffix}, {20, "250315"}, {45, NumberToPacked(amount, 6, 2)}});
}

class DirectLayer : public RecordLayerTest {};

// ---- Checks and slots ---------------------------------------------------------------------

TEST_F(DirectLayer, ChecksNameWhatIsMissing) {
    TDynCharArr buffer(80);
    bool eof = false;
    // The load check comes first. The same call complains about the slot once InitBtrieve has
    // succeeded, and about the buffer once the slot is open.
    EXPECT_EQ(Raised([&] { GetFirstRec(5, buffer, eof, NoLock); }), "WBTRV32.DLL is not loaded!");
    std::string message;
    ASSERT_TRUE(InitBtrieve(message));
    EXPECT_EQ(Raised([&] { GetFirstRec(5, buffer, eof, NoLock); }), "Filenumber is not valid!");
    EXPECT_EQ(Raised([&] { GetRecCount(300); }), "Filenumber is not valid!");
    OpenBtrFile(5, MakeFile("Fee.lf", 80, CaseKeys()), 0);
    TDynCharArr nil;
    EXPECT_EQ(Raised([&] { GetFirstRec(5, nil, eof, NoLock); }), "Databuffer is invalid!");
    // An update takes the record's number from this buffer, and three bytes cannot hold its four.
    EXPECT_EQ(Raised([&] { UpdateRec(5, "x", TDynCharArr::FromBytes("abc")); }), "Databuffer is invalid!");
    // An unknown search type asks nothing of the record manager, not even a slot.
    EXPECT_FALSE(FindRec(77, "x", nil, eof, 5));
}

TEST_F(DirectLayer, ABusySlotIsRefusedAlsoForTheSameFile) {
    const std::string bill = MakeFile("Bill.lf", 86, CaseKeys());
    const std::string other = MakeFile("Other.lf", 80, CaseKeys());
    OpenBtrFile(11, bill + ";BI", 0);
    // The text names the file without its code, as the slot stores it. The same text is expected
    // for both opens, since the slot is refused before the file is compared.
    const std::string expected = "File already opened as number 11:\rC:\\QVDATA\\Bill.lf";
    EXPECT_EQ(Raised([&] { OpenBtrFile(11, other, 0); }), expected);
    EXPECT_EQ(Raised([&] { OpenBtrFile(11, bill + ";BI", 0); }), expected);
    EXPECT_TRUE(IsFileOpen(11));
    EXPECT_EQ(BtrFiles[11].BtrFileName, bill);
    CloseBtrFile(11);
    EXPECT_FALSE(IsFileOpen(11));
    EXPECT_FALSE(BtrFiles[11].BtrFileEngine);
    EXPECT_EQ(BtrFiles[11].BtrFileStructure, BiStructure) << "the structure outlives the close";
    CloseBtrFile(11);  // a free slot: nothing to do
}

TEST_F(DirectLayer, AFailedOpenLeavesTheSlotFreeAndNamesTheStatus) {
    // Kept for comparison because the structure variable is global and may already be bound when
    // this test starts. Expecting null would depend on the order of the tests.
    const PQVFileStructure before = BiStructure;
    // A failed open quotes the name as it was given, with the code, unlike the text for a busy
    // slot.
    EXPECT_EQ(Raised([&] { OpenBtrFile(11, Path("Nope.lf;BI"), 0); }),
              "The file C:\\QVDATA\\Nope.lf;BI could not be opened.\r\rBtrieve status 12.\r"
              "The MicroKernel cannot find the specified file.");
    EXPECT_FALSE(BtrFiles[11].BtrFileEngine);
    EXPECT_EQ(BiStructure, before) << "nothing is bound by an open that failed";
}

TEST_F(DirectLayer, StructureCodesBindByTheRule) {
    const std::string client = MakeFile("YClient.lf", 393, CaseKeys());
    const std::string addr = MakeFile("CaseAddr.lf", 359, CaseKeys());

    // With the field layouts off, the code still gives a structure: it has no fields, but a buffer
    // as long as the file's record, 393 bytes.
    OpenBtrFile(1, client + ";CL", 0);
    const PQVFileStructure bare = ClStructure;
    ASSERT_TRUE(bare);
    EXPECT_EQ(BtrFiles[1].BtrFileStructure, bare);
    EXPECT_EQ(bare->GetFileNum(), 1);
    EXPECT_EQ(bare->GetFieldCount(), 0);
    TDynCharArr buffer;
    bare->GetBuffer(buffer);
    EXPECT_EQ(buffer.Length(), 393u);

    // A second open of the code replaces the variable; the first slot keeps its own.
    OpenBtrFile(40, client + ";CL", 0);
    EXPECT_NE(ClStructure, bare);
    EXPECT_EQ(BtrFiles[1].BtrFileStructure, bare);
    EXPECT_EQ(ClStructure->GetFileNum(), 40);

    // The setting is read at the open, so it is on for these two slots and turned off again at
    // once. Left on, it would change what the later opens bind.
    UseFieldLayouts = true;
    OpenBtrFile(41, client + ";CL", 0);
    OpenBtrFile(7, addr + ";AD", 0);
    UseFieldLayouts = false;
    EXPECT_EQ(BtrFiles[41].BtrFileStructure->GetField(1)->FName, "Code");
    EXPECT_EQ(BtrFiles[7].BtrFileStructure, AdStructure);
    EXPECT_EQ(AdFullNameField->FOffset, 20);

    // Without a code, or with one not in the table, nothing is bound.
    CloseBtrFile(40);
    // A slot keeps its structure after a close, so this open without a code has to clear the old
    // one.
    OpenBtrFile(40, client, 0);
    EXPECT_FALSE(BtrFiles[40].BtrFileStructure);
    // An unknown code is no error: the file opens and simply stays unbound.
    OpenBtrFile(42, client + ";ZZ", 0);
    EXPECT_FALSE(BtrFiles[42].BtrFileStructure);

    // A code with nothing to bind in the setting is refused before anything opens.
    EXPECT_EQ(Raised([&] { OpenBtrFile(43, addr + ";AD", 0); }),
              "The file C:\\QVDATA\\CaseAddr.lf;AD could not be opened.\r\r"
              "The structure code AD has no record buffer of its own.");
    // AD was refused with the layouts off, and TB is refused with them on. Which codes can be
    // opened thus depends on this setting.
    UseFieldLayouts = true;
    EXPECT_EQ(Raised([&] { OpenBtrFile(43, client + ";TB", 0); }),
              "The file C:\\QVDATA\\YClient.lf;TB could not be opened.\r\rThe structure code TB has no field layout.");
    UseFieldLayouts = false;
    // Both refusals left slot 43 without a file.
    EXPECT_FALSE(BtrFiles[43].BtrFileEngine);
}

// ---- Reading and writing ------------------------------------------------------------------

TEST_F(DirectLayer, ReadsByPositionAndByKey) {
    OpenBtrFile(10, MakeFile("Fee.lf", 80, CaseKeys(), {Fee("C1", "A"), Fee("C2", "A"), Fee("C2", "B")}), 0);
    // Reads by position follow the index. Key 1 covers client and suffix, which puts the records
    // in the order C1 A, C2 A, C2 B.
    SetIndex(10, 1);
    EXPECT_EQ(GetIndex(10), 1);
    EXPECT_EQ(GetRecCount(10), 3);
    int length = 0;
    GetRecLength(10, length);
    EXPECT_EQ(length, 80);

    // A buffer shorter than the record is grown, never overrun.
    TDynCharArr buffer(10);
    // Starts as true, so that the read has to clear it.
    bool eof = true;
    GetFirstRec(10, buffer, eof, NoLock);
    EXPECT_FALSE(eof);
    ASSERT_EQ(buffer.Length(), 80u);
    EXPECT_EQ(AutoNumber(buffer), 1u) << "the record manager fills the four zero bytes";
    EXPECT_EQ(buffer.Copy(5, 76), Fee("C1", "A"));
    GetNextRec(10, buffer, eof, NoLock);
    GetNextRec(10, buffer, eof, NoLock);
    EXPECT_EQ(buffer.Copy(5, 14), "C2     B      ");
    GetNextRec(10, buffer, eof, NoLock);
    EXPECT_TRUE(eof) << "the end of the file is a result";
    // From the last record, C2 B, one step back gives C2 A. That also shows that reading past the
    // end does no lasting harm to the slot.
    GetLastRec(10, buffer, eof, NoLock);
    GetPrevRec(10, buffer, eof, NoLock);
    EXPECT_EQ(buffer.Copy(5, 14), "C2     A      ");

    // An equal search needs the key's full 14 bytes, seven for the client and seven for the
    // suffix, padded with spaces.
    EXPECT_TRUE(GetEqualRec(10, "C1     A      ", buffer, NoLock));
    EXPECT_EQ(AutoNumber(buffer), 1u);
    EXPECT_FALSE(GetEqualRec(10, "C9     A      ", buffer, NoLock));

    struct Case {
        int type;
        std::string key;
        bool found;
        bool eof;
        // The eight bytes from position 5: the seven of the client and the first of the suffix.
        // Empty when nothing is to be found.
        std::string at;
    };
    // "C2" alone equals no key, but it sorts before "C2     A", so greater-or-equal lands there
    // and less lands on C1. Eof is set when a search for a neighbour runs off either end; an equal
    // search that finds nothing leaves it false.
    const Case cases[] = {
        {SearchEqual, "C2     B      ", true, false, "C2     B"},
        {SearchEqual, "C2", false, false, ""},
        {SearchGreater, "C1     A      ", true, false, "C2     A"},
        {SearchGreaterOrEqual, "C2", true, false, "C2     A"},  // a shorter text is a prefix
        {SearchLess, "C2", true, false, "C1     A"},
        {SearchLessOrEqual, "C2     B      ", true, false, "C2     B"},
        {SearchGreater, "C2     B      ", false, true, ""},
        {SearchLess, "C1", false, true, ""},
    };
    for (const Case& c : cases) {
        TDynCharArr b(80);
        // Starts as the opposite of what is expected, so the call has to set it in both
        // directions.
        bool end = !c.eof;
        EXPECT_EQ(FindRec(10, c.key, b, end, c.type), c.found) << c.type << " " << c.key;
        EXPECT_EQ(end, c.eof) << c.type << " " << c.key;
        if (c.found) {
            EXPECT_EQ(b.Copy(5, 8), c.at);
        }
    }
}

TEST_F(DirectLayer, InsertUpdateAndDelete) {
    OpenBtrFile(10, MakeFile("Fee.lf", 80, CaseKeys()), 0);
    InsertRec(10, Fee("C1", "A", 10));
    InsertRec(10, Fee("C2", "A", 20));
    SetIndex(10, 1);
    TDynCharArr buffer(80);
    ASSERT_TRUE(GetEqualRec(10, "C2     A      ", buffer, NoLock));
    // The data holds the record from its fifth byte on; the number comes from the read.
    UpdateRec(10, Fee("C3", "A", 30), buffer);
    // The update changed the key itself: the record is now found under C3 and no longer under C2,
    // while its number is still 2.
    ASSERT_TRUE(GetEqualRec(10, "C3     A      ", buffer, NoLock));
    EXPECT_EQ(AutoNumber(buffer), 2u);
    EXPECT_EQ(PackedToNumber(buffer.Copy(45, 6), 2), 30);
    EXPECT_FALSE(GetEqualRec(10, "C2     A      ", buffer, NoLock));

    // Five bytes where the record needs 76, refused with status 22.
    EXPECT_EQ(Raised([&] { InsertRec(10, "short"); }),
              "This record could not be written.\rBtrieve status 22.\rThe data buffer parameter is too short");

    // A delete removes the record last read, so C1 has to be read first; the search above that
    // found nothing gives no record to delete.
    ASSERT_TRUE(GetEqualRec(10, "C1     A      ", buffer, NoLock));
    DeleteRec(10);
    EXPECT_EQ(GetRecCount(10), 1);
    // The delete used up the position. Another read is needed before another delete, or the record
    // manager answers with status 8.
    EXPECT_EQ(Raised([&] { DeleteRec(10); }),
              "This record could not be deleted.\rBtrieve status 8.\rThe current positioning is invalid");
}

TEST_F(DirectLayer, SetIndexRefusesAKeyTheFileDoesNotHave) {
    OpenBtrFile(11, MakeFile("Bill.lf", 86, CaseKeys()), 0);
    // The file has keys 0 and 1, so 2 is the first number out of range. The others lie below and
    // far above it.
    for (int key : {2, -1, 255})
        EXPECT_EQ(Raised([&] { SetIndex(11, key); }),
                  "Unable to set an index for file #11.\r\rBtrieve status 6.\rThe key number parameter is invalid")
            << key;
    // A refused key leaves the index as the open set it.
    EXPECT_EQ(GetIndex(11), 0);
    SetIndex(11, 1);
    EXPECT_EQ(GetIndex(11), 1);
}

// ---- Creating ----------------------------------------------------------------------------

TEST_F(DirectLayer, CreateRefusesEveryBrokenRule) {
    struct Case {
        const char* name;
        int recordLength;
        std::vector<TKeySegment> segments;
        int count;  // -1: the size of segments
        std::string message;
    };
    // The valid key 0: bytes 1 to 4, without duplicates or changes, autoincrement. Most cases
    // start with it so that the fault lies in what follows.
    const TKeySegment autoKey = Seg(0, 1, 4, false, false, true);
    // One segment more than allowed. The list also lacks an autoincrement key, yet the count is
    // what gets reported, so it is checked earlier.
    const std::vector<TKeySegment> fiftyOne(51, Seg(1, 5, 2));
    const Case cases[] = {
        {"51 segments", 80, fiftyOne, -1, "Number of key segments exceeds 50.  This is not allowed."},
        {"record too long", 3001, {autoKey}, -1, "Record length exceeds maximum of 3000"},
        {"no segments", 80, {}, -1, "This function does not support non-keyed files."},
        {"zero length", 80, {autoKey, Seg(1, 5, 0)}, -1, "Zero key length is invalid!"},
        {"first not autoincrement", 80, {Seg(0, 1, 4), Seg(1, 5, 7)}, -1, "First key (key 0) must be autoincrement"},
        {"segmented autoincrement", 80, {autoKey, Seg(0, 5, 7)}, -1, "AutoIncrement key may not have segments."},
        {"position 0", 80, {autoKey, Seg(1, 5, 7), Seg(2, 0, 3)}, -1,
         "Invalid specification for keys. One or more segments undefined.\r"
         "(Key position for key 2 is less than or equal to zero.)\r\rThe file will not be created."},
        {"beyond the record", 80, {autoKey, Seg(1, 75, 7)}, -1, "Key segment 1 does not fit within record length"},
        {"autoincrement later", 80, {autoKey, Seg(1, 5, 4, false, false, true)}, -1,
         "Only the first key (key 0) may be autoincrement."},
        {"counted but not given", 80, {autoKey, Seg(1, 5, 7)}, 3, "Zero key length is invalid!"},
    };
    for (const Case& c : cases) {
        // The message carries information both ways: "KeyOnly" on entry is a request, and a
        // refusal has to replace it with the reason.
        std::string message = "KeyOnly";
        // The last case claims three segments and gives two. The one that is not there counts as
        // having zero length.
        const int count = c.count < 0 ? static_cast<int>(c.segments.size()) : c.count;
        EXPECT_FALSE(CreateBtrFile(Path("Bad.lf"), c.recordLength, count, message, false, c.segments)) << c.name;
        EXPECT_EQ(message, c.message) << c.name;
        // The rules are checked before anything is created, so a refusal leaves no file behind.
        EXPECT_FALSE(HostFileExists("Bad.lf")) << c.name;
    }
    EXPECT_TRUE(ui.Seam().Shown().empty()) << "a broken rule shows nothing";
    // A segment that ends on the record's last byte fits.
    std::string message;
    // Positions start at 1, so 7 bytes from 74 end on byte 80. The same segment at 75 would end on
    // 81 and is refused above.
    EXPECT_TRUE(CreateBtrFile(Path("Edge.lf"), 80, 2, message, false, std::vector{autoKey, Seg(1, 74, 7)}));
    EXPECT_EQ(message, "");
}

TEST_F(DirectLayer, CreateBuildsTheKeysAsDescribed) {
    // The first segment with key number 255 is a plain key 0; consecutive segments of
    // one key number form one key and take the first one's flags.
    std::string message;
    const std::vector<TKeySegment> keys = {Seg(255, 1, 4, false, false), Seg(1, 5, 7, true, true),
                                           Seg(1, 12, 7, false, false), Seg(2, 19, 2, false, true)};
    ASSERT_TRUE(CreateBtrFile(Path("Keys.lf"), 40, 4, message, false, keys)) << message;
    EXPECT_EQ(message, "");
    OpenBtrFile(20, Path("Keys.lf"), 0);
    btrieve::FileStat stat;
    ASSERT_EQ(BtrFiles[20].BtrFileEngine->Stat(stat), 0);
    EXPECT_EQ(stat.spec.recordLength, 40);
    EXPECT_EQ(stat.spec.pageSize, 4096);
    EXPECT_FALSE(stat.spec.KeyOnly());
    // Four segments make three keys, because the two with number 1 are joined. The second of them
    // was given false for both flags, which has no effect.
    ASSERT_EQ(stat.spec.keys.size(), 3u);
    EXPECT_EQ(stat.spec.keys[0].segments[0].type, btrieve::TypeString);
    EXPECT_FALSE(stat.spec.keys[0].duplicates);
    ASSERT_EQ(stat.spec.keys[1].segments.size(), 2u);
    EXPECT_TRUE(stat.spec.keys[1].duplicates);
    EXPECT_TRUE(stat.spec.keys[1].modifiable);
    EXPECT_EQ(stat.spec.keys[1].segments[1].position, 12);
    EXPECT_FALSE(stat.spec.keys[2].duplicates);
    EXPECT_TRUE(stat.spec.keys[2].modifiable);
    InsertRec(20, RecordData(40, {{5, "KEEPS"}}));
    TDynCharArr buffer(40);
    bool eof = false;
    GetFirstRec(20, buffer, eof, NoLock);
    EXPECT_EQ(AutoNumber(buffer), 0u) << "without an autoincrement key the four bytes stay as given";
    // Slot 20 serves for every file of this test and must be closed before the next open, which
    // would otherwise be refused as busy.
    CloseBtrFile(20);

    // "KeyOnly" on entry asks for a key-only file (of one key).
    message = "KeyOnly";
    ASSERT_TRUE(CreateBtrFile(Path("KeyOnly.lf"), 10, 1, message, false, std::vector{Seg(255, 1, 10, true, true)}))
        << message;
    OpenBtrFile(20, Path("KeyOnly.lf"), 0);
    ASSERT_EQ(BtrFiles[20].BtrFileEngine->Stat(stat), 0);
    EXPECT_TRUE(stat.spec.KeyOnly());
    CloseBtrFile(20);

    // An autoincrement key 0 is 4 bytes whatever length was given.
    ASSERT_TRUE(CreateBtrFile(Path("Auto.lf"), 40, 2, message, true,
                              std::vector{Seg(0, 1, 2, false, false, true), Seg(1, 5, 7)}));
    OpenBtrFile(20, Path("Auto.lf"), 0);
    ASSERT_EQ(BtrFiles[20].BtrFileEngine->Stat(stat), 0);
    EXPECT_FALSE(stat.spec.KeyOnly());
    EXPECT_EQ(stat.spec.keys[0].segments[0].type, btrieve::TypeAutoIncrement);
    EXPECT_EQ(stat.spec.keys[0].segments[0].length, 4);
    // Gives the file a record, so that the count of 0 after the replacement at the end means
    // something.
    InsertRec(20, RecordData(40, {{5, "ONE"}}));
    CloseBtrFile(20);

    // Not replacing an existing file is the record manager's refusal; replacing empties it.
    const std::vector<TKeySegment> again = {Seg(0, 1, 4, false, false, true), Seg(1, 5, 7)};
    // The fifth argument true means an existing file is kept and the call fails. With false, as in
    // the next call, the file is replaced.
    EXPECT_FALSE(CreateBtrFile(Path("Auto.lf"), 40, 2, message, true, again));
    EXPECT_EQ(message, "The specified file already exists");
    EXPECT_TRUE(CreateBtrFile(Path("Auto.lf"), 40, 2, message, false, again));
    OpenBtrFile(20, Path("Auto.lf"), 0);
    EXPECT_EQ(GetRecCount(20), 0);
}

TEST_F(DirectLayer, AFailingCallIsTheOnlyCreateFailureShown) {
    // Stands between the layer and the record manager. It throws for the create operation and
    // hands the others on unchanged.
    SetBtrCallHook([](int op, void* pb, void* data, int* length, void* key, int keyNumber) -> int {
        if (op == btrieve::OpCreate) throw std::runtime_error("Access violation at address 0040A1B2");
        return BTRV(op, pb, data, length, key, keyNumber);
    });
    std::string message;
    EXPECT_FALSE(CreateBtrFile(Path("Timer.btr"), 6, 2, message, true,
                               std::vector{Seg(0, 1, 4, false, false, true), Seg(1, 3, 2)}));
    // The exception does not leave the call: it becomes one error box and a result of false.
    // Broken rules and refusals by the record manager are told through the message alone.
    ASSERT_EQ(ui.Seam().Shown().size(), 1u);
    EXPECT_EQ(ui.Seam().Shown()[0].text,
              "DLL call error.  Unable to create file.\r\rAccess violation at address 0040A1B2");
    EXPECT_EQ(ui.Seam().Shown()[0].type, ui::mtError);
}

// ---- Standard files -------------------------------------------------------------------------

TEST_F(DirectLayer, StandardFilesOpenWithTheirIndexAndStructure) {
    struct Case {
        int number;
        const char* file;
        int recordLength;
        // The address of the global variable, not its value, because the structure is bound only
        // when the file is opened and has to be read after that.
        PQVFileStructure* variable;
        int index;
        bool unpack;
    };
    // Key 2 is there for FSplit, whose index is expected to be 2. The short keys fit even its
    // 40-byte record.
    const std::vector<TKeySegment> keys = {Seg(0, 1, 4, false, false, true), Seg(1, 5, 2), Seg(2, 7, 2)};
    for (const Case& c : {Case{YClientNum, "YClient.lf", 393, &ClStructure, 1, true},
                          Case{FSplitNum, "FSplit.lf", 40, &FsStructure, 2, true},
                          Case{CdescNum, "Cdesc.lf", 70, &CdStructure, 1, false},
                          Case{SysopNum, "Sysop.lc", 504, &SoStructure, 0, false},
                          Case{TrDescNum, "TrDesc.lf", 91, &TdStructure, 1, true}}) {
        // "end" fills the last three bytes, 38 to 40 in a 40-byte record, so a buffer cut short
        // would show. ZZ sorts after AA by key 1, and the later insert gives the higher number in
        // key 0.
        const std::string last = RecordData(c.recordLength, {{5, "ZZ"}, {c.recordLength - 2, "end"}});
        MakeFile(c.file, c.recordLength, keys, {RecordData(c.recordLength, {{5, "AA"}}), last});
        OpenStdFile(c.number);
        ASSERT_TRUE(IsFileOpen(c.number)) << c.file;
        EXPECT_EQ(BtrFiles[c.number].BtrFileName, Path(c.file));
        EXPECT_EQ(GetIndex(c.number), c.index) << c.file;
        ASSERT_TRUE(*c.variable) << c.file;
        EXPECT_EQ(BtrFiles[c.number].BtrFileStructure, *c.variable);
        EXPECT_EQ((*c.variable)->GetUnpackOnRead(), c.unpack) << c.file;
        // The structure's buffer holds a whole record of the file, its last bytes too.
        TDynCharArr record;
        (*c.variable)->GetBuffer(record);
        ASSERT_EQ(record.Length(), static_cast<std::size_t>(c.recordLength)) << c.file;
        bool eof = false;
        GetLastRec(c.number, record, eof, NoLock);
        // Compared from byte 5 on, since the first four bytes hold the number that the record
        // manager assigned.
        EXPECT_EQ(record.Copy(5, c.recordLength - 4), last) << c.file;
        // Already open: nothing happens, the structure stays.
        const PQVFileStructure bound = *c.variable;
        // Moved away from the standard index, so that a second open which set it again would be
        // noticed.
        SetIndex(c.number, 0);
        OpenStdFile(c.number);
        EXPECT_EQ(*c.variable, bound);
        EXPECT_EQ(GetIndex(c.number), 0);
    }
    EXPECT_TRUE(ui.Seam().Shown().empty());
    EXPECT_FALSE(ui::Terminated());
}

TEST_F(DirectLayer, StandardFileThirteenAndOthersOutsideTheTableDoNothing) {
    MakeFile("HBill.lf", 86, CaseKeys());
    // 13 does nothing although its file was made. The numbers -1 and 300 lie outside the slots as
    // well and must not be used to reach one.
    for (int n : {13, 0, 16, 21, -1, 300}) OpenStdFile(n);
    for (int slot = 0; slot < BtrSlotCount; ++slot) EXPECT_FALSE(BtrFiles[slot].BtrFileEngine) << slot;
    EXPECT_TRUE(ui.Seam().Shown().empty());
    EXPECT_FALSE(ui::Terminated());
}

TEST_F(DirectLayer, AStandardFileThatCannotBeOpenedEndsTheProgram) {
    struct Case {
        int number;
        const char* shownName;
    };
    // Bill.lf missing; HFee.lf opened without the field layouts its code needs; YTable.lf
    // present but without the key its index needs (and left closed).
    MakeFile("YTable.lf", 144, CaseKeys());
    for (const Case& c : {Case{BillNum, "Bill.lf;BI"}, Case{HFeeNum, "HFee.lf"}, Case{YTableNum, "YTable.lf;TB"}}) {
        // The shown messages and the end-of-program flag outlast a case. Without clearing both,
        // one case could pass on what the case before it left.
        ui.Seam().ClearShown();
        ui::ClearTerminateForTest();
        OpenStdFile(c.number);
        EXPECT_FALSE(IsFileOpen(c.number)) << c.shownName;
        // YTable.lf is the telling one: it opens, and only its index fails, so the file must be
        // closed again before the program ends.
        EXPECT_FALSE(BtrFiles[c.number].BtrFileEngine) << c.shownName;
        ASSERT_EQ(ui.Seam().Shown().size(), 1u) << c.shownName;
        EXPECT_EQ(ui.Seam().Shown()[0].text, std::string("Unable to open ") + c.shownName +
                                                 ".\r\rYou will not be able to perform this operation at this time."
                                                 "\r\rPlease contact Tamsel, Inc. for assistance.");
        EXPECT_EQ(ui.Seam().Shown()[0].type, ui::mtError);
        EXPECT_TRUE(ui::Terminated()) << c.shownName;
    }
}

// ---- Structures over the layer ------------------------------------------------------------------

TEST_F(DirectLayer, StructureReadsUnpackIntoTheFieldObjects) {
    std::vector<std::string> cases;
    // The values sit where the field layout looks for them: position 118 is read as
    // CaStatus1Field, 163 as field 29 and 187 as field 33.
    for (const char* client : {"C1", "C2"})
        cases.push_back(RecordData(439, {{5, client}, {12, "S1"}, {118, "A"}, {163, "250315"},
                                         {187, NumberToPacked(1234.56, 6, 2)}}));
    MakeFile("YCase.lf", 439, CaseKeys(), cases);
    // Turned on before the open, because the structure gets its fields there, and off again
    // straight after it.
    UseFieldLayouts = true;
    OpenStdFile(YCaseNum);
    UseFieldLayouts = false;
    ASSERT_TRUE(IsFileOpen(YCaseNum));
    const PQVFileStructure s = CaStructure;
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->GetUnpackOnRead());

    // The caller passes a key and no buffer: the structure reads into its own bytes and then
    // unpacks them into the field objects checked below.
    EXPECT_TRUE(s->ReadByKey("C2     S1     ", SearchEqual));
    EXPECT_EQ(CaClientCodeField->GetAsString(), "C2     ");
    EXPECT_EQ(CaStatus1Field->GetAsString(), "A");
    // The number with its two decimals as a whole: 1234.56 becomes 123456.
    EXPECT_EQ(s->GetField(33)->GetAsScaledInt(), 123456);
    // A cast to a reference throws if the field is of another type, so this line checks the type
    // as well as the text.
    EXPECT_EQ(dynamic_cast<TDateFieldInfo&>(*s->GetField(29)).FData, "250315");
    TDynCharArr shared;
    s->GetBuffer(shared);
    EXPECT_EQ(shared.Copy(5, 7), "C2     ") << "the caller's variable shares the structure's bytes";

    EXPECT_FALSE(s->ReadByKey("C9     S1     ", SearchEqual));
    EXPECT_EQ(CaClientCodeField->GetAsString(), "C2     ") << "nothing unpacked when nothing was found";
    EXPECT_TRUE(s->ReadByKey("C1", SearchGreaterOrEqual));
    EXPECT_EQ(CaClientCodeField->GetAsString(), "C1     ");
    // Continues from the record that the search found, C1, to C2. The next read passes the end and
    // sets eof, and ReadFirst clears it again.
    s->ReadNext();
    EXPECT_FALSE(s->GetEof());
    EXPECT_EQ(CaClientCodeField->GetAsString(), "C2     ");
    s->ReadNext();
    EXPECT_TRUE(s->GetEof());
    s->ReadFirst();
    EXPECT_FALSE(s->GetEof());
    EXPECT_EQ(CaClientCodeField->GetAsString(), "C1     ");
}

TEST_F(DirectLayer, AStructureClonedForHFeeReadsTheFieldObjectsOfFee) {
    MakeFile("Fee.lf", 80, CaseKeys(), {Fee("CURRENT", "A", 12.5)});
    MakeFile("HFee.lf", 80, CaseKeys(), {Fee("HISTORY", "B", -7.25)});
    UseFieldLayouts = true;
    OpenStdFile(FeeNum);
    UseFieldLayouts = false;
    ASSERT_TRUE(IsFileOpen(FeeNum));
    // Opened without a code, so the slot gets no structure of its own. The clone made from Fee's
    // structure does the reading for it.
    OpenBtrFile(HFeeNum, Path("HFee.lf"), 0);
    SetIndex(HFeeNum, 1);
    const PQVFileStructure history = CloneFileStructure(FeStructure, HFeeNum, 80);
    // The checks below look at the field objects, which are filled only by a read that unpacks.
    history->SetUnpackOnRead(true);

    history->ReadFirst();
    const auto client = FeStructure->GetField(1);
    const auto amount = FeStructure->GetField(12);
    EXPECT_EQ(history->GetField(1), client);
    EXPECT_EQ(client->GetAsString(), "HISTORY");
    EXPECT_EQ(amount->GetAsScaledInt(), -725);

    // This read writes to the same field objects and replaces the values from HFee. Whatever is
    // needed from one file must be taken out before the other is read.
    FeStructure->ReadFirst();
    EXPECT_EQ(client->GetAsString(), "CURRENT");
    EXPECT_EQ(amount->GetAsNumber(), 12.5);
    EXPECT_EQ(history->GetField(12)->GetAsNumber(), 12.5) << "one set of field objects for both files";
}

// ---- Locks ---------------------------------------------------------------------------------

TEST_F(DirectLayer, ARecordLockIsRetriedThenAskedAbout) {
    struct Case {
        const char* name;
        int retryMs;
        std::uint64_t startMs;
        std::vector<int> answers;
        std::uint64_t releaseAfter;  // 0: never
        bool found;
        std::uint64_t elapsed;  // when it ends, within one pause or two
    };
    // A period runs from the first try, and Yes starts another: two periods of 3000 ms end at
    // 6000, and a release at 4000 falls into the second. The last case starts 1000 ms before the
    // 32-bit limit, so a clock cut to 32 bits would wrap after one second and spoil the measured
    // period.
    const Case cases[] = {
        {"No after three seconds", 3000, 1'000'000, {ui::mrNo}, 0, false, 3000},
        {"Yes grants another period", 3000, 1'000'000, {ui::mrYes, ui::mrNo}, 0, false, 6000},
        {"let go during the second period", 3000, 1'000'000, {ui::mrYes}, 4000, true, 4000},
        {"let go before the question", 3000, 1'000'000, {}, 1000, true, 1000},
        {"the repair tools' five seconds", 5000, 1'000'000, {ui::mrNo}, 0, false, 5000},
        {"a period across the 32-bit tick wrap", 3000, 0xFFFFFFFFull - 1000, {ui::mrNo}, 0, false, 3000},
    };
    OpenBtrFile(10, MakeFile("Fee.lf", 80, CaseKeys(), {Fee("C1", "A")}), 0);
    SetIndex(10, 1);
    for (const Case& c : cases) {
        auto caseClock = std::make_shared<TManualLockClock>(c.startMs);
        // Ends a retry that would otherwise go on without limit, as a manual clock has no real
        // time to stop it. Raised does not catch this type, so the test fails.
        caseClock->At(c.startMs + 3'600'000, [] { throw std::runtime_error("a lock retry went on for an hour"); });
        SetLockClock(caseClock);
        LockRetryMs = c.retryMs;
        // A new station for each case, destroyed at the end of the pass, so that a lock not
        // released in one case does not reach the next.
        OtherStation other(Path("Fee.lf"));
        ASSERT_EQ(other.LockRecord(1, "C1     A      "), 0) << c.name;
        if (c.releaseAfter) caseClock->At(c.startMs + c.releaseAfter, [&] { other.Unlock(); });
        for (int a : c.answers) ui->PushAnswer(a);
        ui.Seam().ClearShown();

        TDynCharArr buffer(80);
        const std::string raised = Raised([&] {
            EXPECT_TRUE(GetEqualRec(10, "C1     A      ", buffer, SingleNoWaitLock)) << c.name;
        });
        EXPECT_EQ(raised, c.found ? "(nothing raised)" : "A record lock was encountered.") << c.name;
        const std::uint64_t elapsed = caseClock->NowMs() - c.startMs;
        EXPECT_GE(elapsed, c.elapsed) << c.name;
        // The end of a period is noticed between pauses, so the wait may run over a little; three
        // pauses are allowed.
        EXPECT_LE(elapsed, c.elapsed + 3 * LockRetryPauseMs) << c.name;
        // One question for each queued answer: a lock let go in the first period asks nothing.
        EXPECT_EQ(ui.Seam().Shown().size(), c.answers.size()) << c.name;
        for (const auto& shown : ui.Seam().Shown()) {
            EXPECT_EQ(shown.text, "A record lock was encountered.  Retry?");
            EXPECT_EQ(shown.buttons, ui::mbYesNo);
        }
        if (c.found) {
            EXPECT_EQ(buffer.Copy(5, 2), "C1");
        }
        EXPECT_GT(caseClock->Pauses(), 10) << "every try after the first waits a little";
        // Let our own lock go for the next case.
        char none[1] = {0};
        int length = 0;
        BtrFiles[10].BtrFileEngine->Call(btrieve::OpUnlock, none, length);
    }
    EXPECT_EQ(ui->AnswersLeft(), 0u);
}

TEST_F(DirectLayer, UpdatesAndDeletesWaitForALockedRecord) {
    OpenBtrFile(10, MakeFile("Fee.lf", 80, CaseKeys(), {Fee("C1", "A"), Fee("C2", "A")}), 0);
    SetIndex(10, 1);
    OtherStation other(Path("Fee.lf"));
    ASSERT_EQ(other.LockRecord(1, "C1     A      "), 0);

    TDynCharArr buffer(80);
    // The read also makes C1 the current record, which the update below needs.
    ASSERT_TRUE(GetEqualRec(10, "C1     A      ", buffer, NoLock)) << "a read without a lock is not barred";
    clock->At(start + 500, [&] { other.Unlock(); });
    // The wait happens inside this call. The lock goes after 500 ms, within the first period, so
    // no question comes up and no answer is queued.
    UpdateRec(10, Fee("C1", "A", 99), buffer);
    EXPECT_GE(Elapsed(), 500u);
    ASSERT_TRUE(GetEqualRec(10, "C1     A      ", buffer, NoLock));
    EXPECT_EQ(PackedToNumber(buffer.Copy(45, 6), 2), 99);

    ASSERT_EQ(other.LockRecord(1, "C2     A      "), 0);
    ASSERT_TRUE(GetEqualRec(10, "C2     A      ", buffer, NoLock));
    ui->PushAnswer(ui::mrNo);
    EXPECT_EQ(Raised([] { DeleteRec(10); }), "A record lock was encountered.");
    // Both waits ran on the same clock: 500 ms for the update and a full 3000 ms period for the
    // delete.
    EXPECT_GE(Elapsed(), 500u + 3000u);
    EXPECT_EQ(GetRecCount(10), 2);
    EXPECT_EQ(ui.Seam().Texts(), std::vector<std::string>{"A record lock was encountered.  Retry?"});
}

TEST_F(DirectLayer, AFileOpenedExclusivelyElsewhereIsRetriedThenAskedAbout) {
    const std::string fee = MakeFile("Fee.lf", 80, CaseKeys());
    // Held by pointer, so that the station can be closed at a chosen moment by resetting it.
    auto other = std::make_unique<OtherStation>(fee, btrieve::OpenExclusive);
    ASSERT_EQ(other->OpenStatus(), 0);

    ui->PushAnswer(ui::mrNo);
    // Declining the retry gives the usual text for a failed open with status 88, not the text used
    // for record locks.
    EXPECT_EQ(Raised([&] { OpenBtrFile(10, fee + ";FE", 0); }),
              "The file C:\\QVDATA\\Fee.lf;FE could not be opened.\r\rBtrieve status 88.\r"
              "The application encountered an incompatible mode error.");
    EXPECT_FALSE(BtrFiles[10].BtrFileEngine);
    EXPECT_GE(Elapsed(), 3000u);
    ASSERT_EQ(ui.Seam().Shown().size(), 1u);
    EXPECT_EQ(ui.Seam().Shown()[0].text, "File:  C:\\QVDATA\\Fee.lf;FE\r\rA file lock was encountered.  Retry?");

    ui->PushAnswer(ui::mrYes);
    // Counted from now, because the first attempt has already used up more than 3 seconds. A
    // release 4 seconds from here comes after the first period of the new attempt, so the queued
    // Yes is really asked for.
    const std::uint64_t now = clock->NowMs();
    clock->At(now + 4000, [&] { other.reset(); });
    OpenBtrFile(10, fee + ";FE", 0);
    EXPECT_TRUE(IsFileOpen(10));
    EXPECT_EQ(BtrFiles[10].BtrFileStructure, FeStructure);
    // The messages were not cleared in between, so the two attempts add up to one question each.
    EXPECT_EQ(ui.Seam().Shown().size(), 2u);
}

TEST_F(DirectLayer, FindRecWaitsForAFileLockInsteadOfReportingNotFound) {
    const std::string fee = MakeFile("Fee.lf", 80, CaseKeys(), {Fee("C1", "A"), Fee("C2", "A")});
    LockingPeer peer(fee);
    ASSERT_TRUE(peer.Holding());
    OpenBtrFile(10, fee, 0);
    SetIndex(10, 1);
    // The peer's lock stops reads made inside a transaction, so the search has to run in one to
    // meet it.
    ASSERT_EQ(BeginTransaction(), 0);
    struct Abort {
        ~Abort() { AbortTransaction(); }
    } abort;

    // One second is within the first period, so the search must go on by itself, without a
    // question.
    clock->At(start + 1000, [&] { peer.Release(); });
    TDynCharArr buffer(80);
    bool eof = true;
    // A lock taken for a missing record would give false here, and the caller would believe that
    // no such client exists.
    EXPECT_TRUE(FindRec(10, "C2", buffer, eof, SearchGreaterOrEqual));
    EXPECT_FALSE(eof);
    EXPECT_EQ(buffer.Copy(5, 2), "C2");
    EXPECT_GE(Elapsed(), 1000u);
    EXPECT_TRUE(ui.Seam().Shown().empty());
}

TEST_F(DirectLayer, FindRecAsksWhenTheFileStaysLocked) {
    const std::string fee = MakeFile("Fee.lf", 80, CaseKeys(), {Fee("C1", "A")});
    LockingPeer peer(fee);
    ASSERT_TRUE(peer.Holding());
    OpenBtrFile(10, fee, 0);
    SetIndex(10, 1);
    ASSERT_EQ(BeginTransaction(), 0);
    struct Abort {
        ~Abort() { AbortTransaction(); }
    } abort;

    // No ends the search with an abort. It must not come back as a plain false, which would mean
    // that the record is not there.
    ui->PushAnswer(ui::mrNo);
    TDynCharArr buffer(80);
    bool eof = false;
    EXPECT_EQ(Raised([&] { FindRec(10, "C1     A      ", buffer, eof, SearchEqual); }),
              "A record lock was encountered.");
    EXPECT_GE(Elapsed(), 3000u);
    EXPECT_EQ(ui.Seam().Texts(), std::vector<std::string>{"A record lock was encountered.  Retry?"});
}

}  // namespace
