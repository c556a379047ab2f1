/*
 * Loads a whole text file into a read-only box and releases the file at once, so the view works
 * from a copy in memory. The name in the edit box is what gets loaded: the Browse button fills it
 * from the open dialog, the View button takes it as typed, and the first showing fills it from the
 * global ViewFileName. All three paths end in Viewer, which checks, reads and shows the file.
 * ShowOnScreen uses the form as the fallback for a report whose own viewer did not start.
 */
#include "core/forms/ViewFileu.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "core/QvGlobals.h"
#include "core/forms/FormKit.h"
#include "platform/fs/Files.h"
#include "platform/fs/PathStr.h"
#include "platform/fs/Paths.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"

TViewFileF::TViewFileF(QWidget* owner) : QDialog(owner) {
    setObjectName("ViewFileF");
    setWindowTitle("    Quorvant  View File ");

    ViewFileL = new QLabel("View file:", this);
    ViewFileL->setObjectName("ViewFileL");
    ViewFileEB = new QLineEdit(this);
    ViewFileEB->setObjectName("ViewFileEB");
    BrowseBB = new QPushButton("Browse..", this);
    BrowseBB->setObjectName("BrowseBB");
    ViewBB = new QPushButton("View the file", this);
    ViewBB->setObjectName("ViewBB");
    ViewExitBB = new QPushButton("Exit from View", this);
    ViewExitBB->setObjectName("ViewExitBB");
    ViewRE = new QPlainTextEdit(this);
    ViewRE->setObjectName("ViewRE");
    ViewRE->setReadOnly(true);
    ViewRE->setLineWrapMode(QPlainTextEdit::NoWrap);
    ViewRE->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ViewRE->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont fixed("Courier New");
    fixed.setStyleHint(QFont::Monospace);
    ViewRE->setFont(fixed);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(ViewFileL);
    top->addWidget(ViewFileEB, 1);
    top->addWidget(BrowseBB);
    top->addWidget(ViewBB);
    top->addWidget(ViewExitBB);
    layout->addLayout(top);
    // The view fills the panel under the file box.
    layout->addWidget(ViewRE, 1);
    resize(640, 480);

    connect(BrowseBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { BrowseBBClick(); }));
    connect(ViewBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { ViewBBClick(); }));
    connect(ViewExitBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { ViewExitBBClick(); }));

    forms::IgnoreMouseWheel(*this);
    FormInitOk = true;
}

TViewFileF::~TViewFileF() = default;

void TViewFileF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A show event can come more than once in the form's life; the flag keeps a later one from
    // putting ViewFileName back over what the user has typed.
    if (!activated_) {
        activated_ = true;
        ui::Guarded([this] { FormActivate(); });
    }
}

void TViewFileF::closeEvent(QCloseEvent* event) {
    CloseFiles();
    QDialog::closeEvent(event);
}

// Both ViewFileName and ViewOnShow are read here, on the first showing, so a caller's later change
// to either has no effect on this form.
void TViewFileF::FormActivate() {
    ViewFileEB->setText(rtl::ToQString(ViewFileName));
    // A screen at 120 pixels per inch needs the wider form for the same text.
    if (logicalDpiX() >= 120) resize(width() + 75, height());
    if (ViewOnShow) Viewer();
}

// A box holding c:\data\list.txt gives c:\data; a bare list.txt has no folder part and gives
// DataPath, as an empty box does.
std::string TViewFileF::BrowseFolder() const {
    const std::string name = rtl::Trim(rtl::FromQString(ViewFileEB->text()));
    if (name.empty()) return DataPath;
    if (fs::DirectoryExists(name)) return name;
    const std::string folder = fs::ExtractFileDir(name);
    return folder.empty() ? DataPath : folder;
}

void TViewFileF::BrowseBBClick() {
    CloseFiles();
    const std::string folder = BrowseFolder();
    // The old text goes before the dialog opens, so cancelling leaves an empty view with the box's
    // name unchanged.
    ViewRE->clear();
    const std::optional<std::string> chosen =
        ui::OpenFileName("Open", folder, "Text files (*.txt)|*.txt|All files (*.*)|*.*");
    if (!chosen) return;
    ViewFileEB->setText(rtl::ToQString(*chosen));
    Viewer();
}

void TViewFileF::ViewBBClick() {
    CloseFiles();
    // Just the empty box is answered here; any other text goes on to Viewer, which checks that the
    // file exists.
    if (rtl::FromQString(ViewFileEB->text()).empty()) {
        ui::ShowMessage("Please enter a file name or click Browse to find a file to view.");
        return;
    }
    Viewer();
}

void TViewFileF::ViewExitBBClick() {
    CloseFiles();
    reject();
}

// On either failure the user gets a message and the view keeps the text it had, since setPlainText
// is reached after a successful open.
void TViewFileF::Viewer() {
    const std::string name = rtl::FromQString(ViewFileEB->text());
    if (!fs::FileExists(name)) {
        ui::ShowMessage("File named " + name + "does not exist. Please choose a valid file name.");
        return;
    }
    file_ = std::make_unique<QFile>(QString::fromStdString(fs::ResolvePath(name).string()));
    if (!file_->open(QIODevice::ReadOnly)) {
        // The error text belongs to the QFile, so it is copied before the reset destroys it.
        const std::string error = rtl::FromQString(file_->errorString());
        file_.reset();
        ui::MessageDlg("Unable to open file " + name + ".\r\rThis program can't be run without this file.\r\r" + error +
                           ContactSuffix,
                       ui::mtError, {ui::mbOK});
        return;
    }
    const QByteArray bytes = file_->readAll();
    // CR LF, and a CR alone, end a line of the file as LF does.
    std::string text;
    // The conversion can shorten the text but not lengthen it, so the file's size is enough room.
    text.reserve(static_cast<std::size_t>(bytes.size()));
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            text += '\n';
            // The LF of a pair is skipped here, so the pair gives one line end: a CR LF b CR c
            // becomes a LF b LF c. The bound is tested first because a CR may be the last byte.
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else {
            text += bytes[i];
        }
    }
    ViewRE->setPlainText(rtl::ToQString(text));
    ViewRE->show();
    CloseFiles();
}

// Does nothing when no file is held, so the buttons, closeEvent and Viewer can each call it
// without asking first.
void TViewFileF::CloseFiles() {
    if (file_) {
        file_->close();
        file_.reset();
    }
}

void ShowOnScreen(QWidget* owner, const TScreenReport& report) {
    if (StartReportViewer(report)) return;
    // Without the viewer the report is still the user's to read: here, on this form.
    ViewFileName = report.file;
    TViewFileF viewer(owner);
    // Must be set before ShowModal, because the show event is what reads it and loads the file.
    viewer.ViewOnShow = true;
    ui::ShowModal(viewer);
}
