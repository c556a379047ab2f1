// The fixture builder of data folders (testsupport/DataFolder.h), which lays rows out
// by the same resources the templates are checked against.
#include "testsupport/DataFolder.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <stdexcept>

#include "platform/fs/Files.h"
#include "resources/tests/TemplateKit.h"
#include "testsupport/TempMachine.h"

namespace {

using testsupport::DataFolder;
using testsupport::FieldText;
using testsupport::Rj;

// Opens the folder's copy and its template side by side and compares specification and record
// count, so a copy that lost its starting records fails as well as one with other keys. The
// template is opened read-only, which keeps the comparison from changing it.
TEST(DataFolder, ANewFolderHoldsEveryDataFileAsItsTemplateMadeIt) {
    testsupport::TempMachine machine;
    const DataFolder data(machine.DataFolder());
    for (const auto& [file, clo] : DataFolder::Files()) {
        SCOPED_TRACE(file);
        templatetest::File made(data.PathOf(file));
        ASSERT_EQ(made.OpenStatus(), btrieve::StatusOk);
        templatetest::File from(templatetest::TemplatePath(clo), btrieve::OpenReadOnly);
        ASSERT_EQ(from.OpenStatus(), btrieve::StatusOk);
        EXPECT_EQ(made.Stat().spec, from.Stat().spec);
        EXPECT_EQ(made.Stat().recordCount, from.Stat().recordCount);
    }
    // Other tests build on these contents: the options record is changed in place, and the fee
    // header makes the first inserted transaction record number 2.
    EXPECT_EQ(data.Records("Sysop.lc").size(), 1u);
    EXPECT_EQ(data.Records("Fee.lf").size(), 1u);
    EXPECT_TRUE(data.Records("Hfee.lf").empty());
    EXPECT_TRUE(fs::FileExists("C:\\QVDATA\\YCLIENT.LF"));
}

// Checks the stored bytes at fixed offsets as well as through FieldText, so a mistake shared by
// the writing and the reading of a field would still show.
TEST(DataFolder, RowsAreLaidOutByTheirResource) {
    testsupport::TempMachine machine;
    const DataFolder data(machine.DataFolder());
    const auto numbers = data.Fees({
        {{"Client Code", "ACME"}, {"Case Suffix", Rj("1", 7)}, {"Type", "F"}, {"Transaction Date", "2025-01-14"},
         {"Actual Hours", "1.5"}, {"Billable $", "-12.50"}, {"Invoice Number", Rj("1001", 8)}},
    });
    ASSERT_EQ(numbers.size(), 1u);
    EXPECT_EQ(numbers[0], 2u);  // after the header
    const std::string fee = data.Records("Fee.lf").back();
    ASSERT_EQ(fee.size(), 80u);
    EXPECT_EQ(fee.substr(4, 14), "ACME         1");
    EXPECT_EQ(fee.substr(19, 6), "450114");
    // With two decimals -12.50 becomes the digits 1250; six bytes hold eleven digits and the sign
    // D, hence 00 00 00 01 25 0D. The length is passed because the literal begins with a zero
    // byte, which would otherwise end it at once.
    EXPECT_EQ(fee.substr(58, 6), std::string("\x00\x00\x00\x01\x25\x0D", 6));
    EXPECT_EQ(FieldText("FEES", fee, "Actual Hours"), "1.50");
    EXPECT_EQ(FieldText("FEES", fee, "Billable $"), "-12.50");
    EXPECT_EQ(FieldText("FEES", fee, "Invoice Number"), "    1001");
    EXPECT_EQ(FieldText("FEES", fee, "Employee Code"), "    ");
}

TEST(DataFolder, TheOptionsRecordAndTheFeeHeaderAreChangedInPlace) {
    testsupport::TempMachine machine;
    const DataFolder data(machine.DataFolder());
    data.SystemOptions({{"DateFmt", "D"}, {"LabelTab2", "70"}});
    data.LastInvoiceUsed("1301");
    const std::vector<std::string> options = data.Records("Sysop.lc");
    ASSERT_EQ(options.size(), 1u);
    EXPECT_EQ(options[0].substr(22, 1), "D");
    EXPECT_EQ(options[0].substr(350, 3), "70 ");
    EXPECT_EQ(options[0].substr(357, 5), "ACKUP");  // what the change did not name stays
    const std::vector<std::string> fees = data.Records("Fee.lf");
    ASSERT_EQ(fees.size(), 1u);
    // The number was given as 1301 and must come back right-justified in eight characters, while
    // the \x01 codes of the same record stay as the template made them.
    EXPECT_EQ(FieldText("FEEREC1", fees[0], "LastInvoiceUsed"), "    1301");
    EXPECT_EQ(FieldText("FEEREC1", fees[0], "ClientCode"), std::string(7, '\x01'));
}

TEST(DataFolder, ARefusedRowOrABadFieldStopsTheFixture) {
    testsupport::TempMachine machine;
    const DataFolder data(machine.DataFolder());
    data.Clients({{{"Client Code", "ACME"}}});
    struct Case {
        testsupport::Row row;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{{"Client Code", "ACME"}}, "status 5"},
        {{{"Client Kode", "X"}}, "has no field \"Client Kode\""},
        {{{"Client Code", "FAR TOO LONG"}}, "longer than its 7 characters"},
        {{{"Threshhold", "1000000"}}, "does not fit 3 packed bytes"},
    };
    for (const Case& c : cases) {
        try {
            // A refused insert and a refused value both have to arrive as a runtime_error;
            // ERecordValueError derives from it, so one handler serves the four cases.
            data.Clients({c.row});
            ADD_FAILURE() << "accepted " << c.message;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // TryInsert hands the status back instead of throwing. The single record counted afterwards
    // proves that none of the refused rows was stored.
    EXPECT_EQ(data.TryInsert("Yclient.lf", "YCLIENT", {{"Client Code", "ACME"}}), btrieve::StatusDuplicateKey);
    EXPECT_EQ(data.Records("Yclient.lf", 1).size(), 1u);
}

// Runs mkdata of this build on the test's workstation; its exit status.
int RunMkdata(std::vector<std::string> args) {
    const std::string program = std::string(QV_PROGRAM_DIR) + "/mkdata";
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    // The pointers go into the strings of args, so they are taken only after the program name was
    // inserted; an insert moves the strings and would leave earlier pointers dangling.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    // A child ended by a signal has no exit status and counts as -1, a value no real exit status
    // can have.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST(DataFolder, TheSampleFolderIsAConsistentSmallFirmAndIsKeptOnASecondRun) {
    testsupport::TempMachine machine;
    ASSERT_EQ(RunMkdata({"C:\\QVDATA"}), 0);
    const DataFolder data = DataFolder::Attach("C:\\QVDATA");
    EXPECT_EQ(data.Records("Yclient.lf", 1).size(), 4u);
    EXPECT_EQ(data.Records("Ycase.lf", 1).size(), 6u);
    EXPECT_EQ(data.Records("Yempl.lf", 1).size(), 3u);
    EXPECT_EQ(data.Records("Bill.lf", 3).size(), 3u);
    const std::vector<std::string> fees = data.Records("Fee.lf", 5);
    ASSERT_EQ(fees.size(), 9u);
    EXPECT_EQ(FieldText("FEEREC1", fees[0], "LastInvoiceUsed"), "    1002");
    // Every transaction belongs to a case of the folder.
    for (size_t i = 1; i < fees.size(); ++i) {
        // Key 1 of the case file is client code and suffix, the same 14 bytes a transaction holds
        // from offset 4. The loop starts at 1 because the header's codes belong to no case.
        templatetest::File cases(data.PathOf("Ycase.lf"));
        std::string record(cases.RecordLength(), '\0');
        EXPECT_EQ(cases.Call(btrieve::OpGetEqual, record, 1, fees[i].substr(4, 14)), btrieve::StatusOk) << fees[i].substr(4, 14);
    }

    // The added client tells the two runs apart: a plain second run keeps five clients, while
    // --force builds the folder again with its four.
    data.Clients({{{"Client Code", "MINE"}}});
    ASSERT_EQ(RunMkdata({"C:\\QVDATA"}), 0);
    EXPECT_EQ(data.Records("Yclient.lf", 1).size(), 5u);
    ASSERT_EQ(RunMkdata({"--force", "C:\\QVDATA"}), 0);
    EXPECT_EQ(data.Records("Yclient.lf", 1).size(), 4u);
}

}  // namespace
