#include "tables/LegacyEngine.h"

#include <utility>

#include "core/QvGlobals.h"
#include "platform/win/Process.h"

namespace {

constexpr char kBlankStandIn = '\x84';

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
    win::Process engine = win::StartProgram(command.program, command.arguments, command.showCmd);
    // The switch asks for one interrupted run only.
    KrvInterruptSwitch.clear();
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
