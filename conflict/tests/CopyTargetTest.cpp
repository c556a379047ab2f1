// The copy and move target in conflict file maintenance: the client and matter the user
// names, looked up, and the questions for codes that are not on file.
#include <gtest/gtest.h>

#include "conflict/CopyTarget.h"
#include "conflict/tests/ConflictKit.h"
#include "core/QvGlobals.h"

namespace conflicttest {
namespace {

// Checks the copy target's logic without a window: the client and matter codes go in as text, and
// the result carries labels, a proposed matter and where the focus should go. The fixture fills
// the client and case files and opens both tables on index "1" before a target is made. Questions
// are answered from a queue filled beforehand, and the texts shown are compared afterwards.
class CopyTargetTest : public ConflictTest {
protected:
    void SetUp() override {
        ResetGlobals();
        ConflictTest::SetUp();
        data->Clients({{{"Client Code", "ACME"}, {"Client Last Name", "Holdings"}, {"Client First Name", "Acme"}},
                       {{"Client Code", "BOND"}, {"Client Last Name", "Bond"}}});
        // The matters of ACME are entered as 12, then 5, so that entry order differs from key
        // order. BONE has a matter but no client record and sorts directly after BOND, so a lookup
        // for BOND that settled for the next key would wrongly find that matter.
        data->Cases({{{"Client Code", "ACME"}, {"Case Suffix", testsupport::Rj("12", 7)},
                      {"Description Line 1", "Patent dispute"}},
                     {{"Client Code", "ACME"}, {"Case Suffix", testsupport::Rj("5", 7)},
                      {"Description Line 1", "Warehouse lease"}},
                     {{"Client Code", "BONE"}, {"Case Suffix", testsupport::Rj("1", 7)}}});
        ASSERT_TRUE(dm->OpenTable(dm->Client2TB));
        dm->Client2TB.SetIndexName("1");
        ASSERT_TRUE(dm->OpenTable(dm->Case2TB));
        dm->Case2TB.SetIndexName("1");
    }
    void TearDown() override {
        ConflictTest::TearDown();
        ResetGlobals();
    }
};

TEST_F(CopyTargetTest, AClientOnFileOffersItsMattersAndItsFirstMatter) {
    conflict::TCopyTarget target(*dm);
    // Set beforehand to show that a client on file clears it.
    target.ConfCopyClientNotInList = true;
    const auto acme = target.CopyToClientExit(" acme");
    EXPECT_FALSE(acme.refocus);
    EXPECT_EQ(acme.clientLabel, "Acme Holdings");
    // Matters in key order: "     5" before "    12".
    EXPECT_EQ(acme.matterText, "5");
    EXPECT_FALSE(target.ConfCopyClientNotInList);
    int matters = 0;
    // The walk goes through the fixture's own table, so it shows that the client's exit left
    // Case2TB limited to ACME: two of the three matters.
    for (dm->Case2TB.First(); !dm->Case2TB.Eof(); dm->Case2TB.Next()) ++matters;
    EXPECT_EQ(matters, 2) << "only the client's matters";
    EXPECT_EQ(target.CopyToMatterExit("ACME", "12").matterLabel, "Patent dispute");
    EXPECT_EQ(target.CopyToMatterExit("ACME", " ").matterLabel, "Client code only");

    const auto bond = target.CopyToClientExit("BOND");
    EXPECT_EQ(bond.clientLabel, "Bond");
    // Tells a matter field that is to be emptied from one that is to be left alone.
    EXPECT_TRUE(bond.matterTextSet);
    EXPECT_EQ(bond.matterText, "") << "a client without matters";
    EXPECT_TRUE(ui->Texts().empty());
}

TEST_F(CopyTargetTest, CodesNotOnFileAreAskedAbout) {
    struct Case {
        const char* what;
        ui::ModalResult clientAnswer;
        bool refocus, notInList;
        std::string label;
    };
    const Case cases[] = {{"used", ui::mrYes, false, true, "Not in list"}, {"declined", ui::mrNo, true, false, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the question of the previous case, so that the comparison below sees this case's
        // alone.
        ui->ClearShown();
        conflict::TCopyTarget target(*dm);
        ui->PushAnswer(c.clientAnswer);
        const auto r = target.CopyToClientExit("NEWCO");
        EXPECT_EQ(ui->Texts(), std::vector<std::string>{"NEWCO is not an existing Client code. \rDo you wish to use it?"});
        EXPECT_EQ(r.refocus, c.refocus);
        EXPECT_EQ(r.clientLabel, c.label);
        EXPECT_EQ(target.ConfCopyClientNotInList, c.notInList);
    }

    // A client accepted though not on file: its matter is taken without a question.
    conflict::TCopyTarget target(*dm);
    ui->PushAnswer(ui::mrYes);
    target.CopyToClientExit("NEWCO");
    // The client question is cleared away so that the empty list below speaks for the matter
    // alone.
    ui->ClearShown();
    EXPECT_EQ(target.CopyToMatterExit("NEWCO", "7").matterLabel, "Not in matter list");
    EXPECT_TRUE(ui->Texts().empty());

    // A matter not on file for a client on file is asked about.
    target.CopyToClientExit("ACME");
    // The same target has just gone from the accepted NEWCO to ACME, which is on file, so an
    // unknown matter is asked about again.
    ui->PushAnswer(ui::mrNo);
    const auto declined = target.CopyToMatterExit("ACME", "99");
    EXPECT_EQ(declined.focus, "CopyToMatterDBLUC");
    EXPECT_EQ(ui->Texts().back(), "99 is not an existing Matter suffix. \rDo you wish to use it?");
    ui->PushAnswer(ui::mrYes);
    EXPECT_EQ(target.CopyToMatterExit("ACME", "99").matterLabel, "Not in matter list");

    // No client at all.
    ui->ClearShown();
    // A blank client is reported before the matter is considered, and the focus goes to the client
    // field.
    const auto none = target.CopyToMatterExit(" ", "5");
    EXPECT_EQ(none.focus, "CopyToClientDBLUC");
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"Enter a client code"});
}

}  // namespace
}  // namespace conflicttest
