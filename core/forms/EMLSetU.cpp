/*
 * Edits the e-mail settings for reports and statements and writes them to the registry.
 * FillFromValues parses stored strings into rows_ and the controls; FormShow then settles which
 * memos and boxes are enabled, so the filling has to come before the showing. rows_ holds the
 * three programs in order of preference and the grid is its picture: clicks and moves change
 * rows_, and ShowRows redraws. Each memo has a flag telling whether it shows the placeholder.
 * SaveBitBtnClick checks the port, then builds and writes the values; Exit writes nothing.
 */
#include "core/forms/EMLSetU.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFont>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/RegSettings.h"
#include "core/forms/FormKit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"

// For show only: MemoText goes by the memo's flag and does not compare with this text, so the same
// words typed by a user would be stored.
const std::string TBESKEmlF::MemoPlaceholder = "  <Enter email text here>";

namespace {

const QColor kNavy(0, 0, 128);
const QColor kButtonFace(240, 240, 240);

// The memos hold line ends as the e-mail programs read them: CR LF.
std::string ToStoredText(const QString& text) {
    // Expects bare LF, which is what toPlainText gives: "a", LF, "b" becomes "a", CR, LF, "b". A
    // CR already in the text would be doubled.
    std::string out;
    for (char c : rtl::FromQString(text)) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

QString FromStoredText(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // CR LF and a lone CR both become one LF, and a lone LF passes as it is. The LF after a CR
        // is skipped, or each stored line end would show as two; the length is tested first
        // because the text can end in a CR.
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return rtl::ToQString(out);
}

void SetBase(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, color);
    widget->setPalette(palette);
}

QLabel* Caption(const char* text, QWidget* parent) { return new QLabel(QString::fromLatin1(text), parent); }

}  // namespace

TBESKEmlF::TBESKEmlF(QWidget* owner) : QDialog(owner) {
    setObjectName("BESKEmlF");
    setWindowTitle("Quorvant Email Setup");

    // Row 0 is the heading, and rows 1 to 3 show rows_[0] to rows_[2], so grid rows and entries
    // differ by 1.
    StringGrid1 = new QTableWidget(4, 2, this);
    StringGrid1->setObjectName("StringGrid1");
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setFont(QFont("Arial", 7));
    QPalette gridPalette = StringGrid1->palette();
    gridPalette.setColor(QPalette::Base, Qt::white);
    gridPalette.setColor(QPalette::Text, Qt::black);
    gridPalette.setColor(QPalette::Highlight, Qt::yellow);
    gridPalette.setColor(QPalette::HighlightedText, Qt::black);
    gridPalette.setColor(QPalette::Inactive, QPalette::Highlight, Qt::yellow);
    gridPalette.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
    StringGrid1->setPalette(gridPalette);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 2; ++col) {
            auto* item = new QTableWidgetItem;
            // The heading cannot be selected, so it cannot be moved. No item is user-checkable: Qt
            // would otherwise flip the tick by itself, past rows_, while here StringGrid1Click
            // does the flipping.
            item->setFlags(row == 0 ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            StringGrid1->setItem(row, col, item);
        }
    // Only the heading row is fixed: black bold on green.
    QFont headingFont("Arial", 7);
    headingFont.setBold(true);
    StringGrid1->item(0, 0)->setText("Email BESK Reports using:");
    for (int col = 0; col < 2; ++col) {
        StringGrid1->item(0, col)->setBackground(Qt::green);
        StringGrid1->item(0, col)->setForeground(Qt::black);
        StringGrid1->item(0, col)->setFont(headingFont);
    }
    // The tick value is the row's data, not for show: the name column takes the grid.
    StringGrid1->setColumnWidth(1, 18);
    StringGrid1->setColumnHidden(1, true);
    StringGrid1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    StringGrid1->setMinimumWidth(360);
    // An item view gets its mouse presses on the viewport, so a filter on the grid itself would
    // miss them.
    StringGrid1->viewport()->installEventFilter(this);

    SpinButton1 = new QWidget(this);
    SpinButton1->setObjectName("SpinButton1");
    auto* spinLayout = new QVBoxLayout(SpinButton1);
    spinLayout->setContentsMargins(0, 0, 0, 0);
    spinLayout->setSpacing(0);
    SpinButton1Up = new QToolButton(SpinButton1);
    SpinButton1Up->setObjectName("SpinButton1Up");
    SpinButton1Up->setArrowType(Qt::UpArrow);
    SpinButton1Down = new QToolButton(SpinButton1);
    SpinButton1Down->setObjectName("SpinButton1Down");
    SpinButton1Down->setArrowType(Qt::DownArrow);
    spinLayout->addWidget(SpinButton1Up);
    spinLayout->addWidget(SpinButton1Down);

    BitBtn1 = new QPushButton("Help", this);
    BitBtn1->setObjectName("BitBtn1");

    // The position of a choice is its meaning: FillFromValues sets it from the parsed option, Save
    // writes the index back, and BeskInsertCustomText must be the index of the custom text. Moving
    // a choice would change what stored settings mean.
    RadioGroup1 = new forms::RadioGroup(
        "RadioGroup1", "           Text portion of BESK email       ",
        {"Use the report header comment", "Prompt me for each report", "Insert custom text as indicated below"}, this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->installEventFilter(this);

    QVEmailSenderRG = new forms::RadioGroup("QVEmailSenderRG", "  Quorvant Emailer sender address  ",
                                            {"From:", "Prompt me when needed"}, this);
    EditSender = new QLineEdit(this);
    EditSender->setObjectName("EditSender");
    EditHostISP = new QLineEdit(this);
    EditHostISP->setObjectName("EditHostISP");
    EditPort = new QLineEdit(this);
    EditPort->setObjectName("EditPort");
    // Five characters hold the highest TCP port, 65535. The 99999 below is a hint drawn in an
    // empty box, not text that Save could read.
    EditPort->setMaxLength(5);
    EditPort->setPlaceholderText("99999");
    EditPort->installEventFilter(this);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setPlaceholderText("Quorvant statement");
    // The value keeps the subject before its first "|": the box takes none.
    Edit1->setValidator(new QRegularExpressionValidator(QRegularExpression("[^|]*"), Edit1));
    RadioGroup2 = new forms::RadioGroup("RadioGroup2", "            Text portion of statement email       ",
                                        {"Prompt me for each statement", "Insert custom text as indicated below"},
                                        this);
    Memo2 = new QPlainTextEdit(this);
    Memo2->setObjectName("Memo2");
    Memo2->installEventFilter(this);
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName("SpinEdit1");
    // The range comes first, because a spin box forces a value into the range it has at that
    // moment, and it starts with 0 to 99.
    SpinEdit1->setRange(MinStatementLogLimit, MaxStatementLogLimit);
    SpinEdit1->setValue(DefaultStatementLogLimit);

    SaveBitBtn = new QPushButton("&Save", this);
    SaveBitBtn->setObjectName("SaveBitBtn");
    SaveBitBtn->setDefault(true);
    ExitFindBitBtn = new QPushButton("E&xit", this);
    ExitFindBitBtn->setObjectName("ExitFindBitBtn");

    // The reports' e-mail on the left, the statements' on the right, so that the form
    // fits a small screen.
    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(16);
    auto* programs = new QHBoxLayout;
    programs->addWidget(StringGrid1, 1);
    auto* side = new QVBoxLayout;
    side->addWidget(SpinButton1);
    side->addWidget(BitBtn1);
    side->addStretch();
    programs->addLayout(side);
    grid->addLayout(programs, 0, 0);
    grid->addWidget(RadioGroup1, 1, 0);
    grid->addWidget(Memo1, 2, 0);
    auto* sender = new QHBoxLayout;
    sender->addWidget(QVEmailSenderRG);
    sender->addWidget(EditSender, 1);
    grid->addLayout(sender, 3, 0);
    auto* server = new QHBoxLayout;
    server->addWidget(Caption("Host ISP name", this));
    server->addWidget(EditHostISP, 1);
    server->addWidget(Caption("Port", this));
    server->addWidget(EditPort);
    grid->addLayout(server, 4, 0);
    auto* subject = new QHBoxLayout;
    subject->addWidget(Caption("Subject line", this));
    subject->addWidget(Edit1, 1);
    grid->addLayout(subject, 0, 1, Qt::AlignTop);
    grid->addWidget(RadioGroup2, 1, 1);
    grid->addWidget(Memo2, 2, 1);
    auto* log = new QHBoxLayout;
    log->addWidget(Caption("Number of entries to save:", this));
    log->addWidget(SpinEdit1);
    log->addStretch();
    grid->addLayout(log, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SaveBitBtn);
    buttons->addWidget(ExitFindBitBtn);
    grid->addLayout(buttons, 5, 0, 1, 2);

    connect(SaveBitBtn, &QPushButton::clicked, this, ui::GuardedSlot([this] { SaveBitBtnClick(); }));
    connect(ExitFindBitBtn, &QPushButton::clicked, this, ui::GuardedSlot([this] { ExitFindBitBtnClick(); }));
    connect(BitBtn1, &QPushButton::clicked, this, ui::GuardedSlot([this] { BitBtn1Click(); }));
    connect(SpinButton1Up, &QToolButton::clicked, this, ui::GuardedSlot([this] { SpinButton1UpClick(); }));
    connect(SpinButton1Down, &QToolButton::clicked, this, ui::GuardedSlot([this] { SpinButton1DownClick(); }));
    connect(RadioGroup1, &forms::RadioGroup::Clicked, this, ui::GuardedSlot([this] { RadioGroup1Click(); }));
    connect(RadioGroup2, &forms::RadioGroup::Clicked, this, ui::GuardedSlot([this] { RadioGroup2Click(); }));
    connect(QVEmailSenderRG, &forms::RadioGroup::Clicked, this,
            ui::GuardedSlot([this] { QVEmailSenderRGClick(); }));
    connect(StringGrid1, &QTableWidget::itemSelectionChanged, this, [this] { PaintRows(); });

    // Until the creator fills it, the form shows what an empty "BESK_Email" means.
    rows_ = ParseBeskEmail("").rows;
    ShowRows();
    // Off until FillFromValues finds the sender enabled or the user ticks EmailProgramE.
    QVEmailSenderRG->setEnabled(false);
    EditSender->setEnabled(false);
}

// ---- Filling and showing ------------------------------------------------------------

void TBESKEmlF::FillFromValues(const std::vector<std::string>& values, int highIndex) {
    // Only the values that are there count, whatever the index claims.
    const int last = std::min(highIndex, static_cast<int>(values.size()) - 1);

    SpinEdit1->setEnabled(true);
    SetBase(SpinEdit1, Qt::white);
    SpinEdit1->setValue(ReadStatementLogLimit());

    // Starts from off, and only the radio group may be turned on below. The address box waits for
    // FormShow, which also looks at whether "From:" is chosen.
    SetSenderGroup(false);
    if (last >= 0) {
        const BeskEmailSetting besk = ParseBeskEmail(values[0]);
        rows_ = besk.rows;
        ShowRows();
        if (besk.senderEnabled) QVEmailSenderRG->setEnabled(true);
        RadioGroup1->SetItemIndex(besk.textOption);
        memo1Placeholder_ = false;
        Memo1->setPlainText(besk.textOption == BeskInsertCustomText ? FromStoredText(besk.customText) : QString());
    }
    // An empty sender selects prompting. Save also writes an empty sender when "From:" is chosen
    // with a blank address.
    if (last >= 1) {
        if (!values[1].empty()) {
            QVEmailSenderRG->SetItemIndex(0);
            EditSender->setText(rtl::ToQString(values[1]));
        } else {
            QVEmailSenderRG->SetItemIndex(1);
        }
    }
    if (last >= 3) {
        const StatementEmailSetting statement = ParseStatementEmail(values[3]);
        Edit1->setText(rtl::ToQString(statement.subject));
        RadioGroup2->SetItemIndex(statement.textOption);
        memo2Placeholder_ = false;
        Memo2->setPlainText(statement.textOption == StatementInsertCustomText ? FromStoredText(statement.customText)
                                                                              : QString());
    }
    // Gives the up and down buttons a row to act on from the start.
    SelectProgramRow(1);
}

void TBESKEmlF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ui::Guarded([this] { FormShow(); });
}

void TBESKEmlF::FormShow() {
    LoadEmailDefaults();
    // An empty host or port leaves its box as it was instead of wiping it.
    if (!EmlParams.Host.empty()) EditHostISP->setText(rtl::ToQString(EmlParams.Host));
    if (!EmlParams.Port.empty()) EditPort->setText(rtl::ToQString(EmlParams.Port));
    EditSender->setEnabled(QVEmailSenderRG->isEnabled() && QVEmailSenderRG->ItemIndex() == 0);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Centres the form across the primary screen and leaves its vertical place alone: on a
        // screen 1920 wide starting at 0, a form 800 wide goes to x = 560.
        move(area.left() + (area.width() - width()) / 2, y());
    }

    // Without the custom choice the memo's text is replaced by the placeholder and the memo is
    // disabled. A disabled memo takes no focus, so the placeholder stays until the user picks
    // custom text and enters the memo.
    if (RadioGroup1->ItemIndex() != BeskInsertCustomText) {
        SetMemoPlaceholder(Memo1, memo1Placeholder_);
        EnableMemo(Memo1, false);
    } else {
        EnableMemo(Memo1, true);
    }
    if (RadioGroup2->ItemIndex() != StatementInsertCustomText) {
        SetMemoPlaceholder(Memo2, memo2Placeholder_);
        EnableMemo(Memo2, false);
    } else {
        EnableMemo(Memo2, true);
    }

    // Exactly its rows, no more.
    int height = 2 * StringGrid1->frameWidth();
    // With the scroll bars off, a grid that is too low would hide programs. Four rows of 20 and a
    // frame of 1 make 2 + 80 = 82.
    for (int row = 0; row < StringGrid1->rowCount(); ++row) height += StringGrid1->rowHeight(row);
    StringGrid1->setFixedHeight(height);
    forms::KeepOnScreen(*this);
}

// ---- The program grid ---------------------------------------------------------------

void TBESKEmlF::ShowRows() {
    for (int i = 0; i < 3; ++i) {
        const EmailProgramRow& row = rows_[static_cast<std::size_t>(i)];
        QTableWidgetItem* name = StringGrid1->item(i + 1, 0);
        name->setText(rtl::ToQString(row.name));
        name->setData(Qt::CheckStateRole, row.ticked ? Qt::Checked : Qt::Unchecked);
        StringGrid1->item(i + 1, 1)->setText(row.ticked ? "1" : "0");
    }
    PaintRows();
}

// No selection gives 0, which matches none of the rows 1 to 3, so all three turn white.
void TBESKEmlF::PaintRows() {
    const int selected = SelectedProgramRow();
    for (int row = 1; row < 4; ++row)
        for (int col = 0; col < 2; ++col) {
            QTableWidgetItem* item = StringGrid1->item(row, col);
            item->setBackground(row == selected ? QColor(Qt::yellow) : QColor(Qt::white));
            item->setForeground(Qt::black);
        }
}

// Returns the grid row, 1 to 3, or 0 when none is selected. The grid selects one whole row at a
// time, so the first match is enough.
int TBESKEmlF::SelectedProgramRow() const {
    const QList<QTableWidgetItem*> items = StringGrid1->selectedItems();
    for (QTableWidgetItem* item : items)
        if (item->row() >= 1 && item->row() <= 3) return item->row();
    return 0;
}

void TBESKEmlF::SelectProgramRow(int row) {
    StringGrid1->clearSelection();
    StringGrid1->setCurrentCell(row, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    PaintRows();
}

// Asks the style where the tick box ends in a cell placed at x = 0, so the result is measured from
// the cell's left edge, as is the x that eventFilter gives to StringGrid1Click.
int TBESKEmlF::TickRight() const {
    QStyleOptionViewItem option;
    option.initFrom(StringGrid1);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    option.rect = QRect(0, 0, StringGrid1->columnWidth(0), StringGrid1->rowHeight(1));
    const QRect tick = StringGrid1->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option,
                                                            StringGrid1);
    return tick.right();
}

// Returns true when it flipped a tick. The margin of 4 widens the target: with TickRight() at 16,
// an x of 19 flips the tick and 20 is left to select the row.
bool TBESKEmlF::StringGrid1Click(int row, int x) {
    if (row < 1 || row > 3 || x >= TickRight() + 4) return false;
    EmailProgramRow& program = rows_[static_cast<std::size_t>(row - 1)];
    program.ticked = !program.ticked;
    // Compared by name, because the program may stand in any of the three rows. Unticking it also
    // drops the choice and the address, and with index -1 Save writes an empty sender.
    if (program.name == EmailProgramE) {
        if (program.ticked) {
            QVEmailSenderRG->setEnabled(true);
            EditSender->setEnabled(true);
            SetBase(EditSender, Qt::white);
        } else {
            SetSenderGroup(false);
            QVEmailSenderRG->SetItemIndex(-1);
            EditSender->clear();
        }
    }
    ShowRows();
    return true;
}

// Takes grid rows, which the caller must keep within 1 to 3: from 3 to 2 swaps rows_[2] and
// rows_[1]. Whole entries change places, so the tick goes along with its name. The selection
// follows, so pressing the button again moves the same program on.
void TBESKEmlF::MoveProgramRow(int from, int to) {
    std::swap(rows_[static_cast<std::size_t>(from - 1)], rows_[static_cast<std::size_t>(to - 1)]);
    ShowRows();
    SelectProgramRow(to);
}

// Nothing happens for the top row, nor for 0, which means no selection.
void TBESKEmlF::SpinButton1UpClick() {
    const int row = SelectedProgramRow();
    if (row > 1) MoveProgramRow(row, row - 1);
}

// The bottom row, 3, stays put, and the lower bound keeps out 0, no selection.
void TBESKEmlF::SpinButton1DownClick() {
    const int row = SelectedProgramRow();
    if (row >= 1 && row < 3) MoveProgramRow(row, row + 1);
}

// ---- Other controls -----------------------------------------------------------------

void TBESKEmlF::SetSenderGroup(bool enabled) {
    QVEmailSenderRG->setEnabled(enabled);
    EditSender->setEnabled(enabled);
}

// The flag passed must be the one kept for this memo, as EnterMemo and MemoText rely on the pair.
// Whatever the memo held is lost.
void TBESKEmlF::SetMemoPlaceholder(QPlainTextEdit* memo, bool& holdsPlaceholder) {
    QFont font = memo->font();
    font.setItalic(true);
    memo->setFont(font);
    QPalette palette = memo->palette();
    palette.setColor(QPalette::Text, kNavy);
    memo->setPalette(palette);
    memo->setPlainText(rtl::ToQString(MemoPlaceholder));
    holdsPlaceholder = true;
}

void TBESKEmlF::EnableMemo(QPlainTextEdit* memo, bool enabled) {
    memo->setEnabled(enabled);
    SetBase(memo, enabled ? QColor(Qt::white) : kButtonFace);
}

// The first entry clears the placeholder and its italics; a later one selects the whole text, so
// typing replaces it. The flag is dropped even if nothing is then typed, and the memo counts as
// empty text.
void TBESKEmlF::EnterMemo(QPlainTextEdit* memo, bool& holdsPlaceholder) {
    if (holdsPlaceholder) {
        memo->clear();
        QFont font = memo->font();
        font.setItalic(false);
        memo->setFont(font);
        QPalette palette = memo->palette();
        palette.setColor(QPalette::Text, kNavy);
        memo->setPalette(palette);
        holdsPlaceholder = false;
    } else {
        memo->selectAll();
    }
}

std::string TBESKEmlF::MemoText(const QPlainTextEdit* memo, bool holdsPlaceholder) const {
    // The placeholder is no text of the user's: a memo that still shows it has none.
    return holdsPlaceholder ? std::string() : ToStoredText(memo->toPlainText());
}

// Text typed before stays in the memo when another choice is clicked and is there again on return,
// though Save leaves it out unless custom text is chosen.
void TBESKEmlF::RadioGroup1Click() { EnableMemo(Memo1, RadioGroup1->ItemIndex() == BeskInsertCustomText); }

void TBESKEmlF::RadioGroup2Click() { EnableMemo(Memo2, RadioGroup2->ItemIndex() == StatementInsertCustomText); }

// Choosing the prompt keeps the address in its disabled box; Save ignores it because the index is
// not 0.
void TBESKEmlF::QVEmailSenderRGClick() {
    const bool from = QVEmailSenderRG->ItemIndex() == 0;
    EditSender->setEnabled(from);
    if (from) SetBase(EditSender, Qt::white);
}

void TBESKEmlF::Memo1Enter() { EnterMemo(Memo1, memo1Placeholder_); }
void TBESKEmlF::Memo2Enter() { EnterMemo(Memo2, memo2Placeholder_); }

// Tells whether the port may stand. Going to Exit passes with any port, or a bad one would hold
// the user in the form. A refusal shows the message, sends the focus back and returns false, which
// makes SaveBitBtnClick stop. newFocus is only compared, so null is allowed.
bool TBESKEmlF::EditPortExit(QWidget* newFocus) {
    if (newFocus == ExitFindBitBtn) return true;
    if (IsValidEmailPort(rtl::FromQString(EditPort->text()))) return true;
    ui::MessageDlg("The outgoing email port setting must be a positive number.  Please consult with your ISP Host "
                   "if you are unsure of the correct setting.",
                   ui::mtError, {ui::mbOK});
    // After the focus change under way has ended.
    QTimer::singleShot(0, EditPort, [port = EditPort] { port->setFocus(Qt::OtherFocusReason); });
    return false;
}

// Watches the grid's viewport, both memos and the port box. Returning true swallows the event;
// focus events are acted on and then passed to the base class, so the widgets can still handle
// them.
bool TBESKEmlF::eventFilter(QObject* watched, QEvent* event) {
    if (watched == StringGrid1->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) return false;
        const QPoint at = mouse->position().toPoint();
        const QModelIndex index = StringGrid1->indexAt(at);
        if (!index.isValid() || index.column() != 0) return false;
        bool toggled = false;
        ui::Guarded([&] {
            toggled = StringGrid1Click(index.row(), at.x() - StringGrid1->visualRect(index).left());
        });
        return toggled;  // a click on the tick does not select the row
    }
    if (event->type() == QEvent::FocusIn) {
        if (watched == Memo1) ui::Guarded([this] { Memo1Enter(); });
        if (watched == Memo2) ui::Guarded([this] { Memo2Enter(); });
    }
    if (watched == EditPort && event->type() == QEvent::FocusOut && !checkingPort_) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Another window taking the focus is no leaving of the box.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            // EditPortExit can open a message box, which can move the focus again while the check
            // is still running; the flag keeps the check from starting inside itself. Qt has
            // already changed the focus widget when FocusOut arrives, so focusWidget() tells where
            // the user is going.
            checkingPort_ = true;
            ui::Guarded([this] { EditPortExit(QApplication::focusWidget()); });
            checkingPort_ = false;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- Help, Save and Exit ------------------------------------------------------------

void TBESKEmlF::BitBtn1Click() {
    // The order promised here is the order of rows_, which Save passes on as it stands.
    ui::MessageDlg(
        "Quorvant can email reports through any of three programs:\r\r"
        "   Quorvant Emailer, the email program built into Quorvant;\r"
        "   Mozilla Thunderbird, a free email program that you can download from www.mozilla.org;\r"
        "   a Microsoft compliant email program such as Outlook Express.\r\r"
        "A tick beside a program tells Quorvant that the program is available on this workstation.  Quorvant "
        "first tries the ticked program nearest the top of the list; when that one fails, it tries the next "
        "ticked program.\r\r"
        "To move a program up or down the list, click it (it turns yellow) and use the up and down buttons.",
        ui::mtInformation, {ui::mbOK});
}

void TBESKEmlF::SaveBitBtnClick() {
    // Enter presses Save without leaving the port box: the port is checked here too, so
    // that no refused port reaches the registry.
    if (!EditPortExit(SaveBitBtn)) return;
    // Set only once the port has passed, so a refused Save leaves it as it was.
    saved_ = true;

    // No choice is index -1 and counts as option 0. The memo's text goes in only with the custom
    // option.
    const int beskOption = std::max(RadioGroup1->ItemIndex(), 0);
    WriteRegValue(BeskEmailValue, BuildBeskEmail(rows_, beskOption,
                                                 beskOption == BeskInsertCustomText
                                                     ? MemoText(Memo1, memo1Placeholder_)
                                                     : std::string()));
    const int statementOption = std::max(RadioGroup2->ItemIndex(), 0);
    WriteRegValue(StatementEmailValue,
                  BuildStatementEmail(rtl::FromQString(Edit1->text()), statementOption,
                                      statementOption == StatementInsertCustomText
                                          ? MemoText(Memo2, memo2Placeholder_)
                                          : std::string()));
    // Trimming only decides whether the address is blank: three spaces are stored as an empty
    // sender, while an address with a space before it is stored as typed.
    const std::string sender = rtl::FromQString(EditSender->text());
    WriteRegValue(BeskAutoEmailFromValue,
                  QVEmailSenderRG->ItemIndex() == 0 && !rtl::Trim(sender).empty() ? sender : std::string());
    WriteRegValue(BeskAutoEmailHostValue, rtl::FromQString(EditHostISP->text()));
    WriteRegValue(BeskAutoEmailPortValue, rtl::FromQString(EditPort->text()));
    WriteRegValue(StatementEmailLogLimitValue, std::to_string(SpinEdit1->value()));
    // Comes after the last write, so the form stays open if one of them throws.
    accept();
}

// Closes without touching the registry or saved_; Esc rejects the dialog in the same way.
void TBESKEmlF::ExitFindBitBtnClick() { reject(); }
