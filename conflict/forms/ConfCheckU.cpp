/*
 * Runs the conflict of interest dialog: it gathers search options and names, runs the search, then
 * shows, saves or prints the report. Run turns the controls into a TCheckOptions, hands it to a
 * TConflictCheck, passes the result to a TConflictReport and keeps the finished lines for the
 * outputs. The conflict table's cursor and range are shared state, and the grid is a copy that
 * must be refilled whenever the range changes. Leaving or entering the client and matter boxes
 * drives those ranges through one focus watch. Search and report run on the interface thread and
 * poll a flag for Stop.
 */
#include "conflict/forms/ConfCheckU.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPageSize>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "conflict/ConflictLookups.h"
#include "conflict/ConflictReport.h"
#include "conflict/ConflictText.h"
#include "conflict/SearchNames.h"
#include "conflict/forms/AddNmsU.h"
#include "conflict/forms/CheckFormKit.h"
#include "conflict/forms/TypedText.h"
#include "core/PrntDefLogic.h"
#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "core/forms/DateBox.h"
#include "core/forms/FormKit.h"
#include "core/forms/WSNamesu.h"
#include "platform/fs/Files.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Errors.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"

namespace conflict {

namespace {

using rtl::Trim;

// Short names for the crossing between the controls' QString and the std::string that tables,
// options and report lines use.
QString Q(const std::string& s) { return rtl::ToQString(s); }
std::string S(const QString& s) { return rtl::FromQString(s); }

void Error(const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); }
void Inform(const std::string& text) { ui::MessageDlg(text, ui::mtInformation, {ui::mbOK}); }
// Any answer but Yes counts as a no, including a box closed without a choice.
bool Ask(const std::string& text) { return ui::MessageDlg(text, ui::mtConfirmation, ui::mbYesNo) == ui::mrYes; }

// The tick is set before BuildForm connects the signals, so a starting value runs none of the
// boxes' rules.
QCheckBox* Box(QWidget* parent, const char* name, const char* caption, bool checked = false) {
    auto* b = new QCheckBox(rtl::ToQString(caption), parent);
    b->setObjectName(name);
    b->setChecked(checked);
    return b;
}

// Takes typing under the same helper as CodeCombo, with a limit of 20 characters in place of 7.
QLineEdit* Edit(QWidget* parent, const char* name, const char* hint) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setToolTip(rtl::ToQString(hint));
    TakeTypedText(e, 20, true);
    return e;
}

// An editable combo of a code (upper case, at most 7 characters) that says when its
// list drops down.
class CodeCombo : public QComboBox {
public:
    CodeCombo(QWidget* parent, const char* name) : QComboBox(parent) {
        setObjectName(name);
        setEditable(true);
        TakeTypedText(lineEdit(), 7, true);
    }
    // May be left empty. It runs before the base class opens the list, so a change of colour or
    // text is in place when the list appears. A drop down asked for by code, as in FillMatterList,
    // comes through here too.
    std::function<void()> OnDropDown;
    void showPopup() override {
        if (OnDropDown) OnDropDown();
        QComboBox::showPopup();
    }
};

// The search view (and the report in it) in the option view's place while it is shown,
// so that the report has the room the options had; hidden again, the options come back.
// A focus among the options goes to `keep` first, as to Exit: leaving a control for
// Exit chooses nothing.
class ViewInPlace : public QObject {
public:
    // The view is this object's parent, so Qt deletes the filter together with the view and nobody
    // has to keep a pointer to it. The replaced widget and the keep widget are held by reference
    // and must live as long as the view does.
    ViewInPlace(QWidget& view, QWidget& replaced, QWidget& keep)
        : QObject(&view), replaced_(replaced), keep_(keep) {
        view.installEventFilter(this);
    }

protected:
    // Returns false in every case, so the view still gets its own events; the filter only reacts
    // to them.
    bool eventFilter(QObject*, QEvent* event) override {
        // The events of show() and hide() themselves, whether the form is on view or not.
        if (event->type() == QEvent::ShowToParent) {
            // Must come before hide(): Qt moves the focus on by itself when the focused widget is
            // hidden, and that move could land on a control whose enter or leave handler would
            // then run.
            if (replaced_.isAncestorOf(QApplication::focusWidget())) keep_.setFocus(Qt::OtherFocusReason);
            replaced_.hide();
        }
        if (event->type() == QEvent::HideToParent) replaced_.show();
        return false;
    }

private:
    QWidget& replaced_;
    QWidget& keep_;
};

// A null widget is within nothing. On the form's first focus move there is no old control, so no
// leave handler runs.
bool Within(const QWidget* box, const QWidget* w) { return w && (w == box || box->isAncestorOf(w)); }

}  // namespace

// The engine's turn: the progress bar moves, the window answers Stop, and nothing else
// can be used meanwhile (the option groups are disabled during the run).
class TConCkF::Events : public TCheckEvents {
public:
    explicit Events(TConCkF& f) : f_(f) {}
    // Called by the engine while it searches; returning true asks it to stop. The third argument
    // is not used here. The percentage goes straight to the bar, whose range is 0 to 100.
    bool Progress(int area, int found, int, int totalPercent) override {
        f_.SearchPB->setValue(totalPercent);
        f_.SearchL->setText(Q(std::string(AreaCaption(area)) + ": found " + rtl::IntToStr(found)));
        // Lets a click on Stop reach Exit2BBClick, which sets stopRequested_. Without this call
        // the window would stay frozen for the whole search.
        QApplication::processEvents();
        // Read after the events are handled, so a click taken in just now is answered by this same
        // call, and then cleared, so that one click gives one stop.
        const bool stop = f_.stopRequested_;
        f_.stopRequested_ = false;
        return stop;
    }

private:
    TConCkF& f_;
};

// BuildForm comes first because the later steps work on finished controls. The saved options are
// not loaded here but in FormActivate, at the first showing.
TConCkF::TConCkF(std::string confWsid, bool remote, QWidget* parent)
    : QDialog(parent), confWsid_(std::move(confWsid)), remote_(remote), dm_(DataPath) {
    setObjectName("ConCkF");
    setWindowTitle(" Conflict of Interest Check ");
    // Held as a callable that SavePDFBBClick goes through, so a different way of showing the file
    // can be put in its place.
    ShowPdfFile = [](const std::string& file) { return ShowPdf(file); };
    BuildForm();
    forms::IgnoreMouseWheel(*this);
    forms::FollowContents(*this);
    FormCreate();
}

// This body runs before the members are destroyed and before Qt deletes the child controls, so the
// focus watch and the tables are let go while everything they refer to still exists.
TConCkF::~TConCkF() {
    // Deleting the controls moves the focus, and this form is no longer there to hear it.
    disconnect(focusWatch_);
    dm_.CloseConCkFiles();
}

// Creates the controls first and connects their signals last, so the starting values set on the
// way run no handlers. Each widget has a parent or is put in a layout of this form, which makes Qt
// its owner; the member pointers do not own anything.
void TConCkF::BuildForm() {
    auto* top = new QVBoxLayout(this);
    auto* options = new QWidget(this);
    auto* grid = new QGridLayout(options);
    top->addWidget(options);

    CoriRG = new forms::RadioGroup("CoriRG", " Search with ", {"List of names", "One last name"}, options);
    // Index 0 is the list of names and 1 the single last name; ListMode tests for 0. Starting at 1
    // agrees with the client and matter group being hidden below.
    CoriRG->SetItemIndex(1);
    SearchTypeRG = new forms::RadioGroup("SearchTypeRG", " Search Type ", {"Precise", "Vowel-less"}, options);
    SearchTypeRG->SetItemIndex(0);
    grid->addWidget(CoriRG, 0, 0);
    grid->addWidget(SearchTypeRG, 1, 0);

    IndividualGB = new QGroupBox(" Individual Last Name ", options);
    IndividualGB->setObjectName("IndividualGB");
    auto* ig = new QGridLayout(IndividualGB);
    IndividEB = Edit(IndividualGB, "IndividEB", "Enter a name, search word or phrase");
    RBAnd = new QRadioButton("and", IndividualGB);
    RBAnd->setObjectName("RBAnd");
    RBor = new QRadioButton("or", IndividualGB);
    RBor->setObjectName("RBor");
    // Qt's own exclusivity would not let both buttons be off, yet both start off and
    // ConCkRunBBClick clears both after a two-name run. RBAndClick does the excluding by hand
    // instead.
    RBAnd->setAutoExclusive(false);
    RBor->setAutoExclusive(false);
    Individ2EB = Edit(IndividualGB, "Individ2EB", "Enter a second name, search word or phrase (optional)");
    ButNotL = new QLabel("but not...", IndividualGB);
    Individ3EB = Edit(IndividualGB, "Individ3EB", "Exclude this name, word or phrase from your search (optional)");
    ig->addWidget(IndividEB, 0, 0, 1, 2);
    ig->addWidget(RBAnd, 1, 0);
    ig->addWidget(RBor, 1, 1);
    ig->addWidget(Individ2EB, 2, 0, 1, 2);
    ig->addWidget(ButNotL, 3, 0);
    ig->addWidget(Individ3EB, 3, 1);
    grid->addWidget(IndividualGB, 0, 1, 2, 1);

    CkClientMatterGB = new QGroupBox(options);
    CkClientMatterGB->setObjectName("CkClientMatterGB");
    auto* cg = new QGridLayout(CkClientMatterGB);
    CkClientDBLUC = new TLookupCombo("CkClientDBLUC", 7, true, CkClientMatterGB);
    CkClientDBLUC->setToolTip("Choose or enter a Client code");
    CkClientDBLUC->SetColumnWidths(10, 40);
    CkClientDBLUC->ColourList();
    CkClientL = new QLabel(CkClientMatterGB);
    CkClientL->setObjectName("CkClientL");
    auto* matter = new CodeCombo(CkClientMatterGB, "CkMatterCB");
    CkMatterCB = matter;
    // A client's list of matters is for a new choice of matter.
    CkClientDBLUC->OnDropDown = [this] {
        // Emptying the text emits editTextChanged, which also withdraws clientMatterConfirmed_, so
        // Run will ask about the matter again.
        CkMatterCB->setEditText({});
        CkMatterL->clear();
    };
    // Yellow while its list is down.
    matter->OnDropDown = [matter] {
        // The plain palette comes back when a matter is picked from the list or when the focus
        // leaves the combo, see FocusMoved.
        QPalette yellow = matter->palette();
        yellow.setColor(QPalette::Base, Qt::yellow);
        matter->setPalette(yellow);
    };
    CkMatterL = new QLabel(CkClientMatterGB);
    CkMatterL->setObjectName("CkMatterL");
    CkAllMattersCB = Box(CkClientMatterGB, "CkAllMattersCB", "All Matters");
    cg->addWidget(new QLabel("Client", CkClientMatterGB), 0, 0);
    cg->addWidget(CkClientDBLUC, 0, 1);
    cg->addWidget(CkClientL, 1, 1);
    cg->addWidget(new QLabel("Matter", CkClientMatterGB), 2, 0);
    cg->addWidget(CkMatterCB, 2, 1);
    cg->addWidget(CkMatterL, 3, 1);
    cg->addWidget(CkAllMattersCB, 4, 1);
    // In the place of the last name, which it takes turns with.
    grid->addWidget(CkClientMatterGB, 0, 1, 2, 1);
    CkClientMatterGB->hide();

    FilesGB = new QGroupBox("Search in checked files", options);
    FilesGB->setObjectName("FilesGB");
    FilesGB->setToolTip("Choose the files you want checked for conflicts");
    auto* fg = new QVBoxLayout(FilesGB);
    ConflictFileCB = Box(FilesGB, "ConflictFileCB", "Conflict ", true);
    ClientFileCB = Box(FilesGB, "ClientFileCB", "Client", true);
    MatterFileCB = Box(FilesGB, "MatterFileCB", "Matter ", true);
    EmployeeFileCB = Box(FilesGB, "EmployeeFileCB", "Employee", true);
    TrDescFileCB = Box(FilesGB, "TrDescFileCB", "Transaction description");
    DocketFileCB = Box(FilesGB, "DocketFileCB", "Calendar");
    CaseMngrFileCB = Box(FilesGB, "CaseMngrFileCB", "Case Manager");
    for (QCheckBox* b : {ConflictFileCB, ClientFileCB, MatterFileCB, EmployeeFileCB, TrDescFileCB, DocketFileCB,
                         CaseMngrFileCB})
        fg->addWidget(b);
    auto* dates = new QWidget(FilesGB);
    dates->setObjectName("PanelTransDates");
    auto* dl = new QHBoxLayout(dates);
    CBTransDateRange = Box(dates, "CBTransDateRange", "Search descriptions from");
    DescDateFrom = new forms::DateBox(dates);
    DescDateFrom->setObjectName("DescDateFrom");
    DescDateTo = new forms::DateBox(dates);
    DescDateTo->setObjectName("DescDateTo");
    for (QDateEdit* d : {DescDateFrom, DescDateTo}) {
        // Options writes file dates as two-digit years counted from 1980, so 1980 becomes 00. A
        // date in 1979 would come out as 99 and sort after the later years instead of before them.
        d->setMinimumDate(QDate(1980, 1, 1));
        // CBTransDateRangeClick enables the two dates together with the tick of the range box.
        d->setEnabled(false);
    }
    dl->addWidget(CBTransDateRange);
    dl->addWidget(DescDateFrom);
    dl->addWidget(new QLabel("to", dates));
    dl->addWidget(DescDateTo);
    fg->addWidget(dates);
    grid->addWidget(FilesGB, 2, 0);

    ExtraQuestionsGB = new QGroupBox(" Include ", options);
    ExtraQuestionsGB->setObjectName("ExtraQuestionsGB");
    auto* eg = new QVBoxLayout(ExtraQuestionsGB);
    IncExpandedCB = Box(ExtraQuestionsGB, "IncExpandedCB", " Expanded narrative codes");
    IncExpandedCB->setToolTip("Search in EXPANDED narrative description codes");
    IncFirstNamesCB = Box(ExtraQuestionsGB, "IncFirstNamesCB", " First names in conflict file search");
    IncFirstNamesCB->setToolTip("Search using the first names in the conflict file");
    EmbeddedSearchCB = Box(ExtraQuestionsGB, "EmbeddedSearchCB", " Embedded search in conflicts list last name");
    IncClCaAddCB = Box(ExtraQuestionsGB, "IncClCaAddCB", " Client && case addresses in search");
    BlankToLeftCB = Box(ExtraQuestionsGB, "BlankToLeftCB", " No alpha characters to LEFT of search word");
    BlankToRightCB = Box(ExtraQuestionsGB, "BlankToRightCB", " No alpha characters to RIGHT of search word");
    for (QCheckBox* b : {IncExpandedCB, IncFirstNamesCB, EmbeddedSearchCB, IncClCaAddCB, BlankToLeftCB, BlankToRightCB})
        eg->addWidget(b);
    grid->addWidget(ExtraQuestionsGB, 2, 1);

    ConflictTableL = new QLabel("Conflict table", options);
    ConflictTableL->setObjectName("ConflictTableL");
    grid->addWidget(ConflictTableL, 3, 0, 1, 2);
    ConflictDBG = new QTableWidget(0, 6, options);
    ConflictDBG->setObjectName("ConflictDBG");
    // The order of the columns is that of kFields in FillConflictGrid, and ConflictGridRows relies
    // on the first three being client, matter and last name. Change them together.
    ConflictDBG->setHorizontalHeaderLabels({"Client", "Matter", "Last Name", "First Name", "Relationship", "Comment"});
    ConflictDBG->setToolTip("Double click to choose client/case");
    // The cells are copies of table fields, so an edit here would not reach the table.
    ConflictDBG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With whole rows and single selection, one selected cell is enough for ConflictGridCurrentRow
    // to tell the row.
    ConflictDBG->setSelectionBehavior(QAbstractItemView::SelectRows);
    ConflictDBG->setSelectionMode(QAbstractItemView::SingleSelection);
    ConflictDBG->verticalHeader()->hide();
    {
        const int chars[] = {7, 7, 30, 20, 5, 50};
        const int unit = ConflictDBG->fontMetrics().averageCharWidth();
        // Widths are counted in average characters plus two for the margins. With an average of 8
        // pixels, the 7 of the client column gives 9 * 8 = 72 pixels and the 30 of the last name
        // gives 32 * 8 = 256.
        for (int c = 0; c < 6; ++c) ConflictDBG->setColumnWidth(c, (chars[c] + 2) * unit);
    }
    forms::FitColumnTitles(*ConflictDBG);
    grid->addWidget(ConflictDBG, 4, 0, 1, 2);

    auto* buttons = new QHBoxLayout;
    ConCkRunBB = MakeButton(this, "ConCkRunBB", "Run", "Run the conflicts check");
    // Stays off until a name or client is typed, one of those boxes is entered, or All Matters is
    // ticked.
    ConCkRunBB->setEnabled(false);
    SaveBB = MakeButton(this, "SaveBB", "Save (text)", "Creates a plain or rich text format file");
    // The save and print buttons need report lines, so they stay off until ConCkRunBBClick has
    // finished a report.
    SaveBB->setEnabled(false);
    PrintBB = MakeButton(this, "PrintBB", "Print");
    PrintBB->setEnabled(false);
    SavePDFBB = MakeButton(this, "SavePDFBB", "Save (PDF)", "Allows for search term to be bolded in results");
    SavePDFBB->setEnabled(false);
    CheckBoxShowPDF = Box(this, "CheckBoxShowPDF", "Show on save", true);
    CheckBoxShowPDF->setEnabled(false);
    DisplayPDFCB = Box(this, "DisplayPDFCB", "Display results as PDF");
    HelpBB = MakeButton(this, "HelpBB", "Help");
    Exit2BB = MakeButton(this, "Exit2BB", "Exit", "Exit without running conflicts report");
    for (QWidget* w : std::initializer_list<QWidget*>{ConCkRunBB, SaveBB, PrintBB, SavePDFBB, CheckBoxShowPDF,
                                                      DisplayPDFCB, HelpBB, Exit2BB})
        buttons->addWidget(w);
    top->addLayout(buttons);

    SearchP = new QWidget(this);
    SearchP->setObjectName("SearchP");
    auto* sl = new QVBoxLayout(SearchP);
    SearchL = new QLabel(SearchP);
    SearchPB = new QProgressBar(SearchP);
    SearchPB->setRange(0, 100);
    ViewRE = new QPlainTextEdit(SearchP);
    ViewRE->setObjectName("ViewRE");
    ViewRE->setReadOnly(true);
    // With no wrapping and a fixed pitch font, characters at the same position in successive
    // report lines stay under one another.
    ViewRE->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont fixed("Monospace");
    fixed.setStyleHint(QFont::TypeWriter);
    ViewRE->setFont(fixed);
    ViewRE->hide();
    sl->addWidget(SearchL);
    sl->addWidget(SearchPB);
    // The report takes what room the panel has; without it the progress rows stay at the top.
    sl->addWidget(ViewRE, 1);
    sl->addStretch();
    top->addWidget(SearchP, 1);
    SearchP->hide();
    // Needs no pointer here, as SearchP is its parent. From now on SearchP->show() and hide() are
    // all it takes to swap the options away and back.
    new ViewInPlace(*SearchP, *options, *Exit2BB);

    // Code that changes the mode through SetItemIndex calls CoriRGClick itself afterwards, as
    // Apply and ConflictDBGDblClick do.
    connect(CoriRG, &forms::RadioGroup::Clicked, this, [this](int) { CoriRGClick(); });
    // These boxes use toggled, which fires for changes made by code as well, so Apply gets the
    // rules run just by setting values. It fires on a real change only: a box that already has the
    // saved value runs nothing.
    connect(ConflictFileCB, &QCheckBox::toggled, this, [this] { ConflictFileCBClick(); });
    connect(ClientFileCB, &QCheckBox::toggled, this, [this] { ClientMatterFileCBClick(); });
    connect(MatterFileCB, &QCheckBox::toggled, this, [this] { ClientMatterFileCBClick(); });
    connect(TrDescFileCB, &QCheckBox::toggled, this, [this] { TrDescFileCBClick(); });
    connect(DocketFileCB, &QCheckBox::toggled, this, [this] { DocketFileCBClick(); });
    connect(EmbeddedSearchCB, &QCheckBox::toggled, this, [this] { EmbeddedSearchCBClick(); });
    connect(CBTransDateRange, &QCheckBox::toggled, this, [this] { CBTransDateRangeClick(); });
    // Uses clicked, not toggled, so that code can untick All Matters without CkAllMattersCBClick
    // setting a new range and label. The And/Or buttons and the two PDF boxes are connected this
    // way too.
    connect(CkAllMattersCB, &QCheckBox::clicked, this, [this] { CkAllMattersCBClick(); });
    connect(RBAnd, &QRadioButton::clicked, this, [this] { RBAndClick(true); });
    connect(RBor, &QRadioButton::clicked, this, [this] { RBAndClick(false); });
    for (QLineEdit* e : {IndividEB, Individ2EB, Individ3EB})
        connect(e, &QLineEdit::textChanged, this, [this] { ConCkRunBB->setEnabled(true); });
    // A different client makes the confirmed matter void, whether the text was typed or set by
    // code, and gives Run something to work with.
    connect(CkClientDBLUC, &QComboBox::editTextChanged, this, [this] {
        clientMatterConfirmed_ = false;
        ConCkRunBB->setEnabled(true);
    });
    connect(CkMatterCB, &QComboBox::editTextChanged, this, [this] { clientMatterConfirmed_ = false; });
    CkClientDBLUC->OnKeyUp = [this] { ui::Guarded([this] { CkClientDBLUCKeyUp(); }); };
    connect(ConflictDBG, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { ui::Guarded([this, row] { ConflictDBGDblClick(row); }); });
    connect(CkMatterCB, &QComboBox::activated, this, [this] { CkMatterCB->setPalette(QPalette()); });
    // A control is left only for another control of this form: a list dropping down, a
    // message box or another window taking the focus leaves nothing, and coming back from
    // them enters nothing.
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // A null widget means that the application lost the focus, another window() that a list or
        // message box has it. A widget equal to focusInForm_ is the return from one of those,
        // which must not count as entering it again.
        if (!now || now->window() != this || now == focusInForm_) return;
        QWidget* old = focusInForm_;
        // Recorded before the handlers run, because a handler may move the focus and so come back
        // in here. FocusMoved compares focusInForm_ with its own target to notice that.
        focusInForm_ = now;
        FocusMoved(old, now);
    });
    connect(ConCkRunBB, &QPushButton::clicked, this, [this] { ConCkRunBBClick(); });
    connect(Exit2BB, &QPushButton::clicked, this, [this] { Exit2BBClick(); });
    connect(SaveBB, &QPushButton::clicked, this, [this] { SaveBBClick(); });
    connect(SavePDFBB, &QPushButton::clicked, this, [this] { SavePDFBBClick(); });
    connect(PrintBB, &QPushButton::clicked, this, [this] { PrintBBClick(); });
    connect(DisplayPDFCB, &QCheckBox::clicked, this, [this] { DisplayPDFCBClick(); });
    connect(CheckBoxShowPDF, &QCheckBox::clicked, this, [this] { CheckBoxShowPDFClick(); });
    connect(HelpBB, &QPushButton::clicked, this, [this] { HelpBBClick(); });
}

// ---- Creation and options ----------------------------------------------------------------

void TConCkF::FormCreate() {
    // Opens the tables and fills the starting values. FormInitOk is set at the very end, so each
    // early return leaves it unset. A missing client file alone does not end the setup: it is
    // noted in clientFileMissing_, and list mode then does not open.
    clientFileMissing_ = false;
    CurRptNum = ConflictReportNumber;
    auto present = [](const std::string& file) {
        if (fs::FileExists(file)) return true;
        Error("File " + file + " is missing!.");
        return false;
    };
    // The check for the file gives its own message, and the short-circuit keeps OpenTable from
    // being tried on a file that is not there.
    if (!present(DataPath + "\\Conflict.lc") || !dm_.OpenTable(dm_.Conflict3TB)) return;
    try {
        dm_.Conflict3TB.SetIndexName("1");
    } catch (const std::exception&) {
        Error("Unable to set index in ConfDM.Conflict3TB." + ContactSuffix);
        // Closed, the table fails the Active() tests made before ranges are set or the grid is
        // filled, so the other methods pass it by.
        dm_.Conflict3TB.Close();
        return;
    }
    if (!present(DataPath + "\\YClient.lf")) clientFileMissing_ = true;
    if (!dm_.OpenTable(dm_.Case2TB)) return;
    dm_.Case2TB.SetIndexName("1");
    IndividualGB->setTitle("Individual Last Name(s)");
    // Options also leaves the exclusion word empty on a remote run, so the two must agree.
    Individ3EB->setEnabled(!remote_);
    ButNotL->setEnabled(!remote_);
    if (!present(DataPath + "\\Sysop.lc") || !dm_.OpenTable(dm_.SysopTB)) return;
    // Nothing is read from this table; opening it served as a test that it can be opened.
    dm_.SysopTB.Close();
    DescDateFrom->setDate(QDate(1981, 1, 1));
    // The range starts out as 1 January 1981 up to the system date, which SysDate supplies and
    // DecodeDate splits into parts.
    unsigned short y = 0, m = 0, d = 0;
    rtl::DecodeDate(SysDate, y, m, d);
    DescDateTo->setDate(QDate(y, m, d));
    FillConflictGrid();
    FormInitOk = true;
}

// Runs at each showing but acts on the first one only, so that showing the form again keeps what
// the user has set meanwhile.
void TConCkF::FormActivate() {
    if (activated_) return;
    activated_ = true;
    Apply(LoadCheckSettings(remote_));
    const bool pdf = LoadDisplayPdf();
    ReadHostValue("ShowPDFConflict");  // kept, not applied
    // On a remote run the box is off and greyed, whatever was saved.
    DisplayPDFCB->setChecked(pdf && !remote_);
    DisplayPDFCB->setEnabled(!remote_);
}

void TConCkF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
}

void TConCkF::Apply(const TCheckSettings& s) {
    // The boxes' rules run as each value changes, in the order of the saved values.
    const int cori = s.CorI == 0 ? 0 : 1;
    // CoriRGClick clears boxes and moves the focus, so it is run only when the mode really
    // changes.
    if (CoriRG->ItemIndex() != cori) {
        CoriRG->SetItemIndex(cori);
        CoriRGClick();
    }
    // Set before the file and embedded boxes, whose rules may put it back. A saved type 1 with a
    // saved embedded search ends at 0, Precise, because ticking EmbeddedSearchCB below runs its
    // rule.
    SearchTypeRG->SetItemIndex(s.SearchType == 1 ? 1 : 0);
    ConflictFileCB->setChecked(s.ConFile);
    ClientFileCB->setChecked(s.ClFile);
    MatterFileCB->setChecked(s.MatFile);
    EmployeeFileCB->setChecked(s.EmpFile);
    TrDescFileCB->setChecked(s.TrFile);
    DocketFileCB->setChecked(s.CalFile);
    CaseMngrFileCB->setChecked(s.CaseMngrFile);
    IncExpandedCB->setChecked(s.Exp);
    IncFirstNamesCB->setChecked(s.First);
    IncClCaAddCB->setChecked(s.Add);
    BlankToLeftCB->setChecked(s.BtoL);
    BlankToRightCB->setChecked(s.BtoR);
    // The rules that ran above may have greyed this box; with a saved tick it is made usable, so
    // the user can take the tick off.
    if (s.EmbdSrch) EmbeddedSearchCB->setEnabled(true);
    EmbeddedSearchCB->setChecked(s.EmbdSrch);
}

// The counterpart of Apply: a new saved option has to be added to both. The typed names and the
// date range are not part of it.
TCheckSettings TConCkF::Settings() const {
    TCheckSettings s;
    s.CorI = CoriRG->ItemIndex();
    s.SearchType = SearchTypeRG->ItemIndex();
    s.ConFile = ConflictFileCB->isChecked();
    s.ClFile = ClientFileCB->isChecked();
    s.MatFile = MatterFileCB->isChecked();
    s.EmpFile = EmployeeFileCB->isChecked();
    s.TrFile = TrDescFileCB->isChecked();
    s.CalFile = DocketFileCB->isChecked();
    s.CaseMngrFile = CaseMngrFileCB->isChecked();
    s.Exp = IncExpandedCB->isChecked();
    s.First = IncFirstNamesCB->isChecked();
    s.Add = IncClCaAddCB->isChecked();
    s.BtoL = BlankToLeftCB->isChecked();
    s.BtoR = BlankToRightCB->isChecked();
    s.EmbdSrch = EmbeddedSearchCB->isChecked();
    return s;
}

bool TConCkF::ListMode() const { return CoriRG->ItemIndex() == 0; }

// ---- The boxes' rules ------------------------------------------------------------------------

void TConCkF::CoriRGClick() {
    // A client or matter chosen earlier may have narrowed the table; the new mode starts with the
    // grid showing all records.
    if (dm_.Conflict3TB.Active() && dm_.Conflict3TB.RangeActive()) {
        dm_.Conflict3TB.CancelRange();
        FillConflictGrid();
    }
    if (!ListMode()) {
        CkClientMatterGB->hide();
        CkAllMattersCB->setChecked(false);
        IndividualGB->show();
        // First names are an option of list mode. The tick is cleared as well as greyed, because
        // Settings and Options read the tick without asking whether the box is enabled.
        IncFirstNamesCB->setChecked(false);
        IncFirstNamesCB->setEnabled(false);
        if (!remote_) DisplayPDFCB->setEnabled(true);
        IndividEB->setFocus();
        return;
    }
    // Without the client file there are no client codes to offer, so the groups are not swapped.
    if (clientFileMissing_) return;
    CkClientMatterGB->show();
    IndividualGB->hide();
    if (dm_.OpenTable(dm_.Client3TB)) {
        dm_.Client3TB.SetIndexName("1");
        // The rows are read from the client table once and kept, so going back and forth between
        // the modes does not read them again.
        if (CkClientDBLUC->Rows().empty())
            CkClientDBLUC->SetRows(LookupRows(dm_.Client3TB, TLookupList::ClientCodesLastName));
        CkClientDBLUC->ClearText();
    }
    // First names and embedded search go with the conflict file, so they follow its tick here just
    // as in ConflictFileCBClick.
    const bool conflict = ConflictFileCB->isChecked();
    if (!conflict) {
        IncFirstNamesCB->setChecked(false);
        EmbeddedSearchCB->setChecked(false);
    }
    IncFirstNamesCB->setEnabled(conflict);
    EmbeddedSearchCB->setEnabled(conflict);
    // ConCkRunBBClick offers PDF output for a single last name only, so the box is off in list
    // mode.
    DisplayPDFCB->setChecked(false);
    DisplayPDFCB->setEnabled(false);
    CkClientDBLUC->setFocus();
}

// Without the conflict file its dependent options are reset and then greyed. Greying alone would
// not do, since Options would still pass on a tick or a Vowel-less choice left behind.
void TConCkF::ConflictFileCBClick() {
    if (ConflictFileCB->isChecked()) {
        if (ListMode()) {
            IncFirstNamesCB->setEnabled(true);
        } else {
            IncFirstNamesCB->setChecked(false);
            IncFirstNamesCB->setEnabled(false);
        }
        SearchTypeRG->setEnabled(true);
        EmbeddedSearchCB->setEnabled(true);
    } else {
        IncFirstNamesCB->setChecked(false);
        IncFirstNamesCB->setEnabled(false);
        SearchTypeRG->SetItemIndex(0);
        SearchTypeRG->setEnabled(false);
        EmbeddedSearchCB->setChecked(false);
        EmbeddedSearchCB->setEnabled(false);
    }
}

void TConCkF::ClientMatterFileCBClick() {
    if (ClientFileCB->isChecked() || MatterFileCB->isChecked()) {
        // Addresses need the client or the matter file, so either tick is enough to offer them.
        IncClCaAddCB->setEnabled(true);
        if (MatterFileCB->isChecked()) IncExpandedCB->setEnabled(true);
        return;
    }
    IncClCaAddCB->setChecked(false);
    IncClCaAddCB->setEnabled(false);
    // Expanded codes are shared with the transaction description and calendar files, so the option
    // is dropped only when neither of those is ticked either.
    if (!TrDescFileCB->isChecked() && !DocketFileCB->isChecked()) {
        IncExpandedCB->setChecked(false);
        IncExpandedCB->setEnabled(false);
    }
}

void TConCkF::TrDescFileCBClick() {
    if (TrDescFileCB->isChecked()) {
        IncExpandedCB->setEnabled(true);
        CBTransDateRange->setEnabled(true);
        return;
    }
    // The same sharing as in ClientMatterFileCBClick, seen from this box: the calendar or the
    // matter file keeps expanded codes available.
    if (!DocketFileCB->isChecked() && !MatterFileCB->isChecked()) {
        IncExpandedCB->setChecked(false);
        IncExpandedCB->setEnabled(false);
    }
    // Unticking fires toggled, so CBTransDateRangeClick greys the two date boxes as well. If the
    // range was not ticked, they are grey already.
    CBTransDateRange->setChecked(false);
    CBTransDateRange->setEnabled(false);
}

void TConCkF::DocketFileCBClick() {
    if (DocketFileCB->isChecked()) {
        IncExpandedCB->setEnabled(true);
    } else if (!MatterFileCB->isChecked() && !TrDescFileCB->isChecked()) {
        IncExpandedCB->setChecked(false);
        IncExpandedCB->setEnabled(false);
    }
}

void TConCkF::EmbeddedSearchCBClick() {
    // Acts on ticking only; taking the tick off leaves the search type as it is.
    if (EmbeddedSearchCB->isChecked()) SearchTypeRG->SetItemIndex(0);
}

void TConCkF::CBTransDateRangeClick() {
    DescDateFrom->setEnabled(CBTransDateRange->isChecked());
    DescDateTo->setEnabled(CBTransDateRange->isChecked());
}

// Takes the place of Qt's exclusivity: the clicked button, if now on, puts the other one out. The
// argument tells which of the two was clicked.
void TConCkF::RBAndClick(bool andClicked) {
    if (suppressAndOrClick_) return;
    if (andClicked && RBAnd->isChecked()) RBor->setChecked(false);
    if (!andClicked && RBor->isChecked()) RBAnd->setChecked(false);
    // With neither button on this gives true, but ConCkRunBBClick refuses a second name until one
    // of them is chosen.
    OrMode = !RBAnd->isChecked();
}

// Shows in the grid what the tick stands for: all of the client's matters, or just the records
// with a blank matter. It also locks or frees the matter box.
void TConCkF::CkAllMattersCBClick() {
    const std::string key = LeftIn(Trim(S(CkClientDBLUC->currentText())), 7);
    const std::string blank(7, ' ');
    const bool all = CkAllMattersCB->isChecked();
    if (all) {
        CkMatterCB->setEditText({});
        CkMatterCB->setEnabled(false);
        CkMatterL->setText("All matters for this client");
        ConCkRunBB->setEnabled(true);
    } else {
        CkMatterCB->setEnabled(true);
        CkMatterL->setText("Client code only");
    }
    // The bounds run from an empty matter to seven Zs, so for client SMITH they take in SMITH with
    // a blank matter as well as SMITH with any code up to ZZZZZZZ. The other branch uses seven
    // blanks at both ends and gets the blank matter only.
    if (all) SetConflictRange({key, ""}, {key, "ZZZZZZZ"});
    else SetConflictRange({key, blank}, {key, blank});
    clientMatterConfirmed_ = false;
}

// Forgets the answers of the last visit and widens the grid from one matter to the client. The
// bounds name the client alone, which leaves the matter open.
void TConCkF::CkMatterCBEnter() {
    clientMatterConfirmed_ = matterNotInMatterFile_ = matterNotInConflictFile_ = false;
    const std::string key = LeftIn(Trim(S(CkClientDBLUC->currentText())), 7);
    SetConflictRange({key}, {key});
}

// Makes sure that a file is chosen before the focus leaves the group; Exit is let through so the
// form can be left anyway. On refusal setFocus takes the focus back, and that move, not the
// result, is what stops FocusMoved.
bool TConCkF::FilesGBExit(QWidget* next) {
    for (QCheckBox* b : {ConflictFileCB, ClientFileCB, MatterFileCB, EmployeeFileCB, TrDescFileCB, DocketFileCB,
                         CaseMngrFileCB})
        if (b->isChecked()) return true;
    if (next == Exit2BB) return true;
    Error("You must choose at least one file.");
    ConflictFileCB->setFocus();
    return false;
}

// ---- The conflict table and the client choice -------------------------------------------------

void TConCkF::FillConflictGrid() {
    titan::TTable& t = dm_.Conflict3TB;
    // Cleared together with the rows: the entry at index r is the address of the record shown in
    // row r, and the double click and SyncConflictGrid depend on that pairing.
    gridAddresses_.clear();
    ConflictDBG->setRowCount(0);
    if (!t.Active()) return;
    const titan::TBookmark at = t.GetBookmark();
    static const char* const kFields[] = {"Client", "Matter", "LastNameCaps", "FirstName", "Relationship", "Comment"};
    for (t.First(); !t.Eof(); t.Next()) {
        const int r = ConflictDBG->rowCount();
        ConflictDBG->insertRow(r);
        for (int c = 0; c < 6; ++c)
            ConflictDBG->setItem(r, c, new QTableWidgetItem(Q(Trim(t.FieldByName(kFields[c]).AsString()))));
        gridAddresses_.push_back(t.GetBookmark().address);
    }
    // After a change of range the old record may lie outside it. It is gone back to only if the
    // walk just met it; otherwise the first record becomes current.
    const bool back = at.valid && std::find(gridAddresses_.begin(), gridAddresses_.end(), at.address) !=
                                      gridAddresses_.end();
    if (back) t.GotoBookmark(at);
    else t.First();
    SyncConflictGrid();
}

// Goes from table to grid: the current record's address is looked up in gridAddresses_, and its
// position there is the row to select. With no current record, or one that is not shown, nothing
// stays selected.
void TConCkF::SyncConflictGrid() {
    const titan::TBookmark at = dm_.Conflict3TB.GetBookmark();
    const auto row = std::find(gridAddresses_.begin(), gridAddresses_.end(), at.address);
    if (!at.valid || row == gridAddresses_.end()) {
        ConflictDBG->clearSelection();
        return;
    }
    const int r = static_cast<int>(row - gridAddresses_.begin());
    ConflictDBG->selectRow(r);
    ConflictDBG->scrollToItem(ConflictDBG->item(r, 0));
}

// Gives each row as client, dash, matter, blank and last name, for example "ABC-001 SMITH". Each
// item exists, because FillConflictGrid sets all six cells of a row.
std::vector<std::string> TConCkF::ConflictGridRows() const {
    std::vector<std::string> rows;
    for (int r = 0; r < ConflictDBG->rowCount(); ++r)
        rows.push_back(S(ConflictDBG->item(r, 0)->text()) + "-" + S(ConflictDBG->item(r, 1)->text()) + " " +
                       S(ConflictDBG->item(r, 2)->text()));
    return rows;
}

// Gives -1 when no row is selected.
int TConCkF::ConflictGridCurrentRow() const {
    const QList<QTableWidgetItem*> chosen = ConflictDBG->selectedItems();
    return chosen.isEmpty() ? -1 : chosen.front()->row();
}

// Runs the leave handlers first, for files, client and matter in that order, and the enter
// handlers after them, so the client's matters are listed before the matter box is entered. In an
// active window a setFocus in a handler comes back here at once and finishes its own move before
// the outer call goes on.
void TConCkF::FocusMoved(QWidget* old, QWidget* now) {
    // A handler that sends the focus elsewhere ends the move here.
    auto moved = [this, now] { return focusInForm_ != now; };
    if (Within(FilesGB, old) && !Within(FilesGB, now)) FilesGBExit(now);
    if (moved()) return;
    // Leaving for Exit or for the grid chooses nothing yet.
    const bool choosing = now != Exit2BB && !Within(ConflictDBG, now);
    if (Within(CkClientDBLUC, old) && !Within(CkClientDBLUC, now) && choosing)
        ui::Guarded([this] { SetClientAndCase(); });
    if (moved()) return;
    if (Within(CkMatterCB, old) && !Within(CkMatterCB, now)) {
        CkMatterCB->setPalette(QPalette());
        // Back to the client, or on to All Matters, the choice is about to change, so
        // the questions would be answered in vain: Run asks them.
        if (choosing && !Within(CkClientDBLUC, now) && now != CkAllMattersCB) ui::Guarded([this] { DoCkMatterExit(); });
    }
    if (moved()) return;
    if (Within(CkClientDBLUC, now) && !Within(CkClientDBLUC, old)) ui::Guarded([this] { CkClientDBLUCEnter(); });
    if (Within(CkMatterCB, now) && !Within(CkMatterCB, old)) ui::Guarded([this] { CkMatterCBEnter(); });
    if (now == IndividEB || now == Individ2EB || now == Individ3EB) ConCkRunBB->setEnabled(true);
}

// A range that the table refuses is passed over, and the grid then shows whatever range the table
// has.
void TConCkF::SetConflictRange(const std::vector<titan::TValue>& from, const std::vector<titan::TValue>& to) {
    try {
        if (dm_.Conflict3TB.Active()) dm_.Conflict3TB.SetRange(from, to);
    } catch (const std::exception&) {
    }
    FillConflictGrid();
}

// Entering the client box starts the choice over: the flags, the matter, its list and All Matters
// are all reset.
void TConCkF::CkClientDBLUCEnter() {
    clientMatterConfirmed_ = clientNotInClientFile_ = clientNotInConflictFile_ = false;
    ConCkRunBB->setEnabled(true);
    CkMatterCB->clear();
    CkMatterCB->setEditText({});
    CkMatterL->clear();
    CkAllMattersCB->setChecked(false);
    CkMatterCB->setEnabled(true);
    titan::TTable& t = dm_.Conflict3TB;
    // CkClientDBLUCKeyUp looks through all clients while a code is typed, which a range left on
    // one client would prevent.
    if (t.Active() && t.RangeActive()) t.CancelRange();
    FillConflictGrid();
}

void TConCkF::CkClientDBLUCKeyUp() {
    titan::TTable& t = dm_.Conflict3TB;
    if (!t.Active()) return;
    // The table follows the code as it is typed, to the nearest client.
    try {
        // Starts each search from the top, whatever record was current. If the search fails, the
        // grid keeps its selection.
        t.First();
        t.FindNearest({LeftIn(S(CkClientDBLUC->currentText()), 7)});
    } catch (const std::exception&) {
        return;
    }
    SyncConflictGrid();
}

// Asks about a code that the client file does not hold. It is accepted only if the conflict table
// has a record for exactly that client and the user agrees; the flag then keeps SetClientAndCase
// from asking again until the client box is entered anew.
bool TConCkF::CkClientDBLUCNotInList(const std::string& code) {
    titan::TTable& t = dm_.Conflict3TB;
    std::string there;
    try {
        // A range left from another client would hide the record looked for.
        if (t.Active() && t.RangeActive()) t.CancelRange();
        t.First();
        t.FindNearest({LeftIn(code, 7)});
        there = t.Eof() ? std::string() : Trim(t.FieldByName("Client").AsString());
    } catch (const std::exception&) {
    }
    SyncConflictGrid();
    // FindNearest may stop at a neighbour: if SMITH is typed and the nearest client is SMITHA, the
    // two differ and the code is refused. The text also stays empty at the end of the table or
    // after a failure, which refuses a typed code as well.
    if (there != Trim(code)) {
        Inform("Not in Client or Conflict list.");
        return false;
    }
    if (ui::MessageDlg("Not in Client list.", ui::mtInformation, ui::mbOKCancel) != ui::mrOk) return false;
    clientNotInClientFile_ = true;
    return true;
}

// Expects the caller to have set the case table's range to the client. The loop still compares the
// client code and stops at the first other one, so without the range it cannot list another
// client's matters.
bool TConCkF::FillMatterList(const std::string& key) {
    CkMatterCB->clear();
    titan::TTable& cases = dm_.Case2TB;
    try {
        for (cases.First(); !cases.Eof() && Trim(cases.FieldByName("Client Code").AsString()) == Trim(key); cases.Next())
            CkMatterCB->addItem(Q(Trim(cases.FieldByName("Case Suffix").AsString())));
    } catch (const std::exception&) {
        Error("Unable to create Matter list." + ContactSuffix);
        return false;
    }
    // Qt makes the first item added to an empty combo the current one. Cleared here, since a
    // matter must be chosen, not assumed.
    CkMatterCB->setCurrentIndex(-1);
    CkMatterCB->setEditText({});
    // Reaches CodeCombo::showPopup, so the box turns yellow here too.
    if (CkMatterCB->count() > 0 && CkMatterCB->isVisible()) CkMatterCB->showPopup();
    return true;
}

// Settles the client just typed: it checks the code against the client and conflict tables, lists
// the client's matters and narrows the grid to the client. False means that there is no usable
// client and the matter must not be gone on to.
bool TConCkF::SetClientAndCase() {
    titan::TTable& cases = dm_.Case2TB;
    if (!dm_.OpenTable(cases)) return false;
    cases.SetIndexName("1");
    const std::string text = Trim(S(CkClientDBLUC->currentText()));
    if (text.empty()) return false;
    const std::string key = LeftIn(text, 7);
    titan::TTable& clients = dm_.Client3TB;
    const bool listed = clients.Active() && clients.FindKey({key});
    // The order of the tests matters: the question is put only for a code that is not listed and
    // that the user has not accepted before.
    if (!listed && !clientNotInClientFile_ && !CkClientDBLUCNotInList(text)) {
        CkClientDBLUC->ClearText();
        CkClientL->clear();
        return false;
    }
    titan::TTable& t = dm_.Conflict3TB;
    try {
        if (t.RangeActive()) t.CancelRange();
        t.First();
        t.FindNearest({key});
        clientNotInConflictFile_ = t.Eof() || Trim(t.FieldByName("Client").AsString()) != text;
    } catch (const std::exception&) {
    }
    if (listed) {
        clientNotInClientFile_ = false;
        CkClientL->setText(Q(Trim(clients.FieldByName("Client Last Name").AsString())));
    } else {
        CkClientL->clear();
    }
    // An accepted client outside the client file gets an empty matter list; a matter can still be
    // typed.
    if (clientNotInClientFile_) {
        CkMatterCB->clear();
    } else {
        try {
            // Must come before FillMatterList, which starts at the first record of this range.
            cases.SetRange({key}, {key});
        } catch (const std::exception&) {
        }
        if (!FillMatterList(key)) return false;
    }
    SetConflictRange({key}, {key});
    return true;
}

// Takes over the client and matter of the chosen record as if both had been typed, switching to
// list mode if need be.
void TConCkF::ConflictDBGDblClick(int row) {
    // The row must have an address, which is the only link from the grid back to the table.
    if (row < 0 || row >= static_cast<int>(gridAddresses_.size())) return;
    titan::TTable& t = dm_.Conflict3TB;
    t.GotoBookmark({gridAddresses_[static_cast<std::size_t>(row)], true});
    // Both codes are read before anything else is touched, because CoriRGClick cancels the range
    // and refills the grid, which moves the cursor and replaces the addresses.
    const std::string client = Trim(t.FieldByName("Client").AsString());
    const std::string matter = Trim(t.FieldByName("Matter").AsString());
    if (!ListMode()) {
        CoriRG->SetItemIndex(0);
        CoriRGClick();
    }
    clientMatterConfirmed_ = false;
    CkAllMattersCB->setChecked(false);
    CkMatterCB->setEnabled(true);
    CkClientDBLUC->setText(Q(client));
    if (dm_.Client3TB.Active()) dm_.Client3TB.FindKey({LeftIn(client, 7)});
    if (!SetClientAndCase()) return;
    // SetClientAndCase may have dropped the matter list down, but the matter is known already. Its
    // text is set only now, because filling the list emptied it.
    CkMatterCB->hidePopup();
    CkMatterCB->setEditText(Q(matter));
    DoCkMatterExit();
}

void TConCkF::HelpBBClick() { ShowQuorvantHelp(); }

// ---- Run ---------------------------------------------------------------------------------------

bool TConCkF::DoCkMatterExit() {
    const std::string client = LeftIn(Trim(S(CkClientDBLUC->currentText())), 7);
    const std::string matterText = Trim(S(CkMatterCB->currentText()));
    // This form goes into the search keys, while matterText, as typed, decides which case applies
    // and is compared with the table's trimmed field.
    const std::string matter = RightIn(matterText, 7);
    // A choice not made leaves the table on all of the client's matters.
    auto allOfTheClient = [this, &client] { SetConflictRange({client, std::string(7, ' ')}, {client, "ZZZZZZZ"}); };
    if (Trim(client).empty()) {
        // No question and no refusal for a missing client: ConCkRunBBClick turns it down later
        // with a message of its own.
        CkMatterL->setText("not in matter list");
        matterNotInMatterFile_ = true;
    } else if (!matterText.empty()) {
        titan::TTable& cases = dm_.Case2TB;
        // The matter list's range may still be another client's.
        auto found = [&] {
            cases.SetIndexName("1");
            if (cases.RangeActive()) cases.CancelRange();
            return cases.FindKey({client, matter});
        };
        if (dm_.OpenTable(cases) && found()) {
            CkMatterL->setText(Q(cases.FieldByName("Description Line 1").AsString()));
            matterNotInMatterFile_ = false;
        } else if (Ask("This is not an existing matter code in the matter file. \rDo you wish to use it?")) {
            CkMatterL->setText("Not in matter list");
            matterNotInMatterFile_ = true;
        } else {
            CkMatterCB->setFocus();
            matterNotInMatterFile_ = false;
            return false;
        }
    } else if (CkAllMattersCB->isChecked()) {
        if (!Ask("You have chosen to use ALL matters for this client.\rIs this what you want?\r\r")) {
            CkMatterCB->setFocus();
            CkMatterL->clear();
            allOfTheClient();
            return false;
        }
        CkMatterL->setText("All matters");
    } else {
        if (!Ask("You have entered a blank Matter suffix. (Client only)\rIs this what you want?\r\r(If you want ALL "
                 "matters for this client,\r  be sure to check the All Matters check box.)")) {
            CkMatterL->clear();
            CkClientDBLUC->setFocus();
            allOfTheClient();
            return false;
        }
        CkMatterL->setText("Client code only");
    }
    titan::TTable& t = dm_.Conflict3TB;
    // Failures in this block concern the grid and its flag only; the choice itself still counts as
    // confirmed.
    try {
        if (t.RangeActive()) t.CancelRange();
        t.FindNearest({client, matter});
        matterNotInConflictFile_ = t.Eof() || Trim(t.FieldByName("Client").AsString()) != Trim(client) ||
                                   Trim(t.FieldByName("Matter").AsString()) != matterText;
        // Both ends are the same client and matter, so the grid shows that one matter's records.
        t.SetRange({client, matter}, {client, matter});
    } catch (const std::exception&) {
    }
    FillConflictGrid();
    // Holds until the client or matter text changes, one of the two boxes is entered, All Matters
    // is clicked, or a run uses it up.
    clientMatterConfirmed_ = true;
    return true;
}

// Takes one picture of the controls that the check and the report both work from. TwoWords comes
// from ConCkRunBBClick, so this must be called after the names have been examined there.
TCheckOptions TConCkF::Options() const {
    TCheckOptions o;
    o.ListMode = ListMode();
    o.VowelLess = SearchTypeRG->ItemIndex() == 1;
    o.TwoWords = TwoWords;
    o.OrMode = OrMode;
    o.SecondWord = S(Individ2EB->text());
    // Left empty on a remote run, where the box for it is disabled.
    o.ExclusionWord = remote_ ? std::string() : S(Individ3EB->text());
    o.Conflict = ConflictFileCB->isChecked();
    o.Client = ClientFileCB->isChecked();
    o.Matter = MatterFileCB->isChecked();
    o.Employee = EmployeeFileCB->isChecked();
    o.TrDesc = TrDescFileCB->isChecked();
    o.Calendar = DocketFileCB->isChecked();
    o.CaseManager = CaseMngrFileCB->isChecked();
    o.Addresses = IncClCaAddCB->isChecked();
    o.Expanded = IncExpandedCB->isChecked();
    o.FirstNames = IncFirstNamesCB->isChecked();
    o.Embedded = EmbeddedSearchCB->isChecked();
    o.BlankLeft = BlankToLeftCB->isChecked();
    o.BlankRight = BlankToRightCB->isChecked();
    o.DateRange = CBTransDateRange->isChecked();
    if (o.DateRange) {
        auto fileDate = [](const QDate& d) { return S(d.toString("yyMMdd")); };
        // File dates count their years from 1980.
        auto shift = [](const QDate& d) { return d.addYears(-80); };
        // For 7 March 2015 the shift gives 1935 and the text 350307; 1 January 1980 becomes
        // 000101. Two digits hold the years 1980 to 2079, as 00 to 99.
        o.DateFrom = fileDate(shift(DescDateFrom->date()));
        o.DateTo = fileDate(shift(DescDateTo->date()));
    }
    o.OwnClient = S(CkClientDBLUC->currentText());
    // The matter as typed, also one the case file does not hold: its own records in the
    // save copies are still its own.
    o.OwnMatter = S(CkMatterCB->currentText());
    o.AllMatters = CkAllMattersCB->isChecked();
    return o;
}

// Disabling a group greys its boxes, and enabling it again leaves those grey that their own rules
// had disabled, since Qt keeps that state for each widget.
void TConCkF::SetRunning(bool running) {
    for (QWidget* w : std::initializer_list<QWidget*>{ExtraQuestionsGB, FilesGB, IndividualGB, CoriRG, SearchTypeRG,
                                                      CkClientMatterGB, ConCkRunBB, HelpBB})
        w->setEnabled(!running);
    Exit2BB->setText(running ? "Stop" : "Exit");
    // Depends on searching_, so that flag has to be set before this is called: on means the
    // search, off means the report.
    Exit2BB->setToolTip(running ? (searching_ ? "Stop the search" : "Stop printing")
                                : "Exit without running conflicts report");
}

// Goes from input checks through the search names and the search to the report and its outputs.
// True means that the run came to its end, also when nothing was found and the user declined a
// report. In list mode the names live in a file, and each return after it has been created deletes
// it.
bool TConCkF::ConCkRunBBClick() {
    // May still be set from the run before.
    TwoWords = false;
    if (CBTransDateRange->isChecked() && DescDateTo->date() < DescDateFrom->date()) {
        Error("Dates are out of order!");
        DescDateFrom->setFocus();
        return false;
    }
    if (!ListMode() && !Trim(S(Individ2EB->text())).empty()) {
        // Both can be off, as they start that way and are cleared after each two-name run.
        if (!RBAnd->isChecked() && !RBor->isChecked()) {
            Inform("Please select 'And' or 'Or'.");
            return false;
        }
        if (!Trim(S(IndividEB->text())).empty()) {
            TwoWords = true;
        } else {
            // A second name without a first moves up and is searched for alone, so TwoWords stays
            // false and And or Or has no effect.
            IndividEB->setText(Individ2EB->text());
            Individ2EB->clear();
        }
    }
    if (ListMode() && !clientMatterConfirmed_) {
        const bool confirmed = DoCkMatterExit();
        Trace("C", "after Do Ck Matter Exit");
        if (!confirmed) return false;
    }
    Trace("C", "after Do Ck Matter");
    Trace("C", "before InterruptWhere");
    try {
        // Fetched before the search, so that a failure here ends the run before any time is spent
        // on it.
        ReportPageLength = GetPlen(DataPath, confWsid_);
    } catch (const rtl::ESilentAbort& e) {
        Error(e.message());
        return false;
    }
    ClearPanel();
    Trace("C", "after clear panel");
    // The check's counters and its table of names start afresh with the engine of this run.
    stopRequested_ = false;
    Trace("C", "after clear panel");
    Trace("C", "after yi=1 to 13");
    Trace("C", "after yi=1 to 500");
    const std::string word = Trim(S(IndividEB->text()));
    if (!ListMode()) {
        if (word.empty()) {
            Error("Please enter a name.");
            IndividEB->setFocus();
            return false;
        }
        const std::string caps = rtl::AnsiUpperCase(word);
        Trace("C", "Last name = " + caps + " " + NoVowels(caps));
    }
    TSearchNameFile names(dm_, PgmPath, Wsid.str());
    if (ListMode()) {
        if (Trim(S(CkClientDBLUC->currentText())).empty()) {
            Error("Please enter a client code.");
            CkClientDBLUC->setFocus();
            return false;
        }
        names.AddNamesClient = S(CkClientDBLUC->currentText());
        // A matter that the matter file does not hold is passed as an empty one.
        names.AddNamesMatter = matterNotInMatterFile_ ? std::string() : S(CkMatterCB->currentText());
        // A client the client file does not hold has no additional names to offer.
        const bool notListed = clientNotInClientFile_;
        if (notListed) {
            Trace("C", "not in client list");
            if (!names.CreateCSFile()) {
                clientMatterConfirmed_ = false;
                return false;
            }
            Trace("C", "before AddNmsF.free");
            Trace("C", "before set indexname = 1");
        } else {
            Trace("C", "in client list");
            TAddNmsF addNames(names, this);
            Trace("C", "after TaddNmsF.create (2)");
            Trace("C", "before GetAddSearchNames");
            const std::size_t added = addNames.GetAddSearchNames().size();
            Trace("C", "after GetAddSearchNames");
            // With no additional names to offer, the file is made straight away and the dialog is
            // not shown.
            if (added == 0) {
                Trace("C", "0 add. search names");
                const bool created = names.CreateCSFile();
                Trace("C", created ? "create csfile=true" : "create csfile=false");
                if (!created) {
                    clientMatterConfirmed_ = false;
                    return false;
                }
            } else {
                Trace("C", "Add names count=" + rtl::IntToStr(static_cast<int>(added)));
                ui::ShowModal(addNames);
                // Cancelling the dialog calls off the run, so what there is of the file is deleted
                // and the matter has to be confirmed again.
                if (addNames.AddNamesCancelled) {
                    names.DeleteSearchFile();
                    clientMatterConfirmed_ = false;
                    return false;
                }
            }
        }
        dm_.SearchNameTB.SetIndexName("1");
        Trace("C", notListed ? "before GetSearchNamesFromCOnflict" : "before Get Search Names from Conflict (2)");
        const bool walked =
            names.GetSearchNamesFromConflict(S(CkClientDBLUC->currentText()), S(CkMatterCB->currentText()),
                                             CkAllMattersCB->isChecked(), IncFirstNamesCB->isChecked());
        Trace("C", notListed ? "after GetSearchNamesFromCOnflict" : "after Get Search Names from Conflict (2)");
        if (!walked) {
            names.DeleteSearchFile();
            clientMatterConfirmed_ = false;
            return false;
        }
    }
    // Saved before the search starts, so the options are kept even if the search is stopped. A
    // failure to save does not hold up the run.
    if (SaveCheckSettings(Settings(), remote_)) {
        // The other options went with it; nothing more to do.
    }
    // An empty list would leave the search nothing to look for, so the user is sent back to choose
    // again.
    if (ListMode() && names.SearchNameCount == 0) {
        Error("There are no search names. Please choose another client and case or choose the Last Name search "
              "option.");
        clientMatterConfirmed_ = false;
        names.DeleteSearchFile();
        return false;
    }

    // One confirmation serves one run; the next Run in list mode asks afresh.
    clientMatterConfirmed_ = false;
    const TCheckOptions o = Options();
    // The check is given this object, and being declared after it the check is destroyed first.
    Events events(*this);
    TConflictCheck check(dm_, o, events);
    if (ListMode()) {
        if (!check.LoadSearchNames(names.SearchNameCount)) {
            names.DeleteSearchFile();
            return false;
        }
    } else {
        check.SetOneName(word);
    }
    // Kept for SavePDFBBClick, which hands them to the PDF writer along with the lines.
    words_ = {word};
    if (TwoWords) words_.push_back(S(Individ2EB->text()));
    // Showing the panel makes ViewInPlace hide the options, and with them the grid.
    SearchP->show();
    ViewRE->hide();
    // Set before the search begins, because Exit2BBClick and closeEvent can run inside it, through
    // Progress, and use this flag to tell a stop from an exit.
    searching_ = true;
    searchFinished_ = false;
    SetRunning(true);
    Trace("C", "before Run The Report");
    const bool ran = check.RunTheReport();
    searching_ = false;
    searchFinished_ = true;
    SetRunning(false);
    // The progress panel stays on view; the next click on Exit takes it away and brings the
    // options back.
    if (!ran) {
        names.DeleteSearchFile();
        return false;
    }
    // The question is put only when there are no finds; with finds the report follows directly.
    if (check.TotalFinds == 0 && !Ask("No matches were found.\r\rPrint report?")) {
        ConCkRunBB->setEnabled(true);
        names.DeleteSearchFile();
        SearchP->hide();
        return true;
    }
    TConflictReport report(dm_, check, o, ReportPageLength);
    // A date or time set on the form replaces the report's own; an empty one leaves it alone.
    if (!ReportDate.empty()) report.DateText = ReportDate;
    if (!ReportTime.empty()) report.TimeText = ReportTime;
    int polled = 0;
    report.StopRequested = [this, &polled] {
        // The first poll answers without handling events; from the second on, a click on Stop gets
        // through before the flag is read.
        if (++polled > 1) QApplication::processEvents();
        const bool stop = stopRequested_;
        stopRequested_ = false;
        return stop;
    };
    // From here to the end of the report, Exit and the window's close button mean stop.
    writing_ = true;
    SetRunning(true);
    report.PrintTheReport();
    writing_ = false;
    SetRunning(false);
    // The report object ends with this method, while saving and printing come later, so the lines
    // are kept in the form.
    reportLines_ = report.Lines();
    ShowReport();
    const bool oneName = !ListMode() && !remote_;
    // Reads whether the PDF box is enabled, so this has to come before that box is disabled below.
    SaveBB->setEnabled(!(DisplayPDFCB->isChecked() && DisplayPDFCB->isEnabled()));
    if (oneName) {
        SavePDFBB->setEnabled(true);
        CheckBoxShowPDF->setEnabled(true);
        // Locked while this report is up, since the choice has already taken effect; Exit2BBClick
        // frees it again.
        DisplayPDFCB->setEnabled(false);
    } else if (remote_) {
        DisplayPDFCB->setEnabled(false);
    }
    PrintBB->setEnabled(true);
    names.DeleteSearchFile();
    // With PDF display chosen, the file is written at once, without waiting for a click on the
    // button.
    if (oneName && DisplayPDFCB->isChecked()) SavePDFBBClick();
    if (TwoWords) {
        // The next two-name run needs a fresh choice of And or Or.
        suppressAndOrClick_ = true;
        RBAnd->setChecked(false);
        RBor->setChecked(false);
        suppressAndOrClick_ = false;
    }
    return true;
}

void TConCkF::ClearPanel() {
    SearchPB->setValue(0);
    SearchL->clear();
}

// The text is filled in even when the PDF takes its place and the view stays hidden.
void TConCkF::ShowReport() {
    QString text;
    for (const std::string& l : reportLines_) text += Q(l) + "\n";
    ViewRE->setPlainText(text);
    ViewRE->setVisible(!DisplayPDFCB->isChecked());
}

// One button with several meanings, tried in turn: stop the search, stop the report, go back from
// the results to the options, and last of all close the form. isHidden is used because it tells
// whether a widget itself was hidden, even while the whole form is not on view.
void TConCkF::Exit2BBClick() {
    if (!SearchP->isHidden() && searching_ && !searchFinished_) {
        stopRequested_ = true;
        return;
    }
    if (!ViewRE->isHidden() || writing_) {
        if (writing_) {
            // Sets the flag only; the report picks it up at its next poll and ConCkRunBBClick then
            // finishes in the normal way.
            stopRequested_ = true;
            return;
        }
        SaveBB->setEnabled(false);
        PrintBB->setEnabled(false);
        if (!remote_) {
            SavePDFBB->setEnabled(false);
            CheckBoxShowPDF->setEnabled(false);
            DisplayPDFCB->setEnabled(true);
        }
        ViewRE->hide();
    }
    // With the panel up, Exit leads back to the options and the form stays open; another click
    // closes it.
    if (!SearchP->isHidden()) {
        ClearPanel();
        SearchP->hide();
        ConCkRunBB->setEnabled(true);
        if (!remote_) DisplayPDFCB->setEnabled(true);
        return;
    }
    // The range does not outlast the form; unticking it also greys the two dates.
    CBTransDateRange->setChecked(false);
    done(QDialog::Rejected);
}

// QDialog calls this for the Escape key and when the window is closed, so both follow the same
// steps as the Exit button. done() does not come back through here, so there is no loop.
void TConCkF::reject() { Exit2BBClick(); }

// During a run a close counts as Stop and the window stays. Otherwise the base class goes on to
// reject(), and if that only leads back to the options, the window stays open as well.
void TConCkF::closeEvent(QCloseEvent* event) {
    // Not while the check or its report runs underneath.
    if (searching_ || writing_) {
        stopRequested_ = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// ---- Outputs -------------------------------------------------------------------------------------

void TConCkF::SaveBBClick() {
    const ui::ModalResult plain =
        ui::MessageDlg("Do you wish to save the file in plain text format (without formatting)?", ui::mtConfirmation,
                       ui::mbYesNoCancel);
    if (plain != ui::mrYes && plain != ui::mrNo) return;
    const std::string filter = plain == ui::mrYes
                                   ? "All files (*.*)|*.*|Rich text files (*.rtf)|*.rtf|Text files (*.txt)|*.txt|"
                                     "Document files (*.doc)|*.doc|"
                                   : "Rich text files (*.rtf)|*.rtf|All files (*.*)|*.*";
    std::optional<std::string> name = ui::SaveFileName("Save Conflict of Interest report as a file", DataPath, filter);
    if (!name) return;
    // Applies to formatted text only: "report" becomes "report.rtf", while a name that has a dot
    // already is kept. A plain text name is used as it was given.
    if (plain == ui::mrNo && name->find('.') == std::string::npos) *name += ".rtf";
    std::string error;
    if (!SaveReportText(reportLines_, *name, plain == ui::mrYes, error)) Error(error);
}

// Also called by ConCkRunBBClick right after a report. With PDF display on, the file name comes
// from OwnPdfFileName and nobody is asked; otherwise the user names the file, and giving no name
// ends it.
void TConCkF::SavePDFBBClick() {
    if (remote_) return;
    if (DisplayPDFCB->isChecked()) {
        PdfFileName = OwnPdfFileName();
    } else {
        std::optional<std::string> name = ui::SaveFileName("Save Conflict of Interest report as a file", DataPath,
                                                           "Pdf files (*.pdf)|*.pdf|All files (*.*)|*.*");
        if (!name) return;
        if (name->find('.') == std::string::npos) *name += ".pdf";
        PdfFileName = *name;
    }
    // The page of the workstation's printer, portrait; a letter page without one.
    QSizeF size(215.9, 279.4);
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    // A null printer means that no default is set up; then, or without a valid page size, the
    // letter page stands.
    if (!printer.isNull() && printer.defaultPageSize().isValid())
        size = printer.defaultPageSize().size(QPageSize::Millimeter);
    std::string error;
    if (!WriteReportPdf(reportLines_, words_, size.width(), size.height(), PdfFileName, error)) {
        Error(error);
        return;
    }
    ShowPdfFile(PdfFileName);
}

void TConCkF::PrintBBClick() {
    // The printing row of this report says portrait or landscape.
    CurRptNum = ConflictReportNumber;
    TPrntDefLogic settings;
    // Has to follow the setting of CurRptNum, and PrintSizeCode is read only after it.
    settings.GetPrintTBInfo();
    std::string error;
    // The code C means landscape; anything else prints portrait.
    const bool landscape = PrintSizeCode.str() == "C";
    const print::PageTarget printer = print::PageTarget::Printer("");
    const bool printed = remote_ ? PrintReportAsText(reportLines_, printer, landscape, error)
                                 : PrintReportLines(reportLines_, printer, landscape, error);
    if (!printed) Error(error);
}

// Written at the click and not with the options that Run saves. Ticks set by code write nothing,
// since the handler hangs on clicked.
void TConCkF::DisplayPDFCBClick() { WriteHostValue("DisplayPDFConflict", DisplayPDFCB->isChecked() ? "Y" : "N"); }

void TConCkF::CheckBoxShowPDFClick() { WriteHostValue("ShowPDFConflict", CheckBoxShowPDF->isChecked() ? "Y" : "N"); }

}  // namespace conflict
