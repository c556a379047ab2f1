/*
 * Edits the generic import table in a grid, one grid row per record. The constructor opens the
 * table, reads the user's right to change it and loads the records; rows_ runs parallel to the
 * grid and keeps each record's bookmark and a changed flag. Edits only set that flag, and PostRow
 * writes a flagged row when the user leaves it, presses Post or saves. filling_ is raised while
 * code fills cells, so that its own changes are not taken for the user's. Without the change right
 * the grid is read-only and PostRow writes nothing.
 */
#include "ledger/forms/SysGenu.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/QvGlobals.h"
#include "core/forms/FormKit.h"
#include "core/forms/WSNamesu.h"
#include "ledger/GenImport.h"
#include "ledger/forms/FormParts.h"
#include "ledger/forms/LedgerForms.h"
#include "platform/fs/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text.h"
#include "platform/titan/DbErrors.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"

namespace {

QString Q(const std::string& s) { return rtl::ToQString(s); }

// The three arrays run in parallel and are indexed by the Col constants, so a column added or
// moved must change in all of them. AddRow expects its values in the order of kFields.
const char* const kFields[] = {"DeviceName", "Path", "FileName", "DefaultType", "DateFormat", "Group"};
const char* const kTitles[] = {"Device Name", "Path", "File Name", "Default Type", "Date Format", "Group Code"};
// Column widths counted in characters; Build turns them into pixels by the width of a capital M.
const int kWidths[] = {15, 30, 12, 10, 12, 5};

}  // namespace

TSysGenF::TSysGenF(QWidget* owner) : QDialog(owner), import_(std::make_unique<TGenImport>()) {
    Build();
    // A failed open leaves here, before FormInitOk is set, with an empty grid.
    if (!import_->Open()) return;
    // Must come before Load, which uses the right to decide whether the cells can be edited.
    mayChange_ = genimport::MayChange();
    Load();
    FormInitOk = true;
}

TSysGenF::~TSysGenF() = default;

void TSysGenF::Build() {
    setObjectName("SysGenF");
    setWindowTitle("Generic Import Table ");
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(8, 8, 8, 8);
    OKBB = new QPushButton("Save", this);
    OKBB->setObjectName("OKBB");
    OKBB->setToolTip("Save then exit");
    HelpBB = new QPushButton("Help", this);
    HelpBB->setObjectName("HelpBB");
    CancelBB = new QPushButton("Exit", this);
    CancelBB->setObjectName("CancelBB");
    CancelBB->setToolTip("Exit without saving");
    page->addLayout(forms::Row({OKBB, HelpBB, CancelBB}));
    GenImpDBG = new QTableWidget(0, ColumnCount, this);
    GenImpDBG->setObjectName("GenImpDBG");
    QStringList titles;
    const int charWidth = GenImpDBG->fontMetrics().horizontalAdvance('M');
    for (int c = 0; c < ColumnCount; ++c) titles << QString::fromLatin1(kTitles[c]);
    GenImpDBG->setHorizontalHeaderLabels(titles);
    int width = 40;
    for (int c = 0; c < ColumnCount; ++c) {
        // The wider of the data and the heading wins. With an M of 10 pixels and a heading hint of
        // 80, Device Name gets max(150, 120) = 150 and Group Code max(50, 120) = 120.
        const int w = std::max(kWidths[c] * charWidth, GenImpDBG->horizontalHeader()->sectionSizeHint(c) + 40);
        GenImpDBG->setColumnWidth(c, w);
        width += w;
    }
    // The grid asks for room for all its columns, but for no more than 900 pixels; beyond that it
    // scrolls.
    GenImpDBG->setMinimumSize(std::min(width, 900), 300);
    GenImpDBG->setSelectionMode(QAbstractItemView::SingleSelection);
    page->addWidget(GenImpDBG, 1);
    GenImpDBN = new forms::Navigator("GenImpDBN",
                                     {{"First", "|<"}, {"Prior", "<"}, {"Next", ">"}, {"Last", ">|"},
                                      {"Insert", "+"}, {"Delete", "-"}, {"Post", "Post"}, {"Cancel", "Cancel"}},
                                     this);
    page->addWidget(GenImpDBN, 0, Qt::AlignLeft);
    forms::IgnoreMouseWheel(*this);

    connect(OKBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { OKBBClick(); }));
    connect(CancelBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { CancelBBClick(); }));
    connect(HelpBB, &QPushButton::clicked, this, ui::GuardedSlot([] { ShowQuorvantHelp(); }));
    // The index is cast straight to NavigateBtn, so the order of the button list above must keep
    // matching that enum.
    connect(GenImpDBN, &forms::Navigator::Clicked, this,
            [this](int index) { ui::Guarded([this, index] { GenImpDBNClick(static_cast<NavigateBtn>(index)); }); });
    connect(GenImpDBG, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int column) { ui::Guarded([this, row, column] { GenImpDBGDblClick(row, column); }); });
    connect(GenImpDBG, &QTableWidget::currentCellChanged, this, [this](int row, int column, int oldRow, int) {
        ui::Guarded([&] {
            // The grid posts a row as the user leaves it.
            if (oldRow >= 0 && oldRow != row && oldRow < RowCount()) PostRow(oldRow);
            if (column == ColGroup && row >= 0) GenImpDBGColEnter(row);
        });
    });
    connect(GenImpDBG, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // itemChanged also fires for changes made by code, hence the test of filling_. It covers
        // only the three text columns; the combo boxes flag their rows themselves.
        if (!filling_ && item->row() < RowCount()) rows_[static_cast<std::size_t>(item->row())].changed = true;
    });
}

void TSysGenF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (activated_) return;
    activated_ = true;
    OKBB->setEnabled(mayChange_);
    // Making the first cell current goes through the currentCellChanged handler with an old row of
    // -1, so nothing is posted.
    if (RowCount() > 0) GenImpDBG->setCurrentCell(0, 0);
}

void TSysGenF::Load() {
    filling_ = true;
    GenImpDBG->setRowCount(0);
    rows_.clear();
    titan::TTable& t = import_->GenImpTB;
    for (t.First(); !t.Eof(); t.Next()) {
        std::vector<std::string> values;
        for (const char* f : kFields) values.push_back(t.FieldByName(f).AsString());
        // The bookmark lets PostRow and the delete button return to this record later, wherever
        // the table's cursor has moved since.
        AddRow(values, t.GetBookmark());
    }
    GenImpDBG->setEditTriggers(mayChange_ ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
    filling_ = false;
}

// Appends one row to the grid and its entry to rows_, so that both keep the same index. The first
// three columns are plain text items and the other three hold combo boxes as cell widgets.
void TSysGenF::AddRow(const std::vector<std::string>& values, const titan::TBookmark& bookmark) {
    // The earlier state is put back at the end rather than false, because Load calls this with
    // filling_ already raised and needs it to stay so.
    const bool wasFilling = filling_;
    filling_ = true;
    const int row = GenImpDBG->rowCount();
    GenImpDBG->insertRow(row);
    // A new row starts unchanged, so an inserted row that nobody edits is not written to the file.
    rows_.push_back({bookmark, false});
    for (int c : {ColDevice, ColPath, ColFileName}) {
        auto* item = new QTableWidgetItem(Q(values[static_cast<std::size_t>(c)]));
        if (!mayChange_) item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setBackground(row % 2 == 0 ? QColor(0xFF, 0xFF, 0xC0) : QColor(Qt::white));
        GenImpDBG->setItem(row, c, item);
    }
    // Builds a list whose entries show a name and carry its one-character code as data; names[k]
    // and codes[k] must belong together.
    const auto combo = [this, row](int column, const char* const* names, std::size_t count, std::string_view codes,
                                   const std::string& value) {
        auto* box = new QComboBox;
        box->setObjectName(QStringLiteral("%1_%2").arg(column == ColDefaultType ? "DefaultTypeDBCB" : "DateFormatDBCB").arg(row));
        box->addItem("", "");
        for (std::size_t k = 0; k < count; ++k) box->addItem(QString::fromLatin1(names[k]), QString(QChar(codes[k])));
        // findData gives -1 for a code not in the list, and max(0, -1) = 0 then selects the blank
        // entry.
        box->setCurrentIndex(std::max(0, box->findData(Q(value))));
        box->setEnabled(mayChange_);
        GenImpDBG->setCellWidget(row, column, box);
        // activated fires only when the user picks an entry, not for setCurrentIndex, so filling_
        // need not be tested here.
        connect(box, qOverload<int>(&QComboBox::activated), this, [this, row] {
            rows_[static_cast<std::size_t>(row)].changed = true;
        });
    };
    combo(ColDefaultType, genimport::TypeNames, std::size(genimport::TypeNames), genimport::TypeCodes,
          values[ColDefaultType]);
    combo(ColDateFormat, genimport::DateFormatNames, std::size(genimport::DateFormatNames), genimport::DateFormatCodes,
          values[ColDateFormat]);
    auto* group = new QComboBox;
    group->setObjectName(QStringLiteral("wwDBLookupCombo1_%1").arg(row));
    group->setEditable(true);
    group->setEditText(Q(values[ColGroup]));
    group->setEnabled(mayChange_);
    GenImpDBG->setCellWidget(row, ColGroup, group);
    connect(group, &QComboBox::currentTextChanged, this, [this, row] {
        // Unlike activated, currentTextChanged also fires when FillGroups rewrites the list, so
        // filling_ must be tested.
        if (!filling_) rows_[static_cast<std::size_t>(row)].changed = true;
    });
    filling_ = wasFilling;
}

QComboBox* TSysGenF::Combo(int row, int column) const {
    return qobject_cast<QComboBox*>(GenImpDBG->cellWidget(row, column));
}

// Returns what PostRow will store for a cell. Default Type and Date Format give the code behind
// the shown name, and Group gives its text cut to four characters, so "ABCDE" becomes "ABCD". A
// cell with neither combo box nor item gives an empty string.
std::string TSysGenF::Cell(int row, int column) const {
    if (QComboBox* box = Combo(row, column))
        return rtl::FromQString(column == ColGroup ? box->currentText().left(4) : box->currentData().toString());
    const QTableWidgetItem* item = GenImpDBG->item(row, column);
    return item ? rtl::FromQString(item->text()) : std::string();
}

// Reaches the text columns only: a combo box column has no item, so the call does nothing there.
void TSysGenF::SetCell(int row, int column, const std::string& text) {
    if (QTableWidgetItem* item = GenImpDBG->item(row, column)) item->setText(Q(text));
}

int TSysGenF::RowCount() const { return static_cast<int>(rows_.size()); }

// True means the action was refused and the user has been told, so callers stop at once.
bool TSysGenF::Refuse() {
    if (mayChange_) return false;
    ui::MessageDlg(NoAccessMsg, ui::mtInformation, {ui::mbOK});
    return true;
}

// Writes one grid row to the table. True also covers having nothing to do, such as a row out of
// range or unchanged; false means the write failed, and the row keeps its changed flag so that a
// later post tries again.
bool TSysGenF::PostRow(int row) {
    if (row < 0 || row >= RowCount()) return true;
    TRow& r = rows_[static_cast<std::size_t>(row)];
    // Without the right nothing shown reaches the file.
    if (!r.changed || !mayChange_) return true;
    titan::TTable& t = import_->GenImpTB;
    try {
        // A row loaded from the file or posted before is edited in place. One with no usable
        // bookmark, such as a freshly inserted row, becomes a new record.
        if (r.bookmark.valid && t.BookmarkValid(r.bookmark)) {
            t.GotoBookmark(r.bookmark);
            t.Edit();
        } else {
            t.Insert();
        }
        for (int c = 0; c < ColumnCount; ++c) t.FieldByName(kFields[c]).SetAsString(Cell(row, c));
        t.Post();
        // Taken again after the post, so that posting a newly inserted row a second time edits its
        // record instead of inserting another.
        r.bookmark = t.GetBookmark();
        r.changed = false;
        return true;
    } catch (const titan::EAbort&) {
        // Drops the half-made edit without a message; EAbort ends the post silently, while other
        // errors are shown.
        t.Cancel();
    } catch (const std::exception& e) {
        t.Cancel();
        ui::MessageDlg(std::string(e.what()) + "\r\rUnable to write to Genimp.lc" + ContactSuffix, ui::mtError,
                       {ui::mbOK});
    }
    return false;
}

void TSysGenF::GenImpDBNClick(NavigateBtn button) {
    const int row = GenImpDBG->currentRow();
    switch (button) {
    case nbFirst: GenImpDBG->setCurrentCell(0, std::max(0, GenImpDBG->currentColumn())); return;
    // Moves are held inside the grid: Prior on row 0 gives max(0, -1) = 0, and Next on the last of
    // three rows gives min(2, 3) = 2. The column is held at 0 or above because it is -1 when no
    // cell is current. Changing the row also posts the one being left, through currentCellChanged.
    case nbPrior: GenImpDBG->setCurrentCell(std::max(0, row - 1), std::max(0, GenImpDBG->currentColumn())); return;
    case nbNext: GenImpDBG->setCurrentCell(std::min(RowCount() - 1, row + 1), std::max(0, GenImpDBG->currentColumn())); return;
    case nbLast: GenImpDBG->setCurrentCell(RowCount() - 1, std::max(0, GenImpDBG->currentColumn())); return;
    case nbInsert:
        if (Refuse()) return;
        // The empty bookmark marks the row as having no record yet, which sends PostRow to Insert.
        AddRow({"", "", "", "", "", ""}, {});
        GenImpDBG->setCurrentCell(RowCount() - 1, ColDevice);
        return;
    case nbDelete: {
        if (Refuse() || row < 0 || row >= RowCount()) return;
        if (ui::MessageDlg("Delete record?", ui::mtConfirmation, {ui::mbOK, ui::mbCancel}) != ui::mrOk) return;
        TRow& r = rows_[static_cast<std::size_t>(row)];
        titan::TTable& t = import_->GenImpTB;
        try {
            // A row that was never posted has no record to delete, so only its grid row goes.
            if (r.bookmark.valid && t.BookmarkValid(r.bookmark)) {
                t.GotoBookmark(r.bookmark);
                t.Delete();
            }
        } catch (const titan::EAbort&) {
            // On a failed delete the row stays in the grid, since its record may still be in the
            // file.
            return;
        } catch (const std::exception& e) {
            ui::MessageDlg(std::string(e.what()) + "\r\rUnable to write to Genimp.lc" + ContactSuffix, ui::mtError,
                           {ui::mbOK});
            return;
        }
        filling_ = true;
        rows_.erase(rows_.begin() + row);
        GenImpDBG->removeRow(row);
        filling_ = false;
        return;
    }
    case nbPost:
        if (!Refuse()) PostRow(row);
        return;
    case nbCancel:
        Load();
        return;
    }
}

// Groups depend on the Default Type, so entering the Group column first requires one and then
// refreshes the list.
void TSysGenF::GenImpDBGColEnter(int row) {
    if (!mayChange_) return;
    const std::string type = Cell(row, ColDefaultType);
    if (rtl::Trim(type).empty()) {
        ui::MessageDlg("Please enter a Default Type first, then a Group code.", ui::mtInformation, {ui::mbOK});
        // This re-enters the currentCellChanged handler, harmlessly: the row is the same, so
        // nothing is posted, and the column is no longer Group.
        GenImpDBG->setCurrentCell(row, ColDefaultType);
        return;
    }
    FillGroups(row);
}

// Refills the Group list for the row's type while keeping the text already entered, even if it
// matches no group.
void TSysGenF::FillGroups(int row) {
    QComboBox* box = Combo(row, ColGroup);
    if (!box) return;
    const std::string type = Cell(row, ColDefaultType);
    const auto groups = import_->Groups(type.empty() ? '\0' : type[0]);
    // Saved first because clear and addItem replace the edit text; setEditText puts it back
    // afterwards.
    const QString current = box->currentText();
    filling_ = true;
    box->clear();
    for (const auto& [code, description] : groups) box->addItem(Q(code), Q(description));
    box->setEditText(current);
    filling_ = false;
    if (groups.empty())
        ui::MessageDlg("There are no groups of this type or \rYou do not have security rights to read groups .",
                       ui::mtInformation, {ui::mbOK});
}

void TSysGenF::GenImpDBGDblClick(int row, int column) {
    if (column != ColPath || !mayChange_ || row < 0) return;
    const std::string folder = rtl::Trim(Cell(row, ColPath));
    // The dialog opens in the row's own folder if that exists, otherwise at the root of the data
    // drive: a DataPath of "D:\Data" gives "D:\".
    const std::string start = !folder.empty() && fs::DirectoryExists(folder) ? folder : DataPath.substr(0, 2) + "\\";
    const std::optional<std::string> chosen = ui::SaveFileName("", start, "");
    // No value means the dialog was cancelled, and the row is left as it was.
    if (!chosen) return;
    // One choice fills two columns, so the path and the file name in the row come from the same
    // file.
    const auto [path, name] = genimport::SplitChosenFile(*chosen);
    SetCell(row, ColPath, path);
    SetCell(row, ColFileName, name);
    rows_[static_cast<std::size_t>(row)].changed = true;
}

void TSysGenF::OKBBClick() {
    // Other rows were posted as the user left them, so only the current one is handled here. The
    // form closes whatever PostRow returns.
    if (mayChange_) PostRow(GenImpDBG->currentRow());
    done(ui::mrOk);
}

// Leaves without posting the current row; rows the user had already left were written at that
// time.
void TSysGenF::CancelBBClick() { done(ui::mrCancel); }

bool OpenGenericImportTable(QWidget* owner) {
    // Tested before the form is created, so a missing file gives a message naming it and a false
    // result.
    if (!fs::FileExists(DataPath + "\\YTable.lf")) {
        ui::MessageDlg("File  " + DataPath + "\\Ytable.lf  is missing!" + ContactSuffix, ui::mtError, {ui::mbOK});
        return false;
    }
    return ledgerforms::ShowIfCreated<TSysGenF>(owner);
}
