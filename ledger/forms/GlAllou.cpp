/*
 * Edits the accounts stored for the values of one posting category in a grid, with the category's
 * default accounts as a fixed top row. Build lays out the menus, the grid and the buttons and
 * connects the grid last; from then on the grid's text is the current state, and Rows reads it
 * back for saving, blanking and copying. SetRowCells writes rows without marking a change, so the
 * commands call SetChanged themselves. The enabled state of the Save button doubles as the changed
 * flag that closeEvent looks at.
 */
#include "ledger/forms/GlAllou.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/QvGlobals.h"
#include "core/UserRights.h"
#include "core/forms/FormKit.h"
#include "ledger/forms/FormParts.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"

namespace {

constexpr int kEditRight = 33;
// Grid rows: the titles are the header; row 0 the default accounts; values from row 1.
constexpr int kFirstValueRow = 1;
QString Q(const std::string& s) { return rtl::ToQString(s); }

// Indexed by tag - 1, like kCopyItems; the doubled && shows as a single & in a menu.
const char* const kCopyCaptions[] = {"Copy 1st  debit #  to all rows", "Copy 1st  credit # to all rows",
                                     "Copy 1st debit && credit #  to all rows", "Copy 1st journal #  to all rows",
                                     "Copy all of 1st row to all rows"};
const char* const kCopyItems[] = {"debit account number", "credit account number", "debit and credit account number",
                                  "journal name", "ALL item"};

}  // namespace

TGlAlloF::TGlAlloF(const TGlAllocation& allocation, const TGlCells& defaultCells, std::vector<TGlAlloRow> rows,
                   QWidget* owner)
    : QDialog(owner), a_(allocation), rows_(std::move(rows)) {
    Build(defaultCells);
    // Reached only when Build has returned; Incur1BBClick clears the flag first and shows the form
    // only if it is set.
    FormInitOk = true;
}

TGlAlloF::~TGlAlloF() = default;

void TGlAlloF::Build(const TGlCells& defaultCells) {
    setObjectName("GlAlloF");
    const std::string title = gl::AllocationTitle(a_);
    const std::string& label = gl::AlloChoiceLabels[static_cast<std::size_t>(a_.choice)];
    setWindowTitle(Q("Quorvant  GL Control File - Allocation for " + title));
    const bool mayEdit = !RightRefused(FileRights, kEditRight);

    MainMenu1 = ledgerforms::MenuBar(*this);
    QMenu* file = MainMenu1->addMenu("&File");
    Save1 = ledgerforms::Item(*file, "&Save", "Save1");
    Exit1 = ledgerforms::Item(*file, "E&xit", "Exit1");
    QMenu* edit = MainMenu1->addMenu("&Edit");
    BlankALLMI = ledgerforms::Item(*edit, "Blank ALL items in all rows", "BlankALLMI");
    BlankALLMI->setEnabled(mayEdit);
    // A filler for index 0, so that CopyItems[tag] works with tags from 1.
    CopyItems.push_back(nullptr);
    for (int tag = 1; tag <= 5; ++tag) {
        QAction* a = edit->addAction(QString::fromLatin1(kCopyCaptions[tag - 1]));
        a->setObjectName(QStringLiteral("CopyAll%1MI").arg(tag));
        // When journalAll holds a name the journal cells are fixed, so copying the journal alone
        // is off.
        a->setEnabled(mayEdit && (tag != 4 || rtl::Trim(a_.journalAll).empty()));
        CopyItems.push_back(a);
        connect(a, &QAction::triggered, this, ui::GuardedSlot([this, tag] { CopyAllMIClick(tag); }));
    }
    ledgerforms::AddHelpMenu(*MainMenu1, *this);

    auto* page = new QVBoxLayout(this);
    page->setMenuBar(MainMenu1);
    page->setContentsMargins(8, 8, 8, 8);
    Label1 = new QLabel(Q(title + " - Allocated by " + label), this);
    Label1->setObjectName("Label1");
    page->addWidget(Label1, 0, Qt::AlignHCenter);

    AllocatSG = new QTableWidget(static_cast<int>(rows_.size()) + kFirstValueRow, a_.allocCol + 1, this);
    AllocatSG->setObjectName("AllocatSG");
    // Cell c stands in grid column c + 1, because the code and the description take columns 0 and
    // 1. The journal is cell allocCol - 1 and so column allocCol: with allocCol 4, columns 2 and 3
    // hold the accounts and column 4 the journal.
    AllocatSG->setItemDelegate(new ledgerforms::TCapitalsDelegate(
        [this](int column) { return column == a_.allocCol ? a_.journalLength : a_.typingLimit; }, AllocatSG));
    AllocatSG->verticalHeader()->hide();
    AllocatSG->setMinimumSize(640, 300);
    QStringList titles{"Code", Q(label)};
    std::vector<std::string> columns = gl::ColumnTitles(a_.package, a_.subAccounts);
    for (int c = 0; c + 1 < static_cast<int>(columns.size()); ++c) titles << Q(" " + columns[static_cast<std::size_t>(c)]);
    AllocatSG->setHorizontalHeaderLabels(titles);
    filling_ = true;
    const auto fixed = [this](int row, int column, const std::string& text) {
        auto* item = new QTableWidgetItem(Q(text));
        item->setFlags(Qt::ItemIsEnabled);
        item->setBackground(QColor(0xC0, 0xC0, 0xC0));
        AllocatSG->setItem(row, column, item);
    };
    fixed(0, 0, "");
    fixed(0, 1, "  Default");
    for (int c = 1; c < a_.allocCol; ++c)
        fixed(0, c + 1, " " + (c < static_cast<int>(defaultCells.size()) ? defaultCells[static_cast<std::size_t>(c)] : ""));
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        const int row = static_cast<int>(r) + kFirstValueRow;
        fixed(row, 0, " " + rows_[r].code);
        fixed(row, 1, " " + rows_[r].description);
        for (int c = 1; c < a_.allocCol; ++c) {
            auto* item = new QTableWidgetItem;
            const bool journal = c == a_.allocCol - 1;
            // A journal cell can be typed in only when journalAll is blank, the same test that
            // enables the copy of the journal alone.
            const bool editable = mayEdit && (!journal || rtl::Trim(a_.journalAll).empty());
            item->setFlags(editable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::ItemIsEnabled);
            item->setBackground(r % 2 == 0 ? QColor(Qt::yellow) : QColor(Qt::white));
            AllocatSG->setItem(row, c + 1, item);
        }
        // The items must be in place first, as SetRowCells skips a cell that has none.
        SetRowCells(row, rows_[r].cells);
    }
    AllocatSG->resizeColumnsToContents();
    filling_ = false;
    page->addWidget(AllocatSG, 1);

    SaveBB = new QPushButton("Save", this);
    SaveBB->setObjectName("SaveBB");
    ExitBB = new QPushButton("Exit", this);
    ExitBB->setObjectName("ExitBB");
    page->addLayout(forms::Row({SaveBB, ExitBB}));
    SetChanged(false);
    forms::IgnoreMouseWheel(*this);
    if (!mayEdit) ExitBB->setFocus();

    // Connected after the grid is filled; later on filling_ tells the program's own writes from
    // typing.
    connect(AllocatSG, &QTableWidget::itemChanged, this, [this] {
        if (!filling_) SetChanged(true);
    });
    connect(AllocatSG, &QTableWidget::cellClicked, this, [this, mayEdit](int, int) {
        if (mayEdit) return;
        ui::MessageDlg(NoAccessMsg, ui::mtInformation, {ui::mbOK});
        ExitBB->setFocus();
    });
    connect(SaveBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { SaveBBClick(); }));
    connect(Save1, &QAction::triggered, this, ui::GuardedSlot([this] { SaveBBClick(); }));
    connect(ExitBB, &QPushButton::clicked, this, [this] { close(); });
    connect(Exit1, &QAction::triggered, this, [this] { close(); });
    connect(BlankALLMI, &QAction::triggered, this, ui::GuardedSlot([this] { BlankALLMIClick(); }));
}

void TGlAlloF::SetChanged(bool changed) {
    SaveBB->setEnabled(changed);
    Save1->setEnabled(changed);
}

// Restores the former filling_ instead of clearing it, so a call made during Build does not end
// Build's own filling early. Cells beyond the end of a short list become blank.
void TGlAlloF::SetRowCells(int row, const TGlCells& cells) {
    const bool wasFilling = filling_;
    filling_ = true;
    for (int c = 1; c < a_.allocCol; ++c)
        if (QTableWidgetItem* item = AllocatSG->item(row, c + 1))
            item->setText(Q(c < static_cast<int>(cells.size()) ? cells[static_cast<std::size_t>(c)] : ""));
    filling_ = wasFilling;
}

// Starts from a copy of rows_, so the code, the description and cell 0 come from there, and puts
// the trimmed grid text over cells 1 to allocCol - 1. Each row's cells must therefore already
// reach index allocCol - 1. rows_ itself is not updated by a save.
std::vector<TGlAlloRow> TGlAlloF::Rows() const {
    std::vector<TGlAlloRow> rows = rows_;
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (int c = 1; c < a_.allocCol; ++c)
            if (QTableWidgetItem* item = AllocatSG->item(static_cast<int>(r) + kFirstValueRow, c + 1))
                rows[r].cells[static_cast<std::size_t>(c)] = rtl::Trim(rtl::FromQString(item->text()));
    return rows;
}

bool TGlAlloF::SaveBBClick() {
    const std::vector<TGlAlloRow> rows = Rows();
    if (const std::optional<std::size_t> bad = EditAllocatGrid(a_, rows)) {
        // The index counts value rows from 0, so 0 is grid row 1; column 2 shows cell 1, the first
        // account cell.
        AllocatSG->setCurrentCell(static_cast<int>(*bad) + kFirstValueRow, 2);
        return false;
    }
    // A failed save leaves Save enabled, and the false makes closeEvent keep the form open.
    if (!SaveAlloGrid(GLDM(), a_, rows)) return false;
    SetChanged(false);
    return true;
}

void TGlAlloF::BlankALLMIClick() {
    if (ui::MessageDlg("You are about to delete all items on this page.\r\rAre you sure?", ui::mtConfirmation,
                       ui::mbYesNo) != ui::mrYes)
        return;
    // Journal cells that cannot be edited keep their text.
    const bool journals = rtl::Trim(a_.journalAll).empty();
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        TGlCells cells = Rows()[r].cells;
        for (int c = 1; c < a_.allocCol - 1; ++c) cells[static_cast<std::size_t>(c)].clear();
        if (journals) cells[static_cast<std::size_t>(a_.allocCol - 1)].clear();
        SetRowCells(static_cast<int>(r) + kFirstValueRow, cells);
    }
    SetChanged(true);
}

// Picks the cells that the tag covers, describes the first row's values in a question and on Yes
// copies them to the rows below. An account takes two cells when allocCol is 6 and one otherwise:
// tag 3 covers cells 1 to 4 with allocCol 6 and cells 1 and 2 with allocCol 4, and tag 5 adds the
// journal cell, 5 or 3.
void TGlAlloF::CopyAllMIClick(int tag) {
    if (rows_.empty() || tag < 1 || tag > 5) return;
    const bool four = a_.allocCol == 6;
    std::vector<int> columns;
    const auto add = [&columns](std::initializer_list<int> cs) { columns.insert(columns.end(), cs); };
    if (tag == 1 || tag == 3 || tag == 5) four ? add({1, 2}) : add({1});
    if (tag == 2 || tag == 3 || tag == 5) four ? add({3, 4}) : add({2});
    if (tag == 4 || tag == 5) add({a_.allocCol - 1});
    const std::vector<TGlAlloRow> shown = Rows();
    const TGlCells& first = shown[0].cells;
    const std::string debit = four ? first[1] + " " + first[2] : first[1];
    const std::string credit = four ? first[3] + " " + first[4] : first[2];
    const std::string journal = first[static_cast<std::size_t>(a_.allocCol - 1)];
    // The question speaks of blanking only if none of the copied cells holds text in the first
    // row; one filled cell is enough for the preview.
    bool blank = true;
    for (int c : columns)
        if (!first[static_cast<std::size_t>(c)].empty()) blank = false;
    std::string preview;
    switch (tag) {
    case 1: preview = "Db#:  " + debit; break;
    case 2: preview = "Cr#:  " + credit; break;
    case 3: preview = "Db#:  " + debit + "\r" + "Cr#:  " + credit; break;
    case 4: preview = "Journal:  " + journal; break;
    default: preview = "Db#:  " + debit + "\r" + "Cr#:  " + credit + "\r" + " Journal:  " + journal + "\r";
    }
    const std::string item = kCopyItems[tag - 1];
    const std::string question = blank ? "You want all " + item + "s to be blank?"
                                       : "You want all " + item + "s to be made the same as the first ?\r\r" + preview;
    if (ui::MessageDlg(question, ui::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
    // Starts at 1 because row 0 is the source.
    for (std::size_t r = 1; r < shown.size(); ++r) {
        TGlCells cells = shown[r].cells;
        for (int c : columns) cells[static_cast<std::size_t>(c)] = first[static_cast<std::size_t>(c)];
        SetRowCells(static_cast<int>(r) + kFirstValueRow, cells);
    }
    SetChanged(true);
}

// Exit in the menu and on the button both come here through close. Cancel, or Yes with a save that
// fails, keeps the form open; No lets it close with the changes dropped.
void TGlAlloF::closeEvent(QCloseEvent* event) {
    bool leave = true;
    ui::Guarded([&] {
        if (!SaveBB->isEnabled()) return;
        const ui::ModalResult answer =
            ui::MessageDlg("Save changes?", ui::mtConfirmation, {ui::mbYes, ui::mbNo, ui::mbCancel});
        if (answer == ui::mrCancel || (answer == ui::mrYes && !SaveBBClick())) leave = false;
    });
    if (!leave) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
