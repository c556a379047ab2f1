// The side files in the data folder: each made from its template when missing (the
// deleted copies from the live file's), never over a file that is there, and opened as
// a table with its layout.
#include "maintenance/records/SideFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/QvGlobals.h"
#include "maintenance/records/SideRecs.h"
#include "maintenance/tests/SideRecKit.h"
#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"
#include "platform/titan/Table.h"
#include "testsupport/SilentAbort.h"

namespace {

using siderectest::SideRecTest;

class SideFiles : public SideRecTest {};

// The same eight files as in the table of the first test. Nothing ties the two lists together, so
// a new side file has to be added to both.
const TSideFile kAll[] = {TSideFile::Client,       TSideFile::ClientSave, TSideFile::CaseDesc,
                          TSideFile::CaseDescSave, TSideFile::CaseAddr,   TSideFile::CaseAddrSave,
                          TSideFile::FeeSplit,     TSideFile::TrDesc};

TEST_F(SideFiles, AMissingFileIsMadeFromItsTemplateAndOpensWithItsLayout) {
    struct Case {
        TSideFile file;
        const char* tableName;
        const char* templateName;
        int recordLength;
    };
    const Case cases[] = {
        {TSideFile::Client, "C:\\QVDATA\\YClient.lf;RES:YCLIENT", "Yclient.clo", 393},
        {TSideFile::ClientSave, "C:\\QVDATA\\ClntSave.lf;RES:YCLIENT", "Yclient.clo", 393},
        {TSideFile::CaseDesc, "C:\\QVDATA\\Cdesc.lf;RES:CASEDESC", "Cdesc.clo", 70},
        {TSideFile::CaseDescSave, "C:\\QVDATA\\CdescSav.lf;RES:CASEDESC", "Cdesc.clo", 70},
        {TSideFile::CaseAddr, "C:\\QVDATA\\CaseAddr.lf;RES:CASEADDR", "Caseaddr.clo", 359},
        {TSideFile::CaseAddrSave, "C:\\QVDATA\\AddrSave.lf;RES:CASEADDR", "Caseaddr.clo", 359},
        {TSideFile::FeeSplit, "C:\\QVDATA\\FSplit.lf;RES:FEESPLIT", "Fsplit.clo", 40},
        {TSideFile::TrDesc, "C:\\QVDATA\\TrDesc.lf;RES:TRDESC", "Trdesc.clo", 91},
    };
    for (const Case& c : cases) {
        const std::string path = SideFilePath(c.file);
        // The data folder starts out with the file in it. It has to go first, so that the bytes
        // compared below can only have come from EnsureSideFile.
        ASSERT_TRUE(fs::DeleteFile(path)) << path;
        EXPECT_EQ(SideTableName(c.file), c.tableName);

        EnsureSideFile(c.file);
        // A deleted copy is compared with the live file's template, ClntSave.lf with Yclient.clo
        // for example.
        EXPECT_EQ(fs::ReadFileBytes(path), fs::ReadFileBytes(PgmPath + "\\" + c.templateName)) << path;

        titan::TTable table;
        // Deleted a second time, because OpenSideTable has to make a missing file by itself,
        // without a call of EnsureSideFile before it.
        ASSERT_TRUE(fs::DeleteFile(path));
        OpenSideTable(table, c.file);
        EXPECT_TRUE(table.Active()) << path;
        EXPECT_EQ(table.RecordLength(), c.recordLength) << path;
        // No index was named in the call, so the table has to come up on key 1.
        EXPECT_EQ(table.IndexName(), "1");
        EXPECT_EQ(table.RecordCount(), 0) << path;
    }
}

TEST_F(SideFiles, AFileThatIsThereIsLeftAsItIs) {
    TClientRec client;
    client.ClientCode = "ACME";
    {
        // The table lives in its own block, so it is gone before the files are ensured and read
        // back.
        titan::TTable table;
        OpenSideTable(table, TSideFile::ClientSave);
        AppendSideRec(table, client);
    }
    for (TSideFile file : kAll) EnsureSideFile(file);
    const auto records = data.Records("ClntSave.lf");
    ASSERT_EQ(records.size(), 1u);
    // The first four bytes are the record's number. The client code follows in 7 bytes, so "ACME"
    // comes back with three blanks.
    EXPECT_EQ(records[0].substr(4, 7), "ACME   ");
}

TEST_F(SideFiles, WithoutItsTemplateAMissingFileIsNotMadeAndTheCallerIsTold) {
    // The program folder now points into the temporary machine, where the template is not to be
    // found.
    PgmPath = fs::ToWindowsPath(machine.ProgramFolder());
    ASSERT_TRUE(fs::DeleteFile(SideFilePath(TSideFile::CaseAddrSave)));
    titan::TTable table;
    EXPECT_EQ(testsupport::SilentAbortText([&] { OpenSideTable(table, TSideFile::CaseAddrSave); }),
              "The file " + PgmPath + "\\Caseaddr.clo is missing, so the data file " +
                  "C:\\QVDATA\\AddrSave.lf cannot be created.\r\r"
                  "Please contact Tamsel, Inc. for assistance.");
    // The abort must come before anything is made: no empty file stays behind, and the table stays
    // closed.
    EXPECT_FALSE(fs::FileExists(SideFilePath(TSideFile::CaseAddrSave)));
    EXPECT_FALSE(table.Active());
    // The files that are there need no template.
    for (TSideFile file : kAll)
        if (file != TSideFile::CaseAddrSave) EnsureSideFile(file);
}

}  // namespace
