// The statement format editor's rules without its form: the checks of a save, the image
// name, the dependent boxes of the transaction detail and the letters behind the boxes
// no field holds, and the matter list of the client look-up.
#include "billing/TscRules.h"

#include <gtest/gtest.h>

#include "billing/TscEditor.h"
#include "billing/tests/TscKit.h"
#include "platform/fs/Files.h"

namespace {

using billing::TscRefusal;

// The limit itself is allowed: 5 + 50 = 55 passes and 54 does not. Margins in the wrong order are
// refused too.
TEST(TscSaveChecks, TheRightMarginMustBeFiftyBeyondTheLeft) {
    EXPECT_TRUE(billing::MarginsOk(5, 55));
    EXPECT_FALSE(billing::MarginsOk(5, 54));
    EXPECT_FALSE(billing::MarginsOk(40, 10));
}

// One entry of the discount, even the code "AD" alone, makes days and percent compulsory, while
// the credit balance code counts as none. Days are tested before percent, and each must be a
// number before it must be positive. Blanks around a number do no harm, so " 10" and "5 " pass.
TEST(TscSaveChecks, TheDiscountNeedsWholePositiveDaysAndPercent) {
    struct Case {
        billing::TStChar3Values entries;
        std::string message;  // empty: accepted
        // The entry the message belongs to, days unless a row says otherwise; it is compared only
        // when a refusal is expected.
        TscRefusal::Entry entry = TscRefusal::Entry::DiscDays;
    };
    const Case cases[] = {
        {{"CB1", "", "", "", ""}, ""},  // the credit balance code alone asks for no discount
        {{"", "0", "5", "", ""}, "Number of days must be greater than zero!"},
        {{"", "1x", "5", "", ""}, "Number of days must be numeric!"},
        {{"", "", "", "AD", ""}, "Number of days must be numeric!"},
        {{"", "10", "", "", ""}, "Percent value must be numeric!", TscRefusal::Entry::DiscPercent},
        {{"", "10", "0", "", ""}, "Percent value must be greater than zero!", TscRefusal::Entry::DiscPercent},
        {{"", " 10", "5 ", "", ""}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries.DiscDays + "/" + c.entries.DiscPercent);
        const auto refusal = billing::DiscountRefusal(c.entries);
        if (c.message.empty()) {
            EXPECT_FALSE(refusal);
            // An accepted row has no refusal to look into, and reading one below would be
            // undefined.
            continue;
        }
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->message, c.message);
        EXPECT_EQ(refusal->entry, c.entry);
    }
}

TEST(TscSaveChecks, BoldAndAmountMarkersAreTestedAmountFirstThenNetAmount) {
    std::array<std::string, 12> head{}, tail{};
    // "**AMT**" is plain text to the check, so "*b" may stand beside it.
    head[0] = "*b and **AMT** in capitals";  // markers are case-sensitive
    EXPECT_FALSE(billing::MarkerRefusal(head, tail));

    // Both kinds of clash are present at once. The tail line is reported although the header comes
    // first on the page, because all lines are searched for "**amt**" before any is searched for
    // "**netamt**".
    head[11] = "*b with **netamt**";
    tail[3] = "*b with **amt**";
    auto r = billing::MarkerRefusal(head, tail);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->message,
              "Using the '*b' bold marker and the '**amt**' discount amount marker on the same tail comment "
              "line is not permitted.");
    EXPECT_EQ(r->entry, TscRefusal::Entry::TailComment);
    // Lines are counted from 0, so 3 is the fourth tail comment.
    EXPECT_EQ(r->line, 3);

    // With "*b" gone from the tail line, the clash in the twelfth header line, number 11, comes to
    // light.
    tail[3] = "**amt** alone";
    r = billing::MarkerRefusal(head, tail);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->message,
              "Using the '*b' bold marker and the '**netamt**' discount amount marker on the same header "
              "comment line is not permitted.");
    EXPECT_EQ(r->line, 11);
}

TEST(TscSaveChecks, AnImageIsAPlainNameOfTheDataFolderOfFifteenCharactersAtMost) {
    struct Case {
        // The inputs are the tick, the typed name, the file picked from the list and the name now
        // stored. The rest is expected: whether the choice is refused, whether it differs from the
        // stored name, and the name to store, in capitals and without its suffix.
        bool ticked;
        std::string entry, selected, stored;
        bool refused, changed;
        std::string base;
    };
    // Fifteen characters pass and sixteen do not. Folder parts, a drive and a leading slash are
    // refused, and so is "..JPG", which leaves only a dot once its suffix is taken off. An
    // unticked box wins over a picked file and blanks the name.
    const Case cases[] = {
        {true, "", "LOGO.JPG", "LOGO", false, false, "LOGO"},
        {true, "logo", "", "LOGO", false, false, "LOGO"},       // typed in lower case, upper-cased
        {true, "", "Crest.jpg", "LOGO", false, true, "CREST"},  // a file named in lower case
        {true, "", "", "LOGO", false, true, ""},                // ticked, nothing chosen: blank
        {false, "", "LOGO.JPG", "LOGO", false, true, ""},       // unticked: no image
        {true, "ABCDEFGHIJKLMNO", "", "", false, true, "ABCDEFGHIJKLMNO"},
        {true, "ABCDEFGHIJKLMNOP", "", "", true, true, ""},
        {true, "..\\..\\WINDOWS\\WIN", "", "", true, true, ""},
        {true, "C:LOGO", "", "", true, true, ""},
        {true, "/etc/LOGO", "", "", true, true, ""},
        {true, "", "..JPG", "", true, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry + "|" + c.selected);
        const billing::TscImageSave s = billing::ChooseImage(true, c.ticked, c.entry, c.selected, c.stored);
        EXPECT_EQ(s.refusal.has_value(), c.refused);
        EXPECT_EQ(s.changed, c.changed);
        // The name is checked only for accepted choices, since a refused one is not to be stored.
        if (!c.refused) {
            EXPECT_EQ(s.base, c.base);
        }
    }
    // The first argument chooses the page the message speaks of, false being the detail page. The
    // name has sixteen characters without ".JPG", one too many.
    const auto tooLong = billing::ChooseImage(false, true, "ABCDEFGHIJKLMNOP.JPG", "", "");
    ASSERT_TRUE(tooLong.refusal);
    EXPECT_EQ(tooLong.refusal->message,
              "The name of the jpg file (not counting the suffix) is limited to 15 characters. The file you selected "
              "for your detail page letterhead exceeds this limit. Please rename your file and try this operation "
              "again.");
}

// --- numbers kept as text --------------------------------------------------------------------

// The finance charge rate (five characters, three decimals), the minimum amount (cents)
// and the sales tax rate, which may be negative.
TEST(TscNumbers, ABoxTakesTheDecimalsItsFieldHolds) {
    using State = billing::TscNumberState;
    // The four numbers are the decimals, the lowest value, the highest value and the characters
    // the field holds. The characters can bind before the range does: "-99999" lies within the tax
    // range but needs six.
    const billing::TscNumberBox rate{3, 0, 99999, 5}, amount{2, 0, 99999, 5}, tax{3, -99999, 99999, 5};
    struct Case {
        const billing::TscNumberBox* box;
        std::string typed;
        State state;
        std::string stored;  // acceptable entries
    };
    const Case cases[] = {
        {&rate, "8.25", State::Acceptable, "8.25"},
        {&rate, "1.5", State::Acceptable, "1.5"},
        {&rate, "08.50", State::Acceptable, "8.5"},
        {&rate, "0.125", State::Acceptable, "0.125"},
        {&rate, ".5", State::Acceptable, "0.5"},
        {&rate, "12.", State::Acceptable, "12"},
        {&rate, "99999", State::Acceptable, "99999"},
        {&rate, "", State::Intermediate, ""},
        {&rate, ".", State::Intermediate, ""},
        {&rate, "1.2345", State::Invalid, ""},  // more decimals than the box takes
        {&rate, "12.345", State::Invalid, ""},  // six characters
        {&rate, "-1", State::Invalid, ""},      // a rate is not negative
        {&rate, "8,25", State::Invalid, ""},    // the point is "." whatever the locale
        {&rate, "1e3", State::Invalid, ""},
        {&amount, "2.50", State::Acceptable, "2.5"},
        {&amount, "2.505", State::Invalid, ""},
        {&tax, "-7.25", State::Acceptable, "-7.25"},
        {&tax, "-0", State::Acceptable, "0"},
        {&tax, "-", State::Intermediate, ""},
        {&tax, "-9999", State::Acceptable, "-9999"},
        {&tax, "-99999", State::Invalid, ""},  // the sign needs a sixth character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Intermediate means that more typing can still make a number of it, as with an empty box,
        // "." or "-"; Invalid means the box does not take the text at all.
        EXPECT_EQ(billing::TscNumberEntry(c.typed, *c.box), c.state);
        if (c.state == State::Acceptable) {
            // What is stored is the number in its shortest form, not the text as typed: "08.50"
            // becomes "8.5", ".5" becomes "0.5" and "-0" becomes "0".
            EXPECT_EQ(billing::TscNumberText(c.typed), c.stored);
        }
    }
    // Stored texts show as the numbers they are; a field that holds none shows 0.
    for (auto [stored, shown] : {std::pair{"1.5  ", "1.5"}, std::pair{"-7.25", "-7.25"}, std::pair{"2", "2"},
                                 std::pair{"     ", "0"}, std::pair{"abc", "0"}})
        EXPECT_EQ(billing::TscNumberText(stored), shown);
    // Steps are whole and keep the decimals, within the range and the field.
    EXPECT_EQ(billing::TscNumberStepped("1.5", 1, rate), "2.5");
    // 0.25 - 1 would be -0.75, so the step stops at the lowest value, 0.
    EXPECT_EQ(billing::TscNumberStepped("0.25", -1, rate), "0");
    // A step may cross zero where the range allows it: -0.5 + 1 = 0.5.
    EXPECT_EQ(billing::TscNumberStepped("-0.5", 1, tax), "0.5");
    // -10000 is inside the range but has six characters, so the value stays where it is.
    EXPECT_EQ(billing::TscNumberStepped("-9999", -1, tax), "-9999");
    EXPECT_EQ(billing::TscNumberStepped("99999", 1, rate), "99999");
}

// --- the transaction detail -----------------------------------------------------------------

billing::TscDetailBoxes Boxes(bool date, bool atty, bool hrs, bool amt) {
    // Sets just the four ticks; the other boxes keep the defaults of the type, and a test that
    // needs them sets them itself.
    billing::TscDetailBoxes b;
    b.Date.ticked = date;
    b.Atty.ticked = atty;
    b.Hrs.ticked = hrs;
    b.Amt.ticked = amt;
    return b;
}

// A line must print something, so Description is free only while nothing that counts beside it is
// ticked. What counts depends on the type: the attorney does for a fee but not for a cost.
TEST(TscDetailRules, DescriptionIsLockedWhileAnythingBesideItPrints) {
    struct Case {
        billing::TscTrans type;
        bool date, atty, hrs, amt;
        bool locked;
    };
    const Case cases[] = {
        {billing::TscTrans::Fee, false, false, false, false, false},
        {billing::TscTrans::Fee, true, false, false, false, true},
        {billing::TscTrans::Fee, false, true, false, false, true},
        {billing::TscTrans::Fee, false, false, true, false, true},
        {billing::TscTrans::Fee, false, false, false, true, true},
        {billing::TscTrans::Cost, false, true, false, false, false},  // a cost's attorney does not lock it
        {billing::TscTrans::Cost, false, false, false, true, true},
        {billing::TscTrans::Credit, true, false, false, false, true},
    };
    for (const Case& c : cases) {
        billing::TscDetailBoxes b = Boxes(c.date, c.atty, c.hrs, c.amt);
        // The pair is ticked, then enabled. Starting unticked and free shows that locking also
        // ticks the box, and that without a lock it is left unticked.
        b.Desc = {false, true};
        EXPECT_EQ(billing::IncDescYN(c.type, b), c.locked);
        EXPECT_EQ(b.Desc.ticked, c.locked);
        EXPECT_EQ(b.Desc.enabled, !c.locked);
    }
}

TEST(TscDetailRules, RateNeedsHoursAndAmountAndTheBlankColumnNeedsNoAmount) {
    for (auto [hrs, amt, enabled] :
         {std::tuple{true, true, true}, std::tuple{true, false, false}, std::tuple{false, true, false}}) {
        // Hours alone or amount alone is not enough; the rate box opens only for both together.
        billing::TscDetailBoxes b = Boxes(false, false, hrs, amt);
        b.Rate = {true, true};
        // The second argument tells loading from a click. On loading the box is only locked and
        // the stored letter survives; after a click, a box that may not be used loses its tick as
        // well.
        billing::IncRateYN(b, true);
        EXPECT_EQ(b.Rate.enabled, enabled);
        EXPECT_TRUE(b.Rate.ticked);  // loading leaves the value
        billing::IncRateYN(b, false);
        EXPECT_EQ(b.Rate.ticked, enabled);
    }
    billing::TscDetailBoxes b = Boxes(false, false, false, true);
    b.Blank = {true, true};
    // The result tells the caller to write the field: true when Amount is ticked, because the
    // blank column then has to be given up.
    EXPECT_TRUE(billing::IncBlnkColYN(b));  // the field takes "N"
    EXPECT_FALSE(b.Blank.ticked);
    EXPECT_FALSE(b.Blank.enabled);
    // Taking Amount away opens the box again; there is nothing to store, so the result is false.
    b.Amt.ticked = false;
    EXPECT_FALSE(billing::IncBlnkColYN(b));
    EXPECT_TRUE(b.Blank.enabled);
}

TEST(TscDetailRules, FeeHoursBoxesAndTheirLetter) {
    // One letter stands for two boxes: "W" is hours with write-down hours, "Y" hours alone, "N"
    // neither. A blank reads like "N" and is written back as "N", so a load and save can change
    // the letter but not its meaning.
    for (auto [letter, hrs, wd, wdEnabled, back] :
         {std::tuple{'W', true, true, true, 'W'}, std::tuple{'Y', true, false, true, 'Y'},
          std::tuple{'N', false, false, false, 'N'}, std::tuple{' ', false, false, false, 'N'}}) {
        billing::TscDetailBoxes b;
        billing::ReadFeeHours(letter, b);
        EXPECT_EQ(b.Hrs.ticked, hrs);
        EXPECT_EQ(b.WdHrs.ticked, wd);
        EXPECT_EQ(b.WdHrs.enabled, wdEnabled);
        EXPECT_EQ(billing::FeeIncHrsOf(b), back);
    }
    // Unticking Hours of a "W" table unticks and locks write-down hours, and saves "N".
    billing::TscDetailBoxes b;
    billing::ReadFeeHours('W', b);
    // The tick alone changes nothing else; IncFeeWDYN has to follow it to bring the dependent box
    // into line before the letter is formed.
    b.Hrs.ticked = false;
    billing::IncFeeWDYN(b, false);
    EXPECT_FALSE(b.WdHrs.ticked);
    EXPECT_FALSE(b.WdHrs.enabled);
    EXPECT_EQ(billing::FeeIncHrsOf(b), 'N');

    // Show hours depends on the string box: with that one unticked it loses its tick and is
    // locked.
    billing::TscBox string{false, true}, showHours{true, true};
    billing::FeeSplit(string, showHours, false);
    EXPECT_FALSE(showHours.ticked);
    EXPECT_FALSE(showHours.enabled);
}

TEST(TscDetailRules, EachTypeBindsItsOwnFields) {
    // One record holds the fields of every transaction type. FeeIncRate is set here so that a
    // mix-up of fees and costs would show in the cost boxes.
    billing::TStChar2Rec r;
    r.Set("CostIncAtty", "Y");
    r.Set("CostIncAmt", "Y");
    // Contradicts CostIncAmt on purpose: both cannot hold, and the loaded boxes must settle it in
    // favour of Amount.
    r.Set("CostBlankAmt", "Y");
    r.Set("FeeIncRate", "Y");
    r.Set("CreditsIncAmt", "N");
    const billing::TscDetailBoxes cost = billing::DetailBoxesOf(billing::TscTrans::Cost, r);
    EXPECT_TRUE(cost.Atty.ticked);
    EXPECT_FALSE(cost.Rate.enabled);  // costs have no rate
    EXPECT_FALSE(cost.Hrs.enabled);
    EXPECT_TRUE(cost.Desc.ticked);    // locked by Amount
    EXPECT_FALSE(cost.Blank.ticked);  // Amount ticked: no blank column
    const billing::TscDetailBoxes credit = billing::DetailBoxesOf(billing::TscTrans::Credit, r);
    // Credits have no attorney, so that box is locked whatever the record says.
    EXPECT_FALSE(credit.Atty.enabled);
    EXPECT_FALSE(credit.Amt.ticked);
}

TEST(TscBoxLetters, PairsFeeAnalysisAndTheirExclusions) {
    // "X" stands for a letter outside the set: it reads as neither box. Writing has no such
    // letter, and two empty boxes give "N".
    for (auto [letter, fee, cost] : {std::tuple{'B', true, true}, std::tuple{'F', true, false},
                                     std::tuple{'C', false, true}, std::tuple{'X', false, false}}) {
        EXPECT_EQ(billing::PairOf(letter).fee, fee);
        EXPECT_EQ(billing::PairOf(letter).cost, cost);
    }
    EXPECT_EQ(billing::PairLetter({false, true}), 'C');
    EXPECT_EQ(billing::PairLetter({false, false}), 'N');

    billing::TStChar2Rec r;
    r.Set("FeeAnalCatCol", "C");
    r.Set("FeeAnalAmtCol", "A");
    r.Set("FeeAnalPrint", "A");
    r.Set("FeeAnalWCN", "C");
    // "A" in FeeAnalPrint ticks Matter and not Client. Rate stays off because no field asks for
    // it.
    billing::TscFeeAnal f = billing::ReadFeeAnal(r);
    EXPECT_TRUE(f.Cat.ticked && f.Amount.ticked && !f.Hours.ticked && !f.Rate.ticked);
    EXPECT_TRUE(f.Matter.ticked && !f.Client.ticked);
    // Choosing the category sets the other boxes outright: Cat and Rate are on and Cat is locked,
    // while the Hours and Amount ticks, the latter loaded from the record, are cleared.
    billing::FeeAnalCategoryChosen(f, true);
    EXPECT_TRUE(f.Cat.ticked && f.Rate.ticked && !f.Hours.ticked && !f.Amount.ticked && !f.WhenPrint.ticked);
    EXPECT_FALSE(f.Cat.enabled);
    // Write-down hours ticked while Cumulative is: Cumulative goes, "W" is stored.
    f.WdHrs.ticked = true;
    // Called after the click, with the box already in its new state. One field holds a single
    // letter for both boxes, so they cannot both stay ticked, and true says that write-down hours
    // was the one clicked.
    EXPECT_EQ(billing::FeeAnalWcnAfterClick(f, true), 'W');
    EXPECT_FALSE(f.Cumulative.ticked);
    f.WdHrs.ticked = false;
    // Unticking it does not bring Cumulative back; with neither ticked a blank is stored.
    EXPECT_EQ(billing::FeeAnalWcnAfterClick(f, true), ' ');
}

TEST(TscBoxLetters, TheClientSummaryFollowsTheSeparatePageBoxes) {
    // The state is filled by position, and each function changes it in place, as if one box had
    // just been clicked. With no matter pages and no summary nothing would be left to print, so
    // "N" is turned into "Y".
    billing::TscClientSummary s{'N', 'N', 'N', true, 'N'};
    billing::ClientSumPrintChanged(s);  // "No" without separate matter pages goes back
    EXPECT_EQ(s.clientSumPrint, 'Y');
    EXPECT_TRUE(s.cltSumSepEnabled);

    // With "A" the summary ends up on its own page and the box for it is locked, so the user
    // cannot undo half of the choice.
    s = {'A', 'Y', 'N', true, 'N'};
    billing::ClientSumPrintChanged(s);
    EXPECT_EQ(s.cltSumSeparatePage, 'Y');
    EXPECT_FALSE(s.cltSumSepEnabled);

    // Dropping the separate matter pages takes the cover page with it and brings the client
    // summary back from "N" to "Y".
    s = {'N', 'N', 'N', true, 'Y'};
    billing::CaseSeparatePageClicked(s);  // unticked
    EXPECT_EQ(s.clientSumPrint, 'Y');
    EXPECT_EQ(s.sepCaseCoverPage, 'N');

    // The rule also works the other way: asking for a cover page turns the separate matter pages
    // on again.
    s.sepCaseCoverPage = 'Y';
    billing::SepCaseCoverPageChanged(s);
    EXPECT_EQ(s.caseSeparatePage, 'Y');
}

// The matter list compares client codes as values: a quote in a code, or a code that
// reads like a condition, takes only the cases that carry exactly that code.
TEST(TscMatterList, ClientCodesAreComparedAsValues) {
    // Held as a local because only this test of its suite needs a data folder; it must stay alive
    // until the last look-up.
    tsckit::Fixture f;
    f.data->Clients({{{"Client Code", "O'NEIL"}}, {{"Client Code", "SMITH"}}});
    // The third case carries a code that would read as a condition if it were pasted into a query.
    // It has no client record, yet the look-up by that code still finds it.
    f.data->Cases(
        {{{"Client Code", "O'NEIL"}, {"Case Suffix", testsupport::Rj("1", 7)}, {"Description Line 1", "Estate"}},
         {{"Client Code", "SMITH"}, {"Case Suffix", testsupport::Rj("2", 7)}, {"Description Line 1", "Lease"}},
         {{"Client Code", "' OR '1"}, {"Case Suffix", testsupport::Rj("3", 7)}}});
    const auto oneil = billing::MattersOfClient(DataPath, "O'NEIL");
    ASSERT_EQ(oneil.size(), 1u);
    // Stored right-justified in seven characters, the suffix comes back without its leading
    // blanks.
    EXPECT_EQ(oneil[0].caseSuffix, "1");
    EXPECT_EQ(oneil[0].description, "Estate");
    // No case carries this code. If it were taken for a condition that is true for every row, all
    // three cases would come back.
    EXPECT_TRUE(billing::MattersOfClient(DataPath, "X' OR ''='").empty());
    EXPECT_EQ(billing::MattersOfClient(DataPath, "' OR '1").size(), 1u);
}

// Ticking compound interest keeps the mark of the inch margins: a table whose box was
// clicked does not get its margins set back the next time it is shown.
TEST(TscBoxLetters, CompoundInterestKeepsTheInchMarginMark) {
    billing::TStChar1Rec r1;
    billing::TStChar2Rec r2;
    // Two marks share the field: the first letter is compound interest, the second, "X", says the
    // inch margins are set up. Changing the first must leave the second.
    r2.Set("NotUsed10", "NX");
    billing::SetCompoundInterest(r2, true);
    EXPECT_EQ(r2.Text(r2.F("NotUsed10")), "YX");
    // False means there was nothing to set up; without the "X" the margins would be set again over
    // the user's own.
    EXPECT_FALSE(billing::InitInchMargins(r1, r2));
    billing::SetCompoundInterest(r2, false);
    EXPECT_EQ(r2.Text(r2.F("NotUsed10")), "NX");
}

// --- saving through the editor --------------------------------------------------------------

class TscEditorTest : public ::testing::Test, protected tsckit::Fixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(editor.Open());
        // Showing the default table may write to it. Doing so here keeps that write out of the
        // comparisons of Tsc() before and after a save.
        ASSERT_TRUE(editor.Show("###"));  // the default table gets its inch margins here
        ASSERT_TRUE(editor.Show("A"));
    }
    std::string Image(const std::string& key, const billing::TscComposite& piece) {
        // Tsc() cuts off the four characters of the autoincrement number, but a record is read by
        // position, so four blanks take their place. A key that is not there throws and fails the
        // test.
        return billing::GetComposite(billing::TStChar2Rec("    " + Tsc().at(key)), piece);
    }
    billing::TTscEditor editor{DataPath};
};

TEST_F(TscEditorTest, AnImageChosenForAllTablesIsWrittenIntoEachTable) {
    // The file has to exist before the table is shown, because the list of images is filled then;
    // hence the second Show after the one in SetUp.
    ASSERT_TRUE(fs::WriteFileAtomic(DataPath + "\\Logo.jpg", "jpeg"));
    editor.Show("A");
    ASSERT_EQ(editor.Jpegs, std::vector<std::string>{"Logo.jpg"});
    editor.BeginEdit();
    // The values are the tick, a typed name and the file chosen from the list.
    editor.DetailImage = {true, "", "Logo.jpg"};
    // The question comes up inside Save, so its answer has to be waiting beforehand.
    ui->PushAnswer(ui::mrYes);
    ASSERT_TRUE(editor.Save());
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"Do you wish to use this detail page letterhead image for all of "
                                                    "your Statement Characteristics tables?"});
    EXPECT_EQ(Image("A  2", billing::DetailPageImage), "LOGO");
    // The default table was not being edited; it gets the name only because the answer was yes.
    // The first page image is a separate piece and stays blank.
    EXPECT_EQ(Image("###2", billing::DetailPageImage), "LOGO");
    EXPECT_EQ(Image("###2", billing::FirstPageImage), "");
    // Shown again, the stored name chooses the file whatever the case of either.
    editor.Show("A");
    EXPECT_TRUE(editor.DetailImage.ticked);
    EXPECT_EQ(editor.DetailImage.selected, "Logo.jpg");
}

TEST_F(TscEditorTest, AnImageNameWithAFolderSavesNothing) {
    const auto before = Tsc();
    editor.BeginEdit();
    // A change that is valid by itself, made beside the bad image name. It must not reach the file
    // either, which shows that the checks come before the first write.
    editor.R1.Set("LetterHead3", "changed");
    editor.FirstImage = {true, "..\\..\\SECRET", ""};
    EXPECT_FALSE(editor.Save());
    ASSERT_EQ(ui->Texts().size(), 1u);
    EXPECT_EQ(ui->Texts()[0],
              "The jpg file for your first page letterhead must be a file of the data folder, named without a folder "
              "or drive. Please choose the file from the list.");
    EXPECT_EQ(Tsc(), before);
}

TEST_F(TscEditorTest, ACheckThatRefusesTheSaveWritesNothing) {
    const auto before = Tsc();
    editor.BeginEdit();
    editor.Entries.DiscDays = "0";
    EXPECT_FALSE(editor.Save());
    ASSERT_TRUE(editor.LastRefusal);
    EXPECT_EQ(editor.LastRefusal->entry, TscRefusal::Entry::DiscDays);
    // The days are put right so that the next save gets past the discount check and stops at the
    // markers. A refused save leaves the edit open, so no new BeginEdit is needed.
    editor.Entries.DiscDays = "10";
    editor.R1.Set("HeadComment5", "*b **netamt**");
    EXPECT_FALSE(editor.Save());
    // The text of the first refusal is still in the list, so the newest one is looked at.
    EXPECT_EQ(ui->Texts().back(),
              "Using the '*b' bold marker and the '**netamt**' discount amount marker on the same "
              "header comment line is not permitted.");
    // Compares all the records of the file, those of the default table included, after both
    // refusals.
    EXPECT_EQ(Tsc(), before);
}

}  // namespace
