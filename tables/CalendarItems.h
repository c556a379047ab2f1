#pragma once
// The calendar item table (letter I of YTable.lf): code, description and colour index of
// each item, read and written through the direct record layer (standard file 6), with
// the checks of the item form. No widgets: the item panel and the item form call these.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TCalendarItem {
    std::string Code;         // positions 7-8
    std::string Description;  // positions 12-41, as stored
    char Color = '0';         // position 11; a blank reads as '0'
};

// Every calendar item in the file's order on index 1, however many there are. A file
// that cannot be read raises the silent-abort exception (empty when the layer has
// already shown why).
std::vector<TCalendarItem> LoadCalendarItems();

enum class TItemSort { Code, Description };
// Ascending by the trimmed code or the trimmed description. Each row keeps its own item
// (equal values stay in the order read), so that the row chosen is the item acted on.
void SortCalendarItems(std::vector<TCalendarItem>& items, TItemSort by);

// The colour digit shown for a stored index: a blank is "0".
char CalendarColorDigit(char index);
// The colour of an index as 0xRRGGBB: 0 navy, 1 green, 2 red, 3 blue, 4 purple,
// 5 fuchsia; a blank, or anything else, is navy.
std::uint32_t CalendarItemColor(char index);

// The record from its fifth byte on (140 bytes): "I " + code + two blanks + colour
// digit + description, blank-padded.
std::string CalendarItemData(std::string_view code, char color, std::string_view description);
// The index-3 key of an item: "I " + code + two blanks.
std::string CalendarItemKey(std::string_view code);

// The item form's Save check, in its order. Field names the control that gets the focus.
struct TItemCheck {
    enum Field { None, Color, Code, Description } field = None;
    std::string message;  // empty when the item may be saved
};
TItemCheck CheckCalendarItem(std::string_view code, std::string_view description, char color);

// The panel's writes. Each opens YTable.lf when it is not open and closes it again,
// shows what went wrong through the UI seam and answers whether the file changed.
// An edit changes the description and colour of the record in place: its code, its key
// and every other byte stay.
bool AddCalendarItem(const TCalendarItem& item);
bool EditCalendarItem(std::string_view code, std::string_view description, char color);
bool DeleteCalendarItem(std::string_view code);

extern const std::string CalendarItemExists;
extern const std::string CalendarItemEditMissing;
extern const std::string CalendarItemDeleteMissing;
