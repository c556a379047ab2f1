/*
 * Shows the relationship table in a grid and writes edits back to it record by record. A code cell
 * that can still be edited marks a new row, not yet stored; FillGrid locks the code of each stored
 * one. Typing arrives through CellChanged and the buttons through NavigatorClick, and both lead to
 * InsertCode or ChangeDescription. FillGrid rebuilds the rows from the table in its current index
 * order, with filling_ set so that its own changes are not taken for typing. A second small dialog
 * asks for one description.
 */
#include "conflict/forms/ConRelatU.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "conflict/ConflictText.h"
#include "conflict/Relationships.h"
#include "conflict/forms/CheckFormKit.h"
#include "conflict/forms/TypedText.h"
#include "core/forms/WSNamesu.h"
#include "core/QvGlobals.h"
#include "core/forms/FormKit.h"
#include "core/forms/PrntDefu.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"

namespace conflict {

namespace {
QString Q(const std::string& s) { return rtl::ToQString(s); }
std::string S(const QString& s) { return rtl::FromQString(s); }
}  // namespace

// Builds the window without touching the table, which is opened when the window is first shown.
// FormInitOk is set last, after the widgets and connections are in place.
TConRelatF::TConRelatF(TConfDM& dm, QWidget* parent) : QDialog(parent), dm_(dm), relationships_(dm.RelatTB) {
    setObjectName("ConRelatF");
    setWindowTitle("  Conflict relationship file mainenance");
    auto* top = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {BuildBB = MakeButton(this, "BuildBB", "Build"), PrintBB = MakeButton(this, "PrintBB", "Print"),
                           HelpBB = MakeButton(this, "HelpBB", "Help"),
                           ExitBB = MakeButton(this, "ExitBB", "Exit", "Exit Relationship file maintenance")})
        buttons->addWidget(b);
    top->addLayout(buttons);
    RelatDBG = new QTableWidget(0, 2, this);
    RelatDBG->setObjectName("RelatDBG");
    RelatDBG->setHorizontalHeaderLabels({"Relationship Code", "Description"});
    // The limits of 5 and 50 characters are the same ones used when a key is looked up and a
    // description is stored.
    RelatDBG->setItemDelegate(new TTypedCellDelegate({{5, true}, {50, false}}, RelatDBG));
    forms::FitColumnTitles(*RelatDBG);
    top->addWidget(RelatDBG);
    auto* navigator = new QHBoxLayout;
    // Refresh has index 11, so the navigator gets 12 buttons and leaves out the two bookmark ones.
    navigator_ = MakeNavigator(this, navigator, "RelatDBN", static_cast<int>(NavigateBtn::Refresh) + 1);
    // The position in the row is cast to the button's enum value, so the buttons have to be
    // created in the order of TNavigateBtn.
    for (std::size_t i = 0; i < navigator_.size(); ++i)
        connect(navigator_[i], &QAbstractButton::clicked, this,
                [this, which = static_cast<NavigateBtn>(i)] { ui::Guarded([this, which] { NavigatorClick(which); }); });
    InsertBB = NavigatorButton(NavigateBtn::Insert);
    DeleteBB = NavigatorButton(NavigateBtn::Delete);
    top->addLayout(navigator);
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName("Gauge1");
    Gauge1->hide();
    top->addWidget(Gauge1);
    PrintL = new QLabel(this);
    PrintL->setObjectName("PrintL");
    PrintL->hide();
    top->addWidget(PrintL);

    // PrintBBClick asks through this member, so the dialog can be replaced without changing the
    // printing code.
    AskPrintingChoices = [this](int mode, int rptNum) { AskPrinterInfo(this, mode, rptNum); };
    connect(BuildBB, &QPushButton::clicked, this, [this] { BuildBBClick(); });
    connect(PrintBB, &QPushButton::clicked, this, [this] { PrintBBClick(); });
    connect(ExitBB, &QPushButton::clicked, this, [this] { ExitBBClick(); });
    connect(HelpBB, &QPushButton::clicked, this, [this] { HelpBBClick(); });
    connect(RelatDBG->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { RelatDBGTitleButtonClick(column); });
    connect(RelatDBG, &QTableWidget::cellChanged, this, [this](int row, int column) { CellChanged(row, column); });
    forms::IgnoreMouseWheel(*this);
    FormInitOk = true;
}

TConRelatF::~TConRelatF() = default;

void TConRelatF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
}

// Runs its work once, although each show calls it. The flag is set before the table is opened, so
// a failed opening leaves the grid empty and is not tried again on the next show.
void TConRelatF::FormActivate() {
    if (activated_) return;
    activated_ = true;
    if (!dm_.OpenTable(dm_.RelatTB)) return;
    dm_.RelatTB.SetIndexName("1");
    relationships_.DupQuiet = false;
    FillGrid();
}

// Setting an item raises cellChanged, which would otherwise send each loaded row back to the
// table. Dropping the rows also deletes their items, so an item pointer taken before this call
// must not be used after it. A table that is not active gives an empty grid.
void TConRelatF::FillGrid() {
    filling_ = true;
    RelatDBG->setRowCount(0);
    titan::TTable& t = dm_.RelatTB;
    if (t.Active()) {
        for (t.First(); !t.Eof(); t.Next()) {
            const int r = RelatDBG->rowCount();
            RelatDBG->insertRow(r);
            auto* code = new QTableWidgetItem(Q(t.FieldByName("RelationCode").AsString()));
            // A stored code is the record's key: only its description is edited.
            code->setFlags(code->flags() & ~Qt::ItemIsEditable);
            RelatDBG->setItem(r, 0, code);
            RelatDBG->setItem(r, 1, new QTableWidgetItem(Q(t.FieldByName("Description").AsString())));
        }
        t.First();
    }
    filling_ = false;
}

// Stores a new row once there is enough of it and passes a changed description of a stored row to
// ChangeDescription.
void TConRelatF::CellChanged(int row, int column) {
    if (filling_) return;
    QTableWidgetItem* code = RelatDBG->item(row, 0);
    QTableWidgetItem* description = RelatDBG->item(row, 1);
    const bool isNew = code && (code->flags() & Qt::ItemIsEditable);
    if (column == 0 && code) {
        // Codes are typed in capitals.
        filling_ = true;
        code->setText(Q(rtl::AnsiUpperCase(S(code->text()))));
        filling_ = false;
    }
    if (isNew || !code) {
        // With the code typed first, the row waits until its description is entered. With the
        // description first, InsertCode refuses the missing code and the row stays; typing the
        // code then finds both cells and stores them.
        if (column == 1 || (code && description)) {
            InsertCode(code ? S(code->text()) : std::string(), description ? S(description->text()) : std::string());
        }
        return;
    }
    if (column == 1) ChangeDescription(row, description ? S(description->text()) : std::string());
}

// Valid for First to Refresh only, the buttons that navigator_ holds.
QAbstractButton* TConRelatF::NavigatorButton(NavigateBtn button) const {
    return navigator_[static_cast<std::size_t>(button)];
}

// Keeps the row inside the grid and does nothing when it is empty. The column stays, or becomes 0
// when no cell is current.
void TConRelatF::MoveTo(int row) {
    const int last = RelatDBG->rowCount() - 1;
    if (last < 0) return;
    RelatDBG->setCurrentCell(std::clamp(row, 0, last), std::max(0, RelatDBG->currentColumn()));
}

void TConRelatF::NavigatorClick(NavigateBtn button) {
    const int row = RelatDBG->currentRow();
    switch (button) {
    case NavigateBtn::First:
    case NavigateBtn::Prior10:
    case NavigateBtn::Prior:
    case NavigateBtn::Next:
    case NavigateBtn::Next10:
    // In a grid of 25 rows, Next10 from row 18 gives 28, which NavigatorRow cuts to 24, the last
    // row.
    case NavigateBtn::Last: return MoveTo(NavigatorRow(button, row, RelatDBG->rowCount()));
    case NavigateBtn::Insert:
        // The new row has no items at all, which is why other methods test the code item for null.
        filling_ = true;
        RelatDBG->insertRow(RelatDBG->rowCount());
        filling_ = false;
        RelatDBG->setCurrentCell(RelatDBG->rowCount() - 1, 0);
        return;
    case NavigateBtn::Delete: DeleteRow(row); return;
    case NavigateBtn::Edit: {
        // A stored code is the record's key: its description is what is edited.
        if (row < 0) return;
        QTableWidgetItem* code = RelatDBG->item(row, 0);
        // A new row, or one whose code has no item yet, starts in the code column.
        const int column = code && !(code->flags() & Qt::ItemIsEditable) ? 1 : 0;
        // editItem needs an item to open. The empty one passes through CellChanged, where a blank
        // code stores nothing.
        if (!RelatDBG->item(row, column)) RelatDBG->setItem(row, column, new QTableWidgetItem);
        RelatDBG->setCurrentCell(row, column);
        RelatDBG->editItem(RelatDBG->item(row, column));
        return;
    }
    case NavigateBtn::Post: {
        if (row < 0) return;
        // Moving the current cell hands an open editor's text to the row first.
        const int column = RelatDBG->currentColumn();
        // Goes to the other column so that the current cell really changes.
        RelatDBG->setCurrentCell(row, column == 0 ? 1 : 0);
        // Read only after the move, because handing over the text may already have stored the row
        // and refilled the grid. The code found here is then locked or absent, and the row is not
        // inserted a second time.
        QTableWidgetItem* code = RelatDBG->item(row, 0);
        QTableWidgetItem* description = RelatDBG->item(row, 1);
        // A new row with its code alone is posted with a blank description.
        if (code && (code->flags() & Qt::ItemIsEditable))
            InsertCode(S(code->text()), description ? S(description->text()) : std::string());
        return;
    }
    case NavigateBtn::Cancel:
    case NavigateBtn::Refresh:
        // What was typed and not posted goes; the grid shows the file as it stands.
        FillGrid();
        MoveTo(row);
        return;
    case NavigateBtn::Bookmark:
    case NavigateBtn::GotoBookmark: return;  // this navigator has none
    }
}

void TConRelatF::HelpBBClick() { ShowQuorvantHelp(); }

// A blank code returns without a refill, so a half-typed row stays. Otherwise the grid is read
// again whether or not the code was added, and a refused row disappears from it.
bool TConRelatF::InsertCode(const std::string& code, const std::string& description) {
    if (rtl::Trim(code).empty()) return false;
    const bool ok = relationships_.AddToRelFile(rtl::AnsiUpperCase(code), description);
    FillGrid();
    return ok;
}

// Finds the record by the code in the row. After a successful post the grid is not refilled, so
// the row keeps its place even in description order.
bool TConRelatF::ChangeDescription(int row, const std::string& description) {
    QTableWidgetItem* code = RelatDBG->item(row, 0);
    titan::TTable& t = dm_.RelatTB;
    if (!code || !t.Active()) return false;
    // The search needs the code index "1", while the grid may be in description order, index "2".
    // The name is kept to be set back after the post or in the handler.
    const std::string order = t.IndexName();
    try {
        t.SetIndexName("1");
        if (!t.FindKey({LeftIn(S(code->text()), 5)})) return false;
        t.Edit();
        t.FieldByName("Description").SetAsBytes(LeftIn(description, 50));
        t.Post();
    } catch (const std::exception& e) {
        // A failed post can leave the record in edit state, so the edit is dropped first. The
        // refill then puts the stored description back in the cell.
        if (t.State() != titan::TDataSetState::dsBrowse) t.Cancel();
        ui::MessageDlg(e.what(), ui::mtError, {ui::mbOK});
        t.SetIndexName(order);
        FillGrid();
        return false;
    }
    t.SetIndexName(order);
    return true;
}

// A new row has no record, so the refill alone removes it, without a question. Row -1, with no
// cell current, has no item and ends the same way.
bool TConRelatF::DeleteRow(int row) {
    QTableWidgetItem* code = RelatDBG->item(row, 0);
    titan::TTable& t = dm_.RelatTB;
    if (!code || !t.Active() || (code->flags() & Qt::ItemIsEditable)) {
        FillGrid();
        return false;
    }
    if (ui::MessageDlg("Delete record?", ui::mtConfirmation, ui::mbOKCancel) != ui::mrOk) return false;
    const std::string order = t.IndexName();
    bool deleted = false;
    try {
        t.SetIndexName("1");
        if (t.FindKey({LeftIn(S(code->text()), 5)})) {
            t.Delete();
            deleted = true;
        }
    } catch (const std::exception& e) {
        ui::MessageDlg(e.what(), ui::mtError, {ui::mbOK});
    }
    // Reached after a failure as well, so the grid's order is back before the refill shows what
    // the table holds.
    t.SetIndexName(order);
    FillGrid();
    return deleted;
}

// The chosen index stays on the table, so later refills keep the order.
void TConRelatF::RelatDBGTitleButtonClick(int column) {
    if (!dm_.RelatTB.Active()) return;
    dm_.RelatTB.SetIndexName(column == 0 ? "1" : "2");
    FillGrid();
}

void TConRelatF::BuildBBClick() {
    BuildRelationships(dm_, relationships_, [this](int maximum, int position) {
        // QProgressBar shows a busy animation when its range is 0 to 0, so the maximum is at least
        // 1 even for an empty run.
        Gauge1->setMaximum(std::max(1, maximum));
        Gauge1->setValue(position);
        Gauge1->show();
    });
    Gauge1->hide();
    FillGrid();
}

void TConRelatF::PrintBBClick() {
    auto ask = [this](int mode, int rptNum) {
        AskPrintingChoices(mode, rptNum);
        // Comes after the question, because the answer sets PrintDest, which picks the text.
        PrintL->setText(PrintDest == 255 ? "Printing report to printer..." : "Writing report to file...");
        PrintL->show();
    };
    PrintRelationshipList(dm_, ask);
    PrintL->hide();
    FillGrid();
}

void TConRelatF::ExitBBClick() { accept(); }

void TConRelatF::closeEvent(QCloseEvent* event) {
    // Each table has its own try block, so a failure on the first does not keep the second from
    // being closed.
    for (titan::TTable* t : {&dm_.ConflictTB, &dm_.RelatTB}) {
        try {
            if (t->Active()) t->Close();
        } catch (const std::exception&) {
            // A table that will not close is left to the data module.
        }
    }
    QDialog::closeEvent(event);
}

// The window flags leave out the close button and there is no Cancel, but Esc still rejects the
// dialog.
TConRelDescF::TConRelDescF(QWidget* parent) : QDialog(parent) {
    setObjectName("ConRelDescF");
    setWindowTitle("Enter the Relationship Code Description");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
    auto* top = new QVBoxLayout(this);
    DescEB = new QLineEdit(this);
    DescEB->setObjectName("DescEB");
    TakeTypedText(DescEB, 50, false);
    SaveDescBB = new QPushButton("OK", this);
    SaveDescBB->setObjectName("SaveDescBB");
    top->addWidget(DescEB);
    top->addWidget(SaveDescBB);
    connect(SaveDescBB, &QPushButton::clicked, this, &QDialog::accept);
    forms::IgnoreMouseWheel(*this);
    FormInitOk = true;
}

// Each show starts with an empty field, so the caller has to read DescEB before showing the dialog
// again.
void TConRelDescF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    DescEB->clear();
    DescEB->setFocus();
}

}  // namespace conflict
