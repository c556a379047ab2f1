/*
 * Writes a data folder into the workstation's Qvdir file through one table component.
 * SaveQvdirRecord names the table from PgmPath and Wsid, so both must be set before it is called.
 * It then makes the file if needed, opens it, fills the record, posts and closes, stopping at the
 * first failure.
 */
#include "core/RegDMu.h"

#include "core/QvGlobals.h"
#include "platform/fs/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"

TRegDM* RegDM = nullptr;

namespace {

void Fail(const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); }

}  // namespace

TQvdirValues QvdirValuesOf(const std::string& description, const std::string& folder) {
    return {description, rtl::Copy(folder, 1, 2), "/" + rtl::Copy(folder, 4, static_cast<int>(folder.size()))};
}

bool QvdirPathFits(const std::string& folder) {
    return static_cast<int>(QvdirValuesOf("", folder).DataPath.size()) <= QvdirDataPathSize;
}

void ShowDataPathTooLong(const std::string& folder) {
    // The first three characters shrink to one slash, so a folder of n characters needs n - 2 in
    // the field: 27 + 2 = 29 is the longest that fits.
    Fail("The data directory path " + folder + " is too long to be recorded for this workstation." + "\r\r" +
         "A data directory path may have at most " + rtl::IntToStr(QvdirDataPathSize + 2) +
         " characters. Please choose a data directory with a shorter path.");
}

std::string QvdirFileName() { return PgmPath + "\\Qvdir" + Wsid; }
std::string QvdirTableName() { return QvdirFileName() + ";RES:QvdirWsid"; }

TRegDM::TRegDM() : QvDirTB("QvDirTB") { QvDirTB.SetDatabaseName("QVWIN"); }

void TRegDM::SetQvDirTableName() {
    if (!QvDirTB.Active()) QvDirTB.SetTableName(QvdirTableName());
}

bool TRegDM::SaveQvdirRecord(const std::string& description, const std::string& folder) {
    const std::string named = PgmPath + "\\Qvdir" + Wsid;
    // SetQvDirTableName does nothing on an open table, so the close must come first.
    QvDirTB.Close();
    SetQvDirTableName();
    const bool exists = fs::FileExists(QvdirFileName());
    if (!exists && !fs::CopyFile(PgmPath + "\\QvdirWsid.clo", PgmPath + "\\qvdir" + Wsid, true)) {
        Fail("Unable to create file " + named + "\r" + ContactSuffix);
        return false;
    }
    try {
        QvDirTB.Open();
    } catch (const titan::EDatabaseError& e) {
        Fail(e.message() + "\r\r" + "Unable to open file " + PgmPath + "\\QVDIR" + Wsid + "." + ContactSuffix);
        return false;
    }
    try {
        // One record per workstation: the first is the one, also in a file that was
        // left without any.
        QvDirTB.First();
        if (QvDirTB.IsEmpty())
            QvDirTB.Insert();
        else
            QvDirTB.Edit();
        // The length is not tested here; ask QvdirPathFits before saving.
        const TQvdirValues values = QvdirValuesOf(description, folder);
        QvDirTB.FieldByName("DataPathDescription").SetAsString(values.DataPathDescription);
        QvDirTB.FieldByName("DataDrive").SetAsString(values.DataDrive);
        QvDirTB.FieldByName("DataPath").SetAsString(values.DataPath);
        QvDirTB.Post();
    } catch (const titan::EDatabaseError& e) {
        Fail("Unable to post to " + named + "\r" + e.message() + ContactSuffix);
        QvDirTB.Cancel();
        QvDirTB.Close();
        return false;
    }
    try {
        QvDirTB.Close();
    } catch (const titan::EDatabaseError&) {
        // The record is already posted at this point; false tells that the table did not close.
        Fail("Unable to close " + named + "\r" + ContactSuffix);
        return false;
    }
    return true;
}
