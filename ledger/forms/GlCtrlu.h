#pragma once
// The general-ledger control-file editor: the ledger package and its questions on the
// first page, then the posting categories' accounts, journals and allocation choices on
// four pages of grids, each saved on its own. The work is TGlControl's; this form shows
// its state and hands it every change.
#include <QDialog>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ledger/GlControl.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

class TGlCtrlF : public QDialog {
    Q_OBJECT
public:
    explicit TGlCtrlF(QWidget* owner = nullptr);
    ~TGlCtrlF() override;

    QMenuBar* MainMenu1;
    QAction *SaveMI, *Exit1, *BlankAllMI, *ShowAlloDetailMI, *SelectGLpackage1;
    std::vector<QAction*> CopyItems;  // by tag 1 to 6
    QPushButton *SaveSB, *ChangePackageSB, *ExitBB;
    QLabel* Label1;
    QTabWidget* PageControl1;
    QGroupBox *PackageGB, *JournalGB, *CompanyGB;
    QComboBox* PackageCB;
    QLineEdit* JournalEB;
    QSpinBox* CompanySE;
    QCheckBox *SubAcctCB, *AutoNumberCB;
    // The grids of pages 1 to 4 ([0] unused).
    std::array<QTableWidget*, 5> Grids{};
    // The detail buttons of each grid page, slot 1 first.
    std::array<std::vector<QPushButton*>, 5> DetailButtons;

    void FormActivate();
    void PackageCBChange(int package);
    void ChangePackageSBClick();
    // Validates and saves the active page; false when it was refused.
    bool SaveSBClick();
    void ExitBBClick();
    // The allocation details of a slot of the active page.
    void Incur1BBClick(int slot);
    void BlankAllMIClick();
    void CopyDbtoallClick(int tag);
    // The allocation of a slot chosen in its list.
    void AlloChoice1CBClick(int slot, int choice);

    // The active page (0 the general information, 1 to 4 the grids).
    int Page() const;
    // The cells of a slot of the active grid as shown.
    TGlCells SlotCells(int slot) const;
    TGlControl& Control() { return control_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Build();
    QWidget* BuildGrid(int page);
    void PrepareGenInfo();
    void PrepareGrid(int page);
    void FillStringGrid();
    void SetSlotCells(int slot, const TGlCells& cells);
    std::vector<TGlCells> PageCells() const;
    QComboBox* ChoiceBox(int slot) const;
    QPushButton* DetailButton(int slot) const;
    bool PageChanged() const;
    void SetChanged();
    // Leaving the active page: asks and saves as the page needs; false to stay.
    bool LeavePage(bool canReload);
    void PageControl1Change(int index);
    bool SaveGenInfoPage();
    bool CanEdit() const;

    TGlControl control_;
    bool activated_ = false;
    bool loaded_ = false;
    bool changed_ = false;
    bool filling_ = false;
    int page_ = 0;
    std::vector<TGlCells> loadedCells_;
};
