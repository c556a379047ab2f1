#pragma once
// Running a single report from the report screen: the list checks, Printing Choices,
// the report-data record, and the start of the report program with its argument
// vector; the hand-over of Post to History and Unpost from History to the billing
// cycle with their confirmations; and the two programs the screen waits for (the
// report writer and the rounding reconciliation), during which a second run is refused.
// No widgets: the screen gives its values as TReportParams and its hooks in TRunContext.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/DateUtils.h"
#include "reports/ReportData.h"

// The four-character name part of this run's report-data file and stem.
extern std::string ReportTimeName;

namespace reports {

// The options of the screen's menus that decide the program and its arguments.
struct TRunOptions {
    bool statementTotals = false;  // "Client Statement Totals"
    bool legacy = false;           // LegacyMode
    bool krvInterrupt = false;     // the "KRV interrupt" item
    bool duplex = false;           // Printing Choices' duplex box (Pre-Billing Ledgers)
    char fontLetter = 'U';         // the pre-bill font item: X Courier, U Ubuntu, C Consolata
};

// A report program and the arguments it is started with.
struct TReportCommand {
    std::string program;  // name in the program folder
    std::vector<std::string> args;
    bool inProgram = false;  // Case Addresses runs inside this program
    // Statements to a file: the name the PDF is written under ("STMT.TXT" gives "STMT.pdf").
    std::optional<std::string> pdfFileName;
};

// The argument stem: the working date, "RD" ("rd" for a duplex ledger run), the time
// name and the WSID.
std::string ReportStem(const std::string& sysDateStr, const std::string& timeName, const std::string& wsid,
                       bool lowerRd);
// The name with the extension "pdf": up to and including its first point, or the name
// and ".pdf".
std::string PdfFileName(const std::string& name);
// The program and argument vector of a report. The Printing Choices answer is read from
// its globals (PrintDest, PrintFilePath, PrintFileName, PrintToPdf, PrintEmail,
// PrintDebugRun); KrvInterruptSwitch, WsidIniName and PgmPathLibra likewise.
TReportCommand ReportCommand(int report, const std::string& stem, const TRunOptions& options);
// The command as one line, for the trace message.
std::string CommandText(const TReportCommand& command);

// The hand-over of Post to History and Unpost from History to the billing cycle. The
// main program installs the billing cycle's entry point; until it does, posting says it
// is not available yet.
struct TPostRequest {
    std::string PostMode;  // "R" or "L"
    std::string PostListFile, PostBegClientCase, PostEndClientCase, PostBcc, PostBegInv, PostEndInv, PostRa1,
        PostCca, PostTranDateEnd, PostBillDateBeg, PostBillDateEnd;
};
struct TUnpostRequest {
    std::string UnpostSelectMode;  // "R" or "L"
    std::string UnpostListFile, UnpostBegClientCase, UnpostEndClientCase, UnpostBegInv, UnpostEndInv, UnpostBcc,
        UnpostRa1, UnpostCca, UnpostTranDateEnd, UnpostBillDateBeg, UnpostBillDateEnd;
    bool UnpostFromReport = true;
    bool IncludeBFCCB = false, IncludePARCB = false, IncludeTCB = false;
    rtl::TDateTime StartDateDTP = 0, EndDateDTP = 0;
    bool ranged = false;  // the range values above were set
};
class TBillingCycleHandOver {
public:
    virtual ~TBillingCycleHandOver() = default;
    // Shows the posting form modally.
    virtual void Post(const TPostRequest& request) = 0;
    // Shows the unpost form modally; the answer is its UnpostResult.
    virtual std::string Unpost(const TUnpostRequest& request) = 0;
};
// Installs the billing cycle's entry point (null: none), returning the one it replaces.
std::unique_ptr<TBillingCycleHandOver> SetBillingCycleHandOver(std::unique_ptr<TBillingCycleHandOver> handOver);
TBillingCycleHandOver* BillingCycleHandOver();

// The screen's values for posting and unposting beyond TReportParams.
struct TPostingParams {
    bool unpost = false;
    bool unattended = false;   // CmdPostRun or CmdUnpostRun
    bool silent = false;       // CmdUnpostSilent
    // The dates as the screen shows them in their short display form.
    std::string tranEndText, billStartText, billEndText, workingDateText;
    std::string invoiceText;   // unattended: the invoice number of the command line
    bool includeBillings = false, includePayments = false, includeTrust = false;
    rtl::TDateTime billStartDate = 0, billEndDate = 0;
};

// PostOk: the confirmation; true goes ahead.
bool PostOk(const TReportParams& p, const TPostingParams& post);
// DoPost: false, without showing anything, when neither Range nor List is chosen.
// listFile: the chosen list's full name, which the run opens (the params hold its name
// only, for the messages); empty: the name.
bool DoPost(const TReportParams& p, bool rangeOrListChosen, const std::string& listFile = "");
// DoUnpost: the unpost form, then its outcome's message.
void DoUnpost(const TReportParams& p, const TPostingParams& post, const std::string& listFile = "");
TPostRequest PostRequestOf(const TReportParams& p, const std::string& listFile = "");
TUnpostRequest UnpostRequestOf(const TReportParams& p, const TPostingParams& post, const std::string& listFile = "");

// ---- The single run --------------------------------------------------------------------------
struct TRunContext {
    TReportParams params;
    TRunOptions options;
    TPostingParams posting;
    bool rangeOrListChosen = true;
    std::string listFile;  // list mode: the list file with its folder
    // Asks Printing Choices (mode, report number); the answer is in its globals.
    std::function<void(int mode, int rptNum)> askPrinterInfo;
    // A Pre-Billing Ledgers run's report-data file (name without folder), to be deleted
    // when the program ends.
    std::function<void(const std::string& fileName)> notePrebillRdFile;
    // Case Addresses runs in this program with the stem; unset, it is not available yet.
    std::function<void(const std::string& stem)> runCaseAddresses;
    // The A/R Ledger Card's column and combine choices into the Host values its program
    // reads, just before it starts.
    std::function<void()> writeLedgerCardOptions;
    // The tick count the time name is made from; unset, the clock's.
    std::function<std::int64_t()> tickCount;
};

// The list checks of Statements and the Billing Generator; false after the message or a No.
bool StatementsListCheck(const std::string& listFile, const std::string& sysDateStr);
bool BillingGeneratorListCheck(const std::string& listFile, char listType);

// What the Run action does for a single report once the screen's own checks
// (CheckListState, EditRangeFields, the sort conflicts) have passed: the list checks,
// Printing Choices, the report-data file and the report program, or posting. True when
// a program was started or the billing cycle was handed the run.
bool RunSingleReport(TRunContext& context);

// "Add to stack": Printing Choices (mode 1), then the report as the stack's next entry
// (number stackEntryCount + 1, one copy); the stack file is made when it is missing.
// The entry's fields the run leaves are blank. False when nothing was added.
bool AddReportToStack(TRunContext& context, const std::string& stackPath, int stackEntryCount);

// An unattended Post or Unpost: the range from the program's second command-line
// parameter (client 1-7, matter 8-14, invoice 16-23; a post's billing date 24-33 and
// transaction end date 34-43, an unpost's billing date 24-31 with today as its
// transaction end date), as display dates in post.
void ApplyUnattendedParameter(const std::string& parameter, TReportParams& p, TPostingParams& post);

// RunTheReport: starts the program of the report; false after the message.
bool RunTheReport(int report, const std::string& stem, const TRunOptions& options, TRunContext* context = nullptr);

// ---- Programs the screen waits for ---------------------------------------------------------
// True while the screen waits for the report writer or the rounding reconciliation;
// every run asked for meanwhile is refused with ProgramWaitRefusal.
bool WaitingForProgram();
extern const std::string ProgramWaitRefusal;
// Called with true when a wait begins and false when it ends (the form disables itself).
void SetWaitNotifier(std::function<void(bool waiting)> notify);

// The report screen's report-writer items ("BESK for Cases" ... "BESK for Case
// Management", tags 1-5): the report writer started on that family, not waited for.
// False after the message when the user has no right to it, it is running already or it
// cannot start; caption is the screen's, for that message.
bool RunReportWriter(int tag, const std::string& caption);
// Without the report writer's first-screen right, one of the family's two report rights
// is needed.
bool ReportWriterRefused(int tag);

// CallBesks: the report writer adds ("A") or modifies ("M") a stack entry; type is 1..4.
bool CallBesks(char action, int type, const std::string& data, const std::string& stackPath, int entry);
// RunRRR: the Receptor Rounding Reconciliation program with its one argument.
bool RunRRR(const TReportParams& p, const TDestination& d);
// The argument RunRRR passes: 19 values, each followed by "]".
std::string RrrArgument(const TReportParams& p, const TDestination& d, const std::string& sysDateStr);

}  // namespace reports
