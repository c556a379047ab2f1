#pragma once
// The billing generator's history: its runs by date or by workstation.
#include <QDialog>

#include <vector>

#include "mainwin/BGLog.h"

class QPushButton;
class QTableWidget;
namespace forms {
class RadioGroup;
}

class TBGLogF : public QDialog {
    Q_OBJECT
public:
    explicit TBGLogF(QWidget* owner = nullptr);

    forms::RadioGroup* RadioGroup1;
    QTableWidget* StringGridBGLog;
    QPushButton* CancelBB;

    void Fill(const std::vector<TBgLogRow>& rows);
    std::vector<TBgLogRow> Rows() const;
    void FormShow();
    void RadioGroup1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::vector<TBgLogRow> firstOrder_;  // the rows as the log gave them
};
