#pragma once
// Splitting a data folder by the first responsible attorney: every case whose "Resp
// Atty 1" is in the list (or, the other way, is not in it) goes with everything that
// belongs to it: its current and history transactions with their descriptions, its
// current and history billing records, its description lines, its addresses, the
// fee-split rows that send work to it, and the case record. A client that loses its last
// case in the run goes too, with that case.
//
// One case is one transaction, undone whole on any failure: the case is then all as it
// was, and the run reports that it did not finish.
#include <functional>
#include <string>
#include <vector>

#include "platform/titan/Table.h"

namespace repairs {

enum class TSplitMode { DeleteListed, KeepListed };

struct TSplitDeletion {
    std::string client, caseSuffix;  // the suffix blank for a client
    std::string error;               // empty when it went
};

struct TSplitResult {
    int casesDeleted = 0;
    int clientsDeleted = 0;
    bool failed = false;
    std::vector<TSplitDeletion> deletions;  // in the order they were made
};

// One item of the audit trail: ten blanks, the client and suffix trimmed and joined by
// "-" in 15 (a client shows as its code and "-"), then what became of it: "Unable to
// delete: " and the error in 120, "Case deleted" or "Client deleted" in 40.
std::string SplitReportItemLine(const TSplitDeletion& item);

class TSplitByAttorney {
public:
    explicit TSplitByAttorney(std::string dataPath);
    ~TSplitByAttorney();

    bool OpenFiles();
    const std::string& OpenError() const { return openError_; }

    // Blank codes in the list are no code.
    TSplitResult Run(const std::vector<std::string>& attorneys, TSplitMode mode);

    // Called before each write of a case ("begin", "delete Fee.lf", ...): tests make a
    // write fail here.
    std::function<void(const std::string& what)> BeforeWrite;

private:
    bool DeleteCase(const std::string& client, const std::string& suffix, bool withClient, std::string& error,
                    bool& clientFailed);
    void DeleteRows(titan::TTable& table, const std::string& client, const std::string& suffix, const char* fileName,
                    const std::string& errorText, bool withDescriptions);
    void Write(const std::string& what, const std::string& errorText, const std::function<void()>& operation);

    std::string dataPath_, openError_;
    titan::TTable ClientTB{"ClientTB"}, CaseTB{"CaseTB"}, FeeTB{"FeeTB"}, HFeeTB{"HFeeTB"}, BillTB{"BillTB"},
        HBillTB{"HBillTB"}, TrDescTB{"TrDescTB"}, CDescTB{"CDescTB"}, CAddressTB{"CAddressTB"}, FSplitTB{"FSplitTB"};
};

}  // namespace repairs
