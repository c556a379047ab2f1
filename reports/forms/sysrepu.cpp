/*
 * Shows the report setup grid as a dialog and passes the user's actions to two rule objects: Setup
 * for the grid and its popups, Fonts for the statement font group. A handler typically calls one
 * rule and then ShowState, or ShowFonts for the font group, which copies the resulting state back
 * onto the widgets. Setup asks for a popup, a cell move, the focus or closing through its fields,
 * and ShowState carries these out. Because ShowState itself changes widgets, it blocks the signals
 * that would otherwise lead back into the rules. Widgets must be built before the first ShowState,
 * which touches nearly all of them.
 */
#include "reports/forms/sysrepu.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/PrntDefLogic.h"
#include "core/QvGlobals.h"
#include "core/forms/Aboutu.h"
#include "core/forms/FormKit.h"
#include "core/forms/WSNamesu.h"
#include "platform/fs/Files.h"
#include "platform/fs/PathStr.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Seam.h"
#include "reports/forms/FontU.h"
#include "reports/forms/NuPrntu.h"

using namespace repsetup;

namespace {

// The list is a child of the form but is put in no layout, so ShowState is free to move it under a
// cell. The explicit hide keeps it from appearing together with the form.
QListWidget* PopupList(QWidget* parent, const QString& name, const std::vector<std::string>& items) {
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    for (const std::string& item : items) list->addItem(rtl::ToQString(item));
    list->hide();
    return list;
}

QPushButton* Button(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

// Refills a popup list and sizes it to show its items without scrolling. With three items and a
// font height of 14 the list is 3 * 16 + 10 = 58 pixels high. A selected value of -1 leaves no row
// current.
void FillList(QListWidget* list, const std::vector<std::string>& items, int selected) {
    const QSignalBlocker block(list);
    list->clear();
    for (const std::string& item : items) list->addItem(rtl::ToQString(item));
    list->setCurrentRow(selected);
    list->setFixedHeight(static_cast<int>(items.size()) * (list->fontMetrics().height() + 2) + 10);
}

// A folder's parent, or the folder itself at its drive's root.
std::string ParentFolder(const std::string& folder) {
    std::string f = folder;
    while (f.size() > 3 && f.back() == '\\') f.pop_back();
    // A root or an empty folder comes back unchanged. FillFolderList relies on this equality to
    // leave out the ".." entry.
    if (f.size() <= 3) return f;
    const std::string up = fs::ExtractFileDir(f);
    // A bare drive such as C: gets its backslash back, because C: alone means the current folder
    // of that drive and not its root.
    return up.size() == 2 ? up + "\\" : up;
}

}  // namespace

TRepSysF::TRepSysF(QWidget* owner) : QDialog(owner) {
    setObjectName("RepSysF");
    FormCreate();
}

TRepSysF::~TRepSysF() = default;

// Builds the widgets, connects them, and only then starts Setup and shows its state. Keep that
// order: ShowState uses the grid, the popups and the paper bin controls without checking that they
// exist.
void TRepSysF::FormCreate() {
    // The menus come first because the layout takes MainMenu1 at once and SaveReportSetup1 is
    // enabled or disabled further down.
    BuildMenus();
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(MainMenu1);
    auto* bar = new QHBoxLayout;
    PLBB = Button(this, "PLBB", "P/L");
    LengthBB = Button(this, "LengthBB", "Length");
    PrinterBB = Button(this, "PrinterBB", "Printer");
    YNDBB = Button(this, "YNDBB", "Y/N/D");
    PathBB = Button(this, "PathBB", "PATH");
    AllBB = Button(this, "AllBB", "ALL");
    SaveBB = Button(this, "SaveBB", "Save");
    ExitBB = Button(this, "ExitBB", "Exit");
    for (QPushButton* b : {PLBB, LengthBB, PrinterBB, YNDBB, PathBB, AllBB}) bar->addWidget(b);
    bar->addStretch();
    bar->addWidget(SaveBB);
    bar->addWidget(ExitBB);
    layout->addLayout(bar);

    ReportSG = new QTableWidget(RowCount, ColCount, this);
    ReportSG->setObjectName("ReportSG");
    ReportSG->horizontalHeader()->hide();
    ReportSG->verticalHeader()->hide();
    // The table opens no editor of its own; eventFilter takes the keys and hands the characters to
    // Setup.
    ReportSG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ReportSG->setSelectionMode(QAbstractItemView::SingleSelection);
    QFont gridFont = ReportSG->font();
    gridFont.setPointSize(8);
    ReportSG->setFont(gridFont);
    // Widths at 120 pixels per inch, as the columns were laid out.
    const double scale = logicalDpiX() / 120.0;
    // On a 96 pixels per inch screen the scale is 0.8, so 40 becomes 32 and 198 becomes 158, the
    // fraction being cut off.
    const std::array<int, ColCount> widths = {170, 40, 40, 220, 40, 280, 198};
    for (int c = 0; c < ColCount; ++c) ReportSG->setColumnWidth(c, static_cast<int>(widths[c] * scale));
    // Every cell gets an item now, since ShowState writes to the items without a null test.
    for (int r = 0; r < RowCount; ++r)
        for (int c = 0; c < ColCount; ++c) ReportSG->setItem(r, c, new QTableWidgetItem);
    // The grid asks for room for all its columns and rows; the form shows what of it the
    // screen has room for, and scrolls the rest.
    ReportSG->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    ReportSG->installEventFilter(this);
    ReportSG->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the point in its viewport's coordinates, so it is the viewport that
    // maps it to the screen. GridPU is read when the menu is asked for.
    connect(ReportSG, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { GridPU->popup(ReportSG->viewport()->mapToGlobal(p)); });
    layout->addWidget(ReportSG);

    ReportRCLB = PopupList(this, "ReportRCLB", {});
    // The three code lists take their first items from one sample row each: 1, 38 and 31.
    // ShowState refills the one it shows, and CodeList picks it by the codes the current row
    // allows.
    YNLB = PopupList(this, "YNLB", CodeListItems(ReportRow(1)));
    YNRLB = PopupList(this, "YNRLB", CodeListItems(ReportRow(38)));
    ReportYNDLB = PopupList(this, "ReportYNDLB", CodeListItems(ReportRow(31)));
    WindowsPrintersLB = PopupList(this, "WindowsPrintersLB", {});
    ReportDLB = PopupList(this, "ReportDLB", {});
    ReportDLB->setFixedSize(280, 160);
    ReportPlenSE = new QSpinBox(this);
    ReportPlenSE->setObjectName("ReportPlenSE");
    // The range is set before valueChanged is connected, so a value adjusted to fit the range does
    // not reach Setup as a user's change.
    ReportPlenSE->setRange(MinPageLength, MaxPageLength);
    ReportPlenSE->hide();
    PaperBinGB = new QGroupBox(" Paper Bin Selection ", this);
    PaperBinGB->setObjectName("PaperBinGB");
    PaperBinFirstPageCB = new QComboBox(PaperBinGB);
    PaperBinFirstPageCB->setObjectName("PaperBinFirstPageCB");
    PaperBinOtherPagesCB = new QComboBox(PaperBinGB);
    PaperBinOtherPagesCB->setObjectName("PaperBinOtherPagesCB");
    auto* bins = new QGridLayout(PaperBinGB);
    bins->addWidget(new QLabel("First page", PaperBinGB), 0, 0);
    bins->addWidget(PaperBinFirstPageCB, 0, 1);
    bins->addWidget(new QLabel("Other pages", PaperBinGB), 1, 0);
    bins->addWidget(PaperBinOtherPagesCB, 1, 1);
    PaperBinGB->hide();
    BuildFontGroup();
    // Below the grid, which makes room for it, rather than over the rows it edits.
    layout->addWidget(StatementFontGB);

    // Mouse, keyboard and setCurrentCell moves all arrive here, unless the table's signals are
    // blocked.
    connect(ReportSG, &QTableWidget::currentCellChanged, this,
            [this](int r, int c, int pr, int pc) { CurrentCellChanged(r, c, pr, pc); });
    connect(ReportSG, &QTableWidget::cellDoubleClicked, this, [this](int r, int c) { ReportSGDblClick(r, c); });
    // Clicks need their own connection, because a click on the cell that is already current
    // changes no cell. On another cell, CurrentCellChanged runs first and this follows.
    connect(ReportSG, &QTableWidget::cellClicked, this, [this] {
        Setup.ReportSGClick();
        ShowState();
    });
    connect(ReportRCLB, &QListWidget::itemClicked, this, [this] {
        Setup.ReportRCLBClick(ReportRCLB->currentRow());
        ShowState();
    });
    // One handler serves the three lists; the captured list tells which row was clicked.
    for (QListWidget* list : {YNLB, YNRLB, ReportYNDLB})
        connect(list, &QListWidget::itemClicked, this, [this, list] {
            Setup.CodeListClick(list->currentRow());
            ShowState();
        });
    connect(WindowsPrintersLB, &QListWidget::itemClicked, this, [this] {
        Setup.WindowsPrintersLBClick(WindowsPrintersLB->currentRow());
        ShowState();
    });
    connect(ReportPlenSE, &QSpinBox::valueChanged, this, [this](int v) {
        Setup.ReportPlenSEChange(v);
        ShowState();
    });
    connect(ReportDLB, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // The path must be read from the item before ShowState runs, since refilling the folder
        // list deletes its items.
        Setup.ReportDLBChange(rtl::FromQString(item->data(Qt::UserRole).toString()));
        Setup.ReportDLBClick();
        ShowState();
    });
    connect(ReportDLB, &QListWidget::itemDoubleClicked, this, [this] { ReportDLBDblClick(ReportDLB->currentRow()); });
    // The activated signal comes only from a user's choice, so ShowState can refill the boxes and
    // set their index without calling these rules.
    connect(PaperBinFirstPageCB, &QComboBox::activated, this, [this](int i) { Setup.PaperBinFirstPageCBChange(i); });
    connect(PaperBinOtherPagesCB, &QComboBox::activated, this, [this](int i) { Setup.PaperBinOtherPagesCBChange(i); });

    // Ties a button to one Setup rule, passed as a member function pointer, and shows the state
    // afterwards.
    const auto command = [this](QPushButton* b, void (TReportSetup::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] {
            (Setup.*handler)();
            ShowState();
        });
    };
    command(PLBB, &TReportSetup::CopythefirstCRtoallrows1Click);
    command(LengthBB, &TReportSetup::CopythefirstPageLengthtoallrows1Click);
    command(PrinterBB, &TReportSetup::CopythefirstPrinternumbertoallrows1Click);
    command(YNDBB, &TReportSetup::CopythefirstYNDtoallrows1Click);
    command(PathBB, &TReportSetup::Copythefirstfilepathtoallrows1Click);
    command(AllBB, &TReportSetup::CopyALL1Click);
    connect(SaveBB, &QPushButton::clicked, this, [this] { SaveBBClick(); });
    connect(ExitBB, &QPushButton::clicked, this, [this] { ExitBBClick(); });

    // A false result is kept in FormInitOk and does not stop the form from being completed. The
    // caption and SaveEnabled are read after this call, which may set them.
    FormInitOk = Setup.FormCreate();
    setWindowTitle(rtl::ToQString(Setup.Caption));
    SaveBB->setEnabled(Setup.SaveEnabled);
    SaveReportSetup1->setEnabled(Setup.SaveEnabled);
    ShowState();
    // Its layout's size from the start, however it is opened; the screen bounds it when it
    // is shown.
    resize(sizeHint());
}

void TRepSysF::BuildMenus() {
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName("MainMenu1");
    // Makes a menu item that runs its handler and then ShowState, so a handler passed here need
    // not refresh the form itself. The handler is captured by value because it must outlive this
    // function.
    const auto item = [this](QMenu* menu, const QString& name, const QString& caption, auto handler) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, [this, handler] {
            handler();
            ShowState();
        });
        return a;
    };
    QMenu* file = MainMenu1->addMenu("&File");
    file->setObjectName("File1");
    PrintReportSetup1 = file->addAction("Print Report Setup");
    PrintReportSetup1->setObjectName("PrintReportSetup1");
    PrintReportSetup1->setEnabled(false);
    SaveReportSetup1 = item(file, "SaveReportSetup1", "Save Report Setup", [this] { SaveBBClick(); });
    // Both copy items share one method; the direction goes on to the TNuPrntF dialog.
    CopyTo1 = item(file, "CopyTo1", "Copy Report Setup TO another Workstation",
                   [this] { SaveReportSetupforanotherWS1Click(TSetupCopy::CopyTo); });
    CopyFrom1 = item(file, "CopyFrom1", "Copy Report Setup FROM another Workstation",
                     [this] { SaveReportSetupforanotherWS1Click(TSetupCopy::CopyFrom); });
    Exit1 = item(file, "Exit1", "Exit", [this] { ExitBBClick(); });

    QMenu* edit = MainMenu1->addMenu("&Edit");
    edit->setObjectName("Edit1");
    edit->addAction("Copy")->setObjectName("Copy1");
    edit->addAction("Paste")->setObjectName("Paste1");
    QMenu* popup = new QMenu(this);
    popup->setObjectName("GridPU");
    // One entry per copy command, so that the Edit menu and the grid's popup menu are built from
    // the same table and cannot differ.
    struct Copy {
        const char* name;
        const char* caption;
        void (TReportSetup::*handler)();
    };
    for (const Copy& c : {Copy{"CopythefirstCRtoallrows1", "Copy the first P/L to all rows",
                               &TReportSetup::CopythefirstCRtoallrows1Click},
                          Copy{"CopythefirstPageLengthtoallrows1", "Copy the first Page Length to all rows",
                               &TReportSetup::CopythefirstPageLengthtoallrows1Click},
                          Copy{"CopythefirstPrinternumbertoallrows1", "Copy the first Printer to all rows",
                               &TReportSetup::CopythefirstPrinternumbertoallrows1Click},
                          Copy{"CopythefirstYNDtoallrows1", "Copy the first Y/N/D to all rows",
                               &TReportSetup::CopythefirstYNDtoallrows1Click},
                          Copy{"Copythefirstfilepathtoallrows1", "Copy the first file path to all rows",
                               &TReportSetup::Copythefirstfilepathtoallrows1Click},
                          Copy{"CopyALL1", "Copy ALL ", &TReportSetup::CopyALL1Click}}) {
        // The handler is copied into the lambda, since c refers to a table entry that is gone when
        // the loop ends.
        const auto run = [this, h = c.handler] { (Setup.*h)(); };
        item(edit, c.name, c.caption, run);
        // The popup's twin has the same caption and rule, with PU added to its name, as in
        // CopyALL1PU.
        QAction* again = item(popup, QString(c.name) + "PU", c.caption, run);
        // F5 goes on the popup's item alone. With the same shortcut on both items Qt would find it
        // ambiguous and trigger neither.
        if (c.handler == &TReportSetup::CopyALL1Click) again->setShortcut(Qt::Key_F5);
    }
    // The form owns the popup's actions too, so that F5 works while the popup is closed.
    addActions(popup->actions());

    QMenu* options = MainMenu1->addMenu("&Options");
    options->setObjectName("Options1");
    StatementFontsSize1 = item(options, "StatementFontsSize1", "Statement Fonts && Size",
                               [this] { StatementFontsSize1Click(); });
    // Stays disabled until showEvent enables it.
    StatementFontsSize1->setEnabled(false);
    QMenu* help = MainMenu1->addMenu("&Help");
    help->setObjectName("Help1");
    item(help, "QuorvantHelp1", "Quorvant Help", [this] { QuorvantHelp1Click(); });
    item(help, "About1", "About", [this] { About1Click(); });

    GridPU = popup;
}

// Builds the four font rows and their commands. The index i ties together a button, its label and
// the entry of Fonts.Labels and Fonts.Lines, so the order of the names and captions must match the
// order of the lines in Fonts.
void TRepSysF::BuildFontGroup() {
    StatementFontGB = new QGroupBox(this);
    StatementFontGB->setObjectName("StatementFontGB");
    auto* grid = new QGridLayout(StatementFontGB);
    const std::array<const char*, 4> names = {"Letterhead1FontBB", "Letterhead2FontBB", "Letterhead3FontBB", "BodyBB"};
    const std::array<const char*, 4> captions = {"Letterhead - 1st line", "Letterhead - 2nd line",
                                                 "Letterhead - remaining lines", "Body"};
    for (int i = 0; i < 4; ++i) {
        FontBB[i] = Button(StatementFontGB, names[i], captions[i]);
        FontL[i] = new QLabel(StatementFontGB);
        FontL[i]->setObjectName(QString("FontL%1").arg(i + 1));
        grid->addWidget(FontBB[i], i, 0);
        grid->addWidget(FontL[i], i, 1);
        connect(FontBB[i], &QPushButton::clicked, this, [this, i] {
            // The rule receives a callback that opens the font dialog, which keeps widgets out of
            // Fonts. The dialog works on the chooser the rule passes in.
            Fonts.FontButtonClick(i, [this](TFontChooser& chooser) {
                TFontF chooserForm(chooser, this);
                ui::ShowModal(chooserForm);
            });
            ShowFonts();
        });
    }
    UseDefaultBB = Button(StatementFontGB, "UseDefaultBB", "Use default settings");
    CopyFromOtherWSBB = Button(StatementFontGB, "CopyFromOtherWSBB", "Copy from other WS");
    CancelFontsBB = Button(StatementFontGB, "CancelFontsBB", "Cancel");
    SaveFontsBB = Button(StatementFontGB, "SaveFontsBB", "Save");
    auto* row = new QHBoxLayout;
    for (QPushButton* b : {UseDefaultBB, CopyFromOtherWSBB, CancelFontsBB, SaveFontsBB}) row->addWidget(b);
    // The commands fill row 4, under the font rows 0 to 3, across both columns.
    grid->addLayout(row, 4, 0, 1, 2);
    // These commands are followed by ShowFonts and not ShowState, because it is Fonts that
    // changes. ShowFonts also hides the group once Fonts.Visible is false.
    connect(UseDefaultBB, &QPushButton::clicked, this, [this] {
        Fonts.UseDefaultBBClick();
        ShowFonts();
    });
    connect(CopyFromOtherWSBB, &QPushButton::clicked, this, [this] {
        Fonts.CopyFromOtherWSBBClick();
        ShowFonts();
    });
    connect(CancelFontsBB, &QPushButton::clicked, this, [this] {
        Fonts.CancelFontsBBClick();
        ShowFonts();
    });
    connect(SaveFontsBB, &QPushButton::clicked, this, [this] {
        Fonts.SaveFontsBBClick();
        ShowFonts();
    });
    StatementFontGB->hide();
}

void TRepSysF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored, and must not count as opening the form.
    if (event->spontaneous()) return;
    StatementFontsSize1->setEnabled(true);
    // The first activation runs once, even if the form is hidden and shown again. The form is
    // fitted to the screen before that, so popups are placed against its final size.
    if (!activated_) {
        activated_ = true;
        forms::KeepOnScreen(*this);
        FormActivate();
    }
}

void TRepSysF::FormActivate() {
    Setup.FirstActivation();
    ShowState();
}

void TRepSysF::closeEvent(QCloseEvent* event) {
    Setup.FormClose();
    QDialog::closeEvent(event);
}

// Copies the whole of Setup's state onto the widgets, then carries out its requests. Selection and
// focus requests are cleared as they are handled, so the next call does not repeat them. Closing
// comes last, when the widgets already show the final state.
void TRepSysF::ShowState() {
    for (int r = 0; r < RowCount; ++r)
        for (int c = 0; c < ColCount; ++c) {
            QTableWidgetItem* it = ReportSG->item(r, c);
            it->setText(rtl::ToQString(Setup.Cells[r][c]));
            if (r == 0 || IsHeadingRow(r)) it->setBackground(r == 0 ? palette().button() : QBrush(Qt::yellow));
        }
    // Before anything is selected the current row is -1, and the popup position below needs a
    // current item. Signals are blocked so that this move does not enter CurrentCellChanged and,
    // through it, ShowState again.
    if (ReportSG->currentRow() < 1) {
        const QSignalBlocker block(ReportSG);
        ReportSG->setCurrentCell(1, 1);
    }
    const QRect cell = ReportSG->visualItemRect(ReportSG->currentItem());
    // The popups are children of the form, so the cell's lower left corner is mapped from the
    // grid's viewport to the form. The popup then opens right under the cell.
    const QPoint at = ReportSG->viewport()->mapTo(this, cell.bottomLeft());

    QListWidget* codes = CodeList();
    // All seven popups are hidden first, so at most one of them is visible after the switch.
    for (QWidget* w : std::initializer_list<QWidget*>{ReportRCLB, YNLB, YNRLB, ReportYNDLB, WindowsPrintersLB,
                                                      ReportDLB, ReportPlenSE})
        w->hide();
    QWidget* shown = nullptr;
    switch (Setup.Shown) {
    case Popup::Layout:
        FillList(ReportRCLB, Setup.PopupItems, Setup.PopupIndex);
        ReportRCLB->setToolTip(rtl::ToQString(Setup.PopupHint));
        shown = ReportRCLB;
        break;
    case Popup::Codes:
        FillList(codes, Setup.PopupItems, Setup.PopupIndex);
        shown = codes;
        break;
    case Popup::Printer:
        FillList(WindowsPrintersLB, Setup.PopupItems, Setup.PopupIndex);
        shown = WindowsPrintersLB;
        break;
    case Popup::Length: {
        // Without the blocker setValue would emit valueChanged, which calls Setup and then
        // ShowState from inside this call.
        const QSignalBlocker block(ReportPlenSE);
        ReportPlenSE->setValue(Setup.LengthValue);
        shown = ReportPlenSE;
        break;
    }
    case Popup::Folder:
        FillFolderList();
        shown = ReportDLB;
        break;
    case Popup::None: break;
    }
    if (shown) {
        shown->move(at);
        shown->show();
        // Raised above the grid, which is a sibling and could otherwise cover it.
        shown->raise();
    }
    if (Setup.PaperBinsShown) {
        for (QComboBox* box : {PaperBinFirstPageCB, PaperBinOtherPagesCB}) {
            const QSignalBlocker block(box);
            box->clear();
            for (const std::string& bin : Setup.BinItems) box->addItem(rtl::ToQString(bin));
        }
        // The two choices are indexes into BinItems, so the boxes must be filled before they are
        // set.
        PaperBinFirstPageCB->setCurrentIndex(FirstPageBin[BinListPos]);
        PaperBinOtherPagesCB->setCurrentIndex(OtherPagesBin[BinListPos]);
        // Placed beside the printer list with a gap of 4 pixels: for a list 100 wide at x = 300
        // the group starts at x = 404.
        PaperBinGB->move(at + QPoint(WindowsPrintersLB->width() + 4, 0));
        PaperBinGB->adjustSize();
        PaperBinGB->show();
        PaperBinGB->raise();
    } else {
        PaperBinGB->hide();
    }
    if (Setup.SelectRequest) {
        const auto [r, c] = *Setup.SelectRequest;
        // The row and column were copied out above, as the reset destroys them. A request left in
        // place would pull the user back to this cell at every refresh.
        Setup.SelectRequest.reset();
        const QSignalBlocker block(ReportSG);
        ReportSG->setCurrentCell(r, c);
    }
    // ExitBB is the one name acted on; a request for another control is dropped by the clear that
    // follows.
    if (Setup.FocusRequest == "ExitBB") ExitBB->setFocus();
    Setup.FocusRequest.clear();
    if (Setup.CloseRequested) reject();
}

// The list for the codes allowed in the current row: YND and YNR have their own, and whatever else
// is returned falls back to YNLB.
QListWidget* TRepSysF::CodeList() const {
    const std::string codes = AllowedCodes(ReportSG->currentRow());
    return codes == "YND" ? ReportYNDLB : codes == "YNR" ? YNRLB : YNLB;
}

// Lists the shown folder, its parent and its subfolders. Each item shows a short caption and
// carries the full path in UserRole. For C:\DATA with a subfolder SUB, the item SUB carries
// C:\DATA\SUB.
void TRepSysF::FillFolderList() {
    const QSignalBlocker block(ReportDLB);
    ReportDLB->clear();
    const std::string folder = Setup.FolderShown;
    const auto add = [this](const std::string& caption, const std::string& path) {
        auto* it = new QListWidgetItem(rtl::ToQString(caption), ReportDLB);
        it->setData(Qt::UserRole, rtl::ToQString(path));
    };
    add(folder, folder);
    if (ParentFolder(folder) != folder) add("..", ParentFolder(folder));
    const std::string base = folder.empty() || folder.back() == '\\' ? folder : folder + "\\";
    for (const fs::FoundFile& f : fs::FindFiles(base + "*.*", true))
        if (f.isFolder) add(f.name, base + f.name);
}

void TRepSysF::ReportDLBDblClick(int index) {
    QListWidgetItem* it = ReportDLB->item(index);
    // A row without an item, such as -1 when nothing is current, is ignored.
    if (!it) return;
    Setup.ReportDLBChange(rtl::FromQString(it->data(Qt::UserRole).toString()));
    ShowState();
}

// Decides whether the grid may stand on its new cell. The table's signals stay blocked throughout,
// so the corrections made here do not call this method again.
void TRepSysF::CurrentCellChanged(int row, int col, int previousRow, int previousCol) {
    if (moving_ || row < 0) return;
    const QSignalBlocker block(ReportSG);
    // The title row and the name column are not cells to stand on.
    if (row < 1 || col < 1) {
        // Row and column are both raised to at least 1: (0, 0) becomes (1, 1) and (5, 0) becomes
        // (5, 1). Setup is then asked about the corrected cell, not the one first reached.
        ReportSG->setCurrentCell(std::max(row, 1), std::max(col, 1));
        row = ReportSG->currentRow();
        col = ReportSG->currentColumn();
    }
    // When Setup refuses the cell, the grid goes back to the previous one. With no previous cell,
    // where previousRow is -1, it stays.
    if (!Setup.ReportSGSelectCell(row, col) && previousRow >= 0) ReportSG->setCurrentCell(previousRow, previousCol);
    ShowState();
}

// Sees the grid's events before the grid does. Returning true ends an event here; what is not
// handled goes on to the base class, so keys such as the arrows still work in the table.
bool TRepSysF::eventFilter(QObject* watched, QEvent* event) {
    // When Setup refuses entry to the grid, the focus event is swallowed and the state shown,
    // which may carry a request to put the focus elsewhere.
    if (watched == ReportSG && event->type() == QEvent::FocusIn && !Setup.ReportSGEnter()) {
        ShowState();
        return true;
    }
    if (watched != ReportSG || event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const int row = ReportSG->currentRow();
    if (key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown) {
        // The page keys move 15 rows and stop at the first row below the title or at the last row:
        // Page Up from row 10 gives -5, which becomes 1. The move is not blocked, so
        // CurrentCellChanged still checks it.
        const int target = std::clamp(row + (key->key() == Qt::Key_PageDown ? 15 : -15), 1, RowCount - 1);
        ReportSG->setCurrentCell(target, ReportSG->currentColumn());
        return true;
    }
    char typed = 0;
    if (key->key() == Qt::Key_Backspace) {
        typed = '\b';
    } else {
        const std::string text = rtl::FromQString(key->text());
        // Only a single character from the space upwards counts as typed, so Enter and Escape go
        // on to the base class. The cast keeps bytes of 128 and more from being negative where
        // char is signed.
        if (text.size() == 1 && static_cast<unsigned char>(text[0]) >= ' ') typed = text[0];
    }
    if (typed == 0) return QDialog::eventFilter(watched, event);
    Setup.ReportSGKeyPress(row, ReportSG->currentColumn(), typed);
    ShowState();
    return true;
}

void TRepSysF::ReportSGDblClick(int row, int col) {
    // True from Setup means that this cell opens the statement fonts.
    if (Setup.ReportSGDblClick(row, col)) OpenStatementFonts();
    ShowState();
}

// The menu item acts as a double click on the layout cell of row 1, so it passes through the same
// Setup rule.
void TRepSysF::StatementFontsSize1Click() {
    ReportSG->setCurrentCell(1, ColLayout);
    ReportSGDblClick(1, ColLayout);
}

// The font file has to open before the group is shown; on failure the user gets a message and the
// group is left as it was.
void TRepSysF::OpenStatementFonts() {
    if (!Fonts.OpenFontFile()) {
        ui::MessageDlg("Error while reading Statement Font Information" + ContactSuffix, ui::mtError, {ui::mbOK});
        return;
    }
    Fonts.ShowStatementFontGB();
    ShowFonts();
}

void TRepSysF::ShowFonts() {
    StatementFontGB->setTitle(rtl::ToQString(Fonts.Caption));
    for (std::size_t i = 0; i < FontL.size(); ++i) {
        FontL[i]->setText(rtl::ToQString(Fonts.Labels[i]));
        const TStatementFontLine& line = Fonts.Lines[i];
        QFont font = FontL[i]->font();
        font.setFamily(rtl::ToQString(line.Name));
        font.setBold(line.Style.find('B') != std::string::npos);
        font.setItalic(line.Style.find('I') != std::string::npos);
        FontL[i]->setFont(font);
    }
    StatementFontGB->setVisible(Fonts.Visible);
}

void TRepSysF::SaveBBClick() {
    Setup.SaveBBClick();
    ShowState();
}

void TRepSysF::ExitBBClick() { reject(); }

void TRepSysF::SaveReportSetupforanotherWS1Click(int copyDirection) {
    // Nothing is opened when Setup refuses to close for the copy. Once it has agreed,
    // ReopenAfterCopy must follow, whether or not a copy was made.
    if (!Setup.CloseForCopy()) return;
    bool copied = false;
    {
        TNuPrntF dialog(copyDirection, this);
        ui::ShowModal(dialog);
        // The result is read while the dialog still exists. The inner block destroys the dialog
        // before Setup reopens, so the two do not overlap.
        copied = dialog.Copy.Copied;
    }
    Setup.ReopenAfterCopy(copied);
    ShowState();
}

void TRepSysF::QuorvantHelp1Click() { ShowQuorvantHelp(); }

void TRepSysF::About1Click() {
    TAboutqvF about(this);
    ui::ShowModal(about);
}
