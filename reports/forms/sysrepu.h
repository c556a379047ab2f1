#pragma once
// Report Setup: this workstation's report settings in a grid, one row per report, with
// pop-up editors over the current cell, the statement-font group, and the copy of the
// setup to or from another workstation. Every decision is TReportSetup's (and the font
// group's, TStatementFontGroup's); this form shows their state and hands them the user's
// actions.
//
// Opened modally with the FormInitOk hand-off: shown only when its creation set it.
#include <QDialog>

#include <array>

#include "reports/ReportSetup.h"
#include "reports/StatementFonts.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QMenuBar;
class QPushButton;
class QSpinBox;
class QTableWidget;

class TRepSysF : public QDialog {
    Q_OBJECT
public:
    explicit TRepSysF(QWidget* owner = nullptr);
    ~TRepSysF() override;

    QMenuBar* MainMenu1;
    QAction* PrintReportSetup1;
    QAction* SaveReportSetup1;
    QAction* CopyTo1;    // "Copy Report Setup TO another Workstation"
    QAction* CopyFrom1;  // "Copy Report Setup FROM another Workstation"
    QAction* Exit1;
    QAction* StatementFontsSize1;
    QMenu* GridPU;  // the copy commands again, on the grid
    QPushButton* PLBB;
    QPushButton* LengthBB;
    QPushButton* PrinterBB;
    QPushButton* YNDBB;
    QPushButton* PathBB;
    QPushButton* AllBB;
    QPushButton* SaveBB;
    QPushButton* ExitBB;
    QTableWidget* ReportSG;
    QListWidget* ReportRCLB;
    QSpinBox* ReportPlenSE;
    QListWidget* WindowsPrintersLB;
    QListWidget* YNLB;
    QListWidget* YNRLB;
    QListWidget* ReportYNDLB;
    QListWidget* ReportDLB;  // the folder list: the folder, its parent and its sub-folders
    QGroupBox* PaperBinGB;
    QComboBox* PaperBinFirstPageCB;
    QComboBox* PaperBinOtherPagesCB;
    // The statement fonts.
    QGroupBox* StatementFontGB;
    std::array<QPushButton*, 4> FontBB;  // Letterhead1FontBB, Letterhead2FontBB, Letterhead3FontBB, BodyBB
    std::array<QLabel*, 4> FontL;
    QPushButton* UseDefaultBB;
    QPushButton* CopyFromOtherWSBB;
    QPushButton* CancelFontsBB;
    QPushButton* SaveFontsBB;

    TReportSetup Setup;
    TStatementFontGroup Fonts;

    void FormCreate();
    void FormActivate();
    // Handlers the menus and buttons call.
    void SaveBBClick();
    void ExitBBClick();
    void SaveReportSetupforanotherWS1Click(int copyDirection);
    void StatementFontsSize1Click();
    void ReportSGDblClick(int row, int col);
    void ReportDLBDblClick(int index);
    void QuorvantHelp1Click();
    void About1Click();
    // The grid and the pop-ups shown again from the model.
    void ShowState();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenus();
    void BuildFontGroup();
    void CurrentCellChanged(int row, int col, int previousRow, int previousCol);
    void OpenStatementFonts();
    void ShowFonts();
    void FillFolderList();
    QListWidget* CodeList() const;
    bool activated_ = false;
    bool moving_ = false;
};
