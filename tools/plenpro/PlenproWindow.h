#pragma once
// The window of the WSID selection stand-in: asks for this workstation's two-character
// WSID, upper-cases it as it is typed and writes it to the workstation INI file.
#include <QDialog>

class QLineEdit;
class QPushButton;

class TPlenproF : public QDialog {
    Q_OBJECT
public:
    explicit TPlenproF(QWidget* owner = nullptr);

    QLineEdit* WsidEB;
    QPushButton* OKBB;
    QPushButton* CancelBB;

    // Writes the WSID typed and closes; a WSID that is not two letters or digits, or a
    // file that cannot be written, is said and the window stays.
    void OKBBClick();
};
