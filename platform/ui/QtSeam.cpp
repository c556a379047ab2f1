/*
 * Answers the program's questions to the user with Qt windows. Both shapes of message are reduced
 * to a text, a title, an icon and a button list and meet in ShowBox, while forms, the input query
 * and the file dialogs all run through DoShowModal. Both routes hold an InFront during exec(),
 * which moves splash screens out of the way, and both answer mrCancel once Terminated() holds,
 * whatever the window returned. Text passes through DisplayText or rtl::ToQString on its way into
 * a widget, and file names are converted between Windows paths and Qt's form at the edges of
 * DoFileDialog.
 */
#include "platform/ui/QtSeam.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <vector>

#include "platform/fs/Paths.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Application.h"

namespace ui {

namespace {

// How one result looks as a button: the label carries the & that marks its shortcut key, the name
// becomes the button's objectName.
struct ButtonFace {
    ModalResult result;
    const char* label;
    const char* name;
};

// FaceOf falls back on index 2, so OK must stay the third entry. The order here does not set the
// order in a box; that follows the list given to ShowBox.
constexpr ButtonFace kFaces[] = {
    {mrYes, "&Yes", "Yes"},          {mrNo, "&No", "No"},
    {mrOk, "OK", "OK"},              {mrCancel, "Cancel", "Cancel"},
    {mrAbort, "&Abort", "Abort"},    {mrRetry, "&Retry", "Retry"},
    {mrIgnore, "&Ignore", "Ignore"}, {mrAll, "&All", "All"},
    {mrNoToAll, "N&o to All", "NoToAll"}, {mrYesToAll, "Yes to &All", "YesToAll"},
};

const ButtonFace& FaceOf(ModalResult result) {
    for (const ButtonFace& face : kFaces)
        if (face.result == result) return face;
    return kFaces[2];
}

bool IsSplash(const QWidget* w) { return w && w->windowType() == Qt::SplashScreen; }

// A box belongs to the window in use, never to a splash screen: that one is hidden while
// the box waits.
QWidget* DialogParent() {
    // Null when none of the program's windows is active; the dialog then has no parent.
    QWidget* active = QApplication::activeWindow();
    return IsSplash(active) ? nullptr : active;
}

// A box or form waiting for its answer is the window in front. A splash screen stays on
// top of every other window, so it steps aside until the answer is given; the waiting
// window is raised and activated as soon as its own loop has shown it.
class InFront {
public:
    // Hides only splash screens that are visible now and remembers just those, so one that was
    // already hidden is not shown by the destructor.
    explicit InFront(QWidget& window) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != &window && IsSplash(w) && w->isVisible()) {
                hidden_.emplace_back(w);
                w->hide();
            }
        QPointer<QWidget> target(&window);
        // A zero timer fires only once an event loop runs, which is the one inside the exec() that
        // follows; raising the window here directly would come before it is shown. With the window
        // as context, the call is dropped if the window is destroyed first.
        QTimer::singleShot(0, &window, [target] {
            if (!target) return;
            target->raise();
            target->activateWindow();
        });
    }
    // A splash screen deleted during the wait has turned its QPointer null and is skipped.
    ~InFront() {
        for (const QPointer<QWidget>& w : hidden_)
            if (w) w->show();
    }
    InFront(const InFront&) = delete;
    InFront& operator=(const InFront&) = delete;

private:
    std::vector<QPointer<QWidget>> hidden_;
};

// One box for both shapes of message. Returns the result of the button pressed.
ModalResult ShowBox(const std::string& text, const QString& title, QMessageBox::Icon icon,
                    const std::vector<ModalResult>& buttons, ModalResult defaultResult) {
    // The cast also fails for a plain QCoreApplication, which cannot show widgets.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // Nothing can be shown without an application; answer as Enter would.
        qWarning("ui: message box without an application: %s", text.c_str());
        return defaultResult;
    }
    QMessageBox box(DialogParent());
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setIcon(icon);
    box.setWindowTitle(title);
    // Messages quote file names and user data; never let Qt read them as HTML.
    box.setTextFormat(Qt::PlainText);
    box.setText(DisplayText(text));
    // Stays null when there are several buttons and none is Cancel, as with Yes and No; Esc then
    // has no button to press.
    QAbstractButton* escape = nullptr;
    for (ModalResult result : buttons) {
        const ButtonFace& face = FaceOf(result);
        // One role for all keeps the buttons in the order they were added.
        QPushButton* button = box.addButton(QString::fromLatin1(face.label), QMessageBox::ActionRole);
        button->setObjectName(QString::fromLatin1(face.name));
        // The result travels on the button itself, because with custom buttons the value exec()
        // returns does not tell which result was meant.
        button->setProperty("qvModalResult", result);
        if (result == defaultResult) box.setDefaultButton(button);
        if (result == mrCancel || buttons.size() == 1) escape = button;
    }
    if (escape) box.setEscapeButton(escape);
    // Must be set before exec(): changing window flags hides a window that is already showing.
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    InFront front(box);
    box.exec();
    // The end of the application closes the loop without a real answer, so this is checked before
    // the clicked button is looked at.
    if (Terminated()) return mrCancel;
    QAbstractButton* clicked = box.clickedButton();
    return clicked ? clicked->property("qvModalResult").toInt() : mrCancel;
}

// Takes the first title that is not empty: the caption, then ApplicationTitle(), then Qt's display
// name.
QString TitleOrApplication(const std::string& caption) {
    if (!caption.empty()) return DisplayText(caption);
    const std::string title = ApplicationTitle();
    return title.empty() ? QGuiApplication::applicationDisplayName() : DisplayText(title);
}

QMessageBox::Icon IconOf(MsgDlgType type) {
    switch (type) {
        case mtWarning: return QMessageBox::Warning;
        case mtError: return QMessageBox::Critical;
        case mtInformation: return QMessageBox::Information;
        case mtConfirmation: return QMessageBox::Question;
        case mtCustom: break;
    }
    return QMessageBox::NoIcon;
}

// A given caption wins over the type's own word; mtCustom has no word and gets the application's
// title.
QString CaptionOf(MsgDlgType type, const std::string& caption) {
    if (!caption.empty()) return DisplayText(caption);
    switch (type) {
        case mtWarning: return QStringLiteral("Warning");
        case mtError: return QStringLiteral("Error");
        case mtInformation: return QStringLiteral("Information");
        case mtConfirmation: return QStringLiteral("Confirmation");
        case mtCustom: break;
    }
    return TitleOrApplication("");
}

// The mask keeps the icon field and drops the button and default bits. The field is compared as a
// whole because its values share bits: on Windows MB_ICONWARNING is 0x30, which is MB_ICONERROR
// (0x10) and MB_ICONQUESTION (0x20) together.
QMessageBox::Icon IconOfFlags(unsigned flags) {
    switch (flags & 0xF0u) {
        case MB_ICONERROR: return QMessageBox::Critical;
        case MB_ICONQUESTION: return QMessageBox::Question;
        case MB_ICONWARNING: return QMessageBox::Warning;
        case MB_ICONINFORMATION: return QMessageBox::Information;
        default: return QMessageBox::NoIcon;
    }
}

// The result is a view into the caller's text and lives no longer than that text.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Keeps empty parts, so positions stay meaningful: "a||b" gives "a", "" and "b", and an empty
// input gives one empty part. The parts are views into s.
std::vector<std::string_view> Split(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = s.find(sep);
        parts.push_back(s.substr(0, at));
        if (at == std::string_view::npos) return parts;
        s.remove_prefix(at + 1);
    }
}

}  // namespace

// Parts are read in pairs, description then patterns. "Images (*.bmp)|*.bmp;*.jpg" becomes "Images
// (*.bmp *.jpg)": the bracket is cut from the description, the patterns are split at the semicolon
// and joined again with a space. A blank filter gives an empty string.
QString QtFileFilter(std::string_view filter) {
    if (Trim(filter).empty()) return {};
    const std::vector<std::string_view> parts = Split(filter, '|');
    QStringList entries;
    for (std::size_t i = 0; i < parts.size(); i += 2) {
        std::string_view description = Trim(parts[i]);
        // The description often repeats its patterns in brackets; Qt reads the patterns
        // from the last brackets, so they are written once, from the pattern part.
        if (description.ends_with(')')) {
            // In "Text files (*.txt)" the last bracket opens at index 11, which leaves "Text
            // files" after trimming. Only a bracket at the very end is cut; one in the middle
            // stays.
            const std::size_t open = description.rfind('(');
            if (open != std::string_view::npos) description = Trim(description.substr(0, open));
        }
        QStringList patterns;
        if (i + 1 < parts.size())
            for (std::string_view pattern : Split(parts[i + 1], ';')) {
                pattern = Trim(pattern);
                // A trailing or doubled semicolon leaves an empty piece, which is no pattern.
                if (pattern.empty()) continue;
                patterns << (pattern == "*.*" ? QStringLiteral("*") : rtl::ToQString(pattern));
            }
        // Reached by a last description without a pattern part, or by a part holding only blanks
        // and semicolons; the entry then matches every name.
        if (patterns.isEmpty()) patterns << QStringLiteral("*");
        entries << rtl::ToQString(description) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}

ModalResult QtSeam::DoMessageDlg(const std::string& text, MsgDlgType type, MsgDlgButtons buttons,
                                 const std::string& caption) {
    return ShowBox(text, CaptionOf(type, caption), IconOf(type), DialogButtons(buttons), DefaultButton(buttons));
}

void QtSeam::DoShowMessage(const std::string& text) {
    ShowBox(text, TitleOrApplication(""), QMessageBox::NoIcon, {mrOk}, mrOk);
}

// Unlike the other messages, an empty caption is passed on as it is, with no fallback to the
// application's title.
int QtSeam::DoMessageBox(const std::string& text, const std::string& caption, unsigned flags) {
    return ShowBox(text, DisplayText(caption), IconOfFlags(flags), MessageBoxButtons(flags), MessageBoxDefault(flags));
}

// Runs the form and turns its outcome into a ModalResult. A form may end with any result code of
// its own; only QDialog::Rejected is translated, to mrCancel.
ModalResult QtSeam::DoShowModal(QDialog& form) {
    int result = 0;
    {
        // The inner scope brings the splash screens back as soon as exec() returns, before the
        // result is judged.
        InFront front(form);
        result = form.exec();
    }
    if (Terminated()) {
        // When the application's end breaks the loop, the form has not been closed by its own code
        // and could still be visible.
        form.hide();
        return mrCancel;
    }
    return result == QDialog::Rejected ? mrCancel : result;
}

// The text is written to value only after OK; on Cancel, or when the program is ending, value
// keeps what the caller put in. The widgets are children of the dialog on the stack and are
// destroyed with it.
bool QtSeam::DoInputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
    QDialog dialog(DialogParent());
    dialog.setObjectName(QStringLiteral("InputQuery"));
    dialog.setWindowTitle(DisplayText(caption));
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(DisplayText(prompt), &dialog);
    label->setObjectName(QStringLiteral("Prompt"));
    label->setTextFormat(Qt::PlainText);
    auto* edit = new QLineEdit(rtl::ToQString(value), &dialog);
    edit->setObjectName(QStringLiteral("Value"));
    edit->selectAll();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("Cancel"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    // accept() ends the dialog with QDialog::Accepted, so this test relies on mrOk having the same
    // value.
    if (DoShowModal(dialog) != mrOk) return false;
    value = rtl::FromQString(edit->text());
    return true;
}

std::optional<std::string> QtSeam::DoFileDialog(FileDialog kind, const std::string& caption,
                                                const std::string& initialFolder, const std::string& filter) {
    QFileDialog dialog(DialogParent(), DisplayText(caption));
    dialog.setObjectName(QStringLiteral("FileDialog"));
    // Without a folder the dialog starts wherever Qt chooses.
    if (!initialFolder.empty())
        dialog.setDirectory(QFile::decodeName(QByteArray::fromStdString(fs::ResolvePath(initialFolder).string())));
    switch (kind) {
        case FileDialog::Open:
            dialog.setAcceptMode(QFileDialog::AcceptOpen);
            dialog.setFileMode(QFileDialog::ExistingFile);
            break;
        case FileDialog::OpenOrNew:
            // An open dialog that takes a typed name of a file not there yet. Some
            // desktops' own open dialogs refuse such a name, so this one is Qt's.
            dialog.setAcceptMode(QFileDialog::AcceptOpen);
            dialog.setFileMode(QFileDialog::AnyFile);
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            break;
        case FileDialog::Save:
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
            break;
        case FileDialog::Folder:
            dialog.setFileMode(QFileDialog::Directory);
            dialog.setOption(QFileDialog::ShowDirsOnly);
            break;
    }
    // A folder choice has no file names to filter, so a filter given for it is ignored.
    if (kind != FileDialog::Folder && !filter.empty()) dialog.setNameFilter(QtFileFilter(filter));
    if (DoShowModal(dialog) != mrOk) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    // Only the first selected name is returned, encoded back to the file system's bytes and then
    // turned into a Windows path, the form in which the initial folder came in.
    return fs::ToWindowsPath(std::filesystem::path(QFile::encodeName(chosen.front()).toStdString()));
}

}  // namespace ui
