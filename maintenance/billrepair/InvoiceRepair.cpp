/*
 * Walks the current billing file by invoice in four passes, changing records as it goes, and turns
 * each outcome into a fixed-width line that the report later decodes. SearchAndRepair runs the
 * passes over shared cursors: BillTB scans, Bill2TB finds and changes records beside it, HBillTB
 * tells whether history holds a billing, and CaseTB gives case status and totals. OpenFiles has to
 * succeed first, because the passes count on open tables and on the indexes it selects. Bill2TB
 * changes index between passes, so their order matters. An interruption is noticed between
 * records, through Pump, and between passes.
 */
#include "maintenance/billrepair/InvoiceRepair.h"

#include <optional>

#include "billing/PostEngine.h"
#include "billing/TableBytes.h"
#include "billing/UnpostEngine.h"
#include "core/FileDates.h"
#include "core/QvGlobals.h"
#include "core/RecordTransaction.h"
#include "core/ReportPrinter.h"
#include "platform/fs/Files.h"
#include "platform/rtl/SysUtils.h"

namespace billrepair {

using billing::LeftIn;
using billing::RightIn;
using billing::TBillRec;

namespace {

// Client 7, suffix 7, invoice 8, type 1, date 10 and code 2 make 35 columns; six amounts of 16 add
// 96, which gives 131. A change to any width moves the offsets that ActionMessage and the report
// cut by.
constexpr size_t kLineColumns = 131;
const std::string kBlankInvoice(8, ' ');

// Built on the first call and shared afterwards; it serves the fields that are looked up by name
// rather than through BillFields.
const billing::LayoutDefinition& Bills() {
    static const billing::LayoutDefinition layout("BILLS");
    return layout;
}

std::string Word(char type) {
    switch (type) {
    case 'P': return "Payment";
    case 'A': return "Adjustment";
    case 'R': return "Retainer Transfer";
    }
    return "unknown";
}

std::string TrimmedInvoice(const TBillRec& b) { return rtl::Trim(b.Text(billing::BillFields().invoiceNumber)); }

// The first invoice number a numbered scan starts from.
std::string FirstInvoice() { return RightIn("1", 8); }

std::string BillPath() { return DataPath + "\\Bill.lf"; }

}  // namespace

// The alignment is not only for print: UnPostFromHistory searches the case table with client and
// suffix exactly as padded here. Callers take the copy before they edit or delete, because the
// audit line and the ledger entry need the old invoice, status and amounts.
TRepairTrans CopyAll(const TBillRec& bill) {
    const billing::BillLayout& l = billing::BillFields();
    TRepairTrans t;
    t.client = LeftIn(rtl::Trim(bill.Text(l.clientCode)), 7);
    t.suffix = RightIn(rtl::Trim(bill.Text(l.caseSuffix)), 7);
    t.invoice = LeftIn(rtl::Trim(bill.Text(l.invoiceNumber)), 8);
    t.sequence = LeftIn(rtl::Trim(bill.Text(l.sequenceNumber)), 8);
    t.type = bill.Type();
    t.status = bill.Status();
    t.group = bill.Text(Bills()("Group\\Frozen"));
    t.fileDate = bill.Text(l.transactionDate);
    t.displayDate = FileDateToDisplayDate(t.fileDate, true);
    for (int c = 0; c < billing::kColumns; ++c) t.amounts[c] = bill.Amount(static_cast<billing::Column>(c));
    return t;
}

// Client, suffix and invoice are cut as well as padded, so an overlong one cannot shift what
// follows. The code takes columns 33 and 34, so 3 is stored as "3 " and 22 as "22". The resize
// pins the error text to column 131.
std::string RepairLine(const TRepairTrans& t, int code, const std::string& error) {
    std::string line = LeftIn(t.client, 7).substr(0, 7) + RightIn(t.suffix, 7).substr(0, 7) +
                       LeftIn(t.invoice, 8).substr(0, 8) + std::string(1, t.type) + RightIn(t.displayDate, 10) +
                       LeftIn(std::to_string(code), 2);
    for (billing::Hundredths a : t.amounts) line += RightIn(billing::TwoDecimals(a), 16);
    line.resize(kLineColumns, ' ');
    return line + error;
}

// The report's case label is 25 wide, 10 blanks and a 15-wide case. A width of 25 therefore puts
// the message directly after it, and 26 leaves one blank between them.
int LabelWidth(int code) {
    switch (code) {
    case 8:
    case 85:
    case 86:
    case 87:
    case 88:
    case 89: return 25;
    }
    return 26;
}

// Reads back what RepairLine laid down: the code at 33, the type letter at 22 and the error from
// 131 on. An entry shorter than 33 characters would make substr throw; lines from RepairLine have
// at least 131. Codes 22 and 33 are the forms of 2 and 3 for a transaction whose case totals were
// changed too.
std::string ActionMessage(const std::string& entry) {
    const int code = std::atoi(rtl::Trim(entry.substr(33, 2)).c_str());
    const std::string word = Word(entry.size() > 22 ? entry[22] : ' ');
    const std::string error = entry.size() > kLineColumns ? entry.substr(kLineColumns) : std::string();
    const std::string noBilling = "No billing exists - ";
    switch (code) {
    case 1: return "Billing is in history - please unpost this invoice.";
    case 2: return noBilling + "Payment was unapplied.";
    case 22: return noBilling + "Payment was unapplied and CTD $ were altered.";
    case 3: return noBilling + word + " was deleted.";
    case 33: return noBilling + word + " was deleted and CTD $ were altered.";
    case 4: return "Error - " + noBilling + "delete of " + word + " was unsuccessful. " + error;
    case 5: return "Error - " + noBilling + "edit of Payment was unsuccessful. " + error;
    case 6: return "Billing status flag PHB repaired.";
    case 8: return "Billing with blank invoice # deleted.";
    case 81: return "Error - Unable to delete billing with blank invoice #. " + error;
    case 85: return "Billing with duplicate invoice # deleted.";
    case 86:
        return "Problem - Billings with duplicate invoice # found, but not dummy or no-bill. Record not deleted.  " + error;
    case 87:
        return "Problem - Billings with duplicate invoice # found, but no case record found. Record not deleted.  " + error;
    case 88: return "Problem - Billings with duplicate invoice # found, but not $0. Record not deleted.  " + error;
    case 89: return "Error - Billings with duplicate invoice # found, but unable to delete billing.  " + error;
    case 9:
        return "Error - Unable to correct CTD $ because case " + rtl::Trim(entry.substr(0, 7)) +
               rtl::Trim(entry.substr(7, 7)) + " doesn't exist in file " + DataPath + "\\Ycase.lf.";
    case 10:
        return "Error - Unable to correct CTD $ because can't write to file " + DataPath + "\\Ycase.lf. " + error;
    case 11: return "Error - No billing exists but unable to unapply the payment. " + error;
    case 12: return "Error - Unable to correct the PHB flag. " + error;
    case 23:
        return "Error writing to Gl file - The above transaction was not written to GL file. (" + GlacPath() + ".";
    }
    return "Unknown action.";
}

bool PrintInvoiceRepairReport(TReportPrinter& printer, const std::vector<std::string>& lines) {
    std::string previous, label;
    TAuditTrail trail;
    trail.title = "       Quorvant  Invoice Search and Repair      ";
    trail.reportWords = "Invoice Search and Repair";
    // The lambda holds previous and label by reference, so they carry over from one entry to the
    // next. The label is rebuilt when the case changes and reused otherwise, which means a
    // repeated case is still printed on each of its entries.
    trail.printItem = [&](TReportPrinter& p, const std::string& entry) {
        const auto column = [&](size_t from, size_t width) { return rtl::Trim(entry.substr(from, width)); };
        const std::string matter = column(0, 7) + "-" + column(7, 7);
        if (matter != previous) label = std::string(10, ' ') + LeftIn(matter, 15);
        previous = matter;
        const int code = std::atoi(column(33, 2).c_str());
        p.PrintLine(LeftIn(label, static_cast<size_t>(LabelWidth(code))) + LeftIn(ActionMessage(entry), 100));
        std::string second = std::string(15, ' ') + "Inv#: " + LeftIn(column(14, 8), 8) + RightIn("  Date: ", 8) +
                             RightIn(column(23, 10), 10) + "  F: " + RightIn(column(35, 16), 16);
        const char* const names[] = {"  DC: ", "  IC: ", "  FC: ", "  ST: ", "  RT: "};
        // The first amount was cut at 35; these five start at 51, 67, 83, 99 and 115, and the last
        // ends where the error text begins.
        for (size_t i = 0; i < 5; ++i) second += RightIn(names[i], 6) + RightIn(column(51 + 16 * i, 16), 16);
        p.PrintLine(second);
    };
    return PrintAuditTrail(printer, lines, trail);
}

TInvoiceRepair::TInvoiceRepair(TInvoiceRepairUi& ui, std::string workingFileDate)
    : ui_(ui), workingDate_(std::move(workingFileDate)), lockRetry_(ui) {
    lockRetry_.GenericQuestion = [](const titan::TTable&) { return std::string("A record lock was encountered.  Retry?"); };
}

TInvoiceRepair::~TInvoiceRepair() { CloseFiles(); }

// Returns at the first failure and leaves the tables opened so far as they are; CloseFiles, which
// the destructor also runs, closes them. The files are tested up front so that a missing one gets
// its own message instead of an open error.
std::string TInvoiceRepair::OpenFiles() {
    for (const char* file : {"\\Bill.lf", "\\HBill.lf", "\\Ycase.lf"})
        if (!fs::FileExists(DataPath + file)) return "Your file  " + DataPath + file + "  is missing." + ContactSuffix;
    struct Opening {
        titan::TTable& table;
        const char* file;
        const char* resource;
        const char* index;
        const char* named;
    };
    HBillTB.ReadOnly = true;
    // Bill.lf is opened twice so that BillTB can keep the scan's place while Bill2TB searches or
    // deletes elsewhere in the same file. Index 3 goes by invoice and then type; index 1 by
    // client, suffix, type and date.
    for (const Opening& o : {Opening{BillTB, "\\Bill.lf", "Bills", "3", "\\Bill.lf."},
                             Opening{Bill2TB, "\\Bill.lf", "Bills", "1", "\\Bill.lf. (2)"},
                             Opening{HBillTB, "\\HBill.lf", "Bills", "3", "\\HBill.lf."},
                             Opening{CaseTB, "\\Ycase.lf", "YCase", "1", "\\Ycase.lf."}}) {
        o.table.SetTableName(DataPath + o.file + ";RES:" + o.resource);
        try {
            o.table.Open();
        } catch (const std::exception& e) {
            return "Unable to open file " + DataPath + o.named + "\r\r" + e.what() + ContactSuffix;
        }
        try {
            o.table.SetIndexName(o.index);
        } catch (const std::exception& e) {
            return "Unable to set index " + std::string(o.index) + " in file " + DataPath + o.named + "\r\r" + e.what() +
                   ContactSuffix;
        }
    }
    // Doubled because passes C and D walk the file one after the other on a single running
    // counter: 500 records give a total of 1000.
    total_ = 2 * BillTB.RecordCount();
    return {};
}

// Runs from the destructor, so no exception may leave it, and each table has its own try so that
// one failing to close does not keep the others open.
void TInvoiceRepair::CloseFiles() {
    for (titan::TTable* t : {&BillTB, &Bill2TB, &HBillTB, &CaseTB}) {
        try {
            t->Close();
        } catch (...) {
        }
    }
}

// Messages are processed before the flag is read, so an Exit answered during this call already
// stops the loop that called it. False means stop.
bool TInvoiceRepair::Pump() {
    ui_.ProcessMessages();
    if (OnProgress) OnProgress(read_, repaired_);
    return !interrupted_;
}

void TInvoiceRepair::StepRead(titan::TTable& t) {
    t.Next();
    ++read_;
}

// Leaves the cursor where it is when it already stands on a billing; otherwise it ends on the next
// one or at the end of the file. Skipped records count as read.
void TInvoiceRepair::ToBilling(titan::TTable& t) {
    while (!t.Eof() && TBillRec(billing::RecordOf(t)).Type() != 'B') StepRead(t);
}

// Goes straight into the report. DoTheRepair uses it for failures only and holds its success lines
// back until the commit.
void TInvoiceRepair::Write(const TRepairTrans& t, int code, const std::string& error) {
    lines_.push_back(RepairLine(t, code, error));
}

void TInvoiceRepair::Touch(const std::string& what) {
    if (BeforeWrite) BeforeWrite(what);
}

// Both arguments are kept as plain pointers, so they must outlive the run. Duplicates go before
// orphans are sought, and D comes last so that it judges the invoices as the repairs left them. A
// pass that gives up on an error does not stop the next one; an interruption does.
void TInvoiceRepair::SearchAndRepair(const TGlCategories& categories, titan::TTable& glac) {
    categories_ = &categories;
    glac_ = &glac;
    lines_.clear();
    read_ = repaired_ = 0;
    interrupted_ = errorsFound_ = false;
    BlankInvoices();
    if (!interrupted_) DuplicateInvoices();
    if (!interrupted_) OrphanTransactions();
    if (!interrupted_) CkPHBFlag();
}

// A. A delete that meets a lock waits and asks as every other repair does; one that
// still fails is reported once and the walk steps past it, so a record that cannot go
// never holds the run in a loop of error boxes.
void TInvoiceRepair::BlankInvoices() {
    std::string where;   // the record's part of the error box
    bool shown = false;  // the error box was shown where the error stood
    lockRetry_.Reset();
    lockRetry_.Attach(BillTB);
    // Setting shown here tells the catch below that the user has already seen this failure, so the
    // same box is not shown twice.
    lockRetry_.ModifyErrorText = [&](const titan::TTable&, const titan::EDatabaseError& e) {
        shown = true;
        return "Unable to delete this billing transaction from file, " + BillPath() + "\r\r" + "Blank Invoice #" +
               "\r\r" + where + "\r\r" + e.what() + ContactSuffix;
    };
    // Blank numbers sort ahead of the numbered ones on index 3, so the walk starts at the first of
    // them and can stop at the first invoice that is not blank.
    BillTB.FindNearest({kBlankInvoice});
    while (!BillTB.Eof() && Pump()) {
        const TBillRec bill(billing::RecordOf(BillTB));
        if (!TrimmedInvoice(bill).empty()) break;
        // Unapplied payments also carry a blank invoice and are legitimate, so anything but a
        // billing is stepped over.
        if (bill.Type() != 'B') {
            BillTB.Next();
            continue;
        }
        const TRepairTrans t = CopyAll(bill);
        where = rtl::Trim(t.client) + "-" + rtl::Trim(t.suffix) + "  " + t.displayDate;
        shown = false;
        try {
            lockRetry_.SetRetryValues(billing::TLockRetry::DefaultRetryMs, "A record lock was encountered.  Retry?");
            Touch("delete blank");
            // No Next follows a successful delete: the walk relies on the delete bringing the
            // cursor to the following record. A failed one leaves the record in place, hence the
            // Next in the catch.
            BillTB.Delete();
            ++repaired_;
            Write(t, 8);
        } catch (const std::exception& e) {
            // EAbort is how a declined lock retry arrives here. The user has just answered that
            // question, so it is recorded as code 81 without another box.
            const bool cancelled = dynamic_cast<const titan::EAbort*>(&e) != nullptr;
            const std::string error = cancelled ? "A record lock was encountered." : e.what();
            Write(t, 81, error);
            errorsFound_ = true;
            if (!cancelled && !shown)
                ui_.ShowError("Unable to delete this billing transaction from file, " + BillPath() + "\r\r" +
                              "Blank Invoice #" + "\r\r" + where + "\r\r" + error + ContactSuffix);
            BillTB.Next();
        }
    }
    // The error text callback refers to this method's local variables, so the table's hooks are
    // taken off before those go out of scope. Later passes then handle their own errors on BillTB.
    BillTB.OnDeleteError = nullptr;
    BillTB.OnEditError = nullptr;
    BillTB.OnPostError = nullptr;
}

// B. The billings of one invoice are gathered before any is deleted, so that the scan's
// cursor never stands on a record another cursor removed.
void TInvoiceRepair::DuplicateInvoices() {
    // DeleteDupBill searches by client, suffix, type and date, which is index 1. It is set again
    // here because OrphanTransactions leaves the cursor on index 3, and the same object may be run
    // a second time.
    Bill2TB.SetIndexName("1");
    BillTB.FindNearest({FirstInvoice()});
    read_ = 1;
    ToBilling(BillTB);
    while (!BillTB.Eof() && Pump()) {
        const TBillRec first(billing::RecordOf(BillTB));
        const std::string invoice = first.Text(billing::BillFields().invoiceNumber);
        std::vector<TBillRec> billings{first};
        StepRead(BillTB);
        ToBilling(BillTB);
        while (!BillTB.Eof()) {
            const TBillRec next(billing::RecordOf(BillTB));
            if (TrimmedInvoice(next) != rtl::Trim(invoice)) break;
            billings.push_back(next);
            StepRead(BillTB);
            ToBilling(BillTB);
        }
        if (billings.size() > 1) CkDupBillings(billings);
        // Past every record of the invoice, whatever its types.
        BillTB.FindNearest({invoice, std::string("\xFF")});
        ToBilling(BillTB);
    }
}

// The first billing is weighed against each of the others. If its case has status D or N, the
// first is the one to delete; if not, each other billing is judged by its own case. A case that
// cannot be found gives code 87 and no deletion, since nothing then shows which kind it is.
void TInvoiceRepair::CkDupBillings(const std::vector<TBillRec>& billings) {
    const std::string invoice = billings.front().Text(billing::BillFields().invoiceNumber);
    const auto statusOfCase = [&](const TBillRec& b) -> std::optional<char> {
        const billing::BillLayout& l = billing::BillFields();
        if (!CaseTB.FindKey({b.Text(l.clientCode), b.Text(l.caseSuffix)})) return std::nullopt;
        const std::string s2 = CaseTB.FieldByName("Case Status 2").AsBytes();
        return s2.empty() ? ' ' : s2[0];
    };
    const auto dummyOrNoBill = [](char s) { return s == 'D' || s == 'N'; };
    const TBillRec& remembered = billings.front();
    bool firstReported = false;
    for (size_t i = 1; i < billings.size() && Pump(); ++i) {
        const TBillRec& current = billings[i];
        const auto rememberedStatus = statusOfCase(remembered);
        if (!rememberedStatus) {
            Write(CopyAll(remembered), 87);
            ++repaired_;
            errorsFound_ = true;
            continue;
        }
        if (dummyOrNoBill(*rememberedStatus)) {
            DeleteDupBill(remembered, invoice);
            continue;
        }
        // The first billing is reported once, however many duplicates follow. Three billings on
        // ordinary cases give three lines of code 86: the first and second on the first round, the
        // third on the next.
        if (!firstReported) Write(CopyAll(remembered), 86);
        firstReported = true;
        errorsFound_ = true;
        const auto currentStatus = statusOfCase(current);
        if (!currentStatus) {
            Write(CopyAll(current), 87);
            ++repaired_;
        } else if (dummyOrNoBill(*currentStatus)) {
            DeleteDupBill(current, invoice);
        } else {
            Write(CopyAll(current), 86);
        }
    }
}

// Finds the billing again on Bill2TB and works from the record as it stands now, not from the
// gathered copy.
void TInvoiceRepair::DeleteDupBill(const TBillRec& bill, const std::string& invoice) {
    const billing::BillLayout& l = billing::BillFields();
    if (!Bill2TB.FindKey({bill.Text(l.clientCode), bill.Text(l.caseSuffix), std::string("B"), bill.Text(l.transactionDate)}))
        return;
    const TBillRec found(billing::RecordOf(Bill2TB));
    // The key holds no invoice number, so another billing of the same case and date could be the
    // one found; it must not be deleted in place of the duplicate.
    if (found.Text(l.invoiceNumber) != invoice) return;
    const TRepairTrans t = CopyAll(found);
    // Each amount is tested by itself, not their sum: 500 in one column and -500 in another still
    // keep the billing and report code 88.
    for (billing::Hundredths a : t.amounts)
        if (a != 0) {
            Write(t, 88);
            errorsFound_ = true;
            return;
        }
    try {
        Touch("delete duplicate");
        Bill2TB.Delete();
        ++repaired_;
        Write(t, 85);
    } catch (const std::exception& e) {
        ui_.ShowError("Unable to delete billing transaction. \r\rInvoice # " + rtl::Trim(t.invoice) + " Case: " +
                      rtl::Trim(t.client) + "-" + rtl::Trim(t.suffix) + " Date: " + t.displayDate + "\r\r" + e.what());
        Write(t, 89, e.what());
        errorsFound_ = true;
    }
}

// C. After a repair the scan starts again at the first record of the same invoice: the
// repaired record has left it (unapplied or deleted), so every pass ends, and the
// invoice's other records are still seen.
void TInvoiceRepair::OrphanTransactions() {
    // From here on Bill2TB is searched by invoice and type, which needs index 3. CkPHBFlag relies
    // on the same setting.
    try {
        Bill2TB.SetIndexName("3");
    } catch (const std::exception& e) {
        ui_.ShowError("Unable to set index 3 in file " + DataPath + "\\Bill.lf. (2)" + "\r\r" + e.what() + ContactSuffix);
        return;
    }
    BillTB.FindNearest({FirstInvoice()});
    std::string lastLanding = kBlankInvoice;
    // The counter starts over here and CkPHBFlag carries on from it, in line with the doubled
    // total.
    read_ = 1;
    // Jumps behind the invoice's last record, as "\xFF" sorts after the type letters. False ends
    // the pass: either the file is at its end, or the cursor landed on the same invoice as the
    // time before, and going on could repeat without progress.
    const auto positionPast = [&](const std::string& invoice) {
        BillTB.FindNearest({invoice, std::string("\xFF")});
        if (BillTB.Eof()) return false;
        const std::string landing = TrimmedInvoice(TBillRec(billing::RecordOf(BillTB)));
        if (landing == rtl::Trim(lastLanding)) return false;
        lastLanding = landing;
        return true;
    };
    while (!BillTB.Eof() && Pump()) {
        const TBillRec bill(billing::RecordOf(BillTB));
        const std::string invoice = bill.Text(billing::BillFields().invoiceNumber);
        if (bill.Type() == 'B' || rtl::Trim(invoice).empty()) {
            StepRead(BillTB);
            continue;
        }
        ++read_;
        // One lookup settles the whole invoice. With records of types A, B and P the scan meets A
        // first, finds the B through Bill2TB and skips all three. An invoice found only in history
        // gets a single line of code 1 for the same reason.
        if (Bill2TB.FindKey({invoice, std::string("B")})) {
            if (!positionPast(invoice)) return;
        } else if (HBillTB.FindKey({invoice, std::string("B")})) {
            Write(CopyAll(bill), 1);
            if (!positionPast(invoice)) return;
        } else {
            // A failed repair ends the pass, because the record is still under its invoice and
            // searching for that invoice again would meet it endlessly.
            if (!DoTheRepair(bill)) return;
            BillTB.FindNearest({invoice});
        }
    }
}

// Expects BillTB to stand on the given record, since the edit or delete acts on the cursor.
// Returning true means the unit was committed; each false return happens before that, and the
// caller must then stop.
bool TInvoiceRepair::DoTheRepair(const TBillRec& bill) {
    const TRepairTrans t = CopyAll(bill);
    const std::string where = rtl::Trim(t.client) + "-" + rtl::Trim(t.suffix) + "  " + t.displayDate;
    // What the unit reports once it stands; its failure reports only the failure.
    std::vector<std::string> unitLines;
    // Declared outside the try so that it is still alive in the outer catch: pending edits are
    // cancelled first, and the uncommitted unit goes away afterwards.
    std::optional<TRecordTransaction> unit;
    try {
        unit.emplace();
    } catch (const std::exception& e) {
        ui_.ShowError("Unable to start the repair of this " + Word(t.type) + " transaction.\r\r" + e.what() +
                      ContactSuffix);
        return false;
    }
    // Only a transaction with status H has been added to its case's totals, so only then are they
    // reduced and codes 22 or 33 used instead of 2 or 3.
    const bool posted = t.status == 'H';
    try {
        if (t.type == 'P') {
            try {
                Touch("edit payment");
                BillTB.Edit();
            } catch (const std::exception& e) {
                Write(t, 5, e.what());
                errorsFound_ = true;
                ui_.ShowError("Unable to edit " + Word(t.type) + " transaction in file, " + BillPath() + "\r\r" + where +
                              "\r\r" + e.what() + ContactSuffix);
                return false;
            }
            try {
                // The record is read after Edit and changed as a whole before it is stored. A
                // posted payment also loses its H, as its amounts leave the case totals in the
                // same unit.
                TBillRec changed(billing::RecordOf(BillTB));
                changed.SetText(billing::BillFields().invoiceNumber, kBlankInvoice);
                changed.SetText(Bills()("Sys\\Cut Date"), workingDate_);
                if (posted) changed.SetStatus(' ');
                billing::StoreRecord(BillTB, changed.Bytes());
                Touch("post payment");
                BillTB.Post();
            } catch (const std::exception& e) {
                billing::CancelEdit(BillTB);
                Write(t, 11, e.what());
                errorsFound_ = true;
                return false;
            }
            unitLines.push_back(RepairLine(t, posted ? 22 : 2));
        } else {
            try {
                Touch("delete " + Word(t.type));
                BillTB.Delete();
            } catch (const std::exception& e) {
                Write(t, 4, e.what());
                errorsFound_ = true;
                ui_.ShowError("Unable to delete this " + Word(t.type) + " transaction from file, " + BillPath() + "\r\r" +
                              where + "\r\r" + e.what() + ContactSuffix);
                return false;
            }
            unitLines.push_back(RepairLine(t, posted ? 33 : 3));
        }
        if (posted) {
            UnPostFromHistory(t, unitLines);
            // UnPostFromHistory reports failure only through the last line it adds, code 9 or 10,
            // padded to two columns. That line alone goes into the report; the 22 or 33 before it
            // is dropped, because the change it describes does not stand.
            if (unitLines.back().substr(33, 2) == "9 " || unitLines.back().substr(33, 2) == "10") {
                lines_.push_back(unitLines.back());
                errorsFound_ = true;
                return false;
            }
        }
        Touch("ledger");
        // A ledger entry that could not be written does not undo the repair: code 23 joins the
        // success line and the commit goes ahead.
        if (!WriteRepairEntries(*glac_, *categories_, t, workingDate_)) {
            unitLines.push_back(RepairLine(t, 23));
            errorsFound_ = true;
        }
        Touch("commit");
        unit->Commit();
    } catch (const std::exception& e) {
        // An exception that gets this far, from the ledger step or the commit for example, leaves
        // no audit line; the error flag and the box are its only trace.
        billing::CancelEdit(BillTB);
        billing::CancelEdit(CaseTB);
        errorsFound_ = true;
        ui_.ShowError("Unable to repair this " + Word(t.type) + " transaction in file, " + BillPath() + "\r\r" + where +
                      "\r\r" + e.what() + ContactSuffix);
        return false;
    }
    // Counted and reported only after the commit, so the report never claims a repair that was
    // rolled back.
    ++repaired_;
    lines_.insert(lines_.end(), unitLines.begin(), unitLines.end());
    return true;
}

// Takes the amounts back out of the case's running totals. Its standard exceptions are turned into
// a line of code 10 rather than passed on, so the caller has to look at unitLines.
void TInvoiceRepair::UnPostFromHistory(const TRepairTrans& t, std::vector<std::string>& unitLines) {
    if (!CaseTB.FindKey({t.client, t.suffix})) {
        unitLines.push_back(RepairLine(t, 9));
        return;
    }
    const auto group = billing::GroupOf(t.type);
    try {
        Touch("edit case");
        CaseTB.Edit();
        billing::TCaseRec c(billing::RecordOf(CaseTB));
        // Groups count from 1 and the table from 0, hence the minus one. An amount of 12500 is
        // added as -12500. All columns are worked out on the copy first, so if one would not fit
        // its field, none is stored.
        for (int col = 0; col < billing::kColumns; ++col)
            if (!c.Add(billing::CaseFields().byGroup[static_cast<int>(*group) - 1][col], -t.amounts[col]))
                throw std::out_of_range("A case-to-date total would exceed its field.");
        billing::StoreRecord(CaseTB, c.Bytes());
        Touch("post case");
        CaseTB.Post();
    } catch (const std::exception& e) {
        billing::CancelEdit(CaseTB);
        unitLines.push_back(RepairLine(t, 10, e.what()));
    }
}

// D. The flag of each billing against the balance of all its invoice's records.
void TInvoiceRepair::CkPHBFlag() {
    BillTB.FindNearest({FirstInvoice()});
    while (!BillTB.Eof() && Pump()) {
        const TBillRec bill(billing::RecordOf(BillTB));
        ++read_;
        const std::string invoice = bill.Text(billing::BillFields().invoiceNumber);
        if (bill.Type() == 'B' && !rtl::Trim(invoice).empty()) {
            std::vector<TBillRec> records;
            // Gathers the invoice's records of all types, since whether it is paid depends on
            // payments and adjustments as well as on the billing.
            Bill2TB.FindNearest({invoice});
            while (!Bill2TB.Eof()) {
                TBillRec r(billing::RecordOf(Bill2TB));
                if (r.Text(billing::BillFields().invoiceNumber) != invoice) break;
                records.push_back(std::move(r));
                Bill2TB.Next();
            }
            // An unchanged status means no write and no audit line.
            const char status = billing::CorrectedStatus(bill.Status(), billing::IsPaidInFull(records));
            if (status != bill.Status()) {
                TRepairTrans t = CopyAll(bill);
                // Gathering left Bill2TB behind the invoice, so it is brought back to the billing
                // before the edit. BillTB only scans in this pass and keeps its place.
                if (!Bill2TB.FindKey({invoice, std::string("B")})) {
                    Write(t, 12,
                          "Unable to repair PHB flag in Invoice # " + rtl::Trim(invoice) + ". " +
                              "Can't access the billing transaction in " + BillPath() + ".");
                    errorsFound_ = true;
                    return;
                }
                // Copied again from the record about to be edited, so the audit line describes the
                // one that is changed.
                t = CopyAll(TBillRec(billing::RecordOf(Bill2TB)));
                try {
                    Touch("edit status");
                    Bill2TB.Edit();
                    Bill2TB.FieldByName("Status").SetAsBytes(std::string(1, status));
                    Touch("post status");
                    Bill2TB.Post();
                } catch (const std::exception& e) {
                    // The pending edit is dropped before leaving. A failure here ends the pass,
                    // and later invoices are not checked in this run.
                    billing::CancelEdit(Bill2TB);
                    Write(t, 12, e.what());
                    errorsFound_ = true;
                    return;
                }
                ++repaired_;
                Write(t, 6);
            }
        }
        BillTB.Next();
    }
}

}  // namespace billrepair
