/*
 * Runs the conflict file's window: look-ups position the table Maint.Conflict4TB, a grid shows its
 * records, panels copy, move and delete them, and buttons open the sub-forms. The grid is a copy,
 * not a live view: rows_ runs parallel to its rows and holds each record as last read, so a row
 * added to or taken from one has to be matched in the other. The exception is a row being
 * inserted, which is in the grid alone until saved. Typing marks a row in editRow_; PostRow checks
 * it, writes it to the table and has FillGrid read the file again. filling_ is up while code
 * rewrites the grid, so that the handlers do not take that for the user's work.
 */
#include "conflict/forms/ConflictU.h"

#include <QAbstractItemView>
#include <QStyledItemDelegate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>
#include <QPalette>
#include <QVBoxLayout>

#include "conflict/CheckSettings.h"
#include "conflict/ConflictFile.h"
#include "conflict/ConflictText.h"
#include "conflict/RemotePermissions.h"
#include "conflict/forms/ConListU.h"
#include "conflict/forms/ConRelatU.h"
#include "conflict/forms/ConfCheckU.h"
#include "conflict/forms/ConflictImpU.h"
#include "conflict/forms/LookupCombo.h"
#include "conflict/forms/RmConCkU.h"
#include "conflict/forms/TypedText.h"
#include "core/NotAvailable.h"
#include "core/QvGlobals.h"
#include "core/UserRights.h"
#include "core/forms/Aboutu.h"
#include "core/forms/FormKit.h"
#include "core/forms/WSNamesu.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text.h"
#include "platform/titan/DbErrors.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"

namespace {

QString Q(const std::string& s) { return rtl::ToQString(s); }
std::string S(const QString& s) { return rtl::FromQString(s); }

// One grid column and the table field behind it. An entry's place in kColumns is the column number
// in the grid, so the two cannot be reordered apart.
struct GridColumn {
    const char* field;
    int width;  // characters
    const char* title;
    int length;     // the field's
    bool capitals;  // edited in capitals
};
// The order is relied on elsewhere: kRelationshipColumn is the index 4 into this list, and Insert
// in NavigatorClick fills columns 0 and 1 with client and matter, then puts the cursor on 2. The
// field names go to FieldByName as they stand, for reading and for saving.
constexpr GridColumn kColumns[] = {
    {"Client", 10, "Client", 7, true},
    {"Matter", 10, "Matter", 7, true},
    {"LastNameAsEntered", 30, "Last Name", 30, false},
    {"FirstName", 20, "First Name", 20, false},
    {"Relationship", 5, "Relationship", 5, false},
    {"Comment", 50, "Comment", 50, false},
};
// Pixels allowed for one character: Client, at 10 characters, starts 70 pixels wide and Comment,
// at 50, starts at 350, before FitColumnTitles has looked at the titles.
constexpr int kCharWidth = 7;
constexpr int kRelationshipColumn = 4;

// The grid's cell editors; while the relationship file is in use the relationship
// column's is the relationship look-up, RelatDBLUC.
class TConflictCellDelegate : public conflict::TTypedCellDelegate {
public:
    TConflictCellDelegate(std::vector<TColumn> columns, TConfF& form)
        : TTypedCellDelegate(std::move(columns), form.ConflictDBG), form_(form) {}
    // The choice between look-up and plain editor is made each time a cell is opened, not when the
    // delegate is made: Build sets the delegate before FormActivate has prepared the relationship
    // file, so ConfRelatInUse is not settled by then.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        titan::TTable& relat = form_.DM.RelatTB;
        if (index.column() != kRelationshipColumn || !form_.Maint.ConfRelatInUse || !relat.Active())
            return TTypedCellDelegate::createEditor(parent, option, index);
        auto* lookup = new TLookupCombo("RelatDBLUC", kColumns[kRelationshipColumn].length, false, parent);
        lookup->SetColumnWidths(kColumns[kRelationshipColumn].length, 50);
        lookup->ColourList();
        // The rows are read for each new editor, so a list that has changed since the last edit
        // shows as it now stands.
        lookup->SetRows(conflict::LookupRows(relat, conflict::TLookupList::Relationships));
        return lookup;
    }

private:
    // Held by reference: the delegate asks the form's state at every edit and must not be used
    // after the form has gone.
    TConfF& form_;
};

}  // namespace

// Requests to open one function straight away, set before the window is shown. showEvent takes the
// first one that is set, lowers it and clicks the matching button.
bool ConfOpenCheck = false, ConfOpenMaint = false, ConfOpenList = false, ConfOpenRelat = false;
std::string ConfWsid;

// Build comes before FormCreate, which works on the controls Build makes. FormCreate raises
// FormInitOk as its last step, for an opener that tests it.
TConfF::TConfF(QWidget* owner) : QDialog(owner), DM(DataPath), Maint(DM) {
    Build();
    FormCreate();
}

TConfF::~TConfF() {
    // The window going takes the focus from the control that has it, after this part of
    // it is gone: that leaves no look-up and saves no cell.
    for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
    // Disconnecting covers signals alone. OnEnter, OnKeyUp and the like are callbacks stored in
    // the look-ups and capture this window, so they have to be dropped separately before the base
    // class deletes the children.
    for (TLookupCombo* lookup : findChildren<TLookupCombo*>()) lookup->ForgetHandlers();
}

// Makes the controls first and connects them at the end. A button and the menu entry for the same
// command share one handler, so a change to the command belongs in the handler, while showing,
// hiding and enabling have to be done for both.
void TConfF::Build() {
    setObjectName("ConfF");
    auto* layout = new QVBoxLayout(this);
    MainMenu1 = new QMenuBar(this);
    QMenu* file = MainMenu1->addMenu("File");
    Exit1 = file->addAction("Exit");
    Edit1 = MainMenu1->addMenu("Edit");
    MIDisplaySelected = Edit1->addAction("Display selected Client/matter records");
    MIDisplayAll = Edit1->addAction("Display All Records");
    MIDisplaySelected->setCheckable(true);
    MIDisplayAll->setCheckable(true);
    StayinAddMode = Edit1->addAction("Stay in add mode");
    StayinAddMode->setCheckable(true);
    // Copy and Paste of the Edit menu are there as the menu has always shown them; they do nothing.
    MICopy = Edit1->addAction("Copy");
    MIPaste = Edit1->addAction("Paste");
    MIDelete = Edit1->addAction("Delete a record");
    MICopyItems = Edit1->addAction("Copy to another matter");
    MIMoveItems = Edit1->addAction("Move to another matter");
    Options1 = MainMenu1->addMenu("Options");
    MIDataMaint = Options1->addAction("Conflicts file data maintenance");
    MIConCheck = Options1->addAction("Conflicts check");
    MIConflictList = Options1->addAction("Conflict file list");
    MIRelation = Options1->addAction("Relationship file maintenance");
    RemoteConflictsCheckPermissions1 = Options1->addAction("Remote Conflicts Check Permissions");
    ConflictImport1 = Options1->addAction("Conflict Import");
    Krvinterrupt1 = Options1->addAction("Krv interrupt");
    Krvinterrupt1->setCheckable(true);
    QMenu* help = MainMenu1->addMenu("Help");
    QuorvantHelp1 = help->addAction("Quorvant Help");
    About1 = help->addAction("About");
    layout->setMenuBar(MainMenu1);

    auto* row = new QHBoxLayout;
    // Auto-default is switched off because a QDialog lets Enter click such a button; Enter typed
    // in a look-up or a cell would otherwise press one of this row.
    const auto button = [this, row](QPushButton*& b, const char* name, const char* text) {
        b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        row->addWidget(b);
    };
    button(ExitBB, "ExitBB", "Exit");
    button(DataMaintBB, "DataMaintBB", "Data");
    button(ConCheckBB, "ConCheckBB", "Check");
    button(ConListBB, "ConListBB", "List");
    button(RelatBB, "RelatBB", "Relationship File");
    button(ShowAllBB, "ShowAllBB", "All");
    button(ShowOneBB, "ShowOneBB", "One");
    button(CopyNamesBB, "CopyNamesBB", "Copy");
    button(MoveNamesBB, "MoveNamesBB", "Move");
    button(DeleteNamesBB, "DeleteNamesBB", "Delete");
    layout->addLayout(row);

    SearchGB = new QGroupBox(" Search for Conflict records ", this);
    SearchGB->setObjectName("SearchGB");
    auto* search = new QHBoxLayout(SearchGB);
    ClientDBLUC = new TLookupCombo("ClientDBLUC", 7, true, SearchGB);
    MatterDBLUC = new TLookupCombo("MatterDBLUC", 7, true, SearchGB);
    MatterL = new QLabel(SearchGB);
    MatterL->setObjectName("MatterL");
    CltNameDBLUC = new TLookupCombo("CltNameDBLUC", 40, false, SearchGB);
    CltNameDBLUC->setFocusPolicy(Qt::ClickFocus);  // Tab goes past it
    search->addWidget(ClientDBLUC);
    search->addWidget(MatterDBLUC);
    search->addWidget(MatterL);
    search->addWidget(CltNameDBLUC);
    layout->addWidget(SearchGB);

    // One panel serves both copy and move. Its title, labels and buttons have no text here;
    // OpenCopyPanel words them for the mode each time it is opened.
    CopyGB = new QGroupBox(this);
    CopyGB->setObjectName("CopyGB");
    auto* copy = new QHBoxLayout(CopyGB);
    CopyToClientL = new QLabel(CopyGB);
    CopyToClientL->setObjectName("CopyToClientL");
    CopyToClientDBLUC = new TLookupCombo("CopyToClientDBLUC", 7, true, CopyGB);
    CopyToClientDBLUC->setToolTip("Choose the client code to which you want the data copied.");
    CopyToMatterL = new QLabel(CopyGB);
    CopyToMatterL->setObjectName("CopyToMatterL");
    CopyToMatterDBLUC = new TLookupCombo("CopyToMatterDBLUC", 7, true, CopyGB);
    CopyToMatterDBLUC->setToolTip("Choose the matter to which you want the data copied.");
    connect(CopyToClientDBLUC, &TLookupCombo::editingFinished, this, ui::GuardedSlot([this] { CopyToClientDBLUCExit(); }));
    connect(CopyToMatterDBLUC, &TLookupCombo::editingFinished, this, ui::GuardedSlot([this] { CopyToMatterDBLUCExit(); }));
    CopyBB = new QPushButton(CopyGB);
    CopyBB->setObjectName("CopyBB");
    CopyAllBB = new QPushButton(CopyGB);
    CopyAllBB->setObjectName("CopyAllBB");
    ExitCopyMoveBB = new QPushButton(CopyGB);
    ExitCopyMoveBB->setObjectName("ExitCopyMoveBB");
    for (QWidget* w : std::initializer_list<QWidget*>{CopyToClientL, CopyToClientDBLUC, CopyToMatterL, CopyToMatterDBLUC,
                                                      CopyBB, CopyAllBB, ExitCopyMoveBB})
        copy->addWidget(w);
    layout->addWidget(CopyGB);

    DeleteGB = new QGroupBox("  Select all items you wish to delete, then press Delete button  ", this);
    DeleteGB->setObjectName("DeleteGB");
    auto* del = new QHBoxLayout(DeleteGB);
    DeleteBB = new QPushButton("Delete ", DeleteGB);
    DeleteBB->setObjectName("DeleteBB");
    DeleteAllBB = new QPushButton("Delete All", DeleteGB);
    DeleteAllBB->setObjectName("DeleteAllBB");
    DeleteExit = new QPushButton("Exit Delete", DeleteGB);
    DeleteExit->setObjectName("DeleteExit");
    del->addWidget(DeleteBB);
    del->addWidget(DeleteAllBB);
    del->addWidget(DeleteExit);
    layout->addWidget(DeleteGB);

    ConflictDBG = new QTableWidget(0, static_cast<int>(std::size(kColumns)), this);
    ConflictDBG->setObjectName("ConflictDBG");
    for (int c = 0; c < ConflictDBG->columnCount(); ++c) {
        ConflictDBG->setHorizontalHeaderItem(c, new QTableWidgetItem(kColumns[c].title));
        ConflictDBG->setColumnWidth(c, kColumns[c].width * kCharWidth);
    }
    forms::FitColumnTitles(*ConflictDBG);
    ConflictDBG->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Single selection is the everyday state. OpenCopyPanel and MIDeleteClick change it to
    // multiple, and ShowAllBitB puts it back together with the edit triggers they switch off.
    ConflictDBG->setSelectionMode(QAbstractItemView::SingleSelection);
    // The view's own banding stays off because ColourRows paints the bands itself and takes them
    // away while rows are being chosen for a copy, move or delete.
    ConflictDBG->setAlternatingRowColors(false);
    std::vector<conflict::TTypedCellDelegate::TColumn> typed;
    // Pushed in the order of kColumns, so that the delegate's entry for a column number is that
    // column's length and capitals rule.
    for (const GridColumn& c : kColumns) typed.push_back({c.length, c.capitals});
    ConflictDBG->setItemDelegate(new TConflictCellDelegate(std::move(typed), *this));
    layout->addWidget(ConflictDBG);
    ConflictDBN = new QWidget(this);
    ConflictDBN->setObjectName("ConflictDBN");
    navigator_ = conflict::MakeNavigator(ConflictDBN, new QHBoxLayout(ConflictDBN), "ConflictDBN");
    layout->addWidget(ConflictDBN);
    Panel5 = new QLabel(this);
    Panel5->setObjectName("Panel5");
    Panel5->setToolTip("This is your data path");
    layout->addWidget(Panel5);
    forms::IgnoreMouseWheel(*this);
    forms::FollowContents(*this);
    BuildLookups();

    connect(ExitBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { ExitBBClick(); }));
    connect(Exit1, &QAction::triggered, this, ui::GuardedSlot([this] { ExitBBClick(); }));
    connect(DataMaintBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { DataMaintBBClick(); }));
    connect(MIDataMaint, &QAction::triggered, this, ui::GuardedSlot([this] { DataMaintBBClick(); }));
    connect(ConCheckBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { ConCheckBBClick(); }));
    connect(MIConCheck, &QAction::triggered, this, ui::GuardedSlot([this] { ConCheckBBClick(); }));
    connect(ConListBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { MIConflictListClick(); }));
    connect(MIConflictList, &QAction::triggered, this, ui::GuardedSlot([this] { MIConflictListClick(); }));
    connect(RelatBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { MIRelationClick(); }));
    connect(MIRelation, &QAction::triggered, this, ui::GuardedSlot([this] { MIRelationClick(); }));
    connect(RemoteConflictsCheckPermissions1, &QAction::triggered, this,
            ui::GuardedSlot([this] { RemoteConflictsCheckPermissionsClick(); }));
    connect(ConflictImport1, &QAction::triggered, this, ui::GuardedSlot([this] { ConflictImport1Click(); }));
    connect(Krvinterrupt1, &QAction::triggered, this, ui::GuardedSlot([this] { Krvinterrupt1Click(); }));
    connect(ShowAllBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { MIDisplayAllClick(); }));
    connect(MIDisplayAll, &QAction::triggered, this, ui::GuardedSlot([this] { MIDisplayAllClick(); }));
    connect(ShowOneBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { MIDisplaySelectedClick(); }));
    connect(MIDisplaySelected, &QAction::triggered, this, ui::GuardedSlot([this] { MIDisplaySelectedClick(); }));
    connect(CopyNamesBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { MICopyItemsClick(); }));
    connect(MICopyItems, &QAction::triggered, this, ui::GuardedSlot([this] { MICopyItemsClick(); }));
    connect(MoveNamesBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { MIMoveItemsClick(); }));
    connect(MIMoveItems, &QAction::triggered, this, ui::GuardedSlot([this] { MIMoveItemsClick(); }));
    connect(DeleteNamesBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { MIDeleteClick(); }));
    connect(MIDelete, &QAction::triggered, this, ui::GuardedSlot([this] { MIDeleteClick(); }));
    connect(CopyBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { CopyBBClick(false); }));
    connect(CopyAllBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { CopyBBClick(true); }));
    connect(ExitCopyMoveBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { ExitCopyMoveBBClick(); }));
    connect(DeleteBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { DeleteBBClick(); }));
    connect(DeleteAllBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { DeleteAllBBClick(); }));
    connect(DeleteExit, &QPushButton::clicked, this, ui::GuardedSlot([this] { DeleteExitClick(); }));
    connect(QuorvantHelp1, &QAction::triggered, this, ui::GuardedSlot([] { ShowQuorvantHelp(); }));
    connect(About1, &QAction::triggered, this, ui::GuardedSlot([this] { About1Click(); }));
    // The position in navigator_ is cast to NavigateBtn, so MakeNavigator has to deliver the
    // buttons in the order of that enumeration. EnableEditButtons and NavigatorButton index by it
    // as well.
    for (std::size_t i = 0; i < navigator_.size(); ++i)
        connect(navigator_[i], &QAbstractButton::clicked, this,
                ui::GuardedSlot([this, b = static_cast<NavigateBtn>(i)] { NavigatorClick(b); }));
    // The table stands on the grid's current row, as the commands that take "the current
    // entry" expect.
    connect(ConflictDBG, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        titan::TTable& t = Maint.Conflict4TB;
        // A step to another column of the same row needs no move. A row number at or past
        // rows_.size() is the row being inserted, which has no record yet. A table in edit or
        // insert is left where it is, since moving it would post the record without the rules
        // PostRow applies.
        if (filling_ || row == previous || row < 0 || row >= static_cast<int>(rows_.size()) || !t.Active() ||
            t.State() != titan::TDataSetState::dsBrowse)
            return;
        try {
            t.GotoBookmark(rows_[static_cast<std::size_t>(row)].Bookmark);
        } catch (const titan::EDatabaseError&) {
            // Gone meanwhile: saving or deleting the row says so.
        }
    });
    // The selection in the order the rows were chosen: copies and moves go in that order.
    connect(ConflictDBG->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection& deselected) {
                // The selection model is an object of its own, so the signal blocker FillGrid puts
                // on the grid does not silence it. Without this test, emptying the grid for a
                // refill would take rows out of Maint.Selection.
                if (filling_) return;
                for (const QModelIndex& i : deselected.indexes()) {
                    // A whole row is selected at once, giving one index for each of the six
                    // columns; the one in column 0 stands for the row, so that it is counted once.
                    if (i.column() != 0 || i.row() >= static_cast<int>(rows_.size())) continue;
                    // The row is found by its record's address and not by comparing values,
                    // because rows_ may have been read again since the row was chosen.
                    const std::uint32_t address = rows_[static_cast<std::size_t>(i.row())].Bookmark.address;
                    std::erase_if(Maint.Selection, [address](const conflict::TConflictRow& row) {
                        return row.Bookmark.address == address;
                    });
                }
                for (const QModelIndex& i : selected.indexes())
                    if (i.column() == 0 && i.row() < static_cast<int>(rows_.size()))
                        Maint.Selection.push_back(rows_[static_cast<std::size_t>(i.row())]);
            });
    connect(ConflictDBG, &QTableWidget::cellChanged, this, [this](int r, int c) {
        // Cells written by FillGrid or ShowRow are no typing and must not mark a row as being
        // edited.
        if (filling_) return;
        ui::Guarded([this, r] {
            // Moving to another row saves the one typed into first.
            if (editRow_ >= 0 && editRow_ != r && !PostRow()) return;
            editRow_ = r;
        });
        // Asked once the cell has its text and its editor is gone.
        if (c == kRelationshipColumn && Maint.ConfRelatInUse) {
            // The code is copied into the queued call, because the grid may have been filled again
            // by the time it runs.
            const std::string code = CellText(r, c);
            QMetaObject::invokeMethod(
                this, [this, code] { ui::Guarded([this, code] { RelatDBLUCNotInList(code); }); }, Qt::QueuedConnection);
        }
    });
}

void TConfF::FormCreate() {
    // FormInitOk is the handshake between a form and its opener: down while the form is being set
    // up and raised at the very end, so an opener that finds it down does not show the form.
    FormInitOk = false;
    CurRptNum = 42;
    // The check mark and KrvInterruptSwitch are reset separately: setChecked does not raise
    // QAction's triggered signal, so Krvinterrupt1Click does not run and would leave the switch at
    // its old value.
    Krvinterrupt1->setChecked(false);
    KrvInterruptSwitch.clear();
    for (TLookupCombo* l : {ClientDBLUC, MatterDBLUC, CltNameDBLUC}) l->ColourList();
    HideDataMaintStuff();
    FormInitOk = true;
}

// Placing the window and showing the data path are done on every show. The rest runs once, guarded
// by activated_, since a window can be shown again after being hidden and must not start its
// functions a second time.
void TConfF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Panel5->setText(Q(DataPath));
    forms::KeepOnScreen(*this);
    if (activated_) return;
    activated_ = true;
    ui::Guarded([this] { FormActivate(); });
    // The first flag set opens its function, through the same right test as its button.
    const std::pair<bool*, QPushButton*> direct[] = {
        {&ConfOpenCheck, ConCheckBB}, {&ConfOpenMaint, DataMaintBB}, {&ConfOpenList, ConListBB}, {&ConfOpenRelat, RelatBB}};
    for (const auto& [flag, button] : direct) {
        // At most one function is opened. With ConfOpenCheck and ConfOpenList both set, the check
        // opens and ConfOpenList stays set, because the loop ends after the first hit.
        if (!*flag) continue;
        *flag = false;
        // The flag is lowered before this click, which may not return until a modal screen has
        // been closed. Qt ignores a click on a disabled button, so a function FormActivate has
        // switched off for the remote check does not open by this way either.
        button->click();
        break;
    }
}

namespace {

// The remote conflict check: no one has logged in, so the check is all there is.
void OnlyTheCheck(TConfF& f) {
    // Buttons and menu entries are disabled in separate lists, so a function added to the window
    // needs an entry in both to be out of reach here.
    for (QPushButton* b : {f.DataMaintBB, f.ConListBB, f.RelatBB}) b->setEnabled(false);
    for (QAction* a : {f.MIDataMaint, f.MIConflictList, f.MIRelation, f.Krvinterrupt1, f.ConflictImport1,
                       f.RemoteConflictsCheckPermissions1})
        a->setEnabled(false);
    // Lays the window over the top left corner of its owner's window; without an owner it stays
    // where it was placed.
    if (QWidget* owner = f.parentWidget()) f.move(owner->window()->geometry().topLeft());
}

}  // namespace

// The first-show work, done once FormCreate has succeeded. It lowers FormInitOk again, so the flag
// is free for the next form to be opened.
void TConfF::FormActivate() {
    if (!FormInitOk) return;
    FormInitOk = false;
    // This settles ConfRelatInUse and so comes before the two lines that read it.
    // HideDataMaintStuff has already used the flag from FormCreate, which is why the button's
    // visibility is set again here.
    Maint.PrepareRelationshipFile();
    RelatBB->setVisible(Maint.ConfRelatInUse);
    MIRelation->setVisible(Maint.ConfRelatInUse);
    const bool remote = conflict::RemoteConflictMode();
    ConflictImport1->setEnabled(!remote);
    RemoteConflictsCheckPermissions1->setEnabled(!remote);
    if (remote) {
        OnlyTheCheck(*this);
        // The remote user is taken straight into the check while the window is still being shown.
        // ConCheckBBClick closes this window after the check screen has gone.
        ConCheckBB->click();
    }
}

// QDialog brings Escape, the close box and close() here, so this is the one place where the tables
// are let go. Data maintenance is ended first, while its tables are still open.
void TConfF::done(int result) {
    Maint.EndDataMaint();
    DM.CloseConCkFiles();
    DM.CloseConListFiles();
    DM.CloseConfFiles();
    QDialog::done(result);
}

// The counterpart of HideDataMaintStuff: what one shows or enables the other has to hide or
// disable, so the lists in both must be kept alike. Whether the window is in data maintenance is
// Maint.ConfMaintMode; this only makes the screen agree with it.
void TConfF::ShowDataMaintStuff() {
    setWindowTitle("Conflict of Interest  - Data Maintenance");
    ExitBB->setText("Exit Data Maint");
    for (QPushButton* b : {DataMaintBB, ConCheckBB, ConListBB, RelatBB}) b->hide();
    for (QAction* a : {MIDataMaint, MIConCheck, MIConflictList, MIRelation}) a->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{ConflictDBG, ConflictDBN, SearchGB, ShowAllBB, ShowOneBB,
                                                      CopyNamesBB, MoveNamesBB, DeleteNamesBB})
        w->show();
    Edit1->setEnabled(true);
    // The window takes the room of the grid and its navigator now, not when the event
    // loop next comes round: a click meanwhile finds every button where it shows.
    layout()->activate();
    ClientDBLUC->setFocus();
}

// Puts the window back to its opening state with the function buttons. It also runs from
// FormCreate, before any table has been opened, so it must not touch one.
void TConfF::HideDataMaintStuff() {
    CopyGB->hide();
    DeleteGB->hide();
    setWindowTitle("Conflict of Interest");
    ExitBB->setText("Exit");
    for (QWidget* w : std::initializer_list<QWidget*>{ConflictDBG, ConflictDBN, SearchGB, ShowAllBB, ShowOneBB,
                                                      CopyNamesBB, MoveNamesBB, DeleteNamesBB})
        w->hide();
    for (QPushButton* b : {DataMaintBB, ConCheckBB, ConListBB}) b->show();
    RelatBB->setVisible(Maint.ConfRelatInUse);
    for (QAction* a : {MIDataMaint, MIConCheck, MIConflictList, MIRelation}) a->setEnabled(true);
    Edit1->setEnabled(false);
    // The focus is moved on purpose, as the control that had it may just have been hidden.
    ConCheckBB->setFocus();
}

// When Maint declines, the screen stays as it was. Otherwise the look-up lists are filled before
// they are shown, and MIDisplayAllClick then fills the grid and sets the menu to show all records.
// The look-ups are blanked last, so that maintenance starts with no client chosen.
void TConfF::DataMaintBBClick() {
    if (!Maint.DataMaintBBClick()) return;
    FillLookupLists();
    ShowDataMaintStuff();
    MIDisplayAllClick();
    for (TLookupCombo* l : {ClientDBLUC, MatterDBLUC, CltNameDBLUC}) l->ClearText();
}

// Exit works in two steps: in data maintenance it goes back to the opening screen, and from there
// it closes the window. ShowAllBitB runs first to shut an open panel; the controls it shows again
// on the strength of ConfMaintMode are then hidden by HideDataMaintStuff.
void TConfF::ExitBBClick() {
    if (Maint.ConfMaintMode) {
        ShowAllBitB();
        Maint.EndDataMaint();
        HideDataMaintStuff();
        return;
    }
    close();
}

void TConfF::ConCheckBBClick() {
    const bool remote = conflict::RemoteConflictMode();
    // The right is not tested in the remote check, where nobody has logged in whose rights could
    // be asked.
    if (!remote && RightRefused(ReportRights, 28)) {
        ui::MessageDlg(NoAccessMsg, ui::mtInformation, {ui::mbOK});
        return;
    }
    titan::TTable& t = Maint.Conflict4TB;
    // Both tests are needed. Text typed into cells stays in the grid until PostRow, so the table
    // can still be in browse while editRow_ marks an unsaved row; after a refused save it is the
    // table that is in edit.
    if (t.Active() && (t.State() != titan::TDataSetState::dsBrowse || editRow_ >= 0)) {
        if (ui::MessageDlg("Do you want to save the last changes made?", ui::mtConfirmation, ui::mbYesNo) == ui::mrYes) {
            // A save that is refused stops the check from opening, so that the user can put the
            // row right.
            if (!PostRow()) return;
        } else {
            if (t.State() != titan::TDataSetState::dsBrowse) t.Cancel();
            editRow_ = -1;
            inserting_ = false;
        }
    }
    LeaveForSubForm();
    {
        // The flag is lowered before the form is built, so that it is up afterwards only if the
        // constructor got to its end. The inner block destroys the check form before AfterSubForm
        // gives the menus back.
        FormInitOk = false;
        conflict::TConCkF check(ConfWsid, conflict::RemoteConflictMode(), this);
        if (FormInitOk) ui::ShowModal(check);
    }
    AfterSubForm();
    // The remote check is the window's one use: it closes once the check screen has.
    if (remote) QTimer::singleShot(25, this, [this] { ExitBB->click(); });
}

// Clears the way for a form that opens conflict tables of its own accord: data maintenance is
// ended, not suspended, and the files are closed. After the sub-form the user is on the opening
// screen and has to choose Data again.
void TConfF::LeaveForSubForm() {
    if (Maint.ConfMaintMode) {
        ShowAllBitB();
        Maint.EndDataMaint();
        HideDataMaintStuff();
    }
    DM.CloseConfFiles();
    Edit1->setEnabled(false);
    Options1->setEnabled(false);
}

// Gives the menus back. The Krv interrupt choice holds for one sub-form: its mark and its switch
// are both cleared here, since setChecked alone would leave the switch set.
void TConfF::AfterSubForm() {
    Options1->setEnabled(true);
    Edit1->setEnabled(Maint.ConfMaintMode);
    Krvinterrupt1->setChecked(false);
    KrvInterruptSwitch.clear();
}

void TConfF::MIConflictListClick() {
    if (RightRefused(ReportRights, 27)) {
        ui::MessageDlg(NoAccessMsg, ui::mtInformation, {ui::mbOK});
        return;
    }
    // Unlike ConCheckBBClick, this asks no question: a change that has not been saved is dropped,
    // both in the table and in the grid's marks.
    if (Maint.Conflict4TB.Active() && Maint.Conflict4TB.State() != titan::TDataSetState::dsBrowse)
        Maint.Conflict4TB.Cancel();
    editRow_ = -1;
    inserting_ = false;
    LeaveForSubForm();
    {
        FormInitOk = false;
        TConListF list(DM, this);
        if (FormInitOk) ui::ShowModal(list);
    }
    // The list works through DM, so its files are closed after the inner block has destroyed the
    // form.
    DM.CloseConListFiles();
    AfterSubForm();
}

void TConfF::MIRelationClick() {
    if (RightRefused(ReportRights, 28)) {
        ui::MessageDlg(NoAccessMsg, ui::mtInformation, {ui::mbOK});
        return;
    }
    LeaveForSubForm();
    {
        FormInitOk = false;
        conflict::TConRelatF relationships(DM, this);
        if (FormInitOk) ui::ShowModal(relationships);
    }
    AfterSubForm();
}

// Opens over whatever the window is showing: data maintenance is not ended and no file is closed,
// as the permissions form is given the data path and not DM. A refusal ends here without a further
// message from this window.
void TConfF::RemoteConflictsCheckPermissionsClick() {
    if (!conflict::MayMaintainRemotePermissions(conflict::RemoteConflictMode())) return;
    conflict::TRmConCkF permissions(DataPath, this);
    ui::ShowModal(permissions);
}

void TConfF::ConflictImport1Click() {
    // The import adds entries: it takes the right to add them.
    if (!conflict::RightGiven(conflict::ConfAddRight)) return;
    FormInitOk = false;
    TConflictImpF import(this);
    if (FormInitOk) ui::ShowModal(import);
}

void TConfF::Krvinterrupt1Click() {
    // QAction flips its check mark before it raises triggered, so isChecked is already the new
    // state.
    KrvInterruptSwitch = Krvinterrupt1->isChecked() ? "-d" : "";
}

// Showing all and showing the selected matter exclude each other: the one in force is checked and
// disabled, the other can be chosen. The check marks are also the state the look-up handlers read
// to decide how a search moves the grid. Setting them from code raises no triggered signal, so the
// two handlers do not call each other.
void TConfF::MIDisplayAllClick() {
    Maint.DoAll();
    MIDisplayAll->setChecked(true);
    MIDisplayAll->setEnabled(false);
    ShowAllBB->setEnabled(false);
    MIDisplaySelected->setChecked(false);
    MIDisplaySelected->setEnabled(true);
    ShowOneBB->setEnabled(true);
    // Add mode belongs to one chosen matter, so it is switched off and locked while all records
    // are shown.
    StayinAddMode->setChecked(false);
    StayinAddMode->setEnabled(false);
    FillGrid();
}

// The record the table stands on comes before what the look-ups say: with A1 in the client look-up
// and the table on a record of B2, the records of B2 are shown. The look-ups' text counts when the
// table is closed or has no records.
void TConfF::MIDisplaySelectedClick() {
    const titan::TTable& t = Maint.Conflict4TB;
    std::string client = S(ClientDBLUC->text()), matter = S(MatterDBLUC->text());
    if (t.Active() && !Maint.Conflict4TB.IsEmpty()) {
        client = Maint.Conflict4TB.FieldByName("Client").AsString();
        matter = Maint.Conflict4TB.FieldByName("Matter").AsString();
    }
    Maint.DisplaySelected(client, matter);
    MIDisplayAll->setChecked(false);
    MIDisplayAll->setEnabled(true);
    ShowAllBB->setEnabled(true);
    MIDisplaySelected->setChecked(true);
    MIDisplaySelected->setEnabled(false);
    ShowOneBB->setEnabled(false);
    StayinAddMode->setEnabled(true);
    // Add mode is on to begin with here, so each new row that is saved opens another for the same
    // search; the user can uncheck it.
    StayinAddMode->setChecked(true);
    FillGrid();
}

void TConfF::BuildLookups() {
    // A key release and a change of text both bring the grid along. The key handlers also open the
    // table and clear what hangs on the text; the change handlers catch text altered in other ways
    // while the look-up has the focus.
    ClientDBLUC->OnKeyUp = [this] { ui::Guarded([this] { ClientDBLUCKeyUp(); }); };
    connect(ClientDBLUC, &QComboBox::editTextChanged, this, ui::GuardedSlot([this] { ClientDBLUCChange(); }));
    connect(ClientDBLUC, &TLookupCombo::editingFinished, this, ui::GuardedSlot([this] { ClientDBLUCExit(); }));
    MatterDBLUC->OnEnter = [this] { ui::Guarded([this] { MatterDBLUCEnter(); }); };
    MatterDBLUC->OnKeyUp = [this] { ui::Guarded([this] { MatterDBLUCKeyUp(); }); };
    connect(MatterDBLUC, &QComboBox::editTextChanged, this, ui::GuardedSlot([this] { MatterDBLUCChange(); }));
    connect(MatterDBLUC, &TLookupCombo::editingFinished, this, ui::GuardedSlot([this] { MatterDBLUCExit(); }));
    CltNameDBLUC->OnEnter = [this] { ui::Guarded([this] { CltNameDBLUCEnter(); }); };
    CltNameDBLUC->OnNotInList = [this](const std::string& typed) {
        Search.CltNameNotInList(typed);
        return false;
    };
    connect(CltNameDBLUC, &TLookupCombo::editingFinished, this, ui::GuardedSlot([this] { CltNameDBLUCExit(); }));
    // This one is not wrapped in ui::Guarded: its handler blanks a look-up and a label and touches
    // no table.
    CopyToClientDBLUC->OnEnter = [this] { CopyToClientDBLUCEnter(); };
    // A client not on file has no matters to complete a typed one from.
    CopyToMatterDBLUC->EveryKeyOff = [this] { return CopyTarget.ConfCopyClientNotInList; };
}

// Copy and move have tables of their own, Client2TB and Case2TB, for their look-ups, so choosing a
// target does not move the tables behind the search. Both matter lists are read again later, once
// a client has been settled.
void TConfF::FillLookupLists() {
    using conflict::LookupRows;
    using conflict::TLookupList;
    ClientDBLUC->SetRows(LookupRows(DM.ClientTB, TLookupList::ClientCodes));
    MatterDBLUC->SetRows(LookupRows(DM.CaseTB, TLookupList::Matters));
    CltNameDBLUC->SetRows(LookupRows(DM.Client3TB, TLookupList::ClientNames));
    CopyToClientDBLUC->SetRows(LookupRows(DM.Client2TB, TLookupList::ClientCodes));
    CopyToMatterDBLUC->SetRows(LookupRows(DM.Case2TB, TLookupList::Matters));
}

// Reads CaseTB as the search has left it. Both callers get here after a search that found the
// client; called earlier, it would list the matters CaseTB was showing before.
void TConfF::MatterListDown() {
    MatterDBLUC->SetRows(conflict::LookupRows(DM.CaseTB, conflict::TLookupList::Matters));
    MatterDBLUC->DropDown();
}

// Another client makes the matter chosen before meaningless, so matter and description are cleared
// at each key. The navigator is off during a search so that no record command runs from a
// half-typed code; leaving the look-up turns it on again.
void TConfF::ClientDBLUCKeyUp() {
    if (!Maint.OpenConf4Table()) return;
    CltNameDBLUC->setEnabled(true);
    ConflictDBN->setEnabled(false);
    MatterDBLUC->ClearText();
    MatterL->clear();
    Search.GridToNearest(S(ClientDBLUC->text()));
    GridFollowsTable();
}

void TConfF::ClientDBLUCChange() {
    // The focus test keeps out text set by code, as when CltNameDBLUCExit fills in the client
    // found. With one matter selected the table is not moved from here.
    if (!MIDisplayAll->isChecked() || !ClientDBLUC->hasFocus()) return;
    Search.GridToNearest(S(ClientDBLUC->text()));
    GridFollowsTable();
}

namespace {

// The focus leaves the search group for Exit, or the search group itself is going
// (a sub-form opens): nothing is looked up.
bool LeavingSearch(const TConfF& f) { return f.ExitBB->hasFocus() || !f.SearchGB->isVisible(); }

}  // namespace

void TConfF::ClientDBLUCExit() {
    if (!LeavingSearch(*this)) {
        // Cleared before the search, so that a client who is not found leaves no matter or name of
        // an earlier one beside the code.
        MatterDBLUC->ClearText();
        CltNameDBLUC->ClearText();
        const conflict::TConflictSearch::TClientExit r = Search.ClientExit(S(ClientDBLUC->text()));
        if (r.found) {
            CltNameDBLUC->setEnabled(true);
            MatterListDown();
            CltNameDBLUC->setText(Q(r.lastName));
        }
    }
    ConflictDBN->setEnabled(true);
}

void TConfF::MatterDBLUCEnter() {
    // A matter means nothing without its client, so the focus goes back to the client look-up
    // while that is blank.
    if (rtl::Trim(S(ClientDBLUC->text())).empty()) ClientDBLUC->setFocus();
    ConflictDBN->setEnabled(false);
    MatterL->clear();
}

void TConfF::MatterDBLUCKeyUp() {
    if (!Maint.OpenConf4Table()) return;
    ConflictDBN->setEnabled(false);
    MatterL->clear();
    Search.GridToNearest(S(ClientDBLUC->text()), S(MatterDBLUC->text()));
    GridFollowsTable();
}

void TConfF::MatterDBLUCChange() {
    if (!MIDisplayAll->isChecked() || !MatterDBLUC->hasFocus()) return;
    Search.GridToNearest(S(ClientDBLUC->text()), S(MatterDBLUC->text()));
    GridFollowsTable();
}

void TConfF::MatterDBLUCExit() {
    // Going to one of these controls starts something else, so the matter is not looked up and the
    // navigator is merely turned on again.
    const bool elsewhere = ClientDBLUC->hasFocus() || CltNameDBLUC->hasFocus() || ConCheckBB->hasFocus() ||
                           ConListBB->hasFocus();
    if (Maint.ConfCopyMode != conflict::ccNone || LeavingSearch(*this) || elsewhere) {
        ConflictDBN->setEnabled(true);
        return;
    }
    // Both codes are trimmed, put in capitals and fitted to 7 by LeftIn and RightIn, and it is
    // this form that FindKey, DisplaySelected and GridToNearest receive. Typed text passed on as
    // it stands could miss a record that is there.
    const std::string client = conflict::LeftIn(rtl::AnsiUpperCase(rtl::Trim(S(ClientDBLUC->text()))), 7);
    const std::string matter = conflict::RightIn(rtl::AnsiUpperCase(rtl::Trim(S(MatterDBLUC->text()))), 7);
    // Trimmed once more for the test, so that a fitted code made up of blanks still counts as no
    // client.
    if (rtl::Trim(client).empty()) {
        MatterDBLUC->ClearText();
        MatterL->clear();
        CltNameDBLUC->ClearText();
        ClientDBLUC->setFocus();
        ConflictDBN->setEnabled(true);
        return;
    }
    // The label has three outcomes, and none of them ends the search: conflict records can be
    // looked for with the client alone or with a matter that is not in the list.
    if (rtl::Trim(matter).empty()) MatterL->setText("Client code only");
    else if (DM.CaseTB.Active() && DM.CaseTB.FindKey({client, matter}))
        MatterL->setText(Q(DM.CaseTB.FieldByName("Description Line 1").AsString()));
    else MatterL->setText("Not in matter list");
    MatterDBLUC->Matching.SetLookUpValues(true);
    if (!Maint.OpenConf4Table()) {
        ConflictDBN->setEnabled(true);
        return;
    }
    // With one matter shown the table itself is narrowed to the new client and matter, so the grid
    // has to be filled again. With all shown the records stay the same and just the position
    // moves.
    if (MIDisplaySelected->isChecked()) {
        Maint.DisplaySelected(client, matter);
        FillGrid();
    } else {
        Search.GridToNearest(client, matter);
        GridFollowsTable();
    }
    Edit1->setEnabled(true);
    ConflictDBN->setEnabled(true);
}

void TConfF::CltNameDBLUCEnter() {
    ConflictDBN->setEnabled(false);
    MatterDBLUC->ClearText();
    MatterL->clear();
}

void TConfF::CltNameDBLUCExit() {
    // A blank name names no client: nothing to look up.
    if (!LeavingSearch(*this) && !rtl::Trim(S(CltNameDBLUC->text())).empty()) {
        // The focus is sent on to the matter before the search, as the usual next step; the branch
        // for a name that was not found fetches it back.
        MatterDBLUC->setFocus();
        // A row chosen from the list carries its client code, which tells apart clients with the
        // same last name. A negative row means the text was typed without choosing one; the code
        // is then empty and the name is all the search has.
        const int row = CltNameDBLUC->ChosenRow();
        const std::string code =
            row >= 0 ? CltNameDBLUC->Rows()[static_cast<std::size_t>(row)].ClientCode : std::string();
        const conflict::TConflictSearch::TNameExit r = Search.CltNameExit(S(CltNameDBLUC->text()), code);
        if (r.found) {
            ClientDBLUC->setText(Q(r.clientCode));
            MatterListDown();
            GridFollowsTable();
            CltNameDBLUC->Matching.SetLookUpValues(true);
        } else {
            CltNameDBLUC->setFocus();
        }
        Edit1->setEnabled(true);
    }
    ConflictDBN->setEnabled(true);
}

// Locks the window around an open copy, move or delete panel, so that the user leaves by the
// panel's own exit button, which ends the mode. ShowAllBitB undoes it and has to give back
// everything disabled here.
void TConfF::HideAllBitB() {
    SearchGB->hide();
    for (QPushButton* b : {DeleteNamesBB, MoveNamesBB, CopyNamesBB, ConCheckBB, ConListBB, ExitBB}) b->setEnabled(false);
    Edit1->setEnabled(false);
    Options1->setEnabled(false);
}

// Takes in every button from Insert to the end of NavigateBtn, while those before it keep working,
// so a command added to that enumeration falls under this by its place.
void TConfF::EnableEditButtons(bool enabled) {
    for (std::size_t b = static_cast<std::size_t>(NavigateBtn::Insert); b < navigator_.size(); ++b)
        navigator_[b]->setEnabled(enabled);
}

// Also called with no panel open, when data maintenance is being left. What belongs to data
// maintenance returns only while ConfMaintMode holds; the rest comes back in any case.
void TConfF::ShowAllBitB() {
    CopyGB->hide();
    DeleteGB->hide();
    SearchGB->setVisible(Maint.ConfMaintMode);
    for (QPushButton* b : {DeleteNamesBB, MoveNamesBB, CopyNamesBB, ConCheckBB, ConListBB, ExitBB}) b->setEnabled(true);
    Edit1->setEnabled(Maint.ConfMaintMode);
    Options1->setEnabled(true);
    ConflictDBN->setEnabled(true);
    EnableEditButtons(true);
    // Done while the selection handler is listening, so the rows that were chosen leave
    // Maint.Selection too.
    ConflictDBG->clearSelection();
    ConflictDBG->setSelectionMode(QAbstractItemView::SingleSelection);
    ConflictDBG->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
}

// Opens the shared panel for a copy or a move once Maint has accepted the mode. The mode also
// indexes ConfModeWords, whose word makes up the texts: a word "Copy" gives "Copy All" and "Exit
// Copy".
void TConfF::OpenCopyPanel(int mode) {
    if (!Maint.OpenCopyOrMove(mode)) return;
    HideAllBitB();
    const std::string& word = conflict::ConfModeWords[mode];
    CopyAllBB->setText(Q(word + " All"));
    CopyBB->setText(Q(word));
    CopyGB->setTitle(Q("  " + word + " to Client/Matter  "));
    CopyToClientL->setText(Q(word + " to Client code"));
    CopyToMatterL->setText(Q(word + " to Matter suffix"));
    ExitCopyMoveBB->setText(Q("Exit " + word));
    CopyToClientDBLUC->SetRows(conflict::LookupRows(DM.Client2TB, conflict::TLookupList::ClientCodes));
    // A move keeps them: the guards refuse what they would do.
    if (mode == conflict::ccCopy) EnableEditButtons(false);
    CopyGB->show();
    ConflictDBG->setSelectionMode(QAbstractItemView::MultiSelection);
    // A click or key in the grid now chooses rows, so it must not open a cell editor. This also
    // keeps new typing from marking a row for saving.
    ConflictDBG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ColourRows();
    CopyToClientDBLUC->setFocus();
}

void TConfF::MICopyItemsClick() { OpenCopyPanel(conflict::ccCopy); }
void TConfF::MIMoveItemsClick() { OpenCopyPanel(conflict::ccMove); }

// The rows come from Maint.Selection, which the selection handler has kept up, and the target is
// handed over as typed. The grid is read again because the file may have changed; the panel stays
// open for another round.
void TConfF::CopyBBClick(bool all) {
    Maint.CopyBBClick(all, S(CopyToClientDBLUC->text()), S(CopyToMatterDBLUC->text()));
    FillGrid();
}

void TConfF::ExitCopyMoveBBClick() {
    // The mode is ended first, because FillGrid finishes in ColourRows, which leaves the bands off
    // for as long as ConfCopyMode is set.
    Maint.ExitCopyMove();
    ShowAllBitB();
    FillGrid();
    ConflictDBG->setFocus();
}

void TConfF::MIDeleteClick() {
    if (!Maint.OpenDelete()) return;
    HideAllBitB();
    DeleteGB->show();
    EnableEditButtons(false);
    // HideAllBitB disables the Exit button but not the menu's Exit, so that is done here;
    // DeleteExitClick has to enable it again.
    Exit1->setEnabled(false);
    ConflictDBG->setSelectionMode(QAbstractItemView::MultiSelection);
    ConflictDBG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ColourRows();
}

void TConfF::DeleteBBClick() {
    Maint.DeleteBBClick();
    FillGrid();
}

void TConfF::DeleteAllBBClick() {
    Maint.DeleteAllBBClick();
    FillGrid();
}

void TConfF::DeleteExitClick() {
    // Delete mode ends before the grid is filled, as ColourRows reads it to decide whether the
    // bands come back.
    Maint.DeleteExit();
    Exit1->setEnabled(true);
    ShowAllBitB();
    FillGrid();
}

// Saves the row marked by editRow_. True lets the caller go on: nothing was pending, the row was
// saved, or a guard refused it and the edit was dropped. False asks the caller to stop: the rules
// refused the entry, or the record was locked, changed or deleted elsewhere. After a save the
// whole grid is filled again, so row numbers taken before the call may no longer fit.
bool TConfF::PostRow() {
    titan::TTable& t = Maint.Conflict4TB;
    if (editRow_ < 0) return true;
    // Kept aside because inserting_ is lowered further down, before the last test asks whether the
    // row was new.
    const bool isNew = inserting_;
    try {
        // A row the rules refused is still in edit: moving to it again would post it as it
        // stands, past the rules.
        if (!isNew && t.State() == titan::TDataSetState::dsBrowse) {
            using TRowChange = conflict::TConflictMaint::TRowChange;
            // The row goes over as it was last read, which is what lets Maint tell that the record
            // has been changed or deleted elsewhere since.
            const TRowChange change = Maint.EditShownRow(rows_[static_cast<std::size_t>(editRow_)]);
            if (change != TRowChange::Done) {
                conflict::TConflictMaint::TellRowChange(change, false);
                // A row changed or deleted elsewhere shows as it now stands; one being
                // changed elsewhere keeps what was typed, to be saved once it is free.
                if (change != TRowChange::Locked) {
                    RefreshRow(editRow_);
                    editRow_ = -1;
                }
                return false;
            }
        }
        // All six columns are written, not just those typed into. A new row starts with cells for
        // client and matter alone; a cell that was never made is saved as empty text.
        for (int c = 0; c < ConflictDBG->columnCount(); ++c) {
            const QTableWidgetItem* item = ConflictDBG->item(editRow_, c);
            t.FieldByName(kColumns[c].field).SetAsString(item ? S(item->text()) : std::string());
        }
        // The rules read the record being edited, so they run after the fields have been set and
        // before Post makes them permanent.
        const conflict::TEntryRefusal refusal = conflict::ConflictEntryRules(t, DM.Conflict2TB, isNew);
        if (refusal != conflict::TEntryRefusal::None) {
            // The row stays in edit with what was typed, for the user to complete or change;
            // "No" to a second entry of the same name too.
            return false;
        } else {
            t.Post();
            if (isNew) {
                Maint.ConfLastClient = t.FieldByName("Client").AsString();
                Maint.ConfLastMatter = t.FieldByName("Matter").AsString();
            }
        }
    } catch (const titan::EAbort&) {
        // A guard refused and has said why.
        if (t.State() != titan::TDataSetState::dsBrowse) t.Cancel();
    }
    // Lowered before the next Insert, which calls PostRow whenever a row is still marked and would
    // come back here for the row just saved.
    editRow_ = -1;
    inserting_ = false;
    FillGrid();
    // In add mode each saved new row leads to another. Cancel ends the chain, as it does not pass
    // through here.
    if (isNew && StayinAddMode->isChecked()) NavigatorClick(NavigateBtn::Insert);
    return true;
}

// Moving the grid's current cell is enough: the handler for it brings the table along. False means
// the row does not exist or the pending one could not be saved. The column stays the same, with 0
// used when there is no current cell yet.
bool TConfF::MoveToRow(int row) {
    if (row < 0 || row >= ConflictDBG->rowCount()) return false;
    if (editRow_ >= 0 && editRow_ != row && !PostRow()) return false;
    ConflictDBG->setCurrentCell(row, std::max(0, ConflictDBG->currentColumn()));
    return true;
}

void TConfF::RelatDBLUCNotInList(const std::string& code) {
    // Maint decides whether a description is needed and calls back for it, so the dialog is built
    // only then. The callback answers false if the dialog could not be set up, and reads the text
    // before the dialog is destroyed.
    Maint.RelatDBLUCNotInList(code, [this](std::string& description) {
        FormInitOk = false;
        conflict::TConRelDescF dialog(this);
        if (!FormInitOk) return false;
        ui::ShowModal(dialog);
        description = S(dialog.DescEB->text());
        return true;
    });
}

// Carries out the navigator's commands; PostRow also calls it, to begin the next new row. It goes
// by the grid's current row, not the table's, and checks it against rows_, which leaves out the
// row being inserted because that has no record behind it.
void TConfF::NavigatorClick(NavigateBtn button) {
    titan::TTable& t = Maint.Conflict4TB;
    if (!t.Active()) return;
    const int current = ConflictDBG->currentRow();
    switch (button) {
        case NavigateBtn::First:
        case NavigateBtn::Prior10:
        case NavigateBtn::Prior:
        case NavigateBtn::Next:
        case NavigateBtn::Next10:
        case NavigateBtn::Last:
            MoveToRow(conflict::NavigatorRow(button, current, ConflictDBG->rowCount()));
            break;
        case NavigateBtn::Edit: {
            if (current < 0 || current >= static_cast<int>(rows_.size())) return;
            if (editRow_ >= 0 && editRow_ != current && !PostRow()) return;
            // A table that is already in edit has this row open, perhaps after the rules refused
            // it, so the edit is taken up again and the record is not fetched anew.
            if (t.State() == titan::TDataSetState::dsBrowse) {
                using TRowChange = conflict::TConflictMaint::TRowChange;
                const TRowChange change = Maint.EditShownRow(rows_[static_cast<std::size_t>(current)]);
                conflict::TConflictMaint::TellRowChange(change, false);
                // A record changed or deleted elsewhere is shown as it now stands. One that is
                // locked keeps its place and can be tried again.
                if (change == TRowChange::Deleted || change == TRowChange::Changed) RefreshRow(current);
                if (change != TRowChange::Done) return;
            }
            editRow_ = current;
            inserting_ = false;
            ConflictDBG->editItem(ConflictDBG->item(current, std::max(0, ConflictDBG->currentColumn())));
            break;
        }
        case NavigateBtn::Bookmark:
            // The row is copied with its values, so the mark outlives a refill of the grid, which
            // replaces rows_.
            if (current >= 0 && current < static_cast<int>(rows_.size()))
                bookmark_ = rows_[static_cast<std::size_t>(current)];
            break;
        case NavigateBtn::GotoBookmark: {
            if (!bookmark_) return;
            // The address alone is not enough, since a new record can take the place of a deleted
            // one. If entry 7 at address 40 is marked, then deleted, and entry 12 lands at 40,
            // nothing matches and the grid stays where it is.
            const auto at = std::find_if(rows_.begin(), rows_.end(), [this](const conflict::TConflictRow& r) {
                return r.Bookmark.address == bookmark_->Bookmark.address && r.Auto == bookmark_->Auto;
            });
            if (at != rows_.end()) MoveToRow(static_cast<int>(at - rows_.begin()));
            break;
        }
        case NavigateBtn::Insert: {
            if (editRow_ >= 0 && !PostRow()) return;
            // The new row starts from the client and matter in the look-ups. They are kept so that
            // Cancel can find its way back to the same place.
            Maint.ConfLastClient = S(ClientDBLUC->text());
            Maint.ConfLastMatter = S(MatterDBLUC->text());
            t.Append();  // the insert guard may refuse, silently after its message
            const int r = ConflictDBG->rowCount();
            // With the grid silent, filling in client and matter does not count as typing, and
            // making the new row current does not move the table out of its insert.
            const QSignalBlocker block(ConflictDBG);
            ConflictDBG->insertRow(r);
            ConflictDBG->setItem(r, 0, new QTableWidgetItem(Q(rtl::AnsiUpperCase(Maint.ConfLastClient))));
            ConflictDBG->setItem(r, 1, new QTableWidgetItem(Q(rtl::AnsiUpperCase(Maint.ConfLastMatter))));
            editRow_ = r;
            inserting_ = true;
            // With a client known, typing starts at Last Name, column 2; with none it starts at
            // Client, column 0.
            ConflictDBG->setCurrentCell(r, rtl::Trim(Maint.ConfLastClient).empty() ? 0 : 2);
            break;
        }
        case NavigateBtn::Delete: {
            const int r = current;
            // The row being inserted is refused here, as it has no record to delete; Cancel takes
            // it away.
            if (r < 0 || r >= static_cast<int>(rows_.size())) return;
            if (Maint.ConfCopyMode != conflict::ccNone) {
                ui::ShowMessage("Please do not modify the conflict list while in " +
                                conflict::ConfModeWords[Maint.ConfCopyMode] + ".");
                return;
            }
            if (ui::MessageDlg("Delete this record?", ui::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
            const conflict::TConflictMaint::TRowChange change =
                Maint.DeleteShownRow(rows_[static_cast<std::size_t>(r)]);
            conflict::TConflictMaint::TellRowChange(change, true);
            // Done whatever the outcome: RefreshRow looks at the file and takes the row out if the
            // record has gone, or shows it as it stands if not.
            RefreshRow(r);
            break;
        }
        case NavigateBtn::Post: PostRow(); break;
        case NavigateBtn::Cancel:
            if (t.State() != titan::TDataSetState::dsBrowse) t.Cancel();
            editRow_ = -1;
            inserting_ = false;
            // FillGrid puts the grid on the record the table stands on, so the table is positioned
            // first. The user comes back near the client and matter last worked with, not at the
            // top of the file.
            t.FindNearest({conflict::LeftIn(rtl::Trim(Maint.ConfLastClient), 7),
                           conflict::RightIn(rtl::Trim(Maint.ConfLastMatter), 7)});
            FillGrid();
            break;
        case NavigateBtn::Refresh:
            t.Refresh();
            FillGrid();
            break;
    }
}

// Reads the whole table into the grid and rows_, which grow by one row together so that their
// indexes agree. A table that is closed or not in browse leaves both empty. The table's current
// record is remembered and made current again afterwards.
void TConfF::FillGrid() {
    titan::TTable& t = Maint.Conflict4TB;
    // Both measures are needed: the blocker silences the grid itself, and filling_ stops the
    // selection handler, whose signal comes from the selection model.
    filling_ = true;
    const QSignalBlocker block(ConflictDBG);
    ConflictDBG->setRowCount(0);
    rows_.clear();
    if (t.Active() && t.State() == titan::TDataSetState::dsBrowse) {
        const titan::TBookmark current = t.GetBookmark();
        int currentRow = -1;
        for (t.First(); !t.Eof(); t.Next()) {
            const int r = ConflictDBG->rowCount();
            ConflictDBG->insertRow(r);
            for (int c = 0; c < ConflictDBG->columnCount(); ++c)
                ConflictDBG->setItem(r, c, new QTableWidgetItem(Q(t.FieldByName(kColumns[c].field).AsString())));
            rows_.push_back(conflict::TConflictRow::Current(t));
            if (current.valid && rows_.back().Bookmark.address == current.address) currentRow = r;
        }
        if (currentRow >= 0) {
            // The reading loop has left the table at its end, so it is taken back to the
            // remembered record. NoUpdate makes the row current without selecting it. If that
            // record is no longer there, the table goes to the first one and the grid is left with
            // no current row.
            t.GotoBookmark(rows_[static_cast<std::size_t>(currentRow)].Bookmark);
            ConflictDBG->setCurrentCell(currentRow, 0, QItemSelectionModel::NoUpdate);
        } else if (!rows_.empty()) {
            t.First();
        }
    }
    filling_ = false;
    ColourRows();
}

// Brings one row into line with the file without reading all the others, which keeps the place and
// the text of the rest.
void TConfF::RefreshRow(int row) {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    titan::TTable& t = Maint.Conflict4TB;
    conflict::TConflictRow& shown = rows_[static_cast<std::size_t>(row)];
    filling_ = true;
    const QSignalBlocker block(ConflictDBG);
    // RowNow reports how the record stands and also moves the table to it, which is what ShowRow
    // relies on.
    if (conflict::RowNow(t, shown) == conflict::TRowNow::Deleted) {
        ConflictDBG->removeRow(row);
        rows_.erase(rows_.begin() + row);
        // The table stands on the row that took its place, as the grid's current row does.
        const int next = std::min(row, static_cast<int>(rows_.size()) - 1);
        if (next >= 0) conflict::RowNow(t, rows_[static_cast<std::size_t>(next)]);
    } else {
        ShowRow(row);
    }
    filling_ = false;
    ColourRows();
}

// Shows the record the table stands on, so the caller must have placed the table on this row's
// record first. The new cells have no colours; both callers run ColourRows afterwards.
void TConfF::ShowRow(int row) {
    titan::TTable& t = Maint.Conflict4TB;
    rows_[static_cast<std::size_t>(row)] = conflict::TConflictRow::Current(t);
    const QSignalBlocker block(ConflictDBG);
    for (int c = 0; c < ConflictDBG->columnCount(); ++c)
        ConflictDBG->setItem(row, c, new QTableWidgetItem(Q(t.FieldByName(kColumns[c].field).AsString())));
}

// Moves the grid to the record a search has found. It is the counterpart of the handler that moves
// the table after the grid. While the table is in edit nothing is moved.
void TConfF::GridFollowsTable() {
    titan::TTable& t = Maint.Conflict4TB;
    if (!t.Active() || t.State() != titan::TDataSetState::dsBrowse) return;
    const titan::TBookmark at = t.GetBookmark();
    const int number = at.valid ? t.FieldByName("Auto").AsInteger() : 0;
    // Address and Auto must both agree: a row read earlier may have the same address although
    // another record lies there now.
    const auto shown = std::find_if(rows_.begin(), rows_.end(), [&at, number](const conflict::TConflictRow& r) {
        return r.Bookmark.address == at.address && r.Auto == number;
    });
    // A record the grid does not show (another station added it since, or it took the
    // place of one deleted): the rows again from the file.
    if (!at.valid || shown == rows_.end()) {
        FillGrid();
        return;
    }
    const int row = static_cast<int>(shown - rows_.begin());
    // Raised so that the change of current row does not send the table back to the bookmark it
    // already stands on.
    filling_ = true;
    // The row it stands on as the file holds it now; the others as they were read.
    if (!(conflict::TConflictRow::Current(t).Entry == shown->Entry)) {
        ShowRow(row);
        ColourRows();
    }
    // NoUpdate keeps the search from selecting the row, which would add it to Maint.Selection.
    ConflictDBG->setCurrentCell(row, 0, QItemSelectionModel::NoUpdate);
    ConflictDBG->scrollToItem(ConflictDBG->item(row, 0));
    filling_ = false;
}

int TConfF::RowCount() const { return ConflictDBG->rowCount(); }

// A cell that was never made, as in a row just inserted, reads as empty text.
std::string TConfF::CellText(int row, int column) const {
    const QTableWidgetItem* item = ConflictDBG->item(row, column);
    return item ? S(item->text()) : std::string();
}

void TConfF::SelectRows(const std::vector<int>& rows) {
    ConflictDBG->clearSelection();
    for (int r : rows)
        ConflictDBG->selectionModel()->select(ConflictDBG->model()->index(r, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

QAbstractButton* TConfF::NavigatorButton(NavigateBtn button) const {
    return navigator_[static_cast<std::size_t>(button)];
}

void TConfF::About1Click() {
    FormInitOk = false;
    TAboutqvF about(this);
    if (FormInitOk) ui::ShowModal(about);
}

void TConfF::ColourRows() {
    const bool selecting = Maint.ConfCopyMode != conflict::ccNone || Maint.ConfDeleteMode;
    // Colours are no edit: the grid must not take them for typing.
    const QSignalBlocker block(ConflictDBG);
    const QPalette& palette = ConflictDBG->palette();
    for (int r = 0; r < ConflictDBG->rowCount(); ++r)
        for (int c = 0; c < ConflictDBG->columnCount(); ++c) {
            QTableWidgetItem* item = ConflictDBG->item(r, c);
            if (item == nullptr) continue;
            if (selecting) {
                // An empty value takes the colour off the cell, so the view's own colours apply
                // while rows are being chosen.
                item->setData(Qt::BackgroundRole, QVariant());
                item->setData(Qt::ForegroundRole, QVariant());
            } else {
                // Odd rows (counted from 1) light, even rows the window's colour.
                item->setBackground(palette.color(r % 2 == 0 ? QPalette::Midlight : QPalette::Base));
                item->setForeground(QColor(Qt::black));
            }
        }
}

void TConfF::CopyToClientDBLUCExit() {
    // On the way to the exit button, or with the panel already hidden, the code is not checked, so
    // the user can leave with a half-typed client.
    if (ExitCopyMoveBB->hasFocus() || !CopyGB->isVisible()) return;
    const conflict::TCopyTarget::TClientExit r = CopyTarget.CopyToClientExit(S(CopyToClientDBLUC->text()));
    if (r.refocus) {
        CopyToClientDBLUC->setFocus();
        return;
    }
    if (!r.clientLabel.empty()) CopyToClientL->setText(Q(r.clientLabel));
    // Read after CopyToClientExit has dealt with the client and before the matter's text is set,
    // so that the list is in place when the text arrives.
    CopyToMatterDBLUC->SetRows(conflict::LookupRows(DM.Case2TB, conflict::TLookupList::Matters));
    // A separate flag tells whether to set the text, because an empty text can itself be the value
    // to set.
    if (r.matterTextSet) CopyToMatterDBLUC->setText(Q(r.matterText));
    CopyToClientDBLUC->Matching.SetLookUpValues(true);
}

// Coming back to the client means the target may change, so the matter and its label from the
// earlier choice are dropped.
void TConfF::CopyToClientDBLUCEnter() {
    CopyToMatterDBLUC->ClearText();
    CopyToMatterL->clear();
}

void TConfF::CopyToMatterDBLUCExit() {
    if (ExitCopyMoveBB->hasFocus() || !CopyGB->isVisible()) return;
    const conflict::TCopyTarget::TMatterExit r =
        CopyTarget.CopyToMatterExit(S(CopyToClientDBLUC->text()), S(CopyToMatterDBLUC->text()));
    if (!r.matterLabel.empty()) CopyToMatterL->setText(Q(r.matterLabel));
    // The answer names the control to go back to by its object name, so renaming either look-up
    // means changing CopyToMatterExit as well. Any other answer, an empty one included, leaves the
    // focus where the user took it.
    if (r.focus == "CopyToClientDBLUC") CopyToClientDBLUC->setFocus();
    else if (r.focus == "CopyToMatterDBLUC") CopyToMatterDBLUC->setFocus();
    else CopyToMatterDBLUC->Matching.SetLookUpValues(true);
}
