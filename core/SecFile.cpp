#include "core/SecFile.h"

#include <exception>
#include <optional>

#include "core/QvGlobals.h"
#include "platform/fs/Files.h"
#include "platform/titan/Table.h"
#include "platform/ui/Seam.h"

namespace {

// Whether the table's file opens and holds at least one record; nothing when it cannot
// be read.
std::optional<bool> HasRecords(const std::string& tableName) {
    titan::TTable table("SecCheckTB");
    table.SetTableName(tableName);
    table.ReadOnly = true;
    try {
        table.Open();
        table.First();
        const bool any = !table.Eof();
        table.Close();
        return any;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

SecUsersState SecurityFileUsers(const std::string& dataPath) {
    if (!fs::FileExists(dataPath + "\\Sec.lc")) return SecUsersState::NoFile;
    const std::optional<bool> any = HasRecords(dataPath + "\\Sec.lc;RES:Security");
    if (!any) return SecUsersState::Unreadable;
    return *any ? SecUsersState::Users : SecUsersState::NoUser;
}

bool SecurityOffAllowed(const std::string& dataPath) {
    switch (SecurityFileUsers(dataPath)) {
        case SecUsersState::NoUser:
            return true;
        case SecUsersState::NoFile: {
            if (!fs::FileExists(dataPath + "\\Yclient.lf")) return true;
            const std::optional<bool> clients = HasRecords(dataPath + "\\Yclient.lf;RES:Yclient");
            return clients.has_value() && !*clients;
        }
        case SecUsersState::Users:
        case SecUsersState::Unreadable:
            break;
    }
    return false;
}

bool ApplySecurityOffRule(const std::string& dataPath) {
    if (ModuleFlags[ModSecurity] == 1) return true;
    if (SecurityOffAllowed(dataPath)) return false;
    ui::MessageDlg("Quorvant starts without a login only while the security file " + dataPath +
                       "\\Sec.lc holds no user.\r\rPlease log in with your initials and password.",
                   ui::mtInformation, {ui::mbOK});
    ModuleFlags[ModSecurity] = 1;
    return true;
}
