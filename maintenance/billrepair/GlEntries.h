#pragma once
// The general-ledger side of the invoice repair: which categories the firm's ledger
// control file marks as posted, and the entries the repair adds to its workstation's
// entry file (Glac + WSID) when it unapplies a payment or deletes an adjustment or a
// retainer transfer. The ledger interface reads that file later; entries are only ever
// added to it here.
//
// No widgets: a refusal comes back as the message to show, and the caller shows it.
#include <array>
#include <optional>
#include <string>

#include "billing/BillingRecords.h"
#include "platform/titan/Table.h"

namespace billrepair {

using billing::Hundredths;

// The transaction the repair copied last, as it stood before the repair.
struct TRepairTrans {
    std::string client = std::string(7, ' ');    // left-aligned in 7
    std::string suffix = std::string(7, ' ');    // right-aligned in 7
    std::string invoice = std::string(8, ' ');   // left-aligned in 8, blank when unapplied
    std::string sequence = std::string(8, ' ');  // left-aligned in 8
    char type = ' ';
    char status = ' ';
    std::string group = "  ";         // "Group\Frozen"
    std::string fileDate = "010101";  // the transaction date
    std::string displayDate = "01/01/1981";
    std::array<Hundredths, billing::kColumns> amounts{};
};

// The 40 category codes of the control file's account row: position n (from 1) holds
// category n, and a category is posted when its code is not blank.
class TGlCategories {
public:
    explicit TGlCategories(std::string codes = std::string(40, ' '));
    const std::string& Codes() const { return codes_; }
    bool Posted(int position) const;
    // Whether a change to a transaction of this type ("P", "A", "R") and invoice is seen
    // by the ledger: an unapplied one by its unallocated category, an applied one by any
    // of its fee, cost, finance-charge, sales-tax and retainer categories (a retainer
    // transfer has no retainer category, so only the first five count for it).
    bool GlOK(char type, bool blankInvoice) const;

private:
    std::string codes_;
};

// Reads the categories from Gl.lc in the data folder; nothing, with the message to show,
// when the file is missing, cannot be opened or has no account row.
struct TGl2Read {
    std::optional<TGlCategories> categories;
    std::string message;
};
TGl2Read OpenAndReadGl2();

// The workstation's entry file: DataPath\Glac + WSID.
std::string GlacPath();

// Opens the entry file on the table, first making it from Glac.clo when it is missing
// (never over a file that is there). The message to show when it cannot; empty when open.
std::string OpenGlac(titan::TTable& glac);

enum class TGlKind { Unapplied = '1', Reversed = '2' };

// The entry's six amounts: a reversed entry takes the transaction's amounts against its
// invoice with their signs turned, an unapplied one as they are with no invoice.
// Nothing when every amount is zero (within 0.009, which in whole hundredths is zero).
std::optional<std::string> GlacRecord(const TRepairTrans& t, TGlKind kind, const std::string& workingFileDate);

// Adds one entry for the transaction to the open entry file; false when the insert
// failed (the repair stands and its report says so). True also when there was nothing
// to write.
bool WriteGl(titan::TTable& glac, const TRepairTrans& t, TGlKind kind, const std::string& workingFileDate);

// The entries of a repaired transaction, as the ledger must see the change: a payment
// unapplied is reversed against its invoice and, when unallocated payments are posted,
// recorded as unapplied; an adjustment or retainer transfer deleted is reversed. False
// when an entry could not be written.
bool WriteRepairEntries(titan::TTable& glac, const TGlCategories& categories, const TRepairTrans& t,
                        const std::string& workingFileDate);

}  // namespace billrepair
