#pragma once
// The View File form: shows a text file read-only. A caller may set ViewFileName (a
// file, or a folder to browse from) before opening it.
#include <QDialog>

#include <QFile>
#include <memory>

#include "core/ReportViewer.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TViewFileF : public QDialog {
    Q_OBJECT
public:
    explicit TViewFileF(QWidget* owner = nullptr);
    ~TViewFileF() override;

    QLabel* ViewFileL;
    QLineEdit* ViewFileEB;
    QPushButton* BrowseBB;
    QPushButton* ViewBB;
    QPushButton* ViewExitBB;
    QPlainTextEdit* ViewRE;

    // Set before the form is shown: the file named in the box is loaded at once.
    bool ViewOnShow = false;

    void FormActivate();
    void BrowseBBClick();
    void ViewBBClick();
    void ViewExitBBClick();
    // Loads the file named in the box into the view.
    void Viewer();
    // Releases the file.
    void CloseFiles();

    // Where the open dialog starts: the folder the box names, or the folder of the file
    // it names, or the data folder when it names nothing.
    std::string BrowseFolder() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<QFile> file_;
    bool activated_ = false;
};

// Shows the report on the screen for the owner's form: the viewer started on it, or,
// when the viewer cannot start, the View File form on the same file, modal from owner,
// with the file's text already loaded.
void ShowOnScreen(QWidget* owner, const TScreenReport& report);
