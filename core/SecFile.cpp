/*
 * Decides whether a start without a login is allowed by looking for a first counting record in
 * table files. HasRecords opens a file read-only and answers yes, no or unreadable.
 * SecurityFileUsers and DataFolderHoldsRecords each turn that into their own result, and
 * SecurityOffAllowed joins the two. ApplySecurityOffRule acts on it through
 * ModuleFlags[ModSecurity], so that flag must hold its start value before the call.
 */
#include "core/SecFile.h"

#include <exception>
#include <optional>

#include "core/QvGlobals.h"
#include "platform/fs/Files.h"
#include "platform/titan/Table.h"
#include "platform/ui/Seam.h"

namespace {

// Whether the table's file opens and holds at least one record that `counts`; nothing
// when it cannot be read.
template <class Counts>
std::optional<bool> HasRecords(const std::string& tableName, Counts counts) {
    titan::TTable table("SecCheckTB");
    table.SetTableName(tableName);
    table.ReadOnly = true;
    try {
        table.Open();
        bool any = false;
        // Stops at the first record that counts, so a long file is not read to its end.
        for (table.First(); !any && !table.Eof(); table.Next()) any = counts(table);
        table.Close();
        return any;
    } catch (const std::exception&) {
        // Kept apart from false, so that a file that fails to open or read cannot pass for an
        // empty one.
        return std::nullopt;
    }
}

std::optional<bool> HasRecords(const std::string& tableName) {
    return HasRecords(tableName, [](titan::TTable&) { return true; });
}

// The fee file starts with a header record whose client code is seven bytes 0x01.
bool IsTransaction(titan::TTable& fees) {
    return fees.FieldByName("Client Code").AsBytes() != std::string(7, '\x01');
}

}  // namespace

SecUsersState SecurityFileUsers(const std::string& dataPath) {
    if (!fs::FileExists(dataPath + "\\Sec.lc")) return SecUsersState::NoFile;
    const std::optional<bool> any = HasRecords(dataPath + "\\Sec.lc;RES:Security");
    if (!any) return SecUsersState::Unreadable;
    return *any ? SecUsersState::Users : SecUsersState::NoUser;
}

bool DataFolderHoldsRecords(const std::string& dataPath) {
    const struct {
        const char* file;
        const char* resource;
        bool feeFile;
    } files[] = {{"Yclient.lf", "Yclient", false}, {"Clntsave.lf", "Yclient", false}, {"Fee.lf", "Fees", true},
                 {"Hfee.lf", "Fees", true},        {"Bill.lf", "Bills", false},      {"Hbill.lf", "Bills", false}};
    for (const auto& f : files) {
        const std::string path = dataPath + "\\" + f.file;
        if (!fs::FileExists(path)) continue;
        const std::string table = path + ";RES:" + f.resource;
        const std::optional<bool> any = f.feeFile ? HasRecords(table, IsTransaction) : HasRecords(table);
        // An unreadable file ends the search just as a record does. The empty optional is tested
        // first, since *any may not be read then.
        if (!any || *any) return true;
    }
    return false;
}

bool SecurityOffAllowed(const std::string& dataPath) {
    const SecUsersState users = SecurityFileUsers(dataPath);
    // Users and Unreadable refuse here, before any client or transaction file is opened.
    if (users != SecUsersState::NoUser && users != SecUsersState::NoFile) return false;
    return !DataFolderHoldsRecords(dataPath);
}

bool ApplySecurityOffRule(const std::string& dataPath) {
    // With the module already on, no file is examined and no message appears.
    if (ModuleFlags[ModSecurity] == 1) return true;
    if (SecurityOffAllowed(dataPath)) return false;
    ui::MessageDlg("Quorvant starts without a login only in a data folder that holds no client, no transaction "
                   "and no user of its security file " +
                       dataPath + "\\Sec.lc.\r\rPlease log in with your initials and password.",
                   ui::mtInformation, {ui::mbOK});
    ModuleFlags[ModSecurity] = 1;
    return true;
}
