#include "core/InstanceHandOver.h"

#include <QCoreApplication>
#include <QtGlobal>

#include "platform/win/NamedMutex.h"

namespace {

constexpr std::string_view kMutexPrefix = "QvInstanceLife-";

// This process's life mutex, taken once and never let go: the process's end frees it.
// It stays reachable through the static, so it is no leak.
win::NamedMutex* LifeMutex() {
    static win::NamedMutex* held = [] {
        auto* mutex = new win::NamedMutex(std::string(kMutexPrefix) +
                                          std::to_string(QCoreApplication::applicationPid()));
        mutex->TryAcquire();
        return mutex;
    }();
    return held;
}

}  // namespace

win::Process StartNewInstance(std::string_view program, const std::vector<std::string>& arguments, int showCmd) {
    win::NamedMutex* life = LifeMutex();
    if (!life->Held() && !life->TryAcquire()) return win::StartProgram(program, arguments, showCmd);
    // The child takes this process's environment as it is at the start; nothing else of
    // this process is to carry the variable.
    qputenv(PreviousInstanceVariable, QByteArray::fromStdString(life->Name()));
    win::Process process = win::StartProgram(program, arguments, showCmd);
    qunsetenv(PreviousInstanceVariable);
    return process;
}

bool WaitForPreviousInstance(int timeoutMs) {
    if (!qEnvironmentVariableIsSet(PreviousInstanceVariable)) return true;
    const std::string name = qgetenv(PreviousInstanceVariable).toStdString();
    qunsetenv(PreviousInstanceVariable);
    // Only a name this module gives is waited for.
    if (name.size() <= kMutexPrefix.size() || name.compare(0, kMutexPrefix.size(), kMutexPrefix) != 0) return true;
    win::NamedMutex previous(name);
    const bool ended = previous.Wait(timeoutMs);
    previous.Release();
    return ended;
}
