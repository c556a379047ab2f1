// The code-table form offscreen: each table opened on its letter, the rights that keep
// it shut, and adds, changes, deletes and searches reaching YTable.lf through the grid.
#include "tables/forms/Tableu.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <functional>
#include <filesystem>

#include "core/BtrFiles.h"
#include "platform/btrieve/Btrieve.h"
#include "core/QvGlobals.h"
#include "core/forms/FormKit.h"
#include "core/forms/ViewFileu.h"
#include "core/PrntDefLogic.h"
#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"
#include "platform/rtl/SysUtils.h"
#include "platform/titan/Clock.h"
#include "platform/titan/LockRetry.h"
#include "platform/rtl/Text.h"
#include "tables/CalendarItems.h"
#include "tables/NarrativeTableFile.h"
#include "tables/forms/ExpGru.h"
#include "tables/forms/ItemAddu.h"
#include "tables/tests/TablesKit.h"
#include "testsupport/QtApp.h"
#include "tools/standin/Standin.h"

namespace {

using namespace tablestest;
using testsupport::Row;
using Btn = TTableF::NavigateBtn;
using Texts = std::vector<std::string>;

// Every form here reads process-wide settings (DataPath, ModuleFlags, FileRights, FormInitOk), so
// the fixture sets them before each test and puts them back afterwards. Tests start with the
// security module on and just rights 18 and 28 granted. Adding, changing and deleting are refused
// until a test grants the right itself.
class TableFormTest : public CodeTablesTest {
protected:
    // The base SetUp has to run first: it makes the data folder, and dataPath is copied into the
    // global DataPath right after it.
    void SetUp() override {
        TablesTest::SetUp();
        testsupport::QtApp();
        DataPath = dataPath;
        ModuleFlags[ModSecurity] = 1;
        FileRights.fill("");
        FileRights[18] = FileRights[28] = "Y";
        // Starting from false makes a later check that FormInitOk is true prove that the form's
        // constructor set it, instead of finding a value left by an earlier test.
        FormInitOk = false;
    }
    // Undoes the globals in case the next test in this process does not use this fixture. The
    // clock is reset too, because one test installs a manual one; resetting it is harmless where
    // none was set.
    void TearDown() override {
        ModuleFlags[ModSecurity] = 0;
        FileRights.fill("");
        FormInitOk = false;
        titan::SetClock(nullptr);
        TablesTest::TearDown();
    }
    // Joins the visible column titles with bars, as in "Code|Description", so one comparison
    // checks their number, order and wording.
    static std::string Titles(const TTableF& f) {
        std::string titles;
        for (int c = 0; c < f.ColumnCount(); ++c) titles += (c ? "|" : "") + f.ColumnTitle(c);
        return titles;
    }
    // Joins the cells of the first row in the same way. It does not check that there is a row, so
    // callers assert RowCount first.
    static std::string Row0(const TTableF& f) {
        std::string row;
        for (int c = 0; c < f.ColumnCount(); ++c) row += (c ? "|" : "") + f.CellText(0, c);
        return row;
    }
};

// The other workstation's process of the tests below (TablesKit.h).
TEST(TablesStation, DISABLED_Run) {
    // In an ordinary run that includes disabled tests this process is no station.
    // ServeOtherStation then returns false and the test is skipped instead of passing without
    // having done anything.
    if (!tablestest::ServeOtherStation()) GTEST_SKIP();
}

// All the letters' rows are seeded together in the one file, so finding exactly one row per form
// shows that the grid filters by letter. The fee group also has a payment group beside it, which
// must not be counted.
TEST_F(TableFormTest, EachLetterOpensOnItsTableWithItsColumnsTitleAndButtons) {
    struct Case {
        char letter;
        std::string caption, titles, row;
    };
    const Case cases[] = {
        {'N', "Narrative Description", "Code|Description", "n1|A narrative"},
        {'S', "Statement Message", "Code|Description", "S1|A message"},
        {'M', "Employee class", "Code|Description", "M1|A class"},
        {'L', "Client type", "Code|Description", "L1|A client type"},
        {'A', "Matter type", "Code|Description", "A1|A matter type"},
        {'G', "Fee group", "Code|Statement group function|Description", "G1|Canned (last)|A fee group"},
        {'D', "Department", "Code|Description", "D1|A department"},
        {'O', "Office", "Code|Description", "O1|An office"},
        {'I', "Calendar Item", "Code|Description", "I1|An item"},
        {'P', "Calendar Place", "Code|Description", "P1|A place"},
        {'T', "Task Codes", "Code|Description", "T100|A task"},
        {'K', "Activity Codes", "Code|Description", "K100|An activity"},
        {'E', "Expense Codes,", "Code|Description", "E100|An expense"},
        {'X', "Task Code Substitution", "Code|Substitute Code", "T100|S100"},
    };
    // Ties the list to the program's own set of tables: a table added there without a case here
    // fails at once.
    ASSERT_EQ(std::size(cases), codetable::Tables().size());
    testsupport::Rows rows;
    for (const Case& c : cases) {
        // Splits the expected row at its first bar to get the record to seed, so "n1|A narrative"
        // becomes code n1 with description "A narrative". That does not work for G, whose row has
        // three columns and whose middle text "Canned (last)" is the displayed form of the stored
        // function "c"; it is seeded by hand.
        const auto bar = c.row.find('|');
        const std::string code = c.row.substr(0, bar);
        if (c.letter == 'G')
            rows.push_back(Code('G', code, "A fee group", 'F', "c"));
        else
            rows.push_back(Code(c.letter, code, c.row.substr(bar + 1)));
    }
    // A payment group that the fee groups do not show.
    rows.push_back(Code('G', "G0", "A payment group", 'P'));
    data->CodeTables(rows);

    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.letter));
        TTableF f(c.letter);
        ASSERT_TRUE(FormInitOk);
        f.FormActivate();
        EXPECT_EQ(f.windowTitle().toStdString(), "Table Maintenance  -  " + c.caption);
        EXPECT_EQ(f.TopP->text().toStdString(), c.caption);
        EXPECT_EQ(f.ChoosetypeRG->ItemIndex(), codetable::TableOf(c.letter)->item);
        EXPECT_EQ(Titles(f), c.titles);
        ASSERT_EQ(f.RowCount(), 1);
        EXPECT_EQ(Row0(f), c.row);
        // These checks use isHidden and not isVisible because the form itself is never shown here.
        // Qt reports the children of an unshown window as not visible, whatever the form decided
        // about them.
        EXPECT_EQ(!f.ChooseGroupRG->isHidden(), c.letter == 'G');
        EXPECT_EQ(!f.BtnExpand->isHidden(), c.letter == 'G');
        EXPECT_EQ(!f.UtbmsSB->isHidden(), c.letter == 'N');
        EXPECT_EQ(!f.FirstL->isHidden(), c.letter == 'G');
        EXPECT_TRUE(ui->Texts().empty());
    }
}

// The second constructor argument picks the group type to open on. Both types have the letter G in
// the file, so the row counts, 2 for payment and 1 for fee, show the filter on the type as well as
// on the letter.
TEST_F(TableFormTest, AGroupTypeChosenShowsOnlyItsCodesAndItsColumns) {
    data->CodeTables({Code('G', "F1", "Fee one", 'F', "C"), Code('G', "P1", "Payment one", 'P'),
                      Code('G', "P2", "Payment two", 'P')});
    TTableF f('G', 'P');
    f.FormActivate();
    EXPECT_EQ(f.windowTitle().toStdString(), "Table Maintenance  -  Payment group");
    EXPECT_EQ(f.ChooseGroupRG->ItemIndex(), 3);
    EXPECT_EQ(Titles(f), "Code|Description");
    ASSERT_EQ(f.RowCount(), 2);
    EXPECT_EQ(f.CellText(1, 0), "P2");
    // Calls the radio group's handler directly, with index 0 for the fee groups. The same form
    // must then refilter and gain the function column, where the stored "C" reads "Canned
    // (first)".
    f.ChooseGroupRGClick(0);
    EXPECT_EQ(f.windowTitle().toStdString(), "Table Maintenance  -  Fee group");
    EXPECT_EQ(Titles(f), "Code|Statement group function|Description");
    ASSERT_EQ(f.RowCount(), 1);
    EXPECT_EQ(Row0(f), "F1|Canned (first)|Fee one");
}

// Narratives and offices depend on right 18, calendar items and places on right 28. Both a blank
// flag and "N" must refuse, so each right is tried with each value.
TEST_F(TableFormTest, ATableRefusedToTheUserSaysSoAndDoesNotOpen) {
    struct Case {
        char letter;
        int right;
        std::string flag;
    };
    const Case cases[] = {{'N', 18, ""}, {'O', 18, "N"}, {'I', 28, ""}, {'P', 28, "N"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.letter) + c.flag);
        ui->ClearShown();
        // Grants both rights again before withdrawing one, so that the flag refused in the
        // previous case does not carry over and hide which right this table asks for.
        FileRights[18] = FileRights[28] = "Y";
        FileRights[static_cast<std::size_t>(c.right)] = c.flag;
        // Set to true beforehand so that the false expected below can come only from the
        // constructor refusing.
        FormInitOk = true;
        TTableF f(c.letter);
        EXPECT_FALSE(FormInitOk);
        EXPECT_EQ(ui->Texts(), Texts({NoAccessMsg}));
    }
    // With the security module off no right is asked for.
    ModuleFlags[ModSecurity] = 0;
    ui->ClearShown();
    // Right 28 is still "N" from the last case, and it is the one calendar items ask for. The form
    // opening anyway shows that the flag is not consulted while the module is off.
    TTableF f('I');
    EXPECT_TRUE(FormInitOk);
    EXPECT_TRUE(ui->Texts().empty());
}

// Follows one grid through a refused add, a corrected add, a change saved by moving away, and a
// duplicate code. Each step starts from the rows the previous one stored, so their order matters.
TEST_F(TableFormTest, AnAddAndAChangeThroughTheGridReachTheFile) {
    data->CodeTables({Code('O', "O1", "Main office")});
    TTableF f('O');
    f.FormActivate();

    // Adding needs its right; refused, no row is started.
    f.NavigatorClick(Btn::Insert);
    EXPECT_EQ(ui->Texts(), Texts({NoAccessMsg}));
    EXPECT_EQ(f.RowCount(), 1);
    // Grants both rights on the form that is already open: they are looked up when the action is
    // tried, not remembered from when the form opened.
    FileRights[codetable::AddRight] = FileRights[codetable::ChangeRight] = "Y";
    ui->ClearShown();

    // A code typed in lower case is stored in upper case; without a description the new
    // row stays for correction.
    f.NavigatorClick(Btn::Insert);
    ASSERT_EQ(f.RowCount(), 2);
    EXPECT_EQ(f.CurrentRow(), 1);
    f.TypeInCell(0, "o5");
    f.NavigatorClick(Btn::Post);
    EXPECT_EQ(ui->Texts(), Texts({"You must enter a Description"}));
    // The refused post must leave the dataset inserting, with the code already raised to O5.
    // Otherwise the description typed next would not complete the same new row.
    EXPECT_EQ(f.Codes.TableTB.State(), titan::TDataSetState::dsInsert);
    EXPECT_EQ(f.CellText(1, 0), "O5");
    f.TypeInCell(1, "Branch office");
    f.NavigatorClick(Btn::Post);
    EXPECT_EQ(Stored('O'), Texts({"O1| | |Main office", "O5| | |Branch office"}));
    EXPECT_EQ(f.RowCount(), 2);

    // A change of the first row's description, saved when the user moves to another row.
    ASSERT_TRUE(f.GoToRow(0));
    f.TypeInCell(1, "Head office");
    EXPECT_EQ(f.Codes.TableTB.State(), titan::TDataSetState::dsEdit);
    // Leaving the row is what posts the edit; no Post button is pressed. GoToRow returning true
    // means the save succeeded and the move was allowed.
    ASSERT_TRUE(f.GoToRow(1));
    EXPECT_EQ(Stored('O'), Texts({"O1| | |Head office", "O5| | |Branch office"}));
    EXPECT_EQ(f.CellText(0, 1), "Head office");

    // A change to a code that is taken is refused with the code check's message and the
    // stored rows stay.
    ui->ClearShown();
    // The current row is still O5, so typing O1 collides with the first row. The check runs as the
    // code column is left, before any write, and quotes the description of the row that already
    // has the code.
    f.TypeInCell(0, "O1");
    EXPECT_FALSE(f.CodeColExit());
    EXPECT_EQ(ui->Texts(), Texts({"Code O1 already exists with description \rHead office"}));
    // Cancel discards the typed O1, so the second row goes back to O5 and nothing of the refused
    // change reaches the file.
    f.NavigatorClick(Btn::Cancel);
    EXPECT_EQ(Stored('O'), Texts({"O1| | |Head office", "O5| | |Branch office"}));
}

TEST_F(TableFormTest, AKeyOnAFullThirtyCharacterDescriptionMovesToTheCode) {
    const std::string full(30, 'F');
    data->CodeTables({Code('N', "n1", full), Code('O', "O1", full), Code('O', "O2", "Short")});
    // Sends the key straight to the grid and returns the column the grid is on afterwards.
    // sendEvent delivers the event before it returns, so no event loop needs to run in between.
    const auto key = [](TTableF& f) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
        QApplication::sendEvent(f.TableDBG, &press);
        return f.TableDBG->currentColumn();
    };
    struct Case {
        char letter;
        int row, column;
    };
    // Only a table whose descriptions hold 30 characters, on a row whose description
    // fills them: a narrative holds 120, and a short description takes the key.
    const Case cases[] = {{'O', 0, 0}, {'O', 1, 1}, {'N', 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.letter) + std::to_string(c.row));
        TTableF f(c.letter);
        f.FormActivate();
        // Starts on the description, column 1. A result of 0 therefore means the key moved the
        // cursor to the code, and 1 means it stayed where it was.
        f.TableDBG->setCurrentCell(c.row, 1);
        EXPECT_EQ(key(f), c.column);
        EXPECT_EQ(f.CurrentRow(), c.row);
    }
    // The key must not have changed or saved anything: the full description still has its thirty
    // characters and the short one has no x added.
    EXPECT_EQ(Stored('O'), Texts({"O1| | |" + full, "O2| | |Short"}));
}

// A cell edited as the user edits it: a click on it, F2, the text typed over what the
// editor holds (nothing typed: the editor left as it opened), Enter.
void EditCell(TTableF& f, int row, int column, const QString& typed = {}) {
    QTableWidget* grid = f.TableDBG;
    // The same model index serves twice: to find where on the viewport to click, and to fetch the
    // editor that F2 opened over that cell.
    const QModelIndex cell = grid->model()->index(row, column);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    ASSERT_EQ(grid->currentRow(), row);
    QTest::keyClick(grid, Qt::Key_F2);
    // The cast gives null if no editor opened or if it is not a line edit. A failing ASSERT leaves
    // only this helper, not the test that called it, so the test's later checks still run and may
    // fail as well.
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(cell));
    ASSERT_NE(editor, nullptr);
    if (!typed.isEmpty()) {
        editor->selectAll();
        QTest::keyClicks(editor, typed);
    }
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits what Enter leaves in its editor by a queued call.
    QApplication::processEvents();
}

// Drives the real widgets with mouse and keys instead of the form's own methods, so the cell
// editors and their commits are part of what is tested. The codes L110 and L111 fill all four
// characters of the code field.
TEST_F(TableFormTest, AFourCharacterNarrativeKeepsItsCodeThroughTheGrid) {
    FileRights[codetable::ChangeRight] = "Y";
    data->CodeTables({Code('N', "L110", "Fact investigation"), Code('N', "L111", "Witness interviews"),
                      Code('N', "abc", "reviewed file")});
    TTableF f('N');
    f.show();
    // The clicks aim at the place where a cell is laid out, so the window has to be on screen
    // before the first one is sent.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    ASSERT_EQ(f.RowCount(), 3);
    ASSERT_EQ(f.CellText(0, 0), "L110");

    // A new description, saved by moving to the next row.
    EditCell(f, 0, 1, "Fact finding");
    // Enter only commits the text to the row, which stays in edit. The Down key that follows is
    // what saves it and returns the dataset to browse.
    EXPECT_EQ(f.Codes.TableTB.State(), titan::TDataSetState::dsEdit);
    QTest::keyClick(f.TableDBG, Qt::Key_Down);
    EXPECT_EQ(f.Codes.TableTB.State(), titan::TDataSetState::dsBrowse);

    // The code cell opened and left as it was, the row changed and the code column left.
    EditCell(f, 1, 0);
    EditCell(f, 1, 1, "Interviews");
    // Left goes to the code column and Right leaves it again, which runs the code check on a code
    // nobody changed. It must not report L111 as already taken by its own row.
    QTest::keyClick(f.TableDBG, Qt::Key_Left);
    QTest::keyClick(f.TableDBG, Qt::Key_Right);
    f.NavigatorButton(Btn::Post)->click();

    EXPECT_TRUE(ui->Texts().empty()) << ::testing::PrintToString(ui->Texts());
    // The third code stays in lower case: narrative codes keep the case they were stored in, while
    // the office code typed as o5 in the earlier test became O5.
    EXPECT_EQ(Stored('N'), Texts({"L110| | |Fact finding", "L111| | |Interviews", "abc| | |reviewed file"}));
    EXPECT_EQ(f.CellText(0, 0), "L110");
    EXPECT_EQ(f.CellText(1, 0), "L111");
    f.close();
}

// Another workstation deletes or changes a row, or adds the code a change is saved to,
// after this grid read the table: the user is told in the table's words and the grid
// shows the file as it is now.
TEST_F(TableFormTest, AnotherStationsWorkIsSaidInTheTablesWordsAndTheGridIsReadAgain) {
    FileRights[codetable::ChangeRight] = FileRights[codetable::DeleteRight] = "Y";
    enum Other { Nothing, Deletes, Changes };
    struct Case {
        const char* what;
        Other other;
        int row;  // the row the other station deletes or changes
        std::function<void(TTableF&)> act;
        Texts said;
        Texts grid;  // code|description of each row
        Texts stored;
    };
    const auto deleteRow = [this](TTableF& f) {
        // The answer is queued before the click because the confirmation is asked, and answered,
        // inside that click.
        ui->PushAnswer(ui::mrOk);
        f.NavigatorButton(Btn::Delete)->click();
    };
    const auto grid = [](const TTableF& f) {
        Texts rows;
        for (int r = 0; r < f.RowCount(); ++r) rows.push_back(f.CellText(r, 0) + "|" + f.CellText(r, 1));
        return rows;
    };
    const Case cases[] = {
        {"a description typed into a deleted row", Deletes, 0, [](TTableF& f) { EditCell(f, 0, 1, "Head office"); },
         {codetable::CodeDeletedText("O1")}, {"O3|Branch"}, {"O3| | |Branch"}},
        {"a deleted row deleted", Deletes, 0, deleteRow, {"Delete record?", codetable::CodeDeletedText("O1")},
         {"O3|Branch"}, {"O3| | |Branch"}},
        {"a changed row deleted", Changes, 0, deleteRow, {"Delete record?", codetable::CodeChangedText("O1")},
         {"O1|Head office", "O3|Branch"}, {"O1| | |Head office", "O3| | |Branch"}},
        {"a move to a deleted row", Deletes, 1, [](TTableF& f) { EXPECT_FALSE(f.GoToRow(1)); },
         {codetable::CodeDeletedText("O3")}, {"O1|Main office"}, {"O1| | |Main office"}},
        {"a change to a code added between the check and the write", Nothing, 0,
         [this](TTableF& f) {
             // The check finds no O2, since it does not exist yet. BeforePost then inserts it as
             // the other station would, after the check and before this form's write, so it is the
             // write itself that meets the duplicate.
             f.TypeInCell(0, "O2");
             f.Codes.TableTB.BeforePost = [this](titan::TTable&) {
                 ASSERT_EQ(data->TryInsert("Ytable.lf", "SIMPLECD", Code('O', "O2", "Other station")), 0);
             };
             f.NavigatorButton(Btn::Post)->click();
         },
         {codetable::CodeExistsText("O2", "Other station")}, {"O1|Main office", "O2|Other station", "O3|Branch"},
         {"O1| | |Main office", "O2| | |Other station", "O3| | |Branch"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshData();
        ui->ClearShown();
        // CodeTables returns the autoincrement number of each seeded record, in seeding order. A
        // case's row thus indexes both the grid and this list, and the other station can find the
        // same record by its number.
        const auto numbers = data->CodeTables({Code('O', "O1", "Main office"), Code('O', "O3", "Branch")});
        // The form has to read the table before the other station acts; otherwise the grid would
        // already show the new state and there would be no conflict to report.
        TTableF f('O');
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        ASSERT_EQ(grid(f), Texts({"O1|Main office", "O3|Branch"}));
        if (c.other != Nothing) {
            // The station lives only in this block, so it has finished and let go of the file
            // before the user's action runs. What the form meets is its completed work, not a
            // lock.
            OtherStation other(data->PathOf("Ytable.lf"), OtherStation::Where::OwnProcess);
            ASSERT_EQ(other.Read(numbers[static_cast<std::size_t>(c.row)]), 0);
            // Delete and Rewrite work on the record last read, hence the Read before them. Offset
            // 11 is where the description starts, and padding to its 120 characters overwrites the
            // old text completely.
            ASSERT_EQ(c.other == Deletes ? other.Delete() : other.Rewrite(11, PadText("Head office", 120)), 0);
        }
        c.act(f);
        EXPECT_EQ(ui->Texts(), c.said);
        EXPECT_EQ(grid(f), c.grid);
        // Whatever happened, the form must end in browse. An edit left pending after the message
        // would try to save the stale row again on the next move.
        EXPECT_EQ(f.Codes.TableTB.State(), titan::TDataSetState::dsBrowse);
        EXPECT_EQ(Stored('O'), c.stored);
        f.Codes.TableTB.BeforePost = nullptr;
        f.close();
    }
}

// A row another workstation holds while the user types into it: waited for silently,
// then asked about; given up, the row stays as stored and the grid shows it so.
TEST_F(TableFormTest, ARowAnotherStationHoldsIsWaitedForThenAskedAbout) {
    FileRights[codetable::ChangeRight] = "Y";
    // This local clock hides the fixture's member of the same name and is the one given to the
    // titan layer. The wait for the lock passes in simulated time, so the test does not really sit
    // through it; TearDown removes the clock.
    auto clock = std::make_shared<titan::TManualClock>();
    titan::SetClock(clock);
    struct Case {
        const char* what;
        bool letGo;  // the other station lets go within the silent period
        Texts said;
        Texts stored;
    };
    const Case cases[] = {
        {"let go after three seconds", true, {}, {"O1| | |Head office"}},
        {"held on, the user gives up", false, {titan::TLockRetry::GenericLockQuestion}, {"O1| | |Main office"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshData();
        ui->ClearShown();
        const auto numbers = data->CodeTables({Code('O', "O1", "Main office")});
        TTableF f('O');
        f.FormActivate();
        OtherStation other(data->PathOf("Ytable.lf"), OtherStation::Where::OwnProcess);
        // Read with true takes and keeps a lock on the record, so the form's edit finds the row
        // held by another process.
        ASSERT_EQ(other.Read(numbers[0], true), 0);
        // One case schedules the unlock three simulated seconds ahead, within the silent wait, so
        // no question appears. The other never unlocks and queues Cancel for the question that
        // follows. The callback refers to other by reference, so it must fire before this round
        // ends and destroys the station.
        if (c.letGo)
            clock->At(clock->NowMs() + 3000, [&other] { other.Unlock(); });
        else
            ui->PushAnswer(ui::mrCancel);
        f.TypeInCell(1, "Head office");
        f.NavigatorClick(Btn::Post);
        EXPECT_EQ(ui->Texts(), c.said);
        EXPECT_EQ(Stored('O'), c.stored);
        // Cuts the description out of the expected record: in "O1| | |Head office" the code,
        // group, function and their bars take the first seven characters. The grid must agree with
        // the file in both cases, also after the user gave up.
        EXPECT_EQ(f.CellText(0, 1), c.stored[0].substr(7));
        EXPECT_EQ(f.Codes.TableTB.State(), titan::TDataSetState::dsBrowse);
    }
}

TEST_F(TableFormTest, AChangeNeedsItsRight) {
    data->CodeTables({Code('D', "D1", "Litigation")});
    TTableF f('D');
    f.FormActivate();
    f.TypeInCell(1, "Probate");
    // The right is asked for as soon as typing starts, not at Post. The row never enters edit, and
    // the cell still shows the stored text.
    EXPECT_EQ(ui->Texts(), Texts({NoAccessMsg}));
    EXPECT_EQ(f.Codes.TableTB.State(), titan::TDataSetState::dsBrowse);
    EXPECT_EQ(f.CellText(0, 1), "Litigation");
    EXPECT_EQ(Stored('D'), Texts({"D1| | |Litigation"}));
}

// Deletes the second of two rows, so the test can tell that the current row was removed and not
// merely the first one.
TEST_F(TableFormTest, ADeleteNeedsItsRightAsksAndRemoves) {
    data->CodeTables({Code('K', "K100", "Research"), Code('K', "K200", "Drafting")});
    TTableF f('K');
    f.FormActivate();
    ASSERT_TRUE(f.GoToRow(1));

    f.NavigatorClick(Btn::Delete);  // no right: nothing is asked
    EXPECT_EQ(ui->Texts(), Texts({NoAccessMsg}));
    FileRights[codetable::DeleteRight] = "Y";
    ui->ClearShown();

    // Cancel and then OK are answered to the same question, so the first answer must leave the row
    // in the file and still current for the second try.
    ui->PushAnswer(ui::mrCancel);
    f.NavigatorClick(Btn::Delete);
    EXPECT_EQ(ui->Texts(), Texts({"Delete record?"}));
    EXPECT_EQ(Stored('K'), Texts({"K100| | |Research", "K200| | |Drafting"}));

    ui->PushAnswer(ui::mrOk);
    f.NavigatorClick(Btn::Delete);
    EXPECT_EQ(Stored('K'), Texts({"K100| | |Research"}));
    ASSERT_EQ(f.RowCount(), 1);
    EXPECT_EQ(f.CellText(0, 0), "K100");
}

// Task codes are four characters long, and the length typed decides what the search does: "l2"
// only moves to L200, while four characters ask whether to edit the code found or add the missing
// one.
TEST_F(TableFormTest, ACodeSearchPositionsThenAsksToEditOrAddAtFullLength) {
    data->CodeTables({Code('T', "L100", "Case assessment"), Code('T', "L200", "Pre-trial pleadings")});
    FileRights[codetable::AddRight] = FileRights[codetable::ChangeRight] = "Y";
    TTableF f('T');
    f.FormActivate();
    EXPECT_EQ(f.SearchRG->ItemIndex(), 0);

    // Two characters only position, upper-cased as the table keeps its codes.
    f.IncSearch("l2");
    EXPECT_EQ(f.IncSearchEB->text().toStdString(), "L2");
    EXPECT_EQ(f.CurrentRow(), 1);
    EXPECT_TRUE(ui->Texts().empty());

    // The full code of one that exists: Yes puts it into edit on its description.
    ui->PushAnswer(ui::mrYes);
    f.IncSearch("L100");
    EXPECT_EQ(ui->Texts(), Texts({"L100 - Case assessment\r\rDo you want to edit it?"}));
    EXPECT_EQ(f.CurrentRow(), 0);
    EXPECT_EQ(f.Codes.TableTB.State(), titan::TDataSetState::dsEdit);
    // The current row is L100 and already in edit from the Yes, so typing and Post complete the
    // change without moving to the row first.
    f.TypeInCell(1, "Case assessment and strategy");
    f.NavigatorClick(Btn::Post);
    EXPECT_EQ(Stored('T'), Texts({"L100| | |Case assessment and strategy", "L200| | |Pre-trial pleadings"}));

    // One that does not exist: Yes starts a row with that code.
    ui->ClearShown();
    ui->PushAnswer(ui::mrYes);
    f.IncSearch("L300");
    EXPECT_EQ(ui->Texts(),
              Texts({"The Task Codes code, L300, does not exist in the table.\r\rDo you want to add it?"}));
    ASSERT_EQ(f.Codes.TableTB.State(), titan::TDataSetState::dsInsert);
    // The new row already has L300 from the search, so only the description is typed before Post.
    // The stored rows below would show a code that was not carried over.
    f.TypeInCell(1, "Discovery");
    f.NavigatorClick(Btn::Post);
    EXPECT_EQ(Stored('T'), Texts({"L100| | |Case assessment and strategy", "L200| | |Pre-trial pleadings",
                                  "L300| | |Discovery"}));
}

TEST_F(TableFormTest, AMissingCodeFileIsSaidAndTheFormCloses) {
    // The test's data folder object and the program's own open files are let go first, so that no
    // handle of this process is left on the file when it is deleted.
    data.reset();
    FinalizeBtrFiles();
    ASSERT_TRUE(fs::DeleteFile(dataPath + "\\Ytable.lf"));
    TTableF f('O');
    // The constructor still succeeds without the file, since only the rights are checked there.
    // The table is opened in FormActivate, which reports the missing file and ends the form with
    // mrCancel.
    ASSERT_TRUE(FormInitOk);
    f.FormActivate();
    EXPECT_EQ(ui->Texts(), Texts({"File  " + dataPath + "\\Ytable.lf  is missing." + ContactSuffix}));
    EXPECT_EQ(f.result(), ui::mrCancel);
    EXPECT_FALSE(f.Codes.TableTB.Active());
}


// ---- The calendar item panel ------------------------------------------------------------

// Each item row of the panel as "code|description|colour digit|#rrggbb of its text".
std::vector<std::string> PanelRows(const TTableF& f) {
    std::vector<std::string> rows;
    // Counts by Items() and not by the grid's rows, because the grid can have empty rows below the
    // last item.
    for (int r = 0; r < static_cast<int>(f.Items().size()); ++r) {
        std::string row;
        for (int c = 0; c < 3; ++c) row += rtl::TrimRight(f.StringGridItems->item(r, c)->text().toStdString()) + "|";
        // The colour is taken from the description cell's foreground, so the text the user sees is
        // checked and not just the digit. QColor::name gives it as "#rrggbb".
        rows.push_back(row + f.StringGridItems->item(r, 1)->foreground().color().name().toStdString());
    }
    return rows;
}

// The calendar items as stored, in code order: "code|description|colour byte".
std::vector<std::string> StoredItems(const testsupport::DataFolder& data) {
    std::vector<std::string> rows;
    // A calendar item keeps its colour digit at offset 10, the byte that holds the function of a
    // statement group. Code therefore seeds it through its function argument.
    for (const std::string& r : data.Records("Ytable.lf", 3))
        if (r[4] == 'I') rows.push_back(rtl::Trim(r.substr(6, 4)) + "|" + rtl::Trim(r.substr(11, 120)) + "|" + r[10]);
    return rows;
}

TEST_F(TableFormTest, TheItemPanelListsEveryItemInItsColourAndShowsOnlyForCalendarItems) {
    testsupport::Rows rows;
    const char colors[] = {'0', '1', '2', '3', '4', '5', ' '};
    // Seeds H0 to H6, one for each colour digit from 0 to 5 and a last one with a blank. The blank
    // must be listed as digit 0 in #000080, just like H0.
    for (int i = 0; i < 7; ++i)
        rows.push_back(Code('I', std::string("H") + static_cast<char>('0' + i), "Item " + std::to_string(i), ' ',
                            std::string(1, colors[i])));
    // A calendar place in the same file, which must not turn up among the items in the panel.
    rows.push_back(Code('P', "CT", "Courthouse"));
    data->CodeTables(rows);

    TTableF f('I');
    f.FormActivate();
    EXPECT_FALSE(f.PanelItems->isHidden());
    EXPECT_EQ(f.StringGridItems->horizontalHeaderItem(1)->text().toStdString(), "Item Description");
    EXPECT_EQ(PanelRows(f), Texts({"H0|Item 0|0|#000080", "H1|Item 1|1|#008000", "H2|Item 2|2|#ff0000",
                                   "H3|Item 3|3|#0000ff", "H4|Item 4|4|#800080", "H5|Item 5|5|#ff00ff",
                                   "H6|Item 6|0|#000080"}));
    f.RadioGroup1Click(1);
    // Index 9 switches away from calendar items. Setting the index and calling the click handler
    // together stand in for the user's click.
    f.ChoosetypeRG->SetItemIndex(9);
    f.ChoosetypeRGClick(9);
    EXPECT_TRUE(f.PanelItems->isHidden());
    EXPECT_TRUE(ui->Texts().empty());
}

TEST_F(TableFormTest, AnItemAddedEditedAndDeletedThroughTheItemFormReachesTheFile) {
    data->CodeTables({Code('I', "ZB", "Hearing", ' ', "2"), Code('I', "ZA", "Hearing", ' ', "4"),
                      Code('I', "AB", "Deposition", ' ', "1")});
    TTableF f('I');
    f.FormActivate();

    // Add: the form comes up in add mode and what it saves is stored.
    ui->PushModal([](QDialog& d) {
        // The cast to a reference throws if some other dialog comes up, so the test cannot go on
        // with the wrong form. The work is queued before AddBitBtnClick, which runs the form and
        // returns only when it is closed.
        auto& form = dynamic_cast<TItemAddF&>(d);
        EXPECT_TRUE(form.AddMode);
        EXPECT_EQ(form.windowTitle().toStdString(), "Add a Calendar Item");
        form.EditCode->setText("MT");
        form.EditDescription->setText("Meeting");
        form.SpinEditColor->setValue(3);
        form.SaveBtn->click();
        return ui::mrOk;
    });
    // The argument chooses the mode: false opens the form empty to add an item, true opens it on
    // the selected item to edit it.
    f.AddBitBtnClick(false);
    EXPECT_EQ(StoredItems(*data), Texts({"AB|Deposition|1", "MT|Meeting|3", "ZA|Hearing|4", "ZB|Hearing|2"}));
    ASSERT_NE(f.StringGridItems->currentRow(), -1);
    EXPECT_EQ(f.CellText(0, 0), "AB") << "the code grid of the table shows the new item too";
    EXPECT_EQ(f.RowCount(), 4);

    // Edit the second of the two equal descriptions: only that row changes.
    f.RadioGroup1->SetItemIndex(1);
    // In description order the list is Deposition, Hearing, Hearing, Meeting, which puts index 2
    // on the second Hearing. An edit that found its record by description could hit the wrong one
    // of the pair.
    f.RadioGroup1Click(1);
    ASSERT_EQ(rtl::Trim(f.Items()[2].Description), "Hearing");
    f.StringGridItems->setCurrentCell(2, 0);
    // Remembers the code before editing, since the order of two equal descriptions is not assumed.
    // The expected rows are then built for either outcome.
    const std::string second = f.Items()[2].Code;
    ui->PushModal([](QDialog& d) {
        auto& form = dynamic_cast<TItemAddF&>(d);
        EXPECT_EQ(form.windowTitle().toStdString(), "Editing a Calendar Item");
        EXPECT_TRUE(form.EditCode->isReadOnly());
        EXPECT_EQ(form.EditDescription->text().toStdString(), "Hearing");
        form.EditDescription->setText("Hearing in chambers");
        form.SpinEditColor->setValue(5);
        form.SaveBtn->click();
        return ui::mrOk;
    });
    f.AddBitBtnClick(true);
    const std::string first = second == "ZA" ? "ZB" : "ZA";
    // The untouched item must keep the colour it was seeded with, 4 for ZA and 2 for ZB.
    const std::string firstColor = first == "ZA" ? "4" : "2";
    Texts expected = {"AB|Deposition|1", "MT|Meeting|3", first + "|Hearing|" + firstColor,
                      second + "|Hearing in chambers|5"};
    // Each string starts with its code, so sorting them gives the code order in which StoredItems
    // returns the records, whichever of ZA and ZB was edited.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(StoredItems(*data), expected);

    // Delete: asked first; No keeps the item, Yes removes it.
    const std::size_t meeting = static_cast<std::size_t>(
        std::find_if(f.Items().begin(), f.Items().end(), [](const TCalendarItem& i) { return i.Code == "MT"; }) -
        f.Items().begin());
    // If MT were not found, find_if would return the end and the index would equal the size. This
    // stops the test before it selects a row that is no item.
    ASSERT_LT(meeting, f.Items().size());
    // No comes first so that the item is still there for Yes. The four stored items stay four and
    // then become three, and the row is selected again before each try.
    for (ui::ModalResult answer : {ui::mrNo, ui::mrYes}) {
        ui->ClearShown();
        f.StringGridItems->setCurrentCell(static_cast<int>(meeting), 0);
        ui->PushAnswer(answer);
        f.DeleteBitBtnClick();
        EXPECT_EQ(ui->Texts(), Texts({"Are you sure you want to delete this calendar item?"}));
        EXPECT_EQ(StoredItems(*data).size(), answer == ui::mrYes ? 3u : 4u);
    }
    EXPECT_EQ(std::count_if(f.Items().begin(), f.Items().end(), [](const TCalendarItem& i) { return i.Code == "MT"; }),
              0);
}

TEST_F(TableFormTest, TheItemButtonsWantARowAndTheFormRefusesABlankDescription) {
    data->CodeTables({Code('I', "HR", "Hearing", ' ', "2")});
    TTableF f('I');
    f.FormActivate();
    // A current cell of -1, -1 means that no row is selected; both buttons must then ask for one
    // instead of opening a form or a question.
    f.StringGridItems->setCurrentCell(-1, -1);
    f.AddBitBtnClick(true);
    f.DeleteBitBtnClick();
    // An empty row of the grid is no item either.
    f.StringGridItems->setCurrentCell(2, 0);
    f.DeleteBitBtnClick();
    EXPECT_EQ(ui->Texts(), Texts({"Please select the item you wish to edit.", "Please select the item you wish to delete.",
                                  "Please select the item you wish to delete."}));

    ui->ClearShown();
    f.StringGridItems->setCurrentCell(0, 0);
    // The checks inside the queued work run while the form is open: it is filled from the item,
    // keeps the code closed to changes and refuses a blank description. It returns mrCancel
    // because the save is expected to fail.
    ui->PushModal([](QDialog& d) {
        auto& form = dynamic_cast<TItemAddF&>(d);
        EXPECT_EQ(form.EditCode->text().toStdString(), "HR");
        EXPECT_EQ(form.SpinEditColor->value(), 2);
        EXPECT_EQ(form.palette().color(QPalette::WindowText), QColor(0xFF0000)) << "the font takes the item's colour";
        // Entering the code field of an existing item shows the explanation and passes the focus
        // on to the description.
        form.EditCodeEnter();
        EXPECT_EQ(form.focusWidget(), form.EditDescription);
        // Spaces alone count as blank. The refusal must leave Saved false, and the stored Hearing
        // stays as it was.
        form.EditDescription->setText("   ");
        form.SaveBtn->click();
        EXPECT_FALSE(form.Saved);
        return ui::mrCancel;
    });
    f.AddBitBtnClick(true);
    // The scripted interface also records a form by its name, so the list gives the order of
    // events: the form opened, the code field explained itself, the blank description was refused.
    EXPECT_EQ(ui->Texts(),
              Texts({"ItemAddF", "Only the description and color code may be changed for an existing item.\r\rIf you no longer "
                     "wish to use this calendar item then return to the previous screen and delete it.",
                     "Item Description must not be blank."}));
    EXPECT_EQ(StoredItems(*data), Texts({"HR|Hearing|2"}));
}

// ---- The expanded description and the task code substitutions ---------------------------

TEST_F(TableFormTest, ExpandShowsTheGroupsDescriptionWithItsNarrativesInItsOwnForm) {
    data->CodeTables({Code('N', "abc", "reviewed file"), Code('N', "def", "telephone call"),
                      Code('G', "G1", "+abc and +def.", 'P'), Code('G', "G2", "Note:+abc +xyz", 'P')});
    TTableF f('G', 'P');
    f.FormActivate();
    struct Case {
        int row;
        std::string caption, text;
    };
    const Case cases[] = {{0, "Expanded description for G1", "Reviewed file and telephone call."},
                          {1, "Expanded description for G2", "Note: reviewed file +xyz"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        ASSERT_TRUE(f.GoToRow(c.row));
        std::string caption, text;
        bool readOnly = false;
        // The form exists only while BtnExpandClick runs, so its caption, text and read-only state
        // are copied out here and compared after it has closed.
        ui->PushModal([&](QDialog& d) {
            auto& form = dynamic_cast<TExpGrF&>(d);
            caption = form.windowTitle().toStdString();
            text = form.Memo1->toPlainText().toStdString();
            readOnly = form.Memo1->isReadOnly();
            form.ExitSB->click();
            return ui::mrOk;
        });
        f.BtnExpandClick();
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(text, c.text);
        EXPECT_TRUE(readOnly);
    }
    EXPECT_EQ(ui->Texts(), Texts({"ExpGrF", "ExpGrF"})) << "the forms and no message box";
}

// T100 already has a substitution, so the question names only T200 and T400. Yes adds both with an
// empty substitute; No leaves T100 alone. The empty T300 record is gone after either answer.
TEST_F(TableFormTest, TheFirstShowingOfSubstitutionsOffersTheMissingTaskCodes) {
    const std::string question =
        "The following Task codes do not have matching entries in the substitution table:\r\rT200 T400 \r\r"
        "Do you want Quorvant to add them now?";
    struct Case {
        ui::ModalResult answer;
        Texts stored;
    };
    const Case cases[] = {
        {ui::mrYes, {"T100| | |S100", "T200| | |", "T400| | |"}},
        {ui::mrNo, {"T100| | |S100"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        FreshData();
        ui->ClearShown();
        // T300 has a substitution record with nothing in it: it goes, and T300 is no task.
        data->CodeTables({Code('T', "T100", "Research"), Code('T', "T200", "Drafting"), Code('T', "T400", "Filing"),
                          Code('X', "T100", "S100"), Code('X', "T300", "")});
        TTableF f('X');
        // The question comes up inside FormActivate, so its answer has to be queued before that
        // call.
        ui->PushAnswer(c.answer);
        f.FormActivate();
        EXPECT_EQ(ui->Texts(), Texts({question}));
        EXPECT_EQ(Stored('X'), c.stored);
        EXPECT_EQ(f.RowCount(), static_cast<int>(c.stored.size()));
        EXPECT_FALSE(f.TaskCodeP->isHidden());
        // Compares the first 14 characters, "T100  Research": four of code, two spaces and eight
        // of description. Any text the panel shows after them is not checked.
        EXPECT_EQ(f.TaskCodeP->text().toStdString().substr(0, 14), "T100  Research");

        // Only the first showing asks.
        ui->ClearShown();
        // Index 10 leaves the substitutions and index 13 returns to them, the second showing. With
        // No answered, T200 and T400 are still missing here, so the silence comes from having
        // asked once and not from a complete table.
        f.ChoosetypeRG->SetItemIndex(10);
        f.ChoosetypeRGClick(10);
        EXPECT_TRUE(f.TaskCodeP->isHidden());
        f.ChoosetypeRG->SetItemIndex(13);
        f.ChoosetypeRGClick(13);
        EXPECT_TRUE(ui->Texts().empty());
        if (c.answer == ui::mrYes) {
            ASSERT_TRUE(f.GoToRow(1));
            EXPECT_EQ(f.TaskCodeP->text().toStdString(), "T200  Drafting");
        }
    }
}

// Another workstation adds a substitution while the user is asked whether to add the
// missing ones: that code has its record, and nothing is said of it.
TEST_F(TableFormTest, ASubstitutionAnotherStationAddsMeanwhileIsTakenAsAdded) {
    data->CodeTables({Code('T', "T100", "Research"), Code('T', "T200", "Drafting")});
    TTableF f('X');
    ui->PushAnswer(ui::mrYes);
    {
        // Created after the seeding, so the first insert it waits for is the form's own. Its work
        // puts in T100 just before that write, which then meets a record that was not there when
        // the question was asked. The block ends its effect once the form has been activated.
        const BeforeFirstWrite between(btrieve::OpInsert, [this] {
            EXPECT_EQ(data->TryInsert("Ytable.lf", "SIMPLECD", Code('X', "T100", "")), 0);
        });
        f.FormActivate();
    }
    ASSERT_EQ(ui->Texts().size(), 1u) << "the question alone";
    // T100 appears once, from the other station, and T200 was still added: the duplicate neither
    // stopped the remaining inserts nor produced a message.
    EXPECT_EQ(Stored('X'), Texts({"T100| | |", "T200| | |"}));
    EXPECT_EQ(f.RowCount(), 2);
}

// The list printed to the screen from the Print button: the viewer of the program folder
// shows it, or, without one, the View File form does.
class TableListScreenTest : public TableFormTest {
protected:
    void SetUp() override {
        TableFormTest::SetUp();
        // The base SetUp must have made the machine before its program folder is asked for. The
        // tests place a viewer in that folder, and PgmPath points the program at it.
        folder = machine.ProgramFolder();
        PgmPath = fs::ProgramFolder();
        Wsid = "07";
        data->CodeTables({Code('O', "O1", "Main office"), Code('O', "O3", "Branch")});
    }
    // Wsid and the printing choices are process-wide and would otherwise reach the tests that
    // follow, so they are reset before the base fixture is taken down.
    void TearDown() override {
        Wsid = "";
        ResetPrintingChoices();
        TableFormTest::TearDown();
    }
    // Printing Choices answering the screen; the list's file is TB + the time name + WSID.
    static void AnswerScreen(TTableF& f, const std::string& timeName) {
        // Replaces the dialog with a function that writes the choices straight into the printing
        // globals. It holds its own copy of timeName, because it runs later, when the Print button
        // is clicked.
        f.AskPrintingChoices = [timeName](int, int) {
            PrintDest = 100;
            PrintFullName = ScreenFullName;
            PrintTimeName = timeName;
            PrintPageLen = "66";
            PrintSizeCode = "C";
        };
    }
    std::filesystem::path folder;
};

TEST_F(TableListScreenTest, TheViewerShowsTheListOrWithoutItTheViewFileFormDoes) {
    const std::string sortQuestion =
        "Do you want the report sorted in code order?\r\rAnswering No will print it in Description order";
    struct Case {
        const char* timeName;
        bool viewer;
    };
    // Each case has its own time name, giving the files TBK2Z807 and TBK2Z907, so the second case
    // cannot pass on the list the first one left behind.
    for (const Case& c : {Case{"K2Z8", true}, Case{"K2Z9", false}}) {
        SCOPED_TRACE(c.viewer ? "the viewer" : "no viewer");
        // Takes away the viewer installed by the first case. In the first round there is nothing
        // to remove, which std::filesystem::remove does not treat as an error.
        std::filesystem::remove(folder / "Lumaro");
        if (c.viewer) {
            ASSERT_TRUE(standin::Install(folder, "Lumaro", "exit 0"));
        }
        TTableF f('O');
        AnswerScreen(f, c.timeName);
        f.show();
        QCoreApplication::processEvents();
        ui->ClearShown();
        ui->PushAnswer(ui::mrYes);
        // Stays as it is if the View File form never opens, so the comparison with the list then
        // fails with a readable text.
        std::string shown = "<not shown>";
        // Only the case without a viewer queues work for a form. It keeps the text the form
        // displays, to compare it with the file, and checks that the form belongs to the table
        // form.
        if (!c.viewer)
            ui->PushModal([&](QDialog& d) {
                EXPECT_EQ(d.parentWidget(), &f);
                shown = dynamic_cast<TViewFileF&>(d).ViewRE->toPlainText().toStdString();
                return ui::mrCancel;
            });
        QTest::mouseClick(f.RunReportSB, Qt::LeftButton);
        const std::string file = dataPath + "\\TB" + c.timeName + "07";
        EXPECT_EQ(f.LastListFile(), file);
        // A missing file reads as an empty list, which the search for "O3    Branch" below turns
        // into a failure.
        std::string list = fs::ReadFileBytes(file).value_or("");
        // The text box gives its lines back separated by line feeds alone, so the carriage returns
        // are dropped from the file's text before the two are compared.
        std::erase(list, '\r');
        ASSERT_NE(list.find("O3    Branch"), std::string::npos) << list;
        if (c.viewer) {
            // The viewer is a separate process, so its run is waited for before its arguments are
            // read. The first argument is skipped; the folder, with its closing backslash, and the
            // file name follow as separate arguments.
            const std::vector<standin::Run> runs = standin::WaitForEndedRuns(folder, "Lumaro");
            ASSERT_EQ(runs.size(), 1u);
            EXPECT_EQ(Texts(runs[0].args.begin() + 1, runs[0].args.end()),
                      Texts({dataPath + "\\", std::string("TB") + c.timeName + "07", "10", "W"}));
            EXPECT_EQ(ui->Texts(), Texts({sortQuestion}));
        } else {
            EXPECT_EQ(shown, list);
            EXPECT_EQ(ui->Texts(), Texts({sortQuestion, "ViewFileF"})) << "the form and no error";
        }
        f.reject();
    }
}

}  // namespace
