/*
 * Builds conflict entries in their stored form, moves them between memory and a table's record,
 * and tells whether a row shown earlier still stands in the file. RowNow goes to the row's
 * bookmark, reads what lies there and compares its number and then its texts; GotoRow reduces that
 * answer to yes or no. Both move the table's current record.
 */
#include "conflict/ConflictEntry.h"

#include "conflict/ConflictText.h"
#include "platform/btrieve/Btrieve.h"
#include "platform/rtl/SysUtils.h"
#include "platform/titan/DbErrors.h"

namespace conflict {

TConflictEntry TConflictEntry::Normal(std::string_view client, std::string_view matter, std::string_view lastName,
                                      std::string_view firstName, std::string_view relationship,
                                      std::string_view comment) {
    const TConflictNormalForm f = ConflictNormalForm(client, matter, lastName, firstName);
    // The braces fill the struct by position, so this order must follow the declared members. All
    // eight are strings: a swap would compile and put texts in the wrong fields.
    return {f.Client,    f.Matter, f.LastNameAsEntered, f.LastNameCaps, f.LastNameConsOnly,
            f.FirstName, LeftIn(rtl::Trim(relationship), 5), LeftIn(rtl::Trim(comment), 50)};
}

TConflictEntry TConflictEntry::Read(titan::TTable& t) {
    return {t.FieldByName("Client").AsBytes(),           t.FieldByName("Matter").AsBytes(),
            t.FieldByName("LastNameAsEntered").AsBytes(), t.FieldByName("LastNameCaps").AsBytes(),
            t.FieldByName("LastNameConsOnly").AsBytes(),  t.FieldByName("FirstName").AsBytes(),
            t.FieldByName("Relationship").AsBytes(),      t.FieldByName("Comment").AsBytes()};
}

void TConflictEntry::Write(titan::TTable& t) const {
    t.FieldByName("Client").SetAsBytes(Client);
    t.FieldByName("Matter").SetAsBytes(Matter);
    t.FieldByName("LastNameAsEntered").SetAsBytes(LastNameAsEntered);
    t.FieldByName("LastNameCaps").SetAsBytes(LastNameCaps);
    t.FieldByName("LastNameConsOnly").SetAsBytes(LastNameConsOnly);
    t.FieldByName("FirstName").SetAsBytes(FirstName);
    t.FieldByName("Relationship").SetAsBytes(Relationship);
    t.FieldByName("Comment").SetAsBytes(Comment);
}

TConflictRow TConflictRow::Current(titan::TTable& t) {
    return {t.GetBookmark(), t.FieldByName("Auto").AsInteger(), TConflictEntry::Read(t)};
}

TRowNow RowNow(titan::TTable& t, const TConflictRow& row) {
    try {
        t.GotoBookmark(row.Bookmark);
    } catch (const titan::EDatabaseError& e) {
        // Only this status means a deleted row. Other errors go on to the caller, so that a failed
        // read is not taken for a deletion.
        if (e.Status() == btrieve::StatusInvalidRecordAddress) return TRowNow::Deleted;
        throw;
    }
    const TConflictRow now = TConflictRow::Current(t);
    // Another number in its place: the row went, and an entry added since took its place.
    if (now.Auto != row.Auto) return TRowNow::Deleted;
    // The texts are compared as stored, so a difference in case or padding alone already gives
    // Changed.
    return now.Entry == row.Entry ? TRowNow::AsShown : TRowNow::Changed;
}

bool GotoRow(titan::TTable& t, const TConflictRow& row) { return RowNow(t, row) == TRowNow::AsShown; }

}  // namespace conflict
