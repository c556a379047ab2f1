#pragma once
// The stand-in's window: the users of one data folder's security file in a list, and the
// boxes of one user to add, change or delete. Every message goes through the UI seam.
#include <QDialog>
#include <QWidget>

#include <array>
#include <string>

#include "core/SecCodec.h"
#include "tools/guardane/SecUsers.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace guardane {

// The initials and password of a user with all rights, asked for before each change to
// a security file that holds users.
class TGuardaneAdminF : public QDialog {
    Q_OBJECT
public:
    explicit TGuardaneAdminF(QWidget* parent = nullptr);

    QLineEdit* AdminInitialsEB;
    QLineEdit* AdminPasswordEB;
    QPushButton* OKBB;
    QPushButton* CancelBB;
};

class TGuardaneF : public QWidget {
    Q_OBJECT
public:
    TGuardaneF(std::string dataPath, std::string templateFolder, QWidget* parent = nullptr);

    QLabel* DataLabel;
    QTableWidget* UsersGrid;  // initials, name
    QLineEdit* InitialsEB;
    QLineEdit* NameEB;
    QLineEdit* PasswordEB;  // empty on a change: the password stays; emptied after each use
    QCheckBox* AllRightsCB;
    QLineEdit* FirstScreenEB;
    std::array<QLineEdit*, 6> FilesEB;
    QLineEdit* SpecFuncEB;
    std::array<QLineEdit*, 2> ReportsEB;
    QLineEdit* EmpInputEB;  // codes separated by commas
    QLineEdit* EmpAlterEB;
    QPushButton* AddBB;
    QPushButton* ChangeBB;
    QPushButton* DeleteBB;
    QPushButton* NewBB;  // empties the boxes for a new user
    QPushButton* CloseBB;

    // The list again from the file; the user with `select` initials stays selected.
    void LoadUsers(const std::string& select = "");
    // The selected user into the boxes.
    void UsersGridSelect();
    void NewBBClick();
    void AddBBClick();
    void ChangeBBClick();
    void DeleteBBClick();
    void AllRightsCBClick();

    // The initials of the user the boxes were filled from; empty for a new one.
    const std::string& SelectedInitials() const { return selected_; }

private:
    // The boxes as a user; false, after the message, when a number is not one.
    bool UserFromBoxes(SecUser& user);
    // The authority for a change: nobody while the file holds no user, else the initials
    // and password asked for, the password into `password`. False when the user cancels
    // or the file cannot be read (after the message).
    bool AskAdmin(Admin& by, seccodec::Secret& password);
    void ShowUser(const SecUser& user);
    void Complain(const std::string& text);

    SecFile file_;
    std::string selected_;
};

}  // namespace guardane
