#include "testsupport/QtApp.h"

#include <QApplication>
#include <stdexcept>

namespace testsupport {

QApplication& QtApp() {
    if (QCoreApplication* existing = QCoreApplication::instance()) {
        if (auto* app = qobject_cast<QApplication*>(existing)) return *app;
        throw std::logic_error("QtApp: a QCoreApplication without widgets is already running");
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "qv_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: widgets of static test objects may outlive any point to do it.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

}  // namespace testsupport
