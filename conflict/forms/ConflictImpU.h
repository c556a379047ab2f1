#pragma once
// Conflict of Interest Import: the format editor, which orders the fields of the
// input's columns, and the convert screen, which runs an import. Every rule is
// TConflictImport's and the format functions'; the form shows them.
//
// Opened from the conflict window with the FormInitOk handshake and shown modally.
#include <QDialog>

#include <string>

#include "conflict/ConflictImport.h"

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QPushButton;

class TConflictImpF : public QDialog {
public:
    explicit TConflictImpF(QWidget* owner = nullptr);
    ~TConflictImpF() override;

    QMenuBar* MainMenu1;
    QAction* Exit1;
    QAction* EditFormat1;
    QAction* ConvertFile1;
    QAction* Viewfile1;
    QAction* QuorvantHelp1;
    QAction* About1;
    QPushButton* EditFormatsBB;
    QPushButton* ConvertFileBB;
    QPushButton* ExitBB;
    QPushButton* SaveFileDefBB;
    QPushButton* ConvertBB;
    QGroupBox* InputGB;
    QLineEdit* InPutFileEB;
    QPushButton* InputB;
    QLabel* RecNumL;
    QLabel* Label3;
    QLabel* Label9;
    QListWidget* ListBox2;
    QLabel* Label4;
    QLabel* Label2;
    QListWidget* ConflictLB;
    QPushButton* ConflictUpBB;
    QPushButton* ConflictDownBB;

    conflict::TConflictImport Import;
    std::string Format;

    void FormCreate();
    void FormActivate();
    void ShowEditFormatScreen();
    void ShowConvertScreen();
    void ListBox2Click(int row);
    void ConflictUpBBClick();
    void ConflictDownBBClick();
    void ConflictLBDblClick();
    void SaveFileDefBBClick();
    void InputBClick();
    bool EditInputFile();
    void ConvertBBClick();
    void Viewfile1Click();
    void About1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Build();
    // The format read again and its fields listed; false when the format file failed.
    bool ListFormat();
    void ShowFieldCount();
    void FormatChanged();
    bool activated_ = false;
};
