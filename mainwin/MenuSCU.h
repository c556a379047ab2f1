#pragma once
// "Menu Shortcuts": which item of its popup a right click on each of seven buttons opens,
// and whether leaving the program asks first; kept in the workstation's Host values.
#include <QDialog>

#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

namespace forms {
class RadioGroup;
}

class TMenuSCF : public QDialog {
    Q_OBJECT
public:
    explicit TMenuSCF(QWidget* owner = nullptr);

    QLabel* Label1;
    QComboBox* ComboBox1;
    QLabel* Label2;
    // The entry lists in the order of ShortcutLists(): ComboBoxBillingCycle ...
    std::vector<QComboBox*> EntryLists;
    forms::RadioGroup* RadioGroup1;
    QFrame* Panel1;
    QPushButton* CancelBitBtn;
    QPushButton* OKBitBtn;

    void FormShow();
    void ComboBox1Change();
    void OKBitBtnClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool shown_ = false;
};
