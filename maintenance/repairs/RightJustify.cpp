/*
 * Finds client and suffix pairs whose suffix is not right-aligned, moves each pair through
 * TCaseRekey::Move and writes an audit file of the records involved. The work has two phases: a
 * scan of the tables that collects distinct pairs and can be cancelled, then the moves, one
 * transaction each. During a move the OnRecord callback gathers audit lines in memory, and the
 * result decides which set of lines reaches the file. The file numbers used for progress, counts
 * and audit shapes are one and the same order, kept by both Shapes and the sources table.
 */
#include "maintenance/repairs/RightJustify.h"

#include <cstdio>
#include <fstream>
#include <set>
#include <utility>

#include "core/QvGlobals.h"
#include "maintenance/repairs/CaseRekey.h"
#include "maintenance/repairs/SpOptDM.h"
#include "platform/fs/Paths.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"

namespace repairs {

namespace {

// One file's audit line: a label in the first column, then the listed fields in order.
struct AuditShape {
    const char* filePart;  // as the move names it
    const char* deleted;
    const char* added;
    const char* failed;
    std::vector<const char*> fields;  // "" for the value that is always empty
};

// The position in this list is the file number, so its order must match the sources in
// RightJustify: position 4 is the fee splits in both. The empty field lists belong to the history
// files, which borrow theirs through FieldsOf.
const std::vector<AuditShape>& Shapes() {
    static const std::vector<AuditShape> shapes = {
        {"\\Fee.lf.", "Delete Fee.lf: ", "Add Fee.lf:    ", "Error - Unable to add Fee.lf:    ",
         {"Client Code", "Case Suffix", "Type", "Transaction Date", "Sub Type", "Employee Code", "Entry Date", "HNDR",
          "Group Code", "Fixed Fee", "Bill Enp Code", "Invoice Number", "Sequence Number", "", "Actual Hours",
          "Actual $", "Billable Hours", "Billable $"}},
        {"\\HFee.lf.", "Delete HFee: ", "Add HFee:    ", "Error - Unable to add HFee:    ", {}},
        {"\\Bill.lf.", "Delete Bill.lf: ", "Add Bill.lf:    ", "Error - Unable to add Bill.lf:    ",
         {"Client Code", "Case Suffix", "Type", "Transaction Date", "Sys\\Cut Date", "Status", "Group\\Frozen",
          "Invoice Number", "Sequence Number", "Fees", "Direct Costs", "Indirect Costs", "Finance Charges", "Sales Tax",
          "Retainer"}},
        {"\\HBill.lf.", "Delete HBill: ", "Add HBill:    ", "Error - Unable to add HBill:    ", {}},
        {"\\FSplit.lf.", "Delete FSplit: ", "Add FSplit:    ", "Error - Unable to add FSplit:    ",
         {"DummyClient", "DummyCase", "ReceptorClient", "ReceptorCase", "FeePerCent", "CostPerCent"}},
        {"\\CaseAddr.lf.", "Delete Case addr: ", "Add Case addr:    ", "Error- Unable to add Case addr:    ",
         {"Client Code", "Case Suffix", "Address Type", "Name1", "Name2", "AddressLine1", "AddressLine2", "City",
          "StateZipCountry", "Phone1", "Phone2"}},
        {"\\CDesc.lf.", "Delete Case desc: ", "Add Case desc:    ", "Error - Unable to add Case desc:    ",
         {"ClientCode", "CaseSuffix", "DescNum", "Descr"}},
        {"\\YCase.lf.", "Delete Case: ", "Add Case:    ", "Error - Unable to add Case:   ", {"Client Code", "Case Suffix"}},
    };
    return shapes;
}

// File 1 uses the fields of 0, and file 3 those of 2.
const std::vector<const char*>& FieldsOf(std::size_t file) {
    // The history files are laid out as the current ones.
    const std::size_t shaped = (file == 1 || file == 3) ? file - 1 : file;
    return Shapes()[shaped].fields;
}

// The text must equal the file part Move passes, character for character. A part that is not
// listed gives 0, the number of the first file.
std::size_t FileOf(const std::string& filePart) {
    for (std::size_t i = 0; i < Shapes().size(); ++i)
        if (filePart == Shapes()[i].filePart) return i;
    return 0;
}

// The result starts with a comma because the caller puts the quoted label in front of it.
std::string Values(std::size_t file, const titan::TTable& table) {
    std::string line;
    for (const char* name : FieldsOf(file)) {
        std::string value;
        // An empty name still yields an empty quoted value, which keeps the later columns in their
        // places.
        if (*name) {
            const titan::TField& field = const_cast<titan::TTable&>(table).FieldByName(name);
            if (field.DataType() == titan::TFieldType::ftBCD) {
                char number[64];
                // Packed decimals are written without trailing zeros, so 12.50 appears as 12.5.
                std::snprintf(number, sizeof number, "%.15g", field.AsFloat());
                value = number;
            } else {
                value = field.AsString();
            }
        }
        line += ",\"" + value + "\"";
    }
    return line;
}

std::string Format(const char* format, const std::string& text) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, text.c_str());
    return buffer;
}

}  // namespace

// "12     " needs the move, and so does "  12   "; "     12" does not. An all-blank suffix has
// nothing to align and is left alone.
bool NeedsRightJustify(const std::string& suffix) {
    return !suffix.empty() && suffix.back() == ' ' && !rtl::Trim(suffix).empty();
}

// Records change only after the whole scan has finished, so a run cancelled by the progress
// callback has changed nothing. Without a callback the scan runs to its end.
TRJustifyRun RightJustify(TCaseRekey& rekey, const std::string& auditPath,
                          const std::function<bool(std::size_t file, int read, int total)>& progress) {
    TRJustifyRun run;
    // The report is created before the tables are opened, and an existing one is emptied even if
    // the run then stops early.
    std::ofstream audit(fs::ResolvePath(auditPath), std::ios::binary | std::ios::trunc);
    if (!audit) {
        ui::MessageDlg("Unable to create file " + auditPath + "." + "\r\r" +
                           "This program cannot be run without this text file." + ContactSuffix,
                       ui::mtError, {ui::mbOK});
        return run;
    }
    if (!rekey.OpenFiles()) return run;
    run.opened = true;
    TSpOptDM& dm = rekey.Dm();

    // Every misaligned client and suffix pair, in the order the files first show them.
    struct Side {
        const char* client;
        const char* suffix;
    };
    struct Source {
        titan::TTable& table;
        std::vector<Side> sides;
    };
    const Source sources[] = {
        {dm.FeeTB, {{"Client Code", "Case Suffix"}}},
        {dm.HFeeTB, {{"Client Code", "Case Suffix"}}},
        {dm.BillTB, {{"Client Code", "Case Suffix"}}},
        {dm.HBillTB, {{"Client Code", "Case Suffix"}}},
        {dm.FSplitTB, {{"DummyClient", "DummyCase"}, {"ReceptorClient", "ReceptorCase"}}},
        {dm.CAddressTB, {{"Client Code", "Case Suffix"}}},
        {dm.CDescTB, {{"ClientCode", "CaseSuffix"}}},
        {dm.CaseTB, {{"Client Code", "Case Suffix"}}},
    };
    std::vector<std::pair<std::string, std::string>> keys;
    // The set drops repeats while the vector keeps the order of discovery, which is the order of
    // the moves.
    std::set<std::pair<std::string, std::string>> seen;
    for (std::size_t f = 0; f < RJustifyFileCount; ++f) {
        titan::TTable& t = sources[f].table;
        // Move selects its own index before its look-ups, so the scan can leave the table on this
        // one.
        t.SetIndexName("0");
        const int total = t.RecordCount();
        int read = 0;
        for (t.First(); !t.Eof(); t.Next()) {
            if (progress && !progress(f, ++read, total)) {
                run.cancelled = true;
                return run;
            }
            // A fee-split record has two sides and can add two pairs.
            for (const Side& side : sources[f].sides) {
                std::pair<std::string, std::string> key{t.FieldByName(side.client).AsBytes(),
                                                        t.FieldByName(side.suffix).AsBytes()};
                // The set is touched only for misaligned suffixes, and the pair is moved into the
                // list after the set has taken its copy.
                if (NeedsRightJustify(key.second) && seen.insert(key).second) keys.push_back(std::move(key));
            }
        }
    }

    run.complete = true;
    for (const auto& [client, oldSuffix] : keys) {
        // "12     " becomes "     12"; the precision also cuts the text to seven characters.
        const std::string newSuffix = Format("%7.7s", rtl::Trim(oldSuffix));
        std::string lines, failedLines;
        std::array<int, RJustifyFileCount> moved{};
        // Clears a question set by an earlier user of the same object, so that Move leaves the
        // retry values alone.
        rekey.LockQuestion = nullptr;
        // The callback refers to variables of this pass, so it is taken off again straight after
        // Move.
        rekey.OnRecord = [&](const std::string& filePart, const titan::TTable& table, bool after) {
            const std::size_t file = FileOf(filePart);
            const AuditShape& shape = Shapes()[file];
            const std::string values = Values(file, table);
            // The values before the write go into both lists, because the outcome of the move is
            // not yet known. The second call, after the write, adds the new values and counts the
            // record.
            if (!after) {
                lines += "\"" + std::string(shape.deleted) + "\"" + values + "\r\n";
                failedLines += "\"" + std::string(shape.failed) + "\"" + values + "\r\n";
                return;
            }
            lines += "\"" + std::string(shape.added) + "\"" + values + "\r\n";
            ++moved[file];
        };
        // The case record is not required here: records naming a misaligned suffix move even when
        // no case has it, or when the aligned suffix is already in use.
        const TRekeyResult result = rekey.Move(client, oldSuffix, newSuffix, false);
        rekey.OnRecord = nullptr;
        if (result != TRekeyResult::Moved) {
            // Nothing of the case moved: the records it reached are listed, with the values
            // they keep, as not added.
            run.complete = false;
            audit << failedLines;
            continue;
        }
        audit << lines;
        // Counts are added only for a committed move. A fee split that names the case on both
        // sides is written twice and counts as two.
        for (std::size_t f = 0; f < RJustifyFileCount; ++f) run.justified[f] += moved[f];
    }
    audit.close();
    // Write errors stay set in the stream, so this one test after closing covers the earlier lines
    // and the final flush.
    if (!audit) run.complete = false;
    return run;
}

// A run that was cancelled or could not open its files gets the wording with errors, and both
// wordings name the report.
std::string RightJustifyClosingMessage(const TRJustifyRun& run, const std::string& auditPath) {
    const std::string report =
        " Please see the report " + auditPath + " for the list of records which have justified case suffixes.";
    if (run.opened && run.complete && !run.cancelled) return "The Right Justify program has completed.\r\r" + report;
    return "The Right Justify program has completed.\r\rThere were some errors - " + ContactSuffix + "\r\r" + report;
}

}  // namespace repairs
