#pragma once
// The main window's starters of the suite's sibling programs: each builds its program's
// arguments, checks what must hold before it runs (the program not running already, its
// file present, the ledger's control file) and starts it from the program folder through
// the process layer, never through a shell. A start that fails takes the starter's own
// failure path.
#include <string>
#include <vector>

enum class Starter {
    Transactions,
    Clients,
    Matters,
    Docket,
    AccountStatus,
    CaseManagement,
    ReportWriter,
    GenericImport,
    RemoteData,
    ElectronicBilling,
    GlobalChange,
    Lconfig,
    DataConversion,
    BudgetPhases,
};

// The one-click report the report writer is to run next (set by a one-click item,
// cleared by the starter once it has built the one-click arguments).
extern bool OneClickRun;
extern std::string OneClickLine;

// The program file (as the system names it) and the arguments, as the starter passes
// them. `number` is the transaction kind, the report family or the change kind; `remote`
// the import of a remote batch. The report writer's one-click form is taken while
// OneClickRun is set (the flag is left as it is).
std::string StarterProgram(Starter starter);
std::vector<std::string> StarterArgs(Starter starter, int number = 0, bool remote = false);
// The whole command line as the system writes it: the program's path in the program
// folder, then the arguments.
std::string StarterCommand(Starter starter, const std::vector<std::string>& args);

// Runs the starter. `caption` is the main window's caption without its leading blanks.
// True when the program was started.
bool RunStarter(Starter starter, const std::string& caption, int number = 0, bool remote = false);

// The ledger's control file is needed before transaction entry, the billing generator,
// global changes and invoice repair: false, after the message, when it is missing or
// holds no more than one record.
bool OpenAndCloseGllc();

// The one-character release code the budget-phases program is given.
std::string ReleaseCode();
