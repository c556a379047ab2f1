#pragma once
// Unpost from History's selection without widgets: the walk over a range of cases, a
// case list or an invoice list, the collection of each case's posted invoices, and one
// engine pass per invoice through the run parameters of TUnpostRun. After each pass
// the walk prints that pass's section of the audit trail. The form TUnpostF runs it;
// tests run it directly with a runner of their own.
//
// Requests to stop (Escape answered Abort, an engine's abort) are flags: the walk acts
// on them between passes, so a pass is never cut off in the middle and the program
// ends, when it must, only after the walk has returned (EndProgram).
#include <string>
#include <vector>

#include "billing/UnpostRun.h"
#include "platform/titan/Table.h"

namespace billing {

class TUnpostAudit;

// What the report screen (or the unattended run) hands over.
struct TUnpostSelection {
    std::string UnpostSelMode;  // "R" range, "L" list
    std::string UnpostListFile;
    std::string UnpostBegClientCase, UnpostEndClientCase;  // client %-7s + case %7s
    std::string UnpostBegInv, UnpostEndInv;                // digits; empty: no bound
    std::string UnpostBcc;                                 // a leading "-" excludes the codes
    std::string UnpostRa1, UnpostCca;
    // "Billings, Fees and Costs" always comes with "Payments, Adjustments and Retainer
    // transfers"; the walk ticks the second when the first is.
    bool IncludeBFC = false, IncludePAR = false, IncludeTrust = false;
    // The billing-date pickers as file dates; empty when a picker is empty, which
    // bounds a trust range that nothing falls in.
    std::string StartDate, EndDate;
    bool UnpostFromReport = true;
    bool CmdUnpostRun = false, CmdUnpostSilent = false;
    std::string CmdUnpostParam;  // the unattended run's second command-line parameter
    std::string DataFolder;      // DataPath
};

// What the walk needs of whoever shows it.
class TUnpostWalkUi {
public:
    virtual ~TUnpostWalkUi() = default;
    // Window messages: where Escape can arrive between passes.
    virtual void ProcessMessages() {}
    virtual void ShowError(const std::string& text) = 0;
    virtual void ShowMessage(const std::string& text) = 0;  // a plain message
    virtual void ShowInformation(const std::string& text) = 0;
};

// The walk's answers through the message boxes of the UI seam.
class TSeamUnpostWalkUi : public TUnpostWalkUi {
public:
    void ShowError(const std::string& text) override;
    void ShowMessage(const std::string& text) override;
    void ShowInformation(const std::string& text) override;
};

// The list file's kind: a name ending in ".LIC", in any letter case, is a case list;
// any other list is an invoice list.
bool IsCaseList(const std::string& listFile);

class TUnpostWalk {
public:
    // audit may be null: no trail is printed.
    TUnpostWalk(TUnpostSelection selection, TUnpostRun& run, TUnpostPassRunner& runner, TUnpostAudit* audit,
                TUnpostWalkUi& ui);
    ~TUnpostWalk();
    TUnpostWalk(const TUnpostWalk&) = delete;
    TUnpostWalk& operator=(const TUnpostWalk&) = delete;

    // The whole run: the walk, then the end of the audit trail. The outcome is in the
    // run's UnpostResult ("no invs" when no pass unposted anything, "Terminated", an
    // engine's failure text, or empty).
    void Run();
    // Escape answered Abort: the walk stops before its next pass.
    void RequestAbort() { AbortRequested = true; }

    // The invoices of one case to unpost, in the order found, each once (GetCCInfo).
    std::vector<std::string> CollectInvoices(const std::string& client, const std::string& suffix);

    const TUnpostSelection& Selection() const { return sel_; }
    int PassCount = 0;
    bool Unposted = false;  // a pass has unposted something: an invoice, trust or a transfer
    bool AbortRequested = false;
    // The program must end once the walk has returned: an abort, an engine failure
    // after which nothing can go on, or an unattended run with nothing to do.
    bool EndProgram = false;

private:
    bool Stopping() const { return AbortRequested || EndProgram; }
    void NewUnPostProcessing();
    void CaseListWalk();
    void InvoiceListWalk();
    void RangeWalk();
    void ProcessOneMatter();
    bool OpenListFile();
    bool OpenTable(titan::TTable& table, const char* file, const std::string& index, const char* openText);
    bool SetMatterRangeNew(const std::string& begClient, const std::string& begSuffix, const std::string& endSuffix,
                           const std::string& endClient);
    bool CaseOk();
    void AddInvoiceToList(const std::string& invoice);
    bool InvoiceCase(const std::string& invoice, std::string& client, std::string& suffix);
    void SetParameters2(const std::string& invoice, const std::string& client, const std::string& matter);
    void OnePass();
    bool CollectBySequenceNumber(std::vector<std::string>& entries);

    TUnpostSelection sel_;
    TUnpostRun& run_;
    TUnpostPassRunner& runner_;
    TUnpostAudit* audit_;
    TUnpostWalkUi& ui_;
    titan::TTable MatterTB, Bill1TB, HBill1TB, Bill3TB, HBill3TB, RepListTB;
    std::vector<std::string> UnpostInvList;
    std::string CurClient, CurMatter;  // the run's current case, as the case file stores it
};

}  // namespace billing
