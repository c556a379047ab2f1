// The sample data folder that ./run.sh makes is a firm's first day: every code it holds
// passes the code table's own save rules, so that the first edit of any row is not
// refused for a field the sample left blank.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "core/BtrFiles.h"
#include "core/QvGlobals.h"
#include "platform/win/Process.h"
#include "tables/CodeTable.h"
#include "tables/tests/TablesKit.h"

namespace {

using namespace tablestest;

class SampleFirmTest : public TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        DataPath = dataPath;
        ModuleFlags[ModSecurity] = 1;
        FileRights.fill("Y");
    }
    void TearDown() override {
        ModuleFlags[ModSecurity] = 0;
        FileRights.fill("");
        TablesTest::TearDown();
    }
};

TEST_F(SampleFirmTest, EveryCodeOfTheSampleFolderPassesItsTablesSaveRules) {
    FinalizeBtrFiles();
    win::Process maker =
        win::StartProgram(std::string(QV_PROGRAM_DIR) + "/mkdata", {"--force", dataPath});
    ASSERT_TRUE(maker.Valid());
    maker.WaitForExit();
    std::uint32_t status = 1;
    ASSERT_TRUE(maker.GetExitCode(status));
    ASSERT_EQ(status, 0u);

    TCodeTable t(dataPath);
    int checked = 0;
    for (const codetable::TableKind& kind : codetable::Tables()) {
        const std::string_view groups = kind.letter == 'G' ? codetable::GroupLetters : "F";
        for (const char group : groups) {
            ASSERT_TRUE(t.ChooseTable(kind.letter, group)) << kind.letter;
            for (t.TableTB.First(); !t.TableTB.Eof(); t.TableTB.Next()) {
                const std::string code = t.TableTB.FieldByName("code").AsString();
                t.TableTB.Edit();
                std::string failed;
                EXPECT_TRUE(t.CheckSave(failed)) << kind.letter << group << " " << code << ": " << failed;
                t.TableTB.Cancel();
                ++checked;
            }
        }
    }
    EXPECT_TRUE(ui->Texts().empty()) << ui->Texts().front();
    EXPECT_GE(checked, 10) << "the sample's codes were read";
}

}  // namespace
