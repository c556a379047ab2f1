/*
 * Runs the stacked report programs one by one on a worker thread and turns each grid row into a
 * program name and its arguments. Start moves a private copy of the inputs into the thread; Run
 * first settles the output-file questions, then starts each copy and waits for it. Whatever the
 * user sees is queued through context_ to the view's thread: Post goes on at once, Call waits for
 * the answer. The atomic flags halt_ and closing_ are all that the view's thread uses to stop a
 * run. The run's last queued call joins the thread and reports the end.
 */
#include "reports/StackWorker.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>

#include "core/PrintNames.h"
#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "platform/fs/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Process.h"
#include "platform/ui/Seam.h"
#include "platform/win/Tick.h"
#include "reports/RunReport.h"
#include "reports/StackGrid.h"

namespace reports {

namespace {

// The kind chooses the program and the shape of its arguments in StackCommand; the name appears in
// the progress text. A row whose code is not listed here is passed over by Run. The second letter
// of a ReportWriter code must also be in the "CTWD" string of StackCommand.
constexpr TStackReportKind kKinds[] = {
    {"AB", "A/R Balance", TStackKind::General},
    {"AL", "Pre-Bill Case Totals", TStackKind::PreBill},
    {"AS", "WIP & A/R Summary", TStackKind::General},
    {"AW", "Aged WIP by Case", TStackKind::General},
    {"BA", "A/R Aging", TStackKind::General},
    {"BL", "Pre-Billing Ledgers", TStackKind::PreBill},
    {"BS", "Statements", TStackKind::Statements},
    {"LA", "A/R Ledger Card", TStackKind::General},
    {"LR", "Retainer Activity", TStackKind::General},
    {"LT", "Trust Activity", TStackKind::General},
    {"BC", "BESK for Cases", TStackKind::ReportWriter},
    {"BD", "BESK for Docket Calendar", TStackKind::ReportWriter},
    {"BT", "BESK for Transactions", TStackKind::ReportWriter},
    {"BW", "BESK for Revenue Allocation", TStackKind::ReportWriter},
    {"TF", "Fee Analysis", TStackKind::General},
    {"TM", "Missing Time", TStackKind::MissingTime},
    {"TW", "Aged WIP by Employee", TStackKind::General},
};

// R[a..b] of the Part's numbering (from 1), cut at the text's end.
std::string Chars(const std::string& r, std::size_t from, std::size_t to = std::string::npos) {
    // The third argument is the last position, included, not a length as in StackGrid.cpp: 3 and 6
    // take four characters.
    if (from < 1 || from > r.size()) return "";
    return r.substr(from - 1, to == std::string::npos ? std::string::npos : to - from + 1);
}

// Takes off the "_1" that closes the record's 508 characters.
std::string WithoutLastTwo(const std::string& r) { return r.size() >= 2 ? r.substr(0, r.size() - 2) : ""; }

// ".PDF" found first at the very end of the upper-cased name.
bool EndsInPdf(const std::string& destination) {
    const std::string upper = rtl::UpperCase(destination);
    const std::size_t at = upper.find(".PDF");
    return at != std::string::npos && at + 4 == upper.size();
}

std::uint64_t GetFileSizeByName(const std::string& path) {
    const auto found = fs::FindFiles(path, true);
    // 0 stands for an absent file as well as an empty one; the output question treats them alike.
    return found.empty() ? 0 : found.front().size;
}

std::string TickTimeName() {
    std::int64_t n = win::GetTickCount();
    return GetTimeName(n);
}

}  // namespace

// To be called on the user-interface thread: the worker reads this copy, so globals that change
// during a run neither race with it nor alter it. timeName and pollMs keep their defaults.
TStackRunInputs StackRunInputsNow(std::vector<TStackRow> rows, const std::string& caption) {
    TStackRunInputs in;
    in.rows = std::move(rows);
    in.pgmPath = PgmPath;
    in.sysDateStr = SysDateStr;
    in.wsid = std::string(Wsid);
    in.stackPath = StackPath;
    in.reportTimeName = ReportTimeName;
    in.useCourier = ReadHostValue("UseCourier");
    in.caption = caption;
    return in;
}

std::optional<TStackReportKind> StackReportKind(const std::string& code) {
    for (const TStackReportKind& k : kKinds)
        if (code == k.code) return k;
    return std::nullopt;
}

std::string StackFontLetter(const std::string& useCourier) {
    if (useCourier == "Y") return "X";
    if (useCourier == "U" || useCourier == "C" || useCourier == "UC") return useCourier;
    // Any other value, an empty one included, falls back to "U".
    return "U";
}

TStackCommand StackCommand(const TStackRow& row, const TStackRunInputs& in, const std::string& timeName) {
    const std::string& r = row.text;
    const std::string code = Chars(r, 1, 2);
    const auto kind = StackReportKind(code);
    TStackCommand c;
    // An unknown code gives an empty program name; Run filters such rows out before it gets here.
    if (!kind) return c;
    const std::string destination = rtl::Trim(row.destination);
    switch (kind->kind) {
    case TStackKind::General:
    case TStackKind::Statements:
        c.program = "Quillan.exe";
        // Characters 7 and 8, the entry's position in the stack, are replaced by "##"; the rest of
        // the text goes on unchanged.
        c.args = {in.sysDateStr + code + "STCK" + in.wsid + Chars(r, 3, 6) + "##" + Chars(r, 9)};
        if (kind->kind == TStackKind::Statements) {
            // A statement for the screen gets a file name of its own from the time name. Otherwise
            // "100" in characters 4 to 6 means output to a file, and the destination is that file.
            if (destination == "Screen")
                c.args.push_back("stmt" + timeName + ".pdf");
            else if (Chars(r, 4, 6) == "100")
                c.args.push_back(destination);
        }
        break;
    case TStackKind::MissingTime:
        c.program = "Lacunet.Exe";
        c.args = {in.sysDateStr, WithoutLastTwo(r)};
        break;
    case TStackKind::ReportWriter: {
        // The place of the code's second letter is the type: BC gives 1, BT 2, BW 3 and BD 4, the
        // same order as families 18 to 21.
        const std::size_t type = std::string("CTWD").find(code[1]) + 1;
        c.program = "Besks.Exe";
        // The second argument leads the program back to the entry: for BT at position 03 it is
        // "2X", the stack path, ".X99", "03" and the report's name. The third has the time name
        // where the general reports have "STCK", and its text stops at character 125.
        c.args = {in.sysDateStr,
                  std::to_string(type) + "X" + in.stackPath + ".X99" + row.position + row.beskName,
                  in.sysDateStr + code + timeName + in.wsid + Chars(r, 3, 6) + "##" + Chars(r, 9, 125)};
        if (EndsInPdf(destination)) c.args.push_back(destination);
        break;
    }
    case TStackKind::PreBill: {
        const std::string font = StackFontLetter(in.useCourier);
        c.program = "Fendrel.Exe";
        // Uses the report time name taken at the start of the run, so the pre-bill entries of one
        // run share it; the timeName parameter plays no part here.
        c.args = {in.sysDateStr + code + in.reportTimeName + in.wsid + font, WithoutLastTwo(r)};
        if (code == "AL") c.args.push_back("C");
        break;
    }
    }
    return c;
}

// A question needs copies other than 0, file output and a destination that already has content.
// The wording follows the file type: a PDF is overwritten, other files are appended to.
std::optional<std::string> StackOutputQuestion(const TStackRow& row) {
    const std::string destination = rtl::Trim(row.destination);
    if (rtl::Trim(row.copies) == "0" || Chars(row.text, 4, 6) != "100" || destination.empty() ||
        GetFileSizeByName(destination) == 0)
        return std::nullopt;
    const std::string what = EndsInPdf(destination)
                                 ? "OVERWRITE the existing file " + destination + "?"
                                 : "APPEND the current report output to the data already contained in the file " +
                                       destination + "?";
    return "You have specified that output for the report " + row.reportName + " go to the file " + destination +
           "." + "\r\r" + "That file already exists." + "\r\r" + "Do you wish to proceed and " + what + "\r\r" +
           "(Select NO to rename the output file by using the Modify button, then you may re-execute the stack).";
}

// Only asks and informs; the caller still has to call Halt when this returns true.
bool ConfirmHaltStack(const std::string& runningReport) {
    if (ui::MessageDlg("Are you sure you wish to terminate the currently printing stack?", ui::mtConfirmation,
                       ui::mbYesNo) != ui::mrYes)
        return false;
    ui::MessageDlg("The report that is currently running (" + runningReport +
                       ") will continue unless you close it through the window in which it is running.",
                   ui::mtInformation, {ui::mbOK});
    return true;
}

// ---- The worker ------------------------------------------------------------------------------

TStackWorker::TStackWorker(TStackRunView& view) : view_(view), context_(new QObject) {}

TStackWorker::~TStackWorker() {
    // Must come before Join. The worker may be waiting in Call for an answer that only this thread
    // can give, and closing_ is what makes it give up; without it both would wait forever.
    // context_ goes last because the worker posts through it until it ends, and deleting it drops
    // the calls still queued, so the view hears nothing more.
    closing_ = true;
    Join();
    delete context_;
}

void TStackWorker::Join() {
    if (thread_.joinable()) thread_.join();
}

bool TStackWorker::Start(TStackRunInputs inputs) {
    if (alive_.load()) return false;
    Join();  // never a thread dropped unjoined
    // Both flags are set before the thread exists: a halt left from the last run would stop this
    // one at once, and Running() has to be true when Start returns.
    halt_ = false;
    alive_ = true;
    thread_ = std::thread([this, in = std::move(inputs)]() mutable { Run(std::move(in)); });
    return true;
}

void TStackWorker::Halt() { halt_ = true; }

void TStackWorker::Post(std::function<void(TStackRunView&)> call) {
    TStackRunView* view = &view_;
    // Calls queued to one object arrive in the order they were posted, so progress, dots and the
    // final Finished cannot overtake each other. The lambda holds the view and not the worker.
    QMetaObject::invokeMethod(context_, [view, call = std::move(call)] { call(*view); }, Qt::QueuedConnection);
}

// Only for the worker thread: on the view's thread it would wait for a call that this same thread
// has yet to run.
bool TStackWorker::Call(std::function<bool(TStackRunView&)> call) {
    // Shared with the posted call, which may still be showing its question when the
    // worker is destroyed and gives up waiting.
    struct Answer {
        std::mutex mutex;
        std::condition_variable cv;
        bool done = false;
        bool value = false;
    };
    auto answer = std::make_shared<Answer>();
    TStackRunView* view = &view_;
    QMetaObject::invokeMethod(
        context_,
        [view, call = std::move(call), answer] {
            // The question is shown before the lock is taken. If it were held meanwhile, the
            // waiting worker could not get the mutex back to look at closing_.
            const bool value = call(*view);
            const std::lock_guard<std::mutex> lock(answer->mutex);
            answer->value = value;
            answer->done = true;
            answer->cv.notify_all();
        },
        Qt::QueuedConnection);
    // The destructor sets closing_ without notifying, so the wait wakes every 50 ms to check it.
    // Giving up returns false, which Run takes as a No.
    std::unique_lock<std::mutex> lock(answer->mutex);
    while (!answer->done && !closing_.load()) answer->cv.wait_for(lock, std::chrono::milliseconds(50));
    return answer->done && answer->value;
}

// Works in two passes, so that the questions are answered before the first program starts: a No on
// the last row still means that nothing has been printed.
void TStackWorker::Run(TStackRunInputs in) {
    const auto timeName = [&in] { return in.timeName ? in.timeName() : TickTimeName(); };
    bool stop = false;
    for (std::size_t i = 0; i < in.rows.size() && !stop && !Halted(); ++i) {
        const auto question = StackOutputQuestion(in.rows[i]);
        if (!question) continue;
        const std::string text = *question;
        if (!Call([text](TStackRunView& v) { return v.Ask(text); })) {
            const int row = static_cast<int>(i + 1);
            Post([row](TStackRunView& v) { v.SelectRow(row); });
            stop = true;
        }
    }
    for (std::size_t i = 0; i < in.rows.size() && !stop && !Halted(); ++i) {
        const TStackRow& row = in.rows[i];
        const auto kind = StackReportKind(row.text.substr(0, std::min<std::size_t>(2, row.text.size())));
        // Copies that are blank or not a number count as 0, and the row is skipped.
        const int copies = rtl::StrToIntDef(rtl::Trim(row.copies), 0);
        if (!kind || copies <= 0) continue;
        for (int k = 1; k <= copies && !Halted(); ++k) {
            std::string progress = std::string("Now executing ") + kind->name;
            if (copies > 1) progress += " (" + std::to_string(k) + ")";
            const int gridRow = static_cast<int>(i + 1);
            Post([gridRow, progress](TStackRunView& v) {
                v.SelectRow(gridRow);
                v.ShowProgress(progress);
            });
            // The time name is asked for afresh with each copy, not once per row.
            const TStackCommand command = StackCommand(row, in, timeName());
            win::Process process = win::StartProgram(in.pgmPath + "\\" + command.program, command.args);
            if (!process.Valid()) {
                const std::string text = rtl::TrimLeft(in.caption) + "\r" + "You may not run " + kind->name +
                                         " at this time." + ContactSuffix;
                // Call and not Post, so the run pauses until the message is dismissed; the answer
                // is not used. The loop then goes on to the next copy.
                Call([text](TStackRunView& v) {
                    v.Inform(text);
                    return true;
                });
                continue;
            }
            // The dots turn every half second while the program runs.
            static const char* const kDots[] = {" .", " . .", " . . .", "        "};
            // At the default 20 ms this is 25 polls. The inner max keeps a pollMs of 0 from
            // dividing by zero, the outer one keeps a pollMs above 500 from giving 0 and breaking
            // the modulo below.
            const int pollsPerStep = std::max(1, 500 / std::max(1, in.pollMs));
            int polls = 0;
            process.WaitForExit(
                -1,
                [&] {
                    if (++polls % pollsPerStep == 0) {
                        // With 25 polls a step, poll 25 shows one dot, 50 two, 75 three, 100 the
                        // blanks, and 125 starts over.
                        const std::string dots = kDots[(polls / pollsPerStep - 1) % 4];
                        Post([dots](TStackRunView& v) { v.ShowDots(dots); });
                    }
                    return Halted();
                },
                in.pollMs);
            process.Close();
        }
    }
    // The end is the view's to declare: the run stops counting as running on the view's
    // thread, just before the view hears of it, so that whatever the view then shows
    // (the stacker's buttons, a second run) finds the run over. Until then Run, Exit
    // and closing stay refused.
    QMetaObject::invokeMethod(
        context_,
        [this] {
            // The worker object still exists whenever this runs, since its destructor deletes
            // context_ and the queued call with it.
            Join();  // the thread has nothing left but its return
            alive_ = false;
            view_.Finished();
        },
        Qt::QueuedConnection);
}

}  // namespace reports
