/*
 * Edits the general ledger control settings: a first tab for the package and its options, and four
 * tabs whose grids give accounts, journal and allocation by slot. The first showing loads
 * control_, and PageControl1Change settles the page being left before PrepareGrid builds and fills
 * the next. Page() is the tab in front and page_ the page last entered; saving and reading cells
 * go by Page(), so the two must agree while a page is saved. changed_ and the snapshot
 * loadedCells_ tell whether something is unsaved, and filling_ keeps the program's own writes from
 * counting as changes.
 */
#include "ledger/forms/GlCtrlu.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/QvGlobals.h"
#include "core/UserRights.h"
#include "core/forms/FormKit.h"
#include "ledger/GlAllocations.h"
#include "ledger/forms/FormParts.h"
#include "ledger/forms/GlAllou.h"
#include "ledger/forms/LedgerForms.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"

namespace {

constexpr int kEditRight = 33;
QString Q(const std::string& s) { return rtl::ToQString(s); }

// Indexed by page: 0 is the general information, which has no grid, and 1 to 4 are the grid pages.
const char* const kGridNames[] = {"", "IncurredSG", "FeeCostSG", "FinChgSG", "TrustSG"};
const char* const kTabNames[] = {"GenInfoTS", "IncurTS", "FeeCostTS", "FinChgTS", "TrustTS"};
const char* const kTabCaptions[] = {"General Information", "Incurred Fees && Costs", "Fee && Cost Billings && Receipts",
                                    "Billings && Receipts", "Trust && Unallocated"};

const char* const kCopyItems[] = {"debit account number", "credit account number", "debit and credit account number",
                                  "journal name", "allocation code", "ALL item"};

}  // namespace

TGlCtrlF::TGlCtrlF(QWidget* owner) : QDialog(owner) {
    Build();
    FormInitOk = true;
}

TGlCtrlF::~TGlCtrlF() = default;

void TGlCtrlF::Build() {
    setObjectName("GlCtrlF");
    MainMenu1 = ledgerforms::MenuBar(*this);
    QMenu* file = MainMenu1->addMenu("&File");
    SaveMI = ledgerforms::Item(*file, "&Save", "SaveMI");
    Exit1 = ledgerforms::Item(*file, "E&xit", "Exit1");
    QMenu* edit = MainMenu1->addMenu("&Edit");
    SelectGLpackage1 = ledgerforms::Item(*edit, "Select GL package", "SelectGLpackage1");
    BlankAllMI = ledgerforms::Item(*edit, "Blank all items on this page", "BlankAllMI");
    CopyItems.push_back(nullptr);
    for (int tag = 1; tag <= 6; ++tag) {
        QAction* a = edit->addAction(Q(std::string("Copy 1st ") + kCopyItems[tag - 1] + " to all"));
        a->setObjectName(QStringLiteral("Copy%1MI").arg(tag));
        CopyItems.push_back(a);
        connect(a, &QAction::triggered, this, ui::GuardedSlot([this, tag] { CopyDbtoallClick(tag); }));
    }
    ShowAlloDetailMI = ledgerforms::Item(*edit, "Display allocation details", "ShowAlloDetailMI");
    ledgerforms::AddHelpMenu(*MainMenu1, *this);

    auto* page = new QVBoxLayout(this);
    page->setMenuBar(MainMenu1);
    page->setContentsMargins(8, 8, 8, 8);
    SaveSB = new QPushButton("Save", this);
    SaveSB->setObjectName("SaveSB");
    ChangePackageSB = new QPushButton("Change GL package", this);
    ChangePackageSB->setObjectName("ChangePackageSB");
    ExitBB = new QPushButton("Exit", this);
    ExitBB->setObjectName("ExitBB");
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    auto* panel = new QHBoxLayout;
    panel->addWidget(SaveSB);
    panel->addWidget(ChangePackageSB);
    panel->addWidget(ExitBB);
    panel->addSpacing(20);
    panel->addWidget(Label1, 1);
    page->addLayout(panel);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    auto* gen = new QWidget;
    gen->setObjectName(kTabNames[0]);
    auto* genLayout = new QVBoxLayout(gen);
    PackageGB = new QGroupBox(" Which GL package do you use? ", gen);
    PackageGB->setObjectName("PackageGB");
    PackageCB = new QComboBox(PackageGB);
    PackageCB->setObjectName("PackageCB");
    // The list keeps the order of gl::Packages, so a position in the box is the package index that
    // ChoosePackage takes and PackageIndex gives back.
    for (const gl::Package& p : gl::Packages()) PackageCB->addItem(QString::fromLatin1(p.name));
    // Adding to an empty combo box selects its first entry; this undoes that, so no package looks
    // chosen.
    PackageCB->setCurrentIndex(-1);
    (new QVBoxLayout(PackageGB))->addWidget(PackageCB);
    JournalGB = new QGroupBox(" Journal name/number for all accounts", gen);
    JournalGB->setObjectName("JournalGB");
    JournalEB = new QLineEdit(JournalGB);
    JournalEB->setObjectName("JournalEB");
    JournalEB->setToolTip("If journal # is the same for all accounts, enter it here.");
    (new QVBoxLayout(JournalGB))->addWidget(JournalEB);
    CompanyGB = new QGroupBox(" Company Number ", gen);
    CompanyGB->setObjectName("CompanyGB");
    CompanySE = new QSpinBox(CompanyGB);
    CompanySE->setObjectName("CompanySE");
    // This raises the box from its initial 0 to 1; valueChanged is connected further down, so it
    // does not count as a change.
    CompanySE->setRange(1, 99);
    (new QVBoxLayout(CompanyGB))->addWidget(CompanySE);
    SubAcctCB = new QCheckBox("Do you use sub-accounts?", gen);
    SubAcctCB->setObjectName("SubAcctCB");
    AutoNumberCB = new QCheckBox("Automatically number the batches?", gen);
    AutoNumberCB->setObjectName("AutoNumberCB");
    for (QWidget* w : std::initializer_list<QWidget*>{PackageGB, JournalGB, CompanyGB, SubAcctCB, AutoNumberCB})
        genLayout->addWidget(w, 0, Qt::AlignLeft);
    genLayout->addStretch();
    PageControl1->addTab(gen, kTabCaptions[0]);
    for (int p = 1; p <= 4; ++p) PageControl1->addTab(BuildGrid(p), kTabCaptions[p]);
    // Every tab's caption in view, whatever the screen's fonts.
    PageControl1->setMinimumWidth(
        std::max(PageControl1->tabBar()->sizeHint().width() + 8, PageControl1->minimumSizeHint().width()));
    page->addWidget(PageControl1, 1);
    forms::IgnoreMouseWheel(*this);

    // activated comes from the user's choice and not from setCurrentIndex, so PrepareGenInfo can
    // set the box without coming back here.
    connect(PackageCB, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { ui::Guarded([this, index] { PackageCBChange(index); }); });
    connect(JournalEB, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Capitals are forced from package index 2 on; lower indexes keep the case as typed.
        // setText does not emit textEdited, so the handler does not repeat.
        if (control_.PackageIndex() >= 2 && text != text.toUpper()) JournalEB->setText(text.toUpper());
        SetChanged();
    });
    // These signals also come when the program sets the values, which SetChanged ignores while
    // filling_ is up.
    connect(CompanySE, qOverload<int>(&QSpinBox::valueChanged), this, [this] { SetChanged(); });
    for (QCheckBox* c : {SubAcctCB, AutoNumberCB}) connect(c, &QCheckBox::toggled, this, [this] { SetChanged(); });
    connect(SaveSB, &QPushButton::clicked, this, ui::GuardedSlot([this] { SaveSBClick(); }));
    connect(SaveMI, &QAction::triggered, this, ui::GuardedSlot([this] { SaveSBClick(); }));
    connect(ExitBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { ExitBBClick(); }));
    connect(Exit1, &QAction::triggered, this, ui::GuardedSlot([this] { ExitBBClick(); }));
    connect(ChangePackageSB, &QPushButton::clicked, this, ui::GuardedSlot([this] { ChangePackageSBClick(); }));
    connect(SelectGLpackage1, &QAction::triggered, this, ui::GuardedSlot([this] { ChangePackageSBClick(); }));
    connect(BlankAllMI, &QAction::triggered, this, ui::GuardedSlot([this] { BlankAllMIClick(); }));
    connect(ShowAlloDetailMI, &QAction::triggered, this, ui::GuardedSlot([this] {
                if (Page() < 1) return;
                const int slot = gl::SlotOfRow(Page(), Grids[static_cast<std::size_t>(Page())]->currentRow());
                if (slot > 0 && DetailButton(slot) && DetailButton(slot)->isEnabled()) Incur1BBClick(slot);
            }));
    // Connected after the tabs are added, since adding the first one already changes the current
    // tab.
    connect(PageControl1, &QTabWidget::currentChanged, this,
            [this](int index) { ui::Guarded([this, index] { PageControl1Change(index); }); });
    SaveSB->setEnabled(false);
    SaveMI->setEnabled(false);
}

// Makes the lasting parts of one grid page: the empty grid, its editor and a detail button for
// each slot. The cells, the titles and the allocation boxes depend on the package and are made by
// PrepareGrid whenever the page is entered.
QWidget* TGlCtrlF::BuildGrid(int page) {
    auto* tab = new QWidget;
    tab->setObjectName(kTabNames[page]);
    auto* layout = new QVBoxLayout(tab);
    const std::vector<gl::PageRow>& rows = gl::PageRows(page);
    // Entry 0 of PageRows gets no grid row, so row r of that list stands at grid row r - 1. The
    // five columns are provisional, as PrepareGrid sets the count.
    auto* grid = new QTableWidget(static_cast<int>(rows.size()) - 1, 5, tab);
    grid->setObjectName(kGridNames[page]);
    // Typed text: at most the column's characters, in capitals.
    grid->setItemDelegate(new ledgerforms::TCapitalsDelegate(
        [this](int column) {
            // control_ is asked when an editor opens, so the limits follow a package chosen after
            // the grid was built. The journal column is allocCol - 1, for instance 3 when allocCol
            // is 4.
            return column == control_.AllocCol() - 1 ? control_.JournalLength() : control_.TypingLimit();
        },
        grid));
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grid->setMinimumSize(560, 360);
    Grids[static_cast<std::size_t>(page)] = grid;
    // One detail button a data row, beside the grid.
    auto* row = new QHBoxLayout;
    row->addWidget(grid, 1);
    auto* buttons = new QVBoxLayout;
    for (int slot = 1; slot <= gl::SlotCount(page); ++slot) {
        // Slots count from 1 on each page and categories run on from the page's first: slot 3 is
        // category FirstCategory(page) + 2.
        const int category = gl::FirstCategory(page) + slot - 1;
        auto* details =
            new QPushButton(Q(gl::GroupWords[static_cast<std::size_t>(gl::GroupIndexOf(category))] + " " +
                              gl::KindWords[static_cast<std::size_t>(gl::KindIndexOf(category))] + "..."),
                            tab);
        details->setObjectName(QStringLiteral("Incur%1BB").arg(slot));
        details->setToolTip("Press to view/edit allocation details");
        details->setEnabled(false);
        buttons->addWidget(details);
        DetailButtons[static_cast<std::size_t>(page)].push_back(details);
        connect(details, &QPushButton::clicked, this, ui::GuardedSlot([this, slot] { Incur1BBClick(slot); }));
    }
    buttons->addStretch();
    row->addLayout(buttons);
    layout->addLayout(row);
    connect(grid, &QTableWidget::itemChanged, this, [this] {
        if (!filling_) SetChanged();
    });
    connect(grid, &QTableWidget::cellClicked, this, [this](int, int) {
        if (!CanEdit()) {
            ui::MessageDlg(NoAccessMsg, ui::mtInformation, {ui::mbOK});
            ExitBB->setFocus();
        }
    });
    return tab;
}

// A window can get more than one show event; activated_ lets the load run at the first only, so
// later ones do not overwrite what was typed.
void TGlCtrlF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (activated_) return;
    activated_ = true;
    ui::Guarded([this] { FormActivate(); });
}

bool TGlCtrlF::CanEdit() const { return !RightRefused(FileRights, kEditRight); }

void TGlCtrlF::FormActivate() {
    setWindowTitle(Q("Quorvant  General Ledger Control File    " + DataPath + "       WSID = " + Wsid.str()));
    PageControl1->setCurrentIndex(0);
    loaded_ = control_.Load();
    PrepareGenInfo();
    if (!loaded_) PackageCB->setFocus();
    changed_ = false;
    SaveSB->setEnabled(false);
    SaveMI->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{PackageCB, JournalEB, CompanySE, SubAcctCB, AutoNumberCB})
        w->setEnabled(CanEdit());
    // The page commands are the grid pages'.
    for (QAction* a : {BlankAllMI, ShowAlloDetailMI}) a->setEnabled(false);
    for (std::size_t tag = 1; tag < CopyItems.size(); ++tag) CopyItems[tag]->setEnabled(false);
}

int TGlCtrlF::Page() const { return PageControl1->currentIndex(); }

void TGlCtrlF::SetChanged() {
    if (filling_) return;
    changed_ = true;
    SaveSB->setEnabled(true);
    SaveMI->setEnabled(true);
}

// Brings the general tab into line with control_. It also serves to undo a choice in the package
// box that was refused, since the box is set back to the package control_ still holds.
void TGlCtrlF::PrepareGenInfo() {
    const int package = control_.PackageIndex();
    filling_ = true;
    const QSignalBlocker quiet(PackageCB);
    PackageCB->setCurrentIndex(package);
    const bool any = package >= 0;
    const gl::Package* p = any ? &gl::Packages()[static_cast<std::size_t>(package)] : nullptr;
    CompanyGB->setVisible(p && p->asksCompany);
    CompanySE->setValue(control_.Company());
    SubAcctCB->setVisible(p && p->asksSubAccounts);
    SubAcctCB->setChecked(control_.SubAccounts());
    AutoNumberCB->setVisible(p && p->asksBatch);
    AutoNumberCB->setChecked(control_.AutoNumber());
    JournalGB->setVisible(any);
    // The limit goes before the text, because a line edit cuts what it is given to the limit in
    // force.
    JournalEB->setMaxLength(control_.JournalLength());
    JournalEB->setText(Q(control_.JournalAll()));
    Label1->setText(p ? QString::fromLatin1(p->name) : QString());
    for (int page = 1; page <= 4; ++page) PageControl1->setTabEnabled(page, any);
    filling_ = false;
}

// The box already shows the new entry when this runs, so a user without the right, or a refusal by
// ChoosePackage, leads to PrepareGenInfo to put the box back.
void TGlCtrlF::PackageCBChange(int package) {
    if (!CanEdit()) {
        ui::MessageDlg(NoAccessMsg, ui::mtInformation, {ui::mbOK});
        PrepareGenInfo();
        return;
    }
    if (!control_.ChoosePackage(package)) {
        PrepareGenInfo();
        return;
    }
    loaded_ = true;
    PrepareGenInfo();
    SetChanged();
}

void TGlCtrlF::ChangePackageSBClick() {
    if (!CanEdit()) {
        ui::MessageDlg(NoAccessMsg, ui::mtInformation, {ui::mbOK});
        return;
    }
    if (ui::MessageDlg("Do you want to change your GL package?", ui::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
    // Moving to the first tab from a grid page runs PageControl1Change, which asks about unsaved
    // changes. The package itself changes later, in PackageCBChange, when an entry is picked.
    PageControl1->setCurrentIndex(0);
    PackageCB->setFocus();
    PackageCB->showPopup();
}

// Checks the journal entry first and then hands the tab's values to control_. On either failure
// changed_ and the Save controls stay as they were.
bool TGlCtrlF::SaveGenInfoPage() {
    if (!control_.EditGenInfo(rtl::FromQString(JournalEB->text()))) {
        JournalEB->setFocus();
        return false;
    }
    TGlControl::TGenInfo info;
    info.journal = rtl::FromQString(JournalEB->text());
    info.company = CompanySE->value();
    info.subAccounts = SubAcctCB->isChecked();
    info.autoNumber = AutoNumberCB->isChecked();
    if (!control_.SaveGenInfo(info)) return false;
    changed_ = false;
    SaveSB->setEnabled(false);
    SaveMI->setEnabled(false);
    return true;
}

bool TGlCtrlF::SaveSBClick() {
    const int page = Page();
    if (page == 0) return SaveGenInfoPage();
    const std::vector<TGlCells> cells = PageCells();
    // A result above 0 is the slot with the bad entry; RowOfSlot counts from 1 and the grid from
    // 0, hence the - 1.
    if (const int bad = control_.EditGrids(page, cells); bad > 0) {
        Grids[static_cast<std::size_t>(page)]->setCurrentCell(gl::RowOfSlot(page, bad) - 1, 1);
        return false;
    }
    if (!control_.SavePage(page, cells)) return false;
    changed_ = false;
    SaveSB->setEnabled(false);
    SaveMI->setEnabled(false);
    // Shows the page as it is now stored and takes a new snapshot, without which PageChanged would
    // still compare with the cells from before the save.
    FillStringGrid();
    return true;
}

// The cells are compared as well as the flag, so a difference from the last load counts even when
// changed_ is down. On page 0 only the flag counts.
bool TGlCtrlF::PageChanged() const {
    return changed_ || (page_ >= 1 && PageCells() != loadedCells_);
}

// True means the page may be left: nothing was unsaved, Yes saved it, or No gave the changes up.
// Cancel and a failed save give false.
bool TGlCtrlF::LeavePage(bool canReload) {
    if (!PageChanged()) return true;
    const ui::ModalResult answer =
        ui::MessageDlg("Save changes?", ui::mtConfirmation, {ui::mbYes, ui::mbNo, ui::mbCancel});
    if (answer == ui::mrYes) return SaveSBClick();
    // Giving up the changes on a grid page is possible because PrepareGrid loads its cells again
    // at the next entry.
    if (answer == ui::mrNo && (page_ >= 1 || canReload)) {
        changed_ = false;
        SaveSB->setEnabled(false);
        SaveMI->setEnabled(false);
        return true;
    }
    return false;
}

// Runs when the tab has already moved. It puts the old tab back, settles that page and only then
// moves on, so each early return leaves the user where they were. The signal blockers keep
// setCurrentIndex from calling this again.
void TGlCtrlF::PageControl1Change(int index) {
    if (index == page_) return;
    const int left = page_;
    {
        // The page being left is still the active one while it is saved.
        const QSignalBlocker quiet(PageControl1);
        PageControl1->setCurrentIndex(left);
    }
    bool leave = true;
    // On the first tab No stays on the page just as Cancel does: only Yes, or nothing changed,
    // goes on to the save.
    if (left == 0) {
        // The general information is saved whenever its page is left, asked or not, so
        // that a new package's control file is whole.
        if (changed_ && ui::MessageDlg("Save changes?", ui::mtConfirmation, {ui::mbYes, ui::mbNo, ui::mbCancel}) !=
                            ui::mrYes)
            return;
        // Without the right to change the file it is only looked at.
        leave = control_.PackageIndex() < 0 || !CanEdit() || SaveGenInfoPage();
    } else {
        leave = LeavePage(true);
    }
    if (!leave) return;
    const QSignalBlocker quiet(PageControl1);
    PageControl1->setCurrentIndex(index);
    // The tab and page_ move together before PrepareGrid, which fills the grid through Page().
    page_ = index;
    const bool grid = index >= 1;
    for (QAction* a : {BlankAllMI, ShowAlloDetailMI}) a->setEnabled(grid && CanEdit());
    // Tag 4 copies only the journal, so it is off while a common journal name is set.
    for (std::size_t tag = 1; tag < CopyItems.size(); ++tag)
        CopyItems[tag]->setEnabled(grid && CanEdit() && (tag != 4 || control_.JournalAll().empty()));
    if (grid) PrepareGrid(index);
}

// Rebuilds a grid page for the current package. Column 0 is the row label, columns 1 to allocCol -
// 1 are typed cells ending with the journal, and column allocCol is the allocation box. With
// allocCol 4 the columns are label, debit, credit, journal and allocation; with 6 the debit and
// the credit take two columns each.
void TGlCtrlF::PrepareGrid(int page) {
    QTableWidget* grid = Grids[static_cast<std::size_t>(page)];
    const int allocCol = control_.AllocCol();
    filling_ = true;
    grid->clear();
    grid->setColumnCount(allocCol + 1);
    QStringList titles{""};
    for (const std::string& t : gl::ColumnTitles(control_.PackageIndex(), control_.SubAccounts())) titles << Q(t);
    grid->setHorizontalHeaderLabels(titles);
    const std::vector<gl::PageRow>& rows = gl::PageRows(page);
    const std::vector<int> offered = gl::ChoicesOffered(page);
    for (int r = 1; r < static_cast<int>(rows.size()); ++r) {
        auto* label = new QTableWidgetItem(Q(rows[static_cast<std::size_t>(r)].label));
        label->setFlags(Qt::ItemIsEnabled);
        grid->setItem(r - 1, 0, label);
        // Slot 0 marks a row without accounts of its own: it gets no editable cell, no box and the
        // button colour as background.
        const int slot = gl::SlotOfRow(page, r);
        for (int c = 1; c <= allocCol; ++c) {
            auto* item = new QTableWidgetItem;
            const bool editable = slot > 0 && c < allocCol && CanEdit() &&
                                  (c != allocCol - 1 || control_.JournalAll().empty());
            item->setFlags(editable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::ItemIsEnabled);
            if (slot == 0) item->setBackground(palette().button());
            grid->setItem(r - 1, c, item);
        }
        if (slot == 0) continue;
        auto* choice = new QComboBox;
        choice->setObjectName(QStringLiteral("AlloChoice%1CB").arg(slot));
        // The choice number goes along as item data, because a position in the offered list need
        // not equal that number.
        for (int k : offered) choice->addItem(Q(gl::ChoiceLabels[static_cast<std::size_t>(k)]), k);
        choice->setEnabled(CanEdit());
        grid->setCellWidget(r - 1, allocCol, choice);
        connect(choice, qOverload<int>(&QComboBox::activated), this, [this, slot, choice](int index) {
            ui::Guarded([this, slot, choice, index] { AlloChoice1CBClick(slot, choice->itemData(index).toInt()); });
        });
    }
    grid->resizeColumnsToContents();
    filling_ = false;
    // filling_ has to be down again by now: SetSlotCells clears it at its end instead of restoring
    // it, so it must not run inside another filling. The items and boxes must exist too, as it
    // skips missing ones.
    FillStringGrid();
    grid->setCurrentCell(gl::RowOfSlot(page, 1) - 1, 1);
}

// Null on the general tab or where no box was placed; callers test for it.
QComboBox* TGlCtrlF::ChoiceBox(int slot) const {
    if (Page() < 1) return nullptr;
    QTableWidget* grid = Grids[static_cast<std::size_t>(Page())];
    return qobject_cast<QComboBox*>(grid->cellWidget(gl::RowOfSlot(Page(), slot) - 1, control_.AllocCol()));
}

QPushButton* TGlCtrlF::DetailButton(int slot) const {
    if (Page() < 1 || slot < 1 || slot > gl::SlotCount(Page())) return nullptr;
    return DetailButtons[static_cast<std::size_t>(Page())][static_cast<std::size_t>(slot - 1)];
}

// cells must reach index allocCol, where the label of the allocation choice stands after the typed
// cells. A choice the box does not offer makes findData return -1, which leaves the box without a
// selection.
void TGlCtrlF::SetSlotCells(int slot, const TGlCells& cells) {
    QTableWidget* grid = Grids[static_cast<std::size_t>(Page())];
    const int row = gl::RowOfSlot(Page(), slot) - 1;
    const int allocCol = control_.AllocCol();
    filling_ = true;
    for (int c = 1; c < allocCol; ++c)
        if (QTableWidgetItem* item = grid->item(row, c)) item->setText(Q(cells[static_cast<std::size_t>(c)]));
    const int choice = gl::ChoiceOfLabel(cells[static_cast<std::size_t>(allocCol)]);
    if (QComboBox* box = ChoiceBox(slot)) {
        const QSignalBlocker quiet(box);
        box->setCurrentIndex(box->findData(choice));
    }
    if (QPushButton* b = DetailButton(slot)) b->setEnabled(choice > 0);
    filling_ = false;
}

// The counterpart of SetSlotCells: index 0 stays empty, the typed cells are trimmed, and index
// allocCol gets the label of the box's choice. A box with nothing selected reads as choice 0.
TGlCells TGlCtrlF::SlotCells(int slot) const {
    const int allocCol = control_.AllocCol();
    TGlCells cells(static_cast<std::size_t>(allocCol + 1));
    if (Page() < 1) return cells;
    QTableWidget* grid = Grids[static_cast<std::size_t>(Page())];
    const int row = gl::RowOfSlot(Page(), slot) - 1;
    for (int c = 1; c < allocCol; ++c)
        if (QTableWidgetItem* item = grid->item(row, c)) cells[static_cast<std::size_t>(c)] = rtl::Trim(rtl::FromQString(item->text()));
    if (QComboBox* box = ChoiceBox(slot))
        cells[static_cast<std::size_t>(allocCol)] = gl::ChoiceLabels[static_cast<std::size_t>(std::max(0, box->currentData().toInt()))];
    return cells;
}

std::vector<TGlCells> TGlCtrlF::PageCells() const {
    std::vector<TGlCells> cells;
    for (int slot = 1; slot <= gl::SlotCount(Page()); ++slot) cells.push_back(SlotCells(slot));
    return cells;
}

void TGlCtrlF::FillStringGrid() {
    if (Page() < 1) return;
    loadedCells_ = control_.LoadPage(Page());
    for (std::size_t s = 0; s < loadedCells_.size(); ++s) SetSlotCells(static_cast<int>(s) + 1, loadedCells_[s]);
    // The snapshot is read back from the grid and not kept as loaded, since reading trims: a
    // stored " 100" reads as "100" and would otherwise count as a change at once.
    loadedCells_ = PageCells();
}

// The code is put into control_ as soon as the change is confirmed, before the page is saved; a
// refusal sets the box back to the stored choice. Picking choice 0 over a stored blank asks
// nothing, as both stand for no choice.
void TGlCtrlF::AlloChoice1CBClick(int slot, int choice) {
    const int category = gl::FirstCategory(Page()) + slot - 1;
    const char now = gl::ChoiceChars[static_cast<std::size_t>(choice)];
    const char stored = control_.CategoryCodes()[static_cast<std::size_t>(category)];
    const int old = std::max(0, gl::ChoiceOfChar(stored));
    if (now != stored && !(choice == 0 && stored == ' ')) {
        if (ui::MessageDlg("You are changing the allocation code \r\rFrom  " + gl::ChoiceLabels[static_cast<std::size_t>(old)] +
                               "\r\r  To  " + gl::ChoiceLabels[static_cast<std::size_t>(choice)] + "\r\rIs this okay?",
                           ui::mtConfirmation, ui::mbYesNo) == ui::mrYes) {
            control_.SetCategoryCode(category, now);
            SetChanged();
        } else if (QComboBox* box = ChoiceBox(slot)) {
            const QSignalBlocker quiet(box);
            box->setCurrentIndex(box->findData(old));
        }
    }
    // Read from the box again, since a refusal may have put the old choice back.
    if (QPushButton* b = DetailButton(slot)) b->setEnabled(ChoiceBox(slot) && ChoiceBox(slot)->currentData().toInt() > 0);
}

// Settles unsaved changes first, so that the detail form starts from the stored state; Cancel or a
// failed save opens nothing. Then it gathers the settings, the values and their rows and shows the
// form modally.
void TGlCtrlF::Incur1BBClick(int slot) {
    const int page = Page();
    if (page < 1) return;
    if (PageChanged()) {
        const ui::ModalResult answer =
            ui::MessageDlg("Save changes?", ui::mtConfirmation, {ui::mbYes, ui::mbNo, ui::mbCancel});
        if (answer == ui::mrCancel) return;
        if (answer == ui::mrYes && !SaveSBClick()) return;
        if (answer == ui::mrNo) {
            changed_ = false;
            FillStringGrid();
        }
    }
    // Read after the save or reload above, which may have changed the slot's cells; they become
    // the default row of the detail form.
    const TGlCells cells = SlotCells(slot);
    const int choice = gl::ChoiceOfLabel(cells[static_cast<std::size_t>(control_.AllocCol())]);
    // The reload can bring back a slot without an allocation, which has no details to show.
    if (choice == 0) return;
    TGlAllocation a;
    a.page = page;
    a.slot = slot;
    a.category = gl::FirstCategory(page) + slot - 1;
    a.choice = choice;
    a.package = control_.PackageIndex();
    a.journalAll = control_.JournalAll();
    a.journalLength = control_.JournalLength();
    a.typingLimit = control_.TypingLimit();
    a.subAccounts = control_.SubAccounts();
    a.allocCol = control_.AllocCol();
    const std::optional<std::vector<std::string>> values = AllocationValueList(control_.DM(), a);
    if (!values) return;
    std::vector<TGlAlloRow> rows = AllocationRows(control_.DM(), a, *values);
    if (rows.empty()) {
        const std::string word = gl::ValueWord(choice);
        ui::MessageDlg("You have no " + word + "s in the " + word +
                           " file and no previously entered items in the allocation section.",
                       ui::mtInformation, {ui::mbOK});
        return;
    }
    // Does by hand what ShowIfCreated does, because this constructor takes more than an owner.
    FormInitOk = false;
    TGlAlloF form(a, cells, std::move(rows), this);
    if (FormInitOk) ui::ShowModal(form);
    FillStringGrid();
}

void TGlCtrlF::BlankAllMIClick() {
    if (Page() < 1) return;
    if (ui::MessageDlg("You are about to delete all items on this page.\r\rAre you sure?", ui::mtConfirmation,
                       ui::mbYesNo) != ui::mrYes)
        return;
    const int allocCol = control_.AllocCol();
    for (int slot = 1; slot <= gl::SlotCount(Page()); ++slot) {
        TGlCells cells = SlotCells(slot);
        for (int c = 1; c < allocCol - 1; ++c) cells[static_cast<std::size_t>(c)].clear();
        // With a common journal name the journal cells are not editable, so they keep their text
        // here too.
        if (control_.JournalAll().empty()) cells[static_cast<std::size_t>(allocCol - 1)].clear();
        cells[static_cast<std::size_t>(allocCol)] = gl::ChoiceLabels[0];
        SetSlotCells(slot, cells);
    }
    SetChanged();
}

// Works as the copy in the detail form, with slot 1 as the source and one more column, the
// allocation. Tag 5 copies that column alone and tag 6 everything: columns 1 to 4 when allocCol is
// 4, columns 1 to 6 when it is 6.
void TGlCtrlF::CopyDbtoallClick(int tag) {
    if (Page() < 1 || tag < 1 || tag > 6) return;
    const int allocCol = control_.AllocCol();
    const bool four = allocCol == 6;
    std::vector<int> columns;
    const auto add = [&columns](std::initializer_list<int> cs) { columns.insert(columns.end(), cs); };
    if (tag == 1 || tag == 3 || tag == 6) four ? add({1, 2}) : add({1});
    if (tag == 2 || tag == 3 || tag == 6) four ? add({3, 4}) : add({2});
    if (tag == 4 || tag == 6) add({allocCol - 1});
    if (tag == 5 || tag == 6) add({allocCol});
    const TGlCells first = SlotCells(1);
    const std::string debit = four ? first[1] + " " + first[2] : first[1];
    const std::string credit = four ? first[3] + " " + first[4] : first[2];
    const std::string journal = first[static_cast<std::size_t>(allocCol - 1)];
    const std::string allocation = first[static_cast<std::size_t>(allocCol)];
    // For the allocation column blank means the label of choice 0; for the others it means empty
    // text.
    bool blank = true;
    for (int c : columns)
        if (c == allocCol ? allocation != gl::ChoiceLabels[0] : !first[static_cast<std::size_t>(c)].empty()) blank = false;
    const std::string item = kCopyItems[tag - 1];
    std::string preview;
    switch (tag) {
    case 1: preview = "Db#:  " + debit; break;
    case 2: preview = "Cr#:  " + credit; break;
    case 3: preview = "Db#:  " + debit + "\r" + "Cr#:  " + credit; break;
    case 4: preview = "Journal:  " + journal; break;
    case 5: preview = "Allocation code:  " + allocation; break;
    default:
        preview = "Db#:  " + debit + "\r" + "Cr#:  " + credit + "\r" + " Journal:  " + journal + "\r" +
                  " Allocation code:  " + allocation;
    }
    const std::string question = blank ? "You want all " + item + "s to be blank?"
                                       : "You want all " + item + "s to be made the same as the first?\r\r" + preview;
    if (ui::MessageDlg(question, ui::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
    for (int slot = 2; slot <= gl::SlotCount(Page()); ++slot) {
        TGlCells cells = SlotCells(slot);
        for (int c : columns) cells[static_cast<std::size_t>(c)] = first[static_cast<std::size_t>(c)];
        SetSlotCells(slot, cells);
        // A copied allocation goes into control_ as well, because setting the box from the program
        // does not run AlloChoice1CBClick.
        if (std::find(columns.begin(), columns.end(), allocCol) != columns.end())
            control_.SetCategoryCode(gl::FirstCategory(Page()) + slot - 1, control_.CodeOfCells(cells));
    }
    SetChanged();
}

void TGlCtrlF::ExitBBClick() { close(); }

// No closes without saving; Cancel and a failed save refuse the close.
void TGlCtrlF::closeEvent(QCloseEvent* event) {
    bool leave = true;
    ui::Guarded([&] {
        if (!PageChanged()) return;
        const ui::ModalResult answer =
            ui::MessageDlg("Save changes?", ui::mtConfirmation, {ui::mbYes, ui::mbNo, ui::mbCancel});
        if (answer == ui::mrCancel) leave = false;
        if (answer == ui::mrYes && !SaveSBClick()) leave = false;
    });
    if (!leave) {
        event->ignore();
        return;
    }
    // A refused close returns above, so CloseAll runs only when the form really goes.
    GLDM().CloseAll();
    QDialog::closeEvent(event);
}

// True says that the form was built and shown, not that control data was found, as the loading
// happens in showEvent.
bool OpenGlControlEditor(QWidget* owner) { return ledgerforms::ShowIfCreated<TGlCtrlF>(owner); }
