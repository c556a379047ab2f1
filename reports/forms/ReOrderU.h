#pragma once
// The Re-Order dialog of a report list: the entries as lines, moved up and down or kept
// sorted, and saved in their new order. The lines only stand for the entries; the order
// chosen is read from TReOrderList, never from the text shown.
#include <QDialog>

#include <optional>
#include <string>
#include <vector>

#include "reports/ReportLists.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

class TReOrderF : public QDialog {
    Q_OBJECT
public:
    TReOrderF(const std::string& listName, std::vector<std::string> lines, QWidget* owner = nullptr);

    QLabel* Label1;
    QListWidget* ListBoxReOrder;
    QPushButton* UpBitBtn;
    QPushButton* DownBitBtn;
    QCheckBox* CheckBoxAlpha;
    QPushButton* BitBtnSave;
    QPushButton* BitBtnExit;

    bool ReOrderSaved = false;
    const reports::TReOrderList& Lines() const { return lines_; }

    void FormShow();
    void UpBitBtnClick();
    void DownBitBtnClick();
    void CheckBoxAlphaClick();
    void BitBtnSaveClick();
    void BitBtnExitClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowLines();

    reports::TReOrderList lines_;
};

// The dialog shown modally over the report screen: the new order, or nothing for Exit.
std::optional<std::vector<int>> AskReOrder(QWidget* owner, const std::string& listName,
                                           const std::vector<std::string>& lines);
