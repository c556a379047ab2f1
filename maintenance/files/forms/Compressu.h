#pragma once
// Compress data files: the group of files chosen by the menu tag (CurRptNum) or by the
// form's own pop-up menu, a progress panel per file and a total, Stop between records.
#include <QDialog>

#include <array>
#include <memory>

#include "maintenance/files/Compress.h"

class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QWidget;

class TCompressF : public QDialog, private fileutil::TCompressView {
public:
    explicit TCompressF(QWidget* owner = nullptr);
    ~TCompressF() override;

    void CompressIt();
    void AllFiles1Click(int tag);
    void ExitBBClick();

    QPushButton* CompressBB;
    QPushButton* ExitBB;
    QPushButton* HelpBB;
    QWidget* ProgressPanel;
    QLabel* TotalLabel;
    QLabel* TotalOfLabel;
    QMenu* PopupMenu;

    struct Row {
        QWidget* panel;
        QLabel* written;
        QLabel* of;
        QProgressBar* gauge;
    };
    // The panels of files 1-19; file 20 shows on the conflict panel.
    std::array<Row, 19> Rows{};

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Gauge(int fileNo, const std::string& state, long written) override;
    void ProcessEvents() override;
    void SetUpDisplay() override;
    void StopCompress();

    std::unique_ptr<fileutil::TCompressRun> run_;
    bool activated_ = false;
    bool running_ = false;
};
