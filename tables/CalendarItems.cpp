/*
 * Reads, checks and writes the calendar items, which share one code table file with records of
 * other letters. Loading walks the whole file and picks out the items; adding, editing and
 * deleting each open the file on the code index, look the item up by its key and only then write.
 * CalendarItemKey and CalendarItemData have to agree on the first six characters, or a stored item
 * could not be found again. The writing functions turn a silent abort into a message and false,
 * while loading lets it pass to the caller.
 */
#include "tables/CalendarItems.h"

#include <algorithm>
#include <array>
#include <functional>

#include "core/BtrFiles.h"
#include "core/QvGlobals.h"
#include "platform/btrieve/Btrieve.h"
#include "platform/rtl/Errors.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"
#include "tables/NarrativeTableFile.h"
#include "tables/OthersWork.h"

const std::string CalendarItemExists = "This calendar item already exists.";
const std::string CalendarItemEditMissing =
    "Quorvant was not able to edit this calendar item. One possible cause is that the item has been deleted by "
    "another user." +
    ContactSuffix;
const std::string CalendarItemDeleteMissing =
    "Quorvant was not able to delete this calendar item. One possible cause is that the item has been deleted by "
    "another user." +
    ContactSuffix;

namespace {

using namespace codetable;

constexpr char kItemLetter = 'I';
constexpr int kFileOrderIndex = 1;
constexpr int kColorPos = 11;
constexpr int kUnassignedPos = 132;
constexpr std::size_t kUnassignedWidth = 13;
constexpr std::size_t kCodeWidth = 2;
constexpr std::size_t kDescriptionWidth = 30;
// The place of a digit in this string is also its index in the colour table of CalendarItemColor,
// so the two have to keep the same order and length.
const std::string kColorDigits = "012345";

void ShowError(const std::string& text) {
    // An abort with an empty text brings up no second, blank dialog.
    if (!text.empty()) ui::MessageDlg(text, ui::mtError, {ui::mbOK});
}

// The item's record, read for a change; false when it is gone.
bool FindItem(std::string_view code, TDynCharArr& buffer) {
    return GetEqualRec(YTableNum, CalendarItemKey(code), buffer, NoLock);
}

// The item's record found by its code and changed by change; said when it is gone or
// the write fails.
bool ChangeItem(std::string_view code, const std::string& missing,
                const std::function<void(const TDynCharArr&)>& change) {
    try {
        const TCodeTableUse file(kCodeIndex);
        TDynCharArr buffer(kRecordLength);
        if (!FindItem(code, buffer)) {
            ShowError(missing);
            return false;
        }
        // The record read above is handed to change, which needs it: an edit takes the old bytes
        // from it, and a delete acts on the record that was looked up.
        WriteAfterLookUp(YTableNum, CalendarItemKey(code), false, missing, [&] { change(buffer); });
        return true;
    } catch (const rtl::ESilentAbort& e) {
        // The file object went out of scope when the exception left the try block, so the dialog
        // does not hold the table in use.
        ShowError(e.message());
        return false;
    }
}

}  // namespace

std::vector<TCalendarItem> LoadCalendarItems() {
    std::vector<TCalendarItem> items;
    const TCodeTableUse file(kFileOrderIndex);
    TDynCharArr buffer(kRecordLength);
    bool eof = false;
    for (GetFirstRec(YTableNum, buffer, eof, NoLock); !eof; GetNextRec(YTableNum, buffer, eof, NoLock)) {
        // Walks past the records of other letters; the index used here does not limit the read to
        // items.
        if (buffer.Copy(kTypePos, 1) != std::string(1, kItemLetter)) continue;
        TCalendarItem item;
        item.Code = buffer.Copy(kCodePos, kCodeWidth);
        item.Description = buffer.Copy(kDescriptionPos, kDescriptionWidth);
        // An empty copy gives a zero character here, which becomes '0' just as a blank does.
        item.Color = CalendarColorDigit(buffer.Copy(kColorPos, 1).c_str()[0]);
        items.push_back(std::move(item));
    }
    return items;
}

void SortCalendarItems(std::vector<TCalendarItem>& items, TItemSort by) {
    // Both sides are trimmed at each comparison, so padding has no effect on the order; the stored
    // text itself is not changed.
    const auto value = [by](const TCalendarItem& item) {
        return rtl::Trim(by == TItemSort::Code ? item.Code : item.Description);
    };
    std::stable_sort(items.begin(), items.end(),
                     [&](const TCalendarItem& a, const TCalendarItem& b) { return value(a) < value(b); });
}

char CalendarColorDigit(char index) { return index == ' ' || index == '\0' ? '0' : index; }

std::uint32_t CalendarItemColor(char index) {
    static constexpr std::array<std::uint32_t, 6> kColors = {0x000080, 0x008000, 0xFF0000,
                                                             0x0000FF, 0x800080, 0xFF00FF};
    // '3' is found at place 3 and gives 0x0000FF; '9' is not found and falls back to the first
    // colour.
    const std::size_t at = kColorDigits.find(index);
    return at == std::string::npos ? kColors[0] : kColors[at];
}

// Code "A", colour '3' and "Lunch" start the data as "I A   3Lunch". Data offset 0 is record
// position 5, so the colour at offset 6 lies at position 11, where loading reads it.
std::string CalendarItemData(std::string_view code, char color, std::string_view description) {
    return PadText(std::string(1, kItemLetter) + " " + PadText(code, kCodeWidth) + "  " + color +
                      PadText(description, kDescriptionWidth),
                  kDataWidth);
}

// Code "A" gives the six characters "I A   "; the blanks count, as the key is matched at its full
// width.
std::string CalendarItemKey(std::string_view code) {
    return std::string(1, kItemLetter) + " " + PadText(code, kCodeWidth) + "  ";
}

// Stops at the first failure: a bad colour with a blank code reports only the colour. A code or
// description made of blanks counts as blank.
TItemCheck CheckCalendarItem(std::string_view code, std::string_view description, char color) {
    if (color == '\0' || kColorDigits.find(color) == std::string::npos)
        return {TItemCheck::Color, "Invalid. Please select 0-5."};
    if (rtl::Trim(code).empty()) return {TItemCheck::Code, "Item Code must not be blank."};
    if (rtl::Trim(description).empty()) return {TItemCheck::Description, "Item Description must not be blank."};
    return {};
}

bool AddCalendarItem(const TCalendarItem& item) {
    try {
        const TCodeTableUse file(kCodeIndex);
        TDynCharArr buffer(kRecordLength);
        // Index 3 holds one record per code: a second item of a code is refused before
        // the file would refuse it with a bare status.
        if (FindItem(item.Code, buffer)) {
            ShowError(CalendarItemExists);
            return false;
        }
        // The insert is passed in as a function, so the record is written only when
        // WriteAfterLookUp runs it.
        WriteAfterLookUp(YTableNum, CalendarItemKey(item.Code), true, CalendarItemExists,
                         [&] { InsertRec(YTableNum, CalendarItemData(item.Code, item.Color, item.Description)); });
        return true;
    } catch (const rtl::ESilentAbort& e) {
        ShowError(e.message());
        return false;
    }
}

bool EditCalendarItem(std::string_view code, std::string_view description, char color) {
    return ChangeItem(code, CalendarItemEditMissing, [&](const TDynCharArr& buffer) {
        // An update in place: a delete followed by a failed insert would lose the item.
        std::string data = CalendarItemData(code, color, description);
        // Position 132 counts from 1 over the whole record, while data starts at the fifth byte
        // and counts from 0, so the offset is 127 and the 13 bytes end the 140. CalendarItemData
        // leaves blanks there, which would overwrite what the record holds.
        data.replace(kUnassignedPos - 5, kUnassignedWidth,
                     buffer.Copy(kUnassignedPos, static_cast<int>(kUnassignedWidth)));
        // The update gets the record as it was read along with the new data, so buffer must still
        // hold the looked-up item.
        UpdateRec(YTableNum, data, buffer);
    });
}

bool DeleteCalendarItem(std::string_view code) {
    // DeleteRec is given no key, so it depends on the look-up in ChangeItem having found this item
    // first.
    return ChangeItem(code, CalendarItemDeleteMissing, [](const TDynCharArr&) { DeleteRec(YTableNum); });
}
