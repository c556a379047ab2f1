/*
 * Rebuilds the case-to-date totals in the case table from the transactions on file. OpenFiles must
 * have succeeded before Run, which walks the cases, puts one at a time in edit mode, zeroes its
 * totals, adds the matching records of the two billing tables and the history fee table, and posts
 * the result. The methods share the four open tables, and the transaction tables are repositioned
 * for each case. The first failure ends the run.
 */
#include "maintenance/billrepair/CaseHistRecon.h"

#include <stdexcept>

#include "billing/PostEngine.h"
#include "billing/TableBytes.h"
#include "core/QvGlobals.h"
#include "platform/fs/Files.h"
#include "platform/rtl/SysUtils.h"

namespace billrepair {

// Leaves the rest of the record alone. AddToCase adds to what is there, so without this step the
// old totals would be counted in again.
void ClearAll(billing::TCaseRec& c) {
    const billing::CaseLayout& l = billing::CaseFields();
    for (const billing::Field* f : {&l.actFees, &l.feeWd, &l.feeWu, &l.dirCost, &l.dirCostWd, &l.dirCostWu, &l.indCost,
                                    &l.indCostWd, &l.indCostWu, &l.trustDebits, &l.trustCredits, &l.feeHours,
                                    &l.feeWdHours, &l.feeWuHours})
        c.SetScaled(*f, 0);
    for (const auto& group : l.byGroup)
        for (const billing::Field& f : group) c.SetScaled(f, 0);
}

TCaseHistRecon::TCaseHistRecon() = default;
// CloseFiles swallows whatever a table throws, so the destructor lets no exception out.
TCaseHistRecon::~TCaseHistRecon() { CloseFiles(); }

// Stops at the first file that fails; an empty string means all four are open. Tables opened
// before the failure stay open until CloseFiles.
std::string TCaseHistRecon::OpenFiles() {
    struct Opening {
        titan::TTable& table;
        const char* file;
        const char* resource;
    };
    for (const Opening& o : {Opening{CaseTB, "Ycase.lf", "Ycase"}, Opening{HBillTB, "HBill.lf", "Bills"},
                             Opening{HFeeTB, "HFee.lf", "Fees"}, Opening{BillTB, "Bill.lf", "Bills"}}) {
        const std::string path = DataPath + "\\" + o.file;
        if (!fs::FileExists(path))
            return path + " does not exist." + "\r\r" + "This file is necessary in order to run this routine.";
        o.table.SetTableName(path + ";RES:" + o.resource);
        try {
            o.table.Open();
        } catch (const std::exception& e) {
            return std::string(e.what()) + "\r\r" + "Unable to open " + path + ContactSuffix;
        }
        try {
            // The seek by client and case in AddTransactions relies on this index.
            o.table.SetIndexName("1");
        } catch (const std::exception& e) {
            return std::string(e.what()) + "\r\r" + "Unable to set index of " + path + ContactSuffix;
        }
    }
    return {};
}

void TCaseHistRecon::CloseFiles() {
    for (titan::TTable* t : {&CaseTB, &HFeeTB, &HBillTB, &BillTB}) {
        try {
            t->Close();
        } catch (...) {
        }
    }
}

// Seeks the first record at or after the case and adds records until one belongs to another case,
// so the index has to keep a case's records together. A case without transactions leaves c as it
// was. False means a total did not fit.
bool TCaseHistRecon::AddTransactions(titan::TTable& table, const std::string& client, const std::string& suffix,
                                     billing::TCaseRec& c, bool bills) {
    table.FindNearest({client, suffix});
    for (; !table.Eof(); table.Next()) {
        const std::string bytes = billing::RecordOf(table);
        if (bills) {
            const billing::TBillRec bill(bytes);
            const billing::BillLayout& l = billing::BillFields();
            if (rtl::Trim(bill.Text(l.clientCode)) != rtl::Trim(client) ||
                rtl::Trim(bill.Text(l.caseSuffix)) != rtl::Trim(suffix))
                break;
            // A bill with another status is skipped and does not end the walk.
            if ((bill.Status() == 'H' || bill.Status() == 'B') && !billing::AddToCase(c, bill, 1)) return false;
        } else {
            const billing::TFeeRec fee(bytes);
            const billing::FeeLayout& l = billing::FeeFields();
            if (rtl::Trim(fee.Text(l.clientCode)) != rtl::Trim(client) || rtl::Trim(fee.Text(l.caseSuffix)) != rtl::Trim(suffix))
                break;
            if (!billing::AddToCase(c, fee, 1)) return false;
        }
    }
    return true;
}

TCaseHistRecon::TResult TCaseHistRecon::Run() {
    const std::string file = DataPath + "\\YCase.lf";
    std::string label;
    std::string failure;
    for (CaseTB.First(); !CaseTB.Eof(); CaseTB.Next()) {
        const billing::CaseLayout& l = billing::CaseFields();
        billing::TCaseRec c(billing::RecordOf(CaseTB));
        // Padded for the index seek. AddTransactions trims both sides before it compares, so the
        // padding does not affect the match.
        const std::string client = billing::LeftIn(rtl::Trim(c.Text(l.clientCode)), 7);
        const std::string suffix = billing::RightIn(rtl::Trim(c.Text(l.caseSuffix)), 7);
        label = rtl::Trim(client) + "-" + rtl::Trim(suffix);
        if (OnCase) OnCase(label);
        try {
            if (BeforeWrite) BeforeWrite("edit");
            CaseTB.Edit();
        } catch (const std::exception& e) {
            failure = "Unable to run Case/History Reconciliation at this time because can't put the file " + file +
                      " in edit mode. " + "\r" + e.what() + "\r" + ContactSuffix;
            break;
        }
        try {
            // Read under the lock: the totals replace what the record holds now.
            c = billing::TCaseRec(billing::RecordOf(CaseTB));
            ClearAll(c);
            if (!AddTransactions(BillTB, client, suffix, c, true) || !AddTransactions(HBillTB, client, suffix, c, true) ||
                !AddTransactions(HFeeTB, client, suffix, c, false))
                throw std::out_of_range("A case-to-date total would exceed its field.");
            // Reached only when all three tables have been added in full, so a partial sum is
            // never stored.
            billing::StoreRecord(CaseTB, c.Bytes());
            if (BeforeWrite) BeforeWrite("post");
            CaseTB.Post();
        } catch (const std::exception& e) {
            // Drops the edit, and the case keeps the totals it had.
            billing::CancelEdit(CaseTB);
            failure = "Unable to run Case/History Reconciliation at this time because can't write to the file " + file +
                      ". " + "\r" + e.what() + "\r" + ContactSuffix;
            break;
        }
    }
    // Here label still names the case that failed. With no cases at all the loop does not run and
    // the result is success.
    if (!failure.empty())
        return {false, failure, "The Case/History Reconciliation program has been stopped because an error was "
                                          "detected while reconciling case " +
                           label + "." + "\r\r" + "Cases after " + label + " have not been reconciled."};
    return {true, {}, "The Case/History Reconciliation program is done.\r\rAll cases have been reconciled."};
}

}  // namespace billrepair
