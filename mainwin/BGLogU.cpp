/*
 * Shows the log's rows in a read-only grid and switches between two orders. The grid itself holds
 * the data: Rows reads all five columns back from it, the hidden ones included, and Fill writes
 * them. Fill is to be called before the dialog is shown, because FormShow then keeps the grid's
 * rows as the order to which the first radio button returns.
 */
#include "mainwin/BGLogU.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/forms/FormKit.h"
#include "mainwin/GridText.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"

namespace {

const char* const kTitles[BgLogColumns] = {"Run On...", "Run By...", "Invoices Created", "", ""};
constexpr int kWidths[3] = {86, 265, 130};

}  // namespace

TBGLogF::TBGLogF(QWidget* owner) : QDialog(owner) {
    setObjectName("BGLogF");
    setWindowTitle("Quorvant Billing Generator History");
    auto* layout = new QVBoxLayout(this);
    RadioGroup1 = new forms::RadioGroup("RadioGroup1", " Sort By ", {"Run Date/WSID", "WSID/Run Date"}, this, 2);
    // Set before the click signal is connected below, so RadioGroup1Click cannot run while the
    // grid has yet to be made.
    RadioGroup1->SetItemIndex(0);
    layout->addWidget(RadioGroup1);
    StringGridBGLog = new QTableWidget(0, BgLogColumns, this);
    StringGridBGLog->setObjectName("StringGridBGLog");
    StringGridBGLog->verticalHeader()->hide();
    StringGridBGLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGridBGLog->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGridBGLog->setWordWrap(false);
    for (int c = 0; c < BgLogColumns; ++c) StringGridBGLog->setHorizontalHeaderItem(c, new QTableWidgetItem(kTitles[c]));
    for (int c = 0; c < 3; ++c) StringGridBGLog->setColumnWidth(c, kWidths[c]);
    // Hidden, not left out: sorting by workstation needs the sort key and the identifier, and Rows
    // takes them from these cells.
    StringGridBGLog->setColumnHidden(3, true);
    StringGridBGLog->setColumnHidden(4, true);
    layout->addWidget(StringGridBGLog, 1);
    auto* buttons = new QHBoxLayout;
    CancelBB = new QPushButton("Return to previous screen", this);
    CancelBB->setObjectName("CancelBB");
    buttons->addStretch();
    buttons->addWidget(CancelBB);
    layout->addLayout(buttons);
    connect(CancelBB, &QPushButton::clicked, this, &QDialog::reject);
    connect(RadioGroup1, &forms::RadioGroup::Clicked, this, ui::GuardedSlot([this] { RadioGroup1Click(); }));
    resize(forms::FitColumnTitles(*StringGridBGLog) + 40, 460);
}

void TBGLogF::Fill(const std::vector<TBgLogRow>& rows) {
    StringGridBGLog->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        for (int c = 0; c < BgLogColumns; ++c) {
            const std::string& text = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            StringGridBGLog->setItem(r, c, GridCell(text, text));
        }
}

std::vector<TBgLogRow> TBGLogF::Rows() const { return GridRows<BgLogColumns>(*StringGridBGLog); }

void TBGLogF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ui::Guarded([this] { FormShow(); });
}

void TBGLogF::FormShow() { firstOrder_ = Rows(); }

void TBGLogF::RadioGroup1Click() {
    // The second choice sorts whatever the grid holds now, the first puts back the kept rows, so
    // switching to and fro loses no order.
    if (RadioGroup1->ItemIndex() == 1)
        Fill(BgLogByWsid(Rows()));
    else
        Fill(firstOrder_);
}
