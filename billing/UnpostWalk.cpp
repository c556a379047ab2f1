/*
 * Turns a selection (a list of cases, a list of invoices or a range of cases) into runner passes
 * of at most one invoice, and hands what came back to the audit trail. A walk finds the cases or
 * invoices, SetParameters2 fills the shared run_, and OnePass calls the runner and reads its
 * results from the same run_. The walk's own tables are read-only, so changes to the billing files
 * are left to the runner. EndProgram and AbortRequested carry a failure or an interruption back
 * up, and the loops test Stopping() before they go on. UnpostKind, the trust dates and the invoice
 * count must be in run_ before a pass starts.
 */
#include "billing/UnpostWalk.h"

#include <algorithm>
#include <cctype>

#include "billing/PostEngine.h"
#include "billing/TableBytes.h"
#include "billing/UnpostAudit.h"
#include "billing/UnpostEngine.h"
#include "core/BtrFiles.h"
#include "core/QvGlobals.h"
#include "platform/fs/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"

namespace billing {

namespace {

using titan::TTable;

// A start at or past the end gives an empty string, where substr would throw for a start past it;
// a short rest comes back as it is. Short list entries and command lines can therefore be cut
// without a length check.
std::string Cut(const std::string& s, size_t from, size_t n) { return from < s.size() ? s.substr(from, n) : std::string(); }
std::string FieldText(TTable& t, const char* name) { return t.FieldByName(name).AsBytes(); }
std::string Upper(std::string s) {
    // The cast to unsigned char keeps characters above 127 from reaching toupper as negative
    // values, for which it is undefined.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The invoice number as the Invoice Number field holds it.
std::string InvoiceKey(const std::string& invoice) { return RightIn(rtl::Trim(invoice), 8); }

}  // namespace

void TSeamUnpostWalkUi::ShowError(const std::string& text) { ui::MessageDlg(text, ui::mtError, ui::MsgDlgButtons{ui::mbOK}); }
void TSeamUnpostWalkUi::ShowMessage(const std::string& text) { ui::ShowMessage(text); }
void TSeamUnpostWalkUi::ShowInformation(const std::string& text) {
    ui::MessageDlg(text, ui::mtInformation, ui::MsgDlgButtons{ui::mbOK});
}

// The extension alone decides, in upper or lower case: "open.lic" is a case list, anything else is
// read as a list of invoices. The size test keeps size() - 4 from wrapping on names shorter than
// four characters.
bool IsCaseList(const std::string& listFile) {
    const std::string name = Upper(listFile);
    return name.size() >= 4 && name.compare(name.size() - 4, 4, ".LIC") == 0;
}

TUnpostWalk::TUnpostWalk(TUnpostSelection selection, TUnpostRun& run, TUnpostPassRunner& runner, TUnpostAudit* audit,
                         TUnpostWalkUi& ui)
    : sel_(std::move(selection)), run_(run), runner_(runner), audit_(audit), ui_(ui) {
    MatterTB.Name = "MatterTB";
    Bill1TB.Name = "Bill1TB";
    HBill1TB.Name = "HBill1TB";
    Bill3TB.Name = "Bill3TB";
    HBill3TB.Name = "HBill3TB";
    RepListTB.Name = "RepListTB";
    for (TTable* t : {&MatterTB, &Bill1TB, &HBill1TB, &Bill3TB, &HBill3TB, &RepListTB}) t->ReadOnly = true;
    // CollectInvoices returns nothing without IncludePAR, so a selection of billings has to switch
    // it on to find its invoices.
    if (sel_.IncludeBFC) sel_.IncludePAR = true;
    const std::string& d = sel_.DataFolder;
    MatterTB.SetTableName(d + "\\Ycase.lf;RES:YCase");
    // Two table objects share each billing file so that each keeps its own index and position:
    // index 1 to scan a case, index 3 to look up an invoice.
    for (TTable* t : {&Bill1TB, &Bill3TB}) t->SetTableName(d + "\\Bill.lf;RES:Bills");
    for (TTable* t : {&HBill1TB, &HBill3TB}) t->SetTableName(d + "\\HBill.lf;RES:Bills");
}

TUnpostWalk::~TUnpostWalk() {
    for (TTable* t : {&MatterTB, &Bill1TB, &HBill1TB, &Bill3TB, &HBill3TB, &RepListTB}) {
        // Close may throw, and an exception leaving a destructor would end the program; each table
        // has its own try, so one failure does not keep the rest from being closed.
        try {
            t->Close();
        } catch (...) {
        }
    }
}

// ---- the run ------------------------------------------------------------------------------

void TUnpostWalk::Run() {
    // ResetPass leaves UnpostResult and UnpostFatal alone, so they are cleared here, once for the
    // run.
    run_.UnpostResult.clear();
    run_.UnpostFatal = false;
    // These trust dates hold for the range and invoice-list walks; CaseListWalk replaces them with
    // those of each entry.
    run_.UnpostTrustBegDate = sel_.StartDate;
    run_.UnpostTrustEndDate = sel_.EndDate;
    NewUnPostProcessing();
}

void TUnpostWalk::NewUnPostProcessing() {
    Unposted = false;
    run_.UnpostEngineFromReport = sel_.UnpostFromReport;
    try {
        if (sel_.UnpostSelMode == "L") {
            if (IsCaseList(sel_.UnpostListFile)) CaseListWalk();
            else InvoiceListWalk();
        } else {
            RangeWalk();
        }
    } catch (const std::exception& e) {
        // An exception from a walk ends the walk but not this method, so the audit trail below is
        // still closed and the result still set.
        ui_.ShowError(e.what());
    }
    // Passes that found nothing to move back (a case without invoices, its trust
    // looked at) do not make the run one that unposted anything.
    if (!Unposted && !EndProgram && !sel_.CmdUnpostSilent) run_.UnpostResult = "no invs";
    if (audit_) audit_->EndUnpostAudit();
    // Comes after the "no invs" test on purpose: a run interrupted before it unposted anything
    // ends as "Terminated". A fatal pass keeps the runner's text, because EndProgram already
    // blocked "no invs".
    if (AbortRequested) {
        run_.UnpostResult = "Terminated";
        EndProgram = true;
    }
}

// Gives true with the table open on the index, or false after a message. A table already active is
// returned untouched, index included, so a table object must be asked for with the same index
// throughout, as the callers here do.
bool TUnpostWalk::OpenTable(TTable& table, const char* file, const std::string& index, const char* openText) {
    if (table.Active()) return true;
    const std::string& folder = sel_.DataFolder;
    if (!fs::FileExists(folder + file)) {
        ui_.ShowError("File " + folder + file + "  is missing. " + "\r\r" + ContactSuffix);
        return false;
    }
    try {
        table.Open();
        table.SetIndexName(index);
    } catch (const std::exception& e) {
        ui_.ShowError(std::string(e.what()) + "\r\r" + "Unable to open the " + folder + openText + ContactSuffix);
        return false;
    }
    return true;
}

bool TUnpostWalk::OpenListFile() {
    const std::string& file = sel_.UnpostListFile;
    std::string error;
    // Every outcome but Opened shows its message here, so callers just return on false.
    switch (OpenRunList(RepListTB, file, error)) {
    case TListOpen::Opened: return true;
    case TListOpen::Missing:
        ui_.ShowError("The list you chose, " + file + " is missing." + "\r\r" +
                      "The unpost from history by list can't continue without it." + "\r" +
                      "Choose another list or run using the range mode." + ContactSuffix);
        return false;
    case TListOpen::Unopenable:
        ui_.ShowMessage("Unable to open file " + file + "." + "\r\r" + "Unpost from history by list can't be run with this list." +
                        "\r\r" + error + ContactSuffix);
        return false;
    case TListOpen::Empty:
        ui_.ShowMessage("There are no entries in the list, " + file + "." + "\r" +
                        "Please choose another list or use the range mode.");
        return false;
    }
    return false;
}

// Mind the parameter order: the end of the range is given suffix first, then client, the reverse
// of its beginning. A single case is the range from itself to itself.
bool TUnpostWalk::SetMatterRangeNew(const std::string& begClient, const std::string& begSuffix,
                                    const std::string& endSuffix, const std::string& endClient) {
    try {
        // The old range goes first, since it was set for the previous entry and would otherwise
        // still confine the table while the index is selected.
        MatterTB.CancelRange();
        MatterTB.SetIndexName("1");
        MatterTB.SetRange({begClient, begSuffix}, {endClient, endSuffix});
    } catch (const std::exception& e) {
        ui_.ShowMessage(std::string("Error setting matter range\r\r") + e.what() + ContactSuffix);
        return false;
    }
    return true;
}

void TUnpostWalk::CaseListWalk() {
    if (!OpenTable(MatterTB, "\\YCase.lf", "1", "\\Ycase.lf file.")) return;
    ui_.ProcessMessages();
    if (!OpenListFile()) return;
    while (!RepListTB.Eof() && !Stopping()) {
        // SetParameters2 leaves a 2 standing and turns any other kind into 1, which is how a
        // case-list pass stays marked.
        run_.UnpostKind = 2;
        // Each entry carries its own billing-date range, which also bounds its trust.
        sel_.StartDate = run_.UnpostTrustBegDate = FieldText(RepListTB, "BegBillDate");
        // The dates go into sel_ as well as run_, because CollectInvoices takes its date bounds
        // from sel_.
        sel_.EndDate = run_.UnpostTrustEndDate = FieldText(RepListTB, "EndBillDate");
        const std::string entry = FieldText(RepListTB, "ListType");
        // Seven characters of client, then up to seven of suffix. "ABC    +" gives client "ABC"
        // and suffix "+", which stands for all cases of that client.
        const std::string client = LeftIn(rtl::Trim(Cut(entry, 0, 7)), 7);
        const std::string suffix = rtl::Trim(Cut(entry, 7, 7));
        if (suffix != "+") {
            const std::string key = RightIn(suffix, 7);
            // A case that is not in the file gives an empty range, and the entry is passed over
            // without a message.
            if (SetMatterRangeNew(client, key, key, client) && !MatterTB.Eof()) ProcessOneMatter();
        } else {
            // A single-case entry before this one leaves its range set, and FindNearest would then
            // search inside that case alone.
            MatterTB.CancelRange();
            MatterTB.FindNearest({client, ""});
            // FindNearest stops at the nearest following record when the client has none, so the
            // client found must be compared before it is used.
            if (MatterTB.Eof() || rtl::Trim(FieldText(MatterTB, "Client Code")) != rtl::Trim(client)) {
                ui_.ShowInformation("The client " + rtl::Trim(client) + " does not have any cases.  It will be bypassed.");
            } else {
                // Index 1 keeps a client's cases together, so the first record of another client
                // ends the loop.
                while (!MatterTB.Eof() && !Stopping() && rtl::Trim(FieldText(MatterTB, "Client Code")) == rtl::Trim(client)) {
                    ProcessOneMatter();
                    MatterTB.Next();
                }
            }
        }
        if (Stopping()) break;
        RepListTB.Next();
    }
}

void TUnpostWalk::InvoiceListWalk() {
    if (!OpenListFile()) return;
    if (!OpenTable(Bill3TB, "\\Bill.lf", "3", "\\Bill.lf file. (Index=3)")) return;
    if (!OpenTable(HBill3TB, "\\HBill.lf", "3", "\\HBill.lf file. (Index=3)")) return;
    std::vector<std::string> seen;
    while (!RepListTB.Eof() && !Stopping()) {
        run_.UnpostKind = 0;
        const std::string invoice = InvoiceKey(FieldText(RepListTB, "ListType"));
        // Moves on before the checks, so that each continue below goes to the next entry instead
        // of repeating this one.
        RepListTB.Next();
        // A blank entry is no invoice: as a key it would take every blank-invoice
        // record of every case.
        if (rtl::Trim(invoice).empty()) continue;
        // Compared as keys, so "123" and "  123" count as one invoice. The key is noted before the
        // case lookup, which also limits the message about missing records to once per invoice.
        if (std::find(seen.begin(), seen.end(), invoice) != seen.end()) continue;
        seen.push_back(invoice);
        std::string client, suffix;
        if (!InvoiceCase(invoice, client, suffix)) {
            ui_.ShowInformation("The invoice " + rtl::Trim(invoice) + " has no billing records.  It will be bypassed.");
            continue;
        }
        SetParameters2(invoice, client, suffix);
        ui_.ProcessMessages();
    }
}

// The case of a listed invoice, as its pass takes it, from the invoice's records in the
// current file or in history. Their statuses do not matter: whatever of the invoice is
// posted comes back in its pass, and the pass brings back its case's unallocated
// transfers too.
bool TUnpostWalk::InvoiceCase(const std::string& invoice, std::string& client, std::string& suffix) {
    // Whether the record found is the billing record itself does not matter here; any record of
    // the invoice names its case.
    const std::optional<TInvoiceRecord> found = FindInvoiceRecord(Bill3TB, HBill3TB, invoice);
    if (!found) return false;
    client = found->record.Text(BillFields().clientCode);
    suffix = found->record.Text(BillFields().caseSuffix);
    return true;
}

void TUnpostWalk::RangeWalk() {
    if (!OpenTable(MatterTB, "\\YCase.lf", "1", "\\Ycase.lf file.")) return;
    const std::string& beg = sel_.UnpostBegClientCase;
    const std::string& end = sel_.UnpostEndClientCase;
    // The same layout as a case-list entry: client in the first seven characters, suffix in the
    // next seven.
    const std::string begClient = LeftIn(rtl::Trim(Cut(beg, 0, 7)), 7), begSuffix = RightIn(rtl::Trim(Cut(beg, 7, 7)), 7);
    if (rtl::Trim(end).empty()) {
        // No end given: every case from the beginning on.
        MatterTB.CancelRange();
        MatterTB.SetIndexName("1");
        // The beginning case need not exist; the walk starts at the next one in index order.
        MatterTB.FindNearest({begClient, begSuffix});
    } else if (!SetMatterRangeNew(begClient, begSuffix, RightIn(rtl::Trim(Cut(end, 7, 7)), 7),
                                  LeftIn(rtl::Trim(Cut(end, 0, 7)), 7))) {
        return;
    }
    // Setting it once before the loop is enough: SetParameters2 makes it 1, and it stays 1 for the
    // cases that follow.
    run_.UnpostKind = 0;
    while (!MatterTB.Eof() && !Stopping()) {
        ProcessOneMatter();
        if (Stopping()) break;
        MatterTB.Next();
    }
}

bool TUnpostWalk::CaseOk() {
    // With all three filters blank, each case passes without its attorney and billing code fields
    // being read.
    if (rtl::Trim(sel_.UnpostRa1).empty() && rtl::Trim(sel_.UnpostCca).empty() && rtl::Trim(sel_.UnpostBcc).empty())
        return true;
    return CaseFilterOk(sel_.UnpostRa1, sel_.UnpostCca, sel_.UnpostBcc, FieldText(MatterTB, "Resp Atty 1"),
                        FieldText(MatterTB, "Client Coord Atty"), FieldText(MatterTB, "Fee BCC"), FieldText(MatterTB, "Cost BCC"));
}

void TUnpostWalk::ProcessOneMatter() {
    if (!CaseOk()) return;
    CurClient = FieldText(MatterTB, "Client Code");
    CurMatter = FieldText(MatterTB, "Case Suffix");
    UnpostInvList = CollectInvoices(CurClient, CurMatter);
    // A case without an invoice still has its trust activity and its transactions
    // without billing: one pass without invoice.
    if (UnpostInvList.empty() && (sel_.IncludeTrust || sel_.CmdUnpostSilent)) UnpostInvList.push_back("-1");
    // The loop runs over the member itself, so nothing called from a pass may add to or clear
    // UnpostInvList.
    for (const std::string& invoice : UnpostInvList) {
        SetParameters2(invoice, CurClient, CurMatter);
        ui_.ProcessMessages();
        if (Stopping()) return;
    }
    UnpostInvList.clear();
}

// ---- the collection of a case's invoices ------------------------------------------------

std::vector<std::string> TUnpostWalk::CollectInvoices(const std::string& client, const std::string& suffix) {
    // UnpostInvList serves as the collecting list: AddInvoiceToList fills it during both scans,
    // and it is swapped out at the end.
    UnpostInvList.clear();
    if (!sel_.IncludePAR) return {};
    const std::string k1 = LeftIn(Cut(client, 0, 7), 7), k2 = RightIn(Cut(suffix, 0, 7), 7);
    const std::string from = sel_.StartDate, to = sel_.EndDate;
    const auto scan = [&](TTable& t, bool current) {
        // Index 1 holds a case's records together, so the scan starts at the nearest record and
        // stops at the first one of another case.
        t.FindNearest({k1, k2});
        while (!t.Eof() && rtl::Trim(FieldText(t, "Client Code")) == rtl::Trim(k1) &&
               rtl::Trim(FieldText(t, "Case Suffix")) == rtl::Trim(k2)) {
            // All fields are read before Next, since afterwards they would belong to the following
            // record; moving on here also lets each continue below go straight to the next record.
            const std::string status = FieldText(t, "Status"), date = FieldText(t, "Transaction Date");
            const std::string type = FieldText(t, "Type"), invoice = FieldText(t, "Invoice Number");
            t.Next();
            // In the current file just statuses B and H qualify; records in history are taken
            // whatever their status.
            if (current && status != "B" && status != "H") continue;
            // Dates compare as text, both ends included. An empty end date shuts out every dated
            // record, so the selection must supply one.
            if (date < from || date > to) continue;
            // With billings included, an invoice is chosen by the date of its type B record;
            // without them, by the dates of its other records. A January invoice paid in March is
            // thus found by a January range in the first case and by a March range in the second.
            if (sel_.IncludeBFC ? type != "B" : type == "B") continue;
            if (rtl::Trim(invoice).empty()) continue;
            AddInvoiceToList(invoice);
        }
    };
    if (!OpenTable(Bill1TB, "\\Bill.lf", "1", "\\Bill.lf file. (Index=1)")) return {};
    scan(Bill1TB, true);
    // If history cannot be opened, the invoices already found in the current file are given up
    // too.
    if (!OpenTable(HBill1TB, "\\HBill.lf", "1", "\\HBill.lf file. (Index=1)")) return {};
    scan(HBill1TB, false);
    std::vector<std::string> found;
    found.swap(UnpostInvList);
    return found;
}

void TUnpostWalk::AddInvoiceToList(const std::string& invoice) {
    // A command-line run accepts one invoice, the eight characters from offset 15 of its
    // parameter.
    if (sel_.CmdUnpostRun && rtl::Trim(invoice) != rtl::Trim(Cut(sel_.CmdUnpostParam, 15, 8))) return;
    const std::string key = InvoiceKey(invoice);
    const std::string begInv = rtl::Trim(sel_.UnpostBegInv), endInv = rtl::Trim(sel_.UnpostEndInv);
    // Right-aligned keys make text order follow number order: "     999" sorts before "    1000",
    // which unpadded text would reverse. Both bounds are included, and a blank one leaves that
    // side open.
    if (!begInv.empty() && key < InvoiceKey(begInv)) return;
    if (!endInv.empty() && key > InvoiceKey(endInv)) return;
    // Several payments of one invoice, or the invoice in both files, give one pass.
    if (std::find(UnpostInvList.begin(), UnpostInvList.end(), key) == UnpostInvList.end()) UnpostInvList.push_back(key);
}

// ---- the passes -----------------------------------------------------------------------------

void TUnpostWalk::SetParameters2(const std::string& invoice, const std::string& client, const std::string& matter) {
    // Just slot 0 is filled below, so numbers from an earlier pass must not linger in the others.
    for (std::string& slot : run_.UnpostInvNum) slot.clear();
    run_.UnpostInclBFC = sel_.IncludeBFC;
    run_.UnpostInclPAR = sel_.IncludePAR;
    std::vector<std::string> passes;
    if (sel_.CmdUnpostSilent) {
        // In a silent run the sequence number decides what is unposted: the collected entries
        // replace the invoice and case passed in. Without entries no pass runs.
        if (!CollectBySequenceNumber(passes)) return;
        run_.UnpostInvCount = 1;
    }
    run_.UnpostInvNum[0] = invoice;
    run_.UnpostClient = client;
    run_.UnpostMatter = matter;
    // Fixed wide bounds: the selection's dates have already chosen the invoices, and the trust
    // step has dates of its own.
    run_.UnpostBegDate = "010101";
    run_.UnpostEndDate = "999999";
    if (!sel_.CmdUnpostSilent) {
        // "-1" marks a pass without invoice. The count must be set before ResetPass, which marks
        // the slots in use from it.
        run_.UnpostInvCount = invoice == "-1" ? 0 : 1;
        // One empty entry gives the loop below its single turn; its text is not read outside a
        // silent run.
        passes.assign(1, std::string());
    }
    run_.UnpostInclTrust = sel_.UnpostFromReport && sel_.IncludeTrust;
    if (run_.UnpostKind != 2) run_.UnpostKind = 1;
    for (const std::string& entry : passes) {
        run_.ResetPass();
        if (sel_.CmdUnpostSilent) {
            // Offsets in an entry: invoice 0 to 7, client 8 to 14, suffix 15 to 21. The file
            // letter and date behind them are not used here.
            run_.UnpostInvNum[0] = Cut(entry, 0, 8);
            run_.UnpostClient = Cut(entry, 8, 7);
            run_.UnpostMatter = Cut(entry, 15, 7);
        }
        OnePass();
        if (Stopping()) return;
    }
}

void TUnpostWalk::OnePass() {
    ++PassCount;
    try {
        runner_.RunPass(run_);
    } catch (const std::exception& e) {
        ui_.ShowError(std::string(e.what()) + "\r\r" + "Please try your operation at a later time.");
        EndProgram = true;
        return;
    }
    // Failure and interruption are tested before anything is counted, so such a pass neither sets
    // Unposted nor gets a section in the audit trail.
    if (run_.UnpostFatal) {
        ui_.ShowError(run_.UnpostResult);
        EndProgram = true;
        return;
    }
    if (run_.UnpostResult == "Terminated") {
        AbortRequested = true;
        return;
    }
    // A pass that unposted nothing leaves no section.
    if (run_.NothingUnposted()) return;
    // A pass with an invoice gets here even when the runner left that invoice posted, because
    // NothingUnposted needs an invoice count of 0; the section can then show its status.
    Unposted = true;
    if (!audit_) return;
    run_.UnpostMoreToCome = run_.UnpostEngineFromReport;
    if (audit_->BeginUnpostAudit()) audit_->PrintUnpostSection(run_);
}

// The unattended run asked for with a lower-case "u": the invoices that share the
// sequence number of the command line, current-file ones first, each entry the invoice,
// the client and case suffix, and "C" or "H" for the file it was found in.
bool TUnpostWalk::CollectBySequenceNumber(std::vector<std::string>& entries) {
    entries.clear();
    // The sequence number is the eight characters from offset 33 of the command line's parameter.
    const std::string key = Cut(sel_.CmdUnpostParam, 33, 8);
    struct TOpenSlot {
        int slot;
        char file;
    };
    const TOpenSlot files[] = {{BillNum, 'C'}, {HBillNum, 'H'}};
    bool ok = true;
    // A slot the program already holds open is used as it is and left open.
    bool opened[2] = {false, false};
    try {
        for (size_t i = 0; i < 2; ++i) {
            if (IsFileOpen(files[i].slot)) continue;
            OpenBtrFile(files[i].slot, sel_.DataFolder + (files[i].file == 'C' ? "\\Bill.lf" : "\\HBill.lf"), 0);
            opened[i] = true;
        }
        for (const TOpenSlot& f : files) {
            int length = 0;
            GetRecLength(f.slot, length);
            TDynCharArr buffer(static_cast<size_t>(length));
            SetIndex(f.slot, 4);
            bool eof = !GetEqualRec(f.slot, key, buffer, NoLock);
            // GetNextRec runs on past the matching records, so the key is compared again for each
            // one.
            while (!eof && buffer.Copy(79, 8) == key) {
                // The entry is 8 characters of invoice, 14 of client and suffix, and the file
                // letter, which therefore stands at offset 22.
                if (f.file == 'H' || buffer.Copy(32, 1) == "H") entries.push_back(buffer.Copy(71, 8) + buffer.Copy(5, 14) + f.file);
                GetNextRec(f.slot, buffer, eof, NoLock);
            }
        }
    } catch (const std::exception&) {
        ui_.ShowError("Unable to open or access files (bill.lf, hbill.lf) needed to complete this operation." + ContactSuffix);
        ok = false;
    }
    // Finding nothing under the sequence number ends the whole run, not just this case.
    if (ok && entries.empty()) {
        EndProgram = true;
        ok = false;
    }
    if (ok) {
        try {
            for (const TOpenSlot& f : files) SetIndex(f.slot, 3);
            // Runs backwards so that erasing an entry does not shift those still to be visited:
            // three entries are taken as 2, 1, 0. The test i-- > 0 stops before the unsigned index
            // could wrap.
            for (size_t i = entries.size(); ok && i-- > 0;) {
                const std::string invoice = entries[i].substr(0, 8);
                const int slot = entries[i][22] == 'C' ? BillNum : HBillNum;
                int length = 0;
                GetRecLength(slot, length);
                TDynCharArr buffer(static_cast<size_t>(length));
                // On index 3 the key is the invoice followed by the type, here its billing record.
                // One invoice without it fails the whole collection.
                if (!GetEqualRec(slot, invoice + "B", buffer, NoLock)) {
                    ui_.ShowError("Unable to access billing date for invoice " + invoice + ".");
                    ok = false;
                } else if (slot == BillNum && buffer.Copy(32, 1) != "H" && buffer.Copy(32, 1) != "B") {
                    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
                } else {
                    // The date goes behind the file letter, from offset 23, so the offsets before
                    // it stay valid.
                    entries[i] += buffer.Copy(20, 6);
                }
            }
        } catch (const std::exception&) {
            ui_.ShowError("Unable to open or access files (bill.lf, hbill.lf) needed to complete this operation." + ContactSuffix);
            ok = false;
        }
    }
    for (size_t i = 0; i < 2; ++i) {
        try {
            // Runs after success and failure alike, and closes just the slots opened above; an
            // error in closing does not change the result.
            if (opened[i] && IsFileOpen(files[i].slot)) CloseBtrFile(files[i].slot);
        } catch (const std::exception&) {
        }
    }
    if (!ok) entries.clear();
    // Entries can also run out through the erasing above; that gives false without setting
    // EndProgram.
    return ok && !entries.empty();
}

}  // namespace billing
