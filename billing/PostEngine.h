#pragma once
// Post to History without widgets: the walk over a range of cases or a report list,
// the posting of each invoice and the case's trust and retainer step, the audit lines
// and the run totals. The form TPostF runs it and answers its questions; tests and the
// benchmark run it directly on a data folder.
//
// Units. Each invoice is one record-manager transaction: its marks, the fee and cost
// transactions and billing records moved to history, and the amounts added to the
// case. The trust and retainer step of a case is one more. A unit commits whole or
// leaves nothing: any failure, a lock question answered Cancel or a stop request rolls
// it back, and only a committed unit counts in the run totals and the audit trail.
// The status correction of an invoice's billing record comes first, on its own: it
// only writes down what the balance already says, so it may stay when the invoice
// fails.
//
// Amounts are whole hundredths throughout, so "paid", "settled" and "nothing to
// close" are exact.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "billing/BillingRecords.h"
#include "billing/LockRetry.h"
#include "platform/titan/Table.h"

class TRecordTransaction;

namespace billing {

// printf's %-Ns and %Ns: text padded to n characters, never cut.
std::string LeftIn(std::string_view s, size_t n);
std::string RightIn(std::string_view s, size_t n);

// What the report screen hands over.
struct TPostParams {
    std::string PostMode;  // "R" range, "L" list
    std::string PostListFile;
    std::string PostBegClientCase, PostEndClientCase;  // client %-7s + case %7s
    std::string PostBcc;                               // a leading "-" excludes the codes
    std::string PostBegInv, PostEndInv;                // digits; empty start when 0
    std::string PostRa1, PostCca;
    std::string PostTranDateEnd, PostBillDateBeg, PostBillDateEnd;  // file dates
    // Units stay whole either way; with this set a record lock that outlasts its
    // silent period is not asked about: the unit is rolled back and reported, and the
    // run goes on, so a run never waits on another station's user.
    bool TransLockDisabled = false;
    bool PmtCutToBillDate = false;
    bool CmdPostRun = false;
    std::string CmdPostParam;  // the unattended run's second parameter (its dates)
    std::string DataFolder;    // DataPath
    std::string WorkingDate;   // file date
};

// What the run needs of whoever shows it.
class TPostUi : public TLockRetryUi {
public:
    // Window messages: where a stop request can arrive.
    virtual void ProcessMessages() {}
    // The case (" client-case") and invoice (" Invoice # n") being posted.
    virtual void ShowProgress(const std::string& /*matter*/, const std::string& /*invoice*/) {}
    virtual void ShowError(const std::string& text) = 0;
    virtual void ShowInformation(const std::string& text) = 0;
};

// The amounts a run or a unit gathered, in whole hundredths: the nine actual,
// write-down and write-up amounts of fees, direct and indirect costs; billings,
// payments, adjustments and retainer transfers by column; fee hours; trust.
struct TPostTotals {
    std::array<Hundredths, 9> amounts{};
    std::array<std::array<Hundredths, kColumns>, 4> bills{};
    std::array<Hundredths, 3> hours{};
    Hundredths trustDebits = 0, trustCredits = 0;

    // A unit's amounts gathered as a case's added totals.
    void Add(const TCaseRec& unit);
    bool operator==(const TPostTotals&) const = default;
};

class TPostEngine {
public:
    TPostEngine(TPostParams params, TPostUi& ui);
    ~TPostEngine();
    TPostEngine(const TPostEngine&) = delete;
    TPostEngine& operator=(const TPostEngine&) = delete;

    // The run up to the audit trail: false when it ended before posting anything
    // could start (a missing file or list, a list of no kind).
    bool Run();
    // Asks the walk to stop at its next check; the open unit is rolled back there.
    void RequestStop() { StopRequested = true; }

    // A test's way to make the k-th write fail: called before every post, delete and
    // commit; what it throws fails that write.
    std::function<void(const std::string& what)> BeforeWrite;

    // Run state, as the audit trail reads it.
    int PostKind = 0;
    char PostListKind = ' ';
    std::string PostBegClient, PostBegCase, PostEndClient, PostEndCase;
    bool StopRequested = false;
    bool AnythingPosted = false;
    std::vector<std::string> AuditLines;
    TPostTotals RunTotals;
    const TPostParams& Params() const { return p_; }
    const std::string& CurrentClient() const { return CurClient; }
    const std::string& CurrentCase() const { return CurCase; }
    TLockRetry& LockRetry() { return retry_; }

    // The steps, public for the tests that drive one of them.
    bool OpenListFile();
    bool OpenFiles();
    void DoACase();
    bool GetCaseInfo();
    int GetAllInvoices();
    bool IsRaCcaBccOK();
    void DoThisInvoice(const std::string& invoice);
    void WriteToRptStrList(const std::string& invoice, const std::string& caseKey);

private:
    void Prepare();
    void RangeWalk();
    void ListWalk();
    bool CheckPHBFlag();
    bool InvoiceHub();
    bool FinishInvoice();
    bool WriteFeeCost();
    bool WriteHist();
    bool WriteCase();
    bool CaseStatusP();
    bool DoTrust();
    bool DoUnalRet();
    bool WriteTrUnCase();
    void CaseNotFound();

    bool Begin(const std::string& failureText);
    bool Commit();
    void Rollback();
    void Write(const std::string& what, const std::function<void()>& operation);
    enum class MoveStage { None, Append, Post, Delete };
    // The lock questions of a move: of the record's new file, and of the file it leaves.
    struct TMoveQuestions {
        std::string append, remove;
    };
    // Moves the current record of from into to, as take makes it from the record read
    // afresh under its lock; take gives nothing for a record that is no longer to move.
    // False when nothing moved (nor was counted): the table is then on the next record.
    bool MoveRecord(titan::TTable& from, titan::TTable& to, const TMoveQuestions& questions, MoveStage& stage,
                    const std::function<std::optional<std::string>(const std::string& fresh)>& take,
                    const std::function<void(const std::string& moved)>& afterPost);
    void Arm(const std::string& question);
    void AddToUnit(const TFeeRec& fee);
    void AddToUnit(const TBillRec& bill);
    bool AddUnitToCase();
    void MessageLine(const std::string& key, const std::string& invoice, const std::string& message);
    bool CaseIsSettled(const TCaseRec& c);
    std::string InvoiceQuestion(const std::string& what, const std::string& file, bool history) const;
    std::string TrimClient() const;
    std::string TrimCase() const;

    TPostParams p_;
    TPostUi& ui_;
    // The run's answers to the lock retry: with transaction locking disabled a lock
    // that outlasts its silent period is answered Cancel without asking.
    struct TLockAnswers : TLockRetryUi {
        TLockAnswers(TPostUi& ui, bool ask) : ui(ui), ask(ask) {}
        bool AskRetry(const std::string& question) override { return ask && ui.AskRetry(question); }
        void ShowModifyError(const std::string& text) override { ui.ShowModifyError(text); }
        void SetBusy(bool busy) override { ui.SetBusy(busy); }
        TPostUi& ui;
        bool ask;
    } lockUi_;
    TLockRetry retry_;

    titan::TTable RepListTB, BillByInvTB, BillByCaseTB, HBillTB, FeeByInvTB, FeeByCaseTB, HFeeTB, CaseTB;
    // Every case write finds its case here by client and suffix, whichever index the
    // walk's CaseTB is on.
    titan::TTable CaseKeyTB;

    std::unique_ptr<TRecordTransaction> transaction_;
    std::string CurClient, CurCase, CurCaseKey, CurInvoice;
    std::vector<std::string> InvoiceList;
    bool TrustAllowed = false;
    std::string CaseLastUpdate;
    bool InvoiceMarked = false;
    bool CaseTotalsPending = false;
    bool PaidBillSeen = false;
    std::string LastPaidBillDate, PaymentCutoffDate;
    char MoveBillsFlag = ' ';
    std::string AuditMessage, AuditKeyText, AuditInvText;
    // What the open unit adds to its case, as a case record of zeros plus the unit.
    TCaseRec unit_;
};

}  // namespace billing
