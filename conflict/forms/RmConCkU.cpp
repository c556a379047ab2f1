/*
 * Runs the dialog that edits the list of remote workstation codes. The codes live in list_, and
 * the grid is only a copy. Each click handler that changes the list does so through list_ and then
 * calls ShowRows, which redraws the grid and sets SaveBB from list_.Changed. The first show loads
 * the list, and Exit goes through CheckForChanges before the dialog ends.
 */
#include "conflict/forms/RmConCkU.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "conflict/forms/CheckFormKit.h"
#include "conflict/forms/TypedText.h"
#include "core/forms/FormKit.h"
#include "platform/rtl/Text.h"

namespace conflict {

namespace {
QString Q(const std::string& s) { return rtl::ToQString(s); }
}  // namespace

TRmConCkF::TRmConCkF(const std::string& dataPath, QWidget* parent) : QDialog(parent), list_(dataPath) {
    setObjectName("RmConCkF");
    setWindowTitle("Remote Conflicts Check Permissions");
    auto* top = new QVBoxLayout(this);
    StringGrid1 = new QTableWidget(0, 1, this);
    StringGrid1->setObjectName("StringGrid1");
    StringGrid1->setHorizontalHeaderLabels({"Remote WSID"});
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    top->addWidget(StringGrid1);

    Panel2 = new QWidget(this);
    Panel2->setObjectName("Panel2");
    auto* panel = new QHBoxLayout(Panel2);
    WSIDEB = new QLineEdit(Panel2);
    WSIDEB->setObjectName("WSIDEB");
    // At most two characters, turned into capitals as they are typed: "ab" becomes "AB".
    TakeTypedText(WSIDEB, 2, true);
    OKBB = new QPushButton("Add to grid", Panel2);
    OKBB->setObjectName("OKBB");
    OKBB->setDefault(true);
    panel->addWidget(WSIDEB);
    panel->addWidget(OKBB);
    top->addWidget(Panel2);
    Panel2->hide();

    auto* buttons = new QHBoxLayout;
    // The members are assigned inside the braces, so they are set before the connects below use
    // them.
    for (QPushButton* b : {AddBB = MakeButton(this, "AddBB", "Add "), DeleteBB = MakeButton(this, "DeleteBB", "Delete"),
                           SaveBB = MakeButton(this, "SaveBB", "Save"), ExitBB = MakeButton(this, "ExitBB", "Exit")})
        buttons->addWidget(b);
    SaveBB->setEnabled(false);
    top->addLayout(buttons);

    connect(AddBB, &QPushButton::clicked, this, [this] { AddBBClick(); });
    connect(OKBB, &QPushButton::clicked, this, [this] { OKBBClick(); });
    connect(DeleteBB, &QPushButton::clicked, this, [this] { DeleteBBClick(); });
    connect(SaveBB, &QPushButton::clicked, this, [this] { SaveBBClick(); });
    connect(ExitBB, &QPushButton::clicked, this, [this] { ExitBBClick(); });
    forms::IgnoreMouseWheel(*this);
}

void TRmConCkF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
}

void TRmConCkF::FormActivate() {
    // showEvent comes with every show; the flag keeps a later one from opening the list again over
    // unsaved changes.
    if (activated_) return;
    activated_ = true;
    list_.Open();
    ShowRows();
    if (!list_.Rows.empty()) StringGrid1->selectRow(0);
}

// Rows go in list order, so a grid row number is also the index into list_.Rows, which
// DeleteBBClick relies on. setItem takes ownership of the new item and deletes the one it
// replaces.
void TRmConCkF::ShowRows() {
    StringGrid1->setRowCount(static_cast<int>(list_.Rows.size()));
    for (int r = 0; r < static_cast<int>(list_.Rows.size()); ++r)
        StringGrid1->setItem(r, 0, new QTableWidgetItem(Q(list_.Rows[static_cast<std::size_t>(r)])));
    SaveBB->setEnabled(list_.Changed);
}

void TRmConCkF::AddBBClick() {
    Panel2->show();
    WSIDEB->setFocus();
}

void TRmConCkF::OKBBClick() {
    // A code that Add refuses stays in the edit to be corrected.
    if (list_.Add(rtl::FromQString(WSIDEB->text()))) WSIDEB->clear();
    WSIDEB->setFocus();
    ShowRows();
}

void TRmConCkF::DeleteBBClick() {
    Panel2->hide();
    const QList<QTableWidgetItem*> selected = StringGrid1->selectedItems();
    // Single selection in a one-column grid gives at most one item; with none, -1 is passed.
    list_.Delete(selected.isEmpty() ? -1 : selected.front()->row());
    // Otherwise the highlight could stay on the same row number, now another code, and a second
    // Delete would take that one.
    StringGrid1->clearSelection();
    ShowRows();
}

void TRmConCkF::SaveBBClick() {
    list_.Save();
    ShowRows();
}

bool TRmConCkF::CheckForChanges() {
    const bool close = list_.CanClose();
    ShowRows();
    return close;
}

void TRmConCkF::ExitBBClick() {
    if (!CheckForChanges()) return;
    // Set before done, so that a close event from here on does not ask again.
    closing_ = true;
    done(QDialog::Accepted);
}

// Escape presses Save.
void TRmConCkF::reject() {
    if (SaveBB->isEnabled()) SaveBBClick();
}

void TRmConCkF::closeEvent(QCloseEvent* event) {
    if (closing_ || CheckForChanges()) {
        closing_ = true;
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
}

}  // namespace conflict
