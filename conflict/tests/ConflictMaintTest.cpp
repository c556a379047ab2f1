// Conflict file maintenance: the guards and rights of the grid, copying and moving
// selected entries with the duplicate question, and deleting them.
#include <gtest/gtest.h>

#include <map>

#include "conflict/ConflictMaint.h"
#include "conflict/ConflictText.h"
#include "conflict/tests/ConflictKit.h"
#include "conflict/tests/ConflictStation.h"
#include "core/QvGlobals.h"
#include "platform/btrieve/Btrieve.h"
#include "platform/fs/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/titan/DbErrors.h"

namespace conflicttest {
namespace {

using conflict::TConflictMaint;

class ConflictMaintTest : public ConflictTest {
protected:
    void SetUp() override {
        ResetGlobals();
        ConflictTest::SetUp();
        maint = std::make_unique<TConflictMaint>(*dm);
    }
    void TearDown() override {
        maint.reset();
        ConflictTest::TearDown();
        ResetGlobals();
    }
    void Security(const std::string& r41, const std::string& r42, const std::string& r43) {
        ModuleFlags[ModSecurity] = 1;
        FileRights[41] = r41;
        FileRights[42] = r42;
        FileRights[43] = r43;
    }
    void Open() {
        ASSERT_TRUE(maint->OpenConf4Table());
        maint->DoAll();
    }
    // Selects the rows of these last names, in this order.
    void Select(const std::vector<std::string>& lastNames) {
        titan::TTable& t = maint->Conflict4TB;
        for (const std::string& name : lastNames) {
            bool found = false;
            for (t.First(); !t.Eof() && !found; t.Next())
                if (t.FieldByName("LastNameAsEntered").AsString() == name) {
                    maint->Selection.push_back(conflict::TConflictRow::Current(t));
                    found = true;
                }
            ASSERT_TRUE(found) << name;
        }
    }
    // Every entry as "client-matter last first rel comment", in key 1 order.
    std::vector<std::string> Entries() {
        std::vector<std::string> out;
        for (const std::string& r : data->Records("Conflict.lc", 1))
            out.push_back(rtl::Trim(r.substr(4, 7)) + "-" + rtl::Trim(r.substr(11, 7)) + " " +
                          rtl::Trim(r.substr(48, 30)) + " " + rtl::Trim(r.substr(103, 20)) + " " +
                          rtl::Trim(r.substr(123, 5)) + " " + rtl::Trim(r.substr(128, 50)));
        return out;
    }
    std::unique_ptr<TConflictMaint> maint;
};

// Two entries go to a matter that already holds the first of them by name. The
// question comes once; a declined copy is not written, and a move keeps its source
// unless the target holds the very same entry.
TEST_F(ConflictMaintTest, CopyAndMoveWithADuplicate) {
    struct Case {
        int mode;
        ui::ModalResult answer;
        std::string stored;  // the relationship of the target's own Smith
        std::vector<std::string> entries;
    };
    const std::vector<Case> cases = {
        {conflict::ccCopy, ui::mrNo, "ADV", {"A-1 Jones Bob  ", "A-1 Smith Ann ADV ", "B-2 Jones Bob  ", "B-2 Smith Ann ADV "}},
        {conflict::ccCopy, ui::mrYes, "ADV",
         {"A-1 Jones Bob  ", "A-1 Smith Ann ADV ", "B-2 Jones Bob  ", "B-2 Smith Ann ADV ", "B-2 Smith Ann ADV "}},
        // Declined, and the stored Smith differs in relationship: the source stays.
        {conflict::ccMove, ui::mrNo, "OPP", {"A-1 Smith Ann ADV ", "B-2 Jones Bob  ", "B-2 Smith Ann OPP "}},
        // Declined, the stored Smith is the same entry: nothing is lost by moving it.
        {conflict::ccMove, ui::mrNo, "ADV", {"B-2 Jones Bob  ", "B-2 Smith Ann ADV "}},
        {conflict::ccMove, ui::mrYes, "OPP", {"B-2 Jones Bob  ", "B-2 Smith Ann OPP ", "B-2 Smith Ann ADV "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.answer) + " " + c.stored);
        maint.reset();
        dm.reset();
        data = std::make_unique<testsupport::DataFolder>(dataPath);
        dm = std::make_unique<conflict::TConfDM>(dataPath);
        maint = std::make_unique<TConflictMaint>(*dm);
        Conflict("A", "1", "Smith", "Ann", "ADV");
        Conflict("A", "1", "Jones", "Bob");
        Conflict("B", "2", "Smith", "Ann", c.stored);
        Open();
        ASSERT_TRUE(maint->OpenCopyOrMove(c.mode));
        Select({"Smith", "Jones"});
        ui->PushAnswer(ui::mrYes);
        ui->PushAnswer(c.answer);
        maint->CopyBBClick(false, "b", "2");
        const std::string word = c.mode == conflict::ccCopy ? "COPIED" : "MOVED";
        EXPECT_EQ(ui->Texts(), (std::vector<std::string>{
                                   "2 items will be " + word + " to b-2.\rIs this what you wish to do?",
                                   "You have an entry in b-2 with this first and last name\rAnn SMITH\r"
                                   "Do you wish to add another?"}));
        EXPECT_EQ(Entries(), c.entries);
        EXPECT_TRUE(maint->Selection.empty());
        ui->ClearShown();
    }
}

// A move onto the entries' own client and matter has nothing to move: they are never
// copied onto themselves, nor asked about, nor deleted; the others of the selection go.
TEST_F(ConflictMaintTest, AMoveOntoTheOwnMatterLeavesThoseEntriesAsTheyAre) {
    Conflict("A", "1", "Smith", "Ann", "ADV");
    Conflict("A", "1", "Jones", "Bob");
    Conflict("A", "2", "Brown", "Cy");
    Open();
    ASSERT_TRUE(maint->OpenCopyOrMove(conflict::ccMove));
    Select({"Smith", "Jones", "Brown"});
    ui->PushAnswer(ui::mrYes);
    maint->CopyBBClick(false, "a", "1");
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"3 items will be MOVED to a-1.\rIs this what you wish to do?"});
    EXPECT_EQ(Entries(), (std::vector<std::string>{"A-1 Brown Cy  ", "A-1 Jones Bob  ", "A-1 Smith Ann ADV "}));
}

// Another workstation deletes selected and unselected entries, before Move is pressed or
// while its question is open, and may add an entry that takes the place of a deleted
// one. Nothing is lost, nothing is moved or deleted that was not selected, and the rows
// gone are said to be left out.
TEST_F(ConflictMaintTest, AMoveWhileAnotherStationDeletesEntries) {
    const std::string gone = "1 of the selected items was changed or deleted at another workstation; it has been left out.";
    const auto question = [](int n) {
        return std::to_string(n) + " items will be MOVED to B-2.\rIs this what you wish to do?";
    };
    struct Case {
        const char* what;
        bool whileAsked;
        std::vector<std::string> deletes;  // last names
        std::vector<std::string> adds;
        std::vector<std::string> texts, entries;
    };
    const std::vector<std::string> grayAndSmith = {"B-2 Gray Di  ", "B-2 Smith Ann  "};
    const std::vector<std::string> intruderStays = {"A-1 Intruder Eve  ", "B-2 Jones Bob  ", "B-2 Smith Ann  "};
    const std::vector<Case> cases = {
        {"a selected and an unselected entry, before", false, {"Jones", "Brown"}, {}, {gone, question(2)}, grayAndSmith},
        {"the same while asked", true, {"Jones", "Brown"}, {}, {question(3), gone}, grayAndSmith},
        // Gray was the last record: the entry added next takes its place and its number.
        {"the last, then one added, before", false, {"Brown", "Gray"}, {"A|1|Intruder|Eve"}, {gone, question(2)},
         intruderStays},
        {"the same while asked", true, {"Brown", "Gray"}, {"A|1|Intruder|Eve"}, {question(3), gone}, intruderStays},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        maint.reset();
        dm.reset();
        data = std::make_unique<testsupport::DataFolder>(dataPath);
        dm = std::make_unique<conflict::TConfDM>(dataPath);
        maint = std::make_unique<TConflictMaint>(*dm);
        std::map<std::string, std::uint32_t> number;
        for (const auto& [last, first] : std::vector<std::pair<std::string, std::string>>{
                 {"Brown", "Cy"}, {"Smith", "Ann"}, {"Jones", "Bob"}, {"Gray", "Di"}})
            number[last] = Conflict("A", "1", last, first);
        Open();
        ASSERT_TRUE(maint->OpenCopyOrMove(conflict::ccMove));
        Select({"Smith", "Gray", "Jones"});
        std::vector<std::uint32_t> deletes;
        for (const std::string& last : c.deletes) deletes.push_back(number[last]);
        const auto station = [&] { EXPECT_EQ(OtherStation(dataPath, deletes, c.adds), 0); };
        if (c.whileAsked) {
            ui->PushAnswer(ui::mrYes, station);
        } else {
            station();
            ui->PushAnswer(ui::mrYes);
        }
        maint->CopyBBClick(false, "B", "2");
        EXPECT_EQ(ui->Texts(), c.texts);
        EXPECT_EQ(Entries(), c.entries);
        ui->ClearShown();
    }
}

// While the move writes, the conflict file is its own: another station cannot delete a
// selected entry until the move has ended (here while the move asks about a copy it could
// not save), and can after it.
TEST_F(ConflictMaintTest, WhileAMoveWritesAnotherStationWaits) {
    const std::uint32_t smith = Conflict("A", "1", "Smith", "Ann");
    Conflict("A", "1", "Jones", "Bob");
    Open();
    ASSERT_TRUE(maint->OpenCopyOrMove(conflict::ccMove));
    Select({"Smith", "Jones"});
    int posts = 0;
    dm->Conflict2TB.BeforePost = [&posts](titan::TTable&) {
        if (++posts == 1) throw titan::EDatabaseError("disk full");
    };
    int meanwhile = -1;
    ui->PushAnswer(ui::mrYes);
    ui->PushAnswer(ui::mrOk, [&] { meanwhile = OtherStation(dataPath, {smith}); });
    maint->CopyBBClick(false, "C", "");
    EXPECT_EQ(meanwhile, btrieve::StatusFileLocked);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"A-1 Smith Ann  ", "C- Jones Bob  "}));
    EXPECT_EQ(OtherStation(dataPath, {smith}), 0);
    EXPECT_EQ(Entries(), std::vector<std::string>{"C- Jones Bob  "});
}

TEST_F(ConflictMaintTest, AMoveNeedsBothTheAddAndTheDeleteRight) {
    Conflict("A", "1", "Smith", "Ann");
    Open();
    struct Case {
        std::string r42, r43;
        bool allowed;
    };
    for (const Case& c : std::vector<Case>{{"Y", "N", false}, {"N", "Y", false}, {"Y", "Y", true}}) {
        SCOPED_TRACE(c.r42 + c.r43);
        Security("Y", c.r42, c.r43);
        EXPECT_EQ(maint->OpenCopyOrMove(conflict::ccMove), c.allowed);
        EXPECT_EQ(ui->Texts(), c.allowed ? std::vector<std::string>{} : std::vector<std::string>{NoAccessMsg});
        EXPECT_EQ(maint->ConfCopyMode, c.allowed ? conflict::ccMove : conflict::ccNone);
        maint->ExitCopyMove();
        ui->ClearShown();
    }
    Security("Y", "N", "Y");
    EXPECT_FALSE(maint->OpenCopyOrMove(conflict::ccCopy));
}

TEST_F(ConflictMaintTest, AFailedSecondSaveCancelledMovesOnlyTheFirst) {
    Conflict("A", "1", "Smith", "Ann");
    Conflict("A", "1", "Jones", "Bob");
    Conflict("A", "1", "Brown", "Cy");
    Open();
    ASSERT_TRUE(maint->OpenCopyOrMove(conflict::ccMove));
    Select({"Smith", "Jones", "Brown"});
    int posts = 0;
    dm->Conflict2TB.BeforePost = [&posts](titan::TTable&) {
        if (++posts == 2) throw titan::EDatabaseError("disk full");
    };
    ui->PushAnswer(ui::mrYes);
    ui->PushAnswer(ui::mrCancel);
    maint->CopyBBClick(false, "C", "");
    ASSERT_EQ(ui->Texts().size(), 2u);
    EXPECT_EQ(ui->Texts()[1], "Unable to post to Conflict file.\rC- Jones " + conflict::LeftIn("Bob", 20));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"A-1 Brown Cy  ", "A-1 Jones Bob  ", "C- Smith Ann  "}));
}

TEST_F(ConflictMaintTest, NothingSelectedAndNoTarget) {
    Conflict("A", "1", "Smith", "Ann");
    Open();
    ASSERT_TRUE(maint->OpenCopyOrMove(conflict::ccMove));
    maint->CopyBBClick(false, " ", "1");
    maint->CopyBBClick(false, "B", "1");
    EXPECT_EQ(ui->Texts(), (std::vector<std::string>{"Please enter a Client code", "Please select items to MOVE"}));
}

TEST_F(ConflictMaintTest, GuardsRefuseEditsInTheModesAndWithoutTheRight) {
    Conflict("A", "1", "Smith", "Ann");
    Open();
    titan::TTable& t = maint->Conflict4TB;
    ASSERT_TRUE(maint->OpenCopyOrMove(conflict::ccCopy));
    EXPECT_THROW(t.Insert(), titan::EAbort);
    EXPECT_THROW(t.Delete(), titan::EAbort);
    maint->ExitCopyMove();
    ASSERT_TRUE(maint->OpenDelete());
    EXPECT_THROW(t.Edit(), titan::EAbort);
    EXPECT_EQ(ui->Texts(), (std::vector<std::string>{"Please do not modify the conflict list while in COPY.",
                                                     "Please do not modify the conflict list while in COPY.",
                                                     "Please do not modify the conflict list while in Delete mode."}));
    maint->DeleteExit();
    ui->ClearShown();
    Security("N", "Y", "Y");
    EXPECT_THROW(t.Edit(), titan::EAbort);
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{NoAccessMsg});
    EXPECT_EQ(Entries(), std::vector<std::string>{"A-1 Smith Ann  "});
}

TEST_F(ConflictMaintTest, DeleteSelectedAndDeleteAll) {
    Conflict("A", "1", "Smith", "Ann");
    Conflict("A", "1", "Jones", "Bob");
    Conflict("A", "2", "Brown", "Cy");
    Conflict("B", "", "Gray", "Di");
    Open();
    ASSERT_TRUE(maint->OpenDelete());
    Select({"Jones"});
    ui->PushAnswer(ui::mrYes);
    maint->DeleteBBClick();
    EXPECT_EQ(Entries(), (std::vector<std::string>{"A-1 Smith Ann  ", "A-2 Brown Cy  ", "B- Gray Di  "}));

    maint->DisplaySelected("A", "2");
    ui->PushAnswer(ui::mrYes);
    maint->DeleteAllBBClick();
    EXPECT_EQ(Entries(), (std::vector<std::string>{"A-1 Smith Ann  ", "B- Gray Di  "}));

    maint->DoAll();
    ui->PushAnswer(ui::mrYes);
    maint->DeleteAllBBClick();
    EXPECT_TRUE(Entries().empty());
    EXPECT_EQ(ui->Texts(), (std::vector<std::string>{"1 items will be deleted\rIs this what you wish to do?",
                                                     "Do you want to delete ALL items in case A-2?",
                                                     "Do you want to delete ALL items in ALL cases?"}));
}

// A selected entry another station deleted, whose place an entry added since has taken:
// the added entry is nobody's selection and stays.
TEST_F(ConflictMaintTest, DeleteLeavesAnEntryInThePlaceOfOneDeletedElsewhere) {
    Conflict("A", "1", "Smith", "Ann");
    const std::uint32_t jones = Conflict("A", "1", "Jones", "Bob");
    Open();
    ASSERT_TRUE(maint->OpenDelete());
    Select({"Smith", "Jones"});
    ASSERT_EQ(OtherStation(dataPath, {jones}, {"A|1|Intruder|Eve"}), 0);
    ui->PushAnswer(ui::mrYes);
    maint->DeleteBBClick();
    EXPECT_EQ(Entries(), std::vector<std::string>{"A-1 Intruder Eve  "});
    EXPECT_EQ(ui->Texts(), (std::vector<std::string>{
                               "2 items will be deleted\rIs this what you wish to do?",
                               "1 of the selected items was changed or deleted at another workstation; it has been left out."}));
}

TEST_F(ConflictMaintTest, ConflictFileIsMadeFromItsTemplate) {
    PgmPath = data->TemplateFolder();
    ASSERT_TRUE(fs::DeleteFile(dataPath + "\\Conflict.lc"));
    EXPECT_TRUE(maint->OpenConf4Table());
    EXPECT_TRUE(fs::FileExists(dataPath + "\\Conflict.lc"));
    EXPECT_TRUE(ui->Texts().empty());
}

}  // namespace
}  // namespace conflicttest
