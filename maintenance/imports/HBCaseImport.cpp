/*
 * Converts one quoted line of the insurer's export into the values of a new case, filling settings
 * the line lacks from the client or with fixed defaults. PrepForQv splits the line, looks up the
 * client and the case, and collects every reason for refusal instead of stopping at the first. It
 * leaves the codes and values in members, from which WriteRecords appends the case, so each write
 * must follow the PrepForQv of its own line.
 */
#include "maintenance/imports/HBCaseImport.h"

#include "core/QvGlobals.h"
#include "platform/rtl/SysUtils.h"

namespace imports {

std::optional<std::vector<std::string>> SplitQuotedLine(std::string_view line) {
    // Only the full three-character sequence parts two fields, so a comma or a lone quote inside a
    // text survives: "A","Smith, J" gives A and Smith, J.
    static constexpr std::string_view kSeparator = "\",\"";
    if (line.empty() || line.front() != '"' || line.find(kSeparator) == std::string_view::npos) return std::nullopt;
    std::vector<std::string> fields;
    std::string_view rest = line.substr(1);
    // After the 22nd field the loop ends without looking at the rest. A line that ends in a
    // separator leaves rest empty and is then judged by its field count.
    while (fields.size() < HBFieldCount && !rest.empty()) {
        const std::size_t end = rest.find(kSeparator);
        if (end == std::string_view::npos) {
            // The last field ends at the closing quote; a line that lost it is cut short.
            if (rest.back() != '"') return std::nullopt;
            fields.emplace_back(rest.substr(0, rest.size() - 1));
            break;
        }
        fields.emplace_back(rest.substr(0, end));
        rest = rest.substr(end + kSeparator.size());
    }
    if (fields.size() < HBFieldCount) return std::nullopt;
    return fields;
}

THBCaseImport::THBCaseImport(std::string dataPath) : TCaseImportBase(std::move(dataPath), "HBCaseImpPaths") {}

int THBCaseImport::PrepForQv(const std::string& line) {
    const std::optional<std::vector<std::string>> parts = SplitQuotedLine(line);
    if (!parts) return RejectFormat;
    const std::vector<std::string>& f = *parts;  // f[0] is field 1
    int reason = 0;
    const std::string code = rtl::Trim(f[0]), suffix = rtl::Trim(f[1]);
    code_ = ClientCodeText(code);
    suffix_ = CaseSuffixText(suffix);
    // DoesClientExist also loads the values that Client() returns further down, so it must run
    // before they are read. The case lookup below depends on this result, as a case can be
    // searched only under a client that was found.
    const bool clientFound = !code.empty() && code.size() <= 7 && DoesClientExist(code_);
    if (!clientFound) reason |= HBClientBad;
    // A case among the deleted ones is not made again behind their back.
    if (suffix.empty() || suffix.size() > 7 || (clientFound && WhereIsCase(code_, suffix_) != TCaseAt::Nowhere))
        reason |= HBSuffixBad;

    TCaseValues v;
    for (const auto& [index, name] : {std::pair{18, "Fee Budget $"}, std::pair{19, "Cost Budget $"}}) {
        // Amounts are kept in hundredths with at most 11 digits: "1250.5" becomes 125050. A blank
        // budget is 0 and no error.
        const std::optional<std::int64_t> n = DecimalField(f[static_cast<std::size_t>(index)], 2, 11);
        if (!n) reason |= HBAmountBad;
        v.Amount(name, n.value_or(0));
    }
    v.Amount("Threshhold", 0);
    v.Amount("Retainer Min $", 0);
    // A blank date takes SysDateStr as the opening date; a date that is filled in must be month
    // first, layout 2.
    std::string opened = SysDateStr;
    if (!rtl::Trim(f[10]).empty()) {
        const std::optional<std::string> d = ConvertDate(rtl::Trim(f[10]), 2);
        if (!d) reason |= HBDateBad;
        opened = d.value_or(std::string(6, ' '));
    }

    const TCaseClient& client = Client();
    // One column supplies both codes: its first character, upper-cased, goes to the fee and the
    // cost field alike, and an empty column gives a blank.
    const std::string bcc = f[11].empty() ? std::string(" ") : UpperField(f[11].substr(0, 1), 1);
    v.Text("Client Code", code_);
    v.Text("Case Suffix", suffix_);
    v.Text("Alternate ID", PaddedField(AltIdCaps() ? rtl::AnsiUpperCase(f[2]) : f[2], 20));
    v.Text("Description Line 1", PaddedField(f[3], 50));
    v.Text("Resp Atty 1", UpperField(f[5], 4));
    v.Text("Resp Atty 2", UpperField(f[6], 4));
    v.Text("Resp Atty 3", std::string(4, ' '));
    v.Text("Department Code", std::string(2, ' '));
    v.Text("Case Type 1", UpperField(f[15], 2));
    v.Text("Case Type 2", UpperField(f[16], 2));
    v.Text("Case Type 3", UpperField(f[17], 2));
    v.Text("Case Status 1", UpperField(f[20], 1));
    v.Text("Case Status 2", " ");
    v.Text("Billing Rate Code", UpperField(f[21], 2));
    v.Text("Fee BCC", bcc);
    v.Text("Cost BCC", bcc);
    v.Text("Statement Msg Code", std::string(2, ' '));
    v.Text("Ret Transfer Code", " ");
    // A client without a billing format of its own gives the case "###".
    v.Text("Alt Billing Format", UpperField(rtl::Trim(client.altBillingFormat).empty() ? "###" : client.altBillingFormat, 3));
    v.Text("Sales Tax", UpperField(client.salesTax.substr(0, 1), 1));
    v.Text("Finance Charge", UpperField(client.financeCharge.substr(0, 1), 1));
    v.Text("Client Coord Atty", UpperField(client.cca, 4));
    v.Text("Date Opened", opened);
    v.Text("Date Closed", std::string(6, ' '));
    NewCaseFields(v, code_, suffix_, First10ClientLast(client.lastName, client.firstName));
    // Fields 5, 8 to 14 are description lines 2 to 9; field 15 is stored nowhere.
    const int lineFields[] = {4, 7, 8, 9, 10, 11, 12, 13};
    // The table holds zero-based indexes: n = 2 reads f[4], which is field 5, and n = 9 reads
    // f[13], field 14.
    for (int n = 2; n <= 9; ++n) v.descLines[static_cast<std::size_t>(n)] = PaddedField(f[lineFields[n - 2]], 50);
    values_ = std::move(v);
    return reason;
}

// The false asks for an append. PrepForQv has already refused any case it found, live or deleted,
// so there is nothing to update.
void THBCaseImport::WriteRecords() { WriteCase(code_, suffix_, values_, false); }

std::string THBCaseImport::ReasonText(int bit) const {
    switch (bit) {
    case HBClientBad: return "Client code doesn't exist,is blank or >7 characters.";
    case HBSuffixBad: return "Case suffix already exists,is blank or >7 characters.";
    case HBAmountBad: return "Threshold is not a number.";
    case RejectFormat: return "Incorrect format in record.";
    case HBDateBad: return "Date in incorrect format";
    default: return {};
    }
}

}  // namespace imports
