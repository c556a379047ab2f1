/*
 * Brings the receptor cases of the dummy client's fee splits to the suffix of their dummy case,
 * and moves receptors kept under the dummy client itself to MineClient. The pass first lists the
 * split rows, then works out each receptor's new code and moves its case with everything filed
 * under it, one transaction per receptor. Each step on a table goes through one wrapper that turns
 * an exception into a prepared message, so a failure undoes that receptor and the pass normally
 * goes on with the next. The files must have been opened successfully before the pass runs,
 * because every lookup relies on the index chosen there.
 */
#include "maintenance/repairs2/ReceptorRename.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "billing/TableBytes.h"
#include "core/QvGlobals.h"
#include "core/RecordTransaction.h"
#include "maintenance/records/SideRecs.h"
#include "platform/rtl/SysUtils.h"

namespace repairs {

using titan::TTable;

namespace {

// A problem of one receptor: its entry in the error list, raised out of the receptor's
// transaction so that everything it wrote is undone.
struct EReceptorFailed {
    std::string entry;
    bool stopsThePass = false;  // the client the moved receptors need could not be made
};

// Gives a code as the messages show it: "ACME  " and "     12" become "ACME-12". It is not a key,
// since keys need their blanks.
std::string CodeOf(const std::string& client, const std::string& suffix) {
    return rtl::Trim(client) + "-" + rtl::Trim(suffix);
}

}  // namespace

// One planned move. The old pair finds the records, the new pair is written into them, and row
// stays as it was read, since its four key fields are needed to delete the old split row.
struct TReceptorRename::TReceptor {
    TFeeSplitRec row;
    std::string oldClient, oldCase, newClient, newCase;  // padded as the files key them
    std::string OldName() const { return CodeOf(oldClient, oldCase); }
    std::string NewName() const { return CodeOf(newClient, newCase); }
};

TReceptorRename::TReceptorRename(std::string dataPath) : dataPath_(std::move(dataPath)) {}

// Open edits are cancelled before the tables close. Each close has its own try, so one failing
// table neither keeps the others open nor lets an exception leave the destructor.
TReceptorRename::~TReceptorRename() {
    CancelAll();
    for (TTable* t : {&FSplitTB, &ClientTB, &CaseTB, &CAddTB, &CDescTB, &FeeTB, &HFeeTB, &BillTB, &HBillTB}) {
        try {
            t->Close();
        } catch (...) {
        }
    }
}

// Stops at the first file that fails and leaves the reason in openError_. Tables opened before it
// stay open until the destructor closes them.
bool TReceptorRename::OpenFiles() {
    struct TOpen {
        TTable* table;
        const char* file;      // as the messages name it
        const char* resource;
        const char* indexText; // the file as the index message names it
    };
    const TOpen files[] = {
        {&FSplitTB, "\\FSplit.lf", "FeeSplit", "\\FSPlit.lf."}, {&ClientTB, "\\YClient.lf", "YClient", "\\YClient.lf."},
        {&CaseTB, "\\YCase.lf", "YCase", "\\YCase.lf."},        {&CAddTB, "\\CaseAddr.lf", "Caseaddr", "\\CaseAddr.lf."},
        {&CDescTB, "\\CDesc.lf", "CaseDesc", "\\CDesc.lf."},    {&FeeTB, "\\Fee.lf", "Fees", "\\Fee.lf."},
        {&HFeeTB, "\\HFee.lf", "Fees", "\\HFee.lf."},          {&BillTB, "\\Bill.lf", "Bills", "\\Bill.lf."},
        {&HBillTB, "\\HBill.lf", "Bills", "\\HBill.lf."},
    };
    for (const TOpen& f : files) {
        // The layout name follows the path: Fee.lf and HFee.lf both use "Fees", Bill.lf and
        // HBill.lf both use "Bills".
        f.table->SetTableName(dataPath_ + f.file + ";RES:" + f.resource);
        try {
            f.table->Open();
        } catch (const std::exception& e) {
            openError_ = std::string(e.what()) + "\r\rUnable to open file " + dataPath_ + f.file + "." + ContactSuffix;
            return false;
        }
        try {
            // All FindKey calls below pass their values in the order of this index: client and
            // suffix for the case files, dummy pair and then receptor pair for FSplit.lf.
            f.table->SetIndexName("1");
        } catch (const std::exception&) {
            openError_ = "Unable to set index 1 of file " + dataPath_ + f.indexText + ContactSuffix;
            return false;
        }
    }
    return true;
}

// Takes back an append or edit that was begun but not posted. After a failure this comes before
// the transaction is dropped.
void TReceptorRename::CancelAll() {
    for (TTable* t : {&FSplitTB, &ClientTB, &CaseTB, &CAddTB, &CDescTB, &FeeTB, &HFeeTB, &BillTB, &HBillTB})
        billing::CancelEdit(*t);
}

// what names the step for the BeforeWrite hook, which can make it fail by throwing. entry is the
// complete message for the user; the exception's own text is not kept. Only a failure to create
// the client ends the whole pass.
void TReceptorRename::Write(const std::string& what, const std::string& entry, const std::function<void()>& operation) {
    try {
        if (BeforeWrite) BeforeWrite(what);
        operation();
    } catch (const std::exception&) {
        throw EReceptorFailed{entry, what == "append YClient.lf"};
    }
}

// Every row of the old case in a file of transactions or billing records, again under the
// new code with every other field as it was, and the old row gone.
void TReceptorRename::MoveRows(TTable& table, const TReceptor& r, const char* fileName, const std::string& appendText,
                               const std::string& postText, const std::string& deleteText,
                               const std::string& deleteFile) {
    const std::string file = dataPath_ + "\\" + fileName;
    std::vector<std::string> rows;
    Write("read " + std::string(fileName), r.OldName() + deleteText + file + deleteFile, [&] {
        // No row under the old key is no error: the list stays empty and the loops below do
        // nothing.
        if (!table.FindKey({r.oldClient, r.oldCase})) return;
        // Compared as raw bytes, blanks included, because the rows of one key lie together in the
        // index. All are collected before the first append, so that new rows cannot disturb the
        // reading.
        while (!table.Eof() && table.FieldByName("Client Code").AsBytes() == r.oldClient &&
               table.FieldByName("Case Suffix").AsBytes() == r.oldCase) {
            rows.push_back(billing::RecordOf(table));
            table.Next();
        }
    });
    for (const std::string& bytes : rows) {
        // The whole old record is stored first and the two key fields are set after it; the other
        // way round the copy would overwrite the new code.
        Write("append " + std::string(fileName), r.NewName() + appendText + file + ".", [&] {
            table.Append();
            billing::StoreRecord(table, bytes);
            table.FieldByName("Client Code").SetAsBytes(r.newClient);
            table.FieldByName("Case Suffix").SetAsBytes(r.newCase);
        });
        Write("post " + std::string(fileName), r.NewName() + postText + file + ".", [&] { table.Post(); });
    }
    // Each turn looks the key up again and deletes the first row left, so three collected rows
    // take three lookups. A row that has disappeared meanwhile fails the receptor.
    for (std::size_t i = 0; i < rows.size(); ++i)
        Write("delete " + std::string(fileName), r.OldName() + deleteText + file + deleteFile, [&] {
            if (!table.FindKey({r.oldClient, r.oldCase})) throw std::runtime_error("gone");
            table.Delete();
        });
}

// Returns true only after the commit. On failure everything done for this receptor is undone, the
// reason goes into result, and the caller may go on unless result.stopped is set.
bool TReceptorRename::MoveReceptor(TReceptor& r, TReceptorRenameResult& result) {
    const std::string& d = dataPath_;
    // Declared outside the try so that the handler can still end it, after the open edits are
    // cancelled.
    std::optional<TRecordTransaction> transaction;
    try {
        Write("begin", r.OldName() + "  Unable to post to file " + d + "\\Ycase.lf.", [&] { transaction.emplace(); });

        // MineClient is created when the first receptor needs it. The record belongs to this
        // receptor's transaction, so a later failure removes it again and the next receptor looks
        // for it anew.
        if (rtl::Trim(r.row.ReceptorClient) == DummyClient && !ClientTB.FindKey({r.newClient})) {
            Write("append YClient.lf", "Unable to post to file " + d + "\\YClient.lf. ", [&] {
                TClientRec mine;
                mine.ClientCode = MineClient;
                mine.ClientLastName = MineClient;
                mine.First6LastName = MineClient;
                AppendSideRec(ClientTB, mine);
            });
        }

        // The case, again under its new code with all its data.
        std::string caseBytes;
        // A split row may name a case that does not exist; that receptor is reported and left
        // alone.
        Write("read Ycase.lf", r.OldName() + "  Does not exist in file " + d + "\\Ycase.lf.", [&] {
            if (!CaseTB.FindKey({r.oldClient, r.oldCase})) throw std::runtime_error("missing");
            caseBytes = billing::RecordOf(CaseTB);
        });
        // The case record repeats its key in other fields, which must change with it. For a new
        // suffix "     12" the left-aligned form is "12     ", so CaseClient starts with "12     "
        // and RJCaseClient with "     12".
        const std::string leftSuffix = PaddedField(rtl::Trim(r.newCase), 7);
        Write("append Ycase.lf", r.NewName() + "  Unable to write to file " + d + "\\Ycase.lf.", [&] {
            CaseTB.Append();
            billing::StoreRecord(CaseTB, caseBytes);
            CaseTB.FieldByName("Client Code").SetAsBytes(r.newClient);
            CaseTB.FieldByName("Case Suffix").SetAsBytes(r.newCase);
            CaseTB.FieldByName("LeftJustCaseSuffix").SetAsBytes(leftSuffix);
            CaseTB.FieldByName("CaseClient").SetAsBytes(leftSuffix + r.newClient);
            CaseTB.FieldByName("RJCaseClient").SetAsBytes(r.newCase + r.newClient);
        });
        Write("post Ycase.lf", r.NewName() + "  Unable to post to file " + d + "\\Ycase.lf.", [&] { CaseTB.Post(); });

        // Its addresses change in place: each leaves the old key, so the search starts over.
        for (;;) {
            bool found = false;
            // The loop ends when no address is left under the old key. It depends on the new key
            // being different, which holds here: the old case was just found, while Run found none
            // under the new code.
            Write("edit CaseAddr.lf", r.NewName() + "  Unable to edit case addresses in file " + d + "\\CaseAddr.lf.", [&] {
                found = CAddTB.FindKey({r.oldClient, r.oldCase});
                if (!found) return;
                CAddTB.Edit();
                CAddTB.FieldByName("Client Code").SetAsBytes(r.newClient);
                CAddTB.FieldByName("Case Suffix").SetAsBytes(r.newCase);
            });
            if (!found) break;
            Write("post CaseAddr.lf", r.NewName() + "  Unable to write case addresses to file " + d + "\\CaseAddr.lf.",
                  [&] { CAddTB.Post(); });
        }

        // Its description lines: copied under the new code, the old ones deleted.
        std::vector<TCaseDescRec> lines;
        // The lines are read into a list first, and its length later tells how many old ones to
        // delete.
        Write("read CDesc.lf", r.OldName() + "  Unable to delete case description from file " + d + "\\CDesc.lf.", [&] {
            if (!CDescTB.FindKey({r.oldClient, r.oldCase})) return;
            while (!CDescTB.Eof()) {
                TCaseDescRec line = RecFromTable<TCaseDescRec>(CDescTB);
                if (line.ClientCode != r.oldClient || line.CaseSuffix != r.oldCase) break;
                lines.push_back(line);
                CDescTB.Next();
            }
        });
        // Taken by value, so the list keeps the old codes while the copy gets the new ones.
        for (TCaseDescRec line : lines) {
            line.ClientCode = r.newClient;
            line.CaseSuffix = r.newCase;
            Write("append CDesc.lf", r.NewName() + "  Unable to append case descriptions to file " + d + "\\CDesc.lf. ",
                  [&] { AppendSideRec(CDescTB, line); });
        }

        // The four files move alike and differ only in the wording of their messages; the last
        // argument closes the delete message.
        MoveRows(FeeTB, r, "Fee.lf", "  Unable to write fee transaction to file ", "  Unable to post fee transaction to file ",
                 "  Unable to delete fee record from file ", ".");
        MoveRows(HFeeTB, r, "HFee.lf", "  Unable to write to history fee record to file ",
                 "  Unable to post history fee record to file ", "  Unable to delete old history fee record in file ", ".");
        MoveRows(BillTB, r, "Bill.lf", "  Unable to append transaction to file ", "  Unable to post to file ",
                 "  Unable to delete old record in file ", ". ");
        MoveRows(HBillTB, r, "HBill.lf", "  Unable to append to file ", "  Unable to post to file ",
                 "  Unable to delete old record in file ", ". ");

        // The fee-split row now names the new receptor.
        TFeeSplitRec moved = r.row;
        // The old row is still in the file when the copy is appended, so its AutoIncr value is not
        // carried over.
        moved.AutoIncr = 0;
        moved.ReceptorClient = r.newClient;
        moved.ReceptorCase = r.newCase;
        Write("append FSplit.lf", r.NewName() + "  Unable to append to file " + d + "\\FSplit.lf. ",
              [&] { AppendSideRec(FSplitTB, moved); });
        Write("delete FSplit.lf", r.OldName() + "  Unable to delete old record in file " + d + "\\FSplit.lf. ", [&] {
            // A dummy case can have several receptors, so all four key parts are needed to reach
            // this row. The new row differs in the receptor and cannot be hit.
            if (!FSplitTB.FindKey({r.row.DummyClient, r.row.DummyCase, r.oldClient, r.oldCase}))
                throw std::runtime_error("gone");
            FSplitTB.Delete();
        });

        // And the old case goes with its description lines.
        for (std::size_t i = 0; i < lines.size(); ++i)
            Write("delete CDesc.lf", r.OldName() + "  Unable to delete case description from file " + d + "\\CDesc.lf.", [&] {
                if (!CDescTB.FindKey({r.oldClient, r.oldCase})) throw std::runtime_error("gone");
                CDescTB.Delete();
            });
        Write("delete Ycase.lf", r.OldName() + "  Unable to delete case from file " + d + "\\YCase.lf.", [&] {
            if (!CaseTB.FindKey({r.oldClient, r.oldCase})) throw std::runtime_error("gone");
            CaseTB.Delete();
        });

        // The commit runs through Write as well, so a commit that fails is handled like any other
        // failed step.
        Write("commit", r.OldName() + "  Unable to delete from file " + d + "\\Ycase.lf. ", [&] { transaction->Commit(); });
        transaction.reset();
        return true;
    } catch (const EReceptorFailed& failure) {
        // First the unposted edits, then the transaction: dropping it without a commit undoes the
        // posted records. An error in doing so is swallowed, so that the original failure is still
        // recorded.
        CancelAll();
        try {
            transaction.reset();
        } catch (...) {
        }
        result.errors = true;
        if (failure.stopsThePass) {
            result.stopMessage = failure.entry;
            result.stopped = true;
        } else {
            result.errorList.push_back(failure.entry);
        }
        return false;
    }
}

// Handles one split row after another and keeps going past single failures. Receptors already
// committed stay renamed when the pass is stopped or cancelled.
TReceptorRenameResult TReceptorRename::Run() {
    TReceptorRenameResult result;
    // The rows of "KVT" as they stand at the start: a row the pass rewrites is not met again.
    std::vector<TFeeSplitRec> rows;
    const std::string dummy = ClientCodeText(DummyClient);
    // Positions on the first row at or after the dummy client. Its rows lie together, so the first
    // row of another client ends the reading.
    FSplitTB.FindNearest({dummy});
    while (!FSplitTB.Eof()) {
        TFeeSplitRec row = RecFromTable<TFeeSplitRec>(FSplitTB);
        if (rtl::Trim(row.DummyClient) != DummyClient) break;
        rows.push_back(row);
        FSplitTB.Next();
    }
    int done = 0;
    for (const TFeeSplitRec& row : rows) {
        // The new suffix is the dummy's. Dummy case 12 with receptor ACME-7 gives ACME-12; a
        // receptor under the dummy client also changes its client to MineClient.
        TReceptor r{row, row.ReceptorClient, row.ReceptorCase, row.ReceptorClient, row.DummyCase};
        const bool underDummy = rtl::Trim(row.ReceptorClient) == DummyClient;
        if (underDummy) r.newClient = ClientCodeText(MineClient);
        const std::string dummyName = "Dummy " + CodeOf(row.DummyClient, row.DummyCase);
        if (OnProgress) OnProgress(dummyName, "");
        // Compared without blanks, so a receptor whose suffix differs only in alignment is left
        // alone.
        const bool needed = underDummy || rtl::Trim(row.ReceptorCase) != rtl::Trim(row.DummyCase);
        if (needed) {
            // An existing case is never merged into. If ACME-7 and ACME-8 are both receptors of
            // dummy case 12, the first becomes ACME-12 and the second is reported as ignored.
            if (CaseTB.FindKey({r.newClient, r.newCase})) {
                result.errorList.push_back(r.NewName() + "  already exists - case " + r.OldName() + " ignored. ");
                result.errors = true;
            } else {
                if (OnProgress) OnProgress(dummyName, "Changing receptor " + r.OldName() + " to " + r.NewName());
                if (MoveReceptor(r, result)) ++result.renamed;
                if (result.stopped) break;
            }
        }
        // Counts rows dealt with, including those that needed no change or failed, so the progress
        // reaches the full number.
        ++done;
        // A false answer after the last row is not a cancellation, because nothing is left to do:
        // with 3 rows it counts only after rows 1 and 2.
        if (OnStep && !OnStep(done, static_cast<int>(rows.size())) && done < static_cast<int>(rows.size())) {
            result.cancelled = true;
            break;
        }
    }
    // The list is ordered by its text, so entries starting with the same code stand together
    // rather than in the order of the pass.
    std::sort(result.errorList.begin(), result.errorList.end());
    return result;
}

}  // namespace repairs
