#pragma once
// The tables the data repairs share and the one lock policy all of them write under.
//
// The set lives as long as the program, so that the lock policy's last question and
// period carry over from one opening of Special Options to the next; its tables stay
// closed until a repair opens them, and take the data folder of the moment they are
// opened from a closed state.
#include <cstdint>
#include <string>
#include <vector>

#include "billing/LockRetry.h"
#include "platform/titan/Table.h"

namespace repairs {

class TSpOptDM {
public:
    TSpOptDM();
    TSpOptDM(const TSpOptDM&) = delete;
    TSpOptDM& operator=(const TSpOptDM&) = delete;

    titan::TTable FeeTB{"FeeTB"}, HFeeTB{"HFeeTB"}, BillTB{"BillTB"}, HBillTB{"HBillTB"}, TrDescTB{"TrDescTB"},
        CaseTB{"CaseTB"}, CDescTB{"CDescTB"}, CAddressTB{"CAddressTB"}, FSplitTB{"FSplitTB"}, ClientTB{"ClientTB"},
        EmpTB{"EmpTB"}, CaseSaveTB{"CaseSaveTB"}, GrateTB{"GrateTB"}, EmrtTB{"EmrtTB"};

    // Points every closed table at the data folder's file; open ones stay as they are.
    void SetDataPath(const std::string& dataPath);

    // True when the table is open or opens; otherwise the failure is shown with the
    // table's file and false comes back.
    bool OpenTable(titan::TTable& table);
    // Starts a silent period of intervalMs with the question asked when a lock outlasts it.
    void SetRetryValues(std::int32_t intervalMs, const std::string& message);
    billing::TLockRetry& Retry() { return retry_; }

    // Closes each of the tables that is open.
    void CloseAll();
    std::vector<titan::TTable*> Tables();

private:
    billing::TSeamLockRetryUi ui_;
    billing::TLockRetry retry_;
};

// The program's one set, made at its first use.
TSpOptDM& SpOptDM();

}  // namespace repairs
