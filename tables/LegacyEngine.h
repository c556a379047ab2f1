#pragma once
// The outside engine KRV: every start of it is built here, for every caller. The engine
// is started directly with an argument vector; no shell reads any part of the line.
//
// The system writes the engine's command line as one string: the program, the
// workstation INI file's name, the interrupt switch, the job word with the program
// folder in the engine's path form joined to it, and the job's parameter string, each
// after one blank. The arguments are exactly those four pieces, an empty switch
// included as an empty argument, so that joining them with single blanks gives that
// string byte for byte (two blanks where the switch is empty), and a program folder
// with a blank in it stays inside its one argument.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/Process.h"

enum class KrvJob {
    GroupRateReport,  // "\KRV.exe", "Bridge.pcd"; minimized; not waited for
    GeneralLedger,    // "\KRV", "Bridge"; maximized; waited for
    SpecialOptions,   // "\KRV", "WFIXCS"; shown normally; not waited for
    OldItemCleanUp,   // "\KRV", "BRIDGE"; minimized; not waited for
};

struct KrvCommand {
    std::string program;                 // PgmPath + "\KRV" or "\KRV.exe"
    std::vector<std::string> arguments;  // INI name, switch, job word + PgmPathLibra, parameters
    int showCmd = 0;
    bool wait = false;
};

// The parameter string as the engine takes it: every blank becomes the byte 0x84, so
// that the fixed columns keep their places inside one argument.
std::string KrvParameterText(std::string_view record);
// The start of a job with its parameter record (blanks still blanks), from PgmPath,
// WsidIniName, KrvInterruptSwitch and PgmPathLibra as they stand.
KrvCommand KrvCommandFor(KrvJob job, std::string_view record);
// The command line as the system writes it, for traces and messages.
std::string KrvCommandLine(const KrvCommand& command);

// Text cut or padded with blanks to a column's width.
std::string KrvColumn(std::string_view text, std::size_t width);
// The columns of a print job's parameter string from PrintDest onward, from the
// Printing Choices answer: PrintDest (3), PrinterNumCode (2), PrinterName (30), two
// destination parts of 42, PrintSizeCode (1) and PrintPageLen (3). To a printer the
// parts carry its name, split at 42; to a file the first is fileDest (the job's own
// arrangement of the file's name and folder) and the second PrintFullName. A printer
// name longer than both parts, or a file part longer than its columns, is refused:
// nothing, and refusal holds the message naming the job (`what`). The engine would
// otherwise print to another printer or write a file of another name.
std::optional<std::string> KrvPrintColumns(const std::string& fileDest, const std::string& what, std::string& refusal);

// Starts the job and hands back the engine's process without waiting for it. Whether
// or not it started, the interrupt switch is cleared and the switch listener told (the
// main window unticks its "KRV interrupt" item there).
win::Process LaunchKrv(KrvJob job, std::string_view record);
// Starts the job as its caller does: LaunchKrv, and the general-ledger job waited for
// with the event loop running, until the engine ends or the application is ending.
// True when the engine was started.
bool StartKrv(KrvJob job, std::string_view record);

// Called after each start once the switch is cleared; empty for none.
void SetKrvSwitchClearedListener(std::function<void()> listener);
