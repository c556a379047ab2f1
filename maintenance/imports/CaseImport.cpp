/*
 * Turns a line of fields into a case record and its description lines, either as a new case or by
 * filling the gaps of an existing one. OpenFiles and SetFormat must come first, because PrepForQv
 * looks up the client and the case in the open tables and reads each field by the format's
 * entries. PrepForQv writes nothing: it leaves the keys, the values and the new-or-update choice
 * in members and returns its objections as bits. WriteRecords then hands those members to
 * WriteCase, so it works on the line prepared last.
 */
#include "maintenance/imports/CaseImport.h"

#include <algorithm>

#include "core/FileDates.h"
#include "core/QvGlobals.h"
#include "platform/fs/Files.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

namespace imports {

// ---- Dates ----------------------------------------------------------------------------------

const std::array<std::string, 6> DateLayoutNames = {"", "yymmdd", "mm/dd/yy", "mmddyy", "dd/mm/yy", "ddmmyy"};
const std::array<std::string, 6> DateLayoutChoices = {"",
                                                      "yymmdd     -or-  yyyymmdd",
                                                      "mm/dd/yy   -or-  mm/dd/yyyy",
                                                      "mmddyy     -or-  mmddyyyy",
                                                      "dd/mm/yy   -or-  dd/mm/yyyy",
                                                      "ddmmyy     -or-  ddmmyyyy"};

namespace {

// An empty text fails too, so std::stoi is never reached with nothing to read or with a sign.
bool AllDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A year of two digits in the file dates' window, or of four as it stands.
std::optional<int> FullYear(std::string_view y) {
    if (!AllDigits(y)) return std::nullopt;
    const int n = std::stoi(std::string(y));
    // 80 to 99 fall in the 1900s and 00 to 79 in the 2000s: 80 gives 1980, 79 gives 2079.
    if (y.size() == 2) return n >= 80 ? 1900 + n : 2000 + n;
    // Four digits are held to the same hundred years that two digits can reach, so 1979 and 2080
    // are refused.
    if (y.size() == 4 && n >= 1980 && n <= 2079) return n;
    return std::nullopt;
}

}  // namespace

// The layout is an index into DateLayoutNames. Layout 0, an unknown layout and an empty text all
// give no date, so a caller that allows blanks must test for them first.
std::optional<std::string> ConvertDate(std::string_view text, int layout) {
    std::string day, month, year;
    if (layout == 2 || layout == 4) {
        const std::size_t a = text.find('/');
        if (a == std::string_view::npos) return std::nullopt;
        const std::size_t b = text.find('/', a + 1);
        if (b == std::string_view::npos) return std::nullopt;
        // A third slash stays in the year part and is refused later, by its length or as a
        // non-digit: 1/2/3/04 leaves "3/04" as the year.
        std::string first(text.substr(0, a)), second(text.substr(a + 1, b - a - 1));
        year = std::string(text.substr(b + 1));
        if (first.empty() || first.size() > 2 || second.empty() || second.size() > 2) return std::nullopt;
        if (year.size() != 1 && year.size() != 2 && year.size() != 4) return std::nullopt;
        // FullYear takes two or four digits only, so a single digit needs its zero: 3/5/7 in
        // layout 2 becomes 03, 05, 07 and ends as March 5, 2007.
        for (std::string* part : {&first, &second, &year})
            if (part->size() == 1) *part = "0" + *part;
        month = layout == 2 ? first : second;
        day = layout == 2 ? second : first;
    } else if (layout == 1 || layout == 3 || layout == 5) {
        std::string t(text);
        // Five characters are taken as a date that lost its leading zero: 30507 in layout 3 is
        // read as 030507. Seven characters are not padded and fail the next test.
        if (t.size() == 5) t = "0" + t;
        if (t.size() != 6 && t.size() != 8) return std::nullopt;
        // A year of four digits stands where its layout puts the year.
        const std::size_t yearLength = t.size() == 8 ? 4 : 2;
        // The year leads in layout 1 and ends the text in layouts 3 and 5. For 05032007 in layout
        // 5 the year is taken from position 4, the rest is 0503, and so the day is 05 and the
        // month 03.
        const std::size_t yearAt = layout == 1 ? 0 : t.size() - yearLength;
        year = t.substr(yearAt, yearLength);
        const std::string rest = layout == 1 ? t.substr(yearLength) : t.substr(0, 4);
        month = layout == 5 ? rest.substr(2, 2) : rest.substr(0, 2);
        day = layout == 5 ? rest.substr(0, 2) : rest.substr(2, 2);
    } else {
        return std::nullopt;
    }
    // The slash layouts check only lengths and the others only the total, so letters can get this
    // far; std::stoi below would throw on them.
    if (!AllDigits(month) || !AllDigits(day)) return std::nullopt;
    const std::optional<int> y = FullYear(year);
    if (!y) return std::nullopt;
    rtl::TDateTime date = 0;
    // Month and day ranges are checked here together with the year, so February 29 passes in leap
    // years only.
    if (!rtl::TryEncodeDate(*y, std::stoi(month), std::stoi(day), date)) return std::nullopt;
    return DateToFileDate(date, true);
}

// ---- What the two imports share --------------------------------------------------------------

std::string First10ClientLast(const std::string& lastName, const std::string& firstName) {
    // A last name under eight letters leaves room for the comma, the space and at least one letter
    // of the first name: Smith and John give "SMITH, JOH". Eight or nine letters get the comma
    // alone, and longer names are cut at ten. Without a first name a short last name stands by
    // itself.
    const std::string last = rtl::TrimRight(lastName), first = rtl::TrimRight(firstName);
    std::string name = last;
    if (last.size() < 8 && !rtl::Trim(first).empty()) name = last + ", " + first;
    else if (last.size() >= 8 && last.size() < 10) name = last + ",";
    return PaddedField(rtl::AnsiUpperCase(name.substr(0, std::min<std::size_t>(10, name.size()))), 10);
}

TCaseImportBase::TCaseImportBase(std::string dataPath, const std::string& registryValue)
    : TImportRun(std::move(dataPath), {"       Quorvant Import Cases     ", "Case not imported: ",
                                       "Case records from file ", " have been imported to the Quorvant Case file.",
                                       "There were errors detected while trying to import Cases from file ",
                                       " to the Quorvant Case file. ", "Case Import", registryValue}) {}

// Stops at the first table that fails and leaves the earlier ones open; CloseFiles copes with such
// a half-open set.
bool TCaseImportBase::OpenFiles() {
    const std::string& data = DataPath();
    if (!OpenImportTable(CaseTB, data, "Ycase.lf", "Ycase", "\\Ycase.lf  is missing. ", "\\YCase.lf file."))
        return false;
    // Without the deleted cases' file only the live cases can be searched.
    haveSave_ = fs::FileExists(data + "\\CaseSave.lf");
    // A missing file is no failure, but one that exists and cannot be opened stops the import.
    if (haveSave_ &&
        !OpenImportTable(CaseSaveTB, data, "CaseSave.lf", "Ycase", "\\CaseSave.lf  is missing. ", "\\CaseSave.lf file."))
        return false;
    if (!OpenImportTable(CaseDescTB, data, "Cdesc.lf", "CaseDesc", "\\CDesc.lf  is missing. ", "\\CDesc.lf file.") ||
        !OpenImportTable(ClientTB, data, "Yclient.lf", "Yclient", "\\Yclient.lf  is missing. ", "\\YClient.lf file.") ||
        !OpenImportTable(SysopTB, data, "Sysop.lc", "Sysop1", "\\Sysop.lc.lf  is missing. ", "\\Sysop.lc file.",
                         ""))
        return false;
    // The System Options record is read once, for the capitals of the alternate IDs.
    SysopTB.First();
    // The empty test comes first so that no field is read without a record; with no record the
    // alternate IDs keep their case.
    altIdCaps_ = !SysopTB.IsEmpty() && rtl::UpperCase(SysopTB.FieldByName("AltIDCap").AsString()) == "Y";
    SysopTB.Close();
    // These are the two tables WriteCase changes; the others are only read.
    AttachLockRetry(CaseTB);
    AttachLockRetry(CaseDescTB);
    return true;
}

// Each table has its own try, so one that fails to close does not keep the rest open. Tables never
// opened or already closed, as SysopTB normally is, are passed over.
void TCaseImportBase::CloseFiles() {
    for (titan::TTable* t : {&CaseTB, &CaseSaveTB, &CaseDescTB, &ClientTB, &SysopTB}) {
        try {
            if (t->Active()) t->Close();
        } catch (const std::exception&) {
        }
    }
}

// On a miss client_ keeps the values of the client found before, so they belong to this code only
// when the result is true.
bool TCaseImportBase::DoesClientExist(const std::string& code) {
    if (!ClientTB.FindKey({code})) return false;
    const TClientRec c = RecFromTable<TClientRec>(ClientTB);
    client_ = {c.CCA, c.ClientLastName, c.ClientFirstName, c.AltBillingFormat, c.SalesTax, c.FinanceCharge};
    return true;
}

// Without the deleted cases' file a deleted case comes back as Nowhere and is treated as new.
TCaseImportBase::TCaseAt TCaseImportBase::WhereIsCase(const std::string& code, const std::string& suffix) {
    const bool live = CaseTB.FindKey({code, suffix});
    const bool deleted = haveSave_ && CaseSaveTB.FindKey({code, suffix});
    if (live && deleted) return TCaseAt::Both;
    if (live) return TCaseAt::Live;
    return deleted ? TCaseAt::Deleted : TCaseAt::Nowhere;
}

void TCaseImportBase::NewCaseFields(TCaseValues& v, const std::string& code, const std::string& suffix,
                                    const std::string& first10) {
    // The suffix is kept in two forms: passed as "    A12" it becomes "A12    " at the head of
    // CaseClient, while RJCaseClient takes it unchanged.
    const std::string left = PaddedField(rtl::Trim(suffix), 7);
    v.Text("LeftJustCaseSuffix", left);
    v.Text("First 10 Client Last", first10);
    v.Text("Date Last Update", std::string(6, ' '));
    v.Text("Date Last Payment", std::string(6, ' '));
    v.Text("CaseClient", left + code);
    v.Text("RJCaseClient", suffix + code);
}

// A new case takes every value given; an update only fills what is still blank or zero, so nothing
// already entered is overwritten. The case is posted before its description lines are written.
void TCaseImportBase::WriteCase(const std::string& code, const std::string& suffix, const TCaseValues& v,
                                bool update) {
    try {
        if (update) {
            // The record is found again because Edit works on the table's current row, and the
            // case may have gone since PrepForQv saw it.
            if (!CaseTB.FindKey({code, suffix})) throw titan::EDatabaseError(titan::BtrieveErrorText(4), 4);
            CaseTB.Edit();
        } else {
            // The zeros go in before the amounts below, so a value supplied for such a field would
            // still win. The rfind from position 0 matches only names that begin with the prefix.
            CaseTB.Append();
            // A new case starts from nothing billed, paid or worked.
            for (const auto& f : CaseTB.Fields())
                if (f->DataType() == titan::TFieldType::ftBCD && f->FieldName().rfind("CTD ", 0) == 0)
                    f->SetAsScaledInt(0);
        }
        for (const auto& [name, value] : v.texts) {
            titan::TField& field = CaseTB.FieldByName(name);
            // On an update a Case Type 1 of AB stays AB even when the line says CD.
            if (!update || rtl::Trim(field.AsString()).empty()) field.SetAsString(value);
        }
        for (const auto& [name, value] : v.amounts) {
            titan::TField& field = CaseTB.FieldByName(name);
            // Zero counts as not filled in, so an update cannot tell a deliberate zero from a
            // missing amount.
            if (!update || field.AsScaledInt() == 0) field.SetAsScaledInt(value);
        }
        CaseTB.Post();
        for (int n = FirstCaseDescLine; n <= LastCaseDescLine; ++n) {
            const std::string& text = v.descLines[static_cast<std::size_t>(n)];
            // A blank description makes no record and, on an update, erases nothing.
            if (rtl::Trim(text).empty()) continue;
            TCaseDescRec line;
            line.ClientCode = code;
            line.CaseSuffix = suffix;
            line.DescNum = CaseDescNum(n);
            line.Descr = PaddedField(text, 50);
            // An existing line without text is filled in place; appending it would repeat its key.
            if (CaseDescTB.FindKey({code, suffix, line.DescNum})) {
                // A line that has its text keeps it.
                if (!rtl::Trim(CaseDescTB.FieldByName("Descr").AsString()).empty()) continue;
                EditSideRec(CaseDescTB, line);
            } else {
                AppendSideRec(CaseDescTB, line);
            }
        }
    } catch (...) {
        // Without the cancel a table would stay in insert or edit state and carry the failed
        // record into the next one. The exception goes on to the caller.
        CancelEdits();
        throw;
    }
}

void TCaseImportBase::CancelEdits() {
    // Only a pending insert or edit is cancelled; a table that is browsing or closed is left
    // alone.
    for (titan::TTable* t : {&CaseTB, &CaseDescTB})
        if (t->State() == titan::TDataSetState::dsInsert || t->State() == titan::TDataSetState::dsEdit) t->Cancel();
}

// ---- The case import -------------------------------------------------------------------------

namespace {

// The position of each text is its field number, so the order must match CaseField below. A text
// added or moved here needs the same change there.
std::array<std::string, 53> MakeCaseFieldEntries() {
    std::array<std::string, 53> e = {
        "Client code  (7 - Required)",
        "Case suffix  (7 - Required)",
        "Alternate ID (20)",
        "Billing Format (3)",
        "Responsible attorney 1 (4)",
        "Responsible attorney 2 (4)",
        "Responsible attorney 3 (4)",
        "Department code  (2)",
        "Case type 1 (2)",
        "Case type 2 (2)",
        "Case type 3 (3)",
        "Sales tax on fees (Y/N)",
        "Sales tax on dir costs (Y/N)",
        "Sales tax on ind costs (Y/N)",
        "Finance charge (Y/N)",
        "Statement message code (2)",
        "Fee billing cycle code  (1)",
        "Cost billing cycle code (1)",
        "Case status 1 (1)",
        "Case status 2 (1)",
        "Billing rate code (2)",
        "Auto apply retainer trnsfr - fees (Y/N)",
        "Auto apply retainer trnsfr - dir costs (Y/N)",
        "Auto apply retainer trnsfr - ind costs (Y/N)",
        "Auto apply retainer trnsfr - fin chg (Y/N)",
        "Auto apply retainer trnsfr - sales tax (Y/N)",
        "Billing threshold $ (0-99999)",
        "Fee budget $ (9)",
        "Cost budget $ (9)",
        "Retainer minimum $ (9)",
        "Date case opened (choose format)",
        "Date case closed  (choose format)",
    };
    // The texts above fill elements 0 to 31, so descriptions 1 to 20 take elements 32 to 51.
    for (int n = 1; n <= 20; ++n)
        e[static_cast<std::size_t>(31 + n)] =
            n < 10 ? "Description  " + std::to_string(n) + "  (50)" : "Description " + std::to_string(n) + " (50)";
    e[CaseFiller] = "Filler (Skip this field)";
    return e;
}

// These numbers index the value and layout arrays and are compared with the field of each format
// entry. cDesc1 is 32, and description n is reached as cDesc1 + n - 1.
enum CaseField {
    cCode, cSuffix, cAltId, cFormat, cAtty1, cAtty2, cAtty3, cDept, cType1, cType2, cType3, cTaxFees, cTaxDir,
    cTaxInd, cFinance, cStmtMsg, cFeeBcc, cCostBcc, cStatus1, cStatus2, cRate, cRetFees, cRetDir, cRetInd, cRetFin,
    cRetTax, cThreshold, cFeeBudget, cCostBudget, cRetMin, cOpened, cClosed, cDesc1,
};

}  // namespace

const std::array<std::string, 53> CaseFieldEntries = MakeCaseFieldEntries();

// An empty result means that the format names both key fields, without which no case can be looked
// up.
std::string CaseMissingFieldsMessage(const std::vector<TFormatEntry>& entries) {
    const auto has = [&](int f) {
        return std::any_of(entries.begin(), entries.end(), [f](const TFormatEntry& e) { return e.field == f; });
    };
    const bool noCode = !has(cCode), noSuffix = !has(cSuffix);
    const std::string head = "Your Case file definition must include ";
    if (noCode && noSuffix) return head + "Client code" + " and " + "Case suffix" + "!";
    if (noCode) return head + "Client code";
    if (noSuffix) return head + "Case suffix" + "!";
    return {};
}

TCaseImport::TCaseImport(std::string dataPath) : TCaseImportBase(std::move(dataPath), "CaseImpPaths") {}

void TCaseImport::SetFormat(const std::string& format) {
    entries_ = FormatEntries(format, MaxCaseEntries, CaseDateFields);
}

// Returns 0 for a line without objections, otherwise the reasons combined as bits. RejectFormat
// returns before any member changes, so the previous line's values are still there, and
// WriteRecords does not test the reason itself.
int TCaseImport::PrepForQv(const std::string& line) {
    const std::optional<std::vector<std::string>> fields = SplitTabLine(line);
    // Too few fields refuse the line; extra fields at its end are ignored.
    if (!fields || fields->size() < entries_.size()) return RejectFormat;
    std::array<std::string, CaseFiller> value;
    std::array<int, CaseFiller> layout{};
    // Applies only when the format has no finance charge field; one that is present replaces it,
    // even with a blank.
    value[cFinance] = "N";
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const TFormatEntry& e = entries_[i];
        // Leaves out the filler and keeps the index inside the arrays. If two entries name the
        // same field, the later one wins.
        if (e.field < 0 || e.field >= CaseFiller) continue;
        value[static_cast<std::size_t>(e.field)] = (*fields)[i];
        layout[static_cast<std::size_t>(e.field)] = e.layout;
    }

    // Both look-ups once the whole line is read, whatever order the format gives.
    int reason = 0;
    // The member still holds the previous line's answer, and the branches below do not always set
    // it.
    update_ = false;
    const std::string code = rtl::Trim(value[cCode]), suffix = rtl::Trim(value[cSuffix]);
    const bool codeOk = !code.empty() && code.size() <= 7;
    code_ = ClientCodeText(code);
    suffix_ = CaseSuffixText(suffix);
    const bool clientFound = codeOk && DoesClientExist(code_);
    if (!clientFound) reason |= CaseClientBad;
    if (suffix.empty() || suffix.size() > 7) {
        reason |= CaseSuffixBad;
    } else if (clientFound) {
        // A case found only among the deleted ones is refused; one found in both files updates the
        // live record. With no client the search is skipped, so the suffix is then judged by its
        // length alone.
        const TCaseAt at = WhereIsCase(code_, suffix_);
        if (at == TCaseAt::Deleted) reason |= CaseSuffixBad;
        update_ = at == TCaseAt::Live || at == TCaseAt::Both;
    }

    TCaseValues v;
    // A bad amount is noted and replaced by zero instead of ending the work, so one pass gathers
    // all the reasons of a line.
    const auto amount = [&](int f, const char* name, int decimals, int digits) {
        const std::optional<std::int64_t> n = DecimalField(value[static_cast<std::size_t>(f)], decimals, digits);
        if (!n) reason |= CaseAmountBad;
        v.Amount(name, n.value_or(0));
    };
    amount(cThreshold, "Threshhold", 0, 5);
    amount(cFeeBudget, "Fee Budget $", 2, 11);
    amount(cCostBudget, "Cost Budget $", 2, 11);
    amount(cRetMin, "Retainer Min $", 0, 7);

    // A blank date takes the given default without objection, while an unreadable one sets the bit
    // and becomes six spaces.
    const auto date = [&](int f, const std::string& blank) -> std::string {
        const std::string text = rtl::Trim(value[static_cast<std::size_t>(f)]);
        if (text.empty()) return blank;
        const std::optional<std::string> d = ConvertDate(text, layout[static_cast<std::size_t>(f)]);
        if (!d) reason |= CaseDateBad;
        return d.value_or(std::string(6, ' '));
    };
    // A missing opening date becomes SysDateStr; a missing closing date stays blank.
    const std::string opened = date(cOpened, SysDateStr), closed = date(cClosed, std::string(6, ' '));

    // Only a lone Y, in either case, counts as yes; a blank is no.
    const auto yes = [&](int f) { return rtl::UpperCase(value[static_cast<std::size_t>(f)]) == "Y"; };
    // One digit of 0 to 7 holds the three answers: fees and indirect costs give 4 + 1 = 5.
    const int tax = (yes(cTaxFees) ? 4 : 0) + (yes(cTaxDir) ? 2 : 0) + (yes(cTaxInd) ? 1 : 0);
    const int ret = (yes(cRetFees) ? 16 : 0) + (yes(cRetDir) ? 8 : 0) + (yes(cRetInd) ? 4 : 0) +
                    (yes(cRetFin) ? 2 : 0) + (yes(cRetTax) ? 1 : 0);
    // One character for each sum from 1 to 31, at position sum - 1: fees, direct costs and sales
    // tax give 16 + 8 + 1 = 25, which is Y. A sum of 0 has no letter and is stored as a space.
    static const std::string kRetLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ!@#$%";

    const std::string format = rtl::Trim(value[cFormat]).empty() ? "###" : value[cFormat];
    v.Text("Alt Billing Format", UpperField(format, 3));
    v.Text("Description Line 1", PaddedField(value[cDesc1], 50));
    // The codes taken from the line in capitals, each in its field's width.
    static const struct {
        int field;
        const char* name;
        std::size_t width;
    } kCodes[] = {{cAtty1, "Resp Atty 1", 4},       {cAtty2, "Resp Atty 2", 4},         {cAtty3, "Resp Atty 3", 4},
                  {cDept, "Department Code", 2},    {cType1, "Case Type 1", 2},         {cType2, "Case Type 2", 2},
                  {cType3, "Case Type 3", 2},       {cFinance, "Finance Charge", 1},    {cStmtMsg, "Statement Msg Code", 2},
                  {cFeeBcc, "Fee BCC", 1},          {cCostBcc, "Cost BCC", 1},          {cStatus1, "Case Status 1", 1},
                  {cStatus2, "Case Status 2", 1},   {cRate, "Billing Rate Code", 2}};
    for (const auto& c : kCodes) v.Text(c.name, UpperField(value[static_cast<std::size_t>(c.field)], c.width));
    v.Text("Sales Tax", std::to_string(tax));
    v.Text("Ret Transfer Code", ret == 0 ? " " : kRetLetters.substr(static_cast<std::size_t>(ret - 1), 1));
    v.Text("Client Coord Atty", UpperField(Client().cca, 4));
    v.Text("Date Opened", opened);
    v.Text("Date Closed", closed);
    for (int n = FirstCaseDescLine; n <= LastCaseDescLine; ++n)
        v.descLines[static_cast<std::size_t>(n)] = PaddedField(value[static_cast<std::size_t>(cDesc1 + n - 1)], 50);
    // An update leaves the keys and the alternate ID out, so WriteCase does not touch them even
    // where the stored alternate ID is blank.
    if (!update_) {
        v.Text("Client Code", code_);
        v.Text("Case Suffix", suffix_);
        v.Text("Alternate ID", PaddedField(AltIdCaps() ? rtl::AnsiUpperCase(value[cAltId]) : value[cAltId], 20));
        NewCaseFields(v, code_, suffix_, First10ClientLast(Client().lastName, Client().firstName));
    }
    values_ = std::move(v);
    return reason;
}

void TCaseImport::WriteRecords() { WriteCase(code_, suffix_, values_, update_); }

// Takes one bit at a time: a combination such as CaseClientBad with CaseDateBad matches no case
// and gives an empty text.
std::string TCaseImport::ReasonText(int bit) const {
    switch (bit) {
    case CaseClientBad: return "Client code doesn't exist,is blank or >7 characters.";
    case CaseSuffixBad: return "Case exists in CaseSave.lf,is blank or >7 characters.";
    case CaseAmountBad: return "Threshold is not a number.";
    case RejectFormat: return "Incorrect format in record.";
    case CaseDateBad: return "Date in incorrect format";
    default: return {};
    }
}

}  // namespace imports
