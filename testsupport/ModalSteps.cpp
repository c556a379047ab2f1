/*
 * Answers modal windows from inside their own event loops. ModalSteps filters the application's
 * events; when a modal window is shown, it takes the front step off the queue and posts it with a
 * zero timer, so that the step runs once the event loop turns. Steps must be queued with Then()
 * before the call that opens their window, since that call does not return until the window
 * closes.
 */
#include "testsupport/ModalSteps.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "platform/rtl/Text.h"
#include "platform/ui/QtSeam.h"
#include "testsupport/QtApp.h"

namespace testsupport {

ModalSteps::ModalSteps() : previous_(ui::InstallSeam(std::make_unique<ui::QtSeam>())) {
    QtApp().installEventFilter(this);
}

ModalSteps::~ModalSteps() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
    ui::InstallSeam(std::move(previous_));
}

void ModalSteps::Then(std::function<void(QWidget&)> step) { steps_.push_back(std::move(step)); }

bool ModalSteps::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show) return false;
    auto* window = qobject_cast<QWidget*>(watched);
    if (!window || !window->isWindow() || !window->isModal()) return false;
    std::function<void(QWidget&)> step;
    if (!steps_.empty()) {
        // Taken off the queue before it runs, so a window opened by this step meets the next one.
        step = std::move(steps_.front());
        steps_.pop_front();
    } else {
        unexpected_.push_back(window->metaObject()->className());
        step = [](QWidget& w) {
            if (auto* dialog = qobject_cast<QDialog*>(&w)) dialog->reject();
        };
    }
    // Shown is not yet waiting: the window's loop takes the step once it runs.
    QPointer<QWidget> target(window);
    QTimer::singleShot(0, window, [target, step = std::move(step)] {
        if (target) step(*target);
    });
    return false;
}

std::function<void(QWidget&)> TypeFileName(std::string name) {
    return [name = std::move(name)](QWidget& dialog) {
        // Qt's own file dialog names its name box so.
        if (auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            QTest::keyClicks(edit, rtl::ToQString(name));
            QTest::keyClick(edit, Qt::Key_Return);
        }
        // Also reached when no name box was found: the dialog is then cancelled with nothing
        // typed.
        if (dialog.isVisible())
            if (auto* d = qobject_cast<QDialog*>(&dialog)) d->reject();
    };
}

}  // namespace testsupport
