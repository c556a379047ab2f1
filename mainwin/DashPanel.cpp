// The main window's dashboard: the option panel, the timekeeper, the start of the
// dashboard program and its four grids, each filled when the program says that a
// report's result file is written. The program computes; the window only starts it and
// reads what it wrote, so a long run never holds the window up.
#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>
#include <functional>
#include <utility>

#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "dashboard/DashRun.h"
#include "mainwin/Cursor.h"
#include "mainwin/DashOptions.h"
#include "mainwin/MainState.h"
#include "mainwin/SiblingStart.h"
#include "mainwin/qvlmainu.h"
#include "platform/bus/Window.h"
#include "platform/fs/Files.h"
#include "platform/rtl/Errors.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"
#include "platform/win/CmdLine.h"
#include "platform/win/Process.h"

namespace {

const std::string kNoTimekeeper = "Please select a timekeeper for your dashboard report(s).";
// Qt::navy is not a predefined Qt colour, so the text colour of the cells is given by its red,
// green and blue parts.
const QColor kNavy(0, 0, 128);
// The top margin of Panel1's layout while the option panel shows; the close step of
// SaveDashboardOptionsButtonClick sets it back to 2.
constexpr int kOptionPanelTop = 25;
constexpr int kMaxFontPoints = 14;
constexpr int kMinFontPoints = 6;
constexpr int kMaxCaptionPoints = 12;
constexpr int kMinCaptionPoints = 6;
// Never shown: FitDashGridFont measures this text to find the largest font whose amounts still fit
// their column.
constexpr const char* kWidestAmount = "99,999,999.99";

void Information(const std::string& text) { ui::MessageDlg(text, ui::mtInformation, {ui::mbOK}); }

// A frame that lays out its children itself whenever its size changes.
class ResizingFrame : public QFrame {
public:
    using QFrame::QFrame;
    // Called after each resize once it is set; while it is empty a resize does nothing more than
    // QFrame does.
    std::function<void()> resized;

protected:
    void resizeEvent(QResizeEvent* event) override {
        QFrame::resizeEvent(event);
        if (resized) resized();
    }
};

// Only style 3 looks at the position: the bottom left grid gets a blue band, the other three a
// grey one. An unknown style gives an invalid colour.
QColor BandColour(int style, bool thirdGrid) {
    switch (style) {
        case 1: return {128, 200, 170};
        case 2: return {128, 200, 234};
        case 3: return thirdGrid ? QColor(128, 168, 234) : QColor(208, 200, 186);
        default: return {};
    }
}

// A cell as the grid's style draws it: bands on the even rows, the text aligned and
// trimmed by column.
QTableWidgetItem* Cell(const std::string& text, int style, int row, int column, bool thirdGrid) {
    // Style 1 has one text column followed by right-aligned ones. The other styles repeat pairs of
    // text and value, so column 2 is left-aligned there but right-aligned in style 1.
    const bool left = style == 1 ? column == 0 : column % 2 == 0;
    auto* item = new QTableWidgetItem(ui::DisplayText(style == 1 ? rtl::Trim(text) : rtl::TrimRight(text)));
    item->setTextAlignment((left ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    item->setForeground(kNavy);
    if (row % 2 == 0) item->setBackground(BandColour(style, thirdGrid));
    // Enabled alone keeps the cell from being greyed out, while leaving out the selectable and
    // editable flags.
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

// What the user does to a box is what a program setting it does: ticking the dashboard
// starts it, unticking hides it.
void SetDashboardChecked(TQvlMainF& form, bool checked) {
    // The check box is connected through clicked, which setChecked does not emit, so the handler
    // has to be called by hand.
    form.DashboardCB->setChecked(checked);
    form.CheckBoxDashboardClick();
}

// A property, not isVisible(): the option panel can cover a dashboard that is still on, and
// closing it must bring that dashboard back.
bool DashShown(const TQvlMainF& form) { return form.PanelDash->property("Shown").toBool(); }

}  // namespace

// Needs Panel1 with its QVBoxLayout and the Timekeeper1 menu already made. The arrays it fills are
// indexed by option number or grid position from 1, so entry 0 stays unused.
void TQvlMainF::BuildDashPanels() {
    auto* info = static_cast<QVBoxLayout*>(Panel1->layout());

    PanelDashboardOptions = new QFrame(Panel1);
    PanelDashboardOptions->setObjectName("PanelDashboardOptions");
    PanelDashboardOptions->setFrameShape(QFrame::StyledPanel);
    auto* options = new QVBoxLayout(PanelDashboardOptions);
    options->setSpacing(2);
    auto* heading = new QLabel("Please select up to 4 reports", PanelDashboardOptions);
    heading->setObjectName("LabelDashHeading");
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    options->addWidget(heading);
    // Numbers the note labels in panel order, so LabelDashNote1 belongs to whichever of options 8
    // and 9 is listed first.
    int note = 0;
    for (int n : DashPanelOrder) {
        const TDashOptionDef& def = DashOptionDefs[static_cast<std::size_t>(n)];
        auto* box = new QCheckBox(ui::DisplayText(def.caption), PanelDashboardOptions);
        box->setObjectName(QString::fromStdString("CheckBox" + rtl::IntToStr(n)));
        box->setProperty("Tag", n);
        box->setEnabled(def.offered);
        // clicked leaves out ticks set by setChecked, so loading or resetting the options does not
        // pass for a change by the user.
        connect(box, &QCheckBox::clicked, this, ui::GuardedSlot([this] { CheckBox1Click(); }));
        options->addWidget(box);
        DashCheckBoxes[static_cast<std::size_t>(n)] = box;
        if (n == 8 || n == 9) {
            auto* label = new QLabel("compared to the same point last year  (bar graph)", PanelDashboardOptions);
            label->setObjectName(QString::fromStdString("LabelDashNote" + rtl::IntToStr(++note)));
            label->setEnabled(false);
            label->setContentsMargins(20, 0, 0, 0);
            options->addWidget(label);
        }
    }
    SaveDashboardOptionsButton = new QPushButton("Done", PanelDashboardOptions);
    SaveDashboardOptionsButton->setObjectName("SaveDashboardOptionsButton");
    connect(SaveDashboardOptionsButton, &QPushButton::clicked, this,
            ui::GuardedSlot([this] { SaveDashboardOptionsButtonClick(); }));
    options->addWidget(SaveDashboardOptionsButton, 0, Qt::AlignHCenter);
    PanelDashboardOptions->hide();

    auto* dash = new ResizingFrame(Panel1);
    // SetSubPanels uses all four panels and grids, so the loop below must have made them before
    // PanelDash is first shown and resized.
    dash->resized = [this] { SetSubPanels(); };
    PanelDash = dash;
    PanelDash->setObjectName("PanelDash");
    PanelDash->setProperty("Shown", false);
    // The empty entry 0 lets a grid position from 1 to 4 index the names directly.
    static const char* const panels[] = {"", "PanelTopLeft", "PanelTopRight", "PanelBottomLeft", "PanelBottomRight"};
    static const char* const labels[] = {"", "LabelTopLeft", "LabelTopRight", "LabelBottomLeft", "LabelBottomRight"};
    for (int p = 1; p <= DashGridCount; ++p) {
        auto* sub = new QFrame(PanelDash);
        sub->setObjectName(panels[p]);
        sub->setFrameShape(QFrame::StyledPanel);
        auto* label = new QLabel(sub);
        label->setObjectName(labels[p]);
        QFont f = label->font();
        f.setBold(true);
        f.setItalic(true);
        label->setFont(f);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->hide();
        auto* grid = new QTableWidget(sub);
        grid->setObjectName(QString::fromStdString("Grid" + rtl::IntToStr(p)));
        grid->horizontalHeader()->hide();
        grid->verticalHeader()->hide();
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // No cell can be chosen: the grid only shows.
        grid->setSelectionMode(QAbstractItemView::NoSelection);
        grid->setFocusPolicy(Qt::NoFocus);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Holds the drawing style of the report in the grid; DisplayDashReport sets it, and 0
        // means none yet.
        grid->setProperty("Tag", 0);
        grid->hide();
        DashSubPanels[static_cast<std::size_t>(p)] = sub;
        DashLabels[static_cast<std::size_t>(p)] = label;
        DashGrids[static_cast<std::size_t>(p)] = grid;
    }
    PanelDash->hide();

    // Both take the information panel's room while they show.
    info->insertWidget(1, PanelDash, 1);
    info->insertWidget(2, PanelDashboardOptions, 1);

    // An employee added since the start is offered the next time the list opens.
    connect(Timekeeper1, &QMenu::aboutToShow, this, ui::GuardedSlot([this] { BuildTimekeeperMenu(DashTimekeeper); }));
}

// Shows one of three things in the same room: the dashboard, the option panel or, for nullptr, the
// title labels. It leaves the "Shown" property alone, so covering the dashboard does not switch it
// off.
void TQvlMainF::ShowDashPanel(QWidget* shown) {
    Label1->setVisible(shown == nullptr);
    ProgDirL->setVisible(shown == nullptr);
    PanelDash->setVisible(shown == PanelDash);
    PanelDashboardOptions->setVisible(shown == PanelDashboardOptions);
}

// Restores the ticks and positions kept in the Host values. A stored "3" puts its option bottom
// left, while an empty value or "7" gives position 0 and leaves the box unticked.
void TQvlMainF::DashBoardSetUp() {
    DashboardCB->setEnabled(true);
    Dashboard1->setEnabled(true);
    ResetDashOptions();
    for (int n = 1; n <= DashOptionCount; ++n) {
        const int pos = DashGridPosOf(ReadHostValue(DashOptionDefs[static_cast<std::size_t>(n)].hostValue));
        if (pos == 0) continue;
        DashCheckBoxes[static_cast<std::size_t>(n)]->setChecked(true);
        DashOptions[static_cast<std::size_t>(n)] = DashOptionAt(n, pos);
        // setChecked emits no clicked signal, hence the direct call; it also switches off a
        // dashboard that was drawn from the former options.
        CheckBox1Click();
    }
    // Loading the options is no change the user made.
    DashOptionsChanged = false;
}

void TQvlMainF::ResetDashOptions() {
    // Default entries have position 0, which DisplayDashReport takes as not ticked.
    DashOptions = {};
    for (int n = 1; n <= DashOptionCount; ++n) DashCheckBoxes[static_cast<std::size_t>(n)]->setChecked(false);
}

void TQvlMainF::Showdashboard1Click() {
    // Cleared on opening, so that Done without a tick in between only closes the panel and leaves
    // a showing dashboard as it is.
    DashOptionsChanged = false;
    // The information panel holds the option panel, below the top of its room.
    Panel1->show();
    static_cast<QVBoxLayout*>(Panel1->layout())->setContentsMargins(4, kOptionPanelTop, 4, 8);
    ShowDashPanel(PanelDashboardOptions);
    // The captions take more room than the title does: the panel and the window grow to
    // show them.
    Panel1->setMinimumSize(Panel1->minimumSize().expandedTo(Panel1->minimumSizeHint()));
    // Lays the window out at once, so that the size hint read next already counts the larger
    // minimum size of Panel1.
    centralWidget()->layout()->activate();
    resize(size().expandedTo(sizeHint()));
}

// Shared by all the option boxes. A dashboard on show no longer matches the changed options, so it
// is switched off; the option panel stays open meanwhile.
void TQvlMainF::CheckBox1Click() {
    DashOptionsChanged = true;
    if (DashboardCB->isChecked() || DashShown(*this)) SetDashboardChecked(*this, false);
}

void TQvlMainF::SaveDashboardOptionsButtonClick() {
    // Gives the layout its usual top margin back and returns to the dashboard if it is still on,
    // else to the title.
    const auto close = [this] {
        static_cast<QVBoxLayout*>(Panel1->layout())->setContentsMargins(4, 2, 4, 8);
        ShowDashPanel(DashShown(*this) ? PanelDash : nullptr);
    };
    if (!DashOptionsChanged) return close();
    DashOptionsChanged = false;
    std::array<bool, DashOptionCount + 1> ticked{};
    int count = 0;
    for (int n = 1; n <= DashOptionCount; ++n) {
        ticked[static_cast<std::size_t>(n)] = DashCheckBoxes[static_cast<std::size_t>(n)]->isChecked();
        if (ticked[static_cast<std::size_t>(n)]) ++count;
    }
    // Nothing is stored and the panel stays open: DashOptions and the Host values keep the last
    // accepted choice.
    if (count > DashGridCount) {
        ui::MessageDlg("You have selected more than the maximum of 4 options. Please correct this.", ui::mtError,
                       {ui::mbOK});
        return;
    }
    // With two boxes ticked, the first in panel order gets position 1 and the second 2; the others
    // get 0.
    DashOptions = AssignDashPositions(ticked);
    // Unticked options are written too, as "0", so that a position from an earlier choice does not
    // come back at the next start.
    for (int n : DashPanelOrder)
        WriteHostValueNoContact(DashOptionDefs[static_cast<std::size_t>(n)].hostValue,
                                rtl::IntToStr(DashOptions[static_cast<std::size_t>(n)].GridPos));
    close();
    if (count > 0) {
        // Without a timekeeper the choice is already saved; only the start of the dashboard is
        // left out.
        if (!DashTimekeeper.empty())
            SetDashboardChecked(*this, true);
        else
            Information(kNoTimekeeper);
    }
    SetSubPanels();
}

// Runs after the box has changed, so it reads the new state. Each refusal below unticks the box
// again, which does not call this handler a second time because setChecked emits no clicked.
void TQvlMainF::CheckBoxDashboardClick() {
    if (!DashboardCB->isChecked()) {
        if (DashShown(*this)) {
            // Only the display ends here; a dashboard program already started is not stopped.
            PanelDash->setProperty("Shown", false);
            // While the option panel is open it keeps its place, since the user is still choosing;
            // otherwise the title returns.
            if (!PanelDashboardOptions->isVisible()) ShowDashPanel(nullptr);
        }
        return;
    }
    if (DashTimekeeper.empty()) {
        Information(kNoTimekeeper);
        DashboardCB->setChecked(false);
        return;
    }
    // An empty initialiser is all false, so the four grids and captions of an earlier run are
    // hidden until new reports arrive.
    HideUnusedDashGrids({});
    if (DashShown(*this)) return;

    const std::vector<std::string> args = DashboardArgs(DashOptions, DataPath, DashTimekeeper, SysDateStr, Wsid.str());
    if (args.empty()) {
        Information("No reports have been selected.");
        DashboardCB->setChecked(false);
        return;
    }
    // A WSID that would put a result file outside the data folder starts nothing.
    if (!DashResultFile(DataPath, "", Wsid.str())) {
        ui::MessageDlg("Unable to process dashboard reports.", ui::mtError, {ui::mbOK});
        DashboardCB->setChecked(false);
        return;
    }
    PanelDash->setProperty("Shown", true);
    ShowDashPanel(PanelDash);
    // A panel shown again at its former size may get no resize event, so the quarters are placed
    // explicitly.
    SetSubPanels();

    // The program runs on its own: the window goes on painting and answering while it
    // computes, and fills each grid when the program says its file is written.
    const std::string program = PgmPath + "\\Tallyboard.exe";
    win::Process process = win::StartProgram(program, args, win::SW_SHOWNORMAL);
    if (process.Valid()) {
        process.Close();
        return;
    }
    // Reached when the direct start gave no valid process. The second way gets the same arguments
    // twice: as a list, and joined into one command line that begins with the program's path.
    DefaultCursor();
    std::vector<std::string> line{program};
    line.insert(line.end(), args.begin(), args.end());
    LaunchViaTempBat(program, args, win::JoinCommandLine(line), "Unable to process dashboard reports.");
}

// Sets the visibility of each grid together with its caption; a true entry shows a hidden grid, it
// does not just spare a visible one. Entry 0 is not read.
void TQvlMainF::HideUnusedDashGrids(const std::array<bool, DashGridCount + 1>& shown) {
    for (int p = 1; p <= DashGridCount; ++p) {
        DashGrids[static_cast<std::size_t>(p)]->setVisible(shown[static_cast<std::size_t>(p)]);
        DashLabels[static_cast<std::size_t>(p)]->setVisible(shown[static_cast<std::size_t>(p)]);
    }
}

// DefaultHandler derives the report number from the message, the first one giving 1, and passes
// the sender's window handle. A sender whose window no longer exists is ignored like a foreign
// one.
void TQvlMainF::DashReportMessage(int report, bus::WPARAM sender) {
    // Any program of the workstation can send these messages: only the dashboard
    // program's own window is believed.
    const std::optional<bus::WindowInfo> from = bus::GetWindowInfo(static_cast<bus::HWND>(sender));
    if (!from || from->className != dashboard::TallyboardClass || from->caption != dashboard::TallyboardCaption)
        return;
    DisplayDashReport(report);
}

void TQvlMainF::DisplayDashReport(int report) {
    // The number indexes DashOptions, so it is checked first.
    if (report < 1 || report > DashOptionCount) return;
    const TDashOption& option = DashOptions[static_cast<std::size_t>(report)];
    const int p = option.GridPos;
    // A report that is not ticked now, such as a late one from a run with other options, has no
    // grid to fill.
    if (p == 0) return;
    if (p == 1) HideUnusedDashGrids({});
    QTableWidget& grid = *DashGrids[static_cast<std::size_t>(p)];
    QLabel& label = *DashLabels[static_cast<std::size_t>(p)];
    const int style = DashGridStyle(report);
    grid.setProperty("Tag", style);
    label.show();

    const std::optional<std::string> path = DashResultFile(DataPath, option.BaseName, Wsid.str());
    if (!path) return;
    const std::optional<std::string> text = fs::ReadFileBytes(*path);
    // An unreadable file raises an error, whereas a name that gives no path just returns. In both
    // cases the caption label is already showing.
    if (!text) throw rtl::EConvertError("Cannot open file " + *path);
    const std::vector<std::string> lines = DashResultLines(*text);

    // The code is cut or padded to four characters: "AB" becomes "AB" and two blanks.
    const std::optional<TDashGrid> layout = DashGridOf(report, lines, rtl::Format("%-4s", DashTimekeeper.substr(0, 4)),
                                                       SysDateStr);
    // DashGridOf has finished by now, so a value that is not a number has raised its error before
    // the old cells are cleared.
    grid.clearContents();
    grid.show();
    // A report without a layout leaves an empty grid on show.
    if (!layout) return;
    label.setText(ui::DisplayText(layout->caption));
    label.setToolTip(ui::DisplayText(layout->hint));

    const int columns = static_cast<int>(layout->columnShares.size());
    // The rows and columns must exist before setItem can place a cell in them.
    grid.setRowCount(layout->rows);
    grid.setColumnCount(columns);
    // Kept on the grid because LayOutDashGrid runs again at every resize, when the layout made
    // here is gone.
    QVariantList shares;
    for (double share : layout->columnShares) shares.push_back(share);
    grid.setProperty("ColumnShares", shares);
    grid.setProperty("FitColumn", layout->fitColumn);
    const bool third = &grid == DashGrids[3];
    for (int r = 0; r < layout->rows; ++r)
        for (int c = 0; c < columns; ++c)
            grid.setItem(r, c, Cell(layout->cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)], style, r, c,
                                    third));
    // Comes last, since the caption's text, the row count and the stored shares decide the sizes.
    LayOutDashGrid(p);
}

void TQvlMainF::LayOutDashGrid(int position) {
    QTableWidget& grid = *DashGrids[static_cast<std::size_t>(position)];
    QLabel& label = *DashLabels[static_cast<std::size_t>(position)];
    const QFrame& sub = *DashSubPanels[static_cast<std::size_t>(position)];
    // Must come first: it sizes and places the caption, and the grid starts below the caption's
    // bottom edge.
    SetLabelFontSize(label);
    // The grid below its caption, inside its panel.
    const int top = label.geometry().bottom() + 2;
    // Leaves 4 pixels on each side: a panel 300 wide gives a grid 292 wide at x 4. A very small
    // panel gives 0, not a negative size.
    const int width = std::max(0, sub.width() - 8);
    const int height = std::max(0, sub.height() - top - 4);
    grid.setGeometry((sub.width() - width) / 2, top, width, height);
    const QVariantList shares = grid.property("ColumnShares").toList();
    for (int c = 0; c < static_cast<int>(shares.size()); ++c)
        grid.setColumnWidth(c, static_cast<int>(std::lround(width * shares[c].toDouble())));
    const int rows = grid.rowCount();
    // Ten rows share the whole height; any other count gets a seventh less 2. A height of 171
    // gives 17 for ten rows and 22 otherwise. Very small heights can go below zero, which the
    // minimum of 1 catches.
    const int rowHeight = rows == 10 ? height / 10 : height / 7 - 2;
    for (int r = 0; r < rows; ++r) grid.setRowHeight(r, std::max(1, rowHeight));
    const int fitColumn = grid.property("FitColumn").toInt();
    FitDashGridFont(grid, fitColumn >= 0 ? grid.columnWidth(fitColumn) : static_cast<int>(std::lround(width * 0.3)));
}

// Corrects the row height LayOutDashGrid has just set, then picks the font, so it relies on the
// rows and the grid's geometry being set before.
void TQvlMainF::FitDashGridFont(QTableWidget& grid, int width) {
    const int panel = grid.parentWidget()->height();
    const int rows = grid.rowCount();
    int h = rows > 0 ? grid.rowHeight(0) : 0;
    // Example: a panel 400 high with the grid at 25 gives rows of 371 / 7 - 2 = 51; eight need
    // 408, so they shrink to 49 and take 392.
    if (rows == 8 && panel < 8 * h) h -= 2;
    // Five rows are spread a little when they fill less than two thirds: in a panel 200 high, rows
    // of 22 take 110, under 132, and become 24.
    if (rows == 5 && 5 * h < (panel / 3) * 2) h += 2;
    if (rows == 10) {
        if (10 * h < (panel / 4) * 3) h += 2;
        // Keeps about 10 pixels spare: a grid 171 high with rows of 17 would need 180, so the rows
        // become 16.
        if (grid.height() < 10 * h + 10) h -= 1;
    }
    for (int r = 0; r < rows; ++r) grid.setRowHeight(r, std::max(1, h));
    QFont f = grid.font();
    // Goes down from 14 points until the sample amount fits the width or 6 is reached; at 6 it may
    // still be too wide.
    int points = kMaxFontPoints;
    f.setPointSize(points);
    while (QFontMetrics(f).horizontalAdvance(kWidestAmount) > width && points > kMinFontPoints) f.setPointSize(--points);
    grid.setFont(f);
}

void TQvlMainF::SetLabelFontSize(QLabel& label) {
    const int room = label.parentWidget()->width();
    QFont f = label.font();
    int points = kMaxCaptionPoints;
    f.setPointSize(points);
    // Same search as for the grid, from 12 points down to 6, with 2 pixels of the panel's width
    // kept free.
    while (QFontMetrics(f).horizontalAdvance(label.text()) > room - 2 && points > kMinCaptionPoints)
        f.setPointSize(--points);
    label.setFont(f);
    // The height is taken after the font is set, because the size hint depends on it.
    label.setGeometry(0, 2, room, label.sizeHint().height());
}

// Cuts the dashboard into quarters with a one-pixel gap. At a width of 401 the left panels are 200
// wide and the right ones start at 201, 199 wide.
void TQvlMainF::SetSubPanels() {
    const int pw = PanelDash->width();
    const int ph = PanelDash->height();
    const int w = pw / 2;
    const int h = ph / 2;
    DashSubPanels[1]->setGeometry(0, 0, w, h);
    DashSubPanels[2]->setGeometry(w + 1, 0, w - 1, h);
    DashSubPanels[3]->setGeometry(0, h + 1, w, h - 1);
    DashSubPanels[4]->setGeometry(w + 1, h + 1, w - 1, h - 1);
    // isHidden() tells whether the grid itself was hidden, so grids under a covered dashboard are
    // laid out too. Those without rows have no layout yet and are skipped.
    for (int p = 1; p <= DashGridCount; ++p)
        if (!DashGrids[static_cast<std::size_t>(p)]->isHidden() && DashGrids[static_cast<std::size_t>(p)]->rowCount() > 0)
            LayOutDashGrid(p);
}
