/*
 * Carries out what the report screen asks for: printing a report, adding it to a stack, posting,
 * unposting and starting the report writer. RunSingleReport checks the list, asks for the
 * destination and then either hands over to posting, runs report 23, or writes the data file and
 * lets RunTheReport start the matching program. The destination travels in the global PrintDest,
 * where 0 means none chosen, so it is reset before the question and after most runs. Programs that
 * are waited for set a shared flag, and the entry points that test it refuse to begin until it
 * clears.
 */
#include "reports/RunReport.h"

#include <set>
#include <utility>

#include "core/BtrFiles.h"
#include "core/FileDates.h"
#include "core/NotAvailable.h"
#include "core/PrintNames.h"
#include "core/PrntDefLogic.h"
#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "core/RunningPrograms.h"
#include "core/UserRights.h"
#include "platform/fs/Files.h"
#include "platform/rtl/Errors.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"
#include "platform/win/Process.h"
#include "platform/win/Tick.h"
#include "reports/ReportTable.h"
#include "reports/StackFiles.h"

// Set anew by RunSingleReport; both the data file's name and the stem passed to the program take
// it, which ties the two together.
std::string ReportTimeName;

namespace reports {

namespace {

void Error(const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); }
void Information(const std::string& text) { ui::MessageDlg(text, ui::mtInformation, {ui::mbOK}); }
bool Yes(const std::string& text) {
    return ui::MessageDlg(text, ui::mtConfirmation, ui::mbYesNo) == ui::mrYes;
}

// Client in the first 7 characters, matter in the next 7, the same split the list check uses for
// case items.
std::string ClientCase(const std::string& client, const std::string& matter) { return Lj(client, 7) + Rj(matter, 7); }
// A leading minus marks exclusion: "AB" becomes "-AB". A blank list stays blank even when
// exclusion is chosen, so a lone minus is never sent.
std::string Codes(const TReportParams& p) {
    const std::string codes = rtl::Trim(p.bcc);
    return p.bccExclude && !codes.empty() ? "-" + codes : codes;
}
// A start of 0 is sent as blank; the end number is sent as digits even when it is the maximum.
std::string InvStartText(int n) { return n == 0 ? "" : rtl::IntToStr(n); }

// Owns the installed hand-over. Being a local static, it exists from its first use, whatever the
// order in which other globals are built.
std::unique_ptr<TBillingCycleHandOver>& HandOverSlot() {
    static std::unique_ptr<TBillingCycleHandOver> handOver;
    return handOver;
}

// Not locked: it is meant for the user-interface thread alone, where messages handled during a
// wait can bring a second request.
bool waiting = false;
std::function<void(bool)>& Notifier() {
    static std::function<void(bool)> notify;
    return notify;
}

// The wait for a program on the user-interface thread: the window keeps painting while
// every run asked for meanwhile is refused, and the form may disable itself.
class TWaitScope {
public:
    // The flag goes up before the notifier is called, so a handler that asks WaitingForProgram
    // already gets true.
    TWaitScope() {
        waiting = true;
        if (Notifier()) Notifier()(true);
    }
    // Runs on an exception too, so a failed wait does not leave the screen refusing runs. It sets
    // false rather than an earlier value, which is why waits must not be nested.
    ~TWaitScope() {
        waiting = false;
        if (Notifier()) Notifier()(false);
    }
};

// Starts a program of the program folder and waits for it; refusal ends the message
// shown when it cannot start.
bool StartAndWait(const std::string& program, const std::vector<std::string>& args, const std::string& refusal) {
    win::Process process = win::StartProgram(PgmPath + "\\" + program, args);
    if (!process.Valid()) {
        Information("Unable to run program " + PgmPath + "\\" + program + "." + "\r\r" + refusal + "\r");
        return false;
    }
    // Made only after a valid start, so a program that can't start never disables the form. The
    // result tells that the program was started, not how it ended.
    TWaitScope scope;
    win::WaitForProgram(process);
    return true;
}

// True means the user has been told and the caller must return at once, before it touches
// PrintDest or other shared state.
bool RefusedWhileWaiting() {
    if (!waiting) return false;
    Information(ProgramWaitRefusal);
    return true;
}

// The report programs families by their program.
enum class Family { Hollin, Krv, Quillan, Fendrel, Lacunet, Corvane, CaseAddresses };

// Statement totals are tested before the legacy choice and win over it. Report 4 uses Fendrel even
// in legacy mode, unlike report 2. The default takes the rest, among them report 8, and report 17
// when posting goes through a program.
Family FamilyOf(int report, const TRunOptions& o) {
    switch (report) {
    case 1:
        if (o.statementTotals) return Family::Hollin;
        return o.legacy ? Family::Krv : Family::Quillan;
    case 2: return o.legacy ? Family::Krv : Family::Fendrel;
    case 4: return Family::Fendrel;
    case 3: case 5: case 6: case 7: case 9: case 10: case 11: case 13: case 14: return Family::Quillan;
    case 12: return Family::Lacunet;
    case 15: return Family::CaseAddresses;
    case 16: return Family::Corvane;
    default: return Family::Krv;
    }
}

// The list files' slot of the report screen.
constexpr int ListFileSlot = 22;

std::vector<std::string> ListRecords(const std::string& listFile) {
    std::vector<std::string> records;
    OpenBtrFile(ListFileSlot, listFile, 0);
    // Closes the slot on every way out, including an exception from a read; a slot left open would
    // stand in the way of its next use.
    struct Closer {
        ~Closer() {
            if (IsFileOpen(ListFileSlot)) CloseBtrFile(ListFileSlot);
        }
    } closer;
    TDynCharArr buffer(48);
    bool eof = false;
    GetFirstRec(ListFileSlot, buffer, eof, NoLock);
    while (!eof) {
        // Brought to 48 characters, so the checks can cut fixed columns, up to 42 to 47, without
        // running past the end.
        records.push_back(Lj(buffer.Str(), 48));
        GetNextRec(ListFileSlot, buffer, eof, NoLock);
    }
    return records;
}

}  // namespace

const std::string ProgramWaitRefusal =
    "A program started from this screen is still running.\r\rPlease wait until it has ended.";

// The date is taken to be 6 characters, so the time name starts at position 8, where RunTheReport
// cuts. With date "240315", time name "ABC" and station "001" the result is "240315RDABC001".
std::string ReportStem(const std::string& sysDateStr, const std::string& timeName, const std::string& wsid,
                       bool lowerRd) {
    return sysDateStr + (lowerRd ? "rd" : "RD") + timeName + wsid;
}

// Cuts at the first dot, not the last: "BS.01.txt" becomes "BS.pdf", and "BS01" becomes
// "BS01.pdf".
std::string PdfFileName(const std::string& name) {
    const std::size_t dot = name.find('.');
    return dot == std::string::npos ? name + ".pdf" : name.substr(0, dot + 1) + "pdf";
}

// Only builds the command; it starts nothing and changes no global. It does read PrintDest, the
// PDF settings and KrvInterruptSwitch, so it must be called while they still hold this run's
// values.
TReportCommand ReportCommand(int report, const std::string& stem, const TRunOptions& o) {
    TReportCommand c;
    auto krv = [&]() {
        c.program = "KRV";
        c.args = {WsidIniName};
        // The switch, when there is one, goes second, ahead of the BRIDGE argument; the programs
        // get their arguments by order.
        if (!KrvInterruptSwitch.empty()) c.args.push_back(KrvInterruptSwitch);
        c.args.push_back("BRIDGE" + PgmPathLibra);
        c.args.push_back(stem);
    };
    switch (FamilyOf(report, o)) {
    case Family::Hollin:
        c.program = "Hollin.exe";
        c.args = {stem};
        break;
    case Family::Krv:
        // Legacy Statements take the interrupt form only while the item is checked.
        if (report == 1 && !o.krvInterrupt) {
            c.program = "KRV";
            c.args = {WsidIniName, "BRIDGE" + PgmPathLibra, stem};
        } else
            krv();
        break;
    case Family::Quillan:
        // The spelling with a capital N is used just for Statements with PrintDebugRun set, which
        // also adds "X" below. Windows ignores case in file names.
        c.program = report == 1 && PrintDebugRun ? "QuillaN.exe" : "Quillan.exe";
        c.args = {stem};
        if (report == 1) {
            bool pdf = PrintToPdf;
            std::string name = PrintFileName;
            // Destination 100 forces a PDF even if PrintToPdf is off. The adjusted name is also
            // returned, so that RunTheReport can store it in the globals; with PrintToPdf alone
            // the name is used as it stands.
            if (PrintDest == 100) {
                pdf = true;
                name = PdfFileName(name);
                c.pdfFileName = name;
            }
            // The order is fixed: the PDF's full path, then "@" for e-mail, then "X".
            if (pdf) c.args.push_back(PrintFilePath + "\\" + name);
            if (PrintEmail) c.args.push_back("@");
            if (PrintDebugRun) c.args.push_back("X");
        }
        break;
    case Family::Fendrel:
        c.program = "Fendrel.exe";
        // The font letter is part of the first argument, not one of its own: stem "S" with Courier
        // gives "SX". The "C" that follows for report 4 is separate and tells it from report 2,
        // which shares the program.
        c.args = {stem + o.fontLetter};
        if (report == 4) c.args.push_back("C");
        break;
    case Family::Lacunet:
        c.program = "Lacunet.exe";
        c.args = {stem};
        break;
    case Family::Corvane:
        c.program = "Corvane.exe";
        c.args = {stem};
        break;
    case Family::CaseAddresses:
        // No program name is set; RunTheReport must test inProgram before it builds a path.
        c.inProgram = true;
        c.args = {stem};
        break;
    }
    return c;
}

// For display: the arguments are joined with blanks and not quoted, whereas the start itself
// passes them as a list.
std::string CommandText(const TReportCommand& command) {
    std::string text = PgmPath + "\\" + command.program;
    for (const std::string& a : command.args) text += " " + a;
    return text;
}

// The command is built first, because the steps after it clear PrintDest and KrvInterruptSwitch,
// which it depends on. True means the program was started or the in-program report was called; a
// started program is not waited for.
bool RunTheReport(int report, const std::string& stem, const TRunOptions& options, TRunContext* context) {
    const std::string name = ReportNames.at(static_cast<std::size_t>(report));
    const bool totals = report == 1 && options.statementTotals;
    TReportCommand command = ReportCommand(report, stem, options);
    bool started = false;
    if (command.inProgram) {
        PrintDest = 0;
        if (context && context->runCaseAddresses) {
            context->runCaseAddresses(stem);
            return true;
        }
        NotAvailable(name);
        return false;
    }
    // From here on the globals agree with the file name given to the program.
    if (command.pdfFileName) {
        PrintToPdf = true;
        PrintFileName = *command.pdfFileName;
    }
    if (report == 2 && !options.legacy && context && context->notePrebillRdFile)
        context->notePrebillRdFile("RD" + stem.substr(8, 6) + ".00");  // the file as named, whatever the stem's case
    if (report == 9 && context && context->writeLedgerCardOptions) context->writeLedgerCardOptions();
    // With "R" as first parameter the command is shown before it runs. Statements get their "X"
    // after the message, so the text shown does not include it.
    if (ParamStr(1) == "R") {
        ui::ShowMessage("Exename = " + CommandText(command));
        if (report == 1) command.args.push_back("X");
    }
    // Cleared before the start, so the switch serves one run even when that start fails.
    KrvInterruptSwitch.clear();
    try {
        win::Process process = win::StartProgram(PgmPath + "\\" + command.program, command.args, win::SW_SHOWMINIMIZED);
        started = process.Valid();
        if (!started)
            Error(totals ? "We are unable to run Client Statement Totals at this time."
                         : "We are unable to run " + name + " at this time. (1)");
    } catch (const std::exception& e) {
        // "(2)" marks an exception and "(1)" a start that returned no valid process, so a user's
        // report tells the two apart.
        Error(totals ? "We are unable to run Client Statement Totals at this time."
                     : "Unable to run " + name + " at this time. (2)" + "\r\r" + e.what());
    }
    PrintDest = 0;
    return started;
}

// ---- Posting --------------------------------------------------------------------------------

std::unique_ptr<TBillingCycleHandOver> SetBillingCycleHandOver(std::unique_ptr<TBillingCycleHandOver> handOver) {
    // The previous hand-over goes back to the caller, who can put it in again later; passing null
    // removes the current one, after which posting reports that it is not available.
    return std::exchange(HandOverSlot(), std::move(handOver));
}

TBillingCycleHandOver* BillingCycleHandOver() { return HandOverSlot().get(); }

// In list mode only the mode and the list are filled and the range fields keep their defaults. An
// empty listFile falls back to the list's bare name.
TPostRequest PostRequestOf(const TReportParams& p, const std::string& listFile) {
    TPostRequest r;
    r.PostMode = p.listMode ? "L" : "R";
    if (p.listMode) {
        r.PostListFile = listFile.empty() ? p.listName : listFile;
        return r;
    }
    r.PostBegClientCase = ClientCase(p.clientBeg, p.matterBeg);
    r.PostEndClientCase = ClientCase(p.clientEnd, p.matterEnd);
    r.PostBcc = Codes(p);
    r.PostBegInv = InvStartText(p.invStart);
    r.PostEndInv = rtl::IntToStr(p.invEnd);
    r.PostRa1 = p.ra1;
    r.PostCca = p.cca;
    r.PostTranDateEnd = p.tranEnd;
    r.PostBillDateBeg = p.billStart;
    r.PostBillDateEnd = p.billEnd;
    return r;
}

TUnpostRequest UnpostRequestOf(const TReportParams& p, const TPostingParams& post, const std::string& listFile) {
    TUnpostRequest r;
    r.UnpostSelectMode = p.listMode ? "L" : "R";
    if (p.listMode) r.UnpostListFile = listFile.empty() ? p.listName : listFile;
    r.IncludeBFCCB = post.includeBillings;
    r.IncludePARCB = post.includePayments;
    // An invoice range names the invoices; trust has none.
    r.IncludeTCB = post.includeTrust && p.invStart == 0 && p.invEnd == 99999999;
    if (!p.listMode || post.unattended) {
        // Works on a copy set to range mode, because PostRequestOf returns before the range fields
        // in list mode. Using the same function keeps the formats of posting and unposting alike.
        TReportParams range = p;
        range.listMode = false;
        const TPostRequest same = PostRequestOf(range);
        r.UnpostBegClientCase = same.PostBegClientCase;
        r.UnpostEndClientCase = same.PostEndClientCase;
        r.UnpostBegInv = same.PostBegInv;
        r.UnpostEndInv = same.PostEndInv;
        r.UnpostBcc = same.PostBcc;
        r.UnpostRa1 = same.PostRa1;
        r.UnpostCca = same.PostCca;
        r.UnpostTranDateEnd = same.PostTranDateEnd;
        r.UnpostBillDateBeg = same.PostBillDateBeg;
        r.UnpostBillDateEnd = same.PostBillDateEnd;
        r.StartDateDTP = post.billStartDate;
        r.EndDateDTP = post.billEndDate;
        r.ranged = true;
    }
    return r;
}

// Asks the one question that fits the run: unattended, by list or by range. A silent unattended
// unpost is the only case that goes ahead without asking.
bool PostOk(const TReportParams& p, const TPostingParams& post) {
    const std::string title = post.unpost ? "UNPOST FROM HISTORY" : "  POST TO HISTORY";
    const std::string plea = std::string("We plead with you on bended knee to back up your data PRIOR to ") +
                             (post.unpost ? "unposting!" : "posting!");
    // The first 6 characters are "UNPOST" or "  POST", so the two leading blanks in the posting
    // title make this cut work for both; changing the title changes the verb.
    const std::string verb = rtl::Trim(title.substr(0, 6));
    const std::string about = "You are about to " + rtl::Trim(title);
    const std::string sure = "Are you sure you want to " + verb + " this now?";
    if (post.unattended) {
        if (post.unpost && post.silent) return true;
        std::string text = about + " using the following parameters.\r\rInvoice number " + post.invoiceText +
                           " belonging to matter " + rtl::Trim(p.clientBeg) + "-" + rtl::Trim(p.matterBeg);
        if (!post.unpost) text += " and using a transaction ending date of " + post.tranEndText;
        return Yes(text + ".\r\r" + sure);
    }
    if (p.listMode) return Yes(about + " using list " + rtl::Trim(p.listName) + ".\r\r" + plea + "\r\r" + sure);
    // An extra question when the three dates are all the working date, since so narrow a range is
    // easily left by accident. Answering no ends here; yes leads on to the main question.
    if (post.unpost && post.billStartText == post.workingDateText && post.billEndText == post.workingDateText &&
        post.tranEndText == post.workingDateText &&
        !Yes("The date range values you specified will only unpost invoices dated " + post.workingDateText +
             ".\r\rIs this what you want?"))
        return false;
    const std::string codes = rtl::Trim(p.bcc);
    const std::string codesLine = codes.empty() ? "Billing cycle codes:   ALL"
                                                : std::string("Billing cycle code(s):  ") +
                                                      (p.bccExclude ? "Excludes  " : "Includes  ") + codes;
    auto orAll = [](const std::string& s) { return rtl::Trim(s).empty() ? std::string("ALL") : rtl::Trim(s); };
    const std::string text =
        about + " using the following parameters.\r\r" + "  Matter range:   " + rtl::Trim(p.clientBeg) + "-" +
        rtl::Trim(p.matterBeg) + "  to  " + rtl::Trim(p.clientEnd) + "-" + rtl::Trim(p.matterEnd) + "\r" +
        "  RA1:            " + orAll(p.ra1) + "\r" + "  CCA:            " + orAll(p.cca) + "\r" + "  " + codesLine +
        "\r" + "  Payment Ending date:    " + post.tranEndText + "\r" + "  Billing date range:         " +
        post.billStartText + "   to   " + post.billEndText + "\r" + "  Invoice number range:       " +
        rtl::IntToStr(p.invStart) + "   to   " + rtl::IntToStr(p.invEnd) + "\r\r" + plea + "\r\r" + sure;
    return Yes(text);
}

// True means the request was handed over, not that anything was posted. Without a range or list
// choice it returns false with no message.
bool DoPost(const TReportParams& p, bool rangeOrListChosen, const std::string& listFile) {
    if (!rangeOrListChosen) return false;
    TBillingCycleHandOver* handOver = BillingCycleHandOver();
    if (!handOver) {
        NotAvailable("Post to History");
        return false;
    }
    handOver->Post(PostRequestOf(p, listFile));
    return true;
}

void DoUnpost(const TReportParams& p, const TPostingParams& post, const std::string& listFile) {
    TBillingCycleHandOver* handOver = BillingCycleHandOver();
    if (!handOver) {
        NotAvailable("Unpost from History");
        return;
    }
    // The result is a text: "Terminated" ends without a message, "no invs" says there was nothing
    // to do, and anything else is reported as success.
    const std::string result = handOver->Unpost(UnpostRequestOf(p, post, listFile));
    if (result == "Terminated") return;
    Information(result == "no invs" ? "Nothing to do!" : "The Unpost procedure completed successfully.");
}

// ---- List checks -------------------------------------------------------------------------------

bool StatementsListCheck(const std::string& listFile, const std::string& sysDateStr) {
    // Columns 42 to 47 hold the ending payment date, compared as text. The first earlier date
    // asks, and that answer settles the whole list; a list without one passes unasked.
    for (const std::string& r : ListRecords(listFile))
        if (r.substr(42, 6) < sysDateStr)
            return Yes("The ending payment date you have specified for one or more of the list items is earlier than "
                       "today's date.\r\rProceed with printing Statements?");
    return true;
}

bool BillingGeneratorListCheck(const std::string& listFile, char listType) {
    std::vector<std::pair<std::string, std::string>> items;  // item, ending billing date
    // The item is 20 characters from column 4 and the date 6 from column 30. For type 'C' the item
    // is client, then matter, 7 characters each.
    for (const std::string& r : ListRecords(listFile)) items.emplace_back(r.substr(4, 20), r.substr(30, 6));
    if (listType == 'C') {
        // Gathered in a pass of its own, so that "+" is found whether it stands before or after
        // the client's single matters.
        std::set<std::string> allMatters;  // clients listed with "+"
        for (const auto& [item, date] : items)
            if (rtl::Trim(item.substr(7, 7)) == "+") allMatters.insert(item.substr(0, 7));
        for (const auto& [item, date] : items) {
            const std::string client = item.substr(0, 7);
            if (rtl::Trim(item.substr(7, 7)) != "+" && allMatters.contains(client)) {
                Error("The matter " + rtl::Trim(client) + "-" + rtl::Trim(item.substr(7, 7)) +
                      " appears as an item in your list yet you " +
                      "have also indicated that you want to run the Billing Generator for all " +
                      "the matters for client " + rtl::Trim(client) + " elsewhere in your list." +
                      "\r\rThis is not allowed. Please remove one of the items from your list.");
                return false;
            }
        }
    }
    std::set<std::pair<std::string, std::string>> seen;
    for (const auto& entry : items) {
        // The key is item and date together: one matter with two billing dates passes, the same
        // pair twice does not. This holds for list types other than 'C' as well.
        if (seen.insert(entry).second) continue;
        const std::string& item = entry.first;
        const std::string name =
            listType == 'C' ? rtl::Trim(item.substr(0, 7)) + "-" + rtl::Trim(item.substr(7, 7)) : rtl::Trim(item);
        Error("The matter " + name + " with the billing date of " + FileDateToShortDisplayDate(entry.second, true) +
              " occurs more than once in your list." + "\r\rPlease edit your list so that all billing dates for " +
              "this matter are " + "unique.");
        return false;
    }
    return true;
}

// ---- The single run ----------------------------------------------------------------------------

bool RunSingleReport(TRunContext& c) {
    if (RefusedWhileWaiting()) return false;
    TReportParams& p = c.params;
    try {
        if (p.listMode && !c.listFile.empty()) {
            if (p.report == 1 && !StatementsListCheck(c.listFile, SysDateStr)) return false;
            if (p.report == 16 && !BillingGeneratorListCheck(c.listFile, p.listType)) return false;
        }
    } catch (const rtl::ESilentAbort& e) {
        Error(e.message());
        return false;
    }
    CurRptNum = GetRptNo(p.report);
    // Legacy Statements cannot be a PDF; the block lasts for this run only.
    struct TPdfBlock {
        // Set before askPrinterInfo is called, so the block holds during the choice, and lifted by
        // the destructor at each of the returns below.
        explicit TPdfBlock(bool on) { StatementPdfBlocked = on; }
        ~TPdfBlock() { StatementPdfBlocked = false; }
    } block(CurRptNum == 1 && c.options.legacy);

    const bool posting = p.report == 17;
    if (posting) {
        PrintPostingTrail = c.posting.unpost ? 0 : 1;
        // The unattended run is one case and invoice in range mode, from the command line.
        if (c.posting.unattended) {
            // Has to come before PostOk, whose question quotes the invoice, matter and dates taken
            // from the parameter.
            ApplyUnattendedParameter(ParamStr(2), p, c.posting);
            c.rangeOrListChosen = true;
        }
        if (!PostOk(p, c.posting)) return false;
    }
    // Cleared first so that a value left by an earlier run can't pass for a choice; still 0
    // afterwards means cancelled, or no printer question was supplied.
    PrintDest = 0;
    if (c.askPrinterInfo) c.askPrinterInfo(1, CurRptNum);
    if (PrintDest == 0) return false;
    if (PrintDest == 100 && PrintToScreen)
        PrintFileName = ReportCodes.at(static_cast<std::size_t>(p.report)) + std::string(PrintTimeName) + std::string(Wsid);

    std::int64_t tick = c.tickCount ? c.tickCount() : static_cast<std::int64_t>(win::GetTickCount());
    ReportTimeName = GetTimeName(tick);
    const std::string target = ReportDataFileName(DataPath, ReportTimeName, std::string(Wsid));
    Trace("R", "Repdat name= " + target);
    // Keyed by the Printing Choices number, so the mode of report 16 is kept under "Rpt40".
    WriteHostValue("Rpt" + rtl::IntToStr(CurRptNum), p.listMode ? "1" : "0");

    // Report 23 gets its parameters on the command line, so it leaves before a data file is
    // written.
    if (p.report == 23) return RunRRR(p, CurrentDestination());
    // Unposting takes the hand-over every time. Posting takes it unless the interrupt switch was
    // set; then it goes on below, writes a data file and runs through KRV.
    if (CurRptNum == 41 && (c.posting.unpost || !c.options.krvInterrupt)) {
        if (c.posting.unpost) {
            DoUnpost(p, c.posting, c.listFile);
            return BillingCycleHandOver() != nullptr;
        }
        const bool handed = DoPost(p, c.rangeOrListChosen, c.listFile);
        PrintDest = 0;
        return handed;
    }
    if (fs::FileExists(target)) {
        if (Yes(target + " already exists. Delete it?") && !fs::DeleteFile(target))
            Error("Unable to delete the file named " + target + " at this time." + ContactSuffix);
        return false;
    }
    // Taken as a copy while the globals still hold the user's choice, before RunTheReport resets
    // them.
    const TDestination destination = CurrentDestination();
    if (!WriteReportDataFile(target, PgmPath + "\\RepDat.clo", p, destination, BtrDataPath.empty() ? DataPath : BtrDataPath,
                             ReportNames.at(static_cast<std::size_t>(p.report)))) {
        PrintDest = 0;
        return false;
    }
    // Lower case "rd" in the stem goes with Pre-Billing Ledgers printed duplex, and with no other
    // report.
    const bool lowerRd = p.report == 2 && c.options.duplex;
    return RunTheReport(p.report, ReportStem(SysDateStr, ReportTimeName, std::string(Wsid), lowerRd), c.options, &c);
}

bool AddReportToStack(TRunContext& c, const std::string& stackPath, int stackEntryCount) {
    if (RefusedWhileWaiting()) return false;
    CurRptNum = GetRptNo(c.params.report);
    PrintDest = 0;
    if (c.askPrinterInfo) c.askPrinterInfo(1, CurRptNum);
    if (PrintDest == 0) return false;
    const std::string target = stackPath + ".X99";
    TReportDataRec rec;
    // Each step runs only if the one before succeeded: a record that can't be built creates no
    // stack file, and an existing file is kept and added to. With 4 entries the new one gets
    // number 5.
    const bool added = BuildReportData(rec, c.params, CurrentDestination(), BtrDataPath.empty() ? DataPath : BtrDataPath) &&
                       (fs::FileExists(target) || CreateStackFile(target)) &&
                       PostOrEditNewRptStack(target, rec, EntryNumber(stackEntryCount + 1), false);
    PrintDest = 0;
    return added;
}

// Turns the command-line parameter into a selection of one case and one invoice by setting both
// ends of each range alike. It needs post.workingDateText already filled, as PostingParamsOf does.
void ApplyUnattendedParameter(const std::string& parameter, TReportParams& p, TPostingParams& post) {
    // 43 is the end of the longest form, two 10-character dates from column 23; bringing the text
    // to that length keeps the cuts below within it.
    const std::string q = Lj(parameter, 43);
    p.listMode = false;
    p.clientBeg = p.clientEnd = rtl::Trim(q.substr(0, 7));
    p.matterBeg = p.matterEnd = rtl::Trim(q.substr(7, 7));
    p.ra1.clear();
    p.cca.clear();
    p.bcc.clear();
    // Client and matter take columns 0 to 13, column 14 is skipped, and the invoice takes 15 to
    // 22. Text that is not a number gives invoice 0.
    const std::string invoice = rtl::Trim(q.substr(15, 8));
    p.invStart = p.invEnd = rtl::StrToIntDef(invoice, 0);
    post.invoiceText = invoice;
    // Unposting carries one 8-character date and uses the working date as the transaction end;
    // posting carries a billing date and a transaction date of 10 characters each.
    if (post.unpost) {
        post.billStartText = post.billEndText = rtl::Trim(q.substr(23, 8));
        post.tranEndText = post.workingDateText;
        p.tranEnd = DateToFileDate(SysDate, true);
    } else {
        post.billStartText = post.billEndText = rtl::Trim(q.substr(23, 10));
        post.tranEndText = rtl::Trim(q.substr(33, 10));
        p.tranEnd = DisplayDateToFileDate(post.tranEndText, true);
    }
    p.billStart = p.billEnd = DisplayDateToFileDate(post.billStartText, true);
}

// ---- Programs the screen waits for ---------------------------------------------------------

bool WaitingForProgram() { return waiting; }

// Replaces the earlier notifier; an empty function switches notification off.
void SetWaitNotifier(std::function<void(bool waiting)> notify) { Notifier() = std::move(notify); }

// Without the security module, or with the general right granted, nothing is refused, not even a
// tag outside 1 to 5. Otherwise both rights of the pair must be refused: tag 2 opens with right 20
// or 24.
bool ReportWriterRefused(int tag) {
    if (ModuleFlags[ModSecurity] != 1 || RightGranted(FirstScreenRights[4])) return false;
    // Either of two report rights opens a family.
    static constexpr int kRights[][2] = {{19, 23}, {20, 24}, {21, 25}, {22, 26}, {22, 26}};
    if (tag < 1 || tag > 5) return true;
    const auto& r = kRights[tag - 1];
    return RightRefused(ReportRights, r[0]) && RightRefused(ReportRights, r[1]);
}

bool RunReportWriter(int tag, const std::string& caption) {
    if (ReportWriterRefused(tag)) {
        Information(NoAccessMsg);
        return false;
    }
    FirstParam = ParamStr(1);
    // A copy already running also gives false, with no message from here.
    if (IsThisRunning(SuiteClass::ReportWriter, "BESK", "Dup")) return false;
    win::Process process = win::StartProgram(PgmPath + "\\Besks.exe", {SysDateStr, rtl::IntToStr(tag)});
    if (!process.Valid()) {
        Information(rtl::TrimLeft(caption) + "\r" + "You may not run BESK at this time." + ContactSuffix);
        return false;
    }
    // The report writer runs on by itself; the screen neither waits for it nor sets the waiting
    // flag.
    process.Close();
    return true;
}

bool CallBesks(char action, int type, const std::string& data, const std::string& stackPath, int entry) {
    if (RefusedWhileWaiting()) return false;
    // The name travels on a command line, so it is checked before anything is started.
    if (auto fault = QuoteFault(data, "the name of a BESK report")) {
        Error(*fault);
        return false;
    }
    // One digit for the type, so it must be 0 to 9, then the action letter, the stack file and the
    // entry number. Type 2 with action 'A' begins "2A". The report name is added last.
    const std::string number =
        std::string(1, static_cast<char>('0' + type)) + action + stackPath + ".X99" + EntryNumber(entry);
    Trace("R", "Sending to BESKS.exe = " + SysDateStr + " " + number);
    return StartAndWait("Besks.exe", {SysDateStr, number + data}, "You may not add a BESK to the stack at this time.");
}

std::string RrrArgument(const TReportParams& p, const TDestination& d, const std::string& sysDateStr) {
    std::string destination1, destination2;
    // A printer's name is split over two fields of 42 characters: a name of 50 gives 42 and 8, and
    // what lies beyond 84 is dropped. Other destinations send file name with path, then the full
    // name.
    if (d.printDest == 255) {
        destination1 = d.printerName.substr(0, 42);
        destination2 = d.printerName.size() > 42 ? d.printerName.substr(42, 42) : "";
    } else {
        destination1 = d.printFileName + GetLibraPathFmt(d.printFilePath);
        destination2 = d.printFullName;
    }
    const std::string values[] = {sysDateStr, p.listMode ? "L" : "R", p.ra1, p.cca, p.clientBeg, p.matterBeg,
                                  p.clientEnd, p.matterEnd, p.tranEnd, Codes(p), p.billStart, p.billEnd,
                                  rtl::IntToStr(p.invStart), rtl::IntToStr(p.invEnd), rtl::IntToStr(d.printDest),
                                  destination1, destination2, d.sizeCode, d.pageLen};
    std::string argument;
    // Values are told apart by position alone, so a blank one still leaves its "]": blank RA1 and
    // CCA in range mode give "R]]]" after the date. Adding or moving a value changes the meaning
    // of those after it.
    for (const std::string& v : values) argument += rtl::Trim(v) + "]";
    return argument;
}

// Returns after the program has ended, true if it could be started. Everything goes as a single
// argument, so a quote fault in one value stops the whole run.
bool RunRRR(const TReportParams& p, const TDestination& d) {
    if (RefusedWhileWaiting()) return false;
    const std::string argument = RrrArgument(p, d, SysDateStr);
    if (auto fault = QuoteFault(argument, "the report's parameters")) {
        Error(*fault);
        return false;
    }
    Trace("R", "ChainInfo= " + argument);
    return StartAndWait("Dallit.exe", {argument},
                        "You may not run the Receptor Rounding Reconciliation program at this time.");
}

}  // namespace reports
