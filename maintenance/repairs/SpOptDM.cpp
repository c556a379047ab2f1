/*
 * Sets up the shared tables from one list, kFiles, which gives each table its file and tells
 * whether it follows the lock policy. The constructor attaches the policy, SetDataPath names the
 * files, and OpenTable and CloseAll then open and close them. SetDataPath has to come before the
 * first OpenTable, since the constructor sets only the database name.
 */
#include "maintenance/repairs/SpOptDM.h"

#include "core/DMu.h"
#include "core/QvGlobals.h"
#include "platform/rtl/SysUtils.h"

namespace repairs {

namespace {

struct TableFile {
    // A pointer to member, so the constant list can be written without an object; this->*f.table
    // picks the real table.
    titan::TTable TSpOptDM::*table;
    const char* file;
    bool lockPolicy;
};

// A table added to the class needs a line here too, or it gets no database, no file name and no
// closing by CloseAll.
constexpr TableFile kFiles[] = {
    {&TSpOptDM::FeeTB, "\\Fee.lf;RES:Fees", true},
    {&TSpOptDM::HFeeTB, "\\HFee.lf;RES:Fees", true},
    {&TSpOptDM::BillTB, "\\Bill.lf;RES:Bills", true},
    {&TSpOptDM::HBillTB, "\\HBill.lf;RES:Bills", true},
    {&TSpOptDM::TrDescTB, "\\TrDesc.lf;RES:TrDesc", true},
    {&TSpOptDM::CaseTB, "\\Ycase.lf;RES:Ycase", true},
    {&TSpOptDM::CDescTB, "\\CDesc.lf;RES:CaseDesc", true},
    {&TSpOptDM::CAddressTB, "\\CaseAddr.lf;RES:CaseAddr", true},
    {&TSpOptDM::FSplitTB, "\\Fsplit.lf;RES:Feesplit", true},
    {&TSpOptDM::ClientTB, "\\Yclient.lf;RES:Yclient", true},
    {&TSpOptDM::EmpTB, "\\Yempl.lf;RES:Emp", true},
    {&TSpOptDM::CaseSaveTB, "\\CaseSave.lf;RES:Ycase", false},
    {&TSpOptDM::GrateTB, "\\Ygrate.lf;RES:Grates", false},
    {&TSpOptDM::EmrtTB, "\\Yemrt.lf;RES:Emprates", false},
};

}  // namespace

// ui_ is declared ahead of retry_ in the class, so it is already built when retry_ takes it.
TSpOptDM::TSpOptDM() : retry_(ui_) {
    retry_.GenericQuestion = [](const titan::TTable& t) { return "A record lock was encountered in " + t.Name + "."; };
    retry_.ModifyErrorText = [](const titan::TTable& t, const titan::EDatabaseError& e) {
        return "An error was encountered while attempting to modify data in " + t.Name + "." + "\r\r" + e.message() +
               ContactSuffix;
    };
    for (const TableFile& f : kFiles) {
        titan::TTable& t = this->*f.table;
        t.SetDatabaseName("QVWIN");
        if (f.lockPolicy) retry_.Attach(t);
    }
    // The employee list shows "Last,First" (no blank after the comma) under "Name".
    EmpTB.AddCalcField("LastCommaFirst", titan::TFieldType::ftString, 60);
    EmpTB.OnCalcFields = [](titan::TTable& t) {
        std::string name;
        const std::string last = rtl::Trim(t.FieldByName("Employee Last Name").AsString());
        const std::string first = rtl::Trim(t.FieldByName("Employee First Name").AsString());
        if (!last.empty()) name = last;
        // "Smith" and "Ann" give "Smith,Ann"; a first name alone gives "Ann" with no comma, and
        // two blank names give an empty text.
        if (!first.empty()) name = name.empty() ? first : name + "," + first;
        t.FieldByName("LastCommaFirst").SetAsString(name);
    };
}

void TSpOptDM::SetDataPath(const std::string& dataPath) {
    for (const TableFile& f : kFiles) {
        titan::TTable& t = this->*f.table;
        // An open table keeps its file, so a changed data folder reaches it only if this is called
        // again after it is closed.
        if (!t.Active()) t.SetTableName(dataPath + f.file);
    }
}

bool TSpOptDM::OpenTable(titan::TTable& table) { return OpenModuleTable(table); }

void TSpOptDM::SetRetryValues(std::int32_t intervalMs, const std::string& message) {
    retry_.SetRetryValues(intervalMs, message);
}

std::vector<titan::TTable*> TSpOptDM::Tables() {
    std::vector<titan::TTable*> tables;
    for (const TableFile& f : kFiles) tables.push_back(&(this->*f.table));
    return tables;
}

void TSpOptDM::CloseAll() {
    for (titan::TTable* t : Tables())
        if (t->Active()) t->Close();
}

TSpOptDM& SpOptDM() {
    // A function-local static is built on the first call, and every later call gets the same
    // object.
    static TSpOptDM dm;
    return dm;
}

}  // namespace repairs
