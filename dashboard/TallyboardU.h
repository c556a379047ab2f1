#pragma once
// Tallyboard's one form: no controls, minimized, captioned "Executing report...". Its
// creation runs every requested report before the event loop starts; at the first idle
// moment after a normal run it closes, which ends the program. After a failure it stays
// open until the user closes it.
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "dashboard/DashRun.h"
#include "platform/bus/Window.h"

class QCloseEvent;

class TForm1 : public QWidget {
    Q_OBJECT

public:
    // args as ParamStr counts them: args[0] is the program.
    explicit TForm1(std::vector<std::string> args, QWidget* parent = nullptr);
    ~TForm1() override;

    void FormCreate();
    void FormDestroy();
    // The idle handler: closes the form once the reports are done.
    void AppIdleClose();

    bool ReportsDone() const { return reportsDone_; }
    bus::HWND AppWindowHandle() const { return appWindow_ ? appWindow_->Handle() : 0; }

signals:
    // The form has closed: the program ends.
    void FormClosed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::vector<std::string> args_;
    std::unique_ptr<bus::Window> appWindow_;
    std::unique_ptr<dashboard::TTallyboardRun> run_;
    bool reportsDone_ = false;
    bool running_ = false;
    bool destroyed_ = false;
};

// The caption the form keeps for the whole run.
using dashboard::TallyboardCaption;
