#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/BtrFiles.h"
#include "platform/btrieve/Btrieve.h"
#include "platform/btrieve/btrv.h"
#include "tables/CalendarItems.h"
#include "tables/tests/TablesKit.h"

namespace {

using namespace tablestest;
using testsupport::Row;
using testsupport::Rows;

// The colour is stored as a digit character in the field "stmt group function"; a blank there is
// allowed and is used below.
Row Item(const std::string& code, const std::string& description, const std::string& color = "0") {
    return {{"type code", "I"}, {"code", code}, {"stmt group function", color}, {"Description", description}};
}

// Code, description and colour of every calendar item the file holds, in code order.
std::vector<std::string> StoredItems(const testsupport::DataFolder& data) {
    std::vector<std::string> items;
    // Offsets count from the four-byte record number: type at 4, code at 6, colour at 10,
    // description from 11 for 30 characters. The test on the type leaves out the other tables'
    // records in the same file.
    for (const std::string& r : data.Records("Ytable.lf", 3))
        if (r[4] == 'I') items.push_back(r.substr(6, 2) + "|" + r.substr(11, 30) + "|" + r[10]);
    return items;
}

// Stored descriptions fill 30 characters, so expected texts are padded alike; a longer text would
// be cut to 30.
std::string Pad30(std::string s) {
    s.resize(30, ' ');
    return s;
}

class CalendarItems : public TablesTest {};

// The other workstation's process of the tests below (TablesKit.h).
TEST(TablesStation, DISABLED_Run) {
    // The DISABLED_ prefix keeps this out of an ordinary run. If it is run and there is nothing to
    // serve, it counts as skipped, not passed.
    if (!tablestest::ServeOtherStation()) GTEST_SKIP();
}

TEST(CalendarItemRecord, IsLaidOutAsTheTableStoresIt) {
    const std::string data = CalendarItemData("HR", '3', "Hearing");
    ASSERT_EQ(data.size(), 140u);
    // Two characters of type, four of code, one of colour and 30 of description make 37; the rest
    // of the 140 is blank. The record number is not part of this data.
    EXPECT_EQ(data.substr(0, 37), "I HR  3Hearing                       ");
    EXPECT_EQ(data.find_first_not_of(' ', 37), std::string::npos);
    EXPECT_EQ(CalendarItemData("H", '0', "").substr(0, 7), "I H   0");
    // The key is the first six characters of the data, with the code padded to four, so a
    // one-letter code cannot match a longer one that begins with it.
    EXPECT_EQ(CalendarItemKey("H"), "I H   ");
    EXPECT_EQ(CalendarItemKey("HR"), "I HR  ");
}

TEST(CalendarItemColors, FollowTheIndexAndABlankIsNavyShownAsZero) {
    struct Case {
        char index;
        char digit;
        std::uint32_t color;
    };
    // Colours are written as red, green, blue: 0x000080 is navy and 0xFF0000 is red.
    const Case cases[] = {{'0', '0', 0x000080}, {'1', '1', 0x008000}, {'2', '2', 0xFF0000}, {'3', '3', 0x0000FF},
                          {'4', '4', 0x800080}, {'5', '5', 0xFF00FF}, {' ', '0', 0x000080}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.index));
        EXPECT_EQ(CalendarColorDigit(c.index), c.digit);
        EXPECT_EQ(CalendarItemColor(c.index), c.color);
    }
}

TEST(CalendarItemCheck, RefusesInTheFormsOrder) {
    struct Case {
        const char* code;
        const char* description;
        char color;
        TItemCheck::Field field;
        const char* message;
    };
    // Several cases break more than one rule to fix the order: colour first, then code, then
    // description. With all three wrong the colour is reported. A blank colour is refused here,
    // although one already stored is read as 0.
    const Case cases[] = {
        {"HR", "Hearing", '5', TItemCheck::None, ""},
        {"", "", '6', TItemCheck::Color, "Invalid. Please select 0-5."},
        {"", "", ' ', TItemCheck::Color, "Invalid. Please select 0-5."},
        {"  ", "", '0', TItemCheck::Code, "Item Code must not be blank."},
        {"HR", "   ", '0', TItemCheck::Description, "Item Description must not be blank."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const TItemCheck check = CheckCalendarItem(c.code, c.description, c.color);
        EXPECT_EQ(check.field, c.field);
        EXPECT_EQ(check.message, c.message);
    }
}

TEST_F(CalendarItems, EveryItemIsListedAndEqualValuesStayTheirOwnRows) {
    Rows rows;
    for (int i = 0; i < 130; ++i) {
        // Gives AA to EZ: the last, i = 129, has 129 / 26 = 4 and 129 % 26 = 25. Counting
        // descriptions from 1000 keeps the numbers equally long, so their text order is also their
        // number order.
        const std::string code = {static_cast<char>('A' + i / 26), static_cast<char>('A' + i % 26)};
        rows.push_back(Item(code, "Item " + std::to_string(1000 + i), std::string(1, static_cast<char>('0' + i % 6))));
    }
    // ZB is written before ZA, so finding ZA first shows that the items are read in code order,
    // not in order of insertion.
    rows.push_back(Item("ZB", "Hearing", "2"));
    rows.push_back(Item("ZA", "Hearing", "4"));
    rows.push_back(Item("ZC", "Deposition", " "));
    data->CodeTables(rows);
    // A record of another type, which must not be counted: 130 generated items and three more make
    // the 133.
    data->CodeTables({{{"type code", "P"}, {"code", "CT"}, {"Description", "Courthouse"}}});

    std::vector<TCalendarItem> items = LoadCalendarItems();
    ASSERT_EQ(items.size(), 133u);
    EXPECT_EQ(items[129].Code, "EZ");
    EXPECT_EQ(items[132].Color, '0') << "a blank colour index reads as 0";

    // Deposition sorts before Hearing and Hearing before Item, so ZC comes first and the two equal
    // rows follow at 1 and 2.
    SortCalendarItems(items, TItemSort::Description);
    EXPECT_EQ(items[0].Code, "ZC");
    ASSERT_EQ(items[1].Description, Pad30("Hearing"));
    ASSERT_EQ(items[2].Description, Pad30("Hearing"));
    // Equal descriptions keep the order read (code order on index 1) and their own
    // codes and colours.
    EXPECT_EQ(items[1].Code + items[1].Color, "ZA4");
    EXPECT_EQ(items[2].Code + items[2].Color, "ZB2");

    // The second of the two equal rows is the one changed.
    ASSERT_TRUE(EditCalendarItem(items[2].Code, "Hearing in chambers", '1'));
    const std::vector<std::string> stored = StoredItems(*data);
    ASSERT_EQ(stored.size(), 133u);
    EXPECT_EQ(stored[130], "ZA|" + Pad30("Hearing") + "|4");
    EXPECT_EQ(stored[131], "ZB|" + Pad30("Hearing in chambers") + "|1");

    items = LoadCalendarItems();
    SortCalendarItems(items, TItemSort::Code);
    EXPECT_EQ(items.front().Code, "AA");
    EXPECT_EQ(items[130].Code, "ZA");
    EXPECT_EQ(items.back().Code, "ZC");
    EXPECT_TRUE(ui->Texts().empty());
    EXPECT_FALSE(IsFileOpen(YTableNum));
}

TEST_F(CalendarItems, DeletingTheSecondOfTwoEqualRowsKeepsTheFirst) {
    data->CodeTables({Item("HB", "Hearing", "2"), Item("HA", "Hearing", "3")});
    std::vector<TCalendarItem> items = LoadCalendarItems();
    SortCalendarItems(items, TItemSort::Description);
    ASSERT_EQ(items.size(), 2u);
    // HA is read before HB, so after the sort items[1] is HB. A delete that looked for the
    // description could take HA instead.
    ASSERT_TRUE(DeleteCalendarItem(items[1].Code));
    EXPECT_EQ(StoredItems(*data), (std::vector<std::string>{"HA|" + Pad30("Hearing") + "|3"}));
}

TEST_F(CalendarItems, AddEditAndDeleteWriteTheItemsRecord) {
    ASSERT_TRUE(AddCalendarItem({"HR", "Hearing", '3'}));
    EXPECT_EQ(StoredItems(*data), (std::vector<std::string>{"HR|" + Pad30("Hearing") + "|3"}));
    const std::string added = data->Records("Ytable.lf").at(0);
    EXPECT_EQ(added.substr(4), CalendarItemData("HR", '3', "Hearing"));

    ASSERT_TRUE(EditCalendarItem("HR", "Hearing on motion", '5'));
    const std::string edited = data->Records("Ytable.lf").at(0);
    // The first four bytes staying equal shows that the edit updates the record in place and does
    // not replace it with a new one.
    EXPECT_EQ(edited.substr(0, 4), added.substr(0, 4)) << "the record keeps its number";
    EXPECT_EQ(edited.substr(4), CalendarItemData("HR", '5', "Hearing on motion"));

    // The code alone makes an item a duplicate: the other description and colour do not help, and
    // the stored item keeps what the edit gave it.
    EXPECT_FALSE(AddCalendarItem({"HR", "Another hearing", '1'}));
    EXPECT_EQ(ui->Texts(), (std::vector<std::string>{"This calendar item already exists."}));
    EXPECT_EQ(StoredItems(*data), (std::vector<std::string>{"HR|" + Pad30("Hearing on motion") + "|5"}));

    ASSERT_TRUE(DeleteCalendarItem("HR"));
    EXPECT_TRUE(StoredItems(*data).empty());
    EXPECT_FALSE(IsFileOpen(YTableNum));
}

TEST_F(CalendarItems, AnItemAnotherUserRemovedIsReportedAndNothingChanges) {
    // HR exists here as type P, so a look-up by code without the type would change or delete the
    // wrong table's record.
    data->CodeTables({Item("DP", "Deposition", "1"), {{"type code", "P"}, {"code", "HR"}, {"Description", "Hall"}}});
    const std::vector<std::string> before = data->Records("Ytable.lf");
    EXPECT_FALSE(EditCalendarItem("HR", "Hearing", '2'));
    EXPECT_FALSE(DeleteCalendarItem("HR"));
    EXPECT_EQ(ui->Texts(), (std::vector<std::string>{CalendarItemEditMissing, CalendarItemDeleteMissing}));
    EXPECT_EQ(data->Records("Ytable.lf"), before);
    EXPECT_NE(CalendarItemEditMissing.find("One possible cause is that the item has been deleted by another user."),
              std::string::npos);
}

TEST_F(CalendarItems, AnEditTheFileRefusesLeavesTheItemAsItWas) {
    data->CodeTables({Item("HR", "Hearing", "2")});
    const std::vector<std::string> before = data->Records("Ytable.lf");
    SetBtrCallHook([](int op, void* pb, void* buffer, int* length, void* key, int keyNumber) {
        const int base = op % 100;
        // Inserts and updates are both refused while other operations, deletes included, go
        // through. An edit that removed the old record before writing the new one would therefore
        // lose the item, and the comparison with before would show it.
        if (base == btrieve::OpInsert || base == btrieve::OpUpdate) return 18;  // the disk is full
        return BTRV(op, pb, buffer, length, key, keyNumber);
    });
    EXPECT_FALSE(EditCalendarItem("HR", "Hearing on motion", '4'));
    SetBtrCallHook(nullptr);
    EXPECT_EQ(data->Records("Ytable.lf"), before);
    ASSERT_EQ(ui->Texts().size(), 1u);
    EXPECT_FALSE(IsFileOpen(YTableNum));
}

// Another workstation between the look-up of an item and its write: said as the look-up
// would have said it, never as the file's status.
TEST_F(CalendarItems, AnotherStationsWorkBetweenTheLookUpAndTheWriteIsSaidInTheItemsWords) {
    struct Case {
        const char* what;
        // The write operation just before which the other station does its work.
        int before;
        std::function<bool()> act;
        std::string said;
        std::vector<std::string> stored;
    };
    const Case cases[] = {
        {"an add of an item stored meanwhile", btrieve::OpInsert,
         [] { return AddCalendarItem({"DP", "Deposition", '1'}); }, CalendarItemExists,
         {"DP|" + Pad30("Deposition elsewhere") + "|3", "HR|" + Pad30("Hearing") + "|2"}},
        {"an edit of an item deleted meanwhile", btrieve::OpUpdate,
         [] { return EditCalendarItem("HR", "Hearing on motion", '4'); }, CalendarItemEditMissing, {}},
        {"a delete of an item deleted meanwhile", btrieve::OpDelete, [] { return DeleteCalendarItem("HR"); },
         CalendarItemDeleteMissing, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshData();
        ui->ClearShown();
        const auto numbers = data->CodeTables({Item("HR", "Hearing", "2")});
        OtherStation other(data->PathOf("Ytable.lf"), OtherStation::Where::OwnProcess);
        // The other station reads the record now because a Btrieve delete acts on the record its
        // caller last read; without this its later Delete would have no position.
        ASSERT_EQ(other.Read(numbers[0]), 0);
        {
            // By the time this runs, the function tested has done its look-up and found nothing
            // wrong. For the add, a DP is stored first, so its own insert meets a duplicate; for
            // the edit and the delete, HR vanishes under them.
            const BeforeFirstWrite between(c.before, [&] {
                if (c.before == btrieve::OpInsert)
                    EXPECT_EQ(data->TryInsert("Ytable.lf", "SIMPLECD", Item("DP", "Deposition elsewhere", "3")), 0);
                else
                    EXPECT_EQ(other.Delete(), 0);
            });
            EXPECT_FALSE(c.act());
        }
        EXPECT_EQ(ui->Texts(), std::vector<std::string>{c.said});
        // The other station's work stands: its DP keeps its own description and colour, and a
        // deleted HR is not brought back by the edit.
        EXPECT_EQ(StoredItems(*data), c.stored);
        EXPECT_FALSE(IsFileOpen(YTableNum));
    }
}

}  // namespace
