/*
 * Checks the client and matter typed as the target of a copy, each when its field is left, and
 * returns the labels, texts and focus changes for the caller to apply. The client exit has to come
 * first: it sets ConfCopyClientNotInList, which the matter exit reads, and narrows the case table
 * to that client's matters.
 */
#include "conflict/CopyTarget.h"

#include "conflict/ConflictLookups.h"
#include "conflict/ConflictText.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"

namespace conflict {

TCopyTarget::TClientExit TCopyTarget::CopyToClientExit(const std::string& text) {
    TClientExit r;
    const std::string code = rtl::Trim(text);
    // A blank code changes neither the flag nor the range on the cases.
    if (code.empty()) return r;
    const std::string key = LeftIn(rtl::AnsiUpperCase(code), 7);
    titan::TTable& clients = dm_.Client2TB;
    titan::TTable& cases = dm_.Case2TB;
    if (clients.Active() && clients.FindKey({key})) {
        ConfCopyClientNotInList = false;
        const std::string first = rtl::Trim(clients.FieldByName("Client First Name").AsString());
        const std::string last = rtl::Trim(clients.FieldByName("Client Last Name").AsString());
        r.clientLabel = first.empty() ? last : first + " " + last;
        if (cases.Active()) {
            ClientMattersRange(cases, key);
            r.matterText = cases.Eof() ? std::string() : rtl::Trim(cases.FieldByName("Case Suffix").AsString());
        }
        // Set even when the client has no matter, so an empty matterText is a result too.
        r.matterTextSet = true;
        return r;
    }
    // Also reached when the client table is not open, since no code can then be found.
    if (ui::MessageDlg(code + " is not an existing Client code. \rDo you wish to use it?", ui::mtConfirmation,
                       ui::mbYesNo) == ui::mrYes) {
        r.clientLabel = "Not in list";
        ConfCopyClientNotInList = true;
        // Cases left under a code that is no client's are not offered as its matters.
        if (cases.Active()) NoMattersRange(cases);
        return r;
    }
    ConfCopyClientNotInList = false;
    r.refocus = true;
    return r;
}

TCopyTarget::TMatterExit TCopyTarget::CopyToMatterExit(const std::string& client, const std::string& matter) {
    TMatterExit r;
    const std::string c = rtl::Trim(client), m = rtl::Trim(matter);
    if (c.empty()) {
        ui::ShowMessage("Enter a client code");
        ConfCopyClientNotInList = false;
        r.focus = "CopyToClientDBLUC";
        return r;
    }
    if (m.empty()) {
        r.matterLabel = "Client code only";
        return r;
    }
    // The user has already accepted an unlisted client, so the matter is neither looked up nor
    // asked about.
    if (ConfCopyClientNotInList) {
        r.matterLabel = "Not in matter list";
        return r;
    }
    titan::TTable& cases = dm_.Case2TB;
    // The key needs the stored padding: client "AB" is followed by five blanks, matter "12"
    // preceded by five.
    if (cases.Active() &&
        cases.FindKey({LeftIn(rtl::AnsiUpperCase(c), 7), RightIn(rtl::AnsiUpperCase(m), 7)})) {
        r.matterLabel = rtl::Trim(cases.FieldByName("Description Line 1").AsString());
        return r;
    }
    // Any answer but Yes sends the user back to the matter field.
    if (ui::MessageDlg(m + " is not an existing Matter suffix. \rDo you wish to use it?", ui::mtConfirmation,
                       ui::mbYesNo) != ui::mrYes) {
        r.focus = "CopyToMatterDBLUC";
        return r;
    }
    r.matterLabel = "Not in matter list";
    return r;
}

}  // namespace conflict
