/*
 * Runs the table maintenance dialog: the user picks a code table, and its rows are listed in a
 * grid where they can be edited, added, deleted, searched and printed. The data access object
 * Codes holds the open table and applies the checks, while the form mirrors that table in the grid
 * through rows_ (bookmarks), columns_, row_ and column_. Choosing a table leads through SetUpDBG
 * to FillGrid, which rereads the rows; a cell edit goes through TypeInCell into the table's row
 * buffer and reaches the file when SaveRow succeeds. The flag filling_ keeps the grid's own
 * signals from being taken for user input while code changes the grid. Calendar items have a
 * second grid, filled from items_ and changed through a separate dialog.
 */
#include "tables/forms/Tableu.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "core/QvGlobals.h"
#include "core/UserRights.h"
#include "core/forms/Aboutu.h"
#include "core/forms/FormKit.h"
#include "core/forms/PrntDefu.h"
#include "core/forms/ViewFileu.h"
#include "core/forms/WSNamesu.h"
#include "platform/fs/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"
#include "platform/rtl/Errors.h"
#include "tables/NarrativeExpansion.h"
#include "tables/forms/ExpGru.h"
#include "tables/forms/ItemAddu.h"
#include "tables/UtbmsMerge.h"

namespace {

using codetable::TableOf;

QString Q(const std::string& s) { return rtl::ToQString(s); }
void Fail(const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); }
void Inform(const std::string& text) { ui::MessageDlg(text, ui::mtInformation, {ui::mbOK}); }

constexpr int kMargin = 6;
constexpr int kCharWidth = 7;  // a display width of the grid is in characters

// Pairs the text shown for a statement group function with the one letter stored for it. Case
// matters: 'C' and 'c' are two different functions, and upper case does not always mean the first
// one, since 'M' is (first) but 'S' is (last).
struct StmtFunction {
    const char* text;
    char letter;
};
// The drop-down lists the entries in this order. Both translations search this array, so a new
// function needs one entry here and nothing else in this pair of lookups.
constexpr StmtFunction kFunctions[] = {
    {"Canned (first)", 'C'},           {"Canned (last)", 'c'},          {"Canned (cut)", '#'},
    {"Matter specific (first)", 'M'},  {"Matter specific (last)", 'm'}, {"Matter specific (cut)", '%'},
    {"String (last)", 'S'},            {"String (first)", 's'},         {"String (cut)", '^'},
    {"Employee string (last)", 'E'},   {"Employee string (first)", 'e'}, {"Employee string (cut)", '+'},
    {"None", 'N'},
};

// Turns the stored letter into its text, so "#" gives "Canned (cut)". A letter not in kFunctions
// is shown as itself, and a blank one becomes an empty cell.
std::string FunctionText(const std::string& letter) {
    for (const StmtFunction& f : kFunctions)
        if (letter.size() == 1 && f.letter == letter[0]) return f.text;
    return rtl::Trim(letter);
}

// The drop-down shows the texts; a letter typed stands for itself.
std::string FunctionLetter(const std::string& text) {
    // Exact texts are tried first: "None" gives "N". Anything else keeps its first character, and
    // an empty text becomes one space, which FunctionText shows as empty again, so a blank
    // function survives the round trip.
    for (const StmtFunction& f : kFunctions)
        if (text == f.text) return std::string(1, f.letter);
    return text.empty() ? " " : text.substr(0, 1);
}

// The statement group function column edits through the drop-down FunctionDBCB; the
// other columns take no more than their field holds.
class CellDelegate : public QStyledItemDelegate {
public:
    // The form is kept by reference because the columns and table type change while the delegate
    // lives; each editor asks for the values of that moment.
    CellDelegate(TTableF& form, QObject* parent) : QStyledItemDelegate(parent), form_(form) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        // ColumnIndex gives -1 for a table without this column, which no valid cell index equals,
        // so such tables get ordinary editors throughout.
        if (index.column() == form_.ColumnIndex("Stmt group function")) {
            auto* box = new QComboBox(parent);
            box->setObjectName("FunctionDBCB");
            for (const StmtFunction& f : kFunctions) box->addItem(QString::fromLatin1(f.text));
            return box;
        }
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // The base class chooses the editor by the cell's data; the length limit is applied where
        // that turns out to be a line edit.
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            const bool code = index.column() == form_.ColumnIndex("code");
            // With no table known the limit falls back to 4. With a code length of 4 and a stored
            // code of 6 characters the editor accepts 6; with a stored code of 2 it accepts 4.
            const auto* t = TableOf(form_.Codes.TableTypeCode);
            // A stored code longer than the table's codes (a merged UTBMS narrative) opens
            // whole: an editor that cut it would rename the row.
            const int codeLength = std::max(t ? t->codeLength : 4, static_cast<int>(index.data().toString().size()));
            line->setMaxLength(code ? codeLength : codetable::DescriptionLength(form_.Codes.TableTypeCode));
        }
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            // The cell holds the function's text, not its letter, so it can be matched against the
            // drop-down entries directly.
            box->setCurrentText(index.data().toString());
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            // Writes the text into the cell. That raises itemChanged, and the form's handler
            // passes it on to TypeInCell, where the text becomes the stored letter.
            model->setData(index, box->currentText());
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    TTableF& form_;
};

// Item rows on white in their colour, bold when selected; the colour stays when selected.
class ItemCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Changes the colours after the base class has filled the option, since the base call would
    // overwrite them. Cells that are not selected, and padding rows without a foreground colour,
    // keep the normal look.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant color = index.data(Qt::ForegroundRole);
        if (!(option->state & QStyle::State_Selected) || !color.isValid()) return;
        option->font.setBold(true);
        // The selection bar is painted white and the selected text takes the item's own colour, so
        // bold type is what marks the row.
        option->palette.setColor(QPalette::Highlight, Qt::white);
        option->palette.setColor(QPalette::HighlightedText, color.value<QBrush>().color());
    }
};

// GridKeyPress compares this with both the table's description length and the length of the
// description in the current row.
constexpr int kFullDescription = 30;
constexpr int kItemGridRows = 4;  // the grid is never shorter, items or not
const char* const kItemTitles[] = {"Code", "Item Description", "Color"};

// Gives the button's identifying name, as opposed to NavigatorCaption, which gives what is printed
// on it. The return after the switch covers a value outside the listed ones.
const char* NavigatorName(TTableF::NavigateBtn b) {
    switch (b) {
    case TTableF::NavigateBtn::First: return "First";
    case TTableF::NavigateBtn::Prior: return "Prior";
    case TTableF::NavigateBtn::Next: return "Next";
    case TTableF::NavigateBtn::Last: return "Last";
    case TTableF::NavigateBtn::Insert: return "Insert";
    case TTableF::NavigateBtn::Delete: return "Delete";
    case TTableF::NavigateBtn::Post: return "Post";
    case TTableF::NavigateBtn::Cancel: return "Cancel";
    case TTableF::NavigateBtn::Refresh: return "Refresh";
    }
    return "";
}

const char* NavigatorCaption(TTableF::NavigateBtn b) {
    switch (b) {
    case TTableF::NavigateBtn::First: return "|<";
    case TTableF::NavigateBtn::Prior: return "<";
    case TTableF::NavigateBtn::Next: return ">";
    case TTableF::NavigateBtn::Last: return ">|";
    case TTableF::NavigateBtn::Insert: return "+";
    case TTableF::NavigateBtn::Delete: return "-";
    case TTableF::NavigateBtn::Post: return "Post";
    case TTableF::NavigateBtn::Cancel: return "Cancel";
    case TTableF::NavigateBtn::Refresh: return "Refresh";
    }
    return "";
}

// The position in this list links a button to its action: the navigator reports a click as an
// index into it. NavigatorButton uses the enum value itself as that position, so the list has to
// follow the enum's order.
constexpr TTableF::NavigateBtn kButtons[] = {
    TTableF::NavigateBtn::First,  TTableF::NavigateBtn::Prior,  TTableF::NavigateBtn::Next,
    TTableF::NavigateBtn::Last,   TTableF::NavigateBtn::Insert, TTableF::NavigateBtn::Delete,
    TTableF::NavigateBtn::Post,   TTableF::NavigateBtn::Cancel, TTableF::NavigateBtn::Refresh};

// Keeps the order of codetable::Tables(), because ChoosetypeRGClick uses the radio button's index
// directly as an index into that list.
std::vector<std::string> TableItems() {
    std::vector<std::string> items;
    for (const auto& t : codetable::Tables()) items.emplace_back(t.itemText);
    return items;
}

// The index of a caption here is later used in codetable::GroupLetters, so the group types and the
// group letters have to be in the same order.
std::vector<std::string> GroupItems() {
    std::vector<std::string> items;
    for (const auto& g : codetable::GroupTypes()) items.emplace_back(g.caption);
    return items;
}

// True while the table holds a row that is not yet posted, whether changed or new. Methods that
// move, reread or close the table ask this first.
bool Editing(const titan::TTable& t) {
    return t.State() == titan::TDataSetState::dsEdit || t.State() == titan::TDataSetState::dsInsert;
}

}  // namespace

// Takes the first letter of TableTypeCode as the table to open. An empty value becomes a blank,
// and the group defaults to 'F'.
TTableF::TTableF(QWidget* owner)
    : TTableF(TableTypeCode.str().empty() ? ' ' : TableTypeCode.str()[0], 'F', owner) {}

// Keeps the table and group asked for, but opens nothing yet: that waits for FormActivate, on the
// first show. Widgets are built first, then FormCreate decides whether this user may go on.
TTableF::TTableF(char letter, char group, QWidget* owner)
    : QDialog(owner), Codes(DataPath), requestedLetter_(letter), requestedGroup_(group) {
    setObjectName("TableF");
    setWindowTitle("Table Maintenence");
    // RunReportSBClick hands this function to Codes.PrintList, so the list code can ask for the
    // printer choices without knowing the form.
    AskPrintingChoices = [this](int mode, int rptNum) { AskPrinterInfo(this, mode, rptNum); };
    Build();
    FormCreate();
}

TTableF::~TTableF() = default;

// Creates the widgets, lays them out and connects them. Qt's parent links own them, so the form
// deletes none itself. Parts that belong to one table type start hidden, and ChoosetypeRGClick or
// SetUpDBG shows them.
void TTableF::Build() {
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName("MainMenu1");
    File1 = MainMenu1->addMenu("&File");
    File1->setObjectName("File1");
    Exit1 = File1->addAction("E&xit");
    Exit1->setObjectName("Exit1");
    Options1 = MainMenu1->addMenu("&Options");
    Options1->setObjectName("Options1");
    Print1 = Options1->addAction("&Print");
    Print1->setObjectName("Print1");
    ViewList1 = Options1->addAction("&View list");
    ViewList1->setObjectName("ViewList1");
    Help1 = MainMenu1->addMenu("&Help");
    Help1->setObjectName("Help1");
    QuorvantHelp1 = Help1->addAction("Quorvant &Help");
    QuorvantHelp1->setObjectName("QuorvantHelp1");
    About1 = Help1->addAction("&About");
    About1->setObjectName("About1");
    auto* page = new QVBoxLayout(this);
    page->setMenuBar(MainMenu1);
    page->setContentsMargins(kMargin, kMargin, kMargin, kMargin);

    TopP = new QLabel(this);
    TopP->setObjectName("TopP");
    TopP->setAlignment(Qt::AlignCenter);
    page->addWidget(TopP);

    // The table types down the left with the search under them; on the right what the
    // table chosen shows over its grid.
    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    ChoosetypeRG = new forms::RadioGroup("ChoosetypeRG", "  Choose a Table Type  ", TableItems(), this);
    left->addWidget(ChoosetypeRG);
    SearchRG = new forms::RadioGroup("SearchRG", "Search by", {"Code", "Description"}, this);
    left->addWidget(SearchRG);
    IncSearchEB = new QLineEdit(this);
    IncSearchEB->setObjectName("IncSearchEB");
    IncSearchEB->setFixedWidth(100);
    left->addWidget(IncSearchEB);
    left->addStretch();
    body->addLayout(left);

    auto* right = new QVBoxLayout;
    auto* overGrid = new QHBoxLayout;
    ChooseGroupRG = new forms::RadioGroup("ChooseGroupRG", "  Choose a group type  ", GroupItems(), this);
    ChooseGroupRG->hide();
    overGrid->addWidget(ChooseGroupRG, 0, Qt::AlignTop);
    FirstL = new QLabel("(first) = uses first dated transaction values", this);
    FirstL->setObjectName("FirstL");
    LastL = new QLabel("(last) = uses last dated transaction values", this);
    LastL->setObjectName("LastL");
    CutL = new QLabel("(cut)  = uses cutoff date", this);
    CutL->setObjectName("CutL");
    auto* legend = new QVBoxLayout;
    // The legend explains the words in the function texts, so SetUpDBG shows it only for tables
    // that have a statement group function.
    for (QLabel* l : {FirstL, LastL, CutL}) {
        l->hide();
        legend->addWidget(l);
    }
    legend->addStretch();
    overGrid->addLayout(legend);

    PanelItems = new QWidget(this);
    PanelItems->setObjectName("PanelItems");
    auto* items = new QVBoxLayout(PanelItems);
    items->setContentsMargins(0, 0, 0, 0);
    ItemLegend = MakeCalendarColorLegend(PanelItems);
    items->addWidget(ItemLegend, 0, Qt::AlignLeft);
    StringGridItems = new QTableWidget(kItemGridRows, 3, PanelItems);
    StringGridItems->setObjectName("StringGridItems");
    StringGridItems->setMinimumSize(430, 220);
    StringGridItems->verticalHeader()->setVisible(false);
    StringGridItems->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGridItems->setSelectionMode(QAbstractItemView::SingleSelection);
    // Items are changed through the item dialog alone; typing into this grid would not reach the
    // stored items.
    StringGridItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGridItems->setItemDelegate(new ItemCellDelegate(StringGridItems));
    StringGridItems->setColumnWidth(0, 50);
    StringGridItems->setColumnWidth(1, 260);
    StringGridItems->setColumnWidth(2, 50);
    QFont titleFont("Arial", 9);
    titleFont.setBold(true);
    StringGridItems->horizontalHeader()->setFont(titleFont);
    items->addWidget(StringGridItems);
    auto* itemButtons = new QHBoxLayout;
    RadioGroup1 = new forms::RadioGroup("RadioGroup1", " Sort by ", {"Code", "Description"}, PanelItems);
    itemButtons->addWidget(RadioGroup1);
    AddBitBtn = new QPushButton("&Add", PanelItems);
    AddBitBtn->setObjectName("AddBitBtn");
    EditBitBtn = new QPushButton("&Edit", PanelItems);
    EditBitBtn->setObjectName("EditBitBtn");
    DeleteBitBtn = new QPushButton("&Delete", PanelItems);
    DeleteBitBtn->setObjectName("DeleteBitBtn");
    for (QPushButton* b : {AddBitBtn, EditBitBtn, DeleteBitBtn}) itemButtons->addWidget(b, 0, Qt::AlignTop);
    items->addLayout(itemButtons);
    PanelItems->hide();
    overGrid->addWidget(PanelItems, 0, Qt::AlignTop);
    overGrid->addStretch();
    right->addLayout(overGrid);

    TaskCodeP = new QLabel(this);
    TaskCodeP->setObjectName("TaskCodeP");
    TaskCodeP->setMinimumWidth(430);
    TaskCodeP->setFrameShape(QFrame::Panel);
    TaskCodeP->hide();
    right->addWidget(TaskCodeP, 0, Qt::AlignRight);

    TableDBG = new QTableWidget(0, 0, this);
    TableDBG->setObjectName("TableDBG");
    TableDBG->setMinimumSize(560, 160);
    TableDBG->verticalHeader()->setVisible(false);
    TableDBG->setSelectionBehavior(QAbstractItemView::SelectItems);
    TableDBG->setSelectionMode(QAbstractItemView::SingleSelection);
    TableDBG->setItemDelegate(new CellDelegate(*this, TableDBG));
    // Sends the grid's key presses through eventFilter first, before the grid can open an editor
    // with the typed character.
    TableDBG->installEventFilter(this);
    right->addWidget(TableDBG, 1);

    std::vector<forms::Navigator::Item> navigatorItems;
    // Built in the order of kButtons, so the index that Clicked delivers below picks the matching
    // action.
    for (NavigateBtn b : kButtons) navigatorItems.push_back({NavigatorName(b), NavigatorCaption(b)});
    TableDBN = new forms::Navigator("TableDBN", navigatorItems, this);
    connect(TableDBN, &forms::Navigator::Clicked, this,
            [this](int i) { ui::Guarded([this, i] { NavigatorClick(kButtons[static_cast<std::size_t>(i)]); }); });
    right->addWidget(TableDBN);
    body->addLayout(right, 1);
    page->addLayout(body, 1);

    RunReportSB = new QPushButton("&Print", this);
    RunReportSB->setObjectName("RunReportSB");
    ViewSB = new QPushButton("&View", this);
    ViewSB->setObjectName("ViewSB");
    ExitSB = new QPushButton("E&xit", this);
    ExitSB->setObjectName("ExitSB");
    BtnExpand = new QPushButton("E&xpand Description", this);
    BtnExpand->setObjectName("BtnExpand");
    BtnExpand->setToolTip("Expand the description for the highlighted group");
    BtnExpand->hide();
    UtbmsSB = new QPushButton("UTBMS", this);
    UtbmsSB->setObjectName("UtbmsSB");
    UtbmsSB->setToolTip("Merge UTBMS codes");
    UtbmsSB->hide();
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {RunReportSB, ViewSB, ExitSB, BtnExpand}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(UtbmsSB);
    page->addLayout(buttons);
    // The starting size is 6 * 2 + 990 = 1002 by 700, or larger in either direction if the
    // layout's minimum needs it.
    resize(QSize(kMargin * 2 + 990, 700).expandedTo(minimumSizeHint()));
    // Add and Edit share one handler; the argument is false for a new item and true for the
    // selected one.
    connect(AddBitBtn, &QPushButton::clicked, this, ui::GuardedSlot([this] { AddBitBtnClick(false); }));
    connect(EditBitBtn, &QPushButton::clicked, this, ui::GuardedSlot([this] { AddBitBtnClick(true); }));
    connect(DeleteBitBtn, &QPushButton::clicked, this, ui::GuardedSlot([this] { DeleteBitBtnClick(); }));
    connect(RadioGroup1, &forms::RadioGroup::Clicked, this,
            [this](int item) { ui::Guarded([this, item] { RadioGroup1Click(item); }); });

    connect(Exit1, &QAction::triggered, this, ui::GuardedSlot([this] { ExitSBClick(); }));
    connect(Print1, &QAction::triggered, this, ui::GuardedSlot([this] { RunReportSBClick(); }));
    connect(ViewList1, &QAction::triggered, this, ui::GuardedSlot([this] { ViewSBClick(); }));
    connect(QuorvantHelp1, &QAction::triggered, this, ui::GuardedSlot([this] { QuorvantHelp1Click(); }));
    connect(About1, &QAction::triggered, this, ui::GuardedSlot([this] { About1Click(); }));
    connect(RunReportSB, &QPushButton::clicked, this, ui::GuardedSlot([this] { RunReportSBClick(); }));
    connect(ViewSB, &QPushButton::clicked, this, ui::GuardedSlot([this] { ViewSBClick(); }));
    connect(ExitSB, &QPushButton::clicked, this, ui::GuardedSlot([this] { ExitSBClick(); }));
    connect(BtnExpand, &QPushButton::clicked, this, ui::GuardedSlot([this] { BtnExpandClick(); }));
    connect(UtbmsSB, &QPushButton::clicked, this, ui::GuardedSlot([this] { UtbmsSBClick(); }));
    connect(ChoosetypeRG, &forms::RadioGroup::Clicked, this,
            [this](int item) { ui::Guarded([this, item] { ChoosetypeRGClick(item); }); });
    connect(ChooseGroupRG, &forms::RadioGroup::Clicked, this,
            [this](int item) { ui::Guarded([this, item] { ChooseGroupRGClick(item); }); });
    connect(SearchRG, &forms::RadioGroup::Clicked, this,
            [this](int item) { ui::Guarded([this, item] { SearchRGClick(item); }); });
    // textEdited comes only from the user's typing, not from clear() or setText(), so resetting
    // the field in SearchRGClick starts no search.
    connect(IncSearchEB, &QLineEdit::textEdited, this, [this](const QString& text) {
        ui::Guarded([this, text] { IncSearch(rtl::FromQString(text)); });
    });
    connect(TableDBG->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { ui::Guarded([this, column] { TitleClick(column); }); });
    // When this signal arrives the grid has already moved, while row_ and column_ still hold the
    // cell left. Comparing the two tells a change of row from a change of column, and a refused
    // move can be undone.
    connect(TableDBG, &QTableWidget::currentCellChanged, this, [this](int row, int column, int, int) {
        if (filling_) return;
        ui::Guarded([this, row, column] {
            if (row != row_) {
                // The row left is saved first; the cell clicked stays current.
                if (GoToRow(row)) SetCurrentCell(row, column);
            } else if (column != column_) {
                // The code is checked on leaving its column, not only when the row is saved. If
                // the check refuses it, the cursor goes back to the code cell.
                if (column_ == ColumnIndex("code") && !CodeColExit()) {
                    SetCurrentCell(row_, column_);
                    return;
                }
                column_ = column;
            }
        });
    });
    // Arrives when an editor has put its text into a cell, but also when FillGrid creates items;
    // filling_ separates the two.
    connect(TableDBG, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (filling_) return;
        ui::Guarded([this, item] {
            // The text must go to the row it was typed in, so the table is moved there first. If
            // that move is refused, nothing is written.
            if (item->row() != row_ && !GoToRow(item->row())) return;
            TypeInCell(item->column(), rtl::FromQString(item->text()));
        });
    });
}

// Decides whether the form may be used and leaves the answer in FormInitOk. A letter that matches
// no table passes, because then there is no right to ask for.
void TTableF::FormCreate() {
    FormInitOk = false;
    // The table asked for must be open to this user before anything is shown.
    if (const auto* t = TableOf(requestedLetter_); t != nullptr && RightRefused(FileRights, t->right)) {
        Inform(NoAccessMsg);
        return;
    }
    FormInitOk = true;
}

// Qt can send a show event more than once, for example after hiding, so activated_ limits the
// opening work to the first.
void TTableF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!activated_) ui::Guarded([this] { FormActivate(); });
}

void TTableF::FormActivate() {
    if (activated_) return;
    // Set before anything else, so that a show event arriving while a message box is open does not
    // start the opening again.
    activated_ = true;
    // Without this file the dialog cannot work, so it reports the path and closes with mrCancel.
    if (!fs::FileExists(DataPath + "\\Ytable.lf")) {
        Fail("File  " + DataPath + "\\Ytable.lf  is missing." + ContactSuffix);
        done(ui::mrCancel);
        return;
    }
    const auto* t = TableOf(requestedLetter_);
    // With no known table requested the form stays open and empty until the user picks a type.
    if (t == nullptr) return;
    ChoosetypeRG->SetItemIndex(t->item);
    // Marks the radio button first and then calls the handler itself, which does the actual
    // opening.
    ChoosetypeRGClick(t->item);
}

// Escape and the window's close button come here too, through QDialog::reject. An unposted row is
// dropped at this point; ExitSBClick therefore saves before it calls this. The tables are closed
// before the dialog ends.
void TTableF::done(int result) {
    if (Editing(Codes.TableTB)) Codes.TableTB.Cancel();
    Codes.TableTB.Close();
    Codes.SmallTableTB.Close();
    QDialog::done(result);
}

// Switches the form to another table: saves the row being edited, opens the new table through
// Codes, then adjusts the panels, titles, grid and search field. The order matters, because
// everything after ChooseTable reads the new type and group from Codes.
void TTableF::ChoosetypeRGClick(int item) {
    if (item < 0 || item >= static_cast<int>(codetable::Tables().size())) return;
    if (Editing(Codes.TableTB) && !SaveRow()) {
        // The row stays for correction; the choice goes back to the table shown.
        if (const auto* t = TableOf(Codes.TableTypeCode)) ChoosetypeRG->SetItemIndex(t->item);
        return;
    }
    const codetable::TableKind& t = codetable::Tables()[static_cast<std::size_t>(item)];
    // The first opening uses the group the caller asked for. Later it is 'F', unless table 'G' is
    // picked again while it is already shown; then the group selected at that moment is kept.
    char group = requestedGroup_;
    if (t.letter == 'G' && ChooseGroupRG->ItemIndex() >= 0)
        group = codetable::GroupLetters[static_cast<std::size_t>(ChooseGroupRG->ItemIndex())];
    // On refusal the radio button goes back to the table still shown, or to no button at all if
    // none is open.
    if (!Codes.ChooseTable(t.letter, group)) {
        if (const auto* shown = TableOf(Codes.TableTypeCode))
            ChoosetypeRG->SetItemIndex(shown->item);
        else
            ChoosetypeRG->SetItemIndex(-1);
        return;
    }
    // The caller's group counts for one successful opening only.
    requestedGroup_ = 'F';
    // What the table left behind goes before what this one shows: the form never needs
    // the room of both at once.
    if (t.letter != 'G') {
        ChooseGroupRG->hide();
        for (QLabel* l : {FirstL, LastL, CutL}) l->hide();
    }
    if (t.letter != 'I') PanelItems->hide();
    if (t.letter != 'X') TaskCodeP->hide();
    PanelItems->setVisible(t.letter == 'I');
    TaskCodeP->setVisible(t.letter == 'X');
    if (t.letter == 'I') LoadItemPanel();
    if (t.letter == 'X' && !substitutionsChecked_) {
        // Set before the check runs, so it is done once for each form even when it ends in an
        // error.
        substitutionsChecked_ = true;
        try {
            // True means the table has to be reread before the grid is filled further down.
            if (Codes.CheckSubstitutions()) Codes.TableTB.Refresh();
        } catch (const rtl::ESilentAbort& e) {
            // An abort with an empty text stays silent; one with a text is shown, and the table is
            // opened all the same.
            if (*e.what() != '\0') Fail(e.what());
        }
    }
    if (t.letter == 'G') {
        // The position of the group's letter in GroupLetters is also the index of its radio
        // button.
        ChooseGroupRG->SetItemIndex(static_cast<int>(codetable::GroupLetters.find(Codes.TableGroupCode)));
        ChooseGroupRG->show();
    } else {
        // Clearing the choice means that coming back to table 'G' starts with group 'F' again and
        // not with the last group used.
        ChooseGroupRG->SetItemIndex(-1);
        ChooseGroupRG->hide();
    }
    setWindowTitle(Q(Codes.Caption()));
    TopP->setText(Q(Codes.ListName()));
    UtbmsSB->setVisible(t.letter == 'N');
    BtnExpand->setVisible(t.letter == 'G');
    // Must follow ChooseTable, since the columns depend on the type and group now in Codes.
    SetUpDBG();
    SearchRG->SetItemIndex(0);
    // A new table starts with an empty search by code, and the field's length follows that table's
    // codes.
    SearchRGClick(0);
}

// Changes the group within table 'G' without reopening the whole form. Clicks for another table
// type, or without a valid index, are ignored.
void TTableF::ChooseGroupRGClick(int item) {
    if (Codes.TableTypeCode != 'G' || item < 0 || item >= static_cast<int>(codetable::GroupLetters.size())) return;
    if (Editing(Codes.TableTB) && !SaveRow()) {
        // The row that could not be saved belongs to the old group, so the old button is marked
        // again.
        ChooseGroupRG->SetItemIndex(static_cast<int>(codetable::GroupLetters.find(Codes.TableGroupCode)));
        return;
    }
    if (!Codes.ChooseGroup(codetable::GroupLetters[static_cast<std::size_t>(item)])) return;
    setWindowTitle(Q(Codes.Caption()));
    TopP->setText(Q(Codes.ListName()));
    SetUpDBG();
    // The typed text was a search in the former group.
    IncSearchEB->clear();
}

// Rebuilds the columns for the current table and group, then fills the rows. columns_ has to be
// set first, because ColumnIndex, FieldText and FillGrid all read it.
void TTableF::SetUpDBG() {
    columns_ = codetable::GridColumns(Codes.TableTypeCode, Codes.TableGroupCode);
    const bool function = codetable::HasStmtFunction(Codes.TableTypeCode, Codes.TableGroupCode);
    for (QLabel* l : {FirstL, LastL, CutL}) l->setVisible(function);
    // Clearing the grid and changing its columns can move the current cell, which must not be
    // taken for the user leaving a row.
    filling_ = true;
    TableDBG->clear();
    TableDBG->setColumnCount(static_cast<int>(columns_.size()));
    QStringList titles;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        titles << Q(columns_[i].title);
        // A column of 30 characters becomes 30 * 7 = 210 pixels wide.
        TableDBG->setColumnWidth(static_cast<int>(i), columns_[i].width * kCharWidth);
    }
    TableDBG->setHorizontalHeaderLabels(titles);
    forms::FitColumnTitles(*TableDBG);
    filling_ = false;
    // The old column number may not exist in the new table, so the cursor starts in the first one.
    column_ = 0;
    FillGrid();
}

// Reads one field of the table's current row as the grid shows it. The function field is read as
// raw bytes and translated to its text; the others are trimmed. The const_cast is there because
// FieldByName needs a table that is not const.
std::string TTableF::FieldText(const std::string& field) const {
    auto& table = const_cast<titan::TTable&>(Codes.TableTB);
    if (field == "Stmt group function") return FunctionText(table.FieldByName("stmt group function").AsBytes());
    return rtl::Trim(table.FieldByName(field).AsString());
}

// Shows the table as it stands and sets row_ to match. In browse state it rereads the rows and
// rebuilds rows_; during an edit it must not move the table, so the other rows are taken from the
// grid. An inactive or empty table leaves no rows and row_ at -1.
void TTableF::FillGrid() {
    titan::TTable& t = Codes.TableTB;
    std::vector<std::vector<std::string>> texts;
    const bool inserting = t.State() == titan::TDataSetState::dsInsert;
    int current = -1;
    if (t.Active() && !Editing(t)) {
        // The grid lists the table's rows from the first and comes back to the current one.
        rows_.clear();
        // The position is remembered before the walk, as the loop below moves the table. An empty
        // table has no row to bookmark.
        const titan::TBookmark here = t.IsEmpty() ? titan::TBookmark{} : t.GetBookmark();
        for (t.First(); !t.Eof(); t.Next()) {
            rows_.push_back(t.GetBookmark());
            std::vector<std::string> row;
            for (const auto& c : columns_) row.push_back(FieldText(c.field));
            texts.push_back(std::move(row));
            // Rows are recognised by their bookmark address, so the current row is found again
            // even if its index has changed.
            if (here.valid && rows_.back().address == here.address) current = static_cast<int>(rows_.size()) - 1;
        }
        // If the former row is no longer listed, the first one becomes current.
        if (current < 0 && !rows_.empty()) current = 0;
        // The walk ended behind the last row; this brings the table back, so that its row and the
        // highlighted one agree.
        if (current >= 0) t.GotoBookmark(rows_[static_cast<std::size_t>(current)]);
    } else if (t.Active()) {
        // While a row is edited the other rows stay as last read; only the row is shown anew.
        for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
            std::vector<std::string> row;
            // Reads the old texts from the grid, which therefore has to happen before the row
            // count and the items are replaced below.
            for (int c = 0; c < ColumnCount(); ++c) row.push_back(CellText(r, c));
            texts.push_back(std::move(row));
        }
        std::vector<std::string> edited;
        for (const auto& c : columns_) edited.push_back(FieldText(c.field));
        if (inserting) {
            // A new row has no bookmark yet and comes last. With 12 stored rows it gets index 12,
            // while rows_ still covers 0 to 11.
            texts.push_back(edited);
            current = static_cast<int>(texts.size()) - 1;
        } else {
            current = row_;
            if (current >= 0 && current < static_cast<int>(texts.size()))
                texts[static_cast<std::size_t>(current)] = edited;
        }
    }
    // The former value is put back at the end, so a call from code that is already filling does
    // not switch the guard off too early.
    const bool wasFilling = filling_;
    filling_ = true;
    TableDBG->setRowCount(static_cast<int>(texts.size()));
    for (std::size_t r = 0; r < texts.size(); ++r)
        for (std::size_t c = 0; c < texts[r].size(); ++c)
            TableDBG->setItem(static_cast<int>(r), static_cast<int>(c), new QTableWidgetItem(Q(texts[r][c])));
    row_ = current;
    if (current >= 0) TableDBG->setCurrentCell(current, column_);
    filling_ = wasFilling;
    ShowTaskCode();
}

// Shows the line belonging to the current code of table 'X'. With no current row the line is
// emptied, so that none stays from a row left earlier.
void TTableF::ShowTaskCode() {
    if (Codes.TableTypeCode != 'X') return;
    std::string line;
    if (Codes.TableTB.Active() && !Codes.TableTB.IsEmpty() && !Codes.TableTB.Eof())
        line = rtl::TrimRight(Codes.TaskCodeLine(Codes.TableTB.FieldByName("code").AsString()));
    TaskCodeP->setText(Q(line));
}

int TTableF::RowCount() const { return TableDBG->rowCount(); }
int TTableF::ColumnCount() const { return TableDBG->columnCount(); }

// A cell that was never given an item counts as empty text.
std::string TTableF::CellText(int row, int column) const {
    const QTableWidgetItem* item = TableDBG->item(row, column);
    return item ? rtl::FromQString(item->text()) : std::string();
}

std::string TTableF::ColumnTitle(int column) const {
    const QTableWidgetItem* item = TableDBG->horizontalHeaderItem(column);
    return item ? rtl::FromQString(item->text()) : std::string();
}

// The comparison is exact, including case, so callers write "code" and "Description" just as the
// column list does. -1 means the current table does not show that field.
int TTableF::ColumnIndex(const std::string& field) const {
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].field == field) return static_cast<int>(i);
    return -1;
}

QToolButton* TTableF::NavigatorButton(NavigateBtn button) const {
    return TableDBN->Button(static_cast<std::size_t>(button));
}

// Moves the highlight together with row_ and column_, but not the table itself. filling_ keeps the
// change handler from treating this as a move by the user. A negative row is only recorded.
void TTableF::SetCurrentCell(int row, int column) {
    const bool wasFilling = filling_;
    filling_ = true;
    row_ = row;
    column_ = column;
    if (row >= 0) TableDBG->setCurrentCell(row, column);
    filling_ = wasFilling;
}

// Posts the row being edited and returns false if it was refused; with nothing to save it returns
// true. Callers stop on false, so the user can correct the row. The grid is refilled either way,
// which can rebuild rows_ and change row_.
bool TTableF::SaveRow() {
    if (!Editing(Codes.TableTB)) return true;
    const bool inserting = Codes.TableTB.State() == titan::TDataSetState::dsInsert;
    const bool saved = Codes.SaveRow();
    // The leave to skip the code check belongs to the row just handled and must not pass to the
    // next one.
    skipCodeCheck_ = false;
    if (!saved && inserting && Editing(Codes.TableTB)) {
        // A refused new row stays for correction, with the codes normalised as checked.
        FillGrid();
        return false;
    }
    FillGrid();
    return saved;
}

// Moves both the table and the grid to a row, saving the one being left. On false the form stays
// where it was, or shows the reread rows if the target could not be reached.
bool TTableF::GoToRow(int row) {
    if (!Codes.TableTB.Active()) return false;
    if (row == row_) return true;
    if (Editing(Codes.TableTB) && !SaveRow()) {
        SetCurrentCell(row_, column_);
        return false;
    }
    // Checked after the save, because that may have rebuilt rows_. The index of a new, unposted
    // row also lies outside this range.
    if (row < 0 || row >= static_cast<int>(rows_.size())) {
        SetCurrentCell(row_, column_);
        return false;
    }
    // The code as listed goes along with the bookmark, so Codes gets both the position and what
    // the user saw there.
    if (!Codes.GoToRow(rows_[static_cast<std::size_t>(row)], CellText(row, ColumnIndex("code")))) {
        // The grid shows the file as it is now.
        FillGrid();
        return false;
    }
    SetCurrentCell(row, column_);
    ShowTaskCode();
    return true;
}

// Puts the current row into edit state by way of Codes, which may refuse. Callers write to the
// fields only after true.
bool TTableF::StartEdit() {
    if (Codes.EditRow()) return true;
    // Refused, or the row is gone: the grid shows the file as it is now.
    FillGrid();
    return false;
}

// Starts a new row, with its code filled in when the search supplied one; the navigator passes an
// empty code. The right to add is asked for before the current row is saved, so a refusal changes
// nothing.
bool TTableF::StartInsert(const std::string& code) {
    if (!Codes.TableTB.Active() || !Codes.MayAdd()) return false;
    if (Editing(Codes.TableTB) && !SaveRow()) return false;
    Codes.TableTB.Insert();
    if (!code.empty()) Codes.TableTB.FieldByName("code").SetAsString(code);
    column_ = 0;
    FillGrid();
    // FillGrid puts the unposted row last, so the cursor goes to the last row.
    SetCurrentCell(RowCount() - 1, ColumnIndex("code"));
    TableDBG->setFocus();
    return true;
}

// Puts a cell's text into the row buffer, starting an edit if none is under way. Nothing is posted
// here: that is left to SaveRow, when the user changes rows, presses Post or leaves.
void TTableF::TypeInCell(int column, const std::string& text) {
    if (!Codes.TableTB.Active() || column < 0 || column >= static_cast<int>(columns_.size())) return;
    if (!Editing(Codes.TableTB) && !StartEdit()) return;
    const std::string& field = columns_[static_cast<std::size_t>(column)].field;
    if (field == "Stmt group function")
        Codes.TableTB.FieldByName("stmt group function").SetAsBytes(FunctionLetter(text));
    else
        Codes.TableTB.FieldByName(field).SetAsString(text);
    column_ = column;
    // Shows the field as the table now holds it, which need not be the text exactly as typed.
    FillGrid();
}

// Keeps typing out of a description that is already full. When the table's descriptions are 30
// long and this one has 30 characters, the cursor steps one column left and true tells eventFilter
// to swallow the key. With 29 characters the key goes through.
bool TTableF::GridKeyPress() {
    if (!Codes.TableTB.Active() || Codes.TableTB.IsEmpty() || column_ != ColumnIndex("Description") ||
        codetable::DescriptionLength(Codes.TableTypeCode) != kFullDescription)
        return false;
    if (rtl::TrimRight(Codes.TableTB.FieldByName("Description").AsString()).size() !=
        static_cast<std::size_t>(kFullDescription))
        return false;
    SetCurrentCell(row_, column_ - 1);
    return true;
}

// Only keys that carry text are looked at, so the arrow keys still move about a full description.
// taken stays false unless GridKeyPress says otherwise, and then the grid handles the key as
// usual.
bool TTableF::eventFilter(QObject* watched, QEvent* event) {
    if (watched == TableDBG && event->type() == QEvent::KeyPress &&
        !static_cast<QKeyEvent*>(event)->text().isEmpty()) {
        bool taken = false;
        ui::Guarded([this, &taken] { taken = GridKeyPress(); });
        if (taken) return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Tells whether the cursor may leave the code column. Outside an edit there is nothing to check.
bool TTableF::CodeColExit() {
    if (!Editing(Codes.TableTB)) return true;
    // Set by IncSearch after it has found the code in the table; it excuses a single check and is
    // then used up.
    if (skipCodeCheck_) {
        skipCodeCheck_ = false;
        return true;
    }
    const bool ok = Codes.CheckStuff();
    // The check may have changed the codes in the buffer, so the row is shown again whatever the
    // result.
    FillGrid();
    return ok;
}

// Carries out the nine navigator buttons. Moves go through GoToRow, so an edited row is saved or
// holds the move back, just as with a mouse click.
void TTableF::NavigatorClick(NavigateBtn button) {
    titan::TTable& t = Codes.TableTB;
    if (!t.Active()) return;
    switch (button) {
    case NavigateBtn::First:
    case NavigateBtn::Prior:
    case NavigateBtn::Next:
    case NavigateBtn::Last: {
        if (rows_.empty()) return;
        const int last = static_cast<int>(rows_.size()) - 1;
        // Without a current row the count starts at 0. With 12 rows the last is 11, so Next on 11
        // stays there. On a new row at index 12 both Prior and Next lead to 11, and the new row is
        // saved on the way.
        int to = row_ < 0 ? 0 : row_;
        if (button == NavigateBtn::First) to = 0;
        if (button == NavigateBtn::Prior) to = std::max(0, to - 1);
        if (button == NavigateBtn::Next) to = std::min(last, to + 1);
        if (button == NavigateBtn::Last) to = last;
        GoToRow(to);
        break;
    }
    case NavigateBtn::Insert:
        StartInsert("");
        break;
    case NavigateBtn::Delete:
        // A new row is not in the file yet, so deleting it only discards it, without asking about
        // rights or confirmation.
        if (t.State() == titan::TDataSetState::dsInsert) {
            t.Cancel();
        } else if (!t.IsEmpty() && Codes.MayDelete() &&
                   ui::MessageDlg("Delete record?", ui::mtConfirmation, ui::mbOKCancel) == ui::mrOk) {
            // The edit is given up only once the user has confirmed; answering no leaves it under
            // way.
            if (t.State() == titan::TDataSetState::dsEdit) t.Cancel();
            Codes.DeleteRow();
        }
        FillGrid();
        break;
    case NavigateBtn::Post:
        SaveRow();
        break;
    case NavigateBtn::Cancel:
        if (Editing(t)) t.Cancel();
        skipCodeCheck_ = false;
        FillGrid();
        break;
    case NavigateBtn::Refresh:
        // Rereading would lose an unsaved row, so it is saved first, and a refusal stops the
        // refresh.
        if (Editing(t) && !SaveRow()) return;
        t.Refresh();
        FillGrid();
        break;
    }
}

// Fits the search field to what is searched for and empties it, as the old text was meant for the
// other kind. A description takes up to 30 characters; a code as many as the table's codes have,
// or 4 with no table.
void TTableF::SearchRGClick(int item) {
    const auto* t = TableOf(Codes.TableTypeCode);
    IncSearchEB->clear();
    if (item == 1) {
        IncSearchEB->setMaxLength(30);
        IncSearchEB->setFixedWidth(200);
    } else {
        IncSearchEB->setMaxLength(t ? t->codeLength : 4);
        IncSearchEB->setFixedWidth(100);
    }
}

// Clicking the code or description title selects that kind of search; it does not sort the rows.
// Other titles do nothing, nor does a column this table lacks, since its index is -1.
void TTableF::TitleClick(int column) {
    if (column == ColumnIndex("code")) {
        SearchRG->SetItemIndex(0);
        SearchRGClick(0);
    } else if (column == ColumnIndex("Description")) {
        SearchRG->SetItemIndex(1);
        SearchRGClick(1);
    }
}

// After a search by code the code itself is settled, so the cursor goes to the next thing to fill
// in: the function where the table has one, otherwise the description.
void TTableF::FocusEditColumn() {
    const bool function = codetable::HasStmtFunction(Codes.TableTypeCode, Codes.TableGroupCode);
    SetCurrentCell(row_, ColumnIndex(function ? "Stmt group function" : "Description"));
    TableDBG->setFocus();
}

// Runs after every change typed in the search field. A search by description only moves to a row.
// A search by code also offers to edit or add the code once it is complete.
void TTableF::IncSearch(const std::string& typed) {
    const auto* t = TableOf(Codes.TableTypeCode);
    if (t == nullptr || !Codes.TableTB.Active() || typed.empty()) return;
    // Searching moves the table, so the edited row has to be saved before that.
    if (Editing(Codes.TableTB) && !SaveRow()) return;
    if (SearchRG->ItemIndex() == 1) {
        Codes.SearchDescription(typed);
        FillGrid();
        return;
    }
    const std::string text = t->upperCase ? rtl::AnsiUpperCase(typed) : typed;
    if (text != typed) {
        // Puts the capitals back into the field without its signals reaching a listener.
        const QSignalBlocker quiet(IncSearchEB);
        IncSearchEB->setText(Q(text));
    }
    Codes.SearchCode(text);
    FillGrid();
    // With codes of 4 characters, "A" to "ABC" only move the grid, and the question comes with
    // "ABCD".
    if (static_cast<int>(text.size()) < t->codeLength) return;
    // Being on a row is not enough: its code must equal the text typed, otherwise the code counts
    // as new.
    const bool found = !Codes.TableTB.IsEmpty() && !Codes.TableTB.Eof() &&
                       rtl::Trim(Codes.TableTB.FieldByName("code").AsString()) == text;
    if (found) {
        const std::string description = rtl::Trim(Codes.TableTB.FieldByName("Description").AsString());
        if (ui::MessageDlg(text + " - " + description + "\r\rDo you want to edit it?", ui::mtConfirmation,
                           ui::mbYesNo) != ui::mrYes)
            return;
        if (!StartEdit()) return;
        // This code has just been found in the table, so leaving the code column for the first
        // time needs no check.
        skipCodeCheck_ = true;
        FillGrid();
        FocusEditColumn();
        return;
    }
    if (ui::MessageDlg("The " + (Codes.TableTypeCode == 'G' ? Codes.ListName() + " " : std::string(t->caption)) +
                           " code, " + text + ", does not exist in the table.\r\rDo you want to add it?",
                       ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    if (StartInsert(text)) FocusEditColumn();
}

// Prints the list, or shows it on the screen when PrintList names a file for that. The edited row
// is saved first, so the list includes it.
void TTableF::RunReportSBClick() {
    if (Editing(Codes.TableTB) && !SaveRow()) return;
    std::string screenFile;
    // View waits while a list is being made.
    ViewSB->setEnabled(false);
    ViewList1->setEnabled(false);
    // Keeps the grid from repainting while the list is made.
    TableDBG->setUpdatesEnabled(false);
    const bool printed = Codes.PrintList(AskPrintingChoices, screenFile);
    TableDBG->setUpdatesEnabled(true);
    ViewSB->setEnabled(true);
    ViewList1->setEnabled(true);
    // Afterwards the form starts again from the first row instead of relying on where printing
    // left the table.
    if (Codes.TableTB.Active()) {
        Codes.TableTB.First();
        FillGrid();
    }
    // With no table chosen there was nothing to list, so the focus goes to the table types.
    if (!printed && Codes.TableTypeCode == ' ') ChoosetypeRG->setFocus();
    if (screenFile.empty()) return;
    // A list for the screen goes to the report viewer, after a printing error too.
    lastListFile_ = screenFile;
    ShowOnScreen(this, ReportViewerOn(screenFile));
}

// Opens the viewer on the last list made for the screen, or on the data folder if there has been
// none. ViewFileName is set before the viewer is created, so the viewer can read it from its
// constructor on.
void TTableF::ViewSBClick() {
    ViewFileName = lastListFile_.empty() ? DataPath : lastListFile_;
    TViewFileF viewer(this);
    ui::ShowModal(viewer);
}

// A row that cannot be saved keeps the form open.
void TTableF::ExitSBClick() {
    if (Editing(Codes.TableTB) && !SaveRow()) return;
    done(ui::mrOk);
}

// Shows the current group's description in a window of its own. ExpGrText carries the text over
// and is therefore set before that window is created.
void TTableF::BtnExpandClick() {
    if (Codes.TableTypeCode != 'G' || !Codes.TableTB.Active() || Codes.TableTB.IsEmpty()) return;
    const std::string code = rtl::Trim(Codes.TableTB.FieldByName("code").AsString());
    ExpGrText = Codes.TableTB.FieldByName("Description").AsString();
    TExpGrF expanded(this);
    expanded.setWindowTitle(Q("Expanded description for " + code));
    // Just below this window, centred on it, so the group row stays in sight (as far as
    // the screen has room for it there).
    expanded.adjustSize();
    // The sizes are final after adjustSize. For a form at left 100, 1000 wide, and a window 400
    // wide, the left edge is 100 + 600 / 2 = 400. A QRect's bottom is its last row of pixels, so 1
    // more is the first row below.
    const QRect here = frameGeometry();
    expanded.move(here.left() + (here.width() - expanded.width()) / 2, here.bottom() + 1);
    ui::ShowModal(expanded);
}

// ---- Calendar items ---------------------------------------------------------------------

void TTableF::LoadItemPanel() {
    // Emptied first, so that a failed load shows an empty grid and not the former items.
    items_.clear();
    try {
        items_ = LoadCalendarItems();
    } catch (const rtl::ESilentAbort& e) {
        if (*e.what() != '\0') Fail(e.what());
    }
    // The list keeps the order the user chose.
    if (RadioGroup1->ItemIndex() >= 0)
        SortCalendarItems(items_, RadioGroup1->ItemIndex() == 1 ? TItemSort::Description : TItemSort::Code);
    FillItemGrid();
}

// Draws items_ so that grid row r is items_[r], which SelectedItem relies on.
void TTableF::FillItemGrid() {
    StringGridItems->clear();
    // clear() removes the titles as well, so they are set again each time.
    StringGridItems->setHorizontalHeaderLabels({kItemTitles[0], kItemTitles[1], kItemTitles[2]});
    // Two items still give 4 rows, the last two blank; 10 items give 10 rows.
    StringGridItems->setRowCount(std::max(kItemGridRows, static_cast<int>(items_.size())));
    for (std::size_t r = 0; r < items_.size(); ++r) {
        const TCalendarItem& item = items_[r];
        const QBrush color(QColor::fromRgb(CalendarItemColor(item.Color)));
        const std::string texts[] = {item.Code, item.Description, std::string(1, CalendarColorDigit(item.Color))};
        for (int c = 0; c < 3; ++c) {
            auto* cell = new QTableWidgetItem(Q(texts[c]));
            cell->setForeground(color);
            cell->setBackground(Qt::white);
            StringGridItems->setItem(static_cast<int>(r), c, cell);
        }
    }
    // Nothing is selected after filling, so Edit and Delete need a fresh choice by the user.
    StringGridItems->setCurrentCell(-1, -1);
}

// Returns null with no selection and also for a blank padding row. The pointer leads into items_,
// so it must not be used after LoadItemPanel or a new sort.
const TCalendarItem* TTableF::SelectedItem() const {
    const int row = StringGridItems->currentRow();
    if (row < 0 || row >= static_cast<int>(items_.size())) return nullptr;
    return &items_[static_cast<std::size_t>(row)];
}

// Sorting reorders items_ itself, so the grid is filled again and the selection is lost.
void TTableF::RadioGroup1Click(int item) {
    SortCalendarItems(items_, item == 1 ? TItemSort::Description : TItemSort::Code);
    FillItemGrid();
}

// Adds an item, or edits the selected one when edit is true. The dialog only collects the values;
// they are stored here, and only if it reports Saved.
void TTableF::AddBitBtnClick(bool edit) {
    const TCalendarItem* selected = SelectedItem();
    if (edit && selected == nullptr) {
        Inform("Please select the item you wish to edit.");
        return;
    }
    if (Editing(Codes.TableTB) && !SaveRow()) return;
    TItemAddF form(this);
    form.AddMode = !edit;
    if (edit) {
        form.EditCode->setText(Q(rtl::Trim(selected->Code)));
        form.EditDescription->setText(Q(rtl::TrimRight(selected->Description)));
        // The colour is kept as a digit character, so '3' becomes the number 3 for the spin box.
        form.SpinEditColor->setValue(CalendarColorDigit(selected->Color) - '0');
    }
    ui::ShowModal(form);
    if (!form.Saved) return;
    const TCalendarItem item{form.Code(), form.Description(), form.Color()};
    // The row's own code finds the record: the form does not change it.
    const std::string code = edit ? selected->Code : item.Code;
    if (edit)
        EditCalendarItem(code, item.Description, item.Color);
    else
        AddCalendarItem(item);
    // Replaces items_, after which selected no longer points to a valid item. The code was copied
    // before this and is used to select the row again.
    LoadItemPanel();
    for (std::size_t r = 0; r < items_.size(); ++r)
        if (rtl::Trim(items_[r].Code) == rtl::Trim(code)) StringGridItems->selectRow(static_cast<int>(r));
    if (Codes.TableTB.Active()) {
        // The item was stored by a separate call and not through this table, so the table is
        // reread before the grid is filled.
        Codes.TableTB.Refresh();
        FillGrid();
    }
}

// The item is deleted by its code before the panel is reloaded, because selected points into the
// list that the reload replaces.
void TTableF::DeleteBitBtnClick() {
    const TCalendarItem* selected = SelectedItem();
    if (selected == nullptr) {
        Inform("Please select the item you wish to delete.");
        return;
    }
    if (ui::MessageDlg("Are you sure you want to delete this calendar item?", ui::mtConfirmation, ui::mbYesNo) !=
        ui::mrYes)
        return;
    if (Editing(Codes.TableTB) && !SaveRow()) return;
    DeleteCalendarItem(selected->Code);
    LoadItemPanel();
    if (Codes.TableTB.Active()) {
        Codes.TableTB.Refresh();
        FillGrid();
    }
}

// Merges the UTBMS codes into table 'N'; for another type the call does nothing. The edited row is
// saved first, and after a successful merge the table is reread so that the grid shows the result.
void TTableF::UtbmsSBClick() {
    if (Codes.TableTypeCode != 'N') return;
    if (Editing(Codes.TableTB) && !SaveRow()) return;
    if (!MergeUtbmsCodes(PgmPath)) return;
    Codes.TableTB.Refresh();
    FillGrid();
}

void TTableF::QuorvantHelp1Click() { ShowQuorvantHelp(); }

void TTableF::About1Click() {
    TAboutqvF about(this);
    ui::ShowModal(about);
}
