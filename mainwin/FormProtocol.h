#pragma once
// The main window's way of opening a form: the form is created owned by the main
// window, and shown modally and freed only when its creation says it could open what it
// needs (FormInitOk). One that could not has said why and stays with its owner until the
// program ends.
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>

#include "core/QvGlobals.h"
#include "mainwin/Cursor.h"
#include "platform/ui/Seam.h"

// `afterRun` runs once the form has closed and gone, also when its run ended in an error.
// True when the form was shown.
template <class Form, class... Args>
bool RunForm(QWidget& owner, const std::function<void()>& afterRun, Args&&... args) {
    Hourglass();
    FormInitOk = false;
    auto* created = new Form(std::forward<Args>(args)..., &owner);
    if (!FormInitOk) {
        DefaultCursor();
        return false;
    }
    struct After {
        const std::function<void()>& run;
        ~After() {
            if (run) run();
        }
    } after{afterRun};
    const std::unique_ptr<Form> form(created);
    // The form waits for the user: the normal cursor over it.
    DefaultCursor();
    ui::ShowModal(*form);
    return true;
}
