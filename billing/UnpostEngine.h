#pragma once
// Unpost from History without widgets: one pass over the run's current parameters
// takes an invoice's billing records and fee and cost transactions back from the
// history files, restores their statuses and takes exactly what came back off the
// case's totals; then the case's trust transactions and unallocated retainer
// transfers. The dialog TUnpostItF runs a pass and answers its questions; the
// selection walk and the tests run passes directly on a TUnpostRun.
//
// Units. The invoice is one record-manager transaction: its status restores, the
// moves back and the case's subtraction commit whole or not at all; the trust step
// and the retainer step are one each. A failed invoice is rolled back, marked "1",
// and the run ends (UnpostFatal). A failed case step is rolled back and its sums are
// dropped.
//
// Interruption: Escape asks its question, and Abort only sets a flag; the pass acts on
// it at its next check, rolls back its open unit and ends with "Terminated". Nothing
// in a pass ends the program.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "billing/BillingRecords.h"
#include "billing/LockRetry.h"
#include "billing/UnpostRun.h"
#include "platform/titan/Table.h"

class TRecordTransaction;

namespace billing {

// What a pass needs of whoever shows it. The lock question and the modify error come
// through TLockRetryUi.
class TUnpostUi : public TLockRetryUi {
public:
    // Window messages: where Escape can arrive.
    virtual void ProcessMessages() {}
    // The dialog's caption for the pass, and its status line.
    virtual void ShowCaption(const std::string& /*caption*/) {}
    virtual void ShowStatus(const std::string& /*text*/) {}
    // The fee and cost check (an error box, Yes and No): true unposts anyway.
    virtual bool AskUnpostAnyway(const std::string& question) = 0;
    // The Escape question (Yes and Abort): true returns to unposting.
    virtual bool AskReturnToUnposting(const std::string& question) = 0;
    virtual void ShowError(const std::string& text) = 0;
    // A plain message box.
    virtual void ShowMessage(const std::string& text) = 0;
};

// The answers through the UI seam, without a cursor.
class TSeamUnpostUi : public TUnpostUi {
public:
    bool AskRetry(const std::string& question) override { return locks_.AskRetry(question); }
    void ShowModifyError(const std::string& text) override { locks_.ShowModifyError(text); }
    void SetBusy(bool) override {}
    bool AskUnpostAnyway(const std::string& question) override;
    bool AskReturnToUnposting(const std::string& question) override;
    void ShowError(const std::string& text) override;
    void ShowMessage(const std::string& text) override;

private:
    TSeamLockRetryUi locks_;
};

// The Escape question of a pass.
extern const char* const UnpostEscapeQuestion;

// The tables of Unpost from History on one data folder, their openers and the one lock
// retry every change through them shares. Tables stay open until the module goes.
class TUnPostDM {
public:
    TUnPostDM(TUnpostUi& ui, std::string dataFolder);
    ~TUnPostDM();
    TUnPostDM(const TUnPostDM&) = delete;
    TUnPostDM& operator=(const TUnPostDM&) = delete;

    const std::string& DataFolder() const { return folder_; }

    // Each tests that its file exists, then opens the table; false, after its message,
    // when it cannot. None selects an index.
    bool OpenHFee();
    bool OpenFee();
    bool OpenHBill1();
    bool OpenBill1();
    bool OpenHBill3();
    bool OpenBill3();
    void SetRetryValues(std::int32_t retryMs, const std::string& text) { Retry.SetRetryValues(retryMs, text); }

    titan::TTable ClientTB, MatterTB, Bill1TB, Bill3TB, HBill1TB, HBill3TB, FeeTB, HFeeTB;
    TLockRetry Retry;

private:
    bool OpenOne(titan::TTable& table, const std::string& file, bool missingAsError, const std::string& missingText,
                 const std::function<std::string(const std::string&)>& openFailure);

    TUnpostUi& ui_;
    std::string folder_;
};

// The status a billing record gets back: B becomes P, H a blank, anything else stays.
std::string GetNuBph(const std::string& status);

// The record an invoice's case is taken from: its billing record (type B) in the
// current file or else in history, or failing that any record of the invoice there.
// Nothing when neither file holds a record of the invoice. key: the invoice as the
// Invoice Number field holds it; both tables on index 3.
struct TInvoiceRecord {
    TBillRec record;
    bool billing = false;  // the invoice's billing record itself
};
std::optional<TInvoiceRecord> FindInvoiceRecord(titan::TTable& current, titan::TTable& history, const std::string& key);

// Hundredths as "0.00": no thousands separator, "." for the decimals.
std::string TwoDecimals(Hundredths value);

class TUnpostEngine : public TUnpostPassRunner {
public:
    TUnpostEngine(TUnpostUi& ui, std::string dataFolder);
    ~TUnpostEngine() override;
    TUnpostEngine(const TUnpostEngine&) = delete;
    TUnpostEngine& operator=(const TUnpostEngine&) = delete;

    // One pass: the invoice, then the case's steps; the results go into run.
    void RunPass(TUnpostRun& run) override;

    // Escape: asks the question; Abort asks the pass to end at its next check.
    void Interrupt();
    bool TerminateRequested() const { return terminate_; }

    // A test's way to make a write fail: called before every start of a transaction,
    // post, delete and commit; what it throws fails that write.
    std::function<void(const std::string& what)> BeforeWrite;

    TUnPostDM& DM() { return dm_; }
    // Why the last case step failed where nothing is shown: the lock question was
    // answered Cancel, or the data module has shown the error already.
    std::string StepFailure;

private:
    struct EPassAbort : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    struct ETerminated {};
    struct EChangeFailed : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    bool OpenFiles();
    void FindPassCase();
    bool UnPost();
    void UnpostInvoice(int slot);
    bool InvoiceBilling(const std::string& key, std::array<Hundredths, 3>& billed);
    bool CheckFeesAgainstBilling(const std::string& key, const std::array<Hundredths, 3>& billed, bool haveBilling);
    void RestoreBillsInPlace(const std::string& key);
    void MoveBillsBack(const std::string& key);
    void MoveFeesBack(const std::string& key);
    void RunCaseStep(bool (TUnpostEngine::*step)(), const std::function<void()>& dropSums);
    void RunTrustStep();
    void RunRetainerStep();
    bool DoTrust();
    bool DoUnAlRt();
    bool WriteAndDeleteFee();
    bool WriteToCase(int kind);
    void AddToFC(const TFeeRec& fee);
    void AddToPAR(const TBillRec& bill);
    void ZeroArrays();
    void AddInvoiceAmounts(int slot);

    void Begin(const std::string& failureText);
    void Commit();
    void Rollback();
    struct TMoveTexts {
        std::string toQuestion, fromQuestion, appendFailure, postFailure, deleteFailure;
    };
    // Moves the current record of from into to, as take makes it from the record read
    // afresh under its lock; take gives nothing for a record no longer to come back.
    // False when nothing moved (nor was counted): the table is then on the next record.
    bool MoveBack(titan::TTable& from, titan::TTable& to, const TMoveTexts& texts,
                  const std::function<std::optional<std::string>(const std::string& fresh)>& take,
                  const std::function<void(const std::string& moved)>& afterPost);
    void Change(const std::string& what, const std::string& failureText, const std::function<void()>& operation);
    void Arm(const std::string& question) { dm_.SetRetryValues(TLockRetry::DefaultRetryMs, question); }
    void CheckInterrupt();
    bool SameCase(titan::TTable& t) const;
    bool SameCase(const TFeeRec& fee) const;
    bool SameCase(const TBillRec& bill) const;
    std::string InvoiceQuestion(const std::string& file) const;
    std::string MatterQuestion(const std::string& what, const std::string& file, const std::string& cancelWhat) const;
    std::string Matter() const;

    TUnpostUi& ui_;
    TUnPostDM dm_;
    std::unique_ptr<TRecordTransaction> transaction_;
    TUnpostRun* run_ = nullptr;
    bool failed_ = false;
    bool terminate_ = false;
    std::string invKey_;  // the invoice being worked on, right-aligned in 8
};

}  // namespace billing
