#pragma once
// The allocation editor of one posting category: every value of the chosen property
// with the accounts stored for it. The rows are replaced whole by Save.
#include <QDialog>

#include <vector>

#include "ledger/GlAllocations.h"

class QAction;
class QLabel;
class QMenuBar;
class QPushButton;
class QTableWidget;

class TGlAlloF : public QDialog {
    Q_OBJECT
public:
    // defaultCells: the category's row of the control grid, shown above the values.
    TGlAlloF(const TGlAllocation& allocation, const TGlCells& defaultCells, std::vector<TGlAlloRow> rows,
             QWidget* owner = nullptr);
    ~TGlAlloF() override;

    QMenuBar* MainMenu1;
    QAction *Save1, *Exit1, *BlankALLMI;
    std::vector<QAction*> CopyItems;  // by tag 1 to 5
    QLabel* Label1;
    QTableWidget* AllocatSG;
    QPushButton *SaveBB, *ExitBB;

    bool SaveBBClick();
    void BlankALLMIClick();
    void CopyAllMIClick(int tag);
    // The value rows as shown.
    std::vector<TGlAlloRow> Rows() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Build(const TGlCells& defaultCells);
    void SetRowCells(int row, const TGlCells& cells);
    void SetChanged(bool changed);

    TGlAllocation a_;
    std::vector<TGlAlloRow> rows_;
    bool filling_ = false;
};
