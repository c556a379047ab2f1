// TReportF's stacker side: the stack dialog, the report tree, the stack grid with its
// up-down and copies controls, adding, removing and modifying entries, and printing the
// stack on the stack worker with its progress and Halt.
#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "core/BtrFiles.h"
#include "core/FileDates.h"
#include "core/NotAvailable.h"
#include "core/PrntDefLogic.h"
#include "core/QvGlobals.h"
#include "core/UserRights.h"
#include "core/forms/Aboutu.h"
#include "core/forms/PrntDefu.h"
#include "core/forms/WSNamesu.h"
#include "platform/fs/Files.h"
#include "platform/fs/PathStr.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"
#include "platform/win/Tick.h"
#include "reports/ReportLists.h"
#include "reports/RunParams.h"
#include "reports/RunReport.h"
#include "reports/ScreenLists.h"
#include "reports/StackGrid.h"
#include "reports/forms/ReportFormKit.h"
#include "reports/forms/Reportu.h"

using reportforms::Q;

namespace {

void Information(const std::string& text) { ui::MessageDlg(text, ui::mtInformation, {ui::mbOK}); }

// The grid's rows at 96 dpi, which grow with the screen's resolution as its text does;
// its columns keep their widths, so that the stacker fits a small screen at 120 dpi.
constexpr int kGridRowHeight = 20;
const char* const kHeaders[] = {"", "Report", "BESK Name", "Destination", "Copies", ""};
constexpr int kColumnWidths[] = {0, 200, 120, 170, 50, 0};
// The rows the grid has room for: its title row and twenty entries.
constexpr int kGridRows = 21;
// The room between the grid and the frame of its group, and the copies and arrows beside it.
constexpr int kStackMargin = 6;

// A row of 20 is 25 pixels high at 120 dpi and 30 at 144. The product is taken before the
// division, as dividing first would lose the fraction.
int Scaled(const QWidget& w, int pixels) { return pixels * w.logicalDpiY() / 96; }

// The items and buttons that change the stack or the stacker's mode: off while a stack runs.
const char* const kStackEditButtons[] = {"DeleteRptFromStackSB", "ModifyRptInStackSB", "ChangeStacksSB",
                                         "AddThisToStackSB",     "IgnoreRptSB",        "StackRptOKSB",
                                         "StackRptExitSB",       "ExitSB",             "RunReportSB"};
// These names are looked up with at(), which throws for an unknown one, so a menu item renamed
// elsewhere has to be renamed here too.
const char* const kStackEditItems[] = {"RemoveReportfromstacker1", "DisplayModifyastackreport1", "MIDifferentStack",
                                       "MIPrintReport",            "ReportStacker1",             "UseCourier1",
                                       "Courier1",                 "Consolata1",                 "Ubuntu1"};

// TreeClickOffItem: a click that follows a press off every item adds nothing.
class TreeOffItemFilter : public QObject {
public:
    // The filter writes through a reference into its form, so the flag must outlive the tree;
    // being the tree's child, the filter is deleted with it.
    TreeOffItemFilter(QTreeWidget* tree, bool& offItem) : QObject(tree), tree_(tree), offItem_(offItem) {}
    // Notes at each press whether an item lies under the mouse, for RptTreeViewClick to read when
    // the click arrives. Returning false lets the tree handle the press as usual.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress)
            offItem_ = tree_->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint()) == nullptr;
        return false;
    }

private:
    QTreeWidget* tree_;
    bool& offItem_;
};

std::string TimeNameNow() {
    std::int64_t n = win::GetTickCount();
    return GetTimeName(n);
}

// The worker's view: every call comes on the user-interface thread.
class StackView : public reports::TStackRunView {
public:
    explicit StackView(TReportF& form) : form_(form) {}
    // Goes the same way as a click by the user, so the label, arrows and copies follow the entry
    // that is being printed.
    void SelectRow(int row) override { form_.StackGridSelectCell(row); }
    void ShowProgress(const std::string& text) override {
        form_.StackProgressLabel->setText(Q(text));
    }
    void ShowDots(const std::string& dots) override { form_.Label2->setText(Q(dots)); }
    bool Ask(const std::string& text) override {
        // An answer other than Yes counts as No, closing the box included.
        return ui::MessageDlg(text, ui::mtConfirmation, ui::mbYesNo) == ui::mrYes;
    }
    void Inform(const std::string& text) override { Information(text); }
    void Finished() override {
        for (QWidget* w : {static_cast<QWidget*>(form_.BtnHaltStack), static_cast<QWidget*>(form_.StackProgressLabel),
                           static_cast<QWidget*>(form_.Label2)})
            w->hide();
        // The screen is brought up to date before the signal, so code that resumes from
        // WaitForStack finds it settled.
        form_.Sync();
        emit form_.StackFinished();
    }

private:
    TReportF& form_;
};

}  // namespace

// Defaulted here, where the worker and its view are complete types, as the unique_ptr members need
// for deleting them.
TReportF::~TReportF() = default;

// Builds the tree, the grid with its controls, the Halt row and the Help menu, then the worker,
// and connects the signals last. ConnectStacker looks widgets and actions up by name, so they have
// to be registered before it runs.
void TReportF::BuildStacker() {
    RptChoiceGB = new QGroupBox(" Choose a report from this list  ", ParamP);
    AddWidget("RptChoiceGB", RptChoiceGB);
    RptTreeView = new QTreeWidget(RptChoiceGB);
    RptTreeView->setObjectName("RptTreeView");
    RptTreeView->setHeaderHidden(true);
    widgets_["RptTreeView"] = RptTreeView;
    // Mouse presses arrive at the viewport and not at the tree itself, and itemAt expects the
    // viewport's coordinates.
    RptTreeView->viewport()->installEventFilter(new TreeOffItemFilter(RptTreeView, treeClickOffItem_));
    auto* treeLayout = new QVBoxLayout(RptChoiceGB);
    treeLayout->addWidget(RptTreeView);

    ReportsInStackGB = new QGroupBox(ParamP);
    AddWidget("ReportsInStackGB", ReportsInStackGB);
    // Row 0 is the title row, an ordinary row of cells. Entry n therefore stands in grid row n and
    // in stackRows_[n - 1], an offset that the code below keeps to throughout; stackRow_ counts as
    // the grid does.
    StackGrid = new QTableWidget(1, 6, ReportsInStackGB);
    StackGrid->setObjectName("StackGrid");
    widgets_["StackGrid"] = StackGrid;
    StackGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StackGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    StackGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    StackGrid->horizontalHeader()->hide();
    StackGrid->verticalHeader()->hide();
    StackGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StackGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The record text and the position are the grid's own; nobody reads them there.
    StackGrid->setColumnHidden(0, true);
    StackGrid->setColumnHidden(5, true);
    StackGrid->setStyleSheet("QTableWidget { background: white; color: blue; font-family: Arial; }"
                             "QTableWidget::item:selected { background: yellow; color: blue; }");
    for (int c = 0; c < 6; ++c) {
        auto* header = new QTableWidgetItem(kHeaders[c]);
        QFont bold = header->font();
        bold.setBold(true);
        header->setFont(bold);
        header->setForeground(QColor(Qt::darkBlue));
        header->setBackground(QApplication::palette().color(QPalette::Button));
        StackGrid->setItem(0, c, header);
        // A title wider than its column at this resolution widens it.
        const int title = kColumnWidths[c] > 0 ? QFontMetrics(bold).horizontalAdvance(header->text()) + 12 : 0;
        StackGrid->setColumnWidth(c, std::max(kColumnWidths[c], title));
    }

    UpDown1 = new QWidget(ReportsInStackGB);
    UpDown1->setObjectName("UpDown1");
    UpDown1->setToolTip("Change the position of this report in the list");
    widgets_["UpDown1"] = UpDown1;
    // The arrows side by side, each as large as it asks: the pair is one row high.
    auto* arrows = new QHBoxLayout(UpDown1);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    for (const auto& [name, arrow] : {std::pair{"UpDown1Up", Qt::UpArrow}, std::pair{"UpDown1Down", Qt::DownArrow}}) {
        auto* b = new QToolButton(UpDown1);
        b->setObjectName(name);
        b->setArrowType(arrow);
        arrows->addWidget(b);
        const bool up = arrow == Qt::UpArrow;
        // The direction is captured by value, since the loop's variables are gone when the button
        // is clicked.
        connect(b, &QToolButton::clicked, this, ui::GuardedSlot([this, up] { UpDown1Click(up); }));
    }
    SpinEdit1 = new QSpinBox(ReportsInStackGB);
    SpinEdit1->setObjectName("SpinEdit1");
    SpinEdit1->setRange(0, 9);
    SpinEdit1->setToolTip("Number of copies (0 to skip)");
    widgets_["SpinEdit1"] = SpinEdit1;
    // This is for the user's changes; PlaceStackControls blocks the signal while it puts a row's
    // own number of copies in the box.
    connect(SpinEdit1, &QSpinBox::valueChanged, this,
            [this](int v) { ui::Guarded([this, v] { SpinEdit1Change(v); }); });

    BtnHaltStack = new QPushButton("Halt Stack Execution", ParamP);
    AddWidget("BtnHaltStack", BtnHaltStack);
    StackProgressLabel = new QLabel(ParamP);
    AddWidget("StackProgressLabel", StackProgressLabel);
    Label2 = new QLabel(ParamP);
    AddWidget("Label2", Label2);

    QMenu* help = MainMenu1->addMenu("&Help");
    help->setObjectName("Help1");
    AddItem(help, "QuorvantHelp1", "Quorvant Help");
    AddItem(help, "About1", "About");

    // An empty grid, its arrows and copies shown with the row they change.
    ShowStackGrid();
    SizeStackGroup();

    // The view is made first because the worker is given a reference to it and makes its calls
    // through it.
    stackView_ = std::make_unique<StackView>(*this);
    stackWorker_ = std::make_unique<reports::TStackWorker>(*stackView_);
    ConnectStacker();
}

// Connects buttons and menu items to their rules, most of them run through Act inside a guard. A
// button and a menu item for the same job share one method, so both obey the same checks.
void TReportF::ConnectStacker() {
    const auto button = [this](const char* name, std::function<void()> rule) {
        // The cast is not checked: the names given to this helper must be those of push buttons.
        connect(static_cast<QPushButton*>(widgets_.at(name)), &QPushButton::clicked, this,
                ui::GuardedSlot([this, rule] { Act(rule); }));
    };
    const auto item = [this](const char* name, std::function<void()> rule) {
        connect(actions_.at(name), &QAction::triggered, this, ui::GuardedSlot([this, rule] { Act(rule); }));
    };
    item("ReportStacker1", [this] { MiReportStackerClick(); });
    item("MIDifferentStack", [this] { MIDifferentStackClick(); });
    button("ChangeStacksSB", [this] { MIDifferentStackClick(); });
    button("IgnoreRptSB", [this] { IgnoreRptSBClick(); });
    button("AddThisToStackSB", [this] { AddThisToStackClick(); });
    button("DeleteRptFromStackSB", [this] { DeleteRptFromStackClick(); });
    item("RemoveReportfromstacker1", [this] { DeleteRptFromStackClick(); });
    button("ModifyRptInStackSB", [this] { ReportsInStackLBDblClick(); });
    item("DisplayModifyastackreport1", [this] { ReportsInStackLBDblClick(); });
    button("StackRptOKSB", [this] { StackRptOKSBClick(); });
    button("StackRptExitSB", [this] { StackRptExitSBClick(); });
    connect(BtnHaltStack, &QPushButton::clicked, this, ui::GuardedSlot([this] { BtnHaltStackClick(); }));
    connect(actions_.at("QuorvantHelp1"), &QAction::triggered, this, ui::GuardedSlot([this] { QuorvantHelp1Click(); }));
    connect(actions_.at("About1"), &QAction::triggered, this, ui::GuardedSlot([this] { About1Click(); }));
    connect(RptTreeView, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* i) { ui::Guarded([this, i] { Act([this, i] { RptTreeViewClick(i); }); }); });
    // A row can be reached by a click or by the arrow keys, hence this and currentCellChanged
    // below. Both may fire for one click, which does no harm as choosing the same row again gives
    // the same result.
    connect(StackGrid, &QTableWidget::cellClicked, this,
            [this](int row) { ui::Guarded([this, row] { StackGridSelectCell(row); }); });
    connect(StackGrid, &QTableWidget::cellDoubleClicked, this,
            ui::GuardedSlot([this] { Act([this] { ReportsInStackLBDblClick(); }); }));
    connect(StackGrid, &QTableWidget::currentCellChanged, this,
            [this](int row) { ui::Guarded([this, row] { StackGridSelectCell(row); }); });
}

// False as well before the worker has been made, so it can be asked at any time while the form is
// being built.
bool TReportF::StackRunning() const { return stackWorker_ && stackWorker_->Running(); }

void TReportF::WaitForStack() {
    // Asked first because the loop below ends on StackFinished alone; if the run were already
    // over, it would wait for a signal that has gone by.
    if (!StackRunning()) return;
    QEventLoop loop;
    connect(this, &TReportF::StackFinished, &loop, &QEventLoop::quit);
    // A nested loop and not a blocking wait: the worker's calls come on this thread and could not
    // be handled if it stood still.
    loop.exec();
}

void TReportF::SyncStacker() {
    // The screen may be synced while the form is still being built, before the stacker's widgets
    // exist.
    if (!stackWorker_) return;
    // The two lists of names are only switched off here, never on again; the tree, the arrows and
    // the copies are set both ways.
    const bool running = StackRunning();
    ReportsInStackGB->setTitle(Q(StackPath.empty() ? "" : "Stack " + StackPath + " "));
    SizeStackGroup();
    // Nothing may change the stack, its file or the stacker's inputs while it prints.
    for (const char* b : kStackEditButtons)
        if (running) widgets_.at(b)->setEnabled(false);
    for (const char* i : kStackEditItems)
        if (running) actions_.at(i)->setEnabled(false);
    // Another report from the Reports menu would leave the stacker under the run.
    for (QAction* a : Reports1->actions()) {
        const std::string name = rtl::FromQString(a->objectName());
        // After a run, items without a name and those that Screen holds are passed over, so an
        // item Screen has disabled is not switched on here.
        if (running)
            a->setEnabled(false);
        else if (!name.empty() && !Screen.Has(name))
            a->setEnabled(true);
    }
    RptTreeView->setEnabled(!running);
    UpDown1->setEnabled(!running);
    SpinEdit1->setEnabled(!running);
}

bool TReportF::StackRunRefusesClose() {
    if (!StackRunning()) return false;
    ui::MessageDlg("Report Stacker is in progress.  You must terminate the Report Stacker or allow it to finish "
                   "before you may exit this screen.",
                   ui::mtWarning, {ui::mbOK});
    return true;
}

void TReportF::ClearStackControls() {
    // Changed copies live in stackRows_ until the file is brought in line, so leaving the stacker
    // without this would lose them.
    if (StackMode == 1 && !StackPath.empty()) reports::SyncStackFileWithGrid(StackPath, stackRows_);
    ReportsInStackGB->hide();
    RptChoiceGB->hide();
}

// ---- Entering the stacker and choosing a stack --------------------------------------------------

void TReportF::MiReportStackerClick() {
    if (StackRunRefusesClose()) return;
    // One of the two rights is enough to enter; the message comes only when both are refused.
    if (RightRefused(ReportRights, 31) && RightRefused(ReportRights, 32)) {
        Information(NoAccessMsg);
        return;
    }
    // Checked before the screen is changed, so a refusal leaves the user's present report as it
    // was.
    if (!fs::FileExists(PgmPath + "\\Stkctl.clo")) {
        ui::MessageDlg("File " + PgmPath + "\\Stkctl.clo file is missing." + "\r\r" +
                           "Unable to run stacker without it." + ContactSuffix,
                       ui::mtError, {ui::mbOK});
        return;
    }
    RunStacker();
}

void TReportF::RunStacker() {
    // PutStackInAddMode does nothing when the mode is already "A"; clearing it here makes that
    // call at the end run in full.
    StackEditMode.clear();
    CurRptNum = 0;
    // Both sides are cleared, because the user may come from a range or from a list.
    Screen.ClearRange();
    Screen.ClearList();
    Screen.Item("RangeOrListRG").visible = false;
    Screen.Caption = "   Report Stacker";
    Screen.Item("ReportStacker1").enabled = false;
    StackMode = 1;
    for (const char* i : {"Changetodifferentlist1", "CopyList1", "DeleteList1", "RangeFormat1", "ListFormat1"})
        Screen.Item(i).enabled = false;
    Screen.Item("MIDifferentStack").enabled = true;
    RptChoiceGB->hide();
    ReportsInStackGB->hide();
    if (!reports::ConvertOldStacksAsNeeded(DataPath)) return;
    // Asks until a usable stack is open. A bad name, or declining to create a file, asks again;
    // cancelling the file dialog, or a failure to create or read the file, leaves the method.
    for (;;) {
        Screen.ArrangeSpeedButtons(3);
        Sync();
        const std::optional<std::string> chosen = ui::OpenOrNewFileName(
            "Choose an existing stack or create a new one", DataPath + "\\", "Report stacks|*.X99");
        if (!chosen) {
            RptChoiceGB->hide();
            Label8->clear();
            Screen.ArrangeSpeedButtons(12);
            return;
        }
        if (!reports::EditFileName(fs::ExtractFileName(*chosen))) continue;
        const std::optional<std::string> path = reports::StackPathOfChoice(*chosen);
        if (!path) continue;
        // StackPath is kept without its extension, and the places that need the file itself add
        // ".X99". A path of "D:\Data\Month" gives "D:\Data\Month.X99".
        const std::string file = *path + ".X99";
        if (!fs::FileExists(file)) {
            if (ui::MessageDlg(file + "\r" + "This file does not exist." + "\r" + "Do you want to create it?",
                               ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
                continue;
            if (!reports::CreateStackFile(file)) return;
        }
        // Set before the grid is filled, as FillStackGrid reads the stack through StackPath.
        StackPath = *path;
        StackName = fs::ExtractFileName(StackPath);
        if (!FillStackGrid()) {
            // A failed read leaves the former rows in stackRows_. With the path blank,
            // ClearStackControls and MIDifferentStackClick write nothing, so those rows do not end
            // up in the wrong file.
            StackPath.clear();
            ReportsInStackGB->setTitle("");
            return;
        }
        Screen.ArrangeSpeedButtons(1);
        Screen.Caption = "   Report Stacker - " + StackPath;
        FillRptChoiceTreeView();
        PutStackInAddMode();
        return;
    }
}

void TReportF::MIDifferentStackClick() {
    if (StackRunRefusesClose()) return;
    // Saved before the choice, since opening another stack replaces stackRows_.
    if (!StackPath.empty()) reports::SyncStackFileWithGrid(StackPath, stackRows_);
    ReportsInStackGB->hide();
    RptChoiceGB->hide();
    Screen.Item("ReportNameL").visible = false;
    Screen.Item("ReportNameL").text.clear();
    RunStacker();
}

void TReportF::QuorvantHelp1Click() { ShowQuorvantHelp(); }

void TReportF::About1Click() {
    TAboutqvF about(this);
    ui::ShowModal(about);
}

// ---- The grid ---------------------------------------------------------------------------------------

bool TReportF::FillStackGrid() {
    bool ok = false;
    std::vector<reports::TStackRow> rows = reports::ReadStack(StackPath, ok);
    // On a failed read the rows, the count and the grid stay as they were; they are replaced
    // together or not at all.
    if (!ok) return false;
    stackRows_ = std::move(rows);
    Screen.StackCount = StackEntryCount();
    ShowStackGrid();
    return true;
}

// Redraws the rows from stackRows_, fits the grid's size to them and puts the chosen row and its
// controls in place. It changes no entry and writes no file, so it can be called after each change
// to the rows.
void TReportF::ShowStackGrid() {
    // Changing the rows and selecting one would raise currentCellChanged, and with it
    // StackGridSelectCell, in the middle of the redraw.
    const QSignalBlocker block(StackGrid);
    StackGrid->setRowCount(StackEntryCount() + 1);
    for (int r = 1; r <= StackEntryCount(); ++r) {
        const reports::TStackRow& row = stackRows_[static_cast<std::size_t>(r - 1)];
        // The order follows the columns: the hidden record text, the four that are seen, and the
        // hidden position.
        const std::string cells[] = {row.text, row.reportName, row.beskName, row.destination, row.copies, row.position};
        for (int c = 0; c < 6; ++c) StackGrid->setItem(r, c, new QTableWidgetItem(Q(cells[c])));
        StackGrid->setRowHeight(r, Scaled(*StackGrid, kGridRowHeight));
    }
    StackGrid->setRowHeight(0, Scaled(*StackGrid, kGridRowHeight));
    // Four pixels for the frame and then the visible columns. At their basic widths, 200, 120, 170
    // and 50, this gives 544.
    int width = 4;
    for (int c = 1; c <= 4; ++c) width += StackGrid->columnWidth(c);
    // Its rows, and never less than a grid needs for its frame.
    StackGrid->resize(width, std::max((Scaled(*StackGrid, kGridRowHeight) + 1) * (StackEntryCount() + 1) + 2,
                                      StackGrid->minimumSizeHint().height()));
    // Removing the last of five entries moves the choice from row 5 to row 4. In an empty stack it
    // becomes 0, the title row, which is not selected.
    if (stackRow_ > StackEntryCount()) stackRow_ = StackEntryCount();
    if (stackRow_ >= 1) StackGrid->selectRow(stackRow_);
    PlaceStackControls();
}

void TReportF::SizeStackGroup() {
    // The grid at the top left of the group's frame; beside it, at the height of the row
    // chosen, the arrows and the copies. The group keeps the room of a full grid, so that
    // nothing moves as the stack grows.
    const QRect room = ReportsInStackGB->contentsRect();
    int width = 4;
    for (int c = 1; c <= 4; ++c) width += StackGrid->columnWidth(c);
    StackGrid->move(room.left() + kStackMargin, room.top() + kStackMargin / 2);
    UpDown1->resize(UpDown1->sizeHint());
    SpinEdit1->resize(SpinEdit1->sizeHint());
    const int side = UpDown1->width() + kStackMargin + SpinEdit1->width();
    // At 96 dpi a row takes 21 pixels with its line, so a full grid of 21 rows needs 443.
    const int full = (Scaled(*StackGrid, kGridRowHeight) + 1) * kGridRows + 2;
    // What the group's title and border take up, found as the whole size less the inner room. It
    // does not depend on the present size, so calling this again gives the same result.
    const QSize frame = ReportsInStackGB->size() - room.size();
    ReportsInStackGB->setFixedSize(frame + QSize(kStackMargin + width + kStackMargin + side + kStackMargin,
                                                 kStackMargin / 2 + std::max(full, SpinEdit1->height()) + kStackMargin));
}

// Shows the arrows and copies beside the chosen row, or hides them when no row is chosen or its
// report name is blank.
void TReportF::PlaceStackControls() {
    const bool on = stackRow_ >= 1 && stackRow_ <= StackEntryCount() &&
                    !rtl::Trim(stackRows_[static_cast<std::size_t>(stackRow_ - 1)].reportName).empty();
    UpDown1->setVisible(on);
    SpinEdit1->setVisible(on);
    if (!on) return;
    SizeStackGroup();
    const int rowHeight = Scaled(*StackGrid, kGridRowHeight);
    const QRect room = ReportsInStackGB->contentsRect();
    const int height = std::max(UpDown1->height(), SpinEdit1->height());
    // Centres the controls on their row. For row 3 at 96 dpi, with the grid at y 10 and controls
    // 24 high, this is 63 + 10 + 1 - 2 = 72. The clamp keeps them inside the frame; the 1 is added
    // because QRect::bottom() is the last pixel inside.
    const int top = std::clamp(stackRow_ * (rowHeight + 1) + StackGrid->y() + 1 + (rowHeight - height) / 2,
                               room.top(), room.bottom() + 1 - height);
    const int left = StackGrid->x() + StackGrid->width() + kStackMargin;
    UpDown1->move(left, top);
    SpinEdit1->move(left + UpDown1->width() + kStackMargin, top);
    // Without this, showing a row's copies would reach SpinEdit1Change as though the user had
    // typed them.
    const QSignalBlocker block(SpinEdit1);
    SpinEdit1->setValue(reports::StackCopiesOf(stackRows_[static_cast<std::size_t>(stackRow_ - 1)]));
}

// Makes a row the chosen one for the controls, the label and the later actions. Clicks, the arrow
// keys, the worker and the methods that add or move entries all come through here.
void TReportF::StackGridSelectCell(int row) {
    // Row 0 holds the titles, and a grid that loses its current cell reports -1; both leave the
    // choice as it was.
    if (row < 1 || row > StackEntryCount()) return;
    stackRow_ = row;
    {
        // selectRow changes the current cell, whose signal would call this method again. The block
        // ends with these braces, so the signals work again for what follows.
        const QSignalBlocker block(StackGrid);
        StackGrid->selectRow(row);
    }
    const reports::TStackRow& r = stackRows_[static_cast<std::size_t>(row - 1)];
    // A row with a blank report name is still chosen, but the label and the controls are left
    // alone.
    if (rtl::Trim(r.reportName).empty()) return;
    PlaceStackControls();
    TScreenItem& label = Screen.Item("ReportNameL");
    label.text = reports::StackReportLabel(r);
    label.visible = true;
    Sync();
}

void TReportF::UpDown1Click(bool up) {
    if (StackRunning()) return;
    const int moved = reports::MoveStackEntry(stackRows_, stackRow_, up);
    // The same row number means that nothing moved, so the file is not written again.
    if (moved == stackRow_) return;
    stackRow_ = moved;
    ShowStackGrid();
    StackGridSelectCell(moved);
    reports::SyncStackFileWithGrid(StackPath, stackRows_);
    // Drawn again after the write, so the grid shows the rows as they stand once the file has been
    // brought in line.
    ShowStackGrid();
}

void TReportF::SpinEdit1Change(int value) {
    if (StackRunning()) return;
    // The number goes into stackRows_ and its cell but not into the file. The file follows at the
    // next SyncStackFileWithGrid, which adding, moving and modifying an entry and changing stacks
    // all call.
    reports::SetStackCopies(stackRows_, stackRow_, value);
    if (stackRow_ >= 1 && stackRow_ <= StackEntryCount())
        if (QTableWidgetItem* cell = StackGrid->item(stackRow_, 4))
            cell->setText(Q(stackRows_[static_cast<std::size_t>(stackRow_ - 1)].copies));
}

// ---- The report tree and adding ------------------------------------------------------------------

void TReportF::FillRptChoiceTreeView() {
    RptTreeView->show();
    // The tree is filled once and kept, so branches the user has opened stay open from one stack
    // to the next.
    if (RptTreeView->topLevelItemCount() > 0) return;
    for (const reports::TReportNode& node : reports::ReportTreeNodes()) {
        auto* top = new QTreeWidgetItem(RptTreeView, QStringList{Q(node.text)});
        // The number travels with the item, so a click can tell which report is meant without
        // reading its text.
        top->setData(0, Qt::UserRole, node.number);
        for (const reports::TReportNode& child : node.children) {
            auto* c = new QTreeWidgetItem(top, QStringList{Q(child.text)});
            c->setData(0, Qt::UserRole, child.number);
        }
    }
}

void TReportF::RptTreeViewClick(QTreeWidgetItem* item) {
    // A heading with children only groups reports, so a click on it adds nothing; nor does a click
    // off the items or during a run.
    if (!item || item->childCount() > 0 || treeClickOffItem_ || StackRunning()) return;
    if (reports::StackIsFull(StackEntryCount())) return;
    const reports::TReportNode node{rtl::FromQString(item->text(0)), item->data(0, Qt::UserRole).toInt(), {}};
    if (ui::MessageDlg(reports::AddToStackQuestion(node), ui::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
    StackEditMode = "A";
    ReportsInStackGB->hide();
    RptChoiceGB->hide();
    const int report = reports::ReportNumOfNode(node.number);
    ReportNum = static_cast<unsigned>(report);
    // WhichReport may turn the report down; the grid and the tree hidden above are then shown
    // again.
    if (!Screen.WhichReport(report)) {
        ShowStackGrid();
        ReportsInStackGB->show();
        RptChoiceGB->show();
        return;
    }
    // A report of a BESK family is entered by CallBesks and does not pass through the range and
    // list controls. Zero means an ordinary report.
    if (const int family = reports::BeskFamilyOfNode(node.number)) {
        std::string name = node.text;
        // For families 18 and 19 the blanks in the name are replaced by the character A0 before
        // the call.
        if (family == 18 || family == 19)
            for (char& c : name)
                if (c == ' ') c = '\xA0';
        // Family 18 is passed as 1 and 19 as 2. The new entry goes behind the last: with five in
        // the stack its position is 6.
        reports::CallBesks('A', family - 17, name, StackPath, StackEntryCount() + 1);
        // The grid is read from the file again to show what the call added, and the last row is
        // chosen.
        if (FillStackGrid()) {
            StackGridSelectCell(StackEntryCount());
            Screen.ArrangeSpeedButtons(1);
            Screen.Caption = "   Report Stacker " + StackPath;
        }
        ReportsInStackGB->show();
        RptChoiceGB->show();
        return;
    }
    Screen.Caption = "   Report Stacker " + StackPath + " - Add " + ReportNames[static_cast<std::size_t>(report)];
    // Reports 12 and 13 offer no choice between range and list, so the first choice is taken as if
    // clicked.
    if (report == 12 || report == 13) {
        Screen.RangeOrListRGClick(0);
    } else {
        TScreenItem& choice = Screen.Item("RangeOrListRG");
        // No choice is marked beforehand; the user has to pick range or list before going on.
        choice.itemIndex = -1;
        choice.top = 20;
        choice.visible = true;
        Screen.ArrangeSpeedButtons(4);
    }
}

void TReportF::PutStackInAddMode() {
    if (StackEditMode == "A") return;
    // The destination left by an earlier report is cleared, so that the next entry does not
    // inherit its printer or file.
    PrintDest = 0;
    PrintToScreen = 0;
    PrinterNumCode = "";
    PrinterName.clear();
    PrintFileName.clear();
    PrintFilePath.clear();
    PrintFullName.clear();
    PrintSizeCode = "";
    PrintPageLen = "";
    ReportsInStackGB->show();
    RptChoiceGB->show();
    Screen.ArrangeSpeedButtons(2);
    Screen.Caption = "   Report Stacker " + StackPath;
    StackEditMode = "A";
}

void TReportF::IgnoreRptSBClick() {
    Screen.Item("RangeOrListRG").visible = false;
    // The flag tells which set of controls the abandoned report had open, and that set alone is
    // cleared. The stack itself has not been touched.
    if (ListModeFlag == 1)
        Screen.ClearList();
    else
        Screen.ClearRange();
    ReportsInStackGB->show();
    RptChoiceGB->show();
    Screen.Caption = "   Report Stacker - " + StackPath;
    Screen.ArrangeSpeedButtons(1);
}

void TReportF::AddThisToStackClick() {
    if (StackRunning()) return;
    if (!Screen.CheckListState()) return;
    // Range fields are checked in range mode alone; in list mode the check of the list has already
    // been made above.
    if (ListModeFlag == 0 && !Screen.EditRangeFields()) return;
    PrintDest = 0;
    // FillStackGrid below reads the stack from the file, so copies changed on the grid but not yet
    // written would be lost without this.
    reports::SyncStackFileWithGrid(StackPath, stackRows_);
    reports::TRunContext c;
    const std::string listFile = listSide_ ? listSide_->Lists.CurrentListName : std::string();
    c.params = reports::ReportParamsOf(Screen, fs::ExtractFileName(listFile), Screen.Lists().ChosenListType());
    c.listFile = listFile;
    // The question about the printer is handed over as a function, so the report code can ask it
    // without knowing the form; the form must stay alive during the call.
    c.askPrinterInfo = [this](int mode, int rptNum) { AskPrinterInfo(this, mode, rptNum); };
    // On a refusal the report's fields stay open with what the user entered, and the grid is not
    // read again.
    if (!reports::AddReportToStack(c, StackPath, StackEntryCount())) return;
    if (ListModeFlag == 1)
        Screen.ClearList();
    else
        Screen.ClearRange();
    if (!FillStackGrid()) return;
    StackGridSelectCell(StackEntryCount());
    Screen.ArrangeSpeedButtons(1);
    Screen.Caption = "   Report Stacker " + StackPath;
    ReportsInStackGB->show();
    RptChoiceGB->show();
}

void TReportF::DeleteRptFromStackClick() {
    if (StackRunning()) return;
    StackEditMode = "D";
    // The grid is read again only if an entry was really removed. ShowStackGrid then moves the
    // choice up if the last row has gone.
    if (reports::DeleteRptFromStack(StackPath, stackRows_, stackRow_)) FillStackGrid();
    StackEditMode = "A";
}

// ---- Modifying an entry ---------------------------------------------------------------------------

void TReportF::ReportsInStackLBDblClick() {
    if (StackRunning()) return;
    StackEditMode = "M";
    if (stackRow_ < 1 || stackRow_ > StackEntryCount() ||
        rtl::Trim(stackRows_[static_cast<std::size_t>(stackRow_ - 1)].reportName).empty()) {
        Information("Highlight a report, then choose modify/display.");
        return;
    }
    // The entry is looked up in the file by its position, so the file has to agree with the grid
    // first. The row is copied after this, and as a value, since FillStackGrid replaces
    // stackRows_.
    reports::SyncStackFileWithGrid(StackPath, stackRows_);
    const reports::TStackRow row = stackRows_[static_cast<std::size_t>(stackRow_ - 1)];
    // A stack may hold reports its builder may run and this user may not.
    if (reports::EntryRightRefused(row)) return;
    const std::optional<reports::TReportDataRec> rec = reports::FindStackEntry(StackPath + ".X99", row.position);
    if (!rec) return;
    const int report = reports::ReportNumOfRow(row);
    if (report >= reports::BeskFirstFamily) {
        // The grid's name is turned back into the form CallBesks takes: A0 for the blanks in
        // families 18 and 19, and single ampersands for doubled ones.
        std::string name = row.beskName;
        if (report == 18 || report == 19)
            for (char& c : name)
                if (c == ' ') c = '\xA0';
        // One of each pair is removed until no pair is left, so "Fees && Costs" becomes "Fees &
        // Costs" and a longer run also ends as one.
        for (std::size_t at; (at = name.find("&&")) != std::string::npos;) name.erase(at, 1);
        reports::CallBesks('M', report - 17, name, StackPath, rtl::StrToIntDef(row.position, 0));
        FillStackGrid();
        return;
    }
    ReportNum = static_cast<unsigned>(report);
    CurRptNum = GetRptNo(report);
    // Kept for FillFields and StackRptOKSBClick, which need the number of the report after this
    // method has returned.
    modifyReport_ = report;
    // A blank or unreadable number gives 0, which StackRptOKSBClick takes as no destination
    // chosen.
    PrintDest = rtl::StrToIntDef(rtl::Trim((*rec)[reports::rdFileNumberPP]), 0);
    PrinterNumCode = "10";
    reports::DoStackModifyPrintVariableSetup(report, row, *rec);
    // "R" stands for a range; any other value, a blank included, is treated as a list.
    if (rtl::Trim((*rec)[reports::rdRangeOrList]) == "R") {
        ListModeFlag = 0;
        SetUpRangeEditsForStack(*rec);
    } else {
        ListModeFlag = 1;
        // On failure the stack is already back on the screen, so the report's name must not be
        // shown.
        if (!SetUpListEditsForStack(*rec)) return;
    }
    TScreenItem& label = Screen.Item("ReportNameL");
    label.text = ReportNames[static_cast<std::size_t>(report)];
    label.visible = true;
}

void TReportF::SetUpRangeEditsForStack(const reports::TReportDataRec& rec) {
    // The list format is offered for the entry's report except for 12, 13 and 23.
    Screen.Item("ListFormat1").enabled = modifyReport_ != 12 && modifyReport_ != 13 && modifyReport_ != 23;
    for (const char* i : {"RangeFormat1", "CopyList1", "DeleteList1", "Changetodifferentlist1"})
        Screen.Item(i).enabled = false;
    Screen.Caption = "   Report Stacker  - " + StackPath;
    Screen.ArrangeSpeedButtons(5);
    Screen.SetUpSortBy();
    FillFields(rec);
    // Asked after FillFields, which has shown the fields of this report; the table is opened only
    // if one of the two boxes that use it can be seen.
    if (Screen.Item("Ra1DBLC").visible || Screen.Item("CcaDBLC").visible) Screen.OpenEmp();
}

bool TReportF::SetUpListEditsForStack(const reports::TReportDataRec& rec) {
    // The report programs read an entry's list by its name from the data folder, so that
    // is the list shown, wherever the stack itself is kept.
    const std::string folder = BtrDataPath.empty() ? DataPath : BtrDataPath;
    const std::string name = rtl::Trim(rec[reports::rdBeginID]);
    if (!listSide_) NotAvailable(ReportListsName);
    if (!listSide_ || !listSide_->OpenStackEntryList(Screen, folder + "\\" + name)) {
        // Neither range nor list any more. AfterModifyRptInStack then clears the range side and
        // brings the stack back.
        ListModeFlag = -1;
        AfterModifyRptInStack();
        return false;
    }
    FillFields(rec);
    return true;
}

// Puts a stored entry back into the screen's controls. LayoutControls names the controls of the
// report by number, and each case reads its field of the record. Defaults are set before the loop,
// so it overwrites only what this report uses.
void TReportF::FillFields(const reports::TReportDataRec& rec) {
    using namespace reports;
    const auto f = [&rec](int field) { return rtl::Trim(rec[field]); };
    const auto number = [&](int field, int fallback) { return rtl::StrToIntDef(f(field), fallback); };
    const auto date = [&](int field, bool start) {
        const std::string d = f(field);
        // A blank date opens the range: a start becomes 010101 and an end becomes the system date.
        const std::string blank = start ? std::string("010101") : DateToFileDate(SysDate, true);
        return FileDateToDateTime(d.empty() ? blank : d, true);
    };
    const auto check = [this](const char* name, bool on) { Screen.Item(name).checked = on; };
    const auto text = [this](const char* name, const std::string& value) { Screen.Item(name).text = value; };
    // What the entry's report does not show starts from its defaults, not from whatever an
    // earlier report left: the range checks read the hidden pairs too.
    Screen.ShowDefaultValues();
    // An ID holds two halves of seven characters. Padding it by 14 lets substr take both halves
    // even from a blank one, where a start past the end would throw. "ABC    0012" gives "ABC" and
    // "0012".
    const std::string begin = rec[rdBeginID] + std::string(14, ' ');
    const std::string end = rec[rdEndingID] + std::string(14, ' ');
    const bool listMode = ListModeFlag == 1;
    // One field of the record can serve several controls, depending on the report: rdRemindOnly is
    // read by cases 20, 22 and 25. Only the numbers LayoutControls gives for this report may
    // therefore be applied.
    for (int control : LayoutControls(modifyReport_, listMode)) {
        switch (control) {
        case 1: Screen.SetSortLetter(f(rdSort).empty() ? 'A' : f(rdSort)[0]); break;
        case 2: text("Ra1DBLC", f(rdRA1)); break;
        case 3: text("CcaDBLC", f(rdCCA)); break;
        case 4:
            text("ClientBegEB", rtl::Trim(begin.substr(0, 7)));
            text("MatterBegEB", rtl::Trim(begin.substr(7, 7)));
            break;
        case 5:
            text("ClientEndEB", rtl::Trim(end.substr(0, 7)));
            text("MatterEndEB", rtl::Trim(end.substr(7, 7)));
            break;
        case 6: Screen.Item("TransDateStartDTP").date = date(rdStartTranDate, true); break;
        case 7: Screen.Item("TransDateEndDTP").date = date(rdEndTranDate, false); break;
        case 8: {
            const std::string bcc = f(rdBCC);
            // A leading minus means that the codes are to be left out: "-12" sets the second
            // choice and puts "12" in the box.
            const bool exclude = !bcc.empty() && bcc[0] == '-';
            Screen.Item("BccRG").itemIndex = exclude ? 1 : 0;
            text("BccEB", exclude ? bcc.substr(1) : bcc);
            break;
        }
        case 9: text("StatusEB", f(rdStatusCodes)); break;
        case 10: Screen.Item("MinWipDollarsSE").value = number(rdMinWipDollars, 0); break;
        case 11: Screen.Item("MinWipAgeSE").value = number(rdMinWipAge, 0); break;
        case 12: {
            // "B" checks both boxes, "C" or "H" one of them, and a blank or another letter
            // neither.
            const std::string b = f(rdCurrHistBoth);
            check("CurrPeriodCB", b == "B" || b == "C");
            check("HistoryCB", b == "B" || b == "H");
            break;
        }
        case 13: check("UnbilledCB", f(rdUnbillOnly) == "Y"); break;
        case 14: Screen.Item("BillDateStDTP").date = date(rdStartBillDate, true); break;
        case 15: Screen.Item("BillDateEndDTP").date = date(rdEndBillDate, false); break;
        case 16: Screen.Item("InvNumStSE").value = number(rdStartInvNum, 0); break;
        // A blank end takes the largest number of eight digits, so the range stays open above.
        case 17: Screen.Item("InvNumEndSE").value = number(rdEndInvNum, 99999999); break;
        case 18: Screen.Item("MinArDolSE").value = number(rdMinArDollars, 0); break;
        case 19: Screen.Item("MinArAgeSE").value = number(rdMinArAge, 0); break;
        case 20: check("RemindStmtCB", f(rdRemindOnly) == "Y"); break;
        case 21: check("RateBreakDwnCB", f(rdUnbillOnly) == "Y"); break;
        case 22: {
            // Report 2 keeps this choice in one field and report 4 in another; for other reports
            // the value is blank and both boxes are cleared.
            const std::string v = modifyReport_ == 2 ? f(rdRemindOnly) : modifyReport_ == 4 ? f(rdSepMergeCases) : "";
            check("FeesCB", v == "B" || v == "F");
            check("CostsCB", v == "B" || v == "C");
            break;
        }
        case 23: check("TotalsOnlyCB", f(rdSepMergeInv) == "Y"); break;
        case 24:
            // A value other than "S" or "M" leaves the choice at its default.
            if (f(rdSepMergeCases) == "S") Screen.Item("SepOrMergeRG").itemIndex = 0;
            if (f(rdSepMergeCases) == "M") Screen.Item("SepOrMergeRG").itemIndex = 1;
            break;
        case 25: check("ClientAddCB", f(rdRemindOnly) == "Y"); break;
        case 26: check("SubAddCB", f(rdSepMergeInv) == "Y"); break;
        case 27: check("AdditAddCB", f(rdSepMergeCases) == "Y"); break;
        case 28: {
            const std::string h = f(rdHeldNonBoth);
            check("HeldCB", h == "B" || h == "H");
            check("NonHeldCB", h == "B" || h == "N");
            break;
        }
        case 29: {
            const std::string codes = f(rdStatusCodes);
            const char* boxes[] = {"BillFeeCB", "BillDCostCB", "BillICostCB", "BillFCCB", "BillRetCB"};
            // The digits 1 to 5 stand for the boxes in this order: "13" checks BillFeeCB and
            // BillICostCB. With no codes stored, all five are checked.
            for (int i = 0; i < 5; ++i)
                check(boxes[i], codes.empty() || codes.find(static_cast<char>('1' + i)) != std::string::npos);
            break;
        }
        case 30: {
            const std::string s = f(rdSepMergeCases);
            check("DetailTotCB", s == "D");
            check("ClientTotCB", s == "B" || s == "C");
            check("MatterTotCB", s == "B" || s == "M");
            break;
        }
        case 31: Screen.Item("RepOrLabRG").itemIndex = f(rdHeldNonBoth) == "R" ? 0 : 1; break;
        default: break;
        }
    }
    Screen.ShowFields();
    if (listMode && modifyReport_ == 1) {
        // Statements' own list choices, which no numbered control holds: saving the entry
        // unchanged must not drop them.
        Screen.SetIncCurrentHistoryLValues();
        // The two controls are set only where ShowFields or the call above has left them visible;
        // a hidden one keeps its default.
        TScreenItem& held = Screen.Item("IncHeldCB");
        if (held.visible) held.checked = f(rdHeldNonBoth) == "B";
        TScreenItem& top = Screen.Item("UseSysOrBillDateRG");
        if (top.visible) top.itemIndex = f(rdRA1) == "B" ? 1 : 0;
    }
    Screen.ArrangeSpeedButtons(11);
    ReportsInStackGB->hide();
    RptChoiceGB->hide();
}

void TReportF::StackRptOKSBClick() {
    if (StackRunning() || stackRow_ < 1 || stackRow_ > StackEntryCount()) return;
    const bool listMode = ListModeFlag == 1 && listSide_;
    if (!Screen.CheckListState()) return;
    if (!Screen.EditRangeFields()) return;
    // A copy, because FillStackGrid below replaces the rows while the position and copies are
    // still wanted.
    const reports::TStackRow row = stackRows_[static_cast<std::size_t>(stackRow_ - 1)];
    // A statement entry marked for the screen comes back with destination 255. It is turned into
    // 100 with the screen flag before the question, so that AskPrinterInfo starts from the choice
    // stored.
    if (PrintDest == 255 && modifyReport_ == 1 && row.destination == "Screen") {
        PrintToScreen = 1;
        PrintDest = 100;
    }
    AskPrinterInfo(this, 2, CurRptNum);
    if (PrintDest == 100 && PrintToScreen != 0) {
        // A time name already there is kept; a new one is made only for a blank one. The file's
        // name is the report's code, this time name and the workstation's ID, joined in that
        // order.
        if (rtl::Trim(PrintTimeName.str()).empty()) PrintTimeName = TimeNameNow();
        PrintFileName = ReportCodes[static_cast<std::size_t>(modifyReport_)] + PrintTimeName.str() + std::string(Wsid);
    } else if (modifyReport_ == 1 && PrintDest == 255 && PrintToFileCode == "Y") {
        PrintDest = 100;
    }
    // No destination chosen: the entry stays open for editing.
    if (PrintDest == 0) return;
    reports::TReportDataRec rec;
    const std::string listName = listMode ? fs::ExtractFileName(listSide_->Lists.CurrentListName) : "";
    const reports::TReportParams params =
        reports::ReportParamsOf(Screen, listName, listMode ? Screen.Lists().ChosenListType() : ' ');
    const std::string dataFolder = BtrDataPath.empty() ? DataPath : BtrDataPath;
    // If the record cannot be built, nothing is written and the entry stays open with the values
    // entered.
    if (!reports::BuildReportData(rec, params, reports::CurrentDestination(), dataFolder))
        return;
    // Reading the grid again may change the chosen row, so the number is kept and chosen once more
    // afterwards.
    const int keep = stackRow_;
    // The record is put back at the position it was read from, with the copies shown on the grid,
    // so an edit changes neither its place nor its count.
    if (!reports::PostOrEditNewRptStack(StackPath + ".X99", rec, row.position, true, row.copies)) return;
    PrintDest = 0;
    FillStackGrid();
    StackGridSelectCell(keep);
    AfterModifyRptInStack();
}

void TReportF::StackRptExitSBClick() {
    // The list may hold an entry not yet settled, so it is checked before the controls are
    // cleared. The stack's own entry is not written.
    if (!Screen.CheckListState()) return;
    AfterModifyRptInStack();
}

// The common way back to the stack after an edit was saved, dropped or could not be opened.
// ListModeFlag must still tell which side was open, as that side is the one cleared.
void TReportF::AfterModifyRptInStack() {
    if (ListModeFlag == 1)
        Screen.ClearList();
    else
        Screen.ClearRange();
    Screen.Item("ReportNameL").visible = false;
    ReportsInStackGB->show();
    Screen.ArrangeSpeedButtons(1);
    RptChoiceGB->show();
    Screen.Caption = "   Report Stacker - " + StackPath;
    StackEditMode = "A";
}

// ---- Printing the stack -------------------------------------------------------------------------------

bool TReportF::PrintTheStack() {
    if (StackRunning()) return false;
    if (reports::StackRunRefused(stackRows_)) return false;
    if (ui::MessageDlg("Print the stack " + StackPath + "?", ui::mtConfirmation, {ui::mbOK, ui::mbNo}) != ui::mrOk)
        return false;
    Screen.Item("ReportNameL").visible = false;
    Screen.Item("ReportNameL").text.clear();
    // Set before StackRunInputsNow is called, so that the run's inputs are gathered with the new
    // name in place.
    ReportTimeName = TimeNameNow();
    StackGrid->resize(StackGrid->width(), std::max((Scaled(*StackGrid, kGridRowHeight) + 1) * (StackEntryCount() + 1),
                                                   StackGrid->minimumSizeHint().height()));
    // The progress and Halt in their row below the stack.
    StackProgressLabel->setText("");
    Label2->setText("");
    for (QWidget* w : {static_cast<QWidget*>(BtnHaltStack), static_cast<QWidget*>(StackProgressLabel),
                       static_cast<QWidget*>(Label2)})
        w->show();
    // Lets the Halt button and the empty labels be painted before the run begins.
    ui::ProcessMessages();
    // The inputs are gathered here, on the user-interface thread, before the worker starts. The
    // end of the run comes back through the view's Finished, which hides the row again.
    stackWorker_->Start(reports::StackRunInputsNow(stackRows_, Screen.Caption));
    return false;
}

void TReportF::BtnHaltStackClick() {
    if (!StackRunning()) return;
    // The worker sets stackRow_ through SelectRow as it goes, and the name in the question is
    // taken from there; off the rows it is blank.
    const bool onRow = stackRow_ >= 1 && stackRow_ <= StackEntryCount();
    const std::string running = onRow ? stackRows_[static_cast<std::size_t>(stackRow_ - 1)].reportName : "";
    // Halt is called only after the user has confirmed; the controls come back when the worker
    // reports the end through Finished, not here.
    if (reports::ConfirmHaltStack(running)) stackWorker_->Halt();
}
