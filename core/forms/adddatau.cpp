/*
 * Lets the user describe a data directory and pick its folder by drive, folder list or typed path,
 * then adds it to the caller's list or replaces the chosen row. folder_ is the value that counts:
 * the drive box, the folder list and a checked typed path all set it through SetFolder, and
 * SaveBBClick stores folder_, not the text of PathEB. A typed path therefore takes effect only
 * when the focus leaves the box and PathEBExit accepts it. Save stays disabled until something
 * changes.
 */
#include "core/forms/adddatau.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTimer>

#include "core/PrntDefLogic.h"
#include "core/QvGlobals.h"
#include "core/RegDMu.h"
#include "platform/fs/Files.h"
#include "platform/fs/PathStr.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"

namespace {

QString Q(const std::string& s) { return rtl::ToQString(s); }
void Fail(const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); }
void Inform(const std::string& text) { ui::MessageDlg(text, ui::mtInformation, {ui::mbOK}); }

// Holds an item's full path; its visible text is indented and shows just the last part of the
// path, so it cannot be used to find the folder.
constexpr int kFolderRole = Qt::UserRole + 1;
const std::string kListName = "Data Directory List";
const std::string kRootRefused = "Please do not use a root directory for Quorvant data.";

// The folder above a folder; a drive root has none.
std::string ParentFolder(const std::string& folder) {
    // Traced: "C:\Data\Sub" gives "C:\Data", and "C:\Data" gives "C:\". A bare "C:" gets its
    // backslash back, because without it Windows means the current folder of that drive.
    const std::string up = fs::ExtractFileDir(fs::ExcludeTrailingPathDelimiter(folder));
    const std::string parent = up.size() == 2 ? up + "\\" : up;
    // The result must be shorter than the input. For "C:\" it is not, so the empty string comes
    // back, and that ends the loop in SetFolder.
    return parent.size() < folder.size() ? parent : std::string();
}

}  // namespace

TAddDataF::TAddDataF(QWidget* owner, TDataDirList& list, Mode mode) : QDialog(owner), list_(list), mode_(mode) {
    setObjectName("AddDataF");
    DescriptionL = new QLabel("Description", this);
    DescriptionL->setObjectName("DescriptionL");
    DescriptionL->setGeometry(10, 10, 300, 20);
    DescriptionEB = new QLineEdit(this);
    DescriptionEB->setObjectName("DescriptionEB");
    DescriptionEB->setGeometry(10, 32, 300, 26);
    DescriptionEB->setMaxLength(DataDescriptionWidth);
    DriveComboBox1 = new QComboBox(this);
    DriveComboBox1->setObjectName("DriveComboBox1");
    DriveComboBox1->setGeometry(10, 68, 300, 26);
    for (const std::string& drive : TPrntDefLogic::AvailableDrives()) DriveComboBox1->addItem(Q(drive));
    DirectoryListBox1 = new QListWidget(this);
    DirectoryListBox1->setObjectName("DirectoryListBox1");
    DirectoryListBox1->setGeometry(10, 100, 300, 200);
    PathL = new QLabel("Data directory path", this);
    PathL->setObjectName("PathL");
    PathL->setGeometry(10, 306, 300, 20);
    PathEB = new QLineEdit(this);
    PathEB->setObjectName("PathEB");
    PathEB->setGeometry(10, 328, 300, 26);
    SaveBB = new QPushButton("Save", this);
    SaveBB->setObjectName("SaveBB");
    SaveBB->setGeometry(120, 366, 90, 30);
    CancelBB = new QPushButton("Cancel", this);
    CancelBB->setObjectName("CancelBB");
    CancelBB->setGeometry(220, 366, 90, 30);
    setFixedSize(320, 406);

    connect(DescriptionEB, &QLineEdit::textEdited, this, ui::GuardedSlot([this] { Changed(); }));
    connect(DriveComboBox1, &QComboBox::activated, this, ui::GuardedSlot([this] {
                DriveComboBox1Change(rtl::FromQString(DriveComboBox1->currentText()));
            }));
    // The path is copied out of the item before the call, because SetFolder clears the list and
    // thereby deletes the item that was activated.
    connect(DirectoryListBox1, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        ui::Guarded([this, item] { DirectoryListBox1Change(rtl::FromQString(item->data(kFolderRole).toString())); });
    });
    connect(SaveBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { SaveBBClick(); }));
    connect(CancelBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { CancelBBClick(); }));
    PathEB->installEventFilter(this);
    FormInitOk = true;
}

void TAddDataF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // FormActivate sets activated_ itself as its last step, so a start that fails with an
    // exception is tried again at the next show.
    if (!activated_) ui::Guarded([this] { FormActivate(); });
}

// Edit mode without a chosen row is treated like Add: empty description and the Add title.
// SaveBBClick makes the same distinction.
void TAddDataF::FormActivate() {
    if (mode_ == Mode::Edit && list_.HasChosen()) {
        DescriptionEB->setText(Q(rtl::TrimRight(list_.ChosenRow().Description)));
        setWindowTitle(Q("Edit " + kListName));
    } else {
        DescriptionEB->clear();
        setWindowTitle(Q("Add Data Directory to " + kListName));
    }
    // The folder list starts at the chosen row's folder; with no row to start from, at
    // the data folder in use, else at drive C.
    std::string start;
    if (list_.HasChosen() && fs::DirectoryExists(list_.ChosenRow().Path))
        start = list_.ChosenRow().Path;
    else if (!DataPath.empty() && fs::DirectoryExists(DataPath))
        start = DataPath;
    else
        start = "C:\\";
    SetFolder(start);
    PathEB->setText(Q(folder_));
    SaveBB->setEnabled(false);
    activated_ = true;
}

// Calls made before the form is filled are ignored, so Save cannot become enabled during the
// start.
void TAddDataF::Changed() {
    if (activated_) SaveBB->setEnabled(true);
}

// Makes a folder the current one and rebuilds the list: the path from the root down to it, then
// its subfolders one level deeper. The drive box follows. PathEB is left to the callers, since not
// every choice may be written there.
void TAddDataF::SetFolder(const std::string& folder) {
    folder_ = folder;
    const QSignalBlocker quiet(DirectoryListBox1);
    DirectoryListBox1->clear();
    if (folder.empty()) return;
    std::vector<std::string> chain;
    // Walks upwards and inserts at the front, so "C:\Data\Sub" becomes "C:\", "C:\Data",
    // "C:\Data\Sub".
    for (std::string f = folder; !f.empty(); f = ParentFolder(f)) chain.insert(chain.begin(), f);
    int depth = 0;
    for (const std::string& f : chain) {
        // The root is shown whole because it has no file name part to extract.
        const std::string shown = depth == 0 ? f : fs::ExtractFileName(fs::ExcludeTrailingPathDelimiter(f));
        auto* item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + Q(shown), DirectoryListBox1);
        item->setData(kFolderRole, Q(f));
        ++depth;
    }
    // The last entry of the chain is the folder itself, row 2 in the example above. depth is then
    // 3, so the subfolders that follow are indented by 6 blanks.
    DirectoryListBox1->setCurrentRow(static_cast<int>(chain.size()) - 1);
    for (const fs::FoundFile& sub : fs::FindFiles(fs::IncludeTrailingPathDelimiter(folder) + "*", true)) {
        if (!sub.isFolder) continue;
        auto* item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + Q(sub.name), DirectoryListBox1);
        item->setData(kFolderRole, Q(fs::IncludeTrailingPathDelimiter(folder) + sub.name));
    }
    const QString drive = Q(rtl::UpperCase(rtl::Copy(folder, 1, 2)));
    const QSignalBlocker quietDrive(DriveComboBox1);
    // A drive that AvailableDrives did not list is added, so that the box can show where the
    // folder lies.
    if (DriveComboBox1->findText(drive) < 0) DriveComboBox1->addItem(drive);
    DriveComboBox1->setCurrentIndex(DriveComboBox1->findText(drive));
}

// A root can be opened, so that the user can go down from it, but it is not accepted as the data
// directory: the list moves there, a message appears and PathEB keeps its previous path.
void TAddDataF::DirectoryListBox1Change(const std::string& folder) {
    SetFolder(folder);
    Changed();
    if (!folder.empty() && folder.back() == '\\') {
        Fail("Do not choose the root directory.");
        DirectoryListBox1->setFocus();
        return;
    }
    PathEB->setText(Q(folder));
}

void TAddDataF::DriveComboBox1Change(const std::string& drive) {
    if (drive.size() < 2) return;
    // Choosing a drive leads to its root, so "D:" becomes "D:\". Until a folder below it is
    // picked, SaveBBClick refuses this value as too short.
    SetFolder(rtl::Copy(drive, 1, 2) + "\\");
    Changed();
}

// Checks the typed path and, if the directory is accepted, makes it the current folder. False
// means folder_ was not changed.
bool TAddDataF::PathEBExit() {
    std::string path = rtl::Trim(rtl::FromQString(PathEB->text()));
    // A drive root such as "C:\" has 3 characters, so this length or less, including an empty box,
    // cannot name a folder below a root.
    if (path.size() <= 3) {
        Fail(kRootRefused);
        DirectoryListBox1->setFocus();
        return false;
    }
    // One trailing separator is dropped: "C:\a\" has 5 characters and becomes "C:\a". This gives
    // the path the same form as those taken from the folder list.
    if (path.size() > 4 && (path.back() == '\\' || path.back() == '/')) path.pop_back();
    PathEB->setText(Q(path));
    if (CheckDataDirExists(path)) {
        SetFolder(path);
        SaveBB->setEnabled(true);
        return true;
    }
    if (ui::MessageDlg("Do you want to choose another data directory?", ui::mtConfirmation, ui::mbYesNo) ==
        ui::mrYes)
        return false;
    // Asked only after the user declined to choose another directory. Yes ends the whole program,
    // not just this dialog; No returns to it with the path still unaccepted.
    if (ui::MessageDlg("Do you want to exit " + ProgramTitle + "?", ui::mtConfirmation, ui::mbYesNo) == ui::mrYes) {
        ui::Terminate();
        done(ui::mrAbort);
    }
    return false;
}

// The checks run from the description to the path, and the first failure leaves the dialog open
// with the list unchanged. The list is touched only after all of them pass.
void TAddDataF::SaveBBClick() {
    const std::string description = rtl::FromQString(DescriptionEB->text());
    if (rtl::Trim(description).empty()) {
        Fail("Please enter a description of the data path.");
        DescriptionEB->setFocus();
        return;
    }
    if (rtl::Trim(folder_).size() <= 3) {
        Fail(kRootRefused);
        return;
    }
    if (!QvdirPathFits(folder_)) {
        ShowDataPathTooLong(folder_);
        return;
    }
    // Windows paths name one folder whatever their case.
    if (mode_ == Mode::Edit && list_.FindPath(folder_, list_.Chosen) >= 0) {
        Inform("Directory path already exists");
        return;
    }
    if (mode_ == Mode::Edit && list_.HasChosen()) {
        list_.Replace(list_.Chosen, description, folder_);
    } else {
        list_.Append(description, folder_);
        // The new row becomes the chosen one, so the caller finds its selection on what was just
        // added.
        list_.Chosen = list_.Count() - 1;
    }
    saved_ = true;
    done(ui::mrOk);
}

void TAddDataF::CancelBBClick() { done(ui::mrCancel); }

// Runs PathEBExit when PathEB loses the focus. The event is still passed on afterwards, so the
// line edit does its own focus handling whatever the check returned.
bool TAddDataF::eventFilter(QObject* watched, QEvent* event) {
    if (watched == PathEB && event->type() == QEvent::FocusOut && !inExit_ && isVisible()) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Only a move inside the dialog leaves the box; Cancel leaves without a check.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && !CancelBB->underMouse()) {
            // PathEBExit opens message boxes and moves the focus itself, which can bring further
            // FocusOut events; the flag keeps them from starting the check a second time.
            inExit_ = true;
            ui::Guarded([this] { PathEBExit(); });
            inExit_ = false;
        }
    }
    return QDialog::eventFilter(watched, event);
}
