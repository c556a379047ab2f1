#include "mainwin/QvlMainEntry.h"

#include <QApplication>

#include <exception>

#include "core/BtrFiles.h"
#include "core/DMu.h"
#include "core/InstanceHandOver.h"
#include "core/QvGlobals.h"
#include "core/RegDMu.h"
#include "core/RunningPrograms.h"
#include "core/WsFuncDM.h"
#include "core/forms/PrntDefu.h"
#include "mainwin/MainState.h"
#include "mainwin/QVSplash.h"
#include "mainwin/qvlmainu.h"
#include "platform/bus/Window.h"
#include "platform/titan/Table.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"
#include "platform/win/NamedMutex.h"
#include "resources/Resources.h"

namespace {

void TraceD(const std::string& text) { Trace("D", text); }

}  // namespace

bool SingleInstanceCheckApplies() { return ParamStr(1) != "*" && ParamStr(2).empty(); }

PrevInstance FindPrevInstance(win::NamedMutex& mutex, int waitMs) {
    const std::string caption = MainWindowCaption();
    if (!mutex.Wait(waitMs)) return PrevInstance::Busy;
    const bus::HWND previous = bus::FindWindow(SuiteClass::Qvlmain, caption);
    TraceD("After PrevWnd");
    if (previous == 0) return PrevInstance::Start;
    TraceD("PrevWnd <> 0");
    // The previous copy shows itself in its normal state when minimized, else comes to
    // the front.
    if (!bus::RestoreWindow(previous)) return PrevInstance::Start;
    mutex.Release();
    return PrevInstance::Yielded;
}

// ---- The permanent instances --------------------------------------------------------------

TQvlMainProgram::TQvlMainProgram() = default;

TQvlMainProgram::~TQvlMainProgram() {
    for (auto it = instances_.rbegin(); it != instances_.rend(); ++it) {
        try {
            it->destroy();
        } catch (const std::exception&) {
            // The program is ending; what will not go quietly goes with the process.
        }
    }
    instances_.clear();
    FinalizeBtrFiles();
}

void TQvlMainProgram::Add(const std::string& className, std::function<void()> create,
                          std::function<void()> destroy) {
    create();
    instances_.push_back({className, std::move(destroy)});
    created_.push_back(className);
}

void TQvlMainProgram::Create(win::NamedMutex* mutex) {
    titan::SetTableResourceProvider(resources::FindTableResource);
    try {
        TraceD("Before application.initialize");
        TraceD("After application.initialize");

        auto splash = std::make_unique<TSplashForm>();
        TraceD("After CreateForm Splashform");
        splash->ShowAndPaint();
        TraceD("After SplashForm Update");

        TraceD("Before createform DM");
        // The creation list. The main window's creation may use only the instances made
        // before it; those after it take the data folder its creation settled.
        Add("TDM", [] { new TDM(); }, [] { delete DM; });
        // TGLDM: the general-ledger data module comes with the ledger interface.
        Add("TWsDM", [] { WsDM = new TWsDM(); }, [] { delete WsDM; WsDM = nullptr; });
        Add("TRegDM", [] { RegDM = new TRegDM(); }, [] { delete RegDM; RegDM = nullptr; });
        // TUnPostDM: the unposting data module comes with the billing cycle.
        Add("TQvlMainF", [] { new TQvlMainF(); }, [] { delete QvlMainF; });
        // TConfDM: the conflict data module comes with the conflict check.
        Add("TPrntDefF", [] { PrntDefF = new TPrntDefF(); }, [] { delete PrntDefF; });
        // TSpOptDM: the Special Options data module comes with the data-maintenance tools.
        // TConflictImpF: the conflict import comes with the conflict check.
        // TFontF: the statement fonts come with the report setup.
        // TRicohF: the copier upload comes with the log viewers.
        // TEGRAddF: the advanced rate options come with the firm tables.
        // TBackup1F: the backup form comes with the data-maintenance tools.
        // TDelBkUpF: the deletion of backups comes with the data-maintenance tools.
        // TSEmlLogF: the statement e-mail log comes with the log viewers.
        // TBkPrmptF: the backup prompt comes with the backup reminder.
        // TRmConCkF: the remote-check permissions come with the conflict check.
        // TWimpDM: the remote-batch import data module comes with the remote batches.
        // TInstrF: the instructions form comes with the firm tables.

        TraceD("Before  if SplashForm.visible");
        ui::SetApplicationTitle("Quorvant");
        if (splash->isVisible()) {
            TraceD("Before splashform hide");
            splash->hide();
            TraceD("After splashform hide");
            splash.reset();
            TraceD("After splashform free");
        }
        TraceD("Before Qvlmain show");
        if (QvlMainF) QvlMainF->show();
    } catch (...) {
        if (QvlMainF) (void)QvlMainF->winId();
        if (mutex) mutex->Release();
        throw;
    }
    // The main window exists: a copy waiting for the mutex now finds it.
    if (QvlMainF) (void)QvlMainF->winId();
    if (mutex) mutex->Release();
}

// ---- The program ----------------------------------------------------------------------------

int QvlMainEntry(QApplication& app, std::vector<std::string> args) {
    SetCommandLine(std::move(args));
    // Only the main window's close ends the program: a login form or a message box closed
    // while it is being created ends nothing.
    app.setQuitOnLastWindowClosed(false);
    // A copy started by a restart waits until the copy it replaces has gone.
    WaitForPreviousInstance();

    TraceD("Before CheckPrevInst");
    std::unique_ptr<win::NamedMutex> mutex;
    if (SingleInstanceCheckApplies()) {
        mutex = std::make_unique<win::NamedMutex>(SingleInstanceMutexName);
        if (FindPrevInstance(*mutex, PrevInstWaitMs) != PrevInstance::Start) return 0;
    }
    TraceD("After CheckPrevInst");

    int exitCode = 0;
    try {
        TQvlMainProgram program;
        program.Create(mutex.get());
        mutex.reset();
        // Closing the main window ends the program; a termination asked for during the
        // creation ends it as soon as the loop would start.
        if (QvlMainF)
            QObject::connect(QvlMainF, &TQvlMainF::Closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
        try {
            exitCode = ui::RunEventLoop(app).exitCode;
        } catch (...) {
            // Whatever escapes the loop ends the program without a message.
        }
    } catch (const std::exception& e) {
        ui::MessageBox(e.what(), ui::ApplicationTitle(), ui::MB_OK | ui::MB_ICONERROR);
        exitCode = 1;
    }
    return exitCode;
}
