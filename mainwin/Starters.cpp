/*
 * Starts the suite's other programs on behalf of the main window. RunStarter leads the way: Def
 * supplies the file name, window state and failure text, a series of checks may end the attempt,
 * StarterArgs builds the arguments, and win::StartProgram runs the program without waiting for it.
 * Where that yields no valid process, most starters are tried again through LaunchViaTempBat,
 * while Lconfig and DataConversion only show a message. OneClickRun and OneClickLine change the
 * report writer's arguments for a single start.
 */
#include "mainwin/Starters.h"

#include <exception>

#include "core/QvGlobals.h"
#include "core/RunningPrograms.h"
#include "mainwin/MainState.h"
#include "mainwin/SiblingStart.h"
#include "platform/fs/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/titan/Table.h"
#include "platform/ui/Seam.h"
#include "platform/win/CmdLine.h"
#include "platform/win/Process.h"

// Takes effect only while OneClickLine is not empty; otherwise StarterArgs builds the report
// writer's ordinary arguments.
bool OneClickRun = false;
// The first character is passed apart from the rest: "PAged list" gives the date joined to "Aged
// list", then "P", then "X".
std::string OneClickLine;

namespace {

void Error(const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); }
void Inform(const std::string& text) { ui::MessageDlg(text, ui::mtInformation, {ui::mbOK}); }

// The text in extra stands between two sentences, so it has to bring its own blanks at both ends;
// the default is the single blank needed there.
std::string Missing(const std::string& file, const std::string& zip, const std::string& extra = " ") {
    return file + " is missing from your Quorvant program folder." + extra + "Please download it from the Quorvant website (" +
           zip + ")." + ContactSuffix;
}

struct StarterDef {
    const char* program;
    int show;
    const char* runningClass;    // nullptr: no running check
    // Read only when runningClass is set.
    const char* runningCaption;
    // It is nullptr for Lconfig and DataConversion, whose messages RunStarter words itself. A
    // starter that reaches the default branch of RunStarter's last switch needs a text here,
    // because it is appended to a string. BudgetPhases shows its text without the caption.
    const char* failure;         // the batch launcher's text after the caption
    bool contact;                // the failure text ends with ContactSuffix
};

StarterDef Def(Starter s) {
    using namespace SuiteClass;
    switch (s) {
    case Starter::Transactions:
        return {"Entrovo.exe", win::SW_SHOWDEFAULT, Transactions, "Transaction Input/Alter",
                "You may not enter or alter transactions at this time.", false};
    case Starter::Clients:
        return {"Patronet.exe", win::SW_SHOWDEFAULT, nullptr, nullptr, "You may not enter or alter Clients at this time.",
                false};
    case Starter::Matters:
        return {"Dossiel.exe", win::SW_SHOWDEFAULT, nullptr, nullptr, "You may not enter or alter Matters at this time.",
                false};
    case Starter::Docket:
        return {"Dossiel.exe", win::SW_SHOWDEFAULT, nullptr, nullptr,
                "You may not enter or alter Docket Calendar at this time.", false};
    case Starter::AccountStatus:
        return {"Kestral.exe", win::SW_SHOWDEFAULT, nullptr, nullptr, "You may not access Account Status at this time.",
                false};
    case Starter::CaseManagement:
        return {"Dossmark.exe", win::SW_SHOWNORMAL, nullptr, nullptr, "You may not run Case Management at this time.",
                false};
    case Starter::ReportWriter:
        return {"Besks.exe", win::SW_SHOWNORMAL, ReportWriter, "BESK", "You may not run BESK at this time.", true};
    case Starter::GenericImport:
        return {"Ingestra.exe", win::SW_SHOWNORMAL, GenericImport, "Generic Import",
                "You may not run Generic Import at this time.", true};
    case Starter::RemoteData:
        return {"Farlink.exe", win::SW_SHOWNORMAL, RemoteData, "Remote Data Utility",
                "You may not run Remote Data Utility at this time.", true};
    case Starter::ElectronicBilling:
        return {"Vorlink.exe", win::SW_SHOWNORMAL, ElectronicBilling, "Electronic Billing",
                "You may not run Electronic Billing at this time.", true};
    case Starter::GlobalChange:
        return {"Swapall.exe", win::SW_SHOWNORMAL, GlobalChange, "Global Change",
                "You may not run Global Change at this time.", true};
    case Starter::Lconfig:
        return {"KRV", win::SW_SHOWMAXIMIZED, nullptr, nullptr, nullptr, false};
    case Starter::DataConversion:
        return {"Portavo.exe", win::SW_SHOWDEFAULT, DataConversion, "QV97 Data Conversion", nullptr, false};
    case Starter::BudgetPhases:
        return {"Orvinne.exe", win::SW_SHOWDEFAULT, nullptr, nullptr, "Unable to access the Fee Budget Table at this time.",
                false};
    }
    // Reached only by a value that has no case above.
    return {"", win::SW_SHOWDEFAULT, nullptr, nullptr, nullptr, false};
}

// The program file's check: the message when it is missing, or empty for none.
std::string MissingFileText(Starter s) {
    switch (s) {
    case Starter::Transactions: return Missing("ENTROVO.EXE", "ENTROVO.ZIP");
    case Starter::Clients: return Missing("PATRONET.EXE", "PATRONET.ZIP");
    case Starter::Matters: return Missing("DOSSIEL.EXE", "DOSSIEL.ZIP");
    case Starter::Docket: return Missing("DOSSIEL.EXE", "DOSSIEL.ZIP", " It is required to run the Docket Calendar. ");
    case Starter::BudgetPhases:
        return "The executable program ORVINNE.EXE is missing from your Quorvant program folder. Please download and "
               "extract it from the Quorvant website in order to access the Fee Budget Phases table.";
    // An empty text makes RunStarter skip the file check, so for these starters a missing program
    // shows only as a failed start.
    default: return "";
    }
}

std::string N(int n) { return rtl::IntToStr(n); }

}  // namespace

// The last character alone: a release of "7.2b" gives "b". ProgramRelease must not be empty, or
// substr throws.
std::string ReleaseCode() { return ProgramRelease.substr(ProgramRelease.size() - 1); }

std::string StarterProgram(Starter starter) { return Def(starter).program; }

// Most cases build one text that is split at the end, so a blank between two values parts them and
// values joined without one stay together. The number is read only for Transactions, ReportWriter
// and GlobalChange, and remote only for RemoteData.
std::vector<std::string> StarterArgs(Starter starter, int number, bool remote) {
    const std::string wsid = Wsid.str();
    std::string text;
    switch (starter) {
    case Starter::Transactions: text = SysDateStr + " " + N(number); break;
    case Starter::Clients:
    case Starter::Matters:
    case Starter::AccountStatus: text = SysDateStr; break;
    // Docket and Matters start the same program; the "d" joined to the date is the only difference
    // in their arguments.
    case Starter::Docket: text = SysDateStr + "d"; break;
    case Starter::CaseManagement: text = SysDateStr + PgmPathLibra; break;
    case Starter::ReportWriter:
        // The report's name is whatever the report writer wrote into its list, quotes
        // and blanks included: with the date before it, one argument as it stands.
        if (OneClickRun && !OneClickLine.empty())
            return {SysDateStr + OneClickLine.substr(1), OneClickLine.substr(0, 1), "X"};
        text = SysDateStr + " " + N(number);
        break;
    case Starter::GenericImport: text = SysDateStr + " " + MainParam1 + " " + ProgramTitle + " " + wsid; break;
    case Starter::RemoteData:
        // A remote run adds "X" as a further argument after the "Y", which is passed either way.
        text = SysDateStr + " " + MainParam1 + " " + ProgramTitle + " " + wsid + " Y" + (remote ? " X" : "");
        break;
    case Starter::ElectronicBilling: text = SysDateStr + " " + PgmPathLibra + " " + ProgramTitle + " " + wsid; break;
    case Starter::GlobalChange:
        text = SysDateStr + " " + N(number) + " " + MainParam1 + " " + ProgramTitle + " " + wsid;
        break;
    // The word Lconfig and the folder are joined without a blank, so the folder follows the word
    // directly in the same argument.
    case Starter::Lconfig: text = WsidIniName + " Lconfig" + PgmPathLibra; break;
    case Starter::DataConversion: text = PgmPathLibra; break;
    case Starter::BudgetPhases: text = ReleaseCode(); break;
    }
    // The programs read their arguments as the command line splits them, blanks inside a
    // value included, as they always have.
    return win::SplitArguments(text);
}

// RunStarter needs this line only for the message of a failed start; the start itself takes the
// program and its arguments apart.
std::string StarterCommand(Starter starter, const std::vector<std::string>& args) {
    std::vector<std::string> line{PgmPath + "\\" + StarterProgram(starter)};
    line.insert(line.end(), args.begin(), args.end());
    return win::JoinCommandLine(line);
}

// True only when the first start gives a valid process. After LaunchViaTempBat the result is false
// whatever came of the second try, since that function returns nothing. The checks come before the
// arguments are built, so a refused start launches nothing.
bool RunStarter(Starter starter, const std::string& caption, int number, bool remote) {
    const StarterDef def = Def(starter);
    if (def.runningClass) {
        // With the first parameter "*", generic import starts without looking for a running copy.
        const bool skipped = starter == Starter::GenericImport && FirstParam == "*";
        if (!skipped && IsThisRunning(def.runningClass, def.runningCaption, "Dup")) return false;
        // Electronic billing has a second program to look for: it does not start while the
        // Quickbooks conversion is found running either.
        if (starter == Starter::ElectronicBilling &&
            IsThisRunning(SuiteClass::QuickbooksConversion, "Quickbooks Import Conversion", "Electronic Billing"))
            return false;
    }
    // The starter is tested first, so the control file is opened only for these two.
    if ((starter == Starter::Transactions || starter == Starter::GlobalChange) && !OpenAndCloseGllc()) return false;
    if (starter == Starter::CaseManagement) {
        const std::string folder = DataPath + "\\cmdata";
        // The folder is created on first use; when that fails, case management is not started.
        if (!fs::DirectoryExists(folder) && !fs::CreateDir(folder)) {
            Error("Cannot create " + folder + ".");
            return false;
        }
    }
    const std::string missing = MissingFileText(starter);
    const std::string program = PgmPath + "\\" + def.program;
    if (!missing.empty() && !win::ProgramExists(program)) {
        if (starter == Starter::BudgetPhases)
            Inform(missing);
        else
            Error(missing);
        return false;
    }
    if (starter == Starter::Lconfig) KrvInterruptSwitch.clear();
    if (starter == Starter::Matters && FirstParam == "P") Inform("Parameter being passed is " + SysDateStr);

    const std::vector<std::string> args = StarterArgs(starter, number, remote);
    // Cleared once StarterArgs has read it and before the start is tried, so a start that fails
    // uses it up too and the next one is ordinary.
    if (starter == Starter::ReportWriter) OneClickRun = false;
    const std::string command = StarterCommand(starter, args);
    win::Process process;
    try {
        process = win::StartProgram(program, args, def.show);
    } catch (const std::exception&) {
        // Only Lconfig turns an exception into a message. For the other starters it goes on to the
        // caller, and the second try below is not reached.
        if (starter != Starter::Lconfig) throw;
        Error("StartUpInfo error - Lconfig");
        return false;
    }
    if (process.Valid()) {
        // Only the hold on the process is given up; the program runs on by itself.
        process.Close();
        return true;
    }
    switch (starter) {
    case Starter::Lconfig: Error("Quorvant is unable to run Lconfig at this time."); break;
    case Starter::DataConversion:
        Inform(caption + "\rYou may not convert your Quorvant'97 data at this time.\r");
        break;
    case Starter::BudgetPhases: LaunchViaTempBat(program, args, command, def.failure); break;
    default:
        // For Clients the message is the caption, a line break and the failure text; for
        // ReportWriter, whose contact field is true, ContactSuffix follows.
        LaunchViaTempBat(program, args, command,
                         caption + "\r" + def.failure + (def.contact ? ContactSuffix : std::string()));
    }
    return false;
}

// Opens the general ledger control file only to learn whether it can be used: it must exist, open
// without an exception and hold enough records. Each failure has its own message, so the caller
// only has to stop.
bool OpenAndCloseGllc() {
    const std::string file = DataPath + "\\Gl.lc";
    const std::string createIt =
        "\r\rGo to Interfaces/General Ledger/Create Control File and create your file before you continue.";
    if (!fs::FileExists(file)) {
        Error("Your General Ledger control file has not been created." + createIt);
        return false;
    }
    titan::TTable gl("Gl2TB");
    gl.SetTableName(file + ";RES:GL2");
    try {
        gl.Open();
    } catch (const std::exception& e) {
        Error("Unable to open " + file + "  (2)\r\r" + e.what() + ContactSuffix);
        return false;
    }
    // Two records are the least that count as complete; a table with none or one is reported as
    // not fully created. The count is taken while the table is still open.
    const bool complete = gl.RecordCount() > 1;
    gl.Close();
    // The table is closed by now, so it is not held open while the user reads the message.
    if (!complete) Error("Your General Ledger control file has not been fully created." + createIt);
    return complete;
}
