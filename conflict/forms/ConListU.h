#pragma once
// The conflict file list: the entries chosen by client-matter range, relationship,
// attorneys and matter status, written to a delimited file for other programs. The
// selection and the file are the lists library's; the form gathers the choices.
//
// Opened from the conflict window with the FormInitOk handshake and shown modally.
#include <QDialog>

#include <string>

#include "conflict/ConfDM.h"
#include "conflict/ConflictLists.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace forms {
class RadioGroup;
}

// "Specify the location of your report": the export file's path.
class TCLFileF : public QDialog {
public:
    explicit TCLFileF(QWidget* owner = nullptr);
    QLabel* Label1;
    QLineEdit* Edit1;
    QPushButton* BitBtnSave;
    QPushButton* BitBtnExit;
    std::string ConListFileName;
    bool ConListFileOk = false;
    void BitBtnSaveClick();
};

class TConListF : public QDialog {
public:
    TConListF(conflict::TConfDM& dm, QWidget* owner = nullptr);

    QLineEdit* RA1DBLUC;
    QLineEdit* CCADBLUC;
    QLabel* Ra1NameL;
    QLabel* CCaNameL;
    QLineEdit* MatterStatus1EB;
    QLineEdit* MatterStatus2EB;
    QLineEdit* RelationshipEB;
    QLineEdit* ClientBegEB;
    QLineEdit* MatterBegEB;
    QLineEdit* ClientEndEB;
    QLineEdit* MatterEndEB;
    forms::RadioGroup* SortByRG;
    QPushButton* ChangePrintBB;
    QPushButton* ConListRunBB;
    QPushButton* PrintBB;
    QPushButton* ConListDelimitedBB;
    QPushButton* ConListExitBB;

    void FormCreate();
    conflict::TListSelection Selection() const;
    // The name label of an attorney code: empty, the employee's name or "Not in employee list".
    std::string AttorneyName(const std::string& code);
    void ConListDelimitedBBClick();
    void ConListRunBBClick();

private:
    conflict::TConfDM& dm_;
};

// Keeps only the letters a status field takes, each once, in capitals.
std::string StatusLetters(const std::string& typed, const std::string& allowed);
