// The report screen's list mode: the list grid over the list table, its date pickers,
// the navigator and its menu items, and the Re-Order button. Every rule is the report
// lists'; the grid shows the table and hands the user's actions to them.
#include <QDateEdit>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include "core/FileDates.h"
#include "core/QvGlobals.h"
#include "core/forms/DateBox.h"
#include "core/forms/FormKit.h"
#include "platform/rtl/Errors.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Application.h"
#include "reports/forms/ListDialogs.h"
#include "reports/forms/ReportFormKit.h"
#include "reports/forms/Reportu.h"

namespace {

using reportforms::FromQDate;
using reportforms::Q;
using reportforms::ToQDate;
using titan::TDataSetState;

// An entry being changed and a new one both count: in either state the table holds values not yet
// posted, which have to be posted or cancelled before it moves.
bool Editing(const titan::TTable& t) {
    return t.State() == TDataSetState::dsEdit || t.State() == TDataSetState::dsInsert;
}

// The index is the picker's number. Entry 0 is blank because 0 stands for a column without a
// picker, so searches start at 1.
constexpr const char* kCalcDates[5] = {"", "CalcDate1", "CalcDate2", "CalcDate3", "CalcDate4"};

struct NavButton {
    TReportF::ListNavBtn button;
    const char* name;
    const char* caption;
};
// BuildList creates the buttons in this order and ListNavigatorButton uses the enum value as the
// index, so the order here has to follow that of ListNavBtn.
constexpr NavButton kNavigator[] = {
    {TReportF::ListNavBtn::First, "First", "|<"},  {TReportF::ListNavBtn::Prior, "Prior", "<"},
    {TReportF::ListNavBtn::Next, "Next", ">"},     {TReportF::ListNavBtn::Last, "Last", ">|"},
    {TReportF::ListNavBtn::Insert, "Insert", "+"}, {TReportF::ListNavBtn::Delete, "Delete", "-"},
    {TReportF::ListNavBtn::Edit, "Edit", "^"},     {TReportF::ListNavBtn::Post, "Post", "OK"},
    {TReportF::ListNavBtn::Cancel, "Cancel", "X"}, {TReportF::ListNavBtn::Refresh, "Refresh", "R"}};

// The items' Tags and the navigator button each stands for.
constexpr TReportF::ListNavBtn kItemButtons[] = {
    TReportF::ListNavBtn::First,  TReportF::ListNavBtn::Prior,  TReportF::ListNavBtn::Next,
    TReportF::ListNavBtn::Last,   TReportF::ListNavBtn::Insert, TReportF::ListNavBtn::Delete,
    TReportF::ListNavBtn::Edit,   TReportF::ListNavBtn::Cancel, TReportF::ListNavBtn::Post};

// The grid's editors: a date picker for a date column, an upper-case edit for a key.
class ListCellDelegate : public QStyledItemDelegate {
public:
    ListCellDelegate(TReportF& form, QObject* parent) : QStyledItemDelegate(parent), form_(form) {}

    // The view calls this first and setEditorData next, so what DtpEnter leaves in Lists.Dtp is
    // what the picker then shows.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int picker = form_.ListPicker(index.column());
        if (picker == 0) {
            QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
            // The default editor depends on the cell's data and need not be a line edit, hence the
            // check of the cast.
            if (auto* edit = qobject_cast<QLineEdit*>(editor)) reportforms::UpperCaseInput(edit);
            return editor;
        }
        auto* dtp = new forms::DateBox(parent);
        dtp->setObjectName(QStringLiteral("DTP%1").arg(picker));
        // The ending billing and starting transaction dates reach back into 1980.
        const int firstYear = picker == 2 || picker == 3 ? 1980 : 1981;
        dtp->setDateRange(QDate(firstYear, 1, 1), QDate(2079, 12, 31));
        dtp->setCalendarPopup(true);
        reports::TReportLists& lists = form_.ListSide()->Lists;
        // An exception must not escape into the view that asked for the editor; the picker is
        // returned even when the rule fails.
        ui::Guarded([&] {
            lists.Focus = "DTP" + std::to_string(picker);
            lists.DtpEnter(picker);
        });
        return dtp;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* dtp = qobject_cast<QDateEdit*>(editor);
        if (!dtp) return QStyledItemDelegate::setEditorData(editor, index);
        const rtl::TDateTime date = form_.ListSide()->Lists.Dtp[static_cast<std::size_t>(form_.ListPicker(index.column()))];
        // A zero date is a blank cell; the picker then keeps its own starting date.
        if (date > 0) dtp->setDate(ToQDate(date));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        auto* dtp = qobject_cast<QDateEdit*>(editor);
        if (!dtp) return QStyledItemDelegate::setModelData(editor, model, index);
        const int picker = form_.ListPicker(index.column());
        const rtl::TDateTime date = FromQDate(dtp->date());
        // The call waits in the event queue, so that SetListDate moves the current cell and runs
        // its rules after the view has finished with this editor. The picker number and date are
        // captured by value, because the index may no longer hold by then.
        QMetaObject::invokeMethod(&form_, [form = &form_, picker, date] { form->SetListDate(picker, date); },
                                  Qt::QueuedConnection);
    }

private:
    TReportF& form_;
};

}  // namespace

// Creates the widgets, connects them and fills the list side's hooks last. The slots look at
// listSide_ when they run, so the screen can be built without a list side and the controls then do
// nothing.
void TReportF::BuildList() {
    Label1 = new QLabel("List name", ParamP);
    Label1->setObjectName("Label1");
    Label8 = new QLabel(ParamP);
    Label8->setObjectName("Label8");
    RepListDBG = new QTableWidget(0, 0, ParamP);
    RepListDBG->setObjectName("RepListDBG");
    RepListDBG->setSelectionBehavior(QAbstractItemView::SelectItems);
    RepListDBG->setSelectionMode(QAbstractItemView::SingleSelection);
    // A double-click is the look-up's, not the editor's.
    RepListDBG->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::AnyKeyPressed);
    RepListDBG->setItemDelegate(new ListCellDelegate(*this, RepListDBG));
    RepListDBN = new QWidget(ParamP);
    RepListDBN->setObjectName("RepListDBN");
    auto* nav = new QHBoxLayout(RepListDBN);
    nav->setContentsMargins(0, 0, 0, 0);
    nav->setSpacing(1);
    for (const NavButton& b : kNavigator) {
        auto* button = new QPushButton(b.caption, RepListDBN);
        button->setObjectName(QStringLiteral("RepListDBN") + QString::fromLatin1(b.name));
        nav->addWidget(button);
        listNavigator_.push_back(button);
        const ListNavBtn which = b.button;
        connect(button, &QPushButton::clicked, this, ui::GuardedSlot([this, which] { ListNavigatorClick(which); }));
    }
    BitBtnResortList = new QPushButton("&Re-Order", ParamP);
    BitBtnResortList->setObjectName("BitBtnResortList");
    // Known by name, so that the grid can be given the focus like any control.
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, Label8, RepListDBG, RepListDBN, BitBtnResortList})
        AddWidget(rtl::FromQString(w->objectName()), w);
    connect(BitBtnResortList, &QPushButton::clicked, this, ui::GuardedSlot([this] {
                if (listSide_) ListAct([this] { listSide_->ReOrderClick(Screen); });
            }));
    connect(RepListDBG, &QTableWidget::currentCellChanged, this, [this](int row, int column, int, int) {
        // Filling the grid and moving its cell from code raise this signal too; without the flag
        // each redraw would be taken for a move by the user.
        if (listFilling_) return;
        ui::Guarded([this, row, column] {
            // A change of row goes first, since it may post the entry being left. The column
            // follows only if the row was accepted; on a refusal GoToListRow has already put the
            // cell back.
            if (row != listRow_) {
                if (GoToListRow(row)) SetListCell(row, column);
            } else if (column != listColumn_) {
                GoToListColumn(column);
            }
        });
    });
    connect(RepListDBG, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // Date columns are left out because their values come through SetListDate, which runs the
        // picker's own checks.
        if (listFilling_ || ListPicker(item->column()) != 0) return;
        const int column = item->column();
        const std::string text = rtl::FromQString(item->text());
        ui::Guarded([this, column, text] { TypeInListCell(column, text); });
    });
    connect(RepListDBG, &QTableWidget::cellDoubleClicked, this,
            [this](int, int column) { ui::Guarded([this, column] { ListDblClick(column); }); });
    connect(RepListDBG->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { ui::Guarded([this, column] { ListTitleClick(column); }); });
    // The widgets exist at this point, so a rule that calls back into the form through a hook
    // finds them.
    if (!listSide_) return;
    FillListHooks(listSide_->Lists, this);
    listSide_->LayOutList = [this](TReportScreen&) { LayOutList(); };
}

// Runs a rule through Act and ends it quietly on a silent abort. The statements after the one that
// threw are skipped, which is how callers learn of a refusal: a flag set on the rule's last line
// stays false. The rule and its captures are held by reference, so they have to be used before Act
// returns.
void TReportF::ListAct(const std::function<void()>& rule) {
    Act([&rule] {
        try {
            rule();
        } catch (const rtl::ESilentAbort&) {
            // A refused check or question has said why; the entry keeps its values.
        }
    });
}

// Rebuilds the columns for the present report and list type and leaves the grid without rows.
// FillListGrid reads listColumns_, so the columns have to be laid out before the rows are filled.
void TReportF::LayOutList() {
    if (!listSide_) return;
    const reports::TReportLists& lists = listSide_->Lists;
    listColumns_ = reports::ListGridColumns(static_cast<int>(ReportNum), lists.ListType());
    // The old value is put back at the end instead of false, so that a call made while an outer
    // one is filling does not switch the signals on too early.
    const bool wasFilling = listFilling_;
    listFilling_ = true;
    RepListDBG->clear();
    RepListDBG->setRowCount(0);
    RepListDBG->setColumnCount(static_cast<int>(listColumns_.size()));
    QStringList titles;
    // A tilde in a title marks a line break, so "Client~Number" stands on two lines.
    for (const auto& c : listColumns_) titles << Q(c.title).replace('~', '\n');
    RepListDBG->setHorizontalHeaderLabels(titles);
    const int charWidth = RepListDBG->fontMetrics().averageCharWidth();
    int width = RepListDBG->verticalHeader()->sizeHint().width() + 25;
    RepListDBG->verticalHeader()->setMinimumWidth(width);
    for (std::size_t i = 0; i < listColumns_.size(); ++i) {
        // For a column 10 characters wide and an average character of 7 pixels this gives 78; the
        // first column gets 25 more, 103, and the second takes the same width from it.
        int w = listColumns_[i].width * charWidth + 8;
        if (i == 0) w += 25;
        // The second column is as wide as the first, as the entry's key halves are.
        if (i == 1) w = RepListDBG->columnWidth(0);
        RepListDBG->setColumnWidth(static_cast<int>(i), w);
    }
    // A column whose title is wider than its entries is as wide as its title; the grid,
    // below its name and above its navigator in the panel, as wide as its columns.
    width += forms::FitColumnTitles(*RepListDBG) + 30;
    RepListDBG->setFixedWidth(width);
    RepListDBG->setMinimumHeight(200);
    listFilling_ = wasFilling;
    // No row is current until the grid is filled again; -1 also makes the next move to row 0 count
    // as a real move.
    listRow_ = -1;
    listColumn_ = 0;
}

// The controls need a list side, list mode and a list side that says its list is shown. With one
// of these absent they are hidden and the grid keeps its old contents.
void TReportF::SyncList() {
    const bool shown = listSide_ && ListModeFlag == 1 && listSide_->ListShown();
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, Label8, RepListDBG, RepListDBN, BitBtnResortList})
        w->setVisible(shown);
    if (!shown) return;
    const reports::TReportLists& lists = listSide_->Lists;
    Label8->setText(Q(lists.ListLabel));
    BitBtnResortList->setEnabled(lists.ReOrderEnabled);
    FillListGrid();
}

// Brings the grid in line with the table in one of three ways: all rows are read again while the
// table is browsed, the present edit is laid over the rows already shown while an entry is edited,
// and the grid is emptied when the table is closed. The row current in the table becomes the
// grid's current row.
void TReportF::FillListGrid() {
    if (!listSide_) return;
    reports::TReportLists& lists = listSide_->Lists;
    titan::TTable& t = lists.RepListTB;
    const auto rowTexts = [&] {
        std::vector<std::string> row;
        for (const auto& c : listColumns_) {
            // Date fields are turned into display dates and a zero date into a blank; other fields
            // are shown as the table gives them.
            titan::TField& f = t.FieldByName(c.field);
            if (f.DataType() != titan::TFieldType::ftDateTime)
                row.push_back(f.AsString());
            else
                row.push_back(f.AsDateTime() > 0 ? FileDateToDisplayDate(DateToFileDate(f.AsDateTime(), true), true)
                                                 : std::string());
        }
        return row;
    };
    std::vector<std::vector<std::string>> texts;
    int current = -1;
    if (t.Active() && !Editing(t)) {
        // The rows from the first entry, then back to the current one.
        listRows_.clear();
        // The place is marked before First moves the table; an empty table has no record to mark,
        // so the bookmark stays invalid.
        const titan::TBookmark here = t.IsEmpty() ? titan::TBookmark{} : t.GetBookmark();
        for (t.First(); !t.Eof(); t.Next()) {
            listRows_.push_back(t.GetBookmark());
            texts.push_back(rowTexts());
            // Records are matched by address, so two entries with the same text are still told
            // apart.
            if (here.valid && listRows_.back().address == here.address) current = static_cast<int>(listRows_.size()) - 1;
        }
        // If the marked record was not met on the way, the last row becomes current: row 4 of
        // five. Without a valid mark it is the first row.
        if (current < 0 && !listRows_.empty()) current = here.valid ? static_cast<int>(listRows_.size()) - 1 : 0;
        // The walk left the table at its end, so it is moved to the row the grid will show as
        // current.
        if (current >= 0) t.GotoBookmark(listRows_[static_cast<std::size_t>(current)]);
    } else if (t.Active()) {
        // While an entry is edited the other rows stay as last read.
        for (int r = 0; r < static_cast<int>(listRows_.size()); ++r) {
            std::vector<std::string> row;
            for (int c = 0; c < static_cast<int>(listColumns_.size()); ++c) row.push_back(ListCellText(r, c));
            texts.push_back(std::move(row));
        }
        // The rows copied above are counted by listRows_ and not by the grid, so a new entry drawn
        // by an earlier fill is not copied and appears once. With three bookmarks it stands in row
        // 3, which has no bookmark yet.
        if (t.State() == TDataSetState::dsInsert) {
            texts.push_back(rowTexts());
            current = static_cast<int>(texts.size()) - 1;
        } else {
            // Only the edited row is read from the table again; moving through the others would
            // mean leaving the entry before it is posted.
            current = listRow_;
            if (current >= 0 && current < static_cast<int>(texts.size()))
                texts[static_cast<std::size_t>(current)] = rowTexts();
        }
    }
    const bool wasFilling = listFilling_;
    listFilling_ = true;
    RepListDBG->setRowCount(static_cast<int>(texts.size()));
    for (std::size_t r = 0; r < texts.size(); ++r)
        for (std::size_t c = 0; c < texts[r].size(); ++c) {
            // The grid takes ownership of the item and deletes the one that stood in the cell.
            auto* item = new QTableWidgetItem(Q(texts[r][c]));
            // Unposting by invoice ignores the dates: they are drawn white.
            if (lists.CellHidden(listColumns_[c].field)) item->setForeground(Qt::white);
            RepListDBG->setItem(static_cast<int>(r), static_cast<int>(c), item);
        }
    listRow_ = current;
    // The layout may have fewer columns than before: with three columns and listColumn_ at 5, the
    // cell goes to column 2.
    if (current >= 0 && !listColumns_.empty())
        RepListDBG->setCurrentCell(current, std::min(listColumn_, static_cast<int>(listColumns_.size()) - 1));
    listFilling_ = wasFilling;
    // The navigator's buttons as the table's state allows.
    const bool editing = Editing(t);
    // A new entry in an otherwise empty table counts, so that it can be posted or cancelled from
    // here.
    const bool any = t.Active() && (!t.IsEmpty() || editing);
    const int last = static_cast<int>(texts.size()) - 1;
    const auto enable = [this](ListNavBtn b, bool on) { ListNavigatorButton(b)->setEnabled(on); };
    enable(ListNavBtn::First, any && current > 0);
    enable(ListNavBtn::Prior, any && current > 0);
    enable(ListNavBtn::Next, any && current < last);
    enable(ListNavBtn::Last, any && current < last);
    enable(ListNavBtn::Insert, t.Active());
    enable(ListNavBtn::Delete, any);
    enable(ListNavBtn::Edit, any && !editing);
    enable(ListNavBtn::Post, editing);
    enable(ListNavBtn::Cancel, editing);
    enable(ListNavBtn::Refresh, t.Active());
}

QPushButton* TReportF::ListNavigatorButton(ListNavBtn button) const {
    // No bounds are checked, so BuildList must have filled listNavigator_ with a button for each
    // enum value.
    return listNavigator_[static_cast<std::size_t>(button)];
}

int TReportF::ListRowCount() const { return RepListDBG->rowCount(); }

std::string TReportF::ListCellText(int row, int column) const {
    const QTableWidgetItem* item = RepListDBG->item(row, column);
    // A cell that was never filled has no item and reads as blank.
    return item ? rtl::FromQString(item->text()) : std::string();
}

std::string TReportF::ListColumnTitle(int column) const {
    const QTableWidgetItem* item = RepListDBG->horizontalHeaderItem(column);
    return item ? rtl::FromQString(item->text()) : std::string();
}

int TReportF::ListColumnIndex(const std::string& field) const {
    // Field names are compared without regard to case; -1 means that the present layout does not
    // show the field.
    for (std::size_t i = 0; i < listColumns_.size(); ++i)
        if (rtl::SameText(listColumns_[i].field, field)) return static_cast<int>(i);
    return -1;
}

int TReportF::ListPicker(int column) const {
    // A column outside the layout gives 0, the same answer as a column without a picker, so
    // callers need no check of their own.
    if (column < 0 || column >= static_cast<int>(listColumns_.size())) return 0;
    for (int d = 1; d <= 4; ++d)
        if (listColumns_[static_cast<std::size_t>(column)].field == kCalcDates[d]) return d;
    return 0;
}

// Moves the grid's cell without running a rule: the caller has already had the move accepted, or
// is putting the cell back. Lists.GridColumn is kept in step, so the list rules know which field
// the user is in.
void TReportF::SetListCell(int row, int column) {
    const bool wasFilling = listFilling_;
    listFilling_ = true;
    listRow_ = row;
    listColumn_ = column;
    if (row >= 0 && column >= 0) RepListDBG->setCurrentCell(row, column);
    if (listSide_ && column >= 0 && column < static_cast<int>(listColumns_.size()))
        listSide_->Lists.GridColumn = listColumns_[static_cast<std::size_t>(column)].field;
    listFilling_ = wasFilling;
}

bool TReportF::GoToListRow(int row) {
    if (!listSide_ || !listSide_->Lists.RepListTB.Active()) return false;
    // Staying on the row posts nothing, so an entry can be edited across its cells.
    if (row == listRow_) return true;
    titan::TTable& t = listSide_->Lists.RepListTB;
    bool moved = false;
    ListAct([&] {
        listSide_->Lists.Focus = "RepListDBG";
        // The entry being left is posted first. If that is refused by a silent abort, the bookmark
        // is not followed, moved stays false and the grid returns to the old row below.
        if (Editing(t)) t.Post();
        if (row < 0 || row >= static_cast<int>(listRows_.size())) return;
        t.GotoBookmark(listRows_[static_cast<std::size_t>(row)]);
        listRow_ = row;
        moved = true;
    });
    if (!moved) SetListCell(listRow_, listColumn_);
    return moved;
}

// Leaves the present column with its exit check and then moves to the new one. If the check
// refuses, the cell stays where it was and the result is false.
bool TReportF::GoToListColumn(int column) {
    if (!listSide_) return false;
    bool left = false;
    // A copy, which stays good even if LayOutList replaces listColumns_ while the rule runs.
    const std::string field =
        listColumn_ >= 0 && listColumn_ < static_cast<int>(listColumns_.size())
            ? listColumns_[static_cast<std::size_t>(listColumn_)].field
            : std::string();
    ListAct([&] {
        listSide_->Lists.RepListDBGColExit(field);
        left = true;
    });
    SetListCell(listRow_, left ? column : listColumn_);
    return left;
}

void TReportF::TypeInListCell(int column, const std::string& text) {
    if (!listSide_ || column < 0 || column >= static_cast<int>(listColumns_.size())) return;
    titan::TTable& t = listSide_->Lists.RepListTB;
    if (!t.Active()) return;
    ListAct([&] {
        // The first cell typed puts the entry into edit; later ones add to the same edit. Nothing
        // is posted here, that happens when the row is left or Post is pressed.
        if (!Editing(t)) t.Edit();
        t.FieldByName(listColumns_[static_cast<std::size_t>(column)].field).SetAsString(text);
        listColumn_ = column;
    });
}

// Enters a picked date as if the user had gone to the picker, chosen and left again. The date is
// dropped if the list side is absent, the picker number is not 1 to 4, or the cell before it
// refuses to be left.
void TReportF::SetListDate(int picker, rtl::TDateTime date) {
    if (!listSide_ || picker < 1 || picker > 4) return;
    reports::TReportLists& lists = listSide_->Lists;
    // The picker is reached by leaving the cell before it, with that cell's check.
    for (int c = 0; c < static_cast<int>(listColumns_.size()); ++c)
        if (ListPicker(c) == picker && c != listColumn_ && !GoToListColumn(c)) return;
    ListAct([&] {
        lists.Focus = "DTP" + std::to_string(picker);
        lists.DtpEnter(picker);
        // Set after DtpEnter and before DtpExit, so the exit rule finds the date picked, whatever
        // entering put there. If DtpExit aborts, the line after it is skipped and Focus stays on
        // the picker.
        lists.Dtp[static_cast<std::size_t>(picker)] = date;
        lists.DtpExit(picker);
        lists.Focus = "RepListDBG";
    });
}

void TReportF::ListDblClick(int column) {
    if (!listSide_ || column < 0 || column >= static_cast<int>(listColumns_.size())) return;
    const std::string field = listColumns_[static_cast<std::size_t>(column)].field;
    ListAct([&] { listSide_->Lists.RepListDBGDblClick(field); });
}

void TReportF::ListTitleClick(int column) {
    if (!listSide_ || column < 0 || column >= static_cast<int>(listColumns_.size())) return;
    const std::string field = listColumns_[static_cast<std::size_t>(column)].field;
    ListAct([&] { listSide_->Lists.RepListDBGTitleButtonClick(field); });
}

void TReportF::ListNavigatorClick(ListNavBtn button) {
    if (!listSide_) return;
    titan::TTable& t = listSide_->Lists.RepListTB;
    if (!t.Active()) return;
    switch (button) {
    case ListNavBtn::First:
    case ListNavBtn::Prior:
    case ListNavBtn::Next:
    case ListNavBtn::Last: {
        if (listRows_.empty()) return;
        const int last = static_cast<int>(listRows_.size()) - 1;
        // While a new entry is edited listRow_ may lie past the bookmarks. With three of them and
        // the new entry in row 3, the start is brought back to 2, from which Prior goes to 1 and
        // Next stays at 2.
        int to = listRow_ < 0 ? 0 : std::min(listRow_, last);
        if (button == ListNavBtn::First) to = 0;
        if (button == ListNavBtn::Prior) to = std::max(0, to - 1);
        if (button == ListNavBtn::Next) to = std::min(last, to + 1);
        if (button == ListNavBtn::Last) to = last;
        if (GoToListRow(to)) SetListCell(to, listColumn_);
        break;
    }
    case ListNavBtn::Insert:
        ListAct([&] {
            listSide_->Lists.Focus = "RepListDBG";
            // An entry still being edited is posted before the new one is begun; if that is
            // refused, nothing is inserted.
            if (Editing(t)) t.Post();
            t.Insert();
            // A new entry is begun in its first column, whichever column the user came from.
            listColumn_ = 0;
        });
        break;
    case ListNavBtn::Delete: ListAct([&] { t.Delete(); }); break;
    case ListNavBtn::Edit: ListAct([&] { t.Edit(); }); break;
    case ListNavBtn::Post:
        ListAct([&] {
            listSide_->Lists.Focus = "RepListDBG";
            if (Editing(t)) t.Post();
        });
        break;
    case ListNavBtn::Cancel:
        ListAct([&] {
            if (Editing(t)) t.Cancel();
        });
        break;
    case ListNavBtn::Refresh:
        ListAct([&] {
            // Changes not yet posted are stored before the table is read again.
            if (Editing(t)) t.Post();
            t.Refresh();
        });
        break;
    }
    // Puts the grid's cell and Lists.GridColumn back in step after the action, whether it was
    // carried out or refused.
    if (listRow_ >= 0) SetListCell(listRow_, listColumn_);
}

// A menu item does what its navigator button does and obeys the button's state. Its tag indexes
// kItemButtons, whose order is not the navigator's: tag 7 is Cancel, while the eighth navigator
// button is Post.
void TReportF::GotoFirst1Click(int tag) {
    if (tag < 0 || tag >= static_cast<int>(std::size(kItemButtons))) return;
    const ListNavBtn button = kItemButtons[tag];
    // isHidden looks at the navigator's own state, which SyncList sets, and not at whether its
    // parents are on the screen.
    if (RepListDBN->isHidden() || !ListNavigatorButton(button)->isEnabled()) return;
    ListNavigatorClick(button);
    if (button != ListNavBtn::Cancel) RepListDBG->setFocus();
}
