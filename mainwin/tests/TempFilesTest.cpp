// "Delete temporary files" over a data folder of working files and data, some of them
// written on the day of the clean-up.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/QvGlobals.h"
#include "mainwin/TempFiles.h"
#include "platform/fs/Files.h"
#include "platform/rtl/DateUtils.h"
#include "testsupport/LocalTime.h"
#include "testsupport/TempMachine.h"

namespace {

using testsupport::LocalTime;

class TempFiles : public ::testing::Test {
protected:
    TempFiles() {
        ResetGlobals();
        DataPath = machine.DataFolder();
        Wsid = "AB";
    }
    ~TempFiles() override { ResetGlobals(); }

    void Put(const std::string& name, bool empty, std::time_t when) {
        std::ofstream out(machine.HostPath(DataPath + "\\" + name), std::ios::binary);
        if (!empty) out << "lines";
        out.close();
        ASSERT_TRUE(fs::SetFileAge(DataPath + "\\" + name, when));
    }

    testsupport::TempMachine machine;
    const rtl::TDateTime today = rtl::EncodeDate(2025, 3, 14);
    const std::time_t earlier = LocalTime(2025, 3, 10, 12);
    const std::time_t thisMorning = LocalTime(2025, 3, 14, 9);
};

TEST_F(TempFiles, OnlyTheWorkingFilesOfEarlierDaysGo) {
    const struct {
        const char* name;
        bool empty;
        bool fromToday;
        bool deleted;
    } cases[] = {
        {"RD1234.00", false, false, true},   {"rdstat01.00", false, false, false}, {"RD5.00", false, true, false},
        {"GC1234AB", false, false, true},    {"GC1234CD", false, false, false},    {"EMPTY.TXT", true, false, true},
        {"NOEXT", true, false, true},        {"NOTES.TXT", false, false, false},   {"BLANK.LOG", true, true, false},
        {"MCLIST.TXT", false, false, true},  {"MXLIST.TXT", false, false, false},  {"MCDEL9.TXT", false, false, false},
        {"SORT123.X", false, false, true},   {"OLD.SRT", false, false, true},      {"M12DAT34.TMP", false, false, true},
        {"M12345AB", false, false, true},    {"M12345CD", false, false, false},
    };
    int expected = 0;
    for (const auto& c : cases) {
        Put(c.name, c.empty, c.fromToday ? thisMorning : earlier);
        if (c.deleted) ++expected;
    }
    // A folder of a working file's name is no file.
    std::filesystem::create_directories(machine.HostPath(DataPath + "\\RD9.00"));

    EXPECT_EQ(DeleteTemporaryFiles(today), expected);
    for (const auto& c : cases) EXPECT_EQ(fs::FileExists(DataPath + "\\" + c.name), !c.deleted) << c.name;
    EXPECT_TRUE(fs::DirectoryExists(DataPath + "\\RD9.00"));
    EXPECT_EQ(DeleteTemporaryFiles(today), 0) << "nothing is left to go";
}

TEST_F(TempFiles, AFileOfUnknownAgeCountsAsTodays) {
    EXPECT_TRUE(IsFileFromToday(rtl::DateToStr(today), "NOSUCH.00"));
    Put("RD1.00", false, earlier);
    EXPECT_FALSE(IsFileFromToday(rtl::DateToStr(today), "RD1.00"));
    EXPECT_TRUE(IsFileFromToday(rtl::DateToStr(rtl::EncodeDate(2025, 3, 10)), "RD1.00"));
}

TEST_F(TempFiles, TheCountIsSaidInTheSingularForOneFile) {
    EXPECT_EQ(TemporaryFilesDeletedText(0), "0 temporary files have been successfully deleted.");
    EXPECT_EQ(TemporaryFilesDeletedText(1), "1 temporary file has been successfully deleted.");
    EXPECT_EQ(TemporaryFilesDeletedText(12), "12 temporary files have been successfully deleted.");
}

}  // namespace
