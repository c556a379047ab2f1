#pragma once
// Copying this workstation's report setup to another workstation, or another one's to
// this workstation: a WSID box, Copy and Exit. Every decision is TSetupCopy's.
#include <QDialog>

#include "reports/SetupCopy.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TNuPrntF : public QDialog {
    Q_OBJECT
public:
    // copyDirection: 1 TO another workstation, 2 FROM another workstation.
    explicit TNuPrntF(int copyDirection, QWidget* owner = nullptr);

    QWidget* Panel1;
    QLabel* PromptL;
    QLineEdit* WsidEB;
    QPushButton* CopyBB;
    QPushButton* ExitBB;

    TSetupCopy Copy;

    void FormCreate();
    void FormShow();
    void FormActivate();
    void CopyBBClick();
    void ExitBBClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void TakeFocus();
    bool activated_ = false;
};
