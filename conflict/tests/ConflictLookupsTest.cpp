// The look-up drop-downs of conflict file maintenance: their lists from the client and
// case files, the type-ahead switched off by editing keys and on again, the matter
// list narrowed to a client's matters, the client named by its last name, and the
// copy target's matter list of a client not on file.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include "conflict/ConflictLookups.h"
#include "conflict/CopyTarget.h"
#include "conflict/forms/ConflictU.h"
#include "conflict/tests/ConflictKit.h"
#include "conflict/tests/ConflictStation.h"
#include "core/QvGlobals.h"
#include "platform/rtl/SysUtils.h"
#include "testsupport/QtApp.h"

namespace conflicttest {
namespace {

using conflict::TLookupKey;
using conflict::TLookupList;
using conflict::TLookupRow;

std::vector<std::string> Keys(const std::vector<TLookupRow>& rows) {
    std::vector<std::string> keys;
    for (const TLookupRow& r : rows) keys.push_back(r.Key);
    return keys;
}

std::vector<std::string> Keys(titan::TTable& table, TLookupList list) {
    return Keys(conflict::LookupRows(table, list));
}

TEST(LookupMatchingTest, TypedTextFindsTheFirstRowItBegins) {
    const std::vector<TLookupRow> rows = {{"ACME", "", ""}, {"ACMEX", "", ""}, {"BOND", "", ""},
                                          {"5", "", ""},    {"12", "", ""},    {"o'Hara", "", ""}};
    struct Case {
        const char* typed;
        int match;  // MatchingRow
        int exact;  // RowOfText
    };
    const Case cases[] = {
        {"a", 0, -1},      {"ACM", 0, -1},   {"acmex", 1, 1}, {"ACME ", -1, 0}, {"b", 2, -1},
        {"1", 4, -1},      {"  12", 4, 4},   {"O'H", 5, -1},  {"", -1, -1},     {"Z", -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(conflict::MatchingRow(rows, c.typed), c.match);
        EXPECT_EQ(conflict::RowOfText(rows, c.typed), c.exact);
    }
}

TEST(LookupMatchingTest, EditingKeysSwitchTypeAheadOffAndTypingSwitchesItOn) {
    struct Case {
        const char* what;
        TLookupKey key;
        bool listOpen, everyKeyOff, onBefore;
        bool closeList, onAfter;
    };
    const Case cases[] = {
        {"backspace", TLookupKey::Backspace, true, false, true, true, false},
        {"delete", TLookupKey::Delete, false, false, true, true, false},
        {"left", TLookupKey::Left, true, false, true, true, false},
        {"right", TLookupKey::Right, false, false, true, true, false},
        {"home", TLookupKey::Home, true, false, true, true, false},
        {"end", TLookupKey::End, true, false, true, true, false},
        {"a letter, list closed", TLookupKey::Other, false, false, false, false, true},
        {"a letter, list open", TLookupKey::Other, true, false, false, false, false},
        {"a letter, on stays on", TLookupKey::Other, true, false, true, false, true},
        {"a letter, every key off", TLookupKey::Other, false, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        conflict::TLookupMatching m;
        m.SetLookUpValues(c.onBefore);
        EXPECT_EQ(m.BinKeyUp(c.key, c.listOpen, c.everyKeyOff), c.closeList);
        EXPECT_EQ(m.On(), c.onAfter);
        // The three go together.
        EXPECT_EQ(m.AutoDropDown, m.ShowMatchText);
        EXPECT_EQ(m.ShowMatchText, m.IncrementalSearch);
    }
}

class LookupsTest : public ConflictTest {
protected:
    void SetUp() override {
        ResetGlobals();
        ConflictTest::SetUp();
        data->Clients({{{"Client Code", "ACME"}, {"Client Last Name", "Holdings"}, {"Client First Name", "Acme"}},
                       {{"Client Code", "BOND"}, {"Client Last Name", "Bond"}},
                       {{"Client Code", "CARR"}, {"Client First Name", "Kit"}},
                       {{"Client Code", "BONE"}, {"Client Last Name", "bond"}, {"Client First Name", "Al"}}});
        data->Cases({{{"Client Code", "ACME"}, {"Case Suffix", testsupport::Rj("12", 7)},
                      {"Description Line 1", "Patent dispute"}},
                     {{"Client Code", "ACME"}, {"Case Suffix", testsupport::Rj("5", 7)},
                      {"Description Line 1", "Warehouse lease"}},
                     {{"Client Code", "BONE"}, {"Case Suffix", testsupport::Rj("1", 7)}},
                     // Cases left under codes that are no client's.
                     {{"Client Code", "NEWCO"}, {"Case Suffix", testsupport::Rj("3", 7)}},
                     {{"Client Code", ""}, {"Case Suffix", testsupport::Rj("4", 7)}}});
    }
    void TearDown() override {
        ConflictTest::TearDown();
        ResetGlobals();
    }
    void Open(titan::TTable& t, const char* index) {
        ASSERT_TRUE(dm->OpenTable(t));
        t.SetIndexName(index);
    }
};

TEST_F(LookupsTest, ListsComeFromTheClientAndCaseFilesInKeyOrder) {
    Open(dm->ClientTB, "1");
    Open(dm->Client3TB, "3");
    Open(dm->CaseTB, "1");
    const std::vector<TLookupRow> clients = conflict::LookupRows(dm->ClientTB, TLookupList::ClientCodes);
    ASSERT_EQ(Keys(clients), (std::vector<std::string>{"ACME", "BOND", "BONE", "CARR"}));
    EXPECT_EQ(clients[0].Detail, "Holdings,Acme");
    EXPECT_EQ(clients[1].Detail, "Bond") << "no first name";
    EXPECT_EQ(clients[3].Detail, "Kit") << "no last name";
    const std::vector<TLookupRow> codes = conflict::LookupRows(dm->ClientTB, TLookupList::ClientCodesLastName);
    ASSERT_EQ(Keys(codes), Keys(clients));
    EXPECT_EQ(codes[0].Detail, "Holdings") << "the last name alone";
    EXPECT_EQ(codes[3].Detail, "");

    // Last names without regard to case, then first names; each row names its client.
    const std::vector<TLookupRow> names = conflict::LookupRows(dm->Client3TB, TLookupList::ClientNames);
    ASSERT_EQ(Keys(names), (std::vector<std::string>{"", "Bond", "bond", "Holdings"}));
    EXPECT_EQ(names[1].ClientCode, "BOND");
    EXPECT_EQ(names[2].Detail, "Al");
    EXPECT_EQ(names[2].ClientCode, "BONE");

    const std::vector<TLookupRow> matters = conflict::LookupRows(dm->CaseTB, TLookupList::Matters);
    EXPECT_EQ(Keys(matters), (std::vector<std::string>{"4", "5", "12", "1", "3"}));
    EXPECT_EQ(matters[1].Detail, "Warehouse lease");
    EXPECT_EQ(matters[1].ClientCode, "ACME");
}

TEST_F(LookupsTest, AClientFoundNarrowsTheMatterListToItsMatters) {
    Open(dm->CaseTB, "1");
    Open(dm->ClientTB, "1");
    titan::TTable grid;
    conflict::TConflictSearch search(*dm, grid);
    struct Case {
        const char* code;
        std::vector<std::string> matters;
    };
    const std::vector<Case> cases = {
        {"acme", {"5", "12"}}, {" ACME ", {"5", "12"}}, {"BOND", {}},
        {"BON", {}},  // a code that begins another is not that other client
        {"BONE", {"1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        search.ClientFound(c.code);
        EXPECT_EQ(Keys(dm->CaseTB, TLookupList::Matters), c.matters);
    }

    // Leaving the client code: a client on file gives its last name and its matters; a
    // code not on file stays as it is, without a message.
    const auto acme = search.ClientExit("acme");
    EXPECT_TRUE(acme.found);
    EXPECT_EQ(acme.lastName, "Holdings");
    EXPECT_EQ(Keys(dm->CaseTB, TLookupList::Matters), (std::vector<std::string>{"5", "12"}));
    const auto newco = search.ClientExit("NEWCO");
    EXPECT_FALSE(newco.found);
    EXPECT_EQ(Keys(dm->CaseTB, TLookupList::Matters), (std::vector<std::string>{"5", "12"}));
    EXPECT_TRUE(ui->Texts().empty());
}

TEST_F(LookupsTest, ACopyTargetClientNotOnFileOffersNoMatters) {
    Open(dm->Client2TB, "1");
    Open(dm->Case2TB, "1");
    conflict::TCopyTarget target(*dm);
    struct Case {
        const char* code;
        ui::ModalResult answer;  // to "Do you wish to use it?"; mrNone when not asked
        std::vector<std::string> matters;
    };
    const Case cases[] = {
        {"ACME", ui::mrNone, {"5", "12"}},
        {"NEWCO", ui::mrYes, {}},  // its left-over case is not offered
        {"ACME", ui::mrNone, {"5", "12"}},
        {"ZED", ui::mrYes, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        if (c.answer != ui::mrNone) ui->PushAnswer(c.answer);
        target.CopyToClientExit(c.code);
        EXPECT_EQ(Keys(dm->Case2TB, TLookupList::Matters), c.matters);
    }
    // The empty range leaves out even the case of a blank client code.
    conflict::NoMattersRange(dm->Case2TB);
    EXPECT_TRUE(dm->Case2TB.Eof());
    EXPECT_EQ(dm->Case2TB.RecordCount(), 0);
}

TEST_F(LookupsTest, AClientNamedByItsLastName) {
    Open(dm->ClientTB, "1");
    Open(dm->CaseTB, "1");
    Conflict("ACME", "5", "Adams");
    Conflict("BONE", "1", "Baker");
    Conflict("CARR", "", "Clark");
    titan::TTable grid;
    grid.SetTableName(dataPath + "\\Conflict.lc;RES:Conflict");
    grid.Open();
    grid.SetIndexName("1");
    conflict::TConflictSearch search(*dm, grid);

    const auto bone = search.CltNameExit("bond", "BONE");
    EXPECT_TRUE(bone.found);
    EXPECT_EQ(bone.clientCode, "BONE");
    EXPECT_EQ(rtl::Trim(grid.FieldByName("LastNameAsEntered").AsString()), "Baker");
    EXPECT_EQ(Keys(dm->CaseTB, TLookupList::Matters), std::vector<std::string>{"1"});
    EXPECT_TRUE(ui->Texts().empty());

    // A row whose client is gone from the client file.
    const auto gone = search.CltNameExit("Smith", "GONE");
    EXPECT_FALSE(gone.found);
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"Smith is not a valid client last name."});
    EXPECT_EQ(rtl::Trim(grid.FieldByName("LastNameAsEntered").AsString()), "Baker") << "the grid stays";
}

class LookupsFormTest : public LookupsTest {
protected:
    void SetUp() override {
        LookupsTest::SetUp();
        testsupport::QtApp();
        PgmPath = data->TemplateFolder();
        Conflict("ACME", "5", "Adams");
        Conflict("BOND", "", "Baker");
        Conflict("CARR", "", "Clark");
    }
    static std::string Text(const TLookupCombo* l) { return l->text().toStdString(); }
    static std::string Current(const TConfF& f) { return rtl::Trim(f.CellText(f.ConflictDBG->currentRow(), 2)); }
};

TEST_F(LookupsFormTest, TheSearchLookupsOfferTheFilesAndOnlyTheyAreYellow) {
    TConfF form;
    form.show();
    form.DataMaintBB->click();
    EXPECT_EQ(Keys(form.ClientDBLUC->Rows()), (std::vector<std::string>{"ACME", "BOND", "BONE", "CARR"}));
    EXPECT_EQ(form.ClientDBLUC->model()->index(0, 1).data().toString().toStdString(), "Holdings,Acme");
    EXPECT_EQ(Keys(form.CltNameDBLUC->Rows()), (std::vector<std::string>{"", "Bond", "bond", "Holdings"}));
    EXPECT_EQ(form.MatterDBLUC->Rows().size(), 5u);
    EXPECT_EQ(form.CltNameDBLUC->focusPolicy(), Qt::ClickFocus) << "Tab goes past the last-name look-up";
    for (TLookupCombo* l : {form.ClientDBLUC, form.MatterDBLUC, form.CltNameDBLUC})
        EXPECT_TRUE(l->view()->styleSheet().contains("yellow")) << l->objectName().toStdString();
    for (TLookupCombo* l : {form.CopyToClientDBLUC, form.CopyToMatterDBLUC})
        EXPECT_TRUE(l->view()->styleSheet().isEmpty()) << l->objectName().toStdString();
}

TEST_F(LookupsFormTest, TypingCompletesFromTheListUntilAnEditingKey) {
    TConfF form;
    form.show();
    form.DataMaintBB->click();
    TLookupCombo* client = form.ClientDBLUC;
    client->setFocus();
    QTest::keyClick(client, Qt::Key_B);
    EXPECT_EQ(Text(client), "BOND") << "completed from the first client it begins";
    EXPECT_EQ(client->lineEdit()->selectedText().toStdString(), "OND") << "the completion is selected";
    EXPECT_TRUE(client->ListOpen());
    EXPECT_EQ(client->view()->currentIndex().row(), 1);
    EXPECT_EQ(Current(form), "Baker") << "the grid follows";
    EXPECT_FALSE(form.ConflictDBN->isEnabled());

    QTest::keyClick(client, Qt::Key_O);
    QTest::keyClick(client, Qt::Key_N);
    QTest::keyClick(client, Qt::Key_E);
    EXPECT_EQ(Text(client), "BONE");
    EXPECT_EQ(client->view()->currentIndex().row(), 2);

    // Backspace takes a letter away and is not completed again.
    QTest::keyClick(client, Qt::Key_Backspace);
    EXPECT_EQ(Text(client), "BON");
    EXPECT_FALSE(client->Matching.On());
    EXPECT_FALSE(client->ListOpen());
    QTest::keyClick(client, Qt::Key_Backspace);
    EXPECT_EQ(Text(client), "BO");

    // The next letter typed with the list closed switches it on again.
    QTest::keyClick(client, Qt::Key_N);
    EXPECT_TRUE(client->Matching.On());
    QTest::keyClick(client, Qt::Key_E);
    EXPECT_EQ(Text(client), "BONE");
    EXPECT_TRUE(ui->Texts().empty());
}

// Each key typed into the client look-up lands the grid on the nearest entry of the code
// as typed so far, moving among the rows the grid has: a key walks no records of the
// conflict file. An entry another station added since the grid was filled is landed on
// too, the grid filled again for it.
TEST_F(LookupsFormTest, EachKeyLandsTheGridOnTheNearestClient) {
    for (int i = 0; i < 50; ++i) Conflict("DOE", std::to_string(i), "Filler" + std::to_string(i));
    TConfF form;
    form.show();
    form.DataMaintBB->click();
    int moves = 0;
    form.Maint.Conflict4TB.AfterScroll = [&moves](titan::TTable&) { ++moves; };
    TLookupCombo* client = form.ClientDBLUC;
    client->setFocus();
    const auto landed = [&form] {
        const int r = form.ConflictDBG->currentRow();
        return r < 0 ? std::string("nowhere") : rtl::Trim(form.CellText(r, 0)) + " " + rtl::Trim(form.CellText(r, 2));
    };
    struct Step {
        Qt::Key key;
        const char* text;    // the look-up's text after the key, completed from the client file
        const char* landed;  // the grid's current row: client and last name
        bool added = false;  // another station adds the entry BOZO Intruder before the key
    };
    const Step steps[] = {
        {Qt::Key_B, "BOND", "BOND Baker"},       {Qt::Key_O, "BOND", "BOND Baker"},
        {Qt::Key_N, "BOND", "BOND Baker"},       {Qt::Key_E, "BONE", "CARR Clark"},
        {Qt::Key_Backspace, "BON", "BOND Baker"}, {Qt::Key_Backspace, "BO", "BOND Baker"},
        {Qt::Key_Z, "BOZ", "CARR Clark"},        {Qt::Key_O, "BOZO", "BOZO Intruder", true},
        {Qt::Key_Backspace, "BOZ", "BOZO Intruder"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.text);
        if (step.added) {
            ASSERT_EQ(OtherStation(dataPath, {}, {"BOZO||Intruder|"}), 0);
        }
        moves = 0;
        QTest::keyClick(client, step.key);
        EXPECT_EQ(Text(client), step.text);
        EXPECT_EQ(landed(), step.landed);
        // The table goes to its first entry as the grid's table is made ready, then to the
        // nearest: two moves, however many entries the file holds.
        if (!step.added) {
            EXPECT_LE(moves, 2) << "records walked for one key";
        }
    }
    EXPECT_TRUE(ui->Texts().empty()) << testing::PrintToString(ui->Texts());
}

TEST_F(LookupsFormTest, LeavingTheClientCodeNarrowsTheMattersAndNamesTheClient) {
    TConfF form;
    form.show();
    form.DataMaintBB->click();
    struct Case {
        const char* code;
        std::string lastName;
        std::vector<std::string> matters;
    };
    const Case cases[] = {
        {"ACME", "Holdings", {"5", "12"}},
        {"BONE", "bond", {"1"}},
        {"ZED", "", {"1"}},  // not on file: stays, no message, the list as it was
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        form.ClientDBLUC->setText(c.code);
        emit form.ClientDBLUC->editingFinished();
        EXPECT_EQ(Text(form.ClientDBLUC), c.code);
        EXPECT_EQ(Text(form.CltNameDBLUC), c.lastName);
        EXPECT_EQ(Keys(form.MatterDBLUC->Rows()), c.matters);
        EXPECT_TRUE(form.ConflictDBN->isEnabled());
    }
    EXPECT_TRUE(ui->Texts().empty());

    // A client not on file: the matter label says so for any matter.
    form.MatterDBLUC->setText("9");
    emit form.MatterDBLUC->editingFinished();
    EXPECT_EQ(form.MatterL->text().toStdString(), "Not in matter list");
    form.MatterDBLUC->setText("");
    emit form.MatterDBLUC->editingFinished();
    EXPECT_EQ(form.MatterL->text().toStdString(), "Client code only");
}

TEST_F(LookupsFormTest, ALastNameChoosesTheClientOfItsRow) {
    TConfF form;
    form.show();
    form.DataMaintBB->click();
    QSignalSpy left(form.CltNameDBLUC, &TLookupCombo::editingFinished);

    // Two clients share the name but for its case: the row chosen, not the first of
    // that name, tells the client.
    form.CltNameDBLUC->setCurrentIndex(2);  // bond, Al, of BONE
    EXPECT_EQ(Text(form.CltNameDBLUC), "bond");
    form.CltNameDBLUC->Leave();
    EXPECT_EQ(left.count(), 1);
    EXPECT_EQ(Text(form.ClientDBLUC), "BONE");
    EXPECT_EQ(Current(form), "Clark") << "the nearest entry: BONE has none";
    EXPECT_EQ(Keys(form.MatterDBLUC->Rows()), std::vector<std::string>{"1"});
    // A name typed takes the first client of that name.
    form.CltNameDBLUC->setText("BOND");
    form.CltNameDBLUC->Leave();
    EXPECT_EQ(Text(form.ClientDBLUC), "BOND");
    EXPECT_EQ(Current(form), "Baker");
    EXPECT_TRUE(form.MatterDBLUC->Rows().empty()) << "BOND has no matters";
    EXPECT_TRUE(ui->Texts().empty());

    // A name no client has is refused: nothing is looked up.
    form.CltNameDBLUC->setText("Nobody");
    form.CltNameDBLUC->Leave();
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"Nobody is not a valid client last name."});
    EXPECT_EQ(left.count(), 2);
    EXPECT_EQ(Text(form.ClientDBLUC), "BOND");
}

TEST_F(LookupsFormTest, ACopyTargetNotOnFileTakesTheMatterAsTyped) {
    FileRights[42] = "Y";
    TConfF form;
    form.show();
    form.DataMaintBB->click();
    form.CopyNamesBB->click();
    ASSERT_TRUE(form.CopyGB->isVisible());
    EXPECT_EQ(Keys(form.CopyToClientDBLUC->Rows()), (std::vector<std::string>{"ACME", "BOND", "BONE", "CARR"}));

    form.CopyToClientDBLUC->setText("ACME");
    emit form.CopyToClientDBLUC->editingFinished();
    EXPECT_EQ(Keys(form.CopyToMatterDBLUC->Rows()), (std::vector<std::string>{"5", "12"}));
    EXPECT_EQ(Text(form.CopyToMatterDBLUC), "5") << "the client's first matter";

    form.CopyToClientDBLUC->setText("NEWCO");
    ui->PushAnswer(ui::mrYes);
    emit form.CopyToClientDBLUC->editingFinished();
    EXPECT_TRUE(form.CopyToMatterDBLUC->Rows().empty()) << "no matters for a client not on file";
    TLookupCombo* matter = form.CopyToMatterDBLUC;
    matter->ClearText();
    matter->setFocus();
    QTest::keyClicks(matter, "3");
    EXPECT_FALSE(matter->Matching.On()) << "every key switches type-ahead off";
    EXPECT_FALSE(matter->ListOpen());
    EXPECT_EQ(Text(matter), "3");
    form.ExitCopyMoveBB->click();
}

}  // namespace
}  // namespace conflicttest
