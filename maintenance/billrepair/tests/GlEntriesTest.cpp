// The ledger entries of the invoice repair: which categories gate them, what an entry
// holds, and the control and entry files as the repair finds them.
#include "maintenance/billrepair/GlEntries.h"

#include <gtest/gtest.h>

#include "core/BtrFiles.h"
#include "core/QvGlobals.h"
#include "platform/fs/Files.h"
#include "platform/titan/Table.h"
#include "resources/Resources.h"
#include "testsupport/DataFolder.h"
#include "testsupport/TempMachine.h"

namespace {

using billrepair::TGlCategories;
using billrepair::TGlKind;
using billrepair::TRepairTrans;
using testsupport::FieldText;

// Codes with an "X" at each position given, blank elsewhere.
TGlCategories With(std::initializer_list<int> positions) {
    // Positions count from 1 while the string counts from 0: position 14 sets codes[13]. They must
    // lie within 1 to 40, as nothing here checks the index.
    std::string codes(40, ' ');
    for (int p : positions) codes[p - 1] = 'X';
    return TGlCategories(codes);
}

TEST(GlCategories, EachTypeIsGatedByItsOwnPositions) {
    struct Case {
        char type;
        bool blankInvoice;
        // Positions marked together in one row. Every row needs at least one, since the failure
        // text reads the first.
        std::vector<int> posted;
        bool expected;
    };
    // An invoiced transaction and one with a blank invoice look at different positions: for a
    // payment 14 opens the first but not the second, and 38 the other way round. The rows
    // expecting false mark positions that belong to another type or to the other invoice state.
    const std::vector<Case> cases = {
        {'P', false, {14}, true},  {'P', false, {18}, true},  {'P', false, {34}, true},
        {'P', false, {38}, false}, {'P', true, {38}, true},   {'P', true, {14}, false},
        {'A', false, {15}, true},  {'A', false, {35}, true},  {'A', true, {39}, true},
        {'A', false, {14, 16}, false},
        {'R', false, {16}, true},  {'R', false, {32}, true},  {'R', true, {40}, true},
        // A retainer transfer has no retainer category: RetainPay and RetainAdj, and
        // what would be position 36, do not open it.
        {'R', false, {34, 35, 36}, false},
        {'B', false, {14, 15, 16}, false},
    };
    for (const Case& c : cases) {
        std::string codes(40, ' ');
        // The mark here is Y, elsewhere X or a digit; a position counts as posted for not being
        // blank, whatever the mark.
        for (int p : c.posted) codes[p - 1] = 'Y';
        EXPECT_EQ(TGlCategories(codes).GlOK(c.type, c.blankInvoice), c.expected)
            << c.type << (c.blankInvoice ? " blank" : " invoiced") << " posted at " << c.posted.front();
    }
}

// Amounts are whole hundredths, so -500 is -5.00. The text fields are already padded to their
// record widths, because the entry is expected to carry them over with their blanks.
TRepairTrans Payment(std::array<billrepair::Hundredths, 6> amounts) {
    TRepairTrans t;
    t.client = "SMITH  ";
    t.suffix = "      1";
    t.invoice = "1042    ";
    t.sequence = "77      ";
    t.type = 'P';
    t.status = 'H';
    t.group = "G1";
    t.fileDate = "450210";
    t.amounts = amounts;
    return t;
}

// The six amounts are tested one by one against zero, not by sign or size: a single hundredth in
// the last place or a negative one in the first is enough. With all six at zero the result is
// empty.
TEST(GlRecord, AnEntryWantsOneHundredthAwayFromZero) {
    EXPECT_FALSE(billrepair::GlacRecord(Payment({0, 0, 0, 0, 0, 0}), TGlKind::Reversed, "450315"));
    EXPECT_FALSE(billrepair::GlacRecord(Payment({0, 0, 0, 0, 0, 0}), TGlKind::Unapplied, "450315"));
    EXPECT_TRUE(billrepair::GlacRecord(Payment({0, 0, 0, 0, 0, 1}), TGlKind::Unapplied, "450315"));
    EXPECT_TRUE(billrepair::GlacRecord(Payment({-1, 0, 0, 0, 0, 0}), TGlKind::Reversed, "450315"));
}

TEST(GlRecord, TheReversedEntryTurnsTheSignsAndKeepsTheInvoice) {
    // Different values in different places show which amount lands in which field: the first is
    // FeeDollars, the second DCDollars, the fourth FCDollars and the sixth RetDollars. Reversed
    // turns -12345 into 123.45 and 99 into -0.99; Unapplied leaves the signs alone.
    const TRepairTrans t = Payment({-12345, -200, 0, -3, 0, 99});
    const auto reversed = billrepair::GlacRecord(t, TGlKind::Reversed, "450315");
    const auto unapplied = billrepair::GlacRecord(t, TGlKind::Unapplied, "450315");
    // Both results are optional, so this must hold before they are dereferenced below.
    ASSERT_TRUE(reversed && unapplied);
    ASSERT_EQ(reversed->size(), 127u);
    const auto f = [](const std::string& r, const char* name) { return FieldText("GLAC", r, name); };
    EXPECT_EQ(f(*reversed, "Client"), "SMITH  ");
    EXPECT_EQ(f(*reversed, "Case"), "      1");
    EXPECT_EQ(f(*reversed, "Trtype"), "P");
    // TrDate is the transaction's own file date, while LastTouchDate is the date passed to
    // GlacRecord.
    EXPECT_EQ(f(*reversed, "TrDate"), "450210");
    EXPECT_EQ(f(*reversed, "LastTouchDate"), "450315");
    EXPECT_EQ(f(*reversed, "Group"), "G1");
    EXPECT_EQ(f(*reversed, "WuWd"), "H");
    // The four fields are joined and checked at once: together they are ten characters, all blank.
    EXPECT_EQ(f(*reversed, "SubType") + f(*reversed, "Aemp") + f(*reversed, "Hndr") + f(*reversed, "Bemp"),
              std::string(10, ' '));
    EXPECT_EQ(f(*reversed, "ADollars"), "0.00");
    EXPECT_EQ(f(*reversed, "FeeDollars"), "123.45");
    EXPECT_EQ(f(*reversed, "DCDollars"), "2.00");
    EXPECT_EQ(f(*reversed, "FCDollars"), "0.03");
    EXPECT_EQ(f(*reversed, "RetDollars"), "-0.99");
    EXPECT_EQ(f(*reversed, "InvoiceNumber"), "1042    ");
    EXPECT_EQ(f(*reversed, "SeqNumber"), "77      ");
    EXPECT_EQ(f(*reversed, "Unassigned"), std::string(11, ' '));
    EXPECT_EQ(f(*unapplied, "FeeDollars"), "-123.45");
    EXPECT_EQ(f(*unapplied, "RetDollars"), "0.99");
    // The unapplied entry stands for money no longer tied to an invoice, so its number is blank
    // where the reversed entry keeps 1042.
    EXPECT_EQ(f(*unapplied, "InvoiceNumber"), std::string(8, ' '));
}

class GlFiles : public ::testing::Test {
protected:
    // Paths and workstation id are globals that the code under test reads, so they are set anew
    // for each test. The file layer is finalized before they move to this test's folder and again
    // in TearDown, and the resource provider is taken back there.
    void SetUp() override {
        FinalizeBtrFiles();
        DataPath = machine.DataFolder();
        PgmPath = testsupport::DataFolder::BuiltProgramFolder();
        Wsid = "T1";
        data = std::make_unique<testsupport::DataFolder>(DataPath);
        titan::SetTableResourceProvider(resources::FindTableResource);
    }
    void TearDown() override {
        FinalizeBtrFiles();
        titan::SetTableResourceProvider(nullptr);
    }
    // Declared before data so that it is destroyed after it: the data folder lies inside the
    // temporary machine.
    testsupport::TempMachine machine;
    std::unique_ptr<testsupport::DataFolder> data;
};

TEST_F(GlFiles, TheControlFileMustHoldItsAccountRow) {
    const std::string createIt =
        "\r\rGo to Interfaces/General Ledger/Create Control File and create your file before you continue.";
    // The folder's control file exists at first but lacks its account row, which gives "not been
    // fully created"; the deleted file further down gives "not been created".
    auto read = billrepair::OpenAndReadGl2();
    EXPECT_FALSE(read.categories);
    EXPECT_EQ(read.message,
              "Your General Ledger control file has not been fully created.\r\rYou must do so before you continue." +
                  createIt);

    // Two rows are inserted, and the codes must come from the one keyed B. Row A has no codes, so
    // reading it by mistake would give blanks.
    data->Insert("Gl.lc", "GL2", {{{"Key", "    A"}}, {{"Key", "    B"}, {"FeePay", "1"}, {"UnallocTransfer", "9"}}});
    read = billrepair::OpenAndReadGl2();
    ASSERT_TRUE(read.categories) << read.message;
    // The codes are one 40-character string: 13 blanks put FeePay at position 14, and 25 more put
    // UnallocTransfer at 40, the positions that GlOK is tested with above.
    EXPECT_EQ(read.categories->Codes(), std::string(13, ' ') + "1" + std::string(25, ' ') + "9");

    ASSERT_TRUE(fs::DeleteFile(DataPath + "\\Gl.lc"));
    read = billrepair::OpenAndReadGl2();
    EXPECT_FALSE(read.categories);
    EXPECT_EQ(read.message, "Your General Ledger control file has not been created." + createIt);
}

TEST_F(GlFiles, TheEntryFileIsMadeOnceAndNeverOverwritten) {
    const std::string path = billrepair::GlacPath();
    // The workstation id, T1 here, ends the file name, so stations with different ids write to
    // different entry files.
    EXPECT_EQ(path, DataPath + "\\GlacT1");
    ASSERT_FALSE(fs::FileExists(path));
    {
        titan::TTable glac("GlacTB");
        ASSERT_EQ(billrepair::OpenGlac(glac), "");
        ASSERT_TRUE(billrepair::WriteGl(glac, Payment({-500, 0, 0, 0, 0, 0}), TGlKind::Reversed, "450315"));
        // An entry with nothing in it counts as success but adds no record, hence one record after
        // two calls.
        ASSERT_TRUE(billrepair::WriteGl(glac, Payment({0, 0, 0, 0, 0, 0}), TGlKind::Reversed, "450315"));
        EXPECT_EQ(glac.RecordCount(), 1);
    }
    FinalizeBtrFiles();
    // A second open after everything was closed must find the first record still there. Making the
    // file afresh from its template would lose entries already waiting in it.
    titan::TTable again("GlacTB");
    ASSERT_EQ(billrepair::OpenGlac(again), "");
    EXPECT_EQ(again.RecordCount(), 1);
    ASSERT_TRUE(billrepair::WriteGl(again, Payment({-500, 0, 0, 0, 0, 0}), TGlKind::Unapplied, "450315"));
    EXPECT_EQ(again.RecordCount(), 2);
    const auto records = testsupport::DataFolder::Attach(DataPath).Records("GlacT1");
    ASSERT_EQ(records.size(), 2u);
    // The same -500 gives 5.00 when reversed and -5.00 when unapplied, and the records stand in
    // the order written.
    EXPECT_EQ(FieldText("GLAC", records[0], "FeeDollars"), "5.00");
    EXPECT_EQ(FieldText("GLAC", records[1], "FeeDollars"), "-5.00");
}

TEST_F(GlFiles, AMissingTemplateStopsTheRun) {
    // Only the program folder is moved, so the template cannot be found while the data folder
    // stays usable. The refusal must also leave no entry file behind.
    PgmPath = "C:\\NOPROG";
    titan::TTable glac("GlacTB");
    EXPECT_EQ(billrepair::OpenGlac(glac), "Invoice Search and Repair may not continue because the file, C:\\NOPROG\\Glac.clo "
                                          "is missing." + ContactSuffix);
    EXPECT_FALSE(fs::FileExists(billrepair::GlacPath()));
}

TEST_F(GlFiles, APaymentWithOnlyFeePayPostedIsReversedOnly) {
    titan::TTable glac("GlacTB");
    ASSERT_EQ(billrepair::OpenGlac(glac), "");
    // Position 14 alone gives the reversed entry; with 38 added the same payment gives a reversed
    // and an unapplied one, so the count goes from 1 to 3.
    ASSERT_TRUE(billrepair::WriteRepairEntries(glac, With({14}), Payment({-500, 0, 0, 0, 0, 0}), "450315"));
    EXPECT_EQ(glac.RecordCount(), 1);
    ASSERT_TRUE(billrepair::WriteRepairEntries(glac, With({14, 38}), Payment({-500, 0, 0, 0, 0, 0}), "450315"));
    EXPECT_EQ(glac.RecordCount(), 3);
    TRepairTrans adjustment = Payment({700, 0, 0, 0, 0, 0});
    adjustment.type = 'A';
    // Being gated out is no failure: the call still returns true and the count stays at 3.
    ASSERT_TRUE(billrepair::WriteRepairEntries(glac, With({14, 38, 39}), adjustment, "450315"));
    EXPECT_EQ(glac.RecordCount(), 3);  // FeeAdj is not posted, and a deleted adjustment is only reversed
    // Position 15 lets the reversed entry through, and 39, though posted, adds no second one: the
    // count rises by one to 4.
    ASSERT_TRUE(billrepair::WriteRepairEntries(glac, With({15, 39}), adjustment, "450315"));
    EXPECT_EQ(glac.RecordCount(), 4);
}

}  // namespace
