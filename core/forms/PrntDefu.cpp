/*
 * Shows the printing choices and hands what the user does to logic_, which holds their state.
 * Control runs in a loop: a signal calls a handler of logic_ inside Act, ShowState then copies
 * logic_ back into the widgets, and a focus change that logic_ asked for is carried out last. A
 * value changed only in a widget is therefore lost at the next ShowState. GetPrinterInfo wraps
 * this loop for one request: logic_ decides whether the dialog is shown at all, and closedBy_
 * tells afterwards how it was left.
 */
#include "core/forms/PrntDefu.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

#include "core/PrintWsid.h"
#include "core/QvGlobals.h"
#include "core/forms/EMLSetU.h"
#include "core/forms/FormKit.h"
#include "platform/fs/Files.h"
#include "platform/fs/PathStr.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"

// Null while there is no shared form; the destructor clears it, so that AskPrinterInfo does not
// reach for a form that is gone.
TPrntDefF* PrntDefF = nullptr;

void AskPrinterInfo(QWidget* owner, int mode, int rptNum) {
    // Stays empty when the shared form is used, which is therefore not deleted here. A form made
    // for this one request goes when the function returns.
    std::unique_ptr<TPrntDefF> own;
    TPrntDefF* choices = PrntDefF;
    if (choices == nullptr) {
        own = std::make_unique<TPrntDefF>(owner);
        choices = own.get();
    }
    choices->GetPrinterInfo(mode, rptNum);
}

namespace {

// A row of the folder list shows an indented, shortened name; its full path is kept under this
// role, and that path is what logic_ gets.
constexpr int kFolderRole = Qt::UserRole;

QString Q(const std::string& s) { return rtl::ToQString(s); }

void ShowControl(QWidget* w, const prntdef::Control& c) {
    w->setEnabled(c.enabled);
    w->setVisible(c.visible);
}

void ShowCombo(QComboBox* box, const prntdef::ListControl& list) {
    const QSignalBlocker quiet(box);
    box->clear();
    for (const std::string& item : list.items) box->addItem(Q(item));
    // Adding to an empty box makes the first item current, so "no selection" has to be set as -1
    // explicitly.
    box->setCurrentIndex(list.HasSelection() ? list.itemIndex : -1);
    ShowControl(box, list);
}

void ShowGroup(forms::RadioGroup* group, const prntdef::RadioGroup& model) {
    const QSignalBlocker quiet(group);
    // The number of buttons was fixed when the group was built, so only their texts can follow the
    // model. With three buttons and two items the third button is hidden.
    for (int i = 0; i < group->Count(); ++i) {
        QRadioButton* button = group->Button(i);
        const bool present = i < static_cast<int>(model.items.size());
        button->setVisible(present);
        if (present) {
            button->setText(Q(model.items[static_cast<std::size_t>(i)]));
            button->setEnabled(model.ItemEnabled(i));
        }
    }
    group->SetItemIndex(model.itemIndex);
    ShowControl(group, model);
}

void ShowCheck(QCheckBox* box, const prntdef::CheckBox& model) {
    const QSignalBlocker quiet(box);
    box->setChecked(model.checked);
    ShowControl(box, model);
}

QLabel* Caption(const char* text, QWidget* parent) { return new QLabel(QString::fromLatin1(text), parent); }

// The component a widget belongs to for the folder tree's exit rule: a radio button
// answers with its group's name.
std::string ComponentName(QWidget* w) {
    // Climbs from the widget to the first of the three names or to the dialog. The button
    // "PrinterFileScreenRG1" answers "PrinterFileScreenRG"; OKBB matches nothing on the way and
    // answers with the dialog's name, "PrntDefF". Null, or a widget outside a dialog, gives an
    // empty string.
    for (; w; w = w->parentWidget()) {
        const std::string name = rtl::FromQString(w->objectName());
        if (name == "CancelBB" || name == "PrinterFileScreenRG" || name == "DelAppPrintFileExitRG") return name;
        if (qobject_cast<QDialog*>(w)) break;
    }
    return w ? rtl::FromQString(w->objectName()) : std::string();
}

}  // namespace

TPrntDefF::TPrntDefF(QWidget* owner) : QDialog(owner) {
    setObjectName("PrntDefF");
    setWindowTitle(Q(PrintingChoicesCaption));
    Trace("D", "In createform PrntDefF");

    auto* grid = new QGridLayout(this);

    // The groups take their items from logic_, which as a member is complete before this body
    // runs.
    PrinterFileScreenRG = new forms::RadioGroup("PrinterFileScreenRG", " Print report to ", logic_.PrinterFileScreenRG.items, this);
    DelAppPrintFileExitRG = new forms::RadioGroup("DelAppPrintFileExitRG", " Print file already exists - choose one: ",
                                                  logic_.DelAppPrintFileExitRG.items, this);

    PrinterGB = new QGroupBox(" Available printers ", this);
    PrinterGB->setObjectName("PrinterGB");
    AvailPrintersCB = new QComboBox(PrinterGB);
    AvailPrintersCB->setObjectName("AvailPrintersCB");
    (new QVBoxLayout(PrinterGB))->addWidget(AvailPrintersCB);

    // These captions fix the number of buttons at three; ShowState then puts the texts of logic_
    // on them and hides those it has no item for.
    PrintOrientationRG = new forms::RadioGroup("PrintOrientationRG", " Printer orientation ",
                                               {"Portrait", "Landscape", "10 pitch dot matrix"}, this);
    DataOrTextRG = new forms::RadioGroup("DataOrTextRG", " Print to file format ", logic_.DataOrTextRG.items, this);
    CBEmail = new QCheckBox("Email", this);
    CBEmail->setObjectName("CBEmail");
    CBLabels = new QCheckBox("Col headers", this);
    CBLabels->setObjectName("CBLabels");
    CheckBoxDuplex = new QCheckBox("Two-sided (duplex) printing", this);
    CheckBoxDuplex->setObjectName("CheckBoxDuplex");
    CheckBoxDuplex->setToolTip(
        "We assume that your printer is set for duplex printing. Quorvant inserts a blank page after any case whose "
        "prebill prints for an odd number of pages. This prevents two cases from appearing on the opposite sides of "
        "the same piece of paper.");

    PrintFileGB = new QGroupBox(" Path && filename  for print file ", this);
    PrintFileGB->setObjectName("PrintFileGB");
    DriveComboBox1 = new QComboBox(PrintFileGB);
    DriveComboBox1->setObjectName("DriveComboBox1");
    PrintFilePathDLB = new QListWidget(PrintFileGB);
    PrintFilePathDLB->setObjectName("PrintFilePathDLB");
    PrintFileNameEB = new QLineEdit(PrintFileGB);
    PrintFileNameEB->setObjectName("PrintFileNameEB");
    PrintFileNameEB->setMaxLength(13);
    PrintFileL = new QLabel(PrintFileGB);
    PrintFileL->setObjectName("PrintFileL");
    auto* fileLayout = new QVBoxLayout(PrintFileGB);
    fileLayout->addWidget(DriveComboBox1);
    fileLayout->addWidget(PrintFilePathDLB);
    fileLayout->addWidget(PrintFileNameEB);
    fileLayout->addWidget(PrintFileL);

    PaperBinGB = new QGroupBox(" Paper bin selection ", this);
    PaperBinGB->setObjectName("PaperBinGB");
    PaperBinFirstPageCB = new QComboBox(PaperBinGB);
    PaperBinFirstPageCB->setObjectName("PaperBinFirstPageCB");
    PaperBinOtherPagesCB = new QComboBox(PaperBinGB);
    PaperBinOtherPagesCB->setObjectName("PaperBinOtherPagesCB");
    auto* binLayout = new QGridLayout(PaperBinGB);
    binLayout->addWidget(Caption("First page", PaperBinGB), 0, 0);
    binLayout->addWidget(PaperBinFirstPageCB, 0, 1);
    binLayout->addWidget(Caption("All other pages", PaperBinGB), 1, 0);
    binLayout->addWidget(PaperBinOtherPagesCB, 1, 1);

    OKBB = new QPushButton("OK", this);
    OKBB->setObjectName("OKBB");
    OKBB->setDefault(true);
    CancelBB = new QPushButton("Cancel", this);
    CancelBB->setObjectName("CancelBB");
    CancelBB->setStyleSheet("background-color: rgb(192, 192, 192);");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBB);
    buttons->addWidget(CancelBB);

    // Left: where the output goes and how it is laid out; right: the print file.
    auto* left = new QVBoxLayout;
    left->addWidget(PrinterFileScreenRG);
    left->addWidget(DelAppPrintFileExitRG);
    left->addWidget(PrinterGB);
    left->addWidget(PrintOrientationRG);
    left->addWidget(DataOrTextRG);
    auto* checks = new QHBoxLayout;
    checks->addWidget(CBEmail);
    checks->addWidget(CBLabels);
    left->addLayout(checks);
    left->addWidget(CheckBoxDuplex);
    left->addWidget(PaperBinGB);
    left->addStretch();
    grid->addLayout(left, 0, 0);
    grid->addWidget(PrintFileGB, 0, 1);
    grid->addLayout(buttons, 1, 0, 1, 2);

    // The signals used from here on follow the user's acts, not setChecked, setCurrentIndex or
    // setText, so ShowState can rewrite the widgets without setting off another handler.
    connect(PrinterFileScreenRG, &forms::RadioGroup::Clicked, this,
            [this](int i) { Act([this, i] { logic_.UserChoosesDestination(i); }); });
    connect(DelAppPrintFileExitRG, &forms::RadioGroup::Clicked, this,
            [this](int i) { Act([this, i] { logic_.UserChoosesExisting(i); }); });
    connect(PrintOrientationRG, &forms::RadioGroup::Clicked, this,
            [this](int i) { Act([this, i] { logic_.UserChoosesOrientation(i); }); });
    connect(DataOrTextRG, &forms::RadioGroup::Clicked, this,
            [this](int i) { Act([this, i] { logic_.UserChoosesFormat(i); }); });
    connect(CBEmail, &QCheckBox::clicked, this, [this](bool checked) {
        Act([this, checked] {
            // The new mark goes into logic_ before the handler runs; otherwise ShowState would put
            // the old one back.
            logic_.CBEmail.checked = checked;
            logic_.CBEmailClick();
        });
    });
    connect(CBLabels, &QCheckBox::clicked, this, [this](bool checked) {
        Act([this, checked] {
            logic_.CBLabels.checked = checked;
            logic_.CBLabelsClick();
        });
    });
    // Only recorded, without Act: the box already shows its new mark and no handler of logic_ is
    // called.
    connect(CheckBoxDuplex, &QCheckBox::clicked, this, [this](bool checked) { logic_.CheckBoxDuplex.checked = checked; });
    connect(AvailPrintersCB, &QComboBox::activated, this,
            [this](int i) { Act([this, i] { logic_.AvailPrintersCBChange(i); }); });
    connect(PaperBinFirstPageCB, &QComboBox::activated, this,
            [this](int i) { Act([this, i] { logic_.PaperBinFirstPageCBChange(i); }); });
    connect(PaperBinOtherPagesCB, &QComboBox::activated, this,
            [this](int i) { Act([this, i] { logic_.PaperBinOtherPagesCBChange(i); }); });
    connect(DriveComboBox1, &QComboBox::activated, this,
            [this](int i) { Act([this, i] { logic_.DriveComboBox1Click(i); }); });
    connect(PrintFileNameEB, &QLineEdit::textEdited, this, [this](const QString& text) {
        Act([this, text] {
            // The box shows its text in capitals, as the names are stored.
            const std::string upper = rtl::AnsiUpperCase(rtl::FromQString(text));
            logic_.PrintFileNameEBChange(upper);
        });
    });
    connect(PrintFilePathDLB, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        // Copied out before Act, because ShowState refills the list and deletes this item.
        const std::string folder = rtl::FromQString(item->data(kFolderRole).toString());
        Act([this, folder] { logic_.PrintFilePathDLBChange(folder); });
    });
    connect(OKBB, &QPushButton::clicked, this, [this] { Act([this] { OKBBClick(); }); });
    connect(CancelBB, &QPushButton::clicked, this, [this] { Act([this] { CancelBBClick(); }); });

    PrintFileNameEB->installEventFilter(this);
    PrintFilePathDLB->installEventFilter(this);
    // "=" anywhere in the dialog, before the control with the focus sees it.
    qApp->installEventFilter(this);
    forms::IgnoreMouseWheel(*this);

    ShowState();
    FormInitOk = true;
}

TPrntDefF::~TPrntDefF() {
    // qApp is null once the application object is gone, and then there is no filter left to take
    // off.
    if (qApp) qApp->removeEventFilter(this);
    if (PrntDefF == this) PrntDefF = nullptr;
}

// The way from a user's act into logic_ and back. The whole dialog is redrawn because one choice
// may enable, hide or refill other controls. Focus comes last: a control that is still disabled or
// hidden cannot take it, so ShowState has to bring it up first.
void TPrntDefF::Act(const std::function<void()>& handler) {
    ui::Guarded(handler);
    ShowState();
    ApplyFocusRequest();
}

void TPrntDefF::ApplyFocusRequest() {
    if (logic_.FocusRequest.empty()) return;
    // The request is a control's object name, so the names set in the constructor must match those
    // logic_ uses. It is cleared before the target is checked, so an unknown name is dropped and
    // not tried again at each Act.
    QWidget* target = findChild<QWidget*>(Q(logic_.FocusRequest));
    logic_.FocusRequest.clear();
    if (!target) return;
    // After the event that asked for it has ended, so that a focus change under way
    // does not take it away again.
    QTimer::singleShot(0, target, [target] { target->setFocus(); });
}

void TPrntDefF::FillFolderTree() {
    const QSignalBlocker quiet(PrintFilePathDLB);
    PrintFilePathDLB->clear();
    const std::string folder = logic_.Folder;
    // Without a folder the list stays empty.
    if (folder.empty()) return;
    // The folder's ancestors from its root down, then its sub-folders.
    std::vector<std::string> chain;
    // From C:\DATA\REP the chain becomes C:\, C:\DATA, C:\DATA\REP: each parent is put in front of
    // the folders found so far.
    for (std::string f = folder;;) {
        chain.insert(chain.begin(), f);
        const std::string up = fs::ExtractFileDir(fs::ExcludeTrailingPathDelimiter(f));
        // A result of two characters is a bare drive such as "C:", which on Windows means that
        // drive's current folder; the backslash makes it the root.
        const std::string parent = up.size() == 2 ? up + "\\" : up;
        // The root leads back to itself, so a parent that is not shorter ends the climb; without
        // this test the loop would not stop.
        if (parent.empty() || parent.size() >= f.size()) break;
        f = parent;
    }
    int depth = 0;
    for (const std::string& f : chain) {
        const std::string shown = depth == 0 ? f : fs::ExtractFileName(fs::ExcludeTrailingPathDelimiter(f));
        // Built with the list as its parent, the item is appended to it and owned by it. The root
        // keeps its full path as text, and each level below is indented by two more spaces.
        auto* item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + Q(shown), PrintFilePathDLB);
        item->setData(kFolderRole, Q(f));
        ++depth;
    }
    // The last folder of the chain is the chosen one, row 2 in the example of three folders.
    PrintFilePathDLB->setCurrentRow(static_cast<int>(chain.size()) - 1);
    // depth now equals the length of the chain, so the sub-folders stand one level below the
    // chosen folder, at six spaces after a chain of three.
    for (const fs::FoundFile& sub : fs::FindFiles(fs::IncludeTrailingPathDelimiter(folder) + "*", true)) {
        if (!sub.isFolder) continue;
        auto* item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + Q(sub.name), PrintFilePathDLB);
        item->setData(kFolderRole, Q(fs::IncludeTrailingPathDelimiter(folder) + sub.name));
    }
}

void TPrntDefF::ShowState() {
    // Copies one way only, from logic_ to the widgets, and may run at any time, also while the
    // dialog is hidden. A new control that logic_ governs needs its line here, or it will not
    // follow the state.
    setWindowTitle(Q(logic_.Caption));
    ShowGroup(PrinterFileScreenRG, logic_.PrinterFileScreenRG);
    ShowGroup(DelAppPrintFileExitRG, logic_.DelAppPrintFileExitRG);
    ShowControl(PrinterGB, logic_.PrinterGB);
    ShowCombo(AvailPrintersCB, logic_.AvailPrintersCB);
    ShowGroup(PrintOrientationRG, logic_.PrintOrientationRG);
    ShowGroup(DataOrTextRG, logic_.DataOrTextRG);
    ShowCheck(CBEmail, logic_.CBEmail);
    ShowCheck(CBLabels, logic_.CBLabels);
    ShowCheck(CheckBoxDuplex, logic_.CheckBoxDuplex);
    ShowCombo(DriveComboBox1, logic_.DriveComboBox1);
    ShowControl(PrintFilePathDLB, logic_.PrintFilePathDLB);
    FillFolderTree();
    {
        const QSignalBlocker quiet(PrintFileNameEB);
        // setText moves the cursor to the end and drops the undo history, so the text is replaced
        // only where it differs, as when small letters were typed and logic_ holds capitals.
        if (PrintFileNameEB->text() != Q(logic_.PrintFileNameEB.text)) PrintFileNameEB->setText(Q(logic_.PrintFileNameEB.text));
        ShowControl(PrintFileNameEB, logic_.PrintFileNameEB);
    }
    PrintFileL->setText(Q(logic_.PrintFileL));
    ShowControl(PaperBinGB, logic_.PaperBinGB);
    ShowCombo(PaperBinFirstPageCB, logic_.PaperBinFirstPageCB);
    ShowCombo(PaperBinOtherPagesCB, logic_.PaperBinOtherPagesCB);
    ShowControl(OKBB, logic_.OKBB);
}

void TPrntDefF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // FormInitOk, set at the end of the constructor, is taken back at the first showing only,
    // while FormShow of logic_ runs at each one.
    if (!activated_) {
        activated_ = true;
        FormInitOk = false;
    }
    Act([this] { logic_.FormShow(); });
}

bool TPrntDefF::eventFilter(QObject* watched, QEvent* event) {
    // The filter on the application sees the events of other windows too. isAncestorOf is false
    // across windows, so a message box above this dialog gets its keys untouched.
    auto* widget = qobject_cast<QWidget*>(watched);
    const bool ours = widget && (widget == this || isAncestorOf(widget));
    if (!ours) return false;
    if (event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // The "=" is dropped only when logic_ takes it as its debug key; otherwise it goes on to
        // the test for the name box and, if that lets it pass, to the control.
        if (text == QLatin1String("=") && DebugKey()) return true;
        // Keys without text, such as the arrows, skip the test and reach the box.
        if (watched == PrintFileNameEB && text.size() == 1) {
            const char key = rtl::FromQString(text)[0];
            if (IsRefusedNameKey(key)) {
                Act([this, key] { logic_.PrintFileNameEBKeyPress(key); });
                return true;  // the key is dropped
            }
        }
    } else if (event->type() == QEvent::FocusOut && !inExit_ && isVisible()) {
        // Only a move inside the dialog leaves a control: the window losing the focus,
        // a popup or a message box does not.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
        // The focus must have gone to another control of the dialog (not away with it).
        QWidget* next = QApplication::focusWidget();
        // Moving to CancelBB runs no exit check, so a name that would be refused does not stand in
        // the way of cancelling.
        if (!next || next == CancelBB || !isAncestorOf(next)) return false;
        if (watched == PrintFileNameEB) {
            PrintFileNameEBExit();
        } else if (watched == PrintFilePathDLB) {
            PrintFilePathDLBExit(next);
        }
    }
    return false;
}

// ---- Requests ----------------------------------------------------------------------------------

void TPrntDefF::GetPrinterInfo(int mode, int rptNum) {
    // Reset for each request, because the same form can serve several and would otherwise keep the
    // last answer.
    closedBy_ = ClosedBy::Nothing;
    const bool show = logic_.BeginRequest(mode, rptNum);
    // Done even when the dialog is not shown, so that the widgets match what BeginRequest left in
    // logic_.
    ShowState();
    if (!show) return;
    ui::ShowModal(*this);
    // OK and Cancel have already told logic_ through their own handlers. Nothing is left here when
    // the window was closed another way, such as Esc or its close box, and then logic_ hears of it
    // now.
    if (closedBy_ == ClosedBy::Nothing) logic_.FrameClose();
    ShowState();
}

bool TPrntDefF::GetPrintTBInfo() { return logic_.GetPrintTBInfo(); }
void TPrntDefF::GetDefaults() { logic_.GetDefaults(); }

bool TPrntDefF::EmailSetup(const std::vector<std::string>& values, int highIndex) {
    TBESKEmlF form(this);
    form.FillFromValues(values, highIndex);
    ui::ShowModal(form);
    // Answers whether the settings were written, not how the form was closed.
    return form.Saved();
}

void TPrntDefF::NoPgmOrDataDir(bool& ok) { TPrntDefLogic::NoPgmOrDataDir(ok); }
// The leading :: picks the free function; without it this method, and those below that share a
// free function's name, would call themselves without end.
bool TPrntDefF::CreatePrintWSid() { return ::CreatePrintWSid(); }

std::string TPrntDefF::GetTimeName(std::int64_t& n) { return ::GetTimeName(n); }
std::string TPrntDefF::StarPlus(const std::string& name) { return ::StarPlus(name); }
std::string TPrntDefF::DoPrintPathFileName(const std::string& folder, const std::string& name) {
    return ::DoPrintPathFileName(folder, name);
}
bool TPrntDefF::DoesPrintFileExist(const std::string& name) { return ::DoesPrintFileExist(name); }

bool TPrntDefF::IsPrintFileNameOK(std::string& name) {
    const bool ok = logic_.IsPrintFileNameOK(name);
    // Redrawn directly, not through Act, so a focus request raised by the check waits for the next
    // Act.
    ShowState();
    return ok;
}

bool TPrntDefF::EditFileName(const std::string& name) {
    // EditFileNameFault gives a message for a refused name and nothing for an accepted one; this
    // method adds only the message box.
    if (const auto fault = EditFileNameFault(name)) {
        ui::MessageDlg(*fault, ui::mtError, {ui::mbOK});
        return false;
    }
    return true;
}

bool TPrntDefF::DoViewer() { return logic_.DoViewer(); }

// ---- Controls ---------------------------------------------------------------------------------------

void TPrntDefF::OKBBClick() {
    // When logic_ says no the dialog stays open, and the Act around this call shows whatever
    // logic_ changed.
    if (!logic_.OKBBClick()) return;
    // Set before done ends the modal loop, since GetPrinterInfo reads it as soon as ShowModal
    // returns.
    closedBy_ = ClosedBy::Ok;
    done(ui::mrOk);
}

void TPrntDefF::CancelBBClick() {
    logic_.CancelBBClick();
    closedBy_ = ClosedBy::Cancel;
    done(ui::mrCancel);
}

bool TPrntDefF::PrintFileNameEBExit() {
    // While this is set, eventFilter ignores focus-outs. The handler may move the focus itself,
    // and so may ShowState by disabling or hiding the focused control; without the flag that would
    // start another exit check inside this one.
    inExit_ = true;
    bool ok = true;
    Act([this, &ok] { ok = logic_.PrintFileNameEBExit(); });
    inExit_ = false;
    return ok;
}

void TPrntDefF::PrintFilePathDLBChange(const std::string& folder) {
    Act([this, folder] { logic_.PrintFilePathDLBChange(folder); });
}

bool TPrntDefF::PrintFilePathDLBExit(QWidget* newFocus) {
    inExit_ = true;
    bool ok = true;
    // logic_ is given a name, not a widget: leaving the tree for a destination button passes
    // "PrinterFileScreenRG", whichever button of the group it was.
    const std::string target = ComponentName(newFocus);
    Act([this, &ok, target] { ok = logic_.PrintFilePathDLBExit(target); });
    inExit_ = false;
    return ok;
}

bool TPrntDefF::DebugKey() {
    // Stays false unless logic_ says it took the key, and eventFilter then lets the key go on.
    bool taken = false;
    Act([this, &taken] { taken = logic_.DebugKeyPress(); });
    return taken;
}
