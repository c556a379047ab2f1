/*
 * Decides whether a program is running by looking for its window class among the windows now open.
 * Each check refills the shared WindowClasses list through the CollectWindowClass callback, then
 * compares its entries with the wanted class, ignoring case. IsThisRunning stops at the first
 * match and may tell the user, while IsDuplicateInstance counts matches. Both answer true when the
 * check itself fails, so a caller can't take a failure for "not running".
 */
#include "core/RunningPrograms.h"

#include <exception>

#include "core/QvGlobals.h"
#include "platform/bus/Window.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Seam.h"

// Filled from index 1 up to WindowClassCount; slot 0 stays empty, hence 1001 strings for at most
// 1000 classes.
std::array<std::string, 1001> WindowClasses;
int WindowClassCount = 0;

const std::array<RunningProgramEntry, 12> RunningProgramList = {{
    {SuiteClass::ReportWriter, "BESK", "BESK"},
    {SuiteClass::GlobalChange, "Global Change", "Global Change"},
    {SuiteClass::RemoteData, "Remote Data Utility", "Remote Data Utility"},
    {SuiteClass::GenericImport, "Generic Import", "Generic Import"},
    {SuiteClass::Clients, "Client/Matter Maintenance", "Client Maintenance"},
    {SuiteClass::Matters, "Matter Maintenance", "Client/Matter Maintenance"},
    {SuiteClass::Transactions, "Transaction entry/alter", "Transaction entry/alter"},
    {SuiteClass::AccountStatus, "Account Status", "Account Status"},
    {SuiteClass::ElectronicBilling, "Electronic Billing", "Electronic Billing"},
    {SuiteClass::QuickbooksConversion, "Quickbooks Import Conversion", "Quickbooks Import Conversion"},
    {SuiteClass::LegacyEngine, "A Quorvant report or process", "A Quorvant report or process"},
    {SuiteClass::DataConversion, "QV97 Data Conversion", "QV97 Data Conversion"},
}};

namespace {

constexpr int kMaxClasses = 1000;
constexpr std::size_t kMaxClassName = 255;

// Callers that check for running programs only to refuse quietly on their own terms.
const std::string kSilentCallers = "ExitNewDateEraseBakResNextStackRpt";

void Information(const std::string& text) { ui::MessageDlg(text, ui::mtInformation, {ui::mbOK}); }

void ClearWindowClasses() {
    for (std::string& c : WindowClasses) c.clear();
    WindowClassCount = 0;
}

// Fills WindowClasses afresh; false (with the message shown) when the windows cannot
// be listed.
bool CollectWindowClasses() {
    // Both checks share the list, so classes left from an earlier call would otherwise be matched
    // again.
    ClearWindowClasses();
    std::string error;
    if (!bus::EnumWindows(CollectWindowClass, &error)) {
        ui::MessageDlg(error + "\r\rUnable to run EnumWindows in CkPgm.\r\r" + ContactSuffix, ui::mtError, {ui::mbOK});
        return false;
    }
    return true;
}

// A first parameter of "r" or "R" brings up a message for every class compared, before the
// comparison is made.
bool Tracing() { return rtl::UpperCase(FirstParam) == "R"; }

void TraceComparison(const std::string& collected, const std::string& wanted) {
    if (Tracing())
        ui::ShowMessage("In IsThisRunning /RowCount=" + rtl::IntToStr(WindowClassCount) + " " + collected + " " +
                        wanted);
}

void OtherFailure(const std::exception& e) {
    ui::MessageDlg(std::string(e.what()) + "\r\rUnable to check if other programs are running." + ContactSuffix,
                   ui::mtError, {ui::mbOK});
}

}  // namespace

bool CollectWindowClass(const bus::WindowInfo& window) {
    // A window without children is left out of the list, but true is still returned because this
    // is no failure.
    if (!window.hasChildren) return true;
    if (WindowClassCount >= kMaxClasses) return false;
    // The count rises before the store: the first class goes to slot 1 and the thousandth to slot
    // 1000, the last one. The limit test above must therefore come first.
    WindowClasses[++WindowClassCount] = window.className.substr(0, kMaxClassName);
    return true;
}

bool IsThisRunning(const std::string& windowClass, const std::string& programCaption, const std::string& callerName) {
    try {
        if (!CollectWindowClasses()) return true;
        const std::string wanted = rtl::UpperCase(windowClass);
        for (int i = 1; i <= WindowClassCount; ++i) {
            const std::string collected = rtl::Trim(WindowClasses[i]);
            TraceComparison(collected, windowClass);
            // Only the collected name is trimmed, so a windowClass passed with outer blanks would
            // never match.
            if (rtl::UpperCase(collected) != wanted) continue;
            if (callerName == "Dup")
                Information(programCaption + " is already running.");
            else if (rtl::Pos(callerName, kSilentCallers) == 0)
                Information(programCaption + " is running. You must close it before running " + callerName + ".");
            // True is returned even when the caller is one of the silent ones and no message was
            // shown.
            return true;
        }
        return false;
    } catch (const std::exception& e) {
        OtherFailure(e);
        return true;
    }
}

bool IsDuplicateInstance(const std::string& windowClass) {
    try {
        if (!CollectWindowClasses()) return true;
        const std::string wanted = rtl::UpperCase(windowClass);
        int matches = 0;
        for (int i = 1; i <= WindowClassCount; ++i) {
            const std::string collected = rtl::Trim(WindowClasses[i]);
            TraceComparison(collected, windowClass);
            if (rtl::UpperCase(collected) == wanted) ++matches;
        }
        // A single match counts as the one permitted instance: 1 gives false, 2 gives true. No
        // message announces a duplicate here; that is left to the caller.
        return matches >= 2;
    } catch (const std::exception& e) {
        OtherFailure(e);
        return true;
    }
}
