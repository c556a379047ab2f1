#pragma once
// Right Justify Case Suffix: asks its two questions when it is first shown, then runs the
// right-justifying with a row of progress for each file and a Cancel button, and keeps
// the counts on the screen until the user closes it.
//
// Opened by Special Options, after its backup warnings and its check of the suite's
// programs, with the FormInitOk handshake.
#include <QDialog>

#include <array>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

class TRJustifyF : public QDialog {
public:
    explicit TRJustifyF(QWidget* owner = nullptr);

    QWidget* Panel1;
    // One row a file, in the order of the panel: Fee.lf, HFee.lf, Bill.lf, HBill.lf,
    // FSplit.lf, Caseaddr.lf, Calendar.lf, Conflict.lc, YCase.lf, Cdesc.lf.
    static constexpr int RowCount = 10;
    std::array<QLabel*, RowCount> TotalL{};
    std::array<QLabel*, RowCount> FixL{};
    std::array<QProgressBar*, RowCount> Gauge{};
    QPushButton* CancelBB;

    void RunFix();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Build();
    void FormActivate();

    bool activated_ = false;
    bool cancelled_ = false;
    bool running_ = false;
};
