/*
 * Gives a case a new suffix by rewriting its records in place across eight tables, inside one
 * record-manager transaction. The files are opened first; Move then works table by table, looking
 * up client and old suffix, reporting the record, editing it, posting it and reporting it again.
 * The commit comes after the last table, so an exception on the way leaves the transaction
 * uncommitted. Callers hook in through the callbacks, which Move skips when they are unset.
 */
#include "maintenance/repairs/CaseRekey.h"

#include <cstdio>
#include <vector>

#include "core/RecordTransaction.h"
#include "maintenance/repairs/SpOptDM.h"
#include "platform/rtl/SysUtils.h"

namespace repairs {

namespace {

std::string Format(const char* format, const std::string& text) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, text.c_str());
    return buffer;
}

}  // namespace

// " 12-3" becomes "    123". A suffix of hyphens alone becomes seven blanks, which the caller has
// to test for.
std::string WithoutHyphens(const std::string& suffix) {
    std::string text;
    for (const char c : suffix)
        if (c != '-') text += c;
    return Format("%7s", rtl::Trim(text));
}

TCaseRekey::TCaseRekey(TSpOptDM& dm) : dm_(dm) {}

std::vector<titan::TTable*> TCaseRekey::Files() {
    return {&dm_.FeeTB, &dm_.HFeeTB, &dm_.BillTB, &dm_.HBillTB, &dm_.CaseTB, &dm_.FSplitTB, &dm_.CDescTB, &dm_.CAddressTB};
}

void TCaseRekey::CloseFiles() {
    for (titan::TTable* t : Files())
        if (t->Active()) t->Close();
}

bool TCaseRekey::OpenFiles() {
    for (titan::TTable* t : Files()) {
        if (!dm_.OpenTable(*t)) return false;
        t->SetIndexName("1");
    }
    return true;
}

// BeforeWrite runs while the table is still in edit mode, so an exception from it takes the same
// path as a failed Post.
void TCaseRekey::Write(titan::TTable& table) {
    if (BeforeWrite) BeforeWrite();
    table.Post();
}

TRekeyResult TCaseRekey::Move(const std::string& client, const std::string& oldSuffix, const std::string& newSuffix,
                              bool needCase) {
    titan::TTable& cases = dm_.CaseTB;
    cases.SetIndexName("1");
    // Both checks stand outside the try block: an exception here reaches the caller instead of
    // becoming Failed.
    if (needCase && cases.FindKey({client, newSuffix})) return TRekeyResult::Exists;
    if (needCase && !cases.FindKey({client, oldSuffix})) return TRekeyResult::NoCase;

    struct Group {
        titan::TTable& table;
        const char* index;
        const char* suffixField;
        const char* filePart;
    };
    // The fee splits come twice because a record can name the case on either side, and each side
    // has its own index and field.
    const Group groups[] = {
        {dm_.CaseTB, "1", "Case Suffix", "\\YCase.lf."},
        {dm_.FeeTB, "1", "Case Suffix", "\\Fee.lf."},
        {dm_.HFeeTB, "1", "Case Suffix", "\\HFee.lf."},
        {dm_.BillTB, "1", "Case Suffix", "\\Bill.lf."},
        {dm_.HBillTB, "1", "Case Suffix", "\\HBill.lf."},
        {dm_.FSplitTB, "1", "DummyCase", "\\FSplit.lf."},
        {dm_.FSplitTB, "2", "ReceptorCase", "\\FSplit.lf."},
        {dm_.CDescTB, "1", "CaseSuffix", "\\CDesc.lf."},
        {dm_.CAddressTB, "1", "Case Suffix", "\\CaseAddr.lf."},
    };
    const std::string left = Format("%-7s", rtl::Trim(newSuffix));
    try {
        // Declared inside the try block so that, on an exception, it is destroyed uncommitted
        // before the handler runs.
        TRecordTransaction transaction;
        for (const Group& g : groups) {
            g.table.SetIndexName(g.index);
            // Each record leaves the key looked up once it has its new suffix, so the
            // look-up finds the next one until none is left.
            while (g.table.FindKey({client, oldSuffix})) {
                if (LockQuestion) dm_.SetRetryValues(5000, LockQuestion(g.filePart));
                if (OnRecord) OnRecord(g.filePart, g.table, false);
                g.table.Edit();
                g.table.FieldByName(g.suffixField).SetAsString(newSuffix);
                // The case record repeats its suffix in three more fields, which must change in
                // the same write. For client "ABC    " and suffix "    123", CaseClient becomes
                // "123    ABC    " and RJCaseClient "    123ABC    ".
                if (&g.table == &dm_.CaseTB) {
                    g.table.FieldByName("LeftJustCaseSuffix").SetAsString(left);
                    g.table.FieldByName("CaseClient").SetAsString(left + client);
                    g.table.FieldByName("RJCaseClient").SetAsString(newSuffix + client);
                }
                Write(g.table);
                if (OnRecord) OnRecord(g.filePart, g.table, true);
            }
        }
        transaction.Commit();
    } catch (const std::exception&) {
        // A failed write can leave its table in edit mode, which would carry over into the next
        // case's move.
        for (const Group& g : groups)
            if (g.table.State() == titan::TDataSetState::dsEdit) g.table.Cancel();
        return TRekeyResult::Failed;
    }
    return TRekeyResult::Moved;
}

}  // namespace repairs
