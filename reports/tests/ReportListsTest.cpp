// Report lists: their names and kinds, choosing and creating them, the entry checks and
// duplicates, editing entries in the grid, a dummy matter's receptors, the dates copied
// from the first entry, re-ordering and the printed list.
#include "reports/ReportLists.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <sstream>

#include "core/BtrFiles.h"
#include "core/FileDates.h"
#include "core/QvGlobals.h"
#include "platform/fs/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/titan/Table.h"
#include "reports/ReportScreen.h"
#include "reports/tests/ListFileKit.h"
#include "resources/Resources.h"
#include "testsupport/DataFolder.h"
#include "testsupport/Golden.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempMachine.h"

// Drives one TReportLists object through scripted dialogs against list files in a temporary data
// folder, then compares the messages shown and the bytes left in the file. Each test writes its
// list file, queues the file names and button answers, and then makes the call that uses them, so
// the queueing has to come first. The fixture supplies the clients, matters, working date and
// global settings that the entry checks read. Re-ordering is also tried against a second user of
// the same file, once as a separate process and once as a second table holding an entry.
extern char** environ;

namespace {

using reports::TReportLists;
using testsupport::Rj;
using Texts = std::vector<std::string>;

using listkit::Entry;
using listkit::kDates;

// Members are destroyed in reverse order, so lists goes before the data folder, the scripted
// screen and the machine it works on.
class ReportListsTest : public ::testing::Test {
protected:
    // The resets come first so that the paths and the working date set after them stand. The
    // DataFolder is built from DataPath, and PgmPath is then taken from it, so these steps cannot
    // be swapped.
    void SetUp() override {
        ResetGlobals();
        ResetReportScreenGlobals();
        DataPath = machine.DataFolder();
        BtrDataPath = DataPath;
        // The working date is fixed because it turns up in expected entries. Stored dates are six
        // digits with the year counted from 1980, so 17 March 2006 is 260317 and 1 January 1981 is
        // 010101.
        SysDate = rtl::EncodeDate(2006, 3, 17);
        titan::SetTableResourceProvider(resources::FindTableResource);
        data = std::make_unique<testsupport::DataFolder>(DataPath);
        PgmPath = data->TemplateFolder();
        data->Clients({{{"Client Code", "C0001"}, {"Client First Name", "Ann"}, {"Client Last Name", "Able"}},
                       {{"Client Code", "C0002"}, {"Client First Name", "Bob"}, {"Client Last Name", "Baker"}},
                       {{"Client Code", "D0001"}, {"Client Last Name", "Pool"}}});
        // Suffixes are stored right-aligned in seven characters, which is why they go through Rj.
        // D0001-1 is the one matter with a Case Status 2, and the receptors test relies on it
        // being taken for a dummy matter.
        data->Cases({{{"Client Code", "C0001"}, {"Case Suffix", Rj("1", 7)}, {"Description Line 1", "Lease"}},
                     {{"Client Code", "C0001"}, {"Case Suffix", Rj("2", 7)}, {"Description Line 1", "Sale"}},
                     {{"Client Code", "C0002"}, {"Case Suffix", Rj("7", 7)}, {"Description Line 1", "Will"}},
                     {{"Client Code", "D0001"},
                      {"Case Suffix", Rj("1", 7)},
                      {"Description Line 1", "Pool case"},
                      {"Case Status 2", "D"}}});
        // Report 1 is the default for the tests. Those that depend on another report overwrite Use
        // before they open a list.
        lists.Use.report = 1;
        lists.Use.reportName = "Statements";
    }
    // The tables are closed while the file layer and the resource provider are still in place, and
    // the globals are reset last so that settings such as ListMax or UnpostMode do not reach the
    // next test.
    void TearDown() override {
        lists.ClearList();
        lists.ClientTB.Close();
        lists.MatterTB.Close();
        lists.FeeSplitTB.Close();
        FinalizeBtrFiles();
        titan::SetTableResourceProvider(nullptr);
        ResetGlobals();
        ResetReportScreenGlobals();
    }
    std::string Path(const std::string& name) { return DataPath + "\\" + name; }
    void MakeList(const std::string& name, const Texts& entries) { listkit::MakeList(*data, name, entries); }
    Texts FileEntries(const std::string& name) { return listkit::FileEntries(*data, name); }
    // Opens an existing list through the open dialog.
    void Open(const std::string& name, char type) {
        // The name is queued before ChooseList because the open dialog takes its answer from the
        // script. A failed ASSERT here leaves this helper but not the calling test, which carries
        // on with its next line.
        ui->PushFileName(Path(name));
        ASSERT_EQ(lists.ChooseList(), TReportLists::TChoice::Opened) << name;
        ASSERT_EQ(lists.ListType(), type);
    }
    // Collects message boxes in the order shown but leaves out confirmations, so a test can
    // compare refusals exactly even when yes/no questions were asked as well. Messages pile up
    // until ClearShown, so a test clears them before a step whose messages it wants alone.
    Texts Errors() {
        Texts out;
        for (const ui::ShownText& s : ui->Shown())
            if (s.kind == ui::ShownKind::MessageDlg && s.type != ui::mtConfirmation) out.push_back(s.text);
        return out;
    }

    testsupport::TempMachine machine;
    testsupport::ScriptedUi ui;
    std::unique_ptr<testsupport::DataFolder> data;
    TReportLists lists;
};

TEST_F(ReportListsTest, FileNamesFollowTheEightThreeRules) {
    // Base and extension are measured separately: ABCDEFGHI.L has 11 characters, fewer than the
    // accepted ABCDEFGH.LIC, yet is refused because its base has nine. ABC.LICX has a short base
    // and fails on its four-character extension.
    const struct {
        std::string name;
        std::string refusal;  // empty: accepted
    } cases[] = {
        {"CLIENTS.LIC", ""},
        {"ABCDEFGH.LIC", ""},  // 12 characters
        {"ABCDEFGH", ""},
        {"ABCDEFGHI", "File name is too long!"},
        {"ABCDEFGHI.LIC", "File name is too long!"},
        {"ABCDEFGHI.L", "File name is too long!"},
        {"ABC.LICX", "File extension is too long!"},
        {"AB CD.LIC", "There must be no blanks in the file name!"},
        {"A+B.LIC", "Do not use characters  / \\ : ? \" < > | * + = [ ] :  in the list file name"},
        {"A[1].LIC", "Do not use characters  / \\ : ? \" < > | * + = [ ] :  in the list file name"},
        {"A,B", "Do not use characters  / \\ : ? \" < > | * + = [ ] :  in the list file name"},
    };
    for (const auto& c : cases) {
        ui->ClearShown();
        EXPECT_EQ(reports::EditFileName(c.name), c.refusal.empty()) << c.name;
        // An accepted name must also show no message, and a refused one exactly one.
        EXPECT_EQ(ui->Texts(), c.refusal.empty() ? Texts{} : Texts{c.refusal}) << c.name;
    }
}

TEST_F(ReportListsTest, OneBaseNameHoldsOneListAndANameWithoutExtensionFindsItsType) {
    MakeList("CLIENTS.LIS", {Entry(Rj("7", 7), kDates)});
    // The name is given without an extension, and the type S comes from the CLIENTS.LIS found in
    // the folder.
    Open("CLIENTS", 'S');
    EXPECT_EQ(lists.CurrentListName, Path("CLIENTS.LIS"));
    EXPECT_EQ(lists.Caption, "   Statements  using list - " + Path("CLIENTS.LIS"));
    lists.ClearList();

    // The same base with another extension is refused, naming the other file.
    ui->ClearShown();
    // The lower-case name still collides with CLIENTS.LIS, so the base is compared without regard
    // to case.
    ui->PushFileName(Path("clients.lic"));
    // Abandoned means the choice ended without going back to the file dialog, so no second name is
    // queued. Where a refusal does bring the dialog back, the tests queue a nullopt to cancel it
    // and get Cancelled.
    EXPECT_EQ(lists.ChooseList(), TReportLists::TChoice::Abandoned);
    EXPECT_EQ(Errors(), Texts{"This list already exists as a Matter suffix type list.\r\r" + Path("CLIENTS.LIS")});

    // A new name without extension: the type is asked, and Exit abandons the choice.
    ui->ClearShown();
    ui->PushFileName(Path("NEWONE"));
    // The answer is the position of the button in the type box. Here 4 is Exit; in the tests below
    // 0 gives a .LIC list and 3 an invoice list.
    lists.AskListType = [](TReportLists&) { return std::optional<int>(4); };
    EXPECT_EQ(lists.ChooseList(), TReportLists::TChoice::Abandoned);
    EXPECT_FALSE(fs::FileExists(Path("NEWONE.LIC")));
}

TEST_F(ReportListsTest, ANewListIsMadeInTheDataFolderOnlyAndNeverOverAnotherFile) {
    lists.AskListType = [](TReportLists&) { return std::optional<int>(0); };
    ui->PushFileName(Path("NEWONE"));
    ASSERT_EQ(lists.ChooseList(), TReportLists::TChoice::Created);
    EXPECT_EQ(lists.CurrentListName, Path("NEWONE.LIC"));
    // A newly created list goes straight into inserting its first entry. That entry is cancelled
    // before the list is cleared, so nothing is posted.
    EXPECT_EQ(lists.RepListTB.State(), titan::TDataSetState::dsInsert);
    lists.RepListTB.Cancel();
    lists.ClearList();

    // The folder is made beforehand so that the refusal can come only from its place and not from
    // a path that does not exist.
    ASSERT_TRUE(fs::ForceDirectories("C:\\ELSEWHERE"));
    ui->ClearShown();
    ui->PushFileName("C:\\ELSEWHERE\\NEW2.LIC");
    // After the refusal the file dialog opens again, and the empty answer cancels it.
    ui->PushFileName(std::nullopt);
    EXPECT_EQ(lists.ChooseList(), TReportLists::TChoice::Cancelled);
    ASSERT_EQ(Errors().size(), 1u);
    // rfind with position 0 tests for a prefix, so the rest of the message may vary without
    // breaking the test.
    EXPECT_EQ(Errors()[0].rfind("You may not save a list to a folder other than the Quorvant data folder.", 0), 0u);
    EXPECT_FALSE(fs::FileExists("C:\\ELSEWHERE\\NEW2.LIC"));

    ui->ClearShown();
    // The file holds text that is no list, so the last check can tell whether CreateNewFile
    // touched it. It has to report failure and leave the bytes alone.
    ASSERT_TRUE(fs::WriteFileAtomic(Path("TAKEN.LIC"), "not a list"));
    EXPECT_FALSE(lists.CreateNewFile(PgmPath + "\\RptList.clo", Path("TAKEN.LIC")));
    EXPECT_EQ(Errors(), Texts{"The file  " + Path("TAKEN.LIC") + "  cannot be created." + ContactSuffix});
    EXPECT_EQ(fs::ReadFileBytes(Path("TAKEN.LIC")).value_or(""), "not a list");
}

TEST_F(ReportListsTest, AnExistingListOutsideTheDataFolderIsRefused) {
    ASSERT_TRUE(fs::ForceDirectories("C:\\ELSEWHERE"));
    // The target is given relative to the data folder, and the next assertion confirms that it
    // landed in C:\ELSEWHERE. Without it, a misplaced copy would make this a test of a file that
    // is not there.
    data->CopyTemplate("RptList.clo", "..\\ELSEWHERE\\OLD.LIC");
    ASSERT_TRUE(fs::FileExists("C:\\ELSEWHERE\\OLD.LIC"));
    ui->PushFileName("C:\\ELSEWHERE\\OLD.LIC");
    ui->PushFileName(std::nullopt);
    EXPECT_EQ(lists.ChooseList(), TReportLists::TChoice::Cancelled);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0].rfind("You may not use a list from a folder other than the Quorvant data folder.", 0), 0u);
    // The refusal must come without leaving the outside list open.
    EXPECT_FALSE(lists.RepListTB.Active());
}

TEST_F(ReportListsTest, UnpostingTakesCaseListsAndInvoiceListsOnly) {
    ReportNum = 17;
    UnpostMode = true;
    TReportScreen screen;
    // The list type is judged by the screen's own ListTypeAccepted, so this test covers the screen
    // and the list code together.
    lists.Use = {17, "Unpost from History", true, false, false, [&](char t) { return screen.ListTypeAccepted(t); }, ""};
    MakeList("SUFF.LIS", {Entry(Rj("7", 7), kDates)});
    MakeList("ALT.LIA", {Entry("X1", kDates)});
    MakeList("INV.LII", {Entry("123", kDates)});
    MakeList("CASES.LIC", {Entry("C0001        1", kDates)});
    // ALT without an extension resolves to ALT.LIA and must be refused for its type just as the
    // full name is.
    for (const std::string name : {"SUFF.LIS", "ALT.LIA", "ALT"}) {
        ui->ClearShown();
        ui->PushFileName(Path(name));
        // A full name brings the dialog back after the refusal and needs a cancel. The name
        // without extension ends the choice at once, so an extra answer would be left in the
        // queue.
        if (name != "ALT") ui->PushFileName(std::nullopt);
        EXPECT_NE(lists.ChooseList(), TReportLists::TChoice::Opened) << name;
        EXPECT_EQ(Errors(), Texts{"Only a Client/Matter code list or an Invoice number list can be used to Unpost "
                                  "from History."})
            << name;
    }
    ui->ClearShown();
    Open("INV.LII", 'I');
    EXPECT_EQ(lists.Caption, "   Unpost from History     using list - " + Path("INV.LII"));
    // An invoice list shows the invoice number column and hides the calculated date column.
    EXPECT_TRUE(lists.CellHidden("CalcDate1"));
    EXPECT_FALSE(lists.CellHidden("ListInv"));
    lists.ClearList();
    Open("CASES.LIC", 'C');
}

TEST_F(ReportListsTest, InvoiceListsAreRefusedWhereTheReportCannotUseThem) {
    for (int report : {6, 10, 16, 23}) {
        ui->ClearShown();
        lists.Use.report = report;
        lists.Use.reportName = "R" + std::to_string(report);
        // X is not a list type in use here. It serves as a marker: if the refused click changed
        // the type before checking it, the marker would be gone.
        lists.CurrentListType = "X";
        EXPECT_FALSE(lists.ListTypeRGClick(3));
        EXPECT_EQ(lists.CurrentListType, "X");
        EXPECT_EQ(Errors(), Texts{"Can't use Invoice number list for R" + std::to_string(report)});
    }
    // The same click under report 2 goes through, which shows that the refusals above depend on
    // the report number and not on the type alone.
    lists.Use.report = 2;
    EXPECT_TRUE(lists.ListTypeRGClick(3));
    EXPECT_EQ(lists.CurrentListType, "I");
}

TEST_F(ReportListsTest, OpeningABillingGeneratorListBillsEveryEntryToTheWorkingDate) {
    lists.Use.report = 16;
    // The 24 digits after the key are four dates: billing start and end, then transaction start
    // and end. For C0002 the second one goes from 250202 to 260317, the working date, and the
    // other three keep their values.
    MakeList("BG.LIC", {Entry("C0001        1", kDates), Entry("C0002        7", "250101250202250101250131")});
    Open("BG.LIC", 'C');
    // The file is read while the list is still open, so the new dates must have been written on
    // opening and not just shown.
    EXPECT_EQ(FileEntries("BG.LIC"),
              (Texts{Entry("C0001        1", "260101260317260101260131"),
                     Entry("C0002        7", "250101260317250101250131")}));
}

TEST_F(ReportListsTest, AListOverTheMaximumOnlyWarns) {
    // With three entries and a maximum of two, the warning asks for 3 - 2 = 1 deletion. The list
    // stays open because the user needs it to delete that entry.
    ListMax = 2;
    MakeList("BIG.LIS", {Entry(Rj("7", 7), kDates), Entry(Rj("1", 7), kDates), Entry(Rj("2", 7), kDates)});
    Open("BIG.LIS", 'S');
    EXPECT_EQ(Errors(), Texts{"There is a maximum of 2 items for each report list.\r\rThis report list has 3 items in "
                              "it.\r\rPlease delete 1 items before using the list."});
    EXPECT_TRUE(lists.RepListTB.Active());
    ui->ClearShown();
    // At or over the maximum, a new entry is stopped at Insert, before anything can be typed. The
    // EAbort follows the message.
    EXPECT_THROW(lists.RepListTB.Insert(), titan::EAbort);
    EXPECT_EQ(Errors(), Texts{"There is a maximum of 2 entries for each report list.\r\rPlease create another list if "
                              "you want to enter more."});
}

TEST_F(ReportListsTest, ADuplicateIsOfferedForDeletionWhileInsertingButAnEntryIsNotItsOwnDuplicate) {
    MakeList("DUPS.LIC", {Entry("C0001        1", kDates), Entry("C0001        2", kDates)});
    Open("DUPS.LIC", 'C');
    titan::TTable& t = lists.RepListTB;

    // Editing the first entry without changing it.
    t.First();
    t.Edit();
    t.Post();
    // The duplicate search does meet the entry being edited. DupSelfSeen records that it was
    // recognised as itself, so no question is asked.
    EXPECT_TRUE(lists.DupSelfSeen);

    // Changing it into the second one is a duplicate; No keeps the change.
    t.First();
    t.Edit();
    t.FieldByName("ListSuffix").SetAsString("2");
    // Post asks the question, so the answer is queued before it. With No the change is kept, and
    // the list now holds suffix 2 twice.
    ui->PushAnswer(ui::mrNo);
    t.Post();

    // A new entry equal to the second: Yes drops it.
    t.Last();
    // Insert copies the current entry, here the last one with suffix 2, so the new entry is a
    // duplicate without anything being typed.
    t.Insert();
    ui->PushAnswer(ui::mrYes);
    // Yes gives up the insertion: Post ends in EAbort, the table is back in browse state, and the
    // file still has two entries instead of three.
    EXPECT_THROW(t.Post(), titan::EAbort);
    EXPECT_TRUE(lists.DupCancelled);
    EXPECT_EQ(t.State(), titan::TDataSetState::dsBrowse);
    EXPECT_EQ(FileEntries("DUPS.LIC"), (Texts{Entry("C0001        2", kDates), Entry("C0001        2", kDates)}));
    int questions = 0;
    for (const ui::ShownText& s : ui->Shown())
        questions += s.text.rfind("This record is a duplicate of another item in the list.", 0) == 0;
    // Two questions, one for the changed entry and one for the inserted one. A third would mean
    // that the unchanged first Post had been taken for a duplicate.
    EXPECT_EQ(questions, 2);
}

TEST_F(ReportListsTest, EntryChecksRefuseWithTheirMessage) {
    MakeList("CHK.LIC", {Entry("C0001        1", kDates)});
    Open("CHK.LIC", 'C');
    titan::TTable& t = lists.RepListTB;
    // The client is checked before the suffix, and each row breaks one rule, so exactly one
    // message is expected. C0001 has suffixes 1 and 2 in the test data, which makes 9 a valid form
    // with no matter behind it.
    const struct {
        std::string client, suffix;
        std::string message;
    } cases[] = {
        {"", "1", "Please enter a client code."},
        {"ZZZ", "1", "This is not a valid client code!"},
        {"C0001", "", "Enter a matter suffix code or a \"+\" for all matters of this client."},
        {"C0001", "9", "This is not a valid client/matter code!"},
    };
    for (const auto& c : cases) {
        ui->ClearShown();
        t.First();
        t.Edit();
        t.FieldByName("ListClient").SetAsString(c.client);
        t.FieldByName("ListSuffix").SetAsString(c.suffix);
        EXPECT_THROW(t.Post(), titan::EAbort) << c.message;
        EXPECT_EQ(Errors(), Texts{c.message});
        EXPECT_FALSE(lists.ListEditPending);
        // The aborted Post leaves the entry in edit state, so it is cancelled before the next row
        // starts again from the stored values.
        t.Cancel();
    }
    // The ending billing date before the starting one, for Statements.
    ui->ClearShown();
    t.Edit();
    // Dtp[2] is the billing end date that Post takes over. 31 December 2005 lies one day before
    // the entry's stored start, 260101, so the range is refused.
    lists.Dtp[2] = rtl::EncodeDate(2005, 12, 31);
    EXPECT_THROW(t.Post(), titan::EAbort);
    EXPECT_EQ(Errors(), Texts{"The billing end date is before the billing start date"});
    t.Cancel();
    // None of the five refused posts may have reached the file.
    EXPECT_EQ(FileEntries("CHK.LIC"), Texts{Entry("C0001        1", kDates)});

    ui->ClearShown();
    lists.ClearList();
    MakeList("INV.LII", {Entry("1", kDates)});
    Open("INV.LII", 'I');
    for (const auto& [number, message] : std::vector<std::pair<std::string, std::string>>{
             {"12A", "The invoice number must be numeric!"}, {"", "The invoice number must be 1 to 8 characters long!"}}) {
        ui->ClearShown();
        lists.RepListTB.Edit();
        lists.RepListTB.FieldByName("ListInv").SetAsString(number);
        // The invoice number is checked on leaving its cell, so the grid's exit handler is called
        // here and no Post is needed.
        EXPECT_THROW(lists.RepListDBGColExit("ListInv"), titan::EAbort);
        EXPECT_EQ(Errors(), Texts{message});
        lists.RepListTB.Cancel();
    }
}

TEST_F(ReportListsTest, ANewEntryStartsAsACopyOfTheCurrentOneOrWithTheDefaultDates) {
    MakeList("EMPTY.LIC", {});
    Open("EMPTY.LIC", 'C');
    titan::TTable& t = lists.RepListTB;
    // In an empty list there is no entry to copy, so the defaults apply: both ranges run from 1
    // January 1981 to the working date.
    t.Insert();
    EXPECT_EQ(t.FieldByName("BegBillDate").AsString(), "010101");
    EXPECT_EQ(t.FieldByName("EndBillDate").AsString(), "260317");
    EXPECT_EQ(t.FieldByName("BegTranDate").AsString(), "010101");
    EXPECT_EQ(t.FieldByName("EndTranDate").AsString(), "260317");
    EXPECT_EQ(lists.Dtp[1], rtl::EncodeDate(1981, 1, 1));

    // The client's matter is typed; leaving the client cell with another client whose
    // matters do not include it clears it; "+" stands right-aligned for all matters.
    t.FieldByName("ListClient").SetAsString("c0001");
    // The exit handlers are called by hand because no grid is on screen. This one turns the typed
    // c0001 into C0001, as the key compared below shows.
    lists.RepListDBGColExit("ListClient");
    t.FieldByName("ListSuffix").SetAsString("1");
    lists.RepListDBGColExit("ListSuffix");
    // The date is set in Dtp[1] and not in the field. Post carries it over, giving 260201 in the
    // file.
    lists.Dtp[1] = rtl::EncodeDate(2006, 2, 1);
    t.Post();
    t.Insert();
    // The key is 20 bytes: seven for the client, seven for the right-aligned suffix and six
    // blanks. Comparing bytes and not the trimmed string checks the padding too.
    EXPECT_EQ(t.FieldByName("ListType").AsBytes(), "C0001        1" + std::string(6, ' '));
    EXPECT_EQ(t.FieldByName("BegBillDate").AsString(), "260201");
    t.FieldByName("ListClient").SetAsString("C0002");
    lists.RepListDBGColExit("ListClient");
    // Suffix 1 was copied with the entry, but C0002 has only matter 7, so leaving the client cell
    // empties the suffix.
    EXPECT_EQ(t.FieldByName("ListType").AsString(), "C0002");
    EXPECT_EQ(t.FieldByName("ListSuffix").AsString(), "");
    // The plus sign is typed with blanks around it, and the exit handler moves it to the last of
    // the seven suffix positions.
    t.FieldByName("ListSuffix").SetAsString(" + ");
    lists.RepListDBGColExit("ListSuffix");
    t.Post();
    EXPECT_EQ(FileEntries("EMPTY.LIC"), (Texts{Entry("C0001        1", "260201260317010101260317"),
                                               Entry("C0002        +", "260201260317010101260317")}));
}

TEST_F(ReportListsTest, ADummyMattersReceptorsJoinTheListWithItsDates) {
    // The fourth row belongs to another dummy client, D0002. If the search did not stop at D0001's
    // rows, C0002-7 would be added twice.
    data->Insert("Fsplit.lf", "FEESPLIT",
                 {{{"DummyClient", "D0001"}, {"DummyCase", Rj("1", 7)}, {"ReceptorClient", "C0001"}, {"ReceptorCase", Rj("1", 7)}},
                  {{"DummyClient", "D0001"}, {"DummyCase", Rj("1", 7)}, {"ReceptorClient", "C0001"}, {"ReceptorCase", Rj("2", 7)}},
                  {{"DummyClient", "D0001"}, {"DummyCase", Rj("1", 7)}, {"ReceptorClient", "C0002"}, {"ReceptorCase", Rj("7", 7)}},
                  {{"DummyClient", "D0002"}, {"DummyCase", Rj("1", 7)}, {"ReceptorClient", "C0002"}, {"ReceptorCase", Rj("7", 7)}}});
    MakeList("DUMMY.LIC", {});
    Open("DUMMY.LIC", 'C');
    titan::TTable& t = lists.RepListTB;
    t.Insert();
    t.FieldByName("ListClient").SetAsString("D0001");
    t.FieldByName("ListSuffix").SetAsString("1");
    // A start date other than the default shows that the receptors take the dates of the posted
    // entry. The remaining three dates are the defaults of a new entry.
    lists.Dtp[1] = rtl::EncodeDate(2006, 1, 5);
    ui->PushAnswer(ui::mrYes);
    t.Post();
    EXPECT_EQ(FileEntries("DUMMY.LIC"), (Texts{Entry("D0001        1", "260105260317010101260317"),
                                               Entry("C0001        1", "260105260317010101260317"),
                                               Entry("C0001        2", "260105260317010101260317"),
                                               Entry("C0002        7", "260105260317010101260317")}));
    bool asked = false;
    for (const ui::ShownText& s : ui->Shown())
        asked |= s.text == "D0001-1 is a dummy matter.\r\rDo you want all receptors included in the list?";
    EXPECT_TRUE(asked);
}

TEST_F(ReportListsTest, TheClientTitleCopiesTheFirstEntrysDatesToEveryEntry) {
    // The first entry has four different dates, so a swapped or repeated field would show up in
    // the other entries.
    MakeList("DATES.LIC", {Entry("C0001        1", "260102260203260304260405"), Entry("C0001        2", kDates),
                           Entry("C0002        7", "250101250101250101250101")});
    Open("DATES.LIC", 'C');
    // The title click asks before it overwrites dates, and the answer has to be waiting.
    ui->PushAnswer(ui::mrYes);
    lists.RepListDBGTitleButtonClick("ListClient");
    EXPECT_EQ(FileEntries("DATES.LIC"), (Texts{Entry("C0001        1", "260102260203260304260405"),
                                               Entry("C0001        2", "260102260203260304260405"),
                                               Entry("C0002        7", "260102260203260304260405")}))
        << ::testing::PrintToString(ui->Texts());
}

// The checked-in list: alternate IDs of the full twenty characters, one of which ends in
// digits that read like a date, and a date field that is no date.
Texts CheckedInEntries() { return listkit::CheckedInList("ReOrderAltIds.txt"); }

TEST_F(ReportListsTest, ReOrderWritesEveryEntryBackWithItsOwnBytesInTheNewOrder) {
    const Texts entries = CheckedInEntries();
    ASSERT_EQ(entries.size(), 3u);
    MakeList("ALTS.LIA", entries);
    Open("ALTS.LIA", 'A');
    std::vector<std::string> shown;
    // The real dialog object is worked here in place of a user, so the order handed back is one
    // that its own moves produce.
    lists.AskReOrder = [&](const std::string&, const std::vector<std::string>& lines) {
        shown = lines;
        reports::TReOrderList dialog(lines);
        // The selection follows the moved line. From 0 1 2, the first Up gives 0 2 1 and the
        // second 2 0 1. Each number is the old position of the line that now stands there.
        dialog.Selected = 2;
        dialog.Up();
        dialog.Up();
        return std::optional<std::vector<int>>(dialog.Order());
    };
    lists.BitBtnResortListClick();
    // The bytes must match in full, which the shown lines could not provide: a date that cannot be
    // read appears there as stars.
    EXPECT_EQ(FileEntries("ALTS.LIA"), (Texts{entries[2], entries[0], entries[1]}));
    ASSERT_EQ(shown.size(), 3u);
    // Positions 15-20 of the ID show as a date field; a field that is no date as stars.
    EXPECT_EQ(shown[2], entries[2].substr(0, 14) + " 01/02/06 02/01/06 ******** 03/01/06 03/31/06");
    // The list has to be open again after the rewrite, since the user goes on working in the grid.
    EXPECT_TRUE(lists.RepListTB.Active());

    // Exit leaves the file as it is.
    lists.AskReOrder = [](const std::string&, const std::vector<std::string>&) {
        return std::optional<std::vector<int>>();
    };
    lists.BitBtnResortListClick();
    EXPECT_EQ(FileEntries("ALTS.LIA"), (Texts{entries[2], entries[0], entries[1]}));
}

// Another workstation at its list grid: adds the entry QV_LIST_STATION_ADD, deletes the
// entry whose key is QV_LIST_STATION_DELETE and gives the entry with the key of
// QV_LIST_STATION_CHANGE that entry's dates, in the list file QV_LIST_STATION_FILE.
// Started by the tests below as a process of its own.
TEST(ListStation, DISABLED_Edit) {
    const char* file = std::getenv("QV_LIST_STATION_FILE");
    // Without the file setting this is an ordinary run with disabled tests switched on, and there
    // is no list to work on.
    if (file == nullptr) GTEST_SKIP();
    const auto given = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value ? value : "");
    };
    // This process has no fixture, so it must register the provider itself before the RES: part of
    // the table name can be used.
    titan::SetTableResourceProvider(resources::FindTableResource);
    titan::TTable list("OtherStation");
    list.SetTableName(std::string(file) + ";RES:RptList");
    list.Open();
    const auto setEntry = [&list](const std::string& entry) {
        list.FieldByName("ListType").SetAsBytes(entry.substr(0, 20));
        const char* dates[] = {"BegBillDate", "EndBillDate", "BegTranDate", "EndTranDate"};
        // The dates follow the 20-byte key in steps of six, so the third one, with d = 2, starts
        // at 20 + 12 = 32.
        for (std::size_t d = 0; d < 4; ++d) list.FieldByName(dates[d]).SetAsBytes(entry.substr(20 + 6 * d, 6));
    };
    // Searches from the top by the raw 20-byte key and leaves the table standing on the match,
    // which the Delete or Edit after it acts on. The dates are not compared, so an entry carrying
    // new dates still finds the old one.
    const auto find = [&list](const std::string& key) {
        for (list.First(); !list.Eof(); list.Next())
            if (list.FieldByName("ListType").AsBytes() == key.substr(0, 20)) return true;
        return false;
    };
    if (const std::string add = given("QV_LIST_STATION_ADD"); !add.empty()) {
        list.Append();
        setEntry(add);
        list.Post();
    }
    if (const std::string gone = given("QV_LIST_STATION_DELETE"); !gone.empty()) {
        // A failed ASSERT makes this process end with a non-zero status, which is how the waiting
        // test learns that the edit did not happen.
        ASSERT_TRUE(find(gone));
        list.Delete();
    }
    if (const std::string changed = given("QV_LIST_STATION_CHANGE"); !changed.empty()) {
        ASSERT_TRUE(find(changed));
        list.Edit();
        setEntry(changed);
        list.Post();
    }
    list.Close();
    titan::SetTableResourceProvider(nullptr);
}

// Runs the other workstation on a list file with these settings (name=value) and waits
// for it to end; its exit status.
int RunOtherStation(const std::string& file, const std::vector<std::string>& settings) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back("QV_LIST_STATION_FILE=" + file);
    for (const std::string& s : settings) env.push_back("QV_LIST_STATION_" + s);
    std::vector<char*> envp;
    // The pointers are taken only after the last string has been added. A growing vector may move
    // its strings and leave earlier pointers dangling. posix_spawn also needs the closing null
    // pointer.
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    // The running test program is started again, limited to the one station test. That test's
    // DISABLED_ name keeps it out of normal runs, so the second switch is needed as well.
    std::string self = "/proc/self/exe", filter = "--gtest_filter=ListStation.DISABLED_Edit",
                disabled = "--gtest_also_run_disabled_tests";
    char* argv[] = {self.data(), filter.data(), disabled.data(), nullptr};
    pid_t pid = -1;
    // posix_spawn returns an error number, not -1, so any non-zero result means that nothing was
    // started.
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
    int status = 0;
    // A process ended by a signal has no exit status. It is reported as -1 so that it cannot pass
    // for success.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST_F(ReportListsTest, AReOrderKeepsWhatAnotherWorkstationDidToTheListWhileTheDialogWasOpen) {
    const Texts read = {Entry("C0001        1", kDates), Entry("C0001        2", kDates),
                        Entry("C0002        7", kDates), Entry("D0001        1", kDates)};
    MakeList("ORDER.LIC", read);
    Open("ORDER.LIC", 'C');
    // The client has no matter 8 in the test data. The other station writes straight to the table,
    // so the entry checks do not stop it.
    const std::string added = Entry("C0002        8", "250101250131250101250131");
    const std::string changed = Entry("C0001        2", "260201260228260201260228");
    lists.AskReOrder = [&](const std::string&, const std::vector<std::string>& lines) {
        EXPECT_EQ(lines.size(), 4u);
        // The dialog closes only when the other workstation is done: it adds an entry,
        // deletes one and changes the dates of another.
        EXPECT_EQ(RunOtherStation(Path("ORDER.LIC"),
                                  {"ADD=" + added, "DELETE=" + read[3], "CHANGE=" + changed}),
                  0);
        // The order refers to the four lines read before the change. Number 3 is the deleted D0001
        // entry and drops out, leaving 2, 0 and 1, the last with its new dates.
        return std::optional<std::vector<int>>(std::vector<int>{3, 2, 0, 1});
    };
    lists.BitBtnResortListClick();
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
    // The added entry stays where the other workstation put it, ahead of those moved; the
    // deleted one does not come back; the changed one moves with its new dates.
    EXPECT_EQ(FileEntries("ORDER.LIC"), (Texts{added, read[2], read[0], changed}));
    EXPECT_TRUE(lists.RepListTB.Active());
}

TEST_F(ReportListsTest, AReOrderThatFailsHalfWayLeavesTheListAsItWas) {
    const Texts entries = CheckedInEntries();
    MakeList("ALTS.LIA", entries);
    Open("ALTS.LIA", 'A');
    // Another workstation holds the second entry while the list is written anew.
    titan::TTable other("Other");
    other.SetTableName(Path("ALTS.LIA;RES:RptList"));
    other.Open();
    other.Next();
    other.Edit();
    // No time is spent on retrying the held entry, so the failure comes at once.
    LockRetryMs = 0;
    lists.AskReOrder = [](const std::string&, const std::vector<std::string>&) {
        return std::optional<std::vector<int>>(std::vector<int>{2, 1, 0});
    };
    // How many questions the failure raises is left open. The first gets No, and further ones may
    // go without a queued answer.
    ui.AllowUnanswered();
    ui->PushAnswer(ui::mrNo);
    lists.BitBtnResortListClick();
    other.Cancel();
    other.Close();
    // Both the order and the bytes must be the old ones, so entries already rewritten before the
    // held one was reached have to be put back.
    EXPECT_EQ(FileEntries("ALTS.LIA"), entries);
    bool told = false;
    for (const std::string& e : Errors()) told |= e.rfind("Unable to re-order the list " + Path("ALTS.LIA") + ".", 0) == 0;
    EXPECT_TRUE(told);
}

TEST_F(ReportListsTest, TheSortBoxOrdersTheLinesWithoutRegardToCaseAndMovesNothingWhileTicked) {
    reports::TReOrderList dialog({"b", "A", "c"});
    dialog.SetSorted(true);
    EXPECT_EQ(dialog.Lines(), (Texts{"A", "b", "c"}));
    EXPECT_EQ(dialog.Order(), (std::vector<int>{1, 0, 2}));
    // With the box ticked, Up on the middle line must change nothing, or the lines would no longer
    // be in sorted order.
    dialog.Selected = 1;
    dialog.Up();
    EXPECT_EQ(dialog.Order(), (std::vector<int>{1, 0, 2}));
    // Unticking keeps the sorted order as the new starting point. Down then swaps positions 1 and
    // 2, turning 1 0 2 into 1 2 0; from the original order it would have given 0 2 1.
    dialog.SetSorted(false);
    dialog.Down();
    EXPECT_EQ(dialog.Order(), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(dialog.Selected, 2);
    // On the last line Down has nowhere to go, and the selection stays within the list.
    dialog.Down();
    EXPECT_EQ(dialog.Selected, 2);
}

TEST_F(ReportListsTest, ThePrintedClientMatterListTakesThreeLinesAnEntry) {
    // The entries cover an ordinary matter, all matters of a client with blank starting dates, and
    // a client that is not in the test data. Opening does not refuse the last one, so the print
    // has to cope with it.
    MakeList("PRINT.LIC", {Entry("C0001        1", kDates), Entry("C0002        +", "      260131      260131"),
                           Entry("C0009        1", kDates)});
    Open("PRINT.LIC", 'C');
    std::string text;
    // The pages are joined without a break between them, so the stored text fixes the lines and
    // their order but not where a page ends.
    for (const auto& page : lists.ListPrintPages())
        for (const std::string& line : page) text += line + "\n";
    testsupport::ExpectMatchesGolden(text, std::string(QV_TEST_SOURCE_DIR) + "/golden/ListPrintClientMatter.txt");
}

TEST_F(ReportListsTest, CopyingAListMakesADataFolderFileOfTheSameType) {
    MakeList("SRC.LIS", {Entry(Rj("7", 7), kDates)});
    Open("SRC.LIS", 'S');
    // The source is a .LIS list, so .LIC is refused and the name asked for again. The second name
    // has no extension and becomes COPY.LIS, in capitals.
    ui->PushFileName(Path("COPY.LIC"));
    ui->PushFileName(Path("copy"));
    lists.CopyListSBClick();
    EXPECT_EQ(Errors(), Texts{"Either leave the file extension blank or enter file extension  .LIS"});
    // The copy becomes the current list, so the deletion below acts on it and not on the source.
    EXPECT_EQ(lists.CurrentListName, Path("COPY.LIS"));
    EXPECT_EQ(FileEntries("COPY.LIS"), FileEntries("SRC.LIS"));

    ui->ClearShown();
    ui->PushAnswer(ui::mrYes);
    lists.DeleteListSBClick();
    EXPECT_FALSE(fs::FileExists(Path("COPY.LIS")));
    EXPECT_TRUE(fs::FileExists(Path("SRC.LIS")));
    // With its file gone, no list may remain current, or later buttons would work on a name
    // without a file.
    EXPECT_TRUE(lists.CurrentListName.empty());
}

}  // namespace
