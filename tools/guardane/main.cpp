// The stand-in for the security-file maintenance program: see GuardaneCommand.h.
#include <QApplication>

#include <iostream>
#include <string>
#include <vector>

#include "platform/fs/Paths.h"
#include "platform/titan/Table.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"
#include "resources/Resources.h"
#include "tools/guardane/GuardaneCommand.h"
#include "tools/guardane/GuardaneWindow.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    titan::SetTableResourceProvider(resources::FindTableResource);
    std::string error;
    const std::optional<guardane::Command> command = guardane::ParseCommandLine(args, error);
    if (!command) {
        std::cerr << error << '\n' << guardane::Usage();
        return 64;
    }
    if (command->kind != guardane::Command::Kind::Window)
        return guardane::RunCommand(*command, fs::ProgramFolder(), std::cin, std::cout, std::cerr);

    QApplication app(argc, argv);
    ui::SetApplicationTitle("Velkor Security");
    const std::string dataPath = command->dataPath.empty() ? guardane::CurrentDataFolder() : command->dataPath;
    if (dataPath.empty()) {
        ui::MessageDlg("There is no current data folder on this workstation.", ui::mtError, {ui::mbOK});
        return 1;
    }
    guardane::TGuardaneF window(dataPath, fs::ProgramFolder());
    window.show();
    return ui::RunEventLoop(app).exitCode;
}
