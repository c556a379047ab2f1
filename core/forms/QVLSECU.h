#pragma once
// The login: the user's initials and password against the data folder's security file
// Sec.lc. A successful login puts the user's rights numbers into the registry (the "Vel"
// values the sibling programs read too), reads them back into the rights flags, records
// the initials in UserInitials and closes the form. Leaving the form without a login,
// by Exit or by closing the window, ends the program.
//
// The main window creates the form during its own creation, makes the two show buttons
// visible and shows it modally; RunLoginForm does all of that.
#include <QDialog>
#include <QValidator>

#include <functional>
#include <memory>
#include <string>

#include "core/UserRights.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace titan {
class TTable;
}

// What a box for initials or a password takes: characters Windows-1252 has, upper-cased
// as the security file keeps them (rtl::AnsiUpperCase on their bytes), so that what is
// typed here, in the security-file program's window and on its command line is one
// text. A character without a Windows-1252 byte is refused rather than kept as
// something nobody typed.
class SecTextValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

class TQvlSecF : public QDialog {
    Q_OBJECT
public:
    explicit TQvlSecF(QWidget* owner = nullptr);
    ~TQvlSecF() override;

    QLabel* Label1;  // "Enter your initials and password "
    QLabel* Label2;  // "Initials"
    QLabel* Label3;  // "Password"
    QLineEdit* InitialEB;
    QLineEdit* PasswordEB;
    QToolButton* SpeedButton1;  // tag 1: shows the initials
    QToolButton* SpeedButton2;  // tag 2: shows the password
    QPushButton* OKBB;
    QPushButton* ExitBB;
    std::unique_ptr<titan::TTable> SecTB;

    // The placeholder texts the boxes start with.
    static constexpr const char* InitialPlaceholder = "INIT";
    static constexpr const char* PasswordPlaceholder = "MYPHRASE83";

    // The first activation: the client area fitted to the buttons, the initials box
    // entered.
    void FormActivate();
    // Opens the security file on index 1 when it is not open; false, after the message,
    // when it cannot be opened.
    bool InitialEBEnter();
    // Enter in the initials box goes on to the password box, in the password box to OK.
    void InitialEBKeyPress();
    void PasswordEBKeyPress();
    // Both show buttons: the sender's tag names the box whose masking it toggles.
    void SpeedButton1Click(QObject* sender);
    void CodeInit(const std::string& initials, int offset, std::string& key);
    void OKBBClick();
    // Ends the program: the terminate flag is set and the form closes.
    void ExitBBClick();

    bool LoggedIn() const { return loggedIn_; }

    // Runs once the user's values are in the registry and before they are read back:
    // the moment at which another program of the workstation could rewrite them.
    std::function<void()> VelValuesWritten;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The window's close box and Escape: without a login they are Exit.
    void reject() override;

private:
    // Entering the initials box, once until the focus leaves it for another control (the
    // dialog and the window's activation both report the same entry again).
    void EnterInitialBox();
    // Step by step, each false after its message.
    bool FindUser(const std::string& paddedInitials, bool& found);
    bool CheckRecord(long baseNumber);
    bool WriteVelValues(long baseNumber, VelValues& written);
    bool ReadBackRights(const VelValues& written);
    // A login that failed on damaged data: no rights, none of the user's values left in
    // the registry when they were written, and the damaged-data message.
    void FailOnDamagedData(const std::string& code, bool valuesWritten);
    void RefuseLogin();

    bool activated_ = false;
    bool initialEntered_ = false;  // the focus came into the initials box and has not left it for another control
    bool loggedIn_ = false;
};

// The login as the main window's start-up runs it: creates the form owned by owner (the
// FormInitOk handshake), makes the show buttons visible, shows it modally and frees it.
// True when a user logged in. False when the form could not be created or was left
// without a login; the terminate flag is then set, so the caller's start-up ends.
bool RunLoginForm(QWidget* owner);
