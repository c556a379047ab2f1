#pragma once
// The conflict file list: the entries chosen by client-matter range, relationship,
// attorneys and matter status, printed in one of three orders or written to a delimited
// file for other programs. The selection, the lists and the file are the lists
// library's; the form gathers the choices.
//
// Opened from the conflict window with the FormInitOk handshake and shown modally.
#include <QDialog>

#include <optional>
#include <string>

#include "conflict/ConfDM.h"
#include "conflict/ConflictLists.h"
#include "conflict/forms/LookupCombo.h"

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

    // Employee look-ups: "Employee Code" with "LastCommaFirst".
    TLookupCombo* RA1DBLUC;
    TLookupCombo* CCADBLUC;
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
    // The name label of an attorney code: empty, the employee's LastCommaFirst or "Not in
    // employee list".
    std::string AttorneyName(const std::string& code);
    // Leaving an attorney look-up, or closing its list with a choice: its name label.
    void PrintRa1Name();
    void PrintCcaName();
    void ConListDelimitedBBClick();
    // "Preview": the list for the screen, shown in the View File form.
    void ConListRunBBClick();
    // "Print": where Printing Choices says, or where "Print setup" chose.
    void PrintBBClick();
    // "Print setup": Printing Choices for the list; the answer stands for "Print" while
    // the window is open.
    void ChangePrintBBClick();

private:
    // The list after its checks, to the printer, a file or the screen.
    void PrintTheList(bool preview);
    void FocusField(const std::string& name);

    struct TPrintAnswer {
        int dest = 0;
        std::string printerName, fullName, sizeCode, pageLength;
        bool pdf = false;
    };
    conflict::TConfDM& dm_;
    std::optional<TPrintAnswer> setup_;
};

// Keeps only the letters a status field takes, each once, in capitals.
std::string StatusLetters(const std::string& typed, const std::string& allowed);
