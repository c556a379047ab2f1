#pragma once
// The one design of the import forms: a format editor that orders the input's fields,
// and a conversion screen that runs an import over a chosen file. The client and case
// forms have both screens; the insurer's form, whose field order is fixed, has only the
// second. Every rule of a run is the import's (maintenance/imports); the form shows it.
//
// A run converts its lines a piece at a time on a timer, with a progress bar and a
// Cancel button shown once the file proves longer than one piece; meanwhile the rest of
// the form is disabled and the form cannot be closed.
#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "maintenance/imports/ImportRun.h"

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QProgressBar;
class QPushButton;

class TImportF : public QDialog {
public:
    // What tells one import form from another.
    struct TKind {
        std::string name;           // the form's objectName
        std::string caption;
        std::string listName;       // the format list: "ClientLB" or "CaseLB"
        std::string upName, downName;
        const std::string* fields = nullptr;  // the field list's entries
        std::size_t fieldCount = 0;
        int filler = -1;
        std::string formatFile;     // empty: no format editor
        std::size_t maxEntries = 0;
        std::vector<int> dateFields;  // the fields whose entries carry a date layout
        std::string registryValue;  // the remembered input file
        bool beepOnExit = true;
    };

    TImportF(TKind kind, QWidget* owner);
    ~TImportF() override;

    QMenuBar* MainMenu1;
    QAction* Exit1;
    QAction* EditFormat1 = nullptr;
    QAction* ConvertFile1;
    QAction* Viewfile1;
    QAction* QuorvantHelp1;
    QAction* About1;
    QPushButton* EditFormatsBB = nullptr;
    QPushButton* ConvertFileBB = nullptr;
    QPushButton* SaveFileDefBB = nullptr;
    QPushButton* ConvertBB;
    QPushButton* ExitBB;
    QGroupBox* InputGB;
    QLineEdit* InPutFileEB;
    QPushButton* InputB;
    QLabel* RecNumL;
    QProgressBar* ProgressPB;
    QPushButton* CancelBB;
    // The format editor (client and case forms).
    QLabel* Label9 = nullptr;
    QListWidget* ListBox2 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label2 = nullptr;
    QListWidget* FormatLB = nullptr;
    QPushButton* UpBB = nullptr;
    QPushButton* DownBB = nullptr;

    std::string Format;
    std::string InputName = imports::NoInputFile;
    // Printing Choices for the audit trail (mode, report); the Printing Choices form
    // unless a test answers.
    std::function<void(int mode, int rptNum)> PrintingChoices;
    // After each piece of lines a run converts.
    std::function<void()> OnProgress;
    // The last run, once it has started.
    const imports::TImportRun* LastRun() const { return run_.get(); }
    bool Running() const { return running_; }

    void FormCreate();
    void FormActivate();
    bool ReadFmtFile();
    void ShowEditFormatScreen();
    void ShowConvertScreen();
    void ListBox2Click(int row);
    void UpBBClick();
    void DownBBClick();
    void FormatLBDblClick();
    bool IsThisADup(int field);
    bool SaveAllFields();
    void SaveFileDefBBClick();
    void InputBClick();
    bool EditInputFile();
    void ConvertBBClick();
    void CancelBBClick();
    void Viewfile1Click();
    void About1Click();

    // The entries of the format list as saved, in order.
    std::vector<imports::TFormatEntry> ListedEntries() const;

protected:
    // A run of this form's import, with its format.
    virtual std::unique_ptr<imports::TImportRun> MakeRun() = 0;
    // The form's further checks of a field being added, and a date field's layout; false
    // leaves the field out.
    virtual bool MayAdd(int field, int& layout);
    // The message for a format without its required fields; empty when it has them.
    virtual std::string MissingFields(const std::vector<imports::TFormatEntry>& entries) const = 0;
    // How the format list shows an entry.
    virtual std::string EntryText(const imports::TFormatEntry& entry) const;

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

    const TKind& Kind() const { return kind_; }
    std::string FieldName(int field) const;

private:
    void Build();
    void ListFormat();
    void AddEntry(const imports::TFormatEntry& entry);
    void ShowFieldCount();
    void FormatChanged();
    void EditorShown(bool shown);
    // Converts the run's lines a piece at a time until it ends.
    void Drive(imports::TImportRun& run);

    TKind kind_;
    std::unique_ptr<imports::TImportRun> run_;
    bool activated_ = false;
    bool running_ = false;
};
