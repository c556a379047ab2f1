#pragma once
// A seam for tests: answers questions from a script and records every text shown.
//
// A question is a message box with more than one button, an InputQuery, a modal form or
// a file dialog; each takes the next scripted answer, in order. A box with a single
// button (ShowMessage, an OK-only box) is recorded and answered with its button without
// using the script, so a script lists only the answers that decide something.
//
// A question whose next scripted answer is missing, of another kind (a PushModal where a
// message box asks) or none of the box's buttons is the script out of step with the
// code: it is recorded as unanswered, leaves the script as it is and gets what pressing
// Enter would give: the default button (ui::DefaultButton, ui::MessageBoxDefault),
// mrCancel for a form, false for InputQuery, no path for a file dialog.
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/ui/Seam.h"

namespace ui {

enum class ShownKind { MessageDlg, ShowMessage, MessageBox, ShowModal, InputQuery, OpenFileName, SaveFileName, SelectFolder };

// One call on the seam, as it was made.
struct ShownText {
    ShownKind kind;
    // The message; InputQuery: the prompt; a form: its objectName; a file dialog: the
    // initial folder.
    std::string text;
    // The caption as given; a form: its window title.
    std::string caption;
    MsgDlgType type = mtCustom;  // MessageDlg only
    MsgDlgButtons buttons;       // MessageDlg only
    unsigned flags = 0;          // MessageBox only
    std::string filter;          // OpenFileName, SaveFileName only
    bool mayNameNewFile = false;  // OpenFileName: the dialog also takes a name that does not exist
    bool answered = true;        // false: a question the script had no answer for
};

class ScriptedSeam : public Seam {
public:
    // The answer to the next message-box question: a modal result or an ID. While the
    // question is open, whileAsked runs first when given: what another program or
    // station does while the user has yet to answer.
    void PushAnswer(ModalResult answer, std::function<void()> whileAsked = nullptr);
    // The next modal form: drive may read and set its controls (the form is shown, not
    // modally) and returns the form's modal result.
    void PushModal(std::function<ModalResult(QDialog&)> drive);
    // The next InputQuery: a text is OK with that text, no text is Cancel.
    void PushInput(std::optional<std::string> value);
    // The next file or folder dialog: a Windows path, or no path for Cancel.
    void PushFileName(std::optional<std::string> path);

    const std::vector<ShownText>& Shown() const { return shown_; }
    // Only the texts of Shown(), in order.
    std::vector<std::string> Texts() const;
    std::vector<ShownText> Unanswered() const;
    std::size_t AnswersLeft() const { return script_.size(); }
    void ClearShown() { shown_.clear(); }

protected:
    ModalResult DoMessageDlg(const std::string& text, MsgDlgType type, MsgDlgButtons buttons,
                             const std::string& caption) override;
    void DoShowMessage(const std::string& text) override;
    int DoMessageBox(const std::string& text, const std::string& caption, unsigned flags) override;
    ModalResult DoShowModal(QDialog& form) override;
    bool DoInputQuery(const std::string& caption, const std::string& prompt, std::string& value) override;
    std::optional<std::string> DoFileDialog(FileDialog kind, const std::string& caption,
                                            const std::string& initialFolder, const std::string& filter) override;

private:
    struct Answer {
        ModalResult result;
        std::function<void()> whileAsked;
    };
    struct Modal {
        std::function<ModalResult(QDialog&)> drive;
    };
    struct Input {
        std::optional<std::string> value;
    };
    struct FileName {
        std::optional<std::string> path;
    };
    using Step = std::variant<Answer, Modal, Input, FileName>;

    // Takes the next step when it is of type T; otherwise marks the last record unanswered.
    template <class T>
    std::optional<T> Take();
    ModalResult Question(ShownText shown, const std::vector<ModalResult>& buttons, ModalResult fallback);

    std::deque<Step> script_;
    std::vector<ShownText> shown_;
};

}  // namespace ui
