/*
 * Runs a dialog that deletes a rate code from the employees who have it, or copies it to a new
 * code, while TAdvancedRates does the work on the data. The constructor only builds and wires the
 * widgets; the codes are loaded on the first show, and a failed load closes the dialog. After that
 * the combo box text decides which assignments are listed, and the radio choice enables the button
 * that starts the work. After a successful run the user either leaves or gets the form back with
 * the choice cleared, so the next run needs a fresh one.
 */
#include "tables/forms/AdvRateU.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <optional>

#include "core/QvGlobals.h"
#include "core/UserRights.h"
#include "core/forms/FormKit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"
#include "tables/AdvancedRates.h"

namespace {

QString Q(const std::string& s) { return rtl::ToQString(s); }
void Fail(const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); }

// These values are the positions of the captions given to RadioGroup1 in Build; reordering the
// captions alone would make the copy choice delete.
enum { DeleteChoice = 0, CopyChoice = 1 };

// Yes when the user wants another operation.
bool AnotherOperation(int count, const std::string& done) {
    return ui::MessageDlg(rtl::IntToStr(count) + " rate code record(s) " + done +
                              ".\r\rDo you wish to perform another operation?\r\r(Selecting NO will return you "
                              "to the previous screen).",
                          ui::mtConfirmation, ui::mbYesNo) == ui::mrYes;
}

}  // namespace

TAdvRateF::TAdvRateF(const std::string& dataPath, QWidget* owner)
    : QDialog(owner), rates_(std::make_unique<TAdvancedRates>(dataPath)) {
    Build();
}

// Defined here, where TAdvancedRates is a complete type, because unique_ptr needs that to delete
// it.
TAdvRateF::~TAdvRateF() = default;

void TAdvRateF::Build() {
    setObjectName("AdvRateF");
    setWindowTitle("Quorvant Advanced Rate Options");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    // The form is as large as what it shows, and no larger.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* codes = new QVBoxLayout;
    Label1 = new QLabel("Choose a rate code to manipulate", this);
    Label1->setObjectName("Label1");
    codes->addWidget(Label1);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setMinimumWidth(80);
    ComboBox1->setEditable(true);
    // A typed code is used as it stands, but Enter does not add it to the list.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->lineEdit()->setMaxLength(2);
    codes->addWidget(ComboBox1, 0, Qt::AlignLeft);
    Label2 = new QLabel(this);
    Label2->setObjectName("Label2");
    codes->addWidget(Label2);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName("ListBox1");
    ListBox1->setMinimumSize(220, 290);
    QFont fixed = ListBox1->font();
    fixed.setFamily("Courier New");
    // The hint makes Qt look for another typewriter face where Courier New is not installed.
    fixed.setStyleHint(QFont::TypeWriter);
    ListBox1->setFont(fixed);
    codes->addWidget(ListBox1, 1);
    layout->addLayout(codes);

    auto* change = new QVBoxLayout;
    RadioGroup1 = new forms::RadioGroup(
        "RadioGroup1", " What would you like to do with the rate code you have selected? ",
        {"Delete this rate code from all employees to which it is assigned",
         "For each employee assigned this code, copy the code and rate to the new code:"},
        this);
    change->addWidget(RadioGroup1);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setMinimumWidth(50);
    Edit1->setMaxLength(2);
    auto* newCode = new QHBoxLayout;
    newCode->addSpacing(20);
    newCode->addWidget(Edit1);
    newCode->addStretch();
    change->addLayout(newCode);
    Label3 = new QLabel(this);
    Label3->setObjectName("Label3");
    change->addWidget(Label3);
    change->addStretch();

    SpeedButtonProceed = new QPushButton("&Apply the changes you have specified", this);
    SpeedButtonProceed->setObjectName("SpeedButtonProceed");
    SpeedButtonProceed->setEnabled(false);
    change->addWidget(SpeedButtonProceed);
    BitBtnClose = new QPushButton("&Return to the previous screen", this);
    BitBtnClose->setObjectName("BitBtnClose");
    change->addWidget(BitBtnClose);
    layout->addLayout(change);

    // Codes are upper case however they are typed.
    connect(ComboBox1->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        // Setting the text from code does not raise textEdited, so this handler does not call
        // itself.
        if (text != text.toUpper()) ComboBox1->lineEdit()->setText(text.toUpper());
    });
    connect(Edit1, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text != text.toUpper()) Edit1->setText(text.toUpper());
    });
    connect(ComboBox1, &QComboBox::currentTextChanged, this, ui::GuardedSlot([this] { ComboBox1Change(); }));
    connect(RadioGroup1, &forms::RadioGroup::Clicked, this,
            [this](int item) { ui::Guarded([this, item] { RadioGroup1Click(item); }); });
    connect(SpeedButtonProceed, &QPushButton::clicked, this, ui::GuardedSlot([this] { SpeedButtonProceedClick(); }));
    connect(BitBtnClose, &QPushButton::clicked, this, ui::GuardedSlot([this] { BitBtnCloseClick(); }));
}

void TAdvRateF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Qt sends a show event each time the dialog reappears, but the codes are loaded only for the
    // first.
    if (!shown_) ui::Guarded([this] { FormShow(); });
}

bool TAdvRateF::FormShow() {
    if (shown_) return true;
    // Set before the load, so that a show event arriving while Load runs cannot start a second
    // one.
    shown_ = true;
    loading_ = true;
    const bool loaded = rates_->Load();
    if (loaded) {
        // Filling an empty combo box selects its first item and would signal a text change. The
        // signals are held back here and the assignments are listed once, below, after loading_ is
        // off again.
        const QSignalBlocker quiet(ComboBox1);
        for (const std::string& code : rates_->Codes()) ComboBox1->addItem(Q(code));
        ComboBox1->setCurrentIndex(0);
    }
    loading_ = false;
    if (!loaded) {
        done(ui::mrCancel);
        return false;
    }
    ShowAssignments();
    return true;
}

// Takes the edit text, not the selected item, so a typed code counts even when the list does not
// hold it.
std::string TAdvRateF::ComboText() const { return rtl::Trim(rtl::FromQString(ComboBox1->currentText())); }

void TAdvRateF::ShowAssignments() {
    Label2->setText(Q("Assignments for code " + ComboText()));
    ListBox1->clear();
    for (const std::string& line : rates_->Assignments(ComboText())) ListBox1->addItem(Q(line));
}

void TAdvRateF::ComboBox1Change() {
    // Runs for typed text as well as for picks: on the way to "A1" the assignments of "A" are
    // looked up first.
    if (!loading_) ShowAssignments();
}

// An item of -1 means that nothing is chosen.
void TAdvRateF::RadioGroup1Click(int item) { SpeedButtonProceed->setEnabled(item >= 0); }

void TAdvRateF::SpeedButtonProceedClick() {
    if (RadioGroup1->ItemIndex() == DeleteChoice)
        DeleteCode();
    else if (RadioGroup1->ItemIndex() == CopyChoice)
        CopyCode();
}

// The right is checked before the user is asked to confirm. A deletion that yields no count closes
// the form with mrCancel, unlike a failed copy, which leaves it open.
void TAdvRateF::DeleteCode() {
    if (RightRefused(FileRights, advrates::DeleteRight)) {
        ui::MessageDlg(NoAccessMsg, ui::mtInformation, {ui::mbOK});
        return;
    }
    const std::string code = ComboText();
    if (ui::MessageDlg("You are about to delete the rate code " + code +
                           " from all the employees who have been assigned that rate code.\r\rAre you sure that "
                           "is what you want to do?",
                       ui::mtConfirmation, ui::mbYesNo) == ui::mrNo)
        return;
    Label3->setText("Processing");
    // setText only schedules a paint, which would wait until the deletion had returned to the
    // event loop; repaint draws the word at once.
    Label3->repaint();
    const std::optional<int> deleted = rates_->DeleteCode(code);
    Label3->clear();
    if (!deleted) {
        done(ui::mrCancel);
        return;
    }
    if (!AnotherOperation(*deleted, "deleted")) {
        done(ui::mrOk);
        return;
    }
    RadioGroup1->SetItemIndex(-1);
    {
        const QSignalBlocker quiet(ComboBox1);
        // Removing the selected item makes the combo box move to a neighbour, so selection and
        // text are both emptied afterwards. The blocker keeps those steps from listing assignments
        // for a code the user did not pick. A typed code that is not in the list gives -1 and
        // removes nothing.
        if (const int at = ComboBox1->findText(Q(code)); at >= 0) ComboBox1->removeItem(at);
        ComboBox1->setCurrentIndex(-1);
        ComboBox1->setEditText("");
    }
    Label2->clear();
    ListBox1->clear();
    SpeedButtonProceed->setEnabled(false);
}

void TAdvRateF::CopyCode() {
    if (RightRefused(FileRights, advrates::CopyRight)) {
        ui::MessageDlg(NoAccessMsg, ui::mtInformation, {ui::mbOK});
        return;
    }
    const std::string newCode = rtl::Trim(rtl::FromQString(Edit1->text()));
    // An empty refusal means the new code is acceptable; otherwise its text is shown and the focus
    // returns to the entry for correction.
    if (const std::string refusal = rates_->NewCodeRefusal(newCode); !refusal.empty()) {
        Fail(refusal);
        Edit1->setFocus();
        return;
    }
    const std::optional<int> copied = rates_->CopyCode(ComboText(), newCode);
    // Without a count the form stays open, with the choice and the new code still entered.
    if (!copied) return;
    if (!AnotherOperation(*copied, "copied")) {
        done(ui::mrOk);
        return;
    }
    RadioGroup1->SetItemIndex(-1);
    {
        const QSignalBlocker quiet(ComboBox1);
        // Finds the first entry not below the new code, which keeps a sorted list sorted: with A1,
        // B1, C1 and the new code B2, at stops at 2 and B2 goes before C1.
        int at = 0;
        while (at < ComboBox1->count() && rtl::FromQString(ComboBox1->itemText(at)) < newCode) ++at;
        ComboBox1->insertItem(at, Q(newCode));
        ComboBox1->setCurrentIndex(at);
    }
    // The new code was selected with signals blocked, so its assignments have to be listed
    // explicitly.
    ShowAssignments();
    Label3->clear();
    Edit1->clear();
    SpeedButtonProceed->setEnabled(false);
}

// Returns mrOk even when nothing was changed.
void TAdvRateF::BitBtnCloseClick() { done(ui::mrOk); }
