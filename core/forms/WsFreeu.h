#pragma once
// The Workstation function screen: the entries of the workstation function table, and
// the supervisor's refresh (removal) of stale entries left by a workstation that stopped
// without signing off. Created with the FormInitOk handshake and shown modally; the
// table is TWsDM's and is closed when the screen closes.
#include <QDialog>

#include <string>

class QAction;
class QMenu;
class QMenuBar;
class QPushButton;
class QTableWidget;
class TWsDM;

class TWsFreeF : public QDialog {
    Q_OBJECT
public:
    // dm: the data module whose table the screen shows; the program's WsDM when null.
    explicit TWsFreeF(QWidget* owner = nullptr, TWsDM* dm = nullptr);
    ~TWsFreeF() override;

    QMenuBar* MainMenu1;
    QMenu* File1;
    QAction* Exit1;
    QMenu* Edit1;
    QAction* Refreshlist1;
    QAction* Refreshselectedrecord1;
    QAction* RefreshAll1;
    QMenu* Help1;
    QAction* QuorvantHelp1;
    QAction* About1;
    QTableWidget* WsFuncSG;  // Wsid, Function, the code (hidden), Date, Time, User
    QPushButton* RefreshBB;
    QPushButton* RefreshAllBB;
    QPushButton* ExitBB;

    void FormActivate();
    void FormClose();
    void FillWsFuncSG();
    void RefreshBBClick();  // the selected entry
    void RefreshAllBBClick();
    void ExitBBClick();
    void QuorvantHelp1Click();
    void About1Click();

    // The grid's row of an entry (from 0); -1 when there is no such row.
    int FindRow(const std::string& wsid, const std::string& code) const;
    void SelectRow(int row);
    std::string CellText(int row, int column) const;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    TWsDM& dm_;
    bool activated_ = false;
    bool closed_ = false;
};
