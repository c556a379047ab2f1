/*
 * Plays back a queue of typed steps as the answers to dialogs and logs each call on the way. The
 * Do... overrides append their record to shown_ first and consult script_ second, because a miss
 * is noted on the last record. Both kinds of message box with buttons meet in Question, which also
 * checks the answer against the buttons. Forms, input queries and file dialogs go straight to
 * Take, where only the type of the step has to fit.
 */
#include "platform/ui/ScriptedSeam.h"

#include <QCoreApplication>
#include <QDialog>
#include <algorithm>

#include "platform/rtl/Text.h"

namespace ui {

void ScriptedSeam::PushAnswer(ModalResult answer, std::function<void()> whileAsked) {
    script_.push_back(Answer{answer, std::move(whileAsked)});
}

void ScriptedSeam::PushModal(std::function<ModalResult(QDialog&)> drive) { script_.push_back(Modal{std::move(drive)}); }

void ScriptedSeam::PushInput(std::optional<std::string> value) { script_.push_back(Input{std::move(value)}); }

void ScriptedSeam::PushFileName(std::optional<std::string> path) { script_.push_back(FileName{std::move(path)}); }

std::vector<std::string> ScriptedSeam::Texts() const {
    std::vector<std::string> texts;
    texts.reserve(shown_.size());
    for (const ShownText& s : shown_) texts.push_back(s.text);
    return texts;
}

// Returns copies, so the result stays valid after ClearShown and further calls, unlike the
// reference from Shown().
std::vector<ShownText> ScriptedSeam::Unanswered() const {
    std::vector<ShownText> out;
    std::copy_if(shown_.begin(), shown_.end(), std::back_inserter(out), [](const ShownText& s) { return !s.answered; });
    return out;
}

// The caller must have pushed its record already, since a miss writes to shown_.back(). A step of
// another type stays at the front and holds back those behind it.
template <class T>
std::optional<T> ScriptedSeam::Take() {
    if (!script_.empty() && std::holds_alternative<T>(script_.front())) {
        // Moved out before pop_front destroys the element that std::get refers to.
        T step = std::move(std::get<T>(script_.front()));
        script_.pop_front();
        return step;
    }
    shown_.back().answered = false;
    return std::nullopt;
}

// With buttons {mrYes, mrNo} and a front answer of mrOk, the search finds no match, the record is
// flagged and the fallback mrYes is returned, with mrOk still queued.
ModalResult ScriptedSeam::Question(ShownText shown, const std::vector<ModalResult>& buttons, ModalResult fallback) {
    shown_.push_back(std::move(shown));
    // A box with one button asks nothing.
    if (buttons.size() == 1) return buttons.front();
    // An answer that is none of the box's buttons means the script is out of step with
    // the code: it is left in place, like a missing one.
    if (!script_.empty()) {
        if (const Answer* answer = std::get_if<Answer>(&script_.front());
            answer && std::find(buttons.begin(), buttons.end(), answer->result) == buttons.end()) {
            shown_.back().answered = false;
            return fallback;
        }
    }
    if (std::optional<Answer> answer = Take<Answer>()) {
        // The answer has left the queue by now, so a question raised inside whileAsked takes the
        // step after it.
        if (answer->whileAsked) answer->whileAsked();
        return answer->result;
    }
    return fallback;
}

ModalResult ScriptedSeam::DoMessageDlg(const std::string& text, MsgDlgType type, MsgDlgButtons buttons,
                                       const std::string& caption) {
    ShownText shown{ShownKind::MessageDlg, text, caption};
    shown.type = type;
    shown.buttons = buttons;
    return Question(std::move(shown), DialogButtons(buttons), DefaultButton(buttons));
}

void ScriptedSeam::DoShowMessage(const std::string& text) { shown_.push_back(ShownText{ShownKind::ShowMessage, text, ""}); }

int ScriptedSeam::DoMessageBox(const std::string& text, const std::string& caption, unsigned flags) {
    ShownText shown{ShownKind::MessageBox, text, caption};
    shown.flags = flags;
    return Question(std::move(shown), MessageBoxButtons(flags), MessageBoxDefault(flags));
}

ModalResult ScriptedSeam::DoShowModal(QDialog& form) {
    shown_.push_back(ShownText{ShownKind::ShowModal, rtl::FromQString(form.objectName()), rtl::FromQString(form.windowTitle())});
    std::optional<Modal> step = Take<Modal>();
    if (!step) return mrCancel;
    // Shown so that its show handlers run and its controls behave as on screen.
    form.show();
    QCoreApplication::processEvents();
    const ModalResult result = step->drive(form);
    // What drive returned replaces any result that the form's own handlers set meanwhile, so
    // form.result() agrees with the return value.
    form.setResult(result);
    form.hide();
    return result;
}

bool ScriptedSeam::DoInputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
    shown_.push_back(ShownText{ShownKind::InputQuery, prompt, caption});
    std::optional<Input> step = Take<Input>();
    // A missing step and a scripted Cancel look the same to the caller, and value keeps its preset
    // text in both. Only the record's answered flag tells them apart.
    if (!step || !step->value) return false;
    value = *step->value;
    return true;
}

std::optional<std::string> ScriptedSeam::DoFileDialog(FileDialog kind, const std::string& caption,
                                                      const std::string& initialFolder, const std::string& filter) {
    // OpenOrNew is recorded as OpenFileName too; mayNameNewFile keeps the two apart.
    const ShownKind shownKind = kind == FileDialog::Open || kind == FileDialog::OpenOrNew ? ShownKind::OpenFileName
                                : kind == FileDialog::Save                           ? ShownKind::SaveFileName
                                                                                     : ShownKind::SelectFolder;
    ShownText shown{shownKind, initialFolder, caption};
    shown.filter = filter;
    shown.mayNameNewFile = kind == FileDialog::OpenOrNew;
    shown_.push_back(std::move(shown));
    std::optional<FileName> step = Take<FileName>();
    if (!step) return std::nullopt;
    return step->path;
}

}  // namespace ui
