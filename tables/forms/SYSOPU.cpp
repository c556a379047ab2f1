/*
 * Shows the system options record on seven tabs and writes the user's changes back to it. Each
 * bound control has a pair of functions in bindings_, one that fills the control from the record
 * and one that stores the control into it; a change passes through MayChange, is stored in
 * editor_.Edited(), and then the whole record is shown again. The constructor builds the controls
 * and opens the record, and the first show runs FormShow and then FormActivate, whose last step
 * sets live_; until then changes are ignored. Save writes the record first, then the BESK
 * delimiter and the invoice number, which are kept outside it. Exit and closing the window discard
 * what was not saved.
 */
#include "tables/forms/SYSOPU.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

#include "core/BtrFiles.h"
#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "core/UserRights.h"
#include "core/forms/FormKit.h"
#include "core/forms/WSNamesu.h"
#include "platform/fs/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"
#include "tables/FeeHeader.h"
#include "tables/InvoiceNumbers.h"

namespace {

QString Q(const std::string& s) { return rtl::ToQString(s); }
std::string S(const QString& s) { return rtl::FromQString(s); }
void Fail(const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); }
void Warn(const std::string& text) { ui::MessageDlg(text, ui::mtWarning, {ui::mbOK}); }

// Entry 27 of the file rights lets the user change the options.
constexpr int kEditRight = 27;

const std::string kOneUserMsg = "One user at a time may use System Options.";
const std::string kInvoiceWarning =
    "The new invoice number must be equal to or greater than the current invoice number.";

// The offset is not checked here; callers pass values from offsetof on TSysOpRec, plus an index
// within the field.
char& ByteAt(TSysOpRec& rec, std::size_t offset) { return reinterpret_cast<char*>(&rec)[offset]; }
char ByteAt(const TSysOpRec& rec, std::size_t offset) { return reinterpret_cast<const char*>(&rec)[offset]; }
// Record fields have a fixed width and no terminating null, so the size must be given. The result
// still carries the padding blanks, which callers trim.
std::string TextAt(const TSysOpRec& rec, std::size_t offset, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(&rec) + offset, size);
}
// Fills the field to its full width: with size 3, "7" is stored as "7" and two blanks, and "1234"
// is cut to "123". The padding matters because digits of a longer old value would otherwise remain
// behind the new one.
void SetTextAt(TSysOpRec& rec, std::size_t offset, std::size_t size, std::string_view text) {
    for (std::size_t i = 0; i < size; ++i) ByteAt(rec, offset + i) = i < text.size() ? text[i] : ' ';
}

// Text that InvoiceNumberValue refuses, or a number above 999, gives 0, so a damaged field still
// yields something the day spin boxes can show.
int NumberOf(const std::string& text) {
    const std::string t = rtl::Trim(text);
    std::int64_t value = 0;
    return InvoiceNumberValue(t, value) && value <= 999 ? static_cast<int>(value) : 0;
}

// The eighteen validation fields: caption and offset, in the record's order.
struct Validation {
    const char* name;
    const char* caption;
    std::size_t offset;
};
// A macro rather than a function because offsetof needs the member's name itself, not a value.
#define V(name, caption, field) Validation{name, caption, offsetof(TSysOpRec, field)}
// The order here is also the order of the combo boxes in ValidationDBCB and of their places on the
// page.
const Validation kValidations[] = {
    V("ValStmtMsgDBCB", "Statement messages", ValStmt),  V("ValEclsDBCB", "Employee classes", ValEcls),
    V("ValEdptDBCB", "Employee departments", ValEdpt),   V("ValCl1DBCB", "Client type 1", ValCl1),
    V("ValCa1DBCB", "Matter type 1", ValCa1),            V("ValCaDptDBCB", "Matter departments", ValCaDpt),
    V("ValOffDBCB", "Offices", ValOff),                  V("ValFGrpDBCB", "Fee groups", ValFGrp),
    V("ValCGrpDBCB", "Cost groups", ValCGrp),            V("ValTrGrpDBCB", "Trust groups", ValTrGrp),
    V("ValPGrpDBCB", "Payment groups", ValPGrp),         V("ValAGrpDBCB", "Adjustment groups", ValAGrp),
    V("ValRtGrpDBCB", "Retainer transfer groups", ValRtGrp), V("ValCal1DBCB", "Calendar items", ValCal1),
    V("ValCalpDBCB", "Calendar places", ValCalp),        V("ValCl2DBCB", "Client type 2", ValCl2),
    V("ValCa2DBCB", "Matter type 2", ValCa2),            V("ValCa3DBCB", "Matter type 3", ValCa3),
};
#undef V
// The position of a letter is its item index both in the combo boxes and in the "Make all items"
// group: 0 is R, 1 is Y, 2 is N. Reordering the letters means reordering the captions of RYNrg as
// well.
const char kValidationLetters[] = {'R', 'Y', 'N'};

// Skip and group fields: "N" neither, "F" fees, "C" costs, "B" both.
bool HasFees(char c) { return c == 'F' || c == 'B'; }
bool HasCosts(char c) { return c == 'C' || c == 'B'; }
// The reverse of HasFees and HasCosts: fees alone gives 'F', costs alone 'C', both 'B' and neither
// 'N'.
char FeesCosts(bool fees, bool costs) { return fees ? (costs ? 'B' : 'F') : (costs ? 'C' : 'N'); }

// Hands back the same pointer with its own type, so that a control can be created, named and
// assigned in one expression.
template <class W>
W* Named(W* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

QCheckBox* Check(const char* name, const char* caption, QWidget* parent) {
    return Named(new QCheckBox(caption, parent), name);
}

QSpinBox* Spin(const char* name, int max, QWidget* parent) {
    auto* spin = Named(new QSpinBox(parent), name);
    spin->setRange(0, max);
    return spin;
}

QLineEdit* DigitsEdit(const char* name, int length, QWidget* parent) {
    auto* edit = Named(new QLineEdit(parent), name);
    edit->setMaxLength(length);
    // The pattern also matches an empty text, so the field can be cleared. The edit is the
    // validator's parent and deletes it.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
    // Room for the digits the field takes, and a little more.
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QString(length + 2, '0')));
    return edit;
}

// A list as tall as its entries need, and never below the least a list asks for.
void FitRows(QListWidget& list, int rows) {
    // Text lines, 4 pixels for each row and the frame at top and bottom: with a font 16 pixels
    // high and a frame of 1, five rows take 80 + 20 + 2 = 102 pixels.
    list.setFixedHeight(std::max(list.fontMetrics().height() * rows + 2 * list.frameWidth() + 4 * rows,
                                 list.minimumSizeHint().height()));
}

QGroupBox* Group(const char* name, const char* title, QWidget* parent) { return Named(new QGroupBox(title, parent), name); }

}  // namespace

// ---- Building -------------------------------------------------------------------------------

TSysOpF::TSysOpF(QWidget* owner) : QDialog(owner), editor_(BtrDataPath), feeHeaderTB_("FeeHeaderTB") {
    // Comes before anything that can fail, because ShowRecord and the destructor work on controls
    // and connections that must exist by then.
    Build();
    // Changed, RYNrgClick, MoveEntry and the focus checks do nothing while this is false.
    // FormActivate turns it on once everything has been loaded.
    live_ = false;
    // The right is looked up once, so a change to it while the form is open takes effect only when
    // the form is next created.
    mayEdit_ = !RightRefused(FileRights, kEditRight);
    std::string error;
    // Every failure shows its own message and leaves the constructor early, so the record is not
    // shown and FormInitOk is not set to true below.
    switch (editor_.Open(PgmPath, error)) {
    case TSysOpEditor::OpenStatus::Opened: break;
    case TSysOpEditor::OpenStatus::BothMissing:
        Fail("Both the " + BtrDataPath + "\\Sysop.lc file and the " + PgmPath + "\\Sysop.clo files are missing!\r\r" +
             "Do not continue in Quorvant without these files or you will get errors." + ContactSuffix);
        return;
    case TSysOpEditor::OpenStatus::CannotCreate:
        Fail("The file " + BtrDataPath + "\\Sysop.lc  cannot be created.\r\r" +
             "Do not continue in Quorvant without this file or you will get errors!" + ContactSuffix);
        return;
    case TSysOpEditor::OpenStatus::OpenFailed:
        Fail("Unable to open " + BtrDataPath + "\\Sysop.lc.\r\r" + error + ContactSuffix);
        return;
    case TSysOpEditor::OpenStatus::NoRecord: Fail("Unable to read Sysop.lc"); return;
    }
    PAYORDLB->setCurrentRow(0);
    // Safe from feedback although the controls change here: live_ is still false and showing_ is
    // set for the duration.
    ShowRecord();
    FormInitOk = true;
}

TSysOpF::~TSysOpF() {
    // Focus moves while the controls go; this form no longer follows it.
    disconnect(focusWatch_);
    editor_.Close();
    try {
        // The header table is opened only in FormActivate, so it may still be closed if the form
        // was created but not shown, or if that opening failed.
        if (feeHeaderTB_.Active()) feeHeaderTB_.Close();
    } catch (const std::exception&) {
        // Closing at the end has nobody left to tell.
    }
    CloseInvoiceNumberFiles();
}

void TSysOpF::Build() {
    setObjectName("SysOpF");
    setWindowTitle("System Options ");
    auto* layout = new QVBoxLayout(this);
    // Ties the dialog's size to the layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    PageControl1 = Named(new QTabWidget(this), "PageControl1");
    // MiscPage and TableValidationPage are compared with tab indexes, so the order of these calls
    // must agree with them. Date Edits is index 0, Table Validation 3 and Misc 6.
    PageControl1->addTab(BuildDateEdits(), "Date Edits");
    PageControl1->addTab(BuildClientMatter(), "Client/Matter");
    PageControl1->addTab(BuildPayments(), "Payments");
    PageControl1->addTab(BuildTableValidation(), "Table Validation");
    PageControl1->addTab(BuildPreBills1(), "Pre-bills 1");
    PageControl1->addTab(BuildPreBills2(), "Pre-bills 2");
    PageControl1->addTab(BuildMisc(), "Misc");
    layout->addWidget(PageControl1);

    HelpBB = Named(new QPushButton("&Help", this), "HelpBB");
    OKBB = Named(new QPushButton("&Save", this), "OKBB");
    CancelBB = Named(new QPushButton("E&xit", this), "CancelBB");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(HelpBB);
    buttons->addStretch();
    buttons->addWidget(OKBB);
    buttons->addWidget(CancelBB);
    layout->addLayout(buttons);

    connect(OKBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { OKBBClick(); }));
    connect(CancelBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { CancelBBClick(); }));
    connect(HelpBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { HelpBBClick(); }));
    // The signal comes after the page has already changed. Leaving Misc with an unacceptable
    // invoice number is therefore undone by switching back, with lastPage_ telling which page was
    // left.
    connect(PageControl1, &QTabWidget::currentChanged, this, ui::GuardedSlot([this] {
                if (lastPage_ == MiscPage && PageControl1->currentIndex() != MiscPage && !PageControl1Changing()) {
                    // Without the blocker, switching back would emit currentChanged and run this
                    // slot again.
                    const QSignalBlocker block(PageControl1);
                    PageControl1->setCurrentIndex(MiscPage);
                    FocusLater(IncreaseInvNumEB);
                    return;
                }
                lastPage_ = PageControl1->currentIndex();
            }));
    // The connection is kept because the destructor must cut it before the child controls go: qApp
    // outlives the form and reports focus changes during their destruction.
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        ui::Guarded([&] {
            // One of the two widgets is null when the focus enters or leaves the application, so
            // changing to another program does not set off the label checks. Moving between the
            // three label boxes does not either, since both then lie inside the group.
            if (live_ && mayEdit_ && old != nullptr && now != nullptr && LabelTabGB->isAncestorOf(old) &&
                !LabelTabGB->isAncestorOf(now))
                LabelTabGBExit();
        });
    });
    // These controls need eventFilter for their focus events: to turn the user away without the
    // edit right, and with it to check some of the boxes when they are left.
    for (QWidget* w : std::initializer_list<QWidget*>{IncreaseInvNumEB, Label1DBE, Label2DBE, Label3DBE, MaxCharDBE,
                                                      PastFlagSE, FutFlagSE})
        w->installEventFilter(this);
    for (QWidget* w : ResBoxEdits) w->installEventFilter(this);
    for (QWidget* w : ValidationDBCB) w->installEventFilter(this);
    // A list's mouse events are delivered to its viewport, not to the list widget, so the filter
    // for dragging has to sit there.
    for (QListWidget* list : {PAYORDLB, FeeSortLB}) list->viewport()->installEventFilter(this);
    forms::IgnoreMouseWheel(*this);
}

// The index returned stays valid because bindings are only appended. Slots hold this index and not
// a reference, which would dangle when the vector grows.
std::size_t TSysOpF::Bind(std::function<void(const TSysOpRec&)> show, std::function<void(TSysOpRec&)> store) {
    bindings_.push_back({std::move(show), std::move(store)});
    return bindings_.size() - 1;
}

void TSysOpF::BindCheck(QCheckBox* box, std::function<void(const TSysOpRec&)> show,
                        std::function<void(TSysOpRec&)> store) {
    const std::size_t b = Bind(std::move(show), std::move(store));
    // The clicked signal comes from the user's action and not from setChecked, so filling the box
    // from the record does not count as a change.
    connect(box, &QCheckBox::clicked, this, ui::GuardedSlot([this, b] { Changed(b); }));
}

void TSysOpF::BindYesNo(QCheckBox* box, std::size_t offset) {
    // Anything other than 'Y', a blank included, shows as unchecked. The byte becomes 'N' only
    // when the user's click is stored, not by being shown.
    BindCheck(
        box, [box, offset](const TSysOpRec& r) { box->setChecked(ByteAt(r, offset) == 'Y'); },
        [box, offset](TSysOpRec& r) { ByteAt(r, offset) = box->isChecked() ? 'Y' : 'N'; });
}

// Character i of values is the letter stored for button i. With "MD", the letter 'D' selects
// button 1, and choosing button 0 stores 'M'.
void TSysOpF::BindRadio(forms::RadioGroup* group, std::size_t offset, const std::string& values) {
    const std::size_t b = Bind(
        [group, offset, values](const TSysOpRec& r) {
            // A letter that is not in the list selects no button, so an unexpected value in the
            // record is not passed off as one of the choices.
            const std::size_t at = values.find(ByteAt(r, offset));
            group->SetItemIndex(at == std::string::npos ? -1 : static_cast<int>(at));
        },
        [group, offset, values](TSysOpRec& r) {
            const int item = group->ItemIndex();
            // With no button selected the byte keeps what it had.
            if (item >= 0 && item < static_cast<int>(values.size())) ByteAt(r, offset) = values[item];
        });
    connect(group, &forms::RadioGroup::Clicked, this, ui::GuardedSlot([this, b] { Changed(b); }));
}

// The names function turns the record into list entries and store does the reverse, so the order
// on screen is itself the value that gets saved. The index returned lets dragging use the same
// binding as the two buttons.
std::size_t TSysOpF::BindOrder(QListWidget* list, QPushButton* up, QPushButton* down,
                               std::vector<std::string> (*names)(const TSysOpRec&),
                               bool (*store)(TSysOpRec&, const std::vector<std::string>&)) {
    const std::size_t b = Bind(
        [list, names](const TSysOpRec& r) {
            // Clearing the list loses the selection. The row is remembered so that the moved entry
            // stays selected and Up or Down can be pressed repeatedly; with no selection, row 0 is
            // chosen.
            const int row = list->currentRow();
            list->clear();
            for (const std::string& name : names(r)) list->addItem(Q(name));
            list->setCurrentRow(std::max(row, 0));
        },
        [list, store](TSysOpRec& r) {
            std::vector<std::string> shown;
            for (int i = 0; i < list->count(); ++i) shown.push_back(S(list->item(i)->text()));
            // The result of store is not looked at. MoveEntry shows the record again straight
            // after, so the list ends up with the order the record really holds.
            store(r, shown);
        });
    // Up moves the selected entry by -1 and Down by +1. At either end the target row falls outside
    // the list and MoveEntry ignores it. The step is copied in the capture list because a
    // structured binding cannot be captured by plain name in C++17.
    for (auto [button, step] : {std::pair{up, -1}, std::pair{down, 1}})
        connect(button, &QPushButton::clicked, this, ui::GuardedSlot([this, list, b, step = step] {
                    MoveEntry(list, list->currentRow(), list->currentRow() + step, b);
                }));
    return b;
}

void TSysOpF::BindSpin(QSpinBox* spin, std::function<void(const TSysOpRec&)> show,
                       std::function<void(TSysOpRec&)> store) {
    const std::size_t b = Bind(std::move(show), std::move(store));
    // Unlike a check box's clicked, valueChanged is also emitted by setValue, so values set by
    // ShowRecord have to be told apart through showing_.
    connect(spin, &QSpinBox::valueChanged, this, ui::GuardedSlot([this, b] {
                if (!showing_) Changed(b);
            }));
}

void TSysOpF::BindDigits(QLineEdit* edit, std::size_t offset, std::size_t size) {
    const std::size_t b = Bind(
        [edit, offset, size](const TSysOpRec& r) {
            const std::string field = rtl::Trim(TextAt(r, offset, size));
            // Runs after each keystroke, as Changed shows the record again. Setting an equal text
            // would still move the cursor to the end, so the box is touched only when the trimmed
            // texts differ: a field holding "12" and a blank leaves a typed "12" alone.
            if (rtl::Trim(S(edit->text())) != field) edit->setText(Q(field));
        },
        [edit, offset, size](TSysOpRec& r) { SetTextAt(r, offset, size, rtl::Trim(S(edit->text()))); });
    connect(edit, &QLineEdit::textEdited, this, ui::GuardedSlot([this, b] { Changed(b); }));
}

QWidget* TSysOpF::BuildDateEdits() {
    auto* page = Named(new QWidget, "DateEditsTS");
    auto* grid = new QGridLayout(page);
    DateFormatDBRG = new forms::RadioGroup("DateFormatDBRG", " Date format ",
                                           {"Month first (mm/dd/yy)", "Day first (dd/mm/yy)"}, page);
    BindRadio(DateFormatDBRG, offsetof(TSysOpRec, DateFmt), "MD");
    grid->addWidget(DateFormatDBRG, 0, 0, 1, 2);

    FutFlagSE = Spin("FutFlagSE", 999, page);
    PastFlagSE = Spin("PastFlagSE", 999, page);
    auto* futL = Named(new QLabel("Days in the &future to flag", page), "FutFlagL");
    futL->setBuddy(FutFlagSE);
    auto* pastL = Named(new QLabel("Days in the &past to flag", page), "PastFlagL");
    pastL->setBuddy(PastFlagSE);
    grid->addWidget(futL, 1, 0);
    grid->addWidget(FutFlagSE, 1, 1);
    grid->addWidget(pastL, 2, 0);
    grid->addWidget(PastFlagSE, 2, 1);
    // Both fields are three characters wide, which is why the spin boxes stop at 999. A value of
    // 14 is stored as "14" and a blank.
    for (auto [spin, offset] : {std::pair{FutFlagSE, offsetof(TSysOpRec, FlagFut)},
                                std::pair{PastFlagSE, offsetof(TSysOpRec, FlagPast)}})
        BindSpin(
            spin, [spin, offset](const TSysOpRec& r) { spin->setValue(NumberOf(TextAt(r, offset, 3))); },
            [spin, offset](TSysOpRec& r) { SetTextAt(r, offset, 3, std::to_string(spin->value())); });

    auto* days = Group("WarnDaysGB", " Days of the week to warn ", page);
    auto* daysLayout = new QGridLayout(days);
    WarnMonCB = Check("WarnMonCB", "Monday", days);
    WarnTueCB = Check("WarnTueCB", "Tuesday", days);
    WarnWedCB = Check("WarnWedCB", "Wednesday", days);
    WarnThuCB = Check("WarnThuCB", "Thursday", days);
    WarnFriCB = Check("WarnFriCB", "Friday", days);
    WarnSatCB = Check("WarnSatCB", "Saturday", days);
    WarnSunCB = Check("WarnSunCB", "Sunday", days);
    // Monday comes first and Sunday last. The position fixes the day number used below, box i
    // being day i + 1, so Monday is 1 and Sunday is 7.
    const std::array<QCheckBox*, 7> boxes = {WarnMonCB, WarnTueCB, WarnWedCB, WarnThuCB,
                                             WarnFriCB, WarnSatCB, WarnSunCB};
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        // Four boxes to a column: Friday, with i = 4, goes to row 0 of column 1.
        daysLayout->addWidget(boxes[i], static_cast<int>(i % 4), static_cast<int>(i / 4));
        BindCheck(
            boxes[i], [box = boxes[i], i](const TSysOpRec& r) { box->setChecked(WarnDays(r)[i + 1]); },
            [boxes](TSysOpRec& r) {
                // The field is written as a whole, so any one box stores all seven. Element 0 is
                // not used and stays false.
                TWarnDays days{};
                for (std::size_t d = 0; d < boxes.size(); ++d) days[d + 1] = boxes[d]->isChecked();
                SetWarnDays(r, days);
            });
    }
    grid->addWidget(days, 3, 0, 1, 2);
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(2, 1);
    return page;
}

QWidget* TSysOpF::BuildClientMatter() {
    auto* page = Named(new QWidget, "ClientMatterTS");
    auto* grid = new QGridLayout(page);
    auto* tax = Group("ClientSTGB", " Sales tax of a new client ", page);
    auto* taxLayout = new QVBoxLayout(tax);
    ClientSTFeeCB = Check("ClientSTFeeCB", "Fees", tax);
    ClientSTDCCB = Check("ClientSTDCCB", "Direct costs", tax);
    ClientSTICCB = Check("ClientSTICCB", "Indirect costs", tax);
    // The three boxes share one value in the record. Each shows its own part of it, but each store
    // writes all three, so the two boxes that were not clicked keep their state.
    for (QCheckBox* box : {ClientSTFeeCB, ClientSTDCCB, ClientSTICCB}) {
        taxLayout->addWidget(box);
        BindCheck(
            box,
            [this, box](const TSysOpRec& r) {
                const TSalesTaxKinds k = ClientSalesTax(r);
                box->setChecked(box == ClientSTFeeCB ? k.fees : box == ClientSTDCCB ? k.directCosts : k.indirectCosts);
            },
            [this](TSysOpRec& r) {
                SetClientSalesTax(r, {ClientSTFeeCB->isChecked(), ClientSTDCCB->isChecked(), ClientSTICCB->isChecked()});
            });
    }
    grid->addWidget(tax, 0, 0);
    CaseModeDBRG = new forms::RadioGroup(
        "CaseModeDBRG", " Matter mode ",
        {"Client/matter code", "Matter suffix", "Alternate identifier", "Client name/matter code"}, page);
    // The letters follow the captions above: C client/matter code, S suffix, A alternate
    // identifier, N client name.
    BindRadio(CaseModeDBRG, offsetof(TSysOpRec, CaseID), "CSAN");
    grid->addWidget(CaseModeDBRG, 0, 1);
    ClFinChgDBCB = Check("ClFinChgDBCB", "Finance charge on a new client", page);
    BindYesNo(ClFinChgDBCB, offsetof(TSysOpRec, ClFinChg));
    AltIDDBCB = Check("AltIDDBCB", "Capitalize the matter alternate identifier", page);
    BindYesNo(AltIDDBCB, offsetof(TSysOpRec, AltIDCap));
    grid->addWidget(ClFinChgDBCB, 1, 0, 1, 2);
    grid->addWidget(AltIDDBCB, 2, 0, 1, 2);
    UniqueSuffixDBRG = new forms::RadioGroup("UniqueSuffixDBRG", " Duplicate matter suffixes ",
                                             {"Duplicates are allowed", "Warn if duplicate", "Prevent duplicates"}, page);
    BindRadio(UniqueSuffixDBRG, offsetof(TSysOpRec, UniqueCaseSuffix), "IWP");
    grid->addWidget(UniqueSuffixDBRG, 3, 0, 1, 2);
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(2, 1);
    return page;
}

QWidget* TSysOpF::BuildPayments() {
    auto* page = Named(new QWidget, "PaymentsTS");
    auto* grid = new QGridLayout(page);
    auto* order = Group("PayOrdGB", " Order in which payments are applied ", page);
    auto* orderLayout = new QGridLayout(order);
    PAYORDLB = Named(new QListWidget(order), "PAYORDLB");
    PayOrdRetLB = Named(new QListWidget(order), "PayOrdRetLB");
    PayOrdRetLB->addItem("Retainer");
    // The retainer has a list of its own that is disabled and bound to nothing; it stands below
    // the other entries and takes no part in the reordering.
    PayOrdRetLB->setEnabled(false);
    for (auto [list, rows] : {std::pair{PAYORDLB, 5}, std::pair{PayOrdRetLB, 1}}) {
        FitRows(*list, rows);
        list->setMinimumWidth(list->fontMetrics().horizontalAdvance("Indirect Costs") + 40);
    }
    PayOrdUpBB = Named(new QPushButton("&Up", order), "PayOrdUpBB");
    PayOrdDwnBB = Named(new QPushButton("&Down", order), "PayOrdDwnBB");
    orderLayout->addWidget(PAYORDLB, 0, 0, 2, 1);
    orderLayout->addWidget(PayOrdUpBB, 0, 1);
    orderLayout->addWidget(PayOrdDwnBB, 1, 1);
    orderLayout->addWidget(PayOrdRetLB, 2, 0);
    grid->addWidget(order, 0, 0, 4, 1);
    // Keeps the binding's index so that MovePayOrd, called at the end of a drag, stores through
    // the same functions as Up and Down.
    payOrdBinding_ = BindOrder(PAYORDLB, PayOrdUpBB, PayOrdDwnBB, PaymentOrder, SetPaymentOrder);

    PayOldDBCB = Check("PayOldDBCB", "Always pay the oldest invoice", page);
    MatchAmtDBCB = Check("MatchAmtDBCB", "Search for a matching amount", page);
    CatXInvDBCB = Check("CatXInvDBCB", "Pay A/R categories across invoices", page);
    DispOpenDBCB = Check("DispOpenDBCB", "Always display open items", page);
    int row = 0;
    for (auto [box, offset] : {std::pair{PayOldDBCB, offsetof(TSysOpRec, PayOld)},
                               std::pair{MatchAmtDBCB, offsetof(TSysOpRec, MatchAmt)},
                               std::pair{CatXInvDBCB, offsetof(TSysOpRec, CatXInv)},
                               std::pair{DispOpenDBCB, offsetof(TSysOpRec, DispOpen)}}) {
        BindYesNo(box, offset);
        grid->addWidget(box, row++, 1);
    }
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(2, 1);
    return page;
}

QWidget* TSysOpF::BuildTableValidation() {
    auto* page = Named(new QWidget, "TableValidationTS");
    auto* grid = new QGridLayout(page);
    // Nine rows make two halves of the eighteen fields, each half taking a label column and a
    // combo column.
    constexpr int kRows = 9;
    for (std::size_t i = 0; i < std::size(kValidations); ++i) {
        const Validation& v = kValidations[i];
        auto* combo = Named(new QComboBox(page), v.name);
        for (char letter : kValidationLetters) combo->addItem(QString(QChar(letter)));
        // The joined string is a temporary that lasts to the end of the statement; that is enough,
        // since setObjectName makes its own copy.
        auto* label = Named(new QLabel(v.caption, page), (std::string(v.name) + "L").c_str());
        label->setBuddy(combo);
        // For i = 10, Payment groups, the row is 10 % 9 = 1 and the column 10 / 9 * 2 = 2, so the
        // label stands in column 2 and the combo box in column 3.
        const int row = static_cast<int>(i) % kRows, column = static_cast<int>(i) / kRows * 2;
        grid->addWidget(label, row, column);
        grid->addWidget(combo, row, column + 1);
        ValidationDBCB.push_back(combo);
        const std::size_t b = Bind(
            [combo, offset = v.offset](const TSysOpRec& r) {
                // A byte that is none of the three letters leaves the combo box without a
                // selection instead of showing a wrong one.
                const char* at = std::find(std::begin(kValidationLetters), std::end(kValidationLetters), ByteAt(r, offset));
                combo->setCurrentIndex(at == std::end(kValidationLetters) ? -1
                                                                           : static_cast<int>(at - kValidationLetters));
            },
            [combo, offset = v.offset](TSysOpRec& r) {
                const int item = combo->currentIndex();
                // Without a selection the byte is left as it was, so an unknown letter is not
                // overwritten.
                if (item >= 0) ByteAt(r, offset) = kValidationLetters[item];
            });
        // The activated signal is emitted for a choice made by the user, not for setCurrentIndex,
        // so ShowRecord does not set it off.
        connect(combo, &QComboBox::activated, this, ui::GuardedSlot([this, b] { Changed(b); }));
    }
    RYNrg = new forms::RadioGroup(
        "RYNrg", "Make all items",
        {"R - Valid Entry is Required", "Y - Not required but must be valid", "N - Not required"}, page);
    // This group has no binding because no field lies behind it: a click is a command that fills
    // all the validation fields at once.
    connect(RYNrg, &forms::RadioGroup::Clicked, this, [this](int item) { ui::Guarded([&] { RYNrgClick(item); }); });
    grid->addWidget(RYNrg, kRows, 0, 1, 4);
    grid->setRowStretch(kRows + 1, 1);
    grid->setColumnStretch(4, 1);
    return page;
}

QWidget* TSysOpF::BuildPreBills1() {
    auto* page = Named(new QWidget, "PreBills1TS");
    auto* grid = new QGridLayout(page);

    auto* sort = Group("FeeSortGB", " Fee sort order ", page);
    auto* sortLayout = new QGridLayout(sort);
    FeeSortLB = Named(new QListWidget(sort), "FeeSortLB");
    FitRows(*FeeSortLB, 3);
    FeeSortLB->setMinimumWidth(FeeSortLB->fontMetrics().horizontalAdvance("Employee") + 40);
    FeeSortUpBB = Named(new QPushButton("U&p", sort), "FeeSortUpBB");
    FeeSortDownBB = Named(new QPushButton("Do&wn", sort), "FeeSortDownBB");
    sortLayout->addWidget(FeeSortLB, 0, 0, 2, 1);
    sortLayout->addWidget(FeeSortUpBB, 0, 1);
    sortLayout->addWidget(FeeSortDownBB, 1, 1);
    grid->addWidget(sort, 0, 0);
    feeSortBinding_ = BindOrder(FeeSortLB, FeeSortUpBB, FeeSortDownBB, FeeSortNames, SetFeeSortNames);

    auto* print = Group("PrintGB", " Print ", page);
    auto* printLayout = new QVBoxLayout(print);
    PrintArLedgerCB = Check("PrintArLedgerCB", "A/R ledger", print);
    PrintARTotalsCB = Check("PrintARTotalsCB", "A/R totals", print);
    PrintARAgingSumCB = Check("PrintARAgingSumCB", "A/R aging summary", print);
    PrintWipArSumCB = Check("PrintWipArSumCB", "WIP and A/R summary", print);
    PrintTrustActCB = Check("PrintTrustActCB", "Trust activity and balance", print);
    PrintRetainerCB = Check("PrintRetainerCB", "Retainer activity and balance", print);
    const std::array<QCheckBox*, 6> printBoxes = {PrintArLedgerCB, PrintARTotalsCB, PrintARAgingSumCB,
                                                  PrintWipArSumCB, PrintTrustActCB, PrintRetainerCB};
    // Paired by position with printBoxes above: the box at index i shows and sets the member at
    // index i, so both arrays must be changed together.
    const std::array<bool TPreBillPrint::*, 6> printSwitches = {
        &TPreBillPrint::arLedger,      &TPreBillPrint::arTotals,      &TPreBillPrint::arAgingSummary,
        &TPreBillPrint::wipArSummary, &TPreBillPrint::trustActivity, &TPreBillPrint::retainerActivity};
    for (std::size_t i = 0; i < printBoxes.size(); ++i) {
        printLayout->addWidget(printBoxes[i]);
        BindCheck(
            printBoxes[i],
            [box = printBoxes[i], sw = printSwitches[i]](const TSysOpRec& r) { box->setChecked(PreBillPrint(r).*sw); },
            [box = printBoxes[i], sw = printSwitches[i]](TSysOpRec& r) {
                // Reads the whole print setting, changes one member and writes it back. The other
                // switches and the page margins, which belong to the same structure, keep their
                // values.
                TPreBillPrint p = PreBillPrint(r);
                p.*sw = box->isChecked();
                SetPreBillPrint(r, p);
            });
    }
    grid->addWidget(print, 1, 0, 2, 1);

    auto* lines = Group("LinesGB", " Lines and groups ", page);
    auto* linesLayout = new QGridLayout(lines);
    SkipWithFCB = Check("SkipWithFCB", "Fees", lines);
    SkipWithCCB = Check("SkipWithCCB", "Costs", lines);
    SkipBetFCB = Check("SkipBetFCB", "Fees", lines);
    SkipBetCCB = Check("SkipBetCCB", "Costs", lines);
    GrpTrFCB = Check("GrpTrFCB", "Fees", lines);
    GroupTrCCB = Check("GroupTrCCB", "Costs", lines);
    struct FeesCostsRow {
        const char* caption;
        QCheckBox *fees, *costs;
        std::size_t offset;
    };
    int r = 0;
    for (const FeesCostsRow& row : {FeesCostsRow{"Skip lines within descriptions", SkipWithFCB, SkipWithCCB,
                                                 offsetof(TSysOpRec, SkipWith)},
                                    FeesCostsRow{"Skip lines between transactions", SkipBetFCB, SkipBetCCB,
                                                 offsetof(TSysOpRec, SkipBet)},
                                    FeesCostsRow{"Group transactions", GrpTrFCB, GroupTrCCB,
                                                 offsetof(TSysOpRec, GroupTr)}}) {
        linesLayout->addWidget(new QLabel(row.caption, lines), r, 0);
        linesLayout->addWidget(row.fees, r, 1);
        linesLayout->addWidget(row.costs, r, 2);
        ++r;
        // Two boxes share one byte, so each store reads both. With 'F' in the record, ticking the
        // costs box as well writes 'B'; clearing the fees box after that leaves 'C'.
        for (QCheckBox* box : {row.fees, row.costs})
            BindCheck(
                box,
                [box, row](const TSysOpRec& rec) {
                    const char c = ByteAt(rec, row.offset);
                    box->setChecked(box == row.fees ? HasFees(c) : HasCosts(c));
                },
                [row](TSysOpRec& rec) { ByteAt(rec, row.offset) = FeesCosts(row.fees->isChecked(), row.costs->isChecked()); });
    }
    DblSlashSuppressCB = Check("DblSlashSuppressCB", "Suppress text between double slashes", lines);
    CaseNotesCB = Check("CaseNotesCB", "Print Case Notes", lines);
    linesLayout->addWidget(DblSlashSuppressCB, r++, 0, 1, 3);
    linesLayout->addWidget(CaseNotesCB, r++, 0, 1, 3);
    for (QCheckBox* box : {DblSlashSuppressCB, CaseNotesCB})
        BindCheck(
            box,
            [this, box](const TSysOpRec& rec) {
                // Both switches are read together, and the store below writes both, so clicking
                // one box carries the other's present state along.
                const TPreBillSwitches s = PreBillSwitches(rec);
                box->setChecked(box == DblSlashSuppressCB ? s.suppressDoubleSlashText : s.printCaseNotes);
            },
            [this](TSysOpRec& rec) {
                SetPreBillSwitches(rec, {DblSlashSuppressCB->isChecked(), CaseNotesCB->isChecked()});
            });
    grid->addWidget(lines, 0, 1, 2, 1);

    auto* split = Group("SplitCaseGB", " Split cases ", page);
    auto* splitLayout = new QVBoxLayout(split);
    SplitCaseDummyCB = Check("SplitCaseDummyCB", "Print dummy cases", split);
    SplitCaseReceptorCB = Check("SplitCaseReceptorCB", "Print receptor cases", split);
    PrintReceptorsAfterDummyCB = Check("PrintReceptorsAfterDummyCB", "Print receptors after their dummy", split);
    // The third state is used only for display: it is the gray shown while dummy and receptor
    // cases do not both print.
    PrintReceptorsAfterDummyCB->setTristate(true);
    for (QCheckBox* box : {SplitCaseDummyCB, SplitCaseReceptorCB, PrintReceptorsAfterDummyCB})
        splitLayout->addWidget(box);
    for (QCheckBox* box : {SplitCaseDummyCB, SplitCaseReceptorCB})
        BindCheck(
            box,
            [this, box](const TSysOpRec& rec) {
                const TSplitCasePrint p = SplitCasePrint(rec);
                // Both values that print the two kinds tick both boxes; the order of printing is
                // the business of the third box.
                const bool both = p == TSplitCasePrint::Both || p == TSplitCasePrint::BothReceptorsAfterDummy;
                box->setChecked(both || p == (box == SplitCaseDummyCB ? TSplitCasePrint::Dummy : TSplitCasePrint::Receptor));
            },
            [this](TSysOpRec& rec) {
                const bool dummy = SplitCaseDummyCB->isChecked(), receptor = SplitCaseReceptorCB->isChecked();
                // Ticking the second of the two boxes gives plain Both. A choice to print
                // receptors after their dummy is thus lost once either box is cleared, and has to
                // be made again.
                SetSplitCasePrint(rec, dummy && receptor ? TSplitCasePrint::Both
                                       : dummy           ? TSplitCasePrint::Dummy
                                       : receptor        ? TSplitCasePrint::Receptor
                                                         : TSplitCasePrint::None);
            });
    // Checked only while both kinds print; grayed whenever they do not.
    BindCheck(
        PrintReceptorsAfterDummyCB,
        [this](const TSysOpRec& rec) {
            const TSplitCasePrint p = SplitCasePrint(rec);
            PrintReceptorsAfterDummyCB->setCheckState(p == TSplitCasePrint::BothReceptorsAfterDummy ? Qt::Checked
                                                      : p == TSplitCasePrint::Both                ? Qt::Unchecked
                                                                                                 : Qt::PartiallyChecked);
        },
        [this](TSysOpRec& rec) {
            // The new value is worked out from the record and not from the box. A click on a box
            // with three states steps through all of them, so an unchecked one would first turn
            // partly checked.
            const TSplitCasePrint p = SplitCasePrint(rec);
            // With only one kind printing, the record is left alone, and the ShowRecord that
            // follows in Changed puts the gray state back.
            if (p != TSplitCasePrint::Both && p != TSplitCasePrint::BothReceptorsAfterDummy) return;
            // The box turns only between checked and unchecked while both kinds print.
            const bool after = p == TSplitCasePrint::Both;
            SetSplitCasePrint(rec, after ? TSplitCasePrint::BothReceptorsAfterDummy : TSplitCasePrint::Both);
        });
    grid->addWidget(split, 3, 0);

    auto* ledger = Group("LedgerGB", " Ledger ", page);
    auto* ledgerLayout = new QVBoxLayout(ledger);
    LedRunCutDBRG = new forms::RadioGroup("LedRunCutDBRG", " Show A/R activity through ",
                                          {"The run date", "The WIP cut-off date"}, ledger, 2);
    // R stands for the run date and C for the WIP cut-off date, in the order of the captions.
    BindRadio(LedRunCutDBRG, offsetof(TSysOpRec, RunCut), "RC");
    ledgerLayout->addWidget(LedRunCutDBRG);
    LedFeeAnalDBCB = Check("LedFeeAnalDBCB", "Include fee analysis", ledger);
    LedCltSubDBCB = Check("LedCltSubDBCB", "Print the client subtotals page", ledger);
    LedOpenIDBCB = Check("LedOpenIDBCB", "Print open items in detail", ledger);
    for (auto [box, offset] : {std::pair{LedFeeAnalDBCB, offsetof(TSysOpRec, IncFeeAnal)},
                               std::pair{LedCltSubDBCB, offsetof(TSysOpRec, ClSubTot)},
                               std::pair{LedOpenIDBCB, offsetof(TSysOpRec, DetRecvPrint)}}) {
        BindYesNo(box, offset);
        ledgerLayout->addWidget(box);
    }
    PrintBillAddDBRG = new forms::RadioGroup(
        "PrintBillAddDBRG", " Print billing addresses ",
        {"Yes", "No", "With additional addresses", "With additional and hidden ones"}, ledger, 2);
    // Y and N are the first two captions, A adds the additional addresses and H the hidden ones
    // too.
    BindRadio(PrintBillAddDBRG, offsetof(TSysOpRec, BillAddPrint), "YNAH");
    ledgerLayout->addWidget(PrintBillAddDBRG);
    grid->addWidget(ledger, 2, 1, 2, 1);
    grid->setRowStretch(4, 1);
    return page;
}

QWidget* TSysOpF::BuildPreBills2() {
    auto* page = Named(new QWidget, "PreBills2TS");
    auto* grid = new QGridLayout(page);
    auto* margins = Group("MarginsGB", " Margins ", page);
    auto* marginsLayout = new QGridLayout(margins);
    MarginTopSE = Spin("MarginTopSE", 9, margins);
    MarginBottomSE = Spin("MarginBottomSE", 9, margins);
    MarginLeftSE = Spin("MarginLeftSE", 9, margins);
    MarginRightSE = Spin("MarginRightSE", 9, margins);
    const std::array<std::pair<QSpinBox*, const char*>, 4> spins = {
        std::pair{MarginTopSE, "&Top"}, std::pair{MarginBottomSE, "&Bottom"}, std::pair{MarginLeftSE, "&Left"},
        std::pair{MarginRightSE, "&Right"}};
    // Matched by position with spins above: top, bottom, left, right. A different order in one
    // array would store a margin under the wrong side.
    const std::array<int TPreBillPrint::*, 4> fields = {&TPreBillPrint::topMargin, &TPreBillPrint::bottomMargin,
                                                        &TPreBillPrint::leftMargin, &TPreBillPrint::rightMargin};
    for (std::size_t i = 0; i < spins.size(); ++i) {
        auto* label = new QLabel(spins[i].second, margins);
        label->setBuddy(spins[i].first);
        marginsLayout->addWidget(label, static_cast<int>(i), 0);
        marginsLayout->addWidget(spins[i].first, static_cast<int>(i), 1);
        BindSpin(
            spins[i].first, [spin = spins[i].first, f = fields[i]](const TSysOpRec& r) { spin->setValue(PreBillPrint(r).*f); },
            [spin = spins[i].first, f = fields[i]](TSysOpRec& r) {
                // The margins share TPreBillPrint with the print boxes of the previous page, so
                // the current structure is read first and only one margin in it is replaced.
                TPreBillPrint p = PreBillPrint(r);
                p.*f = spin->value();
                SetPreBillPrint(r, p);
            });
    }
    grid->addWidget(margins, 0, 0, 2, 1);

    auto* box = Group("ResBoxGB", " Billing attorney response box ", page);
    auto* boxLayout = new QGridLayout(box);
    LedRespBoxDBCB = Check("LedRespBoxDBCB", "Print the response box", box);
    boxLayout->addWidget(LedRespBoxDBCB, 0, 0, 1, 2);
    BindCheck(
        LedRespBoxDBCB,
        [this](const TSysOpRec& r) {
            // The first character of ResBox is the switch for the whole box. Enabling the edits
            // here, in the show function, makes them follow both a click and a newly loaded
            // record.
            LedRespBoxDBCB->setChecked(r.ResBox[0] == 'Y');
            for (QLineEdit* e : ResBoxEdits) e->setEnabled(r.ResBox[0] == 'Y');
        },
        [this](TSysOpRec& r) { r.ResBox[0] = LedRespBoxDBCB->isChecked() ? 'Y' : 'N'; });
    for (int i = 0; i < 2 * ResBoxLines; ++i) {
        const int column = i / ResBoxLines, line = i % ResBoxLines;
        auto* edit = Named(new QLineEdit(box), ("Edit" + std::to_string(i + 1)).c_str());
        edit->setMaxLength(static_cast<int>(ResBoxLineWidth));
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QString(static_cast<int>(ResBoxLineWidth), 'n')));
        boxLayout->addWidget(edit, line + 1, column);
        ResBoxEdits.push_back(edit);
        const std::size_t b = Bind(
            [edit, column, line](const TSysOpRec& r) {
                // Only trailing blanks are trimmed, as these are padding; leading ones may be
                // meant to indent the text.
                const std::string text = rtl::TrimRight(ResBoxLine(r, column, line));
                // Trailing blanks are ignored in the comparison so that a space just typed
                // survives: after "Bill " the record reads back as "Bill", the texts count as
                // equal, and the next word can follow.
                if (rtl::TrimRight(S(edit->text())) != text) edit->setText(Q(text));
            },
            [edit, column, line](TSysOpRec& r) { SetResBoxLine(r, column, line, S(edit->text())); });
        connect(edit, &QLineEdit::textEdited, this, ui::GuardedSlot([this, b] { Changed(b); }));
    }
    grid->addWidget(box, 0, 1);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(2, 1);
    return page;
}

QWidget* TSysOpF::BuildMisc() {
    auto* page = Named(new QWidget, "MiscTS");
    auto* grid = new QGridLayout(page);
    // Not bound to the record: FormShow reads this choice from the host setting QuotePipe, and
    // OKBBClick writes it back.
    RadioGroupBESK = new forms::RadioGroup("RadioGroupBESK", " BESK data-only format delimiter ",
                                           {"Quote-comma-quote", "Pipe symbol", "Tab"}, page);
    grid->addWidget(RadioGroupBESK, 0, 0);

    auto* invoice = Group("InvoiceGB", " Invoice number ", page);
    auto* invoiceLayout = new QGridLayout(invoice);
    LastInvNoChgDBE = Named(new QLineEdit(invoice), "LastInvNoChgDBE");
    // Read-only but still able to take the focus, which eventFilter relies on when it sends a user
    // without the edit right here.
    LastInvNoChgDBE->setReadOnly(true);
    IncreaseInvNumEB = DigitsEdit("IncreaseInvNumEB", static_cast<int>(InvoiceNumberWidth), invoice);
    LastInvNoChgDBE->setMinimumWidth(IncreaseInvNumEB->minimumWidth());
    auto* currentL = new QLabel("Current", invoice);
    currentL->setBuddy(LastInvNoChgDBE);
    auto* newL = new QLabel("&New", invoice);
    IncreaseInvNumEB->setToolTip("0: one more than the highest invoice number billed");
    newL->setBuddy(IncreaseInvNumEB);
    invoiceLayout->addWidget(currentL, 0, 0);
    invoiceLayout->addWidget(LastInvNoChgDBE, 0, 1);
    invoiceLayout->addWidget(newL, 1, 0);
    invoiceLayout->addWidget(IncreaseInvNumEB, 1, 1);
    grid->addWidget(invoice, 1, 0);

    CheckBoxBGLog = Check("CheckBoxBGLog", "Keep a log of Billing Generator runs", page);
    BindCheck(
        CheckBoxBGLog, [this](const TSysOpRec& r) { CheckBoxBGLog->setChecked(BillGenLogOn(r)); },
        [this](TSysOpRec& r) { SetBillGenLog(r, CheckBoxBGLog->isChecked()); });
    grid->addWidget(CheckBoxBGLog, 2, 0);

    RoundHrsDBRG = new forms::RadioGroup(
        "RoundHrsDBRG", " Rounding of write-ups and write-downs ",
        {"Whole hour", "Half hour", "Quarter hour", "Tenth of an hour", "Twentieth of an hour", "Hundredth of an hour"},
        page, 2);
    BindRadio(RoundHrsDBRG, offsetof(TSysOpRec, HrsRnd), "123456");
    grid->addWidget(RoundHrsDBRG, 3, 0);

    auto* conflict = Group("ConflictGB", "Conflict of Interest Search", page);
    auto* conflictLayout = new QVBoxLayout(conflict);
    IncludeClCaAddDBCB = Check("IncludeClCaAddDBCB", "Include client and matter addresses", conflict);
    BlnkToLeftDBCB = Check("BlnkToLeftDBCB", "No letters left of the search word", conflict);
    BlnkToRightDBCB = Check("BlnkToRightDBCB", "No letters right of the search word", conflict);
    // SetClCaAdd takes the log switch as well, so the value now in the record is passed along with
    // the new address choice.
    BindCheck(
        IncludeClCaAddDBCB, [this](const TSysOpRec& r) { IncludeClCaAddDBCB->setChecked(ClCaAddIncludesAddresses(r)); },
        [this](TSysOpRec& r) { SetClCaAdd(r, IncludeClCaAddDBCB->isChecked(), BillGenLogOn(r)); });
    BindYesNo(BlnkToLeftDBCB, offsetof(TSysOpRec, BlankToLeft));
    BindYesNo(BlnkToRightDBCB, offsetof(TSysOpRec, BlankToRight));
    for (QCheckBox* box : {IncludeClCaAddDBCB, BlnkToLeftDBCB, BlnkToRightDBCB}) conflictLayout->addWidget(box);
    grid->addWidget(conflict, 0, 1);

    // Kept as a member because the focus watch in Build asks whether the focus has left this
    // group.
    LabelTabGB = Group("LabelTabGB", " Label tab positions ", page);
    auto* labelLayout = new QGridLayout(LabelTabGB);
    Label1DBE = DigitsEdit("Label1DBE", 3, LabelTabGB);
    Label2DBE = DigitsEdit("Label2DBE", 3, LabelTabGB);
    Label3DBE = DigitsEdit("Label3DBE", 3, LabelTabGB);
    int column = 0;
    for (auto [edit, offset, caption] : {std::tuple{Label1DBE, offsetof(TSysOpRec, LabelTab1), "Label &1"},
                                         std::tuple{Label2DBE, offsetof(TSysOpRec, LabelTab2), "Label &2"},
                                         std::tuple{Label3DBE, offsetof(TSysOpRec, LabelTab3), "Label &3"}}) {
        auto* label = new QLabel(caption, LabelTabGB);
        label->setBuddy(edit);
        labelLayout->addWidget(label, 0, column);
        labelLayout->addWidget(edit, 1, column++);
        // Digits go into the record as they are typed. Range and order are checked later, when the
        // box or the group is left, since a number half typed would often fail.
        BindDigits(edit, offset, 3);
    }
    grid->addWidget(LabelTabGB, 1, 1);

    auto* maxChar = Group("MaxCharGB", " Most characters on a line ", page);
    auto* maxLayout = new QHBoxLayout(maxChar);
    MaxCharDBE = DigitsEdit("MaxCharDBE", 3, maxChar);
    BindDigits(MaxCharDBE, offsetof(TSysOpRec, MaxChar), 3);
    maxLayout->addWidget(MaxCharDBE);
    maxLayout->addStretch();
    grid->addWidget(maxChar, 2, 1);

    auto* besk = Group("BeskCasesGB", " BESK for Cases ", page);
    auto* beskLayout = new QVBoxLayout(besk);
    DBCheckBox1 = Check("DBCheckBox1", "Exclude lines with all zeros ", besk);
    BindYesNo(DBCheckBox1, offsetof(TSysOpRec, ExcludeZero));
    beskLayout->addWidget(DBCheckBox1);
    grid->addWidget(besk, 3, 1);
    grid->setRowStretch(4, 1);
    return page;
}

// ---- Showing ----------------------------------------------------------------------------------

void TSysOpF::ShowRecord() {
    // The earlier value is restored rather than set to false, so a nested call does not end the
    // protection of the outer one.
    const bool wasShowing = showing_;
    showing_ = true;
    // All bindings run, not just the changed one, because several controls can show the same
    // field.
    for (const Binding& b : bindings_) b.show(editor_.Edited());
    showing_ = wasShowing;
}

void TSysOpF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A dialog can be shown more than once, but loading the settings and opening the fee header
    // belong to the first time only. FormShow comes first, because FormActivate ends by making the
    // form live.
    if (shown_) return;
    shown_ = true;
    ui::Guarded([this] { FormShow(); });
    ui::Guarded([this] { FormActivate(); });
}

void TSysOpF::FormShow() {
    std::string delimiter = ReadHostValue("QuotePipe");
    // A host with no setting gets "Quote" written at once, so that the value exists even if the
    // user leaves without saving.
    if (delimiter.empty()) {
        delimiter = "Quote";
        WriteHostValue("QuotePipe", delimiter);
    }
    // Any text other than "Pipe" or "Tab" is shown as the first choice, quote-comma-quote.
    RadioGroupBESK->SetItemIndex(delimiter == "Pipe" ? 1 : delimiter == "Tab" ? 2 : 0);
    const QSignalBlocker block(PageControl1);
    // SysOpTabIndex is set elsewhere, so an index outside the tabs falls back to the Table
    // Validation page. As signals are blocked here, lastPage_ is set by hand on the next line.
    PageControl1->setCurrentIndex(SysOpTabIndex >= 0 && SysOpTabIndex < PageControl1->count() ? SysOpTabIndex
                                                                                              : TableValidationPage);
    lastPage_ = PageControl1->currentIndex();
    PageControl1->setFocus();
    forms::KeepOnScreen(*this);
}

void TSysOpF::FormActivate() {
    if (activated_) return;
    activated_ = true;
    std::string error;
    // Each failure returns before live_ is set. The form stays visible, but changes are not stored
    // and the exit checks do not run.
    switch (OpenFeeHeader(feeHeaderTB_, BtrDataPath, error)) {
    case TFeeHeaderStatus::Found: break;
    case TFeeHeaderStatus::NoFeeFile: ui::ShowMessage("Unable to find Fee.lf file"); return;
    case TFeeHeaderStatus::OpenFailed:
        ui::ShowMessage("Unable to open " + BtrDataPath + "\\Fee.lf file.\r\r" + error + ContactSuffix);
        return;
    case TFeeHeaderStatus::NoHeader: Fail("Your Fee.lf file doesn't have a header record." + ContactSuffix); return;
    case TFeeHeaderStatus::InvalidHeader:
        Fail("The Fee.lf file header has invalid data in the 'last invoice used' field." + ContactSuffix);
        return;
    case TFeeHeaderStatus::BadLastInvoice:
        // Quotes the field's own text, so the user can see what could not be read as a number.
        Fail("The Fee.lf  'last invoice used'  field, (" +
             rtl::TrimRight(RecText(FeeHeaderRecFromTable(feeHeaderTB_).LastInvoiceUsed)) +
             ") cannot be converted to a number." + ContactSuffix);
        return;
    }
    // PageControl1Changing and SaveInvoiceNumber look at this flag, because without a valid header
    // there is no current number to compare with or raise.
    feeHeaderOk_ = true;
    ShowInvoiceNumber(rtl::Trim(RecText(FeeHeaderRecFromTable(feeHeaderTB_).LastInvoiceUsed)));
    // A blank pre-bill switch field means "YN"; peers that read the characters find them.
    if (mayEdit_ && FillBlankPreBillSwitches(editor_.Edited())) {
        // The filled-in switches are saved straight away, apart from anything the user does later;
        // only after a successful save are they shown.
        if (editor_.Save() == TSysOpEditor::SaveStatus::Saved) {
            ShowRecord();
        } else {
            // Takes back the filling, so that a failed save does not leave behind a change the
            // user did not make.
            editor_.Edited() = editor_.Stored();
        }
    }
    OKBB->setEnabled(mayEdit_);
    // Stays last: everything above sets controls from code, and none of that may count as a change
    // by the user.
    live_ = true;
}

// Giving both boxes the same number marks it as unchanged, since SaveInvoiceNumber does nothing
// when the two texts agree.
void TSysOpF::ShowInvoiceNumber(const std::string& number) {
    LastInvNoChgDBE->setText(Q(number));
    IncreaseInvNumEB->setText(Q(number));
}

// ---- Changes ----------------------------------------------------------------------------------

void TSysOpF::Refuse() {
    ui::MessageDlg(NoAccessMsg, ui::mtInformation, {ui::mbOK});
}

// Must return true before anything is written to editor_.Edited(). On false the user has already
// been told why, and the caller has to put the control back to what the record holds.
bool TSysOpF::MayChange() {
    if (!mayEdit_) {
        Refuse();
        return false;
    }
    // Failure here is reported as another user being in System Options. It is asked at the time of
    // a change, so merely looking at the options is not refused.
    if (!editor_.BeginChange()) {
        ui::ShowMessage(kOneUserMsg);
        return false;
    }
    return true;
}

void TSysOpF::Changed(std::size_t binding) {
    // Drops signals that come while the form is loading or closing, or while ShowRecord itself is
    // filling the controls.
    if (!live_ || showing_) return;
    if (MayChange()) bindings_[binding].store(editor_.Edited());
    // What the change stored, and what it made of the controls that show the same field;
    // after a refusal, the control put back.
    ShowRecord();
}

// The item must be 0, 1 or 2, as it indexes kValidationLetters directly: item 0 puts 'R' into
// every validation field.
void TSysOpF::RYNrgClick(int item) {
    if (!live_) return;
    if (!MayChange()) {
        // Clears the choice again, so the group does not claim something that was not done.
        RYNrg->SetItemIndex(-1);
        return;
    }
    for (const Validation& v : kValidations) ByteAt(editor_.Edited(), v.offset) = kValidationLetters[item];
    ShowRecord();
    OKBB->setEnabled(true);
}

void TSysOpF::MoveEntry(QListWidget* list, int from, int to, std::size_t binding) {
    // Covers Up on the first row, Down on the last, a missing selection and a drag that ends on
    // empty space, where the row is -1. A plain click has from equal to to and ends here as well,
    // before MayChange is asked.
    if (from < 0 || to < 0 || from >= list->count() || to >= list->count() || from == to) return;
    if (!live_) return;
    if (!MayChange()) {
        ShowRecord();
        return;
    }
    // Ownership of the item passes here from the list to this method, and insertItem gives it
    // back. The target row counts after the removal: in A B C D, moving row 0 to row 2 gives B C A
    // D.
    QListWidgetItem* item = list->takeItem(from);
    list->insertItem(to, item);
    list->setCurrentRow(to);
    // Has to follow the move, because the store function reads the new order from the list itself.
    bindings_[binding].store(editor_.Edited());
    ShowRecord();
}

void TSysOpF::MovePayOrd(int from, int to) { MoveEntry(PAYORDLB, from, to, payOrdBinding_); }
void TSysOpF::MoveFeeSort(int from, int to) { MoveEntry(FeeSortLB, from, to, feeSortBinding_); }

void TSysOpF::FocusLater(QWidget* control) {
    // Waits until control is back in the event loop. A focus set in the middle of a focus change
    // or tab switch could be overridden by what is still to come. Passing the control as context
    // drops the call if the control is destroyed first.
    QTimer::singleShot(0, control, [control] { control->setFocus(Qt::OtherFocusReason); });
}

bool TSysOpF::eventFilter(QObject* watched, QEvent* event) {
    // Dragging an entry of an order list: from the row under the press to the row under
    // the release.
    for (QListWidget* list : {PAYORDLB, FeeSortLB}) {
        if (watched != list->viewport()) continue;
        if (event->type() == QEvent::MouseButtonPress) {
            // No item under the pointer gives row -1, which MoveEntry later refuses.
            pressedRow_ = list->row(list->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint()));
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const int to = list->row(list->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint()));
            // Resets the pressed row while reading it, so a release without a press of its own
            // starts from -1 and moves nothing.
            const int from = std::exchange(pressedRow_, -1);
            ui::Guarded([&] {
                if (list == PAYORDLB) MovePayOrd(from, to);
                else MoveFeeSort(from, to);
            });
        }
        // The event is passed on after the drag handling, so the list still does its normal
        // selecting.
        return QDialog::eventFilter(watched, event);
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (live_ && !mayEdit_ && event->type() == QEvent::FocusIn && forms::IsUserFocusIn(*event)) {
        // Without the right, the boxes that would take typing send the focus elsewhere.
        QWidget* next = nullptr;
        // Each kind of box has its own place to send the focus: the new invoice number goes to the
        // read-only current one, a response line to the box's switch, and the past-days and
        // validation fields to Exit.
        if (widget == IncreaseInvNumEB) next = LastInvNoChgDBE;
        else if (std::find(ResBoxEdits.begin(), ResBoxEdits.end(), widget) != ResBoxEdits.end()) next = LedRespBoxDBCB;
        else if (widget == PastFlagSE ||
                 std::find(ValidationDBCB.begin(), ValidationDBCB.end(), widget) != ValidationDBCB.end())
            next = CancelBB;
        else if (widget == FutFlagSE) next = nullptr;
        else return QDialog::eventFilter(watched, event);
        ui::Guarded([this] { Refuse(); });
        if (next != nullptr) FocusLater(next);
        return QDialog::eventFilter(watched, event);
    }
    // The checks on leaving are for users who may edit; the others are turned away on entering, in
    // the branch above.
    if (live_ && mayEdit_ && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Only the user's leaving counts, not a window or menu coming up over the form.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            ui::Guarded([&] {
                if (widget == IncreaseInvNumEB) IncreaseInvNumEBExit();
                else if (widget == Label1DBE) Label1DBEExit();
                else if (widget == Label2DBE || widget == Label3DBE) Label23DBEExit(static_cast<QLineEdit*>(widget));
                else if (widget == MaxCharDBE) MaxCharDBEExit();
            });
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- Input checks -----------------------------------------------------------------------------

void TSysOpF::IncreaseInvNumEBExit() {
    const std::string text = rtl::Trim(S(IncreaseInvNumEB->text()));
    // Zero asks for one more than the highest number billed, so it is noted for the save and not
    // compared with the current number.
    if (text == "0") {
        zeroRequest_ = true;
        return;
    }
    if (!NewInvoiceNumberAccepted(text, S(LastInvNoChgDBE->text()))) {
        Warn(kInvoiceWarning);
        FocusLater(IncreaseInvNumEB);
    }
}

bool TSysOpF::PageControl1Changing() {
    // Returns true when the page may be left. Without a usable fee header there is nothing to
    // compare with, so the user must not be held on the page.
    if (!feeHeaderOk_ || NewInvoiceNumberAccepted(S(IncreaseInvNumEB->text()), S(LastInvNoChgDBE->text())))
        return true;
    Warn(kInvoiceWarning);
    return false;
}

namespace {

std::string Text(const QLineEdit* edit) { return rtl::Trim(S(edit->text())); }

}  // namespace

void TSysOpF::Label1DBEExit() {
    TLabelTabs tabs{Text(Label1DBE), Text(Label2DBE), Text(Label3DBE)};
    // A blank or zero first tab asks for defaults, which DefaultLabelTabs puts into this local
    // copy; record and boxes are still untouched.
    if (tabs.tab1.empty() || tabs.tab1 == "0") DefaultLabelTabs(tabs);
    else if (!LabelTabInRange(tabs.tab1)) {
        FocusLater(Label1DBE);
        return;
    }
    // Returns before MayChange when the values equal those in the boxes, so just tabbing through
    // the field neither starts a change nor brings up a refusal.
    if (tabs.tab1 == Text(Label1DBE) && tabs.tab2 == Text(Label2DBE) && tabs.tab3 == Text(Label3DBE)) return;
    if (!MayChange()) {
        ShowRecord();
        return;
    }
    TSysOpRec& r = editor_.Edited();
    // All three are written because the defaults can replace the second and third tabs as well as
    // the first.
    SetRecText(r.LabelTab1, tabs.tab1);
    SetRecText(r.LabelTab2, tabs.tab2);
    SetRecText(r.LabelTab3, tabs.tab3);
    ShowRecord();
}

void TSysOpF::Label23DBEExit(QLineEdit* edit) {
    const std::string text = Text(edit);
    if (!LabelTabInRange(text)) {
        FocusLater(edit);
        return;
    }
    // A number in range was stored while it was typed, so only a blank box still needs work: it
    // becomes "0".
    if (!text.empty()) return;
    if (!MayChange()) {
        ShowRecord();
        return;
    }
    TSysOpRec& r = editor_.Edited();
    if (edit == Label2DBE) SetRecText(r.LabelTab2, "0");
    else SetRecText(r.LabelTab3, "0");
    ShowRecord();
}

void TSysOpF::LabelTabGBExit() {
    // Runs the single checks again before comparing the boxes, as these can fill in defaults or
    // zeros.
    Label1DBEExit();
    Label23DBEExit(Label2DBE);
    Label23DBEExit(Label3DBE);
    // Read only now, because the checks above may have changed the boxes through ShowRecord.
    const TLabelTabs tabs{Text(Label1DBE), Text(Label2DBE), Text(Label3DBE)};
    // One fault is reported at a time, and the focus goes to the box named first in the message.
    switch (CheckLabelTabs(tabs)) {
    case TLabelTabFault::None: break;
    case TLabelTabFault::Label1AfterLabel2:
        ui::ShowMessage("Label 1 must be less than Label 2");
        FocusLater(Label1DBE);
        break;
    case TLabelTabFault::Label2AfterLabel3:
        ui::ShowMessage("Label 2 must be less than Label 3");
        FocusLater(Label2DBE);
        break;
    }
}

void TSysOpF::MaxCharDBEExit() {
    if (MaxCharInRange(Text(MaxCharDBE))) return;
    ui::ShowMessage("Range is 25 to 255");
    FocusLater(MaxCharDBE);
}

// ---- Save and Exit ----------------------------------------------------------------------------

void TSysOpF::OKBBClick() {
    // "Make all items" is a command and not a stored option, so its mark is cleared once the user
    // saves.
    RYNrg->SetItemIndex(-1);
    switch (editor_.Save()) {
    case TSysOpEditor::SaveStatus::Saved:
    // An unchanged record does not end the save, since the delimiter or the invoice number may
    // have been changed on their own.
    case TSysOpEditor::SaveStatus::Unchanged: break;
    // A failed write returns before the delimiter and the invoice number, so neither is saved when
    // the record was not.
    case TSysOpEditor::SaveStatus::EditFailed:
        ui::ShowMessage("Unable to edit the " + BtrDataPath + "\\Sysop.lc file.");
        return;
    case TSysOpEditor::SaveStatus::PostFailed: ui::ShowMessage("Unable to write to the Sysop.lc file."); return;
    }
    // What was written, and what other stations had written before it.
    ShowRecord();
    const int delimiter = RadioGroupBESK->ItemIndex();
    // The reverse of the mapping in FormShow; with no button selected, "Quote" is written.
    WriteHostValue("QuotePipe", delimiter == 1 ? "Pipe" : delimiter == 2 ? "Tab" : "Quote");
    SaveInvoiceNumber();
}

void TSysOpF::SaveInvoiceNumber() {
    if (!feeHeaderOk_) return;
    const std::string typed = Text(IncreaseInvNumEB);
    // An untouched number is not written again. Otherwise a save could try to put back a number
    // that other stations have since passed.
    if (typed == Text(LastInvNoChgDBE)) return;
    std::string number;
    TInvoiceNumberWrite result;
    if (zeroRequest_ || typed == "0") {
        zeroRequest_ = false;
        // Worked out and written under the header's lock: a station that bills meanwhile
        // waits for it, and its numbers are counted.
        result = WriteHighestInvNumPlus1(feeHeaderTB_, number);
        if (result == TInvoiceNumberWrite::NotDetermined) {
            Fail("Quorvant was unable to determine the last invoice number used." + ContactSuffix);
            return;
        }
    } else {
        // The comparison on leaving the box used the number loaded with the form. This one can
        // still fail if the number has been raised in the meantime, and the current number then
        // comes back in the last argument.
        result = RaiseLastInvoiceUsed(feeHeaderTB_, typed, number);
        if (result == TInvoiceNumberWrite::BelowCurrent) {
            // Updates only the current number and keeps what the user typed, so both can be
            // compared while correcting it.
            LastInvNoChgDBE->setText(Q(number));
            Warn(kInvoiceWarning);
            FocusLater(IncreaseInvNumEB);
            return;
        }
        number = typed;
    }
    // Catches the remaining failures of both branches; the boxes then keep their texts and the
    // user can save again.
    if (result != TInvoiceNumberWrite::Written) {
        ui::ShowMessage("Unable to change the Current Invoice number.");
        return;
    }
    // Puts the written number in both boxes, so a second Save finds them equal and does nothing.
    ShowInvoiceNumber(number);
}

void TSysOpF::CancelBBClick() {
    // Turned off first, so that focus moves while the form closes do not run the checks or store
    // anything.
    live_ = false;
    editor_.Discard();
    done(ui::mrCancel);
}

void TSysOpF::HelpBBClick() { ShowQuorvantHelp(); }

void TSysOpF::closeEvent(QCloseEvent* event) {
    // Unsaved changes go with the form, and so does the record's lock.
    live_ = false;
    // Takes the same steps as Exit, for a window closed by its title bar or by the system.
    editor_.Discard();
    QDialog::closeEvent(event);
}
