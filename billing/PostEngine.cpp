/*
 * Posts billed invoices, fees, costs, trust entries and retainer transfers from the current files
 * into history, and adds their amounts to the case records. Run takes a client-case range or a
 * list file, and both walks lead to DoThisInvoice, directly or through DoACase. Amounts gather in
 * unit_ while records are marked and moved inside one transaction, then go into the case record
 * just before the commit. Run totals grow after a successful commit, so rolled back work is not
 * counted. CurClient, CurCase, CurInvoice and the Audit fields are shared state that each step
 * expects its caller to have set.
 */
#include "billing/PostEngine.h"

#include <algorithm>
#include <cctype>

#include "billing/TableBytes.h"
#include "core/FileDates.h"
#include "core/QvGlobals.h"
#include "core/RecordTransaction.h"
#include "platform/fs/Files.h"
#include "platform/rtl/SysUtils.h"

namespace billing {

namespace {

using titan::TTable;
using titan::TValue;

std::string Lj(std::string_view s, size_t n) { return LeftIn(s, n); }
std::string Rj(std::string_view s, size_t n) { return RightIn(s, n); }

// A start at or past the end gives an empty string, where substr would throw for a start beyond
// the size. A list entry of 5 characters therefore yields an empty case part from Cut(entry, 7,
// 7).
std::string Cut(const std::string& s, size_t from, size_t n) { return from < s.size() ? s.substr(from, n) : std::string(); }

// The value comes back untrimmed, because several callers compare it with padded keys such as
// CurInvoice; code that needs the bare text trims it itself.
std::string FieldBytes(TTable& t, const char* name) { return t.FieldByName(name).AsBytes(); }

}  // namespace

// Pads on the right up to n and never shortens: "AB" with n = 5 becomes "AB" and three spaces,
// while a text longer than n comes back whole. A caller that needs an exact width has to cut
// first, as Run does with Cut.
std::string LeftIn(std::string_view s, size_t n) {
    std::string r(s);
    if (r.size() < n) r.append(n - r.size(), ' ');
    return r;
}

// Pads on the left, which makes numbers held as text sort by value: in width 8, 900 comes before
// 1200 because a space sorts below a digit. The invoice range test in GetAllInvoices depends on
// this. Like LeftIn, it leaves a longer text uncut.
std::string RightIn(std::string_view s, size_t n) {
    std::string r(s);
    if (r.size() < n) r.insert(0, n - r.size(), ' ');
    return r;
}

// Called after a commit has succeeded, with the unit that was just saved, so the run totals hold
// no amount from a rolled back invoice or trust step.
void TPostTotals::Add(const TCaseRec& unit) {
    const CaseLayout& l = CaseFields();
    // The order here fixes what each slot of amounts means: actual fees and their two variants in
    // 0 to 2, direct costs in 3 to 5, indirect costs in 6 to 8. Whoever reads RunTotals depends on
    // this order.
    const Field* amountFields[9] = {&l.actFees, &l.feeWd, &l.feeWu, &l.dirCost, &l.dirCostWd,
                                    &l.dirCostWu, &l.indCost, &l.indCostWd, &l.indCostWu};
    for (size_t i = 0; i < 9; ++i) amounts[i] += unit.Scaled(*amountFields[i]);
    for (size_t g = 0; g < 4; ++g)
        for (size_t c = 0; c < kColumns; ++c) bills[g][c] += unit.Scaled(l.byGroup[g][c]);
    hours[0] += unit.Scaled(l.feeHours);
    hours[1] += unit.Scaled(l.feeWdHours);
    hours[2] += unit.Scaled(l.feeWuHours);
    trustDebits += unit.Scaled(l.trustDebits);
    trustCredits += unit.Scaled(l.trustCredits);
}

// Members are built in the order the class declares them, whatever this list says. lockUi_ reads
// p_, and retry_ is given lockUi_, so p_ has to be declared before lockUi_, and lockUi_ before
// retry_.
TPostEngine::TPostEngine(TPostParams params, TPostUi& ui) : p_(std::move(params)), ui_(ui), lockUi_(ui, !p_.TransLockDisabled), retry_(lockUi_) {
    RepListTB.Name = "RepListTB";
    BillByInvTB.Name = "BillByInvTB";
    BillByCaseTB.Name = "BillByCaseTB";
    HBillTB.Name = "HBillTB";
    FeeByInvTB.Name = "FeeByInvTB";
    FeeByCaseTB.Name = "FeeByCaseTB";
    HFeeTB.Name = "HFeeTB";
    CaseTB.Name = "CaseTB";
    // Same display name as CaseTB on purpose of text alone: the name goes into the lock question
    // and the error text below, and both cursors read Ycase.lf. In code they stay separate, one
    // walking the cases and the other finding and writing a single case.
    CaseKeyTB.Name = "CaseTB";
    RepListTB.ReadOnly = true;
    CaseTB.OnFilterRecord = [](TTable&, bool& accept) { accept = true; };
    retry_.GenericQuestion = [](const TTable& t) { return "A record lock was encountered in " + t.Name + "."; };
    retry_.ModifyErrorText = [](const TTable& t, const titan::EDatabaseError& e) {
        return "An error was encountered while attempting to modify data in " + t.Name + "." + "\r\r" + e.message() +
               ContactSuffix;
    };
    // RepListTB is left out: it is read only, and the engine neither edits nor posts it.
    for (TTable* t : {&BillByInvTB, &BillByCaseTB, &HBillTB, &FeeByInvTB, &FeeByCaseTB, &HFeeTB, &CaseTB, &CaseKeyTB})
        retry_.Attach(*t);
}

TPostEngine::~TPostEngine() {
    // The open transaction goes first, while its tables are still open. Each table then has its
    // own try block, so a failing cancel or close does not keep the others from being closed, and
    // no exception from that loop leaves the destructor.
    transaction_.reset();
    for (TTable* t : {&RepListTB, &BillByInvTB, &BillByCaseTB, &HBillTB, &FeeByInvTB, &FeeByCaseTB, &HFeeTB, &CaseTB, &CaseKeyTB}) {
        try {
            CancelEdit(*t);
            t->Close();
        } catch (...) {
        }
    }
}

std::string TPostEngine::TrimClient() const { return rtl::Trim(CurClient); }
std::string TPostEngine::TrimCase() const { return rtl::Trim(CurCase); }

// ---- the run --------------------------------------------------------------------------

void TPostEngine::Prepare() {
    const std::string& d = p_.DataFolder;
    // Bill, Fee and Ycase are each opened through two cursors. Every cursor has its own index and
    // position, so a walk by invoice does not disturb one by case, and a case can be written while
    // CaseTB holds its place in the run.
    BillByInvTB.SetTableName(d + "\\Bill.lf;RES:bills");
    BillByCaseTB.SetTableName(d + "\\Bill.lf;RES:bills");
    HBillTB.SetTableName(d + "\\HBill.lf;RES:bills");
    FeeByInvTB.SetTableName(d + "\\Fee.lf;RES:fees");
    FeeByCaseTB.SetTableName(d + "\\Fee.lf;RES:fees");
    HFeeTB.SetTableName(d + "\\HFee.lf;RES:fees");
    CaseTB.SetTableName(d + "\\Ycase.lf;RES:Ycase");
    CaseKeyTB.SetTableName(d + "\\Ycase.lf;RES:Ycase");
    // State from an earlier Run is cleared here, so one engine can run again. Without this, an old
    // stop request would end the new walk at once, and old totals and report lines would mix with
    // the new ones.
    StopRequested = AnythingPosted = InvoiceMarked = CaseTotalsPending = false;
    RunTotals = {};
    AuditLines.clear();
    retry_.Reset();
}

bool TPostEngine::Run() {
    Prepare();
    if (p_.PostMode == "R") {
        PostKind = 3;
        if (!rtl::Trim(p_.PostBegClientCase).empty()) {
            // A client-case key is 14 characters wide: the client left-justified in the first 7,
            // the case right-justified in the last 7. Client ABC with case 12 is "ABC", nine
            // spaces, "12". A blank start becomes all spaces, which sorts before any printable
            // key.
            PostBegClient = Lj(Cut(p_.PostBegClientCase, 0, 7), 7);
            PostBegCase = Rj(Cut(p_.PostBegClientCase, 7, 7), 7);
        } else {
            PostBegClient = std::string(7, ' ');
            PostBegCase = std::string(7, ' ');
        }
        // A blank end becomes 14 letters Z, giving "ZZZZZZZ" for both client and case. A shorter
        // value is padded on the left before it is split, so its last 7 characters are taken as
        // the case.
        std::string end = rtl::Trim(p_.PostEndClientCase).empty() ? std::string(14, 'Z') : p_.PostEndClientCase;
        end = Rj(end, 14);
        PostEndClient = Lj(Cut(end, 0, 7), 7);
        PostEndCase = Rj(Cut(end, 7, 7), 7);
        p_.PostBegInv = Rj(p_.PostBegInv, 8);
        if (rtl::Trim(p_.PostEndInv).empty()) p_.PostEndInv = "99999999";
        p_.PostEndInv = Rj(p_.PostEndInv, 8);
        p_.PostBcc = rtl::Trim(p_.PostBcc);
        const std::string beg = rtl::Trim(p_.PostBegInv);
        // PostKind becomes 1 when the invoice range really narrows the run, and stays 3 otherwise.
        // A blank or "0" start with a blank end leaves 3, since the end was just set to
        // "99999999"; a start of 1200 gives 1, and GetAllInvoices then tests each invoice against
        // the range.
        if ((!beg.empty() && beg != "0") || p_.PostEndInv != "99999999") PostKind = 1;
    } else if (p_.PostMode == "L") {
        if (!OpenListFile()) return false;
        RepListTB.First();
        const std::string& f = p_.PostListFile;
        const size_t dot = f.find_last_of('.');
        const size_t slash = f.find_last_of("\\/");
        // The list kind is the last character of the file's extension, compared as written. A dot
        // counts only when it comes after the last slash, so a dot in a folder name is not taken
        // for an extension, and a name that ends in a dot has none. The space used in those cases
        // matches no branch in ListWalk, so such entries are stepped over.
        PostListKind = dot != std::string::npos && (slash == std::string::npos || dot > slash) && dot + 1 < f.size() ? f.back() : ' ';
        PostKind = PostListKind == 'I' ? 2 : 5;
    } else {
        return false;
    }
    if (!OpenFiles()) return false;
    if (PostKind == 1 || PostKind == 3) RangeWalk();
    else ListWalk();
    // True means that the files opened and the walk was started, not that something was posted.
    // AnythingPosted, RunTotals and AuditLines carry the actual result, also after a stop request.
    return true;
}

bool TPostEngine::OpenListFile() {
    const std::string& file = p_.PostListFile;
    std::string error;
    switch (OpenRunList(RepListTB, file, error)) {
    case TListOpen::Opened: return true;
    case TListOpen::Missing:
        ui_.ShowError("The list you chose, " + file + " is missing." + "\r\r" +
                      "The post to history by list can't continue without it." + "\r" +
                      "Choose another list or run using the range mode." + ContactSuffix);
        return false;
    case TListOpen::Unopenable:
        ui_.ShowError("Unable to open file " + file + "." + "\r\r" + "Post to history by list can't be run with this list." +
                      "\r\r" + error + ContactSuffix);
        return false;
    case TListOpen::Empty:
        ui_.ShowInformation("There are no entries in the list " + file + "." + "\r\r" +
                            "Please choose another list or use the range mode.");
        return false;
    }
    return false;
}

bool TPostEngine::OpenFiles() {
    struct Opening {
        TTable* table;
        const char* file;
        const char* missingName;
        const char* openName;
        std::string index;
    };
    std::string caseIndex = "1";
    // PostKind is 2 or 5 here for a list run. The index has to match the key that ListWalk builds:
    // "3" for the 20 character key of an A list, "2" for the 7 character key of an S list, "1" for
    // client and case.
    if (PostKind != 1 && PostKind != 3) caseIndex = PostListKind == 'A' ? "3" : PostListKind == 'S' ? "2" : "1";
    const Opening openings[] = {
        {&BillByInvTB, "\\Bill.lf", "\\bill.lf", "\\Bill.lf.", "3"},  {&FeeByInvTB, "\\Fee.lf", "\\fee.lf", "\\Fee.lf.", "4"},
        {&HFeeTB, "\\HFee.lf", "\\Hfee.lf", "\\HFee.lf.", "1"},       {&HBillTB, "\\HBill.lf", "\\Hbill.lf", "\\HBill.lf.", "1"},
        {&CaseTB, "\\Ycase.lf", "\\YCase.lf", "\\Ycase.lf.", caseIndex}, {&CaseKeyTB, "\\Ycase.lf", "\\YCase.lf", "\\Ycase.lf.", "1"},
        {&BillByCaseTB, "\\Bill.lf", "\\bill.lf", "\\Bill.lf.", "1"}, {&FeeByCaseTB, "\\Fee.lf", "\\fee.lf", "\\Fee.lf.", "1"},
    };
    // The first missing or unopenable file ends the run before anything is written. Tables opened
    // earlier in the loop stay open until the destructor closes them.
    for (const Opening& o : openings) {
        if (!fs::FileExists(p_.DataFolder + o.file)) {
            ui_.ShowError("File " + p_.DataFolder + o.missingName + " is missing!" + "\r\r" +
                          "The Post to history can't continue without it!" + ContactSuffix);
            return false;
        }
        try {
            o.table->Open();
            o.table->SetIndexName(o.index);
        } catch (const std::exception& e) {
            ui_.SetBusy(false);
            ui_.ShowError("Unable to open file " + p_.DataFolder + o.openName + "\r\r" + "Post to history can't be run." +
                          ContactSuffix + "\r\r" + e.what());
            return false;
        }
    }
    return true;
}

void TPostEngine::RangeWalk() {
    try {
        CaseTB.SetIndexName("1");
        CaseTB.FindNearest({PostBegClient, PostBegCase});
    } catch (const std::exception& e) {
        // When the search fails with the cursor at the end, no error is shown: the loop below
        // finds Eof at once and posts nothing. Any other failure is reported and ends the walk.
        if (!CaseTB.Eof()) {
            ui_.ShowError(std::string(e.what()) + "\r\r" + "Unable to run post at this time. " + "\r\r" + ContactSuffix);
            return;
        }
    }
    const std::string begClient = rtl::Trim(PostBegClient), endClient = rtl::Trim(PostEndClient);
    while (!StopRequested && !CaseTB.Eof()) {
        const std::string client = rtl::Trim(CaseTB.FieldByName("Client Code").AsBytes());
        const std::string suffix = FieldBytes(CaseTB, "Case Suffix");
        // Cases come in client and case order, so the first one outside the range ends the walk
        // instead of being skipped. The case limit applies to the end client alone: with an end of
        // SMITH and case 12, case 13 of SMITH stops the run, while case 13 of a client before
        // SMITH is still posted.
        if (client < begClient || client > endClient || (client == endClient && suffix > PostEndCase)) break;
        if (IsRaCcaBccOK()) {
            CurClient = Lj(client, 7);
            CurCase = Rj(rtl::Trim(suffix), 7);
            DoACase();
        }
        ui_.ProcessMessages();
        // A case step reads and writes through other cursors; this one stays on its case.
        CaseTB.Next();
    }
}

bool TPostEngine::IsRaCcaBccOK() {
    return CaseFilterOk(p_.PostRa1, p_.PostCca, p_.PostBcc, CaseTB.FieldByName("Resp Atty 1").AsBytes(),
                        CaseTB.FieldByName("Client Coord Atty").AsBytes(), FieldBytes(CaseTB, "Fee BCC"),
                        FieldBytes(CaseTB, "Cost BCC"));
}

void TPostEngine::ListWalk() {
    while (!RepListTB.Eof() && !StopRequested) {
        // A client-wide entry sets PostKind to 4 while its cases are posted; this puts it back to
        // 5 before the next entry is read.
        if (PostKind == 4) PostKind = 5;
        // Each list entry brings its own date limits, which overwrite the run's parameters until
        // the next entry replaces them. GetAllInvoices, DoThisInvoice, DoTrust and DoUnalRet all
        // read them from p_.
        p_.PostBillDateBeg = FieldBytes(RepListTB, "BegBillDate");
        p_.PostBillDateEnd = FieldBytes(RepListTB, "EndBillDate");
        p_.PostTranDateEnd = FieldBytes(RepListTB, "EndTranDate");
        const std::string entry = FieldBytes(RepListTB, "ListType");
        switch (PostListKind) {
            case 'I': {
                const std::string invoice = Rj(rtl::Trim(entry), 8);
                p_.PostBegInv = p_.PostEndInv = invoice;
                DoThisInvoice(invoice);
                if (StopRequested) return;
                if (InvoiceMarked || !rtl::Trim(AuditMessage).empty()) WriteToRptStrList(invoice, CurCaseKey);
                InvoiceMarked = false;
                break;
            }
            case 'C': {
                CurClient = Lj(rtl::Trim(Cut(entry, 0, 7)), 7);
                CurCase = Cut(entry, 7, 7);
                // A plus sign in the case part stands for all cases of the client. Any other value
                // names one case and is padded to the 7 character key form before the search.
                if (rtl::Trim(CurCase) != "+") {
                    CurCase = Rj(rtl::Trim(CurCase), 7);
                    CaseTB.SetIndexName("1");
                    if (CaseTB.FindKey({CurClient, CurCase})) DoACase();
                    else MessageLine(CurClient + CurCase, "", "Case " + TrimClient() + "-" + TrimCase() + " is not a valid case.");
                } else {
                    PostKind = 4;
                    CaseTB.FindNearest({CurClient});
                    if (CaseTB.Eof() || rtl::Trim(CaseTB.FieldByName("Client Code").AsBytes()) != TrimClient()) {
                        // The client has to be compared again after FindNearest, because the
                        // cursor may stop on the next client when this one has no cases.
                        MessageLine(Lj(CurClient, 20), "", "Client code " + CurClient + " has no cases.");
                    } else {
                        while (!CaseTB.Eof() && rtl::Trim(CaseTB.FieldByName("Client Code").AsBytes()) == TrimClient()) {
                            CurCase = Rj(rtl::Trim(CaseTB.FieldByName("Case Suffix").AsBytes()), 7);
                            ui_.ProcessMessages();
                            if (StopRequested) break;
                            DoACase();
                            CaseTB.Next();
                        }
                    }
                }
                break;
            }
            case 'S':
            case 'A': {
                const bool bySuffix = PostListKind == 'S';
                // The key must have the width and justification of the index chosen in OpenFiles.
                // An S entry of "12" becomes five spaces and "12"; an A entry is cut to 20
                // characters and padded on the right.
                const std::string key = bySuffix ? Rj(rtl::Trim(Cut(entry, 0, 7)), 7) : Lj(Cut(entry, 0, 20), 20);
                if (CaseTB.FindKey({key})) {
                    CurClient = Lj(rtl::Trim(CaseTB.FieldByName("Client Code").AsBytes()), 7);
                    CurCase = Rj(rtl::Trim(CaseTB.FieldByName("Case Suffix").AsBytes()), 7);
                    DoACase();
                } else {
                    MessageLine(bySuffix ? Rj(key, 20) : Lj(key, 20), "", "Case " + rtl::Trim(key) + " is not a valid case.");
                }
                break;
            }
            default:
                break;
        }
        RepListTB.Next();
        ui_.ProcessMessages();
    }
}

// ---- one case --------------------------------------------------------------------------

void TPostEngine::DoACase() {
    CaseTotalsPending = false;
    AuditMessage.clear();
    // A case that is absent or on hold ends here, before its invoices and before its trust and
    // retainer step. GetCaseInfo has already written the report line for a held case.
    if (!GetCaseInfo()) return;
    CurCaseKey = rtl::Trim(CurClient + CurCase);
    ui_.ShowProgress(" " + TrimClient() + "-" + TrimCase(), "");
    // The invoice numbers are gathered before the first one is posted. Posting may move
    // BillByCaseTB, since CaseStatusP searches with it, so a walk of that cursor could not
    // continue across DoThisInvoice.
    if (GetAllInvoices() > 0) {
        const std::vector<std::string> invoices = InvoiceList;
        for (const std::string& invoice : invoices) {
            ui_.ProcessMessages();
            if (StopRequested) break;
            DoThisInvoice(invoice);
            // An invoice gets one report line when it was posted or when there is something to say
            // about it. With neither, for instance when another station took it first, no line is
            // written.
            if (!StopRequested && (InvoiceMarked || !rtl::Trim(AuditMessage).empty())) WriteToRptStrList(invoice, CurCaseKey);
            InvoiceMarked = false;
        }
    } else if (!rtl::Trim(AuditMessage).empty()) {
        // No invoices together with a message means that GetAllInvoices could not read the Bill
        // file; a case that simply has no invoices leaves no line.
        WriteToRptStrList("", CurCaseKey);
    }
    CaseTotalsPending = false;
    ui_.ProcessMessages();

    // The trust and retainer step: one unit, whose amounts start from nothing.
    unit_ = TCaseRec();
    // Trust and retainer moves share one transaction, because Begin keeps one that is already
    // open. If the retainer step fails, the trust moves made just before it are rolled back too.
    // If the trust step fails, the unit is emptied and the retainer step starts a new transaction.
    const auto failed = [this](const std::string& message) {
        CaseTotalsPending = false;
        Rollback();
        unit_ = TCaseRec();
        MessageLine(CurClient + CurCase, "", message + CurClient + CurCase);
    };
    if (!StopRequested && TrustAllowed && !DoTrust()) failed("Unable to post trust transactions for case ");
    ui_.ProcessMessages();
    if (!StopRequested && !DoUnalRet()) failed("Unable to post unallocated retainer transfers for case ");
    ui_.ProcessMessages();
    // CaseTotalsPending is set when a moved record has been added to the unit. If it is still
    // false, nothing was moved and the empty transaction is dropped without touching the case
    // record.
    if (StopRequested || !CaseTotalsPending) {
        Rollback();
    } else if (WriteTrUnCase() && Commit()) {
        RunTotals.Add(unit_);
        AnythingPosted = true;
    } else {
        Rollback();
        // WriteTrUnCase and Commit leave their reason in the Audit fields, and those fields are
        // passed on here as they stand.
        MessageLine(AuditKeyText, AuditInvText, AuditMessage);
    }
    CaseTotalsPending = false;
    unit_ = TCaseRec();
}

// Loads what the later steps need to know about the case: whether trust may be posted, and the
// update date to store. False means absent or on hold. DoThisInvoice also calls it for a list of
// invoices, where no DoACase has run before.
bool TPostEngine::GetCaseInfo() {
    TrustAllowed = false;
    unit_ = TCaseRec();
    if (!CaseKeyTB.FindKey({CurClient, CurCase})) return false;
    const TCaseRec c(RecordOf(CaseKeyTB));
    if (IsHeld(c)) {
        MessageLine("", "", "     The matter " + TrimClient() + "-" + TrimCase() + " is on hold and may not be posted." + "\r");
        AuditMessage.clear();
        return false;
    }
    TrustAllowed = !TrustIsHeld(c) && PostKind != 2;
    // TouchLastUpdate works on a copy, and the date is taken from that copy. Nothing is written
    // here; AddUnitToCase stores CaseLastUpdate later, inside the transaction.
    TCaseRec touched = c;
    TouchLastUpdate(touched, p_.WorkingDate);
    CaseLastUpdate = touched.Text(CaseFields().dateLastUpdate);
    return true;
}

int TPostEngine::GetAllInvoices() {
    PaidBillSeen = false;
    // A starting floor for the comparison below. DoThisInvoice uses the date only when
    // PaidBillSeen is true, so this value has no effect for a case without a paid or unmarked
    // billing.
    LastPaidBillDate = "010101";
    InvoiceList.clear();
    try {
        // The search starts at the first billing on or after the begin date, so only the end date
        // is tested in the loop. DoThisInvoice checks both limits again on the record it finds.
        BillByCaseTB.FindNearest({CurClient, CurCase, "B", p_.PostBillDateBeg});
        while (!BillByCaseTB.Eof() && rtl::Trim(BillByCaseTB.FieldByName("Client Code").AsBytes()) == TrimClient() &&
               rtl::Trim(BillByCaseTB.FieldByName("Case Suffix").AsBytes()) == TrimCase()) {
            const TBillRec bill(RecordOf(BillByCaseTB));
            const std::string date = bill.Text(BillFields().transactionDate);
            const std::string invoice = bill.Text(BillFields().invoiceNumber);
            // The cursor advances before the tests, so each continue below moves on to a new
            // record instead of reading the same one forever.
            BillByCaseTB.Next();
            if (bill.Type() != 'B' || date > p_.PostBillDateEnd) continue;
            // A blank invoice number would select every unbilled record: never a key.
            if (rtl::Trim(invoice).empty()) continue;
            if (PostKind == 1 && (invoice < p_.PostBegInv || invoice > p_.PostEndInv)) continue;
            if (std::find(InvoiceList.begin(), InvoiceList.end(), invoice) == InvoiceList.end()) InvoiceList.push_back(invoice);
            const bool paidStatus = bill.Status() == ' ' || bill.Status() == 'P';
            if (!PaidBillSeen && paidStatus) PaidBillSeen = true;
            // Keeps the latest date among the listed billings whose status is blank or P. With
            // dates that sort as 240105, 240310 and 240220, it ends at 240310. It can become the
            // payment cut-off in DoThisInvoice.
            if (PaidBillSeen && paidStatus && date > LastPaidBillDate) LastPaidBillDate = date;
        }
    } catch (const std::exception&) {
        AuditKeyText = std::string(20, ' ');
        AuditInvText = std::string(8, ' ');
        AuditMessage = "Unable to post invoices of case " + TrimClient() + "-" + TrimCase() + " because can't read file " +
                       p_.DataFolder + "\\Bill.lf.";
        InvoiceList.clear();
        return 0;
    }
    return static_cast<int>(InvoiceList.size());
}

// ---- units and writes -------------------------------------------------------------------

bool TPostEngine::Begin(const std::string& failureText) {
    // Returning early for an open transaction lets several steps join one unit: DoTrust and
    // DoUnalRet both call Begin, and the second call adds to the first one's work.
    if (transaction_) return true;
    try {
        if (BeforeWrite) BeforeWrite("begin");
        transaction_ = std::make_unique<TRecordTransaction>();
        return true;
    } catch (const std::exception& e) {
        // The failure is shown at once and AuditMessage is left alone, so an invoice that fails
        // here gets no report line from its caller.
        ui_.ShowError(failureText + "\r\r" + e.what());
        return false;
    }
}

bool TPostEngine::Commit() {
    if (!transaction_) return true;
    try {
        if (BeforeWrite) BeforeWrite("commit");
        // Edits still open are dropped before the commit, so a half-filled record does not outlive
        // the unit. CaseTB is not in the list because it is used for reading.
        for (TTable* t : {&BillByInvTB, &BillByCaseTB, &HBillTB, &FeeByInvTB, &FeeByCaseTB, &HFeeTB, &CaseKeyTB}) CancelEdit(*t);
        transaction_->Commit();
        transaction_.reset();
    } catch (const std::exception& e) {
        Rollback();
        AuditKeyText = std::string(20, ' ');
        AuditInvText = std::string(8, ' ');
        AuditMessage = "The changes for case " + CurCaseKey + " could not be saved. " + e.what();
        return false;
    }
    return true;
}

void TPostEngine::Rollback() {
    for (TTable* t : {&BillByInvTB, &BillByCaseTB, &HBillTB, &FeeByInvTB, &FeeByCaseTB, &HFeeTB, &CaseKeyTB}) CancelEdit(*t);
    if (!transaction_) return;
    try {
        // Releasing the transaction object without a commit undoes the unit. With no transaction
        // open, only the pending edits are cancelled, so calling this twice does no harm.
        transaction_.reset();
    } catch (const std::exception& e) {
        ui_.ShowError(e.what());
    }
}

void TPostEngine::Write(const std::string& what, const std::function<void()>& operation) {
    // The hook runs first, and if it throws the operation is not carried out. Every caller has
    // Write inside a try block, so such an exception takes the same path as a failed write.
    if (BeforeWrite) BeforeWrite(what);
    operation();
}

bool TPostEngine::MoveRecord(TTable& from, TTable& to, const TMoveQuestions& questions, MoveStage& stage,
                             const std::function<std::optional<std::string>(const std::string&)>& take,
                             const std::function<void(const std::string&)>& afterPost) {
    // The record is held from before it is copied until it is gone, and what moves is
    // what the file holds under the lock: one that another station moved or changed
    // while this one waited is never moved or counted a second time.
    Arm(questions.remove);
    // stage tells the caller's error handler which step was under way when an exception arrived.
    // Failing to lock the source record counts as Delete, because it concerns the file the record
    // leaves.
    stage = MoveStage::Delete;
    if (!LockAfresh(from)) {
        // Both refusals step the cursor forward. The callers loop without a Next of their own
        // after this call, so leaving the cursor in place would make them try the same record
        // again without end.
        from.Next();
        stage = MoveStage::None;
        return false;
    }
    // take decides on the bytes read under the lock. It may refuse the record, or return changed
    // bytes, as DoUnalRet does to set a status; the returned bytes are what goes into history and
    // to afterPost.
    const std::optional<std::string> bytes = take(RecordOf(from));
    if (!bytes) {
        CancelEdit(from);
        from.Next();
        stage = MoveStage::None;
        return false;
    }
    // Into history first, out of the current file after: whatever fails between the
    // two, the unit rolls both back, so the record is never lost nor counted twice.
    Arm(questions.append);
    stage = MoveStage::Append;
    to.Append();
    StoreRecord(to, *bytes);
    stage = MoveStage::Post;
    Write("history " + to.Name, [&to] { to.Post(); });
    // Totals are added after the history write and before the delete, with stage still at Post. An
    // amount that does not fit throws here and is reported by WriteFeeCost as a failed history
    // write.
    afterPost(*bytes);
    Arm(questions.remove);
    stage = MoveStage::Delete;
    // No Next follows the delete. The calling loops test the cursor again straight away, so they
    // rely on it standing on the record after the deleted one.
    Write("delete " + from.Name, [&from] { from.Delete(); });
    stage = MoveStage::None;
    return true;
}

void TPostEngine::Arm(const std::string& question) { retry_.SetRetryValues(TLockRetry::DefaultRetryMs, question); }

void TPostEngine::AddToUnit(const TFeeRec& fee) {
    // An amount outside the field's range throws instead of being dropped. The caller's handler
    // then reports a failure, the transaction is rolled back and the unit is emptied, so a partly
    // added unit is not written.
    if (!AddToCase(unit_, fee, +1)) throw std::runtime_error("Value exceeds allowable range.");
    CaseTotalsPending = true;
}

void TPostEngine::AddToUnit(const TBillRec& bill) {
    if (!AddToCase(unit_, bill, +1)) throw std::runtime_error("Value exceeds allowable range.");
    CaseTotalsPending = true;
}

// The unit's amounts into the case under CaseKeyTB's cursor (in edit mode).
bool TPostEngine::AddUnitToCase() {
    TCaseRec c(RecordOf(CaseKeyTB));
    const CaseLayout& l = CaseFields();
    // The fields listed here and the four groups below are the totals a unit can change in the
    // case. A new total has to be added here as well as in AddToCase, or it would be gathered in
    // the unit and then lost.
    std::vector<const Field*> fields = {&l.actFees, &l.feeWd,     &l.feeWu,     &l.dirCost,     &l.dirCostWd,  &l.dirCostWu,
                                        &l.indCost, &l.indCostWd, &l.indCostWu, &l.trustDebits, &l.trustCredits, &l.feeHours,
                                        &l.feeWdHours, &l.feeWuHours};
    for (const auto& group : l.byGroup)
        for (const Field& f : group) fields.push_back(&f);
    // The sums are made in the copy c, and a refused addition returns before StoreRecord. The
    // table's record therefore gets either all of the new totals or none of them.
    for (const Field* f : fields)
        if (!c.Add(*f, unit_.Scaled(*f))) return false;
    c.SetText(l.dateLastUpdate, CaseLastUpdate);
    StoreRecord(CaseKeyTB, c.Bytes());
    return true;
}

void TPostEngine::MessageLine(const std::string& key, const std::string& invoice, const std::string& message) {
    // Callers may pass the Audit fields themselves as arguments. Assigning a string to itself
    // changes nothing, and AuditMessage is cleared last, after the line has been built.
    AuditKeyText = key;
    AuditInvText = invoice;
    AuditMessage = message;
    WriteToRptStrList(invoice, key);
    AuditMessage.clear();
}

void TPostEngine::WriteToRptStrList(const std::string& invoice, const std::string& caseKey) {
    // Two line forms, told apart by the first character. A posted invoice gives "A", 14 for the
    // case and 8 for the invoice, 23 characters in all. A message gives a space, then 20, 8 and
    // the text, and uses the Audit fields instead of the arguments. Longer texts are not cut.
    if (rtl::Trim(AuditMessage).empty()) AuditLines.push_back("A" + Lj(caseKey, 14) + Lj(invoice, 8));
    else AuditLines.push_back(" " + Lj(AuditKeyText, 20) + Lj(AuditInvText, 8) + Lj(AuditMessage, 14));
}

std::string TPostEngine::InvoiceQuestion(const std::string& what, const std::string& file, bool history) const {
    const std::string invoice = rtl::Trim(CurInvoice);
    if (history)
        return LockQuestion(what, p_.DataFolder + file,
                            "Selecting 'CANCEL' means that transactions will not be posted for this invoice.",
                            "You may attempt to post them at a later time.");
    return LockQuestion(what, p_.DataFolder + file, "Selecting 'CANCEL' means that invoice " + invoice + " will not be posted.",
                        "You may attempt to post this invoice at a later time.");
}

// ---- one invoice -------------------------------------------------------------------------

void TPostEngine::DoThisInvoice(const std::string& invoiceNumber) {
    // In a command-line run the dates come from fixed places in the parameter: 10 characters from
    // offset 23 and 10 from offset 33. The first sets both billing limits, so only a billing of
    // exactly that date passes the test below.
    if (p_.CmdPostRun) {
        const std::string bill = DisplayDateToFileDate(rtl::Trim(Cut(p_.CmdPostParam, 23, 10)), true);
        p_.PostBillDateBeg = p_.PostBillDateEnd = bill;
        p_.PostTranDateEnd = DisplayDateToFileDate(rtl::Trim(Cut(p_.CmdPostParam, 33, 10)), true);
    }
    AuditMessage.clear();
    AuditKeyText = std::string(20, ' ');
    AuditInvText = std::string(8, ' ');
    CurInvoice.clear();
    InvoiceMarked = false;
    unit_ = TCaseRec();
    ui_.ProcessMessages();
    const std::string trimmed = rtl::Trim(invoiceNumber);
    if (trimmed.empty()) {
        AuditMessage = "A blank invoice number cannot be posted.";
        return;
    }
    const std::string invoice = Rj(trimmed, 8);
    if (!BillByInvTB.FindKey({invoice, "B"})) {
        AuditMessage = "A billing with the invoice # " + trimmed + " was not found in the Bill file.";
        return;
    }
    const TBillRec bill(RecordOf(BillByInvTB));
    const std::string date = bill.Text(BillFields().transactionDate);
    if (date < p_.PostBillDateBeg || date > p_.PostBillDateEnd) {
        AuditMessage = "Invoice " + trimmed + " cannot be posted because" + "\r" +
                       "the billing date does not fall within the specified beginning and ending billing dates.";
        return;
    }
    // Normally left empty, and InvoiceHub then uses the end transaction date. With the payment
    // option on and a billing found by GetAllInvoices, payments count only up to LastPaidBillDate.
    // An invoice list is excluded because its walk does not gather that date.
    PaymentCutoffDate = PaidBillSeen && p_.PmtCutToBillDate && PostKind != 2 ? LastPaidBillDate : std::string();
    // From here the billing record decides the client and case, in the same padded form that
    // DoACase uses. WriteFeeCost, WriteCase and CaseStatusP all search with these two values.
    CurClient = Lj(rtl::Trim(bill.Text(BillFields().clientCode)), 7);
    CurCase = Rj(rtl::Trim(bill.Text(BillFields().caseSuffix)), 7);
    CurCaseKey = rtl::Trim(CurClient + CurCase);
    if (PostKind == 2 && !GetCaseInfo()) {
        AuditMessage = "Invoice " + trimmed + " cannot be posted because the case (" + TrimClient() + "-" + TrimCase() +
                       ") is missing or on hold.";
        return;
    }
    CurInvoice = invoice;
    // The status correction is written before InvoiceHub opens the transaction. It therefore stays
    // in the file even when the rest of the invoice is rolled back.
    if (!CheckPHBFlag()) return;
    MoveBillsFlag = ' ';
    unit_ = TCaseRec();
    if (StopRequested || !InvoiceHub() || StopRequested) {
        Rollback();
        InvoiceMarked = false;
        return;
    }
    // The unit goes into the case record inside FinishInvoice, and everything becomes lasting in
    // Commit. Only then are the run totals raised. AuditMessage is cleared so that the caller
    // writes a posted line, while a failure leaves its message and clears InvoiceMarked.
    if (FinishInvoice() && Commit()) {
        RunTotals.Add(unit_);
        AnythingPosted = true;
        AuditKeyText = std::string(20, ' ');
        AuditInvText = std::string(8, ' ');
        AuditMessage.clear();
    } else {
        Rollback();
        InvoiceMarked = false;
    }
    unit_ = TCaseRec();
}

bool TPostEngine::CheckPHBFlag() {
    const std::string head = "Unable to post Invoice # " + CurInvoice + ". " + "Unable to correct the PHB status byte";
    try {
        std::vector<TBillRec> records;
        BillByInvTB.FindNearest({CurInvoice});
        // Every record of the invoice is read, payments included, because IsPaidInFull judges them
        // together. The corrected status is then written to the billing record alone.
        while (!BillByInvTB.Eof() && FieldBytes(BillByInvTB, "Invoice Number") == CurInvoice) {
            records.emplace_back(RecordOf(BillByInvTB));
            BillByInvTB.Next();
        }
        const auto b = std::find_if(records.begin(), records.end(), [](const TBillRec& r) { return r.Type() == 'B'; });
        const char status = b == records.end() ? ' ' : b->Status();
        const bool paid = IsPaidInFull(records);
        const char corrected = CorrectedStatus(status, paid);
        // Most of the work ends here for a correct status: no lock is taken and nothing is
        // written.
        if (corrected == status) return true;
        if (!BillByInvTB.FindKey({CurInvoice, "B"})) {
            AuditMessage = head + " because " + "the billing transaction for this invoice in " + p_.DataFolder +
                           "\\Bill.lf does not exist.";
            return false;
        }
        Arm(InvoiceQuestion("access a transaction for invoice # " + rtl::Trim(CurInvoice) + " in file ", "\\Bill.lf.", false));
        try {
            // Gone while this station waited for it: another station has posted the
            // invoice, and there is nothing left to do here.
            if (!LockAfresh(BillByInvTB)) return false;
        } catch (const std::exception& e) {
            ui_.SetBusy(false);
            AuditMessage = head + " because " + "File " + p_.DataFolder + "\\Bill.lf cannot be put in edit mode." + e.what();
            return false;
        }
        // The correction starts from the status the file holds now.
        const char fresh = TBillRec(RecordOf(BillByInvTB)).Status();
        const char correctedNow = CorrectedStatus(fresh, paid);
        if (correctedNow == fresh) {
            CancelEdit(BillByInvTB);
            return true;
        }
        try {
            BillByInvTB.FieldByName("Status").SetAsString(std::string(1, correctedNow));
            Write("status", [this] { BillByInvTB.Post(); });
        } catch (const std::exception& e) {
            CancelEdit(BillByInvTB);
            AuditMessage = head + " because " + "cannot write to File " + p_.DataFolder + "\\Bill.lf." + e.what();
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        CancelEdit(BillByInvTB);
        AuditMessage = head + ". " + e.what();
        return false;
    }
}

bool TPostEngine::InvoiceHub() {
    if (PaymentCutoffDate.empty()) PaymentCutoffDate = p_.PostTranDateEnd;
    if (!Begin("Unable to do  'StartTransaction' in Invoicehub - Invoice # " + rtl::Trim(CurInvoice))) return false;
    const std::string question = InvoiceQuestion("access transactions for invoice # " + rtl::Trim(CurInvoice) + " in file ", "\\Bill.lf.", false);
    try {
        // The billing record's own new mark comes first: the records of another type
        // that stand before it in the invoice's order take that mark, never one left
        // over from another invoice.
        if (!BillByInvTB.FindKey({CurInvoice, "B"})) return false;
        const TBillRec billing(RecordOf(BillByInvTB));
        // The mark depends on the billing's own state: blank or already H gives H, anything else
        // gives B. It is handed to PostedStatus for the invoice's records.
        const char billingMark = billing.Status() == ' ' ? 'H' : billing.Status() == 'H' ? 'H' : 'B';

        // A record to mark: blank or marked paid, and for one other than the billing record
        // dated no later than the payment cut-off. Its type does not matter: a record
        // outside "BPAR" is marked with its invoice and counts in no total.
        const auto markable = [this](const TBillRec& bill) {
            const char status = bill.Status();
            return (status == ' ' || status == 'P') &&
                   (bill.Type() == 'B' || bill.Text(BillFields().transactionDate) <= PaymentCutoffDate);
        };
        BillByInvTB.FindNearest({CurInvoice});
        while (!StopRequested && !BillByInvTB.Eof() && FieldBytes(BillByInvTB, "Invoice Number") == CurInvoice) {
            TBillRec bill(RecordOf(BillByInvTB));
            bool locked = false;
            if (markable(bill)) {
                // Another station may have marked or moved the record since it was read:
                // it counts as the file holds it under its lock, and one done there is
                // left as done.
                Arm(question);
                try {
                    if (!LockAfresh(BillByInvTB)) {
                        BillByInvTB.Next();
                        ui_.ProcessMessages();
                        continue;
                    }
                } catch (const std::exception& e) {
                    ui_.SetBusy(false);
                    AuditMessage = "Unable to post Invoice # " + CurInvoice + ". " + "File " + p_.DataFolder +
                                   "\\Bill.lf cannot be put in edit mode. " + e.what();
                    return false;
                }
                bill = TBillRec(RecordOf(BillByInvTB));
                // The tests are repeated on the record as read under the lock. If it no longer
                // belongs to the invoice or was marked meanwhile, the edit is cancelled and the
                // record is not counted.
                locked = bill.Text(BillFields().invoiceNumber) == CurInvoice && markable(bill);
                if (!locked) CancelEdit(BillByInvTB);
            }
            const char status = bill.Status();
            const bool isBilling = bill.Type() == 'B';
            if (status != ' ' && status != 'P' && status != 'B') {
                BillByInvTB.Next();
                ui_.ProcessMessages();
                continue;
            }
            if (!isBilling && bill.Text(BillFields().transactionDate) > PaymentCutoffDate) {
                // A payment after the cut-off keeps the whole invoice out of history. The N holds
                // whichever record comes first: a later billing does not turn it into Y, and a Y
                // set earlier is overwritten here.
                MoveBillsFlag = 'N';
                BillByInvTB.Next();
                continue;
            }
            if (isBilling) {
                // A billing marked P or B allows the move to history unless a late payment has
                // ruled it out. A blank one gives N: the invoice's records are marked and counted,
                // but they stay in the Bill file for now.
                if (status != ' ') {
                    if (MoveBillsFlag != 'N') MoveBillsFlag = 'Y';
                } else {
                    MoveBillsFlag = 'N';
                }
            }
            // Records reaching this point unlocked, such as those already marked B, have had their
            // say on MoveBillsFlag and go no further. They were not marked in this run, so adding
            // them would count their amounts again.
            if (!locked) {
                BillByInvTB.Next();
                ui_.ProcessMessages();
                continue;
            }
            AddToUnit(bill);
            try {
                BillByInvTB.FieldByName("Status").SetAsString(std::string(1, PostedStatus(bill, isBilling, billingMark, false)));
                Arm(question);
                Write("mark", [this] { BillByInvTB.Post(); });
            } catch (const std::exception& e) {
                AuditMessage = "Unable to post Invoice # " + CurInvoice + "because" + " cannot be write to file " +
                               p_.DataFolder + "\\Bill.lf. " + e.what();
                return false;
            }
            InvoiceMarked = true;
            BillByInvTB.Next();
            ui_.ProcessMessages();
        }
    } catch (const std::exception& e) {
        AuditMessage = "Unable to post Invoice # " + CurInvoice + ". " + e.what();
        return false;
    }
    // An invoice where nothing was newly marked returns false, and the caller rolls back without
    // moving fees or writing the case.
    return InvoiceMarked && !StopRequested;
}

bool TPostEngine::FinishInvoice() {
    ui_.ShowProgress(" " + TrimClient() + "-" + TrimCase(), " Invoice # " + rtl::Trim(CurInvoice));
    // The order matters. Fees and costs add to the unit, so they move before WriteCase stores it.
    // The close check comes last, because it looks at the new case totals and at whether the Bill
    // and Fee files still hold records of the case.
    if (!WriteFeeCost()) return false;
    if (MoveBillsFlag == 'Y' && !WriteHist()) return false;
    if (CaseTotalsPending && !WriteCase()) return false;
    // Closing the case belongs to the invoice that settles it: when the close cannot be
    // written the invoice is rolled back too, so that the next run posts it and closes.
    if (CaseKeyTB.FindKey({CurClient, CurCase}) && ClosesWhenSettled(TCaseRec(RecordOf(CaseKeyTB))) && !CaseStatusP())
        return false;
    CaseTotalsPending = false;
    MoveBillsFlag = ' ';
    ui_.ProcessMessages();
    return !StopRequested;
}

bool TPostEngine::WriteFeeCost() {
    const std::string question = InvoiceQuestion("access transactions for invoice # " + rtl::Trim(CurInvoice) + " in file ", "\\Fee.lf.", false);
    const std::string head = "Unable to post Invoice # " + CurInvoice;
    MoveStage stage = MoveStage::None;
    // Trust moves with its case, not its invoice; and only the invoice's own case's
    // transactions move with it (the file's header record never does).
    const auto moves = [this](const TFeeRec& fee) {
        const FeeLayout& l = FeeFields();
        return fee.Text(l.invoiceNumber) == CurInvoice && fee.Text(l.type) != "T" &&
               rtl::Trim(fee.Text(l.clientCode)) == TrimClient() && rtl::Trim(fee.Text(l.caseSuffix)) == TrimCase();
    };
    try {
        // An invoice without fee or cost records is not a failure; it has nothing to move.
        if (!FeeByInvTB.FindKey({CurInvoice})) return true;
        while (!FeeByInvTB.Eof() && FieldBytes(FeeByInvTB, "Invoice Number") == CurInvoice) {
            // The same test runs twice: here without a lock, to step over records that stay, and
            // again in take on the locked bytes, where the decision counts.
            if (!moves(TFeeRec(RecordOf(FeeByInvTB)))) {
                FeeByInvTB.Next();
                continue;
            }
            const auto take = [&](const std::string& fresh) { return moves(TFeeRec(fresh)) ? std::optional(fresh) : std::nullopt; };
            if (MoveRecord(FeeByInvTB, HFeeTB, {question, question}, stage, take,
                           [&](const std::string& moved) { AddToUnit(TFeeRec(moved)); }))
                InvoiceMarked = true;
        }
    } catch (const std::exception& e) {
        // Cancels the half-made history record. The source record and the open transaction are
        // dealt with by Rollback in DoThisInvoice once false is returned.
        CancelEdit(HFeeTB);
        switch (stage) {
            case MoveStage::Append:
                AuditMessage = head + ". " + "File " + p_.DataFolder + "\\Hfee.lf cannot be put in insert mode. " + e.what();
                break;
            case MoveStage::Post: AuditMessage = head + " to file " + p_.DataFolder + "\\Hfee.lf. " + e.what(); break;
            case MoveStage::Delete:
                ui_.SetBusy(false);
                AuditMessage = head + ". " + "Can't delete record in file " + p_.DataFolder + "\\Fee.lf. " + e.what();
                break;
            default:
                AuditMessage = head + ". " + "Can't add/delete records in files " + p_.DataFolder + "\\Fee.lf or " +
                               p_.DataFolder + "\\HFee.lf. " + e.what();
        }
        return false;
    }
    return true;
}

bool TPostEngine::WriteHist() {
    const std::string invoice = rtl::Trim(CurInvoice);
    const std::string head = "Unable to post transactions for invoice " + invoice;
    MoveStage stage = MoveStage::None;
    try {
        const TMoveQuestions questions{InvoiceQuestion("write transactions for invoice " + invoice + " to file ", "\\Hbill.lf.", true),
                                       InvoiceQuestion("delete transactions for invoice " + invoice + " from file ", "\\Bill.lf.", true)};
        const auto take = [this](const std::string& fresh) {
            return TBillRec(fresh).Text(BillFields().invoiceNumber) == CurInvoice ? std::optional(fresh) : std::nullopt;
        };
        BillByInvTB.FindNearest({CurInvoice});
        while (!BillByInvTB.Eof() && FieldBytes(BillByInvTB, "Invoice Number") == CurInvoice)
            MoveRecord(BillByInvTB, HBillTB, questions, stage, take, [](const std::string&) {});
    } catch (const std::exception& e) {
        CancelEdit(HBillTB);
        if (stage == MoveStage::Delete)
            AuditMessage = head + " because can't delete records from file " + p_.DataFolder + "\\Bill.lf. " + e.what();
        else if (stage == MoveStage::Post)
            AuditMessage = head + " because can't write to file " + p_.DataFolder + "\\HBill.lf. " + e.what();
        else
            AuditMessage = head + " because can't put file " + p_.DataFolder + "\\HBill.lf into insert mode. " + e.what();
        return false;
    }
    return true;
}

bool TPostEngine::WriteCase() {
    const std::string invoice = rtl::Trim(CurInvoice);
    const std::string cancel = "Selecting 'CANCEL' means that invoice " + invoice + " will not be posted.";
    const std::string closing = "You may attempt to post this invoice at a later time.";
    const std::string matter = TrimClient() + "-" + TrimCase();
    try {
        if (!CaseKeyTB.FindKey({CurClient, CurCase})) throw std::runtime_error("Case " + matter + " is not a valid case.");
        Arm(LockQuestion("access the matter " + matter + " in file ", p_.DataFolder + "\\YCase.lf.", cancel, closing));
    } catch (const std::exception&) {
        CaseTotalsPending = false;
        AuditMessage = "Invoices for this case " + CurCaseKey + " may not be posted at this time.";
        return false;
    }
    try {
        CaseKeyTB.Edit();
    } catch (const std::exception&) {
        CaseTotalsPending = false;
        AuditMessage = "Unable to post invoice #" + invoice + " because file " + p_.DataFolder + "\\YCase.lf can't be put into edit mode.";
        return false;
    }
    try {
        // Runs after Edit, so AddUnitToCase adds to the totals the case holds while it is in edit
        // mode. Adding to a copy read earlier could overwrite what another station had posted in
        // between.
        if (!AddUnitToCase()) throw std::runtime_error("Value exceeds allowable range.");
        Arm(LockQuestion("write to case " + matter + " in file ", p_.DataFolder + "\\YCase.lf.", cancel, closing));
        Write("case", [this] { CaseKeyTB.Post(); });
    } catch (const std::exception& e) {
        CancelEdit(CaseKeyTB);
        CaseTotalsPending = false;
        AuditMessage = "Unable to post invoice #" + invoice + " because " + "can't write to file " + p_.DataFolder + "\\YCase.lf";
        return false;
    }
    CaseTotalsPending = false;
    return true;
}

// Amounts are whole hundredths, so comparing with zero is exact. The tests are on sums: 100.00 in
// one column and -100.00 in another cancel out. Trust debits and credits are added, so they
// balance when they carry opposite signs.
bool TPostEngine::CaseIsSettled(const TCaseRec& c) {
    const CaseLayout& l = CaseFields();
    Hundredths total = 0;
    for (size_t g = 0; g < 4; ++g)
        for (size_t col = 0; col < kColumns; ++col)
            if (g < 3 || col < kColumns - 1) total += c.Scaled(l.byGroup[g][col]);
    // Compares column 5 of the second group with column 5 of the fourth. With 50000 in the first
    // and 20000 in the second, 30000 is left, and the case is not settled even if the total is
    // zero.
    const Hundredths retainerLeft = c.Scaled(l.byGroup[1][5]) - c.Scaled(l.byGroup[3][5]);
    return total == 0 && c.Scaled(l.trustDebits) + c.Scaled(l.trustCredits) == 0 && retainerLeft == 0;
}

bool TPostEngine::CaseStatusP() {
    const std::string matter = TrimClient() + "-" + TrimCase();
    try {
        if (!CaseKeyTB.FindKey({CurClient, CurCase})) {
            AuditMessage = "Unable to change the case status code 'P' to an 'X' because can't find case " + matter + ".";
            return false;
        }
        TCaseRec c(RecordOf(CaseKeyTB));
        // True from this method means that there was no error, not that the case was closed. A
        // case that does not qualify, still has Bill or Fee records, or has a balance also returns
        // true, so the invoice can be committed.
        if (!ClosesWhenSettled(c)) return true;
        const auto holdsCase = [this](TTable& t) {
            // FindNearest may stop on a neighbouring case, so client and case are compared before
            // the answer counts. These searches move the by-case cursors, whose walks have to
            // start afresh afterwards.
            t.FindNearest({CurClient, CurCase});
            return !t.Eof() && rtl::Trim(t.FieldByName("Client Code").AsBytes()) == TrimClient() &&
                   rtl::Trim(t.FieldByName("Case Suffix").AsBytes()) == TrimCase();
        };
        if (holdsCase(BillByCaseTB) || holdsCase(FeeByCaseTB) || !CaseIsSettled(c)) return true;
        try {
            CaseKeyTB.Edit();
        } catch (const std::exception& e) {
            AuditMessage = "Unable to close the case " + matter + " because can't put it in edit mode. " + e.what();
            return false;
        }
        try {
            // The record is read again once the edit is open, so CloseCase changes the current
            // contents and not the copy read for the checks above.
            c = TCaseRec(RecordOf(CaseKeyTB));
            CloseCase(c, p_.WorkingDate);
            StoreRecord(CaseKeyTB, c.Bytes());
            Write("case close", [this] { CaseKeyTB.Post(); });
        } catch (const std::exception& e) {
            CancelEdit(CaseKeyTB);
            AuditMessage = "Unable to close the case " + matter + " because can't write to it. " + e.what();
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        AuditMessage = "Unable to change case status code of case " + matter + " because of error  " + e.what();
        return false;
    }
}

// ---- the case's trust and retainer step ----------------------------------------------------

bool TPostEngine::DoTrust() {
    if (!Begin("Unable to do  'StartTransaction' in DoTrust - Case " + TrimClient() + "-" + TrimCase() + ".")) return false;
    const std::string matter = TrimClient() + "-" + TrimCase();
    const std::string cancel = "Selecting 'CANCEL' means that trust transactions will not be posted for this case.";
    const std::string later = "You may attempt to post them at a later time.";
    try {
        const TMoveQuestions questions{
            LockQuestion("write trust transactions for case " + matter + " to file ", p_.DataFolder + "\\HFee.lf.", cancel, later),
            LockQuestion("delete trust transactions for case " + matter + " from file ", p_.DataFolder + "\\Fee.lf.", cancel, later)};
        // Trust entries are limited by the begin billing date and the end transaction date, both
        // included. The invoice number plays no part, which is why WriteFeeCost leaves type T to
        // this step.
        const auto moves = [this](const TFeeRec& fee) {
            const FeeLayout& l = FeeFields();
            const std::string date = fee.Text(l.transactionDate);
            return rtl::Trim(fee.Text(l.clientCode)) == TrimClient() && rtl::Trim(fee.Text(l.caseSuffix)) == TrimCase() &&
                   fee.Text(l.type) == "T" && date >= p_.PostBillDateBeg && date <= p_.PostTranDateEnd;
        };
        const auto take = [&](const std::string& fresh) { return moves(TFeeRec(fresh)) ? std::optional(fresh) : std::nullopt; };
        // The key places the cursor on the first T record of the case, and the loop ends as soon
        // as client, case or type changes.
        FeeByCaseTB.FindNearest({CurClient, CurCase, "T"});
        while (!FeeByCaseTB.Eof() && rtl::Trim(FeeByCaseTB.FieldByName("Client Code").AsBytes()) == TrimClient() &&
               rtl::Trim(FeeByCaseTB.FieldByName("Case Suffix").AsBytes()) == TrimCase() &&
               FieldBytes(FeeByCaseTB, "Type") == "T") {
            if (!moves(TFeeRec(RecordOf(FeeByCaseTB)))) {
                FeeByCaseTB.Next();
                continue;
            }
            MoveStage stage = MoveStage::None;
            MoveRecord(FeeByCaseTB, HFeeTB, questions, stage, take, [&](const std::string& moved) { AddToUnit(TFeeRec(moved)); });
        }
    } catch (const std::exception&) {
        // The exception's text is dropped here. The caller rolls back and writes its own report
        // line naming the case.
        CancelEdit(HFeeTB);
        return false;
    }
    return true;
}

bool TPostEngine::DoUnalRet() {
    if (!Begin("Unable to do  'StartTransaction' in DoUnalRet - Case " + TrimClient() + "-" + TrimCase() + ".")) return false;
    const std::string matter = TrimClient() + "-" + TrimCase();
    const std::string later = "You may attempt to post them at a later time.";
    try {
        const TMoveQuestions questions{
            LockQuestion("write trust and/or unallocated retainer transfer transactions for case " + matter + " to file ",
                         p_.DataFolder + "\\Hbill.lf.",
                         "Selecting 'CANCEL' means that trust and/or unallocated retainer transfer transactions will not be posted for this case.",
                         later),
            LockQuestion("delete unallocated retainer transfer transactions for case " + matter + " from file ",
                         p_.DataFolder + "\\Bill.lf.",
                         "Selecting 'CANCEL' means that trust and/or unallocated retainer transfer transactions will not be posted for this case .",
                         later)};
        // Unlike trust, retainer transfers have no lower date limit: everything up to the end
        // transaction date that IsUnallocatedRetainer accepts is moved.
        const auto moves = [this](const TBillRec& bill) {
            const BillLayout& l = BillFields();
            return rtl::Trim(bill.Text(l.clientCode)) == TrimClient() && rtl::Trim(bill.Text(l.caseSuffix)) == TrimCase() &&
                   bill.Text(l.transactionDate) <= p_.PostTranDateEnd && IsUnallocatedRetainer(bill);
        };
        const auto take = [&](const std::string& fresh) -> std::optional<std::string> {
            TBillRec bill(fresh);
            if (!moves(bill)) return std::nullopt;
            // The status is set in the copy before it goes into history, so the Bill record needs
            // no separate marking before it is deleted. The changed bytes are also the ones added
            // to the unit.
            bill.SetStatus('H');
            return bill.Bytes();
        };
        BillByCaseTB.FindNearest({CurClient, CurCase, "R"});
        while (!BillByCaseTB.Eof() && rtl::Trim(BillByCaseTB.FieldByName("Client Code").AsBytes()) == TrimClient() &&
               rtl::Trim(BillByCaseTB.FieldByName("Case Suffix").AsBytes()) == TrimCase() &&
               FieldBytes(BillByCaseTB, "Transaction Date") <= p_.PostTranDateEnd) {
            if (!moves(TBillRec(RecordOf(BillByCaseTB)))) {
                BillByCaseTB.Next();
                continue;
            }
            MoveStage stage = MoveStage::None;
            MoveRecord(BillByCaseTB, HBillTB, questions, stage, take, [&](const std::string& moved) { AddToUnit(TBillRec(moved)); });
        }
    } catch (const std::exception&) {
        CancelEdit(HBillTB);
        return false;
    }
    return true;
}

// Fills the Audit fields and leaves the reporting to DoACase, which rolls back and writes the line
// when WriteTrUnCase returns false.
void TPostEngine::CaseNotFound() {
    AuditKeyText = CurCaseKey;
    AuditInvText = std::string(8, ' ');
    AuditMessage = "Case " + CurCaseKey + " is not a valid case. " +
                   "Trust and/or unallocated retainer transactions may not be posted for this case. ";
    CaseTotalsPending = false;
}

// Writes the trust and retainer unit into the case, as WriteCase does for an invoice. It has to
// run inside the transaction that moved the records, so that moves and totals are saved or undone
// together. Each failure leaves its text in the Audit fields for the report line.
bool TPostEngine::WriteTrUnCase() {
    AuditMessage.clear();
    const std::string matter = TrimClient() + "-" + TrimCase();
    if (!CaseKeyTB.FindKey({CurClient, CurCase})) {
        CaseNotFound();
        return false;
    }
    // Shared exit for both failing steps: it drops the edit and fills the Audit fields, with the
    // case key right-justified to 20. The transaction is left to the caller, which rolls it back
    // on false.
    const auto fail = [this](const std::string& tail) {
        CancelEdit(CaseKeyTB);
        CaseTotalsPending = false;
        AuditKeyText = Rj(CurCaseKey, 20);
        AuditInvText = std::string(8, ' ');
        AuditMessage = "Unable to post trust transactions for case " + CurCaseKey + tail;
        return false;
    };
    try {
        Arm(LockQuestion("access the matter " + matter + " in file ", p_.DataFolder + "\\YCase.lf.",
                         "Selecting 'CANCEL' means that trust and/or unallocated retainer transactions for this case will not be posted.",
                         "You may attempt to post this invoice at a later time."));
        CaseKeyTB.Edit();
    } catch (const std::exception&) {
        return fail(" because can't put the file " + p_.DataFolder + "\\Ycase.lf in edit mode.");
    }
    try {
        if (!AddUnitToCase()) throw std::runtime_error("Value exceeds allowable range.");
        Arm(LockQuestion("write to matter " + matter + " in file ", p_.DataFolder + "\\YCase.lf.",
                         "Selecting 'CANCEL' means that trust and/or unallocated retainer transfers for this case will not be posted.",
                         "You may attempt to post this invoice at a later time."));
        Write("case", [this] { CaseKeyTB.Post(); });
    } catch (const std::exception&) {
        return fail(" because can't write to file " + p_.DataFolder + "\\Ycase.lf");
    }
    CaseTotalsPending = false;
    return true;
}

}  // namespace billing
