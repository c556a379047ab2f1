#pragma once
// The case/history reconciliation without widgets: every case's 38 case-to-date totals
// recomputed from its transactions and written over the old ones. Fee, cost and trust
// transactions count from the history fee file; billings, payments, adjustments and
// retainer transfers from both billing files, when their status marks them posted ("H"
// or "B"). The sums are the ones posting adds, by the same rules (billing::AddToCase).
//
// Each case is one record written whole, so a run that stops leaves the cases before
// it reconciled and those after it untouched.
#include <functional>
#include <string>

#include "billing/BillingRecords.h"
#include "platform/titan/Table.h"

namespace billrepair {

// The case's totals from nothing but its transactions, its other fields as they are.
void ClearAll(billing::TCaseRec& c);

class TCaseHistRecon {
public:
    TCaseHistRecon();
    ~TCaseHistRecon();

    // Opens Ycase.lf, HBill.lf, HFee.lf and Bill.lf in that order; the message to show
    // when one is missing or cannot be opened (nothing has been touched then).
    std::string OpenFiles();
    void CloseFiles();

    // Reconciles every case in index-1 order; the closing message, which says where a
    // run that failed stopped.
    struct TResult {
        bool ok = true;
        std::string error;    // why the case could not be written, shown first
        std::string message;  // the closing message
    };
    TResult Run();

    // The case being reconciled ("client-case"), before it is read.
    std::function<void(const std::string& caseLabel)> OnCase;
    // Called before each case is written; a test throws from it to fail that write.
    std::function<void(const std::string& what)> BeforeWrite;

private:
    bool AddTransactions(titan::TTable& table, const std::string& client, const std::string& suffix,
                         billing::TCaseRec& c, bool bills);

    titan::TTable CaseTB{"CaseTB"}, HFeeTB{"HFeeTB"}, HBillTB{"HBillTB"}, BillTB{"BillTB"};
};

}  // namespace billrepair
