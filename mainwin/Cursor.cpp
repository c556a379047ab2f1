/*
 * Keeps at most one override cursor on Qt's stack: repeated Hourglass calls count as one, so the
 * first DefaultCursor ends the hourglass for all of them.
 */
#include "mainwin/Cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace {
bool gHourglass = false;
}

void Hourglass() {
    if (gHourglass) return;
    gHourglass = true;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void DefaultCursor() {
    if (!gHourglass) return;
    gHourglass = false;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) QGuiApplication::restoreOverrideCursor();
}

bool HourglassShown() { return gHourglass; }
