/*
 * Turns each tab-delimited line into one client record and appends it to the client table,
 * refusing codes that a live or deleted client already has. SetFormat has to come before the run,
 * since its entries decide which column feeds which field. For each line PrepForQv checks the
 * values and leaves the converted record in client_, and WriteRecords appends that same record
 * once no reason bit came back. The two therefore work as a pair on one line at a time.
 */
#include "maintenance/imports/ClientImport.h"

#include <algorithm>

#include "platform/fs/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"

namespace imports {

// An entry's index is the field number kept in the saved format, so this order must match the
// Field enum, and moving an entry would change what existing format files mean.
const std::array<std::string, 24> ClientFieldEntries = {
    "Client code  (7 - Required)",
    "Client first name (30)",
    "Client last name  (40 - Required)",
    "Second name line (60)",
    "Address line 1 (60)",
    "Address line 2 (60)",
    "City  (30)",
    "State  (2)",
    "Zip  (10)",
    "State/zip or country  (30)",
    "Phone numer 1  (20)",
    "Phone number 2  (20)",
    "Client attorney code  (4)",
    "Office code  (2)",
    "Client type 1 code  (2)",
    "Client type 2 code  (2)",
    "Billing rate code  (2)",
    "Finance charge  (Y/N)",
    "Billing format code  (3)",
    "Billing threshold amount  (0-99999)",
    "Sales tax on fees  (Y/N)",
    "Sales tax on direct costs  (Y/N)",
    "Sales tax on indirect costs  (Y/N)",
    "Filler (Skip this field)",
};

namespace {

// The filler has no name here: its number, 23, lies just past fTaxIndirect, which is how PrepForQv
// drops it.
enum Field {
    fCode, fFirst, fLast, fSecond, fAddr1, fAddr2, fCity, fState, fZip, fStateZip, fPhone1, fPhone2, fCca,
    fOffice, fType1, fType2, fRate, fFinance, fFormat, fThreshold, fTaxFees, fTaxDirect, fTaxIndirect,
};

bool HasField(const std::vector<TFormatEntry>& entries, int field) {
    return std::any_of(entries.begin(), entries.end(), [field](const TFormatEntry& e) { return e.field == field; });
}


}  // namespace

std::string ClientMissingFieldsMessage(const std::vector<TFormatEntry>& entries) {
    const bool noCode = !HasField(entries, fCode), noLast = !HasField(entries, fLast);
    const std::string head = "Your client file definition must include ";
    if (noCode && noLast) return head + "client code" + " and " + "client last name" + "!";
    if (noCode) return head + "client code";
    if (noLast) return head + "client last name" + "!";
    return {};
}

bool StateZIPConflict(int field, const std::vector<std::string>& shortNames) {
    // The comparison relies on the wording of the field entries: "State  (2)" has to arrive as the
    // short name "State", so rewording those entries would stop the match.
    const auto listed = [&](const std::string& name) {
        return std::any_of(shortNames.begin(), shortNames.end(),
                           [&](const std::string& s) { return rtl::UpperCase(rtl::Trim(s)) == name; });
    };
    const bool conflict = (field == fStateZip && (listed("STATE") || listed("ZIP"))) ||
                          ((field == fState || field == fZip) && listed("STATE/ZIP OR COUNTRY"));
    if (conflict) ui::ShowMessage("You may use either the State/Zip Country field -or- State && Zip fields.");
    return conflict;
}

TClientImport::TClientImport(std::string dataPath)
    : TImportRun(std::move(dataPath), {"       Quorvant Import Clients     ", "Client not imported: ",
                                       "Client records from file ",
                                       " have been imported to the Quorvant Client file.",
                                       "There were errors detected while trying to import clients from file ",
                                       " to the Quorvant Client file. ", "Client Import", "ClientPaths"}) {}

TClientImport::~TClientImport() = default;

void TClientImport::SetFormat(const std::string& format) { entries_ = FormatEntries(format, MaxClientEntries); }

bool TClientImport::OpenFiles() {
    if (!OpenImportTable(ClientTB, DataPath(), "Yclient.lf", "Yclient", "\\Yclient.lf  is missing. ",
                         "\\YClient.lf file."))
        return false;
    // Without the deleted clients' file only the live clients can be searched.
    haveSave_ = fs::FileExists(DataPath() + "\\ClntSave.lf");
    if (haveSave_ && !OpenImportTable(ClientSaveTB, DataPath(), "ClntSave.lf", "Yclient", "\\ClntSave.lf  is missing. ",
                                      "\\ClntSave.lf file."))
        return false;
    // Only the live table gets the retry handlers, because nothing is written to the deleted
    // clients' table.
    AttachLockRetry(ClientTB);
    return true;
}

void TClientImport::CloseFiles() {
    // Each close has its own try so that one table's failure doesn't leave the other open, and the
    // Active test lets this run after OpenFiles stopped halfway.
    for (titan::TTable* t : {&ClientTB, &ClientSaveTB}) {
        try {
            if (t->Active()) t->Close();
        } catch (const std::exception&) {
        }
    }
}

bool TClientImport::DoesClientExist(const std::string& code) {
    const std::string key = ClientCodeText(code);
    if (ClientTB.FindKey({key})) return true;
    // haveSave_ is tested first so that a table that was not opened is not searched.
    return haveSave_ && ClientSaveTB.FindKey({key});
}

int TClientImport::PrepForQv(const std::string& line) {
    const std::optional<std::vector<std::string>> fields = SplitTabLine(line);
    // Columns beyond the format are ignored, but a line with too few is refused before client_ is
    // touched.
    if (!fields || fields->size() < entries_.size()) return RejectFormat;

    // Every field at its default before the line's values.
    TClientRec c;
    // The defaults hold only for fields the format leaves out: a column that is present but empty
    // replaces the "N" with an empty text. When two entries name the same field, the later column
    // wins.
    std::string value[fTaxIndirect + 1];
    value[fFinance] = "N";
    value[fFormat] = "   ";
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].field >= 0 && entries_[i].field <= fTaxIndirect) value[entries_[i].field] = (*fields)[i];

    int reason = 0;
    const std::string code = rtl::Trim(value[fCode]);
    // The search runs only for a code of 1 to 7 characters, so a line gets at most one of the two
    // code reasons.
    if (code.empty() || code.size() > 7) reason |= ClientCodeBad;
    else if (DoesClientExist(code)) reason |= ClientExists;
    if (rtl::Trim(value[fLast]).empty()) reason |= ClientLastNameBlank;
    std::int64_t threshold = 0;
    // A blank threshold counts as 0, and both ends of the range 0 to 99999 are accepted.
    if (!rtl::TryStrToInt64(rtl::Trim(value[fThreshold]).empty() ? "0" : rtl::Trim(value[fThreshold]), threshold) ||
        threshold < 0 || threshold > 99999)
        reason |= ClientThresholdBad;

    c.ClientCode = ClientCodeText(code);
    c.ClientFirstName = PaddedField(value[fFirst], 30);
    c.ClientLastName = PaddedField(value[fLast], 40);
    c.First6LastName = UpperField(value[fLast].substr(0, std::min<std::size_t>(6, value[fLast].size())), 6);
    c.SecondNameLine = PaddedField(value[fSecond], 60);
    c.AddressLine1 = PaddedField(value[fAddr1], 60);
    c.AddressLine2 = PaddedField(value[fAddr2], 60);
    c.City = PaddedField(value[fCity], 30);
    const std::string state = rtl::AnsiUpperCase(value[fState].substr(0, std::min<std::size_t>(2, value[fState].size())));
    // A state takes precedence over the combined field: "ny" with "10001" is stored as "NY 10001"
    // padded to 30, the state filling three places.
    c.StateZipCountry = rtl::Trim(state).empty()
                            ? PaddedField(value[fStateZip], 30)
                            : PaddedField(PaddedField(state, 3) + PaddedField(value[fZip], 10), 30);
    c.Phone1 = PaddedField(value[fPhone1], 20);
    c.Phone2 = PaddedField(value[fPhone2], 20);
    c.CCA = UpperField(value[fCca], 4);
    c.OfficeCode = UpperField(value[fOffice], 2);
    c.ClientType1 = UpperField(value[fType1], 2);
    c.ClientType2 = UpperField(value[fType2], 2);
    c.BillingRateCode = UpperField(value[fRate], 2);
    c.FinanceCharge = UpperField(value[fFinance], 1);
    c.AltBillingFormat = UpperField(value[fFormat], 3);
    const auto yes = [&](int f) { return rtl::UpperCase(value[f]) == "Y"; };
    // The three tax switches are packed into one digit: Y, N, Y gives 4 + 0 + 1, stored as "5".
    c.SalesTax = std::to_string((yes(fTaxFees) ? 4 : 0) + (yes(fTaxDirect) ? 2 : 0) + (yes(fTaxIndirect) ? 1 : 0));
    c.Unassigned = std::string(6, ' ');
    c.Threshhold = reason & ClientThresholdBad ? 0 : threshold;
    // The record is kept even for a refused line, so the returned reason must be looked at before
    // client_ is used.
    client_ = c;
    return reason;
}

void TClientImport::WriteRecords() { AppendSideRec(ClientTB, client_); }

std::string TClientImport::ReasonText(int bit) const {
    switch (bit) {
    case ClientExists: return "Client code already exists.";
    case ClientCodeBad: return "Client code blank or >7 characters.";
    case ClientThresholdBad: return "Threshhold is not a number.";
    case RejectFormat: return "Incorrect format in record.";
    case ClientLastNameBlank: return "Last name is blank";
    default: return {};
    }
}

}  // namespace imports
