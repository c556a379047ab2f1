/*
 * Checks how a data folder is split into drive and path fields and kept in a workstation's
 * one-record table. The fixture points PgmPath at a temporary program folder and sets Wsid to 07,
 * which makes the table file qvdir07. Tests save through TRegDM, then read the file back through a
 * table of their own, and ScriptedUi holds the messages for refusals.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/QvGlobals.h"
#include "core/RegDMu.h"
#include "platform/fs/Paths.h"
#include "platform/titan/Table.h"
#include "resources/Resources.h"
#include "testsupport/DataFolder.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempMachine.h"

namespace {

class QvdirRecord : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes first so that it cannot undo the PgmPath and Wsid set below.
        ResetGlobals();
        titan::SetTableResourceProvider(resources::FindTableResource);
        PgmPath = fs::ToWindowsPath(machine.ProgramFolder());
        Wsid = "07";
    }
    void TearDown() override {
        titan::SetTableResourceProvider(nullptr);
        ResetGlobals();
    }
    void CopyTemplate() {
        std::filesystem::copy_file(
            std::filesystem::path(testsupport::DataFolder::BuiltProgramFolder()) / "QvdirWsid.clo",
            machine.ProgramFolder() / "QvdirWsid.clo");
    }
    // The record's fields as stored, and how many records the file has.
    TQvdirValues Stored(int* count = nullptr) {
        // A separate table object reads the record back, so the checks see what was stored and not
        // what TRegDM may still hold.
        titan::TTable t;
        t.SetTableName(QvdirTableName());
        t.Open();
        if (count) *count = t.RecordCount();
        t.First();
        return {t.FieldByName("DataPathDescription").AsString(), t.FieldByName("DataDrive").AsString(),
                t.FieldByName("DataPath").AsString()};
    }

    testsupport::TempMachine machine;
    testsupport::ScriptedUi ui;
};

TEST(QvdirFields, TheDriveAndPathSplitAsTheRecordKeepsThem) {
    struct Case {
        std::string folder, drive, path;
    };
    // The drive is the first two characters. In the rest only the leading backslash turns into a
    // slash, so F:\LAW\DATA gives F: and /LAW\DATA.
    const Case cases[] = {
        {"F:\\LAW\\DATA", "F:", "/LAW\\DATA"},
        {"C:\\QVDATA", "C:", "/QVDATA"},
        {"c:\\qvdata", "c:", "/qvdata"},  // stored as given
        {"F:\\A", "F:", "/A"},
    };
    for (const Case& c : cases) {
        const TQvdirValues v = QvdirValuesOf("Main", c.folder);
        EXPECT_EQ(v.DataDrive, c.drive) << c.folder;
        EXPECT_EQ(v.DataPath, c.path) << c.folder;
        EXPECT_EQ(v.DataPathDescription, "Main");
    }
}

TEST(QvdirFields, AFolderFitsOnlyWhenItsPathFitsTheFieldWhole) {
    // The whole folder has 29 characters: two go to the drive and 27 fill the path field exactly.
    // One more is refused, not cut off.
    const std::string fits = "F:\\" + std::string(26, 'A');  // "/" and 26 characters: 27
    EXPECT_TRUE(QvdirPathFits(fits));
    EXPECT_FALSE(QvdirPathFits(fits + "B"));
    EXPECT_EQ(QvdirValuesOf("", fits).DataPath.size(), static_cast<std::size_t>(QvdirDataPathSize));
}

TEST_F(QvdirRecord, AFirstSaveMakesTheFileFromItsTemplateAndALaterSaveEditsIt) {
    CopyTemplate();
    TRegDM dm;
    // No qvdir07 exists yet, so this save has to create it from the template before it can store
    // the record.
    ASSERT_TRUE(dm.SaveQvdirRecord("Main data", "F:\\LAW\\DATA"));
    EXPECT_TRUE(std::filesystem::exists(machine.ProgramFolder() / "qvdir07"));
    int count = 0;
    TQvdirValues v = Stored(&count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(v.DataPathDescription, "Main data");
    EXPECT_EQ(v.DataDrive, "F:");
    EXPECT_EQ(v.DataPath, "/LAW\\DATA");

    ASSERT_TRUE(dm.SaveQvdirRecord("Archive", "C:\\OLD"));
    v = Stored(&count);
    EXPECT_EQ(count, 1) << "still the one record";
    EXPECT_EQ(v.DataPathDescription, "Archive");
    EXPECT_EQ(v.DataPath, "/OLD");
    EXPECT_FALSE(dm.QvDirTB.Active()) << "closed after each save";
    EXPECT_TRUE(ui->Texts().empty());
}

TEST_F(QvdirRecord, WithoutItsTemplateTheRecordCannotBeMade) {
    TRegDM dm;
    EXPECT_FALSE(dm.SaveQvdirRecord("Main", "C:\\QVDATA"));
    // A failed creation both returns false and shows one message naming the file.
    EXPECT_EQ(ui->Texts(), (std::vector<std::string>{"Unable to create file " + PgmPath + "\\Qvdir07\r" +
                                                     ContactSuffix}));
}

TEST_F(QvdirRecord, ATooLongFolderIsRefusedWithItsLength) {
    // This folder has 31 characters, 29 of them after the drive, where the field holds 27. The
    // limit of 29 in the message counts the two drive characters as well.
    ShowDataPathTooLong("F:\\A\\VERY\\LONG\\DATA\\FOLDER\\PATH");
    ASSERT_EQ(ui->Texts().size(), 1u);
    EXPECT_EQ(ui->Texts()[0],
              "The data directory path F:\\A\\VERY\\LONG\\DATA\\FOLDER\\PATH is too long to be recorded for this "
              "workstation.\r\rA data directory path may have at most 29 characters. Please choose a data "
              "directory with a shorter path.");
}

}  // namespace
