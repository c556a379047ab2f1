#pragma once
// The one seam every message box, question, modal form and file dialog goes through.
//
// Texts are Windows-1252 bytes; they become QString only inside the real seam, where a
// "\r" (or "\r\n") is shown as a line break. The real Qt seam is installed by default;
// tests install a ScriptedSeam.
//
// Once ui::Terminate() has been called, every call returns at once without showing
// anything: MessageDlg gives mrCancel, MessageBox IDCANCEL, ShowModal mrCancel,
// InputQuery false (the value untouched), the file dialogs no path.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QDialog;
class QString;

namespace ui {

// Modal results. Those from mrOk to mrNo have the numbers of the Windows button IDs,
// so a MessageBox answer and a MessageDlg answer can be compared with either name.
using ModalResult = int;
inline constexpr ModalResult mrNone = 0;
inline constexpr ModalResult mrOk = 1;
inline constexpr ModalResult mrCancel = 2;
inline constexpr ModalResult mrAbort = 3;
inline constexpr ModalResult mrRetry = 4;
inline constexpr ModalResult mrIgnore = 5;
inline constexpr ModalResult mrYes = 6;
inline constexpr ModalResult mrNo = 7;
inline constexpr ModalResult mrAll = 8;
inline constexpr ModalResult mrNoToAll = 9;
inline constexpr ModalResult mrYesToAll = 10;

enum MsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum MsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll };

// A set of MsgDlgBtn: ui::MsgDlgButtons{ui::mbYes, ui::mbNo}.
class MsgDlgButtons {
public:
    constexpr MsgDlgButtons() = default;
    constexpr MsgDlgButtons(std::initializer_list<MsgDlgBtn> buttons) {
        for (MsgDlgBtn b : buttons) bits_ |= Bit(b);
    }
    constexpr bool Contains(MsgDlgBtn b) const { return (bits_ & Bit(b)) != 0; }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr MsgDlgButtons& operator+=(MsgDlgBtn b) {
        bits_ |= Bit(b);
        return *this;
    }
    constexpr std::uint32_t Bits() const { return bits_; }
    friend constexpr bool operator==(MsgDlgButtons, MsgDlgButtons) = default;

private:
    static constexpr std::uint32_t Bit(MsgDlgBtn b) { return std::uint32_t{1} << static_cast<unsigned>(b); }
    std::uint32_t bits_ = 0;
};

inline constexpr MsgDlgButtons mbYesNo{mbYes, mbNo};
inline constexpr MsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline constexpr MsgDlgButtons mbOKCancel{mbOK, mbCancel};
inline constexpr MsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};

// Windows MessageBox flags and answers.
inline constexpr unsigned MB_OK = 0x0000;
inline constexpr unsigned MB_OKCANCEL = 0x0001;
inline constexpr unsigned MB_ABORTRETRYIGNORE = 0x0002;
inline constexpr unsigned MB_YESNOCANCEL = 0x0003;
inline constexpr unsigned MB_YESNO = 0x0004;
inline constexpr unsigned MB_RETRYCANCEL = 0x0005;
inline constexpr unsigned MB_ICONERROR = 0x0010;
inline constexpr unsigned MB_ICONSTOP = MB_ICONERROR;
inline constexpr unsigned MB_ICONHAND = MB_ICONERROR;
inline constexpr unsigned MB_ICONQUESTION = 0x0020;
inline constexpr unsigned MB_ICONWARNING = 0x0030;
inline constexpr unsigned MB_ICONEXCLAMATION = MB_ICONWARNING;
inline constexpr unsigned MB_ICONINFORMATION = 0x0040;
inline constexpr unsigned MB_ICONASTERISK = MB_ICONINFORMATION;
inline constexpr unsigned MB_DEFBUTTON1 = 0x0000;
inline constexpr unsigned MB_DEFBUTTON2 = 0x0100;
inline constexpr unsigned MB_DEFBUTTON3 = 0x0200;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// The buttons of a message dialog, in the order they are shown, as their modal results.
// An empty set shows a single OK button (a box must be closable).
std::vector<ModalResult> DialogButtons(MsgDlgButtons buttons);
// The button that Enter presses, and that an unanswered scripted question returns: the
// first present of Yes, OK, Retry, All, Yes to All, Abort, Ignore, No, No to All, Cancel.
ModalResult DefaultButton(MsgDlgButtons buttons);

// The buttons of a MessageBox as IDs in order, and its default (MB_DEFBUTTONn picks the
// n-th; beyond the last button, the first).
std::vector<int> MessageBoxButtons(unsigned flags);
int MessageBoxDefault(unsigned flags);

// Windows-1252 text as a widget shows it: "\r\n" and a lone "\r" become a line break.
QString DisplayText(std::string_view cp1252);

// What a seam can be asked to do. The public calls obey the terminate flag and then hand
// over to the Do... implementation of the seam installed.
class Seam {
public:
    virtual ~Seam() = default;

    ModalResult MessageDlg(const std::string& text, MsgDlgType type, MsgDlgButtons buttons,
                           const std::string& caption = "");
    void ShowMessage(const std::string& text);
    int MessageBox(const std::string& text, const std::string& caption, unsigned flags);
    // A form ends with done(modal result); accept() gives mrOk, reject() or closing the
    // window gives mrCancel.
    ModalResult ShowModal(QDialog& form);
    // True on OK, with value set to what was typed; value holds the preset text on entry.
    bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value);
    // Paths in and out are Windows paths. The filter is "Description|*.ext;*.ex2|...".
    std::optional<std::string> OpenFileName(const std::string& caption, const std::string& initialFolder,
                                            const std::string& filter);
    // An open dialog that also takes the name of a file that does not exist yet, typed
    // by the user; the caller decides what a new name means (creating the file, asking).
    std::optional<std::string> OpenOrNewFileName(const std::string& caption, const std::string& initialFolder,
                                                 const std::string& filter);
    std::optional<std::string> SaveFileName(const std::string& caption, const std::string& initialFolder,
                                            const std::string& filter);
    std::optional<std::string> SelectFolder(const std::string& caption, const std::string& initialFolder);

protected:
    virtual ModalResult DoMessageDlg(const std::string& text, MsgDlgType type, MsgDlgButtons buttons,
                                     const std::string& caption) = 0;
    virtual void DoShowMessage(const std::string& text) = 0;
    virtual int DoMessageBox(const std::string& text, const std::string& caption, unsigned flags) = 0;
    virtual ModalResult DoShowModal(QDialog& form) = 0;
    virtual bool DoInputQuery(const std::string& caption, const std::string& prompt, std::string& value) = 0;
    enum class FileDialog { Open, OpenOrNew, Save, Folder };
    virtual std::optional<std::string> DoFileDialog(FileDialog kind, const std::string& caption,
                                                    const std::string& initialFolder, const std::string& filter) = 0;
};

// Installs a seam for the whole process and returns the one it replaces (null when the
// default had not been made yet). Installing null brings back the real Qt seam.
std::unique_ptr<Seam> InstallSeam(std::unique_ptr<Seam> seam);
Seam& CurrentSeam();

ModalResult MessageDlg(const std::string& text, MsgDlgType type, MsgDlgButtons buttons,
                       const std::string& caption = "");
void ShowMessage(const std::string& text);
int MessageBox(const std::string& text, const std::string& caption, unsigned flags);
ModalResult ShowModal(QDialog& form);
bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value);
std::optional<std::string> OpenFileName(const std::string& caption, const std::string& initialFolder,
                                        const std::string& filter);
std::optional<std::string> OpenOrNewFileName(const std::string& caption, const std::string& initialFolder,
                                             const std::string& filter);
std::optional<std::string> SaveFileName(const std::string& caption, const std::string& initialFolder,
                                        const std::string& filter);
std::optional<std::string> SelectFolder(const std::string& caption, const std::string& initialFolder);

// The application's title: the caption of ShowMessage, of a custom MessageDlg without
// caption and of the error box that Guarded shows.
void SetApplicationTitle(const std::string& title);
std::string ApplicationTitle();

}  // namespace ui
