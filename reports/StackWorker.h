#pragma once
// Printing a stack: the stack worker starts the stacked report programs one after
// another on its own thread, each entry as many times as its copies ask for, and waits
// for each. It works only on the copy of its inputs taken when the run starts; what it
// shows (row selection, progress, the output-file question, a failed start) goes to the
// view on the user-interface thread, and it waits for the answer there.
//
// The run has its own halt request, and it counts as running until its end has reached
// the view's thread, its own thread over: a halted worker still inside its wait keeps
// Run, Exit and closing refused, and the view told of the end finds the run over.
// Destroying the worker halts it and joins its thread; the view then hears nothing more.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "reports/StackFiles.h"

class QObject;

namespace reports {

// What the worker reads, copied once at the start of a run.
struct TStackRunInputs {
    std::vector<TStackRow> rows;  // the grid's rows 1..StackEntryCount
    std::string pgmPath, sysDateStr, wsid, stackPath, reportTimeName;
    std::string useCourier;  // the Host value "UseCourier"
    std::string caption;     // the screen's caption, for a failed start
    // The time name of a statement's screen file or a report-writer run; unset, the
    // tick count's.
    std::function<std::string()> timeName;
    int pollMs = 20;  // the wait's poll interval
};

// The copy of the globals a run reads, taken on the user-interface thread.
TStackRunInputs StackRunInputsNow(std::vector<TStackRow> rows, const std::string& caption);

enum class TStackKind { General, PreBill, Statements, ReportWriter, MissingTime };
struct TStackReportKind {
    const char* code;
    const char* name;
    TStackKind kind;
};
// The entry's name and kind by its report code; nothing for a code the worker does not run.
std::optional<TStackReportKind> StackReportKind(const std::string& code);

// The font letters of a pre-bill entry from the Host value "UseCourier".
std::string StackFontLetter(const std::string& useCourier);

// The program (in the program folder) and the arguments one copy of a row is started with.
struct TStackCommand {
    std::string program;
    std::vector<std::string> args;
};
TStackCommand StackCommand(const TStackRow& row, const TStackRunInputs& in, const std::string& timeName);

// The output-file question for a row, when its output file exists and is not empty.
std::optional<std::string> StackOutputQuestion(const TStackRow& row);

// BtnHaltStackClick's question and message; true when the user chose to halt.
bool ConfirmHaltStack(const std::string& runningReport);

// The form's side of a run, always called on the user-interface thread.
class TStackRunView {
public:
    virtual ~TStackRunView() = default;
    virtual void SelectRow(int row) = 0;  // grid row from 1
    virtual void ShowProgress(const std::string& text) = 0;
    virtual void ShowDots(const std::string& dots) = 0;
    // A Yes/No question; true for Yes.
    virtual bool Ask(const std::string& text) = 0;
    virtual void Inform(const std::string& text) = 0;
    // The run is over (Running() is false by now): hide the Halt button and the progress
    // labels.
    virtual void Finished() = 0;
};

class TStackWorker {
public:
    // The view is called on the thread that creates the worker, which must run an event loop.
    explicit TStackWorker(TStackRunView& view);
    ~TStackWorker();
    TStackWorker(const TStackWorker&) = delete;
    TStackWorker& operator=(const TStackWorker&) = delete;

    // Starts a run on the inputs; false (nothing started) while a run is going.
    bool Start(TStackRunInputs inputs);
    // Asks the run to stop: the program running keeps running, no further one starts.
    void Halt();
    // True from Start until the view is told that the run is over.
    bool Running() const { return alive_.load(); }
    // Waits for the thread to end (used on destruction and by tests).
    void Join();

private:
    void Run(TStackRunInputs in);
    bool Halted() const { return halt_.load() || closing_.load(); }
    // Calls on the view's thread: Post does not wait, Call waits for its end.
    void Post(std::function<void(TStackRunView&)> call);
    bool Call(std::function<bool(TStackRunView&)> call);

    TStackRunView& view_;
    QObject* context_;  // lives on the view's thread; posted calls go through it
    std::thread thread_;
    std::atomic<bool> alive_{false};
    std::atomic<bool> halt_{false};
    std::atomic<bool> closing_{false};
};

}  // namespace reports
