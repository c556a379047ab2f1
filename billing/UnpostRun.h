#pragma once
// What one Unpost from History run shares between its selection walk, the engine's
// passes and the audit trail. The selection fills the parameters before every pass;
// the engine fills the results; the audit trail prints from both.
//
// Amounts are whole hundredths, hours hundredths of an hour, as they are stored.
#include <array>
#include <string>

#include "billing/BillingRecords.h"

namespace billing {

inline constexpr int kUnpostSlots = 48;

struct TUnpostRun {
    // ---- Parameters of a pass ------------------------------------------------------
    int UnpostKind = 0;  // 1 invoice pass, 2 case pass with a billing-date range, 0 not decided
    int UnpostInvCount = 0;  // 0 (a pass without invoice, slot 1 "-1") or 1
    bool UnpostInclBFC = false;    // billings, fees and costs
    bool UnpostInclPAR = false;    // payments, adjustments and retainer transfers
    bool UnpostInclTrust = false;  // trust activity
    std::string UnpostClient, UnpostMatter;
    std::string UnpostBegDate, UnpostEndDate;            // file dates
    std::string UnpostTrustBegDate, UnpostTrustEndDate;  // file dates of the trust step
    bool UnpostEngineFromReport = false;
    std::array<std::string, kUnpostSlots> UnpostInvNum;
    // " " beyond UnpostInvCount, "2" in use; the engine writes "0" (left posted after
    // the fee and cost check) or "1" (a failure, rolled back).
    std::array<std::string, kUnpostSlots> UnpostInvStatus;

    // ---- Results of a pass ----------------------------------------------------------
    // Per slot: [0] total billing, [1..3] credits, [4] the fifth amount the engine keeps.
    std::array<std::array<Hundredths, 5>, kUnpostSlots> UnpostInvAmounts{};
    Hundredths UnpostTrustDebit = 0, UnpostTrustCredit = 0;
    // Actual, write-down and write-up of: fee hours, fee amount, direct cost, indirect cost.
    std::array<Hundredths, 12> UnpostFeeSums{};
    // Rows B, P, A, R; the six amount columns of a billing record.
    std::array<std::array<Hundredths, kColumns>, 4> UnpostBillSums{};
    Hundredths UnpostUnalRet = 0;
    int UnpostNoBillFeeCount = 0, UnpostNoBillPARCount = 0;
    bool UnpostFatal = false;
    bool UnpostMoreToCome = false;
    // "Terminated", "no invs", a failed run's abort text, or empty.
    std::string UnpostResult;

    // After a pass: it had no invoice and moved back no trust activity and no
    // unallocated retainer transfer, so it leaves nothing to report.
    bool NothingUnposted() const {
        return UnpostInvCount == 0 && UnpostTrustDebit == 0 && UnpostTrustCredit == 0 && UnpostUnalRet == 0;
    }

    // The start of every pass: slots marked from UnpostInvCount, amounts and sums zero.
    void ResetPass() {
        for (int k = 0; k < kUnpostSlots; ++k) {
            UnpostInvStatus[k] = k < UnpostInvCount ? "2" : " ";
            UnpostInvAmounts[k] = {};
        }
        UnpostTrustDebit = UnpostTrustCredit = 0;
        UnpostFeeSums = {};
        UnpostBillSums = {};
        UnpostUnalRet = 0;
        UnpostNoBillFeeCount = UnpostNoBillPARCount = 0;
    }
};

// One engine pass over the run's current parameters; the selection walk calls it.
class TUnpostPassRunner {
public:
    virtual ~TUnpostPassRunner() = default;
    virtual void RunPass(TUnpostRun& run) = 0;
};

}  // namespace billing
