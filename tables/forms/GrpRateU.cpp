/*
 * Maintains group rates by type: the code-table types through a grid over Rates.GRateTB with entry
 * fields beside it, employee rates through a second grid and a dialog. GroupTypeRGClick loads a
 * type's look-up lists, has Rates show it and ends in AddorChangeMode, which switches between
 * browsing, adding and changing and keeps the state in mode_. Values gathers the fields,
 * AreFieldsOk checks them and SaveBBClick stores them, then refills the grid. prevType_ is the
 * type on show, -1 for none, and has to be set before the labels, grid and mode are. Changing
 * type, closing and reporting pass CheckTableState first.
 */
#include "tables/forms/GrpRateU.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "core/BtrFiles.h"
#include "core/PrntDefLogic.h"
#include "core/QvGlobals.h"
#include "core/UserRights.h"
#include "core/forms/FormKit.h"
#include "core/forms/PrntDefu.h"
#include "core/forms/WSNamesu.h"
#include "platform/fs/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"
#include "tables/forms/EGRAddU.h"

using namespace grouprates;

namespace {

// Used for the layout margins and again, doubled, in the window's least width, so the two have to
// stay one value.
constexpr int kMargin = 8;

QLabel* MakeLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}

// An & in the text marks the letter that works with Alt, such as Alt+S for "&Save".
QPushButton* MakeButton(QWidget* parent, const char* name, const char* text) {
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    button->setObjectName(name);
    return button;
}

// A look-up at least `width` wide.
QComboBox* MakeLookUp(QWidget* parent, const char* name, int width) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setMinimumWidth(width);
    // The lists are yellow with maroon text.
    combo->setStyleSheet("QComboBox QAbstractItemView { background: yellow; color: maroon; }");
    return combo;
}

// Cells cannot be typed into and rows are selected whole, one at a time. Changes go through the
// entry fields or the employee dialog, and the grid is refilled from the stored data afterwards.
QTableWidget* MakeGrid(QWidget* parent, const char* name, QSize least) {
    auto* grid = new QTableWidget(parent);
    grid->setObjectName(name);
    grid->setMinimumSize(least);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    return grid;
}

// The empty style sheet gives the button its normal colour back, so one call both sets and clears
// the mark.
void SetTextRed(QPushButton& button, bool red) { button.setStyleSheet(red ? "color: red;" : ""); }

void ShowError(const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); }
void Inform(const std::string& text) { ui::MessageDlg(text, ui::mtInformation, {ui::mbOK}); }

// The grid takes ownership of the item and deletes the one it replaces, so refilling a cell needs
// no clean-up.
void SetCell(QTableWidget& grid, int row, int column, const std::string& text, bool right = false) {
    auto* item = new QTableWidgetItem(rtl::ToQString(text));
    if (right) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid.setItem(row, column, item);
}

// A cell that was never given an item has a null pointer and reads as empty text. The filler rows
// of the employee grid are such cells.
std::string Cell(const QTableWidget& grid, int row, int column) {
    const QTableWidgetItem* item = grid.item(row, column);
    return item ? rtl::FromQString(item->text()) : std::string();
}

}  // namespace

// Each widget gets this form or one of its panels as parent, so Qt deletes them with the form and
// the destructor has nothing to do. The panels start hidden; a choice of type or report shows one.
TGrpRateF::TGrpRateF(QWidget* owner) : QDialog(owner), Rates(DataPath) {
    setObjectName("GrpRateF");
    setWindowTitle("Group Rate Maintenance");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    RunReportSB = MakeButton(this, "RunReportSB", "Run this report");
    HelpBB = MakeButton(this, "HelpBB", "&Help");
    ExitSB = MakeButton(this, "ExitSB", "E&xit");
    layout->addLayout(forms::Row({RunReportSB, HelpBB, ExitSB}));
    std::vector<std::string> captions;
    // The captions follow the order of Kinds(), so the index of a radio button is also the type
    // number that GroupTypeRGClick receives.
    for (const GroupKind& k : Kinds()) captions.push_back(k.caption);
    GroupTypeRG = new forms::RadioGroup("GroupTypeRG", "Choose type of group", captions, this,
                                        static_cast<int>(captions.size()));
    layout->addWidget(GroupTypeRG);
    Label1 = MakeLabel(this, "Label1");
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setAlignment(Qt::AlignCenter);
    layout->addWidget(Label1);

    // The rates of the code-table types: the grid and its buttons on the left, the
    // entry fields on the right.
    DataArea = new QWidget(this);
    DataArea->setObjectName("DataArea");
    auto* data = new QHBoxLayout(DataArea);
    data->setContentsMargins(0, 0, 0, 0);
    data->setSpacing(20);
    auto* browse = new QVBoxLayout;
    GRateDBG = MakeGrid(DataArea, "GRateDBG", QSize(370, 220));
    browse->addWidget(GRateDBG, 1);
    GrateDBN = new forms::Navigator("GrateDBN", {{"First", "First"}, {"Prior", "Prior"}, {"Next", "Next"},
                                                 {"Last", "Last"}, {"Refresh", "Refresh"}},
                                    DataArea);
    browse->addWidget(GrateDBN);
    // The number is the button's position in the list above: 0 is First, 3 is Last, and 4,
    // Refresh, falls to the default. The table moves first; FillGrid then selects the row it
    // stands on and ShowCurrent copies that record into the fields.
    connect(GrateDBN, &forms::Navigator::Clicked, this, [this](int button) {
        ui::Guarded([this, button] {
            titan::TTable& t = Rates.GRateTB;
            switch (button) {
            case 0: t.First(); break;
            case 1: t.Prior(); break;
            case 2: t.Next(); break;
            case 3: t.Last(); break;
            default: t.Refresh(); break;
            }
            FillGrid();
            ShowCurrent();
        });
    });
    AddBB = MakeButton(DataArea, "AddBB", "&Add");
    ChangeBB = MakeButton(DataArea, "ChangeBB", "&Change");
    DeleteBB = MakeButton(DataArea, "DeleteBB", "&Delete");
    SaveBB = MakeButton(DataArea, "SaveBB", "&Save");
    CancelBB = MakeButton(DataArea, "CancelBB", "Ca&ncel");
    auto* actions = new QHBoxLayout;
    for (QPushButton* b : {AddBB, ChangeBB, DeleteBB, SaveBB, CancelBB}) actions->addWidget(b);
    browse->addLayout(actions);
    data->addLayout(browse, 1);

    auto* fields = new QGridLayout;
    fields->setVerticalSpacing(2);
    CodeL = MakeLabel(DataArea, "CodeL");
    SimpleCodeDBLC = MakeLookUp(DataArea, "SimpleCodeDBLC", 80);
    DescL = MakeLabel(DataArea, "DescL");
    SimpleDescDBLC = MakeLookUp(DataArea, "SimpleDescDBLC", 320);
    RorGRG = new forms::RadioGroup("RorGRG", "", {"Rate code", "Fee Group code"}, DataArea, 2);
    RateGroupL = MakeLabel(DataArea, "RateGroupL");
    RateCodeDBE = new QLineEdit(DataArea);
    RateCodeDBE->setObjectName("RateCodeDBE");
    RateCodeDBE->setMaxLength(2);
    RateCodeDBE->setMinimumWidth(60);
    GroupCodeDBLC = MakeLookUp(DataArea, "GroupCodeDBLC", 80);
    GroupDescL = MakeLabel(DataArea, "GroupDescL");
    DescriptionDBLC = MakeLookUp(DataArea, "DescriptionDBLC", 230);
    ForHRG = new forms::RadioGroup("ForHRG", "", {"Fixed Amount", "Hourly Rate"}, DataArea, 2);
    UorMRG = new forms::RadioGroup("UorMRG", "", {"Unit Charge", "Markup Factor"}, DataArea, 2);
    AmountL = MakeLabel(DataArea, "AmountL");
    DollarDBE = new QLineEdit(DataArea);
    DollarDBE->setObjectName("DollarDBE");
    DollarDBE->setMinimumWidth(120);
    fields->addWidget(CodeL, 0, 0, 1, 2);
    fields->addWidget(SimpleCodeDBLC, 1, 0, Qt::AlignLeft);
    fields->addWidget(DescL, 2, 0, 1, 2);
    fields->addWidget(SimpleDescDBLC, 3, 0, 1, 2);
    fields->addWidget(RorGRG, 4, 0, 1, 2);
    fields->addWidget(RateGroupL, 5, 0);
    fields->addWidget(GroupDescL, 5, 1);
    // A rate code is typed, a fee group chosen: one of the two shows, in one place.
    fields->addLayout(forms::Row({RateCodeDBE, GroupCodeDBLC}), 6, 0);
    fields->addWidget(DescriptionDBLC, 6, 1);
    // Likewise the kind of amount: fixed or hourly for fees, unit or markup for costs.
    auto* kindOfAmount = new QVBoxLayout;
    kindOfAmount->addWidget(ForHRG);
    kindOfAmount->addWidget(UorMRG);
    fields->addLayout(kindOfAmount, 7, 0, 1, 2);
    fields->addWidget(AmountL, 8, 0, 1, 2);
    fields->addWidget(DollarDBE, 9, 0, Qt::AlignLeft);
    fields->setRowStretch(10, 1);
    data->addLayout(fields);
    layout->addWidget(DataArea, 1);

    PanelEmpGrp = new QWidget(this);
    PanelEmpGrp->setObjectName("PanelEmpGrp");
    auto* employees = new QVBoxLayout(PanelEmpGrp);
    employees->setContentsMargins(0, 0, 0, 0);
    StringGridEmpGrp = MakeGrid(PanelEmpGrp, "StringGridEmpGrp", QSize(734, 300));
    StringGridEmpGrp->setColumnCount(5);
    StringGridEmpGrp->setHorizontalHeaderLabels(
        {"Employee Code", "Employee Name", "Group Code", "Fixed/Hourly", "Amount"});
    StringGridEmpGrp->horizontalHeader()->setStyleSheet(
        "QHeaderView::section { background: red; color: navy; font-weight: bold; }");
    StringGridEmpGrp->setStyleSheet(
        "QTableWidget::item:selected { background: yellow; color: green; font-weight: bold; }");
    // Integer division gives 122 for a sixth of 734. Four columns take 488, and the name column
    // gets the rest less 10, which is 236.
    const int sixth = 734 / 6;
    for (int c : {0, 2, 3, 4}) StringGridEmpGrp->setColumnWidth(c, sixth);
    StringGridEmpGrp->setColumnWidth(1, 734 - 4 * sixth - 10);
    forms::FitColumnTitles(*StringGridEmpGrp);
    employees->addWidget(StringGridEmpGrp, 1);
    PanelEmpGrpBottom = new QWidget(PanelEmpGrp);
    PanelEmpGrpBottom->setObjectName("PanelEmpGrpBottom");
    AddBitBtn = MakeButton(PanelEmpGrpBottom, "AddBitBtn", "&Add");
    EditBitBtn = MakeButton(PanelEmpGrpBottom, "EditBitBtn", "&Edit");
    DeleteBitBtn = MakeButton(PanelEmpGrpBottom, "DeleteBitBtn", "&Delete");
    QHBoxLayout* bottom = forms::Row({AddBitBtn, EditBitBtn, DeleteBitBtn});
    bottom->setContentsMargins(0, 2, 0, 2);
    PanelEmpGrpBottom->setLayout(bottom);
    employees->addWidget(PanelEmpGrpBottom);
    AddBitBtn->setProperty("tag", 1);
    EditBitBtn->setProperty("tag", 2);
    PanelEmpGrp->hide();
    layout->addWidget(PanelEmpGrp, 1);

    PrintWhatRG = new forms::RadioGroup("PrintWhatRG", " Choose type to print ",
                                        {"Employee", "Department", "Class", "Direct cost", "Indirect cost",
                                         "All group rates", "Exit from print report"},
                                        this);
    PrintWhatRG->hide();
    layout->addWidget(PrintWhatRG, 0, Qt::AlignHCenter);
    layout->addStretch();
    DataArea->hide();
    // Room from the start for whichever panel a choice shows.
    QSize room;
    // Hidden panels do not count in the layout's size hint, so their needs are gathered by hand.
    // expandedTo takes the larger width and the larger height separately: panels of 734 by 330 and
    // 600 by 400 would give 734 by 400.
    for (QWidget* panel : std::initializer_list<QWidget*>{DataArea, PanelEmpGrp, PrintWhatRG})
        room = room.expandedTo(panel->minimumSizeHint());
    // The window is at least 750 by 520, high enough for the tallest panel plus one spacing, and
    // then widened if the widest panel and both margins need more. The height of 0 in the last
    // size leaves the height as it is.
    resize(QSize(750, 520).expandedTo(sizeHint() + QSize(0, room.height() + layout->spacing()))
               .expandedTo(QSize(room.width() + 2 * kMargin, 0)));
    forms::IgnoreMouseWheel(*this);

    // PrintReport asks for the printer through this member, so another function can be put in its
    // place. This one captures the form and must not be called after the form is gone.
    AskPrintingChoices = [this](int mode, int rptNum) {
        AskPrinterInfo(this, mode, rptNum);
    };

    connect(GroupTypeRG, &forms::RadioGroup::Clicked, this,
            [this](int i) { ui::Guarded([this, i] { GroupTypeRGClick(i); }); });
    connect(RorGRG, &forms::RadioGroup::Clicked, this, [this](int i) { ui::Guarded([this, i] { RorGRGClick(i); }); });
    connect(ForHRG, &forms::RadioGroup::Clicked, this, [this](int i) { ui::Guarded([this, i] { ForHRGClick(i); }); });
    connect(UorMRG, &forms::RadioGroup::Clicked, this, [this](int i) { ui::Guarded([this, i] { UorMRGClick(i); }); });
    connect(PrintWhatRG, &forms::RadioGroup::Clicked, this,
            [this](int i) { ui::Guarded([this, i] { PrintWhatRGClick(i); }); });
    // Qt emits activated for a choice made by the user, not for setCurrentIndex. SimpleCodeChosen
    // and GroupCodeChosen can therefore move both of their look-ups without being called again.
    connect(SimpleCodeDBLC, &QComboBox::activated, this,
            [this](int i) { ui::Guarded([this, i] { SimpleCodeChosen(i); }); });
    connect(SimpleDescDBLC, &QComboBox::activated, this,
            [this](int i) { ui::Guarded([this, i] { SimpleCodeChosen(i); }); });
    connect(GroupCodeDBLC, &QComboBox::activated, this,
            [this](int i) { ui::Guarded([this, i] { GroupCodeChosen(i); }); });
    connect(DescriptionDBLC, &QComboBox::activated, this,
            [this](int i) { ui::Guarded([this, i] { GroupCodeChosen(i); }); });
    // textEdited is not emitted for setText, so the upper-casing does not call itself. setText
    // moves the cursor to the end, which is why the position is read first and put back: typing a
    // before 5 gives A5 with the cursor still between the two.
    connect(RateCodeDBE, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int at = RateCodeDBE->cursorPosition();
        RateCodeDBE->setText(text.toUpper());
        RateCodeDBE->setCursorPosition(at);
    });
    // editingFinished comes on Enter and when the field loses the focus, so an existing rate is
    // found as the user leaves the rate code, before an amount is typed.
    connect(RateCodeDBE, &QLineEdit::editingFinished, this, ui::GuardedSlot([this] { IsItDupGrateKey(); }));
    // Enter in the amount goes on to Save.
    connect(DollarDBE, &QLineEdit::returnPressed, this, [this] { SaveBB->setFocus(); });
    connect(GRateDBG, &QTableWidget::cellClicked, this,
            [this](int row, int) { ui::Guarded([this, row] { GRateDBGRowChange(row); }); });
    connect(AddBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { AddBBClick(); }));
    connect(ChangeBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { ChangeBBClick(); }));
    connect(DeleteBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { DeleteBBClick(); }));
    connect(SaveBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { SaveBBClick(); }));
    connect(CancelBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { CancelBBClick(); }));
    connect(RunReportSB, &QPushButton::clicked, this, ui::GuardedSlot([this] { RunReportSBClick(); }));
    connect(HelpBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { HelpBBClick(); }));
    connect(ExitSB, &QPushButton::clicked, this, ui::GuardedSlot([this] { ExitSBClick(); }));
    connect(AddBitBtn, &QPushButton::clicked, this, ui::GuardedSlot([this] { AddBitBtnClick(false); }));
    connect(EditBitBtn, &QPushButton::clicked, this, ui::GuardedSlot([this] { AddBitBtnClick(true); }));
    connect(DeleteBitBtn, &QPushButton::clicked, this, ui::GuardedSlot([this] { DeleteBitBtnClick(); }));
    // Set last, so that an exception earlier in the constructor leaves the flag as it was.
    FormInitOk = true;
}

TGrpRateF::~TGrpRateF() = default;

// With no type chosen, prevType_ is -1 and the first kind is returned in its place to keep the
// index in range. The result alone therefore does not tell whether a type is on show.
const GroupKind& TGrpRateF::Kind() const { return Kinds()[static_cast<std::size_t>(prevType_ < 0 ? 0 : prevType_)]; }

// Every show points BtrDataPath at the data directory again; only the activation below is limited
// to the first one.
void TGrpRateF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    BtrDataPath = DataPath;
    if (!activated_) ui::Guarded([this] { FormActivate(); });
}

// Closing the window meets the same check as Exit. While an add or change is open and the user
// does not give it up, the event is ignored, which keeps the window open, and the radio button
// goes back to the type on show.
void TGrpRateF::closeEvent(QCloseEvent* event) {
    if (!CheckTableState()) {
        ResetTypeChoice(prevType_);
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// The flag is set before the file is checked, so a later show does not repeat the check even if it
// failed. A failure closes the form with mrCancel.
void TGrpRateF::FormActivate() {
    if (activated_) return;
    activated_ = true;
    if (!Rates.EnsureFile(PgmPath)) done(ui::mrCancel);
}

// While resetting_ is set, GroupTypeRGClick returns at once. Putting the button back therefore
// cannot load the type anew or ask about the open edit a second time.
void TGrpRateF::ResetTypeChoice(int type) {
    resetting_ = true;
    GroupTypeRG->SetItemIndex(type);
    resetting_ = false;
}

// ---- Choosing a group type ---------------------------------------------------------------

void TGrpRateF::GroupTypeRGClick(int item) {
    // The steps have a fixed order: settle an open edit, open the table, make sure the type has
    // codes, then fill the lists, labels and grid and enter a mode. The mode comes last because it
    // reads what the earlier steps prepared.
    if (resetting_ || item < 0 || item >= TypeCount) return;
    PrintWhatRG->hide();
    if (!CheckTableState()) {
        ResetTypeChoice(prevType_);
        return;
    }
    if (!Rates.OpenGrateTB()) return;
    // Painting is held back while the panels change, so the user sees one change instead of
    // several. Each return between here and the end has to switch it on again, or the window would
    // stop repainting.
    setUpdatesEnabled(false);
    DataArea->hide();
    PanelEmpGrp->hide();
    // The choices of the type shown before are cleared. ShowTypeLabels sets the starting ones that
    // a code-table type uses.
    RorGRG->SetItemIndex(-1);
    ForHRG->SetItemIndex(-1);
    const GroupKind& kind = Kinds()[static_cast<std::size_t>(item)];
    const std::string name = kind.name;
    if (item != EmployeeType) {
        codes_ = CodeChoices(kind.codeTable, kind.costGroup);
        // A rate of these types belongs to a code from its table. Without codes there would be
        // nothing to choose in the look-ups, so the type is not loaded.
        if (codes_.empty()) {
            setUpdatesEnabled(true);
            ShowError("There are no " + name + " entries in your table.\rPlease enter the " + name +
                      " before you enter \r" + name + (CodeTableIsEmpty() ? " group rate." : " group rates."));
            return;
        }
    } else {
        if (!fs::FileExists(DataPath + "\\YEmpl.lf")) {
            setUpdatesEnabled(true);
            ShowError("File " + DataPath + "\\Yempl.lf is missing." + ContactSuffix);
            return;
        }
        PanelEmpGrp->show();
        PopulateEmpGrpGrid();
        // The panel is already shown and filled at this point. An empty employee list is reported
        // but does not undo the choice.
        if (EmployeeChoices(false).empty())
            ShowError(
                "There are no employees in your Employee table.\rPlease enter the employee before you enter "
                "\remployee group rate.");
    }
    // Only department and class rates can use a fee group. For the other types the list is
    // emptied, so the groups of the type shown before do not stay in it.
    feeGroups_ = item == DepartmentType || item == ClassType ? FeeGroupChoices() : std::vector<TFeeGroupChoice>{};
    // ShowType has to run before the labels, grid and mode, which read the table as it leaves it.
    // Its result decides below whether the form opens browsing or adding.
    hasRates_ = Rates.ShowType(item);
    prevType_ = item;
    if (item != EmployeeType) {
        SimpleCodeDBLC->clear();
        SimpleDescDBLC->clear();
        // Both look-ups are filled from one vector in one order, so an index means the same entry
        // in the code list, the description list and codes_. Values and ShowCurrent depend on
        // this; neither list may be sorted on its own.
        for (const TFeeGroupChoice& c : codes_) {
            SimpleCodeDBLC->addItem(rtl::ToQString(c.code));
            SimpleDescDBLC->addItem(rtl::ToQString(c.description));
        }
        GroupCodeDBLC->clear();
        DescriptionDBLC->clear();
        for (const TFeeGroupChoice& g : feeGroups_) {
            GroupCodeDBLC->addItem(rtl::ToQString(g.code));
            DescriptionDBLC->addItem(rtl::ToQString(g.description));
        }
        ShowTypeLabels();
        FillGrid();
        DataArea->show();
        // A type with rates opens for browsing, one without opens ready to add the first. A user
        // who lacks the right to add gets the browsing state and one message instead.
        if (hasRates_)
            AddorChangeMode("");
        else if (RightRefused(FileRights, AddRight)) {
            AddorChangeMode("");
            Inform("There are no group rates of this type.\rYou do not have security rights to add group rates.");
        } else
            AddorChangeMode("A");
    }
    setUpdatesEnabled(true);
}

// Fee types have the rate or group choice, cost types only the unit or markup choice. For fees the
// closing RorGRGClick(0) has the last word on what is visible: it starts on Rate code, which shows
// the typed field and hides ForHRG again.
void TGrpRateF::ShowTypeLabels() {
    const bool cost = IsCostType(prevType_);
    const std::string name = Kind().name;
    CodeL->setText(rtl::ToQString(name + " code"));
    DescL->setText(rtl::ToQString(name + " Description"));
    RorGRG->setVisible(!cost);
    ForHRG->setVisible(!cost);
    UorMRG->setVisible(cost);
    RateGroupL->setVisible(!cost);
    GroupDescL->setVisible(false);
    GroupCodeDBLC->setVisible(false);
    DescriptionDBLC->setVisible(false);
    RateCodeDBE->setVisible(!cost);
    if (cost) {
        UorMRG->SetItemIndex(0);
        AmountL->setText("Unit Charge");
    } else {
        RorGRG->SetItemIndex(0);
        RorGRGClick(0);
    }
}

// Walks the table from the first record and builds one grid row for each, then returns to the
// record it started on. Grid row n is thus the record n steps after the first, which
// GRateDBGRowChange relies on.
void TGrpRateF::FillGrid() {
    const bool cost = IsCostType(prevType_);
    // clear() drops the headings along with the cells, so they are set anew, and their number
    // depends on the type.
    GRateDBG->clear();
    GRateDBG->setColumnCount(cost ? 3 : 5);
    GRateDBG->setHorizontalHeaderLabels(cost ? QStringList{"Code", "U/M", "Amount"}
                                             : QStringList{"Code", "Rt/Grp", "Rt/Grp Code", "F/H", "Amount"});
    GRateDBG->setRowCount(0);
    titan::TTable& t = Rates.GRateTB;
    if (!t.Active() || t.IsEmpty()) return;
    const titan::TBookmark here = t.GetBookmark();
    int current = 0;
    int row = 0;
    t.DisableControls();
    for (t.First(); !t.Eof(); t.Next(), ++row) {
        // The starting record is recognised by its bookmark address, and its row is selected at
        // the end. If it is not met, current stays 0, which agrees with going to the first record
        // below.
        if (t.GetBookmark().address == here.address) current = row;
        GRateDBG->setRowCount(row + 1);
        SetCell(*GRateDBG, row, 0, rtl::Trim(t.FieldByName("Code").AsString()));
        // c counts on past the two columns that only fees have. The kind and amount land in
        // columns 3 and 4 for fees and in 1 and 2 for costs, matching the headings.
        int c = 1;
        if (!cost) {
            SetCell(*GRateDBG, row, c++, t.FieldByName("RG Rate/Group code").AsString());
            SetCell(*GRateDBG, row, c++, rtl::Trim(t.FieldByName("Rate/Group code").AsString()));
        }
        SetCell(*GRateDBG, row, c++, t.FieldByName("FixedFeeSwitch").AsString());
        SetCell(*GRateDBG, row, c, AmountText(t.FieldByName("RateOrAmount").AsScaledInt()), true);
    }
    // A rate another workstation deleted meanwhile leaves the first one current.
    if (t.BookmarkValid(here))
        t.GotoBookmark(here);
    else
        t.First();
    t.EnableControls();
    GRateDBG->selectRow(current);
}

// The row number is turned back into a record by counting from the first: row 2 is First and two
// steps on. In add mode the fields hold a rate not yet stored, so a click must not load another
// over it.
void TGrpRateF::GRateDBGRowChange(int row) {
    if (mode_ == "A" || row < 0) return;
    titan::TTable& t = Rates.GRateTB;
    t.First();
    t.MoveBy(row);
    ShowCurrent();
}

// The current record in the entry fields.
void TGrpRateF::ShowCurrent() {
    titan::TTable& t = Rates.GRateTB;
    // With no record to read, the fields keep what they hold.
    if (!t.Active() || t.IsEmpty()) return;
    const std::string code = rtl::Trim(t.FieldByName("Code").AsString());
    for (std::size_t i = 0; i < codes_.size(); ++i)
        if (codes_[i].code == code) {
            SimpleCodeDBLC->setCurrentIndex(static_cast<int>(i));
            SimpleDescDBLC->setCurrentIndex(static_cast<int>(i));
        }
    // c_str()[0] yields the null character for an empty field, where there is no first character
    // to take. The tests below then read it as Unit Charge for a cost and as Hourly Rate for a
    // fee.
    const char fh = t.FieldByName("FixedFeeSwitch").AsString().c_str()[0];
    DollarDBE->setText(rtl::ToQString(AmountText(t.FieldByName("RateOrAmount").AsScaledInt())));
    if (IsCostType(prevType_)) {
        UorMRG->SetItemIndex(fh == 'M' ? 1 : 0);
        UorMRGClick(UorMRG->ItemIndex());
        return;
    }
    const bool group = t.FieldByName("RG Rate/Group code").AsString() == "G";
    const std::string rg = rtl::Trim(t.FieldByName("Rate/Group code").AsString());
    // The rate or group choice comes before ForHRG, because RorGRGClick sets a plain rate code to
    // Hourly. The kind stored in the record is set afterwards and so wins.
    RorGRG->SetItemIndex(group ? 1 : 0);
    RorGRGClick(RorGRG->ItemIndex());
    if (group) {
        for (std::size_t i = 0; i < feeGroups_.size(); ++i)
            if (feeGroups_[i].code == rg) {
                GroupCodeDBLC->setCurrentIndex(static_cast<int>(i));
                DescriptionDBLC->setCurrentIndex(static_cast<int>(i));
            }
    } else {
        RateCodeDBE->setText(rtl::ToQString(rg));
    }
    ForHRG->SetItemIndex(fh == 'F' ? 0 : 1);
    ForHRGClick(ForHRG->ItemIndex());
}

// ---- Modes -------------------------------------------------------------------------------

void TGrpRateF::SetEntryEnabled(bool code, bool rest) {
    // The first flag covers the look-ups and the typed rate code, which say whose rate it is and
    // under which code; the second covers the remaining choices and the amount. Adding opens both,
    // changing only the second, browsing neither.
    SimpleCodeDBLC->setEnabled(code);
    SimpleDescDBLC->setEnabled(code);
    RateCodeDBE->setEnabled(code);
    GroupCodeDBLC->setEnabled(code);
    DescriptionDBLC->setEnabled(code);
    for (QWidget* w : {static_cast<QWidget*>(RorGRG), static_cast<QWidget*>(ForHRG), static_cast<QWidget*>(UorMRG),
                       static_cast<QWidget*>(DollarDBE)})
        w->setEnabled(rest);
}

// "A" adds, "C" changes and other text means browsing. A missing right returns before anything is
// touched, so the former mode stays in force. A save calls this with the mode it was in, to start
// the next entry or reload the changed rate.
void TGrpRateF::AddorChangeMode(const std::string& mode) {
    if (mode == "A" && Refused(AddRight)) return;
    if (mode == "C" && Refused(ChangeRight)) return;
    const std::string title = Kind().title;
    SetTextRed(*AddBB, mode == "A");
    SetTextRed(*ChangeBB, mode == "C");
    mode_ = mode == "A" || mode == "C" ? mode : std::string();
    const bool browsing = mode_.empty();
    // While adding, the grid and navigator are locked so that moving through the table cannot
    // disturb the new entry. Add and Change lock each other out until the mode is left.
    GRateDBG->setEnabled(mode_ != "A");
    GrateDBN->setEnabled(mode_ != "A");
    AddBB->setEnabled(mode_ != "C");
    ChangeBB->setEnabled(mode_ != "A");
    // Browsing allows a delete only if the type has rates. Change mode needs no such test:
    // ChangeBBClick does not enter it without rates, and a save sets hasRates_ first.
    DeleteBB->setEnabled(browsing ? hasRates_ : mode_ == "C");
    SaveBB->setEnabled(!browsing);
    CancelBB->setEnabled(!browsing);
    if (mode_ == "A") {
        Label1->setText(rtl::ToQString("ADD to " + title));
        SetEntryEnabled(true, true);
        // An index of -1 leaves the look-ups blank. Values then returns an empty code, which
        // AreFieldsOk reports, so an add cannot be saved on a code the user did not choose.
        SimpleCodeDBLC->setCurrentIndex(-1);
        SimpleDescDBLC->setCurrentIndex(-1);
        GroupCodeDBLC->setCurrentIndex(-1);
        DescriptionDBLC->setCurrentIndex(-1);
        RateCodeDBE->clear();
        DollarDBE->setText("0");
        if (IsCostType(prevType_)) {
            UorMRG->SetItemIndex(0);
            UorMRGClick(0);
        } else {
            // For departments the choice made in the last add is offered again, so a run of fee
            // group entries need not be switched each time. Other types start on Rate code.
            RorGRG->SetItemIndex(prevType_ == DepartmentType ? rememberedRorG_ : 0);
            RorGRGClick(RorGRG->ItemIndex());
        }
        SimpleCodeDBLC->setFocus();
    } else if (mode_ == "C") {
        Label1->setText(rtl::ToQString("Change " + title));
        ShowCurrent();
        SetEntryEnabled(false, true);
        (IsCostType(prevType_) ? static_cast<QWidget*>(UorMRG) : static_cast<QWidget*>(ForHRG))->setFocus();
    } else {
        Label1->setText(rtl::ToQString(title));
        SetEntryEnabled(false, false);
        ShowCurrent();
        GRateDBG->setFocus();
    }
}

// True means the form may leave what it is doing. Only No gives the entry up and returns to
// browsing. Yes and Cancel both return false and leave the entry open, so nothing is saved here:
// after a Yes the user still has to press Save.
bool TGrpRateF::CheckTableState() {
    if (mode_.empty()) return true;
    const ui::ModalResult answer =
        ui::MessageDlg("Do you want to keep the last change you made in the " + std::string(Kind().title) + " table?",
                       ui::mtConfirmation, ui::mbYesNoCancel);
    if (answer != ui::mrNo) return false;
    AddorChangeMode("");
    return true;
}

void TGrpRateF::AddBBClick() {
    if (Refused(AddRight)) return;
    AddorChangeMode("A");
}

void TGrpRateF::ChangeBBClick() {
    // Without rates there is no record to load into the fields, so change mode is not entered.
    if (Refused(ChangeRight) || !hasRates_) return;
    AddorChangeMode("C");
}

// ---- Entry fields ------------------------------------------------------------------------

void TGrpRateF::RorGRGClick(int item) {
    // Any index but 1 counts as a rate code, also -1 for no choice. A rate code sets the kind to
    // Hourly and hides that choice. A fee group shows it and keeps the kind already set, falling
    // back to Hourly only when there is none.
    const bool rate = item != 1;
    RateGroupL->setText(rate ? "Rate Code" : "Fee Group Code");
    GroupCodeDBLC->setVisible(!rate);
    DescriptionDBLC->setVisible(!rate);
    GroupDescL->setVisible(!rate);
    GroupDescL->setText("Fee Group Description");
    ForHRG->setVisible(!rate);
    RateCodeDBE->setVisible(rate);
    if (rate)
        ForHRG->SetItemIndex(1);
    else if (ForHRG->ItemIndex() < 0)
        ForHRG->SetItemIndex(1);
    ForHRGClick(ForHRG->ItemIndex());
}

void TGrpRateF::ForHRGClick(int item) { AmountL->setText(item == 0 ? "Fixed Amount" : "Hourly Rate"); }

void TGrpRateF::UorMRGClick(int item) { AmountL->setText(item == 1 ? "Markup factor" : "Unit Charge"); }

// The choice may come from the code or the description look-up, so both are put on the index. The
// key may now be complete, and the duplicate check that follows can end add mode.
void TGrpRateF::SimpleCodeChosen(int index) {
    SimpleCodeDBLC->setCurrentIndex(index);
    SimpleDescDBLC->setCurrentIndex(index);
    IsItDupGrateKey();
}

// Works like SimpleCodeChosen, with feeGroups_ as the list both look-ups share.
void TGrpRateF::GroupCodeChosen(int index) {
    GroupCodeDBLC->setCurrentIndex(index);
    DescriptionDBLC->setCurrentIndex(index);
    IsItDupGrateKey();
}

std::string TGrpRateF::RateGroupLabel() const { return RorGRG->ItemIndex() == 1 ? "Fee Group Code" : "Rate Code"; }

// Reads the fields without judging them. A look-up with nothing chosen leaves its code empty for
// the caller to test. The amount is not filled in; SaveBBClick adds it through AmountValue.
TGroupRateValues TGrpRateF::Values() const {
    TGroupRateValues v;
    v.type = prevType_;
    const int code = SimpleCodeDBLC->currentIndex();
    if (code >= 0 && code < static_cast<int>(codes_.size())) v.code = codes_[static_cast<std::size_t>(code)].code;
    if (IsCostType(prevType_)) {
        v.fixedFeeSwitch = UorMRG->ItemIndex() == 1 ? 'M' : 'U';
    } else {
        // Only fees carry this flag. A fee group with Fixed Amount chosen gives G, the group's
        // code and F; a typed a5 with Hourly Rate set gives R, A5 and H.
        v.flag = RorGRG->ItemIndex() == 1 ? 'G' : 'R';
        if (v.flag == 'R') {
            v.rateOrGroup = rtl::UpperCase(rtl::Trim(rtl::FromQString(RateCodeDBE->text())));
        } else {
            const int g = GroupCodeDBLC->currentIndex();
            if (g >= 0 && g < static_cast<int>(feeGroups_.size()))
                v.rateOrGroup = feeGroups_[static_cast<std::size_t>(g)].code;
        }
        v.fixedFeeSwitch = ForHRG->ItemIndex() == 0 ? 'F' : 'H';
    }
    return v;
}

// Converts the typed amount to hundredths: 12.5 becomes 1250 and an empty field 0. Text that is
// not a number, or a value that cannot be scaled, returns false and leaves amount unchanged; the
// message appears only if say is set.
bool TGrpRateF::AmountValue(billing::Hundredths& amount, bool say) {
    const std::string text = rtl::Trim(rtl::FromQString(DollarDBE->text()));
    double value = 0;
    std::optional<std::int64_t> scaled;
    if (text.empty()) {
        amount = 0;
        return true;
    }
    if (!rtl::TryStrToFloat(text, value) || !(scaled = rtl::RoundToScaled(value, 2))) {
        if (say) ShowError("'" + text + "' is not a valid amount.");
        return false;
    }
    // A negative entry of whatever size becomes -1. Even -0.001, which would round to 0, thus
    // reaches the caller as less than zero.
    amount = value < 0 ? -1 : *scaled;
    return true;
}

// Looks for a stored rate with the key entered, in add mode only and once the key is complete. On
// a match the add is dropped and the stored rate is shown instead. A caller that gets true has to
// stop, because the mode and the fields have changed.
bool TGrpRateF::IsItDupGrateKey() {
    if (mode_ != "A") return false;
    const TGroupRateValues v = Values();
    // For a cost type the code alone completes the key; a fee also needs its rate code or fee
    // group.
    if (v.code.empty() || (!IsCostType(v.type) && v.rateOrGroup.empty())) return false;
    if (!Rates.IsItDupGrateKey(v)) return false;
    // The mode is left first, which overwrites the fields, so the search below uses the copy in v.
    // It also keeps the message from starting a second round: if the rate code field loses the
    // focus to it, the check returns at the mode test.
    AddorChangeMode("");
    Rates.Locate(v);
    FillGrid();
    ShowCurrent();
    Inform(GroupRateExists);
    return true;
}

// Checks the fields from top to bottom, stops at the first problem and puts the focus there. An
// amount of 0 is allowed but has to be confirmed when adding; a change to 0 is taken without a
// question.
bool TGrpRateF::AreFieldsOk() {
    const TGroupRateValues v = Values();
    if (v.code.empty()) {
        ui::ShowMessage(std::string(Kind().name) + " code is missing!");
        SimpleCodeDBLC->setFocus();
        return false;
    }
    if (!IsCostType(v.type) && v.rateOrGroup.empty()) {
        ui::ShowMessage(RateGroupLabel() + " is missing!");
        (v.flag == 'G' ? static_cast<QWidget*>(GroupCodeDBLC) : static_cast<QWidget*>(RateCodeDBE))->setFocus();
        return false;
    }
    billing::Hundredths amount = 0;
    if (!AmountValue(amount, true)) {
        DollarDBE->setFocus();
        return false;
    }
    if (mode_ == "A" && amount == 0 &&
        ui::MessageDlg("Rate/Dollar amount is 0. Is this what you want?", ui::mtConfirmation, ui::mbYesNo) !=
            ui::mrYes) {
        DollarDBE->setFocus();
        return false;
    }
    return true;
}

// ---- Save, Cancel, Delete, Exit --------------------------------------------------------

void TGrpRateF::SaveBBClick() {
    if (mode_.empty()) return;
    if (!AreFieldsOk()) return;
    TGroupRateValues v = Values();
    // AreFieldsOk has already accepted this text and reported any error in it, so the result is
    // not tested and no message is asked for.
    AmountValue(v.amount, false);
    const std::string mode = mode_;
    // Checked again at the last moment, because another workstation may have stored the same key
    // since it was entered. The call shows the stored rate itself, so there is nothing left to do
    // here.
    if (mode == "A" && IsItDupGrateKey()) return;
    const bool stored = mode == "A" ? Rates.Add(v) : Rates.Change(v);
    if (!stored) {
        // Another workstation's work is shown as the file now holds it; any other
        // refusal leaves the rate in its mode for correction.
        if (Rates.MetAnotherUsersWork()) ShowFileAsItIs();
        return;
    }
    // Has to come before AddorChangeMode below, which offers this choice for the next department.
    // A saved change sets it back to Rate code.
    if (prevType_ == DepartmentType) rememberedRorG_ = mode == "A" ? RorGRG->ItemIndex() : 0;
    hasRates_ = true;
    // FillGrid selects the record the table stands on, so the saved rate has to be located first.
    Rates.Locate(v);
    FillGrid();
    AddorChangeMode(mode);
}

// Asks only while an add or change is open, and anything but Yes keeps it open. Returning to
// browsing reloads the fields from the current record, which removes what was typed.
void TGrpRateF::CancelBBClick() {
    if (!mode_.empty() && ui::MessageDlg("Ignore the changes?", ui::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
    AddorChangeMode("");
}

void TGrpRateF::DeleteBBClick() {
    titan::TTable& t = Rates.GRateTB;
    if (Refused(DeleteRight) || !t.Active() || t.IsEmpty()) return;
    // An open change is dropped before the question is asked. The text below is built from the
    // stored record, not from the fields, so the user confirms what the file holds.
    AddorChangeMode("");
    const std::string name = Kind().name;
    const std::string code = rtl::Trim(t.FieldByName("Code").AsString());
    // The stored amount is in hundredths, so 1250 is shown as 12.5.
    const std::string amount = rtl::FloatToStr(static_cast<double>(t.FieldByName("RateOrAmount").AsScaledInt()) / 100);
    const char fh = t.FieldByName("FixedFeeSwitch").AsString().c_str()[0];
    std::string text = "You are about to delete this group rate record.\r\r";
    if (IsCostType(prevType_)) {
        text +=
            name + " group code    " + code + "\r" + (fh == 'M' ? "Markup factor" : "Unit Charge") + "  of  " + amount;
    } else {
        const bool group = t.FieldByName("RG Rate/Group code").AsString() == "G";
        text += name + "   " + code + "\r" + (group ? "Fee Group Code" : "Rate Code") + "   " +
                rtl::Trim(t.FieldByName("Rate/Group code").AsString()) + "\r" +
                (fh == 'F' ? "Fixed Amount" : "Hourly Rate") + " of $   " + amount;
    }
    text += "\r\rAre you sure you want to delete it?";
    if (ui::MessageDlg(text, ui::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
    // Delete takes no key and works on the record the table stands on. Nothing between reading the
    // record for the question and this call may move the table.
    if (!Rates.Delete()) {
        if (Rates.MetAnotherUsersWork()) ShowFileAsItIs();
        return;
    }
    // The deleted rate may have been the last of its type. hasRates_ has to be renewed before
    // AddorChangeMode, which sets the Delete button by it.
    hasRates_ = Rates.HasRates(prevType_);
    FillGrid();
    AddorChangeMode("");
}

// Gives up the entry in hand and shows the type afresh: whether it has rates, the grid, and the
// current record in the fields. Save and Delete call it when they met another workstation's work.
void TGrpRateF::ShowFileAsItIs() {
    hasRates_ = Rates.HasRates(prevType_);
    FillGrid();
    AddorChangeMode("");
}

void TGrpRateF::ExitSBClick() {
    if (!CheckTableState()) {
        ResetTypeChoice(prevType_);
        return;
    }
    done(ui::mrOk);
}

void TGrpRateF::HelpBBClick() { ShowQuorvantHelp(); }

// ---- The report -------------------------------------------------------------------------

void TGrpRateF::RunReportSBClick() {
    // An open add or change has to be given up before the rates are replaced by the print choice.
    if (!CheckTableState()) return;
    SaveBB->setEnabled(false);
    CancelBB->setEnabled(false);
    if (!Rates.OpenGrateTB()) return;
    // The table may still be limited to the type on show, so the range is lifted and the data
    // reread before the types are tried in turn. One type with rates is enough to go on.
    Rates.GRateTB.CancelRange();
    Rates.GRateTB.Refresh();
    bool any = false;
    for (int type = 0; type < TypeCount && !any; ++type) any = Rates.HasRates(type);
    if (!any) {
        ShowError("There are no group rate entries\rin data directory " + DataPath + ".\r");
        return;
    }
    PrintWhatRG->SetItemIndex(-1);
    // The choice takes the place of the rates until it is made.
    DataArea->hide();
    PanelEmpGrp->hide();
    PrintWhatRG->show();
}

void TGrpRateF::PrintWhatRGClick(int item) {
    // No type is on show from here on, so the radio choice and prevType_ are cleared together. The
    // user picks a type again afterwards, which loads it anew.
    ResetTypeChoice(-1);
    prevType_ = -1;
    DataArea->hide();
    PanelEmpGrp->hide();
    if (item == 6) {
        PrintWhatRG->hide();
        return;
    }
    // An item below TypeCount doubles as the type number and needs rates of its own. When there
    // are none, the print choice stays on show for another pick.
    if (item >= 0 && item < TypeCount && !Rates.HasRates(item)) {
        ShowError("There are no " + std::string(Kinds()[static_cast<std::size_t>(item)].title) + " group rates" +
                  "\rin data directory " + DataPath + ".\r");
        return;
    }
    PrintReport(item);
}

void TGrpRateF::PrintReport(int item) {
    if (item < 0 || item >= static_cast<int>(ReportTypeCodes.size())) return;
    // A PrintDest of 0 means that no destination is set. The user is asked once, and if it is
    // still 0 the report is dropped without a message; a destination set earlier is used without
    // asking.
    if (PrintDest == 0) AskPrintingChoices(0, ReportNumber);
    if (PrintDest == 0) {
        PrintWhatRG->hide();
        return;
    }
    PrintWhatRG->hide();
    RunGroupRateReport(ReportTypeCodes[static_cast<std::size_t>(item)], rtl::FromQString(windowTitle()));
}

// ---- The employee panel ---------------------------------------------------------------

void TGrpRateF::EraseGrid() {
    // clearContents keeps the column headings, which are set only once, in the constructor.
    StringGridEmpGrp->clearContents();
    StringGridEmpGrp->setRowCount(4);  // with the title row, five
}

// Row i of the grid shows empRows_[i], and Edit and Delete use the row number as index into that
// vector. The grid has at least four rows: two rates leave rows 2 and 3 blank, while six rates
// make it six rows.
void TGrpRateF::PopulateEmpGrpGrid() {
    EraseGrid();
    empRows_ = LoadEmpGroupRates();
    if (empRows_.size() > 4) StringGridEmpGrp->setRowCount(static_cast<int>(empRows_.size()));
    for (std::size_t i = 0; i < empRows_.size(); ++i) {
        const int row = static_cast<int>(i);
        const TEmpGroupRateRow& r = empRows_[i];
        SetCell(*StringGridEmpGrp, row, 0, rtl::Trim(r.empCode));
        SetCell(*StringGridEmpGrp, row, 1, r.name);
        SetCell(*StringGridEmpGrp, row, 2, r.groupCode);
        SetCell(*StringGridEmpGrp, row, 3, r.fixed ? "Fixed" : "Hourly");
        SetCell(*StringGridEmpGrp, row, 4, AmountText(r.amount), true);
    }
}

// Serves both Add and Edit. Nothing is stored until the dialog closes with Saved set. For an edit
// only the kind and amount are taken from the dialog; the rate itself is identified by the row as
// it was loaded.
void TGrpRateF::AddBitBtnClick(bool edit) {
    if (Refused(edit ? ChangeRight : AddRight)) return;
    const int row = StringGridEmpGrp->currentRow();
    // The blank filler rows can be selected too, so the row is tested against the loaded rates and
    // not against the grid's row count.
    if (edit && (row < 0 || row >= static_cast<int>(empRows_.size()))) return;
    TEGRAddF dialog(this);
    dialog.AddMode = !edit;
    if (!edit) {
        // A new rate starts with the amount in the first row of the grid. With no rates loaded
        // that cell has no item and the field stays empty.
        dialog.EditRate->setText(rtl::ToQString(Cell(*StringGridEmpGrp, 0, 4)));
    } else {
        const TEmpGroupRateRow& r = empRows_[static_cast<std::size_t>(row)];
        dialog.EditEmpCode->setText(rtl::ToQString(rtl::Trim(r.empCode)));
        dialog.EditEmpName->setText(rtl::ToQString(r.name));
        dialog.EditGroupcode->setText(rtl::ToQString(r.groupCode));
        dialog.ComboBoxFixedHourly->setCurrentIndex(dialog.ComboBoxFixedHourly->findText(r.fixed ? "Fixed" : "Hourly"));
        dialog.EditRate->setText(rtl::ToQString(AmountText(r.amount)));
    }
    ui::ShowModal(dialog);
    if (!dialog.Saved) return;
    if (edit)
        EditEmpGroupRate(empRows_[static_cast<std::size_t>(row)], dialog.Fixed(), dialog.Amount());
    else
        AddEmpGroupRate(dialog.EmpCode(), dialog.GroupCode(), dialog.Fixed(), dialog.Amount());
    // Loads the rates again, so that the grid and empRows_ still match row for row after the
    // change.
    PopulateEmpGrpGrid();
}

void TGrpRateF::DeleteBitBtnClick() {
    if (Refused(DeleteRight)) return;
    const int row = StringGridEmpGrp->currentRow();
    // No selection gives -1, and a filler row lies past the end of empRows_; neither has a rate to
    // delete.
    if (row < 0 || row >= static_cast<int>(empRows_.size())) return;
    const TEmpGroupRateRow r = empRows_[static_cast<std::size_t>(row)];
    // The employee code and group code together name the rate to delete, so the grid's row number
    // is not needed past this point.
    DeleteEmpGroupRate(r.empCode, r.groupCode);
    PopulateEmpGrpGrid();
}
