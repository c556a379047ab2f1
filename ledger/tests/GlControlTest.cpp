// The control file as the editor writes it: created from its template with the first
// package, the general information and its journal for all accounts, a package change,
// and each page's categories with their default and allocation rows, read back raw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/BtrFiles.h"
#include "ledger/GlAllocations.h"
#include "ledger/GlControl.h"
#include "ledger/tests/LedgerKit.h"
#include "platform/fs/Files.h"
#include "platform/win/Process.h"

namespace {

using namespace ledgertest;
using Strings = std::vector<std::string>;

// Most tests here write through the control or its tables and then read the file back raw, so a
// wrong field offset or a leftover byte shows even when the control would read its own mistake
// back unchanged.
class GlControlTest : public LedgerTest {
protected:
    // A control file made for Libra, its accounts given by rows of GL3.
    void Libra(const std::string& codes, const testsupport::Rows& accounts, const std::string& journal = "") {
        // The stored package number is one more than the package index: GLNum 1 is index 0, Libra.
        data->Insert("Gl.lc", "GL1",
                     {{{"Key", "    A"}, {"GLNum", "1"}, {"CompanyNumber", "7"}, {"JournalAll", journal}}});
        testsupport::Row category{{"Key", "    B"}};
        // The string gives one letter per category by its zero-based index, so it must hold at
        // least CategoryCount characters. Codes() below builds one of that length.
        for (int c = 0; c < gl::CategoryCount; ++c)
            category[gl::CategoryFields[static_cast<std::size_t>(c)]] = std::string(1, codes[static_cast<std::size_t>(c)]);
        data->Insert("Gl.lc", "GL2", {category});
        if (!accounts.empty()) data->Insert("Gl.lc", "GL3", accounts);
    }
    // Categories not named stay blank. Codes({{0, 'D'}, {26, '0'}}) gives D, 25 blanks, 0 and 13
    // blanks, 40 characters in all.
    static std::string Codes(std::initializer_list<std::pair<int, char>> set) {
        std::string codes(gl::CategoryCount, ' ');
        for (const auto& [category, c] : set) codes[static_cast<std::size_t>(category)] = c;
        return codes;
    }
};

TEST_F(GlControlTest, TheFirstPackageInANewFolderMakesTheFileAndSavingTheGeneralInformationCompletesIt) {
    ASSERT_TRUE(fs::DeleteFile(dataPath + "\\Gl.lc"));
    TGlControl control;
    // False means that there is no control data to edit yet, not that the file is unusable: the
    // same call has just made the file, still without records.
    EXPECT_FALSE(control.Load());
    ASSERT_TRUE(fs::FileExists(dataPath + "\\Gl.lc"));
    EXPECT_EQ(GlKeys(), Strings{});

    // With no earlier package there is nothing to erase, so no question is asked. Only the
    // category record is written here; the general record waits for SaveGenInfo.
    ASSERT_TRUE(control.ChoosePackage(0));
    EXPECT_EQ(GlKeys(), Strings{"    B"});
    EXPECT_EQ(StoredCodes(), std::string(40, ' '));
    EXPECT_TRUE(ui->Texts().empty());

    ASSERT_TRUE(control.EditGenInfo(""));
    ASSERT_TRUE(control.SaveGenInfo({"", 12, true, true}));
    const Strings keys = GlKeys();
    EXPECT_EQ(keys, (Strings{"    A", "    B"}));
    // The keys sort by their bytes, so the general record, ending in A, comes before the category
    // record, ending in B.
    const std::string general = GlRecords().at(0);
    // Each kind of record is stored whole in the file's 154-byte records.
    ASSERT_EQ(general.size(), 154u);
    EXPECT_EQ(general.substr(9, 1), "1");
    EXPECT_EQ(general.substr(10, 6), "440315");
    EXPECT_EQ(testsupport::FieldText("GL1", general, "CompanyNumber"), "12");
    EXPECT_EQ(general.substr(18, 1), " ");
    EXPECT_EQ(general.substr(19, 4), "    ");
    EXPECT_EQ(general.substr(25, 1), "Y");
    EXPECT_EQ(testsupport::FieldText("GL1", general, "DeptNumLen"), "0");
    EXPECT_EQ(general.substr(34, 1), "A");
    // Bytes 115 to 153 are the rest of the 154, so this checks the tail of the record to its very
    // end.
    EXPECT_EQ(general.substr(115), std::string(39, ' '));

    // A second control has none of the first one's memory, so what it reports must come from the
    // file.
    TGlControl again;
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.PackageIndex(), 0);
    EXPECT_EQ(again.Company(), 12);
}

// The rows are posted through the tables themselves, without TGlControl, so that the bytes at the
// end of each kind of record can be chosen and looked for.
TEST_F(GlControlTest, EachKindOfRecordKeepsEveryByteOfItsOwnLength) {
    TGLDM& dm = GLDM();
    ASSERT_TRUE(dm.OpenGL2());
    dm.GL2TB.Insert();
    dm.GL2TB.FieldByName("Key").SetAsString("    B");
    dm.GL2TB.FieldByName("UnallocTransfer").SetAsString("N");
    // Free takes 105 characters here and starts at byte 49, right after the code of
    // UnallocTransfer at 48. The Z therefore lands on byte 153, the last of the record, and is
    // lost if the record is cut one byte short.
    dm.GL2TB.FieldByName("Free").SetAsString(std::string(104, ' ') + "Z");
    dm.GL2TB.Post();
    ASSERT_TRUE(dm.OpenGL3());
    dm.GL3TB.Insert();
    dm.GL3TB.FieldByName("Key").SetAsString("a    ");
    dm.GL3TB.FieldByName("AccountNumDebit").SetAsString("1200");
    ASSERT_TRUE(dm.Gl3TBPost());
    dm.CloseAll();

    // The blank that starts the category key sorts before the letter a, so the category record is
    // first and the account row second.
    const Strings records = GlRecords();
    ASSERT_EQ(records.size(), 2u);
    // The category record's last byte, beyond the 153 of the other kinds, is kept.
    ASSERT_EQ(records[0].size(), 154u);
    EXPECT_EQ(records[0].substr(48, 1), "N");
    EXPECT_EQ(records[0].back(), 'Z');
    // An account row ends in its 80 blanks and the file's filler blank.
    EXPECT_EQ(records[1].substr(73), std::string(81, ' '));
    // The byte must also survive the way back through the table's field, not just lie in the file.
    ASSERT_TRUE(dm.OpenGL2());
    ASSERT_TRUE(dm.GL2TB.FindKey({std::string("    B")}));
    EXPECT_EQ(dm.GL2TB.FieldByName("Free").AsBytes().back(), 'Z');
}

TEST_F(GlControlTest, ChangingThePackageAfterTheUserAgreesLeavesTheGeneralRecordAndABlankCategoryRecord) {
    for (const bool agree : {false, true}) {
        SCOPED_TRACE(agree);
        // Agreeing erases accounts, so each answer starts from new data and with no earlier
        // messages.
        Fresh();
        ui->ClearShown();
        // The first character of an account key is its category: indexes 0 to 25 are a to z and
        // those from 26 on are A onwards. So 13 is n and 36 is K (36 - 26 = 10, the eleventh
        // capital). Characters after the letter, as in nAB, make it an allocation row; blanks make
        // it the category's default row.
        Libra(Codes({{0, '0'}, {13, 'E'}, {36, '0'}}),
              {Row3("a    ", "1200", "4000"), Row3("n    ", "1000", "1200"), Row3("nAB  ", "1001", "1200"),
               Row3("K    ", "2100", "1010")});
        const Strings before = GlRecords();
        TGlControl control;
        ASSERT_TRUE(control.Load());
        ui->PushAnswer(agree ? ui::mrYes : ui::mrNo);
        EXPECT_EQ(control.ChoosePackage(1), agree);
        EXPECT_EQ(ui->Texts(), Strings{"You are changing your GL package\r\rFrom\r     Libra\r\rTo\r     Platinum.\r\r"
                                       "Your old control file data will be erased. Is this what you want to do?"});
        if (!agree) {
            EXPECT_EQ(GlRecords(), before);
            EXPECT_EQ(control.PackageIndex(), 0);
            continue;
        }
        EXPECT_EQ(GlKeys(), (Strings{"    A", "    B"}));
        // The general record is the same byte for byte, so it still holds the old package number
        // although PackageIndex() already gives the new one. ChoosePackage leaves that record
        // alone; a caller must not take the stored number as changed at this point.
        EXPECT_EQ(GlRecords().at(0), before.at(0));
        EXPECT_EQ(StoredCodes(), std::string(40, ' '));
        EXPECT_EQ(control.PackageIndex(), 1);
        EXPECT_EQ(control.JournalAll(), "");
    }
}

TEST_F(GlControlTest, ChoosingThePackageInUseAsksNothingAndKeepsEveryAccount) {
    Libra(Codes({{0, '0'}}), {Row3("a    ", "1200", "4000")});
    const Strings before = GlRecords();
    TGlControl control;
    ASSERT_TRUE(control.Load());
    // False here means that nothing changed, the same result as when the user declines. No answer
    // is queued, because no question is expected.
    EXPECT_FALSE(control.ChoosePackage(0));
    EXPECT_TRUE(ui->Texts().empty());
    EXPECT_EQ(GlRecords(), before);
}

TEST_F(GlControlTest, APageSaveWritesItsOwnCategoriesAndAChangedAllocationLosesItsAllocationRows) {
    // Category 1 by responsible attorney, with two employees' rows; category 27 (page 3).
    Libra(Codes({{0, 'E'}, {26, '0'}}),
          {Row3("a    ", "1200", "4000", "SJ"), Row3("aAB  ", "1201", "4001"), Row3("aCD  ", "1202", "4002"),
           Row3("A    ", "3000", "3100")});
    TGlControl control;
    ASSERT_TRUE(control.Load());
    std::vector<TGlCells> rows = control.LoadPage(1);
    // One entry per category of the page, without its heading rows. The cells are 1 debit, 2
    // credit, 3 journal and 4 allocation; cell 0 stays empty.
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(rows[0], (TGlCells{"", "1200", "4000", "SJ", "Resp atty 1"}));
    EXPECT_EQ(rows[1], (TGlCells{"", "", "", "", "None"}));
    // Office for category 1; accounts for category 2 (not allocated); category 5's pair
    // half given is refused.
    rows[0][4] = "Office";
    // The grid cell holds the word and the control holds the letter, so a change of allocation is
    // made in both places before the save.
    control.SetCategoryCode(0, 'D');
    rows[1] = {"", "1300", "4300", "", "None"};
    rows[4] = {"", "1400", "", "", "None"};
    // The result is the number of the first refused slot counted from one, so rows[4] gives 5, and
    // 0 means that the page may be saved.
    EXPECT_EQ(control.EditGrids(1, rows), 5);
    EXPECT_EQ(ui->Texts(), Strings{"Both debit and credit account numbers must be entered or both must be blank."});
    rows[4] = {"", "", "", "", "None"};
    EXPECT_EQ(control.EditGrids(1, rows), 0);
    ASSERT_TRUE(control.SavePage(1, rows));

    // Category 1 gets code 0 because it now has accounts but no allocation. Category 26 belongs to
    // page 3 and keeps its code. Of category 0's rows only the default one is left: aAB and aCD
    // were for attorneys and mean nothing by office.
    EXPECT_EQ(StoredCodes(), Codes({{0, 'D'}, {1, '0'}, {26, '0'}}));
    EXPECT_EQ(Accounts(), (Strings{"A    |3000|3100|||", "a    |1200|4000|||SJ", "b    |1300|4300|||"}));
    // Blanking a category's accounts removes its default row.
    rows = control.LoadPage(1);
    rows[1] = {"", "", "", "", "None"};
    ASSERT_EQ(control.EditGrids(1, rows), 0);
    ASSERT_TRUE(control.SavePage(1, rows));
    EXPECT_EQ(Accounts(), (Strings{"A    |3000|3100|||", "a    |1200|4000|||SJ"}));
    // The code goes back to blank along with the row, so a category without accounts is not left
    // marked as having them.
    EXPECT_EQ(StoredCodes(), Codes({{0, 'D'}, {26, '0'}}));
}

TEST_F(GlControlTest, WithoutSubAccountsTheSolomonRowsStoreBlankSubAccounts) {
    data->Insert("Gl.lc", "GL1", {{{"Key", "    A"}, {"GLNum", "6"}, {"UsesDors", "N"}, {"BatchAorM", "A"}}});
    data->Insert("Gl.lc", "GL2", {{{"Key", "    B"}}});
    TGlControl control;
    ASSERT_TRUE(control.Load());
    // Without sub-accounts there are three cells before the allocation; with them there are five,
    // and the column moves to 6. Code that reads a row must ask AllocCol() and not assume 4.
    EXPECT_EQ(control.AllocCol(), 4);
    EXPECT_EQ(control.TypingLimit(), 6);
    EXPECT_TRUE(control.AutoNumber());
    EXPECT_EQ(gl::ColumnTitles(control.PackageIndex(), control.SubAccounts()),
              (Strings{" Debit Acct #", " Credit Acct #", " Journal", " Allocation"}));
    std::vector<TGlCells> rows = control.LoadPage(2);
    rows[0] = {"", "1100", "4100", "GJ", "None"};
    ASSERT_EQ(control.EditGrids(2, rows), 0);
    ASSERT_TRUE(control.SavePage(2, rows));
    EXPECT_EQ(Accounts(), Strings{"m    |1100|4100|||GJ"});
    // Record 2 is the account row, after the general and category records. Its raw bytes show that
    // the empty sub-accounts are stored as blanks.
    EXPECT_EQ(GlRecords().at(2).substr(39, 30), std::string(30, ' '));
}

TEST_F(GlControlTest, WithFourAccountColumnsEachGoesToItsOwnField) {
    data->Insert("Gl.lc", "GL1", {{{"Key", "    A"}, {"GLNum", "7"}, {"UsesDors", "Y"}}});
    data->Insert("Gl.lc", "GL2", {{{"Key", "    B"}}});
    TGlControl control;
    ASSERT_TRUE(control.Load());
    ASSERT_EQ(control.AllocCol(), 6);
    std::vector<TGlCells> rows = control.LoadPage(4);
    ASSERT_EQ(rows.size(), 5u);
    // The grid pairs each account with its sub-account: debit 1000 and 01, credit 1200 and 02. The
    // file keeps both accounts first and then both sub-accounts, so the expected line below has
    // another order.
    rows[2] = {"", "1000", "01", "1200", "02", "CR", "None"};
    rows[3] = {"", "1000", "01", "", "", "", "None"};
    // A debit account with its sub-account is still half an entry when the credit side is blank,
    // so slot 4 is refused.
    EXPECT_EQ(control.EditGrids(4, rows), 4);
    rows[3] = {"", "", "", "", "", "", "None"};
    ASSERT_EQ(control.EditGrids(4, rows), 0);
    ASSERT_TRUE(control.SavePage(4, rows));
    // Slot 3 of the trust page is category 38, unallocated payments: letter L.
    EXPECT_EQ(Accounts(), Strings{"L    |1000|1200|01|02|CR"});
    EXPECT_EQ(control.LoadPage(4)[2], (TGlCells{"", "1000", "01", "1200", "02", "CR", "None"}));
}

TEST_F(GlControlTest, AJournalForAllAccountsReachesEveryAccountRowOnceAgreedTo) {
    Libra(Codes({{0, 'E'}, {30, '0'}, {39, '0'}}),
          {Row3("a    ", "1200", "4000", "SJ"), Row3("aAB  ", "1201", "4001", "X"), Row3("E    ", "2000", "2100"),
           Row3("N    ", "2200", "2300", "T")});
    TGlControl control;
    ASSERT_TRUE(control.Load());
    ui->PushAnswer(ui::mrNo);
    EXPECT_FALSE(control.EditGenInfo("GJ"));
    ui->PushAnswer(ui::mrYes);
    // The refusal before did not keep GJ as the journal, so the same name asks again.
    ASSERT_TRUE(control.EditGenInfo("GJ"));
    EXPECT_EQ(ui->Texts(), (Strings{"All accounts will be given journal name GJ\r\rIs this what you want?",
                                    "All accounts will be given journal name GJ\r\rIs this what you want?"}));
    ASSERT_TRUE(control.SaveGenInfo({"GJ", 7, true, true}));
    // Default and allocation rows alike take the journal, whether they had another one (SJ, X, T)
    // or none, as row E.
    EXPECT_EQ(Accounts(), (Strings{"E    |2000|2100|||GJ", "N    |2200|2300|||GJ", "a    |1200|4000|||GJ",
                                   "aAB  |1201|4001|||GJ"}));
    EXPECT_EQ(GlRecords().at(0).substr(19, 4), "GJ  ");
    // Every journal cell of a page shows it.
    for (const TGlCells& row : control.LoadPage(3)) EXPECT_EQ(row[3], "GJ");
    // The same journal again asks nothing.
    ui->ClearShown();
    EXPECT_TRUE(control.EditGenInfo("GJ"));
    EXPECT_TRUE(ui->Texts().empty());
}

TEST_F(GlControlTest, TheGridsPagesCarryTheirCategoriesInOrder) {
    struct Case {
        int page, slots, first;
        std::string firstLabel, lastLabel;
        std::vector<int> notOffered;
    } cases[] = {
        {1, 12, 0, "Fees", "   billable", {}},
        {2, 12, 12, "Fees", "   transfer", {}},
        {3, 11, 24, "Finance charge", "   adjustment", {gl::GroupCodeChoice, gl::WorkingAttyChoice}},
        {4, 5, 35, "Trust", "   transfer", {gl::WorkingAttyChoice}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        // The pages follow on from each other without a gap: 12, 12, 11 and 5 slots start at 0,
        // 12, 24 and 35 and end at the 40 categories.
        EXPECT_EQ(gl::SlotCount(c.page), c.slots);
        EXPECT_EQ(gl::FirstCategory(c.page), c.first);
        const std::vector<gl::PageRow>& rows = gl::PageRows(c.page);
        EXPECT_EQ(rows[1].label, c.firstLabel);
        EXPECT_EQ(rows.back().label, c.lastLabel);
        // Heading rows make a row's number differ from its slot. On page 4 slot 3 is category 35 +
        // 3 - 1 = 37, which stands in row 5. Turning the last slot into a row and back must give
        // the same slot.
        EXPECT_EQ(gl::SlotOfRow(c.page, gl::RowOfSlot(c.page, c.slots)), c.slots);
        EXPECT_EQ(gl::ChoicesOffered(c.page).size(), 15u - c.notOffered.size());
    }
    // Trust & Unallocated: credit, debit; then payment, adjustment, transfer.
    EXPECT_EQ(gl::PageRows(4)[4].label, "Unallocated");
    EXPECT_EQ(gl::PageRows(4)[5].category, 37);
    EXPECT_EQ(gl::GroupTypeOf(37), 'X');
    EXPECT_EQ(gl::GroupTypeOf(12), 'F');
    EXPECT_EQ(gl::GroupTypeOf(29), 'A');
    EXPECT_EQ(gl::KindWords[static_cast<std::size_t>(gl::KindIndexOf(36))], "Debit");
}


// The sample data folder that ./run.sh makes holds a whole control file, so that the
// functions that need it start there.
TEST_F(GlControlTest, TheSampleDataFolderHoldsAWholeControlFile) {
    // The data files are let go here first, since another process is about to write them anew in
    // the same folder.
    GLDM().CloseAll();
    FinalizeBtrFiles();
    win::Process maker = win::StartProgram(std::string(QV_PROGRAM_DIR) + "/mkdata", {"--force", dataPath});
    ASSERT_TRUE(maker.Valid());
    maker.WaitForExit();
    // Starting from 1 keeps a status that was never filled in from passing as success.
    std::uint32_t status = 1;
    ASSERT_TRUE(maker.GetExitCode(status));
    ASSERT_EQ(status, 0u);
    const Strings keys = GlKeys();
    ASSERT_GE(keys.size(), 2u);
    EXPECT_EQ(keys[0], "    A");
    EXPECT_EQ(keys[1], "    B");
    TGlControl control;
    ASSERT_TRUE(control.Load());
    EXPECT_EQ(control.PackageIndex(), 0);
    const std::vector<TGlCells> billings = control.LoadPage(2);
    EXPECT_EQ(billings[0], (TGlCells{"", "1200", "4000", "SJ", "Office"}));
    TGlAllocation byOffice;
    byOffice.category = 12;
    byOffice.choice = 4;
    const auto values = AllocationValueList(GLDM(), byOffice);
    ASSERT_TRUE(values);
    const std::vector<TGlAlloRow> rows = AllocationRows(GLDM(), byOffice, *values);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].code, "01");
    // The office's own credit account differs from the category's default of 4000, so this value
    // can only come from the allocation row.
    EXPECT_EQ(rows[0].cells[2], "4010");
}

}  // namespace
