// Templates copied over data files, renames and deletes: refused while the file
// is open, complete otherwise, and nothing of the record manager's own left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/btrieve/LockFile.h"
#include "platform/btrieve/tests/RecordsFixture.h"
#include "platform/fs/Files.h"

namespace {

using namespace btrtest;
namespace stdfs = std::filesystem;

TEST_F(BtrieveFiles, ATemplateReplacesADataFileOnlyWhileNobodyHasItOpen) {
    // Two records in the template against one in the data file, so a count or a walk tells which
    // of them is in place.
    const std::string tmpl = People({{"T", "T1", ""}, {"T", "T2", ""}}, "Fee.clo");
    const std::string data = People({{"D", "D1", ""}}, "Fee.lf");
    {
        Handle h;
        ASSERT_EQ(h.Open(data), StatusOk);
        EXPECT_EQ(ReplaceFile(tmpl, data), StatusIncompatibleMode);
        // The refused replacement must leave the open handle working on its own single record.
        EXPECT_EQ(h.RecordCount(), 1);
    }
    ASSERT_EQ(ReplaceFile(tmpl, data), StatusOk);
    Handle h;
    ASSERT_EQ(h.Open(data), StatusOk);
    // Each text is the group padded to six places and then the code. Both records of the template
    // are there and D1 is not, so the file was replaced and not added to.
    EXPECT_EQ(Walk(h, 2, 12), (std::vector<std::string>{"T     T1", "T     T2"}));
    // A template open for reading elsewhere is no obstacle; a missing target is made.
    Handle reader;
    ASSERT_EQ(reader.Open(tmpl, OpenReadOnly), StatusOk);
    // reader is still open on the template here and stays so until the test ends.
    ASSERT_EQ(ReplaceFile(tmpl, PathOf("HFee.lf")), StatusOk);
    Handle made;
    ASSERT_EQ(made.Open(PathOf("HFee.lf")), StatusOk);
    EXPECT_EQ(made.RecordCount(), 2);

    // The temporary stream closes at the end of the statement, so the text is on disk before
    // ReplaceFile reads it.
    std::ofstream(PathOf("notes.txt")) << "not a data file";
    EXPECT_EQ(ReplaceFile(PathOf("notes.txt"), PathOf("x.lf")), StatusNotOurFile);
    EXPECT_EQ(ReplaceFile(PathOf("missing.clo"), PathOf("x.lf")), StatusFileNotFound);
    // Neither refusal may leave a target behind, not even an empty one.
    EXPECT_FALSE(stdfs::exists(PathOf("x.lf")));
}

TEST_F(BtrieveFiles, AWindowsPathReplacesTheFileWhateverItsCase) {
    const std::string folder = machine_.DataFolder();
    const std::string tmpl = People({{"T", "T1", ""}}, "Bill.clo");
    ASSERT_EQ(Create(folder + "\\HBill.lf", PeopleSpec()), StatusOk);
    // The target differs from the file just made in case only, and must be found as that file
    // instead of becoming a second one beside it.
    ASSERT_EQ(ReplaceFile(tmpl, folder + "\\HBILL.LF"), StatusOk);
    Handle h;
    ASSERT_EQ(h.Open(folder + "\\hbill.lf"), StatusOk);
    EXPECT_EQ(h.RecordCount(), 1);
    EXPECT_TRUE(stdfs::exists(machine_.HostPath(folder) / "HBill.lf"));  // the spelling it was made with
}

TEST_F(BtrieveFiles, RenameAndDeleteRefuseAnOpenFileAndLeaveNoLockFileBehind) {
    const std::string path = People({{"A", "A1", ""}}, "Stack.X99");
    {
        Handle h;
        ASSERT_EQ(h.Open(path), StatusOk);
        EXPECT_EQ(RenameDataFile(path, PathOf("Stack.X01")), StatusIncompatibleMode);
        EXPECT_EQ(DeleteDataFile(path), StatusIncompatibleMode);
    }
    // It holds no records, but that it exists is enough to refuse the rename, and Stack.X99 must
    // still be there for the next try.
    People({}, "Taken.lf");
    EXPECT_EQ(RenameDataFile(path, PathOf("Taken.lf")), StatusFileExists);
    ASSERT_EQ(RenameDataFile(path, PathOf("Stack.X01")), StatusOk);
    Handle h;
    EXPECT_EQ(h.Open(path), StatusFileNotFound);
    ASSERT_EQ(h.Open(PathOf("Stack.X01")), StatusOk);
    EXPECT_EQ(h.RecordCount(), 1);
    // The handle has to let go first, because an open file cannot be renamed, as the refusals
    // above show.
    ASSERT_EQ(h.Close(), StatusOk);
    // A change of case only.
    ASSERT_EQ(RenameDataFile(PathOf("Stack.X01"), PathOf("STACK.x01")), StatusOk);
    EXPECT_TRUE(stdfs::exists(PathOf("STACK.x01")));

    // The file is now STACK.x01, so the delete has to find it by a name of another case; the
    // second delete shows that it really went.
    ASSERT_EQ(DeleteDataFile(PathOf("stack.X01")), StatusOk);
    EXPECT_EQ(DeleteDataFile(PathOf("stack.X01")), StatusFileNotFound);
    EXPECT_EQ(h.Open(PathOf("STACK.x01")), StatusFileNotFound);
    // Goes through the whole folder instead of asking for known names, so a lock file named after
    // the data file is met as well. Leaving off the first letter matches both Stack and stack.
    for (const auto& e : stdfs::directory_iterator(folder_))
        EXPECT_EQ(e.path().filename().string().find("tack"), std::string::npos) << e.path();
}

TEST_F(BtrieveFiles, LockFilesStayOutOfFolderListings) {
    const std::string path = People({{"A", "A1", ""}}, "Yclient.lf");
    Handle h;
    ASSERT_EQ(h.Open(path), StatusOk);
    // The lock file must really be there while the handle is open, or the listing below would
    // prove nothing.
    EXPECT_TRUE(stdfs::exists(btrieve::detail::LockFile::PathFor(path)));
    std::vector<std::string> names;
    for (const auto& f : fs::FindFiles((folder_ / "*.*").string())) names.push_back(f.name);
    // The whole list is compared, so any extra name fails, not only that of the lock file.
    EXPECT_EQ(names, (std::vector<std::string>{"Yclient.lf"}));
}

TEST_F(BtrieveFiles, ACreateOverAFileThatIsOpenAnswers88AndLeavesItAlone) {
    const std::string path = People({{"A", "A1", ""}}, "Timer.btr");
    Handle h;
    ASSERT_EQ(h.Open(path), StatusOk);
    EXPECT_EQ(Create(path, PeopleSpec()), StatusIncompatibleMode);
    EXPECT_EQ(h.RecordCount(), 1);
    ASSERT_EQ(h.Close(), StatusOk);
    // With the handle closed the same call succeeds and replaces the file, so the count falls from
    // 1 to 0.
    ASSERT_EQ(Create(path, PeopleSpec()), StatusOk);
    ASSERT_EQ(h.Open(path), StatusOk);
    EXPECT_EQ(h.RecordCount(), 0);
}

}  // namespace

namespace {

TEST_F(BtrieveFiles, ARebuiltFileTakesTheLiveOnesPlaceWithTheOldOneKeptUnderASecondName) {
    // The letters tell the files apart after the swap: O for the old live file, N for the rebuilt
    // one. Fsplit.001 exists only to be in the way as a backup name.
    const std::string live = People({{"O", "O1", ""}, {"O", "O2", ""}}, "Fsplit.lf");
    const std::string rebuilt = People({{"N", "N1", ""}}, "Fsplit.New");
    People({}, "Fsplit.001");
    {
        Handle h;
        ASSERT_EQ(h.Open(live), StatusOk);
        EXPECT_EQ(SwapInDataFile(rebuilt, live, PathOf("Fsplit.002")), StatusIncompatibleMode);
    }
    {
        // An open rebuilt file stops the swap just as an open live one does, since both are to be
        // renamed.
        Handle h;
        ASSERT_EQ(h.Open(rebuilt), StatusOk);
        EXPECT_EQ(SwapInDataFile(rebuilt, live, PathOf("Fsplit.002")), StatusIncompatibleMode);
    }
    EXPECT_EQ(SwapInDataFile(rebuilt, live, PathOf("Fsplit.001")), StatusFileExists);
    // The swap was refused before anything moved, so the same files can be used again in the next
    // call.
    EXPECT_TRUE(stdfs::exists(rebuilt));
    ASSERT_EQ(SwapInDataFile(rebuilt, live, PathOf("Fsplit.002")), StatusOk);
    // The rebuilt file is moved, not copied: its old name is gone once it stands in the live one's
    // place.
    EXPECT_FALSE(stdfs::exists(rebuilt));
    Handle now, old;
    ASSERT_EQ(now.Open(live), StatusOk);
    EXPECT_EQ(Walk(now, 2, 12), (std::vector<std::string>{"N     N1"}));
    ASSERT_EQ(old.Open(PathOf("Fsplit.002")), StatusOk);
    // Both old records are under the second name, so the live file was kept whole.
    EXPECT_EQ(Walk(old, 2, 12), (std::vector<std::string>{"O     O1", "O     O2"}));
}

}  // namespace
