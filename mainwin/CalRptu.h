#pragma once
// The upcoming calendar items in a window of their own, not modal, and the employee
// chooser of the calendar report.
#include <QDialog>
#include <QWidget>

#include <string>
#include <vector>

#include "mainwin/CalendarReport.h"

class QComboBox;
class QFrame;
class QPushButton;
class QTableWidget;

class TCalRptF : public QWidget {
    Q_OBJECT
public:
    explicit TCalRptF(QWidget* owner = nullptr);

    QTableWidget* StringGrid1;
    QFrame* Panel1;
    QPushButton* ExitBitBtn;

    // The rows of the items: four a item, the working date's in red.
    void Fill(const std::vector<TCalGridRow>& rows, const std::string& todayText);
    void FormShow();
    void ExitBitBtnClick();

protected:
    void showEvent(QShowEvent* event) override;
};

class TEmpCodeF : public QDialog {
    Q_OBJECT
public:
    explicit TEmpCodeF(QWidget* owner = nullptr);

    QComboBox* ComboBox1;
    QPushButton* SaveBitBtn;
    QPushButton* ExitBitBtn;
    bool EmpCodeSaved = false;

    void SaveBitBtnClick();
    void ExitBitBtnClick();
};
