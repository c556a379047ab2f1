// The code tables: each of the fourteen tables with its columns, rights and rules, the
// code check across group types, a change that the file refuses, and the printed list.
#include "tables/CodeTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/PrntDefLogic.h"
#include "core/QvGlobals.h"
#include "platform/fs/Paths.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"
#include "tables/tests/TablesKit.h"
#include "testsupport/Golden.h"
#include "testsupport/QtApp.h"

namespace {

using namespace tablestest;
using testsupport::Row;

// The path goes through the resolver because tests hold Windows names such as those built from
// dataPath. Reading in binary keeps line ends and page breaks byte for byte, which the golden
// comparison depends on. A file that cannot be opened gives an empty string, not an error.
std::string ReadAll(const std::string& windowsPath) {
    std::ifstream in(fs::ResolvePath(windowsPath), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class CodeTableTest : public CodeTablesTest {
protected:
    // Security is switched on and all rights are emptied, so a test starts with no table open to
    // it and must grant the rights it uses. Without the module flag the refusals checked below
    // would not be exercised.
    void SetUp() override {
        TablesTest::SetUp();
        DataPath = dataPath;
        ModuleFlags[ModSecurity] = 1;
        FileRights.fill("");
    }
    // Module flags, rights and printing choices are globals that outlive a test. They are put back
    // before the base class takes its own fixture down, so the next test does not inherit an open
    // right or a chosen print file.
    void TearDown() override {
        ModuleFlags[ModSecurity] = 0;
        FileRights.fill("");
        ResetPrintingChoices();
        TablesTest::TearDown();
    }
};

// Each table goes through the same steps on a fresh TCodeTable: refused twice, opened, its columns
// read, its add and change rights tried, then one bad row that must not reach the file. The steps
// share the rights and the list of shown messages, so their order matters.
TEST_F(CodeTableTest, EachTableOpensWithItsRightShowsItsColumnsAndRefusesABadRow) {
    struct Case {
        char letter;
        int right;
        std::string caption;
        std::string columns;  // title:width of each column
        std::string cut;      // the message for the typed code "abcd" (the field holds four)
        std::string stored;   // the code as the check leaves it
    };
    // The message is put together around these pieces. For table N the typed "abcd" gives " Code
    // abcd exceeds 3 characters  \r has been changed to  abc.", and for S, held to two characters,
    // the typed code is already in capitals: "ABCD" becomes "AB". N and G keep the typed case.
    const std::string narrative = " exceeds 3 characters  \r has been changed to  ";
    const std::string four = " exceeds 4 characters  \r has been changed to  ";
    const std::string two = " exceeds 2 characters  \r has been changed to  ";
    const Case cases[] = {
        {'N', 18, "Narrative Description", "Code:5 Description:75", " Code abcd" + narrative + "abc.", "abc"},
        {'S', 18, "Statement Message", "Code:5 Description:75", " Code ABCD" + two + "AB.", "AB"},
        {'M', 18, "Employee class", "Code:5 Description:35", " Code ABCD" + two + "AB.", "AB"},
        {'L', 18, "Client type", "Code:5 Description:35", " Code ABCD" + two + "AB.", "AB"},
        {'A', 18, "Matter type", "Code:5 Description:35", " Code ABCD" + two + "AB.", "AB"},
        {'G', 18, "Fee group", "Code:5 Statement group function:15 Description:60", " Code abcd" + two + "ab.",
         "ab"},
        {'D', 18, "Department", "Code:5 Description:35", " Code ABCD" + two + "AB.", "AB"},
        {'O', 18, "Office", "Code:5 Description:35", " Code ABCD" + two + "AB.", "AB"},
        {'I', 28, "Calendar Item", "Code:5 Description:35", " Code ABCD" + two + "AB.", "AB"},
        {'P', 28, "Calendar Place", "Code:5 Description:35", " Code ABCD" + two + "AB.", "AB"},
        {'T', 18, "Task Codes", "Code:5 Description:65", "", "ABCD"},
        {'K', 18, "Activity Codes", "Code:5 Description:65", "", "ABCD"},
        {'E', 18, "Expense Codes,", "Code:5 Description:65", "", "ABCD"},
        {'X', 18, "Task Code Substitution", "Code:5 Substitute Code:65", "", "ABCD"},
    };
    // A table added to the program without a case here stops the test at once, before the loop
    // could pass without having looked at it.
    ASSERT_EQ(std::size(cases), codetable::Tables().size());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.letter));
        FileRights.fill("");
        ui->ClearShown();
        TCodeTable t(dataPath);
        // An empty flag and "N" both refuse; the other table right does not open it.
        FileRights[c.right == 18 ? 28 : 18] = "Y";
        // The table's own flag is still empty here while the other of rights 18 and 28 is "Y", so
        // a check against the wrong number would open the table and fail this line.
        EXPECT_FALSE(t.ChooseTable(c.letter));
        FileRights[static_cast<std::size_t>(c.right)] = "N";
        EXPECT_FALSE(t.ChooseTable(c.letter));
        // One message for each of the two refusals. An assertion is used because the later message
        // checks count from a cleared list and mean little if this one is off.
        ASSERT_EQ(ui->Texts(), std::vector<std::string>({NoAccessMsg, NoAccessMsg}));
        FileRights[static_cast<std::size_t>(c.right)] = "Y";
        ASSERT_TRUE(t.ChooseTable(c.letter));
        EXPECT_EQ(t.Caption(), "Table Maintenance  -  " + c.caption);
        // Titles and widths are joined into one text, as in "Code:5 Description:75", so that a
        // missing, extra or reordered column shows in a single comparison.
        std::string columns;
        for (const auto& col : codetable::GridColumns(t.TableTypeCode, t.TableGroupCode))
            columns += (columns.empty() ? "" : " ") + col.title + ":" + std::to_string(col.width);
        EXPECT_EQ(columns, c.columns);

        // Adding and changing need their own rights.
        ui->ClearShown();
        // Rights 18 and 28 are both "Y" by now, so these refusals prove that neither of them lets
        // a user add or change. The count further down stays at two because the granted MayAdd
        // adds no message.
        EXPECT_FALSE(t.MayAdd());
        EXPECT_FALSE(t.MayChange());
        FileRights[codetable::AddRight] = "Y";
        EXPECT_TRUE(t.MayAdd());
        EXPECT_EQ(ui->Texts(), std::vector<std::string>({NoAccessMsg, NoAccessMsg}));

        // A code too long is cut and said; a row without a description (or, in the
        // substitution table, without a code) is refused and stays for correction.
        ui->ClearShown();
        t.TableTB.Insert();
        t.TableTB.FieldByName("code").SetAsString("abcd");
        // A fee group row can also be refused for its function letter. A valid one is given so
        // that the missing description is the only reason left.
        if (c.letter == 'G') t.TableTB.FieldByName("stmt group function").SetAsString("C");
        // In the substitution table four characters fit, so the typed code passes the check
        // without a word. The code is then emptied to bring out this table's own refusal, which
        // concerns the code and not the description.
        if (c.letter == 'X') {
            EXPECT_TRUE(t.CheckStuff());
            t.TableTB.FieldByName("code").SetAsString("");
        }
        EXPECT_FALSE(t.SaveRow());
        const std::string refusal = c.letter == 'X' ? "You must enter a Code" : "You must enter a Description";
        // The cut is announced before the refusal, so the order of the two messages is part of
        // what is compared. Tables whose codes may have four characters have an empty cut and
        // expect the refusal alone.
        std::vector<std::string> said;
        if (!c.cut.empty()) said.push_back(c.cut);
        said.push_back(refusal);
        EXPECT_EQ(ui->Texts(), said);
        // A refused row stays in insert state with the corrected code in its field, so the user
        // can go on from there. It has to be cancelled before the file is looked at, which must
        // then hold nothing for this table.
        EXPECT_EQ(t.TableTB.State(), titan::TDataSetState::dsInsert);
        if (c.letter != 'X') {
            EXPECT_EQ(t.TableTB.FieldByName("code").AsString(), c.stored);
        }
        t.TableTB.Cancel();
        EXPECT_TRUE(Stored(c.letter).empty());
    }
}

// Two stored codes set the scene: TR belongs to group X, which counts for any group, and TT to
// group T. Adding TR under F and adding TT under X must both be refused, so the check runs from a
// single group to X and from X to the single groups.
TEST_F(CodeTableTest, GroupCodesAreCheckedAgainstAnyGroupsBothWaysAndTheirFunctionLetters) {
    FileRights[18] = "Y";
    data->CodeTables({Code('G', "TR", "Any transfer", 'X'), Code('G', "TT", "Trust transfer", 'T')});
    struct Case {
        char group;
        std::string code, function;
        std::vector<std::string> said;
        std::string stored;  // empty: refused
    };
    // Under group F the letter "x" is refused with the list of allowed ones, and a blank is
    // refused as missing. Under group P the same "x" raises no message and is stored as a blank,
    // giving "P1|P| |New code". The code "f1" keeps its small letter.
    const Case cases[] = {
        {'F', "TR", "C", {"Code  TR\r  already exists as an  'Any'  type group with description\r  Any transfer"}, ""},
        {'X', "TT", "", {"Code  TT\ralready exists as a  Trust  type group with description\rTrust transfer"}, ""},
        {'F', "F1", "x", {" Enter a C, c, #, M, m, %, S, s, ^, E, e, + or N "}, ""},
        {'F', "F1", " ", {"You must enter a Statement Grouping Function code"}, ""},
        {'F', "f1", "%", {}, "f1|F|%|New code"},
        {'P', "P1", "x", {}, "P1|P| |New code"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.group) + c.code + c.function);
        // Each case starts from a data folder with just the two known rows, since a row stored by
        // one case would otherwise appear in the next one's expected list.
        FreshData();
        data->CodeTables({Code('G', "TR", "Any transfer", 'X'), Code('G', "TT", "Trust transfer", 'T')});
        ui->ClearShown();
        TCodeTable t(dataPath);
        ASSERT_TRUE(t.ChooseTable('G', c.group));
        t.TableTB.Insert();
        t.TableTB.FieldByName("code").SetAsString(c.code);
        t.TableTB.FieldByName("stmt group function").SetAsString(c.function);
        t.TableTB.FieldByName("Description").SetAsString("New code");
        EXPECT_EQ(t.SaveRow(), !c.stored.empty());
        EXPECT_EQ(ui->Texts(), c.said);
        std::vector<std::string> expected{"TR|X| |Any transfer", "TT|T| |Trust transfer"};
        if (!c.stored.empty()) expected.push_back(c.stored);
        std::vector<std::string> stored = Stored('G');
        // Both lists are sorted so that the comparison says which rows exist and does not depend
        // on the order in which they are read.
        std::sort(stored.begin(), stored.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(stored, expected);
        // A refused row is still pending in the table; it is dropped before the table object goes
        // at the end of the pass.
        if (t.TableTB.State() != titan::TDataSetState::dsBrowse) t.TableTB.Cancel();
    }
}

TEST_F(CodeTableTest, AChangeIsOneUpdateInPlaceAndARefusedChangeKeepsTheStoredRowAndSaysWhy) {
    FileRights[18] = "Y";
    const auto numbers = data->CodeTables({Code('O', "O1", "Main office"), Code('O', "O3", "Branch")});
    TCodeTable t(dataPath);
    ASSERT_TRUE(t.ChooseTable('O'));

    // A description changed: the same record, same number, nothing added or lost.
    ASSERT_TRUE(t.TableTB.FindKey({"O", " ", "O1"}));
    t.TableTB.Edit();
    t.TableTB.FieldByName("Description").SetAsString("Head office");
    ASSERT_TRUE(t.SaveRow());
    EXPECT_EQ(Stored('O'), std::vector<std::string>({"O1| | |Head office", "O3| | |Branch"}));
    // The record number is compared as well as the text, because a delete followed by an insert
    // could leave the same two rows and still lose the number.
    EXPECT_EQ(AutoNumber(data->Records("Ytable.lf", 3)[0]), numbers[0]);
    EXPECT_TRUE(ui->Texts().empty());

    // The code changed to one another workstation adds between the check and the write:
    // the file refuses the write, the stored row is the old one and the user is told in
    // the code check's words, never the file's status.
    ASSERT_TRUE(t.TableTB.FindKey({"O", " ", "O1"}));
    t.TableTB.Edit();
    t.TableTB.FieldByName("code").SetAsString("O2");
    t.TableTB.FieldByName("Description").SetAsString("Moved office");
    // BeforePost runs after SaveRow's own code check and before the write, which is the gap in
    // which another workstation can take O2. The check has passed by then, so only the file itself
    // can refuse the duplicate.
    t.TableTB.BeforePost = [this](titan::TTable&) {
        ASSERT_EQ(data->TryInsert("Ytable.lf", "SIMPLECD", Code('O', "O2", "Other station")), 0);
    };
    EXPECT_FALSE(t.SaveRow());
    // The hook would try to add O2 again at any later post, so it is removed as soon as the one
    // save is over.
    t.TableTB.BeforePost = nullptr;
    EXPECT_EQ(Stored('O'), std::vector<std::string>({"O1| | |Head office", "O2| | |Other station", "O3| | |Branch"}));
    EXPECT_EQ(ui->Texts(), std::vector<std::string>({"Code O2 already exists with description \rOther station"}));
    // Unlike a row refused by the check, which stays open for correction, a row refused by the
    // file leaves edit state and shows the stored values again.
    EXPECT_EQ(t.TableTB.State(), titan::TDataSetState::dsBrowse);
    EXPECT_EQ(t.TableTB.FieldByName("Description").AsString(), "Head office");
}

TEST_F(CodeTableTest, AStoredCodeLongerThanTheTablesCodesKeepsItsCodeWhenItsRowIsChanged) {
    FileRights[18] = "Y";
    // What the UTBMS merge stores: narratives of four characters beside typed ones of three.
    data->CodeTables({Code('N', "L110", "Fact investigation"), Code('N', "L111", "Witness interviews"),
                      Code('N', "abc", "reviewed file")});
    TCodeTable t(dataPath);
    ASSERT_TRUE(t.ChooseTable('N'));
    for (const char* code : {"L110", "L111"}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(t.TableTB.FindKey({"N", " ", code}));
        t.TableTB.Edit();
        t.TableTB.FieldByName("Description").SetAsString(std::string("Changed ") + code);
        // The code was not touched, so the three character limit must not apply: "L110" would
        // otherwise be cut to "L11", and "L111" to the same code.
        EXPECT_TRUE(t.CheckStuff()) << "leaving the code column";
        EXPECT_TRUE(t.SaveRow());
    }
    EXPECT_TRUE(ui->Texts().empty());
    EXPECT_EQ(Stored('N'), std::vector<std::string>({"L110| | |Changed L110", "L111| | |Changed L111",
                                                     "abc| | |reviewed file"}));

    // A code the user types into such a row is checked as any typed code.
    ASSERT_TRUE(t.TableTB.FindKey({"N", " ", "L111"}));
    t.TableTB.Edit();
    // Now the code itself is typed, so the limit applies although the old one had four characters.
    // "L130" is cut to "L13" and, unlike a missing description, the cut does not stop the save.
    t.TableTB.FieldByName("code").SetAsString("L130");
    EXPECT_TRUE(t.SaveRow());
    EXPECT_EQ(ui->Texts(), std::vector<std::string>({" Code L130 exceeds 3 characters  \r has been changed to  L13."}));
    EXPECT_EQ(Stored('N'), std::vector<std::string>({"L110| | |Changed L110", "L13| | |Changed L111",
                                                     "abc| | |reviewed file"}));
}

class CodeListTest : public CodeTableTest {
protected:
    void SetUp() override {
        CodeTableTest::SetUp();
        testsupport::QtApp();
        rtl::ResetFormatSettings();
        // The clock stands at 14 March 2026, 09:30, written as a date plus fractions of a day:
        // 9/24 for the hours and 30/1440 for the minutes. A printed date or time then stays the
        // same from run to run, as the golden file requires.
        rtl::SetClockForTest(rtl::EncodeDate(2026, 3, 14) + 9.0 / 24 + 30.0 / 1440);
        FileRights[18] = "Y";
        DataPath = "C:\\QVDATA";  // the header names the folder; the machine's path differs per run
        Wsid = "07";
    }
    void TearDown() override {
        rtl::SetClockForTest(std::nullopt);
        Wsid = "";
        CodeTableTest::TearDown();
    }
    // Printing Choices answering a file of the data folder, or the screen.
    std::function<void(int, int)> Choose(const std::string& fullName) {
        // The callback takes the place of the Printing Choices dialog: PrintList calls it with the
        // mode and report number, and it answers by setting the print globals. Pages of 20 lines
        // are short enough to make the thirteen fee groups break across pages.
        return [fullName, this](int mode, int rpt) {
            EXPECT_EQ(mode, 1);
            EXPECT_EQ(rpt, 36);
            PrintDest = 100;
            PrintFullName = fullName;
            PrintTimeName = "K2Z9";
            PrintPageLen = "20";
            PrintSizeCode = "C";
        };
    }
};

TEST_F(CodeListTest, AFeeGroupListPrintsInCodeOrderWithABlankLineAfterEveryFifthAndPageBreaks) {
    testsupport::Rows rows;
    // The rows are stored from 13 down to 01, so a list in order of entry would come out
    // backwards. The zero in front keeps "02" before "10" when codes are compared as text. Odd
    // numbers get function C, even ones m.
    for (int i = 13; i >= 1; --i) {
        const std::string n = std::to_string(i);
        rows.push_back(Code('G', (i < 10 ? "0" : "") + n, "Fee group number " + n, 'F', i % 2 ? "C" : "m"));
    }
    rows.push_back(Code('G', "P1", "A payment group is not listed with the fees", 'P'));
    rows.push_back(Code('O', "O1", "An office"));
    data->CodeTables(rows);
    TCodeTable t(dataPath);
    ASSERT_TRUE(t.ChooseTable('G', 'F'));
    // The answer is queued before PrintList, which asks for the order while it runs. Yes means
    // code order.
    ui->PushAnswer(ui::mrYes);
    std::string screen;
    const std::string file = dataPath + "\\CODES.TXT";
    ASSERT_TRUE(t.PrintList(Choose(file), screen));
    EXPECT_TRUE(screen.empty());
    testsupport::ExpectMatchesGolden(ReadAll(file), std::filesystem::path(QV_TEST_SOURCE_DIR) / "golden" / "FeeGroupList.txt");
}

TEST_F(CodeListTest, TheScreensListIsWrittenToTheFileTheViewerIsShown) {
    data->CodeTables({Code('G', "P1", "Client payments", 'P'), Code('G', "P0", "Zero payments", 'P')});
    TCodeTable t(dataPath);
    ASSERT_TRUE(t.ChooseTable('G', 'P'));
    ui->PushAnswer(ui::mrNo);  // description order
    std::string screen;
    ASSERT_TRUE(t.PrintList(Choose(ScreenFullName), screen));
    // The name is "TB", the time name "K2Z9" from the callback and the workstation "07". The
    // caller gets it through the second argument, which stays empty when the list goes to a file
    // the user named.
    EXPECT_EQ(screen, dataPath + "\\TBK2Z907");
    const std::string text = ReadAll(screen);
    const std::string p1 = TCodeTable::ListLine('G', 'P', "P1", " ", "Client payments");
    // The expected lines come from ListLine itself, so this literal start is what holds the column
    // layout in place.
    EXPECT_EQ(p1.substr(0, 28), "          P1    P     Client");
    const auto a = text.find(p1), b = text.find(TCodeTable::ListLine('G', 'P', "P0", " ", "Zero payments"));
    ASSERT_NE(a, std::string::npos) << text;
    ASSERT_NE(b, std::string::npos) << text;
    // By code P0 would come first; by description "Client payments" precedes "Zero payments". P1
    // standing before P0 therefore shows that the answer No was followed.
    EXPECT_LT(a, b);
}

TEST_F(CodeListTest, NothingToPrintIsSaid) {
    TCodeTable t(dataPath);
    std::string screen;
    // Two different reasons end a run without a list: no table has been chosen yet, and the chosen
    // table has no codes. Each has its own message, and the second names the table and the folder.
    EXPECT_FALSE(t.PrintList(Choose(""), screen));
    ASSERT_TRUE(t.ChooseTable('D'));
    EXPECT_FALSE(t.PrintList(Choose(""), screen));
    EXPECT_EQ(ui->Texts(), std::vector<std::string>({"Please choose a table to print by clicking on one.",
                                                     "There are no Department codes\rin data directory " + dataPath +
                                                         ".\r"}));
}

}  // namespace
