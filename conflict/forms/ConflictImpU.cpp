/*
 * Runs a dialog with two screens that share one set of widgets: one edits the ordered list of
 * fields describing an import file, the other picks a file and converts it by that list. The list
 * box holds the layout being edited, while Format holds what was last read from disk, and a
 * conversion uses Format. The enabled state of the save button doubles as the mark for unsaved
 * edits, which the switch to the conversion screen checks. Showing the dialog for the first time
 * reads the layout and picks the screen, and both screens read it again when entered.
 */
#include "conflict/forms/ConflictImpU.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QVBoxLayout>

#include "conflict/forms/TypedText.h"
#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "core/forms/Aboutu.h"
#include "core/forms/PrntDefu.h"
#include "core/forms/ViewFileu.h"
#include "core/forms/WSNamesu.h"
#include "platform/fs/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"

namespace {

QString Q(const std::string& s) { return rtl::ToQString(s); }
std::string S(const QString& s) { return rtl::FromQString(s); }

}  // namespace

// Build has to come first, because FormCreate works on buttons that Build creates. The widgets get
// this dialog or a child of it as parent, so Qt deletes them and the pointers need no cleanup.
TConflictImpF::TConflictImpF(QWidget* owner) : QDialog(owner), Import(DataPath) {
    Build();
    FormCreate();
}

TConflictImpF::~TConflictImpF() = default;

void TConflictImpF::Build() {
    setObjectName("ConflictImpF");
    setWindowTitle("Quorvant    Conflict of Interest Import");
    auto* layout = new QVBoxLayout(this);
    MainMenu1 = new QMenuBar(this);
    QMenu* file = MainMenu1->addMenu("File");
    Exit1 = file->addAction("Exit");
    QMenu* options = MainMenu1->addMenu("Options");
    EditFormat1 = options->addAction("Edit the file format");
    ConvertFile1 = options->addAction("Convert a file");
    Viewfile1 = options->addAction("View file");
    QMenu* help = MainMenu1->addMenu("Help");
    QuorvantHelp1 = help->addAction("Quorvant Help");
    About1 = help->addAction("About");
    layout->setMenuBar(MainMenu1);

    auto* top = new QHBoxLayout;
    // Takes the member pointer by reference, so the call both creates the button and fills in the
    // member. Turning autoDefault off keeps the dialog from treating one of these buttons as the
    // target of the Enter key.
    const auto button = [this, top](QPushButton*& b, const char* name, const char* text) {
        b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        top->addWidget(b);
    };
    button(EditFormatsBB, "EditFormatsBB", "Edit Format");
    button(ConvertFileBB, "ConvertFileBB", "Convert File");
    button(SaveFileDefBB, "SaveFileDefBB", "Save format");
    button(ConvertBB, "ConvertBB", "Run Conversion");
    button(ExitBB, "ExitBB", "Exit");
    layout->addLayout(top);

    InputGB = new QGroupBox(" Input File ", this);
    InputGB->setObjectName("InputGB");
    auto* input = new QHBoxLayout(InputGB);
    InPutFileEB = new QLineEdit(Q(conflict::NoInputFile), InputGB);
    conflict::TakeTypedText(InPutFileEB, 0, false);
    InPutFileEB->setObjectName("InPutFileEB");
    InputB = new QPushButton("Browse", InputGB);
    InputB->setObjectName("InputB");
    input->addWidget(InPutFileEB);
    input->addWidget(InputB);
    layout->addWidget(InputGB);

    RecNumL = new QLabel(this);
    RecNumL->setObjectName("RecNumL");
    Label3 = new QLabel(this);
    Label3->setObjectName("Label3");
    layout->addWidget(RecNumL);
    layout->addWidget(Label3);

    auto* lists = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    Label9 = new QLabel("Click on fields below to add to your format definition", this);
    Label9->setObjectName("Label9");
    ListBox2 = new QListWidget(this);
    ListBox2->setObjectName("ListBox2");
    // The entries go in unsorted and unfiltered, because ListBox2Click uses the clicked row as the
    // index of the field.
    for (const std::string& entry : conflict::ImportFieldEntries) ListBox2->addItem(Q(entry));
    left->addWidget(Label9);
    left->addWidget(ListBox2);
    auto* right = new QVBoxLayout;
    Label4 = new QLabel("Double click to remove item", this);
    Label4->setObjectName("Label4");
    Label2 = new QLabel(this);
    Label2->setObjectName("Label2");
    ConflictLB = new QListWidget(this);
    ConflictLB->setObjectName("ConflictLB");
    ConflictUpBB = new QPushButton("Up", this);
    ConflictUpBB->setObjectName("ConflictUpBB");
    ConflictDownBB = new QPushButton("Down", this);
    ConflictDownBB->setObjectName("ConflictDownBB");
    right->addWidget(Label4);
    right->addWidget(Label2);
    right->addWidget(ConflictLB);
    right->addWidget(ConflictUpBB);
    right->addWidget(ConflictDownBB);
    lists->addLayout(left);
    lists->addLayout(right);
    layout->addLayout(lists);

    connect(Exit1, &QAction::triggered, this, [this] { close(); });
    connect(ExitBB, &QPushButton::clicked, this, [this] {
        QApplication::beep();
        close();
    });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape presses the Exit button, so it beeps and closes as a click does instead of going
    // through QDialog's own reject.
    connect(escape, &QShortcut::activated, ExitBB, &QPushButton::click);
    connect(EditFormatsBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { ShowEditFormatScreen(); }));
    connect(EditFormat1, &QAction::triggered, this, ui::GuardedSlot([this] { ShowEditFormatScreen(); }));
    connect(ConvertFileBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { ShowConvertScreen(); }));
    connect(ConvertFile1, &QAction::triggered, this, ui::GuardedSlot([this] { ShowConvertScreen(); }));
    connect(SaveFileDefBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { SaveFileDefBBClick(); }));
    connect(ConvertBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { ConvertBBClick(); }));
    connect(InputB, &QPushButton::clicked, this, ui::GuardedSlot([this] { InputBClick(); }));
    connect(ListBox2, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ui::Guarded([this, item] { ListBox2Click(ListBox2->row(item)); }); });
    // The handler ignores the item it is given and works on the current row, which the double
    // click has already set.
    connect(ConflictLB, &QListWidget::itemDoubleClicked, this,
            ui::GuardedSlot([this] { ConflictLBDblClick(); }));
    connect(ConflictUpBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { ConflictUpBBClick(); }));
    connect(ConflictDownBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { ConflictDownBBClick(); }));
    connect(Viewfile1, &QAction::triggered, this, ui::GuardedSlot([this] { Viewfile1Click(); }));
    connect(QuorvantHelp1, &QAction::triggered, this, ui::GuardedSlot([] { ShowQuorvantHelp(); }));
    connect(About1, &QAction::triggered, this, ui::GuardedSlot([this] { About1Click(); }));
}

// Puts the form in its state before a layout is known: nothing to save and nothing to run.
// Disabling the save button here also means that a first activation leading straight to the
// conversion screen does not ask about unsaved changes.
void TConflictImpF::FormCreate() {
    SaveFileDefBB->hide();
    SaveFileDefBB->setEnabled(false);
    ConvertBB->hide();
    ConvertBB->setEnabled(false);
    FormInitOk = true;
}

void TConflictImpF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!activated_) {
        // Set before the call, so the first screen is chosen once: a later show, or one arriving
        // while FormActivate still has a message open, leaves the current screen alone.
        activated_ = true;
        ui::Guarded([this] { FormActivate(); });
    }
}

// A layout shorter than the minimum opens the edit screen, one of exactly the minimum or more the
// conversion screen. If the layout can't be read, neither screen is set up.
void TConflictImpF::FormActivate() {
    FormInitOk = false;
    if (!ListFormat()) return;
    if (Format.size() < conflict::MinFormatLength) ShowEditFormatScreen();
    else ShowConvertScreen();
}

// Loads the layout from disk into Format and rebuilds the list from it, so edits not yet saved are
// replaced. When the read fails the list keeps its rows, and callers stop there.
bool TConflictImpF::ListFormat() {
    if (!conflict::ReadFmtFile(DataPath, Format)) return false;
    ConflictLB->clear();
    for (const std::string& name : conflict::GetConflictFields(Format)) ConflictLB->addItem(Q(name));
    return true;
}

void TConflictImpF::ShowFieldCount() { Label2->setText(QString::number(ConflictLB->count()) + " fields"); }

// For edits that add or remove a field. Moves change no count, so they only enable the save button
// themselves.
void TConflictImpF::FormatChanged() {
    ShowFieldCount();
    SaveFileDefBB->setEnabled(true);
}

void TConflictImpF::ShowEditFormatScreen() {
    if (!ListFormat()) return;
    RecNumL->clear();
    RecNumL->hide();
    ConvertBB->hide();
    InputGB->hide();
    ShowFieldCount();
    // The element type is spelled out because the pointers are of different widget classes, from
    // which no common type would be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{ConflictLB, Label2, ListBox2, Label9, Label4, ConflictUpBB,
                                                      ConflictDownBB})
        w->show();
    EditFormatsBB->setEnabled(false);
    ConvertFileBB->setEnabled(true);
    SaveFileDefBB->show();
}

// The question about unsaved edits must come before anything else, because ListFormat further down
// refills the list from disk. Cancel returns with the edit screen and its list untouched.
void TConflictImpF::ShowConvertScreen() {
    if (SaveFileDefBB->isEnabled()) {
        const ui::ModalResult answer =
            ui::MessageDlg("Do you want to save the changes you made in the file definitions?", ui::mtConfirmation,
                           ui::mbYesNoCancel);
        if (answer == ui::mrCancel) return;
        if (answer == ui::mrYes) SaveFileDefBBClick();
    }
    ConvertFileBB->setEnabled(false);
    EditFormatsBB->setEnabled(true);
    // Each entry to this screen replaces the text in the box with the stored path, whatever was
    // picked or typed before.
    InPutFileEB->setText(Q(rtl::Trim(ReadHostValue("ConflictImpPaths"))));
    SaveFileDefBB->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{ConflictLB, Label2, ListBox2, Label9, Label4, ConflictUpBB,
                                                      ConflictDownBB})
        w->hide();
    if (!ListFormat()) return;
    // Tested on the layout just read from disk, not on the list as it was edited. Coming from the
    // edit screen, the file box and the run button are still hidden, so a layout that is too short
    // leaves only the way back, which was enabled above and can therefore take the focus.
    if (Format.size() >= conflict::MinFormatLength) {
        InputGB->show();
        ConvertBB->show();
        ConvertBB->setEnabled(true);
    } else {
        ui::ShowMessage("You must create the file format definition before you can import from a file.");
        EditFormatsBB->setFocus();
    }
}

// Appends the short name at the end of the layout; clicking the same entry again adds it again.
// The row is checked because it comes from a lookup of the item.
void TConflictImpF::ListBox2Click(int row) {
    if (row < 0 || row >= ListBox2->count()) return;
    ConflictLB->addItem(Q(conflict::ImportFieldShortName(row)));
    FormatChanged();
}

void TConflictImpF::ConflictUpBBClick() {
    const int row = ConflictLB->currentRow();
    if (row <= 0) return;
    // takeItem hands over the item without deleting it and insertItem gives it back to the list,
    // so the same item moves. The selection is then set to follow it, which lets repeated clicks
    // carry a field further up.
    ConflictLB->insertItem(row - 1, ConflictLB->takeItem(row));
    ConflictLB->setCurrentRow(row - 1);
    SaveFileDefBB->setEnabled(true);
}

void TConflictImpF::ConflictDownBBClick() {
    const int row = ConflictLB->currentRow();
    if (row < 0 || row + 1 >= ConflictLB->count()) return;
    // The target counts rows after the removal. With three rows and row 1 moving, taking it out
    // brings old row 2 up to row 1, and inserting at 2 puts the field right behind it.
    ConflictLB->insertItem(row + 1, ConflictLB->takeItem(row));
    ConflictLB->setCurrentRow(row + 1);
    SaveFileDefBB->setEnabled(true);
}

void TConflictImpF::ConflictLBDblClick() {
    const int row = ConflictLB->currentRow();
    if (row < 0) return;
    // takeItem ends the list's ownership, so the item has to be deleted here.
    delete ConflictLB->takeItem(row);
    FormatChanged();
}

// Writes the names in list order, which is the order of the fields in the layout. Only a
// successful save clears the mark for unsaved edits and reads Format back, so that it matches the
// file; after a failure the button stays enabled and the edits can be saved again.
void TConflictImpF::SaveFileDefBBClick() {
    std::vector<std::string> names;
    for (int i = 0; i < ConflictLB->count(); ++i) names.push_back(S(ConflictLB->item(i)->text()));
    if (conflict::SaveAllFields(DataPath, names)) {
        SaveFileDefBB->setEnabled(false);
        conflict::ReadFmtFile(DataPath, Format);
    }
}

void TConflictImpF::InputBClick() {
    const std::optional<std::string> path =
        ui::OpenFileName("Open", DataPath, "Text files|*.txt;*.tab|All files|*.*");
    // A cancelled dialog drops the earlier choice too. The placeholder goes back into the box, and
    // ConvertBBClick refuses to run while it is there.
    if (!path) {
        InPutFileEB->setText(Q(conflict::NoInputFile));
        Import.InputName = conflict::NoInputFile;
        return;
    }
    InPutFileEB->setText(Q(*path));
    EditInputFile();
}

// Import.InputName changes only when the file exists; otherwise the text stays in the box for
// correction and the previous name is kept.
bool TConflictImpF::EditInputFile() {
    const std::string text = S(InPutFileEB->text());
    if (fs::FileExists(text)) {
        Import.InputName = text;
        return true;
    }
    ui::ShowMessage("The file " + text + " does not exist!");
    return false;
}

void TConflictImpF::ConvertBBClick() {
    RecNumL->clear();
    RecNumL->hide();
    if (rtl::Trim(S(InPutFileEB->text())) == conflict::NoInputFile) {
        ui::ShowMessage("Please select a tab-delimited file.");
        InputB->setFocus();
        return;
    }
    // The path comes from the box, so one typed by hand or filled in from the stored value is used
    // without passing through EditInputFile. The callback lets the import ask for printer settings
    // with this dialog as the parent.
    Import.ConvertBBClick(S(InPutFileEB->text()), Format,
                          [this](int mode, int rptNum) { AskPrinterInfo(this, mode, rptNum); });
    Label3->hide();
    // The counter is read once the import has returned, so it shows the result of the run and not
    // its progress.
    RecNumL->setText(Q(Import.CounterText()));
    RecNumL->show();
}

void TConflictImpF::Viewfile1Click() {
    // Cleared before the window is constructed, so it is shown only if the flag gets set during
    // construction, as FormCreate does for this form.
    FormInitOk = false;
    TViewFileF view(this);
    if (FormInitOk) ui::ShowModal(view);
}

void TConflictImpF::About1Click() {
    FormInitOk = false;
    TAboutqvF about(this);
    if (FormInitOk) ui::ShowModal(about);
}
