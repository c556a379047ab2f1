#include "tables/InvoiceNumbers.h"

#include <exception>

#include "core/BtrFiles.h"
#include "core/QvFileStructure.h"
#include "platform/rtl/SysUtils.h"
#include "tables/FeeHeader.h"

namespace {

constexpr int kFeeInvoicePos = 65;   // TFeeRec's Invoice Number; HFee.lf's Invoice field lies there too
constexpr int kBillInvoicePos = 71;  // TBillRec's Invoice Number
constexpr int kBillIndex = 3;
constexpr int kBillRecordLength = 86;

// Restores UseFieldLayouts however the open ends.
class FieldLayoutsOn {
public:
    FieldLayoutsOn() : previous_(UseFieldLayouts) { UseFieldLayouts = true; }
    ~FieldLayoutsOn() { UseFieldLayouts = previous_; }
    FieldLayoutsOn(const FieldLayoutsOn&) = delete;
    FieldLayoutsOn& operator=(const FieldLayoutsOn&) = delete;

private:
    bool previous_;
};

// Each file in its slot, opened only when the slot holds nothing yet. A standard file
// that cannot be opened takes the layer's own way out; HBill.lf raises.
bool OpenFiles() {
    OpenStdFile(FeeNum);
    if (!IsFileOpen(FeeNum)) return false;
    if (!IsFileOpen(HFeeNum)) {
        const FieldLayoutsOn layouts;
        OpenStdFile(HFeeNum);
    }
    if (!IsFileOpen(HFeeNum)) return false;
    if (!IsFileOpen(BillNum)) {
        OpenStdFile(BillNum);
        if (!IsFileOpen(BillNum)) return false;
        SetIndex(BillNum, kBillIndex);
    }
    if (!IsFileOpen(HBillNum)) {
        OpenBtrFile(HBillNum, BtrDataPath + "\\" + StdFileNames[HBillNum], 0);
        SetIndex(HBillNum, kBillIndex);
        HBillStructure = CloneFileStructure(BiStructure, HBillNum, kBillRecordLength);
    }
    return true;
}

// False for an invoice number that is no whole number; max keeps the highest.
bool TakeInvoice(const std::string& field, std::int64_t& max) {
    const std::string text = rtl::Trim(field);
    if (text.empty()) return true;
    std::int64_t value = 0;
    if (!InvoiceNumberValue(text, value)) return false;
    if (value > max) max = value;
    return true;
}

// Every record of the slot's file, whatever index is current: each key holds every
// record. False at the first invoice number that is no whole number.
bool ScanInvoices(int slot, int position, bool skipFeeHeader, std::int64_t& max) {
    int length = 0;
    GetRecLength(slot, length);
    TDynCharArr buffer(static_cast<std::size_t>(length > 0 ? length : kBillRecordLength));
    bool eof = false;
    for (GetFirstRec(slot, buffer, eof, NoLock); !eof; GetNextRec(slot, buffer, eof, NoLock)) {
        if (skipFeeHeader && IsFeeHeaderRecord(buffer.View())) continue;
        if (!TakeInvoice(buffer.Copy(position, static_cast<int>(InvoiceNumberWidth)), max)) return false;
    }
    return true;
}

}  // namespace

bool InvoiceNumberValue(std::string_view digits, std::int64_t& value) {
    // 18 digits stay inside 64 bits.
    if (digits.empty() || digits.size() > 18) return false;
    std::int64_t v = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    value = v;
    return true;
}

bool GetHighestInvNumPlus1(std::string& nextInvNum) {
    try {
        if (!OpenFiles()) return false;
        std::int64_t max = 0;
        if (!ScanInvoices(FeeNum, kFeeInvoicePos, true, max) || !ScanInvoices(HFeeNum, kFeeInvoicePos, false, max) ||
            !ScanInvoices(BillNum, kBillInvoicePos, false, max) || !ScanInvoices(HBillNum, kBillInvoicePos, false, max))
            return false;
        const std::string next = std::to_string(max + 1);
        // A number wider than the invoice fields could be stored nowhere.
        if (next.size() > InvoiceNumberWidth) return false;
        nextInvNum = next;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void CloseInvoiceNumberFiles() {
    for (int slot : {FeeNum, HFeeNum, BillNum, HBillNum}) {
        try {
            CloseBtrFile(slot);
        } catch (const std::exception&) {
            // A slot that refuses to close stays as it is; the next open of it says so.
        }
    }
}
