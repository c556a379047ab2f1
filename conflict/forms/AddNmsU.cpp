#include "conflict/forms/AddNmsU.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "conflict/SearchNames.h"
#include "conflict/forms/CheckFormKit.h"
#include "core/forms/FormKit.h"
#include "platform/rtl/Text.h"

namespace conflict {

namespace {
QString Q(const std::string& s) { return rtl::ToQString(s); }
}  // namespace

TAddNmsF::TAddNmsF(TSearchNameFile& names, QWidget* parent) : QDialog(parent), file_(names) {
    setObjectName("AddNmsF");
    setWindowTitle("Additional Search Names");
    // No close box: the window is left by OK or Cancel.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* top = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    AddSearchDeleteBB = MakeButton(this, "AddSearchDeleteBB", "Delete selected names",
                                   "Delete some or all of the additional search names.");
    AddSearchRefreshBB = MakeButton(this, "AddSearchRefreshBB", "Undelete names",
                                    "Return all the additional search names to the list.");
    AddSearchRefreshBB->setEnabled(false);
    AddSearchOKBB = MakeButton(this, "AddSearchOKBB", "OK", "Accept the displayed additional search names.");
    CancelAddNamesBB = MakeButton(this, "CancelAddNamesBB", "Cancel", "Cancel the conflict search.");
    for (QPushButton* b : {AddSearchDeleteBB, AddSearchRefreshBB, AddSearchOKBB, CancelAddNamesBB}) buttons->addWidget(b);
    top->addLayout(buttons);
    AddNamesLB = new QListWidget(this);
    AddNamesLB->setObjectName("AddNamesLB");
    AddNamesLB->setSelectionMode(QAbstractItemView::MultiSelection);
    AddNamesLB->setToolTip("Additional search names  from Client last name and Matter description.");
    // Room for the 21 words the client and the matter can give.
    AddNamesLB->setMinimumHeight(AddNamesLB->fontMetrics().height() * 21 + 8);
    top->addWidget(AddNamesLB);

    connect(AddSearchDeleteBB, &QPushButton::clicked, this, [this] { AddSearchDeleteBBClick(); });
    connect(AddSearchRefreshBB, &QPushButton::clicked, this, [this] { AddSearchRefreshBBClick(); });
    connect(AddSearchOKBB, &QPushButton::clicked, this, [this] { AddSearchOKBBClick(); });
    connect(CancelAddNamesBB, &QPushButton::clicked, this, [this] { CancelAddNamesBBClick(); });
    forms::IgnoreMouseWheel(*this);
}

const std::vector<std::string>& TAddNmsF::GetAddSearchNames() {
    names_ = file_.GetAddSearchNames();
    ShowNames();
    return names_;
}

void TAddNmsF::ShowNames() {
    AddNamesLB->clear();
    for (const std::string& n : names_) AddNamesLB->addItem(Q(n));
}

void TAddNmsF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Leaving by any way but OK counts as cancelling the check.
    AddNamesCancelled = true;
}

void TAddNmsF::AddSearchDeleteBBClick() {
    // From the last to the first, so the rows still to go keep their places.
    for (int r = AddNamesLB->count() - 1; r >= 0; --r)
        if (AddNamesLB->item(r)->isSelected()) names_.erase(names_.begin() + r);
    ShowNames();
    AddSearchRefreshBB->setEnabled(true);
}

void TAddNmsF::AddSearchRefreshBBClick() { GetAddSearchNames(); }

void TAddNmsF::AddSearchOKBBClick() {
    // A work file that cannot be made keeps the window open.
    if (!file_.PostAdditionalNames(names_)) return;
    AddNamesCancelled = false;
    done(QDialog::Accepted);
}

void TAddNmsF::CancelAddNamesBBClick() {
    AddNamesCancelled = true;
    done(QDialog::Rejected);
}

// Escape presses OK, as the window's default answer.
void TAddNmsF::reject() { AddSearchOKBBClick(); }

}  // namespace conflict
