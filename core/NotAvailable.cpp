/*
 * Builds the not-available sentence in one place and shows it in an information box.
 */
#include "core/NotAvailable.h"

#include "platform/ui/Seam.h"

std::string NotAvailableText(const std::string& what) { return what + " is not available yet."; }

void NotAvailable(const std::string& what) {
    ui::MessageDlg(NotAvailableText(what), ui::mtInformation, {ui::mbOK});
}
