/*
 * Supplies the dialogs that the report lists ask for through hooks. TLookupF walks the table once,
 * copying the column texts into a grid and a bookmark for each row, and on closing uses those
 * bookmarks to place the table's cursor. The caller therefore reads the chosen record from the
 * table itself, not from the dialog. FillListHooks connects all of this to a TReportLists.
 */
#include "reports/forms/ListDialogs.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/forms/FormKit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"
#include "reports/forms/ReOrderU.h"
#include "reports/forms/ReportFormKit.h"

using reportforms::Q;

TListTypeF::TListTypeF(QWidget* owner) : QDialog(owner) {
    setObjectName("ListTypeF");
    setWindowTitle("Type of List");
    auto* layout = new QVBoxLayout(this);
    ListTypeRG = new forms::RadioGroup(
        "ListTypeRG", " Type of List  ",
        {"Client/Matter code", "Matter suffix", "Alternate identifier", "Invoice number", "Exit "}, this);
    layout->addWidget(ListTypeRG);
    // A click on an item both records it and closes the dialog. "Exit " is an item like the others
    // and gives 4, while closing the window leaves Chosen empty.
    connect(ListTypeRG, &forms::RadioGroup::Clicked, this, [this](int index) {
        Chosen = index;
        done(ui::mrOk);
    });
}

// The table is held by reference and must outlive the dialog. Filling the grid moves its cursor to
// the end, and it stays there until done() places it.
TLookupF::TLookupF(const std::string& name, const std::string& caption, std::vector<Column> columns,
                   titan::TTable& table, QWidget* owner)
    : QDialog(owner), table_(table) {
    setObjectName(Q(name));
    setWindowTitle(Q(caption));
    auto* layout = new QVBoxLayout(this);
    SearchEB = new QLineEdit(this);
    SearchEB->setObjectName("SearchEB");
    reportforms::UpperCaseInput(SearchEB);
    layout->addWidget(SearchEB);
    LookupDBG = new QTableWidget(0, static_cast<int>(columns.size()), this);
    LookupDBG->setObjectName("LookupDBG");
    LookupDBG->setSelectionBehavior(QAbstractItemView::SelectRows);
    LookupDBG->setSelectionMode(QAbstractItemView::SingleSelection);
    LookupDBG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LookupDBG->verticalHeader()->setVisible(false);
    QStringList titles;
    for (const Column& c : columns) titles << Q(c.title);
    LookupDBG->setHorizontalHeaderLabels(titles);
    layout->addWidget(LookupDBG);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(LookupDBG, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
    connect(SearchEB, &QLineEdit::textEdited, this,
            [this](const QString& text) { ui::Guarded([this, text] { Search(rtl::FromQString(text)); }); });

    // Taken before the walk, as it is the only record of where the caller's cursor stood.
    start_ = table_.IsEmpty() ? titan::TBookmark{} : table_.GetBookmark();
    int current = -1;
    for (table_.First(); !table_.Eof(); table_.Next()) {
        // Bookmark and grid row are added together, so rows_[n] belongs to grid row n. Sorting or
        // removing grid rows would break that match and select wrong records.
        rows_.push_back(table_.GetBookmark());
        const int row = LookupDBG->rowCount();
        LookupDBG->insertRow(row);
        for (std::size_t c = 0; c < columns.size(); ++c)
            LookupDBG->setItem(row, static_cast<int>(c),
                               new QTableWidgetItem(Q(rtl::TrimRight(table_.FieldByName(columns[c].field).AsString()))));
        if (start_.valid && rows_.back().address == start_.address) current = row;
    }
    LookupDBG->resizeColumnsToContents();
    // Falls back to the first row when the current record is not among those walked; for an empty
    // table SelectRow ignores the 0.
    SelectRow(current >= 0 ? current : 0);
}

int TLookupF::RowCount() const { return LookupDBG->rowCount(); }

std::string TLookupF::CellText(int row, int column) const {
    const QTableWidgetItem* item = LookupDBG->item(row, column);
    return item ? rtl::FromQString(item->text()) : std::string();
}

void TLookupF::SelectRow(int row) {
    if (row >= 0 && row < RowCount()) LookupDBG->setCurrentCell(row, 0);
}

// Compares the first column only and relies on the rows being in its order. With ADAMS, SMITH and
// TAYLOR, typing "SM" stops at SMITH, the first not below it; "Z" finds none and the selection
// stays. Empty text selects the first row.
void TLookupF::Search(const std::string& text) {
    const std::string wanted = rtl::UpperCase(text);
    for (int row = 0; row < RowCount(); ++row)
        if (rtl::UpperCase(CellText(row, 0)).compare(wanted) >= 0) {
            SelectRow(row);
            return;
        }
}

// Both accept() and reject() end here, so the cursor is placed for either way of closing. OK
// without a selected row counts as a cancel for the table and returns it to the starting record.
void TLookupF::done(int result) {
    const int row = LookupDBG->currentRow();
    if (result == ui::mrOk && row >= 0 && row < static_cast<int>(rows_.size()))
        table_.GotoBookmark(rows_[static_cast<std::size_t>(row)]);
    else if (start_.valid && table_.BookmarkValid(start_))
        table_.GotoBookmark(start_);
    // Called last, so the table is already on its final record when the finished signals go out.
    QDialog::done(result);
}

// Any name other than "Client" or "Case" opens the alternate ID look-up. The first column listed
// is the one the search box works on, so its place matters. Each column pairs a table field name
// with the title shown.
bool ShowListLookup(QWidget* owner, const std::string& which, titan::TTable& table) {
    std::unique_ptr<TLookupF> form;
    if (which == "Client")
        form = std::make_unique<TLookupF>(
            "ClientLUD", "Find Client",
            std::vector<TLookupF::Column>{
                {"Client Code", "Client"}, {"Client Last Name", "Last name"}, {"Client First Name", "First name"}},
            table, owner);
    else if (which == "Case")
        form = std::make_unique<TLookupF>(
            "CaseLUD", "Lookup matter",
            std::vector<TLookupF::Column>{
                {"Client Code", "Client"}, {"Case Suffix", "Matter"}, {"Description Line 1", "Description"}},
            table, owner);
    else
        form = std::make_unique<TLookupF>("AltIDLUD", "Lookup Alternate ID",
                                          std::vector<TLookupF::Column>{{"Alternate ID", "Alternate ID"},
                                                                        {"Client Code", "Client"},
                                                                        {"Case Suffix", "Matter"},
                                                                        {"Description Line 1", "Description"}},
                                          table, owner);
    return ui::ShowModal(*form) == ui::mrOk;
}

// The hooks keep the owner as a plain pointer, so they must not be called once that widget is
// gone.
void FillListHooks(reports::TReportLists& lists, QWidget* owner) {
    lists.AskListType = [owner](reports::TReportLists&) {
        TListTypeF form(owner);
        ui::ShowModal(form);
        return form.Chosen;
    };
    lists.AskReOrder = [owner](const std::string& listName, const std::vector<std::string>& lines) {
        return AskReOrder(owner, listName, lines);
    };
    lists.ShowLookup = [owner](const std::string& which, titan::TTable& table) {
        return ShowListLookup(owner, which, table);
    };
}
