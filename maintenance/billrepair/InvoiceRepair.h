#pragma once
// The invoice search and repair without widgets: four passes over the current billing
// file, invoice by invoice.
//   A. billings without an invoice number are deleted;
//   B. of billings sharing an invoice number, one of nothing on a dummy or no-bill case
//      is deleted;
//   C. payments, adjustments and retainer transfers whose invoice has no billing here
//      or in history are repaired: a payment is unapplied, the others deleted, a posted
//      one taken back out of its case's totals, and the ledger told;
//   D. each billing's status is set to agree with whether its invoice is paid in full.
// Every repair and every problem found becomes an audit line; the form prints them.
//
// Each repair of C is one record-manager transaction: the transaction's change, its
// case's totals and its ledger entries land together or not at all, and its audit
// lines say what stands afterwards, never a change that was undone.
#include <functional>
#include <string>
#include <vector>

#include "billing/PostEngine.h"
#include "maintenance/billrepair/GlEntries.h"
#include "platform/titan/Table.h"

class TReportPrinter;

namespace billrepair {

// What a run needs of whoever shows it is what a posting run needs: window messages
// (where Exit can ask for an interruption), the error box and the lock question.
using TInvoiceRepairUi = billing::TPostUi;

// The audit line of a repair: the 131 columns of the copied transaction and the action
// code, then the error text recorded with it.
std::string RepairLine(const TRepairTrans& t, int code, const std::string& error = {});
// The message of a line's action code (its label width is 25 or 26).
std::string ActionMessage(const std::string& entry);
int LabelWidth(int code);

// Prints a run's lines through an opened printer, grouped under their client and case,
// and closes it; false when printing failed (the failure has been shown).
bool PrintInvoiceRepairReport(TReportPrinter& printer, const std::vector<std::string>& lines);

// The copied transaction of a billing record.
TRepairTrans CopyAll(const billing::TBillRec& bill);

class TInvoiceRepair {
public:
    TInvoiceRepair(TInvoiceRepairUi& ui, std::string workingFileDate);
    ~TInvoiceRepair();

    // Opens the four tables; the message to show when one cannot be.
    std::string OpenFiles();
    void CloseFiles();
    // Twice the number of billing records, as counted by OpenFiles.
    int Total() const { return total_; }

    // A to D, with the ledger entries to the open entry file.
    void SearchAndRepair(const TGlCategories& categories, titan::TTable& glac);
    void Interrupt() { interrupted_ = true; }
    bool Interrupted() const { return interrupted_; }

    const std::vector<std::string>& ReportLines() const { return lines_; }
    int Read() const { return read_; }
    int Repaired() const { return repaired_; }
    bool ErrorsFound() const { return errorsFound_; }

    // Called before each change to a file, with what is about to be written; a test
    // throws from it to fail that write.
    std::function<void(const std::string& what)> BeforeWrite;
    // The counters, shown as the run goes.
    std::function<void(int read, int repaired)> OnProgress;

private:
    void BlankInvoices();
    void DuplicateInvoices();
    void CkDupBillings(const std::vector<billing::TBillRec>& billings);
    void DeleteDupBill(const billing::TBillRec& bill, const std::string& invoice);
    void OrphanTransactions();
    bool DoTheRepair(const billing::TBillRec& bill);
    void UnPostFromHistory(const TRepairTrans& t, std::vector<std::string>& unitLines);
    void CkPHBFlag();

    bool Pump();
    void StepRead(titan::TTable& t);
    void ToBilling(titan::TTable& t);
    void Write(const TRepairTrans& t, int code, const std::string& error = {});
    void Touch(const std::string& what);

    TInvoiceRepairUi& ui_;
    std::string workingDate_;
    titan::TTable BillTB{"BillTB"}, Bill2TB{"Bill2TB"}, HBillTB{"HBillTB"}, CaseTB{"CaseTB"};
    billing::TLockRetry lockRetry_;
    const TGlCategories* categories_ = nullptr;
    titan::TTable* glac_ = nullptr;
    std::vector<std::string> lines_;
    int total_ = 0, read_ = 0, repaired_ = 0;
    bool interrupted_ = false, errorsFound_ = false;
};

}  // namespace billrepair
