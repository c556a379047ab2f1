#include "core/forms/QVLSECU.h"

#include <QEvent>
#include <QFocusEvent>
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
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text.h"
#include "platform/titan/Table.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"

namespace {

const std::string kInvalidLogin = "Invalid initials and/or password";

// Typed letters arrive upper case, as the security file keeps initials and passwords.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        for (QChar& c : input) {
            const QString upper = QString(c).toUpper();
            if (upper.size() == 1) c = upper[0];
        }
        return Acceptable;
    }
};

QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, QRect geometry) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    return label;
}

QLineEdit* MakeBox(QWidget* parent, const char* name, const char* text, int maxLength, QRect geometry) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(geometry);
    box->setMaxLength(maxLength);
    box->setValidator(new UpperCaseValidator(box));
    box->setEchoMode(QLineEdit::Password);
    box->setText(QString::fromLatin1(text));
    return box;
}

QToolButton* MakeShowButton(QWidget* parent, const char* name, int tag, QRect geometry) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setProperty("tag", tag);
    button->setText("...");
    button->setToolTip("Show or hide what is typed");
    button->setGeometry(geometry);
    button->setFocusPolicy(Qt::NoFocus);
    // The main window shows them when it creates the form.
    button->hide();
    return button;
}

std::string BoxText(const QLineEdit* box) { return rtl::FromQString(box->text()); }

// A rights number as the registry keeps it: its shortest decimal form.
std::string NumberText(double value) { return rtl::FloatToStr(value); }

// The damaged-data code of the group a Vel value belongs to (the loader that reads it).
std::string GroupCodeOf(std::size_t valueIndex) {
    if (valueIndex <= 2) return "11";
    if (valueIndex <= 9) return "12";
    if (valueIndex <= 11) return "13";
    if (valueIndex <= 14) return "14";
    if (valueIndex <= 16) return "15";
    return "16";
}

}  // namespace

TQvlSecF::TQvlSecF(QWidget* owner) : QDialog(owner), SecTB(std::make_unique<titan::TTable>("SecTB")) {
    setObjectName("QvlSecF");
    setWindowTitle(rtl::ToQString("   " + ProgramTitle + " Velkor Security"));

    Label1 = MakeLabel(this, "Label1", "Enter your initials and password ", QRect(16, 12, 222, 20));
    Label2 = MakeLabel(this, "Label2", "Initials", QRect(16, 46, 70, 20));
    Label3 = MakeLabel(this, "Label3", "Password", QRect(16, 78, 70, 20));
    InitialEB = MakeBox(this, "InitialEB", InitialPlaceholder, 4, QRect(90, 42, 80, 24));
    SpeedButton1 = MakeShowButton(this, "SpeedButton1", 1, QRect(174, 42, 24, 24));
    PasswordEB = MakeBox(this, "PasswordEB", PasswordPlaceholder, 10, QRect(90, 74, 120, 24));
    SpeedButton2 = MakeShowButton(this, "SpeedButton2", 2, QRect(214, 74, 24, 24));

    OKBB = new QPushButton("OK", this);
    OKBB->setObjectName("OKBB");
    OKBB->setGeometry(40, 112, 88, 28);
    ExitBB = new QPushButton("Exit", this);
    ExitBB->setObjectName("ExitBB");
    ExitBB->setGeometry(150, 112, 88, 28);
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
    setFixedSize(ExitBB->x() + ExitBB->width() + 30, OKBB->y() + OKBB->height() + 20);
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
    // 1. Both boxes filled.
    const std::string initials = BoxText(InitialEB);
    if (rtl::Trim(initials).empty()) {
        InitialEB->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (rtl::Trim(BoxText(PasswordEB)).empty()) {
        PasswordEB->setFocus(Qt::OtherFocusReason);
        return;
    }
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
        (void)seccodec::PasswordMatches(BoxText(PasswordEB), padded, seccodec::kNoUserHash);
        RefuseLogin();
        return;
    }

    // 3 and 4. The base number, and the password against its stored hash.
    const long base = seccodec::BaseNumber(padded);
    const std::string password = rtl::Format("%-10.10s", BoxText(PasswordEB));
    if (!seccodec::PasswordMatches(password, padded, SecTB->FieldByName("Password").AsString())) {
        RefuseLogin();
        return;
    }

    // 5 to 7. The record's checks, its values into the registry and back into the flags.
    RefuseAllRights();
    if (!CheckRecord(base)) return;
    if (!WriteVelValues(base)) return;
    if (!ReadBackRights()) return;

    // 8. In.
    UserInitials = initials;
    SecTB->Close();
    PasswordEB->clear();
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

    const seccodec::CheckValues expected = seccodec::ChecksOf(rights, baseNumber);
    const struct {
        const char* field;
        double value;
    } checks[] = {{"AllSecCode", expected.allSecCode},
                  {"FileSec", expected.fileSec},
                  {"SpecFuncSec", expected.specFuncSec},
                  {"ReportSec", expected.reportSec}};
    for (std::size_t i = 0; i < std::size(checks); ++i) {
        if (t.FieldByName(checks[i].field).AsFloat() != checks[i].value) {
            FailOnDamagedData(std::to_string(i + 1), false);
            return false;
        }
    }
    // A number beyond its group's bits would grant rights nobody gave: damaged too, found
    // here so that it never reaches the registry.
    if (const int group = seccodec::GroupOutOfBits(rights); group != 0) {
        FailOnDamagedData(std::to_string(group), false);
        return false;
    }
    return true;
}

bool TQvlSecF::WriteVelValues(long baseNumber) {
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
    const std::string values[] = {
        std::to_string(baseNumber), number("AllFirstScreen"), number("AllSecCode"),  number("Files1"),
        number("Files2"),           number("Files3"),         number("Files4"),      number("Files5"),
        number("Files6"),           number("FileSec"),        number("SpecFunc"),    number("SpecFuncSec"),
        number("Reports1"),         number("Reports2"),       number("ReportSec"),   pieces("EmpInput"),
        number("EmpInputSec"),      pieces("EmpAlter"),       number("EmpAlterSec")};
    static_assert(std::size(values) == std::tuple_size_v<decltype(VelValueNames)>);
    for (std::size_t i = 0; i < VelValueNames.size(); ++i) {
        // A value left unwritten could let the read-back find what an earlier login left.
        if (!WriteHostValue(VelValueNames[i], values[i])) {
            FailOnDamagedData(GroupCodeOf(i), true);
            return false;
        }
    }
    return true;
}

bool TQvlSecF::ReadBackRights() {
    const struct {
        bool (*load)();
        const char* code;
    } loaders[] = {{LoadFirstScreenRights, "11"}, {LoadFileRights, "12"},    {LoadSpecFuncRights, "13"},
                   {LoadReportRights, "14"},      {LoadEmpInputCodes, "15"}, {LoadEmpAlterCodes, "16"}};
    for (const auto& l : loaders) {
        if (!l.load()) {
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
