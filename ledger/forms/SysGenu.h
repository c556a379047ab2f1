#pragma once
// The generic import table: one row per import device, edited in a grid. A row goes to
// the file when the user moves to another row or saves. Without the right to change the
// table the grid only shows it: nothing typed, inserted or deleted reaches the file.
#include <QDialog>

#include <memory>
#include <string>
#include <vector>

#include "platform/titan/Table.h"

class QComboBox;
class QPushButton;
class QTableWidget;
class TGenImport;

namespace forms {
class Navigator;
}

class TSysGenF : public QDialog {
    Q_OBJECT
public:
    enum Column { ColDevice, ColPath, ColFileName, ColDefaultType, ColDateFormat, ColGroup, ColumnCount };
    enum NavigateBtn { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbPost, nbCancel };

    explicit TSysGenF(QWidget* owner = nullptr);
    ~TSysGenF() override;

    QPushButton *OKBB, *HelpBB, *CancelBB;
    QTableWidget* GenImpDBG;
    forms::Navigator* GenImpDBN;

    void OKBBClick();
    void CancelBBClick();
    void GenImpDBNClick(NavigateBtn button);
    void GenImpDBGDblClick(int row, int column);
    // Entering the Group Code column of a row.
    void GenImpDBGColEnter(int row);
    // Posts the row when it was changed; false when the file refused it (it stays).
    bool PostRow(int row);
    // The rows of the file as shown.
    int RowCount() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct TRow {
        titan::TBookmark bookmark;  // invalid for a row not yet in the file
        bool changed = false;
    };
    void Build();
    void Load();
    void AddRow(const std::vector<std::string>& values, const titan::TBookmark& bookmark);
    std::string Cell(int row, int column) const;
    void SetCell(int row, int column, const std::string& text);
    QComboBox* Combo(int row, int column) const;
    void FillGroups(int row);
    bool Refuse();

    std::unique_ptr<TGenImport> import_;
    std::vector<TRow> rows_;
    bool mayChange_ = false;
    bool filling_ = false;
    bool activated_ = false;
};
