#pragma once
// The print dialog: one of the workstation's printers, or printing to a file. A form that
// prints a list of its own asks it where the list goes; the file's name is the form's.
//
// The default printer is chosen first. Without any printer only the file is offered.
#include <QDialog>

#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class TPrintDialog : public QDialog {
    Q_OBJECT
public:
    explicit TPrintDialog(QWidget* owner = nullptr);
    ~TPrintDialog() override;

    QLabel* PrinterL;
    QComboBox* PrinterCB;
    QCheckBox* PrintToFileCB;
    QPushButton* OKBB;
    QPushButton* CancelBB;

    // Shows the dialog modally; true on OK.
    bool Execute();
    bool PrintToFile() const;
    // The printer chosen; empty when printing to a file.
    std::string PrinterName() const;

private:
    void PrintToFileCBClick();
};
