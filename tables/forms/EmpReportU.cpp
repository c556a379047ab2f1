/*
 * Lets the user choose an employee or rate list, checks the code that two of the lists need, and
 * runs the list to the chosen destination. The constructor builds the controls and then calls
 * FormCreate, which opens the tables and fills the look-ups; FormInitOk tells the creator whether
 * that worked. RunReportSBClick checks the input, has AskPrintingChoices set the shared print
 * globals, and packs choice and code into one string for Lists.EmpRep. Closing by either button
 * goes through done, which closes the tables.
 */
#include "tables/forms/EmpReportU.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

#include "core/PrntDefLogic.h"
#include "core/QvGlobals.h"
#include "core/forms/FormKit.h"
#include "core/forms/PrntDefu.h"
#include "core/forms/ViewFileu.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"
#include "tables/EmpRecords.h"

namespace {

constexpr int kFrameMargin = 3;
// Positions in emplists::Lists(), which also fills the radio group. If the lists there change
// order, these must change too, or the code box appears for the wrong report.
constexpr int kEmployeeItem = 4;
constexpr int kRateItem = 5;

void Fail(const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); }

std::string Text(const QComboBox* box) { return rtl::FromQString(box->currentText()); }

// A combo box that tells its form when its list opens and closes and when it loses the
// focus.
class HookedCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    // Each hook may be left empty and is tested before its call; the rate box sets only onExit.
    std::function<void()> onDropDown, onCloseUp, onExit;

    void showPopup() override {
        if (onDropDown) onDropDown();
        QComboBox::showPopup();
    }
    void hidePopup() override {
        // The list is closed first, so the hook runs with the box back in its normal state.
        QComboBox::hidePopup();
        if (onCloseUp) onCloseUp();
    }

protected:
    void focusOutEvent(QFocusEvent* event) override {
        QComboBox::focusOutEvent(event);
        // Opening the list also takes the focus from the box. Without the visibility test a
        // half-entered code would be checked, and perhaps refused with a message, while the user
        // is still picking.
        if (onExit && !view()->isVisible()) onExit();
    }
};

// An editable box for a code of at most maxLength characters.
HookedCombo* CodeCombo(const char* name, const char* hint, int maxLength, QWidget* parent) {
    auto* box = new HookedCombo(parent);
    box->setObjectName(name);
    box->setToolTip(hint);
    // Must come before lineEdit() is used, which is null for a box that is not editable.
    box->setEditable(true);
    // Pressing Enter would otherwise add the typed text to the list as if it were a known code.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->lineEdit()->setMaxLength(maxLength);
    // A code of 4 characters gives 15 * 6 = 90 pixels, one of 2 gives 60.
    box->setMinimumWidth(15 * (maxLength + 2));
    return box;
}

// A yellow frame around what it holds.
QFrame* YellowFrame(const char* name, QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameShape(QFrame::Box);
    // The selector carries the object name, so the border stays on this frame and does not spread
    // to frames inside it, such as Shape3 within ShapeTop.
    f->setStyleSheet(QString("QFrame#%1 { border: 2px solid yellow; }").arg(name));
    return f;
}

QBoxLayout* Holds(QBoxLayout* layout) {
    layout->setContentsMargins(kFrameMargin + 3, kFrameMargin + 3, kFrameMargin + 3, kFrameMargin + 3);
    return layout;
}

}  // namespace

// Lists is declared before the two references, so it is constructed first and they can bind to its
// tables. Build must run before FormCreate, which fills the controls it makes.
TEmpReportF::TEmpReportF(QWidget* owner)
    : QDialog(owner), Lists(DataPath), EmployeeTB(Lists.EmployeeTB), EmpRateTB(Lists.EmpRateTB) {
    setObjectName("EmpReportF");
    setWindowTitle("Employee Report");
    setModal(true);
    Build();
    FormCreate();
}

// Covers a form destroyed without having been shown or closed, which would otherwise leave the
// wait cursor on. After done the tables are closed here a second time, so CloseTables has to allow
// for that.
TEmpReportF::~TEmpReportF() {
    RestoreCursor();
    FormClose();
}

void TEmpReportF::Build() {
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    ShapeTop = YellowFrame("ShapeTop", this);
    auto* top = Holds(new QHBoxLayout(ShapeTop));
    Shape3 = YellowFrame("Shape3", ShapeTop);
    auto* buttons = Holds(new QHBoxLayout(Shape3));
    RunReportSB = new QPushButton("Run", Shape3);
    RunReportSB->setObjectName("RunReportSB");
    RunReportSB->setToolTip("Run this report");
    ExitSB = new QPushButton("Exit", Shape3);
    ExitSB->setObjectName("ExitSB");
    ExitSB->setToolTip("Exit  - return to employee screen");
    buttons->addWidget(RunReportSB);
    buttons->addWidget(ExitSB);
    top->addWidget(Shape3);
    top->addStretch();
    layout->addWidget(ShapeTop, 0, 0, 1, 2);

    Shape2 = YellowFrame("Shape2", this);
    std::vector<std::string> captions;
    // Captions go in list order, so the radio item's number is also the list's position.
    for (const emplists::TListDef& l : emplists::Lists()) captions.push_back(l.caption);
    ReportChoiceRG = new forms::RadioGroup("ReportChoiceRG", " Employee reports  ", captions, Shape2);
    Holds(new QVBoxLayout(Shape2))->addWidget(ReportChoiceRG);
    layout->addWidget(Shape2, 1, 0, Qt::AlignTop);
    connect(ReportChoiceRG, &forms::RadioGroup::Clicked, this,
            [this](int item) { ui::Guarded([this, item] { ReportChoiceRGClick(item); }); });

    // The code a report asks for, in a frame of its own beside the choice.
    Shape1 = YellowFrame("Shape1", this);
    auto* code = Holds(new QVBoxLayout(Shape1));
    EmpGB = new QGroupBox(" Enter an employee code ", Shape1);
    EmpGB->setObjectName("EmpGB");
    auto* empBox = new QVBoxLayout(EmpGB);
    auto* emp = CodeCombo("EmpCodeDBLUC", "Enter an employee code", 4, EmpGB);
    // The member has the plain QComboBox type, so the hooks are set through the local pointer.
    EmpCodeDBLUC = emp;
    emp->onDropDown = [this] { EmpCodeDBLUCDropDown(); };
    emp->onCloseUp = [this] { EmpCodeDBLUCCloseUp(); };
    emp->onExit = [this] { ui::Guarded([this] { EmpCodeDBLUCExit(); }); };
    empBox->addWidget(emp, 0, Qt::AlignLeft);
    EmpL = new QLabel(EmpGB);
    EmpL->setObjectName("EmpL");
    EmpL->setMinimumWidth(180);
    empBox->addWidget(EmpL);
    code->addWidget(EmpGB);
    layout->addWidget(Shape1, 1, 1, Qt::AlignTop);
    layout->setRowStretch(2, 1);
    layout->setColumnStretch(2, 1);

    RateGB = new QGroupBox(" Enter a rate code ", Shape1);
    RateGB->setObjectName("RateGB");
    auto* rate = CodeCombo("RateCodeCB", "Enter a rate code", 2, RateGB);
    RateCodeCB = rate;
    auto* rateBox = new QVBoxLayout(RateGB);
    rateBox->addWidget(rate, 0, Qt::AlignLeft);
    rateBox->addStretch();
    code->addWidget(RateGB);
    rate->onExit = [this] { ui::Guarded([this] { RateCodeCBExit(); }); };
    // The rate codes are capitals: letters typed change as they come.
    connect(RateCodeCB->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString upper = text.toUpper();
        // Text that is already in capitals is left alone. Otherwise the cursor is put back,
        // because setText moves it to the end.
        if (upper != text) {
            const int cursor = RateCodeCB->lineEdit()->cursorPosition();
            RateCodeCB->lineEdit()->setText(upper);
            RateCodeCB->lineEdit()->setCursorPosition(cursor);
        }
    });

    Shape1->hide();
    EmpGB->hide();
    RateGB->hide();
    connect(RunReportSB, &QPushButton::clicked, this, [this] { ui::Guarded([this] { RunReportSBClick(); }); });
    connect(ExitSB, &QPushButton::clicked, this, [this] { ExitSBClick(); });
    forms::IgnoreMouseWheel(*this);

    // Whatever function stands here must leave its answer in PrintDest, which RunReportSBClick
    // reads afterwards; zero means no run.
    AskPrintingChoices = [this](int mode, int rptNum) {
        AskPrinterInfo(this, mode, rptNum);
    };
}

void TEmpReportF::RestoreCursor() {
    // Qt keeps override cursors on a stack, so each one set must be removed exactly once. The flag
    // makes repeated calls harmless to a cursor set by someone else.
    if (waitCursor_ && qApp) QApplication::restoreOverrideCursor();
    waitCursor_ = false;
}

// ---- Opening and closing --------------------------------------------------------------

void TEmpReportF::FormCreate() {
    // Stays false when the tables do not open, which tells the creator not to show the form.
    FormInitOk = false;
    if (qApp) QApplication::setOverrideCursor(Qt::WaitCursor);
    waitCursor_ = true;
    painted_ = false;
    ReportChoiceRG->SetItemIndex(-1);
    if (!Lists.OpenTables()) {
        RestoreCursor();
        return;
    }
    // The look-up's list: each employee's code and name.
    auto* model = new QStandardItemModel(0, 2, EmpCodeDBLUC);
    // A read error is shown, but the rows read so far stay in the look-up and the form still
    // opens.
    try {
        for (EmployeeTB.First(); !EmployeeTB.Eof(); EmployeeTB.Next()) {
            const std::string code = rtl::Trim(EmployeeTB.FieldByName("Employee Code").AsString());
            const std::string name = EmployeeTB.FieldByName("LastCommaFirst").AsString();
            model->appendRow({new QStandardItem(rtl::ToQString(code)), new QStandardItem(rtl::ToQString(name))});
        }
    } catch (const std::exception& e) {
        Fail(e.what());
    }
    auto* view = new QTableView(EmpCodeDBLUC);
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    EmpCodeDBLUC->setModel(model);
    EmpCodeDBLUC->setView(view);
    EmpCodeDBLUC->setModelColumn(0);
    const int charWidth = EmpCodeDBLUC->fontMetrics().horizontalAdvance('x');
    // The view has columns only after setView has given it the combo's model, so the widths are
    // set after that.
    view->setColumnWidth(0, 6 * charWidth);
    view->setColumnWidth(1, 40 * charWidth);
    // Giving the box a model makes its first row current. This clears it, so that no employee
    // appears chosen before the user picks one.
    EmpCodeDBLUC->setCurrentIndex(-1);
    EmpCodeDBLUC->setEditText("");

    // A CurRptNum outside the list, such as -1, opens the form with no report chosen; 4 opens it
    // with the employee code box showing.
    const int item = CurRptNum >= 0 && CurRptNum < ReportChoiceRG->Count() ? CurRptNum : -1;
    ReportChoiceRG->SetItemIndex(item);
    ReportChoiceRGClick(item);
    CreateRateList();
    FormInitOk = true;
}

void TEmpReportF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Show events come again when the window is hidden and shown, but the opening steps belong to
    // the first one.
    if (!activated_) {
        activated_ = true;
        FormActivate();
    }
}

void TEmpReportF::FormActivate() {
    if (!FormInitOk) return;
    // The creator has read the flag by now, so it is put back, and the wait cursor held since
    // FormCreate ends.
    FormInitOk = false;
    RestoreCursor();
}

void TEmpReportF::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    painted_ = true;
}

void TEmpReportF::FormClose() { Lists.CloseTables(); }

void TEmpReportF::done(int result) {
    // The tables close before the base class ends the modal loop, so the caller does not get
    // control back while they are open.
    FormClose();
    QDialog::done(result);
}

void TEmpReportF::ExitSBClick() { done(ui::mrCancel); }

void TEmpReportF::CreateRateList() {
    RateCodeCB->clear();
    for (const std::string& code : Lists.RateCodes()) RateCodeCB->addItem(rtl::ToQString(code));
    RateCodeCB->model()->sort(0);
    // The first item added to an empty box becomes current, so the choice is cleared after the
    // filling and sorting.
    RateCodeCB->setCurrentIndex(-1);
    RateCodeCB->setEditText("");
}

// ---- The choice and the code fields ------------------------------------------------------

void TEmpReportF::ReportChoiceRGClick(int item) {
    // Everything is hidden first, so changing from one code report to the other cannot leave both
    // boxes showing. Items other than 4 and 5, and -1 for no choice, need no code and end here.
    Shape1->hide();
    EmpGB->hide();
    RateGB->hide();
    QGroupBox* box = item == kEmployeeItem ? EmpGB : item == kRateItem ? RateGB : nullptr;
    if (box == nullptr) return;
    Shape1->show();
    box->show();
    // FormCreate also calls this, before the form is on the screen; the focus is moved only once
    // it has been painted.
    if (painted_) (item == kEmployeeItem ? EmpCodeDBLUC : RateCodeCB)->setFocus();
}

void TEmpReportF::EmpCodeDBLUCDropDown() { EmpL->clear(); }

void TEmpReportF::EmpCodeDBLUCCloseUp() {
    const int row = EmpCodeDBLUC->currentIndex();
    if (row < 0) {
        EmpL->clear();
        return;
    }
    // Column 1 of the model holds the name, column 0 the code.
    EmpL->setText(EmpCodeDBLUC->model()->index(row, 1).data().toString());
}

void TEmpReportF::EmpCodeDBLUCExit() {
    const std::string typed = rtl::Trim(Text(EmpCodeDBLUC));
    if (typed.empty()) {
        EmpL->clear();
        return;
    }
    // MatchFixedString ignores case, so ab finds AB. Setting the current row then puts the code
    // into the box as the table spells it.
    const int row = EmpCodeDBLUC->findText(rtl::ToQString(typed), Qt::MatchFixedString);
    if (row < 0) {
        EmpCodeDBLUCNotInList(typed);
        return;
    }
    EmpCodeDBLUC->setCurrentIndex(row);
    EmpL->setText(EmpCodeDBLUC->model()->index(row, 1).data().toString());
}

bool TEmpReportF::EmpCodeDBLUCNotInList(const std::string& typed) {
    Fail(rtl::UpperCase(rtl::Trim(typed)) + " is not a valid employee code");
    // The refused code is cleared as well as reported. Leaving the box again then passes as empty
    // and does not repeat the message.
    EmpCodeDBLUC->setCurrentIndex(-1);
    EmpCodeDBLUC->setEditText("");
    EmpL->clear();
    EmpCodeDBLUC->setFocus();
    return false;
}

void TEmpReportF::RateCodeCBExit() {
    const std::string code = rtl::UpperCase(rtl::Trim(Text(RateCodeCB)));
    if (code.empty()) return;
    // Unlike a refused employee code, a refused rate code stays in the box for the user to
    // correct. An empty box is accepted here and refused only on Run.
    if (!Lists.RateCodeHeld(code)) {
        Fail(code + "  is not a valid rate code.");
        RateCodeCB->setFocus();
    }
}

// ---- Running ------------------------------------------------------------------------------

bool TEmpReportF::RunReportSBClick() {
    // The checks go from the general to the particular, and each failure returns before the
    // printing question is asked, leaving the form open.
    if (EmployeeTB.RecordCount() == 0) {
        Fail("There are no employees in data directory " + DataPath + ".\rEmployee reports may not be run.");
        return false;
    }
    const int item = ReportChoiceRG->ItemIndex();
    if (item < 0) {
        Fail("Please choose a report by clicking on one.");
        ReportChoiceRG->setFocus();
        return false;
    }
    std::string code;
    if (item == kEmployeeItem) {
        code = rtl::Trim(Text(EmpCodeDBLUC));
        if (code.empty()) {
            Fail("Please choose an employee code.");
            EmpCodeDBLUC->setFocus();
            return false;
        }
        if (!Lists.EmployeeHasRates(code)) {
            Fail("Employee code  " + code + "  has no rates.");
            EmpCodeDBLUC->setFocus();
            return false;
        }
    }
    if (item == kRateItem) {
        code = rtl::UpperCase(rtl::Trim(Text(RateCodeCB)));
        if (code.empty()) {
            Fail("Please choose a rate code.");
            RateCodeCB->setFocus();
            return false;
        }
        // Checked again although leaving the box checks it, because that check only reports and
        // does not prevent a run.
        if (!Lists.RateCodeHeld(code)) {
            Fail(code + "  is not a valid rate code.");
            RateCodeCB->setFocus();
            return false;
        }
    }

    // Cleared first, so that a dialog closed without an answer reads as zero and not as an earlier
    // report's destination.
    PrintDest = 0;
    if (AskPrintingChoices) AskPrintingChoices(0, emplists::ReportNumber);
    if (PrintDest == 0) return false;
    // The answer is this list's: once it has run, or failed to, no later report may find
    // it standing and print there without asking for its own.
    struct TAnswerUsed {
        ~TAnswerUsed() { PrintDest = 0; }
    } answerUsed;
    // The name is made before the run from the time and workstation globals, and only for this
    // pair of settings.
    if (PrintDest == 100 && PrintToScreen == 1) PrintFileName = "TB" + PrintTimeName.str() + Wsid.str();
    // The packed number is the item plus 2, so the employee list, item 4, goes as 6 and the rate
    // list, item 5, as 7. Lists that take no code pass it empty.
    const std::string chainInfo = emplists::PackChainInfo(item + 2, code);
    if (chainInfo.empty()) return false;

    // Cleared before the run, so a stopped run or one to another destination does not leave the
    // previous file's name.
    lastScreenFile_.clear();
    const TEmpLists::TRunEnd end = Lists.EmpRep(chainInfo);
    // A stopped run leaves the form open for another try.
    if (end == TEmpLists::TRunEnd::Stopped) return false;
    if (!Lists.ScreenFile().empty()) {
        // The form keeps its own copy, which LastScreenFile can still give after the form has
        // closed. The viewer is opened before done, while this form can still be its owner.
        lastScreenFile_ = Lists.ScreenFile();
        ShowOnScreen(this, ReportViewerOn(lastScreenFile_));
    }
    done(ui::mrOk);
    return true;
}
