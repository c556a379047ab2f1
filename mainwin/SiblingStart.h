#pragma once
// Starting the suite's programs that the main window's start-up needs: the
// delayed-report program, the security-file program (waited for), and the last resort
// of a start that failed.
#include <string>
#include <vector>

// A start that failed, tried once more the way the shell would run it; when that fails
// too, says what could not be started and why. No batch file is written (one in the
// shared data folder could be changed by anyone before it ran) and no shell reads the
// line: the same program is started directly with the same arguments.
void LaunchViaTempBat(const std::string& command, const std::string& wsid, const std::string& message);
// The same for a start whose program and arguments are already apart: they are passed
// again exactly as they were; `command` is the line the message names.
void LaunchViaTempBat(const std::string& program, const std::vector<std::string>& args, const std::string& command,
                      const std::string& message);

// The delayed-report program, minimized and not waited for.
void StartDelayedReport();

// The security-file program, maximized, waited for with the window kept alive. False,
// after the message, when it cannot be started; `caption` is the main window's caption
// without its leading blanks.
bool CallSecurity(const std::string& caption);

// The command lines, as the programs are given them.
std::string DelayedReportCommand();
std::string SecurityCommand();
