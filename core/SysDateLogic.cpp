/*
 * Reads the date setting and the remote export folder, and turns them into a format string, a
 * batch count and label texts. ReadSysopDateFmt supplies the field that ApplyShortDateFormat
 * takes; ReadRemoteExportFolder supplies the folder that CountRemoteBatches searches, and its
 * count goes to BatchTexts. Failures come back as a status, false or 0, and no message is shown
 * here.
 */
#include "core/SysDateLogic.h"

#include <exception>

#include "core/RegSettings.h"
#include "platform/fs/Files.h"
#include "platform/fs/PathStr.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/titan/Table.h"
#include "platform/win/Registry.h"

std::string ShortDateFormatFor(const std::string& dateFmt) {
    // The empty test must come first, as dateFmt[0] is then no character of the field. Only the
    // first character counts.
    return !dateFmt.empty() && rtl::UpCase(dateFmt[0]) == 'D' ? "dd/mm/yy" : "mm/dd/yy";
}

void ApplyShortDateFormat(const std::string& dateFmt) {
    rtl::FormatSettings.ShortDateFormat = ShortDateFormatFor(dateFmt);
}

SysopDateFmt ReadSysopDateFmt(const std::string& dataPath) {
    SysopDateFmt result;
    if (!fs::FileExists(dataPath + "\\Sysop.lc")) return result;

    titan::TTable table("SysopTB");
    table.SetTableName(dataPath + "\\Sysop.lc;RES:Sysop1");
    try {
        table.Open();
        table.First();
        result.dateFmt = table.Eof() ? std::string() : table.FieldByName("DateFmt").AsString();
        table.Close();
        // Set last, so that Read means the open, the read and the close all succeeded.
        result.status = SysopDateFmt::Status::Read;
    } catch (const std::exception& e) {
        result.status = SysopDateFmt::Status::OpenFailed;
        // The field may already have been read when a later step such as Close throws.
        result.dateFmt.clear();
        result.error = e.what();
    }
    return result;
}

bool ReadRemoteExportFolder(std::string& folder) {
    folder.clear();
    win::Registry reg;
    if (!reg.OpenKey(RemoteKey, true)) return false;
    const win::ReadResult read = reg.ReadString("ExportDir");
    // A value of blanks counts as none, but a usable one is handed on untrimmed.
    if (!read.ok() || rtl::Trim(read.value).empty()) return false;
    folder = read.value;
    return true;
}

int CountRemoteBatches(const std::string& folder) {
    if (rtl::Trim(folder).empty()) return 0;
    int count = 0;
    for (const fs::FoundFile& found : fs::FindFiles(fs::IncludeTrailingPathDelimiter(folder) + "TRIN??.RME", true))
        if (!found.isFolder) ++count;
    return count;
}

UnimportedBatchTexts BatchTexts(int count) {
    if (count <= 0) return {"You have no unimported Remote batches.", ""};
    if (count == 1)
        return {"You have 1 unimported Quorvant Remote batch.", "Click here to view it upon the close of this window."};
    return {"You have " + std::to_string(count) + " unimported Quorvant Remote batches.",
            "Click here to view them upon the close this window"};
}
