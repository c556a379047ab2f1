/*
 * Builds and drives the form the imports share, shaped by the TKind that a derived form hands
 * over. The format file's name decides whether the editor's widgets are made. On the first showing
 * the saved format is read, and its length picks the editor or the conversion screen. Edits live
 * in FormatLB until SaveAllFields writes them, and the enabled SaveFileDefBB is the mark that some
 * are unsaved. A conversion gets its run from MakeRun, and Drive steps it on a timer while the
 * rest of the form is disabled.
 */
#include "maintenance/imports/forms/ImportFormKit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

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

// Each format list item carries its field number and layout under these roles, so saving does not
// depend on the text shown.
constexpr int kFieldRole = Qt::UserRole, kLayoutRole = Qt::UserRole + 1;

}  // namespace

TImportF::TImportF(TKind kind, QWidget* owner) : QDialog(owner), kind_(std::move(kind)) {
    Build();
    FormCreate();
}

TImportF::~TImportF() = default;

void TImportF::Build() {
    const bool editor = !kind_.formatFile.empty();
    setObjectName(Q(kind_.name));
    setWindowTitle(Q(kind_.caption));
    auto* layout = new QVBoxLayout(this);
    MainMenu1 = new QMenuBar(this);
    QMenu* file = MainMenu1->addMenu("&File");
    Exit1 = file->addAction("E&xit");
    Exit1->setObjectName("Exit1");
    QMenu* options = MainMenu1->addMenu("&Options");
    if (editor) {
        EditFormat1 = options->addAction("&Edit the file format");
        EditFormat1->setObjectName("EditFormat1");
    }
    ConvertFile1 = options->addAction("&Convert a file");
    ConvertFile1->setObjectName("ConvertFile1");
    Viewfile1 = options->addAction("&View file");
    Viewfile1->setObjectName("Viewfile1");
    QMenu* help = MainMenu1->addMenu("&Help");
    QuorvantHelp1 = help->addAction("&Quorvant Help");
    QuorvantHelp1->setObjectName("QuorvantHelp1");
    About1 = help->addAction("&About");
    About1->setObjectName("About1");
    layout->setMenuBar(MainMenu1);

    auto* top = new QHBoxLayout;
    const auto button = [this](QPushButton*& b, const char* name, const char* text, QHBoxLayout* row) {
        b = new QPushButton(text, this);
        b->setObjectName(name);
        // Enter in a dialog's line edit presses an auto-default button; this keeps it from
        // starting a conversion or closing the form.
        b->setAutoDefault(false);
        row->addWidget(b);
    };
    if (editor) {
        button(EditFormatsBB, "EditFormatsBB", "&Edit Format", top);
        button(ConvertFileBB, "ConvertFileBB", "&Convert File", top);
        button(SaveFileDefBB, "SaveFileDefBB", "&Save format", top);
    }
    button(ConvertBB, "ConvertBB", "&Run Conversion", top);
    top->addStretch();
    button(ExitBB, "ExitBB", "E&xit", top);
    layout->addLayout(top);

    InputGB = new QGroupBox(" Input File ", this);
    InputGB->setObjectName("InputGB");
    auto* input = new QHBoxLayout(InputGB);
    InPutFileEB = new QLineEdit(Q(imports::NoInputFile), InputGB);
    InPutFileEB->setObjectName("InPutFileEB");
    InPutFileEB->setMinimumWidth(InPutFileEB->fontMetrics().averageCharWidth() * 48);
    InputB = new QPushButton("&Browse", InputGB);
    InputB->setObjectName("InputB");
    InputB->setAutoDefault(false);
    input->addWidget(InPutFileEB, 1);
    input->addWidget(InputB);
    layout->addWidget(InputGB);

    auto* progress = new QHBoxLayout;
    ProgressPB = new QProgressBar(this);
    ProgressPB->setObjectName("ProgressPB");
    // Thousandths instead of bytes, because the bar takes an int and a large file's size would not
    // fit.
    ProgressPB->setRange(0, 1000);
    button(CancelBB, "CancelBB", "Cancel", progress);
    progress->insertWidget(0, ProgressPB, 1);
    layout->addLayout(progress);
    ProgressPB->hide();
    CancelBB->hide();

    RecNumL = new QLabel(this);
    RecNumL->setObjectName("RecNumL");
    RecNumL->setWordWrap(true);
    // The run's closing text can include its reject line; plain text keeps Qt from looking for
    // markup in it.
    RecNumL->setTextFormat(Qt::PlainText);
    layout->addWidget(RecNumL);

    if (editor) {
        auto* lists = new QHBoxLayout;
        auto* left = new QVBoxLayout;
        Label9 = new QLabel("Click on fields below to add to your format definition", this);
        Label9->setObjectName("Label9");
        ListBox2 = new QListWidget(this);
        ListBox2->setObjectName("ListBox2");
        // The row becomes the field number in ListBox2Click, so this list must keep the order of
        // kind_.fields and stay unsorted.
        for (std::size_t i = 0; i < kind_.fieldCount; ++i) ListBox2->addItem(Q(kind_.fields[i]));
        left->addWidget(Label9);
        left->addWidget(ListBox2);
        auto* right = new QVBoxLayout;
        Label4 = new QLabel("Double click to remove item", this);
        Label4->setObjectName("Label4");
        Label2 = new QLabel(this);
        Label2->setObjectName("Label2");
        FormatLB = new QListWidget(this);
        FormatLB->setObjectName(Q(kind_.listName));
        auto* moves = new QHBoxLayout;
        UpBB = new QPushButton("&Up", this);
        UpBB->setObjectName(Q(kind_.upName));
        UpBB->setAutoDefault(false);
        DownBB = new QPushButton("&Down", this);
        DownBB->setObjectName(Q(kind_.downName));
        DownBB->setAutoDefault(false);
        moves->addWidget(UpBB);
        moves->addWidget(DownBB);
        moves->addStretch();
        right->addWidget(Label4);
        right->addWidget(Label2);
        right->addWidget(FormatLB);
        right->addLayout(moves);
        lists->addLayout(left, 3);
        lists->addLayout(right, 2);
        layout->addLayout(lists, 1);

        connect(EditFormatsBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { ShowEditFormatScreen(); }));
        connect(EditFormat1, &QAction::triggered, this, ui::GuardedSlot([this] { ShowEditFormatScreen(); }));
        connect(ConvertFileBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { ShowConvertScreen(); }));
        connect(SaveFileDefBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { SaveFileDefBBClick(); }));
        // A click on the field already selected counts too, which lets the filler be added several
        // times in a row.
        connect(ListBox2, &QListWidget::itemClicked, this,
                [this](QListWidgetItem* item) { ui::Guarded([this, item] { ListBox2Click(ListBox2->row(item)); }); });
        connect(FormatLB, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
            ui::Guarded([this, item] {
                // FormatLBDblClick removes the current row, so the item clicked has to be made
                // current first.
                FormatLB->setCurrentItem(item);
                FormatLBDblClick();
            });
        });
        connect(UpBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { UpBBClick(); }));
        connect(DownBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { DownBBClick(); }));
        connect(ConvertFile1, &QAction::triggered, this, ui::GuardedSlot([this] { ShowConvertScreen(); }));
    }
    layout->addStretch();

    connect(Exit1, &QAction::triggered, this, [this] { close(); });
    connect(ExitBB, &QPushButton::clicked, this, [this] {
        if (kind_.beepOnExit) QApplication::beep();
        close();
    });
    connect(ConvertBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { ConvertBBClick(); }));
    connect(InputB, &QPushButton::clicked, this, ui::GuardedSlot([this] { InputBClick(); }));
    connect(CancelBB, &QPushButton::clicked, this, [this] { CancelBBClick(); });
    connect(Viewfile1, &QAction::triggered, this, ui::GuardedSlot([this] { Viewfile1Click(); }));
    connect(QuorvantHelp1, &QAction::triggered, this, ui::GuardedSlot([] { ShowQuorvantHelp(); }));
    connect(About1, &QAction::triggered, this, ui::GuardedSlot([this] { About1Click(); }));
}

// Hides both screens until FormActivate picks one. The save button starts disabled because
// ShowConvertScreen takes an enabled one for unsaved edits.
void TImportF::FormCreate() {
    if (SaveFileDefBB) {
        SaveFileDefBB->hide();
        SaveFileDefBB->setEnabled(false);
    }
    ConvertBB->hide();
    ConvertBB->setEnabled(false);
    InputGB->hide();
    EditorShown(false);
    FormInitOk = true;
}

// Show events can come more than once, and only the first may pick a screen. This waits for the
// showing because listing the format calls the virtual EntryText, which would not reach the
// derived form from the base constructor.
void TImportF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!activated_) {
        activated_ = true;
        ui::Guarded([this] { FormActivate(); });
    }
}

void TImportF::closeEvent(QCloseEvent* event) {
    // A run in progress ends by its Cancel, never under it.
    if (running_) event->ignore();
    else QDialog::closeEvent(event);
}

// Escape comes through here and not through closeEvent, so a run in progress needs the same guard
// in both places.
void TImportF::reject() {
    if (!running_) QDialog::reject();
}

void TImportF::FormActivate() {
    FormInitOk = false;
    if (kind_.formatFile.empty()) {
        ShowConvertScreen();
        return;
    }
    if (!ReadFmtFile()) return;
    ListFormat();
    // "%0%2%" has 5 characters and goes to the conversion screen; "%10%" has 4 and opens the
    // editor.
    if (Format.size() < imports::MinFormatLength) ShowEditFormatScreen();
    else ShowConvertScreen();
}

bool TImportF::ReadFmtFile() { return imports::ReadFmtFile(DataPath, kind_.formatFile, Format); }

// A number outside the field list gives an empty name; with a field count of 0 the null field list
// is never read.
std::string TImportF::FieldName(int field) const {
    if (field < 0 || static_cast<std::size_t>(field) >= kind_.fieldCount) return {};
    return imports::FieldShortName(kind_.fields[field]);
}

std::string TImportF::EntryText(const imports::TFormatEntry& entry) const { return FieldName(entry.field); }

bool TImportF::MayAdd(int, int&) { return true; }

// Does not mark the format as changed, because ListFormat also fills the list through it; a click
// on a field calls FormatChanged itself.
void TImportF::AddEntry(const imports::TFormatEntry& entry) {
    auto* item = new QListWidgetItem(Q(EntryText(entry)));
    item->setData(kFieldRole, entry.field);
    item->setData(kLayoutRole, entry.layout);
    FormatLB->addItem(item);
}

void TImportF::ListFormat() {
    if (!FormatLB) return;
    FormatLB->clear();
    // Entries beyond this import's field list are left out, and a negative number falls out with
    // them, since the cast makes it huge. The next save writes the format without them.
    for (const imports::TFormatEntry& e : imports::FormatEntries(Format, kind_.maxEntries, kind_.dateFields))
        if (static_cast<std::size_t>(e.field) < kind_.fieldCount) AddEntry(e);
}

// The order shown is the order saved. A form without an editor has no list and gives no entries.
std::vector<imports::TFormatEntry> TImportF::ListedEntries() const {
    std::vector<imports::TFormatEntry> entries;
    for (int i = 0; FormatLB && i < FormatLB->count(); ++i)
        entries.push_back({FormatLB->item(i)->data(kFieldRole).toInt(), FormatLB->item(i)->data(kLayoutRole).toInt()});
    return entries;
}

void TImportF::ShowFieldCount() { Label2->setText(QString::number(FormatLB->count()) + " fields"); }

void TImportF::FormatChanged() {
    ShowFieldCount();
    SaveFileDefBB->setEnabled(true);
}

// The casts give the initializer list one element type, and the null test covers a form without an
// editor.
void TImportF::EditorShown(bool shown) {
    for (QWidget* w : {static_cast<QWidget*>(Label9), static_cast<QWidget*>(ListBox2), static_cast<QWidget*>(Label4),
                       static_cast<QWidget*>(Label2), static_cast<QWidget*>(FormatLB), static_cast<QWidget*>(UpBB),
                       static_cast<QWidget*>(DownBB)})
        if (w) w->setVisible(shown);
}

void TImportF::ShowEditFormatScreen() {
    if (kind_.formatFile.empty()) return;
    // A failed read returns before any widget is changed, so the screen shown before stays.
    if (!ReadFmtFile()) return;
    ListFormat();
    RecNumL->clear();
    RecNumL->hide();
    ConvertBB->hide();
    InputGB->hide();
    ShowFieldCount();
    EditorShown(true);
    EditFormatsBB->setEnabled(false);
    ConvertFileBB->setEnabled(true);
    SaveFileDefBB->show();
    // The list now equals the file just read, so there is nothing to save or to ask about.
    SaveFileDefBB->setEnabled(false);
}

void TImportF::ShowConvertScreen() {
    const bool editor = !kind_.formatFile.empty();
    // Cancel stays in the editor, and so does Yes when fields are missing or the file cannot be
    // written. No goes on, and reading the format file again below drops the edits.
    if (editor && SaveFileDefBB->isEnabled()) {
        const ui::ModalResult answer =
            ui::MessageDlg("Do you want to save the changes you made in the file definitions?", ui::mtConfirmation,
                           ui::mbYesNoCancel);
        if (answer == ui::mrCancel) return;
        if (answer == ui::mrYes && !SaveAllFields()) return;
        SaveFileDefBB->setEnabled(false);
    }
    if (editor) {
        ConvertFileBB->setEnabled(false);
        EditFormatsBB->setEnabled(true);
        SaveFileDefBB->hide();
    }
    InPutFileEB->setText(Q(rtl::Trim(ReadHostValue(kind_.registryValue))));
    EditorShown(false);
    if (editor) {
        if (!ReadFmtFile()) return;
        ListFormat();
    }
    // Without an editor no format is read here, so its length must not decide whether a conversion
    // is offered.
    if (!editor || Format.size() >= imports::MinFormatLength) {
        InputGB->show();
        ConvertBB->show();
        ConvertBB->setEnabled(true);
    } else {
        ui::ShowMessage("You must create the file format definition before you can import from a file.");
        EditFormatsBB->setFocus();
    }
}

// Compares field numbers, so a date field is found whatever its layout. The filler may be listed
// repeatedly. The message is shown here, and callers just stop.
bool TImportF::IsThisADup(int field) {
    if (field == kind_.filler) return false;
    const std::string name = FieldName(field);
    for (const imports::TFormatEntry& e : ListedEntries()) {
        if (e.field != field) continue;
        ui::ShowMessage("You have a " + name + " in your definition list.");
        return true;
    }
    return false;
}

// The duplicate and limit tests come before MayAdd because that may open the date dialog, which
// should not be asked for an entry that is refused anyway. The layout stays 0 unless MayAdd sets
// it.
void TImportF::ListBox2Click(int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= kind_.fieldCount) return;
    if (IsThisADup(row)) return;
    // The format may hold no more entries than a run reads.
    if (static_cast<std::size_t>(FormatLB->count()) >= kind_.maxEntries) {
        ui::ShowMessage("Your definition list already holds " + std::to_string(kind_.maxEntries) + " fields.");
        return;
    }
    imports::TFormatEntry entry{row, 0};
    if (!MayAdd(row, entry.layout)) return;
    AddEntry(entry);
    FormatChanged();
}

void TImportF::UpBBClick() {
    const int row = FormatLB->currentRow();
    if (row <= 0) return;
    // The item is taken out before the insertion: one from row 3 goes back in at row 2, with its
    // field number and layout. Selecting it again lets repeated clicks move it further.
    FormatLB->insertItem(row - 1, FormatLB->takeItem(row));
    FormatLB->setCurrentRow(row - 1);
    SaveFileDefBB->setEnabled(true);
}

void TImportF::DownBBClick() {
    const int row = FormatLB->currentRow();
    if (row < 0 || row + 1 >= FormatLB->count()) return;
    // Once the item of row 2 is out, its lower neighbour stands at row 2, so inserting at 3 puts
    // it below.
    FormatLB->insertItem(row + 1, FormatLB->takeItem(row));
    FormatLB->setCurrentRow(row + 1);
    SaveFileDefBB->setEnabled(true);
}

void TImportF::FormatLBDblClick() {
    const int row = FormatLB->currentRow();
    if (row < 0) return;
    // takeItem gives up the list's ownership, so the item must be deleted here.
    delete FormatLB->takeItem(row);
    FormatChanged();
}

// Format changes only after the file was written, so a failure leaves it at the text saved before.
// The save button is left to the callers, which disable it after success.
bool TImportF::SaveAllFields() {
    const std::vector<imports::TFormatEntry> entries = ListedEntries();
    if (const std::string missing = MissingFields(entries); !missing.empty()) {
        ui::ShowMessage(missing);
        return false;
    }
    const std::string format = imports::FormatText(entries);
    if (!imports::SaveToFmtFile(DataPath, kind_.formatFile, format)) return false;
    Format = format;
    return true;
}

void TImportF::SaveFileDefBBClick() {
    if (SaveAllFields()) SaveFileDefBB->setEnabled(false);
}

void TImportF::InputBClick() {
    const std::optional<std::string> path =
        ui::OpenFileName("Open", DataPath, "Text files|*.txt;*.tab;*.csv|All files|*.*");
    // Leaving the file dialog without a choice also drops the earlier one, and ConvertBBClick
    // recognises this text as no selection.
    if (!path) {
        InPutFileEB->setText(Q(imports::NoInputFile));
        InputName = imports::NoInputFile;
        return;
    }
    InPutFileEB->setText(Q(*path));
    EditInputFile();
}

// InputName changes only for a file that exists; the conversion itself takes the text of the input
// line.
bool TImportF::EditInputFile() {
    const std::string text = S(InPutFileEB->text());
    if (fs::FileExists(text)) {
        InputName = text;
        return true;
    }
    ui::ShowMessage("The file " + text + " does not exist!");
    return false;
}

// Returns only when the run has ended. The nested event loop lets repaints and a Cancel click
// through between two steps.
void TImportF::Drive(imports::TImportRun& run) {
    // Every control but Cancel waits for the run's end.
    std::vector<QWidget*> disabled;
    // Only controls enabled now are collected, all before the first is disabled, so that those
    // already disabled, such as ConvertFileBB, stay so afterwards.
    for (QWidget* w : findChildren<QWidget*>())
        if (w->isEnabled() && w != CancelBB && w != ProgressPB && !w->isWindow()) disabled.push_back(w);
    for (QWidget* w : disabled) w->setEnabled(false);
    CancelBB->setEnabled(true);
    running_ = true;
    QEventLoop loop;
    QTimer timer;
    // An interval of 0 fires as soon as the waiting window events are handled, so the run loses no
    // time between steps.
    timer.setInterval(0);
    connect(&timer, &QTimer::timeout, &loop, [&] {
        const bool more = run.Step(imports::TImportRun::LinesPerStep);
        // An empty input would divide by zero. Multiplying first keeps the fraction: 3,000,000 of
        // 12,000,000 bytes gives 250, where dividing first would give 0.
        if (run.InputSize() > 0)
            ProgressPB->setValue(static_cast<int>(run.BytesRead() * 1000 / run.InputSize()));
        RecNumL->setText(Q(std::to_string(run.LinesRead()) + " Records processed  " +
                           std::to_string(run.RecordsImported()) + " Records imported"));
        RecNumL->show();
        // Shown only when a step leaves work over, so an input finished in one step never flashes
        // the bar and Cancel.
        if (more && !ProgressPB->isVisible()) {
            ProgressPB->show();
            CancelBB->show();
        }
        if (OnProgress) OnProgress();
        if (!more) {
            timer.stop();
            loop.quit();
        }
    });
    timer.start();
    loop.exec();
    running_ = false;
    ProgressPB->hide();
    CancelBB->hide();
    for (QWidget* w : disabled) w->setEnabled(true);
}

// Sets just the run's flag; Drive's loop goes on until Step answers false, and the form cannot be
// closed before that.
void TImportF::CancelBBClick() {
    if (running_ && run_) run_->Cancel();
}

void TImportF::ConvertBBClick() {
    if (running_) return;
    RecNumL->clear();
    RecNumL->hide();
    // Catches only the placeholder text; a blank or missing file is reported by the run's own
    // ConvertBBClick.
    if (rtl::Trim(S(InPutFileEB->text())) == imports::NoInputFile) {
        ui::ShowMessage("Please select a tab-delimited file.");
        InputB->setFocus();
        return;
    }
    // Each conversion gets a new run, so its counters start at 0; the finished one is kept until
    // this replaces it.
    run_ = MakeRun();
    const auto ask = PrintingChoices ? PrintingChoices
                                     : std::function<void(int, int)>([this](int mode, int rptNum) {
                                           AskPrinterInfo(this, mode, rptNum);
                                       });
    if (!run_->ConvertBBClick(S(InPutFileEB->text()), ask, [this](imports::TImportRun& run) { Drive(run); })) return;
    // Replaces the last progress text of Drive with the run's own, which adds the reject line when
    // there is one.
    RecNumL->setText(Q(run_->CounterText()));
    RecNumL->show();
}

// The flag is cleared before the form is built, and the form is shown only if building it set the
// flag again; About1Click works the same way.
void TImportF::Viewfile1Click() {
    FormInitOk = false;
    TViewFileF view(this);
    if (FormInitOk) ui::ShowModal(view);
}

void TImportF::About1Click() {
    FormInitOk = false;
    TAboutqvF about(this);
    if (FormInitOk) ui::ShowModal(about);
}
