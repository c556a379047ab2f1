#pragma once
// The stand-in's window: the users of one data folder's security file in a list, and the
// boxes of one user to add, change or delete. Every message goes through the UI seam.
#include <QWidget>

#include <array>
#include <string>

#include "tools/guardane/SecUsers.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace guardane {

class TGuardaneF : public QWidget {
    Q_OBJECT
public:
    TGuardaneF(std::string dataPath, std::string templateFolder, QWidget* parent = nullptr);

    QLabel* DataLabel;
    QTableWidget* UsersGrid;  // initials, name
    QLineEdit* InitialsEB;
    QLineEdit* NameEB;
    QLineEdit* PasswordEB;  // empty on a change: the password stays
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
    void ShowUser(const SecUser& user);
    void Complain(const std::string& text);

    SecFile file_;
    std::string selected_;
};

}  // namespace guardane
