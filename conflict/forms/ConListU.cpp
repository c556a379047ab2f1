/*
 * Gathers the choices for a conflict list in a modal dialog and hands them, as one TListSelection,
 * to the conflict library, which checks them and produces the output. FormCreate has to open the
 * employee table and set its index before the attorney look-ups can be filled or AttorneyName can
 * find a code. Preview and Print share PrintTheList and differ by one flag, while the delimited
 * file goes through a small dialog that asks for its name. Printing choices travel in global
 * variables, so an answer given in advance is copied out of them and put back when the list is
 * printed.
 */
#include "conflict/forms/ConListU.h"

#include <QFormLayout>

#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "conflict/ConflictListPrint.h"
#include "conflict/ConflictLookups.h"
#include "conflict/ConflictText.h"
#include "conflict/forms/TypedText.h"
#include "core/PrntDefLogic.h"
#include "core/QvGlobals.h"
#include "core/forms/FormKit.h"
#include "core/forms/PrntDefu.h"
#include "core/forms/ViewFileu.h"
#include "platform/fs/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"
#include "tables/EmpLists.h"

namespace {

QString Q(const std::string& s) { return rtl::ToQString(s); }
std::string S(const QString& s) { return rtl::FromQString(s); }

// Entry fields in capitals, as the selection compares them.
QLineEdit* Edit(QWidget* parent, const char* name, int maxLength) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    conflict::TakeTypedText(e, maxLength, true);
    return e;
}

}  // namespace

// Walks the typed text in order and takes a letter that is in allowed and not yet in the result,
// so the typing order stays. With "dxd1c" and "CDFGHIPRTUVX" the result is "DXC". The letters in
// allowed have to be capitals, because the typed text is raised before the comparison.
std::string StatusLetters(const std::string& typed, const std::string& allowed) {
    std::string kept;
    for (char c : rtl::UpperCase(typed))
        if (allowed.find(c) != std::string::npos && kept.find(c) == std::string::npos) kept += c;
    return kept;
}

// The caller reads ConListFileOk, not the dialog's result. It starts false and turns true only in
// BitBtnSaveClick, so Exit and Esc both leave without a file.
TCLFileF::TCLFileF(QWidget* owner) : QDialog(owner) {
    setObjectName("CLFileF");
    setWindowTitle("Specify the location of your report");
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel("Provide the drive letter, folder and filename for your conflict list report:", this);
    Label1->setObjectName("Label1");
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    conflict::TakeTypedText(Edit1, 0, false);
    BitBtnSave = new QPushButton("OK", this);
    BitBtnSave->setObjectName("BitBtnSave");
    BitBtnSave->setDefault(true);
    BitBtnExit = new QPushButton("Exit", this);
    BitBtnExit->setObjectName("BitBtnExit");
    layout->addWidget(Label1);
    layout->addWidget(Edit1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtnSave);
    buttons->addWidget(BitBtnExit);
    layout->addLayout(buttons);
    connect(BitBtnSave, &QPushButton::clicked, this, ui::GuardedSlot([this] { BitBtnSaveClick(); }));
    connect(BitBtnExit, &QPushButton::clicked, this, [this] {
        ConListFileOk = false;
        reject();
    });
}

// A name that CheckListFileName turns down leaves the dialog open for another try.
void TCLFileF::BitBtnSaveClick() {
    if (!conflict::CheckListFileName(S(Edit1->text()), ConListFileName)) return;
    ConListFileOk = true;
    accept();
}

// Builds and connects the fields, then calls FormCreate last, because that fills widgets made
// here. The object names are more than labels: FocusField finds a field by them.
TConListF::TConListF(conflict::TConfDM& dm, QWidget* owner) : QDialog(owner), dm_(dm) {
    setObjectName("ConListF");
    setWindowTitle("     Conflict file list");
    // Without the title bar's close button the ways out are the Exit button and Esc, which both
    // end in reject.
    setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    RA1DBLUC = new TLookupCombo("RA1DBLUC", 4, true, this);
    Ra1NameL = new QLabel(this);
    Ra1NameL->setObjectName("Ra1NameL");
    CCADBLUC = new TLookupCombo("CCADBLUC", 4, true, this);
    for (TLookupCombo* l : {RA1DBLUC, CCADBLUC}) {
        l->SetColumnWidths(4, 36);
        l->ColourList();
    }
    CCaNameL = new QLabel(this);
    CCaNameL->setObjectName("CCaNameL");
    // The lengths 12 and 5 match the number of letters the two status fields accept, so each
    // letter fits once.
    MatterStatus1EB = Edit(this, "MatterStatus1EB", 12);
    MatterStatus2EB = Edit(this, "MatterStatus2EB", 5);
    RelationshipEB = Edit(this, "RelationshipEB", 5);
    ClientBegEB = Edit(this, "ClientBegEB", 7);
    MatterBegEB = Edit(this, "MatterBegEB", 7);
    ClientEndEB = Edit(this, "ClientEndEB", 7);
    MatterEndEB = Edit(this, "MatterEndEB", 7);
    fields->addRow("Responsible attorney  (blank for all)", RA1DBLUC);
    fields->addRow("", Ra1NameL);
    fields->addRow("Client coordinating attorney (blank for all)", CCADBLUC);
    fields->addRow("", CCaNameL);
    fields->addRow("Matter status 1 (blank for all)  (CDFGHIPRTUVX)", MatterStatus1EB);
    fields->addRow("Matter status 2 (blank for all)  (CDFNR)", MatterStatus2EB);
    fields->addRow("Relationship code (blank for all)", RelationshipEB);
    auto* begin = new QHBoxLayout;
    begin->addWidget(ClientBegEB);
    begin->addWidget(MatterBegEB);
    fields->addRow("Client-matter code   Beginning", begin);
    auto* end = new QHBoxLayout;
    end->addWidget(ClientEndEB);
    end->addWidget(MatterEndEB);
    fields->addRow("Ending", end);
    layout->addLayout(fields);
    SortByRG = new forms::RadioGroup("SortByRG", " Sort list by ", {"Matter code", "Last name", "Relationship code"}, this);
    SortByRG->SetItemIndex(0);
    layout->addWidget(SortByRG);
    auto* buttons = new QHBoxLayout;
    // Takes the button member by reference, so that one helper creates, names and places it.
    // Auto-default is off, so that Enter in a field does not press one of these buttons.
    const auto button = [this, buttons](QPushButton*& b, const char* name, const char* text) {
        b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        buttons->addWidget(b);
    };
    button(ChangePrintBB, "ChangePrintBB", "Print setup");
    button(ConListRunBB, "ConListRunBB", "Preview");
    button(PrintBB, "PrintBB", "Print");
    button(ConListDelimitedBB, "ConListDelimitedBB", "Delimited file");
    button(ConListExitBB, "ConListExitBB", "Exit");
    layout->addLayout(buttons);
    forms::IgnoreMouseWheel(*this);

    // textEdited fires for typing but not for setText, so writing the filtered text back does not
    // call the handler again. The second status field works the same way.
    connect(MatterStatus1EB, &QLineEdit::textEdited, this,
            [this](const QString& t) { MatterStatus1EB->setText(Q(StatusLetters(S(t), "CDFGHIPRTUVX"))); });
    connect(MatterStatus2EB, &QLineEdit::textEdited, this,
            [this](const QString& t) { MatterStatus2EB->setText(Q(StatusLetters(S(t), "CDFNR"))); });
    // A name label goes blank as soon as its code changes, so an old name does not stand beside a
    // new code. The connections below fill it again when the entry is finished or a row is chosen.
    connect(RA1DBLUC, &QComboBox::editTextChanged, Ra1NameL, &QLabel::clear);
    connect(CCADBLUC, &QComboBox::editTextChanged, CCaNameL, &QLabel::clear);
    for (TLookupCombo* l : {RA1DBLUC, CCADBLUC}) {
        const auto print = ui::GuardedSlot([this, l] { l == RA1DBLUC ? PrintRa1Name() : PrintCcaName(); });
        connect(l, &TLookupCombo::editingFinished, this, print);
        connect(l, &QComboBox::activated, this, print);
    }
    connect(ChangePrintBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { ChangePrintBBClick(); }));
    connect(ConListRunBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { ConListRunBBClick(); }));
    connect(PrintBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { PrintBBClick(); }));
    connect(ConListDelimitedBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { ConListDelimitedBBClick(); }));
    connect(ConListExitBB, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

// Sets FormInitOk only at the end. When the table does not open or the index cannot be set, it
// returns early and the flag stays as it was, which tells the opener that the window is not ready.
void TConListF::FormCreate() {
    // The beginning fields stay blank and the ending ones hold seven Z's, their full length, so an
    // untouched range spans codes made of capitals and digits.
    ClientEndEB->setText("ZZZZZZZ");
    MatterEndEB->setText("ZZZZZZZ");
    if (!dm_.OpenTable(dm_.EmpTB)) return;
    try {
        // AttorneyName later searches this table by employee code and relies on the index set
        // here.
        dm_.EmpTB.SetIndexName("1");
    } catch (const std::exception&) {
        ui::MessageDlg("Unable to set index in file EmpTB." + ContactSuffix, ui::mtError, {ui::mbOK});
        return;
    }
    const std::vector<conflict::TLookupRow> employees = conflict::LookupRows(dm_.EmpTB, conflict::TLookupList::Employees);
    RA1DBLUC->SetRows(employees);
    CCADBLUC->SetRows(employees);
    FormInitOk = true;
}

// A blank code gives an empty name, since blank stands for all attorneys. A closed table and a
// code without a record both give "Not in employee list". The search moves the position of EmpTB.
std::string TConListF::AttorneyName(const std::string& code) {
    if (rtl::Trim(code).empty()) return {};
    titan::TTable& employees = dm_.EmpTB;
    if (!employees.Active() || !employees.FindKey({conflict::LeftIn(code, 4)})) return "Not in employee list";
    return emplists::LastCommaFirst(employees.FieldByName("Employee First Name").AsString(),
                                    employees.FieldByName("Employee Last Name").AsString());
}

void TConListF::PrintRa1Name() { Ra1NameL->setText(Q(AttorneyName(S(RA1DBLUC->text())))); }

void TConListF::PrintCcaName() { CCaNameL->setText(Q(AttorneyName(S(CCADBLUC->text())))); }

// Copies the fields as they stand, without checks; those come in RunTheReport or ListRangeOk,
// which the callers run first.
conflict::TListSelection TConListF::Selection() const {
    conflict::TListSelection s;
    s.ClientBeg = S(ClientBegEB->text());
    s.MatterBeg = S(MatterBegEB->text());
    s.ClientEnd = S(ClientEndEB->text());
    s.MatterEnd = S(MatterEndEB->text());
    s.Relationship = S(RelationshipEB->text());
    s.RespAtty = S(RA1DBLUC->text());
    s.CoordAtty = S(CCADBLUC->text());
    s.Status1 = S(MatterStatus1EB->text());
    s.Status2 = S(MatterStatus2EB->text());
    // A negative index, with no button chosen, counts as 0, the matter code order.
    s.SortBy = std::max(SortByRG->ItemIndex(), 0);
    return s;
}

// The name is an object name from the constructor. An empty or unknown one leaves the focus where
// it is, without a message.
void TConListF::FocusField(const std::string& name) {
    if (name.empty()) return;
    if (QWidget* w = findChild<QWidget*>(Q(name))) w->setFocus();
}

void TConListF::ConListRunBBClick() { PrintTheList(true); }

void TConListF::PrintBBClick() { PrintTheList(false); }

void TConListF::ChangePrintBBClick() {
    // Set to 0 first, so that 0 after the dialog means no choice was made. In that case an earlier
    // answer is dropped too, and the next print asks again.
    PrintDest = 0;
    AskPrinterInfo(this, 1, conflict::ConflictListNumber);
    if (PrintDest == 0) {
        setup_.reset();
        return;
    }
    // The globals are shared with other printing, so the answer is kept as a copy of its own.
    setup_ = TPrintAnswer{PrintDest, PrinterName, PrintFullName, PrintSizeCode.str(), PrintPageLen.str(), PrintToPdf};
}

// Works from one snapshot of the choices. If RunTheReport refuses them, nothing is printed and the
// focus goes to the field it names.
void TConListF::PrintTheList(bool preview) {
    const conflict::TListSelection s = Selection();
    std::vector<conflict::TListEntry> entries;
    std::string focus;
    if (!conflict::RunTheReport(dm_, s, entries, focus)) {
        FocusField(focus);
        return;
    }
    // The answer of "Print setup" stands for a request; a file that cannot be opened asks
    // Printing Choices itself again.
    const auto ask = [this](int mode, int rptNum) {
        if (mode == 1 && setup_) {
            PrintDest = setup_->dest;
            PrinterName = setup_->printerName;
            PrintFullName = setup_->fullName;
            PrintSizeCode = setup_->sizeCode;
            PrintPageLen = setup_->pageLength;
            PrintToPdf = setup_->pdf;
            return;
        }
        AskPrinterInfo(this, mode, rptNum);
    };
    std::string screenFile;
    conflict::PrintConflictList(dm_, s, entries, ask, preview, screenFile);
    // An empty name means there is no list to show on the screen and no file to delete.
    if (screenFile.empty()) return;
    // The list for the screen is read in the View File form and goes when it closes.
    ViewFileName = screenFile;
    {
        // Cleared before the viewer is constructed and tested afterwards, so only a viewer that
        // set the flag is shown.
        FormInitOk = false;
        TViewFileF view(this);
        if (FormInitOk) {
            view.ViewFileEB->setText(Q(screenFile));
            view.Viewer();
            ui::ShowModal(view);
            view.CloseFiles();
        }
    }
    // Comes after the inner block, when the viewer is already destroyed and no longer uses the
    // file. The file also goes when the viewer did not start.
    fs::DeleteFile(screenFile);
}

// Tests the range before asking for a file name, so a wrong range sends the user back to the field
// at once.
void TConListF::ConListDelimitedBBClick() {
    const conflict::TListSelection s = Selection();
    std::string focus;
    if (!conflict::ListRangeOk(s, focus)) {
        FocusField(focus);
        return;
    }
    TCLFileF dialog(this);
    ui::ShowModal(dialog);
    if (!dialog.ConListFileOk) return;
    conflict::ConListDelimited(dm_, s, dialog.ConListFileName);
}
