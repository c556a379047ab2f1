#pragma once
// The Equitrac and Infortext conversion: a report-writer data file turned into a
// validation table in one of six formats. The work is equitrac::RunConversion's.
#include <QDialog>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QSpinBox;
class QWidget;

namespace forms {
class RadioGroup;
}

class TEquiTrkF : public QDialog {
    Q_OBJECT
public:
    explicit TEquiTrkF(QWidget* owner = nullptr);
    ~TEquiTrkF() override;

    QMenuBar* MainMenu1;
    QAction* Exit1;
    forms::RadioGroup* RadioGroup1;
    QLineEdit *Edit1, *Edit2;
    QLabel* Label6;
    QPushButton *Button1, *BitBtn1, *BitBtn2;
    QWidget* Panel2;
    QSpinBox* SpinEdit1;

    void FormShow();
    void RadioGroup1Click(int format);
    void Button1Click();
    bool BitBtn1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Build();
    bool shown_ = false;
};
