#pragma once
// The About box: the program, its data folder and WSID, and the dates of the suite's
// program files, the newest of which is the date of the last download.
#include <QDialog>

#include <array>

class QLabel;
class QPushButton;

class TAboutqvF : public QDialog {
    Q_OBJECT
public:
    explicit TAboutqvF(QWidget* owner = nullptr);

    QLabel* Image1;  // the picture
    QLabel* TitleL;
    QLabel* DataPathL;
    QLabel* WsidL;
    QWidget* ProgramsPanel;
    std::array<QLabel*, 23> CaptionL;  // CaptionL1 ... CaptionL23
    std::array<QLabel*, 23> DateL;     // DateL1 ... DateL23: the date, or "Missing"
    QLabel* LastDownloadL;
    QPushButton* OKBB;

    void FormShow();
    void FormActivate();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool activated_ = false;
};
