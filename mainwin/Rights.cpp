#include "mainwin/Rights.h"

#include "core/QvGlobals.h"
#include "mainwin/Cursor.h"
#include "platform/ui/Seam.h"

bool ItemAllowed(std::initializer_list<const std::string*> flags) {
    if (ModuleFlags[ModSecurity] != 1) return true;
    // An empty or unreadable flag grants nothing: only "Y" does.
    for (const std::string* flag : flags)
        if (flag && *flag == "Y") return true;
    DefaultCursor();
    ui::MessageDlg(NoAccessMsg, ui::mtInformation, {ui::mbOK});
    return false;
}
