/*
 * Runs the dialog that copies a report settings file between this workstation and another, in the
 * direction fixed at construction. FormActivate sets the wording for that direction, WsidEBChange
 * keeps the typed WSID, and CopyBBClick checks it, asks before overwriting and does the copy.
 * Results go back through message boxes and the fields FocusRequest and Copied, which the form has
 * to read after each call.
 */
#include "reports/SetupCopy.h"

#include "core/PrintWsid.h"
#include "core/QvGlobals.h"
#include "platform/btrieve/Btrieve.h"
#include "platform/fs/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"

namespace {

void Inform(const std::string& text) { ui::MessageDlg(text, ui::mtInformation, {ui::mbOK}); }
bool Ask(const std::string& text) { return ui::MessageDlg(text, ui::mtConfirmation, ui::mbYesNo) == ui::mrYes; }

}  // namespace

// The WSID goes in as given, so "07" yields a name ending in "\Print07.lc"; the caller does the
// trimming and upper-casing.
std::string PrintFileNameOf(const std::string& wsid) { return DataPath + "\\Print" + wsid + ".lc"; }

void TSetupCopy::FormActivate() {
    // CopyDirection is a plain int: any value but CopyTo acts as a copy from the other
    // workstation, here and in CopyBBClick.
    if (CopyDirection == CopyTo) {
        Caption = "Copy this report setup to another WSID";
        Prompt = "TO which WSID do you want to copy?";
    } else {
        Caption = "Copy another WSID's report setup to this workstation";
        Prompt = "FROM which WSID do you want to copy?";
    }
    FocusRequest = "WsidEB";
}

void TSetupCopy::WsidEBChange(const std::string& text) { WsidText = rtl::Copy(rtl::UpperCase(text), 1, 2); }

bool TSetupCopy::CopyFile(const std::string& from, const std::string& to) {
    // The record manager's copy: a new file beside the target renamed over it, refused
    // while the target is in use.
    return btrieve::ReplaceFile(from, to) == btrieve::StatusOk;
}

void TSetupCopy::CopyBBClick() {
    // Trimming can shorten the text: "A " fills the box but leaves one character, which the length
    // check refuses.
    const std::string other = rtl::UpperCase(rtl::Trim(WsidText));
    // Set before the checks so that every early return leads back to the box.
    FocusRequest = "WsidEB";
    if (other.size() != 2) {
        Inform("Please enter a 2 character WSID.");
        return;
    }
    if (other == rtl::UpperCase(Wsid.str())) {
        Inform("Please enter a WSID different from this WSID (" + Wsid.str() + ").");
        return;
    }
    const std::string otherFile = PrintFileNameOf(other);
    const std::string ownFile = PrintWsidFileName();
    if (CopyDirection == CopyTo) {
        if (fs::FileExists(otherFile) &&
            !Ask("The report setup file for WSID " + other + "\r" + "(" + otherFile + ")" + "\r" + " already exists." +
                 "\r\r" + "Do you want to overwrite it with the information from this report setup?"))
            return;
        if (CopyFile(ownFile, otherFile)) {
            Inform("This workstation's report setup file has been copied to workstation " + other + ".");
        } else {
            ui::MessageDlg("The " + otherFile + " file cannot be created at this time." + ContactSuffix, ui::mtError,
                           {ui::mbOK});
            FocusRequest = "ExitBB";
        }
        return;
    }
    // Tested before the question, so nobody confirms an overwrite that has no source.
    if (!fs::FileExists(otherFile)) {
        ui::MessageDlg("The report setup file for WSID " + other + "\r\r" + "(" + otherFile + ")" + "\r\r" +
                           "doesn't exist!",
                       ui::mtError, {ui::mbOK});
        return;
    }
    if (!Ask("You are about to overwrite your report setup data with the data from workstation " + other + "." +
             "\r\r" + "Are you sure you want to do this?"))
        return;
    if (CopyFile(otherFile, ownFile)) {
        // Set only after a successful copy and not cleared here, so a later failed attempt leaves
        // it true.
        Copied = true;
        Inform("Workstation " + other + " report setup has been copied to this workstation(" + Wsid.str() + ".");
    } else {
        ui::MessageDlg("The " + ownFile + " file cannot be created at this time." + ContactSuffix, ui::mtError,
                       {ui::mbOK});
    }
}
