/*
 * Checks the terminate flag on each dialog call and forwards the call to one process-wide seam. A
 * free function such as ui::MessageDlg asks CurrentSeam for the installed object, whose public
 * method tests Terminated and then calls the virtual Do... function. The button helpers turn
 * button sets and flags into ordered results and a default, so that different seams can agree on
 * them. The application title is separate shared state, read and written under its own mutex.
 */
#include "platform/ui/Seam.h"

#include <QString>
#include <mutex>

#include "platform/rtl/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/QtSeam.h"

namespace ui {

namespace {

// The order of preference for the button that Enter presses.
constexpr MsgDlgBtn kDefaultOrder[] = {mbYes, mbOK, mbRetry, mbAll, mbYesToAll, mbAbort, mbIgnore, mbNo, mbNoToAll, mbCancel};

// The two enumerations are numbered differently (mbYes is 0, mrYes is 6), so a cast would not do.
// Without a default label a compiler can warn when a new button is not handled.
ModalResult ResultOf(MsgDlgBtn b) {
    switch (b) {
        case mbYes: return mrYes;
        case mbNo: return mrNo;
        case mbOK: return mrOk;
        case mbCancel: return mrCancel;
        case mbAbort: return mrAbort;
        case mbRetry: return mrRetry;
        case mbIgnore: return mrIgnore;
        case mbAll: return mrAll;
        case mbNoToAll: return mrNoToAll;
        case mbYesToAll: return mrYesToAll;
    }
    return mrNone;
}

// A function-local static exists from its first use, whatever the order in which other static
// objects are initialised. The reference lets InstallSeam replace the pointer and CurrentSeam fill
// it.
std::unique_ptr<Seam>& Installed() {
    static std::unique_ptr<Seam> seam;
    return seam;
}

std::mutex& TitleMutex() {
    static std::mutex m;
    return m;
}

// Use only while holding TitleMutex, and do not keep the reference beyond the lock.
std::string& Title() {
    static std::string title;
    return title;
}

}  // namespace

// The order comes from the list in the loop, as the set is only bits: {mbNo, mbYes} also gives
// {mrYes, mrNo}.
std::vector<ModalResult> DialogButtons(MsgDlgButtons buttons) {
    if (buttons.Empty()) return {mrOk};
    std::vector<ModalResult> out;
    for (MsgDlgBtn b : {mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll})
        if (buttons.Contains(b)) out.push_back(ResultOf(b));
    return out;
}

// For mbAbortRetryIgnore the result is mrRetry, because Retry precedes Abort in kDefaultOrder. An
// empty set falls through to mrOk, the one button DialogButtons gives for it.
ModalResult DefaultButton(MsgDlgButtons buttons) {
    for (MsgDlgBtn b : kDefaultOrder)
        if (buttons.Contains(b)) return ResultOf(b);
    return mrOk;
}

std::vector<int> MessageBoxButtons(unsigned flags) {
    // The low four bits choose the buttons; icon and default-button bits are masked off. A value
    // not listed gets a lone OK.
    switch (flags & 0x0Fu) {
        case MB_OKCANCEL: return {IDOK, IDCANCEL};
        case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
        case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
        case MB_YESNO: return {IDYES, IDNO};
        case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
        default: return {IDOK};
    }
}

int MessageBoxDefault(unsigned flags) {
    const std::vector<int> buttons = MessageBoxButtons(flags);
    // MB_YESNO | MB_DEFBUTTON2 is 0x0104, so the index is 1 and the default IDNO. With
    // MB_DEFBUTTON3 the index is 2, past both buttons, and IDYES is returned.
    const std::size_t index = (flags >> 8) & 0x0Fu;
    return index < buttons.size() ? buttons[index] : buttons.front();
}

QString DisplayText(std::string_view cp1252) {
    std::string text;
    text.reserve(cp1252.size());
    for (std::size_t i = 0; i < cp1252.size(); ++i) {
        if (cp1252[i] == '\r') {
            text += '\n';
            // Skipping the "\n" makes the pair one break: "a\r\nb\rc" becomes "a\nb\nc". The bound
            // keeps a final "\r" from reading past the end.
            if (i + 1 < cp1252.size() && cp1252[i + 1] == '\n') ++i;
        } else {
            text += cp1252[i];
        }
    }
    return rtl::ToQString(text);
}

ModalResult Seam::MessageDlg(const std::string& text, MsgDlgType type, MsgDlgButtons buttons,
                             const std::string& caption) {
    if (Terminated()) return mrCancel;
    return DoMessageDlg(text, type, buttons, caption);
}

void Seam::ShowMessage(const std::string& text) {
    if (Terminated()) return;
    DoShowMessage(text);
}

int Seam::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
    // Returned even for a box without a Cancel button, such as MB_YESNO, so a caller must not take
    // every answer other than IDNO as a yes.
    if (Terminated()) return IDCANCEL;
    return DoMessageBox(text, caption, flags);
}

ModalResult Seam::ShowModal(QDialog& form) {
    if (Terminated()) return mrCancel;
    return DoShowModal(form);
}

bool Seam::InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
    if (Terminated()) return false;
    return DoInputQuery(caption, prompt, value);
}

// The four path calls share one virtual function and differ in the FileDialog value they pass, so
// a seam implements them together.
std::optional<std::string> Seam::OpenFileName(const std::string& caption, const std::string& initialFolder,
                                              const std::string& filter) {
    if (Terminated()) return std::nullopt;
    return DoFileDialog(FileDialog::Open, caption, initialFolder, filter);
}

std::optional<std::string> Seam::OpenOrNewFileName(const std::string& caption, const std::string& initialFolder,
                                                   const std::string& filter) {
    if (Terminated()) return std::nullopt;
    return DoFileDialog(FileDialog::OpenOrNew, caption, initialFolder, filter);
}

std::optional<std::string> Seam::SaveFileName(const std::string& caption, const std::string& initialFolder,
                                              const std::string& filter) {
    if (Terminated()) return std::nullopt;
    return DoFileDialog(FileDialog::Save, caption, initialFolder, filter);
}

std::optional<std::string> Seam::SelectFolder(const std::string& caption, const std::string& initialFolder) {
    if (Terminated()) return std::nullopt;
    return DoFileDialog(FileDialog::Folder, caption, initialFolder, "");
}

// Ownership of the replaced seam passes to the caller, who can install it again later. Dropping
// the result destroys that seam and leaves references from CurrentSeam dangling.
std::unique_ptr<Seam> InstallSeam(std::unique_ptr<Seam> seam) {
    std::unique_ptr<Seam> previous = std::move(Installed());
    Installed() = std::move(seam);
    return previous;
}

Seam& CurrentSeam() {
    std::unique_ptr<Seam>& seam = Installed();
    // Null means not made yet: after InstallSeam(nullptr) the Qt seam is created by the next call
    // that needs it, not by the installation.
    if (!seam) seam = std::make_unique<QtSeam>();
    return *seam;
}

// This and the functions below look the seam up on each call, so a newly installed one takes
// effect from the next call.
ModalResult MessageDlg(const std::string& text, MsgDlgType type, MsgDlgButtons buttons, const std::string& caption) {
    return CurrentSeam().MessageDlg(text, type, buttons, caption);
}

void ShowMessage(const std::string& text) { CurrentSeam().ShowMessage(text); }

int MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
    return CurrentSeam().MessageBox(text, caption, flags);
}

ModalResult ShowModal(QDialog& form) { return CurrentSeam().ShowModal(form); }

bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
    return CurrentSeam().InputQuery(caption, prompt, value);
}

std::optional<std::string> OpenFileName(const std::string& caption, const std::string& initialFolder,
                                        const std::string& filter) {
    return CurrentSeam().OpenFileName(caption, initialFolder, filter);
}

std::optional<std::string> OpenOrNewFileName(const std::string& caption, const std::string& initialFolder,
                                             const std::string& filter) {
    return CurrentSeam().OpenOrNewFileName(caption, initialFolder, filter);
}

std::optional<std::string> SaveFileName(const std::string& caption, const std::string& initialFolder,
                                        const std::string& filter) {
    return CurrentSeam().SaveFileName(caption, initialFolder, filter);
}

std::optional<std::string> SelectFolder(const std::string& caption, const std::string& initialFolder) {
    return CurrentSeam().SelectFolder(caption, initialFolder);
}

void SetApplicationTitle(const std::string& title) {
    std::lock_guard lock(TitleMutex());
    Title() = title;
}

// Returns a copy made while the lock is held, so a later SetApplicationTitle on another thread
// cannot change it under the caller.
std::string ApplicationTitle() {
    std::lock_guard lock(TitleMutex());
    return Title();
}

}  // namespace ui
