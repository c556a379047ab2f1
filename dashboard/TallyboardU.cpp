#include "dashboard/TallyboardU.h"

#include <QAbstractEventDispatcher>
#include <QCloseEvent>
#include <exception>

#include "platform/ui/Seam.h"

namespace {

constexpr int FormWidth = 140;
constexpr int FormHeight = 32;

}  // namespace

TForm1::TForm1(std::vector<std::string> args, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), args_(std::move(args))
{
    setObjectName("Form1");
    setWindowTitle(ui::DisplayText(TallyboardCaption));
    resize(FormWidth, FormHeight);
    setWindowState(Qt::WindowMinimized);
    // The window other programs see on the bus; its handle goes out with every broadcast.
    appWindow_ = std::make_unique<bus::Window>(dashboard::TallyboardClass, TallyboardCaption, bus::Window::Handler{}, false);
    FormCreate();
}

TForm1::~TForm1() { FormDestroy(); }

void TForm1::FormCreate()
{
    running_ = true;
    run_ = std::make_unique<dashboard::TTallyboardRun>(dashboard::ParseTallyboardCmdLine(args_), AppWindowHandle());
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &TForm1::AppIdleClose);
    reportsDone_ = run_->RunReports();
    running_ = false;
}

void TForm1::FormDestroy()
{
    if (destroyed_) return;
    destroyed_ = true;
    try {
        dashboard::CloseDashboardFiles();
    } catch (const std::exception&) {
        // The program is ending; a file that will not close is closed by the record
        // manager when the process goes.
    }
}

void TForm1::AppIdleClose()
{
    if (reportsDone_) close();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // While the reports run (the top-client reports let messages through), the form
    // stays: closing it would end the program under a report.
    if (running_) {
        event->ignore();
        return;
    }
    event->accept();
    reportsDone_ = false;
    emit FormClosed();
}
