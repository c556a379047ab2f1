// Tallyboard: computes up to four dashboard reports for the main window and ends.
#include <QApplication>
#include <string>
#include <vector>

#include "core/BtrFiles.h"
#include "core/QvFileStructure.h"
#include "core/QvGlobals.h"
#include "dashboard/TallyboardU.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"

int main(int argc, char* argv[])
{
    // Taken before QApplication removes the arguments it understands as its own.
    std::vector<std::string> args(argv, argv + argc);
    QApplication app(argc, argv);
    SetCommandLine(args);
    ui::SetApplicationTitle("Tallyboard");

    int exitCode = 0;
    {
        TForm1 form(args);
        QObject::connect(&form, &TForm1::FormClosed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
        form.show();
        exitCode = ui::RunEventLoop(app).exitCode;
    }
    FinalizeBtrFiles();
    return exitCode;
}
