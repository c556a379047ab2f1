/*
 * Deletes the cases picked by their first responsible attorney, with their dependent rows, from
 * the ten tables of one data folder. OpenFiles must succeed before Run, because the searches rely
 * on the indexes it sets. Run notes the clients, then the cases of one client at a time, and hands
 * the chosen ones to DeleteCase, which wraps each in a transaction. A step that fails there
 * becomes an ECaseFailed with a report text, which DeleteCase catches and turns into false.
 */
#include "maintenance/repairs2/SplitByAttorney.h"

#include <algorithm>
#include <optional>

#include "billing/TableBytes.h"
#include "core/QvGlobals.h"
#include "core/RecordTransaction.h"
#include "maintenance/records/SideRecs.h"
#include "platform/rtl/SysUtils.h"

namespace repairs {

using titan::TTable;

namespace {
// Not derived from std::exception, so a handler for that type, like the one in Write, lets it pass
// with its text unchanged.
struct ECaseFailed {
    std::string error;
};
}  // namespace

std::string SplitReportItemLine(const TSplitDeletion& item) {
    const std::string id = rtl::Trim(item.client) + "-" + rtl::Trim(item.caseSuffix);
    std::string what;
    // The 18 is the length of "Unable to delete: ": an error of up to 102 bytes fits the usual
    // 120, and one of 110 widens the field to 128.
    if (!item.error.empty())
        what = PaddedField("Unable to delete: " + item.error, std::max<std::size_t>(120, 18 + item.error.size()));
    else
        what = PaddedField(item.caseSuffix.empty() ? "Client deleted" : "Case deleted", 40);
    return std::string(10, ' ') + PaddedField(id, std::max<std::size_t>(15, id.size())) + what;
}

TSplitByAttorney::TSplitByAttorney(std::string dataPath) : dataPath_(std::move(dataPath)) {}

// An exception leaving a destructor would end the program, so a failing Close is swallowed and the
// next table still gets its turn.
TSplitByAttorney::~TSplitByAttorney() {
    for (TTable* t : {&ClientTB, &CaseTB, &FeeTB, &HFeeTB, &BillTB, &HBillTB, &TrDescTB, &CDescTB, &CAddressTB, &FSplitTB}) {
        billing::CancelEdit(*t);
        try {
            t->Close();
        } catch (...) {
        }
    }
}

// Tables opened before a failure stay open until the destructor closes them. FSplitTB gets index
// "2" where the others get "1"; DeleteCase finds its rows by client and suffix through that index.
bool TSplitByAttorney::OpenFiles() {
    struct TOpen {
        TTable* table;
        const char* file;
        const char* resource;
        const char* index;
    };
    const TOpen files[] = {
        {&TrDescTB, "\\TrDesc.lf", "TrDesc", "1"},   {&FeeTB, "\\Fee.lf", "Fees", "1"},
        {&HFeeTB, "\\HFee.lf", "Fees", "1"},         {&BillTB, "\\Bill.lf", "Bills", "1"},
        {&HBillTB, "\\HBill.lf", "Bills", "1"},      {&CaseTB, "\\Ycase.lf", "YCase", "1"},
        {&CDescTB, "\\CDesc.lf", "CaseDesc", "1"},   {&CAddressTB, "\\CaseAddr.lf", "Caseaddr", "1"},
        {&ClientTB, "\\Yclient.lf", "YClient", "1"}, {&FSplitTB, "\\FSplit.lf", "FeeSplit", "2"},
    };
    for (const TOpen& f : files) {
        f.table->SetTableName(dataPath_ + f.file + ";RES:" + f.resource);
        try {
            f.table->Open();
            f.table->SetIndexName(f.index);
        } catch (const std::exception& e) {
            openError_ = std::string(e.what()) + "\r\rUnable to open file " + dataPath_ + f.file + "." + ContactSuffix;
            return false;
        }
    }
    return true;
}

// The hook runs inside the same try as the operation, so a hook that throws looks just like a
// failing table. The caught exception's own text is dropped; errorText is what gets reported.
void TSplitByAttorney::Write(const std::string& what, const std::string& errorText, const std::function<void()>& operation) {
    try {
        if (BeforeWrite) BeforeWrite(what);
        operation();
    } catch (const std::exception&) {
        throw ECaseFailed{errorText};
    }
}

// Searches the key afresh after each deletion until nothing matches, so no position has to survive
// a Delete: three matching rows take four searches. Finding no row at all is no failure. The key
// uses client and suffix as passed; trimming is for the message only.
void TSplitByAttorney::DeleteRows(TTable& table, const std::string& client, const std::string& suffix,
                                  const char* fileName, const std::string& errorText, bool withDescriptions) {
    const std::string text = errorText + rtl::Trim(client) + "-" + rtl::Trim(suffix) + " in file " + dataPath_ + "\\" +
                             fileName + ".";
    for (;;) {
        std::string sequence;
        bool found = false;
        Write(std::string("delete ") + fileName, text, [&] {
            found = table.FindKey({client, suffix});
            if (!found) return;
            // Read before Delete, while the row is still the current one; the description lines
            // are found by this number.
            if (withDescriptions) sequence = table.FieldByName("Sequence Number").AsBytes();
            table.Delete();
        });
        if (!found) return;
        // Searching for a blank number would delete lines filed under a blank number, whichever
        // row they belong to.
        if (!withDescriptions || rtl::Trim(sequence).empty()) continue;
        for (;;) {
            bool line = false;
            Write("delete TrDesc.lf", text, [&] {
                line = TrDescTB.FindKey({sequence});
                if (line) TrDescTB.Delete();
            });
            if (!line) break;
        }
    }
}

bool TSplitByAttorney::DeleteCase(const std::string& client, const std::string& suffix, bool withClient,
                                  std::string& error, bool& clientFailed) {
    clientFailed = false;
    // An optional lets the construction run inside Write, failing like any other step, and lets
    // reset() end the transaction at a chosen moment.
    std::optional<TRecordTransaction> transaction;
    try {
        Write("begin", "Unable to delete the case record with case code " + rtl::Trim(client) + "-" + rtl::Trim(suffix) +
                           " in file " + dataPath_ + "\\YCase.lf.",
              [&] { transaction.emplace(); });
        DeleteRows(FeeTB, client, suffix, "Fee.lf", "Unable to delete the transaction with case code ", true);
        DeleteRows(HFeeTB, client, suffix, "HFee.lf", "Unable to delete the transaction with case code ", true);
        DeleteRows(BillTB, client, suffix, "Bill.lf", "Unable to delete the transaction with case code ", true);
        DeleteRows(HBillTB, client, suffix, "HBill.lf", "Unable to delete the transaction with case code ", true);
        DeleteRows(CDescTB, client, suffix, "CDesc.lf", "Unable to delete the record with case code ", false);
        DeleteRows(CAddressTB, client, suffix, "CaseAddr.lf", "Unable to delete the case address record with case code ",
                   false);
        // A fee-split row that sends work to the case would send it nowhere.
        for (;;) {
            bool found = false;
            Write("delete FSplit.lf", "Unable to delete the record with case code " + rtl::Trim(client) + "-" +
                                          rtl::Trim(suffix) + " in file " + dataPath_ + "\\FSplit.lf.",
                  [&] {
                      found = FSplitTB.FindKey({client, suffix});
                      if (found) FSplitTB.Delete();
                  });
            if (!found) break;
        }
        const std::string caseText = "Unable to delete the case record with case code " + rtl::Trim(client) + "-" +
                                     rtl::Trim(suffix) + " in file " + dataPath_ + "\\YCase.lf.";
        Write("delete Ycase.lf", caseText, [&] {
            // Dependent rows may be missing, but the case record must exist: its absence is turned
            // into caseText by Write and undoes the deletions above.
            if (!CaseTB.FindKey({client, suffix})) throw std::runtime_error("gone");
            CaseTB.Delete();
        });
        // The client that loses its last case goes in the same transaction: a client whose
        // deletion fails keeps its case, so that a second run, finding the case, finishes both.
        if (withClient) {
            // Written out instead of using Write, because the handler must also set clientFailed,
            // which makes Run stop.
            try {
                if (BeforeWrite) BeforeWrite("delete Yclient.lf");
                if (!ClientTB.FindKey({client})) throw std::runtime_error("gone");
                ClientTB.Delete();
            } catch (const std::exception&) {
                clientFailed = true;
                throw ECaseFailed{"Unable to delete the client record for " + rtl::Trim(client) + " in file " + dataPath_ +
                                  "\\YClient.lf."};
            }
        }
        // A failing commit is reported against the case, with clientFailed still false, even when
        // the client was to go too.
        Write("commit", caseText, [&] { transaction->Commit(); });
        transaction.reset();
        return true;
    } catch (const ECaseFailed& failure) {
        for (TTable* t : {&ClientTB, &CaseTB, &FeeTB, &HFeeTB, &BillTB, &HBillTB, &TrDescTB, &CDescTB, &CAddressTB, &FSplitTB})
            billing::CancelEdit(*t);
        // Ending the transaction without a commit undoes the case. An error in doing so is
        // swallowed, so that the first failure is the one reported.
        try {
            transaction.reset();
        } catch (...) {
        }
        error = failure.error;
        return false;
    }
}

TSplitResult TSplitByAttorney::Run(const std::vector<std::string>& attorneys, TSplitMode mode) {
    TSplitResult result;
    std::vector<std::string> codes;
    for (const std::string& a : attorneys)
        if (!rtl::Trim(a).empty()) codes.push_back(rtl::Trim(a));
    // The clients as they stand at the start, each with its cases.
    std::vector<std::string> clients;
    ClientTB.First();
    while (!ClientTB.Eof() && !ClientTB.IsEmpty()) {
        clients.push_back(ClientTB.FieldByName("Client Code").AsBytes());
        ClientTB.Next();
    }
    for (const std::string& client : clients) {
        std::vector<std::pair<std::string, std::string>> cases;  // suffix, attorney
        // Lands on the first case at or after the client code, so the loop ends at the first other
        // client. The list is finished before any deletion, because DeleteCase moves CaseTB.
        CaseTB.FindNearest({client});
        while (!CaseTB.Eof() && CaseTB.FieldByName("Client Code").AsBytes() == client) {
            cases.emplace_back(CaseTB.FieldByName("Case Suffix").AsBytes(),
                               rtl::Trim(CaseTB.FieldByName("Resp Atty 1").AsString()));
            CaseTB.Next();
        }
        // The cases that go, known before the first goes: the last of them takes the client
        // with it when no case of the client stays.
        std::vector<std::string> going;
        for (const auto& [suffix, attorney] : cases) {
            bool listed = false;
            for (const std::string& c : codes) listed = listed || c == attorney;
            // With the list {"JB"} and cases of JB and KL, DeleteListed takes the JB case and
            // KeepListed the KL case. A case with a blank attorney matches no code, so it goes
            // only under KeepListed; an empty list there takes every case.
            if (listed == (mode == TSplitMode::DeleteListed)) going.push_back(suffix);
        }
        const bool clientGoes = !going.empty() && going.size() == cases.size();
        bool stop = false, allWent = true;
        for (std::size_t i = 0; i < going.size(); ++i) {
            // Of three cases all going, only the third carries the client, and only if the first
            // two went; otherwise the client stays with the case that failed.
            const bool withClient = clientGoes && allWent && i + 1 == going.size();
            std::string error;
            bool clientFailed = false;
            if (DeleteCase(client, going[i], withClient, error, clientFailed)) {
                ++result.casesDeleted;
                result.deletions.push_back({client, going[i], ""});
                if (withClient) {
                    ++result.clientsDeleted;
                    result.deletions.push_back({client, "", ""});
                }
            } else {
                result.failed = true;
                allWent = false;
                result.deletions.push_back({client, clientFailed ? "" : going[i], error});
                // A client that cannot go ends the run.
                if (clientFailed) stop = true;
            }
        }
        if (stop) break;
    }
    return result;
}

}  // namespace repairs
