// "Delete temporary files" over a data folder of working files and data, some of them
// written on the day of the clean-up.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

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

    // A file of the data folder under exactly this name, a '\' in it included.
    void Put(const std::string& name, bool empty, std::time_t when) {
        const std::filesystem::path file = machine.HostPath(DataPath) / name;
        std::ofstream out(file, std::ios::binary);
        if (!empty) out << "lines";
        out.close();
        const timespec times[2] = {{0, UTIME_OMIT}, {when, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0) << name;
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

// A name holding '\' (left by an archive made on Windows, or planted by anyone who may
// write the data folder) is a file of the data folder: what is done is done to it, and
// nothing outside the folder is looked at or touched.
TEST_F(TempFiles, ANameHoldingABackslashIsOnlyThatFileOfTheDataFolder) {
    const struct {
        const char* planted;
        bool empty;
        bool plantedToday;
        const char* outside;  // where the name would lead as a path
        bool plantedGoes;
    } cases[] = {
        {"x\\..\\..\\WINDOWS\\qvtamsel.ini", true, false, "C:\\WINDOWS\\qvtamsel.ini", true},
        {"rd\\..\\..\\WINDOWS\\win.00", false, true, "C:\\WINDOWS\\win.00", false},
        {"MC\\..\\..\\WINDOWS\\mclist.txt", false, false, "C:\\WINDOWS\\mclist.txt", true},
    };
    int expected = 0;
    for (const auto& c : cases) {
        Put(c.planted, c.empty, c.plantedToday ? thisMorning : earlier);
        std::ofstream(machine.HostPath(c.outside), std::ios::binary) << "the workstation's own";
        ASSERT_TRUE(fs::SetFileAge(c.outside, earlier));
        if (c.plantedGoes) ++expected;
    }
    EXPECT_EQ(DeleteTemporaryFiles(today), expected);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.planted);
        EXPECT_TRUE(std::filesystem::exists(machine.HostPath(c.outside)));
        EXPECT_EQ(std::filesystem::exists(machine.HostPath(DataPath) / c.planted), !c.plantedGoes);
        // The date that counts is the planted file's own.
        EXPECT_EQ(IsFileFromToday(rtl::DateToStr(today), c.planted), c.plantedGoes || c.plantedToday);
    }
}

// Text that is no WSID widens no mask of this workstation's files.
TEST_F(TempFiles, AWsidThatIsNoWsidLeavesTheWorkstationMasksOut) {
    const char* kWorkstationLike[] = {"GC1234AB", "Gcodes.lf", "GC1234", "GC12345", "M12345AB", "Matters.lf", "M12345",
                                      "M123456"};
    for (const char* wsid : {"*", "..", "?", ""}) {
        SCOPED_TRACE(wsid);
        Wsid = wsid;
        for (const char* name : kWorkstationLike) Put(name, false, earlier);
        Put("RD1.00", false, earlier);
        EXPECT_EQ(DeleteTemporaryFiles(today), 1);
        EXPECT_FALSE(fs::FileExists(DataPath + "\\RD1.00"));
        for (const char* name : kWorkstationLike) EXPECT_TRUE(fs::FileExists(DataPath + "\\" + name)) << name;
    }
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
