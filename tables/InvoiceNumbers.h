#pragma once
// The next invoice number, worked out from the billing data: one more than the highest
// invoice number of any transaction in Fee.lf or HFee.lf and of any billing record in
// Bill.lf or HBill.lf.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// An invoice number is at most 8 characters: the fields of the transaction, billing
// and header records are that wide.
inline constexpr std::size_t InvoiceNumberWidth = 8;

// The value of a text of decimal digits only (no sign, blank or other character); false
// for anything else, the empty text included.
bool InvoiceNumberValue(std::string_view digits, std::int64_t& value);

// Opens what is not open yet in the direct record layer, on BtrDataPath: Fee.lf
// (standard file 10), HFee.lf (standard file 12, with the field layouts switched on for
// that one open), Bill.lf (standard file 11, on index 3) and HBill.lf (slot 13, by
// path, on index 3, with a copy of the Bill.lf structure). Reads every record of the
// four; a blank invoice number is passed over, and the Fee.lf header record is no
// transaction. On success the next number, as decimal text without padding, goes into
// nextInvNum. False, and nextInvNum untouched, on any failure: a file that cannot be
// opened (a standard file also takes the layer's own way: its message, and the program
// asked to end) or read, an invoice number that is not a whole number ("12A"), or a next
// number that does not fit in 8 characters. The files stay open in their slots for the
// next call; CloseInvoiceNumberFiles lets them go.
bool GetHighestInvNumPlus1(std::string& nextInvNum);

// Closes slots 10, 12, 11 and 13, as the System Options screen does when it closes.
void CloseInvoiceNumberFiles();
