/*
 * Takes posted invoices, trust transactions and unallocated retainer transfers back out of the
 * history files into the current ones and subtracts their amounts from the case record. RunPass
 * drives it: the files are opened, the case is looked up, the invoice slots are done one by one,
 * then come the trust and retainer steps. An invoice, like a case step, is one transaction:
 * records go through MoveBack, which holds and rereads each under its lock, sums build up in the
 * run, WriteToCase subtracts them and Commit ends the unit. A failure or an interrupt rolls back
 * the open unit; units committed earlier in the pass stay. The data module owns the tables, and
 * the run object carries parameters in and results out.
 */
#include "billing/UnpostEngine.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "billing/PostEngine.h"
#include "billing/TableBytes.h"
#include "core/QvGlobals.h"
#include "core/RecordTransaction.h"
#include "platform/fs/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"

namespace billing {

namespace {

using titan::TTable;

// Both sides of the comparisons in this code are trimmed, so the padding of a stored field or of a
// search key does not decide whether two codes match.
std::string Trimmed(TTable& t, const char* field) { return rtl::Trim(t.FieldByName(field).AsBytes()); }

}  // namespace

// The wording has to agree with AskReturnToUnposting, which offers Yes and Abort and ends the pass
// on Abort.
const char* const UnpostEscapeQuestion =
    "The unposting procedure has been interrupted.\r\rReturn to unposting?\r\r(Press ABORT to terminate unposting)";

// ---- answers through the seam -------------------------------------------------------------

bool TSeamUnpostUi::AskUnpostAnyway(const std::string& question) {
    // Any answer but Yes counts as no, which makes UnpostInvoice leave the invoice alone with
    // status "0".
    return ui::MessageDlg(question, ui::mtError, ui::mbYesNo) == ui::mrYes;
}

bool TSeamUnpostUi::AskReturnToUnposting(const std::string& question) {
    // Here the test is the other way round: whatever is not Abort goes back to unposting, so a box
    // dismissed in another way does not stop a running pass.
    return ui::MessageDlg(question, ui::mtConfirmation, ui::MsgDlgButtons{ui::mbYes, ui::mbAbort}) != ui::mrAbort;
}

void TSeamUnpostUi::ShowError(const std::string& text) { ui::MessageDlg(text, ui::mtError, ui::MsgDlgButtons{ui::mbOK}); }
void TSeamUnpostUi::ShowMessage(const std::string& text) { ui::ShowMessage(text); }

// ---- the data module -------------------------------------------------------------------------

TUnPostDM::TUnPostDM(TUnpostUi& ui, std::string dataFolder) : Retry(ui), ui_(ui), folder_(std::move(dataFolder)) {
    // Bill.lf and HBill.lf are each opened twice, because a table object has one cursor and one
    // current index. The copies ending in 1 use index "1" and those ending in 3 use index "3", so
    // MoveBillsBack can walk HBill3TB and RestoreBillsInPlace Bill3TB by invoice while records are
    // appended through Bill1TB.
    const std::string& d = folder_;
    struct Naming {
        TTable* table;
        const char* name;
        const char* file;
    };
    const Naming names[] = {
        {&ClientTB, "ClientTB", "\\Yclient.lf;RES:YClient"}, {&MatterTB, "MatterTB", "\\Ycase.lf;RES:YCase"},
        {&Bill1TB, "Bill1TB", "\\Bill.lf;RES:Bills"},        {&Bill3TB, "Bill3TB", "\\Bill.lf;RES:Bills"},
        {&HBill1TB, "HBill1TB", "\\HBill.lf;RES:Bills"},     {&HBill3TB, "HBill3TB", "\\HBill.lf;RES:Bills"},
        {&FeeTB, "FeeTB", "\\Fee.lf;RES:fees"},              {&HFeeTB, "HFeeTB", "\\HFee.lf;RES:Fees"},
    };
    for (const Naming& n : names) {
        n.table->Name = n.name;
        n.table->SetTableName(d + n.file);
    }
    // Client records are looked up but not changed, so this table is also the one left out of the
    // Retry.Attach list below.
    ClientTB.ReadOnly = true;
    Retry.ModifyErrorText = [](const TTable&, const titan::EDatabaseError& e) {
        return "An error was encountered while attempting to modify data:\r\r" + e.message() + ContactSuffix;
    };
    for (TTable* t : {&MatterTB, &Bill1TB, &Bill3TB, &HBill1TB, &HBill3TB, &FeeTB, &HFeeTB}) Retry.Attach(*t);
}

// Each table has its own try block: an error while cancelling or closing one must not keep the
// others open, and no exception may leave a destructor.
TUnPostDM::~TUnPostDM() {
    for (TTable* t : {&ClientTB, &MatterTB, &Bill1TB, &Bill3TB, &HBill1TB, &HBill3TB, &FeeTB, &HFeeTB}) {
        try {
            CancelEdit(*t);
            t->Close();
        } catch (...) {
        }
    }
}

// Looks for the file first so that a missing file gets its own text, shown as an error or as a
// plain message by missingAsError. In all failing cases the user has already been told when false
// comes back; OpenFiles passes the false on and RunPass ends the pass with a general text.
bool TUnPostDM::OpenOne(TTable& table, const std::string& file, bool missingAsError, const std::string& missingText,
                        const std::function<std::string(const std::string&)>& openFailure) {
    if (!fs::FileExists(folder_ + file)) {
        if (missingAsError) ui_.ShowError(missingText);
        else ui_.ShowMessage(missingText);
        return false;
    }
    try {
        table.Open();
    } catch (const std::exception& e) {
        ui_.ShowError(openFailure(e.what()));
        return false;
    }
    return table.Active();
}

bool TUnPostDM::OpenHFee() {
    const std::string& f = folder_;
    // A missing fee history is told in a plain message box, while the other files use the error
    // box. The result is still false, so the pass does not go on without it.
    return OpenOne(HFeeTB, "\\HFee.lf", false, "File " + f + "\\HFee.lf  is missing. " + "\r\r" + ContactSuffix,
                   [&](const std::string& e) { return e + "\r\r" + "Unable to open the " + f + "\\Hfee.lf file." + ContactSuffix; });
}

bool TUnPostDM::OpenFee() {
    const std::string& f = folder_;
    return OpenOne(FeeTB, "\\Fee.lf", true, "File " + f + "\\Fee.lf  is missing. " + "\r\r" + ContactSuffix,
                   [&](const std::string& e) { return e + "\r\r" + "Unable to open the " + f + "\\Fee.lf file." + ContactSuffix; });
}

bool TUnPostDM::OpenHBill1() {
    const std::string& f = folder_;
    return OpenOne(HBill1TB, "\\HBill.lf", true, "File " + f + "\\HBill.lf  is missing. " + "\r\r" + ContactSuffix,
                   [&](const std::string& e) { return "Unable to open the " + f + "\\HBill.lf file." + "\r" + e + "\r" + ContactSuffix; });
}

bool TUnPostDM::OpenBill1() {
    const std::string& f = folder_;
    return OpenOne(Bill1TB, "\\Bill.lf", true, "File " + f + "\\Bill.lf  is missing. " + "\r\r" + ContactSuffix,
                   [&](const std::string& e) { return "Unable to open the " + f + "\\Bill.lf file." + "\r" + e + ContactSuffix; });
}

bool TUnPostDM::OpenHBill3() {
    const std::string& f = folder_;
    return OpenOne(HBill3TB, "\\HBill.lf", true, "File " + f + "\\HBill.lf  is missing." + "\r\r" + ContactSuffix,
                   [&](const std::string& e) { return "Unable to open the " + f + "\\HBill.lf file." + "\r" + e + ContactSuffix; });
}

bool TUnPostDM::OpenBill3() {
    const std::string& f = folder_;
    return OpenOne(Bill3TB, "\\Bill.lf", true, "File " + f + "\\Bill.lf  is missing. " + "\r\r" + ContactSuffix,
                   [&](const std::string& e) { return "Unable to open the " + f + "\\Bill.lf file." + "\r" + e + ContactSuffix; });
}

// ---- small rules -------------------------------------------------------------------------------

std::string GetNuBph(const std::string& status) {
    // Undoes the status that posting gave: "B" becomes "P" and "H" becomes a blank. Other values
    // come back unchanged, so applying it a second time to "P" or to a blank alters nothing.
    if (status == "B") return "P";
    if (status == "H") return " ";
    return status;
}

// Searches in order of preference: the type "B" record in the current file, then in history, and
// after that whatever record of the invoice turns up first, again current before history. A
// billing record in history therefore wins over another kind of record in the current file. Both
// tables must already stand on the index by invoice number, which OpenFiles sets. The flag in the
// result tells whether it is the billing record.
std::optional<TInvoiceRecord> FindInvoiceRecord(TTable& current, TTable& history, const std::string& key) {
    for (TTable* t : {&current, &history})
        if (t->FindKey({key, "B"})) return TInvoiceRecord{TBillRec(RecordOf(*t)), true};
    for (TTable* t : {&current, &history}) {
        // FindNearest may stop on a later key when the invoice has no record: a search for 105 can
        // land on 106, or at the end of the file. That is why the end and the number are tested
        // before the record is taken.
        t->FindNearest({key});
        if (!t->Eof() && Trimmed(*t, "Invoice Number") == rtl::Trim(key)) return TInvoiceRecord{TBillRec(RecordOf(*t)), false};
    }
    return std::nullopt;
}

// Works with whole hundredths, so nothing is rounded: 12345 gives "123.45" and -5 gives "-0.05",
// where the sign has to be put on separately because -5 / 100 is 0. Negating in unsigned
// arithmetic keeps the lowest negative value from overflowing.
std::string TwoDecimals(Hundredths value) {
    const bool negative = value < 0;
    const std::uint64_t v = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string cents = std::to_string(v % 100);
    if (cents.size() < 2) cents.insert(0, "0");
    return (negative ? "-" : "") + std::to_string(v / 100) + "." + cents;
}

// ---- the engine ------------------------------------------------------------------------------------

TUnpostEngine::TUnpostEngine(TUnpostUi& ui, std::string dataFolder) : ui_(ui), dm_(ui, std::move(dataFolder)) {}

// An engine destroyed in the middle of a unit drops it. Rollback reports an error of the
// transaction in a box instead of throwing, and dm_ still exists while this body runs.
TUnpostEngine::~TUnpostEngine() { Rollback(); }

// Reads the case from the current run, so run_ must be set; the text changes when InvoiceBilling
// takes over the case of another invoice.
std::string TUnpostEngine::Matter() const { return rtl::Trim(run_->UnpostClient) + "-" + rtl::Trim(run_->UnpostMatter); }

bool TUnpostEngine::SameCase(TTable& t) const {
    return Trimmed(t, "Client Code") == rtl::Trim(run_->UnpostClient) && Trimmed(t, "Case Suffix") == rtl::Trim(run_->UnpostMatter);
}

bool TUnpostEngine::SameCase(const TFeeRec& fee) const {
    return rtl::Trim(fee.Text(FeeFields().clientCode)) == rtl::Trim(run_->UnpostClient) &&
           rtl::Trim(fee.Text(FeeFields().caseSuffix)) == rtl::Trim(run_->UnpostMatter);
}

bool TUnpostEngine::SameCase(const TBillRec& bill) const {
    return rtl::Trim(bill.Text(BillFields().clientCode)) == rtl::Trim(run_->UnpostClient) &&
           rtl::Trim(bill.Text(BillFields().caseSuffix)) == rtl::Trim(run_->UnpostMatter);
}

// Builds the text asked while a record is locked by another station. The callers hand it to Arm
// before the operation that may have to wait, so that the question names the right invoice and
// file.
std::string TUnpostEngine::InvoiceQuestion(const std::string& file) const {
    const std::string i = rtl::Trim(invKey_);
    return LockQuestion("access a transaction for invoice #  " + i + "  in file ", dm_.DataFolder() + file,
                        "Selecting 'CANCEL' means that invoice  " + i + "  will not be unposted.",
                        "You may attempt to unpost this invoice at a later time.");
}

std::string TUnpostEngine::MatterQuestion(const std::string& what, const std::string& file, const std::string& cancelWhat) const {
    const std::string m = Matter();
    return LockQuestion(what + m + " in file ", dm_.DataFolder() + file,
                        "Selecting 'CANCEL' means that " + cancelWhat + m + " will not be unposted.",
                        "You may attempt to unpost this invoice at a later time.");
}

// Sets a flag and throws nothing, so it may be called while an operation is under way. The pass
// stops at the next CheckInterrupt, which stands between records and not inside the move of one.
void TUnpostEngine::Interrupt() {
    if (ui_.AskReturnToUnposting(UnpostEscapeQuestion)) return;
    terminate_ = true;
}

// Messages are processed first, so that an Interrupt raised by them is seen by the test right
// after. The exception leaves the loops at once and the handlers on the way up roll back the open
// unit.
void TUnpostEngine::CheckInterrupt() {
    ui_.ProcessMessages();
    if (terminate_) throw ETerminated{};
}

// ---- units and changes -----------------------------------------------------------------------------

void TUnpostEngine::Begin(const std::string& failureText) {
    // Any failure, including one thrown by the BeforeWrite hook, becomes EChangeFailed with the
    // caller's text in front. transaction_ is set only on success, so Commit and Rollback can tell
    // by it whether a unit is open.
    try {
        if (BeforeWrite) BeforeWrite("begin");
        transaction_ = std::make_unique<TRecordTransaction>();
    } catch (const std::exception& e) {
        throw EChangeFailed(failureText + e.what());
    }
}

// Does nothing without an open unit. When saving fails the unit is rolled back here before the
// exception goes on, so the callers' own Rollback then finds no transaction left and does no harm.
void TUnpostEngine::Commit() {
    if (!transaction_) return;
    try {
        if (BeforeWrite) BeforeWrite("commit");
        transaction_->Commit();
        transaction_.reset();
    } catch (const std::exception& e) {
        Rollback();
        throw EChangeFailed("The changes for matter " + Matter() + " could not be saved. " + e.what());
    }
}

// Pending edits are cancelled before the transaction goes, so that no table is left in edit or
// append mode with a record of the dropped unit. Destroying a transaction that was not committed
// undoes its writes. Errors are shown and not thrown, since this runs inside catch blocks and in
// the destructor. It may be called any number of times.
void TUnpostEngine::Rollback() {
    for (TTable* t : {&dm_.MatterTB, &dm_.Bill1TB, &dm_.Bill3TB, &dm_.HBill1TB, &dm_.HBill3TB, &dm_.FeeTB, &dm_.HFeeTB})
        CancelEdit(*t);
    if (!transaction_) return;
    try {
        transaction_.reset();
    } catch (const std::exception& e) {
        ui_.ShowError(e.what());
    }
}

// Runs one file operation and turns its failure into EChangeFailed with a text for the user. An
// empty name, used for locking, appending and entering edit mode, leaves the BeforeWrite hook out;
// the posts and deletes pass a name and are announced to it.
void TUnpostEngine::Change(const std::string& what, const std::string& failureText, const std::function<void()>& operation) {
    try {
        if (BeforeWrite && !what.empty()) BeforeWrite(what);
        operation();
    } catch (const std::exception& e) {
        throw EChangeFailed(failureText + e.what());
    }
}

// Moves the record under the cursor of one table into another and returns true, or returns false
// when it was skipped. Either way the cursor of the source has gone on: by Next after a skip, by
// Delete after a move. The callers' loops therefore have no Next after this call, and adding one
// would pass over a record.
bool TUnpostEngine::MoveBack(TTable& from, TTable& to, const TMoveTexts& texts,
                             const std::function<std::optional<std::string>(const std::string&)>& take,
                             const std::function<void(const std::string&)>& afterPost) {
    try {
        // The history record is held from before it is copied until it is gone, and what
        // comes back is what the file holds under the lock: one that another station
        // brought back while this one waited is neither moved nor counted again.
        Arm(texts.fromQuestion);
        bool held = false;
        // The decision to move is made on the bytes read under the lock: take gets them and
        // returns what to store, or nothing to leave the record where it is. A record that could
        // not be held is treated like one that take refused.
        Change("", texts.deleteFailure, [&] { held = LockAfresh(from); });
        const std::optional<std::string> bytes = held ? take(RecordOf(from)) : std::nullopt;
        if (!bytes) {
            CancelEdit(from);
            from.Next();
            return false;
        }
        // Into the current file first, out of history after: whatever fails between the
        // two, the unit rolls both back, so a record is never lost nor counted twice.
        Arm(texts.toQuestion);
        Change("", texts.appendFailure, [&] {
            to.Append();
            StoreRecord(to, *bytes);
        });
        Arm(texts.toQuestion);
        Change("post " + to.Name, texts.postFailure, [&] { to.Post(); });
        // The amounts are counted from the bytes that were stored, before the history record is
        // deleted. If the delete then fails, they are already in the sums, so a caller must clear
        // its sums when it rolls back, as UnpostInvoice and RunCaseStep do.
        afterPost(*bytes);
        Arm(texts.fromQuestion);
        Change("delete " + from.Name, texts.deleteFailure, [&] { from.Delete(); });
    } catch (const EChangeFailed&) {
        // Frees both tables from the half-finished change, but leaves the transaction open:
        // rolling it back is up to the owner of the unit.
        CancelEdit(to);
        CancelEdit(from);
        throw;
    }
    return true;
}

// ---- the pass ----------------------------------------------------------------------------------------

void TUnpostEngine::RunPass(TUnpostRun& run) {
    // The other methods reach the run through this pointer, so nothing that uses run_ may be
    // called before it is set, and the run object has to live as long as the engine may use it.
    run_ = &run;
    failed_ = false;
    terminate_ = false;
    try {
        try {
            if (!OpenFiles()) throw EPassAbort("Unable to unpost at this time because a file could not be opened.");
        } catch (const EPassAbort&) {
            // Slot statuses as used here: "2" is to be unposted and stays "2" when it worked, "0"
            // was declined by the user, "1" was not unposted. When the files cannot be opened no
            // slot was tried, so all of them get "1". The count is limited to kUnpostSlots, the
            // size of the arrays.
            for (int k = 0; k < std::min(run.UnpostInvCount, kUnpostSlots); ++k) run.UnpostInvStatus[k] = "1";
            throw;
        }
        FindPassCase();
        // Cleared before anything is unposted, so a pass that does not reach the trust or retainer
        // step does not carry the amounts of the pass before it into the results.
        run.UnpostTrustDebit = run.UnpostTrustCredit = 0;
        run.UnpostUnalRet = 0;
        if (run.UnpostInclBFC || run.UnpostInclPAR) {
            ui_.ShowCaption("Quorvant Unpost:  " + Matter() + "  Inv # " + rtl::Trim(run.UnpostInvNum[0]) +
                            "         ESCAPE to Cancel");
            // May fill in the case: in an invoice pass the client can be blank up to here, and
            // InvoiceBilling takes it from the invoice. The test for a case and the steps after it
            // must therefore stay behind this call.
            UnPost();
        }
        CheckInterrupt();
        // Without a case the steps would walk the records of blank codes: nothing of them
        // belongs to this pass.
        const bool haveCase = !rtl::Trim(run.UnpostClient).empty();
        // The trust step runs once a pass: before the transfers in a case pass, after
        // them in an invoice pass.
        if (!failed_ && haveCase && run.UnpostKind == 2) {
            if (run.UnpostInclTrust) RunTrustStep();
            // A step reports a failed case update through UnpostResult instead of throwing.
            // Raising it here keeps the next step from running and sends the pass through the
            // common error exit below.
            if (!run.UnpostResult.empty()) throw EPassAbort(run.UnpostResult);
            if (!failed_ && run.UnpostInclPAR) RunRetainerStep();
        } else if (!failed_ && haveCase) {
            RunRetainerStep();
            if (!failed_ && run.UnpostInclTrust) RunTrustStep();
        }
        if (!run.UnpostResult.empty()) throw EPassAbort(run.UnpostResult);
        if (run.NothingUnposted()) {
            ui_.ShowStatus("Nothing was unposted, no report will print");
        } else {
            // Set only when something came back, so a pass that unposted nothing does not announce
            // more to come.
            run.UnpostMoreToCome = run.UnpostEngineFromReport;
            ui_.ShowStatus("The unpost is done.");
        }
    } catch (const ETerminated&) {
        // Being stopped by the user is not fatal: UnpostFatal is left as it is. Invoices and steps
        // committed before the interrupt remain unposted; only the unit in progress is undone.
        Rollback();
        run.UnpostResult = "Terminated";
    } catch (const std::exception& e) {
        Rollback();
        // A text that a step has already left is more exact than that of the exception, so it is
        // kept.
        if (run.UnpostResult.empty()) run.UnpostResult = e.what();
        run.UnpostFatal = true;
    }
    ui_.SetBusy(false);
}

// Fails in two ways. The client and case files throw EPassAbort with their own text, while the
// other six have already shown their error through OpenOne and merely make this return false.
bool TUnpostEngine::OpenFiles() {
    const std::string& f = dm_.DataFolder();
    const auto openLookUp = [&](TTable& t, const char* file) {
        try {
            t.Open();
            t.SetIndexName("1");
        } catch (const std::exception& e) {
            throw EPassAbort("Unable to open file " + f + file + "\r" + e.what());
        }
    };
    openLookUp(dm_.ClientTB, "\\YClient.lf.");
    // The case is read again for every pass: another station may have changed it.
    dm_.MatterTB.Close();
    openLookUp(dm_.MatterTB, "\\YCase.lf.");
    // Sets the index along with each opening, since the searches depend on it: the fee files by
    // invoice on "4", the copies ending in 3 by invoice on "3", the copies ending in 1 on "1". It
    // has to be done again for each pass, because DoTrust leaves HFeeTB on index "1".
    struct Opening {
        bool (TUnPostDM::*open)();
        TTable* table;
        const char* index;
    };
    const Opening openings[] = {{&TUnPostDM::OpenHFee, &dm_.HFeeTB, "4"},     {&TUnPostDM::OpenFee, &dm_.FeeTB, "4"},
                                {&TUnPostDM::OpenHBill1, &dm_.HBill1TB, "1"}, {&TUnPostDM::OpenBill1, &dm_.Bill1TB, "1"},
                                {&TUnPostDM::OpenHBill3, &dm_.HBill3TB, "3"}, {&TUnPostDM::OpenBill3, &dm_.Bill3TB, "3"}};
    for (const Opening& o : openings) {
        if (!(dm_.*o.open)()) return false;
        o.table->SetIndexName(o.index);
    }
    return true;
}

void TUnpostEngine::FindPassCase() {
    TUnpostRun& run = *run_;
    // A blank client is no error: the case is then taken from the invoice later on.
    if (rtl::Trim(run.UnpostClient).empty()) return;
    // The keys must be built with LeftIn and RightIn at width 7, as in WriteToCase and in the case
    // steps, or the same codes would find different records.
    const std::string client = LeftIn(rtl::Trim(run.UnpostClient), 7), suffix = RightIn(rtl::Trim(run.UnpostMatter), 7);
    const std::string& f = dm_.DataFolder();
    std::string text;
    if (!dm_.ClientTB.FindKey({client}))
        text = "There is no client with the code " + rtl::Trim(client) + " in the " + f + "\\YClient.lf file.";
    else if (!dm_.MatterTB.FindKey({client, suffix}))
        text = "There is no case with the code " + Matter() + " in the " + f + "\\YCase.lf file.";
    if (!text.empty()) {
        for (int k = 0; k < std::min(run.UnpostInvCount, kUnpostSlots); ++k) run.UnpostInvStatus[k] = "1";
        throw EPassAbort(text);
    }
}

// ---- the invoice -----------------------------------------------------------------------------------

bool TUnpostEngine::UnPost() {
    // A blank or declined slot does not stop the loop. A failed one does, by the exception from
    // UnpostInvoice, and the slots after it keep the status they came with.
    for (int i = 0; i < std::min(run_->UnpostInvCount, kUnpostSlots); ++i) UnpostInvoice(i);
    return !failed_;
}

// Works in two phases. First the invoice is read without changing a file, its case is found and
// its fees are compared with the billing; then everything is written in one transaction. A failure
// in either phase marks the slot "1" and ends the pass.
void TUnpostEngine::UnpostInvoice(int slot) {
    TUnpostRun& run = *run_;
    failed_ = false;
    ZeroArrays();
    const std::string trimmed = rtl::Trim(run.UnpostInvNum[slot]);
    invKey_ = RightIn(trimmed, 8);
    // A blank key would take every record without an invoice, of every case.
    if (trimmed.empty() || trimmed == "-1") {
        run.UnpostInvStatus[slot] = "1";
        return;
    }
    try {
        std::array<Hundredths, 3> billed{};
        const bool haveBilling = InvoiceBilling(invKey_, billed);
        // Answering no to the question about unequal sums is not a failure: the slot gets "0", the
        // test below leaves before a transaction is begun, and the next invoice has its turn.
        if (run.UnpostInclBFC && !CheckFeesAgainstBilling(invKey_, billed, haveBilling)) run.UnpostInvStatus[slot] = "0";
    } catch (const EPassAbort&) {
        run.UnpostInvStatus[slot] = "1";
        throw;
    }
    // The check counted what is still in the current file too; the case loses only
    // what comes back.
    ZeroArrays();
    // Expects the caller to have set "2" for the slots to be unposted. A slot that comes in with
    // another status is read and checked but not changed.
    if (run.UnpostInvStatus[slot] != "2") return;
    try {
        Begin("Unable to unpost at this time because can't perform operation, UnPostDataBase.StartTransaction.\r");
        if (run.UnpostInclPAR) {
            RestoreBillsInPlace(invKey_);
            MoveBillsBack(invKey_);
        }
        if (run.UnpostInclBFC) MoveFeesBack(invKey_);
        // The case totals are written in the same transaction as the moved records. If the
        // subtraction fails, the records go back to history as well, so files and totals keep
        // agreeing.
        if (!WriteToCase(1)) throw EChangeFailed(run.UnpostResult);
        Commit();
    } catch (const ETerminated&) {
        Rollback();
        run.UnpostInvStatus[slot] = "1";
        ZeroArrays();
        throw;
    } catch (const EChangeFailed& e) {
        Rollback();
        // The sums are cleared along with the rollback, because they are also results of the run
        // and would otherwise show amounts that did not come back.
        run.UnpostInvStatus[slot] = "1";
        failed_ = true;
        ZeroArrays();
        throw EPassAbort(e.what());
    }
    // Stands after Commit, so a slot's amounts cover only what was really saved.
    AddInvoiceAmounts(slot);
}

// The invoice's case is that of its billing record, which posting took it from (of any
// record of the invoice when the billing record is gone); the billed amounts of the
// check come from the billing record too.
bool TUnpostEngine::InvoiceBilling(const std::string& key, std::array<Hundredths, 3>& billed) {
    // Besides returning the billed amounts this changes the case of the run. SameCase,
    // MoveFeesBack, WriteToCase and the case steps that follow all work on the case found here.
    TUnpostRun& run = *run_;
    const auto take = [&](const TBillRec& b) {
        run.UnpostClient = LeftIn(rtl::Trim(b.Text(BillFields().clientCode)), 7);
        run.UnpostMatter = RightIn(rtl::Trim(b.Text(BillFields().caseSuffix)), 7);
    };
    // Stays at zero when no billing record exists. The check then compares the transactions with
    // zero and asks the user if they come to anything else.
    billed = {};
    std::optional<TInvoiceRecord> found;
    try {
        found = FindInvoiceRecord(dm_.Bill3TB, dm_.HBill3TB, key);
    } catch (const std::exception& e) {
        throw EPassAbort("Unable to read the Bill.lf file (attempting to process invoice " + rtl::Trim(key) + ")." + "\r\r" +
                         e.what() + ContactSuffix);
    }
    if (!found) return false;
    take(found->record);
    if (!found->billing) return false;
    const TBillRec& b = found->record;
    billed = {b.Amount(Column::Fees), b.Amount(Column::DirectCosts), b.Amount(Column::IndirectCosts)};
    return true;
}

// Adds up the invoice's transactions from history and from the current file, and asks the user
// when they differ from the billing. It uses UnpostFeeSums as its working store, which is why
// UnpostInvoice clears the arrays both before and after it. Nothing is locked or written.
bool TUnpostEngine::CheckFeesAgainstBilling(const std::string& key, const std::array<Hundredths, 3>& billed, bool haveBilling) {
    TUnpostRun& run = *run_;
    const std::string trimmed = rtl::Trim(key);
    const auto sumFees = [&](TTable& t, const std::string& positionText, const std::string& nextText) {
        try {
            t.SetIndexName("4");
            t.FindNearest({key});
        } catch (const std::exception& e) {
            throw EPassAbort(positionText + e.what() + ContactSuffix);
        }
        try {
            // The flag belongs to one walk. If both files hold transactions of an invoice without
            // a billing record, the case set last stands, which is that of the first one in
            // Fee.lf.
            bool first = true;
            while (!t.Eof() && Trimmed(t, "Invoice Number") == trimmed) {
                const TFeeRec fee(RecordOf(t));
                // Without a billing record the invoice's case is that of its transactions.
                if (first && !haveBilling) {
                    run.UnpostClient = LeftIn(rtl::Trim(fee.Text(FeeFields().clientCode)), 7);
                    run.UnpostMatter = RightIn(rtl::Trim(fee.Text(FeeFields().caseSuffix)), 7);
                }
                first = false;
                // Every fee and cost billed on the invoice counts, whichever case it was entered for.
                AddToFC(fee);
                t.Next();
            }
        } catch (const std::exception& e) {
            throw EPassAbort(nextText + e.what() + ContactSuffix);
        }
    };
    const std::string reading = " (attempting to process invoice " + trimmed + ")." + "\r\r";
    sumFees(dm_.HFeeTB, "Unable to read the HFee.lf file.\r\r", "Unable to read the HFee.lf file" + reading);
    sumFees(dm_.FeeTB, "Unable to read the Fee.lf file" + reading, "Unable to read the Fee.lf file" + reading);

    const auto& s = run.UnpostFeeSums;
    // The billed amount is the actual one less the write-downs plus the write-ups. With s[3] =
    // 10000, s[4] = 2000 and s[5] = 500 the fees come to 8500, shown as 85.00. The comparison is
    // exact, as the amounts are whole hundredths.
    const std::array<Hundredths, 3> transactions = {s[3] - s[4] + s[5], s[6] - s[7] + s[8], s[9] - s[10] + s[11]};
    if (billed == transactions) return true;
    const std::string question =
        "The sum of the fee or cost transactions do not equal the fee or cost billings!\r\rInvoice # " + trimmed + "\r\r" +
        "Fee billing = " + TwoDecimals(billed[0]) + "   Fee transactions = " + TwoDecimals(transactions[0]) + "\r" +
        "Direct cost billing = " + TwoDecimals(billed[1]) + "   Direct cost transactions = " + TwoDecimals(transactions[1]) +
        "\r" + "Indirect cost billing = " + TwoDecimals(billed[2]) +
        "   Indirect cost transactions = " + TwoDecimals(transactions[2]) + "\r\r" + "Do you want to unpost anyway?";
    return ui_.AskUnpostAnyway(question);
}

// Billing records still in Bill.lf get their status back where they are.
void TUnpostEngine::RestoreBillsInPlace(const std::string& key) {
    TUnpostRun& run = *run_;
    const std::string& f = dm_.DataFolder();
    const std::string trimmed = rtl::Trim(key);
    TTable& t = dm_.Bill3TB;
    try {
        // Decides which records change. Records other than type "B" need status "H". With
        // UnpostInclBFC off, type "B" is left out and a case pass also keeps to its dates; with it
        // on, dates do not matter and a "B" record needs status "H" or "B", so one already at "P"
        // is passed over. Dates are compared as stored text, which relies on that text sorting in
        // date order.
        const auto unposts = [&](const TBillRec& bill) {
            if (rtl::Trim(bill.Text(BillFields().invoiceNumber)) != trimmed) return false;
            const char type = bill.Type();
            const std::string status(1, bill.Status());
            const std::string date = bill.Text(BillFields().transactionDate);
            if (type != 'B' && status != "H") return false;
            if (!run.UnpostInclBFC)
                return type != 'B' && !(run.UnpostKind == 2 && (date < run.UnpostBegDate || date > run.UnpostEndDate));
            return type != 'B' || status == "H" || status == "B";
        };
        t.FindNearest({key});
        while (!t.Eof() && Trimmed(t, "Invoice Number") == trimmed) {
            if (!unposts(TBillRec(RecordOf(t)))) {
                t.Next();
                CheckInterrupt();
                continue;
            }
            // Another station may have unposted the record since it was read: it counts
            // as the file holds it under its lock, and one done there is left as done.
            Arm(InvoiceQuestion("\\Bill.lf."));
            bool held = false;
            Change("", "Unable to unpost transactions because can't put file " + f + "\\Bill.lf into edit mode. ",
                   [&] { held = LockAfresh(t); });
            // The empty record is there for the case that nothing is held. It is not examined,
            // because !held is tested first.
            const TBillRec bill(held ? RecordOf(t) : std::string());
            if (!held || !unposts(bill)) {
                CancelEdit(t);
                t.Next();
                CheckInterrupt();
                continue;
            }
            // Counted before the post. If the post fails, UnpostInvoice clears the sums while
            // rolling back.
            AddToPAR(bill);
            // Every record unposted here changes: B and H are the statuses that come back.
            const std::string restored = GetNuBph(std::string(1, bill.Status()));
            Change("post Bill3TB", "Unable to unpost transaction to bill.lf file because can't write to file " + f + "\\Bill.lf. ",
                   [&] {
                       t.FieldByName("Status").SetAsString(restored);
                       Arm(InvoiceQuestion("\\Bill.lf."));
                       t.Post();
                   });
            t.Next();
            CheckInterrupt();
        }
    } catch (const EChangeFailed&) {
        // A failed change already has a text that names the operation, so it goes on as it is
        // instead of being wrapped as a reading error.
        throw;
    } catch (const std::exception& e) {
        throw EChangeFailed("Unable to read the Bill.lf file (attempting to process invoice " + trimmed + ")." + "\r\r" +
                            e.what() + ContactSuffix);
    }
}

// Every billing record of the invoice comes back; which count depends on the boxes.
void TUnpostEngine::MoveBillsBack(const std::string& key) {
    TUnpostRun& run = *run_;
    const std::string& f = dm_.DataFolder();
    const std::string trimmed = rtl::Trim(key);
    TTable& from = dm_.HBill3TB;
    try {
        // Tells which records add to the sums. It looks at type, date and the run's parameters but
        // not at the status, so it gives the same answer in count, after take has changed the
        // status, as it did in take. A condition on the status would break that.
        const auto counts = [&](const TBillRec& bill) {
            const std::string date = bill.Text(BillFields().transactionDate);
            return run.UnpostInclBFC ||
                   !(bill.Type() == 'B' || (run.UnpostKind == 2 && (date < run.UnpostBegDate || date > run.UnpostEndDate)));
        };
        const TMoveTexts texts{InvoiceQuestion("\\Bill.lf."), InvoiceQuestion("\\HBill.lf."),
                               "Unable to unpost transactions because can't put the file " + f + "\\Bill.lf into append mode. ",
                               "Unable to unpost transactions because can't write to file " + f + "\\Bill.lf. ",
                               "Unable to continue unposting because can't delete record from " + f + "\\HBill.lf. (E)"};
        const auto take = [&](const std::string& fresh) -> std::optional<std::string> {
            TBillRec bill(fresh);
            if (rtl::Trim(bill.Text(BillFields().invoiceNumber)) != trimmed) return std::nullopt;
            // A record that does not count still comes back, with the status it had in history.
            // One that counts gets its earlier status, for example a blank in place of "H".
            if (counts(bill)) bill.SetText(BillFields().status, GetNuBph(std::string(1, bill.Status())));
            return bill.Bytes();
        };
        const auto count = [&](const std::string& moved) {
            const TBillRec bill(moved);
            if (counts(bill)) AddToPAR(bill);
        };
        from.FindNearest({key});
        while (!from.Eof() && Trimmed(from, "Invoice Number") == trimmed) {
            // The result is not needed: moved or skipped, the cursor of HBill3TB already stands on
            // the next record.
            MoveBack(from, dm_.Bill1TB, texts, take, count);
            CheckInterrupt();
        }
    } catch (const EChangeFailed&) {
        throw;
    } catch (const std::exception& e) {
        throw EChangeFailed("Unable to read the HBill.lf file (attempting to process invoice " + trimmed + ")." + "\r\r" +
                            e.what() + ContactSuffix);
    }
}

// The invoice's fee and cost transactions of its case come back; trust moves with its
// case in the trust step, as posting moved it, so what comes back is what is subtracted.
void TUnpostEngine::MoveFeesBack(const std::string& key) {
    const std::string& f = dm_.DataFolder();
    const std::string trimmed = rtl::Trim(key);
    TTable& from = dm_.HFeeTB;
    try {
        Arm(InvoiceQuestion("\\HFee.lf."));
        from.SetIndexName("4");
        // Transactions that another case has on the same invoice stay in history, since
        // WriteToCase subtracts from one case record only. The sums of the check, which take in
        // all cases, can for that reason be larger than what is moved here.
        const auto comesBack = [&](const TFeeRec& fee) {
            const FeeLayout& l = FeeFields();
            return rtl::Trim(fee.Text(l.invoiceNumber)) == trimmed && fee.Text(l.type) != "T" && SameCase(fee);
        };
        const TMoveTexts texts{InvoiceQuestion("\\Fee.lf."), InvoiceQuestion("\\HFee.lf."),
                               "Unable to continue unposting because can't  append to file " + f + "\\Fee.lf.",
                               "Unable to continue unposting because can't write record to file " + f + "\\Fee.LF. (E)",
                               "Unable to continue unposting because can't delete record from " + f + "\\HFee.lf."};
        // The same rule is applied again to the bytes read under the lock. Unlike a bill, a fee
        // record is stored just as it was read, with no status to put back.
        const auto take = [&](const std::string& fresh) { return comesBack(TFeeRec(fresh)) ? std::optional(fresh) : std::nullopt; };
        from.FindNearest({key});
        while (!from.Eof() && Trimmed(from, "Invoice Number") == trimmed) {
            if (!comesBack(TFeeRec(RecordOf(from)))) {
                from.Next();
                continue;
            }
            MoveBack(from, dm_.FeeTB, texts, take, [&](const std::string& moved) { AddToFC(TFeeRec(moved)); });
            CheckInterrupt();
        }
    } catch (const EChangeFailed&) {
        throw;
    } catch (const std::exception& e) {
        throw EChangeFailed("Unable to read the HFee.lf file (attempting to process invoice " + trimmed + ")." + "\r\r" +
                            e.what() + ContactSuffix);
    }
}

// Condenses the invoice's bill sums into five totals: one for each of the first three groups over
// all columns, the fourth group without its last column, and the first three columns of the first
// group. If row 0 holds 100, 20, 5 and 3 and otherwise zeros, a[0] gains 128 and a[4] gains 125.
// The values are added to what the slot already holds.
void TUnpostEngine::AddInvoiceAmounts(int slot) {
    const auto& b = run_->UnpostBillSums;
    auto& a = run_->UnpostInvAmounts[slot];
    for (int c = 0; c < kColumns; ++c) {
        a[0] += b[0][c];
        a[1] += b[1][c];
        a[2] += b[2][c];
        if (c < kColumns - 1) a[3] += b[3][c];
        if (c < 3) a[4] += b[0][c];
    }
}

// ---- sums -----------------------------------------------------------------------------------------

void TUnpostEngine::ZeroArrays() {
    // The sums belong to one invoice. WriteToCase(1) subtracts whatever they hold, so amounts left
    // from the invoice before would be taken off the case twice.
    run_->UnpostFeeSums = {};
    run_->UnpostBillSums = {};
}

// The kinds are posting's (only sub type "D" makes a direct cost), so that what
// unposting subtracts is what posting added.
void TUnpostEngine::AddToFC(const TFeeRec& fee) {
    // UnpostFeeSums is laid out in threes of actual, write-down and write-up: hours at 0, fees at
    // 3, direct costs at 6, indirect costs at 9. WriteToCase pairs the same positions with the
    // case fields, so the two must be changed together. Other kinds, such as trust, add nothing.
    const FeeLayout& l = FeeFields();
    size_t group = 0;
    switch (KindOf(fee)) {
        case FeeKind::Fee: group = 3; break;
        case FeeKind::DirectCost: group = 6; break;
        case FeeKind::IndirectCost: group = 9; break;
        default: return;
    }
    auto& s = run_->UnpostFeeSums;
    const WriteDownUp amounts = SplitBilled(fee.Scaled(l.actualAmount), fee.Scaled(l.billableAmount));
    s[group] += amounts.actual;
    s[group + 1] += amounts.writeDown;
    s[group + 2] += amounts.writeUp;
    // Hours are kept for fees only; the costs have no hour fields in the case record.
    if (group == 3) {
        const WriteDownUp hours = SplitBilled(fee.Scaled(l.actualHours), fee.Scaled(l.billableHours));
        s[0] += hours.actual;
        s[1] += hours.writeDown;
        s[2] += hours.writeUp;
    }
}

void TUnpostEngine::AddToPAR(const TBillRec& bill) {
    const std::optional<BillGroup> group = GroupOf(bill.Type());
    if (!group) return;
    // The groups are numbered from 1 and the rows from 0, hence the subtraction. The row and
    // column positions are those of byGroup in the case layout. A type that has no group was left
    // out above.
    auto& row = run_->UnpostBillSums[static_cast<size_t>(*group) - 1];
    for (int c = 0; c < kColumns; ++c) row[c] += bill.Amount(static_cast<Column>(c));
}

// Subtracts the pass's sums from every field they belong to, zero or not: posting added
// each of them whatever the field held.
bool TUnpostEngine::WriteToCase(int kind) {
    // Gathers pairs of case field and amount, then subtracts them all in one edit of the case
    // record. Kind 1 takes an invoice's fee and bill sums, kind 2 the trust sums, and anything
    // else the unallocated retainer. Failures are returned as false with the text in UnpostResult
    // and failed_ set, not thrown, so a caller must test the result before it commits.
    TUnpostRun& run = *run_;
    const CaseLayout& l = CaseFields();
    std::vector<std::pair<const Field*, Hundredths>> parts;
    if (kind == 1) {
        const Field* fees[12] = {&l.feeHours, &l.feeWdHours, &l.feeWuHours, &l.actFees,   &l.feeWd,     &l.feeWu,
                                 &l.dirCost,  &l.dirCostWd,  &l.dirCostWu,  &l.indCost,   &l.indCostWd, &l.indCostWu};
        for (size_t i = 0; i < 12; ++i) parts.emplace_back(fees[i], run.UnpostFeeSums[i]);
        for (size_t g = 0; g < 4; ++g)
            for (size_t c = 0; c < kColumns; ++c) parts.emplace_back(&l.byGroup[g][c], run.UnpostBillSums[g][c]);
    } else if (kind == 2) {
        parts = {{&l.trustDebits, run.UnpostTrustDebit}, {&l.trustCredits, run.UnpostTrustCredit}};
    } else {
        parts = {{&l.byGroup[3][5], run.UnpostUnalRet}};
    }
    // With nothing to subtract the case record is neither looked up nor locked, and the call
    // succeeds even if that record does not exist.
    if (std::all_of(parts.begin(), parts.end(), [](const auto& p) { return p.second == 0; })) return true;

    const std::string& f = dm_.DataFolder();
    const std::string client = LeftIn(rtl::Trim(run.UnpostClient), 7), suffix = RightIn(rtl::Trim(run.UnpostMatter), 7);
    TTable& t = dm_.MatterTB;
    const std::string question = LockQuestion("access matter " + Matter() + " in file ", f + "\\YCase.lf.",
                                              "Selecting 'CANCEL' means that matter " + Matter() + " will not be unposted.",
                                              "You may attempt to unpost this matter at a later time.");
    try {
        if (!t.FindKey({client, suffix})) {
            run.UnpostResult = "There is no case with the code " + rtl::Trim(run.UnpostClient) + " in the " + f + "\\YCase.lf file.";
            failed_ = true;
            return false;
        }
        Arm(question);
        Change("", "Unable to unpost transactions because can't put file " + f + "\\YCase.lf into edit mode. ", [&] { t.Edit(); });
        Change("post MatterTB", "Unable to unpost transactions because can't write to file " + f + "\\YCase.lf. ", [&] {
            // Read after Edit, so the subtraction starts from the record as held for editing. All
            // amounts go into this copy first: when one field would leave its range, the exception
            // comes before StoreRecord and none of the fields is changed. A field of 50000 with a
            // sum of 12500 is stored as 37500.
            TCaseRec c(RecordOf(t));
            for (const auto& [field, amount] : parts)
                if (!c.Add(*field, -amount)) throw std::runtime_error("Value exceeds allowable range.");
            StoreRecord(t, c.Bytes());
            Arm(question);
            t.Post();
        });
    } catch (const std::exception& e) {
        CancelEdit(t);
        run.UnpostResult = e.what();
        failed_ = true;
        return false;
    }
    return true;
}

// ---- the case's steps ---------------------------------------------------------------------------------

// A case step is one unit: committed when it finished, else rolled back with its sums
// dropped, so the audit trail shows only what came back.
void TUnpostEngine::RunCaseStep(bool (TUnpostEngine::*step)(), const std::function<void()>& dropSums) {
    // The step begins the transaction itself and this method ends it. A false result and a failed
    // change, including one from Commit, meet in the block at the end; an interrupt is cleaned up
    // in its own handler and passed on, so that RunPass can report it.
    bool ok = false;
    try {
        ok = (this->*step)();
        if (ok) Commit();
    } catch (const ETerminated&) {
        Rollback();
        dropSums();
        throw;
    } catch (const EChangeFailed& e) {
        run_->UnpostResult = e.what();
        failed_ = true;
        ok = false;
    }
    if (!ok) {
        Rollback();
        dropSums();
    }
}

void TUnpostEngine::RunTrustStep() {
    RunCaseStep(&TUnpostEngine::DoTrust, [this] { run_->UnpostTrustDebit = run_->UnpostTrustCredit = 0; });
}

void TUnpostEngine::RunRetainerStep() {
    RunCaseStep(&TUnpostEngine::DoUnAlRt, [this] { run_->UnpostUnalRet = 0; });
}

// The trust transaction under HFeeTB's cursor back to Fee.lf, counted as it came back.
bool TUnpostEngine::WriteAndDeleteFee() {
    // Returns false only for a failed change. A record that was skipped because it had changed
    // under the lock also gives true, since the walk in DoTrust should go on.
    TUnpostRun& run = *run_;
    const std::string& f = dm_.DataFolder();
    const std::string feeQuestion = MatterQuestion("access a transaction for matter ", "\\Fee.lf.", "transactions for matter ");
    const auto take = [&](const std::string& fresh) -> std::optional<std::string> {
        const TFeeRec fee(fresh);
        const std::string date = fee.Text(FeeFields().transactionDate);
        if (fee.Text(FeeFields().type) != "T" || !SameCase(fee) || date < run.UnpostTrustBegDate || date > run.UnpostTrustEndDate)
            return std::nullopt;
        return fresh;
    };
    const auto count = [&](const std::string& moved) {
        const TFeeRec fee(moved);
        const Hundredths actual = fee.Scaled(FeeFields().actualAmount);
        // The sums are kept apart because debits and credits have separate fields in the case
        // record. Whatever is not a trust debit counts as a credit; take has let through type "T"
        // only.
        if (KindOf(fee) == FeeKind::TrustDebit) run.UnpostTrustDebit += actual;
        else run.UnpostTrustCredit += actual;
    };
    try {
        MoveBack(dm_.HFeeTB, dm_.FeeTB,
                 {feeQuestion, MatterQuestion("access a transaction for matter ", "\\HFee.lf.", "transactions for matter "),
                  "Unable to continue unposting because can't append to file " + f + "\\Fee.lf. ",
                  "Unable to continue unposting because can't write record to file " + f + "\\Fee.lf. " + "\r",
                  "Unable to continue unposting because can't delete record from file " + f + "\\HFee.lf. " + "\r"},
                 take, count);
    } catch (const EChangeFailed& e) {
        StepFailure = e.what();
        failed_ = true;
        return false;
    }
    return true;
}

// The case's trust transactions of the trust range; the sums start from nothing, so a
// second walk over what already came back subtracts nothing.
bool TUnpostEngine::DoTrust() {
    TUnpostRun& run = *run_;
    run.UnpostTrustDebit = run.UnpostTrustCredit = 0;
    try {
        Begin("Unable to perform operation, UnPostDataBase.StartTransaction.\r");
    } catch (const EChangeFailed& e) {
        run.UnpostResult = e.what();
        failed_ = true;
        return false;
    }
    TTable& t = dm_.HFeeTB;
    const std::string client = LeftIn(rtl::Trim(run.UnpostClient), 7), suffix = RightIn(rtl::Trim(run.UnpostMatter), 7);
    try {
        t.SetIndexName("1");
        // The search starts at the first trust record of the case on or after the beginning date.
        // As the index runs by client, suffix, type and date, the first record of another case,
        // another type or a later date ends the walk: for days 10 to 20, a record of day 21 stops
        // it without reading on.
        t.FindNearest({client, suffix, "T", run.UnpostTrustBegDate});
        while (!t.Eof() && SameCase(t) && t.FieldByName("Type").AsBytes() == "T") {
            const std::string date = t.FieldByName("Transaction Date").AsBytes();
            if (date < run.UnpostTrustBegDate || date > run.UnpostTrustEndDate) break;
            // Has already moved the cursor on, so the loop needs no Next. On failure failed_ is
            // set, which the test after the loop turns into a false result and so into a rollback.
            if (!WriteAndDeleteFee()) break;
            CheckInterrupt();
        }
    } catch (const ETerminated&) {
        throw;
    } catch (const std::exception& e) {
        run.UnpostResult = "Unable to read HFee.lf.\r" + std::string(e.what());
        failed_ = true;
    }
    if (failed_) return false;
    if ((run.UnpostTrustDebit != 0 || run.UnpostTrustCredit != 0) && !WriteToCase(2)) return false;
    return true;
}

// The case's unallocated retainer transfers of the pass's dates.
bool TUnpostEngine::DoUnAlRt() {
    TUnpostRun& run = *run_;
    const std::string& f = dm_.DataFolder();
    run.UnpostUnalRet = 0;
    try {
        Begin("Unable to perform operation, UnPostDataBase.StartTransaction.\r");
    } catch (const EChangeFailed& e) {
        ui_.ShowError(e.what() + ContactSuffix);
        failed_ = true;
        return false;
    }
    TTable& from = dm_.HBill1TB;
    const std::string client = LeftIn(rtl::Trim(run.UnpostClient), 7), suffix = RightIn(rtl::Trim(run.UnpostMatter), 7);
    const std::string question =
        MatterQuestion("unpost an unallocated transaction for matter ", "\\Bill.lf.", "unallocated retainer transactions for matter ");
    try {
        from.SetIndexName("1");
        // The same kind of walk as in DoTrust, on the bill history: the case's type "R" records
        // from the beginning date on, in index order, until the case, the type or the date range
        // ends.
        from.FindNearest({client, suffix, "R", run.UnpostBegDate});
        const TMoveTexts texts{
            question,
            MatterQuestion("unpost an unallocated transaction for matter ", "\\HBill.lf.", "unallocated retainer transactions for matter "),
            "Unable to unpost unallocated retainer transaction because can't put file " + f + "\\Bill.lf into append mode. ",
            "Unable to unpost unallocated retainer transaction because can't write to file " + f + "\\Bill.lf. ",
            "Unable to continue unposting because can't delete record from file " + f + "\\HBill.lf. "};
        // Used twice, for the record as the walk reads it and again in take for what is read under
        // the lock, so one changed by another station in between is left alone.
        const auto comesBack = [&](const TBillRec& bill) {
            const std::string date = bill.Text(BillFields().transactionDate);
            return SameCase(bill) && date >= run.UnpostBegDate && date <= run.UnpostEndDate && IsUnallocatedRetainer(bill);
        };
        const auto take = [&](const std::string& fresh) -> std::optional<std::string> {
            TBillRec bill(fresh);
            if (!comesBack(bill)) return std::nullopt;
            // The status is set to blank outright, without GetNuBph: a transfer that comes back is
            // unposted whatever status history held.
            bill.SetStatus(' ');
            return bill.Bytes();
        };
        while (!from.Eof() && SameCase(from) && from.FieldByName("Type").AsBytes() == "R") {
            const TBillRec bill(RecordOf(from));
            const std::string date = bill.Text(BillFields().transactionDate);
            if (date < run.UnpostBegDate || date > run.UnpostEndDate) break;
            // A retainer record that is not an unallocated one is merely stepped over, as others
            // may follow within the dates. Only a date outside the range ends the walk.
            if (!comesBack(bill)) {
                from.Next();
                continue;
            }
            try {
                // The retainer column alone is summed, from the bytes as stored, and
                // WriteToCase(3) later subtracts that sum from one field of the case.
                MoveBack(from, dm_.Bill1TB, texts, take,
                         [&](const std::string& moved) { run.UnpostUnalRet += TBillRec(moved).Amount(Column::Retainer); });
            } catch (const EChangeFailed& e) {
                StepFailure = e.what();
                failed_ = true;
                break;
            }
            CheckInterrupt();
        }
    } catch (const ETerminated&) {
        throw;
    } catch (const std::exception& e) {
        ui_.ShowError("Unable to read HBill.lf.\r" + std::string(e.what()));
        failed_ = true;
    }
    // Tested before the case is touched: after a failed move the sum may hold records that are
    // about to be rolled back, and it must not be subtracted.
    if (failed_) return false;
    if (run.UnpostUnalRet != 0 && !WriteToCase(3)) return false;
    return true;
}

}  // namespace billing
