/*
 * Checks the pieces behind the system date window: the short date format chosen from a stored
 * letter, the texts about unimported remote batches, the count of batch files in the export
 * folder, and the reading of the date letter from Sysop.lc. The folder comes from the registry and
 * the letter from a Btrieve file, so the fixtures build both on a temporary machine. The format
 * settings, the table resource provider and the Btrieve files are shared by the process and are
 * put back after use.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/BtrFiles.h"
#include "core/RegSettings.h"
#include "core/SysDateLogic.h"
#include "platform/fs/Files.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/titan/Table.h"
#include "platform/win/Registry.h"
#include "resources/Resources.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempMachine.h"

namespace {

// Only the first character counts, in either case: "Dx" gives day first. Empty, blank and unknown
// values fall back to month first.
TEST(ShortDateFormat, DayFirstOnlyForD) {
    const std::pair<const char*, const char*> cases[] = {
        {"D", "dd/mm/yy"}, {"d", "dd/mm/yy"}, {"M", "mm/dd/yy"}, {"m", "mm/dd/yy"},
        {"", "mm/dd/yy"},  {" ", "mm/dd/yy"}, {"x", "mm/dd/yy"}, {"Dx", "dd/mm/yy"},
    };
    for (const auto& [dateFmt, format] : cases) EXPECT_EQ(ShortDateFormatFor(dateFmt), format) << dateFmt;

    // The call changes the settings that DateToStr uses, so 5 March 2024 turns from 05/03/24 into
    // 03/05/24 after the second call. The reset at the end keeps this from reaching other tests.
    ApplyShortDateFormat("d");
    EXPECT_EQ(rtl::DateToStr(rtl::EncodeDate(2024, 3, 5)), "05/03/24");
    ApplyShortDateFormat("M");
    EXPECT_EQ(rtl::DateToStr(rtl::EncodeDate(2024, 3, 5)), "03/05/24");
    rtl::ResetFormatSettings();
}

TEST(BatchTexts, OneTwoAndNone) {
    EXPECT_EQ(BatchTexts(0).count, "You have no unimported Remote batches.");
    EXPECT_EQ(BatchTexts(0).click, "");
    EXPECT_EQ(BatchTexts(1).count, "You have 1 unimported Quorvant Remote batch.");
    EXPECT_EQ(BatchTexts(1).click, "Click here to view it upon the close of this window.");
    EXPECT_EQ(BatchTexts(2).count, "You have 2 unimported Quorvant Remote batches.");
    EXPECT_EQ(BatchTexts(12).click, "Click here to view them upon the close this window");
}

// Files are named by their Windows paths here, and HostPath turns them into real paths on the
// temporary machine.
class RemoteBatches : public ::testing::Test {
protected:
    void Touch(const std::string& winPath) { std::ofstream(machine.HostPath(winPath)) << "batch"; }
    void SetExportDir(const std::string& folder) {
        win::Registry reg;
        ASSERT_TRUE(reg.OpenKey(RemoteKey, true));
        ASSERT_TRUE(reg.WriteString("ExportDir", folder));
    }
    testsupport::TempMachine machine;
    testsupport::ScriptedUi ui;
};

TEST_F(RemoteBatches, OnlyFilesNamedTrinTwoCharactersCount) {
    ASSERT_TRUE(fs::ForceDirectories("C:\\REMOTE\\OUT"));
    Touch("C:\\REMOTE\\OUT\\TRIN01.RME");
    Touch("C:\\REMOTE\\OUT\\TRIN02.RME");
    // A folder with a matching name is not a batch, so the count stays at 2. A backslash at the
    // end of the path makes no difference.
    ASSERT_TRUE(fs::CreateDir("C:\\REMOTE\\OUT\\TRIN03.RME"));
    EXPECT_EQ(CountRemoteBatches("C:\\REMOTE\\OUT"), 2);
    EXPECT_EQ(CountRemoteBatches("C:\\REMOTE\\OUT\\"), 2);

    Touch("C:\\REMOTE\\OUT\\trin04.rme");   // names compare without regard to case
    Touch("C:\\REMOTE\\OUT\\TRIN5.RME");    // one character too few
    Touch("C:\\REMOTE\\OUT\\TRIN006.RME");  // one too many
    Touch("C:\\REMOTE\\OUT\\TRIN07.TXT");
    // Of the four files added, only trin04.rme fits the pattern, which takes the count from 2 to
    // 3.
    EXPECT_EQ(CountRemoteBatches("C:\\REMOTE\\OUT"), 3);

    EXPECT_EQ(CountRemoteBatches(""), 0);
    EXPECT_EQ(CountRemoteBatches("C:\\NO\\SUCH\\FOLDER"), 0);
}

TEST_F(RemoteBatches, TheExportFolderComesFromTheRemoteKey) {
    // The old text shows that a failed read empties the result instead of leaving it as it was.
    std::string folder = "left over";
    EXPECT_FALSE(ReadRemoteExportFolder(folder));
    EXPECT_EQ(folder, "");
    EXPECT_TRUE(win::Registry().KeyExists(RemoteKey));  // made when missing

    // A value of blanks alone counts as no folder.
    SetExportDir("   ");
    EXPECT_FALSE(ReadRemoteExportFolder(folder));
    SetExportDir("C:\\REMOTE\\OUT");
    EXPECT_TRUE(ReadRemoteExportFolder(folder));
    EXPECT_EQ(folder, "C:\\REMOTE\\OUT");
    EXPECT_TRUE(ui->Shown().empty());
}

// The Btrieve files are finalized before and after each test, so that no file left open by one
// test is met by the next.
class SysopFile : public ::testing::Test {
protected:
    void SetUp() override {
        FinalizeBtrFiles();
        titan::SetTableResourceProvider(resources::FindTableResource);
        data = machine.DataFolder();
    }
    void TearDown() override {
        FinalizeBtrFiles();
        titan::SetTableResourceProvider(nullptr);
    }
    // Sysop.lc with its one record (or none), made through the direct record layer.
    void MakeSysop(std::optional<char> dateFmt) {
        const TKeySegment key{0, 0, 1, 4, 0, 0, 1, 0};
        std::string message;
        // A record has 504 bytes: the key of 4 and the 500 of data written below. Offset 22 of the
        // whole record is therefore index 18 of the data.
        ASSERT_TRUE(CreateBtrFile(data + "\\Sysop.lc", 504, 1, message, false, std::span(&key, 1))) << message;
        // Leaving here gives a valid file without records, which is a different case from a
        // missing file.
        if (!dateFmt) return;
        OpenBtrFile(200, data + "\\Sysop.lc", 0);
        std::string record(500, ' ');
        record[22 - 4] = *dateFmt;  // offset 22 of the record; the data starts after its key
        InsertRec(200, record);
        // The file is closed so that ReadSysopDateFmt does its own opening and closing on it.
        CloseBtrFile(200);
    }
    testsupport::TempMachine machine;
    testsupport::ScriptedUi ui;
    std::string data;
};

TEST_F(SysopFile, TheDateFmtOfTheOneRecord) {
    // No file has been made yet, and its absence has a status of its own, apart from a failed
    // opening.
    EXPECT_EQ(ReadSysopDateFmt(data).status, SysopDateFmt::Status::Missing);

    MakeSysop('d');
    const SysopDateFmt read = ReadSysopDateFmt(data);
    EXPECT_EQ(read.status, SysopDateFmt::Status::Read);
    EXPECT_EQ(read.dateFmt, "d");
    // The file is closed again: it can be replaced as a whole, which an open file refuses.
    EXPECT_EQ(btrieve::DeleteDataFile(data + "\\Sysop.lc"), btrieve::StatusOk);
    EXPECT_TRUE(ui->Shown().empty());
}

TEST_F(SysopFile, AFileWithoutARecordReadsBlank) {
    MakeSysop(std::nullopt);
    // A file without a record still counts as read, with an empty letter, and ShortDateFormatFor
    // turns that into month first.
    const SysopDateFmt read = ReadSysopDateFmt(data);
    EXPECT_EQ(read.status, SysopDateFmt::Status::Read);
    EXPECT_EQ(read.dateFmt, "");
}

TEST_F(SysopFile, AFileThatIsNoDataFileCannotBeOpened) {
    std::ofstream(machine.HostPath(data + "\\Sysop.lc")) << "this is not a data file";
    const SysopDateFmt read = ReadSysopDateFmt(data);
    EXPECT_EQ(read.status, SysopDateFmt::Status::OpenFailed);
    // rfind with position 0 can only match at the start, so this checks that the error begins with
    // the status.
    EXPECT_EQ(read.error.rfind("Btrieve Status 30", 0), 0u) << read.error;  // not a data file
}

}  // namespace
