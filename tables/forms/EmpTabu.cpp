/*
 * Runs the employee table dialog: a grid of employees, a grid of the current employee's rates, a
 * navigator under each, and menus for sorting, copying, reports and the inactivation wizard. The
 * two grids mirror Emp.EmpTB and Emp.EmpRateTB: typed text goes into the table's fields, and
 * FillGrid then writes the grid again from the table. A pending row is saved before most moves,
 * and a refused save keeps the user on that row. CurrentEmployeeChanged brings the rates in line
 * after the employee changes, and Emp.NewEmpState carries a new employee from insert, through its
 * save, to the entry of its rates. Tables are opened on the first show and closed in done.
 */
#include "tables/forms/EmpTabu.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QValidator>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "core/FileDates.h"
#include "core/QvGlobals.h"
#include "core/forms/Aboutu.h"
#include "core/forms/FormKit.h"
#include "core/forms/WSNamesu.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"
#include "tables/EmpRecords.h"
#include "tables/forms/AdvRateU.h"
#include "tables/forms/EmpReportU.h"
#include "tables/forms/InActU.h"

namespace {

using Btn = TEmpTableF::NavigateBtn;
using titan::TDataSetState;

QString Q(const std::string& s) { return rtl::ToQString(s); }

// Pixels. A column's width in characters is multiplied by kCharWidth, so Code at 5 characters gets
// 40.
constexpr int kMargin = 8;
constexpr int kCharWidth = 8;

// One grid column: the table field behind it, its heading, and the limits its cell editor keeps.
struct ColumnDef {
    const char* field;
    const char* title;
    int width;   // characters
    int length;  // typed characters before the next column; 0: no limit
};
// The position in this array is the column number used across the form, so the order must agree
// with the Col constants (ColCode, ColBudget, ColHired and the rest). The Active column is kept in
// the field called "Unassigned". Hire Date has length 0, so its editor sets no limit and doesn't
// move on by itself.
constexpr ColumnDef kEmpColumns[] = {
    {"Employee Code", "Code", 5, 4},        {"Employee Last Name", "Last Name", 20, 20},
    {"Employee First Name", "First Name", 15, 15}, {"Employee Dept", "Dept", 5, 2},
    {"Employee Class", "Class", 5, 2},      {"Budget $", "Budget $", 10, 9},
    {"Budget Hours", "Budget Hrs", 8, 5},   {"Btrieve Hire Date", "Hire Date", 11, 0},
    {"Unassigned", "Active", 6, 1},
};
constexpr ColumnDef kRateColumns[] = {{"RateCode", "Rate Code", 10, 2}, {"Rate", "Rate", 10, 0}};

// The position of an item is its report number: Build passes it to ReportClick, which stores it in
// CurRptNum. Moving a line here changes which number a menu item sends.
const char* const kReportItems[] = {
    "Employee list by employee code (no rates)",          "Employee list by last name ( no rates)",
    "Rate list for all employees (sorted by emp code)",   "Rate list for all employees (sorted by rate code)",
    "Rate list for 1 employee",                           "Employee list for 1 rate",
    "Search for gaps",
};

// This array and the two below run in parallel: item 4 is Btn::Insert, named "Insert" and shown as
// "+". The order must also follow the numeric values of the enum, because EmpNavigatorButton and
// RateNavigatorButton use the enum value itself as the index.
constexpr Btn kButtons[] = {Btn::First, Btn::Prior, Btn::Next, Btn::Last, Btn::Insert,
                            Btn::Delete, Btn::Post, Btn::Cancel, Btn::Refresh};
const char* const kButtonNames[] = {"First", "Prior", "Next", "Last", "Insert", "Delete", "Post", "Cancel", "Refresh"};
const char* const kButtonCaptions[] = {"|<", "<", ">", ">|", "+", "-", "Post", "Cancel", "Refresh"};

bool Editing(const titan::TTable& t) { return TEmpTable::Editing(t); }

// A whole number typed into a budget column; false for anything else.
bool WholeNumber(const std::string& text, std::int64_t& value) {
    const std::string t = rtl::Trim(text);
    // A blank cell counts as 0, so clearing a budget is accepted as input and doesn't leave the
    // old amount.
    if (t.empty()) {
        value = 0;
        return true;
    }
    return rtl::TryStrToInt64(t, value);
}

// The screen looks up a refused department or class where the user typed it.
class TFormUi : public TEmpTableUi {
public:
    explicit TFormUi(TEmpTableF& form) : form_(form) {}
    void OpenLookup(emptable::TCodeKind kind) override {
        // The focus goes to the employee grid before the lookup opens. CodeLookup works on the
        // employee row being edited and returns without a dialog if there is none.
        form_.EmpDBG->setFocus();
        form_.CodeLookup(kind);
    }

private:
    TEmpTableF& form_;
};

// Budgets take no character above ";".
class BudgetValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        // This is a coarse filter on single characters. Letters are stopped, but a text such as
        // "1-2" passes and is dropped later, when WholeNumber refuses it in TypeInEmpCell.
        for (const QChar c : input)
            if (c.unicode() > ';') return Invalid;
        return Acceptable;
    }
};

// A cell's editor: no more than its field holds, codes in upper case, and a field
// typed full moves on to the next column (of the first seven).
class CellDelegate : public QStyledItemDelegate {
public:
    // The column array is kept as a pointer and not copied, so it must outlive the delegate; the
    // two constant arrays above do. The upper list holds the numbers of the columns typed in
    // capitals.
    CellDelegate(const ColumnDef* columns, std::size_t count, std::vector<int> upper, QObject* parent)
        : QStyledItemDelegate(parent), columns_(columns), count_(count), upper_(std::move(upper)) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        auto* line = qobject_cast<QLineEdit*>(editor);
        const int column = index.column();
        // Editors that aren't a line edit, and columns outside the array, get the standard
        // behaviour.
        if (line == nullptr || column < 0 || static_cast<std::size_t>(column) >= count_) return editor;
        const ColumnDef& def = columns_[column];
        if (def.length > 0) line->setMaxLength(def.length);
        // The number of columns tells the employee grid (9) from the rate grid (2). Without this
        // test a column number alone could mean a column of either grid.
        if (count_ == std::size(kEmpColumns) && (column == TEmpTableF::ColBudget || column == TEmpTableF::ColHours))
            line->setValidator(new BudgetValidator(line));
        const bool upper = std::find(upper_.begin(), upper_.end(), column) != upper_.end();
        // The hire date has no length and Active is column 8, so neither moves on by itself. In
        // the rate grid the two-character code does, and the rate, with length 0, does not.
        const bool advance = def.length > 0 && column < 7;
        connect(line, &QLineEdit::textEdited, line, [this, line, upper, advance](const QString& text) {
            if (upper && text != text.toUpper()) {
                // setText puts the cursor at the end, so its place is kept and restored; otherwise
                // a letter typed in the middle of a code would throw the cursor to the end.
                // setText doesn't emit textEdited, so this handler isn't entered again.
                const int at = line->cursorPosition();
                line->setText(text.toUpper());
                line->setCursorPosition(at);
            }
            // Typing the fourth character of an employee code, say "ab12", first becomes "AB12",
            // then reaches the limit of 4 and moves to the next cell.
            if (advance && line->text().size() >= line->maxLength()) {
                // The signals aren't const while createEditor is, hence the cast. The data is
                // committed before the editor closes, because closing alone would not write the
                // typed text to the cell.
                auto* self = const_cast<CellDelegate*>(this);
                emit self->commitData(line);
                emit self->closeEditor(line, QAbstractItemDelegate::EditNextItem);
            }
        });
        return editor;
    }

private:
    const ColumnDef* columns_;
    std::size_t count_;
    std::vector<int> upper_;
};

}  // namespace

// Emp is given the raw pointer held by formUi_, so formUi_ has to be constructed first. Members
// are initialised in the order of their declaration in the class, not in the order written here.
// Build comes before FormCreate, and no table is opened until the form is shown.
TEmpTableF::TEmpTableF(QWidget* owner)
    : QDialog(owner), formUi_(std::make_unique<TFormUi>(*this)), Emp(DataPath, formUi_.get()) {
    setObjectName("EmpTableF");
    setWindowTitle("Employee Table ");
    Build();
    FormCreate();
}

TEmpTableF::~TEmpTableF() = default;

// Makes one row of navigator buttons. The rates flag is fixed when the navigator is built and
// decides which of the two click handlers receives the button.
forms::Navigator* TEmpTableF::MakeNavigator(const QString& name, bool rates) {
    std::vector<forms::Navigator::Item> items;
    for (std::size_t i = 0; i < std::size(kButtons); ++i) items.push_back({kButtonNames[i], kButtonCaptions[i]});
    auto* navigator = new forms::Navigator(name, items, this);
    connect(navigator, &forms::Navigator::Clicked, this, [this, rates](int i) {
        ui::Guarded([this, rates, b = kButtons[static_cast<std::size_t>(i)]] {
            if (rates)
                RateNavigatorClick(b);
            else
                EmpNavigatorClick(b);
        });
    });
    return navigator;
}

// Creates the menus, search box, grids and buttons, then connects them. The object names are set
// one by one so that widgets can be found by name.
void TEmpTableF::Build() {
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName("MainMenu1");
    QMenu* file = MainMenu1->addMenu("&File");
    Exit1 = file->addAction("E&xit");
    Exit1->setObjectName("Exit1");
    QMenu* edit = MainMenu1->addMenu("&Edit");
    SortByCode1 = edit->addAction("Sort by Employee code");
    SortByCode1->setObjectName("SortByCode1");
    SortByLastName1 = edit->addAction("Sort by Employee last name");
    SortByLastName1->setObjectName("SortByLastName1");
    HideRateTable1 = edit->addAction("Hide rate table");
    HideRateTable1->setObjectName("HideRateTable1");
    HideRateTable1->setCheckable(true);
    CopyRates1 = edit->addAction("Copy rates from one employee to another");
    CopyRates1->setObjectName("CopyRates1");
    DeleteRates1 = edit->addAction("Delete all rates for one employee");
    DeleteRates1->setObjectName("DeleteRates1");
    InactivationWizard1 = edit->addAction("Employee Inactivation Wizard");
    InactivationWizard1->setObjectName("InactivationWizard1");
    QMenu* reports = MainMenu1->addMenu("&Reports");
    // The tag is captured by value, so each menu item keeps its own report number after the loop
    // has gone on.
    for (int tag = 0; tag < static_cast<int>(std::size(kReportItems)); ++tag) {
        QAction* item = reports->addAction(QString::fromLatin1(kReportItems[tag]));
        item->setObjectName(QStringLiteral("Report%1").arg(tag));
        ReportItems.push_back(item);
        connect(item, &QAction::triggered, this, ui::GuardedSlot([this, tag] { ReportClick(tag); }));
    }
    QMenu* options = MainMenu1->addMenu("&Options");
    KRVinterrupt1 = options->addAction("KRV interrupt");
    KRVinterrupt1->setObjectName("KRVinterrupt1");
    KRVinterrupt1->setCheckable(true);
    AdvancedRates1 = options->addAction("Advanced rate options");
    AdvancedRates1->setObjectName("AdvancedRates1");
    // Stays disabled until showEvent enables it.
    AdvancedRates1->setEnabled(false);
    QMenu* help = MainMenu1->addMenu("&Help");
    QuorvantHelp1 = help->addAction("Quorvant &Help");
    QuorvantHelp1->setObjectName("QuorvantHelp1");
    About1 = help->addAction("&About");
    About1->setObjectName("About1");

    auto* page = new QVBoxLayout(this);
    page->setMenuBar(MainMenu1);
    page->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    page->setSpacing(2);
    auto* search = new QHBoxLayout;
    search->setSpacing(8);
    SearchL = new QLabel("Search for Employee code", this);
    SearchL->setObjectName("SearchL");
    SearchEB = new QLineEdit(this);
    SearchEB->setObjectName("SearchEB");
    // Four characters, the length of an employee code. SortBy cuts a last name to the same four
    // when it fills the box.
    SearchEB->setMaxLength(4);
    SearchEB->setFixedWidth(80);
    search->addWidget(SearchL);
    search->addWidget(SearchEB);
    search->addStretch();
    page->addLayout(search);

    EmpDBG = new QTableWidget(0, static_cast<int>(std::size(kEmpColumns)), this);
    EmpDBG->setObjectName("EmpDBG");
    QStringList titles;
    for (int c = 0; c < static_cast<int>(std::size(kEmpColumns)); ++c) {
        titles << QString::fromLatin1(kEmpColumns[c].title);
        EmpDBG->setColumnWidth(c, kEmpColumns[c].width * kCharWidth);
    }
    EmpDBG->setHorizontalHeaderLabels(titles);
    EmpDBG->setMinimumSize(35 + forms::FitColumnTitles(*EmpDBG), 260);
    EmpDBG->verticalHeader()->setVisible(false);
    EmpDBG->setSelectionMode(QAbstractItemView::SingleSelection);
    EmpDBG->setAlternatingRowColors(true);
    // Listed here are the columns typed in capitals. TypeInEmpCell raises the same four again, so
    // text that reaches it without passing through the editor is treated alike.
    EmpDBG->setItemDelegate(new CellDelegate(kEmpColumns, std::size(kEmpColumns),
                                             {ColCode, ColDept, ColClass, ColActive}, EmpDBG));
    page->addWidget(EmpDBG);
    EmpDBN = MakeNavigator("EmpDBN", false);
    page->addWidget(EmpDBN);

    RateL = new QLabel(this);
    RateL->setObjectName("RateL");
    page->addWidget(RateL);
    auto* rates = new QHBoxLayout;
    auto* rateColumn = new QVBoxLayout;
    RateDBG = new QTableWidget(0, static_cast<int>(std::size(kRateColumns)), this);
    RateDBG->setObjectName("RateDBG");
    QStringList rateTitles;
    for (int c = 0; c < static_cast<int>(std::size(kRateColumns)); ++c) {
        rateTitles << QString::fromLatin1(kRateColumns[c].title);
        RateDBG->setColumnWidth(c, kRateColumns[c].width * kCharWidth);
    }
    RateDBG->setHorizontalHeaderLabels(rateTitles);
    RateDBG->setFixedWidth(30 + forms::FitColumnTitles(*RateDBG));
    RateDBG->setMinimumHeight(160);
    RateDBG->verticalHeader()->setVisible(false);
    RateDBG->setSelectionMode(QAbstractItemView::SingleSelection);
    RateDBG->setAlternatingRowColors(true);
    RateDBG->setItemDelegate(new CellDelegate(kRateColumns, std::size(kRateColumns), {ColRateCode}, RateDBG));
    // QTableWidget has no signal for receiving the focus, so eventFilter watches for it and starts
    // RateDBGEnter.
    RateDBG->installEventFilter(this);
    rateColumn->addWidget(RateDBG);
    RateDBN = MakeNavigator("RateDBN", true);
    rateColumn->addWidget(RateDBN);
    auto* rateButtons = new QVBoxLayout;
    CopyRateB = new QPushButton("Copy rates to", this);
    CopyRateB->setObjectName("CopyRateB");
    // The doubled ampersand shows as a single one; a single one would mark a shortcut key.
    DeleteRateB = new QPushButton("Delete rate codes && rates", this);
    DeleteRateB->setObjectName("DeleteRateB");
    rateButtons->addWidget(CopyRateB);
    rateButtons->addWidget(DeleteRateB);
    rateButtons->addStretch();
    rates->addStretch();
    rates->addLayout(rateColumn);
    rates->addSpacing(20);
    rates->addLayout(rateButtons);
    rates->addStretch();
    page->addLayout(rates);
    forms::IgnoreMouseWheel(*this);

    connect(Exit1, &QAction::triggered, this, ui::GuardedSlot([this] { Exit1Click(); }));
    connect(SortByCode1, &QAction::triggered, this, ui::GuardedSlot([this] { SortBy(1); }));
    connect(SortByLastName1, &QAction::triggered, this, ui::GuardedSlot([this] { SortBy(3); }));
    connect(HideRateTable1, &QAction::triggered, this, ui::GuardedSlot([this] { HideRateTable1Click(); }));
    connect(CopyRates1, &QAction::triggered, this, ui::GuardedSlot([this] { CopyRateBClick(); }));
    connect(DeleteRates1, &QAction::triggered, this, ui::GuardedSlot([this] { DeleteRateBClick(); }));
    connect(InactivationWizard1, &QAction::triggered, this, ui::GuardedSlot([this] { InactivationWizard1Click(); }));
    connect(KRVinterrupt1, &QAction::triggered, this, ui::GuardedSlot([this] { KRVinterrupt1Click(); }));
    connect(AdvancedRates1, &QAction::triggered, this, ui::GuardedSlot([this] { AdvancedRates1Click(); }));
    connect(QuorvantHelp1, &QAction::triggered, this, ui::GuardedSlot([] { ShowQuorvantHelp(); }));
    connect(About1, &QAction::triggered, this, ui::GuardedSlot([this] { About1Click(); }));
    connect(CopyRateB, &QPushButton::clicked, this, ui::GuardedSlot([this] { CopyRateBClick(); }));
    connect(DeleteRateB, &QPushButton::clicked, this, ui::GuardedSlot([this] { DeleteRateBClick(); }));
    // textEdited fires for typing and not for setText, so text put in by the program doesn't start
    // a search.
    connect(SearchEB, &QLineEdit::textEdited, this,
            [this](const QString& text) { ui::Guarded([this, text] { SearchEBChange(rtl::FromQString(text)); }); });
    connect(EmpDBG->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { ui::Guarded([this, column] { TitleClick(column); }); });
    // Each grid state ties together a grid, its table, its number of columns and its key column.
    // Both are filled in before ConnectGrid, whose handlers keep a pointer to them.
    emp_ = {EmpDBG, &Emp.EmpTB, static_cast<int>(std::size(kEmpColumns)), ColCode};
    rate_ = {RateDBG, &Emp.EmpRateTB, static_cast<int>(std::size(kRateColumns)), ColRateCode};
    ConnectGrid(
        emp_, [this](int row) { return GoToEmpRow(row); }, [this](int column) { return EmpDBGColExit(column); },
        [this](int column, const std::string& text) { TypeInEmpCell(column, text); });
    ConnectGrid(
        rate_, [this](int row) { return GoToRateRow(row); }, [this](int column) { return RateDBGColExit(column); },
        [this](int column, const std::string& text) { TypeInRateCell(column, text); });
}

// Turns the grid's signals into the three actions given: going to another row, leaving a column,
// and typing into a cell. The state remembers the last accepted cell, so a handler can compare it
// with the grid's new cell and put the cursor back after a refusal. The handlers keep a pointer to
// the state, which must live as long as the form.
void TEmpTableF::ConnectGrid(TGridState& g, const std::function<bool(int row)>& goTo,
                             const std::function<bool(int column)>& columnExit,
                             const std::function<void(int column, const std::string& text)>& typeIn) {
    TGridState* state = &g;
    connect(g.grid, &QTableWidget::currentCellChanged, this,
            [this, state, goTo, columnExit](int row, int column, int, int) {
                // FillGrid and SetCell move the current cell themselves. Without this test their
                // moves would be taken for the user's and would start another save or check.
                if (filling_) return;
                ui::Guarded([this, state, goTo, columnExit, row, column] {
                    if (row != state->row) {
                        // The row left is saved first; the cell clicked stays current.
                        if (goTo(row)) SetCell(*state, row, column);
                    } else if (column != state->column) {
                        // The column being left is checked, not the one entered. On a refusal the
                        // cursor returns to the old cell and the remembered column stays as it
                        // was.
                        if (!columnExit(state->column)) {
                            SetCell(*state, state->row, state->column);
                            return;
                        }
                        state->column = column;
                    }
                });
            });
    connect(g.grid, &QTableWidget::itemChanged, this, [this, state, goTo, typeIn](QTableWidgetItem* item) {
        // Cells written by FillGrid are not typing and must not go back into the table.
        if (filling_) return;
        ui::Guarded([state, goTo, typeIn, item] {
            if (item->row() != state->row && !goTo(item->row())) return;
            typeIn(item->column(), rtl::FromQString(item->text()));
        });
    });
}

// Sets up the date parts and flags that need no table. Clearing activated_ here makes the first
// show open the tables.
void TEmpTableF::FormCreate() {
    TodayYear = TodayMonth = TodayDay = 0;
    Trace("D", "FormCreate");
    rtl::DecodeDate(rtl::Date(), TodayYear, TodayMonth, TodayDay);
    SetFileDateYearWindow();
    activated_ = false;
    FormInitOk = true;
}

void TEmpTableF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Trace("D", "FormShow");
    AdvancedRates1->setEnabled(true);
    // If opening the tables fails, activated_ stays false and the next show tries again.
    if (!activated_) ui::Guarded([this] { FormActivate(); });
}

void TEmpTableF::FormActivate() {
    if (activated_) return;
    FormInitOk = false;
    Trace("D", "FormActivate start");
    if (!Emp.Open()) return;
    // Must be set before CurrentEmployeeChanged, which does nothing while it is false.
    activated_ = true;
    FillEmpGrid();
    CurrentEmployeeChanged();
    Trace("D", "FormActivate end");
}

// QDialog sends accept, reject and closing the window through here, so this one check covers them.
// A false result from CheckFiles keeps the dialog open and the tables as they are. A form that
// never opened its tables skips the check.
void TEmpTableF::done(int result) {
    if (activated_ && !Emp.CheckFiles()) return;
    Emp.Close();
    QDialog::done(result);
}

void TEmpTableF::Exit1Click() { done(ui::mrOk); }

// ---- The current employee --------------------------------------------------------------

void TEmpTableF::ShowRateArea(bool shown) {
    // The menu choice to hide the rates wins over the caller: with rateHidden_ set, even
    // ShowRateArea(true) keeps the widgets hidden.
    for (QWidget* w : std::initializer_list<QWidget*>{RateL, RateDBG, RateDBN, CopyRateB, DeleteRateB})
        w->setVisible(shown && !rateHidden_);
}

// Call this after the current employee may have changed. It first returns to a newly posted
// employee if one is waiting, then updates the label, the copy caption and the rates. While an
// employee row is being edited it does nothing, so callers that cancel or save must do so first.
void TEmpTableF::CurrentEmployeeChanged() {
    Trace("D", "EmpDSDataChange");
    if (!activated_ || Editing(Emp.EmpTB)) return;
    Trace("D", "State=Browse and FormActivated");
    if (Emp.NewEmpState == 'L' && !Emp.RememberedCode.empty() && Emp.CurrentCode() != Emp.RememberedCode) {
        // Back to the new employee just posted, whatever the grid moved to meanwhile.
        const std::string code = Emp.RememberedCode;
        // The state and the remembered code are cleared before the jump, so it happens once and
        // the next move is free.
        Emp.NewEmpState = ' ';
        Emp.RememberedCode.clear();
        // The code is looked up in EmpLookupTB and its bookmark carried over, so the search
        // doesn't depend on the order SortBy gave EmpTB. If the code isn't found, EmpTB stays
        // where it is.
        if (Emp.OpenLookups() && Emp.EmpLookupTB.FindKey({code})) Emp.EmpTB.GotoBookmark(Emp.EmpLookupTB.GetBookmark());
        FillEmpGrid();
    }
    // Hidden rates aren't kept up to date; HideRateTable1Click calls this method again when they
    // are shown.
    if (rateHidden_) return;
    RateL->setText(Q(Emp.RateLabel()));
    CopyRateB->setText(Q(Emp.CopyRateCaption()));
    // Has to come before the fill, or the grid would show the rates of the employee left behind.
    Emp.RestrictRates();
    FillRateGrid();
    Trace("D", "EmpDSDataChange done");
}

// ---- The employee grid -------------------------------------------------------------------

std::string TEmpTableF::EmpFieldText(int column) {
    titan::TField& f = Emp.EmpTB.FieldByName(kEmpColumns[column].field);
    if (column == ColBudget || column == ColHours) return std::to_string(f.AsScaledInt());
    if (column == ColHired) {
        if (f.IsNull()) return "";
        unsigned short y = 0, m = 0, d = 0;
        rtl::DecodeDate(f.AsDateTime(), y, m, d);
        return QDate(y, m, d).toString(Qt::ISODate).toStdString();
    }
    return rtl::Trim(f.AsString());
}

// Writes a whole grid again from its table. In browse state it walks the table, storing a bookmark
// per row in g.rows, and returns to the record it started from. While a row is being edited it
// leaves the table's position alone: the other rows keep the text already in the grid, and only
// the edited row is read from the fields.
void TEmpTableF::FillGrid(TGridState& g, const std::function<std::string(int column)>& text) {
    titan::TTable& t = *g.table;
    if (!t.Active()) return;
    std::vector<std::vector<std::string>> texts;
    const auto rowTexts = [&] {
        std::vector<std::string> row;
        for (int c = 0; c < g.columns; ++c) row.push_back(text(c));
        return row;
    };
    int current = -1;
    if (!Editing(t)) {
        g.rows.clear();
        // An empty table has no record to mark, so an invalid bookmark stands in and no row will
        // match it.
        const titan::TBookmark here = t.IsEmpty() ? titan::TBookmark{} : t.GetBookmark();
        for (t.First(); !t.Eof(); t.Next()) {
            g.rows.push_back(t.GetBookmark());
            texts.push_back(rowTexts());
            if (here.valid && g.rows.back().address == here.address) current = static_cast<int>(texts.size()) - 1;
        }
        // If the starting record isn't among the rows, for example after the rates were restricted
        // to another employee, the first row becomes current. The walk has left the table at its
        // end, so it must be moved to that row.
        if (current < 0 && !g.rows.empty()) current = 0;
        if (current >= 0) t.GotoBookmark(g.rows[static_cast<std::size_t>(current)]);
    } else {
        for (int r = 0; r < static_cast<int>(g.rows.size()); ++r) {
            std::vector<std::string> row;
            for (int c = 0; c < g.columns; ++c) row.push_back(Cell(g, r, c));
            texts.push_back(std::move(row));
        }
        // The new row is shown last and has no bookmark. With 3 stored rows it is row 3, while
        // g.rows still holds 3 entries; a second fill copies rows 0 to 2 and adds the new one once
        // more, so it isn't doubled.
        if (t.State() == TDataSetState::dsInsert) {
            texts.push_back(rowTexts());
            current = static_cast<int>(texts.size()) - 1;
        } else if (g.row >= 0 && g.row < static_cast<int>(texts.size())) {
            current = g.row;
            texts[static_cast<std::size_t>(current)] = rowTexts();
        }
    }
    // The former value is restored at the end instead of false, so a fill inside another guarded
    // step doesn't lift the outer guard.
    const bool wasFilling = filling_;
    filling_ = true;
    g.grid->setRowCount(static_cast<int>(texts.size()));
    const bool inserting = t.State() == TDataSetState::dsInsert;
    for (std::size_t r = 0; r < texts.size(); ++r)
        for (std::size_t c = 0; c < texts[r].size(); ++c) {
            auto* item = new QTableWidgetItem(Q(texts[r][c]));
            // The key can be typed in a new row and is read-only in a stored one.
            if (static_cast<int>(c) == g.keyColumn && !(inserting && static_cast<int>(r) == current))
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            g.grid->setItem(static_cast<int>(r), static_cast<int>(c), item);
        }
    g.row = current;
    // The remembered column is used, so a caller picks the column by setting g.column before the
    // fill.
    if (current >= 0) g.grid->setCurrentCell(current, g.column);
    filling_ = wasFilling;
}

std::string TEmpTableF::Cell(const TGridState& g, int row, int column) {
    const QTableWidgetItem* item = g.grid->item(row, column);
    return item ? rtl::FromQString(item->text()) : std::string();
}

// Moves the cursor and the remembered cell together, with the grid's handlers silenced. A row of
// -1 means no row: it is remembered, but the grid isn't touched.
void TEmpTableF::SetCell(TGridState& g, int row, int column) {
    const bool wasFilling = filling_;
    filling_ = true;
    g.row = row;
    g.column = column;
    if (row >= 0) g.grid->setCurrentCell(row, column);
    filling_ = wasFilling;
}

// Works out the row a move button leads to, held within the stored rows. With 5 rows, Next from
// row 4 gives min(4, 5) = 4, and Prior from row 0 gives 0. From a new row shown as row 5, both
// Next and Prior give 4. With no rows the last row would be -1, so the callers test for that
// first.
int TEmpTableF::MoveTarget(const TGridState& g, NavigateBtn button) {
    const int last = static_cast<int>(g.rows.size()) - 1;
    const int from = g.row < 0 ? 0 : g.row;
    switch (button) {
    case Btn::First: return 0;
    case Btn::Prior: return std::max(0, from - 1);
    case Btn::Next: return std::min(last, from + 1);
    case Btn::Last: return last;
    default: return from;
    }
}

// Moves table and grid to a row after the pending edit is saved. Asking for the current row
// succeeds at once without saving, which lets the user go on editing it.
bool TEmpTableF::GoToRow(TGridState& g, int row, const std::function<bool()>& saveFirst) {
    if (!g.table->Active()) return false;
    if (row == g.row) return true;
    // The range is tested after saveFirst, because a save fills the grid again and can change the
    // number of rows. On a refusal the cursor goes back to the remembered cell.
    if (!saveFirst() || row < 0 || row >= static_cast<int>(g.rows.size())) {
        SetCell(g, g.row, g.column);
        return false;
    }
    g.table->GotoBookmark(g.rows[static_cast<std::size_t>(row)]);
    SetCell(g, row, g.column);
    return true;
}

void TEmpTableF::FillEmpGrid() {
    FillGrid(emp_, [this](int column) { return EmpFieldText(column); });
}

std::string TEmpTableF::EmpCell(int row, int column) const { return Cell(emp_, row, column); }

// Saves the employee being edited and returns true if nothing is left pending. The grid is filled
// again on failure too. For a new employee, NewEmpState decides what follows: 'P' goes on to its
// rates at once, while another non-blank state becomes 'L', which makes CurrentEmployeeChanged
// come back to it after the move.
bool TEmpTableF::SaveEmp() {
    if (!Editing(Emp.EmpTB)) return true;
    if (!Emp.SaveEmployee()) {
        // The Post didn't succeed, so its mark is taken back. Otherwise a later save caused by a
        // move would be treated as a Post.
        if (Emp.NewEmpState == 'P') Emp.NewEmpState = 'I';
        FillEmpGrid();
        return false;
    }
    ShowRateArea(true);
    FillEmpGrid();
    // Posted by the navigator's Post: on to its rates; posted by a move: the screen comes
    // back to it once the move is done.
    if (Emp.NewEmpState == 'P') {
        CurrentEmployeeChanged();
        // isHidden asks whether the grid itself was hidden, as the menu does, and not whether the
        // window is on screen.
        if (!RateDBG->isHidden()) {
            RateDBG->setFocus();
            // Called directly as well, in case setFocus brings no focus event. If the event has
            // already run it, the state is ' ' by now and this second call returns at once.
            RateDBGEnter();
        }
    } else if (Emp.NewEmpState != ' ') {
        Emp.NewEmpState = 'L';
    }
    return true;
}

// Opens a rate row for typing when the focus reaches the rates right after a new employee was
// posted. If the first rate already has a code, that row is edited in its Rate column; otherwise a
// new row starts at the code. At other times the focus changes nothing.
void TEmpTableF::RateDBGEnter() {
    if (Emp.NewEmpState != 'P' && Emp.NewEmpState != 'L') return;
    // Cleared before the tests below, so even an early return ends the new-employee sequence and
    // the screen won't jump back later.
    Emp.NewEmpState = ' ';
    Emp.RememberedCode.clear();
    titan::TTable& t = Emp.EmpRateTB;
    if (!t.Active() || Editing(t)) return;
    if (!t.IsEmpty() && !rtl::Trim(t.FieldByName("RateCode").AsString()).empty()) {
        if (!TEmpTable::MayEdit()) return;
        t.Edit();
        rate_.column = ColRate;
    } else {
        if (!TEmpTable::MayInsert()) return;
        t.Insert();
        rate_.column = ColRateCode;
    }
    FillRateGrid();
}

bool TEmpTableF::eventFilter(QObject* watched, QEvent* event) {
    if (watched == RateDBG && event->type() == QEvent::FocusIn) ui::Guarded([this] { RateDBGEnter(); });
    // The event is passed on, so the grid still handles its own focus.
    return QDialog::eventFilter(watched, event);
}

// A pending rate is saved before the employee it belongs to. If either save fails, the row doesn't
// change and the rates aren't read again.
bool TEmpTableF::GoToEmpRow(int row) {
    const bool moved = GoToRow(emp_, row, [this] {
        return (!Editing(Emp.EmpRateTB) || SaveRate()) && (!Editing(Emp.EmpTB) || SaveEmp());
    });
    if (moved) CurrentEmployeeChanged();
    return moved;
}

// Puts text typed in a cell into the employee record, starting an edit if none is open. The fill
// at the end shows what the fields really hold, so text that was refused gives way to the old
// value.
void TEmpTableF::TypeInEmpCell(int column, const std::string& typed) {
    titan::TTable& t = Emp.EmpTB;
    if (!t.Active() || column < 0 || column >= static_cast<int>(std::size(kEmpColumns))) return;
    if (!Editing(t)) {
        // Nothing to edit, or no right to: the fill removes the typed text from the grid.
        if (t.IsEmpty() || !TEmpTable::MayEdit()) {
            FillEmpGrid();
            return;
        }
        t.Edit();
    }
    titan::TField& f = t.FieldByName(kEmpColumns[column].field);
    std::string text = typed;
    if (column == ColCode || column == ColDept || column == ColClass || column == ColActive)
        text = rtl::AnsiUpperCase(text);
    // The code is the key and is taken for a new employee only.
    if (column == ColCode && t.State() != TDataSetState::dsInsert) {
        FillEmpGrid();
        return;
    }
    if (column == ColBudget || column == ColHours) {
        std::int64_t value = 0;
        if (WholeNumber(text, value)) f.SetAsScaledInt(value);
    } else if (column == ColHired) {
        const QDate date = QDate::fromString(Q(rtl::Trim(text)), Qt::ISODate);
        // Text that isn't a year-month-day date, an empty cell included, clears the hire date. A
        // real date outside 1980 to 2079 is ignored: 2004-03-09 is stored, while 1975-01-01 leaves
        // the former date in place.
        if (!date.isValid())
            f.Clear();
        else if (date.year() >= 1980 && date.year() <= 2079)
            f.SetAsDateTime(rtl::EncodeDate(date.year(), date.month(), date.day()));
    } else {
        f.SetAsString(text);
    }
    emp_.column = column;
    FillEmpGrid();
}

// Checks the column being left while a row is edited. Returning false makes ConnectGrid put the
// cursor back in that column.
bool TEmpTableF::EmpDBGColExit(int column) {
    if (!Editing(Emp.EmpTB)) return true;
    bool ok = true;
    switch (column) {
    case ColCode:
        // A duplicate code returns true, so the user isn't held in the column. The rate area,
        // hidden since Insert, is shown again, and the grids are brought in line with the record
        // that is now current.
        if (Emp.DuplicateCode()) {
            ShowRateArea(true);
            FillEmpGrid();
            CurrentEmployeeChanged();
            return true;
        }
        break;
    case ColDept: ok = Emp.TestDept(Emp.EmpTB.FieldByName("Employee Dept").AsString()); break;
    case ColClass: ok = Emp.TestClass(Emp.EmpTB.FieldByName("Employee Class").AsString()); break;
    case ColActive: ok = Emp.TestActive(Emp.EmpTB.FieldByName("Unassigned").AsString()); break;
    default: break;
    }
    // The checks can end in a lookup that changes the field, so the row is shown again whether or
    // not the value passed.
    FillEmpGrid();
    return ok;
}

// Handles the employee navigator. Moves, Insert and Refresh save pending work first and stop if
// that fails; Delete and Cancel drop a new row without saving it.
void TEmpTableF::EmpNavigatorClick(NavigateBtn button) {
    titan::TTable& t = Emp.EmpTB;
    if (!t.Active()) return;
    switch (button) {
    case Btn::First:
    case Btn::Prior:
    case Btn::Next:
    case Btn::Last:
        if (!emp_.rows.empty()) GoToEmpRow(MoveTarget(emp_, button));
        break;
    case Btn::Insert:
        if (!TEmpTable::MayInsert()) return;
        // A pending rate is saved first, while its employee is still the current one.
        if (Editing(Emp.EmpRateTB) && !SaveRate()) return;
        if (Editing(t) && !SaveEmp()) return;
        t.Insert();
        // An employee that isn't saved yet has no rates to show. The area comes back on a save, a
        // cancel or a duplicate code.
        ShowRateArea(false);
        emp_.column = ColCode;
        FillEmpGrid();
        EmpDBG->setFocus();
        break;
    case Btn::Delete:
        // Deleting a row that was never saved only cancels it, so no question is asked.
        if (t.State() == TDataSetState::dsInsert) {
            t.Cancel();
            Emp.NewEmpState = ' ';
            ShowRateArea(true);
        } else if (!t.IsEmpty() &&
                   ui::MessageDlg("Delete record?", ui::mtConfirmation, ui::mbOKCancel) == ui::mrOk) {
            Emp.DeleteEmployee();
        }
        FillEmpGrid();
        CurrentEmployeeChanged();
        break;
    case Btn::Post:
        // Marked before SaveEmp, which reads it to tell a Post from a save caused by a move.
        if (Emp.NewEmpState == 'I') Emp.NewEmpState = 'P';
        SaveEmp();
        break;
    case Btn::Cancel:
        // The edit must end first, since CurrentEmployeeChanged does nothing while one is open.
        // With a state of 'L', it then returns to RememberedCode if one is held.
        if (Editing(t)) t.Cancel();
        if (Emp.NewEmpState != ' ') Emp.NewEmpState = 'L';
        ShowRateArea(true);
        FillEmpGrid();
        CurrentEmployeeChanged();
        break;
    case Btn::Refresh:
        if (Editing(t) && !SaveEmp()) return;
        t.Refresh();
        FillEmpGrid();
        CurrentEmployeeChanged();
        break;
    }
}

// ---- Sorting and searching ---------------------------------------------------------------

void TEmpTableF::SortBy(int index) {
    if (!Emp.EmpTB.Active()) return;
    if (Editing(Emp.EmpTB) && !SaveEmp()) return;
    Emp.EmpTB.SetIndexName(std::to_string(index));
    const bool byName = index == 3;
    SearchL->setText(byName ? "Search for Employee LastName" : "Search for Employee Code");
    const QSignalBlocker quiet(SearchEB);
    SearchEB->setText(Q(byName ? Emp.EmpTB.FieldByName("Employee Last Name").AsString().substr(0, 4)
                               : rtl::Trim(Emp.CurrentCode())));
    FillEmpGrid();
}

// A click on any heading other than Last Name sorts by code. The label is set again here because
// the wording for a heading click differs from that of the menu.
void TEmpTableF::TitleClick(int column) {
    SortBy(column == ColLast ? 3 : 1);
    SearchL->setText(column == ColLast ? "Search for Employee last name" : "Search for Employee code");
}

// Moves to the employee nearest to the text with each key typed. A pending edit is saved first,
// and a refused save leaves the position unchanged.
void TEmpTableF::SearchEBChange(const std::string& typed) {
    if (!Emp.EmpTB.Active()) return;
    if (Editing(Emp.EmpTB) && !SaveEmp()) return;
    const std::string text = rtl::AnsiUpperCase(typed);
    if (text != typed) {
        const QSignalBlocker quiet(SearchEB);
        SearchEB->setText(Q(text));
    }
    Emp.EmpTB.FindNearest({text});
    FillEmpGrid();
    CurrentEmployeeChanged();
    // Keeps the typing in the search box, whatever the fills did with the focus.
    SearchEB->setFocus();
}

// ---- The rate grid -------------------------------------------------------------------------

std::string TEmpTableF::RateFieldText(int column) {
    if (column == ColRate) return emptable::RateText(Emp.EmpRateTB.FieldByName("Rate").AsScaledInt());
    return rtl::Trim(Emp.EmpRateTB.FieldByName("RateCode").AsString());
}

void TEmpTableF::FillRateGrid() {
    FillGrid(rate_, [this](int column) { return RateFieldText(column); });
}

std::string TEmpTableF::RateCell(int row, int column) const { return Cell(rate_, row, column); }

// Saves the rate row being edited. Emp is told first whether the cursor stood in the code column,
// and the grid is filled again whether or not the save worked.
bool TEmpTableF::SaveRate() {
    if (!Editing(Emp.EmpRateTB)) return true;
    Emp.RateCodeSelected = rate_.column == ColRateCode;
    const bool saved = Emp.SaveRate();
    FillRateGrid();
    return saved;
}

bool TEmpTableF::GoToRateRow(int row) {
    return GoToRow(rate_, row, [this] { return !Editing(Emp.EmpRateTB) || SaveRate(); });
}

// Puts typed text into the rate record. A pending employee is saved first, and if that is refused
// the rate isn't touched.
void TEmpTableF::TypeInRateCell(int column, const std::string& typed) {
    titan::TTable& t = Emp.EmpRateTB;
    if (!t.Active() || (column != ColRateCode && column != ColRate)) return;
    if (Editing(Emp.EmpTB) && !SaveEmp()) return;
    if (!Editing(t)) {
        if (t.IsEmpty() || !TEmpTable::MayEdit()) {
            FillRateGrid();
            return;
        }
        t.Edit();
        // An existing row is changed in its rate only.
        column = ColRate;
    }
    if (column == ColRateCode) {
        // A code is taken for a new row only; in a stored row already being edited the typed code
        // is dropped, and the fill below shows the old one.
        if (t.State() == TDataSetState::dsInsert) t.FieldByName("RateCode").SetAsString(rtl::AnsiUpperCase(typed));
    } else {
        double value = 0;
        // Text that isn't a number, or that can't be turned into a two-decimal value, leaves the
        // rate as it was.
        if (rtl::TryStrToFloat(rtl::Trim(typed), value))
            if (const auto scaled = rtl::RoundToScaled(value, 2)) t.FieldByName("Rate").SetAsScaledInt(*scaled);
    }
    rate_.column = column;
    FillRateGrid();
}

// Only the code of a new rate row is checked for duplicates. A duplicate keeps the cursor in the
// code column; leaving any other cell is allowed.
bool TEmpTableF::RateDBGColExit(int column) {
    if (column != ColRateCode || Emp.EmpRateTB.State() != TDataSetState::dsInsert) return true;
    Emp.RateCodeSelected = true;
    const bool duplicate = Emp.AreThereRateDups();
    FillRateGrid();
    return !duplicate;
}

// Handles the rate navigator in the same way as the employee one, with the extra rule that a rate
// needs an employee.
void TEmpTableF::RateNavigatorClick(NavigateBtn button) {
    titan::TTable& t = Emp.EmpRateTB;
    if (!t.Active()) return;
    switch (button) {
    case Btn::First:
    case Btn::Prior:
    case Btn::Next:
    case Btn::Last:
        if (!rate_.rows.empty()) GoToRateRow(MoveTarget(rate_, button));
        break;
    case Btn::Insert:
        if (Emp.EmpTB.IsEmpty() || !TEmpTable::MayInsert()) return;
        // The employee goes first, so the new rate is never attached to an unsaved one.
        if (Editing(Emp.EmpTB) && !SaveEmp()) return;
        if (Editing(t) && !SaveRate()) return;
        t.Insert();
        rate_.column = ColRateCode;
        FillRateGrid();
        // The focus runs RateDBGEnter, which leaves this row alone because the table is already
        // being edited.
        RateDBG->setFocus();
        break;
    case Btn::Delete:
        if (t.State() == TDataSetState::dsInsert) {
            t.Cancel();
        } else if (!t.IsEmpty() && TEmpTable::MayDelete() &&
                   ui::MessageDlg("Delete record?", ui::mtConfirmation, ui::mbOKCancel) == ui::mrOk) {
            // An edit on the row is dropped before the delete, since its changes no longer matter.
            if (Editing(t)) t.Cancel();
            try {
                t.Delete();
            } catch (const titan::EAbort&) {
            } catch (const std::exception& e) {
                Emp.Ui().Error(e.what());
            }
        }
        FillRateGrid();
        break;
    case Btn::Post:
        SaveRate();
        break;
    case Btn::Cancel:
        if (Editing(t)) t.Cancel();
        FillRateGrid();
        break;
    case Btn::Refresh:
        if (Editing(t) && !SaveRate()) return;
        t.Refresh();
        FillRateGrid();
        break;
    }
}

// ---- The rate buttons and the menus ----------------------------------------------------------

void TEmpTableF::HideRateTable1Click() {
    rateHidden_ = HideRateTable1->isChecked();
    // Called with true even to hide, because ShowRateArea applies rateHidden_ itself. When the
    // rates come back, they are read again for the employee who is current by then.
    ShowRateArea(true);
    if (!rateHidden_) CurrentEmployeeChanged();
}

// Copies rates from an employee picked in a list to the current one. Both pending rows are saved
// first, so the copy starts from stored records.
void TEmpTableF::CopyRateBClick() {
    if (!activated_ || Emp.EmpTB.IsEmpty() || !TEmpTable::MayInsert()) return;
    if (Editing(Emp.EmpTB) && !SaveEmp()) return;
    if (Editing(Emp.EmpRateTB) && !SaveRate()) return;
    if (!Emp.OpenLookups()) return;
    const std::string target = rtl::Trim(Emp.CurrentCode());

    QDialog dialog(this);
    dialog.setObjectName("LookupDialog1");
    dialog.setWindowTitle(Q("Whose rates do you want to copy to " + target + "?"));
    QFont font = dialog.font();
    font.setPointSize(10);
    dialog.setFont(font);
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QTableWidget(0, 3, &dialog);
    list->setObjectName("LookupDialog1Grid");
    list->setHorizontalHeaderLabels({"Code", "Last Name", "First Name"});
    list->verticalHeader()->setVisible(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    titan::TTable& employees = Emp.EmpLookupTB;
    // The list is read from EmpLookupTB, which leaves the position in EmpTB, and so the target
    // employee, unchanged.
    for (employees.First(); !employees.Eof(); employees.Next()) {
        const int row = list->rowCount();
        list->insertRow(row);
        list->setItem(row, 0, new QTableWidgetItem(Q(employees.FieldByName("Employee Code").AsString())));
        list->setItem(row, 1, new QTableWidgetItem(Q(employees.FieldByName("Employee Last Name").AsString())));
        list->setItem(row, 2, new QTableWidgetItem(Q(employees.FieldByName("Employee First Name").AsString())));
    }
    layout->addWidget(list);
    auto* buttons = new QHBoxLayout;
    auto* copy = new QPushButton("Copy Rates", &dialog);
    copy->setObjectName("LookupDialog1UserButton1");
    auto* exit = new QPushButton("Exit", &dialog);
    exit->setObjectName("LookupDialog1Exit");
    buttons->addWidget(copy);
    buttons->addWidget(exit);
    layout->addLayout(buttons);
    connect(exit, &QPushButton::clicked, &dialog, &QDialog::reject);
    connect(copy, &QPushButton::clicked, &dialog, ui::GuardedSlot([this, list, &dialog] {
                const int row = list->currentRow();
                if (row < 0) return;
                // Nothing copied (the same employee, or one without rates) keeps the dialog open.
                if (Emp.CopyRates(rtl::FromQString(list->item(row, 0)->text()))) dialog.accept();
            }));
    ui::ShowModal(dialog);
    // Done after Exit as well, which costs only a second reading.
    FillRateGrid();
}

void TEmpTableF::DeleteRateBClick() {
    if (!activated_) return;
    // A rate being typed is dropped rather than saved, as this command is about to remove the
    // rates.
    if (Editing(Emp.EmpRateTB)) Emp.EmpRateTB.Cancel();
    Emp.DeleteAllRates();
    FillRateGrid();
}

void TEmpTableF::ReportClick(int tag) {
    if (!TEmpTable::MayReports()) return;
    // Both are set before the report form is made. The form is shown only if FormInitOk has become
    // true by the end of its construction, so a failed start shows nothing.
    CurRptNum = tag;
    FormInitOk = false;
    {
        TEmpReportF report(this);
        if (FormInitOk) ui::ShowModal(report);
    }
    // The interrupt option lasts for one report and is reset even if the form wasn't shown.
    // setChecked doesn't emit triggered, so KRVinterrupt1Click isn't run and the switch must be
    // cleared by hand.
    KRVinterrupt1->setChecked(false);
    KrvInterruptSwitch.clear();
}

void TEmpTableF::InactivationWizard1Click() {
    if (!activated_) return;
    // The employee is saved before the wizard starts, because EmpTB is refreshed afterwards.
    if (Editing(Emp.EmpTB) && !SaveEmp()) return;
    {
        // The wizard opens what it needs when it is shown; it takes no hand-off.
        TInActF wizard(SysDate, DataPath, this);
        ui::ShowModal(wizard);
    }
    // The wizard may have changed active flags.
    Emp.EmpTB.Refresh();
    FillEmpGrid();
}

void TEmpTableF::KRVinterrupt1Click() { KrvInterruptSwitch = KRVinterrupt1->isChecked() ? "-d" : ""; }

void TEmpTableF::AdvancedRates1Click() {
    {
        TAdvRateF rates(DataPath, this);
        ui::ShowModal(rates);
    }
    // This dialog can be opened without open tables, but then there is no rate table to refresh.
    if (!activated_) return;
    Emp.EmpRateTB.Refresh();
    FillRateGrid();
}

// Lets the user pick a department or class for the employee being edited, and returns true only if
// a code was written to the row. SimpleTB serves both lists; OpenSimpleTB chooses which one by
// kind.
bool TEmpTableF::CodeLookup(emptable::TCodeKind kind) {
    titan::TTable& row = Emp.EmpTB;
    if (!Editing(row) || !Emp.OpenSimpleTB(kind)) return false;
    const bool dept = kind == emptable::TCodeKind::Dept;
    titan::TField& field = row.FieldByName(dept ? "Employee Dept" : "Employee Class");
    const std::string current = rtl::Trim(field.AsString());
    QDialog dialog(this);
    dialog.setObjectName(dept ? "DeptDBLU" : "ClassDBLU");
    dialog.setWindowTitle(dept ? " Lookup Employee Departments" : "Lookup Employee Class Codes");
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QTableWidget(0, 2, &dialog);
    list->setObjectName(dialog.objectName() + "Grid");
    list->setHorizontalHeaderLabels({"Code", "Description"});
    list->verticalHeader()->setVisible(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    titan::TTable& codes = Emp.SimpleTB;
    for (codes.First(); !codes.Eof(); codes.Next()) {
        const int r = list->rowCount();
        const std::string code = rtl::Trim(codes.FieldByName("code").AsString());
        list->insertRow(r);
        list->setItem(r, 0, new QTableWidgetItem(Q(code)));
        list->setItem(r, 1, new QTableWidgetItem(Q(rtl::Trim(codes.FieldByName("Description").AsString()))));
        // It opens on the value in the row.
        if (code == current) list->setCurrentCell(r, 0);
    }
    layout->addWidget(list);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton("OK", &dialog);
    ok->setObjectName("OKBtn");
    auto* cancel = new QPushButton("Cancel", &dialog);
    cancel->setObjectName("CancelBtn");
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    connect(list, &QTableWidget::cellDoubleClicked, &dialog, &QDialog::accept);
    // Cancelling, or accepting with no row chosen, leaves the field as it was.
    if (ui::ShowModal(dialog) != ui::mrOk || list->currentRow() < 0) return false;
    field.SetAsString(rtl::FromQString(list->item(list->currentRow(), 0)->text()));
    FillEmpGrid();
    // The fill keeps the column remembered before, so the cursor is set on the field that was just
    // changed.
    SetCell(emp_, emp_.row, dept ? ColDept : ColClass);
    return true;
}

void TEmpTableF::About1Click() {
    TAboutqvF about(this);
    ui::ShowModal(about);
}

// The enum value is used as the position of the button, which works as long as kButtons follows
// the order of the enum.
QToolButton* TEmpTableF::EmpNavigatorButton(NavigateBtn button) const {
    return EmpDBN->Button(static_cast<std::size_t>(button));
}

QToolButton* TEmpTableF::RateNavigatorButton(NavigateBtn button) const {
    return RateDBN->Button(static_cast<std::size_t>(button));
}
