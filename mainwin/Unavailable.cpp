/*
 * Words and shows the notice for items that cannot be used yet, and turns captions into the plain
 * text such a notice can name.
 */
#include "mainwin/Unavailable.h"

#include "platform/ui/Seam.h"

std::string NotAvailableText(const std::string& what) { return what + " is not available yet."; }

void NotAvailable(const std::string& what) {
    ui::MessageDlg(NotAvailableText(what), ui::mtInformation, {ui::mbOK});
}

std::string PlainCaption(const std::string& caption) {
    std::string plain;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] != '&') {
            plain += caption[i];
        } else if (i + 1 < caption.size() && caption[i + 1] == '&') {
            plain += '&';
            // Skips the second "&" of the pair, so "A&&&B" becomes "A&B".
            ++i;
        }
    }
    return plain;
}
