#include "core/forms/QVLSECU.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QValidator>

#include <exception>

#include "core/QvGlobals.h"
#include "core/RegSettings.h"
#include "core/SecCodec.h"
#include "core/UserRights.h"
#include "core/forms/FormKit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text.h"
#include "platform/titan/Table.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"

namespace {

const std::string kInvalidLogin = "Invalid initials and/or password";

QLabel* MakeLabel(QWidget* parent, const char* name, const char* text) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QLineEdit* MakeBox(QWidget* parent, const char* name, const char* text, int maxLength, int width) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMinimumWidth(width);
    box->setMaxLength(maxLength);
    box->setValidator(new SecTextValidator(box));
    box->setEchoMode(QLineEdit::Password);
    box->setText(QString::fromLatin1(text));
    return box;
}

QToolButton* MakeShowButton(QWidget* parent, const char* name, int tag) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setProperty("tag", tag);
    button->setText("...");
    button->setToolTip("Show or hide what is typed");
    button->setFocusPolicy(Qt::NoFocus);
    // The main window shows them when it creates the form; their place is kept.
    QSizePolicy policy = button->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    button->setSizePolicy(policy);
    button->hide();
    return button;
}

// A box with its show button beside it, in a row of the grid.
void AddBoxRow(QGridLayout& grid, int row, QLabel* label, QLineEdit* box, QToolButton* show) {
    grid.addWidget(label, row, 0);
    grid.addLayout(forms::Row({box, show}), row, 1);
}

std::string BoxText(const QLineEdit* box) { return rtl::FromQString(box->text()); }

// Nothing but blanks and controls, as Trim sees them; asked of a password without
// making a copy of it.
bool Blank(std::string_view text) {
    for (unsigned char c : text)
        if (c > ' ') return false;
    return true;
}

// A rights number as the registry keeps it: its shortest decimal form.
std::string NumberText(double value) { return rtl::FloatToStr(value); }

}  // namespace

QValidator::State SecTextValidator::validate(QString& input, int&) const {
    for (const QChar c : input)
        if (c.isSurrogate() || (rtl::UnicodeToCp1252(c.unicode()) == '?' && c != QLatin1Char('?'))) return Invalid;
    // One character is one byte both ways, so the cursor keeps its place.
    const seccodec::Secret bytes(rtl::FromQString(input));
    const seccodec::Secret upper(rtl::AnsiUpperCase(bytes.Text()));
    input = rtl::ToQString(upper.Text());
    return Acceptable;
}

TQvlSecF::TQvlSecF(QWidget* owner) : QDialog(owner), SecTB(std::make_unique<titan::TTable>("SecTB")) {
    setObjectName("QvlSecF");
    setWindowTitle(rtl::ToQString("   " + ProgramTitle + " Velkor Security"));

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(16, 12, 16, 16);
    // The form is as large as what it shows, and no larger.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Label1 = MakeLabel(this, "Label1", "Enter your initials and password ");
    layout->addWidget(Label1, 0, 0, 1, 2);
    Label2 = MakeLabel(this, "Label2", "Initials");
    Label3 = MakeLabel(this, "Label3", "Password");
    InitialEB = MakeBox(this, "InitialEB", InitialPlaceholder, 4, 80);
    SpeedButton1 = MakeShowButton(this, "SpeedButton1", 1);
    PasswordEB = MakeBox(this, "PasswordEB", PasswordPlaceholder, 10, 120);
    SpeedButton2 = MakeShowButton(this, "SpeedButton2", 2);
    AddBoxRow(*layout, 1, Label2, InitialEB, SpeedButton1);
    AddBoxRow(*layout, 2, Label3, PasswordEB, SpeedButton2);

    OKBB = new QPushButton("OK", this);
    OKBB->setObjectName("OKBB");
    ExitBB = new QPushButton("Exit", this);
    ExitBB->setObjectName("ExitBB");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBB);
    buttons->addSpacing(20);
    buttons->addWidget(ExitBB);
    buttons->addStretch();
    layout->setRowMinimumHeight(3, 6);
    layout->addLayout(buttons, 4, 0, 1, 2);
    // Enter presses a button only when the button has the focus: in the boxes it moves on.
    for (QPushButton* b : {OKBB, ExitBB}) {
        b->setAutoDefault(true);
        b->setDefault(false);
    }
    setTabOrder(InitialEB, PasswordEB);
    setTabOrder(PasswordEB, OKBB);
    setTabOrder(OKBB, ExitBB);

    InitialEB->installEventFilter(this);
    PasswordEB->installEventFilter(this);
    connect(SpeedButton1, &QToolButton::clicked, this, ui::GuardedSlot([this] { SpeedButton1Click(SpeedButton1); }));
    connect(SpeedButton2, &QToolButton::clicked, this, ui::GuardedSlot([this] { SpeedButton1Click(SpeedButton2); }));
    connect(OKBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { OKBBClick(); }));
    connect(ExitBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { ExitBBClick(); }));

    SecTB->SetTableName(DataPath + "\\Sec.lc;RES:Security");
    SecTB->ReadOnly = true;
    UserInitials = "";
    // Nobody has a right until a login grants it.
    RefuseAllRights();
    FormInitOk = true;
}

TQvlSecF::~TQvlSecF() = default;

void TQvlSecF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (activated_) return;
    activated_ = true;
    ui::Guarded([this] { FormActivate(); });
}

void TQvlSecF::FormActivate() {
    InitialEB->setFocus(Qt::OtherFocusReason);
    EnterInitialBox();
}

void TQvlSecF::EnterInitialBox() {
    if (initialEntered_) return;
    initialEntered_ = true;
    InitialEBEnter();
}

bool TQvlSecF::eventFilter(QObject* watched, QEvent* event) {
    if (watched != InitialEB && watched != PasswordEB) return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ui::Guarded([this, watched] { watched == InitialEB ? InitialEBKeyPress() : PasswordEBKeyPress(); });
            return true;
        }
    } else if (watched == InitialEB && event->type() == QEvent::FocusIn) {
        ui::Guarded([this] { EnterInitialBox(); });
    } else if (watched == InitialEB && event->type() == QEvent::FocusOut) {
        // Only leaving for another control of the form ends the entry: a message box
        // over the form, or the window losing the front, takes the focus and gives it back.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) initialEntered_ = false;
    }
    return QDialog::eventFilter(watched, event);
}

bool TQvlSecF::InitialEBEnter() {
    if (SecTB->Active()) return true;
    try {
        SecTB->Open();
        SecTB->SetIndexName("1");
        return true;
    } catch (const std::exception&) {
        if (SecTB->Active()) SecTB->Close();
        ui::MessageDlg("Unable to open the file named  " + DataPath + "\\Sec.lc" + ContactSuffix, ui::mtError,
                       {ui::mbOK});
        return false;
    }
}

void TQvlSecF::InitialEBKeyPress() { PasswordEB->setFocus(Qt::TabFocusReason); }

void TQvlSecF::PasswordEBKeyPress() { OKBB->setFocus(Qt::TabFocusReason); }

void TQvlSecF::SpeedButton1Click(QObject* sender) {
    const int tag = sender ? sender->property("tag").toInt() : 0;
    QLineEdit* box = tag == 1 ? InitialEB : tag == 2 ? PasswordEB : nullptr;
    if (!box) return;
    if (box->echoMode() == QLineEdit::Normal) {
        box->setEchoMode(QLineEdit::Password);
        return;
    }
    // A placeholder shown in clear would look like something to keep: it goes.
    const char* placeholder = tag == 1 ? InitialPlaceholder : PasswordPlaceholder;
    if (box->text() == QString::fromLatin1(placeholder)) box->clear();
    box->setEchoMode(QLineEdit::Normal);
}

void TQvlSecF::CodeInit(const std::string& initials, int offset, std::string& key) {
    key = seccodec::CodeInit(initials, offset);
}

void TQvlSecF::OKBBClick() {
    // 1. Both boxes filled. Initials and password are compared as the file keeps them.
    const std::string initials = rtl::AnsiUpperCase(BoxText(InitialEB));
    if (rtl::Trim(initials).empty()) {
        InitialEB->setFocus(Qt::OtherFocusReason);
        return;
    }
    const seccodec::Secret password(BoxText(PasswordEB));
    if (Blank(password.Text())) {
        PasswordEB->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Taken: the password is not left in the box whatever the answer.
    PasswordEB->clear();
    // A file that could not be opened on entering the box is tried again here: nobody
    // gets past a security file that cannot be read.
    if (!InitialEBEnter()) return;

    // 2. The user's record by the key of the padded initials.
    const std::string padded = rtl::Format("%-4s", initials);
    bool found = false;
    if (!FindUser(padded, found)) return;
    if (!found) {
        // An unknown user costs the hash a wrong password costs, so that the answer's
        // time tells nobody which initials exist.
        (void)seccodec::PasswordMatches(password.Text(), padded, seccodec::kNoUserHash);
        RefuseLogin();
        return;
    }

    // 3 and 4. The base number, and the password (blank-padded or cut to ten) against its
    // stored hash.
    const long base = seccodec::BaseNumber(padded);
    if (!seccodec::PasswordMatches(password.Text(), padded, SecTB->FieldByName("Password").AsString())) {
        RefuseLogin();
        return;
    }

    // 5 to 7. The record's checks, its values into the registry and back. The rights in
    // force are decoded from the record's own values; the registry must give back
    // exactly those.
    RefuseAllRights();
    if (!CheckRecord(base)) return;
    VelValues written;
    if (!WriteVelValues(base, written)) return;
    if (VelValuesWritten) VelValuesWritten();
    if (!ReadBackRights(written)) return;

    // 8. In.
    UserInitials = initials;
    SecTB->Close();
    loggedIn_ = true;
    accept();
}

bool TQvlSecF::FindUser(const std::string& paddedInitials, bool& found) {
    std::string key;
    CodeInit(paddedInitials, 1, key);
    try {
        found = SecTB->FindKey({key});
        return true;
    } catch (const std::exception& e) {
        ui::MessageDlg(std::string(e.what()) + "\r\rUnable to read the file named  " + DataPath + "\\Sec.lc" +
                           ContactSuffix,
                       ui::mtError, {ui::mbOK});
        return false;
    }
}

bool TQvlSecF::CheckRecord(long baseNumber) {
    titan::TTable& t = *SecTB;
    seccodec::RightsNumbers rights;
    rights.allFirstScreen = t.FieldByName("AllFirstScreen").AsFloat();
    for (std::size_t g = 0; g < rights.files.size(); ++g)
        rights.files[g] = t.FieldByName("Files" + std::to_string(g + 1)).AsFloat();
    rights.specFunc = t.FieldByName("SpecFunc").AsFloat();
    rights.reports = {t.FieldByName("Reports1").AsFloat(), t.FieldByName("Reports2").AsFloat()};
    seccodec::CheckValues stored;
    stored.allSecCode = t.FieldByName("AllSecCode").AsFloat();
    stored.fileSec = t.FieldByName("FileSec").AsFloat();
    stored.specFuncSec = t.FieldByName("SpecFuncSec").AsFloat();
    stored.reportSec = t.FieldByName("ReportSec").AsFloat();
    // Found here, a damaged record never reaches the registry.
    if (const int group = seccodec::DamagedGroup(rights, stored, baseNumber); group != 0) {
        FailOnDamagedData(std::to_string(group), false);
        return false;
    }
    return true;
}

bool TQvlSecF::WriteVelValues(long baseNumber, VelValues& written) {
    titan::TTable& t = *SecTB;
    const auto number = [&t](const std::string& field) { return NumberText(t.FieldByName(field).AsFloat()); };
    const auto pieces = [&t](const char* prefix) {
        std::string joined;
        for (int n = 1; n <= 15; ++n) {
            std::string piece = t.FieldByName(prefix + std::to_string(n)).AsString();
            piece.resize(4, ' ');
            joined += piece;
        }
        return joined;
    };
    written = {std::to_string(baseNumber), number("AllFirstScreen"), number("AllSecCode"),  number("Files1"),
               number("Files2"),           number("Files3"),         number("Files4"),      number("Files5"),
               number("Files6"),           number("FileSec"),        number("SpecFunc"),    number("SpecFuncSec"),
               number("Reports1"),         number("Reports2"),       number("ReportSec"),   pieces("EmpInput"),
               number("EmpInputSec"),      pieces("EmpAlter"),       number("EmpAlterSec")};
    for (std::size_t i = 0; i < VelValueNames.size(); ++i) {
        // The sibling programs read these; a value left unwritten would leave them an
        // earlier login's.
        if (!WriteHostValue(VelValueNames[i], written[i])) {
            FailOnDamagedData(VelGroupCode(i), true);
            return false;
        }
    }
    return true;
}

bool TQvlSecF::ReadBackRights(const VelValues& written) {
    // What the sibling programs will read is what this record says, byte for byte.
    if (const std::string code = VelReadBackDiffers(written); !code.empty()) {
        FailOnDamagedData(code, true);
        return false;
    }
    const VelReader fromRecord = VelReaderOf(written);
    const struct {
        bool (*load)(const VelReader&);
        const char* code;
    } loaders[] = {{LoadFirstScreenRights, "11"}, {LoadFileRights, "12"},    {LoadSpecFuncRights, "13"},
                   {LoadReportRights, "14"},      {LoadEmpInputCodes, "15"}, {LoadEmpAlterCodes, "16"}};
    for (const auto& l : loaders) {
        if (!l.load(fromRecord)) {
            FailOnDamagedData(l.code, true);
            return false;
        }
    }
    return true;
}

void TQvlSecF::FailOnDamagedData(const std::string& code, bool valuesWritten) {
    RefuseAllRights();
    if (valuesWritten) BlankVelValues();
    ShowSecDataError(code);
}

void TQvlSecF::RefuseLogin() {
    ui::ShowMessage(kInvalidLogin);
    InitialEB->setFocus(Qt::OtherFocusReason);
}

void TQvlSecF::ExitBBClick() {
    ui::Terminate();
    if (SecTB->Active()) SecTB->Close();
    QDialog::reject();
}

void TQvlSecF::reject() {
    if (loggedIn_) {
        QDialog::reject();
        return;
    }
    ui::Guarded([this] { ExitBBClick(); });
}

bool RunLoginForm(QWidget* owner) {
    FormInitOk = false;
    std::unique_ptr<TQvlSecF> form;
    if (!ui::Guarded([&] { form = std::make_unique<TQvlSecF>(owner); }) || !FormInitOk) {
        // No form, no login: the run does not go on as if someone had logged in.
        FormInitOk = false;
        ui::Terminate();
        return false;
    }
    form->SpeedButton1->setVisible(true);
    form->SpeedButton2->setVisible(true);
    ui::ShowModal(*form);
    const bool loggedIn = form->LoggedIn();
    form.reset();
    FormInitOk = false;
    // Leaving the form without a login has already ended the run; a seam that closed it
    // otherwise gets the same answer.
    if (!loggedIn) ui::Terminate();
    return loggedIn;
}
