/*
 * Builds the command of an engine job and starts it. A caller with a print job first has its
 * Printing Choices answer checked and laid out in fixed columns, then passes the whole record to
 * StartKrv. From there the job's shape and the global paths become a KrvCommand, whose process is
 * started and, for one job, waited for. The interrupt switch is shared state: a start reads it
 * once and leaves it empty.
 */
#include "tables/LegacyEngine.h"

#include <algorithm>
#include <utility>

#include "core/PrntDefLogic.h"
#include "core/QvGlobals.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Process.h"

namespace {

constexpr char kBlankStandIn = '\x84';

// A function-local static is built at first use, so a listener can be set even while other globals
// are still being initialized.
std::function<void()>& SwitchClearedListener() {
    static std::function<void()> listener;
    return listener;
}

struct JobShape {
    const char* program;
    const char* word;
    int showCmd;
    bool wait;
};

JobShape ShapeOf(KrvJob job) {
    switch (job) {
        case KrvJob::GroupRateReport:
            return {"\\KRV.exe", "Bridge.pcd", win::SW_SHOWMINIMIZED, false};
        case KrvJob::GeneralLedger:
            return {"\\KRV", "Bridge", win::SW_SHOWMAXIMIZED, true};
        case KrvJob::SpecialOptions:
            return {"\\KRV", "WFIXCS", win::SW_SHOWNORMAL, false};
        case KrvJob::OldItemCleanUp:
            return {"\\KRV", "BRIDGE", win::SW_SHOWMINIMIZED, false};
    }
    return {"\\KRV", "", win::SW_SHOWNORMAL, false};
}

}  // namespace

std::string KrvColumn(std::string_view text, std::size_t width) {
    std::string s(text.substr(0, std::min(text.size(), width)));
    s.resize(width, ' ');
    return s;
}

// PrintDest 255 means a printer; other values take the file branch. The length checks must come
// before the columns are built, because KrvColumn cuts overlong text silently.
std::optional<std::string> KrvPrintColumns(const std::string& fileDest, const std::string& what, std::string& refusal) {
    constexpr std::size_t kNameField = 42;
    refusal.clear();
    const std::string printer = rtl::Trim(PrinterName);
    std::string dest1, dest2;
    if (PrintDest == 255) {
        if (printer.size() > 2 * kNameField) {
            refusal = "The printer name\r" + printer + "\ris too long for " + what + " (at most " +
                      rtl::IntToStr(2 * kNameField) + " characters).\rPlease choose another printer.";
            return std::nullopt;
        }
        // A 50-character name gives 42 characters here and 8 in dest2; one of 42 or fewer leaves
        // dest2 blank.
        dest1 = printer.substr(0, std::min(printer.size(), kNameField));
        dest2 = printer.size() > kNameField ? printer.substr(kNameField) : std::string();
    } else {
        dest1 = fileDest;
        dest2 = PrintFullName;
        for (const std::string* path : {&dest1, &dest2}) {
            if (path->size() <= kNameField) continue;
            refusal = "The print file\r" + *path + "\ris too long for " + what + " (at most " +
                      rtl::IntToStr(kNameField) + " characters).\rPlease choose a shorter folder or name.";
            return std::nullopt;
        }
    }
    // The widths add up to 123 characters. PrinterName may be cut at 30 here, since the two
    // destination parts carry a printer's name in full.
    return KrvColumn(rtl::IntToStr(PrintDest), 3) + KrvColumn(PrinterNumCode.str(), 2) + KrvColumn(PrinterName, 30) +
           KrvColumn(dest1, kNameField) + KrvColumn(dest2, kNameField) + KrvColumn(PrintSizeCode.str(), 1) +
           KrvColumn(PrintPageLen.str(), 3);
}

std::string KrvParameterText(std::string_view record) {
    std::string text(record);
    for (char& c : text)
        if (c == ' ') c = kBlankStandIn;
    return text;
}

KrvCommand KrvCommandFor(KrvJob job, std::string_view record) {
    const JobShape shape = ShapeOf(job);
    KrvCommand command;
    command.program = PgmPath + shape.program;
    command.arguments = {WsidIniName, KrvInterruptSwitch, shape.word + PgmPathLibra, KrvParameterText(record)};
    command.showCmd = shape.showCmd;
    command.wait = shape.wait;
    return command;
}

std::string KrvCommandLine(const KrvCommand& command) {
    std::string line = command.program;
    for (const std::string& argument : command.arguments) line += " " + argument;
    return line;
}

win::Process LaunchKrv(KrvJob job, std::string_view record) {
    const KrvCommand command = KrvCommandFor(job, record);
    // The command holds its own copy of the switch, so clearing the global afterwards does not
    // alter the arguments.
    win::Process engine = win::StartProgram(command.program, command.arguments, command.showCmd);
    // The switch asks for one interrupted run only.
    KrvInterruptSwitch.clear();
    // Calling an empty std::function would throw, hence the test.
    if (SwitchClearedListener()) SwitchClearedListener()();
    return engine;
}

bool StartKrv(KrvJob job, std::string_view record) {
    win::Process engine = LaunchKrv(job, record);
    if (!engine.Valid()) return false;
    if (ShapeOf(job).wait) win::WaitForProgram(engine);
    return true;
}

void SetKrvSwitchClearedListener(std::function<void()> listener) { SwitchClearedListener() = std::move(listener); }
