#pragma once
// The layout of a date field of the case import: five choices and "Save".
#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QPushButton;

class TDateF : public QDialog {
public:
    explicit TDateF(QWidget* owner = nullptr);

    QGroupBox* RadioGroup1;
    QButtonGroup* Choices;
    QPushButton* BitBtn1;

    // The layout chosen, 1 to 5; month first (2) until one is saved.
    int ChosenLayout = 2;

    void FormCreate();
    void BitBtn1Click();

protected:
    void reject() override;
};
