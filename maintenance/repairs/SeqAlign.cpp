/*
 * Finds the largest sequence number held in the fee, bill and description tables and writes that
 * number plus 10 into the control record of TrDesc.lf. SeqAlign opens and indexes all five tables,
 * has HighestIn walk each one with SequenceValue reading the fields, and turns to the control
 * record only after every walk has succeeded. A failure on the way ends the run with false.
 * SeqAlignClosingMessage turns the two flags of a run into the final text.
 */
#include "maintenance/repairs/SeqAlign.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "core/BtrFiles.h"
#include "core/QvGlobals.h"
#include "maintenance/repairs/SpOptDM.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"
#include "tables/FeeHeader.h"

namespace repairs {

namespace {

void ErrorBox(const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); }

// A sequence number's value: blank is 0; digits only, else nothing and the reason.
std::optional<std::int64_t> SequenceValue(const std::string& field, std::string& error) {
    const std::string text = rtl::Trim(field);
    if (text.empty()) return 0;
    std::int64_t value = 0;
    for (const char c : text) {
        // Signs, letters and inner blanks are all refused: "12 4" stops at its blank, since Trim
        // takes off only the outer ones.
        if (c < '0' || c > '9') {
            error = "'" + text + "' is not a valid integer value";
            return std::nullopt;
        }
        // Built digit by digit, so leading zeros carry no weight: "0120" goes 0, 1, 12, 120.
        value = value * 10 + (c - '0');
    }
    return value;
}

// The highest sequence number of the table's file, or nothing once the failure is shown.
std::optional<std::int64_t> HighestIn(titan::TTable& table, const std::string& filePart, bool skipControl) {
    std::int64_t highest = 0;
    // skipControl stands for the description table as a whole: it picks the field's name as well
    // as the kind of record left out. The field object is fetched once and read again at each
    // record the loop reaches.
    titan::TField& number = table.FieldByName(skipControl ? "SequenceNumber" : "Sequence Number");
    for (table.First(); !table.Eof(); table.Next()) {
        if (skipControl) {
            // Compared as raw bytes, because the control record's key is binary and not a number
            // in use.
            if (number.AsBytes() == SequenceControlNumber) continue;
        } else if (IsFeeHeaderCodes(table.FieldByName("Client Code").AsBytes(),
                                    table.FieldByName("Case Suffix").AsBytes())) {
            // The header of Fee.lf is no transaction; its bytes are not a sequence number.
            continue;
        }
        std::string error;
        const std::optional<std::int64_t> value = SequenceValue(number.AsString(), error);
        if (!value) {
            // One unreadable number ends the whole run: a maximum that left it out could be lower
            // than a number already in use.
            ErrorBox("Invalid sequence number in " + BtrDataPath + filePart + "\r\r" + error + "\r" + ContactSuffix);
            return std::nullopt;
        }
        highest = std::max(highest, *value);
    }
    return highest;
}

}  // namespace

bool SeqAlign(TSpOptDM& dm, bool& controlMissing, std::int64_t* controlValue) {
    struct Source {
        titan::TTable& table;
        const char* index;
        const char* filePart;
    };
    const Source sources[] = {{dm.FeeTB, "5", "\\Fee.lf "},
                              {dm.HFeeTB, "5", "\\HFee.lf "},
                              {dm.BillTB, "4", "\\Bill.lf "},
                              {dm.HBillTB, "4", "\\HBill.lf "}};
    for (const Source& s : sources) {
        // OpenTable has shown its own failure by the time it returns false, so nothing is added
        // here.
        if (!dm.OpenTable(s.table)) return false;
        s.table.SetIndexName(s.index);
    }
    titan::TTable& trDesc = dm.TrDescTB;
    if (!dm.OpenTable(trDesc)) return false;
    trDesc.SetIndexName("1");

    // Every number is read before the control record is locked, so that the lock is
    // held only for the moment of the write.
    std::int64_t highest = 0;
    for (const Source& s : sources) {
        const std::optional<std::int64_t> h = HighestIn(s.table, s.filePart, false);
        if (!h) return false;
        highest = std::max(highest, *h);
    }
    const std::optional<std::int64_t> described = HighestIn(trDesc, "\\TrDesc.lf ", true);
    if (!described) return false;
    highest = std::max(highest, *described);
    // With highs of 340 in Fee.lf, 1200 in Bill.lf and 95 in TrDesc.lf the value is 1210; with all
    // five files empty it is 10.
    const std::int64_t value = highest + 10;
    // Set before the write, so the caller can hold a value even when false comes back.
    if (controlValue) *controlValue = value;

    try {
        // The two key parts are looked up through index "1", chosen above. A hit also leaves the
        // table on the control record, which is the record Edit takes below.
        controlMissing = !trDesc.FindKey({SequenceControlNumber, SequenceControlSuffix});
    } catch (const std::exception& e) {
        ErrorBox("An error has been encountered concerning the file " + BtrDataPath + "\\TrDesc.lf: " + "\r\r" +
                 e.what() + "\r" + ContactSuffix);
        return false;
    }
    try {
        if (controlMissing) {
            trDesc.Append();
            // Both parts of the key must be filled before Post, or the next run's FindKey would
            // miss the record and add another.
            trDesc.FieldByName("SequenceNumber").SetAsBytes(SequenceControlNumber);
            trDesc.FieldByName("SequenceSuffix").SetAsBytes(SequenceControlSuffix);
        } else {
            trDesc.Edit();
        }
    } catch (const std::exception& e) {
        ErrorBox(std::string(e.what()) + "\r\r" + "Unable to edit " + BtrDataPath + "\\TrDesc.lf " + ContactSuffix);
        return false;
    }
    try {
        char description[96];
        // Left-justified and padded to 78 characters: 1210 is followed by 74 blanks. The buffer
        // leaves room for the terminator.
        std::snprintf(description, sizeof description, "%-78lld", static_cast<long long>(value));
        trDesc.FieldByName("Description").SetAsString(description);
        trDesc.Post();
    } catch (const std::exception& e) {
        // Drops the pending edit or append, so the table is not left in an editing state with the
        // unsaved value.
        trDesc.Cancel();
        ErrorBox(std::string(e.what()) + "\r\r" + "Unable to write to " + BtrDataPath + "\\TrDesc.lf " +
                 ContactSuffix);
        return false;
    }
    return true;
}

std::string SeqAlignClosingMessage(bool written, bool controlMissing) {
    if (written && !controlMissing)
        return "The Sequence alignment program has completed successfully (existing record was corrected).";
    if (written)
        return "The Sequence alignment program has completed successfully (the record  in need of updating was "
               "missing, but a valid new record was written).";
    if (!controlMissing)
        return "The Sequence alignment program has not completed successfully: \r\rThe record in need of updating "
               "was found but could not be updated with the correct value." +
               ContactSuffix;
    return "The Sequence alignment program has not completed successfully.\r\rThe record in need of updating could "
           "not found and a new record could not be written." +
           ContactSuffix;
}

}  // namespace repairs
