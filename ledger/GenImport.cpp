/*
 * Opens the import device table, making it from a template on first use, and filters the code
 * tables into the group look-up. The constructor binds both tables to their database, Open sets
 * their file names and opens them, and Groups walks the second one. Open fails without the device
 * table, but carries on without the code tables, which merely leaves the look-up empty.
 */
#include "ledger/GenImport.h"

#include <exception>

#include "core/QvGlobals.h"
#include "core/UserRights.h"
#include "platform/fs/Files.h"
#include "platform/ui/Seam.h"

namespace genimport {

bool MayChange() { return !RightRefused(SpecFuncRights, ChangeRight); }

std::pair<std::string, std::string> SplitChosenFile(const std::string& winPath) {
    // C:\in\fees.txt splits into C:\in and fees.txt, while C:\fees.txt gives C: as its folder. A
    // name without a backslash gets an empty folder.
    const std::size_t slash = winPath.rfind('\\');
    if (slash == std::string::npos) return {"", winPath};
    return {winPath.substr(0, slash), winPath.substr(slash + 1)};
}

bool GroupPasses(char defaultType, const std::string& typeCode, const std::string& transactionType) {
    // Type A is not in the list, so it passes records of every type code, not just those of G.
    if (std::string_view("DIFTP").find(defaultType) == std::string_view::npos || defaultType == '\0') return true;
    return typeCode == "G" && transactionType == std::string(1, defaultType);
}

}  // namespace genimport

namespace {

void Fail(const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); }

}  // namespace

TGenImport::TGenImport() {
    GenImpTB.Name = "GenImpTB";
    TableTB.Name = "TableTB";
    for (titan::TTable* t : {&GenImpTB, &TableTB}) t->SetDatabaseName("QVWIN");
    TableTB.ReadOnly = true;
    locks_.Attach(GenImpTB);
}

TGenImport::~TGenImport() { Close(); }

void TGenImport::Close() {
    for (titan::TTable* t : {&GenImpTB, &TableTB}) {
        // Each table has its own try, so a failure on the first still lets the second close and no
        // standard exception leaves the destructor.
        try {
            if (t->Active()) t->Close();
        } catch (const std::exception&) {
            // Closing has nobody left to tell.
        }
    }
}

bool TGenImport::Open() {
    GenImpTB.SetTableName(DataPath + "\\GENIMP.LC;RES:GenImpt");
    TableTB.SetTableName(DataPath + "\\YTABLE.LF;RES:SimpleCd");
    if (!fs::FileExists(DataPath + "\\Genimp.lc")) {
        if (!fs::FileExists(PgmPath + "\\Genimp.clo")) {
            Fail("File, " + PgmPath + "\\Genimp.clo, is missing!" + ContactSuffix);
            return false;
        }
        if (!fs::CopyFile(PgmPath + "\\Genimp.clo", DataPath + "\\Genimp.lc", true)) {
            Fail("The file, " + DataPath + "\\Genimp.lc  cannot be created at this time." + ContactSuffix);
            return false;
        }
    }
    try {
        GenImpTB.Open();
    } catch (const std::exception& e) {
        Fail(std::string(e.what()) + "\r\rUnable to open Genimp.lc\r\r" + ContactSuffix);
        return false;
    }
    try {
        TableTB.Open();
    } catch (const std::exception& e) {
        ui::MessageDlg(std::string(e.what()) + "\r\rUnable to open TableTB." + ContactSuffix, ui::mtCustom, {ui::mbOK});
        // Still a success, since GenImpTB is open; Groups finds TableTB inactive and returns an
        // empty list.
        return true;
    }
    try {
        TableTB.SetIndexName("1");
    } catch (const std::exception&) {
        Fail("Unable to access index 1 of TableTB." + ContactSuffix);
    }
    return true;
}

std::vector<std::pair<std::string, std::string>> TGenImport::Groups(char defaultType) {
    std::vector<std::pair<std::string, std::string>> groups;
    if (!TableTB.Active()) return groups;
    TableTB.Refresh();
    for (TableTB.First(); !TableTB.Eof(); TableTB.Next())
        if (genimport::GroupPasses(defaultType, TableTB.FieldByName("type code").AsBytes(),
                                   TableTB.FieldByName("transaction type").AsBytes()))
            groups.emplace_back(TableTB.FieldByName("code").AsString(), TableTB.FieldByName("Description").AsString());
    return groups;
}
