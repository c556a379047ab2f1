/*
 * Edits the list of workstation ids and their descriptions in a grid that mirrors a database
 * table. Three table objects work on the same file: WsidNameTB holds the current record and its
 * pending edit, WSidName2TB looks up duplicate ids, and the read-only listTB_ supplies the rows.
 * User moves go through GoToCell, typed text through TypeInCell, and a changed row is saved by
 * PostRow, whose Post runs the checks in WsidNameTBBeforePost. After a change to the table,
 * FillGrid rebuilds the grid and lines up row_ with the table's record. The flags filling_ and
 * deleteMode_ keep the grid's signals from being taken for user edits.
 */
#include "core/forms/WSNamesu.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

#include "core/QvGlobals.h"
#include "core/WsNameList.h"
#include "core/forms/Aboutu.h"
#include "core/forms/FormKit.h"
#include "core/forms/PrintDialog.h"
#include "platform/fs/Files.h"
#include "platform/fs/Paths.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"
#include "platform/win/Process.h"

namespace {

QString Q(const std::string& s) { return rtl::ToQString(s); }
void Fail(const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); }
void Inform(const std::string& text) { ui::MessageDlg(text, ui::mtInformation, {ui::mbOK}); }

constexpr int kWsidColumn = 0;
constexpr int kNameColumn = 1;
// These sizes limit both the cell editors and the text TypeInCell stores.
constexpr int kWsidSize = 2;
constexpr int kNameSize = 50;
constexpr int kMargin = 6;
// The names of the table's two indexes, by id and by description. The one set on WsidNameTB
// decides the order of the grid.
const std::string kByWsid = "1";
const std::string kByName = "2";

// The cell editors: the WSID column upper-cases what is typed (backspace aside), and
// neither column takes more than its field holds.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
        auto* editor = new QLineEdit(parent);
        const bool wsid = index.column() == kWsidColumn;
        editor->setMaxLength(wsid ? kWsidSize : kNameSize);
        if (wsid)
            QObject::connect(editor, &QLineEdit::textEdited, editor, [editor](const QString& text) {
                // setText moves the cursor to the end, so its place is kept and put back;
                // otherwise typing in front of a character would jump behind it. The signal
                // textEdited is not sent for setText, so this does not call itself.
                const int at = editor->cursorPosition();
                editor->setText(text.toUpper());
                editor->setCursorPosition(at);
            });
        return editor;
    }
};

const char* NavigatorName(TWSNamesF::NavigateBtn b) {
    switch (b) {
    case TWSNamesF::NavigateBtn::First: return "First";
    case TWSNamesF::NavigateBtn::Prior: return "Prior";
    case TWSNamesF::NavigateBtn::Next: return "Next";
    case TWSNamesF::NavigateBtn::Last: return "Last";
    case TWSNamesF::NavigateBtn::Insert: return "Insert";
    case TWSNamesF::NavigateBtn::Delete: return "Delete";
    case TWSNamesF::NavigateBtn::Edit: return "Edit";
    case TWSNamesF::NavigateBtn::Post: return "Post";
    case TWSNamesF::NavigateBtn::Cancel: return "Cancel";
    case TWSNamesF::NavigateBtn::Refresh: return "Refresh";
    }
    return "";
}

const char* NavigatorCaption(TWSNamesF::NavigateBtn b) {
    switch (b) {
    case TWSNamesF::NavigateBtn::First: return "|<";
    case TWSNamesF::NavigateBtn::Prior: return "<";
    case TWSNamesF::NavigateBtn::Next: return ">";
    case TWSNamesF::NavigateBtn::Last: return ">|";
    case TWSNamesF::NavigateBtn::Insert: return "+";
    case TWSNamesF::NavigateBtn::Delete: return "-";
    case TWSNamesF::NavigateBtn::Edit: return "Edit";
    case TWSNamesF::NavigateBtn::Post: return "Post";
    case TWSNamesF::NavigateBtn::Cancel: return "Cancel";
    case TWSNamesF::NavigateBtn::Refresh: return "Refresh";
    }
    return "";
}

// A button's place in this array is also its number in the navigator: the constructor builds the
// items in this order, Clicked reports the number, and NavigatorButton searches for it. One array
// serves all three, so reordering it keeps them in step.
constexpr TWSNamesF::NavigateBtn kButtons[] = {
    TWSNamesF::NavigateBtn::First,  TWSNamesF::NavigateBtn::Prior, TWSNamesF::NavigateBtn::Next,
    TWSNamesF::NavigateBtn::Last,   TWSNamesF::NavigateBtn::Insert, TWSNamesF::NavigateBtn::Delete,
    TWSNamesF::NavigateBtn::Edit,   TWSNamesF::NavigateBtn::Post,  TWSNamesF::NavigateBtn::Cancel,
    TWSNamesF::NavigateBtn::Refresh};

bool ConfirmDelete() {
    return ui::MessageDlg("Delete record?", ui::mtConfirmation, ui::mbOKCancel) == ui::mrOk;
}

}  // namespace

// A help file at the fixed local path wins over the one in the program folder. HH from the Windows
// folder is tried first, and the desktop's own handler takes over when that does not start.
void ShowQuorvantHelp() {
    const std::string local = "c:\\qvwhelp\\qvwhelp.chm";
    const std::string help = fs::FileExists(local) ? local : PgmPath + "\\qvwhelp.chm";
    win::Process viewer = win::StartProgram(GetWindowsDir() + "\\HH", {help}, win::SW_SHOWNORMAL);
    if (viewer.Valid()) {
        viewer.Close();
        return;
    }
    // No help viewer of that name here: the desktop opens the file as it opens any.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(fs::ResolvePath(help).string())));
}

TWSNamesF::TWSNamesF(QWidget* owner) : QDialog(owner), WsidNameTB("WsidNameTB"), WSidName2TB("WSidName2TB") {
    setObjectName("WSNamesF");
    setWindowTitle(Q(ProgramTitle + "  WSID Names"));

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName("MainMenu1");
    File1 = MainMenu1->addMenu("&File");
    File1->setObjectName("File1");
    Print1 = File1->addAction("&Print");
    Print1->setObjectName("Print1");
    Exit1 = File1->addAction("E&xit");
    Exit1->setObjectName("Exit1");
    Edit1 = MainMenu1->addMenu("&Edit");
    Edit1->setObjectName("Edit1");
    Add1 = Edit1->addAction("&Add");
    Add1->setObjectName("Add1");
    Delete1 = Edit1->addAction("&Delete");
    Delete1->setObjectName("Delete1");
    Help1 = MainMenu1->addMenu("&Help");
    Help1->setObjectName("Help1");
    QuorvantHelp1 = Help1->addAction("Quorvant &Help");
    QuorvantHelp1->setObjectName("QuorvantHelp1");
    About1 = Help1->addAction("&About");
    About1->setObjectName("About1");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setSpacing(2);
    layout->setMenuBar(MainMenu1);
    // The form is as large as what it shows, the delete buttons when they show too.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    WsidNameDBG = new QTableWidget(0, 2, this);
    WsidNameDBG->setObjectName("WsidNameDBG");
    WsidNameDBG->setMinimumSize(440, 300);
    layout->addWidget(WsidNameDBG);
    WsidNameDBG->setHorizontalHeaderLabels({"Wsid", "Wsid description"});
    WsidNameDBG->setColumnWidth(kWsidColumn, 60);
    WsidNameDBG->setColumnWidth(kNameColumn, 340);
    WsidNameDBG->verticalHeader()->setVisible(false);
    WsidNameDBG->setSelectionBehavior(QAbstractItemView::SelectItems);
    WsidNameDBG->setSelectionMode(QAbstractItemView::SingleSelection);
    WsidNameDBG->setItemDelegate(new CellDelegate(WsidNameDBG));
    // Rows alternate white and light yellow.
    WsidNameDBG->setAlternatingRowColors(true);
    QPalette palette = WsidNameDBG->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, QColor(255, 255, 224));
    WsidNameDBG->setPalette(palette);

    // The navigator goes under the grid.
    std::vector<forms::Navigator::Item> items;
    // Built from kButtons so that the number sent by Clicked can be turned back into a button by
    // indexing the same array.
    for (NavigateBtn b : kButtons) items.push_back({NavigatorName(b), NavigatorCaption(b)});
    WsidNameDBN = new forms::Navigator("WsidNameDBN", items, this);
    layout->addWidget(WsidNameDBN);
    connect(WsidNameDBN, &forms::Navigator::Clicked, this,
            [this](int i) { ui::Guarded([this, i] { NavigatorClick(kButtons[static_cast<std::size_t>(i)]); }); });

    DeleteGB = new QGroupBox("  Select all items you wish to delete, then press Delete button  ", this);
    DeleteGB->setObjectName("DeleteGB");
    auto* deleting = new QHBoxLayout(DeleteGB);
    ExitDeleteBB = new QPushButton("Exit Delete", DeleteGB);
    ExitDeleteBB->setObjectName("ExitDeleteBB");
    DeleteBB = new QPushButton("Delete", DeleteGB);
    DeleteBB->setObjectName("DeleteBB");
    DeleteAllBB = new QPushButton("Delete All", DeleteGB);
    DeleteAllBB->setObjectName("DeleteAllBB");
    for (QPushButton* b : {ExitDeleteBB, DeleteBB, DeleteAllBB}) deleting->addWidget(b);
    layout->addSpacing(2);
    layout->addWidget(DeleteGB);
    // Stays hidden until Delete1Click shows it; ExitDeleteBBClick hides it again.
    DeleteGB->hide();

    connect(Print1, &QAction::triggered, this, ui::GuardedSlot([this] { Print1Click(); }));
    connect(Exit1, &QAction::triggered, this, ui::GuardedSlot([this] { Exit1Click(); }));
    connect(Add1, &QAction::triggered, this, ui::GuardedSlot([this] { Add1Click(); }));
    connect(Delete1, &QAction::triggered, this, ui::GuardedSlot([this] { Delete1Click(); }));
    connect(QuorvantHelp1, &QAction::triggered, this, ui::GuardedSlot([this] { QuorvantHelp1Click(); }));
    connect(About1, &QAction::triggered, this, ui::GuardedSlot([this] { About1Click(); }));
    connect(ExitDeleteBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { ExitDeleteBBClick(); }));
    connect(DeleteBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { DeleteBBClick(); }));
    connect(DeleteAllBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { DeleteAllBBClick(); }));
    connect(WsidNameDBG->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { ui::Guarded([this, column] { WsidNameDBGTitleClick(column); }); });
    // Sent for moves made by code as well as by the user. SetCurrentCell and FillGrid raise
    // filling_ to keep their own moves out, and in delete mode a click just selects rows and
    // leaves the table's record alone.
    connect(WsidNameDBG, &QTableWidget::currentCellChanged, this, [this](int row, int column, int, int) {
        if (filling_ || deleteMode_) return;
        ui::Guarded([this, row, column] { GoToCell(row, column); });
    });
    // Comes when a cell editor hands over its text, but also when FillGrid or TypeInCell sets a
    // cell, which filling_ screens out.
    connect(WsidNameDBG, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (filling_ || deleteMode_) return;
        ui::Guarded([this, item] {
            // The edit must land on the table's current record, so the form first moves to the
            // item's cell; if that move is refused, the typed text is not stored.
            if (item->row() != CurrentRow() || item->column() != CurrentColumn()) {
                if (!GoToCell(item->row(), item->column())) return;
            }
            TypeInCell(rtl::FromQString(item->text()));
        });
    });
    // Lets eventFilter see the grid's keys before the grid acts on them.
    WsidNameDBG->installEventFilter(this);

    WsidNameTB.SetDatabaseName("QVWIN");
    WSidName2TB.SetDatabaseName("QVWIN");
    // Post calls this hook before it writes, so every post made on WsidNameTB passes the same
    // checks, whichever control began it.
    WsidNameTB.BeforePost = [this](titan::TTable&) { WsidNameTBBeforePost(); };
    // Comes last because it fills the grid, which needs the widgets, the database names and the
    // hook in place.
    FormCreate();
}

TWSNamesF::~TWSNamesF() {
    // The hook captures this form, so it is taken off before the tables are closed and the form's
    // members go.
    WsidNameTB.BeforePost = nullptr;
    FormClose();
}

titan::TField& TWSNamesF::ColumnField(int column) {
    return WsidNameTB.FieldByName(column == kWsidColumn ? "Wsid" : "WsidName");
}

// Makes the data file from the WsName.clo template when there is none, then opens the three tables
// on it. On any failure the user is told and tablesOpen_ stays false, which makes the grid and
// menu actions that test it return without touching a table.
void TWSNamesF::FormCreate() {
    const std::string tableName = WsNameTableName();
    WsidNameTB.SetTableName(tableName);
    WSidName2TB.SetTableName(tableName);
    if (!fs::FileExists(WsNameFileName())) {
        if (!fs::FileExists(PgmPath + "\\WsName.clo")) {
            Fail("The file " + PgmPath + "\\WsName.clo is missing." + "\r" + ContactSuffix);
            return;
        }
        if (!fs::CopyFile(PgmPath + "\\WsName.clo", WsNameFileName(), true)) {
            Fail("Unable to create file " + PgmPath + "\\WsName.lc" + "\r" + ContactSuffix);
            return;
        }
    }
    try {
        WsidNameTB.SetIndexName(kByWsid);
        WsidNameTB.Open();
        WSidName2TB.SetIndexName(kByWsid);
        WSidName2TB.Open();
        listTB_ = std::make_unique<titan::TTable>("WsidListTB");
        listTB_->SetDatabaseName("QVWIN");
        listTB_->SetTableName(tableName);
        listTB_->SetIndexName(kByWsid);
        listTB_->ReadOnly = true;
        listTB_->Open();
    } catch (const std::exception& e) {
        Fail(std::string(e.what()) + "\r\r" + "Unable to open file " + PgmPath + "\\WsName.lc." + ContactSuffix);
        // Some tables may already be open when a later one fails; FormClose closes those and
        // passes over the rest.
        FormClose();
        return;
    }
    // Set before FillGrid, which returns at once while it is false.
    tablesOpen_ = true;
    rememberedWsid_.clear();
    lastPostWasInsert_ = false;
    FillGrid();
    FormInitOk = true;
}

void TWSNamesF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!activated_) {
        activated_ = true;
        ui::Guarded([this] { FormActivate(); });
    }
}

void TWSNamesF::FormActivate() {}

// May run several times: after a failed open, from done and again from the destructor. Tables that
// are not active, or a listTB_ not yet created, are passed over. Cancel comes before Close, so an
// edit that was not posted is dropped. Each table has its own try, so a failure on one does not
// keep the others open.
void TWSNamesF::FormClose() {
    for (titan::TTable* t : {&WsidNameTB, &WSidName2TB, listTB_.get()}) {
        if (t == nullptr || !t->Active()) continue;
        try {
            t->Cancel();
            t->Close();
        } catch (const std::exception&) {
            // The form goes whatever the file says.
        }
    }
    tablesOpen_ = false;
}

// QDialog sends accept and reject through here too, so the tables are closed before the dialog
// finishes, whichever of these ends it.
void TWSNamesF::done(int result) {
    FormClose();
    QDialog::done(result);
}

// ---- The grid ---------------------------------------------------------------------------------

int TWSNamesF::CurrentRow() const { return row_; }
int TWSNamesF::CurrentColumn() const { return column_; }
int TWSNamesF::RowCount() const { return WsidNameDBG->rowCount(); }

// A cell with no item, or outside the grid, reads as an empty string.
std::string TWSNamesF::CellText(int row, int column) const {
    const QTableWidgetItem* item = WsidNameDBG->item(row, column);
    return item ? rtl::FromQString(item->text()) : std::string();
}

// Returns null for a button that is not in kButtons.
QToolButton* TWSNamesF::NavigatorButton(NavigateBtn button) const {
    for (std::size_t i = 0; i < std::size(kButtons); ++i)
        if (kButtons[i] == button) return WsidNameDBN->Button(i);
    return nullptr;
}

// Moves the grid's highlight and the form's own idea of the current cell together, without setting
// off GoToCell. The old value of filling_ is put back rather than false, because FillGrid calls
// this while its own fill is still under way.
void TWSNamesF::SetCurrentCell(int row, int column) {
    row_ = row;
    column_ = column;
    const bool wasFilling = filling_;
    filling_ = true;
    WsidNameDBG->setCurrentCell(row, column);
    filling_ = wasFilling;
}

// Rebuilds the whole grid from listTB_ and makes the record of WsidNameTB the current row.
// Afterwards rows_[i] is the bookmark of grid row i; a row being inserted has none, so the grid is
// then one row longer than rows_.
void TWSNamesF::FillGrid() {
    if (!tablesOpen_) return;
    const bool wasFilling = filling_;
    filling_ = true;
    // The list must run in the same order as the edited table, or the grid would not show the sort
    // the user chose.
    if (listTB_->IndexName() != WsidNameTB.IndexName()) listTB_->SetIndexName(WsidNameTB.IndexName());
    rows_.clear();
    std::vector<TWsNameRow> texts;
    for (listTB_->First(); !listTB_->Eof(); listTB_->Next()) {
        rows_.push_back(listTB_->GetBookmark());
        texts.push_back({listTB_->FieldByName("Wsid").AsString(), listTB_->FieldByName("WsidName").AsString()});
    }
    const titan::TDataSetState state = WsidNameTB.State();
    const bool inserting = state == titan::TDataSetState::dsInsert;
    // A record still being inserted is not in the file, so there is no place to look for it among
    // rows_.
    const titan::TBookmark here = inserting ? titan::TBookmark{} : WsidNameTB.GetBookmark();
    int current = -1;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        // Records are matched by address, not by text, so the right row is found even while its
        // fields are being changed. If the third bookmark matches, current becomes 2.
        if (!here.valid || rows_[i].address != here.address) continue;
        current = static_cast<int>(i);
        // The row being edited shows what was typed, not yet what the file holds.
        if (state == titan::TDataSetState::dsEdit)
            texts[i] = {WsidNameTB.FieldByName("Wsid").AsString(), WsidNameTB.FieldByName("WsidName").AsString()};
    }
    // The new row goes at the bottom whatever the sort order. With three records it becomes row 3
    // and the grid has four rows; Add1Click and PostRow count on its being the last.
    if (inserting) {
        texts.push_back({WsidNameTB.FieldByName("Wsid").AsString(), WsidNameTB.FieldByName("WsidName").AsString()});
        current = static_cast<int>(texts.size()) - 1;
    }
    WsidNameDBG->setRowCount(static_cast<int>(texts.size()));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const int r = static_cast<int>(i);
        WsidNameDBG->setItem(r, kWsidColumn, new QTableWidgetItem(Q(texts[i].Wsid)));
        WsidNameDBG->setItem(r, kNameColumn, new QTableWidgetItem(Q(texts[i].WsidName)));
    }
    if (current < 0 && !texts.empty()) {
        // The table's record is the first one shown.
        current = 0;
        // The table is moved just in browse state, so that a pending edit is not left behind by a
        // mere redraw. The list has at least one bookmark here, because an inserted row would
        // already have set current.
        if (state == titan::TDataSetState::dsBrowse) WsidNameTB.GotoBookmark(rows_.front());
    }
    // The column is kept over the rebuild. A row_ of -1 means an empty grid, and other methods
    // test for it before using row_ as an index.
    if (current >= 0)
        SetCurrentCell(current, column_);
    else
        row_ = -1;
    filling_ = wasFilling;
}

// Settles the pending edit before the form moves to another record. True means the row may be
// left; false means a post was refused and the caller must stay where it is.
bool TWSNamesF::LeaveRow() {
    const titan::TDataSetState state = WsidNameTB.State();
    if (state == titan::TDataSetState::dsBrowse || state == titan::TDataSetState::dsInactive) return true;
    // A new row left without anything in it is no row.
    const bool blank = rtl::Trim(WsidNameTB.FieldByName("Wsid").AsString()).empty() &&
                       rtl::Trim(WsidNameTB.FieldByName("WsidName").AsString()).empty();
    // An edit with no change, or a blank new row, is cancelled silently instead of being posted,
    // so the user is not stopped by the checks for a row that holds nothing.
    if (!WsidNameTB.Modified() || (state == titan::TDataSetState::dsInsert && blank)) {
        WsidNameTB.Cancel();
        return true;
    }
    return PostRow(false);
}

// Posts the pending row and redraws; true also when there was nothing to post. The checks run
// inside Post and report back through members: cancelAfterRefusal_ for a duplicate id, column_ for
// the cell to correct, lastPostWasInsert_ for a new row. With continueEntry set, a posted new row
// is followed by another blank one, so a list can be typed without a break.
bool TWSNamesF::PostRow(bool continueEntry) {
    const titan::TDataSetState state = WsidNameTB.State();
    if (state != titan::TDataSetState::dsEdit && state != titan::TDataSetState::dsInsert) return true;
    // The checks set this flag but do not clear it, so a refusal left over from an earlier post
    // must be wiped first.
    cancelAfterRefusal_ = false;
    const int row = row_, column = column_;
    try {
        WsidNameTB.Post();
    } catch (const titan::EAbort&) {
        // A refusal of the checks: the row stays as it is, unless its WSID was taken.
        if (cancelAfterRefusal_) {
            // The duplicate entry is given up as a whole, and the grid goes back to what the file
            // holds.
            WsidNameTB.Cancel();
            FillGrid();
        } else {
            SetCurrentCell(row, column_);  // the checks may have asked for another column
        }
        return false;
    } catch (const titan::EDatabaseError& e) {
        // The write itself failed after the checks had passed. The row is not cancelled here, and
        // the highlight returns to the cell it was on.
        Fail(e.message());
        SetCurrentCell(row, column);
        return false;
    }
    rememberedWsid_.clear();
    if (lastPostWasInsert_ && continueEntry) {
        try {
            WsidNameTB.Append();
        } catch (const std::exception&) {
            // The row before is already posted, so failing to open another one is no error for it:
            // a beep, and the grid is filled as usual.
            QApplication::beep();
        }
    }
    FillGrid();
    if (WsidNameTB.State() == titan::TDataSetState::dsInsert) SetCurrentCell(RowCount() - 1, kWsidColumn);
    return true;
}

// Carries a user's move over to the table, and returns false when the move is refused. Since the
// grid has already moved its highlight, each refusal puts it back on row_ and column_ if there is
// a row.
bool TWSNamesF::GoToCell(int row, int column) {
    if (!tablesOpen_ || row < 0 || row >= RowCount() || column < kWsidColumn || column > kNameColumn) {
        if (row_ >= 0) SetCurrentCell(row_, column_);
        return false;
    }
    if (row != row_) {
        // The record the user went to, as the grid showed it before the row was left.
        const bool toRecord = row < static_cast<int>(rows_.size());
        // The bookmark is taken before LeaveRow, because a post can reorder the rows. With AA and
        // CC sorted by id, changing AA to DD and clicking row 1 means CC; after the post CC is row
        // 0, and the bookmark still leads to it.
        const titan::TBookmark target = toRecord ? rows_[static_cast<std::size_t>(row)] : titan::TBookmark{};
        if (!LeaveRow()) {
            if (row_ >= 0) SetCurrentCell(row_, column_);
            return false;
        }
        // The id remembered for the row just left must not be compared with the one on the new
        // row.
        rememberedWsid_.clear();
        if (target.valid && WsidNameTB.BookmarkValid(target)) WsidNameTB.GotoBookmark(target);
        column_ = column;
        FillGrid();
        WsidNameDBGColEnter();
        return true;
    }
    if (column != column_) {
        // Going from the id to the description checks the id at once, so a duplicate is reported
        // before a description is typed for it.
        if (column_ == kWsidColumn && !WsidNameDBGColExit()) {
            if (row_ >= 0) SetCurrentCell(row_, column_);
            return false;
        }
        SetCurrentCell(row_, column);
        WsidNameDBGColEnter();
    }
    return true;
}

// Keeps rememberedWsid_, the id the row had before its id cell was edited. It is cleared on
// entering the description column: WsidNameDBGColExit has checked the id by then, and an empty
// value tells the check before the post not to repeat the search for an edited row.
void TWSNamesF::WsidNameDBGColEnter() {
    const titan::TDataSetState state = WsidNameTB.State();
    const bool editing = state == titan::TDataSetState::dsEdit || state == titan::TDataSetState::dsInsert;
    if (column_ == kWsidColumn) {
        if (editing) rememberedWsid_ = rtl::Trim(WsidNameTB.FieldByName("Wsid").AsString());
    } else {
        rememberedWsid_.clear();
    }
}

// Searches with WSidName2TB, so the record being edited in WsidNameTB does not move. When nothing
// is found, description is left as it was.
bool TWSNamesF::FindWsid(const std::string& wsid, std::string& description) {
    if (WSidName2TB.IndexName() != kByWsid) WSidName2TB.SetIndexName(kByWsid);
    // The key is padded to the width of the field, so a one-letter A is looked up as A and a
    // space.
    if (!WSidName2TB.FindKey({rtl::Format("%-2s", wsid)})) return false;
    description = WSidName2TB.FieldByName("WsidName").AsString();
    return true;
}

namespace {

void ShowDuplicate(const std::string& wsid, const std::string& description) {
    Fail("This Wsid (" + wsid + ") has already been entered" + "\r" + "with a description of " + description + ".");
}

}  // namespace

// Checks the id as the cursor leaves its column; false means a duplicate was found, the whole
// pending row was cancelled and the grid refilled.
bool TWSNamesF::WsidNameDBGColExit() {
    if (column_ != kWsidColumn) return true;
    const titan::TDataSetState state = WsidNameTB.State();
    if (state != titan::TDataSetState::dsEdit && state != titan::TDataSetState::dsInsert) return true;
    const std::string wsid = rtl::Trim(WsidNameTB.FieldByName("Wsid").AsString());
    // An edited row whose id is unchanged would find itself in the table and be called a
    // duplicate, so it passes without a search.
    if (state == titan::TDataSetState::dsEdit && wsid == rememberedWsid_) return true;
    std::string description;
    if (!FindWsid(wsid, description)) return true;
    ShowDuplicate(wsid, description);
    WsidNameTB.Cancel();
    FillGrid();
    return false;
}

// Runs inside Post and refuses the row by throwing EAbort, which PostRow catches without a further
// message. The order counts: a blank row is refused silently, then a short id, then a missing
// description, and the table is searched last.
void TWSNamesF::WsidNameTBBeforePost() {
    const titan::TDataSetState state = WsidNameTB.State();
    // Noted now because the state is no longer dsInsert once the post has succeeded, and PostRow
    // asks about it afterwards.
    lastPostWasInsert_ = state == titan::TDataSetState::dsInsert;
    const std::string wsid = rtl::Trim(WsidNameTB.FieldByName("Wsid").AsString());
    const std::string name = rtl::Trim(WsidNameTB.FieldByName("WsidName").AsString());
    if (wsid.empty() && name.empty()) throw titan::EAbort();
    if (wsid.size() < 2) {
        Fail("Please enter a 2 character workstation id (WSID)");
        // PostRow reads column_ again after the refusal, so this puts the highlight on the cell
        // that must be corrected.
        column_ = kWsidColumn;
        throw titan::EAbort();
    }
    if (name.empty()) {
        Fail("Please enter Wsid description");
        column_ = kNameColumn;
        throw titan::EAbort();
    }
    // A new row is searched for in every case; an edited one just when its id was remembered and
    // differs. With A1 remembered, B2 is looked up, but A1 typed again is not, since the search
    // would find the row itself.
    const bool test = state == titan::TDataSetState::dsInsert ||
                      (!rememberedWsid_.empty() && rememberedWsid_ != wsid);
    std::string description;
    if (test && FindWsid(wsid, description)) {
        ShowDuplicate(wsid, description);
        // Tells PostRow to drop the row rather than keep it open for correction, as it does after
        // the other refusals.
        cancelAfterRefusal_ = true;
        throw titan::EAbort();
    }
}

// Puts the text of a finished cell into the field of the current record, first starting an edit or
// an insert if none is under way. Nothing is written to the file until the row is posted.
void TWSNamesF::TypeInCell(const std::string& typed) {
    if (!tablesOpen_) return;
    const int column = column_;
    std::string value = column == kWsidColumn ? rtl::UpperCase(typed) : typed;
    // Text can arrive without passing the editor's limit, so it is cut here too: ab3 in the id
    // column is stored as AB.
    value = value.substr(0, column == kWsidColumn ? kWsidSize : kNameSize);
    if (WsidNameTB.State() == titan::TDataSetState::dsBrowse) {
        // With no record to edit, typing starts a new one.
        if (WsidNameTB.IsEmpty() || row_ < 0) {
            WsidNameTB.Insert();
        } else {
            // Editing that begins in the WSID column remembers the WSID the row had.
            if (column == kWsidColumn) rememberedWsid_ = rtl::Trim(WsidNameTB.FieldByName("Wsid").AsString());
            WsidNameTB.Edit();
        }
    }
    ColumnField(column).SetAsString(value);
    // Setting the cell sends itemChanged, which would call this method again; filling_ stops that.
    // The cell is set so that it shows the value as stored, upper-cased and cut.
    const bool wasFilling = filling_;
    filling_ = true;
    // An insert begun on an empty grid has no row to show it yet, so the grid is rebuilt with one.
    if (row_ < 0) {
        FillGrid();
    } else if (QTableWidgetItem* item = WsidNameDBG->item(row_, column)) {
        item->setText(Q(value));
    }
    filling_ = wasFilling;
}

// Enter walks through the entry: from the id to the description, from there it posts the row, and
// with nothing pending it goes to the id of the next row. On the last row with nothing pending it
// does nothing.
void TWSNamesF::EnterKey() {
    if (column_ == kWsidColumn) {
        GoToCell(row_, kNameColumn);
        return;
    }
    const titan::TDataSetState state = WsidNameTB.State();
    if (state == titan::TDataSetState::dsEdit || state == titan::TDataSetState::dsInsert) {
        PostRow(true);
        return;
    }
    if (row_ + 1 < RowCount()) GoToCell(row_ + 1, kWsidColumn);
}

void TWSNamesF::NavigatorClick(NavigateBtn button) {
    if (!tablesOpen_) return;
    switch (button) {
    case NavigateBtn::First:
    case NavigateBtn::Prior:
    case NavigateBtn::Next:
    case NavigateBtn::Last:
        // A pending row is settled first; if it is refused, the table stays on it and the user can
        // correct it.
        if (!LeaveRow()) return;
        rememberedWsid_.clear();
        if (button == NavigateBtn::First) WsidNameTB.First();
        if (button == NavigateBtn::Prior) WsidNameTB.Prior();
        if (button == NavigateBtn::Next) WsidNameTB.Next();
        if (button == NavigateBtn::Last) WsidNameTB.Last();
        FillGrid();
        break;
    case NavigateBtn::Insert:
        Add1Click();
        break;
    case NavigateBtn::Delete:
        // A new row is not in the file yet, so it is dropped without asking.
        if (WsidNameTB.State() == titan::TDataSetState::dsInsert) {
            WsidNameTB.Cancel();
        } else if (!WsidNameTB.IsEmpty() && ConfirmDelete()) {
            // A pending edit is thrown away before the delete, once the user has agreed to lose
            // the record.
            WsidNameTB.Cancel();
            WsidNameTB.Delete();
        }
        FillGrid();
        break;
    case NavigateBtn::Edit:
        if (WsidNameTB.State() == titan::TDataSetState::dsBrowse && !WsidNameTB.IsEmpty()) {
            // As when typing starts an edit, the id is remembered so that the later checks can
            // tell whether it changed.
            if (column_ == kWsidColumn) rememberedWsid_ = rtl::Trim(WsidNameTB.FieldByName("Wsid").AsString());
            WsidNameTB.Edit();
        }
        break;
    case NavigateBtn::Post:
        // Like the Enter key, this opens another blank row after a new one has been posted.
        PostRow(true);
        break;
    case NavigateBtn::Cancel:
        WsidNameTB.Cancel();
        FillGrid();
        break;
    case NavigateBtn::Refresh:
        // Settled before the table is read again, so that a changed row is posted and not lost.
        if (!LeaveRow()) return;
        WsidNameTB.Refresh();
        FillGrid();
        break;
    }
}

// Sorts by the clicked column: column 0 sets index 1, by id, and column 1 sets index 2, by
// description. FillGrid then puts listTB_ on the same index and finds the current record's new
// row.
void TWSNamesF::WsidNameDBGTitleClick(int column) {
    if (!tablesOpen_ || deleteMode_ || !LeaveRow()) return;
    WsidNameTB.SetIndexName(column == kWsidColumn ? kByWsid : kByName);
    FillGrid();
}

// ---- Menus ------------------------------------------------------------------------------------

void TWSNamesF::Add1Click() {
    // The row under way must be posted or dropped before another can be inserted; if it is
    // refused, no new row is started.
    if (!tablesOpen_ || deleteMode_ || !LeaveRow()) return;
    WsidNameTB.Insert();
    // A new row has no former id to be compared with.
    rememberedWsid_.clear();
    FillGrid();
    // Inserting always puts the focus on the WSID.
    SetCurrentCell(RowCount() - 1, kWsidColumn);
    WsidNameDBG->setFocus();
}

// Used on entering and leaving delete mode. The Help menu and the grid stay usable, as the grid is
// where the rows are picked.
void TWSNamesF::SetEditingControlsEnabled(bool enabled) {
    WsidNameDBN->setEnabled(enabled);
    File1->setEnabled(enabled);
    File1->menuAction()->setEnabled(enabled);
    Edit1->setEnabled(enabled);
    Edit1->menuAction()->setEnabled(enabled);
}

// Enters delete mode, in which clicks select whole rows and cells cannot be edited. A pending row
// is settled first and the grid refilled, so that the rows on show have bookmarks for
// DeleteBBClick to use.
void TWSNamesF::Delete1Click() {
    if (!tablesOpen_ || !LeaveRow()) return;
    FillGrid();
    // Raised before the selection settings change, so that the signals and keys of the grid are no
    // longer taken as moves or edits.
    deleteMode_ = true;
    WsidNameDBG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    WsidNameDBG->setSelectionBehavior(QAbstractItemView::SelectRows);
    WsidNameDBG->setSelectionMode(QAbstractItemView::MultiSelection);
    WsidNameDBG->clearSelection();
    DeleteGB->show();
    SetEditingControlsEnabled(false);
    FormActivate();
}

// Undoes what Delete1Click set up: selection of single cells, the edit triggers and the disabled
// controls. It also ends DeleteAllBBClick, whatever the user answered there.
void TWSNamesF::ExitDeleteBBClick() {
    DeleteGB->hide();
    SetEditingControlsEnabled(true);
    WsidNameDBG->clearSelection();
    WsidNameDBG->setSelectionMode(QAbstractItemView::SingleSelection);
    WsidNameDBG->setSelectionBehavior(QAbstractItemView::SelectItems);
    WsidNameDBG->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
    deleteMode_ = false;
    // Clicks in delete mode moved the grid's highlight but not the table's record; refilling
    // brings the two together again.
    FillGrid();
    FormActivate();
}

// Adds or removes one whole row without touching the others, so rows can be picked one after
// another; a row outside the grid is ignored.
void TWSNamesF::SelectRow(int row, bool selected) {
    if (row < 0 || row >= RowCount()) return;
    WsidNameDBG->selectionModel()->select(
        WsidNameDBG->model()->index(row, 0),
        (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows);
}

void TWSNamesF::DeleteBBClick() {
    // A selected row gives one index for each of its two columns, so three rows arrive as six
    // indexes; the set brings them back to three, which is also the number shown in the question.
    std::set<int> chosen;
    for (const QModelIndex& index : WsidNameDBG->selectionModel()->selectedIndexes())
        if (index.row() < static_cast<int>(rows_.size())) chosen.insert(index.row());
    if (chosen.empty()) {
        ui::ShowMessage("Please select items to delete");
        return;
    }
    if (ui::MessageDlg(rtl::IntToStr(static_cast<int>(chosen.size())) + " item(s) will be deleted" + "\r" +
                           "Is this what you want to do?",
                       ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    // The records are held by bookmark, since deleting one can change the row numbers of those
    // after it.
    std::vector<titan::TBookmark> marks;
    for (int row : chosen) marks.push_back(rows_[static_cast<std::size_t>(row)]);
    for (const titan::TBookmark& mark : marks) {
        try {
            WsidNameTB.GotoBookmark(mark);
            WsidNameTB.Delete();
        } catch (const std::exception&) {
            // One failure is reported and the loop goes on with the next record. Delete mode stays
            // on afterwards, so more rows can be chosen.
            ui::ShowMessage("Unable to delete Wsid description items.");
        }
    }
    WsidNameDBG->clearSelection();
    FillGrid();
}

void TWSNamesF::DeleteAllBBClick() {
    // The table is read again and the grid refilled, so the selection the user sees and the
    // bookmarks taken below come from the same fresh list.
    WsidNameTB.Refresh();
    FillGrid();
    WsidNameDBG->selectAll();
    if (ui::MessageDlg("Do you want to delete ALL items in the WSID description list?", ui::mtConfirmation,
                       ui::mbYesNo) == ui::mrYes) {
        // By bookmark, so that a record that cannot go is passed over, never tried again.
        const std::vector<titan::TBookmark> marks = rows_;
        for (const titan::TBookmark& mark : marks) {
            // Declared outside the try so that the message can name the record; it is still empty
            // if moving to the record was what failed.
            std::string wsid;
            try {
                WsidNameTB.GotoBookmark(mark);
                wsid = WsidNameTB.FieldByName("Wsid").AsString();
                WsidNameTB.Delete();
            } catch (const std::exception&) {
                // OK passes over this record and goes on, Cancel ends the loop; records already
                // deleted stay deleted.
                if (ui::MessageDlg("Unable to delete a Wsid description item." + std::string("\r") + wsid, ui::mtError,
                                   ui::mbOKCancel) == ui::mrCancel)
                    break;
            }
        }
    }
    ExitDeleteBBClick();
}

void TWSNamesF::Print1Click() {
    // A pending row is posted first so that the printed list contains it; if it is refused,
    // nothing is printed.
    if (!tablesOpen_ || !LeaveRow()) return;
    FillGrid();
    // The names are read with the index the grid is sorted by.
    listTB_->SetIndexName(WsidNameTB.IndexName());
    const std::vector<TWsNameRow> names = ReadWsNames(*listTB_);
    if (names.empty()) {
        Inform("There is nothing to print.");
        return;
    }
    TPrintDialog dialog(this);
    if (!dialog.Execute()) return;

    // The grid is not repainted while the list is being printed. Updates come back on before
    // either message is shown, on success and on failure.
    WsidNameDBG->setUpdatesEnabled(false);
    std::string error;
    const bool ok = dialog.PrintToFile() ? PrintWsidListToFile(WsidListFileName(), names, SysDate, error)
                                         : PrintWsidListToPrinter(dialog.PrinterName(), names, SysDate, error);
    WsidNameDBG->setUpdatesEnabled(true);
    if (!ok) {
        Fail(error + ContactSuffix);
        return;
    }
    Inform("Printing is done.");
}

// Goes through done, which closes the tables and drops a row that was not posted.
void TWSNamesF::Exit1Click() { done(ui::mrOk); }

void TWSNamesF::QuorvantHelp1Click() { ShowQuorvantHelp(); }

void TWSNamesF::About1Click() {
    TAboutqvF about(this);
    ui::ShowModal(about);
}

// Gives the grid its keyboard commands. Returning true ends the key here, so the grid does not
// also act on it; keys not listed, and all keys in delete mode, go on as usual.
bool TWSNamesF::eventFilter(QObject* watched, QEvent* event) {
    // Keys reach the grid itself only while no cell editor is open.
    if (watched == WsidNameDBG && event->type() == QEvent::KeyPress && !deleteMode_) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            ui::Guarded([this] { EnterKey(); });
            return true;
        }
        if (key->key() == Qt::Key_Insert) {
            ui::Guarded([this] { Add1Click(); });
            return true;
        }
        // Needs Ctrl, so a plain Delete is not taken as a wish to remove the record.
        if (key->key() == Qt::Key_Delete && (key->modifiers() & Qt::ControlModifier)) {
            ui::Guarded([this] { NavigatorClick(NavigateBtn::Delete); });
            return true;
        }
        // While a row is being entered or edited, Escape gives up that row and goes no further, so
        // it does not reach the dialog, where it would close the form.
        if (key->key() == Qt::Key_Escape && WsidNameTB.State() != titan::TDataSetState::dsBrowse) {
            ui::Guarded([this] { NavigatorClick(NavigateBtn::Cancel); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
