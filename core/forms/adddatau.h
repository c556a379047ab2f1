#pragma once
// Adds a data folder to the settings form's data-folder list, or edits the chosen row.
// It works on the caller's list directly and reports back through the list and Saved().
// The folder is chosen in a folder list over Windows paths (through the drive map) or
// typed into the path box; the folder stored is always the one the folder list shows.
#include <QDialog>

#include <string>

#include "core/RegerLogic.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class TAddDataF : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Add, Edit };

    // Sets FormInitOk.
    TAddDataF(QWidget* owner, TDataDirList& list, Mode mode);

    QLabel* DescriptionL;
    QLineEdit* DescriptionEB;
    QComboBox* DriveComboBox1;
    QListWidget* DirectoryListBox1;
    QLabel* PathL;
    QLineEdit* PathEB;
    QPushButton* SaveBB;
    QPushButton* CancelBB;

    void FormActivate();
    // The user went to a folder in the folder list.
    void DirectoryListBox1Change(const std::string& folder);
    void DriveComboBox1Change(const std::string& drive);
    // Leaving the path box: false keeps the path refused.
    bool PathEBExit();
    void SaveBBClick();
    void CancelBBClick();

    // The folder the folder list shows (a Windows path).
    const std::string& Folder() const { return folder_; }
    bool Saved() const { return saved_; }
    Mode FormMode() const { return mode_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Moves the folder list to a folder and shows its ancestors and sub-folders.
    void SetFolder(const std::string& folder);
    void Changed();

    TDataDirList& list_;
    Mode mode_;
    std::string folder_;
    bool activated_ = false;
    bool saved_ = false;
    bool inExit_ = false;
};
