/*
 * Resolves each side file to its path, layout resource and template through one table indexed by
 * the enum, and creates and opens files from those names. OpenSideTable runs EnsureSideFile first,
 * so the table is opened only once a file is in place. Paths are built from the DataPath and
 * PgmPath globals at every call, so both must be set before first use.
 */
#include "maintenance/records/SideFiles.h"

#include <array>

#include "core/QvGlobals.h"
#include "platform/fs/Files.h"
#include "platform/rtl/Errors.h"
#include "platform/titan/Table.h"

namespace {

// The rows stand in the order of TSideFile, because SideFileInfo indexes by the enumerator's
// value: CaseDescSave is 3 and picks CdescSav.lf. A new enumerator needs its row at the same
// position.
const std::array<TSideFileInfo, 8> kSideFiles = {{
    {"YClient.lf", "YCLIENT", "Yclient.clo"},
    {"ClntSave.lf", "YCLIENT", "Yclient.clo"},
    {"Cdesc.lf", "CASEDESC", "Cdesc.clo"},
    {"CdescSav.lf", "CASEDESC", "Cdesc.clo"},
    {"CaseAddr.lf", "CASEADDR", "Caseaddr.clo"},
    {"AddrSave.lf", "CASEADDR", "Caseaddr.clo"},
    {"FSplit.lf", "FEESPLIT", "Fsplit.clo"},
    {"TrDesc.lf", "TRDESC", "Trdesc.clo"},
}};

}  // namespace

const TSideFileInfo& SideFileInfo(TSideFile file) { return kSideFiles.at(static_cast<std::size_t>(file)); }

std::string SideFilePath(TSideFile file) { return DataPath + "\\" + SideFileInfo(file).FileName; }

std::string SideTableName(TSideFile file) { return SideFilePath(file) + ";RES:" + SideFileInfo(file).Resource; }

void EnsureSideFile(TSideFile file) {
    const std::string path = SideFilePath(file);
    if (fs::FileExists(path)) return;
    const std::string templatePath = PgmPath + "\\" + SideFileInfo(file).TemplateName;
    if (!fs::FileExists(templatePath))
        throw rtl::ESilentAbort("The file " + templatePath + " is missing, so the data file " + path +
                                " cannot be created." + ContactSuffix);
    // Never over a file: one that appeared meanwhile may already hold records.
    if (!fs::CopyFile(templatePath, path, true) && !fs::FileExists(path))
        throw rtl::ESilentAbort("The data file " + path + " cannot be created from " + templatePath + "." +
                                ContactSuffix);
}

void OpenSideTable(titan::TTable& table, TSideFile file, std::string indexName) {
    EnsureSideFile(file);
    table.SetTableName(SideTableName(file));
    table.SetIndexName(std::move(indexName));
    table.Open();
}
