#pragma once
// The general-ledger screen: the control-file editor, and the outside engine's runs
// that generate the interface transaction file and print the control file or the
// interface file. The screen opens the editor by itself while the control file is not
// fully made. While the engine runs, the run buttons and items are greyed: one run at
// a time.
#include <QDialog>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenuBar;
class QPushButton;

namespace glruns {
class TGlRunner;
}

class TGlF : public QDialog {
    Q_OBJECT
public:
    explicit TGlF(QWidget* owner = nullptr);
    ~TGlF() override;

    QMenuBar* MainMenu1;
    QAction *ExitfromGeneralledger1, *Edit1, *PrintControl1, *Generate1, *PrintInterface1, *KRVinterrupt1;
    QLabel *Label1, *Label2;
    QPushButton *EditControlSB, *PrintControlSB, *GenerateSB, *PrintInterfaceSB, *ExitSB;

    // Printing Choices for a print run (mode, report number); the dialog by default.
    std::function<void(int mode, int report)> AskPrintingChoices;

    // The first activation: the completeness test of the control file.
    void FormActivate();
    void EditControlSBClick();
    // One run by its number (2, 3 or 4).
    void GenerateSBClick(int run);
    void KRVinterrupt1Click();
    void GoToEditControl();
    bool Running() const;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void Build();
    void ShowRunning(bool running);

    std::unique_ptr<glruns::TGlRunner> runner_;
    bool activated_ = false;
};
