#pragma once
// The statement e-mail log viewer: the log's entries in five columns, sorted by a press
// on a column title, pressed again reversed.
#include <QDialog>

#include <vector>

#include "mainwin/SEmlLog.h"

class QLabel;
class QPushButton;
class QTableWidget;

// The column the rows were last sorted by and the one before (-1: none); they keep their
// values from one use of the viewer to the next.
extern int EmailLogSortCol;
extern int EmailLogPrevSortCol;

class TSEmlLogF : public QDialog {
    Q_OBJECT
public:
    explicit TSEmlLogF(QWidget* owner = nullptr);

    QTableWidget* StringGrid1;
    QLabel* Label1;
    QPushButton* ReturnBitBtn;
    int EmailLogTextTop = 4;  // the vertical offset of cell text

    void Fill(const std::vector<TEmailLogRow>& rows);
    std::vector<TEmailLogRow> Rows() const;
    void FormShow();
    // A press on the title of `column`; -1 for a press below the titles.
    void TitlePressed(int column);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MarkTitles();
};
