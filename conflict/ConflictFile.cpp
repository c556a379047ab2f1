/*
 * Checks and normalises a conflict entry before it is saved, and adds and looks up relationship
 * codes. The entry rules work on two tables: the record being edited, and a second one that is
 * searched for the same name so that the edited record is not disturbed. For relationships, the
 * table's post-error handler and the method that posts work as a pair: the handler leaves the
 * refused code in RetryCode, and the method reads it after the failed post.
 */
#include "conflict/ConflictFile.h"

#include "conflict/ConflictText.h"
#include "core/QvGlobals.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"

namespace conflict {

namespace {

void ErrorBox(const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); }

// True when any stored entry under the key has the same first name: one name may
// stand several times under one key, and each of them is a duplicate.
bool SameNameStored(titan::TTable& second, const TConflictNormalForm& f) {
    second.SetIndexName("1");
    second.First();
    const std::string last = rtl::TrimRight(f.LastNameCaps);
    const std::string first = rtl::Trim(f.FirstName);
    if (!second.FindKey({f.Client, f.Matter, f.LastNameCaps})) return false;
    for (; !second.Eof(); second.Next()) {
        // Equal keys lie together on this index, so the walk ends at the first record whose
        // client, matter or last name differs, compared in the stored bytes. Without this stop it
        // would run on to the end of the file.
        if (second.FieldByName("Client").AsBytes() != f.Client || second.FieldByName("Matter").AsBytes() != f.Matter ||
            second.FieldByName("LastNameCaps").AsBytes() != f.LastNameCaps)
            break;
        if (rtl::Trim(second.FieldByName("LastNameCaps").AsString()) == last &&
            rtl::Trim(second.FieldByName("FirstName").AsString()) == first)
            return true;
    }
    return false;
}

}  // namespace

// The checks run in order and the first refusal ends them. The record's fields are written only
// after the last check, so a refused entry keeps what the user typed. Posting is left to the
// caller.
TEntryRefusal ConflictEntryRules(titan::TTable& entry, titan::TTable& second, bool isNew) {
    if (rtl::Trim(entry.FieldByName("Client").AsString()).empty()) {
        ui::ShowMessage("You must enter a client code");
        return TEntryRefusal::NoClient;
    }
    const TConflictNormalForm f =
        ConflictNormalForm(entry.FieldByName("Client").AsString(), entry.FieldByName("Matter").AsString(),
                           entry.FieldByName("LastNameAsEntered").AsString(), entry.FieldByName("FirstName").AsString());
    if (rtl::Trim(f.LastNameAsEntered).empty()) {
        ui::ShowMessage("You must enter a last name");
        return TEntryRefusal::NoLastName;
    }
    // Only a new entry is compared: one being edited could find its own stored copy and be
    // reported as a duplicate of itself.
    if (isNew && SameNameStored(second, f)) {
        const std::string question = "You have an entry in " + rtl::Trim(f.Client) + "-" + rtl::Trim(f.Matter) +
                                     " with this first and last name\r" + rtl::Trim(f.FirstName) + " " +
                                     rtl::Trim(f.LastNameAsEntered) + "\rDo you wish to add another?";
        if (ui::MessageDlg(question, ui::mtConfirmation, ui::mbYesNo) != ui::mrYes) return TEntryRefusal::Declined;
    }
    entry.FieldByName("Client").SetAsBytes(f.Client);
    entry.FieldByName("Matter").SetAsBytes(f.Matter);
    entry.FieldByName("LastNameAsEntered").SetAsBytes(f.LastNameAsEntered);
    entry.FieldByName("FirstName").SetAsBytes(f.FirstName);
    entry.FieldByName("LastNameCaps").SetAsBytes(f.LastNameCaps);
    entry.FieldByName("LastNameConsOnly").SetAsBytes(f.LastNameConsOnly);
    return TEntryRefusal::None;
}

// The handler captures this object's address, which is why the class cannot be copied and why the
// destructor must put the earlier handler back.
TRelationships::TRelationships(titan::TTable& relat) : relat_(relat), previous_(relat.OnPostError) {
    relat_.OnPostError = [this](titan::TTable& t, const titan::EDatabaseError& e, titan::TDataAction& a) {
        PostError(t, e, a);
    };
}

// The rule must not outlive this object: the table's next post would call into nothing.
TRelationships::~TRelationships() { relat_.OnPostError = std::move(previous_); }

// Status 5 is treated as a code that already exists. Other errors are shown with their own text
// and leave RetryCode alone, so AddToRelFile can tell the two cases apart.
void TRelationships::PostError(titan::TTable& table, const titan::EDatabaseError& error, titan::TDataAction& action) {
    if (error.Status() != 5) {
        ErrorBox(error.what());
        action = titan::daFail;
        return;
    }
    action = titan::daAbort;
    const std::string code = LeftIn(table.FieldByName("RelationCode").AsString(), 5);
    if (!DupQuiet) ErrorBox(rtl::TrimRight(code) + " already exists.");
    // Set even when DupQuiet suppresses the message, since AddToRelFile needs it to find the
    // stored record.
    RetryCode = code;
}

bool TRelationships::AddToRelFile(const std::string& code, const std::string& description) {
    const std::string padded = LeftIn(rtl::Trim(description).empty() ? std::string() : description, 50);
    if (rtl::Trim(code).empty()) return true;
    try {
        relat_.Append();
    } catch (const std::exception& e) {
        AppendFailed = true;
        ErrorBox(std::string(e.what()) + "\r\rUnable to add a record to the file " + relat_.TableName().substr(0, relat_.TableName().find(';')) +
                 ". (can't put file in append mode)" + ContactSuffix);
        return false;
    }
    // Cleared before each post, so that a code found here afterwards comes from this post and not
    // from an earlier duplicate.
    RetryCode.clear();
    relat_.FieldByName("RelationCode").SetAsBytes(LeftIn(code, 5));
    relat_.FieldByName("Description").SetAsBytes(padded);
    try {
        relat_.Post();
    } catch (const std::exception&) {
        // A code that exists already: the post-error rule has told of it; the
        // table goes back to the stored record.
        if (relat_.State() != titan::TDataSetState::dsBrowse) relat_.Cancel();
        // Moves to the record that already holds the code. After another kind of failure RetryCode
        // is empty and the table is not moved.
        if (!RetryCode.empty()) relat_.FindNearest({RetryCode});
    }
    return true;
}

std::string TRelationships::GetRelatDesc(const std::string& code) {
    if (!relat_.Active()) return {};
    // The code is laid out in 5 characters as AddToRelFile stores it, so "AB" is looked up as "AB"
    // and three blanks. A successful lookup changes the table's current record.
    if (!relat_.FindKey({LeftIn(code, 5)})) return {};
    return rtl::Trim(relat_.FieldByName("Description").AsString());
}

}  // namespace conflict
