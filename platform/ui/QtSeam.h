#pragma once
// The real seam: Qt message boxes, the form's own exec(), Qt file dialogs.
//
// A message box shows its buttons in the order the system lists them (Yes, No, OK,
// Cancel, Abort, Retry, Ignore, All, No to All, Yes to All); each button's objectName is
// its name without "mb" ("Yes", "OK", "NoToAll"), so tests and tools can find it. Esc and
// the window's close press Cancel when the box has one, or the only button; otherwise the
// box must be answered with a button, as on the system it was written for.
//
// What waits for an answer is in front: a message box stays above other windows, each
// box and form is raised and activated when shown, and a splash screen (which stays on
// top of everything) is hidden while it waits and shown again afterwards.
#include <QString>
#include <string_view>

#include "platform/ui/Seam.h"

namespace ui {

class QtSeam : public Seam {
protected:
    ModalResult DoMessageDlg(const std::string& text, MsgDlgType type, MsgDlgButtons buttons,
                             const std::string& caption) override;
    void DoShowMessage(const std::string& text) override;
    int DoMessageBox(const std::string& text, const std::string& caption, unsigned flags) override;
    ModalResult DoShowModal(QDialog& form) override;
    bool DoInputQuery(const std::string& caption, const std::string& prompt, std::string& value) override;
    std::optional<std::string> DoFileDialog(FileDialog kind, const std::string& caption,
                                            const std::string& initialFolder, const std::string& filter) override;
};

// A filter of the system's form, "Text files (*.txt)|*.txt|All files|*.*", as a Qt name
// filter list: "Text files (*.txt);;All files (*)". "*.*" matches every name, with or
// without a dot, as it does on Windows.
QString QtFileFilter(std::string_view filter);

}  // namespace ui
