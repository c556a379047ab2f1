/*
 * Shows the users of the security file in a list, with boxes for the details of one of them, and
 * adds, changes or deletes users through file_. Choosing a row looks the user up and fills the
 * boxes; Add and Change go the other way, from the boxes to a SecUser, then through AskAdmin for
 * the authorising user, then to the file, and the list is loaded again. selected_ ties these
 * together: it holds the initials under which the chosen user is stored, whatever the initials box
 * says by then. A small dialog collects the authorising user's initials and password but checks
 * neither.
 */
#include "tools/guardane/GuardaneWindow.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>

#include <exception>

#include "core/forms/QVLSECU.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Seam.h"

namespace guardane {

namespace {

// The parent widget owns the box and deletes it, as with the captions and buttons below, so the
// pointers kept in the form's fields need no clean-up.
QLineEdit* Box(QWidget* parent, const QString& name, QRect geometry) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setGeometry(geometry);
    return box;
}

QLabel* Caption(QWidget* parent, const char* text, QRect geometry) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setGeometry(geometry);
    return label;
}

QPushButton* Button(QWidget* parent, const char* name, const char* text, QRect geometry) {
    auto* b = new QPushButton(QString::fromLatin1(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(geometry);
    return b;
}

std::string Text(const QLineEdit* box) { return rtl::FromQString(box->text()); }
void SetText(QLineEdit* box, const std::string& text) { box->setText(rtl::ToQString(text)); }

std::string NumberText(double value) { return rtl::FloatToStr(value); }

// An empty box counts as 0, so a form just cleared by New reads as a user without rights.
// Otherwise only digits are taken, 12 at most, which keeps std::stoll within range. When the text
// is refused, value is unchanged.
bool ReadNumber(const QLineEdit* box, double& value) {
    const std::string t = rtl::Trim(Text(box));
    if (t.empty()) {
        value = 0;
        return true;
    }
    if (t.find_first_not_of("0123456789") != std::string::npos || t.size() > 12) return false;
    value = static_cast<double>(std::stoll(t));
    return true;
}

// Empty pieces are dropped, so stray commas do no harm: " a1,,b2," gives "A1" and "B2", and an
// empty box gives no codes.
std::vector<std::string> Codes(const std::string& text) {
    std::vector<std::string> codes;
    std::size_t start = 0;
    const std::string upper = rtl::AnsiUpperCase(text);
    // start may equal the length after a closing comma or for empty text; substr allows that
    // position and returns an empty piece, which is then skipped.
    while (start <= upper.size()) {
        const std::size_t comma = upper.find(',', start);
        const std::string code = rtl::Trim(upper.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (!code.empty()) codes.push_back(code);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return codes;
}

// The counterpart of Codes: "A1" and "B2" become "A1,B2", which Codes splits into the same list
// again.
std::string JoinCodes(const std::vector<std::string>& codes) {
    std::string text;
    for (const std::string& c : codes) text += (text.empty() ? "" : ",") + c;
    return text;
}

}  // namespace

TGuardaneAdminF::TGuardaneAdminF(QWidget* parent) : QDialog(parent) {
    setObjectName("GuardaneAdminF");
    setWindowTitle("Velkor Security");
    Caption(this, "A user with all rights allows the change:", QRect(12, 10, 300, 20));
    Caption(this, "Initials", QRect(12, 42, 90, 20));
    Caption(this, "Password", QRect(12, 74, 90, 20));
    AdminInitialsEB = Box(this, "AdminInitialsEB", QRect(110, 40, 80, 24));
    AdminInitialsEB->setMaxLength(4);
    AdminPasswordEB = Box(this, "AdminPasswordEB", QRect(110, 72, 120, 24));
    AdminPasswordEB->setMaxLength(10);
    AdminPasswordEB->setEchoMode(QLineEdit::Password);
    // Each box is the parent of its own validator, so the two are deleted together.
    for (QLineEdit* b : {AdminInitialsEB, AdminPasswordEB}) b->setValidator(new SecTextValidator(b));
    OKBB = Button(this, "OKBB", "OK", QRect(60, 110, 80, 28));
    CancelBB = Button(this, "CancelBB", "Cancel", QRect(150, 110, 80, 28));
    // Lets Enter in either box press OK.
    OKBB->setDefault(true);
    connect(OKBB, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBB, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(320, 150);
}

// file_ is built before any widget, so an exception from its constructor leaves this constructor
// too and no window comes into being.
TGuardaneF::TGuardaneF(std::string dataPath, std::string templateFolder, QWidget* parent)
    : QWidget(parent), file_(std::move(dataPath), std::move(templateFolder)) {
    setObjectName("GuardaneF");
    setWindowTitle("Velkor Security");

    DataLabel = new QLabel(rtl::ToQString("Security file: " + file_.FilePath()), this);
    DataLabel->setObjectName("DataLabel");
    DataLabel->setGeometry(12, 8, 600, 20);

    UsersGrid = new QTableWidget(0, 2, this);
    UsersGrid->setObjectName("UsersGrid");
    UsersGrid->setGeometry(12, 32, 250, 360);
    UsersGrid->setHorizontalHeaderLabels({"Initials", "Name"});
    // Whole rows, one at a time: UsersGridSelect relies on this when it takes the row of the first
    // selected item as the chosen user.
    UsersGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    UsersGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    UsersGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    UsersGrid->verticalHeader()->hide();
    UsersGrid->horizontalHeader()->setStretchLastSection(true);

    const int x = 280, bx = 400;
    int y = 32;
    // Places a caption and its box at y, then moves y down by 30, so the order of the calls is the
    // order on the screen. This is why the boxes are first made with an empty geometry.
    const auto row = [&](const char* caption, QLineEdit* box) {
        Caption(this, caption, QRect(x, y + 2, 118, 20));
        box->setGeometry(bx, y, 220, 24);
        y += 30;
    };
    InitialsEB = Box(this, "InitialsEB", {});
    InitialsEB->setMaxLength(4);
    row("Initials", InitialsEB);
    NameEB = Box(this, "NameEB", {});
    NameEB->setMaxLength(30);
    row("Name", NameEB);
    PasswordEB = Box(this, "PasswordEB", {});
    PasswordEB->setMaxLength(10);
    PasswordEB->setEchoMode(QLineEdit::Password);
    // Typed as the login box types them.
    for (QLineEdit* b : {InitialsEB, PasswordEB}) b->setValidator(new SecTextValidator(b));
    PasswordEB->setPlaceholderText("unchanged when empty");
    row("Password", PasswordEB);
    AllRightsCB = new QCheckBox("All rights", this);
    AllRightsCB->setObjectName("AllRightsCB");
    AllRightsCB->setGeometry(bx, y, 220, 24);
    y += 30;
    FirstScreenEB = Box(this, "FirstScreenEB", {});
    row("First screen", FirstScreenEB);
    // The boxes follow the order of the rights.files array, by the same index in ShowUser and
    // UserFromBoxes. The captions array must have an entry for each box, or the index runs past
    // its end.
    for (std::size_t g = 0; g < FilesEB.size(); ++g) {
        FilesEB[g] = Box(this, QString("Files%1EB").arg(g + 1), {});
        static const char* captions[] = {"Files 1", "Files 2", "Files 3", "Files 4", "Files 5", "File specials"};
        row(captions[g], FilesEB[g]);
    }
    SpecFuncEB = Box(this, "SpecFuncEB", {});
    row("Special functions", SpecFuncEB);
    for (std::size_t g = 0; g < ReportsEB.size(); ++g) {
        ReportsEB[g] = Box(this, QString("Reports%1EB").arg(g + 1), {});
        row(g == 0 ? "Reports 1" : "Reports 2", ReportsEB[g]);
    }
    EmpInputEB = Box(this, "EmpInputEB", {});
    row("Time entry for", EmpInputEB);
    EmpAlterEB = Box(this, "EmpAlterEB", {});
    row("May alter", EmpAlterEB);

    NewBB = Button(this, "NewBB", "New", QRect(12, y, 80, 28));
    AddBB = Button(this, "AddBB", "Add", QRect(100, y, 80, 28));
    ChangeBB = Button(this, "ChangeBB", "Change", QRect(188, y, 80, 28));
    DeleteBB = Button(this, "DeleteBB", "Delete", QRect(276, y, 80, 28));
    CloseBB = Button(this, "CloseBB", "Close", QRect(540, y, 80, 28));
    // The height follows from the rows: y starts at 32, and sixteen steps of 30, the check box
    // included, bring it to 512, so the window is 552 high. A further row needs no other change
    // here.
    setFixedSize(632, y + 40);

    connect(UsersGrid, &QTableWidget::itemSelectionChanged, this, ui::GuardedSlot([this] { UsersGridSelect(); }));
    // clicked is sent for the user's own clicks but not for setChecked, so code that sets the box
    // must call AllRightsCBClick itself, as ShowUser and NewBBClick do.
    connect(AllRightsCB, &QCheckBox::clicked, this, ui::GuardedSlot([this] { AllRightsCBClick(); }));
    connect(NewBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { NewBBClick(); }));
    connect(AddBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { AddBBClick(); }));
    connect(ChangeBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { ChangeBBClick(); }));
    connect(DeleteBB, &QPushButton::clicked, this, ui::GuardedSlot([this] { DeleteBBClick(); }));
    connect(CloseBB, &QPushButton::clicked, this, &QWidget::close);

    // Comes last because it needs the grid that was made above.
    LoadUsers();
}

void TGuardaneF::Complain(const std::string& text) { ui::MessageDlg(text, ui::mtError, {ui::mbOK}); }

// Fills the list afresh from the file and marks the user with the initials in select, if there is
// one. When the file can't be read, the message is followed by an empty list and no chosen user,
// so no rows from an earlier load remain.
void TGuardaneF::LoadUsers(const std::string& select) {
    std::vector<SecUser> users;
    try {
        users = file_.Users();
    } catch (const std::exception& e) {
        Complain(e.what());
    }
    // Without this, selecting a row below would run UsersGridSelect, which looks the user up again
    // and refills the boxes. With the signals held back the boxes keep their contents, and
    // selected_ has to be set by hand at the end.
    const QSignalBlocker quiet(UsersGrid);
    UsersGrid->setRowCount(static_cast<int>(users.size()));
    int selectRow = -1;
    for (std::size_t i = 0; i < users.size(); ++i) {
        const int r = static_cast<int>(i);
        UsersGrid->setItem(r, 0, new QTableWidgetItem(rtl::ToQString(users[i].initials)));
        UsersGrid->setItem(r, 1, new QTableWidgetItem(rtl::ToQString(users[i].name)));
        if (!select.empty() && users[i].initials == select) selectRow = r;
    }
    UsersGrid->clearSelection();
    if (selectRow >= 0) UsersGrid->selectRow(selectRow);
    // Initials that aren't in the list leave selected_ empty, so Change and Delete ask for a
    // choice instead of working on a user who isn't shown.
    selected_ = selectRow >= 0 ? select : std::string();
}

void TGuardaneF::UsersGridSelect() {
    const QList<QTableWidgetItem*> items = UsersGrid->selectedItems();
    // An emptied selection leaves both the boxes and selected_ as they are.
    if (items.isEmpty()) return;
    const std::string initials = rtl::FromQString(UsersGrid->item(items.first()->row(), 0)->text());
    try {
        // The user is looked up in the file instead of being taken from the grid, which holds only
        // initials and name. selected_ moves on only once the user is found, so it and the boxes
        // change together.
        if (std::optional<SecUser> user = file_.Find(initials)) {
            selected_ = initials;
            ShowUser(*user);
        }
    } catch (const std::exception& e) {
        Complain(e.what());
    }
}

void TGuardaneF::ShowUser(const SecUser& user) {
    SetText(InitialsEB, user.initials);
    SetText(NameEB, user.name);
    // The stored password is not shown. An empty box is also what ChangeBBClick takes as "keep the
    // present one", so text left from another user must not stay here.
    PasswordEB->clear();
    const seccodec::RightsNumbers& r = user.rights;
    const seccodec::RightsNumbers all = seccodec::AllRights();
    // The box is ticked only when each group equals the full set; one differing number leaves it
    // clear and the number boxes open for editing.
    const bool everything = r.allFirstScreen == all.allFirstScreen && r.files == all.files &&
                            r.specFunc == all.specFunc && r.reports == all.reports;
    AllRightsCB->setChecked(everything);
    // The numbers are filled in even when the boxes end up disabled, so that clearing "All rights"
    // starts from the full numbers and not from empty boxes.
    SetText(FirstScreenEB, NumberText(r.allFirstScreen));
    for (std::size_t g = 0; g < FilesEB.size(); ++g) SetText(FilesEB[g], NumberText(r.files[g]));
    SetText(SpecFuncEB, NumberText(r.specFunc));
    for (std::size_t g = 0; g < ReportsEB.size(); ++g) SetText(ReportsEB[g], NumberText(r.reports[g]));
    SetText(EmpInputEB, JoinCodes(user.empInput));
    SetText(EmpAlterEB, JoinCodes(user.empAlter));
    AllRightsCBClick();
}

void TGuardaneF::AllRightsCBClick() {
    const bool each = !AllRightsCB->isChecked();
    FirstScreenEB->setEnabled(each);
    for (QLineEdit* b : FilesEB) b->setEnabled(each);
    SpecFuncEB->setEnabled(each);
    for (QLineEdit* b : ReportsEB) b->setEnabled(each);
}

void TGuardaneF::NewBBClick() {
    // With no chosen user, Change and Delete refuse until a row is picked, while Add works from
    // the emptied boxes.
    selected_.clear();
    {
        const QSignalBlocker quiet(UsersGrid);
        UsersGrid->clearSelection();
    }
    for (QLineEdit* b : {InitialsEB, NameEB, PasswordEB, FirstScreenEB, SpecFuncEB, EmpInputEB, EmpAlterEB}) b->clear();
    for (QLineEdit* b : FilesEB) b->clear();
    for (QLineEdit* b : ReportsEB) b->clear();
    AllRightsCB->setChecked(false);
    AllRightsCBClick();
    InitialsEB->setFocus();
}

// Fills user from the boxes and returns false after showing a message for the first number it
// can't read; user is then only partly filled and must not be used. The password is left to the
// callers, which handle it as a Secret.
bool TGuardaneF::UserFromBoxes(SecUser& user) {
    user.initials = NormalInitials(Text(InitialsEB));
    user.name = rtl::Trim(Text(NameEB));
    // When ticked, the disabled number boxes are not read at all, whatever they hold.
    if (AllRightsCB->isChecked()) {
        user.rights = seccodec::AllRights();
    } else {
        const auto read = [this](const QLineEdit* box, const char* what, double& value) {
            if (ReadNumber(box, value)) return true;
            Complain(std::string("The ") + what + " must be a whole number.");
            return false;
        };
        if (!read(FirstScreenEB, "first-screen rights number", user.rights.allFirstScreen)) return false;
        for (std::size_t g = 0; g < FilesEB.size(); ++g)
            if (!read(FilesEB[g], "file rights number", user.rights.files[g])) return false;
        if (!read(SpecFuncEB, "special-function rights number", user.rights.specFunc)) return false;
        for (std::size_t g = 0; g < ReportsEB.size(); ++g)
            if (!read(ReportsEB[g], "report rights number", user.rights.reports[g])) return false;
    }
    user.empInput = Codes(Text(EmpInputEB));
    user.empAlter = Codes(Text(EmpAlterEB));
    return true;
}

// Returns true when the change may go on to the file, which is where by is judged. The password
// comes back through the caller's Secret, since by.password is set from its text and both are
// needed until the file call is done.
bool TGuardaneF::AskAdmin(Admin& by, seccodec::Secret& password) {
    try {
        // While the file has no users there is nobody who could give authority, so the first user
        // is added without the dialog and by stays as the caller made it.
        if (!file_.HasUsers()) return true;
    } catch (const std::exception& e) {
        Complain(e.what());
        return false;
    }
    TGuardaneAdminF form(this);
    const bool ok = ui::ShowModal(form) == ui::mrOk;
    by.initials = Text(form.AdminInitialsEB);
    // The form is still alive after closing, so its boxes can be read here. This happens after
    // Cancel too, and the password box is cleared in both cases; only the return value tells them
    // apart.
    std::string typed = Text(form.AdminPasswordEB);
    password.Take(typed);
    form.AdminPasswordEB->clear();
    by.password = password.Text();
    return ok;
}

void TGuardaneF::AddBBClick() {
    SecUser user;
    // The boxes are checked before the dialog appears, so a mistyped number is reported without
    // first asking for the authorising user.
    if (!UserFromBoxes(user)) return;
    const seccodec::Secret password(Text(PasswordEB));
    // Cleared before the outcome is known: after Cancel or a refusal the other boxes keep their
    // contents, but the password has to be typed again.
    PasswordEB->clear();
    Admin by;
    seccodec::Secret adminPassword;
    if (!AskAdmin(by, adminPassword)) return;
    try {
        file_.Add(user, password.Text(), by);
    } catch (const std::exception& e) {
        Complain(e.what());
        return;
    }
    LoadUsers(user.initials);
}

void TGuardaneF::ChangeBBClick() {
    if (selected_.empty()) {
        Complain("Choose the user to change in the list first.");
        return;
    }
    SecUser user;
    if (!UserFromBoxes(user)) return;
    const seccodec::Secret password(Text(PasswordEB));
    PasswordEB->clear();
    Admin by;
    seccodec::Secret adminPassword;
    if (!AskAdmin(by, adminPassword)) return;
    try {
        // selected_ finds the stored user while user.initials may be new: with "AB" chosen and
        // "CD" in the box, AB becomes CD. An empty password box is passed as nullopt, matching the
        // placeholder text in the box.
        file_.Change(selected_, user,
                     password.Text().empty() ? std::nullopt : std::optional<std::string_view>(password.Text()), by);
    } catch (const std::exception& e) {
        Complain(e.what());
        return;
    }
    // Selects by the new initials, since after a rename the old ones are no longer in the list.
    LoadUsers(user.initials);
}

void TGuardaneF::DeleteBBClick() {
    if (selected_.empty()) {
        Complain("Choose the user to delete in the list first.");
        return;
    }
    // Names selected_, not the initials box, because the box may have been edited since the row
    // was chosen and the deletion goes by selected_.
    if (ui::MessageDlg("Delete the user " + selected_ + "?", ui::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
    Admin by;
    seccodec::Secret adminPassword;
    if (!AskAdmin(by, adminPassword)) return;
    try {
        file_.Delete(selected_, by);
    } catch (const std::exception& e) {
        Complain(e.what());
        return;
    }
    // Runs only after the deletion has succeeded, so a refused one leaves the user's details on
    // screen. The boxes are emptied because the user they describe is gone.
    NewBBClick();
    LoadUsers();
}

}  // namespace guardane
