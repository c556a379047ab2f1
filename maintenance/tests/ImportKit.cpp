/*
 * Puts an import test into a known state, feeds it input files, and reads back what the import
 * wrote as text that can be compared. SetUp has to run first, because it fills dataPath, from
 * which ToFile and Input build their paths. The clock and the print settings are shared by the
 * whole test program, so TearDown resets them for the next test. The three named dumps only choose
 * a file, a resource and a column order; Dump does the reading and joining.
 */
#include "maintenance/tests/ImportKit.h"

#include <fstream>

#include "core/FileDates.h"
#include "core/PrntDefLogic.h"
#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "platform/fs/Files.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/win/Registry.h"
#include "testsupport/QtApp.h"

namespace importtest {

// Binary mode keeps each "\r\n" as it is on disk, which the tests compare byte for byte. A file
// that cannot be opened reads as an empty string, not as an error.
std::string ReadHost(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void ImportTest::SetUp() {
    SideRecTest::SetUp();
    testsupport::QtApp();
    rtl::ResetFormatSettings();
    // The time is a fraction of a day: 9/24 + 30/1440 is about 0.3958, or 9:30. The clock must be
    // set before SysDate is taken from rtl::Now().
    rtl::SetClockForTest(rtl::EncodeDate(2026, 12, 27) + 9.0 / 24 + 30.0 / 1440);
    // The working date as the main window's start-up takes it.
    SysDate = rtl::Now();
    SetSysDateStr();
    ResetPrintingChoices();
    dataPath = DataPath;
    fs::ForceDirectories(dataPath + "\\IN.2026");
    ASSERT_TRUE(win::Registry().CreateKey(HostKey));
}

void ImportTest::TearDown() {
    ResetPrintingChoices();
    rtl::SetClockForTest(std::nullopt);
    SideRecTest::TearDown();
}

// The print globals change when the returned function is called, not when ToFile is. It keeps
// copies of both strings but only a pointer to the fixture, so it must not outlive the test.
std::function<void(int, int)> ImportTest::ToFile(const std::string& name, const std::string& pageLength) {
    return [this, name, pageLength](int, int rptNum) {
        EXPECT_EQ(rptNum, 44);
        PrintDest = 100;
        PrintFullName = dataPath + "\\" + name;
        PrintPageLen = pageLength;
        PrintSizeCode = "R";
    };
}

// A failed write marks the test as failed but still returns the path, so the test goes on.
std::string ImportTest::Input(const std::string& name, const std::string& bytes) {
    const std::string path = dataPath + "\\IN.2026\\" + name;
    EXPECT_TRUE(fs::WriteFileAtomic(path, bytes));
    return path;
}

std::string ImportTest::InputFixture(const std::string& name, const std::string& fixture) {
    return Input(name, ReadHost(kGolden / fixture));
}

// ReadHost opens host paths, so the Windows path is translated first.
std::string ImportTest::DataText(const std::string& winPath) { return ReadHost(machine.HostPath(winPath)); }

std::string ImportTest::Dump(const std::string& fileName, const std::string& resource,
                             const std::vector<std::string>& fields) {
    std::string out;
    for (const std::string& record : data.Records(fileName, 1)) {
        // Values keep their padding, so a description line starts "SMITH  |     29|05|".
        for (std::size_t i = 0; i < fields.size(); ++i)
            out += (i ? "|" : "") + testsupport::FieldText(resource, record, fields[i]);
        out += "\n";
    }
    return out;
}

std::string ImportTest::ClientDump() {
    return Dump("Yclient.lf", "YCLIENT",
                {"Client Code", "First 6 Last Name", "Client First Name", "Client Last Name", "Second Name Line",
                 "Address Line 1", "Address Line 2", "City", "State Zip Country", "Phone 1", "Phone 2", "Office Code",
                 "CCA", "Client Type 1", "Client Type 2", "Billing Rate Code", "Sales Tax", "Finance Charge",
                 "Alt Billing Format", "Unassigned", "Threshhold"});
}

std::string ImportTest::CaseDump() {
    return Dump("Ycase.lf", "YCASE",
                {"Client Code",       "Case Suffix",       "Alternate ID",     "Alt Billing Format", "Description Line 1",
                 "Resp Atty 1",       "Resp Atty 2",       "Resp Atty 3",      "Department Code",    "Case Type 1",
                 "Case Type 2",       "Case Type 3",       "Sales Tax",        "Finance Charge",     "Statement Msg Code",
                 "Fee BCC",           "Cost BCC",          "Case Status 1",    "Case Status 2",      "Billing Rate Code",
                 "Ret Transfer Code", "LeftJustCaseSuffix", "First 10 Client Last", "Client Coord Atty", "Threshhold",
                 "Fee Budget $",      "Cost Budget $",     "Retainer Min $",   "Date Opened",        "Date Last Update",
                 "Date Last Payment", "Date Closed",       "CTD act fees",     "CTD fee hours",      "CaseClient",
                 "RJCaseClient"});
}

std::string ImportTest::CaseDescDump() { return Dump("Cdesc.lf", "CASEDESC", {"ClientCode", "CaseSuffix", "DescNum", "Descr"}); }

}  // namespace importtest
