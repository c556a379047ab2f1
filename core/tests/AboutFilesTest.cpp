#include <gtest/gtest.h>

#include <fstream>

#include "core/AboutFiles.h"
#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"
#include "platform/rtl/FormatSettings.h"
#include "testsupport/TempMachine.h"

namespace {

// The file time of a local date and time.
std::time_t LocalTime(int year, int month, int day, int hour = 12) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

class SuiteFiles : public ::testing::Test {
protected:
    void SetUp() override {
        machine.ProgramFolder();
        folder = fs::ProgramFolder();
    }
    void TearDown() override { rtl::ResetFormatSettings(); }
    void Put(const std::string& name, std::time_t when) {
        const std::string path = folder + "\\" + name;
        std::ofstream(machine.HostPath(path)) << "program";
        ASSERT_TRUE(fs::SetFileAge(path, when));
    }
    testsupport::TempMachine machine;
    std::string folder;
};

TEST_F(SuiteFiles, EachFileWithItsDateAndTheNewest) {
    Put("KESTRAL.EXE", LocalTime(2023, 4, 1));
    Put("qvlmain.exe", LocalTime(2024, 11, 30, 8));
    Put("Entrovo.exe", LocalTime(2024, 11, 30, 17));
    const std::vector<SuiteFileDate> dates = ReadSuiteFileDates(folder);
    ASSERT_EQ(dates.size(), 23u);
    EXPECT_EQ(dates[0].caption, "Account Status");
    EXPECT_EQ(dates[10].caption, "Help Files");
    EXPECT_FALSE(dates[10].date);
    EXPECT_EQ(dates[22].caption, "Transaction Entry & Maintenance");
    ASSERT_TRUE(dates[0].date && dates[11].date && dates[22].date);
    EXPECT_EQ(rtl::FormatDateTime("yyyy-mm-dd hh:nn", *dates[0].date), "2023-04-01 12:00");
    EXPECT_EQ(rtl::FormatDateTime("yyyy-mm-dd hh:nn", *dates[11].date), "2024-11-30 08:00");
    const std::optional<rtl::TDateTime> newest = NewestFileDate(dates);
    ASSERT_TRUE(newest);
    EXPECT_EQ(*newest, *dates[22].date);

    EXPECT_FALSE(NewestFileDate(ReadSuiteFileDates(folder + "\\none")));
}

TEST_F(SuiteFiles, TheLastDownloadKeepsItsRealYear) {
    rtl::FormatSettings.ShortDateFormat = "mm/dd/yy";
    EXPECT_EQ(LastDownloadText(rtl::EncodeDate(2024, 11, 30)), "Last Download 11/30/2024");
    // A file from the last century is not dated a hundred years ahead.
    EXPECT_EQ(LastDownloadText(rtl::EncodeDate(1999, 12, 31)), "Last Download 12/31/1999");
    rtl::FormatSettings.ShortDateFormat = "dd/mm/yy";
    EXPECT_EQ(LastDownloadText(rtl::EncodeDate(2005, 3, 7)), "Last Download 07/03/2005");
    rtl::FormatSettings.ShortDateFormat = "M/d/yyyy";
    EXPECT_EQ(LastDownloadText(rtl::EncodeDate(2005, 3, 7)), "Last Download 3/7/2005");
}

}  // namespace
