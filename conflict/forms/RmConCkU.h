#pragma once
// TRmConCkF, the list of workstations that may run the remote conflict check. The
// list and its rules are TRmConIds'; the window shows it in a one-column grid.
#include <QDialog>

#include "conflict/RemotePermissions.h"

class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

namespace conflict {

class TRmConCkF : public QDialog {
    Q_OBJECT
public:
    explicit TRmConCkF(const std::string& dataPath, QWidget* parent = nullptr);

    void FormActivate();
    void AddBBClick();
    void OKBBClick();
    void DeleteBBClick();
    void SaveBBClick();
    void ExitBBClick();
    // True when the window may close.
    bool CheckForChanges();

    const TRmConIds& List() const { return list_; }

    QTableWidget* StringGrid1 = nullptr;
    QWidget* Panel2 = nullptr;
    QLineEdit* WSIDEB = nullptr;
    QPushButton *OKBB = nullptr, *AddBB = nullptr, *DeleteBB = nullptr, *SaveBB = nullptr, *ExitBB = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void ShowRows();
    TRmConIds list_;
    bool activated_ = false;
    bool closing_ = false;
};

}  // namespace conflict
