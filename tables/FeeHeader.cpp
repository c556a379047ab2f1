/*
 * Finds the header record of Fee.lf by its two codes and rewrites the invoice number kept in it.
 * Opening the file ends in a walk along key 1 that leaves the table standing on the header. The
 * three writers share one locked edit and differ in the callback that supplies the new field. A
 * table already on the header is not searched again, so a caller can locate once and then write.
 */
#include "tables/FeeHeader.h"

#include <cstring>
#include <exception>
#include <functional>

#include "platform/fs/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/titan/Table.h"
#include "tables/InvoiceNumbers.h"
#include "tables/TableRecord.h"

namespace {

constexpr std::size_t kCodeLength = sizeof TFeeHeaderRec::ClientCode;
const std::string kBlankCode(kCodeLength, ' ');

// Without an active table and a current row there is nothing to copy, so both are tested before
// the record is read.
bool OnFeeHeader(const titan::TTable& table) {
    if (!table.Active() || table.IsEmpty()) return false;
    const TFeeHeaderRec rec = FeeHeaderRecFromTable(table);
    return IsFeeHeaderCodes(RecText(rec.ClientCode), RecText(rec.CaseSuffix));
}

// Locks the header, lets makeField give the new LastInvoiceUsed (or refuse with the
// result it returns), and posts. Any failure leaves the record as it was read.
TInvoiceNumberWrite WriteOnHeader(titan::TTable& table,
                                  const std::function<TInvoiceNumberWrite(std::string& field)>& makeField) {
    try {
        if (!OnFeeHeader(table)) {
            const TFeeHeaderStatus status = LocateFeeHeader(table);
            // A header whose number is unreadable can still be given a good one; the other
            // statuses leave no record to edit.
            if (status != TFeeHeaderStatus::Found && status != TFeeHeaderStatus::BadLastInvoice)
                return TInvoiceNumberWrite::Refused;
        }
        table.Edit();
        // Edit reads the record again under its lock; it must still be the header.
        std::string field;
        // The callback runs with the lock held, so a number it compares or works out cannot be
        // overtaken before Post.
        TInvoiceNumberWrite result = OnFeeHeader(table) ? makeField(field) : TInvoiceNumberWrite::Refused;
        if (result != TInvoiceNumberWrite::Written) {
            table.Cancel();
            return result;
        }
        table.FieldByName("LastInvoiceUsed").SetAsBytes(field);
        table.Post();
        return TInvoiceNumberWrite::Written;
    } catch (const std::exception&) {
        try {
            // A failure while locating leaves the table browsing, with nothing to cancel; a later
            // one can leave the edit open.
            if (table.Active() && table.State() != titan::TDataSetState::dsBrowse) table.Cancel();
        } catch (const std::exception&) {
            // The table keeps whatever state it could not leave; nothing was posted.
        }
        return TInvoiceNumberWrite::Refused;
    }
}

}  // namespace

std::string FeeHeaderTableName(const std::string& dataPath) { return dataPath + "\\Fee.lf;RES:FeeRec1"; }

bool IsFeeHeaderCodes(std::string_view clientCode, std::string_view caseSuffix) {
    // The length test matters: six blanks are a prefix of seven and would compare lower. At full
    // length, a first byte under 0x20 sorts below the blanks, a letter or digit above.
    return clientCode.size() == kCodeLength && clientCode < kBlankCode && clientCode == caseSuffix;
}

bool IsFeeHeaderRecord(std::string_view record) {
    // The codes end at byte 18 (4 + 7 + 7), so a record cut off behind them can still be judged.
    if (record.size() < offsetof(TFeeHeaderRec, CaseSuffix) + kCodeLength) return false;
    return IsFeeHeaderCodes(record.substr(offsetof(TFeeHeaderRec, ClientCode), kCodeLength),
                            record.substr(offsetof(TFeeHeaderRec, CaseSuffix), kCodeLength));
}

bool LastInvoiceUsedNumber(std::string_view field, std::int64_t& number) {
    const std::size_t first = field.find_first_not_of(' ');
    return first != std::string_view::npos && InvoiceNumberValue(field.substr(first), number);
}

bool LastInvoiceUsedField(std::string_view number, std::string& field) {
    const std::string digits = rtl::Trim(number);
    std::int64_t value = 0;
    // The width is taken after trimming but counts leading zeros: "000000123" has nine characters
    // and is refused, small as its value is. "1234" becomes four blanks and the digits. On refusal
    // field is left alone.
    if (digits.size() > InvoiceNumberWidth || !InvoiceNumberValue(digits, value)) return false;
    field = rtl::Format("%8s", digits);
    return true;
}

TFeeHeaderRec FeeHeaderRecFromTable(const titan::TTable& table) {
    TFeeHeaderRec rec{};
    const std::string bytes = TableRecordBytes(table, FeeHeaderRecLength);
    std::memcpy(&rec, bytes.data(), FeeHeaderRecLength);
    return rec;
}

TFeeHeaderStatus LocateFeeHeader(titan::TTable& table) {
    table.SetIndexName(FeeHeaderIndexName);
    const titan::TField& clientCode = table.FieldByName("ClientCode");
    const titan::TField& caseSuffix = table.FieldByName("CaseSuffix");
    bool belowBlanks = false;
    // From the lowest key on: the records whose client code is below seven blanks come
    // first, so the walk ends at the first that is not.
    for (table.FindNearest({}); !table.Eof() && !table.IsEmpty(); table.Next()) {
        const std::string code = clientCode.AsBytes();
        if (code >= kBlankCode) break;
        belowBlanks = true;
        // A low code with a different suffix does not end the walk, since the header may follow it
        // under the same or a higher low code.
        if (!IsFeeHeaderCodes(code, caseSuffix.AsBytes())) continue;
        std::int64_t number = 0;
        return LastInvoiceUsedNumber(table.FieldByName("LastInvoiceUsed").AsBytes(), number)
                   ? TFeeHeaderStatus::Found
                   : TFeeHeaderStatus::BadLastInvoice;
    }
    return belowBlanks ? TFeeHeaderStatus::InvalidHeader : TFeeHeaderStatus::NoHeader;
}

TFeeHeaderStatus OpenFeeHeader(titan::TTable& table, const std::string& dataPath, std::string& error) {
    if (!fs::FileExists(dataPath + "\\Fee.lf")) return TFeeHeaderStatus::NoFeeFile;
    try {
        // The name is changed on a closed table, so one still open from another folder is closed
        // first.
        if (table.Active()) table.Close();
        table.SetTableName(FeeHeaderTableName(dataPath));
        table.Open();
        // Locating happens inside the try, so a read error on the way to the header is reported as
        // OpenFailed too, with its text in error.
        return LocateFeeHeader(table);
    } catch (const std::exception& e) {
        error = e.what();
        return TFeeHeaderStatus::OpenFailed;
    }
}

TInvoiceNumberWrite WriteLastInvoiceUsed(titan::TTable& table, std::string_view number) {
    return WriteOnHeader(table, [&](std::string& field) {
        return LastInvoiceUsedField(number, field) ? TInvoiceNumberWrite::Written : TInvoiceNumberWrite::Refused;
    });
}

TInvoiceNumberWrite RaiseLastInvoiceUsed(titan::TTable& table, std::string_view number, std::string& current) {
    return WriteOnHeader(table, [&](std::string& field) {
        if (!LastInvoiceUsedField(number, field)) return TInvoiceNumberWrite::Refused;
        const std::string stored = table.FieldByName("LastInvoiceUsed").AsBytes();
        std::int64_t now = 0, wanted = 0;
        // With 1200 stored, 1199 is refused and 1200 itself is written again. A stored field that
        // is no number blocks nothing.
        if (LastInvoiceUsedNumber(stored, now) && LastInvoiceUsedNumber(field, wanted) && wanted < now) {
            current = rtl::Trim(stored);
            return TInvoiceNumberWrite::BelowCurrent;
        }
        return TInvoiceNumberWrite::Written;
    });
}

TInvoiceNumberWrite WriteHighestInvNumPlus1(titan::TTable& table, std::string& number) {
    std::string next;
    const TInvoiceNumberWrite result = WriteOnHeader(table, [&](std::string& field) {
        if (!GetHighestInvNumPlus1(next)) return TInvoiceNumberWrite::NotDetermined;
        return LastInvoiceUsedField(next, field) ? TInvoiceNumberWrite::Written : TInvoiceNumberWrite::Refused;
    });
    // The caller's number changes only once the post has gone through.
    if (result == TInvoiceNumberWrite::Written) number = next;
    return result;
}
