/*
 * Checks the dated list of the suite's programs and the text for the last download. The fixture
 * writes small files with chosen ages into a temporary program folder, ReadSuiteFileDates turns
 * the folder into captioned entries, and NewestFileDate takes the latest date from them. An entry
 * whose file is not found stays in the list without a date. The download text follows the global
 * date format, which is therefore reset after a test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/AboutFiles.h"
#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"
#include "platform/rtl/FormatSettings.h"
#include "testsupport/LocalTime.h"
#include "testsupport/TempMachine.h"

namespace {

using testsupport::LocalTime;

class SuiteFiles : public ::testing::Test {
protected:
    void SetUp() override {
        machine.ProgramFolder();
        folder = fs::ProgramFolder();
    }
    void TearDown() override { rtl::ResetFormatSettings(); }
    void Put(const std::string& name, std::time_t when) {
        const std::string path = folder + "\\" + name;
        // The unnamed stream is closed at the end of this statement. The age has to be set after
        // that, since a later write would move the file's time again.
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
    // Three files are there, yet the list has 23 entries: its length does not depend on what is
    // found, so fixed indexes can be used below.
    ASSERT_EQ(dates.size(), 23u);
    EXPECT_EQ(dates[0].caption, "Account Status");
    EXPECT_EQ(dates[10].caption, "Help Files");
    EXPECT_FALSE(dates[10].date);
    EXPECT_EQ(dates[22].caption, "Transaction Entry & Maintenance");
    ASSERT_TRUE(dates[0].date && dates[11].date && dates[22].date);
    // LocalTime was given no hour for this file, and the result reads as noon.
    EXPECT_EQ(rtl::FormatDateTime("yyyy-mm-dd hh:nn", *dates[0].date), "2023-04-01 12:00");
    EXPECT_EQ(rtl::FormatDateTime("yyyy-mm-dd hh:nn", *dates[11].date), "2024-11-30 08:00");
    const std::optional<rtl::TDateTime> newest = NewestFileDate(dates);
    ASSERT_TRUE(newest);
    // Entries 11 and 22 share the day and differ in the hour, 8 against 17, so the time must count
    // in the comparison.
    EXPECT_EQ(*newest, *dates[22].date);

    // With no file found there is no newest date at all, rather than a zero date.
    EXPECT_FALSE(NewestFileDate(ReadSuiteFileDates(folder + "\\none")));
}

// The programs built here carry no ".exe"; the list finds each one as a start of it
// would, without regard to case, and a folder of a program's name is no program.
TEST_F(SuiteFiles, ProgramsAreFoundAsTheyAreStarted) {
    Put("qvlmain", LocalTime(2025, 1, 10));
    Put("Guardane", LocalTime(2025, 1, 11));
    Put("ENTROVO.EXE", LocalTime(2025, 1, 12));
    Put("qvwhelp.chm", LocalTime(2025, 1, 13));
    // This name merely begins like a program's, so it must not supply a date for the BESK entry in
    // the table below.
    Put("Besks.exe.bak", LocalTime(2025, 1, 14));
    std::filesystem::create_directories(machine.HostPath(folder + "\\Kestral"));
    std::filesystem::create_directories(machine.HostPath(folder + "\\Orvinne.exe"));
    const struct {
        const char* caption;
        const char* date;  // nothing: "Missing"
    } cases[] = {{"Main Menu", "2025-01-10"},
                 {"Security", "2025-01-11"},
                 {"Transaction Entry & Maintenance", "2025-01-12"},
                 {"Help Files", "2025-01-13"},
                 {"BESK Creation & Maintenance", nullptr},
                 {"Account Status", nullptr},
                 {"Phase Budgeting", nullptr}};
    const std::vector<SuiteFileDate> dates = ReadSuiteFileDates(folder);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        // Found by caption, so that the table need not follow the order of the list.
        const auto entry = std::find_if(dates.begin(), dates.end(),
                                        [&](const SuiteFileDate& d) { return d.caption == c.caption; });
        ASSERT_NE(entry, dates.end());
        if (c.date) {
            ASSERT_TRUE(entry->date);
            EXPECT_EQ(rtl::FormatDateTime("yyyy-mm-dd", *entry->date), c.date);
        } else {
            EXPECT_FALSE(entry->date);
        }
    }
}

TEST_F(SuiteFiles, TheLastDownloadKeepsItsRealYear) {
    // The format asks for two year digits and the text still shows four. The other formats below
    // show that order and padding are kept: 7 March 2005 gives 07/03/2005 with dd/mm/yy and
    // 3/7/2005 with M/d/yyyy.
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
