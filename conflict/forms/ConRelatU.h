#pragma once
// TConRelatF, the relationship file's window: the codes in a grid (edited in place,
// in code or description order), Build from the conflict file and the printed list;
// and TConRelDescF, which asks for the description of a new code.
#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

#include "conflict/ConfDM.h"
#include "conflict/ConflictFile.h"
#include "conflict/forms/CheckFormKit.h"

class QAbstractButton;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace conflict {

class TConRelatF : public QDialog {
    Q_OBJECT
public:
    explicit TConRelatF(TConfDM& dm, QWidget* parent = nullptr);
    ~TConRelatF() override;

    void FormActivate();
    void BuildBBClick();
    void PrintBBClick();
    void ExitBBClick();
    // The grid's title: column 0 orders by code, column 1 by description.
    void RelatDBGTitleButtonClick(int column);
    // A new code with its description, as the grid's empty last row posts it.
    bool InsertCode(const std::string& code, const std::string& description);
    bool ChangeDescription(int row, const std::string& description);
    bool DeleteRow(int row);

    // The navigator under the grid, from First to Refresh; Insert and Delete are the two above.
    using NavigateBtn = TNavigateBtn;
    void NavigatorClick(NavigateBtn button);
    QAbstractButton* NavigatorButton(NavigateBtn button) const;
    void HelpBBClick();

    // Printing Choices; the program's dialog unless a test answers.
    std::function<void(int mode, int rptNum)> AskPrintingChoices;

    QTableWidget* RelatDBG = nullptr;
    QPushButton *BuildBB = nullptr, *PrintBB = nullptr, *HelpBB = nullptr, *ExitBB = nullptr;
    QAbstractButton *InsertBB = nullptr, *DeleteBB = nullptr;
    QProgressBar* Gauge1 = nullptr;
    QLabel* PrintL = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FillGrid();
    void CellChanged(int row, int column);
    void MoveTo(int row);
    std::vector<QAbstractButton*> navigator_;

    TConfDM& dm_;
    TRelationships relationships_;
    bool activated_ = false;
    bool filling_ = false;
};

class TConRelDescF : public QDialog {
    Q_OBJECT
public:
    explicit TConRelDescF(QWidget* parent = nullptr);
    QLineEdit* DescEB = nullptr;
    QPushButton* SaveDescBB = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace conflict
