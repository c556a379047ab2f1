/*
 * Shows the workstation function table as a read-only grid and deletes entries from it once the
 * user confirms. The first show event runs FormActivate, which opens the data module's table and
 * has FillWsFuncSG copy its entries into the grid. From then on the grid is a snapshot, so a
 * delete is followed by filling it again. The cells also identify the record: RefreshBBClick reads
 * the WSID and function code back from the current row to tell the module which entry to delete.
 * Closing passes through done, which closes the table a single time.
 */
#include "core/forms/WsFreeu.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/QvGlobals.h"
#include "core/WsFuncDM.h"
#include "core/forms/Aboutu.h"
#include "core/forms/FormKit.h"
#include "core/forms/WSNamesu.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"

namespace {

QString Q(const std::string& s) { return rtl::ToQString(s); }

// kWidths, kTitles and the cells array in FillWsFuncSG are indexed by these values, so a new
// column has to be added at the same position in all of them. ColumnCount stays last and so equals
// the number of columns, 6.
enum Column { WsidCol = 0, FunctionCol, CodeCol, DateCol, TimeCol, UserCol, ColumnCount };
constexpr int kWidths[ColumnCount] = {40, 260, 0, 90, 90, 60};
const char* const kTitles[ColumnCount] = {"  Wsid", "  Function", "", "  Date", "  Time", "  User"};

// The module handed in wins, then the program's WsDM, then the static one. A function-local static
// lives until the program ends, so the reference kept in dm_ stays valid for the life of the form.
TWsDM& ModuleOf(TWsDM* dm) {
    if (dm != nullptr) return *dm;
    static TWsDM fallback;  // only when the program made none
    return WsDM != nullptr ? *WsDM : fallback;
}

}  // namespace

TWsFreeF::TWsFreeF(QWidget* owner, TWsDM* dm) : QDialog(owner), dm_(ModuleOf(dm)) {
    setObjectName("WsFreeF");
    setWindowTitle(Q(ProgramTitle + "  Workstation function list"));

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName("MainMenu1");
    File1 = MainMenu1->addMenu("&File");
    File1->setObjectName("File1");
    Exit1 = File1->addAction("E&xit");
    Exit1->setObjectName("Exit1");
    Edit1 = MainMenu1->addMenu("&Edit");
    Edit1->setObjectName("Edit1");
    Refreshlist1 = Edit1->addAction("Refresh &list");
    Refreshlist1->setObjectName("Refreshlist1");
    Refreshselectedrecord1 = Edit1->addAction("Refresh &selected record");
    Refreshselectedrecord1->setObjectName("Refreshselectedrecord1");
    RefreshAll1 = Edit1->addAction("Refresh &All");
    RefreshAll1->setObjectName("RefreshAll1");
    Help1 = MainMenu1->addMenu("&Help");
    Help1->setObjectName("Help1");
    QuorvantHelp1 = Help1->addAction("Quorvant &Help");
    QuorvantHelp1->setObjectName("QuorvantHelp1");
    About1 = Help1->addAction("&About");
    About1->setObjectName("About1");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 8, 20, 12);
    layout->setSpacing(12);
    layout->setMenuBar(MainMenu1);
    // The form is as large as what it shows, and no larger.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    WsFuncSG = new QTableWidget(0, ColumnCount, this);
    WsFuncSG->setObjectName("WsFuncSG");
    QStringList titles;
    for (const char* t : kTitles) titles << QString::fromLatin1(t);
    WsFuncSG->setHorizontalHeaderLabels(titles);
    WsFuncSG->verticalHeader()->setVisible(false);
    WsFuncSG->setSelectionBehavior(QAbstractItemView::SelectRows);
    WsFuncSG->setSelectionMode(QAbstractItemView::SingleSelection);
    WsFuncSG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int c = 0; c < ColumnCount; ++c) WsFuncSG->setColumnWidth(c, kWidths[c]);
    // The column is hidden but still filled: FunctionCol may show a readable name, while FindRow
    // and DeleteEntry need the code itself.
    WsFuncSG->setColumnHidden(CodeCol, true);
    // As wide as its visible columns plus 10.
    WsFuncSG->setFixedSize(forms::FitColumnTitles(*WsFuncSG) + 10, 260);
    layout->addWidget(WsFuncSG, 0, Qt::AlignHCenter);

    RefreshBB = new QPushButton("Refresh selected record", this);
    RefreshBB->setObjectName("RefreshBB");
    RefreshAllBB = new QPushButton("Refresh All", this);
    RefreshAllBB->setObjectName("RefreshAllBB");
    ExitBB = new QPushButton("Exit", this);
    ExitBB->setObjectName("ExitBB");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(RefreshBB);
    buttons->addWidget(RefreshAllBB);
    buttons->addStretch();
    buttons->addWidget(ExitBB);
    layout->addLayout(buttons);

    connect(Exit1, &QAction::triggered, this, ui::GuardedSlot([this] { ExitBBClick(); }));
    connect(ExitBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { ExitBBClick(); }));
    connect(Refreshlist1, &QAction::triggered, this, ui::GuardedSlot([this] { FillWsFuncSG(); }));
    connect(Refreshselectedrecord1, &QAction::triggered, this, ui::GuardedSlot([this] { RefreshBBClick(); }));
    connect(RefreshBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { RefreshBBClick(); }));
    connect(RefreshAll1, &QAction::triggered, this, ui::GuardedSlot([this] { RefreshAllBBClick(); }));
    connect(RefreshAllBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { RefreshAllBBClick(); }));
    connect(QuorvantHelp1, &QAction::triggered, this, ui::GuardedSlot([this] { QuorvantHelp1Click(); }));
    connect(About1, &QAction::triggered, this, ui::GuardedSlot([this] { About1Click(); }));
    // Set as the last step, so an exception earlier in the constructor leaves the flag as it was.
    FormInitOk = true;
}

// Covers a form that is destroyed without done having run; after done, closed_ makes this call
// return at once. dm_ is a reference, so the module must outlive the form.
TWsFreeF::~TWsFreeF() { FormClose(); }

void TWsFreeF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Qt sends a show event again when a minimized window is restored; activated_ keeps that from
    // reopening the table and losing the user's current row.
    if (!activated_) {
        activated_ = true;
        ui::Guarded([this] { FormActivate(); });
    }
}

void TWsFreeF::FormActivate() {
    // The result is not tested here because FillWsFuncSG checks Active itself and tries the open
    // once more.
    dm_.OpenWsFunc();
    FillWsFuncSG();
}

void TWsFreeF::FormClose() {
    if (closed_) return;
    closed_ = true;
    // A table that is not active but already has a name also counts as one to close; a module
    // whose table was never set up is left alone.
    if (dm_.WsFuncTB.Active() || !dm_.WsFuncTB.TableName().empty()) dm_.CloseWsFunc();
}

// Exit, Escape and the window's close button all arrive here, since QDialog's reject calls done.
// The table is closed before the modal loop ends.
void TWsFreeF::done(int result) {
    FormClose();
    QDialog::done(result);
}

void TWsFreeF::FillWsFuncSG() {
    Trace("W", "FillWsFuncSG begins");
    // Emptied first, so that a failed open leaves an empty grid rather than rows that may be out
    // of date.
    WsFuncSG->setRowCount(0);
    if (!dm_.WsFuncTB.Active() && !dm_.OpenWsFunc()) return;
    std::vector<TWsFuncEntry> entries;
    try {
        // When reading throws, entries stays empty: the user sees the message and then a grid
        // without rows.
        entries = dm_.ReadEntries();
    } catch (const std::exception& e) {
        ui::MessageDlg(std::string(e.what()) + "\r\r" + "Unable to read file " + PgmPath + "\\WsFunc" + ContactSuffix,
                       ui::mtError, {ui::mbOK});
    }
    // The rows must exist before setItem is called, because QTableWidget does not accept an item
    // outside its range. Once set, the items belong to the grid.
    WsFuncSG->setRowCount(static_cast<int>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const TWsFuncEntry& e = entries[i];
        // A number above 0 is an index into WsFuncNames; with any other result the raw code is
        // shown in the Function column, so an unknown entry can still be seen and chosen.
        const int number = WsFuncNumber(e.Function);
        const std::string cells[ColumnCount] = {
            e.Wsid,
            number > 0 ? WsFuncNames[static_cast<std::size_t>(number)] : e.Function,
            e.Function,
            rtl::DateToStr(e.Date),
            rtl::FormatDateTime("t", e.Time),
            e.User};
        for (int c = 0; c < ColumnCount; ++c)
            WsFuncSG->setItem(static_cast<int>(i), c, new QTableWidgetItem(Q(cells[c])));
    }
    // Gives RefreshBBClick a row to work on straight away. Without entries the current row stays
    // -1, which that method treats as nothing to do.
    if (!entries.empty()) WsFuncSG->setCurrentCell(0, WsidCol);
}

// Both texts are compared exactly as the cells hold them, blanks and case included; the first
// match from the top is returned.
int TWsFreeF::FindRow(const std::string& wsid, const std::string& code) const {
    for (int r = 0; r < WsFuncSG->rowCount(); ++r)
        if (CellText(r, WsidCol) == wsid && CellText(r, CodeCol) == code) return r;
    return -1;
}

void TWsFreeF::SelectRow(int row) { WsFuncSG->setCurrentCell(row, WsidCol); }

std::string TWsFreeF::CellText(int row, int column) const {
    const QTableWidgetItem* item = WsFuncSG->item(row, column);
    return item ? rtl::FromQString(item->text()) : std::string();
}

// Deletes the entry of the current row after a confirmation. An initialization record gets
// stricter treatment: the user's own is refused, and another workstation's cannot be removed alone
// while other entries for it are counted.
void TWsFreeF::RefreshBBClick() {
    const int row = WsFuncSG->currentRow();
    if (row < 0 || row >= WsFuncSG->rowCount()) return;
    // The cell may carry padding blanks; the trimmed form is what the comparison, the messages and
    // the module's delete calls use.
    const std::string wsid = rtl::Trim(CellText(row, WsidCol));
    const std::string description = CellText(row, FunctionCol);
    // Everything needed is copied out of the grid before the questions are asked, so the later
    // steps do not depend on the current row.
    const std::string code = CellText(row, CodeCol);
    const bool init = code == WsFuncCodes[WsFuncInit];
    if (init && wsid == WsFuncWsid(Wsid.str())) {
        ui::ShowMessage("You may not refresh your own initialization record. It will be refreshed when you exit "
                        "Quorvant.");
        FillWsFuncSG();
        return;
    }
    const std::string last = init ? "Are you SURE workstation " + wsid + " is not using Quorvant?"
                                  : "Are you sure this what you want to do?";
    if (ui::MessageDlg("You are about to refresh the following entry." + std::string("\r\r") + "  Workstation " +
                           wsid + "\r\r" + "  " + description + "\r\r" + last,
                       ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    // Opened again before the delete, since the calls below need the table; on failure the method
    // ends with the grid unchanged.
    if (!dm_.OpenWsFunc()) return;
    // Example: a workstation with its initialization record and two other entries gives others =
    // 2, so a second question follows. Yes removes all of its entries, No removes none. With
    // others = 0 the code goes on to the single delete below.
    if (init) {
        int others = 0;
        try {
            others = dm_.CountEntriesBesidesInit(wsid);
        } catch (const std::exception&) {
            others = 0;
        }
        if (others > 0) {
            if (ui::MessageDlg("If you refresh the initialization record for the workstation" + std::string("\r\r") +
                                   "ALL records for that workstation will be refresh." + "\r\r" +
                                   "Is that what you want?",
                               ui::mtConfirmation, ui::mbYesNo) == ui::mrYes) {
                try {
                    dm_.DeleteEntriesOf(wsid);
                } catch (const std::exception& e) {
                    ui::MessageDlg("Unable to refresh" + std::string("\r\r") + "record for " + wsid + " (multiple)" +
                                       "\r\r" + e.what(),
                                   ui::mtError, {ui::mbOK});
                }
            }
            FillWsFuncSG();
            // Returns after either answer, so the single delete is not reached and the
            // initialization record is not taken away from under the remaining entries.
            return;
        }
    }
    try {
        dm_.DeleteEntry(wsid, code);
    } catch (const std::exception& e) {
        ui::MessageDlg("Unable to refresh" + std::string("\r\r") + "record for " + wsid + " (single)" + "\r\r" +
                           e.what(),
                       ui::mtError, {ui::mbOK});
    }
    // Filled again after a failed delete too, so the grid shows what the table really holds.
    FillWsFuncSG();
}

// The && keeps the order: the table is opened only after a Yes, and entries are deleted only when
// that open succeeds. A No or a failed open skips to the write below.
void TWsFreeF::RefreshAllBBClick() {
    if (ui::MessageDlg("You are about to refresh ALL entries in the Workstation function table!" +
                           std::string("\r\r") + "All users must be out of Quorvant." + "\r\r" +
                           "Are you SURE this what you want to do?",
                       ui::mtConfirmation, ui::mbYesNo) == ui::mrYes &&
        dm_.OpenWsFunc()) {
        try {
            dm_.DeleteAllEntries();
        } catch (const std::exception& e) {
            ui::MessageDlg("Unable to refresh items from table " + PgmPath + "\\WsFunc" + "\r" + ContactSuffix +
                               "\r\r" + e.what(),
                           ui::mtError, {ui::mbOK});
        }
    }
    // This workstation is signed in, whatever was answered.
    dm_.WriteToWsFunc(Wsid.str(), WsFuncInit);
    // Runs after the write, so the list includes this workstation's own entry.
    FillWsFuncSG();
}

void TWsFreeF::ExitBBClick() { done(ui::mrOk); }

void TWsFreeF::QuorvantHelp1Click() { ShowQuorvantHelp(); }

void TWsFreeF::About1Click() {
    TAboutqvF about(this);
    ui::ShowModal(about);
}
