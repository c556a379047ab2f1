/*
 * Builds the function that runs Case Addresses for a given stem, with hooks tying the run to a
 * dialog. The dialog is held through a QPointer, which becomes null when the dialog is destroyed,
 * so a late close request does nothing.
 */
#include "reports/forms/CaseAddressesRun.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

#include "core/forms/ViewFileu.h"
#include "reports/CaseAddresses.h"

namespace reportforms {

std::function<void(const std::string& stem)> CaseAddressesOnScreen(QDialog* screen) {
    return [guarded = QPointer<QDialog>(screen)](const std::string& stem) {
        reports::TCaseAddressesScreen hooks;
        hooks.busyCursor = [](bool busy) {
            if (busy)
                QApplication::setOverrideCursor(Qt::WaitCursor);
            else
                QApplication::restoreOverrideCursor();
        };
        hooks.closeScreen = [guarded] {
            if (guarded) guarded->reject();
        };
        hooks.showOnScreen = [guarded](const TScreenReport& report) { ShowOnScreen(guarded, report); };
        reports::CaseAddresses(stem, hooks);
    };
}

}  // namespace reportforms
