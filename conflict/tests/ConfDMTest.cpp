/*
 * Runs conflict checks over small case-manager data sets written to disk as raw Btrieve files.
 * Each test writes a master list and a description and data file per set, then has the shared data
 * module dm build its CaseMngrFiles list, either directly through CreateDscFileLists or by running
 * a check. The files must therefore exist before either call. What is compared is the list itself,
 * the hit lines of the check, or the messages shown through ui.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "conflict/ConfDM.h"
#include "conflict/ConflictCheck.h"
#include "conflict/tests/ConflictKit.h"
#include "core/BtrEngine.h"
#include "platform/btrieve/Btrieve.h"
#include "platform/btrieve/btrv.h"
#include "platform/fs/Files.h"
#include "platform/rtl/SysUtils.h"

namespace conflicttest {
namespace {

using conflict::LeftIn;

// The last two bytes, 469 and 470, hold the field number, so a shorter record would cut it off.
constexpr int kDescLength = 470;
// Data fills 53 bytes from position 5, so it ends at 57 and fits. The lock test also uses this
// length to tell data file reads from the others.
constexpr int kDataLength = 60;

// Positions count from 1. For Opened, with start 35 and length 8, the record holds "008" at 33,
// "D" at 36, "0035" at 37 and "02" at 469.
std::string FieldRecord(const std::string& number, const std::string& name, int start, int length, char type) {
    return RawRecord(kDescLength, {{7, LeftIn(name, 26)},
                                   {33, rtl::Format("%.3d", length)},
                                   {36, std::string(1, type)},
                                   {37, rtl::Format("%.4d", start)},
                                   {469, number}});
}

// The widths must agree with the fields DataSet describes. Written at position 5, the name takes 5
// to 34, the date 35 to 42 and the notes 43 to 57.
std::string Data(const std::string& name, const std::string& opened, const std::string& notes) {
    return LeftIn(name, 30) + LeftIn(opened, 8) + LeftIn(notes, 15);
}

class ConflictCaseManagerTest : public ConflictTest {
protected:
    void MasterList(const std::vector<std::pair<std::string, std::string>>& sets) {
        std::vector<std::string> records;
        // The number takes the last three bytes, 38 to 40, of the 40-byte record.
        for (const auto& [number, description] : sets)
            records.push_back(RawRecord(40, {{5, LeftIn(description, 30)}, {38, conflict::RightIn(number, 3)}}));
        CreateRawFile(dm->CmPath("Master.dsc"), 40, records);
    }
    // A data set whose description file lists a name field, then its key record,
    // then the date the key is made of and a notes field.
    void DataSet(const std::string& nnn, const std::vector<std::string>& data, bool keyOnly = false) {
        // The "02" at 33 refers to a field by its number, here Opened, and not by its place in the
        // file.
        const std::string key = RawRecord(kDescLength, {{5, "K1"}, {33, "02"}});
        std::vector<std::string> desc = {key};
        if (!keyOnly)
            desc = {FieldRecord("01", "Party name", 5, 30, 'C'), key, FieldRecord("02", "Opened", 35, 8, 'D'),
                    FieldRecord("03", "Notes", 43, 15, 'C')};
        CreateRawFile(dm->CmPath("Mngr" + nnn + ".dsc"), kDescLength, desc);
        std::vector<std::string> records;
        for (const std::string& d : data) records.push_back(RawRecord(kDataLength, {{5, d}}));
        CreateRawFile(dm->CmPath("Mgrdt" + nnn + ".lcm"), kDataLength, records);
    }
    // The hit lines from their group digit on.
    std::vector<std::string> Check(const std::string& name) {
        // Lists are not loaded here, so a hit proves that the check loads them itself. Tests that
        // expect RunTheReport to return false build their own check, because this helper expects
        // true.
        conflict::TCheckOptions o;
        o.CaseManager = true;
        conflict::TCheckEvents events;
        conflict::TConflictCheck check(*dm, o, events);
        check.SetOneName(name);
        EXPECT_TRUE(check.RunTheReport());
        std::vector<std::string> hits;
        // Lines with "00" at index 50 are not hits and are dropped. Every line must have at least
        // 50 characters, or compare throws.
        for (const std::string& line : check.ConflictResultList)
            if (line.compare(50, 2, "00") != 0) hits.push_back(line.substr(50));
        return hits;
    }
};

TEST_F(ConflictCaseManagerTest, DataSetsWithBothFilesAreListed) {
    MasterList({{"12", "Litigation"}, {"7", "Probate"}});
    DataSet("012", {});
    CreateRawFile(dm->CmPath("Mngr007.dsc"), kDescLength, {FieldRecord("01", "Name", 5, 30, 'C')});
    ASSERT_TRUE(dm->CreateDscFileLists());
    ASSERT_EQ(dm->CaseMngrFiles.size(), 1u);  // 007 has no data file
    // The entry joins the three-digit number, the description file name and the description padded
    // to 30.
    EXPECT_EQ(dm->CaseMngrFiles[0].Entry, "012Mngr012.dsc" + LeftIn("Litigation", 30));
    EXPECT_EQ(conflict::TConfDM::DataFileName("MNGR012.DSC"), "Mgrdt012.lcm");
}

// The lists live as long as the data module: a master list emptied since the last
// check leaves nothing of that check's data sets to search.
TEST_F(ConflictCaseManagerTest, AnEmptiedMasterListGivesNoDataSets) {
    MasterList({{"12", "Litigation"}});
    DataSet("012", {Data("Smith", "20240315", "")});
    EXPECT_EQ(Check("SMITH").size(), 1u);
    // Only the master list is replaced. The files of set 012 stay on disk, so an empty list can
    // come only from the master list.
    ASSERT_TRUE(fs::DeleteFile(dm->CmPath("Master.dsc")));
    MasterList({});
    EXPECT_FALSE(dm->CreateDscFileLists());
    EXPECT_TRUE(dm->CaseMngrFiles.empty());
    conflict::TCheckOptions o;
    o.CaseManager = true;
    conflict::TCheckEvents events;
    conflict::TConflictCheck check(*dm, o, events);
    check.SetOneName("SMITH");
    EXPECT_FALSE(check.RunTheReport());
    EXPECT_TRUE(check.ConflictResultList.empty());
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"In the areas you selected, there are no records in which to search."});
}

// The key record stands between the fields: the fields after it are still read, the
// key is found among them, and a field after the key record is searched.
TEST_F(ConflictCaseManagerTest, FieldsAfterTheKeyRecordAreSearched) {
    MasterList({{"12", "Litigation"}});
    DataSet("012", {Data("Acme Ltd", "20240315", "smith"), Data("Smith Co", "20230102", "")});
    ASSERT_TRUE(dm->CreateDscFileLists());
    EXPECT_EQ(dm->GetNumberOfCMRecords(), 2);
    const conflict::TCaseMngrSet& set = dm->CaseMngrFiles[0];
    ASSERT_EQ(set.Fields.size(), 3u);
    // Number "02" leads to Opened at 35, although its record comes after the key record.
    EXPECT_EQ(set.Keys[0].Start, 35);
    EXPECT_EQ(set.KeyNames, LeftIn("Opened", 26));
    const std::vector<std::string> hits = Check("smith");
    const std::string tail = "^" + LeftIn("Opened", 26);
    // The order is the reverse of the data file: the 2023 record comes before the 2024 one. Each
    // hit names the field that matched, so Acme Ltd is reported through Notes, and the matched
    // text is in upper case.
    EXPECT_EQ(hits, (std::vector<std::string>{
                        "71" + LeftIn("Litigation", 30) + "1/2/2023 ^SMITH CO^" + LeftIn("Party name", 26) + tail,
                        "71" + LeftIn("Litigation", 30) + "3/15/2024 ^SMITH^" + LeftIn("Notes", 26) + tail}));
}

TEST_F(ConflictCaseManagerTest, KeyRecordAloneSearchesNothing) {
    MasterList({{"12", "Litigation"}});
    DataSet("012", {Data("Smith", "20240315", "Smith")}, true);
    ASSERT_TRUE(dm->CreateDscFileLists());
    // The data file does hold a record, but without a described field it does not count.
    EXPECT_EQ(dm->GetNumberOfCMRecords(), 0);
    EXPECT_EQ(dm->CaseMngrFiles[0].Entry, "...");
    conflict::TCheckOptions o;
    o.CaseManager = true;
    conflict::TCheckEvents events;
    conflict::TConflictCheck check(*dm, o, events);
    check.SetOneName("SMITH");
    ui->PushAnswer(ui::mrOk);
    // The queued answer may or may not be used, and only the last message is compared.
    ui.AllowUnusedAnswers();
    EXPECT_FALSE(check.RunTheReport());
    EXPECT_EQ(ui->Texts().back(), "In the areas you selected, there are no records in which to search.");
}

// The case-manager program keeps its files open while a check reads them.
TEST_F(ConflictCaseManagerTest, ReadsWhileAnotherProgramHasTheFilesOpen) {
    MasterList({{"12", "Litigation"}});
    DataSet("012", {Data("Smith", "20240315", "")});
    std::vector<unsigned char*> blocks;
    // Btrieve keeps the state of an open file in its position block, so each file needs its own,
    // and the close must pass the same one.
    unsigned char pbs[3][btrieve::PositionBlockSize] = {};
    int i = 0;
    for (const std::string name : {"Master.dsc", "Mngr012.dsc", "Mgrdt012.lcm"}) {
        char key[btrieve::MaxKeyLength + 1] = {};
        const std::string path = dm->CmPath(name);
        // The buffer is one byte longer than the copy limit and zeroed, so the path stays
        // terminated.
        std::strncpy(key, path.c_str(), btrieve::MaxKeyLength);
        int length = 0;
        ASSERT_EQ(BTRV(btrieve::OpOpen, pbs[i++], nullptr, &length, key, btrieve::OpenNormal), btrieve::StatusOk);
    }
    EXPECT_EQ(Check("SMITH").size(), 1u);
    for (auto& pb : pbs) {
        int length = 0;
        BTRV(btrieve::OpClose, pb, nullptr, &length, nullptr, 0);
    }
}

// A step that meets a lock is tried again; the record before it is not tested twice.
TEST_F(ConflictCaseManagerTest, LockedStepIsRetriedNotReadTwice) {
    MasterList({{"12", "Litigation"}});
    DataSet("012", {Data("Smith", "20240315", ""), Data("Jones", "20240316", ""), Data("Smith", "20240317", "")});
    bool locked = false;
    SetBtrCallHook([&](int op, void* pb, void* data, int* length, void* key, int keyNumber) {
        // Only the first step through a 60-byte record is refused. The hook returns without
        // calling BTRV, so the file position does not move and a retry gets the record that was
        // due.
        if (op == btrieve::OpStepNext && *length == kDataLength && !locked) {
            locked = true;
            return static_cast<int>(btrieve::StatusRecordLocked);
        }
        return BTRV(op, pb, data, length, key, keyNumber);
    });
    const std::vector<std::string> hits = Check("SMITH");
    EXPECT_TRUE(locked);
    ASSERT_EQ(hits.size(), 2u);
    // The two Smith records differ in their date, so equal lines would mean that one record was
    // tested twice.
    EXPECT_NE(hits[0], hits[1]);
}

}  // namespace
}  // namespace conflicttest
