/*
 * Runs the merge of narrative codes against real record files and checks its return value, the
 * texts shown and the records left behind. The fixture adds a program folder to the data folder it
 * inherits, and MergeFile puts the file to be merged there. A test fills the code table, queues
 * the answer to the confirmation, calls MergeUtbmsCodes and reads Ytable.lf back. The answer must
 * be queued first, because the question comes up inside the call.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/BtrFiles.h"
#include "platform/btrieve/Btrieve.h"
#include "platform/btrieve/btrv.h"
#include "tables/UtbmsMerge.h"
#include "tables/tests/TablesKit.h"

namespace {

using namespace tablestest;
using testsupport::Row;
using testsupport::Rows;

const std::string kProgramFolder = "C:\\QVPROG";
const std::string kNotNow = "The UTBMS codes may not be merged at this time";

Row Code(const std::string& letter, const std::string& code, const std::string& description,
         const std::string& groupType = " ") {
    return {{"type code", letter}, {"transaction type", groupType}, {"code", code}, {"Description", description}};
}

// Letter, group type, code and trimmed description of every record, in code order.
std::vector<std::string> Table(const testsupport::DataFolder& data) {
    std::vector<std::string> rows;
    for (const std::string& r : data.Records("Ytable.lf", 3)) {
        std::string description = r.substr(11, 120);
        // For an all-blank description find_last_not_of gives npos, and npos + 1 wraps to 0, so
        // the whole text is erased.
        description.erase(description.find_last_not_of(' ') + 1);
        // Skips the four-byte record number; the next six characters are letter, group type and
        // four-character code, as in "GFL120".
        rows.push_back(r.substr(4, 6) + "|" + description);
    }
    return rows;
}

class UtbmsMerge : public TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        std::filesystem::create_directories(machine.HostPath(kProgramFolder));
        // Attach copies nothing, so Vardel.nar exists only after a test calls MergeFile; the
        // missing-file case depends on that.
        program = std::make_unique<testsupport::DataFolder>(
            testsupport::DataFolder::Attach(kProgramFolder, data->TemplateFolder()));
    }
    // The supplied merge file with these records.
    void MergeFile(const Rows& rows) {
        program->CopyTemplate("Ytable.clo", "Vardel.nar");
        program->Insert("Vardel.nar", "SIMPLECD", rows);
    }
    std::unique_ptr<testsupport::DataFolder> program;
};

TEST_F(UtbmsMerge, AddsTheMissingCodesAndKeepsTheTablesOwn) {
    data->CodeTables({Code("N", "L110", "our own words"), Code("G", "L120", "a fee group", "F"),
                      Code("N", "abc", "reviewed file")});
    // Of these six rows three are added: L110 is already under N, and the last two lack a code or
    // a description. L120 still counts as missing, because the table has it only under G.
    MergeFile({Code("N", "L110", "Fact Investigation/Development"), Code("N", "L120", "Analysis/Strategy"),
               Code("X", "A101", "Plan and prepare for"), Code("N", " E1", "Copying"), Code("N", "", "no code"),
               Code("N", "E102", "")});
    ui->PushAnswer(ui::mrYes);
    EXPECT_EQ(MergeUtbmsCodes(kProgramFolder), 3);
    EXPECT_EQ(ui->Texts().back(), "3 narrative codes have been added.");
    EXPECT_EQ(Table(*data), (std::vector<std::string>{
                                "GFL120|a fee group",
                                "N A101|Plan and prepare for",  // whatever its letter in the merge file
                                "N E1  |Copying",               // the code trimmed
                                "N L110|our own words",
                                "N L120|Analysis/Strategy",
                                "N abc |reviewed file",
                            }));
    EXPECT_FALSE(IsFileOpen(YTableNum));
    EXPECT_FALSE(IsFileOpen(UtbmsMergeSlot));

    // A second merge finds every code there.
    const std::vector<std::string> merged = data->Records("Ytable.lf");
    ui->ClearShown();
    ui->PushAnswer(ui::mrYes);
    EXPECT_EQ(MergeUtbmsCodes(kProgramFolder), 0);
    EXPECT_EQ(ui->Texts().back(), "0 narrative codes have been added.");
    // Compares raw bytes, so a record deleted and added again under a new number would show up
    // too.
    EXPECT_EQ(data->Records("Ytable.lf"), merged);
}

TEST_F(UtbmsMerge, AFailurePartWayLeavesTheTableAsItWas) {
    data->CodeTables({Code("N", "abc", "reviewed file")});
    MergeFile({Code("N", "L110", "Fact Investigation/Development"), Code("N", "L120", "Analysis/Strategy"),
               Code("N", "L130", "Experts/Consultants")});
    const std::vector<std::string> before = data->Records("Ytable.lf");
    int inserts = 0;
    SetBtrCallHook([&](int op, void* pb, void* buffer, int* length, void* key, int keyNumber) {
        // The remainder drops a lock bias in the hundreds, so 102 counts as the insert 2. The
        // second insert gets its status without reaching BTRV; other calls pass through.
        if (op % 100 == btrieve::OpInsert && ++inserts == 2) return 18;  // the disk fills on the second
        return BTRV(op, pb, buffer, length, key, keyNumber);
    });
    ui->PushAnswer(ui::mrYes);
    EXPECT_EQ(MergeUtbmsCodes(kProgramFolder), std::nullopt);
    // The hook holds a reference to the local inserts, so it has to go before the test returns.
    SetBtrCallHook(nullptr);
    EXPECT_EQ(inserts, 2);
    EXPECT_EQ(data->Records("Ytable.lf"), before);
    ASSERT_EQ(ui->Texts().size(), 2u);
    EXPECT_NE(ui->Texts()[1].find(kNotNow), std::string::npos) << ui->Texts()[1];
    EXPECT_FALSE(IsFileOpen(YTableNum));

    // Nothing is left half done: the next merge adds all three.
    ui->PushAnswer(ui::mrYes);
    // Had the first insert of the failed run stayed in the table, this would be 2.
    EXPECT_EQ(MergeUtbmsCodes(kProgramFolder), 3);
}

TEST_F(UtbmsMerge, NothingHappensWhenDeclinedOrTheFileIsMissing) {
    data->CodeTables({Code("N", "abc", "reviewed file")});
    const std::vector<std::string> before = data->Records("Ytable.lf");
    ui->PushAnswer(ui::mrNo);
    EXPECT_EQ(MergeUtbmsCodes(kProgramFolder), std::nullopt);
    // The declined run showed one text, the question; this one shows the question and then the
    // message, which makes three.
    ui->PushAnswer(ui::mrYes);
    EXPECT_EQ(MergeUtbmsCodes(kProgramFolder), std::nullopt);
    const std::vector<std::string> texts = ui->Texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0],
              "Are you sure you want to merge \r\rthe UTBMS narrative description codes\r\rinto your narrative "
              "description code table?");
    EXPECT_EQ(texts[2], kProgramFolder + "\\Vardel.nar is missing.\r\r" + kNotNow +
                            "\r\rPlease contact Tamsel, Inc. for assistance.");
    EXPECT_EQ(data->Records("Ytable.lf"), before);
}

}  // namespace
